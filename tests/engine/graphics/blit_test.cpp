// Rectangle blits: clipping, direction, the calls a blitter receives, overlapping copies and the
// buffer round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/blit.h"
#include "graphics/blitter.h"
#include "graphics/blitters.h"
#include "graphics/bsurface.h"
#include "graphics/staticbuffer.h"
#include "graphics/zbuffer.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

TEST(BlitClip, CutsEqualRectanglesTogether) {
    // Rectangles are measured from the corner of their window, so a window at (50, 50) matters for
    // its size alone. With equal sizes, what one side loses the other loses too: a destination at
    // x -3 drops three columns, and the source starts at 3 with width 7. With unequal sizes the
    // cuts are not linked: in the last case the source keeps its corner (1, 1) though the
    // destination lost two columns and rows on that side.
    struct Case {
        TRect<int> dst, dst_window, src, src_window;
        bool ok;
        TRect<int> dst_out, src_out;
    } cases[] = {
        {{-3, 0, 10, 5}, {0, 0, 20, 20}, {0, 0, 10, 5}, {0, 0, 20, 20}, true, {0, 0, 7, 5}, {3, 0, 7, 5}},
        {{0, -2, 10, 5}, {0, 0, 20, 20}, {4, 4, 10, 5}, {0, 0, 20, 20}, true, {0, 0, 10, 3}, {4, 6, 10, 3}},
        {{15, 0, 10, 5}, {0, 0, 20, 20}, {0, 0, 10, 5}, {0, 0, 20, 20}, true, {15, 0, 5, 5}, {0, 0, 5, 5}},
        {{0, 0, 10, 5}, {0, 0, 20, 20}, {-4, 0, 10, 5}, {0, 0, 8, 8}, true, {4, 0, 6, 5}, {0, 0, 6, 5}},
        {{0, 0, 10, 5}, {50, 50, 20, 20}, {0, 6, 10, 5}, {0, 0, 8, 8}, true, {0, 0, 8, 2}, {0, 6, 8, 2}},
        {{30, 0, 10, 5}, {0, 0, 20, 20}, {0, 0, 10, 5}, {0, 0, 20, 20}, false, {}, {}},
        // Rectangles of different sizes are each cut to their own window's size.
        {{-2, -2, 6, 6}, {0, 0, 3, 3}, {1, 1, 30, 2}, {0, 0, 10, 10}, true, {0, 0, 3, 3}, {1, 1, 9, 2}},
    };
    for (const Case& c : cases) {
        // Blit_Clip cuts its arguments in place, so each case works on copies. What they hold
        // after a false result is left open.
        TRect<int> d = c.dst, s = c.src;
        EXPECT_EQ(Blit_Clip(d, c.dst_window, s, c.src_window), c.ok);
        if (c.ok) {
            EXPECT_EQ(d, c.dst_out);
            EXPECT_EQ(s, c.src_out);
        }
    }
}

// Copying within one surface must not overwrite source pixels still to be read. With the source a
// row above or, on the same rows, to the left, an overlapping copy has to run from the end back to
// the start. Blocks that do not overlap and separate surfaces go forwards.
TEST(PrepForBlit, DirectionAndLocks) {
    BSurface a(16, 16, 1), b(16, 16, 1);
    struct Case {
        BSurface* src;
        TRect<int> src_rect, dst_rect;
        bool backwards;
    } cases[] = {
        {&a, {0, 0, 4, 4}, {0, 1, 4, 4}, true},  // source a row above
        {&a, {0, 1, 4, 4}, {0, 0, 4, 4}, false}, // source a row below
        {&a, {0, 0, 4, 4}, {1, 0, 4, 4}, true},  // same rows, source to the left
        {&a, {1, 0, 4, 4}, {0, 0, 4, 4}, false}, // same rows, source to the right
        {&a, {0, 0, 4, 4}, {8, 8, 4, 4}, false}, // no overlap
        {&b, {0, 0, 4, 4}, {0, 1, 4, 4}, false}, // another surface
    };
    for (const Case& c : cases) {
        TRect<int> d = c.dst_rect, s = c.src_rect;
        // Seeded with the wrong answer, so that a flag left unwritten fails the test.
        bool backwards = !c.backwards;
        void *dp = nullptr, *sp = nullptr;
        ASSERT_TRUE(XSurface::Prep_For_Blit(a, d, *c.src, s, backwards, dp, sp));
        EXPECT_EQ(backwards, c.backwards);
        // Locking again is a way to get the expected address. The Unlock that follows pairs with
        // it and leaves the lock taken by Prep_For_Blit in place. When source and destination are
        // the same surface, that surface holds two locks.
        EXPECT_EQ(dp, a.Lock(d.Top_Left()));
        a.Unlock();
        EXPECT_EQ(sp, c.src->Lock(s.Top_Left()));
        c.src->Unlock();
        EXPECT_TRUE(a.Is_Locked() && c.src->Is_Locked()) << "both stay locked for the caller";
        a.Unlock();
        c.src->Unlock();
        EXPECT_FALSE(a.Is_Locked() || b.Is_Locked());
    }
    TRect<int> d{0, 0, 0, 4}, s{0, 0, 4, 4};
    bool backwards = true;
    void *dp, *sp;
    // An empty rectangle is refused without leaving a lock behind, so the caller has nothing to
    // unlock. The flag is reset to false and the destination pointer is null.
    EXPECT_FALSE(XSurface::Prep_For_Blit(a, d, b, s, backwards, dp, sp));
    EXPECT_FALSE(backwards);
    EXPECT_EQ(dp, nullptr);
    EXPECT_FALSE(a.Is_Locked() || b.Is_Locked());
    // A window reaching off the surface is cut; the rectangle comes back as the caller gave it.
    d = {3, 3, 4, 4};
    s = {0, 0, 4, 4};
    ASSERT_TRUE(XSurface::Prep_For_Blit(a, {-2, -2, 40, 40}, d, b, b.Get_Rect(), s, backwards, dp, sp));
    EXPECT_EQ(d, (TRect<int>{3, 3, 4, 4}));
    EXPECT_EQ(dp, a.Lock({1, 1}));
    // One Unlock for the address just fetched and one for the lock taken by Prep_For_Blit.
    a.Unlock();
    a.Unlock();
    b.Unlock();
}

