// Reads voxel models from arbitrary bytes and draws every section they hold from two far corners
// (the forward and the reverse walks): whatever the load accepted must stay inside its body.
#include "files/ramfile.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "tests/fixtures/voxel_files.h"
#include "tests/fuzz/fuzz_target.h"

#include <algorithm>
#include <iterator>
#include <vector>

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    // The first byte picks the flag but stays part of the file, so changing the model's first byte
    // can change the flag too.
    VoxelLibrary lib(file, size > 0 && (data[0] & 1));
    if (lib.LoadFailed) return 0;
    Matrix3D up;
    up.Make_Identity();
    Matrix3D down(1, 0, 0, 0, 0, 1, 0, 0, 0.1f, 0.2f, -1, 0);
    VoxelDrawSystem::EnableLighting = 1;
    // Eight sections at most are drawn, which bounds the time an input claiming many can take.
    for (unsigned s = 0; s < lib.SectionCount && s < 8; ++s)
        for (int pass = 0; pass < 2; ++pass) {
            VoxelDrawSystem::EnableZBuffer = pass;
            VoxelDrawSystem::Reset();
            // Render is given no model or matrix: it works from the static state these calls
            // leave, so they come before it, after Reset.
            VoxelDrawSystem::Prep_For_Shadow(&lib, int(s), 0, up, up, Vector3(0, 0, 0), nullptr, 0, 0);
            VoxelDrawSystem::Precalculate_Light(&lib, int(s), 0, up, Vector3(0, 0, 1));
            VoxelDrawSystem::Prep_For_Object(&lib, int(s), 0, pass ? down : up);
            TRect<int> rect;
            int dx, dy;
            VoxelDrawSystem::Render(rect, dx, dy);
        }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    fixtures::VoxelModel model;
    model.sections.push_back(fixtures::sample_voxel_section(5, 4, 6, 1, 1));
    model.sections.push_back(fixtures::sample_voxel_section(3, 3, 3, 0, 2));
    seeds.push_back(fixtures::vxl_file(model));
    model.first_tailer = {1, 0};
    model.palette_blocks = 2;
    seeds.push_back(fixtures::vxl_file(model));
    seeds.push_back(fixtures::vxl_file(fixtures::VoxelModel()));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    fixtures::VoxelModel many;
    // One section for every 700 bytes begun: n = 7000 gives ten, s = 0 to 9.
    for (size_t s = 0; s * 700 < n; ++s)
        many.sections.push_back(fixtures::sample_voxel_section(5, 4, 6, 1, unsigned(s)));
    fixtures::VoxelModel one;
    one.sections.push_back(fixtures::sample_voxel_section(8, 8, 8, 1, 1));
    std::vector<uint8_t> claimed = fixtures::vxl_file(one);
    // Each of the three four-byte fields becomes FF FF FF 7F, low byte first: 0x7FFFFFFF, the
    // largest positive int.
    for (size_t at : {size_t(16), size_t(20), size_t(24)})
        for (int k = 0; k < 4; ++k) claimed[at + size_t(k)] = k == 3 ? 0x7F : 0xFF;
    std::vector<uint8_t> wide = fixtures::vxl_file(one);
    for (size_t k = 4; k > 1; --k) wide[wide.size() - k] = 0xFF; // a 255-cube the spans do not hold
    // Every column's first span on one chain of empty spans, long as the data the columns held.
    int side = 8;
    while (side < 255 && size_t(side + 1) * size_t(side + 1) * 16 < n) ++side;
    // The side grows with the square root of n, between 8 and 255. For n = 4096 it stops at 15,
    // because 16 * 16 * 16 is no longer below n.
    fixtures::VoxelModel block;
    block.sections.push_back(fixtures::sample_voxel_section(side, side, 4, 0, 5));
    fixtures::VoxelLayout layout;
    std::vector<uint8_t> chained = fixtures::vxl_file(block, &layout);
    // Every column's start offset becomes 0, so all of them walk the same chain and the work grows
    // as columns times links, while the file grows only with n.
    for (size_t c = 0; c < size_t(side) * size_t(side); ++c) {
        for (int k = 0; k < 4; ++k) chained[layout.span_start[0] + 4 * c + size_t(k)] = 0;
        for (int k = 0; k < 4; ++k) chained[layout.span_end[0] + 4 * c + size_t(k)] = 0xFF;
    }
    // Seven bytes are kept back for the closing span in last, and the rest is cut into links of
    // three zero bytes. With 100 bytes of span data, 93 / 3 gives 31 links and the closing span
    // ends right at the tailer. A change to the length of last must change the 7 too, or the copy
    // could run into the tailer.
    size_t const links = (layout.tailer[0] - layout.span_data[0] - 7) / 3;
    std::fill(chained.begin() + long(layout.span_data[0]),
              chained.begin() + long(layout.span_data[0] + 3 * links), 0);
    uint8_t const last[] = {0, 4, 9, 9, 9, 9, 4};
    std::copy(std::begin(last), std::end(last), chained.begin() + long(layout.span_data[0] + 3 * links));
    return {{"sharing: columns over one chain of spans", chained},
            {"counts: sections", fixtures::vxl_file(many)},
            {"counts: sections and palettes claimed", repeated(claimed, {0}, n)},
            {"sizes: a section larger than its spans", repeated(wide, {0}, n)}};
}
