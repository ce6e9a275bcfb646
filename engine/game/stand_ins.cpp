// Stand-ins of the game flow's later pieces: the scenario start, a multiplayer game's houses, and
// the scenario's holds, pauses, input locks, endings and briefing.
#include <cstdio>

#include "display/display.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "foundation/vector.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"

namespace {

void Not_Built(bool& said, char const* name) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "game: %s not built yet\n", name);
}

} // namespace

// No scenario start yet: the scenario cannot start.
bool Start_Scenario(char const*, bool, CampaignType) {
    static bool said;
    Not_Built(said, "Scenario start");
    return false;
}

void Pause_Scenario() {
    STAND_IN("Pause_Scenario");
}

void Resume_Scenario() {
    STAND_IN("Resume_Scenario");
}

// A hold ends when its timer runs out.
void Release_Scenario() {
    STAND_IN("Release_Scenario");
    if (Scen != nullptr && Scen->HoldCount > 0) Scen->HoldCount--;
}

void Lock_Scenario_Input() {
    STAND_IN("Lock_Scenario_Input");
}

void Unlock_Scenario_Input() {
    STAND_IN("Unlock_Scenario_Input");
}

// No next mission or score screen yet: every ending leaves the game.
void Do_Win() {
    STAND_IN("Do_Win");
    GameActive = false;
}

void Do_Lose() {
    STAND_IN("Do_Lose");
    GameActive = false;
}

void Do_Restart() {
    STAND_IN("Do_Restart");
    GameActive = false;
}

void Do_Abort() {
    STAND_IN("Do_Abort");
    GameActive = false;
}

void Restate_Mission(ScenarioClass*) {
    STAND_IN("Restate_Mission");
}

void Select_Game_Display_Mode(bool) {
    STAND_IN("Select_Game_Display_Mode");
}
