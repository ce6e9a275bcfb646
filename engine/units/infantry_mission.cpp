// A soldier's own turn of its missions: garrisons and sabotage it goes for when attacking or
// hunting, the computer's deployers that set themselves up on guard, and moving or deploying
// on order.
#include "units/infantry.h"

#include <strings.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/radsite.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "units/infatype.h"

namespace infantry_mission_steps {

bool Is_Human(InfantryClass const& soldier) {
    return soldier.House != nullptr && soldier.House->Is_Human_Player();
}

BuildingClass* Target_Building(InfantryClass const& soldier) {
    AbstractClass* const target = soldier.Target;
    if (target == nullptr || target->Fetch_RTTI() != RTTI_BUILDING) return nullptr;
    return static_cast<BuildingClass*>(target);
}

// A computer's soldier goes into a building it can garrison or, as an infiltrator, any building.
bool Goes_Into(InfantryClass& soldier, InfantryTypeClass const* type, BuildingClass* building) {
    if (building == nullptr || type == nullptr || Is_Human(soldier)) return false;
    if (type->Infiltrate) return true;
    return (type->Occupier || type->Assaulter) && building->CanBeOccupiedBy(&soldier);
}

int Frames_Of(InfantryClass const& soldier, int doing) {
    InfantryTypeClass const* const type = soldier.Class;
    if (type == nullptr || type->DoControls == nullptr || doing < 0 || doing >= DO_COUNT) return 0;
    return type->DoControls[doing].Count;
}

// The frames the house's difficulty makes a computer's deployer wait; none without a row.
int Auto_Deploy_Delay(HouseClass const* house) {
    if (Rule == nullptr || house == nullptr) return 0;
    int const row = int(house->Difficulty);
    if (row < 0 || row >= Rule->AIAutoDeployFrameDelay.Count()) return 0;
    return Rule->AIAutoDeployFrameDelay[row];
}

} // namespace infantry_mission_steps

using infantry_mission_steps::Is_Human;

int InfantryClass::Deploy_Or_Stop() {
    if (!(Locomotor && Locomotor->Is_Moving())) {
        Do_Action(DO_DEPLOY, false, false);
        return infantry_mission_steps::Frames_Of(*this, DO_DEPLOY);
    }
    Locomotor->Stop_Moving();
    IsDeployPending = true;
    return Rate_Delay();
}

int InfantryClass::Update_Deployed_Attack() {
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    if (type == nullptr) return -1;
    if (!IsDeployed()) {
        if (!Is_Human(*this) && type->Deployer && type->DeployFire && type->UndeployDelay < 0 &&
            Destination == nullptr &&
            Frame - MissionStartFrame >= infantry_mission_steps::Auto_Deploy_Delay(House)) {
            if (ArchiveTarget != nullptr && ArchiveTarget->Is_Object_Kind() &&
                static_cast<ObjectClass*>(ArchiveTarget)->Get_Cell() != Get_Cell())
                return -1;
            if (!type->ImmuneToRadiation) return Deploy_Or_Stop();
        }
        return -1;
    }
    if (type->UndeployDelay >= 0) {
        Do_Action(DO_UNDEPLOY, false, false);
        return infantry_mission_steps::Frames_Of(*this, DO_UNDEPLOY);
    }
    if (!type->DeployFire) return -1;
    if (type->ImmuneToRadiation) {
        // The spreader tops its own cell up while the radiation there has faded below a third.
        WeaponDataStruct const* const slot = Get_Class_Weapon_Data(1);
        int const wanted = slot != nullptr && slot->WeaponType != nullptr ? slot->WeaponType->RadLevel : 0;
        CellClass& here = Map[Get_Cell()];
        RadSiteClass const* const site = here.Get_Rad_Site();
        if (site == nullptr || site->GetRadLevel() * 3 < wanted) {
            Assign_Target(&here);
            if (Can_Fire(&here, 1, true) == FIRE_OK) {
                Fire_At(&here, 1);
                Assign_Target(nullptr);
                Do_Action(DO_DEPLOYED_FIRE, false, false);
                return infantry_mission_steps::Frames_Of(*this, DO_DEPLOYED_FIRE);
            }
        }
        Assign_Target(nullptr);
        return Current_Mission_Control()->Normal_Delay() + Scen->RandomNumber(10, 20);
    }
#if TV2_EDITION_QM
    Rocking_AI();
#else
    Reacquire_Target();
#endif
    return Rate_Delay();
}

