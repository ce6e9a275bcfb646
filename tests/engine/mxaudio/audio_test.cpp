// Systems, devices and channels over a recording driver: opening and closing devices, channel
// limits, the start, stop and reserve rules, and the choice of a channel by priority and volume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mxaudio/audio.h"

namespace {

// The fake driver's calls are counted here, and the results it should give are set here. The
// fixture resets it before each test, and a test may change a result halfway through.
struct Record {
    int opens = 0, closes = 0, starts = 0, stops = 0, closeDevices = 0, unloads = 0, onStops = 0;
    int startResult = 0;
    int maxChannels = 100;
    int openResult = 0;
    int loadResult = 0;
} rec;

int Fake_Open(AudioChannel*) {
    ++rec.opens;
    return 0;
}
int Fake_Close(AudioChannel*) {
    ++rec.closes;
    return 0;
}
int Fake_Start(AudioChannel*) {
    ++rec.starts;
    return rec.startResult;
}
// Reports the end of the sample before returning, so the channel's state is already settled when
// the library's stop call comes back. A channel that is neither playing nor paused gets no report,
// which keeps onStop from running for it.
int Fake_Stop(AudioChannel* c) {
    ++rec.stops;
    if (c->flags & (AUDIO_CHANNEL_PLAYING | AUDIO_CHANNEL_PAUSED)) c->sampleDone(c);
    return 0;
}
int Fake_Nothing(AudioChannel*) {
    return 0;
}

// Filled by position, so the order must match AudioDriverTable. Operations the tests do not watch
// succeed without doing anything.
AudioDriverTable fake_table = {Fake_Open,    Fake_Close,   Fake_Start,   Fake_Stop,
                               Fake_Nothing, Fake_Nothing, Fake_Nothing, Fake_Nothing,
                               Fake_Nothing, Fake_Nothing, Fake_Nothing};

// One device, so 0 is the only valid number.
int Fake_Load(AudioSystem* s) {
    s->numDevices = 1;
    return rec.loadResult;
}
void Fake_Unload(AudioSystem*) {
    ++rec.unloads;
}
// The limit is copied when the device opens, so a test must set rec.maxChannels before that.
int Fake_Open_Device(AudioDevice* d) {
    d->maxChannels = rec.maxChannels;
    return rec.openResult;
}
void Fake_Close_Device(AudioDevice*) {
    ++rec.closeDevices;
}

// Has no frames; it only has to be there for a channel to be allowed to start.
AudioSample a_sample{};

AudioSystemMaster fake_master = {
    "Fake Driver", 0, {0, 0, 0, 0}, Fake_Load, Fake_Unload, Fake_Open_Device, Fake_Close_Device, &fake_table};

class AudioLibrary : public ::testing::Test {
protected:
    // The record is reset first because loading the system already calls the fake driver and uses
    // loadResult.
    void SetUp() override {
        rec = Record{};
        AudioSampleInit(&a_sample);
        AudioSetUp();
        system = AudioLoadSystem(&fake_master);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override { AudioCloseDown(); }
    // With -1 the library picks the device, which here can only be number 0.
    AudioDevice* Open() { return AudioOpenDevice(-1, nullptr); }
    AudioSystem* system = nullptr;
};

TEST_F(AudioLibrary, DevicesOpenOnceAndCloseWhenNoLongerOpened) {
    AudioDevice* const d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->deviceNumber, 0);
    EXPECT_EQ(d->openCount, 1);
    // Opening an open device gives the same object and raises its count. It takes as many closes
    // to shut it: after the first the device is still listed, and only the second reaches the
    // driver.
    EXPECT_EQ(AudioOpenDevice(0, nullptr), d);
    EXPECT_EQ(d->openCount, 2);
    AudioDeviceClose(d);
    AudioSearch search{};
    EXPECT_EQ(AudioFirstDevice(&search), d);
    EXPECT_EQ(rec.closeDevices, 0);
    AudioDeviceClose(d);
    EXPECT_EQ(AudioFirstDevice(&search), nullptr);
    EXPECT_EQ(rec.closeDevices, 1);
    EXPECT_EQ(system->openDevices, 0);
    // Beyond every loaded system's devices.
    EXPECT_EQ(AudioOpenDevice(1, nullptr), nullptr);
    // Counts what the loaded systems offer, open or not, so it is still 1 with everything closed.
    EXPECT_EQ(AudioNumberOfDevices(), 1);
}

TEST_F(AudioLibrary, FailedOpensAndLoadsUndoThemselves) {
    rec.openResult = int(AUDIO_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(Open(), nullptr);
    // The driver's close is called even though its open failed, so a driver must cope with closing
    // a device that is only partly set up.
    EXPECT_EQ(rec.closeDevices, 1);
    EXPECT_EQ(system->openDevices, 0);
    EXPECT_EQ(system->devices[0], nullptr);
    // Any nonzero result refuses the load. The driver's unload is still called, and the loaded
    // flag ends up clear on the master.
    rec.loadResult = 1;
    EXPECT_EQ(AudioLoadSystem(&fake_master), nullptr);
    EXPECT_EQ(rec.unloads, 1);
    EXPECT_EQ(fake_master.flags & AUDIO_SYSTEM_LOADED, 0u);
}

TEST_F(AudioLibrary, ChannelsStopAtTheDriversLimit) {
    rec.maxChannels = 0;
    AudioDevice* const before = Open();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(AudioDeviceCreateChannel(before), nullptr);
    // Without this close the next open would only raise the count on the same device, and the new
    // limit of 100 would not be picked up.
    AudioDeviceClose(before);
    rec.maxChannels = 100;
    AudioDevice* const d = Open();
    // Zero asks for as many channels as the driver allows; one more is then refused.
    EXPECT_EQ(AudioDeviceCreateChannels(d, 0), 100);
    EXPECT_EQ(AudioDeviceChannels(d), 100);
    EXPECT_EQ(AudioDeviceCreateChannel(d), nullptr);
    EXPECT_EQ(AudioDeviceSetFormat(d, &d->format), AUDIO_ERROR_NOT_SUPPORTED);
    // Here -1 stands for channels of whatever type, and the driver's close runs once for each of
    // the 100.
    AudioDeviceDestroyAllChannels(d, -1);
    EXPECT_EQ(AudioDeviceChannels(d), 0);
    EXPECT_EQ(rec.closes, 100);
}

TEST_F(AudioLibrary, StartStopAndReserveRules) {
    AudioDevice* const d = Open();
    AudioChannel* const c = AudioDeviceCreateChannel(d);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(AudioChannelStart(c), AUDIO_ERROR_NO_SAMPLE);
    AudioChannelSetSample(c, &a_sample);
    EXPECT_EQ(AudioChannelStart(c), 0u);
    EXPECT_TRUE(c->flags & AUDIO_CHANNEL_PLAYING);
    // The second start is refused before it reaches the driver, so starts stays at 1 and the sound
    // goes on.
    EXPECT_EQ(AudioChannelStart(c), AUDIO_ERROR_PLAYING);
    EXPECT_TRUE(c->flags & AUDIO_CHANNEL_PLAYING);
    EXPECT_EQ(rec.starts, 1);

    // A driver's refusal is passed on and the channel does not play.
    AudioChannel* const refused = AudioDeviceCreateChannel(d);
    AudioChannelSetSample(refused, &a_sample);
    // Set only after c has started, so that c keeps playing for the checks further down.
    rec.startResult = int(AUDIO_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(AudioChannelStart(refused), AUDIO_ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(refused->flags & AUDIO_CHANNEL_PLAYING);

    // Releasing a channel that is not taken leaves it as it is.
    c->priority = 9;
    AudioChannelRelease(c);
    EXPECT_EQ(c->priority, 9);
    EXPECT_TRUE(c->flags & AUDIO_CHANNEL_PLAYING);

    c->onStop = [](AudioChannel*) { ++rec.onStops; };
    // Reserving a playing channel stops it first: the driver's stop reports the sample as done,
    // and that runs onStop once. The channel is then handed over with no sample and with the type
    // asked for.
    AudioChannelReserve(c, 4096);
    EXPECT_EQ(rec.stops, 1);
    EXPECT_EQ(rec.onStops, 1);
    EXPECT_FALSE(c->flags & AUDIO_CHANNEL_PLAYING);
    EXPECT_EQ(c->sample, nullptr);
    // The result is 8 and not 1, so callers should test it for nonzero.
    EXPECT_EQ(AudioChannelTaken(c), 8u);
    EXPECT_EQ(c->type, 4096);
    // This time the channel is taken, so it returns to type 1 and loses onStop; the next user does
    // not inherit the callback.
    AudioChannelRelease(c);
    EXPECT_EQ(AudioChannelTaken(c), 0u);
    EXPECT_EQ(c->type, 1);
    EXPECT_EQ(c->onStop, nullptr);
}

TEST_F(AudioLibrary, PauseAndResumeMoveBetweenTheStates) {
    AudioDevice* const d = Open();
    AudioChannel* const c = AudioDeviceCreateChannel(d);
    AudioChannelSetSample(c, &a_sample);
    AudioChannelStart(c);
    AudioDevicePauseAllChannels(d, -1);
    EXPECT_EQ(c->flags & (AUDIO_CHANNEL_PLAYING | AUDIO_CHANNEL_PAUSED), AUDIO_CHANNEL_PAUSED);
    // A paused channel counts as busy too: it has to be resumed, not started again.
    EXPECT_EQ(AudioChannelStart(c), AUDIO_ERROR_PLAYING);
    AudioDeviceResumeAllChannels(d, -1);
    EXPECT_EQ(c->flags & (AUDIO_CHANNEL_PLAYING | AUDIO_CHANNEL_PAUSED), AUDIO_CHANNEL_PLAYING);
}

TEST_F(AudioLibrary, FramesAndLoopsOfTheStandardOperations) {
    AudioDevice* const d = Open();
    AudioChannel* const c = AudioDeviceCreateChannel(d);
    uint8_t bytes[30] = {};
    AudioSample framed{};
    AudioSampleInit(&framed);
    AudioFrame f1{}, f2{};
    // Two frames share one buffer, bytes 0 to 9 and 10 to 29, so the data pointer shows which
    // frame is current.
    AudioFrameInit(&f1, bytes, 10);
    AudioFrameInit(&f2, bytes + 10, 20);
    AudioSampleAddFrame(&framed, &f1);
    AudioSampleAddFrame(&framed, &f2);
    AudioChannelSetSample(c, &framed);
    EXPECT_EQ(c->data, bytes);
    EXPECT_EQ(c->bytesLeft, 10);
    c->nextFrame(c);
    EXPECT_EQ(c->data, bytes + 10);
    EXPECT_EQ(c->bytesLeft, 20);
    // Past the last frame nothing is left to play, but the sample stays attached until nextSample
    // decides what follows.
    c->nextFrame(c);
    EXPECT_EQ(c->bytesLeft, 0);
    // One loop means one more pass: the first nextSample uses it up and goes back to the 10-byte
    // frame, the second finds none left and detaches the sample.
    c->loops = 1;
    c->nextSample(c);
    EXPECT_EQ(c->loops, 0);
    EXPECT_EQ(c->bytesLeft, 10);
    c->nextSample(c);
    EXPECT_EQ(c->sample, nullptr);
}

// The choice among 16 standard channels. Each case sets the channels' states, then names the one
// a reservation takes (-1 for none).
struct ChoiceCase {
    char const* name;
    void (*arrange)(std::vector<AudioChannel*>&);
    int expected;
};

// Writes the states straight into the channels without the driver, so a case starts from equal
// channels and changes only what it tests. The volume sits in the upper 16 bits of value, hence
// the shift.
void Play_All(std::vector<AudioChannel*>& cs, int priority) {
    for (AudioChannel* c : cs) {
        c->flags = AUDIO_CHANNEL_PLAYING;
        c->priority = priority;
        c->currentAttribs.volume.value = 0x4000 << 16;
    }
}

// Among equals the first channel wins, so an expected 0 also means that a difference did not
// count.
ChoiceCase const choice_cases[] = {
    {"all playing at 50: the first", [](std::vector<AudioChannel*>& cs) { Play_All(cs, 50); }, 0},
    {"a quieter one",
     [](std::vector<AudioChannel*>& cs) {
         Play_All(cs, 50);
         cs[5]->currentAttribs.volume.value = 0x3000 << 16;
     },
     5},
    {"quieter by 1638 raw units",
     [](std::vector<AudioChannel*>& cs) {
         Play_All(cs, 50);
         // 1638 is the smallest difference that counts. With 1637, in the next case, the volumes
         // are taken as equal and channel 0 wins.
         cs[3]->currentAttribs.volume.value = (0x4000 << 16) - 1638;
     },
     3},
    {"quieter by only 1637 raw units",
     [](std::vector<AudioChannel*>& cs) {
         Play_All(cs, 50);
         cs[3]->currentAttribs.volume.value = (0x4000 << 16) - 1637;
     },
     0},
    {"a lower priority",
     [](std::vector<AudioChannel*>& cs) {
         Play_All(cs, 50);
         cs[11]->priority = 49;
     },
     11},
    {"a paused one before the playing",
     [](std::vector<AudioChannel*>& cs) {
         Play_All(cs, 50);
         // Priority and volume are still the same as the others', so the state alone decides.
         cs[7]->flags = AUDIO_CHANNEL_PAUSED;
     },
     7},
    {"an in-use one before the playing",
     [](std::vector<AudioChannel*>& cs) {
         Play_All(cs, 50);
         cs[8]->flags = AUDIO_CHANNEL_IN_USE;
     },
     8},
    {"the free one",
     [](std::vector<AudioChannel*>& cs) {
         Play_All(cs, 10);
         cs[9]->flags = 0;
     },
     9},
    {"every one reserved",
     [](std::vector<AudioChannel*>& cs) {
         Play_All(cs, 10);
         // The type a reservation writes, so these channels look already handed out, and even
         // their low priority of 10 does not offer one.
         for (AudioChannel* c : cs) c->type = 4096;
     },
     -1},
    {"every one above 127", [](std::vector<AudioChannel*>& cs) { Play_All(cs, 128); }, -1},
    {"paused at 127 never",
     [](std::vector<AudioChannel*>& cs) {
         Play_All(cs, 127);
         // At 127 a paused channel is refused although a playing one is accepted, so the limit for
         // paused channels is lower.
         for (AudioChannel* c : cs) c->flags = AUDIO_CHANNEL_PAUSED;
     },
     -1},
    {"playing at 127 can be", [](std::vector<AudioChannel*>& cs) { Play_All(cs, 127); }, 0},
};

TEST_F(AudioLibrary, ReservationChoosesTheWeakestChannel) {
    for (ChoiceCase const& k : choice_cases) {
        // A new device for each case, destroyed at the end, so a reserved channel does not carry
        // over into the next one.
        AudioDevice* const d = Open();
        ASSERT_EQ(AudioDeviceCreateChannels(d, 16), 16);
        std::vector<AudioChannel*> cs;
        AudioSearch search{};
        for (AudioChannel* c = AudioDeviceFirstChannel(d, &search); c; c = AudioDeviceNextChannel(&search))
            cs.push_back(c);
        k.arrange(cs);
        AudioChannel* const expected = k.expected < 0 ? nullptr : cs[size_t(k.expected)];
        // Asks for the choice without taking it. This must come before the reservation, which
        // changes the channel's type and so the choice.
        EXPECT_EQ(AudioDeviceGetChannel(d, -1), expected) << k.name;
        AudioChannel* const got = AudioDeviceReserveChannel(d, 4096);
        EXPECT_EQ(got, expected) << k.name;
        if (got != nullptr) {
            EXPECT_EQ(got->type, 4096) << k.name;
            EXPECT_TRUE(AudioChannelTaken(got)) << k.name;
        }
        AudioDeviceDestroy(d);
    }
}

// Kept outside the test because the line callback is a plain function and cannot capture a local.
std::vector<std::string> dumped;

TEST_F(AudioLibrary, ReportOfADeviceWithoutChannels) {
    AudioDevice* const d = Open();
    dumped.clear();
    AudioDeviceDump(
        d, [](char const* line) { dumped.emplace_back(line); }, 0);
    // Stops the test here if lines are missing, since those below are read by index.
    ASSERT_EQ(dumped.size(), 7u);
    EXPECT_EQ(dumped[0], "Audio Device Dump ---------------------\n");
    EXPECT_EQ(dumped[1], "Fake Driver (0)\n");
    // rfind from position 0 matches only at the start of the line, so what follows the bracket is
    // left open.
    EXPECT_EQ(dumped[2].rfind("mixer:00033ms (", 0), 0u) << dumped[2];
    EXPECT_EQ(dumped[3].rfind("level:00033ms (", 0), 0u) << dumped[3];
    EXPECT_EQ(dumped[4], "Frames: 0 Oversamp: 0 Lag: 0");
    // The column heading is printed even without channels, and the closing rule follows it
    // directly.
    EXPECT_EQ(dumped[5], "Chan:TYPE: STATE : FORMAT  :PRI :VOL:\n");
    EXPECT_EQ(dumped[6], "--------------------------------------\n");
}

} // namespace
