// One whole generation of an 8-player 120 x 120 inland map on the demo data beside the same
// generation with every pass held back (the driver, the map's set-up, its reading as a scenario and
// its clean-up over flat clear ground): the passes' cost per cell at most 200 times the flat
// generation's, a guard against a pass whose cost grows with the square of the map. Its own program:
// it starts the engine on the demo data, which the other random-map benchmarks do without.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_engine.h"
#include "tests/fixtures/game_tree.h"
#include "winport/core/paths.h"

namespace {

// While set, every pass the driver calls returns at once.
bool PassesHeld = false;

} // namespace

// The driver's passes, held back through the linker's wrapping (see bench/CMakeLists.txt).
#define HELD_PASS(mangled)                                                                                   \
    extern "C" void __real_##mangled(MapGeneratorClass*);                                                    \
    extern "C" void __wrap_##mangled(MapGeneratorClass* self) {                                              \
        if (!PassesHeld) __real_##mangled(self);                                                             \
    }
HELD_PASS(_ZN17MapGeneratorClass9Seed_LandEv)
HELD_PASS(_ZN17MapGeneratorClass10Seed_WaterEv)
HELD_PASS(_ZN17MapGeneratorClass16Vary_Water_TilesEv)
HELD_PASS(_ZN17MapGeneratorClass12Init_RegionsEv)
HELD_PASS(_ZN17MapGeneratorClass12Make_RegionsEv)
HELD_PASS(_ZN17MapGeneratorClass19Scatter_Green_TilesEv)
HELD_PASS(_ZN17MapGeneratorClass17Init_Start_PointsEv)
HELD_PASS(_ZN17MapGeneratorClass26Generate_Neutral_BuildingsEv)
HELD_PASS(_ZN17MapGeneratorClass14Create_VerditeEv)
HELD_PASS(_ZN17MapGeneratorClass14Generate_HillsEv)
HELD_PASS(_ZN17MapGeneratorClass15Seed_VegetationEv)
HELD_PASS(_ZN17MapGeneratorClass19Generate_VegetationEv)
extern "C" bool __real__Z24Generate_Starting_Pointsv();
extern "C" bool __wrap__Z24Generate_Starting_Pointsv() {
    return PassesHeld ? false : __real__Z24Generate_Starting_Pointsv();
}

namespace {

bool Game() {
    static bool const started = [] {
        bench::QuietStderr quiet;
        if (!tv2test::Start_Demo_Engine()) return false;
        RMGCallback = nullptr;
        return Scen != nullptr;
    }();
    return started;
}

// The demo's inland seed file with eight players on the largest map: 120 x 120.
void Generate(bool held) {
    MapSeedClass& s = RandomMapGen.Settings;
    s.Load("DEMORMG3.SED");
    s.NumPlayers = 8;
    s.Width = 3;
    s.Height = 3;
    PassesHeld = held;
    Scen->IsReading = true;
    RandomMapGen.Generate_Random_Map(false, nullptr);
    Scen->IsReading = false;
    PassesHeld = false;
}

void BM_Whole_Generation_Beside_Flat_Generation(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    bench::QuietStderr quiet;
    Generate(false);
    double const cells = double(RandomMapGen.MapWidth) * double(RandomMapGen.MapHeight);
    bench::Side_By_Side(
        state, cells, [] { Generate(false); }, [] { Generate(true); }, "Mcells");
    // The ratio is flat over whole: its inverse is what the passes multiply the flat cost by; the
    // passes' own cost per cell is the difference of the two times per cell.
    state.counters["whole_over_flat"] = 1.0 / state.counters["ratio"];
    state.counters["pass_us_per_cell"] =
        1.0 / state.counters["ours_Mcells"] - 1.0 / state.counters["ref_Mcells"];
}
BENCHMARK(BM_Whole_Generation_Beside_Flat_Generation)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
