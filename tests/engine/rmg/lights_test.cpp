// The street lights around the start positions, on a bare map made by one generation of the demo
// data with a light type and its owner added.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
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
#include "tests/engine/rmg/demo_game.h"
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

class Lights : public rmgtest::DemoGame {
protected:
    void Add_Data() override {
        ASSERT_NO_FATAL_FAILURE(starts_cases::Add_Generator_Types(tree.data()));
        ASSERT_NO_FATAL_FAILURE(Add_Light_Types(tree.data()));
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start_Game());
        MapSeedClass& s = RandomMapGen.Settings;
        s.NumPlayers = 2;
        s.Width = 0;
        s.Height = 0;
        s.Seed = 0;
        s.Theater = 0;
        s.Time = 0;
        s.MapType = 3;
        s.WaterAmount = 0;
        rmgtest::Generate_Quietly();
        GameActive = true;
        Bare_Map();
        ASSERT_NE(Light_Type(), nullptr);
        ASSERT_GE(HouseTypeClass::From_Name("Special"), 0);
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

#if !TV2_EDITION_QM
// The swamp, mold and crystal passes over one-cell flat tiles of the demo theater named as their
// sets; the names come back afterwards.
class Fields : public Lights {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Lights::SetUp());
        using T = IsometricTileTypeClass;
        saved = {T::SwampTile, T::BlueMoldTile, T::CrystalTile, T::CrystalCliff, T::CliffSet, T::GreenTile};
        ASSERT_GE(T::RampStart, 0);
        ASSERT_GE(T::WaterSet, 0);
        int const ramps = T::RampStart;
        T::SwampTile = ramps;
        T::BlueMoldTile = ramps + 9;
        T::CrystalTile = ramps + 10;
        T::CrystalCliff = ramps + 12;
        T::CliffSet = ramps;
        T::GreenTile = T::RoughTile;
        ASSERT_GE(IsometricTileTypes.Count(), ramps + 20);
        Records();
    }
    void TearDown() override {
        using T = IsometricTileTypeClass;
        T::SwampTile = saved[0];
        T::BlueMoldTile = saved[1];
        T::CrystalTile = saved[2];
        T::CrystalCliff = saved[3];
        T::CliffSet = saved[4];
        T::GreenTile = saved[5];
        // The mold's decoration overlay is a number the demo's overlay list may not reach.
        Bare_Map();
        Lights::TearDown();
    }
    static void Records() {
        MapRegionClass::Delete_All_Regions();
        MapRegionClass::Free_Cell_Data();
        MapRegionClass::Alloc_Cell_Data();
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            RMGCellData[i].Region = -1;
            RMGCellData[i].Spread = -1;
        }
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            MapRegionClass::Get_Cell_Data(cell->CellID)->Position = cell->CellID;
    }
    static std::vector<Cell> Cells_With(int low, int high) {
        std::vector<Cell> cells;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            if (cell->IsoTileTypeIndex >= low && cell->IsoTileTypeIndex <= high)
                cells.push_back(cell->CellID);
        return cells;
    }
    // Whether the cells form one piece over the four sides.
    static bool Joined(std::vector<Cell> const& cells) {
        if (cells.empty()) return true;
        std::vector<Cell> reached{cells.front()};
        for (size_t i = 0; i < reached.size(); i++) {
            for (int side = 0; side < 4; side++) {
                Cell const next = ::Adjacent_Cell(reached[i], FacingType(2 * side));
                bool const member = std::find(cells.begin(), cells.end(), next) != cells.end();
                if (member && std::find(reached.begin(), reached.end(), next) == reached.end())
                    reached.push_back(next);
            }
        }
        return reached.size() == cells.size();
    }
    static void Water(int x, int y, int w, int h) {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                Map[Cell{short(i), short(j)}].IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    }
    unsigned Counted(void (*pass)()) {
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        pass();
        CountedGenerator = nullptr;
        return unsigned(CountedDraws);
    }
    std::vector<int> saved;
};

