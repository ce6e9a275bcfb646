// The techno's frame: its timed states, the targets it lets go, healing, reloading, the turret's
// and barrel's kick and the body's rocking. The order of the steps is the lock-step order.
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/capturemanager.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "graphics/voxel.h"
#include "houses/house.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "units/infantry.h"
#include "units/infatype.h"

namespace {

// The marker is drawn around the techno's centre as the local view shows it.
void Mark_Hidden(TechnoClass& techno) {
    // With no tactical map the marker is still drawn, at pixel 0, 0.
    Point2D at{0, 0};
    if (TacticalMap != nullptr) TacticalMap->Coord_To_Pixel(techno.Center_Coord(), at);
    techno.Draw_Behind_Marker(at, TacticalRect);
}

// The edition's test of whether a techno on the move may pick a target of opportunity.
bool Can_Opportunity_Fire(TechnoClass const& techno) {
#if TV2_EDITION_QM
    return techno.CanOpportunityFire();
#else
    return techno.Should_Scan_For_Target();
#endif
}

#if TV2_EDITION_QM
void Slave_Manager_AI(SlaveManagerClass* manager) {
    manager->AI();
}

void Capture_Manager_Overload(CaptureManagerClass* manager) {
    manager->HandleOverload();
}
#endif

void Spawn_Manager_AI(SpawnManagerClass* manager) {
    manager->AI();
}

#if !TV2_EDITION_QM
bool Hidable_Building(TechnoClass const& techno) {
    BuildingClass const& building = static_cast<BuildingClass const&>(techno);
    return building.Class != nullptr && building.Class->CanBeHidden;
}
#endif

// Rules divisors of 0 mean the work never comes due.
bool Due(int divisor) {
    // Testing divisor > 0 first keeps the modulo from dividing by zero. With a divisor of 15 the
    // work comes due on frames 0, 15, 30 and so on, the same frames for each techno that shares
    // the divisor.
    return divisor > 0 && Frame % divisor == 0;
}

// The owner's wish decides for a computer player: a target its own side holds is let go.
bool Owner_Overpowers(HouseClass const* house, AbstractClass const* target) {
#if TV2_EDITION_QM
    return house->CanOverpower(target);
#else
    return target->Is_Object_Kind() && house->Is_Ally(static_cast<ObjectClass const*>(target));
#endif
}

// Compares the levels still to be earned with the value kept from the last call, so a change is
// announced once. 0 left is treated as elite and 1 left as veteran. LastRank starts the comparison
// at -1: the first call then just records the level, and a techno that begins its life as a
// veteran makes no announcement.
void Promotion_AI(TechnoClass& t) {
    int const level = t.Veterancy.Remaining_Levels();
    if (level == t.LastRank) return;
    if (t.LastRank != -1 && Rule != nullptr) {
        bool const player = t.House != nullptr && t.House->Is_Player_Control();
        if (level == 0) {
            if (player) {
                VocClass::PlayAt(Rule->UpgradeEliteSound, t.Center_Coord(), nullptr);
                VoxClass::Play("EVA_UnitPromoted");
            }
            // The elite flash sits outside the player test, so it starts for any owner, while the
            // sounds are kept to houses under player control.
            t.Flasher.FlashCount = Rule->EliteFlashTimer;
        } else if (level == 1 && player) {
            VocClass::PlayAt(Rule->UpgradeVeteranSound, t.Center_Coord(), nullptr);
            VoxClass::Play("EVA_UnitPromoted");
        }
    }
    t.LastRank = level;
}

// Makes a computer-owned techno drop a target that Owner_Overpowers reports as its own side's. The
// early returns are the cases where such a target is legitimate: an engineer, infantry able to
// occupy the building, and a weapon that can power up a friendly building. A human owner's target
// is left alone here.
void Friendly_Target_AI(TechnoClass& t) {
    HouseClass* house = t.House;
#if TV2_EDITION_QM
    // A passenger in an open-topped carrier that is mind controlled is judged by the controller's
    // house, so its targets are tested against the side the carrier now serves instead of against
    // its own house.
    if (t.Transporter != nullptr && t.Transporter->MindControlledBy != nullptr) {
        TechnoTypeClass const* const carrier = t.Transporter->Techno_Type_Class();
        if (carrier != nullptr && carrier->OpenTopped) house = t.Transporter->MindControlledBy->House;
    }
#endif
    AbstractClass* const target = t.Target;
    if (house == nullptr || house->Is_Human_Player() || target == nullptr) return;
    if (!Owner_Overpowers(house, target)) return;
    if (t.Fetch_RTTI() == RTTI_INFANTRY) {
        InfantryClass* const infantry = static_cast<InfantryClass*>(&t);
        if (infantry->Class != nullptr && infantry->Class->Engineer) return;
        if (target->Fetch_RTTI() == RTTI_BUILDING &&
            static_cast<BuildingClass*>(target)->CanBeOccupiedBy(infantry))
            return;
    }
    if (target->Fetch_RTTI() == RTTI_BUILDING) {
        // The exception looks at weapon slot 1 alone: its warhead must have ElectricAssault and
        // the building type must be Overpowerable. Each pointer on the way is tested because a
        // techno need not have that slot filled.
        WeaponDataStruct const* const slot = t.Get_Class_Weapon_Data(1);
        BuildingClass const* const building = static_cast<BuildingClass const*>(target);
        if (slot != nullptr && slot->WeaponType != nullptr && slot->WeaponType->Warhead != nullptr &&
            slot->WeaponType->Warhead->ElectricAssault && building->Class != nullptr &&
            building->Class->Overpowerable)
            return;
    }
#if TV2_EDITION_QM
    if (t.IsBerserk) return;
#endif
    t.Assign_Target(nullptr);
}

// Negative Combat_Damage marks a techno that heals or repairs. Such a techno lets go of a target
// its own side does not hold: in a normal game this applies to owners not under player control, in
// other sessions to human owners.
void Healer_Target_AI(TechnoClass& t) {
    if (t.Target == nullptr || t.House == nullptr) return;
    if (Session.Type == GAME_NORMAL) {
        if (!t.House->Is_Player_Control() && !Owner_Overpowers(t.House, t.Target) && t.Combat_Damage(-1) < 0)
            t.Assign_Target(nullptr);
    } else if (t.House->IsHuman && t.Combat_Damage(-1) < 0 && !Owner_Overpowers(t.House, t.Target)) {
        t.Assign_Target(nullptr);
    }
    // Runs after the side test, so the target may already be gone and is checked again. A
    // repairing unit also gives up an aircraft that is above the ground, or one standing on a cell
    // that holds a building.
    if (t.Target != nullptr && t.Target->Fetch_RTTI() == RTTI_AIRCRAFT && t.Fetch_RTTI() == RTTI_UNIT &&
        t.Combat_Damage(-1) < 0) {
        ObjectClass const* const craft = static_cast<ObjectClass const*>(t.Target);
        if (craft->Get_Height_AGL() > 0 || Map[craft->Center_Coord()].Cell_Building() != nullptr)
            t.Assign_Target(nullptr);
    }
}

// Tries to keep the target before dropping it. A techno in a team, one already heading somewhere,
// or one in the target's zone is left as it is. Otherwise a foot techno asks Approach_Target for a
// destination, and the target is dropped when none results and the chosen weapon is out of range.
void Unreachable_Target_AI(TechnoClass& t) {
    if (t.Fetch_RTTI() == RTTI_AIRCRAFT || t.Target == nullptr || t.Is_In_Team()) return;
    FootClass* const foot = t.Is_Foot_Kind() ? static_cast<FootClass*>(&t) : nullptr;
    if (foot != nullptr && foot->Destination != nullptr) return;
    bool const same_zone =
        t.Target->Is_Object_Kind() && t.Is_In_Same_Zone_As(static_cast<ObjectClass const*>(t.Target));
#if TV2_EDITION_QM
    // Sharing a zone is not enough for a passenger in an open-topped carrier, so it goes on to the
    // approach and range tests.
    if (same_zone && !t.IsInOpenTopped) return;
    if (foot != nullptr) {
        foot->Approach_Target(false);
        if (foot->Destination != nullptr) return;
    }
#else
    if (same_zone) return;
    if (foot != nullptr) {
        foot->Approach_Target();
        if (foot->Destination != nullptr) return;
    }
#endif
    if (!t.In_Range(t.Target, t.What_Weapon_Should_I_Use(t.Target))) t.Assign_Target(nullptr);
}

void Self_Heal_AI(TechnoClass& t) {
    TechnoTypeClass const* const type = t.Techno_Type_Class();
    if (type == nullptr || Rule == nullptr) return;
    // Shared by the healing steps below: takes the damage particles away once health has risen
    // above the yellow condition, or when the techno is 11 or more below ground level. It has to
    // run after Strength is raised, since it reads the new ratio.
    auto const smoke = [&] {
        if (t.Get_Health_Ratio() > Rule->ConditionYellow || t.Get_Height_AGL() <= -11)
            t.Remove_Damage_Particle();
    };
    if (t.Should_Self_Heal_Now()) {
        t.Strength += 1;
        smoke();
    }
#if TV2_EDITION_QM
    HouseClass* const house = t.House;
    if (house == nullptr) return;
    bool const needy = t.Strength != 0 && t.Strength < type->Strength;
    RTTIType const kind = t.Fetch_RTTI();
    // Measured after the single point above has been added, so the two kinds of healing cannot add
    // up to more than full strength. At 95 of 100 with a step of 10, missing is 5 and the techno
    // ends at exactly 100.
    int const missing = type->Strength - t.Strength;
    if (kind == RTTI_UNIT && !type->Organic && needy) {
        if (Due(Rule->SelfHealUnitFrames) && house->HasUnitSelfHeal()) {
            int const step = house->GetUnitSelfHealStep();
            t.Strength += step < missing ? step : missing;
            smoke();
        }
    } else if ((kind == RTTI_INFANTRY || (kind == RTTI_UNIT && type->Organic)) && needy) {
        if (Due(Rule->SelfHealInfantryFrames) && house->HasInfSelfHeal()) {
            int const step = house->GetInfSelfHealStep();
            t.Strength += step < missing ? step : missing;
        }
    }
#endif
}

// Gives a damaged cyborg a chance of a spark system on each call while it has none. The random
// generator is consulted after all the other tests, so healthy technos, and those already
// sparking, use up no random numbers.
void Cyborg_Spark_AI(TechnoClass& t) {
    TechnoTypeClass const* const type = t.Techno_Type_Class();
    if (type == nullptr || Rule == nullptr || !type->IsCyborg) return;
    double const ratio = t.Get_Health_Ratio();
    if (ratio >= Rule->ConditionYellow || t.Get_Height_AGL() < -9) return;
    DynamicVectorClass<ParticleSystemTypeClass const*> sparks;
    for (int i = 0; i < type->DamageParticleSystems.Count(); i++) {
        ParticleSystemTypeClass const* const system = type->DamageParticleSystems[i];
        if (system != nullptr && system->BehavesLike == PSYSTEM_BEHAVIOR_SPARK) sparks.Add(system);
    }
    if (t.SparkParticleSystem != nullptr || sparks.Count() == 0 || Scen == nullptr) return;
    double const chance = ratio < Rule->ConditionRed ? Rule->ConditionRedSparkingProbability
                                                     : Rule->ConditionYellowSparkingProbability;
    // Scaling the draw by its own maximum gives a value from 0 to 1. With a chance of 0.25 about
    // one call in four goes on; a chance of 0 never does. The second draw is made just when the
    // first succeeds, so adding or moving a draw here shifts the shared random sequence.
    int const draw = Scen->RandomNumber(0, 2147483646);
    if (double(draw) / 2147483646.0 >= chance) return;
    int const pick = Scen->RandomNumber(0, sparks.Count() - 1);
    Coord const at = t.Center_Coord() + type->GetParticleSysOffset();
#if TV2_EDITION_QM
    t.SparkParticleSystem = new ParticleSystemClass(sparks[pick], at, nullptr, &t, COORD_NONE, nullptr);
#else
    t.SparkParticleSystem = new ParticleSystemClass(sparks[pick], at, nullptr, &t, COORD_NONE);
#endif
}

// Counts the pulse down and restores the techno on the single frame where the counter goes from 1
// to 0. A counter below 1 returns at once, so power is not switched on again on later frames.
void EMP_AI(TechnoClass& t) {
    if (t.EmpRemaining < 1) return;
    t.EmpRemaining -= 1;
    if (t.EmpRemaining != 0) return;
    if (t.Fetch_RTTI() == RTTI_BUILDING) {
        BuildingClass* const building = static_cast<BuildingClass*>(&t);
        if (building->Class != nullptr && !building->Class->InvisibleInGame) {
            building->Power_On();
            // The radar state depends on working radar buildings, so the house is told to work it
            // out afresh.
            if (building->Class->Radar && t.House != nullptr) t.House->IsRadarRecalcNeeded = true;
        }
    } else if (t.Is_Foot_Kind()) {
        FootClass* const foot = static_cast<FootClass*>(&t);
        if (foot->Locomotor) foot->Locomotor->Power_On();
        AnimTypeClass const* const sparkles = Rule != nullptr ? Rule->EMPulseSparkles : nullptr;
        for (int i = 0; i < Anims.Count(); i++) {
            AnimClass* const anim = Anims[i];
            // Only the sparkles attached to this techno are told to stop looping; other animations
            // it owns carry on.
            if (anim->OwnerObject == &t && sparkles != nullptr && anim->Type == sparkles)
                anim->Stop_Looping();
        }
    }
}

constexpr float QUARTER_PI = 0.7853981633974483f;
constexpr float TENTH_PI = 0.3141592653589793f;
constexpr float HALF_PI = 1.5707963267948966f;
constexpr float PI_F = 3.141592653589793f;
// Angles within this distance of zero count as level. Comparing a float with exactly zero would
// leave a tiny swing running.
constexpr float REST = 0.00002f;

} // namespace

