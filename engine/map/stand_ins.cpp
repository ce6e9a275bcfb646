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

// No monster exists to run these yet.
void VeinholeMonsterClass::Reduce_Veins_At(CellClass*) {
    STAND_IN("VeinholeMonsterClass::Reduce_Veins_At");
}

void VeinholeMonsterClass::Clear_Growth() {
    STAND_IN("VeinholeMonsterClass::Clear_Growth");
}

void VeinholeMonsterClass::Build_Growth_Queue() {
    STAND_IN("VeinholeMonsterClass::Build_Growth_Queue");
}

void VeinholeMonsterClass::Build_Shrinking_Queue() {
    STAND_IN("VeinholeMonsterClass::Build_Shrinking_Queue");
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
