// Lists, check lists, colour lists, edit lines and drop lists: the scroll bar that comes and goes,
// the selection, the keys, the chain's order, the selection styles, the characters an edit line
// takes and the drop list's list below it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "gadgets/edit.h"
#include "gadgets/list.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "tests/engine/gadgets/gadget_fixture.h"
#include "tests/engine/graphics/one_font.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/shape_files.h"

namespace gadget_list_test {

using gadget_stage::Stage;

// No copy is made: the pointer is good only while the string lives unchanged, so the tests keep
// their texts in named variables.
unsigned short const* U16(std::u16string const& text) {
    return reinterpret_cast<unsigned short const*>(text.c_str());
}

// Solid glyphs 3 pixels high in lines of 11: digits, ':', ' ', '-', '_', capitals and small letters.
std::vector<uint8_t> Font_Of_Eleven() {
    // The order of the glyphs is the contract with the ranges at the end, where each range names
    // the number of its first glyph.
    std::vector<fixtures::FontGlyph> glyphs;
    auto solid = [&](int w) {
        std::string const row(size_t(w), '#');
        glyphs.push_back({w, {row, row, row}});
    };
    for (int i = 0; i < 10; ++i) solid(3);
    // Glyph 10 is the colon, 11 the blank space, 12 the hyphen and 13 the underscore. The capitals
    // then fill 14 to 39 and the small letters start at 40, so 'b' is glyph 41. A glyph put in
    // between would shift every range after it.
    solid(1);
    glyphs.push_back({2, {}});
    solid(2);
    solid(3);
    for (int i = 0; i < 26; ++i) solid(3);
    for (int i = 0; i < 26; ++i) solid(2);
    fixtures::FontShape shape;
    shape.line_height = 11;
    return fixtures::font_file_ranged(shape,
                                      {{0, '0', '9'},
                                       {10, ':', ':'},
                                       {11, ' ', ' '},
                                       {12, '-', '-'},
                                       {13, '_', '_'},
                                       {14, 'A', 'Z'},
                                       {40, 'a', 'z'}},
                                      glyphs);
}

// Two arrows of 8 x 6 pixels.
std::vector<uint8_t> Arrow_File() {
    std::vector<fixtures::ShapeFrame> frames;
    // Each frame is filled with one value: 5, 6 and 7 for frames 0, 1 and 2.
    for (int f = 0; f < 3; ++f) {
        fixtures::ShapeFrame frame;
        frame.width = 8;
        frame.height = 6;
        frame.pixels.assign(8 * 6, uint8_t(5 + f));
        frames.push_back(frame);
    }
    return fixtures::make_shape_file(8, 6, frames);
}

// The stage for all the tests below, edit lines included. It puts its own font, surface, drawer
// and colour schemes in place of the engine's globals and gives the old ones back in TearDown, so
// that no test leaves a pointer to its own objects behind.
struct Lists : Stage, gfxtest::OneFont {
    void SetUp() override {
        Stage::SetUp();
        ASSERT_TRUE(Put_In_Font(Font_Of_Eleven()));
        arrows = Arrow_File();
        // Every entry gets a colour of its own: entry 90, for one, is (90, 165, 30).
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            palette[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 3));
        surface = std::make_unique<BSurface>(200, 160, 2);
        drawer = std::make_unique<ConvertClass>(palette, palette, *surface, 1, false);
        // The old pointers are kept before the globals are turned to the fixture's surface and
        // drawer.
        saved_surface = LogicalSurface;
        saved_drawer = NormalDrawer;
        LogicalSurface = surface.get();
        NormalDrawer = drawer.get();
        surface->Fill(0);
        saved_name = GadgetClass::CurrentColorScheme;
        HSVClass colour(10, 200, 200);
        // Three schemes of the same colour under different names. Gadgets draw with "ListTest",
        // the current one; the third, schemes[2], serves as the entries' own scheme in the select
        // style test.
        for (int i = 0; i < 3; i++)
            schemes.push_back(new ColorScheme(i == 0   ? "ListTest"
                                              : i == 1 ? "ListInk"
                                                       : "ListOther",
                                              colour, palette, palette, 1, true));
        GadgetClass::CurrentColorScheme = "ListTest";
    }
    // Undone while the surface and the drawer still live, since they are members and go only after
    // TearDown; the globals must not point at them by then.
    void TearDown() override {
        for (ColorScheme* s : schemes) delete s;
        GadgetClass::CurrentColorScheme = saved_name;
        LogicalSurface = saved_surface;
        NormalDrawer = saved_drawer;
        Take_Out_Font();
        Stage::TearDown();
    }
    // A view into the bytes of arrows, which therefore must not change or go while a gadget uses
    // the shape.
    ShapeSet const* Arrow() const { return reinterpret_cast<ShapeSet const*>(arrows.data()); }
    // Reads one 16-bit value, which fits the surface's 2 bytes a pixel.
    int Pixel(int x, int y) { return *static_cast<unsigned short*>(surface->Lock(Point2D{x, y})); }
    // Gives "Ea", "Eb" and so on. The letters start again after 26, so texts are distinct only up
    // to n = 26; the tests ask for 14 at most.
    std::vector<std::u16string> Texts(int n) {
        std::vector<std::u16string> texts;
        for (int i = 0; i < n; i++) texts.push_back(u"E" + std::u16string(1, char16_t('a' + i % 26)));
        return texts;
    }

