// Sets the generator's stream so that its next draws are given words, for tests that need
// known draws.
#pragma once

#include <cstring>
#include <initializer_list>

#include "rmg/rmgrand.h"

namespace tv2test {

// With the tap words zero, the next draws are the words in order (up to 103 of them).
inline void Load_Draws(std::initializer_list<unsigned> draws) {
    std::memset(RMGRandom.Table, 0, sizeof(RMGRandom.Table));
    RMGRandom.Halted = false;
    RMGRandom.Position = 0;
    RMGRandom.TapPosition = Random2Class::TAP_DISTANCE;
    int i = 0;
    for (unsigned draw : draws) RMGRandom.Table[i++] = draw;
}

} // namespace tv2test
