// The port's game clock on a test clock that moves only when told to, and a frame counter the
// test sets by hand; both are restored when the test ends.
#pragma once

#include "foundation/timer.h"
#include "tests/fixtures/fake_clock.h"

class ManualGameClock {
public:
    explicit ManualGameClock(unsigned long long start_ns = 1'000'000'000'000ull)
        : clock(start_ns), saved_frame(Frame) {
        Frame = 0;
    }
    ~ManualGameClock() { Frame = saved_frame; }
    ManualGameClock(const ManualGameClock&) = delete;
    ManualGameClock& operator=(const ManualGameClock&) = delete;

    void Advance_NS(unsigned long long ns) { clock.advance(ns); }
    void Advance_MS(unsigned long long ms) { clock.advance_ms(ms); }

    tv2test::FakeClock clock;

private:
    int saved_frame;
};
