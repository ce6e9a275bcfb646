// The palette-to-pixel drawer: its tables, the blitter each set of shape flags chooses, the list
// of drawers, re-encoding for a new pixel format, and its 8-to-16-bit blits against SDL's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "graphics/blit.h"
#include "graphics/blitters.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

using u16 = unsigned short;
using u8 = unsigned char;

using gfxtest::Use_565;

// Packs on its own, without the drawer's code, so that the tables are checked against an
// independent result. The low bits are dropped: (0x90, 0x40, 0x08) becomes 0x9201.
u16 Pack565(RGBClass const& c) {
    return u16(((c.Red >> 3) << 11) | ((c.Green >> 2) << 5) | (c.Blue >> 3));
}

// The channels wrap at different rates, so neighbouring entries differ. Entry 0 is (3, 255, 0),
// not black, so a transparent pixel drawn by mistake would show.
PaletteClass Convert_Palette() {
    PaletteClass p;
    for (int i = 0; i < 256; ++i)
        p[i] =
            RGBClass(static_cast<u8>(i * 7 + 3), static_cast<u8>(255 - i), static_cast<u8>((i * 37) & 0xFF));
    return p;
}

// Short names for the table below, undefined again once the flag tests are done.
#define F(x) SHAPE_FLAG_##x
#define L(Name) &typeid(Name<u16>)
// Gives the run-length twin of a line blitter by putting RLE before its name. Classes that are not
// templates can't go through these macros and are written out with typeid.
#define R(Name) &typeid(RLE##Name<u16>)

