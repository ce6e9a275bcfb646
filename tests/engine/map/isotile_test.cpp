// Tile objects laying whole tiles into the map's cells and lifting them again.
#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "objects/tracker.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/tile_sets.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/theater_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Tiles = IsometricTileTypeClass;

// Tile 0 clear; 1 a 2 x 2 tile whose slot 3 is a hole (heights 1, 2, 3, ramps 0, 1, 2); 2 the
// clear tile of height 1; 3-11 the slope set, 8 being 4 x 3; 12 and 13 the ramps; 14 without data.
enum { HOLED = 1, CLEAR = 2, SLOPES = 3, RAMPS = 12, NO_DATA = 14, LAID_TILES = 15 };

// Builds fifteen tile types and a small map anew for each test. The special tile numbers live in
// statics of the type class, so they are set before anything is laid.
class TileObject : public testing::Test {
protected:
    void SetUp() override {
        tv2test::Free_Theater();
        Tiles::ClearTile = CLEAR;
        Tiles::SlopeSetPieces = SLOPES;
        Tiles::RampStart = RAMPS;
        for (int number = 0; number < LAID_TILES; number++) {
            fixtures::TilePlan plan;
            fixtures::TileCellPlan piece;
            piece.seed = number;
            if (number == HOLED) {
                plan.width = plan.height = 2;
                for (int i = 0; i < 3; i++) {
                    piece.height_level = i + 1;
                    piece.ramp = i;
                    plan.slots.push_back(piece);
                }
                // The empty fourth slot falls on the cell one right and one down of the tile's
                // origin, because slots run row by row.
                plan.slots.push_back(std::nullopt);
            } else if (number == SLOPES + 5) {
                plan.width = 4;
                plan.height = 3;
                for (int i = 0; i < 12; i++) plan.slots.push_back(piece);
            } else {
                piece.height_level = number == CLEAR ? 1 : 0;
                plan.slots = {piece};
            }
            tile_files.push_back(fixtures::tile_file(plan));
        }
        // Types are attached in a second loop, once tile_files has stopped growing, since each
        // attach is given a pointer into an element of it.
        for (int number = 0; number < LAID_TILES; number++) {
            // The pointer is not kept: the tests reach each type through IsometricTileTypes, where
            // its place must equal its number, so the types are made in rising order.
            auto* type = new Tiles(number, 0, 0, "LAID", false);
            if (number != NO_DATA) {
                // A fatal failure here leaves SetUp before the map is made. The test body is then
                // skipped, but TearDown still runs.
                ASSERT_TRUE(
                    type->Attach_Tile_Data(tile_files[number].data(), int(tile_files[number].size()), false));
            }
        }
        tv2test::Make_Map(16, 16);
    }
    // Order matters: spent objects go first, then those still listed, then the cells, and the
    // types last, since a tile object refers to its type. The loop ends only because deleting an
    // object takes it off the list.
    void TearDown() override {
        Process_Deferred_Deletion();
        while (IsometricTiles.Count() > 0) delete IsometricTiles[0];
        Map.Free_Cells();
        tv2test::Free_Theater();
    }

    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    static constexpr int CX = 15, CY = 10;

    tv2test::NoTileSets no_sets;
    // Held by the fixture so that the bytes outlast the types, which TearDown frees before members
    // are destroyed.
    std::vector<fixtures::TheaterBytes> tile_files;
};

