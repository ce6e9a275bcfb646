// Stand-ins of the resource's passes and of the vein system until they are built, of the map's own
// frame step and shroud refresh, of the fogged objects, and of smudge objects, which only place
// their smudge.
#include "foundation/standin.h"
#include "display/mouse.h"
#include "foundation/standin.h"
#include "map/cell.h"
#include "map/fog.h"
#include "map/map.h"
#include "techno/techno.h"
#include "map/smudge.h"
#include "map/smudtype.h"
#include "map/vein.h"
#include "map/verdite.h"

void VeinholeMonsterClass::Reset() {
    STAND_IN("VeinholeMonsterClass::Reset");
}

void VeinholeMonsterClass::Clear_Global_Data() {
    STAND_IN("VeinholeMonsterClass::Clear_Global_Data");
}

void VerditeClass::Verdite_Growth() {
    STAND_IN("VerditeClass::Verdite_Growth");
}

void VerditeClass::Verdite_Spread() {
    STAND_IN("VerditeClass::Verdite_Spread");
}

// A smudge object places itself and goes: until smudges are objects, only the placement is made.
SmudgeClass::SmudgeClass(SmudgeTypeClass const* type, Coord const& coord, HousesType) {
    STAND_IN("SmudgeClass");
    if (type == nullptr || coord == COORD_NONE) return;
    type->Place(Cell(short(coord.X / 256), short(coord.Y / 256)));
}

// No crates expire or respawn yet.
void MapClass::Logic() {
    STAND_IN("MapClass::Logic");
}

void Update_Fogged_Objects() {
    STAND_IN("Update_Fogged_Objects");
}
