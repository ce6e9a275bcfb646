// The building operations that later building work brings: each says "not carried" once and then
// does what the techno layer does, or fails as the routine would.
#include "buildings/building.h"
#include "effects/anim.h"
#include "foundation/standin.h"

#if !TV2_EDITION_QM
bool BuildingClass::Is_In_Team() const {
    NOT_CARRIED("BuildingClass::Is_In_Team");
    return TechnoClass::Is_In_Team();
}

#endif

#if !TV2_EDITION_QM
bool BuildingClass::Is_In_Same_Zone_As(ObjectClass const* object) const {
    NOT_CARRIED("BuildingClass::Is_In_Same_Zone_As");
    return TechnoClass::Is_In_Same_Zone_As(object);
}

#endif

#if !TV2_EDITION_QM
ZGradientType BuildingClass::Get_Z_Gradient() const {
    NOT_CARRIED("BuildingClass::Get_Z_Gradient");
    return TechnoClass::Get_Z_Gradient();
}

Cell BuildingClass::GetLastFlightMapCoords() const {
    NOT_CARRIED("BuildingClass::GetLastFlightMapCoords");
    return TechnoClass::GetLastFlightMapCoords();
}

void BuildingClass::SetLastFlightMapCoords(Cell const& cell) {
    NOT_CARRIED("BuildingClass::SetLastFlightMapCoords");
    TechnoClass::SetLastFlightMapCoords(cell);
}

#endif

#if !TV2_EDITION_QM
bool BuildingClass::Is_Allowed_To_Leave_Map() const {
    NOT_CARRIED("BuildingClass::Is_Allowed_To_Leave_Map");
    return TechnoClass::Is_Allowed_To_Leave_Map();
}

#endif
#if !TV2_EDITION_QM
void BuildingClass::Advance_Waypoint_Path() {
    NOT_CARRIED("BuildingClass::Advance_Waypoint_Path");
    TechnoClass::Advance_Waypoint_Path();
}

#endif
#if !TV2_EDITION_QM
bool BuildingClass::IsParalyzed() const {
    NOT_CARRIED("BuildingClass::IsParalyzed");
    return TechnoClass::IsParalyzed();
}

#endif
#if !TV2_EDITION_QM
bool BuildingClass::Crash(ObjectClass* source) {
    NOT_CARRIED("BuildingClass::Crash");
    return TechnoClass::Crash(source);
}

#endif

#if !TV2_EDITION_QM
void BuildingClass::Draw_Action_Line(bool force, int style) const {
    NOT_CARRIED("BuildingClass::Draw_Action_Line");
    TechnoClass::Draw_Action_Line(force, style);
}

#endif
#if !TV2_EDITION_QM
void BuildingClass::Charging_AI() {
    NOT_CARRIED("BuildingClass::Charging_AI");
}

bool BuildingClass::Charge_Turret() {
    NOT_CARRIED("BuildingClass::Charge_Turret");
    return false;
}

void BuildingClass::Discharge_Turret() {
    NOT_CARRIED("BuildingClass::Discharge_Turret");
}

#endif
