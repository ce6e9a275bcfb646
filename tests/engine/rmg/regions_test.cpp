// The region passes on maps the cases build: the flood and its hand-over of small dry patches,
// the water's growth, interior cells, the size limit and the split into terraces, the border
// lists, the neighbour lists and the ramp plan's draws, the cliff fix-ups and whole terraced maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "tests/engine/rmg/demo_game.h"
#include "tests/engine/rmg/stream_draws.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/theater_files.h"

// Named: the suite's files share one unity source.
namespace regions_cases {

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;

// A fixed pair of uniforms the polar method accepts at once: the Gaussian draws nothing.
double Fixed_Uniform() {
    return 0.75;
}

class Regions : public rmgtest::DemoGame {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start_Game());
        // The first map sizes the scenario and loads the theater.
        Generate(0, 2, 0, 0);
    }
    void TearDown() override {
        RMGGaussian = NormalDistribution(Random_Fraction);
        End_Game();
    }
    void Generate(int type, int players, int region_size, int seed) {
        MapSeedClass& s = RandomMapGen.Settings;
        rmgtest::Reset_Generator_Settings();
        s.NumPlayers = players;
        s.Width = 0;
        s.Height = 0;
        s.Seed = seed;
        s.Theater = 0;
        s.Time = 0;
        s.MapType = type;
        s.WaterAmount = 0;
        s.RegionSize = region_size;
        s.Accessibility = 50;
        rmgtest::Generate_Quietly();
    }
};

Cell C(int x, int y) {
    return Cell{short(x), short(y)};
}

CellClass& At(int x, int y) {
    return Map[C(x, y)];
}

MapRegionClass::CellData& Rec(int x, int y) {
    return *MapRegionClass::Get_Cell_Data(C(x, y));
}

bool On(int x, int y) {
    return MapRegionClass::Is_On_Map(C(x, y));
}

// A map of w x h of flat clear ground at level 4, records for its cells in no region.
void Flat_Map(int w, int h, int type = 3) {
    MapRegionClass::Delete_All_Regions();
    Map.Set_Map_Dimensions(TRect<int>{0, 0, w, h}, true, 0, true);
    // As the path finder sizes it for a map.
    MapCellStride = w + h + 1;
    RandomMapGen.MapWidth = w;
    RandomMapGen.MapHeight = h;
    RandomMapGen.BaseLevel = 4;
    RandomMapGen.Settings.MapType = type;
    RandomMapGen.Settings.Accessibility = 0;
    RandomMapGen.Settings.RegionSize = 0;
    MapRegionClass::Free_Cell_Data();
    MapRegionClass::Alloc_Cell_Data();
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
        RMGCellData[i].Region = -1;
        RMGCellData[i].Spread = -1;
    }
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        cell->IsoTileTypeIndex = 0;
        cell->SubTileIndex = 0;
        cell->Level = 4;
        cell->SlopeIndex = 0;
        MapRegionClass::Get_Cell_Data(cell->CellID)->Position = cell->CellID;
    }
}

std::vector<Cell> Map_Cells() {
    std::vector<Cell> cells;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        cells.push_back(cell->CellID);
    return cells;
}

int Count_Region(int region) {
    int n = 0;
    for (Cell const& c : Map_Cells())
        if (MapRegionClass::Get_Cell_Data(c)->Region == region) n++;
    return n;
}

// A centre cell of the map, with room around it.
Cell Centre() {
    int const s = MapCellStride;
    return C(s / 2, s / 2);
}

// The first draw's position of a pick among `span` values lands on value v.
unsigned Word_For(unsigned v, unsigned span) {
    return unsigned((double(v) + 0.5) / double(span) * 4294967295.0);
}

// Eight-neighbour distance of every on-map cell from the cells `from` accepts, stepping only
// through cells `through` accepts; -1 where none reaches.
template <class From, class Through> std::vector<int> Distances(From from, Through through) {
    int const s = MapCellStride;
    std::vector<int> d(size_t(s * s), -1);
    std::deque<Cell> open;
    for (Cell const& c : Map_Cells()) {
        if (from(c)) {
            d[size_t(c.X + c.Y * s)] = 0;
            open.push_back(c);
        }
    }
    while (!open.empty()) {
        Cell const c = open.front();
        open.pop_front();
        for (int f = 0; f < 8; f++) {
            Cell const n = Adjacent_Cell(c, FacingType(f));
            if (!MapRegionClass::Is_On_Map(n) || !through(n)) continue;
            int& slot = d[size_t(n.X + n.Y * s)];
            if (slot != -1) continue;
            slot = d[size_t(c.X + c.Y * s)] + 1;
            open.push_back(n);
        }
    }
    return d;
}

TEST_F(Regions, AMapsCellsAreTheOnMapCells) {
    Flat_Map(40, 40);
    int on = 0;
    for (int y = 0; y < MapCellStride; y++)
        for (int x = 0; x < MapCellStride; x++)
            if (On(x, y)) on++;
    EXPECT_EQ(int(Map_Cells().size()), on) << "the cases walk the one and test with the other";
}

TEST_F(Regions, ASmallDryPatchIsHandedToItsWestNeighbour) {
    // Patches at level 8 of 74 and 75 cells: a strip 2 wide, with one cell more for the second.
    for (int size : {74, 75}) {
        Flat_Map(40, 40);
        Cell const c = Centre();
        // The ground around is a region first, so the patch's number is not 0.
        MapRegionClass* ground = MapRegionClass::Create_Region_From_Cell(&At(c.X - 20, c.Y));
        ASSERT_NE(ground, nullptr);
        // The patch was flooded with the ground: it is cut out again at its own level.
        std::vector<Cell> patch;
        for (int i = 0; i < size; i++) patch.push_back(C(c.X + i / 2 - 18, c.Y + i % 2));
        for (Cell const& p : patch) {
            Map[p].Level = 8;
            Map[p].IsoTileTypeIndex = 0;
            MapRegionClass::Get_Cell_Data(p)->Region = -1;
        }
        // The seed's west neighbour belongs to region 7 at level 12.
        Cell const seed = patch[0];
        Rec(seed.X - 1, seed.Y).Region = 7;
        At(seed.X - 1, seed.Y).Level = 12;
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        MapRegionClass* made = MapRegionClass::Create_Region_From_Cell(&Map[seed]);
        CountedGenerator = nullptr;
        EXPECT_EQ(CountedDraws, 0u);
        if (size == 74) {
            EXPECT_EQ(made, nullptr);
            for (Cell const& p : patch) {
                EXPECT_EQ(MapRegionClass::Get_Cell_Data(p)->Region, 7);
                EXPECT_EQ(Map[p].Level, 12);
            }
            EXPECT_EQ(MapRegionClass::TotalCount, 1) << "no number is used up";
        } else {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->ID, 1);
            EXPECT_EQ(made->CellCount, 75);
            EXPECT_EQ(made->Level, 8);
            EXPECT_FALSE(made->IsWater);
            for (Cell const& p : patch) EXPECT_EQ(Map[p].Level, 8);
        }
        MapRegionClass::Delete_All_Regions();
    }
}

