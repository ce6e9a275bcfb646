// Tanks of two houses in one cell of a 64 x 64 map of the demo theater, half each, on guard, run
// frame by frame: 250, 500, 1,000 and 2,000 of them. Each iteration times the same number of
// frames of every count, so that a drifting machine moves them together; the counters give the
// time per frame of each and the ratio of the largest's to the smallest's. Goal: the per-frame
// cost of a crowded cell at most linear in its occupants, the ratio at most the counts' 8.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/battlefield.h"
#include "bench/side_by_side.h"
#include "combat/bullet.h"
#include "display/display.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "graphics/dsurface.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"
#include "session/queue.h"
#include "session/session.h"
#include "techno/techno.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_engine.h"
#include "tests/fixtures/game_tree.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/core/paths.h"

namespace {

constexpr int MAP = 64;
constexpr int COUNTS[] = {250, 500, 1000, 2000};
constexpr int FRAMES = 100;

using Clock = std::chrono::steady_clock;

bench::Battlefield Field;

// `count` tanks in the middle cell, alternating between the houses, facing each other.
void Crowd(int count) {
    while (Technos.Count() > 0) delete Technos[0];
    while (Bullets.Count() > 0) delete Bullets[0];
    while (Anims.Count() > 0) delete Anims[0];
    Process_Deferred_Deletion();
    Scen->RandomNumber = Random2Class(0xC0DE);
    Frame = 0;
    UnitTypeClass* tank = UnitTypes[bench::Type_Named(UnitTypes, "DTANK")];
    Coord const centre(Field.MidX * 256 + 128, Field.MidY * 256 + 128, 0);
    // Placed as a scenario places them: a cell's occupants do not keep the next one out.
    ++ScenarioInit;
    for (int i = 0; i < count; ++i) {
        auto* unit = new UnitClass(tank, Field.Sides[i % 2]);
        if (!unit->Unlimbo(centre, DirType{static_cast<unsigned short>(i % 2 == 0 ? 16384 : 49152), 0})) {
            delete unit;
            continue;
        }
        unit->Set_Mission(MISSION_GUARD);
    }
    --ScenarioInit;
}

void BM_Crowded_Cell(benchmark::State& state) {
    if (!bench::Start_Battlefield(MAP, Field)) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    bench::QuietStderr quiet;
    constexpr size_t N = sizeof COUNTS / sizeof COUNTS[0];
    // The sizes' times are compared with each other: all of them on one core.
    bench::PinnedToCore const pinned;
    double seconds[N] = {};
    int placed[N] = {};
    for (auto _ : state) {
        for (size_t c = 0; c < N; ++c) {
            Crowd(COUNTS[c]);
            placed[c] = Units.Count();
            auto const t0 = Clock::now();
            for (int f = 0; f < FRAMES; ++f) {
                Logic.AI();
                Process_Deferred_Deletion();
                Frame++;
            }
            seconds[c] += std::chrono::duration<double>(Clock::now() - t0).count();
        }
    }
    double per_frame[N];
    for (size_t c = 0; c < N; ++c) {
        per_frame[c] = seconds[c] / double(state.iterations()) / FRAMES;
        state.counters["ms_per_frame_" + std::to_string(COUNTS[c])] = per_frame[c] * 1e3;
        state.counters["placed_" + std::to_string(COUNTS[c])] = placed[c];
    }
    state.counters["ratio"] = per_frame[N - 1] / per_frame[0];
    state.counters["counts_ratio"] = double(COUNTS[N - 1]) / COUNTS[0];
}
BENCHMARK(BM_Crowded_Cell)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
