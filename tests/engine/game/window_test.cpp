// The game's main window: its creation, the window procedure's answers to focus, paint, wheel,
// drag, input-method and destroy messages, and the message pump with its dialog and accelerator
// registries.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "frontend/winstub.h"
#include "game/vanquel.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/command.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/fake_clock.h"
#include "winport/core/host.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"

namespace {

// The wheel tests compare this whole list, so both the order and the number of scrolls count.
std::vector<std::string> Commands;
// Stays set until SetUp clears it, so while it is true each recorded scroll sends another wheel
// message.
bool NestWheel = false;

} // namespace

// The sidebar scrolls of the wheel's commands, recorded; one of them turns the wheel again while
// it runs.
extern "C" void __wrap__Z22Command_Sidebar_Scrollbi(bool up, int strip) {
    // A scroll up of strip -1 is kept as "up -1".
    Commands.push_back(std::string(up ? "up " : "down ") + std::to_string(strip));
    // The high word 0xFF88 is -120 as a signed 16-bit delta, a turn downwards. SendMessageA
    // returns only after the window procedure has answered, so this turn arrives while the first
    // command is still running.
    if (NestWheel) SendMessageA(MainWindow, WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF880000u), 0);
}

namespace {

#if TV2_EDITION_QM
// The window's class name and its caption are both compared with this text.
char const TITLE[] = "Morvane";
#else
char const TITLE[] = "Tarvos 2";
#endif

// Messages that reached a window of the "Recording" class, in order of arrival. Other clears the
// list after making a window, so a test sees only what came later.
std::vector<UINT> Seen;
LRESULT CALLBACK Recording_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Seen.push_back(message);
    return DefWindowProcA(window, message, wparam, lparam);
}

// The window code keeps its state in globals, so the fixture sets them before each test and puts
// them back afterwards. A test calls Create for the main window, then Other for any further
// window, which takes the main window as its parent.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        tv2port::restart_windows();
        tv2port::restart_messages();
        GameInFocus = false;
        SurfacesRestored = false;
        ReadyToQuit = 0;
        SpecialDialog = 0;
        // Windowed mode is the default here; a test for full screen must change it before Create.
        WindowedMode = true;
        IMEResultString[0] = 0;
        Commands.clear();
        NestWheel = false;
        Seen.clear();
    }
    void TearDown() override {
        delete MouseCursor;
        MouseCursor = nullptr;
        // Only the pointer is dropped. The paint test aims it at a surface on its own stack, which
        // must not be deleted here.
        VisibleSurface = nullptr;
        delete HiddenSurface;
        HiddenSurface = nullptr;
        delete CompositeSurface;
        CompositeSurface = nullptr;
        DirectDrawObject = nullptr;
        // A test that destroyed the main window itself leaves MainWindow null, and then there is
        // nothing to destroy.
        if (MainWindow != nullptr) DestroyWindow(MainWindow);
        for (HWND other : others) DestroyWindow(other);
        MainWindow = nullptr;
        // Tests may leave entries behind, and these would name windows that are gone by the next
        // test.
        _ModelessDialogs.Clear();
        _Accelerators.Clear();
        Message_Intercept_Handler = nullptr;
        GameInFocus = false;
        WindowedMode = false;
        ReadyToQuit = 0;
        tv2port::restart_windows();
        tv2port::restart_messages();
    }
    // The ASSERT needs a function returning void, and on failure it leaves only Create, not the
    // test that called it.
    void Create() {
        Create_Main_Window(nullptr, SW_SHOWNORMAL, 640, 480);
        ASSERT_NE(MainWindow, nullptr);
    }
    // The class is registered again on each call and the result is ignored, so one test can make
    // several windows. MainWindow may still be null, which gives a window without a parent.
    HWND Other(char const* title) {
        WNDCLASSA recording{};
        recording.lpfnWndProc = Recording_Proc;
        recording.lpszClassName = "Recording";
        RegisterClassA(&recording);
        HWND window =
            CreateWindowExA(0, "Recording", title, 0, 0, 0, 10, 10, MainWindow, nullptr, nullptr, nullptr);
        others.push_back(window);
        // Making the window already sends messages to Recording_Proc; they are dropped so that
        // they do not mix with those of the test.
        Seen.clear();
        return window;
    }

    // As a member it is in place before SetUp runs and is still there during TearDown.
    tv2test::FakeClock clock;
    std::vector<HWND> others;
};

