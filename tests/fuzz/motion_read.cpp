// Reads motion files from arbitrary bytes: a loaded library holds exactly the matrices its
// counts promise, and scaling touches only them.
#include "files/ramfile.h"
#include "graphics/motlib.h"
#include "tests/fixtures/voxel_files.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <vector>

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    MotionLibrary lib(file);
    if (lib.LoadFailed) {
        // A refused file must leave no matrices behind.
        if (lib.Matrices) std::abort();
        return 0;
    }
    lib.Scale(2.0f);
    const uint64_t count = uint64_t(lib.FrameCount) * lib.SectionCount;
    // A matrix takes 48 bytes, 12 floats of 4, behind a header of 24. Two frames of three sections
    // need 6 * 48 + 24 = 312 bytes, so a shorter input must not have loaded.
    if (count * 48 + 24 > size) std::abort();
    if (count > 0) {
        // The volatile read cannot be optimised away, so the last matrix promised is really
        // touched and a memory checker can notice a short allocation.
        volatile float last = lib.Matrices[count - 1].Row[2][3];
        (void)last;
    }
    return 0;
}
#endif

namespace {
float Value(int f, int s, int k) {
    return float(f * 3 + s) * 0.5f + float(k);
}
} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(fixtures::hva_file(2, 3, Value));
    seeds.push_back(fixtures::hva_file(1, 1, Value));
    seeds.push_back(fixtures::hva_file(0, 2, Value));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::vector<uint8_t> claimed = fixtures::hva_file(1, 1, Value);
    // Both counts, at offsets 16 and 20, become FF FF FF 7F, the largest positive 32-bit number,
    // with data for only one matrix and zeros behind it.
    for (size_t at : {size_t(16), size_t(20)})
        for (int k = 0; k < 4; ++k) claimed[at + size_t(k)] = k == 3 ? 0x7F : 0xFF;
    return {{"counts: frames and sections", fixtures::hva_file(int(n / 48 / 16), 16, Value)},
            {"counts: frames and sections claimed", repeated(claimed, {0}, n)}};
}