TEST_F(Regions, WithoutAWestNeighbourThePatchGoesNorth) {
    Flat_Map(40, 40);
    new MapRegionClass(Centre());
    // A cell of the map whose west neighbour is off it and whose north one is on it.
    Cell seed{0, 0};
    for (Cell const& c : Map_Cells()) {
        if (!On(c.X - 1, c.Y) && On(c.X, c.Y - 1)) {
            seed = c;
            break;
        }
    }
    ASSERT_NE(seed, (Cell{0, 0}));
    for (Cell const& c : Map_Cells()) Rec(c.X, c.Y).Region = 0;
    Rec(seed.X, seed.Y).Region = -1;
    At(seed.X, seed.Y).Level = 8;
    Rec(seed.X, seed.Y - 1).Region = 3;
    At(seed.X, seed.Y - 1).Level = 0;
    EXPECT_EQ(MapRegionClass::Create_Region_From_Cell(&Map[seed]), nullptr);
    EXPECT_EQ(Rec(seed.X, seed.Y).Region, 3);
    EXPECT_EQ(At(seed.X, seed.Y).Level, 0);
}

TEST_F(Regions, AWetCellIsARegionOfItsOwn) {
    Flat_Map(40, 40);
    new MapRegionClass(Centre());
    Cell const c = Centre();
    At(c.X, c.Y).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    MapRegionClass* made = MapRegionClass::Create_Region_From_Cell(&At(c.X, c.Y));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsWater);
    EXPECT_EQ(made->CellCount, 1);
    EXPECT_EQ(made->ID, 1);
    // Its dry neighbours were looked at and left unclaimed.
    EXPECT_EQ(Rec(c.X + 1, c.Y).Region, -1);
    EXPECT_EQ(Rec(c.X + 1, c.Y).Spread, 1);
}

TEST_F(Regions, TheFirstSmallPatchTakesItsNeighboursLevelAndIsFloodedAgain) {
    Flat_Map(40, 40);
    Cell const c = Centre();
    // Ten cells at level 8; the ground around at 4; the patch's first slot comes first.
    std::vector<Cell> patch;
    for (int i = 0; i < 10; i++) patch.push_back(C(c.X + i % 5, c.Y + i / 5));
    for (Cell const& p : patch) Map[p].Level = 8;
    tv2test::Load_Draws({Word_For(3, 10)});
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_EQ(MapRegionClass::Create_Region_From_Cell(&Map[patch[0]]), nullptr);
    EXPECT_EQ(CountedDraws, 1u) << "one border cell is picked";
    for (Cell const& p : patch) {
        EXPECT_EQ(MapRegionClass::Get_Cell_Data(p)->Region, -1);
        EXPECT_EQ(Map[p].Level, 4);
    }
    CountedDraws = 0;
    MapRegionClass::Create_Land_Regions(true);
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
    // The second flood has number 0 too: the patch and its ring of 18, stamped by the first,
    // are skipped by it and then handed to it as a small patch of their own.
    ASSERT_EQ(MapRegionClass::MapRegions.Count(), 1);
    EXPECT_EQ(MapRegionClass::MapRegions[0]->CellCount, int(Map_Cells().size()) - 28);
    EXPECT_TRUE(MapRegionClass::MapRegions[0]->IsFinal);
    EXPECT_EQ(Count_Region(0), int(Map_Cells().size()));

    // A patch that is the whole map has no border: it is a region, without a draw.
    Flat_Map(40, 40);
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    MapRegionClass* all = MapRegionClass::Create_Region_From_Cell(&Map[Map_Cells()[0]]);
    CountedGenerator = nullptr;
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->CellCount, int(Map_Cells().size()));
    EXPECT_EQ(CountedDraws, 0u);
}

TEST_F(Regions, GrowthTakesRingsUntilItMeetsAnotherRegion) {
    Flat_Map(40, 40);
    Cell const c = Centre();
    auto* region = new MapRegionClass(c);
    Rec(c.X, c.Y).Region = region->ID;
    // Another level beside it never stops or feeds the growth.
    Rec(c.X + 1, c.Y).Region = 5;
    At(c.X + 1, c.Y).Level = 8;
    EXPECT_TRUE(region->Grow(2));
    int in = 0;
    for (int y = -3; y <= 3; y++)
        for (int x = -3; x <= 3; x++)
            if (Rec(c.X + x, c.Y + y).Region == region->ID) in++;
    EXPECT_EQ(in, 25 - 1) << "two rings around the seed, but not the cell above it";
    EXPECT_EQ(Rec(c.X + 1, c.Y).Region, 5);
    EXPECT_EQ(At(c.X + 1, c.Y).Level, 8);
    EXPECT_TRUE(region->Grow(0));
    EXPECT_EQ(Count_Region(region->ID), 24);

    // A cell of another region at the level five cells east: the fourth ring meets it, and the
    // third stays claimed.
    Rec(c.X + 5, c.Y).Region = 6;
    EXPECT_FALSE(region->Grow(4));
    EXPECT_EQ(Rec(c.X + 5, c.Y).Region, 6);
    for (int y = -3; y <= 3; y++)
        for (int x = -3; x <= 3; x++) {
            if (x == 1 && y == 0) continue;
            EXPECT_EQ(Rec(c.X + x, c.Y + y).Region, region->ID) << x << "," << y;
        }

    // An unclaimed cell at the level that is not clear stops it too.
    Flat_Map(40, 40);
    auto* other = new MapRegionClass(c);
    Rec(c.X, c.Y).Region = other->ID;
    At(c.X, c.Y + 2).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    EXPECT_FALSE(other->Grow(3));
    EXPECT_EQ(Rec(c.X, c.Y + 2).Region, -1);
}

TEST_F(Regions, WaterOfNineThousandCellsGrowsSixRingsOnSeaMapsAndFiveOnTerraces) {
    for (int type : {0, 3}) {
        Flat_Map(100, 100, type);
        Cell const c = Centre();
        // 90 x 100 cells of water at the map's level.
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 90; x++) {
                ASSERT_TRUE(On(c.X - 45 + x, c.Y - 50 + y));
                At(c.X - 45 + x, c.Y - 50 + y).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
            }
        RandomMapGen.Init_Regions();
        ASSERT_GE(MapRegionClass::MapRegions.Count(), 2);
        MapRegionClass* water = MapRegionClass::MapRegions[0];
        EXPECT_TRUE(water->IsWater);
        EXPECT_EQ(water->CellCount, 9000);
        int const rings = type == 0 ? 6 : 5;
        std::vector<int> const d = Distances([](Cell const& at) { return Map[at].Is_Tile_With_Water(); },
                                             [](Cell const&) { return true; });
        int wrong = 0;
        for (Cell const& at : Map_Cells()) {
            int const dist = d[size_t(at.X + at.Y * MapCellStride)];
            bool const in_water = Rec(at.X, at.Y).Region == water->ID;
            if (in_water != (dist >= 0 && dist <= rings)) wrong++;
        }
        EXPECT_EQ(wrong, 0) << "map type " << type;
        // The land around, in the corners the water leaves, is dry.
        for (int i = 1; i < MapRegionClass::MapRegions.Count(); i++)
            EXPECT_FALSE(MapRegionClass::MapRegions[i]->IsWater);
        MapRegionClass::Delete_All_Regions();
    }
}

TEST_F(Regions, ExpandableLandGoesBackToItsWater) {
    Flat_Map(40, 40);
    Cell const c = Centre();
    auto* water = new MapRegionClass(c);
    Rec(c.X, c.Y).Region = water->ID;
    // A chain of expandable cells, one of them cut off by a cell that is not.
    for (int i = 1; i <= 4; i++) Rec(c.X + i, c.Y).IsExpandable = true;
    Rec(c.X + 6, c.Y).IsExpandable = true;
    EXPECT_TRUE(water->Claim_Expandable_Cells());
    for (int i = 1; i <= 4; i++) EXPECT_EQ(Rec(c.X + i, c.Y).Region, water->ID);
    EXPECT_EQ(Rec(c.X + 5, c.Y).Region, -1);
    EXPECT_EQ(Rec(c.X + 6, c.Y).Region, -1);
}

