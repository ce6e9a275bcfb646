// Hot paths of the port core: handle lookups and the game clock behind every tick-count read.
#include <benchmark/benchmark.h>

#include <vector>

#include "windows.h"
#include "winport/core/handles.h"
#include "winport/core/hold.h"

namespace {

// Times handle lookup, handle creation with closing, and two clock reads; the argument of the
// handle cases is the number of handles already open. The objects carry the file type that the
// lookup asks for, and each benchmark closes the handles it opened.
struct Object : tv2port::HandleObject {
    Object() { type = tv2port::handle_type::file; }
};

void handle_lookup(benchmark::State& state) {
    std::vector<HANDLE> handles;
    for (int i = 0; i < state.range(0); ++i) handles.push_back(tv2port::handle_new(new Object));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tv2port::handle_get(handles[i], tv2port::handle_type::file));
        // Visits the handles in turn and wraps from the last to index 0. This needs at least one
        // handle, which the arguments 16 and 1,024 give.
        i = (i + 1) % handles.size();
    }
    for (HANDLE h : handles) tv2port::handle_close(h);
}
BENCHMARK(handle_lookup)->Arg(16)->Arg(1024);

void handle_create_close(benchmark::State& state) {
    std::vector<HANDLE> resident;
    for (int i = 0; i < state.range(0); ++i) resident.push_back(tv2port::handle_new(new Object));
    // Each pass ends with the same 0 or 256 handles open, and its time includes allocating the
    // object.
    for (auto _ : state) tv2port::handle_close(tv2port::handle_new(new Object));
    for (HANDLE h : resident) tv2port::handle_close(h);
}
BENCHMARK(handle_create_close)->Arg(0)->Arg(256);

void game_clock(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tv2port::game_clock_ns());
}
BENCHMARK(game_clock);

void tick_count(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(GetTickCount());
}
BENCHMARK(tick_count);

} // namespace

BENCHMARK_MAIN();
