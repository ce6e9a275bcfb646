// Stand-ins of the resource's passes and of the vein system until they are built, of the cells'
// occupancy checks until the objects that occupy them are, of the map's own frame step and shroud
// refresh, and of the fogged objects.
#include "display/mouse.h"
#include "foundation/standin.h"
#include "map/cell.h"
#include "map/fog.h"
#include "map/map.h"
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

// A flat, clear, empty map: nothing occupies a cell yet, so every cell of the map is clear and
// every cell off it blocked.
bool CellClass::Is_Clear_To_Move(SpeedType, bool, bool, int, MZoneType, int, bool) const {
    STAND_IN("CellClass::Is_Clear_To_Move");
    return Map.In_Radar(CellID);
}

bool CellClass::Is_Clear_To_Build(SpeedType, BuildingTypeClass const*, HouseClass*) const {
    STAND_IN("CellClass::Is_Clear_To_Build");
    return Map.In_Radar(CellID);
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
