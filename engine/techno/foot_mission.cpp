// What a foot object does on each of its missions: the routines the mission layer calls when the
// mission timer runs out, falling idle, suspending and restoring an order with its destination,
// the offer to defend a base, the threat scan under a team's limit, and the planning paths the
// local player lays out turned into orders.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/slavemanager.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/standin.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "techno/foot.h"
#include "triggers/tag.h"
#include "triggers/teamtype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

// The range bits of a threat request: near limits the scan to the threat range, wide widens it.
constexpr int THREAT_BIT_NEAR = 0x1;
constexpr int THREAT_BIT_WIDE = 0x2;

// The deck's flag lies on every lane of a deck; the owner's only on its centre lane.
bool Bridge_Level(CellClass const* cell) {
    return cell != nullptr && cell->Is_Bridge_Here();
}

bool Bridge_Level(Cell const& cell) {
    // The validity test has to come first, because the cell is looked up in the map only after it
    // passes.
    return Map.Is_Valid(cell) && Bridge_Level(&Map[cell]);
}

InfantryTypeClass const* Infantry_Type(FootClass const& foot) {
    if (foot.Fetch_RTTI() != RTTI_INFANTRY) return nullptr;
    return static_cast<InfantryClass const&>(foot).Class;
}

UnitTypeClass const* Unit_Type(FootClass const& foot) {
    if (foot.Fetch_RTTI() != RTTI_UNIT) return nullptr;
    return static_cast<UnitClass const&>(foot).Class;
}

bool Has_C4(FootClass const& foot, InfantryTypeClass const* infantry) {
    // The null test guards both sources: an object that is not infantry answers false even if it
    // has the ability.
    return infantry != nullptr && (infantry->C4 || foot.Has_Ability(ABILITY_C4));
}

bool Is_Building(AbstractClass const* thing) {
    return thing != nullptr && thing->Fetch_RTTI() == RTTI_BUILDING;
}

bool Owner_Is_Human(FootClass const& foot) {
    HouseClass const* const house = foot.Owner_HouseClass();
    return house != nullptr && house->Is_Human_Player();
}

Cell Team_Origin(TeamClass const* team) {
    return team != nullptr && team->Class != nullptr ? team->Class->Get_Origin() : CELL_NONE;
}

// The planning paths are the local player's.
WaypointPathClass* Player_Waypoint_Path(int path) {
    return Find_House_Path(PlayerPtr, path);
}

// Where the local player's base lies, for computer hunters that found nothing to fight.
Cell Player_Base_Centre() {
    if (PlayerPtr == nullptr) return CELL_NONE;
    Coord const centre = PlayerPtr->Get_Base_Coord();
    return centre != COORD_NONE ? Cell_Of(centre) : CELL_NONE;
}

// A free cell near the object that it can reach; the none cell when there is none.
Cell Free_Cell_Nearby(FootClass const& foot) {
    TechnoTypeClass const* const type = foot.Techno_Type_Class();
    if (type == nullptr) return CELL_NONE;
    Cell const start = Cell_Of(foot.Center_Coord());
    // A winged object searches with tracked speed, so the cell is judged by the rules for ground
    // movement.
    SpeedType const speed = type->SpeedType == SPEED_WINGED ? SPEED_TRACK : type->SpeedType;
    // The zone stays -1 when the type has no movement zone or the object stands off the map;
    // otherwise the search is tied to the zone the object is in now, at bridge or ground level.
    int zone = -1;
    if (int(type->MovementZone) != -1 && Map.Is_Valid(start))
        zone = Map.Get_Cell_Zone(&start, type->MovementZone, foot.OnBridge);
    return Map.Nearby_Location(start, speed, zone, type->MovementZone, foot.OnBridge, Point2D{1, 1}, false,
                               false, false, true, Cell(0, 0), false, false);
}

// A hovering attacker resting on the ground lifts off to a free cell before it fights.
void Hover_Off_Ground(FootClass& foot) {
    TechnoTypeClass const* const type = foot.Techno_Type_Class();
    // Only a height of exactly 0 counts as resting, so an object already in the air keeps its
    // destination.
    if (type == nullptr || !type->HoverAttack || foot.Get_Height_AGL() != 0) return;
    Cell const cell = Free_Cell_Nearby(foot);
    if (cell != CELL_NONE) foot.Assign_Destination(&Map[cell], true);
}

void Close_In(FootClass& foot) {
#if TV2_EDITION_QM
    foot.Approach_Target(false);
#else
    foot.Approach_Target();
#endif
}

#if TV2_EDITION_QM
// The close-quarters fighters' horizontal distance to the target, -1 when the rule does not hold.
int Close_Range_Distance(FootClass const& foot) {
    if (foot.Target == nullptr) return -1;
    InfantryTypeClass const* const infantry = Infantry_Type(foot);
    TechnoTypeClass const* const type = foot.Techno_Type_Class();
    // Two ways to qualify: an infantry type marked CloseRange, or any object whose primary weapon
    // reaches at most 512, which is two cells of 256. The distance leaves out height.
    bool close = infantry != nullptr && type != nullptr && type->CloseRange;
    if (!close) {
        WeaponDataStruct const* const primary = foot.Get_Class_Weapon_Data(0);
        close = primary != nullptr && primary->WeaponType != nullptr && primary->WeaponType->Range <= 512;
    }
    if (!close) return -1;
    Coord const own = foot.Center_Coord();
    Coord const them = foot.Target->Center_Coord();
    double const dx = double(own.X) - double(them.X);
    double const dy = double(own.Y) - double(them.Y);
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy));
}

bool In_Close_Band(int distance) {
    // The distance is whole, so 281 is outside the band and 282 inside, while 768, three cells, is
    // the last value that counts. The -1 from Close_Range_Distance is rejected by the first test.
    return distance >= 0 && double(distance) >= 281.6 && distance <= 768;
}
#endif

