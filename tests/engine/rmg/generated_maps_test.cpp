// The demo data's five seed files, one per map type, generated whole: the same map twice, loaded as
// a skirmish scenario that starts, written as a scenario that reads back, and drawn as a preview
// picture that a person can look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "files/gamefiles.h"
#include "frontend/shell.h"
#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/mappreview.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/rmg/demo_game.h"
#include "tests/engine/map/tile_digest.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/png_writer.h"

// Named: the suite's files share one unity source.
namespace generated_maps_cases {

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;
char const* const EDITION = QM ? "qm" : "tv2";
constexpr int MAP_TYPES = 5;

std::string Seed_File(int type) {
    return "DEMORMG" + std::to_string(type) + ".SED";
}

// The draws made between two of the generator's hooks, hook by hook.
std::vector<unsigned> HookDraws;
int Record_Hook() {
    HookDraws.push_back(CountedDraws);
    return 0;
}

// What a generation leaves that the game reads.
struct MapRecord {
    std::vector<std::array<int, 6>> cells; // tile, sub-tile, level, ramp, overlay, overlay data
    std::vector<std::string> objects;      // type, cell, owner, strength
    std::vector<Cell> waypoints;           // the eight starts, the centre and the view
    int position = 0, tap = 0;             // the generator's place in its table
    unsigned draws = 0;