// Steps the kick through compressing, holding and recovering. Travel is added before the frame
// count is tested, so the last frame of a state still moves the part, and the next state's speed
// first applies on the following call.
void RecoilData::Update() {
    if (State == INACTIVE) return;
    TravelSoFar += TravelPerFrame;
    FramesLeft -= 1;
    if (FramesLeft > 0) return;
    switch (State) {
    case COMPRESSING:
        State = HOLDING;
        FramesLeft = HoldFrames;
        TravelPerFrame = 0.0f;
        // A hold of 0 or 1 frames is skipped: control falls into the next case, which overwrites
        // FramesLeft and starts the recovery at once.
        if (HoldFrames > 1) return;
        [[fallthrough]];
    case HOLDING:
        State = RECOVERING;
        // At least one frame is kept so the division below is never by zero. With a Travel of 12
        // and 4 recovery frames the part moves back by 3 each frame.
        FramesLeft = RecoverFrames > 1 ? RecoverFrames : 1;
        TravelPerFrame = -float(Travel) / float(FramesLeft);
        return;
    case RECOVERING:
        State = INACTIVE;
        // Set to exactly zero so that rounding in the per-frame steps does not build up from shot
        // to shot.
        TravelSoFar = 0.0f;
        return;
    default:
        return;
    }
}

