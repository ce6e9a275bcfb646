// The generator's truncated normal samples beside a plain polar method on the library's square
// root over the same draws: the table root and the fused steps should cost at most 3 times as much.
// A 2 x 2 tile laid at every cell of a 120 x 120 map beside a plain loop writing the same four cell
// fields and the region record of the same cells: at most 2 times.
// Generate_Hills on a 120 x 120 map at Ruggedness 100 beside the same height field written straight
// into the cells' levels without the grid: at most 8 times.
// One land spread of 2,000 cells on a 120 x 120 sea beside a plain best-first flood with the same
// queue and score, without the drifting centre and the shore trial: at most 4 times (and that
// flood with the shore trial's least work written plainly beside the bare flood: its floor).
// The terraces of a 120 x 120 mountainous map (the split of its one dry region, then the rebuild
// by height with the neighbour lists and the connection plan) beside a plain flood-fill
// labelling of the same cells by level and kind: at most 6 times.
// The resource fields of a four-player 120 x 120 map beside a plain best-first fill with the same
// pools and scores that only counts placements: at most 4 times.
// One lake of about 3,000 cells on a 120 x 120 plain beside a plain best-first flood of as many
// cells with the same queue and score, without the floodable marks, the shores and the bank: at
// most 4 times.
// Base edition: a patch of blue mold of 150 cells on a 120 x 120 plain beside a plain best-first
// flood of as many cells with the same pool, queue and score: at most 4 times.
// The preview cache's clean-up of 1,000 files down to 70 beside a plain list-once, sort and delete
// of the same oldest 930 (both make and delete the same files): at most 3 times.
// One town of 2,000 cells on a 120 x 120 plain beside a plain best-first flood of as many cells
// with the same queue and score, without the refusal test, the border strip and the misc
// pavement: at most 3 times.
// The connection step of a 120 x 120 mountainous map (the ramps between its terraces) beside a
// plain count of the same 5 x 5 blocks around the same border cells without building: at most 5
// times.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/pqueue.h"
#include "rmg/fills.h"
#include "rmg/mapdialog.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/theater_files.h"

namespace {

constexpr int SAMPLES = 1000000;
constexpr double DEVIATION = 0.025;
constexpr double LIMIT = 0.05;

double Ours() {
    RMGRandom = Random2Class(7);
    RMGGaussian = NormalDistribution(Random_Fraction);
    double sum = 0.0;
    for (int i = 0; i < SAMPLES; i++) sum += Sample_Truncated_Normal(0.0, DEVIATION, -LIMIT, LIMIT);
    return sum;
}

// The textbook loop: the same draws, std::log and std::sqrt, no fused steps.
double Reference() {
    static Random2Class random;
    random = Random2Class(7);
    bool has_spare = false;
    double spare = 0.0;
    double sum = 0.0;
    for (int i = 0; i < SAMPLES; i++) {
        double value;
        do {
            double z;
            if (has_spare) {
                has_spare = false;
                z = spare;
            } else {
                double x, y, q;
                do {
                    x = 2.0 * (double(unsigned(random())) * RMG_DRAW_SCALE) - 1.0;
                    y = 2.0 * (double(unsigned(random())) * RMG_DRAW_SCALE) - 1.0;
                    q = x * x + y * y;
                } while (q >= 1.0 || q == 0.0);
                double const g = std::sqrt(-2.0 * std::log(q) / q);
                spare = g * y;
                has_spare = true;
                z = g * x;
            }
            value = DEVIATION * z;
        } while (value < -LIMIT || value > LIMIT);
        sum += value;
    }
    return sum;
}

void BM_TruncatedNormal(benchmark::State& state) {
    double ours = 0.0;
    double reference = 0.0;
    bench::Side_By_Side(
        state, SAMPLES, [&] { ours += Ours(); }, [&] { reference += Reference(); }, "Msamples");
    benchmark::DoNotOptimize(ours);
    benchmark::DoNotOptimize(reference);
}
BENCHMARK(BM_TruncatedNormal)->Unit(benchmark::kMillisecond);

constexpr int SIDE = 120;

struct TileWorld {
    TileWorld() {
        bench::QuietStderr const quiet;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, SIDE + 4, SIDE + 12));
        Map.Set_Local_Dimensions(TRect<int>(2, 5, SIDE, SIDE));
        MapRegionClass::Alloc_Cell_Data();
        File = fixtures::tile_file(fixtures::two_by_two_tile(false));
        Type = new IsometricTileTypeClass(0, 0, 0, "BENCHTILE", false);
        if (IsometricTileTypes.Count() != 1 || !Type->Attach_Tile_Data(File.data(), int(File.size()), false))
            std::abort();
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            Places.push_back(cell->CellID);
        for (int i = 0; i < 4; i++)
            if (Type->Cell_Record(i, &Headers[i]) == nullptr) std::abort();
    }
    ~TileWorld() {
        bench::QuietStderr const quiet;
        delete Type;
        MapRegionClass::Free_Cell_Data();
        Map.Free_Cells();
    }
    std::vector<uint8_t> File;
    IsometricTileTypeClass* Type = nullptr;
    std::vector<Cell> Places;
    IsometricTileTypeClass::TileCellHeader Headers[4];
};

