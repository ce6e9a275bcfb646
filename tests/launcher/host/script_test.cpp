// The input-script player with SDL's dummy video driver: the recorded lists read back after a
// file is loaded, the frame and timed steps playing into a real emulated main window, named points
// and the map check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/host/hooks.h"
#include "launcher/host/host.h"
#include "launcher/host/input.h"
#include "launcher/host/script.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/core/host.h"
#include "winport/core/run_progress.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"
#include "windows.h"

namespace script_test {
namespace {

using app::host_state;
using app::Scripted;

// The host's time in these tests is frozen_ms, read once from SDL in SetUp, plus clock_ms, which a
// test moves by hand. Real time therefore cannot make a timed line due: a pump at clock_ms 499 and
// another at 500 differ by exactly one millisecond, however slow the machine is.
uint64_t frozen_ms = 0;
int64_t clock_ms = 0;
uint64_t test_clock() {
    return uint64_t(int64_t(frozen_ms) + clock_ms);
}

// Packs a point as a mouse message's lParam holds it, y in the high half and x in the low: at(100,
// 200) is 0x00C80064. The mask on x keeps the sign bits of a negative x out of y's half.
constexpr uint32_t at(int x, int y) {
    return uint32_t(y) << 16 | (uint32_t(x) & 0xFFFF);
}

// Gives each test its own host, an 800 by 600 main window and a freshly reset player. A test
// writes its script through load(), reads the recorded list with events(), plays it with
// app::frame() for frame lines or with the host's pump for timed and dialog lines, and collects
// what reached the window with messages().
class ScriptTest : public ::testing::Test {
protected:
    // The driver names must be in the environment before SDL_Init, which is when SDL picks its
    // video driver. The last argument of setenv replaces a value set by the caller, so the tests
    // need no display.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    // The script variables are cleared first, so that a script named in the caller's environment
    // cannot play into a test. The clock is replaced before the host is installed, and the host
    // has to be there before CreateWindowExA and before s.window is used.
    void SetUp() override {
        app::hook_answers() = app::HookAnswers{};
        unsetenv("TV2_NATIVE_INPUT_SCRIPT");
        unsetenv("TV2_NATIVE_SCRIPT_AS_USER");
        frozen_ms = SDL_GetTicks64();
        clock_ms = 0;
        app::set_host_clock(test_clock);
        tv2_install_sdl_host();
        auto& s = host_state();
        s.touch_ui = false;
        s.system_toolbar = false;
        s.app_mode = false;
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ScriptTestMain";
        // This runs again for every test and its result is not looked at. What matters is that a
        // window of the class can be made, which the assertion below checks.
        RegisterClassA(&wc);
        main = CreateWindowExA(0, "ScriptTestMain", "script test", 0, 0, 0, 800, 600, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        SDL_SetWindowSize(s.window, 800, 600);
        // Making and resizing the window can leave events of its own in SDL's queue. They are
        // dropped here so that queued() starts from zero and later counts only what the script put
        // there.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        app::input_state().script_only = false;
        tv2port_set_point_resolver(nullptr);
    }
    // The window is destroyed while its host is still installed, and only then is the host
    // released and its pointer cleared. The variables are unset before the player is reset, so
    // that the next test cannot pick up this test's file.
    void TearDown() override {
        unsetenv("TV2_NATIVE_INPUT_SCRIPT");
        unsetenv("TV2_NATIVE_SCRIPT_AS_USER");
        tv2port_set_point_resolver(nullptr);
        app::set_host_clock(nullptr);
        DestroyWindow(main);
        tv2_sdl_host_release();
        tv2port::set_host(nullptr);
        app::script_reset();
    }

    // Loads a script of these lines; answers what the loader logged.
    std::string load(const std::string& text) {
        // The edition word and the process id are part of the name, so test programs running at
        // the same time name different files.
        const std::string path = dir.write(
            "script-" + std::string(TV2_EDITION_WORD) + "-" + std::to_string(getpid()) + ".txt", text);
        setenv("TV2_NATIVE_INPUT_SCRIPT", path.c_str(), 1);
        // Forgets the list of an earlier load, which lets one test call load() many times. The
        // capture begins after the reset, so the answer holds the loader's lines alone.
        app::script_reset();
        testing::internal::CaptureStderr();
        app::script_load_now();
        return testing::internal::GetCapturedStderr();
    }
    // The list is handed out by reference, so a reference a test keeps follows the player's list
    // through a later load and is no snapshot.
    static const std::vector<Scripted>& events() { return app::script_events(); }

    // Empties the message queue, so each call answers only what arrived since the last one.
    // Messages for other windows are removed and dropped too. Timer and paint messages are left
    // out because they come from the window system and not from the script, and would upset the
    // exact counts.
    std::vector<MSG> messages() {
        std::vector<MSG> got;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.hwnd == main && m.message != WM_TIMER && m.message != WM_PAINT) got.push_back(m);
        return got;
    }
    // With no buffer and SDL_PEEKEVENT, SDL only counts the waiting events and removes none, so
    // asking does not change what a later pump finds.
    static int queued() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT); }

