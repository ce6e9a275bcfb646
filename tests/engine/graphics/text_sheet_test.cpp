// The text sheet: one scene printed through the glyph font and the text printer (colours, the
// missing glyph, tabs, shadow, bold, alignment, wrapping, the box height, clipping), checked
// against a model that lays the same texts out and draws them from the glyphs' text rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "tests/engine/graphics/graphics_test.h"
#include "tests/fixtures/font_files.h"

namespace {

using fixtures::FontGlyph;

// Prints a run of texts twice, once with the engine's font and printer on a 16-bit surface and
// once with a plain array model, then compares the two pictures and most of the returned pen
// positions. Both sides start from one glyph map: it is packed into a font file for the engine and
// read directly by the model. Colour, bounds and clip mode are state on both sides, so every
// change has to be made to the font and the model before the next text. The texts share one sheet,
// and the picture is checked once at the end.
constexpr int Sheet_Width = 200, Sheet_Height = 150;
constexpr int Glyph_Height = 7, Line_Height = 9, Bytes_Per_Row = 2;
constexpr unsigned short Background = 0x0841;

// Letters, digits, the space and '?': 3 to 11 pixels wide, two bytes a row, with bits set past
// each glyph's width that must never show. There is no '@', which prints as the inverted X.
std::map<int, FontGlyph> Sheet_Glyphs() {
    std::map<int, FontGlyph> glyphs;
    std::string codes = "?";
    for (char c = 'A'; c <= 'Z'; ++c) codes += c;
    for (char c = 'a'; c <= 'z'; ++c) codes += c;
    for (char c = '0'; c <= '9'; ++c) codes += c;
    for (char c : codes) {
        unsigned const u = (unsigned char)c;
        // The width is 3 plus a remainder of 0 to 8: '?' (63) gives 315 % 9 = 0 and is 3 wide, 'X'
        // (88) gives 440 % 9 = 8 and is 11 wide.
        FontGlyph g{int(3 + u * 5 % 9), {}};
        for (int r = 0; r < Glyph_Height; ++r) {
            std::string row;
            for (int col = 0; col < 8 * Bytes_Per_Row; ++col)
                row += ((u * 31 + unsigned(r) * 17 + unsigned(col) * 13) ^ (u >> 2)) % 5 < 2 ? '#' : '.';
            g.rows.push_back(row);
        }
        glyphs[c] = g;
    }
    // The space has a width but no rows, so it moves the pen and lights nothing; Bit answers false
    // for a row that is not there.
    glyphs[' '] = {3, {}};
    return glyphs;
}

std::vector<uint8_t> Sheet_Font_File(std::map<int, FontGlyph> const& glyphs) {
    std::vector<fixtures::FontRange> ranges;
    std::vector<FontGlyph> records;
    for (auto const& [code, glyph] : glyphs) {
        // One range per code. The record index is taken before the glyph is pushed, so it names
        // the record that the next line adds.
        ranges.push_back({unsigned(records.size()), code, code});
        records.push_back(glyph);
    }
    fixtures::FontShape shape;
    shape.bytes_per_row = Bytes_Per_Row;
    shape.height = Glyph_Height;
    shape.line_height = Line_Height;
    return fixtures::font_file_ranged(shape, ranges, records);
}

// The printing rules on a plain array: a glyph row's bits left to right, set bits in the pen's
// colour; lines measured from their start, wrapped at their last space, aligned in the box.
struct Model {
    // Held by reference, so the map must outlive the model.
    std::map<int, FontGlyph> const& glyphs;
    std::vector<unsigned short> pixels =
        std::vector<unsigned short>(size_t(Sheet_Width) * Sheet_Height, Background);
    unsigned short colour = 0x7FFF;
    int spacing = 1;
    int tab_width = 64;
    int tab_origin = 0;
    bool clip = true;
    // Both ends are inclusive. With clipping on, this box is the only guard on the pixel index, so
    // it must lie within the sheet or be empty.
    LTRBStruct bounds = {0, 0, Sheet_Width - 1, Sheet_Height - 1};

    FontGlyph const* Glyph(int code) const {
        auto it = glyphs.find(code);
        return it == glyphs.end() ? nullptr : &it->second;
    }
    static bool Bit(FontGlyph const& g, int row, int column) {
        return row < int(g.rows.size()) && column < int(g.rows[size_t(row)].size()) &&
               g.rows[size_t(row)][size_t(column)] == '#';
    }

