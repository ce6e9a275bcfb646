// The vehicle, soldier and aircraft operations that later issues build: each says "not carried"
// once and then does what the foot object does, or answers as nothing of its kind would.
#include "foundation/standin.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/unit.h"

// ---- Vehicles ----

LONG STDMETHODCALLTYPE UnitClass::INoticeSink_Unknown(DWORD code, DWORD value) {
    NOT_CARRIED("UnitClass::INoticeSink_Unknown");
    return FootClass::INoticeSink_Unknown(code, value);
}

// ---- Soldiers ----

void InfantryClass::DisguiseAs(AbstractClass* target) {
    NOT_CARRIED("InfantryClass::DisguiseAs");
    FootClass::DisguiseAs(target);
}

#if TV2_EDITION_QM
bool InfantryClass::ChronoWarpTo(Coord coord) {
    NOT_CARRIED("InfantryClass::ChronoWarpTo");
    return FootClass::ChronoWarpTo(coord);
}

#endif
void InfantryClass::Berzerk() {
    NOT_CARRIED("InfantryClass::Berzerk");
    FootClass::Berzerk();
}

// ---- Aircraft ----

#if !TV2_EDITION_QM
// The base edition's slot of the fall's impact; nothing of the base calls it.
LONG STDMETHODCALLTYPE AircraftClass::INoticeSink_Unknown(DWORD code, DWORD value) {
    NOT_CARRIED("AircraftClass::INoticeSink_Unknown");
    return FootClass::INoticeSink_Unknown(code, value);
}

#endif
