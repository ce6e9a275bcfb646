// The message queue: order and priorities, range filters, peeking without removal, window timers,
// the quit message, routing of mouse and key messages into dialogs, message times on the steady
// clock, host pumping, the idle sleep and the repaint after activation.
#include "tests/winport/user32/user32_fixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace tv2test {
namespace {

using tv2port::window_of;

// Expects a message to be waiting. On an empty queue the expectation fails without ending the
// test, and the zeroed MSG comes back, so later comparisons see message 0 and not stack garbage.
// The default range 0, 0 means no filter.
MSG peek(UINT first = 0, UINT last = 0, UINT remove = PM_REMOVE) {
    MSG m{};
    EXPECT_TRUE(PeekMessageA(&m, nullptr, first, last, remove));
    return m;
}

// Looks with PM_NOREMOVE, so a message that is there stays queued and a pending paint keeps its
// mark. It is still a real peek: it counts towards the run of empty calls that ends in an idle
// sleep.
bool queue_empty() {
    MSG m;
    return !PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
}

// A point as the host posts it: 16-bit halves, the 32-bit value sign-extended.
LPARAM at(int x, int y) {
    // For (-3, 7) the halves are 0xFFFD and 0x0007. With a negative y the top bit of the 32-bit
    // value is set, and the int32_t cast carries it into a 64-bit LPARAM; without the cast such a
    // value would not compare equal to the delivered one.
    return static_cast<LPARAM>(static_cast<int32_t>(MAKELONG(x, y)));
}

TEST_F(WindowTest, NonTimerMessagesComeFirstInOrderThenPaintThenTimers) {
    HWND main = top();
    HWND d = dialog(0, 0, 50, 50);
    // No WM_PAINT is posted here: the queue makes one up from this mark.
    window_of(d)->paint_pending = true;
    // Posted first but expected last, so posting order alone cannot give the right answer.
    PostMessageA(main, WM_TIMER, 1, 0);
    PostMessageA(d, WM_USER + 1, 0, 0);
    PostMessageA(main, WM_KEYDOWN, 'A', 0);
    PostMessageA(nullptr, WM_USER + 2, 0, 0);
    const UINT order[] = {WM_USER + 1, WM_KEYDOWN, WM_USER + 2, WM_PAINT, WM_TIMER};
    // Each peek removes what it finds. For WM_PAINT that means clearing the window's mark; if the
    // mark stayed, paint would come again and WM_TIMER would not be reached.
    for (UINT expected : order) EXPECT_EQ(peek().message, expected);
    EXPECT_TRUE(queue_empty());
}

TEST_F(WindowTest, RangeFiltersBoundMessagesAndPaint) {
    HWND main = top();
    HWND d = dialog(0, 0, 50, 50);
    window_of(d)->paint_pending = true;
    PostMessageA(main, WM_KEYDOWN, 1, 0);
    PostMessageA(main, WM_MOUSEMOVE, 0, at(3, 4));
    // The key was posted earlier but lies outside the range, so it is passed over and stays queued
    // for the last check.
    MSG m = peek(WM_MOUSEFIRST, WM_MOUSELAST);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)); // never WM_PAINT
    // WM_PAINT is 15, outside 0 to 5, and is still expected from this range, while the mouse range
    // above gets none. The key, 0x100, is held back.
    m = peek(0, 5);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(m.hwnd, d);
    EXPECT_EQ(peek().message, static_cast<UINT>(WM_KEYDOWN));
}

TEST_F(WindowTest, PeekingWithoutRemovalRepeats) {
    HWND main = top();
    HWND d = dialog(0, 0, 50, 50);
    HWND c = control(d, "Button", 9, 0, 0, 10, 10);
    // Only the control's mark is left set, so any WM_PAINT seen below must be for c and not for
    // its dialog.
    window_of(d)->paint_pending = false;
    window_of(c)->paint_pending = true;
    PostMessageA(main, WM_USER, 5, 6);
    EXPECT_EQ(peek(0, 0, PM_NOREMOVE).wParam, 5u);
    EXPECT_EQ(peek(0, 0, PM_NOREMOVE).wParam, 5u);
    EXPECT_EQ(peek().wParam, 5u);
    // A WM_PAINT keeps coming until its mark is cleared.
    EXPECT_EQ(peek(0, 0, PM_NOREMOVE).hwnd, c);
    EXPECT_EQ(peek(0, 0, PM_NOREMOVE).hwnd, c);
    // The first peek to remove the paint clears the mark, which is why the queue is empty right
    // after.
    EXPECT_EQ(peek().hwnd, c);
    EXPECT_TRUE(queue_empty());
}

