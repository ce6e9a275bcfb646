// The cost of a key use: a 2,048-bit modular power with the public exponent and with a full-width
// exponent, the key code's own against GMP's mpz_powm, which serves only as the yardstick.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>

#include "files/mp.h"

namespace {

constexpr int P = XMP_MAX_PRECISION;

struct Operands {
    unsigned modulus[P], base[P], full[P], fast[P] = {65537};
    Operands() {
        std::mt19937 rng(2048);
        for (int i = 0; i < P; i++) {
            modulus[i] = static_cast<unsigned>(rng());
            base[i] = static_cast<unsigned>(rng());
            full[i] = static_cast<unsigned>(rng());
        }
        modulus[P - 1] |= 0x80000000u; // all 2,048 bits
        modulus[0] |= 1;
        base[P - 1] &= 0x7FFFFFFFu; // below the modulus
        full[P - 1] &= 0x7FFFFFFFu;
    }
};

const Operands& Numbers() {
    static const Operands o;
    return o;
}

void Own_Power(benchmark::State& state, const unsigned* exponent) {
    const Operands& o = Numbers();
    unsigned r[P];
    for (auto _ : state) {
        xmp_exponent_mod(r, o.base, exponent, o.modulus, P);
        benchmark::DoNotOptimize(r);
    }
}

void Gmp_Power(benchmark::State& state, const unsigned* exponent) {
    const Operands& o = Numbers();
    mpz_t m, b, e, r;
    mpz_inits(m, b, e, r, nullptr);
    mpz_import(m, P, -1, 4, 0, 0, o.modulus);
    mpz_import(b, P, -1, 4, 0, 0, o.base);
    mpz_import(e, P, -1, 4, 0, 0, exponent);
    for (auto _ : state) {
        mpz_powm(r, b, e, m);
        benchmark::DoNotOptimize(r);
    }
    mpz_clears(m, b, e, r, nullptr);
}

void Own_Power_65537(benchmark::State& state) {
    Own_Power(state, Numbers().fast);
}
void Gmp_Power_65537(benchmark::State& state) {
    Gmp_Power(state, Numbers().fast);
}
void Own_Power_Full(benchmark::State& state) {
    Own_Power(state, Numbers().full);
}
void Gmp_Power_Full(benchmark::State& state) {
    Gmp_Power(state, Numbers().full);
}

} // namespace

// Goal: opening an archive header (the public exponent) stays under a millisecond, and a power
// with a full exponent within twenty times GMP's.
BENCHMARK(Own_Power_65537)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gmp_Power_65537)->Unit(benchmark::kMicrosecond);
BENCHMARK(Own_Power_Full)->Unit(benchmark::kMillisecond);
BENCHMARK(Gmp_Power_Full)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
