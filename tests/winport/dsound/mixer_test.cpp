// The software mixer against golden buffers worked out by hand: gains, pans, resampling steps,
// 8-bit and mono input, clamping, buffer ends, cursors and locks, the movie stream's ring, and
// silent playback on the game clock (in a child process, where no device ever opens).
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dsound.h"
#include "tests/fixtures/child_process.h"
#include "winport/core/hold.h"
#include "winport/core/host.h"
#include "winport/dsound/mixer.h"

namespace {

using tv2test::ChildResult;
using tv2test::run_child;

// True in the child process that SilentMixer starts with this variable set. DeviceEnvironment then
// installs no host and MixerTest skips its cases, so that process runs without a device.
bool silent_child() {
    return std::getenv("TV2_TEST_SILENT_MIXER") != nullptr;
}

int opened_rate = 0;
void (*opened_fill)(int16_t*, int) = nullptr;
// Stands in for a real audio device: it keeps the rate and the fill callback and reports success,
// but never calls the callback. Samples are produced when a test calls mix itself, so results
// don't depend on timing or an audio thread.
bool open_device(int rate, void (*fill)(int16_t*, int)) {
    opened_rate = rate;
    opened_fill = fill;
    return true;
}
// Static storage, because set_host is handed its address and the tests run long after SetUp has
// returned.
tv2port::Host device_host{};

// In the main process a host with a device is in place before the first DirectSound object.
class DeviceEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (silent_child()) return;
        device_host.open_audio = open_device;
        tv2port::set_host(&device_host);
        // This object is created and released at once just to make the device open now.
        // TheHostOpensOneDeviceAt44100 later reads the values that open_device recorded.
        IDirectSound* ds = nullptr;
        DirectSoundCreate(nullptr, &ds, nullptr);
        ds->Release();
    }
};
// The initializer registers the environment before main runs, and GoogleTest calls its SetUp ahead
// of the first test. GoogleTest owns and deletes the object, so the pointer must not be deleted
// here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new DeviceEnvironment);

// Derives the block size and byte rate from the three arguments: 22,050 Hz stereo 16-bit gives a
// block of 2 * 16 / 8 = 4 bytes and 88,200 bytes a second. Tests that need a mismatched block
// overwrite nBlockAlign afterwards.
WAVEFORMATEX pcm(int rate, int channels, int bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = WORD(channels);
    f.nSamplesPerSec = DWORD(rate);
    f.nBlockAlign = WORD(channels * bits / 8);
    f.nAvgBytesPerSec = DWORD(rate) * f.nBlockAlign;
    f.wBitsPerSample = WORD(bits);
    return f;
}

// Gives each test its own DirectSound object and a list of buffers to release. Tests start
// playback, call mix directly through mixed(), and compare whole output vectors. As mix takes no
// buffer argument, a buffer left playing would be added to whatever is checked next.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (silent_child()) GTEST_SKIP() << "device tests run in the main process";
        ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    }
    // Runs even when SetUp skipped the test, hence the null check on ds. Buffers are released
    // before the object that created them.
    void TearDown() override {
        for (IDirectSoundBuffer* b : made) b->Release();
        if (ds) ds->Release();
    }
    // Creates a buffer of exactly data.size() bytes and fills it through Lock. The result belongs
    // to the made list: callers must not release it, and buffers obtained another way, such as
    // duplicates, must be added to the list by hand.
    IDirectSoundBuffer* buffer(WAVEFORMATEX format, const std::vector<uint8_t>& data) {
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
        desc.dwBufferBytes = DWORD(data.size());
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        void* p = nullptr;
        DWORD n = 0;
        // Starting at offset 0 with the full length, the locked region can't wrap, so the second
        // region's pointers may be null.
        b->Lock(0, DWORD(data.size()), &p, &n, nullptr, nullptr, 0);
        if (n) std::memcpy(p, data.data(), n);
        b->Unlock(p, n, nullptr, 0);
        made.push_back(b);
        return b;
    }
    // Takes interleaved left and right samples; every two values make one 4-byte frame.
    IDirectSoundBuffer* stereo16(const std::vector<int16_t>& samples, int rate = 44100) {
        std::vector<uint8_t> bytes(samples.size() * 2);
        std::memcpy(bytes.data(), samples.data(), bytes.size());
        return buffer(pcm(rate, 2, 16), bytes);
    }
    static std::vector<int16_t> mixed(int frames) {
        // The filler value exposes frames that mix leaves unwritten. An expected zero therefore
        // proves that silence was written, not that the vector began empty.
        std::vector<int16_t> out(2 * size_t(frames), 12345);
        tv2port::mix(out.data(), frames);
        return out;
    }

    IDirectSound* ds = nullptr;
    std::vector<IDirectSoundBuffer*> made;
};