// The table fixes which flag wins when several are set. REMAP beats the LUCENT, DARKEN, PLAIN and
// WRITE_ALPHA flags it is paired with, and LUCENT75 beats DARKEN. ZREAD_ALT counts as ZREAD, and
// ZWRITE brings the depth test with it even when ZREAD is absent.
TEST(Drawer, FlagsChooseTheBlitter) {
    Use_565();
    BSurface surface(4, 4, 2);
    const PaletteClass palette = Convert_Palette();
    // The arguments after the surface are the number of shade rows and whether to put off building
    // tables and blitters.
    ConvertClass drawer(palette, palette, surface, 3, false);
    struct Case {
        // Some flags count only in company. WARP needs a LUCENT flag and a depth test without
        // depth writing. The two HALF_ON flags need LUCENT50 with neither depth nor ALPHA, and
        // HALF_ON_ZERO_ALPHA wins if both are set. DARKEN ignores ALPHA.
        unsigned flags;
        // Only line blitters write alpha. WRITE_ALPHA beats MULT_WRITE_ALPHA, which beats
        // ALPHA_BLEND, which beats ALPHA; with a depth flag the alpha writing is dropped and the
        // ordinary depth blitter is used.
        std::type_info const* line;
        // Run-length lines have no plain, HALF_ON or alpha-writing variants, so those flags fall
        // back to the transparent blitter of the same group.
        std::type_info const* rle;
    } cases[] = {
        {0, L(BlitTransXlat), R(BlitTransXlat)},
        {F(PLAIN), L(BlitPlainXlat), R(BlitTransXlat)},
        {F(PLAIN) | F(ALPHA), L(BlitPlainXlatAlpha), R(BlitTransXlatAlpha)},
        {F(PLAIN) | F(ZREAD), L(BlitTransXlatZRead), R(BlitTransXlatZRead)},
        {F(PLAIN) | F(ZWRITE) | F(ALPHA), L(BlitTransXlatAlphaZReadWrite), R(BlitTransXlatAlphaZReadWrite)},
        {F(ALPHA), L(BlitTransXlatAlpha), R(BlitTransXlatAlpha)},
        {F(ZREAD), L(BlitTransXlatZRead), R(BlitTransXlatZRead)},
        {F(ZREAD_ALT), L(BlitTransXlatZRead), R(BlitTransXlatZRead)},
        {F(ZREAD) | F(ZWRITE), L(BlitTransXlatZReadWrite), R(BlitTransXlatZReadWrite)},
        {F(ZREAD) | F(ALPHA), L(BlitTransXlatAlphaZRead), R(BlitTransXlatAlphaZRead)},
        {F(REMAP), L(BlitTransZRemapXlat), R(BlitTransZRemapXlat)},
        {F(REMAP) | F(LUCENT50), L(BlitTransZRemapXlat), R(BlitTransZRemapXlat)},
        {F(REMAP) | F(DARKEN) | F(PLAIN) | F(WRITE_ALPHA), L(BlitTransZRemapXlat), R(BlitTransZRemapXlat)},
        {F(REMAP) | F(ZREAD_ALT), L(BlitTransZRemapXlatZRead), R(BlitTransZRemapXlatZRead)},
        {F(REMAP) | F(ZWRITE), L(BlitTransZRemapXlatZReadWrite), R(BlitTransZRemapXlatZReadWrite)},
        {F(REMAP) | F(ALPHA), L(BlitTransZRemapXlatAlpha), R(BlitTransZRemapXlatAlpha)},
        {F(REMAP) | F(ALPHA) | F(ZREAD), L(BlitTransZRemapXlatAlphaZRead), R(BlitTransZRemapXlatAlphaZRead)},
        {F(REMAP) | F(ALPHA) | F(ZWRITE), L(BlitTransZRemapXlatAlphaZReadWrite),
         R(BlitTransZRemapXlatAlphaZReadWrite)},
        {F(LUCENT25), L(BlitTransLucent25), R(BlitTransLucent25)},
        {F(LUCENT50), L(BlitTransLucent50), R(BlitTransLucent50)},
        {F(LUCENT75), L(BlitTransLucent75), R(BlitTransLucent75)},
        {F(LUCENT75) | F(DARKEN), L(BlitTransLucent75), R(BlitTransLucent75)},
        {F(LUCENT50) | F(ZREAD), L(BlitTransLucent50ZRead), R(BlitTransLucent50ZRead)},
        {F(LUCENT25) | F(ZREAD) | F(WARP), L(BlitTransLucent25ZReadWarp), R(BlitTransLucent25ZReadWarp)},
        {F(LUCENT75) | F(ZWRITE) | F(WARP), L(BlitTransLucent75ZReadWrite), R(BlitTransLucent75ZReadWrite)},
        {F(LUCENT50) | F(WARP), L(BlitTransLucent50), R(BlitTransLucent50)},
        {F(LUCENT25) | F(ALPHA), L(BlitTransLucent25Alpha), R(BlitTransLucent25Alpha)},
        {F(LUCENT50) | F(ALPHA) | F(ZREAD), L(BlitTransLucent50AlphaZRead), R(BlitTransLucent50AlphaZRead)},
        {F(LUCENT75) | F(ALPHA) | F(ZREAD) | F(WARP), L(BlitTransLucent75AlphaZReadWarp),
         R(BlitTransLucent75AlphaZReadWarp)},
        {F(LUCENT25) | F(ALPHA) | F(ZWRITE), L(BlitTransLucent25AlphaZReadWrite),
         R(BlitTransLucent25AlphaZReadWrite)},
        {F(LUCENT50) | F(HALF_ON_ZERO_ALPHA), &typeid(BlitTranslucent50ZeroAlpha), R(BlitTransLucent50)},
        {F(LUCENT50) | F(HALF_ON_ALPHA), &typeid(BlitTranslucent50NonzeroAlpha), R(BlitTransLucent50)},
        {F(LUCENT50) | F(HALF_ON_ALPHA) | F(HALF_ON_ZERO_ALPHA), &typeid(BlitTranslucent50ZeroAlpha),
         R(BlitTransLucent50)},
        {F(LUCENT50) | F(HALF_ON_ALPHA) | F(HALF_ON_ZERO_ALPHA) | F(ALPHA), L(BlitTransLucent50Alpha),
         R(BlitTransLucent50Alpha)},
        {F(LUCENT50) | F(HALF_ON_ALPHA) | F(ZREAD), L(BlitTransLucent50ZRead), R(BlitTransLucent50ZRead)},
        {F(LUCENT25) | F(HALF_ON_ALPHA), L(BlitTransLucent25), R(BlitTransLucent25)},
        {F(HALF_ON_ALPHA) | F(HALF_ON_ZERO_ALPHA), L(BlitTransXlat), R(BlitTransXlat)},
        {F(DARKEN), L(BlitTransDarken), R(BlitTransDarken)},
        {F(DARKEN) | F(ALPHA), L(BlitTransDarken), R(BlitTransDarken)},
        {F(DARKEN) | F(ZREAD), L(BlitTransDarkenZRead), R(BlitTransDarkenZRead)},
        {F(DARKEN) | F(ZWRITE) | F(ALPHA), L(BlitTransDarkenZReadWrite), R(BlitTransDarkenZReadWrite)},
        {F(WRITE_ALPHA), &typeid(BlitTransXlatWriteAlpha), R(BlitTransXlat)},
        {F(WRITE_ALPHA) | F(MULT_WRITE_ALPHA), &typeid(BlitTransXlatWriteAlpha), R(BlitTransXlat)},
        {F(WRITE_ALPHA) | F(MULT_WRITE_ALPHA) | F(ZREAD_ALT), L(BlitTransXlatZRead), R(BlitTransXlatZRead)},
        {F(MULT_WRITE_ALPHA) | F(ALPHA_BLEND), &typeid(BlitTransXlatMultWriteAlpha), R(BlitTransXlat)},
        {F(ALPHA_BLEND), &typeid(BlitTranslucentWriteAlpha), R(BlitTransXlat)},
        {F(ALPHA_BLEND) | F(ALPHA), &typeid(BlitTranslucentWriteAlpha), R(BlitTransXlatAlpha)},
        {F(ALPHA_BLEND) | F(ZWRITE), L(BlitTransXlatZReadWrite), R(BlitTransXlatZReadWrite)},
        {F(CENTER) | F(WARP), L(BlitTransXlat), R(BlitTransXlat)},
    };
    for (const Case& c : cases) {
        Blitter* line = drawer.Blitter_From_Flags(ShapeFlags_Type(c.flags));
        RLEBlitter* rle = drawer.RLEBlitter_From_Flags(ShapeFlags_Type(c.flags));
        // Stops here on null, because typeid of a dereferenced null pointer throws.
        ASSERT_NE(line, nullptr) << std::hex << c.flags;
        ASSERT_NE(rle, nullptr) << std::hex << c.flags;
        // typeid of the object gives its dynamic class. The type_info objects are compared by
        // value, since one type may have more than one of them.
        EXPECT_EQ(typeid(*line), *c.line) << std::hex << c.flags;
        EXPECT_EQ(typeid(*rle), *c.rle) << std::hex << c.flags;
    }
}

