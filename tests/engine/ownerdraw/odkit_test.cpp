// The owner-draw drawing kit on memory surfaces of both 16-bit formats: colour conversions, shading,
// lines, frames, the progress fill, the glow factor, aligned text, hotkey names and the edit line,
// every expected pixel worked out by hand from the channel masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/engine/ownerdraw/pixel_formats.h"
#include "tests/fixtures/font_files.h"

namespace odkit_test {

using odtest::Use_555;
using odtest::Use_565;

int Pixel(Surface& s, int x, int y) {
    return s.Get_Pixel(Point2D{x, y});
}
void Fill(Surface& s, int pixel) {
    s.Fill(pixel);
}
// How many pixels of the surface differ from `background`.
int Changed(Surface& s, int background) {
    int n = 0;
    for (int y = 0; y < s.Get_Height(); ++y)
        for (int x = 0; x < s.Get_Width(); ++x) n += Pixel(s, x, y) != background;
    return n;
}

std::vector<unsigned short> Wide(std::string const& text) {
    std::vector<unsigned short> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// The solid test font: capitals 3 wide, small letters 2, each advancing one more; '*' 5 wide.
std::unique_ptr<BitFont> Test_Font() {
    std::vector<fixtures::FontGlyph> glyphs;
    auto solid = [&](int w) {
        std::string const row(size_t(w), '#');
        glyphs.push_back({w, {row, row, row}});
    };
    solid(5);                  // '*'
    glyphs.push_back({2, {}}); // ' '
    for (int i = 0; i < 26; ++i) solid(3);
    for (int i = 0; i < 26; ++i) solid(2);
    std::vector<uint8_t> bytes = fixtures::font_file_ranged(
        fixtures::FontShape{}, {{0, '*', '*'}, {1, ' ', ' '}, {2, 'A', 'Z'}, {28, 'a', 'z'}}, glyphs);
    auto font = std::make_unique<BitFont>(nullptr);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    EXPECT_TRUE(font->Load(file));
    return font;
}

struct Format {
    char const* name;
    void (*use)();
    int white;        // 0x00FFFFFF as a pixel
    int white_colour; // that pixel back as a colour
    int half_white;   // white with every channel halved
    int full_blend;   // white blended into black at weight 255
};

Format const FORMATS[] = {
    {"565", Use_565, 0xFFFF, 0x02F8FCF8, 0x7BEF, 0xF7DE},
    {"555", Use_555, 0x7FFF, 0x02F8F8F8, 0x3DEF, 0x7BDE},
};

class Kit : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        GetParam().use();
        OwnerDraw::OWNERDRAW_NAME(Initialize, Init_Default_Colors)();
        saved_focus = GameInFocus;
        GameInFocus = true;
        OwnerDraw::Caret_Hidden = false;
    }
    void TearDown() override { GameInFocus = saved_focus; }
    bool saved_focus = false;
};

TEST_P(Kit, ColoursConvertToAndFromPixels) {
    Format const& f = GetParam();
    EXPECT_EQ(OwnerDraw::Color_To_Pixel(-1), -1);
    EXPECT_EQ(OwnerDraw::Color_To_Pixel(0x00FFFFFF), f.white);
    EXPECT_EQ(OwnerDraw::Pixel_To_Color(f.white), f.white_colour);
    EXPECT_EQ(DSurface::Build_Hicolor_Pixel(RGBClass(255, 255, 255)), f.white);
    // Red in the low byte lands in the high bits of the pixel.
    EXPECT_EQ(OwnerDraw::Color_To_Pixel(0x0000FF), int(ODRComponentMask));
    EXPECT_EQ(OwnerDraw::Color_To_Pixel(0xFF0000), int(ODBComponentMask));
#if TV2_EDITION_QM
    EXPECT_EQ(DSurface::Deconstruct_Hicolor_Pixel(unsigned(f.white)), unsigned(f.white_colour) & 0xFFFFFF);
#endif
}

TEST_P(Kit, ShadeEdgesHalvesTheLeftStripThenTheTopBand) {
    Format const& f = GetParam();
    BSurface s(6, 6, 2);
    Fill(s, f.white);
    // The rectangle hangs off the left and top: only its part on the surface changes.
    OwnerDraw::Shade_Edges({-1, -1, 6, 6}, &s, 3, 2);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            bool const left = x <= 1 && y <= 4;
            bool const top = x >= 2 && x <= 4 && y == 0;
            EXPECT_EQ(Pixel(s, x, y), left || top ? f.half_white : f.white) << x << "," << y;
        }
}

