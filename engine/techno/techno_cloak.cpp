// Cloaking in shimmer stages, the look a techno shows each house, and disguises with the blink
// that betrays them.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "map/overtype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "units/unit.h"

namespace {

// Fewer than one stage would divide by nothing.
int Cloaking_Stages() {
    int const stages = Rule != nullptr ? Rule->CloakingStages : 1;
    return stages < 1 ? 1 : stages;
}

int Cloaking_Speed(TechnoClass const& techno) {
    TechnoTypeClass const* const type = techno.Techno_Type_Class();
    return type != nullptr ? type->CloakingSpeed : 0;
}

// A null house senses nothing. The callers pass PlayerPtr or a techno's owner without testing them
// first.
bool Senses(HouseClass const* house, Coord const& at) {
    return house != nullptr && Map[at].Is_Sensed(HousesType(house->ID));
}

bool Red_Health(TechnoClass const& techno) {
    return Rule != nullptr && techno.Get_Health_Ratio() <= Rule->ConditionRed;
}

// Looks at the cell under the techno, not at the techno's own ability. This lets a techno that
// cannot cloak by itself hide where the ground is cloaked for its owner.
bool Cell_Cloaked_For_Owner(TechnoClass const& techno) {
    return techno.House != nullptr && Map[techno.Center_Coord()].Is_Cloaked(HousesType(techno.House->ID));
}

// Without EMP, paralysis or a warp the techno keeps its own permission to cloak.
bool May_Cloak_Itself(TechnoClass const& techno) {
    return techno.Is_Allowed_To_Recloak() && !techno.IsUnderEMP() && !techno.IsParalyzed() &&
           !techno.IsBeingWarpedOut() && !techno.IsWarpingIn();
}

// The technos that aim at this one and may keep doing so once it is hidden: their owner senses
// its cell or owns it.
DynamicVectorClass<TechnoClass*> Watchers(TechnoClass const& techno) {
    DynamicVectorClass<TechnoClass*> watchers;
    Coord const at = techno.Center_Coord();
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const other = Technos[i];
        if (other->Target != &techno) continue;
        if (other->House == techno.House || Senses(other->House, at)) watchers.Add(other);
    }
    return watchers;
}

void Aim_Again(DynamicVectorClass<TechnoClass*> const& watchers, TechnoClass& techno) {
    for (int i = 0; i < watchers.Count(); i++) watchers[i]->Assign_Target(&techno);
}

// The stage steps on its timer; in a transition it never falls below 0.
void Stage_Step(TechnoClass& techno) {
    techno.CloakStage.Graphic_Logic();
    if ((techno.CloakState == 1 || techno.CloakState == 3) && techno.CloakStage.Stage < 0)
        techno.CloakStage.Stage = 0;
}

void Stage_Stop(StageClass& stage) {
    // With the rate at 0 the stage stands still. A stage of 0 is also what Is_Ready_To_Cloak
    // demands of anything but a building before it may hide again.
    stage.Timer = 0;
    stage.Rate = 0;
    stage.Stage = 0;
}

// True while the techno is in radio contact with a weapons factory. Cloaking_AI uses this to hold
// back a vehicle until that contact ends.
bool In_Factory_Contact(TechnoClass const& techno) {
    TechnoClass const* const partner = techno.Radio_Link();
    if (partner == nullptr || partner->Fetch_RTTI() != RTTI_BUILDING) return false;
    BuildingClass const* const building = static_cast<BuildingClass const*>(partner);
    return building->Class != nullptr && building->Class->WeaponsFactory;
}

int Disguise_Phase(TechnoClass const& techno) {
    // A cycle of 256 frames that stands at 64 on the frame the disguise is put on and reaches 0
    // after 192 more. The unsigned step keeps the result within 0 to 255 even if the difference is
    // negative: -36 becomes 220.
    return int(unsigned(Frame + 64 - techno.DisguiseFrame) % 256u);
}

} // namespace

bool TechnoClass::Is_Allowed_To_Recloak() const {
    return IsCloakable;
}