// A secondary weapon with an electric assault warhead charges an own building next to the object.
bool Try_Overpower(FootClass& foot) {
    WeaponDataStruct const* const secondary = foot.Get_Class_Weapon_Data(1);
    if (secondary == nullptr || secondary->WeaponType == nullptr) return false;
    WarheadTypeClass const* const warhead = secondary->WeaponType->Warhead;
    if (warhead == nullptr || !warhead->ElectricAssault) return false;
    TechnoClass* const building = Adjacent_Overpowerable(&foot);
    if (building == nullptr) return false;
    foot.Assign_Target(building);
    // The building is only a stopgap target. This flag makes Do_MISSION_ATTACK scan for a real
    // threat on its next passes and switch to the first one it finds.
    foot.SeekNextTarget = true;
    foot.QueueMission(MISSION_ATTACK, false);
    return true;
}

// A carrying locomotor that may end hands the own one back; true when that happened.
bool End_Carrier(FootClass& foot) {
    if (!foot.Locomotor) return false;
    IPiggyback* piggy = nullptr;
    if (FAILED(foot.Locomotor->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) ||
        piggy == nullptr)
        return false;
    bool ended = false;
    if (piggy->Is_Ok_To_End()) {
        ILocomotion* carried = nullptr;
        if (SUCCEEDED(piggy->End_Piggyback(&carried)) && carried != nullptr) {
            // The interface is released before Attach replaces the locomotor, and the pointer is
            // nulled so that the release at the end does not run a second time. Attach takes over
            // the reference End_Piggyback handed out, so carried must not be released here.
            piggy->Release();
            piggy = nullptr;
            foot.Locomotor.Attach(carried);
            ended = true;
        }
    }
    if (piggy != nullptr) piggy->Release();
    return ended;
}

bool Is_Locomotor_Moving(FootClass const& foot) {
    return foot.Locomotor && foot.Locomotor->Is_Moving();
}

int Walk(FootClass const& foot, Cell const& from, Cell const& to, bool from_bridge, bool to_bridge) {
    return Search.Test_Cell_Walk(from, to, &foot, from_bridge, to_bridge, MZoneType(-1));
}

// A threat the patrol may take up: objects only, never a cell.
ObjectClass* Patrol_Candidate(FootClass const& foot, Coord const& from) {
    AbstractClass* const found = foot.Greatest_Threat(ThreatType(THREAT_BIT_WIDE), from, false);
    // The scan may return something that is not an object. Testing the kind first is what makes
    // the downcast below valid.
    if (found == nullptr || !found->Is_Object_Kind()) return nullptr;
    return static_cast<ObjectClass*>(found);
}

// In weapon range now, or a short walk from the cell the patrol keeps to.
bool Within_Reach(FootClass& foot, ObjectClass* threat, CellClass const* from) {
    if (threat == nullptr) return false;
    if (foot.In_Range(threat, foot.What_Weapon_Should_I_Use(threat))) return true;
    if (from == nullptr) return false;
    // The leash is in cells of walking, not straight distance. With a Threat_Range of 2560 it is
    // 2560 / 256 + 6 = 16, so a walk of 15 is accepted and one of 16 is not.
    int const leash = foot.Threat_Range(2) / 256 + 6;
    Cell const to = Cell_Of(threat->Destination_Coord(nullptr));
    return Walk(foot, from->CellID, to, Bridge_Level(from), threat->Is_Moving_Onto_Bridge(nullptr)) < leash;
}

CellClass* Destination_Cell(FootClass const& foot) {
    return &Map[foot.Destination_Coord(nullptr)];
}

} // namespace

int FootClass::Rate_Delay() const {
    // Each call draws from the scenario's generator, so adding, dropping or reordering calls
    // shifts the numbers that later callers receive.
    return Current_Mission_Control()->Normal_Delay() + Scen->RandomNumber(0, 2);
}

AbstractClass* FootClass::Greatest_Threat(ThreatType threat, Coord const& from, bool enemy_only) const {
    bool const limited = ScanLimited;
    // Both range bits are cleared before near is set, so a wide request is narrowed rather than
    // combined: 0x2 becomes 0x1, and the other bits of the request pass through untouched.
    if (limited) threat = ThreatType((int(threat) & ~(THREAT_BIT_NEAR | THREAT_BIT_WIDE)) | THREAT_BIT_NEAR);
    AbstractClass* const found = TechnoClass::Greatest_Threat(threat, from, enemy_only);
    // A scan under the limit that found nothing lifts it for the caller's next one.
    if (limited && found == nullptr) const_cast<FootClass*>(this)->ScanLimited = false;
    return found;
}

TechnoClass* Adjacent_Overpowerable(FootClass* object) {
    if (object == nullptr) return nullptr;
    Cell const own = object->Get_Cell();
    for (int facing = FACING_N; facing < FACING_COUNT; facing++) {
        Cell const next = Adjacent_Cell(own, FacingType(facing));
        // A neighbour beyond the map edge is skipped before its cell is looked up.
        if (!Map.Is_Valid(next)) continue;
        BuildingClass* const building = Map[next].Cell_Building();
        if (building == nullptr || building->Class == nullptr || !building->Class->Overpowerable) continue;
        // The owner must be the same house; an ally's building does not count. With several
        // candidates the first in facing order from north wins.
        if (building->Owner_HouseClass() == object->Owner_HouseClass()) return building;
    }
    return nullptr;
}

int FootClass::Do_MISSION_MOVE() {
    // Idling needs all three: no destination, a locomotor at rest and nothing queued. Without the
    // locomotor test an object still finishing its last step would be stopped early, and without
    // the queue test a waiting order would be overtaken.
    if (Destination == nullptr && !Is_Locomotor_Moving(*this) && MissionQueue == MISSION_NONE) {
        Enter_Idle_Mode(false, true);
        return 1;
    }
    return Rate_Delay();
}

