// Stand-ins of the world effects until the effects subsystem is built: there are no effects to
// advance, no screen effect runs, and no animation, trail or light image is made.
#include <cmath>

#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/linetrail.h"
#include "effects/lightsrc.h"
#include "effects/psys.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/standin.h"
#include "frontend/options.h"

ParticleSystemClass* GasSystem = nullptr;

void SpotLightClass::One_Time() {
    STAND_IN("SpotLightClass::One_Time");
}

void IonBlastClass::One_Time() {
    STAND_IN("IonBlastClass::One_Time");
}

namespace {

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

} // namespace

void Adjust_Tile_RGB(int& scale, int& intensity, int& red, int& green, int& blue) {
    STAND_IN("Adjust_Tile_RGB");
    red = Clamp(red, 0, 2000);
    green = Clamp(green, 0, 2000);
    blue = Clamp(blue, 0, 2000);
    scale = 0x10000;
    if (red == 1000 && green == 1000 && blue == 1000) {
        if (intensity > 2000) intensity = 2000;
        return;
    }
    int* largest = &blue;
    if (red >= green && red >= blue) {
        largest = &red;
    } else if (green >= red && green >= blue) {
        largest = &green;
    }
    double const product = double(*largest) * 65.536;
    scale = int(product);
    if (scale > 65) {
        // Red divides by the exact product, the others by the truncated one.
        double const divisor = largest == &red ? product : double(scale);
        for (int* channel : {&red, &green, &blue}) {
            if (channel != largest) *channel = int(double(*channel) * 65536.0 / divisor);
        }
        *largest = 1000;
        long long const level = (static_cast<long long>(scale) * intensity) >> 16;
        intensity = level > 2000 ? 2000 : int(level);
        return;
    }
    scale = 0x10000;
    red = green = blue = 1000;
    intensity = 0;
}

void Clamp_Tile_RGB(int& red, int& green, int& blue) {
    STAND_IN("Clamp_Tile_RGB");
    static int const masks[3] = {-128, -64, -32};
    red = Clamp(red, 0, 1000);
    green = Clamp(green, 0, 1000);
    blue = Clamp(blue, 0, 1000);
    if (Options.DetailLevel >= 0 && Options.DetailLevel <= 2) {
        int const mask = masks[Options.DetailLevel];
        red &= mask;
        green &= mask;
        blue &= mask;
    }
}

bool IonStormClass::Is_Ion_Storm_Active() {
    STAND_IN("IonStormClass::Is_Ion_Storm_Active");
    return false;
}

void IonStormClass::AI() {
    STAND_IN("IonStormClass::AI");
}

void SpotLightClass::Update_All() {
    STAND_IN("SpotLightClass::Update_All");
}

void LaserDrawClass::Update_All() {
    STAND_IN("LaserDrawClass::Update_All");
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

// No trail or light image exists yet: none is made.
LineTrail* New_Line_Trail(RGBClass const&, int, ObjectClass*) {
    STAND_IN("New_Line_Trail");
    return nullptr;
}

void LineTrail::Release_Owner() {
    STAND_IN("LineTrail::Release_Owner");
}

AlphaShapeClass* New_Alpha_Shape(ObjectClass*, int, int) {
    STAND_IN("New_Alpha_Shape");
    return nullptr;
}

void IonStormClass::Ion_Storm_End() {
    STAND_IN("IonStormClass::Ion_Storm_End");
}

void IonStormClass::Init() {
    STAND_IN("IonStormClass::Init");
}

void IonStormClass::Apply_Secondary_Effect() {
    STAND_IN("IonStormClass::Apply_Secondary_Effect");
}

void LightSourceClass::Reset() {
    STAND_IN("LightSourceClass::Reset");
}

// No particle systems yet: the gas cloud is not made.
ParticleSystemClass* Make_Gas_System(Coord const&) {
    STAND_IN("Make_Gas_System");
    return nullptr;
}

void Clear_Gas_System() {
    STAND_IN("Clear_Gas_System");
    GasSystem = nullptr;
}
