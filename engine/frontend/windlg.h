// Window helpers of the front end's dialogs.
#pragma once

#include <windows.h>

// The topmost dialog of the front end, null when none is open.
HWND WS_Top_Window();
// Centres a window over another (over the screen when that is null), kept on the screen.
void Center_Window_Within_Window(HWND window, HWND within);
