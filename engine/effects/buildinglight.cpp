// Building searchlights: the sweep, circle and follow of the pool, the intruder check that
// springs the owner's tag, and the pool and cone drawn into the tactical view.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "buildings/building.h"
#include "display/tactical.h"
#include "effects/blight.h"
#include "effects/spotlight.h"
#include "foundation/fastmath.h"
#include "foundation/matrix3d.h"
#include "game/scenflags.h"
#include "graphics/surface.h"
#include "houses/house.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/rules.h"
#include "techno/techno.h"
#include "triggers/tag.h"

namespace {

// Moves a searchlight, looks for enemies under it and draws it. Init_Rotation_Arc fixes the rest
// point that sweeping and circling rotate, while following works from the target. AI picks the
// next position by Behavior, moves the light and only then checks for intruders, so the check uses
// the new position. Sweep_Stage turns the distance from the owner into a step that widens the
// detection radius, dims the cone and sets the stage of a following pool; AI and Draw_It check the
// owner before using it.
constexpr double LIGHT_PI = 3.141592653589793;

int Movement_Radius() {
    return Rule != nullptr ? Rule->SpotlightMovementRadius : 2000;
}
int Location_Radius() {
    return Rule != nullptr ? Rule->SpotlightLocationRadius : 1000;
}

// `centre` + the rotation by `angle` about the vertical of (`point` - `centre`), in float as
// the matrix does it, each component truncated.
Coord Rotated_About(Coord const& centre, Coord const& point, double angle) {
    Matrix3D turn;
    turn.Make_Identity();
    turn.Rotate_Z(float(angle));
    Vector3 const offset{float(point.X - centre.X), float(point.Y - centre.Y), float(point.Z - centre.Z)};
    Vector3 const moved = turn * offset;
    return Coord(int(float(centre.X) + moved.X), int(float(centre.Y) + moved.Y),
                 int(float(centre.Z) + moved.Z));
}

// Visits every vehicle and soldier of the 3 x 3 cells about `at` that is no ally of `house`.
template <class Visit> void For_Each_Enemy_About(Cell const& at, HouseClass const* house, Visit&& visit) {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            Cell const cell(short(at.X + dx), short(at.Y + dy));
            CellClass& here = Map[cell];
            if (&here == &MapClass::Invalid_Cell()) continue;
            // The next link is read after the visit, so a visitor must not take the object off its
            // cell.
            for (ObjectClass* object = here.OccupierPtr; object != nullptr; object = object->NextObject) {
                RTTIType const kind = object->Fetch_RTTI();
                if (kind != RTTI_INFANTRY && kind != RTTI_UNIT) continue;
                if (house != nullptr && house->Is_Ally(object)) continue;
                visit(object);
            }
        }
    }
}

bool Logged_Narrow_Band = false;

} // namespace

void BuildingLightClass::Init_Rotation_Arc(TechnoClass* owner) {
    if (owner == nullptr) return;
    Coord const at = owner->Location;
    int const facing = short(owner->Turret_Facing().Raw);
    // The facing is signed here, from -32768 to 32767. Facing 16383 gives phi 0, so with radii
    // 1000 and 2000 the rest point lies 1000 leptons along +X and the turning point 2000 along -X,
    // which makes a turning radius of 3000.
    double const phi = (facing - 16383) * (-2.0 * LIGHT_PI / 65534.0);
    double const c = fastmath::cos(phi);
    double const s = fastmath::sin(phi);
    double const near = Location_Radius();
    double const far = Movement_Radius();
    ArcStart = Coord(int(at.X + c * near), int(at.Y - s * near), at.Z);
    ArcCenter = Coord(int(at.X - c * far), int(at.Y + s * far), at.Z);
    Set_Coord(ArcStart);
}

