// The techno root: construction and its lists, the managers the type asks for, placement on and
// off the map with its sight, threat and radar bookkeeping, letting go of dying objects, the
// saved record and the synchronisation CRC, and the small answers every techno gives alike.
#include "techno/techno.h"

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/capturemanager.h"
#include "combat/parasite.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "combat/temporal.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/psys.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/planning.h"
#include "map/cell.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "triggers/tag.h"
#include "units/aircraft.h"
#include "units/airstrike.h"
#include "units/infatype.h"
#include "winerror.h"
#include "originalsave.h"

#if TV2_EDITION_QM
#define TECHNO_BOMB_LIST BombListInstance
#else
#define TECHNO_BOMB_LIST BombList
#endif

// Both constructors enter the object here and the destructor takes it out, so Post_Load_Game can
// walk this list to reach the loaded technos.
DynamicVectorClass<TechnoClass*> Technos;

// Both start expired, so nothing is drawn until game code starts them.
CDTimerClass<FrameTimerClass> TechnoClass::ActionLineTimer(0);
CDTimerClass<SystemTimerClass> TechnoClass::TalkBubbleTimer(0);
// Cleared by the destructor when its techno dies, so the bubble does not keep the address of a
// deleted object.
TechnoClass const* TechnoClass::TalkBubbleOwner = nullptr;
int TechnoClass::TalkBubbleType = 0;

namespace {

// A loaded pointer names whatever thing was saved at its address: the kind is asked through the
// thing's root before the pointer is used as its field says.
AbstractClass const* Thing_At(void const* place) {
    return static_cast<AbstractClass const*>(place);
}

// A game of more than one machine, whose check leaves out what only one player's screen knows.
bool Network_Game() {
    return Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
}

// Compares bare addresses and follows neither pointer, so a field may be tested even when it names
// something of another kind. An empty field matches nothing, not even a null thing.
bool Is(void const* field, AbstractClass const* thing) {
    return field != nullptr && field == static_cast<void const*>(thing);
}

// Empties the field without deleting what it named. The overload below does the same for a Tracked
// field, assigning through the wrapper and not to the pointer inside it.
template <class T> void Forget(T*& field, AbstractClass const* thing) {
    if (Is(field, thing)) field = nullptr;
}
template <class T, bool Always> void Forget(Tracked<T, Always>& field, AbstractClass const* thing) {
    if (Is(field.Get(), thing)) field = nullptr;
}

void Reset_Recoil(RecoilData& recoil) {
    recoil = RecoilData();
}

// Takes over the type's four settings and leaves the rest of the recoil state as it stands, so
// Init can call it without disturbing a recoil's other fields.
void Copy_Recoil(RecoilData& recoil, TurretControl const& control) {
    recoil.Travel = control.Travel;
    recoil.CompressFrames = control.CompressFrames;
    recoil.RecoverFrames = control.RecoverFrames;
    recoil.HoldFrames = control.HoldFrames;
}

#if TV2_EDITION_QM
// The drain of a building ends: its animation goes, the building forgets its drainer and its
// owner counts its power again.
void End_Drain(TechnoClass* drainer) {
    if (drainer->DrainAnim != nullptr) {
        drainer->DrainAnim->Delete_Me();
        drainer->DrainAnim = nullptr;
    }
    // The building is read before the link is emptied at the end, since it is the only way from
    // here to the back link and the owning house. The house is merely flagged; its power is not
    // worked out in this function.
    BuildingClass* building = drainer->DrainTarget;
    if (building != nullptr) {
        building->DrainedBy = nullptr;
        if (HouseClass* house = building->Owner_HouseClass()) house->IsPowerRecalcNeeded = true;
    }
    drainer->DrainTarget = nullptr;
}
#endif

} // namespace

// The manager pointers start null because Init creates them from the type and uses null as the
// sign that one is still wanted. In the edition with InitialSide, -1 means that no side is known
// yet, and Unlimbo tries again to fill it from the house.
TechnoClass::TechnoClass(HouseClass* house)
    : RadioClass(), Flasher(), Stage(), Cargo(),
#if TV2_EDITION_QM
      Transporter(nullptr), LastFireFrame(-100),
#endif
      CurrentTurretNumber(-1), LastTurretNumber(-1), BehindAnim(nullptr),
#if TV2_EDITION_QM
      DeployAnim(nullptr), DeployAnimFlag(false),
#endif
      CurrentWeaponNumber(0), LastRank(-1),
#if TV2_EDITION_QM
      GattlingStage(0), GattlingValue(0), TurretAnimFrame(0), InitialOwner(house),
#else
      InitialSide(-1),
#endif
      Veterancy(), ArmorMultiplier(1.0), FirepowerMultiplier(1.0), IdleActionTimer(0), RadarFlashTimer(0),
      TargetingTimer(45), IronCurtainTimer(0), IronTintTimer(0), IronTintStage(10),
#if TV2_EDITION_QM
      AirstrikeTimer(0), AirstrikeTintTimer(0), AirstrikeTintStage(0), ForceShielded(0), Deactivated(false),
      DrainTarget(nullptr), DrainedBy(nullptr), DrainAnim(nullptr),
#endif
      Disguised(false), DisguiseFrame(0), DisguiseDelayTimer(0), DisguiseBlinkTimer(0),
      IdleAfterUnlimbo(false), ReloadTimer(0), RadarPosition{0, 0}, SpiedByHouses(0), GroupNumber(-1),
      ArchiveTarget(nullptr), House(house), CloakState(0), CloakStage(), CloakDelayTimer(0),
      PredatorPhase(0.0f), SightApplied(false), LastSightCoord(COORD_NONE), LastSightRange(0),
      SuperGapActive(false), GapActive(false), GapRadius(0), BeingWarpedOut(false), WarpingIn(false),
      Temporal(nullptr), TemporalTargetOf(nullptr), BeingChronoWarped(false), ChronoDestination(COORD_NONE),
#if TV2_EDITION_QM
      Airstrike(nullptr), IsBerserk(false), BerserkFrames(0), SprayIndex(0), IsUncrushable(false),
      DirectRockerLink(nullptr), LocomotorTarget(nullptr), LocomotorSource(nullptr),
#endif
      Target(nullptr), SuspendedTarget(nullptr), CaptureManager(nullptr), MindControlledBy(nullptr),
#if TV2_EDITION_QM
      MindControlFlag(false), MindControlRingAnim(nullptr), ControllingHouse(nullptr),
#endif
      SpawnManager(nullptr), SpawnOwner(nullptr),
#if TV2_EDITION_QM
      SlaveManager(nullptr), SlaveOwner(nullptr), OwnerBeforeControl(nullptr), BunkerLink(nullptr),
#endif
      PitchAngle(0.0f), RearmTimer(0), RearmDelay(0), Ammo(-1), PurchasePrice(0), FireParticleSystem(nullptr),
      SparkParticleSystem(nullptr), NaturalParticleSystem(nullptr), DamageParticleSystem(nullptr),
      RailgunParticleSystem(nullptr), RefinerySmokeParticleSystemA(nullptr),
      RefinerySmokeParticleSystemB(nullptr), DestructionParticleSystem(nullptr), Wave(nullptr),
      RockAngleSideways(0.0f), RockAngleForwards(0.0f), RockRateSideways(0.0f), RockRateForwards(0.0f),
      HijackerType(-1), VerditeStorage(), UnloadTimer(), BarrelFacing(3), PrimaryFacing(), SecondaryFacing(),
      CurrentBurstIndex(0), TargetLaserTimer(0), RandomValue(0), SinkingOffset(0), IsTrackedByHouse(false),
      IsSinking(false), WasSinking(false), ReservedFlag1(false), HarvestReturnFlag(false),
      HasBeenAttacked(false), IsCloakable(false), IsPrimaryFactory(false), IsScriptedFlight(false),
      IsInsideMap(false), TurretRecoil(), BarrelRecoil(), IsTethered(false), IsHeldByLink(false),
      IsOwnedByPlayer(false), IsDiscoveredByPlayer(false), IsDiscoveredByComputer(false),
      ReservedFlag2(false), ReservedCounter(0), ReservedFlag3(false), SightIncrease(0), RecruitableA(true),
      RecruitableB(true), IsRadarTracked(false), IsOnCarryall(false), IsCrashing(false), WasCrashing(false),
#if TV2_EDITION_QM
      IsBeingManipulated(false), ManipulatedBy(nullptr), ChronoWarpedByHouse(nullptr),
#endif
      IsPatrolling(false), ClickedFlag(false),
