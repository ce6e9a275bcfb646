// Building searchlights on a test building whose turret facing and power the test sets: the arc,
// the sweep's speeds, circling, following, intruder detection and the cone's intensity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/blight.h"
#include "effects/spotlight.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "game/init.h"
#include "houses/house.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/tag_springs.h"
#include "triggers/tag.h"
#include "units/infantry.h"
#include "units/infatype.h"

namespace searchlight_test {

// A building whose turret facing, power and centre the test fixes.
struct TestBuilding : BuildingClass {
    using BuildingClass::BuildingClass;
    // Init_Rotation_Arc lays the light's arc out from this facing and the centre below, so the
    // tests can work out exact positions without a real turret.
    DirType Turret_Facing() const override { return Facing; }
    bool IsPowerOnline() const override { return Powered; }
    Coord Center_Coord() const override { return Location; }
    // Just under a quarter turn clockwise from north, which points along +X.
    DirType Facing{0x3FFF, 0};
    bool Powered = true;
};

TV2_TAG_SPRING_RECORDER()

// Records the cone's glow lines.
struct GlowSurface : BSurface {
    GlowSurface() : BSurface(640, 400, 2) {}
    // Notes the intensity and draws nothing, so a test can count the cone's lines and read their
    // brightness from one list.
    bool Draw_Depth_Glow_Line(Point2D const&, Point2D const&, TRect<int> const&, int intensity, int, int,
                              bool) override {
        Intensities.push_back(intensity);
        return true;
    }
    std::vector<int> Intensities;
};

// 6400 leptons, the corner of cell (25, 25) in the middle of the 50 x 50 map. It leaves room on
// all sides for the arcs and circles.
constexpr int MID = 25 * 256;

// Sets up a small world for the tests: a scenario, a map, two houses and a powered building at
// (MID, MID). The objects are held by plain pointers, so TearDown has to release them, and in a
// fixed order.
struct Searchlights : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        tv2test::Make_Map(50, 50);
        Own = new HouseClass(nullptr);
        Enemy = new HouseClass(nullptr);
        Hall = BuildingTypeClass::Find_Or_Make("LIGHTHALL");
        Soldier = InfantryTypeClass::Find_Or_Make("LOOKOUT");
        home = new TestBuilding(Hall, Own);
        home->Location = Coord(MID, MID, 0);
        TagSprings.Clear();
        // Stderr stays captured for the whole test. The matching call in TearDown ends the capture
        // and drops the text; without it the next capture would fail.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        // The cells let go of the soldiers before these are deleted, and the lights go before the
        // building they have as Owner.
        for (CellClass* cell : occupied) cell->OccupierPtr = nullptr;
        while (BuildingLights.Count() > 0) delete BuildingLights[0];
        for (InfantryClass* one : soldiers) delete one;
        delete home;
        // Null in the tests that make no tag, where delete does nothing. The building that carries
        // the tag is already gone.
        delete tag;
        tag_springs::Delete_Made();
        delete Own;
        delete Enemy;
        TagSprings.Clear();
        // Objects still queued for deletion are finished off while the map cells and the scenario
        // exist.
        Process_Deferred_Deletion();
        Map.Free_Cells();
        delete Scen;
        Scen = nullptr;
        RulesWorld::TearDown();
    }
    // A light of the building, not put on the map, sweeping from its rest position.
    BuildingLightClass* Light() {
        // The light is made without a building and gets its owner by hand. Init_Rotation_Arc reads
        // the facing at the moment of the call, so a test that turns the building afterwards has
        // to call it again.
        auto* light = new BuildingLightClass(nullptr);
        light->Owner = home;
        light->Init_Rotation_Arc(home);
        light->Behavior = LIGHT_BEHAVIOR_SWEEP;
        return light;
    }
    // A soldier standing at `at`, listed in its cell.
    InfantryClass* Soldier_At(Coord const& at, HouseClass* house) {
        auto* one = new InfantryClass(Soldier, house);
        one->Location = at;
        CellClass& cell = Map[at];
        // The newcomer becomes the head of the cell's list and the earlier occupant follows it. In
        // the following test both soldiers stand in cell (29, 25), so the intruder comes first and
        // the ally second.
        one->NextObject = cell.OccupierPtr;
        cell.OccupierPtr = one;
        // The cell is remembered, not looked up again later, so TearDown clears the right one even
        // if the soldier's Location has changed since. A cell may be listed twice without harm.
        occupied.push_back(&cell);
        soldiers.push_back(one);
        return one;
    }

    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
    BuildingTypeClass* Hall = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    TestBuilding* home = nullptr;
    TagClass* tag = nullptr;
    std::vector<CellClass*> occupied;
    std::vector<InfantryClass*> soldiers;
};

