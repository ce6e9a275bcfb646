// ShowWindow and the host's queries: visibility answers and WM_SHOWWINDOW, the main window's
// first activation, the top dialog and its controls, focus and text input, dialog timing, the
// present hold over time on the test clock, and the toggle watch.
#include <gtest/gtest.h>

#include <vector>

#include "tests/winport/user32/user32_fixture.h"
#include "windows.h"
#include "winport/core/run_links.h"
#include "winport/user32/toggle.h"

namespace {

using tv2port::window_of;
using tv2test::Delivered;

// SetUp makes one top-level window before every test body, so main is valid throughout and any
// dialog is made after it.
class HostQueryTest : public tv2test::WindowTest {
protected:
    // The base SetUp comes first, so top() makes its window in a fixture that is already set up.
    void SetUp() override {
        WindowTest::SetUp();
        main = top();
    }
    // Picks the WM_SHOWWINDOW entries out of the delivery log and keeps their wparam, 1 for a show
    // and 0 for a hide, in order of arrival. Comparing the whole vector checks number, order and
    // direction at once.
    std::vector<UINT> show_messages(HWND w) const {
        std::vector<UINT> out;
        for (const Delivered& d : messages_to(w))
            if (d.message == WM_SHOWWINDOW) out.push_back(static_cast<UINT>(d.wparam));
        return out;
    }
    HWND main = nullptr;
};

// ShowWindow returns whether the window was visible before the call, not whether the call worked,
// and WM_SHOWWINDOW goes out only when the visibility changes.
TEST_F(HostQueryTest, ShowWindowAnswersAndWmShowWindow) {
    HWND d = dialog(10, 10, 100, 100);
    HWND c = control(d, "Logging", 5, 1, 1, 10, 10);
    // Creating the windows may have logged messages of its own, so the log is emptied before the
    // counted calls.
    tv2test::delivered().clear();
    EXPECT_EQ(ShowWindow(d, 5), 1);
    EXPECT_TRUE(show_messages(d).empty());
    EXPECT_EQ(ShowWindow(c, 0), 1);
    EXPECT_EQ(show_messages(c), (std::vector<UINT>{0}));
    // Hiding a hidden control answers 0 and sends nothing: the list two lines down holds a single
    // 0 before the 1.
    EXPECT_EQ(ShowWindow(c, 0), 0);
    EXPECT_EQ(ShowWindow(c, 1), 0);
    EXPECT_EQ(show_messages(c), (std::vector<UINT>{0, 1}));
    // A handle that names no window answers 0, the same as a hidden window does.
    EXPECT_EQ(ShowWindow(reinterpret_cast<HWND>(uintptr_t{0x9990}), 5), 0);
}

// The main window is hidden before the log is cleared, so both later shows are real changes of
// visibility. Two shows must still give one pair of activation messages, the application's before
// the window's.
TEST_F(HostQueryTest, MainWindowIsActivatedOnceWhenFirstShown) {
    HWND hidden_main = main;
    ShowWindow(hidden_main, 0);
    tv2test::delivered().clear();
    ShowWindow(hidden_main, 5);
    ShowWindow(hidden_main, 0);
    ShowWindow(hidden_main, 5);
    std::vector<UINT> got;
    for (const Delivered& d : messages_to(hidden_main))
        if (d.message == WM_ACTIVATEAPP || d.message == WM_ACTIVATE) got.push_back(d.message);
    EXPECT_EQ(got, (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE}));
}

