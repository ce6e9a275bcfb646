// Reads a palette file from arbitrary bytes: every input must load or fail cleanly, and a
// loaded palette must be the first 768 bytes times four.
#include "graphics/palette.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <cstring>

// The seed writer brings its own entry.
#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PaletteClass palette(RGBClass(1, 2, 3));
    const PaletteClass before = palette;
    if (!Read_Palette_File(data, size, palette, "fuzz.pal")) {
        if (size >= 768 || palette != before) std::abort();
        return 0;
    }
    if (size < 768) std::abort();
    for (int i = 0; i < 768; ++i)
        if (reinterpret_cast<const unsigned char*>(palette.Palette)[i] != static_cast<uint8_t>(data[i] << 2))
            std::abort();
    volatile int nearest = palette.Closest_Color(RGBClass(data[0], data[size / 2], data[size - 1]));
    (void)nearest;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(fixtures::palette_file(0));
    seeds.push_back(fixtures::palette_file(3, 800));
    seeds.push_back(fixtures::palette_file(5, 767));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    return {
        {"sizes: a long palette file", fixtures::palette_file(9, fuzz_growth::base_bytes * size_t(scale))}};
}
