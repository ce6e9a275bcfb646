// What the window, message and input tests share: a fresh window and queue state on a test clock,
// a host table that records its calls, procedures that log the messages they get, and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/fake_clock.h"
#include "windows.h"
#include "winport/core/host.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"

namespace tv2test {

struct Delivered {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool operator==(const Delivered& o) const {
        return window == o.window && message == o.message && wparam == o.wparam && lparam == o.lparam;
    }
};

inline std::vector<Delivered>& delivered() {
    static std::vector<Delivered> log;
    return log;
}

// Logs every message it receives, in order.
inline LRESULT CALLBACK logging_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    delivered().push_back({window, message, wparam, lparam});
    return 0;
}

struct HostRecord {
    int pumps = 0;
    int windows = 0;
    std::string title;
    int width = 0, height = 0;
    int icons = 0;
    std::vector<uint32_t> icon_pixels;
    int icon_width = 0, icon_height = 0;
    std::vector<bool> relative_cursor;
};

inline HostRecord& host_record() {
    static HostRecord r;
    return r;
}

inline const tv2port::Host& recording_host() {
    static const tv2port::Host table = [] {
        tv2port::Host h{};
        h.create_window = [](const char* title, int width, int height) -> void* {
            HostRecord& r = host_record();
            ++r.windows;
            r.title = title;
            r.width = width;
            r.height = height;
            return &r;
        };
        h.pump_events = [] { ++host_record().pumps; };
        h.set_relative_cursor = [](bool flag) { host_record().relative_cursor.push_back(flag); };
        h.set_window_icon = [](void*, const uint32_t* pixels, int width, int height) {
            HostRecord& r = host_record();
            ++r.icons;
            r.icon_pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
            r.icon_width = width;
            r.icon_height = height;
        };
        return h;
    }();
    return table;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        tv2port::restart_windows();
        tv2port::restart_messages();
        delivered().clear();
        host_record() = HostRecord{};
        tv2port::set_host(&recording_host());
        WNDCLASSA logging{};
        logging.lpfnWndProc = logging_proc;
        logging.lpszClassName = "Logging";
        RegisterClassA(&logging);
    }
    void TearDown() override {
        for (auto it = made.rbegin(); it != made.rend(); ++it) DestroyWindow(*it);
        tv2port::restart_windows();
        tv2port::restart_messages();
        tv2port::set_host(nullptr);
    }

    // A top-level window of the logging class; the first one becomes the main window.
    HWND top(const char* title = "Main", DWORD style = WS_VISIBLE, int x = 0, int y = 0, int w = 800,
             int h = 600) {
        HWND made_now =
            CreateWindowExA(0, "Logging", title, style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
        made.push_back(made_now);
        return made_now;
    }
    // A dialog under the main window, as the dialog builder makes one.
    HWND dialog(int x, int y, int w, int h, bool visible = true) {
        HWND d = CreateWindowExA(0, "Logging", "Dialog", visible ? WS_VISIBLE : 0, x, y, w, h,
                                 tv2port::main_window(), nullptr, nullptr, nullptr);
        tv2port::window_of(d)->is_dialog = true;
        tv2port::dialog_windows().push_back(d);
        return d;
    }
    HWND control(HWND parent, const char* class_name, int id, int x, int y, int w, int h,
                 DWORD style = WS_VISIBLE) {
        HWND c = CreateWindowExA(0, class_name, "", style, x, y, w, h, parent,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
        // Controls log too, whatever their class: the standard controls are tested elsewhere.
        tv2port::window_of(c)->window_proc = logging_proc;
        return c;
    }

    std::vector<Delivered> messages_to(HWND window) const {
        std::vector<Delivered> out;
        for (const Delivered& d : delivered())
            if (d.window == window) out.push_back(d);
        return out;
    }

    FakeClock clock{1'000'000'000'000ull};
    std::vector<HWND> made;
};

} // namespace tv2test
