// The message queue's hot paths: a post and peek round trip, and an engine loop polling an empty
// queue, whose CPU time stays well below its real time once the idle sleep begins.
#include <benchmark/benchmark.h>

#include "windows.h"
#include "winport/user32/message.h"

namespace {

void post_and_peek(benchmark::State& state) {
    tv2port::restart_messages();
    MSG m;
    for (auto _ : state) {
        PostMessageA(nullptr, WM_USER, 1, 2);
        benchmark::DoNotOptimize(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    }
    tv2port::restart_messages();
}
BENCHMARK(post_and_peek);

void idle_peek_loop(benchmark::State& state) {
    tv2port::restart_messages();
    MSG m;
    for (auto _ : state) benchmark::DoNotOptimize(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    tv2port::restart_messages();
}
BENCHMARK(idle_peek_loop)->MinTime(0.5);

} // namespace

BENCHMARK_MAIN();
