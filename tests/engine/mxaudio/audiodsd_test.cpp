// The DirectSound driver on the software mixer: its tables, ring sizes and device report, IMA
// ADPCM decoded through the fill against sox's decoder, what the mixer makes of a channel's
// volume, pan and pitch (measured by sox), a sound's life on the ring, and the service thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mxaudio/audiodsd.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/ima_adpcm.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/wav_files.h"
#include "winport/core/host.h"
#include "winport/dsound/mixer.h"

namespace {

// Opening succeeds, but the mixing callback is ignored, so no audio thread ever pulls sound. The
// samples heard come only from the tests' own calls to tv2port::mix, which makes their timing
// repeatable.
bool Open_Device(int, void (*)(int16_t*, int)) {
    return true;
}
tv2port::Host device_host{};

// The mixer runs only when the suite pulls it, so what is heard follows the passes exactly.
class MixerEnvironment : public ::testing::Environment {
public:
    // Google Test runs this once, after main has started and before the first test, so the host is
    // in place by the time a fixture opens a device.
    void SetUp() override {
        setenv("TV2_NATIVE_DEBUG_LOG", "1", 1);
        device_host.open_audio = Open_Device;
        tv2port::set_host(&device_host);
    }
};
// Registered during static initialisation, ahead of RUN_ALL_TESTS. Google Test takes ownership of
// the object, so it must not be deleted here.
auto* const environment = ::testing::AddGlobalTestEnvironment(new MixerEnvironment);

// One sound: its bytes, format and sample record, at fixed addresses.
struct Sound {
    // The sample record points into bytes and at format of the same object. Copying or moving a
    // Sound would leave those pointers aimed at the old one, which is why it is handled through a
    // unique_ptr.
    std::vector<uint8_t> bytes;
    AudioFormat format{};
    AudioSample sample{};
};

// Builds a Sound on the heap so that passing the owner around leaves its inner pointers valid. A
// compression of 0 is plain PCM and 1 is IMA ADPCM, and block matters for the packed kinds, with
// PCM callers passing 0. For IMA, bytesPerSample describes the decoded samples, hence 2.
std::unique_ptr<Sound> Make_Sound(int rate, int channels, int bytesPerSample, uint32_t compression,
                                  uint32_t block, std::vector<uint8_t> bytes) {
    auto s = std::make_unique<Sound>();
    s->bytes = std::move(bytes);
    s->format.kind = 4;
    s->format.compression = compression;
    s->format.rate = rate;
    s->format.channels = channels;
    s->format.bytesPerSample = bytesPerSample;
    s->format.blockSize = block;
    // The derived figures, such as bytes per second, are computed from the fields above, so this
    // call has to follow them.
    AudioFormatUpdate(&s->format);
    // Initialising comes before the three assignments below so that it cannot wipe them.
    AudioSampleInit(&s->sample);
    s->sample.data = s->bytes.data();
    s->sample.bytes = int32_t(s->bytes.size());
    s->sample.format = &s->format;
    return s;
}

// A sine of `hz` at `amplitude` (of full scale), 16 or 8 bits, mono or stereo.
std::vector<uint8_t> Tone(int rate, int channels, int bytesPerSample, double hz, double amplitude,
                          int frames) {
    std::vector<uint8_t> out;
    for (int i = 0; i < frames; ++i) {
        // With v at 0.5, the 16-bit branch gives 16384 (16383.5 rounded away from zero) and the
        // 8-bit branch gives 128 + 64 = 192.
        double const v = amplitude * std::sin(2 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bytesPerSample == 1) {
                // WAV-style 8-bit samples are unsigned with silence at 128, while 16-bit ones are
                // signed and stored low byte first.
                out.push_back(uint8_t(128 + int(std::lround(v * 127))));
            } else {
                int16_t const s = int16_t(std::lround(v * 32767));
                out.push_back(uint8_t(s));
                out.push_back(uint8_t(uint16_t(s) >> 8));
            }
        }
    }
    return out;
}

struct WavData {
    unsigned channels = 0, rate = 0, blockAlign = 0, bits = 0, tag = 0;
    std::vector<uint8_t> data;
};

uint32_t Le32(uint8_t const* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Walks the RIFF chunks and keeps only the format fields and the sample data. A file that cannot
// be opened reads as empty, the loop does not run, and the zero fields then fail the callers'
// block size assertions.
WavData Read_Wav(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WavData w;
    // The first chunk starts after the 12 bytes of RIFF tag, size and WAVE tag, and each chunk
    // needs 8 bytes of tag and length before it can be examined.
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t const size = Le32(&b[at + 4]);
        size_t const body = at + 8;
        // A length that runs past the end of the file is cut to the bytes present, so the copy of
        // the data stays inside the buffer.
        size_t const end = std::min(b.size(), body + size);
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            w.tag = b[body] | b[body + 1] << 8;
            w.channels = b[body + 2] | b[body + 3] << 8;
            w.rate = Le32(&b[body + 4]);
            w.blockAlign = b[body + 12] | b[body + 13] << 8;
            w.bits = b[body + 14] | b[body + 15] << 8;
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            w.data.assign(b.begin() + long(body), b.begin() + long(end));
        }
        // RIFF pads chunks of odd length to an even offset: a chunk of 5 bytes takes 8 + 5 + 1 =
        // 14 bytes.
        at = body + size + (size & 1);
    }
    return w;
}

