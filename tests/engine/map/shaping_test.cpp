// The cliff and shore builders on small hand-built terrain: masks, raising, wetting, pruning,
// the pieces chosen for known draws and the stamping conflicts.
#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "objects/object.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "tests/engine/rmg/stream_draws.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/tile_sets.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/theater_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <initializer_list>
#include <vector>

namespace {

using Tiles = IsometricTileTypeClass;

// Tile 0 clear, 1-40 the cliff pieces, 41-82 the shore pieces, 83-96 the water tiles, as the
// generated theater has them: every tile one cell, the cliff pieces 2 levels high, the shore pieces 1.
enum { CLIFFS = 1, SHORES = 41, WATER = 83, SHAPING_TILES = 97 };

class Shaping : public testing::Test {
protected:
    void SetUp() override {
        tv2test::Free_Theater();
        Tiles::CliffSet = CLIFFS;
        Tiles::ShorePieces = SHORES;
        Tiles::WaterSet = WATER;
        // The generated theater's cliff, shore and water sets after one clear tile.
        std::vector<fixtures::TilePlan> plans = {fixtures::TilePlan{}};
        for (auto const& set : {fixtures::cliff_set(), fixtures::shore_set(), fixtures::water_set()})
            plans.insert(plans.end(), set.tile_plans.begin(), set.tile_plans.end());
        ASSERT_EQ(int(plans.size()), SHAPING_TILES);
        for (auto const& plan : plans) files.push_back(fixtures::tile_file(plan));
        for (int number = 0; number < SHAPING_TILES; number++) {
            auto* type = new Tiles(number, 0, 0, "SHAPE", false);
            ASSERT_TRUE(type->Attach_Tile_Data(files[number].data(), int(files[number].size()), false));
        }
        tv2test::Make_Map(16, 16);
        MapRegionClass::Alloc_Cell_Data();
    }
    void TearDown() override {
        MapRegionClass::Free_Cell_Data();
        Map.Free_Cells();
        tv2test::Free_Theater();
    }

    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // The centre of the map and its neighbours by mask bit.
    static constexpr int CX = 15, CY = 10;
    static CellClass& Near(int bit) {
        static int const dx[8] = {1, 1, 1, 0, -1, -1, -1, 0};
        static int const dy[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
        return At(CX + dx[bit], CY + dy[bit]);
    }
    static void Raise(int bits, int by) {
        for (int bit = 0; bit < 8; bit++)
            if (bits & (1 << bit)) Near(bit).Level = static_cast<signed char>(by);
    }
    static void Wet(int bits) {
        for (int bit = 0; bit < 8; bit++)
            if (bits & (1 << bit)) Near(bit).IsoTileTypeIndex = WATER;
    }

    tv2test::NoTileSets no_sets;
    std::vector<fixtures::TheaterBytes> files;
};

struct MaskCase {
    int Bits;
    int Level;
    bool CliffTile;
    int Expected;
};

TEST_F(Shaping, HighGroundMaskCountsOneStepUpOnly) {
    const MaskCase cases[] = {
        {0x00, 4, false, 0x00}, {0x80, 4, false, 0x80}, {0x80, 8, false, 0x00}, {0x80, 4, true, 0x00},
        {0x11, 4, false, 0x11}, {0xff, 4, false, 0xff}, {0x22, 3, false, 0x00}, {0x44, 5, false, 0x00},
    };
    for (MaskCase const& c : cases) {
        Raise(0xff, 0);
        for (int bit = 0; bit < 8; bit++) Near(bit).IsoTileTypeIndex = 0xFFFF;
        Raise(c.Bits, c.Level);
        if (c.CliffTile)
            for (int bit = 0; bit < 8; bit++)
                if (c.Bits & (1 << bit)) Near(bit).IsoTileTypeIndex = CLIFFS + 4;
        EXPECT_EQ(Map.Get_High_Ground_Mask(&At(CX, CY)), c.Expected) << std::hex << c.Bits;
    }
    Raise(0x80, 4);
    MapRegionClass::Get_Cell_Data(Cell(CX, CY))->IsInFillArea = false;
    EXPECT_EQ(Map.Get_High_Ground_Mask(&At(CX, CY)), 0);
}

TEST_F(Shaping, TrenchIsFilled) {
    // W high and the cell beyond E high: the one-cell trench rises, then so does (x+1, y).
    At(CX - 1, CY).Level = 4;
    At(CX + 2, CY).Level = 4;
    EXPECT_TRUE(Map.Expand_High_Ground(&At(CX, CY), -1));
    EXPECT_EQ(At(CX, CY).Level, 4);
    EXPECT_EQ(At(CX + 1, CY).Level, 4);
    EXPECT_EQ(At(CX + 3, CY).Level, 0);
    EXPECT_EQ(At(CX, CY + 1).Level, 0);
    EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Region(Cell(CX, CY)), -1);
    EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Region(Cell(CX + 1, CY)), -1);
}

