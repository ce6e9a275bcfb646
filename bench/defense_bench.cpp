// A computer house's defence plan for a base of 40 buildings in a 60 × 60 area, one candidate cell
// in each quarter, beside a plain loop writing each building's strength into one grid entry: the
// ratio says what the three coverage grids, the quarters and the type lists cost over the least a
// planner must read (goal: at most 40 times).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"

namespace {

constexpr int BUILDINGS = 40;
// The base area covers cells 20 to 79 on both axes. The plain loop subtracts LOW to index its
// grid, so each building must stand inside that area.
constexpr int LOW = 20;
constexpr int SIZE = 60;

// Strength and cost come from a small INI text in memory. The other values are assigned after
// Read_INI, so that reading the section cannot overwrite them.
BuildingTypeClass* Make_Type(char const* id, int air, int armor, int ground, bool defence) {
    BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
    std::string const text = "[" + std::string(id) + "]\r\nStrength=100\r\nCost=500\r\n";
    HXINIClass ini;
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, false);
    type->Read_INI(ini);
    type->AntiAirValue = air;
    type->AntiArmorValue = armor;
    type->AntiInfantryValue = ground;
    type->IsBaseDefense = defence;
    type->Owner = defence ? -1 : 0;
    type->TechLevel = 1;
    type->Prerequisite.Clear();
    return type;
}

// The benchmark library may call the function several times while it settles the iteration count,
// so the world is built and torn down with this object.
struct Base {
    Base() {
        bench::QuietStderr const quiet;
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0xDEF);
        Session.Type = GAME_NORMAL;
        char const* const names[6] = {"BSAM1", "BSAM2", "BGUN1", "BGUN2", "BPILL1", "BPILL2"};
        for (int i = 0; i < 6; i++) {
            int const kind = i / 2;
            // Each pair of types is strong in one value: 4 and 5 against air, 6 and 7 against
            // armour, 8 and 9 on the ground. The first two pairs keep a ground value of 1.
            BuildingTypeClass* type = Make_Type(names[i], kind == 0 ? 4 + i : 0, kind == 1 ? 4 + i : 0,
                                                kind == 2 ? 4 + i : 1, true);
            Rule->AlliedBaseDefenses.Add(type);
        }
        BuildingTypeClass* const kinds[3] = {Make_Type("BSTORE", 0, 0, 0, false),
                                             Make_Type("BPOST", 2, 6, 3, false),
                                             Make_Type("BNEST", 5, 0, 8, false)};
        Country = new HouseTypeClass("BENCHLAND");
        Country->Side = 0;
        House = new HouseClass(Country);
        House->Static.TechLevel = 10;
        House->Base.Center = Cell(short(LOW + SIZE / 2), short(LOW + SIZE / 2));
        House->Base.Area = TRect<int>(LOW, LOW, SIZE, SIZE);
        for (int i = 0; i < BUILDINGS; i++) {
            BuildingClass* building = new BuildingClass(kinds[i % 3], House);
            // Eight to a row, 7 cells apart, with 11 between rows: the first building stands at
            // (23, 23) and the last, with i at 39, at (72, 67).
            int const x = LOW + 3 + (i % 8) * 7;
            int const y = LOW + 3 + (i / 8) * 11;
            building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
            House->Buildings.Add(building);
            All.push_back(building);
        }
        int const c = LOW + SIZE / 2;
        // With c at 50 these are (51, 30), (70, 52), (49, 70) and (30, 47), each about 20 cells
        // from the centre in a different direction.
        Candidates = {Cell(short(c + 1), short(c - 20)), Cell(short(c + 20), short(c + 2)),
                      Cell(short(c - 1), short(c + 20)), Cell(short(c - 20), short(c - 3))};
        House->Base.Nodes.Add(BaseNodeClass(0, House->Base.Center));
        // Entry 1 is the open slot that Plan passes to the planner by index.
        House->Base.Nodes.Add(BaseNodeClass(-1, CELL_NONE));
        Grid.assign(size_t(SIZE) * size_t(SIZE), 0);
    }
    ~Base() {
        bench::QuietStderr const quiet;
        // The buildings hold the house they were made with, so it is deleted only after them and
        // the deferred deletions; its list is emptied first.
        House->Buildings.Clear();
        for (BuildingClass* building : All) delete building;
        Process_Deferred_Deletion();
        delete House;
        delete Scen;
        Scen = nullptr;
        Clear_Rules_World();
    }
    bool Plan() {
        // The slot is emptied and all four candidates are put back, so that a call does not depend
        // on what the last one left in either.
        House->Base.Nodes[1] = BaseNodeClass(-1, CELL_NONE);
        Cells.Clear();
        for (Cell const& c : Candidates) Cells.Add(c);
        return House->AI_Build_Defense(1, &Cells);
    }

    HouseTypeClass* Country = nullptr;
    HouseClass* House = nullptr;
    std::vector<BuildingClass*> All;
    std::vector<Cell> Candidates;
    DynamicVectorClass<Cell> Cells;
    std::vector<int> Grid;
};

void BM_Defense_Plan_40_Buildings(benchmark::State& state) {
    Base base;
    bench::QuietStderr const quiet;
    // One untimed plan comes first, since a set-up that yields no defence would give a meaningless
    // time.
    if (!base.Plan()) state.SkipWithError("no defence planned");
    long sink = 0;
    bench::Side_By_Side(
        state, BUILDINGS,
        [&] {
            sink += base.Plan();
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            DynamicVectorClass<BuildingClass*> const& list = base.House->Buildings;
            for (int i = 0; i < list.Count(); i++) {
                BuildingClass const* const building = list[i];
                Cell const at = building->Get_Cell();
                // Row times 60 plus column, both counted from LOW: the building at (23, 23) lands
                // in entry 3 * 60 + 3 = 183.
                base.Grid[size_t(at.Y - LOW) * SIZE + size_t(at.X - LOW)] += building->Class->AntiArmorValue;
            }
            benchmark::DoNotOptimize(base.Grid.data());
        },
        "Mbuildings_per_s");
}
BENCHMARK(BM_Defense_Plan_40_Buildings)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
