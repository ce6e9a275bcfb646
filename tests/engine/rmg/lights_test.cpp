// The street lights around the start positions, on a bare map made by one generation of the demo
// data with a light type and its owner added.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/rmg/stream_draws.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"

namespace starts_cases {
void Add_Generator_Types(std::string const& folder);
}

// Named: the suite's files share one unity source.
namespace lights_cases {

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;

// Appends an entry at the end of a list section, so the earlier entries keep their indexes.
void Append_To_List(std::string& text, std::string const& section, std::string const& entry) {
    std::string const head = "[" + section + "]\r\n";
    size_t const at = text.find(head);
    ASSERT_NE(at, std::string::npos) << section;
    size_t end = text.find("\r\n[", at + head.size());
    end = end == std::string::npos ? text.size() : end + 2;
    text.insert(end, entry + "\r\n");
}

void Add_Light_Types(std::string const& folder) {
    std::string const path = folder + (QM ? "/RULESMD.INI" : "/RULES.INI");
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << path;
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    ASSERT_NO_FATAL_FAILURE(Append_To_List(text, "BuildingTypes", "L1=GALITE"));
    ASSERT_NO_FATAL_FAILURE(Append_To_List(text, "Countries", "L2=Special"));
    text += "\r\n[GALITE]\r\nName=Demo Light\r\n\r\n[Special]\r\nName=Special Folk\r\nSide=Civilian\r\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

HouseClass* Special() {
    int const country = HouseTypeClass::From_Name("Special");
    if (country < 0) return nullptr;
    if (HouseClass* house = House_From_HousesType(HousesType(country))) return house;
    return new HouseClass(HouseTypes[country]);
}

BuildingTypeClass* Light_Type() {
    int const index = BuildingTypeClass::From_Name("GALITE");
    return index >= 0 ? BuildingTypes[index] : nullptr;
}

// The lights standing on the map, by cell.
std::vector<Cell> Light_Cells() {
    std::vector<Cell> cells;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass* b = Buildings[i];
        if (b->Class == Light_Type() && !b->IsInLimbo) cells.push_back(b->Get_Cell());
    }
    std::sort(cells.begin(), cells.end(),
              [](Cell const& a, Cell const& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    return cells;
}

std::vector<Cell> Sorted(std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end(),
              [](Cell const& a, Cell const& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    return cells;
}

// The stream word whose fraction is 0.3 of a turn, rounded down.
constexpr unsigned THREE_TENTHS = 1288490188u;

} // namespace

class Lights : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        ASSERT_NO_FATAL_FAILURE(starts_cases::Add_Generator_Types(tree.data()));
        ASSERT_NO_FATAL_FAILURE(Add_Light_Types(tree.data()));
        tree.data_file(RMG_INI_FILE, "[General]\n");
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        screen = std::make_unique<DemoScreen>(QM ? 800 : 640, QM ? 600 : 480);
        LastTheater = THEATER_NONE;
        testing::internal::CaptureStderr();
        int const result = Init_Game(0, nullptr);
        FoundationFiles = &GameFiles;
        bool const texts = StringTable::LoadFile(STRING_TABLE_FILE);
        std::string const output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(texts) << output;
        ASSERT_EQ(result, 0) << output;
        ASSERT_NE(Scen, nullptr);
        RMGCallback = nullptr;
        MapSeedClass& s = RandomMapGen.Settings;
        s.NumPlayers = 2;
        s.Width = 0;
        s.Height = 0;
        s.Seed = 0;
        s.Theater = 0;
        s.Time = 0;
        s.MapType = 3;
        s.WaterAmount = 0;
        Scen->IsReading = true;
        testing::internal::CaptureStderr();
        RandomMapGen.Generate_Random_Map(false, nullptr);
        Scen->IsReading = false;
        testing::internal::GetCapturedStderr();
        GameActive = true;
        Bare_Map();
        ASSERT_NE(Light_Type(), nullptr);
        ASSERT_GE(HouseTypeClass::From_Name("Special"), 0);
    }
    void TearDown() override {
        RMGCallback = MapGen_Call_Back;
        CountedGenerator = nullptr;
        MapRegionClass::Delete_All_Regions();
        MapRegionClass::Free_Cell_Data();
        if (Scen != nullptr) Scen->IsReading = false;
        ScenarioActive = TacticalActive = false;
        GameActive = false;
        screen.reset();
        Prog_End();
        GameInFocus = false;
        AudioAllowed = 1;
    }
    // Flat clear ground with no objects, overlays or waypoints.
    static void Bare_Map() {
        for (int i = Buildings.Count() - 1; i >= 0; i--) delete Buildings[i];
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            cell->IsoTileTypeIndex = 0;
            cell->SubTileIndex = 0;
            cell->Level = 4;
            cell->SlopeIndex = 0;
            cell->OverlayTypeIndex = -1;
            cell->OverlayData = 0;
            cell->Flags &= ~unsigned(CellClass::FLAG_WAYPOINT);
        }
        for (int n = 0; n < 8; n++) Scen->Clear_Waypoint(n);
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            cell->Recalc_Attributes(-1);
    }
    // Runs the pass with the given draws and starts; the draws it made.
    unsigned Run(int time, std::vector<Cell> const& starts, std::initializer_list<unsigned> draws,
                 bool owner = true) {
        if (owner) special = Special();
        RandomMapGen.Settings.Time = time;
        RandomMapGen.Settings.NumPlayers = int(starts.size());
        for (size_t p = 0; p < starts.size(); p++) Scen->Set_Waypoint(int(p), starts[p]);
        tv2test::Load_Draws(draws);
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        RandomMapGen.Generate_Lights();
        CountedGenerator = nullptr;
        return unsigned(CountedDraws);
    }

