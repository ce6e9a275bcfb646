// The hill pass on small maps of its own: the height field against hills_model.py, the anchors
// beside shores and cliffs, the terrain deformation's moves, ripples, roll-backs and commits, the
// spike and pit clean-up, and the green patches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "foundation/drawcount.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/smudtype.h"
#include "objects/object.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/smartdeform.h"
#include "tests/engine/rmg/stream_draws.h"

// Named: the suite's files share one unity source.
namespace hills_cases {

namespace {

// The slope shapes as the tile sets draw them, corners 0 to 3 above the cell's level.
int const SHAPES[21][4] = {
    {0, 0, 0, 0},    {0, 15, 15, 0},  {0, 0, 15, 15},  {15, 0, 0, 15},  {15, 15, 0, 0},  {0, 0, 15, 0},
    {0, 0, 0, 15},   {15, 0, 0, 0},   {0, 15, 0, 0},   {0, 15, 15, 15}, {15, 0, 15, 15}, {15, 15, 0, 15},
    {15, 15, 15, 0}, {0, 15, 30, 15}, {15, 0, 15, 30}, {30, 15, 0, 15}, {15, 30, 15, 0}, {0, 15, 0, 15},
    {15, 0, 15, 0},  {0, 15, 0, 15},  {15, 0, 15, 0},
};

// A slope s from 1 to 18 shows tile RAMP_START + s - 1, so ramps take 100 to 117 here. The other
// numbers are spaced so that their ranges don't meet, and 42, which the cases use for rough
// ground, lies in none of them.
int const RAMP_START = 100;
int const CLEAR_TILE = 7;
int const GREEN = 300;
int const GREEN_LAT = 310;
int const SHORE = 400;
int const CLIFF = 500;

CellClass& At(int x, int y) {
    return Map[Cell{short(x), short(y)}];
}

} // namespace

// A w x h map of flat clear ground at level 4, records placed for every cell, and the theater's
// tile sets at numbers of the suite's own.
class Hills : public testing::Test {
protected:
    // The old values are kept in the same order in which TearDown puts them back, so a tile number
    // added here needs its place in both lists. The stride is saved before Make_Map, which
    // overwrites it.
    void SetUp() override {
        saved = {IsometricTileTypeClass::RampStart,   IsometricTileTypeClass::ClearTile,
                 IsometricTileTypeClass::GreenTile,   IsometricTileTypeClass::ClearToGreenLat,
                 IsometricTileTypeClass::ShorePieces, IsometricTileTypeClass::CliffSet};
        IsometricTileTypeClass::RampStart = RAMP_START;
        IsometricTileTypeClass::ClearTile = CLEAR_TILE;
        IsometricTileTypeClass::GreenTile = GREEN;
        IsometricTileTypeClass::ClearToGreenLat = GREEN_LAT;
        IsometricTileTypeClass::ShorePieces = SHORE;
        IsometricTileTypeClass::CliffSet = CLIFF;
        saved_stride = MapCellStride;
        saved_rugged = RandomMapGen.Settings.Ruggedness;
        Make_Map(10, 10);
    }
    void TearDown() override {
        // Several cases end with the draw counter still attached to the map generator, so it is
        // detached here for whatever runs next.
        CountedGenerator = nullptr;
        Free_Deform_Grid();
        // The case of the list that cannot grow leaves a step of 0. Without this line later
        // deformations would be refused too.
        UndoRecords.Set_Growth_Step(10);
        UndoRecords.Clear();
        MapRegionClass::Free_Cell_Data();
        Map.Free_Cells();
        MapCellStride = saved_stride;
        RandomMapGen.Settings.Ruggedness = saved_rugged;
        IsometricTileTypeClass::RampStart = saved[0];
        IsometricTileTypeClass::ClearTile = saved[1];
        IsometricTileTypeClass::GreenTile = saved[2];
        IsometricTileTypeClass::ClearToGreenLat = saved[3];
        IsometricTileTypeClass::ShorePieces = saved[4];
        IsometricTileTypeClass::CliffSet = saved[5];
    }

    // Can be called again inside a case for another size: the cells are freed and laid out anew.
    // One_Time runs just when the cell vector is still empty.
    void Make_Map(int w, int h) {
        testing::internal::CaptureStderr();
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, w, h));
        testing::internal::GetCapturedStderr();
        // Set before the records are allocated. A 10 x 10 map gives 21, one more than the largest
        // corner coordinate its deform grid reaches.
        MapCellStride = w + h + 1;
        MapRegionClass::Alloc_Cell_Data();
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            // 0xFFFF is the clear tile of untouched ground. The commit writes CLEAR_TILE instead,
            // so the cases can tell a flat cell that was rewritten from one that was left alone.
            cell->IsoTileTypeIndex = 0xFFFF;
            cell->SubTileIndex = 0;
            cell->Level = 4;
            cell->SlopeIndex = 0;
            cell->OverlayTypeIndex = -1;
            cell->SmudgeTypeIndex = -1;
            // The seeding finds a record's cell through Position. A record left at (0, 0) is
            // passed over, which the corner record case uses to seed a single cell.
            MapRegionClass::Get_Cell_Data(cell->CellID)->Position = cell->CellID;
        }
    }

    // Every cell's level and slope from the height of each corner point (X, Y), the corner 0 of
    // cell (X, Y).
    template <class Height> void Shape(Height height) {
        // Corners run 0 at (x, y), 1 at (x + 1, y), 2 at (x + 1, y + 1) and 3 at (x, y + 1), and
        // one level is 15 high. Heights 60, 75, 75, 60 have the lowest corner 60, hence level 4,
        // and the offsets 0, 15, 15, 0 are shape 1, hence tile 100.
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            int const x = cell->CellID.X, y = cell->CellID.Y;
            int const h[4] = {height(x, y), height(x + 1, y), height(x + 1, y + 1), height(x, y + 1)};
            int const lo = std::min(std::min(h[0], h[1]), std::min(h[2], h[3]));
            int shape = -1;
            // Rows 19 and 20 repeat 17 and 18, so a search for the first match has nothing to gain
            // from them.
            for (int i = 0; i < 19 && shape < 0; i++) {
                if (h[0] - lo == SHAPES[i][0] && h[1] - lo == SHAPES[i][1] && h[2] - lo == SHAPES[i][2] &&
                    h[3] - lo == SHAPES[i][3])
                    shape = i;
            }
            // Heights that fit no shape stop the shaping at this cell. The height function must
            // therefore give multiples of 15 that form one of the listed shapes over each cell.
            ASSERT_GE(shape, 0) << x << "," << y;
            cell->Level = static_cast<signed char>(lo / 15);
            cell->SlopeIndex = static_cast<unsigned char>(shape);
            cell->IsoTileTypeIndex = shape == 0 ? 0xFFFF : RAMP_START + shape - 1;
        }
    }

    std::vector<int> saved;
    int saved_stride = 0;
    int saved_rugged = 0;
};