void TechnoClass::AI() {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (ClickedFlag) ClickedFlag = false;

#if TV2_EDITION_QM
    if (type != nullptr && type->IsGattling) VocClass::UpdateAt(Center_Coord(), &GattlingSound);
#endif
    Update_Iron_Tint();
#if TV2_EDITION_QM
    Update_Airstrike_Tint();
#endif

#if TV2_EDITION_QM
    // A queued voice waits while another is playing, except that a repeat of the one last started
    // is thrown away. Once VoiceSound is free the queued voice starts and is remembered in
    // LastVoice for that test.
    if (QueuedVoice != -1) {
        if (VoiceSound.GetEvent() != nullptr) {
            if (QueuedVoice == LastVoice) QueuedVoice = -1;
        } else {
            LastVoice = QueuedVoice;
            VocClass::PlayGlobal(QueuedVoice, 1.0f, 0x2000, &VoiceSound);
            QueuedVoice = -1;
        }
    }

    if (IsBerserk) {
        // When the count runs out the target picked while berserk is dropped before the new
        // mission is queued: guard for a human's techno, hunt for the others.
        BerserkFrames -= 1;
        if (BerserkFrames <= 0) {
            IsBerserk = false;
            BerserkFrames = 0;
            Assign_Target(nullptr);
            QueueMission(House != nullptr && House->IsHuman ? MISSION_GUARD : MISSION_HUNT, false);
        }
    }
#endif

    // The prediction may never exceed the real strength. When it is lower it climbs back by one on
    // four frames out of every eight, those with bit 2 of Frame set, and a value under -30 is
    // first raised to -30 so recovery from a large overkill does not take too long.
    if (PredictedStrength > Strength) PredictedStrength = Strength;
    if ((Frame & 4) != 0 && PredictedStrength < Strength) {
        if (PredictedStrength < -30) PredictedStrength = -30;
        PredictedStrength += 1;
    }

    if (type != nullptr && type->Turret) {
        // TurretSoundStopped remembers that the turret was at rest, so the sound is started on the
        // first turning frame and not restarted on each one after it. The position is refreshed
        // either way, to let the sound follow the techno.
        if (TurretRotating == 0) {
            TurretSound.EndLooping();
            TurretSoundStopped = 1;
        } else if (TurretSoundStopped != 0) {
            TurretSound.Stop();
            VocClass::PlayAt(type->TurretRotateSound, Center_Coord(), &TurretSound);
            TurretSoundStopped = 0;
        }
        VocClass::UpdateAt(Center_Coord(), &TurretSound);
    }

    Promotion_AI(*this);

#if TV2_EDITION_QM
    if (DrainedBy != nullptr && type != nullptr && type->ResourceDestination && Rule != nullptr &&
        Due(Rule->DrainMoneyFrameDelay) && House != nullptr) {
        // The amount is cut to what the house has, and that same reduced amount is paid to the
        // drainer: with 30 wanted and 20 available, 20 changes hands.
        int amount = Rule->DrainMoneyAmount;
        int const available = House->Available_Money();
        if (available < amount) amount = available;
        House->Spend_Money(amount);
        if (DrainedBy->House != nullptr) DrainedBy->House->Refund_Money(amount);
    }
    if (DrainTarget != nullptr && DrainTarget->House != nullptr && DrainTarget->House->Is_Ally(this))
        StopDraining();
#endif

    if (Is_Voxel_Loaded()) {
        Rocking_AI();
        // Rocking_AI can deal the techno fatal damage when it has tipped right over, so the rest
        // of the frame is skipped for one that is no longer alive.
        if (!IsAlive) return;
    }

    RTTIType const kind = Fetch_RTTI();
    CellClass const& under = Map[Center_Coord()];
#if TV2_EDITION_QM
    bool const marked =
        type != nullptr && type->CanBeHidden && under.Is_Occupied_Besides_Building() && kind != RTTI_AIRCRAFT;
#else
    // A building needs a cover count above 1 and a type that can be hidden; other technos,
    // aircraft excepted, need a count above 0.
    bool const marked =
        kind != RTTI_AIRCRAFT && type != nullptr &&
        (kind == RTTI_BUILDING ? Hidable_Building(*this) && under.CoverCount > 1 : under.CoverCount > 0);
#endif
    if (marked) {
        Mark_Hidden(*this);
    } else if (BehindAnim != nullptr) {
        BehindAnim->Delete_Me();
        // Cleared together with the deletion, so the next frame does not delete the same animation
        // twice.
        BehindAnim = nullptr;
    }

    Friendly_Target_AI(*this);

    // Checked on every sixteenth frame. Range is left out of the test, so a distant target is
    // kept, and capture and sabotage missions are exempt since their target need not be one a
    // weapon can fire at.
    if (Target != nullptr && Frame % 16 == 0 && Mission != MISSION_CAPTURE && Mission != MISSION_SABOTAGE) {
        FireErrorType const error = GetFireErrorWithoutRange(Target, What_Weapon_Should_I_Use(Target));
        if (error == FIRE_ILLEGAL_TARGET || error == FIRE_UNABLE) Assign_Target(nullptr);
    }

    if (type != nullptr && type->TurretRecoil) {
        TurretRecoil.Update();
        BarrelRecoil.Update();
    }

#if TV2_EDITION_QM
    bool const charge =
        type != nullptr && type->IsChargeTurret && type->HasMultipleTurrets() && !type->IsGattling;
#else
    bool const charge = type != nullptr && type->IsChargeTurret && type->Has_Turret_Weapons();
#endif
    if (charge) {
        // Picks the turret from the share of the rearm time still left. With 4 turrets and a delay
        // of 60, a timer at 60 gives 4, held to 3; at 30 it gives 2; at 0 it gives 0. Testing the
        // delay first also avoids a division by zero.
        if (RearmDelay < 1) {
            CurrentTurretNumber = 0;
        } else {
            int n = RearmTimer.Value() * type->TurretCount / RearmDelay;
            if (n > type->TurretCount - 1) n = type->TurretCount - 1;
            if (n < 0) n = 0;
            CurrentTurretNumber = n;
        }
    }

    if (UnloadTimer.Has_Ended()) UnloadTimer.End_Count();
    if (ReservedCounter != 0) ReservedCounter -= 1;

    // Applies to targets the scan further down picked by itself; a target that was assigned in
    // another way keeps its place.
    if (Target != nullptr && TargetFromOpportunityFire && Is_Passive_Mission()) Assign_Target(nullptr);

#if TV2_EDITION_QM
    GattlingCounter += 1;
#endif
    RadioClass::AI();

    // An attack-move does its own update in place of the scan. In the scan the old target is
    // remembered so the opportunity flag is raised just when a different one was found, not when
    // the same target is chosen again.
    if (TargetingTimer.Value() == 0) {
        if (MegaMissionIsAttackMove()) {
            UpdateAttackMove();
        } else if (Is_Moving_Guarding_Or_Harvesting() && Can_Opportunity_Fire(*this)) {
            LastOpportunityScanFrame = Frame;
            AbstractClass* const old = Target;
            if (Target_Something_Nearby(Center_Coord(), THREAT_NEAR) && Target != old)
                TargetFromOpportunityFire = true;
        }
    }

#if TV2_EDITION_QM
    if (AttachedBomb != nullptr && !IsInLimbo && AttachedBomb->Time_To_Explode()) AttachedBomb->Detonate();
    if (SlaveManager != nullptr) Slave_Manager_AI(SlaveManager);
    if (CaptureManager != nullptr) Capture_Manager_Overload(CaptureManager);
#else
    if (AttachedBomb != nullptr && AttachedBomb->Time_To_Explode()) AttachedBomb->Detonate();
#endif

    // The bomb above may have killed the techno, so healing and all later steps are left out for a
    // dead one.
    if (!IsAlive) return;

    Self_Heal_AI(*this);

    Cloaking_AI(false);
    if (SpawnManager != nullptr) Spawn_Manager_AI(SpawnManager);

    if (House != nullptr) {
        CellClass const& cell = Map[Center_Coord()];
        if (CloakState == 0 && cell.Is_Cloaked(HousesType(House->ID))) Try_To_Cloak();
        if (CloakState == 2 && !cell.Is_Cloaked(HousesType(House->ID))) Try_To_Cloak();
    }

    Healer_Target_AI(*this);
    Unreachable_Target_AI(*this);

    if (kind != RTTI_BUILDING) Stage.Graphic_Logic();

    // The count is read before Process changes it. A building is redrawn when bit 1 of the count
    // flips: from 4 to 3 it does, from 3 to 2 it does not, so the redraw does not come with every
    // step.
    int const flashing = Flasher.FlashCount;
    if (Flasher.Process()) Mark(MARK_CHANGE);
    if (kind == RTTI_BUILDING && flashing != 0 && flashing != Flasher.FlashCount &&
        ((flashing ^ Flasher.FlashCount) & 2) != 0) {
        if (TacticalMap != nullptr) TacticalMap->Register_Dirty_Area(Get_Render_Rect(), false);
        static_cast<BuildingClass*>(this)->Update_Anim_Appearance();
    }

    Cyborg_Spark_AI(*this);
    Update_Radar_Position(false);
    EMP_AI(*this);
}

