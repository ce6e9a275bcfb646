// Icon resources from the game executable: any bytes as a group directory and as an icon bitmap.
#include <cstdlib>

#include "tests/fixtures/icon_fixtures.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/user32/icons.h"

#ifndef TV2_FUZZ_SEED_WRITER
// Gives the same bytes to the directory's chooser and to the bitmap decoder. The choice itself is
// not checked, only that it is made without a fault; a decoded image must have sides of 1 to 256
// and matching pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv2port::choose_icon_entry(data, size);
    tv2port::IconImage image;
    if (tv2port::decode_icon_image(data, size, &image)) {
        if (image.width < 1 || image.width > 256 || image.height < 1 || image.height > 256) std::abort();
        // Widened before multiplying, so the product is made in size_t; a 5 by 3 picture must hold
        // 15 pixels.
        if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) std::abort();
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    const int depths[] = {1, 4, 8, 24, 32};
    // The odd width leaves rows that need padding to four bytes: at 24 bits, 15 bytes become 16.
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

FuzzGrowths tv2_fuzz_growths(int scale) {
    tv2test::IconPicture p;
    p.width = 256;
    p.height = 256;
    p.bits = 32;
    p.pixel = [](int x, int y) -> uint32_t { return static_cast<uint32_t>(x * 7 + y) * 0x01030507u; };
    p.masked = [](int x, int y) { return (x ^ y) % 5 == 0; };
    std::vector<tv2test::GroupEntry> entries;
    // The count is a 16-bit field and an entry takes 14 bytes, so 1400 bytes would give 100
    // entries, and growth stops at 65535.
    for (size_t i = 0; i < std::min<size_t>(65535, fuzz_growth::base_bytes * size_t(scale) / 14); ++i)
        entries.push_back({static_cast<uint8_t>(i), 32, static_cast<uint16_t>(i)});
    std::vector<uint8_t> claimed = tv2test::icon_image(p);
    claimed.resize(64); // the header of a 256 x 256 picture and almost nothing of its pixels
    return {{"sizes: the largest picture", tv2test::icon_image(p)},
            {"sizes: the largest picture claimed", claimed},
            {"counts: group entries", tv2test::icon_group(entries)}};
}
