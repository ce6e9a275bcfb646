// The radiation sites that the logic tick advances, and the world's pulses of the
// electromagnetic weapon.
#pragma once

#include "foundation/vector.h"

class RadSiteClass {
public:
    // Lets the site's radiation decay by one frame.
    void AI();
};

extern DynamicVectorClass<RadSiteClass*> RadSites;

class EMPulseClass {
public:
    static void Update_All();
    static void Reset();
};
