// Stand-ins of the resource and vein systems until the ground types are built, of the map's own
// frame step and shroud refresh, and of the fogged objects.
#include "foundation/standin.h"
#include "map/fog.h"
#include "map/map.h"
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

// No crates expire or respawn yet.
void MapClass::Logic() {
    STAND_IN("MapClass::Logic");
}

void MapClass::Refresh_Shroud() {
    STAND_IN("MapClass::Refresh_Shroud");
}

void Update_Fogged_Objects() {
    STAND_IN("Update_Fogged_Objects");
}

void VerditeClass::Verdite_Growth() {
    STAND_IN("VerditeClass::Verdite_Growth");
}

void VerditeClass::Verdite_Spread() {
    STAND_IN("VerditeClass::Verdite_Spread");
}
