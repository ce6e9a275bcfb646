// The table-driven maths against the standard library: each lookup is a few arithmetic steps and
// one table read, so it should cost no more than the library call it replaces.
#include <benchmark/benchmark.h>

#include <cmath>

#include "foundation/fastmath.h"
#include "foundation/matrix3d.h"

namespace {

void BM_TableSine(benchmark::State& state) {
    double x = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fastmath::sin(x));
        x += 0.001;
    }
}
BENCHMARK(BM_TableSine);

void BM_LibrarySine(benchmark::State& state) {
    double x = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::sin(x));
        x += 0.001;
    }
}
BENCHMARK(BM_LibrarySine);

void BM_TableSquareRoot(benchmark::State& state) {
    double x = 1.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fastmath::sqrt(x));
        x += 1.5;
    }
}
BENCHMARK(BM_TableSquareRoot);

void BM_TableArctangent2(benchmark::State& state) {
    double y = -50.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fastmath::atan2(y, 17.0));
        y += 0.01;
    }
}
BENCHMARK(BM_TableArctangent2);

void BM_MatrixRotateAndTransform(benchmark::State& state) {
    Matrix3D m;
    m.Make_Identity();
    Vector3 v(1, 2, 3);
    for (auto _ : state) {
        m.Rotate_Z(0.01f);
        benchmark::DoNotOptimize(v = m * v);
    }
}
BENCHMARK(BM_MatrixRotateAndTransform);

} // namespace
