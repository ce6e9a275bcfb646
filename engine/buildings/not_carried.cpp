// The building operations that later building work brings: each says "not carried" once and then
// does what the techno layer does, or fails as the routine would.
#include "buildings/building.h"
#include "effects/anim.h"
#include "foundation/standin.h"

// Until the whole detach comes, a dying animation leaves its slot or its fire position, so that
// no slot keeps a freed animation.
void BuildingClass::Detach(AbstractClass const* thing, bool all) {
    NOT_CARRIED("BuildingClass::Detach");
    if (thing != nullptr && thing->Fetch_RTTI() == RTTI_ANIM) {
        for (AnimClass*& fire : DamageFires) {
            if (fire == thing) fire = nullptr;
        }
        Detach_Anim(static_cast<AnimClass*>(const_cast<AbstractClass*>(thing)));
    }
    TechnoClass::Detach(thing, all);
}

Coord BuildingClass::Center_Coord() const {
    NOT_CARRIED("BuildingClass::Center_Coord");
    return TechnoClass::Center_Coord();
}

Coord BuildingClass::Destination_Coord(TechnoClass const* techno) const {
    NOT_CARRIED("BuildingClass::Destination_Coord");
    return TechnoClass::Destination_Coord(techno);
}

ActionType BuildingClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    NOT_CARRIED("BuildingClass::What_Action");
    return TechnoClass::What_Action(object, ignore_keys);
}

ActionType BuildingClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    NOT_CARRIED("BuildingClass::What_Action");
    return TechnoClass::What_Action(cell, fog_check, ignore_keys);
}

#if !TV2_EDITION_QM
bool BuildingClass::Considered_Vehicle() const {
    NOT_CARRIED("BuildingClass::Considered_Vehicle");
    return TechnoClass::Considered_Vehicle();
}

#endif
#if TV2_EDITION_QM
bool BuildingClass::IsStrange() const {
    NOT_CARRIED("BuildingClass::IsStrange");
    return TechnoClass::IsStrange();
}

#endif
bool BuildingClass::Can_Player_Move() const {
    NOT_CARRIED("BuildingClass::Can_Player_Move");
    return TechnoClass::Can_Player_Move();
}

Coord BuildingClass::Target_Coord() const {
    NOT_CARRIED("BuildingClass::Target_Coord");
    return TechnoClass::Target_Coord();
}

Coord BuildingClass::Docking_Coord() const {
    NOT_CARRIED("BuildingClass::Docking_Coord");
    return TechnoClass::Docking_Coord();
}

#if TV2_EDITION_QM
Coord BuildingClass::Fire_Coord(int weapon, TPoint3D<int> const& offset) const {
    NOT_CARRIED("BuildingClass::Fire_Coord");
    return TechnoClass::Fire_Coord(weapon, offset);
}

#else
Coord BuildingClass::Fire_Coord(int weapon) const {
    NOT_CARRIED("BuildingClass::Fire_Coord");
    return TechnoClass::Fire_Coord(weapon);
}

#endif

void BuildingClass::Detach_All(bool all) {
    NOT_CARRIED("BuildingClass::Detach_All");
    TechnoClass::Detach_All(all);
}

void BuildingClass::Set_Occupy_Bit(Coord const& coord) {
    NOT_CARRIED("BuildingClass::Set_Occupy_Bit");
    TechnoClass::Set_Occupy_Bit(coord);
}

void BuildingClass::Clear_Occupy_Bit(Coord const& coord) {
    NOT_CARRIED("BuildingClass::Clear_Occupy_Bit");
    TechnoClass::Clear_Occupy_Bit(coord);
}

#if TV2_EDITION_QM
bool BuildingClass::CanBeSelectedNow() const {
    NOT_CARRIED("BuildingClass::CanBeSelectedNow");
    return TechnoClass::CanBeSelectedNow();
}

