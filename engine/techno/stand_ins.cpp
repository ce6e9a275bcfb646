// Stand-ins of the techno objects until their subsystem is built: an empty list, no selection,
// and moving objects that answer from their tables.
#include "foundation/standin.h"
#include "map/cell.h"
#include "techno/foot.h"
#include "techno/select.h"
#include "techno/techno.h"

DynamicVectorClass<TechnoClass*> Technos;

// Nothing can be selected yet.
TechnoClass* Best_Selected_Object(Cell const*, ObjectClass*) {
    STAND_IN("Best_Selected_Object");
    return nullptr;
}

MoveType FootClass::Can_Enter_Cell(CellClass const* cell, FacingType, int, CellClass const*, bool) const {
    STAND_IN("FootClass::Can_Enter_Cell");
    if (cell == nullptr) return MOVE_NO;
    for (int i = 0; i < BlockedCells.Count(); ++i) {
        if (BlockedCells[i].Where == cell->CellID) return BlockedCells[i].Answer;
    }
    return MOVE_OK;
}

MZoneType FootClass::Movement_Zone() const {
    STAND_IN("FootClass::Movement_Zone");
    return TypeMovementZone;
}
