// Combat-capable objects, as far as the map layer keeps their in-view flag.
#pragma once

#include "foundation/vector.h"
#include "objects/radio.h"

class HouseClass;

class TechnoClass : public RadioClass {
public:
    TechnoClass();
    TechnoClass(NoInitClass const& noinit);

    HouseClass* Owner_HouseClass() const override;
    // Production time of the object in frames.
    virtual int Time_To_Build() const;

    // The techno's cell lies in the visible rectangle.
    bool IsInView = false;
    HouseClass* House = nullptr;
    // What the factory charged for the object.
    int PurchasePrice = 0;
};

TV2_ORIGINAL_NAME(TechnoClass, "TechnoClass");

// Every techno of the game.
extern DynamicVectorClass<TechnoClass*> Technos;