#endif
bool BuildingClass::Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) {
    NOT_CARRIED("BuildingClass::Active_Click_With");
    return TechnoClass::Active_Click_With(action, object, ignore_keys);
}

bool BuildingClass::Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                                      bool ignore_keys) {
    NOT_CARRIED("BuildingClass::Active_Click_With");
    return TechnoClass::Active_Click_With(action, cell, clicked, ignore_keys);
}

void BuildingClass::Clicked_As_Target(int frames) {
    NOT_CARRIED("BuildingClass::Clicked_As_Target");
    TechnoClass::Clicked_As_Target(frames);
}

#if TV2_EDITION_QM
void BuildingClass::IronCurtain(int duration, HouseClass* house, bool force_shield) {
    NOT_CARRIED("BuildingClass::IronCurtain");
    TechnoClass::IronCurtain(duration, house, force_shield);
}

#else
void BuildingClass::IronCurtain(int duration) {
    NOT_CARRIED("BuildingClass::IronCurtain");
    TechnoClass::IronCurtain(duration);
}

#endif
#if TV2_EDITION_QM
ResultType BuildingClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                      TechnoClass* source, bool ignore_defenses, bool unused,
                                      HouseClass* source_house) {
    NOT_CARRIED("BuildingClass::Take_Damage");
    return TechnoClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused, source_house);
}

#else
ResultType BuildingClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                      TechnoClass* source, bool ignore_defenses, bool unused) {
    NOT_CARRIED("BuildingClass::Take_Damage");
    return TechnoClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused);
}

#endif
int BuildingClass::Receive_Message(ObjectClass* from, int message, long& parameter) {
    NOT_CARRIED("BuildingClass::Receive_Message");
    return TechnoClass::Receive_Message(from, message, parameter);
}

bool BuildingClass::Revealed(HouseClass* house) {
    NOT_CARRIED("BuildingClass::Revealed");
    return TechnoClass::Revealed(house);
}

int BuildingClass::Do_MISSION_ATTACK() {
    NOT_CARRIED("BuildingClass::Do_MISSION_ATTACK");
    return TechnoClass::Do_MISSION_ATTACK();
}

int BuildingClass::Do_MISSION_CAPTURE() {
    NOT_CARRIED("BuildingClass::Do_MISSION_CAPTURE");
    return TechnoClass::Do_MISSION_CAPTURE();
}

int BuildingClass::Do_MISSION_HARVEST() {
    NOT_CARRIED("BuildingClass::Do_MISSION_HARVEST");
    return TechnoClass::Do_MISSION_HARVEST();
}

int BuildingClass::Do_MISSION_REPAIR() {
    NOT_CARRIED("BuildingClass::Do_MISSION_REPAIR");
    return TechnoClass::Do_MISSION_REPAIR();
}

int BuildingClass::Do_MISSION_MISSILE() {
    NOT_CARRIED("BuildingClass::Do_MISSION_MISSILE");
    return TechnoClass::Do_MISSION_MISSILE();
}

int BuildingClass::Do_MISSION_OPEN() {
    NOT_CARRIED("BuildingClass::Do_MISSION_OPEN");
    return TechnoClass::Do_MISSION_OPEN();
}

bool BuildingClass::Is_Move_Override() const {
    NOT_CARRIED("BuildingClass::Is_Move_Override");
    return TechnoClass::Is_Move_Override();
}

#if !TV2_EDITION_QM
bool BuildingClass::Is_In_Team() const {
    NOT_CARRIED("BuildingClass::Is_In_Team");
    return TechnoClass::Is_In_Team();
}

#endif

DirType BuildingClass::Turret_Facing() const {
    NOT_CARRIED("BuildingClass::Turret_Facing");
    return TechnoClass::Turret_Facing();
}

