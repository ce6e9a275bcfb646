// Contact sheets of the demo data set's painted ground, drawn through the cells' own drawers:
// every cell of every tile and every resource stage of every variant, each sheet against its
// golden image, and their legibility measured by a python3 check of the pictures (land colours
// apart, ramps lit by their facing, resource growing stage by stage).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/ramfile.h"
#include "files/shpref.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "graphics/lightconvert.h"
#include "graphics/surface.h"
#include "graphics/zbuffer.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "tests/engine/map/edge_grid.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_art.h"
#include "tests/fixtures/map_files.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/png_writer.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/voxel_files.h"

namespace demo_art_sheets {

using Tiles = IsometricTileTypeClass;

constexpr unsigned short BACKGROUND = 0x0000;
// One slot of a sheet: a cell's box with room above for an extra image.
constexpr int SLOT_W = 64, SLOT_H = 84, COLUMNS = 16;

fixtures::GoldenEntry const Hashes[] = {
    {"demo-tiles", 0x387ae7f0977caa72ULL},      // every cell of every tile of the demo theater
    {"demo-resource", 0x2eefaedae4f4cf9aULL},   // twelve variants by twelve stages
    {"demo-buildings", 0x2fa171316a462b77ULL},  // every state of every building, in both houses' colours
    {"demo-animations", 0x783622ceb63d89f3ULL}, // every frame of every animation
    {"demo-cursor", 0x6782cdd5c4da8423ULL},     // the cursor's 450 frames
    // Every vehicle, aircraft and soldier in 8 facings and both houses; the editions' voxel normal
    // tables differ, so the vehicles' shading does.
    {"demo-units-tv2", 0xaf668482f7f818a2ULL},
    {"demo-units-qm", 0xc9152c528c230d74ULL},
    {"demo-soldiers", 0x2b133aa0219a68acULL}, // every frame of the soldier in both houses' colours
    {"demo-place", 0x321b2f6a7bed7bacULL},    // the placement marker's frames
    {"demo-shell", 0x548c745d8fad94b4ULL},    // the shell's 32 facings
    {"demo-field", 0xa0f8a308a89f9dddULL},    // the larger test map's resource field and the ground round it
};

fixtures::GoldenTable& Golden() {
    static fixtures::GoldenTable table("demo-art", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// The first overlay of the demo rules' resource run.
constexpr int FIRST_RESOURCE_OVERLAY = 27;

// The sheet as a PNG with its layout ("name x y ..." a line) under test-artifacts, checked by the
// python measure of `what`; empty when every check holds.
std::string Write_And_Check(std::string const& what, std::string const& name, fixtures::Frame const& frame,
                            std::string const& layout) {
    std::string const dir = fixtures::golden_artifact_dir();
    std::filesystem::create_directories(dir);
    std::string const png = dir + "/" + name + (tv2test::EXPANSION ? "-qm" : "-tv2") + ".png";
    std::vector<uint8_t> const rgb = fixtures::frame_rgb(frame);
    EXPECT_TRUE(fixtures::write_png(png, frame.width, frame.height, 3, rgb.data())) << png;
    std::ofstream(png + ".layout") << layout;
    tv2test::ChildResult result = tv2test::run_child(
        {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/demo_art_check.py", what, png,
         png + ".layout"});
    return (result.status == 0 ? "" : "status " + std::to_string(result.status) + "\n") + result.output;
}

struct DemoArt : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Read_Demo_Rules(ini);
        world.Read();
        tv2test::Make_Map(20, 20);
        drawer = std::make_unique<LightConvertClass>(IsoTilePalette, IsoTilePalette, *surface, 1000, 1000,
                                                     1000, false, nullptr, 53);
        saved_logical = LogicalSurface;
        saved_tactical = TacticalRect;
        LogicalSurface = surface.get();
        TerrainDrawer = drawer.get();
        DepthBuffer = depth.get();
        AlphaBuffer = alpha.get();
    }
    void TearDown() override {
        for (int i = 0; i < OverlayTypes.Count(); ++i) OverlayTypes[i]->ImageData = nullptr;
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

    // A sheet of `slots` slots, cleared.
    void New_Sheet(int slots) {
        width = SLOT_W * COLUMNS;
        height = SLOT_H * ((slots + COLUMNS - 1) / COLUMNS);
        surface = std::make_unique<BSurface>(width, height, 2);
        depth = std::make_unique<ZBuffer>(TRect<int>(0, 0, width, height));
        alpha = std::make_unique<ABuffer>(TRect<int>(0, 0, width, height));
        LogicalSurface = surface.get();
        DepthBuffer = depth.get();
        AlphaBuffer = alpha.get();
        TacticalRect = TRect<int>(0, 0, width, height);
        drawer = std::make_unique<LightConvertClass>(IsoTilePalette, IsoTilePalette, *surface, 1000, 1000,
                                                     1000, false, nullptr, 53);
        TerrainDrawer = drawer.get();
        surface->Fill(BACKGROUND);
        depth->Fill(0xFFFF);
        layout.str("");
    }
    // The box's top-left of slot n: the cell's diamond at the bottom of the slot.
    Point2D Slot_Point(int n) const {
        return Point2D{SLOT_W * (n % COLUMNS) + 2, SLOT_H * (n / COLUMNS) + SLOT_H - 32};
    }
    CellClass& Cell_For_Drawing() {
        CellClass& cell = Map[Cell(10, 10)];
        cell.Drawer = drawer.get();
        cell.TintedIntensity = 1000;
        cell.ObjectIntensity = 1000;
        cell.Intensity = 1000;
        cell.OverlayTypeIndex = -1;
        return cell;
    }
    fixtures::Frame Sheet() {
        fixtures::Frame frame =
            fixtures::Frame::from_rows(surface->Lock({0, 0}), width, height, 2, surface->Stride());
        surface->Unlock();
        return frame;
    }
    HXINIClass ini;
    tv2test::TheaterWorld world{demoart::demo_theater_plan(tv2test::EXPANSION, "HEATH", "HEA")};
    int width = SLOT_W, height = SLOT_H;
    std::unique_ptr<BSurface> surface = std::make_unique<BSurface>(SLOT_W, SLOT_H, 2);
    std::unique_ptr<ZBuffer> depth = std::make_unique<ZBuffer>(TRect<int>(0, 0, SLOT_W, SLOT_H));
    std::unique_ptr<ABuffer> alpha = std::make_unique<ABuffer>(TRect<int>(0, 0, SLOT_W, SLOT_H));
    std::unique_ptr<LightConvertClass> drawer;
    std::vector<std::vector<uint8_t>> shapes;
    std::ostringstream layout;
    Surface* saved_logical = nullptr;
    TRect<int> saved_tactical;
};

TEST_F(DemoArt, EveryTileIsPaintedLegibly) {
    // The set a tile number belongs to, blanks joined, as the check groups the land by it.
    auto const Set_Of = [&](int tile) {
        int first = 0;
        for (fixtures::TileSetPlan const& set : world.plan.sets) {
            if (tile < first + set.tiles) {
                std::string name = set.set_name;
                for (char& c : name)
                    if (c == ' ') c = '_';
                return name;
            }
            first += set.tiles;
        }
        return std::string("none");
    };
    // Every existing cell of every tile, in tile order: "tile SET N S TERRAIN RAMP x y".
    struct Piece {
        int tile, slot;
    };
    std::vector<Piece> pieces;
    for (int t = 0; t < IsometricTileTypes.Count(); ++t) {
        unsigned char const* data = IsometricTileTypes[t]->Tile_Data();
        ASSERT_NE(data, nullptr) << "tile " << t;
        Tiles::TileFileHeader header;
        std::memcpy(&header, data, sizeof header);
        for (int s = 0; s < header.Width * header.Height; ++s)
            if (IsometricTileTypes[t]->Cell_Record(s) != nullptr) pieces.push_back({t, s});
    }
    New_Sheet(int(pieces.size()));
    for (size_t n = 0; n < pieces.size(); ++n) {
        CellClass& cell = Cell_For_Drawing();
        cell.IsoTileTypeIndex = pieces[n].tile;
        cell.SubTileIndex = static_cast<unsigned char>(pieces[n].slot);
        Point2D const at = Slot_Point(int(n));
        cell.Draw_It(at, TacticalRect, false);
        Tiles::TileCellHeader record;
        IsometricTileTypes[pieces[n].tile]->Cell_Record(pieces[n].slot, &record);
        layout << "tile " << Set_Of(pieces[n].tile) << ' ' << pieces[n].tile << ' ' << pieces[n].slot << ' '
               << int(record.TerrainType) << ' ' << int(record.RampType) << ' ' << at.X << ' ' << at.Y
               << '\n';
    }
    fixtures::Frame const sheet = Sheet();
    auto const result = Golden().check("demo-tiles", sheet);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Write_And_Check("tiles", "demo-tiles", sheet, layout.str()), "");
}

TEST_F(DemoArt, EveryResourceStageGrows) {
    // Each variant's picture, as the demo data gives it to the overlay of that place in the run.
    for (int v = 0; v < demoart::RESOURCE_STAGES; ++v) {
        std::vector<fixtures::ShapeFrame> frames;
        for (int stage = 0; stage < demoart::RESOURCE_STAGES; ++stage)
            frames.push_back(demoart::resource_frame(stage, v / demoart::RESOURCE_STAGES, v));
        shapes.push_back(fixtures::make_shape_file(60, 30, frames));
    }
    int const slots = demoart::RESOURCE_STAGES * demoart::RESOURCE_STAGES;
    New_Sheet(slots);
    for (int n = 0; n < slots; ++n) {
        // Whichever overlay of the run the cell's place picks shows this variant.
        for (int o = 0; o < demoart::RESOURCE_STAGES; ++o)
            OverlayTypes[FIRST_RESOURCE_OVERLAY + o]->ImageData =
                reinterpret_cast<ShapeSet const*>(shapes[size_t(n / demoart::RESOURCE_STAGES)].data());
        CellClass& cell = Cell_For_Drawing();
        cell.IsoTileTypeIndex = Tiles::ClearTile;
        cell.OverlayTypeIndex = FIRST_RESOURCE_OVERLAY + n / demoart::RESOURCE_STAGES;
        cell.OverlayData = static_cast<unsigned char>(n % demoart::RESOURCE_STAGES);
        Point2D const at = Slot_Point(n);
        cell.Draw_Overlay(at, TacticalRect);
        layout << "resource " << n / demoart::RESOURCE_STAGES << ' ' << n % demoart::RESOURCE_STAGES << ' '
               << at.X << ' ' << at.Y << '\n';
    }
    fixtures::Frame const sheet = Sheet();
    auto const result = Golden().check("demo-resource", sheet);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Write_And_Check("resource", "demo-resource", sheet, layout.str()), "");
}

