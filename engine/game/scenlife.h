// The scenario's life beside its frames: holds and pauses, the locking of the player's input,
// the four endings, and the briefing again.
#pragma once

#include "foundation/defines.h"

class ScenarioClass;

void Pause_Scenario();
void Resume_Scenario();
// Ends one hold of the scenario.
void Release_Scenario();
void Lock_Scenario_Input();
void Unlock_Scenario_Input();
void Do_Win();
void Do_Lose();
void Do_Restart();
void Do_Abort();
// Shows the mission's briefing again.
void Restate_Mission(ScenarioClass* scenario);
// The display mode of play (true) or of the menus (false).
void Select_Game_Display_Mode(bool in_game);
// Starts the scenario of that file (null or empty: the scenario's own name) as part of the
// campaign; true on success.
bool Start_Scenario(char const* name, bool briefing, CampaignType campaign);
