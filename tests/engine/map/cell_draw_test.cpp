// A cell's drawing: the tile a cell without one shows, which picture of the resource's run a cell
// draws, overlays that draw only their shadows, a crate's frames, the render rectangles, and a
// golden patch of tiles, a smudge, walls and the resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "graphics/convert.h"
#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "graphics/zbuffer.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/verdite.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/shape_files.h"

namespace {

using Tiles = IsometricTileTypeClass;

constexpr int SW = 320, SH = 200;
constexpr unsigned short BACKGROUND = 0x0841;

fixtures::GoldenEntry const Hashes[] = {
    {"cell-patch", 0xc798f9ea788758f8ULL}, // tiles, a smudge, walls and the resource
};

fixtures::GoldenTable& Golden() {
    static fixtures::GoldenTable table("cell-draw", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// A shape of `frames` frames whose frame f is `width` + f pixels wide and `height` high, filled
// with one colour, so that a rectangle tells the shape and the frame apart.
std::vector<uint8_t> Marked_Shape(int width, int height, int frames, uint8_t colour) {
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; ++f) {
        fixtures::ShapeFrame frame;
        frame.x = 1;
        frame.y = 2;
        frame.width = width + f;
        frame.height = height;
        frame.pixels.assign(size_t(frame.width * height), colour);
        list.push_back(frame);
    }
    return fixtures::make_shape_file(width + frames + 2, height + 4, list);
}

struct CellDraw : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Read_Demo_Rules(ini);
        world.Read();
        tv2test::Make_Map(20, 20);
        drawer = std::make_unique<LightConvertClass>(IsoTilePalette, IsoTilePalette, surface, 1000, 1000,
                                                     1000, false, nullptr, 53);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            cell->IsoTileTypeIndex = Tiles::ClearTile;
            cell->Drawer = drawer.get();
            cell->TintedIntensity = 1000;
            cell->ObjectIntensity = 1000;
            cell->Intensity = 1000;
        }
        // Every overlay of the resource's run and the overlays used here carry a shape of their own.
        for (int overlay = 0; overlay < 60; ++overlay) {
            shapes.push_back(Marked_Shape(4 + overlay, 6, 12, uint8_t(16 + overlay)));
            OverlayTypes[overlay]->ImageData = reinterpret_cast<ShapeSet const*>(shapes.back().data());
        }
        for (int overlay : {OVERLAY_VEINHOLE, OVERLAY_VEINHOLE_DUMMY}) {
            shapes.push_back(Marked_Shape(10, 6, 4, 90));
            OverlayTypes[overlay]->ImageData = reinterpret_cast<ShapeSet const*>(shapes.back().data());
        }
        shapes.push_back(Marked_Shape(50, 20, 1, 120));
        SmudgeTypes[0]->ImageData = reinterpret_cast<ShapeSet const*>(shapes.back().data());
        saved_logical = LogicalSurface;
        saved_tactical = TacticalRect;
        LogicalSurface = &surface;
        TacticalRect = TRect<int>(0, 0, SW, SH);
        TerrainDrawer = drawer.get();
        surface.Fill(BACKGROUND);
        depth.Fill(0xFFFF);
        DepthBuffer = &depth;
        AlphaBuffer = &alpha;
    }
    void TearDown() override {
        for (int i = 0; i < OverlayTypes.Count(); ++i) OverlayTypes[i]->ImageData = nullptr;
        SmudgeTypes[0]->ImageData = nullptr;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Drawer = nullptr;
        Map.Free_Cells();
        DepthBuffer = nullptr;
        AlphaBuffer = nullptr;
        TerrainDrawer = nullptr;
        LogicalSurface = saved_logical;
        TacticalRect = saved_tactical;
        RulesWorld::TearDown();
    }
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // Where the view draws a cell of the patch: its box's top-left at height 0.
    Point2D Point_Of(int x, int y) { return Point2D{30 * (x - y) - 30 + 160, 15 * (x + y) - 390 + 40}; }
    fixtures::Frame Surface_Frame() {
        fixtures::Frame frame = fixtures::Frame::from_rows(surface.Lock({0, 0}), SW, SH, 2, surface.Stride());
        surface.Unlock();
        return frame;
    }
    bool Untouched() {
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x)
                if (surface.Get_Pixel({x, y}) != BACKGROUND) return false;
        return true;
    }

    HXINIClass ini;
    tv2test::TheaterWorld world{fixtures::default_theater(tv2test::EXPANSION)};
    BSurface surface{SW, SH, 2};
    ZBuffer depth{TRect<int>(0, 0, SW, SH)};
    ABuffer alpha{TRect<int>(0, 0, SW, SH)};
    std::unique_ptr<LightConvertClass> drawer;
    std::vector<std::vector<uint8_t>> shapes;
    Surface* saved_logical = nullptr;
    TRect<int> saved_tactical;
    TRect<int> const all{0, 0, SW, SH};
};

