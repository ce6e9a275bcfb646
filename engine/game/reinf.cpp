// Reinforcements: a team type's members made as one group and brought in at a map edge, out of a
// building or transport, from under the ground, by drop pod or by teleport; and the support planes
// of the super weapons and the air strike.
#include "game/reinf.h"

#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "techno/foot.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#if TV2_EDITION_QM
#include "units/airstrike.h"
#endif

namespace reinf_steps {

constexpr int MISSION_GUARD_ACTION = 5;
constexpr int MISSION_TRANSPORT_ACTION = 8;
constexpr int BUILDING_EXIT_PLACED = 2;
// A chain longer than every task force's members can make is cut there.
constexpr int GROUP_WALK = TaskForceClass::MAX_MEMBERS * 1000;
constexpr int CHRONO_TRIES = 255;

// Making and placing the members counts as setting up, not as play.
struct ScenarioInitScope {
    ScenarioInitScope() { ScenarioInit++; }
    ~ScenarioInitScope() { ScenarioInit--; }
};

bool Is_Cell(Cell const& cell) {
    return cell != CELL_NONE;
}

// The house's own edge; for one outside 0-3 the edge nearest its base is chosen.
int House_Edge(HouseClass const* house) {
#if TV2_EDITION_QM
    if (house == nullptr) return 0;
    return house->Static.Edge >= 0 && house->Static.Edge <= 3 ? house->Static.Edge : house->Nearest_Edge();
#else
    (void)house;
    return 0;
#endif
}

Cell Edge_Cell(HouseClass const* house, SpeedType speed) {
    return Map.Calculated_Cell(SourceType(House_Edge(house)), CELL_NONE, CELL_NONE, speed, false,
                               MZONE_NORMAL);
}

SpeedType Speed_Of(FootClass const* foot) {
    TechnoTypeClass const* const type = foot != nullptr ? foot->Techno_Type_Class() : nullptr;
    return type != nullptr ? type->SpeedType : SPEED_TRACK;
}

// The free cell nearest to `cell` a mover of the kind may take; the cell itself when it is free.
Cell Nearby(Cell const& cell, SpeedType speed) {
    return Map.Nearby_Location(cell, speed, -1, MZONE_NORMAL, false, Point2D{1, 1}, false, false, false,
                               false, cell, false, false);
}

// Takes the head off the chain and answers the rest.
FootClass* Unchain(FootClass* member) {
    FootClass* const next = static_cast<FootClass*>(member->NextObject);
    member->NextObject = nullptr;
    return next;
}

// A member that is not placed goes with everything it carries, so that no rider stays in limbo.
void Delete_Member(FootClass* member) {
    int walked = 0;
    while (member->Cargo.How_Many() > 0 && walked++ < GROUP_WALK) {
        FootClass* const rider = member->Cargo.Detach_Object();
        if (rider == nullptr) break;
        rider->NextObject = nullptr;
        Delete_Member(rider);
    }
    delete member;
}

// Cuts the chain after its first `count` members (at least one) and answers the rest.
FootClass* Cut_After(FootClass* group, int count) {
    FootClass* last = group;
    for (int i = 1; i < count && last != nullptr && last->NextObject != nullptr; i++)
        last = static_cast<FootClass*>(last->NextObject);
    if (last == nullptr) return nullptr;
    return Unchain(last);
}

void Delete_Chain(FootClass* group) {
    int walked = 0;
    while (group != nullptr && walked++ < GROUP_WALK) {
        FootClass* const next = Unchain(group);
        Delete_Member(group);
        group = next;
    }
}

bool Is_Tunnel(FootClass const* foot) {
    TechnoTypeClass const* const type = foot->Techno_Type_Class();
    return type != nullptr && type->Locomotor == LocomotionClass::CLSIDs::Tunnel;
}

bool Carries_Passengers(TechnoClass const* techno) {
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    return type != nullptr && type->Passengers > 0;
}

// The expansion lets a group out of a building with a soldiers' door that belongs to its house or an
// ally; the base takes any building.
bool Lets_Group_Out(BuildingClass const* building, HouseClass const* house) {
#if TV2_EDITION_QM
    if (building->Class == nullptr || building->Class->Factory != RTTI_INFANTRYTYPE) return false;
    return house == nullptr || building->House == house ||
           (building->House != nullptr && building->House->Is_Ally(house));
#else
    (void)building;
    (void)house;
    return true;
#endif
}

// The receiver an all-infantry group arriving at the cell comes out of, or null.
TechnoClass* Receiver_At(Cell const& cell, HouseClass const* house) {
    TechnoClass* found = nullptr;
#if !TV2_EDITION_QM
    auto const transport = [](Cell const& at) -> TechnoClass* {
        if (!Map.Is_Valid(at)) return nullptr;
        UnitClass* const unit = Map[at].Cell_Unit();
        return unit != nullptr && unit->Strength > 0 && Carries_Passengers(unit) ? unit : nullptr;
    };
    if (TechnoClass* const here = transport(cell)) return here;
    for (int facing = FACING_N; facing < FACING_COUNT; facing++)
        if (TechnoClass* const next = transport(Adjacent_Cell(cell, FacingType(facing)))) return next;
#endif
    auto const building = [house](Cell const& at) -> TechnoClass* {
        if (!Map.Is_Valid(at)) return nullptr;
        BuildingClass* const b = Map[at].Cell_Building();
        return b != nullptr && b->Strength > 0 && Lets_Group_Out(b, house) ? b : nullptr;
    };
    found = building(cell);
    for (int facing = FACING_N; facing < FACING_COUNT; facing++)
        if (TechnoClass* const next = building(Adjacent_Cell(cell, FacingType(facing)))) found = next;
    return found;
}

bool All_Infantry(FootClass const* group) {
    int walked = 0;
    for (ObjectClass const* at = group; at != nullptr && walked++ < GROUP_WALK; at = at->NextObject)
        if (at->Fetch_RTTI() != RTTI_INFANTRY) return false;
    return true;
}

void Record_Allied_Arrival(TeamTypeClass const* type, Cell const& cell) {
    HouseClass* const house = type->Get_House();
    if (house != nullptr && PlayerPtr != nullptr && house->Is_Ally(PlayerPtr)) RadarEventClass::Record_Event_Cell(cell);
}

// An empty script gets one Guard step; a team type without one gets a new unnamed script of it.
void Give_Script(TeamTypeClass const* type) {
    TeamTypeClass* const writable = const_cast<TeamTypeClass*>(type);
    if (writable->Script == nullptr) writable->Script = new ScriptTypeClass(nullptr);
    if (writable->Script->MissionCount == 0) writable->Script->Add_Mission(MISSION_GUARD_ACTION, 0);
}

Cell Arrival_Cell(TeamTypeClass const* type, int waypoint) {
    if (waypoint == -1) return type->Get_Origin();
    if (Scen == nullptr || !Scen->Is_Valid_Waypoint(waypoint)) return CELL_NONE;
    return Scen->Get_Waypoint_Cell(waypoint);
}

// Steps 1 to 3 of both arrivals: the script and the group; null when no group is made.
FootClass* Prepare(TeamTypeClass const* type) {
    if (type == nullptr || type->TaskForce == nullptr || type->TaskForce->Count <= 0) return nullptr;
    Give_Script(type);
    FootClass* const group = _Create_Group(type);
    if (group != nullptr && group->Team != nullptr) group->Team->IsOwnsType = false;
    return group;
}

// Where an aircraft of a flight starts: the edge cell, or for the air strike the nearest place to
// it a flyer may take.
Coord Plane_Start(HouseClass const* house, bool strike) {
    Cell cell = Edge_Cell(house, SPEED_WINGED);
    if (strike && Is_Cell(cell)) {
        Cell const near = Nearby(cell, SPEED_WINGED);
        if (Is_Cell(near)) cell = near;
    }
    return Cell_Centre(cell);
}

// Aircraft on the edge face the map: north's planes fly south, east's west, and so on.
DirType Edge_Facing_Aircraft(int direction) {
    return DirType::From_Dir256(Dir256((((direction / 2) % 4) * 64 - 128) & 0xFF));
}

int Make_Planes(HouseClass* house, int aircraft, int count, MissionType mission, AbstractClass* target,
                AbstractClass* destination, int passenger_type, int passengers, bool strike_flight,
                void* strike) {
    if (aircraft < 0 || aircraft >= AircraftTypes.Count() || AircraftTypes[aircraft] == nullptr) return 0;
    AircraftTypeClass* const type = AircraftTypes[aircraft];
    InfantryTypeClass* const soldier = passenger_type >= 0 && passenger_type < InfantryTypes.Count()
                                           ? InfantryTypes[passenger_type]
                                           : nullptr;
    // A plane takes no more soldiers than it has seats.
    int const aboard = passengers < 0 ? 0 : (passengers > type->Passengers ? type->Passengers : passengers);
    int placed = 0;
    for (int i = 0; i < count; i++) {
        ObjectClass* const made = type->Create_One_Of(house);
        if (made == nullptr) return placed;
        FootClass* const plane = static_cast<FootClass*>(made);
        plane->IsScriptedFlight = true;
#if TV2_EDITION_QM
        // Linked before it is placed, so that the errand gate lets the strike send it.
        AirstrikeClass* const flight = static_cast<AirstrikeClass*>(strike);
        if (flight != nullptr) {
            plane->Airstrike = flight;
            plane->TeamNext = flight->FirstPlane;
            flight->FirstPlane = plane;
        }
#else
        (void)strike;
#endif
        Coord const start = Plane_Start(house, strike_flight);
        plane->QueueMission(mission, false);
        if (destination != nullptr) plane->Assign_Destination(destination, true);
        if (target != nullptr) plane->Assign_Target(target);
        if (!plane->Unlimbo(start, Edge_Facing_Aircraft(2 * House_Edge(house)))) {
#if TV2_EDITION_QM
            // Taken off the list by hand: its unlinking would count a plane the strike never had.
            if (flight != nullptr) {
                flight->FirstPlane = plane->TeamNext;
                plane->TeamNext = nullptr;
                plane->Airstrike = nullptr;
            }
#endif
            delete plane;
            break;
        }
        // Placing runs the aircraft's idle choice, which may drop its target or replace any
        // mission but an errand: the plane is given its own again.
        if (plane->MissionQueue != mission && plane->Mission != mission) plane->QueueMission(mission, false);
        if (destination != nullptr) plane->Assign_Destination(destination, true);
        if (target != nullptr) plane->Assign_Target(target);
        placed++;
        if (passenger_type != -1 && passengers != 0 && soldier != nullptr &&
            plane->Fetch_RTTI() == RTTI_AIRCRAFT) {
            static_cast<AircraftClass*>(plane)->IsCargoFlight = true;
            for (int n = 0; n < aboard; n++) {
                ObjectClass* const man = soldier->Create_One_Of(house);
                if (man == nullptr) break;
                FootClass* const foot = static_cast<FootClass*>(man);
                foot->Limbo();
                plane->Cargo.Attach(foot);
            }
        }
        plane->Commence();
    }
    return placed;
}

// The member arrives by teleport: a teleport locomotor carrying its own takes it to `to`. False
// when no teleport locomotor could be made; the member then stays where it was placed.
bool Begin_Teleport(FootClass* member, Coord const& to) {
    _com_ptr_t<ILocomotion> teleport;
    HRESULT const made =
        teleport.CreateInstance(LocomotionClass::CLSIDs::Teleport, nullptr, CLSCTX_ALL, IID_ILocomotion);
    if (FAILED(made) || !teleport) return false;
    IPiggyback* piggy = nullptr;
    if (FAILED(teleport->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) ||
        piggy == nullptr)
        return false;
    ILocomotion* const old = member->Locomotor.Get();
    teleport->Link_To_Object(member);
    if (old != nullptr) piggy->Begin_Piggyback(old);
    piggy->Release();
    ILocomotion* const carrier = teleport.Get();
    carrier->AddRef();
    member->Locomotor.Attach(carrier);
    teleport.Release();
    member->ChronoDestination = to;
    member->Locomotor->Move_To(to);
    // Arriving by teleport: the locomotor starts the warp at its arrival stage and holds the
    // member frozen for the reinforcement delay.
    member->ChronoStartStage = 3;
    member->ChronoDelay = Rule != nullptr ? Rule->ChronoReinfDelay : 0;
    return true;
}

// The aim of one member: infantry spread by their ammunition count.
Coord Chrono_Aim(FootClass* member, Cell const& cell) {
    Coord aim = Cell_Centre(cell);
    RTTIType const kind = member->Fetch_RTTI();
#if TV2_EDITION_QM
    bool const spreads = kind == RTTI_INFANTRY;
#else
    bool const spreads = kind == RTTI_INFANTRY || kind == RTTI_AIRCRAFT;
#endif
    if (spreads) {
        aim.X += ((member->Ammo & 3) * 256) - 512;
        aim.Y += ((member->Ammo * 64) & 0x300) - 256;
    }
    if (kind == RTTI_INFANTRY || kind == RTTI_UNIT) member->Ammo--;
    return aim;
}

Coord Chrono_Spot(FootClass* member, Coord const& aim) {
    RTTIType const kind = member->Fetch_RTTI();
    Cell from(short(aim.X / 256), short(aim.Y / 256));
    for (int tries = 0; tries < CHRONO_TRIES; tries++) {
#if TV2_EDITION_QM
        if (kind == RTTI_AIRCRAFT) {
            Cell const near = Nearby(from, SpeedType(1));
            if (Is_Cell(near)) return Cell_Centre(near);
            continue;
        }
        bool const spot = kind == RTTI_INFANTRY;
#else
        bool const spot = kind == RTTI_INFANTRY || kind == RTTI_AIRCRAFT;
#endif
        Cell const near = Nearby(from, Speed_Of(member));
        if (Is_Cell(near)) {
            Coord const at = spot ? Map[near].Closest_Free_Spot(Cell_Centre(near)) : Cell_Centre(near);
            if (at != COORD_NONE) return at;
            from = near;
        }
    }
    return COORD_NONE;
}

} // namespace reinf_steps

