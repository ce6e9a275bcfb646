// What a human's house may build: Can_Build of every type of a 300-type rules set (buildings,
// vehicles, soldiers and aircraft with prerequisites, groups and limits) for a house with 100
// buildings on the map, beside a loop that reads each type's owned counter, the least a build
// answer must look at (goal: at most 25 times); and a house's power recount over 400 buildings,
// beside a plain loop that sums two ints per building (goal: at most 6 times); and one frame of the
// houses' turns, 8 computer houses of 150 buildings each on a frame on which every periodic step
// runs, beside a loop over the same buildings reading their power (goal: at most 10 times).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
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
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

constexpr int TYPES = 300;
constexpr int BUILDINGS = 100;

struct Rules {
    Rules() {
        bench::QuietStderr const quiet;
        Clear_Rules_World();
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        Session.Type = GAME_NORMAL;
        Country = new HouseTypeClass("BENCHLAND");
        std::mt19937 random(300);
        // A third buildings, a third vehicles, the rest soldiers and aircraft.
        for (int i = 0; i < TYPES; i++) {
            std::string const id = "BENCH" + std::to_string(i);
            TechnoTypeClass* type = nullptr;
            if (i < TYPES / 3) {
                type = BuildingTypeClass::Find_Or_Make(id.c_str());
            } else if (i < 2 * TYPES / 3) {
                type = new UnitTypeClass(id.c_str());
            } else if (i % 2 == 0) {
                type = new InfantryTypeClass(id.c_str());
            } else {
                type = new AircraftTypeClass(id.c_str());
            }
            type->TechLevel = int(random() % 6);
            type->Owner = -1;
            if (random() % 4 == 0) type->BuildLimit = int(random() % 5) - 2;
            Types.push_back(type);
        }
        int const buildings = BuildingTypes.Count();
        for (int i = 0; i < 20; i++) Rule->PrerequisitePower.Add(int(random() % buildings));
        for (int i = 0; i < 5; i++) Rule->PrerequisiteFactory.Add(int(random() % buildings));
        for (int i = 0; i < 5; i++) Rule->PrerequisiteProc.Add(int(random() % buildings));
        for (TechnoTypeClass* type : Types) {
            int const count = int(random() % 4);
            for (int n = 0; n < count; n++) {
                int const pick = int(random() % 8);
                type->Prerequisite.Add(pick < 3 ? -1 - pick * 5 / 3 : int(random() % buildings));
            }
        }
        House = new HouseClass(Country);
        House->IsHuman = true;
        House->Static.TechLevel = 5;
        for (int i = 0; i < BUILDINGS; i++) {
            BuildingClass* building = new BuildingClass(BuildingTypes[int(random() % buildings)], House);
            building->IsInLimbo = false;
            building->IsOnMap = true;
            House->Buildings.Add(building);
            House->Tracking_Active_Add(building, false);
            All.push_back(building);
        }
    }
    ~Rules() {
        bench::QuietStderr const quiet;
        House->Buildings.Clear();
        for (BuildingClass* building : All) {
            building->IsInLimbo = true;
            delete building;
        }
        delete House;
        delete Scen;
        Scen = nullptr;
        Clear_Rules_World();
    }

    HouseTypeClass* Country = nullptr;
    HouseClass* House = nullptr;
    std::vector<TechnoTypeClass*> Types;
    std::vector<BuildingClass*> All;
};

int Kind_Of(TechnoTypeClass const* type) {
    switch (type->Fetch_RTTI()) {
    case RTTI_BUILDINGTYPE:
        return 0;
    case RTTI_UNITTYPE:
        return 1;
    case RTTI_INFANTRYTYPE:
        return 2;
    default:
        return 3;
    }
}