    int Char(int code, int x, int y, unsigned short pen) {
        // A tab goes to the next stop counted from the text's start, and from a stop it moves a
        // full tab on. With origin 2 and x 20: 20 + 64 - 82 % 64 = 66, and from 66 it reaches 130.
        if (code == 9)
            return tab_width ? x + tab_width - (x + tab_width - tab_origin) % tab_width : tab_origin;
        FontGlyph const* g = Glyph(code);
        bool inverted = false;
        if (!g) {
            // A code without a glyph borrows the X: the unset bits within its width are lit
            // instead, in a changed pen colour, and the pen advances by the X's width.
            g = Glyph('X');
            if (!g) return x;
            inverted = true;
            pen ^= 0x5555;
        }
        int const width = std::min(g->width, 8 * Bytes_Per_Row);
        // Used only with clipping off: a glyph is then drawn complete or not at all, so no index
        // can leave the array.
        bool const inside = x >= 0 && y >= 0 && x + width <= Sheet_Width && y + Glyph_Height <= Sheet_Height;
        if (clip || inside) {
            for (int r = 0; r < Glyph_Height; ++r) {
                for (int c = 0; c < width; ++c) {
                    int const px = x + c, py = y + r;
                    if (clip &&
                        (px < bounds.Left || px > bounds.Right || py < bounds.Top || py > bounds.Bottom))
                        continue;
                    if (Bit(*g, r, c) != inverted) pixels[size_t(py) * Sheet_Width + size_t(px)] = pen;
                }
            }
        }
        // The pen advances even when nothing was drawn, so clipping never changes the returned
        // position.
        return x + g->width + spacing;
    }

    int Print(std::u16string const& text, int x, int y) {
        // Tab stops count from where this text starts, so the second pass of Print_Bold has its
        // stops one pixel further right.
        tab_origin = x;
        for (char16_t c : text)
            if (c != 10 && c != 13) x = Char(c, x, y, colour);
        return x;
    }
    int Print_Bold(std::u16string const& text, int x, int y) {
        // Two passes one pixel apart widen each glyph by one, and the extra spacing keeps the gap.
        // The end of the second pass is returned.
        spacing = 2;
        Print(text, x, y);
        int const next = Print(text, x + 1, y);
        spacing = 1;
        return next;
    }

    struct Line {
        std::u16string chars;
        int width;
    };
    // The lines a box makes of the text, before the box height cuts them.
    std::vector<Line> Lines(std::u16string const& text, int box_width) const {
        std::vector<Line> lines;
        Line line{{}, 0};
        int counted = 0;
        size_t space = std::u16string::npos; // where the line's space is in the text
        size_t space_in_line = 0;
        int width_at_space = 0;
        // Takes the characters by value because callers pass line.chars, which is emptied here. A
        // remembered space belongs to the finished line and is dropped with it.
        auto next_line = [&](std::u16string chars, int width) {
            lines.push_back({std::move(chars), width});
            line = {{}, 0};
            counted = 0;
            space = std::u16string::npos;
        };
        size_t i = 0;
        while (i < text.size()) {
            char16_t const c = text[i];
            if (c == 9) {
                // Widths count from the line's start: after 'a' (11 + 1 = 12) the tab gives (12 +
                // 64) / 64 * 64 = 64. A tab is never wrapped and does not add to counted.
                if (tab_width) line.width = (line.width + tab_width) / tab_width * tab_width;
                line.chars += c;
                ++i;
                continue;
            }
            if (c == 10 || c == 13) {
                // A break right after a CR is swallowed, so CR LF ends one line while LF LF ends
                // two, the second of them empty.
                if (i == 0 || text[i - 1] != 13) next_line(line.chars, line.width);
                ++i;
                continue;
            }
            // Remembers the width before the space, so a line cut here is aligned without it. The
            // space is then measured like any other glyph.
            if (c == ' ') space = i, space_in_line = line.chars.size(), width_at_space = line.width;
            // Measuring puts '?' in place of a code without a glyph, whereas Char draws the X for
            // it.
            FontGlyph const* g = Glyph(c) ? Glyph(c) : Glyph('?');
            if (!g) {
                line.chars += c;
                ++i;
                continue;
            }
            ++counted;
            int const grown = line.width + spacing + g->width;
            if (box_width == 0 || grown <= box_width) {
                line.chars += c;
                line.width = grown;
                ++i;
            } else if (counted > 1 && space != std::u16string::npos) {
                // Goes back to just after the space, so the word that did not fit is measured
                // again on the new line.
                size_t const resume = space + 1;
                next_line(line.chars.substr(0, space_in_line), width_at_space);
                i = resume;
            } else if (counted > 1) {
                // No space to break at: the line ends before this character, and i stays put so it
                // is tried again. In a box of 40, "Unbre" measures 31 and the next 'a' would make
                // 43.
                next_line(line.chars, line.width);
            } else {
                // A glyph too wide even for an empty line is placed there anyway; stepping past it
                // keeps the loop from running forever.
                next_line(line.chars + c, grown);
                ++i;
            }
        }
        // The last line is added even when empty, so an empty text still makes one line.
        lines.push_back(line);
        return lines;
    }

