// The span blitters' known answers: masks of the 5-6-5 format, depth ties, ring wraps, lighting
// rows, alpha writes near 255, a clipped run-length line and the tinting classes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/blitters.h"
#include "graphics/dsurface.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

using u16 = unsigned short;

using gfxtest::Use_565;

// Owns the storage that stands in for a depth or alpha buffer. Cursors point straight into the
// vector, so a Ring must outlive each blit that uses it and its entries must not be resized
// meanwhile.
struct Ring {
    std::vector<u16> entries;
    // The parentheses pick the vector's count-and-value constructor; braces would be read as a
    // list of elements.
    explicit Ring(int n, u16 value) : entries(size_t(n), value) {}
    // A cursor is its position, the ring's first entry and one past its last; the last two are
    // where it wraps.
    BufferCursor At(int i) { return {entries.data() + i, entries.data(), entries.data() + entries.size()}; }
};

TEST(BlitterValues, TranslucencyAndDarkenOfWhiteOverBlack) {
    Use_565();
    // The expected pixels below hold for 5-6-5 alone, so a wrong format stops the test here.
    // Halving 0xFFFF and clearing the bit that falls into each channel from its neighbour gives
    // 0x7BEF; doing it twice gives 0x39E7.
    ASSERT_EQ(DSurface::HalfbrightMask, 0x7BEF);
    ASSERT_EQ(DSurface::QuarterbrightMask, 0x39E7);
    u16 xlat[256] = {};
    xlat[1] = 0xFFFF;
    Ring ring(4, 0);
    struct Case {
        const char* name;
        std::unique_ptr<Blitter> blitter;
        u16 expected;
    };
    // Over black only the source's share remains. Lucent75 leaves a quarter of white, 0x39E7, and
    // Lucent25 three quarters, 3 * 0x39E7 = 0xADB5. No channel carries into the next: 3 * 7 = 21
    // fits five bits and 3 * 15 = 45 fits six.
    Case cases[] = {
        {"Lucent50", std::make_unique<BlitTransLucent50<u16>>(xlat, 0x7BEF), 0x7BEF},
        {"Lucent75", std::make_unique<BlitTransLucent75<u16>>(xlat, 0x39E7), 0x39E7},
        {"Lucent25", std::make_unique<BlitTransLucent25<u16>>(xlat, 0x39E7), u16(3 * 0x39E7)},
    };
    const unsigned char one = 1;
    for (Case& c : cases) {
        u16 black = 0;
        // After the source come length, depth, depth cursor, alpha cursor, intensity and warp
        // offset. These classes need neither buffer, so one ring serves for both cursors.
        c.blitter->BlitForward(&black, &one, 1, 0, ring.At(0), ring.At(0), 1000, 0);
        EXPECT_EQ(black, c.expected) << c.name;
    }
    u16 white = 0xFFFF;
    // Darkening takes no translation table: it halves the pixel already there, so white becomes
    // (0xFFFF >> 1) & 0x7BEF = 0x7BEF.
    BlitTransDarken<u16>(0x7BEF).BlitForward(&white, &one, 1, 0, ring.At(0), ring.At(0), 1000, 0);
    EXPECT_EQ(white, 0x7BEF);
}

TEST(BlitterValues, TransparentAndPlainTranslation) {
    unsigned char xlat[256];
    // The sum wraps from entry 56 on, but the source uses just entries 0 and 5, which hold 200 and
    // 205.
    for (int i = 0; i < 256; ++i) xlat[i] = static_cast<unsigned char>(200 + i);
    const unsigned char source[3] = {0, 5, 0};
    Ring ring(4, 0);
    // The 9s show which pixels were left alone: source index 0 is skipped by the transparent blit,
    // but the plain one translates it to 200.
    unsigned char trans[3] = {9, 9, 9}, plain[3] = {9, 9, 9};
    BlitTransXlat<unsigned char>(xlat).BlitForward(trans, source, 3, 0, ring.At(0), ring.At(0), 1000, 0);
    BlitPlainXlat<unsigned char>(xlat).BlitForward(plain, source, 3, 0, ring.At(0), ring.At(0), 1000, 0);
    EXPECT_EQ(std::vector<unsigned char>(trans, trans + 3), (std::vector<unsigned char>{9, 205, 9}));
    EXPECT_EQ(std::vector<unsigned char>(plain, plain + 3), (std::vector<unsigned char>{200, 205, 200}));
    // A span of no pixels touches nothing.
    BlitPlainXlat<unsigned char>(xlat).BlitForward(plain, source, -2, 0, ring.At(0), ring.At(0), 1000, 0);
    EXPECT_EQ(plain[0], 200);
}