bool Do_Reinforcements(TeamTypeClass const* type, int waypoint) {
    using namespace reinf_steps;
    FootClass* const group = Prepare(type);
    if (group == nullptr) return false;
    Cell const cell = Arrival_Cell(type, waypoint);
    HouseClass* const house = group->House;

    if (!type->Droppod && Is_Cell(cell) && Map.Is_Valid(cell) && All_Infantry(group)) {
        if (TechnoClass* const receiver = Receiver_At(cell, house))
            return _Pop_Group_Out_Of_Object(group, receiver, cell);
    }

    if (type->Droppod) {
        int const kind = AircraftTypeClass::From_Name("PDPLANE");
        if (kind < 0 || AircraftTypes[kind] == nullptr) {
            std::fprintf(stderr, "reinf: no PDPLANE aircraft type; the drop-pod team does not come\n");
            Delete_Chain(group);
            return false;
        }
        ObjectClass* const made = AircraftTypes[kind]->Create_One_Of(house);
        if (made == nullptr) {
            Delete_Chain(group);
            return false;
        }
        AircraftClass* const plane = static_cast<AircraftClass*>(made);
        plane->IsScriptedFlight = true;
        Cell start = type->UseTransportOrigin ? type->Get_Transport_Origin() : Edge_Cell(house, SPEED_WINGED);
        plane->QueueMission(MISSION_PARADROP_APPROACH, false);
        plane->Assign_Destination(nullptr, true);
        plane->Assign_Target(Is_Cell(cell) ? &Map[cell] : nullptr);
        bool placed;
        {
            ScenarioInitScope scope;
            placed = plane->Unlimbo(Cell_Centre(start), Edge_Facing_Aircraft(2 * House_Edge(house)));
        }
        if (!placed) {
            delete plane;
            Delete_Chain(group);
            return true;
        }
        // The plane takes no more than its seats; the others come down in pods of their own.
        int const seats = AircraftTypes[kind]->Passengers;
        FootClass* const rest = seats > 0 ? Cut_After(group, seats) : group;
        if (seats > 0) {
            plane->Cargo.Attach(group);
            plane->IsCargoFlight = true;
        }
        plane->Commence();
        if (rest != nullptr) Create_Reinforcement(type, rest, cell, true);
    } else {
        bool const nearby = waypoint != -1 && Map.In_Local_Radar(cell);
        if (!Create_Reinforcement(type, group, cell, nearby)) return true;
    }
    Record_Allied_Arrival(type, cell);
    return true;
}

