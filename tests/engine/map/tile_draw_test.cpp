// Drawing a cell image: the diamond's pixels and clipping against a python3 rasterisation of the
// 900-byte layout, the shade a light level and alpha value give, the 16-bit depth arithmetic, the
// wipe mode, the extra image, the cell image as palette indices, and the cache of drawers per
// tint. Golden hashes keep the lit, clipped and wiped frames.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/options.h"
#include "foundation/globals.h"
#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "map/isotype.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/golden_image.h"

namespace {

using Tiles = IsometricTileTypeClass;
using fixtures::TileCellPlan;
using fixtures::TilePlan;

constexpr int SW = 120, SH = 80; // the surface and the rings
constexpr unsigned short BACKGROUND = 0x1234;

fixtures::GoldenEntry const Hashes[] = {
    {"tile-lit", 0x2c0db145fee6ed39ULL},     // python3 rasterisation, shades from the remap formula
    {"tile-clipped", 0x7e41329bfa6db4f4ULL}, // the same
    {"tile-wiped", 0x3876642120a1bb63ULL},   // the same, the depth ring after a draw and a wipe
};
fixtures::GoldenTable& Golden() {
    static fixtures::GoldenTable table("tile-draw", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// One drawn pixel of the model: where, and which of the 900 bytes.
struct Placed {
    int x, y, index;
};

struct Raster {
    int base = 0;
    std::vector<Placed> pixels;
};

Raster Model_Raster(int x, int y, TRect<int> clip, int area_y, int depth_base, int level) {
    std::vector<std::string> argv = {
        "/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/theater_model.py", "raster"};
    for (int v : {x, y, clip.X, clip.Y, clip.Width, clip.Height, SW, SH, area_y, depth_base, level})
        argv.push_back(std::to_string(v));
    tv2test::ChildResult model = tv2test::run_child(argv);
    EXPECT_EQ(model.status, 0) << model.output;
    Raster out;
    std::istringstream in(model.output);
    std::string word;
    in >> word >> out.base;
    Placed p;
    while (in >> p.x >> p.y >> p.index) out.pixels.push_back(p);
    return out;
}

// The shade row the remap formula gives for a light level and an alpha value.
int Shade(int shades, int intensity, int alpha) {
    long long const level = intensity < 0 ? 0 : intensity;
    long long const row = std::min<long long>((level * 261) >> 11, 254);
    return int(std::min<long long>(shades - 1, row * (shades - 1) * alpha / 32258));
}

PaletteClass Ramp_Palette(int step) {
    PaletteClass palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBClass(uint8_t(i), uint8_t(255 - i), uint8_t((i * step) & 0xFF));
    return palette;
}

// A cell type with a 2 x 1 tile: slot 0 with depth, slot 1 without, and rings over the surface.
class TileDraw : public testing::Test {
protected:
    void SetUp() override {
        tv2test::Free_Theater();
        PrimaryColorMode = 2;
        IsoTilePalette = Ramp_Palette(3);
        GamePalette = Ramp_Palette(5);
        with_depth.depth = true;
        with_depth.seed = 7;
        plain.seed = 8;
        TilePlan tile;
        tile.width = 2;
        tile.height = 1;
        tile.slots = {with_depth, plain};
        file = fixtures::tile_file(tile);
        type = new Tiles(0, 191, 0, "DRAW01", false);
        ASSERT_TRUE(type->Attach_Tile_Data(file.data(), int(file.size()), false));
        drawer = std::make_unique<LightConvertClass>(IsoTilePalette, GamePalette, surface, 1000, 1000, 1000,
                                                     true, nullptr, 53);
        surface.Fill(BACKGROUND);
        depth.Fill(0xFFFF);
        DepthBuffer = &depth;
        AlphaBuffer = &alpha;
    }
    void TearDown() override {
        DepthBuffer = nullptr;
        AlphaBuffer = nullptr;
        delete type;
        tv2test::Free_Theater();
    }

    unsigned short Pixel(int x, int y) { return static_cast<unsigned short>(surface.Get_Pixel({x, y})); }
    unsigned short Z(int x, int y) { return *static_cast<unsigned short*>(depth.Get_Buffer_Offset({x, y})); }
    fixtures::Frame Surface_Frame() {
        fixtures::Frame frame = fixtures::Frame::from_rows(surface.Lock({0, 0}), SW, SH, 2, surface.Stride());
        surface.Unlock();
        return frame;
    }
    fixtures::Frame Depth_Frame() {
        fixtures::Frame frame;
        frame.width = SW;
        frame.height = SH;
        frame.bytes_per_pixel = 2;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                unsigned short const z = Z(x, y);
                frame.pixels.push_back(uint8_t(z));
                frame.pixels.push_back(uint8_t(z >> 8));
            }
        return frame;
    }
    // The surface the model expects: the background with each placed pixel in its shade.
    fixtures::Frame Expected(Raster const& raster, std::vector<uint8_t> const& image, int shade) {
        std::vector<unsigned short> pixels(size_t(SW * SH), BACKGROUND);
        auto const* table = static_cast<unsigned short const*>(drawer->ShadeTable);
        for (Placed const& p : raster.pixels)
            pixels[size_t(p.y * SW + p.x)] = table[shade * 256 + image[size_t(p.index)]];
        return fixtures::Frame::from_rows(pixels.data(), SW, SH, 2, SW * 2);
    }
    int Drawn_Depth_Entries() {
        int count = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) count += Z(x, y) != 0xFFFF;
        return count;
    }
    void Draw(int x, int y, TRect<int> clip, int icon = 0, int intensity = 1000, bool use_depth = true,
              bool wipe = false, int level = 0) {
        type->Draw_Tile(drawer.get(), icon, surface, x, y, clip, level, intensity, use_depth, 0, wipe);
    }

    TileCellPlan with_depth, plain;
    std::vector<uint8_t> file;
    Tiles* type = nullptr;
    BSurface surface{SW, SH, 2};
    ZBuffer depth{TRect<int>(0, 0, SW, SH)};
    ABuffer alpha{TRect<int>(0, 0, SW, SH)};
    std::unique_ptr<LightConvertClass> drawer;
    TRect<int> const all{0, 0, SW, SH};
};

TEST_F(TileDraw, TheDiamondHoldsNineHundredPixels) {
    Draw(20, 10, all);
    EXPECT_EQ(Drawn_Depth_Entries(), 900);
    auto row = [&](int r) {
        std::vector<int> columns;
        for (int c = 0; c < 60; ++c)
            if (Z(20 + c, 10 + r) != 0xFFFF) columns.push_back(c);
        return columns;
    };
    EXPECT_EQ(row(0), (std::vector<int>{28, 29, 30, 31}));
    EXPECT_EQ(row(14).size(), 60u);
    EXPECT_EQ(row(28), (std::vector<int>{28, 29, 30, 31}));
    EXPECT_TRUE(row(29).empty());
}

TEST_F(TileDraw, ClippingCutsColumnsAndRows) {
    // One pixel off the right: only column 59 of row 14 goes.
    Draw(20, 10, TRect<int>(0, 0, 20 + 59, SH));
    EXPECT_EQ(Drawn_Depth_Entries(), 899);
    EXPECT_EQ(Z(20 + 59, 10 + 14), 0xFFFF);
    EXPECT_NE(Z(20 + 58, 10 + 14), 0xFFFF);
    // 31 pixels off the left: rows 0 and 28 keep column 31 alone.
    depth.Fill(0xFFFF);
    Draw(20, 10, TRect<int>(20 + 31, 0, SW, SH));
    for (int r : {0, 28}) {
        EXPECT_NE(Z(20 + 31, 10 + r), 0xFFFF) << r;
        EXPECT_EQ(Z(20 + 30, 10 + r), 0xFFFF) << r;
    }
    // Each cut against the model, surface edges included.
    struct Case {
        int x, y;
        TRect<int> clip;
    };
    for (Case c : {Case{20, 10, TRect<int>(0, 0, 20 + 59, SH)}, Case{20, 10, TRect<int>(51, 0, SW, SH)},
                   Case{-25, -7, all}, Case{90, 60, all}, Case{20, 10, TRect<int>(30, 15, 17, 9)},
                   Case{20, 10, TRect<int>(-50, -50, 1000, 1000)}}) {
        surface.Fill(BACKGROUND);
        depth.Fill(0xFFFF);
        Draw(c.x, c.y, c.clip);
        Raster const raster = Model_Raster(c.x, c.y, c.clip, 0, depth.DepthBase, 0);
        EXPECT_EQ(Drawn_Depth_Entries(), int(raster.pixels.size())) << c.x << "," << c.y;
        EXPECT_TRUE(Surface_Frame() == Expected(raster, fixtures::tile_cell_pixels(with_depth), 26))
            << c.x << "," << c.y;
    }
}

TEST_F(TileDraw, LightLevelAndAlphaChooseTheShade) {
    auto const* table = static_cast<unsigned short const*>(drawer->ShadeTable);
    std::vector<uint8_t> const image = fixtures::tile_cell_pixels(with_depth);
    // Row 127 at alpha 127 in 53 shades is shade 26; the first pixel is byte 0 at column 28.
    EXPECT_EQ(Shade(53, 1000, 127), 26);
    struct Case {
        int intensity, shade;
    };
    for (Case c : {Case{1000, 26}, Case{0, 0}, Case{-50, 0}, Case{2000, 52}, Case{5000, 52}}) {
        Draw(20, 10, all, 0, c.intensity, false);
        EXPECT_EQ(Pixel(20 + 28, 10), table[c.shade * 256 + image[0]]) << c.intensity;
        // Row 14 starts after 4 + 8 + ... + 56 = 420 bytes.
        EXPECT_EQ(Pixel(20 + 0, 10 + 14), table[c.shade * 256 + image[420]]) << c.intensity;
    }
    // Alpha entries of their own: each pixel its shade.
    auto* entries = static_cast<unsigned short*>(alpha.Get_Buffer_Offset({20 + 28, 10}));
    entries[0] = 0;
    entries[1] = 64;
    entries[2] = 255;
    Draw(20, 10, all, 0, 1000, false);
    EXPECT_EQ(Pixel(20 + 28, 10), table[0 * 256 + image[0]]);
    EXPECT_EQ(Pixel(20 + 29, 10), table[Shade(53, 1000, 64) * 256 + image[1]]);
    EXPECT_EQ(Pixel(20 + 30, 10), table[Shade(53, 1000, 255) * 256 + image[2]]);
    // Without an alpha ring every pixel is fully shown.
    AlphaBuffer = nullptr;
    surface.Fill(BACKGROUND);
    Draw(20, 10, all, 0, 1000, false);
    Raster const raster = Model_Raster(20, 10, all, 0, depth.DepthBase, 0);
    EXPECT_TRUE(Surface_Frame() == Expected(raster, image, 26));
}

// Over depth as well each pixel takes the shade of its own alpha entry, within a run of four
// pixels and across two, and a nearer depth entry inside the run keeps its pixel alone.
TEST_F(TileDraw, AlphaEntriesShadeEachPixelOverDepth) {
    auto const* table = static_cast<unsigned short const*>(drawer->ShadeTable);
    std::vector<uint8_t> const image = fixtures::tile_cell_pixels(with_depth);
    // Row 1 holds 8 pixels from column 26, bytes 4 to 11.
    auto* entries = static_cast<unsigned short*>(alpha.Get_Buffer_Offset({20 + 26, 11}));
    unsigned short const alphas[8] = {0, 64, 255, 127, 1, 127, 200, 30};
    for (int i = 0; i < 8; ++i) entries[i] = alphas[i];
    depth.Fill(0xFFFF);
    auto* z = static_cast<unsigned short*>(depth.Get_Buffer_Offset({20 + 26, 11}));
    z[2] = 0;
    surface.Fill(BACKGROUND);
    Draw(20, 10, all);
    for (int i = 0; i < 8; ++i) {
        if (i == 2) {
            EXPECT_EQ(Pixel(20 + 26 + i, 11), BACKGROUND);
            EXPECT_EQ(Z(20 + 26 + i, 11), 0);
            continue;
        }
        EXPECT_EQ(Pixel(20 + 26 + i, 11), table[Shade(53, 1000, alphas[i]) * 256 + image[size_t(4 + i)]])
            << i;
        EXPECT_NE(Z(20 + 26 + i, 11), 0xFFFF) << i;
    }
}

TEST_F(TileDraw, DepthIsSixteenBitsAndNearerWins) {
    std::vector<uint8_t> const depths = fixtures::tile_cell_depths(with_depth);
    for (int level : {0, 3, -2}) {
        depth.Fill(0xFFFF);
        Draw(20, 10, all, 0, 1000, true, false, level);
        Raster const raster = Model_Raster(20, 10, all, 0, depth.DepthBase, level);
        for (Placed const& p : raster.pixels)
            ASSERT_EQ(Z(p.x, p.y), (raster.base + depths[size_t(p.index)]) & 0xFFFF)
                << level << " " << p.index;
    }
    // The base is the ring's origin less the box's bottom; pick origins that wrap.
    Tiles::TileCellHeader cell;
    unsigned char* record = const_cast<unsigned char*>(type->Cell_Record(0, &cell));
    record[cell.DepthOffset + 0] = 0x20;
    record[cell.DepthOffset + 1] = 2;
    depth.DepthBase = 0xFFF0 + 10 + 30; // base 0xFFF0 at y 10, level 0
    depth.Fill(0xFFFF);
    Draw(20, 10, all);
    EXPECT_EQ(Z(20 + 28, 10), 0x0010);
    depth.DepthBase = 10 + 10 + 30; // raw 10, less 15 for level 1: -5
    depth.Fill(0xFFFF);
    Draw(20, 10, all, 0, 1000, true, false, 1);
    EXPECT_EQ(Z(20 + 29, 10), 0xFFFD);
    // An equal entry is overwritten, a nearer one keeps its pixel.
    surface.Fill(BACKGROUND);
    auto* z = static_cast<unsigned short*>(depth.Get_Buffer_Offset({20 + 28, 10}));
    z[0] = static_cast<unsigned short>(-5 + 0x20); // pixel 0's new value
    z[1] = 0xFFFC;
    Draw(20, 10, all, 0, 1000, true, false, 1);
    EXPECT_NE(Pixel(20 + 28, 10), BACKGROUND);
    EXPECT_EQ(Pixel(20 + 29, 10), BACKGROUND);
    EXPECT_EQ(Z(20 + 29, 10), 0xFFFC);
}

TEST_F(TileDraw, RecordsWithoutDepthAndDrawsWithoutIt) {
    // Slot 1 has no depth bytes: drawn, no entry written, in either mode.
    Draw(20, 10, all, 1);
    EXPECT_EQ(Drawn_Depth_Entries(), 0);
    EXPECT_NE(Pixel(20 + 28, 10), BACKGROUND);
    surface.Fill(BACKGROUND);
    Draw(20, 10, all, 1, 1000, true, true);
    EXPECT_EQ(Drawn_Depth_Entries(), 0);
    EXPECT_NE(Pixel(20 + 28, 10), BACKGROUND) << "a wipe without depth draws the colours";
    // use_depth false on a record with depth: drawn, nothing written, even when wiping.
    surface.Fill(BACKGROUND);
    Draw(20, 10, all, 0, 1000, false, true);
    EXPECT_EQ(Drawn_Depth_Entries(), 0);
    EXPECT_NE(Pixel(20 + 28, 10), BACKGROUND);
    // Icon 2 of a 2-slot tile is icon 0; a variant past the count is the type itself.
    surface.Fill(BACKGROUND);
    Draw(20, 10, all, 2);
    EXPECT_EQ(Drawn_Depth_Entries(), 900);
    surface.Fill(BACKGROUND);
    type->Draw_Tile(drawer.get(), 0, surface, 20, 10, all, 0, 1000, false, 1, false);
    Raster const raster = Model_Raster(20, 10, all, 0, depth.DepthBase, 0);
    EXPECT_TRUE(Surface_Frame() == Expected(raster, fixtures::tile_cell_pixels(with_depth), 26));
    // No drawer, no data, a surface of another depth: nothing.
    surface.Fill(BACKGROUND);
    type->Draw_Tile(nullptr, 0, surface, 20, 10, all, 0, 1000, true, 0, false);
    BSurface bytes(SW, SH, 1);
    bytes.Fill(3);
    type->Draw_Tile(drawer.get(), 0, bytes, 20, 10, all, 0, 1000, true, 0, false);
    EXPECT_EQ(bytes.Get_Pixel({20 + 28, 10}), 3);
    EXPECT_EQ(Pixel(20 + 28, 10), BACKGROUND);
}

TEST_F(TileDraw, GoldenFramesAgreeWithTheModel) {
    std::vector<uint8_t> const image = fixtures::tile_cell_pixels(with_depth);
    Draw(30, 20, all);
    Raster lit = Model_Raster(30, 20, all, 0, depth.DepthBase, 0);
    fixtures::Frame expected = Expected(lit, image, 26);
    auto result = Golden().check("tile-lit", Surface_Frame(), &expected);
    EXPECT_TRUE(result.ok) << result.message;

    surface.Fill(BACKGROUND);
    TRect<int> const clip(40, 25, 35, 17);
    Draw(30, 20, clip);
    Raster clipped = Model_Raster(30, 20, clip, 0, depth.DepthBase, 0);
    expected = Expected(clipped, image, 26);
    result = Golden().check("tile-clipped", Surface_Frame(), &expected);
    EXPECT_TRUE(result.ok) << result.message;

    // A draw, then a wipe of the same box nearer the top: the wipe's pixels are the farthest again.
    depth.Fill(0xFFFF);
    Draw(30, 20, all);
    Draw(30, 12, all, 0, 1000, true, true);
    std::vector<uint8_t> const depths = fixtures::tile_cell_depths(with_depth);
    std::vector<unsigned short> z(size_t(SW * SH), 0xFFFF);
    for (Placed const& p : lit.pixels)
        z[size_t(p.y * SW + p.x)] =
            static_cast<unsigned short>((lit.base + depths[size_t(p.index)]) & 0xFFFF);
    for (Placed const& p : Model_Raster(30, 12, all, 0, depth.DepthBase, 0).pixels)
        z[size_t(p.y * SW + p.x)] = 0xFFFF;
    fixtures::Frame const model = fixtures::Frame::from_rows(z.data(), SW, SH, 2, SW * 2);
    result = Golden().check("tile-wiped", Depth_Frame(), &model);
    EXPECT_TRUE(result.ok) << result.message;
}

// The extra image sits where its place lies from the cell image's, and 0 is clear.
TEST(TileExtra, TheExtraImageIsPlacedAndClear) {
    tv2test::Free_Theater();
    PrimaryColorMode = 2;
    TileCellPlan cell;
    cell.x = 30;
    cell.y = 45;
    cell.extra_x = 40;
    cell.extra_y = 0;
    cell.extra_width = 20;
    cell.extra_height = 50;
    cell.seed = 3;
    TilePlan tile;
    tile.slots = {cell};
    std::vector<uint8_t> file = fixtures::tile_file(tile);
    Tiles type(0, 191, 0, "EXTRA01", false);
    ASSERT_TRUE(type.Attach_Tile_Data(file.data(), int(file.size()), false));
    BSurface surface(SW, SH + 40, 2);
    surface.Fill(BACKGROUND);
    LightConvertClass drawer(IsoTilePalette, GamePalette, surface, 1000, 1000, 1000, true, nullptr, 53);
    auto const* table = static_cast<unsigned short const*>(drawer.ShadeTable);
    type.Draw_Tile(&drawer, 0, surface, 10, 60, surface.Get_Rect(), 0, 1000, false, 0, false);
    std::vector<uint8_t> const extra = fixtures::tile_extra_pixels(cell);
    // At (10 + 40 - 30, 60 + 0 - 45) = (20, 15).
    int drawn = 0, clear = 0;
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 20; ++c) {
            uint8_t const p = extra[size_t(r * 20 + c)];
            unsigned short const got = static_cast<unsigned short>(surface.Get_Pixel({20 + c, 15 + r}));
            bool const under_diamond = 15 + r >= 60; // the diamond starts at row 60
            if (under_diamond) continue;
            if (p == 0) {
                EXPECT_EQ(got, BACKGROUND) << c << "," << r;
                ++clear;
            } else {
                EXPECT_EQ(got, table[26 * 256 + p]) << c << "," << r;
                ++drawn;
            }
        }
    EXPECT_GT(clear, 0);
    EXPECT_GT(drawn, 0);
    // A wipe draws no extra image.
    surface.Fill(BACKGROUND);
    type.Draw_Tile(&drawer, 0, surface, 10, 60, surface.Get_Rect(), 0, 1000, false, 0, true);
    for (int r = 0; r < 45; ++r)
        for (int c = 0; c < 20; ++c) ASSERT_EQ(surface.Get_Pixel({20 + c, 15 + r}), BACKGROUND);
}

