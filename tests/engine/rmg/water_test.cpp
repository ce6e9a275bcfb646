// The inland maps' water: the budget, the region ring and height operations, the border list, the
// two floods and their score, the waterfall, the river's start and failures, and whole water
// passes made twice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "files/gamefiles.h"
#include "foundation/drawcount.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/water.h"
#include "tests/engine/rmg/demo_game.h"
#include "tests/engine/rmg/stream_draws.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/theater_files.h"

// Named: the suite's files share one unity source.
namespace water_cases {

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;
TRect<int> const WHOLE{0, 0, 512, 512};

} // namespace

// The demo data's game after its start-up, its generator configured and its theater loaded.
class Water : public rmgtest::DemoGame {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start_Game());
        Generate(3, 0, 2, 0);
        saved_base = RandomMapGen.BaseLevel;
    }
    void TearDown() override {
        RandomMapGen.BaseLevel = 4;
        RandomMapGen.WaterPlaced = 0;
        RandomMapGen.CurrentRegion = 0;
        End_Game();
    }
    static void Settings(int type, int seed, int players, int water) {
        MapSeedClass& s = RandomMapGen.Settings;
        s.NumPlayers = players;
        s.Width = 0;
        s.Height = 0;
        s.Seed = seed;
        s.Theater = 0;
        s.Time = 0;
        s.MapType = type;
        s.WaterAmount = water;
    }
    // A whole map, as a seed file's load makes it.
    static void Generate(int type, int seed, int players, int water) {
        Settings(type, seed, players, water);
        rmgtest::Generate_Quietly();
    }
    // The generation up to and with its water, the records kept.
    static void Water_Pass(int type, int seed, int players, int water) {
        Settings(type, seed, players, water);
        RMGRandom = Random2Class(unsigned(seed));
        RMGGaussian = NormalDistribution(Random_Fraction);
        Scen->IsReading = true;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(RandomMapGen.Init_Map(false));
#if TV2_EDITION_QM
        RandomMapGen.Load_Settings();
#else
        RandomMapGen.Read_RMG_INI();
#endif
        RandomMapGen.Seed_Water();
        testing::internal::GetCapturedStderr();
        Scen->IsReading = false;
    }

    int saved_base = 4;
};

namespace {

Cell C(int x, int y) {
    return Cell{short(x), short(y)};
}

CellClass& At(int x, int y) {
    return Map[C(x, y)];
}

MapRegionClass::CellData& Record(int x, int y) {
    return *MapRegionClass::Get_Cell_Data(C(x, y));
}

// Records for the map's cells with region 0 and no mark; every other slot's region -1.
void Open_Records() {
    MapRegionClass::Free_Cell_Data();
    MapRegionClass::Alloc_Cell_Data();
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
        RMGCellData[i].Region = -1;
        RMGCellData[i].Spread = 0;
    }
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(cell->CellID);
        record->Position = cell->CellID;
        record->Region = 0;
    }
}

void Fill_Map(int tile) {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        cell->IsoTileTypeIndex = tile;
        cell->SubTileIndex = 0;
        cell->Level = 4;
        cell->SlopeIndex = 0;
    }
}

// A w x h map of clear ground at level 4 with open records; the generator's size and budget
// follow it.
void Clear_Map(int w, int h) {
    Map.Set_Map_Dimensions(TRect<int>{0, 0, w, h}, true, 0, true);
    Fill_Map(0);
    Open_Records();
    RandomMapGen.MapWidth = w;
    RandomMapGen.MapHeight = h;
    RandomMapGen.BaseLevel = 4;
    RandomMapGen.WaterPlaced = 0;
}

// The given words are the next draws; the ones after them come from a fixed mixed table.
void Load_Stream(std::vector<unsigned> const& words) {
    tv2test::Load_Draws({});
    for (unsigned i = 0; i < 103; i++)
        RMGRandom.Table[i] = i < words.size() ? words[i] : i * 2654435761u + 0x9E3779B9u;
    for (unsigned i = 206; i < unsigned(Random2Class::TABLE_SIZE); i++)
        RMGRandom.Table[i] = i * 2246822519u + 0x85EBCA6Bu;
    RMGGaussian.HasSpare = false;
}

// The draw whose fraction lands in the middle of value v of a pick among `span` values.
unsigned Word_For(unsigned v, unsigned span) {
    return unsigned((double(v) + 0.5) / double(span) * 4294967295.0);
}

unsigned Count_Draws_Of(void (*work)()) {
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    work();
    CountedGenerator = nullptr;
    return CountedDraws;
}

int Cells_Of(int region) {
    int count = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (MapGeneratorClass::Get_Cell_Data_Region(cell->CellID) == region) count++;
    return count;
}

int Water_Cells() {
    int count = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (cell->Is_Tile_With_Water()) count++;
    return count;
}

// Every map cell free plain ground at the level.
void Expect_Plain(int level, char const* what) {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        MapRegionClass::CellData const* record = MapRegionClass::Get_Cell_Data(cell->CellID);
        ASSERT_EQ(record->Region, 0) << what << " at " << cell->CellID.X << "," << cell->CellID.Y;
        ASSERT_FALSE(record->IsExpandable) << what;
        ASSERT_EQ(cell->IsoTileTypeIndex, 0) << what << " at " << cell->CellID.X << "," << cell->CellID.Y;
        ASSERT_EQ(cell->Level, level) << what;
    }
}

