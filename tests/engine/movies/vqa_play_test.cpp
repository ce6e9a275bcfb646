// The VQA player's play loop on a fake clock: the frame due at each tick, late frames skipped
// within the limit, key frames, never skipping, pausing and stepping, the modes, the events in
// their order, the clock stepped back at a loop's wrap, and pictures drawn as their blocks say.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "tests/engine/movies/vqa_player.h"
#include "tests/fixtures/codec_fixtures.h"
#include "tests/fixtures/vq_forms.h"

using tv2test::Bytes;
using tv2test::vqa_chunk;
using tv2test::VqaHeader;
using tv2test::VqaWriter;

// Plays small movies built in memory and checks which frames the player shows, at what time, and
// which events it sends. A test builds its movie with VqaWriter, opens it, then moves ticks by
// hand between calls of play, so no result depends on real time. The frame and event hooks write
// into shown and events, which the tests compare with the lists they expect. Changes to config
// come before open, since open hands config to VQA_Open. VqaPictures uses the same fixture to
// compare whole drawn pictures with ones it paints itself.
struct EventSeen {
    int code;
    intptr_t pointer;
    int value;
    Bytes data; // palettes and custom chunks
};

class VqaPlay : public vqaplayer::Player {
protected:
    void SetUp() override {
        Player::SetUp();
        // The hooks capture nothing, so they find the running test through this static pointer.
        // Player keeps one too, but typed as the base, which has no shown or events.
        me() = this;
        config.DrawOptions = VQACFGB_BUFFER;
        // The frame is recorded before on_frame runs, and an answer of 1 tells the player to stop.
        // With stop_at left at -100 no frame matches and the answer stays 0.
        config.FrameHook = [](_VQAHandle*, int frame) {
            VqaPlay* p = me();
            p->shown.push_back(frame);
            if (p->on_frame) p->on_frame(frame);
            return frame == p->stop_at ? 1 : 0;
        };
        config.EventHook = [](_VQAHandle*, int code, void* pointer, int value) -> intptr_t {
            VqaPlay* p = me();
            EventSeen e{code, reinterpret_cast<intptr_t>(pointer), value, {}};
            // For palettes, and for codes above 255 such as the id of a CUST chunk, value is a
            // length in bytes. The bytes are copied here so that the tests can compare them after
            // play has returned, whatever the player has done with its buffer by then.
            if ((code == VQAEVENT_PALETTE || code > 255) && pointer != nullptr && value > 0) {
                e.data.assign(static_cast<uint8_t*>(pointer), static_cast<uint8_t*>(pointer) + value);
            }
            p->events.push_back(e);
            // While own_target is null this answers 0, just as the other events do.
            if (code == VQAEVENT_TARGET) return reinterpret_cast<intptr_t>(p->own_target);
            return 0;
        };
    }
    static VqaPlay*& me() {
        static VqaPlay* p = nullptr;
        return p;
    }
    // 60 frames at 15 a second of 16 x 8 pixels; `extra` adds chunks to a frame.
    static Bytes movie(int frames = 60, std::map<int, std::vector<Bytes>> extra = {},
                       std::map<int, bool> keys = {}, std::function<void(VqaWriter&)> head = nullptr) {
        VqaHeader h;
        h.width = 16;
        h.height = 8;
        h.frames = uint16_t(frames);
        VqaWriter w(h);
        w.vqhd();
        // Chunks that belong between the header and the first frame, such as MSCI and LINF, are
        // written here.
        if (head) head(w);
        for (int f = 0; f < frames; ++f) {
            // extra and keys are copies, so operator[] may add to them: a frame without an entry
            // gets an empty list, and keys[f] gives false. Extras go ahead of the pointer chunk,
            // so a codebook or palette precedes the pointers of its own frame.
            std::vector<Bytes> chunks = extra[f];
            chunks.push_back(vqa_chunk(keys[f] ? "VPTK" : "VPT0", Bytes(16, 0)));
            w.frame(chunks);
        }
        return w.bytes();
    }
    int play(int mode, int flags = 0) { return VQA_Play(handle, mode, flags); }
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const auto& e : events) out.push_back(e.code);
        return out;
    }

    std::vector<int> shown;
    std::vector<EventSeen> events;
    std::function<void(int)> on_frame;
    int stop_at = -100;
    unsigned char* own_target = nullptr;
};

