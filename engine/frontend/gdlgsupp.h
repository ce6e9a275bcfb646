// The player rows every game set-up dialog shares: each slot's control ids and their reverse, the
// side, colour, start and team combos with the tables that keep two slots from holding one colour
// or start, the flag and ping pictures, and the names their tool tips show. Slot 0 is the local
// player; a slot or id outside the rows gives -1.
#pragma once

#include <windows.h>

class Surface;

enum { PLAYER_SLOTS = 8, COLOR_ENTRIES = 9, START_ENTRIES = 9, TEAM_ENTRIES = 5 };

int Player_Side_Combo_ID(int slot);
int Player_Color_Combo_ID(int slot);
int Player_Start_Combo_ID(int slot);
int Player_Team_Combo_ID(int slot);
int Player_Flag_ID(int slot);
int Player_Ping_ID(int slot);
int Side_Combo_Slot(int id);
int Color_Combo_Slot(int id);
int Start_Combo_Slot(int id);
int Team_Combo_Slot(int id);
int Player_Flag_Slot(int id);

// One entry of a choice table and the slot holding it: -1 free; for starts -2 not on this map.
struct ColorEntryType {
    WCHAR Name[32];
    COLORREF Color;
    int Slot;
};
struct StartEntryType {
    WCHAR Name[4];
    int Slot;
};
struct TeamEntryType {
    WCHAR Name[32];
    int Slot;
};
extern ColorEntryType ColorEntries[COLOR_ENTRIES];
extern StartEntryType StartEntries[START_ENTRIES];
extern TeamEntryType TeamEntries[TEAM_ENTRIES];

// The colours of the nine entries (red, green, blue), the last the observers'.
struct PlayerColor {
    unsigned char Red, Green, Blue;
};
extern PlayerColor const PlayerColorTable[COLOR_ENTRIES];

// Sides: country numbers (the base: places in the house-type list), -2 random, -3 observer.
void Fill_Side_Combo(HWND dialog, int id);
void Fill_Observer_Combo(HWND dialog, int id);
void Fill_Side_Combos(HWND dialog);
void Select_Side_Combo(HWND dialog, int id, int side);
void Select_Player_Side(HWND dialog, int slot);
// The item's data (index -1: the chosen item); in the expansion a value outside -3..9 becomes the
// game mode's default country, -2 without a mode.
int Side_Combo_Data(HWND dialog, int id, int index = -1);
void Show_Player_Flag(HWND dialog, int slot);
void Set_Player_Ping(HWND dialog, int slot, int level);

// Colours: entries 0..7 (8 the observers', never offered), -2 random.
void Init_Color_Entries();
void Fill_Color_Combo(HWND dialog, int id);
void Fill_Random_Color_Combo(HWND dialog, int id);
void Fill_Color_Combos(HWND dialog);
void Select_Color_Combo(HWND dialog, int id, int color);
void Select_Player_Color(HWND dialog, int slot);
void Color_Combo_Changed(HWND dialog, int id);
int Color_Combo_Data(HWND dialog, int id, int index = -1);
int Combo_Color(int id);
bool Color_Entry_Taken(int entry);

// Start positions: entries 0..7 as "1".."8", -2 random.
void Init_Start_Entries();
void Limit_Start_Entries(int count);
void Fill_Start_Combo(HWND dialog, int id);
void Fill_Random_Start_Combo(HWND dialog, int id);
void Fill_Start_Combos(HWND dialog);
void Select_Start_Combo(HWND dialog, int id, int start);
void Select_Player_Start(HWND dialog, int slot);
void Start_Combo_Changed(HWND dialog, int id);
int Start_Combo_Data(HWND dialog, int id, int index = -1);
bool Start_Entry_Taken(int entry);

// Teams: 0..3 (A to D), -2 none; several slots may share one.
void Init_Team_Entries();
void Fill_Team_Combo(HWND dialog, int id);
void Fill_Observer_Team_Combo(HWND dialog, int id);
void Fill_Team_Combos(HWND dialog);
void Select_Team_Combo(HWND dialog, int id, int team);
void Select_Player_Team(HWND dialog, int slot);
int Team_Combo_Data(HWND dialog, int id, int index = -1);
bool Team_Entry_Taken(int team);

// The tool-tip labels; null where a value has none.
char const* Side_Name(int side);
char const* Color_Name(int color);
char const* Team_Name(int team);
char const* Start_Combo_Label(int entry);

// The pictures from the surface cache; null for a value without one.
Surface* Country_Flag(int country);
Surface* Ping_Image(int level);
