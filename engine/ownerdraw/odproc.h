// The state the common procedure of the owner-drawn windows keeps and shares.
#pragma once

#include <windows.h>

#include "ownerdraw/arraylist.h"

namespace OwnerDraw {
// The open combo drop-down and its dialog, kept by the drop-down's procedure.
extern HWND ComboDropActiveParentHwnd;
extern HWND ComboDropActiveDropHwnd;
// The windows that own the input in turn; the last one has it.
extern ArrayList<HWND> TopmostWindows;
// Starts the dialog's opening slide; true when it runs.
bool Play_Dialog_Move_In(HWND dialog);
} // namespace OwnerDraw
