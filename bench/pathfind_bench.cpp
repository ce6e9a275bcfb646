// The path finder on 128 x 128 grids (open, scattered blocks, rooms, mazes, a serpentine): per
// call, Find_Path and Find_Path_Regular beside a plain breadth-first search over the same cells
// that asks the same Can_Enter_Cell. Goals: at most 0.3 x the breadth-first time on open and
// scattered grids (ratio 3.3 or more), at most 3 x on mazes and the serpentine (ratio 0.33 or
// more). Expansions, ns per expansion and nulls by cause are printed as counters. A bare best-first
// search beside the same breadth-first one shows, on the maze and the serpentine, what searching
// best first costs there at all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/pqueue.h"
#include "tests/fixtures/test_feet.h"

namespace {

constexpr int SIDE = 128;
constexpr int ORIGIN = 96;

struct Grid {
    std::vector<unsigned char> Blocked = std::vector<unsigned char>(SIDE * SIDE, 0);
    bool Is_Blocked(int x, int y) const {
        return x < 0 || y < 0 || x >= SIDE || y >= SIDE || Blocked[size_t(y * SIDE + x)] != 0;
    }
};

class BenchFoot : public tv2test::TestFoot {
public:
    explicit BenchFoot(Grid const& grid) : Cells(grid) {}
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType = FACING_NONE, int = -1,
                            CellClass const* = nullptr, bool = true) const override {
        if (cell == nullptr) return MOVE_NO;
        return Cells.Is_Blocked(cell->CellID.X - ORIGIN, cell->CellID.Y - ORIGIN) ? MOVE_NO : MOVE_OK;
    }
    Grid const& Cells;
};

void Make_World() {
    static bool made = false;
    if (made) return;
    made = true;
    if (Map.Cells.Length() == 0) Map.One_Time();
    Map.Free_Cells();
    Map.Init_Clear();
    std::fprintf(stderr, "pathfind bench: a 180 x 180 map\n");
    Map.Set_Map_Dimensions(TRect<int>(0, 0, 180, 180));
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 180, 180));
}

Grid Make_Grid(int kind, unsigned seed) {
    Grid grid;
    std::mt19937 random(seed);
    auto block = [&](int x, int y, bool on = true) {
        if (x >= 0 && y >= 0 && x < SIDE && y < SIDE) grid.Blocked[size_t(y * SIDE + x)] = on ? 1 : 0;
    };
    switch (kind) {
    case 0:
        break;
    case 1:
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) block(x, y, int(random() % 100) < 10 + int(seed % 4) * 10);
        }
        break;
    case 2:
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) block(x, y, x % 8 == 7 || y % 8 == 7);
        }
        for (int y = 0; y < SIDE; y += 8) {
            for (int x = 7; x < SIDE; x += 8) {
                block(x, y + int(random() % 7), false);
                block(y + int(random() % 7), x, false);
            }
        }
        break;
    case 3: {
        // Corridors two cells wide on a lattice of three.
        int const cw = (SIDE - 1) / 3;
        std::fill(grid.Blocked.begin(), grid.Blocked.end(), 1);
        std::vector<char> seen(size_t(cw * cw), 0);
        std::vector<int> stack{0};
        seen[0] = 1;
        auto open = [&](int x0, int y0, int w, int h) {
            for (int y = y0; y < y0 + h; ++y) {
                for (int x = x0; x < x0 + w; ++x) block(x, y, false);
            }
        };
        open(1, 1, 2, 2);
        while (!stack.empty()) {
            int const at = stack.back(), ax = at % cw, ay = at / cw;
            int const dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            int options[4], count = 0;
            for (int d = 0; d < 4; ++d) {
                int const nx = ax + dx[d], ny = ay + dy[d];
                if (nx >= 0 && ny >= 0 && nx < cw && ny < cw && !seen[size_t(ny * cw + nx)])
                    options[count++] = d;
            }
            if (count == 0) {
                stack.pop_back();
                continue;
            }
            int const d = options[random() % unsigned(count)];
            int const nx = ax + dx[d], ny = ay + dy[d];
            seen[size_t(ny * cw + nx)] = 1;
            open(1 + std::min(ax, nx) * 3, 1 + std::min(ay, ny) * 3, dx[d] ? 5 : 2, dy[d] ? 5 : 2);
            stack.push_back(ny * cw + nx);
        }
        break;
    }
    default:
        for (int x = 1; x < SIDE; x += 2) {
            int const gap = ((x - 1) / 2) % 2 == 0 ? SIDE - 1 : 0;
            for (int y = 0; y < SIDE; ++y) block(x, y, y != gap);
        }
        break;
    }
    return grid;
}