void BM_Place_Tile_Beside_Plain_Writes(benchmark::State& state) {
    static TileWorld world;
    long long sum = 0;
    bench::Side_By_Side(
        state, double(world.Places.size()),
        [&] {
            for (Cell const& at : world.Places) RandomMapGen.Place_Tile(0, at, 3, 4);
            sum += Map[world.Places[world.Places.size() / 2]].Level;
        },
        [&] {
            for (Cell const& at : world.Places) {
                for (int i = 0; i < 4; i++) {
                    Cell const cell{short(at.X + (i & 1)), short(at.Y + (i >> 1))};
                    if (!MapRegionClass::Is_On_Map(cell)) continue;
                    IsometricTileTypeClass::TileCellHeader const& header = world.Headers[i];
                    CellClass& target = Map[cell];
                    target.IsoTileTypeIndex = 0;
                    target.SubTileIndex = static_cast<unsigned char>(i);
                    target.Level = static_cast<signed char>(header.HeightLevel);
                    target.SlopeIndex = static_cast<unsigned char>(header.RampType);
                    MapRegionClass::Get_Cell_Data(cell)->Region = 3;
                }
            }
            sum += Map[world.Places[world.Places.size() / 2]].Level;
        },
        "Mcells");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Place_Tile_Beside_Plain_Writes)->Unit(benchmark::kMillisecond);

// Hills at Ruggedness 100 on flat ground: the same anchors and height field on both sides, then
// either the deformation grid or each record's rounded offset written straight into its level.
struct HillWorld {
    HillWorld() {
        bench::QuietStderr const quiet;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        MapCellStride = SIDE + SIDE + 1;
        MapRegionClass::Alloc_Cell_Data();
        IsometricTileTypeClass::ClearTile = 0;
        IsometricTileTypeClass::RampStart = 100;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            Places.push_back(cell->CellID);
    }
    ~HillWorld() {
        bench::QuietStderr const quiet;
        MapRegionClass::Free_Cell_Data();
        Map.Free_Cells();
    }
    void Reset() {
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++)
            RMGCellData[i] = MapRegionClass::CellData();
        for (Cell const& at : Places) {
            CellClass& cell = Map[at];
            cell.IsoTileTypeIndex = 0xFFFF;
            cell.SubTileIndex = 0;
            cell.Level = 4;
            cell.SlopeIndex = 0;
            cell.OverlayTypeIndex = -1;
            MapRegionClass::Get_Cell_Data(at)->Position = at;
        }
        RMGRandom = Random2Class(3);
        RMGGaussian = NormalDistribution(Random_Fraction);
        RandomMapGen.Settings.Ruggedness = 100;
    }
    std::vector<Cell> Places;
};

void BM_Generate_Hills_Beside_Plain_Levels(benchmark::State& state) {
    static HillWorld world;
    long long sum = 0;
    bench::Side_By_Side(
        state, double(world.Places.size()),
        [&] {
            world.Reset();
            RandomMapGen.Generate_Hills();
            sum += Map[world.Places[world.Places.size() / 2]].Level;
        },
        [&] {
            world.Reset();
            RandomMapGen.Seed_Hill_Anchors();
            RandomMapGen.Seed_Hill_Heights();
            for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
                MapRegionClass::CellData const& record = RMGCellData[i];
                if (record.Position.X == 0 && record.Position.Y == 0) continue;
                CellClass& cell = Map[record.Position];
                cell.Level = static_cast<signed char>(cell.Level + int(record.HillHeight));
            }
            sum += Map[world.Places[world.Places.size() / 2]].Level;
        },
        "Mcells");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Generate_Hills_Beside_Plain_Levels)->Unit(benchmark::kMillisecond);

constexpr int LAND = 2000;
// A water tile number of its own: no tile types are loaded here.
constexpr int BENCH_WATER = 3;

struct SeaWorld {
    SeaWorld() {
        bench::QuietStderr const quiet;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        Map.Set_Local_Dimensions(TRect<int>(2, 5, SIDE - 4, SIDE - 12));
        MapRegionClass::Alloc_Cell_Data();
        IsometricTileTypeClass::WaterSet = BENCH_WATER;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            Places.push_back(cell->CellID);
        Start = Places[Places.size() / 2];
    }
    ~SeaWorld() {
        bench::QuietStderr const quiet;
        MapRegionClass::Free_Cell_Data();
        Map.Free_Cells();
    }
    // Both sides start from the same sea and the same draws.
    void Reset() {
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            RMGCellData[i].Region = -1;
            RMGCellData[i].Spread = 0;
        }
        for (Cell const& at : Places) {
            CellClass& cell = Map[at];
            cell.IsoTileTypeIndex = BENCH_WATER;
            cell.SubTileIndex = 0;
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(at);
            record->Region = 0;
            record->Position = at;
        }
        RMGRandom = Random2Class(11);
        RMGGaussian = NormalDistribution(Random_Fraction);
    }
    std::vector<Cell> Places;
    Cell Start;
};

