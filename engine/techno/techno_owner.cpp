// A techno changing hands and the special states others put it in: capture with its
// bookkeeping, mind control, invulnerability, switching off, draining and berserk, and the small
// tests the rest of the subsystem shares.
#include <climits>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/capturemanager.h"
#include "combat/spawnmanager.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "input/planning.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/techtype.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace techno_owner {

// Accepts null, so callers can pass Radio_Link(0) straight in without testing it. The kind test
// has to come before the casts, which are valid only for a building.
bool Is_Weapons_Factory(TechnoClass const* techno) {
    if (techno == nullptr || techno->Fetch_RTTI() != RTTI_BUILDING) return false;
    BuildingTypeClass const* type =
        static_cast<BuildingTypeClass const*>(static_cast<BuildingClass const*>(techno)->Class_Of());
    return type != nullptr && type->WeaponsFactory;
}

// The cell whose threat the techno counts towards: a foot object's counted cell, else its own.
CellClass* Threat_Cell(TechnoClass const* techno) {
    // A foot object can have moved on since it was last counted, so its stored cell is used rather
    // than its position. The result is null when that stored cell is not on the map.
    if (techno->Is_Foot_Kind()) {
        Cell const counted = static_cast<FootClass const*>(techno)->CountedCell;
        return Map.Is_Valid(counted) ? &Map[counted] : nullptr;
    }
    return techno->Get_Cell_Ptr();
}

} // namespace techno_owner

using namespace techno_owner;

// Works in a fixed order: orders are dropped and the books settled while House is still the old
// owner, then Set_Owner switches it, then threat, sight and radar are set up again for the new
// one. Returns false, with nothing touched, when the owner would not change. Either house may be
// null, hence the separate tests. The second parameter is ignored.
bool TechnoClass::Captured(HouseClass* new_owner, bool) {
    HouseClass* const old = House;
    if (new_owner == old) return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    RTTIType const kind = Fetch_RTTI();

#if TV2_EDITION_QM
    if (old != nullptr && old == PlayerPtr && IsSelected) Unselect();
#endif
    Assign_Target(nullptr);
    Assign_Destination(nullptr, true);
#if TV2_EDITION_QM
    UnitClass const* const unit = kind == RTTI_UNIT ? static_cast<UnitClass const*>(this) : nullptr;
    if (unit == nullptr || !unit->Is_Deploy_Animating()) ArchiveTarget = nullptr;
    UnitTypeClass const* const utype =
        unit != nullptr ? static_cast<UnitTypeClass const*>(unit->Class_Of()) : nullptr;
    // A sale in progress and a simple deployer in the middle of its unload mission keep their
    // mission through the capture; everything else is queued to guard.
    bool const simple_unload = utype != nullptr && utype->IsSimpleDeployer && Mission == MISSION_UNLOAD;
    if (Mission != MISSION_SELLING && !simple_unload) QueueMission(MISSION_GUARD, true);
    if (SpawnManager != nullptr) SpawnManager->KillNodes();
    if (PlanningToken != nullptr) Planning_Cancel_Token(this);
    // Active tracking is dropped only outside limbo, and the matching add after Set_Owner has the
    // same condition, so the two stay balanced. The other edition does both unconditionally.
    if (!IsInLimbo && old != nullptr) old->Tracking_Active_Remove(this, false);
    RegisterDestruction(nullptr);
#else
    if (old != nullptr) old->Tracking_Active_Remove(this, false);
    Record_The_Kill(static_cast<TechnoClass*>(nullptr));
#endif
    // The points are priced with the old owner as the argument, not the house that receives them.
    if (new_owner != nullptr && type != nullptr) new_owner->Points += type->Cost_Of(old);
    if (old != nullptr) old->Tracking_Remove(this);
    if (new_owner != nullptr) new_owner->Tracking_Add(this);

#if TV2_EDITION_QM
    bool const scores = type != nullptr && !type->DontScore;
#else
    bool const scores = type != nullptr;
#endif
    // Must be read before Set_Owner, since the kill is credited against the house losing the
    // techno. The range test below keeps the value inside the kill arrays.
    int const from = int(Owner());
    if (scores && new_owner != nullptr && from >= 0 && from < HouseClass::KILL_COUNTS) {
        if (kind == RTTI_UNIT || kind == RTTI_AIRCRAFT || kind == RTTI_INFANTRY)
            new_owner->UnitsKilled[from]++;
        if (kind == RTTI_BUILDING) new_owner->BuildingsKilled[from]++;
    }
    if (old != nullptr && new_owner != nullptr)
        old->LastAttacker = HouseTypes.ID(const_cast<HouseTypeClass*>(new_owner->Class));

    if (!IsInLimbo) Mark(MARK_UP);
    BecomeUntargetable();
    if (!IsInLimbo) Mark(MarkType(3));

    CellClass* cell = nullptr;
    if (!IsInLimbo) {
        // Looked up once and used for both the removal and the later add, so threat leaves and
        // returns to the same cell, with only House changed in between.
        cell = Threat_Cell(this);
        Remove_Cell_Threat(cell);
#if TV2_EDITION_QM
        RemoveSight(false, false, false, nullptr);
#endif
    }

    Set_Owner(new_owner);

    if (!IsInLimbo) {
        Add_Cell_Threat(cell);
#if TV2_EDITION_QM
        if (new_owner != nullptr) new_owner->Tracking_Active_Add(this, true);
#endif
    }
#if !TV2_EDITION_QM
    if (new_owner != nullptr) new_owner->Tracking_Active_Add(this, true);
#endif

#if TV2_EDITION_QM
    // A takeover ends with the change of hands: both marks of a house-level control go, or the
    // original owner would be asked of a house that no longer controls the techno.
    OwnerBeforeControl = nullptr;
    ControllingHouse = nullptr;
    if (Mission == MISSION_RESCUE || MissionQueue == MISSION_RESCUE) Set_Mission(MISSION_GUARD);
    if (!IsInLimbo) {
        bool const factory_unload =
            kind == RTTI_BUILDING && Mission == MISSION_UNLOAD && Is_Weapons_Factory(this);
        // A factory that is unloading, or a techno whose first radio link is a factory, skips the
        // idle reset so that the exit under way is not interrupted. With no link the helper gets
        // null and answers false, so the reset goes ahead.
        if (!factory_unload && !Is_Weapons_Factory(Radio_Link(0))) {
            Assign_Destination(nullptr, true);
            Assign_Target(nullptr);
            Enter_Idle_Mode(false, true);
        }
        // Untracking and tracking again registers the techno anew now that House has changed.
        if (IsRadarTracked) {
            Radar_Untrack();
            Radar_Track();
        }
        UpdateSight(false, false, false, nullptr, 0);
    }
#else
    if (!IsInLimbo) {
        bool const factory_unload =
            kind == RTTI_BUILDING && Mission == MISSION_UNLOAD && Is_Weapons_Factory(this);
        if (!factory_unload && !Is_Weapons_Factory(Radio_Link(0))) {
            Assign_Destination(nullptr, true);
            Assign_Target(nullptr);
            Enter_Idle_Mode(false, true);
        }
        Radar_Untrack();
        Radar_Track();
    }
#endif
    return true;
}