TEST_F(WindowTest, HiddenDialogsAndTheMainWindowGetNoQueuedPaint) {
    HWND main = top();
    // The mark alone is not enough. The main window is not in the dialog list, and the dialog
    // below is in the list but hidden, so neither mark turns into a message.
    window_of(main)->paint_pending = true;
    HWND d = dialog(0, 0, 50, 50, false);
    window_of(d)->paint_pending = true;
    EXPECT_TRUE(queue_empty());
}

TEST_F(WindowTest, QuitMessageHasNoPriority) {
    HWND main = top();
    PostMessageA(main, WM_TIMER, 2, 0);
    PostMessageA(main, WM_USER, 0, 0);
    PostQuitMessage(3);
    // The quit message takes its turn among the non-timer messages: after the WM_USER posted
    // before it, yet ahead of the WM_TIMER that was posted first of all.
    EXPECT_EQ(peek().message, static_cast<UINT>(WM_USER));
    MSG quit = peek();
    EXPECT_EQ(quit.hwnd, nullptr);
    EXPECT_EQ(quit.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(quit.wParam, 3u);
    EXPECT_EQ(quit.lParam, 0);
    EXPECT_EQ(peek().message, static_cast<UINT>(WM_TIMER));
}

TEST_F(WindowTest, TimerPeriodsIdsAndDueTimes) {
    HWND main = top();
    EXPECT_EQ(SetTimer(main, 1, 5, nullptr), 1u); // 5 ms becomes 10 ms
    clock.advance_ms(9);
    EXPECT_TRUE(queue_empty());
    clock.advance_ms(1);
    MSG m = peek();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.hwnd, main);
    EXPECT_EQ(m.wParam, 1u);
    // Late by several periods: one message, the next period counted from now.
    clock.advance_ms(55);
    // Set at 0 ms, the timer fired at 10 and was due again at 20. Now it is 65 ms: the missed
    // periods collapse into this one message and the next falls due at 75, so 74 is still quiet.
    peek();
    EXPECT_TRUE(queue_empty());
    clock.advance_ms(9);
    EXPECT_TRUE(queue_empty());

    // Setting an existing timer again keeps its due time.
    clock.advance_ms(1);
    // The clock stands at 75 ms, the old due time. Had the call restarted the wait, the timer
    // would be due at 1075 and the next peek would find nothing.
    EXPECT_EQ(SetTimer(main, 1, 1000, nullptr), 1u);
    EXPECT_EQ(peek().wParam, 1u);

    // Without a window the caller's id is not used; the queue hands out its own, starting at 4096.
    EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 4096u);
    EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 4097u);
    EXPECT_TRUE(KillTimer(nullptr, 4096));
    EXPECT_FALSE(KillTimer(nullptr, 4096));
    // The lowest free id, never a live one again.
    EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 4096u);
    // 4096 has just been taken again and 4097 was not killed, so the lowest free id is 4098.
    EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 4098u);
}

// A timer procedure gets no pointer of the caller's, so what it saw is kept in these globals. They
// outlive a test, so a test must reset the count before relying on it.
UINT_PTR timer_calls_id = 0;
DWORD timer_calls_time = 0;
int timer_calls = 0;
void CALLBACK count_timer(HWND, UINT message, UINT_PTR id, DWORD time) {
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    ++timer_calls;
    timer_calls_id = id;
    timer_calls_time = time;
}

TEST_F(WindowTest, OnlyProceduresGivenToSetTimerAreCalledFromATimerMessage) {
    HWND main = top();
    timer_calls = 0;
    SetTimer(main, 4, 10, count_timer);
    clock.advance_ms(10);
    MSG m = peek();
    ASSERT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    // Cleared just before the dispatch so that messages from creating the window do not count. The
    // list must then stay empty: the procedure is called in place of the window's own.
    delivered().clear();
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_EQ(timer_calls, 1);
    EXPECT_EQ(timer_calls_id, 4u);
    EXPECT_EQ(timer_calls_time, m.time);
    EXPECT_TRUE(delivered().empty());

    // Any other value is an ordinary WM_TIMER for the window.
    PostMessageA(main, WM_TIMER, 8, 0x1234);
    m = peek();
    DispatchMessageA(&m);
    EXPECT_EQ(timer_calls, 1);
    const std::vector<Delivered> expected = {{main, WM_TIMER, 8, 0x1234}};
    EXPECT_EQ(delivered(), expected);
}

