// The host's input and the app's life with SDL's dummy video driver: SDL events pushed into a real
// emulated main window and read back with PeekMessageA, the touch toggles' key streams, the frame
// duties, and the background, checkpoint and resume-marker handling.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/host/hooks.h"
#include "launcher/host/host.h"
#include "launcher/host/input.h"
#include "launcher/hostos.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/core/hold.h"
#include "winport/core/host.h"
#include "winport/core/run_progress.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"
#include "windows.h"

namespace {

using app::hook_answers;
using app::host_state;
using app::input_state;

// Two messages count as equal when number, wParam and the low 32 bits of lParam agree. The cut to
// 32 bits matters for key-ups: the literal 0xC0000001 held as unsigned and the same bits
// sign-extended into a 64-bit LPARAM would differ in their upper half.
struct Msg {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool operator==(const Msg& o) const {
        return message == o.message && wparam == o.wparam && uint32_t(lparam) == uint32_t(o.lparam);
    }
};
// GoogleTest prints both lists through this when a comparison fails. The message number is
// decimal, the other two hexadecimal; the longest possible text is 44 characters, so 64 bytes hold
// it.
std::ostream& operator<<(std::ostream& os, const Msg& m) {
    char text[64];
    std::snprintf(text, sizeof text, "{%u, 0x%llx, 0x%x}", m.message,
                  static_cast<unsigned long long>(m.wparam), static_cast<unsigned>(m.lparam));
    return os << text;
}
using Msgs = std::vector<Msg>;

// Packs a point as a mouse message's lParam does, y in the high word and x in the low one: at(100,
// 200) is 200 << 16 | 100 = 0x00C80064. The mask keeps the sign bits of a negative x out of y's
// half.
constexpr uint32_t at(int x, int y) {
    return uint32_t(y) << 16 | (uint32_t(x) & 0xFFFF);
}
// The lParam of a key-up without a scan code: bit 31 says the key is being released, bit 30 that
// it was down before, and the low word is a repeat count of 1. Tests that expect a scan code OR it
// in from bit 16.
constexpr UINT key_up_bits = 0xC0000001u;

// The host's clock in the tests: frozen at the fixture's start, moved only by set_clock.
uint64_t frozen_ms = 0;
// Offset from frozen_ms in milliseconds. Reads of the clock do not move it, so waits such as the
// 50 ms before a release can be tested to the millisecond.
int64_t clock_ms = 0;
uint64_t test_clock() {
    return uint64_t(int64_t(frozen_ms) + clock_ms);
}
// Takes the time since the fixture's start, not a step to add: set_clock(49) followed by
// set_clock(50) moves the host on by 1 ms.
void set_clock(int64_t ms) {
    clock_ms = ms;
}

// The host, hook and input states are reached through references and shared by the tests of this
// process, so a test that changes a field SetUp does not set must put it back itself. Most tests
// follow one pattern: push SDL events, move the clock, then compare messages() with an exact list.
class InputTest : public ::testing::Test {
protected:
    // SDL chooses its drivers during initialisation, so the variables must be set before SDL_Init.
    // A fixture derived from this one runs this again for its own suite, which SDL permits because
    // it counts initialisations.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    // The order matters: shared flags are reset first, then the clock is set, the host installed
    // and the window created, and at the end whatever that start-up queued is thrown away.
    void SetUp() override {
        hook_answers() = app::HookAnswers{};
        auto& s = host_state();
        s.touch_ui = false;
        s.system_toolbar = false;
        s.checkpoints = false;
        s.checkpoint_period_ms = 0;
        s.app_mode = false;
        s.folded = false;
        s.pause_on_focus_loss = false;
        s.ignore_system_focus = false;
        tv2port::request_pause(false);
        // Taking a checkpoint request also clears it, so a request left behind by an earlier test
        // cannot answer for this one.
        tv2port_take_checkpoint();
        // SDL_PushEvent stamps events with SDL's own tick count. Starting the frozen clock from
        // the same count keeps those stamps and the host's time comparable, which the touch tests
        // rely on.
        frozen_ms = SDL_GetTicks64();
        clock_ms = 0;
        app::set_host_clock(test_clock);
        tv2_install_sdl_host();
        // These flags are set a second time because the install comes in between; the test starts
        // with them off whatever the install left in them.
        s.pause_on_focus_loss = false;
        s.ignore_system_focus = false;
        s.touch_ui = false;
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "InputTestMain";
        RegisterClassA(&wc);
        // Creating the emulated window is also what gives the host its main window and its SDL
        // window; the three assertions stop the test here if either is absent, before s.window is
        // used.
        main = CreateWindowExA(0, "InputTestMain", "input test", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(tv2port::main_window(), main);
        ASSERT_NE(s.window, nullptr);
        SDL_SetWindowSize(s.window, 800, 600);
        s.layout_dirty = false;
        // Creating and resizing the window leaves events in SDL's queue and messages in the
        // emulated one. The flush empties the first and the discarded messages() call the second,
        // so a test's first read holds just what the test caused.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        messages();
        // Starts from a focused window and an active game, so a pushed focus loss is a real change
        // and not a repeat of the current state.
        input_state().window_focused = input_state().game_active = true;
    }
    // Takes things down in reverse: the emulated window is destroyed while the host is still
    // installed, then the host's SDL side is released, and the port's host is cleared last.
    void TearDown() override {
        tv2port::request_pause(false);
        app::set_host_clock(nullptr);
        DestroyWindow(main);
        tv2_sdl_host_release();
        tv2port::set_host(nullptr);
    }

    // Every message queued for the main window; PeekMessageA pumps the host on its way.
    Msgs messages() {
        Msgs got;
        // Real time passes here but the host's frozen clock does not move, so the delay cannot use
        // up any wait that a test is measuring.
        SDL_Delay(2);
        MSG m;
        // Messages are removed as they are read, so each call returns what came since the last
        // one, and tests also call it just to drain the queue. Timer and paint messages are
        // removed but not reported, because their arrival is not tied to the pushed input and
        // would upset the exact comparisons.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.hwnd == main && m.message != WM_TIMER && m.message != WM_PAINT)
                got.push_back({m.message, m.wParam, m.lParam});
        return got;
    }
    // Lets the host read SDL's queue without reading the emulated one. Messages it posts stay
    // queued for a later messages() call, which suits tests that look at the log or at state
    // first.
    static void pump() { tv2port::host()->pump_events(); }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on an error. A failed ASSERT leaves this helper but not the test that called it.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The scancode stays unset, so the keycode alone has to identify the key. The window ID also
    // serves as the mark of the event's source: app::scripted_key there makes the key count as
    // scripted.
    static void push_key(SDL_Keycode sym, bool down, Uint16 mod = 0, bool repeat = false, Uint32 window = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.windowID = window;
        push(e);
    }
    // `clicks` is SDL's running count of presses in a row, which the host uses to tell a double
    // click. `which` names the device; passing 0 instead of the default stands for a real mouse.
    static void push_button(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                            Uint32 which = app::scripted_mouse, Uint8 clicks = 1) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = button;
        e.button.clicks = clicks;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    // `held` is an SDL button mask describing the buttons down during the move, independent of any
    // button events pushed before.
    static void push_motion(int x, int y, Uint32 held) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = app::scripted_mouse;
        e.motion.state = held;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // The precise amounts and the whole notches are separate fields in SDL, and the host treats
    // them differently. whole_y is its own parameter so that a test can send 1.5 with 1 notch, or
    // a fraction with none; the whole x is cut from the float, so 0.5 becomes 0.
    static void push_wheel(float x, float y, int mx, int my, Sint32 whole_y = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = app::scripted_mouse;
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        e.wheel.x = static_cast<Sint32>(x);
        e.wheel.y = whole_y;
        e.wheel.mouseX = mx;
        e.wheel.mouseY = my;
        push(e);
    }
    // The event carries the ID of the host's own SDL window, as a real window event would.
    static void push_window(Uint8 event, Sint32 data1 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(host_state().window);
        e.window.data1 = data1;
        push(e);
    }
    // A scripted touch at a game point, in game pixels.
    static void push_finger(Uint32 type, uint64_t id, float x, float y) {
        SDL_Event e{};
        // The SDL finger type is translated to the type the host uses for scripted touches. Real
        // SDL finger events carry positions from 0 to 1, so pixel positions must not travel under
        // the plain SDL types.
        e.type = tv2_scripted_finger_type(type);
        e.tfinger.touchId = app::scripted_touch;
        e.tfinger.fingerId = static_cast<SDL_FingerID>(id);
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // Application events need no more than their type. The life tests read their effects right
    // after this call, without a pump, since the host handles background and foreground changes
    // while the event is being pushed.
    static void push_app(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        push(e);
    }

    // The emulated window of the test. messages() reports nothing that is addressed to another
    // window.
    HWND main = nullptr;
};

// SDL counts the presses inside the system's double-click time and place; the second is the
// window's double click, whose release follows as any other.
TEST_F(InputTest, ThePressSDLCountsSecondIsADoubleClick) {
    // Both clicks go in before the host pumps. The first release is held back after its press, but
    // the second press pushes it out; the second release has nothing behind it and stays held,
    // which is why three messages arrive for four events.
    push_button(true, 100, 200);
    push_button(false, 100, 200);
    push_button(true, 100, 200, SDL_BUTTON_LEFT, app::scripted_mouse, 2);
    push_button(false, 100, 200, SDL_BUTTON_LEFT, app::scripted_mouse, 2);
    EXPECT_EQ(messages(), (Msgs{{WM_LBUTTONDOWN, 0, at(100, 200)},
                                {WM_LBUTTONUP, 0, at(100, 200)},
                                {WM_LBUTTONDBLCLK, 0, at(100, 200)}}));
    // 100 ms is past the 50 ms for which a release is held, so the last release now comes out.
    set_clock(100);
    EXPECT_EQ(messages(), (Msgs{{WM_LBUTTONUP, 0, at(100, 200)}}));
    // The counts 2, 3 and 4 must give double, single, double: an even count is a double click and
    // an odd one a plain press. The last press has no release, so the list ends with it.
    push_button(true, 40, 50, SDL_BUTTON_RIGHT, app::scripted_mouse, 2);
    push_button(false, 40, 50, SDL_BUTTON_RIGHT, app::scripted_mouse, 2);
    // As Windows counts, a third press in a row begins the next pair and the fourth ends it.
    push_button(true, 40, 50, SDL_BUTTON_RIGHT, app::scripted_mouse, 3);
    push_button(false, 40, 50, SDL_BUTTON_RIGHT, app::scripted_mouse, 3);
    push_button(true, 40, 50, SDL_BUTTON_RIGHT, app::scripted_mouse, 4);
    EXPECT_EQ(messages(), (Msgs{{WM_RBUTTONDBLCLK, 0, at(40, 50)},
                                {WM_RBUTTONUP, 0, at(40, 50)},
                                {WM_RBUTTONDOWN, 0, at(40, 50)},
                                {WM_RBUTTONUP, 0, at(40, 50)},
                                {WM_RBUTTONDBLCLK, 0, at(40, 50)}}));
}

// A press and release seen together could pass between two looks of the game at its mouse, so the
// release is kept back while GetKeyState still reports the button down. The cases here fix how
// long, by time and by frame.
TEST_F(InputTest, AClickInOnePumpHoldsItsReleaseBack) {
    push_button(true, 100, 200);
    push_button(false, 110, 210);
    EXPECT_EQ(messages(), (Msgs{{WM_LBUTTONDOWN, 0, at(100, 200)}}));
    EXPECT_TRUE(GetKeyState(0x01) < 0);
    // No game frame has passed since the press, so time decides: 49 ms holds the release and 50 ms
    // lets it go, at the place where the button was lifted, (110, 210), not where it was pressed.
    set_clock(49);
    EXPECT_EQ(messages(), Msgs{}) << "49 ms in the press's frame is not yet enough";
    set_clock(50);
    EXPECT_EQ(messages(), (Msgs{{WM_LBUTTONUP, 0, at(110, 210)}}));
    EXPECT_FALSE(GetKeyState(0x01) < 0);
    // A second press while the release waits: the waiting release goes first, at its own place.
    push_button(true, 300, 300, SDL_BUTTON_RIGHT);
    push_button(false, 310, 300, SDL_BUTTON_RIGHT);
    push_button(true, 320, 330, SDL_BUTTON_RIGHT);
    EXPECT_EQ(messages(), (Msgs{{WM_RBUTTONDOWN, 0, at(300, 300)},
                                {WM_RBUTTONUP, 0, at(310, 300)},
                                {WM_RBUTTONDOWN, 0, at(320, 330)}}));
    // The press came with the clock at 50, so at 200 it is 150 ms old and the release is free to
    // go.
    push_button(false, 320, 330, SDL_BUTTON_RIGHT);
    set_clock(200);
    EXPECT_EQ(messages(), (Msgs{{WM_RBUTTONUP, 0, at(320, 330)}}));
    // One game frame after the press is not enough, whatever the time; the second frame is.
    push_button(true, 50, 60);
    push_button(false, 50, 60);
    EXPECT_EQ(messages(), (Msgs{{WM_LBUTTONDOWN, 0, at(50, 60)}}));
    // Once frames advance they decide instead of the clock. The press was at 200 ms; at frame f +
    // 1 with the clock at 1000 it is 800 ms old and still held, and frame f + 2 releases it with
    // no further time passing.
    const int f = tv2port_last_frame();
    tv2port_frame(f + 1);
    set_clock(1000);
    EXPECT_EQ(messages(), Msgs{});
    tv2port_frame(f + 2);
    EXPECT_EQ(messages(), (Msgs{{WM_LBUTTONUP, 0, at(50, 60)}}));
    // The middle button is not the game's.
    push_button(true, 5, 5, SDL_BUTTON_MIDDLE);
    EXPECT_EQ(messages(), Msgs{});
}

// A move carries the buttons held, as Windows gives them: a drag ends at a move without them.
TEST_F(InputTest, AMoveTellsWhichButtonsAreHeld) {
    struct Case {
        Uint32 held;
        WPARAM flags;
    };
    // SDL and Windows number the buttons differently. SDL's masks are left 1, middle 2, right 4,
    // while the Windows flags are left 1 and right 2. Passed on untranslated, a held middle button
    // would look like the right one, so the middle case expects 0.
    for (Case const& c : {Case{0, 0}, Case{SDL_BUTTON_LMASK, 1}, Case{SDL_BUTTON_RMASK, 2},
                          Case{SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 3}, Case{SDL_BUTTON_MMASK, 0}}) {
        // The pump posts the move, and messages() then finds it already waiting in the queue.
        push_motion(120, 130, c.held);
        pump();
        EXPECT_EQ(messages(), (Msgs{{WM_MOUSEMOVE, c.flags, at(120, 130)}})) << c.held;
    }
}

TEST_F(InputTest, EveryRowOfTheKeyMap) {
    // SDL keycode, virtual key, set-1 scan code (0 where the keyboard has none of its own).
    struct Row {
        // Rows that share a virtual key, such as Return and keypad Enter or the left and right
        // Control, are told apart by neither number: the game sees the same key for both.
        SDL_Keycode sym;
        int vk, scan;
    } rows[] = {
        {SDLK_BACKSPACE, 8, 14},
        {SDLK_TAB, 9, 15},
        {SDLK_ESCAPE, 27, 1},
        {SDLK_SPACE, 32, 57},
        {SDLK_RETURN, 13, 28},
        {SDLK_KP_ENTER, 13, 28},
        {SDLK_0, 48, 11},
        {SDLK_1, 49, 2},
        {SDLK_9, 57, 10},
        {SDLK_a, 65, 30},
        {SDLK_q, 81, 16},
        {SDLK_z, 90, 44},
        {SDLK_QUOTE, 222, 40},
        {SDLK_COMMA, 188, 51},
        {SDLK_MINUS, 189, 12},
        {SDLK_PERIOD, 190, 52},
        {SDLK_SLASH, 191, 53},
        {SDLK_SEMICOLON, 186, 39},
        {SDLK_EQUALS, 187, 13},
        {SDLK_LEFTBRACKET, 219, 26},
        {SDLK_BACKSLASH, 220, 43},
        {SDLK_RIGHTBRACKET, 221, 27},
        {SDLK_BACKQUOTE, 192, 41},
        {SDLK_DELETE, 46, 83},
        {SDLK_CAPSLOCK, 20, 58},
        {SDLK_F1, 112, 59},
        {SDLK_F10, 121, 68},
        {SDLK_F11, 122, 87},
        {SDLK_F12, 123, 88},
        {SDLK_PAUSE, 19, 0},
        {SDLK_INSERT, 45, 82},
        {SDLK_HOME, 36, 71},
        {SDLK_PAGEUP, 33, 73},
        {SDLK_END, 35, 79},
        {SDLK_PAGEDOWN, 34, 81},
        {SDLK_RIGHT, 39, 77},
        {SDLK_LEFT, 37, 75},
        {SDLK_DOWN, 40, 80},
        {SDLK_UP, 38, 72},
        {SDLK_KP_DIVIDE, 111, 53},
        {SDLK_KP_MULTIPLY, 106, 55},
        {SDLK_KP_MINUS, 109, 74},
        {SDLK_KP_PLUS, 107, 78},
        {SDLK_KP_1, 97, 79},
        {SDLK_KP_9, 105, 73},
        {SDLK_KP_0, 96, 82},
        {SDLK_KP_PERIOD, 110, 83},
        {SDLK_LCTRL, 17, 29},
        {SDLK_RCTRL, 17, 29},
        {SDLK_LSHIFT, 16, 42},
        {SDLK_RSHIFT, 16, 42},
        {SDLK_LALT, 18, 56},
        {SDLK_RALT, 18, 56},
    };
    for (const Row& r : rows) {
        // Both events go into one pump. Unlike a mouse release, a key's release is not held back,
        // so down and up arrive together.
        push_key(r.sym, true);
        push_key(r.sym, false);
        // The scan code sits in bits 16 to 23. For A, with virtual key 65 and scan code 30, the
        // key-down is 0x001E0001 and the key-up 0xC01E0001.
        const UINT down = 1u | UINT(r.scan) << 16, up = key_up_bits | UINT(r.scan) << 16;
        Msgs want{{WM_KEYDOWN, WPARAM(r.vk), LPARAM(down)}};
        // Backspace, Tab, Enter and Escape make their character from the key event itself, between
        // down and up and with the key-down's lParam. Other keys must add no WM_CHAR here, because
        // their characters come from SDL's text input and would otherwise arrive twice.
        if (r.vk == 8 || r.vk == 9 || r.vk == 13 || r.vk == 27)
            want.push_back({WM_CHAR, WPARAM(r.vk), LPARAM(down)});
        want.push_back({WM_KEYUP, WPARAM(r.vk), LPARAM(up)});
        EXPECT_EQ(messages(), want) << SDL_GetKeyName(r.sym);
    }
    // The game names keys from the lParam.
    push_key(SDLK_a, true);
    const Msgs got = messages();
    ASSERT_FALSE(got.empty());
    char name[32];
    // GetKeyNameTextA works from the scan code in the lParam, not from the virtual key, so a wrong
    // scan code would show here as a wrong name. The return value 1 is the length of "A".
    EXPECT_EQ(GetKeyNameTextA(static_cast<LONG>(got[0].lparam), name, sizeof name), 1);
    EXPECT_STREQ(name, "A");
    EXPECT_TRUE(GetKeyState('A') < 0);
    push_key(SDLK_a, false);
    messages();
    // A key outside the map is dropped; a held key repeats its key-down, Backspace its character.
    push_key(SDLK_PRINTSCREEN, true);
    // A repeat looks just like a first press to the game: the same lParam with a count of 1, and
    // bit 30 not set although the key was already down.
    push_key(SDLK_BACKSPACE, true, 0, true);
    EXPECT_EQ(messages(), (Msgs{{WM_KEYDOWN, 8, 1u | 14u << 16}, {WM_CHAR, 8, 1u | 14u << 16}}));
    push_key(SDLK_BACKSPACE, false);
    messages();
}

TEST_F(InputTest, CommandAndAltKeys) {
    ::testing::internal::CaptureStderr();
    // Command+F switches fullscreen and Command+Q is pushed to show that its key stays away from
    // the game as well. Both releases are pushed too, since a stray key-up would also be a message
    // the game should not see.
    push_key(SDLK_f, true, KMOD_LGUI);
    push_key(SDLK_f, false, KMOD_LGUI);
    push_key(SDLK_q, true, KMOD_LGUI);
    push_key(SDLK_q, false, KMOD_LGUI);
    const Msgs command = messages();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(command, Msgs{}) << "Command combinations never reach the game";
    EXPECT_FALSE(GetKeyState('Q') < 0);
    // Either line proves that the switch was tried; which one appears depends on the state the
    // window was in.
    EXPECT_TRUE(log.find("host: fullscreen\n") != std::string::npos ||
                log.find("host: windowed\n") != std::string::npos)
        << log;
    // Returns to a window, so that the next switch and the following tests do not start in
    // fullscreen.
    if (tv2_sdl_host_fullscreen()) tv2_host_set_fullscreen(false);
    ::testing::internal::CaptureStderr();
    // Alt+Return is the host's fullscreen key and posts nothing, while keypad Enter with Alt held
    // still goes to the game. Both map to virtual key 13, so the host has to tell them apart
    // before the mapping.
    push_key(SDLK_RETURN, true, KMOD_LALT);
    push_key(SDLK_KP_ENTER, true, KMOD_LALT);
    const Msgs alt = messages();
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(alt, (Msgs{{WM_KEYDOWN, 13, 1u | 28u << 16}, {WM_CHAR, 13, 1u | 28u << 16}}))
        << "Alt+keypad Enter is the return key";
    EXPECT_TRUE(log.find("host: fullscreen\n") != std::string::npos ||
                log.find("host: windowed\n") != std::string::npos)
        << log;
    if (tv2_sdl_host_fullscreen()) tv2_host_set_fullscreen(false);
    // Lifts virtual key 13, which the keypad press left down, and drains the key-up.
    push_key(SDLK_KP_ENTER, false);
    messages();
}

TEST_F(InputTest, TextInputPostsAsciiCharacters) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The bytes C3 A9 are one accented letter in UTF-8. Both are dropped, not posted as two stray
    // characters; 'a' and '1' arrive as 97 and 49 with an lParam of 1, a repeat count without a
    // scan code.
    std::snprintf(e.text.text, sizeof e.text.text, "a1\xC3\xA9");
    push(e);
    EXPECT_EQ(messages(), (Msgs{{WM_CHAR, 97, 1}, {WM_CHAR, 49, 1}}));
}

TEST_F(InputTest, TheWheelZoomsStepsOrPans) {
    auto& s = host_state();
    auto& a = hook_answers();
    // No zoom possible: a notch over the map is a wheel message.
    push_wheel(0, 1, 300, 200, 1);
    EXPECT_EQ(messages(), (Msgs{{WM_MOUSEWHEEL, WPARAM(120u << 16), at(300, 200)}}));
    push_wheel(0, -2, 300, 200, -2);
    EXPECT_EQ(messages(), (Msgs{{WM_MOUSEWHEEL, WPARAM(uint32_t(-240) << 16), at(300, 200)}}));
    // With zooming possible the notch zooms by 1.1 about the point.
    a.zoom_gestures = a.game_in_play = a.has_tactical = true;
    a.tactical[0] = 0;
    a.tactical[1] = 0;
    a.tactical[2] = 632;
    a.tactical[3] = 600;
    push_wheel(0, 1, 300, 200, 1);
    EXPECT_EQ(messages(), Msgs{});
    EXPECT_EQ(a.zoom_calls, 1);
    EXPECT_NEAR(a.zoom_args[0], 1.1, 1e-9);
    a.zoom_gestures = false;
    // A precise scroll over the map pans; over the sidebar it posts nothing without a whole notch.
    ASSERT_GE(s.tex_w, 0);
    // The pan is gathered at ten pixels for each unit of scroll: 0.5 gives 5.0 in x. Nothing
    // reaches the game yet; the gathered amount waits for the frame duties, and the pointer's
    // place is kept with it.
    input_state().pan_dx = input_state().pan_dy = 0;
    push_wheel(0.5f, 0, 300, 200);
    EXPECT_EQ(messages(), Msgs{});
    EXPECT_FLOAT_EQ(input_state().pan_dx, 5.0f);
    EXPECT_FLOAT_EQ(input_state().pan_dy, 0.0f);
    EXPECT_FLOAT_EQ(input_state().pointer_x, 300.0f);
    // With a texture 800 wide the point is x = 700, right of the rectangle that ends at 632. There
    // whole notches count and not the precise amount: 1.5 with one whole notch posts a single 120.
    // Without a texture width there is no such point to test.
    if (s.tex_w > 0) {
        push_wheel(0.5f, 0, s.tex_w - 100, 200);
        EXPECT_EQ(messages(), Msgs{});
        push_wheel(0.5f, 1.5f, s.tex_w - 100, 200, 1);
        EXPECT_EQ(messages(), (Msgs{{WM_MOUSEWHEEL, WPARAM(120u << 16), at(s.tex_w - 100, 200)}}));
    }
}

TEST_F(InputTest, TheFirstTouchPumpCentresThePointer) {
    host_state().touch_ui = true;
    // Marks the pointer as not yet placed, so the first pump in touch mode has to move it to the
    // middle of the 800 by 600 picture, (400, 300).
    input_state().pointer_placed = false;
    const Msgs first = messages();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], (Msg{WM_MOUSEMOVE, 0, at(400, 300)}));
    host_state().touch_ui = false;
    EXPECT_EQ(messages(), Msgs{}) << "once per run";
}