// With one byte per pixel, line blitters exist only without depth, while run-length ones have
// depth variants as well. Neither kind supports ALPHA or WARP, and the caller gets null for such a
// request. Darkening and translucency go through remap classes here instead of the bit masks.
TEST(Drawer, EightBitDrawersHaveNoDepthOrLitLineBlitters) {
    BSurface surface(4, 4, 1);
    const PaletteClass palette = Convert_Palette();
    ConvertClass drawer(palette, palette, surface, 1, false);
    struct Case {
        unsigned flags;
        std::type_info const* line; // null: no blitter
        std::type_info const* rle;
    } cases[] = {
        {0, &typeid(BlitTransXlat<u8>), &typeid(RLEBlitTransXlat<u8>)},
        {F(PLAIN), &typeid(BlitPlainXlat<u8>), &typeid(RLEBlitTransXlat<u8>)},
        {F(ZREAD), nullptr, &typeid(RLEBlitTransXlatZRead<u8>)},
        {F(ZWRITE) | F(REMAP), nullptr, &typeid(RLEBlitTransZRemapXlatZReadWrite<u8>)},
        {F(REMAP), &typeid(BlitTransZRemapXlat<u8>), &typeid(RLEBlitTransZRemapXlat<u8>)},
        {F(DARKEN), &typeid(BlitTransRemapDest<u8>), &typeid(RLEBlitTransRemapDest<u8>)},
        {F(DARKEN) | F(ZREAD), nullptr, &typeid(RLEBlitTransRemapDestZRead<u8>)},
        {F(LUCENT50), &typeid(BlitTransRemapXlat<u8>), &typeid(RLEBlitTransRemapXlat<u8>)},
        {F(LUCENT25) | F(ZWRITE), nullptr, &typeid(RLEBlitTransRemapXlatZReadWrite<u8>)},
        {F(LUCENT25) | F(ZREAD) | F(WARP), nullptr, nullptr},
        {F(ALPHA), nullptr, nullptr},
        {F(WRITE_ALPHA), nullptr, &typeid(RLEBlitTransXlat<u8>)},
    };
    for (const Case& c : cases) {
        Blitter* line = drawer.Blitter_From_Flags(ShapeFlags_Type(c.flags));
        RLEBlitter* rle = drawer.RLEBlitter_From_Flags(ShapeFlags_Type(c.flags));
        // Compares the presence of a blitter first, so that an unexpected one is reported as well
        // as a missing one.
        EXPECT_EQ(line == nullptr, c.line == nullptr) << std::hex << c.flags;
        EXPECT_EQ(rle == nullptr, c.rle == nullptr) << std::hex << c.flags;
        // Both pointers must be set before they are dereferenced; a mismatch has already been
        // reported above.
        if (line != nullptr && c.line != nullptr) {
            EXPECT_EQ(typeid(*line), *c.line) << std::hex << c.flags;
        }
        if (rle != nullptr && c.rle != nullptr) {
            EXPECT_EQ(typeid(*rle), *c.rle) << std::hex << c.flags;
        }
    }
}

