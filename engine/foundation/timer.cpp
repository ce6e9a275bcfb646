// The game clock as the engine's timers read it.
#include "foundation/timer.h"

#include <cstdint>

// The port's game clock entry (kernel32 area).
extern "C" uint64_t tv2port_game_ns();

int Frame = 0;

unsigned long long Game_Clock_NS() {
    return tv2port_game_ns();
}

unsigned int Get_CPU_Clock(unsigned int& high) {
    unsigned long long ns = Game_Clock_NS();
    high = static_cast<unsigned int>(ns >> 32);
    return static_cast<unsigned int>(ns);
}
