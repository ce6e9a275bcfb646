// The service buildings at work: construction yards while they build, hospitals that heal and
// armouries that promote the soldier inside, repair depots that mend and rearm the vehicle on
// their pad for money, and reload pads that rearm their aircraft.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/foot.h"

namespace building_service {

// The radio messages of the service missions.
constexpr RadioMessageType RADIO_OVER_AND_OUT = RadioMessageType(3);
constexpr RadioMessageType RADIO_NO = RadioMessageType(10);
constexpr RadioMessageType RADIO_IN_PLACE = RadioMessageType(19);
constexpr RadioMessageType RADIO_REPAIR_STEP = RadioMessageType(28);
constexpr RadioMessageType RADIO_AMMO_FULL = RadioMessageType(29);
constexpr RadioMessageType RADIO_RELOAD_ROUND = RadioMessageType(31);
constexpr RadioMessageType RADIO_CANT_PAY = RadioMessageType(32);
constexpr RadioMessageType RADIO_REPAIRED = RadioMessageType(33);

// The slots the service buildings play, by number.
constexpr BAnimType SLOT_ACTIVE = BAnimType(3);
constexpr BAnimType SLOT_PRE_PRODUCTION = BAnimType(7);
constexpr BAnimType SLOT_PRODUCTION = BAnimType(8);
constexpr BAnimType SLOT_SPECIAL = BAnimType(10);
constexpr BAnimType SLOT_SPECIAL_TWO = BAnimType(11);
constexpr BAnimType SLOT_SPECIAL_THREE = BAnimType(12);
constexpr BAnimType SLOT_IDLE = BAnimType(18);

// A hover or ship user docks this far from the pad, any other closer than the land limit.
int const WATER_DOCK_LIMIT = 200;
int const LAND_DOCK_LIMIT = 100;
// Within this of the pad the depot stops the user itself.
int const GUIDE_LIMIT = 199;
int const RELOAD_PAD_IDLE = 3;
int const OTHER_BUILDING_WAIT = 15;

int Minutes(double rate) {
    return int(rate * 900.0);
}

// The slot's look at the building's health: damaged at or below the yellow condition.
void Play(BuildingClass& building, BAnimType slot) {
    // Without rules loaded the building counts as undamaged.
    bool const damaged = Rule != nullptr && building.Get_Health_Ratio() <= Rule->ConditionYellow;
#if TV2_EDITION_QM
    building.Begin_Anim(slot, damaged, 0);
#else
    building.Begin_Anim(slot, damaged, building.Occupants.Count() > 0, 0);
#endif
}

bool Playing(BuildingClass const& building, BAnimType slot) {
    return building.Anims[slot] != nullptr;
}

// The depot's pad is empty again: the pad light off, the arm back.
void Depot_At_Rest(BuildingClass& building) {
    // Repair step 2 calls this on each way out: unit gone, owner unable to pay, or work finished.
    building.End_Anim(SLOT_PRODUCTION);
    building.End_Anim(SLOT_SPECIAL_TWO);
    Play(building, SLOT_SPECIAL_THREE);
    Play(building, SLOT_ACTIVE);
}

// The progress starts again: stage 0, timer running from now with a delay of one frame.
void Start_Progress(StageClass& progress) {
    progress.Set_Stage(0);
    progress.Step = 1;
    progress.Set_Rate(1);
}

// The hospital and armoury step their progress by hand.
void Advance_Progress(StageClass& progress) {
    // Works out the frames left on the timer and moves on by at most one stage per call, however
    // late the call comes. With a delay of 1 started at frame 100, a call at frame 100 changes
    // nothing; one at frame 101 adds Step to the stage and reloads the timer from Rate. A Rate of
    // 0 stops the progress.
    int left = progress.Timer.Delay;
    // The subtraction is unsigned so that a frame counter that wraps round still gives the right
    // difference.
    int const elapsed = int(unsigned(Frame) - unsigned(progress.Timer.StartedAt));
    if (progress.Timer.StartedAt != -1 && elapsed < left) {
        left -= elapsed;
    } else {
        left = 0;
    }
    if (left == 0 && progress.Rate != 0) {
        progress.Stage += progress.Step;
        progress.IsChanged = true;
        progress.Timer = progress.Rate;
    } else {
        progress.IsChanged = false;
    }
}

// The cast is valid only for these three kinds. Anything else, a building for example, gives null,
// and callers must be ready for that.
FootClass* Foot_Of(TechnoClass* techno) {
    if (techno == nullptr) return nullptr;
    RTTIType const kind = techno->Fetch_RTTI();
    return kind == RTTI_UNIT || kind == RTTI_INFANTRY || kind == RTTI_AIRCRAFT
               ? static_cast<FootClass*>(techno)
               : nullptr;
}

// The argument must not be null; Depot_Step has ruled that out before it asks.
bool Rides_On_Water(TechnoClass const* techno) {
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    if (type == nullptr) return false;
    return type->Locomotor == LocomotionClass::CLSIDs::Hover ||
           type->Locomotor == LocomotionClass::CLSIDs::Ship;
}

// False also for a null foot or one without a locomotor, so "not powered" doesn't prove that there
// is an engine to switch on.
bool Loco_Powered(FootClass* foot) {
    return foot != nullptr && foot->Locomotor && foot->Locomotor->Is_Powered();
}

// Undoes the Power_Off of repair step 1. Each path that lets a unit drive again has to come
// through here, or it would stay dead on the pad.
void Loco_On(FootClass* foot) {
    if (foot != nullptr && foot->Locomotor && !foot->Locomotor->Is_Powered()) foot->Locomotor->Power_On();
}

bool Is_Local_Players(BuildingClass const& building) {
    return building.House != nullptr && building.House == PlayerPtr;
}

void Announce_Repaired(BuildingClass const& building) {
    // The voice follows only when the radar event is accepted, so a refused event stays silent
    // too.
    if (Submit_Radar_Event(RADAREVENT_UNIT_REPAIRED, building.Get_Cell())) VoxClass::Play("EVA_UnitRepaired");
}

// The patient next in the hold steps out, anywhere.
void Let_Out_Patient(BuildingClass& building) {
    FootClass* const patient = building.Cargo.Detach_Object();
    if (patient == nullptr) return;
#if TV2_EDITION_QM
    building.Exit_Object(patient, CELL_NONE);
#else
    building.Exit_Object(patient);
#endif
}

// The serviced unit on the pad leaves: to the depot's remembered target or its exit cell, or, for
// a computer's unit with a target of its own, to that target.
void Send_Serviced_Away(BuildingClass& b, TechnoClass* contact) {
    // A human's unit ignores its own ArchiveTarget and loses it here; only a computer's or
    // ownerless unit drives to it. If no valid cell is found, no order is given and no sign-off is
    // sent, so the unit keeps its contact with the depot.
    FootClass* const foot = Foot_Of(contact);
    if (foot == nullptr) return;
    Loco_On(foot);
    bool const human = foot->House != nullptr && foot->House->Is_Human_Player();
    if (foot->ArchiveTarget == nullptr || human) {
        Cell destination = CELL_NONE;
        if (b.ArchiveTarget != nullptr) {
            // A cell is 256 units wide, so X 2700 falls in cell column 10.
            Coord const at = b.ArchiveTarget->Center_Coord();
            destination = Cell(short(at.X / 256), short(at.Y / 256));
        } else {
#if TV2_EDITION_QM
            destination = b.Find_Exit_Cell(foot, CELL_NONE);
#else
            destination = b.Find_Exit_Cell(foot);
#endif
        }
        if (destination != CELL_NONE && Map.Is_Valid(destination)) {
            foot->QueueMission(MISSION_MOVE, false);
            foot->Assign_Destination(&Map[destination], true);
            foot->ArchiveTarget = nullptr;
            b.Transmit_Message(RADIO_OVER_AND_OUT, foot);
        }
    } else {
        foot->QueueMission(MISSION_MOVE, false);
        foot->Assign_Destination(foot->ArchiveTarget, true);
        foot->ArchiveTarget = nullptr;
        b.Transmit_Message(RADIO_OVER_AND_OUT, foot);
    }
}

// Runs the depot as three steps: 0 waits for the unit to reach the pad, 1 brings it to rest and
// decides what it needs, 2 repairs it bit by bit. The return value is the delay before the next
// call: 1 while something is being watched closely, the mission's normal delay otherwise.
int Depot_Step(BuildingClass& b) {
    MissionControlClass const* const control = b.Current_Mission_Control();
    int const rate = control != nullptr ? control->Normal_Delay() : 1;
    TechnoClass* const contact = b.Radio_Link(0);
    FootClass* const foot = Foot_Of(contact);

    switch (b.MissionStep) {
    case 0:
        if (contact == nullptr) {
            b.End_Anim(SLOT_PRODUCTION);
            b.End_Anim(SLOT_SPECIAL_TWO);
            Play(b, SLOT_SPECIAL_THREE);
            Play(b, SLOT_ACTIVE);
            b.QueueMission(MISSION_GUARD, true);
            return 1;
        }
        b.IsReadyToCommence = false;
        {
            // The comparison below is strict: at distance 150 a hover unit counts as docked while
            // a wheeled one must come closer.
            int const limit = Rides_On_Water(contact) ? WATER_DOCK_LIMIT : LAND_DOCK_LIMIT;
            if (b.Transmit_Message(RADIO_IN_PLACE, contact) == RADIO_ROGER &&
                b.DistanceToDockingCoord(contact) < limit) {
                b.MissionStep = 1;
                return 3;
            }
        }
        // Not docked yet, so the engine must be running for the unit to come nearer.
        Loco_On(foot);
        return rate;

    case 1: {
        if (contact == nullptr) {
            // The unit left while the arm was out. The first call starts the return animation,
            // later calls wait until that slot is empty, and only then does the depot go back to
            // guard.
            if (Playing(b, SLOT_PRODUCTION) || Playing(b, SLOT_SPECIAL_TWO)) {
                Play(b, SLOT_SPECIAL_THREE);
                Play(b, SLOT_ACTIVE);
                b.End_Anim(SLOT_PRODUCTION);
                b.End_Anim(SLOT_SPECIAL_TWO);
            }
            if (Playing(b, SLOT_SPECIAL_THREE)) return 1;
            b.IsReadyToCommence = true;
            b.QueueMission(MISSION_GUARD, true);
            return 1;
        }
        if (Playing(b, SLOT_PRODUCTION)) return 1;
        // Settling takes several calls: wait while the unit moves, then cut its power, and on a
        // later call, with power already off, drop any destination it still has. Every docked unit
        // falls under this limit, since even the water limit admits only distances below 200.
        if (b.DistanceToDockingCoord(contact) <= GUIDE_LIMIT) {
            if (Loco_Powered(foot)) {
                if (foot->Locomotor->Is_Moving_Now()) return 1;
                foot->Locomotor->Power_Off();
                return 1;
            }
            if (foot != nullptr && foot->Destination != nullptr) foot->AbortMotion();
        }
        // The unit no longer reports being in place, so it gets its power back to correct its
        // position.
        if (b.Transmit_Message(RADIO_IN_PLACE, contact) != RADIO_ROGER) {
            Loco_On(foot);
            return rate;
        }
        TechnoTypeClass const* const kind = contact->Techno_Type_Class();
        // A type with ManualReload qualifies even at full health, because the depot also rearms.
        bool const needs = contact->Get_Health_Ratio() < 1.0 || (kind != nullptr && kind->ManualReload);
        // The request goes out whether or not the unit needs anything, but its answer counts only
        // if it does.
        RadioMessageType const answer = b.Transmit_Message(RADIO_REPAIR_STEP, contact);
        if (needs && (answer == RADIO_ROGER || answer == RADIO_REPAIRED)) {
            bool const human = contact->House != nullptr && contact->House->Is_Human_Player();
            // A flagged unit without a human owner is sold instead of repaired, and the depot
            // returns to step 0 for the next one.
            if (contact->HarvestReturnFlag && !human) {
                contact->Sell_Back(1);
                b.MissionStep = 0;
                b.IsReadyToCommence = true;
            } else {
                if (Is_Local_Players(b)) VoxClass::Play("EVA_Repairing");
                b.MissionStep = 2;
                Play(b, SLOT_SPECIAL);
                b.End_Anim(SLOT_ACTIVE);
                b.End_Anim(SLOT_IDLE);
                b.IsReadyToCommence = false;
                Start_Progress(b.RepairProgress);
            }
        } else if (contact->Get_Health_Ratio() >= 1.0 && !Loco_Powered(foot)) {
            // Reached by a unit at full health that needs nothing, or whose rearming request was
            // turned down. The power check holds it back until it has been brought to rest.
            Send_Serviced_Away(b, contact);
        }
        return rate;
    }

    case 2: {
        if (contact == nullptr) {
            Depot_At_Rest(b);
            b.MissionStep = 1;
            return 1;
        }
        // A rate of 0 would leave the stage standing still and the repair without end.
        if (b.RepairProgress.Rate == 0) b.RepairProgress.Rate = 1;
        b.RepairProgress.Graphic_Logic();
        // One repair step is due each time the stage reaches this count; a URepairRate of 0.016
        // means 14 stages.
        if (b.RepairProgress.Fetch_Stage() < Minutes(Rule->URepairRate)) return 1;
        // The stage isn't reset here, so the step follows as soon as the unit is in place again.
        if (b.Transmit_Message(RADIO_IN_PLACE, contact) != RADIO_ROGER) return 1;
        b.IsReadyToCommence = false;
        b.RepairProgress.Set_Stage(0);
        RadioMessageType const answer = b.Transmit_Message(RADIO_REPAIR_STEP, contact);
        // Roger means there is more to mend, so the depot stays in step 2 for another interval.
        if (answer == RADIO_ROGER) return 1;
        if (answer == RADIO_CANT_PAY) {
            // The voice needs an empty purse; an owner who has some money, but too little, hears
            // nothing.
            if (Is_Local_Players(b) && b.House->Available_Money() <= 0)
                VoxClass::Play("EVA_InsufficientFunds");
            Depot_At_Rest(b);
            // The unit stays in contact, so step 1 asks again and repair can resume once the
            // request is granted.
            b.MissionStep = 1;
            return 1;
        }
        // Any answer other than roger or lack of money ends the repair as finished.
        if (Is_Local_Players(b)) Announce_Repaired(b);
        Depot_At_Rest(b);
        b.MissionStep = 1;
        Send_Serviced_Away(b, contact);
        return 1;
    }

    default:
        return rate;
    }
}

} // namespace building_service

