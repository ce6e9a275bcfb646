// The movie block drawers with any geometry, pointers, codebook and buffer sizes.
#include <algorithm>
#include <cstdlib>

#include "tests/fuzz/fuzz_target.h"
#include "winport/native/unvq.h"

#ifndef TV2_FUZZ_SEED_WRITER
// Input: drawer, blocks per row, block rows, pitch, two bytes of target size, then the pointer
// planes (two bytes a block) and the codebook (the rest).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    const auto drawer = static_cast<tv2port::UnVQDrawer>(data[0] % 6);
    const uint32_t per_row = data[1] % 32, rows = data[2] % 32, pitch = data[3];
    std::vector<uint8_t> target(data[4] | data[5] << 8);
    const size_t planes = std::min<size_t>(size - 6, size_t{per_row} * rows * 2);
    std::vector<uint8_t> pointers(data + 6, data + 6 + planes);
    std::vector<uint8_t> codebook(data + 6 + planes, data + size);
    std::vector<uint16_t> hicolor(32768, 0x1234);
    tv2port::UnVQFrame f{codebook.data(), codebook.size(),
                         pointers.data(), pointers.size(),
                         target.data(),   target.size(),
                         per_row,         rows,
                         pitch,           data[0] & 0x80 ? nullptr : hicolor.data()};
    tv2port::unvq_draw(drawer, f);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (uint8_t drawer = 0; drawer < 6; ++drawer) {
        const bool wide = drawer >= 3;
        std::vector<uint8_t> s = {
            drawer, 2, 2, 8, static_cast<uint8_t>(wide ? 0 : 64), static_cast<uint8_t>(wide ? 1 : 0)};
        // Four blocks: entries 0 and 1, and two solid ones.
        const uint8_t solid = wide ? 0x85 : 0xFF;
        s.insert(s.end(), {0, 1, 7, 9, 0, 0, solid, solid});
        for (int i = 0; i < (wide ? 64 : 32); ++i) s.push_back(static_cast<uint8_t>(i));
        seeds.push_back(s);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    FuzzGrowths growths;
    for (uint8_t drawer : {0, 3, 5}) {
        std::vector<uint8_t> s = {drawer, 31, 31, 255, 0xFF, 0xFF};
        for (size_t i = 0; s.size() < n; ++i) s.push_back(static_cast<uint8_t>(i * 37 + (i >> 9)));
        growths.push_back({"sizes: the largest frame and codebook", s});
    }
    return growths;
}
