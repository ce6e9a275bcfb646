// The link-time wraps of the performance counter and the tick count, and the game's background
// service, which this program (the audio library without the game) provides itself.
#include "tests/engine/mxaudio/clock_hooks.h"

#include <windows.h>

#include <profileapi.h>
#include <sysinfoapi.h>

namespace mxaudio_test {

ClockHooks& Clock_Hooks() {
    static ClockHooks hooks;
    return hooks;
}

namespace {
std::atomic<int> call_backs{0};
} // namespace

int Call_Back_Count() {
    return call_backs;
}

} // namespace mxaudio_test

void Call_Back() {
    ++mxaudio_test::call_backs;
}

extern "C" {

BOOL WINAPI __real_QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL WINAPI __real_QueryPerformanceCounter(LARGE_INTEGER* count);
DWORD WINAPI __real_GetTickCount();

BOOL WINAPI __wrap_QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    mxaudio_test::ClockHooks& hooks = mxaudio_test::Clock_Hooks();
    if (!hooks.fake_counter) return __real_QueryPerformanceFrequency(frequency);
    frequency->QuadPart = hooks.frequency;
    return hooks.frequency != 0;
}

BOOL WINAPI __wrap_QueryPerformanceCounter(LARGE_INTEGER* count) {
    mxaudio_test::ClockHooks& hooks = mxaudio_test::Clock_Hooks();
    if (!hooks.fake_counter) return __real_QueryPerformanceCounter(count);
    count->QuadPart = hooks.counter;
    return TRUE;
}

DWORD WINAPI __wrap_GetTickCount() {
    uint32_t (*const tick)() = mxaudio_test::Clock_Hooks().tick;
    return tick != nullptr ? tick() : __real_GetTickCount();
}

} // extern "C"