void BuildingLightClass::Set_Behavior_Type(LightBehaviorType behavior) {
    Behavior = behavior;
    Angle = 0.0;
    if (behavior != LIGHT_BEHAVIOR_FOLLOW) return;
    HouseClass const* house = Owner != nullptr ? Owner->House : nullptr;
    ObjectClass* best = nullptr;
    int best_distance = 9999999;
    For_Each_Enemy_About(Get_Cell(), house, [&](ObjectClass* object) {
        int const d = Lepton_Distance(Location, object->Center_Coord());
        if (d < best_distance) {
            best_distance = d;
            best = object;
        }
    });
    // With no enemy near, Target keeps what it had; if that is null or dead, the next AI returns
    // to sweeping.
    if (best != nullptr) Target = best;
}

int BuildingLightClass::Sweep_Stage() const {
    int const near = Location_Radius();
    int const d = Distance(Owner);
    if (d < near) return 0;
    // With radii 1000 and 2000 a band is 100 leptons, so 1500 from the owner is stage 5. The stage
    // has no upper limit: 2500 gives 15.
    int band = (Movement_Radius() - near) / 10;
    if (band < 1) {
        // Radii closer than ten leptons would divide by zero.
        if (!Logged_Narrow_Band) {
            Logged_Narrow_Band = true;
            std::fprintf(stderr, "effects: searchlight radii %d and %d are less than 10 apart\n",
                         Movement_Radius(), near);
        }
        band = 1;
    }
    return (d - near) / band;
}

int BuildingLightClass::Detection_Radius() const {
    int const base = Rule != nullptr ? Rule->SpotlightRadius : 175;
    // The fraction is cut off: stage 5 adds 29, so a base of 175 gives 204.
    return base + int(Sweep_Stage() * 5.973333333333333);
}

void BuildingLightClass::AI() {
    if (Owner == nullptr || !Owner->IsAlive) {
        Delete_Me();
        return;
    }
    double const speed = Rule != nullptr ? Rule->SpotlightSpeed : 0.05;
    double const acceleration = Rule != nullptr ? Rule->SpotlightAcceleration : 0.005;
    double const width = Rule != nullptr ? Rule->SpotlightAngle : 20.0;
    Coord next = Location;
    switch (Behavior) {
    case LIGHT_BEHAVIOR_SWEEP:
        Angle += Velocity;
        if (IsSweepingUp) {
            if (Angle > width / 2) {
                // Past half the width the light brakes instead of stopping dead, so it overshoots
                // a little before it turns back. With an acceleration of 0.005, a velocity of 0.05
                // takes about ten frames to die away.
                Velocity -= acceleration;
                if (Velocity < 0.0) {
                    Velocity = 0.0;
                    IsSweepingUp = false;
                }
            } else {
                if (Velocity < speed) Velocity += acceleration;
            }
        } else {
            if (Angle < -width / 2) {
                Velocity += acceleration;
                if (Velocity > 0.0) {
                    Velocity = 0.0;
                    IsSweepingUp = true;
                }
            } else {
                if (Velocity > -speed) Velocity -= acceleration;
            }
        }
        next = Rotated_About(ArcCenter, ArcStart, Angle);
        break;
    case LIGHT_BEHAVIOR_CIRCLE:
        // At a speed of 0.05 this is 0.2 radians a frame, about 31 frames a turn.
        Angle += 4 * speed;
        if (Angle > 2 * LIGHT_PI) Angle -= 2 * LIGHT_PI;
        next = Rotated_About(Owner->Location, ArcStart, Angle);
        break;
    case LIGHT_BEHAVIOR_FOLLOW:
        if (Target != nullptr && Target->IsAlive &&
            Lepton_Distance(Owner->Center_Coord(), Target->Center_Coord()) < Movement_Radius()) {
            Coord const to = Target->Location;
            // Covers a quarter of the gap each frame: 400 leptons to a resting target become 300,
            // then 225.
            next = Coord(int(Location.X * 0.75 + to.X * 0.25), int(Location.Y * 0.75 + to.Y * 0.25),
                         int(Location.Z * 0.75 + to.Z * 0.25));
        } else {
            // Here next still equals Location, so the light stays put this frame and rejoins the
            // arc near its rest point on the following one.
            Behavior = LIGHT_BEHAVIOR_SWEEP;
            Angle = 0.0;
        }
        break;
    default:
        break;
    }
    Set_Coord(next);

    // Behavior is read afresh, so a light that has just given up following can already report in
    // this frame.
    if (Owner->Fetch_RTTI() != RTTI_BUILDING || Behavior != LIGHT_BEHAVIOR_SWEEP || !Owner->IsAlive ||
        !Owner->IsPowerOnline() || Owner->AttachedTag == nullptr)
        return;
    int const reach = Detection_Radius() + 30;
    bool found = false;
    For_Each_Enemy_About(Get_Cell(), Owner->House, [&](ObjectClass* object) {
        if (Lepton_Distance(Location, object->Center_Coord()) < reach) found = true;
    });
    // Sprung after the walk, once however many enemies are found, so whatever the tag sets off
    // cannot disturb the occupier lists while they are read.
    if (found) Owner->AttachedTag->Spring(35, Owner, CELL_NONE, false, nullptr);
}