#if TV2_EDITION_QM
      ParasiteOut(false),
#endif
      OldTeam(nullptr), IsAbsorbedCounted(false), PatrolOnWaypoints(false), RadialFireIndex(0),
      CurrentTargetThreatValues(), CurrentTargets(), AttackedTargets(), TurretSoundStopped(1),
      TurretRotating(0),
#if TV2_EDITION_QM
      GattlingSoundPlaying(false), GattlingSpinPlaying(false), QueuedVoice(-1), LastVoice(-1),
      SuppressDeployVoice(false),
#endif
      LastOpportunityScanFrame(Frame), EnterNearbyTarget(nullptr), EmpRemaining(0), CellThreatValue(0),
      TargetFromOpportunityFire(false), PlanningToken(nullptr), Disguise(nullptr), DisguisedAsHouse(nullptr) {
    TurretSound.Init();
#if TV2_EDITION_QM
    GattlingSound.Init();
    GattlingSpinSound.Init();
    VoiceSound.Init();
#else
    // The side of a house whose country names one.
    if (house != nullptr && house->Class != nullptr) InitialSide = house->Class->Side;
#endif
    // Entered in two lists, and the destructor must leave both, or a walk over either would meet a
    // deleted object.
    Technos.Add(this);
    HousePtrTracker.Add(this);
    KindFlags |= KIND_TECHNO;
    // The last step, so every object takes one number in the order it was made.
    if (Scen != nullptr) RandomValue = static_cast<unsigned short>(Scen->RandomNumber());
}

TechnoClass::TechnoClass(NoInitClass const& noinit)
    : RadioClass(noinit), Flasher(), Stage(), Cargo(), Veterancy(), IdleActionTimer(noinit),
      RadarFlashTimer(noinit), TargetingTimer(noinit), IronCurtainTimer(noinit), IronTintTimer(noinit),
#if TV2_EDITION_QM
      AirstrikeTimer(0), AirstrikeTintTimer(0),
#endif
      DisguiseDelayTimer(noinit), DisguiseBlinkTimer(noinit), ReloadTimer(noinit), CloakStage(),
      CloakDelayTimer(noinit), RearmTimer(noinit), TargetLaserTimer(noinit) {
    Reset_Recoil(TurretRecoil);
    Reset_Recoil(BarrelRecoil);
    TurretSound.Init();
#if TV2_EDITION_QM
    GattlingSound.Init();
    GattlingSpinSound.Init();
    VoiceSound.Init();
    QueuedVoice = -1;
    LastVoice = -1;
#endif
    // The list is searched first so that an object already in it is not entered twice; the
    // ordinary constructor has no need of this, as its object is new.
    if (Technos.ID(this) < 0) Technos.Add(this);
    KindFlags |= KIND_TECHNO;
}

TechnoClass::~TechnoClass() {
    tv2port_original_forget_kept_values(this, unsigned(sizeof(TechnoClass)));
    tv2port_original_forget_kept_id(&PlanningToken);
    if (TalkBubbleOwner == this) TalkBubbleOwner = nullptr;
#if !TV2_EDITION_QM
    AnimPtrTracker.Delete(this);
#endif
    // The token is destroyed with the techno and the field emptied at once, so nothing later in
    // this destructor can reach it.
    if (PlanningToken != nullptr) PlanningTokenClass::Destroy(PlanningToken);
    PlanningToken = nullptr;
    // The techno owns its capture manager and its temporal link.
    delete CaptureManager;
    CaptureManager = nullptr;
    delete Temporal;
    Temporal = nullptr;
    // The spawns' own departures reach this carrier's Detach, which must not find its manager
    // half-deleted.
    SpawnManagerClass* const spawns = SpawnManager;
    SpawnManager = nullptr;
    delete spawns;
#if TV2_EDITION_QM
    // The slaves hear of their miner's end before the manager goes.
    if (SlaveManagerClass* const slaves = SlaveManager) {
        // The manager is still linked while it handles the death, and the field is emptied before
        // the delete, so calls that come back here during the deletion find no manager.
        slaves->Killed(nullptr, nullptr);
        SlaveManager = nullptr;
        delete slaves;
    }
    // The designator's controller goes with it (its removal may already have let the flight go and
    // the designator with it); other controllers forget it as designator or mark.
    AirstrikeClass* const own =
        Airstrike != nullptr && (Airstrike->Designator == this || Airstrike->Designator == nullptr)
            ? Airstrike
            : nullptr;
    // The controller was put in a local first. With the field empty, a Detach that arrives while
    // the controllers are being changed or deleted does not reach it through this object.
    Airstrike = nullptr;
    for (int i = 0; i < Airstrikes.Count(); i++) {
        AirstrikeClass* const strike = Airstrikes[i];
        // The object's own controller is left out of the loop because it is deleted just below;
        // the others live on and must lose their links to this techno.
        if (strike == nullptr || strike == own) continue;
        if (strike->Designator == this) strike->Designator = nullptr;
        if (static_cast<void const*>(strike->Target) == static_cast<void const*>(this))
            strike->Target = nullptr;
    }
    // Null when the controller belongs to another designator, in which case the delete does
    // nothing and that designator keeps it.
    delete own;
#endif
    TurretSound.End();
    TurretSound.Release();
#if TV2_EDITION_QM
    GattlingSound.End();
    GattlingSound.Release();
    GattlingSpinSound.End();
    GattlingSpinSound.Release();
    VoiceSound.Release();
#endif
    // The house link is dropped before the object leaves HousePtrTracker, so no code that runs
    // from here on can reach the house through it.
    House = nullptr;
    IsOwnedByPlayer = false;
    Leave_List(Technos, static_cast<TechnoClass const*>(this));
    Leave_List(HousePtrTracker, static_cast<AbstractClass const*>(this));
    // A loaded pointer names whatever was saved at its address, this object too: only an
    // animation there goes.
    auto const end_anim = [this](AnimClass*& anim) {
        if (anim != nullptr && static_cast<void*>(anim) != static_cast<void*>(this)) {
            // The kind is checked before Delete_Me is called, so a loaded link that names some
            // other thing is emptied and that thing is left alone.
            if (AnimClass* live = Loaded_Of_Kind(anim, RTTI_ANIM)) live->Delete_Me();
        }
        anim = nullptr;
    };
    if (BehindAnim != nullptr) {
#if !TV2_EDITION_QM
        Leave_List(AnimPtrTracker, static_cast<AbstractClass const*>(this));
#endif
        end_anim(BehindAnim);
    }
#if TV2_EDITION_QM
    end_anim(DeployAnim);
#endif
}

// Builds what the type asks for. Each manager is made only while its field is null, so a second
// call neither replaces nor leaks one. Without a type the method stops after the ownership flag,
// and the recoil settings are not copied either.
void TechnoClass::Init() {
    if (House != nullptr) IsOwnedByPlayer = House == PlayerPtr;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return;
#if TV2_EDITION_QM
    if (PlanningToken == nullptr) PlanningToken = Planning_New_Token(this);
    if (type->Enslaves != nullptr && SlaveManager == nullptr) {
        SlaveManager = new SlaveManagerClass(this, type->Enslaves, type->SlavesNumber, type->SlaveRegenRate,
                                             type->SlaveReloadRate);
    }
    if (type->AirstrikeTeam >= 1 && Airstrike == nullptr) Airstrike = new AirstrikeClass(this);
#endif
    if (type->Spawns != nullptr && SpawnManager == nullptr) {
        SpawnManager = new SpawnManagerClass(this, type->Spawns, type->SpawnsNumber, type->SpawnRegenRate,
                                             type->SpawnReloadRate);
    }
    // Only the weapon in slot 0 decides on the capture manager, the parasite and the temporal
    // link; a mind control warhead in another slot creates nothing here. Each step of the chain
    // may be null, and the warhead ends up null if any of them is.
    WeaponDataStruct const* const first = Get_Class_Weapon_Data(0);
    WeaponTypeClass const* const weapon = first != nullptr ? first->WeaponType : nullptr;
    WarheadTypeClass const* const warhead = weapon != nullptr ? weapon->Warhead : nullptr;
    if (warhead != nullptr && warhead->MindControl && CaptureManager == nullptr) {
#if TV2_EDITION_QM
        CaptureManager = new CaptureManagerClass(this, weapon->Damage, weapon->InfiniteMindControl);
#else
        CaptureManager = new CaptureManagerClass(this);
#endif
    }
    // The kind is tested before the cast because the Parasite field belongs to FootClass; a
    // building with such a warhead gets none.
    if (Is_Foot_Kind() && warhead != nullptr && warhead->Parasite) {
        FootClass* const self = static_cast<FootClass*>(this);
        if (self->Parasite == nullptr) self->Parasite = new ParasiteClass(self);
    }
    if (warhead != nullptr && warhead->Temporal && Temporal == nullptr) {
        Temporal = new TemporalClass(this);
        // The weapon cannot be null here, since the warhead was read from it. The step is set only
        // when the link is created, so an existing link keeps its own.
        Temporal->WarpPerStep = weapon->Damage;
    }
    // Both flags are needed: a type that can disguise itself but not permanently starts
    // undisguised. The object poses as a member of its own house.
    if (type->CanDisguise && type->PermaDisguise) {
        Disguised = true;
        DisguisedAsHouse = House;
        // An object without a house, or whose house has no country, counts as side 0 and so takes
        // the Allied disguise.
        int const side = House != nullptr && House->Class != nullptr ? House->Class->Side : 0;
        if (Rule != nullptr) {
#if TV2_EDITION_QM
            // Each side number other than 0 and 1 falls through to the third disguise, so side 2
            // and side 5 look alike. The other edition knows two looks and gives the Soviet one to
            // each side but 0.
            Disguise = side == 0   ? Rule->AlliedDisguise
                       : side == 1 ? Rule->SovietDisguise
                                   : Rule->ThirdDisguise;
#else
            Disguise = side == 0 ? Rule->AlliedDisguise : Rule->SovietDisguise;
#endif
        }
    }
    Copy_Recoil(TurretRecoil, type->TurretRecoilControl);
    Copy_Recoil(BarrelRecoil, type->BarrelRecoilControl);
    TurretSoundStopped = 1;
    TurretRotating = 0;
}