// RepairRate is turned into frames by multiplying by 900 and dropping the fraction: 0.016 gives
// 14.4, so one point every 14 frames. A rate that comes out below one frame gives 0, which Due
// treats as never. Strength 0 is excluded so that a destroyed techno is not brought back.
bool TechnoClass::Should_Self_Heal_Now() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || Rule == nullptr) return false;
    if (!type->SelfHealing && !Has_Ability(ABILITY_SELF_HEAL)) return false;
    return Due(int(Rule->RepairRate * 900.0)) && Strength != 0 && Strength != type->Strength;
}

// Adds one round per expired timer and starts the timer for the next, so a full load comes back
// one round at a time. A type with Ammo of -1 has no ammunition to count and is left out.
void TechnoClass::Reload() {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || type->Ammo == -1 || Ammo >= type->Ammo || ReloadTimer.Value() != 0) return;
    Ammo += 1;
    Mark(MARK_CHANGE);
    StartReloading();
}

void TechnoClass::StartReloading() {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || Ammo >= type->Ammo) return;
    int delay;
    // An empty techno uses EmptyReload when the type sets one; -1 means it does not, and the
    // general formula applies.
    if (Ammo == 0 && type->EmptyReload != -1) {
        delay = type->EmptyReload;
    } else {
        // The extra delay grows with the square of the full pip rows already loaded. With PipWrap
        // 5, Reload 100, ReloadIncrement 20 and 10 rounds, k is 2 and the delay 180. Without a
        // wrap k is 1, which adds one plain increment.
        int const k = type->PipWrap != 0 ? Ammo / type->PipWrap : 1;
        delay = type->Reload + k * k * type->ReloadIncrement;
    }
    ReloadTimer = delay;
}

