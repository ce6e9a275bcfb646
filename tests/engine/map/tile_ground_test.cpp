// The ground where tiles meet, and the light on it: land-type transitions and smoothed ramps from
// the neighbours, clear-tile variants, the tiles a map keeps loaded, cell light and drawers, the
// tile geometry, preview colours and cliff shadows.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "display/tactical.h"
#include "effects/lightsrc.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/shape_files.h"

namespace {

using Tiles = IsometricTileTypeClass;
using tv2test::TheaterWorld;

// ---- Transitions and variants. ----

class Ground : public testing::Test {
protected:
    void SetUp() override {
        world.Read();
        tv2test::Make_Map(20, 20);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) Clear(cell->CellID.X, cell->CellID.Y);
    }
    void TearDown() override { Map.Free_Cells(); }
    // Cells about the middle of the map, (20, 20).
    CellClass& At(int x, int y) {
        CellClass& cell = Map[Cell(short(x), short(y))];
        EXPECT_NE(&cell, &MapClass::Invalid_Cell()) << x << "," << y;
        return cell;
    }
    void Clear(int x, int y) {
        CellClass& cell = At(x, y);
        cell.IsoTileTypeIndex = Tiles::ClearTile;
        cell.SlopeIndex = 0;
        cell.SubTileIndex = 0;
    }

    TheaterWorld world{fixtures::default_theater(tv2test::EXPANSION)};
};

TEST_F(Ground, RoughGroundMeetsClearGroundThroughItsTransitions) {
    CellClass& cell = At(20, 20);
    cell.IsoTileTypeIndex = Tiles::RoughTile;
    EXPECT_TRUE(cell.Fixup_LAT());
    EXPECT_EQ(cell.IsoTileTypeIndex, Tiles::ClearToRoughLat + 15) << "all four sides clear";
    EXPECT_NE(world.Tile(Tiles::ClearToRoughLat + 15).ImageData, nullptr) << "the new tile is loaded";
    // Rough to the north only: east, south and west set bits 1, 2 and 3.
    At(20, 19).IsoTileTypeIndex = Tiles::RoughTile;
    cell.IsoTileTypeIndex = Tiles::RoughTile;
    cell.Fixup_LAT();
    EXPECT_EQ(cell.IsoTileTypeIndex, Tiles::ClearToRoughLat + 14);
    // Transitions count as rough too; surrounded, a transition becomes the full tile.
    At(21, 20).IsoTileTypeIndex = Tiles::ClearToRoughLat + 3;
    At(20, 21).IsoTileTypeIndex = Tiles::RoughTile;
    At(19, 20).IsoTileTypeIndex = Tiles::ClearToRoughLat;
    cell.IsoTileTypeIndex = Tiles::ClearToRoughLat + 9;
    EXPECT_TRUE(cell.Fixup_LAT());
    EXPECT_EQ(cell.IsoTileTypeIndex, Tiles::RoughTile);
    // Nothing to change: false, and nothing loaded.
    EXPECT_FALSE(cell.Fixup_LAT());
    CellClass& plain = At(18, 18);
    EXPECT_FALSE(plain.Fixup_LAT());
    EXPECT_EQ(world.Tile(Tiles::ClearTile).ImageData, nullptr);
}