TEST_F(InputTest, FocusChangesReachTheGameAfter150Ms) {
    // The messages() call reads the event while the clock is still at 0, and nothing is posted
    // until the change has lasted 150 ms.
    push_window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(messages(), Msgs{});
    set_clock(150);
    // Only the difference is compared below, so focus calls made before this point do not matter.
    const int calls = hook_answers().focus_calls;
    EXPECT_EQ(messages(), (Msgs{{WM_ACTIVATEAPP, 0, 0}}));
    EXPECT_EQ(hook_answers().focus_calls, calls + 1) << "the game hears what is posted";
    EXPECT_FALSE(hook_answers().focus);
    // Lost and found again within 150 ms: nothing at all.
    push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
    messages();
    set_clock(400);
    EXPECT_EQ(messages(), (Msgs{{WM_ACTIVATEAPP, 1, 0}}));
    EXPECT_EQ(hook_answers().focus_calls, calls + 2);
    EXPECT_TRUE(hook_answers().focus);
    // The loss is read at 400 and the return at 500. The change lasted 100 ms, short of the 150,
    // so the game hears of neither even when the clock reaches 1000.
    push_window(SDL_WINDOWEVENT_FOCUS_LOST);
    messages();
    set_clock(500);
    push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
    messages();
    set_clock(1000);
    EXPECT_EQ(messages(), Msgs{});
    // With focus pausing on, a lost focus pauses, unless a network game runs.
    host_state().pause_on_focus_loss = true;
    ::testing::internal::CaptureStderr();
    // The two pumps play different parts: the first reads the loss at 1000, the second finds it
    // 200 ms old at 1200 and pauses. The return below runs the same way, from 1200 to 1400.
    push_window(SDL_WINDOWEVENT_FOCUS_LOST);
    pump();
    set_clock(1200);
    pump();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("host: focus lost: pause\n"), std::string::npos) << log;
    // The line names each cause of a pause with its own flag, so this also shows that focus alone
    // caused it.
    EXPECT_NE(log.find("host: pause on (background 0 focus 1 folded 0 audio 0)\n"), std::string::npos) << log;
    EXPECT_TRUE(tv2port::pause_requested());
    push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump();
    set_clock(1400);
    ::testing::internal::CaptureStderr();
    pump();
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("host: focus back: resume\n"), std::string::npos) << log;
    EXPECT_FALSE(tv2port::pause_requested());
    messages();
    // The loss settles just as before, but with a network game running it must not ask for a
    // pause, since the other players' game goes on. The expected value turns round in the edition
    // where the host does not count the game as networked.
    hook_answers().network_game = true;
    push_window(SDL_WINDOWEVENT_FOCUS_LOST);
    pump();
    set_clock(1600);
    pump();
    EXPECT_EQ(tv2port::pause_requested(), TV2_EDITION_QM != 0) << "the expansion has no network game";
    tv2port::request_pause(false);
    host_state().pause_on_focus_loss = false;
}

