// Every processor-specific set of span loops this machine runs, pixel for pixel against the
// portable loops: random surfaces, pitches, clip rectangles and transparency patterns through
// the surface copies and the drawer's blitters, and spans that overlap their source.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "graphics/blit.h"
#include "graphics/blitter.h"
#include "graphics/blitters.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/spans.h"
#include "tests/engine/graphics/graphics_test.h"

namespace {

std::vector<SpanKernels const*> Fast_Sets() {
    SpanKernels const* sets[8];
    const int n = Available_Span_Kernels(sets, 8);
    return std::vector<SpanKernels const*>(sets + 1, sets + n);
}

SpanKernels const& Portable_Set() {
    SpanKernels const* sets[8];
    Available_Span_Kernels(sets, 8);
    return *sets[0];
}

// Every set, the portable loops first.
std::vector<SpanKernels const*> Every_Set() {
    std::vector<SpanKernels const*> sets = Fast_Sets();
    sets.insert(sets.begin(), &Portable_Set());
    return sets;
}

// A colour table without 0, so that a stored pixel can be told from one left alone.
std::vector<unsigned short> Random_Colours(std::mt19937& rng) {
    std::vector<unsigned short> xlat(256);
    for (auto& v : xlat) v = static_cast<unsigned short>(1 + rng() % 0xFFFF);
    return xlat;
}

// Puts back the set that was in use when the test began.
struct KeepSpans {
    SpanKernels const& before = Span_Kernels();
    ~KeepSpans() { Use_Span_Kernels(before); }
};

// Source bytes in one of the shapes drawing meets: runs of clear and opaque pixels, scattered
// clear pixels, all clear or none clear.
void Fill_Indices(std::mt19937& rng, unsigned char* p, size_t n, int pattern) {
    size_t i = 0;
    while (i < n) {
        const size_t run = 1 + rng() % 40;
        const bool clear = pattern == 0 ? (rng() & 1) : pattern == 1 ? rng() % 4 == 0 : pattern == 2;
        for (size_t k = 0; k < run && i < n; ++k, ++i) {
            const bool hole = pattern == 1 ? rng() % 4 == 0 : clear;
            p[i] = hole ? 0 : static_cast<unsigned char>(1 + rng() % 255);
        }
    }
}

void Fill_Surface(std::mt19937& rng, BSurface& s, int pattern) {
    auto* p = static_cast<unsigned char*>(s.Lock({0, 0}));
    const size_t bytes = size_t(s.Stride()) * size_t(s.Get_Height());
    if (s.Bytes_Per_Pixel() == 1) {
        Fill_Indices(rng, p, bytes, pattern);
    } else {
        // 16-bit pixels: zero where the index pattern is clear, else any value but 0.
        std::vector<unsigned char> holes(bytes / 2);
        Fill_Indices(rng, holes.data(), holes.size(), pattern);
        for (size_t i = 0; i < holes.size(); ++i) {
            const unsigned short v = holes[i] == 0 ? 0 : static_cast<unsigned short>(1 + rng() % 0xFFFF);
            std::memcpy(p + 2 * i, &v, 2);
        }
    }
    s.Unlock();
}

std::vector<unsigned char> Bytes_Of(BSurface& s) {
    auto* p = static_cast<unsigned char*>(s.Lock({0, 0}));
    std::vector<unsigned char> out(p, p + size_t(s.Stride()) * size_t(s.Get_Height()));
    s.Unlock();
    return out;
}

void Set_Bytes(BSurface& s, std::vector<unsigned char> const& bytes) {
    std::memcpy(s.Lock({0, 0}), bytes.data(), bytes.size());
    s.Unlock();
}

// The model of a translated transparent copy into `expected` (the destination's bytes before it):
// the rectangles clipped as the copy clips them, each pixel its index's colour or, where the index
// is 0, what was there. `indices` holds the source's rows `width` apart; false when nothing shows.
bool Translated_Model(std::vector<unsigned char>& expected, BSurface& dest, TRect<int> d, BSurface& source,
                      TRect<int> s, unsigned char const* indices, int width,
                      std::vector<unsigned short> const& xlat) {
    if (!Blit_Clip(d, dest.Get_Rect(), s, source.Get_Rect())) return false;
    const int w = s.Width < d.Width ? s.Width : d.Width;
    const int h = s.Height < d.Height ? s.Height : d.Height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char index = indices[size_t(s.Y + y) * size_t(width) + size_t(s.X + x)];
            if (index == 0) continue;
            const size_t at = size_t(d.Y + y) * size_t(dest.Stride()) + 2 * size_t(d.X + x);
            std::memcpy(&expected[at], &xlat[index], 2);
        }
    return true;
}