TEST_P(Kit, EdgeGlowDrawsItsPixelsAndClips) {
    Format const& f = GetParam();
    BSurface s(16, 8, 2);
    Fill(s, 0);
    OwnerDraw::Draw_Edge_Glow(&s, {3, 3}, {3, 3}, 0xFFFF, 255);
    EXPECT_EQ(Changed(s, 0), 1);
    EXPECT_EQ(Pixel(s, 3, 3), f.full_blend);

    Fill(s, 0);
    OwnerDraw::Draw_Edge_Glow(&s, {10, 2}, {5, 2}, 0xFFFF, 255);
    EXPECT_EQ(Changed(s, 0), 6);
    for (int x = 5; x <= 10; ++x) EXPECT_EQ(Pixel(s, x, 2), f.full_blend) << x;

    // Bresenham from (0, 0) to (4, 2): four pixels, the far end left out.
    Fill(s, 0);
    OwnerDraw::Draw_Edge_Glow(&s, {4, 2}, {0, 0}, 0xFFFF, 255);
    EXPECT_EQ(Changed(s, 0), 4);
    for (Point2D p : {Point2D{0, 0}, Point2D{1, 0}, Point2D{2, 1}, Point2D{3, 1}})
        EXPECT_EQ(Pixel(s, p.X, p.Y), f.full_blend) << p.X << "," << p.Y;

    // A vertical line running off the surface draws only its part on it.
    Fill(s, 0);
    OwnerDraw::Draw_Edge_Glow(&s, {15, -4}, {15, 20}, 0xFFFF, 255);
    EXPECT_EQ(Changed(s, 0), 8);
}

TEST_P(Kit, ProgressFillWritesAtLeastOneColumn) {
    Format const& f = GetParam();
    BSurface s(12, 8, 2);
    Fill(s, 0);
    OwnerDraw::Draw_Progress_Fill({1, 0, 10, 8}, &s, f.white, 0);
    // Height 8: rows 2..5 solid, the others blended with (255 x 1 / 10) = 25.
    int const faded = OwnerDraw::Blend_Color(0, static_cast<unsigned short>(f.white), 25);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(Pixel(s, 1, y), y >= 2 && y < 6 ? f.white : faded) << y;
        EXPECT_EQ(Pixel(s, 2, y), 0);
    }
    EXPECT_EQ(Pixel(s, 0, 3), 0);

    Fill(s, 0);
    OwnerDraw::Draw_Progress_Fill({0, 0, 10, 3}, &s, f.white, 0x8000);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(Pixel(s, x, y), x < 5 ? f.white : 0) << x << "," << y;

    Fill(s, 0);
    OwnerDraw::Draw_Progress_Fill({0, 0, 10, 3}, &s, f.white, -65536);
    EXPECT_EQ(Changed(s, 0), 0);
}

TEST_P(Kit, BlendRectClipsToTheSurface) {
    Format const& f = GetParam();
    BSurface s(4, 4, 2);
    Fill(s, f.white);
    Blend_Rect({2, 2, 100, 100}, &s, 0, 0x180); // only the low 8 bits: 128
    int const halved = OwnerDraw::Blend_Color(static_cast<unsigned short>(f.white), 0, 128);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(s, x, y), x >= 2 && y >= 2 ? halved : f.white);
    Blend_Rect({-10, -10, 5, 5}, &s, 0, 128);
    EXPECT_EQ(Pixel(s, 0, 0), f.white);
}

TEST_P(Kit, FrameRingsLieOutsideTheRectangle) {
    Format const& f = GetParam();
    BSurface s(8, 8, 2);
    Fill(s, 0);
    // Colour -1: the default border colour, pure red.
    OwnerDraw::Draw_Frame(&s, {2, 2, 3, 3}, 1, -1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool const ring = (x == 1 || x == 5 || y == 1 || y == 5) && x >= 1 && x <= 5 && y >= 1 && y <= 5;
            EXPECT_EQ(Pixel(s, x, y), ring ? int(ODRComponentMask) : 0) << x << "," << y;
        }
    Fill(s, 0);
    OwnerDraw::Draw_Frame(&s, {2, 2, 3, 3}, 0, f.white);
    EXPECT_EQ(Changed(s, 0), 0);
    Fill(s, 0);
    OwnerDraw::Draw_Frame(&s, {2, 2, 3, 3}, 2, f.white);
#if TV2_EDITION_QM
    // The two-tone bevel: outer ring light above, inner ring shadow above, corners the mean.
    EXPECT_EQ(Pixel(s, 1, 0), OwnerDraw::Color_To_Pixel(int(OwnerDraw::BevelLightColor)));
    EXPECT_EQ(Pixel(s, 2, 1), OwnerDraw::Color_To_Pixel(int(OwnerDraw::BevelShadowColor)));
    EXPECT_EQ(Pixel(s, 6, 0), OwnerDraw::Color_To_Pixel(0xA29C87));
#else
    EXPECT_EQ(Pixel(s, 1, 0), f.white);
    EXPECT_EQ(Pixel(s, 6, 0), f.white);
#endif
    EXPECT_EQ(Pixel(s, 3, 3), 0);
}

