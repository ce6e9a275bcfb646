// The game's audio and timer hooks of the VQA player. There is room for one movie's sound; the
// timer thread and the player's thread meet under the entry's lock, and the busy counter keeps a
// second timer callback from working while one is under way.
#include "movies/ahandle2.h"

#include <cstring>

#include "frontend/options.h"
#include "game/gametime.h"
#include "mmsystem.h"
#include "mxaudio/audiodsd.h"
#include "processthreadsapi.h"
#include "sound/audio.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
// Plays a movie's sound through a looping DirectSound buffer of two blocks and derives the movie's
// clock from it. Opening starts a 16 ms timer, starting creates the buffer and asks the player for
// two blocks, and each block handed to Load_Audio_Handler is copied in at the write cursor. On the
// timer thread, AudioCallback notices when a half has been played, gives its block back and asks
// for another. Timer_Callback_Audio_Handler turns the bytes played into time. The shared entry's
// lock exists only between open and close, so the entry is tested for being open before the lock
// is taken.
#define AHANDLE_DEBUG(...) DebugString(__VA_ARGS__)
#else
// The arguments vanish with the call, so they must have no side effects the code relies on.
#define AHANDLE_DEBUG(...) ((void)0)
#endif

AHandleType _handles[1];
// The callbacks are kept outside the entry and replaced by each accepted open, which works because
// one handler can be open at a time.
VQAFillCallback _AHandleCallbackFunc1 = nullptr;
VQADoneCallback _AHandleCallbackFunc2 = nullptr;

namespace {

constexpr HRESULT BUFFER_LOST = HRESULT(0x88780096u);

_VQAHandleP* Player(_VQAHandle* handle) {
    return static_cast<_VQAHandleP*>(handle);
}

// The entry of a handle that opened the handler; requests of any other handle find none.
AHandleType* Entry(_VQAHandle* handle) {
    // Callers read null in two ways: starting, loading and playing fail, while pausing, stopping
    // and closing count as done.
    AHandleType& entry = _handles[0];
    if (handle == nullptr || !entry.Open || entry.Owner != handle) return nullptr;
    return &entry;
}

// Holds the entry's lock for a scope, so early returns release it too. A Windows critical section
// can be entered again by the thread that holds it, which lets a fill callback come back into
// Load_Audio_Handler while its caller still holds the lock.
class Locked {
public:
    explicit Locked(AHandleType& entry) : entry_(entry) { EnterCriticalSection(&entry_.Lock); }
    ~Locked() { LeaveCriticalSection(&entry_.Lock); }
    Locked(Locked const&) = delete;
    Locked& operator=(Locked const&) = delete;

private:
    AHandleType& entry_;
};

// Leaves Lock alone, as it runs before the critical section is initialised. The buffer pointer is
// dropped without a Release, so an earlier buffer must be gone by then.
void Clear(AHandleType& entry) {
    entry.Open = false;
    entry.Volume = 0;
    entry.Rate = 0;
    entry.Channels = 0;
    entry.Bits = 0;
    entry.LastBytes = 0;
    entry.LastTime = 0;
    entry.PauseAdjust = 0;
    entry.MovieTime = 0;
    entry.Flags = 0;
    entry.LoadIndex = 0;
    entry.PlayIndex = 0;
    entry.Filled[0] = entry.Filled[1] = 0;
    entry.Blocks[0] = entry.Blocks[1] = nullptr;
    entry.Lengths[0] = entry.Lengths[1] = 0;
    entry.TimerID = 0;
    entry.BufferDesc = DSBUFFERDESC{};
    entry.Format = WAVEFORMATEX{};
    entry.Buffer = nullptr;
    entry.BufferBytes = 0;
    entry.BlocksPlayed = 0;
    entry.LastWrite = 0;
    entry.WriteCursor = 0;
    entry.Busy = 0;
    entry.Owner = nullptr;
}

// The voice volume of the options, given to the buffer as its attenuation.
void Apply_Volume(AHandleType& entry) {
    // The fraction is cut, not rounded: 0.5 gives 127 and 1.0 gives 255.
    int const volume = int(Options.VoiceVolume * 255.0);
    entry.Volume = volume;
    if (entry.Buffer != nullptr) entry.Buffer->SetVolume(AudioGetLogVolume(volume & 0xFF));
}

// Drops the buffer but leaves the handler open and its timer running; ticks find no buffer and do
// nothing. Both slots are emptied so that a later start loads from slot 0.
void Stop_Steps(AHandleType& entry) {
    if (entry.Buffer == nullptr) return;
    Locked hold(entry);
    entry.Buffer->Stop();
    entry.Buffer->Release();
    entry.Buffer = nullptr;
    entry.LoadIndex = 0;
    entry.PlayIndex = 0;
    entry.Filled[0] = entry.Filled[1] = 0;
}

// Resumes a paused buffer where it stopped. It needs a buffer that Start_Audio_Handler has made.
int Play_Steps(_VQAHandle* handle, AHandleType& entry) {
    if (!entry.Open || entry.Buffer == nullptr) return VQAERR_AUDIO;
    Locked hold(entry);
    if (entry.Buffer->Play(0, 0, DSBPLAY_LOOPING) != S_OK) return VQAERR_AUDIO;
    // Takes the pause out of the clock. With LastTime 1000 and a game time of 1300 the adjustment
    // is 300, so the next reading is 1000 again and the movie has not jumped ahead.
    entry.PauseAdjust = Get_Game_Time_50() - entry.LastTime;
    AHANDLE_DEBUG("Ahandle: PauseAdjust %ld\n", long(entry.PauseAdjust));
    // Until the flag is cleared, timer ticks do no work and the clock keeps returning the same
    // movie time.
    entry.Flags.fetch_and(~AHANDLE_PAUSED);
    (void)handle;
    return VQAERR_NONE;
}

} // namespace