namespace {

DeformPointStruct& P(int x, int y) {
    // Takes map coordinates, while the grid counts from its own corner. With both offsets 1 and
    // width 20, P(10, 10) is entry 9 + 9 * 20 = 189. There is no range check, so the grid must
    // exist and hold the point.
    return DeformPoints[(x - DeformPointXAdd) + (y - DeformPointYAdd) * DeformPointWidth];
}

std::vector<int> Heights() {
    std::vector<int> out;
    for (int i = 0; i < DeformPointWidth * DeformPointHeight; i++) out.push_back(DeformPoints[i].Height);
    return out;
}

bool Inner(int x, int y, int x0, int y0, int x1, int y1) {
    // Both ends count: 10 to 11 covers the two corner columns of cell column 10.
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

} // namespace

TEST_F(Hills, TheShapeTableIsTheTileSetsOwn) {
    // The expected slope numbers in these cases come from SHAPES, so a difference in the engine's
    // table would shift their meaning. The two repeated rows are compared as well.
    for (int i = 0; i < 21; i++)
        for (int k = 0; k < 4; k++) EXPECT_EQ(_ramp_corners[i][k], SHAPES[i][k]) << i << "," << k;
}

TEST_F(Hills, TheGridCoversTheSquareWithEveryCornerAtItsCellsHeight) {
    // A step up between columns 10 and 11: the cells of column 10 become shape 1, and those from
    // column 11 on are flat at level 5.
    Shape([](int x, int) { return x >= 11 ? 75 : 60; });
    Init_Deform_Grid_RMG();
    ASSERT_NE(DeformPoints, nullptr);
    // A 10 x 10 map: the square from (1, 1) with side 19.
    EXPECT_EQ(DeformPointWidth, 20);
    EXPECT_EQ(DeformPointHeight, 20);
    EXPECT_EQ(DeformPointXAdd, 1);
    EXPECT_EQ(DeformPointYAdd, 1);
    EXPECT_EQ(P(10, 10).Height, 60);
    EXPECT_EQ(P(11, 10).Height, 75);
    EXPECT_FALSE(P(10, 10).IsLocked);
    // No cell of (1, 1) is on the map: height 0 and locked.
    EXPECT_EQ(P(1, 1).Height, 0);
    EXPECT_TRUE(P(1, 1).IsLocked);
    // Building the grid marks nothing, so a commit straight after it has no cell to rewrite. It
    // still returns 1 and frees the grid.
    for (int i = 0; i < DeformPointWidth * DeformPointHeight; i++) EXPECT_FALSE(DeformPoints[i].IsChanged);
    EXPECT_EQ(Commit_Deform_Grid_RMG(), 1);
    EXPECT_EQ(DeformPoints, nullptr);
}

TEST_F(Hills, RaisingAFlatCellMovesItsCornersAndTheRingFollows) {
    Init_Deform_Grid_RMG();
    // Bit k of the mask stands for corner k. A flat cell offers all four, 1 + 2 + 4 + 8 = 15.
    ASSERT_EQ(Get_Deformable_Cell_Corners(&At(10, 10), 1), 15);
    ASSERT_TRUE(Deform_Cell_RMG(Cell{10, 10}, 1, false, 15));
    // One level up leaves the corners at 75 against 60 around them. That is exactly the 15 allowed
    // between neighbours, so nothing ripples yet.
    for (int y = 7; y <= 14; y++)
        for (int x = 7; x <= 14; x++)
            EXPECT_EQ(P(x, y).Height, Inner(x, y, 10, 10, 11, 11) ? 75 : 60) << x << "," << y;
    // The level comes from the lowest corner in the grid, 75 / 15 = 5, although the cell itself is
    // not rewritten before the commit.
    EXPECT_EQ(Get_Deformed_Cell_Height(&At(10, 10)), 5);
    // One undo entry for each corner moved.
    EXPECT_EQ(UndoRecords.Count(), 4);
    ASSERT_TRUE(Deform_Cell_RMG(Cell{10, 10}, 1, false, 15));
    // Second level: the corners at 90 pull the ring of twelve points around them up to 75.
    for (int y = 7; y <= 14; y++) {
        for (int x = 7; x <= 14; x++) {
            int const want = Inner(x, y, 10, 10, 11, 11) ? 90 : Inner(x, y, 9, 9, 12, 12) ? 75 : 60;
            EXPECT_EQ(P(x, y).Height, want) << x << "," << y;
            EXPECT_EQ(P(x, y).IsChanged, want != 60) << x << "," << y;
        }
    }
    // Four corners and twelve ring points make 16. The first move's four entries are gone, so the
    // list covers the latest move alone.
    EXPECT_EQ(UndoRecords.Count(), 16);
    for (int y = 7; y < 14; y++) {
        for (int x = 7; x < 14; x++) {
            EXPECT_LE(std::abs(P(x, y).Height - P(x + 1, y).Height), 15);
            EXPECT_LE(std::abs(P(x, y).Height - P(x, y + 1).Height), 15);
            // The ripple looks at all eight neighbours, so the limit of one level holds across the
            // diagonal too.
            EXPECT_LE(std::abs(P(x, y).Height - P(x + 1, y + 1).Height), 15);
        }
    }
    Commit_Deform_Grid_RMG();
    EXPECT_EQ(DeformPoints, nullptr);
    // Cell (9, 10) has corners 75, 90, 90, 75, so level 5 and slope 1. Cell (9, 9) has 75, 75, 90,
    // 75, so level 5 and slope 5. Cell (8, 8) touches the ring with one corner, 60, 60, 75, 60, so
    // level 4 and slope 5.
    struct Want {
        int x, y, level, slope;
    } const wants[] = {
        {10, 10, 6, 0}, {9, 10, 5, 1}, {10, 9, 5, 2},  {11, 10, 5, 3}, {10, 11, 5, 4},
        {9, 9, 5, 5},   {8, 8, 4, 5},  {12, 12, 4, 7}, {7, 7, 4, 0},
    };
    for (Want const& w : wants) {
        CellClass const& cell = At(w.x, w.y);
        EXPECT_EQ(cell.Level, w.level) << w.x << "," << w.y;
        EXPECT_EQ(cell.SlopeIndex, w.slope) << w.x << "," << w.y;
        // Two flat cells are in the list. (10, 10) was rewritten and shows CLEAR_TILE, while (7,
        // 7) has no changed corner and keeps its 0xFFFF.
        int const tile = w.slope == 0 ? (w.x == 7 ? 0xFFFF : CLEAR_TILE) : RAMP_START + w.slope - 1;
        EXPECT_EQ(cell.IsoTileTypeIndex, tile) << w.x << "," << w.y;
    }
}

TEST_F(Hills, ASlopeAskedToRiseTakesItsLowCornersAndTurnsFlat) {
    Shape([](int x, int) { return x >= 11 ? 75 : 60; });
    ASSERT_EQ(At(10, 10).SlopeIndex, 1);
    Init_Deform_Grid_RMG();
    int const mask = Get_Deformable_Cell_Corners(&At(10, 10), 1);
    // The cell's corners are 60, 75, 75, 60. A rise takes the low ones, 0 and 3, and a fall takes
    // the high ones, 1 and 2, so either move makes the cell flat.
    EXPECT_EQ(mask, 1 | 8);
    EXPECT_EQ(Get_Deformable_Cell_Corners(&At(10, 10), -1), 2 | 4);
    ASSERT_TRUE(Deform_Cell_RMG(Cell{10, 10}, 1, false, mask));
    EXPECT_EQ(P(10, 10).Height, 75);
    EXPECT_EQ(P(10, 11).Height, 75);
    EXPECT_EQ(P(11, 10).Height, 75);
    // This corner was already at 75 and outside the mask. The changed west corners are enough to
    // have the cell rewritten.
    EXPECT_FALSE(P(11, 10).IsChanged);
    Commit_Deform_Grid_RMG();
    EXPECT_EQ(At(10, 10).Level, 5);
    EXPECT_EQ(At(10, 10).SlopeIndex, 0);
    EXPECT_EQ(At(10, 10).IsoTileTypeIndex, CLEAR_TILE);
    // The cell to the west now rises to the east: corners (0, 15, 15, 0) above its level.
    EXPECT_EQ(At(9, 10).Level, 4);
    EXPECT_EQ(At(9, 10).SlopeIndex, 1);
    EXPECT_EQ(At(9, 10).IsoTileTypeIndex, RAMP_START);
}

TEST_F(Hills, TheCornersToMoveFollowTheDirectionAndSkipLockedOnes) {
    // Cell (10, 10) gets corners 60, 75, 90, 75: a steep cell, which no deformation flattens here.
    Shape([](int x, int y) { return std::min(2, std::max(0, x + y - 20)) * 15 + 60; });
    Init_Deform_Grid_RMG();
    // A rise leaves out the highest corner, 2 at 90, and a fall leaves out the lowest, 0 at 60.
    // The two corners at 75 are in both masks.
    EXPECT_EQ(Get_Deformable_Cell_Corners(&At(10, 10), 1), 1 | 2 | 8);
    EXPECT_EQ(Get_Deformable_Cell_Corners(&At(10, 10), -1), 2 | 4 | 8);
    EXPECT_EQ(Get_Deformable_Cell_Corners(&At(8, 8), 1), 15);
    P(11, 10).IsLocked = true;
    // Corner 1 drops out once its point is locked, so 11 becomes 9. The mask of a flat cell loses
    // its locked corner in the same way, 15 to 14.
    EXPECT_EQ(Get_Deformable_Cell_Corners(&At(10, 10), 1), 1 | 8);
    P(8, 8).IsLocked = true;
    EXPECT_EQ(Get_Deformable_Cell_Corners(&At(8, 8), -1), 2 | 4 | 8);
}

TEST_F(Hills, ACornerAtTheTopKeepsItsHeightButIsMarkedAndRipples) {
    Shape([](int, int) { return 180; });
    Init_Deform_Grid_RMG();
    // Two levels below the corner that is asked to rise, so the ripple has something to do even
    // though that corner cannot move.
    P(9, 9).Height = 150;
    ASSERT_TRUE(Deform_Cell_RMG(Cell{10, 10}, 1, false, 1));
    EXPECT_EQ(P(10, 10).Height, 180);
    EXPECT_TRUE(P(10, 10).IsChanged);
    EXPECT_EQ(P(9, 9).Height, 165);
    EXPECT_TRUE(P(9, 9).IsChanged);
    // The corner that stayed at 180 gets no undo entry, though it is marked. The entry holds grid
    // coordinates, so point (9, 9) appears as (8, 8).
    ASSERT_EQ(UndoRecords.Count(), 1);
    EXPECT_EQ(UndoRecords[0].Point, (Point2D{8, 8}));
    EXPECT_EQ(UndoRecords[0].Height, 150);
    // The bottom the same way: nothing goes below 0.
    Shape([](int, int) { return 0; });
    Init_Deform_Grid_RMG();
    ASSERT_TRUE(Deform_Cell_RMG(Cell{10, 10}, -1, false, 15));
    EXPECT_EQ(P(10, 10).Height, 0);
    EXPECT_EQ(UndoRecords.Count(), 0);
}

TEST_F(Hills, ARiseMeetingALockedPointFarAwayRollsBack) {
    Shape([](int x, int) { return x >= 11 ? 75 : 60; });
    Init_Deform_Grid_RMG();
    // Before the move the locked point is 15 below (10, 10), which is allowed. Raising that corner
    // to 75 makes the gap 30, and a locked point cannot follow.
    P(9, 9).IsLocked = true;
    P(9, 9).Height = 45;
    std::vector<int> const before = Heights();
    EXPECT_FALSE(Deform_Cell_RMG(Cell{10, 10}, 1, false, 15));
    // The points already moved go back to their old heights from the undo list, which is then
    // emptied. The change marks are not part of it.
    EXPECT_EQ(Heights(), before);
    EXPECT_EQ(UndoRecords.Count(), 0);
    EXPECT_TRUE(P(10, 10).IsChanged) << "the marks of a failed move stay";
    // With force the ripple's failure is passed over and the moves stay.
    EXPECT_TRUE(Deform_Cell_RMG(Cell{10, 10}, 1, true, 1));
    EXPECT_EQ(P(10, 10).Height, 75);
    EXPECT_EQ(P(9, 9).Height, 45);
    // A locked corner itself: refused without force, passed over with it.
    P(10, 11).IsLocked = true;
    // Mask 8 is corner 3, which for this cell is point (10, 11).
    EXPECT_FALSE(Deform_Cell_RMG(Cell{10, 10}, 1, false, 8));
    EXPECT_TRUE(Deform_Cell_RMG(Cell{10, 10}, 1, true, 8));
    EXPECT_EQ(P(10, 11).Height, 60);
}

TEST_F(Hills, AnUndoListThatCannotGrowRefusesTheMove) {
    Init_Deform_Grid_RMG();
    std::vector<int> const before = Heights();
    // Emptied first and then forbidden to grow, so there is no room for even one entry.
    UndoRecords.Clear();
    UndoRecords.Set_Growth_Step(0);
    EXPECT_FALSE(Deform_Cell_RMG(Cell{10, 10}, 1, false, 15));
    // Force overrides locks but not this: a move that could not be undone is refused before any
    // height changes.
    EXPECT_FALSE(Deform_Cell_RMG(Cell{10, 10}, 1, true, 15));
    EXPECT_EQ(Heights(), before);
}

TEST_F(Hills, ASteepCellAndAnInviolateCellKeepTheirGroundAtCommit) {
    // Set before the grid is built, because the grid takes its locks from the state of the cells
    // at that moment.
    MapRegionClass::Get_Cell_Data(Cell{5, 10})->IsInviolate = true;
    Init_Deform_Grid_RMG();
    for (int x : {5, 6})
        for (int y : {10, 11}) EXPECT_TRUE(P(x, y).IsLocked);
    EXPECT_FALSE(Deform_Cell_RMG(Cell{5, 10}, 1, false, 15));
    EXPECT_FALSE(Deform_Cell_RMG(Cell{6, 10}, 1, false, 15)) << "its west corners are shared";
    // Corners 0 and 3 of (6, 10) are corners 1 and 2 of the protected cell. What is left to move
    // is the east side, 2 | 4.
    EXPECT_EQ(Get_Deformable_Cell_Corners(&At(6, 10), 1), 2 | 4);
    // Force makes the call succeed, yet the locked corners stay where they are.
    EXPECT_TRUE(Deform_Cell_RMG(Cell{5, 10}, 1, true, 15));
    EXPECT_EQ(P(5, 10).Height, 60);
    // A cell whose corners span two levels is left as it was.
    P(10, 10).Height = 60;
    P(11, 10).Height = 75;
    P(11, 11).Height = 90;
    P(10, 11).Height = 75;
    // Point (11, 11) is corner 2 of the cell. Its mark makes the commit look at the cell, so what
    // keeps the ground is the steepness and not a missing mark. The heights 60, 75, 90, 75 do
    // match shape 13 of the table, but the commit does not use it.
    P(11, 11).IsChanged = true;
    EXPECT_EQ(Get_Deformed_Cell_Height(&At(10, 10)), 4);
    Commit_Deform_Grid_RMG();
    EXPECT_EQ(At(10, 10).Level, 4);
    EXPECT_EQ(At(10, 10).SlopeIndex, 0);
    EXPECT_EQ(At(10, 10).IsoTileTypeIndex, 0xFFFF);
    EXPECT_EQ(At(5, 10).Level, 4);
}

TEST_F(Hills, OverlaysObjectsAndFixedTilesLockTheirCorners) {
    // The list is emptied so that the new type gets number 0, the tile the cases put in the cell.
    Free_Isometric_Tile_Types();
    auto* tile = new IsometricTileTypeClass(0, 0, 0, "HILLTILE", false);
    ASSERT_EQ(IsometricTileTypes.Count(), 1);
    ASSERT_EQ(IsometricTileTypes[0], tile);
    ObjectClass* const someone = reinterpret_cast<ObjectClass*>(&saved);
    struct Case {
        char const* what;
        void (*set)(CellClass&, IsometricTileTypeClass&, ObjectClass*);
        bool locked;
    } const cases[] = {
        {"plain", [](CellClass&, IsometricTileTypeClass&, ObjectClass*) {}, false},
        {"overlay", [](CellClass& c, IsometricTileTypeClass&, ObjectClass*) { c.OverlayTypeIndex = 3; },
         true},
        {"object", [](CellClass& c, IsometricTileTypeClass&, ObjectClass* o) { c.OccupierPtr = o; }, true},
        {"fixed tile", [](CellClass& c, IsometricTileTypeClass&, ObjectClass*) { c.IsoTileTypeIndex = 0; },
         true},
        {"morphable tile",
         [](CellClass& c, IsometricTileTypeClass& t, ObjectClass*) {
             c.IsoTileTypeIndex = 0;
             t.IsMorphable = true;
         },
         false},
        {"tile past the list",
         [](CellClass& c, IsometricTileTypeClass&, ObjectClass*) { c.IsoTileTypeIndex = 1; }, false},
    };
    for (Case const& c : cases) {
        // One type serves all the cases, and the morphable one changes it, so the flag goes back
        // before the next setting is made.
        tile->IsMorphable = false;
        CellClass& cell = At(10, 10);
        c.set(cell, *tile, someone);
        // The rule for one cell and the locks in the grid must agree: a cell that cannot deform
        // locks its four corners.
        EXPECT_EQ(Can_Deform_Cell_RMG(&cell, false), !c.locked) << c.what;
        Init_Deform_Grid_RMG();
        for (int x : {10, 11})
            for (int y : {10, 11}) EXPECT_EQ(P(x, y).IsLocked, c.locked) << c.what;
        // (12, 12) is no corner of cell (10, 10). One blocked cell does not lock points beyond its
        // own.
        EXPECT_FALSE(P(12, 12).IsLocked) << c.what;
        // Freed without a commit, so the case leaves the cell's ground as it was.
        Free_Deform_Grid();
        cell.OverlayTypeIndex = -1;
        cell.OccupierPtr = nullptr;
        cell.IsoTileTypeIndex = 0xFFFF;
    }
    Free_Isometric_Tile_Types();
}

// Corners 60, 75, 60, 75 match both row 17 and row 19, and 75, 60, 75, 60 match 18 and 20. The
// lower number is the one written. For 45, 60, 60, 60 the lowest corner gives level 45 / 15 = 3,
// and the offsets 0, 15, 15, 15 give slope 9.
TEST_F(Hills, TheCommitTakesTheFirstShapeThatFits) {
    struct Case {
        int h[4];
        int level, slope;
    } const cases[] = {
        {{60, 75, 75, 60}, 4, 1},  {{60, 60, 75, 75}, 4, 2},  {{75, 75, 75, 60}, 4, 12},
        {{60, 75, 60, 75}, 4, 17}, {{75, 60, 75, 60}, 4, 18}, {{90, 90, 90, 90}, 6, 0},
        {{45, 60, 60, 60}, 3, 9},
    };
    // The same cell is used again, and each new grid starts from what the last commit wrote. All
    // four corners are set, so nothing of the cell's earlier shape enters the result.
    for (Case const& c : cases) {
        Init_Deform_Grid_RMG();
        int const xs[4] = {10, 11, 11, 10}, ys[4] = {10, 10, 11, 11};
        for (int k = 0; k < 4; k++) {
            P(xs[k], ys[k]).Height = c.h[k];
            P(xs[k], ys[k]).IsChanged = true;
        }
        Commit_Deform_Grid_RMG();
        EXPECT_EQ(At(10, 10).Level, c.level) << c.slope;
        EXPECT_EQ(At(10, 10).SlopeIndex, c.slope);
        EXPECT_EQ(At(10, 10).IsoTileTypeIndex, c.slope == 0 ? CLEAR_TILE : RAMP_START + c.slope - 1);
    }
}

namespace {

// The ripple as the recursion it stands for, over the same grid, keeping its own entries.
bool Reference_Ripple(Point2D p, int dir, bool force, std::vector<UndoInfoStruct>& undo) {
    // Read once on entry. A deeper call may move this very point, and the neighbours still to come
    // are measured against the old height all the same.
    int const b = P(p.X + DeformPointXAdd, p.Y + DeformPointYAdd).Height;
    // The order, row by row and west to east, is part of the result: it decides which points move
    // first and in what order the undo entries lie.
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            if (dx == 0 && dy == 0) continue;
            Point2D const q{p.X + dx, p.Y + dy};
            if (q.X < 0 || q.Y < 0 || q.X >= DeformPointWidth || q.Y >= DeformPointHeight) {
                // The edge of the grid counts as ground that cannot follow, even when no height
                // there would have to change.
                if (!force) return false;
                continue;
            }
            DeformPointStruct& n = DeformPoints[q.X + q.Y * DeformPointWidth];
            // Force frees a locked point just when it is also a centre. Other locked points stay
            // fixed and are merely checked for the limit of 15.
            if (n.IsLocked && !(force && n.IsCenter)) {
                // This ends the call even under force, and the neighbours not yet visited are
                // dropped. The forced caller then goes on with its own next neighbour.
                if (std::abs(n.Height - b) > 15) return false;
                continue;
            }
            int const o = n.Height;
            if (std::abs(o - b) <= 15) continue;
            // A rise lifts low neighbours and lowers nothing: with b = 90 a neighbour at 60 goes
            // to 75. A neighbour that is too high keeps its height, but it is still marked and
            // followed. From b = 60 and a neighbour at 90, the deeper call lifts this point to 75,
            // unless it is locked.
            if (dir == 1) {
                if (o < b) {
                    undo.push_back({q, o});
                    n.Height = b - 15;
                }
            } else if (o > b) {
                undo.push_back({q, o});
                n.Height = b + 15;
            }
            n.IsChanged = true;
            // Depth first: a neighbour's whole ripple is finished before the next neighbour is
            // looked at, so later neighbours may already have moved.
            if (!Reference_Ripple(q, dir, force, undo) && !force) return false;
        }
    }
    return true;
}