TEST_F(TileObject, HoledTileChangesThreeCells) {
    for (int i = 0; i < 4; i++) At(CX + i % 2, CY + i / 2).Level = 2;
    // Tile 0 rather than 0xFFFF marks the cell under the hole, so a lay that wrongly cleared it
    // would show.
    At(CX + 1, CY + 1).IsoTileTypeIndex = 0;
    EXPECT_TRUE(IsometricTileTypes[HOLED]->Create_And_Place(Cell(CX, CY), nullptr));
    struct Expect {
        int X, Y, Sub, Level, Slope;
    };
    // Each piece's height is added to the ground's level of 2: 2 + 1 = 3, 2 + 2 = 4 and 2 + 3 = 5.
    // The slope is the piece's ramp unchanged.
    const Expect laid[] = {{CX, CY, 0, 3, 0}, {CX + 1, CY, 1, 4, 1}, {CX, CY + 1, 2, 5, 2}};
    for (Expect const& e : laid) {
        CellClass const& cell = At(e.X, e.Y);
        EXPECT_EQ(cell.IsoTileTypeIndex, HOLED);
        EXPECT_EQ(cell.SubTileIndex, e.Sub);
        EXPECT_EQ(cell.Level, e.Level);
        EXPECT_EQ(cell.SlopeIndex, e.Slope);
    }
    EXPECT_EQ(At(CX + 1, CY + 1).IsoTileTypeIndex, 0);
    EXPECT_EQ(At(CX + 1, CY + 1).Level, 2);
    // Spent at once: nothing is listed, and the object waits for the end of the frame.
    EXPECT_EQ(IsometricTiles.Count(), 0);
    ASSERT_EQ(ObjectsToDelete.Count(), 1);
}

TEST_F(TileObject, ClearTileClearsGroundMarks) {
    CellClass& cell = At(CX, CY);
    cell.IsoTileTypeIndex = SLOPES;
    cell.SlopeIndex = 4;
    cell.SmudgeTypeIndex = 1;
    cell.SmudgeData = 2;
    cell.OverlayTypeIndex = 40;
    cell.OverlayData = 3;
    EXPECT_TRUE(IsometricTileTypes[CLEAR]->Create_And_Place(Cell(CX, CY), nullptr));
    // A clear tile is stored as 0xFFFF, not under its own number 2, yet its piece's height still
    // counts in the level checked below.
    EXPECT_EQ(cell.IsoTileTypeIndex, 0xFFFF);
    EXPECT_EQ(cell.SubTileIndex, 0);
    // The lay leaves the slope alone; the attribute recompute after it flattens a clear cell.
    EXPECT_EQ(cell.SlopeIndex, 0);
    EXPECT_EQ(cell.SmudgeTypeIndex, -1);
    EXPECT_EQ(cell.SmudgeData, 0);
    EXPECT_EQ(cell.OverlayTypeIndex, -1);
    EXPECT_EQ(cell.OverlayData, 0);
    EXPECT_EQ(cell.Level, 1);
}

TEST_F(TileObject, SlopePiecesBecomeRamps) {
    EXPECT_TRUE(IsometricTileTypes[SLOPES + 5]->Create_And_Place(Cell(CX, CY), nullptr));
    // Sub-tiles 0, 3, 6 and 9 stand for the ramp's first piece; the others stay.
    for (int sub = 0; sub < 12; sub++) {
        CellClass const& cell = At(CX + sub % 4, CY + sub / 4);
        // In rows of four, sub-tiles 0, 3, 6 and 9 lie at offsets (0, 0), (3, 0), (2, 1) and (1,
        // 2). They turn into tile 13, sub-tile 0.
        bool const ramp = sub % 3 == 0;
        EXPECT_EQ(cell.IsoTileTypeIndex, ramp ? RAMPS + 1 : SLOPES + 5) << sub;
        EXPECT_EQ(cell.SubTileIndex, ramp ? 0 : sub) << sub;
    }
}

TEST_F(TileObject, OnlyCellAnimOverlaysDropTheirFlag) {
    struct OverlayCase {
        int Overlay;
        bool Keeps;
    };
    // 26 and 38 are the nearest overlays on either side of the tested ones that lose the flag, so
    // they pin both ends of the range.
    const OverlayCase cases[] = {{26, true}, {27, false}, {30, false}, {37, false}, {38, true}};
    for (OverlayCase const& c : cases) {
        CellClass& cell = At(CX, CY);
        // The cases share one cell, and each lay removes the overlay, so tile, overlay and flag
        // are set again every time.
        cell.IsoTileTypeIndex = 0xFFFF;
        cell.OverlayTypeIndex = c.Overlay;
        cell.Flags = cell.Flags | (1u << 17);
        EXPECT_TRUE(IsometricTileTypes[0]->Create_And_Place(Cell(CX, CY), nullptr));
        EXPECT_EQ((cell.Flags >> 17) & 1, c.Keeps ? 1u : 0u) << c.Overlay;
        // The overlay itself goes in every case; only the flag depends on its number.
        EXPECT_EQ(cell.OverlayTypeIndex, -1);
    }
}

