// Stand-ins of commands, input and beacons until their subsystems are built.
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "input/beacon.h"
#include "input/command.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "techno/techno.h"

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

void Planning_Refuse_Event(EventClass const&) {
    STAND_IN("Planning_Refuse_Event");
}

void Planning_Select_Members(TechnoClass*) {
    STAND_IN("Planning_Select_Members");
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

DynamicVectorClass<char const*> PlanningRefusedLabels;

// The refusals are recorded, not yet shown or heard.
void Planning_Refuse(char const* label) {
    STAND_IN("Planning_Refuse");
    PlanningRefusedLabels.Add(label);
}

void Planning_Refuse_Command(int kind) {
    STAND_IN("Planning_Refuse_Command");
    static char const* const labels[] = {"MSG:PostTerminatingCommand", "MSG:PostContinualCommand",
                                         "MSG:NodeMaximum"};
    if (kind >= 0 && kind < 3) PlanningRefusedLabels.Add(labels[kind]);
}

void Planning_Refuse_Order(EventClass const& event) {
    STAND_IN("Planning_Refuse_Order");
    if (event.Type == EVENT_IDLE) PlanningRefusedLabels.Add("MSG:PlanningModeNoStop");
    if (event.Type == EVENT_SCATTER) PlanningRefusedLabels.Add("MSG:PlanningModeNoScatter");
    if (event.Type == EVENT_DEPLOY) PlanningRefusedLabels.Add("MSG:PlanningModeNoDeploy");
}

// No node is drawn yet, so none is under the mouse.
void Planning_Hover() {
    STAND_IN("Planning_Hover");
}