    // A dialog of the main window, shown, as the dialog layer lists one.
    // Shown, and unless `painted` is false also given its first paint, as the program's pump
    // gives it next.
    HWND Show_Dialog(uint32_t template_id = 0, bool painted = true) {
        // The dialog covers 600 to 700 by 400 to 500, away from the small coordinates the dialog
        // tests move to. Those moves therefore land on the main window, the only one messages()
        // reports. A null answer means the window could not be made, and callers assert on it.
        HWND dialog = CreateWindowExA(0, "ScriptTestMain", "dialog", 0, 600, 400, 100, 100, main, nullptr,
                                      nullptr, nullptr);
        if (dialog == nullptr) return nullptr;
        // The flag, the template and the list entry are filled in before ShowWindow, so that the
        // window already counts as a dialog of its template at the moment it is shown.
        tv2port::window_of(dialog)->is_dialog = true;
        tv2port::window_of(dialog)->template_id = template_id;
        tv2port::dialog_windows().push_back(dialog);
        ShowWindow(dialog, SW_SHOW);
        // SendMessageA runs the window procedure before it returns, so the first paint is over by
        // the time the caller pumps.
        if (painted) SendMessageA(dialog, WM_PAINT, 0, 0);
        return dialog;
    }
    // The handle leaves the dialog list before the window is destroyed, so the list never names a
    // dead window. Tests that show a dialog must call this themselves, since TearDown destroys
    // only the main window.
    static void Close_Dialog(HWND dialog) {
        auto& dialogs = tv2port::dialog_windows();
        dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
        DestroyWindow(dialog);
    }
    // The host's pump, its log lines dropped.
    static void Quiet_Pump() {
        testing::internal::CaptureStderr();
        tv2port::host()->pump_events();
        testing::internal::GetCapturedStderr();
    }

    tv2test::TempDir dir;
    HWND main = nullptr;
};

TEST_F(ScriptTest, AClickIsAMotionADownAndAnUpOnConsecutiveFrames) {
    load("10 click 100 200\n");
    ASSERT_EQ(events().size(), 3u);
    const uint32_t types[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP};
    for (int i = 0; i < 3; ++i) {
        const Scripted& s = events()[i];
        // Each step of a click takes a frame of its own: the motion at 10, the press at 11 and the
        // release at 12.
        EXPECT_EQ(s.frame, 10 + i);
        EXPECT_EQ(s.event.type, types[i]);
        EXPECT_EQ(s.x, 100.0f);
        EXPECT_EQ(s.y, 200.0f);
        // A line placed by frame carries -1 here, which sets it apart from a timed line, whose
        // time may be 0.
        EXPECT_EQ(s.ms, -1);
        // SDL keeps `which` at the same place in its motion and button events, so this one read
        // serves all three.
        EXPECT_EQ(s.event.motion.which, app::scripted_mouse);
        if (i > 0) {
            EXPECT_EQ(s.event.button.button, 1);
            EXPECT_EQ(s.event.button.clicks, 1);
        }
    }
}