TEST_F(Regions, InteriorCellsLieMoreThanEightRingsFromOtherRegions) {
    Flat_Map(50, 50);
    Cell const c = Centre();
    auto* a = new MapRegionClass(c);
    auto* b = new MapRegionClass(c);
    // Region a: a block of 30 x 26; region b: everything else; b's records are marked already.
    for (Cell const& at : Map_Cells()) {
        bool const in_a = std::abs(at.X - c.X) < 15 && at.Y >= c.Y - 13 && at.Y < c.Y + 13;
        Rec(at.X, at.Y).Region = in_a ? a->ID : b->ID;
        Rec(at.X, at.Y).IsInterior = !in_a;
        Rec(at.X, at.Y).Spread = 77;
    }
    a->Mark_Interior_Cells();
    std::vector<int> const d = Distances([&](Cell const& at) { return Rec(at.X, at.Y).Region != a->ID; },
                                         [](Cell const&) { return true; });
    int interior = 0;
    for (Cell const& at : Map_Cells()) {
        MapRegionClass::CellData const& r = Rec(at.X, at.Y);
        bool const in_a = std::abs(at.X - c.X) < 15 && at.Y >= c.Y - 13 && at.Y < c.Y + 13;
        EXPECT_EQ(r.Region, in_a ? a->ID : b->ID);
        EXPECT_EQ(r.IsInterior, in_a && d[size_t(at.X + at.Y * MapCellStride)] > 8);
        EXPECT_EQ(r.Spread, -1);
        if (r.IsInterior) interior++;
    }
    // 29 x 26 less eight rings on each side.
    EXPECT_EQ(interior, 13 * 10);
}

TEST_F(Regions, ClearingCellsKeepsOrSetsTheirLevels) {
    Flat_Map(40, 40);
    Cell const c = Centre();
    auto* region = new MapRegionClass(c);
    for (int i = 0; i < 5; i++) {
        Rec(c.X + i, c.Y).Region = region->ID;
        Rec(c.X + i, c.Y).IsExpandable = true;
        At(c.X + i, c.Y).Level = 9;
        At(c.X + i, c.Y).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    }
    region->CellCount = 5;
    region->Clear_Cells(4, -1);
    EXPECT_EQ(region->CellCount, 0);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(Rec(c.X + i, c.Y).Region, 4);
        EXPECT_FALSE(Rec(c.X + i, c.Y).IsExpandable);
        EXPECT_EQ(At(c.X + i, c.Y).Level, 9);
        EXPECT_EQ(At(c.X + i, c.Y).IsoTileTypeIndex, 0);
    }
    RandomMapGen.BaseLevel = 2;
    RandomMapGen.Clear_Region_Cells(4, 6, -1, IsometricTileTypeClass::WaterSet);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(Rec(c.X + i, c.Y).Region, 6);
        EXPECT_EQ(At(c.X + i, c.Y).Level, 2);
        EXPECT_EQ(At(c.X + i, c.Y).IsoTileTypeIndex, IsometricTileTypeClass::WaterSet);
    }
    RandomMapGen.Clear_Region_Cells(6, 1, 7, 0);
    EXPECT_EQ(At(c.X, c.Y).Level, 7);
    region->Increase_Height(-3);
    EXPECT_EQ(At(c.X, c.Y).Level, 7) << "region 0 owns none of them";
    Rec(c.X, c.Y).Region = region->ID;
    region->Increase_Height(-3);
    EXPECT_EQ(At(c.X, c.Y).Level, 4);
}

TEST_F(Regions, TheSizeLimitFollowsTheSettingAndTheMapsArea) {
    // python3: int((s * 0.005 + 0.05) * w * h * 2)
    struct Case {
        int side, size, limit;
    } const cases[] = {{70, 0, 490},   {70, 50, 2940},  {70, 100, 5390},
                       {120, 0, 1440}, {120, 50, 8640}, {120, 100, 15840}};
    for (Case const& c : cases) {
        RandomMapGen.MapWidth = c.side;
        RandomMapGen.MapHeight = c.side;
        RandomMapGen.Settings.RegionSize = c.size;
        EXPECT_EQ(MapRegionClass::Region_Size_Limit(), c.limit) << c.side << " " << c.size;
    }
}

TEST_F(Regions, ARegionOfTheLimitStaysAndOneMoreIsSplit) {
    // A 10 x 20 map: a limit of 20 cells.
    for (int size : {20, 21}) {
        Flat_Map(40, 40);
        RandomMapGen.MapWidth = 10;
        RandomMapGen.MapHeight = 20;
        Cell const c = Centre();
        // A final ring of ground around a block of 7 x 3 (less one cell for 20), water beyond.
        auto* ground = new MapRegionClass(c);
        auto* block = new MapRegionClass(c);
        auto* water = new MapRegionClass(c);
        water->IsWater = true;
        ground->IsFinal = true;
        for (Cell const& at : Map_Cells()) Rec(at.X, at.Y).Region = water->ID;
        for (int y = -1; y <= 3; y++)
            for (int x = -1; x <= 7; x++) Rec(c.X + x, c.Y + y).Region = ground->ID;
        for (int i = 0; i < 21; i++) Rec(c.X + i % 7, c.Y + i / 7).Region = i < size ? block->ID : ground->ID;
        RMGGaussian.Uniform = Fixed_Uniform;
        RMGGaussian.HasSpare = false;
        MapRegionClass::Make_Ice_Regions();
        EXPECT_TRUE(ground->IsFinal);
        EXPECT_FALSE(water->IsFinal) << "water is never split nor marked";
        EXPECT_EQ(water->SplitCount, 0);
        if (size == 20) {
            ASSERT_EQ(MapRegionClass::MapRegions.Count(), 3);
            EXPECT_TRUE(block->IsFinal);
            EXPECT_EQ(block->CellCount, 20);
            EXPECT_EQ(block->Bounds, (TRect<int>{c.X, c.Y, 7, 3}));
        } else {
            // The split region is gone; its pieces, all small, joined the ground around.
            EXPECT_EQ(MapRegionClass::MapRegions.ID(block), -1);
            EXPECT_EQ(MapRegionClass::MapRegions.Count(), 2);
            EXPECT_EQ(ground->CellCount, 24 + 21);
            EXPECT_EQ(Count_Region(ground->ID), 24 + 21);
        }
        MapRegionClass::Delete_All_Regions();
    }
}

// A straight row of n cells west to east as a region of its own, the ground around it region
// 0 with a big count at level `ground_level`, from `blocked` on the row's tiles not clear.
struct Row {
    MapRegionClass* Ground;
    MapRegionClass* Line;
    std::vector<Cell> Cells;
};

Row Make_Row(int n, int ground_level, int blocked, int ground_count) {
    Flat_Map(150, 150);
    Cell const c = Centre();
    Row row;
    row.Ground = new MapRegionClass(c);
    row.Line = new MapRegionClass(c);
    row.Ground->CellCount = ground_count;
    row.Ground->Level = ground_level;
    for (Cell const& at : Map_Cells()) {
        Rec(at.X, at.Y).Region = -1;
        At(at.X, at.Y).Level = static_cast<signed char>(ground_level);
    }
    // The ground is one ring around the row; past it, no region.
    for (int i = -1; i <= n; i++)
        for (int dy = -1; dy <= 1; dy++) Rec(c.X - n / 2 + i, c.Y + dy).Region = row.Ground->ID;
    // West to east, in the list too: the remainder at its end is made first and settled last.
    for (int i = 0; i < n; i++) {
        Cell const at = C(c.X - n / 2 + i, c.Y);
        row.Cells.push_back(at);
        row.Line->Cells.Add(at);
        Rec(at.X, at.Y).Region = row.Line->ID;
        Map[at].Level = 4;
        if (i >= blocked) Map[at].IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    }
    row.Line->CellCount = n;
    row.Line->Level = 4;
    return row;
}

