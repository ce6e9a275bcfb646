// Boxed text: alignment in the box, the box height, wrapping, breaks and typed text fading in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "tests/fixtures/font_files.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

using Bytes = std::vector<uint8_t>;

using gfxtest::U;

struct Boxed : ::testing::Test {
    BitFont font{nullptr};
    BitText printer; // its own font, from a file not present here, is not used
    void SetUp() override {
        // The pixel format is static state shared by the surfaces, and the fading test splits and
        // packs colours through it. Setting 16 bits with 5-6-5 masks before each test keeps the
        // results independent of what ran earlier.
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        Bytes b = fixtures::font_file_ranged(
            fixtures::FontShape{}, {{0, 65, 90}, {26, 97, 122}, {52, 32, 32}}, fixtures::font_letters());
        RAMFileClass file(b.data(), int(b.size()));
        ASSERT_TRUE(font.Load(file));
        font.SetColor(0x1111);
        font.SetBounds(nullptr);
    }
    // The rows holding any lit pixel, and the leftmost lit column.
    static int First_Column(BSurface& s) {
        // Columns are the outer loop, so the first hit is the leftmost one; -1 stands for a blank
        // surface.
        for (int x = 0; x < s.Get_Width(); ++x)
            for (int y = 0; y < s.Get_Height(); ++y)
                if (s.Get_Pixel({x, y})) return x;
        return -1;
    }
    static std::vector<int> Lit_Rows(BSurface& s) {
        std::vector<int> rows;
        for (int y = 0; y < s.Get_Height(); ++y)
            for (int x = 0; x < s.Get_Width(); ++x)
                if (s.Get_Pixel({x, y})) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
};

// The room left over is 100 - 41 = 59: all of it goes before right-aligned text and half, 29
// rounded down, before centred text. Centre wins when both flags are set.
TEST_F(Boxed, AlignmentInTheBox) {
    // F is 6 wide, E 5: "FFFFFE" measures 5 x 7 + 6 = 41.
    struct Case {
        const char* name;
        int box, flags, first;
    } const cases[] = {
        {"centred 41 in 100", 100, BitText::CENTER, 5 + 29},
        {"right", 100, BitText::RIGHT, 5 + 59},
        {"both centre", 100, BitText::CENTER | BitText::RIGHT, 5 + 29},
        {"left", 100, 0, 5},
        {"a box of 0 never aligns", 0, BitText::CENTER, 5},
    };
    for (auto const& c : cases) {
        BSurface s(120, 4, 2);
        s.Fill(0);
        font.SetBounds(nullptr);
        EXPECT_TRUE(printer.DrawText(&font, &s, U(gfxtest::Text16("FFFFFE")), 5, 0, c.box, 0, c.flags, 0, 0)) << c.name;
        EXPECT_EQ(First_Column(s), c.first) << c.name;
    }
}

TEST_F(Boxed, OneLineAlignsCountsAndStopsWhereTheTypedCountEnds) {
    // "FFFFFE" measures 41 (F 6 and E 5 wide, spacing 1): right in a box of 100 it starts at 59.
    std::u16string const text = gfxtest::Text16("FFFFFE");
    unsigned short const* line = U(text);
    unsigned short const* const end = line + 6;
    BSurface s(120, 4, 2);
    s.Fill(0);
    int printed = 3, next = -1;
    font.Lock(&s); // as the boxed printing holds it
    EXPECT_TRUE(Draw_Line(&font, line, end, 5, 0, 100, 41, BitText::RIGHT, printed, next, 0x1111, 0, 0));
    EXPECT_EQ(First_Column(s), 5 + 59);
    EXPECT_EQ(next, 5 + 59 + 41);
    EXPECT_EQ(printed, 9) << "counted on from the lines before";
    EXPECT_EQ(line, end);
    // A typed count of 3 prints characters 0 and 1 and leaves the line at the third.
    line = U(text);
    printed = 0;
    // The typed count is one past the last character shown, so 3 shows two. The false result and
    // the pointer left on the third character tell the caller where typing stopped. The count of 0
    // used above sets no limit.
    EXPECT_FALSE(Draw_Line(&font, line, end, 5, 0, 0, 41, 0, printed, next, 0x1111, 3, 0));
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(next, 5 + 2 * 7);
    EXPECT_EQ(line, U(text) + 2);
    font.UnLock(&s);
}

// A box 8 high holds two lines of 4. G takes 7 + 1 = 8, so a width of 20 has room for two, and a
// third would end at 24.
TEST_F(Boxed, LinesBreaksWrapsAndTheBoxHeight) {
    // Glyphs are 3 rows high on lines 4 apart; each line's glyph rows are listed.
    auto rows = [](std::vector<int> lines) {
        std::vector<int> r;
        for (int l : lines)
            for (int k = 0; k < 3; ++k) r.push_back(4 * l + k);
        return r;
    };
    struct Case {
        const char* name;
        const char* text;
        int box_width, box_height;
        std::vector<int> lit;
    } const cases[] = {
        {"CR LF is one break", "A\r\nB", 0, 0, rows({0, 1})},
        {"LF LF leaves an empty line", "A\n\nB", 0, 0, rows({0, 2})},
        {"the third line is cut by the box", "A\nB\nC", 0, 8, rows({0, 1})},
        {"wrapped at the space", "ABC DEF", 20, 0, rows({0, 1})},
        {"a box of 0 never wraps", "ABC DEF GGG", 0, 0, rows({0})},
        {"a long word breaks before the letter that does not fit", "GGGG", 20, 0, rows({0, 1})},
    };
    for (auto const& c : cases) {
        // 60 pixels are enough for the longest unwrapped text, ABC DEF GGG: 9 + 3 + 18 + 3 + 24 =
        // 57.
        BSurface s(60, 16, 2);
        s.Fill(0);
        font.SetBounds(nullptr);
        printer.DrawText(&font, &s, U(gfxtest::Text16(c.text)), 0, 0, c.box_width, c.box_height, 0, 0, 0);
        EXPECT_EQ(Lit_Rows(s), c.lit) << c.name;
    }
}

// A typed count of 5 shows four letters. The newest two are still fading, at ratios 127 and 254
// towards white with the newest strongest; those before them have reached the text colour.
TEST_F(Boxed, TypedTextFadesIn) {
    BSurface s(20, 4, 2);
    s.Fill(0);
    printer.DrawText(&font, &s, U(gfxtest::Text16("AAAAAA")), 0, 0, 0, 0, 0, 5, 2);
    auto bright = [](int ratio) {
        RGBClass c((unsigned char)DSurface::Red_Of(0x1111), (unsigned char)DSurface::Green_Of(0x1111),
                   (unsigned char)DSurface::Blue_Of(0x1111));
        c.Adjust(ratio, WhiteColor);
        return int(DSurface::Pack(c.Red, c.Green, c.Blue));
    };
    // A is 1 wide: character n sits in column 2n.
    std::vector<int> const expect = {0x1111, 0x1111, bright(127), bright(254), 0, 0};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(s.Get_Pixel({2 * n, 0}), expect[size_t(n)]) << n;
    // Faded letters are drawn in other colours, so the font's own has to be back in place at the
    // end.
    EXPECT_EQ(font.Get_Color(), 0x1111);
}

TEST_F(Boxed, BoldAndShadow) {
    BSurface s(20, 5, 2);
    s.Fill(0);
    font.SetShadowColor(0x0202);
    EXPECT_TRUE(printer.DrawShadow(&font, &s, U(gfxtest::Text16("A")), 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(s.Get_Pixel({0, 0}), 0x1111);
    // The shadow is the same glyph one pixel right and one down. A is one column wide, so its
    // shadow does not fall on the letter itself.
    EXPECT_EQ(s.Get_Pixel({1, 1}), 0x0202);
    EXPECT_EQ(font.Get_Color(), 0x1111);
    BSurface t(20, 5, 2);
    t.Fill(0);
    // A bold A takes its width 1 plus spacing 2, so the two advance by 6, and the returned x is
    // one more. Each lights two columns, 0 and 1, then 3 and 4, which leaves column 2 as the gap.
    EXPECT_EQ(printer.PrintBold(&font, &t, U(gfxtest::Text16("AA")), 0, 0), 1 + 2 * 3);
    EXPECT_EQ(font.Get_Spacing(), 1);
    for (int x : {0, 1, 3, 4}) EXPECT_EQ(t.Get_Pixel({x, 0}), 0x1111) << x;
    EXPECT_EQ(t.Get_Pixel({2, 0}), 0);
    EXPECT_FALSE(printer.DrawText(nullptr, &t, U(gfxtest::Text16("A")), 0, 0, 0, 0, 0, 0, 0));
}

} // namespace