TEST_F(ScriptTest, ADoubleClickIsTwoClicksOfWhichSDLCountsTheSecondTwice) {
    load("10 dclick 100 200\nd2+100 dclick @ctl=1000\n");
    ASSERT_EQ(events().size(), 10u);
    const uint32_t types[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONDOWN,
                              SDL_MOUSEBUTTONUP};
    // The first entry belongs to the motion, which has no click count, and the loop does not
    // compare it.
    const int clicks[] = {0, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i) {
        const Scripted& s = events()[i];
        EXPECT_EQ(s.frame, 10 + i);
        EXPECT_EQ(s.event.type, types[i]);
        EXPECT_EQ(s.x, 100.0f);
        EXPECT_EQ(s.y, 200.0f);
        if (i > 0) {
            EXPECT_EQ(s.event.button.button, 1);
            EXPECT_EQ(s.event.button.clicks, clicks[i]);
        }
        // The second line's five events follow the first line's five. Its delay of 100 is where
        // its steps start, so they come at 100, 160, 220, 280 and 340 ms after the second dialog.
        const Scripted& t = events()[5 + i];
        EXPECT_EQ(t.name, "ctl=1000");
        EXPECT_EQ(t.dialog, 2);
        EXPECT_EQ(t.ms, 100 + 60 * i);
        EXPECT_EQ(t.event.type, types[i]);
    }
}

TEST_F(ScriptTest, TimedLinesSpreadSixtyMillisecondsAStep) {
    load("t500 click 100 200\nd3+200 key Return\ns2 click @ctl=1\n");
    ASSERT_EQ(events().size(), 8u);
    // Each line starts from its own time and adds 60 a step: the click gives 500, 560 and 620, the
    // key 200 and 260, and the line without a delay 0, 60 and 120. The lines keep their file order
    // although 200 is less than 620.
    const int ms[] = {500, 560, 620, 200, 260, 0, 60, 120};
    // A plain timed line has 0 here, a d line the number of its dialog, and an s line its number
    // negated, so d2 and s2 stay apart in one field.
    const int dialog[] = {0, 0, 0, 3, 3, -2, -2, -2};
    for (int i = 0; i < 8; ++i) {
        // The largest 32-bit value stands in the frame of every line not placed by frame, which
        // sorts those lines behind all the others.
        EXPECT_EQ(events()[i].frame, 2147483647) << i;
        EXPECT_EQ(events()[i].ms, ms[i]) << i;
        EXPECT_EQ(events()[i].dialog, dialog[i]) << i;
    }
    EXPECT_EQ(events()[3].event.type, SDL_KEYDOWN);
    EXPECT_EQ(events()[3].event.key.keysym.sym, SDLK_RETURN);
    EXPECT_EQ(events()[4].event.type, SDL_KEYUP);
    EXPECT_EQ(events()[5].name, "ctl=1");
}

TEST_F(ScriptTest, TemplateLinesCountFromTheirTemplatesDialog) {
    load("d@206+1000 key Return\na@182 click @ctl=1737\nd2+5 key Return\n");
    ASSERT_EQ(events().size(), 2u + 3 + 2);
    // A template line keeps its template and leaves the dialog number 0, while a numbered line
    // does the reverse. Only the a form is loose, and all three steps of its click carry the mark.
    struct Want {
        uint32_t dialog_template;
        int32_t dialog, ms;
        bool loose;
    } const want[] = {{206, 0, 1000, false}, {206, 0, 1060, false}, {182, 0, 0, true}, {182, 0, 60, true},
                      {182, 0, 120, true},   {0, 2, 5, false},       {0, 2, 65, false}};
    for (size_t i = 0; i < events().size(); ++i) {
        const Scripted& e = events()[i];
        EXPECT_EQ(e.frame, 2147483647) << i;
        EXPECT_EQ(e.dialog_template, want[i].dialog_template) << i;
        EXPECT_EQ(e.dialog, want[i].dialog) << i;
        EXPECT_EQ(e.ms, want[i].ms) << i;
        EXPECT_EQ(e.loose, want[i].loose) << i;
    }
}