// One blitter call as it arrived.
struct Call {
    const char* op;
    void* dest;
    const void* source;
    int length;
    int depth;
    BufferCursor depth_cursor, alpha_cursor;
    int intensity;
    int warp;
    unsigned tint;
    // The lists pushed below end before this member, so its initializer runs while the blitter is
    // being called and catches the global's value at that moment; after the blit the global is 0
    // again.
    int row_pixels = BlitRowPixels; // the destination row's pixels from the span's start
};

class Recorder : public Blitter {
public:
    // Mutable because the blitter's functions are const. Nothing is drawn here, so tests look at
    // the calls and not at the pixels.
    mutable std::vector<Call> calls;
    void BlitForward(void* d, void const* s, int n, int depth, BufferCursor z, BufferCursor a, int intensity,
                     int warp) const override {
        calls.push_back({"forward", d, s, n, depth, z, a, intensity, warp, 0});
    }
    void BlitBackward(void* d, void const* s, int n, int depth, BufferCursor z, BufferCursor a,
                      int intensity) const override {
        calls.push_back({"backward", d, s, n, depth, z, a, intensity, 0, 0});
    }
#if TV2_EDITION_QM
    void Blit_Copy_Tinted(void* d, void const* s, int n, int depth, BufferCursor z, BufferCursor a,
                          int intensity, int warp, unsigned short tint) const override {
        calls.push_back({"copy tinted", d, s, n, depth, z, a, intensity, warp, tint});
    }
    void Blit_Move_Tinted(void* d, void const* s, int n, int depth, BufferCursor z, BufferCursor a,
                          int intensity, unsigned short tint) const override {
        calls.push_back({"move tinted", d, s, n, depth, z, a, intensity, 0, tint});
    }
#endif
};

// Hides the difference between the editions from the tests: a tint reaches Bit_Blit in the one
// that has tinted calls, and the other gets a plain 0 as its last argument.
bool Call_Blit(Surface& dst, TRect<int> dst_rect, Surface& src, TRect<int> src_rect, Blitter const& blitter,
               int depth, ZGradientType gradient, int alpha, unsigned tint = 0) {
#if TV2_EDITION_QM
    return Bit_Blit(dst, dst_rect, src, src_rect, blitter, depth, gradient, alpha, int(tint));
#else
    (void)tint;
    return Bit_Blit(dst, dst_rect, src, src_rect, blitter, depth, gradient, alpha, 0);
#endif
}

// Installs depth and alpha rings for one test and takes them away after it.
struct Rings {
    // These members own the rings and the globals merely point at them, so a Rings object must
    // outlive the blits that use it. A ring left out sets its global to null.
    std::unique_ptr<ZBuffer> depth;
    std::unique_ptr<ABuffer> alpha;
    Rings(TRect<int> area, bool with_depth = true, bool with_alpha = true) {
        if (with_depth) depth = std::make_unique<ZBuffer>(area);
        if (with_alpha) alpha = std::make_unique<ABuffer>(area);
        DepthBuffer = depth.get();
        AlphaBuffer = alpha.get();
    }
    ~Rings() {
        // A destructor's body runs before the members are destroyed, so the globals are cleared
        // while the rings still exist and are not left pointing at freed memory. Other tests count
        // on finding no rings. The gradients are zeroed as well, since a test may have put in its
        // own.
        DepthBuffer = nullptr;
        AlphaBuffer = nullptr;
        std::memset(ZGradients, 0, sizeof ZGradients);
    }
};

// Both surfaces have the same pitch and both rectangles span the full width, so the eight rows lie
// end to end and go as one run of 32 x 8 = 256 pixels. On this path the depth adjust, the alpha
// level and the tint do not reach the blitter.
TEST(BitBlit, AContiguousCopyIsOneCall) {
    Rings rings({0, 0, 32, 32});
    BSurface dst(32, 32, 2), src(32, 32, 2);
    Recorder r;
    EXPECT_TRUE(Call_Blit(dst, {0, 4, 32, 8}, src, {0, 2, 32, 8}, r, 77, ZGRADIENT_3, 500, 9));
    ASSERT_EQ(r.calls.size(), 1u);
    const Call& c = r.calls[0];
    EXPECT_STREQ(c.op, "forward") << "the block path takes no tint";
    EXPECT_EQ(c.length, 32 * 8);
    EXPECT_EQ(c.intensity, 1000) << "whatever alpha level was passed";
    EXPECT_EQ(c.depth, 0);
    EXPECT_EQ(c.dest, dst.Lock({0, 4}));
    dst.Unlock();
    EXPECT_EQ(c.source, src.Lock({0, 2}));
    src.Unlock();
    // No ring positions: the blitter gets scratch entries of "nothing drawn" and "fully shown".
    auto* ring_start = reinterpret_cast<unsigned short*>(DepthBuffer->StoreStart);
    EXPECT_TRUE(c.depth_cursor.Position < ring_start || c.depth_cursor.Position >= ring_start + 32 * 32);
    EXPECT_EQ(*c.depth_cursor, 0xFFFF);
    EXPECT_EQ(*c.alpha_cursor, 127);
    EXPECT_FALSE(dst.Is_Locked() || src.Is_Locked());
}