#if TV2_EDITION_QM
bool BuildingClass::Is_Weapon_Equipped() const {
    NOT_CARRIED("BuildingClass::Is_Weapon_Equipped");
    return TechnoClass::Is_Weapon_Equipped();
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
DirType BuildingClass::Barrel_Pitch(AbstractClass* target) const {
    NOT_CARRIED("BuildingClass::Barrel_Pitch");
    return TechnoClass::Barrel_Pitch(target);
}

int BuildingClass::How_Many_Survivors() const {
    NOT_CARRIED("BuildingClass::How_Many_Survivors");
    return TechnoClass::How_Many_Survivors();
}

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
Coord BuildingClass::Turret_Coord(int unused) const {
    NOT_CARRIED("BuildingClass::Turret_Coord");
    return TechnoClass::Turret_Coord(unused);
}

DirType BuildingClass::Fire_Direction() const {
    NOT_CARRIED("BuildingClass::Fire_Direction");
    return TechnoClass::Fire_Direction();
}

InfantryTypeClass const* BuildingClass::Crew_Type() const {
    NOT_CARRIED("BuildingClass::Crew_Type");
    return TechnoClass::Crew_Type();
}

#if !TV2_EDITION_QM
bool BuildingClass::Is_Allowed_To_Leave_Map() const {
    NOT_CARRIED("BuildingClass::Is_Allowed_To_Leave_Map");
    return TechnoClass::Is_Allowed_To_Leave_Map();
}

#endif
bool BuildingClass::Is_Radar_Visible(DetectedType& detected) const {
    NOT_CARRIED("BuildingClass::Is_Radar_Visible");
    return TechnoClass::Is_Radar_Visible(detected);
}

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
FireErrorType BuildingClass::Can_Fire(AbstractClass* target, int weapon, bool check_range) const {
    NOT_CARRIED("BuildingClass::Can_Fire");
    return TechnoClass::Can_Fire(target, weapon, check_range);
}

AbstractClass* BuildingClass::Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const {
    NOT_CARRIED("BuildingClass::Greatest_Threat");
    return TechnoClass::Greatest_Threat(threat, from, enemy_only);
}

void BuildingClass::Assign_Target(AbstractClass* target) {
    NOT_CARRIED("BuildingClass::Assign_Target");
    TechnoClass::Assign_Target(target);
}

bool BuildingClass::Captured(HouseClass* new_owner, bool unused) {
    NOT_CARRIED("BuildingClass::Captured");
    return TechnoClass::Captured(new_owner, unused);
}

#if !TV2_EDITION_QM
bool BuildingClass::Crash(ObjectClass* source) {
    NOT_CARRIED("BuildingClass::Crash");
    return TechnoClass::Crash(source);
}

#endif
WeaponDataStruct const* BuildingClass::Get_Class_Weapon_Data(int weapon) const {
    NOT_CARRIED("BuildingClass::Get_Class_Weapon_Data");
    return TechnoClass::Get_Class_Weapon_Data(weapon);
}

bool BuildingClass::Is_Turret_Equipped() const {
    NOT_CARRIED("BuildingClass::Is_Turret_Equipped");
    return TechnoClass::Is_Turret_Equipped();
}

#if TV2_EDITION_QM
bool BuildingClass::CanOccupyFire() const {
    NOT_CARRIED("BuildingClass::CanOccupyFire");
    return TechnoClass::CanOccupyFire();
}

int BuildingClass::GetOccupyRangeBonus() const {
    NOT_CARRIED("BuildingClass::GetOccupyRangeBonus");
    return TechnoClass::GetOccupyRangeBonus();
}

int BuildingClass::GetOccupantCount() const {
    NOT_CARRIED("BuildingClass::GetOccupantCount");
    return TechnoClass::GetOccupantCount();
}

#endif

#if !TV2_EDITION_QM
void BuildingClass::Draw_Action_Line(bool force, int style) const {
    NOT_CARRIED("BuildingClass::Draw_Action_Line");
    TechnoClass::Draw_Action_Line(force, style);
}

#endif
int BuildingClass::Apparent_Brightness(int brightness) const {
    NOT_CARRIED("BuildingClass::Apparent_Brightness");
    return TechnoClass::Apparent_Brightness(brightness);
}

#if TV2_EDITION_QM
void BuildingClass::UpdateRefinerySmokeSystems() {
    NOT_CARRIED("BuildingClass::UpdateRefinerySmokeSystems");
    TechnoClass::UpdateRefinerySmokeSystems();
}

#endif
void BuildingClass::Assign_Destination(AbstractClass* destination, bool flag) {
    NOT_CARRIED("BuildingClass::Assign_Destination");
    TechnoClass::Assign_Destination(destination, flag);
}

#if TV2_EDITION_QM
bool BuildingClass::ForceCreate(Coord& coord, unsigned facing) {
    NOT_CARRIED("BuildingClass::ForceCreate");
    return TechnoClass::ForceCreate(coord, facing);
}

#endif
void BuildingClass::Radar_Track() {
    NOT_CARRIED("BuildingClass::Radar_Track");
    TechnoClass::Radar_Track();
}

void BuildingClass::Radar_Untrack() {
    NOT_CARRIED("BuildingClass::Radar_Untrack");
    TechnoClass::Radar_Untrack();
}

void BuildingClass::Plot_On_Radar() const {
    NOT_CARRIED("BuildingClass::Plot_On_Radar");
    TechnoClass::Plot_On_Radar();
}

int BuildingClass::DistanceToDockingCoord(TechnoClass const*) const {
    NOT_CARRIED("BuildingClass::DistanceToDockingCoord");
    return 0;
}

DirType BuildingClass::Aim_Direction(AbstractClass*) const {
    NOT_CARRIED("BuildingClass::Aim_Direction");
    return DirType{};
}

void BuildingClass::Do_Destruction(TechnoClass*, TechnoClass*, bool, Cell const*) {
    NOT_CARRIED("BuildingClass::Do_Destruction");
}

void BuildingClass::Drop_Debris(AbstractClass*) {
    NOT_CARRIED("BuildingClass::Drop_Debris");
}

#if TV2_EDITION_QM
void BuildingClass::AfterDestruction() {
    NOT_CARRIED("BuildingClass::AfterDestruction");
}

#else
void BuildingClass::Leave_Rubble() {
    NOT_CARRIED("BuildingClass::Leave_Rubble");
}

#endif
Coord BuildingClass::Voxel_Fire_Coord(int, bool) {
    NOT_CARRIED("BuildingClass::Voxel_Fire_Coord");
    return Center_Coord();
}

int BuildingClass::Set_Turret_Frame() {
    NOT_CARRIED("BuildingClass::Set_Turret_Frame");
    return 0;
}

void BuildingClass::Set_Turret_Index(int) {
    NOT_CARRIED("BuildingClass::Set_Turret_Index");
}

void BuildingClass::Start_Delayed_Fire(int, Coord const&) {
    NOT_CARRIED("BuildingClass::Start_Delayed_Fire");
}

#if TV2_EDITION_QM
void BuildingClass::Run_Delayed_Fire() {
    NOT_CARRIED("BuildingClass::Run_Delayed_Fire");
}

#else
void BuildingClass::Delayed_Fire_AI() {
    NOT_CARRIED("BuildingClass::Delayed_Fire_AI");
}

#endif
#if TV2_EDITION_QM
void BuildingClass::FireLaser(Coord const&) {
    NOT_CARRIED("BuildingClass::FireLaser");
}

#else
void BuildingClass::Fire_Prism_Support(Coord const&) {
    NOT_CARRIED("BuildingClass::Fire_Prism_Support");
}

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

bool BuildingClass::CanBeOccupiedBy(InfantryClass*) const {
    NOT_CARRIED("BuildingClass::CanBeOccupiedBy");
    return false;
}

void BuildingClass::KillOccupants(TechnoClass*) {
    NOT_CARRIED("BuildingClass::KillOccupants");
}

#if TV2_EDITION_QM
void BuildingClass::Eject_Occupants(bool, bool) {
    NOT_CARRIED("BuildingClass::Eject_Occupants");
}

#else
void BuildingClass::Eject_Occupants(bool) {
    NOT_CARRIED("BuildingClass::Eject_Occupants");
}

#endif
void BuildingClass::Update_Garrison_Owner() {
    NOT_CARRIED("BuildingClass::Update_Garrison_Owner");
}

bool BuildingClass::Is_Blocked_By_Occupier() const {
    NOT_CARRIED("BuildingClass::Is_Blocked_By_Occupier");
    return false;
}

void BuildingClass::Update_Overpowerers() {
    NOT_CARRIED("BuildingClass::Update_Overpowerers");
}

void BuildingClass::Rotate_Overpowerer(InfantryClass*) {
    NOT_CARRIED("BuildingClass::Rotate_Overpowerer");
}

#if TV2_EDITION_QM
void BuildingClass::UpdateBunker() {
    NOT_CARRIED("BuildingClass::UpdateBunker");
}

void BuildingClass::UnloadBunker() {
    NOT_CARRIED("BuildingClass::UnloadBunker");
}

void BuildingClass::ClearBunker() {
    NOT_CARRIED("BuildingClass::ClearBunker");
}

void BuildingClass::EmptyBunker() {
    NOT_CARRIED("BuildingClass::EmptyBunker");
}

void BuildingClass::Infiltrate(HouseClass*) {
    NOT_CARRIED("BuildingClass::Infiltrate");
}

#else
void BuildingClass::Spied_By(HouseClass*) {
    NOT_CARRIED("BuildingClass::Spied_By");
}

#endif
void BuildingClass::Produce_Cash() {
    NOT_CARRIED("BuildingClass::Produce_Cash");
}

#if TV2_EDITION_QM
TechnoTypeClass const* BuildingClass::GetSecretProduction() const {
    NOT_CARRIED("BuildingClass::GetSecretProduction");
    return SecretProduction;
}

bool BuildingClass::IsAbsorbAllowed() const {
    NOT_CARRIED("BuildingClass::IsAbsorbAllowed");
    return false;
}

#endif
int BuildingClass::Storage_Level() const {
    NOT_CARRIED("BuildingClass::Storage_Level");
    return 0;
}

void BuildingClass::EnableTemporal() {
    NOT_CARRIED("BuildingClass::EnableTemporal");
}

void BuildingClass::DisableTemporal() {
    NOT_CARRIED("BuildingClass::DisableTemporal");
}

void BuildingClass::Update_Radar_Spied() {
    NOT_CARRIED("BuildingClass::Update_Radar_Spied");
}

#if TV2_EDITION_QM
bool BuildingClass::HasClearOutlineCell() const {
    NOT_CARRIED("BuildingClass::HasClearOutlineCell");
    return false;
}

int BuildingClass::FirstActiveSWIdx() const {
    NOT_CARRIED("BuildingClass::FirstActiveSWIdx");
    return -1;
}

int BuildingClass::SecondActiveSWIdx() const {
    NOT_CARRIED("BuildingClass::SecondActiveSWIdx");
    return -1;
}

#else
int BuildingClass::Fetch_Super_Weapon() const {
    NOT_CARRIED("BuildingClass::Fetch_Super_Weapon");
    return -1;
}

int BuildingClass::Fetch_Super_Weapon2() const {
    NOT_CARRIED("BuildingClass::Fetch_Super_Weapon2");
    return -1;
}

#endif
void BuildingClass::Death_Announcement(TechnoClass const*) const {
    NOT_CARRIED("BuildingClass::Death_Announcement");
}

BuildingClass* BuildingClass::Find_Unit_Repair_Facility(HouseClass*, TechnoClass const*) {
    NOT_CARRIED("BuildingClass::Find_Unit_Repair_Facility");
    return nullptr;
}