// The rest position lies 1000 leptons from the building along the facing, and the turning point
// 2000 leptons the other way. With the default facing that is X = 7400 and X = 4400, which makes
// the circle of the sweep 3000 in radius.
TEST_F(Searchlights, TheArcLiesAlongTheTurretFacing) {
    BuildingLightClass* light = Light();
    EXPECT_EQ(light->ArcStart, Coord(MID + 1000, MID, 0));
    EXPECT_EQ(light->ArcCenter, Coord(MID - 2000, MID, 0));
    EXPECT_EQ(light->Location, light->ArcStart);
    // North: the rest position 1000 leptons up the map, the turning point 2000 below.
    home->Facing = DirType{0, 0};
    light->Init_Rotation_Arc(home);
    // Turning an angle into whole leptons can be off by one, hence the tolerance.
    EXPECT_NEAR(light->ArcStart.X, MID, 1);
    EXPECT_NEAR(light->ArcStart.Y, MID - 1000, 1);
    EXPECT_NEAR(light->ArcCenter.Y, MID + 2000, 1);
}

// Here the constructor gets the building and sets behaviour and position itself, unlike in
// Light(). The two lights differ only in the order they were made. Both enter BuildingLights,
// through which TearDown deletes them.
TEST_F(Searchlights, NeighbouringLightsSweepInOppositeSenses) {
    auto* first = new BuildingLightClass(home);
    auto* second = new BuildingLightClass(home);
    EXPECT_EQ(first->Behavior, LIGHT_BEHAVIOR_SWEEP);
    EXPECT_FALSE(first->IsSweepingUp);
    EXPECT_TRUE(second->IsSweepingUp);
    EXPECT_EQ(first->Location, Coord(MID + 1000, MID, 0));
}

TEST_F(Searchlights, TheSweepSpeedsUpStaysAndReverses) {
    BuildingLightClass* light = Light();
    light->IsSweepingUp = true;
    std::vector<double> speeds;
    for (int frame = 0; frame < 12; ++frame) {
        light->AI();
        speeds.push_back(light->Velocity);
    }
    // Ten frames bring the speed to about 0.05, or 0.005 a frame; the eleventh reaches the top of
    // 0.055 and the twelfth stays there. The comparison is exact, so it also pins the rounding of
    // the repeated additions: a plain 0.05 would not pass.
    EXPECT_EQ(speeds[9], 0.049999999999999996);
    EXPECT_EQ(speeds[10], 0.05499999999999999);
    EXPECT_EQ(speeds[11], 0.05499999999999999);
    int frames = 0;
    // The frame limit ends the loop if the light never turns back; the assertion after it then
    // fails instead of the test hanging.
    while (light->IsSweepingUp && frames < 1000) {
        light->AI();
        ++frames;
    }
    ASSERT_FALSE(light->IsSweepingUp);
    // The sense flips at a standstill, so the sweep the other way starts from speed 0.
    EXPECT_EQ(light->Velocity, 0.0);
    EXPECT_GT(light->Angle, 10.0) << "past half the sweep";
    // The pool stays on its circle about the turning point.
    double const dx = light->Location.X - light->ArcCenter.X, dy = light->Location.Y - light->ArcCenter.Y;
    // 3000 is the distance from the rest position to the turning point, 1000 + 2000. The margin of
    // 2 allows for whole leptons.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 3000.0, 2.0);
}

