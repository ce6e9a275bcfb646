// Audio streamers. The channel plays straight out of the ring; the streamer thread refills the
// ring from the file once a second, and the first fill is done at once so that playing can start.
#include "mxaudio/streamer.h"

#include <cstdio>
#include <cstring>

#include "files/hxfile.h"
#include "files/rawfile.h"
#include "foundation/debugline.h"
#include "mxaudio/audtimer.h"
#include "mxaudio/audwave.h"

// Plays WAV files by letting the audio channel read straight from a memory ring while a background
// thread refills that ring from the file. A play opens the file, sizes the ring, fills its first
// seconds on the calling thread, then starts the channel; from there streamNextFrame consumes
// pieces and AudioStreamerThreadPass adds more until the data runs out. The two sides meet in the
// streamer's atomic flags and in the ring's two accesses, and streamLock guards the list and the
// file transfers. AudioStreamerInit has to run before a streamer is created, because it sets up
// the list and the lock.
ListNode streams;
CRITICAL_SECTION streamLock;
StreamerThreadData thread;
DWORD threadId = 0;
HANDLE threadHandle = nullptr;
HANDLE threadWake = nullptr;
uint8_t threadCreated = 0;
uint8_t initialized = 0;

namespace {

constexpr uint64_t THREAD_PERIOD = 1000;

// The cast works because node is the first member of AudioStreamer, so both have the same address.
AudioStreamer* Streamer_Of(ListNode* node) {
    return reinterpret_cast<AudioStreamer*>(node);
}

void Set_Reading_Flag() {
#if TV2_EDITION_QM
    Game::IsReadingAudioFile = true;
#else
    IsReadingAudioFile = true;
#endif
}

// Both pointers end up null, so a second call does nothing, Transfer ends the filling and
// streamNextFrame delivers an empty frame.
void Release_Accesses(AudioStreamer* s) {
    if (s->writeAccess != nullptr) STM_AccessRelease(s->writeAccess);
    if (s->readAccess != nullptr) STM_AccessRelease(s->readAccess);
    s->writeAccess = nullptr;
    s->readAccess = nullptr;
}

// The streamer owns its file object, so it is deleted here as well as closed.
void Close_File(AudioStreamer* s) {
    if (s->file == nullptr) return;
    s->file->Close();
    delete s->file;
    s->file = nullptr;
}

// For_Each_Streamer may already hold streamLock when this runs; a critical section can be entered
// again by the thread that owns it.
void Stop_Locked(AudioStreamer* s) {
    EnterCriticalSection(&streamLock);
    AudioChannelStop(s->channel);
    LeaveCriticalSection(&streamLock);
}

// Moves up to `n` bytes of the file into the ring; the filling ends with the data, on a read
// error or at the end of the file. The caller holds streamLock.
int Transfer(AudioStreamer* s, int n) {
    // With nowhere to write or nothing to read, clearing the flag makes later thread passes skip
    // this streamer.
    if (s->writeAccess == nullptr || s->file == nullptr) {
        s->flags &= ~AUDIO_STREAMER_FILLING;
        return 0;
    }
    int done = 0;
    int result = 1;
    // When n is 0 nothing is read and result stays 1, so bytesLeft alone decides below whether the
    // filling goes on.
    if (n > 0) {
        Set_Reading_Flag();
        result = STM_AccessFileTransfer(s->writeAccess, s->file, n, &done);
    }
    s->bytesLeft -= done;
    // A full ring gives result 1 with bytes still left, so the flag stays set and a later pass
    // carries on from the same file position.
    if (s->bytesLeft < 1 || result == 0 || result == 2) s->flags &= ~AUDIO_STREAMER_FILLING;
    return done;
}

// The next node is fetched before op runs, so op may unlink the current one. Before the module is
// initialized there is no lock to enter, hence the early return.
template <class Op> void For_Each_Streamer(Op op) {
    if (!initialized) return;
    EnterCriticalSection(&streamLock);
    for (ListNode* n = ListFirstItem(&streams); n != nullptr;) {
        ListNode* const next = ListNodeNext(n);
        op(Streamer_Of(n));
        n = next;
    }
    LeaveCriticalSection(&streamLock);
}

// The time is stamped only while a play or pause is in force, so a stop that follows the end of
// the sample keeps the first end time. Zeroing pauseCount makes a later resume return at once,
// without touching the channel.
void End_Of_Play(AudioChannel* channel) {
    auto* const s = static_cast<AudioStreamer*>(channel->userData);
    if (s == nullptr) return;
    if (s->flags & (AUDIO_STREAMER_PLAYING | AUDIO_STREAMER_PAUSED)) s->endTime = AudioGetTime();
    s->flags &= ~(AUDIO_STREAMER_PLAYING | AUDIO_STREAMER_PAUSED | AUDIO_STREAMER_FILLING);
    s->pauseCount = 0;
}

} // namespace

