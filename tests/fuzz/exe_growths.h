// Crafted executables both executable readers meet: a long overlay, more section headers than
// the file holds, an image size of 4 GB and the PE header far past the sections.
#pragma once

#include <algorithm>

#include "tests/fixtures/game_exe.h"
#include "tests/fuzz/fuzz_target.h"

inline FuzzGrowths exe_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    tv2test::GameExeOptions o;
    o.overlay.assign(n, 0x5A);
    const tv2test::GameExe exe = tv2test::make_game_exe();
    std::vector<uint8_t> sections = exe.bytes;
    tv2test::put16(sections, exe.pe_offset + 6, 0xFFFF);
    sections.resize(n, 0);
    std::vector<uint8_t> image = exe.bytes;
    tv2test::put32(image, exe.pe_offset + 80, 0xFFFFFFF0);
    std::vector<uint8_t> far = exe.bytes;
    far.resize(n, 0);
    tv2test::put32(far, 60, uint32_t(n - 0x400));
    std::copy(exe.bytes.begin() + exe.pe_offset, exe.bytes.begin() + exe.pe_offset + 0x200,
              far.begin() + (n - 0x400));
    return {{"sizes: a long overlay", tv2test::make_game_exe(o).bytes},
            {"counts: section headers claimed", sections},
            {"sizes: the image size claimed", image},
            {"sizes: headers far past the sections", far}};
}
