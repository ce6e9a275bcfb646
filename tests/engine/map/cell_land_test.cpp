// A cell's land type, slope and passability from its tile, its overlay and its neighbours: the
// two paths of the recalculation, the resource on ramps, tunnel tubes and tile animations, the
// cliff-back rule, the tile-set tests, and the demo ground against a python3 model.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "effects/anim.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/map_files.h"

namespace {

using Tiles = IsometricTileTypeClass;

// The demo rules (land costs, CliffBackImpassability 2, the overlay list and the resource) over a
// 20 x 20 map of the theater's clear tile.
struct Land : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Read_Demo_Rules(ini);
        world.Read();
        tv2test::Make_Map(20, 20);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 18, 18));
        // Animations are placed only while a game is on.
        was_active = GameActive;
        GameActive = true;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            cell->IsoTileTypeIndex = Tiles::ClearTile;
            cell->SubTileIndex = 0;
        }
    }
    void TearDown() override {
        while (Tubes.Count() > 0) delete Tubes[0];
        while (Anims.Count() > 0) delete Anims[0];
        Map.Free_Cells();
        GameActive = was_active;
        RulesWorld::TearDown();
    }
    bool was_active = false;
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // The cell after a recalculation, with the log it wrote.
    CellClass& Recalc(int x, int y, int tile, int subtile = 0, int overlay = -1) {
        CellClass& cell = At(x, y);
        cell.IsoTileTypeIndex = tile;
        cell.SubTileIndex = static_cast<unsigned char>(subtile);
        cell.OverlayTypeIndex = overlay;
        testing::internal::CaptureStderr();
        cell.Recalc_Attributes();
        log += testing::internal::GetCapturedStderr();
        return cell;
    }

    HXINIClass ini;
    tv2test::TheaterWorld world{tv2test::Theater_With_Tunnels()};
    std::string log;
};

TEST_F(Land, GroundWithoutATileIsClearAndAMissingSubTileDropsTheTile) {
    CellClass& bare = Recalc(16, 16, ISOTILE_NONE);
    EXPECT_EQ(bare.Land, LAND_CLEAR);
    EXPECT_EQ(bare.SlopeIndex, 0);
    EXPECT_EQ(bare.Passability, 0);

    // The rock's slot 3 is a hole: the cell forgets the tile and takes no transition.
    CellClass& hole = Recalc(16, 17, 52, 3);
    EXPECT_EQ(hole.IsoTileTypeIndex, ISOTILE_NONE);
    EXPECT_EQ(hole.SubTileIndex, 0);
    EXPECT_EQ(hole.Land, LAND_CLEAR);
    EXPECT_EQ(hole.SlopeIndex, 0);

    // Its other slots are rock, which wheels cannot cross; water has a class of its own.
    EXPECT_EQ(Recalc(16, 18, 52, 1).Land, LAND_ROCK);
    EXPECT_EQ(At(16, 18).Passability, 6);
    EXPECT_EQ(Recalc(16, 19, 20).Land, LAND_WATER);
    EXPECT_EQ(At(16, 19).Passability, 4);
    // A number past the tile types is no tile.
    EXPECT_EQ(Recalc(16, 20, 400).IsoTileTypeIndex, ISOTILE_NONE);
}

TEST_F(Land, TheResourceStaysOnGentleRampsOnly) {
    struct Case {
        int ramp;
        bool stays;
    } const cases[] = {{0, true}, {1, true}, {4, true}, {5, false}, {12, false}};
    for (Case const& c : cases) {
        int const tile = c.ramp == 0 ? Tiles::ClearTile : Tiles::RampStart + c.ramp - 1;
        CellClass& cell = Recalc(14, 16, tile, 0, OVERLAY_VERDITE_FIRST);
        EXPECT_EQ(cell.SlopeIndex, c.ramp);
        if (c.stays) {
            EXPECT_EQ(cell.OverlayTypeIndex, OVERLAY_VERDITE_FIRST) << c.ramp;
            EXPECT_EQ(cell.Land, LAND_VERDITE) << c.ramp;
        } else {
            EXPECT_EQ(cell.OverlayTypeIndex, -1) << c.ramp;
            EXPECT_EQ(cell.Land, LAND_CLEAR) << "the tile's land";
        }
    }
    // A resource that keeps to its own land leaves the tile path: on a slope it goes at once.
    OverlayTypes[OVERLAY_VERDITE_FIRST]->NoUseTileLandType = true;
    CellClass& kept = Recalc(14, 17, Tiles::RampStart, 0, OVERLAY_VERDITE_FIRST);
    EXPECT_EQ(kept.OverlayTypeIndex, -1);
    EXPECT_EQ(kept.SlopeIndex, 1);
}