    std::vector<uint8_t> arrows;
    PaletteClass palette;
    // Declared before the drawer that is built from it, so it is destroyed after the drawer.
    std::unique_ptr<BSurface> surface;
    std::unique_ptr<ConvertClass> drawer;
    Surface* saved_surface = nullptr;
    ConvertClass* saved_drawer = nullptr;
    // Owned here as plain pointers and deleted in TearDown.
    std::vector<ColorScheme*> schemes;
    char const* saved_name = nullptr;
};

TEST_F(Lists, TheEleventhEntryAddsTheBarAndRemovalsTakeItAway) {
    // A height of 101 holds ten lines of 10 pixels, so the tenth entry still fits and the eleventh
    // does not.
    ListClass list(20, 10, 10, 80, 101, 0, Arrow(), Arrow());
    EXPECT_EQ(list.LineHeight, 10);
    EXPECT_EQ(list.VisibleLines, 10);
    std::vector<std::u16string> const texts = Texts(12);
    for (int i = 0; i < 10; i++) list.Add_Item(U16(texts[size_t(i)]));
    EXPECT_FALSE(list.HasScrollBar);
    EXPECT_EQ(list.Width, 80);
    list.Add_Item(U16(texts[10]));
    EXPECT_TRUE(list.HasScrollBar);
    // The bar takes its 8 pixels from the list's own width: 80 becomes 72, and goes back to 80
    // when the bar leaves.
    EXPECT_EQ(list.Width, 80 - list.ScrollBar.Width);
    EXPECT_EQ(list.ScrollBar.Width, 8) << "as wide as the arrows";
    // The slider's maximum is the number of entries, not the number of lines out of view.
    EXPECT_EQ(list.ScrollBar.Maximum, 11);
    // The chain after the bar is added: list, slider, down arrow, up arrow.
    EXPECT_EQ(list.Get_Next(), &list.ScrollBar);
    EXPECT_EQ(list.ScrollBar.Get_Next(), &list.DownArrow);
    EXPECT_EQ(list.DownArrow.Get_Next(), &list.UpArrow);
    // The last entry selected and removed: the one before is selected; fitting again drops the bar.
    list.Set_Selected_Index(10);
    // Entry 10 was the last, so the selection falls back to 9. Ten entries fit again, and the
    // slider and both arrows leave the chain together.
    list.Remove_Item(10);
    EXPECT_EQ(list.Current_Index(), 9);
    EXPECT_FALSE(list.HasScrollBar);
    EXPECT_EQ(list.Width, 80);
    EXPECT_EQ(list.Get_Next(), nullptr);
    EXPECT_EQ(list.Get_Item(50), list.Get_Item(9)) << "past the end: the last";
}

