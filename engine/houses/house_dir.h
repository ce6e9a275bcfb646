// The houses' directions between two points: 65534 steps to the turn from the arctangent, 0
// towards smaller Y and growing clockwise, with their 256-step and compass-quarter forms.
#pragma once

#include "foundation/coord.h"

// The direction from one point to another; the same point gives 16383, as the formula does.
DirType House_Dir(Coord const& from, Coord const& to);
// The 256-step form, rounding to the nearest step (halves go up).
int House_Dir256(DirType dir);
// The compass quarter centred on each compass point: 0 north, 1 east, 2 south, 3 west.
int House_Dir_Quarter(DirType dir);
// A direction (read as a signed 16-bit value) in radians, and the point `distance` leptons from
// `from` that way, each axis truncated; Z is kept.
double House_Dir_Radians(DirType dir);
Coord House_Dir_Point(Coord const& from, DirType dir, double distance);
