// Light spots, laser beams and line trails: the spot's mask sequence and blend against a python
// rendering, the beam's direction, jitter, fade, blink and glow rings as the line calls it makes,
// and the trail's ring of fading points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/tactical.h"
#include "effects/blight.h"
#include "effects/linetrail.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/random.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "game/init.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/fixtures/child_process.h"

namespace spots_test {

// 64-bit FNV-1a: the byte is XORed in before the multiply, and an empty range gives the starting
// constant. The python scripts' hashes are compared with these results as text, so the byte order
// fed in here is part of the agreement between the two sides.
uint64_t Fnv(unsigned char const* data, size_t size) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

Point2D Offset(int x, int y) {
    return Point2D{x, y};
}

// Gives neighbouring pixels different values, so a blend that lands one pixel off changes the
// surface hash. The sum passes 16 bits on the lower rows and is cut to the low word; for example
// (2, 3) gives 262 + 2931 + 6 = 3199.
unsigned short Pattern(int x, int y) {
    return static_cast<unsigned short>((x * 131 + y * 977 + (x * y) % 251) & 0xFFFF);
}

// Needs the mask surfaces to have been made already, and k from 0 to 73. The tests read the result
// as 128 rows of 256 bytes with no gap between rows.
unsigned char const* Mask_Bytes(int k) {
    return static_cast<unsigned char const*>(
        static_cast<BSurface*>(SpotLightSurfaces[k])->Get_Buffer().Get_Buffer());
}

// A script that fails is reported with its output as the message, but the function still returns
// that output, so the caller's own comparison runs as well. The text comes back untrimmed, line
// ends included.
std::string Model(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/python3", SPOT_MODEL});
    tv2test::ChildResult const result = tv2test::run_child(args);
    EXPECT_EQ(result.status, 0) << result.output;
    return result.output;
}

std::string Beam_Model(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/python3", BEAM_MODEL});
    tv2test::ChildResult const result = tv2test::run_child(args);
    EXPECT_EQ(result.status, 0) << result.output;
    return result.output;
}

// The channel masks of one 16-bit pixel layout. The same three numbers go to the surface format
// and to the python script, so both sides split a pixel alike.
struct PixelLayout {
    char const* Name;
    unsigned Red, Green, Blue;
};
// The order matters: the tests pick entry 2, the 5-6-5 layout, by its index.
PixelLayout const Layouts[] = {
    {"5-5-5", 0x7C00, 0x03E0, 0x001F},
    {"5-5-6", 0xF800, 0x07C0, 0x003F},
    {"5-6-5", 0xF800, 0x07E0, 0x001F},
    {"6-5-5", 0xFC00, 0x03E0, 0x001F},
};

// A tactical view over a memory surface at full frame rate and detail, in the 5-6-5 layout.
struct ViewWorld : testing::Test {
    static constexpr int W = 320, H = 200;
    // Saves each global before changing it, since the drawing code reads its surface, view, detail
    // level and frame rate from globals that outlive the test.
    void SetUp() override {
        saved_format = DSurface::PixelFormat;
        saved_logical = LogicalSurface;
        saved_rect = TacticalRect;
        saved_dimensions = TacticalDimensions;
        saved_view = TacticalMap;
        saved_detail = Options.DetailLevel;
        saved_minimum = Detail::MinFrameRate;
        saved_rate = FPSCounter::CurrentFrameRate;
        Use_Layout(Layouts[2]);
        LogicalSurface = &surface;
        TacticalRect = TRect<int>(0, 0, W, H);
        TacticalDimensions = TacticalRect;
        view = new Tactical;
        TacticalMap = view;
        Options.DetailLevel = 2;
        Detail::MinFrameRate = 15;
        FPSCounter::CurrentFrameRate = 60;
        // The masks are made once for the whole process and shared by later tests, so TearDown
        // leaves them in place.
        if (!SpotLightSurfacesMade) SpotLightClass::One_Time();
    }
    // The first loop ends only because a spot's destructor takes it out of SpotLights. Spots and
    // beams are removed while the test's own view and surface are still in place; the globals go
    // back afterwards.
    void TearDown() override {
        while (SpotLights.Count() > 0) delete SpotLights[0];
        LaserDrawClass::All_Clear();
        delete view;
        TacticalMap = saved_view;
        DSurface::Set_Pixel_Format(saved_format);
        LogicalSurface = saved_logical;
        TacticalRect = saved_rect;
        TacticalDimensions = saved_dimensions;
        Options.DetailLevel = saved_detail;
        Detail::MinFrameRate = saved_minimum;
        FPSCounter::CurrentFrameRate = saved_rate;
    }
    // The fields follow DirectDraw's pixel format record: its size of 32 bytes, the RGB flag 0x40,
    // no four-character code, 16 bits a pixel, then the red, green and blue masks and no alpha.
    static void Use_Layout(PixelLayout const& layout) {
        DSurface::Set_Pixel_Format(
            DSurfacePixelFormat{32, 0x40, 0, 16, layout.Red, layout.Green, layout.Blue, 0});
    }
    // The view's corner put so that the world's origin shows at pixel (x, y) of the view.
    void Origin_At(int x, int y) { view->TacticalPos = Point2D{-x, -y}; }
    void Fill_Pattern() {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) Pixel(x, y) = Pattern(x, y);
    }
    // Treats the buffer as H rows of exactly W 16-bit pixels and checks no bounds, so x and y must
    // lie inside the surface.
    unsigned short& Pixel(int x, int y) {
        return reinterpret_cast<unsigned short*>(surface.Get_Buffer().Get_Buffer())[y * W + x];
    }
    // Covers the whole surface, 320 * 200 * 2 = 128000 bytes, so a write outside the expected
    // patch shows up as well.
    uint64_t Surface_Hash() {
        return Fnv(static_cast<unsigned char const*>(surface.Get_Buffer().Get_Buffer()), size_t(W) * H * 2);
    }

    BSurface surface{W, H, 2};
    Tactical* view = nullptr;
    DSurfacePixelFormat saved_format{};
    Surface* saved_logical = nullptr;
    TRect<int> saved_rect{}, saved_dimensions{};
    Tactical* saved_view = nullptr;
    int saved_detail = 0, saved_minimum = 0, saved_rate = 0;
};

// ---- Light spots ----