TEST_F(ScriptTest, LinesThatCannotBeReadRecordNothing) {
    // `logged` is a part the loader's output must contain. When it is empty, the line is one to
    // pass over in silence, such as a comment or a frame without a command. The number in a
    // message is the frame as parsed: 1000000 for a t line and -1 where the start of the line
    // itself was refused.
    struct Case {
        const char* line;
        const char* logged;
    } cases[] = {
        {"5 click 100,200", "input-script: cannot read line 5 click\n"},
        {"5 dclick 100", "input-script: cannot read line 5 dclick\n"},
        {"9 toolbar 8", "input-script: cannot read line 9 toolbar\n"},
        {"9 toolbar", "input-script: cannot read line 9 toolbar\n"},
        {"9 window 0 480", "input-script: cannot read line 9 window\n"},
        {"9 zoom 2", "input-script: cannot read line 9 zoom\n"},
        {"9 wheel 1", "input-script: cannot read line 9 wheel\n"},
        {"9 key", "input-script: cannot read line 9 key\n"},
        {"9 fly 1 2", "input-script: cannot read line 9 fly\n"},
        {"9 move 1 2x", "input-script: cannot read line 9 move\n"},
        {"t5 drag 1 2 3", "input-script: cannot read line 1000000 drag\n"},
        {"d0 key a", "input-script: cannot read line -1 key\n"},
        {"d@0 key a", "input-script: cannot read line -1 key\n"},
        {"d@ key a", "input-script: cannot read line -1 key\n"},
        {"d@x+5 key a", "input-script: cannot read line -1 key\n"},
        {"s@2 key a", "input-script: cannot read line -1 key\n"},
        {"2147483001 key a", "input-script: cannot read line -1 key\n"},
        {"-4 key a", "input-script: cannot read line -1 key\n"},
        {"4 key nosuchkey", "input-script: unknown key nosuchkey\ninput-script: unknown key nosuchkey\n"},
        {"5", ""},
        {"# 5 click 1 2", ""},
    };
    for (const Case& c : cases) {
        const std::string log = load(std::string(c.line) + "\n");
        EXPECT_EQ(events().size(), 0u) << c.line;
        // For the silent cases only the "cannot" message is ruled out; the loader may still log
        // other lines.
        if (c.logged[0])
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.line << " logged: " << log;
        else
            EXPECT_EQ(log.find("input-script: cannot"), std::string::npos) << c.line << " logged: " << log;
    }
}

TEST_F(ScriptTest, FramesPastSixteenBitsAndEqualFramesKeepTheirOrder) {
    // Frames 65536 and 70000 would turn into 0 and 4464 if cut to 16 bits, and would then sort
    // before 65535. The two lines at frame 3 show that equal frames stay in file order.
    load("70000 move 1 1\n3 move 2 2\n65536 move 3 3\n3 move 4 4\nt5 move 5 5\n65535 move 6 6\n");
    const auto& e = events();
    ASSERT_EQ(e.size(), 6u);
    // The last entry is copied from the list itself, so the loop proves nothing about it; the
    // check after the loop does.
    const int32_t frames[] = {3, 3, 65535, 65536, 70000, e[5].frame};
    const float xs[] = {2, 4, 6, 3, 1, 5};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(e[i].frame, frames[i]) << i;
        EXPECT_EQ(e[i].x, xs[i]) << i;
    }
    EXPECT_GT(e[5].frame, 70000) << "a timed line waits behind every frame";
}