TEST_F(Lists, ListedIntoAChainTheScrollPartsFollowTheList) {
    ListClass list(20, 10, 10, 80, 101, 0, Arrow(), Arrow());
    std::vector<std::u16string> const texts = Texts(12);
    // Twelve entries bring the bar in before the list joins the other chain, so its parts are
    // already linked behind it.
    for (auto const& t : texts) list.Add_Item(U16(t));
    ASSERT_TRUE(list.HasScrollBar);
    ListClass other(21, 100, 10, 80, 30, 0, Arrow(), Arrow());
    // The list leaves its present chain first and is then added behind the other one. The parts
    // come back in a different order from the test above: up arrow, down arrow, slider.
    list.Remove();
    list.Add(other);
    EXPECT_EQ(other.Get_Next(), &list);
    EXPECT_EQ(list.Get_Next(), &list.UpArrow);
    EXPECT_EQ(list.UpArrow.Get_Next(), &list.DownArrow);
    EXPECT_EQ(list.DownArrow.Get_Next(), &list.ScrollBar);
    // Unlinked while both lists still exist.
    list.Remove();
}

TEST_F(Lists, KeysAndArrowsMoveTheSelectionAndTheView) {
    ListClass list(20, 10, 10, 80, 101, 0, Arrow(), Arrow());
    std::vector<std::u16string> const texts = Texts(14);
    for (auto const& t : texts) list.Add_Item(U16(t));
    // The down-arrow key on the last entry selects entry 0; the view stays.
    list.Set_Selected_Index(13);
    // The view's first line is noted after the selection, so the check below sees only what the
    // key does.
    int const top = list.TopIndex;
    KeyNumType key = KeyNumType(0x28);
    list.Action(INPUT_KEYBOARD, key);
    EXPECT_EQ(list.Current_Index(), 0);
    EXPECT_EQ(list.TopIndex, top);
    EXPECT_EQ(unsigned(key), 0x8014u) << "reports the list";
    // The up arrow with entry 0 in view changes nothing; the down arrow moves the view one line.
    list.Set_View_Index(0);
    // The arrow's release is handed to the list directly, without a press through Input, so only
    // the list's answer to its arrow is tested.
    list.Peer_To_Peer(INPUT_LEFT_RELEASE, key, list.UpArrow);
    EXPECT_EQ(list.TopIndex, 0);
    list.Peer_To_Peer(INPUT_LEFT_RELEASE, key, list.DownArrow);
    EXPECT_EQ(list.TopIndex, 1);
    // The slider has to follow the view when an arrow moves it: both stand at 1.
    EXPECT_EQ(list.ScrollBar.Get_Value(), 1);
    // Another key passes on.
    KeyNumType other = KeyNumType(0x41);
    list.Action(INPUT_KEYBOARD, other);
    EXPECT_EQ(unsigned(other), 0x41u);
    // A press on a line selects it.
    list.Set_View_Index(0);
    Press(KN_LMOUSE, 20, 10 + 1 + 3 * 10 + 2);
    list.Input();
    EXPECT_EQ(list.Current_Index(), 3);
    Release(KN_LMOUSE, 20, 43);
    list.Input();
    list.Remove();
}

TEST_F(Lists, ACheckListShowsItsTextAsItStandsAndFlipsOnAPress) {
    CheckListClass list(7, 10, 10, 80, 51, 0, Arrow(), Arrow());
    // A text that looks like a print format: it has to come out as "%s" and not be taken as an
    // instruction to the printer.
    std::u16string const format = u"%s", second = u"Ab";
    list.Add_Item(U16(format));
    list.Add_Item(U16(second));
    unsigned short line[100];
    ASSERT_TRUE(list.Entry_Line(0, line));
    // An unchecked entry starts with two spaces where a checked one has its mark.
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(line)), u"  %s");
    list.Check_Item(1, true);
    ASSERT_TRUE(list.Entry_Line(1, line));
    EXPECT_EQ(line[0], 3) << "the font's check mark";
    EXPECT_TRUE(list.Is_Checked(1));
    // The mark belongs only to the line that is built for drawing; the stored text stays as it was
    // added.
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(list.Get_Item(1))), u"Ab");
    // y 12 is within the first line, which starts at 11, so entry 0 is the one selected and
    // flipped.
    Press(KN_LMOUSE, 20, 12);
    list.Input();
    EXPECT_EQ(list.Current_Index(), 0);
    EXPECT_TRUE(list.Is_Checked(0)) << "the press flips the entry it selects";
    Release(KN_LMOUSE, 20, 12);
    list.Input();
    // Removal by text this time, not by index.
    list.Remove_Item(U16(second));
    EXPECT_EQ(list.Count(), 1);
    // A read-only list lets a press go by: Action returns false.
    list.IsReadOnly = true;
    KeyNumType key = KN_NONE;
    EXPECT_FALSE(list.Action(INPUT_LEFT_PRESS, key));
}

