// The audio library's basic records: lists, pools, levels, attribute sets, formats, samples,
// frames and service timing.
#include "mxaudio/audlib.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "mxaudio/audtimer.h"

// ---- Lists ----

namespace {

// A head's mark. A head is known by this word, not by a key, so a member whose key happens to
// equal the low half of its own address is still a member.
constexpr uint32_t LIST_HEAD_MARK = 0x48454144;

void List_Link_Between(ListNode* node, ListNode* prev, ListNode* next) {
    node->prev = prev;
    node->next = next;
    prev->next = node;
    next->prev = node;
}

} // namespace

void ListInit(ListNode* head) {
    head->next = head;
    head->prev = head;
    head->pri = int32_t(uint32_t(reinterpret_cast<uintptr_t>(head)));
    head->headMark = LIST_HEAD_MARK;
}

// The self-links make ListNodeRemove harmless on a node that is in no list. The zeroed mark
// matters too: a member with a stale head mark would end walks early.
void ListNodeInit(ListNode* node) {
    node->next = node;
    node->prev = node;
    node->pri = 0;
    node->headMark = 0;
}

bool ListIsHead(ListNode const* node) {
    return node->headMark == LIST_HEAD_MARK;
}

// Links `node` before `at`. Since the list is a ring, passing the head as `at` puts the node at
// the tail, which is how ListMerge and AudioSampleAddFrame append.
void ListNodeInsert(ListNode* at, ListNode* node) {
    List_Link_Between(node, at->prev, at);
}

void ListNodeAppend(ListNode* at, ListNode* node) {
    List_Link_Between(node, at, at->next);
}

// The removed node is linked to itself again, so a second removal changes nothing and it can go
// straight into another list.
ListNode* ListNodeRemove(ListNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node;
    node->prev = node;
    return node;
}

ListNode* ListNodeNext(ListNode* node) {
    return ListIsHead(node->next) ? nullptr : node->next;
}

ListNode* ListNodePrev(ListNode* node) {
    return ListIsHead(node->prev) ? nullptr : node->prev;
}

ListNode* ListFirstItem(ListNode* node) {
    return node == nullptr ? nullptr : ListNodeNext(node);
}

// Steps over the head once to wrap from the last item to the first. A lone item therefore yields
// itself, while an empty list's head meets a head again and yields null.
ListNode* ListNodeLoopNext(ListNode* node) {
    ListNode* next = node->next;
    if (ListIsHead(next)) next = next->next;
    return ListIsHead(next) ? nullptr : next;
}

ListNode* ListNodeLoopPrev(ListNode* node) {
    ListNode* prev = node->prev;
    if (ListIsHead(prev)) prev = prev->prev;
    return ListIsHead(prev) ? nullptr : prev;
}

// Keeps the list in descending `pri`. The walk stops at the first key that is not greater, so a
// new node goes ahead of older ones with an equal key.
void ListAddNode(ListNode* head, ListNode* node) {
    ListNode* at = head->next;
    while (!ListIsHead(at) && at->pri > node->pri) at = at->next;
    ListNodeInsert(at, node);
}

// Returns how many nodes were passed, which is the new node's zero-based position. Inserting 5
// into 2, 5, 9 passes one node and lands before the old 5.
int ListAddNodeSortAscending(ListNode* head, ListNode* node) {
    int passed = 0;
    ListNode* at = head->next;
    while (!ListIsHead(at) && at->pri < node->pri) {
        at = at->next;
        ++passed;
    }
    ListNodeInsert(at, node);
    return passed;
}

// Takes nodes from the front of `from` and inserts each before `to`, so their order is kept and
// `from` ends as a valid empty list. Keys are not compared.
void ListMerge(ListNode* from, ListNode* to) {
    while (!ListIsHead(from->next)) ListNodeInsert(to, ListNodeRemove(from->next));
}

int ListCountItems(ListNode* head) {
    int count = 0;
    for (ListNode* n = head->next; !ListIsHead(n); n = n->next) ++count;
    return count;
}

ListNode* ListGetItem(ListNode* head, int index) {
    if (index < 0) return nullptr;
    for (ListNode* n = head->next; !ListIsHead(n); n = n->next)
        if (index-- == 0) return n;
    return nullptr;
}