// The circle runs about the building itself at 1000 leptons, not about ArcCenter as the sweep
// does.
TEST_F(Searchlights, ACirclingLightGoesRoundForEver) {
    BuildingLightClass* light = Light();
    light->Set_Behavior_Type(LIGHT_BEHAVIOR_CIRCLE);
    for (int frame = 0; frame < 400; ++frame) {
        light->AI();
        // While circling, Angle is kept within one full turn in radians. A sweep takes the same
        // field past 10, so the range holds for this behaviour only.
        ASSERT_GE(light->Angle, 0.0);
        ASSERT_LE(light->Angle, 2 * M_PI);
        double const dx = light->Location.X - MID, dy = light->Location.Y - MID;
        ASSERT_NEAR(std::sqrt(dx * dx + dy * dy), 1000.0, 2.0) << frame;
    }
    EXPECT_EQ(light->Behavior, LIGHT_BEHAVIOR_CIRCLE);
}

TEST_F(Searchlights, AFollowingLightCreepsAfterItsTargetAndFallsBackWhenItLeaves) {
    BuildingLightClass* light = Light();
    Soldier_At(light->Location + Coord(200, 0, 0), Own);
    InfantryClass* intruder = Soldier_At(light->Location + Coord(100, 40, 0), Enemy);
    // The change of behaviour picks the target at once, before any AI call.
    light->Set_Behavior_Type(LIGHT_BEHAVIOR_FOLLOW);
    EXPECT_EQ(light->Target, intruder) << "the nearest that is no ally";
    Coord const before = light->Location;
    light->AI();
    // Each frame covers a quarter of the way to the target, cut to whole leptons: X goes from 7400
    // towards 7500 and becomes 5550 + 1875 = 7425, Y becomes 4800 + 1610 = 6410.
    EXPECT_EQ(light->Location, Coord(int(before.X * 0.75 + intruder->Location.X * 0.25),
                                     int(before.Y * 0.75 + intruder->Location.Y * 0.25), 0));
    // At 2100 leptons from the building the target is out of reach. Only its coordinate changes;
    // it stays listed in its old cell.
    intruder->Location = Coord(MID + 2100, MID, 0);
    Coord const kept = light->Location;
    // A value other than 0 makes the reset visible: falling back to the sweep has to clear the
    // angle. The frame that gives up the chase leaves the pool where it was.
    light->Angle = 1.0;
    light->AI();
    EXPECT_EQ(light->Behavior, LIGHT_BEHAVIOR_SWEEP);
    EXPECT_EQ(light->Angle, 0.0);
    EXPECT_EQ(light->Location, kept);
}

TEST_F(Searchlights, IntrudersInTheLightSpringTheTag) {
    // A real tag waiting for the light to catch something.
    tag = tag_springs::Make("LIGHTTAG", {35});
    // The tag waits for event 35, the number that a recorded spring must carry, with the building
    // as its object.
    home->AttachedTag = tag;
    struct Case {
        int Offset;
        bool Enemy;
        bool Powered;
        int Springs;
    } const cases[] = {
        // Inside 175 + 0 + 30, as far as the table square root measures it.
        {100, true, true, 1},
        {200, true, true, 1},
        {210, true, true, 0},
        // An ally never counts.
        {100, false, true, 0},
        // An unpowered light sees nothing.
        {100, true, false, 0},
    };
    for (Case const& c : cases) {
        TagSprings.Clear();
        // Each case gets a fresh light at the rest position, so no speed or angle carries over
        // from the one before.
        BuildingLightClass* light = Light();
        home->Powered = c.Powered;
        Soldier_At(light->ArcStart + Coord(c.Offset, 0, 0), c.Enemy ? Enemy : Own);
        light->AI();
        // The pool is still about 1000 leptons from the building after one frame, so the stage is
        // 0 and adds nothing to the radius of 175.
        EXPECT_EQ(light->Sweep_Stage(), 0);
        EXPECT_EQ(light->Detection_Radius(), 175);
        ASSERT_EQ(TagSprings.Count(), c.Springs) << c.Offset << " " << c.Enemy << " " << c.Powered;
        if (c.Springs > 0) {
            EXPECT_EQ(TagSprings[0].Event, 35);
            EXPECT_EQ(TagSprings[0].Object, home);
        }
        // Without this the enemy of the first case would still stand in the light when the ally's
        // case expects no spring. The soldiers themselves live on until TearDown.
        for (CellClass* cell : occupied) cell->OccupierPtr = nullptr;
        delete light;
    }
    // Unpowered, the light still moves.
    home->Powered = false;
    BuildingLightClass* light = Light();
    light->IsSweepingUp = true;
    // Location holds whole leptons, so the light is given a speed near its top to make the
    // movement of a single frame show.
    light->Velocity = 0.05;
    light->AI();
    EXPECT_NE(light->Location, light->ArcStart);
}