TEST_F(Regions, ACarveTakesItsDrawnSizeOrWhatItReachesAndSmallPiecesJoinTheGround) {
    // n = 240: the carve's size is drawn in [30, 80]; 30 + 7 = 37 cells.
    struct Case {
        int blocked;
        int carved;
    } const cases[] = {{240, 37}, {10, 10}};
    for (Case const& k : cases) {
        Row row = Make_Row(240, 4, k.blocked, 100000);
        ASSERT_TRUE(On(row.Cells.front().X - 1, row.Cells.front().Y));
        tv2test::Load_Draws({});
        // The size, the start (the row's west end, the list's first entry), the heading; then
        // one score a queued cell; then the remainder's level.
        RMGRandom.Table[0] = Word_For(7, 51);
        RMGRandom.Table[1] = Word_For(0, 240);
        RMGRandom.Table[2] = 0;
        RMGGaussian.Uniform = Fixed_Uniform;
        RMGGaussian.HasSpare = false;
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        int const ground_before = row.Ground->Cells.Count();
        EXPECT_TRUE(row.Line->Split_Region());
        CountedGenerator = nullptr;
        EXPECT_EQ(row.Line->SplitCount, 1);
        // Each carved cell queued its east neighbour; the carve that ran dry queued one fewer.
        EXPECT_EQ(CountedDraws, unsigned(3 + (k.blocked == 240 ? k.carved : k.carved - 1) + 1));
        // The carved west end joins the ground (the largest dry neighbour) at its level.
        EXPECT_EQ(row.Ground->Cells.Count() - ground_before, k.carved);
        for (int i = 0; i < 240; i++) {
            int const r = MapRegionClass::Get_Cell_Data(row.Cells[size_t(i)])->Region;
            if (i < k.carved)
                EXPECT_EQ(r, row.Ground->ID) << i;
            else
                EXPECT_GE(r, 2) << i;
        }
        // The remainder, one piece of more than 100 cells, had the ground at 4 beside it: 8.
        int pieces = 0;
        for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++) {
            MapRegionClass* r = MapRegionClass::MapRegions[i];
            if (r == row.Ground || r == row.Line) continue;
            pieces++;
            EXPECT_EQ(r->CellCount, 240 - k.carved);
            EXPECT_EQ(r->Level, 8);
            EXPECT_EQ(Map[r->Cells[0]].Level, 8);
        }
        EXPECT_EQ(pieces, 1);
        delete row.Line;
        MapRegionClass::Delete_All_Regions();
    }
}

TEST_F(Regions, APieceTakesALevelOneCliffFromItsNeighbours) {
    // The remainder of a 240-cell row (203 cells) beside ground of the given levels.
    struct Case {
        int west_level, east_level;
        unsigned pick;
        int level;
    } const cases[] = {
        {0, 8, 0, 4}, {4, 8, 0, 8}, {4, 8, 1, 4}, {4, 4, 0, 8}, {8, 8, 0, 4}, {0, 0, 0, 4},
    };
    for (auto const& k : cases) {
        Row row = Make_Row(240, k.west_level, 240, 100000);
        // The east end and its ring are a second dry region.
        auto* east = new MapRegionClass(row.Cells.back());
        east->Level = k.east_level;
        east->CellCount = 5;
        Cell const e = row.Cells.back();
        for (int dy = -1; dy <= 1; dy++) Rec(e.X + 1, e.Y + dy).Region = east->ID;
        tv2test::Load_Draws({});
        RMGRandom.Table[0] = Word_For(7, 51);
        RMGRandom.Table[1] = Word_For(0, 240);
        RMGRandom.Table[2] = 0;
        // 37 scores, then the level's pick.
        RMGRandom.Table[3 + 37] = Word_For(k.pick, 2);
        RMGGaussian.Uniform = Fixed_Uniform;
        RMGGaussian.HasSpare = false;
        EXPECT_TRUE(row.Line->Split_Region());
        MapRegionClass* piece = nullptr;
        for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++) {
            MapRegionClass* r = MapRegionClass::MapRegions[i];
            if (r != row.Ground && r != row.Line && r != east) piece = r;
        }
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->CellCount, 203);
        EXPECT_EQ(piece->Level, k.level) << k.west_level << " " << k.east_level << " " << k.pick;
        delete row.Line;
        MapRegionClass::Delete_All_Regions();
    }
}

TEST_F(Regions, APieceOfAHundredCellsMergesAndOneOfMoreGetsALevel) {
    // Rows of 137 and 138 cells: carves of 37 (137 / 8 + 20 and 138 / 8 + 20) leave 100 and 101.
    for (int n : {137, 138}) {
        // The carve joins the ground; the remainder's largest dry neighbour is the east one.
        Row row = Make_Row(n, 0, n, 100000);
        auto* big = new MapRegionClass(row.Cells.back());
        big->Level = 12;
        big->CellCount = 200000;
        Cell const e = row.Cells.back();
        for (int dy = -1; dy <= 1; dy++) Rec(e.X + 1, e.Y + dy).Region = big->ID;
        tv2test::Load_Draws({});
        RMGRandom.Table[0] = Word_For(20, unsigned(n / 3 - n / 8 + 1));
        RMGRandom.Table[1] = Word_For(0, unsigned(n));
        RMGRandom.Table[2] = 0;
        RMGGaussian.Uniform = Fixed_Uniform;
        RMGGaussian.HasSpare = false;
        EXPECT_TRUE(row.Line->Split_Region());
        if (n == 137) {
            // 100 cells: into the largest dry neighbour, at its level.
            EXPECT_EQ(big->CellCount, 200100);
            EXPECT_EQ(Map[e].Level, 12);
            EXPECT_EQ(MapRegionClass::Get_Cell_Data(e)->Region, big->ID);
        } else {
            // 101 cells: neighbours at 0 and 12 span no cliff rule; the piece keeps its level.
            EXPECT_EQ(big->CellCount, 200000);
            EXPECT_EQ(Map[e].Level, 4);
        }
        delete row.Line;
        MapRegionClass::Delete_All_Regions();
    }
}

TEST_F(Regions, BorderListsAndRingPeeling) {
    Flat_Map(40, 40);
    Cell const c = Centre();
    auto* a = new MapRegionClass(c);
    // A 5 x 5 block claimed, the rest unclaimed.
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++) {
            Rec(c.X + x, c.Y + y).Region = a->ID;
            a->Cells.Add(C(c.X + x, c.Y + y));
        }
    a->CellCount = 25;
    std::unique_ptr<DynamicVectorClass<Cell>> one(a->Build_Border_Cell_List());
    std::unique_ptr<DynamicVectorClass<Cell>> two(a->Build_Border_Cell_List2());
    EXPECT_EQ(one->Count(), 16);
    EXPECT_EQ(two->Count(), 16);
    std::unique_ptr<DynamicVectorClass<Cell>> outside(RandomMapGen.Build_Region_Border_Cell_List(-1));
    // The unclaimed ring around the block, and the unclaimed cells at no claimed one: none.
    EXPECT_EQ(outside->Count(), 7 * 7 - 25);
    for (int i = 0; i < outside->Count(); i++) {
        Cell const at = (*outside)[i];
        EXPECT_TRUE(std::abs(at.X - (c.X + 2)) == 3 || std::abs(at.Y - (c.Y + 2)) == 3);
    }

    for (Cell const& at : Map_Cells()) Rec(at.X, at.Y).Spread = 9;
    a->Reassign_Border_Cells(1, 3);
    EXPECT_EQ(Count_Region(3), 16);
    EXPECT_EQ(Count_Region(a->ID), 9);
    EXPECT_EQ(Rec(c.X, c.Y).Spread, 9) << "one ring leaves the marks";
    a->Reassign_Border_Cells(2, 4);
    EXPECT_EQ(Count_Region(4), 9);
    for (Cell const& at : Map_Cells()) EXPECT_EQ(Rec(at.X, at.Y).Spread, -1);
}

