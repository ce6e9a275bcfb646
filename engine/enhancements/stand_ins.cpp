// Stand-ins of the native enhancements until their subsystem is built: the screen keeps its size,
// the sidebar runs the screen's height, and a main-loop pass ends the game at once.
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

bool RB_Main_Loop_Seam() {
    STAND_IN("RB_Main_Loop_Seam");
    return true;
}

#if TV2_EDITION_QM
void qm_native_play_over() {
    STAND_IN("qm_native_play_over");
}
#endif
