// The in-game dialogs that the in-game menu runs, and the interface art the frame queue restores
// after a network game fails.
#pragma once

#include <windows.h>

// The options menu; it may store the next request in SpecialDialog.
void Game_Options_Dialog();
// The abort question: 2 leave, 3 surrender and leave, 4 surrender, 5 restart; anything else
// changes nothing.
int Abort_Dialog();
// Prepares the options dialog's buttons and sliders; called again to refresh them.
void Game_Options_On_INITDIALOG(HWND dialog);
INT_PTR CALLBACK Game_Options_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK Abort_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The internet game is a tournament game of the online service.
bool BrennockOnline_Tournament();

#include <windows.h>

class GameControlsClass {
public:
    // Runs the dialog; closed by Back, keyboard or sound, the controls are taken and saved.
    static void Dialog();
    // Copies the open dialog's controls into the settings.
    static void Set();
};

INT_PTR CALLBACK Game_Controls_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class SoundControlsClass {
public:
    static void Dialog();
    static INT_PTR CALLBACK Sound_Option_Dialog_Func(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

// The controls dialog's label tables by slider position.
extern char const* const Game_Speed_Labels[7];
extern char const* const Game_Scroll_Labels[7];
extern char const* const Game_Detail_Labels[3];

void Load_Interface_Art();