TEST_F(Fields, AreaClearNeedsClearBareGroundOnTheMap) {
    Cell const c{79, 78};
    TRect<int> const area(c.X - 1, c.Y - 1, 3, 3);
    Cell const corner{short(c.X + 1), short(c.Y + 1)};
    EXPECT_TRUE(RandomMapGen.Is_Cell_Area_Clear(area, true));
    Map[corner].OverlayTypeIndex = 0;
    EXPECT_FALSE(RandomMapGen.Is_Cell_Area_Clear(area, true)) << "overlay";
    Map[corner].OverlayTypeIndex = -1;
    Map[corner].IsoTileTypeIndex = IsometricTileTypeClass::RoughTile;
    EXPECT_FALSE(RandomMapGen.Is_Cell_Area_Clear(area, false)) << "rough";
    Map[corner].IsoTileTypeIndex = 0;
    MapRegionClass::Get_Cell_Data(c)->IsInviolate = true;
    EXPECT_FALSE(RandomMapGen.Is_Cell_Area_Clear(area, true)) << "inviolate";
    EXPECT_TRUE(RandomMapGen.Is_Cell_Area_Clear(area, false)) << "inviolate, not asked";
    MapRegionClass::Get_Cell_Data(c)->IsInviolate = false;
    EXPECT_FALSE(RandomMapGen.Is_Cell_Area_Clear(TRect<int>(0, 0, 3, 3), false)) << "corner off the map";
}

TEST_F(Fields, SwampNeedsAStartThatIsNotGreen) {
    DynamicVectorClass<Cell> list;
    for (int i = 0; i < 5; i++) {
        Cell const at{short(70 + i), 70};
        Map[at].IsoTileTypeIndex = IsometricTileTypeClass::GreenTile;
        list.Add(at);
    }
    std::vector<CellNode> pool(1000);
    PriorityQueueClass<CellNode> queue(1000);
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    RandomMapGen.Generate_Swamp(list, 100, pool.data(), &queue);
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 200u);
    EXPECT_TRUE(Cells_With(IsometricTileTypeClass::SwampTile, IsometricTileTypeClass::SwampTile + 8).empty());
}

// A hint of 100 draws the size from 12 to 50, a hint of 1,000 from 50 to 200. Along a strip of
// water one cell wide every cell is reached once, so the swamp has exactly the drawn size; on a
// lake a cell reached from two sides is queued and taken twice, and the size only bounds it.
TEST_F(Fields, SwampSizeFollowsTheHint) {
    struct Case {
        bool strip;
        int hint;
        unsigned word;
        size_t cells;
    } const cases[] = {
        {true, 100, 0u, 12},  {true, 100, 0xFFFFFFFEu, 50},  {true, 1000, 0u, 50},
        {false, 100, 0u, 12}, {false, 100, 0xFFFFFFFEu, 50}, {false, 1000, 0xFFFFFFFEu, 200},
    };
    for (Case const& c : cases) {
        Bare_Map();
        Records();
        if (c.strip) {
            Water(75, 75, 60, 1);
        } else {
            Water(60, 60, 30, 30);
        }
        DynamicVectorClass<Cell> list;
        list.Add(Cell{75, 75});
        std::vector<CellNode> pool(4000);
        PriorityQueueClass<CellNode> queue(4000);
        RandomMapGen.CurrentRegion = 7;
        tv2test::Load_Draws({0u, c.word});
        RandomMapGen.Generate_Swamp(list, c.hint, pool.data(), &queue);
        std::vector<Cell> const swamp =
            Cells_With(IsometricTileTypeClass::SwampTile, IsometricTileTypeClass::SwampTile + 8);
        if (c.strip) {
            EXPECT_EQ(swamp.size(), c.cells) << c.hint << " " << c.word;
        } else {
            EXPECT_LE(swamp.size(), c.cells) << c.hint << " " << c.word;
            EXPECT_GT(swamp.size(), c.cells / 2) << c.hint << " " << c.word;
        }
        EXPECT_TRUE(Joined(swamp)) << c.hint;
        for (Cell const& at : swamp) {
            EXPECT_TRUE(Map[at].IsoTileTypeIndex >= IsometricTileTypeClass::SwampTile) << "only over water";
            EXPECT_EQ(MapRegionClass::Get_Cell_Data(at)->Spread == 7, !(at == Cell{75, 75}))
                << "queued cells marked";
        }
        if (c.strip) {
            for (Cell const& at : swamp) EXPECT_EQ(at.Y, 75);
        } else {
            for (Cell const& at : swamp) EXPECT_TRUE(at.X >= 60 && at.X < 90 && at.Y >= 60 && at.Y < 90);
        }
    }
}

