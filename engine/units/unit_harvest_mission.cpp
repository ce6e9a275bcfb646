// A harvester's round trip between the field and its refinery, and what a vehicle does when told
// to unload: transports let their passengers out, harvesters empty their hold into the refinery,
// deployers deploy and deploy-to-fire types fire.
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/cargo.h"
#include "combat/slavemanager.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "triggers/tag.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace unit_harvest_mission {

// The harvest mission's steps.
enum HarvestStep : int {
    // LOOKING leads to HARVESTING when a field is found, to FINDHOME when the hold is already
    // full, and to GOINGTOIDLE when the search fails and no destination is left.
    LOOKING = 0,
    HARVESTING = 1,
    FINDHOME = 2,
    HEADINGHOME = 3,
    GOINGTOIDLE = 4,
};

// The transport's unloading steps (2 is not used).
enum UnloadStep : int {
    // These values share MissionStep with the dump steps below, so 3 and 4 mean different things
    // to a transport and a harvester. The branch taken in Do_MISSION_UNLOAD decides which set
    // applies.
    INITIAL_CHECK = 0,
    MANEUVERING = 1,
    OPEN_DOOR = 3,
    GET_OUT = 4,
};

// The dumping harvester's steps.
enum DumpStep : int {
    // There is no step for the start of a dump: a cleared IsDumping marks the first pass, whatever
    // MissionStep holds at that moment.
    DUMPING = 3,
    DUMPED = 4,
};

// Stages a harvester gathers before it asks whether the cell gives more.
int const HARVEST_STAGES = 8;
// A harvester with nothing to gather anywhere asks again after this.
int const NO_RESOURCE_WAIT = 105;
// A refinery closer than this is driven to directly, not through its queueing cell.
int const QUEUE_DISTANCE = 768;
// Facing east: the facing's top nine bits read 127 or 128.
unsigned const EAST = 0x4000;
// A turning harvester asks again after this.
int const TURN_WAIT = 5;
// Also the wait after a transport afloat has been sent towards a shore cell.
int const TRANSPORT_MOVING_WAIT = 10;
// Cast to RadioMessageType when sent: by a harvester that is done with its dock, and by a deployer
// before its first try.
int const RADIO_RELEASE = 3;

