// The owner-drawn dialogs of the front end, as the menus and the score screens run them: a modeless dialog
// made from a template of the game executable, one pump step, and a modal run whose result is the value the
// dialog's procedure leaves in its dialog-user slot.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/point.h"

class BitFont;
class Surface;

namespace OwnerDraw {
// The dialog made from template `id` with its procedure, told that it exists (message 1175);
// null when the template cannot be opened.
HWND Begin_Dialog(int id, DLGPROC procedure, LPARAM value);
void Display_Dialog(HWND dialog);
// One pump step; true when the application is closing.
bool Dialog_Message_Handler();
void End_Dialog(HWND dialog);
// Plays the dialog's slide-out (at most 5000 ms); true when it slid.
bool WS_Save_Dialog_Values(HWND dialog);
// A modeless message box with the text and, when `cancel_caption` is set, a button that raises
// `cancelled`; the caller shows it, waits in its own loop and ends it. Null when none was made.
HWND Custom_Message_Box(WCHAR const* text, WCHAR const* cancel_caption, bool* cancelled);
// The handling every menu procedure asks first; non-zero ends the procedure's own handling.
INT_PTR Default_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The control is drawn disabled.
bool Is_Control_Disabled(HWND control);
} // namespace OwnerDraw

// Runs template `id` until its procedure sets the dialog-user value, and answers that value; 0
// when the template cannot be opened or the application closes first. A procedure that ends its
// dialog (EndDialog) without a value answers 1.
int Dialog_Box(int id, DLGPROC procedure, bool flag);

// The owner-draw messages the menus send and receive.
enum OwnerDrawMessageType : UINT {
    ODM_CREATED = 1175,
    ODM_SET_TEXT = 1202,
    ODM_PICTURE_FLAG = 1251,
    ODM_PICTURE_NAME = 1252,
    ODM_PICTURE_PAINT = 1264,
};

extern "C" {
// A dialog's dialog-user value, which holds a whole pointer.
intptr_t tv2port_set_dialog_user(HWND window, intptr_t pointer);
intptr_t tv2port_get_dialog_user(HWND window);
}