TEST_F(Fields, MoldGrowsOverClearUnprotectedGround) {
    Bare_Map();
    Records();
    // A protected band through the middle: the mold never takes it.
    for (int x = 0; x < 200; x++) MapRegionClass::Get_Cell_Data(Cell{short(x), 80})->IsInviolate = true;
    RMGRandom = Random2Class(5);
    RandomMapGen.Generate_Mold();
    std::vector<Cell> const mold =
        Cells_With(IsometricTileTypeClass::BlueMoldTile, IsometricTileTypeClass::BlueMoldTile);
    EXPECT_GE(mold.size(), 1u);
    EXPECT_LE(mold.size(), 150u);
    EXPECT_TRUE(Joined(mold));
    for (Cell const& at : mold) EXPECT_NE(at.Y, 80);
    // Everything protected: no start, nothing changes.
    Bare_Map();
    Records();
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) RMGCellData[i].IsInviolate = true;
    RandomMapGen.Generate_Mold();
    EXPECT_TRUE(
        Cells_With(IsometricTileTypeClass::BlueMoldTile, IsometricTileTypeClass::BlueMoldTile).empty());
}

// The crystal cliff on each side of the two cliff runs, and the pair of cells beside it that the
// field starts from; any other cliff piece is left alone without a draw.
TEST_F(Fields, CrystalsFromACliff) {
    Cell const c{79, 78};
    struct Case {
        int offset;
        unsigned word;
        int piece;
        Cell first;
        Cell second;
    } const cases[] = {
        {4, 0u, 0, {79, 77}, {80, 77}},
        {5, 0xFFFFFFFEu, 1, {79, 80}, {80, 80}},
        {16, 0u, 4, {78, 78}, {78, 79}},
        {14, 0xFFFFFFFEu, 5, {81, 78}, {81, 79}},
    };
    for (Case const& k : cases) {
        Bare_Map();
        Records();
        Map[c].IsoTileTypeIndex = IsometricTileTypeClass::CliffSet + k.offset;
        tv2test::Load_Draws({k.word});
        RandomMapGen.Generate_Crystals(c);
        EXPECT_EQ(int(Map[c].IsoTileTypeIndex), IsometricTileTypeClass::CrystalCliff + k.piece) << k.offset;
        EXPECT_EQ(int(Map[k.first].IsoTileTypeIndex), IsometricTileTypeClass::CrystalTile) << k.offset;
        EXPECT_EQ(int(Map[k.second].IsoTileTypeIndex), IsometricTileTypeClass::CrystalTile) << k.offset;
        std::vector<Cell> const field =
            Cells_With(IsometricTileTypeClass::CrystalTile, IsometricTileTypeClass::CrystalTile);
        EXPECT_GE(field.size(), 2u);
        EXPECT_LE(field.size(), 150u);
        EXPECT_TRUE(Joined(field)) << k.offset;
    }
    // The side the draw picks is blocked: the other side is used.
    Bare_Map();
    Records();
    Map[c].IsoTileTypeIndex = IsometricTileTypeClass::CliffSet + 4;
    Map[Cell{80, 77}].OverlayTypeIndex = 0;
    tv2test::Load_Draws({0u});
    RandomMapGen.Generate_Crystals(c);
    EXPECT_EQ(int(Map[c].IsoTileTypeIndex), IsometricTileTypeClass::CrystalCliff + 1);
    for (int offset : {0, 3, 7, 13, 17}) {
        Bare_Map();
        Records();
        Map[c].IsoTileTypeIndex = IsometricTileTypeClass::CliffSet + offset;
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        RandomMapGen.Generate_Crystals(c);
        CountedGenerator = nullptr;
        EXPECT_EQ(CountedDraws, 0u) << offset;
        EXPECT_EQ(int(Map[c].IsoTileTypeIndex), IsometricTileTypeClass::CliffSet + offset);
        EXPECT_TRUE(
            Cells_With(IsometricTileTypeClass::CrystalTile, IsometricTileTypeClass::CrystalTile).empty());
    }
}

