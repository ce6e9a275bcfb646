// Stand-ins of the vein system's monsters until they are built.
#include "foundation/standin.h"
#include "display/mouse.h"
#include "foundation/standin.h"
#include "map/cell.h"
#include "map/map.h"
#include "techno/techno.h"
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

void VeinholeMonsterClass::Init(TheaterType) {
    STAND_IN("VeinholeMonsterClass::Init");
}
