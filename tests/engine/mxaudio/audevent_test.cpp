// Sound events on a bank the suite writes, played through the DirectSound driver in step with the
// mixer on a clock of the suite's own: keywords, limits, volumes and loudness compression, the
// choice of samples (what is heard, measured by sox), controllers, the pool, and a seeded run
// checked pass by pass, also beside the driver's service thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mxaudio/audcache.h"
#include "mxaudio/audevent_records.h"
#include "mxaudio/audiodsd.h"
#include "mxaudio/audidx.h"
#include "tests/engine/mxaudio/clock_hooks.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/sound_bank.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/wav_files.h"
#include "winport/core/host.h"
#include "winport/dsound/mixer.h"

namespace {

// It ignores both arguments and answers true, so the callback is dropped and nothing in the
// background pulls audio. Sound is mixed when a test calls tv2port::mix itself.
bool Events_Open_Device(int, void (*)(int16_t*, int)) {
    return true;
}
tv2port::Host events_host{};

// GoogleTest runs this once before the first test, so the host is in place before a fixture opens
// a device. The framework owns the environment object once it is added, and events_host is a
// global because set_host is given its address.
class EventsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("TV2_NATIVE_DEBUG_LOG", "1", 1);
        events_host.open_audio = Events_Open_Device;
        tv2port::set_host(&events_host);
    }
};
auto* const events_environment = ::testing::AddGlobalTestEnvironment(new EventsEnvironment);

// A level keeps its figure in the upper 16 bits: 8192 is stored as 0x20000000. The cast to
// unsigned makes the shift a plain one, and the low 16 bits are dropped.
int Level_Value(AudioLevel const& level) {
    return int(uint32_t(level.value.load()) >> 16);
}

constexpr int EVENT_PASS_FRAMES = 1455; // 33 ms of the mixer's 44,100 Hz
constexpr int RATE = 22050;

// The length in samples is cut to a whole number: 0.2 s gives 4410 samples, and 0.05 s gives 1102
// out of 1102.5.
tv2test::BankSample Tone_Sample(char const* name, double hz, double seconds) {
    return tv2test::pcm_sample(name, RATE, 1, 16, tv2test::bank_tone(RATE, 1, hz, 0.5, int(seconds * RATE)));
}

// The tests that listen tell samples apart by pitch, so tone300, tone500 and tone700 must stay
// further apart than the 5% tolerance. The lengths matter as well: expected durations and pass
// counts are worked out from them.
std::vector<tv2test::BankSample> Bank_Samples() {
    return {Tone_Sample("tone300", 300, 0.2), Tone_Sample("tone500", 500, 0.2),
            Tone_Sample("tone700", 700, 0.2), Tone_Sample("long", 300, 2.0),
            Tone_Sample("b0", 400, 0.1),      Tone_Sample("b1", 500, 0.1),
            Tone_Sample("b2", 600, 0.1),      Tone_Sample("outro", 800, 0.1),
            Tone_Sample("short", 450, 0.05),  Tone_Sample("mid", 350, 0.5)};
}