TEST_F(InputTest, ScriptOnlyRunsTakeOnlyScriptedInput) {
    // The host reads this variable when it is installed, hence the second install over the one
    // from SetUp. It is cleared at once so that later installs in this process are ordinary again.
    setenv("TV2_NATIVE_SCRIPT_ONLY", "1", 1);
    tv2_install_sdl_host();
    unsetenv("TV2_NATIVE_SCRIPT_ONLY");
    push_key(SDLK_a, true);                              // real: dropped
    push_key(SDLK_b, true, 0, false, app::scripted_key); // scripted: passes
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "x");
    push(text);                                    // dropped
    push_button(true, 10, 20, SDL_BUTTON_LEFT, 0); // real mouse: dropped
    push_button(true, 30, 40);                     // scripted mouse: passes
    push_window(SDL_WINDOWEVENT_FOCUS_LOST);       // window events pass
    // Of the five input events two survive, the B key and the click at (30, 40). The focus loss is
    // not input and gets through, as window_focused shows, but its message to the game is still
    // waiting out the 150 ms.
    const Msgs got = messages();
    EXPECT_EQ(got, (Msgs{{WM_KEYDOWN, 'B', 1u | 48u << 16}, {WM_LBUTTONDOWN, 0, at(30, 40)}}));
    EXPECT_FALSE(input_state().window_focused);
    // Lifts what the scripted events left down, then moves the clock past both the held release
    // and the focus delay, so nothing stays waiting.
    push_key(SDLK_b, false, 0, false, app::scripted_key);
    push_button(false, 30, 40);
    set_clock(300);
    messages();
}

