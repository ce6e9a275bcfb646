// The scenario record's unique numbers and the clearing of a scenario.
#include "game/scenario.h"

ScenarioClass* Scen = nullptr;

namespace {
constexpr int FIRST_UNIQUE_ID = 1000000;
}

ScenarioClass::ScenarioClass() : UniqueIDCounter(FIRST_UNIQUE_ID), Theater(THEATER_NONE) {}

// The counter wraps as the game's 32-bit counter did, without undefined behaviour.
int ScenarioClass::Get_Unique_ID() {
    UniqueIDCounter = int(unsigned(UniqueIDCounter) + 1u);
    return UniqueIDCounter;
}

// The counter is set when the clearing starts and set again once everything is cleared, since
// things destroyed during the clearing may make others.
void Clear_Scenario() {
    if (Scen == nullptr) return;
    Scen->UniqueIDCounter = FIRST_UNIQUE_ID;
    Scen->UniqueIDCounter = FIRST_UNIQUE_ID;
}
