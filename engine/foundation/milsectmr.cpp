// The millisecond timer on the game clock's nanoseconds.
#include "foundation/milsectmr.h"

#include "foundation/cpu.h"
#include "foundation/timer.h"

namespace {

// Determined on the first reading in a run; the counter is used only from a Pentium Pro up.
int MillisecondCPUType = -1;
bool MillisecondMMX = false;

} // namespace

MillisecondTimerClass::MillisecondTimerClass() : TicksPerMs(1.0) {
    unsigned int high = 0;
    unsigned int low = Get_CPU_Rate(high);
    if (low != 0 || high != 0) TicksPerMs = (high * 4294967296.0 + low) / 1000.0;
}

MillisecondTimerClass::operator double() const {
    if (MillisecondCPUType == -1) Get_CPU_Type(MillisecondCPUType, MillisecondMMX, nullptr, 0);
    if (TicksPerMs == 1.0 || MillisecondCPUType < 5) return double(GetTickCount());
    unsigned int high = 0;
    unsigned int low = Get_CPU_Clock(high);
    return (high * 4294967296.0 + low) / TicksPerMs;
}