bool TechnoClass::Is_Voxel_Loaded() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr && type->BodyVoxel.VoxelLibrary != nullptr &&
           !type->BodyVoxel.VoxelLibrary->LoadFailed;
}

// Turns a push from a point into rocking rates along and across the body. It sets the rates,
// replacing earlier ones, and leaves the angles to Rocking_AI. Types without a loaded voxel are
// left out, and that test also ensures type is not null below.
void TechnoClass::Rock(Coord const& from, float amount, bool full) {
#if !TV2_EDITION_QM
    full = false;
#endif
    if (!Is_Voxel_Loaded()) return;
    TechnoTypeClass const* const type = Techno_Type_Class();
    Coord const at = Center_Coord();
    float const dx = float(at.X - from.X);
    // The y axis is turned round here, to match the angle computed next, which grows
    // anticlockwise.
    float const dy = float(from.Y - at.Y);
    float const dz = float(at.Z - from.Z);
    double const f = double(short(PrimaryFacing.Current().Raw));
    // Converts the facing to radians, with the quarter turn removed. A raw facing of 0 gives about
    // 90 degrees and 0x4000 about 0, so (c, s) is the direction the body points in.
    double const theta = -(f - 0x3FFF) * (360.0 / 65534.0) * 3.141592653589793 / 180.0;
    float const s = float(std::sin(theta));
    float const c = float(std::cos(theta));
    float const d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The push fades with distance: for an amount equal to the weight it is 0.04 at the centre,
    // 0.03 at 400 and nothing at 1600. Below 0.01 it is ignored and above 0.05 it is capped, so a
    // strong blast on a light body stays within bounds.
    float e = (0.04f - 0.000025f * d) * amount / float(type->Weight);
    if (std::fabs(d) < 0.00002f || e < 0.01f) return;
    if (e > 0.05f) e = 0.05f;
    float const h = std::sqrt(dx * dx + dy * dy);
    float nx = dx;
    float ny = dy;
    // A source straight above or below has no horizontal direction; skipping the division leaves
    // nx and ny at zero.
    if (h != 0.0f) {
        nx = dx / h;
        ny = dy / h;
    }
    float const forwards = nx * c + ny * s;
    // The cross product of (nx, ny, 0) with (c, s, 0) has only a z part.
    float across = std::fabs(nx * s - ny * c);
    // The absolute value lost the side of the push. Rebuilding (nx, ny) from the two parts shows
    // whether the sign was right; if either coordinate is off by more than 0.0002 the sideways
    // part is negated.
    if (std::fabs(c * forwards - s * across - nx) > 0.0002f ||
        std::fabs(s * forwards + c * across - ny) > 0.0002f)
        across = -across;
    RockRateForwards = full ? forwards * e : forwards * e * 0.5f;
    RockRateSideways = -(across * e);
}

