// Stand-ins of commands, input and beacons until their subsystems are built.
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "input/beacon.h"
#include "input/command.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "techno/techno.h"

void Planning_Free_Nodes() {
    STAND_IN("Planning_Free_Nodes");
}

void Planning_Update() {
    STAND_IN("Planning_Update");
}

// Planning mode holds no planned orders yet: nothing to execute, nothing to drop.
void Planning_Execute(EventClass const&) {
    STAND_IN("Planning_Execute");
}

void Planning_Clear_Techno(TechnoClass*, EventClass const*) {
    STAND_IN("Planning_Clear_Techno");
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

void Planning_Send_Event(EventClass const&) {
    STAND_IN("Planning_Send_Event");
}

void Planning_Refuse_Event(EventClass const&) {
    STAND_IN("Planning_Refuse_Event");
}

void Planning_Select_Members(TechnoClass*) {
    STAND_IN("Planning_Select_Members");
}

// Planning mode holds nothing to leave yet.
void Planning_End() {
    STAND_IN("Planning_End");
}

void Planning_Begin() {
    STAND_IN("Planning_Begin");
}

void Planning_Intro(bool, bool) {
    STAND_IN("Planning_Intro");
}

void Planning_Refuse_No_Guard_Area() {
    STAND_IN("Planning_Refuse_No_Guard_Area");
}

// No node is ever selected before planning mode makes them.
PlanningNodeClass* Planning_Selected_Node() {
    STAND_IN("Planning_Selected_Node");
    return nullptr;
}

void PlanningNodeClass::Send_Delete_Event() {
    STAND_IN("PlanningNodeClass::Send_Delete_Event");
}

