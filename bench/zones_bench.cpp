// The zone of 100,000 points around a house's base beside a plain loop that only works out each
// point's distance from the centre, which every zone answer needs (goal: at most 4 times). The
// points lie up to five radii out, so most of them take the quarter's direction as well.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "foundation/fastmath.h"
#include "game/scenario.h"
#include "houses/house.h"

namespace {

constexpr int POINTS = 100000;

struct Zones {
    Zones() {
        bench::QuietStderr const quiet;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x20E5);
        House = new HouseClass(nullptr);
        Centre = Coord(64 * 256 + 128, 64 * 256 + 128, 0);
#if TV2_EDITION_QM
        House->BaseCenter = Cell(64, 64);
#else
        House->BaseCenter = Centre;
#endif
        House->ZoneData.Radius = 1281;
        std::mt19937 random(0x20E5);
        std::uniform_int_distribution<int> offset(-5 * 1281, 5 * 1281);
        for (int i = 0; i < POINTS; i++)
            Points.push_back(Coord(Centre.X + offset(random), Centre.Y + offset(random), 0));
    }
    ~Zones() {
        delete House;
        delete Scen;
        Scen = nullptr;
    }
    HouseClass* House = nullptr;
    Coord Centre{};
    std::vector<Coord> Points;
};

void BM_Which_Zone_Beside_Distances(benchmark::State& state) {
    static Zones zones;
    long long sum = 0;
    bench::Side_By_Side(
        state, POINTS,
        [&] {
            for (Coord const& point : zones.Points) sum += zones.House->Which_Zone(point);
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            for (Coord const& point : zones.Points) {
                double const dx = double(point.X) - zones.Centre.X;
                double const dy = double(point.Y) - zones.Centre.Y;
                sum += fastmath::Trunc32(std::sqrt(dx * dx + dy * dy));
            }
            benchmark::DoNotOptimize(sum);
        },
        "Mpoints");
}
BENCHMARK(BM_Which_Zone_Beside_Distances)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
