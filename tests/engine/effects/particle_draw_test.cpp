// Particles drawn into memory surfaces, each picture against a reference drawn by direct shape
// draws with the frames, flags and depths the drawing rules give: gas, smoke and fire at three
// ages, and sparks and railgun beads as single pixels blended between two colours.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "combat/wave.h"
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
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/zbuffer.h"
#include "objects/tracker.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/engine/map/test_maps.h"

namespace particle_draw_test {

// Both surfaces, both depth buffers and the tactical rectangle take this one size, so the pixel
// scans below cover the whole picture and clipping to the surface cuts nothing extra.
constexpr int SW = 240, SH = 200;
// Fill value that marks a pixel as untouched. A drawn pixel that happened to come out as exactly
// this value would count as not drawn.
constexpr int BACKGROUND = 0x7BEF;

// Holds two sets of surface and depth buffer: the particle code draws into one, the reference into
// the other, and the two are compared pixel by pixel. The drawing code works through globals, so
// SetUp saves them before pointing them at fixture members.
struct ParticleDrawing : EffectsWorld {
    void SetUp() override {
        EffectsWorld::SetUp();
        tv2test::Make_Map(30, 60);
        play.Start();
        saved_logical = LogicalSurface;
        saved_tactical = TacticalRect;
        saved_dimensions = TacticalDimensions;
        saved_drawer = AnimDrawer;
        saved_detail = Options.DetailLevel;
        saved_minimum = Detail::MinFrameRate;
        saved_view = TacticalMap;
        TacticalRect = TRect<int>(0, 0, SW, SH);
        TacticalDimensions = TacticalRect;
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            palette[i] = RGBClass(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                  static_cast<unsigned char>(i / 2));
        // The converter is built from the palette, so the loop that fills the palette has to run
        // first.
        drawer = std::make_unique<ConvertClass>(palette, palette, ours, 1, false);
        AnimDrawer = drawer.get();
        view = std::make_unique<Tactical>();
        TacticalMap = view.get();
        Options.DetailLevel = 2;
        FPSCounter::CurrentFrameRate = 60;
        Detail::MinFrameRate = 15;
        std::vector<fixtures::ShapeFrame> frames;
        // Each frame gets its own number, 7 to 46, so that a wrong frame choice can show as a
        // different picture. The cases below reach frame 17 at most, well within the 40.
        for (int f = 0; f < 40; ++f)
            frames.push_back(fixtures::pattern_frame(0, 0, 20, 14, unsigned(7 + f), false));
        shape = fixtures::make_shape_file(20, 14, frames);
        // Paired with the GetCapturedStderr call in TearDown; googletest allows only one stderr
        // capture at a time.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        // Flushes pending deletions before the lists are emptied, and again afterwards. Each loop
        // deletes the last entry and relies on that deletion lowering Count(), or it would not
        // end.
        Process_Deferred_Deletion();
        while (ParticleSystems.Count() > 0) delete ParticleSystems[ParticleSystems.Count() - 1];
        while (::Particles.Count() > 0) delete ::Particles[::Particles.Count() - 1];
        Process_Deferred_Deletion();
        // Cleared instead of restored: these pointed at fixture members and at a buffer local to a
        // test body.
        DepthBuffer = nullptr;
        AlphaBuffer = nullptr;
        LogicalSurface = saved_logical;
        TacticalRect = saved_tactical;
        TacticalDimensions = saved_dimensions;
        AnimDrawer = saved_drawer;
        Options.DetailLevel = saved_detail;
        Detail::MinFrameRate = saved_minimum;
        TacticalMap = saved_view;
        Logic.Clear();
        play.Stop();
        Map.Free_Cells();
        EffectsWorld::TearDown();
    }

    // Each call finds the same type by name and sets it up again, so particles from earlier calls
    // share the changed type too. The colour list is cleared first, or every call would add two
    // more colours.
    ParticleClass* Make(ParticleBehaviorType behaves, Coord const& from, Coord const& to) {
        ParticleTypeClass* type = ParticleTypeClass::Find_Or_Make("DDRAWN");
        type->BehavesLike = behaves;
        type->MaxEC = 50;
        type->EndStateAI = 6;
        // The type only points into the bytes of shape, so that vector must not be resized while
        // particles are drawn.
        type->ImageData = reinterpret_cast<ShapeSet const*>(shape.data());
        type->ColorList.Clear();
        type->ColorList.Add(RGBClass(200, 100, 50));
        type->ColorList.Add(RGBClass(100, 200, 0));
        ParticleSystemTypeClass* kind = ParticleSystemTypeClass::Find_Or_Make("DDRAWNSYS");
        kind->HoldsWhat = ::ParticleTypes.ID(type);
#if TV2_EDITION_QM
        system = new ParticleSystemClass(kind, from, nullptr, nullptr, COORD_NONE, nullptr);
#else
        system = new ParticleSystemClass(kind, from, nullptr, nullptr, COORD_NONE);
#endif
        return system->Spawn_Held_Particle(from, to);
    }

