// The map's cell table: lookups and the dummy cell, the map diamond and its walks, the visible
// rectangle, the spread tables, the lifecycle steps and the cell's height model.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "com/com.h"
#include "display/mouse.h"
#include "foundation/timer.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/engine/map/test_maps.h"
#include "rmg/mapgen.h"
#include "triggers/tag.h"

namespace {

using tv2test::Make_Map;

// The game frees its cells before it ends; the map's destructor leaves them to that step.
class FreeCellsAtExit : public testing::Environment {
public:
    void TearDown() override { Map.Free_Cells(); }
};
// GoogleTest takes ownership of the registered environment, so nothing here deletes it. The static
// initialiser registers it before main runs, and its TearDown comes after the tests have finished,
// when no fixture needs the cells any more.
testing::Environment* const TheFreeing = testing::AddGlobalTestEnvironment(new FreeCellsAtExit);

class CellTable : public testing::Test {
protected:
    // Runs before each TEST_F, so a test may leave changed levels, flags or a freed table behind.
    // The plain TEST cases below do not get this map and use constant tables and free functions
    // instead.
    void SetUp() override { Make_Map(50, 50); }
};

// Collects the positions in the order the iterator yields them. The iterator's place is state
// inside Map, so it is reset first; without that a walk would go on from wherever the last one
// stopped. A null cell ends it.
std::vector<std::pair<int, int>> Walk() {
    std::vector<std::pair<int, int>> cells;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cells.emplace_back(cell->CellID.X, cell->CellID.Y);
    return cells;
}

TEST_F(CellTable, MissesGiveTheDummyCellWithTheAskedPosition) {
    // The slot number is x + 512 y. (0, 0) and (-1, 5) hit empty slots, the latter because 5 * 512
    // - 1 = 2559 is the slot of (511, 4). (5, 512) gives 262149, past the table's 262144 slots,
    // and (5, -1) gives -507, before its start.
    struct Case {
        int x, y;
    } const misses[] = {{0, 0}, {5, 512}, {5, -1}, {-1, 5}, {600, 10}};
    for (Case const& c : misses) {
        // A miss writes the asked position into the one shared dummy, so this reference tells
        // about the latest miss and the next failed lookup changes it.
        CellClass& cell = Map[Cell(short(c.x), short(c.y))];
        EXPECT_EQ(&cell, &InvalidCell) << c.x << "," << c.y;
        EXPECT_EQ(cell.CellID, Cell(short(c.x), short(c.y)));
        EXPECT_FALSE(Map.Is_Valid(Cell(short(c.x), short(c.y))));
    }
    // All three names must reach one object, since callers recognise a miss by comparing
    // addresses.
    EXPECT_EQ(&Map.Invalid_Cell(), &InvalidCell);
    EXPECT_EQ(&BlubCell, &InvalidCell);

    CellClass& inside = Map[Cell(25, 30)];
    EXPECT_NE(&inside, &InvalidCell);
    EXPECT_EQ(inside.CellID, Cell(25, 30));
    EXPECT_TRUE(Map.Is_Valid(Cell(25, 30)));
}

TEST_F(CellTable, AWideSlotNumberReadsAnotherPositionsSlot) {
    // (600, 10) has the slot of (88, 11): no cell on 50 x 50, a cell on 80 x 80.
    Make_Map(80, 80);
    // 10 * 512 + 600 = 5720 = 11 * 512 + 88. The lookup checks the slot and not the position, so
    // the caller gets a real cell whose CellID differs from the one asked for.
    CellClass& cell = Map[Cell(600, 10)];
    EXPECT_NE(&cell, &InvalidCell);
    EXPECT_EQ(cell.CellID, Cell(88, 11));
}

TEST_F(CellTable, CoordinatesTruncateTowardZero) {
    EXPECT_EQ(Map[Coord(25 * 256 + 255, 30 * 256, 0)].CellID, Cell(25, 30));
    // Looked up for its side effect: the miss leaves the converted position in InvalidCell. -255 /
    // 256 is 0 by division, where an arithmetic shift would give -1.
    Map[Coord(-255, 256 * 7, 0)];
    EXPECT_EQ(InvalidCell.CellID, Cell(0, 7));
    // -256 is the first coordinate below zero that reaches cell -1, so cell 0 covers -255 to 255.
    Map[Coord(-256, 256 * 7, 0)];
    EXPECT_EQ(InvalidCell.CellID, Cell(-1, 7));
    // Far outside: no overflow of the slot number, the dummy keeps 16 bits of each.
    CellClass& far = Map[Coord(0x7FFFFF00, 0x7FFFFF00, 0)];
    EXPECT_EQ(&far, &InvalidCell);
    // 0x7FFFFF00 / 256 is 0x7FFFFF, and 512 times that does not fit a 32-bit int. Its low 16 bits
    // are all ones, so the dummy ends up at (-1, -1).
    EXPECT_EQ(far.CellID, Cell(short(0x7FFFFF), short(0x7FFFFF)));
    EXPECT_TRUE(Map.In_Radar(Coord(25 * 256, 30 * 256, 0)));
    EXPECT_FALSE(Map.In_Radar(Coord(-255, 256 * 50, 0)));
}

TEST_F(CellTable, TheDiamondOfFiftyByFifty) {
    auto walk = Walk();
    // A map of W x H has 2H rows that alternate between W and W - 1 cells, so H (2W - 1) cells in
    // all: 50 * 99 = 4950.
    EXPECT_EQ(walk.size(), 4950u);
    EXPECT_EQ(Map.MapSize, TRect<int>(0, 0, 50, 50));
    EXPECT_EQ(Map.CellBounds[0], 1);
    EXPECT_EQ(Map.CellBounds[1], 1);
    EXPECT_EQ(Map.CellBounds[2], 99);
    EXPECT_EQ(Map.CellBounds[3], 99);
    // The diagonals bound x + y: the start is excluded and the end included. The first row has x +
    // y = 51, as in (1, 50), and a hundred rows later the last has 150.
    EXPECT_EQ(MapRegionClass::MapStartDiagonal, 50);
    EXPECT_EQ(MapRegionClass::MapEndDiagonal, 150);
    EXPECT_EQ(MapCellStride, 101);
    EXPECT_EQ(Map.CellZoneCount, 101 * 101);
    EXPECT_EQ(Map.CellZones[0].Passability, 7);
    // Each level takes a quarter of the one before, rounded down: 2500, 625, then 156 from 156.25.
    EXPECT_EQ(Map.SubzoneTracking[0].GrowthStep, 2500);
    EXPECT_EQ(Map.SubzoneTracking[1].GrowthStep, 625);
    EXPECT_EQ(Map.SubzoneTracking[2].GrowthStep, 156);
    // Counts the raw table independently of the iterator, so a cell that the walk skips would show
    // as a difference between the two totals.
    int slots = 0;
    for (int i = 0; i < Map.Cells.Length(); ++i) slots += Map.Cells[i] != nullptr;
    EXPECT_EQ(slots, 4950);
    // The set drops duplicates, so equal sizes mean that the walk visits no cell twice.
    std::set<std::pair<int, int>> unique(walk.begin(), walk.end());
    EXPECT_EQ(unique.size(), walk.size());
    for (auto const& [x, y] : walk) EXPECT_TRUE(Map.In_Radar(Cell(short(x), short(y))));
}

TEST_F(CellTable, TheWalkOfFourByThreeInScreenOrder) {
    Make_Map(4, 3);
    auto walk = Walk();
    ASSERT_EQ(walk.size(), 21u);
    std::vector<std::pair<int, int>> const start = {{1, 4}, {2, 3}, {3, 2}, {4, 1}, {2, 4}};
    EXPECT_EQ((std::vector<std::pair<int, int>>(walk.begin(), walk.begin() + 5)), start);
    // Rows of 4, 3, 4, 3, 4, 3: each row starts where x - y drops.
    std::vector<int> rows;
    int run = 0;
    for (size_t i = 0; i < walk.size(); ++i) {
        // Within a row x - y rises by 2 for each step: -3, -1, 1, 3 for the first. Going from (4,
        // 1) to (2, 4) it falls from 3 to -2, which marks the new row.
        if (i > 0 && walk[i].first - walk[i].second < walk[i - 1].first - walk[i - 1].second) {
            rows.push_back(run);
            run = 0;
        }
        ++run;
    }
    // The last row has no following drop to close it, so it is added after the loop.
    rows.push_back(run);
    EXPECT_EQ(rows, (std::vector<int>{4, 3, 4, 3, 4, 3}));
}

TEST_F(CellTable, LocalSizeIsClampedToTheMapsBorders) {
    struct Case {
        int w, h;
        TRect<int> asked, got;
    } const cases[] = {
        {50, 50, {0, 0, 200, 200}, {2, 2, 46, 42}},
        {50, 50, {10, 10, 5, 5}, {10, 10, 5, 5}},
        {50, 50, {1, 1, 5, 5}, {2, 2, 5, 5}},
        {50, 50, {60, 60, 5, 5}, {2, 2, 0, 0}},
        {20, 20, {1, 1, 18, 18}, {2, 2, 16, 12}},
        // Too small for the borders: the negative size of the arithmetic becomes empty.
        {4, 3, {0, 0, 4, 3}, {2, 2, 0, 0}},
    };
    for (Case const& c : cases) {
        Make_Map(c.w, c.h);
        // The limits leave 2 columns at each side, 2 rows at the top and 6 at the bottom: 50 x 50
        // allows at most 46 x 42 from (2, 2), and 20 x 20 allows 16 x 12. A corner before the
        // limit is moved without shrinking a size that still fits.
        Map.Set_Local_Dimensions(c.asked);
        EXPECT_EQ(Map.LocalSize, c.got) << c.w << " x " << c.h << " asked " << c.asked.X << "," << c.asked.Y;
    }
}

TEST_F(CellTable, ARaisedCellBelowTheBottomEdgeShows) {
    Map.Set_Local_Dimensions(TRect<int>(10, 10, 20, 20));
    // Row s = W + 2 (RY + RH) + 3 lies just below the bottom edge at level 0.
    int const s = 50 + 2 * (10 + 20) + 3;
    // s is 113, which gives (56, 57). Taking y as s - s / 2 keeps the sum exact when s is odd.
    Cell const low(short(s / 2), short(s - s / 2));
    CellClass& cell = Map[low];
    ASSERT_NE(&cell, &InvalidCell);
    EXPECT_FALSE(Map.In_Local_Radar(low, true));
    // Raising the cell lifts its picture up the screen and into view. The second argument chooses
    // whether the height counts: with false the same cell stays outside. The pointer overload has
    // to agree with the Cell overload.
    cell.Level = 4;
    EXPECT_TRUE(Map.In_Local_Radar(low, true));
    EXPECT_FALSE(Map.In_Local_Radar(low, false));
    EXPECT_TRUE(Map.In_Local_Radar(&cell, true));
    EXPECT_FALSE(Map.In_Local_Radar(&cell, false));
    bool found = false;
    // The local walk must use the height-aware test too, or raised ground at the lower edge would
    // be left out of what it yields.
    Map.Reset_Local_Iterator();
    while (CellClass* seen = Map.Local_Iterate()) found |= seen == &cell;
    EXPECT_TRUE(found);
    cell.Level = 0;
}

TEST_F(CellTable, LocalRectanglePointsAndCellsConvertBothWays) {
    Map.Set_Local_Dimensions(TRect<int>(4, 6, 30, 30));
    for (Cell const c : {Cell(30, 30), Cell(26, 40), Cell(51, 20), Cell(60, 61)}) {
        Point2D p = Map.Cell_To_LocalRect_Point({c.X, c.Y});
        // Halving x - y loses its lowest bit, yet the way back is exact: x - y and x + y are both
        // odd or both even, so the row restores the bit. (51, 20) has x - y = 31, halved to 15,
        // and the odd row 21 tells that one was dropped.
        Point2D back = Map.LocalRect_To_Cell_Point(p);
        EXPECT_EQ(back, (Point2D{c.X, c.Y})) << c.X << "," << c.Y;
        Cell small = Map.Cell_To_LocalRect(c);
        EXPECT_EQ(small, Cell(short(p.X), short(p.Y)));
    }
    // (25, 26): row 25 + 26 - 50 = 1, column floor(-1 / 2) + 25 = 24; less the local corner.
    EXPECT_EQ(Map.Cell_To_LocalRect_Point({25, 26}), (Point2D{24 - 4, 1 - 6}));
    EXPECT_EQ(Map.In_Local_Radar(TRect<int>(40, 40, 3, 3), false), true);
    // The rectangle is in cells. Around (1, 1) the sums x + y stay in single digits, far below the
    // first diagonal, 51.
    EXPECT_EQ(Map.In_Local_Radar(TRect<int>(1, 1, 3, 3), false), false);
}

TEST(MapUnion, OneColumnWiderThanTheSecondNeeds) {
    // The operands are not interchangeable. When the second reaches further, its edge 5 + 10 = 15
    // counts one more and gives 16; when the first does, as in the next line, the result is 15.
    EXPECT_EQ(Union(TRect<int>(0, 0, 10, 10), TRect<int>(5, 5, 10, 10)), TRect<int>(0, 0, 16, 16));
    EXPECT_EQ(Union(TRect<int>(5, 5, 10, 10), TRect<int>(0, 0, 10, 10)), TRect<int>(0, 0, 15, 15));
    // A rectangle with a zero or negative side is empty and adds nothing: the other comes back
    // unchanged, without the extra column.
    EXPECT_EQ(Union(TRect<int>(3, 3, 0, 10), TRect<int>(1, 2, 3, 4)), TRect<int>(1, 2, 3, 4));
    EXPECT_EQ(Union(TRect<int>(1, 2, 3, 4), TRect<int>(3, 3, 5, -1)), TRect<int>(1, 2, 3, 4));
}

TEST_F(CellTable, RedrawCounterWraps) {
    Map.RedrawCounter = 255;
    Map.Increment_Redraw_Counter();
    EXPECT_EQ(Map.RedrawCounter, 0);
    Map.Flag_To_Redraw(2);
    EXPECT_EQ(Map.RedrawCounter, 1) << "a redraw request starts a new drawing generation";
}

TEST_F(CellTable, FreeCellsEmptiesTheTable) {
    Map.Free_Cells();
    // Freeing clears the slots but keeps the table at 512 * 512 entries, so later lookups still
    // index it and fall through to the dummy.
    EXPECT_EQ(Map.Cells.Length(), 262144);
    EXPECT_EQ(&Map[Cell(1, 50)], &InvalidCell);
    for (int y = 0; y < 512; y += 7) {
        for (int x = 0; x < 512; x += 5) EXPECT_FALSE(Map.Is_Valid(Cell(short(x), short(y))));
    }
    Map.Reset_Iterator();
    EXPECT_EQ(Map.Iterate(), nullptr);
}

// A map read after another keeps none of the other's cells: the cells of both are fresh and the
// larger map's outer rim is gone.
TEST_F(CellTable, ResizingMakesEveryCellAnewAndDropsTheOuterRim) {
    struct Case {
        int w, h, slots;
        bool rim; // (70, 75): x + y = 145 lies within 50 x 50 and 50 x 48, past 40 x 40
    } const cases[] = {{40, 40, 3160, false},
                       {50, 30, 2970, false},
                       {50, 50, 4950, true},
                       {50, 48, 4752, true},
                       // The same size again: its cells are made anew where they are.
                       {50, 48, 4752, true}};
    // The cases build on each other: each resize starts from the map that the previous one left,
    // so their order decides what is shrunk, grown or repeated.
    for (Case const& c : cases) {
        Map[Cell(25, 30)].IsoTileTypeIndex = 17;
        Map[Cell(25, 30)].Level = 6;
        // Where the current map lacks (70, 75), as after 40 x 40, this writes to the dummy and
        // marks no real cell.
        Map[Cell(70, 75)].Level = 5;
        Map.Set_Map_Dimensions(TRect<int>(0, 0, c.w, c.h));
        int slots = 0, misplaced = 0, stale = 0;
        // Scans all slots instead of walking, because a leftover cell outside the new diamond
        // would not appear in a walk.
        for (int i = 0; i < Map.Cells.Length(); ++i) {
            CellClass const* cell = Map.Cells[i];
            if (cell == nullptr) continue;
            ++slots;
            misplaced += cell->CellID.X + cell->CellID.Y * MapClass::MAP_CELL_W != i;
            stale += cell->Level != 0 || cell->IsoTileTypeIndex != 0xFFFF;
        }
        EXPECT_EQ(slots, c.slots) << c.w << " x " << c.h;
        EXPECT_EQ(misplaced, 0) << c.w << " x " << c.h;
        EXPECT_EQ(stale, 0) << c.w << " x " << c.h;
        EXPECT_EQ(Map.Is_Valid(Cell(70, 75)), c.rim) << c.w << " x " << c.h;
        EXPECT_EQ(int(Walk().size()), c.slots) << c.w << " x " << c.h;
    }
}

TEST_F(CellTable, InitClearStopsCrateTimersKeepingTheirTime) {
    int const saved = Frame;
    // Timers measure against the global Frame, so the test moves it by hand and puts it back at
    // the end.
    Frame = 100;
    Map.Crates[0].Timer = 50;
    Map.Crates[0].CrateCell = Cell(10, 60);
    Map.Crates[1].Timer = 50;
    Frame = 130;
    Map.Init_Clear();
    EXPECT_EQ(Map.Crates[0].CrateCell, CELL_NONE);
    EXPECT_FALSE(Map.Crates[0].Timer.Is_Active());
    // Started at 100 with 50 to run and stopped at 130: 30 frames have passed and 20 remain.
    // Stopping stores that remainder in Delay.
    EXPECT_EQ(Map.Crates[0].Timer.Delay, 20);
    Frame = 100;
    Map.Crates[1].Timer = 50;
    Frame = 200;
    Map.Init_Clear();
    // 100 frames have passed on a timer of 50, so the remainder is held at 0 and does not become
    // -50. StartedAt is -1 once the timer is stopped.
    EXPECT_EQ(Map.Crates[1].Timer.Delay, 0);
    EXPECT_EQ(Map.Crates[1].Timer.StartedAt, -1);
    EXPECT_EQ(Map.MaxLevel, 13);
    Frame = saved;
}

TEST(MapSpread, RingsAndOcclusionSteps) {
    std::set<std::pair<int, int>> seen;
    for (Cell const& c : MapClass::RadiusOffset) seen.emplace(c.X, c.Y);
    EXPECT_EQ(seen.size(), 369u) << "no cell twice";
    std::vector<std::pair<int, int>> const first = {{0, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0},
                                                    {1, 0}, {-1, 1}, {0, 1},  {1, 1}};
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(std::make_pair(int(MapClass::RadiusOffset[i].X), int(MapClass::RadiusOffset[i].Y)),
                  first[i]);
    }
    // Radius 11 covers (2, 11) but not (2, 10), the anomaly of the last ring.
    EXPECT_TRUE(seen.count({2, 11}));
    EXPECT_FALSE(seen.count({2, 10}));
    // RadiusCount is cumulative: entry r is the number of offsets up to ring r, so ring 11 alone
    // has 369 - 309 = 60.
    EXPECT_EQ(MapClass::RadiusCount[11], 369);
    EXPECT_EQ(MapClass::RadiusCount[10], 309);
    // Finds the ring of an offset from its place in the table. Ring r occupies the indexes from
    // RadiusCount[r - 1] up to but not including RadiusCount[r], and ring 0 starts at index 0.
    auto ring_of = [&](Cell c) {
        for (int r = 0; r < 12; ++r) {
            for (int i = r == 0 ? 0 : MapClass::RadiusCount[r - 1]; i < MapClass::RadiusCount[r]; ++i) {
                if (MapClass::RadiusOffset[i] == c) return r;
            }
        }
        return -1;
    };
    // Skips the centre, which has no nearer ring to step to. For the rest the step must lead
    // strictly inward, so that following steps cannot circle: (-2, -1) plus (1, 1) is (-1, 0),
    // next to the centre.
    for (int i = 1; i < MapClass::OCCLUSION_COUNT; ++i) {
        Cell c = MapClass::RadiusOffset[i];
        Cell step = MapClass::OcclusionOffset[i];
        Cell behind(short(c.X + step.X), short(c.Y + step.Y));
        EXPECT_LT(ring_of(behind), ring_of(c)) << c.X << "," << c.Y;
    }
    EXPECT_EQ(MapClass::OcclusionOffset[0], Cell(0, 0));
    for (int i = 0; i < MapClass::OCCLUSION_COUNT; ++i) {
        if (MapClass::RadiusOffset[i] == Cell(-3, -7)) {
            EXPECT_EQ(MapClass::OcclusionOffset[i], Cell(0, 1));
        }
        if (MapClass::RadiusOffset[i] == Cell(-2, -1)) {
            EXPECT_EQ(MapClass::OcclusionOffset[i], Cell(1, 1));
        }
    }
}

