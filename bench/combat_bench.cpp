// An explosion's gathering through the ring tables beside a scan of every object that keeps those
// standing in one of the ring's cells and within the spread: both hand the same victims to
// Take_Damage, at spreads 1, 3 and 11 among 100 and 1,000 objects.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "combat/combat.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "map/map.h"
#include "map/terrtype.h"
#include "rules/rules.h"
#include "tests/engine/combat/recording_tree.h"
#include "bench/side_by_side.h"

namespace {

constexpr int AREA = 48;
constexpr int LEFT = 100;
constexpr int TOP = 100;
constexpr int BLASTS = 32;

struct World {
    std::vector<tv2test::TreeHit> hits;
    std::vector<tv2test::RecordingTree*> trees;
    std::vector<Coord> points;
    WarheadTypeClass* warhead = nullptr;
};

// The 23 x 23 offsets of the ring cells of each radius, so that the scan asks a cell in one step.
struct RingMask {
    bool inside[12][23][23] = {};
    RingMask() {
        for (int r = 0; r < 12; ++r)
            for (int i = 0; i < MapClass::RadiusCount[r]; ++i)
                inside[r][MapClass::RadiusOffset[i].Y + 11][MapClass::RadiusOffset[i].X + 11] = true;
    }
};

World& The_World(int objects) {
    static World worlds[2];
    World& w = worlds[objects > 100 ? 1 : 0];
    if (!w.trees.empty()) return w;
    if (Rule == nullptr) Rule = new RulesClass;
    if (Map.Cells.Length() == 0) {
        Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
    }
    GameActive = true;
    ScenarioInit = 1;
    std::mt19937 rng(objects);
    TerrainTypeClass* kind = TerrainTypeClass::Find_Or_Make("BENCHTREE");
    for (int n = 0; n < objects; ++n) {
        Cell const cell(short(LEFT + rng() % AREA), short(TOP + rng() % AREA));
        w.trees.push_back(new tv2test::RecordingTree(kind, cell, &w.hits));
    }
    for (int n = 0; n < BLASTS; ++n) {
        w.points.push_back(
            Coord(int(LEFT * 256 + rng() % (AREA * 256)), int(TOP * 256 + rng() % (AREA * 256)), 0));
    }
    w.warhead = WarheadTypeClass::Find_Or_Make("BENCHBLAST");
    return w;
}

void Ring(World& w) {
    w.hits.clear();
    for (Coord const& point : w.points) Explosion_Damage(point, 100, nullptr, w.warhead, true, nullptr);
}

void Scan(World& w, RingMask const& mask) {
    w.hits.clear();
    int const spread = fastmath::Trunc32(w.warhead->CellSpread * 256.0);
    int const radius = std::min(11, fastmath::Trunc32(double(w.warhead->CellSpread) + 0.99));
    for (Coord const& point : w.points) {
        int const cx = point.X / 256, cy = point.Y / 256;
        for (tv2test::RecordingTree* tree : w.trees) {
            int const dx = tree->Here.X - cx, dy = tree->Here.Y - cy;
            if (dx < -11 || dx > 11 || dy < -11 || dy > 11 || !mask.inside[radius][dy + 11][dx + 11])
                continue;
            Coord const at = tree->Target_Coord();
            double const ex = double(at.X) - point.X, ey = double(at.Y) - point.Y,
                         ez = double(at.Z) - point.Z;
            int const distance = fastmath::Trunc32(fastmath::sqrt(ex * ex + ey * ey + ez * ez));
            if (distance > spread) continue;
            int damage = 100;
#if TV2_EDITION_QM
            tree->Take_Damage(damage, distance, w.warhead, nullptr, false, false, nullptr);
#else
            tree->Take_Damage(damage, distance, w.warhead, nullptr, false, false);
#endif
        }
    }
}

// The victims of both, each sorted per run: the ring and the scan visit them in other orders.
bool Same_Victims(World& w, RingMask const& mask) {
    auto key = [](tv2test::TreeHit const& h) { return std::make_pair(h.Tree, h.Distance); };
    Ring(w);
    std::vector<std::pair<void const*, int>> ring, scan;
    for (auto const& h : w.hits) ring.push_back(key(h));
    Scan(w, mask);
    for (auto const& h : w.hits) scan.push_back(key(h));
    std::sort(ring.begin(), ring.end());
    std::sort(scan.begin(), scan.end());
    return ring == scan && !ring.empty();
}

void BM_Gathering(benchmark::State& state) {
    int const objects = int(state.range(0));
    float const spread = float(state.range(1));
    World& w = The_World(objects);
    w.warhead->CellSpread = spread;
    static RingMask const mask;
    if (!Same_Victims(w, mask)) {
        state.SkipWithError("the ring and the scan hurt different victims");
        return;
    }
    bench::Side_By_Side(
        state, double(BLASTS), [&] { Ring(w); }, [&] { Scan(w, mask); }, "blasts", 1.0);
}

BENCHMARK(BM_Gathering)->ArgsProduct({{100, 1000}, {1, 3, 11}});

} // namespace

BENCHMARK_MAIN();