TEST_F(VqaPlay, FramesDueByTheClockAndLateOnesSkipped) {
    ASSERT_EQ(open(movie()), VQAERR_NONE);
    // At 60 ticks and 15 frames a second a frame lasts 4 ticks, so frame n is due at tick 4n.
    ticks = 0;
    EXPECT_EQ(play(1), 0);
    // Frame 1 is due at tick 4: before it, nothing is drawn.
    EXPECT_EQ(play(1), VQAERR_NOT_TIME);
    ticks = 3;
    EXPECT_EQ(play(1), VQAERR_NOT_TIME);
    ticks = 4;
    EXPECT_EQ(play(1), 1);
    ticks = 8;
    EXPECT_EQ(play(1), 2);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
    // At tick 40 frame 10 is due: 3 to 6 are skipped, 7 is 5 after the last shown and is shown.
    ticks = 40;
    EXPECT_EQ(play(1), 7);
    // The frame hook is called for skipped frames too, so shown holds 3 to 6 as well. FramesDrawn
    // leaves them out and counts 0, 1, 2 and 7.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(handle->FramesSkipped, 4);
    EXPECT_EQ(handle->FramesDrawn, 4);
}

TEST_F(VqaPlay, TheSkipLimitFollowsTheSelectRate) {
    config.SelectRate = 2;
    ASSERT_EQ(open(movie()), VQAERR_NONE);
    // Showing frames 0, 1 and 2 at their own ticks leaves 2 as the last one shown before the clock
    // jumps to tick 40, where frame 10 is due.
    for (unsigned t : {0u, 4u, 8u}) {
        ticks = t;
        play(1);
    }
    ticks = 40;
    // A limit of 1: the next frame is never skipped.
    EXPECT_EQ(play(1), 3);
    EXPECT_EQ(handle->FramesSkipped, 0);
}

TEST_F(VqaPlay, ALateKeyFrameIsShown) {
    ASSERT_EQ(open(movie(60, {}, {{4, true}})), VQAERR_NONE);
    for (unsigned t : {0u, 4u, 8u}) {
        ticks = t;
        play(1);
    }
    ticks = 40;
    // Frame 3 is skipped, but the key frame ends the skipping at 4, three frames before the 7 that
    // the same clock gives without key frames.
    EXPECT_EQ(play(1), 4);
    EXPECT_EQ(handle->FramesSkipped, 1);
}

TEST_F(VqaPlay, NeverSkippingStepsTheClockBack) {
    config.DrawOptions |= VQACFGB_NOSKIP;
    ASSERT_EQ(open(movie()), VQAERR_NONE);
    for (unsigned t : {0u, 4u, 8u}) {
        ticks = t;
        play(1);
    }
    ticks = 40;
    EXPECT_EQ(play(1), 3);
    EXPECT_TRUE(vqap()->PlayState & VQAPLAYB_LATE);
    // The clock reads frame 3's time again.
    EXPECT_EQ(VQA_GetMovieTime(handle), 12u);
    EXPECT_EQ(handle->FramesSkipped, 0);
}

TEST_F(VqaPlay, ASkippedPaletteIsAnnouncedWithTheNextFrameShown) {
    // Frame 5 is among the frames 3 to 6 that are skipped at tick 40, so its palette arrives with
    // a frame that is never drawn.
    ASSERT_EQ(open(movie(60, {{5, {vqa_chunk("CPL0", Bytes(768, 0x15))}}})), VQAERR_NONE);
    for (unsigned t : {0u, 4u, 8u}) {
        ticks = t;
        play(1);
    }
    events.clear();
    ticks = 40;
    EXPECT_EQ(play(1), 7);
    int palettes = 0;
    for (const auto& e : events) {
        if (e.code != VQAEVENT_PALETTE) continue;
        ++palettes;
        EXPECT_EQ(e.data, Bytes(768, 0x15));
    }
    // Exactly one: the palette is not lost with frame 5, nor is it sent again for a later frame.
    EXPECT_EQ(palettes, 1);
}

