// The end of a frame that killed a quarter of 1,000, 4,000 and 16,000 vehicles, each survivor
// naming one of the dead (an aim taken after the kill): the deletions tell each dead vehicle's
// end to the survivors. Each iteration ends a frame of every size, so that a drifting machine
// moves them together; the counters give the time per death of each and the ratio of the
// largest's to the smallest's, and the same for every listener told of every end, the reference.
// Goal: the deletions linear in the vehicles, the ratio at most 2 (the reference's grows with the
// sizes, 16 for these).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "bench/battlefield.h"
#include "bench/side_by_side.h"
#include "game/init.h"
#include "objects/tracker.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

constexpr int MAP = 64;
constexpr int COUNTS[] = {1000, 4000, 16000};

using Clock = std::chrono::steady_clock;

bench::Battlefield Field;

// Seconds to end the frame of `count` vehicles, every fourth of them dead.
double Frame_End(int count) {
    while (Technos.Count() > 0) delete Technos[0];
    Process_Deferred_Deletion();
    UnitTypeClass* tank = UnitTypes[bench::Type_Named(UnitTypes, "DTANK")];
    std::vector<UnitClass*> dead, alive;
    for (int i = 0; i < count; ++i) {
        auto* unit = new UnitClass(tank, Field.Sides[i % 2]);
        (i % 4 == 0 ? dead : alive).push_back(unit);
    }
    for (size_t i = 0; i < alive.size(); ++i) alive[i]->Target = dead[i % dead.size()];
    // Each one's own notice went with its kill.
    for (UnitClass* unit : dead) {
        unit->IsAlive = false;
        ObjectsToDelete.Add(unit);
    }
    auto const t0 = Clock::now();
    Process_Deferred_Deletion();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Measure(std::map<std::string, double>& sums, bool every, char const* name) {
    constexpr size_t N = sizeof COUNTS / sizeof COUNTS[0];
    double seconds[N] = {};
    bool const before = ObjectsLeaving::Every_Object_Told;
    ObjectsLeaving::Every_Object_Told = every;
    for (size_t c = 0; c < N; ++c) seconds[c] = Frame_End(COUNTS[c]);
    ObjectsLeaving::Every_Object_Told = before;
    double per_death[N];
    for (size_t c = 0; c < N; ++c) {
        per_death[c] = seconds[c] / (COUNTS[c] / 4);
        sums[std::string(name) + "us_per_death_" + std::to_string(COUNTS[c])] += per_death[c] * 1e6;
    }
    sums[std::string(name) + "ratio"] += per_death[N - 1] / per_death[0];
}

void BM_Frame_End_Deletions(benchmark::State& state) {
    if (!bench::Start_Battlefield(MAP, Field)) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    bench::QuietStderr quiet;
    // The sizes' times are compared with each other: all of them on one core.
    bench::PinnedToCore const pinned;
    std::map<std::string, double> sums;
    for (auto _ : state) {
        Measure(sums, false, "");
        Measure(sums, true, "all_told_");
    }
    for (auto const& [name, sum] : sums) state.counters[name] = sum / double(state.iterations());
}
BENCHMARK(BM_Frame_End_Deletions)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
