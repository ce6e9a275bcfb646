// The owner-drawn entry fields on a prepared dialog, typed into through the window emulation (keys
// and characters posted to the main window reach the focused field): limits, refused characters,
// Enter and Tab handed to the dialog, the Edit's focus moves and frames, and bounded copies.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/globals.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/ownerdraw/painted_dialog.h"
#include "winport/user32/input.h"

namespace ownerdraw_test {
namespace {

// Same value as the Win32 EM_LIMITTEXT message; wParam carries the limit.
constexpr UINT LIMIT_TEXT = 0xC5;
// COMBO_EDIT is a child of the combo and not of the dialog, so Field(), which looks among the
// dialog's direct children, cannot find it.
enum : int { FIELD = 300, LINES = 301, PLAIN_EDIT = 310, AFTER_EDIT = 311, COMBO = 312, COMBO_EDIT = 313 };

struct Sent {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};
// Window procedures are plain functions with no fixture pointer, so what they record lives at
// namespace scope and SetUp has to empty it for each test.
std::vector<Sent> ToDialog;
std::vector<std::pair<UINT, WPARAM>> ToStandardEdit;
WNDPROC StandardEdit = nullptr;

// In the dialog's class-procedure slot: notes what the fields send it.
LRESULT CALLBACK Dialog_Recorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Recorded before being forwarded, so an outer message stands ahead of those sent while it is
    // handled.
    if (message == WM_COMMAND || message == ODM_ENTERKEY || message == ODM_TABKEY)
        ToDialog.push_back({message, wparam, lparam});
    WNDPROC const previous = OwnerDraw::Find_Original_Proc(window);
    return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;
}

// In the Edit's standard-procedure slot: notes what reaches it.
LRESULT CALLBACK Edit_Recorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ToStandardEdit.emplace_back(message, wparam);
    // Uses the pointer saved in SetUp, because the Edit's slot now holds this function and looking
    // it up again would lead back here.
    return CallWindowProcA(StandardEdit, window, message, wparam, lparam);
}