// The player's single way in, which sends each request to its function. Requests it does not know
// succeed without doing anything.
int Stream_Audio_Handler(_VQAHandle* handle, int request, void* data, int value) {
    AHandleType* entry = Entry(handle);
    switch (request) {
    case VQAAUDIO_NOSOUND:
        // Without sound there are no played bytes to count, so the plain game clock becomes the
        // movie's timer.
        Player(handle)->Config.TimerHook = Simple_Timer_Callback_Audio_Handler;
        Player(handle)->Config.TimerTicks = 60;
        return VQAERR_NONE;
    case VQAAUDIO_OPEN:
        return Open_Audio_Handler(handle, data, value);
    case VQAAUDIO_CLOSE:
        Close_Audio_Handler(handle);
        return VQAERR_NONE;
    case VQAAUDIO_START:
        return Start_Audio_Handler(handle);
    case VQAAUDIO_PLAY:
        return Load_Audio_Handler(handle, data, value);
    case VQAAUDIO_PAUSE:
        Pause_Audio_Handler(handle);
        return VQAERR_NONE;
    case VQAAUDIO_STOP:
        Stop_Audio_Handler(handle);
        return VQAERR_NONE;
    // Resumes as Play_Audio_Handler does.
    case 8:
        return entry != nullptr ? Play_Steps(handle, *entry) : VQAERR_AUDIO;
    default:
        return VQAERR_NONE;
    }
}