// The cells holding a fall's first end piece, of any of the four falls.
int Fall_Ends() {
    int const sets[] = {IsometricTileTypeClass::WaterfallEast, IsometricTileTypeClass::WaterfallWest,
                        IsometricTileTypeClass::WaterfallNorth, IsometricTileTypeClass::WaterfallSouth};
    int count = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        for (int set : sets)
            if (set >= 0 && cell->IsoTileTypeIndex == set) count++;
    return count;
}

struct Snapshot {
    std::vector<int> cells;
    unsigned draws = 0;
    int water = 0;
};

Snapshot Take(unsigned draws) {
    Snapshot s;
    s.draws = draws;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        s.cells.push_back(cell->CellID.X * 512 + cell->CellID.Y);
        s.cells.push_back(cell->IsoTileTypeIndex);
        s.cells.push_back(cell->SubTileIndex);
        s.cells.push_back(cell->Level);
        s.cells.push_back(MapGeneratorClass::Get_Cell_Data_Region(cell->CellID));
        if (cell->Is_Tile_With_Water()) s.water++;
    }
    return s;
}

} // namespace

TEST_F(Water, TheBudgetIsAShareOfTheCellsPlusOneHundred) {
    struct Case {
        int water, w, h, target;
    } const cases[] = {
        {0, 100, 80, 0}, {50, 100, 80, 3300}, {1, 50, 50, 120}, {100, 70, 70, 4020}, {30, 70, 70, 1276},
    };
    for (Case const& c : cases) {
        RandomMapGen.Settings.WaterAmount = c.water;
        RandomMapGen.MapWidth = c.w;
        RandomMapGen.MapHeight = c.h;
        EXPECT_EQ(RandomMapGen.Get_Target_Water_Amount(), c.target) << c.water << " on " << c.w << "x" << c.h;
    }
}

