// The processor probes, the time-stamp reads that stand on the game clock and the floating-point
// control word of the Windows game, with fixed answers: no MMX, no CMOV.
#pragma once

#include <cstdint>

#if TV2_EDITION_QM
// The engine's processor description; the engine foundation's definitions take precedence over
// the stand-ins in this library.
extern unsigned char CPUType;
extern bool UseMMX;
extern bool UseCMOV;
extern bool HasCMOV;

extern "C" int Detect_MMX_Availability();
extern "C" int Detect_CMOV_Availability();
// The game clock in nanoseconds.
uint64_t RDTSC();
extern "C" void set_control_word();
#else
// Stores the high 32 bits of the game clock in nanoseconds through `high`; returns the low ones.
extern "C" uint32_t Get_CPU_Clock(uint32_t* high);
// The control word _controlfp keeps, unchanged.
extern "C" unsigned set_control_word();
#endif