// There is no Rings object here, so both globals are null. The rectangle is narrower than the
// surfaces, so each of the four rows is a call of its own, and this time the alpha level arrives
// as passed.
TEST(BitBlit, RowsWithoutRings) {
    BSurface dst(32, 32, 1), src(16, 16, 1);
    Recorder r;
    EXPECT_TRUE(Call_Blit(dst, {3, 5, 6, 4}, src, {1, 2, 6, 4}, r, 123, ZGRADIENT_0, 700));
    ASSERT_EQ(r.calls.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const Call& c = r.calls[size_t(i)];
        EXPECT_STREQ(c.op, "forward");
        EXPECT_EQ(c.length, 6);
        EXPECT_EQ(c.depth, 0) << "no depth ring: the depth adjust has no effect";
        EXPECT_EQ(c.intensity, 700);
#if TV2_EDITION_QM
        EXPECT_EQ(c.warp, i % 2 ? 3 : 0) << "from 0 without an alpha ring, turned by 3 every row";
#else
        EXPECT_EQ(c.warp, 0);
#endif
        EXPECT_EQ(c.dest, dst.Lock({3, 5 + i}));
        dst.Unlock();
        EXPECT_EQ(c.source, src.Lock({1, 2 + i}));
        src.Unlock();
        ASSERT_TRUE(c.depth_cursor.Is_Valid() && c.alpha_cursor.Is_Valid());
        // A blitter that reads depth steps through one entry for each pixel, so the scratch row
        // has to cover the whole span.
        EXPECT_GE(c.depth_cursor.End - c.depth_cursor.Start, 6) << "a scratch row as long as the span";
        EXPECT_EQ(*c.depth_cursor, 0xFFFF);
        EXPECT_EQ(*c.alpha_cursor, 127);
    }
    // Rectangles of different sizes never give a row longer than the narrower one.
    r.calls.clear();
    // Width and height are limited separately: 4 columns come from the destination, 2 rows from
    // the source.
    EXPECT_TRUE(Call_Blit(dst, {0, 0, 4, 3}, src, {0, 0, 9, 2}, r, 0, ZGRADIENT_3, 1000));
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].length, 4);
}

TEST(BitBlit, RowsKnowTheDestinationRowsEnd) {
    BSurface dst(32, 8, 1), src(16, 8, 1);
    Recorder r;
    // The span is 6 pixels long, but the row runs on to the surface's edge: 32 - 3 = 29 pixels
    // from the span's start.
    EXPECT_TRUE(Call_Blit(dst, {3, 1, 6, 2}, src, {0, 0, 6, 2}, r, 0, ZGRADIENT_3, 1000));
    ASSERT_EQ(r.calls.size(), 2u);
    for (const Call& c : r.calls) EXPECT_EQ(c.row_pixels, 32 - 3);
    EXPECT_EQ(BlitRowPixels, 0) << "a span drawn on its own is bounded by itself";
}

TEST(BitBlit, EqualPitchesOfUnequalPixelsCopyRowByRow) {
    // A byte source 32 wide has the pitch of a 16-bit destination 16 wide, but its rows hold
    // twice the pixels: one call over the block would read the source's rows as if they were one.
    BSurface dst(16, 4, 2), src(32, 4, 1);
    // The case depends on equal pitches, 16 x 2 = 32 x 1, so the setup itself is asserted first.
    ASSERT_EQ(dst.Stride(), src.Stride());
    Recorder r;
    EXPECT_TRUE(Call_Blit(dst, {0, 0, 16, 4}, src, {0, 0, 16, 4}, r, 0, ZGRADIENT_3, 1000));
    ASSERT_EQ(r.calls.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.calls[size_t(i)].length, 16);
        EXPECT_EQ(r.calls[size_t(i)].source, src.Lock({0, i}));
        src.Unlock();
    }
}

