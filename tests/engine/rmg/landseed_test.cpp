// The sea maps' land: the grid of islands, the land spreader and its shapes, the hole filling,
// the water tile mix, the shores' green strip, and whole archipelago, continent and team
// continent maps made twice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "tests/engine/rmg/demo_game.h"
#include "tests/engine/rmg/stream_draws.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/theater_files.h"

// Named: the suite's files share one unity source.
namespace landseed_cases {

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;

// The shore builder as the spreader meets it: the real one, or a fixed answer.
enum class Shores { Real, Fit, Refuse };
Shores ShoreMode = Shores::Real;

} // namespace

extern "C" bool __real__ZN8MapClass16Build_All_ShoresEib(MapClass* map, int region, bool ignore);
extern "C" bool __wrap__ZN8MapClass16Build_All_ShoresEib(MapClass* map, int region, bool ignore) {
    if (ShoreMode == Shores::Real) return __real__ZN8MapClass16Build_All_ShoresEib(map, region, ignore);
    return ShoreMode == Shores::Fit;
}

namespace {

// The demo data's game after its start-up, its generator configured.
class LandSeed : public rmgtest::DemoGame {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start_Game());
        ShoreMode = Shores::Real;
        // The first map sizes the scenario and loads the theater.
        Generate(3, 0);
    }
    void TearDown() override {
        ShoreMode = Shores::Real;
        End_Game();
    }
    // A two-player map of the type, as a seed file's load makes it.
    void Generate(int type, int seed, int water = 0) {
        MapSeedClass& s = RandomMapGen.Settings;
        s.NumPlayers = 2;
        s.Width = 0;
        s.Height = 0;
        s.Seed = seed;
        s.Theater = 0;
        s.Time = 0;
        s.MapType = type;
        s.WaterAmount = water;
        rmgtest::Generate_Quietly();
    }
};