TEST_F(Shaping, RaiseRefusedForAnotherRegion) {
    Raise(0x88, 4); // N and S
    MapGeneratorClass::Set_Cell_Data_Region(Cell(CX, CY), 3);
    EXPECT_FALSE(Map.Expand_High_Ground(&At(CX, CY), 5));
    EXPECT_EQ(At(CX, CY).Level, 0);
    EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Region(Cell(CX, CY)), 3);
    EXPECT_TRUE(Map.Expand_High_Ground(&At(CX, CY), -1));
    EXPECT_EQ(At(CX, CY).Level, 4);
    EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Region(Cell(CX, CY)), -1);
    // A shape that a piece can border stays as it is.
    Raise(0xff, 0);
    At(CX, CY).Level = 0;
    Raise(0x80, 4);
    EXPECT_TRUE(Map.Expand_High_Ground(&At(CX, CY), 5));
    EXPECT_EQ(At(CX, CY).Level, 0);
}

struct CliffCase {
    int Bits;
    unsigned Draw; // r = 0 for 0, 3 for 0x80000000, 5 for 0xFFFFFFFE
    int Piece;     // 0: none
};

TEST_F(Shaping, CliffPieceByShapeAndDraw) {
    const CliffCase cases[] = {
        {0x00, 0x80000000u, 0},  {0x02, 0x80000000u, 1},  {0x02, 0u, 38}, {0xa0, 0u, 9},
        {0xa0, 0xFFFFFFFEu, 11}, {0x82, 0u, 39},          {0x0a, 0u, 33}, {0x28, 0u, 40},
        {0x06, 0u, 35},          {0x30, 0x80000000u, 15}, {0x20, 0u, 18}, {0x08, 0x80000000u, 21},
        {0x08, 0u, 26},          {0x0c, 0xFFFFFFFEu, 25}, {0x81, 0u, 5},  {0x80, 0u, 8},
        {0x01, 0u, 2},           {0x04, 0x80000000u, 30}, {0x10, 0u, 22}, {0x40, 0xFFFFFFFEu, 14},
    };
    for (CliffCase const& c : cases) {
        tv2test::Make_Map(16, 16);
        Raise(c.Bits, 4);
        At(CX, CY).Level = 0;
        tv2test::Load_Draws({c.Draw});
        EXPECT_TRUE(Map.Place_Cliff(&At(CX, CY), -1));
        EXPECT_EQ(RMGRandom.Position, 1) << "one draw, cliff or not";
        if (c.Piece == 0) {
            EXPECT_TRUE(At(CX, CY).Is_Tile_Clear()) << std::hex << c.Bits;
            continue;
        }
        EXPECT_EQ(At(CX, CY).IsoTileTypeIndex, CLIFFS + c.Piece - 1) << std::hex << c.Bits;
        EXPECT_EQ(At(CX, CY).Level, 2);
    }
    // Piece 32's tile starts one cell east.
    EXPECT_EQ(CliffVariantOffsets[31], Cell(1, 0));
}

TEST_F(Shaping, BuildAllCliffsMakesAndFreesItsRecords) {
    MapRegionClass::Free_Cell_Data();
    At(CX - 1, CY).Level = 4;
    At(CX + 2, CY).Level = 4;
    At(CX + 1, CY + 1).SlopeIndex = 3;
    RMGRandom = Random2Class(77);
    EXPECT_TRUE(Map.Build_All_Cliffs(0, -1));
    EXPECT_EQ(RMGCellData, nullptr);
    EXPECT_EQ(Map.PendingObjectType, nullptr);
    EXPECT_EQ(At(CX, CY).Level, 4);
    // The ramp cell keeps its ground; the cell below the raised W edge took a cliff piece.
    EXPECT_TRUE(At(CX + 1, CY + 1).Is_Tile_Clear());
    EXPECT_TRUE(MapClass::Is_Tile_Cliff(IsometricTileType(At(CX, CY + 1).IsoTileTypeIndex), 0));
}

