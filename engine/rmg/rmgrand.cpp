// The generator's random stream: every machine that builds one map must draw the same values,
// so the arithmetic is spelled out operation by operation.
#include "rmg/rmgrand.h"

#include <cmath>

Random2Class RMGRandom(0);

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
        // One rounding: the product and the sum are a single fused operation.
        value = Saturate_UInt(std::fma(fraction, count, double(low)));
    } while (value > high);
    return value;
}
