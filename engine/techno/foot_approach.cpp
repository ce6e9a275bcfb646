// Closing in on a target: whether to move at all, then a ring of places around the target on the
// object's side, searched outwards by angle and inwards by distance, the first one in range,
// inside the map, clear and not a long detour taken.
#include <algorithm>
#include <cstdlib>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "com/com.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "objbase.h"
#include "objidl.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "techno/approach.h"
#include "techno/foot.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// Offsets in 256ths of a full turn, tried in order on either side of the object's direction. The
// first place that passes is taken, so small offsets must come first; the largest, 64, is a
// quarter turn, which limits the search to the target's near half.
int const ApproachAngles[APPROACH_ANGLES] = {0, 1,  -1, 2,   -2, 3,   -3, 4,   -4, 5,   -5, 6,  -6,
                                             8, -8, 16, -16, 24, -24, 32, -32, 48, -48, 64, -64};

// Leaves a margin of half a cell on longer ranges: 1280 becomes 1152, while 511 and below stay as
// they are.
int Approach_Range(int range) {
    return range > 511 ? range - 128 : range;
}

// The radius of the first ring, kept inside the range with a larger margin for infantry. A range
// of 1152 gives 972 for a vehicle and 870 for a soldier. A result of zero makes the caller skip
// the ring search.
int Approach_Distance(int range, bool infantry, bool close_range) {
    int distance = fastmath::Trunc32(double(range) - (infantry ? 281.6 : 179.2));
    if (distance <= 0) {
        distance = 0;
    } else {
#if TV2_EDITION_QM
        // A small positive radius is lifted to one cell, but zero stays zero.
        if (distance <= 256) distance = 256;
#else
        if (distance <= 255) distance = 255;
#endif
    }
#if TV2_EDITION_QM
    // This comes after the zero case, so a close-range soldier gets at least 332 even when the
    // subtraction left nothing.
    if (infantry && close_range && double(distance) < 332.8) distance = 332;
#else
    (void)close_range;
#endif
    return distance;
}

// The direction from the target to the object in 256 steps. An object with the same X and a
// smaller Y gives 0; one with the same Y and a larger X gives 16383 in the finer unit, which
// rounds to 64.
int Approach_Facing(Coord const& target, Coord const& own) {
    double const angle = fastmath::atan2(double(target.Y - own.Y), double(own.X - target.X));
    int const dir = fastmath::Trunc32((angle - 1.5707963267948966) * (-65534.0 / (2.0 * 3.141592653589793)));
    return int((((unsigned(dir) >> 7) + 1) >> 1) & 0xFF);
}

// The reverse of Approach_Facing: step 0 lies toward smaller Y and step 64 toward larger X. The
// mask and the cast wrap the step, so 260 gives the same point as 4. Height is left at 0 for the
// caller to fill in.
Coord Approach_Point(Coord const& centre, int step, int distance) {
    short const binary = static_cast<short>((step * 256) & 0xFFFF);
    double const rad = double(int(binary) - 16383) * (-(360.0 / 65534.0) * 3.141592653589793 / 180.0);
    return Coord(fastmath::Trunc32(double(centre.X) + fastmath::cos(rad) * double(distance)),
                 fastmath::Trunc32(double(centre.Y) - fastmath::sin(rad) * double(distance)), 0);
}

namespace {

Cell Approach_Cell_Of(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

// The deck's flag lies on every lane of a deck; the owner's only on its centre lane.
bool Approach_Bridge_Level(Cell const& cell) {
    return Map[cell].Is_Bridge_Here();
}

int Planar(Coord const& a, Coord const& b) {
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy));
}

// Judged by the kind of object or its locomotor's class, not by its present height, so a landed
// jumpjet counts as flying.
bool Is_Flying(FootClass const& foot) {
    if (foot.Fetch_RTTI() == RTTI_AIRCRAFT) return true;
    if (!foot.Locomotor) return false;
    IPersistStream* persist = nullptr;
    bool jumpjet = false;
    if (SUCCEEDED(foot.Locomotor->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) &&
        persist != nullptr) {
        CLSID clsid{};
        jumpjet = SUCCEEDED(persist->GetClassID(&clsid)) && clsid == LocomotionClass::CLSIDs::Jumpjet;
        // Gives back the reference that QueryInterface added; it must be released on this path
        // whether or not the class id was read.
        persist->Release();
    }
    return jumpjet;
}

