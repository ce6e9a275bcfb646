// What the flying locomotor asks an aircraft (how high and which way to land, whether it may
// leave its path), and the gate that keeps a one-way errand from being replaced.
#include "units/aircraft.h"

#include "buildings/builtype.h"
#include "buildings/building.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "rules/rules.h"
#include "units/airctype.h"

namespace {

#if TV2_EDITION_QM
constexpr MissionType MISSION_SPYPLANE_APPROACH = MissionType(30);
constexpr MissionType MISSION_SPYPLANE_OVERFLY = MissionType(31);
#endif

TechnoClass* First_Contact(RadioClass const& radio);

} // namespace

bool Aircraft_One_Way_Errand(int mission) {
    switch (mission) {
    case MISSION_RETREAT:
    case MISSION_PARADROP_APPROACH:
    case MISSION_PARADROP_OVERFLY:
#if TV2_EDITION_QM
    case MISSION_SPYPLANE_APPROACH:
    case MISSION_SPYPLANE_OVERFLY:
#endif
        return true;
    default:
        return false;
    }
}

namespace {

TechnoClass* First_Contact(RadioClass const& radio) {
    for (int i = 0; i < radio.Links.Length(); ++i) {
        if (radio.Links[i] != nullptr) return radio.Links[i];
    }
    return nullptr;
}

} // namespace

// An errand of an air strike may be redirected; any other one-way errand only to another.
static bool Gate_Holds(AircraftClass const& plane, MissionType wanted) {
    if (!Aircraft_One_Way_Errand(plane.Mission) || Aircraft_One_Way_Errand(wanted)) return false;
#if TV2_EDITION_QM
    if (plane.Airstrike != nullptr) return false;
#endif
    return true;
}

void AircraftClass::Set_Mission(MissionType mission) {
    if (Gate_Holds(*this, mission)) return;
    MissionClass::Set_Mission(mission);
}

void AircraftClass::QueueMission(MissionType mission, bool start_now) {
    if (Gate_Holds(*this, mission)) return;
    MissionClass::QueueMission(mission, start_now);
}

void AircraftClass::Override_Mission(MissionType mission, AbstractClass* target, AbstractClass* destination) {
    if (Gate_Holds(*this, mission)) return;
    FootClass::Override_Mission(mission, target, destination);
}

bool AircraftClass::Commence() {
#if TV2_EDITION_QM
    if (Mission != MISSION_SPYPLANE_APPROACH) IsLocked = false;
#else
    IsLocked = false;
#endif
    return MissionClass::Commence();
}

#if TV2_EDITION_QM
bool AircraftClass::Ready_To_Next_Mission() const {
    if (Mission == MISSION_STICKY || Mission == MISSION_REPAIR) return false;
    if (IsLocked && Mission != MISSION_SPYPLANE_APPROACH) return false;
    return IsReadyForNextMission;
}
#else
bool AircraftClass::Ready_To_Commence() const {
    if (Mission == MISSION_STICKY || Mission == MISSION_REPAIR) return false;
    if (IsLocked) return false;
    return IsReadyForNextMission;
}
#endif

// A carryall hovers at its hook's height while it holds or meets something, except when it comes
// empty to a pad or repair bay to set down.
int AircraftClass::Landing_Altitude() {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (type == nullptr || !type->Carryall) return 0;
    bool const loaded = Cargo.How_Many() > 0;
    TechnoClass const* const contact = First_Contact(*this);
    if (!loaded && contact != nullptr && Mission == MISSION_ENTER && contact->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingTypeClass const* const dock =
            Loaded_Of_Kind(static_cast<BuildingClass const*>(contact)->Class, RTTI_BUILDINGTYPE);
        if (dock != nullptr && (dock->UnitRepair || dock->Helipad)) return 0;
    }
    return loaded || contact != nullptr ? 100 : 0;
}

int AircraftClass::Landing_Direction() {
    TechnoClass const* const contact = First_Contact(*this);
    unsigned dir = 0;
    if (contact != nullptr) {
        dir = contact->PrimaryFacing.Current().Raw;
    } else if (Cargo.How_Many() > 0) {
        dir = SecondaryFacing.Current().Raw;
    } else {
        return Rule != nullptr ? Rule->PoseDir : 0;
    }
    return int((((dir >> 12) + 1) >> 1) & 7);
}

bool AircraftClass::Is_Loaded() {
    return Cargo.How_Many() > 0;
}

// A projectile that cannot turn hits only what the aircraft flies straight over.
bool AircraftClass::Is_Strafe() {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (type == nullptr) return false;
    WeaponTypeClass const* const weapon = type->GetWeapon(0).WeaponType;
    if (weapon == nullptr || weapon->Projectile == nullptr) return false;
    BulletTypeClass const* const projectile = weapon->Projectile;
    return (projectile->ROT == 0 || projectile->ROT == 1) && !projectile->Inviso;
}

bool AircraftClass::Is_Fighter() {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    return type != nullptr && type->Fighter;
}

bool AircraftClass::Is_Locked() {
    return IsLocked;
}
