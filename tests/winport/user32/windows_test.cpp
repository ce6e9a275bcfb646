// Emulated windows: creation defaults, combo boxes, the main window, classes, styles, destroy
// order, focus, repaint marks, hit tests and coordinates.
#include "tests/winport/user32/user32_fixture.h"

#include <cstring>

namespace tv2test {
namespace {

using tv2port::window_of;

// Copies out the stored rectangle, so the result keeps the old edges after a later move. The
// lookup is dereferenced unchecked, and window_of gives null for a destroyed window, so pass live
// handles.
RECT rect_of(HWND w) {
    return window_of(w)->rect;
}

// The four ints are creation arguments while expected holds edges: position 10, 20 with size 30 by
// 40 is expected as 10, 20, 40, 60.
struct Geometry {
    int x, y, w, h;
    RECT expected;
};

// The four arguments are judged one by one. A position below 0 or above 4096 becomes 0, a width
// outside 1 to 4096 becomes 800 and such a height becomes 600. The limit itself is still valid, so
// x 4096 with width 4096 ends at 8192. CW_USEDEFAULT is a large negative number as an int and
// takes the same path.
TEST_F(WindowTest, CreationReplacesOutOfRangePositionsAndSizes) {
    const Geometry cases[] = {
        {-5, 5000, 0, 4097, {0, 0, 800, 600}},
        {10, 20, 30, 40, {10, 20, 40, 60}},
        {4096, 0, 4096, 1, {4096, 0, 8192, 1}},
        {4097, 4097, -1, 4096, {0, 0, 800, 4096}},
        {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, {0, 0, 800, 600}},
    };
    for (const Geometry& c : cases) {
        HWND w = top("G", 0, c.x, c.y, c.w, c.h);
        const RECT r = rect_of(w);
        EXPECT_EQ(r.left, c.expected.left) << c.x;
        EXPECT_EQ(r.top, c.expected.top) << c.y;
        EXPECT_EQ(r.right, c.expected.right) << c.w;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.h;
    }
}

// For the two drop-down styles the height in the call is that of the opened list: the window
// itself stays 22 high and the request goes into dropped_height. 200 gives 22 and 200, while 10,
// less than the closed field, gives 22 and 0. CBS_SIMPLE keeps its full 200.
TEST_F(WindowTest, DropDownComboBoxesAreSelectionFieldHigh) {
    struct Combo {
        DWORD style;
        int height;
        int expected_height;
        int expected_dropped;
    } cases[] = {
        {CBS_DROPDOWNLIST, 200, 22, 200},
        {CBS_DROPDOWN, 10, 22, 0},
        {CBS_SIMPLE, 200, 200, 0},
    };
    HWND main = top();
    for (const Combo& c : cases) {
        HWND combo =
            CreateWindowExA(0, "combobox", "", c.style, 5, 5, 100, c.height, main, nullptr, nullptr, nullptr);
        made.push_back(combo);
        EXPECT_EQ(rect_of(combo).bottom - rect_of(combo).top, c.expected_height) << c.style;
        EXPECT_EQ(window_of(combo)->dropped_height, c.expected_dropped) << c.style;
    }
    HWND combo =
        CreateWindowExA(0, "ComboBox", "", CBS_DROPDOWN, 0, 0, 100, 50, main, nullptr, nullptr, nullptr);
    made.push_back(combo);
    // Resizing splits the height as creation does: 300 becomes the dropped height and the bottom
    // edge lands at 2 + 22 = 24.
    EXPECT_TRUE(MoveWindow(combo, 1, 2, 60, 300, TRUE));
    EXPECT_EQ(rect_of(combo).bottom, 2 + 22);
    EXPECT_EQ(window_of(combo)->dropped_height, 300);
    // SWP_NOMOVE makes the call ignore its 0, 0, so the left edge stays at 1 and the right edge is
    // 71.
    EXPECT_TRUE(SetWindowPos(combo, nullptr, 0, 0, 70, 120, SWP_NOMOVE));
    EXPECT_EQ(rect_of(combo).right, 1 + 70);
    EXPECT_EQ(window_of(combo)->dropped_height, 120);
}

// Creating the first top-level window also gives it the focus, the active state and a host window
// with its title and size. The second creation leaves all that alone: the host count stays 1 and
// its own host_window is null.
TEST_F(WindowTest, FirstTopLevelWindowIsTheMainWindowWithTheHostWindow) {
    HWND first = top("Game", 0, 0, 0, 640, 480);
    HWND second = top("Other");
    EXPECT_EQ(tv2port::main_window(), first);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(host_record().windows, 1);
    EXPECT_EQ(host_record().title, "Game");
    EXPECT_EQ(host_record().width, 640);
    EXPECT_EQ(host_record().height, 480);
    EXPECT_NE(window_of(first)->host_window, nullptr);
    EXPECT_EQ(window_of(second)->host_window, nullptr);
    ASSERT_FALSE(messages_to(first).empty());
    EXPECT_EQ(messages_to(first)[0].message, static_cast<UINT>(WM_CREATE));
}

TEST_F(WindowTest, WmCreateCarriesTheCreationRecord) {
    // Static, because a lambda used as a plain function pointer cannot capture a local, and the
    // test reads the record after the call.
    static CREATESTRUCTA seen;
    WNDCLASSA c{};
    c.lpszClassName = "Recorder";
    c.lpfnWndProc = [](HWND, UINT message, WPARAM, LPARAM lparam) -> LRESULT {
        if (message == WM_CREATE) seen = *reinterpret_cast<CREATESTRUCTA*>(lparam);
        return 0;
    };
    RegisterClassA(&c);
    int parameter = 0;
    // x -3 and width 0 are out of range, so the record must show the corrected 0 and 800, while y
    // 9 and height 50 pass through.
    HWND w = CreateWindowExA(7, "Recorder", "T", 0x10, -3, 9, 0, 50, nullptr, nullptr, nullptr, &parameter);
    made.push_back(w);
    EXPECT_EQ(seen.lpCreateParams, &parameter);
    EXPECT_EQ(seen.x, 0);
    EXPECT_EQ(seen.y, 9);
    EXPECT_EQ(seen.cx, 800);
    EXPECT_EQ(seen.cy, 50);
    EXPECT_EQ(seen.style, 0x10);
    EXPECT_EQ(seen.dwExStyle, 7u);
    EXPECT_STREQ(seen.lpszClass, "Recorder");
}

// A second registration under a known name returns the same atom and swaps in the new procedure,
// which windows created afterwards get. A null record or one without a name gives 0.
TEST_F(WindowTest, RegisteringAgainReplacesAndClassNamesMatchExactly) {
    WNDCLASSA a{};
    a.lpszClassName = "Alpha";
    const ATOM first = RegisterClassA(&a);
    a.lpfnWndProc = logging_proc;
    EXPECT_EQ(RegisterClassA(&a), first);
    EXPECT_EQ(RegisterClassA(nullptr), 0);
    WNDCLASSA unnamed{};
    EXPECT_EQ(RegisterClassA(&unnamed), 0);

    HWND main = top();
    HWND exact = CreateWindowExA(0, "Alpha", "", 0, 0, 0, 1, 1, main, nullptr, nullptr, nullptr);
    // Creation succeeds without a matching class: the different case finds nothing, so this window
    // has no procedure, and the null class name below is stored as an empty string.
    HWND other_case = CreateWindowExA(0, "alpha", "", 0, 0, 0, 1, 1, main, nullptr, nullptr, nullptr);
    HWND unknown = CreateWindowExA(0, nullptr, nullptr, 0, 0, 0, 1, 1, main, nullptr, nullptr, nullptr);
    EXPECT_EQ(window_of(exact)->window_proc, &logging_proc);
    EXPECT_EQ(window_of(other_case)->window_proc, nullptr);
    EXPECT_EQ(window_of(unknown)->class_name, "");
    EXPECT_EQ(SendMessageA(unknown, WM_USER, 1, 2), 0);
}

TEST_F(WindowTest, StyleLongReflectsVisibilityAndEnabling) {
    HWND main = top();
    HWND w = control(main, "Button", 3, 0, 0, 10, 10, WS_VISIBLE | 0x20);
    // Hiding takes WS_VISIBLE out of the style word and leaves the control's own bit 0x20;
    // EnableWindow then sets WS_DISABLED in the same word.
    EXPECT_TRUE(SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), 0x20u);
    EnableWindow(w, FALSE);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), 0x20u | WS_DISABLED);

    HWND v = control(main, "Button", 4, 0, 0, 10, 10, WS_VISIBLE);
    // The call returns the style from before the write, and the new bits count at once for
    // IsWindowEnabled and IsWindowVisible.
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongA(v, GWL_STYLE, static_cast<LONG>(WS_VISIBLE | WS_DISABLED))),
              WS_VISIBLE);
    EXPECT_FALSE(IsWindowEnabled(v));
    EXPECT_TRUE(IsWindowVisible(v));
    EXPECT_EQ(EnableWindow(v, TRUE), TRUE);  // it was disabled
    EXPECT_EQ(EnableWindow(v, TRUE), FALSE); // it was enabled
}

