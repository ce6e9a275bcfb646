// The aircraft tracker's radius query over 1,000 flyers on a 256 x 255 map, radius 1 to 11, beside
// a scan of every flyer that keeps those standing in the regions the query visits: both give the
// same flyers, and the ratio says how much the regions save. And the logic frame over 500 vehicles
// idle in Guard on a 128 x 128 map beside a loop that only asks each one's mission timer; the same
// for 500 soldiers. And an aircraft's search for a landing zone (New_LZ, which asks Cell_Seems_Ok
// of each cell it tries) among 200 landed aircraft and 100 buildings, beside the same rings
// answered from each cell's own occupiers: both find the same cells. And 200 demo tanks drawn from
// warm image caches beside the same tanks rendered afresh with the caches off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "display/mouse.h"
#include "game/logic.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/fastmath.h"
#include "rules/rules.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "map/cell.h"
#include "units/atracker.h"
#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/motlib.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "tests/fixtures/demo_art.h"
#include "tests/fixtures/voxel_files.h"
#include "bench/side_by_side.h"

namespace {

// ---- landing zones ----

constexpr int LZ_PLANES = 200;
constexpr int LZ_BUILDINGS = 100;
constexpr int LZ_QUERIES = 64;

// Both sides ask the same landing-zone check; the techno layer's own walks every aircraft for each
// cell, which would hide the difference measured, so here a cell without a building answers.
class BenchFlyer : public AircraftClass {
public:
    BenchFlyer(AircraftTypeClass* type, HouseClass* house) : AircraftClass(type, house) {}
    bool Is_LZ_Clear(AbstractClass* zone) const override {
        return zone != nullptr && zone->Fetch_RTTI() == RTTI_CELL &&
               static_cast<CellClass*>(zone)->Cell_Building() == nullptr;
    }
};

struct LandingWorld {
    std::vector<BenchFlyer*> planes;
    std::vector<Cell> asked;
    Random2Class start{0};
};

// Aircraft and buildings crowded on a square of 25 x 25 cells of a 64 x 64 map, one to a cell;
// the places asked for lie on the same square.
LandingWorld const& The_Landing_World() {
    static LandingWorld const world = [] {
        LandingWorld w;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.LocalSize = TRect<int>(0, 0, 0, 0);
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 64, 64));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 64, 64));
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
            ground.Build = true;
        }
        if (Rule == nullptr) Rule = new RulesClass;
        if (Scen == nullptr) Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(200);
        GameActive = true;
        ScenarioInit = 0;
        static AircraftTypeClass type("BHELI");
        type.Strength = 200;
        type.Landable = true;
        type.Selectable = true;
        static BuildingTypeClass pad("BPAD");
        static HouseClass house(new HouseTypeClass("Airland"));
        std::mt19937 rng(200);
        std::vector<Cell> free;
        for (int x = 52; x < 77; ++x)
            for (int y = 52; y < 77; ++y) free.push_back(Cell(short(x), short(y)));
        std::shuffle(free.begin(), free.end(), rng);
        size_t next = 0;
        for (int n = 0; n < LZ_BUILDINGS; ++n) {
            Cell const cell = free[next++];
            BuildingClass* building = new BuildingClass(&pad, &house);
            building->Location = Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
            building->IsInLimbo = false;
            Map[cell].Occupy_Down(building);
        }
        while (int(w.planes.size()) < LZ_PLANES && next < free.size()) {
            Cell const cell = free[next++];
            BenchFlyer* plane = new BenchFlyer(&type, &house);
            if (!plane->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0})) {
                delete plane;
                continue;
            }
            w.planes.push_back(plane);
        }
        if (int(w.planes.size()) < LZ_PLANES) {
            std::fprintf(stderr, "units_bench: only %d of %d aircraft found room\n", int(w.planes.size()),
                         LZ_PLANES);
            std::abort();
        }
        for (int q = 0; q < LZ_QUERIES; ++q)
            w.asked.push_back(Cell(short(52 + rng() % 25u), short(52 + rng() % 25u)));
        w.start = Scen->RandomNumber;
        return w;
    }();
    return world;
}