CellClass& At(int x, int y) {
    return Map[Cell{short(x), short(y)}];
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

// A 30 x 30 map of placeholder water with open records.
void Water_Map() {
    Map.Set_Map_Dimensions(TRect<int>{0, 0, 30, 30}, true, 0, true);
    Fill_Map(IsometricTileTypeClass::WaterSet);
    Open_Records();
}

// The model's list: the words of a multiplicative sequence, the rest of the table zero.
void Load_Model_Words() {
    tv2test::Load_Draws({});
    for (unsigned i = 0; i < 103; i++) RMGRandom.Table[i] = i * 2654435761u + 0x9E3779B9u;
    RMGGaussian.HasSpare = false;
}

// The draw whose fraction lands in the middle of value v of a pick among `span` values.
unsigned Word_For(unsigned v, unsigned span) {
    return unsigned((double(v) + 0.5) / double(span) * 4294967295.0);
}

uint32_t Land_Hash(int region) {
    std::vector<Cell> cells;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (MapRegionClass::Get_Cell_Data(cell->CellID)->Region == region) cells.push_back(cell->CellID);
    std::sort(cells.begin(), cells.end(),
              [](Cell const& a, Cell const& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    uint32_t h = 0;
    for (Cell const& c : cells) h = h * 31u + uint32_t(c.X * 256 + c.Y);
    return h;
}

TEST_F(LandSeed, ThePartitionFollowsTheGridModel) {
    // spread_model.py partition: count, rectangle, draws, rectangles in the order appended.
    struct Case {
        int count;
        TRect<int> rect;
        std::vector<unsigned> draws;
        std::vector<TRect<int>> out;
    } const cases[] = {
        // Three: one column of one item, shifted half an item down; then a row of one.
        {3, {2, 5, 70, 70}, {0x10000000u, 0x10000000u}, {{4, 24, 31, 31}, {39, 7, 31, 31}, {39, 42, 31, 31}}},
        {3, {2, 5, 70, 70}, {0xF0000000u, 0xF0000000u}, {{4, 7, 31, 31}, {39, 7, 31, 31}, {21, 42, 31, 31}}},
        {4,
         {2, 5, 70, 70},
         {0x10000000u},
         {{4, 7, 31, 31}, {4, 42, 31, 31}, {39, 7, 31, 31}, {39, 42, 31, 31}}},
        {9,
         {0, 0, 90, 60},
         {0xF0000000u},
         {{2, 2, 26, 16},
          {32, 2, 26, 16},
          {62, 2, 26, 16},
          {2, 22, 26, 16},
          {32, 22, 26, 16},
          {62, 22, 26, 16},
          {2, 42, 26, 16},
          {32, 42, 26, 16},
          {62, 42, 26, 16}}},
        // Five: lines of three and two, the short line half an item along.
        {5,
         {2, 5, 70, 70},
         {0x10000000u, 0x90000000u},
         {{4, 7, 31, 19}, {4, 30, 31, 19}, {4, 53, 31, 19}, {39, 18, 31, 19}, {39, 41, 31, 19}}},
        {5,
         {2, 5, 73, 76},
         {0xC0000000u, 0x10000000u},
         {{16, 7, 20, 34}, {40, 7, 20, 34}, {4, 45, 20, 34}, {28, 45, 20, 34}, {52, 45, 20, 34}}},
        {7,
         {3, 4, 80, 90},
         {0x30000000u, 0x10000000u, 0xF0000000u},
         {{5, 21, 22, 26},
          {5, 51, 22, 26},
          {31, 6, 22, 26},
          {31, 36, 22, 26},
          {31, 66, 22, 26},
          {57, 21, 22, 26},
          {57, 51, 22, 26}}},
    };
    for (Case const& c : cases) {
        tv2test::Load_Draws({});
        for (size_t i = 0; i < c.draws.size(); i++) RMGRandom.Table[i] = c.draws[i];
        DynamicVectorClass<TRect<int>> list;
        list.Add(TRect<int>{1, 1, 1, 1});
        RandomMapGen.Partition_Rect(list, c.count, c.rect);
        ASSERT_EQ(list.Count(), int(c.out.size()) + 1) << c.count;
        EXPECT_EQ(list[0], (TRect<int>{1, 1, 1, 1})) << "the list is appended to";
        for (size_t i = 0; i < c.out.size(); i++)
            EXPECT_EQ(list[int(i) + 1], c.out[i]) << c.count << " item " << i;
        EXPECT_EQ(RMGRandom.Position, int(c.draws.size()))
            << c.count << ": one draw a short line and the turn";
    }
}

TEST_F(LandSeed, ASpreadTakesWhatTheModelTakes) {
    // spread_model.py spread: size, shape, start, ellipse, shape centre, step, weighted; returned,
    // converted, next region, hash of the land, draws.
    struct Case {
        int size;
        TRect<int> shape;
        TPoint2D<int> start;
        bool ellipse;
        Cell centre;
        double step;
        bool weighted;
        int taken;
        int converted;
        int next;
        uint32_t hash;
        unsigned draws;
    } const cases[] = {
        {1, {0, 0, 0, 0}, {31, 30}, false, {0, 0}, 0.75, false, 463, 463, 4, 0x5D5B5362u, 1505},
        {400, {0, 0, 0, 0}, {31, 30}, false, {0, 0}, 0.75, false, 463, 463, 4, 0x5D5B5362u, 1505},
        {401, {0, 0, 0, 0}, {31, 30}, false, {0, 0}, 0.75, false, 464, 464, 4, 0xA4D1C12Du, 1508},
        {450, {3, 3, 24, 16}, {31, 30}, true, {31, 30}, 0.75, true, 492, 492, 4, 0xC69084C1u, 1138},
        {500, {0, 0, 0, 0}, {0, 0}, false, {0, 0}, 0.25, false, 551, 551, 4, 0xCC9663BFu, 1823},
    };
    ShoreMode = Shores::Fit;
    for (Case const& c : cases) {
        Water_Map();
        RandomMapGen.CurrentRegion = 3;
        Load_Model_Words();
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        int const taken =
            RandomMapGen.Spread_Land(c.size, c.shape, c.start, c.ellipse, c.centre, c.step, c.weighted);
        CountedGenerator = nullptr;
        EXPECT_EQ(taken, c.taken) << c.size;
        EXPECT_EQ(CountedDraws, c.draws) << c.size;
        EXPECT_EQ(RandomMapGen.CurrentRegion, c.next) << c.size;
        EXPECT_EQ(Land_Hash(3), c.hash) << c.size;
        int converted = 0;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            if (MapRegionClass::Get_Cell_Data(cell->CellID)->Region != 3) continue;
            converted++;
            EXPECT_EQ(cell->IsoTileTypeIndex, 0);
        }
        EXPECT_EQ(converted, c.converted) << c.size;
    }
}

TEST_F(LandSeed, ALandWhoseShoresDoNotFitIsWaterAgain) {
    ShoreMode = Shores::Refuse;
    Water_Map();
    RandomMapGen.CurrentRegion = 3;
    RandomMapGen.BaseLevel = 4;
    Load_Model_Words();
    At(31, 31).Level = 7;
    EXPECT_EQ(RandomMapGen.Spread_Land(1, RECT_NONE, TPoint2D<int>{31, 30}, false, Cell{0, 0}, 0.75, false),
              0);
    EXPECT_EQ(RandomMapGen.CurrentRegion, 3);
    int marked = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        MapRegionClass::CellData const* record = MapRegionClass::Get_Cell_Data(cell->CellID);
        EXPECT_EQ(record->Region, 0);
        EXPECT_EQ(cell->IsoTileTypeIndex, IsometricTileTypeClass::WaterSet);
        if (record->Spread == 3) marked++;
    }
    // The land of the model's first case, and its frontier, keep their marks.
    EXPECT_GE(marked, 463);
    EXPECT_EQ(At(31, 31).Level, 4) << "the land goes back at the base level";
    EXPECT_EQ(At(31, 30).Level, 4);

    // A retry with the same number reaches none of the marked cells: only its start.
    ShoreMode = Shores::Fit;
    EXPECT_EQ(RandomMapGen.Spread_Land(1, RECT_NONE, TPoint2D<int>{31, 30}, false, Cell{0, 0}, 0.75, false),
              1);
}

TEST_F(LandSeed, TheShoreTrialLeavesEveryLevelAsItFoundIt) {
    // The demo's shore pieces stand a level above the ground they border: a trial that kept the
    // levels its pieces gave would stand the next trial's pieces a level higher again, and a map
    // of many spreads would climb past the top level.
    Water_Map();
    RandomMapGen.CurrentRegion = 3;
    RandomMapGen.BaseLevel = 4;
    Load_Model_Words();
    int fitted = 0;
    for (int n = 0; n < 4; n++) {
        TPoint2D<int> const start = n == 0 ? TPoint2D<int>{31, 30} : TPoint2D<int>{0, 0};
        if (RandomMapGen.Spread_Land(30, RECT_NONE, start, false, Cell{0, 0}, 0.75, false) > 0) fitted++;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            ASSERT_EQ(cell->Level, 4) << "spread " << n << ", cell " << cell->CellID.X << "," << cell->CellID.Y;
    }
    EXPECT_GE(fitted, 2) << "the trials whose shores fit are the ones that raised them";
}

TEST_F(LandSeed, AShorePieceFromBeforeTheTrialIsClearedAtItsOwnLevel) {
    // The reset clears every shore piece on the map, the trial's or not, and gives each the level
    // it stood at before the trial: one laid earlier keeps its own.
    ASSERT_GE(IsometricTileTypeClass::ShorePieces, 0);
    Water_Map();
    RandomMapGen.CurrentRegion = 3;
    RandomMapGen.BaseLevel = 4;
    Load_Model_Words();
    Map.Reset_Iterator();
    CellClass* early = nullptr;
    for (int i = 0; i < 40; i++) early = Map.Iterate();
    ASSERT_NE(early, nullptr);
    early->IsoTileTypeIndex = IsometricTileTypeClass::ShorePieces + 3;
    early->SubTileIndex = 1;
    early->Level = 6;
    // Whether its shores fit or not, the trial's reset runs.
    RandomMapGen.Spread_Land(30, RECT_NONE, TPoint2D<int>{31, 30}, false, Cell{0, 0}, 0.75, false);
    EXPECT_EQ(early->IsoTileTypeIndex, 0);
    EXPECT_EQ(early->SubTileIndex, 0);
    EXPECT_EQ(early->Level, 6);
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (cell != early) {
            ASSERT_EQ(cell->Level, 4) << cell->CellID.X << "," << cell->CellID.Y;
        }
}

TEST_F(LandSeed, ARandomStartGivesUpAtItsTwoHundredthCandidate) {
    ShoreMode = Shores::Fit;
    Water_Map();
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        MapRegionClass::Get_Cell_Data(cell->CellID)->Region = 1;
    RandomMapGen.CurrentRegion = 3;
    Load_Model_Words();
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_EQ(RandomMapGen.Spread_Land(1, RECT_NONE, TPoint2D<int>{0, 0}, false, Cell{0, 0}, 0.75, false), 0);
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 400u) << "a column and a row for each of 200 candidates";
    EXPECT_EQ(RandomMapGen.CurrentRegion, 3);

    // Without records nothing is drawn at all.
    MapRegionClass::Free_Cell_Data();
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_EQ(RandomMapGen.Spread_Land(1, RECT_NONE, TPoint2D<int>{0, 0}, false, Cell{0, 0}, 0.75, false), 0);
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
}

