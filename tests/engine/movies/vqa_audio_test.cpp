// The VQA player's sound: the open record, the fill and done callbacks with underruns and the end
// of the data, the staging buffer's copies into the ring, and every kind of sound chunk heard
// through the audio hook exactly as the decoders make it, also with the callbacks on a second
// thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/engine/movies/vqa_player.h"
#include "tests/fixtures/byte_writer.h"
#include "tests/fixtures/codec_fixtures.h"
#include "winport/native/audio_unzap.h"
#include "winport/native/sos_codec.h"

using tv2test::Bytes;
using tv2test::vqa_chunk;
using tv2test::VqaHeader;
using tv2test::VqaWriter;

namespace {

VqaHeader sound_header(int frames) {
    VqaHeader h;
    h.width = 16;
    h.height = 8;
    h.frames = uint16_t(frames);
    h.flags = VQAHDB_AUDIO;
    return h;
}

Bytes pointers_chunk() {
    return vqa_chunk("VPT0", Bytes(16, 1));
}

// A movie whose frames carry the given sound chunks (one list per frame) before their pointers.
Bytes sound_movie(VqaHeader h, const std::vector<std::vector<Bytes>>& frames) {
    h.frames = uint16_t(frames.size());
    VqaWriter w(h);
    w.vqhd();
    for (const auto& chunks : frames) {
        std::vector<Bytes> all = chunks;
        all.push_back(pointers_chunk());
        w.frame(all);
    }
    return w.bytes();
}

Bytes sn2j(const SosCodecState& s) {
    Bytes b;
    tv2test::put16(b, s.left_index);
    tv2test::put32(b, uint32_t(s.left_predictor));
    tv2test::put16(b, s.right_index);
    tv2test::put32(b, uint32_t(s.right_predictor));
    return b;
}

} // namespace

class VqaAudio : public vqaplayer::Player {
protected:
    // Loads the whole movie while the hook takes every block as it fills; then the rest.
    Bytes play_through() {
        Bytes heard;
        int result = VQAERR_NONE;
        for (int i = 0; i < 100000; ++i) {
            take_all();
            Bytes ready = pull_ready();
            heard.insert(heard.end(), ready.begin(), ready.end());
            result = VQA_LoadFrame(vqap(), 0);
            if (result != VQAERR_NONE && result != VQAERR_NOBUFFER && result != VQAERR_SLEEPING) break;
        }
        EXPECT_EQ(result, VQAERR_EOF);
        EXPECT_TRUE(vqap()->SoundBits & VQAAUDB_DATAEND);
        Bytes rest = pull_rest();
        heard.insert(heard.end(), rest.begin(), rest.end());
        EXPECT_EQ(handle->Underruns, 0);
        return heard;
    }
};

TEST_F(VqaAudio, OpenGivesTheHookTheFormatAndTheCallbacks) {
    VqaHeader h = sound_header(2);
    h.rate = 11025;
    h.channels = 2;
    h.bits = 16;
    with_sound();
    ASSERT_EQ(open(sound_movie(h, {{}, {}})), VQAERR_NONE);
    EXPECT_EQ(audio_calls[VQAAUDIO_OPEN], 1);
    EXPECT_EQ(params.SampleRate, 11025);
    EXPECT_EQ(params.Channels, 2);
    EXPECT_EQ(params.BitsPerSample, 16);
    EXPECT_EQ(params.FillCallback, &VQA_AudioFillCallback);
    EXPECT_EQ(params.DoneCallback, &VQA_AudioDoneCallback);
    EXPECT_EQ(vqap()->FirstQueued, -1);
    // Start, pause, stop: the playing bit follows; the close stops a playing sound first.
    VQA_StartAudio(vqap());
    EXPECT_TRUE(vqap()->SoundBits & VQAAUDB_PLAYING);
    VQA_PauseAudio(vqap());
    EXPECT_FALSE(vqap()->SoundBits & VQAAUDB_PLAYING);
    VQA_StartAudio(vqap());
    // A seek stops it.
    ASSERT_EQ(VQA_SeekFrame(handle, 1), 1);
    EXPECT_FALSE(vqap()->SoundBits & VQAAUDB_PLAYING);
    EXPECT_EQ(audio_calls[VQAAUDIO_STOP], 1);
    VQA_StartAudio(vqap());
    VQA_Close(handle);
    handle = nullptr;
    EXPECT_EQ(audio_calls[VQAAUDIO_START], 3);
    EXPECT_EQ(audio_calls[VQAAUDIO_PAUSE], 1);
    EXPECT_EQ(audio_calls[VQAAUDIO_STOP], 2);
    EXPECT_EQ(audio_calls[VQAAUDIO_CLOSE], 1);
}