TEST_F(MainWindowTest, WindowedWindowHasTheAskedSize) {
    Create();
    tv2port::Window const* window = tv2port::window_of(MainWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->class_name, TITLE);
    EXPECT_EQ(window->text, TITLE);
    EXPECT_EQ(window->style, 0x02CA0000u);
    // The asked size is that of the whole window rectangle. Its position is left open, so the
    // edges are compared by their differences.
    EXPECT_EQ(window->rect.right - window->rect.left, 640);
    EXPECT_EQ(window->rect.bottom - window->rect.top, 480);
    // The creation message made the tooltips.
    EXPECT_NE(ToolTips, nullptr);
}

TEST_F(MainWindowTest, FullScreenWindowCoversTheScreen) {
    WindowedMode = false;
    Create();
    tv2port::Window const* window = tv2port::window_of(MainWindow);
    EXPECT_EQ(window->ex_style, static_cast<uint32_t>(WS_EX_TOPMOST));
    EXPECT_EQ(window->style, 0x82000000u);
    // Create still asks for 640 by 480; in full screen the edges follow the screen's size instead.
    EXPECT_EQ(window->rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(window->rect.bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(MainWindowTest, FocusFollowsTheMainWindowsActivation) {
    Create();
    HWND const other = Other("other");
    // The emulation activated the new window; start from a window without the focus.
    Windows_Procedure(MainWindow, WM_ACTIVATEAPP, 0, 0);
    // The deactivation above may have set the flag, so it is lowered before the message to the
    // other window is tried.
    SurfacesRestored = false;
    EXPECT_EQ(Windows_Procedure(other, WM_ACTIVATEAPP, 1, 0), 0);
    EXPECT_FALSE(GameInFocus);
    EXPECT_FALSE(SurfacesRestored);

    EXPECT_EQ(Windows_Procedure(MainWindow, WM_ACTIVATEAPP, 1, 0), 0);
    EXPECT_TRUE(GameInFocus);
    EXPECT_TRUE(SurfacesRestored);

    // The same state again changes nothing.
    SurfacesRestored = false;
    EXPECT_EQ(Windows_Procedure(MainWindow, WM_ACTIVATEAPP, 1, 0), 0);
    EXPECT_FALSE(SurfacesRestored);

    // SurfacesRestored is still false from the repeated activation, so the true below comes from
    // losing the focus: a change in either direction sets it.
    EXPECT_EQ(Windows_Procedure(MainWindow, WM_ACTIVATEAPP, 0, 0), 0);
    EXPECT_FALSE(GameInFocus);
    EXPECT_TRUE(SurfacesRestored);
}

TEST_F(MainWindowTest, PaintPresentsUnlessAMenuIsOpen) {
    Create();
    gfxtest::FakeDirectDraw dd;
    DirectDrawObject = &dd;
    BSurface visible(32, 24, 2);
    visible.Fill(0);
    VisibleSurface = &visible;
    HiddenSurface = new DSurface(32, 24, true);
    CompositeSurface = new DSurface(32, 24, true);
    // The visible surface holds 0 and the hidden one 0x1234, so a single pixel tells whether the
    // frame was presented.
    HiddenSurface->Fill(0x1234);
    MouseCursor = new BKMouseClass(VisibleSurface, MainWindow);

    SpecialDialog = 1;
    tv2port::window_of(MainWindow)->paint_pending = true;
    // With a menu open nothing is copied, but the pending paint must still be cleared: Windows
    // keeps sending WM_PAINT to a window whose area was never validated.
    Windows_Procedure(MainWindow, WM_PAINT, 0, 0);
    EXPECT_EQ(visible.Get_Pixel(Point2D(5, 5)), 0);
    EXPECT_FALSE(tv2port::window_of(MainWindow)->paint_pending);

    SpecialDialog = 0;
    Windows_Procedure(MainWindow, WM_PAINT, 0, 0);
    EXPECT_EQ(visible.Get_Pixel(Point2D(5, 5)), 0x1234);
    // A nonzero answer says that the background is dealt with, so nothing is erased before the
    // next paint.
    EXPECT_EQ(Windows_Procedure(MainWindow, WM_ERASEBKGND, 0, 0), 1);
}

// The wheel runs "SidebarDown" for a negative delta and "SidebarUp" for any other, which scroll
// the current tab's strip.
TEST_F(MainWindowTest, WheelRunsOneCommandAtATime) {
    Create();
    Init_Commands();
    // The delta travels in the high word of the parameter, hence the shift by 16.
    Windows_Procedure(MainWindow, WM_MOUSEWHEEL, static_cast<WPARAM>(120u << 16), 0);
    Windows_Procedure(MainWindow, WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF880000u), 0);
    // A delta of zero is not negative, so it scrolls up.
    Windows_Procedure(MainWindow, WM_MOUSEWHEEL, 0, 0);
    EXPECT_EQ(Commands, (std::vector<std::string>{"up -1", "down -1", "up -1"}));

    Commands.clear();
    NestWheel = true;
    // The recorder answers "up -1" with a downward turn from inside the command. That turn must be
    // dropped: otherwise "down -1" would follow, and with NestWheel still set each command would
    // start another.
    Windows_Procedure(MainWindow, WM_MOUSEWHEEL, static_cast<WPARAM>(120u << 16), 0);
    EXPECT_EQ(Commands, std::vector<std::string>{"up -1"});
    // The guard has to be lowered once the command ends, or later turns of the wheel would be
    // ignored too.
    EXPECT_FALSE(_MouseWheel);
    Free_Commands();
}

TEST_F(MainWindowTest, DraggedWindowStaysOnTheScreen) {
    int const width = GetSystemMetrics(SM_CXFULLSCREEN);
    int const height = GetSystemMetrics(SM_CYFULLSCREEN);
    // A rectangle that leaves the screen is shifted, not cut, so its size stays. In the first case
    // a left edge of -40 moves everything right by 40, and 600 becomes 640. In the third the right
    // edge is 50 too far and the bottom 30, so left goes from width - 50 to width - 100 and top
    // from height - 20 to height - 50.
    struct Case {
        RECT given, moved;
        bool adjusted;
    } const cases[] = {
        {{-40, 10, 600, 410}, {0, 10, 640, 410}, true},
        {{10, -5, 110, 95}, {10, 0, 110, 100}, true},
        {{width - 50, height - 20, width + 50, height + 30}, {width - 100, height - 50, width, height}, true},
        {{5, 5, 105, 105}, {5, 5, 105, 105}, false},
    };
    for (Case const& c : cases) {
        RECT rect = c.given;
        EXPECT_EQ(On_WM_MOVING(nullptr, 0, reinterpret_cast<LPARAM>(&rect)), c.adjusted) << c.given.left;
        EXPECT_EQ(rect.left, c.moved.left);
        EXPECT_EQ(rect.top, c.moved.top);
        EXPECT_EQ(rect.right, c.moved.right);
        EXPECT_EQ(rect.bottom, c.moved.bottom);
    }
    Create();
    RECT rect{-40, 0, 60, 100};
    // The same handler reached through the window procedure, which answers 1 when it changed the
    // rectangle.
    EXPECT_EQ(Windows_Procedure(MainWindow, WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect)), 1);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 100);
}

