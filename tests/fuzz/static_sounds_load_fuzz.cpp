// Arbitrary bytes as the static-sound block of a saved game, over a sound list of looping and
// non-looping sounds on a generated bank: the load keeps only looping sounds of the list, never
// more nodes than the pool holds, and every node survives a service pass and a clear.
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/voc.h"
#include "tests/fixtures/game_sound.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/host.h"
#include "winuser.h"

__attribute__((weak)) HWND MainWindow = nullptr;

namespace {

bool Open_Device(int, void (*)(int16_t*, int)) {
    return true;
}

char const* const SOUND_INI = "[SoundList]\n0=Hum\n1=Gun\n2=Whir\n3=Bare\n"
                              "[Hum]\nSounds=hum\nControl=LOOP\nLimit=300\n"
                              "[Gun]\nSounds=gun\n"
                              "[Whir]\nSounds=hum\nControl=LOOP\nType=GLOBAL SHROUD\n";

tv2test::GameSound* sound_at_exit = nullptr;

int Node_Count() {
#if TV2_EDITION_QM
    return Audio_Static_Sound_Count;
#else
    return StaticSoundCount;
#endif
}

std::vector<uint8_t> Block(std::vector<VocStaticRecord> const& records, int32_t count) {
    std::vector<uint8_t> out;
    tv2test::put32(out, uint32_t(count));
    for (VocStaticRecord const& r : records) {
        tv2test::put32(out, uint32_t(r.Index));
        tv2test::put32(out, uint32_t(r.X));
        tv2test::put32(out, uint32_t(r.Y));
        tv2test::put32(out, uint32_t(r.Z));
    }
    return out;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv2test::GameSound* const sound = [] {
        static tv2port::Host host{};
        host.open_audio = Open_Device;
        tv2port::set_host(&host);
        tv2test::prefer_memory_folders();
        auto* s = new tv2test::GameSound;
        std::vector<tv2test::BankSample> samples;
        samples.push_back(
            tv2test::pcm_sample("hum", 22050, 1, 16, tv2test::bank_tone(22050, 1, 200, 0.5, 2000)));
        samples.push_back(
            tv2test::pcm_sample("gun", 22050, 1, 16, tv2test::bank_tone(22050, 1, 500, 0.5, 1000)));
        if (!s->Open(samples, SOUND_INI)) std::abort();
        // Closed before the statics that hold the library's files and threads are destroyed.
        std::atexit([] {
            sound_at_exit->Close();
            delete sound_at_exit;
        });
        sound_at_exit = s;
        return s;
    }();
    (void)sound;
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    Static_Sounds_Load(&stream);
    if (Node_Count() < 0 || Node_Count() > STATIC_SOUND_POOL) std::abort();
    int walked = 0;
    for (ListNode* n = StaticSounds.next; n != &StaticSounds; n = n->next) {
        AudioEventType* const type = reinterpret_cast<SoundNode*>(n)->Controller.GetEventType();
        if (type == nullptr || !AudioEventTypeLoopsForever(type)) std::abort();
        if (reinterpret_cast<SoundNode*>(n)->Kind != 0) std::abort();
        ++walked;
    }
    if (walked != Node_Count()) std::abort();
    Sound_Service();
    Sound_Clear_Static();
    if (Node_Count() != 0) std::abort();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(Block({{0, 256, 256, 0}, {1, 512, 512, 0}, {2, 2560, 2560, 0}}, 3));
    seeds.push_back(Block({{0, -5, 7, 9}, {3, 0, 0, 0}, {-1, 1, 2, 3}, {99, 1, 1, 1}}, 4));
    seeds.push_back(Block({{0, 256, 256, 0}}, 2));
    seeds.push_back(Block({}, 0));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    // As many looping records as the input holds, far more than the pool.
    std::vector<uint8_t> const record = Block({{0, 256, 256, 0}}, 0);
    std::vector<uint8_t> many = fuzz_growth::repeated(
        std::vector<uint8_t>(4, 0), std::vector<uint8_t>(record.begin() + 4, record.end()), n);
    uint32_t const count = uint32_t((many.size() - 4) / 16);
    for (int i = 0; i < 4; ++i) many[size_t(i)] = uint8_t(count >> (8 * i));
    std::vector<uint8_t> claimed = Block({{0, 256, 256, 0}}, 0x7FFFFFFF);
    return {{"counts: records", many}, {"counts: records claimed", claimed}};
}
