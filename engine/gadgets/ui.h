// The open interface dialog, as the crash handler ends it.
#pragma once

#include <windows.h>

#include "frontend/windlg.h"
#include "ownerdraw/dialogs.h"

// The interface dialog that is open (the newest on the dialog stack), null when none.
inline HWND& g_TopWindow = CurrentDialog;

namespace UI {
// The owner-drawn dialogs under the names the expansion's callers use: a dialog made from the
// executable's template (its procedure then hears MSG_INIT_DIALOG), given the focus, served one
// message pass at a time (false once the game or the application has ended) and closed.
enum : UINT { MSG_INIT_DIALOG = 1175, MSG_SET_TEXT = 1202 };
inline HWND BeginDialog(int id, DLGPROC procedure, LPARAM value) {
    return OwnerDraw::Begin_Dialog(id, procedure, value);
}
inline void FocusOnWindow(HWND window) {
    OwnerDraw::Display_Dialog(window);
}
inline bool Updated() {
    return !OwnerDraw::Dialog_Message_Handler();
}
inline void EndDialog(HWND dialog) {
    OwnerDraw::End_Dialog(dialog);
}
inline INT_PTR Default_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
}
} // namespace UI