TEST(BlitterValues, DepthTiesHideAndWritesKeepTheDepth) {
    u16 xlat[256] = {};
    xlat[7] = 0x1234;
    const unsigned char source = 7;
    struct Case {
        int depth;
        // A pixel is drawn only if its depth is below the stored 100, so a tie hides it. The
        // comparison is signed: -5 taken as an unsigned 16-bit value would be 65531 and would
        // lose.
        bool drawn;
    } cases[] = {{100, false}, {99, true}, {101, false}, {-5, true}};
    for (const Case& c : cases) {
        // New rings for each case, since the writing blitter changes its ring and would spoil the
        // next comparison.
        Ring read_ring(3, 100), write_ring(3, 100);
        u16 a = 0, b = 0;
        BlitTransXlatZRead<u16>(xlat).BlitForward(&a, &source, 1, c.depth, read_ring.At(0), read_ring.At(0),
                                                  1000, 0);
        BlitTransXlatZReadWrite<u16>(xlat).BlitForward(&b, &source, 1, c.depth, write_ring.At(0),
                                                       write_ring.At(0), 1000, 0);
        EXPECT_EQ(a, c.drawn ? 0x1234 : 0) << c.depth;
        EXPECT_EQ(b, c.drawn ? 0x1234 : 0) << c.depth;
        EXPECT_EQ(read_ring.entries[0], 100);
        // A drawn pixel stores its depth cut to 16 bits, so -5 is kept as 65531; a hidden pixel
        // leaves the 100.
        EXPECT_EQ(write_ring.entries[0], c.drawn ? u16(c.depth) : 100) << c.depth;
    }
}

TEST(BlitterValues, TheCursorWrapsAtTheLastElement) {
    u16 xlat[256] = {};
    xlat[1] = 0x0F0F;
    Ring ring(5, 50);
    ring.entries[0] = 10; // hides the second pixel once the cursor has wrapped
    const unsigned char source[2] = {1, 1};
    u16 dest[2] = {0, 0};
    // The span starts on entry 4, the last. Depth 20 beats the 50 there and is stored; the cursor
    // then wraps to entry 0, where 20 loses to 10 and nothing is written.
    BlitTransXlatZReadWrite<u16>(xlat).BlitForward(dest, source, 2, 20, ring.At(4), ring.At(0), 1000, 0);
    EXPECT_EQ(dest[0], 0x0F0F);
    EXPECT_EQ(dest[1], 0);
    EXPECT_EQ(ring.entries[4], 20);
    EXPECT_EQ(ring.entries[0], 10);
}

// The rectangle blits step their rings a row at a time; any step lands inside the ring.
TEST(BlitterValues, TheCursorStepsAnyDistanceWithinItsRing) {
    u16 entries[5] = {};
    // One correction by the ring's size is not enough for long steps: 2 + 12 = 14 needs two laps
    // off to reach 4, and 2 - 11 = -9 needs two laps added to reach 1.
    struct Case {
        int from;
        long step;
        int to;
    } cases[] = {{0, 3, 3},  {4, 1, 0},   {3, 5, 3},  {1, -2, 4},
                 {2, 12, 4}, {2, -11, 1}, {0, -5, 0}, {4, -4, 0}};
    for (const Case& c : cases) {
        BufferCursor cursor{entries + c.from, entries, entries + 5};
        cursor.Advance(c.step);
        EXPECT_EQ(cursor.Position - entries, c.to) << c.from << " by " << c.step;
    }
}

