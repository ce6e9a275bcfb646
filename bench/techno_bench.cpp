// The detach notice of dying objects: 100 of 1,000 vehicles die, and every vehicle lets go of
// each of them through its Detach (its targets, links, destinations and both destination lists),
// beside a plain loop that compares and clears the same pointer fields. Both restore the links
// first, the same way, so each pass finds the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/drive.h"
#include "locomotion/fly.h"
#include "locomotion/hover.h"
#include "locomotion/jumpjet.h"
#include "locomotion/astar.h"
#include "locomotion/walk.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/verdite.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/sync.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/test_feet.h"
#include "game/reinf.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/airctype.h"
#include "units/atracker.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "files/ramfile.h"
#include "graphics/blit.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/lightconvert.h"
#include "graphics/motlib.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/staticbuffer.h"
#include "graphics/surface.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "graphics/zbuffer.h"
#include "objects/objtype.h"
#include "objects/target.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/voxel_files.h"

namespace {

constexpr int TECHNOS = 1000;
constexpr int DYING = 100;

// What each vehicle points at: targets and destinations drawn from the whole crowd.
struct Links {
    AbstractClass* Target;
    AbstractClass* SuspendedTarget;
    AbstractClass* ArchiveTarget;
    AbstractClass* Destination;
    AbstractClass* SuspendedDestination;
    AbstractClass* MegaTarget;
    AbstractClass* Queue[3];
    AbstractClass* Route;
};

struct Crowd {
    Crowd() {
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5EED);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 64, 64));
        GameActive = true;
        ScenarioInit = 0;
        Type = new UnitTypeClass("BTANK");
        Type->Locomotor = CLSID{};
        House = new HouseClass(nullptr);
        std::mt19937 rng(11);
        for (int i = 0; i < TECHNOS; i++) {
            UnitClass* unit = new UnitClass(Type, House);
            unit->Set_Coord(Coord(int(rng() % 16384), int(rng() % 16384), 0));
            All.push_back(unit);
        }
        auto any = [&]() -> AbstractClass* { return All[rng() % TECHNOS]; };
        for (int i = 0; i < TECHNOS; i++) {
            Links links{any(), any(), any(), any(), any(), any(), {any(), any(), any()}, any()};
            Saved.push_back(links);
        }
        std::vector<int> order(TECHNOS);
        for (int i = 0; i < TECHNOS; i++) order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        for (int i = 0; i < DYING; i++) Dying.push_back(All[order[i]]);
    }
    ~Crowd() {
        for (UnitClass* unit : All) delete unit;
        delete House;
        delete Type;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Map.Free_Cells();
        Clear_Rules_World();
    }

    void Restore() {
        for (int i = 0; i < TECHNOS; i++) {
            UnitClass* unit = All[i];
            Links const& links = Saved[i];
            unit->Target = links.Target;
            unit->SuspendedTarget = links.SuspendedTarget;
            unit->ArchiveTarget = links.ArchiveTarget;
            unit->Destination = links.Destination;
            unit->SuspendedDestination = links.SuspendedDestination;
            unit->MegaTarget = links.MegaTarget;
            unit->MegaDestination = nullptr;
            unit->House = House;
            unit->NavigationQueue.Clear();
            for (AbstractClass* step : links.Queue) unit->NavigationQueue.Add(step);
            unit->PlannedRoute.Clear();
            unit->PlannedRoute.Add(links.Route);
        }
    }

    void Detach_All() {
        Restore();
        for (UnitClass* dying : Dying) {
            for (UnitClass* unit : All) unit->Detach(dying, true);
        }
    }

    // The same pointer fields compared and cleared, with none of the rules between them.
    void Plain_Loop() {
        Restore();
        for (UnitClass* dying : Dying) {
            void const* const thing = dying;
            for (UnitClass* unit : All) {
                auto const forget = [thing](auto& tracked) {
                    auto*& field = Raw_Of(tracked);
                    if (static_cast<void const*>(field) == thing) field = nullptr;
                };
                forget(unit->Target);
                forget(unit->SuspendedTarget);
                forget(unit->ArchiveTarget);
                forget(unit->Destination);
                forget(unit->SuspendedDestination);
                forget(unit->MegaTarget);
                forget(unit->MegaDestination);
                forget(unit->TeamNext);
                forget(unit->InfestedBy);
                forget(unit->SpawnOwner);
                forget(unit->TemporalTargetOf);
                forget(unit->EnterNearbyTarget);
                forget(unit->FireParticleSystem);
                forget(unit->SparkParticleSystem);
                forget(unit->NaturalParticleSystem);
                forget(unit->DamageParticleSystem);
                forget(unit->RailgunParticleSystem);
                forget(unit->RefinerySmokeParticleSystemA);
                forget(unit->RefinerySmokeParticleSystemB);
                forget(unit->DestructionParticleSystem);
                forget(unit->Wave);
                forget(unit->DisguisedAsHouse);
                forget(unit->House);
                for (int i = unit->NavigationQueue.Count() - 1; i >= 0; i--) {
                    if (unit->NavigationQueue[i] == thing) unit->NavigationQueue.Delete_Index(i);
                }
                for (int i = unit->PlannedRoute.Count() - 1; i >= 0; i--) {
                    if (unit->PlannedRoute[i] == thing) unit->PlannedRoute.Delete_Index(i);
                }
            }
        }
    }

    UnitTypeClass* Type = nullptr;
    HouseClass* House = nullptr;
    std::vector<UnitClass*> All;
    std::vector<Links> Saved;
    std::vector<UnitClass*> Dying;
};

void BM_Detach_Dying(benchmark::State& state) {
    Crowd crowd;
    // The traps that the targets' loss reaches say so once; that line is not what is measured.
    bench::QuietStderr const quiet;
    // The ratio counter is the plain loop's time over Detach's: the goal is at least 0.25.
    bench::Side_By_Side(
        state, double(DYING) * TECHNOS, [&] { crowd.Detach_All(); }, [&] { crowd.Plain_Loop(); }, "Mnotices");
}
BENCHMARK(BM_Detach_Dying)->Unit(benchmark::kMillisecond);

// ---- One frame of driving ----
// 500 vehicles on a 128 x 128 open map each run their drive locomotor's Process for one frame,
// beside a plain loop that walks the same vehicles along the same tracks with the same point
// turns, accumulator steps and Set_Coord, Set_Height_AGL and Mark calls, but none of the
// decisions. Both start each frame from the same saved state, restored the same way.

constexpr int DRIVERS = 500;