HRESULT TechnoClass::Save(IStream* stream, BOOL clear_dirty) {
    return RadioClass::Save(stream, clear_dirty);
}

HRESULT TechnoClass::Load(IStream* stream) {
    // The image replaces the three lists' fields; storage they held is freed once it did.
    int* const values_before =
        CurrentTargetThreatValues.IsAllocated ? CurrentTargetThreatValues.Vector : nullptr;
    // The old buffers must be noted before the base reads the image, because the image overwrites
    // the list fields and with them the only pointers to this storage. A list that does not own
    // its buffer gives null, which delete[] ignores.
    AbstractClass** const current_before = CurrentTargets.IsAllocated ? CurrentTargets.Vector : nullptr;
    AbstractClass** const attacked_before = AttackedTargets.IsAllocated ? AttackedTargets.Vector : nullptr;
    HRESULT const result = RadioClass::Load(stream);
    // A failed read returns before the buffers are freed, since the lists may still be using them.
    if (FAILED(result)) return result;
    delete[] values_before;
    delete[] current_before;
    delete[] attacked_before;
    // The lists now hold buffer addresses from the session that saved them. Building them anew in
    // place, without running a destructor or an assignment, keeps those addresses from being
    // freed. All three lists are therefore empty after loading.
    new (&CurrentTargetThreatValues) DynamicVectorClass<int>();
    new (&CurrentTargets) DynamicVectorClass<AbstractClass*>();
    new (&AttackedTargets) DynamicVectorClass<AbstractClass*>();
    // A loaded techno has no planning token: written as read while it has none.
    tv2port_original_keep_read_id(&PlanningToken);
    PlanningToken = nullptr;
    // From here on the links hold saved addresses that must be turned into the loaded objects
    // before anyone follows them. A new pointer field that is part of the image has to be
    // registered here as well. The fixed-up link may still name the wrong kind of thing, which
    // Drop_Loaded_Links_Of_Other_Kinds sorts out later.
    Swizzle_Saved(this, House);
    Swizzle_Saved(this, FireParticleSystem);
    Swizzle_Saved(this, SparkParticleSystem);
    Swizzle_Saved(this, NaturalParticleSystem);
    Swizzle_Saved(this, DamageParticleSystem);
    Swizzle_Saved(this, RailgunParticleSystem);
    Swizzle_Saved(this, RefinerySmokeParticleSystemA);
    Swizzle_Saved(this, RefinerySmokeParticleSystemB);
    Swizzle_Saved(this, DestructionParticleSystem);
#if TV2_EDITION_QM
    Swizzle_Saved(this, InitialOwner);
    Swizzle_Saved(this, BunkerLink);
#endif
    Swizzle_Saved(this, ArchiveTarget);
    Swizzle_Saved(this, EnterNearbyTarget);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, SuspendedTarget);
    Swizzle_Saved(this, CaptureManager);
    Swizzle_Saved(this, OldTeam);
    Swizzle_Saved(this, SpawnManager);
#if TV2_EDITION_QM
    Swizzle_Saved(this, SlaveManager);
    Swizzle_Saved(this, SlaveOwner);
#endif
    Swizzle_Saved(this, MindControlledBy);
#if TV2_EDITION_QM
    Swizzle_Saved(this, ControllingHouse);
    Swizzle_Saved(this, OwnerBeforeControl);
#endif
    Swizzle_Saved(this, SpawnOwner);
    Swizzle_Saved(this, Disguise);
    Swizzle_Saved(this, DisguisedAsHouse);
    Swizzle_Saved(this, Temporal);
    Swizzle_Saved(this, TemporalTargetOf);
#if TV2_EDITION_QM
    Swizzle_Saved(this, Airstrike);
    Swizzle_Saved(this, DrainTarget);
    Swizzle_Saved(this, DrainedBy);
    Swizzle_Saved(this, Transporter);
    Swizzle_Saved(this, DirectRockerLink);
    Swizzle_Saved(this, LocomotorTarget);
    Swizzle_Saved(this, LocomotorSource);
    Swizzle_Saved(this, ManipulatedBy);
    Swizzle_Saved(this, ChronoWarpedByHouse);
#endif
    // Only the head of the hold is registered here; the other passengers hang from it by their
    // NextObject links.
    Swizzle_Saved(this, Cargo.FirstPassenger);
    Swizzle_Saved(this, Wave);
#if TV2_EDITION_QM
    Swizzle_Saved(this, DeployAnim);
#else
    if (Saved_Pointer_Was_Set(this, reinterpret_cast<void* const*>(&BehindAnim))) {
        // Deleted and then added, so that the object stands in the tracker once, even if it was
        // entered before the load.
        AnimPtrTracker.Delete(this);
        AnimPtrTracker.Add(this);
    }
#endif
    Swizzle_Saved(this, BehindAnim);
#if TV2_EDITION_QM
    Swizzle_Saved(this, MindControlRingAnim);
    Swizzle_Saved(this, DrainAnim);
#endif
    // Sounds do not carry on across a load: the handles are set up afresh and the flags say that
    // nothing is playing or turning, whatever the image held.
    TurretSound.Init();
    TurretSoundStopped = 1;
    TurretRotating = 0;
#if TV2_EDITION_QM
    GattlingSound.Init();
    GattlingSpinSound.Init();
    VoiceSound.Init();
    GattlingSoundPlaying = false;
    GattlingSpinPlaying = false;
    QueuedVoice = -1;
    LastVoice = -1;
    // A saved stage beyond the stage tables, or a spin below nothing, starts the spin over.
    if (GattlingStage < 0 || GattlingStage >= TechnoTypeClass::STAGE_COUNT || GattlingValue < 0) {
        GattlingStage = 0;
        GattlingValue = 0;
    }
#endif
    return S_OK;
}