// ---- The module ----

int AudioStreamerInit() {
    // The list, the lock and the thread record must be ready before CreateThread, since the new
    // thread can begin its first pass before that call returns.
    ListInit(&streams);
    InitializeCriticalSection(&streamLock);
    thread.quit = 0;
    thread.passes = 0;
    thread.exited = 0;
    thread.started = 0;
    thread.period = THREAD_PERIOD;
    AudioServiceInfoInit(&thread.service);
    AudioServiceSetInterval(&thread.service, THREAD_PERIOD);
    AudioServiceSetMustServiceInterval(&thread.service, 4 * THREAD_PERIOD);
    AudioServiceSetResetInterval(&thread.service, 4 * THREAD_PERIOD);
    // The thread waits out its period on this event, which the shutdown sets so that it need not
    // wait a whole second; a timed wait also leaves a test's stand-in clock alone.
    threadWake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    threadHandle = CreateThread(nullptr, 4096, streamerThread, &thread, 0, &threadId);
    // On this path initialized stays 0, which turns the calls over every streamer and the shutdown
    // into no-ops.
    if (threadHandle == nullptr) {
        if (threadWake != nullptr) CloseHandle(threadWake);
        threadWake = nullptr;
        return 0;
    }
    // Failing to raise the priority is not fatal: the thread still runs, and the reason is only
    // logged.
    if (!SetThreadPriority(threadHandle, THREAD_PRIORITY_HIGHEST)) {
#if !TV2_EDITION_QM
        char text[1024];
        text[0] = '\0';
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text, sizeof text, nullptr);
        text[sizeof text - 1] = '\0';
        Debug_Line("Unable to change the priority of the Streamer Thread - %s\n", text);
#endif
    }
    threadCreated = 1;
    initialized = 1;
    return 1;
}

// The thread has to be gone before the streamers are destroyed, and the lock goes last because
// AudioStreamerDestroy enters it.
void AudioStreamerDeinit() {
    if (!initialized) return;
    if (threadCreated) {
        thread.quit = 1;
        // The event is manual-reset and stays set, so a thread still busy with a pass finds it
        // signalled when it comes to wait.
        if (threadWake != nullptr) SetEvent(threadWake);
        while (!thread.exited) Sleep(0);
        // The exited flag is set just before the thread function returns, so the handle is waited
        // on as well, for at most five seconds.
        WaitForSingleObject(threadHandle, 5000);
        CloseHandle(threadHandle);
        threadHandle = nullptr;
        threadCreated = 0;
    }
    while (ListNode* const n = ListFirstItem(&streams)) AudioStreamerDestroy(Streamer_Of(n));
    if (threadWake != nullptr) CloseHandle(threadWake);
    threadWake = nullptr;
    DeleteCriticalSection(&streamLock);
    initialized = 0;
}

// The lock is held for the whole walk, so no streamer can leave the list, and thus be freed, while
// its file is being read.
void AudioStreamerThreadPass() {
    AudioServicePerform(&thread.service, AudioGetTime());
    EnterCriticalSection(&streamLock);
    for (ListNode* n = ListFirstItem(&streams); n != nullptr; n = ListNodeNext(n)) {
        AudioStreamer* const s = Streamer_Of(n);
        if ((s->flags & AUDIO_STREAMER_FILLING) == 0) continue;
        EnterCriticalSection(&streamLock);
        // All the remaining bytes are asked for; the transfer stops by itself when the ring has no
        // more room.
        Transfer(s, s->bytesLeft);
        LeaveCriticalSection(&streamLock);
    }
    LeaveCriticalSection(&streamLock);
}

DWORD WINAPI streamerThread(LPVOID argument) {
    auto* const t = static_cast<StreamerThreadData*>(argument);
    t->started = 1;
    t->exited = 0;
    // quit is tested after each wait, so waking the thread early for shutdown does not cost
    // another pass.
    while (t->quit == 0) {
        AudioStreamerThreadPass();
        if (threadWake != nullptr)
            WaitForSingleObject(threadWake, DWORD(t->period));
        else
            Sleep(DWORD(t->period));
        ++t->passes;
    }
    t->exited = 1;
    return 0;
}

// ---- Streamers ----

