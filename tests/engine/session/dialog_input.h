// The player's input to the top dialog as the window emulation delivers it: clicks posted to the
// main window at a control, characters typed, and a line ended with Return.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "frontend/windlg.h"
#include "graphics/videomode.h"

namespace dialog_input {

inline HWND Control(int id) {
    return GetDlgItem(WS_Top_Window(), id);
}

inline void Click_At(LPARAM point) {
    PostMessageA(MainWindow, WM_LBUTTONDOWN, 1, point);
    PostMessageA(MainWindow, WM_LBUTTONUP, 0, point);
}

// A left click at the centre of the top dialog's control.
inline void Click(int id) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(Control(id), &r)) << "no control " << id;
    Click_At(MAKELPARAM((int(r.left) + int(r.right)) / 2, (int(r.top) + int(r.bottom)) / 2));
}

// A check box toggles on its box only, at the control's left top.
inline void Click_Box(int id) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(Control(id), &r)) << "no control " << id;
    Click_At(MAKELPARAM(int(r.left) + 5, int(r.top) + 5));
}

inline void Type(std::string const& text) {
    for (char c : text) PostMessageA(MainWindow, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
}

// The characters, then Return, as the host posts them to the main window.
inline void Type_Line(std::string const& text) {
    Type(text);
    PostMessageA(MainWindow, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(MainWindow, WM_CHAR, VK_RETURN, 1);
    PostMessageA(MainWindow, WM_KEYUP, VK_RETURN, LPARAM(0xC0000001u));
}

} // namespace dialog_input