TEST_F(Regions, NeighboursAreListedOnceInNumberOrder) {
    Flat_Map(40, 40);
    Cell const c = Centre();
    std::vector<MapRegionClass*> r;
    for (int i = 0; i < 5; i++) r.push_back(new MapRegionClass(c));
    for (Cell const& at : Map_Cells()) Rec(at.X, at.Y).Region = 4;
    // Region 2 in the middle with 3 to the west, 0 to the east and 1 to the south; 4 all around.
    for (int y = -3; y <= 3; y++)
        for (int x = -3; x <= 3; x++) Rec(c.X + x, c.Y + y).Region = 2;
    for (int y = -3; y <= 3; y++) Rec(c.X - 4, c.Y + y).Region = 3;
    for (int y = -3; y <= 3; y++) Rec(c.X + 4, c.Y + y).Region = 0;
    Rec(c.X, c.Y + 4).Region = 1;
    r[2]->Build_Neighbor_Regions();
    ASSERT_NE(r[2]->Neighbors, nullptr);
    std::vector<int> got;
    for (int i = 0; i < r[2]->Neighbors->Count(); i++) got.push_back((*r[2]->Neighbors)[i]);
    EXPECT_EQ(got, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(r[2]->CellCount, 49);
    for (MapRegionClass* region : r) {
        delete region->Neighbors;
        region->Neighbors = nullptr;
    }
}

TEST_F(Regions, ThePlanDrawsForEachPairOfLevels) {
    // Three land regions side by side: 0 at 4, 1 at 4, 2 at 8; 0 touches 1, 1 touches 2.
    struct Case {
        int access;
        unsigned first;
        unsigned draws;
    } const cases[] = {
        {0, 0, 1 + 100},        // one ramp asked, 100 tries that all fail
        {100, 100, 1 + 100},    // a draw of 100 is not below 100: one ramp
        {100, 99, 1 + 1 + 100}, // else two or three
        {50, 49, 1 + 1 + 100},
    };
    for (auto const& k : cases) {
        Flat_Map(40, 40);
        RandomMapGen.Settings.Accessibility = k.access;
        Cell const c = Centre();
        std::vector<MapRegionClass*> r;
        for (int i = 0; i < 3; i++) r.push_back(new MapRegionClass(c));
        for (Cell const& at : Map_Cells()) {
            int const region = at.X < c.X ? 0 : at.X < c.X + 5 ? 1 : 2;
            Rec(at.X, at.Y).Region = region;
            At(at.X, at.Y).Level = region == 2 ? 8 : 4;
        }
        r[2]->Level = 8;
        for (MapRegionClass* region : r) region->Build_Neighbor_Regions();
        tv2test::Load_Draws({Word_For(k.first, 101)});
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        for (MapRegionClass* region : r) region->Make_Region_Connections();
        CountedGenerator = nullptr;
        EXPECT_EQ(CountedDraws, k.draws) << k.access << " " << k.first;
        EXPECT_TRUE(r[0]->IsConnected) << "a pair at one level is no pair";
        // The low strip is five cells wide: every ramp's area reaches into region 0.
        EXPECT_FALSE(r[1]->IsConnected) << "no room for a ramp";
        EXPECT_TRUE(r[2]->IsConnected) << "the pair belongs to its lower number";
        for (MapRegionClass* region : r) {
            delete region->Neighbors;
            region->Neighbors = nullptr;
        }
        MapRegionClass::Delete_All_Regions();
    }
}

TEST_F(Regions, WaterIsBridgedBetweenTheLandAtItsLevel) {
    // A water strip between two land regions at its level: one bridge, its start cell and one
    // coin at each end.
    Flat_Map(40, 40);
    Cell const c = Centre();
    std::vector<MapRegionClass*> r;
    for (int i = 0; i < 3; i++) r.push_back(new MapRegionClass(c));
    r[1]->IsWater = true;
    for (Cell const& at : Map_Cells()) {
        int const region = at.X < c.X ? 0 : at.X < c.X + 3 ? 1 : 2;
        Rec(at.X, at.Y).Region = region;
        if (region == 1) At(at.X, at.Y).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    }
    for (MapRegionClass* region : r) region->Build_Neighbor_Regions();
    unsigned const slots = unsigned(MapCellStride * MapCellStride);
    tv2test::Load_Draws(
        {Word_For(unsigned(c.X + 1 + c.Y * MapCellStride), slots), Word_For(0, 2), Word_For(0, 2)});
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    for (MapRegionClass* region : r) region->Make_Region_Connections();
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 3u);
    EXPECT_EQ(At(c.X - 1, c.Y).OverlayTypeIndex, 94);
    EXPECT_EQ(At(c.X + 3, c.Y).OverlayTypeIndex, 92);
    EXPECT_EQ(At(c.X + 1, c.Y + 1).OverlayData, 2);
    for (MapRegionClass* region : r) {
        delete region->Neighbors;
        region->Neighbors = nullptr;
    }
}

TEST_F(Regions, ABuiltRampEndsThePairsTries) {
    // Region 0 at 4 west of the centre, region 1 at 8 from it: the first border cell tried is
    // the centre, where the west case holds and builds.
    Flat_Map(40, 40);
    Cell const c = Centre();
    std::vector<MapRegionClass*> r;
    for (int i = 0; i < 2; i++) r.push_back(new MapRegionClass(c));
    for (Cell const& at : Map_Cells()) {
        bool const high = at.X >= c.X;
        Rec(at.X, at.Y).Region = high ? 1 : 0;
        At(at.X, at.Y).Level = high ? 8 : 4;
    }
    r[0]->Level = 4;
    r[1]->Level = 8;
    for (MapRegionClass* region : r) region->Build_Neighbor_Regions();
    DynamicVectorClass<Cell>* border = r[1]->Build_Border_Cell_List();
    int at = -1;
    for (int i = 0; i < border->Count(); i++)
        if ((*border)[i] == c) at = i;
    ASSERT_GE(at, 0);
    tv2test::Load_Draws({Word_For(0, 101), Word_For(unsigned(at), unsigned(border->Count())), Word_For(0, 2),
                         Word_For(0, 2)});
    delete border;
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    for (MapRegionClass* region : r) region->Make_Region_Connections();
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 4u);
    EXPECT_TRUE(r[0]->IsConnected);
    // The band of the west ramp: rows around the centre, four cells from the column west of it.
    for (int y = c.Y - 1; y <= c.Y + 1; y++) {
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(At(c.X - 1 - k, y).Level, 7 - k) << y << " " << k;
            EXPECT_EQ(At(c.X - 1 - k, y).SlopeIndex, 1) << y << " " << k;
        }
    }
    for (MapRegionClass* region : r) {
        delete region->Neighbors;
        region->Neighbors = nullptr;
    }
}