// ---- Pools ----

// The header before each item's payload; its size keeps every payload aligned for any record.
struct alignas(std::max_align_t) AudioPoolItem {
    AudioPoolItem* next;
};

namespace {

// Rounds the payload up to the alignment and adds the header. With an alignment of 16, a 20-byte
// item takes 32 bytes plus a 16-byte header, 48 in all.
size_t Pool_Stride(int size) {
    size_t const align = alignof(std::max_align_t);
    return sizeof(AudioPoolItem) + (size_t(size) + align - 1) / align * align;
}

} // namespace

// Pool record and items share one allocation, so the pool never grows and no item can be freed
// separately. Returns null for a negative argument, a size that would overflow, or a failed
// allocation.
AudioMemoryPool* MemoryPoolCreate(int n, int size) {
    if (n < 0 || size < 0) return nullptr;
    size_t const stride = Pool_Stride(size);
    size_t const head = (sizeof(AudioMemoryPool) + alignof(std::max_align_t) - 1) /
                        alignof(std::max_align_t) * alignof(std::max_align_t);
    // Dividing instead of multiplying keeps the test itself from overflowing.
    if (size_t(n) > (SIZE_MAX - head) / stride) return nullptr;
    auto* const block = static_cast<unsigned char*>(std::malloc(head + size_t(n) * stride));
    if (block == nullptr) return nullptr;
    auto* const pool = new (block) AudioMemoryPool{nullptr, n, size};
    // Chained in address order: the first item is taken first.
    for (int i = n - 1; i >= 0; --i) {
        auto* const item = new (block + head + size_t(i) * stride) AudioPoolItem{pool->free};
        pool->free = item;
    }
    return pool;
}

// Releases every item with the pool, including those still handed out, so no payload pointer may
// be used afterwards.
void MemoryPoolDestroy(AudioMemoryPool* pool) {
    std::free(pool);
}

// Pops the head of the free chain and returns the address just past its header. An exhausted pool
// gives null, and the payload keeps whatever bytes it last held.
void* MemoryPoolGetItem(AudioMemoryPool* pool) {
    AudioPoolItem* const item = pool->free;
    if (item == nullptr) return nullptr;
    pool->free = item->next;
    return item + 1;
}

// Steps back over the header to recover the item, so the payload must be the exact pointer
// MemoryPoolGetItem gave for this pool. Returning it twice would loop the chain. The last item
// returned is the next one taken.
void MemoryPoolReturnItem(AudioMemoryPool* pool, void* payload) {
    if (payload == nullptr) return;
    AudioPoolItem* const item = static_cast<AudioPoolItem*>(payload) - 1;
    item->next = pool->free;
    pool->free = item;
}

// Counts the items still free, not the pool's capacity.
int MemoryPoolCount(AudioMemoryPool* pool) {
    int count = 0;
    for (AudioPoolItem* item = pool->free; item != nullptr; item = item->next) ++count;
    return count;
}

// ---- Levels ----

namespace {

// Levels are held in 16.16 fixed point, so 0x4000 becomes 0x40000000. The shift is done unsigned
// to keep clear of signed overflow.
int32_t Level_Word(int v) {
    return int32_t(uint32_t(v) << 16);
}

} // namespace

void AudioLevelInit(AudioLevel* level, int v) {
    level->flags = AUDIO_LEVEL_FORCED;
    level->lastTime = AudioGetTime();
    level->duration = 1000;
    level->target = Level_Word(v);
    // The 16.16 step per millisecond for a range of 0x4000 over 1000 ms, the same value
    // AudioLevelSetDuration(level, 1000, 0x4000) computes.
    level->step = 0x10624D;
    // The old value is compared before it is replaced, so initialising again to the same level
    // does not raise the changed flag.
    if (level->value != level->target) {
        level->value = level->target.load();
        level->flags |= AUDIO_LEVEL_CHANGED;
    }
}

void AudioLevelSetDuration(AudioLevel* level, unsigned ms, unsigned range) {
    level->step = ms == 0 ? 0 : int32_t((range << 16) / ms);
    level->duration = ms;
}