// The flood: the cheapest frontier cell by distance from the start plus noise, 2,000 cells.
int Plain_Flood(Cell const& start, int region) {
    int const pool_size = 8 * LAND + 2;
    std::vector<CellNode> pool(static_cast<size_t>(pool_size));
    PriorityQueueClass<CellNode> queue(pool_size);
    int used = 0;
    pool[size_t(used)] = CellNode{start, 0.0f};
    MapRegionClass::Get_Cell_Data(start)->Spread = region;
    queue.Insert(pool[size_t(used++)]);
    int taken = 0;
    static FacingType const SIDES[] = {FACING_N, FACING_E, FACING_S, FACING_W};
    for (CellNode* node = queue.Extract_Min(); node != nullptr && taken < LAND; node = queue.Extract_Min()) {
        Cell const here = node->Position;
        MapRegionClass::Get_Cell_Data(here)->Region = region;
        Map[here].IsoTileTypeIndex = 0;
        for (FacingType facing : SIDES) {
            Cell const next = Adjacent_Cell(here, facing);
            if (!MapRegionClass::Is_On_Map(next) || used >= pool_size) continue;
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(next);
            if (record->Region != 0 || record->Spread == region || !Map[next].Is_Tile_With_Water()) continue;
            double const dx = double(next.X - start.X);
            double const dy = double(next.Y - start.Y);
            double const score = fastmath::sqrt(dx * dx + dy * dy) + 5.0 * Random_Fraction();
            pool[size_t(used)] = CellNode{next, float(score)};
            record->Spread = region;
            queue.Insert(pool[size_t(used++)]);
        }
        taken++;
    }
    return taken;
}

void BM_Spread_Land_Beside_Plain_Flood(benchmark::State& state) {
    static SeaWorld world;
    long long sum = 0;
    bench::Side_By_Side(
        state, double(LAND),
        [&] {
            world.Reset();
            RandomMapGen.CurrentRegion = 1;
            sum += RandomMapGen.Spread_Land(LAND, RECT_NONE, TPoint2D<int>{world.Start.X, world.Start.Y},
                                            false, Cell{0, 0}, 0.25, false);
        },
        [&] {
            world.Reset();
            sum += Plain_Flood(world.Start, 1);
        },
        "Mcells");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Spread_Land_Beside_Plain_Flood)->Unit(benchmark::kMillisecond);

// The least a whole-map shore trial reads, beside the same flood: each map cell's eight
// neighbours asked whether they hold water, once, with nothing placed. The spread's trial does at
// least this on every call, so this ratio is a floor under the goal above.
void BM_Spread_Floor_Whole_Map_Water_Scan(benchmark::State& state) {
    static SeaWorld world;
    long long sum = 0;
    bench::Side_By_Side(
        state, double(LAND),
        [&] {
            world.Reset();
            for (Cell const& at : world.Places) {
                int mask = 0;
                for (int f = 0; f < 8; f++) {
                    CellClass const& next = Map[Adjacent_Cell(at, FacingType(f))];
                    if (next.IsoTileTypeIndex == BENCH_WATER) mask |= 1 << f;
                }
                sum += mask;
            }
        },
        [&] {
            world.Reset();
            sum += Plain_Flood(world.Start, 1);
        },
        "Mcells");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Spread_Floor_Whole_Map_Water_Scan)->Unit(benchmark::kMillisecond);

// The same flood followed by the least the shore trial and its undoing do, written plainly: each
// map cell's water mask from its eight neighbours, read again by the pruning pass, a piece drawn
// for it on each of the two placing passes (the draws the generator's stream takes there), and the
// walk that takes the trial's pieces back. Nothing is placed: a floor under the goal above.
void BM_Spread_Floor_Flood_And_Shore_Walks(benchmark::State& state) {
    static SeaWorld world;
    static std::vector<uint8_t> masks;
    masks.assign(world.Places.size(), 0);
    long long sum = 0;
    bench::Side_By_Side(
        state, double(LAND),
        [&] {
            world.Reset();
            sum += Plain_Flood(world.Start, 1);
            size_t const count = world.Places.size();
            for (size_t i = 0; i < count; i++) {
                Cell const at = world.Places[i];
                int mask = 0;
                for (int f = 0; f < 8; f++)
                    if (Map[Adjacent_Cell(at, FacingType(f))].IsoTileTypeIndex == BENCH_WATER) mask |= 1 << f;
                masks[i] = uint8_t(mask);
            }
            for (size_t i = 0; i < count; i++)
                sum += Map[world.Places[i]].IsoTileTypeIndex == BENCH_WATER && masks[i] == 0xFF;
            for (int side = 1; side <= 2; side++)
                for (size_t i = 0; i < count; i++) {
                    unsigned const r = Pick_Random_UInt(0, 5);
                    bool const water = Map[world.Places[i]].IsoTileTypeIndex == BENCH_WATER;
                    if (masks[i] != 0 && water == (side == 2)) sum += r;
                }
            for (size_t i = 0; i < count; i++) {
                CellClass& cell = Map[world.Places[i]];
                if (cell.IsoTileTypeIndex > BENCH_WATER + 14) cell.IsoTileTypeIndex = 0;
            }
        },
        [&] {
            world.Reset();
            sum += Plain_Flood(world.Start, 1);
        },
        "Mcells");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Spread_Floor_Flood_And_Shore_Walks)->Unit(benchmark::kMillisecond);