TEST(MapOffsets, CliffShoreAndQuadrantTables) {
    for (int i = 0; i < 40; ++i) EXPECT_EQ(CliffVariantOffsets[i], i == 31 ? Cell(1, 0) : Cell(0, 0)) << i;
    // Pieces are numbered from 1 and the table from 0, so pieces 17 to 21 are entries 16 to 20.
    // The checks below use the table index directly.
    for (int piece = 17; piece <= 21; ++piece) EXPECT_EQ(ShorePieceOffsets[piece - 1], Cell(0, 0));
    EXPECT_EQ(ShorePieceOffsets[5], Cell(-1, -2));
    EXPECT_EQ(ShorePieceOffsets[12], Cell(-2, -1));
    EXPECT_EQ(ShorePieceOffsets[21], Cell(-1, 0));
    EXPECT_EQ(ShorePieceOffsets[41], Cell(0, 0));
    EXPECT_EQ(RegionQuadrantOffsets[3], Cell(4, 4));
}

TEST_F(CellTable, CellHeightsFromLevelAndSlope) {
    CellClass& cell = Map[Cell(25, 30)];
    cell.Level = 3;
    cell.SlopeIndex = 0;
    // One level is 104 high, so level 3 without a slope gives 312 at any point of the cell.
    for (Point2D p : {Point2D{0, 0}, Point2D{255, 255}, Point2D{128, 7}}) EXPECT_EQ(cell.Get_Height(p), 312);
    cell.Level = 0;
    cell.SlopeIndex = 13;
    // Offsets end at 255 of 256, so a rise of two levels, 208, reads 207 at the far corner. The
    // middle, 128, gives exactly half, 104.
    EXPECT_EQ(cell.Get_Height(Point2D{255, 255}), 207);
    EXPECT_EQ(cell.Get_Height(Point2D{128, 128}), 104);
    EXPECT_EQ(cell.Get_Height(Point2D{0, 0}), 0);
    // Only the offset inside the cell counts.
    EXPECT_EQ(cell.Get_Height(Point2D{5 * 256 + 255, 9 * 256 + 255}), 207);
    // The centre tells an even ramp from a folded one. Slope 1 climbs evenly and has 52 in the
    // middle, while slope 5 lifts one corner to 103 and is still 0 there. The level stays 0, so
    // the values come from the slope alone.
    struct Corners {
        int slope, c00, c10, c01, c11, centre;
    } const rows[] = {{1, 0, 103, 0, 103, 52},     {3, 104, 0, 104, 0, 52},     {5, 0, 0, 0, 103, 0},
                      {11, 104, 104, 104, 0, 104}, {15, 208, 104, 104, 0, 104}, {18, 52, 52, 52, 52, 52}};
    for (Corners const& r : rows) {
        cell.SlopeIndex = static_cast<unsigned char>(r.slope);
        EXPECT_EQ(cell.Get_Height(Point2D{0, 0}), r.c00) << r.slope;
        EXPECT_EQ(cell.Get_Height(Point2D{255, 0}), r.c10) << r.slope;
        EXPECT_EQ(cell.Get_Height(Point2D{0, 255}), r.c01) << r.slope;
        EXPECT_EQ(cell.Get_Height(Point2D{255, 255}), r.c11) << r.slope;
        EXPECT_EQ(cell.Get_Height(Point2D{128, 128}), r.centre) << r.slope;
    }
    cell.SlopeIndex = 21; // past the table: flat
    EXPECT_EQ(cell.Get_Height(Point2D{255, 255}), 0);
    cell.SlopeIndex = 0;
    cell.Level = 2;
    EXPECT_EQ(cell.Center_Coord(), Coord(25 * 256 + 128, 30 * 256 + 128, 208));
    EXPECT_EQ(Crate_Sound_Coord(cell), cell.Center_Coord());
    EXPECT_EQ(cell.As_Coord(), cell.Center_Coord());
    // A bridge adds four levels, 4 * 104 = 416, to As_Coord. The comparison with Center_Coord
    // above therefore has to come before the flag is set.
    cell.Flags = cell.Flags | CellClass::FLAG_BRIDGE_HERE;
    EXPECT_EQ(cell.As_Coord().Z, 208 + 416);
    cell.Flags = cell.Flags | CellClass::FLAG_BRIDGE_OWNER;
    // Ground level 2 plus the bridge's four. The flag from the step before is still set here as
    // well.
    EXPECT_EQ(cell.GetLevel(), 6);
}