// The top dialog is the one made last among those visible. The third dialog is made hidden and so
// must not hide the second from the queries.
TEST_F(HostQueryTest, TopDialogAndItsControls) {
    EXPECT_EQ(tv2port_menu_shown(), 0);
    EXPECT_EQ(tv2port_top_dialog(), nullptr);
    tv2port_rect r{};
    EXPECT_EQ(tv2port_top_dialog_rect(&r), 0);
    HWND under = dialog(0, 0, 50, 50);
    HWND d = dialog(160, 60, 480, 360);
    dialog(0, 0, 20, 20, false);
    control(d, "Logging", 3, 10, 20, 101, 21);
    // The last argument leaves the control without WS_VISIBLE, so the control query further down
    // counts one control, not two.
    control(d, "Logging", 4, 5, 5, 10, 10, 0);
    EXPECT_EQ(tv2port_menu_shown(), 1);
    EXPECT_EQ(tv2port_top_dialog(), d);
    ASSERT_EQ(tv2port_top_dialog_rect(&r), 1);
    EXPECT_EQ(r.x, 160);
    EXPECT_EQ(r.y, 60);
    EXPECT_EQ(r.width, 480);
    EXPECT_EQ(r.height, 360);
    tv2port_rect controls[4]{};
    ASSERT_EQ(tv2port_top_dialog_controls(controls, 4), 1);
    // Control positions are relative to their dialog, and the answer adds the dialog's corner: 160
    // + 10 = 170 across and 60 + 20 = 80 down.
    EXPECT_EQ(controls[0].x, 170);
    EXPECT_EQ(controls[0].y, 80);
    EXPECT_EQ(controls[0].width, 101);
    // The count returned is bounded by the room given, so a capacity of 0 answers 0 although a
    // control is visible.
    EXPECT_EQ(tv2port_top_dialog_controls(controls, 0), 0);
    // Hiding the top dialog uncovers the visible one made before it.
    ShowWindow(d, 0);
    EXPECT_EQ(tv2port_top_dialog(), under);
}

TEST_F(HostQueryTest, ControlCentre) {
    HWND d = dialog(100, 50, 300, 200);
    control(d, "Logging", 3, 10, 20, 101, 21);
    control(d, "Logging", 4, 10, 20, 101, 21, 0);
    int x = 0, y = 0;
    ASSERT_EQ(tv2port_top_dialog_control_center(3, &x, &y), 1);
    // The centre is the dialog's corner, the control's offset and half its size in whole numbers:
    // 100 + 10 + 101 / 2 = 160 and 50 + 20 + 21 / 2 = 80.
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 80);
    // A hidden control and an id that no control has get the same answer, 0.
    EXPECT_EQ(tv2port_top_dialog_control_center(4, &x, &y), 0);
    EXPECT_EQ(tv2port_top_dialog_control_center(9, &x, &y), 0);
    // The run-progress module asks the same question.
    x = y = 0;
    EXPECT_TRUE(tv2port::run_links::top_dialog_control_center(3, &x, &y));
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 80);
}

TEST_F(HostQueryTest, FocusAndTextInput) {
    HWND d = dialog(100, 50, 300, 200);
    HWND edit = CreateWindowExA(0, "Edit", "", WS_VISIBLE, 10, 10, 50, 20, d,
                                reinterpret_cast<HMENU>(uintptr_t{5}), nullptr, nullptr);
    HWND button = CreateWindowExA(0, "Button", "", WS_VISIBLE, 10, 40, 50, 20, d,
                                  reinterpret_cast<HMENU>(uintptr_t{6}), nullptr, nullptr);
    // With the dialog at (100, 50) the edit covers x 110 to 160 and y 60 to 80, so this point lies
    // in it. Lying over a control is not enough: the control must also hold the focus.
    EXPECT_EQ(tv2port_focus_at(115, 65), 0); // the main window has the focus
    EXPECT_EQ(tv2port_text_input_wanted(), 0);
    SetFocus(edit);
    EXPECT_EQ(tv2port_text_input_wanted(), 1);
    EXPECT_EQ(tv2port_focus_at(115, 65), 1);
    // This point lies in the button, which covers y 90 to 110, while the edit has the focus.
    EXPECT_EQ(tv2port_focus_at(115, 95), 0);
    // A focused button wants no text, so moving the focus off the edit ends the wish for text
    // input.
    SetFocus(button);
    EXPECT_EQ(tv2port_text_input_wanted(), 0);
}

// Dialogs are numbered from 1 in the order they are shown. Number 0 and numbers beyond the last
// shown dialog answer -1.
TEST_F(HostQueryTest, DialogTimes) {
    EXPECT_EQ(tv2port_dialog_shown_ms(1), -1);
    HWND d = dialog(0, 0, 10, 10, false);
    // The test clock moves only when advanced, so the time read here is exactly the time of the
    // show on the next line.
    const uint32_t first = tv2port_now_ms();
    ShowWindow(d, 5);
    clock.advance_ms(30);
    HWND e = dialog(0, 0, 10, 10, false);
    ShowWindow(e, 5);
    EXPECT_EQ(tv2port_dialog_shown_ms(0), -1);
    EXPECT_EQ(tv2port_dialog_shown_ms(1), first);
    EXPECT_EQ(tv2port_dialog_shown_ms(2), first + 30);
    EXPECT_EQ(tv2port_dialog_shown_ms(3), -1);
    EXPECT_EQ(tv2port_dialog_settled_ms(1), -1);
    EXPECT_EQ(tv2port::toggle_state().dialogs_shown, 2);
}