// A vehicle that answers the calls a locomotor makes without the subsystems behind them.
class BenchTank : public UnitClass {
public:
    BenchTank(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
    void Per_Cell_Process(PCPType) override {}
    bool Is_Ready_To_Move() const override { return true; }
    void Overrun_Square(Cell const&, bool) override {}
    bool Enter_Idle_Mode(bool, bool) override { return false; }
    int Current_Speed() const override { return 17; }
    bool IsParalyzed() const override { return false; }
    bool Is_In_Same_Zone(Coord const&) const override { return true; }
    bool Is_Allowed_To_Leave_Map() const override { return false; }
    MoveType Can_Enter_Cell(CellClass const*, FacingType, int, CellClass const*, bool) const override {
        return MOVE_OK;
    }
    DriveLocomotionClass* Drive() const { return static_cast<DriveLocomotionClass*>(Locomotor.Get()); }
};

struct DriveState {
    Coord Location;
    DirType Facing;
    FacingType Path[FootClass::PATH_LENGTH];
    double Speed;
    Coord Destination, HeadTo;
    int Accum, Track, Index;
    double Factor;
    bool Driving, Crushing, Rotating;
};

struct Drivers {
    Drivers() {
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        GameActive = true;
        ScenarioInit = 0;
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
        }
        Register_Track_Locomotors(&Cookie, &ShipCookie);
        Type = new UnitTypeClass("BDRIVER");
        Type->Strength = 100;
        Type->Locomotor = LocomotionClass::CLSIDs::Drive;
        Type->SpeedType = SPEED_TRACK;
        House = new HouseClass(nullptr);
        // Rows of vehicles two cells apart, each on a winding way east: straight steps and turns.
        static int const way[] = {2, 2, 2, 1, 1, 2, 2, 2, 3, 3, 2, 2, 2, 2, 1, 1, 2, 2, 3, 3, 2, 2, 2, 2};
        for (int i = 0; i < DRIVERS; ++i) {
            int const x = 70 + (i % 25) * 2, y = 70 + (i / 25) * 4;
            BenchTank* tank = new BenchTank(Type, House);
            tank->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{16384, 0});
            tank->PrimaryFacing.Set(DirType{16384, 0});
            for (int s = 0; s < FootClass::PATH_LENGTH; ++s) tank->Path[s] = FacingType(way[(s + i) % 24]);
            if (tank->Path[0] != FACING_E) tank->Path[0] = FACING_E;
            tank->Mission = MISSION_MOVE;
            tank->Locomotor->Move_To(Coord((x + 30) * 256 + 128, y * 256 + 128, 0));
            All.push_back(tank);
        }
        // Into the middle of their tracks, where the frame is taken.
        for (int f = 0; f < 6; ++f) {
            Frame++;
            for (BenchTank* tank : All) tank->Locomotor->Process();
        }
        for (BenchTank* tank : All) {
            DriveLocomotionClass* loco = tank->Drive();
            DriveState state{tank->Location,
                             tank->PrimaryFacing.Current(),
                             {},
                             tank->Speed,
                             loco->DestinationCoord,
                             loco->HeadToCoord,
                             loco->SpeedAccum,
                             loco->TrackNumber,
                             loco->TrackIndex,
                             loco->SpeedFactor,
                             loco->IsDriving,
                             loco->IsCrushing,
                             loco->WasRotating};
            std::copy(std::begin(tank->Path), std::end(tank->Path), state.Path);
            Saved.push_back(state);
        }
    }
    ~Drivers() {
        while (Units.Count() > 0) delete Units[0];
        CoRevokeClassObject(Cookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        delete House;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        GameActive = false;
    }

    void Restore() {
        for (size_t i = 0; i < All.size(); ++i) {
            BenchTank* tank = All[i];
            DriveLocomotionClass* loco = tank->Drive();
            DriveState const& state = Saved[i];
            loco->Mark_All_Occupation_Bits(MARK_UP);
            tank->Mark(MARK_UP);
            tank->Location = state.Location;
            tank->PrimaryFacing.Set(state.Facing);
            std::copy(std::begin(state.Path), std::end(state.Path), tank->Path);
            tank->Speed = state.Speed;
            loco->DestinationCoord = state.Destination;
            loco->HeadToCoord = state.HeadTo;
            loco->SpeedAccum = state.Accum;
            loco->TrackNumber = state.Track;
            loco->TrackIndex = state.Index;
            loco->SpeedFactor = state.Factor;
            loco->IsDriving = state.Driving;
            loco->IsCrushing = state.Crushing;
            loco->WasRotating = state.Rotating;
            tank->Mark(MARK_DOWN);
            loco->Mark_All_Occupation_Bits(MARK_DOWN);
        }
    }

    void Process_All() {
        Restore();
        for (BenchTank* tank : All) tank->Locomotor->Process();
    }

    // Moves a vehicle as the locomotor does: inside its cell without lifting it, else lifted.
    static void Move(BenchTank* tank, Coord const& to) {
        if (to.X / 256 == tank->Location.X / 256 && to.Y / 256 == tank->Location.Y / 256) {
            tank->IsOnMap = false;
            tank->Set_Coord(to);
            tank->Set_Height_AGL(0);
            tank->IsOnMap = true;
        } else {
            tank->Mark(MARK_UP);
            tank->Set_Coord(to);
            tank->Set_Height_AGL(0);
            tank->Mark(MARK_DOWN);
        }
    }

    // The same walk without the decisions: turn each point, step the accumulator, move, and
    // place the vehicle between its points.
    void Plain_Loop() {
        Restore();
        for (BenchTank* tank : All) {
            DriveLocomotionClass* loco = tank->Drive();
            if (loco->TrackNumber < 0) continue;
            TurnTrackType const& entry = DriveLocomotionClass::TrackControl[loco->TrackNumber];
            TrackType const* points = DriveLocomotionClass::RawTracks[entry.Track - 1].Track;
            int a = loco->SpeedAccum + tank->Current_Speed();
            bool ended = false;
            while (a > 7) {
                a -= 7;
                TrackType const& point = points[loco->TrackIndex];
                if (loco->TrackIndex > 0 && point.Offset.X == 0 && point.Offset.Y == 0) {
                    Move(tank, loco->HeadToCoord);
                    ended = true;
                    break;
                }
                int facing = point.Facing;
                Coord to = DriveLocomotionClass::Transform(entry, point.Offset, loco->HeadToCoord, facing);
                to.Z = tank->Location.Z;
                Move(tank, to);
                tank->PrimaryFacing.Set(DirType{static_cast<unsigned short>(facing * 256), 0});
                loco->TrackIndex++;
            }
            loco->SpeedAccum = a;
            TrackType const& next = points[loco->TrackIndex];
            if (ended || a <= 0 || (loco->TrackIndex > 0 && next.Offset.X == 0 && next.Offset.Y == 0))
                continue;
            int facing = next.Facing;
            Coord const to = DriveLocomotionClass::Transform(entry, next.Offset, loco->HeadToCoord, facing);
            float const t = float(a / 7.0);
            Coord const q(int(float(tank->Location.X) * (1.0f - t) + float(to.X) * t),
                          int(float(tank->Location.Y) * (1.0f - t) + float(to.Y) * t), tank->Location.Z);
            Move(tank, q);
        }
    }

    UnitTypeClass* Type = nullptr;
    HouseClass* House = nullptr;
    DWORD Cookie = 0, ShipCookie = 0;
    std::vector<BenchTank*> All;
    std::vector<DriveState> Saved;
};

void BM_Drive_Frame(benchmark::State& state) {
    bench::QuietStderr const quiet;
    {
        Drivers drivers;
        // The ratio counter is the plain walk's time over Process's: the goal is at least 0.2.
        bench::Side_By_Side(
            state, 1.0, [&] { drivers.Process_All(); }, [&] { drivers.Plain_Loop(); }, "Mframes");
        // Frames a microsecond, turned round.
        state.counters["us_per_frame"] = 1.0 / state.counters["ours_Mframes"];
    }
}
BENCHMARK(BM_Drive_Frame)->Unit(benchmark::kMicrosecond);
// The shot: 500 vehicles each fire a cannon at an enemy in range through Fire_At, beside a loop
// that makes, launches and flashes the same bullets directly. The goal is at most twice the
// reference's time (ratio at least 0.5).
constexpr int SHOOTERS = 500;

struct Firing {
    Firing() {
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->Gravity = 6;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0xF1E);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 64, 64));
        GameActive = true;
        ScenarioInit = 0;
        Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie);
        Flash = new AnimTypeClass("BFLASH");
        Head = new WarheadTypeClass("BHEAD");
        for (double& v : Head->Verses) v = 1.0;
        Shell = new BulletTypeClass("BSHELL");
        Gun = new WeaponTypeClass("BGUN");
        Gun->Damage = 60;
        Gun->ROF = 50;
        Gun->Range = 1472;
        Gun->Speed = 100;
        Gun->Warhead = Head;
        Gun->Projectile = Shell;
        Gun->Anim.Add(Flash);
        Type = new UnitTypeClass("BCANNON");
        Type->Locomotor = CLSID{};
        Type->GetWeapon(0).WeaponType = Gun;
        Own = new HouseClass(nullptr);
        Foe = new HouseClass(nullptr);
        std::mt19937 rng(5);
        for (int i = 0; i < SHOOTERS; i++) {
            int const x = 512 + int(rng() % 14000);
            int const y = 512 + int(rng() % 14000);
            UnitClass* shooter = new UnitClass(Type, Own);
            shooter->Set_Coord(Coord(x, y, 0));
            shooter->IsOnMap = true;
            shooter->IsInLimbo = false;
            UnitClass* target = new UnitClass(Type, Foe);
            target->Set_Coord(Coord(x + 600, y + 300, 0));
            target->IsOnMap = true;
            target->IsInLimbo = false;
            shooter->Target = target;
            Shooters.push_back(shooter);
            Targets.push_back(target);
        }
    }
    ~Firing() {
        Clear_Shots();
        for (UnitClass* unit : Shooters) delete unit;
        for (UnitClass* unit : Targets) delete unit;
        delete Own;
        delete Foe;
        CoRevokeClassObject(cookie);
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Map.Free_Cells();
        Clear_Rules_World();
    }

    void Clear_Shots() {
        while (Bullets.Count() > 0) delete Bullets[0];
        while (Anims.Count() > 0) delete Anims[0];
    }

    void Fire_All() {
        for (UnitClass* shooter : Shooters) {
            shooter->RearmTimer = 0;
            if (shooter->TechnoClass::Fire_At(shooter->Target, 0) != nullptr) Made_Ours++;
        }
        Clear_Shots();
    }

    // The unavoidable part: the bullet made and launched from the muzzle, the flash made there.
    void Direct_Loop() {
        for (int i = 0; i < SHOOTERS; i++) {
            UnitClass* shooter = Shooters[i];
            UnitClass* target = Targets[i];
            Coord const muzzle = shooter->Center_Coord();
            BulletClass* bullet = Shell->Create_Bullet(target, shooter, Gun->Damage, Head, Gun->Speed, false);
            if (bullet == nullptr) continue;
            bullet->Set_Weapon_Type(Gun);
            bullet->Limbo();
            TVelocity3D<double> velocity(double(Gun->Speed), 0.0, 0.0);
            if (bullet->Unlimbo(muzzle, velocity)) Made_Reference++;
            AnimClass* anim = new AnimClass(Flash, muzzle, 0, 1);
            anim->Attach_To(shooter);
            shooter->RearmTimer = 50;
        }
        Clear_Shots();
    }

    // Both sides must launch every shot for the comparison to hold.
    long Made_Ours = 0;
    long Made_Reference = 0;
    DWORD cookie = 0;
    AnimTypeClass* Flash = nullptr;
    WarheadTypeClass* Head = nullptr;
    BulletTypeClass* Shell = nullptr;
    WeaponTypeClass* Gun = nullptr;
    UnitTypeClass* Type = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Foe = nullptr;
    std::vector<UnitClass*> Shooters;
    std::vector<UnitClass*> Targets;
};