TEST_F(CellTable, NeighboursAndTheirEdges) {
    CellClass& cell = Map[Cell(25, 30)];
    EXPECT_EQ(&cell.Adjacent_Cell(FACING_E), &Map[Cell(26, 30)]);
    EXPECT_EQ(&cell.Adjacent_Cell(FACING_NW), &Map[Cell(24, 29)]);
    // A facing outside the eight directions means no step and gives the cell itself, whereas a
    // real step off the map gives the dummy.
    EXPECT_EQ(&cell.Adjacent_Cell(FacingType(8)), &cell);
    EXPECT_EQ(&cell.Adjacent_Cell(FACING_NONE), &cell);
    // (1, 50) is the first cell of the walk's first row: its west neighbour is off the map.
    EXPECT_EQ(&Map[Cell(1, 50)].Adjacent_Cell(FACING_W), &InvalidCell);
}

TEST_F(CellTable, RadiationLevels) {
    CellClass& cell = Map[Cell(25, 30)];
    cell.RadLevel_Increase(0.7);
    // The level is a floating-point sum and the getter cuts it to a whole number, so 0.7 reads as
    // 0.
    EXPECT_EQ(cell.GetRadLevel(), 0);
    EXPECT_FALSE(cell.IsRadiated());
    cell.RadLevel_Increase(0.3);
    EXPECT_FALSE(cell.IsRadiated()) << "1.0 is not above 1.0";
    // Taking away more than is there stops at zero, so the level cannot turn negative.
    cell.RadLevel_Decrease(5.0);
    EXPECT_EQ(cell.RadLevel, 0.0);
}

