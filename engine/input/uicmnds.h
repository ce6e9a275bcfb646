// What the keyboard commands do: the team, selection, order, view and interface operations their
// Execute calls.
#pragma once

#include <windows.h>

#include <cstring>

#include "foundation/vector.h"

class BuildingClass;
class ObjectClass;
class TechnoClass;

// ---- The selection commands' state, kept between presses (never saved) ----
// The technos the health, veterancy and type navigations walk through; owned here.
extern DynamicVectorClass<TechnoClass*>* TypeSelectList;
// The navigation that ran last: 0 none, 1 combatants, 2 type, 3 health, 4 veterancy, 5 type walk.
extern int TypeSelectMode;
extern bool SelectAcrossMap;
extern bool TypeSelectKeyHeld;
extern DWORD TypeSelectKeyTime;
// A frame number in the base game, a tick count in milliseconds in the expansion.
extern int GroupSelectFrame;
extern int GroupSelectGroup;
extern int LastHealthKind;
extern int LastRankKind;
enum { LAST_TYPE_NAME_SIZE = 100 };
extern char LastTypeName[LAST_TYPE_NAME_SIZE];
extern int LastTypeCost;
extern bool AttackMoveMode;
extern int CheerFrame;
extern int RadarJumpFrame;
extern BuildingClass* SidebarStructureTabObject;
extern BuildingClass* SidebarDefenseTabObject;
// Deletes the walks' list, at the program's end.
void Free_Type_Select_List();

// Teams 1 to 10.
void Group_Assign(int team);
void Group_Select(int team);
void Group_Select_Members(int team);
void Group_Reselect(int team);
void Group_Clear(int team);
bool Group_Is_All_Selected(int team);
int Group_Count(int team);
// The selection is exactly the team's live members.
bool Group_Is_Selection(int team);

// Selection by kind; replace is false when Shift adds to the selection.
void Select_All_Combatants(bool replace);
void Type_Select_Key_Down();
void Type_Select_Key_Up();
void Command_Type_Select();
void For_Each_Of_Type(char const* name, void (*function)(TechnoClass*, void*), void* value);
void Select_By_Health(bool replace);
void Select_By_Rank(bool replace);
void Select_By_Type(bool replace);
// The names of the list's types, the most valuable first: the name after `previous` (null: from
// the top) whose summed cost is the greatest below `limit`, and that sum. The name is a new
// buffer of LAST_TYPE_NAME_SIZE the caller frees with delete[].
char* Pick_Type_By_Cost(DynamicVectorClass<TechnoClass*> const* list, char const* previous, int limit,
                        int& total);
// The navigations' message: the selection's count, the label and its worth, into `size` units.
void Get_Selection_Info_Text(WCHAR* buffer, int size, WCHAR const* label);
void Command_Next_Object();
void Command_Prev_Object();
void Command_Center_View();
void Command_Center_Base();

// ---- Collectors and tests over technos; each list is new and the caller deletes it ----
typedef bool (*TechnoTestType)(TechnoClass* techno, void const* value);
typedef void (*TechnoActionType)(TechnoClass* techno, void* value);
DynamicVectorClass<TechnoClass*>* Collect_Technos(TechnoTestType test, void const* value);
DynamicVectorClass<TechnoClass*>* Collect_Visible(TechnoTestType test, void const* value);
DynamicVectorClass<TechnoClass*>* Collect_Selected();
#if TV2_EDITION_QM
DynamicVectorClass<TechnoClass*>* Collect_Owned_Visible();
DynamicVectorClass<TechnoClass*>* Visible_Of_Name(char const* name);
bool Is_Techno(ObjectClass const* object);
#endif
bool Is_Owned_Active(TechnoClass* techno, void const* value);
bool Is_Selectable_Player_Techno(TechnoClass* techno, void const* value);
bool Is_Player_Alive_Unit_Of(TechnoClass* techno, void const* name);
bool Is_Selectable_Combatant(TechnoClass* techno, void const* value);
#if !TV2_EDITION_QM
bool Is_Unselected_Combatant(TechnoClass* techno, void const* value);
#endif
void For_Each(DynamicVectorClass<TechnoClass*> const* list, TechnoActionType function, void* value);
void For_Each_If(DynamicVectorClass<TechnoClass*> const* list, TechnoTestType test, void const* value,
                 TechnoActionType function, void* value2);
