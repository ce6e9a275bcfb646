// Objects that move: units, infantry and aircraft, each in the list of everything that moves.
#pragma once

#include "techno/techno.h"

class FootClass : public TechnoClass {
public:
    // Enters Feet.
    explicit FootClass(HouseClass* house = nullptr);
    FootClass(NoInitClass const& noinit);
    ~FootClass() override;
};

TV2_ORIGINAL_NAME(FootClass, "FootClass");

// Every foot object of the game.
extern DynamicVectorClass<FootClass*> Feet;