    bool operator==(MapRecord const& other) const {
        return cells == other.cells && objects == other.objects && waypoints == other.waypoints &&
               position == other.position && tap == other.tap && draws == other.draws;
    }
};

std::string Place(Cell const& c) {
    return std::to_string(c.X) + "," + std::to_string(c.Y);
}

std::vector<std::string> Objects() {
    std::vector<std::string> out;
    for (int i = 0; i < Terrains.Count(); i++) {
        TerrainClass const* t = Terrains[i];
        if (t == nullptr || t->IsInLimbo) continue;
        out.push_back(std::string("terrain ") + t->Class_Of()->ID_Name() + " " + Place(t->Get_Cell()) + " " +
                      std::to_string(t->Strength));
    }
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* b = Buildings[i];
        if (b == nullptr || b->IsInLimbo) continue;
        out.push_back(std::string("building ") + b->Class->ID_Name() + " " + Place(b->Get_Cell()) + " " +
                      (b->House != nullptr && b->House->Class != nullptr ? b->House->Class->ID_Name() : "-") +
                      " " + std::to_string(b->Strength));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::array<int, 6>> Cells() {
    std::vector<std::array<int, 6>> out;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        out.push_back({cell->IsoTileTypeIndex, int(cell->SubTileIndex), int(cell->Level),
                       int(cell->SlopeIndex), cell->OverlayTypeIndex, int(cell->OverlayData)});
    return out;
}

MapRecord Record(unsigned draws) {
    MapRecord r;
    r.cells = Cells();
    r.objects = Objects();
    for (int n = 0; n < 8; n++) r.waypoints.push_back(Scen->Get_Waypoint_Cell(n));
    r.waypoints.push_back(Scen->Get_Waypoint_Cell(RMG_CENTRE_WAYPOINT));
    r.waypoints.push_back(Scen->Get_Waypoint_Cell(RMG_VIEW_WAYPOINT));
    r.position = RMGRandom.Position;
    r.tap = RMGRandom.TapPosition;
    r.draws = draws;
    return r;
}

// The first object line that differs, for the failure message.
std::string First_Difference(MapRecord const& a, MapRecord const& b) {
    for (size_t i = 0; i < std::min(a.cells.size(), b.cells.size()); i++)
        if (a.cells[i] != b.cells[i]) return "cell " + std::to_string(i);
    if (a.cells.size() != b.cells.size()) return "cell count";
    for (size_t i = 0; i < std::min(a.objects.size(), b.objects.size()); i++)
        if (a.objects[i] != b.objects[i]) return a.objects[i] + " / " + b.objects[i];
    if (a.objects.size() != b.objects.size()) return "object count";
    if (a.waypoints != b.waypoints) return "waypoints";
    return "the generator's place or draws";
}

double Distance(Cell const& a, Cell const& b) {
    double const dx = a.X - b.X, dy = a.Y - b.Y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// The demo data's game after its start-up, the seed files and the generator's configuration its
// own.
class GeneratedMaps : public rmgtest::DemoGame {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start_Game(nullptr));
        // A first map outside a running game: its cells still hold the last start-up's drawers,
        // which only a game that is not running lets go of.
        ASSERT_TRUE(RandomMapGen.Settings.Load(Seed_File(0).c_str()));
        Scen->IsReading = true;
        testing::internal::CaptureStderr();
        RandomMapGen.Generate_Random_Map(false, nullptr);
        testing::internal::GetCapturedStderr();
        Scen->IsReading = false;
    }
    void TearDown() override {
        Debug_Map = false;
        if (Scen != nullptr) Scen->IsReading = false;
        testing::internal::CaptureStderr();
        Clear_Scenario();
        testing::internal::GetCapturedStderr();
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        Session.Options = GameOptionsType{};
        Session.Type = GAME_NORMAL;
        End_Game();
    }

    // A seed file's map, as its load generates it (no preview), with objects placed as in a
    // running game; the draws hook by hook in HookDraws.
    unsigned Generate(int type, std::string* log = nullptr) {
        EXPECT_TRUE(RandomMapGen.Settings.Load(Seed_File(type).c_str())) << Seed_File(type);
        GameActive = true;
        HookDraws.clear();
        RMGCallback = Record_Hook;
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        Scen->IsReading = true;
        testing::internal::CaptureStderr();
        RandomMapGen.Generate_Random_Map(false, nullptr);
        std::string const output = testing::internal::GetCapturedStderr();
        if (log != nullptr) *log = output;
        Scen->IsReading = false;
        CountedGenerator = nullptr;
        RMGCallback = nullptr;
        return CountedDraws;
    }

    // The dialog's generation of a seed file's settings, whose preview is kept.
    void Generate_Preview(int type) {
        ASSERT_TRUE(RandomMapGen.Settings.Load(Seed_File(type).c_str()));
        Scen->IsReading = false;
        testing::internal::CaptureStderr();
        RandomMapGen.Generate_Random_Map(true, nullptr);
        testing::internal::GetCapturedStderr();
    }

    // A skirmish of the demo's two houses: DemoHouse the local player, DemoRival a computer
    // player; the neutral and special houses come with them.
    static void Skirmish_Session() {
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        Session.Type = GAME_SKIRMISH;
        Session.Options = GameOptionsType{};
        // The countries as the set-up screens list them, from the rules read at start-up.
        if (HouseTypes.Count() == 0 && Rule != nullptr && RuleINI != nullptr) Rule->Do_HouseTypes(*RuleINI);
        auto* node = new NodeNameType;
        char const name[] = "Demo";
        for (int i = 0; name[i] != 0; i++) node->Name[i] = WCHAR(name[i]);
        node->Country = HouseTypeClass::From_Name("DemoHouse");
        EXPECT_GE(node->Country, 0);
        EXPECT_GE(HouseTypeClass::From_Name("DemoRival"), 0);
        node->Color = 0;
        Session.Players.Add(node);
        Session.Options.AIPlayers = 1;
        Session.Options.AICountries[0] = HouseTypeClass::From_Name("DemoRival");
        Session.Options.AIColors[0] = 1;
        Session.Options.AIDifficulties[0] = 0;
        Session.Options.Credits = 5000;
    }
};

TEST_F(GeneratedMaps, EachSeedFileMakesTheSameMapTwiceWithBothStartsApart) {
    for (int type = 0; type < MAP_TYPES; type++) {
        SCOPED_TRACE(Seed_File(type));
        std::string log;
        unsigned const draws = Generate(type, &log);
        MapRecord const first = Record(draws);
        std::vector<unsigned> const hooks = HookDraws;
        Generate(type);
        MapRecord const second = Record(CountedDraws);
        EXPECT_TRUE(first == second) << First_Difference(first, second);
        EXPECT_EQ(HookDraws, hooks);
        EXPECT_EQ(RandomMapGen.Settings.MapType, type);

        // The draws between hooks: a table in the log.
        std::printf("%s %s: %u draws; between hooks:", EDITION, Seed_File(type).c_str(), draws);
        unsigned before = 0;
        for (size_t i = 0; i < hooks.size(); i++) {
            if (hooks[i] != before) std::printf(" %zu:+%u", i, hooks[i] - before);
            before = hooks[i];
        }
        std::printf("\n");
        EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;

        // Both players start inside the visible rectangle four cells in, at least 20 cells apart.
        TRect<int> const& local = Map.LocalSize;
        TRect<int> const allowed{local.X + 4, local.Y + 4, local.Width - 8, local.Height - 8};
        for (int n = 0; n < 2; n++) {
            ASSERT_TRUE(Scen->Is_Valid_Waypoint(n)) << "player " << n;
            EXPECT_TRUE(Map.In_Area_Radar(allowed, Scen->Get_Waypoint_Cell(n), true)) << "player " << n;
        }
        EXPECT_GE(Distance(Scen->Get_Waypoint_Cell(0), Scen->Get_Waypoint_Cell(1)), 20.0);

        // Water where the type has it; resource on every map.
        int water = 0, resource = 0;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            if (cell->Is_Tile_Water()) water++;
            if (cell->OverlayTypeIndex >= 0 && OverlayTypes[cell->OverlayTypeIndex]->IsVerdite) resource++;
        }
        if (type <= 2) {
            EXPECT_GT(water, 0);
        }
        EXPECT_GT(resource, 0);
        // Every map keeps its levels in 0 to 15 (the ramp builders sum them in 8 bits), the water
        // maps' hills above their shores as much as the terraces and their ramps.
        int high = 0, low = 0, top = 0;
        for (auto const& c : first.cells) {
            if (c[2] > 15) high++;
            if (c[2] < 0) low++;
            top = std::max(top, c[2]);
        }
        std::printf("  levels: top %d, %d above 15, %d below 0\n", top, high, low);
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 0);
    }
}