#if TV2_EDITION_QM
TEST(BitBlit, ADisplacedRowReadsOnToTheRowsEnd) {
    gfxtest::Use_565();
    // The second row is displaced by 3 (no alpha ring: 0, then 0 xor 3). Index 1 translates to
    // black, so each pixel becomes half the destination pixel it reads.
    unsigned short xlat[256] = {};
    // 0x7BEF clears the top bit of each 5-6-5 channel, where a right shift by one drops the lowest
    // bit of the channel above. Shift and mask together halve all three channels at once.
    const BlitTransLucent50ZReadWarp<unsigned short> warp(xlat, 0x7BEF);
    struct Case {
        int x;
        // The pixel read is min(x + i + 3, 7): at x 2 the four reads would be 5, 6, 7 and 8, and
        // the last is held at 7.
        int read[4]; // the pixel of the row each of the four reads
    } cases[] = {
        {0, {3, 4, 5, 6}}, // past the span, within the row
        {2, {5, 6, 7, 7}}, // the last reads stop at the row's last pixel
        {4, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        BSurface dst(8, 2, 2), src(4, 2, 1);
        src.Fill(1);
        unsigned short row[8];
        for (int k = 0; k < 8; ++k) {
            // Green and blue hold 2(k + 1), which halves to k + 1 without loss, so the result
            // tells which pixel was read.
            row[k] = static_cast<unsigned short>(0x0842 * (k + 1));
            dst.Put_Pixel({k, 1}, row[k]);
        }
        EXPECT_TRUE(Call_Blit(dst, {c.x, 0, 4, 2}, src, {0, 0, 4, 2}, warp, 0, ZGRADIENT_3, 1000));
        // A pixel is read at or right of the one being written, so a left-to-right pass meets
        // pixels not yet changed, and the expected values can come from the row as it was filled.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dst.Get_Pixel({c.x + i, 1}), (row[c.read[i]] >> 1) & 0x7BEF)
                << "x " << c.x << " pixel " << i;
    }
}
#endif

struct DepthCase {
    const char* name;
    ZGradientClass gradient;
    int adjust;
    TRect<int> dst;
    std::vector<int> depths;
};

// In the second case a quantum of 0 turns the base depth into 0, while the step of 3 is still
// added on the third row.
TEST(BitBlit, RowDepthsAlongTheGradients) {
    const DepthCase cases[] = {
        // 32768 - 5 + 10 = 32773, down to a multiple of 4; one step of 3 every second row.
        {"top-anchored", {0, 4, 1, 2, 3, 1, {}}, 10, {2, 5, 4, 4}, {32772, 32772, 32775, 32775}},
        {"top-anchored quantum 0", {0, 0, 1, 2, 3, 1, {}}, 10, {2, 5, 4, 3}, {0, 0, 3}},
        // a = 32768 + 1 - (2 + 4) = 32763, k = 3: 32763 - 4 / 3 - 32763 % 3 = 32762; r = 1,
        // the accumulator starts at 2.
        {"bottom-anchored", {0, 0, 1, 3, 1, 0, {}}, 0, {0, 2, 4, 4}, {32762, 32763, 32763, 32763}},
        // k = 0 and every division by zero is 0 (the remainder is the dividend): the depth is 0
        // and the accumulator starts at -4 and never reaches the limit.
        {"bottom-anchored denominator 0", {0, 0, 0, 0, 5, 0, {}}, 0, {0, 2, 4, 4}, {0, 0, 0, 0}},
    };
    for (const DepthCase& c : cases) {
        Rings rings({0, 0, 32, 32});
        // ZGRADIENT_1 picks this entry. It is set inside the loop because the Rings object of each
        // pass zeroes the whole table when it goes.
        ZGradients[1] = c.gradient;
        BSurface dst(32, 32, 2), src(32, 32, 2);
        Recorder r;
        EXPECT_TRUE(
            Call_Blit(dst, c.dst, src, {0, 0, c.dst.Width, c.dst.Height}, r, c.adjust, ZGRADIENT_1, 1000));
        ASSERT_EQ(r.calls.size(), c.depths.size()) << c.name;
        for (size_t i = 0; i < c.depths.size(); ++i) {
            EXPECT_EQ(r.calls[i].depth, c.depths[i]) << c.name << " row " << i;
            Point2D at{c.dst.X, c.dst.Y + int(i)};
            EXPECT_EQ(r.calls[i].depth_cursor.Position, DepthBuffer->Get_Buffer_Offset(at)) << c.name;
            EXPECT_EQ(r.calls[i].alpha_cursor.Position, AlphaBuffer->Get_Buffer_Offset(at)) << c.name;
            EXPECT_EQ(r.calls[i].depth_cursor.Start,
                      reinterpret_cast<unsigned short*>(DepthBuffer->StoreStart));
        }
    }
}

TEST(BitBlit, RingPositionsWrapAndCountFromTheAreaTop) {
    Rings rings({0, 10, 8, 4});
    // Panning moves the rings' start within their storage, so a position worked out as a plain
    // offset from the storage's beginning would be wrong. The area's top is 10, so surface row 11
    // is ring row 1.
    DepthBuffer->Pan(0, 3, 0xFFFF);
    AlphaBuffer->Pan(0, 3, 127);
    BSurface dst(8, 32, 1), src(4, 4, 1);
    Recorder r;
    EXPECT_TRUE(Call_Blit(dst, {1, 11, 4, 3}, src, {0, 0, 4, 3}, r, 0, ZGRADIENT_3, 1000));
    ASSERT_EQ(r.calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.calls[size_t(i)].depth_cursor.Position, DepthBuffer->Get_Buffer_Offset({1, 1 + i}));
        EXPECT_EQ(r.calls[size_t(i)].alpha_cursor.Position, AlphaBuffer->Get_Buffer_Offset({1, 1 + i}));
    }
}

