// Stand-ins of the world effects until the effects subsystem is built: there are no effects to
// advance, and no screen effect runs.
#include "effects/psys.h"
#include "effects/worldfx.h"
#include "foundation/standin.h"

ParticleSystemClass* GasSystem = nullptr;

void SpotLightClass::Update_All() {
    STAND_IN("SpotLightClass::Update_All");
}

void LaserDrawClass::Update_All() {
    STAND_IN("LaserDrawClass::Update_All");
}

void IonStormClass::AI() {
    STAND_IN("IonStormClass::AI");
}

void LightSourceClass::Process_Lighting(int, bool) {
    STAND_IN("LightSourceClass::Process_Lighting");
}

void IonBlastClass::Update_All() {
    STAND_IN("IonBlastClass::Update_All");
}

void AlphaShapeClass::Update_All() {
    STAND_IN("AlphaShapeClass::Update_All");
}

bool NukeFlash::IsFadingIn() {
    STAND_IN("NukeFlash::IsFadingIn");
    return false;
}

bool NukeFlash::IsFadingOut() {
    STAND_IN("NukeFlash::IsFadingOut");
    return false;
}

#if TV2_EDITION_QM
void ChronoScreenEffect::Update() {
    STAND_IN("ChronoScreenEffect::Update");
}

bool ChronoScreenEffect::Active() {
    STAND_IN("ChronoScreenEffect::Active");
    return false;
}

bool PsyDom::Active() {
    STAND_IN("PsyDom::Active");
    return false;
}
#endif