TEST(SpotMasks, TheStageTableScaledBySizeAndHeldInRange) {
    // Each row holds the masks for stages 0, 8, 16 up to 72. Size scales the table's entry in
    // 64ths and rounds down: 45 at size 32 gives 45 * 32 / 64 = 22. Size 100 gives the same row as
    // 64, so larger sizes have no further effect.
    struct Case {
        int Size;
        std::vector<int> Masks;
    } const cases[] = {
        {64, {5, 45, 63, 55, 47, 39, 31, 23, 15, 7}},
        {32, {2, 22, 31, 27, 23, 19, 15, 11, 7, 3}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {100, {5, 45, 63, 55, 47, 39, 31, 23, 15, 7}},
    };
    for (Case const& c : cases) {
        std::vector<int> masks;
        for (int stage = 0; stage < 80; stage += 8) masks.push_back(Spot_Mask_Number(stage, c.Size));
        EXPECT_EQ(masks, c.Masks) << "size " << c.Size;
    }
    // Stage 85 gives mask 69 at size 0 as well as at 64: the scaling by size does not reach the
    // masks from 64 up.
    EXPECT_EQ(Spot_Mask_Number(85, 0), 69);
    EXPECT_EQ(Spot_Mask_Number(85, 64), 69);
    // Stages between the multiples of 8 have entries of their own: 14 already gives the 63 that
    // stage 16 gives, while 8 is still at 45.
    EXPECT_EQ(Spot_Mask_Number(14, 64), 63);
    EXPECT_EQ(Spot_Mask_Number(79, 64), 0);
    EXPECT_EQ(Spot_Mask_Number(-3, 64), 5) << "a stage below the table takes its first entry";
    EXPECT_EQ(Spot_Mask_Number(200, 64), 73) << "a stage above the table takes its last entry";
    // A negative size counts as 0; scaling 45 by -5 would otherwise give a negative index into the
    // mask surfaces.
    EXPECT_EQ(Spot_Mask_Number(8, -5), 0);
}

TEST(SpotMasks, FlashAndSearchlightMasksAsTheDiscsGiveThem) {
    // The masks are built afresh with 175, the same number that the python script is given below;
    // the two sets can agree only if both use one value.
    Make_Spot_Masks(175);
    auto byte = [](int k, int x, int y) { return Mask_Bytes(k)[y * 256 + x]; };
    // Mask 0: one disc of radius 1, squashed to a few pixels of 12 about the centre.
    int lit = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            if (byte(0, x, y) != 0) {
                EXPECT_EQ(byte(0, x, y), 12);
                // One pixel either way of the centre (128, 64) allows nine pixels at most, and the
                // count below narrows that to between one and five.
                EXPECT_LE(std::abs(x - 128), 1);
                EXPECT_LE(std::abs(y - 64), 1);
                ++lit;
            }
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 6);
    EXPECT_EQ(byte(63, 128, 64), 255);
    // Column 1 is 127 to the left of the centre at 128. Column 255 is just as far to the right but
    // must stay clear, so the disc is not symmetrical at its rim.
    EXPECT_EQ(byte(63, 1, 64), 12) << "the rim of radius 127";
    EXPECT_EQ(byte(63, 0, 64), 0);
    EXPECT_EQ(byte(63, 255, 64), 0) << "the last column stays clear";
    // Masks 64 to 73 are flat discs: the value at the centre is the value at the rim. Disc i has
    // radius 29 + i and value 128 - 6 * i, so the last one reaches column 166 with the value 74,
    // and column 167 is 0.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(byte(64 + i, 128, 64), 128 - 6 * i) << i;
        EXPECT_EQ(byte(64 + i, 128 + 29 + i, 64), 128 - 6 * i) << i;
        EXPECT_EQ(byte(64 + i, 128 + 30 + i, 64), 0) << i;
    }
    std::vector<std::string> const lines = Split_Text(Model({"masks", "175"}), '\n');
    // An assertion and not an expectation, because the loop below indexes the lines by mask
    // number.
    ASSERT_EQ(lines.size(), 74u);
    for (int k = 0; k < 74; ++k) {
        // The script prints one line a mask, its number and the decimal hash of its 32768 bytes,
        // so a mismatch names the mask that differs.
        EXPECT_EQ(std::to_string(k) + " " + std::to_string(Fnv(Mask_Bytes(k), 256 * 128)), lines[size_t(k)]);
    }
}

TEST(SpotBlend, ChannelsBrightenDarkenOrStay) {
    // This test has no fixture, so it saves the global pixel format itself and puts it back at the
    // end.
    DSurfacePixelFormat const saved = DSurface::PixelFormat;
    ViewWorld::Use_Layout(Layouts[2]);
    unsigned char const full = 255;
    // With a full mask byte a channel nearly doubles: 96 becomes 191, and 200 stops at 255.
    // Darkening takes 96 down to 0, and a keep flag leaves its channel at 96 while the others
    // still brighten.
    struct Case {
        int Flags;
        unsigned R, G, B;
        unsigned WantR, WantG, WantB;
    } const cases[] = {
        {0, 200, 96, 96, 255, 191, 191},
        {SpotLightClass::FLAG_DARKEN, 96, 96, 96, 0, 0, 0},
        {SpotLightClass::FLAG_KEEP_RED | SpotLightClass::FLAG_KEEP_GREEN, 96, 96, 96, 96, 96, 191},
        {SpotLightClass::FLAG_KEEP_BLUE, 96, 96, 96, 191, 191, 96},
    };
    for (Case const& c : cases) {
        unsigned short pixel = static_cast<unsigned short>(DSurface::Pack(c.R, c.G, c.B));
        Blend_Spot(&pixel, 1, TRect<int>(0, 0, 1, 1), &full, 1, c.Flags);
        // Both sides are packed to 5-6-5, so the low bits which that layout cannot hold play no
        // part in the comparison.
        EXPECT_EQ(pixel, DSurface::Pack(c.WantR, c.WantG, c.WantB)) << "flags " << c.Flags;
    }
    unsigned short pixel = static_cast<unsigned short>(DSurface::Pack(96, 96, 96));
    unsigned char const none = 0;
    Blend_Spot(&pixel, 1, TRect<int>(0, 0, 1, 1), &none, 1, 0);
    EXPECT_EQ(pixel, DSurface::Pack(96, 96, 96)) << "a clear mask byte leaves the pixel";
    DSurface::Set_Pixel_Format(saved);
}

