// The lobby's options string and its tagged texts, the acceptance flags, and the traffic that
// carries them: the host's rate-limited pump, texts to all and to one, reminders, map states.
#pragma once

#include <windows.h>

struct NodeNameType;

// Field separators of the options string; names and the description never carry them.
inline bool Is_Gameopt_Separator(char c) {
    return c == ',' || c == ':' || c == '@';
}
// A country or colour a packet or the options string may name (-2 random, -3 observer country).
bool Lobby_Valid_Country(int country);
bool Lobby_Valid_Color(int color);

// The options string is kept below this length to ride in the packet's text field.
enum { GAMEOPT_LIMIT = 400, GAMEOPT_BUFFER = 520, GAMEOPT_NAME_CUT = 12 };
void Net2EncodeGameopt(char* out);
bool DecodePubGameopt(char const* text, char const* sender);
void Net2SetAccept(char const* name, int accepted);
int Net2GetAccept(char const* name);
#if TV2_EDITION_QM
bool Net2SetHouseAndColor(char const* name, int country, int color, int start, int team);
#else
bool Net2SetHouseAndColor(char const* name, int country, int color);
#endif
// The last full options string taken from the host, as it arrived.
extern char LastGameoptText[GAMEOPT_LIMIT];
// Set while the local guest may press accept: it has the map or will receive it.
extern bool LobbyDialogFlag;

void PumpGameopts(bool force, bool any_second);
void Send_Host_Option(char const* text);
void SendPrivateGameopts(char const* name, char const* text);
void Send_Start_Reminder();
void Dispatch_Game_Mode();
void Handle_Start_Reminder();
void Handle_Reset_Ready();
void Set_Player_Map_State(char const* name, int state);
void Set_Slot_Names(WCHAR const* list);
void Reset_Acceptance();
void Refresh_Selected_Mode();
class MultiplayerGameMode;
MultiplayerGameMode* Get_Current_Game_Mode();
// The options window's controls: the sliders and switches from the session's options (with
// init, their ranges first), the mode's name and the map's description, the selected mode.
void DisplayGameopts(HWND window, bool init);
void Set_Item_Text(HWND window, MultiplayerGameMode* mode);
void Set_Scenario_Item_Text(HWND window, int index);
void Set_Skirmish_Dialog_Text(HWND window);
MultiplayerGameMode* Get_Selected_Game_Mode(HWND window);
// Forgets what the pump and the decoder last saw, as at the program's start.
void Reset_Gameopt_Memory();

// What the later lobby pieces give the options: the generated map's start positions and the
// options window's controls.
void Store_Generated_Starts(int const* values, int count);
void Show_Gameopts_Controls();
void Set_Accept_Button(bool enabled);
// The options window's map picture, read again for the map the host now names.
void Refresh_Gameopts_Preview();