TEST_F(InputTest, LateTouchesUseTheirOwnStamps) {
    ::testing::internal::CaptureStderr();
    push_finger(SDL_FINGERDOWN, 7, 100, 120);
    // Read just after the push, so it equals the event's own stamp or lies slightly after it. If
    // the event was stamped 1003 and this reads 1004, the host's clock is set to 1204 and the
    // touch is 201 ms late.
    const uint64_t stamp = SDL_GetTicks64();
    set_clock(int64_t(stamp - frozen_ms) + 200);
    pump();
    const std::string log = ::testing::internal::GetCapturedStderr();
    unsigned late = 0;
    const size_t at_late = log.find("touch: down read ");
    ASSERT_NE(at_late, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + at_late, "touch: down read %u ms late\n", &late), 1) << log;
    // The lower bound follows from the clock; the upper one leaves 60 ms for a slow machine
    // between the push and the reading of `stamp`.
    EXPECT_GE(late, 200u);
    EXPECT_LT(late, 260u);
    unsigned long long used = 0;
    const size_t at_down = log.find("touch: down 7 at 100,120 (");
    ASSERT_NE(at_down, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + at_down, "touch: down 7 at 100,120 (%llu ms)", &used), 1) << log;
    // In the numbers above, 1003 used plus 201 late is 1204, the present. Had the host used the
    // time of reading, the sum would be 201 too large.
    EXPECT_EQ(used + late, app::host_now_ms()) << "the stamp, not the time of reading";
    // A finger of a device that is not a touch screen is dropped.
    SDL_Event e{};
    // This goes out under SDL's plain finger type with a device the host does not know as a touch
    // screen. The finger list must still hold one entry, the scripted finger 7.
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 99;
    e.tfinger.fingerId = 8;
    push(e);
    pump();
    uint64_t ids[10];
    EXPECT_EQ(touch::finger_list(ids, 10), 1);
    push_finger(SDL_FINGERUP, 7, 100, 120);
    pump();
    EXPECT_FALSE(touch::active());
    // The host counts scripted fingers that are down; a lift must bring the count back to 0 or the
    // next scripted touch would start from a wrong one.
    EXPECT_EQ(input_state().scripted_count, 0);
}