// The larger test map's 6 × 6 field, read as the map probe reads that map and given its stages by
// the pass over the map (4 at the corners, 7 along the edges, 11 inside), drawn cell by cell from
// the far corner with the ground round it; the check counts the crystals' pixels stage by stage.
TEST_F(DemoArt, TheFieldOfTheLargerMapShowsItsThreeStages) {
    std::string const text = tv2test::demo40_map_text();
    HXINIClass map_ini;
    BufferStraw straw(text.data(), int(text.size()));
    ASSERT_TRUE(map_ini.Load(straw));
    TRect<int> size;
    ASSERT_TRUE(Get_Map_Size(map_ini, "DEMO40.MAP", size));
    tv2test::Make_Map(size.Width, size.Height);
    // The overlays read are those with pictures, in the map format that packs them.
    for (int v = 0; v < demoart::RESOURCE_STAGES; ++v) {
        std::vector<fixtures::ShapeFrame> frames;
        for (int stage = 0; stage < demoart::RESOURCE_STAGES; ++stage)
            frames.push_back(demoart::resource_frame(stage, 0, v));
        shapes.push_back(fixtures::make_shape_file(60, 30, frames));
    }
    for (int o = 0; o < demoart::RESOURCE_STAGES; ++o)
        OverlayTypes[FIRST_RESOURCE_OVERLAY + o]->ImageData =
            reinterpret_cast<ShapeSet const*>(shapes[size_t(o)].data());
    // As the scenario reader lays them: while the scenario starts.
    int const saved_format = NewINIFormat, saved_init = ScenarioInit;
    bool const saved_active = GameActive;
    NewINIFormat = 4;
    ScenarioInit = 1;
    GameActive = true;
    testing::internal::CaptureStderr();
    Read_Map_Ground(Map, map_ini);
    OverlayClass::Read_INI(map_ini);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Recalc_Attributes(-1);
#if TV2_EDITION_QM
    Map.Overpass(true);
#else
    Map.Overpass();
#endif
    testing::internal::GetCapturedStderr();
    NewINIFormat = saved_format;
    ScenarioInit = saved_init;
    GameActive = saved_active;
    New_Sheet(COLUMNS * 4);
    // The field on x 45 to 50, y 35 to 40, with a ring of ground round it.
    int const x0 = 44, x1 = 51, y0 = 34, y1 = 41;
    for (int sum = x0 + y0; sum <= x1 + y1; ++sum)
        for (int x = x0; x <= x1; ++x) {
            int const y = sum - x;
            if (y < y0 || y > y1) continue;
            CellClass& cell = Map[Cell(short(x), short(y))];
            cell.Drawer = drawer.get();
            cell.TintedIntensity = cell.ObjectIntensity = cell.Intensity = 1000;
            Point2D const at{30 * (x - y - (x0 - y1)) + 16, 15 * (x + y - (x0 + y0)) + 48};
            cell.Draw_It(at, TacticalRect, false);
            cell.Draw_Overlay(at, TacticalRect);
            bool const field = x >= 45 && x <= 50 && y >= 35 && y <= 40;
            if (!field) continue;
            // The stage the pass gives the field's cells.
            int const edges = (x == 45 || x == 50) + (y == 35 || y == 40);
            EXPECT_EQ(cell.OverlayTypeIndex, FIRST_RESOURCE_OVERLAY) << x << "," << y;
            EXPECT_EQ(int(cell.OverlayData), edges == 2 ? 4 : (edges == 1 ? 7 : 11)) << x << "," << y;
            layout << "field " << x << ' ' << y << ' ' << int(cell.OverlayData) << ' ' << at.X << ' ' << at.Y
                   << '\n';
        }
    fixtures::Frame const sheet = Sheet();
    auto const result = Golden().check("demo-field", sheet);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Write_And_Check("field", "demo-field", sheet, layout.str()), "");
}

