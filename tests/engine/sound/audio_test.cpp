// The game's audio interface on the DirectSound driver and the software mixer: the start-up with
// and without a device, a bank or the expansion's archive, the 33 ms service, named sounds,
// focus, pauses that nest or do not, the group fades, and starting and stopping twenty times.
#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <string>
#include <vector>

#include "files/mixfile.h"
#include "files/pk.h"
#include "game/init.h"
#include "mxaudio/audevent_records.h"
#include "mxaudio/audidx.h"
#include "mxaudio/audiodsd.h"
#include "mxaudio/streamer.h"
#include "sound/audio.h"
#include "tests/engine/sound/test_streamer.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/sound_bank.h"
#include "tests/fixtures/wav_files.h"
#include "winport/core/host.h"
#include "winport/core/paths.h"

namespace game_audio {

// What the wrapped calls saw.
struct Calls {
    int suspends = 0, theme_resumes = 0, aux_pauses = 0, aux_resumes = 0;
    int sound_pauses = 0, sound_resumes = 0, speech_inits = 0, aux_inits = 0;
    int mouse = 0, call_backs = 0;
    bool chrono = false;
    // The mouse service calls the audio service again, as a waiting loop inside it would.
    bool nest = false;
    uint32_t nested_stamp = 0;
    // The group level's value at each call of the background service, with the clock.
    std::vector<std::pair<uint64_t, uint32_t>> levels;
};
Calls calls;

} // namespace game_audio

using game_audio::calls;

extern "C" {
void __real__Z13Theme_Suspendv();
void __real__Z12Theme_Resumev();
void __real__Z16Aux_Stream_Pausev();
void __real__Z17Aux_Stream_Resumev();
int __real__Z11Speech_Initv();
int __real__Z15Aux_Stream_Initv();
// The speech suites let these through to the speech.
void __wrap__Z13Theme_Suspendv() {
    ++calls.suspends;
    if (sound_test::ForwardAudioWraps) __real__Z13Theme_Suspendv();
}
void __wrap__Z12Theme_Resumev() {
    ++calls.theme_resumes;
    if (sound_test::ForwardAudioWraps) __real__Z12Theme_Resumev();
}
void __wrap__Z16Aux_Stream_Pausev() {
    ++calls.aux_pauses;
    if (sound_test::ForwardAudioWraps) __real__Z16Aux_Stream_Pausev();
}
void __wrap__Z17Aux_Stream_Resumev() {
    ++calls.aux_resumes;
    if (sound_test::ForwardAudioWraps) __real__Z17Aux_Stream_Resumev();
}
void __wrap__Z15Sound_Pause_Allv() {
    ++calls.sound_pauses;
}
void __wrap__Z16Sound_Resume_Allv() {
    ++calls.sound_resumes;
}
int __wrap__Z11Speech_Initv() {
    ++calls.speech_inits;
    return sound_test::ForwardAudioWraps ? __real__Z11Speech_Initv() : 1;
}
int __wrap__Z15Aux_Stream_Initv() {
    ++calls.aux_inits;
    return sound_test::ForwardAudioWraps ? __real__Z15Aux_Stream_Initv() : 1;
}
bool __wrap__ZN18ChronoScreenEffect6ActiveEv() {
    return calls.chrono;
}
void __wrap__Z24Process_Mouse_Unthreadedv() {
    ++calls.mouse;
    if (calls.nest) {
        Audio_Update();
        calls.nested_stamp = frameStamp;
    }
}
void __wrap__Z9Call_Backv() {
    ++calls.call_backs;
    calls.levels.emplace_back(AudioGetTime(), uint32_t(AudioGroupAttribs1->volume.value.load()) >> 16);
    Sleep(1);
}
} // extern "C"

