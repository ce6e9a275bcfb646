// Planning mode's resets, its frame steps and the remembered type-select names, as the start-up,
// the frame and the shutdown reach them.
#pragma once

class TechnoClass;

// A techno's place in planning mode: the node chain of orders planned for it.
class PlanningTokenClass {
public:
    // Frees a token and the nodes it holds.
    static void Destroy(PlanningTokenClass* token);
};
// The token of a new techno; null while planning mode holds none.
PlanningTokenClass* Planning_New_Token(TechnoClass* techno);
// Moves the token on to its next planned order; false when there is none.
bool TryNextPlanningTokenNode(PlanningTokenClass* token);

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
