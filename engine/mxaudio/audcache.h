// The sample cache: samples of the sound bank held in memory as chains of fixed frames from two
// pools allocated once, the least recently used unlocked sample evicted when a pool runs dry.
#pragma once

#include <cstdint>

#include "mxaudio/audlib.h"

class AudioIDXData;
struct AudioCache;

struct AudioCacheItem {
    ListNode node;
    int32_t lockCount;
    int32_t id;
    int32_t valid;
    AudioSample sample;
    AudioCache* cache;
    AudioFormat format;
};

struct AudioCache {
    AudioIDXData* idx;
    AudioMemoryPool* framePool;
    AudioMemoryPool* itemPool;
    ListNode items; // most recently used first
    int32_t frameSize;
};

// What one frame costs of the budget beyond its data, as the game counts it.
constexpr int AUDIO_CACHE_FRAME_COST = 56;

AudioCache* AudioCacheCreate(AudioIDXData* bank, int budget, int items, int frameSize);
void AudioCacheDestroy(AudioCache* cache);
AudioCacheItem* AudioCacheLoadItem(AudioCache* cache, int i);
AudioCacheItem* AudioCacheGetItem(AudioCache* cache, int i);
void AudioCacheInvalidate(AudioCache* cache);
int AudioCacheFreeOldestItem(AudioCache* cache);
void AudioCacheItemFree(AudioCacheItem* item);
void AudioCacheItemLock(AudioCacheItem* item);
void AudioCacheItemUnlock(AudioCacheItem* item);
int AudioCacheItemInUse(AudioCacheItem const* item);
int AudioCacheItemId(AudioCacheItem const* item);
AudioSample* AudioCacheItemSample(AudioCacheItem* item);