    tv2test::FakeClock clock;
    tv2test::GameTree tree{false, true};
    std::unique_ptr<DemoScreen> screen;
    HouseClass* special = nullptr;
};

TEST(LightCounts, ByTimeOfDay) {
    EXPECT_EQ(MapGeneratorClass::_light_counts[0], 0);
    EXPECT_EQ(MapGeneratorClass::_light_counts[1], 0);
    EXPECT_EQ(MapGeneratorClass::_light_counts[2], 2);
    EXPECT_EQ(MapGeneratorClass::_light_counts[3], 4);
}

TEST_F(Lights, DayAndMorningHaveNoneButDrawOncePerPlayer) {
    for (int time : {0, 1}) {
        Debug_Map = false;
        EXPECT_EQ(Run(time, {Cell{79, 78}, Cell{60, 90}}, {0, 0, 0}), 2u) << time;
        EXPECT_TRUE(Light_Cells().empty()) << time;
        EXPECT_FALSE(Debug_Map) << time;
    }
}

// The cells worked out by a model of the angle, the 16-bit direction and the lepton arithmetic
// (rmg lights model: a = 0 and a = 0.3 of a turn around cell 79, 78).
TEST_F(Lights, NightRingsFourAndDuskTwoOnTheEightCellCircle) {
    Cell const start{79, 78};
    struct Case {
        int time;
        unsigned word;
        std::vector<Cell> cells;
    } const cases[] = {
        {3, 0u, {{87, 78}, {79, 70}, {71, 78}, {79, 86}}},
        {3, THREE_TENTHS, {{77, 70}, {71, 80}, {81, 86}, {87, 76}}},
        {2, 0u, {{87, 78}, {71, 78}}},
        {2, THREE_TENTHS, {{77, 70}, {81, 86}}},
    };
    for (Case const& c : cases) {
        Bare_Map();
        Debug_Map = false;
        EXPECT_EQ(Run(c.time, {start}, {c.word}), 1u) << c.time << " " << c.word;
        EXPECT_EQ(Light_Cells(), Sorted(c.cells)) << c.time << " " << c.word;
        EXPECT_FALSE(Debug_Map) << "restored";
        for (int i = 0; i < Buildings.Count(); i++) {
            EXPECT_EQ(Buildings[i]->House, special);
            EXPECT_EQ(Buildings[i]->Class, Light_Type());
        }
    }
    // The saved flag comes back as it was, set or not.
    Bare_Map();
    Debug_Map = true;
    Run(3, {start}, {0u});
    EXPECT_TRUE(Debug_Map);
    Debug_Map = false;
}

// A start in the map's top corner has no rotation that keeps its ring on the map: 21 draws and no
// lights for it, and the next start still gets its own.
TEST_F(Lights, AStartAtTheEdgeGetsNoneAndTheOthersAreUnaffected) {
    short const half = short(Map.MapSize.Width / 2 + 1);
    Cell const corner{half, half};
    ASSERT_TRUE(Map.In_Radar(corner));
    std::initializer_list<unsigned> const draws = {0,    7777, 0,   0, 99999, 0, 0, 0, 0, 0, 0,
                                                   1234, 0,    555, 0, 0,     0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Run(3, {corner, Cell{79, 78}}, draws), 22u);
    EXPECT_EQ(Light_Cells(), Sorted({{87, 78}, {79, 70}, {71, 78}, {79, 86}}));
}

// Without the owner house nothing is placed, nothing is drawn and the debug flag is untouched.
TEST_F(Lights, NoOwnerLeavesEverythingAlone) {
    HousesType const country = HousesType(HouseTypeClass::From_Name("Special"));
    delete House_From_HousesType(country);
    ASSERT_EQ(House_From_HousesType(country), nullptr);
    for (bool flag : {false, true}) {
        Debug_Map = flag;
        EXPECT_EQ(Run(3, {Cell{79, 78}}, {0u}, false), 0u);
        EXPECT_TRUE(Light_Cells().empty());
        EXPECT_EQ(Debug_Map, flag);
    }
    Debug_Map = false;
}

// A second start on the first one's cell: its first ring falls on the first's lights and is
// refused, so it turns again.
TEST_F(Lights, LightsOnLightsAreRefused) {
    Cell const start{79, 78};
    EXPECT_EQ(Run(3, {start, start}, {0u, 0u, THREE_TENTHS}), 3u);
    EXPECT_EQ(Light_Cells(),
              Sorted({{87, 78}, {79, 70}, {71, 78}, {79, 86}, {77, 70}, {71, 80}, {81, 86}, {87, 76}}));
}

TEST_F(Lights, SameDrawsSameLights) {
    std::vector<Cell> const starts{{79, 78}, {60, 95}};
    Run(3, starts, {12345u, 987654321u});
    std::vector<Cell> const first = Light_Cells();
    EXPECT_EQ(first.size(), 8u);
    Bare_Map();
    Run(3, starts, {12345u, 987654321u});
    EXPECT_EQ(Light_Cells(), first);
}

} // namespace lights_cases