TEST_F(InputTest, AScriptedTapReachesTheGameAsAClick) {
    // Down and up are pumped separately with the clock at 0, so the tap is complete before any of
    // its waits has begun to run out.
    push_finger(SDL_FINGERDOWN, 3, 200, 250);
    pump();
    push_finger(SDL_FINGERUP, 3, 200, 250);
    pump();
    // The click waits 100 ms for a second finger; its press then waits 40 ms for the pointer, and
    // its release for the game to see the press.
    ::testing::internal::CaptureStderr();
    // The waits follow one another: the pointer moves at 100, the press comes 40 ms later at 140,
    // and the release 50 ms after that at 190. Each step may post its own message and nothing
    // more.
    set_clock(100);
    EXPECT_EQ(messages(), (Msgs{{WM_MOUSEMOVE, 0, at(200, 250)}}));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("touch: left press waits for the pointer\n"), std::string::npos) << log;
    // Searches again from just past the first hit; finding nothing means the waiting line was not
    // repeated.
    EXPECT_EQ(log.find("touch: left press waits", log.find("waits") + 1), std::string::npos) << "logged once";
    EXPECT_EQ(hook_answers().mouse_now_calls, 0) << "nothing asked of the game's mouse before the press";
    set_clock(140);
    EXPECT_EQ(messages(), (Msgs{{WM_LBUTTONDOWN, 0, at(200, 250)}}));
    EXPECT_TRUE(tv2_host_touch_click());
    // The game's mouse was made to read the pointer at the press, and read the tap's point: its
    // thread may not have looked since the move, and a stale point held over frames is a band.
    EXPECT_EQ(hook_answers().mouse_now_calls, 1);
    EXPECT_EQ(hook_answers().mouse_now_at[0], 200);
    EXPECT_EQ(hook_answers().mouse_now_at[1], 250);
    set_clock(190);
    EXPECT_EQ(messages(), (Msgs{{WM_LBUTTONUP, 0, at(200, 250)}}));
    // A cancel is a lift, read at once here.
    set_clock(int64_t(SDL_GetTicks64() - frozen_ms));
    push_finger(SDL_FINGERDOWN, 4, 300, 300);
    pump();
    SDL_Event cancel{};
    // The cancel uses the host's own event type. The finger is gone afterwards, but the touch is
    // still a pending tap, just as after an ordinary quick lift.
    cancel.type = tv2_user_events().finger_canceled;
    cancel.tfinger.touchId = app::scripted_touch;
    cancel.tfinger.fingerId = 4;
    cancel.tfinger.x = 300.0f;
    cancel.tfinger.y = 300.0f;
    push(cancel);
    pump();
    EXPECT_FALSE(touch::active());
    EXPECT_EQ(touch::state(), touch::tap_pending);
    // Lets the pending tap go on, and drains what it has posted, before the fixture is taken down.
    set_clock(1000);
    messages();
}

TEST_F(InputTest, AScriptedTouchIsInGamePixelsOnAnyScreen) {
    auto& s = host_state();
    // With a picture of 1024 by 768, the point (900, 700) lies inside it but outside the 800 by
    // 600 window. It has to come back unchanged, so the window's size must play no part in a
    // scripted touch's position.
    s.pic_w = 1024;
    s.pic_h = 768;
    push_finger(SDL_FINGERDOWN, 5, 900, 700);
    pump();
    push_finger(SDL_FINGERUP, 5, 900, 700);
    pump();
    set_clock(100);
    EXPECT_EQ(messages(), (Msgs{{WM_MOUSEMOVE, 0, at(900, 700)}}));
    set_clock(140);
    EXPECT_EQ(messages(), (Msgs{{WM_LBUTTONDOWN, 0, at(900, 700)}}));
    set_clock(190);
    EXPECT_EQ(messages(), (Msgs{{WM_LBUTTONUP, 0, at(900, 700)}}));
    // The picture size belongs to the shared host state and SetUp does not set it, so it is put
    // back here by hand.
    s.pic_w = 800;
    s.pic_h = 600;
}

