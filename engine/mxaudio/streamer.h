// Audio streamers: a long WAV file played from disk or an archive through a ring of several
// seconds on a channel of its own, topped up once a second by the streamer thread.
#pragma once

#include <atomic>
#include <cstdint>

#include <windows.h>

#include "mxaudio/audio.h"
#include "mxaudio/stream.h"

class FileClass;

enum : uint32_t {
    AUDIO_STREAMER_PLAYING = 1,
    AUDIO_STREAMER_PAUSED = 2,
    // The file still has data for the thread to read.
    AUDIO_STREAMER_FILLING = 4,
};

// The channel type a streamer reserves.
constexpr int AUDIO_STREAMER_CHANNEL = 4096;
// The shortest ring, in milliseconds: the thread tops rings up once a second.
constexpr uint64_t AUDIO_STREAMER_MIN_TIME = 7000;

struct AudioStreamer {
    ListNode node;
    // Changed by the game thread and the channel hooks on the driver's thread without the lock.
    std::atomic<uint32_t> flags;
    AudioDevice* device;
    AudioChannel* channel;
    uint64_t bufferTime;
    std::atomic<uint64_t> endTime;
    uint64_t startTime;
    STM_STREAM* stream;
    STM_ACCESS* writeAccess;
    STM_ACCESS* readAccess;
    AudioSample sample;
    AudioFormat format;
    FileClass* file;
    // Cleared by the channel hooks too.
    std::atomic<int32_t> pauseCount;
    int32_t lockCount;
    int32_t frameBytes;
    int32_t dataSize;
    int32_t dataStart;
    int32_t bytesLeft;
    int32_t frameSize;
    char name[80];
};

// The record of a background thread that runs passes every `period` ms until asked to quit; the
// input recorder runs its own thread on it too.
struct StreamerThreadData {
    std::atomic<uint32_t> quit;
    std::atomic<int32_t> passes;
    std::atomic<int32_t> exited;
    uint64_t period;
    std::atomic<int32_t> started;
    AudioServiceInfo service;
};

int AudioStreamerInit();
void AudioStreamerDeinit();
AudioStreamer* AudioStreamerCreate(AudioDevice* device, int ms);
void AudioStreamerDestroy(AudioStreamer* streamer);
// 1 when the file plays, else 0.
int AudioStreamerPlayWAV(AudioStreamer* streamer, char const* name, int archiveOnly);
void AudioStreamerStop(AudioStreamer* streamer);
void AudioStreamerLock(AudioStreamer* streamer);
void AudioStreamerUnlock(AudioStreamer* streamer);
void AudioStreamerPause(AudioStreamer* streamer);
void AudioStreamerResume(AudioStreamer* streamer);
int AudioStreamerIsPlaying(AudioStreamer const* streamer);
void AudioStreamerSetName(AudioStreamer* streamer, char const* text);
char const* AudioStreamerName(AudioStreamer const* streamer);
void AudioStreamerSetAttribs(AudioStreamer* streamer, AudioAttribs* attribs);
void AudioStreamerSetFadeAttribs(AudioStreamer* streamer, AudioAttribs* attribs);
void AudioStreamerFadeIn(AudioStreamer* streamer);
void AudioStreamerFadeOut(AudioStreamer* streamer);
int AudioStreamerIsFading(AudioStreamer const* streamer);
// Waits at most one fade duration, serving the game meanwhile.
void AudioStreamerWaitForFade(AudioStreamer* streamer);
uint64_t AudioStreamerEndTimeStamp(AudioStreamer const* streamer);
// Stops all reading: every streamer plays out what its ring holds.
void AudioStreamerStarve();
void AudioStreamerStopAllStreams();
void AudioStreamerLockAllStreams();
void AudioStreamerUnlockAllStreams();
void AudioStreamerPauseAllStreams();
void AudioStreamerResumeAllStreams();
void AudioStreamerFadeOutAllStreams();
void AudioStreamerFadeInAllStreams();
int AudioStreamerAllFaded();

// One pass of the streamer thread over every filling streamer; the thread runs it every period.
void AudioStreamerThreadPass();
DWORD WINAPI streamerThread(LPVOID thread);
// Moves up to `ms` of the file (0: all that is left) into the ring; the bytes moved.
int streamFill(AudioStreamer* streamer, int ms);
int streamNextFrame(AudioChannel* channel);
int streamSampleDone(AudioChannel* channel);
void streamStop(AudioChannel* channel);

// The module's state.
extern ListNode streams;
extern CRITICAL_SECTION streamLock;
extern StreamerThreadData thread;
extern DWORD threadId;
extern HANDLE threadHandle;
// Set to wake the thread from its wait between passes.
extern HANDLE threadWake;
extern uint8_t threadCreated;
extern uint8_t initialized;