void BM_Fire_At(benchmark::State& state) {
    Firing firing;
    bench::QuietStderr const quiet;
    bench::Side_By_Side(
        state, double(SHOOTERS), [&] { firing.Fire_All(); }, [&] { firing.Direct_Loop(); }, "Mshots");
    state.counters["ours_launched"] =
        double(firing.Made_Ours) / double(firing.Made_Reference > 0 ? firing.Made_Reference : 1);
}
BENCHMARK(BM_Fire_At)->Unit(benchmark::kMillisecond);

} // namespace

// Hits that do not kill: 10,000 through the techno's damage steps beside the same hits through
// the object layer's alone, on the same vehicle healed back before each run.
namespace techno_damage_bench {

constexpr int HITS = 10000;

struct Target {
    Target() {
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->MaxDamage = 1000000;
        Scen = new ScenarioClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 32, 32));
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 30, 30));
        for (GroundType& ground : Ground)
            for (float& cost : ground.Cost) cost = 1.0f;
        GameActive = true;
        ScenarioInit = 0;
        Register_Track_Locomotors(&Cookie, &ShipCookie);
        Type = new UnitTypeClass("BHURT");
        Type->Locomotor = LocomotionClass::CLSIDs::Drive;
        Type->SpeedType = SPEED_TRACK;
        Type->Strength = 4 * HITS;
        Type->Cost = 700;
        Warhead = new WarheadTypeClass("BHURTWH");
        Owner = new HouseClass(nullptr);
        Enemy = new HouseClass(nullptr);
        Victim = new UnitClass(Type, Owner);
        // On the map, as a hit vehicle is: its first hit scatters it to a free cell nearby, and a
        // vehicle with somewhere to go does not search again.
        Victim->Unlimbo(Coord(16 * 256 + 128, 16 * 256 + 128, 0), DirType{0, 0});
        Source = new UnitClass(Type, Enemy);
    }
    ~Target() {
        delete Victim;
        delete Source;
        delete Owner;
        delete Enemy;
        delete Warhead;
        delete Type;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Map.Free_Cells();
        CoRevokeClassObject(Cookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        Clear_Rules_World();
    }

    template <class Hit> void Run(Hit hit) {
        Victim->Strength = Type->Strength;
        for (int i = 0; i < HITS; i++) {
            int damage = 2;
            benchmark::DoNotOptimize(hit(damage));
        }
    }

    void Techno() {
        Run([this](int& damage) {
#if TV2_EDITION_QM
            return Victim->TechnoClass::Take_Damage(damage, 0, Warhead, Source, false, false, Enemy);
#else
            return Victim->TechnoClass::Take_Damage(damage, 0, Warhead, Source, false, false);
#endif
        });
    }
    void Object() {
        Run([this](int& damage) {
#if TV2_EDITION_QM
            return Victim->ObjectClass::Take_Damage(damage, 0, Warhead, Source, false, false, Enemy);
#else
            return Victim->ObjectClass::Take_Damage(damage, 0, Warhead, Source, false, false);
#endif
        });
    }

    UnitTypeClass* Type = nullptr;
    WarheadTypeClass* Warhead = nullptr;
    HouseClass* Owner = nullptr;
    HouseClass* Enemy = nullptr;
    UnitClass* Victim = nullptr;
    UnitClass* Source = nullptr;
    DWORD Cookie = 0;
    DWORD ShipCookie = 0;
};

void BM_Take_Damage(benchmark::State& state) {
    Target target;
    bench::QuietStderr const quiet;
    // The ratio counter is the object layer's time over the techno's: the goal is at least 1/3.
    bench::Side_By_Side(
        state, double(HITS), [&] { target.Techno(); }, [&] { target.Object(); }, "Mhits");
}
BENCHMARK(BM_Take_Damage)->Unit(benchmark::kMillisecond);

} // namespace techno_damage_bench

// One frame of 500 walking soldiers and of 500 hovercraft on a 128 x 128 map, each beside a
// plain loop that steps the same objects toward the same points with the same arithmetic and the
// same coordinate, height and mark calls, but none of the decisions.
namespace locomotor_bench {

constexpr int MOVERS = 500;

// Answers entry, speed and occupation without cost, and counts its marks.
class BenchFoot : public tv2test::TestFoot {
public:
    BenchFoot() {
        IsInLimbo = false;
        IsOnMap = true;
    }
    RTTIType Fetch_RTTI() const override { return Kind; }
    int Current_Speed() const override { return fastmath::Trunc32(9.0 * Speed); }
    MoveType Can_Enter_Cell(CellClass const*, FacingType = FACING_NONE, int = -1, CellClass const* = nullptr,
                            bool = true) const override {
        return MOVE_OK;
    }
    void Set_Occupy_Bit(Coord const&) override {}
    void Clear_Occupy_Bit(Coord const&) override {}
    bool Mark(MarkType) override {
        Marks++;
        return true;
    }
    void Per_Cell_Process(PCPType) override {}
    bool IsParalyzed() const override { return false; }
    bool Is_Allowed_To_Leave_Map() const override { return false; }
    void Override_Mission(MissionType, AbstractClass*, AbstractClass*) override {}

