// Combat-capable objects, as far as the map layer keeps their in-view flag.
#pragma once

#include "foundation/vector.h"
#include "objects/object.h"

class HouseClass;

class TechnoClass : public ObjectClass {
public:
    // The techno's cell lies in the visible rectangle.
    bool IsInView = false;
    HouseClass* House = nullptr;
};

// Every techno of the game.
extern DynamicVectorClass<TechnoClass*> Technos;
