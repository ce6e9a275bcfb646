// The glyph font: both file layouts, damaged files refused, glyphs drawn and clipped, tabs,
// measuring with breaks and wrapping, and the characters that fit a width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "tests/fixtures/font_files.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

using fixtures::FontRange;
using fixtures::FontShape;
using Bytes = std::vector<uint8_t>;

// A-Z as records 1-26, a-z as 27-52, the space as 53.
const std::vector<FontRange> kRanges = {{0, 65, 90}, {26, 97, 122}, {52, 32, 32}};

// The bytes come in by value, so the caller's vector stays as it was. Copy and file are both gone
// when this returns, so a loaded font has to keep its own glyphs: the tests go on drawing and
// measuring with it afterwards.
bool Load(BitFont& font, Bytes bytes) {
    RAMFileClass file(bytes.data(), int(bytes.size()));
    return font.Load(file);
}

using gfxtest::U;

// googletest builds a new fixture object for each test, so spacing, bounds, flags and tab stops
// set by one test do not reach the next. A fatal failure in SetUp skips the test body, which can
// therefore take the font's data as present.
struct Letters : ::testing::Test {
    BitFont font{nullptr};
    void SetUp() override {
        ASSERT_TRUE(Load(font, fixtures::font_file_ranged(FontShape{}, kRanges, fixtures::font_letters())));
    }
};

// A map value is the record index plus one, which leaves 0 to mean that a character has no glyph.
// The range {26, 97, 122} sends 'a' to 26 + 0 + 1 = 27. '@' is 64, one below the first range, so
// it tests that range's lower end.
TEST_F(Letters, RangesGiveTheMapValuesAndCount) {
    auto const* d = font.Get_Data();
    EXPECT_EQ(d->Map['A'], 1);
    EXPECT_EQ(d->Map['Z'], 26);
    EXPECT_EQ(d->Map['a'], 27);
    EXPECT_EQ(d->Map[' '], 53);
    EXPECT_EQ(d->GlyphCount, 53);
    EXPECT_EQ(d->MappedCount, 53);
    EXPECT_EQ(d->Map['@'], 0);
    EXPECT_EQ(font.Char_Pixel_Width('A'), 1);
    EXPECT_EQ(font.Char_Pixel_Width('G'), 7);
    EXPECT_EQ(font.Char_Pixel_Width('X'), 3);
    EXPECT_EQ(font.Char_Pixel_Width('@'), 0);
    EXPECT_EQ(font.Get_Line_Height(), 4);
}

TEST(BitFontLoad, BothLayoutsGiveTheSameGlyphs) {
    BitFont ranged(nullptr), mapped(nullptr);
    auto glyphs = fixtures::font_letters();
    ASSERT_TRUE(Load(ranged, fixtures::font_file_ranged(FontShape{}, kRanges, glyphs)));
    std::vector<std::pair<int, int>> map;
    for (int c = 0; c < 26; ++c) map.push_back({'A' + c, c + 1}), map.push_back({'a' + c, c + 27});
    map.push_back({' ', 53});
    ASSERT_TRUE(Load(mapped, fixtures::font_file_mapped(FontShape{}, map, glyphs)));
    for (int c : {'A', 'X', 'q', ' '}) {
        // A missing glyph comes back as a null pointer. The comparison below reads four bytes
        // through it, so the test has to stop here.
        ASSERT_NE(mapped.GetCharacterBitmap(c), nullptr);
        EXPECT_EQ(Bytes(mapped.GetCharacterBitmap(c), mapped.GetCharacterBitmap(c) + 4),
                  Bytes(ranged.GetCharacterBitmap(c), ranged.GetCharacterBitmap(c) + 4));
    }
}