TEST_F(InputTest, QuitSavesAndEndsWithStatusZero) {
    // Static so that the lambda can write it without a capture, which lets it convert to a plain
    // function pointer. The start value -1 tells "not called" from a status of 0.
    static int status = -1;
    // Replaces the real exit, without which the quit would end the test process. It is handed back
    // with nullptr before the checks.
    app::set_quit_exit([](int s) { status = s; });
    ::testing::internal::CaptureStderr();
    push_app(SDL_QUIT);
    pump();
    const std::string log = ::testing::internal::GetCapturedStderr();
    app::set_quit_exit(nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(hook_answers().save_settings_calls, 1);
    EXPECT_NE(log.find("host: quit requested\nhost: quitting\n"), std::string::npos) << log;
}

// The toggles' key streams, read back from the main window's queue.
TEST_F(InputTest, TouchTogglesGiveTheirKeyStreams) {
    auto& s = host_state();
    s.touch_ui = true;
    hook_answers().game_in_play = true;
    s.controls = 1;
    // Otherwise the first pump in touch mode would centre the pointer and put a mouse move at the
    // head of the expected keys.
    input_state().pointer_placed = true;
    ::testing::internal::CaptureStderr();
    // Items 0, 1 and 2 hold Control, Alt and Shift, and item 3 holds Control with Shift. Switching
    // to another toggle lifts the old keys first, so the game does not see a mixture that nobody
    // chose. These keys carry an lParam of 1, without a scan code.
    app::toolbar_tapped(0);
    app::toolbar_tapped(1);
    EXPECT_EQ(messages(), (Msgs{{WM_KEYDOWN, VK_CONTROL, 1},
                                {WM_KEYUP, VK_CONTROL, LPARAM(key_up_bits)},
                                {WM_KEYDOWN, VK_MENU, 1}}))
        << "Control goes up before Alt goes down";
    EXPECT_FALSE(GetKeyState(VK_CONTROL) < 0);
    EXPECT_TRUE(GetKeyState(VK_MENU) < 0);
    // The second tap on item 1 turns it off. Item 2 then puts Shift down, and item 3 lifts that
    // Shift before pressing its own pair, although it needs Shift again.
    app::toolbar_tapped(1);
    app::toolbar_tapped(2);
    app::toolbar_tapped(3);
    EXPECT_EQ(messages(), (Msgs{{WM_KEYUP, VK_MENU, LPARAM(key_up_bits)},
                                {WM_KEYDOWN, VK_SHIFT, 1},
                                {WM_KEYUP, VK_SHIFT, LPARAM(key_up_bits)},
                                {WM_KEYDOWN, VK_CONTROL, 1},
                                {WM_KEYDOWN, VK_SHIFT, 1}}))
        << "A-Move with Add on: Shift up, then Control and Shift down";
    // Attack-move holds two keys and Fire needs one of them; even so both go up before Control
    // goes down again.
    app::toolbar_tapped(0);
    EXPECT_EQ(messages(), (Msgs{{WM_KEYUP, VK_CONTROL, LPARAM(key_up_bits)},
                                {WM_KEYUP, VK_SHIFT, LPARAM(key_up_bits)},
                                {WM_KEYDOWN, VK_CONTROL, 1}}))
        << "Fire releases attack-move first";
    std::string log = ::testing::internal::GetCapturedStderr();
    const char* lines[] = {"host: toggle FIRE on\n",
                           "host: toggle FIRE off\n",
                           "host: toggle MOVE on\n",
                           "host: toggle ADD off\n",
                           "host: attack-move on (every tap until A-Move is tapped again)\n",
                           "host: attack-move off\n"};
    for (const char* line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << log;
    // Checks the order as well as the presence: the old toggle is logged off before the new one is
    // logged on.
    EXPECT_LT(log.find("host: toggle FIRE off\n"), log.find("host: toggle MOVE on\n"));

    // A dialog opening in play releases everything and shows the keys button.
    s.controls = 0;
    app::show_controls();
    ASSERT_EQ(s.controls, 1);
    // Turns attack-move on so that Control and Shift are down when the dialog opens; the dialog
    // has to release exactly these two.
    app::toolbar_tapped(3);
    messages();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "InputTestDialog";
    RegisterClassA(&wc);
    HWND dialog = CreateWindowExA(0, "InputTestDialog", "Menu", WS_VISIBLE, 0, 0, 640, 400, nullptr, nullptr,
                                  nullptr, nullptr);
    // The window is created as an ordinary one, so its mark as a dialog and its place in the
    // dialog list are set by hand. show_controls() then finds a dialog on the screen.
    tv2port::window_of(dialog)->is_dialog = true;
    tv2port::dialog_windows().push_back(dialog);
    ::testing::internal::CaptureStderr();
    app::show_controls();
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.controls, 2);
    EXPECT_NE(
        log.find("host: touch controls: menu (toolbar hidden, keys button shown, skip button hidden)\n"),
        std::string::npos)
        << log;
    const Msgs released = messages();
    EXPECT_EQ(released,
              (Msgs{{WM_KEYUP, VK_CONTROL, LPARAM(key_up_bits)}, {WM_KEYUP, VK_SHIFT, LPARAM(key_up_bits)}}));
    for (int key : {VK_CONTROL, VK_SHIFT, VK_MENU}) EXPECT_FALSE(GetKeyState(key) < 0) << key;

    // The keys button asks for the keyboard; KEYS while a field shows it puts it away.
    ::testing::internal::CaptureStderr();
    app::toolbar_tapped(-3);
    EXPECT_TRUE(s.toggles_on[6]);
    app::toolbar_tapped(-3);
    EXPECT_FALSE(s.toggles_on[6]);
    // With a text field already showing the keyboard, KEYS has the opposite effect: it does not
    // turn on, but records that the user put the keyboard away.
    input_state().text_input_on = true;
    app::press_toggle(6);
    EXPECT_FALSE(s.toggles_on[6]);
    EXPECT_TRUE(input_state().keys_dismissed);
    input_state().text_input_on = false;
    // The menu set is still in force, so the skip button and toolbar item 4 are hidden. A tap on
    // them is logged and presses nothing.
    app::toolbar_tapped(-2);
    app::toolbar_tapped(4);
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("host: keys button tapped\nhost: toggle KEYS on\n"), std::string::npos) << log;
    EXPECT_NE(log.find("host: skip button tapped while hidden: nothing\n"), std::string::npos) << log;
    EXPECT_NE(log.find("host: toolbar item 4 tapped while hidden: nothing\n"), std::string::npos) << log;
    EXPECT_EQ(messages(), Msgs{}) << "hidden controls press nothing";
    // The list holds bare window handles, so it is cleared together with the window; a dead handle
    // left in it would be seen by later tests.
    DestroyWindow(dialog);
    tv2port::dialog_windows().clear();

    // In play, Deploy and Esc push real key pairs through SDL.
    s.controls = 1;
    // These keys travel through SDL and the key map, so unlike the toggles' keys they carry scan
    // codes, 32 for D and 1 for Escape, and Escape brings its character too.
    app::toolbar_tapped(4);
    app::toolbar_tapped(7);
    EXPECT_EQ(messages(), (Msgs{{WM_KEYDOWN, 'D', 1u | 32u << 16},
                                {WM_KEYUP, 'D', key_up_bits | 32u << 16},
                                {WM_KEYDOWN, 27, 1u | 1u << 16},
                                {WM_CHAR, 27, 1u | 1u << 16},
                                {WM_KEYUP, 27, key_up_bits | 1u << 16}}));
    s.touch_ui = false;
    s.controls = 0;
}

// The app's life: the background, checkpoints and the resume marker.
class LifeTest : public InputTest {
protected:
    // HOME is pointed at the temporary directory before settings_dir() is asked, so the resume
    // marker is written there and not among the user's own settings. The directory is made here
    // because the host cannot create the marker without it.
    void SetUp() override {
        InputTest::SetUp();
        home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", dir.path().c_str(), 1);
        settings = hostos::settings_dir();
        ASSERT_EQ(std::system(("mkdir -p '" + settings + "'").c_str()), 0);
        marker = settings + "/resume.pending";
    }
    // The foreground event comes first, so the host leaves the background before its input state
    // is replaced. The whole state is reset because the base SetUp sets just two of its fields.
    // HOME is put back before the temporary directory is destroyed along with the fixture.
    void TearDown() override {
        push_app(SDL_APP_DIDENTERFOREGROUND);
        input_state() = app::InputState{};
        tv2port::request_pause(false);
        tv2port_take_checkpoint();
        setenv("HOME", home_.c_str(), 1);
        InputTest::TearDown();
    }
    tv2test::TempDir dir;
    std::string home_, settings, marker;
};

TEST_F(LifeTest, TheBackgroundLogsOnceAndAsksForOneCheckpoint) {
    host_state().checkpoints = true;
    ::testing::internal::CaptureStderr();
    // No pump follows: the pause must be requested by the time the push returns, because an app
    // sent to the background may get no further turn of its loop. The second event repeats the
    // first and adds neither a log line nor a request.
    push_app(SDL_APP_WILLENTERBACKGROUND);
    push_app(SDL_APP_DIDENTERBACKGROUND);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "host: background\nhost: pause on (background 1 focus 0 folded 0 audio 0)\n");
    EXPECT_TRUE(tv2port::pause_requested());
    EXPECT_TRUE(tv2port_take_checkpoint());
    EXPECT_FALSE(tv2port_take_checkpoint()) << "one request";
    ::testing::internal::CaptureStderr();
    push_app(SDL_APP_WILLENTERFOREGROUND);
    push_app(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "host: foreground\nhost: pause off (background 0 focus 0 folded 0 audio 0)\n");
    EXPECT_FALSE(tv2port::pause_requested());
}