TEST_F(VqaPlay, PausedTimeDoesNotCount) {
    ASSERT_EQ(open(movie()), VQAERR_NONE);
    for (unsigned t = 0; t <= 16; t += 4) {
        ticks = t;
        EXPECT_EQ(play(1), int(t / 4));
    }
    ticks = 20;
    EXPECT_EQ(play(2), VQAERR_PAUSED);
    EXPECT_TRUE(vqap()->PlayState & VQAPLAYB_PAUSED);
    // Asking again while paused must not move the start of the pause. Counted from tick 100 the
    // pause would last 100 ticks, and the movie would go on at 200 - 100 = 100, frame 25, instead
    // of at 200 - 180 = 20, frame 5.
    ticks = 100;
    EXPECT_EQ(play(2), VQAERR_PAUSED);
    // 180 ticks later the movie goes on where it stood: frame 5 is due, not frame 50.
    ticks = 200;
    EXPECT_EQ(play(1), 5);
    EXPECT_EQ(VQA_GetMovieTime(handle), 20u);
    // The 180 paused ticks stay taken off: 204 - 180 = 24, the time of frame 6.
    ticks = 204;
    EXPECT_EQ(play(1), 6);
    EXPECT_EQ(handle->FramesSkipped, 0);
}

TEST_F(VqaPlay, AStepWhilePaused) {
    ASSERT_EQ(open(movie()), VQAERR_NONE);
    EXPECT_EQ(play(1), 0);
    ticks = 20;
    EXPECT_EQ(play(2), VQAERR_PAUSED);
    // A step draws the next frame whatever the clock, and holds it for showing again.
    EXPECT_EQ(play(2, 2), 1);
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
    _VQAFrameNode* node = vqap()->Drawer.DrawNode;
    EXPECT_EQ(node->FrameNum, 1);
    // The masked comparison needs all three flags set together; the node's other flags do not
    // matter.
    EXPECT_EQ(node->Flags & (VQAFRMB_LOADED | VQAFRMB_SHOWNAGAIN | VQAFRMB_RELOAD),
              VQAFRMB_LOADED | VQAFRMB_SHOWNAGAIN | VQAFRMB_RELOAD);
    // A second step answers 1 again, because the held frame is shown once more and frame 2 is not
    // reached.
    EXPECT_EQ(play(2, 2), 1);
    EXPECT_EQ(play(2), VQAERR_PAUSED);
}

TEST_F(VqaPlay, ModeThreeStopsAndTheFrameHookStops) {
    ASSERT_EQ(open(movie()), VQAERR_NONE);
    EXPECT_EQ(play(3), VQAERR_EOF);
    EXPECT_EQ(play(3), VQAERR_EOF);
    VQA_Close(handle);
    // With the handle null, neither the next open nor TearDown closes it a second time.
    handle = nullptr;
    stop_at = 2;
    ASSERT_EQ(open(movie()), VQAERR_NONE);
    EXPECT_EQ(play(1), 0);
    ticks = 4;
    EXPECT_EQ(play(1), 1);
    ticks = 8;
    // The call that shows frame 2 answers VQAERR_EOF in place of the frame number, and the movie
    // stays ended for the call after it.
    EXPECT_EQ(play(1), VQAERR_EOF);
    EXPECT_EQ(play(1), VQAERR_EOF);
}

TEST_F(VqaPlay, ModeThreeStopsTheSound) {
    VqaHeader h;
    h.width = 16;
    h.height = 8;
    h.frames = 10;
    h.flags = VQAHDB_AUDIO;
    VqaWriter w(h);
    w.vqhd();
    for (int f = 0; f < 10; ++f)
        w.frame({vqa_chunk("SND0", Bytes(2500, 1)), vqa_chunk("VPT0", Bytes(16, 0))});
    // The header declares sound; the matching option and the audio hook have to be in config
    // before open passes it on.
    with_sound();
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    EXPECT_EQ(play(3), VQAERR_EOF);
    // Counting the start as well shows that there was sound to stop, so the checks below cannot
    // pass on a movie that stayed silent.
    EXPECT_EQ(audio_calls[VQAAUDIO_START], 1);
    EXPECT_EQ(audio_calls[VQAAUDIO_STOP], 1);
    EXPECT_FALSE(vqap()->SoundBits & VQAAUDB_PLAYING);
}

