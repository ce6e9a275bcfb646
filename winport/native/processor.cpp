// Time-stamp reads on the game clock and the control word.
#include "winport/native/processor.h"

#include "winport/core/hold.h"
#include "winport/crt/crt_files.h"

#if TV2_EDITION_QM

extern "C" void set_control_word() {}

#else

extern "C" uint32_t Get_CPU_Clock(uint32_t* high) {
    const uint64_t now = tv2port::game_clock_ns();
    if (high) *high = static_cast<uint32_t>(now >> 32);
    return static_cast<uint32_t>(now);
}

extern "C" unsigned set_control_word() { return _controlfp(0, 0); }

#endif