// The order of these calls is part of the result, so a field added, dropped or moved changes the
// sum. Machines that compare sums must feed the same fields in the same order.
void TechnoClass::Compute_CRC(CRCEngine& crc) const {
    RadioClass::Compute_CRC(crc);
    crc(GroupNumber);
#if !TV2_EDITION_QM
    crc(InitialSide);
#endif
    crc(ArmorMultiplier);
    crc(FirepowerMultiplier);
    // The timer's current value goes in rather than its fields, so two timers started differently
    // but with the same value give the same sum.
    crc(IdleActionTimer.Value());
    crc(SpiedByHouses);
    crc(CloakState);
    crc(CloakDelayTimer.Value());
    crc(PredatorPhase);
    crc(SightApplied);
    crc(LastSightRange);
    crc(PitchAngle);
    crc(RearmTimer.Value());
    crc(Ammo);
    crc(ReloadTimer.Value());
    crc(PurchasePrice);
    crc(RockAngleSideways);
    crc(RockAngleForwards);
    crc(RockRateSideways);
    crc(RockRateForwards);
    crc(IsSinking);
    crc(ReservedFlag1);
    crc(HarvestReturnFlag);
    crc(HasBeenAttacked);
    crc(IsCloakable);
    crc(IsPrimaryFactory);
    crc(IsScriptedFlight);
    crc(IsInsideMap);
    crc(IsTethered);
    crc(IsHeldByLink);
    // What only one player's screen knows stays out of a network game's check.
    if (!Network_Game()) {
        crc(IsOwnedByPlayer);
        crc(IsDiscoveredByPlayer);
        crc(IsDiscoveredByComputer);
    }
    crc(ReservedFlag2);
    crc(EmpRemaining);
    crc(int(ReservedCounter));
    crc(int(ReservedFlag3));
    crc(char(SightIncrease));
    crc(CurrentTargets.Count());
    for (int i = 0; i < CurrentTargets.Count(); i++) {
        // Objects enter by their ID, because their addresses differ from one machine or run to the
        // next. An empty entry counts as 0.
        crc(CurrentTargets[i] != nullptr ? Thing_At(CurrentTargets[i])->Fetch_ID() : 0);
        // The two lists run in parallel, but the threat list may be shorter; a missing value
        // counts as 0 and is not read past the end.
        crc(i < CurrentTargetThreatValues.Count() ? CurrentTargetThreatValues[i] : 0);
    }
    crc(AttackedTargets.Count());
    for (int i = 0; i < AttackedTargets.Count(); i++)
        crc(AttackedTargets[i] != nullptr ? Thing_At(AttackedTargets[i])->Fetch_ID() : 0);
}

// Removes this techno's links to a thing that is going away. With all set the thing leaves
// entirely; without it, links such as ArchiveTarget and EnterNearbyTarget stay, and a techno
// remains a target while it is still sensed. A new pointer field needs a line here and one in
// Detach_Changes.
void TechnoClass::Detach(AbstractClass const* thing, bool all) {
    RadioClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (all && thing->Is_Foot_Kind()) {
        Cargo.Detach(static_cast<FootClass const*>(thing));
    } else if (all && static_cast<void const*>(Cargo.FirstPassenger) == static_cast<void const*>(thing)) {
        // A saved game's hold fixed up to something that is no passenger: the hold was never whole.
        Cargo.FirstPassenger = nullptr;
        Cargo.PassengerCount = 0;
    }
    Forget(SpawnOwner, thing);
#if TV2_EDITION_QM
    Forget(OwnerBeforeControl, thing);
    Forget(ControllingHouse, thing);
#endif
    Forget(TemporalTargetOf, thing);
#if TV2_EDITION_QM
    // Only the designator passes the news on to the flight. This has to come before the next line,
    // which may empty the Airstrike field.
    if (Airstrike != nullptr && Airstrike->Designator == this) Airstrike->InvalidatePointer(thing);
    Forget(Airstrike, thing);
    Forget(ManipulatedBy, thing);
    // The bunker link is compared only while ScenarioInit is set; at other times this method
    // leaves it alone.
    if (ScenarioInit) Forget(BunkerLink, thing);
    // End_Drain must run while DrainTarget is still set, because it finds the building and its
    // house through that field.
    if (Is(DrainTarget, thing)) End_Drain(this);
    if (Is(Transporter, thing)) {
        // A transporter that is still on the map with strength left has not been lost, so its
        // passengers keep the link to it. Off the map, at zero strength or during ScenarioInit the
        // link goes.
        bool const stays = Transporter->IsOnMap && Transporter->Strength > 0 && !ScenarioInit;
        if (!stays) Transporter = nullptr;
    }
    if (Is(DrainedBy, thing)) {
        // Called on the drainer, as End_Drain works from the draining side. It clears the back
        // link of the building that the drainer names; the next line covers a drainer whose own
        // link does not lead back here.
        End_Drain(DrainedBy);
        DrainedBy = nullptr;
    }
    Forget(DrainAnim, thing);
    Forget(MindControlRingAnim, thing);
    Forget(DeployAnim, thing);
#endif
    // A techno that only cloaks where this house's sensors see it stays targeted.
    bool drop = all || !thing->Is_Techno_Kind();
    if (!drop) {
        // Owner() is this techno's house, and the cell is the one under the thing's centre, so it
        // is the sensors of the targeting side that keep the target.
        drop = !Map[thing->Center_Coord()].Is_Sensed(Owner());
    }
    if (drop && Is(Target, thing)) {
        // Asked of the thing itself: a loaded target may be of any kind.
        HouseClass const* const theirs = thing->Owner_HouseClass();
        // When the thing is not leaving entirely, an object of the techno's own house stays the
        // target even if it is out of sight. A thing that is no object, or one of another house,
        // is let go.
        if (all || !thing->Is_Object_Kind() || theirs != Owner_HouseClass()) {
            // A long wait is cut so that a new target is looked for soon: a timer at 45 becomes 4
            // to 8, while one at 10 or less runs on. The number comes from the scenario's
            // generator, so an additional draw here would shift each later one.
            if (TargetingTimer.Value() > 10 && !ScenarioInit && Scen != nullptr)
                TargetingTimer = Scen->RandomNumber(4, 8);
            Assign_Target(nullptr);
            if (Has_Suspended_Mission()) Restore_Mission();
            // A patrolling aircraft starts its mission again from step 0 and gives up its lock,
            // since both may belong to the target just lost.
            if (Fetch_RTTI() == RTTI_AIRCRAFT && Mission == MISSION_PATROL) {
                MissionStep = 0;
                static_cast<AircraftClass*>(this)->IsLocked = false;
            }
        }
    }
    if (drop) Forget(SuspendedTarget, thing);
    if (Is(House, thing)) {
        // The ownership flag is cleared along with the house, as Init derives it from that link.
        House = nullptr;
        IsOwnedByPlayer = false;
    }
    // The disguise's house is asked for before the next line can empty DisguisedAsHouse; the other
    // way round, the match could be missed.
    if (IsDisguised() && Is(GetDisguiseHouse(true), thing)) ClearDisguise();
    Forget(DisguisedAsHouse, thing);
    Forget(FireParticleSystem, thing);
    Forget(SparkParticleSystem, thing);
    Forget(NaturalParticleSystem, thing);
    Forget(DamageParticleSystem, thing);
    Forget(RailgunParticleSystem, thing);
    Forget(RefinerySmokeParticleSystemA, thing);
    Forget(RefinerySmokeParticleSystemB, thing);
    Forget(DestructionParticleSystem, thing);
    Forget(Wave, thing);
    // These links name places or things to return to, so they outlast a thing that has merely gone
    // out of sight.
    if (all) {
        Forget(EnterNearbyTarget, thing);
        Forget(ArchiveTarget, thing);
        if (CaptureManager != nullptr) CaptureManager->Detach_Target(thing);
    }
    if (SpawnManager != nullptr) SpawnManager->UnlinkPointer(thing);
    if (Temporal != nullptr) Temporal->Detach_Techno(thing);
#if TV2_EDITION_QM
    if (Is(DirectRockerLink, thing)) {
        // The partner's link is cleared only if it leads back here; it may have been tied to
        // another object since.
        if (Is(DirectRockerLink->DirectRockerLink, this)) DirectRockerLink->DirectRockerLink = nullptr;
        DirectRockerLink = nullptr;
    }
    if (Is(LocomotorTarget, thing)) {
        ReleaseLocomotor(true);
        // The link is looked at again because ReleaseLocomotor may already have cleared it. If it
        // did not, both ends are cut here, so that neither keeps the other's address.
        if (LocomotorTarget != nullptr) {
            LocomotorTarget->LocomotorSource = nullptr;
            LocomotorTarget = nullptr;
        }
    }
    if (Is(LocomotorSource, thing)) {
        LocomotorSource->ReleaseLocomotor(true);
        // Tested again for the same reason as above: the release is run on the other object and
        // may empty this field on its way.
        if (LocomotorSource != nullptr) {
            LocomotorSource->LocomotorTarget = nullptr;
            LocomotorSource = nullptr;
        }
    }
#endif
    if (Is(OldTeam, thing)) OldTeam = nullptr;
    Forget(BehindAnim, thing);
    for (int i = 0; i < CurrentTargets.Count(); i++) {
        if (!Is(CurrentTargets[i], thing)) continue;
        // The threat value goes at the same index as its target, so the lists stay in step:
        // targets A, B, C with threats 5, 9, 2 become A, C with 5, 2 once B leaves. Only the first
        // match is removed.
        if (i < CurrentTargetThreatValues.Count()) CurrentTargetThreatValues.Delete_Index(i);
        CurrentTargets.Delete_Index(i);
        break;
    }
    for (int i = 0; i < AttackedTargets.Count(); i++) {
        if (!Is(AttackedTargets[i], thing)) continue;
        AttackedTargets.Delete_Index(i);
        break;
    }
}

