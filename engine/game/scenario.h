// The record of the running scenario, as far as the unique numbers of game things need it.
#pragma once

#include "foundation/defines.h"

class ScenarioClass {
public:
    ScenarioClass();

    // Adds 1 to the counter and answers the new value; nothing handles its overflow.
    int Get_Unique_ID();

    // The last unique number handed to a game thing.
    int UniqueIDCounter;
    // The player's input is locked for the whole game.
    bool InputLocked = false;
    // The current theater, THEATER_NONE until a scenario names one.
    TheaterType Theater;
};

// The one scenario record, made by the game's start-up; null before.
extern ScenarioClass* Scen;

// Clears the scenario before one is read or a game is loaded; the first thing made afterwards
// gets 1,000,001.
void Clear_Scenario();