TEST_F(Fields, EachPassTwiceFromOneSeedIsTheSame) {
    auto run = [&]() {
        Bare_Map();
        Records();
        Water(60, 60, 30, 30);
        DynamicVectorClass<Cell> list;
        list.Add(Cell{75, 75});
        std::vector<CellNode> pool(4000);
        PriorityQueueClass<CellNode> queue(4000);
        RMGRandom = Random2Class(9);
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        RandomMapGen.Generate_Swamp(list, 300, pool.data(), &queue);
        RandomMapGen.Generate_Mold();
        RandomMapGen.Generate_Crystals(Cell{100, 100});
        CountedGenerator = nullptr;
        std::vector<int> tiles;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            tiles.push_back(cell->IsoTileTypeIndex);
            tiles.push_back(cell->SubTileIndex);
            tiles.push_back(cell->OverlayTypeIndex);
        }
        tiles.push_back(int(CountedDraws));
        return tiles;
    };
    std::vector<int> const first = run();
    EXPECT_EQ(run(), first);
}

// Ice patches over a frozen block; the three ice sets named over the ramp tiles.
class Ice : public Fields {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Fields::SetUp());
        using T = IsometricTileTypeClass;
        ice = {T::Ice1Set, T::Ice2Set, T::Ice3Set};
        T::Ice1Set = T::Ice2Set = T::Ice3Set = T::RampStart;
    }
    void TearDown() override {
        using T = IsometricTileTypeClass;
        T::Ice1Set = ice[0];
        T::Ice2Set = ice[1];
        T::Ice3Set = ice[2];
        Fields::TearDown();
    }
    // A frozen block listed row by row from its first corner.
    static DynamicVectorClass<Cell> Frozen(int x, int y, int w, int h) {
        DynamicVectorClass<Cell> list;
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++) {
                Map[Cell{short(i), short(j)}].IsoTileTypeIndex = IsometricTileTypeClass::Ice1Set;
                list.Add(Cell{short(i), short(j)});
            }
        return list;
    }
    std::vector<int> ice;
};

TEST_F(Ice, ScoreIsTheDistancePlusWeightedNoise) {
    tv2test::Load_Draws({0x80000000u, 0u});
    EXPECT_NEAR(RandomMapGen.Get_Ice_Score(Cell{10, 10}, Cell{13, 14}, 2.0), 6.0f, 1e-5);
    EXPECT_FLOAT_EQ(RandomMapGen.Get_Ice_Score(Cell{10, 10}, Cell{10, 12}, 15.0), 2.0f);
    Cell const c{79, 78};
    Map[c].IsoTileTypeIndex = IsometricTileTypeClass::Ice1Set + 63;
    EXPECT_TRUE(Map[c].Is_Tile_Ice());
    Map[c].IsoTileTypeIndex = IsometricTileTypeClass::Ice1Set + 64;
    EXPECT_FALSE(Map[c].Is_Tile_Ice());
    Map[c].IsoTileTypeIndex = IsometricTileTypeClass::Ice1Set - 1;
    EXPECT_FALSE(Map[c].Is_Tile_Ice());
}