TEST_F(TileDraw, TheCellImageAsPaletteIndices) {
    std::vector<uint8_t> buffer(60 * 30, 0xAA);
    unsigned char* out = buffer.data();
    ASSERT_TRUE(type->Get_Tile_Image(0, &out, 60, 30));
    std::vector<uint8_t> const image = fixtures::tile_cell_pixels(with_depth);
    std::vector<uint8_t> expected(60 * 30, 0);
    for (Placed const& p : Model_Raster(0, 0, TRect<int>(0, 0, 60, 30), 0, 0, 0).pixels)
        expected[size_t(p.y * 60 + p.x)] = image[size_t(p.index)];
    EXPECT_EQ(buffer, expected);
    for (auto size : {std::pair<int, int>{59, 30}, std::pair<int, int>{60, 29}}) {
        std::vector<uint8_t> small(size_t(size.first * size.second), 0xAA);
        unsigned char* at = small.data();
        EXPECT_FALSE(type->Get_Tile_Image(0, &at, size.first, size.second));
        EXPECT_EQ(small, std::vector<uint8_t>(small.size(), 0));
    }
}

// ---- The drawers. ----

class Drawers : public testing::Test {
protected:
    void SetUp() override {
        tv2test::Free_Theater();
        PrimaryColorMode = 2;
        saved_visible = VisibleSurface;
        saved_detail = Options.DetailLevel;
        VisibleSurface = &visible;
        Options.DetailLevel = 2;
    }
    void TearDown() override {
        tv2test::Free_Theater();
        VisibleSurface = saved_visible;
        Options.DetailLevel = saved_detail;
    }
    BSurface visible{8, 8, 2};
    Surface* saved_visible = nullptr;
    int saved_detail = 2;
};