TEST_F(ScriptTest, CommandsRecordTheirEvents) {
    load("9 toolbar -2\n7 wheel 0 -3 400\n4 key cmd+alt+q\n4 key Left_Shift\n12 drag 10 10 50 60\n"
         "8 tdown 40 50 3\n9 window 640 480\n9 maximize\n");
    const auto& e = events();
    ASSERT_EQ(e.size(), 1u + 1 + 2 + 2 + 4 + 1 + 2);
    // Sorted by frame: the two keys (4, 5), the touch (8)... the frame-4 keys come first.
    EXPECT_EQ(e[0].event.type, SDL_KEYDOWN);
    EXPECT_EQ(e[0].frame, 4);
    EXPECT_EQ(e[0].event.key.keysym.sym, SDLK_q);
    // The modifiers are SDL's left Alt, 0x0100, and left GUI key, 0x0400, joined into one value.
    EXPECT_EQ(e[0].event.key.keysym.mod, 0x0500);
    EXPECT_EQ(e[0].event.key.windowID, app::scripted_key);
    // The underscore in Left_Shift stands for the space in SDL's key name, as a space would end
    // the word in a script line.
    EXPECT_EQ(e[1].event.key.keysym.sym, SDLK_LSHIFT);
    EXPECT_EQ(e[2].frame, 5);
    EXPECT_EQ(e[2].event.type, SDL_KEYUP);
    EXPECT_EQ(e[2].event.key.keysym.sym, SDLK_q);
    EXPECT_EQ(e[3].event.key.keysym.sym, SDLK_LSHIFT);
    const Scripted& wheel = e[4];
    EXPECT_EQ(wheel.frame, 7);
    EXPECT_EQ(wheel.event.type, SDL_MOUSEWHEEL);
    EXPECT_EQ(wheel.event.wheel.preciseX, 0.0f);
    EXPECT_EQ(wheel.event.wheel.preciseY, -3.0f);
    // The lone 400 after the two wheel amounts has no y to go with it, so the event sits at 300,
    // 300 and x does not become 400.
    EXPECT_EQ(wheel.x, 300.0f);
    EXPECT_EQ(wheel.y, 300.0f);
    const Scripted& touch = e[5];
    EXPECT_EQ(touch.frame, 8);
    EXPECT_EQ(touch.event.type, SDL_FINGERDOWN);
    EXPECT_EQ(touch.event.tfinger.touchId, app::scripted_touch);
    EXPECT_EQ(touch.event.tfinger.fingerId, 3);
    // These are the script's pixels, not the 0 to 1 range SDL normally gives a finger event. Code
    // that handles a scripted touch must not scale it by the window size again.
    EXPECT_EQ(touch.event.tfinger.x, 40.0f);
    EXPECT_EQ(touch.event.tfinger.y, 50.0f);
    EXPECT_EQ(e[6].event.type, app::script_toolbar);
    // The field is unsigned, so the -2 is stored wrapped around and has to be cast back before it
    // is compared.
    EXPECT_EQ(static_cast<int>(e[6].event.button.which), -2);
    EXPECT_EQ(e[7].event.type, app::script_window);
    // Both window commands share one event type and are told apart by the name alone.
    EXPECT_EQ(e[7].name, "window");
    EXPECT_EQ(e[7].event.window.data1, 640);
    EXPECT_EQ(e[7].event.window.data2, 480);
    EXPECT_EQ(e[8].name, "maximize");
    // The press happens at the start point, 10, 10, and the release at the end point, 50, 60, with
    // a motion before each, so the pointer is already in place when the button changes.
    const uint32_t drag[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e[9 + i].frame, 12 + i);
        EXPECT_EQ(e[9 + i].event.type, drag[i]);
        EXPECT_EQ(e[9 + i].x, i < 2 ? 10.0f : 50.0f);
        EXPECT_EQ(e[9 + i].y, i < 2 ? 10.0f : 60.0f);
    }
}

TEST_F(ScriptTest, TypedTextIsOneTextEventOfTheLinesWordsWithinItsBound) {
    // The literal is split after \x01 because b, a and d are hex digits too and would otherwise be
    // read as part of the escape.
    load("5 text hello  there\n6 text\n7 text \x01" "bad\n8 text 0123456789012345678901234567890123456789\n");
    const auto& e = events();
    ASSERT_EQ(e.size(), 3u) << "a text line without text records nothing";
    EXPECT_EQ(e[0].frame, 5);
    EXPECT_EQ(e[0].event.type, SDL_EVENT_TEXT_INPUT);
    // The words are joined by one space each, so the double space in the script is not kept.
    EXPECT_STREQ(e[0].event.text.text, "hello there");
    EXPECT_STREQ(e[1].event.text.text, "?bad") << "a control character is no typed text";
    // SDL's text event holds 31 bytes and its terminator.
    EXPECT_STREQ(e[2].event.text.text, "0123456789012345678901234567890");
}

TEST_F(ScriptTest, EventsKeepFileOrderWithinAFrameAndTimedOnesFollow) {
    load("20 move 1 1\nt900 key a\n20 move 2 2\n3 move 3 3\nt100 key b\n");
    const auto& e = events();
    // Three moves give one event each and two keys give two each. The key at 900 ms stays ahead of
    // the one at 100 ms, since timed lines are not sorted by their time.
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].x, 3.0f);
    EXPECT_EQ(e[1].x, 1.0f);
    EXPECT_EQ(e[2].x, 2.0f);
    EXPECT_EQ(e[3].event.key.keysym.sym, SDLK_a);
    EXPECT_EQ(e[5].event.key.keysym.sym, SDLK_b);
}

TEST_F(ScriptTest, TheFileIsReadBounded) {
    // Only the overlong line is lost: reading goes on at the next line, whose move is still
    // recorded.
    const std::string log = load(std::string(300, 'x') + "\n5 move 1 2\n");
    EXPECT_NE(log.find("input-script: line 1 longer than 255 characters: skipped\n"), std::string::npos)
        << log;
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].frame, 5);
    EXPECT_NE(log.find("input-script: 1 events from "), std::string::npos) << log;

    // This is one byte more than 4,194,304, the smallest size that is refused.
    const std::string big = load(std::string((4 << 20) + 1, '#'));
    EXPECT_NE(big.find("larger than 4 MiB, not read"), std::string::npos);
    EXPECT_EQ(events().size(), 0u);

    // load() always writes its file first, so a missing file needs these steps done by hand.
    setenv("TV2_NATIVE_INPUT_SCRIPT", dir.file("missing.txt").c_str(), 1);
    app::script_reset();
    testing::internal::CaptureStderr();
    app::script_load_now();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "input-script: cannot open " + dir.file("missing.txt") + "\n");
}