// A mountainous map of one flat dry region, as the region passes find it before the terraces.
struct TerraceWorld {
    TerraceWorld() {
        bench::QuietStderr const quiet;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, SIDE + 4, SIDE + 12));
        Map.Set_Local_Dimensions(TRect<int>(2, 5, SIDE, SIDE));
        MapCellStride = SIDE + 4 + SIDE + 12 + 1;
        MapRegionClass::Alloc_Cell_Data();
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            Places.push_back(cell->CellID);
        RandomMapGen.MapWidth = SIDE;
        RandomMapGen.MapHeight = SIDE;
        RandomMapGen.BaseLevel = 4;
        RandomMapGen.Settings.MapType = 4;
        RandomMapGen.Settings.RegionSize = 0;
        RandomMapGen.Settings.Accessibility = 50;
    }
    ~TerraceWorld() {
        bench::QuietStderr const quiet;
        MapRegionClass::Delete_All_Regions();
        MapRegionClass::Free_Cell_Data();
        Map.Free_Cells();
    }
    // Both sides start from the same flat ground, cut into its first regions, and the same draws.
    void Reset() {
        MapRegionClass::Delete_All_Regions();
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            RMGCellData[i].Region = -1;
            RMGCellData[i].Spread = -1;
        }
        for (Cell const& at : Places) {
            CellClass& cell = Map[at];
            cell.IsoTileTypeIndex = 0;
            cell.SubTileIndex = 0;
            cell.Level = 4;
            MapRegionClass::Get_Cell_Data(at)->Position = at;
        }
        RMGRandom = Random2Class(5);
        RMGGaussian = NormalDistribution(Random_Fraction);
        RandomMapGen.Init_Regions();
    }
    std::vector<Cell> Places;
};

// Every cell labelled with the number of its eight-connected patch of one level and kind.
int Plain_Labelling() {
    int label = 0;
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) RMGCellData[i].Region = -1;
    std::vector<Cell> stack;
    stack.reserve(50000);
    Map.Reset_Iterator();
    for (CellClass* seed = Map.Iterate(); seed != nullptr; seed = Map.Iterate()) {
        if (MapRegionClass::Get_Cell_Data(seed->CellID)->Region != -1) continue;
        signed char const level = seed->Level;
        bool const wet = seed->Is_Tile_With_Water();
        MapRegionClass::Get_Cell_Data(seed->CellID)->Region = label;
        stack.push_back(seed->CellID);
        while (!stack.empty()) {
            Cell const at = stack.back();
            stack.pop_back();
            for (int f = 0; f < 8; f++) {
                Cell const next = Adjacent_Cell(at, FacingType(f));
                if (!MapRegionClass::Is_On_Map(next)) continue;
                MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(next);
                CellClass const& cell = Map[next];
                if (record->Region != -1 || cell.Level != level || cell.Is_Tile_With_Water() != wet) continue;
                record->Region = label;
                stack.push_back(next);
            }
        }
        label++;
    }
    return label;
}

void BM_Terraces_Beside_Plain_Labelling(benchmark::State& state) {
    static TerraceWorld world;
    long long sum = 0;
    bench::QuietStderr const quiet;
    bench::Side_By_Side(
        state, double(world.Places.size()),
        [&] {
            world.Reset();
            MapRegionClass::Make_Ice_Regions();
            MapRegionClass::Make_Regions();
            sum += MapRegionClass::MapRegions.Count();
        },
        [&] {
            world.Reset();
            sum += Plain_Labelling();
        },
        "Mcells");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Terraces_Beside_Plain_Labelling)->Unit(benchmark::kMillisecond);

// A bare 120 x 120 map with one region of four players and their spread cells, as the start-point
// pass leaves them; no overlay types are loaded, so every field is a plain first-kind fill.
struct FieldWorld {
    FieldWorld() {
        bench::QuietStderr const quiet;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, SIDE + 4, SIDE + 12));
        Map.Set_Local_Dimensions(TRect<int>(2, 5, SIDE, SIDE));
        if (Scen == nullptr) Scen = new ScenarioClass;
        MapRegionClass::Alloc_Cell_Data();
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            Places.push_back(cell->CellID);
            MapRegionClass::Get_Cell_Data(cell->CellID)->Position = cell->CellID;
        }
        // The middle of the visible cells: every field lies well inside them.
        long long sum_x = 0, sum_y = 0, visible = 0;
        for (Cell const& at : Places) {
            if (!Map.In_Local_Radar(at, true)) continue;
            sum_x += at.X;
            sum_y += at.Y;
            visible++;
        }
        if (visible == 0) std::abort();
        Cell const centre{short(sum_x / visible), short(sum_y / visible)};
        // Spread cells 45 cells out, starts 20 out between them: no two fields meet.
        for (int i = 0; i < 4; i++) {
            double const angle = (i * 90.0 + 22.5) * 0.017453292519943295;
            Starts.push_back(Cell{short(centre.X + int(20 * std::cos(angle))),
                                  short(centre.Y + int(20 * std::sin(angle)))});
        }
        for (int i = 0; i < 8; i++) {
            double const angle = i * 45.0 * 0.017453292519943295;
            Spread.push_back(Cell{short(centre.X + int(45 * std::cos(angle))),
                                  short(centre.Y + int(45 * std::sin(angle)))});
        }
        for (Cell const& at : Starts)
            if (!Map.In_Local_Radar(at, true)) std::abort();
        for (Cell const& at : Spread)
            if (!Map.In_Local_Radar(at, true)) std::abort();
        RandomMapGen.Settings.MapType = 3;
        RandomMapGen.Settings.Resources = 1;
        RandomMapGen.Settings.Verdite = 50;
        RandomMapGen.Settings.NumPlayers = 4;
        RandomMapGen.RMGMinimumVerdite = 1000;
        RandomMapGen.RMGMaximumVerdite = 1000;
    }
    ~FieldWorld() {
        bench::QuietStderr const quiet;
        MapRegionClass::Delete_All_Regions();
        MapRegionClass::Free_Cell_Data();
        Map.Free_Cells();
    }
    void Reset() {
        for (Cell const& at : Places) {
            CellClass& cell = Map[at];
            cell.IsoTileTypeIndex = 0;
            cell.OverlayTypeIndex = -1;
            cell.OverlayData = 0;
        }
        MapRegionClass::Delete_All_Regions();
        auto* region = new MapRegionClass(Starts[0]);
        region->StartPoints = 4;
        region->CellCount = int(Places.size());
        region->SpreadCells = new DynamicVectorClass<Cell>;
        for (Cell const& cell : Spread) region->SpreadCells->Add(cell);
        for (int i = 0; i < 4; i++) Scen->Set_Waypoint(i, Starts[i]);
        RMGRandom = Random2Class(11);
        RMGGaussian = NormalDistribution(Random_Fraction);
    }
    std::vector<Cell> Places;
    std::vector<Cell> Starts;
    std::vector<Cell> Spread;
};