int FootClass::Do_MISSION_PATROL() {
    // MissionStep drives the patrol. Step 0 travels and watches for threats, step 1 fights, step 2
    // walks back while still watching, and step 3 rests until a destination appears. PatrolCell is
    // the spot the fight is leashed to, and ArchiveTarget holds the place to travel on to
    // afterwards.
    IsPatrolling = true;
    switch (MissionStep) {
    case 0: {
        CellClass* const heading = Destination_Cell(*this);
        ObjectClass* const threat = Patrol_Candidate(*this, Location);
        if (threat != nullptr && Within_Reach(*this, threat, heading)) {
            PatrolCell = heading;
            // The heading lies on a bridge the object is not moving onto, so a ground cell nearby
            // becomes the anchor instead. If there is none, the step stays 0 and the search is
            // repeated after a delay of 60.
            if (Bridge_Level(heading) && !Is_Moving_Onto_Bridge(nullptr)) {
                TechnoTypeClass const* const type = Techno_Type_Class();
                MZoneType const mzone = type != nullptr ? type->MovementZone : MZONE_NORMAL;
                SpeedType const speed = type != nullptr ? type->SpeedType : SPEED_TRACK;
                Cell const at = heading->CellID;
                Cell const ground =
                    Map.Nearby_Location(at, speed, Map.Get_Cell_Zone(&at, mzone, false), mzone, false,
                                        Point2D{1, 1}, false, true, false, false, Cell(0, 0), false, false);
                if (ground == CELL_NONE) {
                    PatrolCell = nullptr;
                    return 60;
                }
                PatrolCell = &Map[ground];
            }
            // The onward goal has to be saved before the destination is cleared below. The end of
            // the planned route is preferred, then the current destination, then the anchor cell.
            // A goal saved earlier is kept.
            if (ArchiveTarget == nullptr) {
                if (PlannedRoute.Count() > 0) {
                    Assign_Archive_Target(PlannedRoute[PlannedRoute.Count() - 1]);
                } else if (Destination != nullptr) {
                    Assign_Archive_Target(Destination);
                } else {
                    Assign_Archive_Target(PatrolCell);
                }
            }
            Assign_Destination(nullptr, true);
            Assign_Target(threat);
            MissionStep = 1;
            return Rate_Delay();
        }
        if (Destination != nullptr && Is_Locomotor_Moving(*this)) return Rate_Delay();
        // Idle mode must be entered while MissionStep is still 0. Enter_Idle_Mode does not resume
        // the waypoint path of a patrol in any other step, so setting 3 first would strand the
        // object between waypoints.
        Enter_Idle_Mode(false, true);
        MissionStep = 3;
        return 1;
    }
    case 1: {
        ObjectClass* threat =
            Target != nullptr && Target->Is_Object_Kind() ? static_cast<ObjectClass*>(Target) : nullptr;
        // This applies to allied buildings whose health is above ConditionRed; one at or below it
        // remains a valid target for the engineer.
        if (threat != nullptr && Is_Renovator() && Is_Building(threat) && House != nullptr &&
            House->Is_Ally(threat) && Rule != nullptr && threat->Get_Health_Ratio() > Rule->ConditionRed) {
            // An engineer mends only buildings that need it.
            Assign_Target(nullptr);
            threat = nullptr;
        }
        if (threat != nullptr && Within_Reach(*this, threat, PatrolCell)) {
            Close_In(*this);
            // Approaching may drop the target. The patrol then takes its saved goal back as
            // destination and returns to step 0, forgetting the anchor.
            if (Target != nullptr) return Rate_Delay();
            Assign_Destination(ArchiveTarget, true);
            Assign_Archive_Target(nullptr);
            PatrolCell = nullptr;
            MissionStep = 0;
            return 45;
        }
        if (Target == nullptr) {
            Coord const around = PatrolCell != nullptr ? PatrolCell->Center_Coord() : Center_Coord();
            // The search is centred on the anchor, not on the object, so a chain of fights cannot
            // pull the patrol further and further away.
            ObjectClass* const next = Patrol_Candidate(*this, around);
            if (next != nullptr && Within_Reach(*this, next, PatrolCell)) {
                Assign_Target(next);
                Assign_Destination(nullptr, true);
                return 1;
            }
        }
        MissionStep = 2;
        Assign_Target(nullptr);
        if (ArchiveTarget == nullptr) {
            // The step goes back to 0 just for the call, because Enter_Idle_Mode tests it before
            // resuming a waypoint path.
            MissionStep = 0;
            Enter_Idle_Mode(false, true);
            MissionStep = 3;
            return 1;
        }
        {
            Cell const from = Cell_Of(Destination_Coord(nullptr));
            bool const own_bridge = Is_Moving_Onto_Bridge(nullptr);
            // The shorter walk decides where to go first. Walks of 8 to the anchor and 12 to the
            // goal choose the anchor; a tie, or a missing anchor with its INT_MAX, chooses the
            // goal. If the anchor is chosen, step 2 sends the object on to the goal after it
            // arrives.
            int const d1 = PatrolCell != nullptr
                               ? Walk(*this, from, PatrolCell->CellID, own_bridge, Bridge_Level(PatrolCell))
                               : INT_MAX;
            Cell const home = Cell_Of(ArchiveTarget->Center_Coord());
            int const d2 = Walk(*this, from, home, own_bridge, Bridge_Level(home));
            Assign_Destination(d1 < d2 ? static_cast<AbstractClass*>(PatrolCell) : ArchiveTarget.Get(), true);
        }
        return 1;
    }
    case 2: {
        Coord const around = PatrolCell != nullptr ? PatrolCell->Center_Coord() : Center_Coord();
        ObjectClass* const threat = Patrol_Candidate(*this, around);
        // A new threat on the way back returns to step 1. ArchiveTarget is left alone, so the
        // original goal survives any number of interruptions.
        if (threat != nullptr && Within_Reach(*this, threat, PatrolCell)) {
            Assign_Target(threat);
            Assign_Destination(nullptr, true);
            MissionStep = 1;
            return Rate_Delay();
        }
        if (Destination != nullptr) return Rate_Delay();
        Assign_Target(nullptr);
        if (ArchiveTarget == nullptr) {
            MissionStep = 0;
            Enter_Idle_Mode(false, true);
            MissionStep = 3;
            return 1;
        }
        // The goal is handed over as destination before the archive is cleared; in the opposite
        // order it would be lost.
        Assign_Destination(ArchiveTarget, true);
        Assign_Archive_Target(nullptr);
        MissionStep = 0;
        PatrolCell = nullptr;
        return Rate_Delay();
    }
    case 3:
        // Resting ends when something else gives the object a destination, and travelling resumes
        // on the next pass.
        if (Destination != nullptr) {
            MissionStep = 0;
            return 1;
        }
        return Rate_Delay();
    default:
        return Rate_Delay();
    }
}

