// The flight maths of projectiles: one steered step of a homing projectile, and the ballistic
// solver that tells an arcing shot its launch elevation, its launch speed and whether it reaches.
#pragma once

#include "foundation/coord.h"
#include "foundation/velocity.h"

// Distances and heights are in leptons, speeds in leptons per frame, gravity in leptons per frame
// per frame; `height` is the target's height above the launch point.

// Moves `coord` by `velocity` and turns the velocity toward `target` by at most `rate`, following
// the terrain while far away and aiming at the target when close; without a target (COORD_NONE)
// it climbs toward 45 degrees. Answers the distance left, the height counted at a quarter.
int Projectile_Motion(Coord& coord, TVelocity3D<double>& velocity, Coord const& target, DirType const& rate,
                      bool target_is_aircraft, bool airburst, bool very_high, bool level);

// The launch elevation in radians of the high or the low arc; false when the point is out of reach.
bool Calculate_Projectile_Angle(bool high, int speed, int distance, int height, double gravity,
                                double& angle);
// The same as a pitch direction; a low arc that must point below the horizontal gets its downward
// pitch. `pitch` is left alone on failure.
bool Calculate_Projectile_Pitch(bool high, int speed, int distance, int height, double gravity,
                                DirType& pitch);
// The low arc's elevation as a direction.
bool Calculate_Projectile_Dir(int speed, int distance, int height, double gravity, DirType& pitch);
// The launch speed that reaches `distance` on level ground by either arc.
int Calculate_Projectile_Speed(int distance, double gravity);
// Whether any elevation carries a shot at `speed` to the point.
bool Is_Projectile_Trajectory_Valid(int speed, int distance, int height, double gravity);
