// The demo map started through the whole scenario reading after the game's start-up, started
// again and after a clearing, written back and read by python3's configparser; random-map names,
// resource twinkles and the briefing shown again.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "combat/warhead.h"
#include "display/display.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/gamefiles.h"
#include "foundation/strtable.h"
#include "foundation/globals.h"
#include "techno/techno.h"
#include "tests/fixtures/temp_dir.h"
#include "foundation/random.h"
#include "frontend/winstub.h"
#include "frontend/progscrn.h"
#include "frontend/shell.h"
#include "gadgets/ui.h"
#include "game/campaign.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "graphics/scheme.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/verdite.h"
#include "objects/objtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/game/scenlife_calls.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/child_process.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/map_files.h"
#include "tests/fixtures/memory_meter.h"
#include "winport/core/paths.h"

namespace scenstart {

constexpr bool QM = TV2_EDITION_QM != 0;

std::u16string Text(WCHAR const* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; text++) out += char16_t(*text);
    return out;
}

// The demo data's game after the whole start-up, ready for a scenario.
class DemoStart : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        Life.Reset();
        screen = std::make_unique<DemoScreen>(QM ? 800 : 640, QM ? 600 : 480);
        // The program's end in an earlier test freed the theater it had read; it is read again.
        LastTheater = THEATER_NONE;
        testing::internal::CaptureStderr();
        int const result = Init_Game(0, nullptr);
        // The texts, which the engine's entry loads through the game's files.
        FoundationFiles = &GameFiles;
        bool const texts = StringTable::LoadFile(STRING_TABLE_FILE);
        std::string const output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(texts) << output;
        ASSERT_EQ(result, 0) << output;
    }
    void TearDown() override {
        Life.Reset();
        ScenarioActive = TacticalActive = false;
        screen.reset();
        Prog_End();
        GameActive = false;
        GameInFocus = false;
        AudioAllowed = 1;
    }
    // Starts the demo map (or another); its error output in `output`.
    bool Start(char const* name = "DEMO20.MAP") {
        testing::internal::CaptureStderr();
        bool const started = Start_Scenario(name, true, CAMPAIGN_NONE);
        output = testing::internal::GetCapturedStderr();
        return started;
    }
    // What the theater reports by itself, for the share of the reading that is the theater's.
    std::vector<int> Theater_Progress() {
        TheaterType const read = LastTheater;
        LastTheater = THEATER_NONE;
        testing::internal::CaptureStderr();
        Init_Theater(Scen->Theater);
        std::vector<int> values = Progress_Values(testing::internal::GetCapturedStderr());
        LastTheater = read;
        return values;
    }

    tv2test::FakeClock clock;
    tv2test::GameTree tree{false, true};
    std::unique_ptr<DemoScreen> screen;
    std::string output;
};

