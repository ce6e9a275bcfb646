// The audio clock. The fallback source widens the 32-bit tick count without a lock: a reading
// that another thread overlapped is taken again against the words noted at its start, so a wrap
// is counted once.
#include "mxaudio/audtimer.h"

#include <atomic>
#include <windows.h>

#include <profileapi.h>
#include <sysinfoapi.h>

int64_t timerMilliSecScale = 0;

namespace {

using TimerFunc = uint64_t (*)();

// Chosen before the library's threads start; read by all of them.
std::atomic<TimerFunc> timerFunc{nullptr};
// The fallback's last reading: the tick in the low word, the wraps in the high word.
std::atomic<uint64_t> failsafeTime{0};
std::atomic<uint32_t> failsafeCalls{0};

} // namespace

int InitAudioTimer() {
    LARGE_INTEGER frequency{};
    BOOL const result = QueryPerformanceFrequency(&frequency);
    if (result && frequency.QuadPart / 1000 != 0) {
        timerMilliSecScale = frequency.QuadPart / 1000;
        timerFunc.store(&highResGetTime, std::memory_order_release);
    } else {
        // A counter slower than 1 kHz would divide by zero: the tick count serves instead.
        timerFunc.store(&failsafeGetTime, std::memory_order_release);
    }
    return result;
}

uint64_t highResGetTime() {
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return uint64_t(count.QuadPart / timerMilliSecScale);
}

uint64_t failsafeGetTime() {
    uint32_t noted_calls = failsafeCalls.fetch_add(1) + 1;
    uint64_t const noted = failsafeTime.load();
    uint32_t const noted_tick = uint32_t(noted);
    uint32_t const noted_wraps = uint32_t(noted >> 32);
    for (;;) {
        uint32_t const tick = GetTickCount();
        uint32_t const wraps = noted_wraps + (tick < noted_tick ? 1 : 0);
        uint64_t const time = uint64_t(wraps) << 32 | tick;
        failsafeTime.store(time);
        uint32_t const calls = failsafeCalls.load();
        if (calls == noted_calls) return time;
        noted_calls = calls;
    }
}

uint64_t AudioGetTime() {
    TimerFunc const func = timerFunc.load(std::memory_order_acquire);
    return func == nullptr ? 0 : func();
}
