// The step server's watch over a full list of unchanged objects beside a pass that only copies
// the same records: the watch runs every held frame, so it must cost about a copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/side_by_side.h"
#include "harness/step_server.h"

namespace {

std::vector<StepTechnoRecord> Records() {
    std::vector<StepTechnoRecord> records(STEP_TECHNO_MAX);
    for (int i = 0; i < STEP_TECHNO_MAX; i++) {
        StepTechnoRecord& r = records[size_t(i)];
        // Identities in the vector's order are not sorted: objects come from the heap in any order.
        r.Identity =
            reinterpret_cast<AbstractClass const*>(uintptr_t(0x100000) + uintptr_t((i * 7919) % 65521) * 64);
        std::snprintf(r.Type, sizeof r.Type, "T%d", i % 37);
        std::snprintf(r.House, sizeof r.House, "House%d", i % 4);
        r.X = short(i % 128);
        r.Y = short(i / 128);
    }
    return records;
}

void BM_Watch_Unchanged(benchmark::State& state) {
    std::vector<StepTechnoRecord> const records = Records();
    std::vector<StepTechnoRecord> copy(records.size());
    RB_Step_Reset();
    RB_Step_Compare_Technos(0, records.data(), int(records.size()));
    bench::Side_By_Side(
        state, double(records.size()),
        [&] {
            RB_Step_Compare_Technos(1, records.data(), int(records.size()));
            benchmark::DoNotOptimize(rb_step_news_length);
        },
        [&] {
            for (size_t i = 0; i < records.size(); i++) copy[i] = records[i];
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        },
        "Mrecords");
    if (rb_step_news_length != 0) state.SkipWithError("unchanged objects made news");
    // The goal: the watch takes at most four times the copy.
    state.counters["goal_ratio"] = 0.25;
}
BENCHMARK(BM_Watch_Unchanged);

} // namespace

BENCHMARK_MAIN();
