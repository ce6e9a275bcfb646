// Looking a name up in the loaded archives: one id and one binary search, no allocation; the
// cost grows with the logarithm of the entry count.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "files/mixfile.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"

namespace {

// Builds the names both for filling the archive and for looking them up, so each lookup asks for
// an entry that was added.
std::string Name_Of(long i) {
    return "ENTRY" + std::to_string(i) + ".BIN";
}

void mix_lookup(benchmark::State& state) {
    long count = state.range(0);
    tv2test::GameTree tree;
    tv2test::MixBuilder builder;
    for (long i = 0; i < count; ++i) builder.add(Name_Of(i), std::string(1, char(i)));
    tv2test::MixBytes bytes = builder.build();
    tree.data_file("BENCH.MIX", std::string(bytes.begin(), bytes.end()));
    // Offset below is called on the class, not on this object, which is only held here until the
    // function ends.
    auto mix = std::make_unique<MixFileClass>("BENCH.MIX", nullptr);
    std::vector<std::string> names;
    // 7919 shares no factor with the powers of ten used as count, so the stride scatters the
    // lookups: with count 10 the entries go 0, 9, 8, 7.
    for (long i = 0; i < 1024; ++i) names.push_back(Name_Of((i * 7919) % count));
    size_t next = 0;
    // Read after the names are built, so their allocations stay out of the counter.
    long before = bench::Allocation_Count();
    for (auto _ : state) {
        long offset = 0, size = 0;
        bool found = MixFileClass::Offset(names[next].c_str(), nullptr, nullptr, &offset, &size);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(offset);
        // The mask wraps 1023 to 0 and must stay one less than the number of names, a power of
        // two.
        next = (next + 1) & 1023;
    }
    state.counters["allocations_per_lookup"] =
        double(bench::Allocation_Count() - before) / double(state.iterations() > 0 ? state.iterations() : 1);
    state.SetComplexityN(count);
}
// Runs with 10, 100, 1000 and 10000 entries.
BENCHMARK(mix_lookup)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oLogN);

} // namespace

BENCHMARK_MAIN();