TEST(BitFontLoad, DamagedFilesAreRefusedAndValuesBounded) {
    auto glyphs = fixtures::font_letters();
    Bytes good = fixtures::font_file_ranged(FontShape{}, kRanges, glyphs);
    Bytes bad_magic = good;
    bad_magic[0] = 'x';
    Bytes short_records(good.begin(), good.end() - 1);
    FontShape small_record;
    small_record.record_size = 2;
    FontShape wide_rows;
    wide_rows.bytes_per_row = 100000;
    Bytes mapped_short = fixtures::font_file_mapped(FontShape{}, {}, {});
    mapped_short.resize(1000);
    // 2,200 ranges of 2^32 characters each, by records of a million bytes: 9.4 x 10^18 bytes of
    // glyphs, past what a signed 64-bit product holds.
    FontShape big_record;
    big_record.record_size = 1000000;
    // The lowest int is written as a subtraction because 2147483648 alone does not fit an int.
    // From there to 2147483647 is 2^32 characters, a count that comes out as 0 when taken in 32
    // bits.
    Bytes wrapping = fixtures::font_file_ranged(
        big_record, std::vector<FontRange>(2200, FontRange{0, -2147483647 - 1, 2147483647}), {{1, {"#"}}});
    struct Case {
        const char* name;
        Bytes file;
    } const cases[] = {
        {"another magic", bad_magic},
        {"shorter than a header", Bytes(good.begin(), good.begin() + 20)},
        {"glyph records cut short", short_records},
        {"record smaller than a glyph", fixtures::font_file_ranged(small_record, kRanges, glyphs)},
        {"huge rows", fixtures::font_file_ranged(wide_rows, kRanges, {})},
        {"the widest range counts more glyphs than the file",
         fixtures::font_file_ranged(FontShape{}, {{0, -2147483647 - 1, 2147483647}}, glyphs)},
        {"character map cut short", mapped_short},
        {"many widest ranges whose glyph bytes wrap 64 bits", wrapping},
    };
    // A refused file must also leave the font usable: no data is held, and measuring text gives 0.
    for (auto const& c : cases) {
        BitFont font(nullptr);
        EXPECT_FALSE(Load(font, c.file)) << c.name;
        EXPECT_FALSE(font.Has_Data()) << c.name;
        EXPECT_EQ(font.String_Pixel_Width(U(gfxtest::Text16("AB"))), 0) << c.name;
    }

    // A map value past the glyph count selects nothing; a width byte past the rows is cut.
    std::vector<fixtures::FontGlyph> two = {{200, {"########"}}, {3, {"#.#", ".#.", "#.#"}}};
    // Map values are one-based, so with two glyphs 2 is the last that selects one; 3 is the first
    // past the end and 65535 the largest a 16-bit value holds. Neither stops the file from
    // loading. The width byte 200 is cut to 8, the pixels in a row of one byte.
    BitFont font(nullptr);
    ASSERT_TRUE(Load(
        font, fixtures::font_file_mapped(FontShape{}, {{'A', 1}, {'X', 2}, {'B', 3}, {'C', 65535}}, two)));
    EXPECT_EQ(font.GetCharacterBitmap('B'), nullptr);
    EXPECT_EQ(font.GetCharacterBitmap('C'), nullptr);
    EXPECT_EQ(font.Char_Pixel_Width('A'), 8);
}

// The line height comes from the file as it is: measuring many lines of a huge one saturates
// instead of overflowing, and widening it stops at the largest height.
TEST(BitFontLoad, HugeLineHeightsSaturate) {
    // Five lines are measured: 5 x 4 = 20 in the plain case, but 5 x 1962934272 = 9814671360,
    // which kept in 32 bits would come out as 1224736768. That is positive and looks like a real
    // height, so the exact limit is compared.
    struct Case {
        int line_height, lines_height, widened;
    } const cases[] = {
        {1962934272, 2147483647, 1962934273},
        {2147483647, 2147483647, 2147483647},
        {-1962934272, -2147483647 - 1, -1962934271},
        {4, 20, 5},
    };
    for (auto const& c : cases) {
        FontShape shape;
        shape.line_height = c.line_height;
        BitFont font(nullptr);
        ASSERT_TRUE(Load(font, fixtures::font_file_ranged(shape, kRanges, fixtures::font_letters())));
        int w = 0, h = 0;
        ASSERT_TRUE(font.GetTextDimension(U(gfxtest::Text16("A\nB\nC\nD\nE")), &w, &h, 0));
        EXPECT_EQ(h, c.lines_height) << c.line_height;
        font.Widen_Space();
        EXPECT_EQ(font.Get_Line_Height(), c.widened) << c.line_height;
    }
}

