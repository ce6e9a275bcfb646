// The chrono screen effect: its phases' lengths, the input it locks, and its frames against a
// single-precision python model of the swirl, with golden pictures of four stages.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/tactical.h"
#include "effects/worldfx.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "graphics/d3d.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "sound/voc.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_sound.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/temp_dir.h"

#if TV2_EDITION_QM
namespace chronotest {

// Each name here is the one a test hands to Golden().check, so renaming a picture means changing
// both places.
fixtures::GoldenEntry const Hashes[] = {
    {"swirl-in-15", 0x4de8082e0fc692a9ULL},
    {"white", 0x84fca20fa3396c17ULL},
    {"swirl-out-30", 0x12b3179489970c17ULL},
    {"swirl-out-1", 0x97d6f9b0490ebc17ULL},
};

fixtures::GoldenTable& Golden() {
    // The table is built on the first call and shared by later ones; its length comes from the
    // array's size.
    static fixtures::GoldenTable table("chrono-swirl", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// Puts a fake DirectDraw, a 96 by 64 surface and a fresh scenario behind the globals, and gives
// the display globals their old values back afterwards. A test drives the effect through its
// static calls and reads the result from the composite surface.
struct Chrono_ : RulesWorld {
    static constexpr int W = 96, H = 64, TOTAL = 30;
    void SetUp() override {
        RulesWorld::SetUp();
        saved_format = DSurface::PixelFormat;
        // Sixteen bits a pixel, with five bits of red, six of green and five of blue. Pattern,
        // Picture and Model all count on two bytes a pixel.
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        saved_dd = DirectDrawObject;
        DirectDrawObject = &dd;
        // A display surface locks only while the game has the focus.
        saved_focus = GameInFocus;
        GameInFocus = true;
        saved_composite = CompositeSurface;
        saved_rect = TacticalRect;
        composite = new DSurface(W, H, 1);
        CompositeSurface = composite;
        TacticalRect = TRect<int>(0, 0, W, H);
        Scen = new ScenarioClass;
        // Google Test allows one stderr capture at a time, so a test on this fixture can't start
        // its own before TearDown ends this one.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        log = testing::internal::GetCapturedStderr();
        // The effect's state is static and a test may end with it still running, as the one that
        // ignores a second start does with 29 frames left. Without this reset the next test's
        // Start would be ignored too.
        ChronoScreenEffect::Free_Snapshot();
        ChronoScreenEffect::Status = ChronoScreenEffect::IDLE;
        delete Scen;
        Scen = nullptr;
        CompositeSurface = saved_composite;
        // The surface goes after the global stops naming it and while the fake DirectDraw is still
        // in place.
        delete composite;
        TacticalRect = saved_rect;
        GameInFocus = saved_focus;
        DirectDrawObject = saved_dd;
        DSurface::Set_Pixel_Format(saved_format);
        RulesWorld::TearDown();
    }

    // The model's picture: pixel (x, y) is (37x + 101y) & 0xFFFF.
    void Pattern() {
        auto* at = static_cast<unsigned char*>(composite->Lock(Point2D{0, 0}));
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // At the far corner, (95, 63), the sum is 3515 + 6363 = 9878, so the mask changes
                // nothing at this size.
                unsigned short const value = static_cast<unsigned short>((37 * x + 101 * y) & 0xFFFF);
                std::memcpy(at + y * composite->Stride() + 2 * x, &value, 2);
            }
        }
        composite->Unlock();
    }

    fixtures::Frame Picture() {
        auto const* at = composite->Lock(Point2D{0, 0});
        fixtures::Frame frame = fixtures::Frame::from_rows(at, W, H, 2, composite->Stride());
        composite->Unlock();
        return frame;
    }

    // Has the python model draw step n of TOTAL from the named picture into a file, then reads
    // that file as raw two-byte pixels, 96 * 64 * 2 = 12288 bytes for a full frame. A failed run
    // is reported with the child's output, and the method still returns a frame.
    fixtures::Frame Model(int n, char const* picture) {
        std::string const out = dir.path() + "/chrono.bin";
        tv2test::ChildResult const run =
            tv2test::run_child({"/usr/bin/python3", CHRONO_MODEL, out, std::to_string(W), std::to_string(H),
                                std::to_string(TOTAL), std::to_string(n), picture});
        EXPECT_EQ(run.status, 0) << run.output;
        std::ifstream in(out, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        fixtures::Frame frame;
        frame.width = W;
        frame.height = H;
        frame.bytes_per_pixel = 2;
        frame.pixels.assign(bytes.begin(), bytes.end());
        return frame;
    }

    gfxtest::FakeDirectDraw dd;
    DSurface* composite = nullptr;
    DSurfacePixelFormat saved_format{};
    IDirectDraw* saved_dd = nullptr;
    bool saved_focus = false;
    DSurface* saved_composite = nullptr;
    TRect<int> saved_rect{};
    tv2test::TempDir dir;
    std::string log;
};

TEST_F(Chrono_, ThirtyFramesLastThirtyPlus45PlusThirtyWithInputLockedThroughout) {
    for (bool locked_before : {false, true}) {
        SCOPED_TRACE(locked_before ? "locked before" : "free before");
        Scen->InputLocked = locked_before;
        ChronoScreenEffect::Start(TOTAL);
        EXPECT_TRUE(ChronoScreenEffect::Active());
        std::vector<int> changes;
        // Read after Start, so the change into the first phase is not counted.
        int status = ChronoScreenEffect::Status;
        int frames = 0;
        while (ChronoScreenEffect::Active() && frames < 500) {
            EXPECT_TRUE(Scen->InputLocked) << frames;
#if TV2_EDITION_QM
            EXPECT_EQ(SoundEffectsEnabled, 0) << "no sound effect plays while it runs; " << frames;
#endif
            ChronoScreenEffect::Update();
            ++frames;
            if (ChronoScreenEffect::Status != status) {
                changes.push_back(frames);
                status = ChronoScreenEffect::Status;
            }
        }
        // The swirl in takes 30 updates, the white 45 and the swirl out 30, so the status changes
        // at 30, 75 and 105; the last change ends the effect.
        EXPECT_EQ(changes, (std::vector<int>{30, 75, 105}));
#if TV2_EDITION_QM
        EXPECT_EQ(SoundEffectsEnabled, 1) << "on again after";
#endif
        EXPECT_EQ(Scen->InputLocked, locked_before);
        EXPECT_EQ(ChronoScreenEffect::Snapshot, nullptr);
        EXPECT_EQ(Scen->HoldCount, 0);
    }
}

// The speech queue is emptied when the effect starts and held until it ends.
TEST_F(Chrono_, SpeechStopsAndIsHeldWhileItRuns) {
    tv2test::QueuedSpeech& speech = tv2test::Announcer();
    speech.Clear();
    VoxClass::Play("EVA_UnitLost");
    ChronoScreenEffect::Start(TOTAL);
    EXPECT_EQ(SpeechHold, 1);
    EXPECT_EQ(speech.Count(), 0) << "what waited was dropped";
    VoxClass::Play("EVA_UnitReady");
    EXPECT_EQ(speech.Count(), 0) << "held";
    for (int frames = 0; ChronoScreenEffect::Active() && frames < 500; ++frames) ChronoScreenEffect::Update();
    EXPECT_EQ(SpeechHold, 0);
    VoxClass::Play("EVA_UnitReady");
    // One entry although the line was asked for twice: what was played during the hold is lost,
    // not put off, and the line dropped at the start was not spoken either.
    EXPECT_EQ(speech.Spoken(), (std::vector<std::string>{"EVA_UnitReady"}));
}

TEST_F(Chrono_, NoFramesStartNothingAndASecondStartIsIgnored) {
    ChronoScreenEffect::Start(0);
    ChronoScreenEffect::Start(-5);
    EXPECT_FALSE(ChronoScreenEffect::Active());
    ChronoScreenEffect::Start(TOTAL);
    ChronoScreenEffect::Update();
    ChronoScreenEffect::Start(10);
    EXPECT_EQ(ChronoScreenEffect::TotalFrames, TOTAL);
    // One update took one frame off the 30; had the second start counted, 10 would stand here.
    EXPECT_EQ(ChronoScreenEffect::FramesLeft, TOTAL - 1);
}

TEST_F(Chrono_, TheFramesEqualTheModelAndTheGoldenPicturesAtFourStages) {
    Pattern();
    fixtures::Frame const plain = Picture();
    ChronoScreenEffect::Start(TOTAL);
    // The first swirl-in frame is the snapshot itself.
    ChronoScreenEffect::Update();
    EXPECT_TRUE(Picture() == plain);
    // Fourteen more updates draw steps 1 to 14, as an update in this phase draws the step equal to
    // the number of updates before it.
    for (int n = 1; n < 15; ++n) ChronoScreenEffect::Update();
    // The 16th swirl-in frame draws step 15.
    ChronoScreenEffect::Update();
    fixtures::Frame const model_in = Model(15, "pattern");
    auto result = Golden().check("swirl-in-15", Picture(), &model_in);
    EXPECT_TRUE(result.ok) << result.message;
    while (ChronoScreenEffect::Status == ChronoScreenEffect::SWIRLING_IN) ChronoScreenEffect::Update();
    // The update that ends the swirl in still draws that phase's last frame, so one more is needed
    // to get the first white one.
    ChronoScreenEffect::Update();
    fixtures::Frame white = plain;
    for (size_t i = 0; i < white.pixels.size(); ++i) white.pixels[i] = 0xFF;
    result = Golden().check("white", Picture(), &white);
    EXPECT_TRUE(result.ok) << result.message;
    while (ChronoScreenEffect::Status == ChronoScreenEffect::WHITE) ChronoScreenEffect::Update();
    // Nothing on the map: the new picture is black, swirled out from fully twisted and white.
    ChronoScreenEffect::Update();
    fixtures::Frame const model_out = Model(30, "black");
    result = Golden().check("swirl-out-30", Picture(), &model_out);
    EXPECT_TRUE(result.ok) << result.message;
    // The last swirl-out frame, step 1, is drawn and at once replaced by the plain new picture.
    while (ChronoScreenEffect::FramesLeft > 1) ChronoScreenEffect::Update();
    // Drawn by a direct call, because the Update that follows puts the plain picture over it
    // before it could be read.
    ChronoScreenEffect::Draw_Swirl(true);
    fixtures::Frame const model_last = Model(1, "black");
    result = Golden().check("swirl-out-1", Picture(), &model_last);
    EXPECT_TRUE(result.ok) << result.message;
    ChronoScreenEffect::Update();
    EXPECT_FALSE(ChronoScreenEffect::Active());
    fixtures::Frame black = plain;
    for (size_t i = 0; i < black.pixels.size(); ++i) black.pixels[i] = 0;
    EXPECT_TRUE(Picture() == black);
}

} // namespace chronotest
#endif
