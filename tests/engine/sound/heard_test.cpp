// What the speech queue and the music player make heard on the real streamers, the driver and the
// mixer run in step on the suite's clock: queued lines one after another with the pause between
// them, and a queued theme that fades out before the next one's tone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "mxaudio/audiodsd.h"
#include "mxaudio/audtimer.h"
#include "mxaudio/streamer.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "sound/vox.h"
#include "tests/engine/sound/test_streamer.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/wav_files.h"
#include "winport/core/host.h"
#include "winport/core/paths.h"
#include "winport/dsound/mixer.h"

namespace heard_test {

using sound_test::Model;

bool Open_Device(int, void (*)(int16_t*, int)) {
    return true;
}

constexpr int PASS_FRAMES = 1455; // 33 ms of the mixer's 44,100 Hz
constexpr int PASS_MS = 33;
constexpr int OUT_RATE = 44100;

// A stereo 16-bit file of a tone.
std::string Tone_Wav(double hz, double seconds) {
    int const frames = int(seconds * 22050);
    std::vector<uint8_t> data(size_t(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        int16_t const v = int16_t(std::lround(0.5 * 32767 * std::sin(2 * M_PI * hz * i / 22050)));
        std::memcpy(&data[size_t(i) * 4], &v, 2);
        std::memcpy(&data[size_t(i) * 4 + 2], &v, 2);
    }
    std::vector<uint8_t> const file =
        tv2test::wav_file({{"fmt ", tv2test::wav_format_record(1, 2, 22050, 4, 16, 16)}, {"data", data}});
    return std::string(file.begin(), file.end());
}

// The stretches of output that sound, split where at least `gap` ms are silent.
struct Stretch {
    long first, last;
};
std::vector<Stretch> Stretches(std::vector<int16_t> const& stereo, int gap_ms = 50) {
    std::vector<Stretch> out;
    long const gap = long(gap_ms) * OUT_RATE / 1000;
    for (size_t i = 0; i < stereo.size(); i += 2) {
        long const frame = long(i / 2);
        if (std::abs(int(stereo[i])) < 40) continue;
        if (out.empty() || frame - out.back().last > gap)
            out.push_back({frame, frame});
        else
            out.back().last = frame;
    }
    return out;
}

// The left side's frequency over frames [first, last], by its rising zero crossings.
double Frequency(std::vector<int16_t> const& stereo, long first, long last) {
    int crossings = 0;
    for (long f = first + 1; f <= last; ++f)
        if (stereo[size_t(2 * (f - 1))] < 0 && stereo[size_t(2 * f)] >= 0) ++crossings;
    return crossings * double(OUT_RATE) / double(last - first);
}

// Decibels of the left side's loudness over a window, against full scale.
double Level(std::vector<int16_t> const& stereo, long first, long frames) {
    double sum = 0;
    long n = 0;
    for (long f = first; f < first + frames && size_t(2 * f) < stereo.size(); ++f, ++n) {
        double const v = stereo[size_t(2 * f)] / 32768.0;
        sum += v * v;
    }
    if (n == 0 || sum == 0) return -1000;
    return 10 * std::log10(sum / double(n));
}

class Heard : public ::testing::Test {
protected:
    void SetUp() override {
        host.open_audio = Open_Device;
        tv2port::set_host(&host);
        Model() = sound_test::StreamerModel{};
        Model().clock = true;
        sound_test::ForwardAudioWraps = true;
        // The library's clock reads the model's too, wherever the link does not route it here.
        InitAudioTimer();
        AudioSetUp();
        for (AudioAttribs* a : {&AudioMasterData, &AudioScoreData, &AudioVoiceData, &AudioSoundData,
                                &AudioCompData, &AudioFadeData, &AudioGroupData1, &AudioGroupData2})
            AudioAttribsInit(a);
        AudioVoiceAttribs = &AudioVoiceData;
        AudioGroupAttribs2 = &AudioGroupData2;
        AudioScoreAttribs = &AudioScoreData;
        AudioFadeAttribs = &AudioFadeData;
        ASSERT_NE(AudioLoadSystem(AudioSystemDSD), nullptr);
        AudioFormat f{};
        f.kind = 4;
        f.rate = 22050;
        f.channels = 2;
        f.bytesPerSample = 2;
        AudioFormatUpdate(&f);
        AudioMainDevice = AudioOpenDevice(-1, &f);
        ASSERT_NE(AudioMainDevice, nullptr);
        // The suite runs the driver's passes and the streamer thread's passes itself.
        driverThread.serviced = nullptr;
        ASSERT_EQ(AudioDeviceCreateChannels(AudioMainDevice, 16), 16);
        ASSERT_EQ(AudioStreamerInit(), 1);
        thread.quit = 1;
        SetEvent(threadWake);
        while (!thread.exited) Sleep(0);
        WaitForSingleObject(threadHandle, 5000);
        CloseHandle(threadHandle);
        threadHandle = nullptr;
        threadCreated = 0;
        ASSERT_EQ(Speech_Init(), 1);
    }
    void TearDown() override {
        Speech_Free_All();
        Speech_Shutdown();
        // The fade the freeing waits for runs on the real clock.
        Model().clock = false;
        InitAudioTimer();
        if (Theme.Stream != nullptr) AudioStreamerStop(Theme.Stream);
        Theme.Free_Themes();
        AudioStreamerDeinit();
        AudioCloseDown();
        AudioMainDevice = nullptr;
        ScoresPresent = false;
        Model().clock = false;
        InitAudioTimer();
        sound_test::ForwardAudioWraps = false;
    }
    void File(std::string const& name, std::string const& bytes) {
        tree.data_file(name, bytes);
        tv2port::paths_testing::forget_listings();
    }
    static void Read(char const* text, bool themes) {
        HXINIClass ini;
        BufferStraw straw(text, int(std::strlen(text)));
        ini.Load(straw, false);
        if (themes)
            Theme.Init_Themes(ini);
        else
            VoxClass::Process(ini);
    }
    // 33 ms mixed and on the clock, the driver's service, the streamer thread's pass once a
    // second, and the game's audio service.
    void Pass(std::vector<int16_t>& heard) {
        std::vector<int16_t> out(2 * PASS_FRAMES);
        tv2port::mix(out.data(), PASS_FRAMES);
        heard.insert(heard.end(), out.begin(), out.end());
        Model().now += PASS_MS;
        AUD_service_device(AudioMainDevice);
        since_fill += PASS_MS;
        if (since_fill >= 1000) {
            since_fill -= 1000;
            AudioStreamerThreadPass();
        }
#if TV2_EDITION_QM
        Speak_AI();
#else
        Speech_Service();
#endif
        Theme.AI();
    }

    tv2port::Host host{};
    tv2test::GameTree tree;
    int since_fill = 0;
};

TEST_F(Heard, ThreeQueuedLinesInOrderWithThePauseBetween) {
    File("L1.WAV", Tone_Wav(300, 0.4));
    File("L2.WAV", Tone_Wav(600, 0.4));
    File("L3.WAV", Tone_Wav(900, 0.4));
    Read("[DialogList]\n0=One\n1=Two\n2=Three\n"
         "[One]\nType=QUEUE\nAllied=L1\n[Two]\nType=QUEUE\nAllied=L2\n[Three]\nType=QUEUE\nAllied=L3\n",
         false);
    VoxClass::Play("One");
    VoxClass::Play("Two");
    VoxClass::Play("Three");
    std::vector<int16_t> heard;
    for (int ms = 0; ms < 4500; ms += PASS_MS) Pass(heard);
    std::vector<Stretch> const sounds = Stretches(heard);
    ASSERT_EQ(sounds.size(), 3u);
    double const expected[] = {300, 600, 900};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        double const length = double(sounds[size_t(i)].last - sounds[size_t(i)].first + 1) / OUT_RATE;
        EXPECT_NEAR(length, 0.4, 0.01);
        EXPECT_NEAR(Frequency(heard, sounds[size_t(i)].first, sounds[size_t(i)].last), expected[i],
                    0.04 * expected[i]);
        if (i == 0) continue;
        double const gap = double(sounds[size_t(i)].first - sounds[size_t(i - 1)].last) / OUT_RATE;
        EXPECT_GE(gap, 0.5);
        EXPECT_LE(gap, 0.9);
    }
    EXPECT_FALSE(Is_Speaking());
}

TEST_F(Heard, AQueuedThemeFadesOutAndTheNextOnesToneFollows) {
    ScoresPresent = true;
    File("TFIRST.WAV", Tone_Wav(300, 6));
    File("TNEXT.WAV", Tone_Wav(800, 6));
    Read("[Themes]\n0=First\n1=Next\n[First]\nSound=TFIRST\n[Next]\nSound=TNEXT\n", true);
    ASSERT_NE(Theme.Stream, nullptr);
    Theme.Play_Song(0);
    std::vector<int16_t> heard;
    for (int ms = 0; ms < 1500; ms += PASS_MS) Pass(heard);
    long const queued = long(heard.size() / 2);
    Theme.Queue_Song(1);
    EXPECT_TRUE(Theme.IsFading);
    for (int ms = 0; ms < 3000; ms += PASS_MS) Pass(heard);
    EXPECT_EQ(Theme.Current, 1);
    double const before = Level(heard, queued - OUT_RATE / 2, OUT_RATE / 2);
    EXPECT_GT(before, -12);
    // Quiet by 60 dB within 1100 ms of the queueing.
    long quiet = -1;
    for (long f = queued; f + OUT_RATE / 100 < long(heard.size() / 2); f += OUT_RATE / 1000) {
        if (Level(heard, f, OUT_RATE / 100) < before - 60) {
            quiet = f;
            break;
        }
    }
    ASSERT_GE(quiet, 0);
    EXPECT_LE(double(quiet - queued) / OUT_RATE, 1.1);
    std::vector<Stretch> const sounds = Stretches(std::vector<int16_t>(heard.begin() + 2 * quiet, heard.end()));
    ASSERT_FALSE(sounds.empty());
    Stretch const next = sounds.back();
    EXPECT_NEAR(Frequency(std::vector<int16_t>(heard.begin() + 2 * quiet, heard.end()), next.first + OUT_RATE / 10,
                          next.last),
                800, 32);
}

} // namespace heard_test
