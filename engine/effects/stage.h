// The frame stage with its rate timer that animations and factories step through.
#pragma once

#include "foundation/timer.h"

class StageClass {
public:
    StageClass() : Stage(0), IsChanged(false), Timer(0), Rate(0), Step(1) {}
    StageClass(NoInitClass const& noinit) : Timer(noinit) {}

    int Fetch_Stage() const { return Stage; }
    void Set_Stage(int stage) { Stage = stage; }
    int Fetch_Rate() const { return Rate; }
    // A new rate restarts the timer with it.
    void Set_Rate(int rate) {
        Rate = rate;
        Timer = rate;
    }

    // Steps the stage when its timer ran out and it has a rate; true when it stepped.
    bool Graphic_Logic() {
        int left = Timer.Delay;
        int const elapsed = int(unsigned(Frame) - unsigned(Timer.StartedAt));
        if (Timer.StartedAt != -1 && elapsed < left) {
            left -= elapsed;
        } else {
            left = 0;
        }
        if (left == 0 && Rate != 0) {
            Stage = int(unsigned(Stage) + unsigned(Step));
            Timer = Rate;
            IsChanged = true;
            return true;
        }
        IsChanged = false;
        return false;
    }

    int Stage;
    // True for the frame in which the stage advanced.
    bool IsChanged;
    CDTimerClass<FrameTimerClass> Timer;
    int Rate;
    int Step;
};
