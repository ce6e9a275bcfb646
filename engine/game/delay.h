// The two-way frame timer that gates and doors run open and shut by, and the busy wait.
#pragma once

#include "foundation/timer.h"

class DelayTimerClass {
public:
    DelayTimerClass();

    // A request in the state it asks for is ignored: a count up once the count up is complete,
    // a count down once the count down is complete (also on a new timer).
    void Count_Up(double minutes);
    void Count_Down(double minutes);
    // Turns a running count around; what is left becomes what has run.
    void Reverse();
    void End_Count_Up();
    void End_Count_Down();
    void End_Count();

    bool Is_Count_Up_Active() const { return Active && Up; }
    bool Is_Count_Down_Active() const { return Active && !Up; }
    bool Is_Count_Up_Complete() const { return !Active && Up; }
    bool Is_Count_Down_Complete() const { return !Active && !Up; }

    double Percent_Complete() const;
    bool Has_Ended() const;

    // The last requested duration in frames.
    double Duration;
    CDTimerClass<FrameTimerClass> Countdown;
    int Total;
    bool Active;
    bool Up;

private:
    void Start(double minutes, bool up);
};

// Waits until the system timer has advanced by `ticks`, servicing nothing.
void Delay(int ticks);