// One field without waves, inviolate ground, trees or kinds: the same pool, queue and score.
int Plain_Field(Cell const& start, int size, int mark) {
    int const pool_size = 10 * size;
    std::vector<CellNode> pool(static_cast<size_t>(pool_size));
    PriorityQueueClass<CellNode> queue(pool_size);
    Clear_Map_Spreads();
    int used = 0;
    pool[size_t(used)] = CellNode{start, 0.0f};
    MapRegionClass::Get_Cell_Data(start)->Spread = mark;
    queue.Insert(pool[size_t(used++)]);
    int placed = 0;
    for (CellNode* node = queue.Extract_Min(); node != nullptr && placed < size; node = queue.Extract_Min()) {
        Cell const here = node->Position;
        Map[here].OverlayTypeIndex = 0;
        placed++;
        for (int f = 0; f < 8; f++) {
            Cell const next = Adjacent_Cell(here, FacingType(f));
            if (!Map.In_Local_Radar(next, true) || !Map[next].Is_Tile_Clear()) continue;
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(next);
            if (record->Spread == mark || used >= pool_size || queue.Count + 1 >= queue.Size) continue;
            pool[size_t(used)] = CellNode{next, RandomMapGen.Get_Forest_Score(start, next)};
            record->Spread = mark;
            queue.Insert(pool[size_t(used++)]);
        }
    }
    return placed;
}

void BM_Create_Verdite_Beside_Plain_Fill(benchmark::State& state) {
    static FieldWorld world;
    long long sum = 0;
    // The same field sizes the pass gives: 4 x 1000 over 8 spread cells, 500 at home.
    int const spread_size = 4 * 1000 / 8;
    bench::Side_By_Side(
        state, 4 * 1000.0 + 4 * 500.0,
        [&] {
            world.Reset();
            RandomMapGen.Create_Verdite();
            sum += Map[world.Starts[0]].OverlayTypeIndex;
        },
        [&] {
            world.Reset();
            for (size_t i = 0; i < world.Spread.size(); i++)
                sum += Plain_Field(world.Spread[i], spread_size, int(i) + 1);
            for (int i = 0; i < 4; i++) sum += Plain_Field(world.Starts[size_t(i)], 500, i + 1);
        },
        "Mplacements");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Create_Verdite_Beside_Plain_Fill)->Unit(benchmark::kMillisecond);

// A plain of clear ground whose water budget asks for a lake of about 3,000 cells.
struct PlainWorld {
    PlainWorld() {
        bench::QuietStderr const quiet;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        Map.Set_Local_Dimensions(TRect<int>(2, 5, SIDE - 4, SIDE - 12));
        MapRegionClass::Alloc_Cell_Data();
        IsometricTileTypeClass::WaterSet = BENCH_WATER;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            Places.push_back(cell->CellID);
        Start = Places[Places.size() / 2];
        RandomMapGen.MapWidth = SIDE;
        RandomMapGen.MapHeight = SIDE;
        RandomMapGen.Settings.WaterAmount = 30;
    }
    ~PlainWorld() {
        bench::QuietStderr const quiet;
        MapRegionClass::Free_Cell_Data();
        Map.Free_Cells();
    }
    void Reset() {
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            RMGCellData[i].Region = -1;
            RMGCellData[i].Spread = 0;
        }
        for (Cell const& at : Places) {
            CellClass& cell = Map[at];
            cell.IsoTileTypeIndex = 0;
            cell.SubTileIndex = 0;
            cell.Level = 4;
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(at);
            record->Region = 0;
            record->Position = at;
        }
        RandomMapGen.WaterPlaced = 0;
        RandomMapGen.CurrentRegion = 1;
        RandomMapGen.BaseLevel = 4;
        RMGRandom = Random2Class(5);
        RMGGaussian = NormalDistribution(Random_Fraction);
    }
    std::vector<Cell> Places;
    Cell Start;
};