// Takes the entry for this movie and starts the timer; the sound buffer waits for
// Start_Audio_Handler. The size must match the parameter block exactly.
int Open_Audio_Handler(_VQAHandle* handle, void* data, int size) {
    IDirectSound* const sound = GetDirectSoundObject();
    AHANDLE_DEBUG("Opening VQ audio handler\n");
    AHANDLE_DEBUG("Current thread ID is %08x\n", unsigned(GetCurrentThreadId()));
    AHandleType& entry = _handles[0];
    // One movie's sound at a time: a second movie plays without.
    if (!AudioDeviceAvailable() || size != int(sizeof(AhandleInitParams)) || data == nullptr || entry.Open) {
        return VQAERR_AUDIO;
    }
    auto const* params = static_cast<AhandleInitParams const*>(data);
    _VQAHandleP* vqap = Player(handle);
    handle->AudioWord = 0;
    // Has to come before Open and Owner are set, since it resets both.
    Clear(entry);
    entry.Open = true;
    entry.Owner = handle;
    entry.Volume = int(vqap->Config.AudioVolume);
    InitializeCriticalSection(&entry.Lock);
    // An AudioRate other than -1 wins. Otherwise the sound is sped up or slowed with the picture:
    // 22050 Hz at frame rate 15 and SelectRate 30 gives 30 * 22050 / 15 = 44100. A frame rate of 0
    // gives 0 and avoids the division.
    uint32_t rate = params->SampleRate;
    if (vqap->Config.AudioRate != -1) {
        rate = uint32_t(vqap->Config.AudioRate);
    } else if (vqap->Config.SelectRate != int32_t(vqap->FrameRate)) {
        rate = vqap->FrameRate != 0 ? uint32_t(vqap->Config.SelectRate) * params->SampleRate / vqap->FrameRate
                                    : 0;
    }
    entry.Rate = uint16_t(rate);
    DSCAPS caps{};
    caps.dwSize = sizeof(DSCAPS);
    // The latency setting is kept for an emulated driver alone; otherwise it becomes 0 and the
    // clock subtracts nothing.
    if (sound != nullptr && sound->GetCaps(&caps) == S_OK && (caps.dwFlags & 0x20)) {
        AHANDLE_DEBUG("Ahandle detected emulated sound driver. LatencyAdjustment = %ld ticks\n",
                      long(vqap->Config.AudioHookWord));
    } else {
        vqap->Config.AudioHookWord = 0;
    }
    entry.Channels = params->Channels;
    entry.Bits = params->BitsPerSample;
    // Set before the timer exists, because its ticks call them.
    _AHandleCallbackFunc1 = params->FillCallback;
    _AHandleCallbackFunc2 = params->DoneCallback;
    // Undoes the entry and its lock. The timer period is not covered, so a failure after
    // timeBeginPeriod has to end it separately.
    auto fail = [&] {
        // Nothing is left open by a refused open.
        entry.Open = false;
        entry.Owner = nullptr;
        DeleteCriticalSection(&entry.Lock);
        return VQAERR_AUDIO;
    };
    AHANDLE_DEBUG("Calling timeBeginPeriod\n");
    if (timeBeginPeriod(16) == TIMERR_NOCANDO) return fail();
    AHANDLE_DEBUG("Creating VQ audio timer thread\n");
    {
        // A first tick may come before timeSetEvent has returned. Holding the lock makes it wait
        // until TimerID is stored, which AudioCallback compares with its own timer.
        Locked hold(entry);
        entry.TimerID =
            timeSetEvent(16, 1, AudioCallback, reinterpret_cast<DWORD_PTR>(handle), TIME_PERIODIC);
    }
    if (entry.TimerID == 0) {
        timeEndPeriod(16);
        return fail();
    }
    AHANDLE_DEBUG("VQ audio handler opened OK\n");
    return VQAERR_NONE;
}

// Makes a new buffer, has it filled and sets it playing. The lock is held throughout, so a timer
// tick cannot see a half-prepared buffer.
int Start_Audio_Handler(_VQAHandle* handle) {
    AHandleType* found = Entry(handle);
    if (found == nullptr) return VQAERR_AUDIO;
    AHandleType& entry = *found;
    // A paused movie goes on with the buffer it has, keeping its position and contents.
    if (entry.Flags & AHANDLE_PAUSED) return Play_Steps(handle, entry);
    Locked hold(entry);
    if (entry.Buffer != nullptr) {
        entry.Buffer->Stop();
        entry.Buffer->Release();
        entry.Buffer = nullptr;
    }
    _VQAHandleP* vqap = Player(handle);
    uint32_t const block = uint32_t(vqap->Config.AudioBlockSize);
    WAVEFORMATEX& format = entry.Format;
    format = WAVEFORMATEX{};
    format.wFormatTag = 1;
    format.nChannels = entry.Channels;
    format.nSamplesPerSec = entry.Rate;
    format.wBitsPerSample = entry.Bits;
    // Bytes for one sample on all channels: 16-bit stereo gives 2 * 16 / 8 = 4, and at 22050 Hz
    // the next line gives 88200 bytes a second.
    format.nBlockAlign = WORD(entry.Channels * entry.Bits / 8);
    format.nAvgBytesPerSec = DWORD(format.nBlockAlign) * entry.Rate;
    // Two blocks, so that one half can be written while the other plays.
    entry.BufferBytes = 2 * block;
    entry.BufferDesc = DSBUFFERDESC{};
    entry.BufferDesc.dwSize = 40;
    entry.BufferDesc.dwFlags =
        DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
    entry.BufferDesc.dwBufferBytes = entry.BufferBytes;
    entry.BufferDesc.lpwfxFormat = &entry.Format;
    IDirectSound* const sound = GetDirectSoundObject();
    IDirectSoundBuffer* buffer = nullptr;
    if (sound == nullptr || sound->CreateSoundBuffer(&entry.BufferDesc, &buffer, nullptr) != S_OK ||
        buffer == nullptr) {
        return VQAERR_AUDIO;
    }
    entry.Buffer = buffer;
    // Called once for each half, so that both can hold sound before playing begins. The buffer
    // must already be in the entry, or the copy would be refused.
    if (_AHandleCallbackFunc1 != nullptr) {
        _AHandleCallbackFunc1(handle);
        _AHandleCallbackFunc1(handle);
    }
    entry.PlayIndex = 0;
    entry.WriteCursor = 0;
    entry.BlocksPlayed = 0;
    // Playing starts with the first half, to match PlayIndex 0.
    entry.Buffer->SetCurrentPosition(0);
    Apply_Volume(entry);
    return entry.Buffer->Play(0, 0, DSBPLAY_LOOPING) == S_OK ? VQAERR_NONE : VQAERR_AUDIO;
}

