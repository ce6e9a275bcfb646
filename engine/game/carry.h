// A record of one carried object: a unit, building or infantry soldier noted in one mission to
// be made again in a later one.
#pragma once

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/link.h"

class TechnoClass;

class CarryoverClass : public LinkClass {
public:
    // Notes the object; null gives an empty record.
    CarryoverClass(TechnoClass* techno = nullptr);
    ~CarryoverClass() override = default;

    // Makes the noted object again in the present mission; answers false in every case.
    bool Create() const;

    RTTIType RTTI;
    // The place of the object's type in its type list; set for units, buildings and infantry.
    int Type;
    Cell Position;
    int Strength;
    HousesType House;
};
