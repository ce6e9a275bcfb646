// The owner-drawn list box on a prepared dialog, driven by the messages the screens and the
// player's mouse send it: rows, colours, selections, the top row, columns and cells, the scroll bar
// that comes with one row too many, and the cut of texts too wide for their column.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "winuser_controls.h"

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "ownerdraw/listbox.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/engine/ownerdraw/dialog_opening.h"
#include "tests/fixtures/font_files.h"

namespace ownerdraw_test {
namespace {

// Sends window messages to two owner-drawn lists, one single-select and one multi-select, and
// checks their answers. The fixture installs a tiny font of known widths before the dialog opens,
// since row height and text cutting follow from it, then hooks the dialog's procedure to log
// selection notices. Tests add rows, call Settle where the scroll bar should come or go, and read
// the state back by message; the last two call the text and gauge helpers directly.
constexpr UINT ODM_ADDSTRINGW = 1229;
constexpr UINT ODM_INSERTSTRINGW = 1228;
constexpr int ROW = 5; // the test font's height 3, plus 2

// '*' 9 wide, '.' 1, the capitals 3, each advancing one more.
std::unique_ptr<BitFont> List_Font() {
    std::vector<fixtures::FontGlyph> glyphs;
    auto solid = [&](int w) {
        std::string const row(size_t(w), '#');
        glyphs.push_back({w, {row, row, row}});
    };
    solid(9);
    solid(1);
    glyphs.push_back({2, {}});
    for (int i = 0; i < 26; ++i) solid(3);
    std::vector<uint8_t> bytes = fixtures::font_file_ranged(
        fixtures::FontShape{}, {{0, '*', '*'}, {1, '.', '.'}, {2, ' ', ' '}, {3, 'A', 'Z'}}, glyphs);
    auto font = std::make_unique<BitFont>(nullptr);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    EXPECT_TRUE(font->Load(file));
    return font;
}

// Control numbers from LBN_SELCHANGE notices, oldest first. A window procedure gets no fixture
// pointer, hence the global; tests clear it just before the step they watch.
std::vector<int> Notified;
WNDPROC Dialog_Original = nullptr;

// Logs the notice, then hands every message to the earlier procedure so that the dialog still does
// its own work.
LRESULT CALLBACK Recording_Dialog(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && HIWORD(wparam) == LBN_SELCHANGE) Notified.push_back(int(LOWORD(wparam)));
    return Dialog_Original != nullptr ? CallWindowProcA(Dialog_Original, window, message, wparam, lparam) : 0;
}

class ListBox : public Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        font = List_Font();
        saved_font = BitFont::Instance;
        BitFont::Instance = font.get();
        Notified.clear();
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 300;
        layout.cy = 200;
        layout.items = {Item(300, 0x83, "", CHILD), Item(301, 0x83, "", CHILD | LBS_MULTIPLESEL)};
        resources.dialogs[920] = tv2test::write_template(layout);
        dialog = Open(920);
        ASSERT_NE(dialog, nullptr);
        // The old procedure must be fetched before the entry is replaced. Read afterwards it would
        // be the recorder, which would then call itself without end.
        Dialog_Original = OwnerDraw::Find_Original_Proc(dialog);
        OwnerDraw::DialogProcs.updateValue(dialog, &Recording_Dialog);
        list = GetDlgItem(dialog, 300);
        multi = GetDlgItem(dialog, 301);
        // Inner height 50: ten whole rows.
        MoveWindow(list, 10, 10, 200, 52, FALSE);
        MoveWindow(multi, 10, 100, 200, 52, FALSE);
    }
    // The font pointer goes back after the base tear-down, so messages sent during it still meet
    // the test font, which is freed later with the fixture.
    void TearDown() override {
        Opening::TearDown();
        BitFont::Instance = saved_font;
    }

    int Add(HWND window, std::u16string const& text) {
        return int(SendMessageA(window, ODM_ADDSTRINGW, 0, LPARAM(text.c_str())));
    }
    // Every call starts again at A and wraps after 26 rows, so texts can repeat. Each is five
    // characters long, which the length checks count on.
    void Add_Rows(HWND window, int n) {
        for (int i = 0; i < n; ++i) Add(window, u"ROW " + std::u16string(1, char16_t('A' + i % 26)));
    }
    // A message that ends through the list's common exit, where the bar comes and goes.
    void Settle(HWND window) { SendMessageA(window, LB_GETTEXTLEN, 0, 0); }
    HWND Bar(HWND window) { return reinterpret_cast<HWND>(SendMessageA(window, ODM_GETSCROLLBAR, 0, 0)); }
    int Width(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return int(r.right - r.left);
    }
    std::u16string Text(HWND window, int index) {
        char16_t buffer[600] = {};
        SendMessageA(window, ODM_GETITEMTEXTW, WPARAM(index), LPARAM(buffer));
        return buffer;
    }

    std::unique_ptr<BitFont> font;
    BitFont* saved_font = nullptr;
    HWND dialog = nullptr;
    HWND list = nullptr;
    HWND multi = nullptr;
};