    // Both passes start from the same background and depth. The globals are switched between them,
    // and on return LogicalSurface is back on ours while DepthBuffer still points at their_depth,
    // so code that draws directly afterwards must set it.
    void Draw_Both(ParticleClass* p, Point2D const& point, std::function<void(Surface&)> const& reference) {
        ours.Fill(BACKGROUND);
        theirs.Fill(BACKGROUND);
        our_depth.Fill(0xFFFF);
        their_depth.Fill(0xFFFF);
        LogicalSurface = &ours;
        DepthBuffer = &our_depth;
        p->Draw_It(point, ours.Get_Rect());
        LogicalSurface = &theirs;
        DepthBuffer = &their_depth;
        reference(theirs);
        LogicalSurface = &ours;
    }
    int Drawn(Surface& surface) {
        int count = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) count += surface.Get_Pixel({x, y}) != BACKGROUND ? 1 : 0;
        return count;
    }
    // Two untouched surfaces also count as the same, so callers pair this with a Drawn check.
    bool Same() {
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x)
                if (ours.Get_Pixel({x, y}) != theirs.Get_Pixel({x, y})) return false;
        return true;
    }

    tv2test::ScenarioInPlay play;
    PaletteClass palette;
    BSurface ours{SW, SH, 2};
    BSurface theirs{SW, SH, 2};
    ZBuffer our_depth{TRect<int>(0, 0, SW, SH)};
    ZBuffer their_depth{TRect<int>(0, 0, SW, SH)};
    // Members are destroyed in reverse order, so the drawer goes before the surface and palette it
    // was built with.
    std::unique_ptr<ConvertClass> drawer;
    std::unique_ptr<Tactical> view;
    std::vector<uint8_t> shape;
    // Points at the newest system only; TearDown finds the earlier ones through ParticleSystems.
    ParticleSystemClass* system = nullptr;
    Surface* saved_logical = nullptr;
    Tactical* saved_view = nullptr;
    TRect<int> saved_tactical, saved_dimensions;
    ConvertClass* saved_drawer = nullptr;
    int saved_detail = 0;
    int saved_minimum = 0;
    Coord const where{10 * 256 + 128, 20 * 256 + 128, 0};
};

TEST(ScreenDirections, EightWaysBetweenTwoPixelsZeroUpAndClockwise) {
    struct Case {
        Point2D to;
        // Each direction covers 45 degrees, centred on its axis, so the first border lies 22.5
        // degrees from up. (104, 90) is about 21.8 degrees off and gives 0, (105, 90) about 26.6
        // and gives 1. Identical points give 4.
        int direction;
    };
    // From (100, 100); rows grow downwards.
    Case const cases[] = {
        {{100, 90}, 0}, {{110, 90}, 1}, {{110, 100}, 2}, {{110, 110}, 3}, {{100, 110}, 4},
        {{90, 110}, 5}, {{90, 100}, 6}, {{90, 90}, 7},   {{100, 100}, 4}, {{130, 90}, 2},
        {{120, 90}, 1}, {{104, 90}, 0}, {{105, 90}, 1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Facing_Between_Points(Point2D{100, 100}, c.to), c.direction) << c.to.X << "," << c.to.Y;
}

TEST_F(ParticleDrawing, ShapesAtThreeAgesWithTheirFramesAndTranslucency) {
    struct Case {
        ParticleBehaviorType behaves;
        int state;
        int translucency;
        // Fire flies right here: its frames come from the third run of six.
        int frame;
        // The low bits rise by 2 for each 25 of translucency: 0, 2, 4, 6. At 100 they stay at 6,
        // the same as at 75.
        int flags;
    };
    Case const cases[] = {
        {PARTICLE_BEHAVIOR_GAS, 0, 0, 0, 0x2E00},    {PARTICLE_BEHAVIOR_GAS, 2, 25, 2, 0x2E02},
        {PARTICLE_BEHAVIOR_GAS, 5, 50, 5, 0x2E04},   {PARTICLE_BEHAVIOR_SMOKE, 0, 0, 0, 0x2E00},
        {PARTICLE_BEHAVIOR_SMOKE, 3, 75, 3, 0x2E06}, {PARTICLE_BEHAVIOR_SMOKE, 5, 100, 5, 0x2E06},
        {PARTICLE_BEHAVIOR_FIRE, 0, 0, 12, 0x2E00},  {PARTICLE_BEHAVIOR_FIRE, 2, 25, 14, 0x2E02},
        {PARTICLE_BEHAVIOR_FIRE, 5, 50, 17, 0x2E04},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.behaves << " state " << c.state);
        // The target lies to the right on screen, direction 2. With runs of six frames, fire
        // starts at 2 * 6 = 12, so state 5 gives frame 17; gas and smoke use the state alone.
        ParticleClass* p = Make(c.behaves, where, Coord(where.X + 1000, where.Y - 1000, 0));
        p->State = static_cast<signed char>(c.state);
        p->Translucency = static_cast<unsigned char>(c.translucency);
        Point2D const at{120, 100};
        Draw_Both(p, at, [&](Surface& surface) {
            Draw_Shape(surface, *drawer, p->Type->ImageData, c.frame, at, surface.Get_Rect(),
                       ShapeFlags_Type(c.flags), nullptr, -15, ZGRADIENT_2, 1000);
        });
        // Without this check, two empty pictures would pass the comparison.
        EXPECT_GT(Drawn(ours), 0);
        EXPECT_TRUE(Same());
    }
    // Straight down the screen folds with straight up: the first run.
    ParticleClass* down = Make(PARTICLE_BEHAVIOR_FIRE, where, Coord(where.X + 800, where.Y + 800, 0));
    // Direction 4 would start at frame 24 if it were not folded; the expected 4 is the state added
    // to a run starting at 0.
    down->State = 4;
    EXPECT_EQ(down->Shape_Number(), 4);
    // Low detail hides smoke but not gas.
    Options.DetailLevel = 0;
    ParticleClass* smoke = Make(PARTICLE_BEHAVIOR_SMOKE, where, where);
    Draw_Both(smoke, {120, 100}, [](Surface&) {});
    EXPECT_EQ(Drawn(ours), 0);
}

