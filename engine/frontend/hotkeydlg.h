// The keyboard dialog's procedure and the conversions between the hot-key control's value and the
// engine's key numbers.
#pragma once

#include <windows.h>

// The control's value (virtual key, Shift, Ctrl, Alt in bits 8-10, extended key in bit 11) as a
// key number; 0 for an extended key.
int Hotkey_To_Key(int value);
// A key number as the control's value: bit 12 moves to bit 11.
int Key_To_Hotkey(int key);
INT_PTR CALLBACK Hotkey_Dialog_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
