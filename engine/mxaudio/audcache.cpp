// The sample cache: loads samples of the bank into pooled frames, finds them again, and evicts the
// least recently used unlocked one when a pool runs dry.
#include "mxaudio/audcache.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "mxaudio/audidx.h"

namespace {

// A frame of the pool: its record, then its data.
struct CacheFrame {
    // The frame record must stay first: a pool slot, a CacheFrame and its AudioFrame then share
    // one address, which lets AudioCacheItemFree hand an AudioFrame pointer back to the pool.
    AudioFrame frame;
    // Stands for frameSize bytes; AudioCacheCreate sizes each slot as the offset of data plus
    // frameSize.
    unsigned char data[1];
};

AudioCacheItem* Item_Of(ListNode* node) {
    return reinterpret_cast<AudioCacheItem*>(node);
}

// A node that points at itself is in no list. AudioCacheLoadItem frees items that failed before
// they were linked, so AudioCacheItemFree has to ask.
bool Linked(AudioCacheItem const* item) {
    return item->node.next != &item->node;
}

void Item_Init(AudioCacheItem* item, AudioCache* cache, int id) {
    ListNodeInit(&item->node);
    item->lockCount = 0;
    item->id = id;
    item->valid = 0;
    item->cache = cache;
    AudioSampleInit(&item->sample);
    AudioFormatInit(&item->format);
    // The sample points into its own item, so an item must not be moved or copied by bytes.
    item->sample.format = &item->format;
}

// The least recently used unlocked item, from the back of the list.
AudioCacheItem* Oldest_Unlocked(AudioCache* cache) {
    for (ListNode* n = cache->items.prev; !ListIsHead(n); n = n->prev)
        if (Item_Of(n)->lockCount == 0) return Item_Of(n);
    return nullptr;
}

} // namespace

AudioCache* AudioCacheCreate(AudioIDXData* bank, int budget, int items, int frameSize) {
    if (frameSize < 1 || budget < 0 || items < 0) return nullptr;
    auto* const cache = static_cast<AudioCache*>(std::calloc(1, sizeof(AudioCache)));
    if (cache == nullptr) return nullptr;
    cache->idx = bank;
    cache->frameSize = frameSize;
    ListInit(&cache->items);
    // With a budget of 0x100000 and frames of 8192 bytes this is 1048576 / 8248, so 127 frames;
    // the remainder is dropped.
    int const frames = budget / (frameSize + AUDIO_CACHE_FRAME_COST);
    cache->framePool = MemoryPoolCreate(frames, int(offsetof(CacheFrame, data)) + frameSize);
    cache->itemPool = MemoryPoolCreate(items, int(sizeof(AudioCacheItem)));
    if (cache->framePool == nullptr || cache->itemPool == nullptr) {
        MemoryPoolDestroy(cache->framePool);
        MemoryPoolDestroy(cache->itemPool);
        std::free(cache);
        return nullptr;
    }
    return cache;
}

void AudioCacheDestroy(AudioCache* cache) {
    if (cache == nullptr) return;
    while (ListNode* n = ListFirstItem(&cache->items)) AudioCacheItemFree(Item_Of(n));
    MemoryPoolDestroy(cache->framePool);
    MemoryPoolDestroy(cache->itemPool);
    std::free(cache);
}

