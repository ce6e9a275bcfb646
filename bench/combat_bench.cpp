// An explosion's gathering through the ring tables beside a scan of every object that keeps those
// standing in one of the ring's cells and within the spread: both hand the same victims to
// Take_Damage, at spreads 1, 3 and 11 among 100 and 1,000 objects.
//
// Projectiles in flight: 200 bullets (100 arcing shells, 60 homing rockets, 40 instant hits) made,
// launched and flown 100 frames on a flat 40 x 40 map, beside a plain loop over the same launch
// records that does the same flight maths (the fall, the cell and map-edge tests, the rockets'
// speed and steering) without the object machinery.
//
// A battle frame's effects: 20 particle systems (smoke, gas, fire, spark) of 100 particles each
// run 300 frames beside the 200 projectiles of the flight above, launched in volleys, and a plain
// loop over the same records does the same particle arithmetic and draws; then the 2,000
// particles drawn into an 800 x 600 view beside the same drawer calls made from plain records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "com/com.h"
#include "combat/bounce.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/combat.h"
#include "combat/trajectory.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/shape.h"
#include "graphics/zbuffer.h"
#include "tests/fixtures/shape_files.h"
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

// The trees are built with the address of hits, so a World must stay where it is once it has
// trees; the static array in The_World sees to that.
struct World {
    std::vector<tv2test::TreeHit> hits;
    std::vector<tv2test::RecordingTree*> trees;
    std::vector<Coord> points;
    WarheadTypeClass* warhead = nullptr;
};

// The 23 x 23 offsets of the ring cells of each radius, so that the scan asks a cell in one step.
struct RingMask {
    // Indexed by radius, then dy + 11, then dx + 11, so offsets from -11 to 11 become 0 to 22. The
    // offset X = -3, Y = 2 is found at [13][8].
    bool inside[12][23][23] = {};
    // RadiusCount[r] is the length of the leading run of RadiusOffset that belongs to radius r, so
    // one pass over that prefix marks the whole disc, not just its outermost ring.
    RingMask() {
        for (int r = 0; r < 12; ++r)
            for (int i = 0; i < MapClass::RadiusCount[r]; ++i)
                inside[r][MapClass::RadiusOffset[i].Y + 11][MapClass::RadiusOffset[i].X + 11] = true;
    }
};

