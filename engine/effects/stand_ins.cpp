// Stand-ins of the world effects until the effects subsystem is built: there are no effects to
// advance, no screen effect runs, and no animation, trail or light image is made.
#include <cmath>

#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/linetrail.h"
#include "effects/lightsrc.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/standin.h"
#include "frontend/options.h"

void IonBlastClass::One_Time() {
    STAND_IN("IonBlastClass::One_Time");
}

bool IonStormClass::Is_Ion_Storm_Active() {
    STAND_IN("IonStormClass::Is_Ion_Storm_Active");
    return false;
}

void IonStormClass::AI() {
    STAND_IN("IonStormClass::AI");
}

void IonBlastClass::Update_All() {
    STAND_IN("IonBlastClass::Update_All");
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

void IonStormClass::Ion_Storm_End() {
    STAND_IN("IonStormClass::Ion_Storm_End");
}

void IonStormClass::Init() {
    STAND_IN("IonStormClass::Init");
}

void IonStormClass::Apply_Secondary_Effect() {
    STAND_IN("IonStormClass::Apply_Secondary_Effect");
}