TEST_P(Kit, BevelRingsLieInsideTheRectangle) {
    BSurface s(6, 6, 2);
    Fill(s, 0);
    OwnerDraw::Draw_Edge_Glows(&s, {0, 0, 6, 6}, true, 1, 255, 255, 255, 255);
    int const lit = GetParam().full_blend;
    EXPECT_EQ(Pixel(s, 0, 0), lit);
    EXPECT_EQ(Pixel(s, 4, 0), lit);
    EXPECT_EQ(Pixel(s, 0, 5), lit); // the left edge runs to the bottom row
    EXPECT_EQ(Pixel(s, 5, 0), 0);   // the right edge is dark
    EXPECT_EQ(Pixel(s, 2, 2), 0);
    Fill(s, 0);
    OwnerDraw::Draw_Edge_Glows(&s, {0, 0, 6, 6}, true, 0, 255, 255, 255, 255);
    EXPECT_EQ(Changed(s, 0), 0);
}

TEST_P(Kit, AlignedTextStartsWhereTheAlignmentSays) {
    std::unique_ptr<BitFont> font = Test_Font();
    BSurface s(120, 10, 2);
    Fill(s, 0);
    // Seven capitals and a small letter: 7 x 4 + 3 = 31 pixels.
    std::vector<unsigned short> const text = Wide("AAAAAAAa");
    int const width = OD_Draw_Text(0xFFFFFF, font.get(), {10, 0, 100, 10}, text.data(), 0, 1, 0, &s, 0);
    EXPECT_EQ(width, 31);
    int first = -1;
    for (int x = 0; x < 120 && first < 0; ++x)
        if (Pixel(s, x, 0) != 0) first = x;
    EXPECT_EQ(first, 10 + 35);

    Fill(s, 0);
    GameInFocus = false;
    EXPECT_EQ(OD_Draw_Text(0xFFFFFF, font.get(), {10, 0, 100, 10}, text.data(), 0, 1, 0, &s, 0), 0);
    EXPECT_EQ(Changed(s, 0), 0);
}

TEST_P(Kit, HotkeyNamesTheModifiersThenTheKey) {
    WCHAR out[64];
    OwnerDraw::Hotkey_Text(0x200 | 0x100 | 'A', out, 64);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(out)), u"Ctrl+Shift+A");
    OwnerDraw::Hotkey_Text(0x400 | 'A', out, 64);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(out)), u"Alt+A");
    out[0] = 'x';
    OwnerDraw::Hotkey_Text(0x800 | 0x200 | 'A', out, 64);
    EXPECT_EQ(out[0], 0);
    OwnerDraw::Hotkey_Text(0x200 | 0x100 | 'A', out, 4);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(out)), u"Ctr");
}

TEST_P(Kit, CopyWideTextAlwaysTerminates) {
    WCHAR out[4] = {'x', 'x', 'x', 'x'};
    WCHAR const source[] = {'a', 'b', 'c', 'd', 'e', 0};
    EXPECT_EQ(Copy_Wide_Text(out, source, 4), 3);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[2], 'c');
    EXPECT_EQ(Copy_Wide_Text(out, nullptr, 4), 0);
    EXPECT_EQ(out[0], 0);
    out[0] = 'x';
    EXPECT_EQ(Copy_Wide_Text(out, source, 0), 0);
    EXPECT_EQ(out[0], 'x');
}

TEST(GlowFactor, DipsToFourTenthsThreeTimes) {
    struct Case {
        int frame;
        float factor;
    };
    for (Case c : {Case{43, 0.4f}, Case{44, 0.4375f}, Case{27, 1.0f}, Case{60, 1.0f}, Case{128, 0.4f},
                   Case{229, 1.0f}, Case{28, 0.9625f}, Case{213, 0.4f}})
        EXPECT_FLOAT_EQ(OwnerDraw::Glow_Factor(c.frame), c.factor) << c.frame;
}

// The edit line: scrolling, masking, the box behind and the caret.
class EditLine : public Kit {
protected:
    void SetUp() override {
        Kit::SetUp();
        font = Test_Font();
    }
    // Draws `text` with the caret at `caret` in a field `chars` capitals wide; answers the scroll.
    int Scroll_After(int caret, int scroll, int chars, std::string const& text) {
        BSurface s(400, 10, 2);
        std::vector<unsigned short> const t = Wide(text);
        TRect<int> rect{0, 0, chars * 4 + 5, 10};
        OwnerDraw::Draw_Edit_Text(&s, rect, t.data(), caret, font.get(), 0xFFFFFF, &scroll, 0, 0, 0, 0);
        return scroll;
    }
    std::unique_ptr<BitFont> font;
};

