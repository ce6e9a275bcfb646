// The native enhancements' seams in the game flow: the render size, the sidebar height for a
// screen height, the main loop's pass and the end of play.
#pragma once

#if !TV2_EDITION_QM
// May enlarge the game screen for the render scale.
void RB_Render_Size(int* width, int* height);
#endif
// The sidebar's height on a screen of that height.
int RB_Sidebar_Height(int screen_height);
// One pass of the main loop with the port's frame duties; true when the game is over.
bool RB_Main_Loop_Seam();
#if TV2_EDITION_QM
void qm_native_play_over();
#endif
