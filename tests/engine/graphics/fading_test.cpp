// Fading and translucency tables over palettes whose nearest colours are known by hand, and the
// packed-pixel converters against the values worked out from their bit layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/dsurface.h"
#include "graphics/fading.h"
#include "graphics/palette.h"

namespace {

using u8 = unsigned char;

// Checks colour tables against arithmetic done on grey ramps: with grey i at index i, the index of
// the nearest colour is also its brightness. A second palette repeats some greys at its end, so a
// search limited to those entries gives different answers from a full one. Translucency tables are
// compared row by row with fading tables built from the same colour and fraction. The converter
// tests rewrite small byte arrays in place and read 16-bit results back through one helper.
PaletteClass Greys() {
    PaletteClass p;
    for (int i = 0; i < 256; ++i) p[i] = RGBClass(u8(i), u8(i), u8(i));
    return p;
}

TEST(FadingTable, HalfwayToBlackOnGreys) {
    const PaletteClass greys = Greys();
    u8 table[256];
    ASSERT_EQ(Build_Fading_Table(greys, table, 0, 128), table);
    // Grey i moves by (0 - i) * 128 / 256 towards zero: to i - i / 2.
    EXPECT_EQ(table[0], 0);
    // The step is cut towards zero, so odd greys stay on the brighter side: 5 moves by -640 / 256
    // = -2 and lands on 3.
    for (int i = 1; i < 256; ++i) EXPECT_EQ(table[i], i - i / 2) << i;
    // The low 8 bits of the fraction count: 384 is 128 again.
    u8 again[256];
    Build_Fading_Table(greys, again, 0, 384);
    EXPECT_EQ(std::memcmp(table, again, 256), 0);
    // Towards white from the other side, and a colour beyond the palette wraps into it.
    Make_Fading_Table(greys, table, 255, 128);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], i + (255 - i) / 2) << i;
    // Only the low byte of the colour counts, so -1 selects entry 255 and must give the table just
    // built.
    Make_Fading_Table(greys, again, -1, 128);
    EXPECT_EQ(std::memcmp(table, again, 256), 0);
}

TEST(FadingTable, FractionZeroFindsTheFirstOfEachColour) {
    PaletteClass p;
    // Colours repeat every 100 entries, so at fraction 0 entry 250 finds an exact match at 50, 150
    // and 250, and 50 is expected.
    for (int i = 0; i < 256; ++i) p[i] = RGBClass(u8(i % 100), u8(i % 100), 7);
    u8 build[256], make[256];
    Build_Fading_Table(p, build, 3, 0);
    Make_Fading_Table(p, make, 3, 0);
    EXPECT_EQ(build[0], 0);
    EXPECT_EQ(make[0], 0);
    for (int i = 1; i < 256; ++i) {
        EXPECT_EQ(build[i], i % 100) << i;
        EXPECT_EQ(make[i], i % 100) << i;
    }
    // The lowest index wins a tie.
    p[7] = p[1];
    Make_Fading_Table(p, make, 0, 0);
    EXPECT_EQ(make[7], 1);
    // Only Make remaps entry 0.
    const PaletteClass greys = Greys();
    Build_Fading_Table(greys, build, 255, 128);
    Make_Fading_Table(greys, make, 255, 128);
    EXPECT_EQ(build[0], 0);
    // Black goes halfway to white: 255 * 128 / 256 is cut to 127. Build leaves the same entry at
    // 0.
    EXPECT_EQ(make[0], 127);
    EXPECT_EQ(Build_Fading_Table(p, nullptr, 0, 0), nullptr);
    EXPECT_EQ(Make_Fading_Table(p, nullptr, 0, 0), nullptr);
    EXPECT_EQ(Vanquel_Build_Fading_Table(p, nullptr, 0, 0), nullptr);
}

// Colours 240 to 254 are greys 0, 17, ..., 238; every other entry i is grey i.
PaletteClass Vanquel_Palette() {
    PaletteClass p = Greys();
    for (int k = 0; k < 15; ++k) p[240 + k] = RGBClass(u8(17 * k), u8(17 * k), u8(17 * k));
    return p;
}

int Nearest_Step(int grey) {
    int best = 0;
    // Steps are 17 apart, so no whole grey lies midway between two: 8 goes to 240 and 9 to 241.
    // Entry 255 is left out, which changes nothing for the greys tested, as 239 is nearest to 238
    // at entry 254.
    for (int k = 1; k < 15; ++k)
        if (std::abs(grey - 17 * k) < std::abs(grey - 17 * best)) best = k;
    return 240 + best;
}