TRect<int> Random_Rect(std::mt19937& rng, int w, int h) {
    // Past the edges at times, so that the clipping takes part.
    const int x = int(rng() % unsigned(w + 8)) - 4, y = int(rng() % unsigned(h + 8)) - 4;
    return {x, y, 1 + int(rng() % unsigned(w + 4)), 1 + int(rng() % unsigned(h + 4))};
}

// Runs `draw` from the same start under the portable set and under each fast set and compares
// the destination bytes.
template <class Setup, class Draw>
void Expect_Same_Pixels(BSurface& dest, Setup setup, Draw draw, std::string const& what) {
    KeepSpans keep;
    setup();
    Use_Span_Kernels(Portable_Set());
    draw();
    const std::vector<unsigned char> expected = Bytes_Of(dest);
    for (SpanKernels const* set : Fast_Sets()) {
        setup();
        Use_Span_Kernels(*set);
        draw();
        ASSERT_EQ(Bytes_Of(dest), expected) << set->Name << ": " << what;
    }
}

TEST(SpanKernels, PortableFirstAndTheBestInUse) {
    SpanKernels const* sets[8];
    const int n = Available_Span_Kernels(sets, 8);
    ASSERT_GE(n, 1);
    EXPECT_STREQ(sets[0]->Name, "portable");
    EXPECT_EQ(sets[0]->Trans16, nullptr);
    EXPECT_EQ(&Span_Kernels(), sets[n - 1]);
#if defined(__x86_64__)
    // SSE2 is every x86-64 processor's.
    ASSERT_GE(n, 2);
    EXPECT_STREQ(sets[1]->Name, "sse2");
#endif
}

// Plain and transparent surface copies, 8 and 16 bits, between two surfaces and within one.
TEST(SpanKernels, SurfaceCopiesMatchThePortableLoops) {
    std::mt19937 rng(46);
    for (int round = 0; round < 120; ++round) {
        const int bpp = 1 + int(rng() % 2);
        const int w = 1 + int(rng() % 90), h = 1 + int(rng() % 12);
        const int pattern = int(rng() % 4);
        const bool same = rng() % 3 == 0;
        const bool trans = rng() % 4 != 0;
        BSurface dest(w, h, bpp);
        BSurface other(1 + int(rng() % 90), 1 + int(rng() % 12), bpp);
        BSurface& source = same ? dest : other;
        Fill_Surface(rng, dest, 3);
        Fill_Surface(rng, other, pattern);
        if (same) Fill_Surface(rng, dest, pattern);
        const auto dest_start = Bytes_Of(dest), other_start = Bytes_Of(other);
        const TRect<int> dr = Random_Rect(rng, w, h),
                         sr = Random_Rect(rng, source.Get_Width(), source.Get_Height());
        Expect_Same_Pixels(
            dest,
            [&] {
                Set_Bytes(dest, dest_start);
                Set_Bytes(other, other_start);
            },
            [&] { dest.Blit_From(dr, source, sr, trans, false); }, "round " + std::to_string(round));
    }
}