using Spots = ViewWorld;

TEST_F(Spots, AListedSpotAgesTenTimesAndGoes) {
    // On the heap, because the list takes the spot away when its last stage is over; the pointer
    // must not be used after the loop.
    auto* spot = new SpotLightClass(Coord(0, 0, 0), 64);
    ASSERT_EQ(SpotLights.Count(), 1);
    std::vector<int> stages;
    for (int step = 0; step < 10; ++step) {
        // Checked before the spot is read: if it went early, the test stops here and does not
        // touch a deleted object.
        ASSERT_EQ(SpotLights.Count(), 1) << step;
        stages.push_back(Spot_Mask_Number(spot->Stage, spot->Size));
        SpotLightClass::Update_All();
    }
    // The same ten masks as the size 64 row for stages 0, 8 up to 72. Each is read before the
    // update, so the first is that of stage 0.
    EXPECT_EQ(stages, (std::vector<int>{5, 45, 63, 55, 47, 39, 31, 23, 15, 7}));
    EXPECT_EQ(SpotLights.Count(), 0);
}

TEST_F(Spots, FourAgesInEachLayoutAsThePythonRenderingGivesThem) {
    // Stage, size and flags choose the mask and the blend: stage 40 at size 32 gives mask 19,
    // drawn darkening, and stage 85 gives mask 69 whatever the size.
    struct Age {
        int Stage, Size, Flags;
    } const ages[] = {{0, 64, 0}, {16, 64, 0}, {40, 32, SpotLightClass::FLAG_DARKEN}, {85, 16, 4}};
    for (PixelLayout const& layout : Layouts) {
        Use_Layout(layout);
        for (Age const& age : ages) {
            // Near the view's corner, so that the patch is clipped on two sides.
            Origin_At(70, 40);
            // Painted again for each age, since a spot blends with what is already on the surface
            // and an earlier spot would change the result.
            Fill_Pattern();
            // The constructor lists the spot and the destructor takes it out again at the end of
            // each pass, so TearDown finds no object on the stack to delete.
            SpotLightClass spot(Coord(0, 0, 0), age.Size);
            spot.Stage = age.Stage;
            spot.Flags = age.Flags;
            spot.Draw_It();
            int const mask = Spot_Mask_Number(age.Stage, age.Size);
            // The script gets the surface size, the view rectangle, the centre at (70, 40), the
            // mask number, the flags, the channel masks and the 175. The mask comes from
            // Spot_Mask_Number, so this checks the drawing and not the choice of mask.
            std::string const want = Model(
                {"draw", std::to_string(W), std::to_string(H), "0", "0", std::to_string(W), std::to_string(H),
                 "70", "40", std::to_string(mask), std::to_string(age.Flags), std::to_string(layout.Red),
                 std::to_string(layout.Green), std::to_string(layout.Blue), "175"});
            // The line end is added because the script's output keeps the one it was printed with.
            EXPECT_EQ(std::to_string(Surface_Hash()) + "\n", want) << layout.Name << " stage " << age.Stage;
        }
    }
}

TEST_F(Spots, ACentreOutsideTheViewDrawsNothing) {
    // The test is on the centre, not on the patch: at x = -1 half of the disc would still reach
    // into the view, yet nothing may be drawn. Columns 0 to W - 1 and rows 0 to H - 1 count as
    // inside.
    struct Case {
        int X, Y;
        bool Drawn;
    } const cases[] = {{-1, 100, false}, {W, 100, false}, {100, -1, false},
                       {100, H, false},  {0, 100, true},  {W - 1, 100, true}};
    for (Case const& c : cases) {
        Fill_Pattern();
        uint64_t const before = Surface_Hash();
        Origin_At(c.X, c.Y);
        SpotLightClass spot(Coord(0, 0, 0), 64);
        // Stage 16 at size 64 gives mask 63, the widest disc, so a centre one pixel outside would
        // surely leave a mark if it were drawn.
        spot.Stage = 16;
        spot.Draw_It();
        EXPECT_EQ(Surface_Hash() != before, c.Drawn) << c.X << ", " << c.Y;
    }
}

TEST_F(Spots, BelowTheFrameRateOnlyChannelSpotsDraw) {
    // 5 is below the minimum of 15 that SetUp chose, which puts the drawing into its low-quality
    // state.
    FPSCounter::CurrentFrameRate = 5;
    Origin_At(100, 100);
    // Plain brightening and darkening are dropped at a low frame rate, while a spot that keeps a
    // channel must still change the surface. The casts give the list a single type.
    for (int flags : {0, int(SpotLightClass::FLAG_DARKEN), int(SpotLightClass::FLAG_KEEP_GREEN)}) {
        Fill_Pattern();
        uint64_t const before = Surface_Hash();
        SpotLightClass spot(Coord(0, 0, 0), 64);
        spot.Stage = 16;
        spot.Flags = flags;
        spot.Draw_It();
        EXPECT_EQ(Surface_Hash() != before, flags == SpotLightClass::FLAG_KEEP_GREEN) << flags;
    }
}

// ---- Laser beams ----

struct LineCall {
    enum Kind { SHADED, ANTIALIASED, MULTIPLYING } Type;
    Point2D From, To;
    unsigned Packed;
    RGBClass Color;
    float Intensity;
    bool Red, Green, Blue;
};

// Records the line operations a beam asks for.
struct RecordingSurface : BSurface {
    RecordingSurface() : BSurface(320, 200, 2) {}
    bool Draw_Depth_Shaded_Line(Point2D const& start, Point2D const& end, TRect<int> const&, unsigned color,
                                int, int, bool) override {
        Calls.push_back({LineCall::SHADED, start, end, color, RGBClass(), 1.0f, false, false, false});
        return true;
    }
    bool Draw_Depth_Antialiased_Line(Point2D const& start, Point2D const& end, TRect<int> const&,
                                     RGBClass& color, int, int, bool, bool red, bool green, bool blue,
                                     float intensity) override {
        Calls.push_back({LineCall::ANTIALIASED, start, end, 0, color, intensity, red, green, blue});
        return true;
    }
    bool DrawRGBMultiplyingLine(Point2D const& start, Point2D const& end, TRect<int> const&,
                                RGBClass const& color, float intensity, int, int) override {
        Calls.push_back({LineCall::MULTIPLYING, start, end, 0, color, intensity, false, false, false});
        return true;
    }
    std::vector<LineCall> Calls;
};

