// The expansion's disk lasers, as far as the detaching of dying things and the logic tick need
// them.
#pragma once

#include "foundation/vector.h"

class AbstractClass;

class DiskLaserClass {
public:
    // Lets go of the thing.
    void PointerGotInvalid(AbstractClass const* thing);
    void AI();
};

#if TV2_EDITION_QM
extern DynamicVectorClass<DiskLaserClass*> DiskLasers;
#endif