TEST_F(WindowTest, MessageTimesWrapAtTwoToTheThirtyTwoMilliseconds) {
    // This clock takes over from the fixture's as soon as it is built, so it has to come before
    // the posts. It starts 1 ms short of 2^32 ms, counted in nanoseconds: 4294967295 ms, or
    // 0xFFFFFFFF.
    FakeClock wrap((uint64_t{1} << 32) * 1'000'000 - 1'000'000);
    HWND main = top();
    PostMessageA(main, WM_USER, 0, 0);
    wrap.advance_ms(1);
    PostMessageA(main, WM_USER, 1, 0);
    wrap.advance_ms(5);
    PostMessageA(main, WM_USER, 2, 0);
    // All three peeks run at the same clock time, so the differing values show that a message is
    // stamped when posted. After 1 ms the 32-bit count is 0, after 5 more it is 5.
    EXPECT_EQ(peek().time, 0xFFFFFFFFu);
    EXPECT_EQ(peek().time, 0u);
    EXPECT_EQ(peek().time, 5u);
}

TEST_F(WindowTest, PostedMouseMessagesMoveTheCursor) {
    HWND main = top();
    PostMessageA(main, WM_MOUSEMOVE, 0, at(-3, 7));
    POINT p;
    // Nothing has been peeked or dispatched yet: the post itself moves the cursor.
    GetCursorPos(&p);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 7);
    PostMessageA(main, WM_LBUTTONDBLCLK, 0, at(50, 60));
    PostMessageA(main, WM_MOUSEWHEEL, 0, at(51, 61));
    GetCursorPos(&p);
    // Neither the double click at 50 nor the wheel at 51 moved it. The button release below does.
    EXPECT_EQ(p.x, -3);
    PostMessageA(main, WM_RBUTTONUP, 0, at(9, 9));
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 9);
    // The record carries the cursor from before the message's own position.
    EXPECT_EQ(peek().pt.x, 0);
    EXPECT_EQ(peek().pt.x, -3);
    SetCursorPos(100, 200);
    GetCursorPos(&p);
    EXPECT_EQ(p.y, 200);
}

TEST_F(WindowTest, MouseMessagesWithoutDialogsReachTheMainWindowUnchanged) {
    HWND main = top();
    PostMessageA(main, WM_LBUTTONDOWN, 1, at(120, 80));
    MSG m = peek();
    delivered().clear();
    DispatchMessageA(&m);
    const std::vector<Delivered> expected = {{main, WM_LBUTTONDOWN, 1, at(120, 80)}};
    EXPECT_EQ(delivered(), expected);
}

TEST_F(WindowTest, ClicksReachTheControlUnderThePointerInItsOwnCoordinates) {
    HWND main = top();
    HWND d = dialog(100, 50, 300, 200);
    // Its corner on the main window is 100 + 20, 50 + 30, that is (120, 80). A click there is
    // therefore (0, 0) to the button.
    HWND button = control(d, "Button", 1, 20, 30, 40, 20);
    // A press goes to the control alone. A move goes first to the main window with its position
    // unchanged, then to the control in the control's coordinates.
    struct Routed {
        UINT message;
        std::vector<Delivered> expected;
    } cases[] = {
        {WM_LBUTTONDOWN, {{button, WM_LBUTTONDOWN, 0, at(0, 0)}}},
        {WM_MOUSEMOVE, {{main, WM_MOUSEMOVE, 0, at(120, 80)}, {button, WM_MOUSEMOVE, 0, at(0, 0)}}},
    };
    for (const Routed& c : cases) {
        // Built by hand and not posted, so the queue and the cursor stay out of it and only the
        // routing in DispatchMessageA is tested.
        MSG m{main, c.message, 0, at(120, 80), 0, {0, 0}};
        delivered().clear();
        DispatchMessageA(&m);
        EXPECT_EQ(delivered(), c.expected) << c.message;
    }
    // Beside the button the dialog itself takes the click, after its hit-test message.
    MSG m{main, WM_LBUTTONUP, 0, at(110, 60), 0, {0, 0}};
    delivered().clear();
    DispatchMessageA(&m);
    // The hit test carries the point as it came in, the click the point less the dialog's corner:
    // 110 - 100 and 60 - 50.
    const std::vector<Delivered> expected = {{d, WM_NCHITTEST, 0, at(110, 60)},
                                             {d, WM_LBUTTONUP, 0, at(10, 10)}};
    EXPECT_EQ(delivered(), expected);
}