// Patch counts from 0 to 15; a patch of 3 to 4 cells below 80 listed cells, up to a twentieth of
// the list above, grown from its seed over ice only, nearest first.
TEST_F(Ice, PatchesBySizeOfTheList) {
    int const patch = IsometricTileTypeClass::Ice1Set + 16;
    struct Case {
        int w, h;
        unsigned count_word, size_word;
        size_t cells;
    } const cases[] = {
        {10, 5, 0u, 0u, 0},                   // no patch
        {10, 5, 0x10000000u, 0u, 3},          // one patch of 3
        {10, 5, 0x10000000u, 0xFFFFFFFEu, 4}, // one patch of 4
        {10, 10, 0x10000000u, 0xFFFFFFFEu, 5} // 100 cells: up to 5
    };
    for (Case const& c : cases) {
        Bare_Map();
        Records();
        DynamicVectorClass<Cell> list = Frozen(70, 70, c.w, c.h);
        tv2test::Load_Draws({c.count_word, c.size_word, 0u});
        RandomMapGen.Seed_Ice(list, patch);
        std::vector<Cell> const laid = Cells_With(patch, patch);
        EXPECT_EQ(laid.size(), c.cells) << c.w << "x" << c.h;
        EXPECT_TRUE(Joined(laid));
        if (c.cells >= 3) {
            // Nearest the corner seed first: the corner and its two sides, then the diagonal.
            EXPECT_NE(std::find(laid.begin(), laid.end(), Cell{70, 70}), laid.end());
            EXPECT_NE(std::find(laid.begin(), laid.end(), Cell{71, 70}), laid.end());
            EXPECT_NE(std::find(laid.begin(), laid.end(), Cell{70, 71}), laid.end());
        }
        if (c.cells >= 4) {
            EXPECT_NE(std::find(laid.begin(), laid.end(), Cell{71, 71}), laid.end());
        }
        for (Cell const& at : laid)
            EXPECT_TRUE(at.X >= 70 && at.X < 70 + c.w && at.Y >= 70 && at.Y < 70 + c.h);
    }
    // Fifteen patches from a seeded stream stay on the block.
    Bare_Map();
    Records();
    DynamicVectorClass<Cell> list = Frozen(70, 70, 6, 6);
    tv2test::Load_Draws({0xFFFFFFFEu});
    RandomMapGen.Seed_Ice(list, patch);
    std::vector<Cell> const laid = Cells_With(patch, patch);
    EXPECT_GE(laid.size(), 3u);
    for (Cell const& at : laid) EXPECT_TRUE(at.X >= 70 && at.X < 76 && at.Y >= 70 && at.Y < 76);
    // An empty list: the count is drawn and nothing else happens.
    DynamicVectorClass<Cell> none;
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    RandomMapGen.Seed_Ice(none, patch);
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 1u);
}

// The frozen river and lake on free flat ground; the ice sets named as in the patch cases.
class Arctic : public Ice {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Ice::SetUp());
        MapGeneratorClass& g = RandomMapGen;
        saved_gen = {g.WaterPlaced, g.CurrentRegion, g.BaseLevel, g.Settings.WaterAmount, g.Settings.Theater};
        Free_Ground();
        g.WaterPlaced = 0;
        g.CurrentRegion = 3;
        g.BaseLevel = 4;
        g.Settings.WaterAmount = 50;
        g.Settings.Theater = 0;
    }
    void TearDown() override {
        MapGeneratorClass& g = RandomMapGen;
        g.WaterPlaced = saved_gen[0];
        g.CurrentRegion = saved_gen[1];
        g.BaseLevel = saved_gen[2];
        g.Settings.WaterAmount = saved_gen[3];
        g.Settings.Theater = saved_gen[4];
        // The cases script the stream; the suites after them draw from a seeded one.
        RMGRandom = Random2Class();
        RMGGaussian.HasSpare = false;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) cell->IceGrowth = 0;
        Ice::TearDown();
    }
    // Bare ground whose every map cell is free.
    static void Free_Ground() {
        Bare_Map();
        Records();
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            MapRegionClass::Get_Cell_Data(cell->CellID)->Region = 0;
            cell->IceGrowth = 0;
        }
    }
    static std::vector<Cell> Region_Cells(int region) {
        std::vector<Cell> cells;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            if (MapRegionClass::Get_Cell_Data(cell->CellID)->Region == region) cells.push_back(cell->CellID);
        return cells;
    }
    static bool Frozen_Tile(int tile) {
        int const ice = IsometricTileTypeClass::Ice1Set;
        return tile == ice || tile == ice + 16 || tile == ice + 17;
    }
    // Every cell's tile, sub-tile, level, ice byte and region, for comparing two runs.
    static std::vector<int> Snapshot() {
        std::vector<int> all;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            all.push_back(cell->IsoTileTypeIndex);
            all.push_back(cell->SubTileIndex);
            all.push_back(cell->Level);
            all.push_back(cell->IceGrowth);
            all.push_back(MapRegionClass::Get_Cell_Data(cell->CellID)->Region);
        }
        return all;
    }
    template <class Pass> unsigned Counting(Pass pass) {
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        pass();
        CountedGenerator = nullptr;
        return unsigned(CountedDraws);
    }
    static void Seed_Stream(unsigned seed) {
        RMGRandom = Random2Class(seed);
        RMGGaussian.HasSpare = false;
    }
    // Well inside the map.
    static Cell Middle() { return Cell{79, 78}; }
    std::vector<int> saved_gen;
};

