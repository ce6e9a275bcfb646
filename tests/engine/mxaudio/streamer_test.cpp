// Streamers on the DirectSound driver and the mixer, with the thread's pass, the driver's pass
// and the mixer run in step on a clock of the suite's own: ring and piece sizes, refused plays,
// files loose and in archives, pauses and locks, what is heard (measured by sox), fades,
// starving, and the real thread's start and end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/mixfile.h"
#include "files/pk.h"
#include "mxaudio/audiodsd.h"
#include "mxaudio/streamer.h"
#include "tests/engine/mxaudio/clock_hooks.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/ima_adpcm.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/wav_files.h"
#include "winport/core/host.h"
#include "winport/core/paths.h"
#include "winport/dsound/mixer.h"

namespace streamer_test {

bool Open_Device(int, void (*)(int16_t*, int)) {
    return true;
}
tv2port::Host host{};

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("TV2_NATIVE_DEBUG_LOG", "1", 1);
        host.open_audio = Open_Device;
        tv2port::set_host(&host);
    }
};
auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

constexpr int PASS_FRAMES = 1455; // 33 ms of the mixer's 44,100 Hz
constexpr int PASS_MS = 33;
constexpr int OUT_RATE = 44100;

// Interleaved stereo: `seconds` one-second tones from `first` Hz up in steps of 50 Hz.
std::vector<int16_t> Tones(int rate, int seconds, double first = 200) {
    std::vector<int16_t> out;
    for (int t = 0; t < seconds; ++t) {
        double const hz = first + 50.0 * t;
        for (int i = 0; i < rate; ++i) {
            int16_t const v = int16_t(std::lround(0.5 * 32767 * std::sin(2 * M_PI * hz * i / rate)));
            out.push_back(v);
            out.push_back(v);
        }
    }
    return out;
}

std::string Bytes(std::vector<uint8_t> const& v) {
    return std::string(v.begin(), v.end());
}

