// The sample cache: its pools at the game's figures, samples framed as they load, the failures,
// and its least-recently-used eviction against a model of the rule over seeded steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mxaudio/audcache.h"
#include "mxaudio/audidx.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/sound_bank.h"
#include "tests/fixtures/temp_dir.h"

namespace {

using tv2test::BankSample;
using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t n, int seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 31 + size_t(seed) * 7) >> 3);
    return b;
}

// A bank of samples of the given sizes, named s0, s1, ... in id order.
struct CacheBank {
    explicit CacheBank(std::vector<size_t> const& sizes) {
        std::vector<BankSample> samples;
        for (size_t i = 0; i < sizes.size(); ++i) {
            // Zero-padded, so that the sorted index keeps the ids' order.
            std::string name = std::to_string(i);
            name = "s" + std::string(4 - name.size(), '0') + name;
            samples.push_back({name, Pattern(sizes[i], int(i)), 22050, 4, 0});
        }
        tv2test::SoundBankFiles const files = tv2test::sound_bank(samples, 2);
        tree.data_file("audio.idx", std::string(files.idx.begin(), files.idx.end()));
        tree.data_file("audio.bag", std::string(files.bag.begin(), files.bag.end()));
        bank = AudioIDXData::Create("audio", nullptr);
    }
    ~CacheBank() {
        if (bank != nullptr) bank->Destroy();
    }
    tv2test::GameTree tree;
    AudioIDXData* bank = nullptr;
};

std::vector<int> Frame_Sizes(AudioCacheItem* item) {
    std::vector<int> sizes;
    for (ListNode* n = ListFirstItem(&item->sample.frames); n != nullptr; n = ListNodeNext(n))
        sizes.push_back(reinterpret_cast<AudioFrame*>(n)->bytes);
    return sizes;
}

Bytes Sample_Bytes(AudioCacheItem* item) {
    Bytes out;
    for (ListNode* n = ListFirstItem(&item->sample.frames); n != nullptr; n = ListNodeNext(n)) {
        auto* f = reinterpret_cast<AudioFrame*>(n);
        out.insert(out.end(), static_cast<uint8_t*>(f->data), static_cast<uint8_t*>(f->data) + f->bytes);
    }
    return out;
}

TEST(SampleCache, FramesOfTheGamesFigures) {
    CacheBank b({20000, 0, 100});
    ASSERT_NE(b.bank, nullptr);
    AudioCache* cache = AudioCacheCreate(b.bank, 0x100000, 200, 8192);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(MemoryPoolCount(cache->framePool), 127);
    EXPECT_EQ(MemoryPoolCount(cache->itemPool), 200);
    AudioCacheItem* item = AudioCacheLoadItem(cache, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Frame_Sizes(item), (std::vector<int>{8192, 8192, 3616}));
    EXPECT_EQ(item->sample.bytes, 20000);
    EXPECT_EQ(Sample_Bytes(item), Pattern(20000, 0));
    EXPECT_EQ(AudioCacheItemSample(item)->format, &item->format);
    EXPECT_EQ(item->format.bytesPerSample, 2);
    EXPECT_EQ(item->format.rate, 22050);
    EXPECT_EQ(AudioCacheItemId(item), 0);
    EXPECT_EQ(MemoryPoolCount(cache->framePool), 124);
    // Found again, without loading.
    EXPECT_EQ(AudioCacheLoadItem(cache, 0), item);
    EXPECT_EQ(AudioCacheGetItem(cache, 0), item);
    EXPECT_EQ(AudioCacheGetItem(cache, 2), nullptr);
    // A sample of no bytes does not load.
    EXPECT_EQ(AudioCacheLoadItem(cache, 1), nullptr);
    EXPECT_EQ(MemoryPoolCount(cache->itemPool), 199);
    // Locks count up and never below 0.
    AudioCacheItemUnlock(item);
    EXPECT_EQ(AudioCacheItemInUse(item), 0);
    AudioCacheItemLock(item);
    AudioCacheItemLock(item);
    EXPECT_EQ(AudioCacheItemInUse(item), 2);
    // Invalidated, it is not found; a load makes a second copy.
    AudioCacheInvalidate(cache);
    EXPECT_EQ(AudioCacheGetItem(cache, 0), nullptr);
    AudioCacheItem* copy = AudioCacheLoadItem(cache, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, item);
    EXPECT_EQ(MemoryPoolCount(cache->framePool), 121);
    // The locked invalid one stays; the copy goes first.
    EXPECT_EQ(AudioCacheFreeOldestItem(cache), 1);
    EXPECT_EQ(AudioCacheGetItem(cache, 0), nullptr);
    EXPECT_EQ(AudioCacheFreeOldestItem(cache), 0);
    EXPECT_EQ(MemoryPoolCount(cache->framePool), 124);
    AudioCacheDestroy(cache);
}

