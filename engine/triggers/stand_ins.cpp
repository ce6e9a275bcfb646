// Stand-ins of the triggers until the trigger subsystem is built.
#include "foundation/standin.h"
#include "triggers/tag.h"

int TagGlobalResetCalls = 0;
int TagLocalResetCalls = 0;

void TagClass::All_Timer_Global_Reset(int) {
    STAND_IN("TagClass::All_Timer_Global_Reset");
    TagGlobalResetCalls++;
}

void TagClass::All_Timer_Local_Reset(int) {
    STAND_IN("TagClass::All_Timer_Local_Reset");
    TagLocalResetCalls++;
}