TEST_P(EditLine, ScrollKeepsTheCaretInView) {
    std::string const forty(40, 'A');
    struct Case {
        int caret, scroll, chars, expected;
    };
    for (Case c : {Case{3, 10, 30, 0}, Case{12, 10, 30, 7}, Case{20, 10, 30, 10}, Case{30, 0, 10, 20},
                   Case{-4, 10, 30, 0}, Case{41, 10, 30, 0}, Case{3, -9, 30, 0}, Case{38, 500, 30, 33}})
        EXPECT_EQ(Scroll_After(c.caret, c.scroll, c.chars, forty), c.expected) << c.caret << " " << c.scroll;
}

TEST_P(EditLine, NullTextDrawsNothing) {
    BSurface s(60, 10, 2);
    Fill(s, 0);
    int scroll = 0;
    TRect<int> rect{2, 2, 50, 6};
    OwnerDraw::Draw_Edit_Text(&s, rect, nullptr, 3, font.get(), 0xFFFFFF, &scroll, 0, 0, 0, 0);
    EXPECT_EQ(Changed(s, 0), 0);
    EXPECT_EQ(rect.X, 2);
}

TEST_P(EditLine, PasswordPrintsAStarPerCharacter) {
    BSurface s(60, 10, 2);
    std::vector<unsigned short> const t = Wide("abc");
    int scroll = 0;
    TRect<int> rect{0, 0, 50, 6};
    OwnerDraw::Draw_Edit_Text(&s, rect, t.data(), 3, font.get(), 0xFFFFFF, &scroll, 0, 0, 0, 0);
    EXPECT_EQ(rect.X, 9); // three small letters of 3
    rect = {0, 0, 50, 6};
    OwnerDraw::Draw_Edit_Text(&s, rect, t.data(), 3, font.get(), 0xFFFFFF, &scroll, 0, 1, 0, 0);
    EXPECT_EQ(rect.X, 18); // three stars of 6
    EXPECT_EQ(t[0], 'a');  // the caller's text is left alone
}

TEST_P(EditLine, HighlightFillsTheBoxBehind) {
    BSurface s(60, 12, 2);
    Fill(s, 0x1234);
    std::vector<unsigned short> const t = Wide("AB");
    int scroll = 0;
    TRect<int> rect{4, 3, 40, 6};
    OwnerDraw::Draw_Edit_Text(&s, rect, t.data(), 0, font.get(), 0xFFFFFF, &scroll, 0, 0, 1, 0);
    // (x - 1, y - 1, text width 8 + 5, height + 2): columns 3..15, rows 2..9, the text over it.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 60; ++x) {
            bool const box = x >= 3 && x <= 15 && y >= 2 && y <= 9;
            int const p = Pixel(s, x, y);
            if (box)
                EXPECT_NE(p, 0x1234) << x << "," << y;
            else
                EXPECT_EQ(p, 0x1234) << x << "," << y;
        }
    EXPECT_EQ(Pixel(s, 12, 8), 0);
}

TEST_P(EditLine, CaretIsTwoColumnsUnlessHiddenOnce) {
    Format const& f = GetParam();
    BSurface s(60, 12, 2);
    std::vector<unsigned short> const t = Wide("AB");
    int scroll = 0;
    auto draw = [&]() {
        Fill(s, 0);
        TRect<int> rect{4, 1, 40, 8};
        OwnerDraw::Draw_Edit_Text(&s, rect, t.data(), 1, font.get(), 0xFFFFFF, &scroll, 1, 0, 0, 0);
    };
    draw();
    // After "A" (4 pixels) at x 8: columns 8 and 9, rows 1..7, over the "B" as well.
    for (int y = 1; y <= 7; ++y) {
        EXPECT_EQ(Pixel(s, 8, y), f.full_blend) << y;
        EXPECT_EQ(Pixel(s, 9, y), f.full_blend) << y;
    }
    EXPECT_EQ(Pixel(s, 8, 8), 0);
    OwnerDraw::Caret_Hidden = true;
    draw();
    EXPECT_FALSE(OwnerDraw::Caret_Hidden);
    EXPECT_EQ(Pixel(s, 8, 5), 0);
    draw();
    EXPECT_EQ(Pixel(s, 8, 5), f.full_blend);
}

INSTANTIATE_TEST_SUITE_P(Formats, Kit, ::testing::ValuesIn(FORMATS),
                         [](auto const& info) { return std::string("Format") + info.param.name; });
INSTANTIATE_TEST_SUITE_P(Formats, EditLine, ::testing::ValuesIn(FORMATS),
                         [](auto const& info) { return std::string("Format") + info.param.name; });

} // namespace odkit_test
