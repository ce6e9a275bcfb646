// An aircraft's errands that take it somewhere: the ordinary move and the carryall's lift and
// drop, patrol, retreat, unloading and letting passengers out, docking, the destination rules that
// talk to docks on the way, and the player's clicks.
#include "units/aircraft.h"

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "triggers/tag.h"
#include "triggers/team.h"
#include "units/airctype.h"
#include "units/unit.h"

Cell Aircraft_Edge_Cell(AircraftClass const& plane);

namespace aircraft_mission_steps {

enum : int {
    MESSAGE_MOVE_ON = 7,
    MESSAGE_WALK_AWAY = 9,
    MESSAGE_DOCK = 14,
    MESSAGE_CAN_ENTER = 15,
    MESSAGE_NEED_TO_MOVE = 19,
    MESSAGE_PASSENGER_IN = 21,
    MESSAGE_UNTETHER = 25,
    MESSAGE_WANT_RIDE = 36,
};
constexpr int ANSWER_ABOARD = 5;

// The carryall's statuses.
enum : int { VALIDATE_LZ = 0, TAKE_OFF = 1, FLY_TO_LZ = 2, LAND = 3 };

// The waypoint the unloading transports head for when their passengers bring no team origin.
#if TV2_EDITION_QM
constexpr int UNLOAD_WAYPOINT = 700;
#else
constexpr int UNLOAD_WAYPOINT = 99;
#endif

// Where passengers step out: south first, then round.
constexpr FacingType EXIT_ORDER[8] = {FacingType(4), FacingType(5), FacingType(3), FacingType(7),
                                      FacingType(1), FacingType(0), FacingType(6), FacingType(2)};

BuildingTypeClass const* Building_Type(AbstractClass const* object) {
    if (object == nullptr || object->Fetch_RTTI() != RTTI_BUILDING) return nullptr;
    return Loaded_Of_Kind(static_cast<BuildingClass const*>(object)->Class, RTTI_BUILDINGTYPE);
}

bool Services(BuildingTypeClass const* type) {
    return type != nullptr && (type->UnitRepair || type->UnitReload);
}

// The type's dock list as the search takes it, copied: the list of const pointers is another class,
// and calling into it through a cast pointer is undefined (the sanitizer stops on it).
struct Dock_List {
    explicit Dock_List(AircraftTypeClass const* type) {
        for (int i = 0; i < type->Dock.Count(); ++i) List.Add(const_cast<BuildingTypeClass*>(type->Dock[i]));
    }
    operator TypeList<BuildingTypeClass*>*() { return &List; }
    TypeList<BuildingTypeClass*> List;
};

bool Moving(AircraftClass& plane) {
    return plane.Locomotor && plane.Locomotor->Is_Moving();
}

bool Moving_Now(AircraftClass& plane) {
    return plane.Locomotor && plane.Locomotor->Is_Moving_Now();
}

bool Landing(AircraftClass& plane) {
    return plane.Locomotor && plane.Locomotor->Get_Status() == 1;
}

// A free cell next to the object, the none cell when there is none.
Cell Free_Cell_Near(FootClass const& foot) {
    return Map.Nearby_Location(foot.Get_Cell(), SPEED_TRACK, -1, MZONE_NORMAL, false, Point2D{1, 1}, false,
                               false, false, true, Cell(0, 0), false, false);
}

// The first building among the cell's objects, apart from the asker.
BuildingClass* Building_In(CellClass const& cell, ObjectClass const* self) {
    for (ObjectClass* object = cell.OccupierPtr; object != nullptr; object = object->NextObject) {
        if (object != self && object->Fetch_RTTI() == RTTI_BUILDING)
            return static_cast<BuildingClass*>(object);
    }
    return nullptr;
}

void Tell_Team_Target(AircraftClass const& plane) {
    if (plane.Team != nullptr) plane.Team->Assign_Mission_Target(plane.Destination);
}

// The planning-mode step of a move: on to the next waypoint when near the destination.
void Waypoint_Step(AircraftClass& plane) {
    if (plane.WaypointPath == -1) return;
    if (plane.Destination == nullptr || plane.Planar_Distance(plane.Destination) <= 255)
        plane.Advance_Waypoint_Path();
}

bool Destination_Cell_Fine(AircraftClass& plane) {
    if (plane.Destination == nullptr) return true;
    return plane.Cell_Seems_Ok(Cell_Of(plane.Destination->Center_Coord()), true);
}

bool At_Destination_Cell(AircraftClass& plane) {
    return plane.Destination != nullptr && Cell_Of(plane.Destination->Center_Coord()) == plane.Get_Cell();
}

// The cell the unloading transport heads for: its first passenger's team origin, else the
// scenario's waypoint for transports.
CellClass* Unload_Cell(AircraftClass const&) {
    if (Scen == nullptr) return nullptr;
    Cell const cell = Scen->Get_Waypoint_Cell(UNLOAD_WAYPOINT);
    if (cell == CELL_NONE || !Map.Is_Valid(cell)) return nullptr;
    return &Map[cell];
}

} // namespace aircraft_mission_steps

