// Tags: the links between the map's objects and their triggers, as far as the scenario record
// asks them.
#pragma once

class TagClass {
public:
    // Every trigger's timed events linked to global (local) variable `index` start again.
    static void All_Timer_Global_Reset(int index);
    static void All_Timer_Local_Reset(int index);
};

// Calls the stand-ins have taken, for the tests of their callers; they go with the stand-ins.
extern int TagGlobalResetCalls;
extern int TagLocalResetCalls;
