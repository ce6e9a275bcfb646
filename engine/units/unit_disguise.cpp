// What others see of a vehicle: the mirage's disguise, taken while it stands still and dropped
// when it moves or an enemy soldier comes near, and the gunner who picks the vehicle's weapon.
#include "combat/temporal.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "rules/rules.h"
#include "units/infantry.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace unit_disguise_steps {

// The disguise fools houses that are not the owner's allies; as the local player sees it when
// `force` is clear.
bool Shows_Disguise(UnitClass const& unit, bool force) {
    // A vehicle with no house has no allies, so every viewer gets the disguise.
    return force || unit.House == nullptr || !unit.House->Is_Ally(PlayerPtr);
}

} // namespace unit_disguise_steps

// Outside the allied view the result is null while no disguise is worn, so callers must test it
// before use.
ObjectTypeClass const* UnitClass::GetDisguise(bool force) const {
    if (unit_disguise_steps::Shows_Disguise(*this, force)) return Disguise;
    return Class;
}

HouseClass* UnitClass::GetDisguiseHouse(bool force) const {
    if (unit_disguise_steps::Shows_Disguise(*this, force)) return DisguisedAsHouse;
    return House;
}

// The checks run from the vehicle outwards: allies of the owner are never fooled, nor is a house
// that senses disguises in this cell. The cell is validated before the map is indexed with it.
bool UnitClass::IsDisguisedAs(HouseClass const* house) const {
    if (!Disguised || house == nullptr) return false;
    if (House != nullptr && House->Is_Ally(house)) return false;
    if (Map.Is_Valid(Get_Cell()) && Map[Get_Cell()].Is_Disguise_Sensed(HousesType(house->ID))) return false;
    // A look without a house, such as a tree, fools whoever got this far. One with a house fools
    // only that house and those it counts as allies.
    return DisguisedAsHouse == nullptr || DisguisedAsHouse == house || house->Is_Ally(DisguisedAsHouse);
}

void UnitClass::Disguise_As_Type(ObjectTypeClass const* type) {
    if (type == nullptr) return;
    Disguise = const_cast<ObjectTypeClass*>(type);
    DisguisedAsHouse = nullptr;
    Disguised = true;
    DisguiseFrame = Frame;
    Plot_On_Radar();
}

// Each accepted kind sets both look and house before the shared base call at the end. A rejected
// target returns early and leaves the present disguise as it was.
void UnitClass::DisguiseAs(AbstractClass* target) {
    if (target == nullptr) return;
    switch (target->Fetch_RTTI()) {
    case RTTI_UNIT: {
        UnitClass const* other = static_cast<UnitClass const*>(target);
        if (!other->IsDisguised()) return;
        // Forced, because the unforced answer depends on the local player and would give an ally's
        // real type and house instead of the look it wears.
        Disguise = const_cast<ObjectTypeClass*>(other->GetDisguise(true));
        DisguisedAsHouse = other->GetDisguiseHouse(true);
        break;
    }
    case RTTI_CELL: {
        if (!CanDisguiseAs(target)) return;
        CellClass const* cell = static_cast<CellClass const*>(target);
        int const overlay = cell->OverlayTypeIndex;
        // An index outside the overlay list, negative ones included, gives a null look instead of
        // reading past the list.
        Disguise = overlay >= 0 && overlay < OverlayTypes.Count() ? OverlayTypes[overlay] : nullptr;
        DisguisedAsHouse = nullptr;
        break;
    }
    case RTTI_TERRAIN:
        Disguise = const_cast<ObjectTypeClass*>(static_cast<TerrainClass const*>(target)->Class_Of());
        DisguisedAsHouse = nullptr;
        break;
    default:
        return;
    }
    FootClass::DisguiseAs(target);
}

void UnitClass::ClearDisguise() {
    Disguised = false;
    Plot_On_Radar();
    Disguise = nullptr;
    DisguisedAsHouse = nullptr;
}