TEST(BlitterValues, LightingRowsOfAThreeRowDrawer) {
    // Row k of the shade table holds 0x100 * (k + 1) + index, so a pixel names its row.
    std::vector<u16> shades(3 * 256);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 256; ++i) shades[size_t(k * 256 + i)] = u16(0x100 * (k + 1) + i);
    BlitTransXlatAlpha<u16> blitter(shades.data(), 3);
    const unsigned char source = 9;
    // At intensity 1000 the alpha alone picks the row: 0 the darkest, 127 the middle, 254 the
    // brightest. Negative intensities end in row 0 whatever the alpha, and the largest int must
    // give the last row without overflowing on the way.
    struct Case {
        int intensity;
        u16 alpha;
        int row;
    } cases[] = {
        {1000, 127, 1},    {1000, 254, 2}, {1000, 0, 0},         {-1, 254, 0},
        {-100000, 127, 0}, {1994, 254, 2}, {2147483647, 127, 2},
    };
    for (const Case& c : cases) {
        Ring alpha(2, c.alpha);
        u16 pixel = 0;
        blitter.BlitForward(&pixel, &source, 1, 0, alpha.At(0), alpha.At(0), c.intensity, 0);
        // Source index 9 in row 1 reads 0x209, so a wrong row shows in the high byte and a wrong
        // index in the low one.
        EXPECT_EQ(pixel, u16(0x100 * (c.row + 1) + 9)) << c.intensity << " alpha " << c.alpha;
    }
    // Every intensity from 1994 up lights as 1994 does.
    for (int alpha_value : {1, 100, 127, 200, 255})
        for (int intensity : {1994, 2500, 100000}) {
            Ring a(1, u16(alpha_value)), b(1, u16(alpha_value));
            u16 p = 0, q = 0;
            blitter.BlitForward(&p, &source, 1, 0, a.At(0), a.At(0), intensity, 0);
            blitter.BlitForward(&q, &source, 1, 0, b.At(0), b.At(0), 1994, 0);
            EXPECT_EQ(p, q) << intensity;
        }
}

TEST(BlitterValues, WriteAlphaFromBase250) {
    unsigned char source[8];
    for (int s = 0; s < 8; ++s) source[s] = static_cast<unsigned char>(s);
    // The 7 is a marker: source index 0 is transparent here too and must leave it in place.
    Ring alpha(8, 7);
    u16 dest[8] = {};
    // In the alpha writers the fourth argument is a base value, not a depth. Source s stores 250 +
    // s, so 5 gives 255 and 6 and 7 are held there. The picture itself is not touched.
    BlitTransXlatWriteAlpha().BlitForward(dest, source, 8, 250, alpha.At(0), alpha.At(0), 1000, 0);
    EXPECT_EQ(alpha.entries, (std::vector<u16>{7, 251, 252, 253, 254, 255, 255, 255}));
    for (u16 d : dest) EXPECT_EQ(d, 0);
    // A negative sum stays inside the lighting table's rows.
    Ring low(3, 7);
    // With base -2, source 1 sums to -1 and is raised to 0, while source 2 reaches 0 by itself.
    BlitTransXlatWriteAlpha().BlitForward(dest, source, 3, -2, low.At(0), low.At(0), 1000, 0);
    EXPECT_EQ(low.entries, (std::vector<u16>{7, 0, 0}));
    Ring mult(4, 7);
    // Here the intensity argument multiplies the source: 100 - 60 * 1 = 40, then 100 - 60 * 2 =
    // -20, which is held at 0.
    BlitTransXlatMultWriteAlpha().BlitForward(dest, source, 4, 100, mult.At(0), mult.At(0), -60, 0);
    EXPECT_EQ(mult.entries, (std::vector<u16>{7, 40, 0, 0}));
}

TEST(BlitterValues, RunLengthLineClippedInsideARun) {
    unsigned char xlat[256];
    for (int i = 0; i < 256; ++i) xlat[i] = static_cast<unsigned char>(100 + i);
    // A zero byte starts a transparent run whose length follows. This line is index 5, ten clear
    // pixels, then index 7 in column 11. Skipping 3 columns starts inside the run with 8 clear
    // pixels left, so the 7 lands on destination pixel 8.
    const unsigned char line[] = {5, 0, 10, 7};
    std::vector<unsigned char> dest(9, 1);
    // The rings are longer than the span, so the cursor never wraps and an entry's number equals
    // its distance from the start.
    Ring depth(32, 500), alpha(32, 127);
    std::vector<signed char> z(9, 0);
    // The per-pixel offset is subtracted from the line's depth: 200 - 3 = 197, which beats 500 and
    // is stored.
    z[8] = 3;
    // The depth ring marks where the cursor meets the last pixel: ring entry 8 from the start.
    RLEBlitTransXlatZReadWrite<unsigned char>(xlat).Blit(dest.data(), line, 9, 3, 200, depth.At(0),
                                                         alpha.At(0), 1000, 0, z.data());
    std::vector<unsigned char> expected(9, 1);
    expected[8] = 107;
    EXPECT_EQ(dest, expected);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(depth.entries[size_t(i)], i == 8 ? 197 : 500) << i;
    // A run that reaches past the length ends the line without reading on.
    const unsigned char long_run[] = {4, 0, 20};
    std::vector<unsigned char> short_dest(6, 1);
    // This class tests no depth, so the offsets may be null. The run of 20 exceeds the 5 pixels
    // left, and the array holds no byte after it to read.
    RLEBlitTransXlat<unsigned char>(xlat).Blit(short_dest.data(), long_run, 6, 0, 0, depth.At(0), alpha.At(0),
                                               1000, 0, nullptr);
    EXPECT_EQ(short_dest, (std::vector<unsigned char>{104, 1, 1, 1, 1, 1}));
}

