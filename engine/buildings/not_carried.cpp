// The building operations that later building work brings: each says "not carried" once and then
// does what the techno layer does, or fails as the routine would.
#include "buildings/building.h"
#include "effects/anim.h"
#include "foundation/standin.h"

#if !TV2_EDITION_QM
void BuildingClass::Charging_AI() {
    NOT_CARRIED("BuildingClass::Charging_AI");
}

bool BuildingClass::Charge_Turret() {
    NOT_CARRIED("BuildingClass::Charge_Turret");
    return false;
}

void BuildingClass::Discharge_Turret() {
    NOT_CARRIED("BuildingClass::Discharge_Turret");
}

#endif
