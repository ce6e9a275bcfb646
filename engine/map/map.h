// The map, as far as the packed targets and the detaching of dying things need it: the cell at
// a position, and letting go of a dying thing.
#pragma once

#include "foundation/coord.h"

class AbstractClass;
class CellClass;

class MapClass {
public:
    virtual ~MapClass() {}

    // The cell at a position; a position without a cell gives the shared dummy cell with that
    // position written into it.
    CellClass& operator[](Cell const& cell);
    CellClass& operator[](Coord const& coord);

    virtual void Detach(AbstractClass const* thing, bool all);
};

// The shared dummy cell, known by its address.
extern CellClass InvalidCell;