TEST_F(Water, TheBorderListHoldsTheCellsWithAnOutsideNeighbourOnTheMap) {
    Clear_Map(20, 20);
    // A 3 x 3 block of region 5: all but its middle touch region 0.
    for (int y = 20; y < 23; y++)
        for (int x = 20; x < 23; x++) Record(x, y).Region = 5;
    std::unique_ptr<DynamicVectorClass<Cell>> list(RandomMapGen.Build_Region_Border_Cell_List(5));
    ASSERT_EQ(list->Count(), 8);
    // Record order: row by row.
    EXPECT_EQ((*list)[0], C(20, 20));
    EXPECT_EQ((*list)[3], C(20, 21));
    EXPECT_EQ((*list)[4], C(22, 21));
    for (int i = 0; i < list->Count(); i++) EXPECT_NE((*list)[i], C(21, 21));

    // Free cells next to a claimed one, for a number no region has.
    Clear_Map(20, 20);
    Record(20, 20).Region = 3;
    list.reset(RandomMapGen.Build_Region_Border_Cell_List(0));
    EXPECT_EQ(list->Count(), 8) << "the eight neighbours of the claimed cell";
    Record(20, 20).Region = -1;
    list.reset(RandomMapGen.Build_Region_Border_Cell_List(-1));
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(Water, GrowingARegionRingByRing) {
    Clear_Map(20, 20);
    Record(20, 20).Region = 2;
    // No ring: nothing changes.
    EXPECT_TRUE(RandomMapGen.Grow_Region(2, 0, WHOLE, false, 0));
    EXPECT_EQ(Cells_Of(2), 1);
    // Two rings of eight neighbours: a 5 x 5 square.
    EXPECT_TRUE(RandomMapGen.Grow_Region(2, 2, WHOLE, false, 0));
    EXPECT_EQ(Cells_Of(2), 25);
    EXPECT_EQ(Record(18, 18).Region, 2);
    EXPECT_EQ(Record(22, 22).Region, 2);
    EXPECT_EQ(At(22, 22).Level, 4) << "without the flag no level changes";

    // The rectangle bounds the growth: x from 20 on only.
    Clear_Map(20, 20);
    Record(20, 20).Region = 2;
    EXPECT_TRUE(RandomMapGen.Grow_Region(2, 1, TRect<int>{20, 0, 512, 512}, false, 0));
    EXPECT_EQ(Cells_Of(2), 6);
    EXPECT_EQ(Record(19, 20).Region, 0);

    // A ring meeting another region stops the growth; what was taken stays.
    Clear_Map(20, 20);
    Record(20, 20).Region = 2;
    Record(22, 20).Region = 7;
    EXPECT_FALSE(RandomMapGen.Grow_Region(2, 2, WHOLE, false, 0));
    EXPECT_GT(Cells_Of(2), 1);
    EXPECT_EQ(Record(22, 20).Region, 7);
    // So does a tile that is not clear.
    Clear_Map(20, 20);
    Record(20, 20).Region = 2;
    At(21, 21).IsoTileTypeIndex = 1;
    EXPECT_FALSE(RandomMapGen.Grow_Region(2, 1, WHOLE, false, 0));
    EXPECT_EQ(Record(21, 21).Region, 0);
}

TEST_F(Water, WithTheFlagARegionTakesTheOneBelowItWaterIncluded) {
    Clear_Map(20, 20);
    Record(20, 20).Region = 1;
    At(21, 20).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    At(19, 20).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    At(20, 21).Level = 9;
    // Region 0 is the one below region 1: its water goes too, and the clear cells are levelled.
    EXPECT_TRUE(RandomMapGen.Grow_Region(1, 1, WHOLE, true, 8));
    EXPECT_EQ(Cells_Of(1), 9);
    EXPECT_EQ(Record(21, 20).Region, 1);
    EXPECT_EQ(At(21, 20).Level, 4) << "water keeps its level";
    EXPECT_EQ(At(20, 21).Level, 8);
    // Without the flag the water blocks.
    Clear_Map(20, 20);
    Record(20, 20).Region = 1;
    At(21, 20).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    EXPECT_FALSE(RandomMapGen.Grow_Region(1, 1, WHOLE, false, 0));
    // Region 4 takes region 3 with the flag, but not region 2.
    Clear_Map(20, 20);
    Record(20, 20).Region = 4;
    Record(21, 20).Region = 3;
    EXPECT_TRUE(RandomMapGen.Grow_Region(4, 1, WHOLE, true, 4));
    EXPECT_EQ(Record(21, 20).Region, 4);
    Clear_Map(20, 20);
    Record(20, 20).Region = 4;
    Record(21, 20).Region = 2;
    EXPECT_FALSE(RandomMapGen.Grow_Region(4, 1, WHOLE, true, 4));
}

TEST_F(Water, ClearingABordersRingsHandsThemOnAsPlainGround) {
    Clear_Map(20, 20);
    for (int y = 18; y < 23; y++)
        for (int x = 18; x < 23; x++) {
            Record(x, y).Region = 6;
            At(x, y).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
            At(x, y).Level = 0;
        }
    Record(0, 0).Spread = 9;
    Record(30, 30).Spread = 9;
    RandomMapGen.BaseLevel = 8;
    // Depth 1: the outer ring of 16 cells only, the marks untouched.
    EXPECT_TRUE(RandomMapGen.Clear_Region_Border(6, 1, 2));
    EXPECT_EQ(Cells_Of(6), 9);
    EXPECT_EQ(Cells_Of(2), 16);
    EXPECT_EQ(At(18, 18).IsoTileTypeIndex, 0);
    EXPECT_EQ(At(18, 18).Level, 8);
    EXPECT_EQ(At(19, 19).IsoTileTypeIndex, IsometricTileTypeClass::WaterSet);
    EXPECT_EQ(Record(30, 30).Spread, 9);
    // Depth 2: the next two rings; every map cell's mark back at 0.
    EXPECT_TRUE(RandomMapGen.Clear_Region_Border(6, 2, 2));
    EXPECT_EQ(Cells_Of(6), 0);
    EXPECT_EQ(Cells_Of(2), 25);
    EXPECT_EQ(Record(30, 30).Spread, 0);
    // Depth 0 changes nothing.
    Record(20, 20).Region = 6;
    EXPECT_TRUE(RandomMapGen.Clear_Region_Border(6, 0, 2));
    EXPECT_EQ(Record(20, 20).Region, 6);
}

TEST_F(Water, HeightsOfARegionAndOfTheRest) {
    Clear_Map(20, 20);
    Record(20, 20).Region = 3;
    Record(21, 20).Region = 3;
    int const cells = Cells_Of(0) + 2;
    RandomMapGen.Increase_Height_Except_ID(4, 3);
    EXPECT_EQ(At(20, 20).Level, 4);
    EXPECT_EQ(At(22, 20).Level, 8);
    RandomMapGen.Increase_Height_Of_ID(3, 4);
    EXPECT_EQ(At(21, 20).Level, 8);
    RandomMapGen.Set_Height_Of_ID(3, 2);
    EXPECT_EQ(At(20, 20).Level, 2);
    EXPECT_EQ(At(22, 20).Level, 8);
    // Levels wrap as 8-bit numbers.
    At(20, 20).Level = 126;
    RandomMapGen.Increase_Height_Of_ID(3, 4);
    EXPECT_EQ(At(20, 20).Level, -126);
    // Without records every cell counts as region -1.
    MapRegionClass::Free_Cell_Data();
    RandomMapGen.Increase_Height_Of_ID(3, 4);
    EXPECT_EQ(At(21, 20).Level, 6);
    RandomMapGen.Increase_Height_Of_ID(-1, 1);
    RandomMapGen.Increase_Height_Except_ID(4, 0);
    int raised = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (cell->Level == 13) raised++;
    EXPECT_EQ(raised, cells - 2);
    RandomMapGen.Set_Height_Of_ID(-1, 1);
    EXPECT_EQ(At(20, 20).Level, 1);
}

TEST_F(Water, TheAngleScoreFoldsTheTurnIntoAHalfCircle) {
    // Fraction one half: 1 + 1.5 x the angle between the direction and the one wanted (0).
    struct Case {
        int dx, dy;
        double angle;
    } const cases[] = {
        {1, 0, 0.0},   {1, -1, M_PI / 4},     {0, -1, M_PI / 2}, {-1, -1, 3 * M_PI / 4},
        {-1, 0, M_PI}, {-1, 1, 3 * M_PI / 4}, {0, 1, M_PI / 2},  {1, 1, M_PI / 4},
    };
    for (Case const& c : cases) {
        tv2test::Load_Draws({0x7FFFFFFFu});
        double const score = RandomMapGen.Get_Angle_Score(C(20, 20), C(20 + c.dx, 20 + c.dy), 0.0);
        // The table arctangent of 1 lies 0.012 below pi / 4.
        EXPECT_NEAR(score, 1.0 + 1.5 * c.angle, c.dx * c.dy == 0 ? 1e-6 : 0.02) << c.dx << "," << c.dy;
        EXPECT_EQ(RMGRandom.Position, 1) << "one draw a score";
    }
    // Straight above and below both take pi / 2: wanted pi / 2 scores 0 turn for both.
    tv2test::Load_Draws({0u, 0u});
    EXPECT_NEAR(RandomMapGen.Get_Angle_Score(C(20, 20), C(20, 25), M_PI / 2), 0.0, 1e-9);
    EXPECT_NEAR(RandomMapGen.Get_Angle_Score(C(20, 20), C(20, 15), M_PI / 2), 0.0, 1e-9);
    // A wanted direction past a full turn folds back.
    tv2test::Load_Draws({0u});
    EXPECT_NEAR(RandomMapGen.Get_Angle_Score(C(20, 20), C(21, 20), 4 * M_PI + 0.5), 0.75, 1e-3);
}

TEST_F(Water, TheWaterGrowthsSizeAndDirection) {
    // python3: f32(0.5) / (f32(1 / f32(max(1, log(n)))) * f32(rate)), truncated.
    EXPECT_EQ(Water_Growth_Base(400, 0.01f), 299);
    EXPECT_EQ(Water_Growth_Base(0, 0.01f), 50);
    EXPECT_EQ(Water_Growth_Base(1, 0.01f), 50);
    EXPECT_EQ(Water_Growth_Base(2, 0.01f), 50) << "ln 2 is below the bound 1";
    EXPECT_EQ(Water_Growth_Base(3, 0.01f), 54);
    EXPECT_EQ(Water_Growth_Base(40, 0.003f), 614);
    EXPECT_DOUBLE_EQ(Water_Growth_Direction(TRect<int>{0, 0, 512, 512}), 0.0);
    EXPECT_DOUBLE_EQ(Water_Growth_Direction(TRect<int>{0, 3, 512, 509}), 3 * M_PI / 2);
    EXPECT_DOUBLE_EQ(Water_Growth_Direction(TRect<int>{0, 0, 40, 512}), M_PI);
    EXPECT_DOUBLE_EQ(Water_Growth_Direction(TRect<int>{30, 0, 482, 512}), 0.0);
    EXPECT_DOUBLE_EQ(Water_Growth_Direction(TRect<int>{0, 0, 512, 40}), M_PI / 2);
}

TEST_F(Water, AWaterGrowthTakesClearGroundInItsRectangleAndStopsAtAnotherRegion) {
    Clear_Map(40, 40);
    for (int x = 30; x < 50; x++) {
        Record(x, 40).Region = 4;
        At(x, 40).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    }
    Load_Stream({});
    EXPECT_TRUE(RandomMapGen.Grow_Water_Region(4, 0.01f, TRect<int>{0, 0, 512, 41}, C(40, 40), false));
    int grown = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        MapRegionClass::CellData const* record = MapRegionClass::Get_Cell_Data(cell->CellID);
        if (record->Region != 4 || cell->Is_Tile_With_Water()) continue;
        grown++;
        EXPECT_LT(cell->CellID.Y, 41) << "inside the rectangle";
        EXPECT_TRUE(record->IsExpandable);
        EXPECT_EQ(cell->IsoTileTypeIndex, 0) << "no tile changes";
    }
    // 20 border cells: A = 149, so 149 to 223 cells are taken in turn, at most 20 of them the
    // river's own.
    EXPECT_EQ(Water_Growth_Base(20, 0.01f), 149);
    EXPECT_GE(grown, 129);
    EXPECT_LE(grown, 223);

    // Another region next to the growth fails it.
    Clear_Map(40, 40);
    for (int x = 30; x < 50; x++) Record(x, 40).Region = 4;
    for (int x = 30; x < 50; x++) Record(x, 38).Region = 9;
    Load_Stream({});
    EXPECT_FALSE(RandomMapGen.Grow_Water_Region(4, 0.01f, WHOLE, C(40, 40), false));

    // With the fill flag the frontier joins too.
    Clear_Map(40, 40);
    for (int x = 30; x < 50; x++) Record(x, 40).Region = 4;
    Load_Stream({});
    EXPECT_TRUE(RandomMapGen.Grow_Water_Region(4, 0.01f, WHOLE, C(40, 40), false));
    int const without = Cells_Of(4);
    Clear_Map(40, 40);
    for (int x = 30; x < 50; x++) Record(x, 40).Region = 4;
    Load_Stream({});
    EXPECT_TRUE(RandomMapGen.Grow_Water_Region(4, 0.01f, WHOLE, C(40, 40), true));
    EXPECT_GT(Cells_Of(4), without);
}

