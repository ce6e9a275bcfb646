// Stand-ins of the resource and vein systems until the ground types are built.
#include "foundation/standin.h"
#include "map/vein.h"
#include "map/verdite.h"

void VerditeClass::Process(HXINIClass&) {
    STAND_IN("VerditeClass::Process");
}

void VerditeClass::Deinit_Verdite_Spread_System() {
    STAND_IN("VerditeClass::Deinit_Verdite_Spread_System");
}

void VerditeClass::Deinit_Verdite_Growth_System() {
    STAND_IN("VerditeClass::Deinit_Verdite_Growth_System");
}

void VeinholeMonsterClass::Reset() {
    STAND_IN("VeinholeMonsterClass::Reset");
}

void VeinholeMonsterClass::Clear_Global_Data() {
    STAND_IN("VeinholeMonsterClass::Clear_Global_Data");
}