// Every field Detach compares, and what it hands the thing to (the hold, the managers, a
// flight), which is taken as changed whenever it is there.
bool TechnoClass::Detach_Changes(AbstractClass const* thing, bool all) const {
    // Must be kept in step with Detach. It may answer true where Detach would leave a link alone,
    // such as a target that is still sensed, but a false has to mean that Detach would change
    // nothing. A field missing here breaks that promise.
    if (RadioClass::Detach_Changes(thing, all)) return true;
    if (thing == nullptr) return false;
    if (all && Cargo.FirstPassenger != nullptr) return true;
    if (SpawnManager != nullptr || Temporal != nullptr || (all && CaptureManager != nullptr)) return true;
    if (Is(SpawnOwner, thing) || Is(TemporalTargetOf, thing)) return true;
#if TV2_EDITION_QM
    if (Airstrike != nullptr) return true;
    if (Is(OwnerBeforeControl, thing) || Is(ControllingHouse, thing) || Is(ManipulatedBy, thing) ||
        Is(BunkerLink, thing) || Is(DrainTarget, thing) || Is(Transporter, thing) || Is(DrainedBy, thing) ||
        Is(DrainAnim, thing) || Is(MindControlRingAnim, thing) || Is(DeployAnim, thing) ||
        Is(DirectRockerLink, thing) || Is(LocomotorTarget, thing) || Is(LocomotorSource, thing))
        return true;
#endif
    if (Is(Target, thing) || Is(SuspendedTarget, thing) || Is(House, thing)) return true;
    if (IsDisguised() && Is(GetDisguiseHouse(true), thing)) return true;
    if (Is(DisguisedAsHouse, thing) || Is(FireParticleSystem, thing) || Is(SparkParticleSystem, thing) ||
        Is(NaturalParticleSystem, thing) || Is(DamageParticleSystem, thing) ||
        Is(RailgunParticleSystem, thing) || Is(RefinerySmokeParticleSystemA, thing) ||
        Is(RefinerySmokeParticleSystemB, thing) || Is(DestructionParticleSystem, thing) || Is(Wave, thing))
        return true;
    if (all && (Is(EnterNearbyTarget, thing) || Is(ArchiveTarget, thing))) return true;
    if (Is(OldTeam, thing) || Is(BehindAnim, thing)) return true;
    for (int i = 0; i < CurrentTargets.Count(); i++) {
        if (Is(CurrentTargets[i], thing)) return true;
    }
    for (int i = 0; i < AttackedTargets.Count(); i++) {
        if (Is(AttackedTargets[i], thing)) return true;
    }
    return false;
}

#if TV2_EDITION_QM
// Only the animation fields are compared and emptied; the animation itself is not touched. The
// base class is told in either case, a null pointer included.
void TechnoClass::AnimPointerExpired(AnimClass* anim) {
    if (anim != nullptr) {
        if (BehindAnim == anim) BehindAnim = nullptr;
        if (DrainAnim == anim) DrainAnim = nullptr;
        if (MindControlRingAnim == anim) MindControlRingAnim = nullptr;
        if (DeployAnim == anim) DeployAnim = nullptr;
    }
    RadioClass::AnimPointerExpired(anim);
}
#endif

HousesType TechnoClass::Owner() const {
    HouseClass const* house = Owner_HouseClass();
    return house != nullptr ? HousesType(house->ID) : HOUSE_NONE;
}

HouseClass* TechnoClass::Owner_HouseClass() const {
    // A loaded House link may name a thing of another kind; such a link counts as no house, and
    // Owner then answers HOUSE_NONE.
    return Loaded_Of_Kind(House, RTTI_HOUSE);
}

// The type is cast only after its own kind proves to be one of the four techno types. Callers must
// be ready for null, and the methods here fall back on a harmless answer such as 0 or false.
TechnoTypeClass const* TechnoClass::Techno_Type_Class() const {
    ObjectTypeClass const* const type = Class_Of();
    if (type == nullptr) return nullptr;
    switch (type->Fetch_RTTI()) {
    case RTTI_UNITTYPE:
    case RTTI_INFANTRYTYPE:
    case RTTI_AIRCRAFTTYPE:
    case RTTI_BUILDINGTYPE:
        return static_cast<TechnoTypeClass const*>(type);
    default:
        return nullptr;
    }
}

unsigned TechnoClass::Get_Ownable() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr ? type->Get_Ownable() : 0;
}

bool TechnoClass::Is_Players_Army() const {
    if (Strength < 1 || IsInLimbo || !IsInsideMap || Fetch_RTTI() == RTTI_BUILDING || !IsDiscoveredByPlayer)
        return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    HouseClass const* const house = Owner_HouseClass();
    // The last test is for a house under the player's control, not for the player's own house, so
    // the two may differ from IsOwnedByPlayer.
    return type != nullptr && type->Selectable && house != nullptr && house->Is_Player_Control();
}

bool TechnoClass::Can_Scatter() const {
    if (Mission == MISSION_SLEEP || Mission == MISSION_STICKY || Mission == MISSION_UNLOAD) return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type == nullptr || !type->IsTrain;
}

double TechnoClass::Verdite_Load() const {
#if TV2_EDITION_QM
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || type->Storage == 0) return 0.0;
    // The share of the hold that is full: 10 stored in a hold of 40 gives 0.25. A type with no
    // storage was answered above, which keeps the division from meeting a zero.
    return double(VerditeStorage.Get_Total_Amount()) / double(type->Storage);
#else
    return 0.0;
#endif
}

bool TechnoClass::Has_Ability(AbilityType ability) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    // The range test protects the two ability tables, which are indexed by this number.
    if (type == nullptr || ability < 0 || ability >= ABILITY_COUNT) return false;
    // An elite keeps what it gained as a veteran: an ability listed only for veterans holds for
    // both ranks, one listed only for elites just for the higher.
    if (Veterancy.Is_Elite()) return type->VeteranAbilities[ability] || type->EliteAbilities[ability];
    if (Veterancy.Is_Veteran()) return type->VeteranAbilities[ability];
    return false;
}

bool TechnoClass::Is_Elite() const {
    return Veterancy.Is_Elite();
}

bool TechnoClass::Is_Passive_Mission() const {
    switch (Mission) {
    case MISSION_SLEEP:
    case MISSION_ENTER:
    case MISSION_STOP:
    case MISSION_AMBUSH:
    case MISSION_UNLOAD:
    case MISSION_CONSTRUCTION:
    case MISSION_SELLING:
    case MISSION_REPAIR:
    case MISSION_MISSILE:
    case MISSION_HARMLESS:
    case MISSION_OPEN:
    case MISSION_WAIT:
        return true;
    default:
        return false;
    }
}

bool TechnoClass::Is_Moving_Guarding_Or_Harvesting() const {
    return Mission == MISSION_MOVE || Mission == MISSION_GUARD || Mission == MISSION_HARVEST;
}

bool TechnoClass::Is_Ready_To_Random_Animate() const {
    return IdleActionTimer.Value() == 0;
}

bool TechnoClass::IsPowerOnline() const {
    return false;
}

bool TechnoClass::IsUnderEMP() const {
    return EmpRemaining > 0;
}

int TechnoClass::Get_Max_Speed() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr ? type->Speed : 0;
}

DirType TechnoClass::Turret_Facing() const {
    return PrimaryFacing.Current();
}

bool TechnoClass::IsBeingWarpedOut() const {
    return BeingWarpedOut;
}

bool TechnoClass::IsWarpingIn() const {
    return WarpingIn;
}

// Only an engineer repairs; the soldier answers for its type.
bool TechnoClass::Is_Renovator() const {
    return false;
}

// The base game never holds a planning step back for an object arriving through a warp.
bool TechnoClass::IsNotWarpingIn() const {
#if TV2_EDITION_QM
    return !IsWarpingIn();
#else
    return true;
#endif
}

// Idle fidgets belong to the soldier; a vehicle, aircraft or building stands still.
bool TechnoClass::Random_Animate() {
    return false;
}