int InfantryClass::Do_MISSION_ATTACK() {
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    BuildingClass* const building = infantry_mission_steps::Target_Building(*this);
    if (type != nullptr && building != nullptr && (type->C4 || Has_Ability(ABILITY_C4)) &&
        building->Class != nullptr && building->Class->CanC4 && !building->Class->InvisibleInGame) {
        Assign_Destination(building, true);
        QueueMission(MISSION_SABOTAGE, false);
        return 1;
    }
    if (infantry_mission_steps::Goes_Into(*this, type, building)) {
        Assign_Destination(building, true);
        Set_Mission(MISSION_CAPTURE);
        return 1;
    }
    if (Is_Human(*this) && IsDeployed()) {
#if TV2_EDITION_QM
        Rocking_AI();
#else
        Reacquire_Target();
#endif
        return Rate_Delay();
    }
    return FootClass::Do_MISSION_ATTACK();
}

int InfantryClass::Do_MISSION_HUNT() {
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    BuildingClass* const building = infantry_mission_steps::Target_Building(*this);
    if (infantry_mission_steps::Goes_Into(*this, type, building)) {
        Assign_Destination(building, true);
        Set_Mission(MISSION_CAPTURE);
        return 1;
    }
    if (!Is_Human(*this) && IsDeployed() && Target == nullptr) {
        Do_Action(DO_UNDEPLOY, false, false);
        return 1;
    }
    return FootClass::Do_MISSION_HUNT();
}

int InfantryClass::Do_MISSION_GUARD() {
    int const delay = Update_Deployed_Attack();
    if (delay != -1) return delay;
    return FootClass::Do_MISSION_GUARD();
}

int InfantryClass::Do_MISSION_GUARD_AREA() {
    int const delay = Update_Deployed_Attack();
    if (delay != -1) return delay;
    return FootClass::Do_MISSION_GUARD_AREA();
}

int InfantryClass::Do_MISSION_MOVE() {
    if (IsDeployed()) {
        if (Is_Human(*this)) {
            // The soldier's own destination call ignores a human's deployed soldier.
            FootClass::Assign_Destination(nullptr, true);
            return 1;
        }
        if (!Has_Undeploy_Delay()) {
            Do_Action(DO_UNDEPLOY, false, false);
            return infantry_mission_steps::Frames_Of(*this, DO_UNDEPLOY);
        }
    }
    return FootClass::Do_MISSION_MOVE();
}

int InfantryClass::Do_MISSION_UNLOAD() {
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    if (type == nullptr || !type->Deployer) return FootClass::Do_MISSION_UNLOAD();
    int delay = -1;
    if (!IsDeployed()) {
        Do_Action(DO_DEPLOY, true, false);
        WeaponDataStruct const* const deploy = GetDeployWeapon();
        if (deploy != nullptr && deploy->WeaponType != nullptr && deploy->WeaponType->AreaFire) {
            // The one deployer whose area weapon goes off as the deploy ends rather than at its cell.
            if (strcasecmp(type->ID_Name(), "DESO") == 0)
                delay = infantry_mission_steps::Frames_Of(*this, DO_DEPLOY) + 1;
            else
                Assign_Target(&Map[Get_Cell()]);
        }
        if (type->UndeployDelay >= 0) delay = type->UndeployDelay;
    } else if (type->UndeployDelay < 0) {
        Do_Action(DO_UNDEPLOY, true, false);
    }
    Set_Mission(MISSION_GUARD);
    FootClass::Assign_Destination(nullptr, true);
    if (delay >= 0) return delay;
    return FootClass::Do_MISSION_UNLOAD();
}

