// The logic tick over 100 idle buildings that make nothing, beside a plain loop over the same
// buildings that only asks each one's mission timer: the ratio says what the building's whole
// frame costs over the least a tick must do for it (goal: at most 30 times). The map is just large
// enough for the base, so that the tick's own map passes weigh little. A second pair sets the same
// tick beside a loop that reads the fields the frame tests, which is what the caches set. The tick
// over a base of two houses on a 128 x 128 map: 500 idle vehicles and soldiers and 100 buildings,
// 20 of them factories, beside a loop that asks each object's mission timer (goal: at most 30
// times). The last pair draws 100 buildings on an 800 x 600 memory surface beside a plain loop of
// the shape drawer's calls for the same frames at the same points (goal: at most 2 times).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "buildings/building_draw.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/anim.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/zbuffer.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "rules/rules.h"
#include "tests/fixtures/shape_files.h"
#include "tests/engine/rules/rules_world.h"

namespace {

constexpr int BUILDINGS = 100;

struct Base {
    Base() {
        bench::QuietStderr const quiet;
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5EED);
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 32, 32));
        GameActive = true;
        ScenarioInit = 0;
        Rule->ConditionYellow = 0.5;
        Rule->ConditionRed = 0.25;
        Type = BuildingTypeClass::Find_Or_Make("BENCHHUT");
        Type->Strength = 500;
        Type->PowerDrain = 10;
        Type->Anims[BSTATE_IDLE] = AnimControlType{0, 4, 6};
        House = new HouseClass(nullptr);
        for (int i = 0; i < BUILDINGS; i++) {
            BuildingClass* building = new BuildingClass(Type, House);
            building->Location = Coord((4 + i % 10) * 256 * 2 + 128, (4 + i / 10) * 256 * 2 + 128, 0);
            building->IsInLimbo = false;
            building->Begin_Mode(BSTATE_IDLE);
            House->Buildings.Add(building);
            Logic.Submit(building);
            All.push_back(building);
        }
    }
    ~Base() {
        Logic.Clear();
        for (BuildingClass* building : All) delete building;
        delete House;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Map.Free_Cells();
        Clear_Rules_World();
    }

    BuildingTypeClass* Type = nullptr;
    HouseClass* House = nullptr;
    std::vector<BuildingClass*> All;
};

void BM_Buildings_Logic_Tick(benchmark::State& state) {
    Base base;
    bench::QuietStderr const quiet;
    int sink = 0;
    bench::Side_By_Side(
        state, BUILDINGS,
        [&] {
            Logic.AI();
            ++Frame;
        },
        [&] {
            for (BuildingClass* building : base.All) sink += building->MissionTimer.Value() == 0;
            benchmark::DoNotOptimize(sink);
            ++Frame;
        },
        "Mbuildings_per_s");
}
BENCHMARK(BM_Buildings_Logic_Tick)->Unit(benchmark::kMicrosecond);

// What the machine sets: the same tick beside a loop that only reads the fields the building's
// frame must test (its switch, pulse, strength, missions, timers, state, slots and flags), so
// that the ratio shows what the frame costs over touching the same memory.
int Read_Frame_Fields(BuildingClass const& b) {
    int sum = b.IsOn + b.EmpRemaining + b.Strength + b.Overpowerers.Count() + b.Mission + b.MissionQueue +
              b.WasOnline + b.DamageFiresOn + b.BeingWarpedOut + b.WarpingIn +
              (b.TemporalTargetOf != nullptr) + b.CashTimer.Value() + (b.Target != nullptr) +
              b.Stage.Timer.Value() + b.Stage.Rate + b.IsReadyToCommence + b.BState + b.QueuedBState +
              b.LastStrength + b.Ammo + b.DelayedFireWeapon + b.IsRepairing + b.HasC4 +
              b.MissionTimer.Value() + b.IronCurtainTimer.Value() + b.CloakStage.Stage + b.House->CurrentIQ +
              b.TurretRotating;
    for (AnimClass const* anim : b.Anims) sum += anim != nullptr;
    return sum;
}

void BM_Buildings_Logic_Tick_Beside_Field_Reads(benchmark::State& state) {
    Base base;
    bench::QuietStderr const quiet;
    int sink = 0;
    bench::Side_By_Side(
        state, BUILDINGS,
        [&] {
            Logic.AI();
            ++Frame;
        },
        [&] {
            for (BuildingClass* building : base.All) sink += Read_Frame_Fields(*building);
            benchmark::DoNotOptimize(sink);
            ++Frame;
        },
        "Mbuildings_per_s");
}
BENCHMARK(BM_Buildings_Logic_Tick_Beside_Field_Reads)->Unit(benchmark::kMicrosecond);