// Soldiers and a building over the demo ground, drawn through the view's depth and alpha buffers
// with the flags the game draws their bodies with (centred, depth read, lit by the alpha buffer, the
// upright gradient; the building writes its depth, the soldier none): the soldier 12 pixels nearer
// than his foot's row (his own 10 and the 2 every body takes), the building 2. A soldier on the open
// ground and one just in front of the building's front corner are drawn whole over what was drawn
// before them, and again in the next frame over the same depth; one standing behind the building is
// hidden wherever the building was drawn.
TEST_F(DemoArt, SoldiersInFrontOfTheGroundAndBehindABuilding) {
    New_Sheet(3 * COLUMNS);
    constexpr int OX = 300, OY = 0;
    PaletteClass units;
    std::vector<uint8_t> const unit_palette = demoart::unit_palette();
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i) {
        demoart::Rgb const c = demoart::palette_rgb(unit_palette, i);
        units[i] = RGBClass(c[0], c[1], c[2]);
    }
    ConvertClass bodies(units, units, *surface, 53, false);
    std::vector<uint8_t> const soldier = demoart::soldier_shapes();
    std::vector<uint8_t> const building = demoart::building_picture(2, 2, demoart::BuildingMark::Stacks);
    ShapeFlags_Type const flags = ShapeFlags_Type(0x2000 | 0x4000 | 0x800 | 0x600);
    ShapeFlags_Type const body_flags = ShapeFlags_Type(0x2000 | 0x800 | 0x600);
    auto const draw_soldier = [&](Point2D const& at) {
        Draw_Shape(*surface, bodies, reinterpret_cast<ShapeSet const*>(soldier.data()), 0, at,
                   surface->Get_Rect(), body_flags, nullptr, -12, ZGRADIENT_2, 1000);
    };
    auto const clear = [&]() {
        surface->Fill(BACKGROUND);
        depth->Fill(0xFFFF);
        alpha->Fill(127);
    };
    // Ten by ten cells of the demo's clear ground, then the building over its middle.
    auto const scene = [&](bool with_building, Point2D const* man) {
        clear();
        CellClass& cell = Cell_For_Drawing();
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i)
                cell.Draw_It(Point2D{OX + 30 * (i - j), OY + 15 * (i + j)}, TacticalRect, false);
        if (with_building)
            Draw_Shape(*surface, bodies, reinterpret_cast<ShapeSet const*>(building.data()), 0,
                       Point2D{OX + 30, OY + 135}, surface->Get_Rect(), flags, nullptr, -2, ZGRADIENT_2,
                       1000);
        if (man != nullptr) draw_soldier(*man);
        return Sheet();
    };
    auto const pixel = [](fixtures::Frame const& f, size_t k) {
        return f.pixels[2 * k] | f.pixels[2 * k + 1] << 8;
    };
    size_t const count = size_t(width) * size_t(height);
    fixtures::Frame const ground = scene(false, nullptr);
    fixtures::Frame const built = scene(true, nullptr);
    // The building's lowest pixel (its front corner) and its highest row.
    int front_x = 0, front_y = -1, top_y = height;
    for (size_t k = 0; k < count; ++k)
        if (pixel(built, k) != pixel(ground, k)) {
            int const x = int(k % size_t(width)), y = int(k / size_t(width));
            if (y > front_y) front_x = x, front_y = y;
            top_y = std::min(top_y, y);
        }
    ASSERT_GT(front_y, top_y + 40) << "the building stands on the ground";
    // How far below the point of the drawing the soldier's feet are.
    clear();
    draw_soldier(Point2D{100, 100});
    fixtures::Frame const probe = Sheet();
    int feet = -1;
    for (size_t k = 0; k < count; ++k)
        if (pixel(probe, k) != BACKGROUND) feet = std::max(feet, int(k / size_t(width)) - 100);
    ASSERT_GE(feet, 0);
    struct Case {
        char const* name;
        Point2D feet;
        bool behind;
    } const cases[] = {
        {"on the open ground", {front_x + 150, front_y - 40}, false},
        {"just in front of the front corner", {front_x, front_y + 2}, false},
        {"behind the building", {front_x, top_y + 30}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Point2D const at{c.feet.X, c.feet.Y - feet};
        clear();
        draw_soldier(at);
        fixtures::Frame const own = Sheet();
        fixtures::Frame const drawn = scene(true, &at);
        int shown = 0, hidden = 0, over = 0, wrong = 0;
        for (size_t k = 0; k < count; ++k) {
            if (pixel(own, k) == BACKGROUND) {
                if (pixel(drawn, k) != pixel(built, k)) ++wrong;
                continue;
            }
            bool const over_building = pixel(built, k) != pixel(ground, k);
            over += over_building;
            if (c.behind && over_building) {
                if (pixel(drawn, k) == pixel(built, k))
                    ++hidden;
                else
                    ++wrong;
            } else {
                if (pixel(drawn, k) == pixel(own, k))
                    ++shown;
                else
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        if (c.behind) {
            EXPECT_GT(hidden, 20) << "he stands where the building covers him";
        } else {
            EXPECT_GT(shown, 20);
            EXPECT_EQ(hidden, 0);
        }
        if (std::string(c.name) != "on the open ground") {
            EXPECT_GT(over, 5) << "his picture overlaps the building's";
        }
        if (c.behind) continue;
        // The next frame: the kept picture without him, the depth as the last frame left it.
        surface->Fill(BACKGROUND);
        draw_soldier(at);
        fixtures::Frame const again = Sheet();
        int missing = 0;
        for (size_t k = 0; k < count; ++k)
            missing += pixel(own, k) != BACKGROUND && pixel(again, k) != pixel(own, k);
        EXPECT_EQ(missing, 0) << "pixels of his the next frame did not draw";
    }
}

// The object pictures drawn as the game's shape drawer draws them, through a drawer of the
// theater palette; the houses' colours by a remap of the house range onto two ramps far apart.
struct DemoObjectArt : ::testing::Test {
    // The 5-6-5 screen the sheets are read as.
    void SetUp() override {
        saved_format = DSurface::PixelFormat;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    }
    void TearDown() override {
        drawer.reset();
        DSurface::Set_Pixel_Format(saved_format);
    }
    static PaletteClass Theater_Palette() {
        std::vector<uint8_t> const bytes = demoart::theater_palette();
        PaletteClass palette;
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i) {
            demoart::Rgb const c = demoart::palette_rgb(bytes, i);
            palette[i] = RGBClass(c[0], c[1], c[2]);
        }
        return palette;
    }
    // Slot n of a sheet `columns` wide, `w` × `h` each.
    void New_Sheet(int slots, int w, int h, int columns) {
        slot_w = w, slot_h = h, cols = columns;
        width = w * columns;
        height = h * ((slots + columns - 1) / columns);
        surface = std::make_unique<BSurface>(width, height, 2);
        surface->Fill(0);
        drawer = std::make_unique<ConvertClass>(palette, palette, *surface, 1, false);
        layout.str("");
    }
    Point2D Slot(int n) const { return Point2D{slot_w * (n % cols), slot_h * (n / cols)}; }
    void Draw(std::vector<uint8_t> const& file, int frame, int n, unsigned char const* remap,
              std::string const& what) {
        Point2D const at = Slot(n);
        Draw_Shape(*surface, *drawer, reinterpret_cast<ShapeSet const*>(file.data()), frame, at,
                   surface->Get_Rect(), ShapeFlags_Type(0), remap);
        layout << what << ' ' << at.X << ' ' << at.Y << ' ' << slot_w << ' ' << slot_h << '\n';
    }
    fixtures::Frame Sheet() {
        fixtures::Frame frame =
            fixtures::Frame::from_rows(surface->Lock({0, 0}), width, height, 2, surface->Stride());
        surface->Unlock();
        return frame;
    }

    DSurfacePixelFormat saved_format{};
    PaletteClass palette = Theater_Palette();
    std::unique_ptr<BSurface> surface;
    std::unique_ptr<ConvertClass> drawer;
    std::ostringstream layout;
    int width = 0, height = 0, slot_w = 0, slot_h = 0, cols = 1;
};

TEST_F(DemoObjectArt, EveryBuildingStateInBothHousesColours) {
    struct Kind {
        char const* name;
        int w, h;
        demoart::BuildingMark mark;
    };
    Kind const kinds[] = {{"yard", 3, 3, demoart::BuildingMark::Crane},
                          {"power", 2, 2, demoart::BuildingMark::Stacks},
                          {"barracks", 2, 2, demoart::BuildingMark::Flag},
                          {"factory", 3, 3, demoart::BuildingMark::Door},
                          {"refinery", 3, 3, demoart::BuildingMark::Silo}};
    // The house range onto the red and the blue ramps of the palette.
    unsigned char houses[2][256];
    for (int i = 0; i < 256; ++i) houses[0][i] = houses[1][i] = static_cast<unsigned char>(i);
    for (int k = 0; k < demoart::SHADES; ++k) {
        houses[0][demoart::REMAP + k] = static_cast<unsigned char>(demoart::CRYSTAL + 32 + k);
        houses[1][demoart::REMAP + k] = static_cast<unsigned char>(demoart::WATER + k);
    }
    // Per kind and house: normal, damaged twice, rubble, four shadows, ten build-up frames, the bib.
    New_Sheet(int(std::size(kinds)) * 2 * 19, 184, 124, 10);
    int n = 0;
    for (Kind const& kind : kinds) {
        std::vector<uint8_t> const picture = demoart::building_picture(kind.w, kind.h, kind.mark);
        std::vector<uint8_t> const buildup = demoart::building_buildup(kind.w, kind.h, kind.mark);
        std::vector<uint8_t> const bib = demoart::building_bib_picture(kind.w, kind.h);
        for (int house = 0; house < 2; ++house) {
            std::string const tag = std::string(kind.name) + ' ' + std::to_string(house);
            for (int f = 0; f < 8; ++f)
                Draw(picture, f, n++, houses[house], "building " + tag + " picture " + std::to_string(f));
            for (int f = 0; f < 10; ++f)
                Draw(buildup, f, n++, houses[house], "building " + tag + " buildup " + std::to_string(f));
            Draw(bib, 0, n++, houses[house], "building " + tag + " bib 0");
        }
    }
    fixtures::Frame const sheet = Sheet();
    auto const result = Golden().check("demo-buildings", sheet);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Write_And_Check("buildings", "demo-buildings", sheet, layout.str()), "");
}

