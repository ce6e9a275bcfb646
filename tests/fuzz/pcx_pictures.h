// PCX pictures for the picture readers' seeds and their growth inputs.
#pragma once

#include <cstdint>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "tests/fixtures/picture_files.h"
#include "tests/fuzz/fuzz_target.h"

namespace pcx_pictures {

// A picture of `bpp` bytes a pixel written by the game's own writer, its pixels from `seed`.
inline std::vector<uint8_t> picture(int width, int height, int bpp, unsigned seed) {
    BSurface s(width, height, bpp);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            s.Put_Pixel({x, y}, int((seed >> 16) % 3 == 0 ? 7 : seed >> 8));
        }
    PaletteClass palette(RGBClass(9, 8, 7));
    std::vector<uint8_t> block(1 << 16);
    RAMFileClass file(block.data(), int(block.size()));
    Write_PCX_File(file, s, &palette);
    block.resize(size_t(file.Size()));
    return block;
}

// A header of the size given, then two-byte runs of 63 pixels up to `n` bytes.
inline std::vector<uint8_t> runs(int width, int height, int planes, size_t n) {
    return fuzz_growth::repeated(fixtures::pcx_header(width, height, planes, width), {0xFF, 9}, n);
}

} // namespace pcx_pictures
