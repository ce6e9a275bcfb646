// The replay program's table of fuzz targets: each target's entry, seeds, growth inputs and
// memory bound under names of its own, so that all of them link into one program.
#pragma once

#include "tests/fuzz/fuzz_target.h"

struct FuzzEntry {
    const char* name;
    int (*input)(const uint8_t* data, size_t size);
    FuzzSeeds (*seeds)();
    FuzzGrowths (*growths)(int scale);
    const FuzzBound* bound;
};

// What a target that names no bound of its own may hold.
constexpr FuzzBound tv2_fuzz_default_bound = {8, size_t{32} << 20};

// Ends with an entry whose name is null.
extern const FuzzEntry tv2_fuzz_entries[];
