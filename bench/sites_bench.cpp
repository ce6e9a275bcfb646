// A computer house's site search over a reserved block of about 300 edge cells where no site
// fits, so that every candidate is ordered and tried, beside a plain loop asking the map once per
// edge cell whether a building's area is free: the ratio says what ordering and the six tries cost
// over the least a search must ask (goal: at most 8 times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"

namespace {

// The block's corners: 74 × 74 cells of edge around it.
constexpr int LOW = 50;
constexpr int HIGH = 124;

struct Block {
    Block() {
        bench::QuietStderr const quiet;
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->AIBaseSpacing = 2;
        Scen = new ScenarioClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 100, 100));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 100, 100));
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
            ground.Build = true;
        }
        Session.Type = GAME_NORMAL;
        Type = BuildingTypeClass::Find_Or_Make("BENCHPWR");
        std::string const text = "[BENCHPWR]\r\nStrength=100\r\n";
        HXINIClass ini;
        BufferStraw straw(text.data(), int(text.size()));
        ini.Load(straw, false);
        Type->Read_INI(ini);
        House = new HouseClass(nullptr);
        unsigned const bit = 1u << House->ID;
        // Reserved inside, blocked ground outside: no try fits.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            Cell const at = cell->CellID;
            bool const inside = at.X > LOW && at.X < HIGH && at.Y > LOW && at.Y < HIGH;
            if (inside) cell->BaseAreaHouses |= bit;
            cell->Passability = inside ? 0 : 7;
        }
        for (int x = LOW; x <= HIGH; x++) {
            House->Base.PlacementCells.Add(Cell(short(x), short(LOW)));
            House->Base.PlacementCells.Add(Cell(short(x), short(HIGH)));
        }
        for (int y = LOW + 1; y < HIGH; y++) {
            House->Base.PlacementCells.Add(Cell(short(LOW), short(y)));
            House->Base.PlacementCells.Add(Cell(short(HIGH), short(y)));
        }
        House->Base.Center = Cell(short((LOW + HIGH) / 2), short((LOW + HIGH) / 2));
        if (House->Where_To_Place_Building(Type, HouseClass::Base_Cell_Weight_By_Distance, -1) != CELL_NONE)
            std::abort();
    }
    ~Block() {
        bench::QuietStderr const quiet;
        delete House;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        Clear_Rules_World();
    }

    BuildingTypeClass* Type = nullptr;
    HouseClass* House = nullptr;
};

void BM_Sites_Where_To_Place_Building(benchmark::State& state) {
    Block block;
    bench::QuietStderr const quiet;
    DynamicVectorClass<Cell> const& cells = block.House->Base.PlacementCells;
    long sink = 0;
    bench::Side_By_Side(
        state, cells.Count(),
        [&] {
            Cell const site = block.House->Where_To_Place_Building(
                block.Type, HouseClass::Base_Cell_Weight_By_Distance, -1);
            sink += site.X;
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            for (int i = 0; i < cells.Count(); i++) {
                Cell const c = cells[i];
                sink += Map.Is_Area_Available(TRect<int>(c.X - 2, c.Y - 2, 6, 6), block.House->ID);
            }
            benchmark::DoNotOptimize(sink);
        },
        "Mcells_per_s");
}
BENCHMARK(BM_Sites_Where_To_Place_Building)->Unit(benchmark::kMicrosecond);

// The least any search by these rules reads per edge cell, beside the same plain loop: the eight
// neighbours' reserved bits for the facing and the first cell of each of the six tries, in the
// search's order, with no sorting and no calls. Its ratio is the floor under the goal above.
void BM_Sites_Floor(benchmark::State& state) {
    Block block;
    bench::QuietStderr const quiet;
    DynamicVectorClass<Cell> const& cells = block.House->Base.PlacementCells;
    unsigned const bit = 1u << block.House->ID;
    static int const AROUND[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    // The cells in the order the search walks them: nearest the base's centre first.
    std::vector<Cell> walk;
    for (int i = 0; i < cells.Count(); i++) walk.push_back(cells[i]);
    Cell const centre = block.House->Base.Center;
    std::stable_sort(walk.begin(), walk.end(), [&](Cell const& a, Cell const& b) {
        auto far = [&](Cell const& c) {
            return std::max(std::abs(c.X - centre.X), std::abs(c.Y - centre.Y));
        };
        return far(a) < far(b);
    });
    long sink = 0;
    bench::Side_By_Side(
        state, cells.Count(),
        [&] {
            for (Cell const& c : walk) {
                int sx = 0, sy = 0;
                for (auto const& d : AROUND) {
                    if (Map[Cell(short(c.X + d[0]), short(c.Y + d[1]))].BaseAreaHouses & bit) {
                        sx += d[0];
                        sy += d[1];
                    }
                }
                for (int t = 0; t < 6; t++) {
                    int const x = c.X - sx * (3 + t / 3) + t % 3, y = c.Y - sy * (3 + t / 3);
                    CellClass const& first = Map[Cell(short(x - 2), short(y - 2))];
                    sink += (first.BaseAreaHouses & bit) == 0 && first.Passability == 0;
                }
            }
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            for (int i = 0; i < cells.Count(); i++) {
                Cell const c = cells[i];
                sink += Map.Is_Area_Available(TRect<int>(c.X - 2, c.Y - 2, 6, 6), block.House->ID);
            }
            benchmark::DoNotOptimize(sink);
        },
        "Mcells_per_s");
}
BENCHMARK(BM_Sites_Floor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