// The figure sox prints after `label` for the left side of `path` through `effects`.
double Sox_Left(std::string const& path, std::vector<std::string> const& effects, char const* stat,
                std::string const& label) {
    // Through a 4 kHz low-pass: the mixer holds each source sample, whose steps sound too.
    std::vector<std::string> argv = {"/usr/bin/env", "sox", path, "-n", "remix", "1", "lowpass", "4000"};
    // Sox applies effects in the order given, so the measuring effect must come last to see the
    // result of the others.
    argv.insert(argv.end(), effects.begin(), effects.end());
    argv.push_back(stat);
    // With a 10 ms window, the "RMS Tr dB" figure is the level of the quietest 10 ms, which is how
    // a short gap shows up.
    if (std::string(stat) == "stats") {
        argv.push_back("-w");
        argv.push_back("0.01");
    }
    tv2test::ChildResult const r = tv2test::run_child(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    size_t const at = r.output.find(label);
    // Comparisons with NAN are false, so a label that sox did not print fails the caller's
    // EXPECT_NEAR or EXPECT_GT and does not pass as 0.
    if (at == std::string::npos) return NAN;
    std::string const rest = r.output.substr(at + label.size());
    size_t const start = rest.find_first_not_of(" :\t");
    // Sox gives the level of pure silence as -inf. It is turned into a finite figure far below the
    // bound a test compares with.
    if (rest.compare(start, 4, "-inf") == 0) return -1000;
    return std::atof(rest.c_str() + start);
}

// Trims the leading and trailing silence, so that times count from the first sound.
std::vector<std::string> Sound_Only(std::vector<std::string> more) {
    // The silence effect with these arguments trims only the start, up to the first 1 ms above 1%.
    // The sound is therefore reversed, trimmed again at what was its end, and reversed back.
    std::vector<std::string> e = {"silence", "1", "0.001", "1%", "reverse",
                                  "silence", "1", "0.001", "1%", "reverse"};
    e.insert(e.end(), more.begin(), more.end());
    return e;
}

// Each test gets a freshly opened device, bank and event system. With the fake clock, time moves
// only in Pass, so delays and sample lengths can be counted in passes of 33 ms.
class Events : public ::testing::Test {
protected:
    void SetUp() override { Open(true); }
    void TearDown() override { Close(); }

    // The fake counter goes in before InitAudioTimer, so the timer is set up on the clock the test
    // will use. Events are set up last because they need both the open device and the loaded bank.
    void Open(bool fake_clock) {
        if (fake_clock)
            clock = std::make_unique<mxaudio_test::FakeCounter>(1'000'000, int64_t(1'000'000'000));
        InitAudioTimer();
        AudioSetUp();
        // These attribute sets are globals that outlive a test. Resetting them here keeps a level
        // set by one test, such as the loudness compression, from carrying into the next.
        for (AudioAttribs* a : {&AudioMasterData, &AudioScoreData, &AudioVoiceData, &AudioSoundData,
                                &AudioCompData, &AudioFadeData, &AudioGroupData1, &AudioGroupData2})
            AudioAttribsInit(a);
        ASSERT_NE(AudioLoadSystem(AudioSystemDSD), nullptr);
        AudioFormat f{};
        f.kind = 4;
        f.rate = RATE;
        f.channels = 2;
        f.bytesPerSample = 2;
        AudioFormatUpdate(&f);
        device = AudioOpenDevice(-1, &f);
        ASSERT_NE(device, nullptr);
        // The suite runs the passes itself, in step with the mixer.
        if (fake_clock) driverThread.serviced = nullptr;
        ASSERT_EQ(AudioDeviceCreateChannels(device, 16), 16);
        tv2test::SoundBankFiles const files = tv2test::sound_bank(Bank_Samples(), 2);
        // Both files must be in the tree before Create looks for them under their common base
        // name.
        tree.data_file("audio.idx", std::string(files.idx.begin(), files.idx.end()));
        tree.data_file("audio.bag", std::string(files.bag.begin(), files.bag.end()));
        bank = AudioIDXData::Create("audio", nullptr);
        ASSERT_NE(bank, nullptr);
        ASSERT_EQ(AudioEventSetUp(device, bank), 1);
    }
    // TearDown runs even when an ASSERT stopped Open halfway, hence the check of the bank. Events
    // close first because they were set up on this bank and device. The timer is set up again once
    // the fake counter is gone. Some tests have already closed the events themselves, so that call
    // may be the second one.
    void Close() {
        AudioEventCloseDown();
        if (bank != nullptr) bank->Destroy();
        bank = nullptr;
        AudioCloseDown();
        clock.reset();
        InitAudioTimer();
    }
    // One pass: 33 ms mixed and on the clock, the driver's service, then the events' service.
    void Pass(std::vector<int16_t>* heard = nullptr) {
        // The buffer is interleaved stereo, two values for each frame, and the same layout is
        // appended to `heard` for the WAV files.
        std::vector<int16_t> out(2 * EVENT_PASS_FRAMES);
        tv2port::mix(out.data(), EVENT_PASS_FRAMES);
        if (heard != nullptr) heard->insert(heard->end(), out.begin(), out.end());
        // The counter runs at 1,000,000 ticks a second, so 33,000 ticks are 33 ms, matching the
        // 1455 frames just mixed. If one figure changes without the other, delays and sound drift
        // apart.
        mxaudio_test::Clock_Hooks().counter += 33'000;
        // The driver is served before the events, so in the same pass the events see what became
        // of the frames just mixed.
        AUD_service_device(device);
        AudioServiceAllEvents();
    }
    // AudioEventTypeFind makes the type when the name is new and returns the existing one
    // otherwise, so reusing a name within a test would add to its samples. The control word is set
    // last because it settles the intro and outro counts: without ATTACK or DECAY they go back to
    // 0.
    AudioEventType* Type(char const* name, std::vector<char const*> const& samples, uint32_t control = 0,
                         int intro = 0, int outro = 0) {
        AudioEventType* t = AudioEventTypeFind(name);
        for (char const* s : samples) AudioEventTypeAddSample(t, s);
        AudioEventTypeSetAttack(t, intro);
        AudioEventTypeSetDecay(t, outro);
        AudioEventTypeSetControl(t, control);
        return t;
    }
    // This asks the controller and does not look at the event, because the record of a dead event
    // may already belong to another one.
    static bool Alive(AudioController& c) { return c.GetEvent() != nullptr; }
    // Goes from a playing sample back to its id in the bank by trying each id in the cache. The
    // answer is -1 when no cached item owns the sample.
    int Id_Of(AudioSample* sample) {
        for (int i = 0; i < bank->count; ++i)
            if (AudioCacheItem* item = AudioCacheGetItem(audioCache, i))
                if (AudioCacheItemSample(item) == sample) return i;
        return -1;
    }

    std::unique_ptr<mxaudio_test::FakeCounter> clock;
    // The bank's files live here. Close destroys the bank in TearDown, before the fixture's
    // members are destroyed.
    tv2test::GameTree tree;
    AudioDevice* device = nullptr;
    AudioIDXData* bank = nullptr;
};

TEST(EventKeywords, PrioritiesControlsAndTypes) {
    // Starting at -1 shows that an unknown name still writes a value: the call answers 0 and
    // stores 2, the same value as "Normal".
    int out = -1;
    EXPECT_EQ(AudioPriorityFromName("URGENT", &out), 0);
    EXPECT_EQ(out, 2);
    struct {
        char const* name;
        int value;
    } const priorities[] = {{"LOWEST", 0}, {"low", 1}, {"Normal", 2}, {"HIGH", 3}, {"critical", 4}};
    for (auto const& p : priorities) {
        EXPECT_EQ(AudioPriorityFromName(p.name, &out), 1) << p.name;
        EXPECT_EQ(out, p.value) << p.name;
    }
    EXPECT_EQ(AudioPriorityFromName("HIGH", nullptr), 1);

    // The `before` bits show what each keyword clears as well as sets. LOCAL and SCREEN replace
    // each other (0x20 becomes 0x40 and back), as do SHROUD and UNSHROUD, while AMBIENT adds
    // 0x1000 and keeps 0x20. "normal" is known yet changes nothing, and an unknown word leaves the
    // bits as they were.
    struct {
        char const* name;
        uint32_t before, after;
        int known;
    } const types[] = {
        {"LOCAL", 0x20, 0x40, 1},    {"screen", 0x40, 0x20, 1},    {"UNSHROUD", 0x800, 0x400, 1},
        {"shroud", 0x400, 0x800, 1}, {"AMBIENT", 0x20, 0x1020, 1}, {"GUN_SHY", 0, 0x200, 1},
        {"NOISE_SHY", 1, 0x101, 1},  {"normal", 0x20, 0x20, 1},    {"PLAYER", 0, 0x80, 1},
        {"VIOLENT", 0, 1, 1},        {"MOVEMENT", 0, 2, 1},        {"QUIET", 0, 4, 1},
        {"LOUD", 0, 8, 1},           {"GLOBAL", 0, 0x10, 1},       {"THUNDER", 0x20, 0x20, 0},
    };
    for (auto const& t : types) {
        uint32_t bits = t.before;
        EXPECT_EQ(AudioTypeApplyKeyword(&bits, t.name), t.known) << t.name;
        EXPECT_EQ(bits, t.after) << t.name;
    }
    struct {
        char const* name;
        uint32_t bit;
    } const controls[] = {{"LOOP", 1},         {"random", 2},    {"ALL", 4},      {"PREDELAY", 8},
                          {"interrupt", 0x10}, {"ATTACK", 0x20}, {"DECAY", 0x40}, {"Ambient", 0x80}};
    for (auto const& c : controls) {
        // The word starts with an unrelated bit set, so a keyword that assigned its bit instead of
        // adding it would fail.
        uint32_t bits = 0x100;
        EXPECT_EQ(AudioControlApplyKeyword(&bits, c.name), 1) << c.name;
        EXPECT_EQ(bits, 0x100 | c.bit) << c.name;
    }
    uint32_t bits = 5;
    EXPECT_EQ(AudioControlApplyKeyword(&bits, "SILENT"), 0);
    EXPECT_EQ(bits, 5u);
    EXPECT_EQ(AudioControlApplyKeyword(nullptr, "LOOP"), 1);
}

TEST_F(Events, TypesTheirDefaultsAndSetters) {
    AudioEventType* t = AudioEventTypeFind("Gunfire");
    ASSERT_NE(t, nullptr);
    // Lookup ignores case, and the name keeps the spelling it was first given. AudioEventClassFind
    // searches in the same way but makes nothing, so "other" stays unknown.
    EXPECT_EQ(AudioEventTypeFind("GUNFIRE"), t);
    EXPECT_EQ(AudioEventClassFind("gunfire"), t);
    EXPECT_EQ(AudioEventClassFind("other"), nullptr);
    EXPECT_EQ(t->valid, 1);
    EXPECT_EQ(t->typeFlags, 0x20u);
    EXPECT_EQ(AudioLevelGetVal(&t->volume), 0x4000u);
    EXPECT_EQ(t->priority, 2);
    EXPECT_EQ(t->limit, 3);
    EXPECT_EQ(t->loop, 0);
    EXPECT_EQ(AudioEventTypeRange(t), 10);
    EXPECT_FLOAT_EQ(AudioEventTypeMinVolume(t), 0.2f);
    EXPECT_EQ(AudioEventTypeGetType(t), 0x20u);
    EXPECT_STREQ(AudioEventTypeName(t), "Gunfire");
    // A name is cut to 31 characters. The search has to allow for the same cut, or the second call
    // with all 40 characters would miss the first record and make another.
    std::string const long_name(40, 'n');
    EXPECT_STREQ(AudioEventTypeFind(long_name.c_str())->name, std::string(31, 'n').c_str());
    EXPECT_EQ(AudioEventTypeFind(long_name.c_str()), AudioEventTypeFind(long_name.c_str()));

    // Leading marks such as "#$" are skipped before the name is looked up in the bank.
    EXPECT_EQ(AudioEventTypeAddSample(t, "#$tone300"), 1);
    EXPECT_EQ(t->sampleCount, 1);
    EXPECT_EQ(t->samples[0], bank->FindSampleIndex("tone300"));
    EXPECT_EQ(t->valid, 1);
    testing::internal::CaptureStderr();
    // A sample missing from the bank still answers 1, but it turns the whole type invalid. Whether
    // the name is also reported depends on the edition.
    EXPECT_EQ(AudioEventTypeAddSample(t, "$nothere"), 1);
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(t->valid, 0);
#if TV2_EDITION_QM
    EXPECT_EQ(said.find("Missing"), std::string::npos) << said;
#else
    EXPECT_NE(said.find("Missing sample nothere\n"), std::string::npos) << said;
#endif
    EXPECT_EQ(AudioEventCreate(t), nullptr) << "an invalid type never plays";
    AudioEventType* full = AudioEventTypeFind("Full");
    // A type holds 32 samples, and the same one may be added repeatedly. Only the 33rd call
    // answers 0.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(AudioEventTypeAddSample(full, "short"), 1);
    EXPECT_EQ(AudioEventTypeAddSample(full, "short"), 0);

    AudioEventTypeSetControl(full, 0);
    EXPECT_EQ(full->intro, 0);
    // The counts survive SetControl only together with their control bits. With ATTACK and DECAY
    // set, 3 and 2 are kept and 0 is raised to 1; with LOOP alone, both fall to 0.
    AudioEventTypeSetAttack(full, 3);
    AudioEventTypeSetDecay(full, 2);
    AudioEventTypeSetControl(full, AUDIO_CTRL_ATTACK | AUDIO_CTRL_DECAY);
    EXPECT_EQ(full->intro, 3);
    EXPECT_EQ(full->outro, 2);
    AudioEventTypeSetAttack(full, 0);
    AudioEventTypeSetDecay(full, 0);
    AudioEventTypeSetControl(full, AUDIO_CTRL_ATTACK | AUDIO_CTRL_DECAY);
    EXPECT_EQ(full->intro, 1);
    EXPECT_EQ(full->outro, 1);
    AudioEventTypeSetControl(full, AUDIO_CTRL_LOOP);
    EXPECT_EQ(full->intro, 0);
    EXPECT_EQ(full->outro, 0);
    // LOOP with a loop count of 0 means endless; a count of 2 makes it finite again.
    EXPECT_EQ(AudioEventTypeLoopsForever(full), 1);
    AudioEventTypeSetLoop(full, 2);
    EXPECT_EQ(AudioEventTypeLoopsForever(full), 0);
    // The volume shift is a percentage held to the range 0 to 100, so 150 becomes 100 and -4
    // becomes 0.
    AudioEventTypeSetVShift(full, 150);
    EXPECT_EQ(full->vshift, 100);
    AudioEventTypeSetVShift(full, -4);
    EXPECT_EQ(full->vshift, 0);
    AudioEventTypeSetVolume(full, 0x2000);
    EXPECT_EQ(full->volume.value.load(), 0x2000 << 16);

    // Closed down, nothing answers.
    AudioEventCloseDown();
    EXPECT_EQ(AudioEventTypeFind("Gunfire"), nullptr);
    EXPECT_STREQ(AudioEventTypeName(nullptr), "no events");
    EXPECT_STREQ(AudioEventName(nullptr), "no events");
    EXPECT_EQ(AudioEventTypeRange(nullptr), 0);
    EXPECT_EQ(AudioEventTypeGetType(nullptr), 0u);
}

TEST_F(Events, SetUpCountsThePoolAndTheDumpReports) {
    // The fixture has already set the events up. They are closed and set up again so that the
    // message can be captured.
    AudioEventCloseDown();
    testing::internal::CaptureStderr();
    ASSERT_EQ(AudioEventSetUp(device, bank), 1);
    std::string const said = testing::internal::GetCapturedStderr();
#if TV2_EDITION_QM
    EXPECT_EQ(said.find("mempool"), std::string::npos) << said;
    EXPECT_EQ(MemoryPoolCount(audioEventPool), 300);
#else
    EXPECT_NE(said.find("event mempool size = " + std::to_string(100 * sizeof(AudioEvent)) + "\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(MemoryPoolCount(audioEventPool), 100);
#endif
    AudioEventType* t = Type("Dumped", {"short"});
    // Limit 0 means no limit; the default would be 3, fewer than the five events made here.
    AudioEventTypeSetLimit(t, 0);
    std::vector<AudioEvent*> made;
    for (int i = 0; i < 5; ++i) made.push_back(AudioEventCreate(t));
    // Killing only marks an event. The flush takes it off the list and the count, so five made
    // less two killed leaves 3, while the maximum stays at 5.
    AudioEventKill(made[0]);
    AudioEventKill(made[3]);
    AudioFlushAllDeadEvents();
    // The dump takes a plain function, and a lambda converts to one only without captures. A
    // static vector can be reached without capturing it.
    static std::vector<std::string> lines;
    lines.clear();
    AudioEventsDump([](char const* line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"AudioEvents : 00003 - Max: 00005",
                                               "StaticSounds: 00000 - Max: 00000"}));
    // Without a bank, events cannot play.
    AudioEventCloseDown();
    EXPECT_EQ(AudioEventSetUp(device, nullptr), 0);
    lines.clear();
    AudioEventsDump([](char const* line) { lines.emplace_back(line); });
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(AudioEventCreate(t), nullptr);
}

// Limit 3, three events playing and a fourth made since the last pass.
TEST_F(Events, LimitsKeepTheStrongest) {
    // The volumes are chosen around the one-tenth rule. Against 0x4000 (16384), the bound lies
    // near 14746: 0x3000 is 12288 and counts as quieter, while 0x3C00 is 15360 and counts as
    // equal. Among equals the newest gives way, or with INTERRUPT the one that started first.
    struct Case {
        char const* name;
        uint32_t control;
        int volumes[4];
        int dies; // the event (0 to 3, oldest first) the next pass kills
    } const cases[] = {
        {"four equal, the newest dies", 0, {0x4000, 0x4000, 0x4000, 0x4000}, 3},
        {"INTERRUPT: the oldest started dies", AUDIO_CTRL_INTERRUPT, {0x4000, 0x4000, 0x4000, 0x4000}, 0},
        {"a quieter one dies", 0, {0x4000, 0x3000, 0x4000, 0x4000}, 1},
        {"within a tenth counts as equal", 0, {0x4000, 0x3C00, 0x4000, 0x4000}, 3},
    };
    int round = 0;
    for (Case const& c : cases) {
        // Types stay registered by name, so each round needs a new name to get its own control
        // word and a single sample.
        std::string const name = "Limited" + std::to_string(round++);
        AudioEventType* t = Type(name.c_str(), {"long"}, c.control);
        ASSERT_EQ(t->limit, 3);
        AudioController controllers[4];
        for (int i = 0; i < 4; ++i) {
            controllers[i].Init();
            // Two passes bring the first three events to PLAYING before the fourth is made. The
            // next pass then has to choose between three running sounds and one that has not
            // started.
            if (i == 3) {
                Pass();
                Pass();
                for (int k = 0; k < 3; ++k) {
                    ASSERT_NE(controllers[k].GetEvent(), nullptr) << c.name << k;
                    ASSERT_EQ(controllers[k].GetEvent()->state.load(), AUDIO_STATE_PLAYING) << c.name << k;
                }
            }
            AudioEvent* e = AudioEventCreate(t);
            ASSERT_NE(e, nullptr);
            AudioEventSetVolume(e, c.volumes[i]);
            controllers[i].SetEvent(e, t);
        }
        Pass();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Alive(controllers[i]), i != c.dies) << c.name << ", event " << i;
        EXPECT_EQ(AudioEventsCount, 3) << c.name;
        // The controllers live only for this round, so the events linked to them are killed before
        // they go out of scope.
        AudioKillAllEvents();
    }
}

TEST_F(Events, VolumesCutsPitchAndCompression) {
    AudioEventType* t = Type("Halved", {"long"});
    // The event's volume is scaled by its type's: with the type at 8192, half of 0x4000, full
    // volume gives 8192 and 0x2000 gives 4096.
    AudioEventTypeSetVolume(t, 8192);
    AudioEvent* e = AudioEventCreate(t);
    AudioEventSetVolume(e, 0x4000);
    EXPECT_EQ(Level_Value(e->attribs.volume), 8192);
    AudioEventSetVolume(e, 0x2000);
    EXPECT_EQ(Level_Value(e->attribs.volume), 4096);
    AudioEventSetVolume(e, 0x7FFFFFFF);
    EXPECT_EQ(Level_Value(e->attribs.volume), 8192) << "held to 0x4000";
    AudioEventSetPan(e, 0x5000);
    EXPECT_EQ(AudioLevelGetVal(&e->attribs.pan), 0x4000u);
    AudioKillAllEvents();

    // A cut of the volume and a shift of the pitch, drawn as the channel is taken, start the
    // channel's own levels.
    AudioEventType* cut = Type("Cut", {"long"}, AUDIO_CTRL_PREDELAY);
    // An equal low and high delay gives a fixed 100 ms wait. That leaves a moment in which the
    // event is WAITING without a channel, and the test can put its own cut in place of the drawn
    // one.
    AudioEventTypeSetDelay(cut, 100, 100);
    AudioEventTypeSetFShift(cut, 10, 10);
    // The first figure is the cut in percent, the second the level expected. For 25, 16384 less
    // 4096 is 12288. For 33, the cut of 5406.72 is rounded down to 5406, which leaves 10978, where
    // taking 67% directly would round down to 10977.
    for (auto const& k : {std::pair<int, int>{25, 12288}, {33, 10978}, {0, 0x4000}}) {
        AudioEvent* w = AudioEventCreate(cut);
        Pass();
        ASSERT_EQ(w->state.load(), AUDIO_STATE_WAITING);
        w->volumeCut = k.first;
        // Six passes are 198 ms, enough for the 100 ms delay and the start of the sound.
        for (int i = 0; i < 6 && w->state != AUDIO_STATE_PLAYING; ++i) Pass();
        ASSERT_EQ(w->state.load(), AUDIO_STATE_PLAYING);
        EXPECT_EQ(AudioLevelGetVal(&w->channel->attribs.volume), unsigned(k.second)) << k.first;
        EXPECT_EQ(AudioLevelGetVal(&w->channel->attribs.pitch), 110u);
        AudioKillAllEvents();
    }

    // Many loud sounds turn every sound down; a paused event does not count.
    AudioEventType* loud = Type("Loud", {"long"});
    AudioEventTypeSetLimit(loud, 0);
    // Up to five sounds play at full level; beyond that, the target is 0x4000 * 5 / count. Six
    // give 16384 * 5 / 6 = 13653 and ten give 8192. Six with one paused count as five, so the
    // target stays at 0x4000.
    struct {
        int events, paused;
        unsigned target;
    } const rounds[] = {{5, 0, 0x4000}, {6, 0, 13653}, {10, 0, 0x2000}, {6, 1, 0x4000}};
    for (auto const& r : rounds) {
        for (int i = 0; i < r.events; ++i) {
            AudioEvent* made = AudioEventCreate(loud);
            if (i < r.paused) AudioEventPause(made);
        }
        Pass();
        EXPECT_EQ(AudioLevelGetVal(&audioCompressionAttribs.volume), r.target) << r.events << " " << r.paused;
        AudioKillAllEvents();
    }
}

TEST_F(Events, FirstDelays) {
    AudioEventType* pre = Type("Pre", {"short"}, AUDIO_CTRL_PREDELAY);
    // A range of 0 to 32 can only draw values that count as no delay, so each of these events must
    // be READY after its first service.
    AudioEventTypeSetDelay(pre, 0, 32);
    AudioEventType* ambient = Type("Amb", {"short"}, AUDIO_CTRL_AMBIENT);
    // An AMBIENT type does not start at once even with a low end of 0: the wait is at least 33 ms,
    // so its possible values here are 33 to 60.
    AudioEventTypeSetDelay(ambient, 0, 60);
    std::set<uint64_t> waits;
    for (int i = 0; i < 200; ++i) {
        AudioEvent* p = AudioEventCreate(pre);
        // The events are served directly and not through Pass, so the clock stands still and
        // delayEnd less the present time is the whole wait that was drawn.
        AudioEventService(p);
        EXPECT_EQ(p->state.load(), AUDIO_STATE_READY) << "a draw of 32 or less is no delay";
        AudioEvent* a = AudioEventCreate(ambient);
        AudioEventService(a);
        ASSERT_EQ(a->state.load(), AUDIO_STATE_WAITING);
        uint64_t const wait = a->delayEnd - AudioGetTime();
        EXPECT_GE(wait, 33u);
        EXPECT_LE(wait, 60u);
        waits.insert(wait);
        AudioKillAllEvents();
    }
    // There are 28 possible waits from 33 to 60. More than ten different ones in 200 draws shows
    // that the wait is drawn afresh each time.
    EXPECT_GT(waits.size(), 10u);
    // A paused event's delay does not run.
    AudioEvent* a = AudioEventCreate(ambient);
    AudioEventService(a);
    // While an event is paused, delayEnd holds the time left and not a point in time. With 40 ms
    // left it becomes 40, and resuming at time T makes it T + 40. The five passes between take 165
    // ms, longer than the longest wait, so an event whose delay kept running would have left
    // WAITING.
    uint64_t const left = a->delayEnd - AudioGetTime();
    AudioEventPause(a);
    EXPECT_EQ(a->delayEnd, left);
    for (int i = 0; i < 5; ++i) Pass();
    EXPECT_EQ(a->state.load(), AUDIO_STATE_WAITING);
    AudioEventResume(a);
    EXPECT_EQ(a->delayEnd, left + AudioGetTime());
    EXPECT_EQ(AudioEventIsPaused(a), 0u);
}

// A scheduled type: each sample after a delay of its own, then the outro.
TEST_F(Events, AScheduledTypePlaysItsBodyOnceInOrderThenItsOutro) {
    // With one outro, the last sample is set apart and the first three form the body, which ALL
    // plays in full. The delay range of 100 to 200 ms is what separates the samples.
    AudioEventType* t = Type("Sched", {"b0", "b1", "b2", "outro"}, AUDIO_CTRL_ALL | AUDIO_CTRL_DECAY, 0, 1);
    AudioEventTypeSetDelay(t, 100, 200);
    AudioEventTypeSetPriority(t, 0);
    AudioEvent* e = AudioEventCreate(t);
    AudioController c;
    c.Init();
    c.SetEvent(e, t);
    std::vector<std::string> started;
    std::vector<uint64_t> delays;
    int32_t last = -1;
    // The bound only stops a run that would not end: 200 passes are 6.6 s, while four samples of
    // 0.1 s and four delays of at most 0.2 s need about 1.2 s.
    for (int pass = 0; pass < 200 && Alive(c); ++pass) {
        Pass();
        // The event may have ended in this pass, after which its record is no longer this test's
        // to read. The controller is asked first.
        if (!Alive(c)) break;
        int32_t const state = e->state;
        if (state == AUDIO_STATE_PLAYING && last != AUDIO_STATE_PLAYING)
            started.push_back(bank->GetSampleName(AudioCacheItemId(e->items[0])));
        // The delay is read in the pass that set it, before the clock moves on. A pass later it
        // would be 33 ms shorter and could fall below 100.
        if (state == AUDIO_STATE_WAITING && last != AUDIO_STATE_WAITING)
            delays.push_back(e->delayEnd - AudioGetTime());
        last = state;
    }
    EXPECT_FALSE(Alive(c)) << "it ends";
    EXPECT_EQ(started, (std::vector<std::string>{"b0", "b1", "b2", "outro"}));
    // One delay before each following sample, and one after the last.
    ASSERT_EQ(delays.size(), 4u);
    for (uint64_t d : delays) {
        EXPECT_GE(d, 100u);
        EXPECT_LE(d, 200u);
    }
    EXPECT_EQ(AudioEventsCount, 0);
}

TEST_F(Events, AContinuousTypeChainsItsSamplesWithoutAGap) {
    AudioEventType* t = Type("Chord", {"tone300", "tone500", "tone700"}, AUDIO_CTRL_ALL);
    AudioEvent* e = AudioEventCreate(t);
    ASSERT_NE(e, nullptr);
    std::vector<int16_t> heard;
    // 45 passes are about 1.5 s, well beyond the 0.6 s of sound, so the event has also ended by
    // the time its count is checked.
    for (int pass = 0; pass < 45; ++pass) Pass(&heard);
    EXPECT_EQ(AudioEventsCount, 0);
    tv2test::TempDir dir;
    std::string const path = dir.file("chord.wav");
    tv2test::write_stereo_wav(path, 44100, heard);
    EXPECT_NEAR(Sox_Left(path, Sound_Only({}), "stat", "Length (seconds)"), 0.6, 0.01);
    // A few milliseconds are left out at each end, where the tone starts and stops. Any silence
    // between two samples would pull the quietest window down.
    EXPECT_GT(Sox_Left(path, Sound_Only({"trim", "0.005", "0.58"}), "stats", "RMS Tr dB"), -20)
        << "no silent 10 ms window";
    // Each tone fills 0.2 s, and its pitch is measured from 0.05 to 0.15 s within that slot, clear
    // of the joins. For the middle tone that is 0.25 to 0.35 s.
    double const hz[] = {300, 500, 700};
    for (int i = 0; i < 3; ++i) {
        double const f = Sox_Left(path, Sound_Only({"trim", std::to_string(0.2 * i + 0.05), "0.1"}), "stat",
                                  "Rough   frequency");
        EXPECT_NEAR(f, hz[i], hz[i] * 0.05) << i;
    }
}

TEST_F(Events, LoopsPlayTheirPassesThenTheOutro) {
    // Without ALL, each loop pass plays one sample of the body. The outro takes tone700, so
    // tone300 is the only body sample and is heard three times: 3 * 0.2 s plus 0.2 s of outro is
    // 0.8 s.
    AudioEventType* t = Type("Thrice", {"tone300", "tone700"}, AUDIO_CTRL_LOOP | AUDIO_CTRL_DECAY, 0, 1);
    AudioEventTypeSetLoop(t, 3);
    AudioEventCreate(t);
    std::vector<int16_t> heard;
    for (int pass = 0; pass < 60; ++pass) Pass(&heard);
    EXPECT_EQ(AudioEventsCount, 0);
    tv2test::TempDir dir;
    std::string const path = dir.file("thrice.wav");
    tv2test::write_stereo_wav(path, 44100, heard);
    EXPECT_NEAR(Sox_Left(path, Sound_Only({}), "stat", "Length (seconds)"), 0.8, 0.01);
    for (double at : {0.05, 0.25, 0.45})
        EXPECT_NEAR(
            Sox_Left(path, Sound_Only({"trim", std::to_string(at), "0.1"}), "stat", "Rough   frequency"), 300,
            15)
            << at;
    EXPECT_NEAR(Sox_Left(path, Sound_Only({"trim", "0.65", "0.1"}), "stat", "Rough   frequency"), 700, 35);

    // Endless: it plays while its controller holds it and dies at the next service after.
    AudioEventType* endless = Type("Endless", {"short"}, AUDIO_CTRL_LOOP);
    AudioEvent* e = AudioEventCreate(endless);
    AudioController c;
    c.Init();
    c.SetEvent(e, endless);
    // 40 passes last 1.32 s, room for about 26 plays of the 0.05 s sample, so more than ten loop
    // passes is a loose bound.
    for (int pass = 0; pass < 40; ++pass) Pass();
    ASSERT_TRUE(Alive(c));
    EXPECT_EQ(e->state.load(), AUDIO_STATE_PLAYING);
    EXPECT_GT(e->loopPasses, 10);
    // Init makes the controller forget the event without stopping it. The event itself has to
    // notice at its next service that nobody holds it.
    c.Init();
    Pass();
    EXPECT_EQ(AudioEventsCount, 0);
    // Without a controller at all it lasts one service.
    AudioEventCreate(endless);
    // An endless event that has never had a controller survives its first service, which leaves
    // the caller time to attach one, and ends at the second.
    Pass();
    EXPECT_EQ(AudioEventsCount, 1);
    Pass();
    EXPECT_EQ(AudioEventsCount, 0);
}

TEST_F(Events, Controllers) {
    AudioEventType* a = Type("CtrlA", {"long"});
    AudioEventType* b = Type("CtrlB", {"long"});
    AudioController c;
    c.Init();
    EXPECT_EQ(c.Tag, &AudioIDXData::Instance);
    // Freed and reused by another type, or by the same type with another stamp.
    AudioEvent* first = AudioEventCreate(a);
    // With no type given, the controller takes the event's own, and the event gets a pointer back
    // to the controller.
    c.SetEvent(first, nullptr);
    EXPECT_EQ(c.EventType, a);
    EXPECT_EQ(first->controller, &c);
    EXPECT_EQ(c.GetEvent(), first);
    AudioEventKill(first);
    AudioFlushAllDeadEvents();
    AudioEvent* reused = AudioEventCreate(b);
    ASSERT_EQ(reused, first) << "the pool hands the record out again";
    // The record is in use again, but for another type, so the link no longer holds. GetEvent
    // answers null and also clears Event.
    EXPECT_EQ(c.GetEvent(), nullptr);
    EXPECT_EQ(c.Event, nullptr);
    c.SetEvent(reused, b);
    AudioEventKill(reused);
    AudioFlushAllDeadEvents();
    // Here the type matches as well, and only the stamp tells the new event from the one the
    // controller held.
    ASSERT_EQ(AudioEventCreate(b), first);
    EXPECT_EQ(c.GetEvent(), nullptr);
    AudioKillAllEvents();

    // Stop kills it.
    AudioEvent* e = AudioEventCreate(a);
    c.SetEvent(e, a);
    c.Stop();
    EXPECT_TRUE(e->flags & AUDIO_EVENT_DEAD);
    EXPECT_EQ(c.GetEvent(), nullptr);
    EXPECT_EQ(c.GetEventType(), nullptr);
    AudioKillAllEvents();

    // End of a DECAY type plays its outro.
    AudioEventType* decay = Type("CtrlDecay", {"long", "tone700"}, AUDIO_CTRL_DECAY, 0, 1);
    e = AudioEventCreate(decay);
    c.SetEvent(e, decay);
    // Three passes get the body sample playing. It lasts 2 s, so it is nowhere near its end when
    // End is called.
    for (int i = 0; i < 3; ++i) Pass();
    ASSERT_EQ(e->state.load(), AUDIO_STATE_PLAYING);
    EXPECT_EQ(Id_Of(e->channel->frame->sample), bank->FindSampleIndex("long"));
    c.End();
    EXPECT_EQ(c.Event, nullptr);
    // ENDING alone would let the current sample run out; STOP_NOW cuts it, so the outro is already
    // playing after one more pass. The controller lets go of the event at once, while the event
    // plays on.
    EXPECT_EQ(e->flags & (AUDIO_EVENT_ENDING | AUDIO_EVENT_STOP_NOW),
              AUDIO_EVENT_ENDING | AUDIO_EVENT_STOP_NOW);
    Pass();
    EXPECT_EQ(e->state.load(), AUDIO_STATE_PLAYING);
    EXPECT_TRUE(e->flags & AUDIO_EVENT_OUTRO_TAKEN);
    EXPECT_EQ(Id_Of(e->channel->frame->sample), bank->FindSampleIndex("tone700"));
    // 30 passes are about 1 s, enough for the 0.2 s outro but not for what was left of the 2 s
    // sample.
    for (int i = 0; i < 30 && AudioEventsCount > 0; ++i) Pass();
    EXPECT_EQ(AudioEventsCount, 0);

    // EndLooping of a sound that ends by itself keeps tracking it; of an endless one ends it.
    e = AudioEventCreate(a);
    c.SetEvent(e, a);
    // The type is forgotten but the event is kept, so the sound can still be stopped or adjusted
    // while it plays out.
    c.EndLooping();
    EXPECT_EQ(c.GetEvent(), e);
    EXPECT_EQ(c.GetEventType(), nullptr);
    EXPECT_FALSE(e->flags & AUDIO_EVENT_ENDING);
    AudioEventType* endless = Type("CtrlLoop", {"long"}, AUDIO_CTRL_LOOP);
    AudioEvent* loop = AudioEventCreate(endless);
    AudioController held;
    held.Init();
    held.SetEvent(loop, endless);
    held.EndLooping();
    EXPECT_EQ(held.Event, nullptr);
    EXPECT_TRUE(loop->flags & AUDIO_EVENT_ENDING);
    AudioKillAllEvents();

    // Released, it ignores every call until Init.
    e = AudioEventCreate(a);
    c.Release();
    EXPECT_EQ(c.Tag, nullptr);
    c.SetEvent(e, a);
    EXPECT_EQ(c.Event, nullptr);
    EXPECT_EQ(c.GetEventType(), nullptr);
    // Event and Stamp are filled in by hand as a live link would hold them, which leaves the null
    // Tag as the reason for GetEvent to answer null. The flags staying at 0 show that Stop and End
    // did nothing either.
    c.Event = e;
    c.Stamp = int(e->stamp);
    EXPECT_EQ(c.GetEvent(), nullptr);
    c.Stop();
    c.End();
    EXPECT_EQ(e->flags.load(), 0u);
    c.Init();
    c.SetEvent(e, a);
    EXPECT_EQ(c.GetEvent(), e);
    // Releasing a controller that holds a live event kills that event.
    c.Release();
    EXPECT_TRUE(e->flags & AUDIO_EVENT_DEAD);
    AudioKillAllEvents();
}

TEST_F(Events, TurnedOffAndTheFullPool) {
    AudioEventType* t = Type("Many", {"long"});
    AudioEventTypeSetLimit(t, 0);
    for (int i = 0; i < 3; ++i) AudioEventCreate(t);
    Pass();
    EXPECT_EQ(AudioEventsCount, 3);
    AudioEventTurnOff();
    EXPECT_EQ(AudioEventOn(), 0);
    EXPECT_EQ(AudioEventCreate(t), nullptr);
    // Turning events off stops new ones at once, and the next service clears away those already
    // playing.
    Pass();
    EXPECT_EQ(AudioEventsCount, 0);
    AudioEventTurnOn();
    EXPECT_EQ(AudioEventOn(), 1);

    std::vector<AudioEvent*> made;
    // This uses up every record of the pool. The next event depends on the edition: either it is
    // refused, or it comes from the heap, is flagged so, and raises the count above the pool's
    // size.
    for (int i = 0; i < AUDIO_EVENT_POOL; ++i) made.push_back(AudioEventCreate(t));
    for (AudioEvent* e : made) ASSERT_NE(e, nullptr);
    AudioEvent* extra = AudioEventCreate(t);
#if TV2_EDITION_QM
    EXPECT_EQ(extra, nullptr);
    EXPECT_EQ(AudioEventsCount, 300);
#else
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->flags.load(), AUDIO_EVENT_FROM_HEAP);
    EXPECT_EQ(AudioEventsCount, 101);
    EXPECT_EQ(AudioEventsPeak, 101);
    AudioController c;
    c.Init();
    c.SetEvent(extra, t);
    // A heap event is tracked, stopped and flushed like one from the pool, which brings the count
    // back to 100.
    c.Stop();
    AudioFlushAllDeadEvents();
    EXPECT_EQ(AudioEventsCount, 100);
#endif
    // Dead events make room again.
    AudioEventKill(made[7]);
    EXPECT_NE(AudioEventCreate(t), nullptr);
    AudioKillAllEvents();
    EXPECT_EQ(AudioEventsCount, 0);
}

// What must hold after every pass; empty when it holds.
std::string Broken_Books() {
    // Returns the first broken rule as text, so that the caller's ASSERT_EQ with "" prints it. The
    // events are walked first to collect the channels and samples they hold; the cache is then
    // compared with that list.
    std::set<AudioChannel*> channels;
    std::vector<AudioCacheItem*> locked_by_events;
    int live = 0;
    for (ListNode* n = ListFirstItem(&audioEvents); n != nullptr; n = ListNodeNext(n)) {
        auto* e = reinterpret_cast<AudioEvent*>(n);
        ++live;
        // A dead event stays on the list until it is flushed, so it belongs in the count. It must
        // no longer hold a channel or a lock, so nothing of it is collected.
        if (e->flags & AUDIO_EVENT_DEAD) continue;
        if (e->channel != nullptr) {
            if (!channels.insert(e->channel).second) return "a channel serves two live events";
            if (e->channel->userData != e) return "a live event holds another's channel";
        }
        // Items are kept with repeats: two events on one sample, or one event holding it twice,
        // must show as two locks.
        for (int i = 0; i < e->itemCount; ++i) locked_by_events.push_back(e->items[i]);
    }
    if (live != AudioEventsCount) return "the count is not the list's";
    for (ListNode* n = ListFirstItem(&audioCache->items); n != nullptr; n = ListNodeNext(n)) {
        auto* item = reinterpret_cast<AudioCacheItem*>(n);
        int const held = int(std::count(locked_by_events.begin(), locked_by_events.end(), item));
        // The comparison is for equality, so it catches a lock left behind as well as a sample
        // that is held without its lock.
        if (AudioCacheItemInUse(item) != held)
            return "sample " + std::to_string(item->id) + " is locked by no live event";
    }
    return {};
}

// One generator feeds all the draws, both for the types and for the steps. Adding or moving a
// single Pick changes everything drawn after it, and with it what a given seed covers.
struct SeededRun {
    std::vector<AudioEventType*> types;
    AudioController controllers[64];
    std::mt19937 rng;

    explicit SeededRun(unsigned seed) : rng(seed) {
        char const* names[] = {"tone300", "tone500", "tone700", "long",  "b0",
                               "b1",      "b2",      "outro",   "short", "mid"};
        uint32_t const words[] = {AUDIO_CTRL_LOOP,     AUDIO_CTRL_RANDOM,    AUDIO_CTRL_ALL,
                                  AUDIO_CTRL_PREDELAY, AUDIO_CTRL_INTERRUPT, AUDIO_CTRL_ATTACK,
                                  AUDIO_CTRL_DECAY,    AUDIO_CTRL_AMBIENT};
        for (int i = 0; i < 20; ++i) {
            AudioEventType* t = AudioEventTypeFind(("Seeded" + std::to_string(i)).c_str());
            int const count = Pick(1, 6);
            for (int k = 0; k < count; ++k) AudioEventTypeAddSample(t, names[Pick(0, 9)]);
            uint32_t control = 0;
            // Each control word is taken with a chance of one in four, independently of the
            // others, so types with none and with several at once both occur.
            for (uint32_t w : words)
                if (Pick(0, 3) == 0) control |= w;
            AudioEventTypeSetAttack(t, Pick(0, 2));
            AudioEventTypeSetDecay(t, Pick(0, 2));
            AudioEventTypeSetControl(t, control);
            // About half the types get ranges around the 32 ms mark, below which a delay counts as
            // none; the others always have a real delay. This mixes chained and scheduled types.
            if (Pick(0, 1))
                AudioEventTypeSetDelay(t, Pick(0, 32), Pick(0, 80));
            else
                AudioEventTypeSetDelay(t, Pick(33, 120), Pick(120, 300));
            AudioEventTypeSetLimit(t, Pick(0, 4));
            AudioEventTypeSetPriority(t, Pick(0, 4));
            AudioEventTypeSetLoop(t, Pick(0, 3));
            AudioEventTypeSetVShift(t, Pick(0, 30));
            AudioEventTypeSetFShift(t, -Pick(0, 10), Pick(0, 10));
            AudioEventTypeSetVolume(t, Pick(0x1000, 0x4000));
            types.push_back(t);
        }
        for (AudioController& c : controllers) c.Init();
    }
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    // The game's side of a pass: new events, volumes, pans, and what the controllers are asked.
    void Act(int events_to_make) {
        for (int i = 0; i < events_to_make; ++i) {
            AudioEvent* e = AudioEventCreate(types[size_t(Pick(0, 19))]);
            if (e == nullptr) continue;
            AudioEventSetVolume(e, Pick(0, 0x4000));
            AudioEventSetPan(e, Pick(0, 0x4000));
            // About half the events get no controller. The others land on a random one of 64,
            // which may still hold an earlier event.
            if (Pick(0, 1)) controllers[Pick(0, 63)].SetEvent(e, nullptr);
        }
        // One random controller is asked for one thing in each call, and four draws in ten ask
        // nothing. Many controllers are empty, so the calls are also tried without an event, and
        // pause, resume and volume check for one first.
        AudioController& c = controllers[Pick(0, 63)];
        switch (Pick(0, 9)) {
        case 0:
            c.Stop();
            break;
        case 1:
            c.End();
            break;
        case 2:
            c.EndLooping();
            break;
        case 3:
            if (AudioEvent* e = c.GetEvent()) AudioEventPause(e);
            break;
        case 4:
            if (AudioEvent* e = c.GetEvent()) AudioEventResume(e);
            break;
        case 5:
            if (AudioEvent* e = c.GetEvent()) AudioEventSetVolume(e, Pick(0, 0x4000));
            break;
        default:
            break;
        }
    }
};

TEST_F(Events, ASeededRunKeepsItsBooksPassByPass) {
    SeededRun run(7);
    int made = 0;
    // 30 s of the audio clock.
    for (int pass = 0; pass < 910; ++pass) {
        // 500 events spread over the passes.
        int const n = (pass + 1) * 500 / 910 - pass * 500 / 910;
        // The count before this pass is subtracted from the count after it, so rounding never
        // loses an event: pass 0 makes 500 / 910 = 0, pass 1 makes 1000 / 910 - 0 = 1, and the sum
        // over all passes is exactly 500.
        run.Act(n);
        made += n;
        Pass();
        ASSERT_EQ(Broken_Books(), "") << "pass " << pass;
    }
    EXPECT_EQ(made, 500);
    EXPECT_GT(AudioEventsPeak, 5);
    // Events point back at their controllers, which go away with `run` at the end of the test.
    // Both sides are cleared before that.
    for (AudioController& c : run.controllers) c.Release();
    AudioKillAllEvents();
}

// The same with the driver's thread serving the channels on the real clock beside the game
// thread (also run under ThreadSanitizer).
class ThreadedEvents : public Events {
protected:
    // On the real clock the driver's `serviced` hook is left in place, so its own thread serves
    // the channels, and the test must not call Pass.
    void SetUp() override { Open(false); }
};

TEST_F(ThreadedEvents, BesideTheServiceThread) {
    SeededRun run(11);
    int32_t const thread_passes = driverThread.passes;
    uint64_t const start = AudioGetTime();
    int pass = 0;
    while (AudioGetTime() - start < 1500) {
        run.Act(run.Pick(0, 2));
        // Each step mixes 441 frames, 10 ms of sound at 44,100 Hz.
        std::vector<int16_t> out(2 * 441);
        tv2port::mix(out.data(), 441);
        AudioServiceAllEvents();
        // The books are read as the thread leaves them: under its lock.
        EnterCriticalSection(&thread_access);
        // The result is copied out and the lock released before the check, because a failed ASSERT
        // returns from the test and would leave the driver's thread waiting for the lock.
        std::string const broken = Broken_Books();
        LeaveCriticalSection(&thread_access);
        ASSERT_EQ(broken, "") << "pass " << pass;
        ++pass;
        // The pause gives the driver's thread time to run between the steps.
        Sleep(5);
    }
    // These bounds guard against an empty run: the books would also balance if the loop hardly
    // turned or the thread never served a channel.
    EXPECT_GT(pass, 20);
    EXPECT_GT(driverThread.passes - thread_passes, 10) << "the thread served the channels";
    EXPECT_GT(AudioEventsPeak, 3);
    for (AudioController& c : run.controllers) c.Release();
    AudioKillAllEvents();
}

} // namespace