TEST_F(CellTable, FreshCellsHaveTheirInitialRecord) {
    CellClass& cell = Map[Cell(25, 30)];
    EXPECT_EQ(cell.IsoTileTypeIndex, 0xFFFF);
    EXPECT_EQ(cell.OverlayTypeIndex, -1);
    EXPECT_EQ(cell.SmudgeTypeIndex, -1);
    EXPECT_EQ(cell.WallOwner, -1);
    EXPECT_EQ(cell.TubeIndex, -1);
    // -2 is also what the veil tests find after drawing a cell that is itself shrouded.
    EXPECT_EQ(cell.ShroudFrame, -2);
    EXPECT_EQ(cell.FogFrame, -2);
    EXPECT_EQ(cell.ShroudCounter, 1);
    EXPECT_EQ(cell.TintScale, 0x10000);
    EXPECT_EQ(cell.Intensity, 1000);
    EXPECT_EQ(cell.OverlayDrawStamp, 255);
    EXPECT_EQ(cell.Fetch_RTTI(), RTTI_CELL);
    EXPECT_EQ(cell.What_Am_I(), RTTI_CELL);
    // The size reported at run time and the compiled size must agree, so adding or widening a
    // member of CellClass breaks these two checks.
    EXPECT_EQ(cell.Fetch_Object_Size(), 400);
    EXPECT_EQ(sizeof(CellClass), 400u);
    CLSID id;
    EXPECT_EQ(cell.GetClassID(nullptr), E_POINTER);
    EXPECT_EQ(cell.GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_CellClass);
}

