// The end of a thing told through the index of the fields naming it, among 1,000, 4,000 and
// 16,000 listeners scattered over the heap, three pointer fields each, every fourth listener
// named by one other: each end finds its holders, in the list's order, and they let go. Beside
// it the reference, the walk asking every listener's fields. Each iteration ends things at every
// size, so that a drifting machine moves them together; the counters give the time per end of
// each and the ratio of the largest's to the smallest's, and the same for the walk.
// Goal: an end's cost independent of the listeners, the ratio at most 2 (the walk's grows with
// the sizes, 16 for these). A second benchmark prices a tracked field's write against a plain
// pointer's (no goal: what the fields written most would pay).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "objects/holders.h"

namespace {

constexpr int COUNTS[] = {1000, 4000, 16000};

using Clock = std::chrono::steady_clock;

struct Thing {
    long id = 0;
};

// About the size of a vehicle's first cache lines, the fields among other words.
struct Listener {
    long head[8] = {};
    Tracked<Thing> target;
    long middle[20] = {};
    Tracked<Thing> destination;
    Tracked<Thing> follower;
    long tail[30] = {};
};

struct Field {
    ListenerOrder order;
    std::vector<std::unique_ptr<Listener>> storage;
    std::vector<Listener*> list;
    std::vector<Thing> things;
};

// `count` listeners in an order unlike their addresses', every fourth named by another's target.
void Make(Field& field, int count, std::mt19937& random) {
    HolderIndex::Clear();
    field.list.clear();
    field.storage.clear();
    field.things.assign(size_t(count / 4), Thing{});
    for (int i = 0; i < count; ++i) field.storage.push_back(std::make_unique<Listener>());
    for (auto& listener : field.storage) field.list.push_back(listener.get());
    std::shuffle(field.list.begin(), field.list.end(), random);
    for (Listener* listener : field.list) field.order.Join(listener, sizeof *listener);
    for (size_t i = 0; i < field.list.size(); ++i) {
        if (i % 4 != 0) field.list[i]->target = &field.things[(i / 4 + i % 3) % field.things.size()];
    }
}

// Seconds to end every thing: its holders found and let go.
double End_All(Field& field, bool walk) {
    size_t told = 0;
    auto const t0 = Clock::now();
    for (Thing& thing : field.things) {
        if (walk) {
            for (Listener* listener : field.list) {
                if (listener->target == &thing || listener->destination == &thing ||
                    listener->follower == &thing) {
                    listener->target = nullptr;
                    ++told;
                }
            }
            continue;
        }
        size_t place = SIZE_MAX;
        while (void const* const holder = field.order.Next_Holder(&thing, place, &place)) {
            Listener* const listener = static_cast<Listener*>(const_cast<void*>(holder));
            if (listener->target == &thing) listener->target = nullptr;
            ++told;
        }
    }
    double const seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(told);
    return seconds;
}

void Measure(std::map<std::string, double>& sums, bool walk, char const* name, std::mt19937& random) {
    constexpr size_t N = sizeof COUNTS / sizeof COUNTS[0];
    double per_end[N] = {};
    for (size_t c = 0; c < N; ++c) {
        Field field;
        Make(field, COUNTS[c], random);
        per_end[c] = End_All(field, walk) / double(field.things.size());
        sums[std::string(name) + "us_per_end_" + std::to_string(COUNTS[c])] += per_end[c] * 1e6;
        field.storage.clear();
        HolderIndex::Clear();
    }
    sums[std::string(name) + "ratio"] += per_end[N - 1] / per_end[0];
}

void BM_Holders_Ends(benchmark::State& state) {
    bench::PinnedToCore const pinned;
    std::mt19937 random(2027);
    std::map<std::string, double> sums;
    for (auto _ : state) {
        Measure(sums, false, "", random);
        Measure(sums, true, "walk_", random);
    }
    for (auto const& [name, sum] : sums) state.counters[name] = sum / double(state.iterations());
}
BENCHMARK(BM_Holders_Ends)->Unit(benchmark::kMillisecond)->Iterations(3);

// Tracked fields written over and over, each write naming another of eight things than the field
// named, beside plain pointers: 64 fields, and 16,384 (each thing then named by thousands).
void BM_Holders_Writes(benchmark::State& state) {
    bench::PinnedToCore const pinned;
    HolderIndex::Clear();
    Thing things[8];
    constexpr int WRITES = 1 << 16;
    size_t const fields = size_t(state.range(0));
    std::vector<Listener> listeners(fields);
    std::vector<Thing*> plain(fields);
    double tracked_seconds = 0, plain_seconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < WRITES; ++i) {
            listeners[size_t(i) % fields].target = &things[(size_t(i) / fields + size_t(i)) % 8];
            benchmark::ClobberMemory();
        }
        tracked_seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        t0 = Clock::now();
        for (int i = 0; i < WRITES; ++i) {
            plain[size_t(i) % fields] = &things[(size_t(i) / fields + size_t(i)) % 8];
            benchmark::ClobberMemory();
        }
        plain_seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["ns_per_tracked_write"] = tracked_seconds / double(state.iterations()) / WRITES * 1e9;
    state.counters["ns_per_plain_write"] = plain_seconds / double(state.iterations()) / WRITES * 1e9;
    state.counters["ratio"] = tracked_seconds / plain_seconds;
    listeners.clear();
    HolderIndex::Clear();
}
BENCHMARK(BM_Holders_Writes)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(64)->Arg(16384);

} // namespace

BENCHMARK_MAIN();