// The reference: the same rings, a cell taken when no other aircraft is among its occupiers.
bool Reference_Free(AircraftClass const* plane, Cell const& cell) {
    if (!Map.In_Local_Radar(cell, true)) return true;
    for (ObjectClass const* o = Map[cell].OccupierPtr; o != nullptr; o = o->NextObject) {
        if (o != plane && o->Fetch_RTTI() == RTTI_AIRCRAFT) return false;
    }
    return true;
}

AbstractClass* Reference_New_LZ(AircraftClass const* plane, CellClass* lz) {
    if (plane->Is_LZ_Clear(lz) && Reference_Free(plane, lz->CellID)) return lz;
    Cell last = CELL_NONE;
    for (int r = 0; r < Rule->LZSearchDistance / 256; ++r) {
        int const first = Scen->RandomNumber(0, 7);
        for (int i = 0; i < 8; ++i) {
            short const dir = short(((first + i) & 7) * 0x2000);
            double const angle = (double(dir) - double(0x3FFF)) * -9.587672516830327e-05;
            Cell const cell(short(lz->CellID.X + int(double(r) * fastmath::cos(angle))),
                            short(lz->CellID.Y - int(double(r) * fastmath::sin(angle))));
            bool const repeat = cell == last;
            last = cell;
            if (repeat || !Map.In_Local_Radar(cell, true)) continue;
            if (plane->Is_LZ_Clear(&Map[cell]) && Reference_Free(plane, cell)) return &Map[cell];
        }
    }
    return lz;
}

void BM_Landing_Zone_Search(benchmark::State& state) {
    bench::QuietStderr quiet;
    LandingWorld const& world = The_Landing_World();
    std::vector<AbstractClass*> ours(LZ_QUERIES), reference(LZ_QUERIES);
    auto run = [&](std::vector<AbstractClass*>& found, bool reference_side) {
        Scen->RandomNumber = world.start;
        for (int q = 0; q < LZ_QUERIES; ++q) {
            BenchFlyer const* plane = world.planes[size_t(q) % world.planes.size()];
            CellClass* lz = &Map[world.asked[size_t(q)]];
            found[size_t(q)] = reference_side ? Reference_New_LZ(plane, lz) : plane->New_LZ(lz);
        }
        benchmark::DoNotOptimize(found.data());
    };
    run(ours, false);
    run(reference, true);
    if (ours != reference) {
        state.SkipWithError("the search and the reference found different cells");
        return;
    }
    bench::Side_By_Side(
        state, LZ_QUERIES, [&] { run(ours, false); }, [&] { run(reference, true); }, "Msearches");
}
BENCHMARK(BM_Landing_Zone_Search);