// The budget trunc(f x 70 x 70 x WaterAmount x 0.02 + 100), f 0.4 temperate and 0.35 snow, worked
// out by hand: the lake gives up at once with no budget left and draws with one cell of it.
TEST_F(Arctic, TheLakeBudgetIsAShareOfTheMapPlusOneHundred) {
    MapGeneratorClass& g = RandomMapGen;
    ASSERT_EQ(g.MapWidth, 70);
    ASSERT_EQ(g.MapHeight, 70);
    struct Case {
        int water, theater, budget;
    } const cases[] = {{50, 0, 2060}, {50, 1, 1815}, {100, 0, 4020}, {7, 1, 340}};
    for (Case const& c : cases) {
        g.Settings.WaterAmount = c.water;
        g.Settings.Theater = c.theater;
        int const budget = c.budget;
        Free_Ground();
        g.WaterPlaced = budget;
        std::vector<int> const before = Snapshot();
        EXPECT_EQ(Counting([&] { EXPECT_FALSE(g.Seed_Arctic_Lake(Cell{0, 0})); }), 0u) << c.water;
        EXPECT_EQ(Snapshot(), before) << c.water;
        g.WaterPlaced = budget - 1;
        Seed_Stream(11);
        bool made = false;
        EXPECT_GT(Counting([&] {
                      made = g.Seed_Arctic_Lake(Cell{0, 0});
                  }),
                  0u)
            << c.water << " " << c.theater;
        // One cell of budget still sizes the lake at 75 (the sample's floor), and its queue of 100
        // nodes bounds the frontier taken after it.
        EXPECT_TRUE(made) << c.water;
        size_t const lake = Region_Cells(g.CurrentRegion).size();
        EXPECT_GE(lake, 75u) << c.water;
        EXPECT_LE(lake, 175u) << c.water;
        EXPECT_EQ(g.WaterPlaced, budget - 1 + int(lake));
    }
    // No water at all: nothing to spend.
    g.Settings.WaterAmount = 0;
    g.WaterPlaced = 0;
    Free_Ground();
    EXPECT_EQ(Counting([&] { EXPECT_FALSE(g.Seed_Arctic_Lake(Cell{0, 0})); }), 0u);
}

// A frozen lake: its cells are ice of the region with the ice byte set, all in one piece, and the
// water placed grows by its size; a neighbouring region neither stops it nor loses a cell.
TEST_F(Arctic, ALakeFreezesItsCellsAndFloodsPastOtherRegions) {
    MapGeneratorClass& g = RandomMapGen;
    for (bool fenced : {false, true}) {
        Free_Ground();
        Cell const start = Middle();
        std::vector<Cell> fence;
        if (fenced) {
            // A region of its own two cells north of the start, across ten cells.
            for (int x = start.X - 5; x < start.X + 5; x++) {
                Cell const at{short(x), short(start.Y - 2)};
                MapRegionClass::Get_Cell_Data(at)->Region = 9;
                fence.push_back(at);
            }
        }
        g.WaterPlaced = 0;
        Seed_Stream(5);
        ASSERT_TRUE(g.Seed_Arctic_Lake(start)) << fenced;
        std::vector<Cell> const lake = Region_Cells(g.CurrentRegion);
        EXPECT_EQ(int(lake.size()), g.WaterPlaced);
        EXPECT_GE(lake.size(), 75u);
        EXPECT_TRUE(Joined(lake));
        EXPECT_NE(std::find(lake.begin(), lake.end(), start), lake.end());
        for (Cell const& at : lake) {
            EXPECT_TRUE(Frozen_Tile(Map[at].IsoTileTypeIndex)) << at.X << "," << at.Y;
            EXPECT_EQ(Map[at].IceGrowth, 1) << at.X << "," << at.Y;
            EXPECT_EQ(Map[at].Level, 4);
        }
        // Nothing outside the lake is ice: no shore, no bank.
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            if (MapRegionClass::Get_Cell_Data(cell->CellID)->Region == g.CurrentRegion) continue;
            EXPECT_EQ(cell->IsoTileTypeIndex, 0);
            EXPECT_EQ(cell->IceGrowth, 0);
        }
        for (Cell const& at : fence) EXPECT_EQ(MapRegionClass::Get_Cell_Data(at)->Region, 9);
        if (fenced) {
            // The lake went round the fence: frozen cells on both of its sides.
            bool north = false;
            for (Cell const& at : lake) north = north || at.Y < start.Y - 2;
            EXPECT_TRUE(north);
        }
    }
}

