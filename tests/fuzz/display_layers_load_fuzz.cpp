// The display's five drawing layers from a saved game: a load that fails leaves the layers as
// they were; one that succeeds holds no more entries than the bytes gave, each fixed up to null
// because no object registered its old address.
#include <cstdint>
#include <vector>

#include "display/mouse.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Layers of these sizes saved with made-up addresses, which a load never follows.
std::vector<uint8_t> Saved(std::vector<int> const& counts) {
    tv2test::MemoryStream stream;
    uintptr_t address = 0x10000;
    for (int count : counts) {
        stream.Write(&count, sizeof count, nullptr);
        for (int i = 0; i < count; i++) {
            void* entry = reinterpret_cast<void*>(address);
            address += 0x100;
            stream.Write(&entry, sizeof entry, nullptr);
        }
    }
    return stream.bytes();
}

ObjectClass* const MARK = reinterpret_cast<ObjectClass*>(uintptr_t(0x4000));

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (LayerClass& layer : DisplayClass::Layer) {
        layer.Clear();
        layer.Add(MARK);
    }
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    bool const loaded = SUCCEEDED(Map.DisplayClass::Load(&stream));
    Swizzler.Process_Tables();
    Swizzler.Reset();
    size_t total = 0;
    for (LayerClass& layer : DisplayClass::Layer) {
        if (!loaded) {
            if (layer.Count() != 1 || layer[0] != MARK) __builtin_trap();
            continue;
        }
        total += size_t(layer.Count());
        for (int i = 0; i < layer.Count(); i++)
            if (layer[i] != nullptr) __builtin_trap();
    }
    if (loaded && total > size / sizeof(void*)) __builtin_trap();
    for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Saved({0, 0, 0, 0, 0}), Saved({1, 0, 3, 2, 0}), Saved({0, 2, 40, 5, 1})};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    const size_t entries = n / sizeof(void*);
    std::vector<uint8_t> claimed;
    put32(claimed, 0x7FFFFFFF);
    while (claimed.size() < n) put32(claimed, 7);
    return {{"counts: a layer claiming more entries than a game holds", claimed},
            {"counts: one layer as long as the bytes", Saved({int(entries), 0, 0, 0, 0})}};
}