TEST_F(MainWindowTest, InputMethodCharactersAreCollected) {
    Create();
    EXPECT_EQ(Windows_Procedure(MainWindow, WM_IME_CHAR, 'A', 0), 0);
    Windows_Procedure(MainWindow, WM_IME_CHAR, 0x80, 0);
    EXPECT_EQ(IMEResultString[0], u'A');
    EXPECT_EQ(IMEResultString[1], 0x20AC); // the code page's euro sign
    EXPECT_EQ(IMEResultString[2], 0);
    // Two bytes that the single-byte system code page reads as two characters give none.
    Windows_Procedure(MainWindow, WM_IME_CHAR, 0x8140, 0);
    EXPECT_EQ(IMEResultString[2], 0);
    EXPECT_EQ(IMEResultString[3], 0);

    // The collection stays terminated when full.
    for (int i = 0; i < 300; ++i) Windows_Procedure(MainWindow, WM_IME_CHAR, 'B', 0);
    // Two characters are already held, so 254 of the 300 fill places 2 to 255 and the other 46 are
    // dropped. Place 256 is kept for the terminator.
    EXPECT_EQ(IMEResultString[255], u'B');
    EXPECT_EQ(IMEResultString[256], 0);
}

TEST_F(MainWindowTest, ClosingFromTheSystemMenuIsRefused) {
    Create();
    EXPECT_EQ(Windows_Procedure(MainWindow, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    // Windows uses the low four bits of a system command for itself, so the command must be
    // recognised with such bits set, here the 2.
    EXPECT_EQ(Windows_Procedure(MainWindow, WM_SYSCOMMAND, SC_SCREENSAVE | 2, 0), 0);
    EXPECT_NE(MainWindow, nullptr);
}

TEST_F(MainWindowTest, DestroyEndsTheWindowAndTheWait) {
    Create();
    // Destroying the window moves ReadyToQuit from 1, set here, to 2.
    ReadyToQuit = 1;
    DestroyWindow(MainWindow);
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_EQ(ToolTips, nullptr);
    EXPECT_EQ(ReadyToQuit, 2);
}

TEST_F(MainWindowTest, PumpNeedsTheMainWindow) {
    // SetUp does not reset this counter, so it is compared with its value before the pump.
    int const count = MessageLoopCount;
    HWND const other = Other("other");
    PostMessageA(other, WM_USER, 0, 0);
    Windows_Message_Handler();
    EXPECT_EQ(MessageLoopCount, count);
    MSG message{};
    // The message is still in the queue, so the pump returned without taking it.
    EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(Seen.empty());
}

TEST_F(MainWindowTest, QuitEndsThePumpAndLeavesTheRest) {
    Create();
    HWND const other = Other("other");
    PostMessageA(other, WM_USER, 0, 0);
    // The quit stands between two messages: the pump delivers WM_USER, stops at the quit and
    // leaves WM_USER + 1 for a later call.
    PostQuitMessage(0);
    PostMessageA(other, WM_USER + 1, 0, 0);
    Windows_Message_Handler();
    EXPECT_EQ(Seen, std::vector<UINT>{WM_USER});
    MSG message{};
    // The first message found is WM_USER + 1, so the pump has taken the quit itself out of the
    // queue.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER + 1));
}

// True means that the message is taken, and the pump then does not dispatch it.
bool Intercept_User(MSG& message) {
    return message.message == WM_USER;
}

TEST_F(MainWindowTest, InterceptConsumesWhatItTakes) {
    Create();
    HWND const other = Other("other");
    Message_Intercept_Handler = Intercept_User;
    PostMessageA(other, WM_USER, 0, 0);
    PostMessageA(other, WM_USER + 2, 0, 0);
    Windows_Message_Handler();
    EXPECT_EQ(Seen, std::vector<UINT>{WM_USER + 2});
}

TEST_F(MainWindowTest, DialogRegistryKeepsOrderAndFindsTheEarlierName) {
    Create();
    HWND const first = Other("Same");
    HWND const second = Other("Middle");
    HWND const third = Other("Same");
    EXPECT_EQ(Add_Modeless_Dialog(first), first);
    Add_Modeless_Dialog(second);
    Add_Modeless_Dialog(third);
    EXPECT_EQ(Get_Modeless_Dialog_From_Name("Same"), first);
    EXPECT_EQ(Get_Modeless_Dialog_From_Name("Middle"), second);
    EXPECT_EQ(Get_Modeless_Dialog_From_Name("None"), nullptr);
    EXPECT_EQ(Get_Modeless_Dialog_From_Name(nullptr), nullptr);

    // Removing the middle entry must close the gap and keep the order of the others, since a
    // search by name returns the earliest match.
    Remove_Modeless_Dialog(second);
    Remove_Modeless_Dialog(reinterpret_cast<HWND>(0x1234)); // unknown: nothing
    ASSERT_EQ(_ModelessDialogs.Count(), 2);
    EXPECT_EQ(_ModelessDialogs[0], first);
    EXPECT_EQ(_ModelessDialogs[1], third);
    Remove_Modeless_Dialog(first);
    EXPECT_EQ(Get_Modeless_Dialog_From_Name("Same"), third);

    // The tables are made-up values that are only stored and compared, never loaded.
    HACCEL const table = reinterpret_cast<HACCEL>(0x10);
    HACCEL const other_table = reinterpret_cast<HACCEL>(0x20);
    Add_Accelerator(first, table);
    Add_Accelerator(second, other_table);
    Add_Accelerator(third, table);
    // The table is registered for first and third, and one call removes only the earlier entry.
    // Second and third remain, so a table added twice needs two removals.
    Remove_Accelerator(table);
    ASSERT_EQ(_Accelerators.Count(), 2);
    EXPECT_EQ(_Accelerators[0].Window, second);
    EXPECT_EQ(_Accelerators[1].Window, third);
}

} // namespace
