// What the game-mode files share: the list messages the modes and teams fill controls with, the
// start list's flag count, and the start cells' arithmetic.
#pragma once

#include <windows.h>

#include "foundation/coord.h"

class HouseClass;

namespace modes {

// A combo box's messages, and the owner-drawn list's.
enum : UINT {
    COMBO_ADD = 323,
    COMBO_RESET = 331,
    COMBO_SELECT = 334,
    COMBO_SET_DATA = 337,
    LIST_RESET = 388,
    LIST_SELECT = 390,
    LIST_SET_DATA = 410,
    LIST_ADD_WIDE = 1229,
};

// The start list's taken flags: one per start point.
enum { START_FLAGS = 16 };

// The distance of two start cells: their differences as 16-bit values, truncated.
int Cell_Distance(Cell const& a, Cell const& b);
// The house starts at the cell (the expansion's spawn cell, the base edition's base coordinate).
void Set_Start(HouseClass* house, Cell const& cell);
// The house's base coordinate and the cell of its base centre, as each edition keeps them.
Coord Base_Coord(HouseClass const* house);
Cell Base_Cell(HouseClass const* house);
// The start of a house that finds no free point: its own waypoint, else the map's centre, the same
// on every machine; logged.
Cell No_Free_Start(int house);

} // namespace modes
