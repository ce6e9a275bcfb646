// Super weapons: their making, their links to type, house and animation, and their saves.
#include "combat/super.h"

#include "combat/suprtype.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/parasite.h"
#include "combat/combat.h"
#include "combat/weapon.h"
#include "combat/bullettype.h"
#include "combat/bullet.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "effects/anim.h"
#include "foundation/fastmath.h"
#include "game/reinf.h"
#include "map/cell.h"
#include "map/map.h"
#include "techno/foot.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "effects/ionstorm.h"
#include "foundation/strtable.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// Keeps one house's hold on a super weapon from grant through charging and launch to recharge.
// Granting sets ChargeTimer going, AI watches it and raises IsReady when it runs out, and
// Discharged tests readiness, calls the launch and then restarts, parks or withdraws the weapon.
// Types with UseChargeDrain follow DrainState instead: 0 charging, 1 ready, 2 draining. The launch
// switches on the type's kind and hands the target cell to a helper for that effect. Weapons
// register in SuperWeapons and, while granted with a visible timer, in TimedSuperWeapons; the SW_
// macros give the shared bodies each edition's method names.
GUID CLSID_SuperWeaponClass = {0xD7F754C6, 0x391C, 0x11D2, {0x9B, 0x64, 0x00, 0x10, 0x4B, 0x97, 0x2F, 0xE8}};

#if TV2_EDITION_QM
// The kind of weapon the player is now aiming, -1 for none. It is one global for all weapons: the
// chronosphere's first step sets it to the warp, an announced launch clears it, and AI reads it to
// decide whether a chrono marker stays visible.
int CurrentSWType = -1;
#else
int CurrentSuperWeaponType = -1;
#endif

// The expansion edition has the same nine offsets as the base edition defines here.
Cell const CellAndNeighbors[9] = {Cell(0, 0),  Cell(1, 0),  Cell(1, -1), Cell(0, -1), Cell(-1, -1),
                                  Cell(-1, 0), Cell(-1, 1), Cell(0, 1),  Cell(1, 1)};

// Starts ungranted and linked to nothing, but already listed in SuperWeapons. LastStage of -1
// differs from every stage Anim_Stage can return, so the first AI call on a running charge reports
// a change.
SuperClass::SuperClass()
    : AbstractClass(),
#if TV2_EDITION_QM
      RechargeOverride(-1),
#endif
      Type(nullptr), House(nullptr), ChargeTimer(0), TimerLabel(nullptr), TimerBlink(false),
      TimerBlinkTime(0),
#if TV2_EDITION_QM
      SpecialSoundDelay(-1), SpecialSoundCoord(0, 0, 0),
#endif
      CanHold(true), ChronoCell(0, 0), Animation(nullptr), IsAnimationGone(false), IsGranted(false),
      IsOneTime(false), IsReady(false), IsOnHold(false),
#if TV2_EDITION_QM
      ReadyFrame(-100),
#endif
      LastStage(-1), DrainState(-1) {
    SuperWeapons.Add(this);
}

// Delegates first, so the weapon is listed in SuperWeapons before it gets its links. The type and
// house trackers are joined here only, since the default constructor has neither link to watch.
SuperClass::SuperClass(SuperWeaponTypeClass* type, HouseClass* house) : SuperClass() {
    Type = type;
    House = house;
    Create_ID();
    AbstractTypePtrTracker.Add(this);
    HousePtrTracker.Add(this);
}

// The empty body sets no field and does not add the weapon to SuperWeapons; the tag is just passed
// on to the base and the timer.
SuperClass::SuperClass(NoInitClass const& noinit) : AbstractClass(noinit), ChargeTimer(noinit) {}

SuperClass::~SuperClass() {
    // Must run while Animation is still set: it is what tells a looping marker to stop once its
    // weapon goes.
    Drop_Animation();
    // A loaded weapon watches its animation before the fix-up could tell it the animation left.
    AnimPtrTracker.Delete(this);
    TimedSuperWeapons.Delete(this);
    SuperWeapons.Delete(this);
    AbstractTypePtrTracker.Delete(this);
    HousePtrTracker.Delete(this);
}

HRESULT SuperClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_SuperWeaponClass);
}

RTTIType SuperClass::What_Am_I() const {
    return RTTI_SUPERWEAPON;
}

RTTIType SuperClass::Fetch_RTTI() const {
    return RTTI_SUPERWEAPON;
}

int SuperClass::Fetch_Object_Size() const {
    return sizeof(SuperClass);
}

// Only addresses are compared and nothing is read through the pointer, so this works for an object
// that is already being torn down.
void SuperClass::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr) return;
    void const* const gone = thing;
    if (gone == static_cast<void const*>(House)) House = nullptr;
    if (gone == static_cast<void const*>(Type)) Type = nullptr;
    if (gone == static_cast<void const*>(Animation)) {
        Animation = nullptr;
        // The tracker entry stays for now. The flag tells the next Drop_Animation to remove it,
        // since the null pointer alone would look like a weapon that never had an animation.
        IsAnimationGone = true;
    }
}

HRESULT SuperClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

// The base reads the whole block first; the values are then range-checked, and only an accepted
// weapon has its stored pointers registered for fix-up.
HRESULT SuperClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    TimerBlinkTime = 0;
    // A stored weapon whose countdown or states no weapon could reach is refused whole: it is
    // left as a fresh, ungranted one that refers to nothing.
    bool const sane = ChargeTimer.StartedAt >= -1 && ChargeTimer.Delay >= 0 && DrainState >= -1 &&
                      DrainState <= 2 && LastStage >= -1 && LastStage <= 54
#if TV2_EDITION_QM
                      && RechargeOverride >= -1 && SpecialSoundDelay >= -1
#endif
        ;
    // Nulling the links and returning before the Swizzle_Saved calls keeps stored addresses from
    // being followed. For instance a LastStage of 55 or a DrainState of 3 ends here, with a read
    // fault as the result.
    if (!sane) {
        Type = nullptr;
        House = nullptr;
        Animation = nullptr;
        IsAnimationGone = false;
        IsGranted = IsOneTime = IsReady = IsOnHold = false;
        // Started now with no delay: a timer that is running but already at its end, not a stopped
        // one.
        ChargeTimer.StartedAt = Frame;
        ChargeTimer.Delay = 0;
        DrainState = -1;
        LastStage = -1;
#if TV2_EDITION_QM
        RechargeOverride = -1;
        SpecialSoundDelay = -1;
#endif
        TimerLabel = nullptr;
        return scope.Keep(STG_E_READFAULT);
    }
    // The label points into the type's own text, so an address stored by an earlier run means
    // nothing here.
    TimerLabel = nullptr;
    // Animation still holds the stored value at this point. It may be compared with null but not
    // followed until the fix-up has replaced it.
    if (Animation != nullptr) AnimPtrTracker.Add(this);
    Swizzle_Saved(this, Type);
    Swizzle_Saved(this, House);
    Swizzle_Saved(this, Animation);
    return scope.Keep(S_OK);
}