namespace {

// The two routines that walk an infantry into a building share their first steps; true when the
// type takes it in.
void Walk_Into_Building(FootClass& foot, bool takes_it) {
    if (Is_Building(foot.Target) && foot.Destination == nullptr && takes_it)
        foot.Assign_Destination(foot.Target, true);
    // This covers both an object that had nowhere to go and one whose type does not take the
    // building, since the step above then leaves the destination null.
    if (foot.Destination == nullptr) {
        foot.Enter_Idle_Mode(false, true);
        // Standing on a building, it steps off.
        if (Map[foot.Center_Coord()].Cell_Building() != nullptr) foot.Scatter(COORD_NONE, true, false);
    }
}

} // namespace

int FootClass::Do_MISSION_CAPTURE() {
    InfantryTypeClass const* const infantry = Infantry_Type(*this);
    bool const takes =
        infantry != nullptr && (Has_C4(*this, infantry) || infantry->Engineer || infantry->Occupier ||
                                infantry->Assaulter || infantry->Infiltrate);
    Walk_Into_Building(*this, takes);
    // A computer's object that has lost its target goes hunting instead of standing still.
    // Occupiers are exempt, as are human players' objects, which wait for orders.
    if (Target == nullptr && !Owner_Is_Human(*this) && !(infantry != nullptr && infantry->Occupier)) {
        Assign_Target(nullptr);
        Assign_Destination(nullptr, true);
        QueueMission(MISSION_HUNT, false);
    }
    return Rate_Delay();
}

int FootClass::Do_MISSION_EATEN() {
    InfantryTypeClass const* const infantry = Infantry_Type(*this);
    Walk_Into_Building(*this, infantry != nullptr && (Has_C4(*this, infantry) || infantry->Engineer));
#if !TV2_EDITION_QM
    // Unlike the capture routine, a computer's object without a target falls back to guard here,
    // not to hunting.
    if (Target == nullptr && !Owner_Is_Human(*this) && !(infantry != nullptr && infantry->Occupier)) {
        Assign_Target(nullptr);
        Assign_Destination(nullptr, true);
        QueueMission(MISSION_GUARD, false);
    }
#endif
    return Rate_Delay();
}

int FootClass::Do_MISSION_ATTACK() {
    Hover_Off_Ground(*this);
    if (SeekNextTarget) {
        // The flag falls only when a threat is found. Until then the present target, such as a
        // building being charged by Try_Overpower, is kept and the scan is repeated on every pass.
        if (AbstractClass* const next = Greatest_Threat(ThreatType(THREAT_BIT_NEAR), Location, false)) {
            Assign_Target(next);
            SeekNextTarget = false;
        }
    }
    if (Target != nullptr) {
        Close_In(*this);
    } else {
        Enter_Idle_Mode(false, true);
    }
    int delay = Rate_Delay();
#if TV2_EDITION_QM
    // A close-quarters fighter in the band acts twice as often. The division is whole, so a delay
    // of 15 becomes 7.
    if (In_Close_Band(Close_Range_Distance(*this))) delay /= 2;
#endif
    return delay;
}

#if TV2_EDITION_QM
namespace {

// The routes into a reactor, a bunker or a garrison; true when one of them was under way.
bool Enter_Structure_Step(FootClass& foot) {
    // The flags are tested in a fixed order and one route is advanced per call. A true answer
    // makes the guard routines skip everything else, so no scan or animation disturbs the entry.
    if (foot.EnteringBioReactor) {
        foot.EnterBioReactor();
    } else if (foot.EnteringBattleBunker) {
        foot.EnterBattleBunker();
    } else if (foot.EnteringGarrison) {
        foot.GarrisonStructure();
    } else {
        return false;
    }
    return true;
}

} // namespace
#endif

int FootClass::Do_MISSION_GUARD() {
#if TV2_EDITION_QM
    if (Enter_Structure_Step(*this)) return Current_Mission_Control()->Normal_Delay();
#endif
    if (Target != nullptr) {
        Hover_Off_Ground(*this);
    } else if (!Try_Overpower(*this)) {
        Random_Animate();
    }
    int const delay = Current_Mission_Control()->Normal_Delay();
    InfantryTypeClass const* const infantry = Infantry_Type(*this);
    // Computer infantry with C4 turns a building target into a sabotage order on its own; a human
    // player has to give that order.
    if (infantry != nullptr && !Owner_Is_Human(*this) && Has_C4(*this, infantry) &&
        Mission != MISSION_SABOTAGE && Is_Building(Target))
        QueueMission(MISSION_SABOTAGE, false);
    int const rearm = RearmTimer.Value();
    // While the weapon rearms, the routine sleeps exactly until it is ready. This comes before the
    // distributed fire test, so a zero delay is returned only with a ready weapon.
    if (rearm > 0) return rearm;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type != nullptr && type->DistributedFire && CurrentTargets.Count() > 0) return 0;
    return delay + Scen->RandomNumber(0, 2);
}

int FootClass::Do_MISSION_HUNT() {
    TechnoTypeClass const* const type = Techno_Type_Class();
    bool const stupid = type != nullptr && type->StupidHunt;
    // A StupidHunt type skips the scan altogether and heads straight for the fallback below.
    if (stupid || !Target_Something_Nearby(Location, THREAT_NORMAL)) {
        // Only a computer's object in a GAME_NORMAL session marches on the local player's base.
        // That base depends on PlayerPtr, which belongs to one machine, so other session types
        // must not steer by it.
        if (Owner_Is_Human(*this) || Session.Type != GAME_NORMAL) {
            Random_Animate();
        } else {
            Cell const base = Player_Base_Centre();
            if (base != CELL_NONE) {
#if TV2_EDITION_QM
                if (SlaveManager != nullptr) SlaveManager->AllGuard();
#endif
                Assign_Destination(&Map[base], true);
                QueueMission(MISSION_MOVE, true);
            }
        }
        return Rate_Delay();
    }
    InfantryTypeClass const* const infantry = Infantry_Type(*this);
    if (infantry == nullptr) {
        Close_In(*this);
        return Rate_Delay();
    }
    bool const c4 = Has_C4(*this, infantry);
    auto walk_in = [this](MissionType mission) {
        Assign_Destination(Target, true);
        QueueMission(mission, false);
        // If the object is ready, the queued mission starts now instead of waiting for a later
        // pass.
        if (Ready_To_Next_Mission()) Commence();
    };
    // An engineer that also has C4 is left to the next test, so it sabotages a building instead of
    // capturing it. If its target is not a building, it falls through to the vehicle thief test or
    // the plain approach.
    if (infantry->Engineer && !c4) {
        walk_in(MISSION_CAPTURE);
    } else if (c4 && Is_Building(Target)) {
        walk_in(MISSION_SABOTAGE);
    } else if (infantry->VehicleThief) {
        walk_in(MISSION_CAPTURE);
    } else {
        // The old destination is dropped so that approaching the target alone decides where the
        // object goes.
        Assign_Destination(nullptr, true);
        Close_In(*this);
    }
    return Rate_Delay();
}

