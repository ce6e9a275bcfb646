// The street lights of eight starts at night (32 lights) on a bare generated map beside a plain
// loop that works the same 32 cells out with std::cos and std::sin from the same angles and makes
// the same placement checks, lights and Unlimbo calls, without the rotation search and the 16-bit
// direction: at most 3 times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/display.h"
#include "display/mouse.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_engine.h"
#include "tests/fixtures/game_tree.h"
#include "winport/core/paths.h"

namespace {

// Times the generator's light pass against a hand-written loop over one shared, prepared world.
// World builds that world once and fills LightType, Owner and Starts, which Plain_Lights then uses
// unchecked, so it has to succeed first. Before any timing, the benchmark runs each side once and
// compares the sorted cells from Light_Cells, stopping with an error if they differ. Buildings
// holds nothing but lights while this goes on, so its count is the number of lights, and each run
// must end with Clear_Lights.
constexpr int STARTS = 8;

// Changes only the text in memory and returns false, leaving it untouched, when the section header
// is missing.
bool Append_To_List(std::string& text, std::string const& section, std::string const& entry) {
    std::string const head = "[" + section + "]\r\n";
    size_t const at = text.find(head);
    if (at == std::string::npos) return false;
    size_t end = text.find("\r\n[", at + head.size());
    // Adding 2 steps over the line break, so the entry lands directly before the next header. In
    // "[A]\r\nx=1\r\n[B]" the break is found at 8 and the entry goes in at 10, where "[B]" starts.
    // With no later header it goes at the end of the text.
    end = end == std::string::npos ? text.size() : end + 2;
    text.insert(end, entry + "\r\n");
    return true;
}

// The demo data with a light type and its owner added at the ends of their lists.
bool Add_Light_Types(std::string const& folder) {
    std::string const path = folder + (TV2_EDITION_QM ? "/RULESMD.INI" : "/RULES.INI");
    std::string text;
    {
        // Binary mode here and on writing keeps the \r\n pairs that Append_To_List searches for.
        // The inner scope closes the input before the same path is reopened and truncated.
        std::ifstream in(path, std::ios::binary);
        if (!in.good()) return false;
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    if (!Append_To_List(text, "BuildingTypes", "L1=GALITE") ||
        !Append_To_List(text, "Countries", "L2=Special"))
        return false;
    text += "\r\n[GALITE]\r\nName=Demo Light\r\n\r\n[Special]\r\nName=Special Folk\r\nSide=Civilian\r\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return out.good();
}

BuildingTypeClass* LightType = nullptr;
HouseClass* Owner = nullptr;
std::vector<Cell> Starts;

// One generation of the demo data, then bare flat ground with eight starts 20 cells apart.
bool World() {
    // The static runs the set-up on the first call only; later calls get the stored result,
    // including a failure.
    static bool const ready = [] {
        bench::QuietStderr quiet;
        tv2test::DemoEngineOptions options;
        options.Add_Data = [](std::string const& folder) {
            if (!Add_Light_Types(folder)) return false;
            std::ofstream config(folder + "/" + RMG_INI_FILE, std::ios::binary | std::ios::trunc);
            config << "[General]\n";
            return config.good();
        };
        if (!tv2test::Start_Demo_Engine(options)) return false;
        RMGCallback = nullptr;
        MapSeedClass& s = RandomMapGen.Settings;
        s.NumPlayers = 2;
        s.Width = 0;
        s.Height = 0;
        s.Seed = 0;
        s.Theater = 0;
        s.Time = 0;
        s.MapType = 3;
        s.WaterAmount = 0;
        Scen->IsReading = true;
        RandomMapGen.Generate_Random_Map(false, nullptr);
        Scen->IsReading = false;
        GameActive = true;
        // The benchmark counts Buildings as lights, so whatever the generation placed has to go.
        // Walking from the back keeps the remaining indexes valid as entries leave the list.
        for (int i = Buildings.Count() - 1; i >= 0; i--) delete Buildings[i];
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            cell->IsoTileTypeIndex = 0;
            cell->SubTileIndex = 0;
            cell->Level = 4;
            cell->SlopeIndex = 0;
            cell->OverlayTypeIndex = -1;
            cell->OverlayData = 0;
        }
        // A second walk, so no cell is recalculated while others still hold generated ground. The
        // iterator has to be rewound before each walk.
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            cell->Recalc_Attributes(-1);
        int const type = BuildingTypeClass::From_Name("GALITE");
        int const country = HouseTypeClass::From_Name("Special");
        if (type < 0 || country < 0) return false;
        LightType = BuildingTypes[type];
        Owner = House_From_HousesType(HousesType(country));
        if (Owner == nullptr) Owner = new HouseClass(HouseTypes[country]);
        // Two rows of four around the middle of the map diamond, far enough apart for their rings.
        for (int row = 0; row < 2; row++)
            for (int i = 0; i < 4; i++)
                Starts.push_back(Cell{short(48 + 20 * i + 10 * row), short(68 + 20 * row)});
        // Set after the generation, which ran with 2 players and Time 0, so these values affect
        // only the later light runs.
        RandomMapGen.Settings.NumPlayers = STARTS;
        RandomMapGen.Settings.Time = 3;
        for (int p = 0; p < STARTS; p++) Scen->Set_Waypoint(p, Starts[size_t(p)]);
        return true;
    }();
    return ready;
}

std::vector<int> Light_Cells() {
    std::vector<int> cells;
    for (int i = 0; i < Buildings.Count(); i++) {
        Cell const at = Buildings[i]->Get_Cell();
        // X and Y packed into one sortable number, unique while Y is below 1000: cell (56, 68)
        // becomes 56068. Sorting makes the comparison independent of the order of placement.
        cells.push_back(at.X * 1000 + at.Y);
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

void Clear_Lights() {
    for (int i = Buildings.Count() - 1; i >= 0; i--) delete Buildings[i];
}

// The same angles as the pass's first try, the cells straight from them.
int Plain_Lights() {
    bool const saved = Debug_Map;
    Debug_Map = true;
    int placed = 0;
    for (Cell const& start : Starts) {
        // One draw per start, taken even if the ring is then rejected, so the sequence stays in
        // step with the starts.
        double const a = 2.0 * M_PI * Random_Fraction();
        int const cx = start.X * 256 + 128;
        int const cy = start.Y * 256 + 128;
        Cell cells[4];
        bool fits = true;
        for (int i = 0; i < 4 && fits; i++) {
            double const angle = a + i * M_PI / 2.0;
            // Start (48, 68) has its centre at 12416, 17536. With a = 0 the first light falls at x
            // 14464, cell (56, 68), and the second, a quarter turn on, at y 15488, cell (48, 60).
            int const x = int(double(cx) + 2048.0 * std::cos(angle));
            int const y = int(double(cy) - 2048.0 * std::sin(angle));
            cells[i] = Cell{short(x / 256), short(y / 256)};
            fits = Map.In_Radar(cells[i]) && LightType->Legal_Placement(cells[i], Owner);
        }
        // All four cells are tested before any light is made, so a start that fails gets none. The
        // skip also keeps cells left unset by the early loop exit from being read.
        if (!fits) continue;
        for (Cell const& at : cells) {
            auto* light = new BuildingClass(LightType, Owner);
            if (light->Unlimbo(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0), DirType{0, 0})) {
                placed++;
            } else {
                delete light;
            }
        }
    }
    Debug_Map = saved;
    return placed;
}

void BM_Generate_Lights_Beside_Plain_Ring(benchmark::State& state) {
    if (!World()) {
        state.SkipWithError("the demo generation did not start");
        return;
    }
    bench::QuietStderr const quiet;
    // Both sides lay the same 32 lights from the same draws.
    RMGRandom = Random2Class(3);
    RandomMapGen.Generate_Lights();
    int const ours = Buildings.Count();
    std::vector<int> const ours_cells = Light_Cells();
    Clear_Lights();
    // Reseeding replays the same angles, and the clearing just before keeps the first side's
    // lights from occupying the cells.
    RMGRandom = Random2Class(3);
    int const plain = Plain_Lights();
    std::vector<int> const plain_cells = Light_Cells();
    Clear_Lights();
    state.counters["lights"] = ours;
    state.counters["plain_lights"] = plain;
    if (ours != STARTS * 4 || plain != ours || plain_cells != ours_cells) {
        state.SkipWithError("the two sides do not lay the same 32 lights");
        return;
    }
    long long sum = 0;
    bench::Side_By_Side(
        state, double(STARTS * 4),
        [&] {
            // Reseeding and clearing are timed on both sides, so every run repeats the checked
            // layout on empty ground and both carry the same extra work.
            RMGRandom = Random2Class(3);
            RandomMapGen.Generate_Lights();
            sum += Buildings.Count();
            Clear_Lights();
        },
        [&] {
            RMGRandom = Random2Class(3);
            sum += Plain_Lights();
            Clear_Lights();
        },
        "Klights", 1e3);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Generate_Lights_Beside_Plain_Ring)->Unit(benchmark::kMillisecond);

} // namespace