class Fields : public Painted {
protected:
    void SetUp() override {
        Painted::SetUp();
        ToDialog.clear();
        ToStandardEdit.clear();

        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 400;
        layout.cy = 300;
        auto sized = [](tv2test::TemplateItem item) {
            item.cx = 120;
            item.cy = 16;
            return item;
        };
        // Class 0x81 is the dialog template's atom for an edit control, and style 0x4 is
        // ES_MULTILINE, the only style that sets LINES apart from FIELD.
        layout.items = {sized(Item(FIELD, 0x81, "", CHILD | WS_TABSTOP, 10, 10)),
                        sized(Item(LINES, 0x81, "", CHILD | WS_TABSTOP | 0x4, 10, 40))};
        resources.dialogs[960] = tv2test::write_template(layout);
        dialog = Open(960);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // dialog.
        ASSERT_NE(dialog, nullptr);
        OwnerDraw::SubclassProcs.updateValue(dialog, Dialog_Recorder);
        // An Edit that stays one, made after the swap as a page of a dialog would be.
        plain = Make(PLAIN_EDIT, "Edit", dialog, 10, 80);
        after = Make(AFTER_EDIT, "Edit", dialog, 10, 110);
        combo = Make(COMBO, "ComboBox", dialog, 200, 10);
        combo_edit = Make(COMBO_EDIT, "Edit", combo, 2, 2);
        // Must be read before the next line replaces the slot; afterwards it would yield
        // Edit_Recorder, which would then call itself without end.
        StandardEdit = OwnerDraw::Find_Original_Proc(plain);
        OwnerDraw::DialogProcs.updateValue(plain, Edit_Recorder);
        SendMessageA(dialog, ODM_PRESENTED, 0, 0);
        for (HWND w : {plain, after, combo_edit}) SendMessageA(w, ODM_PRESENTED, 0, 0);
        Pump();
        // Drops whatever setup and presentation made the fields send, so counts start with the
        // test's own input.
        ToDialog.clear();
    }
    void TearDown() override {
        // The Shift state is not held by the fixture, so it is released here even if a test
        // returns early with it down.
        tv2port::set_key_state(VK_SHIFT, false);
        Painted::TearDown();
    }
    HWND Make(int id, char const* klass, HWND parent, int x, int y) {
        HWND const w =
            CreateWindowExA(0, klass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, 120, 16, parent,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this helper must return
        // a window.
        EXPECT_NE(w, nullptr);
        OwnerDraw::InitializeCtrl(w, 0);
        return w;
    }
    // Keys and characters as the host posts them to the main window: Back, Tab, Return and
    // Escape also as characters.
    static void Key(int key) {
        PostMessageA(MainWindow, WM_KEYDOWN, WPARAM(key), 1);
        if (key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)
            PostMessageA(MainWindow, WM_CHAR, WPARAM(key), 1);
        // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat
        // count of 1.
        PostMessageA(MainWindow, WM_KEYUP, WPARAM(key), LPARAM(0xC0000001u));
        Pump();
    }
    static void Type(std::u16string const& text) {
        // Posts one message per UTF-16 unit with no key-down, and nothing is delivered until the
        // single Pump after the loop.
        for (char16_t c : text) PostMessageA(MainWindow, WM_CHAR, WPARAM(c), 1);
        Pump();
    }
    HWND Field(int id) const { return GetDlgItem(dialog, id); }
    void Focus(HWND field) const {
        RECT r{};
        GetWindowRect(field, &r);
        // Clicks three pixels inside the top-left corner. The rectangle's screen coordinates are
        // posted unconverted, so the main window's client area has to start at the screen origin
        // for the click to land there.
        PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, MAKELPARAM(int(r.left) + 3, int(r.top) + 3));
        PostMessageA(MainWindow, WM_LBUTTONUP, 0, MAKELPARAM(int(r.left) + 3, int(r.top) + 3));
        Pump();
        // The click may leave the focus elsewhere, so tests using this helper rely on the focus
        // being set but do not prove that a click sets it.
        if (GetFocus() != field) SetFocus(field);
        ASSERT_EQ(GetFocus(), field);
    }
    static std::u16string Text(HWND field) {
        // Larger than the 2047 characters an unlimited field keeps, and zeroed so that a field
        // writing nothing reads as empty.
        WCHAR buffer[4096] = {};
        SendMessageA(field, ODM_GETTEXTW, 4096, LPARAM(buffer));
        return std::u16string(buffer);
    }
    int Count(UINT message, WPARAM wparam) const {
        int n = 0;
        // Compares only message and wParam; for WM_COMMAND that is the control id in the low word
        // and the notification code in the high word.
        for (Sent const& s : ToDialog) n += s.message == message && s.wparam == wparam;
        return n;
    }

    HWND dialog = nullptr, plain = nullptr, after = nullptr, combo = nullptr, combo_edit = nullptr;
};

TEST_F(Fields, TheSwappedFieldsAreNewEditsAndTheOthersEdits) {
    WNDPROC procedure = nullptr;
    ASSERT_TRUE(OwnerDraw::SubclassProcs.getValue(Field(FIELD), procedure));
    EXPECT_EQ(procedure, OwnerDraw::NewEditHandler);
    ASSERT_TRUE(OwnerDraw::SubclassProcs.getValue(plain, procedure));
    EXPECT_EQ(procedure, OwnerDraw::EditHandler);
}

