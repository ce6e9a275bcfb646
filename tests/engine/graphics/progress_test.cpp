// The progress bar: when an update redraws, and what a redraw fills, against rectangles worked
// out by hand.
#include <gtest/gtest.h>

#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/progress.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

// A logical surface and a drawer whose translation is the identity, for the test's length.
class Bars : public testing::Test {
protected:
    // The drawer is built from the surface, so `surface` has to be declared before `drawer` below:
    // members are constructed in declaration order, whatever this list says.
    Bars() : surface(120, 40, 1), drawer(Palette(), Palette(), surface, 1, false) {}
    void SetUp() override {
        // The two globals are put back in TearDown, because the surface and drawer they point to
        // here die with the fixture.
        saved_surface = LogicalSurface;
        saved_drawer = NormalDrawer;
        LogicalSurface = &surface;
        NormalDrawer = &drawer;
        surface.Fill(0);
    }
    void TearDown() override {
        LogicalSurface = saved_surface;
        NormalDrawer = saved_drawer;
    }
    static PaletteClass Palette() {
        PaletteClass p;
        // Each entry is a different colour, such as (7, 0, 248) for 7, so an index matched against
        // the same palette has one exact answer: itself.
        for (int i = 0; i < 256; ++i) p[i] = RGBClass(static_cast<unsigned char>(i), 0, static_cast<unsigned char>(255 - i));
        return p;
    }
    // Every pixel of the rectangle has the colour.
    bool Filled(TRect<int> r, int color) {
        for (int y = r.Y; y < r.Y + r.Height; ++y)
            for (int x = r.X; x < r.X + r.Width; ++x)
                if (surface.Get_Pixel({x, y}) != color) return false;
        return true;
    }
    // Counts over the whole surface, so a pixel painted outside the expected rectangle shows up,
    // which Filled alone would miss.
    int Count(int color) {
        int n = 0;
        for (int y = 0; y < surface.Get_Height(); ++y)
            for (int x = 0; x < surface.Get_Width(); ++x) n += surface.Get_Pixel({x, y}) == color;
        return n;
    }
    BSurface surface;
    ConvertClass drawer;
    Surface* saved_surface = nullptr;
    ConvertClass* saved_drawer = nullptr;
};

TEST_F(Bars, UpdatesRedrawOnATenthMore) {
    ProgressBarClass bar(0, 0, 50, 8, 3, 4, 0);
    EXPECT_FALSE(bar.IsDrawn);
    EXPECT_TRUE(bar.Update(0.0)) << "the first update draws";
    // Each value is compared with the last one drawn, not the last one given. After 0.0, 0.05 is
    // too little; 0.12 draws; 0.15 is only 0.03 above that; 0.25 is 0.13 above it and draws. The
    // two lower values draw nothing.
    struct Step {
        double value;
        bool redraws;
    } steps[] = {{0.05, false}, {0.12, true}, {0.15, false}, {0.25, true}, {0.1, false}, {0.0, false}};
    for (Step const& s : steps) {
        EXPECT_EQ(bar.Update(s.value), s.redraws) << s.value;
        // The value is stored even when nothing is redrawn; only LastValue waits for a draw.
        EXPECT_EQ(bar.Value, s.value);
    }
    EXPECT_EQ(bar.LastValue, 0.25);
}

TEST_F(Bars, AHorizontalBarWithABorder) {
    ProgressBarClass bar(10, 5, 102, 10, 7, 9, 2);
    EXPECT_TRUE(bar.Is_Horizontal());
    // The border takes one pixel on each side, leaving 100 x 8 inside from (11, 6). Half of 100 is
    // 50 columns, so the empty part starts at x = 61.
    bar.Update(0.5);
    EXPECT_TRUE(Filled({11, 6, 50, 8}, 7));
    EXPECT_TRUE(Filled({61, 6, 50, 8}, 9));
    EXPECT_EQ(Count(7), 50 * 8);
    EXPECT_EQ(Count(9), 50 * 8);
    EXPECT_EQ(Count(2), 2 * 102 + 2 * 8) << "the outline";
    EXPECT_EQ(Count(0), 120 * 40 - 102 * 10);
    // The scene pixel by pixel: outline, 50 filled columns, 50 empty ones.
    BSurface model(120, 40, 1);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            int c = 0;
            if (x >= 10 && x < 112 && y >= 5 && y < 15) {
                const bool edge = x == 10 || x == 111 || y == 5 || y == 14;
                c = edge ? 2 : (x < 61 ? 7 : 9);
            }
            model.Put_Pixel({x, y}, c);
        }
    fixtures::Frame expected = gfxtest::Frame_Of(model);
    auto result = gfxtest::Golden().check("progress-horizontal", gfxtest::Frame_Of(surface), &expected);
    EXPECT_TRUE(result.ok) << result.message;
}

TEST_F(Bars, AVerticalBarFillsFromTheBottom) {
    ProgressBarClass bar(4, 2, 6, 32, 7, 9, 2);
    EXPECT_FALSE(bar.Is_Horizontal());
    // 30 x 0.25 is 7.5, cut to 7 rows. The inner area spans rows 3 to 32, so the filled part
    // starts at 3 + 23 = 26.
    bar.Update(0.25);
    // Inner 4 × 30: 7 rows filled at the bottom, 23 empty above.
    EXPECT_TRUE(Filled({5, 26, 4, 7}, 7));
    EXPECT_TRUE(Filled({5, 3, 4, 23}, 9));
    EXPECT_EQ(Count(7), 28);
    EXPECT_EQ(Count(9), 92);
    EXPECT_EQ(Count(0), 120 * 40 - 6 * 32);
}

TEST_F(Bars, ValuesOutsideTheRangeStayInsideTheBar) {
    ProgressBarClass full(0, 0, 20, 4, 7, 9, 0);
    // With border colour 0 the fill takes the full 20 x 4. Unclamped, 1.7 would reach 34 columns;
    // only the 80 pixels of the bar may change.
    full.Update(1.7);
    EXPECT_EQ(Count(7), 80);
    EXPECT_EQ(Count(9), 0);
    surface.Fill(0);
    ProgressBarClass empty(0, 0, 20, 4, 7, 9, 0);
    empty.Update(-3.0);
    EXPECT_EQ(Count(9), 80);
    EXPECT_EQ(Count(0), 120 * 40 - 80);
}

TEST_F(Bars, OutlineDrawsOnlyTheBorder) {
    ProgressBarClass bar(1, 1, 10, 5, 7, 9, 2);
    // Drawing the outline does not count as drawing the bar: IsDrawn stays false.
    bar.Outline();
    EXPECT_EQ(Count(2), 2 * 10 + 2 * 3);
    EXPECT_EQ(Count(7) + Count(9), 0);
    ProgressBarClass bare(20, 1, 10, 5, 7, 9, 0);
    // Border colour 0 means no border, so the count of 2 stays at the first bar's 26.
    bare.Outline();
    EXPECT_EQ(Count(2), 2 * 10 + 2 * 3);
    EXPECT_FALSE(bar.IsDrawn);
}

} // namespace