#undef F
#undef L
#undef R

TEST(Drawer, SixteenBitShadeRows) {
    Use_565();
    BSurface surface(4, 4, 2);
    PaletteClass palette(RGBClass(0x90, 0x40, 0x08));
    ConvertClass three(palette, palette, surface, 3, false);
    const u16* rows = static_cast<const u16*>(three.ShadeTable);
    // The middle row, here row 1, is the one with unscaled colours. Row 0 is black, and row 2
    // doubles each channel up to 0xFF.
    EXPECT_EQ(three.MidShadeTable, rows + 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(rows[i], 0);
        EXPECT_EQ(rows[256 + i], Pack565(palette[i]));
        EXPECT_EQ(rows[512 + i], Pack565(RGBClass(0xFF, 0x80, 0x10)));
    }
    EXPECT_EQ(three.HalfMask, 0x7BEF);
    EXPECT_EQ(three.QuarterMask, 0x39E7);
    // Sixteen-bit drawers darken with the mask, so they carry no shadow table.
    EXPECT_EQ(three.ShadowTable, nullptr);
    ConvertClass two(palette, palette, surface, 2, false);
    // With an even count the middle is rounded down: of two rows it is row 0, which is black, so
    // entry 5 reads 0.
    EXPECT_EQ(two.MidShadeTable, two.ShadeTable);
    EXPECT_EQ(static_cast<const u16*>(two.MidShadeTable)[5], 0);
    // Counts below 1 are raised to 1, and a single row holds the palette's own colours instead of
    // black.
    for (int count : {0, -5, 1}) {
        ConvertClass one(palette, palette, surface, count, false);
        EXPECT_EQ(one.ShadeCount, 1);
        EXPECT_EQ(one.MidShadeTable, one.ShadeTable);
        EXPECT_EQ(static_cast<const u16*>(one.MidShadeTable)[0], Pack565(palette[0]));
    }
}