void houses_can_build_vs_owned_counter(benchmark::State& state) {
    Rules rules;
    std::vector<int> kinds;
    for (TechnoTypeClass const* type : rules.Types) kinds.push_back(Kind_Of(type));
    int sink = 0;
    bench::Side_By_Side(
        state, double(TYPES),
        [&] {
            int sum = 0;
            for (TechnoTypeClass const* type : rules.Types) sum += rules.House->Can_Build(type, false, false);
            sink += sum;
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            int sum = 0;
            for (size_t i = 0; i < rules.Types.size(); i++)
                sum += rules.House->Counters[HouseClass::COUNTER_OWNED + kinds[i]].Value(
                    rules.Types[i]->Fetch_Heap_ID());
            sink += sum;
            benchmark::DoNotOptimize(sum);
        },
        "Mtypes");
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(houses_can_build_vs_owned_counter);

// ---- The power recount. ----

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

// The plain reference: the buildings' outputs and drains summed from two arrays.
void Array_Sums(PowerWorld const& world, int (&sums)[2]) {
    int output = 0;
    int drain = 0;
    for (int i = 0; i < PowerWorld::BUILDINGS; i++) {
        output += world.Output[i];
        drain += world.Drain[i];
    }
    sums[0] = output;
    sums[1] = drain;
    benchmark::DoNotOptimize(sums);
}

// The bare walk of a building list: each building's switch and type read once.
template <class Buildings> void Walk_Sums(Buildings const& buildings, int count, int (&sums)[2]) {
    int output = 0;
    int drain = 0;
    for (int i = 0; i < count; i++) {
        BuildingClass const* const building = buildings[i];
        if (!building->IsOn) continue;
        output += building->Class->PowerBonus;
        drain += building->Class->PowerDrain;
    }
    sums[0] = output;
    sums[1] = drain;
    benchmark::DoNotOptimize(sums);
}

// Recalc_Power_Drain on the 400 buildings beside `reference`.
template <class Reference>
void Recount_Beside(benchmark::State& state, PowerWorld& world, Reference reference) {
    HouseClass* const house = world.House;
    bench::Side_By_Side(
        state, double(PowerWorld::BUILDINGS),
        [house] {
            house->Recalc_Power_Drain();
            benchmark::DoNotOptimize(house->PowerOutput);
        },
        reference, "Mbuildings");
}

void BM_Recalc_Power_Drain(benchmark::State& state) {
    bench::QuietStderr quiet;
    PowerWorld world;
    int sums[2] = {};
    Recount_Beside(state, world, [&world, &sums] { Array_Sums(world, sums); });
    std::printf(
        "power recount: Recalc_Power_Drain ratio %.2f (reference over ours; the goal is at least 1/6)\n",
        state.counters["ratio"].value);
}
BENCHMARK(BM_Recalc_Power_Drain)->Unit(benchmark::kMicrosecond);

// The least any recount over the building list can cost: each building's type and switch read
// once, nothing else. Beside the same plain loop it shows how near the goal a walk can come.
void BM_Power_Walk_Floor(benchmark::State& state) {
    bench::QuietStderr quiet;
    PowerWorld world;
    HouseClass* const house = world.House;
    int sums[2] = {};
    bench::Side_By_Side(
        state, double(PowerWorld::BUILDINGS),
        [house, &sums] { Walk_Sums(house->Buildings, house->Buildings.Count(), sums); },
        [&world, &sums] { Array_Sums(world, sums); }, "Mbuildings");
    std::printf("power recount floor: a bare walk of the building list ratio %.2f\n",
                state.counters["ratio"].value);
}
BENCHMARK(BM_Power_Walk_Floor)->Unit(benchmark::kMicrosecond);

// The recount written plainly, as the floor of its goal: the counted buildings' output (the bonus
// scaled by health) and drain, then the second walk the base edition's recount makes, each
// building's power state looked at again. No virtual calls, no factories, no super weapons.
void Plain_Recount(HouseClass const& house, int (&sums)[3]) {
    int output = 0;
    int drain = 0;
    for (int i = 0; i < house.Buildings.Count(); i++) {
        BuildingClass const* const building = house.Buildings[i];
        if (building->IsInLimbo || !building->IsOnMap || building->BeingWarpedOut || !building->IsOn)
            continue;
        BuildingTypeClass const* const type = building->Class;
        if (type->PowerBonus > 0 && type->Strength > 0)
            output += int(double(type->PowerBonus) * (double(building->Strength) / double(type->Strength)));
        drain += type->PowerDrain;
    }
    bool const short_power = output < drain;
    int online = 0;
    for (int i = 0; i < house.Buildings.Count(); i++) {
        BuildingClass const* const building = house.Buildings[i];
        if (!building->IsAlive || building->IsInLimbo) continue;
        BuildingTypeClass const* const type = building->Class;
        bool const starves = type->Powered && type->PowerDrain > 0 && type->TogglePower && short_power;
        online += building->IsOn && building->EmpRemaining <= 0 && building->Strength > 0 && !starves &&
                  !(type->NeedsEngineer && !building->HasEngineer);
    }
    sums[0] = output;
    sums[1] = drain;
    sums[2] = online;
    benchmark::DoNotOptimize(sums[0]);
}

void BM_Recalc_Power_Drain_Over_Same_Work(benchmark::State& state) {
    bench::QuietStderr quiet;
    PowerWorld world;
    int sums[3] = {};
    Recount_Beside(state, world, [&world, &sums] { Plain_Recount(*world.House, sums); });
}
BENCHMARK(BM_Recalc_Power_Drain_Over_Same_Work)->Unit(benchmark::kMicrosecond);

// ---- The houses' turn. ----

struct TurnWorld {
    enum { HOUSES = 8, BUILDINGS = 150 };
    TurnWorld() {
        Clear_Rules_World();
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        Session.Type = GAME_SKIRMISH;
        Rule->Production = 0;
        BuildingTypeClass* plant = BuildingTypeClass::Find_Or_Make("TURNPLANT");
        plant->Strength = 100;
        plant->PowerBonus = 150;
        BuildingTypeClass* user = BuildingTypeClass::Find_Or_Make("TURNUSER");
        user->Strength = 100;
        user->PowerDrain = 40;
        for (int h = 0; h < HOUSES; h++) {
            HouseClass* house = new HouseClass(new HouseTypeClass(("TURN" + std::to_string(h)).c_str()));
            for (int i = 0; i < BUILDINGS; i++) {
                auto* building = new BuildingClass(i % 4 == 0 ? plant : user, house);
                building->Strength = 100;
                building->IsOn = true;
                building->IsOnMap = true;
                building->IsInLimbo = false;
                house->Buildings.Add(building);
                Made.push_back(building);
            }
            house->BuildingCount = BUILDINGS;
            for (int other = 0; other < HOUSES; other++) house->AngerNodes.Add(AngerStruct{house, 3});
            All.push_back(house);
        }
        // Anger every 100 frames, the flag cell every 15, tags and choices every 8.
        Frame = 600;
    }
    ~TurnWorld() {
        for (BuildingClass* building : Made) {
            building->IsOnMap = false;
            building->IsInLimbo = true;
            delete building;
        }
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        delete Scen;
        Scen = nullptr;
        Frame = 0;
        Session.Type = GAME_NORMAL;
        Clear_Rules_World();
    }
    std::vector<HouseClass*> All;
    std::vector<BuildingClass*> Made;
};

// One frame of every house's turn beside `reference`; with `recount` each house also recounts
// its power, as on a frame after its buildings changed.
template <class Reference>
void Turns_Beside(benchmark::State& state, TurnWorld& world, bool recount, Reference reference) {
    bench::Side_By_Side(
        state, double(TurnWorld::HOUSES * TurnWorld::BUILDINGS),
        [&world, recount] {
            for (HouseClass* house : world.All) {
                house->IsPowerRecalcNeeded = recount;
                for (int i = 0; i < house->AngerNodes.Count(); i++) house->AngerNodes[i].Anger = 3;
                house->AI();
            }
            benchmark::DoNotOptimize(world.All[0]->PowerOutput);
        },
        reference, "Mbuildings");
}

// Argument 1: the turn with power recounts.
void BM_House_Turns(benchmark::State& state) {
    bench::QuietStderr quiet;
    TurnWorld world;
    bool const recount = state.range(0) != 0;
    int sums[2] = {};
    Turns_Beside(state, world, recount,
                 [&world, &sums] { Walk_Sums(world.Made, int(world.Made.size()), sums); });
    std::printf(
        "house turns%s: one frame of HouseClass::AI ratio %.2f (reference over ours; the goal is at least "
        "1/10)\n",
        recount ? " with power recounts" : "", state.counters["ratio"].value);
}
BENCHMARK(BM_House_Turns)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The turn with recounts beside the recounts written plainly: what the turn adds is its overhead
// over the work the recount cannot skip.
void BM_House_Turns_Over_Same_Work(benchmark::State& state) {
    bench::QuietStderr quiet;
    TurnWorld world;
    int sums[3] = {};
    Turns_Beside(state, world, true, [&world, &sums] {
        for (HouseClass const* house : world.All) Plain_Recount(*house, sums);
    });
}
BENCHMARK(BM_House_Turns_Over_Same_Work)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
