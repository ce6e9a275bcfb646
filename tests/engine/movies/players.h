// What the movie player suites share: a clock that moves a little at every reading (so that
// blocking play runs through a movie without sleeping), its sleeps counted and hooked, and a
// test window for the messages the play loops pump.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "winport/core/os.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"

namespace movietest {

class SteppingClock {
public:
    explicit SteppingClock(uint64_t step_ns) {
        now() = 1'000'000'000'000ull;
        step() = step_ns;
        sleeps() = 0;
        hook() = nullptr;
        tv2port::os::set_clock(&clock);
    }
    ~SteppingClock() {
        tv2port::os::set_clock(nullptr);
        hook() = nullptr;
    }
    SteppingClock(SteppingClock const&) = delete;
    SteppingClock& operator=(SteppingClock const&) = delete;

    void on_each_sleep(std::function<void()> h) { hook() = std::move(h); }
    // Moves the clock as a long pass of the game would, without a sleep.
    void advance(uint64_t ns) { now() += ns; }
    int sleep_count() const { return sleeps(); }
    uint64_t slept_ns() const { return slept(); }

private:
    static uint64_t& now() {
        static uint64_t v = 0;
        return v;
    }
    static uint64_t& step() {
        static uint64_t v = 0;
        return v;
    }
    static int& sleeps() {
        static int v = 0;
        return v;
    }
    static uint64_t& slept() {
        static uint64_t v = 0;
        return v;
    }
    static std::function<void()>& hook() {
        static std::function<void()> h;
        return h;
    }
    static uint64_t read() { return now() += step(); }
    static void sleep(uint64_t ns) {
        now() += ns;
        slept() += ns;
        ++sleeps();
        if (hook()) hook()();
    }
    static void yield() {}
    static inline const tv2port::os::Clock clock{&SteppingClock::read, &SteppingClock::sleep,
                                                 &SteppingClock::yield};
};

// A window whose procedure runs a test's hook for every message it gets.
class TestWindow {
public:
    TestWindow() {
        tv2port::restart_windows();
        tv2port::restart_messages();
        WNDCLASSA type{};
        type.lpfnWndProc = &TestWindow::Procedure;
        type.lpszClassName = "MoviePlayerTest";
        RegisterClassA(&type);
        handle = CreateWindowExA(0, "MoviePlayerTest", "movie", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                 nullptr, nullptr);
        hook() = nullptr;
    }
    ~TestWindow() {
        hook() = nullptr;
        DestroyWindow(handle);
        tv2port::restart_windows();
        tv2port::restart_messages();
    }
    TestWindow(TestWindow const&) = delete;
    TestWindow& operator=(TestWindow const&) = delete;

    void on_message(std::function<void(UINT)> h) { hook() = std::move(h); }
    HWND handle = nullptr;

private:
    static std::function<void(UINT)>& hook() {
        static std::function<void(UINT)> h;
        return h;
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message >= WM_USER && hook()) hook()(message);
        return DefWindowProcA(window, message, wparam, lparam);
    }
};

// The base edition's debug lines, as a test expects them (the expansion writes none).
inline std::string Printed(std::string const& text) {
#if TV2_EDITION_QM
    (void)text;
    return "";
#else
    return text;
#endif
}

// How often `needle` occurs in `text`.
inline int Count(std::string const& text, std::string const& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

} // namespace movietest
