// The owner-drawn combo box and its open list on a prepared dialog, driven by the player's clicks
// and the screens' messages: the arrow that opens, the rows the list shows, the clicks that select
// or close, its scroll bar, the top row, the colours and the tip in the help line.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "winuser_controls.h"

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "ownerdraw/combo.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odproc.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/engine/ownerdraw/dialog_opening.h"
#include "tests/fixtures/font_files.h"

namespace ownerdraw_test {
namespace {

// Opens a small dialog holding one drop-down combo and a help line, drives them with sent window
// messages and checks the state left behind. The fixture installs a tiny font of known height
// first, because the expected row heights follow from it, and then prepares the combo with
// ODM_INITCONTROL. Tests add strings, open the list by message or by click, and send mouse input
// straight to the window that Combo_Drop_Window returns. Results are read back through combo
// messages and through the WinData record that Find_Data gives for a window.
constexpr UINT ODM_CB_ADDSTRINGW = 1218;
constexpr UINT CB_DELETESTRING_ = 0x144;
constexpr int ROW = 9; // the test font's height 3, plus 6
constexpr int HELP_LINE = 1685;

// Glyphs are numbered in the order they are pushed, and the ranges below refer to those numbers: 0
// is the dot, 1 pixel wide, 1 is the blank, 2 wide and without rows, and 2 to 27 are A to Z, 3
// wide. Changing the order of the pushes would give the characters other glyphs.
std::unique_ptr<BitFont> Combo_Font() {
    std::vector<fixtures::FontGlyph> glyphs;
    auto solid = [&](int w) {
        std::string const row(size_t(w), '#');
        glyphs.push_back({w, {row, row, row}});
    };
    solid(1);
    glyphs.push_back({2, {}});
    for (int i = 0; i < 26; ++i) solid(3);
    std::vector<uint8_t> bytes = fixtures::font_file_ranged(
        fixtures::FontShape{}, {{0, '.', '.'}, {1, ' ', ' '}, {2, 'A', 'Z'}}, glyphs);
    auto font = std::make_unique<BitFont>(nullptr);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    EXPECT_TRUE(font->Load(file));
    return font;
}

// Owns the font that stands in BitFont::Instance for the length of one test. The combo handle
// stays null if SetUp stops early, and TearDown tests for that because gtest runs it even then.
class Combo : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        font = Combo_Font();
        saved_font = BitFont::Instance;
        BitFont::Instance = font.get();
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 300;
        layout.cy = 200;
        // 0x85 and 0x82 are the predefined class atoms of the combo box and the static control.
        // Style 3 is CBS_DROPDOWNLIST, a combo without an edit field.
        layout.items = {Item(400, 0x85, "", CHILD | 3), Item(HELP_LINE, 0x82, "", CHILD)};
        resources.dialogs[930] = tv2test::write_template(layout);
        dialog = Open(930);
        ASSERT_NE(dialog, nullptr);
        combo = GetDlgItem(dialog, 400);
        ASSERT_NE(combo, nullptr);
        MoveWindow(combo, 10, 10, 120, 24, FALSE);
        SendMessageA(combo, ODM_INITCONTROL, 0, 0);
    }
    void TearDown() override {
        // The list is closed while the combo and the test font still exist. The previous font
        // comes back last, after the base class has finished its teardown.
        if (combo != nullptr && OwnerDraw::Combo_Drop_Window(combo) != nullptr)
            SendMessageA(combo, CB_SHOWDROPDOWN, 0, 0);
        Opening::TearDown();
        BitFont::Instance = saved_font;
    }
    // Labels restart at A on each call, so Add(3) followed by Add(7) gives ten items, with A to C
    // twice. The text can be a local because SendMessageA returns only once the message has been
    // handled.
    void Add(int n) {
        for (int i = 0; i < n; ++i) {
            std::u16string const text = u"ITEM " + std::u16string(1, char16_t('A' + i));
            SendMessageA(combo, ODM_CB_ADDSTRINGW, 0, LPARAM(text.c_str()));
        }
    }
    // Dispatches what a sent click may have posted, and returns when the queue is empty instead of
    // waiting for more.
    void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    HWND Open_List() {
        SendMessageA(combo, CB_SHOWDROPDOWN, 1, 0);
        return OwnerDraw::Combo_Drop_Window(combo);
    }
    RECT Client(HWND window) {
        RECT r{};
        GetClientRect(window, &r);
        return r;
    }
    LRESULT Click(HWND window, int x, int y) {
        return SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }
    std::u16string Shown() {
        OwnerDraw::WinData const* data = OwnerDraw::Find_Data(combo);
        return data->Text != nullptr ? std::u16string(data->Text) : std::u16string();
    }

    std::unique_ptr<BitFont> font;
    BitFont* saved_font = nullptr;
    HWND dialog = nullptr;
    HWND combo = nullptr;
};