TEST_F(Ground, RampsSmoothTowardsFlatGround) {
    // The theater has no smoothed ramps: let the water set stand for them.
    Tiles::RampSmooth = Tiles::WaterSet;
    CellClass& cell = At(20, 20);
    struct Case {
        int slope;
        int west, east, north, south; // the neighbours' slopes
        int tile;
    };
    Case const cases[] = {
        {1, 0, 0, 0, 0, Tiles::RampSmooth + 2}, // flat to the west and the east
        {1, 0, 3, 0, 0, Tiles::RampSmooth + 0}, // flat to the west only
        {1, 3, 0, 0, 0, Tiles::RampSmooth + 1},
        {1, 3, 3, 0, 0, Tiles::RampStart},      // sloped on both sides
        {2, 3, 3, 0, 0, Tiles::RampSmooth + 5}, // slope 2 looks north and south
        {4, 0, 0, 5, 0, Tiles::RampSmooth + 9 + 0},
        {7, 0, 0, 0, 0, Tiles::RampStart + 6}, // no smoothing past slope 4
        {20, 0, 0, 0, 0, Tiles::RampStart + 19},
    };
    for (Case const& c : cases) {
        At(19, 20).SlopeIndex = static_cast<unsigned char>(c.west);
        At(21, 20).SlopeIndex = static_cast<unsigned char>(c.east);
        At(20, 19).SlopeIndex = static_cast<unsigned char>(c.north);
        At(20, 21).SlopeIndex = static_cast<unsigned char>(c.south);
        cell.SlopeIndex = static_cast<unsigned char>(c.slope);
        cell.IsoTileTypeIndex = Tiles::RampStart;
        cell.Fixup_LAT();
        EXPECT_EQ(cell.IsoTileTypeIndex, c.tile) << "slope " << c.slope << " w" << c.west << " e" << c.east;
    }
    // A flat cell on a ramp tile, and no smoothing set at all.
    cell.SlopeIndex = 0;
    cell.IsoTileTypeIndex = Tiles::RampStart + 4;
    EXPECT_FALSE(cell.Fixup_LAT());
    Tiles::RampSmooth = -1;
    cell.SlopeIndex = 1;
    cell.IsoTileTypeIndex = Tiles::RampStart + 4;
    cell.Fixup_LAT();
    EXPECT_EQ(cell.IsoTileTypeIndex, Tiles::RampStart);
}

// The small pattern, row by row.
int const Small[16] = {0, 1, 2, 3, 3, 2, 1, 0, 2, 3, 0, 1, 1, 0, 3, 2};

TEST_F(Ground, NeighbouringClearCellsTakeDifferentVariants) {
    for (int x = 16; x < 24; ++x)
        for (int y = 16; y < 24; ++y) {
            int const icon = At(x, y).Clear_Icon(Tiles::ClearTile, 3);
            EXPECT_EQ(icon, Small[(y & 3) * 4 + (x & 3)]) << x << "," << y;
            EXPECT_NE(icon, At(x + 1, y).Clear_Icon(Tiles::ClearTile, 3)) << x << "," << y;
            EXPECT_NE(icon, At(x, y + 1).Clear_Icon(Tiles::ClearTile, 3)) << x << "," << y;
            EXPECT_EQ(icon, At(x, y).Clear_Icon(Tiles::ClearTile, 3));
        }
    // Many variants take the large pattern: no cell shares its number with any of its eight
    // neighbours in the pattern's wrapped 8 x 8 block.
    std::set<int> seen;
    for (int x = 16; x < 24; ++x)
        for (int y = 16; y < 24; ++y) {
            int const icon = At(x, y).Clear_Icon(Tiles::ClearTile, 8);
            seen.insert(icon);
            EXPECT_GE(icon, 0);
            EXPECT_LT(icon, 8);
        }
    EXPECT_GT(seen.size(), 2u);
    // The cells of one placed 2 x 2 tile share one number: that of its block (11, 11).
    for (int s = 0; s < 3; ++s) {
        CellClass& cell = At(22 + s % 2, 22 + s / 2);
        cell.IsoTileTypeIndex = Tiles::Rocks;
        cell.SubTileIndex = static_cast<unsigned char>(s);
        EXPECT_EQ(cell.Clear_Icon(Tiles::Rocks, 3), Small[(11 & 3) * 4 + (11 & 3)]) << s;
    }
}