// Takes the player's next block and copies it into the buffer. The pointer is also kept for the
// done callback, so the block must stay valid until that is called.
int Load_Audio_Handler(_VQAHandle* handle, void* block, int length) {
    AHandleType* found = Entry(handle);
    if (found == nullptr || block == nullptr || length <= 0) return VQAERR_AUDIO;
    AHandleType& entry = *found;
    Locked hold(entry);
    if (entry.Buffer != nullptr) Apply_Volume(entry);
    int const slot = entry.LoadIndex;
    // A slot still filled has not been played yet; the block is refused and nothing is
    // overwritten.
    if (entry.Filled[slot]) return VQAERR_AUDIO;
    entry.Blocks[slot] = block;
    entry.Lengths[slot] = length;
    entry.Filled[slot] = 1;
    Move_HMI_Audio_Block_To_Direct_Sound_Buffer(handle);
    // Switched after the copy, because the copy finds its block through LoadIndex. The two slots
    // take turns: 0, 1, 0.
    entry.LoadIndex = slot ^ 1;
    return VQAERR_NONE;
}

// Copies the block in the LoadIndex slot to the write cursor. Its caller holds the lock and has
// filled that slot.
bool Move_HMI_Audio_Block_To_Direct_Sound_Buffer(_VQAHandle* handle) {
    AHandleType* found = Entry(handle);
    if (found == nullptr || found->Buffer == nullptr) return false;
    AHandleType& entry = *found;
    DWORD const block = DWORD(Player(handle)->Config.AudioBlockSize);
    void* first = nullptr;
    void* second = nullptr;
    DWORD first_bytes = 0, second_bytes = 0;
    if (entry.Buffer->Lock(entry.WriteCursor, block, &first, &first_bytes, &second, &second_bytes, 0) !=
        S_OK) {
        return false;
    }
    int const slot = entry.LoadIndex;
    DWORD const length = DWORD(entry.Lengths[slot]);
    // A block longer than the region locked for it is cut to the region.
    if (first != nullptr) std::memcpy(first, entry.Blocks[slot], length < first_bytes ? length : first_bytes);
    entry.Buffer->Unlock(first, first_bytes, second, second_bytes);
    entry.LastWrite = entry.WriteCursor;
    // Moves on by the block's length and returns to 0 at the end. With an 8192-byte buffer and
    // 4096-byte blocks, 0 goes to 4096, and 4096 goes back to 0 because the sum is not below 8192.
    entry.WriteCursor = entry.WriteCursor + length < entry.BufferBytes ? entry.WriteCursor + length : 0;
    return true;
}