TEST(BlitterValues, WarpReadsDisplacedDestinationClampedToTheSpan) {
    Use_565();
    u16 xlat[256] = {};
    // The source adds nothing, so the result is half of whichever destination pixel was read.
    xlat[1] = 0;
    Ring depth(8, 0xFFFF);
    const unsigned char source[4] = {1, 1, 1, 1};
    // Order matters: pixel 2 must read pixel 3 before that is written. Read afterwards, it would
    // be halved twice to 0x39E7.
    u16 dest[4] = {0x0000, 0x0000, 0xFFFF, 0xFFFF};
    BlitTransLucent50ZReadWarp<u16>(xlat, 0x7BEF)
        .BlitForward(dest, source, 4, 0, depth.At(0), depth.At(0), 1000, 2);
    EXPECT_EQ(dest[0], 0x7BEF); // reads pixel 2
    EXPECT_EQ(dest[1], 0x7BEF); // reads pixel 3
    EXPECT_EQ(dest[2], 0x7BEF); // pixel 4 is past the span: reads pixel 3
    EXPECT_EQ(dest[3], 0x7BEF);
}

#if TV2_EDITION_QM
TEST(BlitterValues, OnlyTheThreeTintingClassesTint) {
    std::vector<u16> shades(256, 0x0100);
    u16 xlat[256];
    for (auto& x : xlat) x = 0x0100;
    const unsigned char source = 3;
    // The tint shares no bit with the shade 0x0100, so a tinted pixel reads 0x8101 and an untinted
    // one stays 0x0100.
    const u16 tint = 0x8001;
    auto line = [&](Blitter const& b) {
        // Two depth rings, because a depth-writing class stores 0 in the first and the second
        // draw, also at depth 0, would then tie and be hidden. The alpha ring is only read and can
        // be shared.
        Ring ring(4, 0xFFFF), alpha(4, 127), ring2(4, 0xFFFF);
        u16 p = 0;
        b.Blit_Copy_Tinted(&p, &source, 1, 0, ring.At(0), alpha.At(0), 1000, 0, tint);
        u16 q = 0;
        b.Blit_Move_Tinted(&q, &source, 1, 0, ring2.At(0), alpha.At(0), 1000, tint);
        EXPECT_EQ(p, q);
        return p;
    };
    EXPECT_EQ(line(BlitTransXlatAlphaZRead<u16>(shades.data(), 1)), 0x8101);
    EXPECT_EQ(line(BlitTransXlatAlpha<u16>(shades.data(), 1)), 0x0100);
    EXPECT_EQ(line(BlitTransXlatZRead<u16>(xlat)), 0x0100);
    EXPECT_EQ(line(BlitTransXlatAlphaZReadWrite<u16>(shades.data(), 1)), 0x0100);
    const unsigned char rle_line[] = {3};
    auto rle = [&](RLEBlitter const& b) {
        Ring ring(4, 0xFFFF), alpha(4, 127);
        u16 p = 0;
        b.Blit_Copy_Tinted(&p, rle_line, 1, 0, 0, ring.At(0), alpha.At(0), 1000, 0, nullptr, tint);
        return p;
    };
    EXPECT_EQ(rle(RLEBlitTransXlatAlphaZRead<u16>(shades.data(), 1)), 0x8101);
    EXPECT_EQ(rle(RLEBlitTransXlatAlphaZReadWrite<u16>(shades.data(), 1)), 0x8101);
    EXPECT_EQ(rle(RLEBlitTransXlatAlpha<u16>(shades.data(), 1)), 0x0100);
    // An identity remap leaves the index alone, so only a tint could change the result.
    unsigned char identity[256];
    for (int i = 0; i < 256; ++i) identity[i] = static_cast<unsigned char>(i);
    // The remapping class takes the address of the table pointer, not the table.
    unsigned char const* remap = identity;
    EXPECT_EQ(rle(RLEBlitTransZRemapXlatAlphaZRead<u16>(&remap, shades.data(), 1)), 0x0100);
}
#endif

} // namespace
