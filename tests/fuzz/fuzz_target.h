// What every fuzz target defines: the libFuzzer entry and the seed corpus its fixtures make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using FuzzSeeds = std::vector<std::vector<uint8_t>>;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
FuzzSeeds tv2_fuzz_seeds();
