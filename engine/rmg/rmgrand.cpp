// The generator's random stream: every machine that builds one map must draw the same values,
// so the arithmetic is spelled out operation by operation.
#include "rmg/rmgrand.h"

#include <cmath>
#include <cstdio>

#include "foundation/fastmath.h"
#include "originalglobals.h"

Random2Class RMGRandom(0);
NormalDistribution RMGGaussian(Random_Fraction);

double RMGRandomScale = RMG_DRAW_SCALE;
TV2_ORIGINAL_GLOBAL(RMGRandomScale, sizeof RMGRandomScale, 0)

double Random_Fraction() {
    return double(unsigned(RMGRandom())) * RMG_DRAW_SCALE;
}

namespace {

// Truncation toward zero with saturation, the conversion the stream's users rely on.
unsigned Saturate_UInt(double value) {
    if (!(value > 0.0)) return 0;
    if (value >= 4294967296.0) return 0xFFFFFFFFu;
    return unsigned(value);
}

} // namespace

unsigned Pick_Random_UInt(unsigned low, unsigned high) {
    // A reversed range picks from the same values; the whole 32-bit range has 2^32 of them.
    if (low > high) {
        unsigned swap = low;
        low = high;
        high = swap;
    }
    unsigned span = high - low + 1u;
    double count = span == 0 ? 4294967296.0 : double(span);
    unsigned value;
    do {
        double fraction = double(unsigned(RMGRandom())) * RMG_DRAW_SCALE;
        // One rounding: the product and the sum are a single fused operation. From 0 the sum
        // adds nothing and the product alone rounds the same, without the library's call.
        value = Saturate_UInt(low == 0 ? fraction * count : std::fma(fraction, count, double(low)));
    } while (value > high);
    return value;
}

NormalDistribution::NormalDistribution(double (*uniform)()) : HasSpare(false), Spare(0.0), Uniform(uniform) {}

double NormalDistribution::operator()() {
    if (HasSpare) {
        HasSpare = false;
        return Spare;
    }
    double x;
    double y;
    double q;
    do {
        x = std::fma(2.0, Uniform(), -1.0);
        y = std::fma(2.0, Uniform(), -1.0);
        double const xx = x * x;
        q = std::fma(y, y, xx);
    } while (!(q < 1.0) || q == 0.0);
    // The table root, as every machine of a game computes it; the logarithm is the C library's.
    double const l = std::log(q);
    double const g = fastmath::sqrt((-l - l) / q);
    Spare = g * y;
    HasSpare = true;
    return g * x;
}

double Sample_Normal(double mean, double deviation) {
    return std::fma(deviation, RMGGaussian(), mean);
}

double Sample_Truncated_Normal(double mean, double deviation, double low, double high) {
    if (low > high) {
        static bool said;
        if (!said) {
            said = true;
            std::fprintf(stderr, "rmg: a truncated normal sample over a reversed range takes its middle\n");
        }
        return (low + high) * 0.5;
    }
    if (mean + deviation < low || mean - deviation > high) {
        deviation = (high - low) * 0.5;
        mean = deviation + low;
    }
    double value;
    do {
        value = std::fma(deviation, RMGGaussian(), mean);
    } while (!(value >= low && value <= high));
    return value;
}

bool Is_Mountain_Or_Inland_Map(int type) {
    return unsigned(type - 3) < 2u;
}

bool Is_Not_Inland_Or_Mountain_Map(int type) {
    return !Is_Mountain_Or_Inland_Map(type);
}
