// Stand-ins of the resource's passes until they are built, of the cells'
// occupancy checks until the objects that occupy them are, of the map's own frame step and shroud
// refresh, and of the objects'
// entries in the cells, which are recorded.
#include "foundation/standin.h"
#include "display/mouse.h"
#include "foundation/standin.h"
#include "map/cell.h"
#include "map/map.h"
#include "techno/techno.h"
#include "map/verdite.h"

// A flat, clear, empty map: nothing occupies a cell yet, so every cell of the map is clear and
// every cell off it blocked.
bool CellClass::Is_Clear_To_Move(SpeedType, bool, bool, int, MZoneType, int, bool) const {
    STAND_IN("CellClass::Is_Clear_To_Move");
    return Map.In_Radar(CellID);
}

// Nothing may be built where something stands.
bool CellClass::Is_Clear_To_Build(SpeedType, BuildingTypeClass const*, HouseClass*) const {
    STAND_IN("CellClass::Is_Clear_To_Build");
    return Map.In_Radar(CellID) && OccupierPtr == nullptr;
}

void MapClass::Refresh_Shroud() {
    STAND_IN("MapClass::Refresh_Shroud");
}

DynamicVectorClass<MapContentCall> MapContentCalls;

void MapClass::Place_Down(Cell const& cell, ObjectClass* object) {
    STAND_IN("MapClass::Place_Down");
    MapContentCalls.Add({"Place_Down", cell, object});
}

void MapClass::Pick_Up(Cell const& cell, ObjectClass* object) {
    STAND_IN("MapClass::Pick_Up");
    MapContentCalls.Add({"Pick_Up", cell, object});
}

void MapClass::AddContentAt(Cell const* cell, TechnoClass* object) {
    STAND_IN("MapClass::AddContentAt");
    MapContentCalls.Add({"AddContentAt", cell != nullptr ? *cell : CELL_NONE, object});
}

void MapClass::RemoveContentAt(Cell const* cell, TechnoClass* object) {
    STAND_IN("MapClass::RemoveContentAt");
    MapContentCalls.Add({"RemoveContentAt", cell != nullptr ? *cell : CELL_NONE, object});
}
