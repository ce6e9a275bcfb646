#pragma once
// The draws and remainders the particles and their systems share: both draw from the scenario's
// generator (nothing without a scenario) and divide by values read from the rules.

#include "game/scenario.h"

namespace particle_draws {

inline int Draw_Random() {
    return Scen != nullptr ? Scen->RandomNumber() : 0;
}

inline double Draw_Unit() {
    return Scen != nullptr ? double(Scen->RandomNumber(0, 2147483646)) / 2147483646.0 : 0.0;
}

// The remainder truncates towards zero; by 0 it is the dividend itself.
inline long long Rem(long long a, long long b) {
    return b == 0 ? a : a % b;
}

inline long long Abs(long long a) {
    return a < 0 ? -a : a;
}

} // namespace particle_draws