// Keeps IsOwnedByPlayer in step with House; writing House alone would leave the flag stale. A null
// house gives false even if PlayerPtr is null too.
void TechnoClass::Set_Owner(HouseClass* house) {
    House = house;
    IsOwnedByPlayer = house != nullptr && house == PlayerPtr;
}

void TechnoClass::FreeAllCaptured() {
    if (CaptureManager != nullptr) CaptureManager->FreeAll();
}

#if TV2_EDITION_QM
void TechnoClass::IronCurtain(int duration, HouseClass*, bool force_shield) {
    // The new duration replaces what is left and is not added to it: with 300 remaining, a call
    // with 100 leaves 100.
    IronCurtainTimer = duration;
    IronTintStage = 0;
    ForceShielded = force_shield ? 1 : 0;
}
#else
void TechnoClass::IronCurtain(int duration) {
    IronCurtainTimer = duration;
    IronTintStage = 0;
}
#endif

#if TV2_EDITION_QM
HouseClass* TechnoClass::GetOriginalOwner() const {
    // Control by a single techno is checked before house-level control, so it wins when both are
    // set. A controller without a capture manager yields the current House.
    if (MindControlledBy != nullptr) {
        CaptureManagerClass const* manager = MindControlledBy->CaptureManager;
        return manager != nullptr ? manager->GetOriginalOwner(this) : House;
    }
    if (ControllingHouse != nullptr) return OwnerBeforeControl;
    return House;
}

bool TechnoClass::IsMindControlled() const {
    // ControllingHouse is not consulted, so house-level control counts here only if
    // MindControlFlag is set as well.
    return MindControlledBy != nullptr || MindControlFlag;
}

void TechnoClass::Stop_And_Guard() {
    Assign_Destination(nullptr, true);
    Assign_Target(nullptr);
    ArchiveTarget = nullptr;
    Set_Mission(MISSION_GUARD);
}

