// Animations drawn into memory surfaces, each picture against a reference drawn by direct shape
// draws with the flags, points and depths the drawing rules give: translucency growing with the
// stage, tiled columns, flat types without shadows, shadow frames and the low frame rate cut.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/zbuffer.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/engine/map/test_maps.h"

namespace {

constexpr int SW = 200, SH = 240;
// A mid grey: translucent frames change it, where over black their shaded tables give black.
constexpr int BACKGROUND = 0x7BEF;

// No two entries are equal, so a picture drawn with wrong colour numbers tends to differ from its
// reference.
PaletteClass Ramp_Palette() {
    PaletteClass palette;
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
        palette[i] = RGBClass(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                              static_cast<unsigned char>(i / 2));
    return palette;
}

// Frames of `width` x `height`, a different ink each.
std::vector<uint8_t> Block_Shape(int frames, int width, int height) {
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; ++f) {
        fixtures::ShapeFrame frame = fixtures::pattern_frame(0, 0, width, height, unsigned(7 + f), false);
        list.push_back(frame);
    }
    return fixtures::make_shape_file(width, height, list);
}

// Fixture that points the global drawing state at its own surfaces, depth buffers and converter,
// and puts the saved values back afterwards.
struct AnimDrawing : EffectsWorld {
    void SetUp() override {
        EffectsWorld::SetUp();
        tv2test::Make_Map(30, 60);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            // The two brightnesses differ, so the references, which pass 900, also show that the
            // plain one is used and not the tinted one.
            cell->Intensity = 900;
            cell->TintedIntensity = 800;
        }
        saved_logical = LogicalSurface;
        saved_tactical = TacticalRect;
        saved_drawer = AnimDrawer;
        saved_detail = Options.DetailLevel;
        TacticalRect = TRect<int>(0, 0, SW, SH);
        // Built for the pixel format of ours; theirs has the same two bytes per pixel, so one
        // converter serves both.
        drawer = std::make_unique<ConvertClass>(palette, palette, ours, 1, false);
        AnimDrawer = drawer.get();
        // Full detail and a rate well above the minimum of 15 keep every reduction off until a
        // test asks for one.
        Options.DetailLevel = 2;
        FPSCounter::CurrentFrameRate = 60;
        FPSCounter::ReducedEffects = false;
        saved_minimum = Detail::MinFrameRate;
        Detail::MinFrameRate = 15;
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        Process_Deferred_Deletion();
        // The depth buffers are members of this fixture, so the global must not keep pointing at
        // them.
        DepthBuffer = nullptr;
        LogicalSurface = saved_logical;
        TacticalRect = saved_tactical;
        AnimDrawer = saved_drawer;
        Options.DetailLevel = saved_detail;
        FPSCounter::ReducedEffects = false;
        Detail::MinFrameRate = saved_minimum;
        Map.Free_Cells();
        EffectsWorld::TearDown();
    }

    AnimTypeClass* Kind(char const* name, std::vector<uint8_t> const& shape, int end) {
        shapes.push_back(shape);
        AnimTypeClass* type = AnimTypeClass::Find_Or_Make(name);
        // Points into the stored copy of the bytes. When shapes grows, its inner vectors are moved
        // and keep their storage, so pointers set for earlier types stay valid.
        type->ImageData = reinterpret_cast<ShapeSet const*>(shapes.back().data());
        type->End = end;
        type->LoopEnd = end;
        type->Rate = 1;
        type->Layer = LAYER_GROUND;
        return type;
    }

    // The animation drawn into our surface, the reference drawn into its own.
    void Draw_Both(AnimClass* anim, Point2D const& point, std::function<void(Surface&)> const& reference) {
        // Everything is refilled on each call, so one test can compare many pictures without
        // traces of the one before.
        ours.Fill(BACKGROUND);
        theirs.Fill(BACKGROUND);
        our_depth.Fill(0xFFFF);
        their_depth.Fill(0xFFFF);
        LogicalSurface = &ours;
        DepthBuffer = &our_depth;
        anim->Draw_It(point, ours.Get_Rect());
        // The reference needs its own depth buffer too; against the one just written by the
        // animation its pixels could be rejected.
        LogicalSurface = &theirs;
        DepthBuffer = &their_depth;
        reference(theirs);
        LogicalSurface = &ours;
    }

    // Used beside Same, which two empty pictures would also satisfy.
    int Drawn(Surface& surface) {
        int count = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) count += surface.Get_Pixel({x, y}) != BACKGROUND ? 1 : 0;
        return count;
    }

    // Compares colours only. A wrong depth shows up just where it changes which pixels get drawn.
    bool Same() {
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x)
                if (ours.Get_Pixel({x, y}) != theirs.Get_Pixel({x, y})) return false;
        return true;
    }

    PaletteClass palette = Ramp_Palette();
    BSurface ours{SW, SH, 2};
    BSurface theirs{SW, SH, 2};
    ZBuffer our_depth{TRect<int>(0, 0, SW, SH)};
    ZBuffer their_depth{TRect<int>(0, 0, SW, SH)};
    std::unique_ptr<ConvertClass> drawer;
    std::vector<std::vector<uint8_t>> shapes;
    Surface* saved_logical = nullptr;
    TRect<int> saved_tactical;
    ConvertClass* saved_drawer = nullptr;
    int saved_detail = 0;
    int saved_minimum = 0;
    Coord const where{10 * 256 + 128, 20 * 256 + 128, 0};
};

