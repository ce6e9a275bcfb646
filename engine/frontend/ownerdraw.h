// The owner-drawn dialogs of the interface, as far as the score screens open them: modeless ones
// pumped step by step, and modal ones.
#pragma once

#include <windows.h>

namespace OwnerDraw {
// Opens the template's dialog without waiting; null when it cannot be opened.
HWND Begin_Dialog(int template_id, DLGPROC procedure, LPARAM value);
void Display_Dialog(HWND dialog);
void End_Dialog(HWND dialog);
// One pump step of the open dialogs; true when the application is closing.
bool Dialog_Message_Handler();
} // namespace OwnerDraw

// Runs the template's dialog until its procedure ends it; its result, 0 when it cannot be opened.
int Dialog_Box(int template_id, DLGPROC procedure, bool value);
