// Aircraft on the map: made from a type for a house, listed in Aircraft and in TargetIndex.
#pragma once

#include "techno/foot.h"

class AircraftTypeClass;

class AircraftClass : public FootClass {
    CONCRETE_TECHNO_DECLARED(AircraftClass, AircraftTypeClass)
};

extern GUID CLSID_AircraftClass;
TV2_ORIGINAL_NAME(AircraftClass, "AircraftClass");