int AircraftClass::Do_MISSION_MOVE() {
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (type != nullptr && type->Carryall) return Do_MISSION_MOVE_Carryall();
    return Do_MISSION_MOVE_Normal();
}

int AircraftClass::Do_MISSION_MOVE_Normal() {
    using namespace aircraft_mission_steps;
    switch (MissionStep) {
    case 0:
        if (Destination == nullptr) {
            Enter_Idle_Mode(false, true);
        } else {
            Assign_Destination(New_LZ(Destination), true);
            MissionStep = 1;
        }
        return Rate_Delay();
    case 1:
        if (Destination == nullptr) {
            Enter_Idle_Mode(false, true);
            return 1;
        }
        if (Locomotor) Locomotor->Move_To(Destination->Destination_Coord(this));
        MissionStep = 2;
        return 1;
    case 2:
        Waypoint_Step(*this);
        if (!Moving(*this)) {
            MissionStep = 3;
        } else if (Destination == nullptr) {
            MissionStep = 4;
        } else if (At_Destination_Cell(*this)) {
            MissionStep = 3;
        } else {
            MissionStep = Destination_Cell_Fine(*this) ? 4 : 0;
        }
        return 1;
    case 3:
        if (!Moving(*this)) Enter_Idle_Mode(false, true);
        return 1;
    case 4:
        if (!Moving(*this)) {
            MissionStep = 3;
        } else if (Destination != nullptr && !At_Destination_Cell(*this) && !Destination_Cell_Fine(*this)) {
            MissionStep = 0;
        }
        return 1;
    default:
        return Rate_Delay();
    }
}

int AircraftClass::Do_MISSION_MOVE_Carryall() {
    using namespace aircraft_mission_steps;
    switch (MissionStep) {
    case VALIDATE_LZ: {
        if (Destination == nullptr) {
            Enter_Idle_Mode(false, true);
            return Rate_Delay();
        }
        if (Destination->Fetch_RTTI() == RTTI_UNIT && Cargo.How_Many() == 0) {
            UnitClass* const vehicle = static_cast<UnitClass*>(Destination);
            bool const allied = House != nullptr && House->Is_Ally(vehicle) &&
                                (vehicle->House == nullptr || vehicle->House->Is_Ally(House));
            if (allied) {
                TechnoClass* const contact = Radio_Link(0);
                if (contact != nullptr && contact != vehicle) Transmit_Message(RADIO_SIGN_OFF, contact);
                if (Transmit_Message(RADIO_HELLO, vehicle) != RADIO_ROGER) {
                    Assign_Destination(nullptr, true);
                    Enter_Idle_Mode(false, true);
                    return Rate_Delay();
                }
                if (Transmit_Message(RadioMessageType(MESSAGE_WANT_RIDE), vehicle) != RADIO_ROGER) {
                    Transmit_Message(RADIO_SIGN_OFF, vehicle);
                    Enter_Idle_Mode(false, true);
                    return Rate_Delay();
                }
                Transmit_Message(RadioMessageType(MESSAGE_MOVE_ON), vehicle);
            }
        }
        Assign_Destination(New_LZ(Destination), true);
        Tell_Team_Target(*this);
        MissionStep = TAKE_OFF;
        return Rate_Delay();
    }
    case TAKE_OFF:
        if (Destination == nullptr) {
            Enter_Idle_Mode(false, true);
            return 1;
        }
        if (Locomotor) Locomotor->Move_To(Destination->Center_Coord());
        MissionStep = FLY_TO_LZ;
        return 1;
    case FLY_TO_LZ:
        if (Destination != nullptr) {
            bool const cell = Destination->Fetch_RTTI() == RTTI_CELL;
            if ((cell && !Is_LZ_Clear(Destination)) || (!cell && Radio_Link(0) != Destination)) {
                MissionStep = VALIDATE_LZ;
                return 1;
            }
        }
        if (Landing(*this)) {
            if (Destination != nullptr && Destination->Fetch_RTTI() == RTTI_UNIT &&
                static_cast<UnitClass*>(Destination)->Get_Cell() != Get_Cell()) {
                MissionStep = VALIDATE_LZ;
                return 1;
            }
            IsReadyForNextMission = false;
        }
        if (!Moving(*this)) MissionStep = LAND;
        return 1;
    case LAND: {
        if (Cargo.How_Many() > 0) {
            // No field yet remembers a repair depot met on the way, so the vehicle is always set down.
            Mark(MARK_UP);
            Drop_Off_Cargo();
            Mark(MARK_DOWN);
            MissionStep = VALIDATE_LZ;
            return 1;
        }
        Mark(MARK_UP);
        CellClass* const here = Get_Cell_Ptr();
        UnitClass* const vehicle =
            here != nullptr ? here->Cell_Unit(here->Is_Bridge_Here() && OnBridge) : nullptr;
        if (vehicle != nullptr && Radio_Link(0) == vehicle &&
            Transmit_Message(RadioMessageType(MESSAGE_NEED_TO_MOVE), vehicle) == RADIO_ROGER) {
            vehicle->Limbo();
            vehicle->OnBridge = false;
            vehicle->IsOnCarryall = true;
            Cargo.Attach(vehicle);
        } else {
            MissionStep = VALIDATE_LZ;
        }
        Transmit_Message(RADIO_SIGN_OFF);
        Mark(MARK_DOWN);
        IsReadyForNextMission = true;
        Enter_Idle_Mode(false, true);
        return 1;
    }
    default:
        return Rate_Delay();
    }
}