// The base edition's names for the same steps.
#if TV2_EDITION_QM
#define SW_GRANT Grant
#define SW_LOSE Lose
#define SW_HOLD SetOnHold
#define SW_SET_READY SetReadiness
#define SW_RECHARGE StopPreclickAnim
#define SW_LAUNCH Launch
#define SW_CHRONO_ANIM CreateChronoAnim
#define SW_DETACH_ANIM DetachAnimation
#define SW_STATE_TEXT NameReadiness
#define SW_CAN_FIRE CanFire
#define SW_DRAWS_PROGRESS ShouldDrawProgress
#define SW_AIMING CurrentSWType
#else
#define SW_GRANT Enable
#define SW_LOSE Remove
#define SW_HOLD Suspend
#define SW_SET_READY Set_Ready
#define SW_RECHARGE Recharge
#define SW_LAUNCH Place
#define SW_CHRONO_ANIM Create_Chrono_Anim
#define SW_DETACH_ANIM Detach_Animation
#define SW_STATE_TEXT State_String
#define SW_CAN_FIRE Can_Place
#define SW_DRAWS_PROGRESS Is_Charging
#define SW_AIMING CurrentSuperWeaponType
#endif

namespace {

// Every stage short of ready.
constexpr int STAGE_CHARGING_LAST = 53;
// Anim_Stage gives this only for a plain weapon with IsReady set. A charge whose time is up but
// which AI has not yet marked ready still shows 53.
constexpr int STAGE_READY = 54;

// Parks the timer: a start of -1 means not running, and Delay keeps the frames it would count.
// Negative input becomes 0, which also keeps Delay within what Load accepts.
void Stop_At(CDTimerClass<FrameTimerClass>& timer, int frames) {
    timer.StartedAt = -1;
    timer.Delay = frames > 0 ? frames : 0;
}

// A weapon without a type counts as a plain one, so callers need no null test of their own.
bool Switchable(SuperWeaponTypeClass const* type) {
    return type != nullptr && type->UseChargeDrain;
}

// True lets a weapon begin charging even while on hold; both the grant and the recharge ask this.
bool Has_PreClick(SuperWeaponTypeClass const* type) {
#if TV2_EDITION_QM
    return type != nullptr && type->PreClick;
#else
    // The base edition restarts charging only off hold, whatever the aiming.
    (void)type;
    return false;
#endif
}

// How many times longer a full charge lasts in draining than it took to build. With 900 recharge
// frames and the fallback of 3.0, a full drain runs 2700 frames.
double Drain_Ratio() {
    return Rule != nullptr ? Rule->ChargeToDrainRatio : 3.0;
}

// Truncated, and at most the last charging stage: a weapon is only shown ready when it is.
int Stage_Of(double fraction) {
    // Half charged gives 54 * 0.5 = 27; a fraction of 0.01 gives 0.54, which truncates to 0.
    double const stage = std::trunc(54.0 * fraction);
    // The negated test also catches a fraction that is not a number, which would fail a plain
    // comparison and reach the cast. A full 1.0 gives 54 and is held at 53.
    if (!(stage < STAGE_CHARGING_LAST)) return STAGE_CHARGING_LAST;
    // The fraction is negative when more frames are left than a full charge has, as after the
    // recharge time is shortened; that shows as stage 0.
    return stage > 0.0 ? int(stage) : 0;
}

// Frames from a product that outside rules may push past the counter's range.
int Frames_Of(double frames) {
    // Casting a double outside int's range is undefined, so both ends are clamped first.
    // Not-a-number fails every comparison, lands here and becomes 0, while a huge negative value
    // becomes INT_MIN.
    if (!(frames > -2147483648.0)) return frames != frames ? 0 : INT_MIN;
    if (!(frames < 2147483647.0)) return INT_MAX;
    return int(frames);
}

} // namespace

int SuperClass::Recharge_Frames() const {
#if TV2_EDITION_QM
    // Only -1 means no override, so an override of 0 is honoured and gives a charge that is over
    // at once.
    if (RechargeOverride != -1) return RechargeOverride;
#endif
    return Type != nullptr ? Type->RechargeTime : 0;
}

// Covers both ways a marker can end: still alive, when it is told to stop looping, or already gone
// through Detach. A second call in a row finds neither and does nothing.
void SuperClass::Drop_Animation() {
    if (Animation != nullptr) {
        Animation->Stop_Looping();
        Animation = nullptr;
        AnimPtrTracker.Delete(this);
    }
    // Detach has already nulled the pointer, so only the leftover tracker entry needs removing.
    if (IsAnimationGone) {
        AnimPtrTracker.Delete(this);
        IsAnimationGone = false;
    }
}

void SuperClass::SW_DETACH_ANIM() {
    Drop_Animation();
}

// The result says whether charging was started, not whether the grant was accepted: a manual type
// is granted and still returns false. A weapon already granted is left as it is, even if the new
// call asks for a one-time grant.
bool SuperClass::SW_GRANT(bool one_time, bool announce, bool on_hold) {
    if (IsGranted) return false;
    IsGranted = true;
    IsOneTime = one_time;
    TimerBlink = false;
    TimerLabel = Type != nullptr ? reinterpret_cast<char16_t const*>(Type->UINameText) : nullptr;
    bool const manual = Type != nullptr && Type->ManualControl;
    // SW_LOSE leaves IsOnHold set, so a weapon lost while on hold comes back with the old hold,
    // which a lasting grant lifts here. A manual type's timer stays stopped all the same.
    if (!one_time && IsOnHold && CanHold) {
        if (manual) {
            ChargeTimer.Stop();
        } else {
            ChargeTimer.Start();
        }
        IsOnHold = false;
    }
    // Passive houses get no public countdown. A weapon with no house or house type still counts as
    // one to show.
    if (Type != nullptr && Type->ShowTimer &&
        !(House != nullptr && House->Class != nullptr && House->Class->MultiplayPassive)) {
        TimedSuperWeapons.Add(this);
    }
    bool started = false;
    if (manual) {
        LastStage = -1;
        // Manual types wait with a full charge time on a stopped timer, so AI never brings them to
        // ready by itself.
        Stop_At(ChargeTimer, Recharge_Frames());
    } else {
        Drop_Animation();
        // A weapon already marked ready keeps its charge and is not sent back to the start.
        if (!IsReady && (!IsOnHold || Has_PreClick(Type))) {
            LastStage = -1;
            ChargeTimer = Recharge_Frames();
            if (Switchable(Type)) DrainState = 0;
            started = true;
        }
    }
    // The hold comes after the charge was started, so the timer is paused with its frames in
    // place. The return value is still true when charging had begun.
    if (on_hold && !one_time) {
        if (!IsOnHold && CanHold) {
            ChargeTimer.Stop();
            IsOnHold = true;
        }
        return started;
    }
    // Overrides the countdown begun above and makes the weapon ready at once. IsGranted must
    // already be set, since Forced_Charge ignores an ungranted weapon.
    if (one_time) Forced_Charge(announce);
    return started;
}

