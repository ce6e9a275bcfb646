// Aircraft on the map: their list, their index entry and their saved record.
#include "units/aircraft.h"

#include "units/airctype.h"
#include "foundation/globals.h"
#include "objects/tracker.h"
#include "save/savemap.h"

GUID CLSID_AircraftClass = {0x0E272DC2, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

CONCRETE_TECHNO_DEFINED(AircraftClass, FootClass, AircraftTypeClass, RTTI_AIRCRAFTTYPE, Aircraft,
                        RTTI_AIRCRAFT, CLSID_AircraftClass)