// Windows gives a double click only to a window whose class asks for it (CS_DBLCLKS, as the
// dialog and standard control classes do); any other gets the second press as a plain one.
TEST_F(WindowTest, ADoubleClickReachesOnlyAClassThatTakesIt) {
    constexpr UINT double_clicks = 0x0008;
    WNDCLASSA twice{};
    // Other style bits are set as well, so the class is recognised only if the double-click bit is
    // tested by itself.
    twice.style = double_clicks | 0x0003;
    twice.lpfnWndProc = logging_proc;
    twice.lpszClassName = "Twice";
    RegisterClassA(&twice);
    HWND main = top();
    HWND d = dialog(100, 50, 300, 200);
    HWND list = control(d, "ListBox", 1, 20, 30, 40, 20);
    // At (100, 0) in a dialog at (100, 50), so its corner is (200, 50) and the click at (205, 55)
    // becomes (5, 5). The class already has the logging procedure, so the fixture's control() is
    // not needed.
    HWND own = CreateWindowExA(0, "Twice", "", WS_VISIBLE, 100, 0, 40, 20, d, nullptr, nullptr, nullptr);
    made.push_back(own);
    // The dialog has the same class as the main window, without CS_DBLCLKS, yet takes the double
    // click; being a dialog is enough. For the main window each button's double click turns into
    // that button's own press.
    struct Routed {
        UINT message;
        LPARAM point;
        std::vector<Delivered> expected;
    } cases[] = {
        {WM_LBUTTONDBLCLK, at(120, 80), {{list, WM_LBUTTONDBLCLK, 0, at(0, 0)}}},
        {WM_RBUTTONDBLCLK, at(121, 81), {{list, WM_RBUTTONDBLCLK, 0, at(1, 1)}}},
        {WM_LBUTTONDBLCLK, at(205, 55), {{own, WM_LBUTTONDBLCLK, 0, at(5, 5)}}},
        // Beside its controls the dialog itself, after its hit-test message.
        {WM_LBUTTONDBLCLK,
         at(110, 60),
         {{d, WM_NCHITTEST, 0, at(110, 60)}, {d, WM_LBUTTONDBLCLK, 0, at(10, 10)}}},
        // The main window's class (the fixture's) has no CS_DBLCLKS.
        {WM_LBUTTONDBLCLK, at(5, 5), {{main, WM_LBUTTONDOWN, 0, at(5, 5)}}},
        {WM_RBUTTONDBLCLK, at(6, 7), {{main, WM_RBUTTONDOWN, 0, at(6, 7)}}},
        {WM_MBUTTONDBLCLK, at(8, 9), {{main, WM_MBUTTONDOWN, 0, at(8, 9)}}},
    };
    for (const Routed& c : cases) {
        MSG m{main, c.message, 0, c.point, 0, {0, 0}};
        delivered().clear();
        DispatchMessageA(&m);
        EXPECT_EQ(delivered(), c.expected) << c.message << " at " << c.point;
    }
    // Without any dialog the main window's class decides alone.
    tv2port::dialog_windows().clear();
    MSG m{main, WM_LBUTTONDBLCLK, 0, at(40, 30), 0, {0, 0}};
    delivered().clear();
    DispatchMessageA(&m);
    const std::vector<Delivered> expected = {{main, WM_LBUTTONDOWN, 0, at(40, 30)}};
    EXPECT_EQ(delivered(), expected);
}