AudioStreamer* AudioStreamerCreate(AudioDevice* device, int ms) {
    if (device == nullptr) return nullptr;
    auto* const s = new AudioStreamer{};
    // The node is initialized before the first failure exit, because AudioStreamerDestroy unlinks
    // it even when it was not yet appended.
    ListNodeInit(&s->node);
    // The comparison is signed, so a negative ms is raised to the minimum too: -1 and 3000 both
    // give 7000, while 10000 is kept.
    s->bufferTime = ms < int(AUDIO_STREAMER_MIN_TIME) ? AUDIO_STREAMER_MIN_TIME : uint64_t(ms);
    s->device = device;
    s->channel = AudioDeviceReserveChannel(device, AUDIO_STREAMER_CHANNEL);
    if (s->channel == nullptr) {
        AudioStreamerDestroy(s);
        return nullptr;
    }
    AudioChannel* const c = s->channel;
    c->classAttribs = nullptr;
    c->eventAttribs = nullptr;
    c->compAttribs = nullptr;
    c->fadeAttribs = nullptr;
    AudioSampleInit(&s->sample);
    AudioFormatInit(&s->format);
    s->pauseCount = 0;
    s->lockCount = 0;
    std::snprintf(s->name, sizeof s->name, "%s", "Audio Stream");
    // The hooks receive only the channel and find their streamer again through userData.
    c->userData = s;
    c->onNextFrame = streamNextFrame;
    c->onSampleDone = streamSampleDone;
    c->onStop = streamStop;
    s->stream = STM_StreamCreate();
    if (s->stream == nullptr) {
        AudioStreamerDestroy(s);
        return nullptr;
    }
    // Joining the list comes last, so the thread meets only streamers whose channel and stream
    // exist.
    EnterCriticalSection(&streamLock);
    ListNodeAppend(&streams, &s->node);
    LeaveCriticalSection(&streamLock);
    return s;
}

// The channel is stopped even when the streamer is locked: it plays out of the ring freed here.
void AudioStreamerDestroy(AudioStreamer* s) {
    if (s == nullptr) return;
    // Taking the lock waits out a running pass; once the node is unlinked, the thread cannot reach
    // this streamer again.
    EnterCriticalSection(&streamLock);
    ListNodeRemove(&s->node);
    LeaveCriticalSection(&streamLock);
    if (s->channel != nullptr) Stop_Locked(s);
    Release_Accesses(s);
    if (s->channel != nullptr) AudioChannelRelease(s->channel);
    STM_StreamDestroy(s->stream);
    Close_File(s);
    delete s;
}