// Runs on the timer's thread every 16 ms and keeps the buffer supplied, one block a tick at most.
void CALLBACK AudioCallback(UINT timer, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* handle = reinterpret_cast<_VQAHandle*>(user);
    AHandleType& entry = _handles[0];
    // A tick that finds another at work gives up instead of waiting. It still lowers the counter
    // at the end, so the count returns to 0.
    bool const first = entry.Busy.fetch_add(1) == 0;
    if (first && !(entry.Flags & AHANDLE_PAUSED) && entry.Open && entry.Owner == handle) {
        Locked hold(entry);
        // Refuses a tick that does not come from the timer now stored.
        if (entry.Buffer != nullptr && timer == entry.TimerID) {
            DWORD status = 0;
            entry.Buffer->GetStatus(&status);
            if (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) {
                DWORD play = 0, write = 0;
                bool feed = false, lost = false;
                // A lost buffer is restored and rewound, and a refill is forced. It plays again
                // after the fill callback has had its chance to write.
                if (entry.Buffer->GetCurrentPosition(&play, &write) == BUFFER_LOST) {
                    entry.Buffer->Restore();
                    entry.Buffer->Stop();
                    entry.Buffer->SetCurrentPosition(0);
                    entry.LastWrite = 0;
                    entry.WriteCursor = 0;
                    feed = lost = true;
                } else {
                    // The half at the write cursor may be refilled once the sound has moved to the
                    // other one. With 4096-byte halves, cursor 4096 asks for a play position below
                    // 4096, and cursor 0 for one of 4096 or more.
                    feed =
                        play < entry.WriteCursor || (entry.WriteCursor == 0 && play >= entry.BufferBytes / 2);
                }
                if (feed) {
                    int const slot = entry.PlayIndex;
                    if (_AHandleCallbackFunc2 != nullptr) _AHandleCallbackFunc2(handle, entry.Blocks[slot]);
                    ++entry.BlocksPlayed;
                    // Emptied before the fill callback runs, since Load_Audio_Handler refuses a
                    // filled slot.
                    entry.Filled[slot] = 0;
                    if (_AHandleCallbackFunc1 != nullptr) _AHandleCallbackFunc1(handle);
                    // Moves on only if the other slot holds a block; otherwise the index stays
                    // where it is.
                    if (entry.Filled[slot ^ 1]) entry.PlayIndex = slot ^ 1;
                    if (lost) entry.Buffer->Play(0, 0, DSBPLAY_LOOPING);
                }
            }
        }
    }
    entry.Busy.fetch_sub(1);
}

// Gives the movie's time in sixtieths of a second. The sound decides it, and the game clock fills
// the gaps between changes of the play position.
unsigned Timer_Callback_Audio_Handler(_VQAHandle* handle) {
    AHandleType* found = Entry(handle);
    if (found == nullptr) return Get_Game_Time_50();
    AHandleType& entry = *found;
    if (entry.Flags & AHANDLE_PAUSED) {
        AHANDLE_DEBUG("Ahandle: Paused %ld\n", long(entry.MovieTime));
        return entry.MovieTime;
    }
    // Game time with the pauses taken out, the same scale LastTime is kept in.
    uint32_t const now = Get_Game_Time_50() - entry.PauseAdjust;
    _VQAHandleP* vqap = Player(handle);
    int64_t const block = vqap->Config.AudioBlockSize;
    Locked hold(entry);
    int64_t played = int64_t(entry.BlocksPlayed) * block;
    DWORD position = 0, write = 0;
    if (entry.Buffer != nullptr && entry.Buffer->GetCurrentPosition(&position, &write) == S_OK) {
        int64_t const half = entry.BufferBytes / 2;
        // The count of finished blocks lags behind the sound until a tick comes, so the last write
        // tells how to add the position. Take 4096-byte halves, one block played and a last write
        // at 0: position 5000 gives 4096 - 4096 + 5000 = 5000, and after the wrap position 100
        // gives 4096 + 4096 + 100 = 8292.
        if (entry.LastWrite != 0) {
            played += position;
        } else if (position < half) {
            played = entry.BlocksPlayed == 0 ? 0 : played + half + position;
        } else {
            played = played - half + position;
        }
    }
    // Each underrun takes one block off the count. The result can fall below zero, hence the floor
    // that follows.
    played -= int64_t(std::atomic_ref<int32_t>(handle->Underruns).load(std::memory_order_relaxed)) * block;
    if (played < 0) played = 0;
    // A byte count that has not advanced is no new information, so the stored time is carried on
    // by the clock instead.
    if (played == 0 || played > int64_t(entry.LastBytes)) {
        entry.LastBytes = uint32_t(played);
        entry.LastTime = now;
        uint32_t const frame_bytes = uint32_t(entry.Channels) * (entry.Bits / 8u);
        // For 16-bit stereo at 22050 Hz, 88200 bytes are 22050 frames, and 22050 * 60 / 22050
        // gives 60, one second. A rate or frame size of 0 gives time 0.
        uint32_t time =
            frame_bytes != 0 && entry.Rate != 0 ? uint32_t(played) / frame_bytes * 60u / entry.Rate : 0;
        uint32_t const latency = vqap->Config.AudioHookWord;
        // Stays at 0 until the sound has run longer than the latency.
        entry.MovieTime = time > latency ? time - latency : 0;
    } else if (now > entry.LastTime) {
        // Adds the ticks since the last reading, then moves LastTime so that they are not counted
        // twice.
        entry.MovieTime += now - entry.LastTime;
        entry.LastTime = now;
    }
    return entry.MovieTime;
}

