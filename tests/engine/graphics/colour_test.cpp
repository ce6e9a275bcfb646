// Colours, palettes, palette files, the display pixel format and the lighting tables.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/dsurface.h"
#include "graphics/lightremap.h"
#include "graphics/palette.h"

namespace {

// Taken before any test sets a format: the start value of this edition.
const int StartColorMode = DSurface::PrimaryColorMode;

// Only the bit count and the channel masks vary between the tests; the other fields stay fixed.
DSurfacePixelFormat Format(unsigned bits, unsigned r, unsigned g, unsigned b) {
    return DSurfacePixelFormat{32, 0x40, 0, bits, r, g, b, 0};
}

// Each channel moves by (to - from) * (ratio & 255) / 256, cut towards zero. From 0 to 255 at
// ratio 255 thus stops at 254. Ratio 256 has low bits 0 and moves nothing, 257 acts as 1 (-160 /
// 256 is cut to 0), and -128 acts as 128.
TEST(Colour, AdjustMovesByTheLowEightBitsOfTheRatio) {
    struct Case {
        unsigned char from, to;
        int ratio;
        unsigned char expected;
    } cases[] = {
        {0, 255, 255, 254}, {10, 0, 128, 5},     {0, 10, 128, 5},    {40, 200, 256, 40},
        {40, 200, 0, 40},   {200, 40, 257, 200}, {100, 0, -128, 50},
    };
    for (const Case& c : cases) {
        RGBClass colour(c.from, c.from, c.from);
        colour.Adjust(c.ratio, RGBClass(c.to, c.to, c.to));
        EXPECT_EQ(colour, RGBClass(c.expected, c.expected, c.expected)) << int(c.from) << "->" << int(c.to);
    }
}

TEST(Colour, DifferenceLerpAndSet) {
    // The distance adds absolute channel differences weighted 2, 4 and 3: here 6 + 20 + 30 = 56,
    // although green goes down.
    EXPECT_EQ(RGBClass(10, 20, 30).Difference(RGBClass(13, 15, 40)), 2 * 3 + 4 * 5 + 3 * 10);
    RGBClass c;
    // 127.5 is cut to 127, not rounded up.
    c.Lerp(RGBClass(0, 0, 0), RGBClass(255, 255, 255), 0.5f);
    EXPECT_EQ(c, RGBClass(127, 127, 127));
    // A fraction above 1 overshoots and each channel is then limited: 510 becomes 255, -100
    // becomes 0, and blue lands on 0 exactly.
    c.Lerp(RGBClass(0, 100, 200), RGBClass(255, 0, 100), 2.0f);
    EXPECT_EQ(c, RGBClass(255, 0, 0));
    // Scaling limits and cuts the same way: 150, 300 held at 255, and 4.5 cut to 4. The negative
    // factor below ends at 0 instead of wrapping.
    c.Set(RGBClass(100, 200, 3), 1.5f);
    EXPECT_EQ(c, RGBClass(150, 255, 4));
    c.Set(RGBClass(100, 200, 3), -1.0f);
    EXPECT_EQ(c, RGBClass(0, 0, 0));
}

// Hue spans 0 to 255, so green is 85 and blue 170. Pure red comes out as 255, not 0, while black
// and greys have no hue and give 0 for both hue and saturation.
TEST(Colour, RgbToHsv) {
    struct Case {
        RGBClass rgb;
        HSVClass hsv;
    } cases[] = {
        {{255, 0, 0}, {255, 255, 255}},  {{0, 0, 0}, {0, 0, 0}},          {{128, 128, 128}, {0, 0, 128}},
        {{0, 255, 0}, {85, 255, 255}},   {{0, 0, 255}, {170, 255, 255}},  {{255, 0, 255}, {213, 255, 255}},
        {{255, 255, 0}, {42, 255, 255}}, {{255, 128, 0}, {21, 255, 255}},
    };
    for (const Case& c : cases) {
        HSVClass hsv = c.rgb;
        EXPECT_EQ(hsv, c.hsv) << int(c.rgb.Red) << "," << int(c.rgb.Green) << "," << int(c.rgb.Blue) << " -> "
                              << int(hsv.Hue) << "," << int(hsv.Saturation) << "," << int(hsv.Value);
    }
}

// Hues 0 and 255 both mean red on the way back, so either end of the scale is accepted. With
// saturation 0 the hue is ignored and the value alone makes the grey.
TEST(Colour, HsvToRgbAdjustAndDifference) {
    struct Case {
        HSVClass hsv;
        RGBClass rgb;
    } cases[] = {
        {{0, 255, 255}, {255, 0, 0}}, {{85, 255, 255}, {0, 255, 0}},  {{123, 0, 200}, {200, 200, 200}},
        {{170, 0, 0}, {0, 0, 0}},     {{255, 255, 255}, {255, 0, 0}}, {{170, 255, 255}, {0, 0, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(RGBClass(c.hsv), c.rgb) << int(c.hsv.Hue);
    HSVClass down(0, 0, 100), up(0, 0, 100), same(0, 0, 100);
    down.Adjust(128, HSVClass(0, 0, 0));
    // 155 * 128 / 256 = 77.5 is cut to 77, so the value rises to 177. Ratio 256 in the next call
    // again counts as 0.
    up.Adjust(128, HSVClass(0, 0, 255));
    same.Adjust(256, HSVClass(200, 200, 255));
    EXPECT_EQ(down.Value, 50);
    EXPECT_EQ(up.Value, 177);
    EXPECT_EQ(same, HSVClass(0, 0, 100));
    EXPECT_EQ(HSVClass(9, 8, 7).Difference(HSVClass(9, 8, 7)), 0);
    // Opposite corners are 195075 apart, more than 16 bits can hold.
    EXPECT_EQ(HSVClass(0, 0, 0).Difference(HSVClass(255, 255, 255)), 3 * 255 * 255);
}

TEST(Palette, ClosestColourTakesTheFirstOfATie) {
    PaletteClass palette(RGBClass(200, 200, 200));
    palette[3] = RGBClass(10, 20, 30);
    palette[7] = RGBClass(10, 20, 30);
    EXPECT_EQ(palette.Closest_Color(RGBClass(10, 20, 30)), 3);
    // Entries 3 and 7 are both at distance 2 * 2 = 4, so a near match follows the same first-wins
    // rule as an exact one.
    EXPECT_EQ(palette.Closest_Color(RGBClass(12, 20, 30)), 3);
    EXPECT_EQ(palette.Closest_Color(RGBClass(200, 200, 200)), 0); // index 0 takes part
}

TEST(Palette, FadesWholeAndPartial) {
    PaletteClass palette(RGBClass(100, 50, 10)), target(RGBClass(200, 250, 0));
    PaletteClass whole = palette;
    // Without a target the fade goes towards black. Adjust changes the palette in place, which is
    // why each step starts from a new copy.
    whole.Adjust(128);
    EXPECT_EQ(whole[0], RGBClass(50, 25, 5));
    whole = palette;
    whole.Adjust(128, target);
    EXPECT_EQ(whole[255], RGBClass(150, 150, 5));
    char mask[256] = {};
    // A nonzero mask byte lets its entry fade; entries with 0 keep their colour.
    mask[4] = 1;
    PaletteClass partial = palette;
    partial.Partial_Adjust(128, mask);
    EXPECT_EQ(partial[4], RGBClass(50, 25, 5));
    EXPECT_EQ(partial[5], RGBClass(100, 50, 10));
    partial = palette;
    partial.Partial_Adjust(128, target, mask);
    EXPECT_EQ(partial[4], RGBClass(150, 150, 5));
    EXPECT_EQ(partial[3], RGBClass(100, 50, 10));
    EXPECT_TRUE(partial == partial);
    // The two palettes differ in entry 4 alone, so the comparison has to look at the colours.
    EXPECT_FALSE(partial == palette);
}

TEST(Palette, FilesAreScaledAndShortOnesRefused) {
    // Longer than the 768 bytes that 256 colours take: the surplus is accepted. The values run up
    // to 69 so that some exceed the six bits a file component normally uses.
    std::vector<unsigned char> file(800);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<unsigned char>(i % 70);
    PaletteClass palette(RGBClass(1, 2, 3));
    // Each byte is multiplied by four into eight bits, so the first colour's bytes 0, 1, 2 become
    // 0, 4, 8.
    ASSERT_TRUE(Read_Palette_File(file.data(), file.size(), palette, "TEST.PAL"));
    EXPECT_EQ(palette[0], RGBClass(0, 4, 8));
    EXPECT_EQ(palette[21], RGBClass(252, 0, 4)); // 63 becomes 252; 64 wraps to 0
    PaletteClass untouched(RGBClass(1, 2, 3));
    // 767 is one byte short of a palette. A refusal, for length or for null data, must leave the
    // caller's palette as it was.
    EXPECT_FALSE(Read_Palette_File(file.data(), 767, untouched, "SHORT.PAL"));
    EXPECT_FALSE(Read_Palette_File(nullptr, 768, untouched, "NONE.PAL"));
    EXPECT_EQ(untouched, PaletteClass(RGBClass(1, 2, 3)));
    // The unscaled constructor takes the bytes as they stand.
    EXPECT_EQ(PaletteClass(file.data())[21], RGBClass(63, 64, 65));
}

TEST(PixelFormat, ShiftsMasksAndModesFromTheMasks) {
    // The right shift is the position of a mask's lowest bit and the left shift is 8 less its
    // width: green 0x07E0 starts at bit 5 and has 6 bits, giving 5 and 2. The half, quarter and
    // eighth masks drop one, two and three top bits of each channel, so 4-4-4 gives 0x0777, 0x0333
    // and 0x0111. A layout that is not one of the four known ones has mode -1.
    struct Case {
        DSurfacePixelFormat format;
        int rr, rl, gr, gl, br, bl;
        unsigned half, quarter, eighth;
        int mode;
    } cases[] = {
        {Format(16, 0xF800, 0x07E0, 0x001F), 11, 3, 5, 2, 0, 3, 0x7BEF, 0x39E7, 0x18E3, 2},
        {Format(16, 0x7C00, 0x03E0, 0x001F), 10, 3, 5, 3, 0, 3, 0x3DEF, 0x1CE7, 0x0C63, 0},
        {Format(16, 0xFC00, 0x03E0, 0x001F), 10, 2, 5, 3, 0, 3, 0x7DEF, 0x3CE7, 0x1C63, 3},
        {Format(16, 0xF800, 0x07C0, 0x003F), 11, 3, 6, 3, 0, 2, 0x7BDF, 0x39CF, 0x18C7, 1},
        {Format(16, 0x0F00, 0x00F0, 0x000F), 8, 4, 4, 4, 0, 4, 0x0777, 0x0333, 0x0111, -1},
    };
    for (const Case& c : cases) {
        DSurface::Set_Pixel_Format(c.format);
        EXPECT_EQ(DSurface::Get_Red_Right(), c.rr);
        EXPECT_EQ(DSurface::Get_Red_Left(), c.rl);
        EXPECT_EQ(DSurface::Get_Green_Right(), c.gr);
        EXPECT_EQ(DSurface::Get_Green_Left(), c.gl);
        EXPECT_EQ(DSurface::Get_Blue_Right(), c.br);
        EXPECT_EQ(DSurface::Get_Blue_Left(), c.bl);
        EXPECT_EQ(DSurface::HalfbrightMask, c.half) << std::hex << c.format.RBitMask;
        EXPECT_EQ(DSurface::QuarterbrightMask, c.quarter) << std::hex << c.format.RBitMask;
        EXPECT_EQ(DSurface::EighthbrightMask, c.eighth) << std::hex << c.format.RBitMask;
        EXPECT_EQ(DSurface::Get_Primary_Color_Mode(), c.mode);
    }
    // An 8-bit primary leaves the shifts alone.
    DSurface::Set_Pixel_Format(Format(16, 0xF800, 0x07E0, 0x001F));
    // The shift and mode checked next are still those of the 5-6-5 format set just before.
    DSurface::Set_Pixel_Format(Format(8, 0, 0, 0));
    EXPECT_EQ(DSurface::RedRight, 11);
    EXPECT_EQ(DSurface::PrimaryColorMode, 2);
    // The format is static state shared by the tests, so a 16-bit one is put back.
    DSurface::Set_Pixel_Format(Format(16, 0xF800, 0x07E0, 0x001F));
}

TEST(PixelFormat, StartValuesOfThisEdition) {
    // Compares the saved copy, since tests that ran earlier have already changed the live mode.
    EXPECT_EQ(StartColorMode, TV2_EDITION_QM ? 0 : -1);
}

TEST(PixelFormat, RemapTableRows) {
    DSurface::Set_Pixel_Format(Format(16, 0xF800, 0x07E0, 0x001F));
    PaletteClass palette(RGBClass(0x90, 0x40, 0x08));
    palette[1] = RGBClass(255, 255, 255);
    // The extra last entry is a guard that shows a write past the three rows.
    std::vector<unsigned short> table(3 * 256 + 1, 0xAAAA);
    // The return value points just past the last entry written.
    unsigned short* end = DSurface::Build_Remap_Table(table.data(), 3, palette);
    EXPECT_EQ(end, table.data() + 3 * 256);
    EXPECT_EQ(table[3 * 256], 0xAAAA);
    auto pack = [](unsigned r, unsigned g, unsigned b) {
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    };
    // Row 0 is black and row 1 the palette itself.
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 0);
    EXPECT_EQ(table[256], pack(0x90, 0x40, 0x08));
    EXPECT_EQ(table[257], 0xFFFF);
    // The last row doubles each channel with a limit: 0x90 becomes 0xFF, 0x40 becomes 0x80 and
    // 0x08 becomes 0x10.
    EXPECT_EQ(table[512], pack(0xFF, 0x80, 0x10));
    std::vector<unsigned short> one(256);
    // A single row is no ramp: it holds the unscaled colours, not black.
    DSurface::Build_Remap_Table(one.data(), 1, palette);
    EXPECT_EQ(one[0], pack(0x90, 0x40, 0x08));
}

TEST(PixelFormat, BlendAndBrighten) {
    DSurface::Set_Pixel_Format(Format(16, 0xF800, 0x07E0, 0x001F));
    // The percentage is the first pixel's share, built from masked halves and quarters: 75 gives
    // 0x7BEF + 0x39E7 = 0xB5D6. Shares of 10 and 100 return the first pixel unblended.
    struct Case {
        unsigned short a, b;
        int percent;
        unsigned short expected;
    } cases[] = {
        {0xFFFF, 0x0000, 0, 0x0000},  {0xFFFF, 0x0000, 50, 0x7BEF}, {0xFFFF, 0x0000, 75, 0x7BEF + 0x39E7},
        {0xFFFF, 0x0000, 25, 0x39E7}, {0x1234, 0x4321, 10, 0x1234}, {0x1234, 0x4321, 100, 0x1234},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DSurface::Blend_Pixel(c.a, c.b, c.percent), c.expected) << c.percent;
    struct Bright {
        RGBClass colour;
        int dr, dg, db;
        RGBClass expected;
    } brights[] = {
        {{100, 100, 100}, 10, 20, 30, {110, 120, 130}},
        {{250, 100, 100}, 20, 0, 0, {255, 107, 107}},   // one over by 15: each other gains 7
        {{250, 250, 100}, 20, 20, 0, {255, 255, 130}},  // two over by 15 each: the third gains 30
        {{250, 250, 250}, 20, 20, 20, {255, 255, 255}}, // three over: no spill
    };
    for (const Bright& b : brights) {
        const unsigned pixel = Brighten_Hicolor_Pixel(&b.colour, b.dr, b.dg, b.db);
        // Packing drops low bits, so the spill is checked only to the format's precision: a red of
        // 104 would pass for 107.
        EXPECT_EQ(pixel, DSurface::Pack(b.expected.Red, b.expected.Green, b.expected.Blue))
            << int(b.colour.Red);
    }
}

TEST(LightingTables, SharedPerShadeCount) {
    // The counts below hold only while nothing else keeps a 53-shade table alive.
    AlphaLightingRemapClass* a = AlphaLightingRemapInit.Init(53);
    AlphaLightingRemapClass* b = AlphaLightingRemapInit.Init(53);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->RefCount, 2);
    // Entries are offsets to the start of a shade row, ready for a colour index to be added. The
    // middle of 53 rows is 26, and index 255 is held at the last row, 52.
    EXPECT_EQ(a->Remap[127 * 256 + 127], 26 * 256);
    EXPECT_EQ(a->Remap[254 * 256 + 127], 52 * 256);
    EXPECT_EQ(a->Remap[255 * 256 + 255], 52 * 256);
    EXPECT_EQ(a->Remap[0], 0);
    const int listed = AlphaLightingRemapClass::AlphaLightingRemaps.Count();
    // The first release only lowers the count; the second takes the table off the list, after
    // which neither pointer may be used.
    AlphaLightingRemapInit.Deinit(a);
    EXPECT_EQ(AlphaLightingRemapClass::AlphaLightingRemaps.Count(), listed);
    AlphaLightingRemapInit.Deinit(b);
    EXPECT_EQ(AlphaLightingRemapClass::AlphaLightingRemaps.Count(), listed - 1);
    // Releasing null is allowed and does nothing.
    AlphaLightingRemapInit.Deinit(nullptr);
    AlphaLightingRemapClass* c = AlphaLightingRemapInit.Init(53);
    // A count of 1 shows that the table was made anew after the last release.
    EXPECT_EQ(c->RefCount, 1);
    AlphaLightingRemapInit.Deinit(c);
}

} // namespace