namespace game_audio {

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

std::string Bytes(std::vector<uint8_t> const& v) {
    return std::string(v.begin(), v.end());
}

std::vector<tv2test::BankSample> Samples(int count) {
    std::vector<tv2test::BankSample> out;
    for (int i = 0; i < count; ++i)
        out.push_back(tv2test::pcm_sample("tone" + std::to_string(i), 22050, 1, 16,
                                          tv2test::bank_tone(22050, 1, 300 + 100 * i, 0.5, 22050 * 5)));
    return out;
}

// An archive holding a bank of `count` samples.
std::string Bank_Mix(int count) {
    tv2test::SoundBankFiles const bank = tv2test::sound_bank(Samples(count));
    return Bytes(tv2test::MixBuilder().add("audio.idx", bank.idx).add("audio.bag", bank.bag).build());
}

int Threads() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// A thread that has ended may linger a moment in the process's list.
int Settled_Threads() {
    int n = Threads();
    for (int i = 0; i < 50; ++i) {
        Sleep(10);
        int const now = Threads();
        if (now == n) break;
        n = now;
    }
    return n;
}

class GameAudio : public ::testing::Test {
protected:
    void SetUp() override { calls = Calls{}; }
    void TearDown() override {
        Audio_Shutdown();
        EXPECT_EQ(AudioMainDevice, nullptr);
        EXPECT_EQ(AudioIDX, nullptr);
        EXPECT_EQ(AudioMix, nullptr);
        EXPECT_EQ(initialized, 0);
        EXPECT_EQ(thread_created, 0);
        AudioFocusLocks = 0;
        calls = Calls{};
    }
    void Data(std::string const& name, std::string const& bytes) {
        tree.data_file(name, bytes);
        tv2port::paths_testing::forget_listings();
    }
    // A playing sound effect of the bank, on a standard channel.
    AudioEvent* Play_Effect() {
        AudioEventType* const type = AudioEventTypeFind("Hum");
        AudioEventTypeAddSample(type, "tone0");
        Play_Named_Sound("hum", 256);
        AudioEvent* const event = Event_Of(ListFirstItem(&audioEvents));
        for (int i = 0;
             i < 100 && (event->channel == nullptr || !(event->channel->flags & AUDIO_CHANNEL_PLAYING));
             ++i) {
            Sleep(40);
            Audio_Update();
        }
        return event;
    }
    static AudioEvent* Event_Of(ListNode* n) { return reinterpret_cast<AudioEvent*>(n); }

