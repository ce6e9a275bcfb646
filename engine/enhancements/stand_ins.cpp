// Stand-ins of the native enhancements until their subsystem is built: the screen keeps its size,
// the sidebar runs the screen's height, the map has no zoom, and the in-play state is kept.
#include "enhancements/enhance.h"
#include "foundation/standin.h"

#if !TV2_EDITION_QM
void RB_Render_Size(int*, int*) {
    STAND_IN("RB_Render_Size");
}
#endif

int RB_Sidebar_Height(int screen_height) {
    STAND_IN("RB_Sidebar_Height");
    return screen_height;
}

namespace {
bool InPlay = false;
}

void tv2_enh_in_play(bool on) {
    STAND_IN("tv2_enh_in_play");
    InPlay = on;
}

// The base edition's zoom frame sets the in-play state itself.
void RB_Map_Zoom_Frame() {
    STAND_IN("RB_Map_Zoom_Frame");
#if !TV2_EDITION_QM
    InPlay = true;
#endif
}

void RB_Map_Zoom_End() {
    STAND_IN("RB_Map_Zoom_End");
    InPlay = false;
}

void RB_Dialog_Screen(bool) {
    STAND_IN("RB_Dialog_Screen");
}

void RB_Map_Zoom_Leave() {
    STAND_IN("RB_Map_Zoom_Leave");
}

void RB_Map_Zoom_Start() {
    STAND_IN("RB_Map_Zoom_Start");
}

#if TV2_EDITION_QM
// No game mode: the resolution stays.
bool Qm_Game_Mode_Change(int&, int&) {
    STAND_IN("Qm_Game_Mode_Change");
    return false;
}
#endif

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

bool tv2_enh_modern_controls() {
    STAND_IN("tv2_enh_modern_controls");
    return false;
}

// Without the map zoom the whole view is shown and the corner stays where it is.
void Qm_Timer_Corner(int&, int&) {
    STAND_IN("Qm_Timer_Corner");
}

#if TV2_EDITION_QM
void Qm_Map_Zoom_Load() {
    STAND_IN("Qm_Map_Zoom_Load");
}
#else
void RB_Map_Zoom_Load() {
    STAND_IN("RB_Map_Zoom_Load");
}
#endif