// A drawn start needs a free cell with a clear tile: on ground that is all taken the two hundredth
// pair ends the search, and a given start needs the records.
TEST_F(Arctic, ALakeWithoutAFreeStartDrawsTwoHundredPairs) {
    MapGeneratorClass& g = RandomMapGen;
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) RMGCellData[i].Region = 1;
    std::vector<int> const before = Snapshot();
    Seed_Stream(3);
    EXPECT_EQ(Counting([&] { EXPECT_FALSE(g.Seed_Arctic_Lake(Cell{0, 0})); }), 400u);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(g.WaterPlaced, 0);
    MapRegionClass::Free_Cell_Data();
    EXPECT_EQ(Counting([&] { EXPECT_FALSE(g.Seed_Arctic_Lake(Middle())); }), 0u);
}

// The starting width from Pick_Random_UInt(3, M), M the water amount times 0.09 but at least 4:
// the walk ends by chance after one cross-section, and the undo lays the base level on exactly
// its cells. One step draws the width, the fork, the two drifts and the end, and no fall.
TEST_F(Arctic, TheStartingWidthAndAShortRiverThatLeavesNothing) {
    MapGeneratorClass& g = RandomMapGen;
    struct Case {
        int water;
        unsigned word;
        int width;
    } const cases[] = {
        {0, 0u, 3}, {0, 0xFFFFFFFEu, 4}, {55, 0xFFFFFFFEu, 4}, {56, 0xFFFFFFFEu, 5}, {100, 0xFFFFFFFEu, 9},
    };
    for (Case const& c : cases) {
        Free_Ground();
        g.Settings.WaterAmount = c.water;
        g.BaseLevel = 7;
        g.WaterPlaced = 0;
        Cell const start = Middle();
        // Width, no fork, a normal pair of 1.665 and a spare near 0, then the end by chance.
        tv2test::Load_Draws({c.word, 0xFFFFFFFEu, 0xC0000000u, 0x80000000u, 0u});
        RMGGaussian.HasSpare = false;
        EXPECT_EQ(Counting([&] { EXPECT_FALSE(g.Seed_Arctic_River(start, 0.0)); }), 5u) << c.water;
        std::vector<Cell> section;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            if (cell->Level == 7) section.push_back(cell->CellID);
            EXPECT_FALSE(Frozen_Tile(cell->IsoTileTypeIndex));
            EXPECT_EQ(MapRegionClass::Get_Cell_Data(cell->CellID)->Region, 0);
        }
        ASSERT_EQ(int(section.size()), c.width) << c.water << " " << c.word;
        // Direction 0 lays the section along Y through the start's column, centred on the start.
        int const top = int(start.Y + 0.5 - (c.width - 1) / 2.0);
        for (int i = 0; i < c.width; i++)
            EXPECT_EQ(section[size_t(i)], (Cell{start.X, short(top + i)})) << c.water << " " << i;
        EXPECT_EQ(g.WaterPlaced, 0);
    }
    // A start off the map draws nothing.
    EXPECT_EQ(Counting([&] { EXPECT_FALSE(g.Seed_Arctic_River(Cell{1, 1}, 0.0)); }), 0u);
}