int InfantryClass::What_Weapon_Should_I_Use(AbstractClass* target) const {
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    if (type != nullptr && type->DeployFire) {
        if (IsDeployed()) return type->DeployFireWeapon;
#if TV2_EDITION_QM
        if (IsInOpenTopped && type->OpenTransportWeapon != -1) return type->OpenTransportWeapon;
        return 0;
#endif
    }
    return FootClass::What_Weapon_Should_I_Use(target);
}

bool InfantryClass::Paradrop(Coord const& coord) {
    if (!FootClass::Paradrop(coord)) return false;
    QueueMission(Is_Human(*this) ? MISSION_GUARD : MISSION_HUNT, false);
    Do_Action(DO_PARADROP, true, false);
    return true;
}

void InfantryClass::Firing_AI() {
    if (Target == nullptr) {
        Firing = false;
        return;
    }
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    if (type == nullptr) return;
    [[maybe_unused]] auto has_rows = [&](int doing) {
        return type->DoControls != nullptr && type->DoControls[doing].Count > 0;
    };
    int weapon = What_Weapon_Should_I_Use(Target);
    if (!Firing) {
        FireErrorType const answer = Can_Fire(Target, weapon, true);
        if (answer == FIRE_MUST_DECLOAK) {
            Do_Uncloak(false);
        } else if (answer == FIRE_ILLEGAL_TARGET && Combat_Damage(weapon) < 0) {
            // A medic keeps a wounded soldier until it is whole again.
            bool const wounded = Target->Fetch_RTTI() == RTTI_INFANTRY &&
                                 static_cast<ObjectClass*>(Target)->Get_Health_Ratio() < 1.0;
            if (!wounded) Assign_Target(nullptr);
        } else if (answer == FIRE_OK) {
            int doing = -1;
            if (Is_JumpJet()) {
                doing = DO_FIRE_FLY;
            } else if (IsDeployed()) {
                doing = DO_DEPLOYED_FIRE;
#if TV2_EDITION_QM
            } else if ((Doing == DO_SECONDARY_FIRE || Doing == DO_SECONDARY_PRONE) && Airstrike != nullptr) {
                Stage.Set_Stage(0);
            } else if (weapon != 0) {
                if (IsProne && has_rows(DO_SECONDARY_PRONE))
                    doing = DO_SECONDARY_PRONE;
                else if (has_rows(DO_SECONDARY_FIRE))
                    doing = DO_SECONDARY_FIRE;
                else
                    doing = IsProne ? DO_FIRE_PRONE : DO_FIRE_UP;
#endif
            } else {
                doing = IsProne ? DO_FIRE_PRONE : DO_FIRE_UP;
            }
            if (doing >= 0) Do_Action(doing, false, false);
            Firing = true;
            PrimaryFacing.Set(GetTargetDirection(Target));
            if (Target == Destination) {
                AbortMotion();
                Stop_Driver();
            }
        }
    }

    int fire_frame = IsProne ? type->FireProne : type->FireUp;
#if TV2_EDITION_QM
    if (weapon != 0) {
        if (IsProne && has_rows(DO_SECONDARY_PRONE))
            fire_frame = type->SecondaryProne;
        else if (!IsProne && has_rows(DO_SECONDARY_FIRE))
            fire_frame = type->SecondaryFire;
    }
#endif
    if (!Firing || Stage.Fetch_Stage() != fire_frame) return;
    weapon = What_Weapon_Should_I_Use(Target);
    if (Can_Fire(Target, weapon, true) != FIRE_OK) {
        Firing = false;
        Do_Action(IsProne ? DO_PRONE : IsDeployed() ? DO_DEPLOYED : DO_READY, false, false);
        return;
    }
    AbstractClass* const target = Target;
    Fire_At(target, weapon);
    if (!IsAlive || Target == nullptr || target->Fetch_RTTI() == RTTI_CELL) return;
    WeaponTypeClass const* const primary = type->GetWeapon(0).WeaponType;
    if (target->Is_Object_Kind() && static_cast<ObjectClass*>(target)->IsAlive && primary != nullptr &&
        Rule != nullptr && primary->Speed < int(Rule->Incoming)) {
        Coord const from = Center_Coord();
        Map[target->Center_Coord()].Incoming(from, true, false, false);
    }
}