// The pixels of a 16-bit surface as text: '.' for 0, a letter per distinct listed value.
std::vector<std::string> Picture(BSurface& s, std::vector<std::pair<int, char>> const& keys) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.Get_Height(); ++y) {
        std::string r;
        for (int x = 0; x < s.Get_Width(); ++x) {
            int const p = s.Get_Pixel({x, y});
            // A lit pixel of a colour not in the list stays '?', so a wrong colour spoils the
            // picture instead of passing for a blank.
            char ch = p == 0 ? '.' : '?';
            for (auto const& [v, k] : keys)
                if (p == v) ch = k;
            r += ch;
        }
        rows.push_back(r);
    }
    return rows;
}

TEST_F(Letters, GlyphsAndTheMissingGlyphDrawnAndClipped) {
    BSurface s(10, 4, 2);
    s.Fill(0);
    font.SetColor(0x1111);
    // Null bounds stand for the whole surface and take effect when the font is locked to one.
    // Bounds are inclusive: 10 by 4 gives Right 9 and Bottom 3.
    font.SetBounds(nullptr);
    font.Lock(&s);
    EXPECT_EQ(font.Get_Bounds().Right, 9);
    EXPECT_EQ(font.Get_Bounds().Bottom, 3);
    // Blit returns the x for the next glyph, x plus width plus spacing: 0 + 3 + 1 = 4. The C at 8
    // has two columns left to show itself in, yet returns 8 + 3 + 1 = 12, so clipping does not
    // shift the text after it.
    EXPECT_EQ(font.Blit('X', 0, 0), 4);
    EXPECT_EQ(font.Blit(0x4E00, 4, 1), 8) << "the missing glyph advances as X does";
    EXPECT_EQ(font.Blit('C', 8, 0), 12) << "clipped at the right, the advance is whole";
    font.UnLock(&s);
    // The missing glyph is drawn in the text colour xor 0x5555, here 0x4444, and sits one row
    // lower because it was placed at y 1.
    EXPECT_EQ(Picture(s, {{0x1111, 'X'}, {0x1111 ^ 0x5555, 'M'}}),
              std::vector<std::string>({"X.X.....XX", ".X...M..X.", "X.X.M.M.XX", ".....M...."}));

    // Bounds wholly outside draw nothing; without a lock nothing is drawn either.
    BSurface t(10, 4, 2);
    t.Fill(0);
    LTRBStruct outside{20, 0, 30, 3};
    font.SetBounds(&outside);
    font.Lock(&t);
    font.Blit('X', 0, 0);
    font.UnLock(&t);
    EXPECT_EQ(font.Blit('X', 0, 0), 0 + 0) << "no surface: the x comes back";
    EXPECT_EQ(Picture(t, {}), std::vector<std::string>(4, ".........."));
}

// The next stop lies strictly right of x: origin + ((x - origin) / width + 1) * width. With origin
// 5, width 10 and x 12 that is 5 + (0 + 1) * 10 = 15. A width of 0 cannot be divided by and
// returns to the origin. No surface is locked here, so a tab moves on without one, unlike a glyph.
TEST_F(Letters, TabStops) {
    struct Case {
        int origin, width, x, next;
    } const cases[] = {{0, 64, 10, 64}, {0, 64, 64, 128}, {0, 64, 0, 64}, {5, 10, 12, 15}, {7, 0, 40, 7}};
    for (auto const& c : cases) {
        font.Set_Tab_Origin(c.origin);
        font.Set_Tab_Width(c.width);
        EXPECT_EQ(font.Blit(9, c.x, 0), c.next) << c.origin << " " << c.width << " " << c.x;
    }
}