using tv2test::TestTag;

TEST_F(CellTable, TagsAreCountedListedAndDetached) {
    TestTag tag;
    CellClass& a = Map[Cell(25, 30)];
    CellClass& b = Map[Cell(26, 30)];
    // The list belongs to Map and can hold entries from earlier tests, which would upset the
    // counts below.
    Map.TaggedCells.Clear();
    MapTags.Add(&tag);
    a.Attach_Tag(&tag);
    // The count goes 1, then back to 0 and to 1 again, and b makes it 2. The list has no such
    // check for repeats and ends as a, a, b.
    a.Attach_Tag(&tag);
    b.Attach_Tag(&tag);
    EXPECT_EQ(tag.AttachCount, 2) << "re-attaching drops the old count first";
    EXPECT_EQ(Map.TaggedCells.Count(), 3) << "attaching again lists the cell again";

    // Something that is not a tag changes nothing.
    TestTag other;
    Map.Detach(&InvalidCell, true);
    EXPECT_EQ(Map.TaggedCells.Count(), 3);

    a.Detach(&tag);
    EXPECT_EQ(a.Tag, nullptr);
    EXPECT_EQ(Map.TaggedCells.Count(), 2) << "one listing goes";
    // Lists a once more, so a has two listings and b one when the map-wide detach starts.
    a.Attach_Tag(&tag);
    Map.Detach(&tag, true);
    EXPECT_EQ(a.Tag, nullptr);
    EXPECT_EQ(b.Tag, nullptr);
    // The walk drops one listing per tagged cell: the second listing of a stays, on a cell
    // without a tag, as in the game's own table.
    ASSERT_EQ(Map.TaggedCells.Count(), 1);
    EXPECT_EQ(Map.TaggedCells[0], Cell(25, 30));
    // The map-wide detach also takes the tag out of MapTags. The tag lives on this test's stack,
    // so no pointer to it may remain there.
    EXPECT_EQ(MapTags.ID(&tag), -1);
    EXPECT_EQ(tag.AttachCount, 0);
}