TEST_F(Water, ALakeNeedsSeventySixCellsOfBudget) {
    Clear_Map(40, 40);
    RandomMapGen.Settings.WaterAmount = 10;
    int const target = RandomMapGen.Get_Target_Water_Amount();
    RandomMapGen.CurrentRegion = 2;
    // 75 left: nothing is drawn and nothing changes.
    RandomMapGen.WaterPlaced = target - 75;
    Load_Stream({});
    EXPECT_EQ(Count_Draws_Of([] { EXPECT_FALSE(RandomMapGen.Seed_Lake(C(0, 0))); }), 0u);
    ASSERT_NO_FATAL_FAILURE(Expect_Plain(4, "no budget"));

    // 76 left: the lake takes 75 or 76 as its size and needs 76 cells; a lake of its own in the
    // open makes its count and more (its frontier).
    RandomMapGen.WaterPlaced = target - 76;
    Load_Stream({Word_For(20, 40), Word_For(20, 40)});
    ASSERT_TRUE(RandomMapGen.Seed_Lake(C(0, 0)));
    int const water = Water_Cells();
    EXPECT_GE(RandomMapGen.WaterPlaced - (target - 76), 76);
    EXPECT_GE(water, 60) << "some of the lake's edge became shore";
    // Its start is the drawn cell (d + e + 1, W + e - d) = (41, 40).
    EXPECT_EQ(Record(41, 40).Region, 2);
    // The bank is green, every clear cell of the lake's region.
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (MapGeneratorClass::Get_Cell_Data_Region(cell->CellID) == 2) {
            EXPECT_FALSE(cell->Is_Tile_Clear()) << cell->CellID.X << "," << cell->CellID.Y;
        }
    }
}