// The height is the font's 3 plus 2. A null WM_SETFONT leaves just the 2, and ODM_INITCONTROL
// takes the game font's height again.
TEST_F(ListBox, ItemHeightComesFromTheGameFontAndZeroedMetricsGiveTwo) {
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), ROW);
    SendMessageA(list, WM_SETFONT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 2);
    SendMessageA(list, ODM_INITCONTROL, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), ROW);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), -1);
}

// The inner height holds 50 / 5 = 10 rows, so the eleventh is the first to need a bar. The bar
// takes its 20 pixels from the list, which shrinks from 200 to 180.
TEST_F(ListBox, OneRowMoreThanFitsAddsATwentyPixelBar) {
    // Empty: no bar, even after a paint.
    InvalidateRect(list, nullptr, FALSE);
    UpdateWindow(list);
    Settle(list);
    EXPECT_EQ(Bar(list), nullptr);
    Add_Rows(list, 10);
    Settle(list);
    EXPECT_EQ(Bar(list), nullptr);
    EXPECT_EQ(Width(list), 200);
    Add_Rows(list, 1);
    Settle(list);
    HWND const bar = Bar(list);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Width(bar), 20);
    EXPECT_EQ(Width(list), 180);
    EXPECT_EQ(OwnerDraw::Find_Data(bar)->Buddy, list);
    EXPECT_EQ(SendMessageA(list, ODM_HASSCROLLBAR, 0, 0), 1);
    // Removing the row removes the bar and gives the width back.
    SendMessageA(list, LB_DELETESTRING, 10, 0);
    Settle(list);
    EXPECT_EQ(Bar(list), nullptr);
    EXPECT_EQ(OwnerDraw::Find_Data(bar), nullptr);
    EXPECT_EQ(Width(list), 200);
    // While painting is held off the bar stays.
    Add_Rows(list, 1);
    Settle(list);
    ASSERT_NE(Bar(list), nullptr);
    SendMessageA(list, ODM_SETPAINTDISABLED, 0, 1);
    SendMessageA(list, LB_DELETESTRING, 10, 0);
    Settle(list);
    // A second pass through the common exit must not remove the bar either.
    Settle(list);
    EXPECT_NE(Bar(list), nullptr);
}

TEST_F(ListBox, TheBarsDownArrowMovesTheViewOneRow) {
    Add_Rows(list, 15);
    Settle(list);
    HWND const bar = Bar(list);
    ASSERT_NE(bar, nullptr);
    // The bar's inner height is 50: its down arrow is below row 28.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 45));
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(10, 45));
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 1);
    // A click on the list's first visible row selects row 1.
    Notified.clear();
    // y 2 lies in the first visible row; with the top at 1 that is 1 + 2 / 5 = row 1.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 2));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 1, 0), 1);
    EXPECT_FALSE(Notified.empty());
}

