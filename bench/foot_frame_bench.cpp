// One logic frame of 500 vehicles on Move across a 128 x 128 map, after the frame that gave the
// order: each vehicle's whole frame (the techno and foot frames, the mission, the locomotor, sight
// and the searches as they come), beside the same vehicles' locomotor Process calls alone on the
// alternate frames. Goal: at most 4 times the locomotors' time. The split (techno frame, missions,
// locomotors, path searches, sight) is measured step by step on the same state and printed as
// counters in microseconds per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/drive.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/register.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

constexpr int MOVERS = 500;

struct Movers {
    Movers() {
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x0F007);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        GameActive = true;
        ScenarioInit = 0;
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
        }
        Register_Track_Locomotors(&Cookie, &ShipCookie);
        Type = new UnitTypeClass("BMOVER");
        Type->Strength = 100;
        Type->Locomotor = LocomotionClass::CLSIDs::Drive;
        Type->SpeedType = SPEED_TRACK;
        House = new HouseClass(nullptr);
        PlayerPtr = House;
        // Rows two cells apart in the west, each sent 40 cells east.
        for (int i = 0; i < MOVERS; ++i) {
            int const x = 70 + (i % 25) * 2, y = 70 + (i / 25) * 4;
            UnitClass* unit = new UnitClass(Type, House);
            unit->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{16384, 0});
            unit->Assign_Destination(&Map[Cell(short(x + 40 > 126 ? 126 : x + 40), short(y))], true);
            unit->Set_Mission(MISSION_MOVE);
            All.push_back(unit);
        }
        // The order frame and a few after it: the paths are found, the vehicles under way.
        for (int f = 0; f < 4; ++f) Logic_Frame();
    }

    void Logic_Frame() {
        Frame++;
        for (UnitClass* unit : All) unit->AI();
    }
    void Locomotors_Only() {
        Frame++;
        for (UnitClass* unit : All) unit->Locomotor->Process();
    }
    double Time(void (*step)(UnitClass*)) {
        auto const t0 = std::chrono::steady_clock::now();
        for (UnitClass* unit : All) step(unit);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }

    DWORD Cookie = 0;
    DWORD ShipCookie = 0;
    UnitTypeClass* Type = nullptr;
    HouseClass* House = nullptr;
    std::vector<UnitClass*> All;
};

void BM_Moving_Frame(benchmark::State& state) {
    bench::QuietStderr quiet;
    static Movers movers;
    bench::Side_By_Side(
        state, MOVERS, [] { movers.Logic_Frame(); }, [] { movers.Locomotors_Only(); }, "units_per_us", 1e-6);
    // The split of one frame, step by step on the state the timed frames left.
    state.counters["techno_us"] = movers.Time([](UnitClass* unit) { unit->TechnoClass::AI(); });
    state.counters["missions_us"] = movers.Time([](UnitClass* unit) { unit->FootClass::Do_MISSION_MOVE(); });
    state.counters["locomotors_us"] = movers.Time([](UnitClass* unit) { unit->Locomotor->Process(); });
    state.counters["paths_us"] = movers.Time([](UnitClass* unit) {
        if (unit->Destination == nullptr) return;
        Coord const to = unit->Destination->Center_Coord();
        unit->Basic_Path(Cell(short(to.X / 256), short(to.Y / 256)), 0, 0);
    });
    state.counters["sight_us"] = movers.Time([](UnitClass* unit) { unit->Look(true, false); });
}
BENCHMARK(BM_Moving_Frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