TEST_F(CellDraw, ACellWithoutATileDrawsTheClearTilesVariantForItsPlace) {
    Tiles& clear = world.Tile(Tiles::ClearTile);
    ASSERT_GE(clear.VariantCount, 2);
    // A cell whose place picks another variant than the first.
    int x = 14, y = 14;
    for (; x < 18; ++x) {
        if (At(x, y).Clear_Icon(Tiles::ClearTile, clear.VariantCount) != 0) break;
    }
    ASSERT_LT(x, 18);
    CellClass& cell = At(x, y);
    cell.IsoTileTypeIndex = ISOTILE_NONE;
    int const cells = CellCount;
    cell.Draw_It(Point_Of(x, y), all, false);
    EXPECT_EQ(CellCount, cells + 1);
    fixtures::Frame const drawn = Surface_Frame();

    surface.Fill(BACKGROUND);
    depth.Fill(0xFFFF);
    clear.Draw_Tile(drawer.get(), 0, surface, Point_Of(x, y).X, Point_Of(x, y).Y, all, 0, 1000, true,
                    cell.Clear_Icon(Tiles::ClearTile, clear.VariantCount), false);
    EXPECT_EQ(drawn, Surface_Frame());
    surface.Fill(BACKGROUND);
    clear.Draw_Tile(drawer.get(), 0, surface, Point_Of(x, y).X, Point_Of(x, y).Y, all, 0, 1000, true, 0,
                    false);
    EXPECT_FALSE(drawn == Surface_Frame()) << "the first variant differs";

    // Skipping draws nothing.
    surface.Fill(BACKGROUND);
    cell.Draw_It(Point_Of(x, y), all, true);
    EXPECT_TRUE(Untouched());
}

// The placement cursor's frame: 1 for the copy, 0 where the building may go, else 2 plus the ramp,
// drawn 30 pixels right of the cell's point and 15 pixels higher per level.
TEST_F(CellDraw, PlacementCursorFramesAndPlaces) {
    shapes.push_back(Marked_Shape(8, 4, 7, 200));
    DisplayClass::PlacementShapes = reinterpret_cast<ShapeSet const*>(shapes.back().data());
    ConvertClass* const saved_normal = NormalDrawer;
    NormalDrawer = drawer.get();
    BuildingTypeClass* paving = BuildingTypeClass::Find_Or_Make("PAVED");
    paving->ToTile = &world.Tile(Tiles::ClearTile);
    struct Case {
        unsigned marks;
        ObjectTypeClass* pending;
        int slope, level;
        bool flag;
        int frame;
        bool result;
    };
    Case const cases[] = {
        {CellClass::VIS_COPY, nullptr, 0, 0, true, 1, false},
        {CellClass::VIS_PLACEMENT, paving, 0, 0, true, 0, true},
        {CellClass::VIS_PLACEMENT, paving, 0, 0, false, 0, true},
        {CellClass::VIS_PLACEMENT, nullptr, 3, 2, true, 5, false},
        {CellClass::VIS_PLACEMENT, nullptr, 0, 1, true, 2, false},
    };
    Map.ProximityCheck = true;
    for (Case const& c : cases) {
        CellClass& cell = At(10, 10);
        cell.VisFlags = c.marks;
        cell.SlopeIndex = (unsigned char)c.slope;
        cell.Level = (signed char)c.level;
        Map.PendingObjectType = c.pending;
        surface.Fill(BACKGROUND);
        depth.Fill(0xFFFF);
        Point2D const point{120, 100};
        EXPECT_EQ(cell.Draw_Placement_Cursor(point, all, c.flag), c.result) << c.frame;
        int left = SW, right = -1, top = SH, bottom = -1;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x)
                if (surface.Get_Pixel({x, y}) != BACKGROUND) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << c.frame;
        EXPECT_EQ(right - left + 1, 8 + c.frame) << "the frame";
        EXPECT_EQ(bottom - top + 1, 4);
        // The shape (17 x 8, every frame from its pixel (1, 2)) is centred on (point.X + 30,
        // point.Y - 15 * level - 1).
        EXPECT_EQ(left, point.X + 30 - 17 / 2 + 1) << c.frame;
        EXPECT_EQ(top, point.Y - 15 * c.level - 1 - 8 / 2 + 2) << c.frame;
    }
    Map.PendingObjectType = nullptr;
    Map.ProximityCheck = false;
    At(10, 10).Level = 0;
    At(10, 10).SlopeIndex = 0;
    NormalDrawer = saved_normal;
    DisplayClass::PlacementShapes = nullptr;
}

