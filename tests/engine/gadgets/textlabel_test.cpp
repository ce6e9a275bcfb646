// The text label: what it hands the edit-text drawer, its typing on the port's clock with the
// typing sound, and the cases in which it draws nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "files/ramfile.h"
#include "frontend/ownerdraw.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/ownerdraw.h"
#include "gadgets/gadget.h"
#include "gadgets/textlabel.h"
#include "foundation/globals.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_sound.h"

namespace textlabel_test {

struct EditTextCall {
    TRect<int> Rect;
    unsigned short const* Text;
    int Length;
    BitFont* Font;
    unsigned Colour;
    int* Scroll;
    int Focus;
    int Password;
    int Highlight;
    int Shown;
};
std::vector<EditTextCall> EditTextCalls;

} // namespace textlabel_test

// The edit-text drawer is recorded on its way to the stand-in.
extern "C" void __real__ZN9OwnerDraw14Draw_Edit_TextEP7SurfaceR5TRectIiEPKtiP7BitFontjPiiiii(
    Surface*, TRect<int>&, unsigned short const*, int, BitFont*, unsigned, int*, int, int, int, int);
extern "C" void __wrap__ZN9OwnerDraw14Draw_Edit_TextEP7SurfaceR5TRectIiEPKtiP7BitFontjPiiiii(
    Surface* surface, TRect<int>& rect, unsigned short const* text, int length, BitFont* font,
    unsigned colour, int* scroll, int focus, int password, int highlight, int shown) {
    textlabel_test::EditTextCalls.push_back(
        {rect, text, length, font, colour, scroll, focus, password, highlight, shown});
    __real__ZN9OwnerDraw14Draw_Edit_TextEP7SurfaceR5TRectIiEPKtiP7BitFontjPiiiii(
        surface, rect, text, length, font, colour, scroll, focus, password, highlight, shown);
}

namespace textlabel_test {

unsigned short TEXT[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0};

struct Label : ::testing::Test {
    void SetUp() override {
        saved_logical = LogicalSurface;
        LogicalSurface = &surface;
        saved_font = BitFont::Instance;
        font = new BitFont(nullptr);
        std::vector<uint8_t> bytes = fixtures::font_file_solid();
        RAMFileClass file(bytes.data(), int(bytes.size()));
        ASSERT_TRUE(font->Load(file));
        BitFont::Instance = font;
        saved_rule = Rule;
        Rule = new RulesClass;
        Rule->MessageCharTyped = 72;
        ASSERT_EQ(ColorSchemes.Count(), 0);
        // Hue 0 at full saturation: pure red of the value.
        HSVClass colour(0, 255, 200);
        scheme = new ColorScheme("LabelInk", colour, palette, palette, 1, true);
        ASSERT_EQ(ColorSchemes.Count(), 1);
        EditTextCalls.clear();
        tv2test::HeardSounds.Clear();
        GadgetClass::Focused = nullptr;
    }
    void TearDown() override {
        delete scheme;
        delete Rule;
        Rule = saved_rule;
        BitFont::Instance = saved_font;
        delete font;
        LogicalSurface = saved_logical;
        EditTextCalls.clear();
        tv2test::HeardSounds.Clear();
    }
    // Draws once; the shown count handed over, or -1 for no drawing, and the sounds it made.
    std::pair<int, int> Draw(TextLabelClass& label) {
        EditTextCalls.clear();
        tv2test::HeardSounds.Clear();
        bool const drawn = label.Draw_Me(true);
        EXPECT_EQ(drawn, !EditTextCalls.empty());
        return {EditTextCalls.empty() ? -1 : EditTextCalls.back().Shown, tv2test::HeardSounds.Count()};
    }
    BSurface surface{800, 40, 2};
    PaletteClass palette;
    ColorScheme* scheme = nullptr;
    BitFont* font = nullptr;
    BitFont* saved_font = nullptr;
    Surface* saved_logical = nullptr;
    RulesClass* saved_rule = nullptr;
};

TEST_F(Label, TheDrawerGetsTheRectangleTextColourAndFlags) {
    TextLabelClass label(TEXT, 10, 20, 0, 0x46);
    label.MaxPixelWidth = 200;
    ASSERT_TRUE(label.Draw_Me(true));
    ASSERT_EQ(EditTextCalls.size(), 1u);
    EditTextCall const& call = EditTextCalls[0];
    // The test font's lines are 4 pixels apart.
    EXPECT_EQ(call.Rect, TRect<int>(10, 20, 200, 4));
    EXPECT_EQ(call.Text, TEXT);
    EXPECT_EQ(call.Length, 8);
    EXPECT_EQ(call.Font, font);
    EXPECT_EQ(call.Colour, 0x0000C8u);
    EXPECT_EQ(call.Scroll, &label.ScrollOffset);
    EXPECT_EQ(call.Focus, 0);
    EXPECT_EQ(call.Password, 0);
    EXPECT_EQ(call.Highlight, 1);
    EXPECT_EQ(call.Shown, 0);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    label.Set_Focus();
    label.Draw_Me(true);
    EXPECT_EQ(EditTextCalls.back().Focus, 1);
    label.Clear_Focus();
    // Unforced, only a label flagged for redrawing draws.
    EditTextCalls.clear();
    EXPECT_FALSE(label.Draw_Me(false));
    label.Flag_To_Redraw();
    EXPECT_TRUE(label.Draw_Me(false));
    EXPECT_EQ(EditTextCalls.size(), 1u);
}

TEST_F(Label, ATypedLabelShowsOneMoreCharacterPerSixteenMilliseconds) {
    tv2test::FakeClock clock;
    TextLabelClass label(TEXT, 0, 0, 0, 0x46);
    label.IsTypedOut = true;
    struct Step {
        int advance_ms;
        int shown;
        int sounds;
    };
    for (Step const s :
         {Step{0, 1, 1}, Step{10, 1, 1}, Step{10, 2, 1}, Step{100, 8, 1}, Step{16, 9, 0}, Step{1000, 9, 0}}) {
        clock.advance_ms(uint64_t(s.advance_ms));
        EXPECT_EQ(Draw(label), std::make_pair(s.shown, s.sounds)) << s.advance_ms;
    }
    label.TypedCount = 0;
    EXPECT_EQ(Draw(label), std::make_pair(1, 1));
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(72, 1.0f, 0x2000)));
}

