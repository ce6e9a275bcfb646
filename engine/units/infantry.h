// Soldiers on the map: made from a type for a house, listed in Infantry and in TargetIndex.
#pragma once

#include "techno/foot.h"

class InfantryTypeClass;

class InfantryClass : public FootClass {
    CONCRETE_TECHNO_DECLARED(InfantryClass, InfantryTypeClass)

public:
    // Plays one of the soldier's actions; false when it cannot now.
    bool Do_Action(int action, bool force, bool unused);

    // A cyborg has survived its first kill.
    bool WasSpared = false;
};

extern GUID CLSID_InfantryClass;
TV2_ORIGINAL_NAME(InfantryClass, "InfantryClass");
