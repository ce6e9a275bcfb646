// The generator's truncated normal samples beside a plain polar method on the library's square
// root over the same draws: the table root and the fused steps should cost at most 3 times as much.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/side_by_side.h"
#include "rmg/rmgrand.h"

namespace {

constexpr int SAMPLES = 1000000;
constexpr double DEVIATION = 0.025;
constexpr double LIMIT = 0.05;

double Ours() {
    RMGRandom = Random2Class(7);
    RMGGaussian = NormalDistribution(Random_Fraction);
    double sum = 0.0;
    for (int i = 0; i < SAMPLES; i++) sum += Sample_Truncated_Normal(0.0, DEVIATION, -LIMIT, LIMIT);
    return sum;
}

// The textbook loop: the same draws, std::log and std::sqrt, no fused steps.
double Reference() {
    static Random2Class random;
    random = Random2Class(7);
    bool has_spare = false;
    double spare = 0.0;
    double sum = 0.0;
    for (int i = 0; i < SAMPLES; i++) {
        double value;
        do {
            double z;
            if (has_spare) {
                has_spare = false;
                z = spare;
            } else {
                double x, y, q;
                do {
                    x = 2.0 * (double(unsigned(random())) * RMG_DRAW_SCALE) - 1.0;
                    y = 2.0 * (double(unsigned(random())) * RMG_DRAW_SCALE) - 1.0;
                    q = x * x + y * y;
                } while (q >= 1.0 || q == 0.0);
                double const g = std::sqrt(-2.0 * std::log(q) / q);
                spare = g * y;
                has_spare = true;
                z = g * x;
            }
            value = DEVIATION * z;
        } while (value < -LIMIT || value > LIMIT);
        sum += value;
    }
    return sum;
}

void BM_TruncatedNormal(benchmark::State& state) {
    double ours = 0.0;
    double reference = 0.0;
    bench::Side_By_Side(
        state, SAMPLES, [&] { ours += Ours(); }, [&] { reference += Reference(); }, "Msamples");
    benchmark::DoNotOptimize(ours);
    benchmark::DoNotOptimize(reference);
}
BENCHMARK(BM_TruncatedNormal)->Unit(benchmark::kMillisecond);

} // namespace