FootClass* _Create_Group(TeamTypeClass const* type) {
    using namespace reinf_steps;
    if (type == nullptr || type->TaskForce == nullptr) return nullptr;
    HouseClass* const house = type->Get_House();
    TeamClass* const team = new TeamClass(type, house, nullptr);
    team->IsForcedActive = true;
    team->IsUnderStrength = false;
    bool const transport_step =
        type->Script != nullptr && type->Script->Has_Mission(MISSION_TRANSPORT_ACTION);
    bool const air_transport = team->Has_Air_Transport();

    ScenarioInitScope scope;
    FootClass* head = nullptr;
    FootClass* tail = nullptr;
    FootClass* transport = nullptr;
    int made_count = 0;
    TaskForceClass const* const force = type->TaskForce;
    for (int line = 0; line < force->Count && line < TaskForceClass::MAX_MEMBERS; line++) {
        TechnoTypeClass const* const kind = force->Members[line].Type;
        if (kind == nullptr) continue;
        for (int n = 0; n < force->Members[line].Quantity; n++) {
            ObjectClass* const made = kind->Create_One_Of(house);
            if (made == nullptr) continue;
            if (!made->Is_Foot_Kind()) {
                delete made;
                continue;
            }
            FootClass* const foot = static_cast<FootClass*>(made);
            made_count++;
            if (kind->Storage > 0 && type->Full) foot->VerditeStorage.Amounts[0] += float(kind->Storage);
            if (type->VeteranLevel == 3) foot->Veterancy.Set_Elite(true);
            if (type->VeteranLevel == 2) foot->Veterancy.Set_Veteran(true);
            if (type->VeteranLevel == 0) foot->Veterancy.Set_Dumbass(true);
            team->AddMember(foot, false);
            foot->TeamJoined = true;
            RTTIType const rtti = foot->Fetch_RTTI();
            bool const candidate =
                type->Full && kind->Passengers > 0 &&
                ((air_transport && rtti == RTTI_AIRCRAFT) || (!air_transport && rtti == RTTI_UNIT));
            if (candidate) {
                // The new transport heads the chain; the old head goes back in behind it.
                foot->NextObject = head;
                head = foot;
                transport = foot;
                if (tail == nullptr) tail = foot;
            } else if (head == nullptr) {
                head = tail = foot;
            } else {
                tail->NextObject = foot;
                tail = foot;
            }
        }
    }
    if (made_count == 0) {
        delete team;
        return nullptr;
    }
    if (transport != nullptr && transport == head && head->NextObject != nullptr && type->Full) {
        // The transport takes no more than its seats; the others stay in the group and arrive
        // beside it.
        FootClass* const riders = Unchain(head);
        FootClass* const walkers = Cut_After(riders, transport->Techno_Type_Class()->Passengers);
        head->Cargo.Attach(riders);
        head->NextObject = walkers;
        if (transport_step && head->Fetch_RTTI() == RTTI_AIRCRAFT) head->IsScriptedFlight = true;
    }
    return head;
}

