// The world effects' hot paths: thirty point lights switched on and off over a map the size of
// the demo's, each change relighting the cells in its reach, beside relighting every cell of the
// map after each change; both leave the cells with the same levels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "effects/lightsrc.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"

namespace {

struct LitMap {
    std::vector<LightSourceClass*> lights;
    LitMap() {
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 64, 64));
        Scen = new ScenarioClass;
        Scen->AmbientCurrent = 100;
        Scen->NormalLighting = {100, 100, 100, 0, 32};
        Options.DetailLevel = 2;
        std::mt19937 random(40);
        for (int i = 0; i < 30; ++i) {
            Coord const at(int(32 * 256 + random() % (64 * 256)), int(32 * 256 + random() % (64 * 256)), 0);
            lights.push_back(new LightSourceClass(at, 512 + int(random() % 1024), 300, 100, 50, 0));
        }
        Relight_All();
    }
    static void Relight_All() {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Init_Drawer(nullptr, 65536, 0, 1000, 1000, 1000);
    }
    // The levels of every cell, to check that both ways light the map alike.
    static std::vector<int> Levels() {
        std::vector<int> levels;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            levels.push_back(cell->Intensity);
            levels.push_back(cell->LightSourceIntensity);
        }
        return levels;
    }
};

void BM_LightsSwitchedRelightTheirReach(benchmark::State& state) {
    static LitMap map;
    auto ours = [&] {
        for (LightSourceClass* light : map.lights) light->Enable(false);
        for (LightSourceClass* light : map.lights) light->Disable(false);
    };
    auto whole = [&] {
        for (LightSourceClass* light : map.lights) {
            light->IsActive = true;
            LitMap::Relight_All();
        }
        for (LightSourceClass* light : map.lights) {
            light->IsActive = false;
            LitMap::Relight_All();
        }
    };
    // Half way through, both have every light on: the cells agree or the comparison is void.
    for (LightSourceClass* light : map.lights) light->Enable(false);
    std::vector<int> const reach = LitMap::Levels();
    for (LightSourceClass* light : map.lights) light->Disable(false);
    for (LightSourceClass* light : map.lights) light->IsActive = true;
    LitMap::Relight_All();
    if (LitMap::Levels() != reach) {
        std::fprintf(stderr, "effects_bench: relighting the reach and the whole map differ\n");
        std::abort();
    }
    for (LightSourceClass* light : map.lights) light->IsActive = false;
    LitMap::Relight_All();
    bench::Side_By_Side(state, 60.0, ours, whole, "changes_per_s", 1.0);
}
BENCHMARK(BM_LightsSwitchedRelightTheirReach)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
