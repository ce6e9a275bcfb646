// A building's share of its owner's electricity: what it produces and drains, whether it works,
// the player's power switch and what going on- or offline switches.
#include "buildings/building.h"

#include "buildings/builtype.h"
#include "combat/capturemanager.h"
#include "effects/anim.h"
#include "effects/lightsrc.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "sound/audio.h"

namespace {

// Two charging soldiers keep a building working whatever its switch and its owner's power.
constexpr int OVERPOWER_HOLD = 2;

#if TV2_EDITION_QM
// A ratio exactly equal to ConditionYellow already counts as damaged. Without loaded rules the
// answer is false, so the undamaged animations are chosen.
bool Is_Damaged_Look(BuildingClass const& building) {
    return Rule != nullptr && building.Get_Health_Ratio() <= Rule->ConditionYellow;
}

// An outage is a running blackout timer or the drained flag on the house, and is tested apart from
// the ordinary shortage that Power_Fraction reports. A building without an owner is not in an
// outage.
bool In_Power_Outage(HouseClass const* house) {
    return house != nullptr && (house->PowerBlackoutTimer.Value() > 0 || house->IsPowerDrained);
}
#endif

// This raises request flags and computes nothing itself, so the house's totals may still be the
// old ones when the caller goes on to its next step.
void Flag_Owner_Switched(HouseClass* house) {
    if (house == nullptr) return;
    house->IsPowerRecalcNeeded = true;
    house->IsRadarRecalcNeeded = true;
    house->IsRecalcNeeded = true;
}

} // namespace

// Bonuses are summed first and scaled by health last, so damage cuts the upgrades' share too. With
// a PowerBonus of 100, one upgrade of 50 and a quarter of its health left, a building gives 150 *
// 0.25 = 37.5, cut to 37.
int BuildingClass::Power_Output() const {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return 0;
    int power = type->PowerBonus;
    if (IsBeingWarpedOut()) return 0;
    if (ExtraPowerBonusOn) power += type->ExtraPowerBonus;
#if TV2_EDITION_QM
    // An absorber earns the extra bonus once per passenger, on top of the single bonus that
    // ExtraPowerBonusOn may have added. With a bonus of 100 and three aboard, this adds 300.
    if ((type->UnitAbsorb || type->InfantryAbsorb) && type->ExtraPowerBonus > 0 && Cargo.How_Many() > 0) {
        power += type->ExtraPowerBonus * Cargo.How_Many();
    }
#endif
    // Upgrade slots can be empty even when the count is not zero, hence the null test in the loop.
    if (UpgradeCount != 0) {
        for (BuildingTypeClass const* upgrade : Upgrades) {
            if (upgrade != nullptr) power += upgrade->PowerBonus;
        }
    }
    // A zero or negative sum is reported as no output, so a type with a negative bonus does not
    // lower its owner's production here.
    if (power <= 0 || !IsOn) return 0;
    return int(double(power) * Get_Health_Ratio());
}

// Unlike the output, the drain is not scaled by health: a nearly destroyed consumer costs as much
// as a whole one. Switching the building off or warping it out brings its drain to zero.
int BuildingClass::Power_Drain() const {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || IsBeingWarpedOut() || !IsOn) return 0;
    int drain = type->PowerDrain;
    if (ExtraPowerDrainOn) drain += type->ExtraPowerDrain;
    if (UpgradeCount != 0) {
        for (BuildingTypeClass const* upgrade : Upgrades) {
            if (upgrade != nullptr) drain += upgrade->PowerDrain;
        }
    }
    return drain;
}

#if TV2_EDITION_QM
bool BuildingClass::IsBeingDrained() const {
    return DrainedBy != nullptr;
}
#endif