// A number sox prints after `label` in its statistics of `path` (trimmed, one side).
double Sox_Figure(std::string const& path, int side, std::vector<std::string> const& effects,
                  std::string const& label) {
    // The measurement skips the first 0.1 s and covers the next 0.5 s, so the recording has to
    // last at least 0.6 s. The remix argument picks one side, 1 for left and 2 for right, and -n
    // discards the audio because only the printed figures matter.
    std::vector<std::string> argv = {"/usr/bin/env",      "sox", path, "-n", "trim", "0.1", "0.5", "remix",
                                     std::to_string(side)};
    argv.insert(argv.end(), effects.begin(), effects.end());
    tv2test::ChildResult const r = tv2test::run_child(argv);
    // This is an EXPECT because a fatal ASSERT can only be used in functions returning void.
    EXPECT_EQ(r.status, 0) << r.output;
    size_t const at = r.output.find(label);
    // NAN makes each later comparison false, so a missing label fails the calling test instead of
    // passing as a number.
    if (at == std::string::npos) return NAN;
    std::string const rest = r.output.substr(at + label.size());
    size_t const start = rest.find_first_not_of(" :\t");
    // Digital silence is reported as minus infinity. It becomes -1000, which satisfies the
    // callers' check for anything under -90 dB.
    if (rest.compare(start, 4, "-inf") == 0) return -1000;
    return std::atof(rest.c_str() + start);
}