TEST_F(Combo, OnlyTheArrowOpensTheList) {
    Add(3);
    SendMessageA(combo, ODM_SETMAXDROPITEMS, 0, 5);
    Click(combo, 50, 10);
    Pump();
    EXPECT_EQ(OwnerDraw::Combo_Drop_Window(combo), nullptr);
    Click(combo, int(Client(combo).right) - 10, 10);
    Pump();
    HWND const drop = OwnerDraw::Combo_Drop_Window(combo);
    ASSERT_NE(drop, nullptr);
    // Asked of the original procedure, past the owner-draw one, so that the standard control too
    // must regard its list as dropped.
    EXPECT_EQ(CallWindowProcA(OwnerDraw::Find_Original_Proc(combo), combo, CB_GETDROPPEDSTATE, 0, 0), 1);
    // Above the list: the topmost input window, holding the mouse, under the combo.
    ASSERT_GT(OwnerDraw::TopmostWindows.count, 0);
    EXPECT_EQ(OwnerDraw::TopmostWindows.items[OwnerDraw::TopmostWindows.count - 1], drop);
    EXPECT_EQ(GetCapture(), drop);
    EXPECT_EQ(OwnerDraw::Combo_Owner, combo);
}

TEST_F(Combo, SelectingShowsTheItemAndMinusOneEmptiesIt) {
    Add(3);
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Shown(), u"ITEM B");
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(-1), 0);
    EXPECT_EQ(Shown(), u"");
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), -1);
}

TEST_F(Combo, TheListIsWholeRowsHighAndStaysInTheParent) {
    Add(3);
    SendMessageA(combo, ODM_SETMAXDROPITEMS, 0, 5);
    HWND drop = Open_List();
    ASSERT_NE(drop, nullptr);
    // Three items under a limit of five give three rows, 3 x 9 = 27 pixels; the limit does not pad
    // the list.
    EXPECT_EQ(Client(drop).bottom, 3 * ROW);
    SendMessageA(combo, CB_SHOWDROPDOWN, 0, 0);
    EXPECT_EQ(OwnerDraw::Combo_Drop_Window(combo), nullptr);
    // Near the parent's foot the list is cut to the whole rows that fit.
    Add(7);
    SendMessageA(combo, ODM_SETMAXDROPITEMS, 0, 10);
    int const parent_bottom = int(Client(dialog).bottom);
    int const top = parent_bottom - 24 - 40;
    MoveWindow(combo, 10, top, 120, 24, FALSE);
    drop = Open_List();
    ASSERT_NE(drop, nullptr);
    // The list starts one pixel below the combo. With a client height of 24 the room is 64 - 24 -
    // 1 = 39 pixels, which holds 4 whole rows, so the list should be 36 high.
    int const room = parent_bottom - (top + int(Client(combo).bottom) + 1);
    RECT outer{};
    GetWindowRect(drop, &outer);
    EXPECT_EQ(int(outer.bottom - outer.top), room / ROW * ROW);
    // Makes sure the space in the parent did the cutting, and not the limit of ten rows.
    EXPECT_LT(room / ROW, 10);
}

