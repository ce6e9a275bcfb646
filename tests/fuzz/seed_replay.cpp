// Outside fuzz builds: runs a target over its seeds and over cut and bit-flipped copies of them,
// so that every reader's fuzz entry is exercised by the normal test run.
#include <cstdio>

#include "tests/fuzz/fuzz_target.h"

int main() {
    FuzzSeeds seeds = tv2_fuzz_seeds();
    size_t runs = 0;
    for (const auto& seed : seeds) {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        for (size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 16, ++runs)
            LLVMFuzzerTestOneInput(seed.data(), cut);
        std::vector<uint8_t> flipped = seed;
        for (size_t i = 0; i < flipped.size(); i += 1 + flipped.size() / 32, ++runs) {
            flipped[i] ^= static_cast<uint8_t>(0x5A + i);
            LLVMFuzzerTestOneInput(flipped.data(), flipped.size());
        }
    }
    std::printf("seeds: %zu seeds, %zu variants: 1 passed, 0 failed\n", seeds.size(), runs);
    return 0;
}
