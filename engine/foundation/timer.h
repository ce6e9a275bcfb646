// Timer sources on the game clock and the countdown timer over them.
#pragma once

#include <windows.h>

#include "foundation/noinit.h"

// The game's frame counter, advanced once per game frame.
extern int Frame;

// The port's game clock in nanoseconds (it stands still while the game is held), and its
// low and high 32 bits as the processor's time-stamp counter gave them.
unsigned long long Game_Clock_NS();
unsigned int Get_CPU_Clock(unsigned int& high);

class FrameTimerClass {
public:
    operator int() const { return Frame; }
    int operator()() const { return Frame; }
};

// Ticks of 16 ms, 62.5 to the second.
class SystemTimerClass {
public:
    operator int() const { return static_cast<int>(GetTickCount() >> 4); }
    int operator()() const { return static_cast<int>(GetTickCount() >> 4); }
};

class MillisecondSystemTimerClass {
public:
    operator int() const { return static_cast<int>(GetTickCount()); }
    int operator()() const { return static_cast<int>(GetTickCount()); }
};

// A countdown on a timer source. Differences are in wrapping 32-bit arithmetic, so a source
// that passes its sign bit does not stop the count.
template <class T> class CDTimerClass {
public:
    CDTimerClass() : StartedAt(-1), Timer(), Delay(0) { StartedAt = Timer(); }
    CDTimerClass(int count) : StartedAt(-1), Timer(), Delay(count) { StartedAt = Timer(); }
    CDTimerClass(const NoInitClass&) {}

    CDTimerClass& operator=(int count) {
        StartedAt = Timer();
        Delay = count;
        return *this;
    }

    operator int() const { return Value(); }
    int operator()() const { return Value(); }

    int Value() const {
        if (StartedAt == -1) return Delay;
        int elapsed = static_cast<int>(static_cast<unsigned>(int(Timer)) - static_cast<unsigned>(StartedAt));
        int left = static_cast<int>(static_cast<unsigned>(Delay) - static_cast<unsigned>(elapsed));
        return left > 0 ? left : 0;
    }

    void Start() {
        if (StartedAt == -1) StartedAt = Timer();
    }

    void Stop() {
        if (StartedAt != -1) {
            Delay = Value();
            StartedAt = -1;
        }
    }

    bool Is_Active() const { return StartedAt != -1; }

    int StartedAt;
    T Timer;
    int Delay;
};

// A count-up on a timer source: what has accumulated while stopped, plus the running part.
template <class T> class TTimerClass {
public:
    TTimerClass() : StartedAt(-1), Timer(), Accumulated(0) { StartedAt = Timer(); }
    TTimerClass(int value) : StartedAt(-1), Timer(), Accumulated(value) { StartedAt = Timer(); }
    TTimerClass(const NoInitClass&) {}

    TTimerClass& operator=(int value) {
        StartedAt = Timer();
        Accumulated = value;
        return *this;
    }

    operator int() const { return Value(); }
    int operator()() const { return Value(); }

    int Value() const {
        if (StartedAt == -1) return Accumulated;
        return static_cast<int>(static_cast<unsigned>(Accumulated) + static_cast<unsigned>(int(Timer)) -
                                static_cast<unsigned>(StartedAt));
    }

    void Start() {
        if (StartedAt == -1) StartedAt = Timer();
    }

    void Stop() {
        if (StartedAt != -1) {
            Accumulated = Value();
            StartedAt = -1;
        }
    }

    bool Is_Active() const { return StartedAt != -1; }

    int StartedAt;
    T Timer;
    int Accumulated;
};

extern CDTimerClass<SystemTimerClass> FrameTimer;
extern CDTimerClass<MillisecondSystemTimerClass> NetFrameTimer;
// Ticks since the engine's globals were built.
extern TTimerClass<SystemTimerClass> TickCount;
