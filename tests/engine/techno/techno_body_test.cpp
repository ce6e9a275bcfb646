// A techno's shape body and shadow drawn into a memory surface, each picture against a reference
// drawn by direct shape draws with the flags, frames, heights and intensities the drawing rules
// give (every draw writes its depth, so the heights show in the depth buffer): translucency by visual
// character, no shadow above ground or when cloaked, the invulnerability tint and the flags the caller takes
// away.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "display/tactical.h"
#include "files/ramfile.h"
#include "graphics/motlib.h"
#include "graphics/staticbuffer.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/zbuffer.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/demo_art.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/voxel_files.h"

namespace techno_body_test {

// Both surfaces and both depth buffers have this size, and the recorded pictures are taken over
// the whole of it, so changing it changes every golden hash as well as the room the pictures below
// are laid out in.
constexpr int SW = 160, SH = 120;
// Drawn counts the pixels that differ from this value. A pixel drawn in exactly this colour goes
// uncounted, so the count can be too low but never too high.
constexpr int BACKGROUND = 0x7BEF;

// A vehicle seen as the test says, clearly visible and undisguised, lit as it is asked.
class Body : public UnitClass {
public:
    using UnitClass::UnitClass;
    // Unless OwnLook is set, both arguments are ignored and the test's own Look decides, so a test
    // picks a visual character without building the game state that leads to it.
    VisualType Visual_Character(bool raw, HouseClass const* house) const override {
        return OwnLook ? UnitClass::Visual_Character(raw, house) : Look;
    }
    // Fixed answers here keep visibility and disguise rules out of the pictures.
    bool IsClearlyVisibleTo(HouseClass*) const override { return true; }
    bool IsDisguised() const override { return false; }
    // The light goes through unchanged, so the 1000 handed to the draw calls is the same 1000 the
    // references name.
    int Apparent_Brightness(int light) const override { return light; }
    VisualType Look = VISUAL_SOLID;
    // The techno layer's own look, from the cloaking stage.
    bool OwnLook = false;
};

// Entry i is (i, 255 - i, i / 2), so entry 40 is (40, 215, 20). No two entries are equal, which
// lets a wrong colour index show up as a different colour.
PaletteClass Ramp() {
    PaletteClass palette;
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i) {
        palette[i] = RGBClass(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                              static_cast<unsigned char>(i / 2));
    }
    return palette;
}

struct Bodies : Battlefield {
    // The base fixture comes first because Own is needed below. The globals are saved before a
    // test points them at this fixture's members.
    void SetUp() override {
        Battlefield::SetUp();
        saved_logical = LogicalSurface;
        saved_depth = DepthBuffer;
        saved_shadows = DrawShapeShadows;
        scheme = new ColorScheme;
        // The converter is built for the format of ours, yet Shape uses it on theirs too. That
        // works because both surfaces are made alike, with two bytes a pixel.
        scheme->Drawer = new LightConvertClass(palette, palette, ours, 1000, 1000, 1000, false, nullptr, 1);
        // The house refers to its scheme through the ID that ColorSchemes gives, so the techno's
        // own draw and the references in Shape go through the same Drawer.
        Own->ColorScheme = ColorSchemes.ID(scheme);
        // Four frames make two pairs: 0 and 1 are bodies, 2 and 3 their shadows, half the frame
        // count further on. Body 1 thus has shadow 1 + 4 / 2 = 3. Each frame is made from its own
        // number, 31 to 34, so that drawing the wrong frame shows in the comparison.
        std::vector<fixtures::ShapeFrame> frames;
        for (int f = 0; f < 4; ++f)
            frames.push_back(fixtures::pattern_frame(2, 3, 12, 10, unsigned(31 + f), f == 1));
        shape = fixtures::make_shape_file(16, 16, frames);
    }
    // The globals may still point at ours and our_depth, which die with the fixture, so they are
    // put back before anything else is torn down.
    void TearDown() override {
        LogicalSurface = saved_logical;
        DepthBuffer = saved_depth;
        DrawShapeShadows = saved_shadows;
        delete scheme;
        Battlefield::TearDown();
    }
    // The pointer looks into the bytes of the shape vector and holds only while that vector is
    // neither changed nor destroyed.
    ShapeSet const* Shapes() const { return reinterpret_cast<ShapeSet const*>(shape.data()); }

