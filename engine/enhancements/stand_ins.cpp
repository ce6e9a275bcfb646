// Stand-ins of the native enhancements until their subsystem is built: the screen keeps its size,
// the sidebar runs the screen's height, and the map has no zoom.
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

// The base edition's zoom frame sets the in-play state itself.
void RB_Map_Zoom_Frame() {
    STAND_IN("RB_Map_Zoom_Frame");
#if !TV2_EDITION_QM
    tv2_enh_in_play(true);
#endif
}

void RB_Map_Zoom_End() {
    STAND_IN("RB_Map_Zoom_End");
    tv2_enh_in_play(false);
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

// Without the map zoom the whole view is shown and the corner stays where it is.
void Qm_Timer_Corner(int&, int&) {
    STAND_IN("Qm_Timer_Corner");
}

#if TV2_EDITION_QM
// No art of the expansion's own to lay out.
void Qm_Art_Relayout() {
    STAND_IN("Qm_Art_Relayout");
}

void Qm_Map_Zoom_Load() {
    STAND_IN("Qm_Map_Zoom_Load");
}
#else
void RB_Map_Zoom_Load() {
    STAND_IN("RB_Map_Zoom_Load");
}
#endif