#if TV2_EDITION_QM
TEST(BitBlit, TintAndDisplacement) {
    // The alpha ring alone is installed: with it the displacement starts from the position drawn
    // at, where without one it starts at 0.
    Rings rings({0, 0, 32, 32}, false, true);
    BSurface dst(32, 32, 2), src(32, 32, 2);
    Recorder r;
    EXPECT_TRUE(Call_Blit(dst, {3, 6, 4, 3}, src, {0, 0, 4, 3}, r, 0, ZGRADIENT_3, 1000, 0x0841));
    ASSERT_EQ(r.calls.size(), 3u);
    // r = 6, c = 3: (6 mod 2) * 2 + ((3 xor 6) mod 2) = 1, then xor 3 after every row.
    const int warps[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(r.calls[size_t(i)].op, "copy tinted");
        EXPECT_EQ(r.calls[size_t(i)].tint, 0x0841u);
        EXPECT_EQ(r.calls[size_t(i)].warp, warps[i]);
    }
    r.calls.clear();
    // One row lower and with tint 0: the plain call is used, so 0 means no tint.
    EXPECT_TRUE(Call_Blit(dst, {3, 7, 4, 3}, src, {0, 0, 4, 3}, r, 0, ZGRADIENT_3, 1000, 0));
    EXPECT_STREQ(r.calls[0].op, "forward");
    EXPECT_EQ(r.calls[0].warp, 2) << "r = 7, c = 3: 1 * 2 + (4 mod 2)";
}
#endif

// The destination covers rows 3 to 6 and the source 2 to 5. Starting at the top would write row 3
// before it had been read as the source of row 4, so the copy starts with row 6. The second blit
// moves the block up and can start at the top.
TEST(BitBlit, OverlapWithinOneSurfaceRunsBottomUp) {
    BSurface s(16, 16, 1);
    Recorder r;
    EXPECT_TRUE(Call_Blit(s, {2, 3, 5, 4}, s, {2, 2, 5, 4}, r, 0, ZGRADIENT_3, 1000));
    ASSERT_EQ(r.calls.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(r.calls[size_t(i)].op, "backward");
        EXPECT_EQ(r.calls[size_t(i)].dest, s.Lock({2, 6 - i})) << "from the last row up";
        s.Unlock();
    }
    r.calls.clear();
    EXPECT_TRUE(Call_Blit(s, {2, 2, 5, 4}, s, {2, 3, 5, 4}, r, 0, ZGRADIENT_3, 1000));
    EXPECT_STREQ(r.calls[0].op, "forward");
    EXPECT_EQ(r.calls[0].dest, s.Lock({2, 2}));
    s.Unlock();
}

struct MoveCase {
    TRect<int> from;
    Point2D to;
};

TEST(BitBlit, OverlappingCopiesEqualACopyThroughASecondSurface) {
    const MoveCase moves[] = {
        {{2, 2, 9, 7}, {2, 3}},
        {{2, 3, 9, 7}, {2, 2}},
        {{2, 2, 9, 7}, {3, 2}},
        {{3, 2, 9, 7}, {2, 2}},
        {{0, 0, 16, 8}, {0, 1}},
        {{1, 1, 9, 7}, {4, 3}},
        {{4, 4, 9, 7}, {1, 2}},
        {{0, 0, 16, 16}, {0, 0}},
        // Side by side: the blocks' rows interleave, no row meets its own source.
        {{8, 4, 5, 8}, {0, 0}},
        {{1, 6, 6, 8}, {9, 1}},
        {{3, 3, 7, 9}, {3, 3}},
        {{9, 2, 7, 5}, {2, 4}},
    };
    for (int bpp : {1, 2})
        for (bool trans : {false, true})
            for (const MoveCase& m : moves) {
                // s is copied onto itself, copy becomes the expected picture, and through takes
                // the block out before any of it is overwritten.
                BSurface s(16, 16, bpp), copy(16, 16, bpp), through(16, 16, bpp);
                gfxtest::Fill_Pattern(s, 7);
                copy.Blit_From(s, false, false);
                TRect<int> to{m.to.X, m.to.Y, m.from.Width, m.from.Height};
                // The expected picture: out through a second surface and back.
                through.Blit_From({0, 0, m.from.Width, m.from.Height}, copy, m.from, false, false);
                // Transparency is applied in this second step alone: the first has to carry the
                // clear pixels over as they are, or through would keep its own contents in their
                // place.
                copy.Blit_From(to, through, {0, 0, m.from.Width, m.from.Height}, trans, false);
                EXPECT_TRUE(s.Blit_From(to, s, m.from, trans, false));
                EXPECT_EQ(gfxtest::Frame_Of(s), gfxtest::Frame_Of(copy))
                    << "bpp " << bpp << " trans " << trans << " from " << m.from.X << "," << m.from.Y
                    << " to " << m.to.X << "," << m.to.Y;
                EXPECT_FALSE(s.Is_Locked());
            }
}