TEST_F(AnimDrawing, TranslucencyGrowsWithTheStage) {
    AnimTypeClass* type = Kind("DGLOW", Block_Shape(10, 24, 16), 10);
    type->Translucent = true;
    type->YDrawOffset = 3;
    AnimClass* anim = new AnimClass(type, where);
    // Over ten frames the first three stages are solid, then the level rises at stages 3, 5 and 7
    // and stays at its highest to the end.
    int const expected[10] = {0, 0, 0, 0x2, 0x2, 0x4, 0x4, 0x6, 0x6, 0x6};
    for (int stage = 0; stage < 10; ++stage) {
        // The stage is set directly, so no AI call or frame timing is involved.
        anim->Stage = stage;
        Point2D const at{100, 120};
        Draw_Both(anim, at, [&](Surface& surface) {
            // The draw offset of 3 moves the point from 120 to 123 and also enters the depth,
            // where an upright type takes off 2: 3 - 2 = 1.
            Draw_Shape(surface, *drawer, type->ImageData, stage, Point2D{100, 123}, surface.Get_Rect(),
                       ShapeFlags_Type(0x600 | expected[stage] | 0x800 | 0x2000), nullptr, 3 + 0 - 0 - 2,
                       ZGRADIENT_2, 900);
        });
        EXPECT_GT(Drawn(ours), 0) << stage;
        EXPECT_TRUE(Same()) << "stage " << stage;
    }
    // A fixed translucency of 50 and the building's fade: 16 hides, unless the detail is too low
    // for translucency at all.
    type->Translucent = false;
    type->Translucency = 50;
    // At stage 2 the growing kind would still be solid, so the 0x4 expected here can come only
    // from the fixed value.
    anim->Stage = 2;
    Draw_Both(anim, {100, 120}, [&](Surface& surface) {
        Draw_Shape(surface, *drawer, type->ImageData, 2, Point2D{100, 123}, surface.Get_Rect(),
                   ShapeFlags_Type(0x600 | 0x4 | 0x800 | 0x2000), nullptr, 1, ZGRADIENT_2, 900);
    });
    EXPECT_TRUE(Same());
    type->Translucency = 0;
    anim->TranslucencyLevel = 16;
    Draw_Both(anim, {100, 120}, [](Surface&) {});
    EXPECT_EQ(Drawn(ours), 0);
    // This asks for detail 3 while the options give 2, so the fade is left out and the picture is
    // solid instead of hidden.
    type->TranslucencyDetailLevel = 3;
    Draw_Both(anim, {100, 120}, [&](Surface& surface) {
        Draw_Shape(surface, *drawer, type->ImageData, 2, Point2D{100, 123}, surface.Get_Rect(),
                   ShapeFlags_Type(0x600 | 0x800 | 0x2000), nullptr, 1, ZGRADIENT_2, 900);
    });
    EXPECT_TRUE(Same());
}