TEST_F(ParticleDrawing, SparksAndBeadsAreOnePixelBlendedAndShaded) {
    // Must outlive every draw in this test, since the global keeps pointing at it.
    ABuffer alpha(TRect<int>(0, 0, SW, SH));
    AlphaBuffer = &alpha;
    // The world origin shows at pixel (0, 0); the particle's pixel is where the view puts it.
    struct Case {
        ParticleBehaviorType behaves;
        // 127 leaves the blended colour as it is, 64 halves it with fractions dropped (175 becomes
        // 87), and 0 draws nothing.
        int alpha;
        int depth;
        bool drawn;
        int red, green, blue;
    };
    // 0.25 of the way from (200, 100, 50) to (100, 200, 0): 175, 125, 37; alpha 64 halves them.
    Case const cases[] = {
        {PARTICLE_BEHAVIOR_SPARK, 127, 0xFFFF, true, 175, 125, 37},
        {PARTICLE_BEHAVIOR_RAILGUN, 127, 0xFFFF, true, 175, 125, 37},
        {PARTICLE_BEHAVIOR_SPARK, 64, 0xFFFF, true, 87, 62, 18},
        {PARTICLE_BEHAVIOR_RAILGUN, 0, 0xFFFF, false, 0, 0, 0},
        {PARTICLE_BEHAVIOR_SPARK, 127, 0, false, 0, 0, 0},
    };
    Coord const at(1200, 1000, 0);
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.behaves << " alpha " << c.alpha << " depth " << c.depth);
        ParticleClass* p = Make(c.behaves, at, at);
        p->ColorFraction = 0.25;
        Point2D pixel{};
        view->Coord_To_Pixel(p->Location, pixel);
        // The pixel is used next to write straight into buffer memory, so it has to lie inside the
        // surface.
        ASSERT_TRUE(pixel.X >= 0 && pixel.Y >= 0 && pixel.X < SW && pixel.Y < SH);
        ours.Fill(BACKGROUND);
        // The whole buffer is opened first, then the case's depth is written at the one pixel
        // under test; the other order would wipe it out. Depth 0 there hides the spark.
        our_depth.Fill(0xFFFF);
        *static_cast<unsigned short*>(our_depth.Get_Buffer_Offset(pixel)) =
            static_cast<unsigned short>(c.depth);
        alpha.Fill(127);
        *static_cast<unsigned short*>(alpha.Get_Buffer_Offset(pixel)) = static_cast<unsigned short>(c.alpha);
        LogicalSurface = &ours;
        DepthBuffer = &our_depth;
        p->Draw_It(Point2D{0, 0}, ours.Get_Rect());
        // Counting over the whole surface also catches stray pixels drawn elsewhere.
        EXPECT_EQ(Drawn(ours), c.drawn ? 1 : 0);
        if (c.drawn) {
            EXPECT_EQ(unsigned(ours.Get_Pixel(pixel)), DSurface::Pack(c.red, c.green, c.blue));
        }
    }
    // One colour only: drawn in that colour throughout.
    ParticleClass* lone = Make(PARTICLE_BEHAVIOR_SPARK, at, at);
    // Has to follow Make, which fills the list with two colours again. With both present, a
    // fraction of 0.5 would give about (150, 150, 25) instead of the first colour.
    lone->Type->ColorList.Delete_Index(1);
    lone->ColorFraction = 0.5;
    Point2D pixel{};
    view->Coord_To_Pixel(lone->Location, pixel);
    ours.Fill(BACKGROUND);
    // The last case left depth 0 at this same pixel, which would hide the spark. LogicalSurface
    // and DepthBuffer are still set from the loop.
    our_depth.Fill(0xFFFF);
    alpha.Fill(127);
    lone->Draw_It(Point2D{0, 0}, ours.Get_Rect());
    EXPECT_EQ(unsigned(ours.Get_Pixel(pixel)), DSurface::Pack(200, 100, 50));
}

} // namespace particle_draw_test