    // z is the height handed to Centre, 0 for a unit on the ground. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    Body* Make(int z = 0) {
        Body* unit = new Body(Tank, Own);
        EXPECT_TRUE(unit->Unlimbo(Centre(25, 25, z), DirType{0, 0}));
        return unit;
    }

    // The techno's draw into ours, the reference into theirs, both from a clear surface and depth.
    void Draw_Both(Body* unit, int frame, ShapeFlags_Type remove,
                   std::function<void(Surface&)> const& reference) {
        // Both sides start from the same colour and the same depth, so a pixel that neither draw
        // touches compares equal in Same.
        ours.Fill(BACKGROUND);
        theirs.Fill(BACKGROUND);
        our_depth.Fill(0xFFFF);
        their_depth.Fill(0xFFFF);
        LogicalSurface = &ours;
        DepthBuffer = &our_depth;
        // At, the full surface as clip and the intensity 1000 are fixed here; a test varies only
        // the unit's state, the frame and the flags to remove.
        unit->Techno_Draw_Object(Shapes(), frame, At, ours.Get_Rect(), DirType{0, 0}, 0, 0, ZGradientType(2),
                                 true, 1000,
#if TV2_EDITION_QM
                                 0,
#endif
                                 nullptr, 0, Point2D{0, 0}, remove);
        // The depth buffer is a global, not an argument of the reference. Without this switch the
        // reference would write its depths into our_depth, and Same would have nothing true to
        // compare.
        DepthBuffer = &their_depth;
        reference(theirs);
        DepthBuffer = &our_depth;
    }
    // Draws one frame directly, with flags, height and gradient spelled out by the test. Its
    // depths go to whatever DepthBuffer points at, so it belongs inside the reference that
    // Draw_Both calls.
    void Shape(Surface& surface, int frame, unsigned flags, int height, ZGradientType gradient, int intensity,
               Point2D const& at) {
        Draw_Shape(surface, *scheme->Drawer, Shapes(), frame, at, surface.Get_Rect(), ShapeFlags_Type(flags),
                   nullptr, height, gradient, intensity);
    }
    // Copies ours row by row, so that a picture outlives the next Fill and two draws can be
    // compared as vectors. Pixel (70, 60) lands at 60 * 160 + 70 = 9670.
    std::vector<int> gfxtest_frame() {
        std::vector<int> pixels;
        for (int y = 0; y < SH; ++y) {
            for (int x = 0; x < SW; ++x) pixels.push_back(ours.Get_Pixel({x, y}));
        }
        return pixels;
    }
    // Looks at ours only, and counts body and shadow pixels alike.
    int Drawn() {
        int count = 0;
        for (int y = 0; y < SH; ++y) {
            for (int x = 0; x < SW; ++x) count += ours.Get_Pixel({x, y}) != BACKGROUND ? 1 : 0;
        }
        return count;
    }
    // The pictures and the depths they wrote, which carry the heights the frames were drawn at.
    bool Same() {
        // One differing pixel or one differing depth is enough to fail. A body in the right
        // colours but drawn at height -4 in place of -3 is therefore caught by the depths.
        for (int y = 0; y < SH; ++y) {
            for (int x = 0; x < SW; ++x) {
                if (ours.Get_Pixel({x, y}) != theirs.Get_Pixel({x, y})) return false;
                auto const* mine = static_cast<unsigned short const*>(our_depth.Get_Buffer_Offset({x, y}));
                auto const* other = static_cast<unsigned short const*>(their_depth.Get_Buffer_Offset({x, y}));
                if (*mine != *other) return false;
            }
        }
        return true;
    }

    // The one point where Draw_Both and the references place their frames; the two must agree or
    // Same fails.
    Point2D const At{70, 60};
    PaletteClass palette = Ramp();
    // Two bytes a pixel, as the golden frames are told too. The depth buffers cover the same
    // rectangle from the same origin, so one point addresses a pixel and its depth.
    BSurface ours{SW, SH, 2};
    BSurface theirs{SW, SH, 2};
    ZBuffer our_depth{TRect<int>(0, 0, SW, SH)};
    ZBuffer their_depth{TRect<int>(0, 0, SW, SH)};
    ColorScheme* scheme = nullptr;
    std::vector<uint8_t> shape;
    Surface* saved_logical = nullptr;
    ZBuffer* saved_depth = nullptr;
    bool saved_shadows = true;
};