std::string Sox(std::vector<std::string> const& args) {
    std::vector<std::string> argv = {"/usr/bin/env", "sox"};
    argv.insert(argv.end(), args.begin(), args.end());
    tv2test::ChildResult const r = tv2test::run_child(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// 44,100 * 0.033 = 1455.3, with the fraction dropped.
constexpr int PASS_FRAMES = 1455; // 33 ms of the mixer's 44,100 Hz

// Gives each test an open DirectSound device at 22,050 Hz, 16-bit stereo, with sixteen channels
// and the service thread detached. Tests start sounds with Play, advance time with Pass and look
// at the driver's memory through Of and Ring.
class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSetUp();
        // These attribute sets are globals that outlive a test. Initialising them puts volume back
        // to 0x4000, pitch to 100 and pan to the centre, so one test's levels cannot colour the
        // next.
        for (AudioAttribs* a : {&AudioMasterData, &AudioScoreData, &AudioVoiceData, &AudioSoundData,
                                &AudioCompData, &AudioFadeData, &AudioGroupData1, &AudioGroupData2})
            AudioAttribsInit(a);
        ASSERT_NE(AudioLoadSystem(AudioSystemDSD), nullptr);
        AudioFormat f{};
        f.kind = 4;
        f.rate = 22050;
        f.channels = 2;
        f.bytesPerSample = 2;
        AudioFormatUpdate(&f);
        device = AudioOpenDevice(-1, &f);
        ASSERT_NE(device, nullptr);
        // The suite runs the passes itself, in step with the mixer.
        driverThread.serviced = nullptr;
        ASSERT_EQ(AudioDeviceCreateChannels(device, 16), 16);
        AudioSearch search{};
        // The search record holds the position of the walk, so the same one must be passed to both
        // calls. The resulting order matches the channel numbers in the device report.
        for (AudioChannel* c = AudioDeviceFirstChannel(device, &search); c;
             c = AudioDeviceNextChannel(&search))
            channels.push_back(c);
    }
    void TearDown() override {
        // Google Test calls TearDown even when an ASSERT in SetUp failed. The two checks after the
        // close confirm that the service thread has really ended and is not left running into the
        // next test.
        AudioCloseDown();
        EXPECT_EQ(thread_created, 0);
        EXPECT_EQ(driverThread.exited, 1);
    }
    // One pass: 33 ms mixed, then the driver's service.
    void Pass(std::vector<int16_t>* heard = nullptr) {
        // Two samples per frame, left then right.
        std::vector<int16_t> out(2 * PASS_FRAMES);
        // Mixing comes first because it moves the play cursors. The service call then sees where
        // playback has got to and can refill or stop accordingly.
        tv2port::mix(out.data(), PASS_FRAMES);
        if (heard != nullptr) heard->insert(heard->end(), out.begin(), out.end());
        AUD_service_device(device);
    }
    // Returns the result of the start: 0 when the channel plays, or an error code such as
    // AUDIO_ERROR_NOT_SUPPORTED for a format the driver refuses.
    uint32_t Play(AudioChannel* c, Sound& s) {
        AudioChannelSetSample(c, &s.sample);
        return AudioChannelStart(c);
    }
    // driverData is untyped, so this cast is valid only for channels that belong to the
    // DirectSound device.
    AudioDriverChannel* Of(AudioChannel* c) { return static_cast<AudioDriverChannel*>(c->driverData); }
    // Copies the whole ring as it lies in memory, wherever the play cursor stands. The lock starts
    // at 0 and spans the full buffer, so the region cannot wrap and the second pointer and length
    // are passed as null.
    std::vector<uint8_t> Ring(AudioChannel* c) {
        AudioDriverChannel* const d = Of(c);
        void* p = nullptr;
        DWORD n = 0;
        d->playBuffer->Lock(0, d->bufferSize, &p, &n, nullptr, nullptr, 0);
        std::vector<uint8_t> bytes(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
        d->playBuffer->Unlock(p, n, nullptr, 0);
        return bytes;
    }
    AudioDevice* device = nullptr;
    std::vector<AudioChannel*> channels;
};

// The expected entries follow 1000 * log2(index / 100) in hundredths of a decibel, so halving the
// index costs 10 dB: 50 gives -1000 and 25 gives -2000. Index 0 has no logarithm and takes
// DirectSound's minimum of -10000.
TEST(DriverTables, LogTableAndLogVolume) {
    struct {
        int index, value;
    } const entries[] = {{0, -10000}, {1, -6644}, {10, -3322}, {25, -2000},
                         {50, -1000}, {75, -415}, {100, 0}};
    for (auto const& e : entries) EXPECT_EQ(AUD_log_table[e.index], e.value) << e.index;
    // Volumes run from 0 to 256 and map to a table index. 64 * 100 / 256 = 25 gives -2000, and 255
    // gives 99.6, cut to 99, hence -14 and not 0. Values outside the range are held at its ends.
    struct {
        int volume, value;
    } const volumes[] = {{-5, -10000}, {0, -10000}, {64, -2000}, {128, -1000},
                         {255, -14},   {256, 0},    {300, 0}};
    for (auto const& v : volumes) {
        EXPECT_EQ(AudioGetLogVolume(v.volume), v.value) << v.volume;
#if !TV2_EDITION_QM
        EXPECT_EQ(Convert_HMI_To_Direct_Sound_Volume(v.volume), v.value) << v.volume;
#endif
    }
    // The same four bytes stand in opposite order in the two editions, so the comparison is made
    // byte by byte.
    uint8_t const tag[4] = {
#if TV2_EDITION_QM
        0x6D,
        0x44,
        0x55,
        0x41
#else
        0x41,
        0x55,
        0x44,
        0x6D
#endif
    };
    EXPECT_EQ(std::memcmp(AUD_system_master.tag, tag, 4), 0);
    EXPECT_STREQ(AudioSystemDSD->name, "Direct Sound Driver V2.0");
}

// Levels are fractions of 0x4000: volume 0x1000 is 25 percent, so -2000. Pan is measured from the
// centre at 0x2000, and its sign tells which side is weakened: 0x1000 leaves the right side 50
// percent, so -1000, while 0x3000 does the same to the left. Pitch is a percentage of the rate:
// 22,050 * 150 / 100 = 33,075.
TEST_F(Driver, VolumePanAndPitchInDirectSoundUnits) {
    struct Case {
        int volume, pan, pitch;
        LONG setVolume, setPan;
        DWORD frequency;
    } const cases[] = {
        {0, 0x2000, 100, -10000, 0, 22050},     {0x1000, 0x2000, 100, -2000, 0, 22050},
        {0x2000, 0x2000, 100, -1000, 0, 22050}, {0x3000, 0x2000, 100, -415, 0, 22050},
        {0x4000, 0x2000, 100, 0, 0, 22050},     {0x4000, 0, 100, 0, -10000, 22050},
        {0x4000, 0x1000, 100, 0, -1000, 22050}, {0x4000, 0x3000, 100, 0, 1000, 22050},
        {0x4000, 0x4000, 100, 0, 10000, 22050}, {0x4000, 0x2000, 150, 0, 0, 33075},
    };
    auto sound = Make_Sound(22050, 2, 2, 0, 0, std::vector<uint8_t>(4000, 0));
    for (Case const& k : cases) {
        AudioChannel* const c = channels[0];
        // The levels are set before the start, because the buffer's settings are read back
        // straight afterwards with no service pass in between.
        AudioLevelSet(&c->attribs.volume, k.volume);
        AudioLevelSet(&c->attribs.pan, k.pan);
        AudioLevelSet(&c->attribs.pitch, k.pitch);
        ASSERT_EQ(Play(c, *sound), 0u);
        // None of the expected figures is 1, so a getter that leaves its argument untouched fails
        // the comparison.
        LONG v = 1, p = 1;
        DWORD f = 1;
        Of(c)->playBuffer->GetVolume(&v);
        Of(c)->playBuffer->GetPan(&p);
        Of(c)->playBuffer->GetFrequency(&f);
        EXPECT_EQ(v, k.setVolume) << k.volume;
        EXPECT_EQ(p, k.setPan) << k.pan;
        EXPECT_EQ(f, k.frequency) << k.pitch;
        AudioChannelStop(c);
    }
}

// The expected frames are whole multiples of 1024 bytes, and a ring is four frames: 21 * 1024 =
// 21,504 and 4 * 21,504 = 86,016. Other tests here count passes and refills on these sizes, so
// changing them shifts those expectations too.
TEST_F(Driver, FrameAndRingSizes) {
    struct Case {
        int rate, channels, bytesPerSample;
        uint32_t frame, ring;
    } const cases[] = {
        {22050, 2, 2, 21504, 86016},  {22050, 1, 2, 11264, 45056}, {22050, 1, 1, 6144, 24576},
        {44100, 2, 2, 43008, 172032}, {11025, 1, 1, 3072, 12288},
    };
    size_t i = 0;
    for (Case const& k : cases) {
        auto sound = Make_Sound(k.rate, k.channels, k.bytesPerSample, 0, 0, std::vector<uint8_t>(100, 0));
        // Each case takes a channel that has not played yet, so its ring is created inside the
        // stderr capture around Play.
        AudioChannel* const c = channels[i++];
        testing::internal::CaptureStderr();
        ASSERT_EQ(Play(c, *sound), 0u);
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Of(c)->frameSize, k.frame) << k.rate;
        EXPECT_EQ(Of(c)->bufferSize, k.ring) << k.rate;
        std::string const lines = "Sound frame size = " + std::to_string(k.frame) +
                                  " bytes\nSound buffer size = " + std::to_string(k.ring) + " bytes\n";
#if TV2_EDITION_QM
        EXPECT_EQ(said.find("Sound "), std::string::npos) << said;
#else
        EXPECT_NE(said.find(lines), std::string::npos) << said;
#endif
        AudioChannelStop(c);
    }
}

// It lives at namespace scope because the dump takes a plain function pointer, and a lambda with
// captures would not convert to one.
std::vector<std::string> report;