TEST_F(CellTable, TheMapsComFace) {
    IUnknown* face = nullptr;
    EXPECT_EQ(Map.QueryInterface(IID_IGameMap, reinterpret_cast<void**>(&face)), S_OK);
    // The cast gives the address of the IGameMap base within Map, and that is the address a caller
    // of the interface must receive.
    EXPECT_EQ(face, static_cast<IGameMap*>(&Map));
    EXPECT_EQ(Map.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&face)), S_OK);
    EXPECT_EQ(Map.QueryInterface(IID_IGameMap, nullptr), E_POINTER);
    // References are not counted: both calls return 1, so a caller's Release cannot end the
    // lifetime of the global map.
    EXPECT_EQ(Map.AddRef(), 1u);
    EXPECT_EQ(Map.Release(), 1u);
    EXPECT_FALSE(Map.Is_Scrolling());
}

TEST_F(CellTable, MapCellNumbering) {
    // The range has 5400 numbers for 4950 cells, so some numbers belong to no cell of the walk.
    EXPECT_EQ(Map_Cell_Count(), 2 * 50 * 54);
    EXPECT_EQ(Map_Cell_Index(Cell(1, 50)), 0);
    // The start values lie beyond both ends of the range, so the first cell replaces them. The
    // bounds then show that an array of Map_Cell_Count entries can be indexed by any walked cell.
    int lowest = 1 << 30, highest = -1;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        int i = Map_Cell_Index(cell->CellID);
        lowest = std::min(lowest, i);
        highest = std::max(highest, i);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_LT(highest, Map_Cell_Count());
}

} // namespace
