// The skirmish set-up dialog (template 258): the local player against up to seven computer
// players, with the mode, the map, the sliders and switches; Start checks the choices and writes
// them into the session.
#pragma once

#include <windows.h>

class MapPreviewClass;

enum {
    SKIRMISH_DIALOG = 258,
    SKIRMISH_NAME_EDIT = 1696,
    SKIRMISH_SPEED_SLIDER = 1321,
    SKIRMISH_CREDITS_SLIDER = 1297,
    SKIRMISH_UNITS_SLIDER = 1292,
    SKIRMISH_SHORT_GAME = 1358,
    SKIRMISH_SUPER_WEAPONS = 1690,
    SKIRMISH_BUILD_OFF_ALLY = 1693,
    SKIRMISH_MCV_REDEPLOY = 1683,
    SKIRMISH_CRATES = 1686,
    SKIRMISH_CHOOSE_MAP = 1450,
    SKIRMISH_PREVIEW = 1128,
    SKIRMISH_START = 1559,
    SKIRMISH_BACK = 1472,
};

// The open dialog (null while closed) and the chosen map's preview.
extern HWND SkirmishDialog;
extern MapPreviewClass* MultiplayerMapPreview;

INT_PTR CALLBACK Skirmish_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void Skirmish_On_WM_INITDIALOG(HWND window);
void Skirmish_On_WM_COMMAND(HWND window, int id, int notification);
// Whether a computer slot from `slot` (1 to 7) up to 7 is active in the open dialog.
bool Skirmish_Has_Computer_After(int slot);

void Skirmish_Hide_Players(HWND window, int first);
void Skirmish_Show_Players(HWND window, int first, int count);
void Skirmish_Update_Player_Rows(HWND window, int old_map, int new_map);
void Skirmish_AI_Combo_Changed(HWND window, int id);
void Skirmish_Enable_Team_Combos(HWND window);
void Skirmish_Reset_Teams(HWND window, int slot);

// The difficulty combo of computer slot index + 1 (index 0 to 6), -1 outside; the tool-tip label
// of a difficulty's item data (-1 none, 2 easy, 1 normal, 0 hard), null for any other.
int AI_Combo_ID(int index);
char const* AI_Difficulty_Name(int data);
#if !TV2_EDITION_QM
inline int Skirmish_Player_Combo_ID(int index) {
    return AI_Combo_ID(index);
}
inline char const* Skirmish_Player_Type_Name(int data) {
    return AI_Difficulty_Name(data);
}
#endif

// What the dialog needs of the map choice and the lobby: the chosen map of the session's list,
// its start positions, the map dialog (`lobby/scenariodlg.h`; 2: cancelled) and the preview; the
// captions are the lobby's (`lobby/netgameopt.h`).
bool Set_Scenario_Info_From_Index(int index);
int RandomMapWaypointCount(int index);
int Scenario_Dialog(HWND parent);
void Update_Network_Dialog_Preview(HWND dialog);
