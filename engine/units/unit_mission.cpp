// A vehicle's missions: what it does in place of, or before, the foot object's handlers, when a
// queued mission may start, how it closes in on its target and which targets it considers.
#include "units/unit.h"

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "combat/bullettype.h"
#include "combat/slavemanager.h"
#include "combat/weapon.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "units/unittype.h"

namespace unit_mission_steps {

// What the object's own type says; the crushability that weighs the crusher waits for the crush rules.
bool Type_Is_Crushable(ObjectClass const* object) {
    return object != nullptr && object->Class_Of() != nullptr && object->Class_Of()->Crushable;
}

} // namespace unit_mission_steps

using unit_mission_steps::Type_Is_Crushable;

WeaponTypeClass const* UnitClass::Slot_Weapon(int slot) const {
    WeaponDataStruct const* data = Get_Class_Weapon_Data(slot);
    return data != nullptr ? data->WeaponType : nullptr;
}

int UnitClass::Mission_Delay() const {
    int const rate = Current_Mission_Control()->Normal_Delay();
    return rate + (Scen != nullptr ? Scen->RandomNumber(0, 2) : 0);
}

bool UnitClass::Is_Construction_Vehicle() const {
    return Class != nullptr && Class->DeploysInto != nullptr && Rule != nullptr &&
           Rule->BuildConst.Is_In_List(Class->DeploysInto);
}

bool UnitClass::Owner_Is_Human() const {
    return House != nullptr && House->Is_Human_Player();
}