// What the first dialog's procedure saw of its own drawn time while it painted.
int64_t drawn_in_paint = 0;
// Asks for the drawn time from inside the paint, which the test body cannot do itself. The answer
// goes through a variable at namespace scope because a window procedure has no access to the
// test's locals.
LRESULT CALLBACK drawn_reading_proc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_PAINT) drawn_in_paint = tv2port_dialog_drawn_ms(1);
    return 0;
}

TEST_F(HostQueryTest, ADialogIsDrawnWhenItsFirstPaintHasReturned) {
    // The dialog needs its own window procedure, so it gets its own class and is entered by hand
    // below: it must be marked as a dialog and put in dialog_windows() before it is shown.
    WNDCLASSA reading{};
    reading.lpfnWndProc = drawn_reading_proc;
    reading.lpszClassName = "DrawnReading";
    RegisterClassA(&reading);
    HWND d = CreateWindowExA(0, "DrawnReading", "Dialog", 0, 0, 0, 10, 10, main, nullptr, nullptr, nullptr);
    made.push_back(d);
    window_of(d)->is_dialog = true;
    tv2port::dialog_windows().push_back(d);
    EXPECT_EQ(tv2port_dialog_drawn_ms(1), -1);
    const uint32_t first = tv2port_now_ms();
    ShowWindow(d, 5);
    clock.advance_ms(40);
    EXPECT_EQ(tv2port_dialog_drawn_ms(1), -1) << "shown, not yet painted";
    // Set to a value other than -1, so the check after the paint also proves that the procedure
    // ran and stored its answer.
    drawn_in_paint = 0;
    SendMessageA(d, WM_PAINT, 0, 0);
    EXPECT_EQ(drawn_in_paint, -1) << "a dialog is not drawn while its first paint runs";
    // The drawn time is the moment of the paint, 40 ms after the show, not the moment of the show.
    EXPECT_EQ(tv2port_dialog_drawn_ms(1), first + 40);
    clock.advance_ms(40);
    SendMessageA(d, WM_PAINT, 0, 0);
    EXPECT_EQ(tv2port_dialog_drawn_ms(1), first + 40) << "the first paint's time stays";
    // One hidden before it ever painted is drawn as of its show: nothing of it is left to wait for.
    HWND e = dialog(0, 0, 10, 10, false);
    const uint32_t second = tv2port_now_ms();
    ShowWindow(e, 5);
    clock.advance_ms(25);
    EXPECT_EQ(tv2port_dialog_drawn_ms(2), -1);
    ShowWindow(e, 0);
    // The answer is the time of the show, not that of the hide 25 ms later.
    EXPECT_EQ(tv2port_dialog_drawn_ms(2), second);
    // The main window's paints draw no dialog.
    HWND f = dialog(0, 0, 10, 10, false);
    ShowWindow(f, 5);
    SendMessageA(main, WM_PAINT, 0, 0);
    // This dialog is the third one shown, hence number 3; number 4 below does not exist.
    EXPECT_EQ(tv2port_dialog_drawn_ms(3), -1);
    EXPECT_EQ(tv2port_dialog_drawn_ms(0), -1);
    EXPECT_EQ(tv2port_dialog_drawn_ms(4), -1);
}