TEST_F(VqaAudio, ARingOfNoWholeBlock) {
    with_sound();
    config.AudioRingSize = 2047;
    EXPECT_EQ(open(sound_movie(sound_header(1), {{}})), VQAERR_NOMEM);
    config.AudioRingSize = 2048;
    EXPECT_EQ(open(sound_movie(sound_header(1), {{}})), VQAERR_NONE);
    EXPECT_EQ(vqap()->BlockCount, 1);
}

TEST_F(VqaAudio, UnderrunsAndTheDoneCallback) {
    with_sound();
    ASSERT_EQ(open(sound_movie(sound_header(10), std::vector<std::vector<Bytes>>(10))), VQAERR_NONE);
    _VQAHandleP* v = vqap();
    ASSERT_EQ(v->BlockCount, 16);
    VQA_SetBlock(v, 0, true);
    EXPECT_EQ(VQA_AudioFillCallback(handle), 2048);
    EXPECT_EQ(played_at.back(), v->AudioRing);
    EXPECT_EQ(v->FirstQueued, 0);
    // Block 1 is missing: silence, one underrun, and block 0 owes one done callback more.
    EXPECT_EQ(VQA_AudioFillCallback(handle), 2048);
    EXPECT_EQ(played_at.back(), v->Silence);
    EXPECT_EQ(handle->Underruns, 1);
    EXPECT_TRUE(v->SoundBits & VQAAUDB_UNDERRUN);
    EXPECT_EQ(v->ReplayCounts[0], 1);
    EXPECT_EQ(v->PlayBlock, 1);
    // A foreign block is refused and changes nothing.
    uint8_t foreign[16];
    EXPECT_EQ(VQA_AudioDoneCallback(handle, foreign), VQAERR_BADBLOCK);
    EXPECT_EQ(VQA_AudioDoneCallback(handle, v->AudioRing + 2048), VQAERR_BADBLOCK);
    EXPECT_EQ(v->ReplayCounts[0], 1);
    EXPECT_TRUE(VQA_BlockFilled(v, 0));
    // The silence block's done only counts the replay down; block 0's frees it.
    EXPECT_EQ(VQA_AudioDoneCallback(handle, v->Silence), VQAERR_NONE);
    EXPECT_EQ(v->ReplayCounts[0], 0);
    EXPECT_TRUE(VQA_BlockFilled(v, 0));
    EXPECT_EQ(VQA_AudioDoneCallback(handle, v->AudioRing), VQAERR_NONE);
    EXPECT_FALSE(VQA_BlockFilled(v, 0));
    EXPECT_EQ(v->FirstQueued, -1);
    EXPECT_EQ(VQA_AudioDoneCallback(handle, v->AudioRing), VQAERR_NOBLOCK);
    // An underrun at block 0 owes the ring's last block.
    v->PlayBlock = 0;
    v->PlayOffset = 0;
    EXPECT_EQ(VQA_AudioFillCallback(handle), 2048);
    EXPECT_EQ(v->ReplayCounts[15], 1);
    // The next queued block follows the freed one.
    v->ReplayCounts[15] = 0;
    VQA_SetBlock(v, 0, true);
    VQA_SetBlock(v, 1, true);
    EXPECT_EQ(VQA_AudioFillCallback(handle), 2048);
    EXPECT_EQ(VQA_AudioFillCallback(handle), 2048);
    EXPECT_EQ(VQA_AudioDoneCallback(handle, v->AudioRing), VQAERR_NONE);
    EXPECT_EQ(v->FirstQueued, 1);
    EXPECT_EQ(v->QueuedOffset, 2048);
}

