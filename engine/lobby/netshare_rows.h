// The lobby dialog's slot rows: slot s owns its slot combo (1041 + s), status picture (1746 + s),
// flag, side, colour and (expansion) start and team combos.
#pragma once

#include <windows.h>

#include "foundation/wstring.h"
#include "ownerdraw/dictionary.h"

class MultiplayerGameMode;
struct NodeNameType;

// The open lobby dialog: the first of 194, 201, 188 and 189; null when none is open.
HWND Lobby_Slot_Dialog();

void Update_Slot_Controls(HWND window, int slot, bool enable);
void Show_Observer_Slot_Controls(HWND window);
void Lock_Slots(HWND window, int slot);
void Unlock_Slots(HWND window, int slot);
void Change_Slot_Count(HWND window, int old_count, int new_count, MultiplayerGameMode* new_mode);
void Apply_Mode_Teams(int slot);
// The expansion's team combos as the mode allows teams: on the open lobby dialog, or the one given.
void Update_Team_Combo_States();
void Update_Team_Combo_States(HWND dialog);

void Refill_Slot_Combos(HWND dialog);
void Refresh_Slot_Settings(HWND dialog, bool full);
void Update_Country_Flags(HWND dialog);
void Refresh_Slot_Colors(HWND dialog);
void Refresh_Slot_Starts(HWND dialog);
void Refresh_Slot_Teams(HWND dialog);
void Refresh_Slot_Images(HWND dialog);

// Puts an entry into the slot of combo `id` (1041..1048): mode 0 locally, 1 also removing a
// displaced guest and sending the slot names, 2 also showing the players and sending the options.
void Change_Slot_Type(HWND dialog, int id, NodeNameType* entry, int mode);
bool Reset_AI_Slots(HWND dialog);
void Show_Slot_Controls(HWND dialog, int first, int count);
void Hide_Slot_Controls(HWND dialog, int first);
void Change_Slot_Range(HWND dialog, int first, int count);
void Close_Slots_From(HWND dialog, int first);
void Clear_Observer_Slots(HWND dialog);
void Change_Scenario_Slots(HWND dialog, int old_index, int new_index);

void Enable_Player_Combos(HWND dialog, bool enable);
void Enable_Player_Combos();
void Enable_Start_Button();

// A list's selected items kept by text across an emptying and refilling: every selected item of a
// multiple-selection list, the current one of a single-selection list.
unsigned Kept_Text_Hash(WideWstring const& text);
// The hash of a text for the lobby's dictionaries: its length, then each character added with its
// position and the sum turned left by eight bits.
unsigned Wstring_Hash(Wstring const& text);
unsigned Wstring_Hash(WideWstring const& text);
void LBSaveSelections(HWND list, Dictionary<WideWstring, bool>& memory);
void LBRestoreSelections(HWND list, Dictionary<WideWstring, bool>& memory);