// Each character counts with its spacing, the last one included, so ABC is 2 + 3 + 4 = 9. The
// result is the widest line, without the space it wrapped at: DEF ABC in 20 gives 5 + 6 + 7 = 18,
// not 21. A wrap width of 0 sets no limit.
TEST_F(Letters, MeasuringLinesBreaksAndWrapping) {
    // A 2, B 3, C 4, D 5, E 6, F 7 with the spacing; the space 3.
    struct Case {
        const char* name;
        const char* text;
        int wrap, width, lines;
    } const cases[] = {
        {"one line", "ABC", 0, 9, 1},
        {"empty", "", 0, 0, 1},
        {"wrapped at the space", "ABC DEF", 20, 18, 2},
        {"the first word is the wider", "DEF ABC", 20, 18, 2},
        {"fits unwrapped", "ABC DEF", 30, 30, 1},
        {"CR LF is one break", "A\r\nB", 0, 3, 2},
        {"LF LF is two", "A\n\nB", 0, 3, 3},
        {"a word without spaces moves on", "ABC", 7, 5, 2},
        {"missing glyphs measure as X", "@@", 0, 8, 1},
    };
    for (auto const& c : cases) {
        // Starting at -1 shows whether the results are written at all, which matters for the empty
        // text, whose right width is 0.
        int w = -1, h = -1;
        EXPECT_TRUE(font.GetTextDimension(U(gfxtest::Text16(c.text)), &w, &h, c.wrap)) << c.name;
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, 4 * c.lines) << c.name;
    }
}

// In the first case ABCDE takes 20, the space makes 23 and F would make 30, past 27, so the count
// falls back to just after the space. Without word wrap A to F fill 27 exactly, and that still
// fits. A maximum of 0 sets no limit, and a line break counts as a character taken.
TEST_F(Letters, CharsInWidth) {
    struct Case {
        const char* name;
        const char* text;
        int width, max, wrap, count;
    } const cases[] = {
        {"back to the space", "ABCDE FGHIJ", 27, 0, 1, 6},
        {"without word wrap", "ABCDEFGHIJ", 27, 0, 0, 6},
        {"a count limit", "ABCDE", 100, 3, 0, 3},
        {"stops after a break with word wrap", "AB\nCD", 100, 0, 1, 3},
        {"everything fits", "ABC", 100, 0, 1, 3},
        {"no space to go back to", "ABCDEFG", 10, 0, 1, 3},
    };
    for (auto const& c : cases)
        EXPECT_EQ(font.Chars_In_Width(U(gfxtest::Text16(c.text)), c.width, c.max, c.wrap), c.count) << c.name;
}

// With spacing 2, ABC is 3 + 4 + 5 = 12. ABC DEF wrapped at 20 needs three lines: F would bring 6
// + 7 = 13 up to 21 and moves down alone, so the widest line is 13.
TEST_F(Letters, BoldMeasuresWithSpacingTwoAndSetsItBackToOne) {
    // A 1, B 2, C 3, D 4, E 5, F 6 wide, the space 2; lines 4 high.
    struct Case {
        const char* name;
        bool bold;
        int spacing_before;
        const char* text;
        int wrap, width, lines, spacing_after;
    } const cases[] = {
        {"bold", true, 1, "ABC", 0, 12, 1, 1},
        {"bold from another spacing still ends at 1", true, 3, "ABC", 0, 12, 1, 1},
        {"bold wraps sooner", true, 1, "ABC DEF", 20, 13, 3, 1},
        {"the bold flag off measures as it is", false, 1, "ABC DEF", 20, 18, 2, 1},
        {"and keeps the spacing it had", false, 3, "ABC", 0, 15, 1, 3},
    };
    for (auto const& c : cases) {
        font.SetFlag40(c.bold);
        font.Set_Spacing(c.spacing_before);
        int w = -1, h = -1;
        EXPECT_TRUE(font.Bold_Text_Dimensions(U(gfxtest::Text16(c.text)), &w, &h, c.wrap)) << c.name;
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, 4 * c.lines) << c.name;
        EXPECT_EQ(font.Get_Spacing(), c.spacing_after) << c.name;
        // The first measurement may have left the spacing at 1, so it is put back for the second
        // to start from the same state.
        font.Set_Spacing(c.spacing_before);
        EXPECT_EQ(font.Bold_String_Pixel_Width(U(gfxtest::Text16(c.text)), c.wrap), c.width) << c.name;
        EXPECT_EQ(font.Get_Spacing(), c.spacing_after) << c.name;
    }
    // The last case left the spacing at 3. Finding 1 at the end therefore shows that a null text,
    // though refused with both sizes zeroed, goes through the same reset.
    font.SetFlag40(true);
    int w = -1, h = -1;
    EXPECT_FALSE(font.Bold_Text_Dimensions(nullptr, &w, &h, 0));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(font.Get_Spacing(), 1);
}