TEST_F(VqaAudio, TheEndOfTheData) {
    with_sound();
    config.PlayOptions |= VQAOPTB_AUDIOWAIT;
    ASSERT_EQ(open(sound_movie(sound_header(10), std::vector<std::vector<Bytes>>(10))), VQAERR_NONE);
    _VQAHandleP* v = vqap();
    // Before the end, with bit 9: the next block missing raises the ring running dry.
    VQA_SetBlock(v, 3, true);
    v->PlayBlock = 3;
    v->PlayOffset = 3 * 2048;
    EXPECT_EQ(VQA_AudioFillCallback(handle), 2048);
    EXPECT_TRUE(v->SoundBits & VQAAUDB_MISSING);
    VQA_AudioDoneCallback(handle, v->AudioRing + 3 * 2048);
    // 500 bytes after the play offset when the data has ended: handed out once, then nothing.
    v->AudioWrite = 4 * 2048 + 500;
    v->SoundBits.fetch_or(VQAAUDB_DATAEND);
    EXPECT_EQ(VQA_AudioFillCallback(handle), 500);
    EXPECT_EQ(played_at.back(), v->AudioRing + 4 * 2048);
    EXPECT_EQ(played_size.back(), 500);
    EXPECT_TRUE(v->SoundBits & VQAAUDB_DRAINED);
    size_t const calls = played_at.size();
    EXPECT_EQ(VQA_AudioFillCallback(handle), 0);
    EXPECT_EQ(played_at.size(), calls);
    EXPECT_EQ(handle->Underruns, 0);
}

TEST_F(VqaAudio, CopiesIntoTheRing) {
    with_sound();
    ASSERT_EQ(open(sound_movie(sound_header(10), std::vector<std::vector<Bytes>>(10))), VQAERR_NONE);
    _VQAHandleP* v = vqap();
    std::memset(v->AudioRing, 0, 32768);
    auto stage = [&](int n, uint8_t value) {
        std::memset(v->Staging, value, size_t(n));
        v->StagingBytes = n;
    };
    // Ending exactly at the ring's end: the write position wraps and the last block is filled.
    v->AudioWrite = 32768 - 1000;
    stage(1000, 0x31);
    EXPECT_EQ(CopyAudio(v), VQAERR_NONE);
    EXPECT_EQ(v->AudioWrite.load(), 0);
    EXPECT_TRUE(VQA_BlockFilled(v, 15));
    EXPECT_FALSE(VQA_BlockFilled(v, 0));
    EXPECT_FALSE(VQA_BlockFilled(v, 14));
    EXPECT_EQ(v->AudioRing[32767], 0x31);
    EXPECT_EQ(v->StagingBytes, 0);
    // Its end block filled: one sound wait, nothing written.
    VQA_SetBlock(v, 1, true);
    stage(3000, 0x32);
    EXPECT_EQ(CopyAudio(v), VQAERR_SLEEPING);
    EXPECT_EQ(v->SoundWaits, 1);
    EXPECT_EQ(v->AudioWrite.load(), 0);
    EXPECT_EQ(v->AudioRing[0], 0);
    EXPECT_EQ(v->StagingBytes, 3000);
    VQA_SetBlock(v, 1, false);
    VQA_SetBlock(v, 15, false);
    // Round the end: blocks 14 and 15 are filled, the write position in block 0.
    v->AudioWrite = 30000;
    stage(3000, 0x33);
    EXPECT_EQ(CopyAudio(v), VQAERR_NONE);
    EXPECT_EQ(v->AudioWrite.load(), 3000 - 2768);
    EXPECT_TRUE(VQA_BlockFilled(v, 14));
    EXPECT_TRUE(VQA_BlockFilled(v, 15));
    EXPECT_FALSE(VQA_BlockFilled(v, 0));
    EXPECT_EQ(v->AudioRing[30000], 0x33);
    EXPECT_EQ(v->AudioRing[231], 0x33);
    EXPECT_NE(v->AudioRing[232], 0x33);
    // Bytes to drop: taken from the start of what is staged, and what one copy cannot drop is
    // dropped from the next.
    for (int b = 0; b < 16; ++b) VQA_SetBlock(v, b, false);
    v->AudioWrite = 0;
    v->SkipBytes = 100;
    for (int i = 0; i < 300; ++i) v->Staging[i] = uint8_t(i);
    v->StagingBytes = 300;
    EXPECT_EQ(CopyAudio(v), VQAERR_NONE);
    EXPECT_EQ(v->AudioWrite.load(), 200);
    EXPECT_EQ(v->AudioRing[0], 100);
    v->SkipBytes = 1000;
    stage(300, 0x34);
    EXPECT_EQ(CopyAudio(v), VQAERR_NONE);
    EXPECT_EQ(v->SkipBytes, 700);
    EXPECT_EQ(v->AudioWrite.load(), 200);
}

