// A building's drawing seen through recorders: the frame of its image for each state against hand
// cases and a python3 model, the layers of each pass in order (image, bib, gate, deploying and
// door art, voxel turret and barrel), what a fogged or sold building leaves out, and the
// information tip, cameo and range circles with the ellipse radii and sweep ends worked by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "buildings/building.h"
#include "buildings/building_draw.h"
#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/ramfile.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/zbuffer.h"
#include "graphics/motlib.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "objects/factory.h"
#include "rules/rules.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/demo_art.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/voxel_files.h"
#include "units/unit.h"
#include "techno/techno.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace building_draw_test {

using Bytes = std::vector<uint8_t>;

// A shape file of `frames` 4 x 4 frames, as the engine holds a loaded set.
Bytes Shape_Bytes(int frames) {
    // Each frame gets its own seed, f + 1, so frames of one set differ in content. The set is 8 x
    // 8 although its frames cover 4 x 4 at the corner; the editor test below counts on those 8
    // rows.
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; ++f)
        list.push_back(fixtures::pattern_frame(0, 0, 4, 4, unsigned(f + 1), false));
    return fixtures::make_shape_file(8, 8, list);
}

// The result borrows the vector's buffer: it dies with the vector or when the vector grows. Types
// that hold such a pointer get their Allocated flags set to false where the tests set them,
// because the memory belongs to the vector.
ShapeSet const* As_Shape(Bytes const& bytes) {
    return reinterpret_cast<ShapeSet const*>(bytes.data());
}

// Counting the twelve entries of a 3 x 4 matrix row by row, 0, 5 and 10 are the diagonal, so this
// is the identity with no shift in any frame.
float Still(int, int, int k) {
    return (k == 0 || k == 5 || k == 10) ? 1.0f : 0.0f;
}

// Builds a model of one section holding a single voxel, and a motion file for that same one
// section, since the two have to agree. The file bytes are locals, so both libraries must have
// taken what they need from them by the time this returns; the voxel struct keeps the two
// libraries.
void Load_Model(VoxelDataStruct& voxel, int frames) {
    fixtures::VoxelSection dot(1, 1, 1, 1);
    dot.at(0, 0, 0) = 50;
    fixtures::VoxelModel model;
    model.sections.push_back(dot);
    Bytes vxl = fixtures::vxl_file(model);
    Bytes hva = fixtures::hva_file(frames, 1, Still);
    RAMFileClass vxl_file(vxl.data(), int(vxl.size()));
    RAMFileClass hva_file(hva.data(), int(hva.size()));
    voxel.Clear();
    voxel.VoxelLibrary = new VoxelLibrary(vxl_file, 0);
    voxel.MotionLibrary = new MotionLibrary(hva_file);
}

// One recorded layer, copied field by field because the layer itself belongs to the drawing code.
// The shape stays a pointer so that tests can tell by identity which art was chosen; of the depth
// shape only its presence is kept.
struct Drawn {
    BuildingLayer::KindType Kind;
    ShapeSet const* Shape;
    int Frame;
    int ZAdjust;
    bool Depth;
    bool HasZShape;
    Point2D At;
    TRect<int> Clip;
    int Tint;
};
// Global because the drawing hook is a plain function pointer and cannot carry the fixture with
// it. Drawing appends, so a test that draws twice clears it in between; SetUp clears it for the
// first draw.
inline std::vector<Drawn> Layers;
// Takes the place of the layer drawer, so a draw leaves a list behind and puts no shape on the
// surface. The order of the list is the order in which the layers were handed over.
void Record_Layer(BuildingClass const&, BuildingLayer const& layer) {
    Layers.push_back({layer.Kind, layer.Shape, layer.Frame, layer.ZAdjust, layer.DepthWrite,
                      layer.ZShape != nullptr, layer.At, layer.Clip, layer.Tint});
}

// Time for the concentric indicator: Building_Tick_Count points at the function below during a
// test, so a pulse phase is picked by storing a number instead of waiting.
inline unsigned FakeTicks = 0;
unsigned Fake_Tick_Count() {
    return FakeTicks;
}

// One voxel handed to the drawer. The key is the cache key as passed, and the turret tests read -1
// as a draw that bypasses the cache.
struct VoxelCall {
    char Part; // T turret, R barrel
    int Frame;
    int Key;
};

// A building that records its voxels and its text and answers its turret weapon and centre itself.
class Recorder : public BuildingClass {
public:
    using BuildingClass::BuildingClass;
    // Tells the part by address, not content: turret and barrel are loaded from identical models,
    // so only which of the type's two structs was passed can separate them. Anything else becomes
    // '?', which would show up in Order().
    char Part(VoxelDataStruct const& voxel) const {
        if (&voxel == &Class->TurretVoxel) return 'T';
        if (&voxel == &Class->BarrelVoxel) return 'R';
        return '?';
    }
#if TV2_EDITION_QM
    // Recording replaces the whole draw, so matrices, points and flags are dropped. The two
    // editions differ by one trailing int in this signature, and override makes the compiler
    // reject a version that does not match the base class.
    void Draw_Voxel(VoxelDataStruct const& voxel, int frame, int key,
                    IndexClass<int, StaticBufferClass::Entry*>*, TRect<int> const&, Point2D const&,
                    Matrix3D const&, int, ShapeFlags_Type, int) const override {
        Voxels.push_back({Part(voxel), frame, key});
    }
#else
    void Draw_Voxel(VoxelDataStruct const& voxel, int frame, int key,
                    IndexClass<int, StaticBufferClass::Entry*>*, TRect<int> const&, Point2D const&,
                    Matrix3D const&, int, ShapeFlags_Type) const override {
        Voxels.push_back({Part(voxel), frame, key});
    }
#endif
    void Draw_Text_Overlay(Point2D const& anchor, Point2D const&, TRect<int> const&) const override {
        Texts.push_back(anchor);
    }
    // Ignores the index and hands out the member below, so a test sets a range by pointing
    // Weapon.WeaponType at its own weapon, with no turret or rules data needed.
    WeaponDataStruct const* Get_Class_Weapon_Data(int) const override {
        return &Weapon;
    }
    // Pins the centre to Location, which Make sets to the middle of a cell. The circle tests can
    // then work out the expected centre from Location without the foundation's size coming into
    // it.
    Coord Center_Coord() const override {
        return Location;
    }
    // Joins the parts in drawing order, so "TR" means the turret went first and the barrel was
    // laid over it. An empty string means no voxel was drawn since Voxels was last cleared.
    std::string Order() const {
        std::string order;
        for (VoxelCall const& call : Voxels) order += call.Part;
        return order;
    }
    WeaponDataStruct Weapon{};
    // Mutable because the drawing methods that fill these lists are const. They grow across draws
    // until the test clears them.
    mutable std::vector<VoxelCall> Voxels;
    mutable std::vector<Point2D> Texts;
};

// Ellipses and lines as the range circles hand them to the surface.
class RecordingSurface : public BSurface {
public:
    // The size equals the fixture's tactical rectangle, with two bytes per pixel. Ellipses and
    // lines are stored and not rasterised, so the pixels stay out of the range circle tests.
    RecordingSurface() : BSurface(800, 600, 2) {}
    struct Ellipse {
        Point2D Centre;
        int A, B, Colour;
    };
    struct Line {
        Point2D Start, End;
        RGBClass Colour;
        float Intensity;
    };
    // Keeps the centre, both radii and the packed colour, and drops the clip. Returning true
    // reports the ellipse as drawn.
    bool Draw_Ellipse(Point2D centre, int a, int b, TRect<int>, int colour) override {
        Ellipses.push_back({centre, a, b, colour});
        return true;
    }
    // The colour arrives by reference and is copied here, so a later change by the caller cannot
    // alter the record. Depths and flags are not kept.
    bool Draw_Depth_Antialiased_Line(Point2D const& start, Point2D const& end, TRect<int> const&,
                                     RGBClass& colour, int, int, bool, bool, bool, bool,
                                     float intensity) override {
        Lines.push_back({start, end, colour, intensity});
        return true;
    }
    std::vector<Ellipse> Ellipses;
    std::vector<Line> Lines;
};

