// Arbitrary bytes as the generated map's picture file, read as the map preview and drawn into the
// loading screen's map box: paletted or not, the image stays the picture's size.
#include <cstdlib>
#include <memory>
#include <string>

#include "game/scenario.h"
#include "graphics/dsurface.h"
#include "lobby/mappreview.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_display.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/pcx_pictures.h"
#include "winport/core/paths.h"

namespace {

tv2test::GameTree& Tree() {
    static tv2test::GameTree tree;
    return tree;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv2test::Start_Memory_Display();
    Tree().data_file("RandMap.img", std::string(reinterpret_cast<char const*>(data), size));
    tv2port::paths_testing::forget_listings();
    MapPreviewClass preview;
    bool const read = preview.Read_PCX_Preview("RandMap.img");
    if (read != (preview.Image != nullptr)) std::abort();
    if (preview.Image != nullptr) {
        if (size < 128) std::abort();
        int const width = ((data[8] | data[9] << 8) - (data[4] | data[5] << 8) + 1) & 0xFFFF;
        if (preview.Image->Get_Width() != width) std::abort();
#if TV2_EDITION_QM
        std::unique_ptr<ScenarioClass> scenario(new ScenarioClass);
        Scen = scenario.get();
        DSurface screen(1024, 768, 1);
        preview.DrawMap(screen);
        Scen = nullptr;
#endif
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(pcx_pictures::picture(20, 10, 1, 1));
    seeds.push_back(pcx_pictures::picture(30, 12, 2, 2));
    seeds.push_back(pcx_pictures::picture(1, 1, 1, 3));
    return seeds;
}

// A picture may hold 32 times its file's pixels, read once at its own size and again as 16-bit.
extern const FuzzBound tv2_fuzz_bound = {192, size_t{48} << 20};

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    return {
        {"sizes: runs filling a large paletted picture", pcx_pictures::runs(4000, 4000, 1, n)},
        {"sizes: runs filling a large picture of three planes", pcx_pictures::runs(2000, 2000, 3, n)},
    };
}