TEST_F(ScriptTest, ListsHoldAtMostTheirBound) {
    std::string text;
    // 87,382 clicks of three events make 262,146, two more than the list takes. The list thus ends
    // inside the last click, with its motion recorded but not its press and release.
    for (int i = 0; i < 87382; ++i) text += "1 click 1 1\n"; // 262,146 events' worth
    load(text);
    EXPECT_EQ(events().size(), 262144u);
}

TEST_F(ScriptTest, TheFrameStepPlaysEventsAtTheirFrames) {
    load("10 click 100 200\n");
    app::frame(9);
    EXPECT_EQ(queued(), 0);
    // An empty queue alone cannot tell "nothing played" from "played and already taken in". The
    // last pumped frame can: it is -1 here and 10 after the next step.
    EXPECT_EQ(tv2port_script_pumped_frame(), -1);
    // The frame's events are taken in by the step itself, whenever the game's own timed pump
    // would next come: the window's queue and the pointer hold them before the next frame.
    app::frame(10);
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(tv2port_script_pumped_frame(), 10);
    POINT pointer{};
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, 100);
    EXPECT_EQ(pointer.y, 200);
    auto got = messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam), at(100, 200));
    // Script-only runs do the same.
    app::input_state().script_only = true;
    app::frame(11);
    EXPECT_EQ(queued(), 0);
    got = messages();
    // Only the press arrives at frame 11, as the motion was used up at frame 10 and the release
    // waits for frame 12.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
}

TEST_F(ScriptTest, TheTimedStepWaitsForItsTime) {
    load("t500 move 100 200\nd2 move 1 1\nt0 move 7 7\n");
    // Times of t lines count from the first pump, so it has to happen while clock_ms is still 0.
    tv2port::host()->pump_events(); // the time base
    messages();
    clock_ms = 499;
    tv2port::host()->pump_events();
    EXPECT_TRUE(messages().empty());
    clock_ms = 500;
    testing::internal::CaptureStderr();
    tv2port::host()->pump_events();
    const std::string log = testing::internal::GetCapturedStderr();
    // 1024 is the number of SDL's mouse motion event type, 0x400.
    EXPECT_NE(log.find("input-script: t500 event 1024 (steady "), std::string::npos) << log;
    auto got = messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam), at(100, 200));
    // The second dialog never shows: the line after it waits too, though its time has long come.
    clock_ms = 100000;
    tv2port::host()->pump_events();
    EXPECT_TRUE(messages().empty());
}

TEST_F(ScriptTest, ADialogLineWaitsForThatDialogAndItsDelay) {
    // Delays after a dialog run on this clock and t lines on clock_ms. A test that wants to show
    // that time alone releases nothing has to move both.
    tv2test::FakeClock dialogs_clock;
    // Dialogs shown by earlier cases of this program count too: the line names the next one.
    const std::string next = std::to_string(tv2port::dialog_show_times().size() + 1);
    load("d" + next + " move 3 4\nd" + next + "+100 move 5 6\n");
    tv2port::host()->pump_events(); // the time base
    messages();
    clock_ms = 100000;
    dialogs_clock.advance_ms(100000);
    tv2port::host()->pump_events();
    EXPECT_TRUE(messages().empty()) << "the dialog has not shown";
    HWND dialog = Show_Dialog();
    ASSERT_NE(dialog, nullptr);
    Quiet_Pump();
    auto got = messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam), at(3, 4));
    // Stopping at 99 and then adding 1 pins the boundary: the line goes at exactly 100 ms after
    // the dialog showed.
    dialogs_clock.advance_ms(99);
    tv2port::host()->pump_events();
    EXPECT_TRUE(messages().empty()) << "99 ms after the dialog showed";
    dialogs_clock.advance_ms(1);
    Quiet_Pump();
    got = messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam), at(5, 6));
    Close_Dialog(dialog);
}

