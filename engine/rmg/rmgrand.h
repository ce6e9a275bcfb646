// The random map generator's own random stream and the draws built on it; the map's cliff and
// shore builders draw from it too, never from the scenario's generator.
#pragma once

#include "foundation/random.h"

extern Random2Class RMGRandom;

// The double nearest 1 / 4294967295.
constexpr double RMG_DRAW_SCALE = 2.3283064370807974e-10;

// A fraction in [0, 1] from one draw; 1.0 only for the draw 4294967295.
double Random_Fraction();

// An integer in [low, high], drawing again on the one draw that would give high + 1.
// A reversed range is read as [high, low].
unsigned Pick_Random_UInt(unsigned low, unsigned high);