TEST_F(VqaAudio, ACopyLargerThanTheRingCanTake) {
    // Five frames a second stage 8,920 bytes; the ring holds two blocks of 2,048.
    VqaHeader h = sound_header(1);
    h.fps = 5;
    with_sound();
    config.AudioRingSize = 4096;
    ASSERT_EQ(open(sound_movie(h, {{}})), VQAERR_NONE);
    _VQAHandleP* v = vqap();
    ASSERT_EQ(v->StagingSize, 8920);
    std::memset(v->AudioRing, 0, 4096);
    std::memset(v->Staging, 0x41, 5000);
    v->StagingBytes = 5000;
    EXPECT_EQ(CopyAudio(v), VQAERR_READ);
    EXPECT_EQ(v->AudioWrite.load(), 0);
    EXPECT_EQ(v->AudioRing[0], 0);
    // From inside block 1, only what keeps off the bytes before the write position in it.
    v->AudioWrite = 2048 + 100;
    v->StagingBytes = 3997;
    EXPECT_EQ(CopyAudio(v), VQAERR_READ);
    v->StagingBytes = 3996;
    EXPECT_EQ(CopyAudio(v), VQAERR_NONE);
    // Up to the bytes block 1 held before: both blocks are filled.
    EXPECT_EQ(v->AudioWrite.load(), 2048);
    EXPECT_TRUE(VQA_BlockFilled(v, 0));
    EXPECT_TRUE(VQA_BlockFilled(v, 1));
}

TEST_F(VqaAudio, ChunksTooLargeForTheirBuffers) {
    struct Case {
        const char* what;
        Bytes chunk;
        bool flushes = true; // a sound chunk first moves the staged sound into the ring
    };
    // The staging buffer holds 3,040 bytes and the ring 32,768, which already holds sound.
    const std::vector<Case> cases = {
        {"SND0 past the staging buffer", vqa_chunk("SND0", Bytes(3041, 1))},
        {"SND1 unpacking past it", vqa_chunk("SND1", tv2test::vqa_snd1(Bytes(3041, 0x80), true))},
        {"SND1 shorter than its header", vqa_chunk("SND1", Bytes(3, 0))},
        {"SND2 decoding past it", vqa_chunk("SND2", Bytes(1521, 0))},
        {"SN2J of 13 bytes", vqa_chunk("SN2J", Bytes(13, 0)), false},
    };
    for (const Case& c : cases) {
        with_sound();
        std::vector<std::vector<Bytes>> frames(8);
        for (int f = 0; f < 7; ++f) frames[size_t(f)] = {vqa_chunk("SND0", Bytes(200, uint8_t(f + 1)))};
        frames[7] = {c.chunk};
        ASSERT_EQ(open(sound_movie(sound_header(8), frames)), VQAERR_NONE) << c.what;
        take_all();
        // Frame 6 flushes frame 5's sound; frame 7 flushes frame 6's and then fails.
        ASSERT_EQ(VQA_LoadFrame(vqap(), 0), VQAERR_NONE) << c.what;
        uint8_t* const ring = vqap()->AudioRing;
        Bytes want(ring, ring + 32768);
        if (c.flushes) std::memset(want.data() + 1200, 7, 200);
        Bytes const staging(vqap()->Staging, vqap()->Staging + vqap()->StagingSize);
        EXPECT_EQ(VQA_LoadFrame(vqap(), 0), VQAERR_READ) << c.what;
        EXPECT_EQ(vqap()->AudioWrite.load(), c.flushes ? 7 * 200 : 6 * 200) << c.what;
        EXPECT_TRUE(Bytes(ring, ring + 32768) == want) << c.what;
        EXPECT_TRUE(Bytes(vqap()->Staging, vqap()->Staging + vqap()->StagingSize) == staging) << c.what;
        VQA_Close(handle);
        handle = nullptr;
    }
}