// IsOnHold, IsOneTime and the timer are left as they stand; a later grant deals with them. False
// means there was nothing to lose.
bool SuperClass::SW_LOSE() {
    if (!IsGranted) return false;
    IsReady = false;
    IsGranted = false;
    TimedSuperWeapons.Delete(this);
    return true;
}

// Returns true only when the hold really changed. A one-time weapon is never held, and asking for
// the state it already has is refused.
bool SuperClass::SW_HOLD(bool hold) {
    if (!IsGranted || IsOneTime || IsOnHold == hold || !CanHold) return false;
    // Lifting the hold on a manual type must not set its countdown running, so that case stops the
    // timer as well.
    if (hold || (Type != nullptr && Type->ManualControl)) {
        ChargeTimer.Stop();
    } else {
        ChargeTimer.Start();
    }
    IsOnHold = hold;
    return true;
}

// Changes the flag alone: the countdown, DrainState and the ready speech are not touched.
void SuperClass::SW_SET_READY(bool ready) {
    IsReady = ready;
}

// The shortcut to ready without waiting for AI. It does the same bookkeeping as an expired charge:
// flag, speech and drain state.
void SuperClass::Forced_Charge(bool announce) {
    if (!IsGranted) return;
    IsReady = true;
    // Assigning a number also starts the timer, so even a parked one becomes active here.
    // Discharged depends on that, as it refuses an ordinary weapon whose timer is stopped.
    ChargeTimer = 0;
    if (announce && Type != nullptr) {
        int const kind = Type->Type;
        // The kind comes from the rules and indexes the speech table, so it is bounded first; an
        // empty entry means the weapon has no ready line.
        if (kind >= 0 && kind < SPECIAL_COUNT && SuperWeaponReadySpeech[kind][0] != '\0') {
            VoxClass::Play(SuperWeaponReadySpeech[kind]);
        }
    }
#if TV2_EDITION_QM
    // Opens the period during which ShouldFlashTab answers true for types with a limited flash.
    ReadyFrame = Frame;
#endif
    if (Switchable(Type)) DrainState = 1;
}

void SuperClass::Reset() {
    Drop_Animation();
    IsReady = false;
    LastStage = -1;
    // Has to be read before the assignment, which sets the timer running. A weapon that was paused
    // is then parked again with its full time instead of starting to charge.
    bool const stopped = !ChargeTimer.Is_Active();
    ChargeTimer = Recharge_Frames();
    if (stopped) Stop_At(ChargeTimer, Recharge_Frames());
}

// The parameter is ignored. The marker is dropped even when the recharge is refused, and a weapon
// still marked ready is refused, so callers clear IsReady first.
bool SuperClass::SW_RECHARGE(bool) {
    Drop_Animation();
    if (IsGranted && !IsReady && (!IsOnHold || Has_PreClick(Type))) {
        LastStage = -1;
        ChargeTimer = Recharge_Frames();
        if (Switchable(Type)) DrainState = 0;
        return true;
    }
    return false;
}

#if TV2_EDITION_QM
// With 900 recharge frames, 25 percent counts 225 as charged and leaves 675 on the timer.
// Percentages outside 0 to 100 are ignored.
void SuperClass::SetCharge(int percent) {
    if (percent < 0 || percent > 100 || !IsGranted) return;
    int const frames = Recharge_Frames();
    int const charged = int(float(frames) * (float(percent) * 0.01f));
    // True for 100 percent, and for any percentage when the recharge time is 0. The speech is not
    // played on this path.
    if (charged == frames) IsReady = true;
    ChargeTimer = frames - charged;
}

int SuperClass::GetRechargeTime() const {
    return Recharge_Frames();
}

// A countdown already running keeps its frames and the new time is used from the next restart.
// Anim_Stage divides by the new time at once, so the shown stage can jump.
void SuperClass::SetRechargeTime(int frames) {
    RechargeOverride = frames;
}

void SuperClass::ResetRechargeTime() {
    RechargeOverride = -1;
}

// Needs a weapon that is off hold and usable: for a charge-drain type that is any state but
// charging, so a draining one counts too.
bool SuperClass::ShouldFlashTab() const {
    if (IsOnHold) return false;
    if (Switchable(Type) ? DrainState == 0 : !IsReady) return false;
    // -1 flashes for as long as the weapon stays usable and 0 never does. Otherwise a weapon ready
    // at frame 1000 with 60 flash frames flashes up to and including frame 1059.
    int const frames = Type != nullptr ? Type->FlashSidebarTabFrames : -1;
    if (frames == -1) return true;
    if (frames == 0) return false;
    return Frame < ReadyFrame + frames;
}
#endif

// One step of the weapon's clock. True means that what is shown has changed and needs drawing
// again, not that the weapon became ready.
bool SuperClass::AI(bool announce) {
#if TV2_EDITION_QM
    // Counts down the delayed sound that Force_Shield sets; from 2 it plays on the second call and
    // then rests at -1. It stands before the grant test so that a one-time weapon already used up
    // still plays it.
    if (SpecialSoundDelay >= 1) {
        --SpecialSoundDelay;
        if (SpecialSoundDelay == 0) {
            SpecialSoundDelay = -1;
            if (Type != nullptr) VocClass::PlayAt(Type->SpecialSound, SpecialSoundCoord, nullptr);
        }
    }
#endif
    // The marker belongs to the second step of the chronosphere. When the player aims something
    // else it is hidden and silenced but kept, so the weapon still owns it.
    if (SW_AIMING != SPECIAL_CHRONO_WARP && Animation != nullptr) {
        Animation->IsInvisible = true;
        Animation->StartSoundController.End();
    }
    // A plain weapon has nothing left to do once ready, but a charge-drain type must go on,
    // because its drain runs on the same timer.
    if (!IsGranted || IsOnHold || (IsReady && !Switchable(Type))) return false;
    if (!ChargeTimer.Is_Active()) {
        // A stopped timer reports one change, to clear the last shown stage, and is quiet
        // afterwards.
        if (LastStage == -1) return false;
        LastStage = -1;
        return true;
    }
    if (ChargeTimer.Value() > 0) {
        int const stage = Anim_Stage();
        // The timer moves each frame but the picture has few steps, so only a new stage asks for a
        // redraw. With 900 frames a stage lasts about 17 of them.
        if (stage == LastStage) return false;
        LastStage = stage;
        return true;
    }
    if (Switchable(Type)) {
        // The drain has run dry: a full recharge follows. In the other states the timer running
        // out means that the charge is complete.
        if (DrainState == 2) {
            DrainState = 0;
            ChargeTimer = Recharge_Frames();
        } else {
            DrainState = 1;
            IsReady = true;
        }
        return true;
    }
    // Reached once per charge, because the test near the top turns a ready plain weapon away on
    // later calls. That keeps the speech from repeating.
    IsReady = true;
    if (announce && Type != nullptr) {
        int const kind = Type->Type;
        if (kind >= 0 && kind < SPECIAL_COUNT && SuperWeaponReadySpeech[kind][0] != '\0') {
            VoxClass::Play(SuperWeaponReadySpeech[kind]);
        }
    }
#if TV2_EDITION_QM
    ReadyFrame = Frame;
#endif
    return true;
}

