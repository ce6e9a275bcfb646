// The game clock as the engine's timers read it.
#include "foundation/timer.h"

#include <chrono>

int Frame = 0;

namespace {

// Until the port's game clock is linked in, the monotonic clock stands in for it.
unsigned long long Monotonic_NS() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

GameClockFunction GameClock = Monotonic_NS;

} // namespace

void Set_Game_Clock(GameClockFunction clock) {
    GameClock = clock ? clock : Monotonic_NS;
}

unsigned long long Game_Clock_NS() {
    return GameClock();
}

unsigned int Game_Tick_Count() {
    return static_cast<unsigned int>(Game_Clock_NS() / 1000000u);
}

unsigned int Game_CPU_Clock(unsigned int& high) {
    unsigned long long ns = Game_Clock_NS();
    high = static_cast<unsigned int>(ns >> 32);
    return static_cast<unsigned int>(ns);
}
