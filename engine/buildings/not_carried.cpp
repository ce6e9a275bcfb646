// The building operations that later building work brings: each says "not carried" once and then
// does what the techno layer does, or fails as the routine would.
#include "buildings/building.h"
#include "effects/anim.h"
#include "foundation/standin.h"

#if TV2_EDITION_QM
bool BuildingClass::CanBeSelectedNow() const {
    NOT_CARRIED("BuildingClass::CanBeSelectedNow");
    return TechnoClass::CanBeSelectedNow();
}

#endif
int BuildingClass::Do_MISSION_CAPTURE() {
    NOT_CARRIED("BuildingClass::Do_MISSION_CAPTURE");
    return TechnoClass::Do_MISSION_CAPTURE();
}

int BuildingClass::Do_MISSION_HARVEST() {
    NOT_CARRIED("BuildingClass::Do_MISSION_HARVEST");
    return TechnoClass::Do_MISSION_HARVEST();
}

#if !TV2_EDITION_QM
bool BuildingClass::Is_In_Team() const {
    NOT_CARRIED("BuildingClass::Is_In_Team");
    return TechnoClass::Is_In_Team();
}

#endif

int BuildingClass::Pip_Count() const {
    NOT_CARRIED("BuildingClass::Pip_Count");
    return TechnoClass::Pip_Count();
}

#if !TV2_EDITION_QM
bool BuildingClass::Is_In_Same_Zone_As(ObjectClass const* object) const {
    NOT_CARRIED("BuildingClass::Is_In_Same_Zone_As");
    return TechnoClass::Is_In_Same_Zone_As(object);
}

#endif

#if TV2_EDITION_QM
void BuildingClass::GotHijacked() {
    NOT_CARRIED("BuildingClass::GotHijacked");
    TechnoClass::GotHijacked();
}

#else
void BuildingClass::Scatter_Incoming_Infantry() {
    NOT_CARRIED("BuildingClass::Scatter_Incoming_Infantry");
    TechnoClass::Scatter_Incoming_Infantry();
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
#if TV2_EDITION_QM
void BuildingClass::VoiceDeploy() {
    NOT_CARRIED("BuildingClass::VoiceDeploy");
    TechnoClass::VoiceDeploy();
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
#if TV2_EDITION_QM
bool BuildingClass::ForceCreate(Coord& coord, unsigned facing) {
    NOT_CARRIED("BuildingClass::ForceCreate");
    return TechnoClass::ForceCreate(coord, facing);
}

#endif
void BuildingClass::Plot_On_Radar() const {
    NOT_CARRIED("BuildingClass::Plot_On_Radar");
    TechnoClass::Plot_On_Radar();
}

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

#if TV2_EDITION_QM
bool BuildingClass::HasClearOutlineCell() const {
    NOT_CARRIED("BuildingClass::HasClearOutlineCell");
    return false;
}

#endif
