// Houses, as far as the map layer asks them: whether the local player controls one, and the
// local player's own house.
#pragma once

#include "objects/abstract.h"

class HouseClass : public AbstractClass {
public:
    // True for a house that the local player controls.
    bool Is_Player_Control() const;
};

// The local player's house; null until a game has houses.
extern HouseClass* PlayerPtr;