TEST_F(ScriptTest, ATemplateLineWaitsForADialogOfThatTemplateWhateverShowsBefore) {
    tv2test::FakeClock dialogs_clock;
    // A template no other case shows, so that dialogs of earlier cases do not count.
    load("d@60606 move 3 4\nd@60606+100 move 5 6\n");
    tv2port::host()->pump_events(); // the time base
    messages();
    // This dialog is shown, painted and left open for 5000 ms, so neither its presence nor the
    // time passed can be what holds the lines back; only its template differs.
    HWND other = Show_Dialog(234);
    ASSERT_NE(other, nullptr);
    dialogs_clock.advance_ms(5000);
    clock_ms = 100000;
    Quiet_Pump();
    EXPECT_TRUE(messages().empty()) << "a dialog of another template";
    Close_Dialog(other);
    HWND dialog = Show_Dialog(60606);
    ASSERT_NE(dialog, nullptr);
    Quiet_Pump();
    auto got = messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam), at(3, 4));
    dialogs_clock.advance_ms(99);
    Quiet_Pump();
    EXPECT_TRUE(messages().empty()) << "99 ms after the dialog showed";
    dialogs_clock.advance_ms(1);
    Quiet_Pump();
    got = messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam), at(5, 6));
    Close_Dialog(dialog);
}

TEST_F(ScriptTest, ADialogLineWaitsUntilTheDialogHasFirstBeenDrawn) {
    tv2test::FakeClock dialogs_clock;
    const std::string next = std::to_string(tv2port::dialog_show_times().size() + 1);
    load("d" + next + "+100 move 5 6\n");
    tv2port::host()->pump_events(); // the time base
    messages();
    HWND dialog = Show_Dialog(0, false);
    ASSERT_NE(dialog, nullptr);
    // A slow machine can take longer than the delay before the first paint is through, where a
    // dialog slides in.
    clock_ms = 100000;
    dialogs_clock.advance_ms(5000);
    tv2port::window_of(dialog)->paint_pending = true;
    Quiet_Pump();
    EXPECT_TRUE(messages().empty()) << "the delay has passed but the dialog was never painted";
    // No clock moves between this paint and the next pump, yet the line goes at once. The 100 ms
    // therefore count from the showing of the dialog, and the first paint only has to have
    // happened.
    SendMessageA(dialog, WM_PAINT, 0, 0);
    Quiet_Pump();
    auto got = messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam), at(5, 6));
    Close_Dialog(dialog);
}

TEST_F(ScriptTest, ALooseLineGoesAtItsDialogWhateverTheOthersWaitFor) {
    tv2test::FakeClock dialogs_clock;
    // Shown dialogs are counted over the whole program, so the numbers in the script start from
    // the present count. With 4 shown so far, `next` is 5 and `later` is 6.
    const size_t shown = tv2port::dialog_show_times().size();
    const std::string next = std::to_string(shown + 1), later = std::to_string(shown + 2);
    // The first line waits for a dialog that never shows; the ordered line after it waits with
    // it, the loose ones do not, and they keep their own order.
    load("d" + later + " move 1 1\nt0 move 2 2\na" + next + "+100 move 5 6\na" + next + " move 7 8\n");
    const auto& got_events = events();
    ASSERT_EQ(got_events.size(), 4u);
    EXPECT_FALSE(got_events[0].loose);
    EXPECT_FALSE(got_events[1].loose);
    EXPECT_TRUE(got_events[2].loose);
    EXPECT_EQ(got_events[2].dialog, int(shown + 1));
    EXPECT_EQ(got_events[2].ms, 100);
    tv2port::host()->pump_events(); // the time base
    messages();
    clock_ms = 100000;
    dialogs_clock.advance_ms(100000);
    tv2port::host()->pump_events();
    EXPECT_TRUE(messages().empty()) << "no dialog has shown";
    HWND dialog = Show_Dialog();
    ASSERT_NE(dialog, nullptr);
    Quiet_Pump();
    EXPECT_TRUE(messages().empty()) << "the second loose line waits behind the first";
    dialogs_clock.advance_ms(100);
    Quiet_Pump();
    auto got = messages();
    // The line without a delay was due as soon as the dialog showed, but it comes after the one
    // with 100 ms because loose lines keep their order among themselves. Both then go in a single
    // pump.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam), at(5, 6));
    EXPECT_EQ(static_cast<uint32_t>(got[1].lParam), at(7, 8));
    // The ordered lines still wait for their dialog.
    dialogs_clock.advance_ms(100000);
    tv2port::host()->pump_events();
    EXPECT_TRUE(messages().empty());
    Close_Dialog(dialog);
}