TEST_F(GeneratedMaps, EachSeedFileLoadsAsASkirmishThatStartsAtTheGeneratedStarts) {
    // No preview from an earlier case: the loads must make none.
    delete RandomMapGen.Preview;
    RandomMapGen.Preview = nullptr;
    for (int type = 0; type < MAP_TYPES; type++) {
        SCOPED_TRACE(Seed_File(type));
        std::vector<std::string> objects[2];
        std::vector<std::array<int, 6>> cells[2];
        std::vector<Cell> bases[2];
        for (int run = 0; run < 2; run++) {
            Skirmish_Session();
            GameActive = true;
            // As a game seeds its generators before the scenario is read.
            Scen->RandomNumber = Random2Class(0x1234);
            NonCriticalRandomNumber = Random2Class(0x1234);
            testing::internal::CaptureStderr();
            bool const started = Start_Scenario(Seed_File(type).c_str(), false, CAMPAIGN_NONE);
            std::string const output = testing::internal::GetCapturedStderr();
            ASSERT_TRUE(started) << output;
            EXPECT_TRUE(Scen->IsRandom);
            EXPECT_STREQ(Scen->FileName, Seed_File(type).c_str());
            EXPECT_EQ(RandomMapGen.Preview, nullptr) << "a seed file's load makes no preview";
            Cell const starts[2] = {Scen->Get_Waypoint_Cell(0), Scen->Get_Waypoint_Cell(1)};
            HouseClass* demo = nullptr;
            HouseClass* rival = nullptr;
            for (int h = 0; h < Houses.Count(); h++) {
                ASSERT_NE(Houses[h]->Class, nullptr) << "house " << h;
                std::string const country = Houses[h]->Class->ID_Name();
                if (country == "DemoHouse") demo = Houses[h];
                if (country == "DemoRival") rival = Houses[h];
            }
            ASSERT_NE(demo, nullptr);
            ASSERT_NE(rival, nullptr);
            EXPECT_EQ(PlayerPtr, demo);
            for (HouseClass* house : {demo, rival}) {
#if TV2_EDITION_QM
                Cell const base = house->BaseCenter;
#else
                Cell const base{short(house->BaseCenter.X / 256), short(house->BaseCenter.Y / 256)};
#endif
                EXPECT_TRUE(base == starts[0] || base == starts[1])
                    << house->Class->ID_Name() << " at " << Place(base);
                bases[run].push_back(base);
            }
            EXPECT_NE(bases[run][0], bases[run][1]);
            // The first frame runs.
            testing::internal::CaptureStderr();
            Main_Loop();
            std::string const frame = testing::internal::GetCapturedStderr();
            EXPECT_EQ(frame.find("runtime error"), std::string::npos) << frame;
            EXPECT_GE(Frame, 1);
            cells[run] = Cells();
            objects[run] = Objects();
            testing::internal::CaptureStderr();
            Clear_Scenario();
            testing::internal::GetCapturedStderr();
            ScenarioActive = TacticalActive = false;
        }
        EXPECT_TRUE(cells[0] == cells[1]);
        EXPECT_EQ(objects[0], objects[1]);
        EXPECT_EQ(bases[0], bases[1]);
    }
}

