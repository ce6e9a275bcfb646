// Team types and their lookups.
#include "triggers/teamtype.h"

#include "foundation/globals.h"
#include "game/scenario.h"

GUID CLSID_TeamTypeClass = {0xD1DBA64E, 0x0778, 0x11D2, {0xAC, 0xA5, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_DEFINED(TeamTypeClass, TeamTypes, RTTI_TEAMTYPE, CLSID_TeamTypeClass)

TeamTypeClass::TeamTypeClass(char const* name) : AbstractTypeClass(name) {
    Enter_Type_List(this, TeamTypes);
}

TeamTypeClass::TeamTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

TeamTypeClass::~TeamTypeClass() {
    Leave_Type_List(this, TeamTypes, TeamTypeClass_Names);
}

namespace teamtype_steps {

Cell Waypoint_Cell(int waypoint) {
    if (waypoint < 0 || Scen == nullptr || !Scen->Is_Valid_Waypoint(waypoint)) return CELL_NONE;
    return Scen->Get_Waypoint_Cell(waypoint);
}

} // namespace teamtype_steps

Cell TeamTypeClass::Get_Origin() const {
    return teamtype_steps::Waypoint_Cell(Waypoint);
}

Cell TeamTypeClass::Get_Transport_Origin() const {
    return teamtype_steps::Waypoint_Cell(TransportWaypoint);
}

TeamTypeClass* Team_Type_Named(char const* name) {
    int const index = TeamTypeClass::From_Name(name);
    return index >= 0 && index < TeamTypes.Count() ? TeamTypes[index] : nullptr;
}
