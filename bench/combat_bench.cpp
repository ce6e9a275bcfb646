// Projectiles in flight: 200 bullets (100 arcing shells, 60 homing rockets, 40 instant hits) made,
// launched and flown 100 frames on a flat 40 x 40 map, beside a plain loop over the same launch
// records that does the same flight maths (the fall, the cell and map-edge tests, the rockets'
// speed and steering) without the object machinery.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/combat.h"
#include "combat/trajectory.h"
#include "combat/warhead.h"
#include "com/com.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"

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
        CombatCalls.Clear();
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
        CombatCalls.Clear();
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