struct Beams : ViewWorld {
    // The base SetUp must run first: it saves the real LogicalSurface before this one replaces it,
    // and the inherited TearDown puts it back.
    void SetUp() override {
        ViewWorld::SetUp();
        LogicalSurface = &lines;
        Origin_At(100, 100);
    }
    // Makes a beam from the world's origin to 512 units east. It enters LaserDraws as it is made,
    // so a test may ignore the pointer and leave the removal to Update_All or to All_Clear in
    // TearDown.
    LaserDrawClass* Beam(RGBClass inner, RGBClass outer, RGBClass spread, int duration, bool blinks = false,
                         bool fades = false) {
        return new LaserDrawClass(Coord(0, 0, 0), Coord(512, 0, 0), 0, true, inner, outer, spread, duration,
                                  blinks, fades, 1.0f, 0.0f);
    }
    RecordingSurface lines;
};

TEST_F(Beams, DirectionAndOctantOfTheCompassPoints) {
    // Angles use a circle of 65536 with north, toward smaller Y, at 0. East comes out as 16383,
    // one short of the exact quarter 16384, and west is its negative. Octants count clockwise from
    // north in eighths, so east is 2 and west is 6.
    struct Case {
        Coord Target;
        int Theta, Octant;
    } const cases[] = {
        {Coord(1000, 0, 0), 16383, 2},
        {Coord(0, -1000, 0), 0, 0},
        {Coord(-1000, 0, 0), -16383, 6},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Laser_Direction(Coord(0, 0, 0), c.Target), c.Theta) << c.Target.X << ", " << c.Target.Y;
        EXPECT_EQ(Laser_Octant(Coord(0, 0, 0), c.Target), c.Octant) << c.Target.X << ", " << c.Target.Y;
    }
}

TEST_F(Beams, SideLinesJitterWithExactlyThreeDrawsAndNoneWhenBlack) {
    LaserDrawClass* black = Beam(RGBClass(255, 0, 0), RGBClass(0, 0, 0), RGBClass(20, 20, 20), 5);
    // A copy of the generator continues the same sequence. If the beam draws no numbers, the next
    // one from each must be equal.
    Random2Class expected = NonCriticalRandomNumber;
    black->Draw_It();
    ASSERT_EQ(lines.Calls.size(), 1u) << "the core alone";
    EXPECT_EQ(lines.Calls[0].Type, LineCall::ANTIALIASED);
    EXPECT_TRUE(lines.Calls[0].Red);
    EXPECT_FALSE(lines.Calls[0].Green);
    EXPECT_EQ(NonCriticalRandomNumber(), expected()) << "no number drawn";
    delete black;

    LaserDrawClass* warm = Beam(RGBClass(255, 255, 255), RGBClass(250, 10, 0), RGBClass(20, 20, 20), 5);
    // 250 and 0 lie within 20 of the ends of the range, so over forty draws the jitter is likely
    // to meet both clamps.
    for (int draw = 0; draw < 40; ++draw) {
        lines.Calls.clear();
        Random2Class model = NonCriticalRandomNumber;
        // Red, green and blue are separate statements because their order matters: C++ does not
        // fix the order in which the arguments of one call are evaluated, and swapped numbers
        // would give another colour.
        int const r = std::clamp(250 + model(-20, 20), 0, 255);
        int const g = std::clamp(10 + model(-20, 20), 0, 255);
        int const b = std::clamp(0 + model(-20, 20), 0, 255);
        warm->Draw_It();
        ASSERT_EQ(lines.Calls.size(), 3u);
        EXPECT_EQ(lines.Calls[0].Color, RGBClass(uint8_t(r), uint8_t(g), uint8_t(b))) << draw;
        // Both side lines share one jittered colour; three numbers are drawn for the pair, not for
        // each line.
        EXPECT_EQ(lines.Calls[1].Color, lines.Calls[0].Color);
        EXPECT_EQ(lines.Calls[2].Color, RGBClass(255, 255, 255)) << "the core last";
        // The check itself takes one number from the real generator. The model is copied anew at
        // the top of each pass, so the two stay in step.
        EXPECT_EQ(NonCriticalRandomNumber(), model()) << "three numbers a draw";
    }
    LaserDrawClass* still = Beam(RGBClass(255, 255, 255), RGBClass(10, 10, 10), RGBClass(0, 0, 0), 5);
    lines.Calls.clear();
    Random2Class model = NonCriticalRandomNumber;
    // Moves the copy on by three plain numbers. The comparison below holds only if a draw from the
    // range 0 to 0 still uses up a number.
    model();
    model();
    model();
    still->Draw_It();
    EXPECT_EQ(NonCriticalRandomNumber(), model()) << "three draws also with no spread";
    // East: octant 2, the side lines one pixel right and one down of the core.
    ASSERT_EQ(lines.Calls.size(), 3u);
    EXPECT_EQ(lines.Calls[0].From, lines.Calls[2].From + Offset(1, 0));
    EXPECT_EQ(lines.Calls[1].From, lines.Calls[2].From + Offset(0, 1));
}

TEST_F(Beams, AFadingBeamDimsTenthByTenthAndGoesAfterItsDuration) {
    Beam(RGBClass(255, 0, 0), RGBClass(0, 0, 0), RGBClass(0, 0, 0), 10, false, true);
    std::vector<float> seen;
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_EQ(LaserDrawClass::LaserDraws.Count(), 1) << frame;
        lines.Calls.clear();
        // Each pass is one game frame: draw, advance Frame, then age the beam. Drawing comes
        // first, so the first intensity is the full 1.0 and the tenth is 0.1; the tenth update
        // then removes the beam.
        LaserDrawClass::Draw_All();
        ASSERT_EQ(lines.Calls.size(), 1u);
        seen.push_back(lines.Calls[0].Intensity);
        ++Frame;
        LaserDrawClass::Update_All();
    }
    EXPECT_EQ(LaserDrawClass::LaserDraws.Count(), 0);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(seen[size_t(i)], 1.0f - 0.1f * float(i), 1e-6) << i;
}