TEST_F(VqaPlay, DrawingNothingLoadsToTheEnd) {
    config.DrawOptions = VQACFGB_BUFFER | VQACFGB_NODRAW;
    ASSERT_EQ(open(movie()), VQAERR_NONE);
    // ticks never moves here, yet one call in mode 0 reaches the end: loading without drawing does
    // not wait for the clock.
    EXPECT_EQ(play(0), VQAERR_EOF);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(handle->FramesLoaded, 60);
}

TEST_F(VqaPlay, FramePacedShowsEveryFrameAndTheClockFollows) {
    config.PlayOptions = VQAOPTB_FRAMEPACED;
    ASSERT_EQ(open(movie(20)), VQAERR_NONE);
    for (int f = 0; f < 20; ++f) {
        // ticks stays 0 throughout, so on the plain clock the second call would answer
        // VQAERR_NOT_TIME. Here the movie's time follows the frame shown instead: frame 5 reads
        // 20.
        EXPECT_EQ(play(1), f);
        EXPECT_EQ(VQA_GetMovieTime(handle), uint32_t(f * 4));
    }
    EXPECT_EQ(play(0), VQAERR_EOF);
    EXPECT_EQ(shown.size(), 20u);
}

TEST_F(VqaPlay, EventsInTheirOrder) {
    config.PlayOptions = VQAOPTB_FRAMEPACED;
    std::map<int, std::vector<Bytes>> extra;
    extra[0] = {vqa_chunk("CBF0", Bytes(64, 0xC0)), vqa_chunk("CPL0", Bytes(768, 0x10))};
    extra[1] = {vqa_chunk("CUST", Bytes(5, 0xCC))};
    extra[2] = {vqa_chunk("CPL0", Bytes(768, 0x12))};
    extra[3] = {vqa_chunk("CBF0", Bytes(64, 0xC3))};
    ASSERT_EQ(open(movie(6, extra, {},
                         [](VqaWriter& w) {
                             w.chunk("MSCI", tv2test::vqa_msci({{"CUST", 8}}));
                         })),
              VQAERR_NONE);
    for (int f = 0; f < 6; ++f) {
        // Each pass looks at one frame's events alone; the first clear also drops whatever open
        // sent.
        events.clear();
        ASSERT_EQ(play(1), f);
        std::vector<int> got = codes();
        // Buffered drawing decodes at selection: the target, a new codebook once before the first
        // frame decoded with it, the decode; then the custom chunks and the palette.
        std::vector<int> want{VQAEVENT_TARGET};
        // Frame 0 is decoded with the codebook it brings, but the one that arrives with frame 3 is
        // first used, and so announced, at frame 4.
        if (f == 0 || f == 4) want.push_back(VQAEVENT_CODEBOOK);
        want.push_back(VQAEVENT_DECODED);
        if (f == 1) want.push_back(int(tv2test::vqa_id("CUST")));
        if (f == 0 || f == 2) want.push_back(VQAEVENT_PALETTE);
        EXPECT_EQ(got, want) << f;
        for (const auto& e : events) {
            if (e.code == VQAEVENT_PALETTE) {
                EXPECT_EQ(e.data, Bytes(768, uint8_t(0x10 + f))) << f;
            }
            if (e.code == VQAEVENT_CODEBOOK) {
                EXPECT_EQ(e.value, 64) << f;
            }
            if (e.code == int(tv2test::vqa_id("CUST"))) {
                EXPECT_EQ(e.data, Bytes(5, 0xCC));
                // MSCI lists CUST with 8, but the event has to give the 5 bytes that the chunk
                // really holds.
                EXPECT_EQ(e.value, 5);
            }
        }
    }
}

