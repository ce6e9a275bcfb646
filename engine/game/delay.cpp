// The two-way frame timer and the busy wait.
#include "game/delay.h"

#include "foundation/fastmath.h"

namespace {
constexpr double FRAMES_PER_MINUTE = 900.0;
}

DelayTimerClass::DelayTimerClass() : Duration(0.0), Countdown(0), Total(0), Active(false), Up(false) {}

void DelayTimerClass::Start(double minutes, bool up) {
    Active = true;
    Up = up;
    Duration = minutes * FRAMES_PER_MINUTE;
    Total = fastmath::Trunc32(Duration);
    Countdown = Total;
}

void DelayTimerClass::Count_Up(double minutes) {
    if (Is_Count_Up_Complete()) return;
    Start(minutes, true);
}

void DelayTimerClass::Count_Down(double minutes) {
    if (Is_Count_Down_Complete()) return;
    Start(minutes, false);
}

// The countdown starts again from the present frame: kept at its old start, a turned count
// would at once be taken as complete, and a half-open gate would snap shut.
void DelayTimerClass::Reverse() {
    if (!Active) return;
    Countdown = Total - Countdown.Value();
    Up = !Up;
}

void DelayTimerClass::End_Count_Up() {
    Active = false;
    Up = true;
}

void DelayTimerClass::End_Count_Down() {
    Active = false;
    Up = false;
}

void DelayTimerClass::End_Count() {
    if (Active) Active = false;
}

double DelayTimerClass::Percent_Complete() const {
    if (!Active || Total == 0) return 1.0;
    return double(Total - Countdown.Value()) / double(Total);
}

bool DelayTimerClass::Has_Ended() const {
    if (!Active || Total == 0) return true;
    return Percent_Complete() == 1.0;
}

void Delay(int ticks) {
    if (ticks <= 0) return;
    SystemTimerClass clock;
    const int start = clock();
    while (int(unsigned(clock()) - unsigned(start)) < ticks) {
    }
}