// The dump has six heading lines, one line per channel and a closing rule, so 6 + 16 + 1 = 23 with
// channels and 7 without. A channel line shows the rate in kHz, the bits and mono or stereo:
// 22-16-S is 22,050 Hz, 16-bit stereo, and the packed IMA sound reads as 4 bits with a star.
TEST_F(Driver, DeviceReport) {
    auto stereo = Make_Sound(22050, 2, 2, 0, 0, std::vector<uint8_t>(4000, 0));
    // A block of zeros is valid IMA: its step index and reserved byte are 0, and the 508 bytes
    // after the header divide into 4-byte groups.
    auto ima = Make_Sound(22050, 1, 2, 1, 512, std::vector<uint8_t>(512, 0));
    channels[0]->priority = 2;
    ASSERT_EQ(Play(channels[0], *stereo), 0u);
    ASSERT_EQ(Play(channels[1], *ima), 0u);
    report.clear();
    AudioDeviceDump(
        device, [](char const* line) { report.emplace_back(line); }, 0);
    ASSERT_EQ(report.size(), 7u + 16u);
    EXPECT_EQ(report[1], "Direct Sound Driver V2.0 (0)\n");
    EXPECT_EQ(report[4], "Frames: 4 Oversamp: 8 Lag: 0");
    EXPECT_EQ(report[6], "# 0 :STD :PLAYING:22-16-S  :   2:100:\n");
    EXPECT_EQ(report[7], "# 1 :STD :PLAYING:22- 4-M* :   0:100:\n");
    EXPECT_EQ(report[8], "# 2 :STD :FREE   :22-16-S  :   0:100:\n");

    // The pointers collected in channels are not used after this call, since the channels they
    // name are gone.
    AudioDeviceDestroyAllChannels(device, -1);
    report.clear();
    AudioDeviceDump(
        device, [](char const* line) { report.emplace_back(line); }, 1);
    ASSERT_EQ(report.size(), 7u);
    EXPECT_EQ(report[0], "Audio Device Dump ---------------------\n");
    EXPECT_EQ(report[1], "Direct Sound Driver V2.0 (0)\n");
    // Only the start of the two timing lines is compared, because the figures in brackets depend
    // on how the run was timed.
    EXPECT_EQ(report[2].rfind("mixer:00033ms (", 0), 0u) << report[2];
    EXPECT_EQ(report[3].rfind("level:00033ms (", 0), 0u) << report[3];
    EXPECT_EQ(report[4], "Frames: 4 Oversamp: 8 Lag: 0");
    EXPECT_EQ(report[5], "Chan:TYPE: STATE : FORMAT  :PRI :VOL: NAME\n");
    EXPECT_EQ(report[6], "--------------------------------------\n");
}

// sox encodes IMA ADPCM files and decodes them again; the driver's fill must give sox's samples.
TEST_F(Driver, ImaAdpcmDecodesAsSoxDoes) {
    tv2test::TempDir dir;
    struct Case {
        int rate, channels;
        unsigned block;
        std::vector<std::string> synth;
    } const cases[] = {
        {11025, 1, 256, {"sine", "441"}},   {22050, 1, 256, {"whitenoise"}},
        {22050, 2, 512, {"square", "300"}}, {44100, 2, 512, {"sine", "1000", "vol", "0"}},
        {22050, 1, 256, {"square", "97"}},  {44100, 1, 256, {"pinknoise"}},
    };
    size_t n = 0;
    for (Case const& k : cases) {
        std::string const ima = dir.file("ima" + std::to_string(n) + ".wav");
        std::string const pcm = dir.file("pcm" + std::to_string(n) + ".wav");
        // The -R option makes sox use the same random numbers on each run, so the noise cases
        // repeat exactly. At 1.3 s the sound is longer than the ring, about 1 s, so the comparison
        // also covers refills that resume in the middle of the data.
        std::vector<std::string> make = {
            "-R", "-n",    "-r", std::to_string(k.rate), "-c", std::to_string(k.channels), "-e", "ima-adpcm",
            ima,  "synth", "1.3"};
        make.insert(make.end(), k.synth.begin(), k.synth.end());
        Sox(make);
        Sox({ima, "-e", "signed-integer", "-b", "16", pcm});
        WavData const encoded = Read_Wav(ima);
        WavData const decoded = Read_Wav(pcm);
        ASSERT_EQ(encoded.blockAlign, k.block) << ima;
        ASSERT_EQ(encoded.data.size() % k.block, 0u) << ima;
        auto sound = Make_Sound(k.rate, k.channels, 2, 1, k.block, encoded.data);
        AudioChannel* const c = channels[n++];
        ASSERT_EQ(Play(c, *sound), 0u) << ima;
        // Starting the channel has already filled the whole ring, so this first copy holds the
        // beginning of the decoded sound.
        std::vector<uint8_t> heard = Ring(c);
        while (heard.size() < decoded.data.size()) {
            // Asking for exactly one ring's worth brings the write position back to the start, so
            // the next copy reads on in playing order. No mixing is needed, as the play cursor has
            // no part in this comparison.
            ASSERT_EQ(AUD_fill_buffer(Of(c), int(Of(c)->bufferSize)), 1);
            std::vector<uint8_t> const more = Ring(c);
            heard.insert(heard.end(), more.begin(), more.end());
        }
        // The last refill runs past the end of the sound, and that tail has no counterpart in
        // sox's file.
        heard.resize(decoded.data.size());
        EXPECT_TRUE(heard == decoded.data) << ima;
        AudioChannelStop(c);
    }
}

