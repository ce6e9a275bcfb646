// An explosion's gathering through the ring tables beside a scan of every object that keeps those
// standing in one of the ring's cells and within the spread: both hand the same victims to
// Take_Damage, at spreads 1, 3 and 11 among 100 and 1,000 objects.
//
// Projectiles in flight: 200 bullets (100 arcing shells, 60 homing rockets, 40 instant hits) made,
// launched and flown 100 frames on a flat 40 x 40 map, beside a plain loop over the same launch
// records that does the same flight maths (the fall, the cell and map-edge tests, the rockets'
// speed and steering) without the object machinery.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "com/com.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/combat.h"
#include "combat/trajectory.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/terrtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"
#include "tests/engine/combat/recording_tree.h"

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

namespace {

constexpr int FRAMES = 100;

struct Launch {
    int Kind; // 0 arcing, 1 homing, 2 instant
    Coord From;
    Cell Target;
    TVelocity3D<double> Velocity;
};

struct Field {
    Field() {
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->Gravity = 6;
        Rule->MissileROTVar = 0.25;
        Rule->MissileSafetyAltitude = 600;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5EED);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 40, 40));
        GameActive = true;
        ScenarioInit = 0;
        Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie);
        Shell = new BulletTypeClass("BSHELL");
        Shell->Arcing = true;
        Rocket = new BulletTypeClass("BROCKET");
        Rocket->ROT = 8;
        Rocket->Acceleration = 3;
        Hit = new BulletTypeClass("BHIT");
        Hit->Inviso = true;
        Warhead = new WarheadTypeClass("BWARHEAD");
        std::mt19937 rng(93);
        for (int i = 0; i < 200; ++i) {
            Launch launch{};
            launch.Kind = i < 100 ? 0 : (i < 160 ? 1 : 2);
            int const x = 20 + int(rng() % 10), y = 20 + int(rng() % 10);
            launch.From = Coord(x * 256 + 128, y * 256 + 128, 0);
            launch.Target = Cell(short(x + 4), short(y + int(rng() % 3) - 1));
            if (launch.Kind == 0) {
                launch.Velocity =
                    TVelocity3D<double>(DirType{0x3FFF, 0}, DirType{0x2BE8, 0}, 60.0 + rng() % 30);
            } else {
                launch.Velocity = TVelocity3D<double>(1.0, 0.0, 0.5);
            }
            Launches.push_back(launch);
        }
    }

    // Ours: made by the class factory, launched, and run frame by frame as the logic runs them.
    void Fly_Bullets() {
        Frame = 0;
        std::vector<BulletClass*> flying;
        for (Launch const& launch : Launches) {
            BulletTypeClass const* type = launch.Kind == 0 ? Shell : (launch.Kind == 1 ? Rocket : Hit);
            BulletClass* bullet = type->Create_Bullet(&Map[launch.Target], nullptr, 50, Warhead,
                                                      launch.Kind == 1 ? 40 : 80, false);
            if (bullet != nullptr && bullet->Unlimbo(launch.From, launch.Velocity)) flying.push_back(bullet);
        }
        for (int f = 1; f <= FRAMES; ++f) {
            Frame = f;
            for (BulletClass* bullet : flying)
                if (bullet->IsAlive) bullet->AI();
        }
        Process_Deferred_Deletion();
        while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
    }

    // The reference: the same records and the same maths in a plain loop.
    void Fly_Records() {
        struct Flight {
            Coord At;
            TVelocity3D<double> V;
            Coord Aim;
            int Kind;
            bool Alive;
        };
        std::vector<Flight> flights;
        flights.reserve(Launches.size());
        for (Launch const& launch : Launches) {
            Flight flight{launch.From, launch.Velocity, Map[launch.Target].As_Coord(), launch.Kind, true};
            flight.At.Z = Map.Get_Height_GL(flight.At) + 1;
            if (flight.Kind == 2) {
                flight.At = flight.Aim;
                flight.V = TVelocity3D<double>(0.0, 0.0, 0.0);
            } else if (flight.Kind == 1) {
                double const size = flight.V.Magnitude();
                flight.V *= 1.0 / size;
            }
            flights.push_back(flight);
        }
        for (int f = 1; f <= FRAMES; ++f) {
            for (Flight& flight : flights) {
                if (!flight.Alive) continue;
                if (flight.Kind != 1) {
                    Coord const next(fastmath::Trunc32(flight.At.X + flight.V.X),
                                     fastmath::Trunc32(flight.At.Y + flight.V.Y),
                                     fastmath::Trunc32(flight.At.Z + flight.V.Z - 6));
                    flight.V.Z -= 6;
                    CellClass const& cell = Map[next];
                    int const ground = Map.Get_Height_GL(next);
                    // The same cell tests: bridges, what blocks near the ground, passing vehicles.
                    bool blocked = cell.Is_Bridge_Here() || Map[flight.At].Is_Bridge_Here();
                    if (next.Z >= ground && next.Z - 150 < ground)
                        blocked = blocked || cell.Cell_Building() != nullptr ||
                                  cell.Has_Wall_Or_Gate(-1, FacingType(-1));
                    blocked = blocked || cell.Cell_Techno(Point2D{0, 0}, false, nullptr) != nullptr;
                    bool const hit =
                        blocked || next.Z < ground ||
                        (cell.CellID == Map[flight.Aim].CellID && next.Z - ground < 2 * LEVEL_LEPTON_H);
                    if (!Map.In_Radar(next)) {
                        flight.Alive = false;
                        continue;
                    }
                    flight.At = next;
                    if (hit) flight.Alive = false;
                } else {
                    double const speed = flight.V.Magnitude();
                    if (speed < 40) flight.V *= (speed + 3 < 40 ? speed + 3 : 40.0) / speed;
                    int const rot =
                        fastmath::Trunc32(8 * (1.25 + 0.25 * fastmath::sin((f % 15) / 15.0 * 6.283)));
                    Coord next = flight.At;
                    int const left = Projectile_Motion(next, flight.V, flight.Aim,
                                                       DirType{static_cast<unsigned short>(rot * 256), 0},
                                                       false, false, false, false);
                    flight.At = next;
                    if (flight.V.Magnitude() / 2 >= left || next.Z - Map.Get_Height_GL(next) < 1)
                        flight.Alive = false;
                }
                // The blast asks the same of the combat code.
                if (!flight.Alive) {
                    Explosion_Damage(flight.At, 50, nullptr, Warhead, true, nullptr);
                    Combat_Anim(50, Warhead, LAND_CLEAR, &flight.At);
                }
            }
        }
        benchmark::DoNotOptimize(flights.data());
    }

    DWORD cookie = 0;
    BulletTypeClass* Shell = nullptr;
    BulletTypeClass* Rocket = nullptr;
    BulletTypeClass* Hit = nullptr;
    WarheadTypeClass* Warhead = nullptr;
    std::vector<Launch> Launches;
};

void BM_Bullets_In_Flight(benchmark::State& state) {
    static Field field;
    bench::Side_By_Side(
        state, 200.0 * FRAMES, [] { field.Fly_Bullets(); }, [] { field.Fly_Records(); }, "Mflights", 1e6);
}

} // namespace

BENCHMARK(BM_Bullets_In_Flight)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