TEST(Drawer, EightBitTablesMatchTheNearestEntries) {
    BSurface surface(4, 4, 1);
    // A grey ramp survives the trip through HSV exactly, so each row can be worked out by hand.
    PaletteClass source, dest;
    for (int i = 0; i < 256; ++i) {
        // The source holds grey i at entry i and the destination runs backwards, so grey v is
        // normally found at entry 255 - v.
        source[i] = RGBClass(u8(i), u8(i), u8(i));
        dest[i] = RGBClass(u8(255 - i), u8(255 - i), u8(255 - i));
    }
    dest[17] = RGBClass(0, 0, 0); // a black ahead of 255's; 238 is left between 239 and 237
    // The nearest destination entry of grey v: the first of a tie wins.
    auto nearest = [](int v) { return v == 0 ? 17 : v == 238 ? 16 : 255 - v; };
    ConvertClass one(source, dest, surface, 1, false);
    const u8* row = static_cast<const u8*>(one.MidShadeTable);
    // Index 0 stays 0 as the transparent index, although the nearest black is entry 17. The same
    // holds in each row below.
    EXPECT_EQ(row[0], 0);
    for (int i = 1; i < 256; ++i) EXPECT_EQ(row[i], nearest(i)) << i;
    ConvertClass five(source, dest, surface, 5, false);
    const u8* rows = static_cast<const u8*>(five.ShadeTable);
    EXPECT_EQ(five.MidShadeTable, rows + 2 * 256);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(rows[k * 256], 0) << k;
        for (int i = 1; i < 256; ++i) {
            // Row k scales the value by 2k / 4: row 0 is black, row 2 leaves it alone and row 4
            // doubles it. In row 3, grey 200 becomes 300, is held at 255 and maps to entry 0.
            int v = 2 * k * i / 4;
            if (v > 255) v = 255;
            // Stops at the first mismatch; a wrong table could otherwise print over a thousand
            // failures.
            ASSERT_EQ(rows[k * 256 + i], nearest(v)) << k << " " << i;
        }
    }
    // The shadow table halves the value and finds it in the source palette.
    EXPECT_EQ(one.ShadowTable[0], 0);
    // Because the source is a ramp, the entry found is the halved value itself: 201 maps to 100.
    for (int i = 1; i < 256; ++i) EXPECT_EQ(one.ShadowTable[i], i >> 1) << i;
}

TEST(Drawer, SkippedTablesAndBlittersComeOnFirstUse) {
    Use_565();
    BSurface surface(4, 4, 2);
    const PaletteClass palette = Convert_Palette();
    ConvertClass drawer(palette, palette, surface, 4, true);
    EXPECT_EQ(drawer.BlitterSlots[0], nullptr);
    // Entry 300 is colour 44 of row 1, which a built table would not leave black.
    EXPECT_EQ(static_cast<const u16*>(drawer.ShadeTable)[300], 0);
    EXPECT_NE(drawer.Blitter_From_Flags(SHAPE_FLAG_NORMAL), nullptr);
    // Asking for one blitter fills the other slots too, not just the one returned.
    EXPECT_NE(drawer.BlitterSlots[49], nullptr);
    EXPECT_EQ(drawer.BlitterSlots[7] != nullptr && drawer.BlitterSlots[17] != nullptr &&
                  drawer.BlitterSlots[35] != nullptr && drawer.BlitterSlots[44] != nullptr,
              true);
}

TEST(Drawer, TheListKeepsItsOrder) {
    Use_565();
    BSurface surface(4, 4, 2);
    const PaletteClass palette = Convert_Palette();
    // Other drawers may be alive, so positions are counted from the length found here.
    const int before = ConvertClass::Drawers.Count();
    auto* a = new ConvertClass(palette, palette, surface, 1, true);
    auto* b = new ConvertClass(palette, palette, surface, 1, true);
    auto* c = new ConvertClass(palette, palette, surface, 1, true);
    ASSERT_EQ(ConvertClass::Drawers.Count(), before + 3);
    // Destruction takes a drawer off the list. Removing the middle one must close the gap without
    // swapping its neighbours, so c moves up behind a.
    delete b;
    ASSERT_EQ(ConvertClass::Drawers.Count(), before + 2);
    EXPECT_EQ(ConvertClass::Drawers[before], a);
    EXPECT_EQ(ConvertClass::Drawers[before + 1], c);
    delete a;
    delete c;
    EXPECT_EQ(ConvertClass::Drawers.Count(), before);
}