// The fixtures' encoder makes the larger blocks sox does not write; sox still decodes them.
TEST_F(Driver, LargeImaBlocksDecodeAsSoxDoes) {
    tv2test::TempDir dir;
    uint32_t seed = 12345;
    auto noise = [&] {
        // The unsigned product wraps modulo 2^32, which C++ defines. The sample is taken from the
        // upper half because the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return int16_t(seed >> 16);
    };
    // Each entry gives the sample for a frame and a channel. Tone and square differ between the
    // channels, by phase and by a half period of 40 against 47 frames, so swapped or mixed-up
    // stereo groups would show.
    std::vector<std::pair<char const*, std::function<int16_t(int, int)>>> const signals = {
        {"tone", [](int i, int c) { return int16_t(std::lround(12000 * std::sin(i * 0.07 + c))); }},
        {"noise", [&](int, int) { return noise(); }},
        {"silence", [](int, int) { return int16_t(0); }},
        {"full-scale square",
         [](int i, int c) { return int16_t(((i / (40 + 7 * c)) & 1) ? 32767 : -32768); }},
    };
    size_t n = 0;
    for (int count : {1, 2}) {
        for (unsigned block : {256u, 512u, 1024u, 2048u}) {
            for (auto const& [name, signal] : signals) {
                std::vector<int16_t> samples;
                // 30,000 mono frames decode to about 60,000 bytes, more than the 45,056-byte ring,
                // so at least one refill is compared in each case. The inner loop over channels
                // gives interleaved samples.
                for (int i = 0; i < 30000; ++i)
                    for (int c = 0; c < count; ++c) samples.push_back(signal(i, c));
                std::string const ima = dir.write("block" + std::to_string(n) + ".wav",
                                                  tv2test::ima_wav(samples, count, 22050, block));
                std::string const pcm = dir.file("pcm" + std::to_string(n) + ".wav");
                Sox({ima, "-e", "signed-integer", "-b", "16", pcm});
                WavData const encoded = Read_Wav(ima);
                WavData const decoded = Read_Wav(pcm);
                ASSERT_EQ(encoded.blockAlign, block);
                // A decode that came out empty or short would match trivially, so its size is
                // checked first.
                ASSERT_GT(decoded.data.size(), 50000u) << name;
                auto sound = Make_Sound(22050, count, 2, 1, block, encoded.data);
                // There are 32 cases for 16 channels. The stereo half therefore runs on channels
                // that have already played mono, and their rings have to be remade for the new
                // format.
                AudioChannel* const c = channels[n % channels.size()];
                ++n;
                ASSERT_EQ(Play(c, *sound), 0u) << name;
                std::vector<uint8_t> heard = Ring(c);
                while (heard.size() < decoded.data.size()) {
                    ASSERT_EQ(AUD_fill_buffer(Of(c), int(Of(c)->bufferSize)), 1) << name;
                    std::vector<uint8_t> const more = Ring(c);
                    heard.insert(heard.end(), more.begin(), more.end());
                }
                heard.resize(decoded.data.size());
                EXPECT_TRUE(heard == decoded.data) << name << ", " << count << " channels, block " << block;
                AudioChannelStop(c);
            }
        }
    }
}

// The python model, written from the published step and the block layout, decodes the
// fixtures' blocks as the driver's fill does; it refuses the malformed blocks the driver refuses.
TEST_F(Driver, ImaAdpcmDecodesAsTheModelDoes) {
    tv2test::TempDir dir;
    uint32_t seed = 99;
    size_t n = 0;
    for (int count : {1, 2}) {
        for (unsigned block : {256u, 512u, 1024u, 2048u}) {
            std::vector<int16_t> samples;
            for (int i = 0; i < 12000 * count; ++i) {
                seed = seed * 1664525u + 1013904223u;
                // Each run of 3000 samples goes through a sine, noise between -16384 and 16383,
                // and a full-scale square that flips every 25 samples. Together they exercise
                // small steps, rapid step changes and clamping.
                samples.push_back(int16_t(i % 3000 < 1000   ? std::lround(9000 * std::sin(i * 0.05))
                                          : i % 3000 < 2000 ? int(seed >> 17) - 16384
                                                            : ((i / 25) & 1 ? 32767 : -32768)));
            }
            std::vector<uint8_t> const blocks = tv2test::ima_encode(samples, count, block);
            std::string const in = dir.write("model" + std::to_string(n) + ".bin", blocks);
            std::string const out = dir.file("model" + std::to_string(n) + ".pcm");
            tv2test::ChildResult const r =
                tv2test::run_child({"/usr/bin/env", "python3", IMA_MODEL, in, std::to_string(count),
                                    std::to_string(block), out});
            ASSERT_EQ(r.status, 0) << r.output;
            std::string const model = tv2test::read_file(out);
            auto sound = Make_Sound(22050, count, 2, 1, block, blocks);
            AudioChannel* const c = channels[n % channels.size()];
            ++n;
            ASSERT_EQ(Play(c, *sound), 0u);
            std::vector<uint8_t> heard = Ring(c);
            while (heard.size() < model.size()) {
                ASSERT_EQ(AUD_fill_buffer(Of(c), int(Of(c)->bufferSize)), 1);
                std::vector<uint8_t> const more = Ring(c);
                heard.insert(heard.end(), more.begin(), more.end());
            }
            heard.resize(model.size());
            EXPECT_TRUE(std::memcmp(heard.data(), model.data(), model.size()) == 0)
                << count << " channels, block " << block;
            AudioChannelStop(c);
        }
    }
    // Both blocks are one mono header and one data group. The first has step index 89, one past
    // the last entry of the 89-step IMA table, and the second has a nonzero reserved byte.
    for (std::vector<uint8_t> const& bad :
         {std::vector<uint8_t>{0, 0, 89, 0, 1, 2, 3, 4}, std::vector<uint8_t>{0, 0, 0, 1, 1, 2, 3, 4}}) {
        std::string const in = dir.write("bad.bin", bad);
        tv2test::ChildResult const r =
            tv2test::run_child({"/usr/bin/env", "python3", IMA_MODEL, in, "1", "8", dir.file("bad.pcm")});
        EXPECT_EQ(r.status, 1);
    }
}

