// What the keyboard commands do: the team, selection, order, view and interface operations their
// Execute calls.
#pragma once

#include <cstring>

#include "foundation/vector.h"

// Teams 1 to 10.
void Group_Assign(int team);
void Group_Select(int team);
void Group_Select_Members(int team);
void Group_Reselect(int team);
// The command bar's team buttons: members, whether all are selected, and emptying a team.
int Group_Count(int team);
bool Group_Is_All_Selected(int team);
void Group_Clear(int team);

// Selection by kind; replace is false when Shift adds to the selection.
void Select_All_Combatants(bool replace);
void Type_Select_Key_Down();
void Type_Select_Key_Up();
void Select_By_Health(bool replace);
void Select_By_Rank(bool replace);
void Command_Type_Select();
void Command_Next_Object();
void Command_Prev_Object();
void Command_Center_View();
void Command_Center_Base();

// Orders to the selection.
void Command_Deploy();
void Command_Guard();
void Command_Stop();
void Command_Scatter();
void Command_Cheer();
void Command_Beacon();
void Command_Attack_Move();
void Command_Planning_Mode_On(bool from_bar);
void Command_Planning_Mode_Off(bool from_bar);
void Delete_Command();
void Command_Ally();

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

// What the stand-in commands were asked to do, in order: the routine and its team (0 for none);
// and the answers the stand-in team queries give for teams 1 to 3.
struct UICommandCall {
    char const* Name;
    int Team;
    bool operator==(UICommandCall const& other) const {
        return Team == other.Team && std::strcmp(Name, other.Name) == 0;
    }
};
extern DynamicVectorClass<UICommandCall> UICommandCalls;
extern int StandInGroupCount[4];
extern bool StandInGroupAllSelected[4];