TEST_F(HostQueryTest, PresentsHeldAfterActivation) {
    HWND d = dialog(0, 0, 100, 100);
    auto activate = [&](bool on) {
        // The fields are window, message, wParam, lParam, time and point. wParam is 1 when the
        // application comes to the front and 0 when it leaves.
        const MSG m{main, WM_ACTIVATEAPP, on ? 1u : 0u, 0, 0, {0, 0}};
        DispatchMessageA(&m);
    };
    EXPECT_EQ(tv2port_presents_held(), 0);
    // Waiting for the exposure, then for the dialog's repaint, then for 800 ms at most.
    activate(true);
    EXPECT_EQ(tv2port_presents_held(), 1);
    tv2port::activation().exposure_pending = false;
    window_of(d)->paint_pending = true;
    // 900 ms is past the 800 ms limit, yet the dialog's waiting repaint keeps the hold until it is
    // done.
    clock.advance_ms(900);
    EXPECT_EQ(tv2port_presents_held(), 1);
    window_of(d)->paint_pending = false;
    EXPECT_EQ(tv2port_presents_held(), 0);
    EXPECT_FALSE(tv2port::activation().hold_presents);

    activate(true);
    tv2port::activation().exposure_pending = false;
    // Nothing waits for exposure or repaint now, but the hold still lasts: it stands at 500 ms and
    // is gone at 801 ms.
    clock.advance_ms(500);
    EXPECT_EQ(tv2port_presents_held(), 1);
    clock.advance_ms(301);
    EXPECT_EQ(tv2port_presents_held(), 0);

    // Never beyond 1.5 s, whatever still waits.
    activate(true);
    // Here the test does not put exposure_pending down after the activation, so this checks the
    // outer limit alone.
    clock.advance_ms(1501);
    EXPECT_EQ(tv2port_presents_held(), 0);

    // In the background with a menu shown after one was seen in front: held however long.
    activate(false);
    clock.advance_ms(60'000);
    EXPECT_EQ(tv2port_presents_held(), 1);
    ShowWindow(d, 0);
    // The background hold needs a shown menu. With the dialog hidden and this flag down, no reason
    // to hold is left.
    tv2port::activation().hold_presents = false;
    EXPECT_EQ(tv2port_presents_held(), 0);
}

TEST_F(HostQueryTest, BackgroundWithoutAMenuSeenInFrontIsNotHeld) {
    // The flag is set directly, without an activation message, and the dialog is made only
    // afterwards, so no menu was shown while the application was in front.
    tv2port::activation().app_active = false;
    dialog(0, 0, 100, 100);
    EXPECT_EQ(tv2port_presents_held(), 0);
}

TEST_F(HostQueryTest, ToggleWatchCountsPictureChanges) {
    HWND menu = dialog(0, 0, 200, 200);
    // The toggle covers columns 2 to 5 and rows 1 to 2 of the picture, eight pixels in all.
    HWND toggle = control(menu, "Logging", tv2port::game_toggle_id, 2, 1, 4, 2);
    tv2port::ToggleState& s = tv2port::toggle_state();
    s.menu = menu;
    s.watch_on = true;
    std::vector<uint16_t> picture(8 * 4, 0);
    auto present = [&](int width, int height) { tv2port::toggle_watch(picture.data(), width, height, 16); };
    // A picture five pixels wide ends at column 4, so the toggle does not fit in it and the
    // present is not counted.
    present(5, 4); // the toggle reaches column 6: outside
    EXPECT_EQ(s.watch_presents, 0);
    present(8, 4);
    present(8, 4);
    EXPECT_EQ(s.watch_presents, 2);
    EXPECT_EQ(s.watch_changes, 1); // the first counted present is a change
    // FNV-1a over the eight zero pixels, by hand.
    uint32_t expected = 0x811C9DC5u;
    // Xor with a zero pixel changes nothing, which leaves only the multiplications. There are
    // eight because each 16-bit pixel goes into the hash whole, not byte by byte.
    for (int i = 0; i < 8; ++i) expected *= 0x01000193u;
    EXPECT_EQ(s.watch_last, expected);
    picture[0] = 0xFFFF; // outside the toggle
    present(8, 4);
    EXPECT_EQ(s.watch_changes, 1);
    // Row 1, column 3 lies inside the toggle, so this one pixel must change the hash.
    picture[8 + 3] = 0x1234;
    present(8, 4);
    EXPECT_EQ(s.watch_changes, 2);
    testing::internal::CaptureStderr();
    tv2port::toggle_watch_report();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "port: game toggle watch: 4 presents, its picture changed 2 times before the press\n");
    present(8, 4);
    EXPECT_EQ(s.watch_changes, 1); // after the report the next present counts again
    // Once the toggle is pressed the watch stops counting, so the presents stay at the 1 counted
    // since the report.
    window_of(toggle)->pressed = true;
    present(8, 4);
    EXPECT_EQ(s.watch_presents, 1);
}

} // namespace
