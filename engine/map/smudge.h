// Smudges on the map, as far as a smudge type leaves one.
#pragma once

#include "foundation/coord.h"

class SmudgeTypeClass;

class SmudgeClass {
public:
    // Marks the cells of the coordinate's cell with the smudge; at COORD_NONE it marks none.
    SmudgeClass(SmudgeTypeClass const* type, Coord const& coord, HousesType house = HOUSE_NONE);
};