// One span at every length and alignment onto itself, shifted by a few bytes either way: the
// vector loops step aside where blocks would read what they had just written.
TEST(SpanKernels, OverlappingTransparentSpans) {
    std::mt19937 rng(7);
    const BlitTrans<unsigned char> trans8;
    const BlitTrans<unsigned short> trans16;
    for (int length = 0; length < 80; length += 1 + int(rng() % 3))
        for (int shift = -40; shift <= 40; shift += 2) {
            BSurface buffer(200, 1, 1);
            Fill_Surface(rng, buffer, int(rng() % 4));
            const auto start = Bytes_Of(buffer);
            auto* base = static_cast<unsigned char*>(buffer.Lock({0, 0}));
            buffer.Unlock();
            unsigned char* src = base + 60;
            unsigned char* dst = src + shift;
            for (Blitter const* b :
                 {static_cast<Blitter const*>(&trans8), static_cast<Blitter const*>(&trans16)}) {
                const int n = b == &trans8 ? length : length / 2;
                Expect_Same_Pixels(
                    buffer, [&] { Set_Bytes(buffer, start); },
                    [&] { b->BlitForward(dst, src, n, 0, {}, {}, 1000, 0); },
                    "length " + std::to_string(n) + " shift " + std::to_string(shift));
            }
        }
}

// A copy large enough to stream past the caches, and one just short of that size.
TEST(SpanKernels, LargeCopiesMatch) {
    std::mt19937 rng(3);
    for (int rows : {511, 512, 700}) {
        BSurface dest(1024, rows, 2), source(1024, rows, 2);
        Fill_Surface(rng, source, 3);
        Fill_Surface(rng, dest, 3);
        const auto start = Bytes_Of(dest);
        Expect_Same_Pixels(
            dest, [&] { Set_Bytes(dest, start); }, [&] { dest.Blit_From(source, false, false); },
            "rows " + std::to_string(rows));
        EXPECT_EQ(Bytes_Of(dest), Bytes_Of(source));
    }
}

// The drawer's 8-bit to 5-6-5 blitters the fast sets take over: index 0 drawn, index 0 clear,
// and the half-and-half blend, through rectangles of random size, place and source pitch.
TEST(SpanKernels, TranslatingBlittersMatch) {
    gfxtest::Use_565();
    PaletteClass palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBClass((unsigned char)(i * 37), (unsigned char)(i * 11 + 5), (unsigned char)(255 - i));
    std::mt19937 rng(11);
    BSurface dest(97, 23, 2);
    ConvertClass drawer(palette, palette, dest, 1, false);
    const ShapeFlags_Type kinds[] = {SHAPE_FLAG_PLAIN, SHAPE_FLAG_NORMAL, SHAPE_FLAG_LUCENT50};
    for (int round = 0; round < 150; ++round) {
        BSurface source(1 + int(rng() % 120), 1 + int(rng() % 30), 1);
        Fill_Surface(rng, source, int(rng() % 4));
        Fill_Surface(rng, dest, 3);
        const auto start = Bytes_Of(dest);
        const ShapeFlags_Type flags = kinds[round % 3];
        Blitter const* b = drawer.Blitter_From_Flags(flags);
        ASSERT_NE(b, nullptr);
        const TRect<int> dr = Random_Rect(rng, dest.Get_Width(), dest.Get_Height());
        const TRect<int> sr = Random_Rect(rng, source.Get_Width(), source.Get_Height());
        Expect_Same_Pixels(
            dest, [&] { Set_Bytes(dest, start); },
            [&] { Bit_Blit(dest, dr, source, sr, *b, 0, ZGRADIENT_3, 1000, 0); },
            "round " + std::to_string(round) + " flags " + std::to_string(int(flags)));
    }
}