bool _Pop_Group_Out_Of_Object(FootClass* group, TechnoClass* building, Cell cell) {
    using namespace reinf_steps;
    bool any = false;
    int walked = 0;
    FootClass* member = group;
    while (member != nullptr && walked++ < GROUP_WALK) {
        FootClass* const next = Unchain(member);
        RTTIType const kind = building != nullptr ? building->Fetch_RTTI() : RTTI_NONE;
        if (kind == RTTI_UNIT || kind == RTTI_AIRCRAFT) {
            building->Cargo.Attach(member);
            building->QueueMission(MISSION_UNLOAD, false);
            any = true;
        } else if (kind == RTTI_BUILDING) {
            int result;
            {
                ScenarioInitScope scope;
#if TV2_EDITION_QM
                result = building->Exit_Object(member, cell);
#else
                (void)cell;
                result = building->Exit_Object(member);
#endif
            }
            if (result == BUILDING_EXIT_PLACED) {
                building->Transmit_Message(RADIO_SIGN_OFF, member);
                any = true;
            } else {
                Delete_Member(member);
            }
        } else {
            Delete_Member(member);
        }
        member = next;
    }
    if (member != nullptr) Delete_Chain(member);
    return any;
}

bool Create_Reinforcement(TeamTypeClass const* type, FootClass* group, Cell const& cell, bool nearby) {
    using namespace reinf_steps;
    if (group == nullptr) return false;
    FootClass* decider = nullptr;
    int walked = 0;
    for (ObjectClass* at = group; at != nullptr && walked++ < GROUP_WALK; at = at->NextObject) {
        if (!Is_Tunnel(static_cast<FootClass*>(at))) {
            decider = static_cast<FootClass*>(at);
            break;
        }
    }
    bool const tunnel = decider == nullptr;
    bool const droppod = type != nullptr && type->Droppod;
    Cell current = cell;
    int direction = 0;
    if (tunnel || nearby || droppod) {
        current = Nearby(cell, Speed_Of(tunnel ? group : decider));
    } else {
        direction = 2 * House_Edge(group->House);
    }
    if (!Is_Cell(current)) {
        FootClass* const rest = Unchain(group);
        Delete_Member(group);
        Delete_Chain(rest);
        return false;
    }

    ScenarioInitScope scope;
    bool placed_any = false;
    FootClass* member = group;
    walked = 0;
    while (member != nullptr && Is_Cell(current) && walked++ < GROUP_WALK) {
        FootClass* const next = Unchain(member);
        bool placed = false;
        if (droppod) {
            // The pod puts the member down from the sky as it starts its fall.
            Coord const at = Cell_Centre(current);
            member->Link_DropPod();
            member->Location = at;
            member->Assign_Destination(&Map[current], true);
            if (member->Locomotor) member->Locomotor->Move_To(at);
            // Without a pod (none could be made) it is put down at the cell, not left in limbo.
            placed = !member->IsInLimbo || member->Unlimbo(at, DirType{0, 0});
            if (placed) {
                member->Look(false, false);
                TechnoTypeClass const* const kind = member->Techno_Type_Class();
                int const sight = kind != nullptr ? kind->Sight : 0;
                Map.RevealArea1(&at, sight + 3, member->House, 0, false, false, false, true);
            } else {
                Delete_Member(member);
            }
            Cell following = CELL_NONE;
            for (int facing = FACING_N; facing < FACING_COUNT; facing++) {
                Cell const side = Adjacent_Cell(current, FacingType(facing));
                if (Map.In_Radar(side)) {
                    following = side;
                    break;
                }
            }
            current = following;
        } else {
            Cell at = current;
            for (int attempt = -1; attempt < FACING_COUNT && !placed; attempt++) {
                if (attempt >= 0) {
                    Cell const side = Adjacent_Cell(current, FacingType(attempt));
                    if (!Map.In_Radar(side) || member->Can_Enter_Cell(&Map[side], FACING_NONE) != MOVE_OK)
                        continue;
                    at = side;
                }
                Coord centre = Cell_Centre(at);
                if (tunnel) {
                    centre.Z = Map.Get_Height_GL(centre) - 400;
                    placed = member->Unlimbo(centre, DirType::From_Dir256(Dir256(32 * direction)));
                    if (placed) {
                        Coord low = member->Location;
                        low.Z -= member->Get_Height() + 256;
                        member->Location = low;
                        member->Assign_Destination(&Map[at], true);
                        member->Set_Speed(1.0);
                        if (member->Locomotor) member->Locomotor->Move_To(Cell_Centre(at));
                    }
                } else {
                    DirType const facing = member->Fetch_RTTI() == RTTI_AIRCRAFT
                                               ? Edge_Facing_Aircraft(direction)
                                               : DirType::From_Dir256(Dir256((32 * direction) & 0xFF));
                    placed = member->Unlimbo(centre, facing);
                }
            }
            if (!placed) Delete_Member(member);
        }
        if (placed) {
            placed_any = true;
            if (member->Fetch_RTTI() != RTTI_AIRCRAFT) {
                member->QueueMission(MISSION_GUARD, false);
                member->Commence();
            }
        }
        member = next;
    }
    Delete_Chain(member);
    return placed_any;
}

