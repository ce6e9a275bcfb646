// The one-way flights that carry a load or a camera: a paradrop plane's passes over its drop point
// and the parachute drop of one passenger, and, in the expansion, the spy plane's photographs and
// its flight out across the map.
#include "units/aircraft.h"

#include "combat/weapon.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "sound/voc.h"
#include "triggers/tag.h"
#include "techno/foot.h"

namespace aircraft_paradrop_steps {

// The passes a successful drop grants again.
constexpr signed char DROP_PASSES = 5;

// With no rules loaded the radius is 0, so only a plane at distance 0 from its target counts as
// over it.
int Paradrop_Radius() {
    return Rule != nullptr ? Rule->ParadropRadius : 0;
}

// A quarter turn less one step to the plane's right on an even count, to its left on an odd one.
Coord Drop_Point(Coord const& centre, unsigned short facing, int count) {
    // The sum is cut back to 16 bits on purpose, so that a facing near either end wraps round the
    // circle instead of running past it.
    unsigned short const side =
        (count & 1) == 0 ? (unsigned short)(facing + 0x3FFF) : (unsigned short)(facing - 0x3FFF);
    // Facing 0 with an even count gives side 0x3FFF and angle 0, which puts the point 128 leptons,
    // half a cell, along +X. Facing 0x4000 gives about minus a quarter turn, and since Y is
    // subtracted the point lies 128 along +Y. An odd count lands about as far on the other side.
    double const angle = (double(short(side)) - double(0x3FFF)) * -9.587672516830327e-05;
    return Coord(centre.X + int(fastmath::cos(angle) * 128.0), centre.Y - int(fastmath::sin(angle) * 128.0),
                 centre.Z);
}

#if TV2_EDITION_QM
constexpr MissionType MISSION_SPYPLANE_OVERFLY = MissionType(31);

// Slot 0 of the type's weapons serves as the camera. The result may be null, and both spy plane
// missions test it before they read its range.
WeaponTypeClass const* Camera(AircraftClass const& plane) {
    TechnoTypeClass const* const type = plane.Techno_Type_Class();
    return type != nullptr ? type->GetWeapon(0).WeaponType : nullptr;
}

// The plane leaves across the map: by the edge opposite its owner's (the expansion's: opposite the
// edge nearest its owner's base).
Cell Far_Edge_Cell(AircraftClass const& plane) {
#if TV2_EDITION_QM
    int const far = plane.House != nullptr ? plane.House->Opposite_Edge() : 2;
#else
    static constexpr int OPPOSITE[4] = {2, 3, 0, 1};
    int edge = plane.House != nullptr ? plane.House->Static.Edge : 0;
    if (edge < 0 || edge > 3) edge = 0;
    int const far = OPPOSITE[edge];
#endif
    return Map.Calculated_Cell(SourceType(far), CELL_NONE, plane.Get_Cell(), SPEED_WINGED, true,
                               MZONE_NORMAL);
}

// When no exit cell is found the destination stays as it was. The overfly mission asks again on a
// later call for as long as the destination is null.
void Head_For_Far_Edge(AircraftClass& plane) {
    Cell const exit = Far_Edge_Cell(plane);
    if (exit != CELL_NONE) plane.Assign_Destination(&Map[exit], true);
}

// The camera's Damage is the radius the photograph sees.
void Photograph(AircraftClass& plane, WeaponTypeClass const* camera, bool sound) {
    plane.UpdateSight(false, false, false, nullptr, camera != nullptr ? camera->Damage : 0);
    Coord const here = plane.Center_Coord();
    Map.RevealArea3(&here, 0, plane.LastSightRange + 3, false);
    if (sound && Rule != nullptr) VocClass::PlayAt(Rule->SpyPlaneCamera, here, nullptr);
}
#endif

} // namespace aircraft_paradrop_steps

// One step is taken per call: a plane without a destination is first given one, even inside the
// radius, and changes mission on a later call. Each switch to the overfly spends one pass, which
// is what bounds the number of returns when nothing can be dropped.
int AircraftClass::Do_MISSION_PARADROP_APPROACH() {
    using namespace aircraft_paradrop_steps;
    if (Target == nullptr) {
        Assign_Destination(nullptr, true);
        QueueMission(MISSION_RETREAT, false);
    } else if (Destination == nullptr) {
        Assign_Destination(Target, true);
    } else if (Planar_Distance(Target) <= Paradrop_Radius()) {
        QueueMission(MISSION_PARADROP_OVERFLY, false);
        --DropPassesLeft;
    }
    return 3;
}