TEST_F(Beams, ABlinkingBeamShowsAfterEvenStepsOnly) {
    Beam(RGBClass(255, 0, 0), RGBClass(0, 0, 0), RGBClass(0, 0, 0), 10, true, false);
    for (int step = 0; step < 6; ++step) {
        lines.Calls.clear();
        LaserDrawClass::Draw_All();
        // Steps 0, 2 and 4 draw the core and the odd steps draw nothing. The beam stays listed
        // throughout, since six steps are fewer than its duration of 10.
        EXPECT_EQ(lines.Calls.size(), step % 2 == 0 ? 1u : 0u) << step;
        ++Frame;
        LaserDrawClass::Update_All();
    }
}

TEST_F(Beams, DetailZeroDrawsFullColourShadedLines) {
    Options.DetailLevel = 0;
    LaserDrawClass* beam =
        Beam(RGBClass(200, 100, 50), RGBClass(0, 0, 0), RGBClass(0, 0, 0), 10, false, true);
    // At stage 7 of 10 a fading beam would be down to intensity 0.3. The full packed colour
    // expected below shows that detail 0 ignores the fade.
    beam->Stage = 7;
    beam->Draw_It();
    ASSERT_EQ(lines.Calls.size(), 1u);
    EXPECT_EQ(lines.Calls[0].Type, LineCall::SHADED);
    EXPECT_EQ(lines.Calls[0].Packed, DSurface::Pack(200, 100, 50));
}

TEST_F(Beams, HouseColourRingsHalveUntilTheThreshold) {
    RGBClass const house(200, 40, 40);
    LaserDrawClass* beam = Beam(house, RGBClass(0, 0, 0), RGBClass(0, 0, 0), 10);
    beam->IsHouseColor = true;
    beam->Thickness = 5;
    beam->Draw_It();
    std::vector<RGBClass> colours;
    for (LineCall const& call : lines.Calls) {
        EXPECT_EQ(call.Type, LineCall::MULTIPLYING);
        colours.push_back(call.Color);
    }
    // Each ring is a pair of lines at half the colour of the ring before, rounded down: 25, 5, 5
    // gives 12, 2, 2. Thickness 5 allows a fifth ring, but at 6, 1, 1 it falls below the threshold
    // and is left out. The core comes last, on top of its rings.
    EXPECT_EQ(colours,
              (std::vector<RGBClass>{RGBClass(100, 20, 20), RGBClass(100, 20, 20), RGBClass(50, 10, 10),
                                     RGBClass(50, 10, 10), RGBClass(25, 5, 5), RGBClass(25, 5, 5),
                                     RGBClass(12, 2, 2), RGBClass(12, 2, 2), house}));
    // East is an even octant: odd rings step along X and Y apart, even rings the other way.
    Point2D const core = lines.Calls.back().From;
    EXPECT_EQ(lines.Calls[0].From, core + Offset(-1, 0));
    EXPECT_EQ(lines.Calls[1].From, core + Offset(0, -1));
    EXPECT_EQ(lines.Calls[2].From, core + Offset(-1, 1));
    EXPECT_EQ(lines.Calls[3].From, core + Offset(1, -1));

    // Low quality: ring 1 only, each colour moved toward white by the intensity's level.
    lines.Calls.clear();
    FPSCounter::CurrentFrameRate = 5;
    beam->Draw_It();
    ASSERT_EQ(lines.Calls.size(), 3u);
    RGBClass ring(100, 20, 20);
    // Adjust changes the colour in place. Level 255 goes 255/256 of the way to white: 100 + 155 *
    // 255 / 256 is 254.4, cut to 254.
    ring.Adjust(255, RGBClass(255, 255, 255));
    RGBClass whitened = house;
    whitened.Adjust(255, RGBClass(255, 255, 255));
    EXPECT_EQ(lines.Calls[0].Packed, DSurface::Pack(ring.Red, ring.Green, ring.Blue));
    EXPECT_EQ(lines.Calls[2].Packed, DSurface::Pack(whitened.Red, whitened.Green, whitened.Blue));
    EXPECT_EQ(ring, RGBClass(254, 254, 254)) << "full intensity is almost white";

    // Thickness 0: the core alone; 1: one pair and the core.
    for (int thickness : {0, 1}) {
        lines.Calls.clear();
        // Back to the full frame rate, as the low-quality path above stops at ring 1 and would
        // hide the effect of Thickness.
        FPSCounter::CurrentFrameRate = 60;
        beam->Thickness = thickness;
        beam->Draw_It();
        EXPECT_EQ(lines.Calls.size(), size_t(2 * thickness + 1)) << thickness;
    }
}

TEST_F(Beams, ASupportedBeamDoublesItsCoreAndFirstRing) {
    LaserDrawClass* beam = Beam(RGBClass(200, 40, 40), RGBClass(0, 0, 0), RGBClass(0, 0, 0), 10);
    beam->IsHouseColor = true;
    beam->IsSupported = true;
    beam->Thickness = 5;
    beam->Draw_It();
    std::vector<RGBClass> colours;
    for (LineCall const& call : lines.Calls) colours.push_back(call.Color);
    // Doubling 200, 40, 40 gives 400, 80, 80, held to 255, 80, 80. The second ring is 200, 40, 40
    // and not 127, 40, 40, so the halving does not start from the clamped colour. All five rings
    // fit here, as the fifth is still 25, 5, 5.
    EXPECT_EQ(colours,
              (std::vector<RGBClass>{RGBClass(255, 80, 80), RGBClass(255, 80, 80), RGBClass(200, 40, 40),
                                     RGBClass(200, 40, 40), RGBClass(100, 20, 20), RGBClass(100, 20, 20),
                                     RGBClass(50, 10, 10), RGBClass(50, 10, 10), RGBClass(25, 5, 5),
                                     RGBClass(25, 5, 5), RGBClass(255, 80, 80)}));
}

TEST_F(Beams, ShortBeamsAndClearing) {
    LaserDrawClass* none = Beam(RGBClass(255, 0, 0), RGBClass(0, 0, 0), RGBClass(0, 0, 0), 0);
    none->Draw_It();
    EXPECT_TRUE(lines.Calls.empty()) << "a duration below 1 never draws";
    LaserDrawClass::Update_All();
    EXPECT_EQ(LaserDrawClass::LaserDraws.Count(), 0) << "and goes at its first step";
    for (int i = 0; i < 4; ++i) Beam(RGBClass(255, 0, 0), RGBClass(0, 0, 0), RGBClass(0, 0, 0), 10);
    LaserDrawClass::All_Clear();
    EXPECT_EQ(LaserDrawClass::LaserDraws.Count(), 0);
}

