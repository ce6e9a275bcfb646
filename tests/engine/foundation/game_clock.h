// A game clock and frame counter the test sets by hand, restored when the test ends.
#pragma once

#include "foundation/timer.h"

class ManualGameClock {
public:
    ManualGameClock() : saved_frame(Frame) {
        Now = 0;
        Frame = 0;
        Set_Game_Clock([] { return Now; });
    }
    ~ManualGameClock() {
        Set_Game_Clock(nullptr);
        Frame = saved_frame;
    }
    ManualGameClock(const ManualGameClock&) = delete;
    ManualGameClock& operator=(const ManualGameClock&) = delete;

    void Set_NS(unsigned long long ns) { Now = ns; }
    void Advance_MS(unsigned long long ms) { Now += ms * 1000000ull; }

    static inline unsigned long long Now = 0;

private:
    int saved_frame;
};