TEST_F(LifeTest, ACheckpointSavedBeforeTheHoldWritesTheMarker) {
    // The marker needs both conditions: checkpoints switched on, and a save completed since the
    // app went to the background. The second case asks for a save that does not come, the third
    // has a save without checkpoints.
    struct Case {
        bool checkpoints, saved;
        bool marker;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        tv2test::FakeClock clock;
        clock.advance_ms(1000 * uint64_t(&c - cases + 1)); // each case's save at a time of its own
        host_state().checkpoints = c.checkpoints;
        push_app(SDL_APP_DIDENTERBACKGROUND);
        EXPECT_EQ(tv2port_take_checkpoint(), c.checkpoints);
        if (c.saved) tv2port_checkpoint_saved();
        bool seen = false;
        std::string text;
        // hold_if_paused() sleeps while the pause lasts, and the fake clock calls this at each
        // sleep. The first call reads the marker while the game is held and then brings the app to
        // the foreground, which ends the hold; without that push the loop would have no reason to
        // stop.
        clock.on_each_sleep([&] {
            if (seen) return;
            seen = true;
            text = tv2test::exists(marker) ? tv2test::read_file(marker) : "";
            push_app(SDL_APP_DIDENTERFOREGROUND);
        });
        ::testing::internal::CaptureStderr();
        tv2port::hold_if_paused();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(seen);
        EXPECT_EQ(text, c.marker ? "CHECKPT.SAV\n" : "") << log;
        EXPECT_EQ(log.find("host: resume marker written") != std::string::npos, c.marker) << log;
        // The marker stands for an app that did not come back. Once it is in the foreground again
        // the marker must be gone, so it is checked both in the log and on disk.
        EXPECT_EQ(log.find("host: resume marker removed (back in the foreground)\n") != std::string::npos,
                  c.marker)
            << log;
        EXPECT_NE(log.find("host: game held (paused)\n"), std::string::npos) << log;
        EXPECT_NE(log.find("host: game running again\n"), std::string::npos) << log;
        EXPECT_FALSE(tv2test::exists(marker));
    }
}

TEST_F(LifeTest, AMarkerThatCannotBeCreatedIsLogged) {
    // Removing the settings directory makes the marker's creation fail, as its path no longer
    // exists.
    ASSERT_EQ(std::system(("rm -rf '" + settings + "'").c_str()), 0);
    host_state().checkpoints = true;
    push_app(SDL_APP_DIDENTERBACKGROUND);
    tv2port_take_checkpoint();
    tv2port_checkpoint_saved();
    ::testing::internal::CaptureStderr();
    // Called directly, because the failure happens when the hold begins and no real hold is
    // needed. The log must name the path, followed by a colon and the reason.
    app::game_held(true);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("host: resume marker not written: " + marker + ": "), std::string::npos) << log;
}

TEST_F(LifeTest, ANetworkGameRunsOnThenLeavesAndHolds) {
    auto& a = hook_answers();
    a.network_game = a.game_in_play = a.leave_network_game = true;
    // Stands in for the background time the system would grant. The limits below are counted from
    // these 8 seconds.
    input_state().test_background_seconds = 8;
    host_state().checkpoints = true;
    ::testing::internal::CaptureStderr();
    push_app(SDL_APP_WILLENTERBACKGROUND);
    push_app(SDL_APP_DIDENTERBACKGROUND);
    std::string log = ::testing::internal::GetCapturedStderr();
    if (TV2_EDITION_QM) {
        // The expansion plays no network game here: the single-player way, with its checkpoint request.
        EXPECT_EQ(log, "host: background\nhost: pause on (background 1 focus 0 folded 0 audio 0)\n");
        EXPECT_TRUE(tv2port_take_checkpoint());
        return;
    }
    EXPECT_EQ(log, "host: inactive (network game: the game runs on)\n"
                   "host: background (network game: the game runs on; background time asked 8 s)\n");
    EXPECT_FALSE(tv2port::pause_requested());
    EXPECT_FALSE(tv2port_take_checkpoint());
    // At 2990 ms there are 5.01 s left and nothing happens; at 3010 ms there are 4.99 s, below the
    // limit of 5, and the host leaves the network game. The log rounds this to 5.0.
    set_clock(2990);
    pump();
    EXPECT_EQ(a.leave_calls, 0);
    ::testing::internal::CaptureStderr();
    set_clock(3010);
    pump();
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find("host: background time nearly up (5.0 s left): left the network game, holding in 2500 ms\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(a.leave_calls, 1);
    EXPECT_FALSE(tv2port::pause_requested());
    // Leaving takes effect first and the pause follows 2500 ms later, at 5510 ms, which is still
    // 2490 ms inside the granted 8 seconds. One millisecond earlier the game must still be
    // running.
    set_clock(3010 + 2499);
    pump();
    EXPECT_FALSE(tv2port::pause_requested());
    set_clock(3010 + 2500);
    pump();
    EXPECT_TRUE(tv2port::pause_requested()) << "held 2500 ms after leaving";
    // Without a granted task, or when the leave cannot be queued, it holds at once.
    push_app(SDL_APP_DIDENTERFOREGROUND);
    a.leave_network_game = false;
    set_clock(20000);
    push_app(SDL_APP_DIDENTERBACKGROUND);
    set_clock(20000 + 3100);
    ::testing::internal::CaptureStderr();
    pump();
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("s left): holding\n"), std::string::npos) << log;
    EXPECT_TRUE(tv2port::pause_requested());
}

TEST_F(LifeTest, AnAudioInterruptionPausesTheGame) {
    ::testing::internal::CaptureStderr();
    // 1 reports the start of an interruption and 0 its end. Both act at once, without a pump.
    hostos::report_audio_interruption(1);
    EXPECT_TRUE(tv2port::pause_requested());
    hostos::report_audio_interruption(0);
    EXPECT_FALSE(tv2port::pause_requested());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "host: audio interruption began\nhost: pause on (background 0 focus 0 folded 0 audio 1)\n"
              "host: audio interruption ended\nhost: pause off (background 0 focus 0 folded 0 audio 0)\n");
    // The end keeps the pause while another cause holds.
    input_state().focus_paused = true;
    hostos::report_audio_interruption(1);
    hostos::report_audio_interruption(0);
    EXPECT_TRUE(tv2port::pause_requested());
    input_state().focus_paused = false;
}