// Start and goal: the open cells nearest two opposite corners.
void Ends(Grid const& grid, Cell& start, Cell& goal) {
    auto nearest = [&](int cx, int cy) {
        for (int r = 0; r < SIDE; ++r) {
            for (int y = std::max(0, cy - r); y <= std::min(SIDE - 1, cy + r); ++y) {
                for (int x = std::max(0, cx - r); x <= std::min(SIDE - 1, cx + r); ++x) {
                    if (!grid.Is_Blocked(x, y)) return Cell(short(ORIGIN + x), short(ORIGIN + y));
                }
            }
        }
        return Cell(short(ORIGIN), short(ORIGIN));
    };
    start = nearest(0, 0);
    goal = nearest(SIDE - 2, SIDE - 1);
}

// The reference: a breadth-first search over the eight neighbours asking the object each time.
int Breadth_First(BenchFoot const& foot, Cell const& start, Cell const& goal, std::vector<int>& seen,
                  int& epoch) {
    ++epoch;
    std::vector<Cell> queue;
    queue.reserve(SIDE * SIDE);
    queue.push_back(start);
    seen[size_t((start.Y - ORIGIN) * SIDE + start.X - ORIGIN)] = epoch;
    for (size_t head = 0; head < queue.size(); ++head) {
        Cell const at = queue[head];
        if (at == goal) return int(head);
        for (int f = 0; f < FACING_COUNT; ++f) {
            Cell const next = Adjacent_Cell(at, FacingType(f));
            int const x = next.X - ORIGIN, y = next.Y - ORIGIN;
            if (x < 0 || y < 0 || x >= SIDE || y >= SIDE) continue;
            int& mark = seen[size_t(y * SIDE + x)];
            if (mark == epoch) continue;
            mark = epoch;
            if (foot.Can_Enter_Cell(&Map[next], FacingType(f), 0, &Map[at], true) != MOVE_OK) continue;
            queue.push_back(next);
        }
    }
    return -1;
}

// What any best-first search pays on top of the breadth-first one: the same cells, asks and
// neighbours, with g costs, a straight-line estimate and the engine's binary heap, and nothing
// else (no levels, bridges, tubes, corridor, smoothing). On a maze the estimate prunes nothing,
// so this bare search's ratio is the floor under Find_Path's.
struct BareNode {
    int At; // y x SIDE + x
    float G;
    float Priority;
};

int Bare_Best_First(BenchFoot const& foot, Cell const& start, Cell const& goal, std::vector<int>& seen,
                    std::vector<float>& cost, int& epoch, std::vector<BareNode>& pool,
                    PriorityQueueClass<BareNode>& open) {
    ++epoch;
    open.Clear();
    size_t used = 0;
    auto push = [&](int at, float g) {
        int const dx = at % SIDE - (goal.X - ORIGIN), dy = at / SIDE - (goal.Y - ORIGIN);
        pool[used] = {at, g, float(double(g) + fastmath::sqrt(double(dx * dx + dy * dy)))};
        open.Insert(pool[used++]);
    };
    int const first = (start.Y - ORIGIN) * SIDE + start.X - ORIGIN;
    seen[size_t(first)] = epoch;
    cost[size_t(first)] = 0.0f;
    push(first, 0.0f);
    int expansions = 0;
    int const goal_at = (goal.Y - ORIGIN) * SIDE + goal.X - ORIGIN;
    while (BareNode* node = open.Extract_Min()) {
        if (node->At == goal_at) return expansions;
        if (node->G > cost[size_t(node->At)]) continue;
        ++expansions;
        Cell const at(short(ORIGIN + node->At % SIDE), short(ORIGIN + node->At / SIDE));
        for (int f = 0; f < FACING_COUNT; ++f) {
            Cell const next = Adjacent_Cell(at, FacingType(f));
            int const x = next.X - ORIGIN, y = next.Y - ORIGIN;
            if (x < 0 || y < 0 || x >= SIDE || y >= SIDE) continue;
            size_t const i = size_t(y * SIDE + x);
            float const g = float(double(node->G) + ((f & 1) != 0 ? 1.414 : 1.0));
            if (seen[i] == epoch && g >= cost[i]) continue;
            if (foot.Can_Enter_Cell(&Map[next], FacingType(f), 0, &Map[at], true) != MOVE_OK) continue;
            if (used >= pool.size()) return -1;
            seen[i] = epoch;
            cost[i] = g;
            push(int(i), g);
        }
    }
    return -1;
}