    RTTIType Kind = RTTI_INFANTRY;
    int Marks = 0;
};

template <class Locomotor> struct Movers {
    explicit Movers(RTTIType kind) {
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->PathDelay = 100.0;
        Rule->HoverHeight = 80;
        Rule->HoverBob = 1.0;
        Rule->HoverAcceleration = 0.01;
        Rule->HoverBrake = 0.01;
        Rule->HoverDampen = 0.8;
        Rule->Gravity = 6;
        if (Scen == nullptr) Scen = new ScenarioClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        for (int i = 0; i < MOVERS; i++) {
            BenchFoot* foot = new BenchFoot;
            foot->Kind = kind;
            Locomotor* locomotor = new Locomotor;
            locomotor->AddRef();
            locomotor->Link_To_Object(foot);
            foot->Locomotor.Attach(static_cast<ILocomotion*>(locomotor));
            Feet.push_back(foot);
            Locomotors.push_back(locomotor);
            Restart(i);
        }
    }
    ~Movers() {
        for (BenchFoot* foot : Feet) delete foot;
        Map.Free_Cells();
    }

    // Back to its row's start, 24 cells of path east ahead of it.
    void Restart(int i) {
        BenchFoot* foot = Feet[size_t(i)];
        int const row = 100 + i / 25 * 2;
        int const column = 60 + i % 25 * 3;
        foot->Location = Coord(column * 256 + 192, row * 256 + 64, 0);
        for (FacingType& step : foot->Path) step = FACING_E;
        foot->PathDelay = 1000000;
        Locomotors[size_t(i)]->Move_To(Coord((column + 24) * 256 + 192, row * 256 + 64, 0));
    }

    void Frame_Of_Locomotors() {
        Frame++;
        for (int i = 0; i < MOVERS; i++) {
            Feet[size_t(i)]->Locomotor->Process();
            if (!Locomotors[size_t(i)]->Is_Moving() || Feet[size_t(i)]->Path[2] == FACING_NONE) Restart(i);
        }
    }

    // The same movers toward the same points: direction, step, coordinate, height and marks.
    void Frame_Of_Plain_Steps() {
        Frame++;
        for (int i = 0; i < MOVERS; i++) {
            BenchFoot* foot = Feet[size_t(i)];
            Coord const head = Locomotors[size_t(i)]->Head_To_Coord();
            Coord const at = foot->Location;
            DirType const dir = DirType::From_Radians(
                fastmath::atan2(double(at.Y) - double(head.Y), double(head.X) - double(at.X)));
            double const angle = dir.Radians();
            int const step = foot->Current_Speed();
            Coord const to(fastmath::Trunc32(double(at.X) + fastmath::cos(angle) * step),
                           fastmath::Trunc32(double(at.Y) - fastmath::sin(angle) * step), at.Z);
            bool const crossing = to.X / 256 != at.X / 256 || to.Y / 256 != at.Y / 256;
            bool const placed = foot->IsOnMap;
            if (crossing) {
                foot->Mark(MARK_UP);
            } else {
                foot->IsOnMap = false;
            }
            foot->Set_Coord(to);
            foot->Set_Height_AGL(0);
            if (crossing) {
                foot->Mark(MARK_DOWN);
            } else {
                foot->IsOnMap = placed;
            }
        }
    }

    std::vector<BenchFoot*> Feet;
    std::vector<Locomotor*> Locomotors;
};

template <class Locomotor> void Frame_Beside_Plain(benchmark::State& state, RTTIType kind) {
    Movers<Locomotor> movers(kind);
    bench::QuietStderr const quiet;
    // The ratio counter is the plain loop's time over the locomotors': the goal is at least 0.2.
    bench::Side_By_Side(
        state, double(MOVERS), [&] { movers.Frame_Of_Locomotors(); }, [&] { movers.Frame_Of_Plain_Steps(); },
        "Mmovers");
}

void BM_Walking_Soldiers(benchmark::State& state) {
    Frame_Beside_Plain<WalkLocomotionClass>(state, RTTI_INFANTRY);
}
BENCHMARK(BM_Walking_Soldiers)->Unit(benchmark::kMicrosecond);

void BM_Hovercraft(benchmark::State& state) {
    Frame_Beside_Plain<HoverLocomotionClass>(state, RTTI_UNIT);
}
BENCHMARK(BM_Hovercraft)->Unit(benchmark::kMicrosecond);

} // namespace locomotor_bench

// Target scans: each of 500 vehicles spread over a 128 x 128 map looks for the best enemy, ranged
// (a radius of 8 cells) and map-wide, beside a brute-force search that scores every techno with
// the same candidate test and picks in the ring scan's order; both give the same answers.
namespace techno_target_bench {

constexpr int SCANNERS = 500;

struct Field {
    Field() {
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->DumbTargetStrengthCoefficient = 100.0;
        Rule->DumbTargetDistanceCoefficient = -3.0;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x7A7);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
            ground.Build = true;
        }
        GameActive = true;
        ScenarioInit = 0;
        Head = new WarheadTypeClass("BSCANWH");
        for (double& v : Head->Verses) v = 1.0;
        Shell = new BulletTypeClass("BSCANP");
        Shell->AG = true;
        Gun = new WeaponTypeClass("BSCANGUN");
        Gun->Range = 8 * 256;
        Gun->Damage = 10;
        Gun->ROF = 30;
        Gun->Warhead = Head;
        Gun->Projectile = Shell;
        Type = new UnitTypeClass("BSCAN");
        Type->Locomotor = CLSID{};
        Type->Strength = 200;
        Type->GuardRange = 8 * 256;
        Type->GetWeapon(0).WeaponType = Gun;
        for (HouseClass*& house : Sides) house = new HouseClass(nullptr);
        std::mt19937 rng(29);
        while (int(All.size()) < SCANNERS) {
            int const x = 70 + int(rng() % 121), y = 70 + int(rng() % 121);
            if (Map[Cell{short(x), short(y)}].OccupierPtr != nullptr) continue;
            UnitClass* unit = new UnitClass(Type, Sides[All.size() % 2]);
            if (!unit->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0})) {
                delete unit;
                continue;
            }
            unit->IsInsideMap = true;
            unit->Strength = 1 + int(rng() % 200);
            All.push_back(unit);
        }
    }
    ~Field() {
        for (UnitClass* unit : All) delete unit;
        for (HouseClass* house : Sides) delete house;
        delete Type;
        delete Gun;
        delete Shell;
        delete Head;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Map.Free_Cells();
        Clear_Rules_World();
    }

    static long long Order(int cx, int cy, int x, int y) {
        int const dx = x - cx, dy = y - cy;
        int const r = std::max(std::abs(dx), std::abs(dy));
        long long place = 0;
        if (r != 0 && std::abs(dy) == r)
            place = 2 * (dx + r) + (dy == r ? 1 : 0);
        else if (r != 0)
            place = 2 * (2 * r + 1) + 2 * (dy + r - 1) + (dx == r ? 1 : 0);
        return (long long)r * 100000 + place;
    }

    // Every techno inside the square scored by the candidate test; the best value wins, ties by
    // the scan order, and one found by ring radius / 4 or radius / 2 ends the search there.
    AbstractClass* Brute_Ranged(TechnoClass* scanner, ThreatType threat) const {
        Coord const from = scanner->Center_Coord();
        int const cx = from.X / 256, cy = from.Y / 256, radius = 8;
        int const mask = Threat_Kind_Mask(threat);
        AbstractClass* best = nullptr;
        int best_value = -1;
        long long best_order = 0;
        long long const quarter = (long long)(radius / 4 + 1) * 100000;
        long long const half = (long long)(radius / 2 + 1) * 100000;
        for (int i = 0; i < Technos.Count(); i++) {
            TechnoClass* t = Technos[i];
            Cell const c = t->Get_Cell();
            if (t == scanner || std::max(std::abs(c.X - cx), std::abs(c.Y - cy)) >= radius) continue;
            if (scanner->House->Is_Ally(t)) continue;
            int value = 0;
            if (!scanner->CanAutoTargetObject(threat, mask, scanner->Threat_Range(0), t, value, -1,
                                              COORD_NONE))
                continue;
            long long const order = Order(cx, cy, c.X, c.Y);
            // A find before an early stop beats anything past it.
            auto stage = [&](long long o) { return o < quarter ? 0 : o < half ? 1 : 2; };
            bool better;
            if (best == nullptr)
                better = true;
            else if (stage(order) != stage(best_order))
                better = stage(order) < stage(best_order);
            else
                better = value > best_value || (value == best_value && order < best_order);
            if (better) {
                best = t;
                best_value = value;
                best_order = order;
            }
        }
        return best;
    }

    AbstractClass* Brute_Wide(TechnoClass* scanner, ThreatType threat) const {
        int const mask = Threat_Kind_Mask(threat);
        AbstractClass* best = nullptr;
        int best_value = -1;
        for (int i = 0; i < Technos.Count(); i++) {
            TechnoClass* t = Technos[i];
            int value = 0;
            if (scanner->House->Is_Ally(t)) continue;
            if (scanner->CanAutoTargetObject(threat, mask, -1, t, value, -1, COORD_NONE) &&
                value > best_value) {
                best = t;
                best_value = value;
            }
        }
        return best;
    }

    template <class Scan> void Run(Scan scan) {
        for (UnitClass* unit : All) benchmark::DoNotOptimize(scan(unit));
    }

    WarheadTypeClass* Head = nullptr;
    BulletTypeClass* Shell = nullptr;
    WeaponTypeClass* Gun = nullptr;
    UnitTypeClass* Type = nullptr;
    HouseClass* Sides[2] = {};
    std::vector<UnitClass*> All;
};

constexpr ThreatType NEAR_VEHICLES = ThreatType(THREAT_NEAR | THREAT_VEHICLES);

void BM_Greatest_Threat_Ranged(benchmark::State& state) {
    Field field;
    bench::QuietStderr const quiet;
    for (UnitClass* unit : field.All) {
        if (unit->Greatest_Threat(NEAR_VEHICLES, unit->Center_Coord(), false) !=
            field.Brute_Ranged(unit, NEAR_VEHICLES)) {
            state.SkipWithError("the ring scan and the brute-force search disagree");
            return;
        }
    }
    // The ratio counter is the brute force's time over the scan's: the goal is at least 1/2.
    bench::Side_By_Side(
        state, double(SCANNERS),
        [&] {
            field.Run(
                [](UnitClass* u) { return u->Greatest_Threat(NEAR_VEHICLES, u->Center_Coord(), false); });
        },
        [&] { field.Run([&](UnitClass* u) { return field.Brute_Ranged(u, NEAR_VEHICLES); }); }, "Mscans");
}
BENCHMARK(BM_Greatest_Threat_Ranged)->Unit(benchmark::kMillisecond);