TEST_F(Drawers, OneDrawerPerRoundedTint) {
    // An empty cache rounds even the neutral tint.
    LightConvertClass* first = Tiles::Find_Or_Make_Drawer(1000, 1000, 1000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TintRed, 992);
    EXPECT_EQ(first->ShadeCount, 53);
    EXPECT_EQ(Tiles::Find_Or_Make_Drawer(1000, 1000, 1000), first) << "entry 0, unrounded";
    tv2test::Free_Theater();

    Tiles::Init_Drawers();
    ASSERT_EQ(TileDrawers.Count(), 1);
    EXPECT_EQ(TileDrawers[0]->TintRed, 1000);
    LightConvertClass* near_white = Tiles::Find_Or_Make_Drawer(1000, 1000, 999);
    EXPECT_NE(near_white, TileDrawers[0]);
    EXPECT_EQ(Tiles::Find_Or_Make_Drawer(999, 999, 999), near_white);
    EXPECT_EQ(near_white->TintGreen, 992);
    EXPECT_EQ(Tiles::Find_Or_Make_Drawer(600, 600, 700)->ShadeCount, 27); // 576 + 576 + 672
    EXPECT_EQ(Tiles::Find_Or_Make_Drawer(700, 700, 700)->ShadeCount, 53); // 3 x 672
    Options.DetailLevel = 1;
    LightConvertClass* coarse = Tiles::Find_Or_Make_Drawer(700, 700, 700);
    EXPECT_EQ(coarse->TintRed, 640);
    EXPECT_EQ(coarse->ShadeCount, 27);
    EXPECT_EQ(TileDrawers.Count(), 5);
    Options.DetailLevel = 2;
    EXPECT_EQ(Tiles::Find_Or_Make_Drawer(-40, 3000, 500)->TintGreen, 992);
}

TEST_F(Drawers, NoVisibleSurfaceNoDrawer) {
    VisibleSurface = nullptr;
    EXPECT_EQ(Tiles::Find_Or_Make_Drawer(500, 500, 500), nullptr);
    Tiles::Init_Drawers();
    EXPECT_EQ(TileDrawers.Count(), 0);
}

} // namespace