TEST_F(DemoStart, TheDemoMapStartsThroughEveryReaderInOrder) {
    GameActive = false;
    Random2Class before = Scen->RandomNumber;
    ASSERT_TRUE(Start()) << output;
    EXPECT_TRUE(ScenarioActive);
    EXPECT_TRUE(TacticalActive);
    EXPECT_FALSE(Scen->IsReading);
    EXPECT_EQ(ScenarioInit, 0);
    EXPECT_STREQ(Scen->FileName, "DEMO20.MAP");

    // The reading's own values around the theater's.
    std::vector<int> expected = QM ? std::vector<int>{3, 3} : std::vector<int>{3};
    for (int value : Theater_Progress()) expected.push_back(value);
    for (int value : {30, 31, 35, 45, 50, 55, 58, 60, 58, 60, 63, 65, 67,
                      68, 69, 70, 72, 74, 76, 78, 82, 86, 90, 96, 98, 100})
        expected.push_back(value);
    EXPECT_EQ(Progress_Values(output), expected) << output;

    // The player's house, its money and its flags; the computer's rival beside it.
    ASSERT_EQ(Houses.Count(), 2);
    ASSERT_NE(PlayerPtr, nullptr);
    EXPECT_STREQ(PlayerPtr->Class->IDName, "DemoHouse");
    EXPECT_EQ(PlayerPtr->Static.Credits, 3000);
    EXPECT_TRUE(PlayerPtr->IsHuman);
    EXPECT_TRUE(PlayerPtr->PlayerControl);
    EXPECT_STREQ(Houses[1]->Class->IDName, "DemoRival");
    EXPECT_EQ(Houses[1]->Static.Credits, 3000);
    EXPECT_FALSE(Houses[1]->IsHuman);
    EXPECT_EQ(Map.MapSize, TRect<int>(0, 0, 20, 20));
    EXPECT_EQ(Scen->Get_Waypoint_Cell(0), Cell(20, 20));
    // Everyone loaded, so the loading screen ends full.
    ASSERT_GE(Progress.Get_Count(), 1);
    for (int i = 0; i < Progress.Get_Count(); i++) EXPECT_EQ(Progress.Get_Current_Progress(i), 1.0) << i;
    EXPECT_FALSE(Progress.Is_Active()) << "the load ended the bars";
    // The mission file's texts.
    EXPECT_EQ(Text(Scen->Description), u"Demo Twenty");
    EXPECT_EQ(Text(Scen->BriefingText), u"Hold the demo field.");

    // Each house drew its attack delay (a pick from 450 to 1,800, which may take more than one
    // draw), each house's 13 objects (4 buildings, 3 vehicles, 5 soldiers, a helicopter) drew its
    // own random value when it was made, and nothing else drew from the generator; outside a game
    // none of them stays on the map.
    EXPECT_EQ(Technos.Count(), 0);
    for (int i = 0; i < 2; i++) before(450, 1800);
    for (int i = 0; i < 26; i++) before();
    EXPECT_EQ(Scen->RandomNumber(), before());
    // Numbering starts again at 1,000,001 with every start: a second start numbers the house and
    // the cells as the first did, whatever was numbered in between.
    int const house = static_cast<AbstractClass*>(PlayerPtr)->Fetch_ID();
    int const next = Scen->Get_Unique_ID();
    EXPECT_GT(house, 1000000);
    EXPECT_GT(next, house);
    for (int i = 0; i < 5; i++) Scen->Get_Unique_ID();
    ASSERT_TRUE(Start()) << output;
    EXPECT_EQ(static_cast<AbstractClass*>(PlayerPtr)->Fetch_ID(), house);
    EXPECT_EQ(Scen->Get_Unique_ID(), next);
}

// A campaign named without a scenario starts its own first one, or the forced one when the debug
// switch says so.
TEST_F(DemoStart, ACampaignStartsItsFirstScenarioOrTheForcedOne) {
    Life.FakeBox = true;
    struct Case {
        bool forced;
        char const* file;
        bool started;
    } const cases[] = {{false, "NOSUCH.MAP", false}, {true, "DEMO20.MAP", true}};
    for (Case const& c : cases) {
        // A start clears the campaign list and reads it again from the game's files.
        if (CampaignClass::From_Name("FORCERUN") < 0) new CampaignClass("FORCERUN");
        CampaignType const index = CampaignType(CampaignClass::From_Name("FORCERUN"));
        ASSERT_GE(int(index), 0);
        std::snprintf(Campaigns[index]->Scenario, sizeof Campaigns[index]->Scenario, "%s", "nosuch.map");
        Debug_ForceScenario = c.forced;
        std::snprintf(Debug_ScenarioName, sizeof(Debug_ScenarioName), "%s", "demo20.map");
        testing::internal::CaptureStderr();
        bool const started = Start_Scenario("", false, index);
        output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(started, c.started) << output;
        EXPECT_STREQ(Scen->FileName, c.file);
        EXPECT_EQ(Scen->CampaignID, index);
    }
    Debug_ForceScenario = false;
    Debug_ScenarioName[0] = '\0';
}

