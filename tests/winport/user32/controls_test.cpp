// Standard and common controls: the cases their message tables give, checked on real control
// windows under a dialog that logs the notifications it receives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/winport/user32/user32_fixture.h"
#include "windows.h"

namespace {

using tv2port::window_of;
using tv2test::delivered;

class ControlTest : public tv2test::WindowTest {
protected:
    // The base fixture comes first, then the main window, then the dialog that serves as parent
    // and receives the controls' notifications.
    void SetUp() override {
        WindowTest::SetUp();
        top();
        parent = dialog(0, 0, 400, 300);
    }
    // The control's id travels in the menu argument, as CreateWindowExA expects for a child. At
    // the default height of 80 a list shows five rows of 16 pixels.
    HWND make(const char* class_name, DWORD style, int id = 7, int w = 100, int h = 80) {
        return CreateWindowExA(0, class_name, "", style | WS_VISIBLE, 10, 10, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    }
    LRESULT send(HWND w, UINT m, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(w, m, wp, lp); }
    // Answers the new item's index. The default message is the list box's; combo boxes pass their
    // own, 0x143.
    LRESULT add(HWND w, const char* text, UINT message = 0x180) {
        return send(w, message, 0, reinterpret_cast<LPARAM>(text));
    }
    // The message carries no buffer length, so test texts must stay below 64 characters. The
    // buffer starts as zeros, so a lookup that copies nothing reads as an empty string.
    std::string item(HWND w, int i, UINT message = 0x189) {
        char buffer[64] = {};
        send(w, message, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // The notification codes the parent received, in order.
    std::vector<unsigned> notes() {
        std::vector<unsigned> out;
        // A notification code is the upper half of a WM_COMMAND's wparam. The list runs from the
        // last time delivered() was cleared, so tests clear it before the step they measure.
        for (const tv2test::Delivered& d : messages_to(parent))
            if (d.message == WM_COMMAND) out.push_back(static_cast<unsigned>(d.wparam >> 16));
        return out;
    }
    // Packs a point as mouse messages do, x in the low half and y in the high. The mask stops a
    // negative x from spilling into y.
    static LPARAM at(int x, int y) { return static_cast<LPARAM>((x & 0xFFFF) | (y << 16)); }

    HWND parent = nullptr;
};

TEST_F(ControlTest, ProceduresByClassName) {
    struct Case {
        const char* name;
        bool has;
    };
    // Class names match without regard to case. ScrollBar is a known class name that has no
    // procedure here, and is told apart from a control that works.
    for (const Case& c : {Case{"button", true}, Case{"STATIC", true}, Case{"Edit", true},
                          Case{"listbox", true}, Case{"ComboBox", true}, Case{"msctls_trackbar32", true},
                          Case{"SysTabControl32", true}, Case{"ScrollBar", false}, Case{"Other", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tv2port::predefined_proc(c.name) != nullptr, c.has);
    }
}

TEST_F(ControlTest, SortedListBox) {
    HWND list = make("ListBox", 0x2);
    for (const char* t : {"beta", "Alpha", "gamma"}) add(list, t);
    EXPECT_EQ(item(list, 0), "Alpha");
    EXPECT_EQ(item(list, 1), "beta");
    EXPECT_EQ(item(list, 2), "gamma");
    EXPECT_EQ(send(list, 0x181, 2, reinterpret_cast<LPARAM>("zeta")), 2); // explicit index: not sorted
    EXPECT_EQ(item(list, 2), "zeta");
    // The list is now Alpha, beta, zeta, gamma. The search for a place passes the equal item and
    // stops at the first greater one, zeta, although the explicit insert has left the list out of
    // order.
    EXPECT_EQ(add(list, "beta"), 2); // after the equal one
    EXPECT_EQ(send(list, 0x18B), 5);
}

TEST_F(ControlTest, InsertBeforeTheSelectionKeepsTheItem) {
    HWND list = make("ListBox", 0);
    add(list, "a");
    add(list, "b");
    EXPECT_EQ(send(list, 0x186, 1), 1);
    // The selection follows the item and not the index: "b" was selected at 1 and is at 2 once
    // "first" stands before it.
    send(list, 0x181, 0, reinterpret_cast<LPARAM>("first"));
    EXPECT_EQ(send(list, 0x188), 2);
    // A deletion answers how many items are left.
    EXPECT_EQ(send(list, 0x182, 0), 2); // delete before it: one less
    EXPECT_EQ(send(list, 0x188), 1);
    EXPECT_EQ(send(list, 0x182, 1), 1); // delete it: none
    EXPECT_EQ(send(list, 0x188), -1);
    EXPECT_EQ(send(list, 0x182, 5), -1);
}

TEST_F(ControlTest, PrefixSearchWraps) {
    HWND list = make("ListBox", 0);
    for (const char* t : {"a", "b", "ab"}) add(list, t);
    struct Case {
        int start;
        const char* text;
        bool exact;
        LRESULT found;
    };
    // The search starts after the given index and wraps round to it: from 1, "a" finds "ab" at 2,
    // and from 2 it comes back to 0. A start of -1 begins at the top. The exact form skips "ab"
    // when asked for "A", but still ignores case.
    const Case cases[] = {{1, "a", false, 2},  {2, "a", false, 0}, {-1, "a", false, 0},
                          {-1, "AB", true, 2}, {0, "A", true, 0},  {-1, "c", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(send(list, c.exact ? 0x1A2 : 0x18F, static_cast<WPARAM>(c.start),
                       reinterpret_cast<LPARAM>(c.text)),
                  c.found);
    }
    // A null text finds nothing and must not be read.
    EXPECT_EQ(send(list, 0x18F, 0, 0), -1);
}

TEST_F(ControlTest, ListSelectionAndText) {
    HWND list = make("ListBox", 0);
    add(list, "one");
    add(list, "two");
    // Selecting -1 clears the selection and answers -1, the same value that an index past the end
    // gives, so the answer alone does not tell success from failure.
    EXPECT_EQ(send(list, 0x186, static_cast<WPARAM>(-1)), -1);
    EXPECT_EQ(send(list, 0x188), -1);
    EXPECT_EQ(send(list, 0x186, 2), -1);
    EXPECT_EQ(send(list, 0x188), -1);
    EXPECT_EQ(send(list, 0x18A, 1), 3);
    EXPECT_EQ(send(list, 0x18A, 2), -1);
    // A negative value must come back with its sign. The setter answers 0, and an index without an
    // item answers -1.
    EXPECT_EQ(send(list, 0x19A, 1, -44), 0);
    EXPECT_EQ(send(list, 0x199, 1), -44);
    EXPECT_EQ(send(list, 0x199, 9), -1);
    EXPECT_EQ(send(list, 0x18C, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("tw")), 1);
    EXPECT_EQ(send(list, 0x188), 1);
    EXPECT_EQ(send(list, 0x187, 1), 1);
    EXPECT_EQ(send(list, 0x190), 1);
}

TEST_F(ControlTest, DataListKeepsValues) {
    HWND list = make("ListBox", 0x10); // owner-draw without LBS_HASSTRINGS
    send(list, 0x180, 0, 0x1234);
    int64_t data = 0;
    // Without strings the lparam itself is the item. Asking for its text copies those 8 bytes, so
    // the buffer must hold a 64-bit value, and the length is 8 whatever the value is.
    EXPECT_EQ(send(list, 0x189, 0, reinterpret_cast<LPARAM>(&data)), 8);
    EXPECT_EQ(data, 0x1234);
    EXPECT_EQ(send(list, 0x18A, 0), 8);
    // The added bit 0x40 says that the owner-drawn list holds strings, so the text is stored and
    // read as usual.
    HWND strings = make("ListBox", 0x50);
    add(strings, "text");
    EXPECT_EQ(item(strings, 0), "text");
}

TEST_F(ControlTest, WheelSteps) {
    HWND list = make("ListBox", 0);
    for (int i = 0; i < 6; ++i) add(list, "x");
    struct Case {
        int top_before;
        int delta;
        int top_after;
    };
    // One notch is 120: 240 moves up two rows, from 4 to 2. Less than a notch still moves one row,
    // so 30 gives 3, and a delta of 0 counts as down, giving 5. The result stays between 0 and the
    // last index, 5.
    const Case cases[] = {{4, 240, 2}, {4, 30, 3}, {4, 0, 5}, {5, -120, 5}, {1, 360, 0}, {0, -600, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        send(list, 0x197, static_cast<WPARAM>(c.top_before));
        // The delta sits in the upper half of wparam. It is made unsigned before the shift so that
        // a negative one keeps its bit pattern, -120 becoming 0xFF880000.
        send(list, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(c.delta) << 16), 0);
        EXPECT_EQ(send(list, 0x18E), c.top_after);
    }
}

TEST_F(ControlTest, ItemFromPointAndClicks) {
    HWND list = make("ListBox", 0x1);
    for (int i = 0; i < 3; ++i) add(list, "x");
    // With rows of 16 pixels, y 20 falls in row 1. At y 48 the row would be 3, past the last item,
    // which the flag in the upper half reports.
    EXPECT_EQ(send(list, 0x1A9, 0, at(5, 20)), 1);
    EXPECT_EQ(send(list, 0x1A9, 0, at(5, 48)), 3 | 0x10000);
    RECT r{};
    // With item 1 at the top, item 2 is one row down, from 16 to 32.
    send(list, 0x197, 1);
    EXPECT_EQ(send(list, 0x198, 2, reinterpret_cast<LPARAM>(&r)), 0);
    EXPECT_EQ(r.top, 16);
    EXPECT_EQ(r.bottom, 32);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(send(list, 0x198, 2, 0), -1);
    // Rows far from the top index of tall items wrap as 32-bit values: 3 x 2^30 and 4 x 2^30.
    send(list, 0x1A0, 0, 0x40000000);
    send(list, 0x197, 0);
    EXPECT_EQ(send(list, 0x198, 3, reinterpret_cast<LPARAM>(&r)), 0);
    // 3 x 2^30 is 0xC0000000, which reads as -2^30 in a signed 32-bit field; the bottom, 2^32,
    // wraps to 0.
    EXPECT_EQ(r.top, -0x40000000);
    EXPECT_EQ(r.bottom, 0);
    send(list, 0x197, static_cast<WPARAM>(0x7FFFFFFF));
    EXPECT_EQ(send(list, 0x198, static_cast<WPARAM>(-0x7FFFFFFF), reinterpret_cast<LPARAM>(&r)), 0);
    EXPECT_EQ(r.top, -0x7FFFFFFF - 1) << "(2 - 2^32) x 2^30 is 2^31 modulo 2^32";
    EXPECT_EQ(r.bottom, -0x40000000);
    // Height and top index go back to usual values so that y 20 in the clicks means item 1 again.
    send(list, 0x1A0, 0, 16);
    send(list, 0x197, 0);
    delivered().clear();
    send(list, WM_LBUTTONDOWN, 0, at(5, 20));
    send(list, WM_LBUTTONDBLCLK, 0, at(5, 20));
    EXPECT_EQ(send(list, 0x188), 1);
    EXPECT_EQ(notes(), (std::vector<unsigned>{1, 2})); // a change, then only the double click
    EXPECT_EQ(GetFocus(), list);
}

TEST_F(ControlTest, EditLimitsAndNotifications) {
    HWND edit = make("Edit", 0);
    send(edit, 0xC5, 3);
    // The limit is read back before typing, so a failure further on is about its use and not its
    // storing.
    EXPECT_EQ(send(edit, 0xD5), 3);
    for (char c : std::string("abcd")) send(edit, WM_CHAR, static_cast<WPARAM>(c));
    EXPECT_EQ(window_of(edit)->text, "abc");
    EXPECT_EQ(notes().size(), 3u); // the fourth letter sends nothing
    delivered().clear();
    // A null text empties the control and is reported as a change.
    send(edit, WM_SETTEXT, 0, 0);
    EXPECT_EQ(window_of(edit)->text, "");
    // The text is already empty when the backspace arrives, and the change is reported all the
    // same. Control character 5 is dropped in silence.
    send(edit, WM_CHAR, 8);
    send(edit, WM_CHAR, 5);
    EXPECT_EQ(notes(), (std::vector<unsigned>{0x300, 0x300})); // WM_SETTEXT and the backspace
    // A limit of 0 restores the default of 30000, so the longer text below fits.
    send(edit, 0xC5, 0);
    EXPECT_EQ(send(edit, 0xD5), 30000);
    send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("seven!!"));
    uint32_t start = 9, end = 9;
    // Setting a text selects all of it. Both ends start as 9, a value the answer cannot have by
    // luck.
    send(edit, 0xB0, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 7u);
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // The count of 5 includes the terminating zero, so four letters are copied.
    EXPECT_EQ(send(edit, WM_GETTEXT, 5, reinterpret_cast<LPARAM>(buffer)), 4);
    EXPECT_STREQ(buffer, "seve");
    EXPECT_EQ(send(edit, WM_GETTEXTLENGTH), 7);
}

TEST_F(ControlTest, ButtonClicks) {
    // The check box is 40 pixels wide, so x 5 is inside and x 50 outside.
    HWND check = make("Button", 3, 21, 40, 20);
    // A press released outside only clears the pressed state.
    send(check, WM_LBUTTONDOWN, 0, at(5, 5));
    EXPECT_EQ(send(check, 0xF2), 4);
    send(check, WM_MOUSEMOVE, 0, at(50, 5));
    EXPECT_EQ(send(check, 0xF2), 0);
    send(check, WM_LBUTTONUP, 0, at(50, 5));
    EXPECT_EQ(send(check, 0xF0), 0);
    EXPECT_TRUE(notes().empty());
    // Released inside, the check flips before the parent hears BN_CLICKED.
    static LRESULT state_at_note = -1;
    // The procedure below has to be a plain function and cannot capture, hence a static; its
    // initializer runs once per process, so it is set again for repeated runs.
    state_at_note = -1;
    tv2port::window_of(parent)->window_proc = [](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
        // The lparam of the notification is the control's handle. Its state is asked for while the
        // parent is still handling the message, which is where a program would read it.
        if (m == WM_COMMAND) state_at_note = SendMessageA(reinterpret_cast<HWND>(l), 0xF0, 0, 0);
        return 0;
    };
    send(check, WM_LBUTTONDOWN, 0, at(5, 5));
    send(check, WM_LBUTTONUP, 0, at(5, 5));
    EXPECT_EQ(state_at_note, 1);
    EXPECT_EQ(GetCapture(), nullptr);
    HWND radio = make("Button", 9, 22);
    // A second click must leave the radio button checked, where a check box would flip back.
    send(radio, 0xF5);
    send(radio, 0xF5);
    EXPECT_EQ(send(radio, 0xF0), 1);
    HWND push = make("Button", 0, 23);
    send(push, 0xF5);
    EXPECT_EQ(send(push, 0xF0), 0);
    EnableWindow(push, FALSE);
    // A disabled button ignores the press, so no pressed state is left behind.
    send(push, WM_LBUTTONDOWN, 0, at(1, 1));
    EXPECT_EQ(send(push, 0xF2), 0);
    send(push, 0xF4, 0xB);
    // The message replaces the low 16 bits of the window's style, where a button keeps its kind.
    EXPECT_EQ(window_of(push)->style & 0xFFFF, 0xBu);
}

TEST_F(ControlTest, StaticNotifiesOnlyWithSsNotify) {
    HWND plain = make("Static", 0);
    HWND notifying = make("Static", 0x100, 8);
    send(plain, WM_LBUTTONUP);
    EXPECT_TRUE(notes().empty());
    send(notifying, WM_LBUTTONUP);
    EXPECT_EQ(notes(), (std::vector<unsigned>{0}));
}

TEST_F(ControlTest, ComboBoxItemsAndHeights) {
    HWND combo = make("ComboBox", 0x3, 9, 100, 100);
    // The height of 100 given at creation is kept for the dropped list, as the rectangle read
    // further down shows. The closed window gets 22 pixels.
    EXPECT_EQ(window_of(combo)->rect.bottom - window_of(combo)->rect.top, 22);
    EXPECT_EQ(send(combo, 0x153, static_cast<WPARAM>(-1), 20), 0);
    // Index -1 addresses the closed field and 0 the list's rows. The field's height of 20 gets 6
    // pixels of border, making 26.
    EXPECT_EQ(window_of(combo)->rect.bottom - window_of(combo)->rect.top, 26);
    EXPECT_EQ(send(combo, 0x154, static_cast<WPARAM>(-1)), 20);
    send(combo, 0x153, 0, 12);
    EXPECT_EQ(send(combo, 0x154, 0), 12);
    RECT r{};
    send(combo, 0x152, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.bottom - r.top, 100);
    for (const char* t : {"low", "mid", "high"}) add(combo, t, 0x143);
    EXPECT_EQ(send(combo, 0x14D, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("hi")), 2);
    EXPECT_EQ(send(combo, 0x147), 2);
    EXPECT_EQ(window_of(combo)->text, ""); // CB_SELECTSTRING leaves the text
    EXPECT_EQ(send(combo, 0x14E, 1), 1);
    EXPECT_EQ(window_of(combo)->text, "mid");
    delivered().clear();
    send(combo, WM_KEYDOWN, 0x28);
    EXPECT_EQ(window_of(combo)->text, "high");
    send(combo, WM_KEYDOWN, 0x28); // already last: nothing
    // From the last item this key jumps to the first. Together with the one step down that makes
    // two selection changes, since the key press at the end of the list sends nothing.
    send(combo, WM_KEYDOWN, 0x24);
    EXPECT_EQ(send(combo, 0x147), 0);
    EXPECT_EQ(notes(), (std::vector<unsigned>{1, 1}));
    EXPECT_EQ(item(combo, 0, 0x148), "low");
    EXPECT_EQ(send(combo, 0x149, 7), -1);
    EXPECT_EQ(send(combo, 0x14F, 1), 1);
    EXPECT_EQ(send(combo, 0x157), 1);
    // An index without an item fails and also takes the present selection away.
    EXPECT_EQ(send(combo, 0x14E, 5), -1);
    EXPECT_EQ(send(combo, 0x147), -1);
    EXPECT_EQ(send(combo, 0x15B), 1);
}

TEST_F(ControlTest, TrackbarProgressTabsAndHotKey) {
    HWND track = make("msctls_trackbar32", 0);
    // A new trackbar runs from 0 to 100, so 500 is held at 100.
    send(track, 0x405, 0, 500);
    EXPECT_EQ(send(track, 0x400), 100);
    // The lparam holds the upper bound in its high half and the lower in its low half, here 10 to
    // 50. A position set afterwards is held to the range, so -3 becomes 10.
    send(track, 0x406, 0, static_cast<LPARAM>((50 << 16) | 10));
    EXPECT_EQ(send(track, 0x400), 100); // the range does not clamp the position
    EXPECT_EQ(send(track, 0x401), 10);
    EXPECT_EQ(send(track, 0x402), 50);
    send(track, 0x405, 0, -3);
    EXPECT_EQ(send(track, 0x400), 10);

    HWND progress = make("msctls_progress32", 0);
    // Setting a range answers the old one packed the same way: 0x64 is 100 in the high half, over
    // 0.
    EXPECT_EQ(send(progress, 0x401, 0, 0x640000), 0x640000);
    EXPECT_EQ(window_of(progress)->range_min, 0);
    EXPECT_EQ(window_of(progress)->range_max, 100);
    // The halves are signed 16-bit values, so 0xFFFB is -5.
    EXPECT_EQ(send(progress, 0x401, 0, static_cast<LPARAM>((20 << 16) | 0xFFFB)), 0x640000);
    EXPECT_EQ(window_of(progress)->range_min, -5);
    EXPECT_EQ(send(progress, 0x402, 7), 0);
    EXPECT_EQ(send(progress, 0x408), 7);

    HWND tabs = make("SysTabControl32", 0);
    EXPECT_EQ(send(tabs, 0x1307, static_cast<WPARAM>(-1)), 0);
    EXPECT_EQ(send(tabs, 0x130B), 0);
    // An insertion index past the end appends, so the second tab gets index 1.
    EXPECT_EQ(send(tabs, 0x1307, 9), 1);
    EXPECT_EQ(send(tabs, 0x130C, 5), 0);
    EXPECT_EQ(send(tabs, 0x1308, 8), 1);
    // Neither selecting tab 5 nor deleting tab 8 changed the number of tabs.
    EXPECT_EQ(send(tabs, 0x1304), 2);
    send(tabs, 0x1309);
    EXPECT_EQ(send(tabs, 0x130B), -1);

    HWND hotkey = make("msctls_hotkey32", 0);
    // The low byte is the key and the byte above it holds the modifiers: 0x241 is 'A' with the bit
    // 2.
    send(hotkey, 0x401, 0x241);
    EXPECT_EQ(send(hotkey, 0x402), 0x241);
    // A key pressed in it becomes its key and tells the parent as an edit does; a modifier alone
    // changes nothing, and a key pressed with Alt holds Alt's bit.
    delivered().clear();
    send(hotkey, WM_LBUTTONDOWN, 1, at(2, 2));
    EXPECT_EQ(GetFocus(), hotkey);
    send(hotkey, WM_KEYDOWN, 'A');
    // The pressed key replaces the whole value, so the modifier set by the program is gone.
    EXPECT_EQ(send(hotkey, 0x402), 0x41);
    send(hotkey, WM_KEYDOWN, 0x10);
    EXPECT_EQ(send(hotkey, 0x402), 0x41);
    send(hotkey, 0x104 /* WM_SYSKEYDOWN */, 'B');
    EXPECT_EQ(send(hotkey, 0x402), 0x442);
    EXPECT_EQ(notes(), (std::vector<unsigned>{0x300, 0x300}));
    // A name that matched only without regard to case gets the text messages alone.
    HWND odd = make("MSCTLS_TRACKBAR32", 0);
    // The text messages alone mean that setting a position is ignored, and asking for it gives 0
    // and not 5.
    send(odd, 0x405, 0, 5);
    EXPECT_EQ(send(odd, 0x400), 0);
}

} // namespace