// The cases fit stages 100 leptons wide that begin at 1000, and an intensity of 75 - 6 * stage. At
// 1950 the stage is 950 / 100 = 9 and the intensity 75 - 54 = 21; at 1550 they are 5 and 45. Up to
// 1000 the stage stays 0.
TEST_F(Searchlights, StagesRadiiAndTheConeIntensity) {
    BuildingLightClass* light = Light();
    struct Case {
        int Distance, Stage, Radius, Intensity;
    } const cases[] = {
        {999, 0, 175, 75}, {1000, 0, 175, 75}, {1950, 9, 175 + 53, 21}, {1550, 5, 175 + 29, 45}};
    GlowSurface glow;
    Surface* const saved_logical = LogicalSurface;
    Tactical* const saved_view = TacticalMap;
    TRect<int> const saved_rect = TacticalRect;
    Tactical view;
    // Puts the building at pixel (320, 200), the middle of the 640 x 400 window.
    view.TacticalPos = Tactical::Coord_To_Pixel_Absolute(Coord(MID, MID, 0)) - Point2D{320, 200};
    TacticalMap = &view;
    LogicalSurface = &glow;
    TacticalRect = TRect<int>(0, 0, 640, 400);
    // The spot images are made once per process, so whichever test comes first builds them.
    if (!SpotLightSurfacesMade) SpotLightClass::One_Time();
    // The distance to a building counts from the edge of its foundation.
    int const edge = (Hall->Width() + Hall->Height()) * 64;
    for (Case const& c : cases) {
        light->Location = Coord(MID + c.Distance + edge, MID, 0);
        EXPECT_EQ(light->Sweep_Stage(), c.Stage) << c.Distance;
        EXPECT_EQ(light->Detection_Radius(), c.Radius) << c.Distance;
        glow.Intensities.clear();
        light->Draw_It(Point2D{0, 0}, TacticalRect);
        // A cone is drawn as two lines of equal intensity, hence the value twice.
        EXPECT_EQ(glow.Intensities, (std::vector<int>{c.Intensity, c.Intensity})) << c.Distance;
    }
    // Nearer than the detection radius: the pool but no cone; unpowered: nothing.
    light->Location = Coord(MID + 100, MID, 0);
    glow.Intensities.clear();
    light->Draw_It(Point2D{0, 0}, TacticalRect);
    EXPECT_TRUE(glow.Intensities.empty());
    home->Powered = false;
    light->Location = Coord(MID + 1500, MID, 0);
    light->Draw_It(Point2D{0, 0}, TacticalRect);
    EXPECT_TRUE(glow.Intensities.empty());
    EXPECT_EQ(SpotLights.Count(), 0) << "the pool's spot lasts one drawing";
    // The view and the surface are locals, so the globals must be restored before the test
    // returns. The checks above are all EXPECTs, which let a failing test get this far.
    TacticalMap = saved_view;
    LogicalSurface = saved_logical;
    TacticalRect = saved_rect;
}