// The three-dimensional distance of the two centres, truncated.
int Centre_Distance(ObjectClass const& a, ObjectClass const& b) {
    Coord const p = a.Center_Coord();
    Coord const q = b.Center_Coord();
    // Widened before subtracting and squaring: a difference of 50000 squared is 2.5 billion, more
    // than a 32-bit int holds. Differences of 768, 1024 and 0 give 1280.
    double const dx = double(p.X) - double(q.X);
    double const dy = double(p.Y) - double(q.Y);
    double const dz = double(p.Z) - double(q.Z);
    return int(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// The type's refinery kinds as the dock search takes them.
void Dock_Types(UnitTypeClass const* type, TypeList<BuildingTypeClass*>& list) {
    // The dock search wants a list of non-const pointers, so the entries are copied into the
    // caller's list and only their constness is cast away.
    for (int i = 0; i < type->Dock.Count(); ++i) list.Add(const_cast<BuildingTypeClass*>(type->Dock[i]));
}

// The building in the vehicle's cell, or the contact whose dock is that cell: a refinery's dock
// cell is left out of the cells it occupies, so the cell itself names no building.
BuildingClass* Building_Under(UnitClass const& unit) {
    Cell const here = unit.Get_Cell();
    if (BuildingClass* const building = Map[here].Cell_Building()) return building;
    TechnoClass* const contact = unit.Radio_Link(0);
    // The cast below is valid only for a building, so the kind of the contact is checked first.
    if (contact == nullptr || contact->Fetch_RTTI() != RTTI_BUILDING) return nullptr;
    auto* const dock = static_cast<BuildingClass*>(contact);
    Coord const point = dock->Docking_Coord(&unit);
    // Coordinates count 256 to a cell: a docking X of 2688 lies in cell column 10. A contact whose
    // dock is elsewhere does not count, so a harvester still on its way gets null.
    return Cell(short(point.X / 256), short(point.Y / 256)) == here ? dock : nullptr;
}

// Accepts null, so the result of Building_Under can be passed in unchecked.
bool Is_Harvest_Building(BuildingClass const* building) {
    return building != nullptr && building->Class != nullptr &&
           (building->Class->Refinery || building->Class->Weeder);
}

// A unit without a locomotor counts as standing still.
bool Driving(UnitClass const& unit) {
    return unit.Locomotor && unit.Locomotor->Is_Moving_Now();
}

bool Facing_East(UnitClass const& unit) {
    // Dropping the low seven bits leaves a window of 256 raw values, 0x3F80 to 0x407F, around due
    // east. A turn that ends slightly off still passes, where an exact comparison would order it
    // again.
    unsigned const top = unsigned(unit.PrimaryFacing.Current().Raw) >> 7;
    return top == 127 || top == 128;
}

// The compass cell `steps` away in 8-way direction `dir`.
Cell Step_Cell(Cell const& from, int dir, int steps) {
    Cell cell = from;
    // The mask wraps directions past 7, so 9 is taken as 1. Callers can add an offset to a facing
    // without wrapping it themselves.
    for (int i = 0; i < steps; ++i) cell = Adjacent_Cell(cell, FacingType(dir & 7));
    return cell;
}

bool Clear_For(FootClass const& passenger, Cell const& cell, int level) {
    // Must come before Map[cell] is used below, since a step from the map's edge can leave the
    // map.
    if (!Map.Is_Valid(cell)) return false;
    return passenger.Can_Enter_Cell(&Map[cell], FACING_NONE, level, nullptr, true) == MOVE_OK;
}

// The fill is compared for equality, so 39 of 40, or 0.975, is not full. Class is read unchecked:
// callers must have ruled out null.
bool Hold_Full(UnitClass const& unit) {
#if TV2_EDITION_QM
    return unit.Verdite_Load() == 1.0;
#else
    // Verdite_Load gives 0 in this edition for a type that is only a weeder, so weeders are
    // measured by Weed_Load instead.
    return (unit.Class->Weeder ? unit.Weed_Load() : unit.Verdite_Load()) == 1.0;
#endif
}

// Adds up the raw parts just as Harvesting does, so both see the same room. With 39.5 held of 40
// it returns 0.5, for which Harvesting asks the cell for int(0.5), that is nothing.
double Room_Left(UnitClass const& unit) {
    double held = 0.0;
    for (float const part : unit.VerditeStorage.Amounts) held += double(part);
    return double(unit.Class->Storage) - held;
}

// Gives both editions' searches one name. The caller reads CELL_NONE as no field nearby.
Cell Scan_Near(UnitClass& unit, int radius) {
#if TV2_EDITION_QM
    return unit.ScanForVerdite(radius, 0);
#else
    return unit.Search_For_Verdite(radius, false);
#endif
}

// The building's own look for the slot, damaged or not.
void Play_Slot(BuildingClass& building, BAnimType slot, bool damaged) {
#if TV2_EDITION_QM
    building.Begin_Anim(slot, damaged, 0);
#else
    building.Begin_Anim(slot, damaged, building.Occupants.Count() > 0, 0);
#endif
}

} // namespace unit_harvest_mission

// Each call carries out one step and returns the delay before the next. What must survive between
// calls is kept in MissionStep, ArchiveTarget and IsHarvesting.
int UnitClass::Do_MISSION_HARVEST() {
    using namespace unit_harvest_mission;
#if TV2_EDITION_QM
    // Slave-driven gatherers do not use the steps below; their manager picks the field.
    if (Class != nullptr && Class->ResourceGatherer && Class->ResourceDestination &&
        SlaveManager != nullptr) {
        SlaveManager->MoveToNewField();
        return Mission_Delay();
    }
#endif
    // From here on Class is known to be non-null, which Hold_Full, Room_Left and Dock_Types rely
    // on.
    if (Class == nullptr || (!Class->Harvester && !Class->Weeder)) return 450;
    // Tested on every call, so losing the last dock ends the round trip at whatever step it has
    // reached.
    if (!House_Owns_Dock()) {
        QueueMission(MISSION_GUARD, false);
        return 1;
    }
    // A type with both flags is handled as a weeder.
    bool const harvester = Class->Harvester && !Class->Weeder;
    // The rules give scan ranges in 256ths of a cell, the searches take whole cells: 1536 becomes
    // 6.
    int const short_scan = Rule->VerditeShortScan / 256;
    int const long_scan = Rule->VerditeLongScan / 256;

    switch (MissionStep) {
    case LOOKING: {
        if (harvester && Verdite_Load() == 1.0) {
            MissionStep = FINDHOME;
            return 1;
        }
        // Noted before ArchiveTarget is cleared, because the search below is told whether a field
        // was remembered.
        bool const remembered = ArchiveTarget != nullptr;
        // The field stored by HARVESTING on the way home. It is used once and then forgotten, so
        // an exhausted field is not returned to for ever.
        if (ArchiveTarget != nullptr) {
            Assign_Destination(ArchiveTarget, true);
            ArchiveTarget = nullptr;
        }
        IsHarvesting = false;
        bool found = false;
        if (Class->Weeder) {
            found = Goto_Weed(long_scan);
        } else {
            if (Class->Teleporter && Destination != nullptr) AbortMotion();
            found = Goto_Verdite(long_scan, !remembered);
        }
        if (found) {
            MissionStep = HARVESTING;
            IsHarvesting = true;
            return Mission_Delay();
        }
        // The techno's harvest-failure flag.
        if (Destination != nullptr) {
            // A destination is still set, perhaps the remembered field, so the step stays LOOKING
            // and the search is repeated on the next call.
            HarvestReturnFlag = false;
        } else if (ArchiveTarget == nullptr) {
            MissionStep = GOINGTOIDLE;
            // GOINGTOIDLE reads this flag. HarvestersStranded on the house keeps Do_MISSION_GUARD
            // from sending a computer player's harvester straight back into this mission.
            HarvestReturnFlag = true;
            if (Class->Harvester && House != nullptr) House->HarvestersStranded = true;
            return NO_RESOURCE_WAIT;
        } else {
            // ArchiveTarget was cleared above, so it can be set here only if the search itself set
            // it.
            Assign_Destination(ArchiveTarget, true);
        }
        return Mission_Delay();
    }

    case HARVESTING:
        // Harvesting sets the rate to 0 when the cell gives nothing. The counter has to be
        // restarted here, or the stage would never pass HARVEST_STAGES.
        if (Stage.Fetch_Rate() == 0) {
            Stage.Set_Stage(0);
            Stage.Set_Rate(Rule->HarvesterLoadRate);
            return 1;
        }
        // The order of the two tests matters: Harvesting takes from the cell, so it may run only
        // once the stage has reached 9. It also returns true while a destination is set, which
        // leaves a moving unit alone.
        if (Stage.Fetch_Stage() > HARVEST_STAGES && !Harvesting()) {
            IsHarvesting = false;
            // Less than a unit of room can never be filled: the harvester goes home as if full.
            if (Hold_Full(*this) || (harvester && Room_Left(*this) < 1.0)) {
                MissionStep = FINDHOME;
                // The next field is looked for now, while the unit still stands in this one, and
                // kept for LOOKING after the dump.
                Cell const more = Class->Weeder ? Search_For_Weed(short_scan) : Scan_Near(*this, short_scan);
                ArchiveTarget = more != CELL_NONE ? &Map[more] : nullptr;
                return 1;
            }
            // There is still room, so the unit moves to a patch nearby and stays in the HARVESTING
            // step.
            bool const more = Class->Weeder ? Goto_Weed(short_scan) : Goto_Verdite(short_scan, false);
            if (more) {
                IsHarvesting = true;
            } else if (Destination == nullptr) {
                // Goes home partly filled. With no field remembered, the next LOOKING starts
                // afresh with the long scan.
                ArchiveTarget = nullptr;
                MissionStep = FINDHOME;
            }
        }
        return 1;

    case FINDHOME: {
        TypeList<BuildingTypeClass*> dock_list;
        Dock_Types(Class, dock_list);
        TypeList<BuildingTypeClass*>* const docks = &dock_list;
        if (Class->Teleporter && Destination != nullptr && TryNearestDockBuilding(docks, 0, 0) != nullptr)
            AbortMotion();
        if (Destination == nullptr) {
            // The rules give this limit in cells: 5 cells become 1280, the unit Centre_Distance
            // returns.
            int const too_far =
                (Class->Teleporter ? Rule->ChronoHarvTooFarDistance : Rule->HarvesterTooFarDistance) * 256;
            BuildingClass* const free_dock = TryNearestDockBuilding(docks, 0, 0);
            // The greeting comes last in the chain, so a refinery that is too far away is never
            // contacted. Any other answer than RADIO_ROGER falls through to waiting near a
            // refinery.
            if (free_dock != nullptr && Centre_Distance(*this, *free_dock) <= too_far &&
                Transmit_Message(RADIO_HELLO, free_dock) == RADIO_ROGER) {
                MissionStep = HEADINGHOME;
                return Mission_Delay();
            }
            // Busy refineries also answer while the scenario counter is raised.
            ScenarioInit++;
            BuildingClass* const any_dock = TryNearestDockBuilding(docks, 0, 1);
            // Lowered straight after the search, as the counter is global and must end where it
            // began.
            ScenarioInit--;
            // A unit that does not teleport and is within 768, three cells, gets no new
            // destination and simply asks again on the next call.
            if (any_dock != nullptr &&
                (Centre_Distance(*this, *any_dock) > QUEUE_DISTANCE || Class->Teleporter)) {
                Cell const corner = any_dock->Get_Cell();
                Point2D const offset =
                    any_dock->Class != nullptr ? any_dock->Class->QueueingCell : Point2D{0, 0};
                // The offset is in cells: a refinery at 40,50 with an offset of 4,1 queues at
                // 44,51. That cell may be taken, hence the search for a usable one near it.
                Cell const queue(short(corner.X + offset.X), short(corner.Y + offset.Y));
                Cell const near =
                    Map.Nearby_Location(queue, SpeedType(2), -1, MZONE_NORMAL, false, Point2D{1, 1}, false,
                                        false, false, false, CELL_NONE, false, false);
                Assign_Destination(near != CELL_NONE ? &Map[near] : nullptr, true);
            }
        }
        return Mission_Delay();
    }

    case HEADINGHOME:
        QueueMission(MISSION_ENTER, false);
        return 1;

    case GOINGTOIDLE:
        if (HarvestReturnFlag) {
            bool repair_bay = false;
#if TV2_EDITION_QM
            for (int i = 0; House != nullptr && i < Rule->RepairBay.Count() && !repair_bay; ++i)
                repair_bay = House->Buildings_Of(Rule->RepairBay[i]) > 0;
#else
            repair_bay =
                House != nullptr && Rule->RepairBay != nullptr && House->Buildings_Of(Rule->RepairBay) > 0;
#endif
            QueueMission(repair_bay ? MISSION_REPAIR : MISSION_HUNT, false);
        }
        // A unit idling on the dock would be in the way of the next harvester, so it is sent to a
        // cell nearby.
        if (Is_Harvest_Building(Building_Under(*this))) {
            Cell const away = Nearby_Location(this);
            if (away != CELL_NONE) Assign_Destination(&Map[away], true);
        }
        QueueMission(MISSION_GUARD, false);
        return Mission_Delay();

    default:
        return Mission_Delay();
    }
}

// The kinds of unloading are tried in a fixed order and the first that fits takes the call. A type
// that carries passengers is therefore handled as a transport even if it could also deploy.
int UnitClass::Do_MISSION_UNLOAD() {
    using namespace unit_harvest_mission;
    if (Class == nullptr) return FootClass::Do_MISSION_UNLOAD();
#if TV2_EDITION_QM
    // Both sides must agree: the building in this cell is a bunker and it is the one this unit is
    // linked to.
    if (BuildingClass* const bunker = Building_Under(*this);
        bunker != nullptr && bunker->Class != nullptr && bunker->Class->Bunker && BunkerLink == bunker) {
        bunker->EmptyBunker();
        return Mission_Delay();
    }
#endif

    if (Class->Passengers > 0) {
        switch (MissionStep) {
        case INITIAL_CHECK: {
            if (Driving(*this)) return TRANSPORT_MOVING_WAIT;
            bool const on_water = Map[Get_Cell()].Land == LAND_WATER;
            // Afloat with no destination, the transport first heads for a shore cell. Otherwise it
            // tries to unload where it stands.
            if (!on_water || Destination != nullptr) {
                Cell exit = CELL_NONE;
                DirType const dir = Desired_Load_Dir(nullptr, exit);
                if (Cargo.How_Many() > 0 && exit != CELL_NONE) {
                    // A transport with turret weapons keeps one passenger back unless only one is
                    // aboard: of 5, 4 get out; a single one leaves.
                    if (Has_Turret_Weapons()) PassengersToKeep = Cargo.How_Many() == 1 ? 0 : 1;
                    // An eighth of a turn is 65536 / 8 = 8192, so direction 2 becomes 16384, due
                    // east.
                    if (Locomotor)
                        Locomotor->Do_Turn(DirType{static_cast<unsigned short>((dir.Raw & 7) * 8192), 0});
                    MissionStep = MANEUVERING;
                    return 1;
                }
                QueueMission(MISSION_GUARD, false);
                return Mission_Delay();
            }
            Cell const shore =
                Map.Nearby_Location(Get_Cell(), SpeedType(2), -1, MZONE_NORMAL, false, Point2D{1, 1}, false,
                                    false, false, false, CELL_NONE, false, false);
            if (shore != CELL_NONE) Assign_Destination(&Map[shore], true);
            return TRANSPORT_MOVING_WAIT;
        }
        case MANEUVERING:
            // The exit side is worked out from the current facing, so the turn has to be over
            // first.
            if (!PrimaryFacing.Is_Rotating()) MissionStep = OPEN_DOOR;
            return 1;
        case OPEN_DOOR: {
            // One passenger leaves per call; the step stays OPEN_DOOR until only those to be kept
            // remain.
            if (Cargo.How_Many() > PassengersToKeep) {
                FootClass* const passenger = Cargo.Detach_Object();
                if (passenger != nullptr) {
                    Cell const here = Get_Cell();
                    int const level = Map[here].Level;
                    // Adds half a turn, then half of an eighth to round to the nearest direction.
                    // Facing east, 0x4000 becomes 0xC000, then 0xD000, and the shift gives 6,
                    // west. The mask wraps a sum that rounds up to 8.
                    int const rear =
                        (((PrimaryFacing.Current().Raw + 0x8000u) & 0xFFFFu) + 0x1000u) >> 13 & 7;
                    bool placed = false;
                    bool prefer_far = true;
                    Cell chosen = CELL_NONE;
                    // The first round starts at the rear and wants two clear cells in a row. The
                    // second settles for the near cell alone and leaves out the direction straight
                    // behind.
                    for (int round = 0; round < 2 && !placed; ++round) {
                        for (int i = round == 0 ? 0 : 1; i < 8 && !placed; ++i) {
                            int const dir = (i + rear) & 7;
                            Cell const near = Step_Cell(here, dir, 1);
                            Cell const far = Step_Cell(here, dir, 2);
                            if (!Map.Is_Valid(near) || Map[near].Is_Bridge_Here()) continue;
                            if (!Clear_For(*passenger, near, level)) continue;
                            if (prefer_far && !Clear_For(*passenger, far, level)) continue;
                            Coord spot = COORD_NONE;
                            // Infantry get a free spot inside the cell, other passengers the
                            // centre of a cell that suits their speed type.
                            if (passenger->Fetch_RTTI() == RTTI_INFANTRY) {
                                spot = Map[near].Closest_Free_Spot(Map[near].Center_Coord(), false, false,
                                                                   false);
                            } else {
                                TechnoTypeClass const* const type = passenger->Techno_Type_Class();
                                Cell const free =
                                    Map.Nearby_Location(near, type != nullptr ? type->SpeedType : SPEED_TRACK,
                                                        -1, MZONE_NORMAL, false, Point2D{1, 1}, false, false,
                                                        false, false, CELL_NONE, false, false);
                                if (free != CELL_NONE) spot = Map[free].Center_Coord();
                            }
                            if (spot == COORD_NONE) continue;
                            ScenarioInit++;
                            placed =
                                passenger->Unlimbo(spot, DirType{static_cast<unsigned short>(dir * 8192), 0});
                            ScenarioInit--;
                            // The passenger appears beside the transport but is sent on to the far
                            // cell when that is clear, making room for the next one.
                            if (placed) chosen = prefer_far ? far : near;
                        }
                        prefer_far = false;
                    }
                    if (placed) {
#if TV2_EDITION_QM
                        if (Class->OpenTopped) ExitedOpenTopped(passenger);
                        passenger->Transporter = nullptr;
#endif
                        passenger->QueueMission(MISSION_MOVE, false);
                        passenger->Assign_Destination(&Map[chosen], true);
                        if (Team != nullptr) Team->AddMember(passenger, false);
                        if (Class->LeaveTransportSound != -1)
                            VocClass::PlayAt(Class->LeaveTransportSound, Center_Coord(), nullptr);
                    } else {
                        // The passenger was already detached, so it must be put back or it would
                        // be neither aboard nor on the map. Unloading then stops.
                        Cargo.Attach(passenger);
#if TV2_EDITION_QM
                        if (Class->Gunner) ReceiveGunner(passenger);
#endif
                        MissionStep = GET_OUT;
                    }
                }
            } else {
                MissionStep = GET_OUT;
            }
            return Mission_Delay();
        }
        case GET_OUT:
            QueueMission(MISSION_GUARD, false);
            // Lets Ready_To_Next_Mission accept the queued guard even if the locomotor still
            // reports movement.
            MissionDone = true;
            return Mission_Delay();
        default:
            return Mission_Delay();
        }
    }

#if TV2_EDITION_QM
    if (Class->DeployFire && !Class->IsSimpleDeployer) {
        CellClass* const own = &Map[Get_Cell()];
        Assign_Target(own);
        // When firing is not possible now, nothing is lost: the mission stays and the next call
        // tries again.
        if (Can_Fire(own, 0, true) == FIRE_OK) Fire_At(own, 0);
        return 14 + (Scen != nullptr ? Scen->RandomNumber(0, 2) : 0);
    }
#endif

    if (Class->Harvester || Class->Weeder) {
        TechnoClass* const contact = Radio_Link(0);
        if (contact == nullptr) {
            Enter_Idle_Mode(false, true);
            // Has to be cleared before the readiness test below, which refuses while IsDumping is
            // set.
            IsDumping = false;
            if (Driving(*this)) Stop_Driver();
            if (Ready_To_Next_Mission()) Commence();
            return 1;
        }
        if (!Facing_East(*this)) {
            // The turn is ordered only when none is running; the calls in between just wait.
            if (!PrimaryFacing.Is_Rotating() && Locomotor)
                Locomotor->Do_Turn(DirType{static_cast<unsigned short>(EAST), 0});
            return TURN_WAIT;
        }
        BuildingClass* const refinery = Building_Under(*this);
        // First pass at the dock: the stage counter is restarted from 0 so that it can time the
        // dump.
        if (!IsDumping) {
            IsDumping = true;
            Stage.Set_Stage(0);
            Stage.Step = 1;
            Stage.Set_Rate(1);
            if (Class->Harvester && refinery != nullptr)
                Play_Slot(*refinery, BANIM_PRE_PRODUCTION,
                          refinery->Get_Health_Ratio() <= Rule->ConditionYellow);
            MissionStep = DUMPING;
            return 1;
        }
        if (MissionStep == DUMPING) {
            if (refinery == nullptr) {
                Transmit_Message(RadioMessageType(RADIO_RELEASE));
                QueueMission(MISSION_HARVEST, true);
                return 1;
            }
            // An order for something other than harvesting, with a destination set, cuts the dump
            // short; whatever has not been unloaded stays aboard.
            bool finished =
                Destination != nullptr && MissionQueue != MISSION_NONE && MissionQueue != MISSION_HARVEST;
            // The rule times 900 is the number of stages per portion: 0.016 gives 14.4, truncated
            // to 14.
            if (Stage.Fetch_Stage() >= int(Rule->HarvesterDumpRate * 900.0)) {
#if TV2_EDITION_QM
                refinery->UpdateRefinerySmokeSystems();
#endif
                if (refinery->Anims[BANIM_SPECIAL_1] == nullptr) Play_Slot(*refinery, BANIM_SPECIAL_1, false);
                // Each portion is the whole of one kind, as every path past the empty check ends
                // in a break. A hold with kinds 0 and 2 needs two waits.
                for (int kind = 0; kind < 4; ++kind) {
                    float const amount = VerditeStorage.Amounts[kind];
                    if (amount <= 0.0f) continue;
                    VerditeStorage.Amounts[kind] = 0.0f;
                    // Weed goes to the weeder's own house, without the purifiers' bonus.
                    if (Class->Weeder) {
                        if (House != nullptr) House->Harvested_Weed(int(amount), kind);
                        break;
                    }
                    // The credit goes to the refinery's owner, which need not be the harvester's.
                    HouseClass* const owner = refinery->House;
                    if (owner == nullptr) break;
                    int factor = owner->OrePurifiers;
                    // Computer players outside GAME_NORMAL get extra purifiers by difficulty; the
                    // range checks guard the list index.
                    if (!owner->Is_Human_Player() && Session.Type != GAME_NORMAL &&
                        int(owner->Difficulty) >= 0 &&
                        int(owner->Difficulty) < Rule->AIVirtualPurifiers.Count())
                        factor += Rule->AIVirtualPurifiers[int(owner->Difficulty)];
                    owner->Give_Verdite(amount, kind);
                    // The bonus is added to the plain amount: 10 units with 2 purifiers and a
                    // bonus of 0.25 give 10 and then 5 more.
                    if (amount > 0.0f && factor > 0)
                        owner->Give_Verdite(float(factor) * Rule->PurifierBonus * amount, kind);
                    break;
                }
                Stage.Set_Stage(0);
                bool empty = true;
                for (float const part : VerditeStorage.Amounts) empty = empty && part <= 0.0f;
                if (empty) finished = true;
            }
            if (finished) {
                if (refinery->Class != nullptr && refinery->Class->Refinery)
                    Play_Slot(*refinery, BANIM_PRODUCTION, false);
                MissionStep = DUMPED;
                refinery->End_Anim(BANIM_SPECIAL_1);
            }
            return 1;
        }
        if (MissionStep == DUMPED) {
            // Holds the harvester at the dock until the production animation has left its slot.
            if (Class->Harvester && refinery != nullptr && refinery->Anims[BANIM_PRODUCTION] != nullptr)
                return 1;
            // Cleared before Ready_To_Next_Mission is asked, since that returns false during a
            // dump.
            IsDumping = false;
            if (Destination != nullptr && MissionQueue != MISSION_NONE && MissionQueue != MISSION_HARVEST) {
                if (Driving(*this)) Stop_Driver();
                if (Ready_To_Next_Mission()) Commence();
            } else {
                QueueMission(MISSION_HARVEST, false);
                if (Ready_To_Next_Mission()) {
                    Transmit_Message(RadioMessageType(RADIO_RELEASE));
                    Commence();
                }
            }
        }
        return 1;
    }

    if (Class->DeploysInto == nullptr) {
#if TV2_EDITION_QM
        if (Class->IsSimpleDeployer) {
            // The same order toggles: a deployed unit packs up, any other deploys.
            if (IsDeployed) {
                Undeploy();
            } else {
                Deploy();
            }
            if (IsFalling) return 1;
            // Guard waits until neither change is in progress.
            if (!IsDeploying && !IsUndeploying) {
                QueueMission(MISSION_GUARD, true);
            }
        }
#else
        if (Class->IsSimpleDeployer) QueueMission(MISSION_GUARD, true);
#endif
        return FootClass::Do_MISSION_UNLOAD();
    }

    switch (MissionStep) {
    case 0:
        // Falls through into step 1, so the release is sent once however many attempts follow.
        Transmit_Message(RadioMessageType(RADIO_RELEASE));
        MissionStep = 1;
        [[fallthrough]];
    case 1:
        if (Driving(*this)) {
            // While the unit still drives, a different queued order may take over; otherwise
            // deployment waits for it to stop.
            if (MissionQueue != MISSION_NONE && MissionQueue != MISSION_UNLOAD) Commence();
            break;
        }
        Try_To_Deploy();
        // A successful attempt can take the unit off the map, so its state is checked before any
        // new mission is queued.
        if (IsAlive && !IsInLimbo) {
            if (Deploying) {
                MissionStep = 2;
            } else {
                // A computer player's unit outside GAME_NORMAL hunts instead. For construction
                // vehicles Do_MISSION_HUNT then looks for a clear spot and tries again.
                bool const guard = Owner_Is_Human() || Session.Type == GAME_NORMAL;
                QueueMission(guard ? MISSION_GUARD : MISSION_HUNT, false);
            }
        }
        break;
    case 2:
        if (!Deploying) {
            Enter_Idle_Mode(false, true);
            Commence();
        } else if (!Try_To_Deploy() && Destination != nullptr) {
            // The attempt failed and the unit has somewhere to go, so deploying is given up; the
            // next call takes the idle branch above.
            Deploying = false;
        }
        break;
    default:
        break;
    }
    return Mission_Delay();
}