// The lake's flood alone: the cheapest frontier cell by the lake's score, `size` cells.
int Plain_Lake_Flood(Cell const& start, int region, int size) {
    int const pool_size = 2 * size + 2;
    std::vector<CellNode> pool(static_cast<size_t>(pool_size));
    PriorityQueueClass<CellNode> queue(pool_size);
    int used = 0;
    pool[size_t(used)] = CellNode{start, 0.0f};
    MapRegionClass::Get_Cell_Data(start)->Spread = region;
    queue.Insert(pool[size_t(used++)]);
    int taken = 0;
    static FacingType const SIDES[] = {FACING_N, FACING_E, FACING_S, FACING_W};
    for (CellNode* node = queue.Extract_Min(); node != nullptr && taken < size; node = queue.Extract_Min()) {
        Cell const here = node->Position;
        MapRegionClass::Get_Cell_Data(here)->Region = region;
        Map[here].IsoTileTypeIndex = BENCH_WATER;
        for (FacingType facing : SIDES) {
            Cell const next = Adjacent_Cell(here, facing);
            if (!MapRegionClass::Is_On_Map(next) || used >= pool_size) continue;
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(next);
            if (record->Region != 0 || record->Spread == region || !Map[next].Is_Tile_Clear()) continue;
            pool[size_t(used)] = CellNode{next, float(RandomMapGen.Get_Spread_Score(start, next, taken))};
            record->Spread = region;
            queue.Insert(pool[size_t(used++)]);
        }
        taken++;
    }
    return taken;
}

void BM_Seed_Lake_Beside_Plain_Flood(benchmark::State& state) {
    static PlainWorld world;
    world.Reset();
    {
        bench::QuietStderr const quiet;
        RandomMapGen.Seed_Lake(Cell{0, 0});
    }
    int const size = RandomMapGen.WaterPlaced;
    state.counters["lake"] = size;
    long long sum = 0;
    bench::Side_By_Side(
        state, double(size),
        [&] {
            world.Reset();
            sum += RandomMapGen.Seed_Lake(Cell{0, 0}) ? RandomMapGen.WaterPlaced : 0;
        },
        [&] {
            world.Reset();
            sum += Plain_Lake_Flood(world.Start, 1, size);
        },
        "Mcells");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Seed_Lake_Beside_Plain_Flood)->Unit(benchmark::kMillisecond);

#if !TV2_EDITION_QM
constexpr int BENCH_MOLD = 7;

// The plain of the lake's case with the mold tile named; the stream seed is the first whose mold
// draws the largest size, 150 (the size draw follows the start search, which changes nothing).
struct MoldWorld {
    MoldWorld() {
        IsometricTileTypeClass::BlueMoldTile = BENCH_MOLD;
        bench::QuietStderr const quiet;
        for (unsigned seed = 1; seed < 20000 && Seed == 0; seed++) {
            Reset(seed);
            bool found = false;
            for (int attempt = 0; attempt < 200 && !found; attempt++) {
                Start = MapRegionClass::Pick_Random_Clear_Map_Cell();
                found = RandomMapGen.Is_Cell_Area_Clear(TRect<int>(Start.X - 1, Start.Y - 1, 3, 3), true);
            }
            if (found && Pick_Random_UInt(30, 150) == 150) Seed = seed;
        }
        if (Seed == 0) std::abort();
    }
    void Reset(unsigned seed) {
        Plain.Reset();
        for (Cell const& at : Plain.Places) Map[at].OverlayTypeIndex = -1;
        RMGRandom = Random2Class(seed);
    }
    // Between timed calls only the square the patch can reach is put back, so that the reset does
    // not outweigh a fill of 150 cells.
    void Reset_Around_Start() {
        for (int y = Start.Y - 20; y <= Start.Y + 20; y++)
            for (int x = Start.X - 20; x <= Start.X + 20; x++) {
                Cell const at{short(x), short(y)};
                CellClass& cell = Map[at];
                cell.IsoTileTypeIndex = 0;
                cell.SubTileIndex = 0;
                cell.OverlayTypeIndex = -1;
                cell.OverlayData = 0;
                if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(at)) record->Spread = 0;
            }
        RMGRandom = Random2Class(Seed);
    }
    PlainWorld Plain;
    unsigned Seed = 0;
    Cell Start{0, 0};
};

// The mold's growth alone: the cheapest frontier cell by the spread score, 150 cells, each cell
// queued once.
int Plain_Mold_Flood(Cell const& start, int size) {
    int const pool_size = 6 * size;
    std::vector<CellNode> pool(static_cast<size_t>(pool_size));
    PriorityQueueClass<CellNode> queue(pool_size);
    int used = 0;
    pool[size_t(used)] = CellNode{start, 0.0f};
    MapRegionClass::Get_Cell_Data(start)->Spread = 1;
    queue.Insert(pool[size_t(used++)]);
    int taken = 0;
    static FacingType const SIDES[] = {FACING_N, FACING_E, FACING_S, FACING_W};
    for (CellNode* node = queue.Extract_Min(); node != nullptr && taken < size; node = queue.Extract_Min()) {
        Cell const here = node->Position;
        Map[here].IsoTileTypeIndex = BENCH_MOLD;
        taken++;
        for (FacingType facing : SIDES) {
            Cell const next = Adjacent_Cell(here, facing);
            if (!MapRegionClass::Is_On_Map(next) || used >= pool_size) continue;
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(next);
            if (record->Spread == 1 || !Map[next].Is_Tile_Clear()) continue;
            pool[size_t(used)] = CellNode{next, float(RandomMapGen.Get_Spread_Score(start, next, taken))};
            record->Spread = 1;
            queue.Insert(pool[size_t(used++)]);
        }
    }
    return taken;
}

