// Planning mode's resets and the remembered type-select names, as the start-up and the shutdown
// reach them.
#pragma once

void Planning_Reset();
void Planning_Reset_Wrapper();
void Free_Type_Select_List();
// Runs the keyboard command of that name once.
void Execute_Command(char const* name);
