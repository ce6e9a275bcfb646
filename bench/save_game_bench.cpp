// The demo game at frame 599 saved to a file with Save_Game and loaded back with Load_Game, beside
// S3's Put_All and Get_All of the same game into memory in the same run; "ratio" is memory time
// over file time, "file_over_memory" its inverse (goals: at most 1.5 for the save, 2.5 for the
// load, which first keeps the running game).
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
    static bool const started = [] {
        bench::QuietStderr quiet;
        if (!tv2test::Start_Demo_Engine()) return false;
        RegisterClasses();
        GameActive = true;
        Options.GameSpeed = 0;
        if (!Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE)) return false;
        while (int(Frame) < 599 && GameActive) Main_Loop();
        return int(Frame) == 599;
    }();
    return started;
}

char const FILE_NAME[] = "BENCHSAV.SAV";

std::vector<unsigned char> Saved() {
    tv2test::MemoryStream stream;
    Put_All(&stream, 0);
    return stream.bytes();
}

void Inverse(benchmark::State& state) {
    double const ratio = state.counters["ratio"];
    state.counters["file_over_memory"] = ratio > 0 ? 1.0 / ratio : 0.0;
}

void Save_Game_To_File(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not reach frame 599");
        return;
    }
    bench::QuietStderr quiet;
    bench::Side_By_Side(
        state, 1.0, [] { benchmark::DoNotOptimize(Save_Game(FILE_NAME, u"Bench", false)); },
        [] { benchmark::DoNotOptimize(Saved().data()); }, "saves_per_s", 1.0);
    Inverse(state);
}
BENCHMARK(Save_Game_To_File)->Unit(benchmark::kMillisecond)->Iterations(5);

void Load_Game_From_File(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not reach frame 599");
        return;
    }
    bench::QuietStderr quiet;
    if (!Save_Game(FILE_NAME, u"Bench", false)) {
        state.SkipWithError("the demo game was not saved");
        return;
    }
    std::vector<unsigned char> const memory = Saved();
    bench::Side_By_Side(
        state, 1.0, [] { benchmark::DoNotOptimize(Load_Game(FILE_NAME)); },
        [&] {
            tv2test::MemoryStream stream(memory);
            benchmark::DoNotOptimize(Get_All(&stream, false));
            Swizzler.Reset();
        },
        "loads_per_s", 1.0);
    Inverse(state);
}
BENCHMARK(Load_Game_From_File)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