void BM_Generate_Mold_Beside_Plain_Flood(benchmark::State& state) {
    static MoldWorld world;
    state.counters["seed"] = world.Seed;
    world.Reset(world.Seed);
    long long sum = 0;
    bench::QuietStderr const quiet;
    bench::Side_By_Side(
        state, 150.0,
        [&] {
            world.Reset_Around_Start();
            RandomMapGen.Generate_Mold();
            sum += Map[world.Start].IsoTileTypeIndex;
        },
        [&] {
            world.Reset_Around_Start();
            sum += Plain_Mold_Flood(world.Start, 150);
        },
        "Mcells");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Generate_Mold_Beside_Plain_Flood)->Unit(benchmark::kMillisecond);
#endif

} // namespace

namespace {

constexpr int CACHE_FILES = 1000;

// The cache folder in a game tree's write folder, filled with files whose access times rise with
// a scrambled order, so that the oldest are spread over the listing.
struct CacheFolder {
    tv2test::GameTree tree;
    std::string folder = tree.write_dir() + "/rmcache";

    void Fill() {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < CACHE_FILES; i++) {
            int const age = (i * 7919) % CACHE_FILES;
            std::string const path = folder + "/" + std::to_string(i) + ".mmp";
            int const fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (fd < 0) continue;
            timespec const times[2] = {{1000000000 + age, 0}, {1000000000 + age, 0}};
            futimens(fd, times);
            close(fd);
        }
    }
};

bool Earlier(FILETIME const& a, FILETIME const& b) {
    return CompareFileTime(&a, &b) == -1;
}

// Lists once, sorts by the clean-up's time rule and deletes the oldest beyond the limit.
void Reference_Clean_Up() {
    std::vector<WIN32_FIND_DATAA> files;
    WIN32_FIND_DATAA found;
    HANDLE const search = FindFirstFileA("rmcache\\*.mmp", &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do files.push_back(found);
    while (FindNextFileA(search, &found));
    FindClose(search);
    auto age = [](WIN32_FIND_DATAA const& f) {
        if (f.ftLastAccessTime.dwHighDateTime != 0) return f.ftLastAccessTime;
        if (f.ftCreationTime.dwHighDateTime != 0) return f.ftCreationTime;
        return f.ftLastWriteTime;
    };
    std::stable_sort(files.begin(), files.end(), [&](WIN32_FIND_DATAA const& a, WIN32_FIND_DATAA const& b) {
        return Earlier(age(a), age(b));
    });
    for (size_t i = 0; i + RANDOM_MAP_CACHE_LIMIT < files.size(); i++) {
        std::string const path = std::string("rmcache\\") + files[i].cFileName;
        if (!DeleteFileA(path.c_str())) break;
    }
}

void BM_Cache_Clean_Up_Beside_Sorted_Deletes(benchmark::State& state) {
    CacheFolder cache;
    int left_ours = 0;
    int left_reference = 0;
    auto count = [&] {
        int n = 0;
        for (auto const& e : std::filesystem::directory_iterator(cache.folder)) n += e.is_regular_file();
        return n;
    };
    bench::Side_By_Side(
        state, CACHE_FILES,
        [&] {
            cache.Fill();
            Clean_Up_RMCache();
            left_ours = count();
        },
        [&] {
            cache.Fill();
            Reference_Clean_Up();
            left_reference = count();
        },
        "kfiles", 1e3);
    if (left_ours != RANDOM_MAP_CACHE_LIMIT || left_reference != RANDOM_MAP_CACHE_LIMIT)
        state.SkipWithError("the clean-ups left another number of files");
}
BENCHMARK(BM_Cache_Clean_Up_Beside_Sorted_Deletes)->Unit(benchmark::kMillisecond);

// Tile numbers of their own: no tile types are loaded, so the misc pieces lay nothing.
constexpr int BENCH_PAVE = 7;
constexpr int BENCH_MISC = 9;
constexpr int TOWN = 2000;

struct TownWorld {
    TownWorld() {
        bench::QuietStderr const quiet;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        Map.Set_Local_Dimensions(TRect<int>(2, 5, SIDE - 4, SIDE - 12));
        MapRegionClass::Alloc_Cell_Data();
        IsometricTileTypeClass::PaveTile = BENCH_PAVE;
        IsometricTileTypeClass::MiscPaveTile = BENCH_MISC;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            Places.push_back(cell->CellID);
        // The middle of the diamond.
        Start = Cell{short(SIDE), short(SIDE)};
    }
    ~TownWorld() {
        bench::QuietStderr const quiet;
        MapRegionClass::Free_Cell_Data();
        Map.Free_Cells();
    }
    void Reset() {
        for (Cell const& at : Places) {
            Map[at].IsoTileTypeIndex = 0xFFFF;
            MapRegionClass::Get_Cell_Data(at)->IsInviolate = false;
        }
        RMGRandom = Random2Class(9);
    }
    std::vector<Cell> Places;
    Cell Start;
};

// The town's growth alone: the cheapest frontier cell by the town's score, `size` cells.
int Plain_Town_Flood(Cell const& seed, int size) {
    int const capacity = 10 * size;
    std::vector<CellNode> pool(static_cast<size_t>(capacity));
    PriorityQueueClass<CellNode> queue(capacity);
    RandomMapGen.Clear_Cell_Data_Spreads();
    int used = 0;
    pool[size_t(used)] = CellNode{seed, 0.0f};
    queue.Insert(pool[size_t(used++)]);
    MapRegionClass::Get_Cell_Data(seed)->Spread = 1;
    std::vector<Cell> cells;
    cells.reserve(size_t(size));
    for (CellNode* node = queue.Extract_Min(); node != nullptr; node = queue.Extract_Min()) {
        Cell const here = node->Position;
        Map[here].IsoTileTypeIndex = BENCH_PAVE;
        cells.push_back(here);
        for (int facing = 0; facing < 8; facing++) {
            Cell const next = Adjacent_Cell(here, FacingType(facing));
            if (!MapRegionClass::Is_On_Map(next)) continue;
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(next);
            CellClass const& cell = Map[next];
            if (!cell.Is_Tile_Clear() || cell.OverlayTypeIndex != -1 || record->Spread == 1 ||
                record->IsInviolate)
                continue;
            float const score = float(std::max(std::abs(next.X - seed.X), std::abs(next.Y - seed.Y)) +
                                      3.0 * Random_Fraction());
            record->Spread = 1;
            if (used >= capacity) continue;
            pool[size_t(used)] = CellNode{next, score};
            if (queue.Insert(pool[size_t(used)])) used++;
        }
        if (int(cells.size()) >= size) break;
    }
    return int(cells.size());
}

void BM_Create_Urban_Area_Beside_Plain_Flood(benchmark::State& state) {
    static TownWorld world;
    long long sum = 0;
    bench::Side_By_Side(
        state, double(TOWN),
        [&] {
            world.Reset();
            DynamicVectorClass<Cell>* town = RandomMapGen.Create_Urban_Area(world.Start, TOWN);
            if (town == nullptr) {
                std::fprintf(stderr, "no town at %d,%d\n", world.Start.X, world.Start.Y);
                std::abort();
            }
            sum += town->Count();
            delete town;
        },
        [&] {
            world.Reset();
            sum += Plain_Town_Flood(world.Start, TOWN);
        },
        "Mcells");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Create_Urban_Area_Beside_Plain_Flood)->Unit(benchmark::kMillisecond);
// The terraces of the mountainous map with their neighbour lists, as the connection step finds
// them; the draws from a fixed seed.
void Prepare_Connections(TerraceWorld& world) {
    world.Reset();
    MapRegionClass::Make_Ice_Regions();
    RandomMapGen.Expand_All_High_Ground();
    MapRegionClass::Destroy_Cell_Regions();
    MapRegionClass::Create_Land_Regions(false);
    for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++)
        MapRegionClass::MapRegions[i]->Build_Neighbor_Regions();
    RMGRandom = Random2Class(9);
}

