// The host's lobby as last time (the [LAN] record) and the player's observer-mode wish.
#pragma once

#include <windows.h>

struct SessionOptionsClass;

// Copies the lobby into the record: mode, map, the game values and slots 1 to 7 (kind, country,
// colour). A null dialog reads the slots themselves.
void Save_Lobby_Options(HWND dialog, SessionOptionsClass* record);
// Checks the record and sets the lobby and the session from it: an unknown mode, a map out of
// range or refused by the mode, and slot values out of range take their fallbacks.
void Load_Lobby_Options(HWND dialog, SessionOptionsClass* record);

// [MultiPlayer] ObserverMode of the settings: read into Game::ObserverMode (answered), and written
// with the settings file saved (false when it could not be).
int Load_Observer_Mode();
bool Write_Observer_Mode();
// The observer check box, picture, text and button of one dialog, and of every open one.
void Update_Observer_Controls(HWND dialog);
void Update_Observer_Buttons(HWND dialog);