// A loaded game sizes the path search to the map it brought.
TEST_F(DemoStart, ALoadedGameSizesThePathSearchToTheMap) {
    ASSERT_TRUE(Start()) << output;
    Life.SearchSizes.clear();
    testing::internal::CaptureStderr();
    Post_Load_Game();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Life.SearchSizes, (std::vector<std::vector<int>>{{0, 0, 20, 20}}));
}

TEST_F(DemoStart, TwoStartsInARowAndOneAfterAClearingLeaveOneWorld) {
    ASSERT_TRUE(Start()) << output;
    ASSERT_TRUE(Start()) << output;
    EXPECT_EQ(Houses.Count(), 2);
    Clear_Scenario();
    EXPECT_EQ(Houses.Count(), 0);
    EXPECT_EQ(PlayerPtr, nullptr);
    EXPECT_EQ(Scen->ParTimeEasy, 3600);
    ASSERT_TRUE(Start()) << output;
    EXPECT_EQ(Houses.Count(), 2);
    ASSERT_NE(PlayerPtr, nullptr);
    EXPECT_EQ(PlayerPtr->Static.Credits, 3000);
}

// A multiplayer game's houses are made only after its map is read, so the loading screen shows
// the side of the first player's house type (an observer or a country out of range: side 0).
TEST_F(DemoStart, AMultiplayerLoadingScreenShowsTheFirstPlayersSide) {
    ASSERT_TRUE(Start()) << output;
    ASSERT_GT(HouseTypes.Count(), 0);
    // Each read fails (no such map) and says so in a box.
    Life.FakeBox = true;
    auto* const player = new NodeNameType;
    Session.Players.Add(player);
    GameType const type = Session.Type;
    Session.Type = GAME_SKIRMISH;
    bool some_other_side = false;
    std::vector<int> countries{-3, HouseTypes.Count()};
    for (int i = 0; i < HouseTypes.Count(); i++) countries.push_back(i);
    for (int country : countries) {
        player->Country = country;
        int const want = country >= 0 && country < HouseTypes.Count() && HouseTypes[country]->Side >= 0 &&
                                 HouseTypes[country]->Side <= 2
                             ? HouseTypes[country]->Side
                             : 0;
        some_other_side |= want != 0;
        testing::internal::CaptureStderr();
        Read_Scenario("NOSUCH.MAP");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Progress.Get_Side(), want) << "country " << country;
    }
#if TV2_EDITION_QM
    EXPECT_TRUE(some_other_side) << "the expansion's demo countries are of side 1";
#endif
    Session.Type = type;
    Session.Players.Clear();
    delete player;
}

TEST_F(DemoStart, AnUnreadableScenarioSaysSoAndFails) {
    Life.FakeBox = true;
    ScenarioActive = TacticalActive = false;
    testing::internal::CaptureStderr();
    bool const started = Start_Scenario("NOSUCH.MAP", true, CAMPAIGN_NONE);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    ASSERT_EQ(Life.Boxes.size(), 1u);
    EXPECT_EQ(Life.Boxes[0], u"The scenario cannot be read.");
    EXPECT_FALSE(ScenarioActive);
    EXPECT_EQ(ScenarioInit, 0);
    EXPECT_FALSE(Scen->IsReading);
}

TEST_F(DemoStart, OnlyASeedExtensionMakesARandomMap) {
    Life.FakeBox = true;
    struct Case {
        char const* name;
        bool random;
    } const cases[] = {{"MAP.SED", true}, {"map.sed", true}, {"Map.sEd", true},  {"X.SEDX", false},
                       {"SED", false},    {"MAP.SE", false}, {"MAP.MAP", false}, {"SEDMAP.INI", false}};
    for (Case const& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Read_Scenario(c.name)) << c.name << ": no seed reader and no such file";
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Scen->IsRandom, c.random) << c.name;
    }
}