// A display surface that keeps the cone's lines as the light asks for them and draws them.
struct ConeSurface : DSurface {
    ConeSurface(int w, int h) : DSurface(w, h, 1) {}
    bool Draw_Depth_Glow_Line(Point2D const& a, Point2D const& b, TRect<int> const& window, int intensity,
                              int za, int zb, bool write) override {
        // Intensity is moved to the end, behind the two depths, because the text goes unchanged
        // into the model's glow argument. The line is then really drawn, so the picture and the
        // model work from the same request.
        Lines.push_back(std::to_string(a.X) + "," + std::to_string(a.Y) + "," + std::to_string(b.X) + "," +
                        std::to_string(b.Y) + "," + std::to_string(za) + "," + std::to_string(zb) + "," +
                        std::to_string(intensity));
        return DSurface::Draw_Depth_Glow_Line(a, b, window, intensity, za, zb, write);
    }
    std::vector<std::string> Lines;
};

// The script receives the pool's position and the very lines the light asked for, and prints a
// hash of its own rendering. The test therefore compares how pool and cone are painted, while the
// choice of the lines' end points is taken from the engine.
TEST_F(Searchlights, PoolAndConeAsThePythonRenderingGivesThem) {
    constexpr int W = 320, H = 240;
    DSurfacePixelFormat const saved_format = DSurface::PixelFormat;
    // The masks describe 16-bit pixels with 5 bits of red, 6 of green and 5 of blue.
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    gfxtest::FakeDirectDraw dd;
    IDirectDraw* const saved_dd = DirectDrawObject;
    DirectDrawObject = &dd;
    GameInFocus = true;
    Surface* const saved_logical = LogicalSurface;
    Tactical* const saved_view = TacticalMap;
    TRect<int> const saved_rect = TacticalRect, saved_dimensions = TacticalDimensions;
    ZBuffer* const saved_depth = DepthBuffer;
    int const saved_rate = FPSCounter::CurrentFrameRate;
    FPSCounter::CurrentFrameRate = 60;
    Tactical view;
    // The window is inset by 8 pixels on each side, 304 x 224 in size. The script gets the same
    // four numbers, so both clip alike.
    TacticalRect = TRect<int>(8, 8, W - 16, H - 16);
    TacticalDimensions = TacticalRect;
    TacticalMap = &view;
    if (!SpotLightSurfacesMade) SpotLightClass::One_Time();
    BuildingLightClass* light = Light();
    int const edge = (Hall->Width() + Hall->Height()) * 64;
    struct Case {
        int Distance, Across;
        int Stage; // of the pool
    } const cases[] = {{1000, 0, 80}, {1550, 300, 80}, {1950, -500, 80}, {100, 0, 80}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Distance);
        ConeSurface surface(W, H);
        // The background changes from pixel to pixel, so blending is tested over many colours.
        // Pixel (10, 20) holds 1310 + 19540 + 200 = 21050. The script is given only the size, so
        // it has to follow the same formula.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                surface.Put_Pixel({x, y}, (x * 131 + y * 977 + (x * y) % 251) & 0xFFFF);
        ZBuffer depth(TRect<int>(0, 0, W, H));
        depth.Fill(0xFFFF);
        DepthBuffer = &depth;
        LogicalSurface = &surface;
        // The building a little above the view's middle, the pool toward the lower right.
        view.TacticalPos = Tactical::Coord_To_Pixel_Absolute(Coord(MID, MID, 0)) - Point2D{110, 40};
        light->Location = Coord(MID + c.Distance + edge, MID + c.Across, 0);
        light->Draw_It(Point2D{0, 0}, TacticalRect);
        Point2D centre{};
        // The pool's centre comes from the same view that Draw_It used, so the script paints it at
        // the same pixel.
        view.Coord_To_Pixel(light->Location, centre);
        std::vector<std::string> args{"/usr/bin/python3",
                                      BEAM_MODEL,
                                      std::to_string(W),
                                      std::to_string(H),
                                      "8",
                                      "8",
                                      std::to_string(W - 16),
                                      std::to_string(H - 16),
                                      "0"};
        args.push_back("spot," + std::to_string(centre.X) + "," + std::to_string(centre.Y) + "," +
                       std::to_string(Spot_Mask_Number(c.Stage, 16)));
        // The pool stands first and the lines follow in the order the light asked for them.
        for (std::string const& line : surface.Lines) args.push_back("glow," + line);
        // The limit of 200 only separates the case at 100 leptons, which lies inside the detection
        // radius of 175, from the others at 1000 and more.
        EXPECT_EQ(surface.Lines.size(), c.Distance > 200 ? 2u : 0u) << "a cone only beyond the radius";
        tv2test::ChildResult const result = tv2test::run_child(args);
        ASSERT_EQ(result.status, 0) << result.output;
        std::vector<unsigned char> bytes;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                unsigned const p = surface.Get_Pixel({x, y});
                // Low byte first and rows without padding: a pixel of 0x1234 goes in as 34 12. The
                // hash depends on this order.
                bytes.push_back(static_cast<unsigned char>(p & 0xFF));
                bytes.push_back(static_cast<unsigned char>(p >> 8));
            }
        }
        // The 64-bit FNV-1a hash: each byte is XORed in before the multiplication, which wraps at
        // 64 bits.
        uint64_t h = 0xCBF29CE484222325ull;
        for (unsigned char b : bytes) h = (h ^ b) * 0x100000001B3ull;
        char text[24];
        // Sixteen digits with leading zeros and a newline, since the script's whole output is
        // compared, line end included.
        std::snprintf(text, sizeof text, "%016llx\n", (unsigned long long)h);
        EXPECT_EQ(text, result.output);
        // The depth buffer is local to this pass of the loop, so the global lets go of it before
        // it is destroyed.
        DepthBuffer = nullptr;
    }
    EXPECT_EQ(SpotLights.Count(), 0);
    DepthBuffer = saved_depth;
    FPSCounter::CurrentFrameRate = saved_rate;
    TacticalMap = saved_view;
    LogicalSurface = saved_logical;
    TacticalRect = saved_rect;
    TacticalDimensions = saved_dimensions;
    DirectDrawObject = saved_dd;
    GameInFocus = false;
    DSurface::Set_Pixel_Format(saved_format);
}