bool TechnoClass::IsWarpingSomethingOut() const {
    return Temporal != nullptr && Temporal->Target != nullptr;
}

bool TechnoClass::IsNotWarping() const {
    return !BeingWarpedOut && !WarpingIn;
}

bool TechnoClass::Is_On_Elevation() const {
    return Tactical::Coord_To_Cell(Center_Coord()) != Get_Cell();
}

void TechnoClass::Reduce_Ammunition() {
    // The count stops at 0, and the -1 that the constructor sets is left as it is.
    if (Ammo > 0) Ammo--;
}

void TechnoClass::Remove_Damage_Particle() {
    if (DamageParticleSystem == nullptr) return;
    double const yellow = Rule != nullptr ? Rule->ConditionYellow : 0.5;
    // The smoke goes once health is above the yellow limit, not on it: with a limit of 0.5, a
    // ratio of exactly 0.5 keeps smoking. It also goes when the object is more than 10 leptons
    // below the ground.
    if (Get_Health_Ratio() > yellow || Get_Height_AGL() < -10) {
        ParticleSystemClass* const smoke = DamageParticleSystem;
        // Emptied before the deletion, so a Detach caused by it finds no link here.
        DamageParticleSystem = nullptr;
        smoke->Delete_Me();
    }
}

void TechnoClass::Assign_Archive_Target(AbstractClass* target) {
    ArchiveTarget = target;
}

void TechnoClass::Override_Mission(MissionType mission, AbstractClass* target, AbstractClass* destination) {
    // Saved before the new target is assigned, so Restore_Mission can give it back. There is room
    // for one target only: a second override before the restore replaces the saved one.
    SuspendedTarget = Target;
    RadioClass::Override_Mission(mission, target, destination);
    Assign_Target(target);
}

bool TechnoClass::Restore_Mission() {
    // If the base has no mission to give back, the present target must stay as it is.
    if (!RadioClass::Restore_Mission()) return false;
    Assign_Target(SuspendedTarget);
    return true;
}

bool TechnoClass::Mark(MarkType mark) {
    if (!RadioClass::Mark(mark)) return false;
    // The partner is told only after the base has accepted the mark, so a refused mark sends
    // nothing.
    if (IsTethered) Transmit_Message(RADIO_REDRAW);
    return true;
}

bool TechnoClass::Has_Planning_Nodes() const {
    return PlanningToken != nullptr && PlanningToken->Node_Count() > 0;
}

bool TechnoClass::Next_Planning_Node() {
    return PlanningToken != nullptr && TryNextPlanningTokenNode(PlanningToken);
}

bool TechnoClass::Enter_Idle_Mode(bool, bool) {
    // A techno that goes idle lets its warp victim go first, before any new order can start.
    if (Temporal != nullptr) Temporal->LetGo();
#if TV2_EDITION_QM
    // The planning step comes last: orders from RefreshMegaMission take precedence, and an object
    // still warping in waits. In this edition RefreshMegaMission is called even when there is no
    // token.
    if (!RefreshMegaMission() && IsNotWarpingIn() && PlanningToken != nullptr)
        TryNextPlanningTokenNode(PlanningToken);
#else
    // Tokens come on demand here: a unit that never planned asks nothing.
    if (PlanningToken != nullptr && !RefreshMegaMission() && IsNotWarpingIn())
        TryNextPlanningTokenNode(PlanningToken);
#endif
    return false;
}

#if TV2_EDITION_QM
int TechnoClass::Exit_Object(TechnoClass*, Cell const&) {
    return 0;
}
#else
int TechnoClass::Exit_Object(TechnoClass*) {
    return 0;
}
#endif

DirType TechnoClass::Desired_Load_Dir(ObjectClass*, Cell& cell) const {
    cell = CELL_NONE;
    return DirType{0, 0};
}

bool TechnoClass::Is_In_Team() const {
    return false;
}

bool TechnoClass::Is_In_Same_Zone_As(ObjectClass const*) const {
    return true;
}

bool TechnoClass::Is_In_Same_Zone(Coord const& coord) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    // True here means that there is no objection: without a type, a movement zone or a place there
    // is nothing to compare.
    if (type == nullptr || type->MovementZone == MZONE_NONE || coord == COORD_NONE) return true;
    // The comparison starts from where the object is heading, not from where it stands, so an
    // object on its way is judged by its journey's end. Dividing leptons by 256 gives cells: 1000
    // lies in cell 3.
    Coord const from = Destination_Coord(nullptr);
    Cell const start(short(from.X / 256), short(from.Y / 256));
    Cell const cell(short(coord.X / 256), short(coord.Y / 256));
    return Map.Is_Same_Cell_Zone(start, cell, type->MovementZone, Is_Moving_Onto_Bridge(nullptr),
                                 Map[cell].Is_Bridge_Here(), Is_Allowed_To_Leave_Map());
}

bool TechnoClass::Is_Ready_To_Move() const {
    return true;
}

bool TechnoClass::Is_Allowed_To_Leave_Map() const {
    return false;
}

void TechnoClass::Set_Follow_Target(AbstractClass*) {}

void TechnoClass::Assign_Destination(AbstractClass*, bool) {}

void TechnoClass::Advance_Waypoint_Path() {}

#if TV2_EDITION_QM
void TechnoClass::GotHijacked() {}

bool TechnoClass::Reserved_Query(unsigned) const {
    return false;
}

void TechnoClass::StartAirstrikeTimer(int frames) {
    // The tint starts over at stage 0 with each new timer; stopping the timer leaves the stage
    // where it was.
    AirstrikeTimer = frames;
    AirstrikeTintStage = 0;
}

void TechnoClass::StopAirstrikeTimer() {
    AirstrikeTimer = 0;
}
#else
void TechnoClass::Reserved_Notify(unsigned, unsigned) {}

void TechnoClass::Scatter_Incoming_Infantry() {}
#endif

void TechnoClass::Renovate() {
    Mark(MARK_CHANGE);
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type != nullptr) {
        Strength = type->Strength;
        // Both strengths are filled, so a prediction made from earlier damage does not outlive the
        // repair.
        PredictedStrength = type->Strength;
    }
    if (Fetch_RTTI() == RTTI_BUILDING) {
        Repair(0);
        double const yellow = Rule != nullptr ? Rule->ConditionYellow : 0.5;
        // Follows the new strength, because the health ratio is read from it; asked earlier, the
        // building would keep its damaged animations.
        static_cast<BuildingClass*>(this)->Set_Anim_Damage_State(Get_Health_Ratio() <= yellow);
        if (Rule != nullptr) VocClass::PlayAt(Rule->BuildingRepairedSound, Center_Coord(), nullptr);
    }
}

int TechnoClass::Time_To_Build() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return 0;
    HouseClass const* const house = Owner_HouseClass();
    int time = type->Time_To_Build();
    double const house_factor = house != nullptr ? house->Buildtime_Multiplier(type) : 1.0;
#if TV2_EDITION_QM
    // Each factor is applied in turn and the result cut to a whole number each time. Merging or
    // reordering the steps can therefore change the time by a frame.
    time = int(double(time) * house_factor);
    time = int(float(time) * type->BuildTimeMultiplier);
#else
    time = int(float(time) * float(house_factor));
#endif
    if (Rule != nullptr) {
        double const power = house != nullptr ? house->Power_Fraction() : 1.0;
        // The production speed as a fraction. With half the power and a modifier of 1.0, f is 0.5
        // and a time of 100 becomes 200; with full power f is 1.0 and the time stays.
        float f = float(1.0 - Rule->LowPowerPenaltyModifier * (1.0 - power));
        if (f < Rule->MinLowPowerProductionSpeed) f = Rule->MinLowPowerProductionSpeed;
        // The upper limit holds only when power is short, so a house with full power is not slowed
        // by it. The lower limit above is applied in either case.
        if (power < 1.0 && f > Rule->MaxLowPowerProductionSpeed) f = Rule->MaxLowPowerProductionSpeed;
        // A speed of zero would make the division below fail; 0.01 makes the time a hundred times
        // longer instead.
        if (f == 0.0f) f = 0.01f;
        time = int(float(time) / f);
        RTTIType const kind = Fetch_RTTI();
        bool const naval = kind == RTTI_UNIT && type->Naval;
        int const factories = house != nullptr ? house->Factory_Count(kind, naval) : 0;
        if (Rule->MultipleFactory > 0.0f) {
            // The first factory brings no gain, so the loop starts at 1. With a factor of 0.8 and
            // three factories, 100 becomes 80 and then 64. With no factory or one, the time is
            // unchanged.
            for (int i = 1; i < factories; i++) time = int(float(time) * Rule->MultipleFactory);
        }
        if (kind == RTTI_BUILDING && static_cast<BuildingTypeClass const*>(type)->Wall)
            time = int(double(time) * Rule->WallBuildSpeedCoefficient);
    }
    return time;
}