// A placement left pending when a builder ends: the builder must end it as the object it is.
class PendingPiece : public ObjectClass {
public:
    ~PendingPiece() override { ++Ended; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_NONE; }
    int Fetch_Object_Size() const override { return sizeof(*this); }
    static int Ended;
};
int PendingPiece::Ended = 0;

TEST_F(Shaping, BothBuildersEndAPendingPlacementThroughItsDestructor) {
    for (bool shores : {false, true}) {
        PendingPiece::Ended = 0;
        Map.PendingObject = new PendingPiece;
        RMGRandom = Random2Class(77);
        EXPECT_TRUE(shores ? Map.Build_All_Shores(-1, false) : Map.Build_All_Cliffs(0, -1)) << shores;
        EXPECT_EQ(PendingPiece::Ended, 1) << shores;
        EXPECT_EQ(Map.PendingObject, nullptr) << shores;
    }
}

TEST_F(Shaping, StampWithoutPendingTypeDoesNothing) {
    Map.PendingObjectType = nullptr;
    bool ok = true;
    EXPECT_TRUE(Map.Pick_Random_Tile_Variant(IsometricTileType(0), 0, 0, -1, ok, false));
    EXPECT_TRUE(ok);
}

TEST_F(Shaping, StampConflicts) {
    bool ok = true;
    // A shore piece over a cliff, one region.
    At(CX, CY).IsoTileTypeIndex = CLIFFS;
    Map.PendingObjectType = IsometricTileTypes[SHORES];
    Map.Set_Cursor_Pos(Cell(CX, CY));
    EXPECT_FALSE(Map.Pick_Random_Tile_Variant(IsometricTileType(0), 0, 0, 0, ok, false));
    EXPECT_FALSE(ok);
    // A cliff piece over a shore piece.
    ok = true;
    At(CX, CY).IsoTileTypeIndex = SHORES;
    Map.PendingObjectType = IsometricTileTypes[CLIFFS];
    EXPECT_FALSE(Map.Pick_Random_Tile_Variant(IsometricTileType(0), 0, 0, 0, ok, false));
    EXPECT_FALSE(ok);
    // A shore piece of the same group in another region: true, nothing stamped.
    ok = true;
    MapGeneratorClass::Set_Cell_Data_Region(Cell(CX, CY), 4);
    Map.PendingObjectType = IsometricTileTypes[SHORES + 1];
    EXPECT_TRUE(Map.Pick_Random_Tile_Variant(IsometricTileType(0), 0, 0, 2, ok, false));
    EXPECT_TRUE(ok);
    EXPECT_EQ(At(CX, CY).IsoTileTypeIndex, SHORES);
    // Another group there: a hard conflict.
    Map.PendingObjectType = IsometricTileTypes[SHORES + 5];
    EXPECT_FALSE(Map.Pick_Random_Tile_Variant(IsometricTileType(0), 0, 0, 2, ok, false));
    EXPECT_FALSE(ok);
    // A blocked piece of no conflict: soft failure; with no region asked, the piece is skipped.
    ok = true;
    At(CX + 1, CY).IsoTileTypeIndex = WATER;
    Map.Set_Cursor_Pos(Cell(CX + 1, CY));
    Map.PendingObjectType = IsometricTileTypes[CLIFFS];
    EXPECT_FALSE(Map.Pick_Random_Tile_Variant(IsometricTileType(0), 0, 0, 0, ok, false));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Map.Pick_Random_Tile_Variant(IsometricTileType(0), 0, 0, -1, ok, false));
    EXPECT_EQ(At(CX + 1, CY).IsoTileTypeIndex, WATER);
    // A clear cell takes the piece at the base level plus its height.
    Map.Set_Cursor_Pos(Cell(CX + 2, CY));
    EXPECT_TRUE(Map.Pick_Random_Tile_Variant(IsometricTileType(0), 0, 6, -1, ok, false));
    EXPECT_EQ(At(CX + 2, CY).IsoTileTypeIndex, CLIFFS);
    EXPECT_EQ(At(CX + 2, CY).Level, 8);
}