// Keeps one world for 100 objects and one for more, filled on first use and reused by the cases
// that differ only in spread. The generator is seeded with the object count, so a given size
// always gets the same trees and blast points.
World& The_World(int objects) {
    static World worlds[2];
    World& w = worlds[objects > 100 ? 1 : 0];
    if (!w.trees.empty()) return w;
    if (Rule == nullptr) Rule = new RulesClass;
    // The map is laid just once, when it has no cells yet; the second world puts its trees on the
    // same map as the first.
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
        // Coordinates count 256 units to a cell. The points fall between 100 * 256 = 25600 and
        // 37887, which are the same 48 x 48 cells the trees stand in.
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

// A tree must pass two tests: its cell lies in the ring table for the radius, and its target point
// lies within the spread. Either one alone would give other victims than the ring does.
void Scan(World& w, RingMask const& mask) {
    w.hits.clear();
    int const spread = fastmath::Trunc32(w.warhead->CellSpread * 256.0);
    // Adding 0.99 before truncation rounds a partial cell up: a spread of 1.5 gives radius 2,
    // while 3 stays 3. The cap of 11 is the last radius the mask holds.
    int const radius = std::min(11, fastmath::Trunc32(double(w.warhead->CellSpread) + 0.99));
    for (Coord const& point : w.points) {
        int const cx = point.X / 256, cy = point.Y / 256;
        for (tv2test::RecordingTree* tree : w.trees) {
            int const dx = tree->Here.X - cx, dy = tree->Here.Y - cy;
            // The range checks must come before the mask lookup, since the short circuit is what
            // keeps a distant tree from indexing outside the 23 x 23 table.
            if (dx < -11 || dx > 11 || dy < -11 || dy > 11 || !mask.inside[radius][dy + 11][dx + 11])
                continue;
            Coord const at = tree->Target_Coord();
            double const ex = double(at.X) - point.X, ey = double(at.Y) - point.Y,
                         ez = double(at.Z) - point.Z;
            int const distance = fastmath::Trunc32(fastmath::sqrt(ex * ex + ey * ey + ez * ez));
            // A tree exactly at the spread is still hurt; with a spread of 3 the limit is 768
            // units.
            if (distance > spread) continue;
            // Declared inside the loop so that a victim starts from the full 100 even if the call
            // before it changed the variable.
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
    // The distance is part of the key, so the check also catches a victim found by both sides but
    // measured differently. Repeats are kept: a tree reached by several of the 32 blasts must
    // appear equally often in both lists.
    auto key = [](tv2test::TreeHit const& h) { return std::make_pair(h.Tree, h.Distance); };
    Ring(w);
    std::vector<std::pair<void const*, int>> ring, scan;
    for (auto const& h : w.hits) ring.push_back(key(h));
    Scan(w, mask);
    for (auto const& h : w.hits) scan.push_back(key(h));
    std::sort(ring.begin(), ring.end());
    std::sort(scan.begin(), scan.end());
    // Two empty lists would be equal too, so an empty result counts as a failure; otherwise a
    // set-up in which nothing is hit would pass and be timed.
    return ring == scan && !ring.empty();
}

void BM_Gathering(benchmark::State& state) {
    int const objects = int(state.range(0));
    float const spread = float(state.range(1));
    World& w = The_World(objects);
    // Both worlds find their warhead under the same name, so the spread left by an earlier case is
    // still on it. It has to be set before the victims are compared, as both searches read it.
    w.warhead->CellSpread = spread;
    static RingMask const mask;
    if (!Same_Victims(w, mask)) {
        // SkipWithError marks the case as failed but does not leave the function, hence the
        // return.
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

// Sets up the globals, the bullet types and the 200 launch records that the flight and battle
// benchmarks share. Fly_Bullets and Fly_Records both start from Launches and leave it unchanged,
// so they can be run in turn as often as the timing needs.
struct Field {
    Field() {
        if (Rule == nullptr) Rule = new RulesClass;
        // Fly_Records repeats these values as plain numbers: gravity 6, the turn variation 0.25,
        // and further down the rocket's turn rate 8 and acceleration 3. A change to one must be
        // made in both places, or the two sides no longer fly the same paths.
        Rule->Gravity = 6;
        Rule->MissileROTVar = 0.25;
        Rule->MissileSafetyAltitude = 600;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5EED);
        if (Map.Cells.Length() == 0) Map.One_Time();
        // This replaces the 128 x 128 map on which the gathering trees stand, and The_World does
        // not lay that map again. The gathering cases therefore have to run before a Field is
        // made, which their earlier registration brings about.
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 40, 40));
        GameActive = true;
        ScenarioInit = 0;
        // Bullets are made through the class factory, so it must be registered before the first
        // Create_Bullet.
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
            // Indices 0 to 99 are shells, 100 to 159 rockets and 160 to 199 instant hits, which
            // gives the 100, 60 and 40.
            launch.Kind = i < 100 ? 0 : (i < 160 ? 1 : 2);
            int const x = 20 + int(rng() % 10), y = 20 + int(rng() % 10);
            // Adding 128, half a cell, starts the flight in the middle of its cell. The target
            // lies four cells further along X and at most one cell to either side along Y.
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
            // A bullet that was not made or could not be placed is left out of the list, so the
            // frame loop needs no null test.
            if (bullet != nullptr && bullet->Unlimbo(launch.From, launch.Velocity)) flying.push_back(bullet);
        }
        for (int f = 1; f <= FRAMES; ++f) {
            Frame = f;
            // A bullet that dies stays in the list, and its memory stays valid because deletion is
            // put off until after the last frame. The test keeps a dead one from being run again.
            for (BulletClass* bullet : flying)
                if (bullet->IsAlive) bullet->AI();
        }
        // The bullets that died are released first, then those still in flight. Taking the last
        // entry each time relies on a deleted bullet leaving the Bullets list.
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
            // An instant hit starts on its target with no speed. In the first frame it drops by 6,
            // is still in the target's cell and near the ground, and so counts as a hit at once.
            if (flight.Kind == 2) {
                flight.At = flight.Aim;
                flight.V = TVelocity3D<double>(0.0, 0.0, 0.0);
            } else if (flight.Kind == 1) {
                // The launch vector (1, 0, 0.5) has length 1.118; dividing by it leaves a speed of
                // 1. Gaining 3 a frame, the rocket reaches its top speed of 40 after 13 frames.
                double const size = flight.V.Magnitude();
                flight.V *= 1.0 / size;
            }
            flights.push_back(flight);
        }
        for (int f = 1; f <= FRAMES; ++f) {
            for (Flight& flight : flights) {
                if (!flight.Alive) continue;
                if (flight.Kind != 1) {
                    // The fall is taken off the step and then off the stored speed, so the bullet
                    // moves by the new speed within the same frame. With V.Z at 50 it rises by 44,
                    // and V.Z becomes 44.
                    Coord const next(fastmath::Trunc32(flight.At.X + flight.V.X),
                                     fastmath::Trunc32(flight.At.Y + flight.V.Y),
                                     fastmath::Trunc32(flight.At.Z + flight.V.Z - 6));
                    flight.V.Z -= 6;
                    CellClass const& cell = Map[next];
                    int const ground = Map.Get_Height_GL(next);
                    // The same cell tests: bridges, what blocks near the ground, passing vehicles.
                    bool blocked = cell.Is_Bridge_Here() || Map[flight.At].Is_Bridge_Here();
                    // Buildings and walls matter just from the ground up to 150 above it, so a
                    // shell high in its arc skips both lookups. The chained tests also stop asking
                    // the cell once something blocks.
                    if (next.Z >= ground && next.Z - 150 < ground)
                        blocked = blocked || cell.Cell_Building() != nullptr ||
                                  cell.Has_Wall_Or_Gate(-1, FacingType(-1));
                    blocked = blocked || cell.Cell_Techno(Point2D{0, 0}, false, nullptr) != nullptr;
                    // Besides being blocked or below ground, a bullet hits when it is in the
                    // target's cell and lower than two levels, so a shell need not touch the
                    // ground there.
                    bool const hit =
                        blocked || next.Z < ground ||
                        (cell.CellID == Map[flight.Aim].CellID && next.Z - ground < 2 * LEVEL_LEPTON_H);
                    // A bullet that leaves the map dies without a blast: the continue passes over
                    // the explosion below, and the stored position stays the last one on the map.
                    if (!Map.In_Radar(next)) {
                        flight.Alive = false;
                        continue;
                    }
                    flight.At = next;
                    if (hit) flight.Alive = false;
                } else {
                    double const speed = flight.V.Magnitude();
                    if (speed < 40) flight.V *= (speed + 3 < 40 ? speed + 3 : 40.0) / speed;
                    // The turn rate swings over a cycle of 15 frames. At f % 15 = 0 it is 8 * 1.25
                    // = 10; at 4 the sine is near 1 and 11.99 truncates to 11; at 11 it falls to
                    // 8.
                    int const rot =
                        fastmath::Trunc32(8 * (1.25 + 0.25 * fastmath::sin((f % 15) / 15.0 * 6.283)));
                    Coord next = flight.At;
                    int const left = Projectile_Motion(next, flight.V, flight.Aim,
                                                       DirType{static_cast<unsigned short>(rot * 256), 0},
                                                       false, false, false, false);
                    flight.At = next;
                    // The rocket goes off once half its speed covers the distance left, so at full
                    // speed within 20 units, or when it is less than 1 above the ground. Without
                    // the first test it could step past its target.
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

Field& The_Field() {
    static Field field;
    return field;
}

void BM_Bullets_In_Flight(benchmark::State& state) {
    Field& field = The_Field();
    // Work is counted as 200 bullets times 100 frames, 20,000 a run, even though many bullets land
    // sooner. Both sides use the same count, so the ratio is not affected.
    bench::Side_By_Side(
        state, 200.0 * FRAMES, [&] { field.Fly_Bullets(); }, [&] { field.Fly_Records(); }, "Mflights", 1e6);
}

} // namespace

BENCHMARK(BM_Bullets_In_Flight)->Unit(benchmark::kMillisecond);

namespace battle_bench {

constexpr int SYSTEMS = 20;
constexpr int EACH = 100;
// Must stay a multiple of FRAMES: the objects launch a volley each 100 frames, and the reference
// flies 300 / 100 = 3 volleys.
constexpr int BATTLE_FRAMES = 300;

// A divisor of zero returns the dividend instead of trapping. The result takes the sign of the
// dividend, so Rem(-7, 2) is -1, and callers that need a positive number wrap it in Abs.
long long Rem(long long a, long long b) {
    return b == 0 ? a : a % b;
}

// Working in long long lets the lowest 32-bit integer be negated without overflow.
long long Abs(long long a) {
    return a < 0 ? -a : a;
}

// Particles as plain records: the fields the behaviours read and write.
struct Puff {
    int Behaviour;
    // The lowest bit lengthens the state interval by one frame for odd ids, so neighbouring
    // particles do not change their pictures in step.
    int Id;
    Coord At;
    TPoint3D<int> Drift;
    TPoint3D<float> Direction;
    TPoint3D<int> Step;
    float Velocity;
    int Lifetime;
    int State;
    int StateAdvance;
    int Translucency;
    double ColorFraction;
    int ColorIndex;
    bool ToDelete;
};

struct Battle {
    Battle() {
        // The field comes first because its constructor creates the scenario and map that the
        // battle runs on, and makes the rules if there are none yet.
        flight = &The_Field();
        // Index 0 is smoke, 1 gas, 2 fire and 3 spark in all four name and behaviour tables. Later
        // code depends on that order through s % 4, so the 20 systems split into five of each
        // kind.
        for (int i = 0; i < 4; ++i) {
            static char const* const names[] = {"BSMOKEP", "BGASP", "BFIREP", "BSPARKP"};
            static ParticleBehaviorType const kinds[] = {PARTICLE_BEHAVIOR_SMOKE, PARTICLE_BEHAVIOR_GAS,
                                                         PARTICLE_BEHAVIOR_FIRE, PARTICLE_BEHAVIOR_SPARK};
            ParticleTypeClass* type = new ParticleTypeClass(names[i]);
            type->BehavesLike = kinds[i];
            type->MaxEC = 400;
            type->EndStateAI = 8;
            type->StateAIAdvance = 3;
            type->WindEffect = 1;
            type->Velocity = i == 2 ? 2.0f : 1.0f;
            // Two colours are the least that will do, since the drawing benchmark blends entry
            // ColorIndex with the one after it.
            type->ColorList.Add(RGBClass(255, 255, 0));
            type->ColorList.Add(RGBClass(255, 0, 0));
            type->ColorSpeed = 0.02;
            Types[i] = type;
            static char const* const systems[] = {"BSMOKE", "BGAS", "BFIRE", "BSPARK"};
            static ParticleSystemBehaviorType const behaviours[] = {
                PSYSTEM_BEHAVIOR_SMOKE, PSYSTEM_BEHAVIOR_GAS, PSYSTEM_BEHAVIOR_FIRE, PSYSTEM_BEHAVIOR_SPARK};
            ParticleSystemTypeClass* system = new ParticleSystemTypeClass(systems[i]);
            system->BehavesLike = behaviours[i];
            system->HoldsWhat = ParticleTypes.ID(type);
            // The plumes hold what they have: no spawning during the measured frames.
            system->SpawnFrames = 100000;
            system->SpawnCutoff = 1e9f;
            system->SparkSpawnFrames = 0;
            SystemTypes[i] = system;
        }
        std::mt19937 rng(121);
        for (int s = 0; s < SYSTEMS; ++s) {
            // Systems are placed in cells 10 to 29 of the 40 x 40 map, leaving a margin so that
            // drifting particles have cells around them to ask about.
            Coord const at(10 * 256 + int(rng() % (20 * 256)), 10 * 256 + int(rng() % (20 * 256)), 0);
            Places.push_back(at);
            for (int i = 0; i < EACH; ++i) {
                Coord const from(at.X + int(rng() % 200), at.Y + int(rng() % 200), int(rng() % 300));
                Coord const to(from.X + int(rng() % 600) - 300, from.Y + int(rng() % 600) - 300, 0);
                Starts.push_back({from, to});
            }
        }
    }

    // Ours: the systems and the bullets made and run frame by frame as the logic runs them.
    void Run_Objects() {
        // Starting from the same seed on each run makes the runs repeat the same battle, so
        // timings differ by the machine and not by the draws.
        Random2Class const seed(0xBA77);
        Scen->RandomNumber = seed;
        std::vector<ParticleSystemClass*> systems;
        for (int s = 0; s < SYSTEMS; ++s) {
            ParticleSystemClass* system =
                new ParticleSystemClass(SystemTypes[s % 4], Places[s], nullptr, nullptr, COORD_NONE
#if TV2_EDITION_QM
                                        ,
                                        nullptr
#endif
                );
            for (int i = 0; i < EACH; ++i) {
                auto const& [from, to] = Starts[s * EACH + i];
                ParticleClass* p = system->Spawn_Held_Particle(from, to);
                // Sparks get a steep upward direction in place of the one from their start and end
                // points. For i = 10 it is (0, -2, 900); Run_Records builds the same values.
                if (s % 4 == 3) p->Direction = TPoint3D<float>(float(i % 7 - 3), float(i % 5 - 2), 900.0f);
            }
            systems.push_back(system);
        }
        std::vector<BulletClass*> flying;
        for (int f = 1; f <= BATTLE_FRAMES; ++f) {
            Frame = f;
            // True at frames 1, 101 and 201, which gives the three volleys.
            if (f % FRAMES == 1) Launch_Bullets(flying);
            for (BulletClass* bullet : flying)
                if (bullet->IsAlive) bullet->AI();
            for (ParticleSystemClass* system : systems)
                if (system->IsAlive) system->AI();
        }
        // The dead are released before the lists are emptied from the end. The second pass at the
        // bottom takes care of whatever deleting the systems put in the queue.
        Process_Deferred_Deletion();
        while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
        while (ParticleSystems.Count() > 0) delete ParticleSystems[ParticleSystems.Count() - 1];
        Process_Deferred_Deletion();
    }

    // The dead stay queued until the end: the lists above still point at them.
    void Launch_Bullets(std::vector<BulletClass*>& flying) {
        // The new volley replaces the old one in the list, so a bullet still in flight after its
        // 100 frames is no longer run. It stays in Bullets and is deleted at the end of the run.
        flying.clear();
        for (Launch const& launch : flight->Launches) {
            BulletTypeClass const* type =
                launch.Kind == 0 ? flight->Shell : (launch.Kind == 1 ? flight->Rocket : flight->Hit);
            BulletClass* bullet = type->Create_Bullet(&Map[launch.Target], nullptr, 50, flight->Warhead,
                                                      launch.Kind == 1 ? 40 : 80, false);
            if (bullet != nullptr && bullet->Unlimbo(launch.From, launch.Velocity)) flying.push_back(bullet);
        }
    }

    // The reference: the same starts as records, the same arithmetic and draws in a plain loop.
    void Run_Records() {
        Random2Class const seed(0xBA77);
        Scen->RandomNumber = seed;
        Random2Class& random = Scen->RandomNumber;
        std::vector<Puff> puffs;
        puffs.reserve(Starts.size());
        int id = 1;
        for (int s = 0; s < SYSTEMS; ++s) {
            ParticleTypeClass const* type = Types[s % 4];
            for (int i = 0; i < EACH; ++i) {
                auto const& [from, to] = Starts[s * EACH + i];
                Puff p{};
                p.Behaviour = type->BehavesLike;
                p.Id = id++;
                p.At = from;
                p.Velocity = type->Velocity;
                // The remainder may be -1, 0 or 1, so smoke starts with a speed from 0 to 2.
                if (p.Behaviour == PARTICLE_BEHAVIOR_SMOKE) p.Velocity = float(p.Velocity + Rem(random(), 2));
                // With MaxEC at 400 the lifetime is 400 to 799 frames, longer than the 300 that
                // are run. No record runs out of time, so the loop needs no removal for age.
                p.Lifetime = type->MaxEC + int(Abs(Rem(random(), type->MaxEC)));
                TPoint3D<float> d(float(to.X - from.X), float(to.Y - from.Y), float(to.Z - from.Z));
                double const length = fastmath::sqrt(double(d.X * d.X + d.Y * d.Y + d.Z * d.Z));
                // A particle whose start and end are the same has length zero; it keeps a zero
                // direction instead of being divided by zero.
                if (length != 0.0)
                    d = TPoint3D<float>(float(d.X / length), float(d.Y / length), float(d.Z / length));
                p.Direction = p.Behaviour == PARTICLE_BEHAVIOR_SPARK
                                  ? TPoint3D<float>(float(i % 7 - 3), float(i % 5 - 2), 900.0f)
                                  : d;
                p.StateAdvance = type->StateAIAdvance;
                puffs.push_back(p);
            }
        }
        int const gravity = Rule->Gravity;
        for (int f = 1; f <= BATTLE_FRAMES; ++f) {
            Frame = f;
            for (Puff& p : puffs) {
                ParticleTypeClass const* type = Types[p.Behaviour == PARTICLE_BEHAVIOR_SMOKE  ? 0
                                                      : p.Behaviour == PARTICLE_BEHAVIOR_GAS  ? 1
                                                      : p.Behaviour == PARTICLE_BEHAVIOR_FIRE ? 2
                                                                                              : 3];
                // An age count that grows by one a frame as Lifetime falls, shifted by the id. For
                // id 5 and lifetime 500 it is -95 and the interval is 3 + 1 = 4: the remainder is
                // -3, and three frames later -92 divides evenly and the state advances.
                long long const n = (long long)type->MaxEC - p.Lifetime + p.Id;
                switch (p.Behaviour) {
                case PARTICLE_BEHAVIOR_SMOKE: {
                    if (f & 1) {
                        // On odd frames smoke has one chance in four to shift its drift by -1, 0
                        // or 1. The lowest bit of a second draw picks the axis, and the clamp
                        // keeps the drift within 5 either way.
                        if ((Abs(random()) & 3) == 0) {
                            int const a = random();
                            int const v = int(Abs(random()) % 3) - 1;
                            (a & 1 ? p.Drift.Y : p.Drift.X) += v;
                            p.Drift.X = std::clamp(p.Drift.X, -5, 5);
                            p.Drift.Y = std::clamp(p.Drift.Y, -5, 5);
                        }
                        p.Drift.Z = 0;
                    }
                    // Smoke stops at its last state, as fire does below, while gas starts over
                    // from 0.
                    if (p.State < type->EndStateAI && Rem(n, type->StateAIAdvance + (p.Id & 1)) == 0)
                        ++p.State;
                    if (p.Velocity > 3.0f) p.Velocity -= type->Deacc;
                    Coord const next(p.At.X + 2 * type->WindEffect + p.Drift.X, p.At.Y + p.Drift.Y,
                                     p.At.Z + p.Drift.Z + fastmath::Trunc32(p.Velocity));
                    // The bridge test looks at the cell the smoke is in now, not the one it would
                    // enter, so smoke in a bridge cell stays where it is.
                    if (!Map[p.At].Is_Bridge_Here()) p.At = next;
                    break;
                }
                case PARTICLE_BEHAVIOR_GAS: {
                    // Gas splits its work by frame: even frames change the drift, odd frames move
                    // it. Its sideways drift is held to 2, against 5 for smoke.
                    if ((f & 1) == 0) {
                        if ((Abs(random()) & 7) == 0) {
                            int const a = random();
                            int const v = int(Abs(random()) % 3) - 1;
                            (a & 1 ? p.Drift.Y : p.Drift.X) += v;
                            p.Drift.X = std::clamp(p.Drift.X, -2, 2);
                            p.Drift.Y = std::clamp(p.Drift.Y, -2, 2);
                        }
                        // These are local copies, and nothing from the call is written back to the
                        // particle; its part here is the arithmetic. The drift below decides how
                        // the gas sinks.
                        Vector3 position(float(p.At.X), float(p.At.Y), float(p.At.Z));
                        Vector3 velocity(0.0f, 0.0f, -2.0f);
                        Ballistic_Move(position, velocity, gravity, 1.0, 0.0);
                        if (p.At.Z - Map.Get_Height_GL(p.At) < 6) {
                            if (p.Drift.Z < 0) p.Drift.Z = 0;
                        } else {
                            // Sinking speeds up by 1 each time until it reaches 5; within 6 of the
                            // ground the branch above stops it.
                            p.Drift.Z = std::max(p.Drift.Z - 1, -5);
                        }
                    }
                    if (Rem(n, type->StateAIAdvance + (p.Id & 1)) == 0) ++p.State;
                    if (p.State == type->EndStateAI) p.State = 0;
                    Coord q = p.At;
                    if (f % 10 == 0) q.X += 2;
                    if (f & 1) {
                        int const h = Map.Get_Height_GL(q) + 5;
                        // Gas settles towards 5 above the ground by at most 2 a step, without
                        // overshooting: over ground 0, a height of 6 becomes 5. The height is
                        // asked for again after the sideways move, since the ground under the new
                        // place may differ, and a drift that would carry the gas lower is cut off
                        // at 5.
                        if (q.Z > h) q.Z -= std::min(q.Z - h, 2);
                        q.X += p.Drift.X;
                        q.Y += p.Drift.Y;
                        q.Z += p.Drift.Z;
                        q.Z = std::max(q.Z, Map.Get_Height_GL(q) + 5);
                    }
                    p.At = q;
                    break;
                }
                case PARTICLE_BEHAVIOR_FIRE: {
                    // Fire that has lost its speed neither moves nor draws a random number, but
                    // the break leaves just the switch, so its lifetime still counts down.
                    if (!(p.Velocity > 0.0f)) break;
                    // The remainder lies between -9 and 9, so the factor lies between 0.72 and
                    // 1.08. A remainder of 7 gives 2 / 50 + 1 = 1.04.
                    double const k = double(Rem(random(), 10) - 5) / 50.0 + 1.0;
                    p.Step = TPoint3D<int>(fastmath::Trunc32(p.Direction.X * k * p.Velocity),
                                           fastmath::Trunc32(p.Direction.Y * k * p.Velocity),
                                           fastmath::Trunc32(p.Direction.Z * k * p.Velocity));
                    if (p.State < type->EndStateAI && Rem(n, p.StateAdvance + (p.Id & 1)) == 0) ++p.State;
                    p.Velocity -= type->Deacc;
                    Coord const next(p.At.X + p.Step.X, p.At.Y + p.Step.Y, p.At.Z + p.Step.Z);
                    // Flames that move on to higher ground are marked. The comparison has to come
                    // before the position is overwritten, as it needs the old place and the new
                    // one.
                    if (Map.Get_Height_GL(next) > Map.Get_Height_GL(p.At)) p.ToDelete = true;
                    p.At = next;
                    break;
                }
                default: {
                    // The stored direction loses gravity once a frame, from 900 to 894 in the
                    // first. The move works on a copy of it, so a change of speed made there is
                    // not kept; just the position is read back.
                    p.Direction.Z = float(p.Direction.Z - gravity);
                    Vector3 velocity = p.Direction;
                    Vector3 position(float(p.At.X), float(p.At.Y), float(p.At.Z));
                    if (Ballistic_Move(position, velocity, gravity, 1.0, 0.0)) p.ToDelete = true;
                    p.At = Coord(fastmath::Trunc32(position.X), fastmath::Trunc32(position.Y),
                                 fastmath::Trunc32(position.Z));
                    // The colour moves on by 0.02 plus a random part of up to 0.05, so a spark
                    // reaches its second colour after about 15 to 50 frames and is then held at 1.
                    p.ColorFraction += type->ColorSpeed + 0.05 * (random(0, 2147483646) / 2147483646.0);
                    if (p.ColorFraction > 1.0) p.ColorFraction = 1.0;
                    break;
                }
                }
                --p.Lifetime;
            }
        }
        benchmark::DoNotOptimize(puffs.data());
    }

    Field* flight = nullptr;
    ParticleTypeClass* Types[4] = {};
    ParticleSystemTypeClass* SystemTypes[4] = {};
    std::vector<Coord> Places;
    std::vector<std::pair<Coord, Coord>> Starts;
};

Battle& The_Battle() {
    static Battle battle;
    return battle;
}

// The bullets' share of the reference: the same flight records as the flight benchmark.
void BM_Battle_Frame_Logic(benchmark::State& state) {
    bench::QuietStderr quiet;
    Battle& battle = The_Battle();
    auto ours = [&] { battle.Run_Objects(); };
    // The reference flies its three volleys one after another and then the particles, where the
    // objects mix the two in each frame. The amount of work is what is matched here, not its
    // order.
    auto plain = [&] {
        for (int volley = 0; volley < BATTLE_FRAMES / FRAMES; ++volley) battle.flight->Fly_Records();
        battle.Run_Records();
    };
    bench::Side_By_Side(state, double(BATTLE_FRAMES), ours, plain, "frames_per_s", 1.0);
}
BENCHMARK(BM_Battle_Frame_Logic)->Unit(benchmark::kMillisecond);

// The 2,000 particles of the battle drawn into an 800 x 600 view: smoke, gas and fire as frames of
// one shape, sparks as single pixels; the reference makes the same drawer calls from plain records.
void BM_Battle_Frame_Drawing(benchmark::State& state) {
    bench::QuietStderr quiet;
    constexpr int W = 800, H = 600;
    Battle& battle = The_Battle();
    // The masks describe 16-bit pixels with 5, 6 and 5 bits. That fits the surfaces' two bytes a
    // pixel and the comparison through unsigned short below, and the format is set before the
    // drawer is built.
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    static BSurface ours_surface(W, H, 2), plain_surface(W, H, 2);
    static Tactical view;
    TacticalMap = &view;
    TacticalRect = TRect<int>(0, 0, W, H);
    TacticalDimensions = TacticalRect;
    // A fixed rate of 60, well over the minimum of 15, and a fixed detail level keep the drawing
    // from depending on how fast the machine really runs.
    FPSCounter::CurrentFrameRate = 60;
    Detail::MinFrameRate = 15;
    Options.DetailLevel = 2;
    static ZBuffer depth(TacticalRect);
    static ABuffer alpha(TacticalRect);
    DepthBuffer = &depth;
    AlphaBuffer = &alpha;
    static PaletteClass palette;
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
        palette[i] = RGBClass(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                              static_cast<unsigned char>(i / 2));
    static ConvertClass drawer(palette, palette, ours_surface, 1, false);
    AnimDrawer = &drawer;
    std::vector<fixtures::ShapeFrame> frames;
    for (int f = 0; f < 40; ++f)
        frames.push_back(fixtures::pattern_frame(0, 0, 24, 18, unsigned(7 + f), false));
    // The types keep a pointer into these bytes after the function returns, so the buffer is
    // static.
    static std::vector<uint8_t> const shape = fixtures::make_shape_file(24, 18, frames);
    ShapeSet const* image = reinterpret_cast<ShapeSet const*>(shape.data());
    for (ParticleTypeClass* type : battle.Types) type->ImageData = image;

    Scen->RandomNumber = Random2Class(0xD7A3);
    std::vector<ParticleSystemClass*> systems;
    for (int s = 0; s < SYSTEMS; ++s) {
        ParticleSystemClass* system =
            new ParticleSystemClass(battle.SystemTypes[s % 4], battle.Places[s], nullptr, nullptr, COORD_NONE
#if TV2_EDITION_QM
                                    ,
                                    nullptr
#endif
            );
        for (int i = 0; i < EACH; ++i) {
            auto const& [from, to] = battle.Starts[s * EACH + i];
            ParticleClass* p = system->Spawn_Held_Particle(from, to);
            // States 0 to 7 and translucencies of 0, 25, 50 and 75 spread the particles over
            // several shape frames and all four blending flags.
            p->State = static_cast<signed char>(i % 8);
            p->Translucency = static_cast<unsigned char>((i % 4) * 25);
        }
        systems.push_back(system);
    }
    Point2D const middle = Tactical::Coord_To_Pixel_Absolute(Coord(20 * 256, 20 * 256, 0));
    // Puts the middle of cell row and column 20 at the centre of the view, pixel (400, 300). It
    // must be set before the marks are taken, as their pixels depend on it.
    view.TacticalPos = Point2D{middle.X - W / 2, middle.Y - H / 2};

    // Holds what the reference needs to draw one particle, worked out before the timing starts.
    // The marks follow the order of the Particles list, so overlapping shapes are laid down in the
    // same sequence on both surfaces.
    struct Mark {
        Point2D Pixel;
        int Behaviour;
        int Frame;
        int Flags;
        int Depth;
        Coord At;
        RGBClass C1, C2;
        double Fraction;
    };
    std::vector<Mark> marks;
    for (int k = 0; k < ::Particles.Count(); ++k) {
        ParticleClass* p = ::Particles[k];
        Point2D pixel{};
        view.Coord_To_Pixel(p->Location, pixel);
        // A translucency of 75 gives 0x2E06, 50 gives 0x2E04, 25 gives 0x2E02 and 0 leaves 0x2E00.
        int flags = 0x2E00 | (p->Translucency == 25   ? 2
                              : p->Translucency == 50 ? 4
                              : p->Translucency > 74  ? 6
                                                      : 0);
        marks.push_back({pixel, p->Type->BehavesLike, p->Shape_Number(), flags,
                         -15 - Tactical::Z_Lepton_To_Pixel(p->Get_Height()), p->Location,
                         p->ColorIndex == 0 ? p->Color : p->Type->ColorList[p->ColorIndex],
                         p->Type->ColorList[p->ColorIndex + 1], p->ColorFraction});
    }
    auto ours = [&] {
        LogicalSurface = &ours_surface;
        // The depth buffer is shared by both sides, so each refills it with the largest 16-bit
        // value before drawing. Depths left by the other pass would otherwise hide particles.
        depth.Fill(0xFFFF);
        for (int k = 0; k < ::Particles.Count(); ++k) {
            ParticleClass* p = ::Particles[k];
            Point2D pixel{};
            view.Coord_To_Pixel(p->Location, pixel);
            p->Draw_It(pixel, TacticalRect);
        }
    };
    auto plain = [&] {
        LogicalSurface = &plain_surface;
        depth.Fill(0xFFFF);
        for (Mark const& m : marks) {
            if (m.Behaviour != PARTICLE_BEHAVIOR_SPARK) {
                Draw_Shape(plain_surface, drawer, image, m.Frame, m.Pixel, TacticalRect,
                           ShapeFlags_Type(m.Flags), nullptr, m.Depth, ZGRADIENT_2, 1000
#if TV2_EDITION_QM
                           ,
                           0
#endif
                );
                continue;
            }
            Point2D p{};
            // The pixel is worked out again instead of taken from the mark, so the reference also
            // pays for placing a spark in the view. The bounds test must follow at once, because
            // the buffers are read at that pixel.
            view.Coord_To_Pixel(m.At, p);
            if (p.X < 0 || p.Y < 0 || p.X >= W || p.Y >= H) continue;
            int const a = *static_cast<unsigned short const*>(alpha.Get_Buffer_Offset(p));
            int const z = *static_cast<unsigned short const*>(depth.Get_Buffer_Offset(p));
            if (a == 0 ||
                !(((depth.DepthBase - p.Y) & 0xFFFF) - Tactical::Z_Lepton_To_Pixel(m.At.Z) - 50 < z))
                continue;
            // At fraction 0 this is the first colour and at 1 the second. Halfway from (255, 255,
            // 0) to (255, 0, 0), green is 127.
            int r = int(m.C1.Red * (1.0 - m.Fraction) + m.C2.Red * m.Fraction);
            int g = int(m.C1.Green * (1.0 - m.Fraction) + m.C2.Green * m.Fraction);
            int b = int(m.C1.Blue * (1.0 - m.Fraction) + m.C2.Blue * m.Fraction);
            // Light values of 127 and above leave the colour as it is; below that 128 stands for
            // full, so 200 at a value of 64 becomes 100. Zero was skipped above.
            if (a <= 126) {
                r = (r * a) >> 7;
                g = (g * a) >> 7;
                b = (b * a) >> 7;
            }
            plain_surface.Put_Pixel(p, int(DSurface::Pack(r, g, b)));
        }
    };
    auto* ours_pixels = static_cast<unsigned short*>(ours_surface.Get_Buffer().Get_Buffer());
    auto* plain_pixels = static_cast<unsigned short*>(plain_surface.Get_Buffer().Get_Buffer());
    // Both surfaces start from the same value, so pixels that neither side touches compare equal.
    std::fill(ours_pixels, ours_pixels + W * H, 0x7BEF);
    std::fill(plain_pixels, plain_pixels + W * H, 0x7BEF);
    ours();
    plain();
    // Checked once before timing, over all 480,000 pixels: a speed ratio means nothing if the two
    // sides draw different pictures.
    if (!std::equal(ours_pixels, ours_pixels + W * H, plain_pixels)) {
        std::fprintf(stderr, "combat_bench: the particles and the plain drawing differ\n");
        std::abort();
    }
    bench::Side_By_Side(state, double(::Particles.Count()), ours, plain, "particles_per_s", 1.0);
    // The systems are made anew on each call of this function, so they are deleted here, while the
    // surfaces, view and buffers are static and serve the next call. Clearing the globals keeps
    // later code from drawing through them.
    for (ParticleSystemClass* system : systems) delete system;
    LogicalSurface = nullptr;
    TacticalMap = nullptr;
    DepthBuffer = nullptr;
    AlphaBuffer = nullptr;
    AnimDrawer = nullptr;
}
BENCHMARK(BM_Battle_Frame_Drawing)->Unit(benchmark::kMillisecond);

} // namespace battle_bench

BENCHMARK_MAIN();
