// Loads a type list from arbitrary saved bytes: it must fail cleanly, never over-allocate.
#include "foundation/vector.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

// The seed writer brings its own entry.
#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The range constructor copies the input, so the stream works on bytes of its own.
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    TypeList<int> list;
    // Only a list that loaded with items is saved again, which reads the loaded items back; the
    // Clear below also runs after a failed load.
    if (list.Load(&stream) && list.Count() > 0) {
        tv2test::MemoryStream out;
        list.Save(&out);
    }
    list.Clear();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (int count : {0, 1, 3, 40}) {
        TypeList<int> list;
        // A count of 3 stores -3, 4 and 11; a count of 0 skips the loop and seeds the empty list.
        for (int i = 0; i < count; i++) list.Add(i * 7 - 3);
        tv2test::MemoryStream stream;
        list.Save(&stream);
        seeds.push_back(stream.bytes());
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::vector<uint8_t> claimed;
    put32(claimed, 0x7FFFFFFF);
    TypeList<int> list;
    // An int takes four bytes, so n / 4 items fill about n bytes of stream.
    list.Resize(int(n / 4));
    for (size_t i = 0; i < n / 4; i++) list.Add(int(i));
    tv2test::MemoryStream stream;
    list.Save(&stream);
    return {{"counts: a count far past the items", repeated(claimed, {1, 0, 0, 0}, n)},
            {"counts: as many items as the bytes hold", stream.bytes()}};
}