// The benchmark's grid, its foot and the two ends of its trip.
struct Trip {
    explicit Trip(int kind) : grid(Make_Grid(kind, 7u + unsigned(kind))), foot(grid) {
        Ends(grid, start, goal);
    }
    Grid const grid;
    BenchFoot foot;
    Cell start, goal;
};

// Beside the bare best-first search instead of the breadth-first one when `over_bare`.
void Run(benchmark::State& state, bool hierarchical, bool over_bare = false) {
    Make_World();
    Trip trip(int(state.range(0)));
    Grid const& grid = trip.grid;
    BenchFoot& foot = trip.foot;
    Cell const start = trip.start, goal = trip.goal;
    foot.Location = Coord(start.X * 256 + 128, start.Y * 256 + 128, 0);
    // The subzones as every cell of the grid were clear ground; the rest rock.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
        record.Level = 0;
        record.Passability = (unsigned char)(grid.Is_Blocked(cell->CellID.X - ORIGIN, cell->CellID.Y - ORIGIN)
                                                 ? PASSABILITY_ROCK
                                                 : PASSABILITY_CLEAR);
    }
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    static std::vector<FacingType> buffer(40000);
    std::vector<int> seen(SIDE * SIDE, 0);
    int epoch = 0;
    std::vector<float> cost(over_bare ? SIDE * SIDE : 0, 0.0f);
    std::vector<BareNode> pool(over_bare ? SIDE * SIDE * 8 : 0);
    PriorityQueueClass<BareNode> open(over_bare ? SIDE * SIDE * 8 + 1 : 1);
    long expansions = 0, calls = 0, nulls = 0;
    bench::Side_By_Side(
        state, 1.0,
        [&] {
            PathStruct* path;
            if (hierarchical) {
                path = Search.Find_Path(start, goal, &foot, buffer.data(), int(buffer.size()));
            } else {
                Search.Clear();
                Search.Avoidance = AVOID_NONE;
                path = Search.Find_Path_Regular(start, goal, &foot, buffer.data(), int(buffer.size()), -1,
                                                false);
            }
            benchmark::DoNotOptimize(path);
            expansions += Search.Expansions;
            calls++;
            if (path == nullptr) nulls++;
        },
        [&] {
            benchmark::DoNotOptimize(over_bare
                                         ? Bare_Best_First(foot, start, goal, seen, cost, epoch, pool, open)
                                         : Breadth_First(foot, start, goal, seen, epoch));
        },
        "calls_per_s", 1.0);
    state.counters["expansions"] = double(expansions) / double(std::max(1L, calls));
    state.counters["nulls"] = double(nulls);
    state.counters["last_fail"] = double(Search.LastFail);
}

// The bare best-first search beside the breadth-first one: the part of Find_Path's ratio that
// comes with searching best first at all.
void BM_Bare_Best_First(benchmark::State& state) {
    Make_World();
    Trip trip(int(state.range(0)));
    BenchFoot& foot = trip.foot;
    Cell const start = trip.start, goal = trip.goal;
    std::vector<int> seen(SIDE * SIDE, 0), bare_seen(SIDE * SIDE, 0);
    std::vector<float> cost(SIDE * SIDE, 0.0f);
    std::vector<BareNode> pool(SIDE * SIDE * 8);
    PriorityQueueClass<BareNode> open(SIDE * SIDE * 8 + 1);
    int epoch = 0, bare_epoch = 0;
    long expansions = 0, calls = 0;
    bench::Side_By_Side(
        state, 1.0,
        [&] {
            int const done = Bare_Best_First(foot, start, goal, bare_seen, cost, bare_epoch, pool, open);
            benchmark::DoNotOptimize(done);
            expansions += done;
            calls++;
        },
        [&] { benchmark::DoNotOptimize(Breadth_First(foot, start, goal, seen, epoch)); }, "calls_per_s", 1.0);
    state.counters["expansions"] = double(expansions) / double(std::max(1L, calls));
}

void BM_Find_Path(benchmark::State& state) {
    Run(state, true);
}
void BM_Find_Path_Regular(benchmark::State& state) {
    Run(state, false);
}
// Where best first prunes nothing, Find_Path's own overhead over the least such a search costs.
void BM_Find_Path_Over_Bare_Best_First(benchmark::State& state) {
    Run(state, true, true);
}

// 0 open, 1 scattered, 2 rooms, 3 maze, 4 serpentine.
BENCHMARK(BM_Find_Path)->DenseRange(0, 4);
BENCHMARK(BM_Find_Path_Regular)->DenseRange(0, 4);
BENCHMARK(BM_Bare_Best_First)->DenseRange(3, 4);
BENCHMARK(BM_Find_Path_Over_Bare_Best_First)->DenseRange(3, 4);

} // namespace

BENCHMARK_MAIN();