TEST_F(Water, ALakeEnclosedBelowSeventySixCellsLeavesNoWater) {
    Clear_Map(40, 40);
    RandomMapGen.Settings.WaterAmount = 10;
    RandomMapGen.CurrentRegion = 2;
    // A pen of 7 x 8 = 56 clear cells in rock around the cell (41, 40).
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        Cell const at = cell->CellID;
        bool const inside = at.X >= 38 && at.X < 45 && at.Y >= 37 && at.Y < 45;
        cell->IsoTileTypeIndex = inside ? 0 : 1;
    }
    Load_Stream({Word_For(20, 40), Word_For(20, 40)});
    EXPECT_FALSE(RandomMapGen.Seed_Lake(C(0, 0)));
    EXPECT_EQ(Water_Cells(), 0);
    EXPECT_EQ(Cells_Of(2), 0);
    EXPECT_EQ(RandomMapGen.WaterPlaced, 0);
    EXPECT_EQ(At(41, 40).IsoTileTypeIndex, 0);
    EXPECT_EQ(At(30, 30).IsoTileTypeIndex, 1) << "the rock stays";
}

TEST_F(Water, ALakeOfItsOwnKeepsThreeCellsFromOtherRegions) {
    Clear_Map(40, 40);
    RandomMapGen.Settings.WaterAmount = 20;
    RandomMapGen.CurrentRegion = 2;
    // A wall of region 8 across the middle of the map.
    for (int x = 20; x < 60; x++) Record(x, 40).Region = 8;
    Load_Stream({Word_For(14, 40), Word_For(20, 40)});
    bool const made = RandomMapGen.Seed_Lake(C(0, 0));
    // The floodable marks: every free cell but those within two rings of the wall.
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        Cell const at = cell->CellID;
        bool const near = at.X >= 18 && at.X <= 61 && std::abs(at.Y - 40) <= 2;
        bool const wall = at.Y == 40 && at.X >= 20 && at.X < 60;
        EXPECT_EQ(Record(at.X, at.Y).IsInterior, !near && !wall) << at.X << "," << at.Y;
    }
    EXPECT_EQ(Cells_Of(-2), 0) << "the border marks are gone again";
    for (int x = 20; x < 60; x++) EXPECT_EQ(Record(x, 40).Region, 8);
    // This lake's shores came up to the band, so its bank met the wall: it failed and is gone.
    EXPECT_FALSE(made);
    EXPECT_EQ(Water_Cells(), 0);
    EXPECT_EQ(Cells_Of(2), 0);

    // Without a clear floodable cell the 200th candidate ends the search: 400 draws.
    Clear_Map(40, 40);
    Fill_Map(1);
    RandomMapGen.Settings.WaterAmount = 20;
    Load_Stream({});
    EXPECT_EQ(Count_Draws_Of([] { EXPECT_FALSE(RandomMapGen.Seed_Lake(C(0, 0))); }), 400u);
}

TEST_F(Water, AMouthLakeMayComeNearOtherRegionsButNotBesideThem) {
    Clear_Map(40, 40);
    RandomMapGen.Settings.WaterAmount = 20;
    RandomMapGen.CurrentRegion = 2;
    // Another region diagonally next to the start, rock on its four sides: never a side
    // neighbour of the lake.
    Record(40, 40).Region = 5;
    At(40, 41).IsoTileTypeIndex = 1;
    At(41, 40).IsoTileTypeIndex = 1;
    At(40, 39).IsoTileTypeIndex = 1;
    At(39, 40).IsoTileTypeIndex = 1;
    Load_Stream({});
    ASSERT_TRUE(RandomMapGen.Seed_Lake(C(41, 41)));
    EXPECT_TRUE(At(41, 41).Is_Tile_With_Water());
    EXPECT_EQ(At(41, 41).SubTileIndex, 0);
    EXPECT_EQ(Record(40, 40).Region, 5);
    EXPECT_GE(Cells_Of(2), 76);
    int const placed = RandomMapGen.WaterPlaced;
    EXPECT_EQ(placed, Cells_Of(2)) << "no shores or bank: every cell of the region is lake";

    // The same lake with the region beside its start fails at once and takes the river with it.
    Clear_Map(40, 40);
    RandomMapGen.Settings.WaterAmount = 20;
    RandomMapGen.CurrentRegion = 2;
    Record(40, 41).Region = 5;
    Record(60, 60).Region = 2;
    At(60, 60).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    Load_Stream({});
    EXPECT_FALSE(RandomMapGen.Seed_Lake(C(41, 41)));
    EXPECT_EQ(Cells_Of(2), 0);
    EXPECT_EQ(Water_Cells(), 0);
    EXPECT_EQ(Record(40, 41).Region, 5);
}