TEST_F(Land, ATunnelTileMakesOneTubeFacingOutOfItsSet) {
    ASSERT_EQ(Tiles::Tunnels, 53);
    CellClass& cell = Recalc(15, 15, 54);
    EXPECT_EQ(cell.Land, LAND_TUNNEL);
    ASSERT_EQ(Tubes.Count(), 1);
    EXPECT_EQ(cell.TubeIndex, 0);
    EXPECT_EQ(Tubes[0]->EntryFacing, FACING_S);
    EXPECT_EQ(Tubes[0]->EnterCell, Cell(15, 15));
    EXPECT_TRUE(cell.Has_Tunnel());
    EXPECT_EQ(cell.Get_Tunnel(), Tubes[0]);
    cell.Recalc_Attributes();
    EXPECT_EQ(Tubes.Count(), 1) << "the cell has its tube";

    // A valid tube index answers its tube whatever the land; only tunnel land has a tunnel.
    CellClass& other = At(15, 16);
    other.TubeIndex = 0;
    EXPECT_EQ(other.Get_Tunnel(), Tubes[0]);
    EXPECT_FALSE(other.Has_Tunnel());
    other.TubeIndex = 7;
    EXPECT_EQ(other.Get_Tunnel(), nullptr);
}

TEST_F(Land, ATileAnimationIsMadeOnceAndShadowsMarkTheirCells) {
    Tiles& clear = world.Tile(Tiles::ClearTile);
    ASSERT_GT(AnimTypes.Count(), 0);
    clear.TileAnim = 0;
    clear.TileAttachesTo = 0;
    clear.TileZAdjust = 7;
    CellClass& cell = Recalc(17, 17, Tiles::ClearTile);
    ASSERT_EQ(Anims.Count(), 1);
    AnimClass const& anim = *Anims[0];
    EXPECT_EQ(anim.Type, AnimTypes[0]);
    EXPECT_EQ(anim.ZAdjust, 7);
    // A loop factor of -1 counts as 1: the type's own count, one pass by default.
    EXPECT_EQ(anim.LoopsLeft, 1);
    EXPECT_TRUE(anim.IsCellAnim);
    EXPECT_EQ(anim.Location, Coord(17 * 256 + 128, 17 * 256 + 128, 0));
    EXPECT_NE(cell.Flags & CellClass::FLAG_TILE_ANIMATION, 0u);
    cell.Recalc_Attributes();
    EXPECT_EQ(Anims.Count(), 1);
    // Another sub-tile carries none.
    clear.TileAttachesTo = 1;
    Recalc(18, 17, Tiles::ClearTile);
    EXPECT_EQ(Anims.Count(), 1);
    clear.TileAnim = -1;
}