void BuildingLightClass::Draw_It(Point2D const&, TRect<int> const&) {
    if (Behavior == LIGHT_BEHAVIOR_NONE || Owner == nullptr || Owner->Fetch_RTTI() != RTTI_BUILDING ||
        !Owner->IsAlive || !Owner->IsPowerOnline())
        return;
    if (static_cast<BuildingClass const*>(Owner)->IsFogged) return;
    if (Special.IsFogOfWar && Map.Is_Fogged(Location)) return;

    int const d = Distance(Owner);
    SpotLightClass* pool = new SpotLightClass(Location, 16);
    pool->Stage = 80;
    // Beyond the location radius a following pool uses stages 80 to 89: sweep stage 5 gives 85,
    // and from 9 on it stays at 89.
    if (Behavior == LIGHT_BEHAVIOR_FOLLOW && d > Location_Radius())
        pool->Stage = std::clamp(Sweep_Stage() + 80, 0, 89);
    pool->Draw_It();
    delete pool;

    int const radius = Detection_Radius();
    // The arcsine needs a ratio of at most 1 and a distance above 0, so no cone is drawn while the
    // owner stands inside the pool.
    if (d < radius || d <= 0 || LogicalSurface == nullptr || TacticalMap == nullptr) return;
    // Half the cone's opening, chosen so that both edges touch a circle of the detection radius
    // about the light: 175 at 1000 leptons gives about 0.176 radians, or 10 degrees.
    double const alpha = fastmath::asin(double(radius) / double(d));
    Coord const o = Owner->Center_Coord();
    Coord const e1 = Rotated_About(o, Location, alpha);
    Coord const e2 = Rotated_About(o, Location, -alpha);
    Point2D s{}, a{}, b{};
    TacticalMap->Coord_To_Pixel(Coord(o.X, o.Y, o.Z + 430), s);
    TacticalMap->Coord_To_Pixel(e1, a);
    TacticalMap->Coord_To_Pixel(e2, b);
    Point2D const corner{TacticalRect.X, TacticalRect.Y};
    s = s + corner;
    a = a + corner;
    b = b + corner;
    int const zs = -Tactical::Z_Lepton_To_Pixel(o.Z + 400);
    int const ze = -Tactical::Z_Lepton_To_Pixel(Location.Z + 250);
    // The cone fades as the light moves out: 75 at stage 0, 45 at stage 5.
    int const intensity = 75 - 6 * Sweep_Stage();
    Point2D s2 = s;
    if (Line_In_Bounds(s, a, TacticalRect))
        LogicalSurface->Draw_Depth_Glow_Line(s, a, LogicalSurface->Get_Rect(), intensity, zs, ze, false);
    if (Line_In_Bounds(s2, b, TacticalRect))
        LogicalSurface->Draw_Depth_Glow_Line(s2, b, LogicalSurface->Get_Rect(), intensity, zs, ze, false);
}
