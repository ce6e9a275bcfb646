// The front end's option screens and shell services that the menus open: options, skirmish
// set-up, loading a game, the campaign dialog's side art, the credits and the backdrop.
#pragma once

#include <windows.h>

#include "foundation/point.h"
#include "frontend/windlg.h"

class PaletteClass;
class Surface;

void Main_Options_Dialog();
// True when a skirmish was set up and is to start.
bool Skirmish_Mode_Dialog();
void Load_Side_Animation_Art();
void Free_Side_Animation_Art();
void Show_Credits();
// Draws the shell's frame and background art into the rectangle.
void Fill_Surface_Rect(Surface* surface, TRect<int> const& rect, int value);

class LoadOptionsClass {
public:
    // True when a game was loaded.
    bool Load();
    // True when at least one saved game exists.
    bool Files_Present();
};
// Loads a title picture onto the surface.
void Load_Title_Screen(char const* name, Surface* surface, PaletteClass& palette);
// The plain dialogs' handling of help and the context menu.
BOOL On_WM_HELP(HWND window, WPARAM wparam, LPARAM lparam);
BOOL On_WM_CONTEXTMENU(HWND window, WPARAM wparam, LPARAM lparam);