TEST_F(ListBox, CurrentSelectionAndTopIndex) {
    Add_Rows(list, 15);
    SendMessageA(list, LB_SETCURSEL, 3, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 3, 0), 1);
    Notified.clear();
    // -1 clears the selection. A standard list box sends no LBN_SELCHANGE for LB_SETCURSEL, but
    // this one does.
    SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 3, 0), 0);
    EXPECT_FALSE(Notified.empty());
    SendMessageA(list, LB_SETCURSEL, 5, 0);
    Notified.clear();
    // The last row is 14, so 15 is refused and 5 stays selected, yet one notice is still sent.
    SendMessageA(list, LB_SETCURSEL, 15, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 5);
    EXPECT_EQ(Notified.size(), 1u);
    // 15 rows, 10 visible: the last page starts at 5.
    SendMessageA(list, LB_SETTOPINDEX, 12, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 5);
    SendMessageA(list, LB_SETTOPINDEX, 2, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 2);
    // An empty list keeps its top at 0.
    SendMessageA(multi, LB_SETTOPINDEX, 4, 0);
    EXPECT_EQ(SendMessageA(multi, LB_GETTOPINDEX, 0, 0), 0);
    // With the top at 2, y 7 gives 2 + 7 / 5 = row 3. y 60 is below the 50 pixels of rows and x
    // 250 is right of the list, so both answer -1.
    EXPECT_EQ(SendMessageA(list, ODM_ITEMFROMPOINT, 0, MAKELPARAM(5, 7)), 3);
    EXPECT_EQ(SendMessageA(list, ODM_ITEMFROMPOINT, 0, MAKELPARAM(5, 60)), -1);
    EXPECT_EQ(SendMessageA(list, ODM_ITEMFROMPOINT, 0, MAKELPARAM(250, 7)), -1);
}

