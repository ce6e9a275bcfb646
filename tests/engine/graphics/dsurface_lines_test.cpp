// The display surface's effect lines: depth test and depth along clipped lines, each line's pixel
// rule against values worked out from it, the antialiased weights and the gradient's bounce.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "tests/engine/graphics/ddraw_fakes.h"

namespace {

using gfxtest::FakeDirectDraw;
using gfxtest::FakeSurface;

// Draws effect lines on a 16 x 16 surface over a fake DirectDraw and reads the resulting pixels
// straight from the fake's memory. The fixture publishes a depth and an alpha buffer through the
// globals the line routines use; tests seed pixels, depth or alpha, draw, and compare with values
// worked out by hand. Expected colours go through the surface class's own packing, which follows
// the pixel format chosen in SetUp, so they must be computed after it. In the expected depths, a
// point's entry is 0x8000 plus its z minus its row.
unsigned short Px(int r, int g, int b) {
    return static_cast<unsigned short>(DSurface::Pack(unsigned(r), unsigned(g), unsigned(b)));
}

// Each test gets new buffers. The tests count on untouched depth entries reading 0xFFFF, which
// hide nothing drawn here, and on untouched alpha entries reading 127.
class EffectLines : public ::testing::Test {
protected:
    void SetUp() override {
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        DirectDrawObject = &dd;
        GameInFocus = true;
        // The surface is created through DirectDrawObject, so the fake has to be installed first;
        // it then records the new surface as its last one.
        surface = std::make_unique<DSurface>(16, 16, 1);
        fake = dd.last_surface;
        depth = std::make_unique<ZBuffer>(TRect<int>{0, 0, 16, 16});
        alpha = std::make_unique<ABuffer>(TRect<int>{0, 0, 16, 16});
        DepthBuffer = depth.get();
        AlphaBuffer = alpha.get();
    }
    void TearDown() override {
        // Checked while the surface still exists, so every test here also proves that its locks
        // and unlocks balance, on the refused lines as well.
        EXPECT_FALSE(surface->Is_Locked()) << "every line leaves the surface unlocked";
        surface.reset();
        // The fixture still owns the buffers at this point; clearing the globals keeps them from
        // pointing at freed memory afterwards.
        DepthBuffer = nullptr;
        AlphaBuffer = nullptr;
        DirectDrawObject = nullptr;
        GameInFocus = false;
    }
    unsigned short& at(int x, int y) {
        // The pitch is in bytes and a pixel takes two. The reference lets tests seed pixels as
        // well as read them; x and y must lie in 0 to 15.
        return *reinterpret_cast<unsigned short*>(&fake->pixels[size_t(y * fake->pitch + x * 2)]);
    }
    unsigned short& z_at(int x, int y) { return *depth->Cursor_At({x, y}); }
    unsigned short& a_at(int x, int y) { return *alpha->Cursor_At({x, y}); }
    void fill(unsigned short p) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) at(x, y) = p;
    }
    FakeDirectDraw dd;
    FakeSurface* fake = nullptr;
    std::unique_ptr<DSurface> surface;
    std::unique_ptr<ZBuffer> depth;
    std::unique_ptr<ABuffer> alpha;
    const TRect<int> all{0, 0, 16, 16};
};

TEST_F(EffectLines, GlowDoublesAtFullIntensityAndWritesItsDepth) {
    fill(Px(96, 200, 64));
    EXPECT_TRUE(surface->Draw_Depth_Glow_Line({0, 3}, {9, 3}, all, 256, 0, 0, true));
    for (int x = 0; x < 9; ++x) {
        // Intensity 256 adds the whole channel again: 96 becomes 192, 64 becomes 128, and 200
        // would reach 400 but stops at 255.
        EXPECT_EQ(at(x, 3), Px(192, 255, 128)) << x;
        EXPECT_EQ(z_at(x, 3), 0x8000 - 3) << x;
    }
    EXPECT_EQ(at(9, 3), Px(96, 200, 64)) << "the last point is not drawn";
    EXPECT_EQ(z_at(9, 3), 0xFFFF);
    EXPECT_TRUE(surface->Draw_Depth_Glow_Line({0, 5}, {9, 5}, all, 0, 0, 0, false));
    EXPECT_EQ(at(4, 5), Px(96, 200, 64)) << "intensity 0 leaves the pixels";
    EXPECT_EQ(z_at(4, 5), 0xFFFF) << "no depth without the flag";
}

