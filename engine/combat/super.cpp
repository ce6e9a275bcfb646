// Super weapons: their making, their links to type, house and animation, and their saves.
#include "combat/super.h"

#include "combat/suprtype.h"

#include <climits>
#include <cmath>

#include "effects/anim.h"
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

GUID CLSID_SuperWeaponClass = {0xD7F754C6, 0x391C, 0x11D2, {0x9B, 0x64, 0x00, 0x10, 0x4B, 0x97, 0x2F, 0xE8}};

#if TV2_EDITION_QM
int CurrentSWType = -1;
#else
int CurrentSuperWeaponType = -1;
#endif

// The expansion edition has the same nine offsets as the base edition defines here.
Cell const CellAndNeighbors[9] = {Cell(0, 0),  Cell(1, 0),  Cell(1, -1), Cell(0, -1), Cell(-1, -1),
                                  Cell(-1, 0), Cell(-1, 1), Cell(0, 1),  Cell(1, 1)};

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

SuperClass::SuperClass(SuperWeaponTypeClass* type, HouseClass* house) : SuperClass() {
    Type = type;
    House = house;
    Create_ID();
    AbstractTypePtrTracker.Add(this);
    HousePtrTracker.Add(this);
}

SuperClass::SuperClass(NoInitClass const& noinit) : AbstractClass(noinit), ChargeTimer(noinit) {}

SuperClass::~SuperClass() {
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

void SuperClass::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr) return;
    void const* const gone = thing;
    if (gone == static_cast<void const*>(House)) House = nullptr;
    if (gone == static_cast<void const*>(Type)) Type = nullptr;
    if (gone == static_cast<void const*>(Animation)) {
        Animation = nullptr;
        IsAnimationGone = true;
    }
}

