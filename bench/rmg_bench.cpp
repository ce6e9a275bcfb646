// The generator's truncated normal samples beside a plain polar method on the library's square
// root over the same draws: the table root and the fused steps should cost at most 3 times as much.
// A 2 x 2 tile laid at every cell of a 120 x 120 map beside a plain loop writing the same four cell
// fields and the region record of the same cells: at most 2 times.
// One land spread of 2,000 cells on a 120 x 120 sea beside a plain best-first flood with the same
// queue and score, without the drifting centre and the shore trial: at most 4 times.
// The preview cache's clean-up of 1,000 files down to 70 beside a plain list-once, sort and delete
// of the same oldest 930 (both make and delete the same files): at most 3 times.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/pqueue.h"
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

} // namespace