TEST_F(GeneratedMaps, EachMapWrittenAsAScenarioReadsBackCellForCell) {
    for (int type = 0; type < MAP_TYPES; type++) {
        SCOPED_TRACE(Seed_File(type));
        // As the map editor generates and writes it.
        Debug_Map = true;
        Generate(type);
        std::vector<std::array<int, 6>> const cells = Cells();
        std::vector<std::string> const objects = Objects();
        int const terrains = Terrains.Count();
        std::vector<bool> treed;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            treed.push_back(cell->OccupierPtr != nullptr && cell->OccupierPtr->Fetch_RTTI() == RTTI_TERRAIN);
        std::string const digest = tv2test::Tile_Digest();
        std::string const name = std::string("RMG") + std::to_string(type) + (QM ? "Q" : "T") +
                                 std::to_string(getpid() % 10000) + ".MAP";
        testing::internal::CaptureStderr();
        bool const written = Write_Scenario_INI(name.c_str(), true);
        std::string output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(written) << output;
        std::string const copy = tree.data() + "/" + name;
        std::filesystem::copy_file(tree.write_dir() + "/" + name, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        testing::internal::CaptureStderr();
        bool const read = Read_Scenario_INI(name.c_str());
        output = testing::internal::GetCapturedStderr();
        Debug_Map = false;
        ASSERT_TRUE(read) << output;
        std::vector<std::array<int, 6>> const back = Cells();
        ASSERT_EQ(back.size(), cells.size());
        // The expansion's reader keeps no overlay on a cell that holds a tree: a resource tree's own
        // cell comes back bare there.
        int differ[6] = {}, dropped = 0;
        std::string first;
        for (size_t i = 0; i < cells.size(); i++)
            for (int f = 0; f < 6; f++)
                if (back[i][size_t(f)] != cells[i][size_t(f)]) {
                    if (QM && f >= 4 && treed[i] && back[i][4] == -1) {
                        if (f == 4) dropped++;
                        continue;
                    }
                    if (first.empty())
                        first = "cell " + std::to_string(i) + " field " + std::to_string(f) + ": " +
                                std::to_string(cells[i][size_t(f)]) + " read back as " +
                                std::to_string(back[i][size_t(f)]);
                    differ[f]++;
                }
        EXPECT_TRUE(first.empty()) << first << "; fields differing " << differ[0] << " " << differ[1] << " "
                                   << differ[2] << " " << differ[3] << " " << differ[4] << " " << differ[5];
        if (dropped > 0)
            std::printf("%s %s: %d overlays under trees not read back\n", EDITION, Seed_File(type).c_str(),
                        dropped);
        EXPECT_EQ(Objects(), objects);

        tv2test::ChildResult const probe = tv2test::run_child(
            {MAP_PROBE_PROGRAM, tree.data(), name, "--tiles"}, {{"ASAN_OPTIONS", "detect_leaks=0"}});
        EXPECT_EQ(probe.status, 0) << probe.output;
        EXPECT_NE(probe.output.find("tiles_sha256=" + digest + "\n"), std::string::npos) << probe.output;
        EXPECT_NE(probe.output.find("terrain=" + std::to_string(terrains) + "\n"), std::string::npos)
            << probe.output;
        std::filesystem::remove(copy);
        std::filesystem::remove(tree.write_dir() + "/" + name);
    }
}

TEST_F(GeneratedMaps, EachMapsPreviewIsWrittenAsAPictureThatShowsTheMap) {
    std::filesystem::create_directories(RMG_ARTIFACTS_DIR);
    for (int type = 0; type < MAP_TYPES; type++) {
        SCOPED_TRACE(Seed_File(type));
        ASSERT_NO_FATAL_FAILURE(Generate_Preview(type));
        ASSERT_NE(RandomMapGen.Preview, nullptr);
        RandomMapGen.Preview->Create_Preview();
        DSurface* image = RandomMapGen.Preview->Image;
        ASSERT_NE(image, nullptr);
        // The size the visible cells give it, worked out from their isometric places.
        int min_column = 10000, min_row = 10000, max_column = 0, max_row = 0;
        unsigned tint = 0;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            if (!(QM ? Map.In_Local_Radar(cell->CellID, false) : Map.In_Radar(cell->CellID))) continue;
            int px = 0, py = 0;
            Tactical::Lepton_To_Map_Pixel(cell->CellID.X * 256 + 128, cell->CellID.Y * 256 + 128, px, py);
            min_column = std::min(min_column, px / 60);
            max_column = std::max(max_column, px / 60);
            min_row = std::min(min_row, py / 30);
            max_row = std::max(max_row, py / 30);
            int const overlay = cell->OverlayTypeIndex;
            if (tint == 0 && overlay >= 0 && OverlayTypes[overlay]->IsVerdite) {
                RGBClass const radar = OverlayTypes[overlay]->Get_Radar_Color(cell->OverlayData);
                tint = DSurface::Pack(radar.Red, radar.Green, radar.Blue);
            }
        }
        int const width = image->Get_Width(), height = image->Get_Height();
        EXPECT_EQ(width, 2 * (max_column - min_column));
        EXPECT_EQ(height, max_row - min_row);
        std::vector<uint8_t> rgb;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                unsigned const pixel = unsigned(image->Get_Pixel(Point2D{x, y}));
                rgb.push_back(uint8_t(DSurface::Red_Of(pixel)));
                rgb.push_back(uint8_t(DSurface::Green_Of(pixel)));
                rgb.push_back(uint8_t(DSurface::Blue_Of(pixel)));
            }
        std::string const path =
            std::string(RMG_ARTIFACTS_DIR) + "/rmg-" + std::to_string(type) + "-" + EDITION + ".png";
        ASSERT_TRUE(fixtures::write_png(path, width, height, 3, rgb.data())) << path;
        std::string const colour = std::to_string(DSurface::Red_Of(tint)) + "," +
                                   std::to_string(DSurface::Green_Of(tint)) + "," +
                                   std::to_string(DSurface::Blue_Of(tint));
        tv2test::ChildResult const check =
            tv2test::run_child({"/usr/bin/python3", PREVIEW_CHECK, path, std::to_string(type),
                                std::to_string(width), std::to_string(height), colour},
                               {});
        EXPECT_EQ(check.status, 0) << check.output;
        std::printf("%s", check.output.c_str());
    }
}

