// A movie's sound heard through the emulated DirectSound: the real audio hook fed from its 16 ms
// timer while the host side pulls the mixer every 10 ms, the picture following the sound's clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "frontend/options.h"
#include "movies/ahandle2.h"
#include "mxaudio/audio.h"
#include "mxaudio/audiodsd.h"
#include "tests/engine/movies/vqa_player.h"
#include "winport/dsound/mixer.h"

using tv2test::Bytes;
using tv2test::vqa_chunk;
using tv2test::VqaHeader;
using tv2test::VqaWriter;

namespace {

constexpr double TONE_HZ = 1250.0;
constexpr int MOVIE_RATE = 22050;
constexpr int MIX_RATE = 44100;

// 30 frames at 15 a second, each with its 1,470 samples of the tone.
Bytes tone_movie() {
    VqaHeader h;
    h.width = 16;
    h.height = 8;
    h.frames = 30;
    h.flags = VQAHDB_AUDIO;
    h.rate = MOVIE_RATE;
    h.channels = 1;
    h.bits = 16;
    VqaWriter w(h);
    w.vqhd();
    int sample = 0;
    for (int f = 0; f < 30; ++f) {
        std::vector<int16_t> samples(1470);
        for (int16_t& s : samples) {
            s = int16_t(
                std::lround(12000.0 * std::sin(2 * std::numbers::pi * TONE_HZ * sample++ / MOVIE_RATE)));
        }
        w.frame({vqa_chunk("SND0", vqaplayer::sample_bytes(samples)), vqa_chunk("VPT0", Bytes(16, 1))});
    }
    return w.bytes();
}

// The strength of one frequency in the samples (a single term of the discrete Fourier transform).
double strength(const std::vector<float>& samples, double hz) {
    double re = 0, im = 0;
    double const step = 2 * std::numbers::pi * hz / MIX_RATE;
    for (size_t i = 0; i < samples.size(); ++i) {
        re += samples[i] * std::cos(step * double(i));
        im += samples[i] * std::sin(step * double(i));
    }
    return re * re + im * im;
}

} // namespace

class VqaHeard : public vqaplayer::Player {
protected:
    void SetUp() override {
        Player::SetUp();
        saved_object = AUD_sound_object;
        saved_device = AudioMainDevice;
        saved_volume = Options.VoiceVolume;
        ASSERT_EQ(DirectSoundCreate(nullptr, &AUD_sound_object, nullptr), DS_OK);
        AudioMainDevice = reinterpret_cast<AudioDevice*>(&device_stand);
        Options.VoiceVolume = 1.0f;
        me() = this;
        config.PlayOptions = VQAOPTB_AUDIO;
        config.DrawOptions = VQACFGB_BUFFER;
        config.AudioHook = Stream_Audio_Handler;
        config.TimerHook = Timer_Callback_Audio_Handler;
        config.TimerTicks = 60;
        config.FrameHook = [](_VQAHandle* h, int frame) {
            me()->shown.push_back(frame);
            me()->shown_at.push_back(VQA_GetTime(static_cast<_VQAHandleP*>(h)));
            return 0;
        };
    }
    void TearDown() override {
        Player::TearDown();
        if (AUD_sound_object != nullptr) AUD_sound_object->Release();
        AUD_sound_object = saved_object;
        AudioMainDevice = saved_device;
        Options.VoiceVolume = saved_volume;
    }
    static VqaHeard*& me() {
        static VqaHeard* p = nullptr;
        return p;
    }

    int device_stand = 0;
    IDirectSound* saved_object = nullptr;
    AudioDevice* saved_device = nullptr;
    float saved_volume = 0;
    std::vector<int> shown;
    std::vector<uint32_t> shown_at;
};

TEST_F(VqaHeard, TheToneThroughTheMixerDrivesThePicture) {
    ASSERT_EQ(open(tone_movie()), VQAERR_NONE);
    ASSERT_TRUE(_handles[0].Open);
    // The host's audio device: 10 ms of the mix every 10 ms, the left channel kept.
    std::atomic<bool> done{false};
    std::vector<float> heard;
    std::thread host([&] {
        std::vector<int16_t> out(441 * 2);
        auto next = std::chrono::steady_clock::now();
        while (!done) {
            tv2port::mix(out.data(), 441);
            for (int i = 0; i < 441; ++i) heard.push_back(float(out[size_t(i) * 2]));
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    });
    int result = 0;
    for (int i = 0; i < 100000 && result != VQAERR_EOF; ++i) {
        result = VQA_Play(handle, 0, 0);
        if (result != VQAERR_EOF) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    uint32_t const end = VQA_GetTime(vqap());
    done = true;
    host.join();
    EXPECT_EQ(result, VQAERR_EOF);

    std::vector<int> every(30);
    for (int f = 0; f < 30; ++f) every[size_t(f)] = f;
    EXPECT_EQ(shown, every);
    // 2,048-byte blocks of 22,050 Hz mono 16-bit sound: 2.8 ticks each.
    double const block_ticks = 2048.0 / 2 * 60 / MOVIE_RATE;
    for (size_t i = 1; i < shown_at.size(); ++i) {
        EXPECT_NEAR(double(shown_at[i]), 4.0 * double(shown[i]), block_ticks) << shown[i];
    }
    EXPECT_NEAR(double(end), 116.0, block_ticks);

    // The sound heard is the tone: its frequency is the strongest, and it was heard for the movie.
    std::vector<float> sound;
    for (float s : heard) {
        if (s != 0 || !sound.empty()) sound.push_back(s);
    }
    ASSERT_GT(sound.size(), size_t(MIX_RATE));
    sound.resize(MIX_RATE); // one second: 1 Hz apart
    double best_hz = 0, best = -1;
    for (double hz = 100; hz <= 5000; hz += 10) {
        double const s = strength(sound, hz);
        if (s > best) {
            best = s;
            best_hz = hz;
        }
    }
    EXPECT_EQ(best_hz, TONE_HZ);
    // The tone is well above what lies a little off it.
    EXPECT_GT(best, 100 * strength(sound, TONE_HZ * 1.5));
}