// On flat ground a vehicle's depth adjustment is -1: the body goes at height 0 - 1 - 2.
TEST_F(Bodies, ASolidVehicleDrawsItsBodyAndThenItsShadowFrame) {
    Body* unit = Make();
    Draw_Both(unit, 1, ShapeFlags_Type(0), [&](Surface& s) {
        // The body goes first and the shadow second, one step lower at -4 and with gradient 0. The
        // reference keeps the techno's order, since overlapping pixels can depend on it.
        Shape(s, 1, 0x6E00, -3, ZGradientType(2), 1000, At);
        Shape(s, 3, 0x6E01, -4, ZGradientType(0), 1000, At);
    });
    // Two blank surfaces would also be the same, so it is checked first that something was drawn.
    EXPECT_GT(Drawn(), 0);
    EXPECT_TRUE(Same());
}

TEST_F(Bodies, TranslucencyByVisualCharacterAndNoShadowWhenCloaked) {
    Body* unit = Make();
    unit->Look = VISUAL_FAINT;
    Draw_Both(unit, 0, ShapeFlags_Type(0), [&](Surface& s) {
        Shape(s, 0, 0x6E02, -3, ZGradientType(2), 1000, At);
        // Body frame 0 has shadow frame 0 + 4 / 2 = 2.
        Shape(s, 2, 0x6E01, -4, ZGradientType(0), 1000, At);
    });
    EXPECT_TRUE(Same()) << "a faint body keeps its shadow";
    // These two looks share one reference: the same flags for both, and no second draw because the
    // shadow is gone.
    for (VisualType look : {VISUAL_HALF, VISUAL_SHADOW}) {
        unit->Look = look;
        Draw_Both(unit, 0, ShapeFlags_Type(0),
                  [&](Surface& s) { Shape(s, 0, 0x6E04, -3, ZGradientType(2), 1000, At); });
        EXPECT_TRUE(Same()) << int(look);
    }
    unit->Look = VISUAL_WARP;
    // The stage is pinned because the warped draw is compared with a single fixed reference.
    unit->CloakStage.Stage = 0;
    Draw_Both(unit, 0, ShapeFlags_Type(0),
              [&](Surface& s) { Shape(s, 0, 0x6E0A, -3, ZGradientType(2), 1000, At); });
    EXPECT_TRUE(Same());
    unit->Look = VISUAL_UNSEEN;
    Draw_Both(unit, 0, ShapeFlags_Type(0), [](Surface&) {});
    EXPECT_EQ(Drawn(), 0) << "hidden: neither body nor shadow";
    // Flags to remove take away all translucency, even a cloaked one's, and themselves.
    unit->Look = VISUAL_HALF;
    // Only 0x2000 is asked to go, but the expected flags lose more: 0x6E04 without 0x2000 would be
    // 0x4E04, while the body is drawn with 0x4E00. The look is still half, so there is still no
    // shadow.
    Draw_Both(unit, 0, ShapeFlags_Type(0x2000),
              [&](Surface& s) { Shape(s, 0, 0x4E00, -3, ZGradientType(2), 1000, At); });
    EXPECT_TRUE(Same());
}

TEST_F(Bodies, AboveTheGroundThereIsNoShadowAndNoDepthAdjustment) {
    Body* unit = Make(600);
    // Makes sure that the unit really counts as above the ground, since otherwise the shadow would
    // be expected.
    ASSERT_GE(unit->Get_Height_AGL(), 1);
    int const lift = Tactical::Z_Lepton_To_Pixel(unit->Get_Height());
    ASSERT_GT(lift, 0);
    // The height is the lift and the constant 2, without the further 1 that a vehicle on flat
    // ground gets. A lift of 40 would give -42, not -43.
    Draw_Both(unit, 1, ShapeFlags_Type(0),
              [&](Surface& s) { Shape(s, 1, 0x6E00, -lift - 2, ZGradientType(2), 1000, At); });
    EXPECT_TRUE(Same());
}