int FootClass::Do_MISSION_GUARD_AREA() {
#if TV2_EDITION_QM
    // An object linked to a bunker stays put: it changes to plain guard, which has no post to walk
    // back to.
    if (BunkerLink != nullptr) {
        QueueMission(MISSION_GUARD, true);
        return 1;
    }
    if (Enter_Structure_Step(*this)) return Current_Mission_Control()->Normal_Delay();
#endif
    bool const human = Owner_Is_Human(*this);
    // This applies when the head of a computer's navigation queue is also its post. The entry is
    // taken off the queue and, in the branch that does so directly, added again at the end if the
    // queue loops.
    if (!human && Destination == nullptr && NavigationQueue.Count() > 0 &&
        NavigationQueue[0] == ArchiveTarget) {
#if TV2_EDITION_QM
        Handle_Navigation_List();
#else
        AbstractClass* const next = NavigationQueue[0];
        Assign_Destination(next, true);
        NavigationQueue.Delete_Index(0);
        if (NavigationQueueLoops) {
            NavigationQueue.Add(next);
            Note_Listed(this, next);
        }
#endif
    }
    UnitTypeClass const* const unit = Unit_Type(*this);
    bool const harvester = unit != nullptr && unit->Harvester;
    if (ArchiveTarget != nullptr && ArchiveTarget->Fetch_RTTI() == RTTI_CELL && !human && !harvester) {
        Cell const post = Cell_Of(ArchiveTarget->Center_Coord());
        BuildingClass* const building = Map.Is_Valid(post) ? Map[post].Cell_Building() : nullptr;
        if (building != nullptr && House != nullptr && House->Is_Ally(building)) {
            Cell const own = Get_Cell();
            Cell const beside = Map.Nearby_Location(
                post, SPEED_TRACK, Map.Get_Cell_Zone(&own, MZONE_NORMAL, false), MZONE_NORMAL, false,
                Point2D{1, 1}, false, false, false, true, Cell(0, 0), false, false);
            // The post moves off a friendly building.
            if (beside != CELL_NONE) Assign_Archive_Target(&Map[beside]);
        }
    }
    // A harvester does not guard an area. It goes back to harvesting at once, with a first delay
    // between 2 and 11.
    if (harvester) {
        QueueMission(MISSION_HARVEST, false);
        Commence();
        return Scen->RandomNumber(1, 10) + 1;
    }
#if TV2_EDITION_QM
    if (SlaveManager != nullptr) SlaveManager->StartScanning();
#endif
    // Without a post the current cell becomes one, so the leash and scan below have a centre. A
    // queued mission prevents this, because the object is about to do something else.
    if (ArchiveTarget == nullptr && MissionQueue == MISSION_NONE) Assign_Archive_Target(&Map[Get_Cell()]);
    InfantryTypeClass const* const infantry = Infantry_Type(*this);
    if (!human && Has_C4(*this, infantry) && Mission != MISSION_SABOTAGE && Is_Building(Target)) {
        QueueMission(MISSION_SABOTAGE, false);
        return 1;
    }
    if (ArchiveTarget != nullptr) {
#if TV2_EDITION_QM
        // The leash differs by edition: a Threat_Range of 2000 allows straying 2200 here but only
        // 1500 in the other branch.
        int leash = fastmath::Trunc32(double(Threat_Range(1)) * 1.1);
#else
        int leash = fastmath::Trunc32(double(Threat_Range(1)) * 0.75);
#endif
        // Guarding something that can walk uses one fixed leash from the rules in place of the
        // object's own range.
        if (ArchiveTarget->Is_Foot_Kind() && Rule != nullptr) leash = Rule->GuardModeStray;
        // Being too far away is not enough. An object that is firing or already under way is left
        // alone, so it is not turned round in mid-shot or ordered back on every pass.
        if (!Firing && Destination == nullptr && Distance(ArchiveTarget) > leash) {
            Assign_Target(nullptr);
            Assign_Destination(ArchiveTarget, true);
        }
        if (Target != nullptr) {
            Close_In(*this);
        } else {
#if TV2_EDITION_QM
            bool const may_scan = CanPassiveAcquireTargets();
#else
            bool const may_scan = Can_Scan_For_Target();
#endif
            // The scan is centred on the post rather than on the object, which keeps the guarded
            // area in place when the object has strayed.
            if (may_scan && TargetingTimerFinished() &&
                Target_Something_Nearby(ArchiveTarget->Center_Coord(), THREAT_WIDE))
                return 1;
            Random_Animate();
        }
    }
    if (Target == nullptr) Try_Overpower(*this);
    int delay = Current_Mission_Control()->Normal_Delay();
    // With a normal delay of 30, a ground object waits 31 to 35 and an aircraft, doubled before
    // the random part is added, 61 to 65. In the close band a sixth remains, so 31 to 35 becomes
    // 5.
    if (Fetch_RTTI() == RTTI_AIRCRAFT) delay *= 2;
    delay += Scen->RandomNumber(1, 5);
#if TV2_EDITION_QM
    if (In_Close_Band(Close_Range_Distance(*this))) delay /= 6;
#endif
    return delay;
}