TEST_F(Shaping, WaterSpreadsAcrossThinLand) {
    struct WetCase {
        int Bits;
        bool Wet;
    };
    const WetCase cases[] = {{0x88, true}, {0x22, true},  {0x1a, true},  {0x0b, true},
                             {0xa0, true}, {0x80, false}, {0x81, false}, {0x00, false}};
    for (WetCase const& c : cases) {
        tv2test::Make_Map(16, 16);
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++)
            RMGCellData[i] = MapRegionClass::CellData();
        Wet(c.Bits);
        EXPECT_TRUE(Map.Expand_Water(&At(CX, CY), 0, false));
        EXPECT_EQ(At(CX, CY).Is_Tile_Water(), c.Wet) << std::hex << c.Bits;
    }
    // W water and water beyond the clear cell to the east: the strip is too thin.
    tv2test::Make_Map(16, 16);
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) RMGCellData[i] = MapRegionClass::CellData();
    At(CX - 1, CY).IsoTileTypeIndex = WATER;
    At(CX + 2, CY).IsoTileTypeIndex = WATER;
    EXPECT_TRUE(Map.Expand_Water(&At(CX, CY), 0, false));
    EXPECT_TRUE(At(CX, CY).Is_Tile_Water());
    EXPECT_TRUE(At(CX + 1, CY).Is_Tile_Water());
    EXPECT_EQ(At(CX, CY).SubTileIndex, 0);
}

TEST_F(Shaping, WaterRefusedForAnotherRegionUnlessIgnored) {
    Wet(0x88);
    MapGeneratorClass::Set_Cell_Data_Region(Cell(CX, CY), 3);
    EXPECT_FALSE(Map.Expand_Water(&At(CX, CY), 2, false));
    EXPECT_FALSE(At(CX, CY).Is_Tile_Water());
    EXPECT_TRUE(Map.Expand_Water(&At(CX, CY), 2, true));
    EXPECT_TRUE(At(CX, CY).Is_Tile_Water());
    EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Region(Cell(CX, CY)), 0);
}

TEST_F(Shaping, PruneThinWater) {
    struct PruneCase {
        int Bits;
        int Tile;
        bool Pruned;
        int NorthMask; // of the cell north, worked out with the cell turned to land
    };
    const PruneCase cases[] = {{0xb1, WATER, true, 0x12},    {0xb1, WATER + 11, true, 0x12},
                               {0xb1, WATER + 12, false, 0}, {0xb1, WATER + 13, false, 0},
                               {0x1b, WATER, true, 0x06},    {0xf1, WATER, true, 0x32},
                               {0xff, WATER, false, 0},      {0x80, WATER, false, 0}};
    for (PruneCase const& c : cases) {
        tv2test::Make_Map(16, 16);
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++)
            RMGCellData[i] = MapRegionClass::CellData();
        Wet(c.Bits);
        At(CX, CY).IsoTileTypeIndex = c.Tile;
        At(CX, CY).SubTileIndex = 3;
        Map.Prune_Water(&At(CX, CY), 7, true);
        if (c.Pruned) {
            EXPECT_EQ(At(CX, CY).IsoTileTypeIndex, 0xFFFF) << std::hex << c.Bits;
            EXPECT_EQ(At(CX, CY).SubTileIndex, 0);
            EXPECT_EQ(MapGeneratorClass::Get_Cell_Data_Region(Cell(CX, CY)), 7);
            // The neighbours' caches hold their fresh masks: N sees the pruned cell as land.
            EXPECT_EQ(MapRegionClass::Get_Cell_Data(Near(7).CellID)->WaterMask, c.NorthMask);
        } else {
            EXPECT_EQ(At(CX, CY).IsoTileTypeIndex, c.Tile) << std::hex << c.Bits;
        }
    }
}

