// Trigger tags, as far as the cells that carry them, the map's tag list and the scenario record
// need them.
#pragma once

#include "foundation/globals.h"
#include "objects/abstract.h"

class TagClass : public AbstractClass {
public:
    // Every trigger's timed events linked to global (local) variable `index` start again.
    static void All_Timer_Global_Reset(int index);
    static void All_Timer_Local_Reset(int index);

    // Counts the cells and objects that carry the tag.
    int AttachCount = 0;
};

// Calls the stand-ins have taken, for the tests of their callers; they go with the stand-ins.
extern int TagGlobalResetCalls;
extern int TagLocalResetCalls;