void BM_Greatest_Threat_Map_Wide(benchmark::State& state) {
    Field field;
    bench::QuietStderr const quiet;
    for (UnitClass* unit : field.All) {
        if (unit->Greatest_Threat(THREAT_VEHICLES, COORD_NONE, false) !=
            field.Brute_Wide(unit, THREAT_VEHICLES)) {
            state.SkipWithError("the map-wide scan and the brute-force search disagree");
            return;
        }
    }
    // The goal is at least 1 / 1.5.
    bench::Side_By_Side(
        state, double(SCANNERS),
        [&] {
            field.Run([](UnitClass* u) { return u->Greatest_Threat(THREAT_VEHICLES, COORD_NONE, false); });
        },
        [&] { field.Run([&](UnitClass* u) { return field.Brute_Wide(u, THREAT_VEHICLES); }); }, "Mscans");
}
BENCHMARK(BM_Greatest_Threat_Map_Wide)->Unit(benchmark::kMillisecond);

} // namespace techno_target_bench

// One frame of 200 aircraft and 200 jumpjets flying east over a 128 x 128 map, beside a plain
// loop that steps the same objects toward the same points with the same coordinate calls and the
// same tracker updates, but none of the decisions.
namespace flight_bench {

constexpr int FLYERS = 200;

class BenchFlyer : public locomotor_bench::BenchFoot {
public:
    ObjectTypeClass const* Class_Of() const override { return Type; }
    TechnoTypeClass const* Techno_Type_Class() const override { return Type; }
    bool Is_LZ_Clear(AbstractClass*) const override { return true; }
    void RemoveSight(bool, bool, bool, HouseClass*) override {}
#if TV2_EDITION_QM
    void UpdateSight(bool, bool, bool, HouseClass*, int) override {}
#else
    void UpdateSight(bool, bool, bool, HouseClass*) override {}
#endif
    void Assign_Destination(AbstractClass*, bool) override {}

    TechnoTypeClass* Type = nullptr;
};

template <class Locomotor> struct Flyers {
    explicit Flyers(RTTIType kind) {
        if (Rule == nullptr) Rule = new RulesClass;
        if (Scen == nullptr) Scen = new ScenarioClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 128, 128));
        // Open land everywhere, where a jumpjet's landing point can be found.
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
        }
        if (kind == RTTI_AIRCRAFT) {
            AircraftTypeClass* plane = new AircraftTypeClass("BENCHPLANE");
            plane->Speed = 20;
            plane->FlightLevel = 500;
            plane->SlowdownDistance = 600;
            plane->Landable = true;
            Type = plane;
        } else {
            UnitTypeClass* jet = new UnitTypeClass("BENCHJET");
            jet->SpeedType = SPEED_HOVER;
            jet->MovementZone = MZoneType(9);
            jet->JumpjetSpeed = 16;
            jet->JumpjetClimb = 8.0f;
            jet->JumpjetHeight = 500;
            jet->JumpjetAccel = 2.0f;
            Type = jet;
        }
        for (int i = 0; i < FLYERS; i++) {
            BenchFlyer* foot = new BenchFlyer;
            foot->Kind = kind;
            foot->Type = Type;
            foot->PrimaryFacing.Set_ROT(0);
            Locomotor* locomotor = new Locomotor;
            locomotor->AddRef();
            locomotor->Link_To_Object(foot);
            foot->Locomotor.Attach(static_cast<ILocomotion*>(locomotor));
            Feet.push_back(foot);
            Locomotors.push_back(locomotor);
            Restart(i);
        }
    }
    ~Flyers() {
        AircraftTracker.Clear();
        // Landings file them in the display's layers, which must not keep them.
        for (BenchFlyer* foot : Feet) {
            Map.Remove(foot);
            delete foot;
        }
        Map.Free_Cells();
    }

    Coord Goal(int i) const {
        // Inside the map's diamond, which lies around (128, 128).
        int const row = 110 + i / 20 * 4;
        int const column = 100 + i % 20 * 2;
        return Coord((column + 24) * 256 + 128, row * 256 + 128, 0);
    }

    // Back to its row's start, in the air for the aircraft, on the ground for the jumpjet.
    void Restart(int i) {
        BenchFlyer* foot = Feet[size_t(i)];
        Coord const goal = Goal(i);
        foot->Location = Coord(goal.X - 24 * 256, goal.Y, foot->Kind == RTTI_AIRCRAFT ? 500 : 0);
        foot->PrimaryFacing.Set(DirType{16383, 0});
        Locomotors[size_t(i)]->Move_To(goal);
        if (auto* fly = dynamic_cast<FlyLocomotionClass*>(Locomotors[size_t(i)])) fly->FlightLevel = 500;
    }

    void Frame_Of_Locomotors() {
        Frame++;
        for (int i = 0; i < FLYERS; i++) {
            Feet[size_t(i)]->Locomotor->Process();
            if (!Locomotors[size_t(i)]->Is_Moving()) Restart(i);
        }
    }

    // The same flyers toward the same points: direction, step, coordinate and tracker update.
    void Frame_Of_Plain_Steps() {
        Frame++;
        for (int i = 0; i < FLYERS; i++) {
            BenchFlyer* foot = Feet[size_t(i)];
            Coord const head = Goal(i);
            Coord const at = foot->Location;
            DirType const dir = DirType::From_Radians(
                fastmath::atan2(double(at.Y) - double(head.Y), double(head.X) - double(at.X)));
            double const angle = dir.Radians();
            int const step = 16;
            Coord const to(fastmath::Trunc32(double(at.X) + fastmath::cos(angle) * step),
                           fastmath::Trunc32(double(at.Y) - fastmath::sin(angle) * step), at.Z);
            foot->Mark(MARK_UP);
            foot->Set_Coord(to);
            foot->Mark(MARK_DOWN);
            Cell const cell = foot->Get_Cell();
            Cell const last = foot->GetLastFlightMapCoords();
            if (cell != last) AircraftTracker.Update(foot, last, cell);
        }
    }

    TechnoTypeClass* Type = nullptr;
    std::vector<BenchFlyer*> Feet;
    std::vector<Locomotor*> Locomotors;
};

template <class Locomotor> void Frame_Beside_Plain(benchmark::State& state, RTTIType kind) {
    Flyers<Locomotor> flyers(kind);
    bench::QuietStderr const quiet;
    // The ratio counter is the plain loop's time over the locomotors': the goal is at least 0.2.
    bench::Side_By_Side(
        state, double(FLYERS), [&] { flyers.Frame_Of_Locomotors(); }, [&] { flyers.Frame_Of_Plain_Steps(); },
        "Mflyers");
}

void BM_Flying_Aircraft(benchmark::State& state) {
    Frame_Beside_Plain<FlyLocomotionClass>(state, RTTI_AIRCRAFT);
}
BENCHMARK(BM_Flying_Aircraft)->Unit(benchmark::kMicrosecond);

void BM_Jumpjets(benchmark::State& state) {
    Frame_Beside_Plain<JumpjetLocomotionClass>(state, RTTI_UNIT);
}
BENCHMARK(BM_Jumpjets)->Unit(benchmark::kMicrosecond);

} // namespace flight_bench

// Sight on the move: 500 vehicles each step into the next cell, taking their sight back and
// applying it again, beside the map's reveal of the same circles called directly; the goal is a
// ratio (reference over ours) of at least 1 / 1.5. Then one frame of the techno layer's own
// step over 500 standing vehicles, timed alone.
namespace sight_bench {

constexpr int SEERS = 500;

void See(UnitClass* unit) {
#if TV2_EDITION_QM
    unit->UpdateSight(false, false, false, nullptr, 0);
#else
    unit->UpdateSight(false, false, false, nullptr);
#endif
}

struct Seers {
    Seers() {
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->LeptonsPerSightIncrease = 0;
        Rule->RevealByHeight = false;
        if (Scen == nullptr) Scen = new ScenarioClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        GameActive = true;
        ScenarioInit = 0;
        Type = new UnitTypeClass("BSEER");
        Type->Locomotor = CLSID{};
        Type->Sight = 6;
        Type->Strength = 100;
        Owner = new HouseClass(nullptr);
        Owner->ID = 0;
        PlayerPtr = Owner;
        for (int i = 0; i < SEERS; i++) {
            UnitClass* unit = new UnitClass(Type, Owner);
            unit->Strength = 100;
            unit->Location = Where(i, 0);
            unit->IsInsideMap = true;
            unit->IsInLimbo = false;
            unit->MissionTimer = 1000000;
            unit->TargetingTimer = 1000000;
            See(unit);
            All.push_back(unit);
        }
    }
    ~Seers() {
        for (UnitClass* unit : All) delete unit;
        PlayerPtr = nullptr;
        Map.Free_Cells();
    }