TEST_F(VqaPlay, ATargetFromTheEventHook) {
    // Without VQACFGB_BUFFER the picture goes to memory from outside, and two places are on offer:
    // the hook's and the one in config.
    config.DrawOptions = 0;
    std::vector<uint8_t> mine(16 * 8, 0xEE), given(16 * 8, 0xEE);
    config.TargetBuffer = given.data();
    own_target = mine.data();
    config.PlayOptions = VQAOPTB_FRAMEPACED;
    // The codebook is 0x42 throughout, so whichever entry the zero pointers name, the picture
    // comes out as 0x42 everywhere.
    ASSERT_EQ(open(movie(2, {{0, {vqa_chunk("CBF0", Bytes(4100, 0x42))}}})), VQAERR_NONE);
    EXPECT_EQ(play(1), 0);
    EXPECT_EQ(mine, std::vector<uint8_t>(16 * 8, 0x42));
    EXPECT_EQ(given, std::vector<uint8_t>(16 * 8, 0xEE));
}

TEST_F(VqaPlay, LoopEventsAndTheClockAtTheWrap) {
    config.PlayOptions = VQAOPTB_LOOPS;
    config.StartLoop = 0;
    // One repeat makes two passes through frames 2 to 5, with a single LOOPREPEAT event between
    // them.
    config.StartLoopRepeats = 1;
    ASSERT_EQ(open(movie(10, {}, {},
                         [](VqaWriter& w) {
                             w.chunk("LINF", tv2test::vqa_linf(1, {{2, 5}}));
                         })),
              VQAERR_NONE);
    std::vector<uint32_t> clock;
    // The time is read inside the hook, while the frame is being shown and before the test moves
    // ticks on.
    on_frame = [&](int) { clock.push_back(VQA_GetMovieTime(handle)); };
    int result = VQAERR_NONE;
    // The bound of 200 calls ends the test even if the movie never does.
    for (int i = 0; i < 200 && result != VQAERR_EOF; ++i) {
        result = play(1);
        ticks += 4;
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 2, 3, 4, 5}));
    // The wrap steps the clock back by the loop's four frames: frame 2 is shown at its own time.
    ASSERT_EQ(clock.size(), 8u);
    EXPECT_EQ(clock[4], clock[0]);
    EXPECT_EQ(clock[7], clock[3]);
    int repeats = 0;
    for (const auto& e : events) {
        if (e.code != VQAEVENT_LOOPREPEAT) continue;
        ++repeats;
        EXPECT_EQ(e.pointer, 2);
        EXPECT_EQ(e.value, 0);
    }
    EXPECT_EQ(repeats, 1);
}

// Pictures: each block an entry of the codebook or a solid colour, as the writer planned them.
struct PictureCase {
    const char* what;
    uint8_t block_height, mode;
};

class VqaPictures : public VqaPlay, public ::testing::WithParamInterface<PictureCase> {};

