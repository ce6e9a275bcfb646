// Reads PCX pictures from arbitrary bytes: every input must give a surface or null without
// touching memory outside it, and a surface must match the header's size.
#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "tests/fixtures/picture_files.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> Picture(int width, int height, int bpp, unsigned seed) {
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

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    PaletteClass palette;
    BSurface* surface = Read_PCX_File(file, &palette);
    if (surface) {
        if (size < 128) std::abort();
        int const width = ((data[8] | data[9] << 8) - (data[4] | data[5] << 8) + 1) & 0xFFFF;
        if (surface->Get_Width() != width || surface->Get_Height() <= 0) std::abort();
        volatile int last = surface->Get_Pixel({width - 1, surface->Get_Height() - 1});
        (void)last;
        delete surface;
    }
    // The caller's-block mode with a block too small for the picture.
    std::vector<uint8_t> block(256);
    RAMFileClass again(bytes.data(), int(bytes.size()));
    delete Read_PCX_File(again, nullptr, block.data(), int(block.size()));
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(Picture(13, 5, 1, 1));
    seeds.push_back(Picture(6, 4, 2, 2));
    seeds.push_back(Picture(64, 2, 1, 3));
    return seeds;
}

// Each run of two bytes fills 63 pixels: a picture may hold 32 times its file.
extern const FuzzBound tv2_fuzz_bound = {64, size_t{32} << 20};

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    return {
        {"sizes: the largest picture with no bytes per line", fixtures::pcx_header(46000, 46000, 1, 0)},
        {"sizes: the largest picture with no pixels", fixtures::pcx_header(65535, 65535, 1, 65535)},
        {"sizes: runs filling a large picture",
         repeated(fixtures::pcx_header(4000, 4000, 1, 4000), {0xFF, 9}, n)},
        {"sizes: runs filling a large picture of three planes",
         repeated(fixtures::pcx_header(2000, 2000, 3, 2000), {0xFF, 9}, n)},
    };
}
