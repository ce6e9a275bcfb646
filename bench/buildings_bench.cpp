// The logic tick over 100 idle buildings that make nothing, beside a plain loop over the same
// buildings that only asks each one's mission timer: the ratio says what the building's whole
// frame costs over the least a tick must do for it (goal: at most 30 times). The map is just large
// enough for the base, so that the tick's own map passes weigh little. A second pair sets the same
// tick beside a loop that reads the fields the frame tests, which is what the caches set.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/side_by_side.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/anim.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "tests/engine/rules/rules_world.h"

namespace {

constexpr int BUILDINGS = 100;

struct Base {
    Base() {
        bench::QuietStderr const quiet;
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5EED);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 32, 32));
        GameActive = true;
        ScenarioInit = 0;
        Rule->ConditionYellow = 0.5;
        Rule->ConditionRed = 0.25;
        Type = BuildingTypeClass::Find_Or_Make("BENCHHUT");
        Type->Strength = 500;
        Type->PowerDrain = 10;
        Type->Anims[BSTATE_IDLE] = AnimControlType{0, 4, 6};
        House = new HouseClass(nullptr);
        for (int i = 0; i < BUILDINGS; i++) {
            BuildingClass* building = new BuildingClass(Type, House);
            building->Location = Coord((4 + i % 10) * 256 * 2 + 128, (4 + i / 10) * 256 * 2 + 128, 0);
            building->IsInLimbo = false;
            building->Begin_Mode(BSTATE_IDLE);
            House->Buildings.Add(building);
            Logic.Submit(building);
            All.push_back(building);
        }
    }
    ~Base() {
        Logic.Clear();
        for (BuildingClass* building : All) delete building;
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

void BM_Buildings_Logic_Tick(benchmark::State& state) {
    Base base;
    bench::QuietStderr const quiet;
    int sink = 0;
    bench::Side_By_Side(
        state, BUILDINGS,
        [&] {
            Logic.AI();
            ++Frame;
        },
        [&] {
            for (BuildingClass* building : base.All) sink += building->MissionTimer.Value() == 0;
            benchmark::DoNotOptimize(sink);
            ++Frame;
        },
        "Mbuildings_per_s");
}
BENCHMARK(BM_Buildings_Logic_Tick)->Unit(benchmark::kMicrosecond);

// What the machine sets: the same tick beside a loop that only reads the fields the building's
// frame must test (its switch, pulse, strength, missions, timers, state, slots and flags), so
// that the ratio shows what the frame costs over touching the same memory.
int Read_Frame_Fields(BuildingClass const& b) {
    int sum = b.IsOn + b.EmpRemaining + b.Strength + b.Overpowerers.Count() + b.Mission + b.MissionQueue +
              b.WasOnline + b.DamageFiresOn + b.BeingWarpedOut + b.WarpingIn +
              (b.TemporalTargetOf != nullptr) + b.CashTimer.Value() + (b.Target != nullptr) +
              b.Stage.Timer.Value() + b.Stage.Rate + b.IsReadyToCommence + b.BState + b.QueuedBState +
              b.LastStrength + b.Ammo + b.DelayedFireWeapon + b.IsRepairing + b.HasC4 +
              b.MissionTimer.Value() + b.IronCurtainTimer.Value() + b.CloakStage.Stage + b.House->IQLevel +
              b.TurretRotating;
    for (AnimClass const* anim : b.Anims) sum += anim != nullptr;
    return sum;
}

void BM_Buildings_Logic_Tick_Beside_Field_Reads(benchmark::State& state) {
    Base base;
    bench::QuietStderr const quiet;
    int sink = 0;
    bench::Side_By_Side(
        state, BUILDINGS,
        [&] {
            Logic.AI();
            ++Frame;
        },
        [&] {
            for (BuildingClass* building : base.All) sink += Read_Frame_Fields(*building);
            benchmark::DoNotOptimize(sink);
            ++Frame;
        },
        "Mbuildings_per_s");
}
BENCHMARK(BM_Buildings_Logic_Tick_Beside_Field_Reads)->Unit(benchmark::kMicrosecond);

// A 3 x 3 building entering and leaving the map at every cell of a 128 x 128 map where it may
// stand, beside a plain loop that puts the same footprint into the cells and takes it out again:
// the ratio says what the building's own placement and removal cost over the cells' part of it
// (goal: at most 4 times). The sight, threat and radar work of the techno layer are part of
// ours, as the game does them on every placement.
struct Field {
    Field() {
        bench::QuietStderr const quiet;
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5EED);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 128, 128));
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
            ground.Build = true;
        }
        GameActive = true;
        ScenarioInit = 0;
        Rule->AIBaseSpacing = 1;
        Type = BuildingTypeClass::Find_Or_Make("BENCHHALL");
        Type->Strength = 500;
        Type->Foundation = BSIZE_33;
        House = new HouseClass(nullptr);
        Building = new BuildingClass(Type, House);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                Cell const cell{short(x), short(y)};
                if (Map.Is_Valid(cell) && Type->Legal_Placement(cell, House)) Sites.push_back(cell);
            }
        }
    }
    ~Field() {
        ScenarioInit = 0;
        delete Building;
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
    BuildingClass* Building = nullptr;
    std::vector<Cell> Sites;
};

void BM_Buildings_Unlimbo_Limbo_Beside_Footprint(benchmark::State& state) {
    Field field;
    bench::QuietStderr const quiet;
    BuildingClass* const building = field.Building;
    bench::Side_By_Side(
        state, double(field.Sites.size()),
        [&] {
            for (Cell const& cell : field.Sites) {
                building->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0});
                building->Limbo();
                // The radar's frame drains its queue of cells to repaint, and the houses' stand-in
                // keeps a record of what it was told; neither is the placement's to pay for.
                Map.RadarQueue.Delete_All();
                HouseTrackingCalls.Delete_All();
            }
        },
        [&] {
            for (Cell const& cell : field.Sites) {
                building->Location = Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
                Map.Place_Down(cell, building);
                Map.Pick_Up(cell, building);
            }
        },
        "Msites_per_s");
    state.counters["sites"] = double(field.Sites.size());
}
BENCHMARK(BM_Buildings_Unlimbo_Limbo_Beside_Footprint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
