// The map's hot paths: the cell lookup beside a plain pointer array with the same range test,
// and the whole-map walk.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"

namespace {

void Make_Map(int width, int height) {
    if (Map.Cells.Length() == 0) Map.One_Time();
    Map.Free_Cells();
    Map.Set_Map_Dimensions(TRect<int>(0, 0, width, height));
}

// 65,536 positions, a quarter of them off the map (negative, or past the table).
std::vector<Cell> const& Positions() {
    static std::vector<Cell> const positions = [] {
        std::vector<Cell> out;
        std::mt19937 rng(7);
        while (out.size() < 65536) {
            if (out.size() % 4 == 3) {
                out.emplace_back(short(int(rng() % 1200) - 600), short(int(rng() % 1200) - 600));
            } else {
                out.emplace_back(short(1 + rng() % 509), short(1 + rng() % 509));
            }
        }
        return out;
    }();
    return positions;
}

void BM_Map_Lookup(benchmark::State& state) {
    Make_Map(256, 255);
    std::vector<Cell> const& positions = Positions();
    for (auto _ : state) {
        for (Cell const& c : positions) benchmark::DoNotOptimize(&Map[c]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(positions.size()));
}
BENCHMARK(BM_Map_Lookup);

// The reference: the same slot rule over a bare array, with a dummy for misses.
void BM_Array_Lookup(benchmark::State& state) {
    Make_Map(256, 255);
    std::vector<CellClass*> slots(Map.Cells.Vector, Map.Cells.Vector + Map.Cells.Length());
    CellClass* dummy = &InvalidCell;
    std::vector<Cell> const& positions = Positions();
    for (auto _ : state) {
        for (Cell const& c : positions) {
            unsigned slot = unsigned(c.X + c.Y * 512);
            CellClass* cell = slot < 262144u ? slots[slot] : nullptr;
            if (cell == nullptr) {
                dummy->CellID = c;
                cell = dummy;
            }
            benchmark::DoNotOptimize(cell);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(positions.size()));
}
BENCHMARK(BM_Array_Lookup);

void BM_Whole_Map_Walk(benchmark::State& state) {
    Make_Map(256, 255);
    int64_t cells = 0;
    for (auto _ : state) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            benchmark::DoNotOptimize(cell);
            ++cells;
        }
    }
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_Whole_Map_Walk);

} // namespace

BENCHMARK_MAIN();