TEST_F(EffectLines, DepthTestIsStrictlyBelow) {
    fill(Px(64, 64, 64));
    // The line's own depth on row 7 with z = 10, which is 0x8003. Columns 0 to 3 hold exactly that
    // and the others 0x8004, so the two sides differ by the smallest possible step.
    const unsigned short q = 0x8000 + 10 - 7;
    for (int x = 0; x < 16; ++x) z_at(x, 7) = x < 4 ? q : static_cast<unsigned short>(q + 1);
    EXPECT_TRUE(surface->Draw_Depth_Glow_Line({0, 7}, {8, 7}, all, 256, 10, 10, false));
    EXPECT_EQ(at(3, 7), Px(64, 64, 64)) << "an equal entry hides the pixel";
    EXPECT_EQ(at(4, 7), Px(128, 128, 128));
}

TEST_F(EffectLines, ClippedEndsTakeTheirDepthAlongTheWholeLine) {
    // The probe is the point whose depth entry is read after the line is drawn, and want is the
    // value expected there.
    struct Case {
        Point2D p1, p2;
        int z1, z2;
        Point2D probe;
        unsigned short want;
    } cases[] = {
        {{-10, 5}, {10, 5}, 0, 200, {0, 5}, 0x8000 + 100 - 5},  // first end clipped halfway
        {{10, 7}, {-10, 7}, 200, 0, {0, 7}, 0x8000 + 100 - 7},  // the same given right to left
        {{2, 6}, {10, 6}, 40, 48, {2, 6}, 0x8000 + 40 - 6},     // inside: its own depth
        {{-4, 9}, {12, 9}, 0, 160, {0, 9}, 0x8000 + 40 - 9},    // 4 of 16 cut: 40 of 160
    };
    for (Case const& c : cases) {
        // Intensity 0 leaves the colours alone while the last argument still writes depth. Each
        // case has its own row, so an entry written by one line cannot hide another. In the first,
        // x = 0 is 10 of 20 steps along, so z is 100 and the entry 0x8000 + 95.
        EXPECT_TRUE(surface->Draw_Depth_Glow_Line(c.p1, c.p2, all, 0, c.z1, c.z2, true));
        EXPECT_EQ(z_at(c.probe.X, c.probe.Y), c.want) << c.p1.X << " " << c.z1;
    }
    // A window moves the points and cuts the line.
    const TRect<int> window{4, 0, 8, 16};
    // The window's corner shifts the points to x = 4 and x = 24, and its right edge cuts the line
    // at column 11. That column becomes the last point and stays undrawn, so columns 4 to 10 are
    // written.
    EXPECT_TRUE(surface->Draw_Depth_Glow_Line({0, 12}, {20, 12}, window, 0, 0, 0, true));
    EXPECT_EQ(z_at(3, 12), 0xFFFF);
    EXPECT_EQ(z_at(4, 12), 0x8000 - 12 - 0);
    EXPECT_EQ(z_at(11, 12), 0xFFFF) << "the clipped end is the last point";
    EXPECT_EQ(z_at(10, 12), 0x8000 - 12);
}

TEST_F(EffectLines, ShadedLineFollowsTheAlphaEntries) {
    fill(Px(0, 0, 0));
    const unsigned short colour = Px(200, 100, 48);
    for (int x = 0; x < 16; ++x) a_at(x, 2) = x < 3 ? 0 : (x < 6 ? 64 : 127);
    EXPECT_TRUE(surface->Draw_Depth_Shaded_Line({0, 2}, {10, 2}, all, colour, 0, 0, false));
    EXPECT_EQ(at(1, 2), Px(0, 0, 0)) << "alpha 0 writes nothing";
    EXPECT_EQ(at(4, 2), Px(100, 50, 24)) << "channels times 64 / 128";
    // Scaling by 127 / 128 would take red 200 to 198, one packed step lower, so this check tells
    // full alpha apart from plain scaling.
    EXPECT_EQ(at(7, 2), colour) << "alpha 127 writes the colour itself";
}