// One table of typing cases on the single-line NewEdit, each from an empty field.
TEST_F(Fields, ANewEditTakesLimitsRefusalsAndEnter) {
    // Static storage keeps the pointer passed in lParam valid until the dialog is torn down.
    static WCHAR const refused[] = u"#%";
    // In the last row the literal is split before the b, which would otherwise be read as another
    // hex digit of the \x1f escape.
    struct Case {
        char const* what;
        int limit;
        bool refuse;
        int user_value;
        std::u16string typed;
        std::u16string text;
    } const cases[] = {
        {"limit 8 refuses a ninth", 8, false, 0, u"abcdefghi", u"abcdefgh"},
        {"refused characters typed", 0, true, 0, u"a#b%c", u"abc"},
        {"above 255 refused with the user value", 0, false, 1, u"a\u0100b\u00ff", u"ab\u00ff"},
        {"above 255 taken without it", 0, false, 0, u"a\u0100", u"a\u0100"},
        {"control characters are not text", 0, false, 0,
         u"a\x01\x1f"
         u"b",
         u"ab"},
    };
    HWND const field = Field(FIELD);
    Focus(field);
    for (Case const& c : cases) {
        // All rows share one field, so text, limit, refused set and user value are each set again;
        // a leftover limit or set would change the next row's result.
        SendMessageA(field, ODM_SETTEXTW, 0, LPARAM(u""));
        SendMessageA(field, LIMIT_TEXT, WPARAM(c.limit), 0);
        SendMessageA(field, ODM_SETEXTRADATA, 0, c.refuse ? LPARAM(refused) : 0);
        // With 1, U+0100 is dropped while U+00FF, exactly 255, is kept; with 0, U+0100 is kept
        // too.
        SendMessageA(field, ODM_SETUSERVALUE, WPARAM(c.user_value), 0);
        Type(c.typed);
        EXPECT_EQ(Text(field), c.text) << c.what;
        EXPECT_EQ(SendMessageA(field, WM_GETTEXTLENGTH, 0, 0), LRESULT(c.text.size())) << c.what;
    }
}

TEST_F(Fields, ALimitedFieldTakesTheNinthAfterBackspace) {
    HWND const field = Field(FIELD);
    Focus(field);
    SendMessageA(field, LIMIT_TEXT, 8, 0);
    Type(u"abcdefghi");
    EXPECT_EQ(Text(field), u"abcdefgh");
    Key(VK_BACK);
    EXPECT_EQ(Text(field), u"abcdefg");
    Type(u"i");
    EXPECT_EQ(Text(field), u"abcdefgi");
    // Home, Delete, End: the caret walks and deletes where it stands.
    Key(VK_HOME);
    // Home puts the caret before the a, so Delete leaves bcdefgi; after End the z makes bcdefgiz,
    // eight characters and full again.
    Key(VK_DELETE);
    Key(VK_END);
    Type(u"z");
    EXPECT_EQ(Text(field), u"bcdefgiz");
    // 0x300 is EN_CHANGE. Eight accepted letters, Backspace, i, Delete and z make twelve changes,
    // so ten is a loose lower bound.
    EXPECT_GE(Count(WM_COMMAND, MAKEWPARAM(FIELD, 0x300)), 10) << "each change notifies";
}

TEST_F(Fields, RefusedCharactersAreRefusedThroughTheInsertMessageToo) {
    static WCHAR const refused[] = u"#%";
    HWND const field = Field(FIELD);
    SendMessageA(field, ODM_SETEXTRADATA, 0, LPARAM(refused));
    // The result tells whether the character went in: 0 for refused, 1 for inserted. The message
    // is sent straight to the field, so no focus is needed.
    EXPECT_EQ(SendMessageA(field, ODM_INSERTCHAR, '#', 0), 0);
    EXPECT_EQ(SendMessageA(field, ODM_INSERTCHAR, 'x', 0), 1);
    EXPECT_EQ(SendMessageA(field, ODM_INSERTCHAR, '%', 0), 0);
    EXPECT_EQ(Text(field), u"x");
}

TEST_F(Fields, EnterInASingleLineFieldOnlyTellsTheDialog) {
    HWND const field = Field(FIELD);
    Focus(field);
    Type(u"go");
    ToDialog.clear();
    Key(VK_RETURN);
    // Typing "go" was cleared above, so a size of one shows that Enter sends no WM_COMMAND either;
    // it also guards the indexing below.
    ASSERT_EQ(ToDialog.size(), 1u);
    EXPECT_EQ(ToDialog[0].message, UINT(ODM_ENTERKEY));
    EXPECT_EQ(ToDialog[0].lparam, LPARAM(field));
    EXPECT_EQ(Text(field), u"go");
}