// A frozen river crosses another region's cells instead of stopping there, lays only ice, no
// shore, bank or canyon, and adds its steps to the water placed.
TEST_F(Arctic, ARiverIsNeverBlocked) {
    MapGeneratorClass& g = RandomMapGen;
    Cell const start = Middle();
    int const wall_x = start.X + 6;
    bool made = false;
    for (unsigned seed = 1; seed < 60 && !made; seed++) {
        Free_Ground();
        std::vector<Cell> wall;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            if (cell->CellID.X == wall_x) {
                MapRegionClass::Get_Cell_Data(cell->CellID)->Region = 9;
                wall.push_back(cell->CellID);
            }
        g.WaterPlaced = 0;
        g.BaseLevel = 4;
        Seed_Stream(seed);
        if (!g.Seed_Arctic_River(start, 0.0)) {
            // A failed river leaves no ice and no cell of its region, and the wall stands.
            EXPECT_TRUE(Region_Cells(g.CurrentRegion).empty()) << seed;
            for (Cell const& at : wall) EXPECT_EQ(MapRegionClass::Get_Cell_Data(at)->Region, 9) << seed;
            EXPECT_EQ(g.WaterPlaced, 0);
            continue;
        }
        made = true;
        EXPECT_GE(g.WaterPlaced, 40) << seed;
        EXPECT_EQ(g.BaseLevel, 4);
        int crossed = 0;
        for (Cell const& at : wall) {
            int const region = MapRegionClass::Get_Cell_Data(at)->Region;
            EXPECT_TRUE(region == 9 || region == g.CurrentRegion);
            if (region == g.CurrentRegion) {
                crossed++;
                EXPECT_TRUE(Frozen_Tile(Map[at].IsoTileTypeIndex));
            }
        }
        EXPECT_GT(crossed, 0) << seed;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            bool const own = MapRegionClass::Get_Cell_Data(cell->CellID)->Region == g.CurrentRegion;
            EXPECT_EQ(cell->Level, 4);
            if (!own) {
                EXPECT_EQ(cell->IsoTileTypeIndex, 0);
            }
            if (own) {
                EXPECT_TRUE(Frozen_Tile(cell->IsoTileTypeIndex));
            }
        }
    }
    EXPECT_TRUE(made);
}

// A river that ends by chance on the map freezes a lake at its mouth: the lake's cells, the only
// ones with the ice byte, join the river's region in one piece, and both add to the water placed.
TEST_F(Arctic, ARiverEndingOnTheMapFreezesALakeAtItsMouth) {
    MapGeneratorClass& g = RandomMapGen;
    bool found = false;
    for (unsigned seed = 1; seed < 400 && !found; seed++) {
        Free_Ground();
        g.WaterPlaced = 0;
        Seed_Stream(seed);
        if (!g.Seed_Arctic_River(Middle(), 0.0)) continue;
        std::vector<Cell> lake;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            if (cell->IceGrowth == 1) lake.push_back(cell->CellID);
        if (lake.empty()) continue;
        found = true;
        EXPECT_GE(lake.size(), 75u) << seed;
        EXPECT_TRUE(Joined(lake)) << seed;
        for (Cell const& at : lake) {
            EXPECT_EQ(MapRegionClass::Get_Cell_Data(at)->Region, g.CurrentRegion) << seed;
            EXPECT_TRUE(Frozen_Tile(Map[at].IsoTileTypeIndex)) << seed;
        }
        EXPECT_GE(g.WaterPlaced, 40 + int(lake.size())) << seed;
        EXPECT_GT(Region_Cells(g.CurrentRegion).size(), lake.size()) << seed;
    }
    EXPECT_TRUE(found);
}

// Each pass twice from one seed: the same cells, the same draws.
TEST_F(Arctic, EachPassTwiceFromOneSeedIsTheSame) {
    MapGeneratorClass& g = RandomMapGen;
    auto run = [&](unsigned seed, bool river) {
        Free_Ground();
        g.WaterPlaced = 0;
        Seed_Stream(seed);
        unsigned const draws = Counting([&] {
            if (river) {
                g.Seed_Arctic_River(Cell{0, 0}, 0.0);
            } else {
                g.Seed_Arctic_Lake(Cell{0, 0});
            }
        });
        std::vector<int> all = Snapshot();
        all.push_back(int(draws));
        all.push_back(g.WaterPlaced);
        return all;
    };
    for (unsigned seed : {2u, 9u, 21u})
        for (bool river : {false, true}) EXPECT_EQ(run(seed, river), run(seed, river)) << seed << river;
}
#endif

namespace {
template <class T, class = void> struct HasArcticRiver : std::false_type {};
template <class T> struct HasArcticRiver<T, std::void_t<decltype(&T::Seed_Arctic_River)>> : std::true_type {};
template <class T, class = void> struct HasArcticLake : std::false_type {};
template <class T> struct HasArcticLake<T, std::void_t<decltype(&T::Seed_Arctic_Lake)>> : std::true_type {};
} // namespace

TEST(ArcticEdition, OnlyTheBaseEditionHasTheFrozenPasses) {
    EXPECT_EQ(HasArcticRiver<MapGeneratorClass>::value, !QM);
    EXPECT_EQ(HasArcticLake<MapGeneratorClass>::value, !QM);
}

} // namespace lights_cases
