// The lobby's eight slots: each refers to a joined player's entry or to one of seven shared
// placeholders (Open, Closed, three computer levels, Waiting, the Observer place), with the tests,
// counts and per-slot choices the join protocol and the lobby dialogs ask, and the helpers that keep
// the slot rows of a lobby dialog in step with them.
#pragma once

#include <windows.h>

#include <cstdint>

class IPXAddressClass;
class MultiplayerGameMode;
struct NodeNameType;

enum { LOBBY_SLOTS = 8, LOBBY_PLACEHOLDERS = 7 };

// The kind numbers a slot is remembered by.
enum {
    LOBBY_KIND_OPEN = 2,
    LOBBY_KIND_CLOSED = 3,
    LOBBY_KIND_EASY = 4,
    LOBBY_KIND_NORMAL = 5,
    LOBBY_KIND_HARD = 6,
    LOBBY_KIND_OBSERVER = 7,
};

extern NodeNameType* LobbyOpenEntry;
extern NodeNameType* LobbyClosedEntry;
extern NodeNameType* LobbyEasyAIEntry;
extern NodeNameType* LobbyNormalAIEntry;
extern NodeNameType* LobbyHardAIEntry;
extern NodeNameType* LobbyWaitingEntry;
extern NodeNameType* LobbyObserverEntry;
// The placeholders' labels (Open, Closed, Easy, Normal, Hard, Waiting, Observer) and their wire
// codes (Open, Closed, Waiting, Easy, Medium, Hard, Observer).
extern WCHAR const* LobbyEntryTexts[LOBBY_PLACEHOLDERS];
extern char const* const LobbyEntryCodes[LOBBY_PLACEHOLDERS];

// The slots; never null once filled. The local player's slot, -1 while none.
extern NodeNameType* Slots[LOBBY_SLOTS];
extern int LocalSlot;
// The slot of the observer place: -1 none, 0 the host observes (one playing slot more), 7 the last.
extern int LobbyObserverSlot;
// The playing-slot count applied for the previous map, and whether one extra slot was granted.
extern int LobbySlotCount;
extern int LobbyExtraSlot;

// The remembered per-slot lists ("%d," each) and slot-name lists.
enum { SLOT_LIST_LENGTH = 96, SLOT_NAMES_LENGTH = 200 };
extern char SlotCountries[SLOT_LIST_LENGTH], SlotCountriesOld[SLOT_LIST_LENGTH];
extern char SlotColors[SLOT_LIST_LENGTH], SlotColorsOld[SLOT_LIST_LENGTH];
extern char SlotStarts[SLOT_LIST_LENGTH], SlotStartsOld[SLOT_LIST_LENGTH];
extern char SlotTeams[SLOT_LIST_LENGTH], SlotTeamsOld[SLOT_LIST_LENGTH];
extern WCHAR SlotNames[SLOT_NAMES_LENGTH], SlotNamesOld[SLOT_NAMES_LENGTH];

// Lifetime.
void Init_Lobby_Entries();
void Free_Lobby_Entries();
void Fill_Slots();
void Reset_Slots();
void Clear_Slot_Lists();
// The playing slots a game type opens by default.
int Lobby_Slot_Limit();

// Seating. A slot outside 0..7 changes nothing.
void Set_Player_Slot(NodeNameType* entry, int slot);
void Seat_First_Player(int slot);
int Assign_Slot(NodeNameType* entry);
void Release_Slot_By_Address(IPXAddressClass const& address);
void Release_Slot_By_Name(char const* name);
int Find_Slot_By_Name(WCHAR const* name);

// Kinds and names.
int Get_Entry_Kind(NodeNameType const* entry);
NodeNameType* Get_Kind_Entry(int kind);
int Get_AI_Difficulty(NodeNameType const* entry);
WCHAR const* Entry_Type_Name(NodeNameType const* entry);
char const* Lobby_Entry_Name(NodeNameType const* entry);
bool Is_Lobby_Name(WCHAR const* text);
// Eight items, each followed by a comma, into `out` of `size` characters (cut short to fit).
void Get_Slot_Names(WCHAR* out, int size);
NodeNameType* Find_Lobby_Entry_By_Name(WCHAR const* code);
NodeNameType* Find_Lobby_Name(WCHAR const* name);

// Tests and counts.
bool Is_Placeholder_Entry(NodeNameType const* entry);
bool Is_Real_Player_Entry(NodeNameType const* entry);
bool Is_AI_Entry(NodeNameType const* entry);
bool Is_Seated_Entry(NodeNameType const* entry);
bool Is_Observer_Player(NodeNameType const* entry);
// The Observer place or an observer player.
bool Is_Observer_Entry(NodeNameType const* entry);
int Count_AI_Slots();
bool Slots_Filled();
bool No_Observer_Slot();
bool Seated_Observer();
bool Channel_Full();
// Whether a player other than `except` (null: none left out) or a computer slot holds the value.
bool Is_Color_Taken(int color, NodeNameType const* except);
bool Is_Start_Taken(int start, NodeNameType const* except);
bool Is_Slot_Accepted(int slot);

// Per-slot values; a slot outside 0..7 answers -2.
int Slot_Country(int slot);
int Slot_Color(int slot);
int Slot_Start(int slot);
int Slot_Team(int slot);

// A slot's choice taken from its combo; an id of no slot changes nothing.
void Set_Slot_Country(HWND dialog, int combo);
void Set_Slot_Color(HWND dialog, int combo);
void Set_Slot_Start(HWND dialog, int combo);
void Set_Slot_Team(HWND dialog, int combo);
void Apply_Team_Combos(HWND dialog);
void Apply_Start_Combos(HWND dialog);

// Change lists.
bool Country_List_Changed();
bool Color_List_Changed();
void Slot_Country_List(char* out, int size);
void Slot_Color_List(char* out, int size);
void Slot_Start_List(char* out, int size);
void Slot_Team_List(char* out, int size);
// The computer slots' values as the options decoder compares them.
void AI_Slot_String(char* out, int size);

// Slot control ids.
int Slot_Control_Id(int slot);
int Control_Slot(int id);
int Find_First_Player_Slot();

// Combo helpers: the item's data (index -1: the selection; -1 when none), and its entry (a data of
// -1 reads as null).
intptr_t Combo_Selected_Data(HWND dialog, int id, int index = -1);
NodeNameType* Combo_Selected_Entry(HWND dialog, int id, int index = -1);
void Select_Combo_By_Data(HWND dialog, int id, intptr_t data);

// The name control's text cut to its limit, without trailing line breaks.
enum { LIMIT_NAME_LENGTH = 128 };
void Limit_Name_Text(HWND control, WCHAR* out, int size);
int Name_Text_Limit(WCHAR const* text);

// Slots the map no longer has: whether a smaller map would remove someone.
bool Slots_Need_Confirm(int new_count, bool ai_allowed, bool observers_allowed);
bool Slots_Need_Confirm(HWND dialog, int new_count, bool ai_allowed, bool observers_allowed);
