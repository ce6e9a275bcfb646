// A house's threat grid rebuilt over 2,000 technos of eight houses, beside a plain loop that
// clears a grid of the same size and adds each techno's threat to the one region it stands in.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/map.h"
#include "rules/rules.h"
#include "techno/techno.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/test_feet.h"

namespace {

// A foot object whose threat is fixed, as a type's would be.
struct ThreatFoot : tv2test::TestFoot {
    ThreatFoot(HouseClass* house, int risk) : TestFoot(house), RiskValue(risk) {}
    int Risk() const override { return RiskValue; }
    int RiskValue;
};

struct ThreatWorld {
    enum { HOUSES = 8, TECHNOS = 2000 };
    ThreatWorld() {
        Clear_Rules_World();
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        for (int i = 0; i < HOUSES; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "THREAT%d", i);
            Houses_Made.push_back(new HouseClass(new HouseTypeClass(name)));
        }
        // One computer house and one human with an ally: both rules of the rebuild are walked.
        Houses_Made[1]->IsHuman = true;
        Houses_Made[1]->Allies = 1u << Houses_Made[2]->ID;
        std::mt19937 draw(4242u);
        for (int i = 0; i < TECHNOS; i++) {
            auto* foot = new ThreatFoot(Houses_Made[draw() % HOUSES], int(draw() % 40));
            foot->IsInLimbo = false;
            foot->CountedCell = Cell(short(1 + draw() % 250), short(1 + draw() % 250));
            foot->Location = Coord(foot->CountedCell.X * 256 + 128, foot->CountedCell.Y * 256 + 128, 0);
            Feet.push_back(foot);
        }
    }
    ~ThreatWorld() {
        for (ThreatFoot* foot : Feet) delete foot;
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        delete Scen;
        Scen = nullptr;
        Clear_Rules_World();
    }
    std::vector<HouseClass*> Houses_Made;
    std::vector<ThreatFoot*> Feet;
};

void BM_Recalc_Threat_Regions(benchmark::State& state) {
    bench::QuietStderr quiet;
    ThreatWorld world;
    static int plain[HouseClass::THREAT_REGIONS_ACROSS * HouseClass::THREAT_REGIONS_ACROSS];
    // The human house: its rebuild also leaves out its ally's objects.
    HouseClass* const house = world.Houses_Made[1];
    bench::Side_By_Side(
        state, double(ThreatWorld::TECHNOS),
        [house] {
            house->Recalc_Threat_Regions();
            benchmark::DoNotOptimize(house->RegionThreat);
        },
        [] {
            std::memset(plain, 0, sizeof plain);
            for (int i = Technos.Count() - 1; i >= 0; i--) {
                TechnoClass const* const techno = Technos[i];
                Cell const cell = static_cast<FootClass const*>(techno)->CountedCell;
                plain[Map.Cell_Region(cell)] += techno->Risk();
            }
            benchmark::DoNotOptimize(plain);
        },
        "Mtechnos");
    std::printf(
        "threat grid: Recalc_Threat_Regions ratio %.2f (reference over ours; the goal is at least 1/6)\n",
        state.counters["ratio"].value);
}
BENCHMARK(BM_Recalc_Threat_Regions)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