struct PointState {
    int Height;
    bool IsLocked, IsChanged, IsCenter;
    bool operator==(PointState const& o) const {
        return Height == o.Height && IsLocked == o.IsLocked && IsChanged == o.IsChanged &&
               IsCenter == o.IsCenter;
    }
};

std::vector<PointState> Snapshot() {
    std::vector<PointState> out;
    for (int i = 0; i < DeformPointWidth * DeformPointHeight; i++) {
        DeformPointStruct const& d = DeformPoints[i];
        out.push_back({d.Height, d.IsLocked, d.IsChanged, d.IsCenter});
    }
    return out;
}

void Restore(std::vector<PointState> const& from) {
    // The snapshot must come from the grid that is now in place, since the entries are matched by
    // index alone.
    for (int i = 0; i < DeformPointWidth * DeformPointHeight; i++) {
        DeformPoints[i].Height = from[size_t(i)].Height;
        DeformPoints[i].IsLocked = from[size_t(i)].IsLocked;
        DeformPoints[i].IsChanged = from[size_t(i)].IsChanged;
        DeformPoints[i].IsCenter = from[size_t(i)].IsCenter;
    }
}

} // namespace

TEST_F(Hills, TheRippleEqualsItsRecursionOnRoughGrids) {
    Init_Deform_Grid_RMG();
    // A fixed seed, so a failing round number names the same grid in every run.
    std::mt19937 random(17);
    for (int round = 0; round < 60; round++) {
        // Spread 13 gives heights from -30 to 150, 5 gives 30 to 90 and 2 gives 45 or 60. In the
        // last no two points differ by more than 15, so such a ripple moves nothing and can fail
        // only at the grid's edge.
        int const spread = round % 3 == 0 ? 13 : round % 3 == 1 ? 5 : 2;
        for (int i = 0; i < DeformPointWidth * DeformPointHeight; i++) {
            DeformPoints[i].Height = 60 + 15 * int(random() % unsigned(spread)) - 15 * (spread / 2);
            DeformPoints[i].IsLocked = random() % 11 == 0;
            DeformPoints[i].IsChanged = false;
            DeformPoints[i].IsCenter = random() % 7 == 0;
        }
        Point2D const start{int(random() % 20u), int(random() % 20u)};
        // Direction and force repeat every four rounds and the spread every three, so all twelve
        // combinations occur, five times each in 60 rounds.
        int const dir = round % 2 == 0 ? 1 : -1;
        bool const force = round % 4 >= 2;
        // Both versions change the grid in place. The reference runs first, its result is copied,
        // and the starting state is put back for the engine.
        std::vector<PointState> const before = Snapshot();
        std::vector<UndoInfoStruct> want_undo;
        bool const want = Reference_Ripple(start, dir, force, want_undo);
        std::vector<PointState> const want_points = Snapshot();
        Restore(before);
        UndoRecords.Clear();
        bool const got = Ripple_Deform_Points(start, dir, force);
        EXPECT_EQ(got, want) << round;
        EXPECT_TRUE(Snapshot() == want_points) << round;
        // Fatal on purpose: the comparison below indexes the engine's list by the length of the
        // reference's.
        ASSERT_EQ(UndoRecords.Count(), int(want_undo.size())) << round;
        for (size_t i = 0; i < want_undo.size(); i++) EXPECT_EQ(UndoRecords[int(i)], want_undo[i]) << round;
    }
    UndoRecords.Clear();
}

