// Fixed processor answers and time-stamp reads on the game clock.
#include "winport/native/processor.h"

#include "winport/core/hold.h"
#include "winport/crt/crt_files.h"

#if TV2_EDITION_QM

__attribute__((weak)) unsigned char CPUType;
__attribute__((weak)) bool UseMMX;
__attribute__((weak)) bool UseCMOV;
__attribute__((weak)) bool HasCMOV;

extern "C" int Detect_MMX_Availability() {
    CPUType = 6;
    UseMMX = false;
    return 0;
}

extern "C" int Detect_CMOV_Availability() {
    UseCMOV = false;
    HasCMOV = false;
    return 0;
}

uint64_t RDTSC() {
    return tv2port::game_clock_ns();
}

// The expansion leaves the rounding the engine set with _controlfp alone.
extern "C" void set_control_word() {}

#else

extern "C" uint32_t Get_CPU_Clock(uint32_t* high) {
    const uint64_t now = tv2port::game_clock_ns();
    if (high) *high = static_cast<uint32_t>(now >> 32);
    return static_cast<uint32_t>(now);
}

extern "C" unsigned set_control_word() { return _controlfp(0, 0); }

#endif