// Only the target moves here; the next AudioLevelUpdate jumps the value to it. The forced flag
// stays set until AudioLevelAdjust clears it.
void AudioLevelSet(AudioLevel* level, int v) {
    level->target = Level_Word(v);
    level->flags |= AUDIO_LEVEL_FORCED;
}

void AudioLevelForce(AudioLevel* level) {
    level->flags |= AUDIO_LEVEL_FORCED;
}

void AudioLevelAdjust(AudioLevel* level, int v) {
    level->flags &= ~AUDIO_LEVEL_FORCED;
    // A level at rest restarts its clock, or the idle time would count as fade time and the first
    // update would leap. A fade already running keeps its clock, so time since its last update
    // still counts.
    if (level->value == level->target) level->lastTime = AudioGetTime();
    level->target = Level_Word(v);
}

void AudioLevelFadeTo(AudioLevel* level, int v) {
    AudioLevelAdjust(level, v);
}

void AudioLevelFull(AudioLevel* level) {
    AudioLevelAdjust(level, 0x4000);
}

void AudioLevelMute(AudioLevel* level) {
    AudioLevelAdjust(level, 0);
}

#if TV2_EDITION_QM
void Audio_Level_Fade_To_Zero(AudioLevel* level) {
    AudioLevelMute(level);
}
#endif

// Moves the value towards the target and returns 1 if there was a distance to cover. With the
// default step, 100 ms into a fade from 0 the value is 1073741 * 100, about 1638 in whole units.
int AudioLevelUpdate(AudioLevel* level) {
    int32_t const value = level->value;
    int32_t const target = level->target;
    if (value == target) return 0;
    int32_t next = target;
    if ((level->flags & AUDIO_LEVEL_FORCED) == 0) {
        uint64_t const now = AudioGetTime();
        uint64_t elapsed = now - level->lastTime;
        // Limits one update after a long gap to the move of a full duration, which also keeps the
        // default step's product within 32 bits.
        if (elapsed > level->duration) elapsed = level->duration;
        level->lastTime = now;
        uint32_t const move = uint32_t(level->step) * uint32_t(elapsed);
        int64_t const distance = int64_t(target) - int64_t(value);
        int64_t const reach = distance < 0 ? -distance : distance;
        // When the move covers the remaining distance, `next` keeps the target, so a fade lands
        // exactly and never overshoots.
        if (reach > int64_t(move))
            next = int32_t(distance < 0 ? int64_t(value) - move : int64_t(value) + move);
    }
    level->value = next;
    level->flags |= AUDIO_LEVEL_CHANGED;
    return 1;
}

// Reads the target, not the current value: during a fade this is already the final level.
// Level_Integer reads the value in progress.
unsigned AudioLevelGetVal(AudioLevel const* level) {
    return uint32_t(level->target.load()) >> 16;
}

bool AudioLevelIsFading(AudioLevel const* level) {
    return level->value != level->target;
}

// ---- Attribute sets ----

namespace {

int Level_Integer(AudioLevel const& level) {
    return int(uint32_t(level.value.load()) >> 16);
}

} // namespace

// Sets the neutral values for AudioAttribsApply: volume 0x4000 multiplies by one, pitch is a
// percentage, and pan 0x2000 is the centre.
void AudioAttribsInit(AudioAttribs* attribs) {
    AudioLevelInit(&attribs->volume, 0x4000);
    AudioLevelSetDuration(&attribs->volume, 1000, 0x4000);
    AudioLevelInit(&attribs->pitch, 100);
    AudioLevelSetDuration(&attribs->pitch, 1000, 10);
    AudioLevelInit(&attribs->pan, 0x2000);
    AudioLevelSetDuration(&attribs->pan, 1000, 0x4000);
    AudioLevelSet(&attribs->volume, 0x4000);
}

void AudioAttribsUpdate(AudioAttribs* attribs) {
    AudioLevelUpdate(&attribs->volume);
    AudioLevelUpdate(&attribs->pitch);
    AudioLevelUpdate(&attribs->pan);
}

int AudioAttribsChanged(AudioAttribs const* attribs) {
    return ((attribs->volume.flags | attribs->pitch.flags | attribs->pan.flags) & AUDIO_LEVEL_CHANGED) != 0;
}