bool All_Of(DynamicVectorClass<TechnoClass*> const* list, TechnoTestType test, void const* value);
bool Any_Of(DynamicVectorClass<TechnoClass*> const* list, TechnoTestType test, void const* value);
int Find_Name(DynamicVectorClass<char const*> const& names, char const* name);
bool Is_Named_Selectable(TechnoClass* techno, DynamicVectorClass<char const*> const& names);
void Refresh_Type_Select_List();
// The combatant and type selections' three-way message into `size` units.
void Get_Selection_Scope_Text(WCHAR* buffer, int size);
WCHAR const* Health_Message(int kind);
WCHAR const* Rank_Message(int kind);
#if !TV2_EDITION_QM
int Next_Rank_Kind(int kind);
#endif

// Orders to the selection: deploy, guard, stop, scatter and the cheer leave as events on the
// outgoing list, for every machine to carry out on the same frame.
void Command_Deploy();
void Command_Guard();
void Command_Stop();
void Command_Scatter();
void Command_Cheer();
// The next mouse order of the selection attacks on the way.
void Command_Attack_Move();
// Every selected techno can attack on the move (an empty selection can).
bool Selection_Can_Attack_Move();
// The cursors of the attack-move and area-guard actions, and the first frames of cursors 77 and 76
// the planning drawing uses.
int Attack_Move_Mouse_Shape();
int Guard_Area_Mouse_Shape();
int Cursor_Start_Frame_77();
int Cursor_Start_Frame_76();
// Beacon placement mode on or off.
void Command_Beacon();
void Command_Planning_Mode_On(bool from_bar);
void Command_Planning_Mode_Off(bool from_bar);
bool Is_Planning_Mode_On();
// Deletes the selected plan node, else the selected beacon.
void Delete_Command();
// Toggles the alliance with the owner of the first selected object.
void Command_Ally();
// Toggles the alliance with the house of that number.
void Send_Ally_Event(int house);

class TextLabelClass;
// A silent line in the player's colours for `time` ticks (-1: the commands' 240); the line made,
// or null.
TextLabelClass* Show_Player_Message(WCHAR const* text, int time);

// View and interface: bookmarks 1 to 4, the radar-event jump, the sidebar's strips (-1 the current
// tab's, 0 left, 1 right) and tabs 0 to 3, the screen capture and taunts 1 to 8.
void Command_Set_View(int bookmark);
void Command_View(int bookmark);
void Jump_To_Radar_Event();
void Command_Sidebar_Scroll(bool up, int strip);
void Command_Sidebar_Page(bool up, int strip);
void Command_Tab(int tab);
void Command_Screen_Capture();
void Command_Taunt(int taunt);
// A finished building waiting to be placed: a defence waits on the defence tab's key, anything
// else on the structure tab's.
void Set_Tab_Building(BuildingClass* building);
BuildingClass* Structure_Tab_Building();
BuildingClass* Defense_Tab_Building();
// The tick count of the last taunt sent, -1 before the first; kept for the whole run.
extern int LastTauntTime;
enum {
    TAUNT_PACKET_SIZE = 455,
    TAUNT_COMMAND = 29,
    // The name field's characters; its terminator follows.
    TAUNT_NAME_LENGTH = 42,
    TAUNT_NAME_OFFSET = 4,
    TAUNT_MASK_OFFSET = 47,
    TAUNT_CODE_OFFSET = 48,
    TAUNT_COLOR_OFFSET = 49,
    TAUNT_CRC_OFFSET = 53,
};
// The taunt packet into a zeroed buffer of TAUNT_PACKET_SIZE; a longer name is cut to
// TAUNT_NAME_LENGTH characters.
void Build_Taunt_Packet(unsigned char* packet, WCHAR const* name, int code, int color, unsigned name_crc);

// A command routine and its team (0 for none), as the suites that note the calls keep them.
struct UICommandCall {
    char const* Name;
    int Team;
    bool operator==(UICommandCall const& other) const {
        return Team == other.Team && std::strcmp(Name, other.Name) == 0;
    }
};