TEST_F(LandSeed, ShapesAndTheDirectionWeighting) {
    // The 2-player map: W = 74. A shape of map-rectangle (10, 20, 20, 10) has its centre at the
    // point (20, 25), the cell (46, 79); its corner (10, 20) is the cell (31, 84).
    TRect<int> const shape{10, 20, 20, 10};
    double const a = 1.0 / (10.0 * 10.0);
    double const b = 1.0 / (5.0 * 5.0);
    EXPECT_TRUE(MapGeneratorClass::Cell_In_Generation_Shape(Cell{1000, 3}, RECT_NONE, true, a, b));
    EXPECT_TRUE(MapGeneratorClass::Cell_In_Generation_Shape(Cell{46, 79}, shape, true, a, b));
    EXPECT_FALSE(MapGeneratorClass::Cell_In_Generation_Shape(Cell{31, 84}, shape, true, a, b));
    // Without the ellipse the shape is cells: (10..29, 20..29).
    EXPECT_TRUE(MapGeneratorClass::Cell_In_Generation_Shape(Cell{10, 20}, shape, false, a, b));
    EXPECT_TRUE(MapGeneratorClass::Cell_In_Generation_Shape(Cell{29, 29}, shape, false, a, b));
    EXPECT_FALSE(MapGeneratorClass::Cell_In_Generation_Shape(Cell{30, 29}, shape, false, a, b));
    EXPECT_FALSE(MapGeneratorClass::Cell_In_Generation_Shape(Cell{10, 19}, shape, false, a, b));

    Cell const centre{46, 79};
    // Halved coordinates equal to the shape centre's: the best score.
    EXPECT_EQ(MapGeneratorClass::Direction_Weighted_Cell_Distance(Cell{40, 70}, Cell{45, 79}, shape, centre,
                                                                  1.0f, 2.4f),
              0.0);
    // A purely vertical offset (u = 0, v = 3) costs the y weight times the Chebyshev distance.
    EXPECT_DOUBLE_EQ(MapGeneratorClass::Direction_Weighted_Cell_Distance(Cell{45, 80}, Cell{49, 82}, shape,
                                                                         centre, 1.0f, 2.4f),
                     double(2.4f) * 4);
    // A purely horizontal one (u = 2, v = 0) the x weight.
    EXPECT_DOUBLE_EQ(MapGeneratorClass::Direction_Weighted_Cell_Distance(Cell{45, 80}, Cell{48, 77}, shape,
                                                                         centre, 1.0f, 2.4f),
                     3.0);
    // No shape: the plain distance.
    EXPECT_DOUBLE_EQ(MapGeneratorClass::Direction_Weighted_Cell_Distance(Cell{0, 0}, Cell{3, 4}, RECT_NONE,
                                                                         centre, 9.0f, 9.0f),
                     5.0);
    // The unused score: half the distance, ten times a fraction, a fiftieth of the bias off.
    tv2test::Load_Draws({0x80000000u});
    double const fraction = double(0x80000000u) * RMG_DRAW_SCALE;
    EXPECT_DOUBLE_EQ(RandomMapGen.Get_Spread_Score(Cell{0, 0}, Cell{6, 8}, 50),
                     double(5.0f + float(10.0 * fraction) - 1.0f));
}