// The type flags are tested in a fixed order and the first match decides, so a type with several
// of them behaves as the earliest one. The return value is the delay before the next call.
int BuildingClass::Do_MISSION_REPAIR() {
    using namespace building_service;
    MissionControlClass const* const control = Current_Mission_Control();
    int const rate = control != nullptr ? control->Normal_Delay() : 1;
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return OTHER_BUILDING_WAIT;
#if TV2_EDITION_QM
    if (type->Bunker) UpdateBunker();
#endif

    if (type->ConstructionYard) {
        if (MissionStep == 0) {
            Begin_Mode(BSTATE_ACTIVE);
            Play(*this, SLOT_PRE_PRODUCTION);
            MissionStep = 2;
        } else if (MissionStep == 2 && !HasAnyLink()) {
            // The yard keeps its animation for as long as any radio link is held, and goes to
            // guard once the last is gone.
            QueueMission(MISSION_GUARD, false);
            End_Anim(SLOT_PRE_PRODUCTION);
        }
        return 1;
    }

    if (type->Hospital || type->Armory) {
        // A type marked as both works as a hospital.
        bool const armory = !type->Hospital;
        if (MissionStep == 0) {
            MissionStep = 2;
            IsReadyToCommence = false;
            Start_Progress(RepairProgress);
            // The charge is spent at the start of the treatment, not at its end, and never drops
            // below 0. An armoury always pays; a hospital only if its type's Ammo isn't -1.
            if (armory || type->Ammo != -1) Ammo = Ammo > 0 ? Ammo - 1 : 0;
            return rate;
        }
        if (MissionStep != 2) return rate;
        Advance_Progress(RepairProgress);
        // The stage moves once per call at most, so the delay returned sets the pace. With an
        // IRepairRate of 0.01, 9 stages are needed: about 9 frames in a hospital, but about 9
        // normal mission delays in an armoury.
        if (RepairProgress.Fetch_Stage() < Minutes(Rule->IRepairRate)) return armory ? rate : 1;
        if (armory) {
            if (TechnoClass* const patient = Radio_Link(0)) {
                // One rank per visit: a rookie becomes veteran, anyone else elite.
                if (patient->Veterancy.Is_Rookie()) {
                    patient->Veterancy.Set_Veteran(true);
                } else {
                    patient->Veterancy.Set_Elite(true);
                }
            }
            Let_Out_Patient(*this);
            QueueMission(MISSION_GUARD, false);
            return rate;
        }
        IsReadyToCommence = false;
        // Starts the next interval, so that a patient who needs more healing gets one step per
        // interval. Roger falls to the default case and keeps the patient inside.
        RepairProgress.Set_Stage(0);
        switch (int(Transmit_Message(RADIO_REPAIR_STEP, Radio_Link(0)))) {
        case RADIO_NO:
            Let_Out_Patient(*this);
            QueueMission(MISSION_GUARD, false);
            break;
        case RADIO_CANT_PAY:
            Let_Out_Patient(*this);
            break;
        case RADIO_REPAIRED:
            if (House != nullptr && House->Is_Player_Control()) {
                Announce_Repaired(*this);
                VocClass::PlayAt(Rule->HealCrateSound, Center_Coord(), nullptr);
            }
            Let_Out_Patient(*this);
            QueueMission(MISSION_GUARD, false);
            break;
        default:
            break;
        }
        return 1;
    }

    if (type->UnitRepair) return Depot_Step(*this);

    if (type->UnitReload) {
        bool serviced = false;
        for (int i = 0; i < Links.Length(); ++i) {
            TechnoClass* const contact = Links[i];
            if (contact == nullptr) continue;
            // Ends the service for one aircraft: it leaves its sleep for guard, then carries on
            // along its waypoint path.
            auto release = [&] {
                contact->Enter_Idle_Mode(false, true);
                contact->Set_Mission(MISSION_GUARD);
                if (FootClass* const foot = Foot_Of(contact)) foot->Advance_Waypoint_Path();
            };
            // Full ammunition alone isn't enough; a damaged aircraft stays for the repair step
            // further down.
            if (Transmit_Message(RADIO_AMMO_FULL, contact) == RADIO_ROGER &&
                contact->Techno_Type_Class() != nullptr &&
                contact->Strength == contact->Techno_Type_Class()->Strength) {
                release();
                continue;
            }
            // Still on its way in, so it is left alone and doesn't count as serviced.
            if (contact->Mission == MISSION_ENTER) continue;
            if (Transmit_Message(RADIO_IN_PLACE, contact) != RADIO_ROGER) continue;
            // The first pass only puts the aircraft to sleep; loading starts on a later pass, when
            // it is sleeping.
            if (contact->Mission != MISSION_SLEEP) {
                contact->QueueMission(MISSION_SLEEP, false);
                serviced = true;
                continue;
            }
            // One round per pass. Only when the round is refused is a repair step tried, and when
            // that isn't granted either, the aircraft is released.
            if (Transmit_Message(RADIO_RELOAD_ROUND, contact) == RADIO_ROGER) {
                serviced = true;
                continue;
            }
            serviced = true;
            if (Transmit_Message(RADIO_REPAIR_STEP, contact) != RADIO_ROGER) release();
        }
        // One delay covers all linked aircraft: a ReloadRate of 0.05 gives 45 frames between
        // passes. If none was serviced, the pad returns to guard.
        if (serviced) return Minutes(Rule->ReloadRate);
        QueueMission(MISSION_GUARD, false);
        return RELOAD_PAD_IDLE;
    }

    return OTHER_BUILDING_WAIT;
}