// The transparent translation over whole rectangles, wider than the vector blocks and clipped on
// every side, under every set: each pixel is its index's colour or, where the index is 0, the pixel
// that was there. The source's bytes fill a buffer of exactly their size, so that a read past the
// last row is a fault.
TEST(SpanKernels, TranslatedRectanglesMatchTheIndices) {
    gfxtest::Use_565();
    KeepSpans keep;
    std::mt19937 rng(53);
    const std::vector<unsigned short> xlat = Random_Colours(rng);
    const BlitTransXlat<unsigned short> blitter(xlat.data());
    const std::vector<SpanKernels const*> sets = Every_Set();
    for (int round = 0; round < 120; ++round) {
        const int width = 1 + int(rng() % 200), height = 1 + int(rng() % 9);
        auto bytes = std::make_unique<unsigned char[]>(size_t(width) * size_t(height));
        Fill_Indices(rng, bytes.get(), size_t(width) * size_t(height), int(rng() % 4));
        BSurface source(width, height, 1, bytes.get());
        BSurface dest(210, 12, 2);
        Fill_Surface(rng, dest, 3);
        const auto start = Bytes_Of(dest);
        const TRect<int> dr = Random_Rect(rng, 210, 12);
        const TRect<int> sr = Random_Rect(rng, width, height);
        std::vector<unsigned char> expected = start;
        const bool any = Translated_Model(expected, dest, dr, source, sr, bytes.get(), width, xlat);
        for (SpanKernels const* set : sets) {
            Use_Span_Kernels(*set);
            Set_Bytes(dest, start);
            EXPECT_EQ(Bit_Blit(dest, dr, source, sr, blitter, 0, ZGRADIENT_3, 1000, 0), any)
                << set->Name << " round " << round;
            ASSERT_EQ(Bytes_Of(dest), expected) << set->Name << " round " << round;
        }
    }
}

// Rows whose source lies inside their own destination row: each set's rectangle loop gives what
// the pixel-by-pixel loop gives, front to back, each row after the one above.
TEST(SpanKernels, TranslatedRowsOverlappingTheirSource) {
    std::mt19937 rng(61);
    std::vector<unsigned short> xlat(256);
    for (auto& v : xlat) v = static_cast<unsigned short>(rng() % 0x10000);
    for (SpanKernels const* set : Fast_Sets()) {
        ASSERT_NE(set->Trans_Xlat16_Rows, nullptr) << set->Name;
        for (int length = 1; length < 150; length += 1 + int(rng() % 7))
            for (int offset : {-3, 0, 1, 5, 64}) {
                std::vector<unsigned char> start(4 * 400);
                Fill_Indices(rng, start.data(), start.size(), int(rng() % 4));
                std::vector<unsigned char> expected = start, buffer = start;
                const long pitch = 400;
                auto run = [&](unsigned char* base, bool model) {
                    unsigned char* dest = base + 100;
                    unsigned char const* source = dest + offset;
                    if (!model)
                        return set->Trans_Xlat16_Rows(dest, pitch, source, pitch, 3, length, xlat.data());
                    for (int row = 0; row < 3; ++row)
                        for (int i = 0; i < length; ++i) {
                            unsigned char const* s = source + row * pitch;
                            unsigned char* d = dest + row * pitch + 2 * i;
                            if (s[i] == 0) continue;
                            std::memcpy(d, &xlat[s[i]], 2);
                        }
                };
                run(expected.data(), true);
                run(buffer.data(), false);
                ASSERT_EQ(buffer, expected) << set->Name << " length " << length << " offset " << offset;
            }
    }
}

// Rows of 32 pixels or fewer, an odd and an even number of them, whose destinations lie over the
// sources of the rows below or above them: each set gives what the pixel-by-pixel loop gives, each
// row drawn before the next is read.
TEST(SpanKernels, NarrowRowsOverTheirNeighboursSources) {
    std::mt19937 rng(67);
    std::vector<unsigned short> xlat(256);
    for (auto& v : xlat) v = static_cast<unsigned short>(rng() % 0x10000);
    for (SpanKernels const* set : Fast_Sets()) {
        for (int length : {1, 7, 16, 31, 32})
            for (int rows : {2, 5, 8})
                for (long shift : {0L, 1L, 2L * length - 3})
                    for (long lift : {0L, 2L}) {
                        // The rows `pitch` apart, each source row `shift` bytes on from the start of
                        // the row below its destination row, or of the row above.
                        const long pitch = 2L * length + 6;
                        std::vector<unsigned char> start(size_t(pitch) * size_t(rows + 4));
                        Fill_Indices(rng, start.data(), start.size(), int(rng() % 4));
                        std::vector<unsigned char> expected = start, buffer = start;
                        auto run = [&](unsigned char* base, bool model) {
                            unsigned char* dest = base + lift * pitch;
                            unsigned char const* source = base + pitch + shift;
                            if (!model) {
                                set->Trans_Xlat16_Rows(dest, pitch, source, pitch, rows, length, xlat.data());
                                return;
                            }
                            for (int row = 0; row < rows; ++row)
                                for (int i = 0; i < length; ++i) {
                                    unsigned char const s = source[row * pitch + i];
                                    if (s != 0) std::memcpy(dest + row * pitch + 2 * i, &xlat[s], 2);
                                }
                        };
                        run(expected.data(), true);
                        run(buffer.data(), false);
                        ASSERT_EQ(buffer, expected) << set->Name << " length " << length << " rows " << rows
                                                    << " shift " << shift << " lift " << lift;
                    }
    }
}

