// The four production choices of eight computer houses, each with 40 gathering teams over 60
// vehicle, 60 infantry and 60 aircraft types, beside a plain loop that walks the same teams once
// per kind counting the members their task forces ask for: the ratio is the reference's time over
// ours (the choices' tables, candidate walk and draws cost at most 10 times the walk, a ratio of
// at least 0.1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/side_by_side.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

constexpr int HOUSES = 8;
constexpr int TEAMS = 40;
constexpr int TYPES = 60;

// The setting lives in the engine's globals (Rule, Scen, Session, Teams), so two of these must not
// be alive at once. Houses, teams, team types and task forces are held by plain pointers, and the
// destructor frees them by hand.
struct World {
    World() {
        bench::QuietStderr const quiet;
        Clear_Rules_World();
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5EED);
        Session.Type = GAME_SKIRMISH;
        for (int i = 0; i < 3; i++) Rule->FillEarliestTeamProbability.Add(30);
        Plant = BuildingTypeClass::Find_Or_Make("BENCHPLANT");
        Rule->AegisPowerPlant = Plant;
        char name[24];
        for (int i = 0; i < TYPES; i++) {
            std::snprintf(name, sizeof name, "BENCHU%d", i);
            Kinds[0].push_back(Ready(new UnitTypeClass(name), i));
            std::snprintf(name, sizeof name, "BENCHI%d", i);
            Kinds[1].push_back(Ready(new InfantryTypeClass(name), i));
            std::snprintf(name, sizeof name, "BENCHA%d", i);
            Kinds[2].push_back(Ready(new AircraftTypeClass(name), i));
        }
        // A small linear congruential generator keeps the teams the same from run to run without
        // drawing on the scenario's generator. It uses the bits from 16 upward because the low
        // bits of such a sequence repeat quickly. The first draw is 54236, so the first member's
        // quantity is 1 + 54236 % 4 = 1.
        unsigned seed = 12345;
        auto next = [&seed](int range) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % unsigned(range));
        };
        for (int h = 0; h < HOUSES; h++) {
            std::snprintf(name, sizeof name, "BenchChoices%d", h);
            HouseClass* house = new HouseClass(new HouseTypeClass(name));
            house->Side = 0;
            house->Static.TechLevel = 10;
            house->Balance = 100000;
            // A null entry brings the list's count to one without a real building. The destructor
            // clears the list before it deletes the house.
            house->ConYards.Add(nullptr);
            Houses_Made.push_back(house);
            for (int t = 0; t < TEAMS; t++) {
                std::snprintf(name, sizeof name, "BENCHF%d_%d", h, t);
                TaskForceClass* force = new TaskForceClass(name);
                force->Count = TaskForceClass::MAX_MEMBERS;
                // The braces fix the order of the draws from left to right: quantity 1 to 4, then
                // kind, then type. With Count at the maximum, the reference walk finds no unset
                // slot.
                for (int m = 0; m < TaskForceClass::MAX_MEMBERS; m++)
                    force->Members[m] = {1 + next(4), Kinds[next(3)][size_t(next(TYPES))]};
                std::snprintf(name, sizeof name, "BENCHT%d_%d", h, t);
                TeamTypeClass* type = new TeamTypeClass(name);
                type->TaskForce = force;
                TeamClass* team = new TeamClass();
                team->Class = type;
                team->House = house;
                team->CreationFrame = next(5000);
                Teams.Add(team);
                Forces.push_back(force);
                Types.push_back(type);
            }
        }
    }
    // Teams go first because they point at the types and houses, then the types, which point at
    // the task forces. The loop over Teams relies on a deleted team leaving that list, or it would
    // not end.
    ~World() {
        bench::QuietStderr const quiet;
        while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
        for (TeamTypeClass* type : Types) delete type;
        for (TaskForceClass* force : Forces) delete force;
        for (HouseClass* house : Houses_Made) {
            house->ConYards.Clear();
            delete house;
        }
        delete Scen;
        Scen = nullptr;
        Session.Type = GAME_NORMAL;
        Clear_Rules_World();
    }
    // Levels run from 1 to 12 against a house level of 10, so the types with i % 12 of 10 or 11
    // lie above it: 10 of the 60 in a kind. Costs run from 100 to 690, far below the balance of
    // 100,000.
    template <class T> static TechnoTypeClass* Ready(T* type, int i) {
        type->Owner = -1;
        type->RequiredHouses = -1;
        type->ForbiddenHouses = -1;
        type->TechLevel = 1 + i % 12;
        type->Cost = 100 + 10 * i;
        type->Prerequisite.Clear();
        return type;
    }
    // Every choice empty again, and a plan whose next node is the power plant.
    void Reset() {
        // Both timed sides call this, so its cost falls on them alike. The node is added while the
        // plan is empty; without that test the plan would grow with the number of runs.
        for (HouseClass* house : Houses_Made) {
            house->BuildStructure = house->BuildUnit = house->BuildInfantry = house->BuildAircraft = -1;
            if (house->Base.Nodes.Count() == 0)
                house->Base.Nodes.Add(BaseNodeClass(Plant->Fetch_Heap_ID(), CELL_NONE));
        }
    }

    BuildingTypeClass* Plant = nullptr;
    std::vector<TechnoTypeClass*> Kinds[3];
    std::vector<HouseClass*> Houses_Made;
    std::vector<TaskForceClass*> Forces;
    std::vector<TeamTypeClass*> Types;
};

void BM_Choices_Four_Kinds(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count, so
    // the world must build and tear down cleanly more than once.
    World world;
    bench::QuietStderr const quiet;
    long sink = 0;
    bench::Side_By_Side(
        state, HOUSES * TEAMS,
        [&] {
            world.Reset();
            for (HouseClass* house : world.Houses_Made) {
                house->AI_Building();
                house->AI_Unit();
                house->AI_Infantry();
                house->AI_Aircraft();
                sink +=
                    house->BuildUnit + house->BuildInfantry + house->BuildAircraft + house->BuildStructure;
            }
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            world.Reset();
            for (HouseClass* house : world.Houses_Made) {
                // The kind is a repeat count here, not a filter. With 8 houses, 3 passes and 320
                // teams, a run visits 7,680 teams and counts the members of 960, a house's own 40
                // in each pass.
                for (int kind = 0; kind < 3; kind++) {
                    for (int t = 0; t < Teams.Count(); t++) {
                        TeamClass const* const team = Teams[t];
                        if (team->House != house) continue;
                        TaskForceClass const* const force = team->Class->TaskForce;
                        for (int m = 0; m < force->Count; m++) sink += force->Members[m].Quantity;
                    }
                }
            }
            benchmark::DoNotOptimize(sink);
        },
        "Mteams_per_s");
}
BENCHMARK(BM_Choices_Four_Kinds)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