// A block's header, then whole 4-byte groups per channel: anything else fails the block.
TEST(ImaBlocks, MalformedBlocksFail) {
    // A header is four bytes per channel: the first sample in two bytes, the step index and a
    // reserved byte that must be 0. The 513-byte block fails because 509 bytes remain after the
    // header, which is not a multiple of 4. The short stereo block has a group for only one of its
    // two channels.
    struct Case {
        char const* name;
        int channels;
        std::vector<uint8_t> block;
        int result;
    } const cases[] = {
        {"mono header and one group", 1, {0, 0, 0, 0, 1, 2, 3, 4}, 1},
        {"stereo headers and one group", 2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 1},
        {"step index 89", 1, {0, 0, 89, 0, 1, 2, 3, 4}, 0},
        {"reserved byte 1", 1, {0, 0, 0, 1, 1, 2, 3, 4}, 0},
        {"3 bytes for a channel", 1, {0, 0, 0}, 0},
        {"3 bytes for the second channel", 2, {0, 0, 0, 0, 0, 0, 0}, 0},
        {"a mono block of 513 bytes", 1, std::vector<uint8_t>(513, 0), 0},
        {"a stereo group cut short", 2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}, 0},
    };
    for (Case const& k : cases) {
        // The decoder is driven directly on a bare channel record, with no device, ring or thread
        // behind it.
        AudioDriverChannel d{};
        std::vector<uint8_t> in = k.block;
        // A mono block of n bytes decodes to 2 * (n - 4) + 1 samples, or 4n - 14 bytes, so this is
        // large enough and a failure has to come from the block itself.
        std::vector<uint8_t> out(4 * in.size() + 128);
        d.inBuf = in.data();
        d.inSize = int(in.size());
        d.inCapacity = int(in.size());
        d.outBuf = out.data();
        d.outCapacity = int(out.size());
        d.decodeChannels = k.channels;
        EXPECT_EQ(IMA_decode_block(&d), k.result) << k.name;
    }
    // The published step by hand: step 7, nibble 0x7 adds 7>>3 + 7 + 3 + 1 = 11; index 0 + 8.
    IMA_DATA s{0, 0};
    EXPECT_EQ(ImaAdpcmDecode(7, &s), 11);
    EXPECT_EQ(s.stepIndex, 8);
    // Nibble 0xF from step 16 (index 8) subtracts 16>>3 + 16 + 8 + 4 = 30.
    EXPECT_EQ(ImaAdpcmDecode(15, &s), -19);
}

// The start succeeds because the first fill stops well before the damaged block. A later refill
// meets it during a service pass, and the channel must then stop and report its end exactly once.
TEST_F(Driver, ABadBlockStopsTheChannelOnTheNextPass) {
    // Forty silent blocks, more than the ring holds, then a block with a step index of 89.
    std::vector<uint8_t> data(41 * 512, 0);
    // Byte 2 of a block's header is the step index, here in the last of the 41 blocks.
    data[40 * 512 + 2] = 89;
    auto sound = Make_Sound(22050, 1, 2, 1, 512, data);
    AudioChannel* const c = channels[0];
    int done = 0;
    // The callback is a plain function pointer and cannot capture, so the counter travels through
    // the channel's userData.
    c->onSampleDone = [](AudioChannel* ch) {
        ++*static_cast<int*>(ch->userData);
        return 0;
    };
    c->userData = &done;
    ASSERT_EQ(Play(c, *sound), 0u);
    int passes = 0;
    // The limit of 100 turns a channel that never stops into a failed check instead of a hang.
    while ((c->flags & AUDIO_CHANNEL_PLAYING) && passes < 100) {
        Pass();
        ++passes;
    }
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(c->flags & AUDIO_CHANNEL_PLAYING);
    // The ring holds 22 blocks decoded; the bad one is reached about four frames later.
    EXPECT_GT(passes, 20);
    // A mono block decodes to 1017 samples, 2034 bytes, so 40 good blocks give 81,360 bytes. The
    // ring and three refills of 11,264 reach 78,848, so the fourth refill hits the bad block. Four
    // frames last about 1.02 s, near 31 passes.
    EXPECT_LT(passes, 40);
}