VisualType TechnoClass::Visual_Character(bool raw, HouseClass const* house) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type != nullptr && type->Invisible) {
        if (IsOwnedByPlayer) return VISUAL_SOLID;
        // With Debug_Map set the code falls through, and the next test shows the techno as solid.
        if (!Debug_Map) return VISUAL_UNSEEN;
    }
    if (CloakState == 0 || Debug_Map || Fetch_RTTI() == RTTI_BUILDING) return VISUAL_SOLID;
    Coord const at = Center_Coord();
    if (CloakState == 2) {
        // The raw look ignores the local player and answers for the given house alone. With a null
        // house a cloaked techno is always unseen.
        if (raw) return house != nullptr && Senses(house, at) ? VISUAL_SHADOW : VISUAL_UNSEEN;
        if (IsOwnedByPlayer || Senses(PlayerPtr, at)) return VISUAL_SHADOW;
        // Outside GAME_NORMAL an ally sees the shadow too, but only if the alliance holds in both
        // directions.
        if (Session.Type != GAME_NORMAL && PlayerPtr != nullptr && House != nullptr &&
            PlayerPtr->Is_Ally(House) && House->Is_Ally(PlayerPtr))
            return VISUAL_SHADOW;
        return VISUAL_UNSEEN;
    }
    if (CloakStage.Stage < 1) return VISUAL_SOLID;
    // Scales the stage to 256 parts. With 9 stages, stage 1 gives 28 (faint), 3 gives 85 (half), 5
    // gives 142 (shadow), 7 gives 199 (warp) and 9 gives 256 (unseen).
    int const v = int(double(CloakStage.Stage) / double(Cloaking_Stages()) * 256.0);
    if (v < 64) return VISUAL_FAINT;
    if (v < 128) return VISUAL_HALF;
    // The owner's view stops at the shadow, so players never lose sight of their own technos. The
    // raw look goes through all steps.
    if (v >= 192 && (raw || !IsOwnedByPlayer)) return v < 255 ? VISUAL_WARP : VISUAL_UNSEEN;
    return VISUAL_SHADOW;
}

VisualType FootClass::Visual_Character(bool raw, HouseClass const* house) const {
    if (Locomotor) {
        VisualType const look = Locomotor->Visual_Character(raw);
        // The locomotor's look wins unless it is solid; only then does the cloak decide.
        if (look != VISUAL_SOLID) return look;
    }
    return TechnoClass::Visual_Character(raw, house);
}

// Runs the four cloak states: 0 is visible, 1 is hiding, 2 is hidden and 3 is appearing. Do_Cloak
// leads into 1 and Do_Uncloak into 3, while the steps from 1 to 2 and from 3 to 0 are made here
// once the look has changed far enough.
void TechnoClass::Cloaking_AI(bool) {
    switch (CloakState) {
    case 0: {
        if (!May_Cloak_Itself(*this) && !Has_Ability(ABILITY_CLOAK)) return;
        if (In_Factory_Contact(*this)) return;
        Stage_Step(*this);
        if (!Is_Ready_To_Cloak()) return;
        // In red health only rolls of 0 to 3 go on, about 4 tries in 100, so a badly damaged
        // techno seldom manages to hide.
        if (Red_Health(*this) && (Scen == nullptr || Scen->RandomNumber(0, 99) > 3)) return;
        Do_Cloak(false);
        return;
    }
    case 1: {
        Stage_Step(*this);
        Mark(MARK_CHANGE);
        // A CloakingSpeed of 0 would leave the stage standing and the techno stuck halfway, so the
        // slowest case still gets a rate of 1.
        if (CloakStage.Rate == 0) CloakStage.Set_Rate(1);
        // The raw look with no house does not depend on who is watching, so the change of state is
        // the same for every player.
        VisualType const look = Visual_Character(true, nullptr);
        if (look == VISUAL_SHADOW || look == VISUAL_UNSEEN) {
            Stage_Stop(CloakStage);
            CloakState = 2;
            Mark(MARK_CHANGE);
            if (Fetch_RTTI() == RTTI_UNIT && static_cast<UnitClass const*>(this)->FlagHouse != -1) {
                Do_Shimmer();
                return;
            }
            // The watchers must be noted before Detach_All, which breaks the references others
            // hold to this techno. Those who own or sense it then get their target back.
            DynamicVectorClass<TechnoClass*> const watchers = Watchers(*this);
            Detach_All(false);
            Aim_Again(watchers, *this);
            if (Fetch_RTTI() == RTTI_UNIT && House != nullptr && !House->Is_Human_Player())
                Scatter(COORD_NONE, true, false);
        } else if (look == VISUAL_HALF && Red_Health(*this) && Scen != nullptr &&
                   Scen->RandomNumber(0, 99) <= 9) {
            // In red health a half-hidden techno may fail: rolls of 0 to 9 turn it back without a
            // sound.
            Do_Uncloak(true);
        }
        return;
    }
    case 2:
        Stage_Step(*this);
        if (Should_Uncloak()) Do_Uncloak(false);
        return;
    case 3:
        Stage_Step(*this);
        Mark(MARK_CHANGE);
        if (Visual_Character(true, nullptr) == VISUAL_SOLID) {
            Stage_Stop(CloakStage);
            CloakState = 0;
            // Is_Ready_To_Cloak refuses until this timer has run out. A CloakDelay of 0.02 gives
            // 18 frames.
            CloakDelayTimer = Rule != nullptr ? int(Rule->CloakDelay * 900.0) : 0;
            Mark(MARK_CHANGE);
        }
        return;
    default:
        return;
    }
}

