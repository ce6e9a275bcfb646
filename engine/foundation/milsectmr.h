// A millisecond clock with a fraction, read from the processor's counter where there is one.
#pragma once

class MillisecondTimerClass {
public:
    MillisecondTimerClass();
    operator double() const;
    double operator()() const { return double(*this); }

    double TicksPerMs;
};

extern MillisecondTimerClass MillisecondTimer;