int FootClass::Do_MISSION_ENTER() {
    // The radio contact is preferred. The archive target stands in for it only if it is a techno,
    // which makes the cast valid.
    TechnoClass* partner = Radio_Link(0);
    if (partner == nullptr && ArchiveTarget != nullptr && ArchiveTarget->Is_Techno_Kind())
        partner = static_cast<TechnoClass*>(ArchiveTarget);
    if (partner == nullptr) {
        RTTIType const kind = Destination != nullptr ? Destination->Fetch_RTTI() : RTTI_NONE;
        // With no partner the object first tries something nearby. It keeps waiting without idling
        // if it is bound for a unit or an aircraft, since those can still take it in.
        if (!Move_To_Object_Nearby() &&
            (Destination == nullptr || (kind != RTTI_UNIT && kind != RTTI_AIRCRAFT)))
            Enter_Idle_Mode(false, true);
        Commence();
        return Rate_Delay();
    }
    RadioMessageType const answer = Transmit_Message(RadioMessageType(14), partner);
    // A refusal ends the attempt unless the object is already tethered. A tethered one carries on
    // whatever the answer, so it is not cut loose halfway through.
    if (answer != RADIO_ROGER && !IsTethered) {
        Transmit_Message(RADIO_SIGN_OFF, partner);
        Enter_Idle_Mode(false, true);
        return Rate_Delay();
    }
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (Destination == nullptr && PlannedRoute.Count() > 0) {
        // A carrying locomotor is given up before the next stop is assigned, so that the order
        // goes to the object's own one. The result does not matter here.
        End_Carrier(*this);
        AbstractClass* const next = PlannedRoute[0];
        Assign_Destination(next, false);
        PlannedRoute.Delete_Index(0);
    } else if (type != nullptr && type->Teleporter) {
        // The locomotor takes the order afresh.
        AbstractClass* const former = Destination;
        // Both fields are written directly, and the destination is remembered beforehand because
        // clearing it would lose the value passed on below.
        FollowTarget = nullptr;
        Destination = nullptr;
        Assign_Destination(former, true);
    }
    return Rate_Delay();
}

int FootClass::Do_MISSION_RETREAT() {
    if (MissionStep == 0) {
        if (Destination != nullptr) {
            MissionStep = 1;
        } else {
            TechnoTypeClass const* const type = Techno_Type_Class();
            SpeedType const speed = type != nullptr ? type->SpeedType : SPEED_TRACK;
            HouseClass const* const house = Owner_HouseClass();
#if TV2_EDITION_QM
            SourceType const edge = SourceType(house != nullptr ? house->Get_Edge() : -1);
#else
            SourceType const edge = SourceType(house != nullptr ? house->Static.Edge : -1);
#endif
            Cell const centre = Cell_Of(Center_Coord());
            Cell exit = CELL_NONE;
            if (Team != nullptr) {
                // A team's origin is tried first as the reference for the way out. If there is no
                // origin or it yields no cell, the search below runs without one.
                Cell const origin = Team_Origin(Team);
                if (origin != CELL_NONE)
                    exit = Map.Calculated_Cell(edge, origin, centre, speed, true, MZONE_NORMAL);
            }
            if (exit == CELL_NONE)
                exit = Map.Calculated_Cell(edge, CELL_NONE, centre, speed, true, MZONE_NORMAL);
            // When no exit is found, the destination is null and the step still becomes 1. The
            // next pass resets it to 0 and the one after that searches again, so the attempt
            // repeats on every second pass.
            Assign_Destination(exit != CELL_NONE ? &Map[exit] : nullptr, true);
            MissionStep = 1;
        }
    } else if (MissionStep == 1 && Destination == nullptr) {
        MissionStep = 0;
    }
    return Rate_Delay();
}

int FootClass::Do_MISSION_RESCUE() {
    if (MissionStep == 0) {
        if (Target != nullptr) {
            Close_In(*this);
            return Rate_Delay();
        }
        if (ArchiveTarget == nullptr) Assign_Archive_Target(&Map[Get_Cell()]);
        // The team's limit is lifted before scanning; otherwise Greatest_Threat would narrow the
        // request to near range.
        ScanLimited = false;
        Coord const spot = ArchiveTarget->Center_Coord();
        AbstractClass* const threat = Greatest_Threat(THREAT_NORMAL, spot, false);
        if (threat != nullptr) {
            Coord const at = threat->Center_Coord();
            double const dx = double(spot.X) - at.X;
            double const dy = double(spot.Y) - at.Y;
            double const dz = double(spot.Z) - at.Z;
            int const distance = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
            // The distance is measured in three dimensions from the post, not from the object.
            // With a Threat_Range of 2000, a threat at 2999 is taken and one at 3000 is ignored.
            if (double(distance) < 1.5 * double(Threat_Range(1))) Assign_Target(threat);
        }
        if (Target != nullptr) return 1;
        // Nothing to fight, so the object is sent where its house wants it. Without a house or a
        // suitable cell the destination is null, and the next pass goes straight on to area guard.
        MissionStep = 1;
        HouseClass const* const house = Owner_HouseClass();
        Cell const home = house != nullptr ? house->Where_To_Go(this) : CELL_NONE;
        Assign_Destination(home != CELL_NONE ? &Map[home] : nullptr, true);
        Assign_Archive_Target(nullptr);
        return Rate_Delay();
    }
    if (MissionStep == 1 && Destination == nullptr) {
        // The archive is cleared so that area guard takes the cell the object arrived at as its
        // new post.
        Assign_Archive_Target(nullptr);
        QueueMission(MISSION_GUARD_AREA, false);
        Commence();
    }
    return Rate_Delay();
}

int FootClass::Do_MISSION_UNLOAD() {
    return MissionClass::Do_MISSION_UNLOAD();
}

bool FootClass::Is_On_Priority_Mission() const {
    return Get_Mission() == MISSION_ENTER;
}

// Rates how well this object could answer a call for help: 0 means it is unavailable, a higher
// value that it is dangerous and soon there. A negative value means it is already fighting this
// very threat.
int FootClass::Rescue_Mission(AbstractClass* threat) {
    if (threat == nullptr) return 0;
    if (threat == Target) return -Risk();
    // Fighting an armed opponent excuses the object; an unarmed target does not and may be
    // abandoned.
    if (Target != nullptr && Target->Is_Techno_Kind() &&
        static_cast<TechnoClass*>(Target)->Is_Weapon_Equipped())
        return 0;
    if (Team != nullptr && !Team->Is_Base_Defense()) return 0;
    if (Mission == MISSION_HARVEST) return 0;
    int const risk = Risk();
    if (risk == 0) return 0;
    // The gap is what remains to be travelled before the primary weapon reaches, so anything below
    // 1 means it can fire from here and earns the full value.
    int const gap = Distance(threat) - Weapon_Range(0);
    int const value = risk * 1024;
    if (gap < 1) return value;
    int const speed = Get_Max_Speed();
    // A crawler's gap counts whole, never a division by its speed.
    int time = speed >= 2 ? int(unsigned(gap) / unsigned(speed)) : gap;
    // A short gap can divide to 0, as 5 at speed 10 does, and the value is divided by this next.
    // For a risk of 20, a gap of 1000 and speed 10, the answer is 20480 / 100 = 204.
    if (time < 1) time = 1;
    int const answer = value / time;
    // A very distant helper still scores 1, because 0 would read as unavailable.
    return answer < 1 ? 1 : answer;
}