TEST_F(CellDraw, TheResourcesPictureComesFromItsRunByThePlace) {
    VerditeClass& verdite = *Verdites[0];
    ASSERT_EQ(verdite.Image, OverlayTypes[OVERLAY_VERDITE_FIRST]);
    CellClass& cell = At(10, 7);
    cell.OverlayTypeIndex = 30;
    cell.OverlayData = 3;
    // 10 x 7 = 70, 70 mod 12 = 10: overlay 27 + 10, frame 3, 4 + 37 + 3 pixels wide.
    TRect<int> const rect = cell.Overlay_Render_Rect();
    EXPECT_EQ(rect.Width, 4 + 37 + 3);
    EXPECT_EQ(rect.Height, 6);
    // The shape's own picture measures the shadow: overlay 30's frame 3 + 6.
    EXPECT_EQ(cell.Overlay_Shadow_Render_Rect().Width, 4 + 30 + 9);

    // On a ramp the run needs slope pieces: none with "Image" 2, so the safe remainder picks the
    // flat run's first picture after it.
    cell.SlopeIndex = 2;
    EXPECT_EQ(cell.Overlay_Render_Rect().Width, 4 + 39 + 3);
    verdite.NumSlopes = 8;
    // Two pieces per ramp: 27 + 12 + 2 x (2 - 1) + 70 mod 2.
    EXPECT_EQ(cell.Overlay_Render_Rect().Width, 4 + 41 + 3);

    // No overlay: an empty rectangle.
    cell.OverlayTypeIndex = -1;
    EXPECT_EQ(cell.Overlay_Render_Rect(), TRect<int>(0, 0, 0, 0));
    EXPECT_EQ(cell.Overlay_Shadow_Render_Rect(), TRect<int>(0, 0, 0, 0));
}

TEST_F(CellDraw, CratesShowTheirFirstFrameAndVeinholesOnlyTheirShadows) {
    CellClass& cell = At(16, 16);
    OverlayTypes[40]->IsCrate = true;
    cell.OverlayTypeIndex = 40;
    cell.OverlayData = 5;
    EXPECT_EQ(cell.Overlay_Render_Rect().Width, 4 + 40);
    EXPECT_EQ(cell.Overlay_Shadow_Render_Rect().Width, 4 + 40 + 6) << "half of twelve frames";

    for (int overlay : {OVERLAY_VEINHOLE, OVERLAY_VEINHOLE_DUMMY}) {
        surface.Fill(BACKGROUND);
        depth.Fill(0xFFFF);
        cell.OverlayTypeIndex = overlay;
        cell.OverlayData = 0;
        cell.Draw_Overlay(Point_Of(16, 16), all);
        EXPECT_TRUE(Untouched()) << overlay;
        cell.Draw_Overlay_Shadow(Point_Of(16, 16), all);
        EXPECT_FALSE(Untouched()) << overlay;
    }
}

TEST_F(CellDraw, RenderRectanglesOfTheTileAndTheOverlay) {
    // The cell's north corner of (16, 15) is pixel (30, 465): its box, one level up by 15.
    CellClass& cell = At(16, 15);
    cell.Level = 1;
    EXPECT_EQ(cell.Cell_Render_Rect(), TRect<int>(0, 450, 60, 30));
    cell.IsoTileTypeIndex = 999;
    EXPECT_EQ(cell.Cell_Render_Rect(), TRect<int>(0, 450, 60, 30)) << "an invalid tile";
    // The rock's first cell rises 45 pixels above its box with its extra image.
    cell.IsoTileTypeIndex = 52;
    cell.SubTileIndex = 0;
    EXPECT_EQ(cell.Cell_Render_Rect(), TRect<int>(0, 405, 60, 75));

    // A plain overlay: frame 2 of overlay 41, centred on the point 15 below the corner.
    cell.OverlayTypeIndex = 41;
    cell.OverlayData = 2;
    TRect<int> const rect = cell.Overlay_Render_Rect();
    int const width = 4 + 41 + 12 + 2;
    EXPECT_EQ(rect, TRect<int>(30 + 1 - width / 2, 465 - 15 + 15 + 2 - 5, 4 + 41 + 2, 6));
}

