// The vehicle, soldier and aircraft operations that later issues build: each says "not carried"
// once and then does what the foot object does, or answers as nothing of its kind would.
#include "foundation/standin.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/unit.h"

// ---- Vehicles ----

LONG STDMETHODCALLTYPE UnitClass::INoticeSink_Unknown(DWORD code, DWORD value) {
    NOT_CARRIED("UnitClass::INoticeSink_Unknown");
    return FootClass::INoticeSink_Unknown(code, value);
}

int UnitClass::Do_MISSION_HARVEST() {
    NOT_CARRIED("UnitClass::Do_MISSION_HARVEST");
    return FootClass::Do_MISSION_HARVEST();
}

int UnitClass::Do_MISSION_UNLOAD() {
    NOT_CARRIED("UnitClass::Do_MISSION_UNLOAD");
    return FootClass::Do_MISSION_UNLOAD();
}

int UnitClass::Pip_Count() const {
    NOT_CARRIED("UnitClass::Pip_Count");
    return FootClass::Pip_Count();
}

void UnitClass::Reload() {
    NOT_CARRIED("UnitClass::Reload");
    FootClass::Reload();
}

// The tunnelling vehicle heads straight for its target until its routes are planned.
AbstractClass* UnitClass::Plan_Route(AbstractClass* target) {
    NOT_CARRIED("UnitClass::Plan_Route");
    return target;
}

// The building a vehicle deploys into comes with the buildings' placement; until then no
// building can be made and the vehicle stays.
BuildingClass* UnitClass::Make_Deployed_Building(Cell const&) {
    NOT_CARRIED("UnitClass::Make_Deployed_Building");
    return nullptr;
}

// ---- Soldiers ----

bool InfantryClass::CanCheer() const {
    NOT_CARRIED("InfantryClass::CanCheer");
    return FootClass::CanCheer();
}

void InfantryClass::Cheer(bool force) {
    NOT_CARRIED("InfantryClass::Cheer");
    FootClass::Cheer(force);
}

void InfantryClass::DisguiseAs(AbstractClass* target) {
    NOT_CARRIED("InfantryClass::DisguiseAs");
    FootClass::DisguiseAs(target);
}

bool InfantryClass::Random_Animate() {
    NOT_CARRIED("InfantryClass::Random_Animate");
    return FootClass::Random_Animate();
}

#if TV2_EDITION_QM
bool InfantryClass::ChronoWarpTo(Coord coord) {
    NOT_CARRIED("InfantryClass::ChronoWarpTo");
    return FootClass::ChronoWarpTo(coord);
}

#endif
void InfantryClass::Berzerk() {
    NOT_CARRIED("InfantryClass::Berzerk");
    FootClass::Berzerk();
}

// ---- Aircraft ----

#if !TV2_EDITION_QM
// The base edition's slot of the fall's impact; nothing of the base calls it.
LONG STDMETHODCALLTYPE AircraftClass::INoticeSink_Unknown(DWORD code, DWORD value) {
    NOT_CARRIED("AircraftClass::INoticeSink_Unknown");
    return FootClass::INoticeSink_Unknown(code, value);
}

#endif
ActionType AircraftClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    NOT_CARRIED("AircraftClass::What_Action");
    return FootClass::What_Action(object, ignore_keys);
}

ActionType AircraftClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    NOT_CARRIED("AircraftClass::What_Action");
    return FootClass::What_Action(cell, fog_check, ignore_keys);
}

#if TV2_EDITION_QM
int AircraftClass::Exit_Object(TechnoClass* techno, Cell const& preferred) {
    NOT_CARRIED("AircraftClass::Exit_Object");
    return FootClass::Exit_Object(techno, preferred);
}

#else
int AircraftClass::Exit_Object(TechnoClass* techno) {
    NOT_CARRIED("AircraftClass::Exit_Object");
    return FootClass::Exit_Object(techno);
}

#endif
void AircraftClass::Draw_It(Point2D const& pixel, TRect<int> const& clip) {
    NOT_CARRIED("AircraftClass::Draw_It");
    FootClass::Draw_It(pixel, clip);
}

