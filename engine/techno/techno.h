// Combat-capable objects, as far as the map layer keeps their in-view flag and the frame CRC
// reads their facings.
#pragma once

#include "foundation/facing.h"
#include "foundation/vector.h"
#include "objects/object.h"

class HouseClass;

class TechnoClass : public ObjectClass {
public:
    // The techno's cell lies in the visible rectangle.
    bool IsInView = false;
    HouseClass* House = nullptr;
    // The body's facing, and the turret's.
    FacingClass PrimaryFacing;
    FacingClass SecondaryFacing;
};

// Every techno of the game.
extern DynamicVectorClass<TechnoClass*> Technos;