// A wall is drawn through the local player's own colour scheme: a wall frame of colour 16 shows
// that scheme's full-light pixel for colour 16 and nothing else, whichever scheme the player has;
// without a player, or with a scheme that is not in the list, nothing is drawn.
TEST_F(CellDraw, AWallTakesTheLocalPlayersColourScheme) {
    ASSERT_GT(ColorSchemes.Count(), 1);
    int const last = ColorSchemes.Count() - 1;
    HouseClass player(nullptr);
    auto const shade = [](ColorScheme const& scheme) {
        return static_cast<unsigned short const*>(scheme.Drawer->ShadeTable)[Scheme_Colour_Index(scheme)];
    };
    ASSERT_NE(shade(*ColorSchemes[0]), shade(*ColorSchemes[last])) << "the schemes tell apart";
    CellClass& cell = At(15, 15);
    cell.OverlayTypeIndex = 0;
    cell.OverlayData = 0;
    ASSERT_TRUE(OverlayTypes[0]->IsWall);
    struct Case {
        bool player;
        int scheme;
    } const cases[] = {{true, 0}, {true, last}, {false, 0}, {true, last + 1}, {true, -1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.scheme);
        player.ColorScheme = c.scheme;
        PlayerPtr = c.player ? &player : nullptr;
        surface.Fill(BACKGROUND);
        depth.Fill(0xFFFF);
        cell.Draw_Overlay(Point_Of(15, 15), all);
        std::vector<unsigned short> seen;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                unsigned short const pixel = static_cast<unsigned short>(surface.Get_Pixel({x, y}));
                if (pixel != BACKGROUND && std::find(seen.begin(), seen.end(), pixel) == seen.end())
                    seen.push_back(pixel);
            }
        bool const drawn = c.player && c.scheme >= 0 && c.scheme <= last;
        if (drawn) {
            EXPECT_EQ(seen, std::vector<unsigned short>{shade(*ColorSchemes[c.scheme])});
        } else {
            EXPECT_TRUE(seen.empty());
        }
    }
    PlayerPtr = nullptr;
}

TEST_F(CellDraw, AGoldenPatchOfTilesSmudgeWallsAndResource) {
    // Walls take the player's colours.
    ASSERT_GT(ColorSchemes.Count(), 0);
    ASSERT_NE(ColorSchemes[0]->Drawer, nullptr);
    HouseClass player(nullptr);
    PlayerPtr = &player;
    for (int y = 13; y <= 17; ++y)
        for (int x = 13; x <= 17; ++x) At(x, y).IsoTileTypeIndex = (x + y) % 3 == 0 ? Tiles::RoughTile : 0;
    At(15, 15).IsoTileTypeIndex = 20;
    At(14, 16).SmudgeTypeIndex = 0;
    At(14, 16).SmudgeData = 0;
    for (int x : {13, 14, 15}) {
        At(x, 13).OverlayTypeIndex = 0;
        At(x, 13).OverlayData = uint8_t(x - 13);
    }
    At(16, 17).OverlayTypeIndex = 27;
    At(16, 17).OverlayData = 11;
    At(17, 14).OverlayTypeIndex = 45;
    At(17, 14).OverlayData = 1;
    for (int y = 13; y <= 17; ++y)
        for (int x = 13; x <= 17; ++x) At(x, y).Draw_It(Point_Of(x, y), all, false);
    for (int y = 13; y <= 17; ++y)
        for (int x = 13; x <= 17; ++x)
            if (At(x, y).OverlayTypeIndex != -1) At(x, y).Draw_Overlay(Point_Of(x, y), all);
    PlayerPtr = nullptr;
    auto const result = Golden().check("cell-patch", Surface_Frame());
    EXPECT_TRUE(result.ok) << result.message;
}

} // namespace