// The order of the tests decides what two charging soldiers can overcome. They override the switch
// and a power shortage, but not an EMP, zero strength, an outage on a PoweredSpecial type, a
// missing engineer, or being built or sold.
bool BuildingClass::IsPowerOnline() const {
    BuildingTypeClass const* const type = Class;
    bool const held = Overpowerers.Count() >= OVERPOWER_HOLD;
    if (!IsOn && !held) return false;
    if (IsUnderEMP()) return false;
    if (Strength <= 0) return false;
    if (type == nullptr) return true;
#if TV2_EDITION_QM
    bool const starves = type->Powered && type->PowerDrain > 0;
#else
    // In this edition a shortage stops a type only if it also has TogglePower; without that flag
    // the building works on through low power.
    bool const starves = type->Powered && type->PowerDrain > 0 && type->TogglePower;
#endif
    // Any fraction below 1.0 is enough to stop the building; there is no partial working state
    // here. Ownerless buildings skip the test.
    if (starves && !held && House != nullptr && House->Power_Fraction() < 1.0) return false;
#if TV2_EDITION_QM
    if (type->PoweredSpecial && In_Power_Outage(House)) return false;
#endif
    if (type->NeedsEngineer && !HasEngineer) return false;
#if TV2_EDITION_QM
    int const mission = Get_Mission();
    if (mission == MISSION_CONSTRUCTION || mission == MISSION_SELLING) return false;
#endif
    return true;
}

void BuildingClass::Turn_On() {
    // An EMP blocks switching on, and IsOn then stays false, so the call has to be repeated once
    // the EMP is over.
    if (IsOn || IsUnderEMP()) return;
    // The flag has to change before Power_On: where that call re-evaluates the house's buildings,
    // IsPowerOnline reads IsOn and would still find this one switched off.
    IsOn = true;
    Mark_For_Redraw();
    Flag_Owner_Switched(House);
    Power_On();
    BuildingTypeClass const* const type = Class;
    if (type != nullptr && type->Factory != RTTI_NONE && House != nullptr) {
        House->Update_Factories(type->Factory, type->Naval, 0);
    }
    if (House != nullptr && House->Is_Player_Control()) VoxClass::Play("EVA_BuildingOnLine");
}

void BuildingClass::Turn_Off() {
    BuildingTypeClass const* const type = Class;
    if (!IsOn || type == nullptr) return;
    // A type that neither drains power nor is marked Powered has nothing to switch, so a plain
    // generator of that kind stays on and keeps its output.
    if (type->PowerDrain <= 0 && !type->Powered) return;
    IsOn = false;
    Mark_For_Redraw();
    Flag_Owner_Switched(House);
    Power_Off();
    if (House != nullptr && House->Is_Player_Control()) VoxClass::Play("EVA_BuildingOffLine");
    if (type->Factory != RTTI_NONE && House != nullptr)
        House->Update_Factories(type->Factory, type->Naval, 0);
}

void BuildingClass::Power_On() {
    PoweredEffectsOn = true;
#if !TV2_EDITION_QM
    // One switch shifts the balance for the whole house, so its other buildings are re-evaluated
    // too, not just this one.
    if (House != nullptr) Adjust_House_Power(*House);
#endif
    if (LightSource != nullptr) LightSource->Enable(false);
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
    if (type->LaserFencePost) Toggle_Laser_Fence_Post(false);
    for (int slot = 0; slot < BANIM_COUNT; slot++) {
        if (type->BuildingAnim[slot].Powered && Anims[slot] != nullptr) Anims[slot]->Enable();
    }
}

void BuildingClass::Power_Off() {
    PoweredEffectsOn = false;
#if !TV2_EDITION_QM
    if (House != nullptr) Adjust_House_Power(*House);
#endif
    if (LightSource != nullptr) LightSource->Disable(false);
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
    if (type->CloakGenerator) {
        // The state is an unsigned byte, so -1 is stored as 255. Update_Power_State casts it back
        // to a signed char and reads -1, which keeps its offline branch from starting the shutdown
        // a second time.
        CloakGeneratorState = static_cast<unsigned char>(-1);
        if (CloakGeneratorRadius == 0)
            CloakGeneratorRadius = static_cast<unsigned char>(type->CloakRadiusInCells);
        Mark_For_Redraw();
    }
    if (type->GapGenerator && GapActive) DestroyGap();
    if (type->LaserFencePost) Toggle_Laser_Fence_Post(false);
    for (int slot = 0; slot < BANIM_COUNT; slot++) {
        if (type->BuildingAnim[slot].Powered && Anims[slot] != nullptr) Anims[slot]->Disable();
    }
}

// This can be called repeatedly without a change of power. PoweredUnitRegistered, GapActive and
// the sign of the cloak state record what has been done, so the registration, the gap and the
// cloak field are handled on a change and not on each call.
void BuildingClass::Update_Power_State() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
    signed char const cloak = static_cast<signed char>(CloakGeneratorState);