TEST_F(DemoStart, TheWrittenMapIsReadBackByConfigparser) {
    // As the front end leaves it before a start: the map's objects are placed only in a game.
    GameActive = true;
    ASSERT_TRUE(Start()) << output;
    ASSERT_EQ(Technos.Count(), 26);
    testing::internal::CaptureStderr();
    bool const written = Write_Scenario_INI("DEMO20W.MAP", false);
    std::string const log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(written) << log;
    std::string const path = tree.write_dir() + "/DEMO20W.MAP";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    std::filesystem::path const artifacts = std::filesystem::path(TV2_TEST_ARTIFACTS_DIR) / "game";
    std::filesystem::create_directories(artifacts);
    std::filesystem::path const kept =
        artifacts / (std::string("demo20-written-") + (QM ? "qm" : "tv2") + ".map");
    std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing);

    static char const script[] = R"(
import configparser, sys
ini = configparser.ConfigParser(strict=False, interpolation=None)
ini.optionxform = str
ini.read(sys.argv[1], encoding='latin-1')
print(ini['Basic']['Player'])
print(ini['Map']['Size'])
print(ini['Waypoints']['0'])
print(ini['Houses']['0'], ini['Houses']['1'])
print(ini['DemoHouse']['Credits'])
for house in ('DemoHouse', 'DemoRival'):
    print(house, *('%s=%s' % (k, ini[house][k]) for k in ini[house]))
print('Digest' in ini)
for house in ('DemoHouse', 'DemoRival'):
    counts = [sum(1 for k in ini[s] if ini[s][k].split(',')[0] == house) if s in ini else 0
              for s in ('Structures', 'Units', 'Infantry', 'Aircraft')]
    print(house, *counts)
)";
    tv2test::ChildResult result = tv2test::run_child({"/usr/bin/python3", "-c", script, kept.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    // The houses' sections in the writer's order, credits in hundreds, the player's house under the
    // player's control, each with its base plan (its four buildings on their cells, then six nodes
    // without a site); each house's base and army: 4 buildings, 3 vehicles, 5 soldiers and a
    // helicopter.
    std::string const added = " 004=DEMOREFN,0,0 005=DEMOPOWR,0,0 006=-1,0,0 007=DEMOREFN,0,0 008=-1,0,0 "
                              "009=DEMOPOWR,0,0\n";
    EXPECT_EQ(result.output,
              "DemoHouse\n0,0,20,20\n20020\nDemoHouse DemoRival\n30\n"
              "DemoHouse Country=DemoHouse TechLevel=1 Credits=30 IQ=0 Edge=" +
                  std::string(QM ? "None" : "NorthEdge") +
                  " PlayerControl=yes Color=DemoRed Allies=DemoHouse PercentBuilt=0 NodeCount=10 "
                  "000=DEMOYARD,10,21 001=DEMOWEAP,14,21 002=DEMOPOWR,13,25 003=DEMOBARR,16,26" +
                  added + "DemoRival Country=DemoRival TechLevel=1 Credits=30 IQ=5 Edge=" +
                  std::string(QM ? "None" : "NorthEdge") +
                  " PlayerControl=no Color=DemoBlue Allies=DemoRival PercentBuilt=0 NodeCount=10 "
                  "000=DEMOYARD,21,10 001=DEMOWEAP,25,14 002=DEMOPOWR,18,9 003=DEMOBARR,22,14" +
                  added + "True\nDemoHouse 4 3 5 1\nDemoRival 4 3 5 1\n");

    // Read again and written again, the map gives the same bytes: every object came back as it was.
    std::string const first = tv2test::read_file(path);
    tree.data_file("DEMO21.MAP", first);
    tv2port::paths_testing::forget_listings();
    ASSERT_TRUE(Start("DEMO21.MAP")) << output;
    EXPECT_EQ(Technos.Count(), 26);
    testing::internal::CaptureStderr();
    bool const again = Write_Scenario_INI("DEMO21W.MAP", false);
    std::string const again_log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(again) << again_log;
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/DEMO21W.MAP"), first);

    // The digest the reader checks matches what was written.
    HXFileClass file("DEMO20W.MAP");
    HXINIClass ini;
    testing::internal::CaptureStderr();
    int const loaded = ini.Load(file, true);
    std::string const check = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, 1) << check;
}