TEST_F(Bodies, NoShadowWhenTheTypeOrTheOptionsSaySo) {
    Body* unit = Make();
    Tank->NoShadow = true;
    Draw_Both(unit, 1, ShapeFlags_Type(0),
              [&](Surface& s) { Shape(s, 1, 0x6E00, -3, ZGradientType(2), 1000, At); });
    EXPECT_TRUE(Same());
    // Tank is the type shared by the units made here. It gets its shadow back so that the second
    // draw tests the global option alone; TearDown restores that option.
    Tank->NoShadow = false;
    DrawShapeShadows = false;
    Draw_Both(unit, 1, ShapeFlags_Type(0),
              [&](Surface& s) { Shape(s, 1, 0x6E00, -3, ZGradientType(2), 1000, At); });
    EXPECT_TRUE(Same());
}

TEST_F(Bodies, TheInvulnerabilityTintBrightensTheBodyButNotTheShadow) {
    Body* unit = Make();
    unit->IronCurtainTimer = 300;
    unit->IronTintStage = 2; // 512 / 256: twice as bright
    Draw_Both(unit, 1, ShapeFlags_Type(0), [&](Surface& s) {
        // 1000 * 512 / 256 = 2000 for the body, while the shadow stays at 1000.
        Shape(s, 1, 0x6E00, -3, ZGradientType(2), 2000, At);
        Shape(s, 3, 0x6E01, -4, ZGradientType(0), 1000, At);
    });
    EXPECT_TRUE(Same());
    // The timer is still running, so the plain intensity comes from the phase and not from the
    // effect having ended.
    unit->IronTintStage = 10;
    Draw_Both(unit, 1, ShapeFlags_Type(0), [&](Surface& s) {
        Shape(s, 1, 0x6E00, -3, ZGradientType(2), 1000, At);
        Shape(s, 3, 0x6E01, -4, ZGradientType(0), 1000, At);
    });
    EXPECT_TRUE(Same()) << "phase 10 leaves the intensity";
}

float Still(int, int s, int k) {
    // Each section's motion matrix is the identity: rows of 3 x 4, k counts along them.
    (void)s;
    // With four entries to a row, k = 5 is row 1, column 1 and k = 10 is row 2, column 2. The ones
    // thus lie on the diagonal, and the last column, k = 3, 7 and 11, is zero: no shift.
    return (k == 0 || k == 5 || k == 10) ? 1.0f : 0.0f;
}

// A block of six by five by four voxels, still in its one motion frame.
struct Block_Voxel {
    // Builds both files in memory and loads them through the game's own readers. The readers are
    // locals, so the libraries must have finished loading by the end of the constructor.
    Block_Voxel() {
        fixtures::VoxelSection block(6, 5, 4, 1);
        for (int z = 0; z < 4; ++z) {
            for (int y = 0; y < 5; ++y) {
                // Neighbours differ by 1 along x, 3 along y and 7 along z, so a swapped axis
                // changes the picture. The values run from 40 to 40 + 5 + 12 + 21 = 78.
                for (int x = 0; x < 6; ++x) block.at(x, y, z) = 40 + x + 3 * y + 7 * z;
            }
        }
        fixtures::VoxelModel model;
        model.sections.push_back(block);
        vxl = fixtures::vxl_file(model);
        hva = fixtures::hva_file(1, 1, Still);
        RAMFileClass vxl_file(vxl.data(), int(vxl.size()));
        RAMFileClass hva_file(hva.data(), int(hva.size()));
        voxel.VoxelLibrary = new VoxelLibrary(vxl_file, 0);
        voxel.MotionLibrary = new MotionLibrary(hva_file);
        // A constructor cannot use ASSERT, so a failed load is reported here and the test still
        // runs on.
        EXPECT_FALSE(voxel.VoxelLibrary->LoadFailed);
        EXPECT_FALSE(voxel.MotionLibrary->LoadFailed);
    }
    std::vector<uint8_t> vxl;
    std::vector<uint8_t> hva;
    VoxelDataStruct voxel;
};

