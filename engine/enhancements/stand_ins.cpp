// Stand-ins of the native enhancements until their subsystem is built: the screen keeps its size,
// the sidebar runs the screen's height, and the map has no zoom.
#include "enhancements/enhance.h"
#include "foundation/standin.h"

// The classic controls: a release keeps its action and a right click never orders.
ActionType RB_Modern_Left_Up(ObjectClass*&, ActionType action, bool) {
    STAND_IN("RB_Modern_Left_Up");
    return action;
}

void RB_Modern_Left_Done() {
    STAND_IN("RB_Modern_Left_Done");
}

bool RB_Modern_Right_Order(bool) {
    STAND_IN("RB_Modern_Right_Order");
    return false;
}

ActionType RB_Modern_Right_Action(ActionType) {
    STAND_IN("RB_Modern_Right_Action");
    return ACTION_NONE;
}

// The HD vehicles are not built yet: a game starts without them.
void RB_Hd_Vehicles_Start() {
    STAND_IN("RB_Hd_Vehicles_Start");
}
