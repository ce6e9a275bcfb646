// Buildings on the map: their list, their index entry and their saved record.
#include "buildings/building.h"

#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "save/savemap.h"

GUID CLSID_BuildingClass = {0x0E272DC6, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

// A slot the game fills with an answer of 0.
#if TV2_EDITION_QM
int BuildingClass::vt_entry_504() const {
    return 0;
}
#else
int BuildingClass::entry_380() const {
    return 0;
}

// The base game answers these for a building in one line each; the expansion leaves them to the
// techno layer.
bool BuildingClass::Is_In_Team() const {
    return false;
}

bool BuildingClass::Is_In_Same_Zone_As(ObjectClass const*) const {
    return true;
}

ZGradientType BuildingClass::Get_Z_Gradient() const {
    return ZGRADIENT_2;
}

Cell BuildingClass::GetLastFlightMapCoords() const {
    return CELL_NONE;
}

void BuildingClass::SetLastFlightMapCoords(Cell const&) {}

bool BuildingClass::Is_Allowed_To_Leave_Map() const {
    return false;
}

void BuildingClass::Advance_Waypoint_Path() {}

bool BuildingClass::IsParalyzed() const {
    return false;
}

bool BuildingClass::Crash(ObjectClass*) {
    return false;
}

void BuildingClass::Draw_Action_Line(bool, int) const {}
#endif

// The first NumberImpassableRows columns from the building's own cell block; -1 blocks all.
bool BuildingClass::Is_Impassable_Cell(Cell const& cell) const {
    if (Map[cell].Cell_Building() != this) return false;
    BuildingTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_BUILDINGTYPE);
    if (type == nullptr) return false;
    if (type->NumberImpassableRows == -1) return true;
#if TV2_EDITION_QM
    if (type->Bunker && BunkerLink != nullptr) return true;
#endif
    return cell.X < Get_Cell().X + type->NumberImpassableRows;
}
