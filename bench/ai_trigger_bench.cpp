// The AI triggers' conditions of 300 triggers for eight houses against their enemies, beside a
// plain loop reading each trigger's enable and owner for each house: the ratio is the reference's
// time over ours (the gates, counts and tests cost at most 25 times the loop, a ratio of at least
// 0.04).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/side_by_side.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "triggers/script.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

constexpr int HOUSES = 8;
constexpr int TRIGGERS = 300;

// Nothing allocated here is freed. The benchmark indexes Houses, TeamTypes and AITriggerTypes, yet
// nothing here adds to them, so it relies on each object's constructor to enter it in its list, in
// order of creation.
struct World {
    World() {
        Rule = new RulesClass;
        for (int i = 0; i < 3; i++) Rule->MinimumAIDefensiveTeams.Add(0);
        Rule->AIMinorSuperReadyPercent = 0.5f;
        Scen = new ScenarioClass;
        Scen->Difficulty = 1;
        TechnoTypeClass* objects[] = {new InfantryTypeClass("BENCHGI"), new UnitTypeClass("BENCHTANK"),
                                      new BuildingTypeClass("BENCHPLANT"), nullptr};
        for (int i = 0; i < HOUSES; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "BenchHouse%d", i);
            HouseClass* house = new HouseClass(new HouseTypeClass(name));
            house->Static.TechLevel = 10;
            house->Side = i % 2;
            house->Balance = 1000 * i;
            // The enemies form a ring: house 0 faces 1 and house 7 faces 0, so no house is its own
            // enemy and the number is a valid index into Houses.
            house->Enemy = (i + 1) % HOUSES;
            for (int k = 0; k < 3; k++) house->Counters[HouseClass::COUNTER_ACTIVE + k].Increment(0);
        }
        TaskForceClass* force = new TaskForceClass("BENCHFORCE");
        ScriptTypeClass* script = new ScriptTypeClass("BENCHSCRIPT");
        for (int i = 0; i < 20; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "BENCHTEAM%d", i);
            TeamTypeClass* type = new TeamTypeClass(name);
            type->TaskForce = force;
            type->Script = script;
            type->Max = i % 3 == 0 ? 5 : -1;
        }
        // Every kind of condition and gate, most of them passing to the costlier steps.
        for (int i = 0; i < TRIGGERS; i++) {
            AITriggerTypeClass* trigger = new AITriggerTypeClass(nullptr);
            trigger->IsEnabled = i % 10 != 9;
            // In the reference loop kind 2 passes for each house, but kind 1 only where OwnerHouse
            // equals the house's CountryIndex: trigger 6 counts for country 6 alone.
            trigger->OwnerKind = i % 7 == 6 ? 1 : 2;
            trigger->OwnerHouse = i % HOUSES;
            trigger->Side = i % 5 == 4 ? 1 : 0;
            // Runs from -1 (i = 0) to 7 (i = 8). As 9 and 4 share no factor, each condition type
            // meets all four objects, the null one included, within 36 triggers.
            trigger->ConditionType = i % 9 - 1;
            trigger->ConditionObject = objects[i % 4];
            trigger->Comparator[0] = static_cast<unsigned char>(i % 3);
            trigger->Comparator[4] = static_cast<unsigned char>(i % 6);
            trigger->Weight = 10.5 + i % 37;
            trigger->FirstTeamType = TeamTypes[i % 20];
            // The offset of 7 keeps the two teams different: trigger 15 gets teams 15 and 2.
            trigger->SecondTeamType = i % 5 == 0 ? TeamTypes[(i + 7) % 20] : nullptr;
        }
    }
};

void BM_ConditionMet(benchmark::State& state) {
    bench::QuietStderr quiet;
    // Static because the library may call this function several times while it settles the
    // iteration count, and a new World each time would add another 300 triggers to the list.
    static World world;
    long long held = 0;
    long long counted = 0;
    auto ours = [&] {
        for (int h = 0; h < HOUSES; h++) {
            HouseClass* const house = Houses[h];
            HouseClass* const enemy = Houses[house->Enemy];
            for (int i = 0; i < AITriggerTypes.Count(); i++)
                held += AITriggerTypes[i]->ConditionMet(house, enemy, false);
        }
    };
    auto reference = [&] {
        for (int h = 0; h < HOUSES; h++) {
            HouseClass const* const house = Houses[h];
            for (int i = 0; i < AITriggerTypes.Count(); i++) {
                AITriggerTypeClass const* trigger = AITriggerTypes[i];
                if (trigger->IsEnabled &&
                    (trigger->OwnerKind == 2 || trigger->OwnerHouse == int(house->Class->CountryIndex)))
                    counted++;
            }
        }
        benchmark::DoNotOptimize(counted);
    };
    // Both loops run to AITriggerTypes.Count(), while the rate assumes 8 * 300 = 2400 conditions a
    // run, so the list must hold just the triggers made above.
    bench::Side_By_Side(state, double(HOUSES) * TRIGGERS, ours, reference, "conditions_per_s", 1.0);
    benchmark::DoNotOptimize(held);
}
BENCHMARK(BM_ConditionMet)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