bool FootClass::Enter_Idle_Mode(bool initial, bool resume_path) {
    // Once a frame at most.
    if (IdleEntered) return false;
    IdleEntered = true;
    TechnoClass::Enter_Idle_Mode(initial, resume_path);
    // The carrier is ended before any new destination is given, so the orders below reach the
    // locomotor that stays. The answer is needed again after the waypoint step.
    bool const carrier_ended = End_Carrier(*this);
    // A planned route takes precedence over a waypoint path. Its first stop is read before it is
    // deleted from the list.
    if (PlannedRoute.Count() > 0) {
        AbstractClass* const next = PlannedRoute[0];
        Assign_Destination(next, false);
        PlannedRoute.Delete_Index(0);
        return true;
    }
    // A patrol past step 0 is fighting, walking back or resting, and resuming the path then would
    // pull it away. The patrol routine sets the step to 0 whenever it wants the path resumed.
    if (resume_path && WaypointPath != -1 && !(Mission == MISSION_PATROL && MissionStep != 0)) {
        WaypointPathClass* const path = Player_Waypoint_Path(WaypointPath);
        Execute_Waypoint_Path(path != nullptr ? path->Get_Next_Waypoint(path->Get_Waypoint(WaypointIndex))
                                              : nullptr);
    }
    if (carrier_ended) return true;
#if TV2_EDITION_QM
    bool const free = SlaveOwner == nullptr;
#else
    bool const free = true;
#endif
    if (Fetch_RTTI() == RTTI_INFANTRY && ArchiveTarget != nullptr && free &&
        Cell_Of(ArchiveTarget->Center_Coord()) != Cell_Of(Center_Coord())) {
        // The post is copied first because the archive may be cleared below. In area guard it
        // stays archived and the soldier walks back to it; on other missions it becomes an
        // ordinary destination and is forgotten as a post.
        AbstractClass* const post = ArchiveTarget;
        if (Mission != MISSION_GUARD_AREA) {
            QueueMission(MISSION_MOVE, false);
            Assign_Archive_Target(nullptr);
        }
        Assign_Destination(post, true);
    }
    Set_Speed(0.0);
    return false;
}

void FootClass::Override_Mission(MissionType mission, AbstractClass* target, AbstractClass* destination) {
    // The destination must be saved before the new one overwrites it. There is a single slot, so a
    // second override without a restore in between replaces what the first one saved.
    SuspendedDestination = Destination;
    TechnoClass::Override_Mission(mission, target, destination);
    Assign_Destination(destination, true);
}

bool FootClass::Restore_Mission() {
    // If the base class had nothing to restore, the saved destination is stale and the current one
    // is left alone.
    if (!TechnoClass::Restore_Mission()) return false;
    Assign_Destination(SuspendedDestination, true);
    return true;
}

void FootClass::Set_Waypoint_Path(int path, char index) {
    // An offset belongs to the path it was worked out on, so it is dropped both on leaving a path
    // and on joining one.
    WaypointOffset = Cell(0, 0);
    if (path == -1) {
        WaypointPath = -1;
        WaypointIndex = 0;
        WaypointCell = Cell(0, 0);
        return;
    }
    WaypointPath = path;
    WaypointIndex = static_cast<signed char>(index);
    WaypointPathClass* const paths = Player_Waypoint_Path(path);
    WaypointClass const* const waypoint = paths != nullptr ? paths->Get_Waypoint(index) : nullptr;
    // A missing waypoint leaves the cell at 0,0, but the path and index are kept as given.
    WaypointCell = waypoint != nullptr ? Cell_Of(waypoint->Coord) : Cell(0, 0);
}

void FootClass::Advance_Waypoint_Path() {
    if (WaypointPath == -1) return;
    WaypointPathClass* const path = Player_Waypoint_Path(WaypointPath);
    // At the end of the path, or if the path is gone, null is passed, and Execute_Waypoint_Path
    // then takes the object off the path.
    Execute_Waypoint_Path(path != nullptr ? path->Get_Next_Waypoint(path->Get_Waypoint(WaypointIndex))
                                          : nullptr);
}

void FootClass::Follow_Dragged_Waypoint() {
    if (WaypointPath == -1) return;
    WaypointPathClass* const path = Player_Waypoint_Path(WaypointPath);
    WaypointClass* const waypoint = path != nullptr ? path->Get_Waypoint(WaypointIndex) : nullptr;
    if (waypoint == nullptr) {
        WaypointIndex = 0;
        WaypointPath = -1;
        WaypointOffset = Cell(0, 0);
        WaypointCell = Cell(0, 0);
        return;
    }
    Cell const at = Cell_Of(waypoint->Coord);
    Cell const shifted(short(at.X + WaypointOffset.X), short(at.Y + WaypointOffset.Y));
    // The cell last ordered is compared with where the waypoint lies now. With an offset of 1,0
    // and a waypoint at 40,50, the stored cell is 41,50; dragging the waypoint to 42,50 gives
    // 43,50, so the order is issued again.
    if (shifted != WaypointCell) Execute_Waypoint_Path(waypoint);
}

