// Saving and loading a game.
#pragma once

#include <windows.h>

// Writes the game to the file; true when everything was written and committed. The flag has no
// effect.
bool Save_Game(char const* file_name, WCHAR const* description, bool flag);

class SaveVersionInfo;

// Fills `info` from the summary of the save file; true when the whole summary was read.
bool Get_Savefile_Info(char const* file_name, SaveVersionInfo* info);
