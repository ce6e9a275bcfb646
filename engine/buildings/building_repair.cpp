// Repairing a building for money step by step, the repair and sell switches, and whether either
// may be used; a computer owner works both switches by itself.
#include "buildings/building.h"

#include "buildings/builtype.h"
#include "effects/psys.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"

namespace {

// Steps a running repair, flips the repair and sell switches and answers whether either may be
// used. Repair_AI first lets the house decide, calling Repair or Sell_Back with 1, and then, while
// IsRepairing is set, pays for one step of strength at each repair interval. The repair ends when
// the money falls short of a step or full strength is reached. Clicks and speech are given only
// when the local player controls the owner.
bool Is_Repair_Blocking_Mission(int mission) {
    return mission == MISSION_CONSTRUCTION || mission == MISSION_SELLING;
}

// The computer's repair timer, in frames, from its difficulty's delay in minutes.
int Repair_Delay_Frames(HouseClass const& house) {
    int const diff =
        (house.Difficulty >= DIFF_EASY && house.Difficulty < DIFF_COUNT) ? house.Difficulty : DIFF_NORMAL;
    double const delay = Rule->Diff[diff].RepairDelay;
    // At 900 frames a minute the range runs from a quarter of the delay to twice it: a delay of
    // 0.1 gives 22 to 180 frames. Without a scenario there is no random source and the low end is
    // used.
    int const low = int(delay * 225.0);
    int const high = int(delay * 900.0 * 2.0);
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

} // namespace

void BuildingClass::Repair_AI() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || House == nullptr || Rule == nullptr) return;
    HouseClass* const house = House;

    if (house->CurrentIQ >= Rule->RepairSell && !Is_Repair_Blocking_Mission(Get_Mission()) && Can_Repair()) {
        if (house->Available_Money() >= Rule->CreditReserve) {
            if (!house->IsRepairLocked && !IsRepairing &&
                (WasCaptured || AIRepairable || house->Is_Human_Player())) {
                house->IsRepairLocked = true;
                Repair(1);
                if (!house->Is_Human_Player()) house->RepairTimer = Repair_Delay_Frames(*house);
            }
        } else if ((Session.Type != GAME_NORMAL || AISellable) && HasBeenAttacked &&
                   house->Static.IQ >= Rule->SellBack && Scen != nullptr &&
                   Scen->RandomNumber(0, 50) < house->Static.TechLevel && AttachedTag == nullptr &&
                   type->Factory != RTTI_BUILDINGTYPE && Get_Health_Ratio() < Rule->ConditionRed) {
            // Short of money, the house gives up a building that was attacked and is in the red;
            // one with a tag or one that makes buildings is kept. The draw starts at 0 and must
            // fall below TechLevel, so level 0 never sells.
            Sell_Back(1);
        }
    }

    if (!IsRepairing) return;
    // Steps fall on shared frame numbers, not on a timer of the building's own: a rate of 0.5
    // gives one on every 450th frame.
    if (Safe_Modulo(Frame, int(Rule->RepairRate * 900.0)) != 0) return;
    RepairBlink = !RepairBlink;
    int const cost = type->Repair_Cost();
    int const step = type->Repair_Step();
    // Taken before the strength changes, so the end of the method can tell whether the picture
    // did.
    int const shape = Shape_Number();
    if (house->Available_Money() < cost) {
        IsRepairing = false;
        return;
    }
    house->Spend_Money(cost);
    Strength += step;
    PredictedStrength += step;
    // An overshoot is cut off although the whole step was paid: 995 plus a step of 8 becomes 1000
    // of 1000.
    if (Strength >= type->Strength) {
        Strength = type->Strength;
        PredictedStrength = type->Strength;
        IsRepairing = false;
    }
    Set_Anim_Damage_State(Get_Health_Ratio() <= Rule->ConditionYellow);
    if (Get_Health_Ratio() > Rule->ConditionYellow && DamageParticleSystem != nullptr) {
        DamageParticleSystem->Delete_Me();
        DamageParticleSystem = nullptr;
    }
    if (Shape_Number() != shape) Mark_For_Redraw();
}

// -1 toggles, 1 switches on and 0 switches off; asking for the state it already has returns before
// any sound.
void BuildingClass::Repair(int control) {
    bool switched_on = false;
    switch (control) {
    case -1:
        IsRepairing = !IsRepairing;
        switched_on = IsRepairing;
        break;
    case 1:
        if (IsRepairing) return;
        IsRepairing = true;
        switched_on = true;
        break;
    case 0:
        if (!IsRepairing) return;
        IsRepairing = false;
        break;
    default:
        return;
    }
    if (Rule == nullptr) return;
    bool const local = House != nullptr && House->Is_Player_Control();
    int sound = Rule->GenericClick;
    if (switched_on) {
        if (Class != nullptr && Strength >= Class->Strength) {
            sound = Rule->ScoldSound;
        } else {
            RepairBlink = true;
            if (local) {
                Clicked_As_Target(7);
                VoxClass::Play("EVA_Repairing");
            }
        }
    }
    if (local) VocClass::PlayAt(sound, Center_Coord(), nullptr);
}

void BuildingClass::Sell_Back(int control) {
    // Without a buildup there is no selling mission to run: a firestorm wall goes at once,
    // anything else stays.
    if (!HasBuildup) {
        if (Class != nullptr && Class->FirestormWall) {
            Limbo();
            Delete_Me();
        }
        return;
    }
    bool const selling = Get_Mission() == MISSION_SELLING;
    switch (control) {
    case 1:
        // Only control 1, the one Repair_AI uses, is refused by a planted C4; the toggle is not.
        if (selling || HasC4) return;
        QueueMission(MISSION_SELLING, false);
        Commence();
        break;
    case -1:
        if (selling) return;
        QueueMission(MISSION_SELLING, false);
        Commence();
        break;
    case 0:
        if (!selling) return;
        break;
    default:
        return;
    }
    if (Rule != nullptr && House != nullptr && House->Is_Player_Control()) {
        VocClass::PlayGlobal(Rule->GenericClick, 1.0f, 0x2000, nullptr);
    }
}

bool BuildingClass::Can_Repair() const {
    if (Strength <= 0 || Class == nullptr || !Class->ClickRepairable) return false;
#if TV2_EDITION_QM
    if (IsStrange()) return false;
#endif
    return TechnoClass::Can_Repair();
}

bool BuildingClass::Can_Demolish() const {
    BuildingTypeClass const* const type = Class;
#if TV2_EDITION_QM
    if (DrainedBy != nullptr) return false;
#endif
    if (type == nullptr || type->Unsellable) return false;
    int const mission = Get_Mission();
    // A building that fails this test can still pass as a firestorm wall whose house has the wall
    // switched off.
    if (HasBuildup && BState != BSTATE_CONSTRUCTION && !Is_Repair_Blocking_Mission(mission)) return true;
    return type->FirestormWall && (House == nullptr || !House->IsFirestormActive);
}