// Any current play is stopped first, even if the new file then fails to open. A locked streamer is
// left as it is and 0 is returned.
int AudioStreamerPlayWAV(AudioStreamer* s, char const* name, int archiveOnly) {
    if (s == nullptr || s->lockCount != 0) return 0;
    AudioChannel* const c = s->channel;
    Stop_Locked(s);
    Close_File(s);
    // A null name just stops the current play and lets go of its file and accesses.
    if (name == nullptr) {
        Release_Accesses(s);
        return 0;
    }

    FileClass* file = nullptr;
    // Unless archiveOnly is set, a file that RawFileClass finds takes precedence over the one
    // HXFileClass would open.
    if (archiveOnly == 0) {
        auto* const raw = new RawFileClass(name);
        if (raw->Is_Available())
            file = raw;
        else
            delete raw;
    }
    if (file == nullptr) file = new HXFileClass(name);
    if (!file->Is_Available() || !file->Open(READ)) {
        delete file;
        Release_Accesses(s);
        return 0;
    }
    // From here the streamer owns the file, and the next play or AudioStreamerDestroy closes it.
    s->file = file;

    int dataSize = 0;
    if (!AudioFormatReadWaveFile(file, &s->format, &dataSize)) {
        Release_Accesses(s);
        return 0;
    }
    s->dataSize = dataSize;
    s->bytesLeft = dataSize;
    // Seeking zero bytes from the current place reports where the samples begin without moving the
    // file.
    s->dataStart = file->Seek(0, SEEK_CURRENT);
    // The old accesses point into the ring, so they are released before its buffers may be
    // destroyed below.
    Release_Accesses(s);

    // For 16-bit stereo at 22050 Hz, 88200 bytes a second, a bufferTime of 7000 ms asks for about
    // 617400 bytes.
    int const ringBytes = AudioFormatBytes(&s->format, int(s->bufferTime));
    s->frameSize = AudioFormatBytes(&s->format, int(2 * c->driverFrameTime));
    // A ring that already has the right size is reused. The second size check catches buffers that
    // could not be made.
    if (STM_StreamTotalBytes(s->stream) != ringBytes) {
        STM_StreamDestroyBuffers(s->stream);
        STM_StreamCreateSBuffers(s->stream, 1, ringBytes, 0);
        if (STM_StreamTotalBytes(s->stream) != ringBytes) return 0;
    }

    STM_StreamReset(s->stream);
    s->writeAccess = STM_StreamAcquireAccess(s->stream, 0);
    s->readAccess = STM_StreamAcquireAccess(s->stream, 1);
    if (s->writeAccess == nullptr || s->readAccess == nullptr) {
        Release_Accesses(s);
        return 0;
    }

    // The first fill covers the longest of two driver buffers, four thread periods and 4000 ms, so
    // that playing outlasts several waits of the thread. With a period of 1000 and a
    // driverBufferTime of 3000 it is 6000 ms.
    uint64_t fillTime = 2 * c->driverBufferTime;
    if (fillTime < 4 * thread.period) fillTime = 4 * thread.period;
    if (fillTime < 4000) fillTime = 4000;
    if (streamFill(s, int(fillTime)) == 0) {
        Release_Accesses(s);
        return 0;
    }

    int const block = STM_AccessGetBlock(s->readAccess);
    int const oneFrame = AudioFormatBytes(&s->format, int(c->driverFrameTime));
    // The sample points into the ring itself, so nothing is copied. frameBytes records the size of
    // this first piece for streamNextFrame to step over.
    s->sample.data = s->readAccess->data;
    s->sample.bytes = oneFrame < block ? oneFrame : block;
    s->sample.format = &s->format;
    s->frameBytes = s->sample.bytes;

    // A fade-out may have left the channel's volume at 0, so each play starts again from 0x4000.
    AudioLevelSet(&c->attribs.volume, 0x4000);
    AudioChannelSetSample(c, &s->sample);
    // The flag is set before the start because the hooks run on the driver's thread and may clear
    // it at once; setting it afterwards could mark an ended stream as playing.
    s->flags |= AUDIO_STREAMER_PLAYING;
    if (AudioChannelStart(c) != 0) {
        s->flags &= ~AUDIO_STREAMER_PLAYING;
        Release_Accesses(s);
        return 0;
    }
    uint64_t const now = AudioGetTime();
    s->startTime = now;
    s->endTime = now;
    // If the first fill already took the whole file, the next pass calls Transfer with 0 bytes,
    // which clears this flag again.
    s->flags |= AUDIO_STREAMER_FILLING;
    return 1;
}

int streamFill(AudioStreamer* s, int ms) {
    EnterCriticalSection(&streamLock);
    int amount = s->bytesLeft;
    // At 88200 bytes a second, 4000 ms comes to about 352800 bytes; with only 100000 left in the
    // file, 100000 are asked for.
    if (ms != 0) {
        int const timed = AudioFormatBytes(&s->format, ms);
        if (timed < amount) amount = timed;
    }
    int const moved = Transfer(s, amount);
    LeaveCriticalSection(&streamLock);
    return moved;
}

void AudioStreamerStop(AudioStreamer* s) {
    if (s == nullptr || s->lockCount != 0) return;
    Stop_Locked(s);
}

// Locks nest. While the count is above zero, AudioStreamerPlayWAV and AudioStreamerStop do
// nothing, but pausing, fading and destroying still work.
void AudioStreamerLock(AudioStreamer* s) {
    ++s->lockCount;
}

void AudioStreamerUnlock(AudioStreamer* s) {
    if (s->lockCount > 0) --s->lockCount;
}

// Pauses nest: only the first one reaches the channel, and it takes as many resumes to play on.
void AudioStreamerPause(AudioStreamer* s) {
    if (s->pauseCount == 0) {
        EnterCriticalSection(&streamLock);
        AudioChannelPause(s->channel);
        uint32_t flags = s->flags;
        // A hook may clear PLAYING at the same moment. The exchange then fails and reloads flags,
        // and the loop ends without marking a finished stream as paused.
        while ((flags & AUDIO_STREAMER_PLAYING) &&
               !s->flags.compare_exchange_weak(flags,
                                               (flags & ~AUDIO_STREAMER_PLAYING) | AUDIO_STREAMER_PAUSED)) {
        }
        LeaveCriticalSection(&streamLock);
    }
    ++s->pauseCount;
}

void AudioStreamerResume(AudioStreamer* s) {
    if (s->pauseCount == 0) return;
    if (--s->pauseCount != 0) return;
    EnterCriticalSection(&streamLock);
    // PAUSED turns back into PLAYING before the channel runs, so an end of play right after the
    // resume still finds a flag to clear and stamps its time.
    uint32_t flags = s->flags;
    while (
        (flags & AUDIO_STREAMER_PAUSED) &&
        !s->flags.compare_exchange_weak(flags, (flags & ~AUDIO_STREAMER_PAUSED) | AUDIO_STREAMER_PLAYING)) {
    }
    AudioChannelResume(s->channel);
    LeaveCriticalSection(&streamLock);
}