TEST_F(Land, TheCliffBackRuleTurnsTheFootOfAHighCliffToRock) {
    struct Case {
        int rule;
        int dx, dy;
        int height;
        LandType land;
    } const cases[] = {
        {2, 0, -1, 4, LAND_ROCK},  {2, 0, -1, 3, LAND_CLEAR}, {1, 0, -1, 4, LAND_CLEAR},
        {0, 0, -1, 9, LAND_CLEAR}, {2, 2, 2, 4, LAND_ROCK},   {2, 1, -1, 5, LAND_ROCK},
        {2, 1, 0, 4, LAND_CLEAR}, // east is not behind
    };
    for (Case const& c : cases) {
        Rule->CliffBackImpassability = static_cast<signed char>(c.rule);
        CellClass& behind = At(16 + c.dx, 16 + c.dy);
        behind.Level = static_cast<signed char>(c.height);
        CellClass& cell = Recalc(16, 16, Tiles::ClearTile);
        EXPECT_EQ(cell.Land, c.land) << c.rule << " " << c.dx << "," << c.dy << " " << c.height;
        behind.Level = 0;
    }
    // Rough ground is not open ground: it stays.
    Rule->CliffBackImpassability = 2;
    At(16, 15).Level = 4;
    EXPECT_EQ(Recalc(16, 16, Tiles::RoughTile).Land, LAND_ROUGH);
}

TEST_F(Land, PassabilityClasses) {
    struct Case {
        char const* what;
        int overlay;
        int tile;
        int x, y;
        void (*setup)(OverlayTypeClass&);
        int expected;
    } const cases[] = {
        {"crushable", 40, 0, 16, 16, [](OverlayTypeClass& o) { o.Crushable = true; }, 1},
        {"wall", 0, 0, 16, 16, [](OverlayTypeClass&) {}, 2},
        {"rock overlay", 41, 0, 16, 16, [](OverlayTypeClass& o) { o.IsARock = true; }, 6},
        {"overlay on rock land", 42, 0, 16, 16, [](OverlayTypeClass& o) { o.Land = LAND_ROCK; }, 6},
        {"rubble", 43, 0, 16, 16, [](OverlayTypeClass& o) { o.IsRubble = true; }, 0},
        {"water", -1, 18, 16, 16, nullptr, 4},
        {"rock", -1, 52, 16, 16, nullptr, 6},
        {"wall off the view", 0, 0, 30, 12, [](OverlayTypeClass&) {}, 7},
        {"clear off the view", -1, 0, 22, 36, nullptr, 7},
    };
    for (Case const& c : cases) {
        if (c.setup != nullptr) c.setup(*OverlayTypes[c.overlay]);
        CellClass& cell = Recalc(c.x, c.y, c.tile, 0, c.overlay);
        EXPECT_EQ(cell.Passability, c.expected) << c.what;
    }
    // A beach: the land decides, whatever the costs.
    CellClass& beach = At(16, 16);
    beach.OverlayTypeIndex = -1;
    beach.Land = LAND_BEACH;
    beach.Recalc_Passability();
    EXPECT_EQ(beach.Passability, 3);
}

TEST_F(Land, TheZoneRecordsTakeTheResultsOnceTheyExist) {
    int const side = 20 + 20 + 1;
    ASSERT_NE(Map.CellZones, nullptr);
    ASSERT_NE(Map.CellSubzones, nullptr);
    ASSERT_EQ(Map.CellZoneCount, side * side);
    At(16, 16).Level = 3;
    Recalc(16, 16, 18);
    int const z = Map.Get_Cell_Zone_Index(Cell(16, 16));
    EXPECT_EQ(z, 16 * side + 16);
    EXPECT_EQ(Map.CellZones[z].Passability, 4);
    EXPECT_EQ(Map.CellZones[z].Level, 3);
    EXPECT_EQ(Map.CellSubzones[z].Level, 3);

    // Before the first fresh map there are none to write.
    CellZoneStruct* const zones = Map.CellZones;
    CellSubzoneStruct* const subzones = Map.CellSubzones;
    Map.CellZones = nullptr;
    Map.CellSubzones = nullptr;
    EXPECT_EQ(Recalc(16, 16, 52, 1).Passability, 6);
    Map.CellZones = zones;
    Map.CellSubzones = subzones;
    EXPECT_EQ(Map.CellZones[z].Passability, 4);
}

