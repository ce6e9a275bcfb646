// Arbitrary bytes as the sound bank's index beside a bag of 64 KiB and a loose folder: the bank
// loads or is refused cleanly, and whatever loads finds every name, reads every entry inside the
// bag and loads every sample into the cache.
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "mxaudio/audcache.h"
#include "mxaudio/audidx.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/sound_bank.h"
#include "tests/fixtures/wav_files.h"
#include "tests/fuzz/fuzz_target.h"
#include "winuser.h"

// The audio library opens its device on the game's main window, which the target alone does
// without; weak, so that the replay program, which links the game, keeps the game's own.
__attribute__((weak)) HWND MainWindow = nullptr;

namespace {

constexpr size_t BAG_BYTES = 64 * 1024;

std::string Bag() {
    std::string bag(BAG_BYTES, 0);
    for (size_t i = 0; i < BAG_BYTES; ++i) bag[i] = char(i * 7 + (i >> 8));
    return bag;
}

std::vector<tv2test::BankSample> Seed_Samples() {
    std::vector<tv2test::BankSample> s;
    s.push_back(tv2test::pcm_sample("boom", 22050, 2, 16, tv2test::bank_tone(22050, 2, 300, 0.5, 2000)));
    s.push_back(tv2test::pcm_sample("zap", 11025, 1, 8, tv2test::bank_tone(11025, 1, 500, 0.5, 1000)));
    s.push_back(tv2test::ima_sample("Hiss", 22050, 1, 512, tv2test::bank_tone(22050, 1, 700, 0.5, 3000)));
    s.push_back({"empty", {}, 22050, 0, 0});
    return s;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv2test::GameTree* const tree = [] {
        tv2test::prefer_memory_folders();
        auto* t = new tv2test::GameTree;
        t->data_file("audio.bag", Bag());
        std::vector<uint8_t> const wav = tv2test::pcm_wav(22050, 1, 16, 3000);
        t->data_file("LOOSE/boom.wav", std::string(wav.begin(), wav.end()));
        return t;
    }();
    tree->data_file("audio.idx", std::string(reinterpret_cast<char const*>(data), size));
    // The loose folder is looked into for every sample opened: half the inputs go without, so
    // that large indexes run more often.
    AudioIDXData* const bank = AudioIDXData::Create("audio", size > 0 && (data[0] & 1) ? "LOOSE" : nullptr);
    if (bank == nullptr) return 0;
    if (bank->count < 0 || size_t(bank->count) * 32 + 12 > size) std::abort();
    for (int i = 0; i < bank->count; ++i) {
        if (std::strlen(bank->GetEntry(i)->name) > 15) std::abort();
        int const found = bank->FindSampleIndex(bank->GetSampleName(i));
        if (found < 0 || strcasecmp(bank->GetSampleName(found), bank->GetSampleName(i)) != 0) std::abort();
    }
    std::vector<uint8_t> buffer(8192);
    for (int i = 0; i < bank->count; ++i) {
        if (!bank->OpenSample(i)) continue;
        int64_t total = 0;
        for (int n; (n = bank->ReadSample(buffer.data(), int(buffer.size()))) > 0;) total += n;
        if (total > int64_t(BAG_BYTES)) std::abort();
    }
    bank->ClearCurrentSample();
    AudioCache* const cache = AudioCacheCreate(bank, 0x100000, 200, 8192);
    if (cache == nullptr) std::abort();
    for (int i = 0; i < bank->count; ++i) {
        AudioCacheItem* const item = AudioCacheLoadItem(cache, i);
        if (item != nullptr && (item->id != i || item->sample.bytes <= 0)) std::abort();
    }
    AudioCacheDestroy(cache);
    bank->Destroy();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<tv2test::BankSample> const samples = Seed_Samples();
    FuzzSeeds seeds;
    seeds.push_back(tv2test::sound_bank(samples, 1).idx);
    seeds.push_back(tv2test::sound_bank(samples, 2).idx);
    std::vector<tv2test::BankSample> one(samples.begin(), samples.begin() + 1);
    seeds.push_back(tv2test::sound_bank(one, 2).idx);
    // The identifier is not read: an odd first byte makes the target look into the loose folder.
    for (size_t i = 0; i < 2; ++i) {
        std::vector<uint8_t> loose = seeds[i];
        loose[0] = 'U';
        seeds.push_back(loose);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    // As many entries as the input holds, of one name and a few bytes each.
    std::vector<uint8_t> head = tv2test::sound_bank({}, 2).idx;
    std::vector<uint8_t> entry(36, 0);
    entry[0] = 'a';
    entry[20] = 64;
    entry[24] = 0x22, entry[25] = 0x56;
    std::vector<uint8_t> many = fuzz_growth::repeated(head, entry, n);
    uint32_t const count = uint32_t((many.size() - 12) / 36);
    for (int i = 0; i < 4; ++i) many[8 + size_t(i)] = uint8_t(count >> (8 * i));
    // A count far above what the file holds.
    std::vector<uint8_t> claimed = tv2test::sound_bank(Seed_Samples(), 2).idx;
    claimed[8] = claimed[9] = claimed[10] = 0xFF;
    claimed[11] = 0x7F;
    return {{"counts: entries", many}, {"counts: entries claimed", claimed}};
}