// Maps the countdown to a picture from 0 to 54. With 900 frames and 450 left, 54 * 450 / 900 gives
// stage 27.
int SuperClass::Anim_Stage() const {
    if (!IsGranted) return 0;
    int const frames = Recharge_Frames();
    int const left = ChargeTimer.Value();
    if (!Switchable(Type)) {
        if (IsReady) return STAGE_READY;
        // No charge time: nothing to divide, and nothing but ready to show.
        if (frames <= 0) return STAGE_CHARGING_LAST;
        return Stage_Of(double(frames - left) / double(frames));
    }
    // Draining runs the picture backwards. With 900 recharge frames and a ratio of 3 the span is
    // 2700, so 1350 frames left show stage 27 and the last frames show 0.
    if (DrainState == 2) {
        double const span = double(frames) * Drain_Ratio();
        // Turns away a zero or negative span, and one that is not a number, before it is divided
        // by.
        if (!(span > 0.0)) return STAGE_CHARGING_LAST;
        return Stage_Of(double(left) / span);
    }
    if (frames <= 0) return STAGE_CHARGING_LAST;
    return Stage_Of(double(frames - left) / double(frames));
}

// A hold hides every other state. Null is a normal answer, given for a plain weapon that is still
// charging, so callers must be ready for it.
char16_t const* SuperClass::SW_STATE_TEXT() const {
    char const* label = nullptr;
    if (IsOnHold) {
        label = "TXT_HOLD";
    } else if (Switchable(Type)) {
        if (DrainState == 0) label = "TXT_CHARGING";
        if (DrainState == 1) label = "TXT_READY";
        if (DrainState == 2) label = "TXT_FIRESTORM_ON";
    } else if (IsReady) {
        label = "TXT_READY";
    }
    return label != nullptr ? reinterpret_cast<char16_t const*>(StringTable::LoadString(label)) : nullptr;
}

// A draining weapon answers true as well, since using it again is how the player switches it off.
bool SuperClass::SW_CAN_FIRE() const {
    if (IsOnHold) return false;
    if (Switchable(Type)) return DrainState != 0;
    return IsReady;
}

// Charge-drain types draw progress in every state, because their drain is shown as well as their
// charge.
bool SuperClass::SW_DRAWS_PROGRESS() const {
    return Switchable(Type) || !IsReady;
}

bool SuperClass::Is_Powered() const {
    return Type != nullptr && Type->IsPowered;
}

// Answers true only when a one-time grant has been used up and the weapon is withdrawn. An
// ordinary launch and a refused one both return false, so the result does not say whether anything
// fired.
bool SuperClass::Discharged(bool announce, Cell const& cell) {
    if (Type == nullptr) return false;
    if (Switchable(Type)) {
        // Only a human player's weapon switches between ready and draining here. For other houses
        // DrainState is left alone and the launch is called directly.
        if (House != nullptr && House->Is_Human_Player()) {
            int const frames = Recharge_Frames();
            int const left = ChargeTimer.Value();
            double const ratio = Drain_Ratio();
            if (DrainState == 1) {
                DrainState = 2;
                // Turns charge into drain time: with 900 frames, a ratio of 3 and none left to
                // charge the drain is 2700; with 450 still to charge it is 1350.
                ChargeTimer = Frames_Of(double(frames - left) * ratio);
            } else if (DrainState == 2) {
                // The reverse sum: 1350 drain frames left at a ratio of 3 are worth 450 of charge,
                // so 900 - 450 = 450 frames remain to full. The weapon is ready again meanwhile,
                // and nothing is launched on this path.
                DrainState = 1;
                // Switching off keeps the charge the drain had not used.
                ChargeTimer = ratio != 0.0 ? Frames_Of(double(frames) - double(left) / ratio) : frames;
                return false;
            } else {
                return false;
            }
        }
#if !TV2_EDITION_QM
        else if (House != nullptr && House->IsChargeDrainBarred) {
            return false;
        }
#endif
        SW_LAUNCH(cell, announce);
        return false;
    }
    // PostClick types pass without being granted, ready or counting. For the rest a ready flag is
    // not enough: on a stopped timer the weapon does not fire.
    bool const may_fire = (ChargeTimer.Is_Active() && IsGranted && IsReady) || Type->PostClick;
    if (!may_fire) return false;
#if TV2_EDITION_QM
    // Tested before the launch so that a refusal costs nothing: IsReady and the timer stay as they
    // are for another try.
    if (Type->Type == SPECIAL_LIGHTNING_STORM && LightningStorm::HasDeferment()) {
        if (announce) LightningStorm::PrintMessage();
        return false;
    }
    if (Type->Type == SPECIAL_PSYCHIC_DOMINATOR && PsyDom::Active()) {
        if (announce) PsyDom::PrintMessage();
        return false;
    }
#else
    // As with the other refusals, this comes before the launch and leaves the charge unspent.
    if (Type->Type == SPECIAL_LIGHTNING_STORM && IonStormClass::Is_Ion_Storm_Pending()) {
        if (announce) IonStormClass::Ion_Storm_Active_Message();
        return false;
    }
#endif
    // The launch has to come before any flag is cleared: it refuses an unready weapon, and
    // Nuclear_Missile reads IsOneTime and IsGranted to choose how the missile arrives.
    SW_LAUNCH(cell, announce);
    if (!Type->PostClick) IsReady = false;
    if (IsOneTime) {
        IsOneTime = false;
        // The grant is spent, so the weapon is taken off the timed list as in SW_LOSE, and the
        // caller is told.
        if (IsGranted) {
            IsReady = false;
            IsGranted = false;
            TimedSuperWeapons.Delete(this);
            return true;
        }
    } else if (Type->ManualControl) {
        // Back to waiting with the full time on a stopped timer, just as the grant leaves a manual
        // type.
        Stop_At(ChargeTimer, Recharge_Frames());
        LastStage = -1;
    } else if (!Type->PreClick && !Type->PostClick) {
        // PreClick and PostClick types get no restart here. IsReady was cleared above, without
        // which the recharge would refuse.
        SW_RECHARGE(false);
    }
    return false;
}

// ChargeTimer and the links are not added here; LastStage stands in for the progress of the
// charge. The order of the fields shapes the sum, so it must not be changed on one machine alone.
void SuperClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(IsGranted);
    crc(IsOneTime);
    crc(IsReady);
    crc(LastStage);
    crc(DrainState);
    crc(CanHold);
    crc(IsAnimationGone);
    if (Animation != nullptr) {
        crc(int(Animation->LoopsLeft));
        crc(Animation->Fetch_ID());
    }
}