TEST_F(WindowTest, TheCaptureTakesMouseMessagesEvenOutsideItsDialog) {
    HWND main = top();
    HWND d = dialog(100, 50, 300, 200);
    HWND button = control(d, "Button", 1, 20, 30, 40, 20);
    SetCapture(button);
    // The point (10, 5) is outside the dialog, so without the capture the button could not get
    // this message.
    MSG m{main, WM_LBUTTONUP, 0, at(10, 5), 0, {0, 0}};
    delivered().clear();
    DispatchMessageA(&m);
    const std::vector<Delivered> expected = {{button, WM_LBUTTONUP, 0, at(10 - 120, 5 - 80)}};
    EXPECT_EQ(delivered(), expected);
    // LOWORD is unsigned and gives 65426 for -110. Whoever reads the position must cast the half
    // to int16_t, as here, to get the sign back.
    EXPECT_EQ(static_cast<int>(static_cast<int16_t>(LOWORD(expected[0].lparam))), -110);
}

TEST_F(WindowTest, KeysGoToTheFocusedControlOfAVisibleDialog) {
    HWND main = top();
    HWND d = dialog(0, 0, 100, 100);
    HWND edit = control(d, "Edit", 3, 0, 0, 50, 10);
    SetFocus(edit);
    MSG m{main, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    delivered().clear();
    DispatchMessageA(&m);
    std::vector<Delivered> expected = {{edit, WM_KEYDOWN, VK_RETURN, 0}};
    EXPECT_EQ(delivered(), expected);

    // Only the record is changed, so the focus stays on the edit control. The key must go to the
    // main window because the dialog is hidden, not because the focus moved.
    window_of(d)->visible = false;
    delivered().clear();
    DispatchMessageA(&m);
    expected = {{main, WM_KEYDOWN, VK_RETURN, 0}};
    EXPECT_EQ(delivered(), expected);
}

TEST_F(WindowTest, DirectSendsAndTheDefaultProcedure) {
    HWND main = top();
    HWND w = control(main, "Logging", 1, 0, 0, 5, 5);
    delivered().clear();
    // With no procedure the call returns 0 and delivers nothing, so the single logged message
    // comes from the next call.
    EXPECT_EQ(CallWindowProcA(nullptr, w, WM_USER, 0, 0), 0);
    CallWindowProcA(logging_proc, w, WM_USER, 1, 2);
    EXPECT_EQ(delivered().size(), 1u);
    EXPECT_EQ(DefWindowProcA(w, WM_USER, 0, 0), 0);
    EXPECT_NE(window_of(w), nullptr);
    // The default answer to WM_CLOSE destroys the window, after which its handle no longer leads
    // to a record.
    EXPECT_EQ(DefWindowProcA(w, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(window_of(w), nullptr);
    // A handle that belongs to no window: the dispatch must return 0 and not follow it.
    MSG none{reinterpret_cast<HWND>(0x7000), WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&none), 0);
}

TEST_F(WindowTest, TheHostIsPumpedAtMostOncePerMillisecond) {
    top();
    MSG m;
    // The test clock stands still between calls, so these ten peeks fall within one millisecond.
    for (int i = 0; i < 10; ++i) PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    const int after_first = host_record().pumps;
    EXPECT_GE(after_first, 1);
    clock.advance_ms(1);
    for (int i = 0; i < 10; ++i) PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    // An idle sleep moves the clock on and may let one more pump through, so the upper bound
    // allows one for each sleep.
    EXPECT_LE(host_record().pumps, after_first + 1 + clock.sleep_count());
    EXPECT_GE(host_record().pumps, after_first + 1);
}

// A clock that takes over behind the one before (a case's own clock leaving) still pumps the host
// at the next peek, not only once it has caught up with the old clock's time.
TEST_F(WindowTest, AClockThatStartsOverBehindStillPumpsTheHost) {
    top();
    MSG m;
    clock.advance_ms(100000);
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    const int pumped = host_record().pumps;
    // The new clock starts 60 s behind. If the next pump waited for the old time plus 1 ms, the
    // host would go without events for a minute.
    FakeClock behind{clock.now() - 60'000'000'000ull};
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(host_record().pumps, pumped + 1);
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(host_record().pumps, pumped + 1) << "once a millisecond still";
}

TEST_F(WindowTest, AQuickEmptyLoopSleepsAfterSixtyFourCallsAndAMessageEndsIt) {
    HWND main = top();
    MSG m;
    for (int i = 0; i < 64; ++i) PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(clock.sleep_count(), 0);
    const uint64_t before = clock.now();
    // The 65th empty peek in a row, with no time passing between them, is the first to sleep.
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(clock.sleep_count(), 1);
    EXPECT_LE(clock.now() - before, 1'000'000u); // never more than 1 ms
    EXPECT_GT(clock.now() - before, 0u);
    PostMessageA(main, WM_USER, 0, 0);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    const int sleeps = clock.sleep_count();
    // The message has started the count afresh, so this empty peek is the first of a new run and
    // does not sleep.
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(clock.sleep_count(), sleeps);
}

TEST_F(WindowTest, TheIdleSleepNeverPassesTheNextTimer) {
    HWND main = top();
    MSG m;
    for (int i = 0; i < 64; ++i) PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    SetTimer(main, 1, 10, nullptr);
    clock.advance(10'000'000 - 300'000); // the timer is due in 0.3 ms, the pump in 1 ms
    // A full sleep of 1 ms would overshoot this time by 0.7 ms, so the sleep has to be cut to the
    // timer.
    const uint64_t due = clock.now() + 300'000;
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    // Stops as soon as the due time is reached; further empty peeks could sleep beyond it and
    // spoil the check below.
    for (int i = 0; i < 4 && clock.now() < due; ++i) PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    EXPECT_LE(clock.now(), due);
}

TEST_F(WindowTest, ActivationRepaintsTheDialogsAfterAQuarterSecondOfQuiet) {
    HWND main = top();
    HWND d = dialog(0, 0, 50, 50);
    HWND c = control(d, "Button", 1, 0, 0, 10, 10);
    // Both marks are cleared first, so any paint that follows must come from the activation.
    window_of(d)->paint_pending = false;
    window_of(c)->paint_pending = false;
    MSG activate{main, WM_ACTIVATEAPP, 1, 0, 0, {0, 0}};
    DispatchMessageA(&activate);
    EXPECT_TRUE(tv2port::activation().exposure_pending);
    EXPECT_TRUE(tv2port::activation().hold_presents);
    MSG m;
    int calls = 0;
    // The limit of 200 calls, 400 ms, ends the loop if the repaint does not come. At 2 ms a step,
    // 250 ms are reached after 125 calls.
    while (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && calls < 200) {
        clock.advance_ms(2);
        ++calls;
    }
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(m.hwnd, d);
    EXPECT_GE(calls, 125); // 250 ms in steps of 2 ms
    EXPECT_LE(calls, 127);
    EXPECT_FALSE(tv2port::activation().exposure_pending);
    // The control was marked again along with its dialog and follows it.
    EXPECT_EQ(peek().hwnd, c);
}

TEST_F(WindowTest, DeactivationIsRecorded) {
    HWND main = top();
    // It names no window, and the main window must still be told.
    MSG deactivate{nullptr, WM_ACTIVATEAPP, 0, 0, 0, {0, 0}};
    delivered().clear();
    DispatchMessageA(&deactivate);
    EXPECT_FALSE(tv2port::activation().app_active);
    ASSERT_EQ(delivered().size(), 1u);
    EXPECT_EQ(delivered()[0].window, main);
}

TEST_F(WindowTest, AShownMenuSettlesAfterAQuarterSecondOfQuietWithNothingToPaint) {
    top();
    HWND d = dialog(0, 0, 50, 50);
    window_of(d)->paint_pending = true;
    // Entered by hand, as though a dialog had been shown at this moment.
    tv2port::dialog_show_times().push_back(tv2port::message_clock_ms());
    MSG m;
    // 150 steps of 2 ms make 300 ms, longer than the quarter second, so only the pending paint can
    // be holding the settling back. PM_NOREMOVE matters: removing the paint would clear the mark.
    for (int i = 0; i < 150; ++i) {
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE); // the paint stays due: no settling
        clock.advance_ms(2);
    }
    EXPECT_TRUE(tv2port::dialog_settle_times().empty());
    window_of(d)->paint_pending = false;
    // Enough time has already passed, so the first peek without a paint due settles at once and
    // records the present time, not the show time plus 250 ms.
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    ASSERT_EQ(tv2port::dialog_settle_times().size(), 1u);
    EXPECT_EQ(tv2port::dialog_settle_times()[0], tv2port::message_clock_ms());
}

TEST_F(WindowTest, PostsFromOtherThreadsKeepEachThreadsOrder) {
    HWND main = top();
    constexpr int per_thread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t)
        posters.emplace_back([main, t] {
            for (int i = 0; i < per_thread; ++i)
                tv2port::post_message(main, WM_USER + t, static_cast<WPARAM>(i), 0);
        });
    // All posts are in before the reading starts, so the first empty peek really means the end and
    // not a slow thread.
    for (std::thread& p : posters) p.join();
    // The next number expected from each thread. How the threads mix is left open; only the order
    // within one is checked. The message number tells the thread, and the asserts keep it a valid
    // index.
    int next[3] = {0, 0, 0};
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        const int t = static_cast<int>(m.message - WM_USER);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, 3);
        EXPECT_EQ(m.wParam, static_cast<WPARAM>(next[t]++));
    }
    for (int n : next) EXPECT_EQ(n, per_thread);
}