TEST_F(LandSeed, OneCellHolesAreFilledOnlyBetweenFourClearSides) {
    Fill_Map(0);
    int const water = IsometricTileTypeClass::WaterSet;
    ASSERT_NE(water, -1);
    Cell const hole{79, 78};
    Map[hole].IsoTileTypeIndex = water;
    // A pond of two: each is the other's water side.
    Cell const pond[] = {{90, 78}, {91, 78}};
    for (Cell const& c : pond) Map[c].IsoTileTypeIndex = water;
    // Water on the four sides, clear only diagonally.
    Cell const ringed{70, 90};
    Map[ringed].IsoTileTypeIndex = water;
    for (FacingType f : {FACING_N, FACING_E, FACING_S, FACING_W})
        Map[Adjacent_Cell(ringed, f)].IsoTileTypeIndex = water + 9;
    // Other water tiles are not holes.
    Cell const other{100, 100};
    Map[other].IsoTileTypeIndex = water + 9;
    RandomMapGen.Fill_Land_Holes();
    EXPECT_EQ(Map[hole].IsoTileTypeIndex, 0);
    for (Cell const& c : pond) EXPECT_EQ(Map[c].IsoTileTypeIndex, water);
    EXPECT_EQ(Map[ringed].IsoTileTypeIndex, water);
    EXPECT_EQ(Map[other].IsoTileTypeIndex, water + 9);
}

