// Brightening of 16-bit pixels in the four layouts, and the expansion's tinted shade tables.
#include <gtest/gtest.h>

#include <vector>

#include "winport/native/pixels.h"

namespace {

using Brighten = void (*)(const unsigned char*, unsigned short*, int, int, BrightenExtent, BrightenExtent);

uint16_t brighten_one(Brighten f, uint16_t pixel, uint8_t amount) {
    unsigned short p = pixel;
    f(&amount, &p, 1, 2, 1, 1);
    return p;
}

} // namespace

TEST(Brighten, PixelVectors) {
    struct Case {
        const char* layout;
        Brighten f;
        uint16_t pixel;
        uint8_t amount;
        uint16_t result;
    };
    const Case cases[] = {
        {"565", Brighten_Color_565, 0x4208, 255, 0x7BEF}, // 64 + 63 in each channel
        {"565", Brighten_Color_565, 0x0821, 255, 0x0821}, // the gains fall below the kept bits
        {"555", Brighten_Color_555, 0x4210, 128, 0x6318}, // 128 + 64
        {"565", Brighten_Color_565, 0xFFFF, 128, 0xFFFF}, // limited to 255
        {"555", Brighten_Color_555, 0x8000, 1, 0x0000},   // bit 15 is cleared
        {"555", Brighten_Color_555, 0x8000, 0, 0x8000},   // an amount of 0 leaves the pixel
        {"556", Brighten_Color_556, 0x8420, 128, 0xC630}, // 128 in each channel, blue of 6 bits
        {"655", Brighten_Color_655, 0x8210, 128, 0xC318}, // red of 6 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(brighten_one(c.f, c.pixel, c.amount), c.result) << c.layout << " " << c.pixel;
}

TEST(Brighten, WalksRowsByTheirPitches) {
    // A 2x2 area inside a 3-pixel-wide image whose amount map is 4 bytes wide.
    std::vector<unsigned char> amounts = {255, 255, 9, 9, 0, 255, 9, 9};
    std::vector<unsigned short> pixels(6, 0x4208);
    Brighten_Color_565(amounts.data(), pixels.data(), 4, 6, 2, 2);
    EXPECT_EQ(pixels, (std::vector<unsigned short>{0x7BEF, 0x7BEF, 0x4208, 0x4208, 0x7BEF, 0x4208}));
    Brighten_Color_565(amounts.data(), pixels.data(), 4, 6, 0, 2);
    Brighten_Color_565(amounts.data(), pixels.data(), 4, 6, 2, 0);
    EXPECT_EQ(pixels[3], 0x4208) << "an empty area draws nothing";
#if TV2_EDITION_QM
    Brighten_Color_565(amounts.data(), pixels.data(), 4, 6, -1, 2);
    Brighten_Color_565(amounts.data(), pixels.data(), 4, 6, 2, -5);
    EXPECT_EQ(pixels[3], 0x4208) << "the expansion draws nothing for a negative extent";
#endif
}

#if !TV2_EDITION_QM
TEST(Brighten, LookupTableGivesTheChannels) {
    // Every record says blue 8, green 16, red 64, whatever the pixel's own bits.
    std::vector<unsigned char> lookup(65536 * 4);
    for (size_t i = 0; i < 65536; ++i) {
        lookup[i * 4] = 8;
        lookup[i * 4 + 1] = 16;
        lookup[i * 4 + 2] = 64;
    }
    unsigned char amount = 255;
    unsigned short p = 0xFFFF;
    MMX_Brighten_Color_565(&amount, &p, 1, 2, 1, 1, lookup.data());
    EXPECT_EQ(p, (127 >> 3) << 11 | (31 >> 2) << 5 | (15 >> 3)); // 64 -> 127, 16 -> 31, 8 -> 15
    p = 0x1234;
    amount = 0;
    MMX_Brighten_Color_555(&amount, &p, 1, 2, 1, 1, lookup.data());
    EXPECT_EQ(p, 0x1234);
}
#else
TEST(AdjustColor, ShadeTables) {
    std::vector<unsigned char> palette(256 * 3, 0);
    std::vector<unsigned char> remap(256, 1);
    palette[0] = palette[1] = palette[2] = 255; // entry 0 is 0 whatever it holds
    const unsigned char colour[3] = {200, 100, 50};
    std::copy(colour, colour + 3, &palette[3]);
    palette[6] = palette[7] = palette[8] = 255;
    std::vector<unsigned short> shades(256, 0xAAAA);

    Adjust_Color_556(palette.data(), shades.data(), 65536, 65536, 65536, 0, remap.data());
    EXPECT_EQ(shades[0], 0);
    EXPECT_EQ(shades[1], 25 << 11 | 12 << 6 | 12);
    EXPECT_EQ(shades[2], 0xFFFF);

    Adjust_Color_556(palette.data(), shades.data(), 98304, 98304, 98304, 0, remap.data());
    EXPECT_EQ(shades[1], 31 << 11 | 18 << 6 | 18) << "red limited to 255";

    // Products wrap in 32 bits: 2^25 * 128 is 2^32, which is 0.
    palette[9] = palette[10] = palette[11] = 128;
    Adjust_Color_556(palette.data(), shades.data(), 1u << 25, 1u << 25, 1u << 25, 0, remap.data());
    EXPECT_EQ(shades[3], 0);

    remap[1] = 0;
    Adjust_Color_655(palette.data(), shades.data(), 65536, 65536, 65536, 0, remap.data());
    EXPECT_EQ(shades[1], 0) << "an entry without its flag takes the shade factor";
    EXPECT_EQ(shades[2], 0xFFFF);
    Adjust_Color_655(palette.data(), shades.data(), 0, 0, 0, 65536, remap.data());
    EXPECT_EQ(shades[1], (200 >> 2) << 10 | (100 >> 3) << 5 | (50 >> 3));
}
#endif