TEST_F(Hills, AWholeMapRippleRunsOnItsOwnStack) {
    Make_Map(30, 30);
    Init_Deform_Grid_RMG();
    ASSERT_NE(DeformPoints, nullptr);
    // Every free point far below the start: the ripple walks the whole square point by point.
    for (int i = 0; i < DeformPointWidth * DeformPointHeight; i++) {
        DeformPoints[i].Height = 0;
        DeformPoints[i].IsLocked = false;
    }
    Point2D const start{DeformPointWidth / 2, DeformPointHeight / 2};
    // High enough that 15 less per step is still above 0 at the far corners of the square, so each
    // point has to move. The ripple itself does not hold heights to the top of 180.
    DeformPoints[start.X + start.Y * DeformPointWidth].Height = 1500;
    // Forced, because the ripple reaches the edge of the grid and would otherwise fail there.
    EXPECT_TRUE(Ripple_Deform_Points(start, 1, true));
    // Each point ends one level below its nearest neighbour towards the start.
    for (int r = 0; r < DeformPointHeight; r++) {
        for (int c = 0; c < DeformPointWidth; c++) {
            // The larger of the two distances, since a diagonal step counts as one: three columns
            // and two rows away gives 1500 - 45 = 1455.
            int const d = std::max(std::abs(c - start.X), std::abs(r - start.Y));
            ASSERT_EQ(DeformPoints[c + r * DeformPointWidth].Height, 1500 - 15 * d) << c << "," << r;
        }
    }
    UndoRecords.Clear();
}

