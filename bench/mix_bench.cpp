// Looking a name up in the loaded archives: one id and one binary search, no allocation; the
// cost grows with the logarithm of the entry count.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "files/mixfile.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"

namespace {
std::atomic<long> Allocations{0};
}

namespace {
void* Counted(std::size_t size) noexcept {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

// Every plain form of the global allocator is replaced, so free() of its blocks is the matching
// release.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    if (void* p = Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
    return Counted(size);
}
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept {
    return Counted(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::nothrow_t const&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::nothrow_t const&) noexcept {
    std::free(p);
}

namespace {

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
    auto mix = std::make_unique<MixFileClass>("BENCH.MIX", nullptr);
    std::vector<std::string> names;
    for (long i = 0; i < 1024; ++i) names.push_back(Name_Of((i * 7919) % count));
    size_t next = 0;
    long before = Allocations.load();
    for (auto _ : state) {
        long offset = 0, size = 0;
        bool found = MixFileClass::Offset(names[next].c_str(), nullptr, nullptr, &offset, &size);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(offset);
        next = (next + 1) & 1023;
    }
    state.counters["allocations_per_lookup"] =
        double(Allocations.load() - before) / double(state.iterations() > 0 ? state.iterations() : 1);
    state.SetComplexityN(count);
}
BENCHMARK(mix_lookup)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oLogN);

} // namespace

BENCHMARK_MAIN();