TEST(FadingTable, VanquelTablesUseTheLastColoursOnly) {
    const PaletteClass p = Vanquel_Palette();
    u8 table[256];
    ASSERT_EQ(Vanquel_Build_Fading_Table(p, table, 0, 0), table);
    EXPECT_EQ(table[0], 0);
    for (int i = 1; i < 240; ++i) EXPECT_EQ(table[i], Nearest_Step(i)) << i;
    EXPECT_EQ(table[240], 240);
    // Entry 255 maps to itself, although the nearest of the fifteen steps would be 254.
    for (int i = 241; i < 256; ++i) EXPECT_EQ(table[i], i) << i;
}

TEST(TranslucentTable, IndexAndRows) {
    const PaletteClass greys = Greys();
    EXPECT_EQ(Translucent_Table_Size(2), 768);
    EXPECT_EQ(Translucent_Table_Size(0), 256);
    // Each item gives the source colour, the colour to fade towards and the fraction; row0 and
    // row1 below are built from the same values.
    const TLucentType list[] = {{5, 0, 128, 0}, {9, 255, 64, 0}};
    // A null buffer makes the builder allocate the table, which the caller then owns and frees
    // with delete[].
    std::unique_ptr<u8[]> table(Build_Translucent_Table(greys, list, 2, nullptr));
    ASSERT_NE(table, nullptr);
    // The first 256 bytes map a colour to its row number, with 0xFF for a colour that has none.
    // Row n starts at 256 * (n + 1), hence 768 bytes for two rows.
    for (int c = 0; c < 256; ++c) EXPECT_EQ(table[size_t(c)], c == 5 ? 0 : (c == 9 ? 1 : 0xFF)) << c;
    u8 row0[256], row1[256];
    Build_Fading_Table(greys, row0, 0, 128);
    Build_Fading_Table(greys, row1, 255, 64);
    EXPECT_EQ(std::memcmp(table.get() + 256, row0, 256), 0);
    EXPECT_EQ(std::memcmp(table.get() + 512, row1, 256), 0);
    EXPECT_EQ(table[256 + 200], 100);
    // 254 * 64 / 256 is cut to 63, so grey 1 becomes 64.
    EXPECT_EQ(table[512 + 1], 1 + (254 * 64) / 256);

    // A source colour listed twice keeps the later row; no list leaves the block alone.
    const TLucentType twice[] = {{5, 0, 0, 0}, {5, 0, 0, 0}};
    std::vector<u8> block(size_t(Translucent_Table_Size(2)), 0xAB);
    EXPECT_EQ(Build_Translucent_Table(greys, twice, 2, block.data()), block.data());
    // Both rows hold the same data here, so only the index byte can tell which one was chosen.
    EXPECT_EQ(block[5], 1);
    std::vector<u8> untouched(16, 0xCD);
    EXPECT_EQ(Build_Translucent_Table(greys, nullptr, 2, untouched.data()), untouched.data());
    EXPECT_EQ(Build_Translucent_Table(greys, list, 0, untouched.data()), untouched.data());
    EXPECT_EQ(untouched, std::vector<u8>(16, 0xCD));
    EXPECT_EQ(Build_Translucent_Table(greys, list, 0, nullptr), nullptr);

    const PaletteClass vp = Vanquel_Palette();
    std::unique_ptr<u8[]> vt(Vanquel_Build_Translucent_Table(vp, list, 2, nullptr));
    ASSERT_NE(vt, nullptr);
    EXPECT_EQ(vt[5], 0);
    EXPECT_EQ(vt[9], 1);
    u8 vrow[256];
    Vanquel_Build_Fading_Table(vp, vrow, 255, 64);
    EXPECT_EQ(std::memcmp(vt.get() + 512, vrow, 256), 0);
    // Row 0 fades halfway to black, yet 250 stays put. Were it faded, its grey 170 would become
    // 85, which is entry 245.
    EXPECT_EQ(vt[256 + 250], 250);
}

unsigned Word(u8 const* p) {
    unsigned short v;
    // Copying the bytes avoids an unaligned or wrongly typed read; the value comes out in the
    // machine's own byte order.
    std::memcpy(&v, p, 2);
    return v;
}