void Drop_Neighbours() {
    for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++) {
        delete MapRegionClass::MapRegions[i]->Neighbors;
        MapRegionClass::MapRegions[i]->Neighbors = nullptr;
    }
}

// For each pair of land regions at different levels, the step's hundred border cells of the high
// one, each with its nine 5 x 5 blocks counted for the high region's cells; nothing is built.
long long Plain_Block_Counts() {
    long long counted = 0;
    for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++) {
        MapRegionClass* region = MapRegionClass::MapRegions[i];
        if (region->IsWater || region->Neighbors == nullptr) continue;
        for (int n = 0; n < region->Neighbors->Count(); n++) {
            MapRegionClass* other = MapRegionClass::From_ID((*region->Neighbors)[n]);
            if (other == nullptr || other->ID <= region->ID || other->Level == region->Level) continue;
            if (int(Pick_Random_UInt(0, 100)) < RandomMapGen.Settings.Accessibility) Pick_Random_UInt(1, 2);
            MapRegionClass* high = other->Level > region->Level ? other : region;
            DynamicVectorClass<Cell>* border = high->Build_Border_Cell_List();
            for (int k = 0; k < 100 && border->Count() > 0; k++) {
                Cell const at = (*border)[int(Pick_Random_UInt(0, unsigned(border->Count() - 1)))];
                if (!Map.In_Local_Radar(at, true)) continue;
                for (int b = 0; b < 9; b++) {
                    int const cx = at.X + (b % 3 - 1) * 5, cy = at.Y + (b / 3 - 1) * 5;
                    for (int y = cy - 2; y <= cy + 2; y++)
                        for (int x = cx - 2; x <= cx + 2; x++) {
                            Cell const c{short(x), short(y)};
                            if (MapRegionClass::Is_On_Map(c) &&
                                MapRegionClass::CellData::Get_Region(c) == high->ID)
                                counted++;
                        }
                }
            }
            delete border;
        }
    }
    return counted;
}

// The connection step of the 120 x 120 mountainous map beside the plain count of the same blocks
// for the same border cells: at most 5 times. The terraces are made again, untimed, before each.
void BM_Connections_Beside_Plain_Block_Counts(benchmark::State& state) {
    static TerraceWorld world;
    bench::QuietStderr const quiet;
    using Clock = std::chrono::steady_clock;
    // Both halves on one core, as bench::Side_By_Side runs them.
    bench::PinnedToCore const pinned;
    double ours = 0, reference = 0;
    long long sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare_Connections(world);
        auto t0 = Clock::now();
        for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++)
            MapRegionClass::MapRegions[i]->Make_Region_Connections();
        auto t1 = Clock::now();
        Drop_Neighbours();
        Prepare_Connections(world);
        auto t2 = Clock::now();
        sum += Plain_Block_Counts();
        auto t3 = Clock::now();
        Drop_Neighbours();
        state.ResumeTiming();
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["ours_ms"] = 1000.0 * ours / double(state.iterations());
    state.counters["ref_ms"] = 1000.0 * reference / double(state.iterations());
    state.counters["ratio"] = reference / ours;
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Connections_Beside_Plain_Block_Counts)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
