// The game's one top-level window: its creation, the window procedure through which every
// window message reaches the engine, the reaction to losing and regaining the focus, and keeping
// a dragged window on the screen.
#pragma once

#include <windows.h>
#include <imm.h>

class ToolTipManager;

extern HINSTANCE ProgramInstance;
extern HICON ProgramIcon;
extern HCURSOR ProgramCursor;
extern int ShowCommand;
// Set after every change of focus, so that screens redraw completely.
extern bool SurfacesRestored;
extern bool _MouseCaptured;
extern bool _MouseWheel;
extern ToolTipManager* ToolTips;
// 1 from the start of the shutdown until the window has gone, then 2.
extern int ReadyToQuit;
extern WCHAR IMEResultString[257];
extern int IMEResult;

namespace Game {
extern HIMC hIMC;
}

void Create_Main_Window(HINSTANCE instance, int show_command, int width, int height);
LRESULT CALLBACK Windows_Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void Focus_Loss();
void Focus_Restore();
// Moves the rectangle back inside the screen, keeping its size; true when it moved.
bool On_WM_MOVING(HWND window, WPARAM wparam, LPARAM rectangle);