TEST_F(VqaAudio, AChunkRefusedByAFullRingIsDispatchedAgain) {
    with_sound();
    std::vector<std::vector<Bytes>> frames;
    for (int f = 0; f < 10; ++f) frames.push_back({vqa_chunk("SND0", Bytes(1470, uint8_t(f + 1)))});
    ASSERT_EQ(open(sound_movie(sound_header(10), frames)), VQAERR_NONE);
    take_all();
    _VQAHandleP* v = vqap();
    ASSERT_EQ(v->AudioWrite.load(), 5 * 1470);
    for (int b = 0; b < v->BlockCount; ++b) VQA_SetBlock(v, b, true);
    EXPECT_EQ(VQA_LoadFrame(v, 0), VQAERR_SLEEPING);
    EXPECT_TRUE(v->PlayState & VQAPLAYB_AUDIOWAIT);
    EXPECT_EQ(v->SoundWaits, 1);
    int const reads = read_calls;
    size_t const position = file.position;
    // Still full: no chunk header is read again.
    EXPECT_EQ(VQA_LoadFrame(v, 0), VQAERR_SLEEPING);
    EXPECT_EQ(read_calls, reads);
    EXPECT_EQ(file.position, position);
    EXPECT_EQ(v->SoundWaits, 2);
    // Room again: frame 5's sound goes into the ring and frame 6's chunk, read where it was left,
    // into the staging buffer.
    for (int b = 0; b < v->BlockCount; ++b) VQA_SetBlock(v, b, false);
    EXPECT_EQ(VQA_LoadFrame(v, 0), VQAERR_NONE);
    EXPECT_FALSE(v->PlayState & VQAPLAYB_AUDIOWAIT);
    EXPECT_EQ(v->AudioWrite.load(), 6 * 1470);
    EXPECT_EQ(v->AudioRing[5 * 1470], 6);
    EXPECT_EQ(v->StagingBytes, 1470);
    EXPECT_EQ(v->Staging[0], 7);
    EXPECT_EQ(v->LastLoadedFrame, 6);
}

