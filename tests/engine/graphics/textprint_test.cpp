// The text printers over the one font: placement in the window, justification, the plain and
// darkened boxes, clipping to the window, measured boxes, and texts that are empty or missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/textprint.h"
#include "graphics/videomode.h"
#include "tests/engine/graphics/font_printing.h"
#include "tests/engine/graphics/graphics_test.h"
#include "tests/fixtures/font_files.h"

namespace textprint_test {

using gfxtest::Text16;
using gfxtest::U;

struct Printing : gfxtest::FontPrinting {
    Printing() : FontPrinting(120) {}
};

TEST_F(Printing, JustificationMovesTheLeftEdgeFromTheWindowsPoint) {
    // "12" measures 8: two glyphs of 3 and their spacing. Window (10, 5), point (20, 2): (30, 7).
    struct Case {
        char const* name;
        unsigned flags;
        int left;
    } const cases[] = {
        {"left", 0, 30},
        {"centred", TPF_CENTERED, 26},
        {"right-aligned", TPF_RIGHT_ALIGNED, 22},
        {"both centre", TPF_CENTERED | TPF_RIGHT_ALIGNED, 26},
        {"style bits change nothing", 0x5019, 30},
    };
    TRect<int> const window{10, 5, 100, 30};
    Point2D const point{20, 2};
    for (auto const& c : cases) {
        surface->Fill(BACKGROUND);
        Point2D const at =
            Simple_Text_Print(U(Text16("12")), surface.get(), &window, &point, INK, 0, c.flags);
        EXPECT_EQ(at, (Point2D{c.left, 7})) << c.name;
        std::vector<int> const expected{c.left, c.left + 1, c.left + 2, c.left + 4, c.left + 5, c.left + 6};
        EXPECT_EQ(Ink_Columns(), expected) << c.name;
        EXPECT_EQ(Ink_Rows(), (std::vector<int>{7, 8, 9})) << c.name;
    }
}

TEST_F(Printing, BackgroundBoxesAreOnePixelLargerThanTheText) {
    // The box of "12" at (30, 7): (29, 6), 10 wide and one line (4) plus 2 high, 60 pixels of which
    // the two glyphs light 18.
    TRect<int> const window{10, 5, 100, 30};
    Point2D const point{20, 2};
    struct Case {
        char const* name;
        unsigned flags;
        int black, darkened;
    } const cases[] = {
        {"solid", TPF_SOLID_BACKGROUND, 42, 0},
        {"shaded", TPF_SHADED_BACKGROUND, 0, 42},
        {"shaded wins over solid", TPF_SHADED_BACKGROUND | TPF_SOLID_BACKGROUND, 0, 42},
        {"none", 0, 0, 0},
    };
    // Black blended at strength 60 over 0x7BEF, worked by hand from the surface's blend: each
    // channel times 102 / 256.
    int const darkened = 0x2985;
    for (auto const& c : cases) {
        surface->Fill(BACKGROUND);
        Simple_Text_Print(U(Text16("12")), surface.get(), &window, &point, INK, 0, c.flags);
        EXPECT_EQ(Count(0), c.black) << c.name;
        EXPECT_EQ(Count(darkened), c.darkened) << c.name;
        EXPECT_EQ(Count(int(INK)), 18) << c.name;
        if (c.black) {
            EXPECT_EQ(surface->Get_Pixel({29, 6}), 0) << c.name;
            EXPECT_EQ(surface->Get_Pixel({38, 11}), 0) << c.name;
            EXPECT_EQ(surface->Get_Pixel({39, 11}), BACKGROUND) << c.name;
            EXPECT_EQ(surface->Get_Pixel({38, 12}), BACKGROUND) << c.name;
        }
    }
}

TEST_F(Printing, EmptyAndMissingTexts) {
    TRect<int> const window{0, 0, 120, 40};
    Point2D const point{50, 10};
    // An empty text measures 0 wide and one line high: its box is 2 by 6 at (49, 9).
    Point2D at =
        Simple_Text_Print(U(Text16("")), surface.get(), &window, &point, INK, 0, TPF_SOLID_BACKGROUND);
    EXPECT_EQ(at, point);
    EXPECT_EQ(Count(0), 12);
    EXPECT_EQ(surface->Get_Pixel({49, 9}), 0);
    EXPECT_EQ(surface->Get_Pixel({50, 14}), 0);
    EXPECT_EQ(surface->Get_Pixel({51, 9}), BACKGROUND);
    surface->Fill(BACKGROUND);
    // A missing text prints nothing and fails nothing.
    at = Simple_Text_Print(nullptr, surface.get(), &window, &point, INK, 0, TPF_CENTERED);
    EXPECT_EQ(at, point);
    EXPECT_EQ(Count(int(INK)), 0);
    Fancy_Text_Print(nullptr, surface.get(), &window, &point, nullptr, 0, 0);
    EXPECT_EQ(Count(BACKGROUND), 120 * 40);
    // No surface: nothing.
    EXPECT_EQ(Simple_Text_Print(U(Text16("1")), nullptr, &window, &point, INK, 0, 0), point);
}

TEST_F(Printing, TheWindowClipsAndItsRightEdgeIsTheFontsLastColumn) {
    // Window (10, 5) 20 by 4: the font's bounds run from 10 to 30 and 5 to 9, both ends drawn.
    // "123" at point (15, 2) starts at 25: glyphs at 25-27, 29-31 and 33-35.
    TRect<int> const window{10, 5, 20, 4};
    Point2D const point{15, 2};
    Simple_Text_Print(U(Text16("123")), surface.get(), &window, &point, INK, 0, 0);
    EXPECT_EQ(Ink_Columns(), (std::vector<int>{25, 26, 27, 29, 30}));
    EXPECT_EQ(Ink_Rows(), (std::vector<int>{7, 8, 9}));
    // Rows above the window are cut too.
    Point2D const high{15, -1};
    surface->Fill(BACKGROUND);
    Simple_Text_Print(U(Text16("1")), surface.get(), &window, &high, INK, 0, 0);
    EXPECT_EQ(Ink_Rows(), (std::vector<int>{5, 6}));
}

TEST_F(Printing, PlainPrintKeepsTheColourWithoutAScheme) {
    TRect<int> const window{0, 0, 120, 40};
    Point2D const point{0, 0};
    Plain_Text_Print(U(Text16("1")), surface.get(), &window, &point, INK, 0, 0, -1, 1);
    EXPECT_EQ(Count(int(INK)), 9);
    // A scheme index past the list keeps the given colour too.
    surface->Fill(BACKGROUND);
    Plain_Text_Print(U(Text16("1")), surface.get(), &window, &point, INK, 0, 0, 100000, 1);
    EXPECT_EQ(Count(int(INK)), 9);
}

TEST_F(Printing, MeasuredBoxes) {
    // "12" is 8 wide, a line 4 high.
    struct Case {
        char const* name;
        unsigned short flags;
        int h, v;
        TRect<int> box;
    } const cases[] = {
        {"left", 0, 4, 2, {46, 38, 16, 8}},
        {"centred", 0x149, 4, 2, {42, 38, 16, 8}},
        {"right", 0x200, 4, 2, {38, 38, 16, 8}},
        {"both centre", 0x300, 0, 0, {46, 40, 8, 4}},
        {"negative margin", 0x49, 2, -2, {48, 42, 12, 0}},
    };
    for (auto const& c : cases) {
        TRect<int> const box = Drawing_GetTextDimensions(U(Text16("12")), Point2D{50, 40}, c.flags, c.h, c.v);
        EXPECT_EQ(box.X, c.box.X) << c.name;
        EXPECT_EQ(box.Y, c.box.Y) << c.name;
        EXPECT_EQ(box.Width, c.box.Width) << c.name;
        EXPECT_EQ(box.Height, c.box.Height) << c.name;
    }
    TRect<int> const none = Drawing_GetTextDimensions(nullptr, Point2D{5, 6}, 0x100, 1, 1);
    EXPECT_EQ(none.X, 4);
    EXPECT_EQ(none.Width, 2);
    EXPECT_EQ(none.Height, 6);
}

} // namespace textprint_test