namespace {

// A straight river of region 3 flowing east (facing 2) along rows `top` to `top + width - 1`,
// from x = 10 to the column `end`.
void East_River(int top, int width, int end) {
    for (int x = 10; x <= end; x++)
        for (int y = top; y < top + width; y++) {
            Record(x, y).Region = 3;
            At(x, y).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
        }
}

// The same flowing west (facing 6) from x = 70 down to the column `end`.
void West_River(int top, int width, int end) {
    for (int x = end; x <= 70; x++)
        for (int y = top; y < top + width; y++) {
            Record(x, y).Region = 3;
            At(x, y).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
        }
}

} // namespace

TEST_F(Water, AWaterfallSetsItsPiecesAcrossTheRiversWidth) {
    int const east = IsometricTileTypeClass::WaterfallEast;
    ASSERT_EQ(east, 158) << "the demo theater's waterfall sets";
    struct Case {
        int width;
        std::vector<int> pieces; // from the drop's top cell down
    } const cases[] = {
        {1, {1}},
        {2, {2, 2}},
        {3, {2, 2, 1}},
    };
    for (Case const& c : cases) {
        Clear_Map(40, 40);
        int const top = 40;
        East_River(top, c.width, 40);
        Cell const A = C(40, top);
        Cell const B = C(40, top + c.width - 1);
        double cx = 40.5;
        double cy = top + 0.5;
        bool placed = false;
        Load_Stream({});
        EXPECT_TRUE(RandomMapGen.Place_Waterfall(3, A, B, 2, placed, cx, cy)) << c.width;
        ASSERT_TRUE(placed) << c.width;
        EXPECT_DOUBLE_EQ(cx, 52.5) << "the walk goes on twelve cells further";
        EXPECT_DOUBLE_EQ(cy, top + 0.5);
        // The ends: piece 0 below the drop, piece 3 above it, both in the column A.x + 5.
        EXPECT_EQ(At(45, B.Y + 1).IsoTileTypeIndex, east + 0) << c.width;
        EXPECT_EQ(At(45, A.Y - 2).IsoTileTypeIndex, east + 3) << c.width;
        for (int i = 0; i < c.width; i++) {
            EXPECT_EQ(At(45, top + i).IsoTileTypeIndex, east + c.pieces[size_t(i)])
                << c.width << " cell " << i;
            EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Region(C(45, top + i)), 3);
        }
        // The plateau: the river behind the fall 4 above the pool in front of it.
        EXPECT_EQ(At(20, top).Level, 8) << c.width;
        EXPECT_EQ(At(43, top).Level, 8) << "the extension is raised with the river";
        EXPECT_EQ(At(50, top).Level, 4) << "the pool keeps the old level";
        EXPECT_TRUE(At(50, top).Is_Tile_With_Water());
        EXPECT_TRUE(At(44, top).Is_Tile_With_Water());
        // The end caps, two cells beyond the ends, are no tile and raised.
        EXPECT_EQ(At(45, B.Y + 3).IsoTileTypeIndex, -1);
        EXPECT_EQ(At(45, A.Y - 3).IsoTileTypeIndex, -1);
    }
}

TEST_F(Water, AWaterfallWestClearsItsTwoCornerCells) {
    Clear_Map(40, 40);
    West_River(40, 2, 45);
    // Flowing west the cross-section runs from the larger y (A) to the smaller (B).
    Cell const A = C(45, 41);
    Cell const B = C(45, 40);
    double cx = 45.5;
    double cy = 40.5;
    bool placed = false;
    Load_Stream({});
    EXPECT_TRUE(RandomMapGen.Place_Waterfall(3, A, B, 6, placed, cx, cy));
    ASSERT_TRUE(placed);
    EXPECT_DOUBLE_EQ(cx, 33.5);
    EXPECT_EQ(At(B.X - 6, A.Y).IsoTileTypeIndex, -1);
    EXPECT_EQ(At(B.X - 6, B.Y - 2).IsoTileTypeIndex, -1) << "piece 3's cell, as the north fall does";
    EXPECT_EQ(At(B.X - 5, B.Y).IsoTileTypeIndex, IsometricTileTypeClass::WaterfallWest + 2);
    EXPECT_EQ(At(60, 40).Level, 8);
    EXPECT_EQ(At(35, 40).Level, 4);
}

TEST_F(Water, AWaterfallWithoutRoomBuildsNothingAndDrawsNothing) {
    struct Case {
        char const* what;
        int x, y, tile, region;
    } const cases[] = {
        {"another region", 46, 38, 0, 7},
        {"a tile that is not clear", 52, 42, 1, 0},
        {"the river itself", 41, 40, 0, 3},
    };
    for (Case const& c : cases) {
        Clear_Map(40, 40);
        East_River(40, 1, 40);
        At(c.x, c.y).IsoTileTypeIndex = c.tile;
        Record(c.x, c.y).Region = c.region;
        double cx = 40.5;
        double cy = 40.5;
        bool placed = true;
        Load_Stream({});
        std::vector<int> before = Take(0).cells;
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        EXPECT_FALSE(RandomMapGen.Place_Waterfall(3, C(40, 40), C(40, 40), 2, placed, cx, cy)) << c.what;
        CountedGenerator = nullptr;
        EXPECT_FALSE(placed) << c.what;
        EXPECT_EQ(CountedDraws, 0u) << c.what;
        EXPECT_DOUBLE_EQ(cx, 40.5) << c.what;
        EXPECT_TRUE(Take(0).cells == before) << c.what;
    }
}