void AudioAttribsUsed(AudioAttribs* attribs) {
    attribs->volume.flags &= ~AUDIO_LEVEL_CHANGED;
    attribs->pitch.flags &= ~AUDIO_LEVEL_CHANGED;
    attribs->pan.flags &= ~AUDIO_LEVEL_CHANGED;
}

// Folds `src` into `dst` using current values, so a source in mid-fade counts as it stands.
// Results overwrite `dst`, and applying the same source again compounds. Half volume on half
// volume gives 0x2000 * 0x2000 >> 14 = 0x1000.
void AudioAttribsApply(AudioAttribs* dst, AudioAttribs const* src) {
    unsigned const volume =
        (unsigned(Level_Integer(dst->volume)) * unsigned(Level_Integer(src->volume))) >> 14;
    AudioLevelSet(&dst->volume, int(volume));
    AudioLevelUpdate(&dst->volume);
    int const pitch = int(int64_t(Level_Integer(dst->pitch)) * Level_Integer(src->pitch) / 100);
    AudioLevelSet(&dst->pitch, pitch);
    AudioLevelUpdate(&dst->pitch);
    int const src_pan = Level_Integer(src->pan);
    // Pans add as offsets from the centre and are clamped: 0x3000 with 0x3000 gives 0x4000. A
    // centred source leaves the target alone, and the update below only advances any fade of
    // `dst`.
    if (src_pan != 0x2000) {
        int pan = Level_Integer(dst->pan) + src_pan - 0x2000;
        if (pan < 0) pan = 0;
        if (pan > 0x4000) pan = 0x4000;
        AudioLevelSet(&dst->pan, pan);
    }
    AudioLevelUpdate(&dst->pan);
}

// Scales a rate by the current pitch percentage: 22050 at 150 gives 33075. The product is 64-bit
// so high rates cannot overflow.
int AudioAttribsCalcPitch(AudioAttribs const* attribs, int rate) {
    return int(int64_t(Level_Integer(attribs->pitch)) * rate / 100);
}

// ---- Formats, samples and frames ----

void AudioFormatInit(AudioFormat* format) {
    std::memset(format, 0, sizeof *format);
}

void AudioFormatUpdate(AudioFormat* format) {
    format->bytesPerSecond =
        int32_t(uint32_t(format->channels) * uint32_t(format->bytesPerSample) * uint32_t(format->rate));
    // These two compressions count as a quarter of the PCM rate: 22050 Hz 16-bit stereo drops from
    // 88200 to 22050 bytes per second. Call this again after changing any field it reads.
    if (format->compression == 1 || format->compression == 2) format->bytesPerSecond >>= 2;
}

int AudioFormatBytes(AudioFormat const* format, int ms) {
    // In 64 bits: a ring of 20 seconds of 44.1 kHz 16-bit stereo is past 2^31 as a product.
    int64_t const bytes = int64_t(format->bytesPerSecond) * ms / 1000;
    // The result is not aligned to a whole sample: 3 ms at 176400 bytes per second gives 529, so a
    // caller that needs alignment must round it.
    if (bytes < 0) return 0;
    return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : int(bytes);
}

uint64_t AudioFormatTime(AudioFormat const* format, int bytes) {
    if (format->bytesPerSecond == 0) return 0;
    return uint64_t(int64_t(bytes) * 1000) / uint64_t(int64_t(format->bytesPerSecond));
}

AudioSample* AudioCreateSample(int size) {
    if (size < 0) return nullptr;
    auto* const sample = static_cast<AudioSample*>(std::malloc(sizeof(AudioSample)));
    if (sample == nullptr) return nullptr;
    AudioSampleInit(sample);
    // malloc(0) may return null, which would look like a failure, so an empty sample still gets
    // one byte.
    sample->data = std::malloc(size == 0 ? 1 : size_t(size));
    if (sample->data == nullptr) {
        std::free(sample);
        return nullptr;
    }
    sample->bytes = size;
    return sample;
}

void AudioSampleInit(AudioSample* sample) {
    sample->data = nullptr;
    sample->bytes = 0;
    sample->format = nullptr;
    ListInit(&sample->frames);
}

// Frees both the data and the record, so it suits samples from AudioCreateSample, not ones set up
// in place by AudioSampleInit. Linked frames are not freed.
void AudioSampleDestroy(AudioSample* sample) {
    if (sample == nullptr) return;
    std::free(sample->data);
    std::free(sample);
}