TEST(Drawer, ReencodingForANewPixelFormat) {
    Use_565();
    BSurface surface(4, 4, 2);
    const PaletteClass palette = Convert_Palette();
    ConvertClass drawer(palette, palette, surface, 3, false);
    // A copy of the three rows, because the re-encoding changes the table in place.
    const std::vector<u16> before(static_cast<u16*>(drawer.ShadeTable),
                                  static_cast<u16*>(drawer.ShadeTable) + 768);
    // The arguments are the shifts of the old encoding, left then right for red, green and blue.
    // The new one is taken from the current display format; as that is still 5-6-5, nothing may
    // change.
    ConvertClass::Reinitialize_Hicolor_Tables(3, 11, 2, 5, 3, 0);
    EXPECT_EQ(
        std::vector<u16>(static_cast<u16*>(drawer.ShadeTable), static_cast<u16*>(drawer.ShadeTable) + 768),
        before);
    EXPECT_NE(drawer.Blitter_From_Flags(SHAPE_FLAG_LUCENT50), nullptr);
    // To 5-5-5: row 0 is black either way; put colours in it to see the re-encoding.
    u16* rows = static_cast<u16*>(drawer.ShadeTable);
    rows[1] = 0xF800; // red in 5-6-5
    rows[2] = 0x07E0; // green
    DSurfacePixelFormat f{32, 0x40, 0, 16, 0x7C00, 0x03E0, 0x001F, 0};
    DSurface::Set_Pixel_Format(f);
    // The new format has to be set before this call, while the old shifts are still passed in.
    // They are needed to unpack the stored pixels: red 0xF800 unpacks to 0xF8 and packs again as
    // 0x7C00.
    ConvertClass::Reinitialize_Hicolor_Tables(3, 11, 2, 5, 3, 0);
    EXPECT_EQ(rows[1], 0x7C00);
    EXPECT_EQ(rows[2], 0x03E0);
    EXPECT_EQ(rows[256 + 7], before[256 + 7]); // later rows keep their encoding
    // The masks follow the format as well; a stale one would mix bits of neighbouring channels.
    EXPECT_EQ(drawer.HalfMask, 0x3DEF);
    u16 white = 0x7FFF;
    const u8 one = 1;
    // An empty cursor is enough, as darkening reads neither depth nor alpha.
    BufferCursor none;
    drawer.Blitter_From_Flags(SHAPE_FLAG_DARKEN)->BlitForward(&white, &one, 1, 0, none, none, 1000, 0);
    // 0x7FFF >> 1 is 0x3FFF, and the new mask makes it 0x3DEF. With the old mask 0x7BEF it would
    // be 0x3BEF, so this shows that the blitter uses the new one.
    EXPECT_EQ(white, 0x3DEF);
    // The display format is static, so it is put back for the tests that follow.
    Use_565();
}

TEST(Drawer, ANewRemapTakesEffectWithTheNextSpan) {
    Use_565();
    BSurface surface(4, 4, 2);
    const PaletteClass palette = Convert_Palette();
    ConvertClass drawer(palette, palette, surface, 1, false);
    u8 first[256], second[256];
    for (int i = 0; i < 256; ++i) {
        // The two remaps send source index 8 to different entries: 8 ^ 1 = 9 and 8 ^ 2 = 10.
        first[i] = u8(i ^ 1);
        second[i] = u8(i ^ 2);
    }
    // Fetched once, before a remap is set. The same blitter must read the drawer's current pointer
    // at each span and not keep the one it first saw.
    Blitter* b = drawer.Blitter_From_Flags(SHAPE_FLAG_REMAP);
    const u16* xlat = static_cast<const u16*>(drawer.MidShadeTable);
    const u8 source = 8;
    u16 p = 0;
    BufferCursor none;
    drawer.CurrentRemap = first;
    b->BlitForward(&p, &source, 1, 0, none, none, 1000, 0);
    EXPECT_EQ(p, xlat[9]);
    drawer.CurrentRemap = second;
    b->BlitForward(&p, &source, 1, 0, none, none, 1000, 0);
    EXPECT_EQ(p, xlat[10]);
}