// What the machine sets: the search must also keep off the cells other foot objects head for,
// which no cell's list of occupiers shows, so each search walks every foot object once. Here the
// reference does that walk too, over plain records of the same objects' cells and destinations
// made beforehand, marking them in a flat grid that it clears after each search.
void BM_Landing_Zone_Search_Beside_Foot_Walk(benchmark::State& state) {
    bench::QuietStderr quiet;
    LandingWorld const& world = The_Landing_World();
    struct Held {
        Cell At;
        Cell Heading;
        FootClass const* Who;
    };
    std::vector<Held> feet;
    for (int i = 0; i < Feet.Count(); ++i) {
        FootClass const* const foot = Feet[i];
        if (foot == nullptr || foot->IsInLimbo) continue;
        Cell heading = CELL_NONE;
        if (foot->Destination != nullptr && foot->Destination->Fetch_RTTI() == RTTI_CELL)
            heading = static_cast<CellClass const*>(foot->Destination)->CellID;
        feet.push_back({foot->Get_Cell(), heading, foot});
    }
    std::vector<unsigned char> marks(size_t(1) << 16, 0);
    auto const key = [](Cell const& cell) { return size_t(uint8_t(cell.Y)) << 8 | uint8_t(cell.X); };
    std::vector<AbstractClass*> ours(LZ_QUERIES), reference(LZ_QUERIES);
    auto const reference_search = [&](BenchFlyer const* plane, CellClass* lz) -> AbstractClass* {
        for (Held const& held : feet) {
            if (held.Who == plane) continue;
            marks[key(held.At)] = 1;
            if (held.Heading != CELL_NONE) marks[key(held.Heading)] = 1;
        }
        auto const free = [&](Cell const& cell) {
            return !Map.In_Local_Radar(cell, true) || marks[key(cell)] == 0;
        };
        AbstractClass* found = lz;
        if (!(plane->Is_LZ_Clear(lz) && free(lz->CellID))) {
            Cell last = CELL_NONE;
            bool done = false;
            for (int r = 0; r < Rule->LZSearchDistance / 256 && !done; ++r) {
                int const first = Scen->RandomNumber(0, 7);
                for (int i = 0; i < 8; ++i) {
                    short const dir = short(((first + i) & 7) * 0x2000);
                    double const angle = (double(dir) - double(0x3FFF)) * -9.587672516830327e-05;
                    Cell const cell(short(lz->CellID.X + int(double(r) * fastmath::cos(angle))),
                                    short(lz->CellID.Y - int(double(r) * fastmath::sin(angle))));
                    bool const repeat = cell == last;
                    last = cell;
                    if (repeat || !Map.In_Local_Radar(cell, true)) continue;
                    if (plane->Is_LZ_Clear(&Map[cell]) && free(cell)) {
                        found = &Map[cell];
                        done = true;
                        break;
                    }
                }
            }
        }
        for (Held const& held : feet) {
            marks[key(held.At)] = 0;
            if (held.Heading != CELL_NONE) marks[key(held.Heading)] = 0;
        }
        return found;
    };
    auto run = [&](std::vector<AbstractClass*>& found, bool reference_side) {
        Scen->RandomNumber = world.start;
        for (int q = 0; q < LZ_QUERIES; ++q) {
            BenchFlyer const* plane = world.planes[size_t(q) % world.planes.size()];
            CellClass* lz = &Map[world.asked[size_t(q)]];
            found[size_t(q)] = reference_side ? reference_search(plane, lz) : plane->New_LZ(lz);
        }
        benchmark::DoNotOptimize(found.data());
    };
    run(ours, false);
    run(reference, true);
    if (ours != reference) {
        state.SkipWithError("the search and the reference found different cells");
        return;
    }
    bench::Side_By_Side(
        state, LZ_QUERIES, [&] { run(ours, false); }, [&] { run(reference, true); }, "Msearches");
    state.counters["feet"] = double(feet.size());
}
BENCHMARK(BM_Landing_Zone_Search_Beside_Foot_Walk);

// ---- the tracker and the idle frame ----

constexpr int FLYERS = 1000;
constexpr int QUERIES = 64;

// Stand-ins for the flyers: addresses the tracker files and hands back, never followed, each with
// the cell it was filed under.
unsigned char Tags[FLYERS];
TechnoClass* Tag(int n) {
    return reinterpret_cast<TechnoClass*>(&Tags[n]);
}

struct World {
    std::vector<Cell> flyer_cells;
    std::vector<CellClass> centres;
};

World const& The_World() {
    static World const world = [] {
        World w;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 256, 255));
        std::mt19937 rng(83);
        int const span = Map.MapSize.Width + Map.MapSize.Height;
        AircraftTracker.Clear();
        for (int n = 0; n < FLYERS; ++n) {
            Cell const cell(short(rng() % unsigned(span)), short(rng() % unsigned(span)));
            w.flyer_cells.push_back(cell);
            AircraftTracker.Bins[AircraftTracker.GetVectorIndex(cell)].Add(Tag(n));
        }
        w.centres.resize(QUERIES);
        for (CellClass& centre : w.centres)
            centre.CellID = Cell(short(rng() % unsigned(span)), short(rng() % unsigned(span)));
        return w;
    }();
    return world;
}

// The regions one query visits, found by filing one marker per region.
std::vector<bool> Visited_Regions(CellClass const& centre, int radius) {
    AircraftTrackerClass probe;
    for (int i = 0; i < AircraftTrackerClass::REGION_COUNT; ++i)
        probe.Bins[i].Add(reinterpret_cast<TechnoClass*>(static_cast<uintptr_t>(i + 1)));
    probe.FillCurrentVector(&centre, radius);
    std::vector<bool> visited(AircraftTrackerClass::REGION_COUNT, false);
    while (TechnoClass* marker = probe.Get()) visited[size_t(reinterpret_cast<uintptr_t>(marker) - 1)] = true;
    probe.Clear();
    return visited;
}

