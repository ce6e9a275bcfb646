// Text buttons, check boxes and static texts: sizes measured from the font, the caption's flags in
// each state, the outline, the check box's flip on every release, and a static text that restores
// what it covered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "gadgets/textbtn.h"
#include "gadgets/textlabel.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "graphics/textprint.h"
#include "rules/rules.h"
#include "tests/engine/graphics/one_font.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/engine/gadgets/gadget_fixture.h"
#include "tests/fixtures/font_files.h"

namespace gadget_textbtn_test {

using gadget_stage::Stage;

// The result points into the text, so each caption is a named string declared before its gadget
// and is destroyed after it.
unsigned short const* U16(std::u16string const& text) {
    return reinterpret_cast<unsigned short const*>(text.c_str());
}

struct Captions : Stage, gfxtest::OneFont {
    // The stage comes up first and goes down last. The surface has to exist before the drawer,
    // which is built from it, and the old globals are saved before they are replaced.
    void SetUp() override {
        Stage::SetUp();
        ASSERT_TRUE(Put_In_Font(fixtures::font_file_solid()));
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            palette[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 3));
        surface = std::make_unique<BSurface>(200, 60, 2);
        drawer = std::make_unique<ConvertClass>(palette, palette, *surface, 1, false);
        saved_surface = LogicalSurface;
        saved_drawer = NormalDrawer;
        LogicalSurface = surface.get();
        NormalDrawer = drawer.get();
        surface->Fill(0);
        // The scheme's number counts from 1, so the gadgets take the scheme listed after it.
        saved_name = GadgetClass::CurrentColorScheme;
        HSVClass colour(10, 200, 200);
        named = new ColorScheme("CaptionTest", colour, palette, palette, 1, true);
        ink = new ColorScheme("CaptionInk", colour, palette, palette, 1, true);
        GadgetClass::CurrentColorScheme = "CaptionTest";
    }
    // The surface and drawer are members and die only after this has run, so the globals are put
    // back here while both still exist.
    void TearDown() override {
        delete ink;
        delete named;
        GadgetClass::CurrentColorScheme = saved_name;
        LogicalSurface = saved_surface;
        NormalDrawer = saved_drawer;
        Take_Out_Font();
        Stage::TearDown();
    }
    // Lock at a point gives the address of that pixel. It is read as 16 bits because the surface
    // was made with 2 bytes per pixel.
    int Pixel(int x, int y) { return *static_cast<unsigned short*>(surface->Lock(Point2D{x, y})); }
    // The pixel value the drawer's middle shade table gives for a palette index, so that tests can
    // name colours by index.
    int Normal(int index) const { return static_cast<unsigned short const*>(drawer->MidShadeTable)[index]; }

    PaletteClass palette;
    std::unique_ptr<BSurface> surface;
    std::unique_ptr<ConvertClass> drawer;
    Surface* saved_surface = nullptr;
    ConvertClass* saved_drawer = nullptr;
    ColorScheme* named = nullptr;
    ColorScheme* ink = nullptr;
    char const* saved_name = nullptr;
};

// Measured size is the caption's plus a margin, 8 across and 2 down. The flags share 0x100, to
// which released adds 0x5000, and pressed or on adds 0x6000.
TEST_F(Captions, ATextButtonMeasuresItsCaptionAndFlagsEachState) {
    std::u16string const ok = u"OK";
    TextButtonClass button(3, U16(ok), 0, 10, 10);
    EXPECT_EQ(button.Width, font->String_Pixel_Width(U16(ok)) + 8);
    EXPECT_EQ(button.Height, font->Get_Line_Height() + 2);
    EXPECT_EQ(button.Text_Flags(), 0x5100u) << "released";
    button.IsPressed = true;
    EXPECT_EQ(button.Text_Flags(), 0x6100u) << "pressed";
    // Cleared so that the next result comes from IsOn alone.
    button.IsPressed = false;
    button.IsOn = true;
    EXPECT_EQ(button.Text_Flags(), 0x6100u) << "on";
    button.Disable();
    // IsOn is still set here, so being disabled takes precedence over it.
    EXPECT_EQ(button.Text_Flags(), 0x100u) << "disabled";
    std::u16string const longer = u"CANCEL";
    // With true the button measures itself again for the new caption.
    button.Set_Text(U16(longer), true);
    EXPECT_EQ(button.Width, font->String_Pixel_Width(U16(longer)) + 8);
    // The outline, one pixel outside, in entry 12 of the drawing scheme's own colour table.
    TextButtonClass framed(4, U16(ok), 0, 30, 20, -1, -1, true);
    ASSERT_EQ(Gadget_Scheme(), ink);
    ASSERT_TRUE(framed.Draw_Me(true));
    // The outline's corner, one pixel up and left of the button's (30, 20). The two samples after
    // it are taken in row 19 and column 29, which the box's own edges do not reach.
    EXPECT_EQ(Pixel(29, 19), Scheme_Pixel(*ink, 12));
    // The box's own edges run one pixel past its size, over the outline's right and bottom.
    EXPECT_EQ(Pixel(30 + framed.Width, 19), Scheme_Pixel(*ink, 12));
    EXPECT_EQ(Pixel(29, 20 + framed.Height), Scheme_Pixel(*ink, 12));
    TextButtonClass none;
    EXPECT_EQ(none.PrintFlags, 2u);
    EXPECT_EQ(none.String, nullptr);
}

