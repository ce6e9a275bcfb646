// How a vehicle heads somewhere: its own rules before the foot object takes a destination, the
// test that asks for a planned route, and moving out of the way.
#include "units/unit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "com/com.h"
#include "display/tactical.h"
#include "effects/psys.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "locomotion/loco.h"
#include "units/airctype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "units/unittype.h"

namespace unit_move_steps {

bool Is_Tunneller(UnitTypeClass const* type) {
    return type != nullptr && type->MovementZone == MZONE_SUBTERRANEAN;
}

Cell Unit_Move_Cell_Of(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

// The direction from one point to another, as the object's own direction test measures it.
DirType Direction_From(Coord const& from, Coord const& to) {
    return DirType::From_Radians(
        fastmath::atan2(double(from.Y) - double(to.Y), double(to.X) - double(from.X)));
}

bool Locomotor_Is(ILocomotion* locomotor, CLSID const& clsid) {
    if (locomotor == nullptr) return false;
    IPersistStream* persist = nullptr;
    bool same = false;
    if (SUCCEEDED(locomotor->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) &&
        persist) {
        CLSID id{};
        same = SUCCEEDED(persist->GetClassID(&id)) && id == clsid;
        persist->Release();
    }
    return same;
}

} // namespace unit_move_steps

using unit_move_steps::Unit_Move_Cell_Of;

#if TV2_EDITION_QM
bool UnitClass::AStarAttempt(Cell const& from, Cell const& to) const {
#else
bool UnitClass::Is_Route_Broken(Cell const& from, Cell const& to) const {
#endif
    if (Get_Height_AGL() < 0) return true;
    if (!Map.Is_Same_Cell_Zone(from, to, MZONE_NORMAL, false, false, false)) return true;
    int const apart = std::max(std::abs(from.X - to.X), std::abs(from.Y - to.Y));
    if (apart <= 1) return false;
    if (apart <= 11 && Map.In_Local_Radar(from) && Map.In_Local_Radar(to)) {
        bool const to_bridge = Map[to].Is_Bridge_Here();
        return Search.Test_Cell_Walk(from, to, this, false, to_bridge, MZONE_NORMAL) > 15;
    }
    return true;
}

namespace unit_move_steps {

constexpr RadioMessageType RADIO_DOCK_REQUEST = RadioMessageType(14);
constexpr RadioMessageType RADIO_UNLOCK = RadioMessageType(25);
// The health ratio the rules count as undamaged.
constexpr double FULL_HEALTH = 1.0;

BuildingClass* As_Building(AbstractClass* target) {
    return target != nullptr && target->Fetch_RTTI() == RTTI_BUILDING ? static_cast<BuildingClass*>(target)
                                                                      : nullptr;
}

// Whether some object other than `unit` holds a radio link of the building.
bool Linked_To_Other(BuildingClass const* building, UnitClass const* unit) {
    for (int i = 0; i < building->Links.Length(); ++i)
        if (building->Links[i] != nullptr && building->Links[i] != unit) return true;
    return false;
}

bool Docks_At(UnitTypeClass const* type, BuildingTypeClass const* building) {
    if (type == nullptr || building == nullptr) return false;
    for (int i = 0; i < type->Dock.Count(); ++i)
        if (type->Dock[i] == building) return true;
    return false;
}

// The balloon's hold on a target it floats over: true when it keeps its destination and attacks.
bool Balloon_Keeps_Course(UnitClass& unit) {
    AbstractClass* const nav = unit.Destination;
    AbstractClass* const target = unit.Target;
    if (nav == nullptr || target == nullptr) return false;
    bool over = nav == target;
    if (!over && nav->Fetch_RTTI() == RTTI_CELL) over = static_cast<CellClass*>(nav)->OccupierPtr == target;
#if TV2_EDITION_QM
    if (!over) {
        DirType const to = unit.GetTargetDirection(target);
        int const off = std::abs(short(to.Raw - unit.PrimaryFacing.Current().Raw));
        if (off > 0x4000) return false;
    }
    if (unit.Mission != MISSION_ATTACK) unit.Set_Mission(MISSION_ATTACK);
    return true;
#else
    return over;
#endif
}

// Start and target share one bridge: the same connection record, which is open or whose ends
// for the two cells lie less than 3 cells apart.
bool Same_Bridge(UnitClass const& unit, Cell const& start, Cell const& goal) {
    if (!Map[goal].Is_Bridge_Here() || !unit.Is_Moving_Onto_Bridge(nullptr)) return false;
    int const index = Map.Zone_Connection_Index(start, 3, 0);
    if (index < 0 || index != Map.Zone_Connection_Index(goal, 3, 0)) return false;
    if (Map.ZoneConnections[index].Active) return true;
    Cell const a = Map.Get_Zone_Connection_Destination(start, goal);
    Cell const b = Map.Get_Zone_Connection_Destination(goal, start);
    return std::max(std::abs(a.X - b.X), std::abs(a.Y - b.Y)) < 3;
}

// A tunnelling vehicle digs straight through when both ends can be dug and no bridge is in the way.
bool Needs_Route(UnitClass const& unit, AbstractClass* target) {
    Cell const start = Unit_Move_Cell_Of(unit.Destination_Coord(nullptr));
    Cell const goal = Unit_Move_Cell_Of(target->Center_Coord());
    if (Same_Bridge(unit, start, goal)) return false;
    bool const dig_start = Map[start].Can_Burrow_Here() || unit.Get_Height_AGL() < 0;
    bool const straight = dig_start && Map[goal].Can_Burrow_Here() && !unit.Is_Moving_Onto_Bridge(nullptr) &&
                          !Map[goal].Is_Bridge_Here();
    return !straight;
}

// Ends the piggyback of the vehicle's locomotor when it carries one and may let go: the carried
// one drives again. False when nothing was ended.
bool End_Piggyback(FootClass& foot) {
    ILocomotion* const current = foot.Locomotor.Get();
    if (current == nullptr) return false;
    IPiggyback* piggy = nullptr;
    if (FAILED(current->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) || piggy == nullptr)
        return false;
    ILocomotion* carried = nullptr;
    if (piggy->Is_Piggybacking() && piggy->Is_Ok_To_End() && piggy->End_Piggyback(&carried) == S_OK &&
        carried != nullptr) {
        piggy->Release();
        // The carrier's reference to the carried one becomes the object's.
        foot.Locomotor.Attach(carried);
        return true;
    }
    piggy->Release();
    return false;
}

// A new drive locomotor carries the current one; false when it cannot be made or cannot carry.
bool Drive_Piggyback(FootClass& foot) {
    _com_ptr_t<ILocomotion> drive;
    HRESULT const made =
        drive.CreateInstance(LocomotionClass::CLSIDs::Drive, nullptr, CLSCTX_ALL, IID_ILocomotion);
    if (FAILED(made) || !drive) {
        if (made != E_NOINTERFACE) std::fprintf(stderr, "engine: a drive locomotor failed (%08x)\n", unsigned(made));
        return false;
    }
    IPiggyback* piggy = nullptr;
    if (FAILED(drive->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) || piggy == nullptr)
        return false;
    drive->Link_To_Object(&foot);
    if (foot.Locomotor) piggy->Begin_Piggyback(foot.Locomotor.Get());
    piggy->Release();
    ILocomotion* const carrier = drive.Get();
    carrier->AddRef();
    foot.Locomotor.Attach(carrier);
    return true;
}

// The locomotor carries another and may let it go now.
bool May_End_Piggyback(ILocomotion* locomotor) {
    if (locomotor == nullptr) return false;
    IPiggyback* piggy = nullptr;
    if (FAILED(locomotor->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) || piggy == nullptr)
        return false;
    bool const carrying = piggy->Is_Piggybacking() && piggy->Is_Ok_To_End();
    piggy->Release();
    return carrying;
}

} // namespace unit_move_steps

void UnitClass::Teleporter_Locomotion(AbstractClass* target) {
    using namespace unit_move_steps;
    BuildingClass const* const dock = As_Building(Radio_Link(0));
    bool const unloads_there = dock != nullptr && dock->Class != nullptr && dock->Class->DockUnload;
    bool const free_cell = target != nullptr && target->Fetch_RTTI() == RTTI_CELL &&
                           static_cast<CellClass*>(target)->Cell_Unit() == nullptr;
    ILocomotion* const current = Locomotor.Get();
    if (unloads_there && free_cell) {
        if (Locomotor_Is(current, LocomotionClass::CLSIDs::Teleport)) return;
        if (May_End_Piggyback(current)) {
            // The teleport locomotor comes back for the jump to the dock.
            End_Piggyback(*this);
            return;
        }
        if (current != nullptr) current->Stop_Moving();
        Set_Mission(MISSION_NONE);
        QueueMission(MISSION_ENTER, false);
        IsForcedDestination = true;
        SkipLocomotorMove = true;
        return;
    }
    if (Locomotor_Is(current, LocomotionClass::CLSIDs::Drive)) return;
    End_Piggyback(*this);
    Drive_Piggyback(*this);
}

#if TV2_EDITION_QM
void UnitClass::Tunnel_Locomotion(AbstractClass* target) {
    using namespace unit_move_steps;
    Cell const start = Unit_Move_Cell_Of(Destination_Coord(nullptr));
    Cell const goal = Unit_Move_Cell_Of(target->Center_Coord());
    CellClass* const heading = Get_Target_Cell_Ptr();
    Cell const from = heading != nullptr ? heading->CellID : Get_Cell();
    bool const digs = !Same_Bridge(*this, start, goal) && !Is_Moving_Onto_Bridge(nullptr) &&
                      !Map[goal].Is_Bridge_Here() && Map[start].Can_Burrow_Here() &&
                      Map[goal].Can_Burrow_Here() && AStarAttempt(from, goal);
    if (digs) return;
    // On the surface the tunnel locomotor rides on a drive locomotor that knows the ground's slope.
    if (Drive_Piggyback(*this) && Locomotor) Locomotor->Force_New_Slope(Map[Get_Cell()].SlopeIndex);
}
#endif

AbstractClass* UnitClass::Choose_Entry(AbstractClass* target) {
    if ((Mission != MISSION_ENTER && MissionQueue != MISSION_ENTER) || HasAnyLink()) {
        DockSlot = -1;
        return target;
    }
    RTTIType const kind = target->Fetch_RTTI();
    BuildingClass* const building = unit_move_steps::As_Building(target);
    bool absorber = false;
#if TV2_EDITION_QM
    absorber = building != nullptr && building->Class != nullptr && building->Class->UnitAbsorb;
#endif
    if (kind == RTTI_UNIT || absorber) {
        // The vehicle stops and waits to be picked up or called in.
        EnterTarget = target;
        Assign_Archive_Target(nullptr);
        return nullptr;
    }
    if (building == nullptr) {
        if (target->Is_Techno_Kind()) {
            auto* techno = static_cast<TechnoClass*>(target);
            if (techno->HasAnyLink()) {
                Assign_Archive_Target(techno);
            } else if (Transmit_Message(RADIO_HELLO, techno) == RADIO_ROGER &&
                       Transmit_Message(unit_move_steps::RADIO_DOCK_REQUEST, techno) != RADIO_ROGER) {
                Transmit_Message(RADIO_SIGN_OFF, techno);
            }
        }
        return target;
    }
    BuildingTypeClass const* const btype = building->Class;
    if (building->HasAnyLink()) {
#if TV2_EDITION_QM
        if (btype != nullptr && btype->Bunker) {
            Transmit_Message(RADIO_SIGN_OFF, building);
            return nullptr;
        }
#endif
        // A busy building is remembered; a busy repair bay is waited for while the vehicle is hurt.
        Assign_Archive_Target(building);
        if (btype != nullptr && btype->UnitRepair && Get_Health_Ratio() < unit_move_steps::FULL_HEALTH)
            EnterTarget = building;
        else
            Transmit_Message(RADIO_SIGN_OFF, building);
        return nullptr;
    }
    AbstractClass* const before = Destination;
    if (Transmit_Message(unit_move_steps::RADIO_DOCK_REQUEST, building) != RADIO_ROGER) {
        Transmit_Message(RADIO_SIGN_OFF, building);
        if (btype != nullptr && btype->UnitRepair) Assign_Archive_Target(building);
        return target;
    }
    // An unloading dock may have sent the vehicle elsewhere while it answered.
    if (btype != nullptr && btype->DockUnload && Destination != before) return Destination;
    return target;
}

void UnitClass::Assign_Destination(AbstractClass* target, bool plan) {
    if (target == nullptr && Class != nullptr && Class->BalloonHover &&
        unit_move_steps::Balloon_Keeps_Course(*this))
        return;
    bool const forced = IsForcedDestination;
    IsForcedDestination = false;
    if (target == Destination && !forced) return;

#if TV2_EDITION_QM
    if (IsDeploying || IsUndeploying || (IsDeployed && LocomotorSource == nullptr)) {
#else
    if (IsDeployed) {
#endif
        AbortMotion();
        return;
    }

    if (TechnoClass* const contact = Radio_Link(0)) {
        // A new errand dismisses the soldier waiting to board.
        if (Class != nullptr && Class->Passengers > 0 && contact->Fetch_RTTI() == RTTI_INFANTRY &&
            target != nullptr && target->Is_Techno_Kind() &&
            !ContainsLink(static_cast<TechnoClass const*>(target)))
            Transmit_Message(RADIO_SIGN_OFF);
    }
    if (target != nullptr) {
        TechnoClass* const contact = Radio_Link(0);
        if (contact != nullptr && Mission == MISSION_SLEEP && IsTethered &&
            contact->Fetch_RTTI() == RTTI_AIRCRAFT) {
            auto* lifter = static_cast<FootClass*>(contact);
            auto const* lifter_type = static_cast<AircraftTypeClass const*>(lifter->Techno_Type_Class());
            if (lifter_type != nullptr && lifter_type->Carryall) {
                lifter->Assign_Destination(nullptr, true);
                Transmit_Message(unit_move_steps::RADIO_UNLOCK);
                Transmit_Message(RADIO_SIGN_OFF);
            }
        }
    }

    if ((Mission == MISSION_UNLOAD || MissionQueue == MISSION_UNLOAD) && Class != nullptr &&
        Class->Harvester) {
        BuildingClass* const refinery = Map[Adjacent_Cell(Get_Cell(), FacingType(6))].Cell_Building();
        if (refinery != nullptr && refinery->Anims[BANIM_SPECIAL_1] != nullptr)
            refinery->End_Anim(BANIM_SPECIAL_1);
#if !TV2_EDITION_QM
        // The base edition's refinery smoke has no lifetime of its own: the harvester that leaves
        // stops it, and the refinery forgets each system once its last puff is gone.
        if (refinery != nullptr) {
            for (ParticleSystemClass* smoke :
                 {refinery->RefinerySmokeParticleSystemA, refinery->RefinerySmokeParticleSystemB})
                if (smoke != nullptr) smoke->Delete_Me();
        }
#endif
    }

    if (target != nullptr) target = Choose_Entry(target);

    if (target != nullptr) {
        bool const tunneller = unit_move_steps::Is_Tunneller(Class);
        if (tunneller && Locomotor && Locomotor->Is_Moving() &&
            unit_move_steps::Locomotor_Is(Locomotor.Get(), LocomotionClass::CLSIDs::Drive)) {
            // On the surface the tunneller finishes the cell it drives to and digs from there.
            NavigationQueue.Add_Head(target);
            Note_Listed(this, target);
            PlannedRoute.Clear();
            CellClass* const next = Get_Target_Cell_Ptr();
            Cell const heading = next != nullptr ? next->CellID : Get_Cell();
            target = &Map[heading];
            if (Map[heading].Is_Bridge_Here() && !OnBridge) {
                MZoneType const mzone = Class->MovementZone;
                Cell const near = Map.Nearby_Location(
                    heading, SPEED_TRACK, Map.Get_Cell_Zone(&heading, mzone, false), mzone, false,
                    Point2D{1, 1}, false, false, false, false, CELL_NONE, false, false);
                if (near != CELL_NONE) target = &Map[near];
            }
            plan = false;
        } else if (tunneller && plan && unit_move_steps::Needs_Route(*this, target)) {
            target = Plan_Route(target);
        } else if (plan) {
            PlannedRoute.Clear();
        }
        if (plan && target != nullptr && Locomotor && Locomotor->Is_Surfacing()) {
            PlannedRoute.Add_Head(target);
            Note_Listed(this, target);
            target = &Map[Get_Cell()];
        }
    }

    if (Class != nullptr && Class->Teleporter && !BeingChronoWarped
#if TV2_EDITION_QM
        && LocomotorSource == nullptr && !LocomotorImbued
#endif
    )
        Teleporter_Locomotion(target);

#if TV2_EDITION_QM
    if (target != nullptr && Locomotor && !Locomotor->Is_Moving() && Get_Height_AGL() == 0 &&
        unit_move_steps::Locomotor_Is(Locomotor.Get(), LocomotionClass::CLSIDs::Tunnel))
        Tunnel_Locomotion(target);
#endif

    if (BuildingClass* const service = unit_move_steps::As_Building(target);
        service != nullptr && service->Class) {
        bool const bay = service->Class->UnitRepair;
#if TV2_EDITION_QM
        bool const bunker = service->Class->Bunker && (!service->HasAnyLink() || service->ContainsLink(this));
#else
        bool const bunker = false;
#endif
        if (bay && unit_move_steps::Linked_To_Other(service, this)) {
            Assign_Archive_Target(service);
        } else if ((bay || bunker) && ContainsLink(service) && service->ContainsLink(this)) {
            // Already called in: the building's own go-to lands here, and asking to dock again
            // would have it send the go-to once more, without end.
            FootClass::Assign_Destination(target, plan);
            DockSlot = -1;
            return;
        } else if ((bay || bunker) && Transmit_Message(RADIO_HELLO, service) == RADIO_ROGER) {
            if (Transmit_Message(unit_move_steps::RADIO_DOCK_REQUEST, service) == RADIO_ROGER) {
                FootClass::Assign_Destination(target, plan);
                DockSlot = -1;
                return;
            }
            Transmit_Message(RADIO_SIGN_OFF, service);
            target = nullptr;
        }
    }

    TechnoClass* const contact = Radio_Link(0);
    if (contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING && Mission != MISSION_ENTER) {
        auto const* factory = static_cast<BuildingClass const*>(contact);
        if (factory->Class != nullptr && factory->Class->WeaponsFactory) {
#if TV2_EDITION_QM
            if (LocomotorSource != nullptr) {
                Transmit_Message(RADIO_SIGN_OFF);
            } else {
                Cell const at = Unit_Move_Cell_Of(factory->Location);
                Cell const lane(short(at.X + 4), short(at.Y + 1));
#else
            {
                Cell const at = Unit_Move_Cell_Of(factory->Location);
                Cell const lane(short(at.X + 5), short(at.Y + 1));
#endif
                if (target != &Map[lane]) {
                    NavigationQueue.Clear();
                    PlannedRoute.Clear();
                    if (target != nullptr) Queue_Navigation_List(target);
                    return;
                }
            }
        }
    }

    if (BuildingClass* const dock = unit_move_steps::As_Building(target);
        dock != nullptr && unit_move_steps::Docks_At(Class, dock->Class) &&
        (Class->Harvester || Class->Weeder) && Mission != MISSION_UNLOAD) {
        TechnoClass* const partner = Radio_Link(0);
        if (dock == partner || unit_move_steps::Linked_To_Other(dock, this) ||
            Transmit_Message(RADIO_HELLO, dock) != RADIO_ROGER || Mission == MISSION_ENTER ||
            Mission == MISSION_HARVEST) {
            // Wait beside a dock that cannot call the vehicle in now.
            Cell const at = Unit_Move_Cell_Of(dock->Center_Coord());
            Cell const near = Map.Nearby_Location(
                at, SpeedType(2), Map.Get_Cell_Zone(&at, Class->MovementZone, false), Class->MovementZone,
                false, Point2D{1, 1}, false, false, false, false, CELL_NONE, false, false);
            if (target != partner) target = near != CELL_NONE ? &Map[near] : nullptr;
        } else {
            QueueMission(MISSION_ENTER, false);
            target = nullptr;
        }
    }

    if (Locomotor && !Locomotor->Is_Powered() && !OnBridge) {
        BuildingClass const* pad = Map[Get_Cell()].Cell_Building();
        if (pad != nullptr && pad->Class != nullptr &&
            (pad->Class->UnitRepair
#if TV2_EDITION_QM
             || pad->Class->Bunker
#endif
             ))
            Locomotor->Power_On();
    }

    FootClass::Assign_Destination(target, plan);
}

void UnitClass::Scatter(Coord const& threat, bool forced, bool nokidding) {
    if (!Can_Scatter()) return;
    if (unit_move_steps::Locomotor_Is(Locomotor.Get(), LocomotionClass::CLSIDs::Teleport)) return;
    if (!forced && !Current_Mission_Control()->Scatter) return;
    if (PrimaryFacing.Is_Rotating()) return;
    if (Destination != nullptr && !nokidding) return;
#if TV2_EDITION_QM
    if (IsDeployed || IsDeploying || IsUndeploying) return;
    if (Locomotor && !Locomotor->Is_Powered()) return;
#else
    if (IsDeployed) return;
#endif
    SpeedType const speed = Class != nullptr ? Class->SpeedType : SPEED_TRACK;
    Cell const heading = Unit_Move_Cell_Of(Destination_Coord(nullptr));

    if (threat == COORD_NONE) {
        Cell const near = Map.Nearby_Location(heading, speed, -1, MZONE_NORMAL, OnBridge, Point2D{1, 1},
                                              false, false, false, false, CELL_NONE, false, false);
        if (near != CELL_NONE) Assign_Destination(&Map[near], true);
        return;
    }
    if (!Current_Mission_Control()->Paralyzed) {
        if (IsDumping) return;
        if (Destination != nullptr && !(nokidding && !RotatingToTarget)) return;
        if (!forced && Target != nullptr && Scen != nullptr && Scen->RandomNumber(1, 4) != 1) return;
        // No threat was handled above, so the escape runs from the threat.
        DirType const away = unit_move_steps::Direction_From(threat, Center_Coord());
        int const d = away.Raw >> 12;
        int const r = Scen != nullptr ? Scen->RandomNumber(0, 2) : 0;
        int const first = (r + (d + 1) / 2 + 7) % 8;
        CellClass* chosen = nullptr;
        CellClass* fallback = nullptr;
        for (int i = 0; i < 8 && chosen == nullptr; ++i) {
            Cell const next = Adjacent_Cell(heading, FacingType((first + i) % 8));
            if (!Map.In_Local_Radar(next)) continue;
            CellClass& cell = Map[next];
            if (Can_Enter_Cell(&cell, FACING_NONE, Map[Get_Cell()].Level, nullptr, true) != MOVE_OK) continue;
            bool const same = Tactical::Coord_To_Cell(cell.Center_Coord()) == next;
            if (same && !cell.Is_Bridge_Here())
                chosen = &cell;
            else if (fallback == nullptr)
                fallback = &cell;
        }
        if (chosen == nullptr) chosen = fallback;
        if (chosen != nullptr) {
            QueueMission(MISSION_MOVE, false);
            Assign_Destination(chosen, true);
        }
    }
}

namespace unit_route_steps {

// The searches of a tunnelling vehicle's route: each asks for one free track cell, with the zone
// and the option flags its purpose names.
struct Searches {
    Cell S;
    Cell T;
    bool Below;

    static int Zone_Of(Cell const& cell, bool bridge_layer) {
        return Map.Get_Cell_Zone(&cell, MZONE_NORMAL, bridge_layer);
    }
    static Cell Find(Cell const& at, int zone, bool bridge, bool same_level, bool burrow, bool allow_bridge) {
        return Map.Nearby_Location(at, SPEED_TRACK, zone, MZONE_NORMAL, bridge, Point2D{1, 1}, false,
                                   same_level, burrow, allow_bridge, CELL_NONE, false, false);
    }
    // A stop near `at`, in the zone of `zone_of` on the ground layer.
    Cell Stop(Cell const& at, Cell const& zone_of) const {
        return Find(at, Zone_Of(zone_of, false), false, true, true, true);
    }
    Cell Stop(Cell const& at) const { return Stop(at, at); }
    Cell Fallback() const { return Find(T, -1, false, false, true, true); }
    Cell Bridge_Fallback(bool same_level) const { return Find(T, -1, true, same_level, true, true); }
    bool Same_Zone(bool a, bool b, bool c) const {
        return Map.Is_Same_Cell_Zone(S, T, MZONE_NORMAL, a, b, c);
    }
};

} // namespace unit_route_steps

AbstractClass* UnitClass::Plan_Route(AbstractClass* target) {
    using unit_route_steps::Searches;
    PlannedRoute.Clear();
    if (target == nullptr) return nullptr;
    Searches const find{Unit_Move_Cell_Of(Destination_Coord(nullptr)),
                        Unit_Move_Cell_Of(target->Center_Coord()), Get_Height_AGL() < 0};
    Cell const S = find.S;
    Cell const T = find.T;
    bool const dig_start = Map[S].Can_Burrow_Here() || find.Below;
    bool const dig_target = Map[T].Can_Burrow_Here();
    bool const on_bridge = Is_Moving_Onto_Bridge(nullptr);
    bool const bridge_target = Map[T].Is_Bridge_Here();
    auto walk = [this](Cell const& a, Cell const& b) {
#if TV2_EDITION_QM
        return AStarAttempt(a, b);
#else
        return Is_Route_Broken(a, b);
#endif
    };
    auto found = [](Cell const& cell) { return cell != CELL_NONE; };

    std::vector<Cell> stops;
    bool lost = false;
    auto stop = [&stops](Cell const& cell) { stops.push_back(cell); };
    auto stop_unless_start = [&](Cell const& cell) {
        if (cell != S) stop(cell);
    };
    // The target itself cannot be reached: a cell near it in the start's zone, or none.
    auto replace = [&](bool bridge_layer, bool same_level) {
        Cell const near =
            bridge_layer ? Searches::Find(T, Searches::Zone_Of(S, true), true, true, false, true)
                         : Searches::Find(T, Searches::Zone_Of(S, false), false, same_level, false, true);
        if (!found(near) || find.Below) {
            lost = true;
            return;
        }
        target = &Map[near];
    };
    auto take = [&](Cell const& cell) { target = &Map[cell]; };

    if (!on_bridge && !dig_start && bridge_target) {
        Cell const C = Map.Get_Zone_Connection_Destination(T, T);
        if (!walk(S, C)) {
            stop_unless_start(C);
        } else {
            Cell const P = find.Stop(S);
            Cell const Q = find.Stop(C);
            if (found(P) && found(Q)) {
                stop(P);
                stop(Q);
            } else if (find.Same_Zone(false, true, false)) {
                stop_unless_start(C);
            } else if (Cell const F = found(P) ? find.Fallback() : CELL_NONE; found(F) && F != P) {
                stop(P);
                take(F);
            } else {
                replace(false, false);
            }
        }
    } else if (!on_bridge && !dig_start && !dig_target) {
        if (walk(S, T)) {
            Cell const P = find.Stop(S);
            Cell const Q = find.Stop(T);
            if (found(P) && found(Q)) {
                stop(P);
                stop(Q);
            } else if (!find.Same_Zone(true, true, false)) {
                Cell const F = found(P) ? find.Fallback() : CELL_NONE;
                if (found(F) && F != P) {
                    stop(P);
                    take(F);
                } else {
                    replace(false, false);
                }
            }
        }
    } else if (!on_bridge && !dig_start) {
        if (walk(S, T)) {
            Cell const P = find.Stop(S);
            if (found(P))
                stop(P);
            else if (!find.Same_Zone(false, false, false))
                replace(false, false);
        }
    } else if (!on_bridge && !bridge_target) {
        if (!dig_target && walk(S, T)) {
            Cell const P = find.Stop(T);
            if (found(P)) {
                stop(P);
            } else if (!find.Same_Zone(true, true, false)) {
                Cell const F = find.Fallback();
                if (found(F))
                    take(F);
                else
                    replace(false, false);
            }
        }
    } else if (!on_bridge) {
        Cell const C = Map.Get_Zone_Connection_Destination(T, T);
        if (!walk(S, C)) {
            stop_unless_start(C);
        } else if (Cell const P = find.Stop(C); found(P)) {
            stop(P);
        } else if (find.Same_Zone(false, true, false)) {
            stop_unless_start(C);
        } else if (Cell const F = find.Fallback(); found(F)) {
            take(F);
        } else {
            replace(false, true);
        }
    } else if (!bridge_target) {
        Cell const C = Map.Get_Zone_Connection_Destination(S, T);
        if (!walk(C, T)) {
            stop_unless_start(C);
        } else if (!dig_target) {
            Cell const P = find.Stop(C);
            Cell const Q = find.Stop(T);
            if (found(P) && found(Q)) {
                stop(P);
                stop(Q);
            } else if (find.Same_Zone(true, false, false)) {
                stop_unless_start(C);
            } else if (Cell const F = found(P) ? find.Bridge_Fallback(true) : CELL_NONE; found(F) && F != P) {
                stop(P);
                take(F);
            } else {
                replace(true, true);
            }
        } else if (Cell const P = find.Stop(C); found(P)) {
            stop(P);
        } else if (find.Same_Zone(true, false, false)) {
            stop_unless_start(C);
        } else {
            replace(true, true);
        }
    } else {
        Cell const C = Map.Get_Zone_Connection_Destination(S, T);
        Cell const D = Map.Get_Zone_Connection_Destination(T, T);
        if (!walk(C, D)) {
            stop_unless_start(C);
            stop(D);
        } else {
            Cell const P = find.Stop(C);
            Cell const Q = find.Stop(D, C);
            if (found(P) && found(Q)) {
                stop(P);
                stop(Q);
            } else if (find.Same_Zone(true, true, false)) {
                stop_unless_start(C);
                stop(D);
            } else if (!found(P)) {
                replace(true, true);
            } else if (Cell const F = find.Bridge_Fallback(false); found(F) && F != P) {
                stop(P);
                take(F);
            } else {
                replace(true, true);
            }
        }
    }
    if (lost) return nullptr;

    for (Cell const& cell : stops) PlannedRoute.Add(&Map[cell]);
    PlannedRoute.Add(target);
    Note_Listed(this, target);
    if (PlannedRoute.Count() == 0) return nullptr;
    AbstractClass* const first = PlannedRoute[0];
    PlannedRoute.Delete_Index(0);
    return first;
}