TEST_F(Hills, SpikesAndPitsAreFlattenedEvenWithoutHills) {
    RandomMapGen.Settings.Ruggedness = 0;
    // A spike at point (9, 9), a pit at (13, 9), a two-point ridge at (9, 13) and (10, 13).
    Shape([](int x, int y) {
        if (x == 9 && y == 9) return 75;
        if (x == 13 && y == 9) return 45;
        if ((x == 9 || x == 10) && y == 13) return 75;
        return 60;
    });
    struct Block {
        int x, y, slopes[4];
    } const blocks[] = {{8, 8, {5, 6, 7, 8}}, {12, 8, {11, 12, 9, 10}}, {8, 12, {5, 2, 4, 8}}};
    // The four cells that share the point are listed clockwise from the north-west one. Around the
    // spike each has one high corner, 2, 3, 0 and 1 in turn, which gives slopes 5, 6, 7 and 8.
    for (Block const& b : blocks) {
        int const xs[4] = {b.x, b.x + 1, b.x + 1, b.x}, ys[4] = {b.y, b.y, b.y + 1, b.y + 1};
        for (int k = 0; k < 4; k++) {
            ASSERT_EQ(At(xs[k], ys[k]).SlopeIndex, b.slopes[k]) << b.x << "," << k;
            // A number that fresh flat ground would not have, so the reset to 0 can be seen on
            // flattened cells and its absence on the ridge.
            At(xs[k], ys[k]).SubTileIndex = 2;
        }
    }
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    RandomMapGen.Generate_Hills();
    // With Ruggedness 0 the clean-up still runs but takes nothing from the generator, so it does
    // not shift the draws of later steps.
    EXPECT_EQ(CountedDraws, 0u);
    for (Block const& b : blocks) {
        int const xs[4] = {b.x, b.x + 1, b.x + 1, b.x}, ys[4] = {b.y, b.y, b.y + 1, b.y + 1};
        bool const flat = b.x != 8 || b.y != 12;
        for (int k = 0; k < 4; k++) {
            CellClass const& c = At(xs[k], ys[k]);
            EXPECT_EQ(c.SlopeIndex, flat ? 0 : b.slopes[k]) << b.x << "," << b.y << ": " << k;
            // The clean-up writes the plain 0xFFFF, unlike the commit, which writes CLEAR_TILE.
            EXPECT_EQ(c.IsoTileTypeIndex, flat ? 0xFFFF : RAMP_START + b.slopes[k] - 1) << b.x << ": " << k;
            EXPECT_EQ(c.SubTileIndex, flat ? 0 : 2) << b.x << ": " << k;
            // The cells around the pit start at level 3, from their lowest corner at 45, and come
            // up to 4. Those around the spike and the ridge are at 4 from the start.
            EXPECT_EQ(c.Level, 4) << b.x << "," << b.y << ": " << k;
        }
    }
}