    // Rows of 25 around the map's middle, one cell east on odd steps.
    static Coord Where(int i, int step) {
        int const x = 70 + i % 25 * 2 + (step & 1);
        int const y = 50 + i / 25 * 2;
        return Coord(x * 256 + 128, y * 256 + 128, 0);
    }

    void Move_Ours() {
        Step++;
        for (int i = 0; i < SEERS; i++) {
            UnitClass* unit = All[size_t(i)];
            unit->RemoveSight(false, false, false, nullptr);
            unit->Location = Where(i, Step);
            See(unit);
        }
    }

    void Move_Reference() {
        Step++;
        for (int i = 0; i < SEERS; i++) {
            UnitClass* unit = All[size_t(i)];
            Coord const from = unit->Location;
            Map.RevealArea2(&from, 6, Owner, false, false, false, true, true);
            unit->Location = Where(i, Step);
            Coord const to = unit->Location;
            Map.RevealArea2(&to, 6, Owner, false, false, false, true, false);
        }
    }

    UnitTypeClass* Type = nullptr;
    HouseClass* Owner = nullptr;
    std::vector<UnitClass*> All;
    int Step = 0;
};

void BM_Sight_On_The_Move(benchmark::State& state) {
    Seers seers;
    bench::QuietStderr const quiet;
    bench::Side_By_Side(
        state, double(SEERS), [&] { seers.Move_Ours(); }, [&] { seers.Move_Reference(); }, "Mseers");
}
BENCHMARK(BM_Sight_On_The_Move)->Unit(benchmark::kMicrosecond);

void BM_Techno_Frame(benchmark::State& state) {
    Seers seers;
    bench::QuietStderr const quiet;
    for (auto _ : state) {
        Frame++;
        for (UnitClass* unit : seers.All) unit->TechnoClass::AI();
    }
    state.counters["technos"] = SEERS;
}
BENCHMARK(BM_Techno_Frame)->Unit(benchmark::kMicrosecond);

} // namespace sight_bench

// Drawing 500 vehicles from the voxel image cache with their health rows on a memory surface,
// beside blitting the same cached images and drawing the same pips with the blitters directly.
// The ratio counter is the direct blits' time over the techno drawing's: the goal is at least 0.5.
namespace drawing_bench {

constexpr int DRAWN = 500;
constexpr int POSES = 8;

// Solid, plainly lit and undisguised, so that nothing but the drawing runs.
class Drawn : public UnitClass {
public:
    using UnitClass::UnitClass;
    VisualType Visual_Character(bool, HouseClass const*) const override { return VISUAL_SOLID; }
    bool IsClearlyVisibleTo(HouseClass*) const override { return true; }
    bool IsDisguised() const override { return false; }
    int Apparent_Brightness(int light) const override { return light; }
    int Get_Z_Adjust() const override { return -1; }
};

float Still(int, int, int k) {
    return (k == 0 || k == 5 || k == 10) ? 1.0f : 0.0f;
}

struct Scene {
    Scene() : Surface(640, 480, 2), Depth(TRect<int>(0, 0, 640, 480)) {
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->ConditionRed = 0.25;
        Rule->ConditionYellow = 0.5;
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i) {
            Palette[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 2));
        }
        Scheme = new ColorScheme;
        Scheme->Drawer =
            new LightConvertClass(Palette, Palette, Surface, 1000, 1000, 1000, false, nullptr, 1);
        Owner = new HouseClass(nullptr);
        Owner->ColorScheme = ColorSchemes.ID(Scheme);
        Pips = Pip_Set();
        ObjectTypeClass::PipShapes = reinterpret_cast<ShapeSet const*>(Pips.data());
        Normal = new ConvertClass(Palette, Palette, Surface, 1, false);
        NormalDrawer = Normal;
        fixtures::VoxelSection block(12, 8, 6, 1);
        for (int z = 0; z < 6; ++z)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x) block.at(x, y, z) = 40 + x + 3 * y + 5 * z;
        fixtures::VoxelModel model;
        model.sections.push_back(block);
        Vxl = fixtures::vxl_file(model);
        Hva = fixtures::hva_file(1, 1, Still);
        RAMFileClass vxl(Vxl.data(), int(Vxl.size()));
        RAMFileClass hva(Hva.data(), int(Hva.size()));
        Voxel.VoxelLibrary = new VoxelLibrary(vxl, 0);
        Voxel.MotionLibrary = new MotionLibrary(hva);
        Type = new UnitTypeClass("BDRAWN");
        Type->Strength = 300;
        VoxelCameraMatrix.Make_Identity();
        VoxelDrawSystem::EnableLighting = 0;
        for (int i = 0; i < DRAWN; ++i) {
            Drawn* unit = new Drawn(Type, Owner);
            unit->Strength = 30 + (i * 7) % 270;
            Units.push_back(unit);
            At.push_back(Point2D{20 + (i * 37) % 600, 30 + (i * 53) % 440});
        }
        for (int pose = 0; pose < POSES; ++pose) Poses[pose] = Pose(pose);
        LogicalSurface = &Surface;
        DepthBuffer = &Depth;
        Draw_Ours(); // fills the cache
    }
    ~Scene() {
        LogicalSurface = nullptr;
        DepthBuffer = nullptr;
        ObjectTypeClass::Clear_Voxel_Indexes();
        for (Drawn* unit : Units) delete unit;
        delete Owner;
        delete Scheme;
        ObjectTypeClass::PipShapes = nullptr;
        NormalDrawer = nullptr;
        delete Normal;
    }
    static std::vector<uint8_t> Pip_Set() {
        std::vector<fixtures::ShapeFrame> frames;
        for (int f = 0; f < 21; ++f)
            frames.push_back(fixtures::pattern_frame(0, 0, 3, 3, unsigned(60 + f), false));
        return fixtures::make_shape_file(3, 3, frames);
    }
    static Matrix3D Pose(int pose) {
        Matrix3D matrix;
        matrix.Make_Identity();
        matrix.Rotate_Z(float(pose * 3.141592653589793 / 4));
        return matrix;
    }
    void Draw_Ours() {
        TRect<int> const clip = Surface.Get_Rect();
        ObjectTypeClass::FrameCacheType* const cache = &Type->VoxelFrameCaches[0];
        for (int i = 0; i < DRAWN; ++i) {
            Units[i]->Draw_Voxel(Voxel, 0, i % POSES, cache, clip, At[i], Poses[i % POSES], 1000,
                                 ShapeFlags_Type(0)
#if TV2_EDITION_QM
                                     ,
                                 0
#endif
            );
            Units[i]->Draw_Health_Bar(At[i], clip, false);
        }
    }
    // The same entries through the same blitter, and the same pips, without the techno's steps.
    void Draw_Reference() {
        TRect<int> const clip = Surface.Get_Rect();
        ObjectTypeClass::FrameCacheType const& cache = Type->VoxelFrameCaches[0];
        ConvertClass& drawer = *Scheme->Drawer;
        RLEBlitter* const blitter = drawer.RLEBlitter_From_Flags(ShapeFlags_Type(0x2800));
        for (int i = 0; i < DRAWN; ++i) {
            StaticBufferClass::Entry const* const entry = cache[i % POSES];
            if (entry == nullptr || blitter == nullptr) continue;
            int size = 0;
            for (int row = 0; row < entry->Height; ++row)
                size += entry->Rows[size] | entry->Rows[size + 1] << 8;
            BSurface encoded(size, 1, 1, entry->Rows);
            TRect<int> const whole(0, 0, entry->Width, entry->Height);
            RLE_Blit(Surface, clip,
                     TRect<int>(At[i].X + entry->X, At[i].Y + entry->Y, entry->Width, entry->Height), encoded,
                     whole, whole, *blitter, -1, ZGradientType(2), 1000, 0, nullptr, Point2D{0, 0}
#if TV2_EDITION_QM
                     ,
                     0
#endif
            );
            int const filled = std::clamp(int(Units[i]->Strength * 17 / 300), 1, 17);
            for (int p = 0; p < filled; ++p) {
                Draw_Shape(Surface, *Normal, ObjectTypeClass::PipShapes, 16,
                           Point2D{At[i].X - 15 + 2 * p, At[i].Y - 25}, clip, ShapeFlags_Type(0x600));
            }
        }
    }

    BSurface Surface;
    ZBuffer Depth;
    PaletteClass Palette;
    ColorScheme* Scheme = nullptr;
    ConvertClass* Normal = nullptr;
    HouseClass* Owner = nullptr;
    UnitTypeClass* Type = nullptr;
    std::vector<uint8_t> Pips, Vxl, Hva;
    VoxelDataStruct Voxel;
    std::vector<Drawn*> Units;
    std::vector<Point2D> At;
    Matrix3D Poses[POSES];
};