TEST(BlitFrom, ClipsAgainstWindowsAndSurfaces) {
    BSurface dst(10, 10, 2), src(10, 10, 2);
    gfxtest::Fill_Pattern(src, 3);
    dst.Fill(0);
    // A destination starting at x = -3 copies from source column 3 into column 0.
    EXPECT_TRUE(dst.Blit_From({-3, 0, 10, 10}, src, {0, 0, 10, 10}, false, false));
    // Three of the ten columns are lost, so 0 to 6 receive source columns 3 to 9, and 7 to 9 keep
    // the fill.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(dst.Get_Pixel({x, y}), x < 7 ? src.Get_Pixel({x + 3, y}) : 0) << x << "," << y;
    // Windows measure the rectangles, also windows larger than either surface; nothing outside
    // the surfaces is read or written.
    struct Case {
        // dst_at, src_at, width and height give the part that should be copied, in surface
        // coordinates. In the second case the destination is -50 + 52 = 2 and -50 + 53 = 3, the
        // source -20 + 21 = 1 and -20 + 22 = 2. In the third the destination starts at 8, so two
        // of the four columns and rows fit.
        TRect<int> dst_window, dst, src_window, src;
        Point2D dst_at, src_at;
        int width, height;
    } cases[] = {
        {{2, 3, 6, 6}, {1, 1, 2, 2}, {4, 4, 6, 6}, {0, 0, 2, 2}, {3, 4}, {4, 4}, 2, 2},
        {{-50, -50, 200, 200}, {52, 53, 4, 4}, {-20, -20, 100, 100}, {21, 22, 4, 4}, {2, 3}, {1, 2}, 4, 4},
        {{-50, -50, 200, 200}, {58, 58, 4, 4}, {-20, -20, 100, 100}, {21, 22, 4, 4}, {8, 8}, {1, 2}, 2, 2},
    };
    for (const Case& c : cases) {
        dst.Fill(0);
        EXPECT_TRUE(dst.Blit_From(c.dst_window, c.dst, src, c.src_window, c.src, false, false));
        BSurface expected(10, 10, 2);
        expected.Fill(0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                expected.Put_Pixel({c.dst_at.X + x, c.dst_at.Y + y},
                                   src.Get_Pixel({c.src_at.X + x, c.src_at.Y + y}));
        EXPECT_EQ(gfxtest::Frame_Of(dst), gfxtest::Frame_Of(expected)) << c.dst.X;
    }
    dst.Fill(0);
    // The destination starts at -50 + 48 = -2, so it loses two columns and keeps ten. The source
    // part then begins at -20 + 2 = -18 and ends at -9, left of its surface, although the full 40
    // columns would have reached it. The rows go the same way.
    EXPECT_FALSE(dst.Blit_From({-50, -50, 200, 200}, {48, 48, 40, 40}, src, {-20, -20, 100, 100},
                               {0, 0, 40, 40}, false, false))
        << "the source part lies wholly off its surface";
    EXPECT_TRUE(gfxtest::Set_Pixels(dst).empty());
    EXPECT_FALSE(dst.Is_Locked() || src.Is_Locked());
}

// Counts the calls that reach the windowed copy through the virtual table.
class Counting : public BSurface {
public:
    Counting() : BSurface(8, 8, 1) {}
    int windowed = 0, rectangles = 0;
    using BSurface::Blit_From;
    // Naming BSurface calls the base directly; a plain call would come back to this override
    // without end. The using line keeps the whole-surface form callable, which the two overrides
    // would otherwise hide.
    bool Blit_From(TRect<int> const& dw, TRect<int> const& dr, Surface& s, TRect<int> const& sw,
                   TRect<int> const& sr, bool t, bool f) override {
        ++windowed;
        return BSurface::Blit_From(dw, dr, s, sw, sr, t, f);
    }
    bool Blit_From(TRect<int> const& dr, Surface& s, TRect<int> const& sr, bool t, bool f) override {
        ++rectangles;
        return BSurface::Blit_From(dr, s, sr, t, f);
    }
};

TEST(BlitFrom, RectangleFormCallsTheWindowedCopyDirectly) {
    Counting c;
    BSurface src(8, 8, 1);
    gfxtest::Fill_Pattern(src, 5);
    EXPECT_TRUE(c.Blit_From(src, false, false));
    EXPECT_EQ(c.rectangles, 1) << "the whole-surface form goes through the rectangle form";
    // A class that overrides the windowed form alone therefore does not see copies made through
    // the other two forms.
    EXPECT_EQ(c.windowed, 0) << "which does not come back through the virtual table";
    EXPECT_EQ(gfxtest::Frame_Of(c), gfxtest::Frame_Of(src));
}

TEST(Buffers, RoundTripsAtEightAndSixteenBits) {
    for (int bpp : {1, 2}) {
        BSurface s(20, 12, bpp), saved(20, 12, bpp);
        gfxtest::Fill_Pattern(s, 11);
        saved.Blit_From(s, false, false);
        const TRect<int> rect{3, 2, 9, 7};
        EXPECT_EQ(Buffer_Size(s, 9, 7), 9 * 7 * bpp);
        Buffer buffer(Buffer_Size(s, 9, 7));
        ASSERT_TRUE(To_Buffer(s, rect, buffer));
        const unsigned char* packed = static_cast<const unsigned char*>(buffer.Get_Buffer());
        // Row 4 of the surface is row 2 of the rectangle, whose top is 2, so its packed copy
        // begins 2 x 9 pixels into the buffer.
        const unsigned char* row = static_cast<const unsigned char*>(s.Lock({3, 4}));
        EXPECT_EQ(std::memcmp(packed + 2 * 9 * bpp, row, size_t(9 * bpp)), 0) << "rows packed without gaps";
        s.Unlock();
        // Cleared in between, so that a restore which did nothing could not pass.
        s.Fill_Rect(rect, 0);
        ASSERT_TRUE(From_Buffer(s, rect, buffer));
        EXPECT_EQ(gfxtest::Frame_Of(s), gfxtest::Frame_Of(saved)) << bpp;
        EXPECT_FALSE(To_Buffer(s, {3, 2, 0, 7}, buffer));
        EXPECT_FALSE(From_Buffer(s, {3, 2, 9, -1}, buffer));
        Buffer small(10);
        EXPECT_FALSE(To_Buffer(s, rect, small)) << "a buffer known to be too small is refused";
        EXPECT_FALSE(s.Is_Locked());
    }
}

// Decodes zero-run rows as the transparent RLE copy does, and records each call.
class RLERecorder : public RLEBlitter {
public:
    struct RCall {
        void* dest;
        const void* source;
        int length, skip, depth;
        const void* zadjust;
        int row_pixels;
    };
    mutable std::vector<RCall> calls;
    // A nonzero byte is one pixel; a zero byte is followed by the length of a run of clear pixels.
    // skip counts decoded pixels, not bytes. For 5 0 3 7 with skip 2 and length 3, the 5 is column
    // 0 and passed over, the run covers columns 1 to 3, and the 7 at column 4 is written to
    // position 2 of the destination.
    void Blit(void* dest, void const* source, int length, int skip, int depth, BufferCursor, BufferCursor,
              int, int, void const* zadjust) const override {
        calls.push_back({dest, source, length, skip, depth, zadjust, BlitRowPixels});
        unsigned char* d = static_cast<unsigned char*>(dest);
        const unsigned char* s = static_cast<const unsigned char*>(source);
        int x = 0;
        while (x < skip + length) {
            unsigned char b = *s++;
            int run = 1;
            if (b == 0) run = *s++;
            for (int i = 0; i < run && x < skip + length; ++i, ++x)
                if (b != 0 && x >= skip) d[x - skip] = b;
        }
    }
#if TV2_EDITION_QM
    // Passed on with the tint dropped, so the same checks hold in both editions.
    void Blit_Copy_Tinted(void* dest, void const* source, int length, int skip, int depth, BufferCursor z,
                          BufferCursor a, int i, int w, void const* zadjust, unsigned short) const override {
        Blit(dest, source, length, skip, depth, z, a, i, w, zadjust);
    }
#endif
};

TEST(RLEBlit, DrawsStoredImagesClippedAndFromTheirRows) {
    BSurface image(12, 9, 1);
    gfxtest::Fill_Pattern(image, 21);
    StaticBufferClass arena(4096);
    StaticBufferClass::Entry* entry = arena.Add(image, image.Get_Rect(), 0, 0);
    ASSERT_NE(entry, nullptr);
    // The encoded rows as a surface of their own.
    const int encoded_size = int(arena.FillPoint - entry->Rows);
    // One row as wide as the encoded bytes, laid over the arena's own memory: the source pointers
    // checked below point into entry->Rows. The size runs to the arena's fill point, which works
    // because the arena holds this one entry.
    BSurface encoded(encoded_size, 1, 1, entry->Rows);
    struct Case {
        // first_row and first_column are what is cut off above and left: a destination at y 7 in a
        // window at -10 lies at -3, so three rows are skipped, and x 6 - 10 = -4 skips four
        // columns.
        TRect<int> dst_window, dst;
        int first_row, first_column;
    } cases[] = {
        {{0, 0, 30, 30}, {5, 4, 12, 9}, 0, 0},     {{0, 0, 30, 30}, {5, -3, 12, 9}, 3, 0},
        {{0, 0, 30, 30}, {-4, 2, 12, 9}, 0, 4},    {{-10, -10, 60, 60}, {10, 10, 12, 9}, 0, 0},
        {{-10, -10, 60, 60}, {6, 7, 12, 9}, 3, 4},
    };
    for (const Case& c : cases) {
        BSurface dst(30, 30, 1), expected(30, 30, 1);
        dst.Fill(0);
        expected.Fill(0);
        RLERecorder r;
        ASSERT_TRUE(RLE_Blit(dst, c.dst_window, c.dst, encoded, image.Get_Rect(), image.Get_Rect(), r, 0,
                             ZGRADIENT_3, 1000, 0, nullptr, Point2D{0, 0}
#if TV2_EDITION_QM
                             ,
                             0
#endif
                             ));
        // The same picture copied transparently from the image itself.
        expected.Blit_From(c.dst_window, c.dst, image, image.Get_Rect(), image.Get_Rect(), true, false);
        EXPECT_EQ(gfxtest::Frame_Of(dst), gfxtest::Frame_Of(expected)) << c.dst.X << "," << c.dst.Y;
        ASSERT_FALSE(r.calls.empty());
        const unsigned char* row = entry->Rows;
        // A row begins with a two-byte count, low byte first, that includes those two bytes, so
        // adding it leads to the next row. Rows vary in length, so row 3 is found by stepping
        // through the ones before it.
        for (int i = 0; i < c.first_row; ++i) row += row[0] | row[1] << 8;
        EXPECT_EQ(r.calls[0].source, row + 2) << "rows skipped by their counts";
        EXPECT_EQ(r.calls[0].skip, c.first_column);
        EXPECT_EQ(r.calls[0].depth, 0);
        EXPECT_NE(r.calls[0].zadjust, nullptr) << "a depth shape of zeros, never null";
        EXPECT_FALSE(dst.Is_Locked() || encoded.Is_Locked());
    }
}

TEST(RLEBlit, SkipsTheClippedCornerLessTheSourceWindows) {
    BSurface image(12, 9, 1);
    gfxtest::Fill_Pattern(image, 5);
    StaticBufferClass arena(4096);
    StaticBufferClass::Entry* entry = arena.Add(image, image.Get_Rect(), 0, 0);
    ASSERT_NE(entry, nullptr);
    BSurface encoded(int(arena.FillPoint - entry->Rows), 1, 1, entry->Rows);
    // The destination lives just as long as the lambda's call, so the recorded dest pointers are
    // dead afterwards; the checks below keep to source, skip and row_pixels.
    auto blit = [&](TRect<int> src_window, TRect<int> src, RLERecorder& r) {
        BSurface dst(30, 30, 1);
        return RLE_Blit(dst, dst.Get_Rect(), {5, 5, src.Width, src.Height}, encoded, src_window, src, r, 0,
                        ZGRADIENT_3, 1000, 0, nullptr, Point2D{0, 0}
#if TV2_EDITION_QM
                        ,
                        0
#endif
        );
    };
    RLERecorder r;
    // Corner (3, 2) of a window at (2, 1): one column and one row passed over.
    ASSERT_TRUE(blit({2, 1, 10, 8}, {3, 2, 6, 4}, r));
    ASSERT_EQ(r.calls.size(), 4u);
    const unsigned char* row = entry->Rows;
    row += row[0] | row[1] << 8;
    EXPECT_EQ(r.calls[0].source, row + 2);
    EXPECT_EQ(r.calls[0].skip, 1);
    for (const auto& c : r.calls) EXPECT_EQ(c.row_pixels, 30 - 5) << "the row's end, not the span's";
    EXPECT_EQ(BlitRowPixels, 0);
    // A corner left of or above its window has no encoded column or row to start from.
    r.calls.clear();
    // Here x 1 lies left of the window's 2, and in the next call y 0 lies above its 1. Both are
    // refused before the blitter is called.
    EXPECT_FALSE(blit({2, 1, 10, 8}, {1, 2, 6, 4}, r));
    EXPECT_FALSE(blit({2, 1, 10, 8}, {3, 0, 6, 4}, r));
    EXPECT_TRUE(r.calls.empty());
}

// A run-length blitter that reads no depth, alpha or destination draws the same pixels whether
// the depth and alpha rings are in place or not, and leaves both rings as they were: the
// vehicles' scratch surface is drawn so while the view's rings exist.
TEST(RLEBlit, RowsThatReadNoBufferIgnoreTheRings) {
    BSurface image(12, 9, 1);
    gfxtest::Fill_Pattern(image, 33);
    StaticBufferClass arena(4096);
    StaticBufferClass::Entry* entry = arena.Add(image, image.Get_Rect(), 0, 0);
    ASSERT_NE(entry, nullptr);
    BSurface encoded(int(arena.FillPoint - entry->Rows), 1, 1, entry->Rows);
    unsigned char xlat[256];
    for (int i = 0; i < 256; ++i) xlat[i] = static_cast<unsigned char>(255 - i);
    const RLELineBlitter<unsigned char, BLITOP_XLAT, BLITZ_NONE, false> blitter(xlat);
    // Each draw gets a fresh surface filled with 7, so the draws with and without rings start
    // alike, and a clear pixel wrongly written as 0 would show against the fill.
    auto draw = [&](TRect<int> const& dst_rect) {
        auto dst = std::make_unique<BSurface>(30, 30, 1);
        dst->Fill(7);
        EXPECT_TRUE(RLE_Blit(*dst, dst->Get_Rect(), dst_rect, encoded, image.Get_Rect(), image.Get_Rect(),
                             blitter, 40, ZGRADIENT_3, 1000, 0, nullptr, Point2D{0, 0}
#if TV2_EDITION_QM
                             ,
                             0
#endif
                             ));
        return gfxtest::Frame_Of(*dst);
    };
    // The pointer is used throughout the loop, so the image stays locked until after it.
    const unsigned char* pixels = static_cast<const unsigned char*>(image.Lock({0, 0}));
    const int pitch = image.Stride();
    // One position lies inside, one is cut at the left and top, and one at the right and bottom,
    // where 22 + 12 and 25 + 9 both reach 34 on a surface of 30.
    for (TRect<int> const dst_rect :
         {TRect<int>{5, 4, 12, 9}, TRect<int>{-4, -3, 12, 9}, TRect<int>{22, 25, 12, 9}}) {
        // The image translated where it is not clear, the fill elsewhere.
        std::vector<uint8_t> want(30 * 30, 7);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) {
                const int tx = dst_rect.X + x, ty = dst_rect.Y + y;
                const unsigned char v = pixels[y * pitch + x];
                if (tx >= 0 && tx < 30 && ty >= 0 && ty < 30 && v != 0) want[size_t(ty * 30 + tx)] = 255 - v;
            }
        EXPECT_EQ(draw(dst_rect).pixels, want) << dst_rect.X << "," << dst_rect.Y;
        // This has to come after the first draw, which runs without rings, and before the second.
        // The rings go at the end of the pass, so the next pass starts without them again.
        Rings rings({0, 0, 30, 30});
        // These values differ from the 0xFFFF and 127 used for scratch entries, so a ring
        // overwritten with those would show.
        rings.depth->Fill(0x1234);
        rings.alpha->Fill(99);
        auto ring = [](ZBuffer const* b) {
            auto const* p = reinterpret_cast<unsigned short const*>(b->StoreStart);
            return std::vector<unsigned short>(p, p + b->StoreSize / 2);
        };
        const std::vector<unsigned short> depth_before = ring(DepthBuffer), alpha_before = ring(AlphaBuffer);
        EXPECT_EQ(draw(dst_rect).pixels, want) << dst_rect.X << "," << dst_rect.Y << " with the rings";
        EXPECT_EQ(ring(DepthBuffer), depth_before);
        EXPECT_EQ(ring(AlphaBuffer), alpha_before);
    }
    image.Unlock();
}

} // namespace