    tv2test::GameTree tree;
};

TEST_F(GameAudio, WithoutAudioNothingPlaysButEveryStepRuns) {
    EXPECT_TRUE(Audio_Init(0));
    EXPECT_EQ(AudioGetDevice(), nullptr);
    EXPECT_FALSE(AudioDeviceAvailable());
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(audioEventsReady, 1);
    EXPECT_EQ(calls.speech_inits, 1);
    EXPECT_EQ(calls.aux_inits, 1);
    // The attribute pointers point at their records.
#if TV2_EDITION_QM
    EXPECT_EQ(Audio_Global_Levels, &AudioMasterData);
#else
    EXPECT_EQ(AudioMasterAttribs, &AudioMasterData);
#endif
    EXPECT_EQ(AudioGroupAttribs1, &AudioGroupData1);
    EXPECT_EQ(AudioGroupAttribs2, &AudioGroupData2);

    AudioEventType* const type = AudioEventTypeFind("Nothing");
    Play_Named_Sound("Nothing", 256);
    EXPECT_EQ(ListFirstItem(&audioEvents), nullptr);
    EXPECT_NE(type, nullptr);

    uint32_t const stamp = frameStamp;
    Audio_Update();
    EXPECT_EQ(frameStamp, stamp);
    EXPECT_EQ(calls.mouse, 0);

    Audio_Pause_All();
    Audio_Resume_All();
    Audio_Pause_Channels();
    Audio_Resume_Channels();
    Audio_Stop_Events();
    Audio_Stop_All();
    EXPECT_EQ(calls.sound_pauses, 2);
    EXPECT_EQ(calls.sound_resumes, 2);
    EXPECT_EQ(calls.suspends, 1);
    EXPECT_EQ(calls.aux_pauses, 1);
    EXPECT_EQ(calls.theme_resumes, 1);
    EXPECT_EQ(calls.aux_resumes, 1);
}

TEST_F(GameAudio, TheMainDeviceWithoutABankStillPlaysStreams) {
    EXPECT_TRUE(Audio_Init(1));
    AudioDevice* const device = AudioGetDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(AudioDeviceAvailable());
    EXPECT_EQ(AudioDeviceChannels(device), 16);
    EXPECT_EQ(device->format.kind, 4u);
    EXPECT_EQ(device->format.compression, 0u);
    EXPECT_EQ(device->format.rate, 22050);
    EXPECT_EQ(device->format.channels, 2);
    EXPECT_EQ(device->format.bytesPerSample, 2);
    EXPECT_EQ(device->format.bytesPerSecond, 88200);
#if TV2_EDITION_QM
    EXPECT_EQ(Audio_Global_Levels, &device->attribs);
#else
    EXPECT_EQ(AudioMasterAttribs, &device->attribs);
#endif
    EXPECT_EQ(AudioIDX, nullptr);
    EXPECT_NE(AudioMix, nullptr);
    EXPECT_EQ(eventsOK, 0);
    EXPECT_EQ(AudioEventCreate(AudioEventTypeFind("Refused")), nullptr);

    Data("stream.wav", Bytes(tv2test::pcm_wav(22050, 2, 16, 88200)));
    AudioStreamer* const s = AudioStreamerCreate(device, 3000);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(AudioStreamerPlayWAV(s, "stream.wav", 0), 1);
    EXPECT_TRUE(AudioStreamerIsPlaying(s));
    Audio_Stop_All();
    EXPECT_FALSE(AudioStreamerIsPlaying(s));
}

// The bank comes from the expansion's own archive when there is one; the base edition reads
// only its own.
TEST_F(GameAudio, TheBankArchiveOfEachEdition) {
    Data("AUDIO.MIX", Bank_Mix(3));
    Audio_Init(1);
    ASSERT_NE(AudioIDX, nullptr);
    EXPECT_EQ(AudioIDX->count, 3);
    EXPECT_EQ(eventsOK, 1);
    Audio_Shutdown();

    Data("AUDIOMD.MIX", Bank_Mix(2));
    Audio_Init(1);
    ASSERT_NE(AudioIDX, nullptr);
    EXPECT_EQ(AudioIDX->count, TV2_EDITION_QM ? 2 : 3);
}

TEST_F(GameAudio, TheServiceRunsAtMostEvery33MillisecondsAndNotFromInside) {
    Data("AUDIO.MIX", Bank_Mix(1));
    Audio_Init(1);
    Sleep(40);
    uint32_t const stamp = frameStamp;
    Audio_Update();
    EXPECT_EQ(frameStamp, stamp + 1);
    EXPECT_EQ(calls.mouse, 1);
    Audio_Update();
    EXPECT_EQ(frameStamp, stamp + 1);
    EXPECT_EQ(calls.mouse, 1);
    Sleep(40);
    calls.nest = true;
    Audio_Update();
    calls.nest = false;
    EXPECT_EQ(frameStamp, stamp + 2);
    EXPECT_EQ(calls.nested_stamp, stamp + 2) << "the nested call served nothing";
    EXPECT_EQ(calls.mouse, 2);
    EXPECT_EQ(AudioServiceBusy, 0);
}

// The volume is on a scale of 256, times the type's full volume.
TEST_F(GameAudio, NamedSoundsAtTheirVolume) {
    Data("AUDIO.MIX", Bank_Mix(1));
    Audio_Init(1);
    AudioEventType* const type = AudioEventTypeFind("Chime");
    AudioEventTypeAddSample(type, "tone0");
    AudioEventTypeSetVolume(type, 0x3000);
    struct {
        int volume;
        unsigned level;
    } const cases[] = {{256, 0x3000}, {300, 0x3000}, {128, 0x1800}, {64, 0xC00}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.volume);
        AudioKillAllEvents();
        Play_Named_Sound("CHIME", c.volume);
        ListNode* const n = ListFirstItem(&audioEvents);
        ASSERT_NE(n, nullptr);
        AudioEvent* const event = Event_Of(n);
        EXPECT_EQ(event->type, type);
        EXPECT_EQ(AudioLevelGetVal(&event->attribs.volume), c.level);
    }
    AudioKillAllEvents();
    Play_Named_Sound("Unknown", 256);
    EXPECT_EQ(ListFirstItem(&audioEvents), nullptr);
    EXPECT_EQ(AudioEventClassFind("Unknown"), nullptr) << "no type is made for a name";
}

TEST_F(GameAudio, FocusLossesNest) {
    Audio_Init(1);
    auto playing = [] {
        DWORD status = 0;
        GetPrimaryBuffer()->GetStatus(&status);
        return (status & DSBSTATUS_PLAYING) != 0;
    };
    ASSERT_NE(GetPrimaryBuffer(), nullptr);
    EXPECT_TRUE(playing());
    Audio_Focus_Lose();
    Audio_Focus_Lose();
    EXPECT_FALSE(playing());
    Audio_Focus_Regain();
    EXPECT_FALSE(playing());
    EXPECT_EQ(AudioFocusLocks, 1);
    Audio_Focus_Regain();
    EXPECT_TRUE(playing());
    Audio_Focus_Regain();
    EXPECT_EQ(AudioFocusLocks, 0);
    EXPECT_TRUE(playing());
}