TEST_F(Regions, AlternateCliffsWithinTheirGroups) {
    int const set = IsometricTileTypeClass::CliffSet;
    ASSERT_GE(set, 0);
    struct Case {
        int offset;
        unsigned draw; // the draw's value, -1 for none
        int span;
        int result;
    } const cases[] = {
        {4, 0, 2, 5},   {4, 1, 2, 6},   {5, 0, 2, 4},   {5, 1, 2, 6},   {6, 0, 2, 4},
        {6, 1, 2, 5},   {8, 1, 2, 10},  {9, 0, 2, 8},   {13, 1, 2, 12}, {14, 0, 2, 15},
        {22, 1, 2, 24}, {23, 1, 2, 24}, {36, 0, 2, 34}, {35, 1, 2, 36}, {28, 0, 0, 29},
        {29, 0, 0, 28}, {0, 0, 0, 0},   {7, 0, 0, 7},   {39, 0, 0, 39},
    };
    for (auto const& k : cases) {
        tv2test::Load_Draws({k.span == 0 ? 0u : Word_For(k.draw, 2)});
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        EXPECT_EQ(RandomMapGen.Pick_Alternate_Cliff(set + k.offset), set + k.result) << k.offset;
        CountedGenerator = nullptr;
        EXPECT_EQ(CountedDraws, k.span == 0 ? 0u : 1u) << k.offset;
    }
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_EQ(RandomMapGen.Pick_Alternate_Cliff(set + 40), set + 40);
    EXPECT_EQ(RandomMapGen.Pick_Alternate_Cliff(0), 0);
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
}

TEST_F(Regions, CornerFixesLowerOrRaiseOneCell) {
    Flat_Map(40, 40);
    Cell const c = Centre();
    auto first_with = [](int mask, int f1, int m1, int f2, int m2) {
        for (Cell const& at : Map_Cells()) {
            CellClass& cell = Map[at];
            if (Map.Get_High_Ground_Mask(&cell) != mask) continue;
            if (Map.Get_High_Ground_Mask(&cell.Adjacent_Cell(FacingType(f1))) != m1) continue;
            if (f2 >= 0 && Map.Get_High_Ground_Mask(&cell.Adjacent_Cell(FacingType(f2))) != m2) continue;
            return at;
        }
        return Cell{0, 0};
    };
    // High ground south-west of the diagonal Y - X = c.Y - c.X: the cells on it see S, SW and
    // W one cliff up (56), and so does each one's south-east neighbour.
    for (bool clear : {true, false}) {
        Flat_Map(40, 40);
        for (Cell const& at : Map_Cells()) {
            if (at.Y - at.X < c.Y - c.X + 1) continue;
            At(at.X, at.Y).Level = 8;
            if (!clear) At(at.X, at.Y).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
        }
        Cell const first = first_with(56, 3, 56, -1, 0);
        ASSERT_NE(first, (Cell{0, 0}));
        Rec(first.X, first.Y).Region = 5;
        // Every draw 0: each corner in turn lowers its west neighbour.
        tv2test::Load_Draws({});
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        RandomMapGen.Fixup_Cliff_Corners();
        CountedGenerator = nullptr;
        if (clear) {
            EXPECT_GE(CountedDraws, 1u);
            EXPECT_EQ(At(first.X - 1, first.Y).Level, 4);
            EXPECT_EQ(Rec(first.X - 1, first.Y).Region, 5);
        } else {
            EXPECT_EQ(CountedDraws, 0u) << "a west neighbour that is not clear stays, without a draw";
            EXPECT_EQ(At(first.X - 1, first.Y).Level, 8);
        }
    }
    // A draw of 1 leaves the corner.
    Flat_Map(40, 40);
    for (Cell const& at : Map_Cells())
        if (at.Y - at.X >= c.Y - c.X + 1) At(at.X, at.Y).Level = 8;
    Cell const corner = first_with(56, 3, 56, -1, 0);
    tv2test::Load_Draws({Word_For(1, 2)});
    RandomMapGen.Fixup_Cliff_Corners();
    EXPECT_EQ(At(corner.X - 1, corner.Y).Level, 8);

    // High ground north-west of the diagonal X + Y = c.X + c.Y: its cells see W, NW and N up
    // (224), and so do their south-west and north-east neighbours: raised without a draw.
    Flat_Map(40, 40);
    for (Cell const& at : Map_Cells())
        if (at.X + at.Y < c.X + c.Y) At(at.X, at.Y).Level = 8;
    Cell const raise = first_with(224, 5, 224, 1, 224);
    ASSERT_NE(raise, (Cell{0, 0}));
    Rec(raise.X - 1, raise.Y).Region = 9;
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    RandomMapGen.Fixup_Cliff_Corners();
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
    EXPECT_EQ(At(raise.X, raise.Y).Level, 8);
    EXPECT_EQ(Rec(raise.X, raise.Y).Region, 9);
}

TEST_F(Regions, TouchingOneCellCliffsAreNeverVaried) {
    Flat_Map(40, 40);
    int const set = IsometricTileTypeClass::CliffSet;
    ASSERT_TRUE(Is_Valid_Tile_Type(set + 4));
    ASSERT_NE(IsometricTileTypes[set + 4]->Tile_Data(), nullptr);
    IsometricTileTypeClass::TileFileHeader header;
    std::memcpy(&header, IsometricTileTypes[set + 4]->Tile_Data(), sizeof header);
    ASSERT_EQ(header.Width, 1) << "the demo's cliff pieces are one cell each";
    Cell const c = Centre();
    for (Cell const& at : {c, C(c.X, c.Y + 1), C(c.X + 1, c.Y)}) {
        Map[at].IsoTileTypeIndex = set + 4;
        Map[at].SubTileIndex = 0;
    }
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
#if TV2_EDITION_QM
    RandomMapGen.Fixup_Cliff_Edges();
#else
    RandomMapGen.Vary_Cliff_Runs();
#endif
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
    EXPECT_EQ(At(c.X, c.Y + 1).IsoTileTypeIndex, set + 4);
    EXPECT_EQ(At(c.X + 1, c.Y).IsoTileTypeIndex, set + 4);
}

TEST_F(Regions, SeaMapsRunNoneOfTheTerraceSteps) {
    Flat_Map(40, 40, 1);
    Cell const c = Centre();
    At(c.X, c.Y).Level = 8;
    new MapRegionClass(c);
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    RandomMapGen.Make_Regions();
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
    EXPECT_EQ(At(c.X, c.Y).Level, 8);
    EXPECT_EQ(MapRegionClass::MapRegions.Count(), 1);
}

struct Summary {
    std::vector<int> Levels;
    std::vector<int> Tiles;
    unsigned Draws;
    bool operator==(Summary const&) const = default;
};

Summary Take() {
    Summary s;
    for (Cell const& at : Map_Cells()) {
        s.Levels.push_back(Map[at].Level);
        s.Tiles.push_back(Map[at].IsoTileTypeIndex * 256 + Map[at].SubTileIndex);
    }
    s.Draws = CountedDraws;
    return s;
}

struct WholeCase {
    int type, players, size, seed;
    uint32_t digest;
    unsigned draws;
};