#if TV2_EDITION_QM
    bool const powered_anims = type->Powered && type->PowerDrain > 0;
#else
    bool const powered_anims = type->Powered && type->PowerDrain > 0 && type->TogglePower;
#endif
    if (IsPowerOnline()) {
#if TV2_EDITION_QM
        // The flag pairs this call with LostPoweredCenter below, so the house hears of one loss
        // for one gain however often the state is updated.
        if (type->PowersUnit != nullptr && !PoweredUnitRegistered) {
            PoweredUnitRegistered = true;
            if (House != nullptr) House->PoweredCenterOnline(type->PowersUnit);
        }
#endif
        // Zero and negative states both start the field growing, so one that is still shrinking
        // can turn round. A field already at the type's radius is left alone.
        if (type->CloakGenerator && cloak <= 0 &&
            CloakGeneratorRadius != (unsigned char)type->CloakRadiusInCells) {
            CloakGeneratorState = 1;
            Mark_For_Redraw();
        }
        if (type->GapGenerator && !GapActive) CreateGap();
        // A detector that opened without power raises its discs once it comes online.
        if (HasOpened && type->SensorArray) SensorArrayActivate(Get_Cell());
        if (HasOpened && type->DetectDisguise) DisguiseDetectorActivate(Get_Cell());
        if (powered_anims) Enable_Powered_Anims();
#if TV2_EDITION_QM
        if (type->PoweredSpecial) {
            End_Anim(BANIM_LOW_POWER);
            bool const damaged = Is_Damaged_Look(*this);
            for (int slot = 0; slot < BANIM_COUNT; slot++) {
                if (type->BuildingAnim[slot].PoweredSpecial) PlayNthAnim(BAnimType(slot), damaged, false, 0);
            }
        }
#endif
        return;
    }
#if TV2_EDITION_QM
    if (PoweredUnitRegistered) {
        PoweredUnitRegistered = false;
        if (House != nullptr && type->PowersUnit != nullptr) House->LostPoweredCenter(type->PowersUnit);
    }
    // Going offline for whatever reason, the switch included, releases all captured units and the
    // locomotor's target.
    if (CaptureManager != nullptr) CaptureManager->FreeAll();
    if (LocomotorTarget != nullptr) ReleaseLocomotor(true);
#endif
    if (type->CloakGenerator && cloak >= 0 && CloakGeneratorRadius != 0) {
        CloakGeneratorState = static_cast<unsigned char>(-1);
        Mark_For_Redraw();
    }
    if (type->GapGenerator && GapActive) {
        DestroyGap();
        // Losing a super gap also ends its extra drain, which Power_Drain counts, hence the
        // request for new totals. The type's normal radius is restored before the ordinary gap is
        // created in its place.
        if (SuperGapActive) {
            SuperGapActive = false;
            ExtraPowerDrainOn = false;
            if (House != nullptr) House->IsPowerRecalcNeeded = true;
            GapRadius = type->GapRadiusInCells;
            CreateGap();
        }
    }
    if (powered_anims) Disable_Powered_Anims();
#if TV2_EDITION_QM
    // The low-power animation belongs to an outage. A building that is offline for another reason,
    // such as its switch, keeps its PoweredSpecial animations.
    if (type->PoweredSpecial && In_Power_Outage(House)) {
        bool const damaged = Is_Damaged_Look(*this);
        PlayNthAnim(BANIM_LOW_POWER, damaged, false, 0);
        for (int slot = 0; slot < BANIM_COUNT; slot++) {
            if (type->BuildingAnim[slot].PoweredSpecial) End_Anim(BAnimType(slot));
        }
    }
#endif
}

#if !TV2_EDITION_QM
// Dead buildings and those in limbo are passed over. Fence posts are refreshed before their own
// power state is updated.
void Adjust_House_Power(HouseClass& house) {
    for (int i = 0; i < house.Buildings.Count(); i++) {
        BuildingClass* const building = house.Buildings[i];
        if (building == nullptr || !building->IsAlive || building->IsInLimbo) continue;
        if (building->Class != nullptr && building->Class->LaserFencePost)
            building->Toggle_Laser_Fence_Post(false);
        building->Update_Power_State();
    }
}
#endif