    void Text(std::u16string const& text, int x, int y, int box_width, int box_height, int flags) {
        tab_origin = x;
        std::vector<Line> const lines = Lines(text, box_width);
        for (size_t n = 0; n < lines.size(); ++n) {
            // A line is drawn if its top lies inside the box: height 18 allows tops 0 and 9 and
            // stops at 18. Zero means no limit.
            if (box_height && int(n) * Line_Height >= box_height) break;
            Line const& l = lines[n];
            int offset = 0;
            // Centring is tested before right alignment. A line wider than its box, or a box width
            // of 0, stays at the left edge.
            if (l.width < box_width)
                offset = flags & 1 ? (box_width - l.width) / 2 : flags & 2 ? box_width - l.width : 0;
            int at = x + offset;
            for (char16_t c : l.chars)
                if (c != 10 && c != 13) at = Char(c, at, y + int(n) * Line_Height, colour);
        }
    }
    void Shadow(std::u16string const& text, int x, int y, int box_width, int box_height, int flags,
                unsigned short shadow) {
        unsigned short const saved = colour;
        // The shadow goes down first so that the text covers it where they overlap.
        colour = shadow;
        Text(text, x + 1, y + 1, box_width, box_height, flags);
        colour = saved;
        Text(text, x, y, box_width, box_height, flags);
    }
    void Bold(std::u16string const& text, int x, int y, int box_width, int box_height, int flags) {
        // The wider spacing is set before the lines are made, so bold text also wraps by its bold
        // widths.
        spacing = 2;
        Text(text, x, y, box_width, box_height, flags);
        Text(text, x + 1, y, box_width, box_height, flags);
        spacing = 1;
    }