TEST_F(Land, TileSetTests) {
    CellClass& cell = At(16, 16);
    cell.IsoTileTypeIndex = 20;
    EXPECT_TRUE(cell.Is_Tile_Water());
    EXPECT_TRUE(cell.Is_Tile_With_Water());
    EXPECT_FALSE(cell.Is_Tile_Shore());
    cell.IsoTileTypeIndex = 32;
    EXPECT_TRUE(cell.Is_Tile_Ramp());
    EXPECT_FALSE(cell.Is_Tile_Water());
    cell.IsoTileTypeIndex = ISOTILE_NONE;
    EXPECT_TRUE(cell.Is_Tile_Clear());

    // Without a water set no tile is water.
    int const water = Tiles::WaterSet;
    Tiles::WaterSet = -1;
    cell.IsoTileTypeIndex = 20;
    EXPECT_FALSE(cell.Is_Tile_Water());
#if TV2_EDITION_QM
    EXPECT_TRUE(cell.Is_Tile_Not_Water());
#endif
    Tiles::WaterSet = water;

    // A waterfall's first and fourth tiles keep open water on two of their sub-tiles.
    int const east = Tiles::WaterfallEast, south = Tiles::WaterfallSouth;
    Tiles::WaterfallEast = 18;
    Tiles::WaterfallSouth = 22;
    struct Fall {
        int tile, subtile;
        bool cliff;
    } const falls[] = {{18, 0, false}, {18, 4, false}, {18, 1, true},  {19, 0, true}, {21, 4, false},
                       {22, 1, false}, {22, 2, true},  {25, 0, false}, {26, 0, false}};
    for (Fall const& f : falls) {
        cell.IsoTileTypeIndex = f.tile;
        cell.SubTileIndex = static_cast<unsigned char>(f.subtile);
        EXPECT_EQ(cell.Is_Tile_Cliff(), f.cliff) << f.tile << "/" << f.subtile;
    }
    Tiles::WaterfallEast = east;
    Tiles::WaterfallSouth = south;
}

// The demo ground as the map file holds it, against the model's reading of the same files.
TEST_F(Land, TheDemoGroundsClassesEqualThePythonModel) {
    std::string const map_text = tv2test::demo_map_sections();
    INIClass map_ini;
    BufferStraw straw(map_text.data(), int(map_text.size()));
    ASSERT_TRUE(map_ini.Load(straw));
    TRect<int> size;
    ASSERT_TRUE(Get_Map_Size(map_ini, "DEMO20.MAP", size));
    tv2test::Make_Map(size.Width, size.Height);
    Map.Set_Local_Dimensions(TRect<int>(1, 1, 18, 18));
    ASSERT_EQ(Map.LocalSize, TRect<int>(2, 2, 16, 12));
    Read_Map_Ground(Map, map_ini);
    testing::internal::CaptureStderr();
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Recalc_Attributes();
    testing::internal::GetCapturedStderr();

    std::map<int, int> counts;
    std::ostringstream ours;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            CellClass const& cell = Map[Cell(short(x), short(y))];
            if (&cell == &MapClass::Invalid_Cell()) continue;
            ours << "cell " << x << ' ' << y << ' ' << cell.IsoTileTypeIndex << ' '
                 << Name_From_Land(LandType(cell.Land)) << ' ' << cell.Passability << '\n';
            ++counts[cell.Passability];
        }
    }
    for (auto const& [kind, n] : counts) ours << "class " << kind << ' ' << n << '\n';
    EXPECT_EQ(counts, (std::map<int, int>{{0, 391}, {4, 9}, {6, 3}, {7, 377}}));
    EXPECT_EQ(At(18, 24).IsoTileTypeIndex, Tiles::ClearToRoughLat + 15);
    EXPECT_EQ(At(18, 24).IsoTileTypeIndex, 17);

    std::string const map_path = Data_File(world.tree, "DEMO20.MAP", map_text);
    std::string const rules_path =
        Data_File(world.tree, "GROUND.INI", fixtures::rules_demo(Expansion_Edition()).rules.text());
    tv2test::ChildResult model = tv2test::run_child(
        {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/ground_model.py", "classes",
         map_path, world.control_path, world.tree.data(), world.plan.extension, rules_path});
    ASSERT_EQ(model.status, 0) << model.output;
    EXPECT_EQ(ours.str(), model.output);
}

} // namespace
