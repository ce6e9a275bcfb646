// The demo game at frame 599 saved and loaded in the Windows release's 32-bit layout, beside the
// same Put_All and Get_All in the native layout in the same run; "ratio" is native time over
// Windows time, "windows_over_native" its inverse (goals: at most 2.5 for the save, 3 for the
// load).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "display/display.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "originalsave.h"
#include "save/register.h"
#include "save/saveload.h"
#include "save/swizzle.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_engine.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"
#include "winport/core/paths.h"

namespace {

// The demo game played to frame 599.
bool Game() {
    // A static local runs this setup once per process, on the first call. Both benchmarks
    // therefore share one game, and a failed start is remembered as false, not tried again.
    static bool const started = [] {
        bench::QuietStderr quiet;
        if (!tv2test::Start_Demo_Engine()) return false;
        RegisterClasses();
        GameActive = true;
        Options.GameSpeed = 0;
        if (!Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE)) return false;
        while (int(Frame) < 599 && GameActive) Main_Loop();
        // The loop also ends when GameActive drops, so the frame is tested again: a game that
        // stops at frame 400 gives false here.
        return int(Frame) == 599;
    }();
    return started;
}

// Raises one converter switch for its life.
struct Raised {
    // The switch is a counter, stepped up and down rather than set, so nested guards leave it
    // raised until the outermost one ends.
    explicit Raised(int& mode) : Mode(mode) { ++Mode; }
    ~Raised() { --Mode; }
    int& Mode;
};

std::vector<unsigned char> Saved(bool windows) {
    tv2test::MemoryStream stream;
    if (windows) {
        // The guard ends with this block, so the switch is down again before the bytes are
        // returned and a later native save is unaffected.
        Raised on(tv2port_original_write_mode);
        Put_All(&stream, 0);
    } else {
        Put_All(&stream, 0);
    }
    return stream.bytes();
}

void Inverse(benchmark::State& state) {
    // Side_By_Side has to run first, as it fills in the ratio. A ratio of 0.4 gives 2.5; a ratio
    // of zero gives 0 instead of a division by zero.
    double const ratio = state.counters["ratio"];
    state.counters["windows_over_native"] = ratio > 0 ? 1.0 / ratio : 0.0;
}

void Save_Layouts_Put_All(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not reach frame 599");
        return;
    }
    bench::QuietStderr quiet;
    state.counters["windows_bytes"] = double(Saved(true).size());
    state.counters["native_bytes"] = double(Saved(false).size());
    bench::Side_By_Side(
        state, 1.0, [] { benchmark::DoNotOptimize(Saved(true).data()); },
        [] { benchmark::DoNotOptimize(Saved(false).data()); }, "saves_per_s", 1.0);
    Inverse(state);
}
BENCHMARK(Save_Layouts_Put_All)->Unit(benchmark::kMillisecond)->Iterations(5);

void Save_Layouts_Get_All(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not reach frame 599");
        return;
    }
    bench::QuietStderr quiet;
    // Both layouts are saved before the first load, because Get_All replaces the running game;
    // every pass then reads the same bytes.
    std::vector<unsigned char> const windows = Saved(true);
    std::vector<unsigned char> const native = Saved(false);
    bench::Side_By_Side(
        state, 1.0,
        [&] {
            tv2test::MemoryStream stream(windows);
            // Loading raises a different switch from saving: this one is for reading, despite its
            // name. It stays up until the lambda returns, so it covers the pointer fix-up too.
            Raised on(tv2port_original_save_mode);
            tv2port_original_load_begins();
            benchmark::DoNotOptimize(Get_All(&stream, false));
            Swizzler.Reset();
        },
        [&] {
            tv2test::MemoryStream stream(native);
            benchmark::DoNotOptimize(Get_All(&stream, false));
            // The fix-up belongs to a load, so both halves run it inside the timed call.
            Swizzler.Reset();
        },
        "loads_per_s", 1.0);
    Inverse(state);
}
BENCHMARK(Save_Layouts_Get_All)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