TEST_F(EffectLines, TrailNeedsEightOpacity) {
    fill(Px(80, 80, 80));
    RGBClass colour(240, 0, 120);
    // Opacity 7 is refused with false and the row stays untouched, so the next draw starts from
    // the same background.
    EXPECT_FALSE(surface->Draw_Trail_Line({0, 1}, {10, 1}, all, colour, 7, 0, 0));
    EXPECT_EQ(at(2, 1), Px(80, 80, 80));
    EXPECT_TRUE(surface->Draw_Trail_Line({0, 1}, {10, 1}, all, colour, 128, 0, 0));
    // 127 x ((c x 128 >> 8) + (80 x 128 >> 8)) >> 7, each channel.
    EXPECT_EQ(at(2, 1), Px(158, 39, 99));
    a_at(3, 4) = 0;
    EXPECT_TRUE(surface->Draw_Trail_Line({0, 4}, {10, 4}, all, colour, 256, 0, 0));
    EXPECT_EQ(at(3, 4), Px(80, 80, 80));
    // At opacity 256 the background's share is zero, and the alpha entry of 127 still scales the
    // colour: 240 x 127 >> 7 = 238 and 120 x 127 >> 7 = 119.
    EXPECT_EQ(at(4, 4), Px(238, 0, 119));
}

TEST_F(EffectLines, MultiplyingLineSpillsItsExcess) {
    fill(Px(248, 8, 8));
    // A colour with 7 in every channel is too faint to draw: the call returns false and the pixels
    // stay as filled.
    const RGBClass faint(7, 7, 7);
    EXPECT_FALSE(surface->DrawRGBMultiplyingLine({0, 1}, {10, 1}, all, faint, 1.0f, 0, 0));
    EXPECT_EQ(at(1, 1), Px(248, 8, 8));
    const RGBClass red(100, 0, 0);
    EXPECT_TRUE(surface->DrawRGBMultiplyingLine({0, 1}, {10, 1}, all, red, 1.0f, 0, 0));
    // Red 248 + 99 = 347 is past 254 alone: half of its 92 excess goes to each other channel.
    EXPECT_EQ(at(1, 1), Px(255, 54, 54));
    EXPECT_EQ(z_at(1, 1), 0xFFFF) << "the additive line never writes depth";
}

TEST_F(EffectLines, DepthFamilyNeedsTheDepthBuffer) {
    // Clears just the global; the fixture's pointer still owns the buffer and frees it.
    DepthBuffer = nullptr;
    RGBClass colour(255, 255, 255);
    EXPECT_FALSE(surface->Draw_Depth_Glow_Line({0, 1}, {10, 1}, all, 256, 0, 0, false));
    EXPECT_FALSE(surface->Draw_Depth_Antialiased_Line({1, 1}, {10, 1}, all, colour, 0, 0, false, true, true,
                                                      true, 1.0f));
    EXPECT_FALSE(surface->Draw_Depth_Glow_Line({20, 1}, {30, 1}, all, 256, 0, 0, false)) << "outside";
    EXPECT_FALSE(surface->Draw_Depth_Glow_Line({0, 0}, {5, 5}, {20, 20, 5, 5}, 256, 0, 0, false));
}

TEST_F(EffectLines, GradientTableIsTheShapedCurve) {
    RGBClass colour(255, 255, 255);
    // Drawn for its side effect of filling GradientTable, which the checks below read.
    surface->Draw_Depth_Antialiased_Line({1, 1}, {4, 1}, all, colour, 0, 0, false, true, true, true, 1.0f);
    EXPECT_EQ(GradientTable[0], 0);
    // The curve is ((i / 128 - 1)^3 + 1) x 128. At 64 that is (1 - 0.125) x 128 = 112, and at 192
    // it is 1.125 x 128 = 144: flat in the middle and steep at both ends.
    EXPECT_EQ(GradientTable[64], 112);
    EXPECT_EQ(GradientTable[128], 128);
    EXPECT_EQ(GradientTable[192], 144);
    EXPECT_EQ(GradientTable[256], 256);
    // Truncation makes the two halves sum to 256 only where the curve is whole (every 32nd entry).
    for (int i = 0; i <= 256; ++i)
        EXPECT_EQ(GradientTable[i] + GradientTable[256 - i], i % 32 == 0 ? 256 : 255) << i;
    EXPECT_EQ(GradientTable[1], int((std::pow(1.0 / 128 - 1, 3) + 1) * 128));
}