// A few pixels by hand: index 0 leaves the pixel, the others take their colours, on both sides of
// a block's end.
TEST(SpanKernels, TranslatedRowsKnownValues) {
    unsigned short xlat[256] = {0x1111, 0xF800, 0x07E0};
    xlat[255] = 0x001F;
    for (SpanKernels const* set : Fast_Sets()) {
        std::vector<unsigned char> source(2 * 70, 0);
        source[0] = 1;
        source[63] = 2;
        source[64] = 255;
        source[70 + 69] = 1;
        std::vector<unsigned short> dest(2 * 80, 0x4444);
        set->Trans_Xlat16_Rows(reinterpret_cast<unsigned char*>(dest.data()), 160, source.data(), 70, 2, 70,
                               xlat);
        EXPECT_EQ(dest[0], 0xF800) << set->Name;
        EXPECT_EQ(dest[1], 0x4444) << set->Name;
        EXPECT_EQ(dest[63], 0x07E0) << set->Name;
        EXPECT_EQ(dest[64], 0x001F) << set->Name;
        EXPECT_EQ(dest[69], 0x4444) << set->Name;
        EXPECT_EQ(dest[80 + 69], 0xF800) << set->Name;
        EXPECT_EQ(dest[70], 0x4444) << set->Name; // past the first row's span
    }
}