std::vector<TechnoClass*> Ours(World const& world, int q, int radius) {
    AircraftTracker.FillCurrentVector(&world.centres[size_t(q)], radius);
    std::vector<TechnoClass*> found;
    while (TechnoClass* flyer = AircraftTracker.Get()) found.push_back(flyer);
    return found;
}

std::vector<TechnoClass*> Scan(World const& world, std::vector<bool> const& visited) {
    std::vector<TechnoClass*> found;
    for (int n = 0; n < FLYERS; ++n) {
        if (visited[size_t(AircraftTracker.GetVectorIndex(world.flyer_cells[size_t(n)]))])
            found.push_back(Tag(n));
    }
    return found;
}

void BM_Radius_Query(benchmark::State& state) {
    World const& world = The_World();
    int const radius = int(state.range(0));
    std::vector<std::vector<bool>> visited;
    for (int q = 0; q < QUERIES; ++q) {
        visited.push_back(Visited_Regions(world.centres[size_t(q)], radius));
        std::vector<TechnoClass*> ours = Ours(world, q, radius);
        std::vector<TechnoClass*> scan = Scan(world, visited.back());
        std::sort(ours.begin(), ours.end());
        std::sort(scan.begin(), scan.end());
        if (ours != scan) {
            std::fprintf(stderr, "units_bench: query %d, radius %d: the query and the scan disagree\n", q,
                         radius);
            std::abort();
        }
    }
    size_t kept = 0;
    bench::Side_By_Side(
        state, QUERIES,
        [&] {
            for (int q = 0; q < QUERIES; ++q) kept += Ours(world, q, radius).size();
            benchmark::DoNotOptimize(kept);
        },
        [&] {
            for (int q = 0; q < QUERIES; ++q) kept += Scan(world, visited[size_t(q)]).size();
            benchmark::DoNotOptimize(kept);
        },
        "Mqueries");
}
BENCHMARK(BM_Radius_Query)->DenseRange(1, 11);

constexpr int GUARDS = 500;

// Vehicles in Guard whose mission timers run far ahead, spread over the map, all in the logic layer.
std::vector<UnitClass*> const& The_Guards() {
    static std::vector<UnitClass*> const guards = [] {
        std::vector<UnitClass*> g;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.LocalSize = TRect<int>(0, 0, 0, 0);
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 128, 128));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 128, 128));
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
            ground.Build = true;
        }
        // Run alone, no earlier world has made the rules the guards' frames read.
        if (Rule == nullptr) Rule = new RulesClass;
        if (Scen == nullptr) Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(500);
        GameActive = true;
        ScenarioInit = 0;
        static UnitTypeClass type("BGUARD");
        type.Strength = 300;
        static HouseClass house(new HouseTypeClass("Benchland"));
        std::mt19937 rng(500);
        for (int tries = 0; int(g.size()) < GUARDS && tries < 100 * GUARDS; ++tries) {
            Cell const cell(short(40 + rng() % 90u), short(40 + rng() % 90u));
            if (!Map.In_Local_Radar(cell)) continue;
            UnitClass* unit = new UnitClass(&type, &house);
            if (!unit->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0})) {
                delete unit;
                continue;
            }
            unit->Mission = MISSION_GUARD;
            unit->MissionQueue = MISSION_NONE;
            unit->MissionTimer = 1 << 30;
            Logic.Submit(unit);
            g.push_back(unit);
        }
        if (int(g.size()) < GUARDS) {
            std::fprintf(stderr, "units_bench: only %d of %d vehicles found room\n", int(g.size()), GUARDS);
            std::abort();
        }
        return g;
    }();
    return guards;
}

void BM_Idle_Guards(benchmark::State& state) {
    std::vector<UnitClass*> const& guards = The_Guards();
    int expired = 0;
    bench::Side_By_Side(
        state, GUARDS,
        [&] {
            Logic.AI();
            ++Frame;
        },
        [&] {
            for (UnitClass const* unit : guards) expired += unit->MissionTimer == 0;
            benchmark::DoNotOptimize(expired);
        },
        "Mvehicles");
}
BENCHMARK(BM_Idle_Guards);