// ---- Line trails ----

struct Trails : testing::Test {
    void SetUp() override { saved_detail = Options.DetailLevel, Options.DetailLevel = 2; }
    void TearDown() override {
        // Trails go first, while the owner they point to still exists; deleting them also clears
        // the owner's link.
        Delete_Every_Trail();
        Options.DetailLevel = saved_detail;
    }
    // The call that clears the list has a different name in each edition; the tests use this one
    // name for both.
    static void Delete_Every_Trail() {
#if TV2_EDITION_QM
        LineTrail::Delete_All();
#else
        LineTrail::Delete_All_Line_Trails();
#endif
    }
    // A placeless map object to own the trails.
    BuildingLightClass owner;
    int saved_detail = 0;
};

TEST_F(Trails, PointsGoBackwardsRoundTheRingAndFade) {
    owner.Location = Coord(100, 100, 0);
    LineTrail* trail = New_Line_Trail(RGBClass(1, 2, 3), 16, &owner);
    ASSERT_NE(trail, nullptr);
    // The link runs both ways: the trail was given its owner when made, and the owner learns of
    // its trail here. Release_Owner below must clear both ends.
    owner.LineTrail = trail;
    EXPECT_EQ(trail->Color, RGBClass(1, 2, 3));
    trail->Update();
    // The ring is filled downward, so the first point goes from index 0 round to 31. It fades in
    // the same update that adds it, hence 255 - 16 = 239.
    EXPECT_EQ(trail->Head, 31);
    EXPECT_EQ(trail->Points[31].Intensity, 239);
    EXPECT_EQ(trail->Points[31].Position, owner.Location);
    // After n updates the point holds 255 - 16 * n: 15 after the fifteenth, and on the sixteenth
    // it stops at 0 and does not go to -1.
    for (int update = 2; update <= 16; ++update) {
        trail->Update();
        if (update == 15) {
            EXPECT_EQ(trail->Points[31].Intensity, 15);
        }
    }
    EXPECT_EQ(trail->Points[31].Intensity, 0);
    EXPECT_EQ(trail->Head, 31) << "a still owner adds no point";
    EXPECT_FALSE(trail->Is_Expired()) << "an owned trail never expires";
    LineTrail::Process_All();
    EXPECT_EQ(LineTrailArray.Count(), 1);

    for (int step = 1; step <= 33; ++step) {
        owner.Location = Coord(100 + step, 100, 0);
        trail->Update();
    }
    // 33 steps back from 31 are one full round and one more, which gives 30. The ring then holds
    // the positions 102 to 133; the one at 101 was in slot 30 and has been overwritten.
    EXPECT_EQ(trail->Head, (31 - 33 % 32 + 32) % 32);
    EXPECT_EQ(trail->Points[trail->Head].Position, Coord(133, 100, 0));
    EXPECT_EQ(trail->Points[(trail->Head + 31) % 32].Position, Coord(102, 100, 0))
        << "the 33rd took the oldest";

    trail->Release_Owner();
    EXPECT_EQ(owner.LineTrail, nullptr);
    EXPECT_EQ(trail->Owner, nullptr);
    int updates = 0;
    // The limit of 40 keeps a trail that never expires from hanging the test. The trail is deleted
    // inside Process_All, so its pointer is dead after this loop.
    while (LineTrailArray.Count() > 0 && updates < 40) {
        LineTrail::Process_All();
        ++updates;
    }
    // Fourteen updates take 239 down to 15 and the fifteenth to 0, and that same call removes the
    // trail.
    EXPECT_EQ(updates, 15) << "the newest point had 239 and loses 16 a frame";
}

TEST_F(Trails, DecrementDoublesAtDetailZeroAndDeleteAllReleasesEveryOwner) {
    // Listed, so the clearing below deletes it.
    auto* single = new LineTrail;
    single->Set_Decrement(16);
    EXPECT_EQ(single->Decrement, 16);
    // Detail is read when the decrement is set: the same 16 is stored as 32, so trails are shorter
    // at the lowest detail.
    Options.DetailLevel = 0;
    single->Set_Decrement(16);
    EXPECT_EQ(single->Decrement, 32);
    Options.DetailLevel = 2;
    EXPECT_EQ(LineTrailArray.Count(), 1);

    // These owners live on the test's stack, so their trails must be gone before the function
    // ends. The count of 6 is these five and the one without an owner.
    BuildingLightClass owners[5];
    for (BuildingLightClass& one : owners) one.LineTrail = New_Line_Trail(RGBClass(9, 9, 9), 8, &one);
    EXPECT_EQ(LineTrailArray.Count(), 6);
    Delete_Every_Trail();
    EXPECT_EQ(LineTrailArray.Count(), 0);
    for (BuildingLightClass& one : owners) EXPECT_EQ(one.LineTrail, nullptr);
}

// A trail of 32 points drawn into a display surface, beside each of its segments drawn alone with
// the intensity its newer end has after the updates: 255 less 16 for each update since it came.
struct TrailDrawing : Trails {
    static constexpr int W = 200, H = 160;
    // The pixel format and the fake DirectDraw object are set before the two surfaces are made,
    // because a display surface is created through them.
    void SetUp() override {
        Trails::SetUp();
        saved_format = DSurface::PixelFormat;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        saved_dd = DirectDrawObject;
        DirectDrawObject = &dd;
        GameInFocus = true;
        ours = std::make_unique<DSurface>(W, H, 1);
        theirs = std::make_unique<DSurface>(W, H, 1);
        saved_composite = CompositeSurface;
        saved_view = TacticalMap;
        saved_rect = TacticalRect;
        saved_dimensions = TacticalDimensions;
        saved_depth = DepthBuffer;
        TacticalRect = TRect<int>(0, 0, W, H);
        TacticalDimensions = TacticalRect;
        view.TacticalPos = Point2D{-20, -20};
        TacticalMap = &view;
    }
    // The surfaces are released before the real DirectDraw pointer returns, since they belong to
    // the fake one.
    void TearDown() override {
        DepthBuffer = saved_depth;
        CompositeSurface = saved_composite;
        TacticalMap = saved_view;
        TacticalRect = saved_rect;
        TacticalDimensions = saved_dimensions;
        ours.reset();
        theirs.reset();
        DirectDrawObject = saved_dd;
        GameInFocus = false;
        DSurface::Set_Pixel_Format(saved_format);
        Trails::TearDown();
    }
    // Reads through Get_Pixel and not from memory, so the padding that a display surface may have
    // at the end of a row does not matter.
    std::vector<unsigned short> Pixels(DSurface& surface) {
        std::vector<unsigned short> pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                pixels.push_back(static_cast<unsigned short>(surface.Get_Pixel({x, y})));
        return pixels;
    }