TEST_F(LandSeed, WaterTilesComeFromTheDraws) {
    int const water = IsometricTileTypeClass::WaterSet;
    ASSERT_NE(water, -1);
    Open_Records();
    Cell const at{79, 78};
    // A lone placeholder: a single tile whatever comes, + 8 + s / 40.
    struct Single {
        unsigned s;
        int tile;
    } const singles[] = {{0, 8}, {199, 12}, {200, 13}, {100, 10}};
    for (Single const& c : singles) {
        Fill_Map(0);
        Map[at].IsoTileTypeIndex = water;
        tv2test::Load_Draws({Word_For(c.s, 201)});
        RandomMapGen.Vary_Water_Tiles();
        EXPECT_EQ(Map[at].IsoTileTypeIndex, water + c.tile) << c.s;
        EXPECT_EQ(RMGRandom.Position, 1) << c.s;
    }
    // A 2 x 2 block: the draw 1 of ten makes the top-left single, any other a large tile.
    struct Block {
        unsigned pick;
        unsigned g;
        int tile;
    } const blocks[] = {{1, 5, 8},   {1, 120, 11}, {2, 0, 0}, {10, 239, 5},
                        {5, 240, 7}, {7, 241, 6},  {3, 40, 1}};
    Cell const block[] = {at, Adjacent_Cell(at, FACING_E), Adjacent_Cell(at, FACING_S),
                          Adjacent_Cell(at, FACING_SE)};
    for (Block const& c : blocks) {
        Fill_Map(0);
        for (Cell const& cell : block) Map[cell].IsoTileTypeIndex = water;
        tv2test::Load_Draws({Word_For(c.pick - 1, 10), Word_For(c.g, c.pick == 1 ? 201 : 242)});
        // Only the top-left cell's draws are listed: the map order reaches it first.
        Map.Reset_Iterator();
        CellClass* first = nullptr;
        for (CellClass* cell = Map.Iterate(); cell != nullptr && first == nullptr; cell = Map.Iterate())
            for (Cell const& b : block)
                if (cell->CellID == b) first = cell;
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->CellID, at) << "the block's top-left comes first in map order";
        RandomMapGen.Vary_Water_Tiles();
        EXPECT_EQ(Map[at].IsoTileTypeIndex, water + c.tile) << c.pick << " " << c.g;
        EXPECT_EQ(Map[at].SubTileIndex, 0);
    }
    // Water that is not the placeholder stays.
    Fill_Map(0);
    Map[at].IsoTileTypeIndex = water;
    Map[at].SubTileIndex = 2;
    At(90, 90).IsoTileTypeIndex = water + 3;
    RandomMapGen.Vary_Water_Tiles();
    EXPECT_EQ(Map[at].IsoTileTypeIndex, water);
    EXPECT_EQ(Map[at].SubTileIndex, 2);
    EXPECT_EQ(At(90, 90).IsoTileTypeIndex, water + 3);
}