// DEMO40's resource field is 6 x 6 cells of the first resource image on x 45-50, y 35-40: at a
// chance of 1 each of its 36 cells gets one twinkle, and no other cell does.
TEST_F(DemoStart, EveryResourceCellTwinklesAtAChanceOfOne) {
    // The whole map with the scenario's own sections, in the packed sections' format.
    tree.data_file("DEMO40.MAP", "[Basic]\nName=Demo Forty\nPlayer=DemoHouse\nNewINIFormat=4\n\n"
                                 "[Houses]\n0=DemoHouse\n\n" +
                                     tv2test::demo40_map_text());
    tv2port::paths_testing::forget_listings();
    // As the front end leaves it before a start: the map's objects are placed only in a game.
    GameActive = true;
    ASSERT_TRUE(Start("DEMO40.MAP")) << output;

    std::set<std::pair<int, int>> field;
    for (int y = 35; y <= 40; y++)
        for (int x = 45; x <= 50; x++) field.insert({x, y});
    std::set<std::pair<int, int>> resource;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        int const overlay = cell->OverlayTypeIndex;
        if (overlay >= 0 && overlay < OverlayTypes.Count() && OverlayTypes[overlay]->IsVerdite)
            resource.insert({cell->CellID.X, cell->CellID.Y});
    }
    ASSERT_EQ(resource, field) << "the map's resource field is placed whole";

    AnimTypeClass* twinkle = AnimTypes.Count() > 0 ? AnimTypes[0] : new AnimTypeClass("TWINKLE");
    Rule->OreTwinkle = twinkle;
    Rule->OreTwinkleChance = 1;
    int const before = Anims.Count();
    testing::internal::CaptureStderr();
    Fill_In_Data();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Anims.Count() - before, int(field.size()));
    std::set<std::pair<int, int>> twinkled;
    for (int i = before; i < Anims.Count(); i++) {
        AnimClass const* anim = Anims[i];
        EXPECT_EQ(anim->Type, twinkle);
        CellClass const& cell = Map[anim->Location];
        EXPECT_EQ(anim->Location, cell.Center_Coord());
        twinkled.insert({cell.CellID.X, cell.CellID.Y});
    }
    EXPECT_EQ(twinkled, field);
}

// FillSilos: a house with free storage gets units of the first resource type (worth 25) while
// its budget, its money less 25 for each unit given, stays above 25: 100, 75 and 50 give three
// units, paid out at once; a house without storage gets none.
TEST_F(DemoStart, FillSilosGivesUnitsWhileTheBudgetStaysAboveOneUnitsValue) {
    ASSERT_TRUE(Start()) << output;
    ASSERT_GE(Houses.Count(), 2);
    ASSERT_GE(Verdites.Count(), 1);
    Verdites[0]->Value = 25;
    for (int i = 0; i < Houses.Count(); i++) {
        Houses[i]->OwnedVerdite = StorageClass();
        Houses[i]->Capacity = 0;
    }
    HouseClass* const with = Houses[0];
    HouseClass* const without = Houses[1];
    with->Balance = 100;
    with->Capacity = 100;
    without->Balance = 100;
    int const points = with->Points;
    Scen->FillSilos = true;
    testing::internal::CaptureStderr();
    Fill_In_Data();
    std::string const log = testing::internal::GetCapturedStderr();
    Scen->FillSilos = false;
    EXPECT_EQ(with->Balance, 175);
    EXPECT_EQ(with->Points, points + 15);
    EXPECT_EQ(with->OwnedVerdite.Get_Total_Amount(), 0.0f) << "the units are paid out, not stored";
    EXPECT_EQ(without->Balance, 100);
    EXPECT_EQ(log.find("FillSilos"), std::string::npos) << log;
}