TEST_F(Shaping, ShorePieceByShapeAndDraw) {
    struct ShoreCase {
        int Bits;
        int Side;
        unsigned Draw;
        int Piece;
    };
    const ShoreCase cases[] = {
        {0x40, 1, 0u, 37},          {0x40, 1, 0x80000000u, 38}, {0x01, 1, 0u, 35}, {0x04, 1, 0x80000000u, 34},
        {0x10, 1, 0u, 39},          {0x00, 1, 0u, 0},           {0x80, 2, 0u, 0},  {0xa0, 2, 0u, 30},
        {0xb1, 2, 0x80000000u, 24}, {0x0a, 2, 0u, 6},           {0x28, 2, 0u, 29}, {0x2c, 2, 0u, 5},
    };
    for (ShoreCase const& c : cases) {
        tv2test::Make_Map(16, 16);
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++)
            RMGCellData[i] = MapRegionClass::CellData();
        Wet(c.Bits);
        if (c.Side == 2) At(CX, CY).IsoTileTypeIndex = WATER;
        tv2test::Load_Draws({c.Draw});
        Map.PendingObjectType = nullptr;
        EXPECT_TRUE(Map.Place_Shore(&At(CX, CY), c.Side, -1, false));
        EXPECT_EQ(RMGRandom.Position, 1);
        if (c.Piece == 0) {
            EXPECT_EQ(Map.PendingObjectType, nullptr) << std::hex << c.Bits;
            continue;
        }
        Cell const offset = ShorePieceOffsets[c.Piece - 1];
        EXPECT_EQ(Map.PendingObjectType, IsometricTileTypes[SHORES + c.Piece - 1])
            << std::hex << c.Bits << " side " << c.Side;
        EXPECT_EQ(Map.ZoneCell, Cell(short(CX + offset.X), short(CY + offset.Y)));
        // A land-side piece lands on clear ground; a water-side one only over shore pieces.
        CellClass& stamped = At(CX + offset.X, CY + offset.Y);
        if (c.Side == 1) {
            EXPECT_EQ(stamped.IsoTileTypeIndex, SHORES + c.Piece - 1);
            EXPECT_EQ(stamped.Level, 1);
        }
    }
}

TEST_F(Shaping, WaterMaskEdgesAndKinds) {
    Wet(0x81);
    EXPECT_EQ(Map.Get_Water_Mask(&At(CX, CY), 0), 0x81);
    EXPECT_EQ(Map.Get_Water_Mask(&At(CX, CY), 1), 0);
    EXPECT_EQ(Map.Get_Water_Mask(&At(CX, CY), 2), 0x81);
    MapRegionClass::Get_Cell_Data(Cell(CX, CY))->WaterMask = 0x10;
    EXPECT_EQ(Map.Get_Water_Mask(&At(CX, CY), 2), 0x10);
    // A slot without a cell: water for a water cell, land for a land cell.
    CellClass* saved = Map.Cells.Vector[(CX + 1) + CY * MapClass::MAP_CELL_W];
    Map.Cells.Vector[(CX + 1) + CY * MapClass::MAP_CELL_W] = nullptr;
    MapRegionClass::Get_Cell_Data(Cell(CX, CY))->WaterMask = -1;
    EXPECT_EQ(Map.Get_Water_Mask(&At(CX, CY), 2), 0x81);
    At(CX, CY).IsoTileTypeIndex = WATER;
    EXPECT_EQ(Map.Get_Water_Mask(&At(CX, CY), 2), 0x83);
    Map.Cells.Vector[(CX + 1) + CY * MapClass::MAP_CELL_W] = saved;
}

// One draw per cliff and per shore call: a cliff call for every clear flat cell of the walk, a
// shore call on each side for every cell. The stream is compared with one drawn that often.
TEST_F(Shaping, DrawsMatchTheCalls) {
    MapRegionClass::Free_Cell_Data();
    At(CX - 1, CY).Level = 4;
    At(CX, CY + 3).IsoTileTypeIndex = WATER;
    At(CX + 2, CY + 2).SlopeIndex = 1;
    int cells = 0, flat_clear = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cells++;
        flat_clear += cell->SlopeIndex == 0 && cell->Is_Tile_Clear();
    }
    auto same_stream = [](Random2Class const& a, Random2Class const& b) {
        return a.Position == b.Position && a.TapPosition == b.TapPosition &&
               std::memcmp(a.Table, b.Table, sizeof a.Table) == 0;
    };
    RMGRandom = Random2Class(5);
    Random2Class expected(5);
    EXPECT_TRUE(Map.Build_All_Cliffs(0, -1));
    for (int i = 0; i < flat_clear; i++) expected();
    EXPECT_TRUE(same_stream(RMGRandom, expected)) << flat_clear << " cliff calls";
    EXPECT_TRUE(Map.Build_All_Shores(-1, false));
    for (int i = 0; i < 2 * cells; i++) expected();
    EXPECT_TRUE(same_stream(RMGRandom, expected)) << 2 * cells << " shore calls";
}