void TechnoClass::Do_Cloak(bool quiet) {
    // A techno that is still appearing may turn round and hide again, but its stage then starts
    // from 0. One that is hiding or hidden is left alone.
    if (CloakState != 0 && CloakState != 3) return;
    Detach_All(false);
    CloakState = 1;
    int const speed = Cloaking_Speed(*this);
    CloakStage.Stage = 0;
    CloakStage.Set_Rate(speed);
    CloakStage.Step = 1;
    if (!quiet && Rule != nullptr) VocClass::PlayAt(Rule->CloakSound, Center_Coord(), nullptr);
    if (!IsOwnedByPlayer && IsSelected) Unselect();
}

void TechnoClass::Do_Uncloak(bool quiet) {
    if (CloakState != 1 && CloakState != 2) return;
    CloakState = 3;
    // Starts one below the full count and steps down: with 9 stages from 8 to 0, where the look is
    // solid again. It does so even if the techno was only partly hidden.
    CloakStage.Stage = Cloaking_Stages() - 1;
    CloakStage.Set_Rate(Cloaking_Speed(*this));
    CloakStage.Step = -1;
    if (!quiet && Rule != nullptr) VocClass::PlayAt(Rule->CloakSound, Center_Coord(), nullptr);
}

bool TechnoClass::Is_Ready_To_Cloak() const {
    // Without an ability of its own the techno depends on its cell alone, and none of the tests
    // below apply.
    if (!Is_Allowed_To_Recloak() && !Has_Ability(ABILITY_CLOAK)) return Cell_Cloaked_For_Owner(*this);
    if (CloakState == 2) return false;
    if (RearmTimer.Value() != 0) return false;
    // A target alone does not prevent hiding; one close enough to attack does.
    if (Target != nullptr && IsCloseEnoughToAttack(Target)) return false;
    if (Fetch_RTTI() != RTTI_BUILDING && CloakStage.Stage != 0) return false;
    if (CloakDelayTimer.Value() != 0) return false;
#if TV2_EDITION_QM
    if (LocomotorSource != nullptr && Is_Foot_Kind() && static_cast<FootClass const*>(this)->LocomotorImbued)
        return false;
#endif
    return Get_Height_AGL() < 1;
}

bool TechnoClass::Should_Uncloak() const {
    // EMP, paralysis or a warp takes away the techno's own permission, but the ability or a
    // cloaked cell can still keep it hidden.
    if (May_Cloak_Itself(*this)) return false;
    if (Has_Ability(ABILITY_CLOAK)) return false;
    return !Cell_Cloaked_For_Owner(*this);
}