TEST_F(DemoObjectArt, EveryAnimationFrameDraws) {
    struct Kind {
        char const* name;
        demoart::Effect look;
        int size, frames;
    };
    // The demo's animations by their looks, sizes and frame counts.
    Kind const kinds[] = {
        {"DPIFF", demoart::Effect::Puff, 12, 6},     {"DEXPS", demoart::Effect::Blast, 20, 8},
        {"DEXPM", demoart::Effect::Blast, 32, 10},   {"DEXPL", demoart::Effect::Blast, 48, 12},
        {"DMUZZLE", demoart::Effect::Flash, 10, 4},  {"DGUNFIRE", demoart::Effect::Flash, 14, 4},
        {"DSMOKE", demoart::Effect::Smoke, 24, 8},   {"DFIRE", demoart::Effect::Fire, 18, 8},
        {"DSPLASH", demoart::Effect::Splash, 22, 6}, {"DWAKE", demoart::Effect::Wake, 16, 4}};
    int slots = 0;
    for (Kind const& kind : kinds) slots += kind.frames;
    New_Sheet(slots, 52, 52, 12);
    int n = 0;
    for (Kind const& kind : kinds) {
        std::vector<uint8_t> const shape = demoart::effect_shape(kind.look, kind.size, kind.frames);
        for (int f = 0; f < kind.frames; ++f)
            Draw(shape, f, n++, nullptr, std::string("anim ") + kind.name + ' ' + std::to_string(f));
    }
    fixtures::Frame const sheet = Sheet();
    auto const result = Golden().check("demo-animations", sheet);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Write_And_Check("animations", "demo-animations", sheet, layout.str()), "");
}