    gfxtest::FakeDirectDraw dd;
    std::unique_ptr<DSurface> ours, theirs;
    Tactical view;
    DSurfacePixelFormat saved_format{};
    IDirectDraw* saved_dd = nullptr;
    DSurface* saved_composite = nullptr;
    Tactical* saved_view = nullptr;
    TRect<int> saved_rect{}, saved_dimensions{};
    ZBuffer* saved_depth = nullptr;
    // Saved when the fixture is built, not in SetUp; the tests put it back themselves after each
    // drawing.
    ABuffer* saved_alpha = AlphaBuffer;
};

TEST_F(TrailDrawing, ThirtyTwoPointsFadeAlongTheirSegments) {
    RGBClass colour(250, 200, 40);
    LineTrail* trail = New_Line_Trail(colour, 16, &owner);
    owner.LineTrail = trail;
    // A zigzag of 32 points toward the south-east, then two updates standing still.
    std::vector<Coord> path;
    // Each point differs from the one before, so every one of the 32 updates adds a point and the
    // ring is exactly full.
    for (int i = 0; i < 32; ++i) path.push_back(Coord(200 + 60 * i, 100 + (i % 2) * 200 + 20 * i, 0));
    for (Coord const& at : path) {
        owner.Location = at;
        trail->Update();
    }
    trail->Update();
    trail->Update();
    int const updates = 34;
    // The first pass draws the trail itself, the second its segments one by one. Each has a fresh
    // depth and alpha buffer, so what the first pass leaves there cannot influence the second.
    for (int still = 0; still < 2; ++still) {
        ZBuffer depth(TRect<int>(0, 0, W, H));
        depth.Fill(0xFFFF);
        DepthBuffer = &depth;
        // The alpha ring at its fresh value, the same for both.
        ABuffer alpha(TRect<int>(0, 0, W, H));
        AlphaBuffer = &alpha;
        DSurface& surface = still == 0 ? *ours : *theirs;
        surface.Fill(0x2104);
        if (still == 0) {
            CompositeSurface = ours.get();
            trail->Draw();
        } else {
            for (int u = 32; u >= 2; --u) {
                // Point u came with update u and has faded in 34 - u + 1 updates: the newest, 32,
                // holds 255 - 48 = 207, point 20 holds 15, and point 19 would be below 0. So
                // thirteen segments are drawn, from the newest back, and all older ones are dark
                // too.
                int const intensity = std::max(255 - 16 * (updates - u + 1), 0);
                if (intensity == 0) break;
                Point2D p1{}, p2{};
                view.Coord_To_Pixel(path[size_t(u - 1)], p1);
                view.Coord_To_Pixel(path[size_t(u - 2)], p2);
                theirs->Draw_Trail_Line(p1, p2, TacticalRect, colour, intensity, -2, -2);
            }
        }
        // The buffers are local to this pass, so the global pointers must let go of them before
        // they are destroyed.
        DepthBuffer = nullptr;
        AlphaBuffer = saved_alpha;
    }
    std::vector<unsigned short> const a = Pixels(*ours), b = Pixels(*theirs);
    EXPECT_EQ(a, b);
    // Two blank surfaces would also be equal; this count shows that something was drawn.
    int drawn = 0;
    for (unsigned short p : a) drawn += p != 0x2104 ? 1 : 0;
    EXPECT_GT(drawn, 100);
    // Three updates after it came the newest has 207; twelve points on, 15 is the last drawn.
    EXPECT_EQ(trail->Points[trail->Head].Intensity, 207);
    EXPECT_EQ(trail->Points[(trail->Head + 12) % 32].Intensity, 15);
    EXPECT_EQ(trail->Points[(trail->Head + 13) % 32].Intensity, 0);
}

// Beams of each kind drawn into a display surface over the test pattern, against the python
// rendering of their lines pixel by pixel over the same bytes.
struct BeamImages : TrailDrawing {
    static constexpr int VX = 8, VY = 8;
    // Feeds each pixel low byte first, whatever the row padding, and gives 16 hexadecimal digits
    // and a line end, the form in which the beam script prints its hash.
    std::string Hash(DSurface& surface) {
        std::vector<unsigned char> bytes;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                unsigned const p = surface.Get_Pixel({x, y});
                bytes.push_back(static_cast<unsigned char>(p & 0xFF));
                bytes.push_back(static_cast<unsigned char>(p >> 8));
            }
        }
        char text[24];
        std::snprintf(text, sizeof text, "%016llx\n", (unsigned long long)Fnv(bytes.data(), bytes.size()));
        return text;
    }
    // Passes the float's exact bits as a whole number, so no decimal rounding can shift a pixel's
    // shade between the two sides; 1.0f becomes 1065353216.
    static std::string Bits(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return std::to_string(bits);
    }
    static std::string Colour(RGBClass const& c) {
        return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue);
    }
    // The ends and the octant come from the engine's own functions, so the script checks how the
    // lines are placed and coloured, not how the world is projected.
    std::string Ends(LaserDrawClass const& beam) {
        Point2D p1{}, p2{};
        view.Coord_To_Pixel(beam.Source, p1);
        view.Coord_To_Pixel(beam.Target, p2);
        return std::to_string(p1.X) + "," + std::to_string(p1.Y) + "," + std::to_string(p2.X) + "," +
               std::to_string(p2.Y) + "," + std::to_string(Laser_Octant(beam.Source, beam.Target));
    }
};

