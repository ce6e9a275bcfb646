// The game's modal message box: a game-styled dialog with a text and one to three buttons, which
// keeps the game going while it waits.
#pragma once

#include <windows.h>

// The templates by number of buttons, and their controls.
constexpr int MESSAGE_BOX_ONE_BUTTON = 206;
constexpr int MESSAGE_BOX_TWO_BUTTONS = 288;
constexpr int MESSAGE_BOX_THREE_BUTTONS = 289;
constexpr int MESSAGE_BOX_TEXT = 1456;
constexpr int MESSAGE_BOX_FIRST = 1454;
constexpr int MESSAGE_BOX_SECOND = IDCANCEL;
constexpr int MESSAGE_BOX_THIRD = 1455;

class BKMessageBox {
public:
    // Shows the text with up to three buttons (null or empty texts leave a button out): 0 for the
    // first button, 1 the second (also Enter and Escape), 2 the third, -1 when the box could not
    // be shown or the game ended while it was open. Without any button text the box only flashes
    // and answers 0. The flag is not used.
    static int Process(WCHAR const* message, WCHAR const* button1 = nullptr, WCHAR const* button2 = nullptr,
                       WCHAR const* button3 = nullptr, bool preserve = false);
};

INT_PTR CALLBACK Message_Box_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void Message_Box_On_WM_COMMAND(HWND window, int id, HWND control, UINT notify_code);