TEST_F(DemoObjectArt, EveryCursorFrameDrawsAndScrollArrowsPointAtTheirEdge) {
    std::vector<uint8_t> const cursor = demoart::cursor_shapes();
    New_Sheet(demoart::CURSOR_FRAMES, demoart::CURSOR_SIZE + 4, demoart::CURSOR_SIZE + 4, 25);
    for (int f = 0; f < demoart::CURSOR_FRAMES; ++f) {
        Point2D const at = Slot(f);
        Draw_Shape(*surface, *drawer, reinterpret_cast<ShapeSet const*>(cursor.data()), f,
                   Point2D{at.X + 2, at.Y + 2}, surface->Get_Rect(), ShapeFlags_Type(0));
        layout << "cursor " << f << ' ' << at.X + 2 << ' ' << at.Y + 2 << ' ' << demoart::CURSOR_SIZE << ' '
               << demoart::CURSOR_SIZE << '\n';
    }
    fixtures::Frame const sheet = Sheet();
    auto const result = Golden().check("demo-cursor", sheet);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Write_And_Check("cursor", "demo-cursor", sheet, layout.str()), "");
}

// The voxel bodies turn each surface voxel to an axis of the engine's computed normal tables, keep
// only their surface and carry the house colours; the voxel palette darkens within each ramp.
TEST(DemoVoxelArt, BodiesFaceTheAxesOfTheNormalTablesAndShadeWithinTheirRamps) {
    static float const axes[demoart::FACES][3] = {{0, 0, 1},  {0, 0, -1}, {1, 0, 0},
                                                  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}};
    for (int type : {2, 4}) {
        for (int face = 0; face < demoart::FACES; ++face) {
            Vector3 const& n = VoxelNormalTables[type][demoart::voxel_normal(type, demoart::Face(face))];
            EXPECT_FLOAT_EQ(n.X, axes[face][0]) << type << " " << face;
            EXPECT_FLOAT_EQ(n.Y, axes[face][1]) << type << " " << face;
            EXPECT_FLOAT_EQ(n.Z, axes[face][2]) << type << " " << face;
        }
    }
    struct Model {
        demoart::Body body;
        int x, y, z;
        bool house;
    };
    for (Model const& m :
         {Model{demoart::Body::TankHull, 12, 18, 6, true}, Model{demoart::Body::Turret, 8, 8, 4, true},
          Model{demoart::Body::Barrel, 2, 10, 2, false}, Model{demoart::Body::Harvester, 14, 20, 8, true},
          Model{demoart::Body::Rocket, 2, 8, 2, true}}) {
        fixtures::VoxelSection const v = demoart::voxel_body(m.body, m.x, m.y, m.z, 4);
        int solid = 0, house = 0, hidden = 0;
        for (int k = 0; k < m.z; ++k)
            for (int j = 0; j < m.y; ++j)
                for (int i = 0; i < m.x; ++i) {
                    int const cell = v.at(i, j, k);
                    if (cell < 0) continue;
                    ++solid;
                    int const colour = cell & 0xFF;
                    house += colour >= demoart::REMAP && colour < demoart::REMAP + demoart::SHADES;
                    // A voxel with all six neighbours solid is inside and would never be seen.
                    auto const solid_at = [&](int a, int b, int c) {
                        return a >= 0 && b >= 0 && c >= 0 && a < m.x && b < m.y && c < m.z &&
                               v.at(a, b, c) >= 0;
                    };
                    hidden += solid_at(i + 1, j, k) && solid_at(i - 1, j, k) && solid_at(i, j + 1, k) &&
                              solid_at(i, j - 1, k) && solid_at(i, j, k + 1) && solid_at(i, j, k - 1);
                }
        SCOPED_TRACE(int(m.body));
        EXPECT_GT(solid, 0);
        EXPECT_EQ(hidden, 0);
        EXPECT_EQ(house > 0, m.house);
    }
    // Shading: the renderer's middle table (the one its unlit normals take) is the colour itself,
    // every table stays in the colour's ramp and darkens as the table falls (the house range
    // towards its dark end, 31).
    for (int i = 1; i < 256; ++i) {
        EXPECT_EQ(demoart::voxel_shade(16, i), i) << i;
        int before = -1;
        for (int t = 0; t < demoart::VOXEL_SHADES; ++t) {
            int const shaded = demoart::voxel_shade(t, i);
            EXPECT_EQ(shaded / demoart::SHADES, i / demoart::SHADES) << i << " " << t;
            EXPECT_NE(shaded, 0) << i << " " << t;
            int const brightness = i / demoart::SHADES == 1 ? 31 - shaded : shaded % demoart::SHADES;
            EXPECT_GE(brightness, before) << i << " " << t;
            before = brightness;
        }
    }
}

// The house range onto the red and the blue ramps of the theater palette, for pictures made with the
// unit palette (whose house range runs light to dark).
struct HouseRemaps {
    unsigned char table[2][256];
    HouseRemaps() {
        for (int i = 0; i < 256; ++i) table[0][i] = table[1][i] = static_cast<unsigned char>(i);
        for (int k = 0; k < demoart::SHADES; ++k) {
            table[0][demoart::REMAP + k] =
                static_cast<unsigned char>(demoart::CRYSTAL + 32 + demoart::SHADES - 1 - k);
            table[1][demoart::REMAP + k] =
                static_cast<unsigned char>(demoart::WATER + demoart::SHADES - 1 - k);
        }
    }
};

