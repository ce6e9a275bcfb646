// The map's cell lookup and its letting go of dying things.
#include "map/map.h"

#include "map/cell.h"

CellClass InvalidCell;

// No cells are held yet: every position is off the map.
CellClass& MapClass::operator[](Cell const& cell) {
    InvalidCell.CellID = cell;
    return InvalidCell;
}

CellClass& MapClass::operator[](Coord const& coord) {
    return (*this)[Cell(short(coord.X / 256), short(coord.Y / 256))];
}

void MapClass::Detach(AbstractClass const*, bool) {}