TEST_F(AnimDrawing, ATiledColumnClimbsPastTheTopAndStops) {
    AnimTypeClass* type = Kind("DCOLUMN", Block_Shape(2, 10, 40), 2);
    type->Tiled = true;
    // The offset moves every draw down, so that a draw past the last would show.
    type->YDrawOffset = 100;
    type->ZAdjust = 5;
    AnimClass* anim = new AnimClass(type, where);
    Draw_Both(anim, {60, 100}, [&](Surface& surface) {
        // The first tile's depth is 5 + 100 - 50 = 55, and each tile above takes off 60: -5, -65,
        // -125.
        int depth = 5 + 100 - 0 - 50;
        // Tiles start half a frame above the point, 100 - 20 = 80, and climb by the frame height
        // of 40. The one at -40 is the last. The stop is judged without the draw offset, which
        // would put that tile at 60.
        for (int y : {80, 40, 0, -40}) {
            Draw_Shape(surface, *drawer, type->ImageData, 0, Point2D{60, y + 100}, TacticalRect,
                       ShapeFlags_Type(0x600 | 0x800 | 0x2000), nullptr, depth, ZGRADIENT_2, 900);
            depth -= 40 + 20;
        }
    });
    EXPECT_GT(Drawn(ours), 0);
    EXPECT_TRUE(Same());
}

TEST_F(AnimDrawing, AFlatTypeDrawsNoShadowFrameAndAnUprightOneDoes) {
    // Eight frames with an end of 4: the first half holds the pictures and the second half their
    // shadows.
    AnimTypeClass* type = Kind("DSHADOWED", Block_Shape(8, 20, 12), 4);
    type->Shadow = true;
    type->Flat = true;
    AnimClass* anim = new AnimClass(type, where);
    anim->Stage = 1;
    Draw_Both(anim, {100, 100}, [&](Surface& surface) {
        // A flat type takes off 3 instead of 2 from the depth and uses the other gradient.
        Draw_Shape(surface, *drawer, type->ImageData, 1, Point2D{100, 100}, surface.Get_Rect(),
                   ShapeFlags_Type(0x600 | 0x800 | 0x2000), nullptr, 0 + 0 - 0 - 3, ZGRADIENT_0, 900);
    });
    EXPECT_TRUE(Same());

    type->Flat = false;
    Draw_Both(anim, {100, 100}, [&](Surface& surface) {
        Draw_Shape(surface, *drawer, type->ImageData, 1, Point2D{100, 100}, surface.Get_Rect(),
                   ShapeFlags_Type(0x600 | 0x800 | 0x2000), nullptr, -2, ZGRADIENT_2, 900);
        // Stage 1 has its shadow in frame 1 + 4 = 5. It is drawn after the body, at the same depth
        // but with a fixed brightness of 1000 instead of the cell's 900.
        Draw_Shape(surface, *drawer, type->ImageData, 1 + 4, Point2D{100, 100}, surface.Get_Rect(),
                   ShapeFlags_Type(0x600 | 0x800 | 0x601), nullptr, -2, ZGRADIENT_0, 1000);
    });
    EXPECT_TRUE(Same());
}

TEST_F(AnimDrawing, AHighDetailTypeVanishesBelowTheMinimumFrameRate) {
    AnimTypeClass* type = Kind("DFANCY", Block_Shape(2, 16, 16), 2);
    // Equal to the options' detail, so the type is shown as long as the frame rate holds.
    type->DetailLevel = 2;
    AnimClass* anim = new AnimClass(type, where);
    auto reference = [&](Surface& surface) {
        Draw_Shape(surface, *drawer, type->ImageData, 0, Point2D{50, 50}, surface.Get_Rect(),
                   ShapeFlags_Type(0x600 | 0x800 | 0x2000), nullptr, -2, ZGRADIENT_2, 900);
    };
    Draw_Both(anim, {50, 50}, reference);
    EXPECT_GT(Drawn(ours), 0);
    EXPECT_TRUE(Same());
    // One below the minimum is 14, the highest whole rate that counts as too low.
    FPSCounter::CurrentFrameRate = Detail::MinFrameRate - 1;
    Draw_Both(anim, {50, 50}, [](Surface&) {});
    EXPECT_EQ(Drawn(ours), 0);
    // A type of detail 1 still shows; the options' detail hides what asks for more.
    type->DetailLevel = 1;
    Draw_Both(anim, {50, 50}, reference);
    EXPECT_TRUE(Same());
    // The rate and the flag are put back, so the next empty picture can come only from the
    // options' detail of 1 against the type's 2.
    FPSCounter::CurrentFrameRate = 60;
    FPSCounter::ReducedEffects = false;
    type->DetailLevel = 2;
    Options.DetailLevel = 1;
    Draw_Both(anim, {50, 50}, [](Surface&) {});
    EXPECT_EQ(Drawn(ours), 0);
}

} // namespace