TEST_F(WindowTest, TheMessageAndListLogsWriteTheirLines) {
    HWND main = top();
    HWND d = dialog(0, 0, 50, 50);
    HWND list = control(d, "ListBox", 33, 0, 0, 10, 10);
    setenv("TV2_NATIVE_MSG_LOG", "1", 1);
    setenv("TV2_NATIVE_LIST_LOG", "1", 1);
    tv2port::restart_messages(); // the switches are read again on first use
    // 0xE9 is not ASCII and comes out as a question mark, hence "Or?!" in the expected text.
    const char16_t text[] = {u'O', u'r', 0xE9, u'!', 0};
    testing::internal::CaptureStderr();
    SendMessageA(list, 1229, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(list, WM_PAINT, 0, 0); // level 1 leaves out paint, timer and mouse moves
    SendMessageA(main, WM_USER, 0, 0);  // the main window is never logged
    const char16_t caption[] = {u'F', u'a', u's', u't', 0};
    SendMessageA(list, 1202, 0, reinterpret_cast<LPARAM>(caption));
    const char16_t item[] = {u'R', u'e', u'd', 0};
    SendMessageA(list, 1218, 0, reinterpret_cast<LPARAM>(item));
    const std::string log = testing::internal::GetCapturedStderr();
    unsetenv("TV2_NATIVE_MSG_LOG");
    unsetenv("TV2_NATIVE_LIST_LOG");
    tv2port::restart_messages();
    // With 12-digit addresses the text takes 255 characters and the closing zero fills the buffer
    // exactly, so longer samples or more lines need a larger one. The numbers sent above appear in
    // hex: 1229 is 0x4cd, 1202 is 0x4b2 and 1218 is 0x4c2.
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "msg %p ListBox id 33 tmpl 0: 0x4cd 0 %lx\nlist text id 33: Or?!\n"
                  "msg %p ListBox id 33 tmpl 0: 0x4b2 0 %lx\ncontrol text id 33: Fast\n"
                  "msg %p ListBox id 33 tmpl 0: 0x4c2 0 %lx\ncombo text id 33: Red\n",
                  static_cast<void*>(list), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(text)),
                  static_cast<void*>(list), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(caption)),
                  static_cast<void*>(list), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(item)));
    EXPECT_EQ(log, expected);
}

TEST_F(WindowTest, ThePerformanceLogNamesLongGapsBetweenPeeks) {
    top();
    setenv("TV2_NATIVE_PERF_LOG", "1", 1);
    tv2port::restart_messages();
    MSG m;
    testing::internal::CaptureStderr();
    // Gives the later gaps their starting point. The 99 ms gap that follows must stay silent and
    // the one of 150 ms must be logged, so exactly one line is expected.
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    clock.advance_ms(99);
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    clock.advance_ms(150);
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    const std::string log = testing::internal::GetCapturedStderr();
    unsetenv("TV2_NATIVE_PERF_LOG");
    tv2port::restart_messages();
    char expected[64];
    // The clock has not moved since the last peek, so reading it now gives the time the log line
    // carries.
    std::snprintf(expected, sizeof expected, "perf: t%u no PeekMessage for 150 ms\n",
                  tv2port::message_clock_ms());
    EXPECT_EQ(log, expected);
}

} // namespace
} // namespace tv2test