namespace {

// What the terraces' step left, taken while its regions live.
struct StepRecord {
    int pairs = 0;       // land regions side by side at different levels
    int ramped = 0;      // of them, joined by a ramp
    int unconnected = 0; // of them, without a ramp and with the lower-numbered region's flag clear
    int missed = 0;      // without a ramp and with the flag still set
    int wrong_tiles = 0; // ramp cells whose tile is not the ramp set's for their ramp type
    int levels_out = 0;  // cells outside levels 0 to 15
    std::string first_miss;
};
StepRecord Step;

void Take_Step() {
    // Which regions a ramp cell touches (the ramp's cells are the lower region's), and which
    // regions lie side by side.
    std::set<std::pair<int, int>> joined, sides;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (cell->Level < 0 || cell->Level > 15) Step.levels_out++;
        int const own = MapRegionClass::CellData::Get_Region(cell->CellID);
        bool const ramp = cell->SlopeIndex != 0 && cell->Is_Tile_Ramp();
        if (ramp && cell->IsoTileTypeIndex != IsometricTileTypeClass::RampStart + cell->SlopeIndex - 1)
            Step.wrong_tiles++;
        for (int f = 0; f < 8; f++) {
            int const other =
                MapRegionClass::CellData::Get_Region(Adjacent_Cell(cell->CellID, FacingType(f)));
            if (own < 0 || other < 0 || other == own) continue;
            std::pair<int, int> const pair{std::min(own, other), std::max(own, other)};
            sides.insert(pair);
            if (ramp) joined.insert(pair);
        }
    }
    for (auto const& [low_id, high_id] : sides) {
        MapRegionClass const* a = MapRegionClass::From_ID(low_id);
        MapRegionClass const* b = MapRegionClass::From_ID(high_id);
        if (a == nullptr || b == nullptr || a->IsWater || b->IsWater || a->Level == b->Level) continue;
        Step.pairs++;
        if (joined.count({low_id, high_id}) != 0) {
            Step.ramped++;
        } else if (!a->IsConnected) {
            Step.unconnected++;
        } else {
            Step.missed++;
            if (Step.first_miss.empty())
                Step.first_miss = "regions " + std::to_string(low_id) + " and " + std::to_string(high_id);
        }
    }
}