void TechnoClass::Deactivate() {
    // A techno tethered to the building in its own cell is left alone: the return comes before any
    // change, so Deactivated keeps its old value.
    if (IsTethered) {
        TechnoClass const* partner = Radio_Link(0);
        CellClass const* cell = Get_Cell_Ptr();
        if (partner != nullptr && cell != nullptr &&
            static_cast<TechnoClass const*>(cell->Cell_Building()) == partner)
            return;
    }
    Stop_And_Guard();
    Unselect();
    if (Is_Foot_Kind()) {
        FootClass* foot = static_cast<FootClass*>(this);
        if (foot->Has_Locomotor()) foot->Locomotor->Power_Off();
    }
    TechnoTypeClass const* const type = Techno_Type_Class();
    // The flag is tested before it is set, so the sound plays only on the change. A repeated call
    // still clears orders and cuts the locomotor, but silently. A sound of -1 means none.
    if (!Deactivated && type != nullptr && type->DeactivateSound != -1)
        VocClass::PlayAt(type->DeactivateSound, Location, nullptr);
    Deactivated = true;
}

void TechnoClass::Reactivate() {
    Stop_And_Guard();
    if (Is_Foot_Kind()) {
        FootClass* foot = static_cast<FootClass*>(this);
        if (foot->Has_Locomotor()) foot->Locomotor->Power_On();
    }
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (Deactivated && type != nullptr && type->ActivateSound != -1)
        VocClass::PlayAt(type->ActivateSound, Location, nullptr);
    Deactivated = false;
}

bool TechnoClass::Is_Draining() const {
    return DrainTarget != nullptr;
}

// Called on the drainer, and clears both ends of the link. DrainTarget is nulled last because the
// lines before still reach through it. A second call finds both pointers null and does nothing.
void TechnoClass::StopDraining() {
    if (DrainAnim != nullptr) {
        DrainAnim->Delete_Me();
        DrainAnim = nullptr;
    }
    if (DrainTarget != nullptr) {
        DrainTarget->DrainedBy = nullptr;
        if (DrainTarget->House != nullptr) DrainTarget->House->IsPowerRecalcNeeded = true;
        DrainTarget = nullptr;
    }
}

void TechnoClass::SetDrainedBy(TechnoClass* drainer) {
    // Sets only the victim's side; the drainer's DrainTarget is not touched.
    DrainedBy = drainer;
}

bool TechnoClass::IsDrainable() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr && type->Drainable;
}

void TechnoClass::GoBerserk(int frames) {
    // Written before the early return, so a repeat call resets the time, even to a shorter one,
    // while leaving the current target and mission alone.
    BerserkFrames = frames;
    if (IsBerserk) return;
    IsBerserk = true;
    if (Is_Foot_Kind()) {
        FootClass* foot = static_cast<FootClass*>(this);
        // Leaves the team first, before the target is cleared and the hunt queued.
        if (foot->Team != nullptr) foot->Team->Remove(foot, -1, false);
    }
    Assign_Target(nullptr);
    QueueMission(MISSION_HUNT, false);
}

bool TechnoClass::IsBunkerable() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || !type->Bunkerable || !type->Turret) return false;
    if (GetTurretWeapon() == nullptr || GetTurretWeapon()->WeaponType == nullptr) return false;
    if (type->SpeedType == SPEED_HOVER) return false;
    // The kind test guards the cast, as InfestedBy is read from foot objects only.
    return !(Is_Foot_Kind() && static_cast<FootClass const*>(this)->InfestedBy != nullptr);
}

// Passengers without a turret weapon are skipped: ranges of 1280 and 1024 plus one unarmed give
// 1024. With none armed the result is INT_MAX, which a caller must not add to. The walk ends at
// the first object that is not a foot kind.
int TechnoClass::GetPassengerMinRange() const {
    int shortest = INT_MAX;
    for (ObjectClass* next = Cargo.Attached_Object(); next != nullptr && next->Is_Foot_Kind();
         next = next->NextObject) {
        WeaponDataStruct const* turret = static_cast<FootClass*>(next)->GetTurretWeapon();
        if (turret != nullptr && turret->WeaponType != nullptr && turret->WeaponType->Range < shortest)
            shortest = turret->WeaponType->Range;
    }
    return shortest;
}

// Not the opposite of IsOrganic: a building or aircraft gets false from both.
bool TechnoClass::IsNonOrganicUnit() const {
    if (Fetch_RTTI() != RTTI_UNIT) return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr && !type->Organic;
}

bool TechnoClass::IsOrganic() const {
    // Infantry count as organic whatever their type's flag says; only units are judged by it.
    if (Fetch_RTTI() == RTTI_INFANTRY) return true;
    if (Fetch_RTTI() != RTTI_UNIT) return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr && type->Organic;
}
#endif