void AircraftClass::Drop_Off_Cargo() {
    using namespace aircraft_mission_steps;
    FootClass* const vehicle = Cargo.Detach_Object();
    if (vehicle == nullptr) return;
    Coord drop = Location;
    drop.Z = Map.Get_Height_GL(drop);
    CellClass const* const cell = Get_Cell_Ptr();
    bool const bridge = cell != nullptr && cell->Is_Bridge_Here();
    if (bridge) drop.Z += BRIDGE_LEPTON_HEIGHT;
    vehicle->OnBridge = bridge;
    vehicle->Locomotor.Release();
    TechnoTypeClass const* const type = vehicle->Techno_Type_Class();
    if (type != nullptr && type->Locomotor != CLSID{}) vehicle->Make_Locomotor(type->Locomotor);
    if (!vehicle->Unlimbo(drop, DirType{0, 0})) {
        Cargo.Attach(vehicle);
        return;
    }
    vehicle->IsOnCarryall = false;
    vehicle->RemoveSight(false, false, false, nullptr);
#if TV2_EDITION_QM
    vehicle->UpdateSight(false, false, false, nullptr, 0);
#else
    vehicle->UpdateSight(false, false, false, nullptr);
#endif
    Coord const at = Center_Coord();
    Map.RevealArea3(&at, vehicle->LastSightRange - 3, vehicle->LastSightRange + 3, false);
    if (Radio_Link(0) == vehicle) {
        Transmit_Message(RadioMessageType(MESSAGE_UNTETHER), vehicle);
        Transmit_Message(RADIO_SIGN_OFF, vehicle);
    }
    Cell const free = Free_Cell_Near(*this);
    Assign_Destination(free != CELL_NONE && Map.Is_Valid(free) ? &Map[free] : nullptr, true);
}