// While the plane stays inside the radius, each call tries to drop one passenger. Once outside
// with passengers left, it turns back to the approach if a pass remains. After a drop has set the
// passes to 5, five further entries without a drop bring them to 0, and the plane then retreats.
int AircraftClass::Do_MISSION_PARADROP_OVERFLY() {
    using namespace aircraft_paradrop_steps;
    IsLocked = true;
    if (Target != nullptr && Cargo.How_Many() > 0) {
        if (Planar_Distance(Target) <= Paradrop_Radius()) {
            // Outside the local radar area nobody is dropped, yet the mission goes on and no pass
            // is charged for the wait.
            if (Map.In_Local_Radar(Center_Coord())) Paradrop_Cargo();
            return 5;
        }
        IsLocked = false;
        if (DropPassesLeft > 0) {
            QueueMission(MISSION_PARADROP_APPROACH, false);
            return 5;
        }
    }
    // Reached when the target is gone, the hold is empty or the passes are used up. The lock is
    // released here as well, so that no way out of this mission leaves it set.
    IsLocked = false;
    Assign_Target(nullptr);
    Assign_Destination(nullptr, true);
    QueueMission(MISSION_RETREAT, false);
    return 5;
}

// The passenger is taken out of the cargo before its landing is known to work, so each failing
// step must fall through to the end, where it is put back aboard.
int AircraftClass::Paradrop_Cargo() {
    using namespace aircraft_paradrop_steps;
    FootClass* const passenger = Cargo.Detach_Object();
    if (passenger == nullptr) return 0;
    // The round is spent before the point is worked out, because its parity picks the side. Going
    // from 5 to 4 drops to the right and the next, from 4 to 3, to the left.
    --Ammo;
    Coord point = Drop_Point(Center_Coord(), PrimaryFacing.Current().Raw, Ammo);
    CellClass* const cell = &Map[point];
#if TV2_EDITION_QM
    int const level = -1;
#else
    int const level = 0;
#endif
    if (passenger->Can_Enter_Cell(cell, FACING_NONE, level, nullptr, true) == MOVE_OK) {
        Coord const spot = cell->Closest_Free_Spot(point, false, false);
        if (spot != COORD_NONE) {
            // Only X and Y are taken from the free spot. Z stays at the plane's own height, where
            // the fall begins.
            point.X = spot.X;
            point.Y = spot.Y;
            if (passenger->Paradrop(point)) {
                if (Rule != nullptr) VocClass::PlayAt(Rule->ChuteSound, Center_Coord(), nullptr);
                passenger->LastFlightCell = Map[point].CellID;
                if (passenger->Team != nullptr) passenger->Team->Remove(passenger, -1, false);
                RearmTimer = 0;
                DropPassesLeft = DROP_PASSES;
                return 0;
            }
        }
    }
    // A refused cell, no free spot and a failed parachute drop all end here. Giving the round back
    // keeps the parity, so the next attempt tries the same side again.
    Cargo.Attach(passenger);
    passenger->Hidden();
    ++Ammo;
    return 0;
}

#if TV2_EDITION_QM
int AircraftClass::Do_MISSION_SPYPLANE_APPROACH() {
    using namespace aircraft_paradrop_steps;
    // A null target reads as distance 0, which also passes the 769 test below, so such a plane is
    // sent on toward the far edge too.
    int const distance = Target != nullptr ? Planar_Distance(Target) : 0;
    WeaponTypeClass const* const camera = Camera(*this);
    if (Target == nullptr) {
        Assign_Destination(nullptr, true);
        QueueMission(MISSION_RETREAT, false);
    } else if (Destination == nullptr) {
        Assign_Destination(Target, true);
    } else if (camera != nullptr && distance <= camera->Range) {
        Photograph(*this, camera, true);
    }
    // 768 leptons is three cells of 256. Inside that the plane is locked and given an exit, so it
    // flies on over the target.
    if (distance < 769) {
        QueueMission(MISSION_SPYPLANE_OVERFLY, false);
        IsLocked = true;
        Head_For_Far_Edge(*this);
    }
    return Rule != nullptr ? Rule->SpyPlaneCameraFrames : 0;
}

// Photographs go on without the sound while the target is still in range. The exit is chosen again
// only when the destination has been lost, so a plane already on its way keeps its course.
int AircraftClass::Do_MISSION_SPYPLANE_OVERFLY() {
    using namespace aircraft_paradrop_steps;
    WeaponTypeClass const* const camera = Camera(*this);
    int const distance = Target != nullptr ? Planar_Distance(Target) : 0;
    if (camera != nullptr && distance <= camera->Range) Photograph(*this, camera, false);
    if (Destination == nullptr) Head_For_Far_Edge(*this);
    return 3;
}
#endif