namespace {

// The fixture's records: hills_model.py seed R.
struct Seeded {
    int x, y;
    double height, slope;
};

Seeded const SEED_10[] = {
#include "tests/engine/rmg/hills_seed_10.inc"
};
Seeded const SEED_100[] = {
#include "tests/engine/rmg/hills_seed_100.inc"
};

void Model_Records() {
    // Records alone, in a 10 x 10 array bounded by two diagonals. The map cells made by SetUp are
    // not reshaped to match.
    MapCellStride = 10;
    MapRegionClass::MapStartDiagonal = 5;
    MapRegionClass::MapEndDiagonal = 13;
    MapRegionClass::Alloc_Cell_Data();
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
            if (MapRegionClass::Is_On_Map(Cell{short(x), short(y)}))
                MapRegionClass::Get_Cell_Data(Cell{short(x), short(y)})->Position = Cell{short(x), short(y)};
    // Three mixes for the seeding to meet: protected with a height at (3, 3), protected at height
    // 0 at (6, 4), and a height without protection at (5, 2).
    MapRegionClass::Get_Cell_Data(Cell{3, 3})->IsInviolate = true;
    MapRegionClass::Get_Cell_Data(Cell{6, 4})->IsInviolate = true;
    MapRegionClass::Get_Cell_Data(Cell{3, 3})->HillHeight = 0.5;
    MapRegionClass::Get_Cell_Data(Cell{5, 2})->HillHeight = 0.5;
    tv2test::Load_Draws({});
    // The generator's table is filled by a formula that the model can repeat. Unsigned arithmetic
    // wraps, so the products may overflow without harm.
    for (unsigned i = 0; i < 103; i++) RMGRandom.Table[i] = i * 2654435761u + 0x9E3779B9u;
    // Normal values are made in pairs and the second one is kept. A spare left by an earlier run
    // would shift the whole sequence.
    RMGGaussian.HasSpare = false;
}

} // namespace

TEST_F(Hills, TheHeightFieldFollowsTheModel) {
    struct Case {
        int rugged;
        Seeded const* want;
        size_t count;
        unsigned draws;
    } const cases[] = {
        {10, SEED_10, std::size(SEED_10), 92},
        {100, SEED_100, std::size(SEED_100), 74},
    };
    for (Case const& c : cases) {
        // The seeding overwrites the records and uses up draws, so both are set up afresh for each
        // roughness.
        Model_Records();
        RandomMapGen.Settings.Ruggedness = c.rugged;
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        EXPECT_TRUE(RandomMapGen.Seed_Hill_Heights());
        CountedGenerator = nullptr;
        EXPECT_EQ(CountedDraws, c.draws) << c.rugged;
        ASSERT_EQ(c.count, 36u);
        for (size_t i = 0; i < c.count; i++) {
            Seeded const& w = c.want[i];
            MapRegionClass::CellData const& r = *MapRegionClass::Get_Cell_Data(Cell{short(w.x), short(w.y)});
            // Compared exactly, not within a tolerance: the order of the floating-point operations
            // has to match the model as well.
            EXPECT_EQ(r.HillHeight, w.height) << c.rugged << ": " << w.x << "," << w.y;
            EXPECT_EQ(r.HillSlope, w.slope) << c.rugged << ": " << w.x << "," << w.y;
            EXPECT_GE(r.HillSlope, 0.0);
            // The upper limit grows with Ruggedness, 0.05 at 10 and 0.5 at 100.
            EXPECT_LE(r.HillSlope, c.rugged * 0.005);
            EXPECT_GE(r.HillHeight, -2.0);
            EXPECT_LE(r.HillHeight, 2.0);
        }
        // Slots off the map stay as they were.
        EXPECT_EQ(MapRegionClass::Get_Cell_Data(Cell{0, 0})->HillSlope, 0.0);
        EXPECT_EQ(MapRegionClass::Get_Cell_Data(Cell{9, 9})->HillHeight, 0.0);
        MapRegionClass::Free_Cell_Data();
    }
}

TEST_F(Hills, BelowTenRuggednessNothingIsSeeded) {
    Model_Records();
    // The highest value that still gives no hills. The anchor heights set beforehand must survive
    // untouched, and no draw may be taken.
    RandomMapGen.Settings.Ruggedness = 9;
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_FALSE(RandomMapGen.Seed_Hill_Heights());
    EXPECT_EQ(CountedDraws, 0u);
    EXPECT_EQ(MapRegionClass::Get_Cell_Data(Cell{5, 2})->HillHeight, 0.5);
    EXPECT_EQ(MapRegionClass::Get_Cell_Data(Cell{5, 2})->HillSlope, 0.0);
    EXPECT_EQ(MapRegionClass::Get_Cell_Data(Cell{4, 4})->HillHeight, 0.0);
}