    fixtures::Frame Frame() const {
        fixtures::Frame f{Sheet_Width, Sheet_Height, 2, {}};
        for (unsigned short p : pixels) {
            // Low byte first, two bytes a pixel.
            f.pixels.push_back(uint8_t(p & 0xFF));
            f.pixels.push_back(uint8_t(p >> 8));
        }
        return f;
    }
};

using gfxtest::U;

TEST(TextSheet, PrintedAsTheModelDrawsIt) {
    std::map<int, FontGlyph> const glyphs = Sheet_Glyphs();
    std::vector<uint8_t> file = Sheet_Font_File(glyphs);
    RAMFileClass ram(file.data(), int(file.size()));
    BitFont font(nullptr);
    ASSERT_TRUE(font.Load(ram));
    BitText printer;
    BSurface surface(Sheet_Width, Sheet_Height, 2);
    surface.Fill(Background);
    Model model{glyphs};

    auto colour = [&](unsigned short c) {
        font.SetColor(c);
        model.colour = c;
    };
    auto bounds = [&](LTRBStruct const* b, LTRBStruct fitted) {
        font.SetBounds(b);
        model.bounds = fitted;
    };
    LTRBStruct const whole = {0, 0, Sheet_Width - 1, Sheet_Height - 1};

    colour(0xF800);
    std::u16string t = gfxtest::Text16("Plain ABC xyz 0123");
    EXPECT_EQ(printer.Print(&font, &surface, U(t), 2, 2), model.Print(t, 2, 2));

    colour(0x07E0);
    // The CR and LF at the end must neither draw nor move the pen; '@' has no glyph and shows the
    // inverted X.
    t = gfxtest::Text16("Tab\tstop @ missing\r\n");
    EXPECT_EQ(printer.Print(&font, &surface, U(t), 2, 12), model.Print(t, 2, 12));

    colour(0xFFE0);
    font.SetShadowColor(0x001F);
    t = gfxtest::Text16("Shadowed text");
    printer.DrawShadow(&font, &surface, U(t), 2, 22, 0, 0, 0, 0, 0);
    model.Shadow(t, 2, 22, 0, 0, 0, 0x001F);

    colour(0xFFFF);
    t = gfxtest::Text16("Bold words");
    printer.DrawBold(&font, &surface, U(t), 2, 32, 0, 0, 0, 0, 0);
    model.Bold(t, 2, 32, 0, 0, 0);
    t = gfxtest::Text16("Bold print");
    EXPECT_EQ(printer.PrintBold(&font, &surface, U(t), 110, 32), model.Print_Bold(t, 110, 32));

    colour(0x7BEF);
    struct Boxed {
        char const* text;
        int x, y, box_width, box_height, flags;
    } const boxes[] = {
        {"Centred", 2, 42, 196, 0, BitText::CENTER},
        {"Right aligned", 2, 52, 196, 0, BitText::RIGHT},
        {"the quick brown fox jumps over lazy dogs", 2, 62, 90, 0, BitText::CENTER},
        {"one two three four five six", 100, 62, 90, 18, BitText::RIGHT},
        {"CR LF\r\nLF LF\n\nend", 100, 84, 0, 0, 0},
        {"Unbreakableword W", 2, 100, 40, 0, 0},
        {"W", 60, 100, 4, 0, BitText::CENTER},
        {"a\tb\tc", 120, 120, 0, 0, 0},
    };
    for (Boxed const& b : boxes) {
        t = gfxtest::Text16(b.text);
        EXPECT_TRUE(
            printer.DrawText(&font, &surface, U(t), b.x, b.y, b.box_width, b.box_height, b.flags, 0, 0))
            << b.text;
        model.Text(t, b.x, b.y, b.box_width, b.box_height, b.flags);
    }

    // Clipped on every side; then wholly outside; then clip mode off, where a glyph crossing the
    // surface's edge is left out whole.
    colour(0xF81F);
    LTRBStruct const box = {20, 132, 80, 136};
    bounds(&box, box);
    t = gfxtest::Text16("Clipped on every side");
    EXPECT_EQ(printer.Print(&font, &surface, U(t), 10, 130), model.Print(t, 10, 130));
    LTRBStruct const away = {Sheet_Width + 5, 0, Sheet_Width + 50, 10};
    // The font gets a box beyond the right edge, the model an empty one: every column is greater
    // than -1, so no pixel passes.
    bounds(&away, {0, 0, -1, -1});
    printer.Print(&font, &surface, U(t), 10, 2);
    model.Print(t, 10, 2);
    bounds(nullptr, whole);
    font.SetClipMode(false);
    model.clip = false;
    t = gfxtest::Text16("Edge words");
    // Starting at 160, 'w' covers 191 to 194 and is drawn; 'o' at 196 is 9 wide, would pass 200
    // and is left out.
    EXPECT_EQ(printer.Print(&font, &surface, U(t), Sheet_Width - 40, Sheet_Height - 9),
              model.Print(t, Sheet_Width - 40, Sheet_Height - 9));
    // Here 146 + 7 is below the sheet's last row, so nothing is drawn and only the pen positions
    // can agree.
    EXPECT_EQ(printer.Print(&font, &surface, U(t), 150, Sheet_Height - 4),
              model.Print(t, 150, Sheet_Height - 4));
    font.SetClipMode(true);

    fixtures::Frame const ours = gfxtest::Frame_Of(surface);
    fixtures::Frame const expected = model.Frame();
    auto result = gfxtest::Golden().check("text-sheet", ours, &expected);
    EXPECT_TRUE(result.ok) << result.message;
    // Bold printing has to put the spacing back to 1, and printing must leave the last colour set
    // in place.
    EXPECT_EQ(font.Get_Spacing(), 1);
    EXPECT_EQ(font.Get_Color(), 0xF81F);
}

} // namespace