TEST_F(WindowTest, WindowLongsAndPointers) {
    HWND main = top();
    HWND w = control(main, "Button", 12, 0, 0, 10, 10);
    EXPECT_EQ(GetWindowLongA(w, GWL_ID), 12);
    EXPECT_EQ(SetWindowLongA(w, GWL_ID, 40), 12);
    EXPECT_EQ(GetDlgCtrlID(w), 40);
    EXPECT_EQ(SetWindowLongA(w, GWL_USERDATA, -2), 0);
    // The value written as a 32-bit long comes back pointer-sized with its sign kept.
    EXPECT_EQ(tv2port_get_window_ptr(w, GWL_USERDATA), -2);
    EXPECT_EQ(GetWindowLongA(w, GWL_HWNDPARENT), static_cast<LONG>(reinterpret_cast<uintptr_t>(main)));
    EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), 0);
    EXPECT_EQ(GetWindowLongA(w, DWL_DLGPROC), 0);
    EXPECT_EQ(GetWindowLongA(w, 77), 0);
    // This number needs more than 32 bits, so a long would lose its upper part. The pointer-sized
    // calls keep it whole, and DWL_USER shares one slot with the dialog user value: what one call
    // writes the other returns.
    const intptr_t big = static_cast<intptr_t>(0x123456789ABCll);
    EXPECT_EQ(tv2port_set_window_ptr(w, DWL_USER, big), 0);
    EXPECT_EQ(tv2port_get_dialog_user(w), big);
    EXPECT_EQ(tv2port_set_dialog_user(w, 5), big);
    EXPECT_EQ(tv2port_set_window_ptr(w, 99, 1), 0);
    EXPECT_EQ(tv2port_get_window_ptr(nullptr, GWL_USERDATA), 0);
}