// The item comes back without a new lock, so the caller must lock it before the next load, which
// may evict it. Null when the bank, the pools or the read fail.
AudioCacheItem* AudioCacheLoadItem(AudioCache* cache, int i) {
    for (ListNode* n = ListFirstItem(&cache->items); n != nullptr; n = ListNodeNext(n)) {
        AudioCacheItem* const item = Item_Of(n);
        if (item->valid && item->id == i) {
            // A hit moves to the front, which keeps the back of the list the least recently used.
            ListNodeRemove(n);
            ListNodeAppend(&cache->items, n);
            return item;
        }
    }
    AudioIDXData* const bank = cache->idx;
    if (!bank->OpenSample(i)) return nullptr;
    void* slot = MemoryPoolGetItem(cache->itemPool);
    if (slot == nullptr) {
        if (AudioCacheFreeOldestItem(cache)) slot = MemoryPoolGetItem(cache->itemPool);
        if (slot == nullptr) {
            bank->ClearCurrentSample();
            return nullptr;
        }
    }
    auto* const item = new (slot) AudioCacheItem;
    // The item stays out of the list until it is full, so the evictions below cannot pick it
    // although its lock count is 0.
    Item_Init(item, cache, i);
    while (bank->remaining > 0) {
        void* frame_slot = MemoryPoolGetItem(cache->framePool);
        // An evicted item may hold no frames, so eviction repeats until a slot turns up or no
        // unlocked item is left.
        while (frame_slot == nullptr) {
            if (!AudioCacheFreeOldestItem(cache)) {
                AudioCacheItemFree(item);
                bank->ClearCurrentSample();
                return nullptr;
            }
            frame_slot = MemoryPoolGetItem(cache->framePool);
        }
        auto* const frame = static_cast<CacheFrame*>(frame_slot);
        // A sample of 20000 bytes in frames of 8192 takes 8192, 8192 and 3616. The frame is
        // attached before the read, so a short read frees it along with the item.
        int const bytes = bank->remaining < cache->frameSize ? bank->remaining : cache->frameSize;
        AudioFrameInit(&frame->frame, frame->data, bytes);
        AudioSampleAddFrame(&item->sample, &frame->frame);
        if (bank->ReadSample(frame->data, bytes) != bytes) {
            AudioCacheItemFree(item);
            bank->ClearCurrentSample();
            return nullptr;
        }
    }
    bank->GetSampleInformation(i, &item->format);
    ListNodeAppend(&cache->items, &item->node);
    item->valid = 1;
    bank->ClearCurrentSample();
    return item;
}

// Unlike AudioCacheLoadItem this neither loads nor changes the order of use.
AudioCacheItem* AudioCacheGetItem(AudioCache* cache, int i) {
    for (ListNode* n = ListFirstItem(&cache->items); n != nullptr; n = ListNodeNext(n)) {
        AudioCacheItem* const item = Item_Of(n);
        if (item->valid && item->id == i) return item;
    }
    return nullptr;
}

// The items keep their memory and locks, so holders can go on using them; lookups skip them, and
// the next load of the same id makes a second item.
void AudioCacheInvalidate(AudioCache* cache) {
    for (ListNode* n = ListFirstItem(&cache->items); n != nullptr; n = ListNodeNext(n)) Item_Of(n)->valid = 0;
}

int AudioCacheFreeOldestItem(AudioCache* cache) {
    AudioCacheItem* const item = Oldest_Unlocked(cache);
    if (item == nullptr) return 0;
    AudioCacheItemFree(item);
    return 1;
}

// Ignores the lock count, so AudioCacheDestroy can free locked items too. The frames go back
// first, because their chain hangs in the item.
void AudioCacheItemFree(AudioCacheItem* item) {
    if (Linked(item)) ListNodeRemove(&item->node);
    AudioCache* const cache = item->cache;
    while (ListNode* n = ListFirstItem(&item->sample.frames)) {
        ListNodeRemove(n);
        auto* const frame = reinterpret_cast<AudioFrame*>(n);
        frame->sample = nullptr;
        MemoryPoolReturnItem(cache->framePool, frame);
    }
    AudioSampleInit(&item->sample);
    item->valid = 0;
    MemoryPoolReturnItem(cache->itemPool, item);
}

void AudioCacheItemLock(AudioCacheItem* item) {
    ++item->lockCount;
}

void AudioCacheItemUnlock(AudioCacheItem* item) {
    if (item->lockCount > 0) --item->lockCount;
}

int AudioCacheItemInUse(AudioCacheItem const* item) {
    return item->lockCount;
}

int AudioCacheItemId(AudioCacheItem const* item) {
    return item->id;
}

AudioSample* AudioCacheItemSample(AudioCacheItem* item) {
    return &item->sample;
}