// The idle goal restated against the work the Parts ask of an idle vehicle each frame, where the
// loop above reads one timer (1.5 ns an object): its timers, the cell under it and that cell's
// occupiers (the test before a mission commences), its cell against the local area, the place of
// its sound on the screen, and of the map every 120 frames the shroud's refresh, which works out
// each cell's shadow from its neighbours. The reference does that in plain loops over the same
// vehicles and cells; whatever else the logic layer holds (the landing search's aircraft) leaves
// it while both run, so that only the vehicles are timed.
template <class T> void Idle_Beside_Required_Work(benchmark::State& state, std::vector<T*> const& guards) {
    std::vector<ObjectClass*> others;
    for (int i = 0; i < Logic.Count(); ++i)
        if (std::find(guards.begin(), guards.end(), Logic[i]) == guards.end()) others.push_back(Logic[i]);
    for (ObjectClass* other : others) Logic.Remove(other);
    struct Plain {
        Coord At;
        int Timers[4];
    };
    std::vector<Plain> plain;
    for (T const* unit : guards)
        plain.push_back({unit->Center_Coord(), {int(unit->MissionTimer), 1 << 30, 1 << 30, 1 << 30}});
    std::vector<CellClass const*> cells;
    Map.Reset_Iterator();
    while (CellClass const* cell = Map.Iterate()) cells.push_back(cell);
    int frame = 0;
    long found = 0;
    bench::Side_By_Side(
        state, GUARDS,
        [&] {
            Logic.AI();
            ++Frame;
        },
        [&] {
            for (Plain const& p : plain) {
                for (int timer : p.Timers) found += timer <= frame;
                Cell const cell(short(p.At.X / 256), short(p.At.Y / 256));
                CellClass const& here = Map[cell];
                for (ObjectClass const* o = here.OccupierPtr; o != nullptr; o = o->NextObject) found++;
                found += Map.In_Local_Radar(cell, true);
                int const sx = (p.At.X - p.At.Y) * 30 / 256, sy = (p.At.X + p.At.Y) * 15 / 256 - p.At.Z;
                found += sx > 0 && sx < 800 && sy > 0 && sy < 600;
            }
            if (frame % 120 == 0) {
                for (CellClass const* cell : cells) {
                    Cell const at = cell->CellID;
                    int shadow = 0;
                    for (int d = 0; d < 8; ++d) {
                        static constexpr short DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
                        static constexpr short DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
                        CellClass const& next = Map[Cell(short(at.X + DX[d]), short(at.Y + DY[d]))];
                        shadow = shadow * 2 + (next.ShroudCounter > 0 ? 1 : 0);
                    }
                    found += shadow != cell->ShroudFrame;
                }
            }
            ++frame;
            benchmark::DoNotOptimize(found);
        },
        "Mvehicles");
    for (ObjectClass* other : others) Logic.Submit(other);
}

void BM_Idle_Guards_Beside_Required_Work(benchmark::State& state) {
    Idle_Beside_Required_Work(state, The_Guards());
}
BENCHMARK(BM_Idle_Guards_Beside_Required_Work);

// Soldiers in Guard on cells of their own beside the vehicles, with far mission timers; the
// vehicles leave the logic layer while the soldiers are timed.
std::vector<InfantryClass*> const& The_Soldiers() {
    static std::vector<InfantryClass*> const soldiers = [] {
        std::vector<UnitClass*> const& guards = The_Guards();
        std::vector<InfantryClass*> g;
        static InfantryTypeClass type("BSOLDIER");
        type.Strength = 100;
        static HouseClass house(new HouseTypeClass("Soldierland"));
        std::mt19937 rng(501);
        for (int tries = 0; int(g.size()) < GUARDS && tries < 100 * GUARDS; ++tries) {
            Cell const cell(short(10 + rng() % 118u), short(10 + rng() % 118u));
            if (!Map.In_Local_Radar(cell)) continue;
            if (std::any_of(guards.begin(), guards.end(),
                            [&](UnitClass* unit) { return unit->Get_Cell() == cell; }))
                continue;
            InfantryClass* soldier = new InfantryClass(&type, &house);
            if (!soldier->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0})) {
                delete soldier;
                continue;
            }
            soldier->Mission = MISSION_GUARD;
            soldier->MissionQueue = MISSION_NONE;
            soldier->MissionTimer = 1 << 30;
            g.push_back(soldier);
        }
        if (int(g.size()) < GUARDS) {
            std::fprintf(stderr, "units_bench: only %d of %d soldiers found room\n", int(g.size()), GUARDS);
            std::abort();
        }
        return g;
    }();
    return soldiers;
}