// One random plan per frame is used twice: painted here into the expected picture and encoded into
// the movie. The movie is then played into the player's own buffer and into a target from outside.
TEST_P(VqaPictures, EveryShownFrameIsThePicture) {
    const PictureCase c = GetParam();
    const unsigned pixel = c.mode == 0 ? 1 : 2, bh = c.block_height;
    // A row has 320 / 4 = 80 blocks. Height 4 gives 50 rows and height 2 gives 100; an entry takes
    // 4 x 4 x 2 = 32 bytes in mode 1 and 4 x 2 x 1 = 8 in mode 0 at height 2.
    const unsigned bpr = 80, bpc = 200 / bh, entry = 4 * bh * pixel;
    VqaHeader h;
    h.width = 320;
    h.height = 200;
    h.block_height = bh;
    h.colour_mode = c.mode;
    h.frames = 6;
    h.version = 2;
    h.entries = 256;
    // Room for pointers that do not pack smaller than they are.
    h.max_pointers = uint16_t(bpr * bpc * 2 + 512);
    const Bytes codebook = tv2test::mixed_data(256 * entry, 99);
    std::vector<std::vector<uint8_t>> pictures;
    VqaWriter w(h);
    w.vqhd();
    uint32_t seed = 1;
    for (int f = 0; f < 6; ++f) {
        std::vector<tv2test::VqBlock> plan;
        std::vector<uint8_t> picture(320 * 200 * pixel);
        for (unsigned b = 0; b < bpr * bpc; ++b) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of this generator repeat after short periods, so the upper 16 are used.
            // The remainder by 3 picks the kind of block and the bits from the third up give its
            // value.
            unsigned const pick = seed >> 16;
            // Form 4A (colour mode 4) has no solid colours.
            tv2test::VqBlock block =
                pick % 3 == 0 && c.mode != 4
                    ? tv2test::VqBlock{tv2test::VqBlock::fill, (pick >> 2) & (pixel == 1 ? 0xFF : 0x7FFF)}
                    : tv2test::VqBlock{tv2test::VqBlock::entry, (pick >> 2) % 256};
            plan.push_back(block);
            // With blocks 4 high, block 81 is the second of the second row: bx = 4, by = 4.
            unsigned const bx = b % bpr * 4, by = b / bpr * bh;
            for (unsigned y = 0; y < bh; ++y) {
                for (unsigned x = 0; x < 4; ++x) {
                    uint8_t* at = picture.data() + ((by + y) * 320 + bx + x) * pixel;
                    if (block.kind == tv2test::VqBlock::fill) {
                        at[0] = uint8_t(block.value);
                        // Two-byte pixels are stored low byte first.
                        if (pixel == 2) at[1] = uint8_t(block.value >> 8);
                    } else {
                        std::memcpy(at, codebook.data() + block.value * entry + (y * 4 + x) * pixel, pixel);
                    }
                }
            }
        }
        std::vector<Bytes> chunks;
        // Only frame 0 carries the codebook, so the later frames also check that it stays in use.
        if (f == 0) chunks.push_back(vqa_chunk("CBFZ", tv2test::vqa_lcw(codebook, h.version)));
        Bytes const pointers = c.mode == 4 ? tv2test::vq_encode(tv2test::VqForm::f4a, plan, bpr)
                                           : tv2test::vq_planes(plan, pixel == 2);
        chunks.push_back(vqa_chunk("VPTZ", tv2test::vqa_lcw(pointers, h.version)));
        w.frame(chunks);
        // The index here is the frame number that the hook reports later.
        pictures.push_back(picture);
    }
    const Bytes bytes = w.bytes();
    for (bool buffered : {true, false}) {
        std::vector<uint8_t> target(320 * 200 * pixel, 0);
        config.DrawOptions = buffered ? uint32_t(VQACFGB_BUFFER) : 0u;
        config.TargetBuffer = buffered ? nullptr : target.data();
        // Without the hook, no answer to VQAEVENT_TARGET has a say in where the frames are drawn.
        config.EventHook = nullptr;
        config.PlayOptions = VQAOPTB_FRAMEPACED;
        shown.clear();
        int compared = 0;
        // The picture is compared as each frame is shown, before the next one is drawn over it. A
        // failed ASSERT leaves only this lambda, so that frame is not counted, and the count after
        // play also catches a hook that never ran.
        on_frame = [&](int frame) {
            uint8_t const* drawn = handle->Target;
            ASSERT_NE(drawn, nullptr);
            EXPECT_TRUE(std::equal(pictures[size_t(frame)].begin(), pictures[size_t(frame)].end(), drawn))
                << c.what << " frame " << frame << (buffered ? " buffered" : "");
            ++compared;
        };
        ASSERT_EQ(open(bytes), VQAERR_NONE) << c.what;
        EXPECT_EQ(play(0), VQAERR_EOF) << c.what;
        EXPECT_EQ(compared, 6) << c.what;
        // target ends with this pass of the loop, so the handle that draws into it is closed
        // first.
        VQA_Close(handle);
        handle = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, VqaPictures,
                         ::testing::Values(PictureCase{"mode 0, 4x4", 4, 0}, PictureCase{"mode 0, 4x2", 2, 0},
                                           PictureCase{"mode 1, 4x4", 4, 1}, PictureCase{"mode 4, 4x4", 4, 4},
                                           PictureCase{"mode 4, 4x2", 2, 4}));