bool TechnoClass::Limbo() {
    TechnoTypeClass const* const type = Techno_Type_Class();
    // The bookkeeping of Unlimbo is undone only for an object that is not yet in limbo, so a
    // second call does not take its threat or its sight away twice.
    if (!IsInLimbo && type != nullptr) {
        bool const to_all = type->RevealToAll;
        RemoveSight(false, false, to_all, to_all ? PlayerPtr : nullptr);
        Coord const centre = Center_Coord();
        Map.RevealArea3(&centre, LastSightRange - 3, LastSightRange + 3, false);
        if (type->GapGenerator) DestroyGap();
        if (type->BombSight != 0) TECHNO_BOMB_LIST.RemoveDetector(this);
#if TV2_EDITION_QM
        if (type->OpenTopped) {
            // At most one step past the count, so a chain that loops ends.
            ObjectClass* passenger = Cargo.Attached_Object();
            for (int n = 0; passenger != nullptr && passenger->Is_Foot_Kind() && n <= Cargo.How_Many(); n++) {
                // Passengers of an open transport can hold targets of their own, and these are
                // dropped when the transport leaves the map.
                static_cast<FootClass*>(passenger)->Assign_Target(nullptr);
                passenger = passenger->NextObject;
            }
        }
#endif
        if (HouseClass* house = Owner_HouseClass()) house->Tracking_Active_Remove(this, false);
        if (Risk() >= 1) {
            CellClass* cell = nullptr;
            if (Is_Foot_Kind()) {
                // A foot object's threat is taken from the cell recorded in CountedCell, which
                // need not be the cell it is in now. A building uses the cell it stands on.
                cell = &Map[static_cast<FootClass*>(this)->CountedCell];
            } else if (Fetch_RTTI() == RTTI_BUILDING) {
                cell = Get_Cell_Ptr();
            }
            if (cell != nullptr) {
                // The recorded value is subtracted, not a fresh Risk(). If 10 was added and the
                // risk has since dropped to 6, subtracting 6 would leave 4 in the cell for good.
                cell->Adjust_Threat(Owner(), -CellThreatValue);
                CellThreatValue = 0;
            }
        }
        if (IsRadarTracked) Radar_Untrack();
        TurretSound.End();
        TurretSoundStopped = 1;
        TurretRotating = 0;
#if TV2_EDITION_QM
        GattlingSound.End();
        GattlingSoundPlaying = false;
        GattlingSpinSound.End();
        GattlingSpinPlaying = false;
#endif
    }
    // The base comes last because the steps above need the object's place: its centre, its cell
    // and its tracking.
    return RadioClass::Limbo();
}

bool TechnoClass::Unlimbo(Coord const& coord, DirType facing) {
    Cell const cell(short(coord.X / 256), short(coord.Y / 256));
#if !TV2_EDITION_QM
    // In this edition the flag is set before the base places the object, so code that runs during
    // the placement can read it. The other edition sets it afterwards, and only if the placement
    // succeeded.
    IsInsideMap = Map.In_Local_Radar(cell, true);
#endif
    if (!RadioClass::Unlimbo(coord, facing)) return false;
#if TV2_EDITION_QM
    IsInsideMap = Map.In_Local_Radar(cell, true);
#endif
    // The base can succeed without the object being on the map; the method then returns true with
    // none of the sight, house or threat bookkeeping done.
    if (IsOnMap) {
        TechnoTypeClass const* const type = Techno_Type_Class();
#if TV2_EDITION_QM
        UpdateSight(false, false, false, nullptr, 0);
#else
        UpdateSight(false, false, false, nullptr);
#endif
        Coord const centre = Center_Coord();
        Map.RevealArea3(&centre, 0, LastSightRange + 3, false);
        if (type != nullptr && type->BombSight != 0) TECHNO_BOMB_LIST.AddDetector(this);
        if (HouseClass* house = Owner_HouseClass()) house->Tracking_Active_Add(this, false);
        PrimaryFacing.Set(facing);
        BarrelFacing.Set(DirType{0x4000, 0});
        int const angle = type != nullptr ? type->FireAngle : 0;
        // The barrel starts level at 0x4000 and is then told to turn to the type's angle. A
        // FireAngle of 10 gives 0x4000 - 0x0A00 = 0x3600. The mask keeps the high byte, so the
        // angle moves in steps of 256.
        BarrelFacing.Set_Desired(DirType{static_cast<unsigned short>((0x4000 - angle * 256) & 0xFF00), 0});
        TurretSoundStopped = 1;
        TurretRotating = 0;
        bool const infantry = Fetch_RTTI() == RTTI_INFANTRY;
        // The flag is up only during the next call, so Enter_Idle_Mode can tell a soldier that has
        // just been placed from one that falls idle later.
        if (infantry) IdleAfterUnlimbo = true;
        Enter_Idle_Mode(true, true);
        if (infantry) IdleAfterUnlimbo = false;
#if TV2_EDITION_QM
        if (Ready_To_Next_Mission()) Commence();
#else
        if (Ready_To_Commence()) Commence();
#endif
        int const per = Rule != nullptr ? Rule->LeptonsPerSightIncrease : 0;
        // The whole-number division comes first: at 100 leptons a step, a height of 250 gives 2
        // steps and so 20. The zero test covers absent rules. The field is a signed char, so it
        // holds at most 12 steps, or 120.
        SightIncrease = static_cast<signed char>(per != 0 ? coord.Z / per * 10 : 0);
        if (!Map.In_Local_Radar(cell, true)) IsDiscoveredByPlayer = false;
        if (CellClass* here = Get_Cell_Ptr()) {
            // The amount added to the cell is recorded, so that Limbo or Remove_Cell_Threat can
            // take out exactly as much.
            CellThreatValue = Risk();
            here->Adjust_Threat(Owner(), CellThreatValue);
        }
        RadarPosition = Map.Coord_To_Radar_Pixel(centre, true);
#if !TV2_EDITION_QM
        if (InitialSide == -1) {
            HouseClass const* house = Owner_HouseClass();
            if (house != nullptr && house->Class != nullptr) InitialSide = house->Class->Side;
        }
#endif
    }
    return true;
}

void TechnoClass::Per_Cell_Process(PCPType why) {
    // Only the end of a step into a cell counts; the other stages of a move do nothing here.
    if (why != PCP_END) return;
    if (Temporal != nullptr) Temporal->LetGo();
    Try_To_Cloak();
    if (AttachedTag != nullptr && Thing_At(AttachedTag)->Fetch_RTTI() == RTTI_TAG)
        AttachedTag->Spring(34, this, CELL_NONE, false, nullptr);
    Cell const cell = Get_Cell();
    // The flag is only raised here, never lowered: an object that came from outside counts as
    // inside from its first cell within the local radar on.
    if (!IsInsideMap && Map.In_Local_Radar(cell, true)) IsInsideMap = true;
    CellClass& here = Map[cell];
    // An object not yet discovered is revealed when it reaches a cell that already carries the
    // seen flag.
    if (!IsDiscoveredByPlayer && (here.Flags & CellClass::FLAG_SEEN) != 0) Revealed(PlayerPtr);
    here.Trigger_Veins();
}

void TechnoClass::Add_Cell_Threat(CellClass* cell) {
    if (cell == nullptr) return;
    // Overwrites the recorded value, so whatever was added before must first be taken out with
    // Remove_Cell_Threat.
    CellThreatValue = Risk();
    cell->Adjust_Threat(Owner(), CellThreatValue);
}

void TechnoClass::Remove_Cell_Threat(CellClass* cell) {
    if (cell == nullptr) return;
    cell->Adjust_Threat(Owner(), -CellThreatValue);
    CellThreatValue = 0;
}

void TechnoClass::UpdateThreatInCell(CellClass* cell) {
    if (cell == nullptr) return;
    // The removal must come first. For an old value of 10 and a new one of 6, the cell goes from
    // 10 to 0 to 6. Added first, the 6 would replace the record, and the old 10 would stay behind
    // in the cell.
    Remove_Cell_Threat(cell);
    Add_Cell_Threat(cell);
}

