// A house's power recount over 400 buildings, beside a plain loop that sums two ints per
// building.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/side_by_side.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"

namespace {

struct PowerWorld {
    enum { BUILDINGS = 400 };
    PowerWorld() {
        Clear_Rules_World();
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        Session.Type = GAME_SKIRMISH;
        House = new HouseClass(new HouseTypeClass("POWERBENCH"));
        BuildingTypeClass* plant = BuildingTypeClass::Find_Or_Make("BENCHPLANT");
        plant->Strength = 100;
        plant->PowerBonus = 150;
        BuildingTypeClass* user = BuildingTypeClass::Find_Or_Make("BENCHUSER");
        user->Strength = 100;
        user->PowerDrain = 40;
        for (int i = 0; i < BUILDINGS; i++) {
            auto* building = new BuildingClass(i % 4 == 0 ? plant : user, House);
            building->Strength = 100;
            building->IsOn = true;
            building->IsOnMap = true;
            building->IsInLimbo = false;
            House->Buildings.Add(building);
            Made.push_back(building);
            Output.push_back(i % 4 == 0 ? 150 : 0);
            Drain.push_back(i % 4 == 0 ? 0 : 40);
        }
    }
    ~PowerWorld() {
        for (BuildingClass* building : Made) {
            building->IsOnMap = false;
            building->IsInLimbo = true;
            delete building;
        }
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        delete Scen;
        Scen = nullptr;
        Clear_Rules_World();
    }
    HouseClass* House;
    std::vector<BuildingClass*> Made;
    std::vector<int> Output;
    std::vector<int> Drain;
};

void BM_Recalc_Power_Drain(benchmark::State& state) {
    bench::QuietStderr quiet;
    PowerWorld world;
    HouseClass* const house = world.House;
    int sums[2] = {};
    bench::Side_By_Side(
        state, double(PowerWorld::BUILDINGS),
        [house] {
            house->Recalc_Power_Drain();
            benchmark::DoNotOptimize(house->PowerOutput);
        },
        [&world, &sums] {
            int output = 0;
            int drain = 0;
            for (int i = 0; i < PowerWorld::BUILDINGS; i++) {
                output += world.Output[i];
                drain += world.Drain[i];
            }
            sums[0] = output;
            sums[1] = drain;
            benchmark::DoNotOptimize(sums);
        },
        "Mbuildings");
    std::printf("power recount: Recalc_Power_Drain ratio %.2f (reference over ours; the goal is at least 1/6)\n",
                state.counters["ratio"].value);
}
BENCHMARK(BM_Recalc_Power_Drain)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
