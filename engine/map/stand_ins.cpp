// Stand-ins of the resource's passes and of the vein system until they are built.
#include "foundation/standin.h"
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