int AircraftClass::Do_MISSION_PATROL() {
    using namespace aircraft_mission_steps;
    IsPatrolling = true;
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    switch (MissionStep) {
    case 0:
        if (Destination == nullptr) {
            Enter_Idle_Mode(false, true);
        } else {
            Assign_Destination(New_LZ(Destination), true);
            Tell_Team_Target(*this);
            MissionStep = 1;
        }
        return Rate_Delay();
    case 1:
        if (Destination == nullptr) {
            Enter_Idle_Mode(false, true);
            return 1;
        }
        if (Locomotor) Locomotor->Move_To(Destination->Destination_Coord(this));
        MissionStep = 2;
        return 1;
    case 2: {
        if (Ammo == 0) {
            BuildingClass* const dock = type != nullptr && type->Dock.Count() > 0
                                            ? TryNearestDockBuilding(Dock_List(type), 0, 0)
                                            : nullptr;
            if (dock != nullptr) {
                Override_Mission(MISSION_ENTER, dock, nullptr);
                MissionStep = 0;
                return 1;
            }
        } else {
            AbstractClass* const threat = Greatest_Threat(THREAT_WIDE, Center_Coord(), false);
            if (threat != nullptr && threat->Is_Object_Kind()) {
                Override_Mission(MISSION_ATTACK, threat, nullptr);
                MissionStep = 0;
                return 1;
            }
        }
        Waypoint_Step(*this);
        if (Moving(*this)) {
            MissionStep = Destination != nullptr && !Destination_Cell_Fine(*this) ? 0 : 4;
        } else {
            MissionStep = 3;
        }
        return 1;
    }
    case 3:
        Enter_Idle_Mode(false, true);
        return 1;
    case 4:
        if (!Moving(*this)) {
            MissionStep = 3;
        } else if (!Destination_Cell_Fine(*this)) {
            MissionStep = 0;
        }
        return 1;
    default:
        return Rate_Delay();
    }
}

int AircraftClass::Do_MISSION_RETREAT() {
    if (Destination == nullptr) {
        Cell const edge = Aircraft_Edge_Cell(*this);
        if (edge != CELL_NONE && Map.Is_Valid(edge)) Assign_Destination(&Map[edge], true);
    } else if (Destination->Fetch_RTTI() == RTTI_CELL && Cell_Of(Destination->Center_Coord()) == Get_Cell()) {
        Assign_Destination(nullptr, true);
    }
    return 3;
}

int AircraftClass::Do_MISSION_UNLOAD() {
    using namespace aircraft_mission_steps;
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    switch (MissionStep) {
    case 0: {
        // Landed: on the ground and no longer under way.
        bool const landed = Get_Height_AGL() == 0 && Speed == 0.0;
        bool const there = Destination == nullptr || Planar_Distance(Destination) == 0;
        if (landed && there) {
            MissionStep = 3;
            return Rate_Delay();
        }
        if (Destination == nullptr) {
            if (type != nullptr && type->IsDropship && In_Air()) {
                BuildingClass* const dock =
                    type->Dock.Count() > 0 ? TryNearestDockBuilding(Dock_List(type), 0, 0) : nullptr;
                Assign_Destination(dock != nullptr ? static_cast<AbstractClass*>(dock) : Good_LZ(), true);
            } else {
                MissionStep = 2;
            }
        } else if (Is_LZ_Clear(Destination)) {
            CellClass* const cell = Unload_Cell(*this);
            if (cell != nullptr) {
                Assign_Destination(New_LZ(cell), true);
                Tell_Team_Target(*this);
            }
        } else {
            MissionStep = type != nullptr && Get_Height_AGL() == type->GetFlightLevel() ? 1 : 4;
        }
        return Rate_Delay();
    }
    case 1:
        if (!Moving(*this)) {
            MissionStep = 2;
        } else if (Destination != nullptr && !Is_LZ_Clear(Destination)) {
            MissionStep = 0;
        }
        return Rate_Delay();
    case 2:
        if (!Moving(*this)) MissionStep = 3;
        return 1;
    case 3: {
        if (IsTethered) return Rate_Delay();
        if (type != nullptr && type->Carryall) {
            if (Cargo.How_Many() > 0) {
                Mark(MARK_UP);
                Drop_Off_Cargo();
                Mark(MARK_DOWN);
            }
        } else if (Cargo.How_Many() > 0) {
            FootClass* const passenger = Cargo.Detach_Object();
            if (passenger == nullptr) return Rate_Delay();
            Cell const here = Get_Cell();
            Map.Pick_Up(here, this);
#if TV2_EDITION_QM
            int const out = Exit_Object(passenger, CELL_NONE);
#else
            int const out = Exit_Object(passenger);
#endif
            if (out == 1) {
                passenger->IsOnCarryall = false;
                if (passenger->Team != nullptr && Team != nullptr) Team->AddMember(passenger, false);
            } else {
                Cargo.Attach(passenger);
            }
            Map.Place_Down(here, this);
            // A passenger that cannot step out stays aboard; the unloading stops there.
            if (out != 1) {
                Enter_Idle_Mode(false, true);
                return Rate_Delay();
            }
        }
        if (Cargo.How_Many() == 0) Enter_Idle_Mode(false, true);
        return Rate_Delay();
    }
    case 4:
        MissionStep = 0;
        return 1;
    default:
        return Rate_Delay();
    }
}