// The figure sox prints after `label` for the left side of `path`, trimmed to [at, at + length).
double Sox_Window(std::string const& path, double at, double length, char const* stat,
                  std::string const& label) {
    std::vector<std::string> argv = {"/usr/bin/env",
                                     "sox",
                                     path,
                                     "-n",
                                     "remix",
                                     "1",
                                     "lowpass",
                                     "4000",
                                     "trim",
                                     std::to_string(at),
                                     std::to_string(length),
                                     stat};
    tv2test::ChildResult const r = tv2test::run_child(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    size_t const found = r.output.find(label);
    if (found == std::string::npos) return NAN;
    std::string const rest = r.output.substr(found + label.size());
    size_t const start = rest.find_first_not_of(" :\t");
    if (rest.compare(start, 4, "-inf") == 0) return -1000;
    return std::atof(rest.c_str() + start);
}

// Output frames from the first to the last one that is not silent; -1 when all are.
struct Span {
    long first = -1;
    long last = -1;
};

Span Sounding(std::vector<int16_t> const& stereo) {
    Span s;
    for (size_t i = 0; i < stereo.size(); ++i) {
        if (stereo[i] == 0) continue;
        if (s.first < 0) s.first = long(i / 2);
        s.last = long(i / 2);
    }
    return s;
}

class Streamers : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_unique<mxaudio_test::FakeCounter>(1'000'000, int64_t(1'000'000'000));
        InitAudioTimer();
        AudioSetUp();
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
        // The suite runs the driver's passes and the streamer thread's passes itself.
        driverThread.serviced = nullptr;
        ASSERT_EQ(AudioDeviceCreateChannels(device, 16), 16);
        ASSERT_EQ(AudioStreamerInit(), 1);
        if (!keep_thread) End_Thread();
    }
    void TearDown() override {
        AudioStreamerDeinit();
        EXPECT_EQ(initialized, 0);
        AudioCloseDown();
        clock.reset();
        InitAudioTimer();
    }
    static void End_Thread() {
        thread.quit = 1;
        SetEvent(threadWake);
        while (!thread.exited) Sleep(0);
        WaitForSingleObject(threadHandle, 5000);
        CloseHandle(threadHandle);
        threadHandle = nullptr;
        threadCreated = 0;
    }
    // One driver pass: 33 ms mixed and on the clock, then the driver's service; the streamer
    // thread's pass once a second of the clock.
    void Pass(std::vector<int16_t>* heard = nullptr) {
        std::vector<int16_t> out(2 * PASS_FRAMES);
        tv2port::mix(out.data(), PASS_FRAMES);
        if (heard != nullptr) heard->insert(heard->end(), out.begin(), out.end());
        mxaudio_test::Clock_Hooks().counter += PASS_MS * 1000;
        AUD_service_device(device);
        since_fill += PASS_MS;
        if (since_fill >= 1000) {
            since_fill -= 1000;
            AudioStreamerThreadPass();
        }
    }
    void Run(int ms, std::vector<int16_t>* heard = nullptr) {
        for (int t = 0; t < ms; t += PASS_MS) Pass(heard);
    }
    std::string File(std::string const& name, std::vector<uint8_t> const& bytes) {
        tree.data_file(name, Bytes(bytes));
        // Files written after the first look into the folder are seen only once it is read again.
        tv2port::paths_testing::forget_listings();
        return name;
    }
    static int In_Ring(AudioStreamer* s) { return STM_StreamTotalBytesIn(s->stream); }

    bool keep_thread = false;
    std::unique_ptr<mxaudio_test::FakeCounter> clock;
    tv2test::GameTree tree;
    AudioDevice* device = nullptr;
    int since_fill = 0;
};

TEST_F(Streamers, CreatingRaisesShortRingsAndReservesAChannel) {
    EXPECT_EQ(AudioStreamerCreate(nullptr, 20000), nullptr);
    AudioStreamer* const speech = AudioStreamerCreate(device, 3000);
    AudioStreamer* const music = AudioStreamerCreate(device, 20000);
    ASSERT_NE(speech, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(speech->bufferTime, 7000u);
    EXPECT_EQ(music->bufferTime, 20000u);
    EXPECT_EQ(speech->channel->type, AUDIO_STREAMER_CHANNEL);
    EXPECT_EQ(speech->channel->userData, speech);
    EXPECT_NE(speech->channel, music->channel);
    EXPECT_STREQ(AudioStreamerName(speech), "Audio Stream");
    // Newest first.
    EXPECT_EQ(ListFirstItem(&streams), &music->node);

    std::string const hundred(100, 'n');
    AudioStreamerSetName(speech, hundred.c_str());
    EXPECT_EQ(std::string(AudioStreamerName(speech)), std::string(79, 'n'));

    AudioChannel* const channel = speech->channel;
    AudioStreamerDestroy(speech);
    EXPECT_EQ(channel->type, AUDIO_CHANNEL_STANDARD);
    EXPECT_EQ(channel->onNextFrame, nullptr);
    EXPECT_EQ(ListFirstItem(&streams), &music->node);
    EXPECT_EQ(ListNodeNext(&music->node), nullptr);
}

// Ring, first fill and piece sizes, worked out from the formats: bytes = bytes per second × ms
// / 1000, rounded down; the channel's frame is 264 ms and its buffer 1056 ms.
TEST_F(Streamers, RingFirstFillAndPieceSizes) {
    struct Case {
        int rate;
        int seconds;
        int ms;
        int ring, fill, first, piece;
        bool filling; // after the thread's first pass: the rest of the file does not fit
    } const cases[] = {
        {22050, 12, 20000, 1764000, 352800, 23284, 46569, false},
        {22050, 1, 20000, 1764000, 88200, 23284, 46569, false},
        {44100, 6, 20000, 3528000, 705600, 46569, 93139, false},
        {22050, 12, 7000, 617400, 352800, 23284, 46569, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.seconds << " s, " << c.ms << " ms");
        AudioStreamer* const s = AudioStreamerCreate(device, c.ms);
        ASSERT_NE(s, nullptr);
        std::string const name = File("size" + std::to_string(c.rate) + ".wav",
                                      tv2test::stereo_wav(c.rate, Tones(c.rate, c.seconds)));
        ASSERT_EQ(AudioStreamerPlayWAV(s, name.c_str(), 0), 1);
        EXPECT_EQ(STM_StreamTotalBytes(s->stream), c.ring);
        EXPECT_EQ(s->dataSize, c.rate * 4 * c.seconds);
        EXPECT_EQ(s->bytesLeft, s->dataSize - c.fill);
        EXPECT_EQ(s->dataStart, 44);
        EXPECT_EQ(s->sample.bytes, c.first);
        EXPECT_EQ(s->frameSize, c.piece);
        // The driver's start has taken the first piece and the next one out of the ring.
        EXPECT_EQ(In_Ring(s), c.fill - c.first - c.piece);
        // The filling bit stays set even when the first fill took the whole file.
        EXPECT_EQ(s->flags.load(), AUDIO_STREAMER_PLAYING | AUDIO_STREAMER_FILLING);
        EXPECT_EQ(s->startTime, s->endTime.load());
        AudioStreamerThreadPass();
        EXPECT_EQ((s->flags & AUDIO_STREAMER_FILLING) != 0, c.filling);
        AudioStreamerDestroy(s);
    }
}

// Pieces of two frames at most, the one before the wrap cut at the ring's end: on a ring of
// 617,400 bytes after a first piece of 23,284, twelve of 46,569 end at 582,112 and the next
// piece holds the 35,288 bytes up to the end.
std::vector<std::pair<long, int>> Pieces;
uint8_t const* Ring_Start = nullptr;

int Recording_Next_Frame(AudioChannel* channel) {
    int const result = streamNextFrame(channel);
    if (channel->frameBytes > 0) Pieces.emplace_back(long(channel->data - Ring_Start), channel->frameBytes);
    return result;
}

TEST_F(Streamers, PiecesEndAtTheWrap) {
    AudioStreamer* const s = AudioStreamerCreate(device, 7000);
    s->channel->onNextFrame = Recording_Next_Frame;
    Pieces.clear();
    std::string const name = File("wrap.wav", tv2test::stereo_wav(22050, Tones(22050, 12)));
    // The ring is made by the first play; the second one keeps it.
    ASSERT_EQ(AudioStreamerPlayWAV(s, name.c_str(), 0), 1);
    Ring_Start = s->stream->access[1].sbuffer->data;
    Pieces.clear();
    ASSERT_EQ(AudioStreamerPlayWAV(s, name.c_str(), 0), 1);
    EXPECT_EQ(s->stream->access[1].sbuffer->data, Ring_Start) << "a ring of the same size is kept";
    EXPECT_EQ(s->stream->numBuffers, 1);
    while (AudioStreamerIsPlaying(s)) Pass();
    std::vector<std::pair<long, int>> const pieces = Pieces;
    ASSERT_GT(pieces.size(), 20u);
    bool wrapped = false;
    for (auto const& [at, bytes] : pieces) {
        EXPECT_LE(bytes, 46569);
        EXPECT_LE(at + bytes, 617400);
        if (at == 582112) {
            EXPECT_EQ(bytes, 35288);
            wrapped = true;
        }
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(pieces[0], std::make_pair(23284L, 46569));
}

TEST_F(Streamers, RefusedPlaysReturnZeroWithTheAccessesReleased) {
    AudioStreamer* const s = AudioStreamerCreate(device, 7000);
    std::string const good = File("good.wav", tv2test::stereo_wav(22050, Tones(22050, 2)));
    std::string const bad = File("bad.wav", std::vector<uint8_t>(100, 'x'));
    std::string const empty =
        File("empty.wav",
             tv2test::wav_file({{"fmt ", tv2test::wav_format_record(1, 2, 22050, 4, 16, 16)}, {"data", {}}}));
    auto idle = [&] {
        EXPECT_FALSE(AudioStreamerIsPlaying(s));
        EXPECT_EQ(s->writeAccess, nullptr);
        EXPECT_EQ(s->readAccess, nullptr);
        EXPECT_EQ(s->stream->access[0].acquired, 0);
        EXPECT_EQ(s->stream->access[1].acquired, 0);
    };
    EXPECT_EQ(AudioStreamerPlayWAV(s, "missing.wav", 0), 0);
    idle();
    EXPECT_EQ(AudioStreamerPlayWAV(s, bad.c_str(), 0), 0);
    idle();
    // The refused file stays open until the next play.
    EXPECT_NE(s->file, nullptr);
    EXPECT_EQ(AudioStreamerPlayWAV(s, empty.c_str(), 0), 0);
    idle();

    // An access held by someone else.
    ASSERT_EQ(AudioStreamerPlayWAV(s, good.c_str(), 0), 1);
    AudioStreamerStop(s);
    EXPECT_FALSE(AudioStreamerIsPlaying(s));
    EXPECT_NE(s->readAccess, nullptr);
    EXPECT_EQ(AudioStreamerPlayWAV(s, "missing.wav", 0), 0);
    idle();
    STM_ACCESS* const held = STM_StreamAcquireAccess(s->stream, 1);
    ASSERT_EQ(s->readAccess, nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(AudioStreamerPlayWAV(s, good.c_str(), 0), 0);
    EXPECT_FALSE(AudioStreamerIsPlaying(s));
    EXPECT_EQ(s->writeAccess, nullptr);
    EXPECT_EQ(s->stream->access[0].acquired, 0);
    STM_AccessRelease(held);

    // A locked streamer keeps its play and refuses stops and new files.
    ASSERT_EQ(AudioStreamerPlayWAV(s, good.c_str(), 0), 1);
    Run(330);
    AudioStreamerLock(s);
    EXPECT_EQ(AudioStreamerPlayWAV(s, good.c_str(), 0), 0);
    AudioStreamerStop(s);
    AudioStreamerStopAllStreams();
    EXPECT_TRUE(AudioStreamerIsPlaying(s));
    EXPECT_EQ(s->dataSize, 176400);
    AudioStreamerUnlock(s);
    AudioStreamerUnlock(s);
    EXPECT_EQ(s->lockCount, 0);
    AudioStreamerStop(s);
    EXPECT_FALSE(AudioStreamerIsPlaying(s));
    EXPECT_GT(s->endTime.load(), s->startTime);
}

// A loose file is read before an archive entry of the same name unless only the archives are
// asked; the two differ in length.
TEST_F(Streamers, LooseFilesBeforeArchives) {
    std::vector<uint8_t> const loose = tv2test::stereo_wav(22050, Tones(22050, 1));
    std::vector<uint8_t> const packed = tv2test::stereo_wav(22050, Tones(22050, 2));
    tv2test::MixBytes const mix =
        tv2test::MixBuilder().add("both.wav", packed).add("packed.wav", packed).build();
    tree.data_file("STREAMS.MIX", Bytes(mix));
    File("both.wav", loose);
    auto archive = std::make_unique<MixFileClass>("STREAMS.MIX", &FastKey);
    ASSERT_EQ(archive->Entry_Count(), 2);
    AudioStreamer* const s = AudioStreamerCreate(device, 7000);
    ASSERT_EQ(AudioStreamerPlayWAV(s, "both.wav", 0), 1);
    EXPECT_EQ(s->dataSize, 88200);
    ASSERT_EQ(AudioStreamerPlayWAV(s, "packed.wav", 0), 1);
    EXPECT_EQ(s->dataSize, 176400);
    ASSERT_EQ(AudioStreamerPlayWAV(s, "packed.wav", 1), 1);
    EXPECT_EQ(s->dataSize, 176400);
    Run(2500);
    EXPECT_FALSE(AudioStreamerIsPlaying(s));
    AudioStreamerDestroy(s);
    archive.reset();
}

TEST_F(Streamers, PausesNestAndResumesDoNotGoBelowZero) {
    AudioStreamer* const s = AudioStreamerCreate(device, 7000);
    ASSERT_EQ(
        AudioStreamerPlayWAV(s, File("pause.wav", tv2test::stereo_wav(22050, Tones(22050, 3))).c_str(), 0),
        1);
    AudioStreamerResume(s);
    EXPECT_EQ(s->pauseCount.load(), 0);
    EXPECT_TRUE(AudioStreamerIsPlaying(s));
    AudioStreamerPause(s);
    AudioStreamerPause(s);
    EXPECT_EQ(s->flags & (AUDIO_STREAMER_PLAYING | AUDIO_STREAMER_PAUSED), AUDIO_STREAMER_PAUSED);
    EXPECT_TRUE(s->channel->flags & AUDIO_CHANNEL_PAUSED);
    std::vector<int16_t> heard;
    Run(1500, &heard);
    EXPECT_EQ(Sounding(heard).first, -1);
    AudioStreamerResume(s);
    EXPECT_FALSE(AudioStreamerIsPlaying(s));
    AudioStreamerResume(s);
    EXPECT_TRUE(AudioStreamerIsPlaying(s));
    EXPECT_TRUE(s->channel->flags & AUDIO_CHANNEL_PLAYING);
    // The end of a play forgets its pauses.
    AudioStreamerPause(s);
    AudioStreamerStop(s);
    EXPECT_EQ(s->pauseCount.load(), 0);
    EXPECT_EQ(s->flags.load(), 0u);
}

// What plays: twelve tones of one second, once each and in order, without a gap, then nothing;
// the end stamped within a driver frame and a pass of the last byte's playing.
class HeardStreams : public Streamers, public ::testing::WithParamInterface<bool> {};

TEST_P(HeardStreams, TwelveTonesInOrder) {
    bool const ima = GetParam();
    std::vector<int16_t> const tones = Tones(22050, 12);
    std::vector<uint8_t> const file =
        ima ? tv2test::ima_wav(tones, 2, 22050, 1024) : tv2test::stereo_wav(22050, tones);
    AudioStreamer* const s = AudioStreamerCreate(device, 7000);
    ASSERT_EQ(AudioStreamerPlayWAV(s, File("tones.wav", file).c_str(), 0), 1);
    EXPECT_EQ(s->format.compression, ima ? 1u : 0u);
    uint64_t const heardStart = AudioGetTime();
    std::vector<int16_t> heard;
    while (AudioStreamerIsPlaying(s) && heard.size() < size_t(2 * OUT_RATE * 16)) Pass(&heard);
    ASSERT_FALSE(AudioStreamerIsPlaying(s));
    Run(500, &heard);
    Span const span = Sounding(heard);
    ASSERT_GE(span.first, 0);
    double const length = double(span.last - span.first + 1) / OUT_RATE;
    // The last block of the ADPCM file is padded with silence.
    EXPECT_NEAR(length, 12.0, ima ? 0.05 : 0.01);

    std::string const path = tree.dir().file(std::string("heard_") + TV2_EDITION_WORD + ".wav");
    tv2test::write_stereo_wav(path, OUT_RATE, heard);
    double const start = double(span.first) / OUT_RATE;
    for (int t = 0; t < 12; ++t) {
        SCOPED_TRACE(testing::Message() << "second " << t);
        double const hz = Sox_Window(path, start + t + 0.1, 0.8, "stat", "Rough   frequency");
        EXPECT_NEAR(hz, 200 + 50 * t, 0.04 * (200 + 50 * t));
        EXPECT_GT(Sox_Window(path, start + t, 1.0, "stats", "RMS lev dB"), -40);
    }

    double const lastPlayed = double(heardStart) + double(span.last) * 1000.0 / OUT_RATE;
    double const end = double(AudioStreamerEndTimeStamp(s));
    EXPECT_GE(end, lastPlayed - 2);
    EXPECT_LE(end, lastPlayed + 244 + PASS_MS + 2);
}

INSTANTIATE_TEST_SUITE_P(PcmAndIma, HeardStreams, ::testing::Values(false, true),
                         [](testing::TestParamInfo<bool> const& info) { return info.param ? "Ima" : "Pcm"; });

TEST_F(Streamers, FadesAndTheAllFadedAnswer) {
    EXPECT_EQ(AudioStreamerAllFaded(), 1);
    AudioStreamer* const idle = AudioStreamerCreate(device, 7000);
    AudioStreamer* const s = AudioStreamerCreate(device, 7000);
    AudioStreamerFadeOut(idle);
    EXPECT_EQ(AudioStreamerIsFading(idle), 0);
    EXPECT_EQ(AudioStreamerAllFaded(), 1);
    AudioStreamerFadeIn(idle);

    ASSERT_EQ(
        AudioStreamerPlayWAV(s, File("fade.wav", tv2test::stereo_wav(22050, Tones(22050, 6))).c_str(), 0), 1);
    std::vector<int16_t> heard;
    Run(1980, &heard);
    EXPECT_EQ(AudioStreamerAllFaded(), 1);
    AudioStreamerWaitForFade(s);
    size_t const fadeAt = heard.size() / 2;
    AudioStreamerFadeOutAllStreams();
    EXPECT_EQ(AudioStreamerIsFading(s), 1);
    EXPECT_EQ(AudioStreamerAllFaded(), 0);
    Run(1650, &heard);
    EXPECT_EQ(AudioStreamerIsFading(s), 0);
    EXPECT_EQ(AudioStreamerAllFaded(), 1);
    EXPECT_TRUE(AudioStreamerIsPlaying(s));

    std::string const path = tree.dir().file(std::string("faded_") + TV2_EDITION_WORD + ".wav");
    tv2test::write_stereo_wav(path, OUT_RATE, heard);
    double const at = double(fadeAt) / OUT_RATE;
    EXPECT_GT(Sox_Window(path, at - 0.5, 0.5, "stats", "RMS lev dB"), -12);
    EXPECT_LT(Sox_Window(path, at + 1.1, 0.5, "stats", "RMS lev dB"), -60);
    AudioStreamerFadeInAllStreams();
    EXPECT_EQ(AudioStreamerIsFading(s), 1);
}

// Starved, a streamer plays what its ring holds and then ends, within the ring's length.
TEST_F(Streamers, StarvingEndsPlaysWithinTheRing) {
    AudioStreamer* const s = AudioStreamerCreate(device, 7000);
    ASSERT_EQ(
        AudioStreamerPlayWAV(s, File("long.wav", tv2test::stereo_wav(22050, Tones(22050, 14))).c_str(), 0),
        1);
    // Just before the thread's next pass the ring holds less than its length ahead of what plays.
    Run(2000);
    while (since_fill < 950) Pass();
    AudioStreamerStarve();
    uint64_t const starved = AudioGetTime();
    EXPECT_EQ(s->flags & AUDIO_STREAMER_FILLING, 0u);
    EXPECT_GT(s->bytesLeft, 0);
    int const left = s->bytesLeft;
    while (AudioStreamerIsPlaying(s) && AudioGetTime() < starved + 10000) Pass();
    EXPECT_FALSE(AudioStreamerIsPlaying(s));
    EXPECT_EQ(s->bytesLeft, left);
    EXPECT_GT(s->endTime.load(), starved);
    // The driver ends the channel within one of its frames (244 ms) and a pass of the last byte.
    EXPECT_LE(s->endTime.load(), starved + 7000 + 244 + PASS_MS);
}

// The module on its real thread: the thread fills what it finds, and the shutdown ends a
// playing streamer, also a locked one, and returns once the thread is gone.
class ThreadedStreamers : public Streamers {
protected:
    void SetUp() override {
        keep_thread = true;
        Streamers::SetUp();
    }
};

TEST_F(ThreadedStreamers, TheThreadFillsAndTheShutdownEndsIt) {
    EXPECT_EQ(threadCreated, 1);
    EXPECT_EQ(thread.period, 1000u);
    EXPECT_EQ(thread.service.interval, 1000u);
    EXPECT_EQ(thread.service.mustServiceInterval, 4000u);
    EXPECT_EQ(thread.service.resetInterval, 4000u);
    AudioStreamer* const s = AudioStreamerCreate(device, 7000);
    AudioStreamer* const locked = AudioStreamerCreate(device, 7000);
    std::string const name = File("thread.wav", tv2test::stereo_wav(22050, Tones(22050, 6)));
    ASSERT_EQ(AudioStreamerPlayWAV(s, name.c_str(), 0), 1);
    ASSERT_EQ(AudioStreamerPlayWAV(locked, name.c_str(), 0), 1);
    AudioStreamerLockAllStreams();
    while (thread.started == 0) Sleep(1);
    // A pass counts once it has slept: two counts make sure one whole pass came after the plays.
    int const passes = thread.passes;
    while (thread.passes < passes + 2) Sleep(5);
    // The passes after the first fill read the rest of both files: they fit their rings. Read
    // under the module's lock, which the thread's fills take.
    EnterCriticalSection(&streamLock);
    EXPECT_EQ(s->bytesLeft, 0);
    EXPECT_EQ(locked->bytesLeft, 0);
    EXPECT_EQ(In_Ring(s), 6 * 88200 - 23284 - 46569);
    EXPECT_EQ(s->flags & AUDIO_STREAMER_FILLING, 0u);
    LeaveCriticalSection(&streamLock);
    AudioStreamerDeinit();
    EXPECT_EQ(thread.exited, 1);
    EXPECT_EQ(threadCreated, 0);
    EXPECT_EQ(initialized, 0);
    EXPECT_EQ(ListFirstItem(&streams), nullptr);
    AudioSearch search{};
    for (AudioChannel* c = AudioDeviceFirstChannel(device, &search); c != nullptr;
         c = AudioDeviceNextChannel(&search)) {
        EXPECT_EQ(c->type, AUDIO_CHANNEL_STANDARD);
        EXPECT_EQ(c->flags & (AUDIO_CHANNEL_PLAYING | AUDIO_CHANNEL_PAUSED), 0u);
    }
    // The all-streams operations do nothing once the module is down.
    EXPECT_EQ(AudioStreamerAllFaded(), 1);
    AudioStreamerStarve();
}

} // namespace streamer_test
