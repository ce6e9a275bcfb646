// The audio library's millisecond clock: the performance counter when there is one, else the
// system's 32-bit tick count widened to 64 bits.
#pragma once

#include <cstdint>

// Chooses the clock's source; non-zero when the performance counter is used.
int InitAudioTimer();
// Milliseconds of the chosen source; 0 until a source is chosen.
uint64_t AudioGetTime();
uint64_t highResGetTime();
uint64_t failsafeGetTime();

// Performance-counter ticks per millisecond.
extern int64_t timerMilliSecScale;
