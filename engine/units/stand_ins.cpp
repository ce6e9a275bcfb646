// Stand-ins of vehicles, infantry and aircraft until those subsystems are built.
#include "foundation/standin.h"
#include "units/infantry.h"
#include "units/airctype.h"
#include "units/kamikaze.h"

void AircraftTypeClass::One_Time() {
    STAND_IN("AircraftTypeClass::One_Time");
}

#if TV2_EDITION_QM
Kamikaze KamikazeInstance;

void Kamikaze::Remove(AbstractClass const*) {
    STAND_IN("Kamikaze::Remove");
}

void Kamikaze::Update() {
    STAND_IN("Kamikaze::Update");
}
#else
KamikazeClass Kamikazes;

void KamikazeClass::Remove(AbstractClass const*) {
    STAND_IN("KamikazeClass::Remove");
}

void KamikazeClass::Update() {
    STAND_IN("KamikazeClass::Update");
}
#endif

// The soldiers' actions come with the infantry's drawing; none plays yet.
bool InfantryClass::Do_Action(int, bool, bool) {
    STAND_IN("InfantryClass::Do_Action");
    return false;
}
