// Stand-ins of the world effects until the effects subsystem is built.
#include "effects/ionblast.h"
#include "effects/psys.h"
#include "effects/spotlight.h"
#include "foundation/standin.h"

ParticleSystemClass* GasSystem = nullptr;

void SpotLightClass::One_Time() {
    STAND_IN("SpotLightClass::One_Time");
}

void IonBlastClass::One_Time() {
    STAND_IN("IonBlastClass::One_Time");
}