TEST_F(LifeTest, ATouchResumesAnAppThatSdlNeverBroughtBack) {
    host_state().touch_ui = true;
    input_state().pointer_placed = true;
    push_app(SDL_APP_DIDENTERBACKGROUND);
    ASSERT_TRUE(tv2port::pause_requested());
    // Stands for a finger seen while the host still believes it is in the background. A touch
    // proves that the app is on the screen, so the next pump resumes even though no foreground
    // event came.
    input_state().unreported_finger = true;
    ::testing::internal::CaptureStderr();
    pump();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("host: active again with no foreground from SDL (a touch): resume\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(tv2port::pause_requested());
    host_state().touch_ui = false;
}

// A clock of its own for the frame duties, with whole times instead of SDL's tick count. It starts
// at 500000, well away from 0, since a pan time of 0 means that no pan is under way.
uint64_t fake_ms = 0;
uint64_t fake_clock() {
    return fake_ms;
}
void set_fake(uint64_t ms) {
    fake_ms = 500000 + ms;
}

TEST_F(LifeTest, FrameDuties) {
    auto& s = host_state();
    fake_ms = 500000;
    app::set_host_clock(fake_clock);
    // Gives the clock back however the test ends, including the early return of a failed ASSERT.
    struct Restore {
        ~Restore() { app::set_host_clock(nullptr); }
    } restore;
    s.checkpoints = true;
    s.checkpoint_period_ms = 180000;
    ::testing::internal::CaptureStderr();
    // The first frame starts the periods, so both the statistics and the checkpoint are counted
    // from here and neither is due yet.
    app::frame(1);
    EXPECT_FALSE(tv2port_take_checkpoint()) << "the first frame asks for nothing";
    // One millisecond short of 30 seconds writes no line, and 30000 writes one. Three frames over
    // 30 s give the 0.1 checked below.
    set_fake(29999);
    app::frame(2);
    set_fake(30000);
    app::frame(3);
    std::string log = ::testing::internal::GetCapturedStderr();
    const size_t at_stats = log.find("host: stats: ");
    ASSERT_NE(at_stats, std::string::npos) << log;
    char rate[16] = {}, thermal[16] = {};
    unsigned long long mb = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at_stats, "host: stats: %15s frames/s, memory %llu MB, thermal %15s",
                          rate, &mb, thermal),
              3)
        << log;
    EXPECT_STREQ(rate, "0.1") << "3 frames in 30 s";
    EXPECT_STREQ(thermal, "unknown");
    EXPECT_GT(mb, 0u);
    EXPECT_EQ(log.find("host: stats:", at_stats + 1), std::string::npos) << "one line a period";
    // The checkpoint period works the same way: nothing at 179999 ms, one request at 180000.
    set_fake(179999);
    app::frame(4);
    EXPECT_FALSE(tv2port_take_checkpoint());
    set_fake(180000);
    app::frame(5);
    EXPECT_TRUE(tv2port_take_checkpoint());
    // Pans: a fraction waits for a whole pixel; without a map a pan of -100 in y is two wheel
    // steps up, 20 kept; a pan untouched for 251 ms is dropped.
    auto& I = input_state();
    I.pointer_x = 300;
    I.pointer_y = 200;
    I.pan_last_ms = app::host_now_ms();
    // A wheel step is worth 60 pixels. -100 is 1.67 steps and is rounded to two, which take 120,
    // so -100 + 120 leaves 20 to set against the next pan.
    I.pan_dy = -100;
    app::frame(6);
    EXPECT_EQ(messages(), (Msgs{{WM_MOUSEWHEEL, WPARAM(120u << 16), at(300, 200)},
                                {WM_MOUSEWHEEL, WPARAM(120u << 16), at(300, 200)}}));
    EXPECT_FLOAT_EQ(I.pan_wheel, 20);
    // From here the map itself can scroll, so pans go there in whole pixels. 0.6 moves nothing;
    // another 0.6 makes 1.2, which scrolls by 1 and keeps 0.2.
    hook_answers().map_scrolls = true;
    I.pan_dx = 0.6f;
    app::frame(7);
    EXPECT_EQ(hook_answers().scrolls, 0);
    I.pan_dx += 0.6f;
    app::frame(8);
    EXPECT_EQ(hook_answers().scrolls, 1);
    EXPECT_EQ(hook_answers().scroll_args[2], 1);
    EXPECT_NEAR(I.pan_dx, 0.2f, 1e-5);
    // The last pan was at 180000, so 260 ms have passed and the leftover 0.2 is dropped. Otherwise
    // it would add to a later, unrelated pan.
    set_fake(180000 + 260);
    app::frame(9);
    EXPECT_EQ(I.pan_last_ms, 0u);
    EXPECT_EQ(I.pan_dx, 0.0f);
}

} // namespace

namespace {

// The text after `from` up to the next step line.
std::string step(const std::string& output, const std::string& name) {
    // The newline is part of the search, so "click" does not match the line of "click after
    // resize". A step that is not found gives an empty text, in which the callers' searches then
    // fail.
    const size_t at = output.find("step " + name + "\n");
    if (at == std::string::npos) return "";
    // Starts 5 characters on, past this line's own "step ", or the search would find the same line
    // again.
    const size_t next = output.find("step ", at + 5);
    return output.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

// A real window under a private X server, driven by xdotool: clicks before and after a resize,
// a key, the fullscreen key, the focus going to another client and coming back, and a close
// request.
TEST(RealWindow, XdotoolInputReachesTheGame) {
    // Checked first, so a missing tool is reported by name and not as a failure somewhere in the
    // child's run.
    for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/xmessage"})
        ASSERT_EQ(access(tool, X_OK), 0)
            << tool << " is installed by scripts/common.sh (xvfb, xdotool, x11-utils)";
    const std::string artifacts = REAL_WINDOW_ARTIFACTS;
    ASSERT_EQ(std::system(("mkdir -p '" + artifacts + "'").c_str()), 0);
    // The screen has to hold the window at its later size of 1600 by 1200.
    tv2test::VirtualDisplay xvfb("1920x1440x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    // The program runs as a process of its own, because this one has already set SDL's dummy video
    // driver. `timeout` ends a stuck run after 120 seconds with status 124, and the focus variable
    // turns on the pause that the focus step looks for.
    const tv2test::ChildResult run =
        tv2test::run_child({"/usr/bin/timeout", "120", REAL_WINDOW_PROGRAM, artifacts, "input"},
                           {{"DISPLAY", xvfb.display},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"ASAN_OPTIONS", "detect_leaks=0"},
                            {"TV2_NATIVE_FOCUS_PAUSE", "1"}});
    ASSERT_EQ(run.status, 0) << "the quit path ends with 0 (124: timed out):\n" << run.output;
    const std::string& out = run.output;
    const std::string click = step(out, "click");
    EXPECT_NE(click.find("left down 400 300\n"), std::string::npos) << click;
    EXPECT_NE(click.find("left up 400 300\n"), std::string::npos) << click;
    // The window is now twice the game's size each way, so a click at (800, 600) must be halved to
    // (400, 300), the same game point as before the resize.
    const std::string resized = step(out, "click after resize");
    EXPECT_NE(resized.find("left down 400 300\n"), std::string::npos)
        << "window (800, 600) of 1600x1200: " << resized;
    const std::string key = step(out, "key");
    EXPECT_NE(key.find("keydown 0x41\n"), std::string::npos) << key;
    // The key-down comes from the key event and the character from SDL's text input. The game must
    // see them in that order: 0x41 is the key A and 97 the letter 'a'.
    EXPECT_LT(key.find("keydown 0x41\n"), key.find("char 97\n")) << key;
    EXPECT_NE(step(out, "fullscreen").find("host: fullscreen\n"), std::string::npos) << out;
    const std::string focus = step(out, "focus");
    unsigned long long lost = 0, inactive = 0;
    const size_t at_lost = focus.find("focus lost at ");
    const size_t at_inactive = focus.find("activate 0 at ");
    ASSERT_NE(at_lost, std::string::npos) << focus;
    ASSERT_NE(at_inactive, std::string::npos) << focus;
    // Both marks, "focus lost at " and "activate 0 at ", are 14 characters long, so the number
    // starts there.
    lost = std::stoull(focus.substr(at_lost + 14));
    inactive = std::stoull(focus.substr(at_inactive + 14));
    // This runs on real time, so just the lower bound can be checked: the game may hear of the
    // loss later than 150 ms, but not sooner.
    EXPECT_GE(inactive - lost, 150u) << focus;
    EXPECT_NE(focus.find("host: focus lost: pause\n"), std::string::npos) << focus;
    EXPECT_NE(focus.find("host: pause on (background 0 focus 1 folded 0 audio 0)\n"), std::string::npos)
        << focus;
    // This line comes from the port and not from the host: it shows that the requested pause
    // really held the game.
    EXPECT_NE(focus.find("port: pause: game held (clocks stopped)\n"), std::string::npos) << focus;
    EXPECT_NE(focus.find("host: focus back: resume\n"), std::string::npos) << focus;
    EXPECT_NE(focus.find("activate 1 at "), std::string::npos) << focus;
    EXPECT_NE(step(out, "quit").find("host: quit requested\nhost: quitting\n"), std::string::npos) << out;
}

} // namespace