// 100 buildings of a 96 x 72 image with its shadow half, standing idle on the view.
struct Drawing {
    Drawing() : Surface(800, 600, 2), Depth(TRect<int>(0, 0, 800, 600)) {
        bench::QuietStderr const quiet;
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->ConditionYellow = 0.5;
        Rule->ConditionRed = 0.25;
        Scen = new ScenarioClass;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 64, 64));
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            Palette[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 2));
        Scheme = new ColorScheme;
        Scheme->Drawer =
            new LightConvertClass(Palette, Palette, Surface, 1000, 1000, 1000, false, nullptr, 1);
        House = new HouseClass(nullptr);
        House->ColorScheme = ColorSchemes.ID(Scheme);
        std::vector<fixtures::ShapeFrame> frames;
        frames.push_back(fixtures::pattern_frame(0, 0, 96, 72, 11u, false));
        frames.push_back(fixtures::pattern_frame(8, 40, 80, 32, 12u, false));
        Image = fixtures::make_shape_file(96, 72, frames);
        Type = BuildingTypeClass::Find_Or_Make("BENCHDRAWN");
        Type->Strength = 500;
        Type->ImageData = reinterpret_cast<ShapeSet const*>(Image.data());
        Type->ImageAllocated = false;
        Type->Anims[BSTATE_IDLE] = AnimControlType{0, 1, 0};
        LogicalSurface = &Surface;
        DepthBuffer = &Depth;
        TacticalRect = TRect<int>(0, 0, 800, 600);
        for (int i = 0; i < BUILDINGS; i++) {
            BuildingClass* building = new BuildingClass(Type, House);
            building->Location = Coord((6 + 2 * (i % 10)) * 256 + 128, (6 + 2 * (i / 10)) * 256 + 128, 0);
            building->IsInLimbo = false;
            building->IsOnMap = true;
            building->HasOpened = true;
            building->BState = BSTATE_IDLE;
            All.push_back(building);
            At.push_back(Point2D{40 + (i % 10) * 72, 30 + (i / 10) * 54});
        }
        Draw_Ours();
    }
    ~Drawing() {
        LogicalSurface = nullptr;
        DepthBuffer = nullptr;
        for (BuildingClass* building : All) delete building;
        delete House;
        delete Scheme;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        Clear_Rules_World();
    }
    void Draw_Ours() {
        TRect<int> const clip(0, 0, 800, 600);
        for (size_t i = 0; i < All.size(); ++i) All[i]->Draw_It(At[i], clip);
    }
    // What the body drawer must do for each: the frame with depth, then its shadow frame.
    void Draw_Plain() {
        TRect<int> const clip(0, 0, 800, 600);
        ShapeSet const* const shape = Type->ImageData;
        for (Point2D const& at : At) {
            Draw_Shape(Surface, *Scheme->Drawer, shape, 0, at, clip, ShapeFlags_Type(0x6E00), nullptr, -2,
                       ZGradientType(2), 1000);
            Draw_Shape(Surface, *Scheme->Drawer, shape, 1, at, clip, ShapeFlags_Type(0x6E01), nullptr, -4,
                       ZGRADIENT_0, 1000);
        }
    }

    BSurface Surface;
    ZBuffer Depth;
    PaletteClass Palette;
    ColorScheme* Scheme = nullptr;
    HouseClass* House = nullptr;
    BuildingTypeClass* Type = nullptr;
    std::vector<uint8_t> Image;
    std::vector<BuildingClass*> All;
    std::vector<Point2D> At;
};

void BM_Buildings_Draw_Beside_Plain_Shapes(benchmark::State& state) {
    Drawing scene;
    bench::QuietStderr const quiet;
    bench::Side_By_Side(
        state, BUILDINGS, [&] { scene.Draw_Ours(); }, [&] { scene.Draw_Plain(); }, "Mbuildings_per_s");
}
BENCHMARK(BM_Buildings_Draw_Beside_Plain_Shapes)->Unit(benchmark::kMicrosecond);

constexpr int FOOT_OBJECTS = 500;
constexpr int BASE_BUILDINGS = 100;
constexpr int FACTORIES = 20;

