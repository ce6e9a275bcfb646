// The debug pages and their window: printing, scrolling and panning on a page, the window made
// from a fixture dialog 248 beside a 640 x 480 parent, and the window's test keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "harness/mono.h"
#include "mxaudio/audiodsd.h"
#include "mxaudio/audtimer.h"
#include "mxaudio/streamer.h"
#include "sound/audio.h"
#include "sound/vox.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/game_sound.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/sound_events.h"
#include "tests/fixtures/wav_files.h"
#include "winport/core/host.h"
#include "winport/core/paths.h"
#include "winport/gdi32/gdi_testing.h"

namespace {

// The cells of a row carry no terminating zero, so the text is taken by length. Neither the row
// nor column + count is checked: a caller must stay within the 80 columns.
std::string Row(MonoClass const& page, int row, int column = 0, int count = MonoClass::COLUMNS) {
    return std::string(page.Text[row] + column, size_t(count));
}

// Compares the characters only. A page whose attributes were filled still counts as blank, which
// is why tests of attributes read Attrib themselves.
bool Blank(MonoClass const& page) {
    for (int row = 0; row < MonoClass::ROWS; row++)
        if (Row(page, row) != std::string(MonoClass::COLUMNS, ' ')) return false;
    return true;
}

// The module's state is global and outlives a test, so the fixtures call this before and after. It
// leaves MonoStreamCount and MonoTestController as they are: a test that starts streams or changes
// the controller has to undo that itself.
void Reset_Module() {
    Mono_Window_Shutdown();
    MonoClass::Enabled = false;
    MonoWindowRequested = false;
    MonoWindowAllowed = false;
    MonoTestHandle = nullptr;
    MonoVoicePriority = 0;
    MonoVoiceIndex = 0;
}

// A page on its own, printing switched on.
struct Page : ::testing::Test {
    // Enabled is one switch shared by all pages, so it has to go off again in TearDown or the next
    // test would start with printing on.
    void SetUp() override { MonoClass::Enabled = true; }
    void TearDown() override { MonoClass::Enabled = false; }
    MonoClass page{3};
};

TEST(MonoPages, PrintingWhileHiddenLeavesThePagesBlank) {
    Reset_Module();
    // The pages are made even without a parent window and without permission to show; only the
    // window depends on those.
    Mono_Window_Init(nullptr, nullptr, false);
    for (int n = 0; n < MonoClass::PAGES; n++) {
        ASSERT_NE(MonoClass::Get_Page(n), nullptr);
        EXPECT_EQ(MonoClass::Get_Page(n)->Get_Handle(), n);
    }
    // One past each end of the range: a bad number gives null rather than a neighbouring page.
    EXPECT_EQ(MonoClass::Get_Page(8), nullptr);
    EXPECT_EQ(MonoClass::Get_Page(-1), nullptr);
    EXPECT_EQ(Mono_Viewed_Page(), MonoClass::Get_Page(0));
    MonoClass* const four = MonoClass::Get_Page(4);
    four->Set_Cursor(0, 0);
    four->Printf("House %s:%x\n", "Gold", 7);
    four->Text_Print("later", 2, 2, 1);
    four->Fill_Attrib(0, 0, 5, 5, 1);
    four->Scroll(1);
    // Printing goes on only after the calls above. They must have been dropped when made, not kept
    // back until the page is switched on.
    MonoClass::Enabled = true;
    EXPECT_TRUE(Blank(*four));
    EXPECT_EQ(four->Attrib[0][0], 0);
    EXPECT_EQ(four->DefaultAttribute, 0);
    MonoClass::Enabled = false;
    Mono_Window_Shutdown();
    // Shutdown takes the pages with it, so a pointer fetched earlier, such as four, is not to be
    // used from here on.
    EXPECT_EQ(MonoClass::Get_Page(4), nullptr);
}

TEST_F(Page, ALineFeedPrintsABlankAndMovesTheCursorDown) {
    page.Set_Cursor(0, 0);
    page.Print("AB\n");
    EXPECT_EQ(Row(page, 0, 0, 4), "AB  ");
    EXPECT_EQ(page.CursorX, 0);
    EXPECT_EQ(page.CursorY, 1);
    // The rest of the text goes on along the row it started on.
    page.Set_Cursor(3, 1);
    // "House Gold:0" fills columns 3 to 14, the line feed puts a blank in column 15, and
    // "Logic:beef" follows in columns 16 to 25: 23 cells, all on row 1.
    page.Printf("House %s:%x\nLogic:%x", "Gold", 0, 0xBEEF);
    EXPECT_EQ(Row(page, 1, 3, 23), "House Gold:0 Logic:beef");
    EXPECT_EQ(Row(page, 2, 0, 10), std::string(10, ' '));
    // The cursor parts from the text here. The line feed set it to column 0 of row 2, and the ten
    // characters of "Logic:beef" then moved it to column 10, though they were stored on row 1.
    EXPECT_EQ(page.CursorX, 10);
    EXPECT_EQ(page.CursorY, 2);
}

TEST_F(Page, TextIsCutAtTheRightEdge) {
    std::string line;
    for (int i = 0; i < 85; i++) line += char('a' + i % 26);
    page.Print(line.c_str());
    EXPECT_EQ(Row(page, 0), line.substr(0, 80));
    EXPECT_EQ(Row(page, 1, 0, 5), "     ");
    // The cursor counts the characters given, not those stored: 80 are kept, yet it stands at 85
    // and does not wrap to the next row.
    EXPECT_EQ(page.CursorX, 85);
    // Cut at the sub-window's edge as well.
    page.Sub_Window(10, 5, 4, 3);
    // The cursor is relative to the sub-window, so 0, 0 is column 10 of row 5. Four columns fit,
    // 10 to 13, and the row is read from column 8 to show that both sides stay blank.
    page.Set_Cursor(0, 0);
    page.Print("123456");
    EXPECT_EQ(Row(page, 5, 8, 8), "  1234  ");
}

TEST_F(Page, BoxDrawingCharactersPrintAsAscii) {
    // The input is unsigned so that codes above 127 can be written as numbers and shown as such on
    // failure; the cast to char, which may be signed, happens at the call.
    struct Case {
        unsigned char in;
        char out;
    };
    // The table also holds characters that pass unchanged, 182 and 'x', so not every code above
    // 127 is replaced. The line feed maps to a blank, which is the blank seen when a text contains
    // one.
    for (Case c : {Case{179, '|'}, Case{196, '-'}, Case{205, '='}, Case{180, '+'},       Case{181, '+'},
                   Case{191, '+'}, Case{192, '+'}, Case{193, '+'}, Case{194, '+'},       Case{195, '+'},
                   Case{197, '+'}, Case{198, '+'}, Case{209, '+'}, Case{213, '+'},       Case{216, '+'},
                   Case{217, '+'}, Case{218, '+'}, Case{10, ' '},  Case{182, char(182)}, Case{'x', 'x'}}) {
        EXPECT_EQ(MonoClass::Map_Character(char(c.in)), c.out) << int(c.in);
    }
    // A braced list adds no terminator of its own, so the closing 0 is needed for Print to find
    // the end.
    char const text[] = {char(218), char(196), char(191), char(179), char(205), 0};
    page.Print(text);
    EXPECT_EQ(Row(page, 0, 0, 5), "+-+|=");
}

TEST_F(Page, ScrollAndPanMoveTheSubWindowByOne) {
    page.Sub_Window(10, 5, 3, 3);
    // Each line gets its own row number as attribute, 0, 1 and 2, so that the checks below can
    // tell whether attributes travel with the text.
    for (int y = 0; y < 3; y++) page.Text_Print(y == 0 ? "abc" : y == 1 ? "def" : "ghi", 0, y, y);
    // Markers just above and just below the sub-window, which covers rows 5 to 7. They must
    // survive the scrolling.
    page.Text[4][10] = 'X';
    page.Text[8][10] = 'Y';
    // Only the sign of the argument counts: 5 moves the text up by one row, not five. Row 5 takes
    // "def" with its attribute 1, and the freed row 7 becomes blank with attribute 0.
    page.Scroll(5);
    EXPECT_EQ(Row(page, 5, 10, 3), "def");
    EXPECT_EQ(Row(page, 6, 10, 3), "ghi");
    EXPECT_EQ(Row(page, 7, 10, 3), "   ");
    EXPECT_EQ(page.Attrib[5][10], 1);
    EXPECT_EQ(page.Attrib[7][10], 0);
    EXPECT_EQ(page.Text[4][10], 'X');
    EXPECT_EQ(page.Text[8][10], 'Y');
    // A negative value moves the text down. The line "abc" was lost in the first scroll, so row 5
    // comes back blank.
    page.Scroll(-1);
    EXPECT_EQ(Row(page, 5, 10, 3), "   ");
    EXPECT_EQ(Row(page, 6, 10, 3), "def");
    EXPECT_EQ(Row(page, 7, 10, 3), "ghi");
    // A positive value moves the text left: "def" becomes "ef " and "ghi" becomes "hi ". The
    // columns read on either side, 9 and 13, stay blank.
    page.Pan(1);
    EXPECT_EQ(Row(page, 6, 9, 5), " ef  ");
    EXPECT_EQ(Row(page, 7, 10, 3), "hi ");
    // Panning back does not restore what fell off the edge: "hi " becomes " hi", without its "g".
    page.Pan(-1);
    EXPECT_EQ(Row(page, 7, 9, 5), "  hi ");
    // A sub-window reaching past the page is cut to it.
    page.Sub_Window(78, 23, 10, 10);
    // The cut leaves columns 78 and 79 of rows 23 and 24. The mark in the last cell goes up to row
    // 23 with the scroll and left to column 78 with the pan, so both moves must work within the
    // cut area.
    page.Text[24][79] = 'Z';
    page.Scroll(1);
    page.Pan(1);
    EXPECT_EQ(page.Text[23][78], 'Z');
}

TEST_F(Page, FillAttribIsRelativeToTheSubWindow) {
    page.Sub_Window(10, 5, 20, 10);
    page.Fill_Attrib(1, 1, 2, 1, 1);
    // The origin 10, 5 plus the offset 1, 1 gives column 11, row 6, and a width of 2 adds column
    // 12. The whole page is checked so that a stray cell anywhere shows up.
    for (int y = 0; y < MonoClass::ROWS; y++)
        for (int x = 0; x < MonoClass::COLUMNS; x++)
            EXPECT_EQ(page.Attrib[y][x], (y == 6 && (x == 11 || x == 12)) ? 1 : 0) << x << "," << y;
    // The sub-window only shifts the rectangle and does not clip it. This one covers columns -10
    // to 89 and rows -15 to 84, is cut to the page, and so reaches cells 0, 0 and 79, 24, both
    // outside the sub-window.
    page.Fill_Attrib(-20, -20, 100, 100, 2);
    EXPECT_EQ(page.Attrib[0][0], 2);
    EXPECT_EQ(page.Attrib[24][79], 2);
}

TEST_F(Page, ClearMarksThePageChangedAndPrintingUnmarksIt) {
    page.Print("x");
    EXPECT_FALSE(page.Is_Changed());
    // The changed mark belongs to Clear: it is set by clearing, and the next print takes it off
    // again.
    page.Clear();
    EXPECT_TRUE(page.Is_Changed());
    EXPECT_EQ(page.Text[0][0], ' ');
    page.Print("y");
    EXPECT_FALSE(page.Is_Changed());
}

TEST_F(Page, ACursorOutsideThePageWritesNothing) {
    // Set_Cursor stores the values as given, without clamping. It is the printing that has to
    // leave out cells off the page, while still moving the cursor on, here from 200 to 201.
    page.Set_Cursor(200, -4);
    EXPECT_EQ(page.CursorX, 200);
    EXPECT_EQ(page.CursorY, -4);
    page.Print("X");
    EXPECT_TRUE(Blank(page));
    EXPECT_EQ(page.CursorX, 201);
    page.Set_Cursor(0, 30);
    page.Print("X");
    // Three characters fall on columns -3, -2 and -1 and are dropped; the fourth, "D", lands in
    // column 0.
    page.Set_Cursor(-3, 0);
    page.Print("ABCD");
    EXPECT_EQ(Row(page, 0, 0, 2), "D ");
    // Values at the ends of the range neither wrap round nor reach outside the page.
    page.Sub_Window(0x7FFFFFF0, 0, 0x7FFFFFFF, 1);
    page.Set_Cursor(0x7FFFFFF0, 0);
    page.Print("far");
    page.Scroll(1);
    page.Pan(-1);
    page.Fill_Attrib(0x7FFFFFF0, 0, 0x7FFFFFFF, 1, 1);
    // By plain arithmetic the right edge is -0x7FFFFFFF + 0x7FFFFFFF = 0, so the sub-window ends
    // just before the first column and nothing may be written.
    page.Sub_Window(-0x7FFFFFFF, -5, 0x7FFFFFFF, 30);
    page.Set_Cursor(0x7FFFFFFF, 5);
    page.Print("far");
    // The "D" printed earlier is still alone on row 0, which shows that none of the extreme calls
    // printed, scrolled, panned or filled anything on it.
    EXPECT_EQ(Row(page, 0, 0, 2), "D ");
    EXPECT_EQ(page.Attrib[0][79], 0);
}

TEST_F(Page, WideTextAndLongFormats) {
    page.Text_Print(L"wide", 3, 3, 1);
    EXPECT_EQ(Row(page, 3, 3, 4), "wide");
    // The attribute applies to exactly the four cells of the text, columns 3 to 6; the cell after
    // it keeps 0.
    for (int x = 3; x < 7; x++) EXPECT_EQ(page.Attrib[3][x], 1);
    EXPECT_EQ(page.Attrib[3][7], 0);
    page.Set_Cursor(0, 5);
    page.Printf(L"%d-%ls", 42, L"ok");
    EXPECT_EQ(Row(page, 5, 0, 5), "42-ok");
    // A formatted text is cut at 255 characters: the cursor shows how many were printed.
    std::string const long_text(400, 'q');
    page.Set_Cursor(0, 6);
    page.Printf("%s", long_text.c_str());
    EXPECT_EQ(page.CursorX, 255);
    std::wstring const long_wide(400, L'q');
    page.Set_Cursor(0, 7);
    page.Printf(L"%ls", long_wide.c_str());
    // For the wide format only the upper limit is checked, not the exact count as in the narrow
    // case.
    EXPECT_LE(page.CursorX, 255);
    std::wstring const longer(2000, L'r');
    page.Text_Print(longer.c_str(), 0, 8, 0);
    // Plain wide text has a larger limit than formatted text: 1023 of the 2000 characters are
    // taken, as the cursor shows.
    EXPECT_EQ(page.CursorX, 1023);
}

// Runs as the fatal hook in the death tests and writes to stderr, since that is the stream they
// match against. It uses page 4 without a check, so it may be installed only when the pages exist.
void Say_Page_Four() {
    std::fprintf(stderr, "page 4 [%.5s] %d\n", MonoClass::Get_Page(4)->Text[0],
                 MonoClass::Get_Page(4)->CursorX);
}

TEST(MonoPagesDeathTest, AFatalErrorPrintsOnPageFour) {
    // The block runs in a child process, so the hook and the switches set there do not reach the
    // other tests. The expected text shows the order: the message is on page 4, with the cursor at
    // 3, before the hook runs, and "x 3" reaches stderr after it.
    EXPECT_EXIT(
        {
            Reset_Module();
            Mono_Window_Init(nullptr, nullptr, false);
            MonoClass::Enabled = true;
            Fatal_Shutdown_Hook = Say_Page_Four;
            Fatal("x %d", 3);
        },
        testing::ExitedWithCode(1), "page 4 \\[x 3  \\] 3\nx 3");
    // Hidden, the page stays blank; without pages nothing is printed.
    EXPECT_EXIT(
        {
            Reset_Module();
            Mono_Window_Init(nullptr, nullptr, false);
            Fatal_Shutdown_Hook = Say_Page_Four;
            Fatal("x %d", 3);
        },
        testing::ExitedWithCode(1), "page 4 \\[     \\] 0\nx 3");
    // The reset has removed the pages, so the hook is not installed here. The anchors in the
    // pattern demand that "y" is a line of its own.
    EXPECT_EXIT(
        {
            Reset_Module();
            MonoClass::Enabled = true;
            Fatal("y");
        },
        testing::ExitedWithCode(1), "^y$");
}

// ---- The window ----

LRESULT CALLBACK Parent_Proc(HWND window, UINT message, WPARAM word, LPARAM value) {
    return DefWindowProcA(window, message, word, value);
}

struct Window : ::testing::Test {
    // The template has to be in place before a test creates the debug window, which is built from
    // dialog 248. The parent is a real window of known size, because the debug window's position
    // is derived from it.
    void SetUp() override {
        Reset_Module();
        tv2test::TemplateLayout layout;
        layout.style = WS_POPUP | WS_CAPTION;
        resources.dialogs[248] = tv2test::write_template(layout);
        WNDCLASSA type{};
        type.lpfnWndProc = Parent_Proc;
        type.lpszClassName = "MonoParent";
        // The result is not checked: from the second test in a process on, the class already
        // exists and the call fails, while the first registration still serves.
        RegisterClassA(&type);
        parent = CreateWindowExA(0, "MonoParent", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        // The debug window goes before its parent, as destroying a window also takes the windows
        // it owns and its children with it.
        Reset_Module();
        DestroyWindow(parent);
    }
    tv2test::DialogResources resources;
    HWND parent = nullptr;
};

TEST_F(Window, ShowingMakesTheWindowBesideTheParent) {
    Mono_Window_Init(nullptr, parent, true);
    // Init with permission only prepares. The window comes with Mono_Window_Create, and even then
    // it is hidden, leaves the focus with the parent and keeps printing off.
    EXPECT_EQ(MonoWindow, nullptr);
    Mono_Window_Create();
    ASSERT_NE(MonoWindow, nullptr);
    EXPECT_FALSE(IsWindowVisible(MonoWindow));
    EXPECT_EQ(GetFocus(), parent);
    EXPECT_FALSE(MonoClass::Enabled);
    RECT rect{};
    GetWindowRect(MonoWindow, &rect);
    // The parent's right edge at 640 plus a gap of 5.
    EXPECT_EQ(rect.left, 645);
    EXPECT_EQ(rect.top, 0);
    // 79 * 7 + 20 = 573 wide and 25 * 13 + 20 = 345 high: cells of 7 by 13 pixels with 10 pixels
    // of border on each side.
    EXPECT_EQ(rect.right - rect.left, 79 * 7 + 20);
    EXPECT_EQ(rect.bottom - rect.top, 25 * 13 + 20);
    // Eight points at 96 dots per inch.
    LOGFONTA font{};
    ASSERT_EQ(GetObjectA(MonoFont, sizeof font, &font), int(sizeof font));
    // 8 * 96 / 72 is 10.67, rounded to 11. The minus sign asks for the height of the characters
    // rather than that of the whole cell.
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_EQ(font.lfWidth, 0);
    EXPECT_EQ(font.lfWeight, 0);
    EXPECT_STREQ(font.lfFaceName, "Courier");
    // Column 3 gives 10 + 3 * 7 = 31 and row 2 gives 10 + 2 * 13 = 36.
    POINT const at = MonoClass::MonoPoint(3, 2);
    EXPECT_EQ(at.x, 31);
    EXPECT_EQ(at.y, 36);
    Mono_Window_Show();
    EXPECT_TRUE(IsWindowVisible(MonoWindow));
    EXPECT_TRUE(MonoClass::Enabled);
    EXPECT_TRUE(Mono_Window_Is_Active());
    // Showing must not take the keyboard from the parent.
    EXPECT_EQ(GetFocus(), parent);
    Mono_Window_Hide();
    EXPECT_FALSE(IsWindowVisible(MonoWindow));
    EXPECT_FALSE(Mono_Window_Is_Active());
    // Shutdown sets both globals to null, so the handles are kept here to ask afterwards whether
    // the objects themselves are gone.
    HWND const made = MonoWindow;
    HFONT const font_made = MonoFont;
    Mono_Window_Shutdown();
    EXPECT_EQ(MonoWindow, nullptr);
    EXPECT_EQ(MonoFont, nullptr);
    // GetObjectA returns 0 and DestroyWindow fails for handles that no longer exist, so neither
    // the font nor the window was merely forgotten.
    EXPECT_EQ(GetObjectA(font_made, sizeof font, &font), 0);
    EXPECT_FALSE(IsWindowVisible(made));
    EXPECT_FALSE(DestroyWindow(made));
}

TEST_F(Window, DrawingSetsTheColoursOfTheLastCell) {
    Mono_Window_Init(nullptr, parent, true);
    Mono_Window_Show();
    ASSERT_TRUE(MonoClass::Enabled);
    // Two different colours, so that a swap of text and background can be told from the normal
    // order.
    MonoBackColor = RGB(1, 2, 3);
    MonoTextColor = RGB(4, 5, 6);
    MonoClass* const page = Mono_Viewed_Page();
    page->Print("abc");
    page->Text_Print("d", 3, 0, 1);
    HDC const dc = GetDC(MonoWindow);
    // The last cell drawn was inverted.
    EXPECT_EQ(SetBkColor(dc, 0), RGB(4, 5, 6));
    EXPECT_EQ(SetTextColor(dc, 0), RGB(1, 2, 3));
    EXPECT_EQ(page->DrawnAttribute, 1);
    // "e" has to be a normal cell after the inverted "d". The attribute drawn last was 1, so the
    // change to 0 makes the page set its colours again, over the 0 written by the check above.
    page->Set_Default_Attribute(0);
    page->Print("e");
    EXPECT_EQ(SetBkColor(dc, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(nullptr, 0), CLR_INVALID);
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
    // A paint redraws the whole page, ending with its last cell.
    page->Attrib[24][79] = 1;
    EXPECT_EQ(Mono_Dialog_Proc(MonoWindow, WM_PAINT, 0, 0), 1);
    EXPECT_EQ(SetBkColor(dc, 0), RGB(4, 5, 6));
    ReleaseDC(MonoWindow, dc);
}

// A row of three normal cells and an inverted one: normal colours once at the start, inverted
// ones once for the last cell, and one character drawn per cell at its pixel.
TEST_F(Window, ARowSetsTheColoursTwiceAndDrawsEachCell) {
    namespace rec = tv2port::gdi_testing;
    Mono_Window_Init(nullptr, parent, true);
    Mono_Window_Show();
    ASSERT_TRUE(MonoClass::Enabled);
    MonoBackColor = RGB(1, 2, 3);
    MonoTextColor = RGB(4, 5, 6);
    MonoClass* const page = Mono_Viewed_Page();
    // The cells are filled directly instead of printed, so that nothing is drawn before Refresh.
    // Only four characters are copied, without the terminator.
    std::memcpy(page->Text[0], "abcd", 4);
    page->Attrib[0][3] = 1;
    rec::record_calls(true);
    page->Refresh(0, 0, 4, 1);
    // The list is copied out before recording is switched off, so the checks do not depend on what
    // the recorder keeps.
    std::vector<rec::Call> const calls = rec::calls();
    rec::record_calls(false);
    // Which field counts depends on the kind: colour for the two colour calls, x and text for a
    // drawn character. The positions follow 10 + 7 * column: 10, 17, 24 and 31.
    struct Want {
        rec::Call::Kind kind;
        COLORREF colour;
        int x;
        char const* text;
    } const want[] = {
        {rec::Call::background, RGB(1, 2, 3), 0, ""},
        {rec::Call::text_colour, RGB(4, 5, 6), 0, ""},
        {rec::Call::text_out, 0, 10, "a"},
        {rec::Call::text_out, 0, 17, "b"},
        {rec::Call::text_out, 0, 24, "c"},
        {rec::Call::background, RGB(4, 5, 6), 0, ""},
        {rec::Call::text_colour, RGB(1, 2, 3), 0, ""},
        {rec::Call::text_out, 0, 31, "d"},
    };
    // Compared with ASSERT because the loop below indexes want by the number of recorded calls.
    ASSERT_EQ(calls.size(), std::size(want));
    for (size_t i = 0; i < calls.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].kind, want[i].kind);
        if (want[i].kind == rec::Call::text_out) {
            EXPECT_EQ(calls[i].x, want[i].x);
            EXPECT_EQ(calls[i].y, 10);
            EXPECT_EQ(calls[i].text, want[i].text);
        } else {
            EXPECT_EQ(calls[i].colour, want[i].colour);
        }
    }
}

TEST_F(Window, ACommandHidesTheWindow) {
    Mono_Window_Init(nullptr, parent, true);
    Mono_Window_Show();
    ASSERT_TRUE(MonoClass::Enabled);
    // The return value 1 marks the message as handled. Hiding by command also switches printing
    // off, just as it was switched on by showing.
    EXPECT_EQ(Mono_Dialog_Proc(MonoWindow, WM_COMMAND, 2, 0), 1);
    EXPECT_FALSE(MonoClass::Enabled);
    EXPECT_FALSE(IsWindowVisible(MonoWindow));
}

TEST_F(Window, WithoutPermissionNothingShows) {
    Mono_Window_Init(nullptr, parent, false);
    // Both ways of showing are tried, the direct one and the request. Neither may get past the
    // missing permission.
    Mono_Window_Show();
    Mono_Window_Show_Requested();
    EXPECT_EQ(MonoWindow, nullptr);
    EXPECT_FALSE(MonoClass::Enabled);
}

TEST_F(Window, ARequestBeforeTheParentShowsAtInit) {
    Mono_Window_Show_Requested();
    EXPECT_TRUE(MonoWindowRequested);
    // A waiting request already counts as active, although there is no window yet. Active is
    // therefore no proof that MonoWindow can be used.
    EXPECT_TRUE(Mono_Window_Is_Active());
    EXPECT_EQ(MonoWindow, nullptr);
    Mono_Window_Init(nullptr, parent, true);
    ASSERT_NE(MonoWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(MonoWindow));
    EXPECT_TRUE(MonoClass::Enabled);
    // Not allowed: the request waits in vain.
    Reset_Module();
    Mono_Window_Show_Requested();
    Mono_Window_Init(nullptr, parent, false);
    EXPECT_EQ(MonoWindow, nullptr);
    EXPECT_FALSE(MonoClass::Enabled);
}

TEST(MonoWindow, WithoutDialog248NothingShows) {
    Reset_Module();
    Mono_Window_Init(nullptr, nullptr, true);
    testing::internal::CaptureStderr();
    Mono_Window_Show();
    // The second attempt fails like the first but must not repeat the message: the search from at
    // + 1 below looks for a second copy.
    Mono_Window_Show();
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(MonoWindow, nullptr);
    EXPECT_FALSE(MonoClass::Enabled);
    std::string const line = "mono: no dialog template 248: the debug window cannot be shown\n";
    size_t const at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    if (at != std::string::npos) {
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
    }
    Reset_Module();
}

// ---- Keys ----

struct Keys : Window {
    void SetUp() override {
        Window::SetUp();
        Mono_Window_Init(nullptr, parent, true);
        Mono_Window_Show();
        ASSERT_TRUE(MonoClass::Enabled);
    }
    void TearDown() override {
        // The speech entries are deleted first, while the module is still up; the base class then
        // closes the window and destroys its parent.
        for (VoxClass* line : lines) delete line;
        Window::TearDown();
    }
    // Calls the dialog procedure directly, with no message queue between. The cast keeps the code
    // between 0 and 255: where char is signed, a byte such as 200 would otherwise be extended to a
    // huge value.
    void Key(char c) { Mono_Dialog_Proc(MonoWindow, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0); }
    int Shown() const { return Mono_Viewed_Page()->Get_Handle(); }
    // Constructing the entries is enough for the speech keys to see them; the vector here only
    // owns them. The previous set is deleted first, so that the number of entries is exactly
    // count.
    void Speech_Lines(int count) {
        for (VoxClass* line : lines) delete line;
        lines.clear();
        for (int i = 0; i < count; i++) lines.push_back(new VoxClass(("Line" + std::to_string(i)).c_str()));
    }
    std::vector<VoxClass*> lines;
};

TEST_F(Keys, CommaAndFullStopFlipPagesAndClearThem) {
    // Starting on the last page makes the first key wrap from 7 to 0, and the full stop then wraps
    // back from 0 to 7. The text printed beforehand is gone because a page is cleared when it is
    // flipped to.
    Mono_View_Page(7);
    MonoClass::Get_Page(0)->Print("old");
    Key(',');
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(Blank(*MonoClass::Get_Page(0)));
    MonoClass::Get_Page(7)->Print("old");
    Key('.');
    EXPECT_EQ(Shown(), 7);
    EXPECT_TRUE(Blank(*MonoClass::Get_Page(7)));
    Key('<');
    EXPECT_EQ(Shown(), 0);
    Key('>');
    EXPECT_EQ(Shown(), 7);
    Key('>');
    EXPECT_EQ(Shown(), 6);
    struct Case {
        char key;
        int page;
    };
    for (Case c : {Case{'A', 5}, Case{'m', 6}, Case{'I', 7}, Case{'a', 5}, Case{'M', 6}, Case{'i', 7}}) {
        // Going back to page 0 each time means that a key without effect cannot pass on the page
        // left by the one before.
        Mono_View_Page(0);
        Key(c.key);
        EXPECT_EQ(Shown(), c.page) << c.key;
    }
}

TEST_F(Keys, DigitsSetTheSpeechPriority) {
    // The priority is the digit less one, so '3' gives 2. The order makes each key change the
    // value.
    for (char c : {'3', '1', '4', '2'}) {
        Key(c);
        EXPECT_EQ(MonoVoicePriority, c - '1');
    }
    // A digit outside 1 to 4 is ignored, so the 1 set by the last key, '2', remains.
    Key('5');
    EXPECT_EQ(MonoVoicePriority, 1);
}

TEST_F(Keys, SpeechTestsRestartAbove16OrAtTheLastEntry) {
    Speech_Lines(20);
    std::vector<int> queued;
    for (int i = 0; i < 18; i++) {
        Key(i % 2 ? 'w' : 'W');
        // MonoVoiceIndex already points to the next entry after a key, so the one just queued is
        // one less.
        queued.push_back(MonoVoiceIndex - 1);
    }
    // Entries 0 to 16 play in turn. After 16 the index is 17, above the limit, so the eighteenth
    // key starts again at 0 although 20 entries exist.
    std::vector<int> expected;
    for (int i = 0; i <= 16; i++) expected.push_back(i);
    expected.push_back(0);
    EXPECT_EQ(queued, expected);
    Speech_Lines(5);
    MonoVoiceIndex = 0;
    queued.clear();
    // The keys share one index, in either case of letter. With five entries the sixth key restarts
    // at 0 and the seventh goes on to 1.
    for (char c : {'q', 'e', 'o', 'Q', 'E', 'O', 'w'}) {
        Key(c);
        queued.push_back(MonoVoiceIndex - 1);
    }
    EXPECT_EQ(queued, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
}

TEST_F(Keys, TheFirstKeyMakesTheTestController) {
    EXPECT_EQ(MonoTestHandle, nullptr);
    // A mark that only an initialisation would wipe: the first key sets it to 0, while the second
    // finds the controller in use and leaves the 99 alone.
    MonoTestController.Stamp = 99;
    Key('z');
    EXPECT_EQ(MonoTestHandle, &MonoTestController);
    EXPECT_EQ(MonoTestController.Stamp, 0);
    MonoTestController.Stamp = 99;
    Key('z');
    EXPECT_EQ(MonoTestController.Stamp, 99);
    // The reset in TearDown only clears the handle, so the 99 has to be taken out of the global
    // controller here.
    MonoTestController.Init();
}

TEST_F(Keys, SoundKeysWithoutSoundDoNothing) {
    // No bank and no device here: no event type is found and no stream starts.
    for (char c : {'l', 'L', 't', 'T', 's', 'S', '[', '[', ']', ']', ']'}) Key(c);
    EXPECT_EQ(MonoTestController.GetEvent(), nullptr);
    EXPECT_EQ(MonoStreamCount, 0);
    EXPECT_EQ(Shown(), 0);
}

// The keys with sound behind them: the test events on a bank in memory (their device has no
// channels, so nothing is mixed), the main device with 16 channels for the streams, and
// "intro.wav" among the game's files.
bool Open_No_Device(int, void (*)(int16_t*, int)) {
    // Reports success but drops the callback, so the device opens and nobody ever asks it for
    // samples.
    return true;
}

struct SoundKeys : Keys {
    void SetUp() override {
        // The host is replaced before any audio call, so the device is opened through the stub.
        // The old one is kept for TearDown to put back.
        saved_host = tv2port::host();
        host.open_audio = Open_No_Device;
        tv2port::set_host(&host);
        Keys::SetUp();
        events = std::make_unique<tv2test::SilentSoundEvents>();
        // The two event types the keys look for need a sample before they can play; 1 means that
        // it was added.
        for (char const* name : {"TestEnvelopeFShift", "TestEffect"})
            ASSERT_EQ(AudioEventTypeAddSample(AudioEventTypeFind(name), "tone"), 1) << name;
        InitAudioTimer();
        AudioSetUp();
        for (AudioAttribs* a : {&AudioMasterData, &AudioScoreData, &AudioVoiceData, &AudioSoundData,
                                &AudioCompData, &AudioFadeData, &AudioGroupData1, &AudioGroupData2})
            AudioAttribsInit(a);
        ASSERT_NE(AudioLoadSystem(AudioSystemDSD), nullptr);
        // The format matches the file from Intro_Wav: 22050 frames a second, two channels of two
        // bytes each. It has to be complete before the device is opened with it.
        AudioFormat f{};
        f.kind = 4;
        f.rate = 22050;
        f.channels = 2;
        f.bytesPerSample = 2;
        AudioFormatUpdate(&f);
        AudioMainDevice = AudioOpenDevice(-1, &f);
        ASSERT_NE(AudioMainDevice, nullptr);
        driverThread.serviced = nullptr;
        ASSERT_EQ(AudioDeviceCreateChannels(AudioMainDevice, 16), 16);
        // The streams are started and stopped only: their thread is not needed.
        ASSERT_EQ(AudioStreamerInit(), 1);
        // The flag is set before the wake-up, so the thread finds it when it runs. The loop then
        // waits until the thread says it is done, and the handle is closed only after that. Handle
        // and flag are cleared because AudioStreamerDeinit still runs in TearDown and must not use
        // the closed handle.
        thread.quit = 1;
        SetEvent(threadWake);
        while (!thread.exited) Sleep(0);
        WaitForSingleObject(threadHandle, 5000);
        CloseHandle(threadHandle);
        threadHandle = nullptr;
        threadCreated = 0;
    }
    // Takes things down in reverse. The streams go while window and device still exist, the
    // controller lets go of its event before the event bank is released, and the host is restored
    // last, after the audio has been closed. Each "]" lowers the count by one, which ends the
    // loop.
    void TearDown() override {
        while (MonoStreamCount > 0) Key(']');
        MonoTestController.Init();
        events.reset();
        AudioStreamerDeinit();
        AudioCloseDown();
        AudioMainDevice = nullptr;
        Keys::TearDown();
        tv2port::set_host(saved_host);
    }
    void Intro(std::string const& bytes) {
        tree.data_file("intro.wav", bytes);
        // Drops the remembered directory listings, so that a file added after an earlier lookup is
        // found.
        tv2port::paths_testing::forget_listings();
    }
    static std::string Intro_Wav() {
        // 22050 frames of four bytes, all zero: one second of silence.
        std::vector<uint8_t> const data(22050 * 4, 0);
        std::vector<uint8_t> const file =
            tv2test::wav_file({{"fmt ", tv2test::wav_format_record(1, 2, 22050, 4, 16, 16)}, {"data", data}});
        return std::string(file.begin(), file.end());
    }
    // The live events, oldest first: name, the volume (0 to 16384) and the pan they aim at.
    static std::vector<tv2test::LiveSound> Live() { return tv2test::GameSound::Live(); }

    tv2port::Host const* saved_host = nullptr;
    tv2port::Host host{};
    tv2test::GameTree tree;
    std::unique_ptr<tv2test::SilentSoundEvents> events;
};

TEST_F(SoundKeys, LPlaysTheLoopingTestSoundAndEndsIt) {
    Key('l');
    AudioEvent* const event = MonoTestController.GetEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_STREQ(AudioEventName(event), "TestEnvelopeFShift");
    std::vector<tv2test::LiveSound> const live = Live();
    ASSERT_EQ(live.size(), 1u);
    // Full volume, and a pan of 8192, half of 16384.
    EXPECT_EQ(live[0].volume, 16384);
    EXPECT_EQ(live[0].pan, 8192);
    EXPECT_FALSE(tv2test::SilentSoundEvents::Ending(event));
    // A sound is playing: the second stroke ends it.
    Key('L');
    // The sound may still be on its way out or may already have ended, so either state passes. At
    // most one live sound shows that the key did not start another in its place.
    EXPECT_TRUE(tv2test::SilentSoundEvents::Ending(event) || tv2test::SilentSoundEvents::Dead(event));
    EXPECT_EQ(Live().size() <= 1u, true);
}

TEST_F(SoundKeys, TPlaysTheTestEffectWithoutTheControllerAndSStopsEverything) {
    // Each stroke starts a sound of its own, and the controller holds neither of them. "s" must
    // therefore stop more than the controller's event.
    Key('t');
    Key('T');
    std::vector<tv2test::LiveSound> const live = Live();
    ASSERT_EQ(live.size(), 2u);
    for (tv2test::LiveSound const& sound : live) {
        EXPECT_EQ(sound.name, "TestEffect");
        EXPECT_EQ(sound.volume, 16384);
        EXPECT_EQ(sound.pan, 8192);
    }
    EXPECT_EQ(MonoTestController.GetEvent(), nullptr);
    Intro(Intro_Wav());
    // Now three kinds play at once: the two effects, the controller's looping sound and a stream.
    Key('l');
    Key('[');
    ASSERT_EQ(MonoStreamCount, 1);
    ASSERT_TRUE(AudioStreamerIsPlaying(MonoStreams[0]));
    Key('s');
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(MonoTestController.GetEvent(), nullptr);
    EXPECT_FALSE(AudioStreamerIsPlaying(MonoStreams[0]));
    // Stopping ends the sound but keeps the stream for "]".
    EXPECT_EQ(MonoStreamCount, 1);
}

TEST_F(SoundKeys, FiveStreamsRunAndASixthIsRefused) {
    Intro(Intro_Wav());
    for (int i = 0; i < 5; i++) {
        Key('[');
        ASSERT_EQ(MonoStreamCount, i + 1);
        ASSERT_NE(MonoStreams[i], nullptr);
        EXPECT_TRUE(AudioStreamerIsPlaying(MonoStreams[i])) << i;
        EXPECT_STREQ(MonoStreams[i]->name, "Audio Stream");
    }
    // The pointers are kept to show later that the refused key and "]" leave the other streams in
    // their slots.
    AudioStreamer* const five[5] = {MonoStreams[0], MonoStreams[1], MonoStreams[2], MonoStreams[3],
                                    MonoStreams[4]};
    // Ten channels are left: only the count keeps the sixth out.
    Key('[');
    EXPECT_EQ(MonoStreamCount, 5);
    for (int i = 0; i < 5; i++) EXPECT_EQ(MonoStreams[i], five[i]);
    // Creating one more stream directly succeeds, so the device was not what refused the sixth. It
    // is destroyed at once to give its channel back.
    AudioStreamer* probe = AudioStreamerCreate(AudioMainDevice, 5000);
    EXPECT_NE(probe, nullptr);
    AudioStreamerDestroy(probe);
    // "]" stops and destroys the last one started.
    Key(']');
    EXPECT_EQ(MonoStreamCount, 4);
    EXPECT_EQ(MonoStreams[4], nullptr);
    for (int i = 0; i < 4; i++) EXPECT_EQ(MonoStreams[i], five[i]);
    Key('[');
    EXPECT_EQ(MonoStreamCount, 5);
}

TEST_F(SoundKeys, AStreamThatDoesNotStartIsDestroyed) {
    // No "intro.wav", then one that is not a wave file: nothing is counted, and every channel is
    // free again afterwards.
    Key('[');
    EXPECT_EQ(MonoStreamCount, 0);
    Intro(std::string(100, 'x'));
    Key('[');
    EXPECT_EQ(MonoStreamCount, 0);
    EXPECT_EQ(MonoStreams[0], nullptr);
    std::vector<AudioStreamer*> all;
    // Creates streams until the device has no more. All 16 must be had: a channel kept by either
    // failed start would leave 15. The limit of 20 ends the loop should creation never fail.
    for (AudioStreamer* s = AudioStreamerCreate(AudioMainDevice, 5000); s != nullptr && all.size() < 20;
         s = AudioStreamerCreate(AudioMainDevice, 5000))
        all.push_back(s);
    EXPECT_EQ(all.size(), 16u);
    for (AudioStreamer* s : all) AudioStreamerDestroy(s);
}

// The speech keys queue the entries on the announcer's queue, each with its mode and priority:
// "w", "q" and "e" the key's mode at the set priority, "o" the entry's own (a QUEUE line of NORMAL
// priority here).
TEST_F(Keys, SpeechKeysQueueTheEntriesWithTheirModeAndPriority) {
    tv2test::QueuedSpeech speech;
    struct Queued {
        std::string name;
        int type;
        int priority;
        bool operator==(Queued const& o) const {
            return name == o.name && type == o.type && priority == o.priority;
        }
    };
    // Collects the speech from every place it may wait in: the queued and urgent lists, the
    // pending slot and the four priority lists, highest first. The flush at the end means that
    // each call sees only what was queued since the one before.
    auto waiting = [] {
        std::vector<Queued> out;
        auto take = [&](ListNode& head) {
            for (ListNode* n = ListFirstItem(&head); n != nullptr; n = ListNodeNext(n)) {
                // The cast relies on the list node standing at the very start of a SpeechEntry.
                auto const* entry = reinterpret_cast<SpeechEntry const*>(n);
                out.push_back({entry->Line->Name, entry->Type, entry->Priority});
            }
        };
        take(SpeechQueuedList);
        take(SpeechUrgentList);
        if (SpeechPending != nullptr)
            out.push_back({SpeechPending->Line->Name, SpeechPending->Type, SpeechPending->Priority});
        for (int p = 3; p >= 0; --p) take(SpeechLists[p]);
        Flush_Speech();
        return out;
    };
    std::vector<std::string> const& names = tv2test::Game_Speech_Lines();
    Key('3');
    for (int i = 0; i < 18; i++) {
        SCOPED_TRACE(i);
        Key('w');
        std::vector<Queued> const got = waiting();
        ASSERT_EQ(got.size(), 1u);
        // Mode 0 and priority 2, the latter from the key '3'. The eighteenth stroke, i = 17, is
        // back at the first name.
        EXPECT_TRUE(got[0] == (Queued{names[size_t(i <= 16 ? i : 0)], 0, 2}))
            << got[0].name << " " << got[0].type << " " << got[0].priority;
    }
    Key('1');
    for (char key : {'q', 'o'}) {
        SCOPED_TRACE(key);
        Key(key);
        std::vector<Queued> const got = waiting();
        ASSERT_EQ(got.size(), 1u);
        // The eighteen strokes left the index at 1, so "q" takes names[1] and "o" names[2]. "q"
        // uses the priority 0 just set by '1', while "o" ignores it for the entry's own.
        Queued const expected = key == 'q' ? Queued{names[1], 1, 0} : Queued{names[2], VOX_QUEUE, VOX_NORMAL};
        EXPECT_TRUE(got[0] == expected) << got[0].name << " " << got[0].type << " " << got[0].priority;
    }
}

TEST_F(Keys, EveryByteKeepsThePageInRange) {
    Speech_Lines(3);
    // The second round starts from whatever page, priority and index the first one left, so the
    // keys are also tried from a state other than the fresh one.
    for (int round = 0; round < 2; round++)
        for (int c = 0; c < 256; c++) {
            Key(char(c));
            ASSERT_NE(Mono_Viewed_Page(), nullptr);
            ASSERT_GE(Shown(), 0);
            ASSERT_LT(Shown(), MonoClass::PAGES);
            ASSERT_GE(MonoVoicePriority, 0);
            ASSERT_LE(MonoVoicePriority, 3);
            ASSERT_LE(MonoStreamCount, MONO_STREAMS);
        }
    // Other messages are not the dialog's.
    EXPECT_EQ(Mono_Dialog_Proc(MonoWindow, WM_USER, 0, 0), 0);
}

} // namespace