TEST_F(MixerTest, TheHostOpensOneDeviceAt44100) {
    EXPECT_EQ(opened_rate, 44100);
    EXPECT_EQ(opened_fill, &tv2port::mix);
    DSCAPS caps;
    // Filling the structure with 0xAB shows whether GetCaps writes the fields checked below,
    // including the last reserved one, which must come back as 0.
    std::memset(&caps, 0xAB, sizeof(caps));
    caps.dwSize = sizeof(caps);
    ds->GetCaps(&caps);
    EXPECT_EQ(caps.dwSize, sizeof(caps));
    EXPECT_EQ(caps.dwFlags, 0x0F00u);
    EXPECT_EQ(caps.dwMinSecondarySampleRate, 100u);
    EXPECT_EQ(caps.dwMaxSecondarySampleRate, 100000u);
    EXPECT_EQ(caps.rest[19], 0u);
    DWORD speakers = 0;
    ds->GetSpeakerConfig(&speakers);
    EXPECT_EQ(speakers, 4u);
}

TEST_F(MixerTest, UnityGainCopiesSampleForSample) {
    // Includes both ends of the 16-bit range and the values next to zero, where a wrong shift or
    // rounding would show. At a gain of 256, (-1 * 256) >> 8 is still -1.
    const std::vector<int16_t> in = {100, -200, 32767, -32768, 7, 8, -1, 1};
    IDirectSoundBuffer* b = stereo16(in);
    b->Play(0, 0, 0);
    const std::vector<int16_t> out = mixed(4);
    EXPECT_EQ(out, in);
}

TEST_F(MixerTest, ResamplingStepsDropOrRepeatNearestFrames) {
    struct Case {
        int rate;
        std::vector<int> frames; // source frame read at each output frame
    } cases[] = {
        {44100, {0, 1, 2, 3, 4, 5}},
        {22050, {0, 0, 1, 1, 2, 2, 3, 3}},
        {11025, {0, 0, 0, 0, 1, 1, 1, 1}},
        // step 71,325: frame floor(i * 71325 / 65536)
        {48000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}},
        // step 131,072
        {88200, {0, 2, 4, 6}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> in;
        // The two sides have opposite signs, so swapped channels would fail. The 32 frames reach
        // well past the highest one read, 13, and keep the buffer's end out of this test.
        for (int f = 0; f < 32; ++f) in.insert(in.end(), {int16_t(f * 10), int16_t(-f * 10)});
        IDirectSoundBuffer* b = stereo16(in, c.rate);
        b->Play(0, 0, 0);
        const std::vector<int16_t> out = mixed(int(c.frames.size()));
        // Without the stop, this buffer would be summed into the next case's output.
        b->Stop();
        std::vector<int16_t> expected;
        for (int f : c.frames) expected.insert(expected.end(), {int16_t(f * 10), int16_t(-f * 10)});
        EXPECT_EQ(out, expected) << c.rate;
    }
}

// Volume and pan are in hundredths of a decibel, and each side's gain is 256 * 10^(v / 2000),
// truncated. A negative pan lowers the right side and adds to the volume: with both at -2000 the
// right side gets 10^-2, gain 2, and (10000 * 2) >> 8 = 78.
TEST_F(MixerTest, VolumesAndPansScaleEachSide) {
    struct Case {
        int volume, pan;
        int16_t left, right; // from a full sample of 10,000 on each side
    } cases[] = {
        {0, 0, 10000, 10000},    {-10000, 0, 0, 0},      {-6000, 0, 0, 0}, // trunc(256 * 10^-3) = 0
        {-2000, 0, 976, 976},                                              // 25: (10000 * 25) >> 8
        {0, 10000, 0, 10000},                                              // the left side silenced
        {0, -10000, 10000, 0},   {0, -2000, 10000, 976}, {0, 2000, 976, 10000},
        {-2000, -2000, 976, 78}, // 25 and trunc(256 * 0.01) = 2
        {500, 0, 10000, 10000},  // no gain above full volume
    };
    for (const Case& c : cases) {
        IDirectSoundBuffer* b = stereo16({10000, 10000, 10000, 10000});
        b->SetVolume(c.volume);
        b->SetPan(c.pan);
        // No case uses 1, so a getter that wrote nothing would fail. The values come back as they
        // were set: 500 reads back as 500 although its gain is held at full volume.
        LONG v = 1, p = 1;
        b->GetVolume(&v);
        b->GetPan(&p);
        EXPECT_EQ(v, c.volume);
        EXPECT_EQ(p, c.pan);
        b->Play(0, 0, 0);
        const std::vector<int16_t> out = mixed(1);
        b->Stop();
        EXPECT_EQ(out[0], c.left) << c.volume << " " << c.pan;
        EXPECT_EQ(out[1], c.right) << c.volume << " " << c.pan;
    }
}