TEST_F(TileObject, LimboObjectsAndFailures) {
    // Unlike Create_And_Place, this only makes the object: it stays in limbo and listed, so its
    // marks can be tried one at a time.
    ObjectClass* made = IsometricTileTypes[HOLED]->Create_One_Of(nullptr);
    ASSERT_NE(made, nullptr);
    auto* tile = static_cast<IsometricTileClass*>(made);
    EXPECT_TRUE(tile->IsInLimbo);
    EXPECT_EQ(tile->Fetch_RTTI(), RTTI_ISOTILE);
    EXPECT_EQ(tile->Class_Of(), IsometricTileTypes[HOLED]);
    ASSERT_EQ(IsometricTiles.Count(), 1);
    EXPECT_FALSE(tile->Mark(MARK_DOWN)) << "in limbo";
    EXPECT_TRUE(At(CX, CY).Is_Tile_Clear());
    EXPECT_EQ(tile->GetClassID(nullptr), E_POINTER);
    CLSID id;
    EXPECT_EQ(tile->GetClassID(&id), S_OK);

    // Already down: refused, no cell changes.
    tile->IsInLimbo = false;
    // The flags are set by hand so that the object counts as down while the cells are still clear.
    // Any write by the refused mark would then show.
    tile->IsOnMap = true;
    // A cell is 256 units wide and 128 reaches its centre, so cell (15, 10) becomes (3968, 2688).
    tile->Set_Coord(Coord(CX * 256 + 128, CY * 256 + 128, 0));
    EXPECT_FALSE(tile->Mark(MARK_DOWN));
    EXPECT_TRUE(At(CX, CY).Is_Tile_Clear());

    // Up lifts the pieces the cells still show, and their heights.
    At(CX, CY).IsoTileTypeIndex = HOLED;
    At(CX, CY).SubTileIndex = 0;
    At(CX, CY).Level = 5;
    At(CX + 1, CY).IsoTileTypeIndex = HOLED;
    At(CX + 1, CY).SubTileIndex = 2; // not the piece of that slot
    At(CX + 1, CY).Level = 5;
    // Lifting needs both tile and sub-tile to match. The first cell does and drops by its piece's
    // height, 5 - 1 = 4; the second shows sub-tile 2 where slot 1 belongs, so it keeps its tile
    // and level.
    EXPECT_TRUE(tile->Mark(MARK_UP));
    EXPECT_EQ(At(CX, CY).IsoTileTypeIndex, 0xFFFF);
    EXPECT_EQ(At(CX, CY).Level, 4);
    EXPECT_EQ(At(CX + 1, CY).IsoTileTypeIndex, HOLED);
    EXPECT_EQ(At(CX + 1, CY).Level, 5);
    // Undoes the flag cleared by hand above, so that Unlimbo starts from an object in limbo.
    tile->IsInLimbo = true;

    // Unlimbo lays it and spends it.
    EXPECT_TRUE(tile->Unlimbo(Coord(CX * 256 + 128, CY * 256 + 128, 0), DirType{0, 0}));
    EXPECT_EQ(At(CX, CY).IsoTileTypeIndex, HOLED);
    EXPECT_EQ(IsometricTiles.Count(), 0);

    // A type without data lays nothing; its object stays listed.
    EXPECT_FALSE(IsometricTileTypes[NO_DATA]->Create_And_Place(Cell(CX + 3, CY), nullptr));
    // The one object left is the failed one, since the laid tile has already gone from the list.
    // TearDown's loop deletes it.
    EXPECT_EQ(IsometricTiles.Count(), 1);
    EXPECT_TRUE(At(CX + 3, CY).Is_Tile_Clear());
}

} // namespace