// A voxel body through the image cache: the first draw renders and keeps the image, later draws
// blit it, and after every cache is flushed the next draw renders again; all give one picture.
TEST_F(Bodies, AVoxelBodyDrawsTheSameRenderedCachedAndAfterAFlush) {
    Block_Voxel model;
    VoxelDataStruct& voxel = model.voxel;
    Matrix3D const saved_camera = VoxelCameraMatrix;
    int const saved_lighting = VoxelDrawSystem::EnableLighting;
    // An identity camera and no lighting leave the picture to the voxels, the given matrix and the
    // ramp palette.
    VoxelCameraMatrix.Make_Identity();
    VoxelDrawSystem::EnableLighting = 0;
    Matrix3D placed;
    placed.Make_Identity();

    Body* unit = Make();
    // The cache belongs to the type, not to the unit, so images left by one draw are there for the
    // next. The body uses slot 0 here; the shadow test uses slot 2.
    ObjectTypeClass::FrameCacheType& cache = Tank->VoxelFrameCaches[0];
    // Starts from empty caches, without which the counts below would prove nothing.
    ObjectTypeClass::Clear_Voxel_Indexes();
    // Each call starts on a clean surface and depth and returns a copy, so Drawn afterwards speaks
    // of the latest draw only.
    auto draw = [&](int key, ObjectTypeClass::FrameCacheType* index) {
        ours.Fill(BACKGROUND);
        our_depth.Fill(0xFFFF);
        LogicalSurface = &ours;
        DepthBuffer = &our_depth;
        unit->Draw_Voxel(voxel, 0, key, index, ours.Get_Rect(), At, placed, 1000, ShapeFlags_Type(0)
#if TV2_EDITION_QM
                                                                                      ,
                         0
#endif
        );
        return gfxtest_frame();
    };
    // This uncached picture is the yardstick for all later draws, so it has to come first.
    auto const rendered = draw(-1, &cache);
    EXPECT_GT(Drawn(), 0);
    EXPECT_EQ(cache.Count(), 0) << "key -1 keeps nothing";
    EXPECT_EQ(draw(7, &cache), rendered) << "a miss renders";
    EXPECT_EQ(cache.Count(), 1);
    // The fill point is where the static buffer has been filled up to; if the next draw leaves it
    // alone, no second image was stored.
    unsigned char* const fill = VoxelStaticBuffer.FillPoint;
    EXPECT_EQ(draw(7, &cache), rendered) << "a hit blits the kept image";
    EXPECT_EQ(VoxelStaticBuffer.FillPoint, fill) << "a hit stores nothing";
    ObjectTypeClass::Clear_Voxel_Indexes();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(draw(7, &cache), rendered) << "after the flush the image is rendered again";
    EXPECT_EQ(cache.Count(), 1);
    // The image for key 7 is still kept, so this shows that a hidden unit draws nothing even when
    // its image is at hand.
    unit->Look = VISUAL_UNSEEN;
    draw(7, &cache);
    EXPECT_EQ(Drawn(), 0);
    Tank->DisableVoxelCache = true;
    unit->Look = VISUAL_SOLID;
    // Flushed again so that the count of 0 after the next draw means that key 8 was not kept.
    ObjectTypeClass::Clear_Voxel_Indexes();
    EXPECT_EQ(draw(8, &cache), rendered);
    EXPECT_EQ(cache.Count(), 0) << "the type keeps no images";
    Tank->DisableVoxelCache = false;
    // Flushes while the test's camera is still set, so that no image of this block is left for a
    // later user of the type.
    ObjectTypeClass::Clear_Voxel_Indexes();
    VoxelCameraMatrix = saved_camera;
    VoxelDrawSystem::EnableLighting = saved_lighting;
    VoxelDrawSystem::Reset();
}