#if TV2_EDITION_QM
int AircraftClass::Exit_Object(TechnoClass* techno, Cell const&) {
#else
int AircraftClass::Exit_Object(TechnoClass* techno) {
#endif
    using namespace aircraft_mission_steps;
    if (techno == nullptr) return 0;
    Cell const own = Get_Cell();
    FacingType facing = EXIT_ORDER[7];
    Cell cell = own;
    for (FacingType const next : EXIT_ORDER) {
        facing = next;
        cell = Adjacent_Cell(own, next);
        if (!Map.Is_Valid(cell)) continue;
        if (techno->Can_Enter_Cell(&Map[cell], FACING_NONE, -1, nullptr, true) == MOVE_OK) break;
    }
    if (!techno->Unlimbo(Location, DirType::From_Dir256(Dir256(int(facing) * 32)))) return 0;
    techno->QueueMission(MISSION_MOVE, false);
    techno->Assign_Destination(Map.Is_Valid(cell) ? &Map[cell] : nullptr, true);
    if (Transmit_Message(RADIO_HELLO, techno) == RADIO_ROGER)
        Transmit_Message(RadioMessageType(MESSAGE_WALK_AWAY), techno);
    return 1;
}

int AircraftClass::Do_MISSION_ENTER() {
    using namespace aircraft_mission_steps;
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    bool const bound = type != nullptr && type->AirportBound;
    bool const ground = Get_Height_AGL() == 0;
    CellClass const* const here = Get_Cell_Ptr();
    if (bound && ground && (here == nullptr || Destination != Building_In(*here, this))) {
        PreferredDock = Destination != nullptr && Destination->Fetch_RTTI() == RTTI_BUILDING
                            ? static_cast<BuildingClass*>(Destination)
                            : nullptr;
        Transmit_Message(RADIO_SIGN_OFF);
        QueueMission(MISSION_MOVE, true);
        return 1;
    }
    if (!ground && Destination != nullptr && Destination->Fetch_RTTI() == RTTI_BUILDING)
        PreferredDock = static_cast<BuildingClass*>(Destination);
    if (Destination == nullptr && In_Which_Layer() != LAYER_GROUND &&
        Transmit_Message(RadioMessageType(MESSAGE_DOCK)) != RADIO_ROGER && !Move_To_Object_Nearby()) {
        Enter_Idle_Mode(false, true);
        return 1;
    }
    if (MissionStep == 0) MissionStep = 6;
    switch (MissionStep) {
    case 6:
        if (bound && In_Air()) Transmit_Message(RadioMessageType(MESSAGE_DOCK));
        if (HasAnyLink()) {
            if (Landing(*this) || (bound && Get_Height_AGL() == 0)) {
                MissionStep = 7;
                IsReadyForNextMission = false;
                return 3;
            }
        } else if (!Move_To_Object_Nearby()) {
            if (Landing(*this)) {
                MissionStep = 7;
                IsReadyForNextMission = true;
            }
            if (MissionQueue == MISSION_NONE) {
                Assign_Destination(nullptr, true);
                Enter_Idle_Mode(false, true);
            }
        }
        break;
    case 7: {
        if (Landing(*this) && Destination != nullptr) {
            Coord const dock = Destination->Fetch_RTTI() == RTTI_BUILDING
                                   ? static_cast<BuildingClass*>(Destination)->Docking_Coord(this)
                                   : Destination->Center_Coord();
            Coord at = Location;
            int const dx = dock.X - at.X;
            int const dy = dock.Y - at.Y;
            at.X += dx > 5 ? 5 : (dx < -5 ? -5 : dx);
            at.Y += dy > 5 ? 5 : (dy < -5 ? -5 : dy);
            Set_Coord(at);
            break;
        }
        if (Landing(*this)) break;
        IsReadyForNextMission = true;
        TechnoClass* const contact = Radio_Link(0);
        int const answer = Transmit_Message(RadioMessageType(MESSAGE_PASSENGER_IN));
        if (answer == ANSWER_ABOARD && contact != nullptr) {
            Limbo();
            contact->Cargo.Attach(this);
            return 1;
        }
        if (answer == RADIO_ROGER) {
            if (type != nullptr && type->Carryall && Cargo.How_Many() > 0) {
                FootClass* const vehicle = Cargo.Detach_Object();
                Transmit_Message(RADIO_SIGN_OFF);
                if (vehicle == nullptr) {
                    QueueMission(MISSION_MOVE, false);
                    return 1;
                }
                if (contact != nullptr && vehicle->Transmit_Message(RADIO_HELLO, contact) == RADIO_ROGER) {
                    Cargo.Attach(vehicle);
                    Mark(MARK_UP);
                    Drop_Off_Cargo();
                    Mark(MARK_DOWN);
                } else {
                    Cargo.Attach(vehicle);
                    Assign_Destination(Good_LZ(), true);
                }
                QueueMission(MISSION_MOVE, false);
            } else {
                QueueMission(MISSION_GUARD, false);
            }
            return 1;
        }
        Enter_Idle_Mode(false, true);
        return 1;
    }
    default:
        break;
    }
    IsReadyForNextMission = true;
    return 1;
}

void AircraftClass::Assign_Destination(AbstractClass* target, bool flag) {
    using namespace aircraft_mission_steps;
    if (target != nullptr && target->In_Air()) target = nullptr;
    bool const entering = Mission == MISSION_ENTER || MissionQueue == MISSION_ENTER;
    if (target != nullptr && target->Fetch_RTTI() == RTTI_BUILDING && entering) {
        BuildingClass* const building = static_cast<BuildingClass*>(target);
        BuildingTypeClass const* const kind = Building_Type(building);
        bool const free_link = building->HasFreeLink(this);
        TechnoClass* const contact = Radio_Link(0);
        if (contact != nullptr) {
            if (!free_link) {
                Assign_Archive_Target(building);
            } else if (!building->ContainsLink(this)) {
                if (Transmit_Message(RadioMessageType(MESSAGE_DOCK), building) == RADIO_ROGER) return;
                Transmit_Message(RADIO_SIGN_OFF, building);
                if (Services(kind)) {
                    Assign_Archive_Target(building);
                    target = nullptr;
                }
            }
        } else if (free_link) {
            if (Transmit_Message(RadioMessageType(MESSAGE_DOCK), building) != RADIO_ROGER) {
                Transmit_Message(RADIO_SIGN_OFF, building);
                if (Services(kind)) {
                    Assign_Archive_Target(building);
                    target = nullptr;
                }
            }
        } else {
            Assign_Archive_Target(building);
            AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
            if (kind != nullptr && kind->Helipad && type != nullptr) {
                BuildingClass* const dock =
                    type->Dock.Count() > 0 ? TryNearestDockBuilding(Dock_List(type), 0, 0) : nullptr;
                FootClass::Assign_Destination(nullptr, flag);
                if (dock != nullptr &&
                    Transmit_Message(RadioMessageType(MESSAGE_CAN_ENTER), dock) == RADIO_ROGER) {
                    Transmit_Message(RADIO_HELLO, dock);
                    target = dock;
                    QueueMission(MISSION_ENTER, false);
                } else {
                    target = Good_LZ();
                    QueueMission(MISSION_MOVE, false);
                }
                if (Ready_To_Next_Mission()) Commence();
            } else if (kind != nullptr && kind->UnitRepair) {
                // The repair depot the techno would remember has no field yet.
                target = nullptr;
            }
        }
    }
    // Only a new destination leaves the pad below: touchdown clears the destination while the
    // aircraft still has to report its arrival to the pad it landed on.
    CellClass const* const cell = target != nullptr ? Get_Cell_Ptr() : nullptr;
    if (cell != nullptr && !cell->Is_Bridge_Here()) {
        BuildingClass* const pad = Building_In(*cell, this);
        if (pad != nullptr && Services(Building_Type(pad))) {
            if (Locomotor && !Locomotor->Is_Powered()) Locomotor->Power_On();
            if (Radio_Link(0) == pad && pad != target) Transmit_Message(RADIO_SIGN_OFF, pad);
        }
    }
    FootClass::Assign_Destination(target, flag);
}

ActionType AircraftClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    using namespace aircraft_mission_steps;
    ActionType action = FootClass::What_Action(object, ignore_keys);
    if (action == ACTION_TOGGLE_SELECT) return action;
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (type == nullptr) return action;
    if (action == ACTION_GUARD_AREA && type->AirportBound) action = ACTION_NONE;
    bool const player = House != nullptr && House->Is_Player_Control();
    if (player && type->Carryall && Cargo.How_Many() == 0 && object != nullptr &&
        object->Fetch_RTTI() == RTTI_UNIT && (action == ACTION_SELECT || action == ACTION_NONE)) {
        TechnoClass const* const vehicle = static_cast<TechnoClass const*>(object);
        if (House->Is_Ally(vehicle) && (vehicle->House == nullptr || vehicle->House->Is_Ally(House)))
            action = ACTION_TOTE;
    }
    if (action == ACTION_NONE && object != nullptr)
        action = What_Action(object->Get_Cell(), false, ignore_keys);
    if (action == ACTION_ATTACK && type->GetWeapon(0).WeaponType == nullptr) action = ACTION_NONE;
    if (action == ACTION_SELF && Cargo.How_Many() == 0) action = ACTION_NONE;
    if (player && action == ACTION_SELECT && object != nullptr && object->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingClass* const building = const_cast<BuildingClass*>(static_cast<BuildingClass const*>(object));
        BuildingTypeClass const* const kind = Building_Type(building);
        if (kind != nullptr && kind->UnitRepair) {
            bool dock = false;
            for (int i = 0; i < type->Dock.Count(); ++i) dock = dock || type->Dock[i] == kind;
            bool const room = building->HasFreeLink(this) && building->Cargo.How_Many() == 0;
            bool const yes = dock && room &&
                             const_cast<AircraftClass*>(this)->Transmit_Message(
                                 RadioMessageType(MESSAGE_CAN_ENTER), building) == RADIO_ROGER;
            action = yes ? ACTION_ENTER : ACTION_NO_ENTER;
        }
    }
    if (action == ACTION_TOTE && object != nullptr) {
        CellClass const* const cell = object->Get_Cell_Ptr();
        BuildingTypeClass const* const under =
            cell != nullptr ? Building_Type(cell->Cell_Building()) : nullptr;
        if (under != nullptr && under->WeaponsFactory) action = ACTION_NONE;
    }
    if (action == ACTION_ATTACK && object != nullptr && object->Class_Of() != nullptr &&
        object->Class_Of()->Immune)
        action = ACTION_NOMOVE;
    if (action == ACTION_NOMOVE && object != nullptr && object->IsDisguised() &&
        object->GetDisguiseHouse(true) == nullptr && object->GetDisguise(true) != nullptr &&
        object->GetDisguise(true)->Fetch_RTTI() == RTTI_OVERLAYTYPE)
        action = ACTION_MOVE;
    return action;
}