// The mixer's output, written at 44,100 Hz stereo and measured by sox.
TEST_F(Driver, HeardAtTheChannelsVolumePanAndPitch) {
    tv2test::TempDir dir;
    std::string const imaIn = dir.file("tone.wav");
    std::string const imaOut = dir.file("tone_ima.wav");
    Sox({"-R", "-n", "-r", "22050", "-c", "1", "-b", "16", "-e", "signed-integer", imaIn, "synth", "1",
         "sine", "441", "vol", "0.5"});
    Sox({imaIn, "-e", "ima-adpcm", imaOut});
    WavData const imaWav = Read_Wav(imaOut);
    // A sine at half scale has an RMS level of about -9 dB. Volume 0x2000 takes off another 10 dB,
    // and pan 0x3000 does so on the left only. The -1000 entry marks a side that must be silent,
    // and pitch 150 turns 441 Hz into 661.5 Hz.
    struct Case {
        char const* name;
        int rate, channels, bytesPerSample;
        bool ima;
        int volume, pan, pitch;
        double left, right, hz;
        double within;
    } const cases[] = {
        {"full volume, centre", 22050, 1, 2, false, 0x4000, 0x2000, 100, -9.0, -9.0, 441, 0.2},
        {"volume 0x2000", 22050, 1, 2, false, 0x2000, 0x2000, 100, -19.1, -19.1, 441, 0.2},
        {"pan 0x3000", 22050, 1, 2, false, 0x4000, 0x3000, 100, -19.1, -9.0, 441, 0.2},
        {"pan 0", 22050, 1, 2, false, 0x4000, 0, 100, -9.0, -1000, 441, 0.2},
        {"pitch 150", 22050, 1, 2, false, 0x4000, 0x2000, 150, -9.0, -9.0, 661.5, 0.2},
        {"8-bit mono", 22050, 1, 1, false, 0x4000, 0x2000, 100, -9.0, -9.0, 441, 0.5},
        {"16-bit stereo", 22050, 2, 2, false, 0x4000, 0x2000, 100, -9.0, -9.0, 441, 0.5},
        {"IMA mono", 22050, 1, 2, true, 0x4000, 0x2000, 100, -9.0, -9.0, 441, 0.5},
    };
    int n = 0;
    for (Case const& k : cases) {
        auto sound = k.ima ? Make_Sound(22050, 1, 2, 1, imaWav.blockAlign, imaWav.data)
                           : Make_Sound(k.rate, k.channels, k.bytesPerSample, 0, 0,
                                        Tone(k.rate, k.channels, k.bytesPerSample, 441, 0.5, k.rate));
        AudioChannel* const c = channels[size_t(n)];
        AudioLevelSet(&c->attribs.volume, k.volume);
        AudioLevelSet(&c->attribs.pan, k.pan);
        AudioLevelSet(&c->attribs.pitch, k.pitch);
        ASSERT_EQ(Play(c, *sound), 0u) << k.name;
        std::vector<int16_t> heard;
        // Twenty passes give about 0.66 s, just over the 0.6 s that the measurement needs. At
        // pitch 150 they use 0.99 s of the one-second source, so more passes or a higher pitch
        // would run into its end.
        for (int p = 0; p < 20; ++p) Pass(&heard);
        AudioChannelStop(c);
        std::string const path = dir.file("heard" + std::to_string(n++) + ".wav");
        tv2test::write_stereo_wav(path, 44100, heard);
        double const left = Sox_Figure(path, 1, {"stats"}, "RMS lev dB");
        double const right = Sox_Figure(path, 2, {"stats"}, "RMS lev dB");
        if (k.left < -90)
            EXPECT_LT(left, -90) << k.name;
        else
            EXPECT_NEAR(left, k.left, k.within) << k.name;
        if (k.right < -90)
            EXPECT_LT(right, -90) << k.name;
        else
            EXPECT_NEAR(right, k.right, k.within) << k.name;
        // The mixer holds each source sample: its images above 4 kHz would raise sox's estimate,
        // which is taken from the slope of the signal.
        double const hz = Sox_Figure(path, 1, {"sinc", "-4000", "stat"}, "Rough   frequency");
        // The allowance is 2 percent, about 9 Hz at 441 Hz, because sox's figure is only an
        // estimate.
        EXPECT_NEAR(hz, k.hz, k.hz * 0.02) << k.name;
    }
}

// The mixer doubles each source frame of 22,050 Hz: output frame i is source frame i / 2.
void Expect_Heard(std::vector<int16_t> const& heard, std::vector<uint8_t> const& source, int copies) {
    size_t const frames = source.size() / 4;
    for (size_t i = 0; i < heard.size() / 2; ++i) {
        size_t const src = i / 2;
        int16_t l = 0, r = 0;
        // After the last copy the expected samples stay 0. With 1000 frames and three copies,
        // output frame 2000 is source frame 0 again, and silence starts at output frame 6000.
        // Samples are compared exactly, so the helper suits only full volume, centred pan and
        // unchanged pitch.
        if (src < frames * size_t(copies)) {
            uint8_t const* p = &source[(src % frames) * 4];
            l = int16_t(uint16_t(p[0] | p[1] << 8));
            r = int16_t(uint16_t(p[2] | p[3] << 8));
        }
        ASSERT_EQ(heard[2 * i], l) << "frame " << i;
        ASSERT_EQ(heard[2 * i + 1], r) << "frame " << i;
    }
}

// The sound lasts 45 ms, but its end is noticed only when the play cursor leaves the first ring
// frame. That frame is 5376 source frames. Seven passes play 5092 of them and eight play 5820, so
// the driver reports a stop in pass 8, and the channel's end callback follows one pass later.
TEST_F(Driver, AShortSoundPlaysOnceAndEndsAFrameLater) {
    auto sound = Make_Sound(22050, 2, 2, 0, 0, Tone(22050, 2, 2, 441, 0.5, 1000));
    ASSERT_EQ(sound->bytes.size(), 4000u);
    AudioChannel* const c = channels[0];
    int done = 0;
    c->onSampleDone = [](AudioChannel* ch) {
        ++*static_cast<int*>(ch->userData);
        return 0;
    };
    c->userData = &done;
    ASSERT_EQ(Play(c, *sound), 0u);
    std::vector<int16_t> heard;
    int stoppedAt = 0, doneAt = 0;
    for (int p = 1; p <= 14; ++p) {
        Pass(&heard);
        // Only the first pass in which each event is seen is recorded.
        if (!stoppedAt && audioCheck(c) == 0) stoppedAt = p;
        if (!doneAt && done) doneAt = p;
    }
    // The play cursor crosses the first frame (21,504 bytes, about 244 ms) in the eighth pass.
    EXPECT_EQ(stoppedAt, 8);
    EXPECT_EQ(doneAt, 9);
    EXPECT_FALSE(c->flags & AUDIO_CHANNEL_PLAYING);
    // The recording goes well beyond the sound, so this also proves that the rest of the ring is
    // silent.
    Expect_Heard(heard, sound->bytes, 1);
}