// Puts a small world behind every test: a map, two houses with Own as the player, and recorders in
// place of the drawing hooks. Each global it replaces is saved in SetUp and put back in TearDown,
// so a test may change those again without restoring them itself.
struct BuildingDrawing : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 38, 38));
        tv2test::Clear_Land();
        Frame = 0;
        // With the types' strength of 1000 these put yellow at 500 and red at 250. The edge cases
        // in the tests, such as 501 against 500 and 251 against 250, depend on both numbers.
        Rule->ConditionYellow = 0.5;
        Rule->ConditionRed = 0.25;
        // Both houses are made without a house type, so code that needs an index for a house has
        // to cope with a null Class; the spy test does so by falling back to the ID.
        Own = new HouseClass(nullptr);
        Other = new HouseClass(nullptr);
        PlayerPtr = Own;
        Own->PlayerControl = true;
        saved_layer = Building_Draw_Layer;
        Building_Draw_Layer = Record_Layer;
        saved_ticks = Building_Tick_Count;
        Building_Tick_Count = Fake_Tick_Count;
        saved_surface = LogicalSurface;
        LogicalSurface = &surface;
        saved_rect = TacticalRect;
        TacticalRect = TRect<int>(0, 0, 800, 600);
        saved_view = TacticalMap;
        view = new Tactical;
        TacticalMap = view;
        saved_cache = UseVoxelCache;
        // The list outlives a fixture, so layers from the previous test would otherwise be counted
        // in this one.
        Layers.clear();
        image = Shape_Bytes(20);
        buildup = Shape_Bytes(24);
        bib = Shape_Bytes(20);
        deploy = Shape_Bytes(4);
        roof = Shape_Bytes(4);
        under = Shape_Bytes(2);
        under_roof = Shape_Bytes(2);
        door = Shape_Bytes(16);
        cameo = Shape_Bytes(1);
        zshape = Shape_Bytes(1);
        // The depth shape is a static shared by all building types. It is saved here because the
        // sheet test sets it to null and leaves the restoring to TearDown.
        saved_zshape = BuildingTypeClass::BuildingZShape;
        BuildingTypeClass::BuildingZShape = As_Shape(zshape);
    }
    // Takes things apart in an order that leaves no object reaching a dead one: buildings, then
    // factories, animations and units, then the view and the houses. The two loops over Anims and
    // Units end because deleting an object takes it off its list.
    void TearDown() override {
        BuildingTypeClass::BuildingZShape = saved_zshape;
        // Cuts every tie before the delete, so that a building's destructor cannot follow them.
        // The occupants matter most: they are made-up addresses with no infantry behind them.
        // Animations, factories and linked units are real but are freed separately below.
        for (BuildingClass* building : made) {
            for (AnimClass*& anim : building->Anims) anim = nullptr;
            building->Occupants.Clear();
            building->ActiveFactory = nullptr;
            for (int i = 0; i < building->Links.Length(); ++i) building->Links[i] = nullptr;
            delete building;
        }
        made.clear();
        for (FactoryClass* factory : factories) {
            // Lets go of the product first, since units are deleted on their own afterwards and
            // two factories may name the same one, as in the spy test.
            factory->Object = nullptr;
            delete factory;
        }
        factories.clear();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        Building_Draw_Layer = saved_layer;
        Building_Tick_Count = saved_ticks;
        LogicalSurface = saved_surface;
        TacticalRect = saved_rect;
        // The global goes back before the view is deleted, so it does not point at freed memory in
        // between. PlayerPtr is likewise cleared before its house goes.
        TacticalMap = saved_view;
        delete view;
        UseVoxelCache = saved_cache;
        PlayerPtr = nullptr;
        delete Own;
        delete Other;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        Frame = 0;
        RulesWorld::TearDown();
    }

    // A 2 x 2 type of 1000 strength with generated art; the buildup 0..9, idle 0..0.
    BuildingTypeClass* Type(char const* id) {
        // Asking for the same id again gives the same type, so tests use a fresh name for each
        // type they want apart. A strength of 1000 lets the health thresholds be read as
        // thousandths.
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Strength = 1000;
        type->Foundation = BSizeType(3);
        type->ImageData = As_Shape(image);
        // The art lives in the fixture's vectors. False tells the type that it does not own the
        // memory and must not free it.
        type->ImageAllocated = false;
        type->BuildupData = As_Shape(buildup);
        type->BuildupAllocated = false;
        // Arguments after the state are the first frame and the count. The full state runs from 5
        // to 24, past all the others, yet the expected frames show it left out when the damaged
        // frames are placed: damaged full at stage 6 is 6 + 10 = 16.
        type->Init_Anim(BSTATE_CONSTRUCTION, 0, 10, 1);
        type->Init_Anim(BSTATE_IDLE, 0, 1, 0);
        type->Init_Anim(BSTATE_ACTIVE, 1, 4, 1);
        type->Init_Anim(BSTATE_FULL, 5, 20, 1);
        type->Init_Anim(BSTATE_AUX1, 5, 3, 1);
        type->Init_Anim(BSTATE_AUX2, 8, 2, 1);
        return type;
    }
    // Sets by hand the fields that placing a building would set, so no cell learns of it and
    // buildings may overlap freely. With 256 units to a cell, cell 10 gives 10 * 256 + 128 = 2688,
    // its middle. It starts healthy only if the test or the class says so; the state is idle and
    // on guard.
    Recorder* Make(BuildingTypeClass* type, HouseClass* house, int x = 10, int y = 10) {
        Recorder* building = new Recorder(type, house);
        building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        building->IsOnMap = true;
        building->IsInLimbo = false;
        building->HasOpened = true;
        building->BState = BSTATE_IDLE;
        building->Mission = MISSION_GUARD;
        made.push_back(building);
        return building;
    }
    // Assigns the product directly, without starting production. The fixture owns the factory,
    // while the product stays with the unit list.
    FactoryClass* Factory_Making(TechnoClass* product) {
        FactoryClass* factory = new FactoryClass;
        factory->Object = product;
        factories.push_back(factory);
        return factory;
    }
    // One digit per layer, in drawing order: 0 image, 1 bib, 2 gate, 3 deploying art, 4 under-door
    // art, 5 door, 6 and 7 the editor's halves, 8 cameo. "01" thus checks both which layers were
    // drawn and their order, and it works as long as the kinds stay below ten.
    std::string Kinds() const {
        std::string kinds;
        for (Drawn const& layer : Layers) kinds += char('0' + int(layer.Kind));
        return kinds;
    }

    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
    std::vector<BuildingClass*> made;
    std::vector<FactoryClass*> factories;
    void (*saved_layer)(BuildingClass const&, BuildingLayer const&) = nullptr;
    unsigned (*saved_ticks)() = nullptr;
    Surface* saved_surface = nullptr;
    RecordingSurface surface;
    TRect<int> saved_rect;
    Tactical* saved_view = nullptr;
    Tactical* view = nullptr;
    bool saved_cache = false;
    ShapeSet const* saved_zshape = nullptr;
    // The buffers behind the ShapeSet pointers in the types. They must not be resized once a type
    // points at them.
    Bytes image, buildup, bib, deploy, roof, under, under_roof, door, cameo, zshape;
};

// ---- the frame ----

// The frame rules case by case, from the drawing rules: buildup 0..9, entries 1, 2, 4 and 5 end
// at 1, 5, 8 and 10, so the damaged frames of a working state start at 10.
TEST_F(BuildingDrawing, ShapeNumberFollowsStateStageAndHealth) {
    struct Case {
        char const* what;
        BStateType state;
        MissionType mission;
        int stage, strength;
        bool gate;
        int frame;
    } const cases[] = {
        {"buildup forwards", BSTATE_CONSTRUCTION, MISSION_CONSTRUCTION, 3, 1000, false, 3},
        {"sold: buildup backwards", BSTATE_CONSTRUCTION, MISSION_SELLING, 3, 1000, false, 6},
        {"gate building up runs backwards", BSTATE_CONSTRUCTION, MISSION_CONSTRUCTION, 3, 1000, true, 6},
        {"gate sold shows the plain stage", BSTATE_CONSTRUCTION, MISSION_SELLING, 3, 1000, true, 3},
        {"damaged buildup keeps its frame", BSTATE_CONSTRUCTION, MISSION_CONSTRUCTION, 2, 100, false, 2},
        {"healthy idle", BSTATE_IDLE, MISSION_GUARD, 0, 1000, false, 0},
        {"idle just above yellow", BSTATE_IDLE, MISSION_GUARD, 0, 501, false, 0},
        {"idle at yellow", BSTATE_IDLE, MISSION_GUARD, 0, 500, false, 1},
        {"healthy active", BSTATE_ACTIVE, MISSION_GUARD, 3, 1000, false, 3},
        {"damaged active", BSTATE_ACTIVE, MISSION_GUARD, 3, 400, false, 13},
        {"damaged full", BSTATE_FULL, MISSION_GUARD, 6, 400, false, 16},
        {"damaged aux", BSTATE_AUX2, MISSION_GUARD, 9, 100, false, 19},
        {"healthy gate", BSTATE_IDLE, MISSION_GUARD, 4, 1000, true, 0},
        {"damaged gate", BSTATE_IDLE, MISSION_GUARD, 4, 500, true, 9},
    };
    BuildingTypeClass* plain = Type("PLAIN");
    BuildingTypeClass* gate = Type("GATE");
    gate->Gate = true;
    // Puts the damaged gate frames behind the eight stages and one more: a closed damaged gate
    // shows 8 + 1 = 9, whatever its stage.
    gate->GateStages = 8;
    Recorder* a = Make(plain, Own);
    Recorder* b = Make(gate, Own);
    // Each case sets all four inputs, so nothing carries over from the one before and cases can be
    // added in any place. The two types share the same table entries; only the gate flag and its
    // stages differ.
    for (Case const& c : cases) {
        Recorder* building = c.gate ? b : a;
        building->BState = c.state;
        building->Mission = c.mission;
        building->Stage.Set_Stage(c.stage);
        building->Strength = c.strength;
        EXPECT_EQ(building->Shape_Number(), c.frame) << c.what;
    }
    // No case above gives 7, so this shows the fence's own frame being taken ahead of state, stage
    // and health.
    plain->LaserFence = true;
    a->LaserFenceFrame = 7;
    EXPECT_EQ(a->Shape_Number(), 7) << "a fence shows its own frame";
}

