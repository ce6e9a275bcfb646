// The random map generator's own random stream and the draws built on it; the map's cliff and
// shore builders draw from it too, never from the scenario's generator.
#pragma once

#include "foundation/random.h"

extern Random2Class RMGRandom;

// The double nearest 1 / 4294967295.
constexpr double RMG_DRAW_SCALE = 2.3283064370807974e-10;

// The scale the archipelago's land seeding puts on raw draws; the executable's copy replaces it.
extern double RMGRandomScale;

// A fraction in [0, 1] from one draw; 1.0 only for the draw 4294967295.
double Random_Fraction();

// An integer in [low, high], drawing again on the one draw that would give high + 1.
// A reversed range is read as [high, low].
unsigned Pick_Random_UInt(unsigned low, unsigned high);

// Standard normal samples by the polar method, two per accepted pair: the second is kept as the
// spare and handed out by the next call.
class NormalDistribution {
public:
    explicit NormalDistribution(double (*uniform)() = Random_Fraction);

    double operator()();

    bool HasSpare;
    double Spare;
    double (*Uniform)();
};

// The generator's normal source over Random_Fraction; its spare carries from pass to pass.
extern NormalDistribution RMGGaussian;

double Sample_Normal(double mean, double deviation);
// A normal sample drawn again until it lies in [low, high]; a mean more than one deviation
// outside the range samples around the range's middle instead.
double Sample_Truncated_Normal(double mean, double deviation, double low, double high);

// Inland (3) and mountainous (4) maps.
bool Is_Mountain_Or_Inland_Map(int type);
bool Is_Not_Inland_Or_Mountain_Map(int type);