// A model read by the engine's voxel reader from the bytes the demo data writes.
struct LoadedBody {
    std::vector<uint8_t> bytes;
    RAMFileClass file;
    VoxelLibrary library;
    explicit LoadedBody(fixtures::VoxelSection const& section)
        : bytes(fixtures::vxl_file(One_Section(section))), file(bytes.data(), int(bytes.size())),
          library(file, 0) {}
    static fixtures::VoxelModel One_Section(fixtures::VoxelSection const& section) {
        fixtures::VoxelModel model;
        model.sections.push_back(section);
        return model;
    }
};

// Vehicles, the rocket, the crate and the helicopter drawn by the engine's voxel renderer in the
// isometric view, lit and depth-sorted, with the demo's voxel palette; soldiers by the shape drawer.
struct DemoUnitArt : DemoObjectArt {
    void SetUp() override {
        DemoObjectArt::SetUp();
        std::memcpy(saved_colours, VoxelRGBColors, sizeof saved_colours);
        saved_rows.assign(VoxelPaletteTranslateTable,
                          VoxelPaletteTranslateTable + sizeof VoxelPaletteTranslateTable);
        saved_remap[0] = VPLRemapStart, saved_remap[1] = VPLRemapEnd, saved_remap[2] = VPLLUTCount;
        saved_remap[3] = VPLUnused;
        std::vector<uint8_t> vpl = demoart::voxel_palette_file();
        RAMFileClass file(vpl.data(), int(vpl.size()));
        ASSERT_EQ(VoxelDrawSystem::Load_VPL_File(file), 0);
        Set_Voxel_Light_Angle(DefaultLightAngle);
        Init_Voxel_Matrices();
        Init_Normal_Lookup();
        unit_palette = demoart::unit_palette();
    }
    void TearDown() override {
        std::memcpy(VoxelRGBColors, saved_colours, sizeof saved_colours);
        std::copy(saved_rows.begin(), saved_rows.end(), VoxelPaletteTranslateTable);
        VPLRemapStart = saved_remap[0], VPLRemapEnd = saved_remap[1], VPLLUTCount = saved_remap[2];
        VPLUnused = saved_remap[3];
        VoxelDrawSystem::EnableLighting = 0;
        VoxelDrawSystem::EnableZBuffer = 0;
        VoxelDrawSystem::Reset();
        VoxelDrawSystem::Clear_Buffer();
        VoxelDrawSystem::Clear_Z_Buffer();
        DemoObjectArt::TearDown();
    }

    struct Part {
        LoadedBody* body;
        float x, y, z; // the part's place on the body, in voxels
        float spin;    // its own turn about the vertical, in radians
    };

    // The parts turned to `facing` (0 north, clockwise in eighths), rendered, and the picture put
    // with its centre at the slot's middle, its house colours remapped.
    void Draw_Body(std::vector<Part> const& parts, int facing, int n, unsigned char const* remap,
                   std::string const& what) {
        VoxelDrawSystem::EnableLighting = 1;
        VoxelDrawSystem::EnableZBuffer = 1;
        VoxelDrawSystem::Reset();
        VoxelDrawSystem::Clear_Buffer();
        VoxelDrawSystem::Clear_Z_Buffer();
        // The screen's light comes from the top left, towards the viewer; a little stronger than 1,
        // so the faces turned to it take the voxel palette's tables above the plain one.
        Vector3 const light(-0.58f, 0.58f, 1.0f);
        for (Part const& part : parts) {
            Matrix3D m = Get_Isometric_View_Matrix();
            m.Rotate_Z(-float(facing) * 0.785398f);
            m.Translate(part.x, part.y, part.z);
            m.Rotate_Z(part.spin);
            VoxelDrawSystem::Precalculate_Light(&part.body->library, 0, 0, m, light);
            VoxelDrawSystem::Prep_For_Object(&part.body->library, 0, 0, m);
        }
        VoxelDrawSystem::RenderResult const result = VoxelDrawSystem::Render();
        Point2D const at = Slot(n);
        int const cx = at.X + slot_w / 2, cy = at.Y + slot_h / 2;
        unsigned short* pixels = static_cast<unsigned short*>(surface->Lock({0, 0}));
        int const stride = surface->Stride() / 2;
        for (int y = 0; y < result.Rect.Height; ++y)
            for (int x = 0; x < result.Rect.Width; ++x) {
                int const index =
                    VoxelDrawBuffer[(result.Rect.Y + y) * VOXEL_BUFFER_SIDE + result.Rect.X + x];
                if (index == 0) continue;
                int const sx = cx + result.Offset.X + x, sy = cy + result.Offset.Y + y;
                if (sx < at.X || sy < at.Y || sx >= at.X + slot_w || sy >= at.Y + slot_h) continue;
                int const colour = remap != nullptr ? remap[index] : index;
                // The remapped house range is in the theater palette's ramps; the rest is the unit palette's.
                demoart::Rgb const rgb =
                    demoart::palette_rgb(colour != index ? theater : unit_palette, colour);
                pixels[sy * stride + sx] =
                    static_cast<unsigned short>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | (rgb[2] >> 3));
            }
        surface->Unlock();
        layout << what << ' ' << at.X << ' ' << at.Y << ' ' << slot_w << ' ' << slot_h << '\n';
    }

    RGBStruct saved_colours[256];
    std::vector<unsigned char> saved_rows;
    unsigned saved_remap[4] = {};
    std::vector<uint8_t> unit_palette;
    std::vector<uint8_t> theater = demoart::theater_palette();
    HouseRemaps houses;
};