TEST_F(BuildingDrawing, OccupiedBuildingsShowTheirGarrisonFrames) {
    // In the QM cases a tech level of 1 or more counts as damaged from yellow down, so 400 with an
    // occupant gives 3, while levels 0 and -1 wait for red: 400 gives 2. A damaged level -1 shows
    // 1 with or without occupants. In the other edition red decides throughout: 250 gives 1, 251
    // gives 2.
    struct Case {
        int tech, strength, occupants;
        int frame;
    } const cases[] = {
#if TV2_EDITION_QM
        {-1, 200, 1, 1},
        {-1, 200, 0, 1},
        {-1, 1000, 1, 2},
        {-1, 400, 1, 2},
        {1, 400, 1, 3},
        {1, 400, 0, 1},
        {0, 400, 1, 2},
        {0, 200, 1, 3},
        {1, 1000, 0, 0},
        {5, 250, 1, 3},
#else
        {-1, 200, 1, 1},
        {-1, 200, 0, 1},
        {-1, 1000, 1, 2},
        {1, 400, 1, 2},
        {1, 400, 0, 0},
        {0, 250, 1, 1},
        {1, 1000, 0, 0},
        {5, 251, 1, 2},
#endif
    };
    BuildingTypeClass* type = Type("TOWNHOUSE");
    type->CanBeOccupied = true;
    Recorder* building = Make(type, Other);
    for (Case const& c : cases) {
        type->TechLevel = c.tech;
        building->Strength = c.strength;
        // Occupants pile up on the one shared building, so they are cleared for each case. What is
        // added next is a made-up address: just the number of entries may be used, and nothing may
        // look behind the pointers.
        building->Occupants.Clear();
        for (int i = 0; i < c.occupants; ++i)
            building->Occupants.Add(reinterpret_cast<InfantryClass*>(0x1000));
        EXPECT_EQ(building->Shape_Number(), c.frame)
            << "tech " << c.tech << " strength " << c.strength << " occupants " << c.occupants;
    }
}

// 5,000 seeded states against the python3 model of the frame rules.
TEST_F(BuildingDrawing, ShapeNumbersEqualTheirModel) {
    BuildingTypeClass* type = Type("SEEDED");
    Recorder* building = Make(type, Own);
    // The process id keeps test runs that go on at the same time from writing over each other's
    // file.
    std::string const path =
        ::testing::TempDir() + "building_draw_frames_" + std::to_string(getpid()) + ".txt";
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    // A fixed seed makes a failing state number mean the same state on the next run.
    unsigned seed = 2718;
    auto next = [&seed](int n) {
        // Unsigned arithmetic wraps by definition, so the overflow is harmless. The shift drops
        // the low eight bits, which repeat after short periods in a generator with a power-of-two
        // modulus.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    std::vector<int> ours;
    int const edition = TV2_EDITION_QM ? 1 : 0;
    for (int i = 0; i < 5000; ++i) {
        // Counts start at 0, so empty entries are tried as well, and starts up to 29 let entries
        // overlap or leave gaps.
        for (int s = 0; s < BSTATE_COUNT; ++s) type->Init_Anim(BStateType(s), next(30), next(12), 1);
        type->Gate = next(4) == 0;
        type->GateStages = next(10);
        type->CanBeOccupied = next(4) == 0;
        type->TechLevel = next(5) - 1;
        type->LaserFence = next(20) == 0;
        building->LaserFenceFrame = next(16);
        building->BState = BStateType(next(BSTATE_COUNT));
        bool const selling = next(3) == 0;
        building->Mission = selling ? MISSION_SELLING : MISSION_GUARD;
        building->Stage.Set_Stage(next(40));
        // Runs from 1 to 1000, so the building is hurt to any degree but not destroyed.
        building->Strength = 1 + next(1000);
        // Drawn independently, so red may lie above yellow. Whole thousandths go to the file as
        // integers, which spares both sides any rounding in the text.
        int const yellow = next(1001), red = next(1001);
        Rule->ConditionYellow = yellow / 1000.0;
        Rule->ConditionRed = red / 1000.0;
        int const occupants = next(3) == 0 ? 0 : next(3);
        building->Occupants.Clear();
        for (int k = 0; k < occupants; ++k) building->Occupants.Add(reinterpret_cast<InfantryClass*>(0x1000));
        std::fprintf(out, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d", edition, int(building->BState),
                     selling ? 1 : 0, building->Stage.Fetch_Stage(), building->Strength, yellow, red,
                     type->Gate ? 1 : 0, type->GateStages, type->CanBeOccupied ? 1 : 0, occupants,
                     type->TechLevel, type->LaserFence ? 1 : 0, building->LaserFenceFrame);
        // Starts and counts are read back from the type instead of being remembered from the
        // draws, so the model judges exactly what the engine holds.
        for (int s = 0; s < BSTATE_COUNT; ++s)
            std::fprintf(out, " %d %d", type->Anims[s].Start, type->Anims[s].Count);
        std::fprintf(out, "\n");
        ours.push_back(building->Shape_Number());
    }
    // Closing flushes the buffered lines; the model would otherwise read a file cut short.
    std::fclose(out);
    std::string const command = std::string("python3 ") + BUILDING_DRAW_MODEL + " " + path;
    std::FILE* model = popen(command.c_str(), "r");
    ASSERT_NE(model, nullptr);
    std::vector<int> theirs;
    int value = 0;
    while (std::fscanf(model, "%d", &value) == 1) theirs.push_back(value);
    // A status of zero means the script ran to its end, so a missing python3 or a crash fails here
    // and is not taken for a wrong frame.
    EXPECT_EQ(pclose(model), 0);
    // Removed before the comparisons, because a failing ASSERT leaves the test at once and would
    // leave the file behind.
    std::remove(path.c_str());
    // The sizes must match before theirs is indexed by the length of ours.
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ours[i], theirs[i]) << "state " << i;
}

// ---- the first pass ----