TEST_F(Shaping, BuildsRepeatTheSameCells) {
    std::vector<int> first;
    for (int pass = 0; pass < 2; pass++) {
        tv2test::Make_Map(16, 16);
        MapRegionClass::Free_Cell_Data();
        for (int y = 8; y < 14; y++)
            for (int x = 10; x < 20; x++)
                if ((x * 7 + y * 3) % 5 < 2) At(x, y).Level = 4;
        for (int x = 4; x < 12; x++) At(x, 14).IsoTileTypeIndex = WATER;
        RMGRandom = Random2Class(0x1234);
        EXPECT_TRUE(Map.Build_All_Cliffs(0, -1));
        EXPECT_TRUE(Map.Build_All_Shores(-1, false));
        EXPECT_EQ(RMGCellData, nullptr);
        std::vector<int> cells;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            cells.push_back(cell->IsoTileTypeIndex);
            cells.push_back(cell->Level);
        }
        if (pass == 0)
            first = cells;
        else
            EXPECT_EQ(cells, first);
    }
}

enum TerrainKind { KIND_CLEAR, KIND_WATER, KIND_CLIFF, KIND_OTHER };

int Kind_Tile(int kind) {
    static int const tiles[4] = {0xFFFF, WATER, CLIFFS + 3, SHORES};
    return tiles[kind];
}

void Set_Kind(int x, int y, int kind, int level) {
    CellClass& cell = Map[Cell(short(x), short(y))];
    if (&cell == &MapClass::Invalid_Cell()) return;
    cell.IsoTileTypeIndex = Kind_Tile(kind);
    cell.Level = static_cast<signed char>(level);
}

// Plateaus 4 and 8 levels up with cliff tiles on their rims, a one-cell trench, thin land strips
// between water and water shapes of the pruned kind, then seeded noise on one corner.
void Shaped_Terrain(int w, int h, unsigned seed) {
    tv2test::Make_Map(w, h);
    for (int y = 10; y < 16; y++)
        for (int x = 14; x < 22; x++)
            Set_Kind(x, y, KIND_CLEAR, (x > 15 && x < 20 && y > 11 && y < 14) ? 8 : 4);
    Set_Kind(14, 10, KIND_CLIFF, 4);
    Set_Kind(17, 12, KIND_CLIFF, 8);
    Set_Kind(24, 18, KIND_CLEAR, 4); // the trench at (25, 18)
    Set_Kind(26, 18, KIND_CLEAR, 0);
    Set_Kind(27, 18, KIND_CLEAR, 4);
    for (int x = 10; x < 20; x++) {
        Set_Kind(x, 24, KIND_WATER, 0);
        Set_Kind(x, 26, KIND_WATER, 0); // a strip of land one cell wide
        Set_Kind(x, 29, KIND_WATER, 0); // and one two cells wide
    }
    // Water at NE, SW, W and N of (30, 22), which is water too.
    int const thin[4][2] = {{31, 21}, {29, 23}, {29, 22}, {30, 21}};
    for (auto const& at : thin) Set_Kind(at[0], at[1], KIND_WATER, 0);
    Set_Kind(30, 22, KIND_WATER, 0);
    std::mt19937 noise(seed);
    for (int y = 30; y < 40; y++)
        for (int x = 20; x < 34; x++) {
            unsigned const r = noise();
            Set_Kind(x, y, int(r % 4 == 3 ? r / 4 % 4 : r % 2), int(r / 16 % 3) * 4);
        }
}

