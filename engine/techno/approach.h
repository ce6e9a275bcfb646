// The geometry of closing in on a target, shared by the foot objects' approach and its tests.
#pragma once

#include "foundation/coord.h"

enum { APPROACH_ANGLES = 25 };

// The offsets from the facing towards the object, in 1/256 of a turn, in the order they are tried.
extern int const ApproachAngles[APPROACH_ANGLES];

// The weapon range the approach plans with: a long reach loses half a cell.
int Approach_Range(int range);
// The first ring's distance from the target for that range; 0 skips the ring search.
int Approach_Distance(int range, bool infantry, bool close_range);
// The facing, in 1/256 of a turn, in which `own` lies as seen from `target`.
int Approach_Facing(Coord const& target, Coord const& own);
// The point `distance` leptons from `centre` in facing `step` (only its lowest eight bits count).
Coord Approach_Point(Coord const& centre, int step, int distance);