// The first hook that finds the terraces made (regions alive and their cliffs laid) looks at them
// before the next passes take the regions apart.
bool StepTaken = false;
int Step_Hook() {
    if (StepTaken || MapRegionClass::MapRegions.Count() == 0) return 0;
    bool cliffs = false;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr && !cliffs; cell = Map.Iterate())
        cliffs = cell->Is_Tile_Cliff();
    if (!cliffs) return 0;
    StepTaken = true;
    Take_Step();
    return 0;
}

} // namespace

TEST_F(GeneratedMaps, EveryTerracePairGetsARampOrIsMarkedUnconnected) {
    // Inland and mountainous maps of 2, 4 and 8 players, each accessibility, seeds 1 to 5, twice:
    // the same map both times; each pair of neighbouring land regions at different levels has a
    // ramp between them, or the lower-numbered region says it is not connected.
    GameActive = true;
    int pairs = 0, ramped = 0, unconnected = 0, huts = 0, bridges = 0;
    for (int type : {3, 4}) {
        for (int players : {2, 4, 8}) {
            for (int access : {0, 50, 100}) {
                for (int seed = 1; seed <= 5; seed++) {
                    std::string const what = "type " + std::to_string(type) + ", " + std::to_string(players) +
                                             " players, accessibility " + std::to_string(access) + ", seed " +
                                             std::to_string(seed);
                    MapRecord runs[2];
                    for (MapRecord& run : runs) {
                        MapSeedClass& s = RandomMapGen.Settings;
                        ASSERT_TRUE(s.Load(Seed_File(type).c_str()));
                        s.NumPlayers = players;
                        s.Accessibility = access;
                        s.Seed = seed;
                        Step = StepRecord{};
                        StepTaken = false;
                        RMGCallback = Step_Hook;
                        CountedGenerator = &RMGRandom;
                        CountedDraws = 0;
                        Scen->IsReading = true;
                        testing::internal::CaptureStderr();
                        RandomMapGen.Generate_Random_Map(false, nullptr);
                        testing::internal::GetCapturedStderr();
                        Scen->IsReading = false;
                        CountedGenerator = nullptr;
                        RMGCallback = nullptr;
                        run = Record(CountedDraws);
                    }
                    EXPECT_TRUE(runs[0] == runs[1]) << what << ": " << First_Difference(runs[0], runs[1]);
                    EXPECT_EQ(Step.missed, 0) << what << ": " << Step.first_miss;
                    EXPECT_EQ(Step.wrong_tiles, 0) << what;
                    EXPECT_EQ(Step.levels_out, 0) << what;
                    pairs += Step.pairs;
                    ramped += Step.ramped;
                    unconnected += Step.unconnected;
                    for (std::string const& object : runs[1].objects)
                        if (object.rfind("building CABHUT ", 0) == 0) huts++;
                    Map.Reset_Iterator();
                    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
                        int const o = cell->OverlayTypeIndex;
                        if (o >= 74 && o <= 98) {
                            bridges++;
                            EXPECT_EQ(cell->Cell_Building(), nullptr) << what << ": a hut on a bridge";
                        }
                    }
                }
            }
        }
    }
    std::printf("%s: %d level pairs, %d with ramps, %d marked unconnected; %d bridge cells, %d huts\n",
                EDITION, pairs, ramped, unconnected, bridges, huts);
    EXPECT_GT(ramped, 0);
    // The bridges and their huts are only counted: the demo seed files' water on these maps
    // joins no two land regions of its own level.
}

} // namespace generated_maps_cases