// The voxel shadow through its own cache: a miss draws nothing unless it may render, then keeps
// the image and blits it; a cloaked techno or a type without shadows casts none.
TEST_F(Bodies, AVoxelShadowIsKeptAndBlittedAndNoneWhileCloaked) {
    Block_Voxel model;
    Matrix3D const saved_camera = VoxelCameraMatrix;
    int const saved_lighting = VoxelDrawSystem::EnableLighting;
    ConvertClass* const saved_normal = NormalDrawer;
    // Pointed at the fixture's converter for this test only. It has to be put back at the end,
    // because TearDown deletes the scheme that supplies it.
    NormalDrawer = scheme->Drawer;
    VoxelCameraMatrix.Make_Identity();
    VoxelDrawSystem::EnableLighting = 0;
    Matrix3D placed;
    placed.Make_Identity();
    Body* unit = Make();
    ObjectTypeClass::FrameCacheType& cache = Tank->VoxelFrameCaches[2];
    ObjectTypeClass::Clear_Voxel_Indexes();
    // render says whether a miss may build the image; it makes no difference to key -1 or to a
    // hit.
    auto draw = [&](int key, bool render) {
        ours.Fill(BACKGROUND);
        our_depth.Fill(0xFFFF);
        LogicalSurface = &ours;
        DepthBuffer = &our_depth;
        unit->Techno_Draw_Voxel_Shadow(model.voxel, 0, key, &cache, ours.Get_Rect(), At, placed, render,
                                       nullptr, 0, 0);
        return gfxtest_frame();
    };
    auto const direct = draw(-1, false);
    EXPECT_GT(Drawn(), 0) << "key -1 renders and blits at once";
    draw(3, false);
    EXPECT_EQ(Drawn(), 0) << "a miss that may not render draws nothing";
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(draw(3, true), direct) << "rendered, kept and blitted";
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(draw(3, false), direct) << "a hit needs no render";
    // Look stays solid and key 3 is still kept, so it is the cloak state alone that stops the
    // shadow.
    unit->CloakState = 2;
    draw(3, true);
    EXPECT_EQ(Drawn(), 0);
    // Uncloaked again, so that the next blank picture is due to NoShadow alone. Key -1 is used
    // because it would otherwise draw at once.
    unit->CloakState = 0;
    Tank->NoShadow = true;
    draw(-1, true);
    EXPECT_EQ(Drawn(), 0);
    Tank->NoShadow = false;
    ObjectTypeClass::Clear_Voxel_Indexes();
    NormalDrawer = saved_normal;
    VoxelCameraMatrix = saved_camera;
    VoxelDrawSystem::EnableLighting = saved_lighting;
    VoxelDrawSystem::Reset();
}

// The demo tank drawn by the techno layer (hull, turret, barrel, shadow) in the suite's ramp
// palette; first recorded with the drawing itself.
fixtures::GoldenEntry const Hashes[] = {
    {"dtank-qm", 0xdb909c2c3428357dULL},
    {"dtank-tv2", 0x3cae2db6905bf36dULL},
    {"dtank-stages-qm", 0x5e6aefce94c602c0ULL},
    {"dtank-stages-tv2", 0xab82ac78f94e0642ULL},
};