int Approach_Walk(FootClass const& foot, Cell const& from, Cell const& to, bool from_bridge, bool to_bridge) {
    return Search.Test_Cell_Walk(from, to, &foot, from_bridge, to_bridge, MZoneType(-1));
}

// The number of cells between two places when diagonal steps count as one: from (10, 10) to (13,
// 17) it is 7. It is the shortest walk possible on open ground.
int Cell_Span(Cell const& a, Cell const& b) {
    return std::max(std::abs(int(a.X) - int(b.X)), std::abs(int(a.Y) - int(b.Y)));
}

// Returns the next destination, or null when no new one is needed or found. With query set, the
// target, destination and planned route stay untouched, so each change to them below must stay
// behind that flag.
AbstractClass* Approach(FootClass& foot, bool query) {
    AbstractClass* target = foot.Target;
    if (target == nullptr) return nullptr;
#if TV2_EDITION_QM
    if (foot.LocomotorTarget != nullptr && foot.LocomotorTarget == target) return nullptr;
#endif
    TechnoTypeClass const* const type = foot.Techno_Type_Class();
    int const weapon = foot.What_Weapon_Should_I_Use(target);
    int range = Approach_Range(foot.Weapon_Range(weapon));
    bool const in_range = foot.In_Range(target, weapon);
    bool const infantry = foot.Fetch_RTTI() == RTTI_INFANTRY;
    InfantryTypeClass const* const infantry_type =
        infantry ? static_cast<InfantryClass const&>(foot).Class : nullptr;
#if TV2_EDITION_QM
    bool const close_range = type != nullptr && type->CloseRange;
#else
    bool const close_range = false;
#endif
    HouseClass const* const house = foot.Owner_HouseClass();
    bool const human = house != nullptr && house->Is_Human_Player();

    bool approach = false;
    // A sticky object out of range skips this block, so it gives up the target below and does not
    // chase it.
    if (in_range || foot.Mission != MISSION_STICKY) {
        approach = in_range;
        if (!approach && type != nullptr && type->CanApproachTarget) {
#if TV2_EDITION_QM
            approach = !foot.Is_Draining() && foot.BunkerLink == nullptr && !foot.IsInOpenTopped;
#else
            approach = true;
#endif
        }
        if (!approach) {
            // For types that did not qualify above, the mission decides: an attack closes in for
            // every house, area guard for human players, and hunting for the others.
            switch (int(foot.Mission)) {
            case MISSION_ATTACK:
                approach = true;
                break;
            case MISSION_GUARD_AREA:
                approach = human;
                break;
            case MISSION_HUNT:
                approach = !human;
                break;
            default:
                break;
            }
        }
    }
    if (!approach) {
        if (query) return nullptr;
        foot.Assign_Target(nullptr);
        foot.Assign_Destination(nullptr, true);
        return nullptr;
    }

    bool may_stop = true;
    if (foot.Fetch_RTTI() == RTTI_UNIT) {
        UnitTypeClass const* const unit = static_cast<UnitClass const&>(foot).Class;
        if (unit != nullptr && unit->DeployToFire && !Map[foot.Location].Can_Build_Here()) {
            // It fires only from a cell where it can deploy.
            may_stop = false;
            // The search is kept near the current distance: with a range of 2048 and the target
            // 1000 away, it becomes 1512.
            range = std::min(range, foot.Distance(target) + 512);
        }
    }
    bool const flying = Is_Flying(foot);

    bool plan_afresh = false;
    if (foot.Destination != nullptr) {
        if (!in_range && type != nullptr && type->CanRecalcApproachTarget && !query && Rule != nullptr) {
            Coord const a = foot.Destination->Center_Coord();
            Coord const b = target->Center_Coord();
            double const dx = double(a.X) - b.X;
            double const dy = double(a.Y) - b.Y;
            double const dz = double(a.Z) - b.Z;
            int const apart = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
            // The old destination is dropped once it lies too far from where the target is now.
            // With a multiplier of 2 and a range of 1024, that is beyond 2048 leptons, height
            // included.
            if (double(apart) > double(Rule->ApproachTargetResetMultiplier) * double(range)) {
                foot.FollowTarget = nullptr;
                foot.Destination = nullptr;
                plan_afresh = true;
            }
        }
        // A grounded object keeps the destination it already has; one in the air may go on and
        // choose another.
        if (!plan_afresh && !foot.In_Air()) return nullptr;
    }
    // An object that has not come inside the map yet keeps approaching.
    if (!plan_afresh && in_range && foot.IsInsideMap && may_stop) return nullptr;

    // A planned route takes precedence over the ring search. Its first entry is used and then
    // removed, so successive calls work through the route.
    if (foot.PlannedRoute.Count() > 0) {
        AbstractClass* const entry = foot.PlannedRoute[0];
        if (!query) {
            foot.Assign_Destination(entry, false);
            foot.PlannedRoute.Delete_Index(0);
        }
        return entry;
    }

    Cell const own = Approach_Cell_Of(foot.Destination_Coord(nullptr));
    // A destroyable cliff cannot be stood on, so the closest passable cell takes its place as the
    // target for the rest of the search.
    if (target->Fetch_RTTI() == RTTI_CELL && static_cast<CellClass*>(target)->Is_Tile_Destroyable_Cliff()) {
        Cell const passable = Map.Closest_Passable_Cell(static_cast<CellClass*>(target)->CellID, own);
        if (!query) foot.Assign_Target(&Map[passable]);
        target = &Map[passable];
    }
    if (target->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingTypeClass const* const building = static_cast<BuildingClass*>(target)->Class;
        // Distances run to the building's centre, so its size is added to the range: a 3 by 2
        // building adds 64 * 5 = 320. This must come before the ring's radius is worked out.
        if (building != nullptr) range += 64 * (building->Width() + building->Height(false));
    }
    int distance = Approach_Distance(range, infantry, close_range);

    Coord const centre = target->Center_Coord();
    Cell const target_cell = Approach_Cell_Of(centre);
    int const facing = Approach_Facing(centre, foot.Center_Coord());
    bool target_bridge = false;
    if (target->Fetch_RTTI() == RTTI_CELL) {
        target_bridge = Approach_Bridge_Level(static_cast<CellClass*>(target)->CellID);
    } else if (target->Is_Object_Kind()) {
        target_bridge = static_cast<ObjectClass*>(target)->OnBridge;
    }
    SpeedType const speed = type != nullptr ? type->SpeedType : SPEED_TRACK;
    MZoneType const mzone = type != nullptr ? type->MovementZone : MZONE_NORMAL;
    WeaponDataStruct const* const slot = foot.Get_Class_Weapon_Data(weapon);
    WeaponTypeClass const* const weapon_type = slot != nullptr ? slot->WeaponType : nullptr;

    bool found = false;
    Cell chosen = target_cell;
#if TV2_EDITION_QM
    if (close_range) {
        Cell const here = Approach_Cell_Of(foot.Location);
        Coord const spot = target->Is_Techno_Kind() ? Cell_Centre(target_cell) : centre;
        int const apart = Planar(Cell_Centre(here), Cell_Centre(Approach_Cell_Of(spot)));
        // The limit takes in the neighbouring cells, at 256 straight and 362 diagonally, but not
        // one two cells off at 512. A free spot in the present cell is then accepted if it is
        // nearer the target than the cell's centre.
        if (apart <= 384) {
            Coord const free = Map[here].Closest_Free_Spot(centre, false, false, true);
            if (Planar(free, spot) < apart) {
                if (!query && foot.Locomotor) foot.Locomotor->Force_Immediate_Destination(free);
                found = true;
            }
        }
    }
#endif

    bool have_last = false;
    Cell last = target_cell;
    if (!found && double(distance) > 204.8) {
        int const zone = Map.Get_Cell_Zone(&own, mzone, foot.OnBridge);
        auto in_reach = [&](Coord const& point) {
            if (foot.In_Weapon_Range(point, target, weapon_type)) return true;
            return close_range && double(Planar(point, centre)) < 307.2;
        };
        auto clear = [&](Cell const& cell) {
            // The object is lifted off the map during the test so that it does not block its own
            // cell; the two marks must stay paired.
            if (close_range) foot.Mark(MARK_UP);
            bool const answer = Map[cell].Is_Clear_To_Move(speed, false, false, zone, mzone, -1, true);
            if (close_range) foot.Mark(MARK_DOWN);
            return answer;
        };
        // Each pass tries one ring and moves a cell inwards. A radius of 972 is followed by 716
        // and 460, and ends the loop at 204.
        while (!found && double(distance) > 204.8) {
            for (int entry = 0; entry < APPROACH_ANGLES && !found; entry++) {
                Coord point = Approach_Point(centre, facing + ApproachAngles[entry], distance);
                if (infantry && close_range) {
                    point = Map[point].Closest_Free_Spot(centre, false, false, true);
                } else {
                    // Snaps the point to the centre of its cell: 1300 becomes 5 * 256 + 128 =
                    // 1408. The range test below therefore applies to where the object would
                    // really stand.
                    point = Coord(point.X / 256 * 256 + 128, point.Y / 256 * 256 + 128, 0);
                }
                Cell const cell = Approach_Cell_Of(point);
                if (!may_stop && !Map[cell].Can_Build_Here()) continue;
                point.Z = Map.Get_Height_GL(point) + (Approach_Bridge_Level(cell) ? BRIDGE_LEPTON_HEIGHT : 0);
                if (!in_reach(point)) continue;
                // Remembered before the remaining tests, so that if the search fails, the fallback
                // can start from a place that was at least in reach.
                last = cell;
                have_last = true;
                if (!Map.In_Local_Radar(cell, true)) continue;
                Cell find = cell;
                bool candidate = clear(cell);
                if (!candidate && !infantry) {
                    Cell step = cell;
                    for (int turn = FACING_N; turn < FACING_COUNT && !candidate; turn++) {
                        // Each step starts from the previous one, so the eight turns trace a loop
                        // that ends back at the first cell.
                        step = Adjacent_Cell(step, FacingType(turn));
                        if (in_reach(Cell_Centre(step)) && clear(step)) {
                            find = step;
                            candidate = true;
                        }
                    }
                }
                if (!candidate) continue;
                // One short walk is enough, either from the place to the target or from the object
                // to the place. A span of 5 cells allows a walk of up to 13. Fliers skip the path
                // tests altogether.
                bool const detour_ok = flying ||
                                       Approach_Walk(foot, find, target_cell, Approach_Bridge_Level(find),
                                                     target_bridge) <= Cell_Span(find, target_cell) + 8 ||
                                       Approach_Walk(foot, own, find, foot.Is_Moving_Onto_Bridge(nullptr),
                                                     Approach_Bridge_Level(find)) <= Cell_Span(own, find) + 8;
                if (detour_ok) {
                    chosen = find;
                    found = true;
                }
            }
            if (!found) distance -= 256;
        }
    }

    if (found) {
        if (!query) foot.Assign_Destination(&Map[chosen], true);
        return &Map[chosen];
    }
    // These chase the target itself when no ring place was found.
    if ((type != nullptr && type->HunterSeeker) ||
        (infantry_type != nullptr && infantry_type->VehicleThief)) {
        if (!query) foot.Assign_Destination(target, true);
        return target;
    }
    // Last resort: the target is given up and the object is sent to a place it can reach near the
    // last spot in range, or near the target if there was none. A query reports null and leaves
    // everything as it was.
    Cell const around = have_last ? last : target_cell;
    Cell const nearby = Map.Nearby_Location(
        around, speed, Map.Get_Cell_Zone(&own, mzone, foot.Is_Moving_Onto_Bridge(nullptr)), mzone,
        Approach_Bridge_Level(around), Point2D{1, 1}, false, true, false, false, Cell(0, 0), false, false);
    if (query) return nullptr;
    foot.Assign_Target(nullptr);
    foot.Assign_Destination(nearby != CELL_NONE ? &Map[nearby] : nullptr, true);
    return nullptr;
}

} // namespace

#if TV2_EDITION_QM
// Here the caller gets the chosen destination and may ask without committing to it.
AbstractClass* FootClass::Approach_Target(bool query) {
    return Approach(*this, query);
}
#else
// In this build the call acts at once and the chosen destination is not reported.
void FootClass::Approach_Target() {
    Approach(*this, false);
}
#endif