void AudioSampleDeinit(AudioSample*) {}

// Appends at the tail and adds to the sample's total, so frames play back in the order added if
// walked from the first. The frame must not be in another list.
void AudioSampleAddFrame(AudioSample* sample, AudioFrame* frame) {
    ListNodeInsert(&sample->frames, &frame->node);
    sample->bytes += frame->bytes;
    frame->sample = sample;
}

AudioFrame* AudioSampleFirstFrame(AudioSample* sample) {
    // The cast needs `node` to stay the first member of AudioFrame.
    return reinterpret_cast<AudioFrame*>(ListFirstItem(&sample->frames));
}

void AudioFrameInit(AudioFrame* frame, void* data, int bytes) {
    ListNodeInit(&frame->node);
    frame->data = data;
    frame->bytes = bytes;
    frame->sample = nullptr;
}

void AudioFrameDeinit(AudioFrame* frame) {
    frame->sample = nullptr;
}

// ---- Service timing ----

void AudioServiceInfoInit(AudioServiceInfo* info) {
    // The reset interval is carried across the clearing; the other settings are lost, so set
    // intervals after this call.
    uint64_t const reset = info->resetInterval;
    std::memset(info, 0, sizeof *info);
    info->resetInterval = reset;
    info->peakPeriod = 5000;
}

// Overwrites the other two limits as well, so custom values must be set after it. An interval of
// 20 gives a reset limit of 200.
void AudioServiceSetInterval(AudioServiceInfo* info, uint64_t ms) {
    info->interval = ms;
    info->mustServiceInterval = ms;
    info->resetInterval = 10 * ms;
}

void AudioServiceSetMustServiceInterval(AudioServiceInfo* info, uint64_t ms) {
    info->mustServiceInterval = ms;
}

void AudioServiceSetResetInterval(AudioServiceInfo* info, uint64_t ms) {
    info->resetInterval = ms;
}

int AudioServiceNeeded(AudioServiceInfo const* info, uint64_t now) {
    return now - info->lastService >= info->interval;
}

void AudioServicePerform(AudioServiceInfo* info, uint64_t now) {
    uint64_t const elapsed = now - info->lastService;
    info->lastElapsed = elapsed;
    ++info->serviceCount;
    // A maximum beyond the reset limit lasts until the next pass, then is dropped. With a limit of
    // 200, a gap of 500 shows once, and the following pass starts again from its own gap.
    if (info->maxElapsed > info->resetInterval) info->maxElapsed = 0;
    if (elapsed > info->maxElapsed) info->maxElapsed = elapsed;
    if (elapsed > info->mustServiceInterval) ++info->lateCount;
    if (elapsed > info->peakElapsed) info->peakElapsed = elapsed;
    info->lastService = now;
}

void AudioServiceInfoDump(AudioServiceInfo* info, char* buffer, int size) {
    // The spinner turns only if a service ran since the last dump, so a still one shows a stalled
    // service.
    if (info->serviceCount != info->dumpCount) {
        info->spinner = info->spinner >= 3 ? 0 : info->spinner + 1;
        info->dumpCount = info->serviceCount;
    }
    uint64_t const now = AudioGetTime();
    if (info->peakStart + info->peakPeriod < now) {
        // Each new peak window starts from the nominal interval, so the peak shown is never below
        // it.
        info->peakElapsed = info->interval;
        info->peakStart = now;
    }
    // Checked after the bookkeeping, so a call without a buffer still advances the spinner and
    // peak window.
    if (buffer == nullptr || size <= 0) return;
    static char const spinner[] = "|/-\\";
    std::snprintf(
        buffer, size_t(size), "%05llums (%04llu,%04llu,%04llu,~%2d) %c \n",
        static_cast<unsigned long long>(info->interval), static_cast<unsigned long long>(info->lastElapsed),
        static_cast<unsigned long long>(info->peakElapsed), static_cast<unsigned long long>(info->maxElapsed),
        info->lateCount, spinner[info->spinner & 3]);
}

void AudioControlInit(AudioControl* control) {
    control->words[0] = 0;
    control->words[1] = 0;
}
