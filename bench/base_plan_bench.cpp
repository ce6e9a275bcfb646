// The computer player's next node to build on a 60-node plan whose buildings all stand, beside a
// plain loop that reads each node's cell on the map: the ratio says what the plan's walk (each
// node's building, its owner, its own cell and its type) costs over the least such a walk must
// read (goal: at most 10 times).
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
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"

namespace {

constexpr int NODES = 60;

// Puts a finished building on the cell of each plan node, so that the search for the next node to
// build has to pass over all 60 and finds none.
struct Plan {
    Plan() {
        bench::QuietStderr const quiet;
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->AIBaseSpacing = 0;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5EED);
        // A Plan is built anew on each call of the benchmark function, so the one-time setup is
        // skipped once the cell array exists, while the cells themselves are cleared each time.
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 64, 64));
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
            ground.Build = true;
        }
        GameActive = true;
        // Held at 1 only while the buildings are placed; it is back at 0 before the timing starts.
        ScenarioInit = 1;
        Session.Type = GAME_NORMAL;
        Type = BuildingTypeClass::Find_Or_Make("BENCHPWR");
        std::string const text = "[BENCHPWR]\r\nStrength=100\r\n";
        HXINIClass ini;
        BufferStraw straw(text.data(), int(text.size()));
        ini.Load(straw, false);
        Type->Read_INI(ini);
        House = new HouseClass(nullptr);
        int const index = BuildingTypes.ID(Type);
        for (int i = 0; i < NODES; i++) {
            // Ten nodes to a row, two cells apart both ways: node 23 stands at (56, 54) and the
            // last, node 59, at (68, 60).
            Cell const at(short(50 + 2 * (i % 10)), short(50 + 2 * (i / 10)));
            BuildingClass* building = new BuildingClass(Type, House);
            // A cell is 256 units wide and 128 reaches its middle, so cell 50 gives 12928.
            if (!building->Unlimbo(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0), DirType{0, 0})) std::abort();
            All.push_back(building);
            House->Base.Nodes.Add(BaseNodeClass(index, at));
        }
        // Any answer but -1 names a node still to be built, and the timed walk would then not be
        // that of a finished plan.
        if (House->Base.Next_Buildable_Index(-1) != -1) std::abort();
        ScenarioInit = 0;
    }
    ~Plan() {
        bench::QuietStderr const quiet;
        // The buildings go first, and the deferred deletions are carried out, while their house,
        // the map's cells and the rules still exist.
        for (BuildingClass* building : All) {
            building->Limbo();
            delete building;
        }
        Process_Deferred_Deletion();
        delete House;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Map.Free_Cells();
        Clear_Rules_World();
    }

    BuildingTypeClass* Type = nullptr;
    HouseClass* House = nullptr;
    std::vector<BuildingClass*> All;
};

void BM_Base_Plan_Next_Buildable_All_Built(benchmark::State& state) {
    // Declared before quiet, so it is built before that guard and destroyed after it; its
    // constructor and destructor therefore hold guards of their own.
    Plan plan;
    bench::QuietStderr const quiet;
    BaseClass& base = plan.House->Base;
    long sink = 0;
    bench::Side_By_Side(
        state, NODES,
        [&] {
            sink += base.Next_Buildable_Index(-1);
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            for (int i = 0; i < base.Nodes.Count(); i++)
                sink += Map[base.Nodes[i].Cell].OccupierPtr != nullptr;
            benchmark::DoNotOptimize(sink);
        },
        "Mnodes_per_s");
}
BENCHMARK(BM_Base_Plan_Next_Buildable_All_Built)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
