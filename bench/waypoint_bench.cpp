// The waypoint under the pointer, asked of a house whose twelve paths hold fifteen waypoints each,
// beside a plain loop over the same 180 waypoints that stops at the first in the cell.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "objects/waypoint.h"

namespace {

constexpr int QUERIES = 4096;

struct FullPaths {
    FullPaths() {
        bench::QuietStderr const quiet;
        Scen = new ScenarioClass;
        House = new HouseClass(nullptr);
        std::mt19937 random(0x2D5EED);
        std::uniform_int_distribution<int> spot(0, 127 * 256);
        for (int p = 0; p < HouseClass::PATH_COUNT; p++) {
            for (int i = 0; i < 15; i++)
                House->WaypointPaths[p]->Add_Waypoint(Coord(spot(random), spot(random), 0));
            for (int i = 0; i < 15; i++) Plain.push_back(House->WaypointPaths[p]->Waypoints[i]);
        }
        // One query in four finds a waypoint; the rest walk every path.
        for (int q = 0; q < QUERIES; q++) {
            Coord const at =
                q % 4 == 0 ? Plain[random() % Plain.size()].Coord : Coord(spot(random), spot(random), 0);
            Queries.push_back(Cell_Of(at));
        }
    }
    ~FullPaths() {
        delete House;
        delete Scen;
        Scen = nullptr;
    }
    HouseClass* House = nullptr;
    std::vector<WaypointClass> Plain;
    std::vector<Cell> Queries;
};

void BM_Waypoint_At_Beside_A_Plain_Loop(benchmark::State& state) {
    static FullPaths paths;
    long found = 0;
    bench::Side_By_Side(
        state, QUERIES,
        [&] {
            for (Cell const& cell : paths.Queries) found += paths.House->Waypoint_At(cell) != nullptr;
            benchmark::DoNotOptimize(found);
        },
        [&] {
            for (Cell const& cell : paths.Queries) {
                WaypointClass const* hit = nullptr;
                for (WaypointClass const& waypoint : paths.Plain) {
                    if (Cell_Of(waypoint.Coord) == cell) {
                        hit = &waypoint;
                        break;
                    }
                }
                found += hit != nullptr;
            }
            benchmark::DoNotOptimize(found);
        },
        "Mqueries");
}
BENCHMARK(BM_Waypoint_At_Beside_A_Plain_Loop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