TEST_F(Hills, ACornerRecordStartsFromTheDefaultRoughness) {
    // (5, 1) has neither W nor N on the map: roughness R x 0.0025 before its step, which takes
    // 0.025 times the first normal of the pair; the height step takes the spare.
    Model_Records();
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
        Cell const at = RMGCellData[i].Position;
        // All other records lose their position and are skipped, so the two draws counted below
        // belong to (5, 1) alone.
        if (!(at.X == 5 && at.Y == 1)) RMGCellData[i].Position = Cell{0, 0};
    }
    NormalDistribution probe(Random_Fraction);
    // The probe turns these two words into the pair of normals that the seeding will get.
    tv2test::Load_Draws({0xC0000000u, 0x60000000u});
    double const first = probe();
    double const second = probe();
    // The probe has used the words up, so the same two are loaded again, and the kept spare is
    // dropped.
    tv2test::Load_Draws({0xC0000000u, 0x60000000u});
    RMGGaussian.HasSpare = false;
    RandomMapGen.Settings.Ruggedness = 40;
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    EXPECT_TRUE(RandomMapGen.Seed_Hill_Heights());
    EXPECT_EQ(CountedDraws, 2u);
    MapRegionClass::CellData const& r = *MapRegionClass::Get_Cell_Data(Cell{5, 1});
    // 40 * 0.0025 = 0.1 is the starting roughness, to which the first normal adds its step.
    EXPECT_EQ(r.HillSlope, 40 * 0.0025 + 0.025 * first);
    double const h = std::fma(r.HillSlope, second, 0.0);
    // The height step is smaller than half a level here, and such a step leaves the height at 0.
    ASSERT_LT(std::fabs(h), 0.5);
    EXPECT_EQ(r.HillHeight, 0.0) << h;
}

TEST_F(Hills, ShoresAndCliffsProtectTheirFirstClearNeighbour) {
    // A shore at (10, 10) whose north (10, 9) holds a rough tile: its north-east (11, 9) is the first.
    At(10, 10).IsoTileTypeIndex = SHORE + 3;
    // Not clear ground, so the search goes on clockwise from north to north-east.
    At(10, 9).IsoTileTypeIndex = 42;
    At(14, 10).IsoTileTypeIndex = CLIFF;
    // A shore on the map's north-east edge: its north, north-east and east lie off the map.
    At(14, 5).IsoTileTypeIndex = SHORE;
    RandomMapGen.Seed_Hill_Anchors();
    // Returns a copy of the record, so it shows the state at the time of each call.
    auto record = [](int x, int y) { return *MapRegionClass::Get_Cell_Data(Cell{short(x), short(y)}); };
    EXPECT_EQ(record(11, 9).HillHeight, 0.5);
    EXPECT_TRUE(record(11, 9).IsInviolate);
    EXPECT_FALSE(record(10, 9).IsInviolate);
    EXPECT_FALSE(record(11, 10).IsInviolate);
    EXPECT_TRUE(record(14, 9).IsInviolate);
    // Cliffs and shores both protect the neighbour they find, but only the shore gives it the
    // height of 0.5.
    EXPECT_EQ(record(14, 9).HillHeight, 0.0);
    // North-east of the cliff and clear too, but north was found first and the search stops there.
    EXPECT_FALSE(record(15, 9).IsInviolate);
    // (14, 5): its south-east (15, 6) is the first on the map.
    ASSERT_TRUE(MapRegionClass::Is_On_Map(Cell{14, 5}));
    for (Cell off : {Cell{14, 4}, Cell{15, 4}, Cell{15, 5}}) ASSERT_FALSE(MapRegionClass::Is_On_Map(off));
    ASSERT_TRUE(MapRegionClass::Is_On_Map(Cell{15, 6}));
    EXPECT_TRUE(record(15, 6).IsInviolate);
    EXPECT_EQ(record(15, 6).HillHeight, 0.5);
    int protected_count = 0;
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) protected_count += RMGCellData[i].IsInviolate;
    // One for each of the two shores and the cliff: (11, 9), (14, 9) and (15, 6).
    EXPECT_EQ(protected_count, 3);
}

namespace {

// The draw whose fraction lands in the middle of value v of a pick among `span` values.
unsigned Word_For(unsigned v, unsigned span) {
    // For value 1 of 3 the fraction is 1.5 / 3 = 0.5, so the word is 2147483647. The middle of the
    // range keeps rounding from tipping the pick into a neighbouring value.
    return unsigned((double(v) + 0.5) / double(span) * 4294967295.0);
}

int Greens() {
    int n = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        n += cell->IsoTileTypeIndex == GREEN;
    return n;
}

} // namespace

TEST_F(Hills, GreenPatchesGrowFromGreenTiles) {
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    RandomMapGen.Scatter_Green_Tiles();
    EXPECT_EQ(CountedDraws, 0u) << "no green tile: nothing";
    EXPECT_EQ(Greens(), 0);

    // A transition tile with two clear sides: two entries, nothing.
    At(10, 10).IsoTileTypeIndex = GREEN_LAT + 15;
    At(10, 9).IsoTileTypeIndex = 42;
    At(11, 10).IsoTileTypeIndex = 42;
    RandomMapGen.Scatter_Green_Tiles();
    EXPECT_EQ(CountedDraws, 0u);
    EXPECT_EQ(Greens(), 0);

    // Three entries (north, south, west of the green tile; east is rough): one pick, the second.
    At(10, 10).IsoTileTypeIndex = GREEN;
    At(10, 9).IsoTileTypeIndex = 0xFFFF;
    // Value 1 counts from 0, so in the order north, south, west it is the south cell, (10, 11).
    tv2test::Load_Draws({Word_For(1, 3)});
    CountedDraws = 0;
    RandomMapGen.Scatter_Green_Tiles();
    EXPECT_EQ(CountedDraws, 1u);
    EXPECT_EQ(At(10, 11).IsoTileTypeIndex, GREEN);
    EXPECT_EQ(At(10, 9).IsoTileTypeIndex, 0xFFFF);
    EXPECT_EQ(At(9, 10).IsoTileTypeIndex, 0xFFFF);
    EXPECT_EQ(At(11, 10).IsoTileTypeIndex, 42) << "a rough cell never turns green";
    EXPECT_EQ(Greens(), 2);
}