void BM_Idle_Soldiers(benchmark::State& state) {
    std::vector<UnitClass*> const& guards = The_Guards();
    std::vector<InfantryClass*> const& soldiers = The_Soldiers();
    for (UnitClass* unit : guards) Logic.Remove(unit);
    for (InfantryClass* soldier : soldiers) Logic.Submit(soldier);
    int expired = 0;
    bench::Side_By_Side(
        state, GUARDS,
        [&] {
            Logic.AI();
            ++Frame;
        },
        [&] {
            for (InfantryClass const* soldier : soldiers) expired += soldier->MissionTimer == 0;
            benchmark::DoNotOptimize(expired);
        },
        "Msoldiers");
    for (InfantryClass* soldier : soldiers) Logic.Remove(soldier);
    for (UnitClass* unit : guards) Logic.Submit(unit);
}
BENCHMARK(BM_Idle_Soldiers);

void BM_Idle_Soldiers_Beside_Required_Work(benchmark::State& state) {
    std::vector<UnitClass*> const& guards = The_Guards();
    std::vector<InfantryClass*> const& soldiers = The_Soldiers();
    for (UnitClass* unit : guards) Logic.Remove(unit);
    for (InfantryClass* soldier : soldiers) Logic.Submit(soldier);
    Idle_Beside_Required_Work(state, soldiers);
    for (InfantryClass* soldier : soldiers) Logic.Remove(soldier);
    for (UnitClass* unit : guards) Logic.Submit(unit);
}
BENCHMARK(BM_Idle_Soldiers_Beside_Required_Work);

// ---- the tank's picture ----

constexpr int TANKS = 200;
constexpr int VIEW_W = 800, VIEW_H = 600;

float Still_Motion(int, int, int k) {
    return (k == 0 || k == 5 || k == 10) ? 1.0f : 0.0f;
}

void Load_Demo_Part(VoxelDataStruct& voxel, demoart::Body body, int x, int y, int z) {
    fixtures::VoxelModel model;
    model.sections.push_back(demoart::voxel_body(body, x, y, z, TV2_EDITION_QM ? 4 : 2));
    std::vector<uint8_t> vxl = fixtures::vxl_file(model);
    std::vector<uint8_t> hva = fixtures::hva_file(1, 1, Still_Motion);
    RAMFileClass vxl_file(vxl.data(), int(vxl.size()));
    RAMFileClass hva_file(hva.data(), int(hva.size()));
    voxel.Clear();
    voxel.VoxelLibrary = new VoxelLibrary(vxl_file, 0);
    voxel.MotionLibrary = new MotionLibrary(hva_file);
}