TEST_F(Ground, AMapKeepsTheTilesItUses) {
    // Every cell clear but one rough one; the lone ramp's file is read and then let go.
    At(17, 17).IsoTileTypeIndex = Tiles::RoughTile;
    ASSERT_NE(world.Tile(Tiles::RampStart).Tile_Data(), nullptr);
    Tiles::Clear_Use_Counts();
    Tiles::Load_Tiles(false, false);
    std::set<int> images;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (cell->IsoTileTypeIndex == Tiles::ClearTile)
            images.insert(cell->Clear_Icon(Tiles::ClearTile, 3) % 3);
    }
    Tiles* image = &world.Tile(Tiles::ClearTile);
    for (int v = 0; v < 3; ++v, image = image->NextVariant)
        EXPECT_EQ(image->ImageData != nullptr, images.count(v) == 1) << v;
    EXPECT_NE(world.Tile(Tiles::RoughTile).ImageData, nullptr);
    EXPECT_EQ(world.Tile(Tiles::RampStart).ImageData, nullptr);
    EXPECT_EQ(world.Tile(Tiles::WaterSet).ImageData, nullptr);
    Tiles::Load_Tiles(true, false);
    for (int i = 0; i < IsometricTileTypes.Count(); ++i)
        for (Tiles* t = IsometricTileTypes[i]; t != nullptr; t = t->NextVariant)
            EXPECT_NE(t->ImageData, nullptr) << i;
}

// ---- Light and drawers. ----

class Light : public testing::Test {
protected:
    void SetUp() override {
        tv2test::Free_Theater();
        // Out of play, so that the fixture's own cell keeps no count on the drawers freed with it.
        GameActive = false;
        PrimaryColorMode = 2;
        saved_visible = VisibleSurface;
        VisibleSurface = &visible;
        Scen = new ScenarioClass;
        Scen->AmbientCurrent = 100;
        Scen->NormalLighting = {100, 100, 100, 0, 32};
        Options.DetailLevel = 2;
        Tiles::Init_Drawers();
        cell.Set_CellID(Cell(5, 7));
        cell.Level = 0;
    }
    void TearDown() override {
        // Each light leaves the list as it goes; switched off first, it relights nothing.
        while (LightSources.Count() > 0) {
            LightSources[0]->IsActive = false;
            delete LightSources[0];
        }
        delete Scen;
        Scen = nullptr;
        Options.DetailLevel = 2;
        tv2test::Free_Theater();
        VisibleSurface = saved_visible;
    }
    struct Levels {
        int scale = -1, sources = -1, intensity = -1, tinted = -1, object = -1, red = -1, green = -1,
            blue = -1;
    };
    Levels Measure(CellClass const& c) {
        Levels l;
        c.Init_Light(l.scale, l.sources, l.intensity, l.tinted, l.object, l.red, l.green, l.blue);
        return l;
    }
    LightSourceClass* Add_Light(int intensity, int radius, Coord at) {
        auto* light = new LightSourceClass;
        light->Intensity = intensity;
        light->Visibility = radius;
        light->Location = at;
        light->IsActive = true;
        return light;
    }

    BSurface visible{8, 8, 2};
    Surface* saved_visible = nullptr;
    CellClass cell;
};

