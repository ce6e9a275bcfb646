// The open interface dialog, as the crash handler ends it.
#pragma once

#include <windows.h>

// The interface dialog that is open, null when none.
extern HWND g_TopWindow;

namespace UI {
void EndDialog(HWND dialog);
}