// A map of the given size whose every cell holds the resource overlay of DEMO40, with the
// scenario's own sections.
std::string Covered_Map(int width, int height, bool covered = true) {
    tv2test::MapText map;
    map.width = width;
    map.height = height;
    map.local[0] = 2, map.local[1] = 2, map.local[2] = width - 4, map.local[3] = height - 8;
    map.theater = "";
    std::string text =
        "[Basic]\nName=Demo Covered\nPlayer=DemoHouse\nNewINIFormat=4\n\n[Houses]\n0=DemoHouse\n\n" +
        tv2test::map_ini_text(map);
    text.erase(text.find("Theater=\n"), 9);
    if (!covered) return text;
    tv2test::MapBytes const overlays(512 * 512, 27), data(512 * 512, 0);
    for (auto const& [name, bytes] :
         {std::pair<char const*, tv2test::MapBytes const&>{"OverlayPack", overlays},
          std::pair<char const*, tv2test::MapBytes const&>{"OverlayDataPack", data}}) {
        text += std::string("\n[") + name + "]\n";
        for (auto const& [key, value] : tv2test::base64_entries(tv2test::lcw_blocks(bytes)))
            text += key + "=" + value + "\n";
    }
    return text;
}

// The largest legal map, every cell of it resource: each overlay placed and spent leaves with the
// others, so the map starts within the memory of the same map empty, and within 64 MiB once the
// one-time tables a map of that size needs exist. The first map of that size also makes those
// (its subzone records and their links, about 15 MB beside the 52 MB of its 130,305 cells), and
// still starts within 64 MiB: the rules reading counts its images' frames without the 3 MiB
// shared buffer of the shapes not yet drawn.
TEST_F(DemoStart, TheLargestMapCoveredInResourceStartsWithinItsMemory) {
    tree.data_file("DEMOFULL.MAP", Covered_Map(256, 255));
    tree.data_file("DEMOEMPTY.MAP", Covered_Map(256, 255, false));
    tv2port::paths_testing::forget_listings();
    GameActive = true;
    auto const peak_of = [this](char const* map) -> size_t {
        Clear_Scenario();
        tv2test::MemoryMeter meter;
        EXPECT_TRUE(Start(map)) << output;
        return meter.peak();
    };
    // The empty map first, with the one-time tables, which the covered map then finds.
    // The first side's archive, held in memory whole from the first load, carries the sidebar's
    // art: a quarter of a MiB beside the map's 64. The radar keeps the visible part's ground
    // colours at full resolution, three bytes for each of 504 x 499 pixels: under 3/4 MiB more. The
    // expansion draws the radar frame's two buttons in the first frame with the sidebar shown, the
    // first shapes drawn: their drawing takes the shapes' shared buffer, 3 MiB more. The random
    // maps' tile sets (some 270 cells of pictures and depths, about 1.8 KiB each) and their overlay
    // and building pictures and types, read with the theater and the rules: under 5/8 MiB more.
    size_t const empty = peak_of("DEMOEMPTY.MAP");
    size_t const first_shapes = TV2_EDITION_QM ? size_t{3} << 20 : 0;
    size_t const random_maps = size_t{640} << 10;
    EXPECT_LE(empty,
              (size_t{64} << 20) + (size_t{256} << 10) + (size_t{768} << 10) + first_shapes + random_maps)
        << "bytes of the first load above the start-up";
    size_t const covered = peak_of("DEMOFULL.MAP");
    EXPECT_EQ(Map.MapSize, TRect<int>(0, 0, 256, 255));
    int cells = 0, resource = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (!Map.In_Radar(cell->CellID)) continue;
        ++cells;
        int const overlay = cell->OverlayTypeIndex;
        if (overlay >= 0 && overlay < OverlayTypes.Count() && OverlayTypes[overlay]->IsVerdite) ++resource;
    }
    EXPECT_GT(cells, 60000);
    EXPECT_EQ(resource, cells);
    EXPECT_EQ(Overlays.Count(), 0) << "every overlay was spent and freed";
    EXPECT_EQ(ObjectsToDelete.Count(), 0);
    EXPECT_LE(covered, empty + (size_t{4} << 20)) << "bytes above the empty map's " << empty;
    EXPECT_LE(covered, size_t{64} << 20) << "bytes above the start-up";
}