HRESULT SuperClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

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
    if (!sane) {
        Type = nullptr;
        House = nullptr;
        Animation = nullptr;
        IsAnimationGone = false;
        IsGranted = IsOneTime = IsReady = IsOnHold = false;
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
    TimerLabel = nullptr;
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
#define SW_DETACH_ANIM Detach_Animation
#define SW_STATE_TEXT State_String
#define SW_CAN_FIRE Can_Place
#define SW_DRAWS_PROGRESS Is_Charging
#define SW_AIMING CurrentSuperWeaponType
#endif

namespace {

// Every stage short of ready.
constexpr int STAGE_CHARGING_LAST = 53;
constexpr int STAGE_READY = 54;

void Stop_At(CDTimerClass<FrameTimerClass>& timer, int frames) {
    timer.StartedAt = -1;
    timer.Delay = frames > 0 ? frames : 0;
}

bool Switchable(SuperWeaponTypeClass const* type) {
    return type != nullptr && type->UseChargeDrain;
}

bool Has_PreClick(SuperWeaponTypeClass const* type) {
#if TV2_EDITION_QM
    return type != nullptr && type->PreClick;
#else
    // The base edition restarts charging only off hold, whatever the aiming.
    (void)type;
    return false;
#endif
}

double Drain_Ratio() {
    return Rule != nullptr ? Rule->ChargeToDrainRatio : 3.0;
}

// Truncated, and at most the last charging stage: a weapon is only shown ready when it is.
int Stage_Of(double fraction) {
    double const stage = std::trunc(54.0 * fraction);
    if (!(stage < STAGE_CHARGING_LAST)) return STAGE_CHARGING_LAST;
    return stage > 0.0 ? int(stage) : 0;
}

// Frames from a product that outside rules may push past the counter's range.
int Frames_Of(double frames) {
    if (!(frames > -2147483648.0)) return frames != frames ? 0 : INT_MIN;
    if (!(frames < 2147483647.0)) return INT_MAX;
    return int(frames);
}

} // namespace

int SuperClass::Recharge_Frames() const {
#if TV2_EDITION_QM
    if (RechargeOverride != -1) return RechargeOverride;
#endif
    return Type != nullptr ? Type->RechargeTime : 0;
}

void SuperClass::Drop_Animation() {
    if (Animation != nullptr) {
        Animation->Stop_Looping();
        Animation = nullptr;
        AnimPtrTracker.Delete(this);
    }
    if (IsAnimationGone) {
        AnimPtrTracker.Delete(this);
        IsAnimationGone = false;
    }
}

void SuperClass::SW_DETACH_ANIM() {
    Drop_Animation();
}

bool SuperClass::SW_GRANT(bool one_time, bool announce, bool on_hold) {
    if (IsGranted) return false;
    IsGranted = true;
    IsOneTime = one_time;
    TimerBlink = false;
    TimerLabel = Type != nullptr ? reinterpret_cast<char16_t const*>(Type->UINameText) : nullptr;
    bool const manual = Type != nullptr && Type->ManualControl;
    if (!one_time && IsOnHold && CanHold) {
        if (manual) {
            ChargeTimer.Stop();
        } else {
            ChargeTimer.Start();
        }
        IsOnHold = false;
    }
    if (Type != nullptr && Type->ShowTimer &&
        !(House != nullptr && House->Class != nullptr && House->Class->MultiplayPassive)) {
        TimedSuperWeapons.Add(this);
    }
    bool started = false;
    if (manual) {
        LastStage = -1;
        Stop_At(ChargeTimer, Recharge_Frames());
    } else {
        Drop_Animation();
        if (!IsReady && (!IsOnHold || Has_PreClick(Type))) {
            LastStage = -1;
            ChargeTimer = Recharge_Frames();
            if (Switchable(Type)) DrainState = 0;
            started = true;
        }
    }
    if (on_hold && !one_time) {
        if (!IsOnHold && CanHold) {
            ChargeTimer.Stop();
            IsOnHold = true;
        }
        return started;
    }
    if (one_time) Forced_Charge(announce);
    return started;
}

bool SuperClass::SW_LOSE() {
    if (!IsGranted) return false;
    IsReady = false;
    IsGranted = false;
    TimedSuperWeapons.Delete(this);
    return true;
}

bool SuperClass::SW_HOLD(bool hold) {
    if (!IsGranted || IsOneTime || IsOnHold == hold || !CanHold) return false;
    if (hold || (Type != nullptr && Type->ManualControl)) {
        ChargeTimer.Stop();
    } else {
        ChargeTimer.Start();
    }
    IsOnHold = hold;
    return true;
}

void SuperClass::SW_SET_READY(bool ready) {
    IsReady = ready;
}

void SuperClass::Forced_Charge(bool announce) {
    if (!IsGranted) return;
    IsReady = true;
    ChargeTimer = 0;
    if (announce && Type != nullptr) {
        int const kind = Type->Type;
        if (kind >= 0 && kind < SPECIAL_COUNT && SuperWeaponReadySpeech[kind][0] != '\0') {
            VoxClass::Play(SuperWeaponReadySpeech[kind]);
        }
    }
#if TV2_EDITION_QM
    ReadyFrame = Frame;
#endif
    if (Switchable(Type)) DrainState = 1;
}

void SuperClass::Reset() {
    Drop_Animation();
    IsReady = false;
    LastStage = -1;
    bool const stopped = !ChargeTimer.Is_Active();
    ChargeTimer = Recharge_Frames();
    if (stopped) Stop_At(ChargeTimer, Recharge_Frames());
}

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
void SuperClass::SetCharge(int percent) {
    if (percent < 0 || percent > 100 || !IsGranted) return;
    int const frames = Recharge_Frames();
    int const charged = int(float(frames) * (float(percent) * 0.01f));
    if (charged == frames) IsReady = true;
    ChargeTimer = frames - charged;
}

int SuperClass::GetRechargeTime() const {
    return Recharge_Frames();
}

void SuperClass::SetRechargeTime(int frames) {
    RechargeOverride = frames;
}

void SuperClass::ResetRechargeTime() {
    RechargeOverride = -1;
}

bool SuperClass::ShouldFlashTab() const {
    if (IsOnHold) return false;
    if (Switchable(Type) ? DrainState == 0 : !IsReady) return false;
    int const frames = Type != nullptr ? Type->FlashSidebarTabFrames : -1;
    if (frames == -1) return true;
    if (frames == 0) return false;
    return Frame < ReadyFrame + frames;
}
#endif

bool SuperClass::AI(bool announce) {
#if TV2_EDITION_QM
    if (SpecialSoundDelay >= 1) {
        --SpecialSoundDelay;
        if (SpecialSoundDelay == 0) {
            SpecialSoundDelay = -1;
            if (Type != nullptr) VocClass::PlayAt(Type->SpecialSound, SpecialSoundCoord, nullptr);
        }
    }
#endif
    if (SW_AIMING != SPECIAL_CHRONO_WARP && Animation != nullptr) {
        Animation->IsInvisible = true;
        Animation->StartSoundController.End();
    }
    if (!IsGranted || IsOnHold || (IsReady && !Switchable(Type))) return false;
    if (!ChargeTimer.Is_Active()) {
        if (LastStage == -1) return false;
        LastStage = -1;
        return true;
    }
    if (ChargeTimer.Value() > 0) {
        int const stage = Anim_Stage();
        if (stage == LastStage) return false;
        LastStage = stage;
        return true;
    }
    if (Switchable(Type)) {
        if (DrainState == 2) {
            DrainState = 0;
            ChargeTimer = Recharge_Frames();
        } else {
            DrainState = 1;
            IsReady = true;
        }
        return true;
    }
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
    if (DrainState == 2) {
        double const span = double(frames) * Drain_Ratio();
        if (!(span > 0.0)) return STAGE_CHARGING_LAST;
        return Stage_Of(double(left) / span);
    }
    if (frames <= 0) return STAGE_CHARGING_LAST;
    return Stage_Of(double(frames - left) / double(frames));
}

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

bool SuperClass::SW_CAN_FIRE() const {
    if (IsOnHold) return false;
    if (Switchable(Type)) return DrainState != 0;
    return IsReady;
}

bool SuperClass::SW_DRAWS_PROGRESS() const {
    return Switchable(Type) || !IsReady;
}

bool SuperClass::Is_Powered() const {
    return Type != nullptr && Type->IsPowered;
}

bool SuperClass::Discharged(bool announce, Cell const& cell) {
    if (Type == nullptr) return false;
    if (Switchable(Type)) {
        if (House != nullptr && House->Is_Human_Player()) {
            int const frames = Recharge_Frames();
            int const left = ChargeTimer.Value();
            double const ratio = Drain_Ratio();
            if (DrainState == 1) {
                DrainState = 2;
                ChargeTimer = Frames_Of(double(frames - left) * ratio);
            } else if (DrainState == 2) {
                DrainState = 1;
                // Switching off keeps the charge the drain had not used.
                ChargeTimer = ratio != 0.0 ? Frames_Of(double(frames) - double(left) / ratio) : frames;
                return false;
            } else {
                return false;
            }
        }
        SW_LAUNCH(cell, announce);
        return false;
    }
    bool const may_fire = (ChargeTimer.Is_Active() && IsGranted && IsReady) || Type->PostClick;
    if (!may_fire) return false;
#if TV2_EDITION_QM
    if (Type->Type == SPECIAL_LIGHTNING_STORM && LightningStorm::HasDeferment()) {
        if (announce) LightningStorm::PrintMessage();
        return false;
    }
    if (Type->Type == SPECIAL_PSYCHIC_DOMINATOR && PsyDom::Active()) return false;
#else
    if (Type->Type == SPECIAL_LIGHTNING_STORM && IonStormClass::Is_Ion_Storm_Active()) return false;
#endif
    SW_LAUNCH(cell, announce);
    if (!Type->PostClick) IsReady = false;
    if (IsOneTime) {
        IsOneTime = false;
        if (IsGranted) {
            IsReady = false;
            IsGranted = false;
            TimedSuperWeapons.Delete(this);
            return true;
        }
    } else if (Type->ManualControl) {
        Stop_At(ChargeTimer, Recharge_Frames());
        LastStage = -1;
    } else if (!Type->PreClick && !Type->PostClick) {
        SW_RECHARGE(false);
    }
    return false;
}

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
