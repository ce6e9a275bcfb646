// The houses' directions between two points: 65534 steps to the turn from the arctangent, 0
// towards smaller Y and growing clockwise, with their 256-step and compass-quarter forms.
#pragma once

#include "foundation/coord.h"
#include "foundation/fastmath.h"

// The direction from one point to another; the same point gives 16383, as the formula does.
// Inline: the zone of every point asks it.
inline DirType House_Dir(Coord const& from, Coord const& to) {
    double const a = fastmath::atan2(double(from.Y) - double(to.Y), double(to.X) - double(from.X));
    // The arctangent lies within a turn, so the steps stay well inside the 32-bit range.
    int const d = int((a - 1.5707963267948966) * (-65534.0 / (2.0 * 3.141592653589793)));
    return DirType{static_cast<unsigned short>(d & 0xFFFF), 0};
}
// The 256-step form, rounding to the nearest step (halves go up).
inline int House_Dir256(DirType dir) {
    return (((dir.Raw >> 7) + 1) >> 1) & 0xFF;
}
// The compass quarter centred on each compass point: 0 north, 1 east, 2 south, 3 west.
inline int House_Dir_Quarter(DirType dir) {
    return (((dir.Raw >> 13) + 1) >> 1) & 3;
}
// A direction (read as a signed 16-bit value) in radians, and the point `distance` leptons from
// `from` that way, each axis truncated; Z is kept.
double House_Dir_Radians(DirType dir);
Coord House_Dir_Point(Coord const& from, DirType dir, double distance);