bool TechnoClass::Is_Owned_By_Player() const {
    // The null test keeps an object without a house from matching while there is no player either.
    return House != nullptr && House == PlayerPtr;
}

void Enter_Target_Index(TechnoClass* techno) {
    // The number must exist before the entry is made, as the index is keyed by it.
    techno->Create_ID();
    TargetIndex.Add_Index(techno->ID, techno);
}

// Only its own entry, whichever entry of its number a look-up would find: two live objects may
// share a number (without a scenario every number is 0), and a left-behind entry would name
// the object after its deletion. Objects that die together leave it in one sweep at the first
// one's leaving: one by one, each would move the entries after it, their number squared.
void Leave_Target_Index(TechnoClass const* techno) {
    auto const sweep = [](void* index, std::unordered_set<AbstractClass const*> const& dying) {
        auto& table = *static_cast<IndexClass<int, AbstractClass*>*>(index);
        ObjectsLeaving::Entries_Visited += unsigned(table.Count());
        table.Remove_Values_If([&](AbstractClass* value) { return dying.count(value) != 0; });
    };
    // When objects die together the sweep has dealt with this entry already; otherwise the single
    // pair of number and object is removed.
    if (ObjectsLeaving::Swept(&TargetIndex, techno, sweep)) return;
    TargetIndex.Remove_Pair(techno->ID, const_cast<TechnoClass*>(techno));
}

void Reenter_Target_Index(TechnoClass* techno) {
    // Uses the number the object already has, unlike Enter_Target_Index, which makes a new one
    // first.
    TargetIndex.Add_Index(techno->ID, techno);
}

void TechnoClass::Drop_Loaded_Links_Of_Other_Kinds() {
    auto const of_kind = [](auto& field, RTTIType kind) {
        // Raw_Of yields the pointer itself for plain and for tracked fields, so one helper serves
        // both. A link of the wrong kind becomes null.
        auto*& pointer = Raw_Of(field);
        pointer = Loaded_Of_Kind(pointer, kind);
    };
    of_kind(House, RTTI_HOUSE);
    of_kind(Temporal, RTTI_TEMPORAL);
    of_kind(CaptureManager, RTTI_CAPTUREMANAGER);
    of_kind(SpawnManager, RTTI_SPAWNMANAGER);
#if TV2_EDITION_QM
    of_kind(SlaveManager, RTTI_SLAVEMANAGER);
#endif
    // The foot object deletes its parasite link with itself: a link of another kind is not its own.
    if (Is_Foot_Kind()) of_kind(static_cast<FootClass*>(this)->Parasite, RTTI_PARASITE);
    // Its team is told of its end through the team's own list.
    if (Is_Foot_Kind()) of_kind(static_cast<FootClass*>(this)->Team, RTTI_TEAM);
    for (Tracked<ParticleSystemClass>* system :
         {&FireParticleSystem, &SparkParticleSystem, &NaturalParticleSystem, &DamageParticleSystem,
          &RailgunParticleSystem, &RefinerySmokeParticleSystemA, &RefinerySmokeParticleSystemB,
          &DestructionParticleSystem})
        of_kind(*system, RTTI_PARTICLESYSTEM);
    // The hold hears only of its foot objects' deaths, so its chain keeps nothing else: it is cut
    // at the first link that names another kind of thing, and at a loop.
    auto const is_foot = [](void const* link) {
        return static_cast<AbstractClass const*>(link)->Is_Foot_Kind();
    };
    // The first link is tested on its own, because the loop below only checks the link after the
    // object it stands on.
    if (Cargo.FirstPassenger != nullptr && !is_foot(Cargo.FirstPassenger)) Cargo.FirstPassenger = nullptr;
    int count = 0;
    for (ObjectClass* at = Cargo.FirstPassenger.Get(); at != nullptr; at = at->NextObject) {
        // A chain cannot hold more objects than there are feet, so a longer one must loop. With
        // three feet and A, B, A, B and so on, the fourth visit stands on B and cuts its link,
        // leaving A and B.
        if (++count > Feet.Count()) {
            at->NextObject = nullptr;
            break;
        }
        // Cut before the loop moves on, so it never steps onto something that is not a foot
        // object.
        if (at->NextObject != nullptr && !is_foot(at->NextObject)) at->NextObject = nullptr;
    }
    // The count is only lowered: it must not promise more passengers than the chain was seen to
    // hold.
    if (Cargo.PassengerCount > count) Cargo.PassengerCount = count;
    // An aircraft's preferred dock is a building.
    if (What_Am_I() == RTTI_AIRCRAFT)
        of_kind(static_cast<AircraftClass*>(this)->PreferredDock, RTTI_BUILDING);
    // Only a foot object infests another.
    if (Is_Foot_Kind()) {
        FootClass* const foot = static_cast<FootClass*>(this);
        if (foot->InfestedBy != nullptr && !is_foot(foot->InfestedBy)) foot->InfestedBy = nullptr;
    }
    // The links to houses, technos and foot objects name only their kind: a saved value that
    // happens to be another object's address would otherwise be used as one of these.
    auto const techno_only = [](auto& field) {
        auto*& link = Raw_Of(field);
        if (link != nullptr &&
            !static_cast<AbstractClass const*>(static_cast<void const*>(link))->Is_Techno_Kind())
            link = nullptr;
    };
    auto const foot_only = [&](auto& field) {
        auto*& link = Raw_Of(field);
        if (link != nullptr && !is_foot(link)) link = nullptr;
    };
    for (int i = 0; i < Links.Length(); ++i) techno_only(Links[i]);
    // A disguise is the look of an object's type; anything else saved there (a house) is
    // dropped, or the look's name would be asked of it.
    if (Disguise != nullptr) {
        static RTTIType const looks[] = {RTTI_AIRCRAFTTYPE, RTTI_ANIMTYPE,     RTTI_BUILDINGTYPE,
                                         RTTI_BULLETTYPE,   RTTI_INFANTRYTYPE, RTTI_ISOTILETYPE,
                                         RTTI_OVERLAYTYPE,  RTTI_PARTICLETYPE, RTTI_PARTICLESYSTEMTYPE,
                                         RTTI_SMUDGETYPE,   RTTI_TERRAINTYPE,  RTTI_UNITTYPE,
                                         RTTI_VOXELANIMTYPE};
        RTTIType const kind =
            static_cast<AbstractClass const*>(static_cast<void const*>(Disguise))->Fetch_RTTI();
        bool look = false;
        for (RTTIType const k : looks) look = look || k == kind;
        if (!look) Disguise = nullptr;
    }
    of_kind(DisguisedAsHouse, RTTI_HOUSE);
    of_kind(TemporalTargetOf, RTTI_TEMPORAL);
    of_kind(Wave, RTTI_WAVE);
    of_kind(OldTeam, RTTI_TEAM);
    if (BehindAnim != nullptr && Loaded_Of_Kind(BehindAnim, RTTI_ANIM) == nullptr) {
        // The tracker entry goes with the link, since Load entered this object there because the
        // saved field was set.
        BehindAnim = nullptr;
#if !TV2_EDITION_QM
        Leave_List(AnimPtrTracker, static_cast<AbstractClass const*>(this));
#endif
    }
#if TV2_EDITION_QM
    for (AnimClass** anim : {&DeployAnim, &MindControlRingAnim, &DrainAnim}) of_kind(*anim, RTTI_ANIM);
#endif
    techno_only(MindControlledBy);
    techno_only(SpawnOwner);
    techno_only(EnterNearbyTarget);
#if TV2_EDITION_QM
    for (HouseClass** house : {&InitialOwner, &ControllingHouse, &OwnerBeforeControl, &ChronoWarpedByHouse})
        of_kind(*house, RTTI_HOUSE);
    of_kind(Airstrike, RTTI_AIRSTRIKE);
    of_kind(DrainTarget, RTTI_BUILDING);
    for (Tracked<TechnoClass>* link : {&Transporter, &DrainedBy, &LocomotorSource, &BunkerLink, &ManipulatedBy})
        techno_only(*link);
    techno_only(SlaveOwner);
    foot_only(DirectRockerLink);
    foot_only(LocomotorTarget);
#endif
    (void)foot_only;
}

// To be run once the saved addresses have been turned into loaded objects, because the kind tests
// read the things that the links name. Until then a link may lead to the wrong kind of object.
void TechnoClass::Post_Load_Game() {
    for (int i = 0; i < Technos.Count(); ++i) {
        if (Technos[i] != nullptr) Technos[i]->Drop_Loaded_Links_Of_Other_Kinds();
    }
}