TEST_F(EffectLines, AntialiasedPairsMixByCoverage) {
    // Channels on the 5-6-5 grid, so that they read back as written.
    const unsigned short main = Px(200, 40, 80), below = Px(96, 160, 8);
    // Seeds the two rows the line touches, since each step writes a pixel and the one below it.
    // The line's row 5 becomes row 6 through the inset corner.
    for (int x = 0; x < 16; ++x) at(x, 6) = main, at(x, 7) = below;
    RGBClass red(255, 0, 0);
    // Horizontal: every step covers its own pixel fully and the one below not at all. Red only.
    // The inset window's corner moves the points by one.
    EXPECT_TRUE(surface->Draw_Depth_Antialiased_Line({0, 5}, {8, 5}, all, red, 0, 0, false, true, false, false,
                                                     1.0f));
#if TV2_EDITION_QM
    // The walk along x crosses the pair's previous channels, and swaps the disabled ones.
    EXPECT_EQ(at(3, 6), Px(248, 160, 8));
    // Red 200 of the upper pixel times 127 / 128 is 198, which packs as 192. Green 40 and blue 80
    // come from the upper pixel too.
    EXPECT_EQ(at(3, 7), Px(192, 40, 80));
#else
    EXPECT_EQ(at(3, 6), Px(248, 40, 80));
    // Even without coverage the red channel is scaled by the alpha entry: 96 x 127 / 128 truncates
    // to 95, which packs as 88. Green and blue are switched off and keep their values.
    EXPECT_EQ(at(3, 7), Px(88, 160, 8));
#endif
    EXPECT_EQ(at(9, 6), main) << "the last point is not drawn";
    EXPECT_EQ(at(0, 6), main);
    // An intensity past 1 clamps its table index.
    for (int x = 0; x < 16; ++x) at(x, 10) = Px(0, 0, 0), at(x, 11) = Px(0, 0, 0);
    RGBClass white(255, 255, 255);
    EXPECT_TRUE(surface->Draw_Depth_Antialiased_Line({0, 9}, {8, 9}, all, white, 0, 0, true, true, true, true,
                                                     3.5f));
    EXPECT_EQ(at(4, 10), Px(248, 252, 248));
    EXPECT_EQ(at(4, 11), Px(0, 0, 0));
    // One less than the entry a glow line would write on row 10 with z = 0.
    EXPECT_EQ(z_at(4, 10), 0x8000 - 10 - 1);
    // Equal clipped points draw nothing; the border row lies outside the inset window.
    EXPECT_FALSE(surface->Draw_Depth_Antialiased_Line({5, 5}, {5, 5}, all, white, 0, 9, false, true, true, true,
                                                      1.0f));
    EXPECT_FALSE(surface->Draw_Depth_Antialiased_Line({0, 0}, {15, 0}, {0, 0, 16, 1}, white, 0, 0, false, true,
                                                      true, true, 1.0f));
}

TEST_F(EffectLines, AntialiasedSteepLineStepsColumns) {
    fill(Px(0, 0, 0));
    RGBClass white(255, 255, 255);
    // Four rows per column: each step moves a quarter of the coverage to the right-hand pixel.
    EXPECT_TRUE(surface->Draw_Depth_Antialiased_Line({1, 0}, {3, 8}, all, white, 0, 0, false, true, true, true,
                                                     1.0f));
    // Row 2: coverage 192 on the left, 64 on the right: 127 x (table x 255) >> 15.
    const int left = (127 * GradientTable[192] * 255) >> 15, right = (127 * GradientTable[64] * 255) >> 15;
    // The draw above has to come first, as it fills the table behind both values: entry 192 is 144
    // and gives 142, entry 64 is 112 and gives 110.
    EXPECT_EQ(at(2, 2), Px(left, left, left));
    EXPECT_EQ(at(3, 2), Px(right, right, right));
}

