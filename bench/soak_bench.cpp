// The soak digest over a demo game grown to 2,000 technos, beside a plain loop that folds the
// same fields from a flat array made beforehand: the goal is at most three times its time (a ratio
// above 0.33).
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
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "harness/soak.h"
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

// The fields the digest folds, laid out flat.
struct Flat {
    std::string Name;
    int Owner;
    Coord At;
    int Strength;
    int Mission;
};

void Soak_Digest_Fold(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    std::vector<Flat> flat;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* t = Technos[i];
#if TV2_EDITION_QM
        int const owner = t->House->Fetch_ID();
#else
        int const owner = t->House->Fetch_Heap_ID();
#endif
        flat.push_back(
            {t->Techno_Type_Class()->ID_Name(), owner, t->Center_Coord(), t->Strength, t->Get_Mission()});
    }
    std::vector<int> balances;
    for (int i = 0; i < Houses.Count(); i++) balances.push_back(Houses[i]->Balance);
    bench::Side_By_Side(
        state, double(Technos.Count()), [] { benchmark::DoNotOptimize(harness::Soak_Fold()); },
        [&] {
            harness::Fnv fold;
            for (Flat const& f : flat)
                harness::Fold_Techno(fold, f.Name.c_str(), f.Owner, f.At, f.Strength, f.Mission);
            for (int balance : balances) fold.Word(uint32_t(balance));
            harness::Fnv rng;
            for (int i = 0; i < 1009; i++) rng.Byte(0);
            benchmark::DoNotOptimize(fold.Hash);
            benchmark::DoNotOptimize(rng.Hash);
        },
        "technos_per_s", 1.0);
}
BENCHMARK(Soak_Digest_Fold)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
