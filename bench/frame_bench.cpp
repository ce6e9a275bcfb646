// One game frame on the demo maps (DEMO20 and the 40 x 40 DEMO40), headless: the whole main-loop
// pass, and its three parts apart (the logic tick, the frame CRC, the presentation), in
// microseconds per frame; the argument names the map. Beside them, the synchronisation capture of
// 500 objects on DEMO40 against the frame CRC over the same objects.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/side_by_side.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/display.h"
#include "display/mouse.h"
#include "files/ini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/queue.h"
#include "session/session.h"
#include "session/sync_state.h"
#include "tests/fixtures/map_files.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

// A demo map's size and ground (DEMO20, or DEMO40 for 40), a fresh scenario with one human
// house, a single-player game at the fastest speed, so that no pass waits.
void Demo_Game(int map = 20) {
    static bool const made = [] {
        Map.One_Time();
        Scen = new ScenarioClass;
        Rule = new RulesClass;
        PlayerPtr = new HouseClass(nullptr);
        PlayerPtr->IsHuman = true;
        std::atexit([] {
            while (Houses.Count() > 0) delete Houses[0];
            delete Scen;
            delete Rule;
            Map.Free_Cells();
        });
        return true;
    }();
    (void)made;
    static int loaded = 0;
    if (loaded != map) {
        std::string const text = map == 40 ? tv2test::demo40_map_text() : tv2test::demo_map_sections();
        BufferStraw straw(text.data(), int(text.size()));
        INIClass ini;
        ini.Load(straw);
        TRect<int> size;
        Get_Map_Size(ini, map == 40 ? "DEMO40.MAP" : "DEMO20.MAP", size);
        Map.Free_Cells();
        Map.Set_Map_Dimensions(size);
        Read_Map_Ground(Map, ini);
        loaded = map;
    }
    Frame = 0;
    GameActive = true;
    GameInFocus = true;
    GameControlsShown = true;
    Options.GameSpeed = 0;
    Session.Type = GAME_NORMAL;
    Session.RecordingFlag = 0;
}

void BM_Frame_Pass(benchmark::State& state) {
    Demo_Game(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Main_Loop());
        GameActive = true;
    }
    // Every pass was a whole frame: none was held or ended.
    if (Frame != int(state.iterations())) state.SkipWithError("a pass did not advance the frame");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame_Pass)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_Frame_Logic(benchmark::State& state) {
    Demo_Game(int(state.range(0)));
    for (auto _ : state) Logic.AI();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame_Logic)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_Frame_Crc(benchmark::State& state) {
    Demo_Game(int(state.range(0)));
    for (auto _ : state) {
        Compute_Game_CRC();
        benchmark::DoNotOptimize(GameCRC);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame_Crc)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_Frame_Presentation(benchmark::State& state) {
    Demo_Game(int(state.range(0)));
    for (auto _ : state) {
        Map.Flag_To_Redraw(2);
        Map.Render();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame_Presentation)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

// 200 soldiers, 200 vehicles and 100 buildings spread over DEMO40, every one in the ground layer
// and the vehicles in the logic layer too.
void Place_Sync_Objects() {
    static bool const placed = [] {
        DWORD drive = 0;
        DWORD ship = 0;
        Register_Track_Locomotors(&drive, &ship);
        UnitTypeClass* tank = new UnitTypeClass("BTANK");
        tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        InfantryTypeClass* rifle = new InfantryTypeClass("BRIFLE");
        BuildingTypeClass* power = new BuildingTypeClass("BPOWER");
        for (int i = 0; i < 500; i++) {
            Coord const at(256 * (2 + i % 36) + 128, 256 * (2 + i / 36 % 32) + 128, 0);
            TechnoClass* techno = nullptr;
            if (i % 5 < 2) {
                techno = new InfantryClass(rifle, PlayerPtr);
            } else if (i % 5 < 4) {
                UnitClass* unit = new UnitClass(tank, PlayerPtr);
                Logic.Add(unit);
                techno = unit;
            } else {
                techno = new BuildingClass(power, PlayerPtr);
            }
            techno->Location = at;
            techno->PrimaryFacing.Set(DirType{static_cast<unsigned short>(i * 977), 0});
            DisplayClass::Layer[LAYER_GROUND].Add(techno);
        }
        return true;
    }();
    (void)placed;
}

void BM_Sync_Capture_Against_Crc(benchmark::State& state) {
    bench::QuietStderr quiet;
    Demo_Game(40);
    Place_Sync_Objects();
    int slot = 0;
    bench::Side_By_Side(
        state, 500.0, [&] { Capture_Sync_State(slot++ & 255, 0); },
        [] {
            Compute_Game_CRC();
            benchmark::DoNotOptimize(GameCRC);
        },
        "Mobjects");
    // The goal: the capture takes at most 20 times the CRC's time over the same objects.
    state.counters["capture_per_crc"] = 1.0 / state.counters["ratio"];
}
BENCHMARK(BM_Sync_Capture_Against_Crc)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
