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

// The building a vehicle deploys into comes with the buildings' placement; until then no
// building can be made and the vehicle stays.
BuildingClass* UnitClass::Make_Deployed_Building(Cell const&) {
    NOT_CARRIED("UnitClass::Make_Deployed_Building");
    return nullptr;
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