void UnitClass::UpdateDisguise() {
    if (Class == nullptr) return;
    bool const moving = Locomotor && Locomotor->Is_Moving();
    // Taken before anything is dropped, so a vehicle that enters disguised cannot pick a new look
    // in the same call.
    bool const wants = !Disguised && !moving && Class->DisguiseWhenStill && !HasAnyLink();
    bool dropped = false;
    if (moving) {
        // Moving leaves the delay timer alone; only a soldier's approach restarts it.
        ClearDisguise();
        dropped = true;
    } else if (Frame % 8 != 0) {
        // An enemy soldier next to it sees through the mirage, for a while.
        Cell const here = Get_Cell();
        bool const deck = Map.Is_Valid(here) && Map[here].Is_Tile_Bridge();
        for (int facing = 0; facing < FACING_COUNT && !dropped; facing++) {
            Cell const next = Adjacent_Cell(here, FacingType(facing));
            if (!Map.Is_Valid(next)) continue;
            InfantryClass const* soldier = Map[next].Cell_Infantry(deck);
            // For a vehicle without a house, any soldier counts as an enemy.
            if (soldier == nullptr || (House != nullptr && House->Is_Ally(soldier))) continue;
            // Restarted even when no disguise is worn, so a soldier who stays close keeps pushing
            // the next disguise back.
            if (Rule != nullptr) DisguiseDelayTimer = Rule->InfantryBlinkDisguiseTime;
            ClearDisguise();
            dropped = true;
        }
    }
    if (!dropped && wants && DisguiseDelayTimer.Value() == 0 && Rule != nullptr && Scen != nullptr) {
        int const count = Rule->DefaultMirageDisguises.Count();
        if (count > 0) {
            int pick = Scen->RandomNumber(0, count - 1);
            // The clamps hold the pick inside the list: with three looks it stays within 0 to 2.
            if (pick >= count) pick = count - 1;
            if (pick < 0) pick = 0;
            ObjectTypeClass const* look = Rule->DefaultMirageDisguises[pick];
            // A null entry leaves the vehicle undisguised, and a later call may draw again.
            if (look != nullptr) {
                Disguise = const_cast<ObjectTypeClass*>(look);
                DisguisedAsHouse = nullptr;
                Disguised = true;
                DisguiseFrame = Frame;
                Plot_On_Radar();
            }
        }
    }
#if TV2_EDITION_QM
    if (MindControlRingAnim != nullptr)
        MindControlRingAnim->IsInvisible = Disguised && (House == nullptr || !House->Is_Player_Control());
#endif
}

void UnitClass::ReceiveGunner(FootClass* gunner) {
    if (gunner == nullptr) return;
    if (gunner->Temporal != nullptr && gunner->Temporal->Target != nullptr) {
        // The vehicle goes on erasing what its gunner was erasing.
        int const left = gunner->RearmTimer.Value();
        // The effect changes hands whole: the vehicle holds it, its firer points back here, and
        // the gunner's pointer is cleared so that two units never share it.
        Temporal = gunner->Temporal;
        Temporal->Firer = this;
        gunner->Temporal = nullptr;
        Set_Current_Weapon(7);
        // Only the fact that the gunner was still rearming carries over; the vehicle starts a
        // delay of its own.
        if (left > 0) {
            CurrentBurstIndex++;
            RearmTimer = Rearm_Delay(7);
        }
    }
    TechnoTypeClass const* type = gunner->Techno_Type_Class();
    // This runs for every gunner and replaces the weapon 7 chosen above.
    Set_Current_Weapon(type != nullptr ? type->IFVMode : 0);
}

void UnitClass::RemoveGunner(FootClass* gunner) {
    if (gunner != nullptr && Temporal != nullptr) {
        int const left = RearmTimer.Value();
        TemporalClass* effect = Temporal;
        gunner->Temporal = effect;
        effect->Firer = gunner;
        Temporal = nullptr;
        // Unlike boarding, leaving ends the hold on the target, after the gunner has become the
        // firer.
        if (effect->Target != nullptr) effect->LetGo();
        if (left > 0) {
            gunner->CurrentBurstIndex++;
            gunner->RearmTimer = gunner->Rearm_Delay(0);
        }
    }
    // Reached even with a null gunner, so the vehicle always falls back to weapon 0.
    Set_Current_Weapon(0);
}