TEST_F(Lists, EachSelectStyleDrawsItsOwnRow) {
    // The entries' own scheme is the third made here; with SelectColor 0 it is the selection's too.
    int own_number = -1;
    // Add_Item takes a scheme by its place in the global table, which may hold other schemes too,
    // so the place is looked up by pointer.
    for (int i = 0; i < ColorSchemes.Count(); i++)
        if (ColorSchemes[i] == schemes[2]) own_number = i;
    ASSERT_GE(own_number, 0);
    std::u16string const texts[] = {u"Aa", u"Bb"};
    struct Case {
        ColorListClass::SelectStyleType style;
        bool fills; // the selected row's right end takes colour position 0 of the entry's scheme
    } const cases[] = {{ColorListClass::SELECT_PLAIN, false},
                       {ColorListClass::SELECT_COLORED_TEXT, false},
                       {ColorListClass::SELECT_OUTLINE, true},
                       {ColorListClass::SELECT_BAR, true},
                       {ColorListClass::SELECT_SWATCH, true}};
    for (auto const& c : cases) {
        // Cleared for each style, or the fill left by the case before could pass for this one's.
        surface->Fill(0);
        ColorListClass list(9, 10, 10, 80, 51, 0, Arrow(), Arrow());
        list.Add_Item(U16(texts[0]), own_number);
        list.Add_Item(U16(texts[1]), own_number);
        list.Set_Selected_Index(1);
        list.Set_Selected_Style(c.style, 0);
        ASSERT_TRUE(list.Draw_Me(true));
        // The selected entry is the second, so its row starts one line further down: with lines of
        // 10 pixels, at y 21.
        int const row_y = 10 + 1 + list.LineHeight;
        int const own = Normal_Pixel(schemes[2]->Indices[0]);
        // The row's right end, past its text: the outline's corner, the bar's and the swatch's fill.
        int const right = 11 + (list.Width - 2) - 2;
        // Both ways count: a filling style must show the colour there, and a plain or coloured
        // text style must not. For a width of 80 the column is 11 + 78 - 2 = 87, far to the right
        // of the two letters, so glyph pixels cannot be mistaken for the fill.
        EXPECT_EQ(Pixel(right, row_y) == own, c.fills) << int(c.style);
    }
}

using Edits = Lists;

TEST_F(Edits, ABufferOfNineTakesEightAndTheCaretGoes) {
    unsigned short buffer[9] = {};
    EditClass edit(5, buffer, 9, 0, 10, 10, 150, -1, EditClass::EDIT_LETTERS | EditClass::EDIT_DIGITS);
    edit.Set_Focus();
    // Types '1' to '9'. The ninth finds no room, because the last place of the nine is kept for
    // the terminator.
    for (int i = 0; i < 9; i++) edit.Handle_Key('1' + i);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(buffer)), u"12345678");
    EXPECT_EQ(edit.Length, 8);
    EXPECT_FALSE(edit.Shows_Caret(buffer));
    // Code 8 is backspace. With one character gone there is room to type again, and the caret
    // comes back.
    edit.Handle_Key(8);
    EXPECT_TRUE(edit.Shows_Caret(buffer));
    edit.Clear_Focus();
}

TEST_F(Edits, TheStylesTakeTheirCharactersAndASpaceNeverFirst) {
    struct Case {
        int style;
        char const* typed;
        std::u16string kept;
    } const cases[] = {
        {EditClass::EDIT_LETTERS, " ab 1-", u"ab "},
        {EditClass::EDIT_DIGITS, "a1.2 b3", u"12 3"},
        {EditClass::EDIT_SYMBOLS, "a-. 1", u"-. "},
        {EditClass::EDIT_LETTERS | EditClass::EDIT_UPPERCASE, "ab", u"AB"},
    };
    // Characters outside the style are dropped one by one and typing goes on. In " ab 1-" the
    // first space is refused, 'a', 'b' and the second space are kept, and '1' and '-' are dropped,
    // which leaves "ab ". With digits, "a1.2 b3" keeps '1', '2', the space and '3'.
    for (auto const& c : cases) {
        unsigned short buffer[20] = {};
        EditClass edit(5, buffer, 20, 0, 10, 10, 190, -1, c.style);
        for (char const* t = c.typed; *t; t++) edit.Handle_Key(*t);
        EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(buffer)), c.kept) << c.typed;
    }
    unsigned short buffer[20] = {};
    // Two styles together, and still neither 233 nor 200 gets in.
    EditClass edit(5, buffer, 20, 0, 10, 10, 190, -1, EditClass::EDIT_SYMBOLS | EditClass::EDIT_LETTERS);
    edit.Handle_Key(0xE9);
    edit.Handle_Key(200);
    EXPECT_EQ(edit.Length, 0) << "codes from 128 are refused";
}

