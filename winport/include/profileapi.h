// The performance counter, on the game clock in nanoseconds.
#pragma once

#include "minwinbase.h"

extern "C" {
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
}