TEST_F(VqaAudio, SoundChunksOfEveryKindHeardAsDecoded) {
    struct Track {
        const char* what;
        uint8_t channels, bits;
        std::vector<std::vector<Bytes>> frames;
        Bytes expected;
    };
    std::vector<Track> tracks;
    // Raw samples, the first chunk larger than the staging buffer.
    {
        Track t{"SND0", 1, 8, {}, {}};
        for (int f = 0; f < 20; ++f) {
            Bytes samples = tv2test::random_bytes(f == 0 ? 11025 : 1470, uint32_t(f + 1));
            t.frames.push_back({vqa_chunk("SND0", samples)});
            t.expected.insert(t.expected.end(), samples.begin(), samples.end());
        }
        tracks.push_back(std::move(t));
    }
    // 8-bit packed and raw in turn, odd sizes among them.
    {
        Track t{"SND1", 1, 8, {}, {}};
        for (int f = 0; f < 20; ++f) {
            Bytes samples = tv2test::mixed_data(f == 0 ? 9001 : 1469 + f % 2, uint32_t(f + 100));
            Bytes payload = tv2test::vqa_snd1(samples, f % 3 == 1);
            Bytes decoded(samples.size());
            if (f % 3 == 1) {
                decoded = samples;
            } else {
                ASSERT_GT(tv2port::audio_unzap(payload.data() + 4, payload.size() - 4, decoded.data(),
                                               decoded.size()),
                          0);
            }
            t.frames.push_back({vqa_chunk("SND1", payload)});
            t.expected.insert(t.expected.end(), decoded.begin(), decoded.end());
        }
        tracks.push_back(std::move(t));
    }
    // IMA ADPCM mono and stereo, each chunk after a decoder state; one state not zero.
    for (uint8_t channels : {uint8_t(1), uint8_t(2)}) {
        Track t{channels == 1 ? "SND2 mono" : "SND2 stereo", channels, 16, {}, {}};
        for (int f = 0; f < 20; ++f) {
            size_t const frames = f == 0 ? 8000 : 736; // sample frames, even
            std::vector<int16_t> left = tv2test::tone(frames, uint32_t(f + 7));
            std::vector<int16_t> right = tv2test::tone(frames, uint32_t(f + 70));
            std::vector<int16_t> standard_left, standard_right;
            Bytes codes = tv2test::ima_encode(left, &standard_left);
            if (channels == 2) {
                Bytes more = tv2test::ima_encode(right, &standard_right);
                codes.insert(codes.end(), more.begin(), more.end());
            }
            SosCodecState state{};
            if (f == 5) state = SosCodecState{1000, 3 * 32, -2000, 7 * 32};
            Bytes decoded(codes.size() * 4);
            SosCodecState run = state;
            ASSERT_TRUE(tv2port::sos_decompress(codes.data(), codes.size(), decoded.data(), decoded.size(),
                                                16, channels, uint32_t(decoded.size()), &run));
            if (f != 5) {
                // The landed decoder from a zero state is the standard one.
                std::vector<int16_t> standard;
                for (size_t i = 0; i < frames; ++i) {
                    standard.push_back(standard_left[i]);
                    if (channels == 2) standard.push_back(standard_right[i]);
                }
                ASSERT_EQ(decoded, vqaplayer::sample_bytes(standard)) << f;
            }
            t.frames.push_back({vqa_chunk("SN2J", sn2j(state)), vqa_chunk("SND2", codes)});
            t.expected.insert(t.expected.end(), decoded.begin(), decoded.end());
        }
        tracks.push_back(std::move(t));
    }
    for (const Track& t : tracks) {
        with_sound();
        played_at.clear();
        played_size.clear();
        taken.clear();
        VqaHeader h = sound_header(0);
        h.channels = t.channels;
        h.bits = t.bits;
        // One frame buffer: the open loads frame 0 alone, whose sound is larger than the staging
        // buffer and goes straight into the ring.
        config.FrameBuffers = 1;
        ASSERT_EQ(open(sound_movie(h, t.frames)), VQAERR_NONE) << t.what;
        EXPECT_GT(vqap()->AudioWrite.load(), vqap()->StagingSize) << t.what;
        EXPECT_EQ(vqap()->StagingBytes, 0) << t.what;
        Bytes const heard = play_through();
        EXPECT_EQ(heard.size(), t.expected.size()) << t.what;
        EXPECT_TRUE(heard == t.expected) << t.what;
        EXPECT_EQ(frames_taken().size(), t.frames.size()) << t.what;
        // Block after block, in place in the ring.
        for (size_t i = 0; i + 1 < played_at.size(); ++i) {
            EXPECT_EQ(played_size[i], 2048) << t.what;
            EXPECT_EQ(played_at[i], vqap()->AudioRing + (i % size_t(vqap()->BlockCount)) * 2048) << t.what;
        }
        VQA_Close(handle);
        handle = nullptr;
    }
}