#if TV2_EDITION_QM
void InfantryClass::Rocking_AI() {
#else
void InfantryClass::Reacquire_Target() {
#endif
    int const weapon = What_Weapon_Should_I_Use(nullptr);
    if (Target != nullptr && In_Range(Target, weapon)) return;
    bool const held = Target != nullptr;
    AbstractClass* const found = Greatest_Threat(ThreatType(1), Center_Coord(), false);
    if (found != nullptr || held) Assign_Target(found);
    if (found != nullptr || Mission == MISSION_GUARD) return;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type != nullptr && type->JumpJet) return;
    Enter_Idle_Mode(false, true);
}

// A deployed soldier stays put: a deployer whose deployed weapon cannot reach packs up first.
#if TV2_EDITION_QM
AbstractClass* InfantryClass::Approach_Target(bool hold) {
#else
void InfantryClass::Approach_Target() {
    bool const hold = false;
#endif
    if (Target != nullptr) {
        InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
        if (!IsDeployed()) {
#if TV2_EDITION_QM
            return FootClass::Approach_Target(false);
#else
            FootClass::Approach_Target();
            return;
#endif
        }
        if (!Is_Human(*this) && type != nullptr && type->Deployer && type->DeployFire) {
            WeaponDataStruct const* const deployed = Get_Class_Weapon_Data(type->DeployFireWeapon);
            if (deployed != nullptr && deployed->WeaponType != nullptr && !deployed->WeaponType->AreaFire &&
                !In_Range(Target, type->DeployFireWeapon) && !hold)
                Do_Action(DO_UNDEPLOY, false, false);
        }
    }
#if TV2_EDITION_QM
    return nullptr;
#endif
}

AbstractClass* InfantryClass::Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const {
    InfantryTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_INFANTRYTYPE);
    if (type == nullptr) return FootClass::Greatest_Threat(threat, from, enemy_only);
    int method = int(threat);
    bool const computer = !Is_Human(*this);
    if (type->Engineer && computer) {
        BuildingClass* const pick = House != nullptr ? House->CaptureTarget : nullptr;
        if (pick != nullptr && Distance(pick) <= 3839) return pick;
        method |= 0x200;
    }
    if (type->VehicleThief && Destination != nullptr && Destination->Is_Object_Kind()) {
        ObjectClass* const vehicle = static_cast<ObjectClass*>(Destination);
        TechnoTypeClass const* const kind = vehicle->Techno_Type_Class();
#if TV2_EDITION_QM
        bool const counts = vehicle->IsStrange();
#else
        bool const counts = vehicle->Considered_Vehicle();
#endif
        if (counts && (kind == nullptr || !kind->IsTrain) && Distance(vehicle) <= 3839) return vehicle;
    }
    WeaponTypeClass const* const primary = type->GetWeapon(0).WeaponType;
    WeaponTypeClass const* const secondary = type->GetWeapon(1).WeaponType;
    if (primary == nullptr) {
        if (type->VehicleThief) {
            method = (method & ~0xb4) | 0x10;
        } else if (!type->Infiltrate) {
            return nullptr;
        }
    }
    if ((method & 0x1b978) == 0) {
        if (primary != nullptr) method |= int(primary->Allowed_Threats());
        if (secondary != nullptr) method |= int(secondary->Allowed_Threats());
    }
    // A warhead that cannot hurt vehicles, aircraft or buildings looks for none of them.
    if (primary != nullptr && primary->Warhead != nullptr && primary->Warhead->IsOrganicOnly) method &= ~0xb4;
    if (computer && (type->C4 || Has_Ability(ABILITY_C4))) method |= 0x20;
    if (type->Thief) method += 0x240;
    return FootClass::Greatest_Threat(ThreatType(method), from, enemy_only);
}