// Two houses' bases and armies, everything idle in Guard with its mission timer far ahead.
struct TwoBases {
    TwoBases() {
        bench::QuietStderr const quiet;
        if (Rule == nullptr) Rule = new RulesClass;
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
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0xBA5E);
        GameActive = true;
        ScenarioInit = 0;
        Rule->ConditionYellow = 0.5;
        Rule->ConditionRed = 0.25;
        Plain = BuildingTypeClass::Find_Or_Make("BENCHPLANT");
        Plain->Strength = 500;
        Plain->Anims[BSTATE_IDLE] = AnimControlType{0, 4, 6};
        Factory = BuildingTypeClass::Find_Or_Make("BENCHWEAP");
        Factory->Strength = 500;
        Factory->Factory = RTTI_UNITTYPE;
        Factory->WeaponsFactory = true;
        Factory->Anims[BSTATE_IDLE] = AnimControlType{0, 4, 6};
        Tank = new UnitTypeClass("BENCHTANK");
        Tank->Strength = 300;
        Soldier = new InfantryTypeClass("BENCHGI");
        Soldier->Strength = 100;
        Owners[0] = new HouseClass(new HouseTypeClass("BenchEast"));
        Owners[1] = new HouseClass(new HouseTypeClass("BenchWest"));
        for (int i = 0; i < BASE_BUILDINGS; i++) {
            HouseClass* const house = Owners[i % 2];
            BuildingClass* building = new BuildingClass(i < FACTORIES ? Factory : Plain, house);
            building->Location = Coord((20 + (i % 10) * 3) * 256 + 128, (20 + (i / 10) * 3) * 256 + 128, 0);
            building->IsInLimbo = false;
            building->Begin_Mode(BSTATE_IDLE);
            house->Buildings.Add(building);
            Logic.Submit(building);
            All.push_back(building);
        }
        std::mt19937 rng(500);
        for (int tries = 0; int(Feet.size()) < FOOT_OBJECTS && tries < 100 * FOOT_OBJECTS; ++tries) {
            Cell const cell(short(60 + rng() % 70u), short(60 + rng() % 70u));
            if (!Map.In_Local_Radar(cell) || Map[cell].Cell_Techno(Point2D{0, 0}) != nullptr) continue;
            HouseClass* const house = Owners[Feet.size() % 2];
            TechnoClass* techno = Feet.size() % 2 == 0
                                      ? static_cast<TechnoClass*>(new UnitClass(Tank, house))
                                      : static_cast<TechnoClass*>(new InfantryClass(Soldier, house));
            if (!techno->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0})) {
                delete techno;
                continue;
            }
            techno->Mission = MISSION_GUARD;
            techno->MissionQueue = MISSION_NONE;
            techno->MissionTimer = 1 << 30;
            Logic.Submit(techno);
            Feet.push_back(techno);
        }
        if (int(Feet.size()) < FOOT_OBJECTS) {
            std::fprintf(stderr, "buildings_bench: only %d of %d objects found room\n", int(Feet.size()),
                         FOOT_OBJECTS);
            std::abort();
        }
    }
    ~TwoBases() {
        bench::QuietStderr const quiet;
        Logic.Clear();
        for (TechnoClass* techno : Feet) delete techno;
        for (BuildingClass* building : All) delete building;
        Process_Deferred_Deletion();
        for (HouseClass* house : Owners) delete house;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Map.Free_Cells();
        Clear_Rules_World();
    }

    BuildingTypeClass* Plain = nullptr;
    BuildingTypeClass* Factory = nullptr;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    HouseClass* Owners[2] = {};
    std::vector<BuildingClass*> All;
    std::vector<TechnoClass*> Feet;
};

void BM_Two_Bases_Logic_Tick(benchmark::State& state) {
    TwoBases bases;
    bench::QuietStderr const quiet;
    int sink = 0;
    bench::Side_By_Side(
        state, FOOT_OBJECTS + BASE_BUILDINGS,
        [&] {
            Logic.AI();
            ++Frame;
        },
        [&] {
            for (TechnoClass* techno : bases.Feet) sink += techno->MissionTimer.Value() == 0;
            for (BuildingClass* building : bases.All) sink += building->MissionTimer.Value() == 0;
            benchmark::DoNotOptimize(sink);
            ++Frame;
        },
        "Mobjects_per_s");
}
BENCHMARK(BM_Two_Bases_Logic_Tick)->Unit(benchmark::kMicrosecond);

// A 3 x 3 building entering and leaving the map at every cell of a 128 x 128 map where it may
// stand, beside a plain loop that puts the same footprint into the cells and takes it out again:
// the ratio says what the building's own placement and removal cost over the cells' part of it
// (goal: at most 4 times). The sight, threat and radar work of the techno layer are part of
// ours, as the game does them on every placement.
struct Field {
    Field() {
        bench::QuietStderr const quiet;
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5EED);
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
        Rule->AIBaseSpacing = 1;
        Type = BuildingTypeClass::Find_Or_Make("BENCHHALL");
        Type->Strength = 500;
        Type->Foundation = BSIZE_33;
        House = new HouseClass(nullptr);
        Building = new BuildingClass(Type, House);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                Cell const cell{short(x), short(y)};
                if (Map.Is_Valid(cell) && Type->Legal_Placement(cell, House)) Sites.push_back(cell);
            }
        }
    }
    ~Field() {
        ScenarioInit = 0;
        delete Building;
        Process_Deferred_Deletion();
        delete House;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        Map.Free_Cells();
        Clear_Rules_World();
    }

    BuildingTypeClass* Type = nullptr;
    HouseClass* House = nullptr;
    BuildingClass* Building = nullptr;
    std::vector<Cell> Sites;
};

void BM_Buildings_Unlimbo_Limbo_Beside_Footprint(benchmark::State& state) {
    Field field;
    bench::QuietStderr const quiet;
    BuildingClass* const building = field.Building;
    bench::Side_By_Side(
        state, double(field.Sites.size()),
        [&] {
            for (Cell const& cell : field.Sites) {
                building->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0});
                building->Limbo();
                // The radar's frame drains its queue of cells to repaint, which is not the
                // placement's to pay for.
                Map.RadarQueue.Delete_All();
            }
        },
        [&] {
            for (Cell const& cell : field.Sites) {
                building->Location = Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
                Map.Place_Down(cell, building);
                Map.Pick_Up(cell, building);
            }
        },
        "Msites_per_s");
    state.counters["sites"] = double(field.Sites.size());
}
BENCHMARK(BM_Buildings_Unlimbo_Limbo_Beside_Footprint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