TEST_F(Searchlights, RadiiCloserThanTenLeptonsDivideByOne) {
    // The band from 1000 to 1005 is 5 leptons wide, and a tenth of it is 0 in whole numbers. The
    // divisor must then be 1, or the stage would divide by zero.
    Rule->SpotlightMovementRadius = 1005;
    BuildingLightClass* light = Light();
    light->Location = Coord(MID + 1003 + (Hall->Width() + Hall->Height()) * 64, MID, 0);
    // The distance is read from the light, not assumed to be 1003, because the engine's own square
    // root may round it. A distance of 1003 would give stage 3.
    int const d = light->Distance(home);
    ASSERT_GT(d, 1000);
    EXPECT_EQ(light->Sweep_Stage(), d - 1000) << "a band of 5 leptons divides by 1";
}

TEST_F(Searchlights, ALightWhoseBuildingGoesDeletesItself) {
    BuildingLightClass* light = Light();
    // Detach only clears the owner; the light goes at its next AI call.
    light->Detach(home, true);
    EXPECT_EQ(light->Owner, nullptr);
    light->AI();
    // The object can still be read here because its deletion is merely queued. After
    // Process_Deferred_Deletion the pointer is dead, so only the list is checked.
    EXPECT_FALSE(light->IsAlive) << "gone through the deferred deletion";
    Process_Deferred_Deletion();
    EXPECT_EQ(BuildingLights.Count(), 0);
}

} // namespace searchlight_test
