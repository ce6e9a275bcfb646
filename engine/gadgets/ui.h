// The open interface dialog, as the crash handler ends it.
#pragma once

#include <windows.h>

// The interface dialog that is open, null when none.
extern HWND g_TopWindow;

namespace UI {
// The owner-drawn dialogs: one opened from the executable's template (the layer then sends it
// MSG_INIT_DIALOG), given the focus, served one message pass at a time (false once the
// application must stop) and closed. The layer's default procedure sees every message first.
enum : UINT { MSG_INIT_DIALOG = 1175, MSG_SET_TEXT = 1202 };
HWND BeginDialog(int id, DLGPROC procedure, LPARAM value);
void FocusOnWindow(HWND window);
bool Updated();
void EndDialog(HWND dialog);
INT_PTR Default_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
} // namespace UI