TEST_F(LandSeed, LargeWaterTilesNeverOverlap) {
    int const water = IsometricTileTypeClass::WaterSet;
    // Large tiles of 2 x 2 cells for this case: every pick lays + 1.
    std::vector<uint8_t> const file = fixtures::tile_file(fixtures::two_by_two_tile(false));
    IsometricTileTypeClass* const type = IsometricTileTypes[water + 1];
    ASSERT_TRUE(type->Attach_Tile_Data(const_cast<uint8_t*>(file.data()), int(file.size()), false));
    Open_Records();
    Fill_Map(0);
    for (int x = 75; x < 83; x++)
        for (int y = 74; y < 81; y++) At(short(x), short(y)).IsoTileTypeIndex = water;
    tv2test::Load_Draws({});
    for (int i = 0; i < 103; i += 2) {
        RMGRandom.Table[i] = Word_For(5, 10);
        RMGRandom.Table[i + 1] = Word_For(50, 242);
    }
    RandomMapGen.Vary_Water_Tiles();
    int large = 0;
    for (int x = 75; x < 83; x++) {
        for (int y = 74; y < 81; y++) {
            CellClass const& cell = At(short(x), short(y));
            if (cell.IsoTileTypeIndex != water + 1) continue;
            large++;
            if (cell.SubTileIndex != 0) continue;
            // Each top-left has its three partners.
            EXPECT_EQ(At(short(x + 1), short(y)).SubTileIndex, 1) << x << "," << y;
            EXPECT_EQ(At(short(x), short(y + 1)).SubTileIndex, 2) << x << "," << y;
            EXPECT_EQ(At(short(x + 1), short(y + 1)).SubTileIndex, 3) << x << "," << y;
            EXPECT_EQ(At(short(x + 1), short(y + 1)).IsoTileTypeIndex, water + 1);
        }
    }
    EXPECT_GT(large, 0);
    EXPECT_EQ(large % 4, 0);
}

TEST_F(LandSeed, ShoresTakeAGreenStripAndCanBeCleared) {
    int const shore = IsometricTileTypeClass::ShorePieces;
    int const green = IsometricTileTypeClass::GreenTile;
    ASSERT_NE(shore, -1);
    ASSERT_NE(green, -1) << "the demo theater names its green tile";
    Fill_Map(0);
    Cell const at{79, 78};
    Map[at].IsoTileTypeIndex = shore + 5;
    Map[Adjacent_Cell(at, FACING_E)].IsoTileTypeIndex = 1;
    Map[Adjacent_Cell(at, FACING_S)].IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    RandomMapGen.Green_Shores();
    EXPECT_EQ(Map[Adjacent_Cell(at, FACING_N)].IsoTileTypeIndex, green);
    EXPECT_EQ(Map[Adjacent_Cell(at, FACING_W)].IsoTileTypeIndex, green);
    EXPECT_EQ(Map[Adjacent_Cell(at, FACING_E)].IsoTileTypeIndex, 1) << "rough is not clear";
    EXPECT_EQ(Map[Adjacent_Cell(at, FACING_S)].IsoTileTypeIndex, IsometricTileTypeClass::WaterSet);
    EXPECT_EQ(Map[Adjacent_Cell(at, FACING_NE)].IsoTileTypeIndex, 0) << "diagonals stay";
    EXPECT_EQ(Map[at].IsoTileTypeIndex, shore + 5);

    Cell const last{90, 90};
    Cell const beyond{91, 91};
    Map[last].IsoTileTypeIndex = shore + 41;
    Map[last].SubTileIndex = 3;
    Map[beyond].IsoTileTypeIndex = shore + 42;
    RandomMapGen.Clear_Shore_Tiles();
    EXPECT_EQ(Map[at].IsoTileTypeIndex, 0);
    EXPECT_EQ(Map[last].IsoTileTypeIndex, 0);
    EXPECT_EQ(Map[last].SubTileIndex, 0);
    EXPECT_EQ(Map[beyond].IsoTileTypeIndex, shore + 42);
}

struct Snapshot {
    std::vector<int> cells;
    unsigned draws = 0;
    int land = 0;
};

Snapshot Take(unsigned draws) {
    Snapshot s;
    s.draws = draws;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        s.cells.push_back(cell->IsoTileTypeIndex);
        s.cells.push_back(cell->SubTileIndex);
        s.cells.push_back(cell->Level);
        s.cells.push_back(cell->SlopeIndex);
        if (!cell->Is_Tile_With_Water()) s.land++;
    }
    return s;
}

TEST_F(LandSeed, SeaMapsAreTheSameEveryTime) {
    for (int type : {0, 1, 2}) {
        for (int seed = 1; seed <= 5; seed++) {
            Snapshot runs[2];
            for (Snapshot& run : runs) {
                CountedGenerator = &RMGRandom;
                CountedDraws = 0;
                Generate(type, seed);
                CountedGenerator = nullptr;
                run = Take(CountedDraws);
            }
            EXPECT_TRUE(runs[0].cells == runs[1].cells) << type << " seed " << seed;
            EXPECT_EQ(runs[0].draws, runs[1].draws) << type << " seed " << seed;
            EXPECT_GT(runs[0].land, 0) << type << " seed " << seed;
            if (type == 1) {
                double const fraction = double(runs[0].land) / Map_Cell_Count();
                EXPECT_GE(fraction, 0.40) << "seed " << seed;
                EXPECT_LE(fraction, 0.55) << "seed " << seed;
            }
        }
    }
}