TEST_F(DemoUnitArt, EveryBodyInEightFacingsAndBothHousesColours) {
    int const normals = tv2test::EXPANSION ? 4 : 2;
    // The sizes the demo data gives each model.
    LoadedBody hull(demoart::voxel_body(demoart::Body::TankHull, 12, 18, 6, normals));
    LoadedBody turret(demoart::voxel_body(demoart::Body::Turret, 8, 8, 4, normals));
    LoadedBody barrel(demoart::voxel_body(demoart::Body::Barrel, 2, 10, 2, normals));
    LoadedBody harvester(demoart::voxel_body(demoart::Body::Harvester, 14, 20, 8, normals));
    LoadedBody rocket(demoart::voxel_body(demoart::Body::Rocket, 2, 8, 2, normals));
    LoadedBody crate(demoart::voxel_body(demoart::Body::Crate, 8, 8, 10, normals));
    LoadedBody heli(demoart::voxel_body(demoart::Body::Helicopter, 10, 24, 8, normals));
    LoadedBody rotor(demoart::voxel_body(demoart::Body::Rotor, 26, 26, 1, normals));
    for (LoadedBody const* body : {&hull, &turret, &barrel, &harvester, &rocket, &crate, &heli, &rotor})
        ASSERT_FALSE(body->library.LoadFailed);
    struct Kind {
        char const* name;
        std::vector<Part> parts;
        bool houses;
    };
    std::vector<Kind> const kinds = {
        {"tank", {{&hull, 0, 0, 0, 0}, {&turret, 0, -1, 5, 0}, {&barrel, 0, 9, 5, 0}}, true},
        {"harvester", {{&harvester, 0, 0, 0, 0}}, true},
        {"rocket", {{&rocket, 0, 0, 0, 0}}, true},
        {"crate", {{&crate, 0, 0, 0, 0}}, false},
        {"helicopter", {{&heli, 0, 0, 0, 0}, {&rotor, 0, 2, 5, 0.3f}}, true},
        {"helibody", {{&heli, 0, 0, 0, 0}}, false},
    };
    std::vector<uint8_t> const soldier = demoart::soldier_shapes();
    int slots = 0;
    for (Kind const& kind : kinds) slots += 8 * (kind.houses ? 2 : 1);
    slots += 16;
    New_Sheet(slots, 64, 64, 16);
    int n = 0;
    for (Kind const& kind : kinds)
        for (int house = 0; house < (kind.houses ? 2 : 1); ++house)
            for (int facing = 0; facing < 8; ++facing)
                Draw_Body(kind.parts, facing, n++, houses.table[house],
                          std::string("unit ") + kind.name + ' ' + std::to_string(house) + ' ' +
                              std::to_string(facing));
    // The soldier standing ready, as the shape drawer draws him through the unit palette.
    palette = PaletteClass();
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i) {
        demoart::Rgb const c = demoart::palette_rgb(unit_palette, i);
        demoart::Rgb const t = demoart::palette_rgb(theater, i);
        // The remap targets are theater ramps, which the unit palette shares outside the house range.
        palette[i] = i >= demoart::REMAP && i < demoart::REMAP + demoart::SHADES ? RGBClass(c[0], c[1], c[2])
                                                                                 : RGBClass(t[0], t[1], t[2]);
    }
    drawer = std::make_unique<ConvertClass>(palette, palette, *surface, 1, false);
    for (int house = 0; house < 2; ++house)
        for (int facing = 0; facing < 8; ++facing) {
            Point2D const at = Slot(n);
            Draw_Shape(*surface, *drawer, reinterpret_cast<ShapeSet const*>(soldier.data()), facing,
                       Point2D{at.X + 16, at.Y + 16}, surface->Get_Rect(), ShapeFlags_Type(0),
                       houses.table[house]);
            layout << "unit soldier " << house << ' ' << facing << ' ' << at.X << ' ' << at.Y << ' ' << slot_w
                   << ' ' << slot_h << '\n';
            ++n;
        }
    fixtures::Frame const sheet = Sheet();
    auto const result = Golden().check(tv2test::EXPANSION ? "demo-units-qm" : "demo-units-tv2", sheet);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Write_And_Check("units", "demo-units", sheet, layout.str()), "");
}

TEST_F(DemoUnitArt, EverySoldierFrameInBothHousesColours) {
    std::vector<uint8_t> const soldier = demoart::soldier_shapes();
    ShapeSet const* shapes = reinterpret_cast<ShapeSet const*>(soldier.data());
    ASSERT_EQ(shapes->Frames, demoart::soldier_frame_count());
    // The art file's keys of the sequences: eight facings of each facing sequence one after the
    // other, the falls once.
    std::vector<std::pair<std::string, std::string>> keys;
    for (demoart::Sequence const& sequence : demoart::soldier_sequences())
        keys.emplace_back(sequence.name, demoart::sequence_value(sequence));
    std::vector<std::pair<std::string, std::string>> const expected = {
        {"Ready", "0,1,1"},       {"Guard", "8,1,1"},   {"Walk", "16,6,6"},   {"FireUp", "64,4,4"},
        {"Down", "96,2,2"},       {"Prone", "112,1,1"}, {"Crawl", "120,4,4"}, {"Up", "152,2,2"},
        {"FireProne", "168,4,4"}, {"Die1", "200,8,0"},  {"Die2", "208,8,0"}};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(shapes->Frames, 216);
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i) {
        demoart::Rgb const c = demoart::palette_rgb(unit_palette, i);
        demoart::Rgb const t = demoart::palette_rgb(theater, i);
        palette[i] = i >= demoart::REMAP && i < demoart::REMAP + demoart::SHADES ? RGBClass(c[0], c[1], c[2])
                                                                                 : RGBClass(t[0], t[1], t[2]);
    }
    int const size = demoart::SOLDIER_SIZE;
    New_Sheet(2 * demoart::soldier_frame_count(), size + 2, size + 2, 32);
    drawer = std::make_unique<ConvertClass>(palette, palette, *surface, 1, false);
    int n = 0;
    for (int house = 0; house < 2; ++house)
        for (demoart::Sequence const& sequence : demoart::soldier_sequences()) {
            int const facings = sequence.jump != 0 ? demoart::SOLDIER_FACINGS : 1;
            for (int facing = 0; facing < facings; ++facing)
                for (int step = 0; step < sequence.count; ++step)
                    Draw(soldier, sequence.frame + facing * sequence.jump + step, n++, houses.table[house],
                         std::string("soldier ") + std::to_string(house) + ' ' + sequence.name + ' ' +
                             std::to_string(facing) + ' ' + std::to_string(step));
        }
    fixtures::Frame const sheet = Sheet();
    auto const result = Golden().check("demo-soldiers", sheet);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Write_And_Check("soldiers", "demo-soldiers", sheet, layout.str()), "");
}