// 8-bit samples are unsigned around 0x80 and are scaled by 256: 0xFF gives 127 * 256 = 32512 and
// 0x00 gives -32768. 16-bit samples are little-endian, so 0x10, 0x27 is 0x2710 = 10000. Mono goes
// to both sides.
TEST_F(MixerTest, EightBitAndMonoInput) {
    struct Case {
        int channels, bits;
        std::vector<uint8_t> data;
        std::vector<int16_t> expected;
    } cases[] = {
        {2, 8, {0x80, 0xFF, 0x00, 0x81}, {0, 32512, -32768, 256}},
        {1, 8, {0x80, 0xFF}, {0, 0, 32512, 32512}},
        {1, 16, {0x10, 0x27, 0xF0, 0xD8}, {10000, 10000, -10000, -10000}},
    };
    // No Stop is needed between cases: each buffer holds exactly two frames and mixed(2) uses them
    // up.
    for (const Case& c : cases) {
        IDirectSoundBuffer* b = buffer(pcm(44100, c.channels, c.bits), c.data);
        b->Play(0, 0, 0);
        EXPECT_EQ(mixed(2), c.expected) << c.channels << " channels, " << c.bits << " bits";
    }
}

// The sums are 60000 and -60000, beyond the range on either side, then -5000 and 5000, which must
// pass unchanged. Wrapping instead of clamping would turn 60000 into -5536.
TEST_F(MixerTest, SumsClampAtTheSampleRange) {
    IDirectSoundBuffer* a = stereo16({30000, -30000, 20000, -20000});
    IDirectSoundBuffer* b = stereo16({30000, -30000, -25000, 25000});
    a->Play(0, 0, 0);
    b->Play(0, 0, 0);
    EXPECT_EQ(mixed(2), (std::vector<int16_t>{32767, -32768, -5000, 5000}));
}

TEST_F(MixerTest, UnmixableFormatsStaySilent) {
    // Nonzero data, two 6-byte frames of it, so that any attempt to mix the 24-bit format would be
    // heard.
    std::vector<uint8_t> data(12, 0x40);
    WAVEFORMATEX deep = pcm(44100, 2, 24);
    IDirectSoundBuffer* b = buffer(deep, data);
    b->Play(0, 0, 0);
    EXPECT_EQ(mixed(2), (std::vector<int16_t>{0, 0, 0, 0}));
    WAVEFORMATEX got{};
    DWORD written = 0;
    b->GetFormat(&got, sizeof(got), &written);
    // 18 bytes is the full WAVEFORMATEX, including its trailing size field.
    EXPECT_EQ(written, 18u);
    EXPECT_EQ(got.wBitsPerSample, 24) << "kept as given";
}