// The events' pauses count and the channels' do not: one resume after two pauses plays the
// channels again while the events stay paused.
TEST_F(GameAudio, PausesOfEventsNestAndOfChannelsDoNot) {
    Data("AUDIO.MIX", Bank_Mix(1));
    Audio_Init(1);
    AudioEvent* const event = Play_Effect();
    AudioChannel* const channel = event->channel;
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(channel->flags & AUDIO_CHANNEL_PLAYING);
    Audio_Pause_All();
    Audio_Pause_All();
    EXPECT_TRUE(channel->flags & AUDIO_CHANNEL_PAUSED);
    EXPECT_TRUE(AudioEventIsPaused(event));
    Audio_Resume_All();
    EXPECT_TRUE(channel->flags & AUDIO_CHANNEL_PLAYING);
    EXPECT_TRUE(AudioEventIsPaused(event));
    Audio_Resume_All();
    EXPECT_FALSE(AudioEventIsPaused(event));
    EXPECT_EQ(calls.suspends, 2);
    EXPECT_EQ(calls.aux_pauses, 2);
    EXPECT_EQ(calls.theme_resumes, 2);
    EXPECT_EQ(calls.aux_resumes, 2);

    // While the chrono effect runs, the expansion lets the effects play on and still pauses the
    // speech and the taunts.
    calls.chrono = true;
    Audio_Pause_All();
    EXPECT_EQ(bool(channel->flags & AUDIO_CHANNEL_PLAYING), bool(TV2_EDITION_QM));
    EXPECT_EQ(bool(AudioEventIsPaused(event)), !TV2_EDITION_QM);
    EXPECT_EQ(calls.suspends, 3);
    EXPECT_EQ(calls.aux_pauses, 3);
    calls.chrono = false;
    Audio_Resume_All();

    Audio_Stop_Events();
    EXPECT_EQ(ListFirstItem(&audioEvents), nullptr);
    EXPECT_FALSE(channel->flags & (AUDIO_CHANNEL_PLAYING | AUDIO_CHANNEL_PAUSED));
}

// What the mission's sound wind-down does with group 1: faded to nothing by the driver within
// a fade's second, the wait ending with it.
TEST_F(GameAudio, GroupOneFadesToNothingWithinASecond) {
    Audio_Init(1);
    AudioLevel* const level = &AudioGroupAttribs1->volume;
    uint64_t const start = AudioGetTime();
#if TV2_EDITION_QM
    Audio_Level_Fade_To_Zero(level);
#else
    AudioLevelMute(level);
#endif
    AudioLevelWaitFade(level);
    uint64_t const waited = AudioGetTime() - start;
    EXPECT_GE(waited, 900u);
    EXPECT_LE(waited, 1000u + 20);
    // The driver's next pass at the latest has brought it to nothing.
    Sleep(2 * 33);
    EXPECT_EQ(uint32_t(level->value.load()) >> 16, 0u);
    ASSERT_FALSE(calls.levels.empty());
    EXPECT_GT(calls.levels.front().second, 0x3000u);
    AudioLevelSet(level, 0x4000);
    EXPECT_EQ(AudioLevelGetVal(level), 0x4000u);
}

// The launcher may start and end the audio many times in one process.
TEST_F(GameAudio, TwentyStartsAndShutdownsLeaveNothingBehind) {
    Data("AUDIO.MIX", Bank_Mix(2));
    // Whatever the first start sets up for good is counted in.
    Audio_Init(1);
    Audio_Shutdown();
    int const before = Settled_Threads();
    for (int i = 0; i < 20; ++i) {
        Audio_Init(1);
        ASSERT_NE(AudioGetDevice(), nullptr);
        AudioStreamer* const s = AudioStreamerCreate(AudioGetDevice(), 3000);
        ASSERT_NE(s, nullptr);
        ScoresMix = new MixFileClass(nullptr, &FastKey);
        Audio_Shutdown();
        EXPECT_EQ(ScoresMix, nullptr);
        EXPECT_EQ(AudioGetDevice(), nullptr);
        EXPECT_EQ(threadCreated, 0);
        EXPECT_EQ(thread_created, 0);
    }
    EXPECT_LE(Settled_Threads(), before);
}

} // namespace game_audio
