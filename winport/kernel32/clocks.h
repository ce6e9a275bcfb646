// The port's own clock entries beside the Windows time functions: the game clock, the host's
// monotonic clock and sleeping to an absolute time on it.
#pragma once

#include <cstdint>

extern "C" {
uint64_t tv2port_game_ns();
uint64_t tv2port_monotonic_ns();
// Waits until the monotonic clock reaches `target_ns`; returns at once when it already has.
void tv2port_sleep_until_ns(uint64_t target_ns);
// Nanoseconds the calling thread has spent in Sleep and tv2port_sleep_until_ns.
extern thread_local uint64_t tv2port_slept_ns;
}