TEST_F(BeamImages, EachKindOfBeamAsThePythonRenderingGivesIt) {
    // The view is set in by 8 pixels on each side, 184 by 144, so its corner is not the surface's
    // corner and a missing offset would shift the picture.
    TacticalRect = TRect<int>(VX, VY, W - 2 * VX, H - 2 * VY);
    TacticalDimensions = TacticalRect;
    LogicalSurface = ours.get();
    // The source at the view's middle; every end stays inside it.
    view.TacticalPos = Point2D{-92, -37};
    int const saved_detail = Options.DetailLevel, saved_minimum = Detail::MinFrameRate,
              saved_rate = FPSCounter::CurrentFrameRate;
    Detail::MinFrameRate = 15;
    // Stage is out of the duration of 10 that all these beams have. Slow lowers the frame rate to
    // 5, below the minimum of 15.
    struct Case {
        char const* Name;
        Coord Target;
        RGBClass Inner, Outer;
        int Detail, Stage;
        bool Blinks, Fades, House, Supported, Slow;
        int Thickness;
    } const cases[] = {
        {"plain east", Coord(600, 0, 0), RGBClass(255, 40, 0), RGBClass(0, 0, 0), 2, 0, false, false, false,
         false, false, 1},
        {"plain north-west", Coord(-100, -50, 0), RGBClass(90, 255, 90), RGBClass(0, 0, 0), 2, 0, false,
         false, false, false, false, 1},
        {"plain south", Coord(700, 700, 0), RGBClass(0, 200, 255), RGBClass(0, 0, 0), 2, 0, false, false,
         false, false, false, 1},
        {"plain with sides", Coord(800, 400, 0), RGBClass(255, 255, 255), RGBClass(250, 10, 0), 2, 0, false,
         false, false, false, false, 1},
        {"fading at 7 of 10", Coord(750, 550, 0), RGBClass(255, 60, 200), RGBClass(0, 0, 0), 2, 7, false,
         true, false, false, false, 1},
        {"fading with sides", Coord(400, 800, 0), RGBClass(200, 200, 255), RGBClass(40, 40, 200), 2, 4, false,
         true, false, false, false, 1},
        {"blinking with sides", Coord(700, 150, 0), RGBClass(255, 0, 0), RGBClass(0, 120, 60), 2, 0, true,
         false, false, false, false, 1},
        {"detail 0 with sides", Coord(0, 500, 0), RGBClass(200, 100, 50), RGBClass(20, 200, 20), 0, 0, false,
         false, false, false, false, 1},
        {"house colour rings", Coord(800, 250, 0), RGBClass(200, 40, 40), RGBClass(0, 0, 0), 2, 0, false,
         false, true, false, false, 5},
        {"house colour north-east", Coord(550, -100, 0), RGBClass(40, 200, 120), RGBClass(0, 0, 0), 2, 3,
         false, true, true, false, false, 4},
        {"supported", Coord(200, 750, 0), RGBClass(200, 40, 40), RGBClass(0, 0, 0), 2, 0, false, false, true,
         true, false, 5},
        {"house colour slow", Coord(800, 250, 0), RGBClass(200, 40, 40), RGBClass(0, 0, 0), 2, 0, false,
         false, true, false, true, 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        Options.DetailLevel = c.Detail;
        FPSCounter::CurrentFrameRate = c.Slow ? 5 : 60;
        ZBuffer depth(TRect<int>(0, 0, W, H));
        depth.Fill(0xFFFF);
        DepthBuffer = &depth;
        ABuffer alpha(TRect<int>(0, 0, W, H));
        AlphaBuffer = &alpha;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) ours->Put_Pixel({x, y}, Pattern(x, y));
        auto* beam = new LaserDrawClass(Coord(300, 300, 0), c.Target, 0, true, c.Inner, c.Outer,
                                        RGBClass(20, 20, 20), 10, c.Blinks, c.Fades, 1.0f, 0.0f);
        beam->Stage = c.Stage;
        beam->IsHouseColor = c.House;
        beam->IsSupported = c.Supported;
        beam->Thickness = c.Thickness;
        // The side lines' jitter is the next three numbers of the non-critical generator.
        Random2Class model = NonCriticalRandomNumber;
        RGBClass side(0, 0, 0);
        if (!c.House && (c.Outer.Red | c.Outer.Green | c.Outer.Blue) != 0) {
            side.Red = uint8_t(std::clamp(c.Outer.Red + model(-20, 20), 0, 255));
            side.Green = uint8_t(std::clamp(c.Outer.Green + model(-20, 20), 0, 255));
            side.Blue = uint8_t(std::clamp(c.Outer.Blue + model(-20, 20), 0, 255));
        }
        beam->Draw_It();
        std::string arg;
        // A house colour beam is described by its quality, support and thickness, a plain one by
        // its detail level, blinking and side colour. Both pass the intensity apart from the
        // unfaded colours and leave the fading to the script.
        if (c.House) {
            arg = "house," + Ends(*beam) + "," + std::to_string(c.Slow ? 0 : 1) + "," +
                  std::to_string(c.Supported ? 1 : 0) + "," + std::to_string(c.Thickness) + "," +
                  Bits(beam->Intensity()) + "," + Colour(c.Inner);
        } else {
            arg = "plain," + Ends(*beam) + "," + std::to_string(c.Detail) + "," +
                  std::to_string(c.Blinks ? 1 : 0) + "," + Bits(beam->Intensity()) + "," + Colour(c.Inner) +
                  "," + Colour(side);
        }
        std::string const expected = Beam_Model(
            {std::to_string(W), std::to_string(H), std::to_string(VX), std::to_string(VY),
             std::to_string(W - 2 * VX), std::to_string(H - 2 * VY), TV2_EDITION_QM ? "1" : "0", arg});
        EXPECT_EQ(Hash(*ours), expected) << arg;
        // The hash alone would also match if both sides drew nothing; more than 20 changed pixels
        // rule that out.
        int changed = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) changed += ours->Get_Pixel({x, y}) != Pattern(x, y);
        EXPECT_GT(changed, 20) << "the beam is on the surface";
        delete beam;
        DepthBuffer = nullptr;
        AlphaBuffer = saved_alpha;
    }
    Options.DetailLevel = saved_detail;
    Detail::MinFrameRate = saved_minimum;
    FPSCounter::CurrentFrameRate = saved_rate;
}

} // namespace spots_test
