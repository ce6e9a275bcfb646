// The formatter of texts with arguments, the printer that cuts at a width and at tab stops, the
// line count and font palette, and the controls' boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "gadgets/gadget.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "graphics/textprint.h"
#include "graphics/videomode.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/graphics/font_printing.h"
#include "tests/fixtures/font_files.h"

namespace gadget_text_test {

// Going through unsigned char keeps a byte of 0x80 or more from being sign-extended: where char is
// signed, 0xE9 would otherwise become 0xFFE9.
std::u16string W(char const* s) {
    std::u16string t;
    for (; *s; ++s) t += char16_t((unsigned char)*s);
    return t;
}

// The pointer leads into the string's own buffer, so it is good only while that string lives and
// stays unchanged. The tests therefore keep each text in a named variable instead of passing W's
// result straight in.
unsigned short const* U(std::u16string const& s) {
    return reinterpret_cast<unsigned short const*>(s.c_str());
}

// Reads up to the zero, so a result without its terminator would show as trailing rubbish. Only
// the low byte of each character is kept, which is enough for the plain ASCII results compared
// here.
std::string Narrow(unsigned short const* s) {
    std::string out;
    for (; *s; ++s) out += char(*s);
    return out;
}

// A conversion that is unknown or does not match the next argument is copied as it stands and uses
// nothing up: in "%s %d" with the one number 7, %s stays and %d still gets the 7. The same happens
// when the arguments run out, or when the width is as large as 999. A field width counts the sign,
// so -4 in "%03d" gives "-04".
TEST(TextFormat, OnlyTheConversionsTheArgumentsFitAreMade) {
    // Named so that the pointers U takes from it in the table stay valid until the loop below has
    // finished.
    std::u16string const abc = W("abc");
    struct Case {
        char const* format;
        std::vector<TextArg> args;
        char const* expected;
    } const cases[] = {
        {"%ld", {TextArg(1234L)}, "1234"},
        {"%d credits", {TextArg(-5)}, "-5 credits"},
        {"%2d:%02d", {TextArg(5), TextArg(7)}, " 5:07"},
        {"%-3d|", {TextArg(4)}, "4  |"},
        {"%03d", {TextArg(-4)}, "-04"},
        {"[%s]", {TextArg(U(abc))}, "[abc]"},
        {"[%5s]", {TextArg("xy")}, "[   xy]"},
        {"%s", {TextArg(static_cast<char const*>(nullptr))}, "(null)"},
        {"%n%s", {TextArg(U(abc))}, "%nabc"},
        {"%d and %d", {TextArg(1)}, "1 and %d"},
        {"%s %d", {TextArg(7)}, "%s 7"},
        {"%x %p %f", {TextArg(1)}, "%x %p %f"},
        {"100%", {}, "100%"},
        {"50%% off", {}, "50% off"},
        {"%ld", {TextArg(-2147483647L - 1)}, "-2147483648"},
        {"%999d", {TextArg(1)}, "%999d"},
    };
    for (Case const& c : cases) {
        unsigned short out[512];
        std::u16string const format = W(c.format);
        size_t const n = Format_Text(out, 512, U(format), c.args.data(), c.args.size());
        EXPECT_EQ(Narrow(out), c.expected) << c.format;
        // The count returned leaves out the terminator: " 5:07" gives 5.
        EXPECT_EQ(n, std::string(c.expected).size()) << c.format;
    }
}

// The capacity includes the terminating zero, so 512 leaves room for 511 characters. The cut is
// tried on a long format first and then on a long argument, since the two reach the output by
// different ways.
TEST(TextFormat, TheOutputIsCutToItsCapacity) {
    std::u16string const long_format(600, u'a');
    unsigned short out[512];
    EXPECT_EQ(Format_Text(out, 512, U(long_format), nullptr, 0), 511u);
    EXPECT_EQ(out[511], 0);
    std::u16string const wide = W("%s");
    std::u16string const text(600, u'b');
    TextArg const arg(U(text));
    EXPECT_EQ(Format_Text(out, 512, U(wide), &arg, 1), 511u);
    // Index 510 is the last place for a character, so the argument was copied right up to the
    // limit.
    EXPECT_EQ(out[510], u'b');
    // Room for the terminator alone: an empty text is written and nothing is counted.
    EXPECT_EQ(Format_Text(out, 1, U(wide), &arg, 1), 0u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(Format_Text(out, 0, U(wide), &arg, 1), 0u);
    EXPECT_EQ(Format_Text(out, 512, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(out[0], 0);
}

struct Printing : gfxtest::FontPrinting {
    Printing() : FontPrinting(160) {}
    // Prints at (10, 5) in a window over the whole surface, so column 10 in the results is offset
    // 0 of the text. An empty list of stops is handed over as a null pointer with a count of 0.
    // The background colour is 0, which lets a filled box be told from BACKGROUND.
    Point2D Clip_Print(char const* text, int width, std::vector<int> const& stops, unsigned flags = 0) {
        std::u16string const t = W(text);
        TRect<int> const window{0, 0, 160, 40};
        Point2D const point{10, 5};
        return Vanquel_Clip_Text_Print(U(t), surface.get(), &window, &point, INK, 0, flags, width,
                                       stops.empty() ? nullptr : stops.data(), int(stops.size()));
    }
};

// Digits of the font measure 3 pixels each and are drawn 4 apart; printed from x 10.
TEST_F(Printing, ClipPrintCutsBeforeTheWidth) {
    // A glyph is kept only while the measured width stays below the limit: "12" measures 3 + 3 =
    // 6, which fails at 6 and passes at 7. Stops are offsets from the print point, so a stop of 20
    // prints at column 30. After "1" the offset is 3, so of the stops 2, 5 and 30 the tab takes 5,
    // which is column 15.
    struct Case {
        char const* what;
        char const* text;
        int width;
        std::vector<int> stops;
        std::vector<int> columns;
    } const cases[] = {
        {"exact fit loses the last", "12", 6, {}, {10, 11, 12}},
        {"one more pixel keeps it", "12", 7, {}, {10, 11, 12, 14, 15, 16}},
        {"a leading tab", "\t1", 100, {20}, {30, 31, 32}},
        {"the first stop not below the offset", "1\t2", 100, {2, 5, 30}, {10, 11, 12, 15, 16, 17}},
        {"a segment cut ends the text", "12\t3", 6, {20}, {10, 11, 12}},
        {"a stop at the width ends it", "1\t2", 30, {30}, {10, 11, 12}},
        // Past the last stop the offset becomes 23 * 50 + 50, beyond the width.
        {"the stops run out", "1\t2\t3", 100, {20}, {10, 11, 12, 30, 31, 32}},
    };
    for (Case const& c : cases) {
        // Ink_Columns looks at what is on the surface, so ink from the previous case has to go
        // first.
        surface->Fill(BACKGROUND);
        Clip_Print(c.text, c.width, c.stops);
        EXPECT_EQ(Ink_Columns(), c.columns) << c.what;
    }
}

TEST_F(Printing, ClipPrintOfNothing) {
    // Width 0: nothing at all, the point back.
    EXPECT_EQ(Clip_Print("12", 0, {}, TPF_SOLID_BACKGROUND), (Point2D{10, 5}));
    // The solid background flag would have shown even an empty box, so an untouched surface proves
    // that width 0 returns before any drawing.
    EXPECT_EQ(Count(BACKGROUND), 160 * 40);
    // A first glyph wider than the width: an empty segment, its box only.
    EXPECT_EQ(Clip_Print("12", 3, {}, TPF_SOLID_BACKGROUND), (Point2D{10, 5}));
    EXPECT_EQ(Count(int(INK)), 0);
    // The call with width 0 left no mark, so these 12 pixels of colour 0 come from the second call
    // alone.
    EXPECT_EQ(Count(0), 2 * 6);
    // No text: the point.
    TRect<int> const window{0, 0, 160, 40};
    Point2D const point{3, 4};
    EXPECT_EQ(Vanquel_Clip_Text_Print(nullptr, surface.get(), &window, &point, INK, 0, 0, 50), point);
}

// The values after the flags fill the format in order: 12 goes to %d and the wide string to %s.
TEST_F(Printing, TheFormattingPrinterPrintsTheFilledFormat) {
    std::u16string const format = W("%d:%s");
    std::u16string const tail = W("3");
    TRect<int> const window{0, 0, 160, 40};
    Point2D const point{10, 5};
    Fancy_Text_Print(U(format), surface.get(), &window, &point, INK, 0u, 0u, 12, U(tail));
    // "12:3": glyphs at 10, 14, a colon of 1 at 18 and 3 at 20.
    EXPECT_EQ(Ink_Columns(), (std::vector<int>{10, 11, 12, 14, 15, 16, 18, 20, 21, 22}));
    // Cleared so that the count below speaks only for the call with a null format, which must draw
    // nothing even though an argument follows it.
    surface->Fill(BACKGROUND);
    Fancy_Text_Print(static_cast<unsigned short const*>(nullptr), surface.get(), &window, &point, INK, 0u, 0u,
                     1);
    EXPECT_EQ(Count(BACKGROUND), 160 * 40);
}

TEST_F(Printing, LineCountAndFontPalette) {
    // Starting from -1 shows that both sizes are really written, also when there is no text.
    int w = -1, h = -1;
    EXPECT_EQ(Count_Text_Lines(nullptr, 0, 10, &w, &h), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    std::u16string const one = W("12");
    EXPECT_EQ(Count_Text_Lines(U(one), 0, 10, &w, &h), 1);
    // Each digit counts with its spacing here, 2 * 4 = 8, unlike the clipping printer's 3 per
    // digit.
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, font->Get_Line_Height());
    // Only the low byte of the colour is used, so 0x1AB gives 0xAB. It fills the last five of the
    // sixteen entries and the first eleven are 0.
    unsigned char const* const palette = Font_Palette(0x1AB);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(palette[i], 0) << i;
    for (int i = 11; i < 16; ++i) EXPECT_EQ(palette[i], 0xAB) << i;
}

// The boxes over a scheme of a palette ramp: every interface index its own pixel.
struct Boxes : ::testing::Test {
    void SetUp() override {
        saved_logical = LogicalSurface;
        saved_name = GadgetClass::CurrentColorScheme;
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            palette[i] = RGBClass(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                  static_cast<unsigned char>(i / 2));
        HSVClass colour(10, 200, 200);
        named = new ColorScheme("BoxTest", colour, palette, palette, 1, true);
        // The scheme's number counts from 1, so the boxes take the scheme listed after it.
        scheme = new ColorScheme("BoxInk", colour, palette, palette, 1, true);
        GadgetClass::CurrentColorScheme = "BoxTest";
        LogicalSurface = &surface;
    }
    // The global must stop pointing at the surface before the fixture, which holds it as a member,
    // is destroyed.
    void TearDown() override {
        delete scheme;
        delete named;
        LogicalSurface = saved_logical;
        GadgetClass::CurrentColorScheme = saved_name;
    }
    int Pixel(int x, int y) { return surface.Get_Pixel({x, y}); }
    PaletteClass palette;
    ColorScheme* named = nullptr;
    ColorScheme* scheme = nullptr;
    BSurface surface{40, 30, 2};
    Surface* saved_logical = nullptr;
    char const* saved_name = nullptr;
};

TEST_F(Boxes, PressedAndReleasedSwapTheEdgesOnly) {
    ASSERT_EQ(GadgetClass::Get_Color_Scheme(), named->ID);
    // Number and index differ by one: a scheme at index 0 has number 1, and index 1 holds the next
    // scheme. If this fails, the colours checked below come from some other scheme.
    ASSERT_EQ(ColorSchemes[named->ID], scheme);
    TRect<int> const box{5, 4, 20, 10};
    // The order must match the index constants declared after the loop. The box's far edges are
    // sampled at x 5 + 20 = 25 and y 4 + 10 = 14, one pixel past its nominal size.
    struct Sample {
        int x, y;
    } const samples[] = {{10, 4}, {5, 9}, {10, 14}, {25, 9}, {5, 4}, {25, 14}, {5, 14}, {25, 4}, {12, 8}};
    std::vector<int> pressed, released;
    for (auto [style, out] : {std::pair{BOX_PRESSED, &pressed}, std::pair{BOX_RELEASED, &released}}) {
        // Both styles start from the same fill, so the two lists can be compared entry by entry,
        // and a sample still at this value was never drawn.
        surface.Fill(0x7BEF);
        Draw_Box(box, style, true);
        for (Sample const& s : samples) out->push_back(Pixel(s.x, s.y));
    }
    int const top = 0, left = 1, bottom = 2, right = 3, top_left = 4, bottom_right = 5, corner1 = 6,
              corner2 = 7, inside = 8;
    EXPECT_EQ(pressed[top], pressed[left]);
    EXPECT_EQ(pressed[bottom], pressed[right]);
    // Without this the swap checks below would also pass for a box with all its edges in one
    // colour.
    EXPECT_NE(pressed[top], pressed[bottom]);
    EXPECT_EQ(pressed[top], released[bottom]);
    EXPECT_EQ(pressed[bottom], released[top]);
    EXPECT_EQ(pressed[top_left], pressed[top]);        // the light edge ends there
    EXPECT_EQ(pressed[bottom_right], pressed[bottom]); // and the dark one there
    EXPECT_EQ(released[top_left], released[top]);
    // The two corners where light and dark edges meet have a pixel that does not depend on the
    // state and differs from the top edge.
    EXPECT_EQ(pressed[corner1], released[corner1]);
    EXPECT_EQ(pressed[corner2], released[corner2]);
    EXPECT_NE(pressed[corner1], pressed[top]);
    EXPECT_EQ(pressed[inside], released[inside]);
    EXPECT_NE(pressed[inside], 0x7BEF);
}

// Unlike the pressed and released styles, the outline stays inside the rectangle: its last pixel
// is (5 + 20 - 1, 4 + 10 - 1) = (24, 13), and (25, 14) keeps the fill.
TEST_F(Boxes, AnOutlineWithoutFillDrawsOnlyItsBorder) {
    surface.Fill(0x7BEF);
    Draw_Box(TRect<int>{5, 4, 20, 10}, BOX_OUTLINE, false);
    EXPECT_NE(Pixel(5, 4), 0x7BEF);
    EXPECT_NE(Pixel(24, 13), 0x7BEF);
    EXPECT_EQ(Pixel(25, 14), 0x7BEF);
    EXPECT_EQ(Pixel(10, 8), 0x7BEF);
}

} // namespace gadget_text_test