bool AircraftClass::Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) {
    NOT_CARRIED("AircraftClass::Active_Click_With");
    return FootClass::Active_Click_With(action, object, ignore_keys);
}

bool AircraftClass::Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                                      bool ignore_keys) {
    NOT_CARRIED("AircraftClass::Active_Click_With");
    return FootClass::Active_Click_With(action, cell, clicked, ignore_keys);
}

int AircraftClass::Do_MISSION_ATTACK() {
    NOT_CARRIED("AircraftClass::Do_MISSION_ATTACK");
    return FootClass::Do_MISSION_ATTACK();
}

int AircraftClass::Do_MISSION_GUARD() {
    NOT_CARRIED("AircraftClass::Do_MISSION_GUARD");
    return FootClass::Do_MISSION_GUARD();
}

int AircraftClass::Do_MISSION_GUARD_AREA() {
    NOT_CARRIED("AircraftClass::Do_MISSION_GUARD_AREA");
    return FootClass::Do_MISSION_GUARD_AREA();
}

int AircraftClass::Do_MISSION_HUNT() {
    NOT_CARRIED("AircraftClass::Do_MISSION_HUNT");
    return FootClass::Do_MISSION_HUNT();
}

int AircraftClass::Do_MISSION_MOVE() {
    NOT_CARRIED("AircraftClass::Do_MISSION_MOVE");
    return FootClass::Do_MISSION_MOVE();
}

int AircraftClass::Do_MISSION_RETREAT() {
    NOT_CARRIED("AircraftClass::Do_MISSION_RETREAT");
    return FootClass::Do_MISSION_RETREAT();
}

int AircraftClass::Do_MISSION_UNLOAD() {
    NOT_CARRIED("AircraftClass::Do_MISSION_UNLOAD");
    return FootClass::Do_MISSION_UNLOAD();
}

int AircraftClass::Do_MISSION_ENTER() {
    NOT_CARRIED("AircraftClass::Do_MISSION_ENTER");
    return FootClass::Do_MISSION_ENTER();
}

int AircraftClass::Do_MISSION_PATROL() {
    NOT_CARRIED("AircraftClass::Do_MISSION_PATROL");
    return FootClass::Do_MISSION_PATROL();
}

int AircraftClass::Do_MISSION_PARADROP_APPROACH() {
    NOT_CARRIED("AircraftClass::Do_MISSION_PARADROP_APPROACH");
    return FootClass::Do_MISSION_PARADROP_APPROACH();
}

int AircraftClass::Do_MISSION_PARADROP_OVERFLY() {
    NOT_CARRIED("AircraftClass::Do_MISSION_PARADROP_OVERFLY");
    return FootClass::Do_MISSION_PARADROP_OVERFLY();
}

#if TV2_EDITION_QM
int AircraftClass::Do_MISSION_SPYPLANE_APPROACH() {
    NOT_CARRIED("AircraftClass::Do_MISSION_SPYPLANE_APPROACH");
    return FootClass::Do_MISSION_SPYPLANE_APPROACH();
}

int AircraftClass::Do_MISSION_SPYPLANE_OVERFLY() {
    NOT_CARRIED("AircraftClass::Do_MISSION_SPYPLANE_OVERFLY");
    return FootClass::Do_MISSION_SPYPLANE_OVERFLY();
}

#endif
bool AircraftClass::Player_Assign_Mission(MissionType mission, AbstractClass* target,
                                          AbstractClass* destination, AbstractClass* extra) {
    NOT_CARRIED("AircraftClass::Player_Assign_Mission");
    return FootClass::Player_Assign_Mission(mission, target, destination, extra);
}

FireErrorType AircraftClass::Can_Fire(AbstractClass* target, int weapon, bool check_range) const {
    NOT_CARRIED("AircraftClass::Can_Fire");
    return FootClass::Can_Fire(target, weapon, check_range);
}

BulletClass* AircraftClass::Fire_At(AbstractClass* target, int weapon) {
    NOT_CARRIED("AircraftClass::Fire_At");
    return FootClass::Fire_At(target, weapon);
}

void AircraftClass::Assign_Destination(AbstractClass* destination, bool flag) {
    NOT_CARRIED("AircraftClass::Assign_Destination");
    FootClass::Assign_Destination(destination, flag);
}