TEST_F(LandSeed, AContinentLeavesNoRecordsAndNoRegions) {
    Generate(1, 2);
    Open_Records();
    new MapRegionClass(Cell{79, 78});
    RandomMapGen.Settings.MapType = 1;
    RandomMapGen.Settings.WaterAmount = 100;
    RandomMapGen.Seed_Land();
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
        ASSERT_EQ(RMGCellData[i].Region, -1) << i;
        ASSERT_EQ(RMGCellData[i].Spread, -1) << i;
    }
    EXPECT_EQ(MapRegionClass::MapRegions.Count(), 0);
    EXPECT_EQ(MapRegionClass::TotalCount, 0);
    EXPECT_EQ(Map_Cell_Count(), 12728);
    // The first start is the map's centre.
    EXPECT_FALSE(At(79, 78).Is_Tile_With_Water());
    EXPECT_GT(RandomMapGen.CurrentRegion, 1);
}

TEST_F(LandSeed, AnotherMapTypeLeavesTheSea) {
    Generate(3, 1);
    Open_Records();
    RandomMapGen.Settings.MapType = 7;
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    RandomMapGen.Seed_Land();
    CountedGenerator = nullptr;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        ASSERT_EQ(cell->IsoTileTypeIndex, IsometricTileTypeClass::WaterSet);
}

TEST_F(LandSeed, TeamContinentsKeepToTheirHalves) {
    // The first draw of the layout splits the local rectangle (2, 5, 70, 70): below one half left
    // and right, leaving the map columns 36 and 37 to neither; otherwise top and bottom, leaving
    // the rows 39 and 40. No continent's clear ground lies there.
    Generate(1, 1);
    int const W = Map.MapSize.Width;
    for (bool sideways : {true, false}) {
        unsigned seed = 1;
        for (;; seed++) {
            Random2Class probe{seed};
            if ((unsigned(probe()) < 0x80000000u) == sideways) break;
        }
        Open_Records();
        RandomMapGen.Settings.MapType = 2;
        RMGRandom = Random2Class{seed};
        RMGGaussian.HasSpare = false;
        RandomMapGen.Seed_Land();
        int land = 0;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            int const X = cell->CellID.X, Y = cell->CellID.Y;
            if (cell->IsoTileTypeIndex != 0) continue;
            land++;
            int const x = (X - Y + W - 1) / 2;
            int const y = (X + Y - W - 1) / 2;
            if (sideways)
                EXPECT_TRUE(x != 36 && x != 37) << X << "," << Y;
            else
                EXPECT_TRUE(y != 39 && y != 40) << X << "," << Y;
        }
        EXPECT_GT(land, 0) << sideways;
    }
}

TEST_F(LandSeed, AnArchipelagoTriesEachIslandTenTimes) {
    // Shores that never fit: each rectangle takes ten region numbers and stays water, so the
    // region number tells the island count, drawn first: players + 1 to players + b.
    Generate(1, 1);
    ShoreMode = Shores::Refuse;
    struct Case {
        int players;
        double low;
        double high;
        int islands;
    } const cases[] = {
        {2, 0.0, 0.5, 3}, {2, 0.5, 1.0, 4}, {6, 0.0, 1.0 / 3, 7}, {6, 0.34, 0.66, 8}, {6, 0.67, 1.0, 9}};
    for (Case const& c : cases) {
        unsigned seed = 1;
        for (;; seed++) {
            Random2Class probe{seed};
            double const f = double(unsigned(probe())) * RMG_DRAW_SCALE;
            if (f >= c.low && f < c.high) break;
        }
        Fill_Map(IsometricTileTypeClass::WaterSet);
        Open_Records();
        RandomMapGen.Settings.MapType = 0;
        RandomMapGen.Settings.NumPlayers = c.players;
        RMGRandom = Random2Class{seed};
        RMGGaussian.HasSpare = false;
        RandomMapGen.Seed_Land_Type0();
        EXPECT_EQ(RandomMapGen.CurrentRegion, 1 + 10 * c.islands) << c.players << " players, seed " << seed;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            ASSERT_TRUE(cell->Is_Tile_With_Water()) << c.players;
    }
}

} // namespace

} // namespace landseed_cases