TEST_F(Water, ARiverStartsOnTheSideItDraws) {
    // The 2-player map: 74 x 82. Rock everywhere but the expected start, which has no tile; the
    // river is blocked at its second cross-section and undone, so the start alone ends as tile 0.
    Generate(3, 0, 2, 0);
    int const W = Map.MapSize.Width;
    int const H = Map.MapSize.Height;
    ASSERT_EQ(W, 74);
    ASSERT_EQ(H, 82);
    struct Case {
        unsigned side, a, b;
        Cell start;
    } const cases[] = {
        {0, 5, 0, C(6, 69)},
        {1, 0, 3, C(152, 79)},
        {2, 10, 0, C(W + H - 1 - 10, H + 10)},
        {3, 0, 7, C(7 + 1, W + 7)},
    };
    for (Case const& c : cases) {
        Open_Records();
        Fill_Map(1);
        At(c.start.X, c.start.Y).IsoTileTypeIndex = 0xFFFF;
        RandomMapGen.Settings.WaterAmount = 21;
        RandomMapGen.CurrentRegion = 1;
        Load_Stream({Word_For(c.side, 4), Word_For(c.a, unsigned(W)), Word_For(c.b, unsigned(H))});
        EXPECT_FALSE(RandomMapGen.Seed_River(C(0, 0), 0.0, false)) << c.side;
        int cleared = 0;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            if (cell->IsoTileTypeIndex != 0) continue;
            cleared++;
            EXPECT_EQ(cell->CellID, c.start) << c.side;
        }
        EXPECT_EQ(cleared, 1) << c.side;
        EXPECT_EQ(Cells_Of(1), 0) << c.side;
        EXPECT_EQ(RandomMapGen.CurrentRegion, 1);
    }
}

TEST_F(Water, TheStartingWidthFollowsTheWaterAmount) {
    struct Case {
        int water, widest;
    } const cases[] = {{0, 1}, {21, 1}, {28, 1}, {29, 2}, {50, 3}, {57, 3}, {58, 4}, {100, 7}};
    for (Case const& c : cases) EXPECT_EQ(River_Widest_Start(c.water), c.widest) << c.water;
}

TEST_F(Water, AShortRiverAndABlockedRiverLeaveNoWater) {
    Generate(3, 0, 2, 0);
    // A branch walked from near the far corner towards it leaves the map within a few steps.
    Open_Records();
    Fill_Map(0);
    RandomMapGen.Settings.WaterAmount = 60;
    RandomMapGen.CurrentRegion = 4;
    // The river it forked from shares its number: its cells go with the failed branch.
    for (int x = 60; x < 100; x++) {
        Record(x, 60).Region = 4;
        At(x, 60).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
        At(x, 61).Level = 2;
        Record(x, 61).Region = 4;
    }
    Load_Stream({});
    EXPECT_FALSE(RandomMapGen.Seed_River(C(150, 80), 315.0 * M_PI / 180.0, true));
    ASSERT_NO_FATAL_FAILURE(Expect_Plain(4, "a short river"));

    // A river meeting a cell of another region fails; the other region stays.
    Open_Records();
    Fill_Map(0);
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (cell->CellID.X - cell->CellID.Y == 10) Record(cell->CellID.X, cell->CellID.Y).Region = 9;
    Load_Stream({});
    EXPECT_FALSE(RandomMapGen.Seed_River(C(40, 60), 45.0 * M_PI / 180.0, true));
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        MapRegionClass::CellData const* record = MapRegionClass::Get_Cell_Data(cell->CellID);
        ASSERT_NE(record->Region, 4);
        ASSERT_FALSE(cell->Is_Tile_With_Water());
    }
}

TEST_F(Water, AFallSplitsOnlyAMainRiverAndOnlyOnce) {
    // A fall gives the river below it a new number, which stays taken even when the river fails.
    Generate(3, 0, 2, 0);
    RandomMapGen.Settings.WaterAmount = 21;
    int main_falls = 0;
    for (int seed = 1; seed <= 12; seed++) {
        for (bool allowed : {false, true}) {
            for (bool branch : {false, true}) {
                Open_Records();
                Fill_Map(0);
                RandomMapGen.BaseLevel = 4;
                RandomMapGen.WaterPlaced = 0;
                RandomMapGen.AllowWaterfalls = allowed;
                RandomMapGen.CurrentRegion = 1;
                RMGRandom = Random2Class(unsigned(seed));
                RMGGaussian = NormalDistribution(Random_Fraction);
                // A branch starts inside the map, heading in from the side 0 rim.
                Cell const start = branch ? C(30, 60) : C(0, 0);
                RandomMapGen.Seed_River(start, 315.0 * M_PI / 180.0, branch);
                int const falls = RandomMapGen.CurrentRegion - 1;
                std::string const what =
                    std::to_string(seed) + (allowed ? " allowed" : "") + (branch ? " branch" : "");
                EXPECT_GE(falls, 0) << what;
                EXPECT_LE(falls, allowed && !branch ? 1 : 0) << what;
                if (!branch) main_falls += falls;
            }
        }
    }
    EXPECT_GT(main_falls, 0) << "some main river falls";
    RandomMapGen.AllowWaterfalls = false;
}