// Every cell's masks, against the python model; the map's edge cells have neighbour slots
// without a cell.
TEST_F(Shaping, MasksAgainstModel) {
    for (unsigned seed : {1u, 2u}) {
        Shaped_Terrain(24, 24, seed);
        MapRegionClass::Alloc_Cell_Data(); // for the new map's stride
        // Both editions' suites run at once: each process writes a file of its own.
        std::string const path = testing::TempDir() + "shaping_terrain_" + std::to_string(getpid()) + ".txt";
        std::ofstream file(path);
        file << Map.MapSize.Width << " " << Map.MapSize.Height << "\n";
        std::ostringstream ours;
        for (int slot = 0; slot < Map.Cells.VectorMax; slot++) {
            CellClass* cell = Map.Cells.Vector[slot];
            if (cell == nullptr) continue;
            int kind = KIND_OTHER;
            if (cell->Is_Tile_Clear())
                kind = KIND_CLEAR;
            else if (cell->Is_Tile_Water())
                kind = KIND_WATER;
            else if (cell->Is_Tile_Cliff())
                kind = KIND_CLIFF;
            file << cell->CellID.X << " " << cell->CellID.Y << " " << int(cell->Level) << " " << kind << "\n";
            ours << cell->CellID.X << " " << cell->CellID.Y << " " << Map.Get_High_Ground_Mask(cell) << " "
                 << Map.Get_Water_Mask(cell, 0) << " " << Map.Get_Water_Mask(cell, 1) << " "
                 << Map.Get_Water_Mask(cell, 2) << "\n";
        }
        file.close();
        auto model = tv2test::run_child(
            {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/shaping_model.py", path});
        std::remove(path.c_str());
        ASSERT_EQ(model.status, 0) << model.output;
        EXPECT_EQ(ours.str(), model.output) << "seed " << seed;
        // A few known answers: the plateau's inner rim, the trench, the pruned shape.
        EXPECT_EQ(Map.Get_High_Ground_Mask(&At(25, 18)), 0x20);
        EXPECT_EQ(Map.Get_High_Ground_Mask(&At(26, 18)), 0x02);
        EXPECT_EQ(Map.Get_Water_Mask(&At(30, 22), 2), 0xb1);
        EXPECT_EQ(Map.Get_Water_Mask(&At(12, 25), 0), 0xdd); // rows north and south all water
    }
}

// The generated theater with the shaping sets read as the game reads it: the named sets start
// after the default theater's 53 tiles, with the pieces the builders and the collapse expect.
TEST(ShapingTheater, NamedSetsStartWhereTheirTilesAre) {
    tv2test::NoTileSets no_sets;
    fixtures::TheaterPlan plan = fixtures::default_theater(tv2test::EXPANSION);
    fixtures::add_shaping_sets(plan);
    {
        tv2test::TheaterWorld world{plan, tv2test::TheaterWorld::PACKED};
        world.Read(false);
        EXPECT_EQ(Tiles::WaterSet, 18);
        EXPECT_EQ(Tiles::CliffSet, 53);
        EXPECT_EQ(Tiles::ShorePieces, 93);
        EXPECT_EQ(Tiles::DestroyableCliffs, 135);
        EXPECT_EQ(Tiles::SlopeSetPieces, 137);
        ASSERT_EQ(IsometricTileTypes.Count(), 141);
        struct Shape {
            int Tile, Width, Height, Level, Ramp;
        };
        const Shape shapes[] = {{53, 1, 1, 2, 0},  {92, 1, 1, 2, 0},  {93, 1, 1, 1, 0},  {134, 1, 1, 1, 0},
                                {135, 6, 4, 4, 0}, {136, 4, 6, 4, 0}, {137, 3, 4, 1, 5}, {138, 3, 4, 1, 5},
                                {139, 4, 3, 1, 5}, {140, 4, 3, 1, 5}};
        for (Shape const& s : shapes) {
            Tiles& tile = world.Tile(s.Tile);
            EXPECT_EQ(tile.Width, s.Width) << s.Tile;
            EXPECT_EQ(tile.Height, s.Height) << s.Tile;
            Tiles::TileCellHeader header{};
            ASSERT_NE(tile.Cell_Record(s.Width * s.Height - 1, &header), nullptr) << s.Tile;
            EXPECT_EQ(header.HeightLevel, s.Level) << s.Tile;
            EXPECT_EQ(header.RampType, s.Ramp) << s.Tile;
        }
    }
}

// What both builders leave on the shaped terrain, as one digest of every cell's tile, piece and
// level: the value the g++ and clang builds both give, so that no result rests on the compiler.
TEST_F(Shaping, BuildsGiveTheSameCellsFromEitherCompiler) {
    Shaped_Terrain(40, 40, 7);
    MapRegionClass::Free_Cell_Data();
    RMGRandom = Random2Class(0x1234);
    bool const cliffs = Map.Build_All_Cliffs(0, -1);
    bool const shores = Map.Build_All_Shores(-1, false);
    uint32_t digest = 2166136261u;
    auto mix = [&digest](int value) {
        for (int i = 0; i < 4; i++) digest = (digest ^ uint8_t(value >> (8 * i))) * 16777619u;
    };
    mix(cliffs);
    mix(shores);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        mix(cell->IsoTileTypeIndex);
        mix(cell->SubTileIndex);
        mix(cell->Level);
    }
    EXPECT_EQ(digest, 0x6eda2169u) << std::hex << digest;
}

} // namespace
