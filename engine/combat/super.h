// A house's super weapon: its grant, its charge, its hold, its drain and its firing, one per type
// and house.
#pragma once

#include "foundation/coord.h"
#include "foundation/timer.h"
#include "objects/abstract.h"

class AnimClass;
class SuperWeaponTypeClass;

class SuperClass : public AbstractClass {
public:
    // Numbers itself and joins SuperWeapons and the trackers of types and houses.
    SuperClass(SuperWeaponTypeClass* type, HouseClass* house);
    // The factory's: no type, no house, no number, listed in SuperWeapons only.
    SuperClass();
    SuperClass(NoInitClass const& noinit);
    ~SuperClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType STDMETHODCALLTYPE What_Am_I() const override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;

#if TV2_EDITION_QM
    bool Grant(bool one_time, bool announce, bool on_hold);
    bool Lose();
    bool SetOnHold(bool hold);
    void SetReadiness(bool ready);
    bool StopPreclickAnim(bool flag);
    void SetCharge(int percent);
    int GetRechargeTime() const;
    void SetRechargeTime(int frames);
    void ResetRechargeTime();
    void Launch(Cell const& cell, bool announce);
    void CreateChronoAnim(Coord const& coord);
    void DetachAnimation();
    char16_t const* NameReadiness() const;
    bool CanFire() const;
    bool ShouldDrawProgress() const;
    bool ShouldFlashTab() const;
#else
    bool Enable(bool one_time, bool announce, bool on_hold);
    bool Remove();
    bool Suspend(bool hold);
    void Set_Ready(bool ready);
    bool Recharge(bool flag);
    void Place(Cell const& cell, bool announce);
    void Create_Chrono_Anim(Coord const& coord);
    void Detach_Animation();
    char16_t const* State_String() const;
    bool Can_Place() const;
    bool Is_Charging() const;
#endif
    void Forced_Charge(bool announce);
    void Reset();
    // True only when a one-time weapon was used up.
    bool Discharged(bool announce, Cell const& cell);
    // True when the sidebar must redraw the weapon.
    bool AI(bool announce);
    using AbstractClass::AI;
    int Anim_Stage() const;
    bool Is_Powered() const;
    // R: the frames of a full charge.
    int Recharge_Frames() const;
    // Lets the watched animation end after its pass and stops watching it.
    void Drop_Animation();

#if TV2_EDITION_QM
    // -1: the type's RechargeTime.
    int RechargeOverride;
#endif
    SuperWeaponTypeClass* Type;
    HouseClass* House;
    CDTimerClass<FrameTimerClass> ChargeTimer;
    // The type's UI name, copied at each grant.
    char16_t const* TimerLabel;
    // The timer drawing's own; a load clears the time.
    bool TimerBlink;
    unsigned long long TimerBlinkTime;
#if TV2_EDITION_QM
    // -1: no sound waiting.
    int SpecialSoundDelay;
    Coord SpecialSoundCoord;
#endif
    bool CanHold;
    Cell ChronoCell;
    AnimClass* Animation;
    // The animation went away while it was watched.
    bool IsAnimationGone;
    bool IsGranted;
    bool IsOneTime;
    bool IsReady;
    bool IsOnHold;
#if TV2_EDITION_QM
    int ReadyFrame;
#endif
    int LastStage;
    // Switchable weapons: -1 none yet, 0 charging, 1 ready, 2 draining.
    int DrainState;
};

TV2_ORIGINAL_NAME(SuperClass, "SuperClass");

extern GUID CLSID_SuperWeaponClass;

// The position in SuperWeaponTypes of the weapon the local player is aiming; -1 for none.
#if TV2_EDITION_QM
extern int CurrentSWType;
#else
extern int CurrentSuperWeaponType;
#endif

// The house's weapon at a position of its list (the order of SuperWeaponTypes) that a launch
// request from a played-back or network event names; null, with one log line, for a position
// outside the list or a weapon only other houses hold.
SuperClass* Fetch_Launch_Weapon(HouseClass const* house, int index);

// The nine cells a super weapon's area effects work on: a cell and its neighbours.
extern Cell const CellAndNeighbors[9];
