// The engine's clocks and waits: tick count, multimedia time and performance counter on the game
// clock (which stands still while the engine is held), sleeping on the host's monotonic clock.
#include "winport/kernel32/clocks.h"

#include "profileapi.h"
#include "sysinfoapi.h"
#include "timeapi.h"
#include "winport/core/hold.h"
#include "winport/core/host.h"
#include "winport/core/os.h"

extern "C" {
// Both sleeping entries end in wait_until, which measures on the monotonic clock, so a held game
// clock cannot stretch a wait. The time queries read the game clock through the variant that also
// keeps the program alive. The counter here is per thread and grows by the whole time spent in a
// wait, host callback included.
thread_local uint64_t tv2port_slept_ns = 0;
}

namespace {

void wait_until(uint64_t start, uint64_t target) {
    tv2port::call_host(&tv2port::Host::wait_begins);
    tv2port::keep_alive();
    // Sleep(0) arrives with target equal to start and only gives up the processor.
    if (target <= start) {
        tv2port::os::yield();
    } else {
        // Read again, because the two calls above have already used part of the wait.
        uint64_t now = tv2port::os::monotonic_ns();
        if (now < target) tv2port::os::sleep_ns(target - now);
    }
    tv2port_slept_ns += tv2port::os::monotonic_ns() - start;
}

} // namespace

extern "C" {

uint64_t tv2port_game_ns() {
    return tv2port::game_clock_ns();
}
uint64_t tv2port_monotonic_ns() {
    return tv2port::os::monotonic_ns();
}

void tv2port_sleep_until_ns(uint64_t target_ns) {
    uint64_t now = tv2port::os::monotonic_ns();
    if (now < target_ns) wait_until(now, target_ns);
}

void WINAPI Sleep(DWORD milliseconds) {
    uint64_t start = tv2port::os::monotonic_ns();
    wait_until(start, start + static_cast<uint64_t>(milliseconds) * 1'000'000);
}

DWORD WINAPI GetTickCount() {
    // The cast wraps after 2^32 ms, about 49.7 days; unsigned differences stay right across it.
    return static_cast<DWORD>(tv2port::game_clock_ns_keeping_alive() / 1'000'000);
}

DWORD WINAPI timeGetTime() {
    return GetTickCount();
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = 1'000'000'000;
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = static_cast<LONGLONG>(tv2port::game_clock_ns_keeping_alive());
    return TRUE;
}

} // extern "C"