TEST_F(Captions, ACheckBoxFlipsOnEveryReleaseItGets) {
    // Covers 10 to 21 both ways, so (15, 15) is inside and (100, 50) is outside. Every mouse event
    // is followed by its own Input call, so the box handles them one at a time.
    CheckBoxClass box(8, 10, 10, 12, 12);
    Press(KN_LMOUSE, 15, 15);
    box.Input();
    Release(KN_LMOUSE, 15, 15);
    box.Input();
    EXPECT_TRUE(box.IsOn);
    // Pressed inside, released outside: the sticky box still gets the release, and flips.
    Press(KN_LMOUSE, 15, 15);
    box.Input();
    Move(100, 50);
    box.Input();
    Release(KN_LMOUSE, 100, 50);
    box.Input();
    EXPECT_FALSE(box.IsOn);
    // Drawn: the inside in index 13, or 4 when on.
    ASSERT_TRUE(box.Draw_Me(true));
    // The second release left the box off, hence index 13 before Turn_On.
    EXPECT_EQ(Pixel(15, 15), Normal(13));
    box.Turn_On();
    ASSERT_TRUE(box.Draw_Me(true));
    EXPECT_EQ(Pixel(15, 15), Normal(4));
}

TEST_F(Captions, AStaticTextStartsWhereItsAlignmentSays) {
    std::u16string const text = u"A1";
    StaticButtonClass left(0, U16(text), 0, 50, 5, 100, 10);
    StaticButtonClass centred(0, U16(text), TPF_CENTERED, 50, 5, 100, 10);
    StaticButtonClass right(0, U16(text), TPF_RIGHT_ALIGNED, 50, 5, 100, 10);
    // The position is an anchor taken from the field alone, not the place of the first glyph: 50
    // at the left, 50 + 100 / 2 = 100 in the centre and 50 + 100 - 1 = 149 at the right.
    EXPECT_EQ(left.Text_X(), 50);
    EXPECT_EQ(centred.Text_X(), 100);
    EXPECT_EQ(right.Text_X(), 149);
    EXPECT_EQ(left.Get_ID(), 0u) << "not a control";
    // Without a width and height the text is measured, and no margin is added as it is for a
    // button.
    StaticButtonClass measured(0, U16(text), 0, 0, 0);
    EXPECT_EQ(measured.Width, font->String_Pixel_Width(U16(text)));
    EXPECT_EQ(measured.Height, font->Get_Line_Height());
}

TEST_F(Captions, AShorterTextRestoresTheLongerOnesArea) {
    // A background of its own colour in every pixel, so any trace of ink shows.
    surface->Fill(Normal(77));
    std::u16string const long_text = u"1234567890";
    std::u16string const short_text = u"1";
    StaticButtonClass label(0, U16(long_text), 0, 20, 20);
    // Kept now because Set_Text measures again and the old width would be lost, while the check
    // below needs to know how far the long text reached.
    int const long_width = label.Width;
    ASSERT_TRUE(label.Draw_Me(true));
    int inked = 0;
    for (int x = 20; x < 20 + long_width; x++) inked += Pixel(x, 21) != Normal(77);
    // Proves that there was ink to remove; otherwise the final check would pass for a label that
    // never printed.
    ASSERT_GT(inked, 0) << "the long text was printed";
    label.Set_Text(U16(short_text), true);
    EXPECT_LT(label.Width, long_width);
    ASSERT_TRUE(label.Draw_Me(true));
    // Covers the strip from the end of the short text to the end of the long one, which the second
    // drawing has to restore although the label is narrower by then.
    for (int y = 20; y < 20 + label.Height; y++)
        for (int x = 20 + label.Width; x < 20 + long_width; x++)
            ASSERT_EQ(Pixel(x, y), Normal(77)) << "a pixel of the long text at " << x << "," << y;
}

TEST_F(Captions, AButtonAndATypingLabelShareOneChain) {
    tv2test::FakeClock clock;
    RulesClass* const saved_rule = Rule;
    // The label is typed out under a rules object of the test's own, and the previous one is put
    // back at the end.
    Rule = new RulesClass;
    unsigned short text[] = {'I', 'N', 'C', 'O', 'M', 'I', 'N', 'G', 0};
    TextLabelClass label(text, 5, 40, 0, 0);
    label.IsTypedOut = true;
    std::u16string const ok = u"OK";
    TextButtonClass button(3, U16(ok), 0, 10, 10);
    // The button goes in behind the label, so the label heads the chain and Input called on it
    // also reaches the button.
    button.Add_Tail(label);
    ASSERT_EQ(label.Get_Next(), &button);
    ASSERT_TRUE(label.Draw_Me(true));
    int const first = label.TypedCount;
    Press(KN_LMOUSE, 12, 12);
    EXPECT_EQ(unsigned(label.Input()), 0u);
    Release(KN_LMOUSE, 12, 12);
    // The button's ID 3 with bit 0x8000 set. The press before it gave 0, so only the release
    // reports the click.
    EXPECT_EQ(unsigned(label.Input()), 0x8003u) << "the click is the button's";
    // At one character per 16 ms, 48 ms make three more. The eight letters leave room for them,
    // and handling the click in between must not disturb the count.
    clock.advance_ms(48);
    ASSERT_TRUE(label.Draw_Me(true));
    EXPECT_EQ(label.TypedCount, first + 3) << "the label goes on typing";
    // Unlinks the button while both gadgets still exist, so neither is destroyed as part of a
    // chain.
    button.Remove();
    delete Rule;
    Rule = saved_rule;
}

} // namespace gadget_textbtn_test
