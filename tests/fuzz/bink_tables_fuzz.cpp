// Arbitrary codec library images, half of them with the generated table set spliced in at a place
// the input picks, through the Bink video tables' search and checks.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fixtures/bink_tables.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/bink/bink_tables.h"
#include "winport/core/paths.h"

namespace {

// The set's pieces as the fixture lays them out from offset 0.
[[maybe_unused]] std::vector<uint8_t> set_bytes() {
    std::vector<uint8_t> image = tv2test::bink_library_image(
        tv2test::bink_table_set(), tv2test::bink_layout_at(0, tv2test::bink_set_bytes));
    return image;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv2test::TempDir* dir = [] {
        tv2test::prefer_memory_folders();
        return new tv2test::TempDir;
    }();
    static const std::vector<uint8_t> set = set_bytes();
    static const std::string path = dir->file("BINKW32.DLL");
    std::vector<uint8_t> image(data, data + size);
    // Bit 0 of the first byte: the set spliced in at the offset of the next three bytes, cut at
    // the image's end.
    if (size >= 4 && (data[0] & 1)) {
        const size_t at = (data[1] | size_t(data[2]) << 8 | size_t(data[3]) << 16) % size;
        std::memcpy(image.data() + at, set.data(), std::min(set.size(), size - at));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (!image.empty()) std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    tv2port::set_data_dir(dir->path().c_str());
    tv2port::bink::testing::reset_tables();
    // The refusals' messages would be most of the run's output.
    const int saved = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    const bool loaded = tv2port::bink::load_tables();
    dup2(saved, 2);
    close(saved);
    close(null);
    if (loaded != tv2port::bink::tables.valid) std::abort();
    if (loaded) {
        for (int d = 0; d < 16; ++d) {
            bool seen[64] = {};
            for (uint8_t p : tv2port::bink::tables.patterns[d]) {
                if (p >= 64 || seen[p]) std::abort();
                seen[p] = true;
            }
            for (int e = 0; e < 16; ++e)
                if (tv2port::bink::tables.lengths[d][e] > 8) std::abort();
        }
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    const auto& set = tv2test::bink_table_set();
    FuzzSeeds seeds;
    for (size_t offset : {size_t(0), size_t(300), size_t(2000)})
        seeds.push_back(tv2test::bink_library_image(set, tv2test::bink_layout_at(offset, 16384)));
    tv2test::BinkTableSet bad = set;
    bad.patterns[3][9] = 64;
    seeds.push_back(tv2test::bink_library_image(bad, tv2test::bink_layout_at(100, 16384)));
    bad = set;
    bad.codes[13][2] = bad.codes[13][5];
    seeds.push_back(tv2test::bink_library_image(bad, tv2test::bink_layout_at(100, 16384)));
    seeds.push_back(std::vector<uint8_t>{1, 0, 0, 0});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    // An image as large as the limit allows, the set at its end.
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    return {{"sizes: a large library",
             tv2test::bink_library_image(tv2test::bink_table_set(),
                                         tv2test::bink_layout_at(n - tv2test::bink_set_bytes, n))}};
}
