// What every fuzz target defines: the libFuzzer entry, the seed corpus its fixtures make, and
// crafted inputs of each kind of growth its reader can meet, on which its memory is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using FuzzSeeds = std::vector<std::vector<uint8_t>>;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
FuzzSeeds tv2_fuzz_seeds();

// One crafted input: a count, a chain, a nesting or a size as large as its bytes can make it.
struct FuzzGrowth {
    const char* kind;
    std::vector<uint8_t> bytes;
};
using FuzzGrowths = std::vector<FuzzGrowth>;
// At scale 1 each input stays well inside the fuzzing length limit (1 MiB); the benchmarks run
// larger scales to see how the time grows.
FuzzGrowths tv2_fuzz_growths(int scale);

// What one run of the entry may hold at its peak for an input of n bytes: factor × n + allowance.
// A target whose reader legitimately expands its input (a decoder's output) defines its own.
struct FuzzBound {
    double factor;
    size_t allowance;
};
extern const FuzzBound tv2_fuzz_bound;
