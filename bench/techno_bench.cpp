// The detach notice of dying objects: 100 of 1,000 vehicles die, and every vehicle lets go of
// each of them through its Detach (its targets, links, destinations and both destination lists),
// beside a plain loop that compares and clears the same pointer fields. Both restore the links
// first, the same way, so each pass finds the same work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/drive.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "tests/engine/rules/rules_world.h"
#include "units/unit.h"
#include "units/unittype.h"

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
                auto const forget = [thing](auto*& field) {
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
    int const saved_stderr = dup(2);
    int const null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    // The ratio counter is the plain loop's time over Detach's: the goal is at least 0.25.
    bench::Side_By_Side(
        state, double(DYING) * TECHNOS, [&] { crowd.Detach_All(); }, [&] { crowd.Plain_Loop(); }, "Mnotices");
    dup2(saved_stderr, 2);
    close(saved_stderr);
    close(null);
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
    int const saved_stderr = dup(2);
    int const null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    {
        Drivers drivers;
        // The ratio counter is the plain walk's time over Process's: the goal is at least 0.2.
        bench::Side_By_Side(
            state, 1.0, [&] { drivers.Process_All(); }, [&] { drivers.Plain_Loop(); }, "Mframes");
        // Frames a microsecond, turned round.
        state.counters["us_per_frame"] = 1.0 / state.counters["ours_Mframes"];
    }
    dup2(saved_stderr, 2);
    close(saved_stderr);
    close(null);
}
BENCHMARK(BM_Drive_Frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
