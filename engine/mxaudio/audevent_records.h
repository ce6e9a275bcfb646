// The records of sound types and events and the event system's state, apart from the
// controller's header so that the game objects that embed a controller see no library record.
#pragma once

#include <atomic>
#include <cstdint>

#include "mxaudio/audevent.h"
#include "mxaudio/audlib.h"

constexpr int AUDIO_TYPE_SAMPLES = 32;
constexpr int AUDIO_EVENT_BUCKETS = 70;

// Control keyword bits.
enum : uint32_t {
    AUDIO_CTRL_LOOP = 0x01,
    AUDIO_CTRL_RANDOM = 0x02,
    AUDIO_CTRL_ALL = 0x04,
    AUDIO_CTRL_PREDELAY = 0x08,
    AUDIO_CTRL_INTERRUPT = 0x10,
    AUDIO_CTRL_ATTACK = 0x20,
    AUDIO_CTRL_DECAY = 0x40,
    AUDIO_CTRL_AMBIENT = 0x80,
};

// Event flags.
enum : uint32_t {
    AUDIO_EVENT_DEAD = 0x01,
    AUDIO_EVENT_SOUNDING = 0x02,
    AUDIO_EVENT_STARTED = 0x08,
    AUDIO_EVENT_OUTRO_TAKEN = 0x10,
    AUDIO_EVENT_ENDING = 0x20,
    AUDIO_EVENT_STOP_NOW = 0x40,
    AUDIO_EVENT_FROM_HEAP = 0x80,
};

// Event states.
enum : int32_t {
    AUDIO_STATE_NEW = 0,
    AUDIO_STATE_READY = 1,
    AUDIO_STATE_WAITING = 2,
    AUDIO_STATE_PLAYING = 3,
    AUDIO_STATE_FINISHED = 4,
};

struct AudioEventType {
    ListNode node;
    int32_t valid;
    uint32_t control;
    uint32_t typeFlags;
    AudioLevel volume;
    int32_t priority;
    int32_t liveCount;
    int32_t limit;
    int32_t loop;
    int32_t range;
    float minVolume;
    int32_t delayMin;
    int32_t delayMax;
    int32_t fshiftMin;
    int32_t fshiftMax;
    int32_t vshift;
    char name[32];
    ListNode liveList;
    uint32_t liveStamp;
    uint32_t bucketStamp;
    int32_t bucketPriority;
    ListNode bucketNode;
    uint32_t bucketClass;
    int32_t samples[AUDIO_TYPE_SAMPLES];
    int32_t sampleCount;
    int32_t intro;
    int32_t outro;
};

// One playing instance of a type. The driver's thread changes the state, flags, delays and
// counters through the channel hooks under the driver lock; the game thread does so under it too.
struct AudioEvent {
    ListNode node;
    ListNode typeNode;
    std::atomic<uint32_t> flags;
    std::atomic<int32_t> state;
    int32_t afterDelay;
    AudioEventType* type;
    AudioCacheItem* items[AUDIO_TYPE_SAMPLES];
    int32_t itemCount;
    int32_t current;
    AudioChannel* channel;
    AudioAttribs attribs;
    uint32_t stamp;
    uint32_t pendingDelay;
    uint64_t delayEnd;
    AudioSample* nextSample;
    int32_t pitch;
    int32_t volumeCut;
    uint32_t pauseCount;
    int32_t sequence[AUDIO_TYPE_SAMPLES];
    int32_t sequenceLeft;
    int32_t loopPasses;
    int32_t schedule[AUDIO_TYPE_SAMPLES];
    int32_t scheduleLen;
    int32_t schedulePasses;
    int32_t schedulePos;
    int32_t heldSlot;
    AudioController* controller;
};

// ---- Globals ----

extern ListNode audioEvents;
extern ListNode audioEventClasses;
extern AudioDevice* audioDevice;
extern AudioAttribs audioCompressionAttribs;
extern uint8_t audioEventsReady;
extern uint8_t eventsOn;
extern AudioCache* audioCache;
extern AudioMemoryPool* audioEventPool;
extern int eventsOK;
extern uint8_t service_in;
extern uint32_t frameStamp;
extern uint32_t bucketStamp;
extern ListNode eClassBucket[AUDIO_EVENT_BUCKETS];
extern uint32_t audioStamp;
extern int AudioEventsCount;
extern int AudioEventsPeak;
