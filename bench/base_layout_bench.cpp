// A computer house's base plan generated over 200 building types in 20 prerequisite layers, beside
// a plain loop that tests each type's owner, side and tech level once per pass the plan makes:
// the ratio says what the plan's passes cost over the least each pass must read (goal: at most 5
// times).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/side_by_side.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "tests/engine/rules/rules_world.h"

namespace {

constexpr int TYPES = 200;
constexpr int LAYER = 10;
// Type i waits for type i - 10, so the passes add ten types each; one more pass finds the last.
constexpr int PASSES = TYPES / LAYER;

struct Layout {
    Layout() {
        bench::QuietStderr const quiet;
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x1A70);
        Country = new HouseTypeClass("BENCHLAND");
        Country->Side = 0;
        House = new HouseClass(Country);
        House->Static.TechLevel = 10;
        House->Difficulty = DIFF_HARD;
        Bit = 1 << int(Country->CountryIndex);
        for (int i = 0; i < TYPES; i++) {
            BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(("BENCH" + std::to_string(i)).c_str());
            type->Owner = Bit;
            type->AIBuildThis = true;
            type->TechLevel = 1 + i % 10;
            type->AIBasePlanningSide = -1;
            type->RequiredHouses = type->ForbiddenHouses = -1;
            type->SuperWeapon = -1;
            type->Prerequisite.Clear();
            if (i >= LAYER) type->Prerequisite.Add(i - LAYER);
        }
        Rule->BuildConst.Clear();
        Rule->BuildConst.Add(BuildingTypes[0]);
        Rule->BuildPower.Clear();
        Rule->BuildPower.Add(BuildingTypes[1]);
        for (TypeList<int>* list : {&Rule->AlliedBaseDefenseCounts, &Rule->AIExtraRefineries}) {
            list->Clear();
            for (int d = 0; d < 3; d++) list->Add(0);
        }
        House->Make_Base_Nodes();
        if (House->Base.Nodes.Count() < TYPES) std::abort();
    }
    ~Layout() {
        bench::QuietStderr const quiet;
        delete House;
        delete Scen;
        Scen = nullptr;
        Clear_Rules_World();
    }
    HouseTypeClass* Country = nullptr;
    HouseClass* House = nullptr;
    int Bit = 0;
};

void BM_Make_Base_Nodes_Beside_Type_Tests(benchmark::State& state) {
    static Layout layout;
    long long sum = 0;
    bench::Side_By_Side(
        state, TYPES,
        [&] {
            layout.House->Make_Base_Nodes();
            sum += layout.House->Base.Nodes.Count();
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            int const tech = layout.House->Static.TechLevel;
            int const side = layout.Country->Side;
            for (int pass = 0; pass <= PASSES; pass++) {
                for (int i = 0; i < BuildingTypes.Count(); i++) {
                    BuildingTypeClass const* const type = BuildingTypes[i];
                    sum += (type->Owner & layout.Bit) != 0 &&
                           (type->AIBasePlanningSide == -1 || type->AIBasePlanningSide == side) &&
                           type->TechLevel <= tech;
                }
                benchmark::DoNotOptimize(sum);
            }
        },
        "Mtypes");
}
BENCHMARK(BM_Make_Base_Nodes_Beside_Type_Tests)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