TEST(SampleCache, ASampleLargerThanEveryUnlockedFrameFails) {
    // Ten frames of 1000 bytes; samples of 2500 (three frames each) and one of 9000.
    CacheBank b({2500, 2500, 2500, 9000});
    ASSERT_NE(b.bank, nullptr);
    AudioCache* cache = AudioCacheCreate(b.bank, 10 * (1000 + AUDIO_CACHE_FRAME_COST), 8, 1000);
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(MemoryPoolCount(cache->framePool), 10);
    AudioCacheItem* a = AudioCacheLoadItem(cache, 0);
    AudioCacheItem* second = AudioCacheLoadItem(cache, 1);
    ASSERT_NE(AudioCacheLoadItem(cache, 2), nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(second, nullptr);
    AudioCacheItemLock(a);
    // Nine frames are needed, seven could be unlocked: both unlocked samples go, then it fails.
    EXPECT_EQ(AudioCacheLoadItem(cache, 3), nullptr);
    EXPECT_EQ(AudioCacheGetItem(cache, 0), a);
    EXPECT_EQ(AudioCacheGetItem(cache, 1), nullptr);
    EXPECT_EQ(AudioCacheGetItem(cache, 2), nullptr);
    EXPECT_EQ(MemoryPoolCount(cache->framePool), 7);
    EXPECT_EQ(MemoryPoolCount(cache->itemPool), 7);
    // Every item locked and none free: nothing loads.
    AudioCache* tight = AudioCacheCreate(b.bank, 0x100000, 1, 1000);
    AudioCacheItem* only = AudioCacheLoadItem(tight, 0);
    ASSERT_NE(only, nullptr);
    AudioCacheItemLock(only);
    EXPECT_EQ(AudioCacheLoadItem(tight, 1), nullptr);
    AudioCacheItemUnlock(only);
    EXPECT_NE(AudioCacheLoadItem(tight, 1), nullptr);
    EXPECT_EQ(AudioCacheGetItem(tight, 0), nullptr);
    AudioCacheDestroy(tight);
    AudioCacheDestroy(cache);
}

// The same seeded steps through the engine and through the model give the same results and the
// same evictions.
void Run_Against_The_Model(int items, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<size_t> sizes;
    for (int i = 0; i < 120; ++i) sizes.push_back(std::uniform_int_distribution<size_t>(1, 40000)(rng));
    sizes.push_back(0);
    sizes.push_back(1100000); // more than every frame together
    CacheBank b(sizes);
    ASSERT_NE(b.bank, nullptr);
    std::unique_ptr<AudioCache, void (*)(AudioCache*)> owned(AudioCacheCreate(b.bank, 0x100000, items, 8192),
                                                             AudioCacheDestroy);
    AudioCache* const cache = owned.get();
    ASSERT_NE(cache, nullptr);
    std::ostringstream script;
    script << "frames " << MemoryPoolCount(cache->framePool) << " items " << items
           << " frame_size 8192\nsizes";
    for (size_t s : sizes) script << ' ' << s;
    script << '\n';
    std::vector<AudioCacheItem*> locked;
    std::vector<std::string> engine;
    std::map<AudioCacheItem*, int> serial_of;
    std::vector<int> id_of = {-1};
    int serials = 0;
    int const ids = int(sizes.size());
    for (int step = 0; step < 2000; ++step) {
        // Items are known by a serial of the suite's: a new item may take an evicted one's record.
        std::vector<int> before;
        for (ListNode* n = ListFirstItem(&cache->items); n != nullptr; n = ListNodeNext(n))
            before.push_back(serial_of[reinterpret_cast<AudioCacheItem*>(n)]);
        int const roll = std::uniform_int_distribution<int>(0, 99)(rng);
        // Loads favour a few ids, so that hits happen.
        int const id = roll % 3 == 0 ? std::uniform_int_distribution<int>(0, 15)(rng)
                                     : std::uniform_int_distribution<int>(0, ids - 1)(rng);
        std::string result;
        if (roll < 60) {
            script << "L " << id << '\n';
            bool const hit = AudioCacheGetItem(cache, id) != nullptr;
            AudioCacheItem* got = AudioCacheLoadItem(cache, id);
            result = got == nullptr ? "fail" : hit ? "hit" : "load";
            if (got != nullptr && !hit) {
                serial_of[got] = ++serials;
                id_of.push_back(id);
            }
        } else if (roll < 75) {
            script << "G " << id << '\n';
            result = AudioCacheGetItem(cache, id) != nullptr ? "found" : "none";
        } else if (roll < 86) {
            script << "K " << id << '\n';
            AudioCacheItem* item = AudioCacheGetItem(cache, id);
            if (item == nullptr) {
                result = "none";
            } else {
                AudioCacheItemLock(item);
                locked.push_back(item);
                result = "locked";
            }
        } else if (roll < 98 && !locked.empty()) {
            size_t const k = std::uniform_int_distribution<size_t>(0, locked.size() - 1)(rng);
            script << "U " << k << '\n';
            AudioCacheItemUnlock(locked[k]);
            locked.erase(locked.begin() + long(k));
            result = "unlocked";
        } else {
            script << "I\n";
            AudioCacheInvalidate(cache);
            result = "invalid";
        }
        std::vector<int> after;
        for (ListNode* n = ListFirstItem(&cache->items); n != nullptr; n = ListNodeNext(n))
            after.push_back(serial_of[reinterpret_cast<AudioCacheItem*>(n)]);
        for (auto it = before.rbegin(); it != before.rend(); ++it)
            if (std::find(after.begin(), after.end(), *it) == after.end())
                result += " " + std::to_string(id_of[size_t(*it)]);
        engine.push_back(result);
    }
    tv2test::TempDir dir;
    std::string const path = dir.write("steps.txt", script.str());
    tv2test::ChildResult const r = tv2test::run_child({"/usr/bin/env", "python3", CACHE_MODEL, path});
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    int evictions = 0, fails = 0;
    for (size_t step = 0; step < engine.size(); ++step) {
        ASSERT_TRUE(std::getline(lines, line)) << step;
        if (engine[step] != line) {
            std::string recent;
            for (size_t k = step > 12 ? step - 12 : 0; k <= step; ++k) recent += engine[k] + " | ";
            std::string const text = script.str();
            size_t at = 0;
            for (size_t k = 0; k < step + 2; ++k) at = text.find('\n', at) + 1;
            size_t from = at;
            for (int k = 0; k < 13 && from > 0; ++k) from = text.rfind('\n', from - 2) + 1;
            ASSERT_EQ(engine[step], line) << "step " << step << "\nengine: " << recent << "\nsteps:\n"
                                          << text.substr(from, at - from);
        }
        evictions += int(std::count(line.begin(), line.end(), ' '));
        if (line.rfind("fail", 0) == 0) ++fails;
    }
    // The run reached the cases it is for.
    EXPECT_GT(evictions, 100);
    EXPECT_GT(fails, 5);
}

TEST(SampleCache, EvictionFollowsTheModel) {
    Run_Against_The_Model(200, 1);
    // Few items: the item pool runs dry before the frames do.
    Run_Against_The_Model(20, 2);
}

} // namespace