TEST(BitFontSpaces, WidenedAndWideSpaces) {
    // Letters as records 1-52; the space, when there is one, and the ideographic space 0x3000
    // after them.
    struct Case {
        const char* name;
        bool space;       // a space glyph 2 wide
        int ideographic;  // width of the 0x3000 glyph; 0: none
        int nominal;      // the header's character width
        bool widen, wide; // Widen_Space, then Set_Wide_Space
        int line_height, space_width, ideographic_width;
    } const cases[] = {
        {"widen: one more pixel of line and of space", true, 6, 8, true, false, 5, 3, 6},
        {"wide: 0x3000 twice the space", true, 6, 8, false, true, 5, 2, 4},
        {"both: twice the widened space", true, 5, 8, true, true, 6, 3, 6},
        {"no space: 0x3000 takes the nominal width", false, 6, 7, false, true, 5, 0, 7},
        {"no space: widening only loosens the lines", false, 6, 7, true, false, 5, 0, 6},
        {"no 0x3000: only the lines", true, 0, 8, false, true, 5, 2, 0},
        {"neither glyph", false, 0, 8, true, true, 6, 0, 0},
    };
    for (auto const& c : cases) {
        std::vector<fixtures::FontGlyph> glyphs = fixtures::font_letters();
        // The space is the last record of the letters. Dropping it leaves records 0 to 51 for the
        // two letter ranges, and each case adds its own blanks after them.
        glyphs.pop_back();
        std::vector<FontRange> ranges = {{0, 65, 90}, {26, 97, 122}};
        if (c.space) {
            glyphs.push_back({2, {}});
            ranges.push_back({unsigned(glyphs.size() - 1), 32, 32});
        }
        if (c.ideographic) {
            glyphs.push_back({c.ideographic, {}});
            ranges.push_back({unsigned(glyphs.size() - 1), 0x3000, 0x3000});
        }
        FontShape shape;
        shape.char_width = c.nominal;
        BitFont font(nullptr);
        ASSERT_TRUE(Load(font, fixtures::font_file_ranged(shape, ranges, glyphs))) << c.name;
        int const a_gap_a = font.String_Pixel_Width(U(gfxtest::Text16("A A")));
        // Order matters when a case asks for both: the space grows from 2 to 3 first, and the
        // ideographic space then takes twice 3 = 6.
        if (c.widen) font.Widen_Space();
        if (c.wide) font.Set_Wide_Space();
        EXPECT_EQ(font.Get_Line_Height(), c.line_height) << c.name;
        EXPECT_EQ(font.Char_Pixel_Width(' '), c.space_width) << c.name;
        EXPECT_EQ(font.Char_Pixel_Width(0x3000), c.ideographic_width) << c.name;
        if (c.space && c.widen) {
            EXPECT_EQ(font.String_Pixel_Width(U(gfxtest::Text16("A A"))), a_gap_a + 1) << c.name;
        }
        EXPECT_EQ(font.Char_Pixel_Width('A'), 1) << c.name;
        int h = 0;
        font.GetTextDimension(U(gfxtest::Text16("A\nA")), nullptr, &h, 0);
        EXPECT_EQ(h, 2 * c.line_height) << c.name;
    }

    // A width is one byte: twice a wide space stops at 255.
    FontShape wide_rows;
    // Rows of 32 bytes hold 256 pixels, so the width 200 is not cut to the row. Doubled it is 400,
    // which as a plain byte would wrap to 144.
    wide_rows.bytes_per_row = 32;
    BitFont font(nullptr);
    ASSERT_TRUE(Load(font, fixtures::font_file_ranged(wide_rows, {{0, 32, 32}, {1, 0x3000, 0x3000}},
                                                      {{200, {}}, {10, {}}})));
    font.Set_Wide_Space();
    EXPECT_EQ(font.Char_Pixel_Width(0x3000), 255);

    // Without data only the line height moves.
    BitFont empty(nullptr);
    empty.Widen_Space();
    empty.Set_Wide_Space();
    // One pixel from each of the two calls, over the height of 1 an unloaded font begins with.
    EXPECT_EQ(empty.Get_Line_Height(), 3);
    EXPECT_EQ(empty.Char_Pixel_Width(' '), 0);
}

} // namespace