// A rules file's worth of type names goes with the scenario's clearing, as at the exit: every type
// in one pass per list, so 100,000 of them cost their number, not its square; the next start reads
// the rules' own types again.
TEST_F(DemoStart, AHundredThousandTypesAreDeletedInOnePassPerList) {
    ASSERT_TRUE(Start()) << output;
    int const before = Warheads.Count();
    {
        // The lists a new type enters grow by their step; room made at once spares the making
        // (which is not what this measures) 10,000 copies of each list.
        int const steps[] = {Warheads.Growth_Step(), AbstractTypes.Growth_Step(),
                             AbstractTypePtrTracker.Growth_Step()};
        Warheads.Set_Growth_Step(100000);
        AbstractTypes.Set_Growth_Step(100000);
        AbstractTypePtrTracker.Set_Growth_Step(100000);
        for (int i = 0; i < 100000; ++i)
            WarheadTypeClass::Find_Or_Make(("DMANY" + std::to_string(i)).c_str());
        Warheads.Set_Growth_Step(steps[0]);
        AbstractTypes.Set_Growth_Step(steps[1]);
        AbstractTypePtrTracker.Set_Growth_Step(steps[2]);
    }
    ASSERT_EQ(Warheads.Count(), before + 100000);
    int const tiles = IsometricTileTypes.Count();
    ASSERT_GT(tiles, 0);
    // The tiles and, behind each, the variant images it draws from.
    std::vector<AbstractTypeClass*> kept;
    for (int i = 0; i < tiles; ++i)
        for (IsometricTileTypeClass* tile = IsometricTileTypes[i]; tile != nullptr; tile = tile->NextVariant)
            kept.push_back(tile);
    int const variants = int(kept.size()) - tiles;
    ASSERT_GT(variants, 0) << "the demo theater has tiles with variants";
    Clear_Scenario();
    EXPECT_EQ(Warheads.Count(), 0);
    EXPECT_EQ(IsometricTileTypes.Count(), tiles);
    // Only the theater's tiles and their variants outlive the scenario, and the campaign list the
    // clearing reads again.
    EXPECT_EQ(AbstractTypes.Count(), tiles + variants + Campaigns.Count());
    // The campaigns are made again first (a load makes them before the theater's tiles too, so
    // both keep their places in a saved game's type list); then the tiles, each followed by its
    // variants, in their own order.
    int const campaigns = Campaigns.Count();
    for (int i = 0; i < campaigns && i < AbstractTypes.Count(); ++i)
        EXPECT_EQ(AbstractTypes[i], Campaigns[i]) << i;
    for (size_t i = 0; i < kept.size() && campaigns + int(i) < AbstractTypes.Count(); ++i)
        EXPECT_EQ(AbstractTypes[campaigns + int(i)], kept[i]) << i;
    EXPECT_EQ(ObjectTypeClass::ObjectTypes.Count(), tiles + variants);
    EXPECT_EQ(WarheadTypeClass::From_Name("DMANY5"), -1);
    ASSERT_TRUE(Start()) << output;
    EXPECT_EQ(Warheads.Count(), before);
}

