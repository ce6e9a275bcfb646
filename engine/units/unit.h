// Vehicles on the map: made from a type for a house, listed in Units and in TargetIndex.
#pragma once

#include "techno/foot.h"

class UnitTypeClass;

class UnitClass : public FootClass {
    CONCRETE_TECHNO_DECLARED(UnitClass, UnitTypeClass)
};

extern GUID CLSID_UnitClass;
TV2_ORIGINAL_NAME(UnitClass, "UnitClass");