// The table is built on the first call and then shared by both golden tests. Its length is taken
// from the array, so a new entry needs no count changed.
fixtures::GoldenTable& Golden() {
    static fixtures::GoldenTable table("techno-draw", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// The same diagonal of ones as in Still: the part keeps its place and orientation.
float Identity_Motion(int, int, int k) {
    return (k == 0 || k == 5 || k == 10) ? 1.0f : 0.0f;
}

// One part of the demo tank as the demo data set generates it.
struct Demo_Part {
    // The last number given to voxel_body depends on the edition, which is one reason why each
    // edition has hashes of its own.
    Demo_Part(demoart::Body body, int x, int y, int z) {
        fixtures::VoxelModel model;
        model.sections.push_back(demoart::voxel_body(body, x, y, z, TV2_EDITION_QM ? 4 : 2));
        vxl = fixtures::vxl_file(model);
        hva = fixtures::hva_file(1, 1, Identity_Motion);
        RAMFileClass vxl_file(vxl.data(), int(vxl.size()));
        RAMFileClass hva_file(hva.data(), int(hva.size()));
        voxel.VoxelLibrary = new VoxelLibrary(vxl_file, 0);
        voxel.MotionLibrary = new MotionLibrary(hva_file);
        EXPECT_FALSE(voxel.VoxelLibrary->LoadFailed);
    }
    std::vector<uint8_t> vxl;
    std::vector<uint8_t> hva;
    VoxelDataStruct voxel;
};

// The demo tank's hull, turret and barrel at the eight facings with their shadows in the top row,
// then, at facing 2, faint, half, shadowed and rippling, and the invulnerability pulse at phases
// 0, 5 and 10 with the airstrike mark's in the expansion.
TEST_F(Bodies, TheDemoTankAtEightFacingsWithShadowTranslucencyAndTints) {
    Demo_Part hull(demoart::Body::TankHull, 12, 18, 6);
    Demo_Part turret(demoart::Body::Turret, 8, 8, 4);
    Demo_Part barrel(demoart::Body::Barrel, 2, 10, 2);
    Matrix3D const saved_camera = VoxelCameraMatrix;
    int const saved_lighting = VoxelDrawSystem::EnableLighting;
    ConvertClass* const saved_normal = NormalDrawer;
    // The camera is saved before this call and set to identity after it, so whatever the call
    // leaves there neither reaches the picture nor gets lost. The view itself comes from
    // Get_Isometric_View_Matrix.
    Init_Voxel_Matrices();
    VoxelCameraMatrix.Make_Identity();
    VoxelDrawSystem::EnableLighting = 0;
    NormalDrawer = scheme->Drawer;
    Body* unit = Make();
    ours.Fill(BACKGROUND);
    our_depth.Fill(0xFFFF);
    LogicalSurface = &ours;
    DepthBuffer = &our_depth;
    // Draws one tank: the hull's shadow first, then the parts over it in a fixed order. Nothing is
    // cleared between calls, so all tanks gather on one surface with one depth buffer. Key -1 is
    // needed because no cache is passed.
    auto draw = [&](Point2D const& at, int facing) {
        Matrix3D spin;
        spin.Make_Identity();
        // One facing is 45 degrees, so facing 2 turns the tank by -90 degrees.
        spin.Rotate_Z(float(-facing * 3.141592653589793 / 4));
        // The spin stands on the right, so the model is first turned about its own axis and then
        // brought into the view.
        Matrix3D const turn = Get_Isometric_View_Matrix() * spin;
        unit->Techno_Draw_Voxel_Shadow(hull.voxel, 0, -1, nullptr, ours.Get_Rect(), at, turn, false, nullptr,
                                       0, 0);
        for (Demo_Part* part : {&hull, &turret, &barrel}) {
            unit->Draw_Voxel(part->voxel, 0, -1, nullptr, ours.Get_Rect(), at, turn, 1000, ShapeFlags_Type(0)
#if TV2_EDITION_QM
                                                                                               ,
                             0
#endif
            );
        }
    };
    // The centres run from x = 10 to 10 + 7 * 19 = 143, inside the width of 160.
    for (int facing = 0; facing < 8; ++facing) draw(Point2D{10 + facing * 19, 20}, facing);
    for (VisualType look : {VISUAL_FAINT, VISUAL_HALF, VISUAL_SHADOW, VISUAL_WARP}) {
        unit->Look = look;
        // The column follows from the enum's value, so renumbering VisualType would move these
        // tanks and change the hash.
        draw(Point2D{10 + int(look) * 25, 60}, 2);
    }
    unit->Look = VISUAL_SOLID;
    // The phases only tint while this timer runs; the look goes back to solid first, so that
    // translucency does not mix in.
    unit->IronCurtainTimer = 500;
    int slot = 0;
    for (int phase : {0, 5, 10}) {
        unit->IronTintStage = phase;
        unit->IronTintTimer = 8;
        draw(Point2D{10 + slot++ * 25, 100}, 2);
    }
    unit->IronCurtainTimer = 0;
    unit->IronTintStage = 0;
    // The check works on the locked pixels, so Unlock comes after it. The stride is passed along
    // because a row in memory may be longer than its visible pixels.
    auto const result =
        Golden().check(TV2_EDITION_QM ? "dtank-qm" : "dtank-tv2",
                       fixtures::Frame::from_rows(ours.Lock({0, 0}), SW, SH, 2, ours.Stride()));
    ours.Unlock();
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_GT(Drawn(), 0);
    NormalDrawer = saved_normal;
    VoxelCameraMatrix = saved_camera;
    VoxelDrawSystem::EnableLighting = saved_lighting;
    VoxelDrawSystem::Reset();
}

// The demo tank cloaking at stages 0, 5 and 9 of the rules' stages (its own look); in the
// expansion the airstrike mark's pulse at phases 0, 5 and 10, which leaves a vehicle plain (the
// mark tints buildings only); and a shape body held above the ground, which has no shadow frame.
TEST_F(Bodies, TheDemoTankCloakingAndMarkedAndAShapeBodyAboveTheGround) {
    Demo_Part hull(demoart::Body::TankHull, 12, 18, 6);
    Demo_Part turret(demoart::Body::Turret, 8, 8, 4);
    Matrix3D const saved_camera = VoxelCameraMatrix;
    int const saved_lighting = VoxelDrawSystem::EnableLighting;
    ConvertClass* const saved_normal = NormalDrawer;
    int const saved_stages = Rule->CloakingStages;
    // Ten stages make 0, 5 and 9 the first, a middle and the last one. The rules outlive the test,
    // so the old number is restored at the end.
    Rule->CloakingStages = 10;
    Init_Voxel_Matrices();
    VoxelCameraMatrix.Make_Identity();
    VoxelDrawSystem::EnableLighting = 0;
    NormalDrawer = scheme->Drawer;
    Body* unit = Make();
    // From here the unit's own Visual_Character decides, so the ownership and cloak fields are set
    // by hand to steer it.
    unit->OwnLook = true;
    unit->IsOwnedByPlayer = false;
    ours.Fill(BACKGROUND);
    our_depth.Fill(0xFFFF);
    LogicalSurface = &ours;
    DepthBuffer = &our_depth;
    // As in the test before, but always at facing 2 and without the barrel.
    auto draw = [&](Point2D const& at) {
        Matrix3D spin;
        spin.Make_Identity();
        spin.Rotate_Z(float(-2 * 3.141592653589793 / 4));
        Matrix3D const turn = Get_Isometric_View_Matrix() * spin;
        unit->Techno_Draw_Voxel_Shadow(hull.voxel, 0, -1, nullptr, ours.Get_Rect(), at, turn, false, nullptr,
                                       0, 0);
        for (Demo_Part* part : {&hull, &turret}) {
            unit->Draw_Voxel(part->voxel, 0, -1, nullptr, ours.Get_Rect(), at, turn, 1000, ShapeFlags_Type(0)
#if TV2_EDITION_QM
                                                                                               ,
                             0
#endif
            );
        }
    };
    int slot = 0;
    unit->CloakState = 1;
    for (int stage : {0, 5, 9}) {
        unit->CloakStage.Stage = stage;
        draw(Point2D{15 + slot++ * 30, 25});
    }
    // The cloak is taken off again so that it cannot show in the tanks drawn after this.
    unit->CloakState = 0;
    unit->CloakStage.Stage = 0;
#if TV2_EDITION_QM
    // The marked tanks start again at x = 15, in a row of their own at y = 65.
    slot = 0;
    for (int phase : {0, 5, 10}) {
        unit->AirstrikeTintStage = phase;
        unit->AirstrikeTintTimer = 20;
        draw(Point2D{15 + slot++ * 30, 65});
    }
    unit->AirstrikeTintStage = 0;
#endif
    unit->OwnLook = false;
    // A second unit, whose Look and OwnLook have their defaults: solid and undisturbed by the
    // settings above.
    Body* flyer = new Body(Tank, Own);
    ASSERT_TRUE(flyer->Unlimbo(Centre(28, 25, 600), DirType{0, 0}));
    ASSERT_GE(flyer->Get_Height_AGL(), 1);
    // Body frame 1 is drawn at (120, 95), clear of the rows above. Its shadow frame 3 would show
    // in the hash if it were drawn.
    flyer->Techno_Draw_Object(Shapes(), 1, Point2D{120, 95}, ours.Get_Rect(), DirType{0, 0}, 0, 0,
                              ZGradientType(2), true, 1000,
#if TV2_EDITION_QM
                              0,
#endif
                              nullptr, 0, Point2D{0, 0}, ShapeFlags_Type(0));
    auto const result =
        Golden().check(TV2_EDITION_QM ? "dtank-stages-qm" : "dtank-stages-tv2",
                       fixtures::Frame::from_rows(ours.Lock({0, 0}), SW, SH, 2, ours.Stride()));
    ours.Unlock();
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_GT(Drawn(), 0);
    Rule->CloakingStages = saved_stages;
    NormalDrawer = saved_normal;
    VoxelCameraMatrix = saved_camera;
    VoxelDrawSystem::EnableLighting = saved_lighting;
    VoxelDrawSystem::Reset();
}

} // namespace techno_body_test
