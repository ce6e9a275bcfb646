// The "list" order over a demo game grown to 2,000 technos, beside a plain loop that formats the
// same fields of the same technos onto the same stream: the goal is at most three times its time
// (a ratio above 0.33).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/side_by_side.h"
#include "display/display.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "harness/orders.h"
#include "houses/house.h"
#include "techno/techno.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_engine.h"
#include "tests/fixtures/game_tree.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/core/paths.h"

namespace {

constexpr int TECHNOS = 2000;

// The demo game with vehicles added in limbo until it holds 2,000 technos.
bool Game() {
    static bool const started = [] {
        bench::QuietStderr quiet;
        if (!tv2test::Start_Demo_Engine()) return false;
        GameActive = true;
        if (!Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE) || UnitTypes.Count() == 0) return false;
        while (Technos.Count() < TECHNOS) new UnitClass(UnitTypes[0], PlayerPtr);
        return true;
    }();
    return started;
}

void Order_List(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    bench::QuietStderr quiet;
    bench::Side_By_Side(
        state, double(Technos.Count()),
        [] {
#if TV2_EDITION_QM
            benchmark::DoNotOptimize(Run_Order("list"));
#else
            benchmark::DoNotOptimize(RB_Run_Order("health"));
#endif
        },
        [] {
            for (int i = 0; i < Technos.Count(); i++) {
                TechnoClass const* techno = Technos[i];
                Coord const centre = techno->Center_Coord();
                std::fprintf(stderr, "harness-list h%d%s %s r%d s%d @%d,%d &%p\n", techno->House->ID,
                             techno->House == PlayerPtr ? "p" : "", techno->Techno_Type_Class()->ID_Name(),
                             int(techno->What_Am_I()), techno->Strength, centre.X / 256, centre.Y / 256,
                             static_cast<void const*>(techno));
            }
        },
        "technos_per_s", 1.0);
}
BENCHMARK(Order_List)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