void BM_Draw_Cached_Units(benchmark::State& state) {
    Scene scene;
    bench::Side_By_Side(
        state, DRAWN, [&] { scene.Draw_Ours(); }, [&] { scene.Draw_Reference(); }, "units_per_us", 1e6);
}
BENCHMARK(BM_Draw_Cached_Units)->Unit(benchmark::kMillisecond);

} // namespace drawing_bench

// The harvester's ring scan on a 128 x 128 map beside a brute-force pass that tests every cell of
// the map inside the radius and keeps the nearest ring's richest cell, the first met on a tie:
// both give the same cell. Near: resource within 10 cells, radius 10. Far: none within 39 rings,
// radius 40, so the scan runs to its end.
namespace techno_verdite_bench {

struct Fields {
    explicit Fields(bool near) {
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 128, 128));
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
            ground.Build = true;
        }
        GameActive = true;
        ScenarioInit = 0;
        Image = new OverlayTypeClass("BRESIMG");
        Image->IsVerdite = true;
        Image->Land = LAND_VERDITE;
        Kind = new VerditeClass("BRES");
        Kind->Image = Image;
        Kind->NumImages = 1;
        Kind->Value = 25;
        Type = new UnitTypeClass("BHARV");
        Type->Locomotor = CLSID{};
        Type->SpeedType = SPEED_TRACK;
        Type->MovementZone = MZONE_NORMAL;
        Side = new HouseClass(nullptr);
        Harvester = new UnitClass(Type, Side);
        Harvester->Unlimbo(Coord(CX * 256 + 128, CY * 256 + 128, 0), DirType{0, 0});
        std::mt19937 rng(near ? 40 : 41);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            cell->VisFlags |= CellClass::VIS_MAPPED;
            int const ring = Ring(cell->CellID);
            // Patches far out on both fields; a few near cells on the near one.
            bool const lay =
                near ? (ring >= 6 && ring <= 9 && rng() % 16 == 0) || (ring > 12 && rng() % 4 == 0)
                     : ring >= 41 && rng() % 4 == 0;
            if (!lay) continue;
            cell->Land = LAND_VERDITE;
            cell->OverlayTypeIndex = OverlayType(Image->HeapID);
            cell->OverlayData = static_cast<unsigned char>(rng() % 12);
        }
    }
    ~Fields() {
        delete Harvester;
        delete Side;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Map.Free_Cells();
        Clear_Rules_World();
    }

    static int Ring(Cell const& cell) { return std::max(std::abs(cell.X - CX), std::abs(cell.Y - CY)); }

    // Where the ring scan meets the cell within its ring; a corner is met first where its lower
    // place lies.
    static int Order(Cell const& cell) {
        int const dx = cell.X - CX, dy = cell.Y - CY, r = Ring(cell);
        int order = 1 << 30;
        if (dy == -r) order = std::min(order, 4 * (dx + r) + 0);
        if (dy == r) order = std::min(order, 4 * (dx + r) + 1);
        if (dx == -r) order = std::min(order, 4 * (dy + r) + 2);
        if (dx == r) order = std::min(order, 4 * (dy + r) + 3);
        return order;
    }

    Cell Brute(int radius) {
        Cell best = CELL_NONE;
        int best_ring = 0, best_value = -1, best_order = 0;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            Cell here = cell->CellID;
            int const ring = Ring(here);
            if (ring < 1 || ring >= radius) continue;
            if (!Harvester->Verdite_Check(here)) continue;
            int const value = cell->Verdite_Value();
            int const order = Order(here);
            bool const better =
                best_value == -1 || ring < best_ring ||
                (ring == best_ring && (value > best_value || (value == best_value && order < best_order)));
            if (better) {
                best = here;
                best_ring = ring;
                best_value = value;
                best_order = order;
            }
        }
        return best;
    }

    Cell Scan(int radius) {
#if TV2_EDITION_QM
        return Harvester->FootClass::ScanForVerdite(radius, 0);
#else
        return Harvester->Search_For_Verdite(radius, false);
#endif
    }

    static constexpr short CX = 128, CY = 128;
    OverlayTypeClass* Image = nullptr;
    VerditeClass* Kind = nullptr;
    UnitTypeClass* Type = nullptr;
    HouseClass* Side = nullptr;
    UnitClass* Harvester = nullptr;
};

void Scan_Beside_Brute(benchmark::State& state, bool near, int radius) {
    bench::QuietStderr const quiet;
    Fields field(near);
    Cell const scanned = field.Scan(radius);
    if (scanned != field.Brute(radius) || (near && scanned == CELL_NONE)) {
        state.SkipWithError("the ring scan and the brute-force pass disagree");
        return;
    }
    // The ratio counter is the brute force's time over the scan's.
    bench::Side_By_Side(
        state, 1.0, [&] { benchmark::DoNotOptimize(field.Scan(radius)); },
        [&] { benchmark::DoNotOptimize(field.Brute(radius)); }, "Mscans");
}

// Goal: the scan takes at most 0.5 x the brute force's time (ratio at least 2).
void BM_Verdite_Scan_Near(benchmark::State& state) {
    Scan_Beside_Brute(state, true, 10);
}
BENCHMARK(BM_Verdite_Scan_Near)->Unit(benchmark::kMicrosecond);

// Goal: at most 1.5 x the brute force's time (ratio at least 0.67).
void BM_Verdite_Scan_Far(benchmark::State& state) {
    Scan_Beside_Brute(state, false, 40);
}
BENCHMARK(BM_Verdite_Scan_Far)->Unit(benchmark::kMicrosecond);

} // namespace techno_verdite_bench

namespace group_order_bench {

// The frame after a group order: 100 vehicles in a block are told to drive to one far cell, the
// order is shared out around it and executed on every vehicle, and the vehicles run their frame
// (the move starts and each finds its path); beside 100 Find_Path calls made directly from the same
// vehicles to the cells the sharing handed out. The goal: at most 1.2 times the searches' time
// (the counter frame_over_paths). Both start from vehicles made afresh outside the timing.

constexpr int GROUP = 100;

struct GroupOrder {
    GroupOrder() {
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
        // The visible area and its movement zones: the sharing casts its rays inside the one, the
        // path finder plans through the other.
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 126, 126));
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = 0;
            record.Passability = (unsigned char)PASSABILITY_CLEAR;
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
        Register_Track_Locomotors(&Cookie, &ShipCookie);
        Type = new UnitTypeClass("BGROUP");
        Type->Strength = 100;
        Type->Locomotor = LocomotionClass::CLSIDs::Drive;
        Type->SpeedType = SPEED_TRACK;
        House = new HouseClass(nullptr);
        PlayerPtr = House;
        Make();
        Order();
        for (UnitClass* unit : All) {
            Coord const to = unit->Destination != nullptr ? unit->Destination->Center_Coord() : Far_Coord();
            Handed.push_back(Cell(short(to.X / 256), short(to.Y / 256)));
        }
    }
    ~GroupOrder() {
        Remove();
        CoRevokeClassObject(Cookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        PlayerPtr = nullptr;
        delete House;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        GameActive = false;
    }

    static Cell Far() { return Cell(120, 79); }
    static Coord Far_Coord() { return Coord(120 * 256 + 128, 79 * 256 + 128, 0); }

    void Remove() {
        for (UnitClass* unit : All) delete unit;
        All.clear();
        Process_Deferred_Deletion();
    }
    // A 10 x 10 block two cells apart, 42 to 60 cells west of the goal.
    void Make() {
        Remove();
        for (int i = 0; i < GROUP; ++i) {
            int const x = 60 + (i % 10) * 2, y = 70 + (i / 10) * 2;
            UnitClass* unit = new UnitClass(Type, House);
            unit->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{16384, 0});
            unit->Set_Mission(MISSION_GUARD);
            All.push_back(unit);
        }
    }
    // The order as every machine executes it: shared out, then each vehicle's event.
    void Order() {
        MirrorList.Clear();
        for (UnitClass* unit : All)
            MirrorList.Add(EventClass(House->ID, TargetClass(unit), MISSION_MOVE, TargetClass(),
                                      TargetClass(&Map[Far()]), TargetClass()));
        Spread_Units_Around_Cell(0, MirrorList.Count);
        while (MirrorList.Count > 0) {
            MirrorList.First().Execute();
            MirrorList.Next();
        }
    }
    void Order_And_Frame() {
        Order();
        Frame++;
        for (UnitClass* unit : All) unit->AI();
    }
    // The searches alone, each vehicle lifted off its cell as its own path search does.
    void Paths() {
        for (size_t i = 0; i < All.size(); ++i) {
            UnitClass* unit = All[i];
            unit->Mark(MARK_UP);
            PathStruct* path = unit->Find_Path(Handed[i], Buffer, BUFFER, MOVE_OK, 0, 0);
            benchmark::DoNotOptimize(path);
            unit->Mark(MARK_DOWN);
        }
    }

    enum { BUFFER = 2000 };
    FacingType Buffer[BUFFER];
    UnitTypeClass* Type = nullptr;
    HouseClass* House = nullptr;
    DWORD Cookie = 0, ShipCookie = 0;
    std::vector<UnitClass*> All;
    std::vector<Cell> Handed;
};