// A block shorter than the samples of one frame cannot be mixed: the buffer is skipped, and the
// log says so once when its format is set. A longer block mixes its first samples.
TEST_F(MixerTest, BlocksShorterThanAFrameAreSkipped) {
    // One frame needs 4 bytes in stereo 16-bit and 2 bytes in stereo 8-bit or mono 16-bit, so
    // every align value below is too short.
    struct Case {
        const char* what;
        int channels, bits, align;
    };
    for (const Case& c : {Case{"stereo 16-bit, align 1", 2, 16, 1}, Case{"stereo 16-bit, align 2", 2, 16, 2},
                          Case{"stereo 8-bit, align 1", 2, 8, 1}, Case{"mono 16-bit, align 1", 1, 16, 1}}) {
        SCOPED_TRACE(c.what);
        WAVEFORMATEX f = pcm(44100, c.channels, c.bits);
        f.nBlockAlign = WORD(c.align);
        // Capture must begin before the buffer is created, because the message is written when the
        // format is set, not when mixing.
        testing::internal::CaptureStderr();
        IDirectSoundBuffer* b = buffer(f, std::vector<uint8_t>(3, 0x7F));
        // Looping keeps the 3-byte buffer from simply running out, so the silence has to come from
        // skipping it. 0x7F is nonzero as a 16-bit sample and off centre as an 8-bit one.
        b->Play(0, 0, DSBPLAY_LOOPING);
        EXPECT_EQ(mixed(4), std::vector<int16_t>(8, 0));
        WAVEFORMATEX again = f;
        EXPECT_EQ(b->SetFormat(&again), DS_OK);
        EXPECT_EQ(mixed(4), std::vector<int16_t>(8, 0));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("cannot be mixed"), std::string::npos) << log;
        b->Stop();
    }
    // Each 6-byte block holds 4 bytes of samples and 2 of padding. The 0x55 bytes must not appear
    // in the output, and the third frame is silent because 12 bytes make just two blocks.
    WAVEFORMATEX wide = pcm(44100, 2, 16);
    wide.nBlockAlign = 6;
    IDirectSoundBuffer* b = buffer(wide, {0x10, 0, 0x20, 0, 0x55, 0x55, 0x30, 0, 0x40, 0, 0x55, 0x55});
    b->Play(0, 0, 0);
    EXPECT_EQ(mixed(3), (std::vector<int16_t>{0x10, 0x20, 0x30, 0x40, 0, 0}));
}

// Positions are in bytes. The one-shot buffer rests at 3 * 4 = 12, its own length, rather than
// going back to 0. The looping one has played 7 frames, 7 mod 3 = 1, so it stands at byte 4.
TEST_F(MixerTest, BuffersEndOrWrap) {
    IDirectSoundBuffer* once = stereo16({1, 1, 2, 2, 3, 3});
    once->Play(0, 0, 0);
    EXPECT_EQ(mixed(5), (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 0, 0, 0, 0}));
    DWORD play = 0, write = 0, status = 9;
    once->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 12u) << "the position rests at the end";
    once->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    once->Play(0, 0, 0);
    once->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u) << "a finished buffer restarts at 0";
    once->GetStatus(&status);
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING));
    // The restarted buffer must be stopped here, or its samples would be added to the loop's
    // output.
    once->Stop();

    IDirectSoundBuffer* loop = stereo16({1, 1, 2, 2, 3, 3});
    loop->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(mixed(7), (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1}));
    loop->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 4u);
    loop->GetStatus(&status);
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
}