#if TV2_EDITION_QM
bool UnitClass::Ready_To_Next_Mission() const {
    if (Mission == MISSION_STICKY || Mission == MISSION_RESCUE || IsDeploying || IsUndeploying || IsDumping)
        return false;
#else
bool UnitClass::Ready_To_Commence() const {
    if (Mission == MISSION_STICKY || Mission == MISSION_RESCUE || IsDumping) return false;
#endif
    if (MissionQueue != MISSION_ENTER && Locomotor && Locomotor->Is_Moving_Now() && Get_Height_AGL() >= 0 &&
        Mission != MISSION_GUARD && !(Mission == MISSION_ATTACK && Target == nullptr) && !MissionDone)
        return false;
    if (!UnloadTimer.Is_Count_Down_Complete()) return false;
    TechnoClass* const contact = Radio_Link(0);
    if (contact == nullptr) {
        // Still in the war factory's exit lane.
        if (BuildingClass const* building = Map[Center_Coord()].Cell_Building();
            building != nullptr && building->Class != nullptr && building->Class->WeaponsFactory) {
            Cell const own = Get_Cell();
            Cell const at = building->Get_Cell();
            if (own.X == at.X && own.Y == at.Y + 1) return false;
        }
        return true;
    }
    if (contact->Fetch_RTTI() == RTTI_BUILDING) {
        auto const* factory = static_cast<BuildingClass const*>(contact);
        if (factory->Class != nullptr && factory->Class->WeaponsFactory)
            return MissionQueue == MISSION_MOVE || MissionQueue == MISSION_ENTER;
    }
    return true;
}

bool UnitClass::Is_Ready_To_Move() const {
    if (UnloadTimer.Is_Count_Up_Active() || UnloadTimer.Is_Count_Down_Active()) return false;
    return !UnloadTimer.Is_Count_Up_Complete();
}

int UnitClass::Do_MISSION_HUNT() {
    if (Class == nullptr || Class->DeploysInto == nullptr) return FootClass::Do_MISSION_HUNT();
    if (!Is_Construction_Vehicle() && Target == nullptr && !Owner_Is_Human())
        return FootClass::Do_MISSION_HUNT();
    if (MissionStep == 1) {
        if (!Deploying) MissionStep = 0;
    } else if (Goto_Clear_Spot() && Try_To_Deploy()) {
        MissionStep = 1;
    }
    return Mission_Delay();
}

bool UnitClass::House_Owns_Dock() const {
    if (House == nullptr || Class == nullptr) return false;
    for (int i = 0; i < House->Buildings.Count(); ++i) {
        BuildingClass const* building = House->Buildings[i];
        if (building != nullptr && building->IsAlive && Class->Dock.Is_In_List(building->Class)) return true;
    }
    return false;
}

#if TV2_EDITION_QM
namespace unit_mission_steps {

// An idle miner whose manager sees work starts its slaves again.
bool Slave_Wake_Up(UnitClass* unit) {
    if (!unit->SlaveManager->ShouldWakeUpNow()) return false;
    unit->SlaveManager->StartScanning();
    return true;
}

} // namespace unit_mission_steps

using unit_mission_steps::Slave_Wake_Up;
#endif

int UnitClass::Do_MISSION_GUARD() {
#if TV2_EDITION_QM
    if (SlaveManager != nullptr && Rule != nullptr &&
        Frame - MissionStartFrame > Rule->SlaveMinerKickFrameDelay && Slave_Wake_Up(this))
        return Mission_Delay();
#endif
    if (Class != nullptr && (Class->Harvester || Class->Weeder)) {
        if (!Owner_Is_Human()) {
            if (House_Owns_Dock() && !(Class->Harvester && House->HarvestersStranded)) {
                QueueMission(MISSION_HARVEST, false);
                return 1;
            }
        } else if (Class->Teleporter) {
            bool refinery_near = false;
            for (int f = 0; f < FACING_COUNT && !refinery_near; ++f) {
                BuildingClass const* b = Map[Adjacent_Cell(Get_Cell(), FacingType(f))].Cell_Building();
                refinery_near =
                    b != nullptr && b->House == House && b->Class != nullptr && b->Class->Refinery;
            }
            if (!refinery_near && Verdite_Load() == 1.0 && Locomotor && Locomotor->Is_Moving_Now()) {
                QueueMission(MISSION_HARVEST, false);
                return 1;
            }
        }
    }
    if (Is_Construction_Vehicle() && !Owner_Is_Human() && House != nullptr && House->ProductionStarted) {
        QueueMission(MISSION_UNLOAD, false);
        return Mission_Delay();
    }
#if TV2_EDITION_QM
    if (Class != nullptr && Class->Weeder && LeftTeam) {
        LeftTeam = false;
        QueueMission(MISSION_HARVEST, false);
    }
#endif
    return FootClass::Do_MISSION_GUARD();
}

int UnitClass::Do_MISSION_GUARD_AREA() {
#if TV2_EDITION_QM
    if (SlaveManager != nullptr && Rule != nullptr &&
        Frame - MissionStartFrame > Rule->SlaveMinerKickFrameDelay && Slave_Wake_Up(this))
        return Mission_Delay();
#endif
    return FootClass::Do_MISSION_GUARD_AREA();
}

void UnitClass::Close_Door() {
    if (!UnloadTimer.Is_Count_Down_Complete())
        UnloadTimer.Count_Down(Class != nullptr ? Class->DeployTime : 0.0);
}

int UnitClass::Do_MISSION_MOVE() {
    IsHarvesting = false;
#if TV2_EDITION_QM
    if (IsDeployed || IsDeploying || IsUndeploying) {
#else
    if (IsDeployed) {
#endif
        QueueMission(MISSION_GUARD, false);
        return 1;
    }
    Close_Door();
    return FootClass::Do_MISSION_MOVE();
}

int UnitClass::Do_MISSION_PATROL() {
    IsHarvesting = false;
    Close_Door();
    return FootClass::Do_MISSION_PATROL();
}

int UnitClass::Do_MISSION_REPAIR() {
    IsHarvesting = false;
    int const rate = Current_Mission_Control()->Normal_Delay();
#if TV2_EDITION_QM
    if (Rule == nullptr) return rate;
    // Copied: the rules' list of const pointers is another class than the one the search takes.
    TypeList<BuildingTypeClass*> bay_types;
    for (int i = 0; i < Rule->RepairBay.Count(); ++i)
        bay_types.Add(const_cast<BuildingTypeClass*>(Rule->RepairBay[i]));
    TypeList<BuildingTypeClass*>* const bays = &bay_types;
    if (BuildingClass* bay = TryNearestDockBuilding(bays, 0, 0)) {
        if (Transmit_Message(RADIO_HELLO, bay) == RADIO_ROGER) {
            QueueMission(MISSION_ENTER, false);
            return 1;
        }
    }
    // Only busy bays: give up for now; none at all: keep trying.
    if (TryNearestDockBuilding(bays, 0, 1) != nullptr) Enter_Idle_Mode(false, true);
#else
    if (Rule == nullptr || Rule->RepairBay == nullptr) return rate;
    TypeList<BuildingTypeClass*> bays;
    bays.Add(Rule->RepairBay);
    if (BuildingClass* bay = TryNearestDockBuilding(&bays, 0, 0)) {
        if (Transmit_Message(RADIO_HELLO, bay) == RADIO_ROGER) {
            QueueMission(MISSION_ENTER, false);
            return 1;
        }
    }
    if (House == nullptr || House->Buildings_Of(Rule->RepairBay) == 0) Enter_Idle_Mode(false, true);
#endif
    return rate;
}

int UnitClass::Do_MISSION_ATTACK() {
    return FootClass::Do_MISSION_ATTACK();
}

#if TV2_EDITION_QM
AbstractClass* UnitClass::Approach_Target(bool dont_move) {
#else
void UnitClass::Approach_Target() {
    bool const dont_move = false;
#endif
    bool straight = false;
    ObjectClass* const target =
        Target != nullptr && Target->Is_Object_Kind() ? static_cast<ObjectClass*>(Target) : nullptr;
    if (Class != nullptr && Target != nullptr) {
        bool const crusher = Class->Crusher
#if TV2_EDITION_QM
                             || Has_Ability(ABILITY_CRUSHER)
#endif
            ;
        if (!Owner_Is_Human() && Destination == nullptr && crusher && Rule != nullptr && target != nullptr &&
            Distance(Target) < Rule->Crush && target->Is_Techno_Kind() && Type_Is_Crushable(target))
            straight = true;
        if (!straight && Class->BalloonHover) {
            WeaponTypeClass const* weapon = Slot_Weapon(What_Weapon_Should_I_Use(Target));
#if TV2_EDITION_QM
            straight = weapon != nullptr && weapon->Projectile != nullptr && weapon->Projectile->Vertical;
#else
            straight = weapon != nullptr;
#endif
        }
#if TV2_EDITION_QM
        // The human house's exception for targets its own search picked waits for that search's flag.
        if (!straight && Class->OmniCrusher && Type_Is_Crushable(target)) straight = true;
#endif
    }
    if (straight) {
        if (!dont_move) Assign_Destination(Target, true);
#if TV2_EDITION_QM
        return Target;
#else
        return;
#endif
    }
#if TV2_EDITION_QM
    return FootClass::Approach_Target(dont_move);
#else
    FootClass::Approach_Target();
#endif
}

AbstractClass* UnitClass::Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const {
    if (Class != nullptr && Class->DeployToFire && Owner_Is_Human()) return nullptr;
    if ((unsigned(threat) & 0x1B978u) == 0) {
        unsigned bits = unsigned(threat);
        bool const gattling =
#if TV2_EDITION_QM
            Class != nullptr && Class->IsGattling;
#else
            false;
#endif
        if (!Has_Turret_Weapons() || gattling) {
            for (int slot = 0; slot < 2; ++slot) {
                if (WeaponTypeClass const* weapon = Slot_Weapon(slot))
                    bits |= unsigned(weapon->Allowed_Threats());
            }
        } else if (WeaponTypeClass const* weapon = Slot_Weapon(Get_Current_Weapon_Number())) {
            bits |= unsigned(weapon->Allowed_Threats());
        }
        threat = ThreatType(bits);
    }
    return FootClass::Greatest_Threat(threat, from, enemy_only);
}

double UnitClass::Verdite_Load() const {
    if (Class == nullptr) return 0.0;
#if TV2_EDITION_QM
    if (!Class->Harvester && !Class->Weeder) return 0.0;
#else
    if (!Class->Harvester) return 0.0;
#endif
    if (Class->Storage == 0) return 0.0;
    return double(VerditeStorage.Get_Total_Amount()) / double(Class->Storage);
}