TEST_F(Water, TheWaterPassAddsUpItsRiverAndItsLake) {
    // WaterAmount 0: nothing drawn, no water, and the region number still moves on.
    Water_Pass(3, 1, 2, 0);
    RandomMapGen.CurrentRegion = 5;
    EXPECT_EQ(Count_Draws_Of([] { RandomMapGen.Seed_Water(); }), 0u);
    EXPECT_EQ(RandomMapGen.CurrentRegion, 6);
    EXPECT_EQ(Water_Cells(), 0);

    // No clear cell at all: 20 and less tries only the ten lakes, 400 draws each; 21 the rivers
    // first.
    Water_Pass(3, 1, 2, 0);
    Fill_Map(1);
    RandomMapGen.Settings.WaterAmount = 20;
    RandomMapGen.CurrentRegion = 0;
    EXPECT_EQ(Count_Draws_Of([] { EXPECT_FALSE(RandomMapGen.Seed_Water()); }), 4000u);
    EXPECT_EQ(RandomMapGen.CurrentRegion, 1);
    RandomMapGen.Settings.WaterAmount = 21;
    EXPECT_GT(Count_Draws_Of([] { EXPECT_FALSE(RandomMapGen.Seed_Water()); }), 4000u + 10u * 7u);
    // Another map type tries no river either.
    RandomMapGen.Settings.MapType = 1;
    EXPECT_EQ(Count_Draws_Of([] { EXPECT_FALSE(RandomMapGen.Seed_Water()); }), 4000u);

    // On open ground a lake is made, and what it placed is its cells of water and shore.
    for (int seed = 1; seed <= 5; seed++) {
        Water_Pass(3, seed, 2, 15);
        EXPECT_GE(RandomMapGen.WaterPlaced, 76) << seed;
        EXPECT_GT(Water_Cells(), 0) << seed;
        EXPECT_EQ(RandomMapGen.CurrentRegion, 2) << seed << ": one number for the pass, one for the lake";
    }
}

TEST_F(Water, InlandWaterIsTheSameEveryTime) {
    int rivers = 0;
    int canyons = 0;
    int fallen = 0;
    // The draws of the steps before the water: those of a map without water.
    unsigned runs_before_water[2][3] = {};
    for (int type : {3, 4}) {
        for (int players : {2, 4, 8}) {
            CountedGenerator = &RMGRandom;
            CountedDraws = 0;
            Water_Pass(type, 1, players, 0);
            CountedGenerator = nullptr;
            runs_before_water[type == 3 ? 0 : 1][players / 4] = CountedDraws;
        }
    }
    for (int type : {3, 4}) {
        for (int players : {2, 4, 8}) {
            for (int water : {0, 20, 21, 60, 100}) {
                for (int seed = 1; seed <= 5; seed++) {
                    Snapshot runs[2];
                    int placed[2] = {0, 0};
                    int base[2] = {0, 0};
                    for (int run = 0; run < 2; run++) {
                        CountedGenerator = &RMGRandom;
                        CountedDraws = 0;
                        Water_Pass(type, seed, players, water);
                        CountedGenerator = nullptr;
                        runs[run] = Take(CountedDraws);
                        placed[run] = RandomMapGen.WaterPlaced;
                        base[run] = RandomMapGen.BaseLevel;
                    }
                    std::string const what = std::to_string(type) + "/" + std::to_string(players) + "/" +
                                             std::to_string(water) + "/" + std::to_string(seed);
                    EXPECT_TRUE(runs[0].cells == runs[1].cells) << what;
                    EXPECT_EQ(runs[0].draws, runs[1].draws) << what;
                    EXPECT_EQ(placed[0], placed[1]) << what;
                    EXPECT_EQ(base[0], base[1]) << what;
                    if (water == 0) {
                        EXPECT_EQ(runs[0].water, 0) << what;
                        EXPECT_EQ(placed[0], 0) << what;
                        EXPECT_EQ(runs[0].draws, runs_before_water[type == 3 ? 0 : 1][players / 4]) << what;
                    }
                    if (water > 20 && RandomMapGen.CurrentRegion >= 3) rivers++;
                    int const falls = Fall_Ends();
                    EXPECT_LE(falls, 1) << what << ": never a second fall";
                    if (falls > 0) {
                        EXPECT_TRUE(RandomMapGen.AllowWaterfalls) << what;
                        EXPECT_EQ(base[0], 4) << what << ": no canyon after a fall";
                        fallen++;
                    }
                    if (base[0] == 8) {
                        // The canyon: the plain 4 above the river's floor (region 1), shores 1 up.
                        canyons++;
                        Map.Reset_Iterator();
                        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
                            int const region = MapGeneratorClass::Get_Cell_Data_Region(cell->CellID);
                            if (region == 0) {
                                ASSERT_EQ(cell->Level, 8) << what;
                            }
                            if (region == 1) {
                                ASSERT_LE(cell->Level, 5) << what;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(rivers, 0) << "some river holds";
    EXPECT_GT(canyons, 0) << "some river is a canyon";
    fprintf(stderr, "rivers %d canyons %d falls %d\n", rivers, canyons, fallen);
    // And whole maps with water come out the same twice.
    for (int seed = 1; seed <= 3; seed++) {
        Snapshot runs[2];
        for (Snapshot& run : runs) {
            CountedGenerator = &RMGRandom;
            CountedDraws = 0;
            Generate(3, seed, 2, 60);
            CountedGenerator = nullptr;
            run = Take(CountedDraws);
        }
        EXPECT_TRUE(runs[0].cells == runs[1].cells) << seed;
        EXPECT_EQ(runs[0].draws, runs[1].draws) << seed;
        EXPECT_GT(runs[0].water, 0) << seed;
    }
}

} // namespace water_cases
