// Reads PCX pictures from arbitrary bytes: every input must give a surface or null without
// touching memory outside it, and a surface must match the header's size.
#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "tests/fixtures/picture_files.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/pcx_pictures.h"

#include <cstdlib>
#include <vector>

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
    seeds.push_back(pcx_pictures::picture(13, 5, 1, 1));
    seeds.push_back(pcx_pictures::picture(6, 4, 2, 2));
    seeds.push_back(pcx_pictures::picture(64, 2, 1, 3));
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
        {"sizes: runs filling a large picture", pcx_pictures::runs(4000, 4000, 1, n)},
        {"sizes: runs filling a large picture of three planes", pcx_pictures::runs(2000, 2000, 3, n)},
    };
}
