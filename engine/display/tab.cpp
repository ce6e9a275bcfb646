// The command bar's layout: the command names, each command's slot and the listed slot count.
#include "display/tab.h"

#include <cstring>

#include "display/mouse.h"
#include "originalglobals.h"

int NoAdvancedCommand = -1;

char const* CommandBarNames[COMMAND_NAME_COUNT] = {"Team01", "Team02",       "Team03", "TypeSelect",
                                                   "Deploy", "AttackMove",   "Guard",  "Beacon",
                                                   "Stop",   "PlanningMode", "Cheer"};
#if TV2_EDITION_QM
// The expansion's names and its no-command value are its executable's; these are the base game's.
TV2_ORIGINAL_GLOBAL(NoAdvancedCommand, 4, 0)
TV2_ORIGINAL_GLOBAL(CommandBarNames, 4 * COMMAND_NAME_COUNT, 2)
#endif

int TabClass::SlotButton[COMMAND_SLOT_COUNT] = {};
int TabClass::ButtonRows = 0;

// Exact comparison, letter case included.
int TabClass::Command_From_Name(char const* name) {
    if (name == nullptr) return NoAdvancedCommand;
    for (int command = 0; command < COMMAND_NAME_COUNT; ++command) {
        if (CommandBarNames[command] != nullptr && std::strcmp(CommandBarNames[command], name) == 0) {
            return command;
        }
    }
    return NoAdvancedCommand;
}

void TabClass::Set_Command_Position(int command, int position) {
    if (command < 0 || command >= COMMAND_SLOT_COUNT) return;
    SlotButton[command] = position;
}

int TabClass::Get_Command_Position(int command) {
    if (command < 0 || command >= COMMAND_SLOT_COUNT) return NoAdvancedCommand;
    return SlotButton[command];
}

// The bar's geometry follows from the count once the sidebar's art is loaded; until then the
// count is all there is to keep.
void TabClass::Set_Button_Count(int count) {
    ButtonRows = count;
}