// Turns the type number in a launch request into the house's own weapon. The number is bounded
// before use, and callers get null for a bad number or a weapon the house lacks. Whether it is
// granted or ready is not tested here.
SuperClass* Fetch_Launch_Weapon(HouseClass const* house, int index) {
    if (index < 0 || index >= SuperWeaponTypes.Count()) {
        std::fprintf(stderr, "super: a launch request names weapon %d of %d; refused\n", index,
                     SuperWeaponTypes.Count());
        return nullptr;
    }
    SuperWeaponTypeClass const* const type = SuperWeaponTypes[index];
    bool elsewhere = false;
    for (int i = 0; i < SuperWeapons.Count(); i++) {
        SuperClass* const weapon = SuperWeapons[i];
        if (weapon == nullptr || weapon->Type != type) continue;
        // The first match wins. The search goes on past other houses' weapons only to find this
        // house's and to word the message below.
        if (weapon->House == house) return weapon;
        elsewhere = true;
    }
    std::fprintf(stderr, "super: a launch request names weapon %d, %s; refused\n", index,
                 elsewhere ? "which is another house's" : "which no house has");
    return nullptr;
}

// ---- The launch: what each kind does at its target cell. ----

namespace {

// The base edition knows the first seven kinds only.
#if TV2_EDITION_QM
constexpr int LAUNCH_KINDS = 12;
#else
constexpr int LAUNCH_KINDS = 7;
#endif

// A cell outside the table stands for the map's spare cell, whose answers are all neutral.
bool On_Map(Cell const& cell) {
    // The range test comes first, so Is_Valid is asked only about coordinates from 0 to 511.
    return cell.X >= 0 && cell.X <= 511 && cell.Y >= 0 && cell.Y <= 511 && Map.Is_Valid(cell);
}

Coord Map_Cell_Centre(Cell const& cell) {
    return Map[cell].Center_Coord();
}

// The cell's centre, raised onto the bridge the cell carries.
Coord Raised_Centre(Cell const& cell) {
    Coord centre = Map_Cell_Centre(cell);
    if (Map[cell].Is_Bridge_Here()) centre.Z += BRIDGE_LEPTON_HEIGHT;
    return centre;
}

// A rules entry with no animation simply shows nothing. Callers keep no hold on the result.
AnimClass* Effect_Anim(AnimTypeClass* type, Coord const& at) {
    if (type == nullptr) return nullptr;
    return new AnimClass(type, Coord(at.X, at.Y, at.Z + 5), 0, 1, ShapeFlags_Type(0x600));
}

// The objects on the deck of a bridge cell, else on its ground.
ObjectClass* First_Object(Cell const& cell) {
    CellClass const& here = Map[cell];
    return here.Is_Bridge_Here() ? here.AltOccupierPtr : here.OccupierPtr;
}

// Index 0 is the cell itself and 1 to 8 are its neighbours. Near the edge the result can leave the
// map, as (0, 5) with index 5 gives (-1, 5), so callers test it with On_Map.
Cell Offset_Cell(Cell const& cell, int n) {
    return Cell(short(cell.X + CellAndNeighbors[n].X), short(cell.Y + CellAndNeighbors[n].Y));
}

void Launch_Speech(char const* line) {
    if (MuteSWLaunches == 0) VoxClass::Play(line);
}

// After an announced launch the player aims nothing, and the ready line queued for it goes.
void Announced_Ending(bool announce, char const* ready_line) {
    if (!announce) return;
    SW_AIMING = -1;
    VoxClass::SilenceIndex(Vox_From_Name(ready_line));
}

// The place in AircraftTypes of the type of that name; -1 for none.
int Aircraft_Type_Index(char const* name) {
    for (int i = 0; i < AircraftTypes.Count(); i++) {
        AircraftTypeClass const* const type = AircraftTypes[i];
        if (type != nullptr && strcasecmp(type->ID_Name(), name) == 0) return i;
    }
    return -1;
}

// Matches by identity, not by name, because the plane-making calls take a place in InfantryTypes
// and the rules hold pointers.
int Infantry_Type_Index(InfantryTypeClass const* type) {
    if (type == nullptr) return -1;
    for (int i = 0; i < InfantryTypes.Count(); i++) {
        if (InfantryTypes[i] == type) return i;
    }
    return -1;
}

// The effect and speech come once at the aimed cell; the curtain itself goes object by object over
// that cell and its eight neighbours, leaving out those off the map.
void Iron_Curtain(SuperClass const& weapon, Cell const& cell) {
#if TV2_EDITION_QM
    Effect_Anim(Rule->IronCurtainInvokeAnim, Raised_Centre(cell));
#else
    Effect_Anim(Rule->IronCurtainInvokeAnim, Map_Cell_Centre(cell));
#endif
    Launch_Speech("EVA_IronCurtainActivated");
    Submit_Radar_Event(RADAREVENT_SUPERWEAPON_LAUNCHED, cell);
    for (int n = 0; n < 9; n++) {
        Cell const at = Offset_Cell(cell, n);
        if (!On_Map(at)) continue;
#if TV2_EDITION_QM
        for (ObjectClass* object = First_Object(at); object != nullptr; object = object->NextObject) {
            // Something in the middle of a chrono warp is passed over and gets no curtain.
            if (object->Is_Foot_Kind() && static_cast<TechnoClass*>(object)->BeingChronoWarped) continue;
            object->IronCurtain(Rule->IronCurtainDuration, weapon.House, false);
        }
#else
        (void)weapon;
        // Here the ground list is walked even on a bridge cell, so what stands on the deck is not
        // reached.
        for (ObjectClass* object = Map[at].OccupierPtr; object != nullptr; object = object->NextObject) {
            object->IronCurtain(Rule->IronCurtainDuration);
        }
#endif
    }
}

// Where paratroopers aimed at the cell come down: beside water on the nearest land there is.
Cell Drop_Cell(Cell const& cell) {
    // Dry cells are used as aimed. Only water starts the search for land.
    if (!Map[cell].Is_Tile_Water()) return cell;
    Cell const land = Map.Nearby_Location(cell, SPEED_FOOT, -1, MZONE_NORMAL, false, Point2D{1, 1}, false,
                                          false, false, false, CELL_NONE, false, false);
    // The search may find nothing or answer with water, so its result is checked again; failing
    // that, the aimed cell is kept.
    if (land != CELL_NONE && On_Map(land) && !Map[land].Is_Tile_Water()) return land;
    return cell;
}

// Picks a pair of parallel lists, soldier kinds and their counts, by weapon kind and then by the
// house's side. Each soldier kind gets a plane call of its own with its own count.
void Paradrop(SuperClass const& weapon, Cell const& cell, int kind) {
    int const plane = Aircraft_Type_Index("PDPLANE");
    if (!On_Map(cell)) return;
    Cell const drop = Drop_Cell(cell);
    TypeList<InfantryTypeClass const*> const* soldiers = &Rule->AllyParaDropInf;
    TypeList<int> const* counts = &Rule->AllyParaDropNum;
    int const side =
        weapon.House != nullptr && weapon.House->Class != nullptr ? weapon.House->Class->Side : -1;
    if (kind == SPECIAL_AMER_PARA_DROP) {
        soldiers = &Rule->AmerParaDropInf;
        counts = &Rule->AmerParaDropNum;
#if TV2_EDITION_QM
    } else if (side == 2) {
        soldiers = &Rule->KaldorParaDropInf;
        counts = &Rule->KaldorParaDropNum;
#endif
    } else if (side != 0) {
        // Any side not named above ends up here, including the -1 used for a weapon without a
        // house. Side 0 keeps the lists set at the start.
        soldiers = &Rule->SovParaDropInf;
        counts = &Rule->SovParaDropNum;
    }
    // The two lists are read with one index, so unequal lengths would pair wrongly or run past an
    // end. A mismatch is reported; lists that are both empty just drop nobody.
    if (soldiers->Count() != counts->Count() || soldiers->Count() < 1) {
        if (soldiers->Count() != counts->Count())
            std::fprintf(stderr, "super: paratroopers of %d kinds with %d counts; none drop\n",
                         soldiers->Count(), counts->Count());
        return;
    }
    for (int j = 0; j < soldiers->Count(); j++) {
        int const soldier = Infantry_Type_Index((*soldiers)[j]);
        // An unknown soldier kind loses only its own plane, while a missing plane type leaves
        // every entry without one.
        if (plane == -1 || soldier == -1) continue;
#if TV2_EDITION_QM
        Create_Paradrop_Planes(weapon.House, plane, 1, MISSION_PARADROP_APPROACH, &Map[drop], nullptr,
                               soldier, (*counts)[j]);
#else
        Create_Air_Reinforcement(weapon.House, plane, 1, MISSION_PARADROP_APPROACH, &Map[drop], nullptr,
                                 soldier, (*counts)[j]);
#endif
    }
}

#if TV2_EDITION_QM
void Spy_Planes(SuperClass const& weapon, Cell const& cell) {
    int const plane = Aircraft_Type_Index("SPYP");
    if (!On_Map(cell)) return;
    // The paratrooper lists serve here only for their length: three entries there mean three spy
    // plane calls. The soldiers and counts themselves are not used.
    int const entries = Rule->AllyParaDropInf.Count();
    if (entries != Rule->AllyParaDropNum.Count()) {
        std::fprintf(stderr, "super: spy planes for %d paratrooper kinds with %d counts; none fly\n", entries,
                     Rule->AllyParaDropNum.Count());
        return;
    }
    for (int j = 0; j < entries && plane != -1; j++) {
        Create_Spy_Planes(weapon.House, plane, 1, MissionType(30), &Map[cell], nullptr);
    }
}

void Genetic_Mutator(SuperClass const& weapon, Cell const& cell) {
    Coord const centre = Raised_Centre(cell);
    Effect_Anim(Rule->IonBlast, centre);
    Launch_Speech("EVA_GeneticMutatorActivated");
    VocClass::PlayAt(Rule->GeneticMutatorActivateSound, centre, nullptr);
    Submit_Radar_Event(RADAREVENT_SUPERWEAPON_LAUNCHED, cell);
    // The rules choose between two effects: one blast at the centre, which ends the launch here,
    // or separate hits on the infantry of the nine cells.
    if (Rule->MutateExplosion) {
        Explosion_Damage(centre, 10000, nullptr, Rule->MutateExplosionWarhead, false, weapon.House);
        return;
    }
    for (int n = 0; n < 9; n++) {
        Cell const at = Offset_Cell(cell, n);
        if (!On_Map(at)) continue;
        for (ObjectClass* object = First_Object(at); object != nullptr;) {
            // The next one is taken first: the hit may take this one off the cell.
            ObjectClass* const next = object->NextObject;
            if (object->Fetch_RTTI() == RTTI_INFANTRY) {
                TechnoTypeClass const* const type = static_cast<TechnoClass*>(object)->Techno_Type_Class();
                // The damage equals the victim's full strength, whatever health it has left.
                int damage = type != nullptr ? type->Strength : 0;
                object->Take_Damage(damage, 0, Rule->MutateWarhead, nullptr, true, false, weapon.House);
            }
            object = next;
        }
    }
}

void Force_Shield(SuperClass& weapon, Cell const& cell) {
    Coord const centre = Raised_Centre(cell);
    Effect_Anim(Rule->ForceShieldInvokeAnim, centre);
    // Times the fading sound to the end of the shield: 750 frames with 100 for the fade gives 650
    // AI calls. If the fade is as long as the shield the result is below 1 and AI plays nothing.
    weapon.SpecialSoundDelay = Rule->ForceShieldDuration - Rule->ForceShieldPlayFadeSoundTime;
    weapon.SpecialSoundCoord = centre;
    if (weapon.Type != nullptr && weapon.Type->StartSound != -1)
        VocClass::PlayAt(weapon.Type->StartSound, centre, nullptr);
    if (weapon.House != nullptr) weapon.House->CreatePowerOutage(Rule->ForceShieldBlackoutDuration);
    Coord const middle = Map_Cell_Centre(cell);
    // No shield is given around a null position or the centre of cell (0, 0) at height 0. The
    // effect, sound and power cut above have happened by then.
    if (middle == Coord(0, 0, 0) || middle == Coord(128, 128, 0)) return;
    // A cell is 256 units wide, so a radius of 5 reaches 1280.
    double const reach = double(Rule->ForceShieldRadius) * 256.0;
    for (int i = Buildings.Count() - 1; i >= 0; i--) {
        BuildingClass* const building = Buildings[i];
        if (building == nullptr || building->House == nullptr || !building->House->Is_Ally(weapon.House))
            continue;
        Coord const at = building->Center_Coord();
        // Doubles are needed because differences across a map can pass 100000, and their squares
        // would overflow an int.
        double const dx = double(at.X) - middle.X, dy = double(at.Y) - middle.Y, dz = double(at.Z) - middle.Z;
        // The distance is truncated before the comparison: 1279.9 counts as 1279 and is inside a
        // reach of 1280, while exactly 1280 is outside. It is measured between centres, height
        // included.
        if (double(fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz))) < reach)
            building->IronCurtain(Rule->ForceShieldDuration, weapon.House, true);
    }
}
#endif