TEST_F(MixerTest, CursorsAndLocks) {
    IDirectSoundBuffer* b = buffer(pcm(22050, 2, 16), std::vector<uint8_t>(8000, 0));
    // The write cursor stays 256 bytes ahead of the play cursor, modulo the 8,000-byte buffer:
    // 7900 + 256 = 8156 gives 156, and 7744 + 256 lands exactly on 0.
    struct Cursor {
        DWORD set, play, write;
    } cursors[] = {{0, 0, 256}, {900, 900, 1156}, {7900, 7900, 156}, {7744, 7744, 0}};
    for (const Cursor& c : cursors) {
        b->SetCurrentPosition(c.set);
        DWORD play = 1, write = 1;
        b->GetCurrentPosition(&play, &write);
        EXPECT_EQ(play, c.play);
        EXPECT_EQ(write, c.write) << c.set;
    }
    void* base = nullptr;
    DWORD whole = 0;
    // With the whole-buffer flag the byte count of 0 is ignored. The address returned is the
    // origin against which the offsets below are measured.
    b->Lock(0, 0, &base, &whole, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    EXPECT_EQ(whole, 8000u);
    // A lock past the end splits in two: 4,000 bytes from 6000 give 2,000 up to the end and 2,000
    // from the start. Offsets wrap, so 14000 becomes 6000. Lengths are limited to 8,000 before the
    // split, so 9,000 bytes from 100 give 7,900 and 100.
    struct Lock {
        DWORD offset, bytes, flags;
        ptrdiff_t first_at;
        DWORD first, second;
    } locks[] = {
        {6000, 4000, 0, 6000, 2000, 2000}, {100, 500, 0, 100, 500, 0},
        {14000, 1000, 0, 6000, 1000, 0},   {0, 9000, 0, 0, 8000, 0}, // larger than the buffer: clamped
        {100, 9000, 0, 100, 7900, 100},    {5, 10, DSBLOCK_ENTIREBUFFER, 5, 7995, 5},
    };
    for (const Lock& l : locks) {
        // The second pointer and size start with junk values because an unsplit lock must reset
        // them to null and 0.
        void *first = nullptr, *second = reinterpret_cast<void*>(1);
        DWORD first_bytes = 0, second_bytes = 77;
        b->Lock(l.offset, l.bytes, &first, &first_bytes, &second, &second_bytes, l.flags);
        EXPECT_EQ(static_cast<uint8_t*>(first) - static_cast<uint8_t*>(base), l.first_at) << l.offset;
        EXPECT_EQ(first_bytes, l.first) << l.offset << " " << l.bytes;
        EXPECT_EQ(second_bytes, l.second) << l.offset << " " << l.bytes;
        EXPECT_EQ(second, l.second ? base : nullptr);
    }
    b->SetCurrentPosition(3000);
    void* from = nullptr;
    DWORD n = 0;
    // The offset argument is replaced by the cursor. The result is 3000, not 3256, so the 256-byte
    // lead seen in GetCurrentPosition doesn't apply here.
    b->Lock(0, 16, &from, &n, nullptr, nullptr, DSBLOCK_FROMWRITECURSOR);
    EXPECT_EQ(static_cast<uint8_t*>(from) - static_cast<uint8_t*>(base), 3000) << "from the play cursor";
}

// Setting a format also resets the frequency to that format's rate. The last format set is 44,100
// Hz stereo, so the duplicate made from this buffer plays one source frame per output frame at the
// end.
TEST_F(MixerTest, FrequencyFormatAndDuplicates) {
    IDirectSoundBuffer* b = stereo16({5, 5, 6, 6, 7, 7, 8, 8}, 22050);
    DWORD f = 0;
    b->GetFrequency(&f);
    EXPECT_EQ(f, 22050u);
    b->SetFrequency(44100);
    b->SetFrequency(0);
    b->GetFrequency(&f);
    EXPECT_EQ(f, 22050u) << "0 takes the format's rate";
    WAVEFORMATEX mono = pcm(11025, 1, 16);
    b->SetFormat(&mono);
    b->GetFrequency(&f);
    EXPECT_EQ(f, 11025u);
    b->SetFormat(nullptr);
    b->SetFormat(&mono);
    WAVEFORMATEX stereo = pcm(44100, 2, 16);
    b->SetFormat(&stereo);

    // Position and volume are moved off their defaults so that the duplicate can be seen to
    // inherit both, while starting out stopped.
    b->SetCurrentPosition(4);
    b->SetVolume(-2000);
    IDirectSoundBuffer* copy = nullptr;
    ds->DuplicateSoundBuffer(b, &copy);
    made.push_back(copy);
    void* p = nullptr;
    DWORD n = 0;
    b->Lock(0, 4, &p, &n, nullptr, nullptr, 0);
    // Clears the first frame of the source after duplicating. If the two shared memory, the final
    // mix would begin with 0, 0 instead of 5, 5.
    std::memset(p, 0, 4);
    DWORD status = 9, play = 0;
    copy->GetStatus(&status);
    copy->GetCurrentPosition(&play, nullptr);
    LONG v = 0;
    copy->GetVolume(&v);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(play, 4u);
    EXPECT_EQ(v, -2000);
    // The inherited volume has to be raised first: at -2000 the gain is 25, and (5 * 25) >> 8 is
    // 0, which would look just like cleared data.
    copy->SetVolume(0);
    copy->SetCurrentPosition(0);
    copy->Play(0, 0, 0);
    EXPECT_EQ(mixed(2), (std::vector<int16_t>{5, 5, 6, 6})) << "the duplicate keeps its own data";
}

TEST_F(MixerTest, TheMovieStreamRing) {
    // Channel counts on either side of 1 and 2, rates just outside each limit, and extreme or
    // negative rates that must be turned down before sizes are computed from them.
    struct Refusal {
        int rate, channels;
    } refused[] = {{22050, 0}, {22050, 3}, {3999, 2}, {192001, 1}, {INT_MAX, 2}, {-44100, 2}};
    for (const Refusal& r : refused) EXPECT_EQ(tv2port::audio_stream_open(r.rate, r.channels), nullptr);

    tv2port::AudioStream* s = tv2port::audio_stream_open(22050, 2);
    ASSERT_NE(s, nullptr);
    // The buffer belongs to the stream, so it isn't added to made and must not be used after
    // audio_stream_close.
    IDirectSoundBuffer* b = tv2port::audio_stream_buffer(s);
    DSBCAPS caps{};
    b->GetCaps(&caps);
    // Eight seconds: 22,050 frames * 4 bytes * 8.
    EXPECT_EQ(caps.dwBufferBytes, 705600u);
    DWORD status = 9;
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u) << "not started before the first write";

    std::vector<int16_t> big(200000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = int16_t(i % 1000 + 1);
    // 100,000 frames are 400,000 bytes, more than the half ring of 352,800. The write is cut to
    // 88,200 frames, so sample 176399 is the last one stored.
    tv2port::audio_stream_write(s, big.data(), 100000);
    EXPECT_EQ(tv2port::audio_stream_write_position(s), 352800u) << "half the ring at most";
    b->GetStatus(&status);
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    void* ring = nullptr;
    DWORD n = 0;
    b->Lock(0, 0, &ring, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    const auto* samples = static_cast<const int16_t*>(ring);
    EXPECT_EQ(samples[0], 1);
    EXPECT_EQ(samples[176399], int16_t(176399 % 1000 + 1));
    EXPECT_EQ(samples[176400], 0) << "the half second after the new data is cleared";

    // The play cursor is still at 0: once the writer is more than half a ring ahead, the next
    // write restarts 50 ms (1,102 frames) ahead of the player.
    tv2port::audio_stream_write(s, big.data(), 1);
    EXPECT_EQ(tv2port::audio_stream_write_position(s), 352804u) << "exactly half a ring ahead is kept";
    tv2port::audio_stream_write(s, big.data(), 1);
    EXPECT_EQ(tv2port::audio_stream_write_position(s), 4u * 1102 + 4);

    const std::vector<int16_t> first = mixed(4);
    EXPECT_EQ(first, (std::vector<int16_t>{1, 2, 1, 2, 3, 4, 3, 4})) << "22,050 Hz: each frame twice";
    tv2port::audio_stream_pause(s, true);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    // Mixing while paused must give silence without moving the position; otherwise the next check
    // would not start at the third frame, 5, 6.
    EXPECT_EQ(mixed(1), (std::vector<int16_t>{0, 0}));
    tv2port::audio_stream_pause(s, false);
    EXPECT_EQ(mixed(2), (std::vector<int16_t>{5, 6, 5, 6})) << "the position is kept over a pause";

    // Levels run from 0 to 32768 and become 2000 * log10(level / 32768), truncated toward zero:
    // half gives -602, and 3277 gives -1999.9, stored as -1999. Levels of 0 or less map to -10000,
    // and those above 32768 are held at 0.
    struct Level {
        int level;
        LONG volume;
    } levels[] = {{0, -10000},   {-5, -10000},  {32768, 0}, {40000, 0},
                  {16384, -602}, {3277, -1999}, {1, -9030}};
    for (const Level& l : levels) {
        tv2port::audio_stream_volume(s, l.level);
        LONG v = 1;
        b->GetVolume(&v);
        EXPECT_EQ(v, l.volume) << l.level;
    }
    tv2port::audio_stream_close(s);
    // Write and close must both accept a null stream, the result that audio_stream_open gives for
    // a refused format.
    tv2port::audio_stream_write(nullptr, big.data(), 5);
    tv2port::audio_stream_close(nullptr);
}

// Silent playback: run in a child of this program where no host is installed.
TEST(SilentMixer, BuffersAdvanceWithTheGameClock) {
    // The parent branch runs this same test again in a new process, since a host is already
    // installed in this one. Looking for exactly one passed test, besides the exit status, catches
    // a filter that matched nothing.
    if (!silent_child()) {
        const ChildResult r =
            run_child({"/proc/self/exe", "--gtest_filter=SilentMixer.*"}, {{"TV2_TEST_SILENT_MIXER", "1"}});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("tv2_port: no audio device opened: DirectSound buffers play silently\n"),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
        return;
    }
    IDirectSound* ds = nullptr;
    DirectSoundCreate(nullptr, &ds, nullptr);
    WAVEFORMATEX f = pcm(22050, 2, 16);
    // 88,200 bytes are exactly one second at this format, so clock time converts directly into a
    // position.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 88200, 0, &f};
    IDirectSoundBuffer* once = nullptr;
    IDirectSoundBuffer* loop = nullptr;
    ds->CreateSoundBuffer(&desc, &once, nullptr);
    ds->CreateSoundBuffer(&desc, &loop, nullptr);
    // The clock is started before Play, so both buffers count from the same moment. Each advance
    // below adds 16 ms of game time.
    tv2port::frame_clock(tv2port::frame_clock_kind::start);
    once->Play(0, 0, 0);
    loop->Play(0, 0, DSBPLAY_LOOPING);
    auto advance = [](int frames) {
        for (int i = 0; i < frames; ++i) tv2port::frame_clock(tv2port::frame_clock_kind::advance);
    };
    DWORD play = 0, status = 0;
    advance(62); // 0.992 s: 87,494 bytes, down to a whole frame
    once->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 87492u);
    once->GetStatus(&status);
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING));
    // 1.008 s is 88,905.6 bytes, or 88,904 in whole frames. That is past the end, so the one-shot
    // buffer stops at 88,200 while the loop carries on at 704.
    advance(1); // 1.008 s
    once->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 88200u);
    once->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    loop->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 88904u - 88200u);
    loop->GetStatus(&status);
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));

    loop->Stop();
    // These 160 ms pass while the loop is stopped and must not be credited to it when it plays
    // again.
    advance(10);
    loop->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 704u) << "a stopped buffer keeps its place";
    loop->Play(0, 0, DSBPLAY_LOOPING);
    advance(1); // 16 ms: 1,411.2 bytes on from 704
    loop->GetCurrentPosition(&play, nullptr);
    // 1,411.2 bytes rounded down to a multiple of 4 is 1,408.
    EXPECT_EQ(play, 704u + 1408u);
    tv2port::frame_clock(tv2port::frame_clock_kind::stop);
    once->Release();
    loop->Release();
    ds->Release();
}