TEST_F(ListBox, MultipleSelectionAllInOrderAndARightClickClears) {
    Add_Rows(multi, 4);
    // Index -1 addresses all rows at once; -2, tried at the end, is refused.
    SendMessageA(multi, LB_SETSEL, 1, -1);
    int items[8] = {};
    ASSERT_EQ(SendMessageA(multi, LB_GETSELITEMS, 8, LPARAM(items)), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i], i);
    EXPECT_EQ(SendMessageA(multi, LB_GETSELITEMS, 2, LPARAM(items)), 2);
    // A click toggles its row.
    SendMessageA(multi, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 2 * ROW + 1));
    EXPECT_EQ(SendMessageA(multi, LB_GETSEL, 2, 0), 0);
    EXPECT_EQ(SendMessageA(multi, LB_GETSELCOUNT, 0, 0), 3);
    // The click falls on row 0 but clears every selected row and the current selection.
    SendMessageA(multi, WM_RBUTTONDOWN, 0, MAKELPARAM(20, 2));
    EXPECT_EQ(SendMessageA(multi, LB_GETSELCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(multi, LB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageA(multi, LB_SETSEL, 1, -2), LB_ERR);
}

// A column is named by its x: ODM_ADDCOLUMN takes the width in wparam and x in lparam, and answers
// x. ODM_SETCELL wants that exact x and a row number, while ODM_GETCELLTIP takes a point in
// pixels.
TEST_F(ListBox, ColumnsCellsAndTips) {
    Add_Rows(list, 3);
    EXPECT_EQ(SendMessageA(list, ODM_ADDCOLUMN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, ODM_ADDCOLUMN, 40, 60), 60);
    // An x that exists answers x and adds nothing: removing it once more finds none.
    EXPECT_EQ(SendMessageA(list, ODM_ADDCOLUMN, 10, 60), 60);
    EXPECT_EQ(SendMessageA(list, ODM_REMOVECOLUMN, 0, 60), 60);
    EXPECT_EQ(SendMessageA(list, ODM_REMOVECOLUMN, 0, 60), -1);
    EXPECT_EQ(SendMessageA(list, ODM_REMOVECOLUMN, 0, 77), -1);
    SendMessageA(list, ODM_ADDCOLUMN, 40, 60);
    OwnerDraw::CellData cell;
    cell.kind = 1;
    cell.text = u"NAME";
    cell.tip = u"THE TIP";
    EXPECT_EQ(SendMessageA(list, ODM_SETCELL, MAKEWPARAM(60, 1), LPARAM(&cell)), 60);
    // Rows run from 0 to 2, so 3 is refused. 61 is refused too, although it lies inside the column
    // at 60.
    EXPECT_EQ(SendMessageA(list, ODM_SETCELL, MAKEWPARAM(60, 3), LPARAM(&cell)), -1);
    EXPECT_EQ(SendMessageA(list, ODM_SETCELL, MAKEWPARAM(61, 1), LPARAM(&cell)), -1);
    char16_t tip[64] = {u'x'};
    // x 70 falls in the column from 60 to 99, and y 6 gives 6 / 5 = row 1. The answer 0 alone does
    // not prove a tip: a column without cells answers 0 as well, while a cell with an empty tip
    // answers 1.
    EXPECT_EQ(SendMessageA(list, ODM_GETCELLTIP, MAKEWPARAM(70, ROW + 1), LPARAM(tip)), 0);
    EXPECT_EQ(std::u16string(tip), u"THE TIP");
    // Setting row 1 filled row 0 with an empty cell: its tip is empty.
    tip[0] = u'x';
    EXPECT_EQ(SendMessageA(list, ODM_GETCELLTIP, MAKEWPARAM(70, 1), LPARAM(tip)), 1);
    EXPECT_EQ(tip[0], 0);
    // The first column has no cells for rows added before it.
    EXPECT_EQ(SendMessageA(list, ODM_GETCELLTIP, MAKEWPARAM(10, ROW + 1), LPARAM(tip)), 0);
}

TEST_F(ListBox, InsertingShiftsColoursSelectionsAndCells) {
    Add_Rows(multi, 4);
    SendMessageA(multi, ODM_SETITEMCOLOR, 2, 0x0000FF);
    SendMessageA(multi, ODM_SETITEMCOLOR, 3, 0x00FF00);
    SendMessageA(multi, LB_SETSEL, 1, 2);
    SendMessageA(multi, ODM_ADDCOLUMN, 0, 0);
    // A width of 0 does not make the column unreachable: the lookups at x 55 below still hit it.
    SendMessageA(multi, ODM_ADDCOLUMN, 0, 50);
    OwnerDraw::CellData cell;
    cell.kind = 1;
    cell.text = u"C";
    cell.tip = u"TWO";
    SendMessageA(multi, ODM_SETCELL, MAKEWPARAM(50, 2), LPARAM(&cell));
    // Old row 2 becomes row 3, and its text, selection and cell must move together, or the tip and
    // mark would end up on another row.
    EXPECT_EQ(SendMessageA(multi, ODM_INSERTSTRINGW, 2, LPARAM(u"NEW")), 2);
    EXPECT_EQ(Text(multi, 2), u"NEW");
    EXPECT_EQ(Text(multi, 3), u"ROW C");
    EXPECT_EQ(SendMessageA(multi, LB_GETSEL, 2, 0), 0);
    EXPECT_EQ(SendMessageA(multi, LB_GETSEL, 3, 0), 1);
    char16_t tip[16] = {};
    EXPECT_EQ(SendMessageA(multi, ODM_GETCELLTIP, MAKEWPARAM(55, 3 * ROW), LPARAM(tip)), 0);
    EXPECT_EQ(std::u16string(tip), u"TWO");
    // The new row got an empty cell of its own, hence 1.
    EXPECT_EQ(SendMessageA(multi, ODM_GETCELLTIP, MAKEWPARAM(55, 2 * ROW), LPARAM(tip)), 1);
    // The item data words are the lists' own: a stored word comes back.
    SendMessageA(multi, LB_SETITEMDATA, 3, 77);
    EXPECT_EQ(SendMessageA(multi, LB_GETITEMDATA, 3, 0), 77);
    EXPECT_EQ(SendMessageA(multi, LB_GETITEMDATA, 9, 0), LB_ERR);
}

TEST_F(ListBox, ItemTextsFillOnlyTheBufferTheirLengthAsksFor) {
    Add_Rows(list, 2);
    ASSERT_EQ(SendMessageA(list, LB_GETTEXTLEN, 1, 0), 5);
    // Sized by LB_GETTEXTLEN + 1; an index far past the items touches nothing past the first cell.
    std::vector<char16_t> wide(6, u'x');
    EXPECT_EQ(SendMessageA(list, ODM_GETTEXTW, 1, LPARAM(wide.data())), 5);
    EXPECT_EQ(std::u16string(wide.data()), u"ROW B");
    std::vector<char16_t> small(2, u'x');
    EXPECT_EQ(SendMessageA(list, ODM_GETTEXTW, 5000, LPARAM(small.data())), 0);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[1], u'x');
    std::vector<char> narrow(6, 'x');
    EXPECT_EQ(SendMessageA(list, ODM_GETTEXTA, 0, LPARAM(narrow.data())), 5);
    EXPECT_STREQ(narrow.data(), "ROW A");
    EXPECT_EQ(SendMessageA(list, ODM_GETTEXTA, 7000, LPARAM(narrow.data())), 0);
    EXPECT_EQ(narrow[0], 0);
}