bool Do_Chrono_Reinforcements(TeamTypeClass const* type, int waypoint) {
    using namespace reinf_steps;
    FootClass* const group = Prepare(type);
    if (group == nullptr) return false;
    Cell const cell = Arrival_Cell(type, waypoint);
    DynamicVectorClass<FootClass*> arrived;
    {
        ScenarioInitScope scope;
        FootClass* member = group;
        int walked = 0;
        while (member != nullptr && walked++ < GROUP_WALK) {
            FootClass* const next = Unchain(member);
            Coord const aim = Chrono_Aim(member, cell);
            Coord const at = Chrono_Spot(member, aim);
            DirType const facing{0, 0};
            if (at != COORD_NONE && member->Unlimbo(at, facing)) {
                // Without a teleport locomotor the member stays where it was put down.
                Begin_Teleport(member, at);
                arrived.Add(member);
            } else {
                Delete_Member(member);
            }
            member = next;
        }
        Delete_Chain(member);
    }
    for (int i = 0; i < arrived.Count(); i++) {
        arrived[i]->Mark(MARK_CHANGE);
        arrived[i]->QueueMission(MissionType(3), false);
        arrived[i]->Commence();
    }
    Record_Allied_Arrival(type, cell);
    return true;
}

#if TV2_EDITION_QM
int Create_Paradrop_Planes(HouseClass* house, int aircraft, int count, MissionType mission,
                           AbstractClass* target, AbstractClass* destination, int passenger_type,
                           int passengers) {
    return reinf_steps::Make_Planes(house, aircraft, count, mission, target, destination, passenger_type,
                                    passengers, false, nullptr);
}

int Create_Airstrike_Planes(HouseClass* house, int aircraft, int count, MissionType mission,
                            AbstractClass* target, AbstractClass* destination, int passenger_type,
                            int passengers, AirstrikeClass* strike) {
    return reinf_steps::Make_Planes(house, aircraft, count, mission, target, destination, passenger_type,
                                    passengers, true, strike);
}

int Create_Spy_Planes(HouseClass* house, int aircraft, int count, MissionType mission, AbstractClass* target,
                      AbstractClass* destination) {
    return reinf_steps::Make_Planes(house, aircraft, count, mission, target, destination, -1, 0, false,
                                    nullptr);
}
#else
int Create_Air_Reinforcement(HouseClass* house, int aircraft, int count, MissionType mission,
                             AbstractClass* target, AbstractClass* destination, int passenger_type,
                             int passengers) {
    return reinf_steps::Make_Planes(house, aircraft, count, mission, target, destination, passenger_type,
                                    passengers, false, nullptr);
}
#endif
