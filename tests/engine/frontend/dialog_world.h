// The front-end dialog suites' world: a main window whose procedure runs what a test hands it
// while a dialog loop pumps, templates served as the game executable's (the ids asked for are
// recorded), and the dialog stack, its counters and the reference size cleared around each case.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <vector>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "frontend/windlg.h"
#include "frontend/winstub.h"
#include "graphics/videomode.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/stand_ins.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/dialog_templates.h"
#include "winport/original/original_resource.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"

namespace dialog_world {

// Posted to the main window (a message of the application range): its procedure runs the next
// step a test queued.
constexpr UINT WM_TEST_STEP = 0x8000 + 1;

inline std::vector<std::function<void()>>& Steps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

inline std::map<unsigned, std::vector<uint8_t>>& Templates() {
    static std::map<unsigned, std::vector<uint8_t>> templates;
    return templates;
}

inline std::vector<unsigned>& Asked() {
    static std::vector<unsigned> asked;
    return asked;
}

inline const void* Serve(const tv2port::ResourceId& type, const tv2port::ResourceId& name, DWORD* size) {
    if (!type.is_number || type.number != 5 || !name.is_number) return nullptr;
    Asked().push_back(name.number);
    auto const found = Templates().find(name.number);
    if (found == Templates().end()) return nullptr;
    if (size != nullptr) *size = DWORD(found->second.size());
    return found->second.data();
}

inline LRESULT CALLBACK Main_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TEST_STEP && !Steps().empty()) {
        std::function<void()> const step = Steps().front();
        Steps().erase(Steps().begin());
        step();
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// A dialog template in dialog units, with the font given, at (x, y).
inline std::vector<uint8_t> Plain_Template(int16_t cx, int16_t cy, int16_t x = 0, int16_t y = 0) {
    tv2test::TemplateLayout layout;
    layout.style = 0x40;
    layout.x = x;
    layout.y = y;
    layout.cx = cx;
    layout.cy = cy;
    return tv2test::write_template(layout);
}

inline void Reset_Stack() {
    for (DialogStackEntry& entry : DialogStack) entry = DialogStackEntry{nullptr, 0};
    DialogStackCount = 0;
    CurrentDialog = nullptr;
    CurrentDialogResource = 0;
    g_LastResponse = 0;
    _dialog_count = 0;
    DialogReferenceWidth = 0;
    DialogReferenceHeight = 0;
    // The game never releases its fonts; a test gives them back before it forgets them.
    for (int i = 0; i < g_EzFonts.count; ++i) DeleteObject(g_EzFonts.items[i].Font);
    g_EzFonts = EzFontList();
    _ModelessDialogs.Clear();
}

class DialogWorld : public ::testing::Test {
protected:
    void SetUp() override {
        tv2port::restart_windows();
        tv2port::restart_messages();
        Reset_Stack();
        Steps().clear();
        Templates().clear();
        Asked().clear();
        tv2port::set_resource_source(tv2port::ResourceOrigin::game_executable, Serve);
        WNDCLASSA main_class{};
        main_class.lpfnWndProc = Main_Proc;
        main_class.lpszClassName = "FrontendTestMain";
        RegisterClassA(&main_class);
        MainWindow = CreateWindowExA(0, "FrontendTestMain", "main", 0, 0, 0, 640, 480, nullptr, nullptr,
                                     nullptr, nullptr);
        ASSERT_NE(MainWindow, nullptr);
        // Framed dialogs are stretched over the video mode.
        saved_mode_width = VideoModeWidth;
        saved_mode_height = VideoModeHeight;
        VideoModeWidth = 640;
        VideoModeHeight = 480;
        saved_render_width = Drawing::RenderWidth;
        saved_render_height = Drawing::RenderHeight;
        Drawing::RenderWidth = 640;
        Drawing::RenderHeight = 480;
        // The strip the interface art gives a framed dialog's buttons, inside the screen.
        saved_strip_top = Button_Strip_Top;
        saved_strip_bottom = Button_Strip_Bottom;
        Button_Strip_Top = &strip_top;
        Button_Strip_Bottom = &strip_bottom;
        // No paint comes to play a closing dialog's slide here: its wait runs on a clock that
        // passes a second each look.
        OwnerDraw::Dialog_Clock = [] {
            static DWORD now = 0;
            return now += 1000;
        };
    }
    void TearDown() override {
        while (DialogStackCount > 0) WS_Destroy_Dialog(nullptr, 0);
        if (MainWindow != nullptr) DestroyWindow(MainWindow);
        MainWindow = nullptr;
        Reset_Stack();
        tv2port::set_resource_source(tv2port::ResourceOrigin::game_executable, nullptr);
        Templates().clear();
        Steps().clear();
        tv2port::restart_windows();
        tv2port::restart_messages();
        VideoModeWidth = saved_mode_width;
        VideoModeHeight = saved_mode_height;
        Drawing::RenderWidth = saved_render_width;
        Drawing::RenderHeight = saved_render_height;
        Button_Strip_Top = saved_strip_top;
        Button_Strip_Bottom = saved_strip_bottom;
        OwnerDraw::Dialog_Clock = GetTickCount;
    }
    TRect<int> strip_top{0, 40, 160, 30};
    TRect<int> strip_bottom{0, 440, 160, 30};
    TRect<int>* saved_strip_top = nullptr;
    TRect<int>* saved_strip_bottom = nullptr;
    int saved_render_width = 0;
    int saved_render_height = 0;
    int saved_mode_width = 0;
    int saved_mode_height = 0;
    // Queues a step for the main window's procedure, run when a loop pumps.
    static void Then(std::function<void()> step) {
        Steps().push_back(std::move(step));
        PostMessageA(MainWindow, WM_TEST_STEP, 0, 0);
    }
    // Queues a step that runs once the input of the step before it has been taken: each step posts
    // the next behind what it posted itself.
    static void Then_In_Turn(std::function<void()> step) {
        bool const first = Steps().empty();
        Steps().push_back([step] {
            step();
            if (!Steps().empty()) PostMessageA(MainWindow, WM_TEST_STEP, 0, 0);
        });
        if (first) PostMessageA(MainWindow, WM_TEST_STEP, 0, 0);
    }
};


// The message boxes' world: the demo's templates, no game running, and a shown mouse cursor (a new
// one starts hidden).
class DemoBoxWorld : public DialogWorld {
protected:
    void SetUp() override {
        DialogWorld::SetUp();
        Templates() = tv2demo::Demo_Dialog_Templates();
        GameActive = false;
        ReadyToQuit = 0;
        mouse = new BKMouseClass(nullptr, nullptr);
        while (mouse->Get_Mouse_State() < 0) mouse->Show_Mouse();
        saved_mouse = MouseCursor;
        MouseCursor = mouse;
    }
    void TearDown() override {
        MouseCursor = saved_mouse;
        delete mouse;
        ReadyToQuit = 0;
        DialogWorld::TearDown();
    }
    BKMouseClass* mouse = nullptr;
    BKMouseClass* saved_mouse = nullptr;
};

} // namespace dialog_world
