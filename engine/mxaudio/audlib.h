// The audio library's basic records: intrusive lists, fixed-size pools, levels that fade over the
// audio clock, attribute sets, sample formats, samples and frames, and service-timing records.
#pragma once

#include <atomic>
#include <cstdint>

// ---- Intrusive lists ----

// The link at the start of every listed record. A list is circular through a head of the same
// type; the head carries a mark of its own, so no key of a member can be taken for it.
struct ListNode {
    ListNode* next;
    ListNode* prev;
    int32_t pri;
    uint32_t headMark;
};

void ListInit(ListNode* head);
void ListNodeInit(ListNode* node);
bool ListIsHead(ListNode const* node);
// Links `node` just before `at` (at the tail when `at` is a head).
void ListNodeInsert(ListNode* at, ListNode* node);
// Links `node` just after `at` (at the front when `at` is a head).
void ListNodeAppend(ListNode* at, ListNode* node);
ListNode* ListNodeRemove(ListNode* node);
// The neighbour, or null when it is the head.
ListNode* ListNodeNext(ListNode* node);
ListNode* ListNodePrev(ListNode* node);
ListNode* ListFirstItem(ListNode* node);
// The neighbour, stepping over the head once; null only when the list is empty.
ListNode* ListNodeLoopNext(ListNode* node);
ListNode* ListNodeLoopPrev(ListNode* node);
// Descending by `pri`, newest first among equals.
void ListAddNode(ListNode* head, ListNode* node);
// Ascending by `pri`, newest first among equals; returns the members passed over.
int ListAddNodeSortAscending(ListNode* head, ListNode* node);
void ListMerge(ListNode* from, ListNode* to);
int ListCountItems(ListNode* head);
ListNode* ListGetItem(ListNode* head, int index);

// ---- Memory pools ----

struct AudioPoolItem;
// `n` items of `size` bytes in one allocation; items are handed out and taken back, never freed
// one by one.
struct AudioMemoryPool {
    AudioPoolItem* free;
    int count;
    int size;
};

AudioMemoryPool* MemoryPoolCreate(int n, int size);
void MemoryPoolDestroy(AudioMemoryPool* pool);
void* MemoryPoolGetItem(AudioMemoryPool* pool);
void MemoryPoolReturnItem(AudioMemoryPool* pool, void* item);
int MemoryPoolCount(AudioMemoryPool* pool);

// ---- Levels ----

enum : uint32_t {
    AUDIO_LEVEL_FORCED = 1,  // the next update jumps to the target
    AUDIO_LEVEL_CHANGED = 2, // the value moved since the owner last consumed it
};

// A 16.16 value moving toward a target. The game thread writes what the driver's service thread
// reads, so the shared words are atomic.
struct AudioLevel {
    std::atomic<uint32_t> flags;
    std::atomic<int32_t> value;
    std::atomic<int32_t> target;
    int32_t step; // 16.16 units per millisecond
    uint64_t duration;
    uint64_t lastTime;
};

void AudioLevelInit(AudioLevel* level, int v);
void AudioLevelSetDuration(AudioLevel* level, unsigned ms, unsigned range);
void AudioLevelSet(AudioLevel* level, int v);
void AudioLevelForce(AudioLevel* level);
void AudioLevelAdjust(AudioLevel* level, int v);
void AudioLevelFadeTo(AudioLevel* level, int v);
void AudioLevelFull(AudioLevel* level);
void AudioLevelMute(AudioLevel* level);
#if TV2_EDITION_QM
void Audio_Level_Fade_To_Zero(AudioLevel* level);
#endif
// One fade step; 1 if the value moved.
int AudioLevelUpdate(AudioLevel* level);
// The integer part of the target: the level being set or faded to.
unsigned AudioLevelGetVal(AudioLevel const* level);
bool AudioLevelIsFading(AudioLevel const* level);
// Waits at most one duration for the fade to end, serving the game meanwhile.
void AudioLevelWaitFade(AudioLevel* level);

// ---- Attribute sets ----

struct AudioAttribs {
    AudioLevel volume; // 0 to 0x4000
    AudioLevel pitch;  // percent
    AudioLevel pan;    // 0 to 0x4000, 0x2000 the centre
};

void AudioAttribsInit(AudioAttribs* attribs);
void AudioAttribsUpdate(AudioAttribs* attribs);
int AudioAttribsChanged(AudioAttribs const* attribs);
void AudioAttribsUsed(AudioAttribs* attribs);
void AudioAttribsApply(AudioAttribs* dst, AudioAttribs const* src);
int AudioAttribsCalcPitch(AudioAttribs const* attribs, int rate);

// ---- Formats, samples and frames ----

struct AudioFormat {
    uint32_t kind;
    uint32_t compression; // 0 PCM, 1 IMA ADPCM
    int32_t rate;
    int32_t channels;
    int32_t bytesPerSample;
    int32_t bytesPerSecond;
    uint32_t blockSize;
};

void AudioFormatInit(AudioFormat* format);
void AudioFormatUpdate(AudioFormat* format);
// The bytes of `ms` milliseconds, kept within 0 to 0x7FFFFFFF.
int AudioFormatBytes(AudioFormat const* format, int ms);
// The milliseconds of `bytes`; 0 when the format has no bytes per second.
uint64_t AudioFormatTime(AudioFormat const* format, int bytes);

struct AudioSample;

struct AudioFrame {
    ListNode node;
    void* data;
    int32_t bytes;
    AudioSample* sample;
};

struct AudioSample {
    void* data;
    int32_t bytes;
    ListNode frames;
    AudioFormat* format;
};

AudioSample* AudioCreateSample(int size);
void AudioSampleInit(AudioSample* sample);
void AudioSampleDestroy(AudioSample* sample);
void AudioSampleDeinit(AudioSample* sample);
void AudioSampleAddFrame(AudioSample* sample, AudioFrame* frame);
AudioFrame* AudioSampleFirstFrame(AudioSample* sample);
void AudioFrameInit(AudioFrame* frame, void* data, int bytes);
void AudioFrameDeinit(AudioFrame* frame);

// ---- Service timing ----

struct AudioServiceInfo {
    uint64_t interval;
    uint64_t mustServiceInterval;
    uint64_t lastElapsed;
    uint64_t maxElapsed;
    uint64_t resetInterval;
    uint64_t lastService;
    uint64_t peakElapsed;
    uint64_t peakStart;
    uint64_t peakPeriod;
    int32_t serviceCount;
    int32_t lateCount;
    int32_t dumpCount;
    int32_t spinner;
};

void AudioServiceInfoInit(AudioServiceInfo* info);
void AudioServiceSetInterval(AudioServiceInfo* info, uint64_t ms);
void AudioServiceSetMustServiceInterval(AudioServiceInfo* info, uint64_t ms);
void AudioServiceSetResetInterval(AudioServiceInfo* info, uint64_t ms);
int AudioServiceNeeded(AudioServiceInfo const* info, uint64_t now);
void AudioServicePerform(AudioServiceInfo* info, uint64_t now);
// Writes the status line, at most `size` bytes with its terminator.
void AudioServiceInfoDump(AudioServiceInfo* info, char* buffer, int size);

struct AudioControl {
    uint32_t words[2];
};

void AudioControlInit(AudioControl* control);