TEST_F(Light, TheScenariosLightAndHeight) {
    Levels l = Measure(cell);
    EXPECT_EQ(l.intensity, 1000);
    EXPECT_EQ(l.tinted, 1000);
    EXPECT_EQ(l.object, 1000 + 4 * 32);
    EXPECT_EQ(l.scale, 0x10000);
    EXPECT_EQ(l.sources, 0);
    EXPECT_EQ(l.red, 1000);
    cell.Init_Drawer(nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(cell.Drawer, TileDrawers[0]);
    EXPECT_EQ(cell.Intensity, 1000);
    // Height adds the level per step and takes off the ground; the result stays within 0 to 2000.
    Scen->NormalLighting = {100, 100, 100, 70, 32};
    cell.Level = 3;
    l = Measure(cell);
    EXPECT_EQ(l.intensity, 1000 + 3 * 32 - 70);
    EXPECT_EQ(l.object, 1000 + 7 * 32 - 70);
    Scen->AmbientCurrent = 500;
    EXPECT_EQ(Measure(cell).intensity, 2000);
    Scen->AmbientCurrent = -20;
    EXPECT_EQ(Measure(cell).intensity, 0);
    // The dummy cell is neutral whatever the scenario says.
    CellClass dummy;
    dummy.Set_CellID(Cell(0, 0));
    l = Measure(dummy);
    EXPECT_EQ(l.intensity, 1000);
    EXPECT_EQ(l.object, 1000);
    EXPECT_EQ(l.red, 1000);
}

TEST_F(Light, TintsBecomeOneHueAtFullStrength) {
    struct Case {
        int red, green, blue;
        int scale, r, g, b, tinted;
    };
    for (Case c :
         {Case{1500, 500, 500, 98304, 1000, 333, 333, 1500}, Case{0, 0, 0, 0x10000, 1000, 1000, 1000, 0},
          Case{800, 800, 400, 52428, 1000, 1000, 500, 799},
          Case{1000, 1000, 1000, 0x10000, 1000, 1000, 1000, 1000}}) {
        int scale = 0, intensity = 1000, r = c.red, g = c.green, b = c.blue;
        Adjust_Tile_RGB(scale, intensity, r, g, b);
        EXPECT_EQ(scale, c.scale) << c.red << "," << c.green << "," << c.blue;
        EXPECT_EQ(r, c.r) << c.red;
        EXPECT_EQ(g, c.g) << c.red;
        EXPECT_EQ(b, c.b) << c.red;
        EXPECT_EQ(intensity, c.tinted) << c.red;
    }
    // Through the scenario: red 150 % gives the scale and the drawer of the rounded hue.
    Scen->NormalLighting = {150, 50, 50, 0, 32};
    Levels const l = Measure(cell);
    EXPECT_EQ(l.scale, 98304);
    EXPECT_EQ(l.tinted, 1500);
    EXPECT_EQ(l.object, int((98304LL * (1000 + 4 * 32)) >> 16));
    EXPECT_EQ(l.green, 333);
    cell.Init_Drawer(nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(cell.Drawer, nullptr);
    EXPECT_EQ(cell.Drawer->TintRed, 992);
    EXPECT_EQ(cell.Drawer->TintGreen, 320);
    EXPECT_EQ(cell.TintGreen, 333);
    int red = 1000, green = 999, blue = -5;
    Clamp_Tile_RGB(red, green, blue);
    EXPECT_EQ(red, 992);
    EXPECT_EQ(blue, 0);
    Options.DetailLevel = 0;
    red = 1000;
    Clamp_Tile_RGB(red, green, blue);
    EXPECT_EQ(red, 896);
}

TEST_F(Light, PointLightsAddByDistance) {
    Coord const centre(5 * 256 + 128, 7 * 256 + 128, 0);
    LightSourceClass* light = Add_Light(300, 512, centre);
    light->TintRed = 100;
    Levels l = Measure(cell);
    EXPECT_EQ(l.sources, 300) << "at the centre, all of it";
    EXPECT_EQ(l.intensity, 1300);
    EXPECT_EQ(l.red, 1000); // one hue again: the sum was (1100, 1000, 1000)
    EXPECT_EQ(l.scale, int(1100 * 65.536));
    // Half the radius away: half of it.
    light->TintRed = 0;
    light->Location = Coord(centre.X + 256, centre.Y, 0);
    EXPECT_EQ(Measure(cell).sources, 150);
    light->Visibility = 0;
    EXPECT_EQ(Measure(cell).sources, 0) << "no reach";
    light->Visibility = 512;
    light->DetailLevel = 2;
    Options.DetailLevel = 1;
    EXPECT_EQ(Measure(cell).sources, 0) << "above the detail setting";
    Options.DetailLevel = 2;
    light->IsActive = false;
    EXPECT_EQ(Measure(cell).sources, 0);
}

TEST_F(Light, FarLightsNeedSixtyFourBitDistances) {
    // 300 cells off in both directions: the square of the distance is past 32 bits.
    CellClass far;
    far.Set_CellID(Cell(300, 300));
    Add_Light(1000, 200000, Coord(0, 0, 0));
    double const d = std::sqrt(2.0 * (300.0 * 256 + 128) * (300.0 * 256 + 128));
    long long const weight = (200000 - (long long)d) * 1000 / 200000;
    EXPECT_EQ(Measure(far).sources, int(1000 * weight / 1000));
    EXPECT_GT(d * d, 4294967296.0);
}

TEST_F(Light, DrawerCountsAndRelighting) {
    cell.Init_Drawer(nullptr, 0, 0, 0, 0, 0);
    LightConvertClass* const first = cell.Drawer;
    int const before = first->RefCount;
    // Out of a game the old drawer's count stays; the new one's rises.
    LightConvertClass* other = Tiles::Find_Or_Make_Drawer(500, 500, 500);
    int const other_before = other->RefCount;
    cell.Init_Drawer(other, 0, 0, 0, 0, 0);
    EXPECT_EQ(first->RefCount, before);
    EXPECT_EQ(other->RefCount, other_before + 1);
    GameActive = true;
    cell.Init_Drawer(first, 0, 0, 0, 0, 0);
    EXPECT_EQ(other->RefCount, other_before);
    GameActive = false;
    // A new ambient level relights without changing the drawer or the tint.
    Scen->NormalLighting = {150, 50, 50, 0, 32};
    cell.Init_Drawer(nullptr, 0, 0, 0, 0, 0);
    LightConvertClass* const tinted = cell.Drawer;
    int const scale = cell.TintScale;
    Scen->AmbientCurrent = 50;
    cell.Recalc_Light();
    EXPECT_EQ(cell.Drawer, tinted);
    EXPECT_EQ(cell.TintScale, scale);
    EXPECT_EQ(cell.TintGreen, 333);
    EXPECT_EQ(cell.Intensity, 500);
    EXPECT_EQ(cell.TintedIntensity, int((98304LL * 500) >> 16));
    // Picking a drawer leaves the cell as it is.
    LightConvertClass* picked = nullptr;
    int s, ls, i, t, o;
    cell.Pick_Drawer(picked, s, ls, i, t, o);
    EXPECT_EQ(picked, tinted);
    EXPECT_EQ(i, 500);
}

// ---- Geometry, previews and shadows. ----

TEST(TileGeometry, GridOffsetsAndTileSizes) {
    struct Case {
        int x, y, px, py;
    };
    for (Case c : {Case{1, 0, 30, 15}, Case{0, 1, -30, 15}, Case{1, 1, 0, 30}, Case{3, -2, 150, 15}}) {
        int px = 0, py = 0;
        Tactical::Rectangular_To_Isometric(c.x, c.y, px, py);
        EXPECT_EQ(px, c.px) << c.x << "," << c.y;
        EXPECT_EQ(py, c.py) << c.x << "," << c.y;
    }
    TheaterWorld world(fixtures::default_theater(tv2test::EXPANSION));
    world.Read();
    Tiles& rock = world.Tile(Tiles::Rocks);
    int w = 0, h = 0;
    ASSERT_TRUE(rock.Get_Tile_Pixel_Dimensions(0, w, h));
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 75) << "the extra image starts 45 above the box";
    ASSERT_TRUE(rock.Get_Tile_Pixel_Dimensions(1, w, h));
    EXPECT_EQ(h, 30);
    EXPECT_EQ(rock.Get_Y_Offset(0), -45);
    EXPECT_EQ(rock.Get_Y_Offset(1), 0);
    EXPECT_EQ(rock.Get_Y_Offset(-1), 0);
    EXPECT_EQ(rock.Get_Y_Offset(4), 0);
}

TEST(TilePreview, ThirteenStepsOfBrightness) {
    DSurfacePixelFormat const saved = DSurface::PixelFormat;
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    tv2test::Free_Theater();
    fixtures::TileCellPlan cell;
    cell.radar_left[0] = 200, cell.radar_left[1] = 100, cell.radar_left[2] = 50;
    cell.radar_right[0] = 16, cell.radar_right[1] = 32, cell.radar_right[2] = 8;
    fixtures::TilePlan tile;
    tile.width = 2;
    tile.slots = {cell, std::nullopt};
    std::vector<uint8_t> file = fixtures::tile_file(tile);
    Tiles type(0, 191, 0, "PREVIEW01", false);
    ASSERT_TRUE(type.Attach_Tile_Data(file.data(), int(file.size()), false));
    auto rgb565 = [](unsigned r, unsigned g, unsigned b) { return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3; };
    EXPECT_EQ(type.Preview_Tile(0, 0)[0], rgb565(200, 100, 50));
    EXPECT_EQ(type.Preview_Tile(0, 0)[1], rgb565(16, 32, 8));
    EXPECT_EQ(type.Preview_Tile(0, 12)[0], rgb565(255, 140, 70));
    EXPECT_EQ(type.Preview_Tile_Color(0, 12, true), rgb565(22, 44, 11));
    // Levels outside 0 to 12 take the nearest step; a hole is neutral grey.
    EXPECT_EQ(type.Preview_Tile(0, -4)[0], type.Preview_Tile(0, 0)[0]);
    EXPECT_EQ(type.Preview_Tile(0, 40)[0], type.Preview_Tile(0, 12)[0]);
    EXPECT_EQ(type.Preview_Tile(1, 3)[0], rgb565(60, 60, 60));
    EXPECT_EQ(type.Preview_Tile_Color(1, 3, false), rgb565(60, 60, 60));
    EXPECT_EQ(type.Preview_Tile_Color(7, 3, false), rgb565(60, 60, 60));
    DSurface::Set_Pixel_Format(saved);
}

TEST(TileShadows, CliffsShadeTheCellsBelowThem) {
    fixtures::TileSetPlan cliffs;
    cliffs.set_name = "Cliffs";
    cliffs.file_name = "CLIFF";
    cliffs.tiles = 40;
    cliffs.shadow_caster = true;
    cliffs.shadow_tiles = 1;
    fixtures::TheaterPlan plan;
    plan.expansion = tv2test::EXPANSION;
    plan.sets = {cliffs};
    TheaterWorld world(plan);
    world.Read();
    ASSERT_EQ(IsometricTileTypes.Count(), 40);
    Cell const* list = world.Tile(26).Shadow_Caster_List();
    ASSERT_NE(list, nullptr);
    std::vector<Cell> cells;
    for (; *list != Cell(0x7FFF, 0x7FFF); ++list) cells.push_back(*list);
    EXPECT_EQ(cells, (std::vector<Cell>{Cell(0, -3), Cell(1, -3), Cell(-1, -3), Cell(-2, -3)}));
    for (int t : {0, 19, 33, 39}) {
        Cell const* empty = world.Tile(t).Shadow_Caster_List();
        ASSERT_NE(empty, nullptr) << t;
        EXPECT_EQ(empty[0], Cell(0, 0)) << t;
    }

    // Cliff tile 30's frame centred 30 and 15 past the point, moved by the tactical view.
    BSurface surface(300, 300, 2);
    surface.Fill(0xFFFF);
    TRect<int> const saved_tactical = TacticalRect;
    TacticalRect = TRect<int>(0, 20, 640, 400);
    world.Tile(30).Draw_Shadow_Caster(1, &surface, Point2D{100, 200}, surface.Get_Rect(), 0);
    world.Tile(17).Draw_Shadow_Caster(0, &surface, Point2D{0, 0}, surface.Get_Rect(), 0);
    world.Tile(30).Draw_Shadow_Caster(0, &surface, Point2D{0, 0}, surface.Get_Rect(), 0);
    TacticalRect = saved_tactical;
    int left = 300, right = -1, top = 300, bottom = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            if (surface.Get_Pixel({x, y}) != 0xFFFF) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // Frame 10 of the shadows is 49 x 20 at the corner of its 60 x 30 canvas.
    fixtures::ShapeFrame const frame = fixtures::pattern_frame(0, 0, 49, 20, 10, true);
    int first_column = 49, first_row = 20;
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 49; ++c)
            if (frame.pixels[size_t(r * 49 + c)] != 0)
                first_column = std::min(first_column, c), first_row = std::min(first_row, r);
    ASSERT_GE(right, 0) << "nothing drawn";
    EXPECT_EQ(left, 130 - 30 + first_column);
    EXPECT_EQ(top, 220 - 15 + first_row);
    EXPECT_LE(right, 130 - 30 + 48);
    EXPECT_LE(bottom, 220 - 15 + 19);
}

} // namespace
