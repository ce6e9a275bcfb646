// Reads voxel palettes from arbitrary bytes into the game-wide tables: the table count is
// refused above what they hold, and a short file fails without writing past them.
#include "files/ramfile.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "tests/fixtures/voxel_files.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <vector>

#ifndef TV2_FUZZ_SEED_WRITER
// The same bytes go through two readers: the static one that fills the shared tables, then a
// palette of its own that is also written back. Each gets a fresh RAMFileClass, so the second read
// starts at the first byte wherever the first one stopped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    if (VoxelDrawSystem::Load_VPL_File(file) == 0 && VPLLUTCount > VoxelPaletteLibrary::MAX_ROWS)
        std::abort();
    VoxelPaletteLibrary own;
    RAMFileClass again(bytes.data(), int(bytes.size()));
    if (own.Read_File(again) == 0) {
        // 33,552 bytes: were this too small for a palette that Read_File accepts, Write_File could
        // fail and abort on good input. The 128 is written out, so raising MAX_ROWS means checking
        // it.
        std::vector<uint8_t> out(16 + 768 + 128 * 256);
        RAMFileClass written(out.data(), int(out.size()));
        if (own.Write_File(written) != 0) std::abort();
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    const std::vector<uint8_t> colours = fixtures::voxel_palette_colours();
    // Two tables of 256 bytes fill the 512-byte body; the next seed claims none and carries none.
    seeds.push_back(fixtures::vpl_file(16, 31, 2, colours, std::vector<uint8_t>(512, 7)));
    seeds.push_back(fixtures::vpl_file(0, 0, 0, colours, {}));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    const std::vector<uint8_t> colours = fixtures::voxel_palette_colours();
    return {{"counts: tables claimed",
             fixtures::vpl_file(16, 31, 0x7FFFFFFF, colours, std::vector<uint8_t>(n, 3))},
            {"counts: the most tables",
             fixtures::vpl_file(16, 31, VoxelPaletteLibrary::MAX_ROWS, colours,
                                std::vector<uint8_t>(size_t(VoxelPaletteLibrary::MAX_ROWS) * 256, 5))}};
}