TEST_F(DemoObjectArt, ThePlacementMarkerFollowsTheRamps) {
    std::vector<uint8_t> const place = demoart::place_shapes();
    ShapeSet const* shapes = reinterpret_cast<ShapeSet const*>(place.data());
    ASSERT_EQ(shapes->Frames, demoart::PLACE_FRAMES);
    // The cell box drawn at the bottom of each slot, with room for two levels above it.
    New_Sheet(demoart::PLACE_FRAMES, 64, 70, 12);
    for (int f = 0; f < demoart::PLACE_FRAMES; ++f) {
        Point2D const slot = Slot(f);
        Point2D const box{slot.X + 2, slot.Y + 36};
        // Where the cell draws the marker: centred, one pixel above the box's top.
        Draw_Shape(*surface, *drawer, shapes, f, Point2D{box.X + 30, box.Y - 1}, surface->Get_Rect(),
                   SHAPE_FLAG_CENTER);
        layout << "place " << f << ' ' << box.X << ' ' << box.Y << ' ' << slot.X << ' ' << slot.Y << ' '
               << slot_w << ' ' << slot_h << '\n';
    }
    fixtures::Frame const sheet = Sheet();
    auto const result = Golden().check("demo-place", sheet);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Write_And_Check("place", "demo-place", sheet, layout.str()), "");
}

TEST_F(DemoObjectArt, TheShellPointsAlongEachFacing) {
    std::vector<fixtures::ShapeFrame> frames;
    for (int f = 0; f < demoart::SHELL_FACINGS; ++f) frames.push_back(demoart::shell_frame(f));
    std::vector<uint8_t> const shell =
        fixtures::make_shape_file(demoart::SHELL_SIZE, demoart::SHELL_SIZE, frames);
    New_Sheet(demoart::SHELL_FACINGS, 16, 16, 16);
    for (int f = 0; f < demoart::SHELL_FACINGS; ++f) Draw(shell, f, f, nullptr, "shell " + std::to_string(f));
    fixtures::Frame const sheet = Sheet();
    auto const result = Golden().check("demo-shell", sheet);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(Write_And_Check("shell", "demo-shell", sheet, layout.str()), "");
}

// The edge frames as the veil drawers read them (plain rows through the engine's shape reader):
// wherever a cell meets a veiled neighbour the ring is at its darkest, where it meets a clear one
// clear, so the 3 × 3 of cells the edge table puts together joins without a seam.
TEST(DemoVeilArt, EdgeFramesJoinTheirNeighboursForEveryMask) {
    // The diamond's edge pixels each neighbour touches, by the screen's clockwise order from the
    // right: the corner pixels of 0, 2, 4, 6 and the edge rows of 1, 3, 5, 7.
    auto const touches = [](int n, int px, int py) {
        int const start = demoart::diamond_row_start(py), last = start + demoart::diamond_row_count(py) - 1;
        bool const upper = py <= 13, lower = py >= 15;
        switch (n) {
        case 0:
            return py == 14 && px == last;
        case 1:
            return lower && px == last;
        case 2:
            return py == demoart::DIAMOND_ROWS - 1;
        case 3:
            return lower && px == start;
        case 4:
            return py == 14 && px == start;
        case 5:
            return upper && px == start;
        case 6:
            return py == 0;
        default:
            return upper && px == last;
        }
    };
    for (bool fog : {false, true}) {
        SCOPED_TRACE(fog ? "fog" : "shroud");
        std::vector<uint8_t> const file = demoart::veil_shapes(fog);
        ShapeSet const* shapes = reinterpret_cast<ShapeSet const*>(file.data());
        ASSERT_EQ(shapes->Frames, demoart::VEIL_FRAMES);
        int const darkest = fog ? demoart::FOG_DARK : 0;
        for (int f = 0; f < demoart::VEIL_FRAMES; ++f) {
            ASSERT_FALSE(shapes->HasCompression(f)) << f;
            EXPECT_EQ(shapes->GetFrameBounds(f), TRect<int>(0, 0, 60, 30)) << f;
        }
        for (int mask = 0; mask < 256; ++mask) {
            int const edge = tv2test::EDGE_GRID[mask / 16][mask % 16];
            int const frame = edge == -2 ? 15 : (edge == -1 ? 0 : edge);
            unsigned char const* pixels = shapes->GetPixels(frame);
            ASSERT_NE(pixels, nullptr);
            int dark_seams = 0, light_seams = 0;
            for (int py = 0; py < demoart::DIAMOND_ROWS; ++py) {
                int const start = demoart::diamond_row_start(py);
                for (int px = start; px < start + demoart::diamond_row_count(py); ++px) {
                    int const v = pixels[py * 60 + px];
                    bool veiled = false, clear = false;
                    for (int n = 0; n < 8; ++n) {
                        if (!touches(n, px, py)) continue;
                        (mask >> n & 1 ? veiled : clear) = true;
                    }
                    // Touching a veiled neighbour: within a few steps of its darkness; touching only
                    // clear ones, away from every veiled corner, clear.
                    if (veiled) dark_seams += v > darkest + 24;
                    if (clear && !veiled && edge != -2) {
                        // The pixel's place in the cell, 0 to 255 along each axis.
                        int const x = 255 * (2 * px + 1 - 60 + 4 * py + 2) / 120;
                        int const y = 255 * (60 - 2 * px - 1 + 4 * py + 2) / 120;
                        bool near_veiled = false;
                        for (int n = 0; n < 8; ++n)
                            if (mask >> n & 1) {
                                // A corner or edge of a veiled neighbour within half a cell.
                                int const cx[8] = {255, -1, 255, -1, 0, -1, 0, -1},
                                          cy[8] = {0, -1, 255, -1, 255, -1, 0, -1};
                                int const ex[8] = {-1, 255, -1, -1, -1, 0, -1, -1},
                                          ey[8] = {-1, -1, -1, 255, -1, -1, -1, 0};
                                if (cx[n] >= 0 && std::abs(x - cx[n]) < 128 && std::abs(y - cy[n]) < 128)
                                    near_veiled = true;
                                if (ex[n] >= 0 && std::abs(x - ex[n]) < 128) near_veiled = true;
                                if (ey[n] >= 0 && std::abs(y - ey[n]) < 128) near_veiled = true;
                            }
                        if (!near_veiled) light_seams += v != demoart::VEIL_CLEAR;
                    }
                }
            }
            EXPECT_EQ(dark_seams, 0) << "mask " << mask << " frame " << frame;
            EXPECT_EQ(light_seams, 0) << "mask " << mask << " frame " << frame;
        }
    }
}

} // namespace demo_art_sheets
