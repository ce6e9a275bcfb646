// How a vehicle heads somewhere: its own rules before the foot object takes a destination, the
// test that asks for a planned route, and moving out of the way.
#include "units/unit.h"

#include <algorithm>
#include <cstdlib>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "com/com.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "units/unittype.h"

namespace unit_move_steps {

bool Is_Tunneller(UnitTypeClass const* type) {
    return type != nullptr && type->MovementZone == MZONE_SUBTERRANEAN;
}

Cell Cell_Of(Coord const& coord) {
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

using unit_move_steps::Cell_Of;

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

void UnitClass::Assign_Destination(AbstractClass* target, bool plan) {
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

    if (target != nullptr) {
        if (unit_move_steps::Is_Tunneller(Class)) {
            if (plan) target = Plan_Route(target);
        } else if (plan) {
            PlannedRoute.Clear();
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
                Cell const at = Cell_Of(factory->Location);
                Cell const lane(short(at.X + 4), short(at.Y + 1));
#else
            {
                Cell const at = Cell_Of(factory->Location);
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
    Cell const heading = Cell_Of(Destination_Coord(nullptr));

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