// A drawer of one shade row and SDL's palette blit turn the same palette into the same 5-6-5
// colours: the plain and keyed blits of an 8-bit picture agree byte for byte.
TEST(Drawer, EightToSixteenBitBlitsMatchSdl) {
    Use_565();
    BSurface picture(40, 30, 1);
    gfxtest::Fill_Pattern(picture, 5);
    const PaletteClass palette = Convert_Palette();
    for (bool keyed : {false, true}) {
        BSurface ours(48, 36, 2), theirs(48, 36, 2);
        gfxtest::Fill_Pattern(ours, 9);
        // Both surfaces start from the same background, which the keyed blit leaves visible
        // wherever the picture holds index 0.
        theirs.Blit_From(ours, false, false);
        ConvertClass drawer(palette, palette, ours, 1, false);
        // The flags differ only in index 0: the normal blitter skips it, the plain one draws
        // palette entry 0.
        Blitter* blitter = drawer.Blitter_From_Flags(keyed ? SHAPE_FLAG_NORMAL : SHAPE_FLAG_PLAIN);
        ASSERT_NE(blitter, nullptr);
        // The offset rectangle ends at 45 by 34 and fits in 48 by 36, so clipping plays no part in
        // the comparison.
        const TRect<int> src{0, 0, 40, 30}, dst{5, 4, 40, 30};
        ASSERT_TRUE(Bit_Blit(ours, dst, picture, src, *blitter, 0, ZGRADIENT_3, 1000, 0));

        void* pixels = picture.Lock({0, 0});
        picture.Unlock();
        // SDL wraps the existing pixels without copying them, so picture must outlive this
        // surface. The stride is passed because rows may be longer than 40 bytes.
        SDL_Surface* sdl_src =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, 40, 30, 8, picture.Stride(), SDL_PIXELFORMAT_INDEX8);
        void* out = theirs.Lock({0, 0});
        theirs.Unlock();
        SDL_Surface* sdl_dst =
            SDL_CreateRGBSurfaceWithFormatFrom(out, 48, 36, 16, theirs.Stride(), SDL_PIXELFORMAT_RGB565);
        ASSERT_NE(sdl_src, nullptr) << SDL_GetError();
        ASSERT_NE(sdl_dst, nullptr) << SDL_GetError();
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = {palette[i].Red, palette[i].Green, palette[i].Blue, 255};
        SDL_SetPaletteColors(sdl_src->format->palette, colours, 0, 256);
        // Makes index 0 transparent for SDL too, to match the drawer's own rule.
        if (keyed) SDL_SetColorKey(sdl_src, SDL_TRUE, 0);
        SDL_Rect s{0, 0, 40, 30}, d{5, 4, 40, 30};
        // SDL draws into the memory of theirs and writes the clipped rectangle back to d, which is
        // why the rectangles are made anew for each pass.
        ASSERT_EQ(SDL_BlitSurface(sdl_src, &s, sdl_dst, &d), 0) << SDL_GetError();
        // Frees only the wrappers; the pixels still belong to the two BSurface objects, and theirs
        // is read next.
        SDL_FreeSurface(sdl_src);
        SDL_FreeSurface(sdl_dst);
        fixtures::Frame expected = gfxtest::Frame_Of(theirs);
        // Each mode has its own golden name, and SDL's picture is handed over as the expected
        // frame.
        auto result = gfxtest::Golden().check(keyed ? "sdl-drawer-keyed-8to16" : "sdl-drawer-plain-8to16",
                                              gfxtest::Frame_Of(ours), &expected);
        EXPECT_TRUE(result.ok) << result.message;
    }
}

} // namespace