unsigned Simple_Timer_Callback_Audio_Handler(_VQAHandle*) {
    return Get_Game_Time_50();
}

// Stopping keeps the play position, which is what lets playing resume from there. The flag is set
// even without a buffer.
int Pause_Audio_Handler(_VQAHandle* handle) {
    AHandleType* found = Entry(handle);
    if (found == nullptr) return VQAERR_NONE;
    Locked hold(*found);
    if (found->Buffer != nullptr) found->Buffer->Stop();
    found->Flags.fetch_or(AHANDLE_PAUSED);
    return VQAERR_NONE;
}

int Play_Audio_Handler(_VQAHandle* handle) {
    AHandleType* found = Entry(handle);
    return found != nullptr ? Play_Steps(handle, *found) : VQAERR_AUDIO;
}

// Releases the buffer but not the handler, so the movie can be started again without opening it
// anew.
int Stop_Audio_Handler(_VQAHandle* handle) {
    AHandleType* found = Entry(handle);
    if (found != nullptr) Stop_Steps(*found);
    return VQAERR_NONE;
}

// Undoes the open in an order that matters: the buffer is released under the lock, the timer is
// killed, and the lock is deleted last because both use it. The period ended must be the 16 that
// was begun.
int Close_Audio_Handler(_VQAHandle* handle) {
    AHANDLE_DEBUG("Closing VQ audio handler\n");
    AHandleType* found = Entry(handle);
    if (found != nullptr) {
        AHandleType& entry = *found;
        if (entry.Buffer != nullptr) {
            AHANDLE_DEBUG("Stop_Audio_Handler\n");
            Stop_Steps(entry);
        }
        AHANDLE_DEBUG("Calling timeKillEvent\n");
        timeKillEvent(entry.TimerID);
        entry.TimerID = 0;
        AHANDLE_DEBUG("Calling timeEndPeriod\n");
        timeEndPeriod(16);
        entry.Open = false;
        entry.Owner = nullptr;
        AHANDLE_DEBUG("Deleting the critical section object\n");
        DeleteCriticalSection(&entry.Lock);
    }
    AHANDLE_DEBUG("VQ audio handler closed OK\n");
    return VQAERR_NONE;
}

// Needs no handle and acts on whichever movie has the entry. Without a buffer the paused flag
// stays as it was.
void Pause_All_Audio_Handler() {
    AHandleType& entry = _handles[0];
    if (!entry.Open || entry.Buffer == nullptr) return;
    Locked hold(entry);
    entry.Buffer->Stop();
    entry.Flags.fetch_or(AHANDLE_PAUSED);
}

void Resume_All_Audio_Handler() {
    AHandleType& entry = _handles[0];
    if (!entry.Open || entry.Buffer == nullptr) return;
    Locked hold(entry);
    entry.Buffer->Play(0, 0, DSBPLAY_LOOPING);
    // Cleared after the buffer is told to play, so that ticks start feeding it again.
    entry.Flags.fetch_and(~AHANDLE_PAUSED);
}

// Takes no lock and reports success; the entry's own lock does the guarding.
bool Lock_Audio_Handler() {
    return true;
}

bool Unlock_Audio_Handler() {
    return true;
}