// Has three separate modes. A sinking body tilts at a fixed rate, a crashing one adds its rates
// without damping, and otherwise both axes go through damp, which brings the swing back to level.
void TechnoClass::Rocking_AI() {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (IsSinking) {
        if (std::fabs(RockAngleForwards) < QUARTER_PI) {
            // Rounds the facing to the nearest of eight directions; 0xF000 becomes 16 >> 1 = 8 and
            // wraps to 0. The direction decides which way the body pitches, by 0.01 a frame, until
            // it passes a quarter of pi, some 79 frames from level.
            int const octant = (((PrimaryFacing.Current().Raw >> 12) + 1) >> 1) % 8;
            if (octant == 0 || octant == 6 || octant == 7) {
                RockAngleForwards -= 0.01f;
            } else {
                RockAngleForwards += 0.01f;
            }
        }
        return;
    }
    if (IsCrashing) {
        RockAngleSideways += RockRateSideways;
        RockAngleForwards += RockRateForwards;
#if TV2_EDITION_QM
        if (type != nullptr && type->BalloonHover) {
            if (RockAngleForwards < -QUARTER_PI) RockAngleForwards = -QUARTER_PI;
            if (RockAngleSideways < -QUARTER_PI) RockAngleSideways = -QUARTER_PI;
            if (RockAngleSideways > QUARTER_PI) RockAngleSideways = QUARTER_PI;
        }
#endif
        return;
    }

    bool const crushing = Is_Foot_Kind() && static_cast<FootClass const*>(this)->CrushingVehicle;
#if TV2_EDITION_QM
    bool const linked = DirectRockerLink != nullptr;
    float const fall_back = Rule != nullptr ? Rule->FallBackCoefficient : 1.0f;
#endif
    // Advances one axis by a frame, working on the angle and rate through references. The new
    // angle uses the old rate, and the rate is corrected afterwards. An angle of 0.10 with a
    // sideways rate of 0.02 and no linked rocker becomes 0.12 with a rate of 0.018.
    auto const damp = [&](float& angle, float& rate, bool forwards) {
        float const a0 = angle;
        bool const positive = a0 > REST;
        bool const negative = a0 < -REST;
        // A vehicle that is crushing something has a tighter forward limit, a tenth of pi in place
        // of a quarter.
        float const limit = forwards && crushing ? TENTH_PI : QUARTER_PI;
        if (rate == 0.0f) {
            angle = 0.0f;
            return;
        }
        float a = a0 + rate;
        float r = rate;
        float const d = 0.002f;
#if TV2_EDITION_QM
        // Past a right angle the correction changes sign and drives the body further over. The
        // limit stops a free body long before that, so it takes a linked rocker, for which the
        // limit is not applied, to push a level body past it.
        bool const tipping = a0 > HALF_PI || a0 < -HALF_PI;
        // A swing that reaches the limit stops there for this frame: no damping pulls it back.
        if (!tipping && !linked) {
            if (a > limit && a0 < limit) {
                angle = limit;
                rate = 0.0f;
                return;
            }
            if (a < -limit && a0 > -limit) {
                angle = -limit;
                rate = 0.0f;
                return;
            }
        }
        if (positive) {
            if (linked && !tipping) {
                r -= d * fall_back;
            } else if (tipping) {
                r += d;
            } else if (forwards) {
                r -= 2.5f * d;
            } else {
                // On the way out the rate loses 0.002 a frame; on the way back it gains 0.005
                // towards level, so the return is quicker than the rise.
                r -= r > 0.0f ? d : 2.5f * d;
            }
        } else {
            if (linked && !tipping) {
                r += d * fall_back;
            } else if (tipping) {
                r -= d;
            } else if (forwards) {
                r += 2.5f * d;
            } else {
                r += r < 0.0f ? d : 2.5f * d;
            }
        }
#else
        (void)forwards;
        if (a > limit || a < -limit) {
            angle = a > limit ? limit : -limit;
            rate = 0.0f;
            return;
        }
        if (positive) {
            r -= r > 0.0f ? d : 2.5f * d;
        } else {
            r += r < 0.0f ? d : 2.5f * d;
        }
#endif
        // A swing that would reach or cross level ends there, with the rate cleared as well, so
        // the body does not rock over to the other side.
        if ((positive && a < REST) || (negative && a > -REST)) {
            a = 0.0f;
            r = 0.0f;
        }
        angle = a;
        rate = r;
    };
    damp(RockAngleSideways, RockRateSideways, false);
    damp(RockAngleForwards, RockRateForwards, true);

#if TV2_EDITION_QM
    if (RockAngleSideways > PI_F || RockAngleSideways < -PI_F || RockAngleForwards > PI_F ||
        RockAngleForwards < -PI_F) {
        // A body turned past half a circle on either axis takes its type's full strength as
        // damage. AI tests IsAlive straight after this method for that reason.
        int damage = type != nullptr ? type->Strength : Strength;
        Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr, true, false, nullptr);
    }
#else
    (void)type;
    (void)PI_F;
    (void)HALF_PI;
#endif
}

// Drops target and destination and signals the radio links before the detaching below. When the
// locomotor is imbued, the spawned craft are spared and nothing is detached, but the techno is
// still unselected.
void TechnoClass::Stun() {
    Assign_Target(nullptr);
    Assign_Destination(nullptr, true);
    SendToEachLink(RadioMessageType(3));
#if TV2_EDITION_QM
    bool const imbued = Is_Foot_Kind() && static_cast<FootClass const*>(this)->LocomotorImbued;
#else
    bool const imbued = false;
#endif
    if (!imbued) {
        if (SpawnManager != nullptr) SpawnManager->KillNodes();
        Detach_All(true);
    }
    Unselect();
}
