// The fuse of a projectile and the walk along a shot's line for the first cliff or wall that stops
// it.
#include "combat/fuse.h"

#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "rules/rules.h"

namespace {

// The differences are taken in double, so neither they nor their squares can overflow an int on a
// large map; the root is cut to whole leptons.
int Distance_Between(Coord const& a, Coord const& b) {
    double const dx = double(a.X) - b.X, dy = double(a.Y) - b.Y, dz = double(a.Z) - b.Z;
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
}

// A cell is 256 leptons wide. The division rounds toward zero, so 700 gives cell 2 and -100 gives
// cell 0, not -1.
Cell Fuse_Cell_Of(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

// Needs a rise of four levels or more from the cell before and a top above the shooter. With the
// source at 2, a step from 2 to 6 stops the shot; with the source at 6 the same step does not.
bool Cliff_Hit(CellClass const* source, CellClass const* previous, CellClass const* cell) {
    if (source == nullptr || previous == nullptr || cell == nullptr) return false;
    int const level = cell->GetLevel();
    return level - previous->GetLevel() >= 4 && level > source->GetLevel();
}

} // namespace

void FuseClass::Arm_Fuse(Coord const& from, Coord const& to, int arm, int time) {
    // The longer of the two delays, so this timer cannot run out before the arming one.
    Timer = arm > time ? arm : time;
    ArmTimer = arm;
    Location = to;
    Proximity = Distance_Between(from, to);
}

FuseResultType FuseClass::Fuse_Checkup(Coord const& position) {
    // Until the arming delay is over nothing is measured, so Proximity still holds the whole
    // distance set by Arm_Fuse.
    if (ArmTimer.Value() > 0) return FUSE_WAIT;
    int const distance = Distance_Between(position, Location);
    if (distance < 0x40) return FUSE_IGNITE;
    int const half = distance / 2;
    // Half distances are compared. Readings of 600, 400 and 450 give 300, 200 and 225: the third
    // is larger than the second and within 511, so the shot has passed its point. Farther out than
    // 511, a growing distance only replaces Proximity.
    if (distance <= 511 && half > Proximity) return FUSE_IGNITE_PASSED;
    Proximity = half;
    return FUSE_WAIT;
}

bool TrajectoryHelper::IsWallHit(CellClass const* source, CellClass const* cell, CellClass const* target,
                                 HouseClass const* owner) {
    // The cell aimed at does not block, so a wall can itself be the target.
    if (source == nullptr || cell == nullptr || cell == target) return false;
    int const overlay = cell->OverlayTypeIndex;
    if (overlay < 0 || overlay >= OverlayTypes.Count() || OverlayTypes[overlay] == nullptr) return false;
    if (!OverlayTypes[overlay]->IsWall) return false;
    // Shots from above clear the walls below them.
    if (target != nullptr && source->Level > target->Level) return false;
    if (Rule != nullptr && Rule->AlliedWallTransparency) {
        int const index = cell->WallOwner;
        // An owner index outside Houses gives no house, and such a wall stops the shot whatever
        // the alliance rule says.
        HouseClass const* wall_house = index >= 0 && index < Houses.Count() ? Houses[index] : nullptr;
        if (wall_house != nullptr && wall_house->Is_Ally(owner)) return false;
    }
    return true;
}

#if !TV2_EDITION_QM
bool TrajectoryHelper::IsCliffHit(CellClass const* source, CellClass const* previous, CellClass const* cell) {
    return Cliff_Hit(source, previous, cell);
}
#endif

CellClass* TrajectoryHelper::GetObstacle(CellClass const* source, CellClass const* target,
                                         CellClass const* previous, Coord point, BulletTypeClass const* type,
                                         HouseClass const* owner) {
    if (type == nullptr) return nullptr;
    CellClass* cell = &Map[point];
    if (type->SubjectToCliffs && Cliff_Hit(source, previous, cell)) return cell;
    if (type->SubjectToWalls && IsWallHit(source, cell, target, owner)) return cell;
    return nullptr;
}

CellClass* TrajectoryHelper::FindFirstObstacle(Coord const& from, Coord const& to,
                                               BulletTypeClass const* type, HouseClass const* owner) {
    if (type == nullptr || !(type->SubjectToCliffs || type->SubjectToWalls)) return nullptr;
    Cell const source_cell = Fuse_Cell_Of(from);
    Cell const target_cell = Fuse_Cell_Of(to);
    // One step for each cell along the longer axis: from cell (10,10) to (13,18) is 8 steps.
    int const dx = short(source_cell.X - target_cell.X);
    int const dy = short(source_cell.Y - target_cell.Y);
    int const steps = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy) ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    // Within a single cell nothing can stand between, and the divisions below need a step count
    // other than zero.
    if (steps == 0) return nullptr;
    Coord const step((to.X - from.X) / steps, (to.Y - from.Y) / steps, (to.Z - from.Z) / steps);
    CellClass const* source = &Map[source_cell];
    CellClass const* target = &Map[target_cell];
    CellClass const* previous = source;
    // The walk starts at the source point and ends one step short of the target. At k = 0 the cell
    // is the source's own, where no cliff can count but a wall can.
    for (int k = 0; k < steps; ++k) {
        Coord const point(from.X + k * step.X, from.Y + k * step.Y, from.Z + k * step.Z);
        CellClass* found = GetObstacle(source, target, previous, point, type, owner);
        if (found != nullptr) return found;
        previous = &Map[point];
    }
    return nullptr;
}

CellClass* TrajectoryHelper::FindFirstImpenetrableObstacle(Coord const& from, Coord const& to,
                                                           WeaponTypeClass const* weapon,
                                                           HouseClass const* owner) {
    if (weapon == nullptr) return nullptr;
    CellClass* found = FindFirstObstacle(from, to, weapon->Projectile, owner);
    // Only the first obstacle is judged. Null therefore means either a free line or a first
    // obstacle this warhead can break.
    if (found != nullptr && weapon->Warhead != nullptr && weapon->Warhead->Wall &&
        found->Has_Wall_Or_Gate(-1, FacingType(-1))) {
        return nullptr;
    }
    return found;
}