TEST(PixelConversion, FifteenBitPacking) {
    u8 rgb[] = {255, 128, 7, 8, 16, 248, 0, 0, 0};
    EXPECT_EQ(rgb24_to_rgb555(rgb, 3, 1, 1), rgb);
    // Each channel loses its low 3 bits: 255 gives 31 << 10, 128 gives 16 << 5 and 7 gives 0,
    // together 0x7E00.
    EXPECT_EQ(Word(rgb), 0x7E00u);
    EXPECT_EQ(Word(rgb + 2), (8u << 7) | (16u << 2) | 31u);
    EXPECT_EQ(Word(rgb + 4), 0u);

    struct Case {
        u8 key;
        int keep;
        unsigned expected;
    } cases[] = {{0, 0, 0x8000}, {0, 1, 0}, {3, 0, 0}, {3, 1, 0}};
    for (Case const& c : cases) {
        u8 pixel[] = {c.key, 0, 0, 0};
        rgb24_to_rgb1555(pixel, 1, 1, 1, c.keep);
        EXPECT_EQ(Word(pixel), c.expected) << int(c.key) << " keep " << c.keep;
    }
    u8 two[] = {1, 255, 128, 7, 0, 8, 8, 8};
    rgb24_to_rgb1555(two, 1, 2, 1, 0);
    EXPECT_EQ(Word(two), 0x7E00u);
    EXPECT_EQ(Word(two + 2), 0x8000u | (8u << 7) | (8u << 2) | 1u);
    // A count of nothing converts nothing.
    u8 none[] = {9, 9, 9};
    rgb24_to_rgb555(none, 0, 5, 5);
    EXPECT_EQ(none[0], 9);
}

TEST(PixelConversion, TwentyFourBitForms) {
    u8 bytes[] = {0xFF, 0x17, 0x08, 0x0F, 0x10};
    EXPECT_EQ(rgb24_clamp(bytes, 1), bytes);
    // Clamping clears the low 3 bits of each channel, so 0x17 becomes 0x10. One pixel is three
    // bytes, and the last two must survive.
    EXPECT_EQ(std::vector<u8>(bytes, bytes + 5), (std::vector<u8>{0xF8, 0x10, 0x08, 0x0F, 0x10}));
    u8 wide[] = {0xFF, 0x0F, 0x17, 0xFF, 1, 2, 3, 4};
    EXPECT_EQ(rgb32_to_rgb24_clamped(wide, 2), wide + 8);
    // Pixels stay four bytes wide here and the fourth byte is kept, whereas the packing call below
    // drops the first byte of each pixel.
    EXPECT_EQ(std::vector<u8>(wide, wide + 8), (std::vector<u8>{0xF8, 0x08, 0x10, 0xFF, 0, 0, 0, 4}));
    u8 packed[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(rgb32_to_rgb24(packed, 1, 1, 3), packed + 9);
    EXPECT_EQ(std::vector<u8>(packed, packed + 9), (std::vector<u8>{2, 3, 4, 6, 7, 8, 10, 11, 12}));
}

#if TV2_EDITION_QM
// Every channel differs, so a swapped or misplaced one shows.
TEST(PixelConversion, OneColourInTheDisplayFormat) {
    struct Case {
        unsigned red, green, blue;
        int r, g, b, packed;
    } const cases[] = {
        {0xF800, 0x07E0, 0x001F, 255, 128, 7, 0xFC00},
        {0xF800, 0x07E0, 0x001F, 8, 4, 24, (1 << 11) | (1 << 5) | 3},
        {0xF800, 0x07E0, 0x001F, 0x50, 0xA4, 0xF8, (10 << 11) | (41 << 5) | 31},
        {0x7C00, 0x03E0, 0x001F, 0x50, 0xA4, 0xF8, (10 << 10) | (20 << 5) | 31},
        {0x001F, 0x07E0, 0xF800, 0x50, 0xA4, 0xF8, (31 << 11) | (41 << 5) | 10},
    };
    // Shifts must follow the masks: green 0xA4 is 41 in six bits but 20 in five. The format is
    // static and outlives the loop, so 5-6-5 is set again afterwards.
    for (Case const& c : cases) {
        DSurfacePixelFormat f{32, 0x40, 0, 16, c.red, c.green, c.blue, 0};
        DSurface::Set_Pixel_Format(f);
        EXPECT_EQ(Drawing::RGB_To_Int(c.r, c.g, c.b), c.packed) << std::hex << c.red << " " << c.r;
    }
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
}
#endif

} // namespace