// The buffer size counts the terminating zero: 5 leaves room for "Head" and returns 4, and 3
// leaves two letters of the class name.
TEST_F(WindowTest, TextIsCutToTheBuffer) {
    HWND w = top("Headline");
    char buffer[5] = "xxxx";
    EXPECT_EQ(GetWindowTextA(w, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Head");
    EXPECT_EQ(GetClassNameA(w, buffer, 3), 2);
    EXPECT_STREQ(buffer, "Lo");
    EXPECT_EQ(GetWindowTextA(w, buffer, 0), 0);
    EXPECT_EQ(GetWindowTextA(reinterpret_cast<HWND>(0x7000), buffer, 5), 0);
}

// Children go in creation order, each with both its messages, while the parent is between
// WM_DESTROY and WM_NCDESTROY. A parent can therefore still reach its children in WM_DESTROY but
// finds them gone in WM_NCDESTROY.
TEST_F(WindowTest, DestroyingReachesDescendantsBetweenTheParentsTwoMessages) {
    HWND main = top();
    HWND parent = control(main, "Logging", 1, 0, 0, 50, 50);
    HWND a = control(parent, "Logging", 2, 0, 0, 5, 5);
    HWND b = control(parent, "Logging", 3, 0, 0, 5, 5);
    delivered().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    const std::vector<Delivered> expected = {
        {parent, WM_DESTROY, 0, 0}, {a, WM_DESTROY, 0, 0},   {a, WM_NCDESTROY, 0, 0},
        {b, WM_DESTROY, 0, 0},      {b, WM_NCDESTROY, 0, 0}, {parent, WM_NCDESTROY, 0, 0},
    };
    EXPECT_EQ(delivered(), expected);
    EXPECT_EQ(window_of(a), nullptr);
    EXPECT_TRUE(window_of(main)->children.empty());
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowTest, FocusAfterDestroyingTheFocusOrTheMainWindow) {
    HWND main = top();
    HWND w = control(main, "Logging", 1, 0, 0, 5, 5);
    SetFocus(w);
    EXPECT_EQ(GetFocus(), w);
    SetCapture(w);
    // Drops the messages of the SetFocus above, so that the empty list below speaks for the
    // destroy alone.
    delivered().clear();
    DestroyWindow(w);
    EXPECT_EQ(GetFocus(), main);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(messages_to(main).empty()); // no WM_SETFOCUS

    // With the main window gone there is nothing to fall back on, so focus, main window and active
    // window all become null.
    DestroyWindow(main);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(tv2port::main_window(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// The old window hears WM_KILLFOCUS first, with the new one in wParam, then the new one hears
// WM_SETFOCUS with the old one. The dialog gets no message itself but remembers the control as its
// focus child.
TEST_F(WindowTest, FocusMessagesAndTheDialogsFocusChild) {
    HWND main = top();
    HWND d = dialog(0, 0, 100, 100);
    HWND edit = control(d, "Edit", 5, 0, 0, 10, 10);
    delivered().clear();
    EXPECT_EQ(SetFocus(edit), main);
    EXPECT_EQ(window_of(d)->focus_child, edit);
    const std::vector<Delivered> expected = {
        {main, WM_KILLFOCUS, reinterpret_cast<WPARAM>(edit), 0},
        {edit, WM_SETFOCUS, reinterpret_cast<WPARAM>(main), 0},
    };
    EXPECT_EQ(delivered(), expected);
    // Moves the focus away first; otherwise the edit control would hold it already and the next
    // call would prove nothing.
    SetFocus(main);
    SetFocus(d); // a dialog hands the focus on to its focus child
    EXPECT_EQ(GetFocus(), edit);
}

// The destroyed dialog covers 50 to 150 both ways, so it shares 50 to 100 with the first one and
// nothing with the one at 300. The hidden one lies under it too but stays unmarked.
TEST_F(WindowTest, DestroyingAVisibleDialogRepaintsOnlyTheDialogsItOverlapped) {
    top();
    HWND under = dialog(0, 0, 100, 100);
    HWND apart = dialog(300, 300, 50, 50);
    HWND hidden = dialog(0, 0, 100, 100, false);
    HWND over = dialog(50, 50, 100, 100);
    // Clears the marks so that one found below must come from the destroy.
    for (HWND d : {under, apart, hidden}) window_of(d)->paint_pending = false;
    DestroyWindow(over);
    EXPECT_TRUE(window_of(under)->paint_pending);
    EXPECT_FALSE(window_of(apart)->paint_pending);
    EXPECT_FALSE(window_of(hidden)->paint_pending);
    EXPECT_EQ(tv2port::dialog_windows().size(), 3u);
}

// The dialog starts at 100, 50, so a control at 10, 10 covers 110 to 149 by 60 to 79 and the point
// 115, 65 lies in it. Group boxes, statics without SS_NOTIFY and invisible controls let the click
// through to the dialog; a disabled control does so when enabled_only is set. Right and bottom
// edges are exclusive: 399, 249 is the dialog's last point and 400, 250 belongs to the main
// window.
TEST_F(WindowTest, HitTestsSkipWhatCannotTakeAClick) {
    HWND main = top();
    HWND d = dialog(100, 50, 300, 200);
    HWND disabled = control(d, "Button", 1, 10, 10, 40, 20, WS_VISIBLE | WS_DISABLED);
    EnableWindow(disabled, FALSE);
    control(d, "button", 2, 60, 10, 40, 20, WS_VISIBLE | BS_GROUPBOX);
    control(d, "Static", 3, 110, 10, 40, 20, WS_VISIBLE);
    HWND notifying = control(d, "STATIC", 4, 160, 10, 40, 20, WS_VISIBLE | SS_NOTIFY);
    control(d, "Button", 5, 210, 10, 40, 20, 0);
    struct Hit {
        int x, y;
        bool enabled_only;
        HWND expected;
    } cases[] = {
        {115, 65, false, disabled}, {115, 65, true, d},          {165, 65, false, d},
        {215, 65, false, d},        {265, 65, false, notifying}, {315, 65, false, d},
        {99, 50, false, main},      {400, 250, false, main},     {399, 249, false, d},
    };
    for (const Hit& c : cases) {
        EXPECT_EQ(tv2port_window_at(tv2port::window_point(c.x, c.y), c.enabled_only), c.expected)
            << c.x << "," << c.y << " " << c.enabled_only;
    }
    EXPECT_EQ(WindowFromPoint(POINT{115, 65}), disabled);
}

// Both children contain 20, 20 and the one created last wins. A point in neither child gives the
// parent itself, and a null parent gives null.
TEST_F(WindowTest, ChildFromPointTakesTheLaterOfOverlappingChildren) {
    HWND main = top();
    HWND p = control(main, "Logging", 1, 0, 0, 100, 100);
    control(p, "Logging", 2, 0, 0, 50, 50);
    HWND later = control(p, "Logging", 3, 10, 10, 50, 50);
    EXPECT_EQ(ChildWindowFromPointEx(p, POINT{20, 20}, 0), later);
    EXPECT_EQ(ChildWindowFromPoint(p, POINT{90, 90}), p);
    EXPECT_EQ(ChildWindowFromPoint(nullptr, POINT{1, 1}), nullptr);
}

TEST_F(WindowTest, RepaintMarksAndUpdates) {
    HWND main = top();
    HWND d = dialog(0, 0, 100, 100, false);
    HWND c = control(d, "Logging", 1, 0, 0, 10, 10);
    window_of(d)->paint_pending = false;
    window_of(c)->paint_pending = false;
    // Invalidating the main window marks the windows below it, down to the control in a hidden
    // dialog, but not the main window itself.
    tv2port::invalidate(main);
    EXPECT_FALSE(window_of(main)->paint_pending);
    EXPECT_TRUE(window_of(d)->paint_pending);
    EXPECT_TRUE(window_of(c)->paint_pending);

    delivered().clear();
    // The update goes on to the children even though the dialog is hidden: the control gets its
    // WM_PAINT and loses its mark, while the dialog keeps its own until BeginPaint.
    EXPECT_TRUE(UpdateWindow(d));
    EXPECT_TRUE(window_of(d)->paint_pending); // hidden: no WM_PAINT
    EXPECT_FALSE(window_of(c)->paint_pending);
    const std::vector<Delivered> expected = {{c, WM_PAINT, 0, 0}};
    EXPECT_EQ(delivered(), expected);

    PAINTSTRUCT paint;
    // The fill makes sure that the zero in fErase and the 100 in rcPaint were written by
    // BeginPaint and not left from before.
    std::memset(&paint, 0xAB, sizeof paint);
    EXPECT_EQ(BeginPaint(d, &paint), reinterpret_cast<HDC>(0x7000));
    EXPECT_FALSE(window_of(d)->paint_pending);
    EXPECT_EQ(paint.rcPaint.right, 100);
    EXPECT_EQ(paint.fErase, 0);
    EXPECT_EQ(GetDC(nullptr), reinterpret_cast<HDC>(0x7000));
    RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE);
    EXPECT_TRUE(window_of(c)->paint_pending);
    ValidateRect(c, nullptr);
    EXPECT_FALSE(window_of(c)->paint_pending);
    EXPECT_FALSE(UpdateWindow(nullptr));
}

// Screen coordinates add the offsets of dialog and control: 1, 2 becomes 121, 82 and converts
// back. The window rectangle is in screen terms, with its bottom at 50 + 30 + 10 = 90, while the
// client rectangle starts at 0.
TEST_F(WindowTest, CoordinatesOfAControlInADialog) {
    top();
    HWND d = dialog(100, 50, 300, 200);
    HWND c = control(d, "Logging", 1, 20, 30, 40, 10);
    POINT p{1, 2};
    EXPECT_TRUE(ClientToScreen(c, &p));
    EXPECT_EQ(p.x, 1 + 100 + 20);
    EXPECT_EQ(p.y, 2 + 50 + 30);
    EXPECT_TRUE(ScreenToClient(c, &p));
    EXPECT_EQ(p.x, 1);
    RECT r;
    EXPECT_TRUE(GetWindowRect(c, &r));
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.bottom, 90);
    EXPECT_TRUE(GetClientRect(c, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 10);
    // A null window counts as the screen, so the call succeeds and leaves the point alone.
    POINT unchanged{3, 4};
    EXPECT_TRUE(ClientToScreen(nullptr, &unchanged));
    EXPECT_EQ(unchanged.x, 3);
}

TEST_F(WindowTest, HandlesThatAreNoWindowFail) {
    // Besides null these are values that name no window; 0x7000 is also what GetDC returns, so a
    // device context passed by mistake must fail as well.
    HWND bogus[] = {nullptr, reinterpret_cast<HWND>(0x7000), reinterpret_cast<HWND>(0x101),
                    reinterpret_cast<HWND>(0x100000)};
    for (HWND w : bogus) {
        RECT r{};
        EXPECT_FALSE(DestroyWindow(w));
        EXPECT_FALSE(MoveWindow(w, 0, 0, 1, 1, TRUE));
        EXPECT_FALSE(SetWindowPos(w, nullptr, 0, 0, 1, 1, 0));
        EXPECT_FALSE(GetClientRect(w, &r));
        EXPECT_FALSE(GetWindowRect(w, &r));
        EXPECT_EQ(GetParent(w), nullptr);
        EXPECT_FALSE(IsWindowVisible(w));
        EXPECT_FALSE(IsWindowEnabled(w));
        EXPECT_FALSE(EnableWindow(w, TRUE));
        EXPECT_FALSE(SetForegroundWindow(w));
        EXPECT_EQ(GetWindowLongA(w, GWL_STYLE), 0);
        EXPECT_EQ(SetWindowLongA(w, GWL_ID, 1), 0);
        EXPECT_EQ(GetDlgCtrlID(w), 0);
        EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
    }
    RECT r{};
    EXPECT_FALSE(GetClientRect(top(), nullptr));
    EXPECT_EQ(GetUpdateRect(nullptr, &r, FALSE), FALSE);
}

TEST_F(WindowTest, DisplayModeChangeResizesTheMainWindowAndTellsIt) {
    HWND main = top();
    HWND d = dialog(0, 0, 10, 10);
    window_of(d)->paint_pending = false;
    tv2port::display_mode_changed(1024, 768);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(rect_of(main).right, 1024);
    EXPECT_TRUE(window_of(d)->paint_pending);
    MSG m;
    // Both messages are posted and not sent, WM_MOVE ahead of WM_SIZE. The size packs the width
    // into the low word and the height into the high one: 1024 and 768 give 0x03000400.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_MOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_SIZE, WM_SIZE, PM_REMOVE));
    EXPECT_EQ(m.hwnd, main);
    EXPECT_EQ(m.lParam, static_cast<LPARAM>(1024 | (768 << 16)));
}

// Handles are reused, so anything left over for the old control would be delivered to the new one.
// The destroy must drop its timer and its posted message and leave the main window's message in
// the queue.
TEST_F(WindowTest, ADestroyedWindowsTimersAndMessagesNeverReachItsHandlesNextOwner) {
    HWND main = top();
    HWND w = control(main, "Logging", 1, 0, 0, 5, 5);
    SetTimer(w, 7, 10, nullptr);
    PostMessageA(w, WM_USER, 1, 2);
    PostMessageA(main, WM_USER, 3, 4);
    DestroyWindow(w);
    HWND again = control(main, "Logging", 2, 0, 0, 5, 5);
    ASSERT_EQ(again, w); // the table hands the slot out again
    // 50 ms is five periods of the 10 ms timer, so a surviving timer would be due by now.
    clock.advance_ms(50);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, main);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(KillTimer(w, 7));
}

} // namespace
} // namespace tv2test
