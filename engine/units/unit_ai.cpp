// A vehicle's turn in the logic frame: the upkeep around the foot object's step (death, tubes,
// sinking, firing and turning, leaving the map, visceroids, repair trips, a harvester parked in a
// refinery's way) and the mission an idle vehicle falls back to.
#include "units/unit.h"

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "combat/temporal.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/psys.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/unittype.h"

namespace unit_ai_steps {

constexpr RadioMessageType RADIO_ENTERING_QUERY = RadioMessageType(17);

// Without a scenario the low bound is returned, so -100 to 100 gives -100. The draws come from the
// scenario's shared generator, so adding, dropping or reordering calls shifts every later draw.
int Random_Between(int low, int high) {
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

// The eight compass directions of a 16-bit direction.
int Eight_Way(DirType dir) {
    // Rounds to the nearest eighth instead of cutting down. Raw 0x2000 gives 2, then 3, then 1;
    // raw 0xF000 gives 15, then 16, then 8, which the mask wraps to 0, north.
    return (((dir.Raw >> 12) + 1) >> 1) & 7;
}

} // namespace unit_ai_steps

using unit_ai_steps::Eight_Way;
using unit_ai_steps::RADIO_ENTERING_QUERY;
using unit_ai_steps::Random_Between;

// The entries are five apart because each direction has a run of five stages. All are 90 or more,
// which is how Visceroid_AI tells firing from idling.
int const UnitClass::Visceroid_Fire_List[8] = {100, 105, 110, 115, 120, 125, 90, 95};

void UnitClass::AI() {
    // False may mean the vehicle has been deleted, so nothing may touch it after this return.
    if (!Upkeep_AI()) return;
    FootClass::AI();
    // The foot object's step can end the vehicle's life, and the steps after it expect a living
    // one.
    if (!IsAlive) return;
    Active_AI();
}

bool UnitClass::Upkeep_AI() {
    Coord const at = Center_Coord();
#if TV2_EDITION_QM
    if (Deactivated && Rule != nullptr && Rule->DefaultSparkSystem != nullptr &&
        (at.X / 10 + (at.Y / 10) * 65536 + ID + Frame) % 30 == 0) {
        int const dx = Random_Between(-100, 100);
        int const dy = Random_Between(-100, 100);
        new ParticleSystemClass(Rule->DefaultSparkSystem, Coord(at.X + dx, at.Y + dy, at.Z), nullptr, this,
                                COORD_NONE, House);
    }
    // Whether the drainer is still over its target is checked once in 16 frames, on frames 2, 18,
    // 34 and so on. A drain animation left without a target is stopped at once.
    if ((Is_Draining() && Frame % 16 == 2 && Map[at].Cell_Building() != DrainTarget) ||
        (DrainAnim != nullptr && DrainTarget == nullptr))
        StopDraining();
#endif
    // Runs before the warp tests, so whatever it changes on this vehicle counts in the same frame.
    if (TemporalTargetOf != nullptr) TemporalTargetOf->AI();
    if ((BeingWarpedOut || WarpingIn) && Frame % 24 == 0 && Rule != nullptr &&
        Rule->ChronoSparkle1 != nullptr)
        new AnimClass(Rule->ChronoSparkle1, Coord(at.X + 120, at.Y + 120, at.Z));
    if (WarpingIn || (BeingWarpedOut && BeingChronoWarped)) {
        if (Locomotor) Locomotor->Process();
        // Processing the locomotor can kill the vehicle or take it off the map, so both are tested
        // before going on.
        if (!IsAlive || IsInLimbo) return false;
    }
    // A vehicle being warped out loses its orders and the rest of its turn. One that is only
    // warping in, with no Temporal of its own, carries on.
    if ((WarpingIn && Temporal != nullptr) || BeingWarpedOut) {
        if (Target != nullptr) Assign_Target(nullptr);
        Assign_Destination(nullptr, true);
        return false;
    }

    if (DeathCounter != -1) {
        // The value before the increment is compared. With a MaxDeathCounter of 3 the frames see
        // 0, 1, 2 and 3, and the vehicle explodes on the fourth.
        int const before = DeathCounter++;
        if (Class != nullptr && before >= Class->MaxDeathCounter) {
            // The explosion comes first, while the vehicle is still on the map; Delete_Me comes
            // last.
            Explode();
            Mark(MARK_UP);
            Delete_Me();
            return false;
        }
    }

    // Inside a tube Tunnel_AI replaces the whole turn: no foot step, no firing and no queued
    // mission started from here.
    if (TubeIndex >= 0) {
        Tunnel_AI();
        Update_Radar_Position(false);
        return false;
    }

    // Stops at -1, the value that means not firing.
    if (FireAnimCounter > -1) --FireAnimCounter;

    // Outside GAME_NORMAL, a computer's construction vehicle whose house has no base nodes is sent
    // hunting. The mission tests keep this from being queued again over a hunt or a deployment
    // already under way.
    if (Is_Construction_Vehicle() && House != nullptr && House->ProductionStarted && !Owner_Is_Human() &&
        Session.Type != GAME_NORMAL && House->Base.Nodes.Count() == 0 && Mission != MISSION_HUNT &&
        Mission != MISSION_UNLOAD)
        QueueMission(MISSION_HUNT, false);

    // Committing here lets a mission queued just above begin before the foot object's step.
    if (Ready_To_Next_Mission()) Commence();
    return true;
}

void UnitClass::Active_AI() {
    if (Class != nullptr && Class->CanDisguise && !Class->PermaDisguise) UpdateDisguise();

    // The vehicle goes down 5 a frame, so from ground level it passes -400 on the 81st frame, at
    // -405. The loss is recorded with no killer, and before Delete_Me.
    if (IsSinking) {
        Coord here = Location;
        here.Z -= 5;
        Location = here;
        if (Get_Height_AGL() < -400) {
#if TV2_EDITION_QM
            RegisterDestruction(nullptr);
#else
            Record_The_Kill(nullptr);
#endif
            Delete_Me();
            return;
        }
        if (Frame % 4 == 0 && Rule != nullptr && Rule->Wake != nullptr) {
            int const dy = Random_Between(-170, 170);
            int const dx = Random_Between(-170, 170);
            Coord const at = Center_Coord();
            // Subtracting the negative height lifts the wake back to the surface above the sinking
            // hull.
            new AnimClass(Rule->Wake, Coord(at.X + dx, at.Y + dy, at.Z - Get_Height_AGL()));
        }
    }

    if (!IsAlive || IsInLimbo) return;
    if (Mission != MISSION_HARVEST) IsHarvesting = false;
    Firing_AI();
    Rotation_AI();
    // True means the vehicle has been deleted, so none of the steps below may run.
    if (Edge_Of_World_AI()) return;
    if (Class != nullptr && (Class->SmallVisceroid || Class->LargeVisceroid)) Visceroid_AI();
    Reload();

    // The radio question comes last in the condition, so it is sent only by a transport that is
    // not unloading and whose timer is still unfinished. A Roger leaves the timer alone.
    if (Class != nullptr && Class->Passengers >= 1 && !UnloadTimer.Is_Count_Down_Complete() &&
        Mission != MISSION_UNLOAD && Transmit_Message(RADIO_ENTERING_QUERY) != RADIO_ROGER)
        UnloadTimer.Count_Down(Class->DeployTime);

    if (Ready_To_Next_Mission()) Commence();
    if (CloakState == 2 && FlagHouse != -1) Do_Shimmer();

    if (Frame % 16 == 0) Repair_Trip_AI();
    Refinery_Blocker_AI();
}

bool UnitClass::Edge_Of_World_AI() {
    // Being outside the local radar area is not enough: the vehicle must also be on guard and have
    // IsInsideMap set. One crossing the edge on a move order is left alone.
    if (Mission == MISSION_GUARD && !Map.In_Local_Radar(Center_Coord()) && IsInsideMap) {
        // The team's lost-member flag waits for the teams.
        Stun();
        Delete_Me();
        return true;
    }
    return false;
}

void UnitClass::Repair_Trip_AI() {
    if (Owner_Is_Human() || House == nullptr || Class == nullptr) return;
    if (Mission != MISSION_GUARD && Mission != MISSION_GUARD_AREA) return;
    if (MissionQueue != MISSION_NONE || Strength >= Class->Strength) return;
    // On plain guard an archive target already set rules out the trip; on area guard it does not.
    if (ArchiveTarget != nullptr && Mission != MISSION_GUARD_AREA) return;
    if (Class->Harvester || Class->Weeder) return;
    BuildingClass* facility = BuildingClass::Find_Unit_Repair_Facility(House, this);
    if (facility == nullptr) return;
    // The present cell is remembered before the vehicle leaves, and an archive target that already
    // exists is kept.
    if (ArchiveTarget == nullptr) Assign_Archive_Target(&Map[Get_Cell()]);
    QueueMission(MISSION_ENTER, false);
    Assign_Target(nullptr);
    Assign_Destination(facility, true);
}

void UnitClass::Refinery_Blocker_AI() {
    if (Owner_Is_Human() || Class == nullptr || !Class->Harvester) return;
    // Only a harvester more than 300 frames into its mission and not moving is taken for parked.
    if (Frame - MissionStartFrame <= 300) return;
    if (Locomotor && Locomotor->Is_Moving_Now()) return;
    BuildingClass* refinery = Map[Center_Coord()].Cell_Building();
    if (refinery == nullptr || refinery->Class == nullptr || !refinery->Class->Refinery) return;
    Cell const at = refinery->Get_Cell();
    Cell const own = Get_Cell();
    // Only one cell counts, three across and one down from the refinery's own. For a refinery at
    // 10,20 that is 13,21.
    if (own.X != at.X + 3 || own.Y != at.Y + 1) return;
    // The contact is dropped before the harvester is sent off.
    if (Radio_Link(0) != nullptr) Transmit_Message(RADIO_SIGN_OFF);
    Cell const away = Nearby_Cell_For(refinery);
    // If no free cell is found the destination is cleared, and the move mission is queued all the
    // same.
    Assign_Destination(away != CELL_NONE ? &Map[away] : nullptr, true);
    QueueMission(MISSION_MOVE, true);
}

Cell UnitClass::Nearby_Cell_For(ObjectClass const* object) const {
    // The search starts from the object's cell, not from the vehicle's.
    Cell const from = object->Get_Cell();
    return Map.Nearby_Location(from, Class != nullptr ? Class->SpeedType : SPEED_TRACK, -1, MZONE_NORMAL,
                               false, Point2D{1, 1}, false, false, false, false, CELL_NONE, false, false);
}

// Asks Can_Fire once and acts on the answer: shoot, aim, uncloak or give up the target. The
// turning itself is left to the facings and to Rotation_AI, which runs next.
void UnitClass::Firing_AI() {
    WeaponDataStruct const* slot0 = Get_Class_Weapon_Data(0);
    if (Target == nullptr || slot0 == nullptr || slot0->WeaponType == nullptr) {
#if TV2_EDITION_QM
        // With nothing to shoot at the gattling winds down, and its barrel frames go on until the
        // value falls below 1.
        if (Class != nullptr && Class->IsGattling) {
            GattlingRateDown(1);
            if (GattlingValue >= 1) ++TurretAnimFrame;
        }
#endif
        return;
    }
    int const weapon = What_Weapon_Should_I_Use(Target);
    FireErrorType const answer = Can_Fire(Target, weapon, true);
    // A vehicle that must deploy to fire does so even before it faces the target. The unload
    // mission is queued in place of the shot.
    if ((answer == FIRE_OK || answer == FIRE_NOT_FACING) && Deploy_To_Fire()) {
        QueueMission(MISSION_UNLOAD, false);
        return;
    }
    switch (answer) {
    case FIRE_OK:
        Firing = false;
        if (Class != nullptr && (Class->SmallVisceroid || Class->LargeVisceroid)) {
            // A target due east, raw 0x4000, gives direction 2 and stage 110. The rate is set to 5
            // for the firing run, and Visceroid_AI puts it back to 1 at the end.
            Stage.Set_Stage(Visceroid_Fire_List[Eight_Way(GetTargetDirection(Target))]);
            Stage.Set_Rate(5);
        }
        Fire_At(Target, weapon);
        break;
    case FIRE_NOT_FACING:
        if (Class != nullptr && Class->Turret) {
            // Only the turret turns, so the vehicle can aim while it drives.
            SecondaryFacing.Set_Desired(GetTargetDirection(Target));
        } else if (Destination == nullptr && !(Locomotor && Locomotor->Is_Moving_Now())) {
            // Without a turret the hull has to aim, and it does so only when standing with no
            // destination, so aiming does not fight the locomotor. Both facings get the same goal
            // to stay in step.
            PrimaryFacing.Set_Desired(GetTargetDirection(Target));
            SecondaryFacing.Set_Desired(PrimaryFacing.Desired());
        }
        break;
    case FIRE_OUT_OF_RANGE:
    case FIRE_MUST_DEPLOY:
        Firing = false;
        break;
    case FIRE_MUST_DECLOAK:
        Firing = false;
#if TV2_EDITION_QM
        // Out of range the vehicle stays cloaked instead of showing itself too early.
        if (In_Range(Target->Center_Coord(), weapon)) Do_Uncloak(false);
#else
        Do_Uncloak(false);
#endif
        break;
    case FIRE_UNABLE:
        if (SpawnManager != nullptr) Assign_Target(nullptr);
        break;
    case FIRE_ILLEGAL_TARGET: {
        WeaponTypeClass const* w = Slot_Weapon(weapon);
        // Negative damage marks a repairing weapon. It keeps its target only while that is a
        // vehicle below full health; an ordinary weapon's illegal target is not dropped here.
        bool const repair = w != nullptr && w->Damage < 0;
        if (repair) {
            bool keep = false;
            if (Target->Fetch_RTTI() == RTTI_UNIT)
                keep = static_cast<UnitClass*>(Target)->Get_Health_Ratio() < 1.0;
            if (!keep) Assign_Target(nullptr);
        }
        break;
    }
    default:
        break;
    }
#if TV2_EDITION_QM
    if (Class != nullptr && Class->IsGattling) {
        // Rearming and turning count as engaged, so the gattling does not slow down between shots.
        if (answer == FIRE_OK || answer == FIRE_NOT_FACING || answer == FIRE_REARMING ||
            answer == FIRE_TURNING)
            GattlingRateUp(1);
        else
            GattlingRateDown(1);
        if (GattlingValue >= 1) ++TurretAnimFrame;
    } else if (answer == FIRE_OK || answer == FIRE_REARMING) {
        ++TurretAnimFrame;
    }
#endif
}

void UnitClass::Rotation_AI() {
    if (Class == nullptr) return;
    // While the turret is still finishing a turn, as found last frame, it is not given a new aim.
    if (Target != nullptr && !RotatingToTarget) {
        DirType const to = GetTargetDirection(Target);
        if (Class->Turret) {
            WeaponDataStruct const* turret = GetTurretWeapon();
            // An OmniFire weapon needs no aiming, so its turret is left alone. A locked turret
            // follows the hull and not the target.
            if (turret != nullptr && turret->WeaponType != nullptr && !turret->WeaponType->OmniFire)
                SecondaryFacing.Set_Desired(turret->TurretLocked ? PrimaryFacing.Current() : to);
        } else if (Class->SpeedType == SPEED_TRACK && Destination == nullptr &&
                   !(Locomotor && Locomotor->Is_Moving_Now()) && PrimaryFacing.Current() == to) {
            PrimaryFacing.Set_Desired(to);
        }
    }
    if (Class->TurretSpins) {
        unsigned const now = SecondaryFacing.Current().Raw;
        // The facing is rounded to a multiple of 256 and the goal set 2048 further on, a 32nd of a
        // circle, so the turret keeps chasing it. From 1000 this gives 1024, then 3072; the mask
        // wraps past north.
        SecondaryFacing.Set_Desired(
            DirType{static_cast<unsigned short>((((now + 128) & ~255u) + 2048) & 0xFFFF), 0});
        return;
    }
    RotatingToTarget = false;
    if (Class->Turret) {
        if (SecondaryFacing.Is_Rotating()) {
            RotatingToTarget = true;
        } else if (Target == nullptr) {
#if TV2_EDITION_QM
            // After a shot the turret keeps its direction for a while: with a delay of 30, until
            // 35 frames have passed. A bunkered or deployed vehicle does not swing its turret back
            // at all.
            bool const leave =
                (Rule != nullptr && Frame - LastFireFrame < Rule->GuardAreaTargetingDelay + 5) ||
                BunkerLink != nullptr || (Class->IsSimpleDeployer && IsDeployed);
#else
            bool const leave = false;
#endif
            if (!leave) {
                WeaponDataStruct const* turret = GetTurretWeapon();
                bool const locked = turret != nullptr && turret->TurretLocked;
#if TV2_EDITION_QM
                bool const lifted = IsBeingManipulated;
#else
                bool const lifted = false;
#endif
                // With no target the turret looks where the vehicle is going, or lines up with the
                // hull when there is no destination or the turret is locked.
                if (Destination != nullptr && !locked && !lifted)
                    SecondaryFacing.Set_Desired(GetTargetDirection(Destination));
                else
                    SecondaryFacing.Set_Desired(PrimaryFacing.Current());
            }
        }
        // Read after the new goal is set, so a turn ordered in this frame already counts.
        TurretRotating = SecondaryFacing.Is_Rotating();
    }
}

void UnitClass::Visceroid_AI() {
    int const stage = Stage.Fetch_Stage();
    // Stages from 90 up are firing runs of five; those below are three idle loops of 30. A firing
    // run is played to its last stage, such as 114, before an idle loop starting at 0, 30 or 60 is
    // picked.
    if (stage >= 90) {
        if (stage % 5 == 4) {
            Stage.Set_Stage(30 * Random_Between(0, 2));
            Stage.Set_Rate(1);
        }
        return;
    }
    if (stage % 30 == 29) Stage.Set_Stage(30 * Random_Between(0, 2));
    Stage.Set_Rate(1);
    if (Locomotor && Locomotor->Is_Moving_Now()) return;
    if (Class->SmallVisceroid) {
        Cell const own = Get_Cell();
        for (int f = 0; f < 8; ++f) {
            // Only the first occupier of each neighbouring cell is looked at.
            ObjectClass* first = Map[Adjacent_Cell(own, FacingType(f))].OccupierPtr;
            if (first == nullptr || first->Fetch_RTTI() != RTTI_UNIT) continue;
            auto* other = static_cast<UnitClass*>(first);
            if (other->Class == nullptr || !other->Class->SmallVisceroid) continue;
            // A neighbour that already has an errand is not disturbed, and this one waits instead
            // of wandering off.
            if (other->Destination != nullptr || other->Target != nullptr) return;
            // The other visceroid is called over while this one stays put, so the two do not swap
            // places.
            other->Assign_Destination(this, true);
            VisceroidDir = -1;
            return;
        }
    }
    if (Destination != nullptr || Target != nullptr) return;
    // A heading is kept about two times in three. With none set the first test settles it and the
    // keep-or-change draw is not made.
    if (VisceroidDir == -1 || Random_Between(0, 2) == 0) VisceroidDir = Random_Between(0, 7);
    CellClass& next = Map[Adjacent_Cell(Get_Cell(), FacingType(VisceroidDir))];
    if (Can_Enter_Cell(&next) == MOVE_OK)
        Assign_Destination(&next, true);
    else
        VisceroidDir = -1;
}

bool UnitClass::Enter_Idle_Mode(bool initial, bool resume_path) {
    // The foot object's result is returned whatever mission is chosen afterwards.
    bool const result = FootClass::Enter_Idle_Mode(initial, resume_path);
    Choose_Idle_Mission(initial);
    return result;
}

void UnitClass::Choose_Idle_Mission(bool initial) {
    if (MegaMission != MISSION_NONE || Mission == MISSION_WAIT || Class == nullptr) return;
#if TV2_EDITION_QM
    if (LocomotorImbued) ReleaseLocomotor(true);
#endif
    if (Mission == MISSION_MOVE && Destination == nullptr) {
        Coord const at = Location;
        // Contact is dropped only when the move ended exactly at a cell's centre on the ground. X
        // 2688 qualifies, being 10 cells of 256 plus 128.
        if (at.X % 256 == 128 && at.Y % 256 == 128 && Get_Height_AGL() == 0) Transmit_Message(RADIO_SIGN_OFF);
    }
    // Must come before the Destination test, so that a destination set here leads to a move.
    Handle_Navigation_List();

    MissionType chosen = MISSION_GUARD;
    if (Destination != nullptr) {
        chosen = MISSION_MOVE;
    } else if (Class->Harvester || Class->Weeder) {
        // A harvester in contact or already harvesting keeps its mission, target and destination.
        if (Radio_Link(0) != nullptr || Mission == MISSION_HARVEST || MissionQueue == MISSION_HARVEST) return;
        chosen = MISSION_HARVEST;
        // A player's harvester resumes by itself only when standing on the resource it gathers;
        // otherwise it guards. A computer's harvester goes back to work wherever it is.
        if (!initial && Owner_Is_Human()) {
            LandType const land = LandType(Map[Get_Cell()].Land);
            bool const resource = Class->Weeder ? land == LAND_WEEDS : land == LAND_VERDITE;
            if (!resource) chosen = MISSION_GUARD;
        }
        if (Target != nullptr) Assign_Target(nullptr);
        Assign_Destination(nullptr, true);
    } else if (Is_Weapon_Equipped()) {
        if (Mission == MISSION_GUARD || Mission == MISSION_GUARD_AREA) return;
        if (Mission != MISSION_NONE) {
            MissionControlClass const* control = Current_Mission_Control();
            // A vehicle in a paralyzed or zombie mission is not woken by falling idle.
            if (control->Paralyzed || control->Zombie) return;
        }
        bool const area = House != nullptr && Rule != nullptr &&
                          (House->CurrentIQ >= Rule->GuardArea || Has_Ability(ABILITY_GUARD_AREA) ||
                           Class->DefaultToGuardArea);
#if TV2_EDITION_QM
        bool const free =
            Team == nullptr && SlaveOwner == nullptr && SlaveManager == nullptr && BunkerLink == nullptr;
#else
        bool const free = Team == nullptr;
#endif
        // Area guard would let the vehicle leave its place, so one bound to a team, or in the
        // TV2_EDITION_QM build to slaves or a bunker, gets plain guard.
        chosen = area && free ? MISSION_GUARD_AREA : MISSION_GUARD;
    } else {
        // A delivering transport's unload waits for the delivery flag of the reinforcements.
        if (Deploying || Mission == MISSION_GUARD_AREA ||
            (Mission == MISSION_UNLOAD && Class->DeploysInto != nullptr))
            return;
        if (Target != nullptr) Assign_Target(nullptr);
        Assign_Destination(nullptr, true);
        chosen = MISSION_GUARD;
    }
#if TV2_EDITION_QM
    if (Mission == MISSION_ENTER) {
        TechnoClass* contact = Radio_Link(0);
        if (contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING) {
            // A vehicle in contact with a bunker but not yet on its cell keeps its Enter mission,
            // so that the approach is not broken off.
            auto* bunker = static_cast<BuildingClass*>(contact);
            if (bunker->Class != nullptr && bunker->Class->Bunker &&
                Map[Center_Coord()].Cell_Building() != bunker)
                return;
        }
    }
#endif
    // These missions are not replaced, but any target or destination cleared above stays cleared.
    if (Mission != MISSION_EATEN && Mission != MISSION_GUARD_AREA && Mission != MISSION_UNLOAD &&
        Mission != MISSION_PATROL)
        QueueMission(chosen, false);
}

// A vehicle that cannot fire on the move cannot reload on it either: each moving frame pushes the
// next round one frame further away.
void UnitClass::Reload() {
    UnitTypeClass const* const type = Class;
    if (type != nullptr && !type->MobileFire && Locomotor && Locomotor->Is_Moving()) {
        if (ReloadTimer.Is_Active()) {
            // With 10 frames left the timer is set to 11, and the passing frame brings it back to
            // 10, so the wait stands still while the vehicle moves.
            ReloadTimer = ReloadTimer.Value() + 1;
        } else if (ReloadTimer.Value() > 0) {
            // A timer that is not running has its stored delay lengthened instead, which does not
            // start it.
            ReloadTimer.Delay += 1;
        }
    }
    FootClass::Reload();
}