TEST_F(Driver, LoopsPlayWithoutAGap) {
    auto sound = Make_Sound(22050, 2, 2, 0, 0, Tone(22050, 2, 2, 441, 0.5, 1000));
    AudioChannel* const c = channels[0];
    // loops counts repeats after the first playing, so 2 means three copies, 3000 source frames in
    // all. Twelve passes cover 8730, so the silence after the last copy is checked too.
    c->loops = 2;
    ASSERT_EQ(Play(c, *sound), 0u);
    std::vector<int16_t> heard;
    for (int p = 0; p < 12; ++p) Pass(&heard);
    Expect_Heard(heard, sound->bytes, 3);
}

// A ring is kept while the next sound has the same format and is remade when the format changes.
// In both cases the space after the sound must hold silence, which is 0 for 16-bit samples and 128
// for 8-bit ones.
TEST_F(Driver, BuffersAreReusedWhileTheFormatHolds) {
    auto a = Make_Sound(22050, 2, 2, 0, 0, std::vector<uint8_t>(4000, 7));
    auto b = Make_Sound(22050, 2, 2, 0, 0, std::vector<uint8_t>(400, 9));
    auto mono8 = Make_Sound(22050, 1, 1, 0, 0, std::vector<uint8_t>(100, 200));
    AudioChannel* const c = channels[0];
    // Nothing has played on this channel yet, so there is no buffer to resume and the driver must
    // answer with an error.
    EXPECT_EQ(audioResume(c), int(AUDIO_ERROR_NOT_SUPPORTED));
    ASSERT_EQ(Play(c, *a), 0u);
    IDirectSoundBuffer* const first = Of(c)->playBuffer;
    AudioChannelStop(c);
    ASSERT_EQ(Play(c, *b), 0u);
    EXPECT_EQ(c->bufferRecreated, 0);
    EXPECT_EQ(Of(c)->playBuffer, first);
    std::vector<uint8_t> ring = Ring(c);
    EXPECT_EQ(ring[399], 9);
    // This byte held a 7 from the longer first sound. A reused ring that was not cleared past the
    // new data would play that leftover.
    EXPECT_EQ(ring[400], 0);
    EXPECT_EQ(ring.back(), 0);
    AudioChannelStop(c);
    ASSERT_EQ(Play(c, *mono8), 0u);
    EXPECT_EQ(c->bufferRecreated, 1);
    ring = Ring(c);
    EXPECT_EQ(ring[99], 200);
    EXPECT_EQ(ring[100], 128);
    EXPECT_EQ(ring.back(), 128);
    AudioChannelStop(c);
    // Formats without a transfer are refused and the channel does not play.
    auto three = Make_Sound(22050, 3, 2, 0, 0, std::vector<uint8_t>(600, 0));
    auto packed = Make_Sound(22050, 1, 2, 2, 512, std::vector<uint8_t>(512, 0));
    EXPECT_EQ(Play(c, *three), AUDIO_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(Play(c, *packed), AUDIO_ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(c->flags & AUDIO_CHANNEL_PLAYING);
}

TEST_F(Driver, PrimaryBufferFormatAndFocus) {
    // The buffer is borrowed from the driver, so the test does not release it.
    IDirectSoundBuffer* const primary = GetPrimaryBuffer();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(GetDirectSoundObject(), AUD_sound_object);
    WAVEFORMATEX w{};
    primary->GetFormat(&w, sizeof w, nullptr);
    EXPECT_EQ(w.nSamplesPerSec, 22050u);
    // Four bytes per frame come from the 16-bit stereo format given to AudioOpenDevice in SetUp.
    EXPECT_EQ(w.nBlockAlign, 4);
    EXPECT_EQ(w.wBitsPerSample, 16);
    // The arguments are rate, bits and channels. 8-bit mono makes a block of 1 byte, so the bytes
    // per second equal the rate.
    AudioSetPrimaryFormat(44100, 8, 1);
    primary->GetFormat(&w, sizeof w, nullptr);
    EXPECT_EQ(w.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(w.nSamplesPerSec, 44100u);
    EXPECT_EQ(w.nChannels, 1);
    EXPECT_EQ(w.nBlockAlign, 1);
    EXPECT_EQ(w.nAvgBytesPerSec, 44100u);
    DWORD status = 0;
    primary->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);
    AudioLoseFocus();
    primary->GetStatus(&status);
    EXPECT_FALSE(status & DSBSTATUS_PLAYING);
    AudioRegainFocus();
    primary->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);
}

// The game thread works the channels while the service thread runs its passes.
TEST_F(Driver, GameThreadAndServiceThreadShareTheChannels) {
    auto sound = Make_Sound(11025, 1, 1, 0, 0, std::vector<uint8_t>(500, 140));
    // Hands the device back to the service thread. From here the passes come from that thread, so
    // this test must not call Pass itself.
    driverThread.serviced = device;
    for (int i = 0; i < 10000; ++i) {
        // Far more reservations are made than the 16 channels there are, so this can succeed
        // throughout only if each released channel becomes available again.
        AudioChannel* const c = AudioDeviceReserveChannel(device, 4096);
        ASSERT_NE(c, nullptr);
        AudioChannelSetSample(c, &sound->sample);
        ASSERT_EQ(AudioChannelStart(c), 0u);
        AudioChannelPause(c);
        AudioChannelResume(c);
        // Two rounds in three release the channel without stopping it first, so both ways of
        // letting go run against the service thread.
        if (i % 3 == 0) AudioChannelStop(c);
        AudioChannelRelease(c);
        // Ten sleeps of 40 ms, each longer than the 33 ms service interval, give the other thread
        // time to run even if the loop itself finishes quickly.
        if (i % 1000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    EXPECT_GT(driverThread.passes.load(), 0);
}

} // namespace
