// The game's audio hook of the VQA player on a fake DirectSound: the open's refusals and rate, the
// buffer it makes, the two slots, the timer's feeding with a busy counter and a lost buffer, and
// the movie clock taken from the sound played.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/options.h"
#include "movies/ahandle2.h"
#include "mmsystem.h"
#include "mxaudio/audio.h"
#include "mxaudio/audiodsd.h"
#include "processthreadsapi.h"

struct AhandleFakeBuffer : IDirectSoundBuffer {
    DSBUFFERDESC desc{};
    std::vector<uint8_t> bytes;
    // Play and Stop only count their calls; they change neither the status nor the play position,
    // so the buffer reports playing and looping throughout.
    DWORD play = 0, write = 0, status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
    bool lost = false;
    int plays = 0, stops = 0, restores = 0, releases = 0;
    // DirectSound volumes run from 0 down into negative attenuation, so a starting value of 1
    // cannot be mistaken for one the handler has set.
    LONG volume = 1;
    std::vector<DWORD> positions_set;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    // Nothing is freed, because the buffer is a member of AhandleFakeSound. The count lets a test
    // see that the handler gave up its reference.
    ULONG STDMETHODCALLTYPE Release() override {
        ++releases;
        return 0;
    }
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS) override { return S_OK; }
    // A lost buffer fails one call with DSERR_BUFFERLOST and clears the flag itself, so the
    // handler's next query succeeds. Restore only counts and does not touch the flag.
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(DWORD* p, DWORD* w) override {
        if (lost) {
            lost = false;
            return HRESULT(0x88780096u);
        }
        *p = play;
        *w = write;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX, DWORD, DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetVolume(LONG* out) override {
        *out = volume;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPan(LONG*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetFrequency(DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetStatus(DWORD* out) override {
        *out = status;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(IDirectSound*, LPCDSBUFFERDESC) override { return S_OK; }
    // The region is always one piece: a range running past the end is refused instead of wrapping
    // into the second pointer, so the handler has to lock within the buffer's bounds.
    HRESULT STDMETHODCALLTYPE Lock(DWORD offset, DWORD n, LPVOID* first, DWORD* first_bytes, LPVOID* second,
                                   DWORD* second_bytes, DWORD) override {
        if (offset + n > bytes.size()) return E_INVALIDARG;
        *first = bytes.data() + offset;
        *first_bytes = n;
        *second = nullptr;
        *second_bytes = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Play(DWORD, DWORD, DWORD) override {
        ++plays;
        return S_OK;
    }
    // Moving play as well as recording the request matters after a restore: the handler then reads
    // position 0 and sees the first half as the one playing.
    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD p) override {
        positions_set.push_back(p);
        play = p;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetVolume(LONG v) override {
        volume = v;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPan(LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetFrequency(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Stop() override {
        ++stops;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Restore() override {
        ++restores;
        return S_OK;
    }
};

struct AhandleFakeSound : IDirectSound {
    DWORD caps_flags = 0x0f00;
    AhandleFakeBuffer buffer;
    int created = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }
    // Each call hands out the same buffer object with its sound bytes zeroed at the requested
    // size. Its counters and play position carry over from an earlier creation.
    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** out,
                                                IUnknown*) override {
        ++created;
        // This is a shallow copy: lpwfxFormat still points at the handler's own format, which a
        // test reads after the start has returned, so that format must outlive this call.
        buffer.desc = *desc;
        buffer.bytes.assign(desc->dwBufferBytes, 0);
        *out = &buffer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS caps) override {
        // DirectSound requires the caller to fill in dwSize before asking for capabilities; this
        // checks that the handler did.
        EXPECT_EQ(caps->dwSize, 96u);
        caps->dwFlags = caps_flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(IDirectSoundBuffer*, IDirectSoundBuffer**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Compact() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetSpeakerConfig(DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Initialize(GUID*) override { return S_OK; }
};

namespace {

// The base edition's lines are written only with its debug output on (read once, at the first).
int const ahandle_debug_lines_on = setenv("TV2_NATIVE_DEBUG_LOG", "1", 0);

// The handler takes plain function pointers, which cannot carry the fixture along, so the
// callbacks leave their results in these globals.
int fills = 0, dones = 0;
std::vector<void*> done_blocks;
uint8_t block_bytes[2][8192];

// Supplies sound by calling back into the handler, as a real fill routine would. The count is
// raised first, so fill 1 uses block 1, fill 2 block 0 and fill 3 block 1 again; consecutive fills
// therefore hand over different addresses.
int fake_fill(_VQAHandle* handle) {
    ++fills;
    Load_Audio_Handler(handle, block_bytes[fills % 2], 8192);
    return 8192;
}

int fake_done(_VQAHandle*, void* block) {
    ++dones;
    done_blocks.push_back(block);
    // The handler's own calls also answer -1 for success here, and -13 for a refusal.
    return -1;
}

} // namespace

class AudioHandler : public ::testing::Test {
protected:
    void SetUp() override {
        saved_object = AUD_sound_object;
        saved_device = AudioMainDevice;
        saved_volume = Options.VoiceVolume;
        AUD_sound_object = &sound;
        // The address of an int serves only as a non-null device, without which the open is
        // refused. Nothing may read it as a real AudioDevice.
        AudioMainDevice = reinterpret_cast<AudioDevice*>(&device_stand);
        fills = dones = 0;
        done_blocks.clear();
        movie = make_movie();
        params = AhandleInitParams{22050, 2, 16, 0, fake_fill, fake_done};
    }
    // Both closes come before the globals are put back, while the fake device and the movies still
    // exist. Closing a movie whose sound was never opened, or was already closed, is allowed, so a
    // test may stop at any point.
    void TearDown() override {
        Close_Audio_Handler(movie.get());
        Close_Audio_Handler(other.get());
        AUD_sound_object = saved_object;
        AudioMainDevice = saved_device;
        Options.VoiceVolume = saved_volume;
    }
    // Equal frame and selected rates leave the sound's 22,050 Hz unscaled. The block size matches
    // both block_bytes and what fake_fill returns.
    static std::unique_ptr<_VQAHandleP> make_movie() {
        auto m = std::make_unique<_VQAHandleP>();
        VQA_DefaultConfig(&m->Config);
        m->FrameRate = 15;
        m->Config.SelectRate = 15;
        m->Config.AudioBlockSize = 8192;
        return m;
    }
    // Only the main movie's timer is stopped, since the tests expect the other movie's open to be
    // refused. The id has to stay in the entry because the callback compares it with the one it is
    // given.
    int open(_VQAHandleP* m) {
        int const result = Open_Audio_Handler(m, &params, int(sizeof(params)));
        // The feeding is driven by the test: the handler's own timer is stopped, its id kept.
        if (result == -1 && m == movie.get()) timeKillEvent(_handles[0].TimerID);
        return result;
    }

    AhandleFakeSound sound;
    int device_stand = 0;
    IDirectSound* saved_object = nullptr;
    AudioDevice* saved_device = nullptr;
    float saved_volume = 0;
    std::unique_ptr<_VQAHandleP> movie, other = make_movie();
    AhandleInitParams params{};
};

TEST_F(AudioHandler, OpenRefusals) {
    AudioMainDevice = nullptr;
    EXPECT_EQ(open(movie.get()), -13);
    AudioMainDevice = reinterpret_cast<AudioDevice*>(&device_stand);
    // Calls the handler directly in order to pass a parameter size one byte short, which the
    // helper cannot do.
    EXPECT_EQ(Open_Audio_Handler(movie.get(), &params, int(sizeof(params)) - 1), -13);
    EXPECT_FALSE(_handles[0].Open);
    ASSERT_EQ(open(movie.get()), -1);
    // One movie's sound at a time: the second is refused, and its close leaves the first open.
    EXPECT_EQ(open(other.get()), -13);
    Close_Audio_Handler(other.get());
    EXPECT_TRUE(_handles[0].Open);
    EXPECT_EQ(_handles[0].Owner, movie.get());
}

// An audio rate of -1 means the rate is worked out as the sound's rate times the selected rate
// over the frame rate: 22050 * 30 / 15 = 44100. A frame rate of 0 gives 0, and an explicit audio
// rate of 11025 is taken as it is.
TEST_F(AudioHandler, TheRate) {
    struct Case {
        int select, frame_rate, audio_rate;
        unsigned want;
    };
    for (const Case& c :
         {Case{15, 15, -1, 22050}, Case{30, 15, -1, 44100}, Case{15, 0, -1, 0}, Case{15, 15, 11025, 11025}}) {
        movie->Config.SelectRate = c.select;
        movie->FrameRate = uint16_t(c.frame_rate);
        movie->Config.AudioRate = c.audio_rate;
        ASSERT_EQ(open(movie.get()), -1);
        EXPECT_EQ(_handles[0].Rate, c.want) << c.select << " " << c.frame_rate;
        // Without this close the next case's open would be refused, as the entry would still be
        // taken.
        Close_Audio_Handler(movie.get());
    }
}

// The buffer holds two blocks, 2 * 8192 = 16384 bytes. One sample frame is 2 channels of 2 bytes,
// so the alignment is 4 and a second takes 22050 * 4 = 88200 bytes.
TEST_F(AudioHandler, StartMakesTheBufferAndLoadsTwoBlocks) {
    Options.VoiceVolume = 0.5021f; // 128 of 255
    ASSERT_EQ(open(movie.get()), -1);
    ASSERT_EQ(Start_Audio_Handler(movie.get()), -1);
    EXPECT_EQ(sound.buffer.desc.dwSize, 40u);
    EXPECT_EQ(sound.buffer.desc.dwFlags, 0x100e0u);
    EXPECT_EQ(sound.buffer.desc.dwBufferBytes, 16384u);
    EXPECT_EQ(sound.buffer.desc.lpwfxFormat->nBlockAlign, 4);
    EXPECT_EQ(sound.buffer.desc.lpwfxFormat->nAvgBytesPerSec, 88200u);
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(_handles[0].Filled[0] + _handles[0].Filled[1], 2);
    EXPECT_EQ(sound.buffer.plays, 1);
    // The driver's attenuation for 128.
    EXPECT_EQ(_handles[0].Volume, 128);
    EXPECT_EQ(sound.buffer.volume, AudioGetLogVolume(128));
    // Both slots filled: a third block is refused and nothing changes.
    EXPECT_EQ(Load_Audio_Handler(movie.get(), block_bytes[0], 8192), -13);
    // The load index has gone from 0 to 1 and back to 0 over the two fills; a refused block must
    // not move it.
    EXPECT_EQ(_handles[0].LoadIndex, 0);
    EXPECT_EQ(Load_Audio_Handler(movie.get(), nullptr, 8192), -13);
}

// The halves meet at byte 8192, so a position of 100 lies in the first and 9000 in the second. A
// half can be refilled only once the play position has left it. The steps build on one another:
// each relies on the counts and slots left by the one before.
TEST_F(AudioHandler, FeedingFromTheTimer) {
    ASSERT_EQ(open(movie.get()), -1);
    ASSERT_EQ(Start_Audio_Handler(movie.get()), -1);
    UINT const id = _handles[0].TimerID;
    // The first half still plays: nothing to feed.
    sound.buffer.play = 100;
    AudioCallback(id, 0, reinterpret_cast<DWORD_PTR>(movie.get()), 0, 0);
    EXPECT_EQ(dones, 0);
    // The first half has played: its block is returned and the next is loaded in its place.
    sound.buffer.play = 9000;
    AudioCallback(id, 0, reinterpret_cast<DWORD_PTR>(movie.get()), 0, 0);
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(fills, 3);
    EXPECT_EQ(_handles[0].BlocksPlayed, 1u);
    // A callback while another is under way does nothing.
    _handles[0].Busy = 1;
    // The position is back in the first half, so the second half is due for feeding and only the
    // busy counter holds the callback off.
    sound.buffer.play = 100;
    AudioCallback(id, 0, reinterpret_cast<DWORD_PTR>(movie.get()), 0, 0);
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(_handles[0].Busy, 1);
    _handles[0].Busy = 0;
    // A lost buffer is restored, restarted at 0 and fed.
    sound.buffer.lost = true;
    // The start has already played the buffer once, so the restart is measured against this count.
    int const plays = sound.buffer.plays;
    AudioCallback(id, 0, reinterpret_cast<DWORD_PTR>(movie.get()), 0, 0);
    EXPECT_EQ(sound.buffer.restores, 1);
    EXPECT_EQ(sound.buffer.positions_set.back(), 0u);
    // The restart at 0 puts playback in the first half, so the block given back is the second
    // half's, the one the busy callback left waiting.
    EXPECT_EQ(dones, 2);
    EXPECT_EQ(sound.buffer.plays, plays + 1);
    // Another timer's callback is not this entry's.
    AudioCallback(id + 1000, 0, reinterpret_cast<DWORD_PTR>(movie.get()), 0, 0);
    EXPECT_EQ(dones, 2);
}

// The clock adds to the blocks played the distance from byte 8192, wrapped at 16384, then turns
// bytes into sixtieths of a second. At 9192 that is 5 * 8192 + 1000 = 41960 bytes, or 10490
// frames, and 10490 * 60 / 22050 gives 28. At 1000 the distance wraps to 9192, making 50152 bytes
// and 34 ticks.
TEST_F(AudioHandler, TheMovieClockFromTheSoundPlayed) {
    ASSERT_EQ(open(movie.get()), -1);
    ASSERT_EQ(Start_Audio_Handler(movie.get()), -1);
    AHandleType& entry = _handles[0];
    // 22,050 Hz, 2 channels, 16 bits, blocks of 8,192: five blocks played, the last written at 0.
    entry.BlocksPlayed = 5;
    entry.LastWrite = 0;
    sound.buffer.play = 9192;
    EXPECT_EQ(Timer_Callback_Audio_Handler(movie.get()), 28u); // 41,960 bytes
    EXPECT_EQ(entry.LastBytes, 41960u);
    sound.buffer.play = 1000;
    EXPECT_EQ(Timer_Callback_Audio_Handler(movie.get()), 34u); // 50,152 bytes
    EXPECT_EQ(entry.LastBytes, 50152u);
    // One block that came too late leaves its time out.
    entry.LastBytes = 0;
    movie->Underruns = 1;
    // One underrun takes off one block: 50152 - 8192 = 41960 bytes, which is 28 ticks again.
    EXPECT_EQ(Timer_Callback_Audio_Handler(movie.get()), (50152u - 8192) / 4 * 60 / 22050);
    movie->Underruns = 0;
    // Paused, the clock stands still.
    uint32_t const before = Timer_Callback_Audio_Handler(movie.get());
    Pause_Audio_Handler(movie.get());
    sound.buffer.play = 12000;
    // The new position and block count would both move a running clock, so an unchanged answer
    // shows that the pause holds it.
    entry.BlocksPlayed = 9;
    EXPECT_EQ(Timer_Callback_Audio_Handler(movie.get()), before);
    EXPECT_EQ(Play_Audio_Handler(movie.get()), -1);
    EXPECT_FALSE(entry.Flags & AHANDLE_PAUSED);
}

// The flag 0x20 marks an emulated driver. With it the open keeps the configured latency and the
// clock runs that many ticks behind, 28 - 3 = 25; without it the open sets the latency to 0.
TEST_F(AudioHandler, AnEmulatedDriversLatency) {
    sound.caps_flags = 0x20;
    movie->Config.AudioHookWord = 3;
    ASSERT_EQ(open(movie.get()), -1);
    EXPECT_EQ(movie->Config.AudioHookWord, 3u);
    ASSERT_EQ(Start_Audio_Handler(movie.get()), -1);
    _handles[0].BlocksPlayed = 5;
    _handles[0].LastWrite = 0;
    sound.buffer.play = 9192;
    EXPECT_EQ(Timer_Callback_Audio_Handler(movie.get()), 28u - 3u);
    Close_Audio_Handler(movie.get());
    // The emulated DirectSound answers 0x0f00: no adjustment.
    sound.caps_flags = 0x0f00;
    // AudioHookWord still holds 3 from the first open, so the 0 found afterwards is this open's
    // doing.
    ASSERT_EQ(open(movie.get()), -1);
    EXPECT_EQ(movie->Config.AudioHookWord, 0u);
}

// A stop releases the buffer and empties both slots but leaves the entry open; it takes the close
// command to free the entry. An unknown command, 8 here, is refused with -13.
TEST_F(AudioHandler, StopAndClose) {
    ASSERT_EQ(open(movie.get()), -1);
    ASSERT_EQ(Start_Audio_Handler(movie.get()), -1);
    EXPECT_EQ(Stream_Audio_Handler(movie.get(), VQAAUDIO_STOP, nullptr, 0), -1);
    EXPECT_EQ(_handles[0].Buffer, nullptr);
    EXPECT_EQ(sound.buffer.releases, 1);
    EXPECT_EQ(_handles[0].Filled[0] + _handles[0].Filled[1], 0);
    EXPECT_EQ(Stream_Audio_Handler(movie.get(), 8, nullptr, 0), -13);
    EXPECT_EQ(Stream_Audio_Handler(movie.get(), VQAAUDIO_CLOSE, nullptr, 0), -1);
    EXPECT_FALSE(_handles[0].Open);
    // Without sound the movie runs on the game clock.
    EXPECT_EQ(Stream_Audio_Handler(movie.get(), VQAAUDIO_NOSOUND, nullptr, 0), -1);
    EXPECT_EQ(movie->Config.TimerHook, &Simple_Timer_Callback_Audio_Handler);
    EXPECT_EQ(movie->Config.TimerTicks, 60);
}

// Start_Audio_Handler runs between two captures, so its own lines are not part of any compared
// text.
TEST_F(AudioHandler, TheBaseEditionsDebugLines) {
    // This holds setenv's result, 0 for success. The call runs during static initialization,
    // before any test can cause the setting to be read, and its last argument leaves a value
    // already in the environment alone.
    ASSERT_EQ(ahandle_debug_lines_on, 0);
    sound.caps_flags = 0x20;
    movie->Config.AudioHookWord = 3;
    testing::internal::CaptureStderr();
    ASSERT_EQ(open(movie.get()), -1);
    std::string const opened = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Start_Audio_Handler(movie.get()), -1);
    testing::internal::CaptureStderr();
    Pause_Audio_Handler(movie.get());
    // Set after the pause call, so the line with 41 shows that the clock callback writes it, not
    // the pause.
    _handles[0].MovieTime = 41;
    Timer_Callback_Audio_Handler(movie.get());
    Play_Audio_Handler(movie.get());
    // The adjustment is read only after play has resumed, since it depends on how long the pause
    // lasted and cannot be a fixed number in the expected text.
    long const adjust = long(_handles[0].PauseAdjust);
    std::string const paused = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    Close_Audio_Handler(movie.get());
    // A close of an entry not open says only that it closed.
    Close_Audio_Handler(movie.get());
    std::string const closed = testing::internal::GetCapturedStderr();
#if TV2_EDITION_QM
    EXPECT_EQ(opened, "");
    EXPECT_EQ(paused, "");
    EXPECT_EQ(closed, "");
    (void)adjust;
#else
    char thread[64];
    std::snprintf(thread, sizeof thread, "Current thread ID is %08x\n", unsigned(GetCurrentThreadId()));
    EXPECT_EQ(opened, std::string("Opening VQ audio handler\n") + thread +
                          "Ahandle detected emulated sound driver. LatencyAdjustment = 3 ticks\n"
                          "Calling timeBeginPeriod\n"
                          "Creating VQ audio timer thread\n"
                          "VQ audio handler opened OK\n");
    EXPECT_EQ(paused, "Ahandle: Paused 41\nAhandle: PauseAdjust " + std::to_string(adjust) + "\n");
    // The first close also stops the sound, as no stop was asked for beforehand. The last two
    // lines belong to the second close.
    EXPECT_EQ(closed, "Closing VQ audio handler\n"
                      "Stop_Audio_Handler\n"
                      "Calling timeKillEvent\n"
                      "Calling timeEndPeriod\n"
                      "Deleting the critical section object\n"
                      "VQ audio handler closed OK\n"
                      "Closing VQ audio handler\n"
                      "VQ audio handler closed OK\n");
#endif
}

TEST_F(AudioHandler, NoDriverLineWithoutAnEmulatedDriver) {
    testing::internal::CaptureStderr();
    ASSERT_EQ(open(movie.get()), -1);
    std::string const opened = testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened.find("emulated"), std::string::npos);
#if !TV2_EDITION_QM
    // Shows that the lines were really being written, so the absence of the driver line means
    // something.
    EXPECT_NE(opened.find("VQ audio handler opened OK\n"), std::string::npos);
#endif
}
