// The game's random number generators: a linear congruence, a counter-based hash and the
// deterministic feedback generator that lock-step play depends on.
#pragma once

#include "foundation/noinit.h"

class RandomClass {
public:
    RandomClass(unsigned seed = 0) : Seed(seed) {}

    int operator()();
    int operator()(int minval, int maxval);

    unsigned Seed;
};

class Random3Class {
public:
    Random3Class(unsigned seed = 0, unsigned index = 0) : Seed(seed), Index(index) {}

    int operator()();
    int operator()(int minval, int maxval);

    // The value of the stream at any position, without drawing.
    static unsigned Hash(unsigned seed, unsigned index);

    // The expansion edition takes these from the game executable.
    static unsigned Mix1[20];
    static unsigned Mix2[20];

    unsigned Seed;
    unsigned Index;
};

template <class T> int Pick_Random_Number(T& generator, int minval, int maxval);

class Random2Class {
public:
    enum { TABLE_SIZE = 250, TAP_DISTANCE = 103 };

    Random2Class(unsigned seed = 0);
    // Leaves the state as it lies, for a generator read back from a saved game.
    Random2Class(NoInitClass const&) {}

    int operator()();
    int operator()(int minval, int maxval);

    bool Halted;
    int Position;
    int TapPosition;
    unsigned Table[TABLE_SIZE];
};

extern Random2Class NonCriticalRandomNumber;