TEST_F(Label, NothingIsDrawnHiddenWithoutSchemeOrWithoutRoom) {
    struct Case {
        char const* what;
        int x;
        int width;
        int scheme_index;
        bool hidden;
        int drawn_width;
    };
    for (Case const c :
         {Case{"plain", 700, -1, 0, false, 100}, Case{"too wide", 700, 200, 0, false, 100},
          Case{"at the edge", 800, -1, 0, false, -1}, Case{"hidden", 0, -1, 0, true, -1},
          Case{"scheme out of range", 0, 50, 7, false, 50}, Case{"negative scheme", 0, 50, -1, false, 50}}) {
        TextLabelClass label(TEXT, c.x, 0, c.scheme_index, 0x46);
        label.MaxPixelWidth = c.width;
        label.IsHidden = c.hidden;
        EditTextCalls.clear();
        EXPECT_EQ(label.Draw_Me(true), c.drawn_width >= 0) << c.what;
        if (c.drawn_width >= 0) {
            ASSERT_EQ(EditTextCalls.size(), 1u) << c.what;
            EXPECT_EQ(EditTextCalls[0].Rect.Width, c.drawn_width) << c.what;
            EXPECT_EQ(EditTextCalls[0].Colour, 0x0000C8u) << c.what;
        } else {
            EXPECT_TRUE(EditTextCalls.empty()) << c.what;
        }
    }
    TextLabelClass label(TEXT, 0, 0, 0, 0x46);
    EditTextCalls.clear();
    delete scheme;
    scheme = nullptr;
    EXPECT_FALSE(label.Draw_Me(true));
    BitFont::Instance = nullptr;
    HSVClass colour(0, 255, 200);
    scheme = new ColorScheme("LabelInk", colour, palette, palette, 1, true);
    EXPECT_FALSE(label.Draw_Me(true));
    EXPECT_TRUE(EditTextCalls.empty());
}

} // namespace textlabel_test

namespace textlabel_test {

// A chat line longer than its field, typed into with the focus: the edit line scrolls so that its
// last characters and the caret show at the field's right end.
TEST_F(Label, ALongChatLineShowsItsEndAfterScrolling) {
    std::vector<unsigned short> text(297, 'a');
    for (char c : {'X', 'Y', 'Z'}) text.push_back(static_cast<unsigned short>(c));
    text.push_back(0);
    bool const saved_focus = GameInFocus;
    GameInFocus = true;
    // The layer's colours and channel masks, which its first dialog sets up: the caret's white
    // is blended through them.
    OwnerDraw::OWNERDRAW_NAME(Initialize, Init_Default_Colors)();
    ODInitMasks();
    TextLabelClass label(text.data(), 10, 20, 0, 0x46);
    label.MaxPixelWidth = 200;
    label.Set_Focus();
    surface.Fill(0);
    ASSERT_TRUE(label.Draw_Me(true));
    // 61 small letters (3 pixels each) and three capitals (4 each) fill the 195 pixels.
    EXPECT_EQ(label.ScrollOffset, 236);
    // "Z" lies at 10 + 183 + 8, the caret right after the last capital's spacing.
    EXPECT_NE(surface.Get_Pixel({202, 20}), 0);
    EXPECT_NE(surface.Get_Pixel({205, 21}), 0);
    EXPECT_NE(surface.Get_Pixel({206, 21}), 0);
    label.Clear_Focus();
    GameInFocus = saved_focus;
}

} // namespace textlabel_test