// Each frame's line gives the sample frames handed over so far, silence and all, and only when asked
// for (the switch is read once: each answer in a child of its own).
TEST(FrameAudio, EachFrameLineGivesTheSampleFramesHandedSoFar) {
    // The first variable selects the child branch; the second is the switch under test. Unlike the
    // silent child, these children still get the stub device, which never asks for samples, so the
    // mix calls below are the whole count.
    if (std::getenv("TV2_TEST_FRAME_AUDIO") == nullptr) {
        for (bool on : {true, false}) {
            std::map<std::string, std::string> env = {{"TV2_TEST_FRAME_AUDIO", "1"}};
            if (on) env["TV2_NATIVE_AUDIO_FRAMES"] = "1";
            const ChildResult r = run_child({"/proc/self/exe", "--gtest_filter=FrameAudio.*"}, env);
            EXPECT_EQ(r.status, 0) << r.output;
            // The three lines must be adjacent and in order. With the switch off, no such line may
            // appear at all.
            const bool told = r.output.find("audio-frame 7 0\naudio-frame 8 2148\naudio-frame 9 2148\n") !=
                              std::string::npos;
            EXPECT_EQ(told, on) << r.output;
            if (!on) EXPECT_EQ(r.output.find("audio-frame"), std::string::npos) << r.output;
        }
        return;
    }
    // The total is 1024 + 1024 + 100 = 2148. A request for 0 frames and one with a null output add
    // nothing; counting the latter would give 2198. Frame 9 repeats 2148 because the count is a
    // running total that logging doesn't reset.
    std::vector<int16_t> out(2 * 1024);
    tv2port_log_frame_audio(7);
    tv2port::mix(out.data(), 1024);
    tv2port::mix(out.data(), 1024);
    tv2port::mix(out.data(), 100);
    tv2port::mix(out.data(), 0);
    tv2port::mix(nullptr, 50);
    tv2port_log_frame_audio(8);
    tv2port_log_frame_audio(9);
}

} // namespace