ActionType AircraftClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    if (House == nullptr || !House->Is_Player_Control()) return ACTION_NONE;
    ActionType const action = FootClass::What_Action(cell, fog_check, ignore_keys);
    AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
    if (action == ACTION_ATTACK && (type == nullptr || type->GetWeapon(0).WeaponType == nullptr))
        return ACTION_NONE;
    return action;
}

bool AircraftClass::Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys) {
    action = What_Action(object, ignore_keys);
    switch (action) {
    case ACTION_NOMOVE:
        return false;
    case ACTION_ENTER:
        Player_Assign_Mission(MISSION_ENTER, nullptr, object, nullptr);
        return true;
    case ACTION_SELF:
        Player_Assign_Mission(MISSION_UNLOAD, nullptr, nullptr, nullptr);
        return true;
    case ACTION_TOTE:
        Player_Assign_Mission(MISSION_MOVE, nullptr, object, nullptr);
        return true;
    default:
        return FootClass::Active_Click_With(action, object, ignore_keys);
    }
}

bool AircraftClass::Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                                      bool ignore_keys) {
    return FootClass::Active_Click_With(action, cell, clicked, ignore_keys);
}

bool AircraftClass::Player_Assign_Mission(MissionType mission, AbstractClass* target,
                                          AbstractClass* destination, AbstractClass* extra) {
    return FootClass::Player_Assign_Mission(mission, target, destination, extra);
}
