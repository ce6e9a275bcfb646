// The vehicle, soldier and aircraft operations that later issues build: each says "not carried"
// once and then does what the foot object does, or answers as nothing of its kind would.
#include "foundation/standin.h"
#include "units/infantry.h"
#include "units/unit.h"

// ---- Vehicles ----

int UnitClass::Pip_Count() const {
    NOT_CARRIED("UnitClass::Pip_Count");
    return FootClass::Pip_Count();
}

// The tunnelling vehicle heads straight for its target until its routes are planned.
AbstractClass* UnitClass::Plan_Route(AbstractClass* target) {
    NOT_CARRIED("UnitClass::Plan_Route");
    return target;
}

// The building a vehicle deploys into comes with the buildings' placement; until then no
// building can be made and the vehicle stays.
BuildingClass* UnitClass::Make_Deployed_Building(Cell const&) {
    NOT_CARRIED("UnitClass::Make_Deployed_Building");
    return nullptr;
}