TEST_F(Edits, EscapeAndReturnEndTheEditingThroughTheInputPath) {
    unsigned short buffer[10] = {};
    EditClass edit(6, buffer, 10, 0, 10, 10, 150, -1, EditClass::EDIT_DIGITS);
    // The focus comes from a press inside the field here, not from Set_Focus, so the way through
    // Input is tested as well.
    Press(KN_LMOUSE, 15, 12);
    edit.Input();
    ASSERT_TRUE(edit.Has_Focus());
    Release(KN_LMOUSE, 15, 12);
    edit.Input();
    // A keypad digit is a digit; a letter is dropped.
    KeyNumType key = KeyNumType(0x1000 | '4');
    // The key carries a bit above the character code, and the field still stores a plain '4'.
    edit.Action(INPUT_KEYBOARD, key);
    KeyNumType letter = KeyNumType('A');
    edit.Action(INPUT_KEYBOARD, letter);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(buffer)), u"4");
    KeyNumType escape = KeyNumType(27);
    edit.Action(INPUT_KEYBOARD, escape);
    EXPECT_FALSE(edit.Has_Focus());
    EXPECT_EQ(unsigned(escape), 27u) << "passed on unchanged";
    // Escape took the focus away, so it has to be given back before Return can be tried.
    edit.Set_Focus();
    KeyNumType enter = KeyNumType(13);
    edit.Action(INPUT_KEYBOARD, enter);
    EXPECT_FALSE(edit.Has_Focus());
    EXPECT_EQ(unsigned(enter), 0x8006u) << "Return reports the field";
}

TEST_F(Edits, TheDropListOpensBelowItsLineAndReportsOnlyTheCollapse) {
    unsigned short buffer[16] = {};
    DropListClass drop(4, buffer, 16, 0, 10, 100, 80, 40, Arrow(), Arrow());
    // The button is as high as the arrow shape, 6 pixels.
    EXPECT_EQ(drop.ListGadget.Y, 100 + 6) << "collapsed: below the button's height";
    KeyNumType key = KN_NONE;
    // The same release both opens and closes the list; IsDropped decides which. The key goes in as
    // 0 and stays 0 on opening, so the 0x8004 after the second release can only come from the
    // collapse.
    drop.Peer_To_Peer(INPUT_LEFT_RELEASE, key, drop.DropButton);
    EXPECT_TRUE(drop.IsDropped);
    EXPECT_EQ(drop.ListGadget.Y, 118);
    EXPECT_EQ(unsigned(key), 0u) << "expanding reports nothing";
    drop.Peer_To_Peer(INPUT_LEFT_RELEASE, key, drop.DropButton);
    EXPECT_FALSE(drop.IsDropped);
    EXPECT_EQ(unsigned(key), 0x8004u);
    // Moving the collapsed gadget places its list anew by the same rule, 6 pixels below the top.
    drop.Set_Position(10, 100);
    EXPECT_EQ(drop.ListGadget.Y, 100 + 6);
    // An entry longer than the buffer: 15 characters and the terminator.
    std::u16string const long_entry(40, u'q');
    drop.Add_Item(U16(long_entry));
    // The line already shows the entry after Add_Item, before anything is selected by index. Of
    // the 40 characters, 15 fit in the 16 places.
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(buffer)), std::u16string(15, u'q'));
    EXPECT_EQ(buffer[15], 0);
    drop.Set_Selected_Index(0);
    EXPECT_EQ(buffer[15], 0);
    // Only entry 0 exists. An index past the end clears the line and does not keep the old text.
    drop.Set_Selected_Index(5);
    EXPECT_EQ(buffer[0], 0) << "no such entry: the line is emptied";
}

} // namespace gadget_list_test