TEST_F(Combo, EdgeClicksSelectAndOnePixelFurtherCloses) {
    Add(3);
    SendMessageA(combo, ODM_SETMAXDROPITEMS, 0, 5);
    HWND drop = Open_List();
    ASSERT_NE(drop, nullptr);
    RECT const c = Client(drop);
    // A client rectangle's right and bottom lie one past the last pixel, yet a click exactly there
    // still counts as inside. At y = 5 the row is 5 / 9 = 0.
    Click(drop, int(c.right), 5);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(OwnerDraw::Combo_Drop_Window(combo), nullptr);
    EXPECT_EQ(Shown(), u"ITEM A");
    drop = Open_List();
    // Here y is 27, and 27 / 9 = 3 would be one row past the end; the expected selection is the
    // last row, 2.
    Click(drop, 5, int(c.bottom));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    drop = Open_List();
    Click(drop, int(c.right) + 1, 5);
    EXPECT_EQ(OwnerDraw::Combo_Drop_Window(combo), nullptr);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    drop = Open_List();
    Click(drop, 5, int(c.bottom) + 1);
    EXPECT_EQ(OwnerDraw::Combo_Drop_Window(combo), nullptr);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    // A click on row 1 selects it and closes.
    drop = Open_List();
    Click(drop, 5, ROW + 2);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(Combo, WithNoItemsAClickSelectsNothing) {
    // With no items there is no row 0, so the selection stays at -1; the later click still closes
    // the list.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    HWND const drop = Open_List();
    ASSERT_NE(drop, nullptr);
    Click(drop, 5, 2);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(OwnerDraw::Combo_Drop_Window(combo), nullptr);
}

TEST_F(Combo, TheListGetsABarWhenRowsOverflowAndLosesItWhenTheyFit) {
    Add(10);
    SendMessageA(combo, ODM_SETMAXDROPITEMS, 0, 5);
    HWND const drop = Open_List();
    ASSERT_NE(drop, nullptr);
    int const full = int(Client(combo).right);
    // WM_NULL asks for nothing, but passing through the list's procedure is enough for it to check
    // whether a scroll bar is needed. The same message is used further down to trigger the
    // removal.
    SendMessageA(drop, WM_NULL, 0, 0);
    OwnerDraw::WinData* data = OwnerDraw::Find_Data(drop);
    ASSERT_NE(data->ScrollBar, nullptr);
    HWND const bar = data->ScrollBar;
    EXPECT_EQ(data->ScrollBarWidth, 20);
    EXPECT_EQ(int(Client(drop).right), full - 20);
    EXPECT_EQ(OwnerDraw::Find_Data(bar)->Buddy, drop);
    // The top row: the last page starts at 5, a negative one at 0.
    SendMessageA(drop, CB_SETTOPINDEX, 9, 0);
    EXPECT_EQ(SendMessageA(drop, CB_GETTOPINDEX, 0, 0), 5);
    SendMessageA(drop, CB_SETTOPINDEX, WPARAM(-3), 0);
    EXPECT_EQ(SendMessageA(drop, CB_GETTOPINDEX, 0, 0), 0);
    // The bar's down arrow moves the list one row.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5 * ROW - 3));
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(10, 5 * ROW - 3));
    EXPECT_EQ(SendMessageA(drop, CB_GETTOPINDEX, 0, 0), 1);
    // Held while painting is off; gone once the rows fit and painting is back.
    WNDPROC const standard = OwnerDraw::Find_Original_Proc(combo);
    // The deletions go to the original procedure, so the owner-draw code does not see them as
    // messages to the combo. Four of the ten items remain, which fit in the five visible rows.
    for (int i = 0; i < 6; ++i) CallWindowProcA(standard, combo, CB_DELETESTRING_, 0, 0);
    data = OwnerDraw::Find_Data(drop);
    data->PaintDisabled = 1;
    SendMessageA(drop, WM_NULL, 0, 0);
    EXPECT_EQ(OwnerDraw::Find_Data(drop)->ScrollBar, bar);
    OwnerDraw::Find_Data(drop)->PaintDisabled = 0;
    SendMessageA(drop, WM_NULL, 0, 0);
    EXPECT_EQ(OwnerDraw::Find_Data(drop)->ScrollBar, nullptr);
    EXPECT_EQ(int(Client(drop).right), full);
}

TEST_F(Combo, TheRowUnderTheMouseIsHotAndItsTipGoesToTheHelpLine) {
    AnswerTips = true;
    Add(3);
    SendMessageA(combo, ODM_SETMAXDROPITEMS, 0, 5);
    HWND const drop = Open_List();
    ASSERT_NE(drop, nullptr);
    // y = 2 x 9 + 1 = 19 falls in row 2, which becomes both the hot row and the number in the tip.
    SendMessageA(drop, WM_MOUSEMOVE, 0, MAKELPARAM(5, 2 * ROW + 1));
    EXPECT_EQ(OwnerDraw::Find_Data(drop)->ControlState[0], 2u);
    OwnerDraw::WinData const* line = OwnerDraw::Find_Data(GetDlgItem(dialog, HELP_LINE));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->Text, nullptr);
    EXPECT_EQ(std::u16string(line->Text), u"tip 2");
    // The combo asks its open list which row lies under a point of its own.
    POINT p{5, ROW + 1};
    ClientToScreen(drop, &p);
    ScreenToClient(combo, &p);
    EXPECT_EQ(SendMessageA(combo, ODM_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y)), 1);
}

// No items are added, so a colour belongs to an index whether or not a row exists there. An index
// of 50 or -1 is ignored, and -1 as the returned colour means that none is set.
TEST_F(Combo, ColoursShowForItemsBelowFifty) {
    SendMessageA(combo, ODM_SETITEMCOLOR, 49, 0x00FF00);
    SendMessageA(combo, ODM_SETITEMCOLOR, 50, 0x0000FF);
    SendMessageA(combo, ODM_SETITEMCOLOR, WPARAM(-1), 0x0000FF);
    EXPECT_EQ(OwnerDraw::Combo_Item_Color(combo, 49), 0x00FF00);
    EXPECT_EQ(OwnerDraw::Combo_Item_Color(combo, 50), -1);
    // Shows that the colour sent for index -1 did not land on the first item.
    EXPECT_EQ(OwnerDraw::Combo_Item_Color(combo, 0), -1);
    // Preparing the control again forgets the colours set before.
    SendMessageA(combo, ODM_INITCONTROL, 0, 0);
    EXPECT_EQ(OwnerDraw::Combo_Item_Color(combo, 49), -1);
}

} // namespace
} // namespace ownerdraw_test