TEST_F(BuildingDrawing, ImageThenBibWithTheDepthShapeAndTheFrameKeptOutOfTheShadows) {
    BuildingTypeClass* type = Type("BIBBED");
    type->BibShape = As_Shape(bib);
    type->BibShapeAllocated = false;
    type->NormalZAdjust = -7;
    Recorder* building = Make(type, Own);
    // 400 lies under yellow, so the full state at stage 6 takes its damaged frame, 6 + 10 = 16.
    // The image is capped at half its 20 frames because the second half holds shadows; the bib is
    // not capped, which is what tells the two layers apart below.
    building->Strength = 400;
    building->BState = BSTATE_FULL;
    building->Stage.Set_Stage(6);
    building->Draw_It(Point2D{100, 100}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(Kinds(), "01");
    // 6 + 10 is past the image's 20 frames' first half: frame 10 is drawn.
    EXPECT_EQ(Layers[0].Frame, 10);
    // The image's depth comes from the type's NormalZAdjust, while the bib has a fixed -1 and goes
    // without the depth shape.
    EXPECT_EQ(Layers[0].ZAdjust, -7);
    EXPECT_TRUE(Layers[0].HasZShape);
    EXPECT_EQ(Layers[1].Frame, 16) << "the bib takes the frame as it stands";
    EXPECT_EQ(Layers[1].ZAdjust, -1);
    EXPECT_FALSE(Layers[1].HasZShape);

    // No bib while building up, and the buildup's own frames.
    Layers.clear();
    building->BState = BSTATE_CONSTRUCTION;
    building->Mission = MISSION_CONSTRUCTION;
    building->Stage.Set_Stage(4);
    building->Draw_It(Point2D{100, 100}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(Kinds(), "0");
    EXPECT_EQ(Layers[0].Shape, As_Shape(buildup));
    EXPECT_EQ(Layers[0].Frame, 4);

    // A clip of no rows draws the bib only; a missing image draws nothing.
    Layers.clear();
    building->BState = BSTATE_IDLE;
    building->Mission = MISSION_GUARD;
    building->Draw_It(Point2D{100, 100}, TRect<int>(0, 0, 800, 0));
    EXPECT_EQ(Kinds(), "1");
    Layers.clear();
    type->ImageData = nullptr;
    building->Draw_It(Point2D{100, 100}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(Kinds(), "");
    // The image is put back along with the flag, so the empty result can come from nothing but the
    // flag.
    type->InvisibleInGame = true;
    type->ImageData = As_Shape(image);
    building->Draw_It(Point2D{100, 100}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(Kinds(), "");
}

// The depth shape's point: (198, 446), moved by the type's offset outside the buildup and selling,
// less the absolute pixel of the foundation's far corner.
TEST_F(BuildingDrawing, DepthShapePointMovesWithTheTypeOutsideBuildup) {
    BuildingTypeClass* type = Type("DEPTHY");
    type->ZShapePointMove = Point2D{5, -3};
    Recorder* building = Make(type, Own);
    // The far corner of a 2 x 2 foundation counts as one cell short of its full width: 2 * 256 -
    // 256 = 256 on each axis.
    Point2D const corner = Tactical::Coord_To_Pixel_Absolute(Point2D{256, 256});
    // Static so that the lambda can reach it without a capture; a capturing lambda would not
    // convert to the plain function pointer of the hook.
    static BuildingLayer last;
    auto keep = [](BuildingClass const&, BuildingLayer const& layer) {
        if (layer.Kind == BuildingLayer::IMAGE) last = layer;
    };
    Building_Draw_Layer = keep;
    building->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    // The type's move of (5, -3) turns (198, 446) into (203, 443). Selling, checked next, drops
    // the move on the mission alone, since the building is still in its idle state.
    EXPECT_EQ(last.ZOffset, (Point2D{203 - corner.X, 443 - corner.Y}));
    building->Mission = MISSION_SELLING;
    building->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(last.ZOffset, (Point2D{198 - corner.X, 446 - corner.Y}));
}

TEST_F(BuildingDrawing, SoldFromItsBuildupHidesItsAnimations) {
    BuildingTypeClass* type = Type("HIDER");
    AnimTypeClass* kind = AnimTypeClass::Find_Or_Make("HIDEANIM");
    Recorder* building = Make(type, Own);
    AnimClass* anim = new AnimClass(kind, building->Location);
    // Fills the slot directly, so the building has an animation without any of its own code
    // starting one.
    building->Anims[BANIM_ACTIVE_1] = anim;
    anim->IsInvisible = false;
    building->BState = BSTATE_IDLE;
    // Selling alone does not hide anything; the building must also be in its construction state.
    // The two draws differ in that one field.
    building->Mission = MISSION_SELLING;
    building->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    EXPECT_FALSE(anim->IsInvisible) << "selling from a standing state leaves them";
    building->BState = BSTATE_CONSTRUCTION;
    building->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    EXPECT_TRUE(anim->IsInvisible);
}

// Unloading a jump jet takes the roof art; anything else the plain deploying art.
TEST_F(BuildingDrawing, WeaponsFactoryProducingAJumpJetUsesItsRoofArt) {
    BuildingTypeClass* type = Type("WARF");
    type->WeaponsFactory = true;
    type->DeployingAnim = As_Shape(deploy);
    type->RoofDeployingAnim = As_Shape(roof);
    type->UnderDoorAnim = As_Shape(under);
    type->UnderRoofDoorAnim = As_Shape(under_roof);
    type->DeployingAnimAllocated = type->RoofDeployingAnimAllocated = false;
    type->UnderDoorAnimAllocated = type->UnderRoofDoorAnimAllocated = false;
    UnitTypeClass* jet = new UnitTypeClass("JETTY");
    jet->JumpJet = true;
    UnitTypeClass* tank = new UnitTypeClass("TANKY");
    Recorder* factory = Make(type, Own);
    factory->Mission = MISSION_UNLOAD;
    // The links need room before one can be set. The product is found through this link, and its
    // class decides between roof art and plain art.
    factory->SetLinkCount(1);
    UnitClass* product = new UnitClass(jet, Own);
    factory->Links[0] = product;
    factory->Stage.Set_Stage(0);
    factory->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    // No 0 in the list: while unloading, the deploying art stands in for the building's image,
    // with the under-door art after it.
    ASSERT_EQ(Kinds(), "34");
    EXPECT_EQ(Layers[0].Shape, As_Shape(roof));
#if TV2_EDITION_QM
    EXPECT_EQ(Layers[0].ZAdjust, -40);
#else
    EXPECT_EQ(Layers[0].ZAdjust, -20);
#endif
    EXPECT_EQ(Layers[1].Shape, As_Shape(under_roof));
    EXPECT_EQ(Layers[1].Frame, 0);

    Layers.clear();
    // Changing the class of the same unit leaves everything else alone, so a different picture can
    // come from nothing but the jump jet flag. The original class is put back at the end, before
    // TearDown deletes the unit.
    product->Class = tank;
    factory->Strength = 300;
    factory->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(Kinds(), "34");
    EXPECT_EQ(Layers[0].Shape, As_Shape(deploy));
    EXPECT_EQ(Layers[0].ZAdjust, -20);
    EXPECT_EQ(Layers[1].Shape, As_Shape(under));
    EXPECT_EQ(Layers[1].Frame, 1) << "a damaged factory's under-door frame";
    product->Class = jet;
}

// The gate's stage from its timer: 100 frames to open, 10 stages.
TEST_F(BuildingDrawing, GateFrameFollowsItsDoorBothWaysAndHoldsTheLastStageOpen) {
    BuildingTypeClass* type = Type("GATEWAY");
    type->Gate = true;
    type->GateStages = 10;
    Recorder* gate = Make(type, Own);
    gate->Mission = MISSION_OPEN;
    // The timer is set in minutes of 900 frames, so 100 / 900 makes a movement of 100 frames.
    double const minutes = 100.0 / 900.0;
    struct Case {
        bool up;
        int elapsed;
        bool damaged;
        int frame;
    } const cases[] = {
        {true, 0, false, 0},   {true, 25, false, 2},  {true, 99, false, 9}, {false, 0, false, 9},
        {false, 25, false, 8}, {false, 90, false, 1}, {true, 25, true, 13}, {false, 25, true, 19},
    };
    for (Case const& c : cases) {
        // The timer reads the global frame, so it is set before the timer starts and moved on
        // afterwards. The order matters: starting the timer after the move would leave no time
        // elapsed.
        Frame = 1000;
        // A new timer counts as closed; an open one is needed to start closing.
        gate->UnloadTimer = DelayTimerClass();
        if (c.up) {
            gate->UnloadTimer.Count_Up(minutes);
        } else {
            // Jumps to fully open, the state from which a count down may begin.
            gate->UnloadTimer.End_Count_Up();
            gate->UnloadTimer.Count_Down(minutes);
        }
        Frame = 1000 + c.elapsed;
        gate->Strength = c.damaged ? 400 : 1000;
        Layers.clear();
        gate->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
        ASSERT_EQ(Kinds(), "2") << "up " << c.up << " after " << c.elapsed;
        EXPECT_EQ(Layers[0].Frame, c.frame) << "up " << c.up << " after " << c.elapsed;
    }
    Layers.clear();
    gate->Strength = 1000;
    // Open and at rest counts as its own case: no movement is left to work a stage from, so the
    // last stage is shown. Closed and at rest, checked after it, goes back to the ordinary image,
    // kind 0.
    gate->UnloadTimer.End_Count_Up();
    gate->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(Kinds(), "2");
    EXPECT_EQ(Layers[0].Frame, 9) << "held open on the last stage";
    Layers.clear();
    gate->UnloadTimer.End_Count_Down();
    gate->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(Kinds(), "0") << "closed: the building's own frame";
}

// The editor's two halves of an 8-row image at (100, 100): rows above y0 = 96 with the deeper
// depth, then 8 rows from y0 with the point taken into them; points are relative to their clip.
TEST_F(BuildingDrawing, EditorDrawingSplitsTheImageAtItsMiddle) {
    BuildingTypeClass* type = Type("EDITED");
    Recorder* building = Make(type, Own);
    // An image 8 rows high centred on y 100 starts at 100 - 4 = 96. The upper clip ends there, and
    // the lower one starts there, so its point becomes 100 - 96 = 4.
    building->Editor_Draw_It(Point2D{100, 100}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(Kinds(), "67");
    EXPECT_EQ(Layers[0].Clip, TRect<int>(0, 0, 800, 96));
    EXPECT_EQ(Layers[0].At, (Point2D{100, 100}));
    EXPECT_EQ(Layers[0].ZAdjust, -2);
    EXPECT_EQ(Layers[1].Clip, TRect<int>(0, 96, 800, 8));
    EXPECT_EQ(Layers[1].At, (Point2D{100, 4}));
    EXPECT_EQ(Layers[1].ZAdjust, 0);
    // Near the clip's foot the lower half is cut to it.
    Layers.clear();
    // Here the lower half starts at 598 - 4 = 594, and 600 - 594 leaves 6 of its 8 rows.
    building->Editor_Draw_It(Point2D{100, 598}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(Kinds(), "67");
    EXPECT_EQ(Layers[1].Clip, TRect<int>(0, 594, 800, 6));
    // A gate part-way open is not drawn.
    type->Gate = true;
    // The frame stands still, so the one-minute movement has just begun and the gate is neither
    // open nor closed.
    building->Mission = MISSION_OPEN;
    building->UnloadTimer.Count_Up(1.0);
    Layers.clear();
    building->Editor_Draw_It(Point2D{100, 100}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(Kinds(), "");
}

// The demo buildings drawn by the techno layer in the suite's ramp palette; first recorded with the
// drawing itself, and each run equal to the sheet the plain shape drawer makes of the frames worked
// out by hand. Regenerated when the depth gradients got their values: each shadow, lying on the
// ground, now also shows where the body does not cover it from the row of its own ground.
fixtures::GoldenEntry const Hashes[] = {
    {"demo-buildings-qm", 0x2218c51a3c4dec55ULL},
    {"demo-buildings-tv2", 0xe5e613281c399e8eULL},
};

fixtures::GoldenTable& Golden() {
    // Built on first use and then shared, with the entry count taken from the array so that a new
    // hash needs no other change.
    static fixtures::GoldenTable table("building-draw", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// Every demo building's picture holds a rubble frame: the ruin is frame 3 of its eight and its
// shadow frame 7 (half the frames on), so a destroyed demo building leaves rubble.
TEST_F(BuildingDrawing, DemoBuildingsPicturesHoldTheirRubble) {
    struct Demo {
        int width, height;
        demoart::BuildingMark mark;
    } const demos[] = {{3, 3, demoart::BuildingMark::Crane},
                       {2, 2, demoart::BuildingMark::Stacks},
                       {2, 2, demoart::BuildingMark::Flag},
                       {3, 3, demoart::BuildingMark::Door},
                       {3, 3, demoart::BuildingMark::Silo}};
    int n = 0;
    for (Demo const& d : demos) {
        Bytes const art = demoart::building_picture(d.width, d.height, d.mark);
        // The counter gives each pass a type of its own. It is already raised when the messages
        // below print it, so they count from 1.
        BuildingTypeClass* type = Type(("DEMORUIN" + std::to_string(n++)).c_str());
        type->ImageData = As_Shape(art);
        type->LeaveRubble = true;
        ASSERT_EQ(As_Shape(art)->GetData()->Frames, 8);
        ShapeSet const* set = nullptr;
        // Neither starting value is a valid answer, so a call that reports success without filling
        // them in is caught.
        int frame = -1;
        ASSERT_TRUE(type->Get_Rubble_Shape(&set, &frame)) << n;
        EXPECT_EQ(set, As_Shape(art));
        EXPECT_EQ(frame, 3);
        ASSERT_TRUE(type->Get_Rubble_Shadow(&set, &frame)) << n;
        EXPECT_EQ(frame, 7);
        // The art dies at the end of this pass while the type lives on, so the type is pointed
        // back at the fixture's image.
        type->ImageData = As_Shape(image);
    }
}

// One row per demo building, one column per look: building up at stage 3, idle, working, damaged,
// and sold from its buildup at stage 3. The hand-worked frames: the buildup's frame 3; the image's
// frame 0 with the bib; the same while working (its only working frame); the damaged frame 1 with
// the bib's frame 1, which the one-frame bib does not have; and the buildup run back to 9 - 3 = 6,
// which its ten frames' first half stops at frame 5.
TEST_F(BuildingDrawing, DemoBuildingsSheetInEveryLook) {
    // Five looks of 180 pixels make the width of 900, and five rows of 120 the height of 600. Each
    // building is drawn at the middle of its slot.
    constexpr int W = 900, H = 600, BACKGROUND = 0x7BEF;
    struct Demo {
        int width, height;
        demoart::BuildingMark mark;
    } const demos[] = {{3, 3, demoart::BuildingMark::Crane},
                       {2, 2, demoart::BuildingMark::Stacks},
                       {2, 2, demoart::BuildingMark::Flag},
                       {3, 3, demoart::BuildingMark::Door},
                       {3, 3, demoart::BuildingMark::Silo}};
    // Red equals the index, so no two palette entries look alike and a pixel with the wrong index
    // gives a different sheet.
    PaletteClass palette;
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
        palette[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 2));
    // The engine's drawing and the hand-made calls each get a surface and a depth buffer. With a
    // shared depth buffer the first picture would hide or clip the second.
    BSurface ours(W, H, 2), theirs(W, H, 2);
    ZBuffer our_depth(TRect<int>(0, 0, W, H)), their_depth(TRect<int>(0, 0, W, H));
    ColorScheme* scheme = new ColorScheme;
    scheme->Drawer = new LightConvertClass(palette, palette, ours, 1000, 1000, 1000, false, nullptr, 1);
    Own->ColorScheme = ColorSchemes.ID(scheme);
    bool const saved_shadows = DrawShapeShadows;
    ZBuffer* const saved_depth = DepthBuffer;
    DrawShapeShadows = true;
    // The hand-made calls are plain shape draws, so the engine must go without the building depth
    // shape for the two sheets to match. TearDown puts the shared one back.
    BuildingTypeClass::BuildingZShape = nullptr;
    // The real drawer again, in place of the recorder: this test is about pixels, not the list of
    // layers.
    Building_Draw_Layer = Building_Draw_Layer_Default;
    ours.Fill(BACKGROUND);
    theirs.Fill(BACKGROUND);
    our_depth.Fill(0xFFFF);
    their_depth.Fill(0xFFFF);

    std::vector<Bytes> art;
    TRect<int> const whole(0, 0, W, H);
    for (int row = 0; row < 5; ++row) {
        Demo const& d = demos[row];
        // Growing this vector moves its elements, and a moved vector keeps its buffer, so the
        // ShapeSet pointers taken from earlier pictures stay good. The types use them for the rest
        // of the test.
        art.push_back(demoart::building_picture(d.width, d.height, d.mark));
        ShapeSet const* const picture = As_Shape(art.back());
        art.push_back(demoart::building_buildup(d.width, d.height, d.mark));
        ShapeSet const* const rising = As_Shape(art.back());
        art.push_back(demoart::building_bib_picture(d.width, d.height));
        ShapeSet const* const bib_art = As_Shape(art.back());
        BuildingTypeClass* type = Type(("DEMOSHEET" + std::to_string(row)).c_str());
        type->Foundation = BSizeType(d.width == 3 ? 6 : 3);
        type->ImageData = picture;
        type->BuildupData = rising;
        type->BibShape = bib_art;
        type->BibShapeAllocated = false;
        // Replaces the entries Type has set, since the demo image has no frames for an animated
        // working state: both idle and working are its frame 0.
        type->Init_Anim(BSTATE_IDLE, 0, 1, 0);
        type->Init_Anim(BSTATE_ACTIVE, 0, 1, 0);
        // The state to set on the left, the expected picture on the right. In the last look the
        // buildup run backwards asks for 9 - 3 = 6, and half of its ten frames caps that at 5.
        struct Look {
            BStateType state;
            MissionType mission;
            int stage, strength;
            ShapeSet const* image;
            int frame;
            int bib; // -1 for none
        } const looks[] = {
            {BSTATE_CONSTRUCTION, MISSION_CONSTRUCTION, 3, 1000, rising, 3, -1},
            {BSTATE_IDLE, MISSION_GUARD, 0, 1000, picture, 0, 0},
            {BSTATE_ACTIVE, MISSION_GUARD, 0, 1000, picture, 0, 0},
            {BSTATE_IDLE, MISSION_GUARD, 0, 400, picture, 1, 1},
            {BSTATE_CONSTRUCTION, MISSION_SELLING, 3, 1000, rising, 5, -1},
        };
        for (int col = 0; col < 5; ++col) {
            Look const& look = looks[col];
            // The cell gives the building its light and does not place the picture: the pixel is
            // passed to Draw_It directly.
            Recorder* building = Make(type, Own, 5 + 2 * col, 5 + 2 * row);
            building->BState = look.state;
            building->Mission = look.mission;
            building->Stage.Set_Stage(look.stage);
            building->Strength = look.strength;
            Point2D const at{90 + 180 * col, 60 + 120 * row};
            // Surface and depth buffer are globals, so they are switched together before each of
            // the two drawings.
            LogicalSurface = &ours;
            DepthBuffer = &our_depth;
            building->Draw_It(at, whole);

            CellClass const* const cell = building->Get_Cell_Ptr();
            int const light = cell->Intensity;
            LogicalSurface = &theirs;
            DepthBuffer = &their_depth;
            auto shape = [&](ShapeSet const* set, int frame, unsigned flags, int depth,
                             ZGradientType gradient, int level) {
                Draw_Shape(theirs, *scheme->Drawer, set, frame, at, whole, ShapeFlags_Type(flags), nullptr,
                           depth, gradient, level);
            };
            int const frames = look.image->GetData()->Frames;
            // Body first, then its shadow from the second half of the set: frame 1 of eight has
            // its shadow at 1 + 4 = 5. The body takes the cell's light, the shadow a fixed 1000,
            // and the shadow also lies at another depth, -4 against -2.
            shape(look.image, look.frame, 0x6E00, -2, ZGradientType(2), light);
            shape(look.image, look.frame + frames / 2, 0x6E01, -4, ZGRADIENT_0, 1000);
            if (look.bib >= 0) {
                // The bib's one frame is its own shadow half.
                shape(bib_art, look.bib, 0x6E00, -3, ZGRADIENT_0, light);
                shape(bib_art, look.bib, 0x6E01, -4, ZGRADIENT_0, 1000);
            }
        }
    }
    fixtures::Frame const actual = fixtures::Frame::from_rows(ours.Lock({0, 0}), W, H, 2, ours.Stride());
    ours.Unlock();
    fixtures::Frame const oracle = fixtures::Frame::from_rows(theirs.Lock({0, 0}), W, H, 2, theirs.Stride());
    theirs.Unlock();
    auto const result =
        Golden().check(TV2_EDITION_QM ? "demo-buildings-qm" : "demo-buildings-tv2", actual, &oracle);
    EXPECT_TRUE(result.ok) << result.message;
    // Two empty sheets would be equal too, so this asks for more than 20,000 of the 540,000 pixels
    // to differ from the background. Each pixel is put together from two bytes, low byte first.
    int drawn = 0;
    for (size_t i = 0; i < actual.pixels.size(); i += 2)
        drawn += (actual.pixels[i] | actual.pixels[i + 1] << 8) != BACKGROUND;
    EXPECT_GT(drawn, 20000) << "the sheet has pictures on it";
    // The sheets and depth buffers are locals, so the globals must leave them before the test
    // returns. The house drops the scheme before the scheme is deleted.
    LogicalSurface = &surface;
    DepthBuffer = saved_depth;
    DrawShapeShadows = saved_shadows;
    Own->ColorScheme = 0;
    delete scheme;
}

// ---- the second pass ----

TEST_F(BuildingDrawing, DoorFrameFollowsTheTimerAndAClosedDoorAsksForARedraw) {
    BuildingTypeClass* type = Type("DOORED");
    type->DoorAnim = As_Shape(door);
    type->DoorStages = 8;
    type->DamagedDoor = true;
    Recorder* building = Make(type, Own);
    building->Mission = MISSION_UNLOAD;
    // 80 frames of movement over 8 stages is one stage every ten frames: at frame 530, 30 frames
    // in, the door shows 3. Damage adds the 8 whole frames: 3 + 8 = 11.
    double const minutes = 80.0 / 900.0;
    Frame = 500;
    building->UnloadTimer.Count_Up(minutes);
    Frame = 530;
    building->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(Kinds(), "5");
    EXPECT_EQ(Layers[0].Frame, 3);
    EXPECT_EQ(Layers[0].ZAdjust, -5);
    EXPECT_FALSE(Layers[0].Depth);
    Layers.clear();
    building->Strength = 300;
    building->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(Kinds(), "5");
    EXPECT_EQ(Layers[0].Frame, 11) << "damaged door frames follow the whole ones";
    building->Strength = 1000;
    Layers.clear();
    building->UnloadTimer.Count_Down(minutes);
    Frame = 530 + 80;
    // Cleared first, so a true afterwards can come from nothing but the draw that found the count
    // down finished.
    building->NeedsRedraw = false;
    building->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(Kinds(), "5");
    EXPECT_EQ(Layers[0].Frame, 0);
    EXPECT_TRUE(building->NeedsRedraw);
}

TEST_F(BuildingDrawing, TurretAndBarrelOrderFollowsTheTurretSector) {
    BuildingTypeClass* type = Type("GUNTOWER");
    type->TurretAnimIsVoxel = true;
    Load_Model(type->TurretVoxel, 1);
    Load_Model(type->BarrelVoxel, 1);
    UseVoxelCache = true;
    Recorder* tower = Make(type, Own);
    // From sector 1 to 4 the turret goes first and the barrel lies over it; in the others the
    // barrel goes first and the turret covers it.
    char const* const expected[8] = {"RT", "TR", "TR", "TR", "TR", "RT", "RT", "RT"};
    for (int sector = 0; sector < 8; ++sector) {
        // The top three bits are the sector. The small addition keeps the facing off the sector's
        // edge and moves it to the next of the 32 directions: sector 1 is 0x2400, which gives 9,
        // then (9 + 1) / 2 = 5.
        tower->SecondaryFacing.Set(DirType{(unsigned short)(sector << 13 | 0x0400), 0});
        tower->Voxels.clear();
        tower->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
        EXPECT_EQ(tower->Order(), expected[sector]) << "sector " << sector;
        // (0x0400 rounds up to the next of 32 directions) the key carries it.
        int const d32 = ((((sector << 13 | 0x400) >> 10) + 1) >> 1) & 31;
        for (VoxelCall const& call : tower->Voxels) EXPECT_EQ(call.Key, d32) << "sector " << sector;
    }
    // A recoiling turret bypasses the cache; so does a switched-off cache.
    tower->TurretRecoil.State = RecoilData::COMPRESSING;
    tower->Voxels.clear();
    tower->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    for (VoxelCall const& call : tower->Voxels) EXPECT_EQ(call.Key, -1);
    tower->TurretRecoil.State = RecoilData::INACTIVE;
    UseVoxelCache = false;
    tower->Voxels.clear();
    tower->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    for (VoxelCall const& call : tower->Voxels) EXPECT_EQ(call.Key, -1);
    // Still building up: no turret yet.
    tower->Mission = MISSION_CONSTRUCTION;
    // The buildup runs from 0 to 9: at stage 4 there is no turret, at 9 there is. Voxels needs no
    // clearing before the second draw, as the first has just been shown to add nothing.
    tower->Stage.Set_Stage(4);
    tower->Voxels.clear();
    tower->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(tower->Order(), "");
    tower->Stage.Set_Stage(9);
    tower->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(tower->Order().size(), 2u) << "the buildup's last frame shows it";
}

// The second pass of a fogged building draws nothing; its first pass still draws its picture.
TEST_F(BuildingDrawing, FoggedBuildingDrawsItsPictureOnly) {
    BuildingTypeClass* type = Type("FOGGY");
    type->TurretAnimIsVoxel = true;
    type->DoorAnim = As_Shape(door);
    type->DoorStages = 8;
    Load_Model(type->TurretVoxel, 1);
    Recorder* building = Make(type, Own, 12, 9);
    // Turret, door and a moving timer are all in place, so fog is the one reason for the second
    // pass to stay empty. The last part lifts the fog and gets both the door and the turret.
    building->IsFogged = true;
    building->Mission = MISSION_UNLOAD;
    building->UnloadTimer.Count_Up(1.0);
    TRect<int> clip(0, 0, 800, 600);
    ASSERT_TRUE(building->Render(clip, true, false));
    EXPECT_EQ(Kinds(), "0");
    Layers.clear();
    // The clip is set afresh for each call, so the calls do not depend on what an earlier one did
    // with it. The last argument picks the pass: false for the picture, true for what goes over
    // it.
    clip = TRect<int>(0, 0, 800, 600);
    EXPECT_TRUE(building->Render(clip, true, true));
    EXPECT_EQ(Kinds(), "");
    EXPECT_EQ(building->Order(), "");
    building->IsFogged = false;
    clip = TRect<int>(0, 0, 800, 600);
    EXPECT_TRUE(building->Render(clip, true, true));
    EXPECT_EQ(Kinds(), "5");
    EXPECT_EQ(building->Order(), "T");
}

TEST_F(BuildingDrawing, RenderPlacesTheImageAtItsRenderCoordinate) {
    BuildingTypeClass* type = Type("PLACED");
    Recorder* building = Make(type, Own, 12, 9);
    // Location is the middle of the cell, but the picture hangs from the cell's corner, so the
    // halves of 128 are gone.
    EXPECT_EQ(building->Render_Coord(), Coord(12 * 256, 9 * 256, 0));
    Point2D pixel{0, 0};
    TacticalMap->Coord_To_Pixel(building->Render_Coord(), pixel);
    TRect<int> clip(0, 0, 800, 600);
    ASSERT_TRUE(building->Render(clip, true, false));
    ASSERT_EQ(Kinds(), "0");
    EXPECT_EQ(Layers[0].At, pixel);
    // A clip that starts inside the view moves the point with it.
    Layers.clear();
    clip = TRect<int>(30, 20, 700, 500);
    ASSERT_TRUE(building->Render(clip, true, false));
    ASSERT_EQ(Kinds(), "0");
    EXPECT_EQ(Layers[0].At, (Point2D{pixel.X - 30, pixel.Y - 20}));
    // The rectangle is kept until the building or the view moves.
    TRect<int> const first = building->Get_Render_Rect();
    EXPECT_EQ(first, type->Get_Draw_Rect() + pixel);
    // A planted value that no calculation would give: getting it back shows that the stored
    // rectangle was used, and moving the building by one cell shows that it is then dropped.
    building->RenderRect = TRect<int>(1, 2, 3, 4);
    EXPECT_EQ(building->Get_Render_Rect(), TRect<int>(1, 2, 3, 4));
    building->Location.X += 256;
    EXPECT_NE(building->Get_Render_Rect(), TRect<int>(1, 2, 3, 4));
}

TEST_F(BuildingDrawing, SortKeyAndDepthFollowTheVoxelTurretAndTheGate) {
    BuildingTypeClass* type = Type("SORTED");
    Recorder* building = Make(type, Own, 3, 4);
    // Taken from the cell's corner: 768 + 1024 = 1792, without the two halves of 128. A voxel
    // turret raises it to 1824 and a gate lowers it to 1776.
    int const plain = 3 * 256 + 4 * 256;
    EXPECT_EQ(building->Sort_Y(), plain);
    type->TurretAnimIsVoxel = true;
    type->BuildingAnim[BANIM_TURRET].ZAdjust = -12;
    EXPECT_EQ(building->Sort_Y(), plain + 32);
    EXPECT_EQ(building->Get_Z_Adjust(), -12);
    // The turret slot keeps its -12, so the 0 below shows that the value counts for nothing
    // without a voxel turret.
    type->TurretAnimIsVoxel = false;
    type->Gate = true;
    EXPECT_EQ(building->Sort_Y(), plain - 16);
    EXPECT_EQ(building->Get_Z_Adjust(), 0);
}

TEST_F(BuildingDrawing, CloakStagesGiveTheirLooks) {
    BuildingTypeClass* type = Type("CLOAKED");
    Recorder* own = Make(type, Own);
    Recorder* theirs = Make(type, Other, 20, 20);
    // The stages sit on both sides of each change: 5 and 6, 10 and 11. Owner and enemy see the
    // same up to stage 10; from 11 the owner still gets a shadow and the other house nothing.
    struct Case {
        int stage;
        VisualType own, theirs;
    } const cases[] = {
        {0, VISUAL_SOLID, VISUAL_SOLID},    {1, VISUAL_FAINT, VISUAL_FAINT},
        {5, VISUAL_FAINT, VISUAL_FAINT},    {6, VISUAL_HALF, VISUAL_HALF},
        {10, VISUAL_HALF, VISUAL_HALF},     {11, VISUAL_SHADOW, VISUAL_UNSEEN},
        {20, VISUAL_SHADOW, VISUAL_UNSEEN},
    };
    HWND const saved = MainWindow;
    // Who is looking matters only while there is a window, so a made-up handle stands for one. It
    // must not be used as a window, and the saved value is put back at the end.
    MainWindow = reinterpret_cast<HWND>(0x10);
    for (Case const& c : cases) {
        own->CloakStage.Set_Stage(c.stage);
        theirs->CloakStage.Set_Stage(c.stage);
        EXPECT_EQ(own->Visual_Character(false, nullptr), c.own) << c.stage;
        EXPECT_EQ(theirs->Visual_Character(false, nullptr), c.theirs) << c.stage;
    }
    MainWindow = nullptr;
    EXPECT_EQ(theirs->Visual_Character(false, nullptr), VISUAL_SHADOW) << "no window: everything shows";
    MainWindow = saved;
}

// While a factory holds its product inside with the door moving, the product is drawn in the second
// pass at its own pixel; a contact in limbo and a building contact are not.
TEST_F(BuildingDrawing, ContactsSeenThroughTheDoorAreDrawn) {
    // A unit that notes where it is drawn. Drawing it for real is not needed to know that the
    // factory asked for it and at which pixel.
    struct Seen : UnitClass {
        using UnitClass::UnitClass;
        void Draw_It(Point2D const& pixel, TRect<int> const&) override { At.push_back(pixel); }
        std::vector<Point2D> At;
    };
    BuildingTypeClass* type = Type("HANGAR");
    UnitTypeClass* kind = new UnitTypeClass("INSIDER");
    Recorder* factory = Make(type, Own);
    factory->Mission = MISSION_UNLOAD;
    // The three conditions together: unloading, the door on the move, and tethered. The last part
    // takes away the tether alone and the unit is no longer drawn.
    factory->UnloadTimer.Count_Up(1.0);
    factory->IsTethered = true;
    factory->SetLinkCount(3);
    Seen* inside = new Seen(kind, Own);
    inside->Location = Coord(11 * 256 + 128, 10 * 256 + 128, 0);
    inside->IsInLimbo = false;
    Seen* away = new Seen(kind, Own);
    away->IsInLimbo = true;
    // Three links, one for each answer: a unit on the map, a unit in limbo, and a building. The
    // first is expected at its own pixel, not at the (0, 0) passed to Draw_Extras.
    factory->Links[0] = inside;
    factory->Links[1] = away;
    factory->Links[2] = Make(type, Own, 20, 20);
    factory->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    Point2D pixel{0, 0};
    TacticalMap->Coord_To_Pixel(inside->Render_Coord(), pixel);
    ASSERT_EQ(inside->At.size(), 1u);
    EXPECT_EQ(inside->At[0], pixel);
    EXPECT_TRUE(away->At.empty());
#if !TV2_EDITION_QM
    // The base game hides a contact under fog: where its cell and its destination are not seen.
    HWND const saved_window = MainWindow;
    MainWindow = reinterpret_cast<HWND>(0x10);
    Scen->Special.IsFogOfWar = true;
    // Clears a block from 8 to 13 on both axes, which takes in the unit's cell (11, 10) and the
    // cells around the factory, so no seen cell nearby can give the unit away.
    for (int y = 8; y < 14; ++y) {
        for (int x = 8; x < 14; ++x) Map[Cell(short(x), short(y))].Flags &= ~CellClass::FLAG_SEEN;
    }
    factory->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(inside->At.size(), 1u) << "fogged: not drawn";
    for (int y = 8; y < 14; ++y) {
        for (int x = 8; x < 14; ++x) Map[Cell(short(x), short(y))].Flags |= CellClass::FLAG_SEEN;
    }
    factory->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(inside->At.size(), 2u) << "seen: drawn";
    Scen->Special.IsFogOfWar = false;
    MainWindow = saved_window;
#endif
    // The count is 1 or 2 by now, depending on the edition, so the last check compares with what
    // was there before.
    size_t const drawn = inside->At.size();
    factory->IsTethered = false;
    factory->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(inside->At.size(), drawn) << "untethered, the product is its own to draw";
}

// A shape turret under a voxel barrel: the barrel from the body cache, never cached by key, and
// not while the buildup runs (a barrel has no long-gun exception).
TEST_F(BuildingDrawing, VoxelBarrelOverAShapeTurret) {
    BuildingTypeClass* type = Type("BARRELED");
    type->BarrelAnimIsVoxel = true;
    // Set so that an exception made for long guns would show: the barrel must still stay away
    // during the buildup.
    type->Artillary = true;
    Load_Model(type->BarrelVoxel, 1);
    UseVoxelCache = true;
    Recorder* gun = Make(type, Own);
    gun->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(gun->Order(), "R");
    // The cache is switched on, yet the key is -1: over a shape turret the barrel goes uncached,
    // unlike the same barrel over a voxel turret.
    EXPECT_EQ(gun->Voxels[0].Key, -1);
    gun->Voxels.clear();
    gun->Mission = MISSION_CONSTRUCTION;
    gun->Stage.Set_Stage(2);
    gun->Draw_Extras(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    EXPECT_EQ(gun->Order(), "");
}

#if TV2_EDITION_QM
// A building an airstrike has marked is drawn with the rules' laser target colour added.
TEST_F(BuildingDrawing, MarkedBuildingCarriesTheTargetTint) {
    BuildingTypeClass* type = Type("MARKED");
    Recorder* building = Make(type, Own);
    Rule->ColorAdd[3] = RGBClass(0xF8, 0x84, 0x10);
    Rule->LaserTargetColor = 3;
    building->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    ASSERT_EQ(Kinds(), "0");
    EXPECT_EQ(Layers[0].Tint, 0);
    Layers.clear();
    // A made-up address that stands for being marked; it must not be followed. It is cleared right
    // after the draw, before any ASSERT can leave the test and have TearDown delete the building
    // with it.
    building->Airstrike = reinterpret_cast<AirstrikeClass*>(0x1000);
    building->Draw_It(Point2D{0, 0}, TRect<int>(0, 0, 800, 600));
    building->Airstrike = nullptr;
    ASSERT_EQ(Kinds(), "0");
    // The same packing in the surface's own colour mode, so the check holds for any pixel format;
    // the next line rules out that both are 0.
    EXPECT_EQ(Layers[0].Tint, Building_Pack_Color_Add(0xF8, 0x84, 0x10, DSurface::Get_Primary_Color_Mode()));
    EXPECT_NE(Layers[0].Tint, 0);
}
#endif

// ---- overlays and range circles ----

TEST_F(BuildingDrawing, SpiedEnemyShowsItsTextAndProductUnspiedNeither) {
    BuildingTypeClass* type = Type("BARRACKS");
    UnitTypeClass* product_type = new UnitTypeClass("CAMEOED");
    product_type->CameoData = As_Shape(cameo);
    Recorder* enemy = Make(type, Other);
    UnitClass* product = new UnitClass(product_type, Other);
    enemy->ActiveFactory = Factory_Making(product);
    enemy->IsSelected = true;
    Point2D at{200, 150};
    TRect<int> clip(0, 0, 800, 600);
    // Clears both records before each call, so every check sees one call's work. The entry point
    // has a different name in each edition.
    auto tip = [&](Recorder* building) {
        Layers.clear();
        building->Texts.clear();
#if TV2_EDITION_QM
        building->DrawInfoTipAndSpiedSelection(&at, &clip);
#else
        building->Draw_Overlays(&at, &clip);
#endif
    };
    tip(enemy);
    EXPECT_TRUE(enemy->Texts.empty());
    EXPECT_EQ(Kinds(), "");

    // These houses have no type, so the ID is used; with a type it would be the type's index. The
    // bounds are checked before the shift, since a negative count or 31 would not fit a positive
    // int.
    int const bit = Own->Class != nullptr ? Own->Class->HeapIndex : Own->ID;
    ASSERT_GE(bit, 0);
    ASSERT_LT(bit, 31);
    enemy->SpiedByHouses = 1 << bit;
    tip(enemy);
    ASSERT_EQ(enemy->Texts.size(), 1u);
    // The text hangs ten pixels left of the point and ten below: (200 - 10, 150 + 10). The cameo
    // goes to the point itself.
    EXPECT_EQ(enemy->Texts[0], (Point2D{190, 160}));
    ASSERT_EQ(Kinds(), "8");
    EXPECT_EQ(Layers[0].Shape, As_Shape(cameo));
    EXPECT_EQ(Layers[0].At, at);

    // Keeps the factory and takes away just its product: the text stays, the cameo goes. The
    // product is put back for the steps after it.
    enemy->ActiveFactory->Object = nullptr;
    tip(enemy);
    EXPECT_EQ(enemy->Texts.size(), 1u);
    EXPECT_EQ(Kinds(), "") << "nothing in production, no cameo";
    enemy->ActiveFactory->Object = product;

    enemy->IsSelected = false;
    tip(enemy);
    EXPECT_TRUE(enemy->Texts.empty());
    EXPECT_EQ(Kinds(), "");

    Recorder* mine = Make(type, Own, 14, 14);
    mine->IsSelected = true;
    mine->ActiveFactory = Factory_Making(product);
    tip(mine);
    EXPECT_EQ(mine->Texts.size(), 1u) << "the owner sees the text";
    EXPECT_EQ(Kinds(), "") << "but the cameo is for spies";
}

TEST_F(BuildingDrawing, RadialRangeOfEachKind) {
    BuildingTypeClass* defence = Type("DEFENCE");
    WeaponTypeClass* gun = new WeaponTypeClass("RANGEGUN");
    Recorder* building = Make(defence, Own);
    building->Weapon.WeaponType = gun;
    // A cell is 256 units and the division is cut: 1535 is still 5 cells and 255 is none. A
    // negative range gives 0 and not -2.
    struct Case {
        int range, cells;
    } const cases[] = {{255, 0}, {256, 1}, {1280, 5}, {1535, 5}, {-512, 0}};
    for (Case const& c : cases) {
        gun->Range = c.range;
        EXPECT_EQ(building->GetRadialIndicatorRange(), c.cells) << c.range;
    }
    building->Weapon.WeaponType = nullptr;
    EXPECT_EQ(building->GetRadialIndicatorRange(), 0);

    BuildingTypeClass* gap = Type("GAPPER");
    gap->GapGenerator = true;
    gap->GapRadiusInCells = 10;
    gap->SuperGapRadiusInCells = 15;
    Recorder* gapper = Make(gap, Own, 15, 15);
    EXPECT_EQ(gapper->GetRadialIndicatorRange(), 10);
    gapper->SuperGapActive = true;
    EXPECT_EQ(gapper->GetRadialIndicatorRange(), 15);

    BuildingTypeClass* sensor = Type("SENSOR");
    sensor->SensorArray = true;
    sensor->CloakRadiusInCells = 7;
    EXPECT_EQ(Make(sensor, Own, 16, 16)->GetRadialIndicatorRange(), 7);
    // The cloak radius of 7 remains set, so 9 shows which of the two wins.
    sensor->PsychicDetectionRadius = 9;
    EXPECT_EQ(Make(sensor, Own, 17, 17)->GetRadialIndicatorRange(), 9) << "the psychic radius comes first";
}

// A 5-cell circle: a = trunc(5.5 / sqrt(2) * 60) = 233 and b = 116, drawn twice, one pixel in.
TEST_F(BuildingDrawing, RangeCircleRadiiAndWhoDrawsOne) {
    BuildingTypeClass* defence = Type("CIRCLED");
    WeaponTypeClass* gun = new WeaponTypeClass("CIRCLEGUN");
    gun->Range = 1280;
    Recorder* building = Make(defence, Own);
    building->Weapon.WeaponType = gun;
    Own->LaserColor = RGBClass(200, 100, 50);
    // The argument 0 asks for the circle without the sweep, hence no lines below. The radius of 5
    // cells gets half a cell added, and the lower radius is half the upper: 233 / 2 = 116.
    building->Draw_Radial_Indicator(0);
    ASSERT_EQ(surface.Ellipses.size(), 2u);
    EXPECT_EQ(surface.Ellipses[0].A, 233);
    EXPECT_EQ(surface.Ellipses[0].B, 116);
    EXPECT_EQ(surface.Ellipses[1].A, 232);
    EXPECT_EQ(surface.Ellipses[1].B, 115);
    Point2D centre{0, 0};
    TacticalMap->Coord_To_Pixel(building->Location, centre);
    EXPECT_EQ(surface.Ellipses[0].Centre, centre);
    // Darkened 50 of 256 toward black: 200 - 39, 100 - 19, 50 - 9.
    EXPECT_EQ(surface.Ellipses[0].Colour, int(DSurface::Pack(161, 81, 41)));
    EXPECT_TRUE(surface.Lines.empty());

    surface.Ellipses.clear();
    // Each reason not to draw is tried with the others out of the way: the range goes back to 1280
    // before the power is switched off, and the power comes back before the other house is tried
    // with the same gun.
    gun->Range = 255;
    building->Draw_Radial_Indicator(1);
    EXPECT_TRUE(surface.Ellipses.empty()) << "a range under one cell";
    gun->Range = 1280;
    building->IsOn = false;
    building->Draw_Radial_Indicator(1);
    EXPECT_TRUE(surface.Ellipses.empty()) << "switched off";
    building->IsOn = true;
    Recorder* theirs = Make(defence, Other, 20, 20);
    theirs->Weapon.WeaponType = gun;
    theirs->Draw_Radial_Indicator(1);
    EXPECT_TRUE(surface.Ellipses.empty()) << "another player's";
}

// The sweep's four lines at (Frame + i) * 0.005 radians; at frame 314 the first lies within 0.001 of
// the upward vertical and ends b straight above the centre.
TEST_F(BuildingDrawing, SweepLinesEndOnTheEllipse) {
    BuildingTypeClass* defence = Type("SWEEPER");
    WeaponTypeClass* gun = new WeaponTypeClass("SWEEPGUN");
    gun->Range = 1280;
    Recorder* building = Make(defence, Own);
    building->Weapon.WeaponType = gun;
    Own->LaserColor = RGBClass(200, 100, 50);
    Frame = 314;
    building->Draw_Radial_Indicator(1);
    ASSERT_EQ(surface.Lines.size(), 4u);
    Point2D const start = surface.Ellipses[0].Centre;
    EXPECT_EQ(surface.Lines[0].Start, start);
    EXPECT_EQ(surface.Lines[0].End, (Point2D{start.X, start.Y - 116}));
    // The four lines follow each other by one frame's angle, and the later ones are stronger, so
    // the brightest leads the sweep. The circle's colour is darkened, the lines' is not.
    float const intensity[4] = {0.05f, 0.2f, 0.4f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(surface.Lines[i].Intensity, intensity[i]);
        EXPECT_EQ(surface.Lines[i].Colour, RGBClass(200, 100, 50)) << "lines keep the undarkened colour";
    }
    // Frame 315: theta 1.575, just past the vertical; x = -sqrt(1 / (tan^2 / b^2 + 1 / a^2)) = -0.49,
    // y = -115.9997: both truncate toward zero.
    EXPECT_EQ(surface.Lines[1].End, (Point2D{start.X, start.Y - 115}));
    // Frame 100: theta 0.5 gives x = 156.94 and y = -85.74 (python3 with exact roots).
    surface.Lines.clear();
    surface.Ellipses.clear();
    // 100 * 0.005 = 0.5 radians. The angle is the one seen on screen, not the ellipse's parameter,
    // and y grows downwards, so a line going up has a negative y.
    Frame = 100;
    building->Draw_Radial_Indicator(1);
    ASSERT_EQ(surface.Lines.size(), 4u);
    EXPECT_EQ(surface.Lines[0].End, (Point2D{start.X + 156, start.Y - 85}));
    // Each quarter's signs: theta 2.5 (-129.22, -96.53), 3.5 (-186.19, 69.74), 5.0 (33.95, 114.76).
    struct Case {
        int frame;
        Point2D end;
    } const cases[] = {{500, {-129, -96}}, {700, {-186, 69}}, {1000, {33, 114}}};
    for (Case const& c : cases) {
        surface.Lines.clear();
        surface.Ellipses.clear();
        Frame = c.frame;
        building->Draw_Radial_Indicator(1);
        ASSERT_EQ(surface.Lines.size(), 4u);
        EXPECT_EQ(surface.Lines[0].End, (Point2D{start.X + c.end.X, start.Y + c.end.Y})) << c.frame;
    }
}

// The concentric indicator pulses with the tick count: the full circle while bit 10 is clear,
// whitened while bit 9 is clear too; the ring grows as q = 233 * ((t / 2) mod 1024) / 1024 and
// shows from 33 pixels.
TEST_F(BuildingDrawing, ConcentricIndicatorPulsesWithTheTickCount) {
    BuildingTypeClass* detector = Type("PSYCHIC");
    detector->ConcentricRadialIndicator = true;
    // The same 5 cells as the plain circle, so the full circle again has 233 as its radius.
    detector->PsychicDetectionRadius = 5;
    Recorder* building = Make(detector, Own);
    Own->LaserColor = RGBClass(0, 100, 200);
    struct Case {
        unsigned t;
        bool circle;
        RGBClass colour;
        int ring;
    } const cases[] = {
        // t / 2 = 100: whitened by 155: 0 + 255 * 155 / 256 = 154, 100 + 155 * 155 / 256 = 193,
        // 200 + 55 * 155 / 256 = 233; q = 233 * 100 / 1024 = 22, no ring.
        {200, true, RGBClass(154, 193, 233), 0},
        // t / 2 = 300 (bit 9 of t set): plain colour; q = 233 * 300 / 1024 = 68.
        {600, true, RGBClass(0, 100, 200), 68},
        // bit 10 set: no full circle; t / 2 = 600, q = 136.
        {1200, false, RGBClass(), 136},
        // t / 2 = 145: q = 32, just short of a ring; whitened by 110.
        {290, true, RGBClass(109, 166, 223), 0},
        // t / 2 = 146: q = 33; whitened by 109.
        {292, true, RGBClass(108, 165, 223), 33},
    };
    for (Case const& c : cases) {
        // The draw asks for the time through the hook, so the number has to be in place before it.
        FakeTicks = c.t;
        surface.Ellipses.clear();
        building->Draw_Radial_Indicator(1);
        // Index of the first ellipse that may belong to the ring. A full circle is two ellipses
        // and takes up 0 and 1, so the ring comes after it, or at 0 when the circle is not shown.
        size_t next = 0;
        if (c.circle) {
            ASSERT_GE(surface.Ellipses.size(), 2u) << c.t;
            EXPECT_EQ(surface.Ellipses[0].A, 233) << c.t;
            EXPECT_EQ(surface.Ellipses[0].Colour,
                      int(DSurface::Pack(c.colour.Red, c.colour.Green, c.colour.Blue)))
                << c.t;
            next = 2;
        }
        // The ring is a pair of ellipses as well, in the house's plain colour even while the
        // circle is whitened. Its lower radius is half the upper, cut: 33 gives 16.
        if (c.ring > 0) {
            ASSERT_EQ(surface.Ellipses.size(), next + 2) << c.t;
            EXPECT_EQ(surface.Ellipses[next].A, c.ring) << c.t;
            EXPECT_EQ(surface.Ellipses[next].B, c.ring / 2) << c.t;
            EXPECT_EQ(surface.Ellipses[next].Colour, int(DSurface::Pack(0, 100, 200))) << c.t;
        } else {
            EXPECT_EQ(surface.Ellipses.size(), next) << c.t;
        }
        EXPECT_TRUE(surface.Lines.empty()) << "the concentric look never sweeps";
    }
}

TEST_F(BuildingDrawing, ColorAddPackingOfEachMode) {
    // Worked from the packing rule (and a python3 check) with r = 0xF8, g = 0x84, b = 0x10.
    // Every mode: (((0x1F00 & 0x7E0) | 0x42) * 32) | 0x10 = (0x742 * 32) | 0x10 = 0xE850.
    EXPECT_EQ(Building_Pack_Color_Add(0xF8, 0x84, 0x10, 0), 0xE850);
    // Modes 1 and 2 add (((0x18 * 32) | 0x42) * 64) | 0x10 = 0xD090 in 16 bits.
    EXPECT_EQ(Building_Pack_Color_Add(0xF8, 0x84, 0x10, 1), 0xF8D0);
    // Mode 2 adds (((0x18 * 64) | 0x84) * 32) | 0x10, also 0xD090 in 16 bits.
    EXPECT_EQ(Building_Pack_Color_Add(0xF8, 0x84, 0x10, 2), 0xF8D0);
    // A colour with no red: 0x42 * 32 in every mode, (0x42 * 64) | 0x10 and (0x84 * 32) | 0x10 added.
    EXPECT_EQ(Building_Pack_Color_Add(0, 0x84, 0x10, 0), 0x0850);
    // The two packings are joined bit by bit, not summed: 0x0850 | 0x1090 is 0x18D0, where a sum
    // would carry and give 0x18E0.
    EXPECT_EQ(Building_Pack_Color_Add(0, 0x84, 0x10, 1), 0x0850 | 0x1090);
}

} // namespace building_draw_test