// Encoded rows of `width` pixels, each led by its two-byte length: clear runs as 0 n (long ones
// split, now and then an empty 0 0), pixels as their index; `indices` gets the decoded pixels.
std::vector<unsigned char> Encode_Rows(std::mt19937& rng, int width, int height, int pattern,
                                       std::vector<unsigned char>& indices) {
    indices.assign(size_t(width) * size_t(height), 0);
    Fill_Indices(rng, indices.data(), indices.size(), pattern);
    std::vector<unsigned char> out;
    for (int y = 0; y < height; ++y) {
        std::vector<unsigned char> row;
        unsigned char const* p = &indices[size_t(y) * size_t(width)];
        for (int x = 0; x < width;) {
            if (rng() % 16 == 0) {
                row.push_back(0);
                row.push_back(0);
            }
            if (p[x] != 0) {
                row.push_back(p[x++]);
                continue;
            }
            int n = 0;
            while (x + n < width && p[x + n] == 0 && n < 255) ++n;
            row.push_back(0);
            row.push_back(static_cast<unsigned char>(n));
            x += n;
        }
        const size_t size = row.size() + 2;
        out.push_back(static_cast<unsigned char>(size & 0xFF));
        out.push_back(static_cast<unsigned char>(size >> 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The translating run-length blitter over whole shapes, clipped on every side, under every set:
// each pixel is the decoded index's colour or, where clear, the pixel that was there. The
// encoded bytes sit in a buffer of exactly their size, so that a read past them is a fault.
TEST(SpanKernels, RunLengthTranslationMatchesTheDecodedShape) {
    gfxtest::Use_565();
    KeepSpans keep;
    std::mt19937 rng(29);
    const std::vector<unsigned short> xlat = Random_Colours(rng);
    const RLEBlitTransXlat<unsigned short> blitter(xlat.data());
    const std::vector<SpanKernels const*> sets = Every_Set();
    for (int round = 0; round < 200; ++round) {
        const int width = 1 + int(rng() % 150), height = 1 + int(rng() % 9);
        std::vector<unsigned char> indices;
        const std::vector<unsigned char> encoded = Encode_Rows(rng, width, height, int(rng() % 4), indices);
        auto bytes = std::make_unique<unsigned char[]>(encoded.size());
        std::memcpy(bytes.get(), encoded.data(), encoded.size());
        BSurface source(width, height, 1, bytes.get());
        BSurface dest(160, 12, 2);
        Fill_Surface(rng, dest, 3);
        const auto start = Bytes_Of(dest);
        const TRect<int> dr = Random_Rect(rng, 160, 12);
        const TRect<int> sr = Random_Rect(rng, width, height);
        for (SpanKernels const* set : sets) {
            Use_Span_Kernels(*set);
            Set_Bytes(dest, start);
            const bool drawn = RLE_Blit(dest, dr, source, sr, blitter, 0, ZGRADIENT_3, 1000, 0);
            std::vector<unsigned char> expected = start;
            const bool any = Translated_Model(expected, dest, dr, source, sr, indices.data(), width, xlat);
            ASSERT_EQ(drawn, any) << set->Name << " round " << round;
            ASSERT_EQ(Bytes_Of(dest), expected) << set->Name << " round " << round;
        }
    }
}

// Shapes whose last line ends where a page ends and the next page cannot be read: opaque lines
// of one block and lines with clear runs, the last line's length honest or claiming hundreds of
// bytes more than the shape has. A read past the shape's bytes faults; every set draws the model.
TEST(SpanKernels, RunLengthLastLineAtTheEndOfAPage) {
    gfxtest::Use_565();
    KeepSpans keep;
    std::mt19937 rng(31);
    const std::vector<unsigned short> xlat = Random_Colours(rng);
    const RLEBlitTransXlat<unsigned short> blitter(xlat.data());
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* const memory = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<unsigned char*>(memory) + page, page, PROT_NONE), 0);
    struct Case {
        int width, height, pattern, overstated;
    };
    const Case cases[] = {{1, 1, 3, 0},    {16, 3, 3, 0},   {48, 32, 3, 0},   {64, 4, 3, 0},
                          {65, 2, 3, 0},   {48, 8, 3, 300}, {64, 2, 3, 300},  {40, 6, 0, 0},
                          {40, 6, 0, 300}, {130, 3, 1, 0},  {130, 3, 1, 300}, {7, 5, 2, 300}};
    for (const Case& c : cases) {
        for (int round = 0; round < 8; ++round) {
            std::vector<unsigned char> indices;
            std::vector<unsigned char> encoded = Encode_Rows(rng, c.width, c.height, c.pattern, indices);
            size_t last = 0;
            for (int y = 0; y + 1 < c.height; ++y) last += size_t(encoded[last] | encoded[last + 1] << 8);
            const size_t size = (encoded.size() - last) + size_t(c.overstated);
            encoded[last] = static_cast<unsigned char>(size & 0xFF);
            encoded[last + 1] = static_cast<unsigned char>(size >> 8);
            ASSERT_LE(encoded.size(), page);
            unsigned char* const bytes = static_cast<unsigned char*>(memory) + page - encoded.size();
            std::memcpy(bytes, encoded.data(), encoded.size());
            BSurface source(c.width, c.height, 1, bytes);
            BSurface dest(160, 40, 2);
            Fill_Surface(rng, dest, 3);
            const auto start = Bytes_Of(dest);
            const TRect<int> dr{int(rng() % 8), int(rng() % 4), c.width, c.height};
            const TRect<int> sr{0, 0, c.width, c.height};
            std::vector<unsigned char> expected = start;
            Translated_Model(expected, dest, dr, source, sr, indices.data(), c.width, xlat);
            for (SpanKernels const* set : Every_Set()) {
                Use_Span_Kernels(*set);
                Set_Bytes(dest, start);
                RLE_Blit(dest, dr, source, sr, blitter, 0, ZGRADIENT_3, 1000, 0);
                ASSERT_EQ(Bytes_Of(dest), expected) << set->Name << " width " << c.width << " overstated "
                                                    << c.overstated << " round " << round;
            }
        }
    }
    munmap(memory, 2 * page);
}

// The half-and-half blend by hand on a few pixels, so that the comparison above has a fixed
// point: white over black gives the half mask, a clear index leaves the pixel.
TEST(SpanKernels, HalfBlendKnownValues) {
    KeepSpans keep;
    const unsigned short xlat[256] = {0x1111, 0xFFFF, 0x0000, 0xF800};
    const BlitTransLucent50<unsigned short> half(xlat, 0x7BEF);
    for (SpanKernels const* set : Fast_Sets()) {
        Use_Span_Kernels(*set);
        std::vector<unsigned short> d(40, 0x0000);
        std::vector<unsigned char> s(40, 1);
        s[3] = 0;
        d[3] = 0x1234;
        s[5] = 3;
        d[5] = 0x001F;
        half.BlitForward(d.data(), s.data(), 40, 0, {}, {}, 1000, 0);
        EXPECT_EQ(d[0], 0x7BEF) << set->Name;
        EXPECT_EQ(d[3], 0x1234) << set->Name;
        EXPECT_EQ(d[5], 0x780F) << set->Name;
        EXPECT_EQ(d[39], 0x7BEF) << set->Name;
    }
}

// The lit, depth-tested cell row against its formula, written out here: rows of every length a
// diamond has and past it, depth entries that pass, fail and tie, alpha bytes uniform, varied and
// differing only in their high byte, remap rows up to the shade table's last row (the last entry
// looked up), and the base wrapping past 16 bits.
TEST(SpanKernels, LitDepthRowsMatchTheFormula) {
    std::mt19937 rng(235);
    constexpr int shades_count = 9;
    const unsigned entries = shades_count * 256;
    std::vector<unsigned short> shades(entries);
    for (auto& v : shades) v = static_cast<unsigned short>(1 + rng() % 0xFFFF);
    // Two remap rows in a larger table, as the alpha-lighting table holds them: multiples of 256
    // up to the last shade row, and a final row that one more entry follows.
    std::vector<unsigned short> remap(3 * 256);
    for (size_t i = 0; i < remap.size(); ++i)
        remap[i] = static_cast<unsigned short>((i * 7 / 5 % shades_count) * 256);
    for (int i = 0; i < 256; ++i)
        remap[size_t(256 + i)] = static_cast<unsigned short>((shades_count - 1) * 256);
    int checked = 0;
    for (SpanKernels const* set : Fast_Sets()) {
        if (set->Lit_Depth16 == nullptr) continue;
        for (int length : {0, 1, 4, 15, 16, 17, 31, 32, 33, 60, 64, 65, 100}) {
            for (int pattern = 0; pattern < 6; ++pattern) {
                std::vector<unsigned short> d(size_t(length) + 2), z(size_t(length) + 2),
                    alpha(size_t(length) + 2);
                std::vector<unsigned char> source(size_t(length) + 2), depth(size_t(length) + 2);
                for (int i = 0; i < length + 2; ++i) {
                    d[size_t(i)] = static_cast<unsigned short>(rng());
                    z[size_t(i)] =
                        static_cast<unsigned short>(pattern == 4 ? 0xFFFF : 0x7F00 + rng() % 0x200);
                    source[size_t(i)] = static_cast<unsigned char>(pattern == 5 ? 255 : rng());
                    depth[size_t(i)] = static_cast<unsigned char>(rng());
                    const unsigned high = (rng() & 1) << 8;
                    alpha[size_t(i)] = static_cast<unsigned short>(
                        pattern == 1 ? rng()
                                     : (pattern == 2 && i % 7 == 3 ? 40 : 127) | (pattern == 3 ? high : 0));
                }
                const unsigned base = pattern == 4 ? 0xFFF0u : 0x7F00u;
                unsigned short const* row = remap.data() + (pattern >= 4 ? 256 : 0);
                std::vector<unsigned short> want_d = d, want_z = z;
                for (int i = 0; i < length; ++i) {
                    const unsigned v = (base + depth[size_t(i)]) & 0xFFFF;
                    if (want_z[size_t(i)] < v) continue;
                    want_d[size_t(i)] = shades[(row[alpha[size_t(i)] & 0xFF] | source[size_t(i)]) & 0xFFFF];
                    want_z[size_t(i)] = static_cast<unsigned short>(v);
                }
                set->Lit_Depth16(d.data(), z.data(), alpha.data(), source.data(), depth.data(), length, base,
                                 shades.data(), entries, row);
                EXPECT_EQ(d, want_d) << set->Name << " length " << length << " pattern " << pattern;
                EXPECT_EQ(z, want_z) << set->Name << " length " << length << " pattern " << pattern;
                ++checked;
            }
        }
    }
    // One pixel by hand: depth 0x7F05 against an entry of 0x7F05 passes (a tie), alpha 127 takes
    // remap row 127's entry, and the shade is that row's index 9.
    for (SpanKernels const* set : Fast_Sets()) {
        if (set->Lit_Depth16 == nullptr) continue;
        std::vector<unsigned short> d(40, 0x1234), z(40, 0x7F04), alpha(40, 127);
        std::vector<unsigned char> source(40, 9), depth(40, 5);
        z[6] = 0x7F05;
        set->Lit_Depth16(d.data(), z.data(), alpha.data(), source.data(), depth.data(), 40, 0x7F00,
                         shades.data(), entries, remap.data());
        EXPECT_EQ(d[6], shades[remap[127] + 9u]) << set->Name;
        EXPECT_EQ(z[6], 0x7F05) << set->Name;
        EXPECT_EQ(d[5], 0x1234) << set->Name;
        EXPECT_EQ(z[5], 0x7F04) << set->Name;
    }
    if (checked == 0) GTEST_SKIP() << "no set of this processor has the lit row";
}

// The veil edge's widening against its formula: rows of many lengths with every byte kept, none
// kept and a mix, the kept byte's neighbours (253, 255) stored, and a hand-checked row.
TEST(SpanKernels, KeyedWideningMatchesTheFormula) {
    std::mt19937 rng(254);
    for (SpanKernels const* set : Fast_Sets()) {
        if (set->Keyed_Widen16 == nullptr) continue;
        for (int length : {0, 1, 7, 31, 32, 33, 60, 64, 65, 97}) {
            for (int pattern = 0; pattern < 4; ++pattern) {
                std::vector<unsigned short> d(size_t(length) + 2);
                std::vector<unsigned char> s(size_t(length) + 2);
                for (size_t i = 0; i < d.size(); ++i) {
                    d[i] = static_cast<unsigned short>(rng());
                    const unsigned r = rng();
                    s[i] = static_cast<unsigned char>(pattern == 0   ? 254
                                                      : pattern == 1 ? 253 + r % 3 * (r % 2)
                                                      : pattern == 2 ? r
                                                                     : (r % 3 == 0 ? 254 : 127));
                }
                std::vector<unsigned short> want = d;
                for (int i = 0; i < length; ++i)
                    if (s[size_t(i)] != 254) want[size_t(i)] = s[size_t(i)];
                set->Keyed_Widen16(d.data(), s.data(), length, 254);
                EXPECT_EQ(d, want) << set->Name << " length " << length << " pattern " << pattern;
            }
        }
        std::vector<unsigned short> d = {1, 2, 3, 4, 5};
        const unsigned char s[5] = {254, 0, 127, 255, 254};
        set->Keyed_Widen16(d.data(), s, 5, 254);
        EXPECT_EQ(d, (std::vector<unsigned short>{1, 0, 127, 255, 5})) << set->Name;
    }
}

} // namespace
