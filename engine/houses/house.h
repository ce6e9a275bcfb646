// Houses, as far as the map layer asks them: whether the local player controls one, its threat
// per region, and the local player's own house.
#pragma once

#include "objects/abstract.h"

class HouseClass : public AbstractClass {
public:
    // True for a house that the local player controls.
    bool Is_Player_Control() const;
    // The house's threat value of a threat region (the map's `Cell_Region` number).
    int Region_Threat_Value(int region) const;
};

// The local player's house; null until a game has houses.
extern HouseClass* PlayerPtr;