// Each case generated twice: the same cells and draws, the recorded digest of every cell's level,
// tile and sub-tile and the recorded draw count, terraces on the map's scale, and the terrain cut
// again into final regions that hold every cell once.
template <class Generate> void Whole_Step_Cases(Generate generate, std::vector<WholeCase> const& cases) {
    for (auto const& k : cases) {
        Summary runs[2];
        for (Summary& run : runs) {
            CountedGenerator = &RMGRandom;
            CountedDraws = 0;
            generate(k.type, k.players, k.size, k.seed);
            CountedGenerator = nullptr;
            run = Take();
        }
        EXPECT_TRUE(runs[0] == runs[1]) << k.type << " " << k.players << " " << k.seed;
        uint32_t h = 2166136261u;
        auto mix = [&h](uint32_t value) {
            for (int b = 0; b < 4; b++) h = (h ^ ((value >> (8 * b)) & 0xFF)) * 16777619u;
        };
        for (size_t i = 0; i < runs[0].Levels.size(); i++) {
            mix(uint32_t(runs[0].Levels[i]));
            mix(uint32_t(runs[0].Tiles[i]));
        }
        EXPECT_EQ(h, k.digest) << k.type << " " << k.players << " " << k.size << " " << k.seed;
        EXPECT_EQ(runs[0].Draws, k.draws) << k.type << " " << k.players << " " << k.size << " " << k.seed;
        // Terraces: more than one level, every level a whole number of cliffs above the lowest.
        std::vector<int> levels = runs[0].Levels;
        std::sort(levels.begin(), levels.end());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        EXPECT_GT(levels.size(), 1u) << k.type << " " << k.seed;
        // The ramps' eight-bit levels stay on the map's scale, and a ramp tile's cell slopes its way.
        EXPECT_GE(levels.front(), 0) << k.type << " " << k.seed;
        EXPECT_LE(levels.back(), 15) << k.type << " " << k.seed;
        int const ramp = IsometricTileTypeClass::RampStart;
        for (Cell const& at : Map_Cells()) {
            CellClass const& cell = Map[at];
            if (ramp < 0 || cell.IsoTileTypeIndex < ramp || cell.IsoTileTypeIndex >= ramp + 16) continue;
            EXPECT_EQ(cell.IsoTileTypeIndex, ramp + cell.SlopeIndex - 1) << at.X << " " << at.Y;
        }

        // The same terrain cut again: every dry region is final, and one above the limit only
        // took small pieces in after it was marked, so no cell is lost and none counted twice.
        MapRegionClass::Alloc_Cell_Data();
        for (Cell const& at : Map_Cells()) MapRegionClass::Get_Cell_Data(at)->Position = at;
        RandomMapGen.Init_Regions();
        MapRegionClass::Make_Ice_Regions();
        int total = 0;
        for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++) {
            MapRegionClass const* r = MapRegionClass::MapRegions[i];
            if (r->IsWater) continue;
            EXPECT_TRUE(r->IsFinal);
            EXPECT_FALSE(r->IsMerged);
            EXPECT_EQ(r->CellCount, r->Cells.Count());
            EXPECT_EQ(r->CellCount, Count_Region(r->ID));
            total += r->CellCount;
        }
        for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++)
            if (MapRegionClass::MapRegions[i]->IsWater)
                total += Count_Region(MapRegionClass::MapRegions[i]->ID);
        EXPECT_EQ(total, int(Map_Cells().size()));
        MapRegionClass::Delete_All_Regions();
        MapRegionClass::Free_Cell_Data();
    }
}

TEST_F(Regions, TerracedMapsComeOutTheSameTwice) {
    // Inland and mountainous maps of 2, 4 and 8 players at each region size, the seeds taken in
    // turn: a digest of every cell's level, tile and sub-tile, and the generation's draws, the
    // same in both editions (recorded from this code, with the water, ramps, hills and dressing, on
    // the demo theater with its sand and slope pieces and the demo rules' neutral building).
    std::vector<WholeCase> const cases = {
        {3, 2, 0, 1, 0x45C20920u, 92415u},    {3, 2, 50, 2, 0x3D3EED79u, 77847u},
        {3, 2, 100, 3, 0xBF23ACE1u, 78426u},  {3, 4, 0, 4, 0x6BD3F24Fu, 101605u},
        {3, 4, 50, 5, 0x4280EDB4u, 85021u},   {3, 4, 100, 1, 0x44C92C0Au, 81943u},
        {3, 8, 0, 2, 0x4D8CDB15u, 197580u},   {3, 8, 50, 3, 0x2C308CF3u, 177726u},
        {3, 8, 100, 4, 0x3D6BCA4Au, 164515u}, {4, 2, 0, 5, 0xD9029445u, 92519u},
        {4, 2, 50, 1, 0x282FB1B3u, 76288u},   {4, 2, 100, 2, 0x026E5A14u, 71992u},
        {4, 4, 0, 3, 0x2880581Fu, 102730u},   {4, 4, 50, 4, 0xB23E8103u, 86078u},
        {4, 4, 100, 5, 0xE74C1E01u, 83631u},  {4, 8, 0, 1, 0x813C2B5Eu, 196311u},
        {4, 8, 50, 2, 0x1BEC1EDDu, 166738u},  {4, 8, 100, 3, 0x36E3CB7Bu, 163568u},
    };
    Whole_Step_Cases(
        [this](int type, int players, int size, int seed) { Generate(type, players, size, seed); }, cases);
}

// The terraced test theater: the demo data with its cliff pieces 4 levels high, one whole cliff,
// laid loose beside the theater's archives. `Tall` and `Wide` list the pieces that stand two
// cells along Y or along X instead of one.
class TallCliffs : public Regions {
protected:
    // The cases script the stream; the suites after them draw from a seeded one.
    void TearDown() override {
        RMGRandom = Random2Class();
        Regions::TearDown();
    }
    void Add_Data() override {
        for (auto const& file :
             fixtures::four_level_cliff_files(tv2demo::DEMO_THEATER.extension, Tall(), Wide()))
            tree.data_file(file.first, std::string(file.second.begin(), file.second.end()));
    }
    virtual std::vector<int> Tall() const { return {}; }
    virtual std::vector<int> Wide() const { return {}; }
    static IsometricTileTypeClass::TileFileHeader Header(int tile) {
        IsometricTileTypeClass::TileFileHeader header{};
        std::memcpy(&header, IsometricTileTypes[tile]->Tile_Data(), sizeof header);
        return header;
    }
};

TEST_F(TallCliffs, TheTheatersCliffPiecesAreOneCellFourLevelsHigh) {
    int const set = IsometricTileTypeClass::CliffSet;
    ASSERT_GE(set, 0);
    for (int offset = 0; offset < 40; offset++) {
        ASSERT_TRUE(Is_Valid_Tile_Type(set + offset));
        ASSERT_NE(IsometricTileTypes[set + offset]->Tile_Data(), nullptr) << offset;
        EXPECT_EQ(Header(set + offset).Width, 1) << offset;
        EXPECT_EQ(Header(set + offset).Height, 1) << offset;
        IsometricTileTypeClass::TileCellHeader cell{};
        ASSERT_NE(IsometricTileTypes[set + offset]->Cell_Record(0, &cell), nullptr) << offset;
        EXPECT_EQ(int(cell.HeightLevel), 4) << offset;
    }
}

