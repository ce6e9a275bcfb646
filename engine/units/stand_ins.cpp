// Stand-ins of vehicles, infantry and aircraft until those subsystems are built.
#include "foundation/standin.h"
#include "units/infantry.h"
#include "units/airctype.h"

void AircraftTypeClass::One_Time() {
    STAND_IN("AircraftTypeClass::One_Time");
}

// The soldiers' actions come with the infantry's drawing; none plays yet.
bool InfantryClass::Do_Action(int, bool, bool) {
    STAND_IN("InfantryClass::Do_Action");
    return false;
}
