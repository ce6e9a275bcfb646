// The standard and common controls: state, the messages that read and change it, the mouse where
// the game relies on it, and WM_COMMAND notifications to the parent. None of them draws.
#pragma once

#include <cstdint>

#include "winport/user32/window.h"

namespace tv2port {

// The text messages every control and every dialog handles first.
LRESULT text_messages(Window* window, UINT message, WPARAM wparam, LPARAM lparam, bool* handled);

// WM_COMMAND with the control id and `code` to the window's parent.
void notify_parent(HWND window, unsigned code);

LRESULT CALLBACK button_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK static_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK listbox_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK combobox_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK common_control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace tv2port