TEST_F(ScriptTest, AsAUserAKeyBringsItsTextAndTheMouseWindowPoints) {
    // Must be set before load(), which resets the player and reads the script.
    setenv("TV2_NATIVE_SCRIPT_AS_USER", "1", 1);
    load("4 key a\n");
    app::frame(4);
    // Taken in by the frame step: the key's press and its text reach the window.
    EXPECT_EQ(queued(), 0);
    std::vector<std::pair<UINT, WPARAM>> got;
    for (MSG const& m : messages())
        if (m.message == WM_KEYDOWN || m.message == WM_CHAR) got.emplace_back(m.message, m.wParam);
    // The press carries the virtual key code, which is the capital letter, and the text carries
    // the character typed, which is small as no Shift is held.
    EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}}));
}

TEST_F(ScriptTest, TeamButtonsAreFoundByTheirMeanPixel) {
    app::hook_answers().team_button = 2;
    int x = 0, y = 0;
    ASSERT_TRUE(app::script_resolve_point("team=2", &x, &y));
    EXPECT_EQ(x, 2047);
    EXPECT_EQ(y, 1023);
    app::hook_answers().team_button = 0;
    EXPECT_FALSE(app::script_resolve_point("team=2", &x, &y));
    load("12 click @team=2\n");
    testing::internal::CaptureStderr();
    // Only the click's motion is due at frame 12, so the message appears once. The point is looked
    // up when the event plays, not when the script is loaded, and an event without a point is
    // dropped.
    app::frame(12);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "input-script: frame 12: no point for @team=2\n");
    EXPECT_EQ(queued(), 0);
}

bool tank_at_100_80(const char* name, int* x, int* y) {
    if (std::string(name) != "DTANK") return false;
    *x = 100;
    *y = 80;
    return true;
}

TEST_F(ScriptTest, AnOffsetMovesANamedPoint) {
    tv2port_set_point_resolver(tank_at_100_80);
    load("30 click @DTANK/5,-3\n");
    app::frame(30);
    const auto got = messages();
    ASSERT_EQ(got.size(), 1u);
    // The offset is added to the point the resolver gives: 100 + 5 is 105 and 80 - 3 is 77.
    EXPECT_EQ(static_cast<uint32_t>(got[0].lParam), at(105, 77));
}

TEST_F(ScriptTest, TheMapCheckSamplesEverySeventhPixel) {
    auto& a = app::hook_answers();
    a.has_tactical = true;
    a.tactical[0] = 0;
    // The area is 100 by 50, so the samples lie at x 0, 7 up to 98 and y 0, 7 up to 49. That is 15
    // times 8, the 120 pixels in the expected line.
    a.tactical[1] = 0;
    a.tactical[2] = 100;
    a.tactical[3] = 50;
    load("3 mapcheck\n");
    testing::internal::CaptureStderr();
    app::frame(3);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find(
            "host: mapcheck at map zoom 1.000: 120 pixels, largest error 0.00000, 0 come back as another\n"),
        std::string::npos)
        << log;
    a.has_tactical = false;
    // Loading again resets the player, which lets frame 3 play a second time.
    load("3 mapcheck\n");
    testing::internal::CaptureStderr();
    app::frame(3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "input-script: frame 3: mapcheck: no game\n");
}

TEST_F(ScriptTest, LiveLinesPlayByFrameFromTheNextStep) {
    // An empty script leaves the loaded list without events, so whatever is queued below comes
    // from the live lines.
    load("");
    // The answer is the number of events recorded: 3 for a click, and 0 for a line that cannot be
    // read, which adds nothing to the live list.
    EXPECT_EQ(tv2port_script_add(5, "click 10 20"), 3);
    EXPECT_EQ(tv2port_script_add(5, "click 10,20"), 0);
    ASSERT_EQ(app::live_script_events().size(), 3u);
    app::frame(8); // the frame has passed: all three play now
    // The click's steps belong to frames 5, 6 and 7, all passed by frame 8, so they go together.
    // They are still in SDL's queue after the step, unlike the file's events above, which the step
    // takes in itself.
    EXPECT_EQ(queued(), 3);
}

} // namespace
} // namespace script_test
