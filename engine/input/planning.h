// Planning mode's resets, its frame steps and the remembered type-select names, as the start-up,
// the frame and the shutdown reach them.
#pragma once

void Planning_Reset();
void Planning_Reset_Wrapper();
// Leaves planning mode as a scenario is cleared.
void Planning_Reset_State();
// Frees the planning nodes that were let go this frame.
void Planning_Free_Nodes();
// Advances the planned paths by one frame.
void Planning_Update();
void Free_Type_Select_List();
// Runs the keyboard command of that name once.
void Execute_Command(char const* name);