// Sides whose sum wraps in an int: refused with one line naming the file, and the start fails
// as it does for a map it cannot read, rather than playing on no map.
TEST_F(DemoStart, AMapSizeThatOverflowsFailsTheStart) {
    Life.FakeBox = true;
    for (char const* size : {"0,0,2147483647,2", "0,0,1073741824,1073741824"}) {
        tree.data_file("DEMOHUGE.MAP",
                       std::string("[Basic]\nName=Demo Huge\nPlayer=DemoHouse\nNewINIFormat=4\n\n"
                                   "[Houses]\n0=DemoHouse\n\n[Map]\nSize=") +
                           size + "\nLocalSize=2,4,10,10\n");
        tv2port::paths_testing::forget_listings();
        Life.Boxes.clear();
        ScenarioActive = TacticalActive = false;
        EXPECT_FALSE(Start("DEMOHUGE.MAP")) << size;
        EXPECT_FALSE(ScenarioActive) << size;
        EXPECT_EQ(ScenarioInit, 0);
        ASSERT_EQ(Life.Boxes.size(), 1u) << size;
        EXPECT_EQ(Life.Boxes[0], u"The scenario cannot be read.");
        std::string const said = "map: DEMOHUGE.MAP: [Map] Size";
        size_t const line = output.find(said);
        ASSERT_NE(line, std::string::npos) << output;
        EXPECT_EQ(output.find("[Map] Size", line + said.size()), std::string::npos)
            << "said once: " << output;
    }
    // The demo map starts after them as ever.
    ASSERT_TRUE(Start()) << output;
    EXPECT_EQ(Map.MapSize, TRect<int>(0, 0, 20, 20));
}

// The briefing's dialog: a template with the text and the OK button, closed by choosing OK as
// soon as its loop waits.
class Briefing : public DemoStart {
protected:
    void SetUp() override {
        DemoStart::SetUp();
        tv2test::TemplateLayout layout;
        layout.style = WS_POPUP;
        tv2test::TemplateItem text;
        text.id = RESTATE_TEXT;
        text.class_field.ordinal = 0x82;
        tv2test::TemplateItem ok;
        ok.id = RESTATE_OK;
        ok.class_field.ordinal = 0x80;
        ok.title.text = "OK";
        layout.items = {text, ok};
        resources.dialogs[RESTATE_DIALOG] = tv2test::write_template(layout);
        clock.on_each_sleep([] {
            if (g_TopWindow != nullptr) SendMessageA(g_TopWindow, WM_COMMAND, RESTATE_OK, 0);
        });
    }
    void TearDown() override {
        clock.on_each_sleep(nullptr);
        DemoStart::TearDown();
    }
    tv2test::DialogResources resources;
};

TEST_F(Briefing, TheMissionsBriefingOrTheErrorTextIsShownAndInputIsTheScenariosOwn) {
    ASSERT_TRUE(Start()) << output;
    struct Case {
        char const* file;
        bool locked;
        char16_t const* text;
    } const cases[] = {{"DEMO20.MAP", false, u"Hold the demo field."},
                       {"DEMO20.MAP", true, u"Hold the demo field."},
                       {"NOBRIEF.MAP", false, u"This mission has no briefing."}};
    for (Case const& c : cases) {
        Scen->Set_Scenario_Name(c.file);
        Scen->InputLocked = c.locked;
        IgnoreInput = !c.locked;
        ScenarioActive = true;
        RestateText[0] = 0;
        testing::internal::CaptureStderr();
        Restate_Mission(Scen);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Text(RestateText), c.text) << c.file;
        EXPECT_EQ(IgnoreInput, c.locked) << c.file;
        EXPECT_TRUE(ScenarioActive);
        EXPECT_EQ(g_TopWindow, nullptr) << "the dialog was closed";
    }
}

} // namespace scenstart
