// The members of the map and its cells that later subsystems carry: each says so once and fails
// the way its routine fails.
#include "foundation/standin.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"

unsigned CellClass::Preview_Cell_Color(unsigned char&, bool) const {
    NOT_CARRIED("CellClass::Preview_Cell_Color");
    return 0;
}

// ---- The resource's growth and spread, with the resource on cells. ----

// No queue is made before the growth system: none is met here.
// ---- Buildings and terrain objects in cells. ----

int Occupier_Passability(CellClass const&) {
    NOT_CARRIED("Occupier_Passability");
    return -1;
}