TEST_F(Fields, EnterInAMultiLineFieldAddsALineAndNotifies) {
    HWND const field = Field(LINES);
    Focus(field);
    Type(u"go");
    ToDialog.clear();
    Key(VK_RETURN);
    EXPECT_EQ(Text(field), u"go\r\n");
    // The dialog still hears of Enter once, in addition to the notification with code 0x501
    // checked next.
    EXPECT_EQ(Count(ODM_ENTERKEY, 0), 1);
    EXPECT_EQ(Count(WM_COMMAND, MAKEWPARAM(LINES, 0x501)), 1);
}

TEST_F(Fields, TabAndShiftTabReachTheDialogFromANewEdit) {
    HWND const field = Field(FIELD);
    Focus(field);
    Key(VK_TAB);
    // Sets the key state directly without posting a Shift key message; the dialog sees the
    // difference as wParam 1 instead of 0.
    tv2port::set_key_state(VK_SHIFT, true);
    Key(VK_TAB);
    tv2port::set_key_state(VK_SHIFT, false);
    // Key posts Tab both as a key and as a character, so a total of two also shows that each press
    // is reported once.
    ASSERT_EQ(Count(ODM_TABKEY, 0) + Count(ODM_TABKEY, 1), 2);
    EXPECT_EQ(Count(ODM_TABKEY, 0), 1);
    EXPECT_EQ(Count(ODM_TABKEY, 1), 1) << "Shift+Tab";
}

TEST_F(Fields, WithoutALimitAFieldKeeps2047Characters) {
    HWND const field = Field(FIELD);
    Focus(field);
    Type(std::u16string(3000, u'q'));
    EXPECT_EQ(Text(field), std::u16string(2047, u'q'));
    // Copies stop at wParam - 1 and are terminated; wParam 0 writes nothing.
    WCHAR wide[4] = {u'!', u'!', u'!', u'!'};
    // Room for three gives two characters and the terminator, leaving the fourth cell untouched,
    // while the result is the full length of 2047 and not the number copied.
    EXPECT_EQ(SendMessageA(field, ODM_GETTEXTW, 3, LPARAM(wide)), 2047);
    EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"qq\0!", 4));
    char narrow[4] = {'!', '!', '!', '!'};
    SendMessageA(field, ODM_GETTEXTA, 0, LPARAM(narrow));
    EXPECT_EQ(std::string(narrow, 4), "!!!!");
    EXPECT_EQ(SendMessageA(field, ODM_GETTEXTA, 2, LPARAM(narrow)), 2047);
    EXPECT_EQ(std::string(narrow, 4), std::string("q\0!!", 4));
}

TEST_F(Fields, TabInAnEditMovesTheFocusAndNeverReachesTheStandardProcedure) {
    Focus(plain);
    // Cleared after Focus, whose click and focus change may reach the recorder too.
    ToStandardEdit.clear();
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), after);
    for (auto const& [message, wparam] : ToStandardEdit)
        EXPECT_FALSE((message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) && wparam == VK_TAB)
            << "message " << message;
}

// The frame's two rings lie outside the field's rectangle (made one pixel larger).
TEST_F(Fields, AnEditInAComboHasNoFrameOfItsOwn) {
    struct Row {
        HWND field;
        bool framed;
    } const rows[] = {{plain, true}, {combo_edit, false}};
    for (Row const& row : rows) {
        // Blanks the surface before each row, so a non-zero pixel can only come from this paint
        // and not from the row before.
        AlternateSurface->Fill(0);
        SendMessageA(row.field, WM_PAINT, 0, 0);
        RECT r{};
        GetWindowRect(row.field, &r);
        // Samples one pixel in each ring, five rows down: a field whose left edge is 10 is read at
        // x 9 and x 8, and both must be drawn to count as framed.
        bool const drawn = AlternateSurface->Get_Pixel({int(r.left) - 1, int(r.top) + 5}) != 0 &&
                           AlternateSurface->Get_Pixel({int(r.left) - 2, int(r.top) + 5}) != 0;
        EXPECT_EQ(drawn, row.framed) << (row.framed ? "plain" : "in a combo");
    }
}

} // namespace
} // namespace ownerdraw_test