TEST_F(EffectLines, PingPongGradientBouncesBetweenTheColours) {
    fill(0);
    const RGBClass a(0, 0, 0), b(255, 255, 255);
    // Both are passed in and updated by the call, so that a following line can carry on where this
    // one stopped.
    float position = 0.5f, step = 0.5f;
    EXPECT_TRUE(surface->Draw_Ping_Pong_Gradient_Line({2, 4}, {8, 4}, all, a, b, position, step));
    // After 1 the next step would reach 1.5; the position is held at 1 and the step reversed, so
    // the end colour is drawn twice. The same happens at 0. After the seventh pixel the position
    // moves from 0.5 to 1, which is the value checked below.
    const float want[7] = {0.5f, 1, 1, 0.5f, 0, 0, 0.5f};
    for (int i = 0; i < 7; ++i) {
        RGBClass c;
        c.Lerp(a, b, want[i]);
        EXPECT_EQ(at(2 + i, 4), Px(c.Red, c.Green, c.Blue)) << i;
    }
    EXPECT_EQ(at(9, 4), 0);
    EXPECT_FLOAT_EQ(position, 1.0f);
    EXPECT_FLOAT_EQ(step, 0.5f);
    // A vertical line includes both ends.
    position = 0, step = 0.25f;
    EXPECT_TRUE(surface->Draw_Ping_Pong_Gradient_Line({12, 9}, {12, 2}, all, a, b, position, step));
    // The eight positions are 0, 0.25, 0.5, 0.75, 1, 1, 0.75 and 0.5, so the far end is still a
    // mix of both colours.
    EXPECT_NE(at(12, 2), 0);
    EXPECT_EQ(at(12, 9), 0) << "position 0 is the first colour";
    EXPECT_FLOAT_EQ(position, 0.25f) << "eight pixels: up to 1 and back to a quarter";
    EXPECT_FLOAT_EQ(step, -0.25f);
}

TEST_F(EffectLines, MaskedLinesFollowTheAlphaEntries) {
    fill(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) a_at(x, y) = x < 8 ? 0 : 100;
    // With true the line is drawn where alpha is 0, with false where it is not. The ends at -5 and
    // 20 are clipped to the surface.
    EXPECT_TRUE(surface->Draw_Masked_Line({-5, 3}, {20, 3}, 0x1234, true));
    for (int x = 0; x < 16; ++x) EXPECT_EQ(at(x, 3), x < 8 ? 0x1234 : 0) << x;
    EXPECT_TRUE(surface->Draw_Masked_Line({0, 5}, {15, 5}, 0x4321, false));
    for (int x = 0; x < 16; ++x) EXPECT_EQ(at(x, 5), x < 8 ? 0 : 0x4321) << x;
    // A sloped line leaves out its last point.
    EXPECT_TRUE(surface->Draw_Masked_Line({0, 8}, {4, 12}, 0x0F0F, true));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(at(i, 8 + i), 0x0F0F) << i;
    EXPECT_EQ(at(4, 12), 0);

    const bool pattern[16] = {true, true, false, false, true, true, false, false,
                              true, true, false, false, true, true, false, false};
    // Returns the pattern position for the next line: 12 pixels on from 0. The position also
    // advances over columns 8 to 11, which the alpha entries mask out.
    EXPECT_EQ(surface->Draw_Masked_Dashed_Line({0, 14}, {11, 14}, 0x00FF, pattern, 0, true), 12);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(at(x, 14), (x < 8 && pattern[x]) ? 0x00FF : 0) << x;
    // Column 16 is one past the surface. This line is not clipped but refused, and the pattern
    // position comes back unchanged as 3.
    EXPECT_EQ(surface->Draw_Masked_Dashed_Line({0, 15}, {16, 15}, 0x00FF, pattern, 3, true), 3)
        << "an end off the surface draws nothing";
}

} // namespace