// A paused streamer counts as not playing.
int AudioStreamerIsPlaying(AudioStreamer const* s) {
    return (s->flags & AUDIO_STREAMER_PLAYING) != 0;
}

void AudioStreamerSetName(AudioStreamer* s, char const* text) {
    std::snprintf(s->name, sizeof s->name, "%s", text != nullptr ? text : "");
}

char const* AudioStreamerName(AudioStreamer const* s) {
    return s->name;
}

// Only the pointer is kept, so the attributes must outlive their use by the channel.
void AudioStreamerSetAttribs(AudioStreamer* s, AudioAttribs* attribs) {
    s->channel->classAttribs = attribs;
}

void AudioStreamerSetFadeAttribs(AudioStreamer* s, AudioAttribs* attribs) {
    s->channel->fadeAttribs = attribs;
}

void AudioStreamerFadeIn(AudioStreamer* s) {
    AudioLevelAdjust(&s->channel->attribs.volume, 0x4000);
}

// This lowers the volume without stopping the stream; PLAYING stays set and the ring goes on being
// consumed.
void AudioStreamerFadeOut(AudioStreamer* s) {
    AudioLevelAdjust(&s->channel->attribs.volume, 0);
}

// A stopped or paused streamer reports no fade, whatever its volume level says.
int AudioStreamerIsFading(AudioStreamer const* s) {
    if ((s->flags & AUDIO_STREAMER_PLAYING) == 0) return 0;
    return AudioLevelIsFading(&s->channel->attribs.volume) ? 1 : 0;
}

// While a file plays this equals its start time, because AudioStreamerPlayWAV sets both stamps
// together.
uint64_t AudioStreamerEndTimeStamp(AudioStreamer const* s) {
    return s->endTime;
}

// ---- Every streamer ----

void AudioStreamerStarve() {
    For_Each_Streamer([](AudioStreamer* s) { s->flags &= ~AUDIO_STREAMER_FILLING; });
}

// Locked streamers play on, since AudioStreamerStop skips them.
void AudioStreamerStopAllStreams() {
    For_Each_Streamer(AudioStreamerStop);
}

void AudioStreamerLockAllStreams() {
    For_Each_Streamer(AudioStreamerLock);
}

void AudioStreamerUnlockAllStreams() {
    For_Each_Streamer(AudioStreamerUnlock);
}

void AudioStreamerPauseAllStreams() {
    For_Each_Streamer(AudioStreamerPause);
}

void AudioStreamerResumeAllStreams() {
    For_Each_Streamer(AudioStreamerResume);
}

void AudioStreamerFadeOutAllStreams() {
    For_Each_Streamer(AudioStreamerFadeOut);
}

void AudioStreamerFadeInAllStreams() {
    For_Each_Streamer(AudioStreamerFadeIn);
}

// The answer is also 1 when there are no streamers or the module is not initialized.
int AudioStreamerAllFaded() {
    int faded = 1;
    For_Each_Streamer([&](AudioStreamer* s) {
        if (AudioStreamerIsFading(s)) faded = 0;
    });
    return faded;
}

// ---- The channel's hooks, on the driver's thread ----

int streamNextFrame(AudioChannel* channel) {
    auto* const s = static_cast<AudioStreamer*>(channel->userData);
    int piece = 0;
    uint8_t* at = nullptr;
    if (s != nullptr && s->readAccess != nullptr) {
        // The piece handed out last time has now been played, so its bytes are given back to the
        // writer before the next piece is chosen.
        STM_AccessAdvance(s->readAccess, s->frameBytes);
        int const block = STM_AccessGetBlock(s->readAccess);
        // A piece cannot run past the contiguous block: with a frameSize of 8820 and 3000 bytes in
        // the block, 3000 are played now and the next call goes on from there.
        piece = s->frameSize < block ? s->frameSize : block;
        at = s->readAccess->data;
    }
    // The size is remembered even when it is 0, so that the next call advances by exactly what was
    // handed out.
    if (s != nullptr) s->frameBytes = piece;
    channel->bytesLeft = channel->frameBytes = piece;
    channel->data = at;
    return 0;
}

int streamSampleDone(AudioChannel* channel) {
    End_Of_Play(channel);
    return 0;
}

void streamStop(AudioChannel* channel) {
    End_Of_Play(channel);
}