TEST_F(ListBox, TextsTooWideEndInAnEllipsis) {
    // Measured with the font the cut uses: 4 per capital and 2 per dot, spacing included, so
    // ABCDEFGH is 32 and the ellipsis 6.
    auto width = [&](std::u16string const& s) {
        int w = 0, h = 0;
        font->GetTextDimension(reinterpret_cast<unsigned short const*>(s.c_str()), &w, &h, 0);
        return w;
    };
    struct Case {
        std::u16string text;
        int width;
        std::u16string shown;
    };
    // At 31 the ellipsis leaves 31 - 6 = 25, room for six capitals of 4. At 18 it leaves 12, three
    // capitals; at 17 only 11, so two. The ellipsis is written even where it does not fit, as at
    // width 0.
    Case const cases[] = {
        {u"ABCDEFGH", width(u"ABCDEFGH"), u"ABCDEFGH"},
        {u"ABCDEFGH", width(u"ABCDEFGH") - 1, u"ABCDEF..."},
        {u"ABCDEFGH", width(u"ABC..."), u"ABC..."},
        {u"ABCDEFGH", width(u"ABC...") - 1, u"AB..."},
        // One character too wide for its column.
        {u"*", width(u"*") - 1, u"..."},
        {u"ABC", 0, u"..."},
    };
    for (Case const& c : cases) {
        char16_t out[64] = {};
        OwnerDraw::Cut_To_Width(font.get(), c.text.c_str(), c.width, out, 64);
        EXPECT_EQ(std::u16string(out), c.shown) << c.width;
    }
    // Never more than the room given.
    char16_t small[5] = {};
    OwnerDraw::Cut_To_Width(font.get(), u"ABCDEFGH", 4, small, 5);
    EXPECT_EQ(std::u16string(small), u"...");
}

TEST_F(ListBox, GaugeColoursByValue) {
    struct Case {
        int value;
        COLORREF colour;
        int drawn;
    };
    // A COLORREF has blue above green above red. -1 is drawn as a full gauge of 1000 in blue.
    // Otherwise the value is drawn as it stands and the colour changes at 300 and 500: 299 is
    // green, 300 and 499 yellow, 500 red.
    Case const cases[] = {{-1, 0xC00000, 1000}, {0, 0x00C000, 0},     {299, 0x00C000, 299},
                          {300, 0x00C0C0, 300}, {499, 0x00C0C0, 499}, {500, 0x0000C0, 500}};
    for (Case const& c : cases) {
        EXPECT_EQ(OwnerDraw::Gauge_Color(c.value), c.colour) << c.value;
        EXPECT_EQ(OwnerDraw::Gauge_Value(c.value), c.drawn) << c.value;
    }
}

} // namespace
} // namespace ownerdraw_test
