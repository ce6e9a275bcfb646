// The map dialog (template 107) that the lobbies and the skirmish set-up open: its game-mode list,
// its map list filled by the mode, the random map button, and the acceptance that makes the
// highlighted map and mode the session's.
#pragma once

#include <windows.h>

#include "session/session.h"

class MapSeedClass;
class MultiplayerGameMode;

enum {
    SCENARIO_DIALOG = 107,
    SCENARIO_THUMBNAIL = 1128,
    SCENARIO_MAP_LIST = 1363,
    SCENARIO_RANDOM = 1411,
    SCENARIO_CANCEL = 1472,
    SCENARIO_USE_MAP = 1733,
    SCENARIO_MODE_LIST = 1771,
};

extern HWND ScenarioPick;
extern int OriginalScenario;
extern int LastPreviewedScenario;
extern WCHAR PickedScenarioDescription[MultiMission::DESCRIPTION_LENGTH];
extern bool MapListBusy;
extern bool ModeWarningShown;
#if TV2_EDITION_QM
extern int RememberedModeRow;
#endif

int Get_Lobby_Slot_Limit();
int Get_Lobby_Slot_Limit_Plus_One();
int Scenario_Slot_Limit(int map);
// 1 when a map was accepted, 2 when cancelled.
int Scenario_Dialog(HWND owner);
INT_PTR CALLBACK Scenario_DlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
bool Scenario_Select_Callback();
int Get_Selected_Scenario_Row();
void Save_Scenario_Name();
void Select_Scenario_By_Name(HWND dialog);
int Select_List_Item_By_Data(HWND dialog, MultiMission* map);
void Populate_Scenario_List(HWND dialog, MultiplayerGameMode* mode);
void Enable_Random_Scenario(HWND dialog, MultiplayerGameMode* mode);
// The entry index of the random map made, -1 when the player cancelled.
int CreateRandomMap();
bool Accept_Map_Selection(HWND dialog);
// The index in the session's map list of the map a row of list 1363 carries, -1 when none.
int Scenario_Row_Entry(HWND dialog, int row);
// The digest text of a generator's settings ("%08X"), the description left out.
void Random_Map_Digest(MapSeedClass const& settings, char (&digest)[MultiMission::DIGEST_LENGTH]);