bool FootClass::Execute_Waypoint_Path(WaypointClass* waypoint) {
    // The flag is raised for the duration of this call, telling the click handling that the order
    // belongs to a patrol, and is lowered again before the result is returned.
    if (IsPatrolling) PatrolOnWaypoints = true;
    bool accepted = false;
    if (waypoint != nullptr) {
        // The path and index follow the waypoint when it is one of the player's; a loose one keeps
        // what the object had.
        PathType path = -1;
        char index = 0;
        if (PlayerPtr != nullptr && PlayerPtr->Fetch_Waypoint_Data(waypoint, path, index)) {
            WaypointPath = path;
            WaypointIndex = static_cast<signed char>(index);
        }
        Coord const coord = waypoint->Coord;
        Cell const at = Cell_Of(coord);
        WaypointCell = at;
        ObjectClass* const occupier = Map.Is_Valid(at) ? Map[at].OccupierPtr : nullptr;
        TechnoClass* const techno =
            occupier != nullptr && occupier->Is_Techno_Kind() ? static_cast<TechnoClass*>(occupier) : nullptr;
        // The orders below go through the same click handling as the player's own, so the voice is
        // muted meanwhile. It is switched back on only if it was on before.
        bool const voice = AllowVoice;
        AllowVoice = false;
        bool object_order = false;
        bool found = false;
        TechnoTypeClass const* const type = Techno_Type_Class();
        if (techno != nullptr) {
            ActionType const action = What_Action(occupier, true);
            HouseClass* const their = techno->Owner_HouseClass();
            bool const selecting = action == ACTION_SELECT || action == ACTION_TOGGLE_SELECT;
            // An ally's object is normally just in the way. It becomes the order itself if it is a
            // building that can help: one that repairs, for a damaged object other than infantry,
            // or one that reloads, for an object short of ammo. Ammo of -1 does not count as
            // short.
            if (their != nullptr && PlayerPtr != nullptr && PlayerPtr->Is_Ally(their)) {
                bool stop = false;
                if (techno->Fetch_RTTI() == RTTI_BUILDING) {
                    BuildingTypeClass const* const building = static_cast<BuildingClass*>(techno)->Class;
                    if (building != nullptr && type != nullptr) {
                        if (building->UnitRepair && Fetch_RTTI() != RTTI_INFANTRY &&
                            Strength < type->Strength)
                            stop = true;
                        if (building->UnitReload && Ammo != -1 && Ammo < type->Ammo) stop = true;
                    }
                }
                // The alliance is tested from the other side here, so help is sought only where
                // both houses count each other as allies.
                object_order = stop && their->Is_Ally(PlayerPtr) && !selecting;
            } else {
                // For an object that is not an ally's, anything beyond moving or selecting, such
                // as an attack, is aimed at the object itself.
                object_order = !(action == ACTION_MOVE || action == ACTION_NOMOVE || selecting);
            }
            if (!object_order && type != nullptr) {
                bool const bridge = Bridge_Level(at);
                Cell const free = Map.Nearby_Location(at, type->SpeedType,
                                                      Map.Get_Cell_Zone(&at, type->MovementZone, bridge),
                                                      type->MovementZone, false, Point2D{1, 1}, false, true,
                                                      false, true, Cell(0, 0), false, false);
                if (free != CELL_NONE) {
                    // The detour is stored relative to the waypoint: for a waypoint at 40,50 and a
                    // free cell at 41,49 it is 1,-1. Follow_Dragged_Waypoint adds it again later.
                    WaypointOffset = Cell(short(free.X - at.X), short(free.Y - at.Y));
                    found = true;
                }
            }
        }
        if (object_order) {
            accepted = Active_Click_With(What_Action(occupier, true), occupier, true);
            WaypointOffset = Cell(0, 0);
        } else {
            ActionType const a1 = What_Action(at, false, true);
            // If no techno stands on the waypoint, the offset is the one left from the previous
            // leg, so an object that had to step aside tries to keep the same spacing.
            Cell const shifted(short(at.X + WaypointOffset.X), short(at.Y + WaypointOffset.Y));
            bool use_shifted = false;
            if (Map.Is_Valid(shifted)) {
                ActionType const a2 = What_Action(shifted, false, true);
                MZoneType const mzone = type != nullptr ? type->MovementZone : MZONE_NORMAL;
                bool const at_bridge = Bridge_Level(at);
                bool const shifted_bridge = Bridge_Level(shifted);
                Cell const own = Cell_Of(Destination_Coord(nullptr));
                int const zw = Map.Get_Cell_Zone(&at, mzone, at_bridge);
                int const zd = Map.Get_Cell_Zone(&shifted, mzone, shifted_bridge);
                int const zo = Map.Get_Cell_Zone(&own, mzone, Bridge_Level(own));
                CellClass const& target = Map[shifted];
                MoveType const enter = Can_Enter_Cell(&target, FACING_NONE, target.GetLevel(), nullptr, true);
                // The larger part of the offset is capped at 2 and sets how long a walk from the
                // shifted cell is tolerated. An offset of 3,-1 gives 2 and allows a walk of 5; 1,0
                // gives 1 and allows 4.
                int const m =
                    std::min(2, std::max(std::abs(int(WaypointOffset.X)), std::abs(int(WaypointOffset.Y))));
                // The shifted cell must be enterable and share its zone with both the waypoint and
                // the object's own position. An offset carried over must also give the same action
                // as the waypoint and lie a short walk from it; a free cell just found skips those
                // two tests.
                use_shifted = !(a1 != a2 && !found) && enter == MOVE_OK && zw == zd && zo == zw &&
                              (found || Walk(*this, shifted, at, shifted_bridge, at_bridge) <= m + 3);
            }
            if (use_shifted) {
                // The action worked out for the waypoint is used even for the shifted cell, and
                // the cell really ordered is recorded so that dragging is measured from it.
                accepted = Active_Click_With(a1, shifted, Cell(-1, -1), true);
                WaypointCell = shifted;
            } else {
                accepted = Active_Click_With(a1, at, Cell(-1, -1), true);
                // The object goes to the waypoint itself, so the offset is dropped and is not
                // carried on to the next leg.
                WaypointOffset = Cell(0, 0);
            }
        }
        if (voice) AllowVoice = true;
    }
    PatrolOnWaypoints = false;
    if (accepted) return true;
    // A missing waypoint or a refused order takes the object off the path completely, so
    // Advance_Waypoint_Path and Follow_Dragged_Waypoint do nothing until it joins one again.
    WaypointIndex = 0;
    WaypointPath = -1;
    WaypointOffset = Cell(0, 0);
    WaypointCell = Cell(0, 0);
    return false;
}