// The nuclear missile: a one-time grant's falls from the sky onto the target; any other rises
// from the house's silo.
void Nuclear_Missile(SuperClass& weapon, Cell const& cell) {
    // This is the weapon's place in SuperWeaponTypes, not the effect number called kind elsewhere.
    // Building types name their weapons by this place.
    int const kind = SuperWeaponTypes.ID(weapon.Type);
    if (weapon.IsOneTime && weapon.IsGranted) {
        Coord target(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
        target.Z = Map.Get_Height_GL(target);
        if (Map[cell].Is_Bridge_Here()) target.Z += BRIDGE_LEPTON_HEIGHT;
        int const index = WeaponTypeClass::From_Name("NukePayload");
        // An unknown payload name leaves this null, and with it the bullet, so the launch ends
        // below without a missile.
        WeaponTypeClass const* const payload =
            index >= 0 && index < Weapons.Count() ? Weapons[index] : nullptr;
        BulletClass* bullet = nullptr;
        if (payload != nullptr && payload->Projectile != nullptr) {
            bullet = payload->Projectile->Create_Bullet(&Map[cell], nullptr, payload->Damage,
                                                        payload->Warhead, payload->Speed, false);
            if (bullet != nullptr) bullet->Set_Weapon_Type(payload);
        }
#if TV2_EDITION_QM
        HouseClass::PsiWarn(weapon.House, &Map[cell], bullet, "PSIWARN");
#else
        HouseClass::Create_Attached_Anim(weapon.House, &Map[cell], bullet, "PSIWARN");
#endif
        if (bullet == nullptr) return;
        // Starts 20000 units above the target and moves straight down.
        if (!bullet->Unlimbo(Coord(target.X, target.Y, target.Z + 20000),
                             TVelocity3D<double>(0.0, 0.0, -100.0))) {
            // A missile that cannot be placed would stay in the bullet list for ever.
            if (bullet->IsAlive) bullet->Delete_Me();
            return;
        }
        Launch_Speech("EVA_NuclearMissileLaunched");
        VocClass::PlayAt(Rule->DigSound, target, nullptr);
        return;
    }
    BuildingTypeClass const* silo_type = nullptr;
    for (int i = 0; i < BuildingTypes.Count() && silo_type == nullptr; i++) {
        BuildingTypeClass const* const type = BuildingTypes[i];
        // A building type can carry the weapon in either of its two slots. The first silo type
        // that matches is the only one looked for.
        if (type != nullptr && type->NukeSilo && (type->SuperWeapon == kind || type->SuperWeapon2 == kind))
            silo_type = type;
    }
    if (silo_type == nullptr || weapon.House == nullptr) return;
    BuildingClass* const silo = weapon.House->Find_Building(silo_type, -1);
    if (silo == nullptr) return;
    Coord target(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    target.Z = Map.Get_Height_GL(target);
    // The missile is not made here. The silo is set on its missile mission, with the target left
    // on the house and the weapon's number on the silo.
    silo->QueueMission(MISSION_MISSILE, false);
    silo->Commence();
    weapon.House->NukeTarget = cell;
    silo->SuperWeaponLaunchIndex = kind;
    VocClass::PlayAt(Rule->DigSound, target, nullptr);
    Launch_Speech("EVA_NuclearMissileLaunched");
}

// A vehicle leaving its weapons factory is still inside it.
bool Leaving_Factory(FootClass const* foot) {
#if TV2_EDITION_QM
    if (foot->Fetch_RTTI() != RTTI_UNIT) return false;
    TechnoClass const* const contact = foot->Radio_Link(0);
    if (contact == nullptr || contact->Fetch_RTTI() != RTTI_BUILDING) return false;
    BuildingClass const* const factory = static_cast<BuildingClass const*>(contact);
    if (factory->Class == nullptr || !factory->Class->WeaponsFactory) return false;
    // Radio contact alone is not enough: the unit counts as inside only while the building on its
    // own cell is that same factory.
    return static_cast<TechnoClass const*>(Map[foot->Get_Cell()].Cell_Building()) == contact;
#else
    (void)foot;
    return false;
#endif
}

// The warp's second step: what stands on the ground in the nine source cells jumps to the same
// place among the nine target cells, riding a teleport locomotor; creatures that cannot be
// carried die.
void Chrono_Warp(SuperClass& weapon, Cell const& target) {
    Cell const source = weapon.ChronoCell;
    Submit_Radar_Event(RADAREVENT_SUPERWEAPON_LAUNCHED, source);
    Submit_Radar_Event(RADAREVENT_SUPERWEAPON_LAUNCHED, target);
    weapon.SW_DETACH_ANIM();
    Effect_Anim(Rule->ChronoBlastDest, Raised_Centre(target));
    Effect_Anim(Rule->ChronoBlast, Raised_Centre(source));
    // With a source off the map nothing is moved, although the effects and the speech still come.
    bool const source_ok = On_Map(source);
    // Centre to centre, height included. Added to an object's position it keeps the object's place
    // within its cell.
    Coord const shift = Map_Cell_Centre(target) - Map_Cell_Centre(source);
    for (int n = 0; n < 9 && source_ok; n++) {
        Cell const from = Offset_Cell(source, n);
        Cell const to = Offset_Cell(target, n);
        if (!On_Map(from) || !On_Map(to)) continue;
        // Each warped object leaves the list; take the cell's objects first.
        DynamicVectorClass<FootClass*> feet;
        for (ObjectClass* object = First_Object(from); object != nullptr; object = object->NextObject) {
            if (object->Is_Foot_Kind() && !object->In_Air()) feet.Add(static_cast<FootClass*>(object));
        }
        for (int i = 0; i < feet.Count(); i++) {
            FootClass* const foot = feet[i];
            TechnoTypeClass const* const type = foot->Techno_Type_Class();
#if TV2_EDITION_QM
            FootClass* const rider = foot->InfestedBy;
            if (rider != nullptr && rider->Parasite != nullptr && rider->Techno_Type_Class() != nullptr &&
                rider->Techno_Type_Class()->Naval) {
                // A naval parasite is put out of its host before the host moves.
                rider->Parasite->LethalExitTimer = 500;
                rider->Parasite->ExitUnit();
            }
#endif
            // Comes before the curtain test below, so a creature under an iron curtain is also
            // dealt the hit. It equals the full strength, and Teleporter types are exempt.
            if (type != nullptr && type->Organic && !type->Teleporter) {
                int damage = type->Strength;
#if TV2_EDITION_QM
                foot->Take_Damage(damage, 0, Rule->C4Warhead, nullptr, true, false, weapon.House);
#else
                foot->Take_Damage(damage, 0, Rule->C4Warhead, nullptr, true, false);
#endif
                continue;
            }
            // Objects already protected, already in a warp or still inside their factory stay
            // where they are.
            if (foot->IsIronCurtained() || foot->BeingChronoWarped || foot->IsBeingWarpedOut() ||
                foot->IsWarpingIn() || Leaving_Factory(foot))
                continue;
#if TV2_EDITION_QM
            if (foot->BunkerLink != nullptr && foot->BunkerLink->Fetch_RTTI() == RTTI_BUILDING)
                static_cast<BuildingClass*>(foot->BunkerLink)->ClearBunker();
#endif
            _com_ptr_t<ILocomotion> teleport;
            HRESULT const made = teleport.CreateInstance(LocomotionClass::CLSIDs::Teleport, nullptr,
                                                         CLSCTX_ALL, IID_ILocomotion);
            IPiggyback* piggy = nullptr;
            if (FAILED(made) || !teleport ||
                FAILED(teleport->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) ||
                piggy == nullptr) {
                // Whatever the failure, the object keeps its own locomotor and is skipped. Only
                // failures other than a missing interface are reported.
                if (FAILED(made) && made != E_NOINTERFACE)
                    std::fprintf(stderr, "engine: a teleport locomotor failed (%08x)\n", unsigned(made));
                continue;
            }
            bool const vehicle = foot->Fetch_RTTI() == RTTI_UNIT;
            // A vehicle lands on the exact centre of its cell, others keep their offset: a soldier
            // 64 units from the centre arrives 64 units from the new one. Raised_Centre already
            // includes the bridge, so the next line adds it for the others only.
            Coord destination = vehicle ? Raised_Centre(to) : foot->Location + shift;
            if (!vehicle && Map[to].Is_Bridge_Here()) destination.Z += BRIDGE_LEPTON_HEIGHT;
            if (vehicle) {
                if (foot->Locomotor) {
                    foot->Locomotor->Mark_All_Occupation_Bits(0);
                    foot->Locomotor->Force_Track(-1, destination);
                }
                foot->Clear_Occupy_Bit(destination);
                foot->OccupiesCells = true;
            }
            teleport->Link_To_Object(foot);
            ILocomotion* const old = foot->Locomotor.Get();
            // The old locomotor must be handed to the teleport one before Attach replaces it, so
            // that it is carried along and not lost.
            if (old != nullptr) piggy->Begin_Piggyback(old);
            piggy->Release();
            ILocomotion* const carrier = teleport.Get();
            // This extra reference is the one the object takes over through Attach, so the release
            // below gives up only the local hold.
            carrier->AddRef();
            foot->Locomotor.Attach(carrier);
            teleport.Release();
            foot->BeingChronoWarped = true;
            foot->ChronoDestination = destination;
#if TV2_EDITION_QM
            foot->SendToEachLink(RADIO_SIGN_OFF);
            foot->ChronoWarpedByHouse = weapon.House;
#endif
            // Comes last, when the new locomotor and the warp fields are in place for the move to
            // use.
            foot->Assign_Destination(&Map[to], true);
        }
    }
    Launch_Speech("EVA_RazezozazevoActivated");
}

} // namespace

// Makes the effect only: readiness, grant and recharge are left to Discharged. A type without a
// known kind is passed over silently, the other refusals are reported.
void SuperClass::SW_LAUNCH(Cell const& cell, bool announce) {
    int const kind = Type != nullptr ? Type->Type : -1;
    if (kind < 0 || kind >= LAUNCH_KINDS) return;
    // Only the warp, the chronosphere's second step, goes off without being ready.
    if (kind != SPECIAL_CHRONO_WARP && !IsReady) {
        std::fprintf(stderr, "super: %s is not ready; nothing is launched\n", Type->ID_Name());
        return;
    }
    // The target comes from played-back and network events.
    if (!On_Map(cell)) {
        std::fprintf(stderr, "super: %s aimed at (%d, %d), off the map; nothing is launched\n",
                     Type->ID_Name(), int(cell.X), int(cell.Y));
        return;
    }
    switch (kind) {
    case SPECIAL_MULTI_MISSILE:
        Nuclear_Missile(*this, cell);
        Announced_Ending(announce, "EVA_NuclearMissileReady");
        // The silo's buildings are looked at again on the house's next pass.
        if (House != nullptr) House->IsRecalcNeeded = true;
        return;
    case SPECIAL_IRON_CURTAIN:
        Iron_Curtain(*this, cell);
        Announced_Ending(announce, "EVA_IronCurtainReady");
        return;
    case SPECIAL_LIGHTNING_STORM:
        IonStormClass::Ion_Storm_Begin(Rule->LightningStormDuration, Rule->LightningDeferment, cell, House);
        Launch_Speech("EVA_LightningStormCreated");
        Announced_Ending(announce, "EVA_LightningStormReady");
        return;
    case SPECIAL_RAZEZO_ZAZEVO: {
        ChronoCell = cell;
        Coord const centre = Raised_Centre(cell);
        // SW_CHRONO_ANIM adds another 5, so the marker stands 10 above the centre.
        SW_CHRONO_ANIM(Coord(centre.X, centre.Y, centre.Z + 5));
        if (announce) {
            // Sends the player straight on to pick the destination. AI would hide the marker on
            // its next call if the aim were not set to the warp.
            SW_AIMING = SPECIAL_CHRONO_WARP;
        } else if (Animation != nullptr) {
            // Nobody at this machine is aiming the second step, so the marker exists but is
            // neither seen nor heard.
            Animation->IsInvisible = true;
            Animation->StartSoundController.End();
        }
        return;
    }
    case SPECIAL_CHRONO_WARP:
        Chrono_Warp(*this, cell);
        Announced_Ending(announce, "EVA_RazezozazevoReady");
        return;
    case SPECIAL_PARA_DROP:
    case SPECIAL_AMER_PARA_DROP:
        Paradrop(*this, cell, kind);
        Announced_Ending(announce, "EVA_ReinforcementsReady");
        return;
#if TV2_EDITION_QM
    case SPECIAL_PSYCHIC_DOMINATOR:
        Submit_Radar_Event(RADAREVENT_SUPERWEAPON_LAUNCHED, cell);
        PsyDom::Start(House, cell);
        Launch_Speech("EVA_PsychicDominatorActivated");
        VocClass::PlayAt(Rule->PsychicDominatorActivateSound, Map_Cell_Centre(cell), nullptr);
        Announced_Ending(announce, "EVA_PsychicDominatorReady");
        return;
    case SPECIAL_SPY_PLANE:
        Spy_Planes(*this, cell);
        Announced_Ending(announce, "EVA_SpyPlaneReady");
        return;
    case SPECIAL_GENETIC_CONVERTER:
        Genetic_Mutator(*this, cell);
        Announced_Ending(announce, "EVA_GeneticMutatorReady");
        return;
    case SPECIAL_FORCE_SHIELD:
        Force_Shield(*this, cell);
        Announced_Ending(announce, "EVA_ForceShieldReady");
        return;
    case SPECIAL_PSYCHIC_REVEAL: {
        Coord const centre = Map_Cell_Centre(cell);
        Map.RevealArea2(&centre, Rule->PsychicRevealRadius, House, 0, false, false, false, false);
        Map.RevealArea2(&centre, Rule->PsychicRevealRadius, House, 0, false, false, false, true);
        VocClass::PlayAt(Rule->PsychicRevealActivateSound, centre, nullptr);
        Announced_Ending(announce, "EVA_PsychicRevealReady");
        return;
    }
#endif
    default:
        return;
    }
}

// Any earlier marker is dropped first, so a weapon has one at most. The drop happens even when the
// rules name no new animation.
void SuperClass::SW_CHRONO_ANIM(Coord const& coord) {
    Drop_Animation();
    AnimTypeClass* const type = Rule != nullptr ? Rule->ChronoPlacement : nullptr;
    if (type == nullptr) return;
    Animation = new AnimClass(type, Coord(coord.X, coord.Y, coord.Z + 5), 0, 1, ShapeFlags_Type(0x600));
    // Pairs with the Delete in Drop_Animation.
    AnimPtrTracker.Add(this);
}
