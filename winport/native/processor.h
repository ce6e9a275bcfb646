// The time-stamp read that stands on the game clock and the floating-point control word of the
// Windows game. The processor probes and the processor description are the engine foundation's.
#pragma once

#include <cstdint>

#if TV2_EDITION_QM
// The expansion leaves the rounding the engine set with _controlfp alone.
extern "C" void set_control_word();
#else
// Stores the high 32 bits of the game clock in nanoseconds through `high`; returns the low ones.
extern "C" uint32_t Get_CPU_Clock(uint32_t* high);
// The control word _controlfp keeps, unchanged.
extern "C" unsigned set_control_word();
#endif
