// The performance counter and the tick count as the clock suites set them, and the game's
// background service as the wait suites count it; each falls back to the real one when unset.
#pragma once

#include <atomic>
#include <cstdint>

namespace mxaudio_test {

struct ClockHooks {
    // A frequency of 0 makes the frequency query fail.
    std::atomic<bool> fake_counter{false};
    std::atomic<int64_t> frequency{0};
    std::atomic<int64_t> counter{0};
    std::atomic<uint32_t (*)()> tick{nullptr};
};

ClockHooks& Clock_Hooks();
// Calls of Call_Back so far.
int Call_Back_Count();

// Sets the hooks for one scope and puts the real sources back after it.
class FakeCounter {
public:
    FakeCounter(int64_t frequency, int64_t counter) {
        Clock_Hooks().frequency = frequency;
        Clock_Hooks().counter = counter;
        Clock_Hooks().fake_counter = true;
    }
    ~FakeCounter() { Clock_Hooks().fake_counter = false; }
    FakeCounter(FakeCounter const&) = delete;
    FakeCounter& operator=(FakeCounter const&) = delete;
};

class FakeTick {
public:
    explicit FakeTick(uint32_t (*tick)()) { Clock_Hooks().tick = tick; }
    ~FakeTick() { Clock_Hooks().tick = nullptr; }
    FakeTick(FakeTick const&) = delete;
    FakeTick& operator=(FakeTick const&) = delete;
};

} // namespace mxaudio_test
