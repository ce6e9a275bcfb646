// Icon resources from the game executable: any bytes as a group directory and as an icon bitmap.
#include <cstdlib>

#include "tests/fixtures/icon_fixtures.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/user32/icons.h"

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv2port::choose_icon_entry(data, size);
    tv2port::IconImage image;
    if (tv2port::decode_icon_image(data, size, &image)) {
        if (image.width < 1 || image.width > 256 || image.height < 1 || image.height > 256) std::abort();
        if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) std::abort();
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    const int depths[] = {1, 4, 8, 24, 32};
    for (int bits : depths) {
        tv2test::IconPicture p;
        p.width = 5;
        p.height = 3;
        p.bits = bits;
        p.palette = {0x102030, 0x405060, 0x708090};
        p.pixel = [](int x, int y) -> uint32_t { return static_cast<uint32_t>(x * 3 + y) * 0x01030507u; };
        p.masked = [](int x, int y) { return (x + y) % 3 == 0; };
        seeds.push_back(tv2test::icon_image(p));
    }
    seeds.push_back(tv2test::icon_group({{32, 8, 1}, {48, 32, 2}, {0, 8, 3}}));
    return seeds;
}
