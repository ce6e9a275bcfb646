// The members of the map and its cells that later subsystems carry: each says so once and fails
// the way its routine fails.
#include "foundation/standin.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"

bool CellClass::Goodie_Check(FootClass*) {
    NOT_CARRIED("CellClass::Goodie_Check");
    return false;
}

// ---- The resource's growth and spread, with the resource on cells. ----

// No queue is made before the growth system: none is met here.
// ---- Buildings and terrain objects in cells. ----

int Occupier_Passability(CellClass const&) {
    NOT_CARRIED("Occupier_Passability");
    return -1;
}