TEST_F(VqaAudio, TheAlternateTrackOnlyWhenAskedFor) {
    VqaHeader h = sound_header(0);
    h.flags = VQAHDB_AUDIO | VQAHDB_ALTAUDIO;
    h.alt_rate = 22050;
    h.alt_channels = 1;
    h.alt_bits = 8;
    std::vector<std::vector<Bytes>> frames;
    for (int f = 0; f < 12; ++f) {
        frames.push_back({vqa_chunk("SND0", Bytes(1470, 0x11)), vqa_chunk("SNA0", Bytes(1470, 0x22))});
    }
    for (bool alternate : {false, true}) {
        with_sound();
        if (alternate) config.PlayOptions |= VQAOPTB_ALTAUDIO;
        played_at.clear();
        played_size.clear();
        ASSERT_EQ(open(sound_movie(h, frames)), VQAERR_NONE);
        // Only the main track flushes its staging buffer at the end: the alternate track's last
        // chunk stays there.
        Bytes heard;
        int result = VQAERR_NONE;
        for (int i = 0; i < 1000 && result != VQAERR_EOF; ++i) {
            take_all();
            Bytes ready = pull_ready();
            heard.insert(heard.end(), ready.begin(), ready.end());
            result = VQA_LoadFrame(vqap(), 0);
        }
        ASSERT_EQ(result, VQAERR_EOF);
        if (!alternate) {
            Bytes rest = pull_rest();
            heard.insert(heard.end(), rest.begin(), rest.end());
            EXPECT_EQ(heard, Bytes(12 * 1470, 0x11));
        } else {
            EXPECT_FALSE(vqap()->SoundBits & VQAAUDB_DATAEND);
            EXPECT_GE(heard.size(), 8u * 1470 / 2048 * 2048);
            EXPECT_EQ(heard, Bytes(heard.size(), 0x22));
        }
        VQA_Close(handle);
        handle = nullptr;
    }
}

// The hook's thread pulls while the caller's thread loads, as the game's audio handler does.
TEST_F(VqaAudio, CallbacksFromAnotherThread) {
    std::vector<std::vector<Bytes>> frames;
    Bytes expected;
    for (int f = 0; f < 90; ++f) {
        Bytes samples = tv2test::random_bytes(f == 0 ? 8000 : 1470, uint32_t(f + 5));
        frames.push_back({vqa_chunk("SND0", samples)});
        expected.insert(expected.end(), samples.begin(), samples.end());
    }
    static std::vector<uint8_t>* heard = nullptr;
    static uint8_t* silence = nullptr;
    Bytes got;
    heard = &got;
    config.PlayOptions = VQAOPTB_AUDIO;
    config.AudioHook = [](_VQAHandle*, int code, void* pointer, int value) {
        // Called on the hook's thread only, from inside the fill callback.
        if (code == VQAAUDIO_PLAY && pointer != silence) {
            auto* at = static_cast<uint8_t*>(pointer);
            heard->insert(heard->end(), at, at + value);
        }
        return -1;
    };
    ASSERT_EQ(open(sound_movie(sound_header(0), frames)), VQAERR_NONE);
    silence = vqap()->Silence;
    std::atomic<bool> stop{false};
    std::thread hook([&] {
        for (long i = 0; i < 50000000 && !stop; ++i) {
            size_t const before = heard->size();
            int const n = VQA_AudioFillCallback(handle);
            if (n == 0) break;
            // The block handed out is given back at once.
            _VQAHandleP* v = static_cast<_VQAHandleP*>(handle);
            VQA_AudioDoneCallback(handle,
                                  heard->size() != before ? v->AudioRing + v->QueuedOffset : v->Silence);
            std::this_thread::yield();
        }
    });
    int result = VQAERR_NONE;
    for (int i = 0; i < 1000000; ++i) {
        take_all();
        result = VQA_LoadFrame(vqap(), 0);
        if (result != VQAERR_NONE && result != VQAERR_NOBUFFER && result != VQAERR_SLEEPING) break;
        if (result == VQAERR_SLEEPING) std::this_thread::yield();
    }
    EXPECT_EQ(result, VQAERR_EOF);
    if (result != VQAERR_EOF) stop = true;
    hook.join();
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    heard = nullptr;
}