// Two hundred demo tanks (hull, turret, barrel) in random body and turret facings on a 64 x 64
// map, drawn on an 800 x 600 memory surface through a ramp palette. Their shadows are left out:
// the cached shadow is the techno layer's and is not the same picture as the uncached one yet.
struct TankParade {
    TankParade() {
        if (Rule == nullptr) Rule = new RulesClass;
        if (Scen == nullptr) Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(233);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.LocalSize = TRect<int>(0, 0, 0, 0);
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 64, 64));
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 64, 64));
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
            ground.Build = true;
        }
        GameActive = true;
        ScenarioInit = 0;
        DWORD drive = 0, ship = 0;
        Register_Track_Locomotors(&drive, &ship);
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            ramp[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 2));
        if (UnitTypeClass::EightBitSurface == nullptr) {
            UnitTypeClass::EightBitSurface = new BSurface(256, 256, 1);
            UnitTypeClass::EightBitSurface->Fill(0);
        }
        UnitTypeClass::EightBitDrawer =
            new ConvertClass(ramp, ramp, *UnitTypeClass::EightBitSurface, 1, false);
        Init_Voxel_Matrices();
        VoxelCameraMatrix.Make_Identity();
        VoxelDrawSystem::EnableLighting = 0;
        scheme = new ColorScheme;
        scheme->Drawer = new LightConvertClass(ramp, ramp, screen, 1000, 1000, 1000, false, nullptr, 1);
        house = new HouseClass(new HouseTypeClass("Paradeland"));
        house->ColorScheme = ColorSchemes.ID(scheme);
        PlayerPtr = house;
        type = new UnitTypeClass("BDTANK");
        type->Strength = 300;
        type->SpeedType = SPEED_TRACK;
        type->Locomotor = LocomotionClass::CLSIDs::Drive;
        type->Voxel = true;
        type->Turret = true;
        type->NoShadow = true;
        Load_Demo_Part(type->BodyVoxel, demoart::Body::TankHull, 12, 18, 6);
        Load_Demo_Part(type->TurretVoxel, demoart::Body::Turret, 8, 8, 4);
        Load_Demo_Part(type->BarrelVoxel, demoart::Body::Barrel, 2, 10, 2);
        std::mt19937 rng(233);
        for (int tries = 0; int(tanks.size()) < TANKS && tries < 100 * TANKS; ++tries) {
            Cell const cell(short(8 + rng() % 48u), short(8 + rng() % 48u));
            if (!Map.In_Local_Radar(cell)) continue;
            UnitClass* unit = new UnitClass(type, house);
            if (!unit->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0})) {
                delete unit;
                continue;
            }
            // Facings the images are keyed by: a facing between two of the 32 steps is drawn from the
            // image of the nearer step, and a turret image is kept by the turret's facing alone, so
            // one turned the same way over another hull facing is a few pixels off a fresh one.
            // Each turret here keeps one turn against its hull.
            unsigned const step = rng() & 31;
            unit->PrimaryFacing.Set(DirType{(unsigned short)(step << 11), 0});
            unit->SecondaryFacing.Set(DirType{(unsigned short)(((step + 11) & 31) << 11), 0});
            tanks.push_back(unit);
            points.push_back(
                Point2D{int(20 + rng() % unsigned(VIEW_W - 40)), int(20 + rng() % unsigned(VIEW_H - 40))});
        }
        if (int(tanks.size()) < TANKS) {
            std::printf("units_bench: only %d of %d tanks found room\n", int(tanks.size()), TANKS);
            std::fflush(stdout);
            std::abort();
        }
    }
    void Draw_All(bool cached) {
        UseVoxelCache = cached;
        Surface* const saved = LogicalSurface;
        LogicalSurface = &screen;
        screen.Fill(0x18E3);
        for (size_t i = 0; i < tanks.size(); ++i) {
#if TV2_EDITION_QM
            tanks[i]->Unit_Draw_Voxel(points[i], screen.Get_Rect(), 1000, 0);
#else
            tanks[i]->Unit_Draw_Voxel(points[i], screen.Get_Rect(), 1000);
#endif
        }
        LogicalSurface = saved;
    }
    std::vector<unsigned short> Pixels() {
        std::vector<unsigned short> pixels;
        for (int y = 0; y < VIEW_H; ++y)
            for (int x = 0; x < VIEW_W; ++x) pixels.push_back((unsigned short)screen.Get_Pixel({x, y}));
        return pixels;
    }
    BSurface screen{VIEW_W, VIEW_H, 2};
    PaletteClass ramp;
    ColorScheme* scheme = nullptr;
    HouseClass* house = nullptr;
    UnitTypeClass* type = nullptr;
    std::vector<UnitClass*> tanks;
    std::vector<Point2D> points;
};

// Warm caches beside the caches off (every part rendered afresh, key -1): the same pixels, and the
// ratio says how much the caches save; the goal is a ratio of 3 or more.
void BM_Tank_Parade(benchmark::State& state) {
    bench::QuietStderr quiet;
    static TankParade parade;
    parade.Draw_All(false);
    std::vector<unsigned short> const uncached = parade.Pixels();
    parade.Draw_All(true);
    parade.Draw_All(true);
    if (parade.Pixels() != uncached) {
        int differ = 0;
        std::vector<unsigned short> const cached = parade.Pixels();
        for (size_t i = 0; i < cached.size(); ++i) differ += cached[i] != uncached[i] ? 1 : 0;
        std::printf("units_bench: the cached tanks differ from the uncached ones in %d pixels\n", differ);
        std::fflush(stdout);
        std::abort();
    }
    bench::Side_By_Side(
        state, TANKS, [&] { parade.Draw_All(true); }, [&] { parade.Draw_All(false); }, "Mtanks");
    UseVoxelCache = true;
}
BENCHMARK(BM_Tank_Parade)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