// High ground north-east of the diagonal Y - X = c.Y - c.X: the cells on it see N, NE and E one
// cliff up (131), and so does each one's south-east neighbour. A draw of 0 lowers the clear east
// neighbour, which joins the corner's region; a draw of 1 leaves it; a tiled east neighbour
// stays without a draw.
TEST_F(TallCliffs, ACornerSeenFromTheNorthEastLowersItsEastNeighbour) {
    Cell const c = Centre();
    auto high = [&](Cell const& at) { return at.Y - at.X < c.Y - c.X; };
    auto corner = [] {
        for (Cell const& at : Map_Cells()) {
            CellClass& cell = Map[at];
            if (Map.Get_High_Ground_Mask(&cell) != 131) continue;
            if (Map.Get_High_Ground_Mask(&cell.Adjacent_Cell(FACING_SE)) != 131) continue;
            return at;
        }
        return Cell{0, 0};
    };
    struct Case {
        bool clear;
        unsigned draw;
        int east_level;
        unsigned draws;
    } const cases[] = {{true, 0, 4, 1}, {true, 1, 8, 1}, {false, 0, 8, 0}};
    for (Case const& k : cases) {
        Flat_Map(40, 40);
        for (Cell const& at : Map_Cells()) {
            if (!high(at)) continue;
            At(at.X, at.Y).Level = 8;
            if (!k.clear) At(at.X, at.Y).IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
        }
        Cell const first = corner();
        ASSERT_NE(first, (Cell{0, 0}));
        ASSERT_EQ(Map.Get_High_Ground_Mask(&At(first.X, first.Y)), 131);
        Rec(first.X, first.Y).Region = 5;
        Rec(first.X + 1, first.Y).Region = 2;
        // The first corner draws once; with a draw of 0 its lowered neighbour changes the masks
        // after it, so only the first draw is given and later ones (all 0) are not counted.
        tv2test::Load_Draws({Word_For(k.draw, 2)});
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        RandomMapGen.Fixup_Cliff_Corners();
        CountedGenerator = nullptr;
        EXPECT_EQ(At(first.X + 1, first.Y).Level, k.east_level) << k.clear << " " << k.draw;
        EXPECT_EQ(Rec(first.X + 1, first.Y).Region, k.east_level == 4 ? 5 : 2) << k.clear << " " << k.draw;
        if (k.draws == 0) {
            EXPECT_EQ(CountedDraws, 0u) << "an east neighbour that is not clear stays, without a draw";
        } else {
            EXPECT_GE(CountedDraws, 1u);
        }
        // The corner itself and its other neighbours keep their levels.
        EXPECT_EQ(At(first.X, first.Y).Level, 4);
        EXPECT_EQ(At(first.X, first.Y - 1).Level, 8);
    }
}

// Whole terraced maps on the tall cliffs, the same cases as on the demo theater's: the digests
// and draw counts recorded from this code, the same in both editions.
TEST_F(TallCliffs, TerracedMapsComeOutTheSameTwice) {
    std::vector<WholeCase> const cases = {
        {3, 2, 0, 1, 0x53035B1Du, 92837u},    {3, 2, 50, 2, 0x76306F5Du, 76775u},
        {3, 2, 100, 3, 0x47D6BCF4u, 78848u},  {3, 4, 0, 4, 0xA383BDB0u, 104924u},
        {3, 4, 50, 5, 0x9A7C7D7Du, 84854u},   {3, 4, 100, 1, 0x11F5D335u, 79971u},
        {3, 8, 0, 2, 0x849F0F79u, 198754u},   {3, 8, 50, 3, 0x8673FE81u, 180240u},
        {3, 8, 100, 4, 0x473FCB27u, 164899u}, {4, 2, 0, 5, 0x6F0B3BAFu, 92037u},
        {4, 2, 50, 1, 0x302B06FAu, 77999u},   {4, 2, 100, 2, 0xBD700C29u, 70853u},
        {4, 4, 0, 3, 0x28BCFE52u, 104827u},   {4, 4, 50, 4, 0x7862AD74u, 86547u},
        {4, 4, 100, 5, 0xC0B6243Du, 82929u},  {4, 8, 0, 1, 0x6F47767Eu, 197069u},
        {4, 8, 50, 2, 0x2CE26A7Cu, 165902u},  {4, 8, 100, 3, 0x34B90AF6u, 164300u},
    };
    Whole_Step_Cases(
        [this](int type, int players, int size, int seed) { Generate(type, players, size, seed); }, cases);
}

// Pieces of more than one cell: 0 and 4 to 6 stand two cells along Y, 8 to 10, 28 and 29 two along X.
class WideCliffs : public TallCliffs {
protected:
    std::vector<int> Tall() const override { return {0, 4, 5, 6}; }
    std::vector<int> Wide() const override { return {8, 9, 10, 28, 29}; }
    // Two instances of the piece, the second touching the first's last cell to the south (along
    // Y) or the east; the second's origin record holds region 7 and its other cell region 3.
    static Cell Lay_Pair(int tile, bool along_y) {
        Cell const c = Centre();
        for (int i = 0; i < 4; i++) {
            Cell const at = along_y ? C(c.X, c.Y + i) : C(c.X + i, c.Y);
            Map[at].IsoTileTypeIndex = tile;
            Map[at].SubTileIndex = static_cast<unsigned char>(i % 2);
            Map[at].Level = 8;
        }
        Cell const second = along_y ? C(c.X, c.Y + 2) : C(c.X + 2, c.Y);
        Rec(second.X, second.Y).Region = 7;
        Cell const rest = along_y ? C(c.X, c.Y + 3) : C(c.X + 3, c.Y);
        Rec(rest.X, rest.Y).Region = 3;
        return second;
    }
    static unsigned Vary() {
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
#if TV2_EDITION_QM
        RandomMapGen.Fixup_Cliff_Edges();
#else
        RandomMapGen.Vary_Cliff_Runs();
#endif
        CountedGenerator = nullptr;
        return unsigned(CountedDraws);
    }
};

// The second of two touching instances of a grouped piece gets the drawn alternate over its whole
// block, laid at its origin with the origin's region and the cells' own levels; the first stays.
// A piece without a group is never replaced, and 28 becomes 29 without a draw.
TEST_F(WideCliffs, TheSecondOfTwoTouchingInstancesIsVaried) {
    int const set = IsometricTileTypeClass::CliffSet;
    ASSERT_GE(set, 0);
    ASSERT_EQ(Header(set + 4).Height, 2);
    ASSERT_EQ(Header(set + 8).Width, 2);
    struct Case {
        int offset;
        bool along_y;
        unsigned word;
        int result;
        unsigned draws;
    } const cases[] = {
        {4, true, Word_For(0, 2), 5, 1},
        {4, true, Word_For(1, 2), 6, 1},
        {5, true, Word_For(1, 2), 6, 1},
        {6, true, Word_For(0, 2), 4, 1},
        {8, false, Word_For(1, 2), 10, 1},
        {9, false, Word_For(0, 2), 8, 1},
        {28, false, 0u, 29, 0},
        {29, false, 0u, 28, 0},
        {0, true, 0u, 0, 0},
    };
    for (Case const& k : cases) {
        Flat_Map(40, 40);
        Cell const second = Lay_Pair(set + k.offset, k.along_y);
        Cell const first = Centre();
        tv2test::Load_Draws({k.word});
        EXPECT_EQ(Vary(), k.draws) << k.offset;
        Cell const rest = k.along_y ? C(second.X, second.Y + 1) : C(second.X + 1, second.Y);
        for (int i = 0; i < 2; i++) {
            Cell const at = i == 0 ? second : rest;
            EXPECT_EQ(int(Map[at].IsoTileTypeIndex), set + k.result) << k.offset << " " << i;
            EXPECT_EQ(int(Map[at].SubTileIndex), i) << k.offset << " " << i;
            EXPECT_EQ(Map[at].Level, 8) << k.offset << " " << i;
        }
        bool const replaced = k.result != k.offset;
        EXPECT_EQ(Rec(rest.X, rest.Y).Region, replaced ? 7 : 3) << k.offset;
        Cell const first_rest = k.along_y ? C(first.X, first.Y + 1) : C(first.X + 1, first.Y);
        EXPECT_EQ(int(Map[first].IsoTileTypeIndex), set + k.offset) << k.offset;
        EXPECT_EQ(int(Map[first_rest].IsoTileTypeIndex), set + k.offset) << k.offset;
    }
}

} // namespace

} // namespace regions_cases