TEST_F(Hills, AThousandPicksAtMost) {
    Make_Map(70, 70);
    int greens = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        // Green tiles three apart have no green tile beside them. The rough cells lie diagonally
        // from them, so the four sides of a green tile away from the map's edge are all clear.
        if (cell->CellID.X % 3 == 0 && cell->CellID.Y % 3 == 0) {
            cell->IsoTileTypeIndex = GREEN;
            greens++;
        } else if (cell->CellID.X % 3 == 1 && cell->CellID.Y % 3 == 1) {
            cell->IsoTileTypeIndex = 42;
        }
    }
    // With one pick to three entries, as in the case above, 3400 entries would mean over 1100
    // picks. The exact 1000 below is therefore the cap and not the end of the list.
    ASSERT_GE(greens * 4, 3400);
    RMGRandom = Random2Class(5);
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    RandomMapGen.Scatter_Green_Tiles();
    EXPECT_EQ(CountedDraws, 1000u);
    int const after = Greens();
    EXPECT_GT(after, greens);
    // A pick turns at most one cell green.
    EXPECT_LE(after, greens + 1000);
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (cell->CellID.X % 3 == 1 && cell->CellID.Y % 3 == 1) {
            EXPECT_EQ(cell->IsoTileTypeIndex, 42);
        }
}

TEST_F(Hills, ARegionTurnsGreenWhereItIsClear) {
    MapRegionClass::Get_Cell_Data(Cell{10, 10})->Region = 2;
    MapRegionClass::Get_Cell_Data(Cell{11, 10})->Region = 2;
    MapRegionClass::Get_Cell_Data(Cell{12, 10})->Region = 2;
    At(11, 10).IsoTileTypeIndex = 0;
    At(12, 10).IsoTileTypeIndex = 42;
    // The result is 1 although two cells change, so it is no count. Both 0xFFFF and tile 0 are
    // taken as clear ground.
    EXPECT_EQ(RandomMapGen.Green_Region_Tiles(2), 1);
    EXPECT_EQ(At(10, 10).IsoTileTypeIndex, GREEN);
    EXPECT_EQ(At(11, 10).IsoTileTypeIndex, GREEN);
    EXPECT_EQ(At(12, 10).IsoTileTypeIndex, 42);
    EXPECT_EQ(Greens(), 2);
    // Without records every cell is region -1.
    MapRegionClass::Free_Cell_Data();
    EXPECT_EQ(RandomMapGen.Green_Region_Tiles(-1), 1);
    EXPECT_EQ(At(13, 13).IsoTileTypeIndex, GREEN);
    EXPECT_EQ(At(12, 10).IsoTileTypeIndex, 42);
}

} // namespace hills_cases

namespace hills_cases {

namespace {

// An object of a chosen kind that notes how it is lifted and put down.
class Thing : public ObjectClass {
public:
    Thing(RTTIType kind, bool inactive) : Kind(kind), Inactive(inactive) {
        // Marked as standing on the map, since the things are linked into cells by hand and are
        // not placed through the engine.
        IsInLimbo = false;
        IsOnMap = true;
    }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType STDMETHODCALLTYPE What_Am_I() const override { return Kind; }
    RTTIType Fetch_RTTI() const override { return Kind; }
    int Fetch_Object_Size() const override { return sizeof(*this); }
    bool Is_Inactive() const override { return Inactive; }
    // Notes the call and reports success without running the base class, so the cell's occupier
    // list stays as the case arranged it.
    bool Mark(MarkType mark) override {
        Marks.push_back(int(mark));
        return true;
    }
    void Set_Height_AGL(int height) override { Heights.push_back(height); }
    RTTIType Kind;
    bool Inactive;
    std::vector<int> Marks;
    std::vector<int> Heights;
};

} // namespace

TEST_F(Hills, InPlayTheRuleWeighsObjectsBridgesAndTheRadar) {
    Thing car(RTTI_UNIT, false), man(RTTI_INFANTRY, false), hut(RTTI_BUILDING, false),
        ruin(RTTI_BUILDING, true), tree(RTTI_TERRAIN, false);
    struct Case {
        char const* what;
        ObjectClass* ground;
        ObjectClass* bridge;
        unsigned flags, north, west;
        int overlay;
        bool ok;
    } const cases[] = {
        {"plain", nullptr, nullptr, 0, 0, 0, -1, true},
        {"vehicle", &car, nullptr, 0, 0, 0, -1, true},
        {"soldier", &man, nullptr, 0, 0, 0, -1, true},
        {"building", &hut, nullptr, 0, 0, 0, -1, false},
        {"inactive building", &ruin, nullptr, 0, 0, 0, -1, true},
        {"tree", &tree, nullptr, 0, 0, 0, -1, false},
        {"on the bridge level", nullptr, &car, 0, 0, 0, -1, false},
        {"bridge here", nullptr, nullptr, 0x100, 0, 0, -1, false},
        {"bridge remains", nullptr, nullptr, 0x400, 0, 0, -1, false},
        {"north east-west bridge", nullptr, nullptr, 0, 0x100 | 0x800, 0, -1, false},
        {"north other bridge", nullptr, nullptr, 0, 0x100, 0, -1, true},
        {"west other bridge", nullptr, nullptr, 0, 0, 0x400, -1, false},
        {"west east-west bridge", nullptr, nullptr, 0, 0, 0x400 | 0x800, -1, true},
        {"overlay", nullptr, nullptr, 0, 0, 0, 2, false},
    };
    for (Case const& c : cases) {
        CellClass& cell = At(10, 10);
        // Each thing is a list of its own here, ended by null. The chain of two is built after the
        // loop.
        car.NextObject = man.NextObject = hut.NextObject = ruin.NextObject = tree.NextObject = nullptr;
        cell.OccupierPtr = c.ground;
        cell.AltOccupierPtr = c.bridge;
        cell.Flags = c.flags;
        // Bridges in two neighbours matter, and the direction flag 0x800 counts the opposite way
        // in each: with it a bridge to the north blocks and one to the west does not, and without
        // it the reverse holds.
        At(10, 9).Flags = c.north;
        At(9, 10).Flags = c.west;
        cell.OverlayTypeIndex = c.overlay;
        // Unlike the rule used while a map is generated, which refuses a cell with an occupier,
        // this one looks at the kind: vehicles, soldiers and inactive buildings may stay.
        EXPECT_EQ(Can_Deform_Cell(&cell, false), c.ok) << c.what;
        // The things are locals of this case, so the cells must not keep pointing at them after it
        // ends.
        cell.OccupierPtr = cell.AltOccupierPtr = nullptr;
        cell.Flags = At(10, 9).Flags = At(9, 10).Flags = 0;
        cell.OverlayTypeIndex = -1;
    }
    // A vehicle ahead of a building in the list does not hide it.
    car.NextObject = &hut;
    At(10, 10).OccupierPtr = &car;
    EXPECT_FALSE(Can_Deform_Cell(&At(10, 10), false));
    At(10, 10).OccupierPtr = nullptr;
    EXPECT_FALSE(Can_Deform_Cell(&Map[Cell{3, 3}], false)) << "outside the radar area";
}

#if TV2_EDITION_QM
// Has to be a template: there a call to a missing member makes the requirement false, while
// outside one it would be a compile error.
template <class M> constexpr bool Has_Deform_Terrain = requires(M& m) {
    m.Deform_Terrain(Cell{}, false);
};
static_assert(!Has_Deform_Terrain<MapClass>, "the expansion's map has no terrain deformation");
#endif

} // namespace hills_cases