void TechnoClass::Try_To_Cloak() {
#if TV2_EDITION_QM
    if (CloakState == 2 && PlayerPtr != nullptr && PlayerPtr != House && !Senses(PlayerPtr, Center_Coord()))
        Unselect();
#endif
    if (!Cell_Cloaked_For_Owner(*this) || !Is_Ready_To_Cloak()) return;
    // Do_Cloak detaches everyone who aims at the techno, so the watchers are noted before it and
    // restored after it.
    DynamicVectorClass<TechnoClass*> const watchers = Watchers(*this);
    Do_Cloak(false);
    Aim_Again(watchers, *this);
}

void TechnoClass::DisguiseAs(AbstractClass* target) {
    // A null target changes neither the flag nor the start frame; only the radar is plotted again.
    if (target != nullptr) {
        Disguised = true;
        DisguiseFrame = Frame;
    }
    Plot_On_Radar();
}

// The techno keeps only the flag; soldiers and vehicles clear their own disguise fields.
void TechnoClass::ClearDisguise() {
    Disguised = false;
}

unsigned TechnoClass::GetDisguiseFlags(unsigned flags) const {
    // The disguise blinks once the timer has run out, and for the player in control of the house
    // it blinks regardless of the timer.
    bool const blinking = DisguiseBlinkTimer.Value() == 0 || (House != nullptr && House->Is_Player_Control());
    if (!blinking) return flags;
    int const phase = Disguise_Phase(*this);
    // Clearing the two lowest bits gathers the phases in fours: 78 becomes 76. The first flag thus
    // covers 64 to 67, 76 to 79, 112 to 115 and 124 to 127, on either side of the two spans that
    // get the second flag.
    int const in_group = phase & ~3;
    if (in_group == 64 || in_group == 76 || in_group == 112 || in_group == 124) return flags | (1u << 2);
    if ((phase >= 68 && phase <= 75) || (phase >= 116 && phase <= 123)) return flags | (1u << 4);
    return flags;
}

bool TechnoClass::IsClearlyVisibleTo(HouseClass* house) const {
    bool const player = House != nullptr && House->Is_Player_Control();
    if (DisguiseBlinkTimer.Value() > 0 && !player) return true;
    if (player && Disguised) {
        int const phase = Disguise_Phase(*this);
        // The controlling player sees the disguise from phase 72 to 119, which is 48 of the 256
        // frames, and the true look otherwise. Both changes fall in the middle of a span that gets
        // the second flag in GetDisguiseFlags.
        return phase < 72 || phase > 119;
    }
    if (Disguised && !IsInLimbo)
        return house != nullptr && Map[Center_Coord()].Is_Disguise_Sensed(HousesType(house->ID));
    return true;
}

bool TechnoClass::CanDisguiseAs(AbstractClass* target) const {
    if (target == nullptr) return false;
    WeaponDataStruct const* const slot = Get_Class_Weapon_Data(What_Weapon_Should_I_Use(target));
    WeaponTypeClass const* const weapon = slot != nullptr ? slot->WeaponType : nullptr;
    if (weapon == nullptr) return false;
    if (target->Fetch_RTTI() == RTTI_TERRAIN)
        return (Rule != nullptr && Rule->TreeTargeting) || weapon->TerrainFire;
    // From here on every kind of target needs a weapon with TerrainFire; only terrain objects
    // could do without it, through the TreeTargeting rule.
    if (!weapon->TerrainFire) return false;
    if (target->Fetch_RTTI() == RTTI_CELL) {
        CellClass const* const cell = static_cast<CellClass const*>(target);
        int const overlay = cell->OverlayTypeIndex;
        // The range is checked before the lookup, since a cell without an overlay has no entry in
        // the list.
        return overlay >= 0 && overlay < OverlayTypes.Count() && OverlayTypes[overlay]->IsARock;
    }
    if (target->Is_Object_Kind()) {
        ObjectClass const* const object = static_cast<ObjectClass const*>(target);
#if TV2_EDITION_QM
        return object->IsDisguised() && object->GetDisguiseHouse(true) == nullptr;
#else
        return object->IsDisguised() && object->GetDisguise(true) == nullptr;
#endif
    }
    return false;
}
