// Printing 10,000 lines of 80 characters on a shown debug page with no window to draw on, beside
// formatting the same line with snprintf and copying it into an 80 x 25 array.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench/side_by_side.h"
#include "harness/mono.h"

namespace {

constexpr int LINES = 10000;

void BM_MonoPrint(benchmark::State& state) {
    MonoClass page(4);
    char plain[MonoClass::ROWS][MonoClass::COLUMNS];
    char const* const word = "status";
    MonoClass::Enabled = true;
    bench::Side_By_Side(
        state, LINES,
        [&] {
            for (int i = 0; i < LINES; i++) {
                page.Set_Cursor(0, i % MonoClass::ROWS);
                page.Printf("%-10s %08x %-60d", word, unsigned(i) * 2654435761u, i);
            }
            benchmark::DoNotOptimize(page.Text);
        },
        [&] {
            for (int i = 0; i < LINES; i++) {
                char line[256];
                int const n =
                    std::snprintf(line, sizeof line, "%-10s %08x %-60d", word, unsigned(i) * 2654435761u, i);
                std::memcpy(plain[i % MonoClass::ROWS], line,
                            size_t(n < MonoClass::COLUMNS ? n : MonoClass::COLUMNS));
            }
            benchmark::DoNotOptimize(plain);
        },
        "Mlines");
    MonoClass::Enabled = false;
    // Both wrote the same last row.
    int const last = (LINES - 1) % MonoClass::ROWS;
    if (std::memcmp(page.Text[last], plain[last], MonoClass::COLUMNS) != 0)
        state.SkipWithError("rows differ");
}

BENCHMARK(BM_MonoPrint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
