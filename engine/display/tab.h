// The command bar's layout that the tab layer of the display chain keeps for the whole program:
// the command names, the bar slot of each command and the number of listed slots.
#pragma once

// Slots of the command bar, and the commands that have a name.
constexpr int COMMAND_SLOT_COUNT = 25;
constexpr int COMMAND_NAME_COUNT = 11;

// A command without a button, and what an unknown command name gives. The expansion's value, like
// its names, comes with the game executable's tables.
extern int NoAdvancedCommand;

// The names Command_From_Name compares with, by command number.
extern char const* CommandBarNames[COMMAND_NAME_COUNT];
