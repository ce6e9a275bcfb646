// Stand-ins of commands, input and beacons until their subsystems are built.
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "frontend/options.h"
#include "input/beacon.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "techno/techno.h"

void Planning_Reset() {
    STAND_IN("Planning_Reset");
}

void Planning_Reset_Wrapper() {
    STAND_IN("Planning_Reset_Wrapper");
}

void Planning_Free_Nodes() {
    STAND_IN("Planning_Free_Nodes");
}

void Planning_Update() {
    STAND_IN("Planning_Update");
}

void Planning_Reset_State() {
    STAND_IN("Planning_Reset_State");
}

void Clear_Sidebar_Tab_Object() {
    STAND_IN("Clear_Sidebar_Tab_Object");
}

// Planning mode holds no planned orders yet: nothing to execute, nothing to drop.
void Planning_Execute(EventClass const&) {
    STAND_IN("Planning_Execute");
}

void Planning_Clear_Techno(TechnoClass*, EventClass const*) {
    STAND_IN("Planning_Clear_Techno");
}

// Planning mode makes no tokens yet.
PlanningTokenClass* Planning_New_Token(TechnoClass*) {
    STAND_IN("Planning_New_Token");
    return nullptr;
}

void PlanningTokenClass::Destroy(PlanningTokenClass*) {
    STAND_IN("PlanningTokenClass::Destroy");
}

bool TryNextPlanningTokenNode(PlanningTokenClass*) {
    STAND_IN("TryNextPlanningTokenNode");
    return false;
}

// Planning mode is not built: it never takes the mouse.
bool Planning_Mouse_AI(Point2D const&) {
    STAND_IN("Planning_Mouse_AI");
    return false;
}

bool Planning_Left_Press(Point2D const&) {
    STAND_IN("Planning_Left_Press");
    return false;
}

bool Planning_Left_Release(Point2D const&) {
    STAND_IN("Planning_Left_Release");
    return false;
}

bool Planning_Right_Press(Point2D const&) {
    STAND_IN("Planning_Right_Press");
    return false;
}

bool Planning_Right_Release(Point2D const&) {
    STAND_IN("Planning_Right_Release");
    return false;
}

// Outside planning mode every selection is valid and every order may be added.
bool Is_Planning_Selection_Valid() {
    STAND_IN("Is_Planning_Selection_Valid");
    return true;
}

bool Planning_Can_Add() {
    STAND_IN("Planning_Can_Add");
    return true;
}

// Planning mode is never on until its owner comes: orders always go to the outgoing list.
bool Planning_Is_Active() {
    STAND_IN("Planning_Is_Active");
    return false;
}

void Planning_Send_Event(EventClass const&) {
    STAND_IN("Planning_Send_Event");
}

void Planning_Refuse_Event(EventClass const&) {
    STAND_IN("Planning_Refuse_Event");
}

void Planning_Select_Members(TechnoClass*) {
    STAND_IN("Planning_Select_Members");
}

// No attack-move toggle before the keyboard commands: only the two held modifiers give it.
bool Can_Force_Order() {
    STAND_IN("Can_Force_Order");
    if (Keyboard == nullptr || CurrentObject.Count() == 0) return false;
    bool const force_attack =
        Keyboard->Down(Options.ForceAttackKey1 & 0xFFFF) || Keyboard->Down(Options.ForceAttackKey2 & 0xFFFF);
    bool const select =
        Keyboard->Down(Options.SelectKey1 & 0xFFFF) || Keyboard->Down(Options.SelectKey2 & 0xFFFF);
    if (!force_attack || !select) return false;
    for (int index = 0; index < CurrentObject.Count(); index++) {
        ObjectClass const* object = CurrentObject[index];
        if (!object->Is_Techno_Kind() || !static_cast<TechnoClass const*>(object)->CanAttackOnTheMove())
            return false;
    }
    return true;
}

void Clear_Attack_Move_Flag() {
    STAND_IN("Clear_Attack_Move_Flag");
}

DynamicVectorClass<UICommandCall> UICommandCalls;

// What the order and view commands do comes with them; until then a command runs and nothing
// happens.

void Command_Deploy() {
    STAND_IN("Command_Deploy");
    UICommandCalls.Add({"Command_Deploy", 0});
}

void Command_Guard() {
    STAND_IN("Command_Guard");
    UICommandCalls.Add({"Command_Guard", 0});
}

void Command_Stop() {
    STAND_IN("Command_Stop");
    UICommandCalls.Add({"Command_Stop", 0});
}

void Command_Scatter() {
    STAND_IN("Command_Scatter");
}

void Command_Cheer() {
    STAND_IN("Command_Cheer");
    UICommandCalls.Add({"Command_Cheer", 0});
}

void Command_Beacon() {
    STAND_IN("Command_Beacon");
    UICommandCalls.Add({"Command_Beacon", 0});
}

void Command_Planning_Mode_On(bool) {
    STAND_IN("Command_Planning_Mode_On");
    UICommandCalls.Add({"Command_Planning_Mode_On", 0});
}

void Command_Planning_Mode_Off(bool) {
    STAND_IN("Command_Planning_Mode_Off");
    UICommandCalls.Add({"Command_Planning_Mode_Off", 0});
}

void Delete_Command() {
    STAND_IN("Delete_Command");
}

void Command_Ally() {
    STAND_IN("Command_Ally");
}

void Command_Set_View(int) {
    STAND_IN("Command_Set_View");
}

void Command_View(int) {
    STAND_IN("Command_View");
}

void Jump_To_Radar_Event() {
    STAND_IN("Jump_To_Radar_Event");
}

void Command_Sidebar_Scroll(bool, int) {
    STAND_IN("Command_Sidebar_Scroll");
}

void Command_Sidebar_Page(bool, int) {
    STAND_IN("Command_Sidebar_Page");
}

void Command_Tab(int) {
    STAND_IN("Command_Tab");
}

void Command_Screen_Capture() {
    STAND_IN("Command_Screen_Capture");
}

void Command_Taunt(int) {
    STAND_IN("Command_Taunt");
}

// Planning mode holds nothing to leave yet.
void Planning_End() {
    STAND_IN("Planning_End");
}

// The command bar's attack-move comes with the order commands: it is noted.
void Command_Attack_Move() {
    STAND_IN("Command_Attack_Move");
    UICommandCalls.Add({"Command_Attack_Move", 0});
}

INoticeSink* PlanningSink = nullptr;

void Planning_Set_Sink(INoticeSink* sink) {
    STAND_IN("Planning_Set_Sink");
    PlanningSink = sink;
}