void BM_Group_Order_Frame(benchmark::State& state) {
    bench::QuietStderr const quiet;
    GroupOrder group;
    using Clock = std::chrono::steady_clock;
    double frame_seconds = 0, path_seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        group.Make();
        state.ResumeTiming();
        auto const t0 = Clock::now();
        group.Order_And_Frame();
        auto const t1 = Clock::now();
        state.PauseTiming();
        group.Make();
        state.ResumeTiming();
        auto const t2 = Clock::now();
        group.Paths();
        auto const t3 = Clock::now();
        frame_seconds += std::chrono::duration<double>(t1 - t0).count();
        path_seconds += std::chrono::duration<double>(t3 - t2).count();
    }
    double const n = double(state.iterations());
    // What the searches found: the mean path length, and how many cells the sharing handed out.
    group.Make();
    double steps = 0;
    for (size_t i = 0; i < group.All.size(); ++i) {
        group.All[i]->Mark(MARK_UP);
        PathStruct* path =
            group.All[i]->Find_Path(group.Handed[i], group.Buffer, GroupOrder::BUFFER, MOVE_OK, 0, 0);
        if (path != nullptr) steps += path->Length;
        group.All[i]->Mark(MARK_DOWN);
    }
    state.counters["mean_path"] = steps / double(group.All.size());
    int distinct = 0;
    for (size_t i = 0; i < group.Handed.size(); ++i)
        if (std::find(group.Handed.begin(), group.Handed.begin() + long(i), group.Handed[i]) ==
            group.Handed.begin() + long(i))
            distinct++;
    state.counters["cells_handed"] = distinct;
    state.counters["frame_us"] = frame_seconds / n * 1e6;
    state.counters["paths_us"] = path_seconds / n * 1e6;
    state.counters["frame_over_paths"] = frame_seconds / path_seconds;
}
BENCHMARK(BM_Group_Order_Frame)->Unit(benchmark::kMillisecond);

} // namespace group_order_bench

// ---- Reinforcements ----
// A 20-member edge team and a 20-soldier drop-pod team brought in by Do_Reinforcements on a
// 64 x 64 map, beside a loop that makes the same objects and puts them down at the same cells
// directly (the drop pod's: the plane at its start and the soldiers in its hold). Both delete what
// they made after each call, the same way.
namespace techno_reinf_bench {

constexpr int MEMBERS = 20;

struct Arrivals {
    Arrivals() {
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5EED);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 64, 64));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 64, 64));
        for (int i = 0; i < int(std::size(Ground)); i++) {
            SavedGround.push_back(Ground[i]);
            for (float& cost : Ground[i].Cost) cost = 1.0f;
        }
        GameActive = true;
        ScenarioInit = 0;
        House = new HouseClass(nullptr);
        Tank = new UnitTypeClass("RBTANK");
        Tank->Locomotor = CLSID{};
        Tank->SpeedType = SPEED_TRACK;
        Soldier = new InfantryTypeClass("RBMAN");
        Soldier->Locomotor = CLSID{};
        Soldier->SpeedType = SPEED_FOOT;
        Plane = new AircraftTypeClass("PDPLANE");
        Plane->Locomotor = CLSID{};
        Edge = Map.Calculated_Cell(SourceType(0), Cell(64, 64), CELL_NONE, SPEED_TRACK, false, MZONE_NORMAL);
        Start =
            Map.Calculated_Cell(SourceType(0), Cell(64, 64), CELL_NONE, SPEED_WINGED, false, MZONE_NORMAL);
        Scen->Set_Waypoint(0, Edge);
        Scen->Set_Waypoint(1, Cell(64, 64));
        Scen->Set_Waypoint(2, Start);
        Tanks = new TaskForceClass("RBTANKS");
        Men = new TaskForceClass("RBMEN");
        Script = new ScriptTypeClass("RBSCRIPT");
        EdgeTeam = new TeamTypeClass("RBEDGE");
        PodTeam = new TeamTypeClass("RBPOD");
        Tanks->Count = 1;
        Tanks->Members[0] = {MEMBERS, Tank};
        Men->Count = 1;
        Men->Members[0] = {MEMBERS, Soldier};
        Script->Add_Mission(5, 0);
        EdgeTeam->TaskForce = Tanks;
        EdgeTeam->Script = Script;
        EdgeTeam->House = House;
        EdgeTeam->Waypoint = 0;
        PodTeam->TaskForce = Men;
        PodTeam->Script = Script;
        PodTeam->House = House;
        PodTeam->Droppod = true;
        PodTeam->UseTransportOrigin = true;
        PodTeam->TransportWaypoint = 2;
    }
    ~Arrivals() {
        Clear();
        delete PodTeam;
        delete EdgeTeam;
        delete Script;
        delete Men;
        delete Tanks;
        for (size_t i = 0; i < SavedGround.size(); i++) Ground[i] = SavedGround[i];
        delete Plane;
        delete Soldier;
        delete Tank;
        delete House;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Map.Free_Cells();
        Clear_Rules_World();
    }
    void Clear() {
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
    }
    void Edge_Reference() {
        std::vector<UnitClass*> made;
        for (int i = 0; i < MEMBERS; i++) made.push_back(static_cast<UnitClass*>(Tank->Create_One_Of(House)));
        ++ScenarioInit;
        for (UnitClass* unit : made) {
            unit->Unlimbo(Coord(Edge.X * 256 + 128, Edge.Y * 256 + 128, 0), DirType{0, 0});
            unit->QueueMission(MISSION_GUARD, false);
            unit->Commence();
        }
        --ScenarioInit;
        Clear();
    }
    void Pod_Reference() {
        AircraftClass* plane = static_cast<AircraftClass*>(Plane->Create_One_Of(House));
        ++ScenarioInit;
        plane->Unlimbo(Coord(Start.X * 256 + 128, Start.Y * 256 + 128, 0), DirType{0, 0});
        --ScenarioInit;
        for (int i = 0; i < MEMBERS; i++)
            plane->Cargo.Attach(static_cast<FootClass*>(Soldier->Create_One_Of(House)));
        plane->Commence();
        Clear();
    }

    HouseClass* House = nullptr;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    AircraftTypeClass* Plane = nullptr;
    Cell Edge;
    Cell Start;
    TaskForceClass* Tanks = nullptr;
    TaskForceClass* Men = nullptr;
    ScriptTypeClass* Script = nullptr;
    TeamTypeClass* EdgeTeam = nullptr;
    TeamTypeClass* PodTeam = nullptr;
    std::vector<GroundType> SavedGround;
};

// Goal: at most 2 x the direct loop's time (ratio at least 0.5).
void BM_Reinforce_Edge_Team(benchmark::State& state) {
    bench::QuietStderr const quiet;
    Arrivals arrivals;
    bench::Side_By_Side(
        state, MEMBERS,
        [&] {
            Do_Reinforcements(arrivals.EdgeTeam, -1);
            arrivals.Clear();
        },
        [&] { arrivals.Edge_Reference(); }, "Mmembers");
}
BENCHMARK(BM_Reinforce_Edge_Team)->Unit(benchmark::kMicrosecond);

// Goal: at most 2 x the direct loop's time (ratio at least 0.5).
void BM_Reinforce_Drop_Pod_Team(benchmark::State& state) {
    bench::QuietStderr const quiet;
    Arrivals arrivals;
    bench::Side_By_Side(
        state, MEMBERS,
        [&] {
            Do_Reinforcements(arrivals.PodTeam, 1);
            arrivals.Clear();
        },
        [&] { arrivals.Pod_Reference(); }, "Mmembers");
}
BENCHMARK(BM_Reinforce_Drop_Pod_Team)->Unit(benchmark::kMicrosecond);

} // namespace techno_reinf_bench

BENCHMARK_MAIN();
