// The dialogs' image cache: PCX files the test writes into a game folder cached by lower-case name
// in each kind, refused files leaving older entries, the tiled, colour-keyed and masked copies
// pixel by pixel, the pixel blend, the amber tint, bitmaps in memory and the turned bitmap.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "game/scenflags.h"
#include "graphics/bitmap.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/surfcache.h"
#include "tests/engine/ownerdraw/pixel_formats.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/picture_files.h"
#include "winport/core/paths.h"

namespace {

using Bytes = std::vector<unsigned char>;

using odtest::Use_555;
using odtest::Use_565;

// A picture whose pixel at (x, y) is `pixel(x, y)`, with entry v of its palette (255 - v, v, v / 2).
Bytes PCX_Of(int width, int height, int (*pixel)(int, int)) {
    // The surface is one byte a pixel, so the values of `pixel` are palette indices and have to
    // stay within 0 to 255.
    BSurface s(width, height, 1);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) s.Put_Pixel({x, y}, pixel(x, y));
    PaletteClass palette;
    for (int v = 0; v < 256; v++)
        palette[v] = RGBClass((unsigned char)(255 - v), (unsigned char)v, (unsigned char)(v / 2));
    // The writer fills a block of fixed size, so the block starts far larger than the encoded
    // picture and is trimmed afterwards to the file's size. Without the trim the trailing zeros
    // would become part of the picture file. The check is an EXPECT because gtest's ASSERT macros
    // return without a value and so cannot be used in a function that returns one.
    Bytes block(1 << 20);
    RAMFileClass file(block.data(), int(block.size()));
    EXPECT_EQ(Write_PCX_File(file, s, &palette), PCX_WRITTEN);
    block.resize(size_t(file.Size()));
    return block;
}

int Diagonal(int x, int y) {
    // A step right adds 7 and a step down adds 31, so a picture shifted by a pixel or with its
    // rows swapped gives other values. (8, 3) is 56 + 93 = 149; larger sums wrap at 256.
    return (x * 7 + y * 31) & 0xFF;
}
int Spread(int x, int y) {
    // The values run from 200 to 231. PCX takes a byte of 192 or more as a run count, so such a
    // pixel needs a count byte in front of it, and neighbours in a row differ, so no two share a
    // run.
    return 200 + ((x + y) & 31); // every pixel coded as two bytes
}

std::string Text(Bytes const& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

int Pixel(Surface* s, int x, int y) {
    return s->Get_Pixel(Point2D{x, y});
}

class Cache : public ::testing::Test {
protected:
    // The pixel format is global state that some tests switch to 555, so it is set again before
    // each test of the fixture.
    void SetUp() override { Use_565(); }
    // Writes or replaces a file in the tree and then drops the directory listings, so a test can
    // change the bytes behind one name between two calls to the cache.
    void Put(std::string const& name, Bytes const& bytes) {
        tree.data_file(name, Text(bytes));
        tv2port::paths_testing::forget_listings();
    }

    tv2test::GameTree tree;
    // Declared after the tree, so it is destroyed first and its surfaces go while the tree still
    // exists.
    SurfaceCacheClass cache;
};

TEST_F(Cache, NamesAreKeptInLowerCase) {
    Put("tab_tlu.pcx", PCX_Of(5, 3, Diagonal));
    EXPECT_TRUE(cache.CachePCX("TAB_TLU.PCX", 2, false));
    // Only caching lowers the name. The lookup compares it as given, so callers must pass lower
    // case, even for a name that they cached in capitals.
    EXPECT_EQ(cache.GetSurface("TAB_TLU.PCX", nullptr), nullptr);
    Surface* s = cache.GetSurface("tab_tlu.pcx", nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Get_Width(), 5);
    EXPECT_EQ(s->Get_Height(), 3);
    EXPECT_EQ(cache.Cache.count, 1u);
}

TEST_F(Cache, CachingANameTwiceKeepsOneEntry) {
    Put("twice.pcx", PCX_Of(5, 3, Diagonal));
    EXPECT_TRUE(cache.CachePCX("twice.pcx", 0, false));
    // The second picture differs in size and content, so a width of 6 and the value 204 at (3, 1)
    // can only come from the new file. The surface is fetched after the second caching because
    // replacing the entry frees the old one.
    Put("twice.pcx", PCX_Of(6, 2, Spread));
    EXPECT_TRUE(cache.CachePCX("Twice.pcx", 0, false));
    EXPECT_EQ(cache.Cache.count, 1u);
    Surface* s = cache.GetSurface("twice.pcx", nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Get_Width(), 6);
    EXPECT_EQ(Pixel(s, 3, 1), Spread(3, 1));
    // The first surface was freed: the sanitizer build finds a leak otherwise.
    cache.Remove("twice.pcx");
    EXPECT_EQ(cache.GetSurface("twice.pcx", nullptr), nullptr);
    // Removing a name that is already gone must do nothing.
    cache.Remove("twice.pcx");
}

TEST_F(Cache, RefusedFilesKeepTheOlderEntry) {
    Bytes const good = PCX_Of(16, 16, Spread);
    Put("keep.pcx", good);
    ASSERT_TRUE(cache.CachePCX("keep.pcx", 1, false));
    // The pointer itself is compared after each refusal: a refused file must leave the same
    // surface object in place, and an equal copy would not do. The last pixel read goes through
    // this pointer too.
    Surface* const kept = cache.GetSurface("keep.pcx", nullptr);

    // Returns a copy of the good file with one 16-bit header field replaced, low byte first, so
    // each case breaks one thing. The PCX header holds the first column at byte 4, the last column
    // at 8 and the last row at 10. A size is last - first + 1: a first column of 16 with a last of
    // 15 gives 0, and a last column of 4096 gives 4097.
    auto header_with = [&](int at, int value) {
        Bytes b = good;
        b[size_t(at)] = (unsigned char)value;
        b[size_t(at + 1)] = (unsigned char)(value >> 8);
        return b;
    };
    struct Case {
        char const* what;
        Bytes bytes;
    };
    Bytes cut = good;
    // Keeps the 128-byte header and 300 bytes of data, which is 150 pixels: nine full rows and six
    // pixels of the tenth. The palette at the end of the file is gone as well.
    cut.resize(128 + 300); // 256 pixels of two bytes each need 512
    Bytes version = good;
    version[1] = 3;
    std::vector<Case> const cases = {
        {"empty", {}},
        {"shorter than its header", Bytes(good.begin(), good.begin() + 60)},
        {"rows cut short, which the reader's bound lets through", cut},
        {"a width of 0 (x1 below x0)", header_with(4, 16)},
        {"a width above 4096", header_with(8, 4096)},
        {"a height above 4096", header_with(10, 5000)},
        {"another version", version},
    };
    for (Case const& c : cases) {
        Put("keep.pcx", c.bytes);
        // The kinds treat a picture differently once it is read, so each bad file is tried in all
        // three, to show that none of them drops the old entry before the new picture is known to
        // be good.
        for (int kind : {0, 1, 2}) {
            EXPECT_FALSE(cache.CachePCX("keep.pcx", kind, true)) << c.what;
            EXPECT_EQ(cache.GetSurface("keep.pcx", nullptr), kept) << c.what;
            EXPECT_EQ(cache.Cache.count, 1u) << c.what;
        }
    }
    // A name with no file and a null name are refused by the return value alone and add no entry.
    EXPECT_FALSE(cache.CachePCX("missing.pcx", 1, false));
    EXPECT_FALSE(cache.CachePCX(nullptr, 1, false));
    EXPECT_EQ(Pixel(kept, 15, 15), Spread(15, 15));

    // A 4096-wide picture is still taken.
    Put("wide.pcx", PCX_Of(4096, 1, Diagonal));
    // The limit is inclusive: 4096 columns pass here, while the header case above with 4097 is
    // refused.
    EXPECT_TRUE(cache.CachePCX("wide.pcx", 0, false));
}

TEST_F(Cache, KindsKeepOrConvertThePicture) {
    Put("art.pcx", PCX_Of(9, 4, Diagonal));
    unsigned char palette[768];

    // Kind 1 keeps the indices and the file's palette, which the lookup copies out as 256 triples
    // of red, green and blue. Entry 77 reads 178, 77, 38.
    ASSERT_TRUE(cache.CachePCX("art.pcx", 1, false));
    Surface* s = cache.GetSurface("art.pcx", palette);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Bytes_Per_Pixel(), 1);
    EXPECT_EQ(Pixel(s, 8, 3), Diagonal(8, 3));
    for (int v : {0, 1, 77, 255}) {
        EXPECT_EQ(palette[3 * v], 255 - v);
        EXPECT_EQ(palette[3 * v + 1], v);
        EXPECT_EQ(palette[3 * v + 2], v / 2);
    }

    // The mask flag turns each pixel into the red of its colour.
    ASSERT_TRUE(cache.CachePalettedPCX("art.pcx"));
    // Index v has red 255 - v, so the pixel at (0, 0) changes from 0 to 255. The palette handed
    // out is still the file's own: entry 10 keeps its red of 245.
    s = cache.GetSurface("art.pcx", palette);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 9; x++) EXPECT_EQ(Pixel(s, x, y), 255 - Diagonal(x, y)) << x << "," << y;
    EXPECT_EQ(palette[3 * 10], 245);

    // Kind 2: the palette's colours in the display's format, on 565 and 555 surfaces alike.
    struct Format {
        void (*use)();
        // Packs a colour without calling DSurface::Pack, so the expected values do not depend on
        // the engine's own packing. Index 149 has the colour (106, 149, 74), which is 0x6CA9 in
        // 565 and 0x3649 in 555.
        int (*pack)(int r, int g, int b);
    };
    Format const formats[] = {
        {Use_565, [](int r, int g, int b) { return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); }},
        {Use_555, [](int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }},
    };
    for (Format const& f : formats) {
        // The format has to be chosen before the picture is cached, as the stored pixels are
        // already in the display's format.
        f.use();
        ASSERT_TRUE(cache.CachePCX("art.pcx", 2, true));
        // The buffer is filled with a marker so that the zeros checked below prove that the lookup
        // wrote them. An entry without a palette clears the caller's buffer; it does not leave it
        // alone.
        std::memset(palette, 0xAB, sizeof palette);
        s = cache.GetSurface("art.pcx", palette);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Bytes_Per_Pixel(), 2);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 9; x++) {
                int const v = Diagonal(x, y);
                EXPECT_EQ(Pixel(s, x, y), f.pack(255 - v, v, v / 2)) << x << "," << y;
            }
        EXPECT_EQ(palette[0], 0);
        EXPECT_EQ(palette[767], 0);
    }
    Use_565();
    // Kind 2 also works with the mask flag off. The pixel at (0, 0) has index 0, whose colour
    // (255, 0, 0) fills the five red bits.
    ASSERT_TRUE(cache.CachePCX("art.pcx", 2, false));
    EXPECT_EQ(Pixel(cache.GetSurface("art.pcx", nullptr), 0, 0), 0xF800) << "colour 0 is pure red";

    // Kinds other than 1 and 2 keep the 8-bit indices but not the palette, and the mask flag has
    // no effect on them: (5, 2) stays 97 and does not become its red, 158. Entry 7 would have a
    // red of 248 if the palette had been kept.
    for (int kind : {0, 3, -1}) {
        ASSERT_TRUE(cache.CachePCX("art.pcx", kind, true));
        std::memset(palette, 0xAB, sizeof palette);
        s = cache.GetSurface("art.pcx", palette);
        EXPECT_EQ(s->Bytes_Per_Pixel(), 1);
        EXPECT_EQ(Pixel(s, 5, 2), Diagonal(5, 2)) << kind;
        EXPECT_EQ(palette[3 * 7], 0) << kind;
    }
    EXPECT_EQ(cache.Cache.count, 1u);
}

TEST_F(Cache, ThreePlanePicturesServeOnlyKindTwo) {
    BSurface wide(4, 2, 2);
    // In 565 this colour is red 2, green 17 and blue 20, three different values, so swapped planes
    // would show.
    wide.Fill(0x1234);
    Bytes block(1 << 16);
    RAMFileClass file(block.data(), int(block.size()));
    ASSERT_EQ(Write_PCX_File(file, wide, nullptr), PCX_WRITTEN);
    block.resize(size_t(file.Size()));
    Put("planes.pcx", block);
    // Kinds 0 and 1 need palette indices, which a picture of separate colour planes does not have.
    // Both are tried before any entry exists, so the later success owes nothing to them.
    EXPECT_FALSE(cache.CachePCX("planes.pcx", 1, false));
    EXPECT_FALSE(cache.CachePCX("planes.pcx", 0, false));
    ASSERT_TRUE(cache.CachePCX("planes.pcx", 2, false));
    Surface* s = cache.GetSurface("planes.pcx", nullptr);
    EXPECT_EQ(s->Bytes_Per_Pixel(), 2);
    EXPECT_EQ(Pixel(s, 3, 1), DSurface::Pack(DSurface::Red_Of(0x1234), DSurface::Green_Of(0x1234),
                                             DSurface::Blue_Of(0x1234)));
}

TEST_F(Cache, AnUnknownNameLeavesThePaletteBuffer) {
    unsigned char palette[768];
    // A miss differs from a hit without a palette: the hit clears the buffer, while the miss must
    // not touch it. The marker bytes have to survive both the unknown and the null name.
    std::memset(palette, 0x5A, sizeof palette);
    EXPECT_EQ(cache.GetSurface("nothing.pcx", palette), nullptr);
    EXPECT_EQ(cache.GetSurface(nullptr, palette), nullptr);
    for (unsigned char b : palette) ASSERT_EQ(b, 0x5A);
    cache.Remove("nothing.pcx");
}

TEST(SurfaceCacheHash, KnownAnswers) {
    EXPECT_EQ(SurfaceCache_Wstring_Hash(Wstring("")), 0u);
    EXPECT_EQ(SurfaceCache_Wstring_Hash(Wstring()), 0u);
    // The hash starts from the length. For each character it adds the character's index and its
    // signed value, then turns the 32-bit sum left by eight bits. For "a" that is 1 + 0 + 97 =
    // 0x62, turned to 0x6200. With no characters only the length of 0 remains.
    EXPECT_EQ(SurfaceCache_Wstring_Hash(Wstring("a")), 0x6200u);
    // 2 + 0 + 97 = 0x63, turned to 0x6300; + 1 + 98 = 0x6363, turned to 0x636300.
    EXPECT_EQ(SurfaceCache_Wstring_Hash(Wstring("ab")), 0x636300u);
    // A byte above 127 counts as negative: 1 + 0 - 128 = 0xFFFFFF81, turned to 0xFFFF81FF.
    EXPECT_EQ(SurfaceCache_Wstring_Hash(Wstring("\x80")), 0xFFFF81FFu);
    EXPECT_EQ(SurfaceCache_Wstring_Hash(Wstring("\xFF")), 0u) << "1 + 0 - 1";
}

// ---- Copies ----

// A 16-bit picture whose pixel encodes its column and row.
std::unique_ptr<BSurface> Coded(int width, int height) {
    // The column sits in the low byte and the row in the high byte, so a wrong pixel tells where
    // it was taken from. The added 1 keeps the first pixel from being 0. Widths must stay below
    // 256 or a column would run into the row's byte.
    auto s = std::make_unique<BSurface>(width, height, 2);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) s->Put_Pixel({x, y}, 0x100 * y + x + 1);
    return s;
}
int Code(int x, int y) {
    return 0x100 * y + x + 1;
}

// As a code this value would need row 0xEE, far below the tallest picture used here, so it cannot
// be mistaken for a copied pixel.
constexpr int BACKGROUND = 0xEEEE;

std::unique_ptr<BSurface> Target(int width, int height) {
    auto s = std::make_unique<BSurface>(width, height, 2);
    s->Fill(BACKGROUND);
    return s;
}

struct Expected {
    TRect<int> rect;
    int (*code)(int j, int i); // the picture's code at rectangle column j, row i
};

// Walks the whole target, so it finds both wrong pixels inside the rectangle and stray writes
// outside it. `code` receives coordinates relative to the rectangle. With an empty rectangle it is
// not called at all, and the check becomes that nothing was written.
void Expect_Only(Surface* target, TRect<int> const& rect, std::function<int(int, int)> const& code,
                 char const* what) {
    for (int y = 0; y < target->Get_Height(); y++)
        for (int x = 0; x < target->Get_Width(); x++) {
            bool const inside =
                x >= rect.X && x < rect.X + rect.Width && y >= rect.Y && y < rect.Y + rect.Height;
            int const expected = inside ? code(x - rect.X, y - rect.Y) : BACKGROUND;
            ASSERT_EQ(Pixel(target, x, y), expected) << what << " at " << x << "," << y;
        }
}

TEST(SurfaceCacheDraw, TilesASmallerPictureAndCentresALargerOne) {
    SurfaceCacheClass cache;
    struct Case {
        char const* what;
        int width, height; // the picture
        TRect<int> rect;
        int x_offset, y_offset;
        std::function<int(int, int)> code;
    };
    // The source column is (start + offset + j) modulo the width, and rows work alike. The start
    // is 0 unless the picture is larger than the rectangle, when it is half the excess rounded
    // down: (20 - 10) / 2 = 5, but (11 - 10) / 2 = 0. An offset of 3 on the 20-wide picture begins
    // at 8. Negative offsets wrap upwards: in a picture of 4, -1 acts as 3 and -6 as 2.
    std::vector<Case> const cases = {
        {"4 x 4 into 10 x 3: columns 0-3, 0-3, 0-1",
         4,
         4,
         {2, 1, 10, 3},
         0,
         0,
         [](int j, int i) { return Code(j % 4, i); }},
        {"20 x 20 into 10 x 10: columns and rows 5-14",
         20,
         20,
         {3, 2, 10, 10},
         0,
         0,
         [](int j, int i) { return Code(5 + j, 5 + i); }},
        {"one wider: no centring below 2",
         11,
         3,
         {0, 0, 10, 3},
         0,
         0,
         [](int j, int i) { return Code(j, i); }},
        {"a row over 20 rows", 8, 1, {0, 0, 12, 20}, 0, 0, [](int j, int) { return Code(j % 8, 0); }},
        {"offsets shift the window",
         4,
         4,
         {2, 1, 10, 3},
         1,
         2,
         [](int j, int i) { return Code((1 + j) % 4, (2 + i) % 4); }},
        {"negative offsets wrap",
         4,
         4,
         {2, 1, 10, 3},
         -1,
         -6,
         [](int j, int i) { return Code((j + 3) % 4, (i + 2) % 4); }},
        {"a larger picture with an offset",
         20,
         20,
         {0, 0, 10, 10},
         3,
         0,
         [](int j, int i) { return Code(8 + j, 5 + i); }},
    };
    for (Case const& c : cases) {
        auto image = Coded(c.width, c.height);
        // The target is larger than any of the rectangles and is filled anew for each case, so a
        // write past an edge lands on background and is seen.
        auto target = Target(24, 24);
        EXPECT_TRUE(cache.Draw(c.rect, target.get(), image.get(), c.x_offset, c.y_offset)) << c.what;
        Expect_Only(target.get(), c.rect, c.code, c.what);
    }
}

TEST(SurfaceCacheDraw, WritesOnlyInsideTheTarget) {
    SurfaceCacheClass cache;
    auto image = Coded(4, 4);
    auto target = Target(10, 8);
    // Reaching past every edge: the part on the target keeps the tiling of the whole rectangle.
    EXPECT_TRUE(cache.Draw(TRect<int>(-3, -2, 20, 20), target.get(), image.get(), 0, 0));
    // Clipping must not restart the tiling at the target's corner. Target pixel (0, 0) is column
    // 3, row 2 of the rectangle and so shows the picture's pixel (3, 2).
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 10; x++) ASSERT_EQ(Pixel(target.get(), x, y), Code((x + 3) % 4, (y + 2) % 4));
    // The first three rectangles lie just past the right edge, left of column 0 and just below the
    // last row; the fourth has no size. Having nothing to draw counts as success, so the return
    // value is true even though no pixel changes.
    auto untouched = Target(10, 8);
    for (TRect<int> const& r :
         {TRect<int>(10, 0, 5, 5), TRect<int>(-6, 0, 5, 5), TRect<int>(0, 8, 5, 5), TRect<int>(2, 2, 0, 0)}) {
        EXPECT_TRUE(cache.Draw(r, untouched.get(), image.get(), 0, 0)) << "wholly outside writes nothing";
    }
    Expect_Only(
        untouched.get(), TRect<int>(0, 0, 0, 0), [](int, int) { return 0; }, "outside");
}

TEST(SurfaceCacheDrawTrans, SkipsTheKeyAndClips) {
    Use_565();
    SurfaceCacheClass cache;
    unsigned short const magenta = static_cast<unsigned short>(DSurface::Pack(255, 0, 255));
    EXPECT_EQ(magenta, 0xF81F);
    auto image = Coded(6, 5);
    // The key fills the whole of row 2 and stands alone at (4, 0), so both a row with nothing to
    // copy and a gap inside a row are covered.
    for (int x = 0; x < 6; x++) image->Put_Pixel({x, 2}, magenta);
    image->Put_Pixel({4, 0}, magenta);

    struct Case {
        char const* what;
        // Only the position counts. The sizes here are 0 or 1, yet the whole 6 x 5 picture is
        // expected, cut only by the target's edges.
        TRect<int> rect;
    };
    for (Case const& c :
         {Case{"inside", {2, 3, 1, 1}}, Case{"past the right and bottom", {17, 7, 0, 0}},
          Case{"past the left and top", {-2, -3, 0, 0}}, Case{"wholly outside", {30, 0, 0, 0}}}) {
        auto target = Target(20, 10);
        EXPECT_TRUE(cache.DrawTrans(c.rect, target.get(), image.get(), magenta)) << c.what;
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 20; x++) {
                // Maps a target pixel back to the picture. With the rectangle at (-2, -3), target
                // pixel (0, 0) shows the picture's (2, 3), so clipping on the left and top skips
                // source pixels and does not move the picture.
                int const ix = x - c.rect.X, iy = y - c.rect.Y;
                bool const covered =
                    ix >= 0 && ix < 6 && iy >= 0 && iy < 5 && iy != 2 && !(ix == 4 && iy == 0);
                ASSERT_EQ(Pixel(target.get(), x, y), covered ? Code(ix, iy) : BACKGROUND)
                    << c.what << " at " << x << "," << y;
            }
    }
}

TEST(BlendColor, KnownAnswers) {
    Use_565();
    EXPECT_EQ(ODRComponentMask, 0xF800);
    EXPECT_EQ(ODGComponentMask, 0x07E0);
    EXPECT_EQ(ODBComponentMask, 0x001F);
    // The arguments are the old colour, the new colour and the new one's weight w. Each channel is
    // (old * (255 - w) + new * w) / 256, rounded down. The weights add up to 255 and not 256, so a
    // full channel of 31 gives 31 * 255 / 256 = 30. At w = 128, white under black keeps 31 * 127 /
    // 256 = 15 of red and 63 * 127 / 256 = 31 of green.
    EXPECT_EQ(OwnerDraw::Blend_Color(0x1234, 0xFFFF, 255), 0xF7DE);
    EXPECT_EQ(OwnerDraw::Blend_Color(0xFFFF, 0x0000, 128), 0x7BEF);
    EXPECT_EQ(OwnerDraw::Blend_Color(0xFFFF, 0x1234, 0), 0xF7DE)
        << "the old colour loses its top fraction too";
    Use_555();
    EXPECT_EQ(ODRComponentMask, 0x7C00);
    EXPECT_EQ(ODGComponentMask, 0x03E0);
    EXPECT_EQ(ODBComponentMask, 0x001F);
    EXPECT_EQ(OwnerDraw::Blend_Color(0, 0x7FFF, 255), 0x7BDE);
#if !TV2_EDITION_QM
    // The addresses are compared, not the values: both names must stand for one variable, so that
    // setting the format through either one changes both.
    EXPECT_EQ(&OwnerDraw::Red_Mask, &ODRComponentMask);
#endif
    // The format and the masks outlive the test, so they are put back for whatever runs next in
    // this process.
    Use_565();
}

// A 16-bit picture whose pixel at (c, r) has blue c + 1 and green r + 1: a weight of 255 takes
// one step off each, leaving blue c and green r.
std::unique_ptr<BSurface> Channel_Coded(int width, int height) {
    // For n from 1 to 256, n * 255 / 256 rounds down to n - 1, which is why the blended result
    // gives the source position directly. Blue has five bits and green six, so a picture may be at
    // most 31 wide and 63 high before the channels overlap.
    auto s = std::make_unique<BSurface>(width, height, 2);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) s->Put_Pixel({x, y}, ((y + 1) << 5) | (x + 1));
    return s;
}

std::unique_ptr<BSurface> Mask(int width, int height, int value) {
    auto s = std::make_unique<BSurface>(width, height, 1);
    s->Fill(value);
    return s;
}

TEST(SurfaceCacheDrawMasked, WindowsAsTheRectangleAndOffsetsCutThem) {
    Use_565();
    SurfaceCacheClass cache;
    struct Case {
        char const* what;
        int width, height; // the picture
        TRect<int> rect;
        bool centre;
        int x_offset, y_offset;
        // Source columns first..end-1 land from target column `x`, rows likewise.
        int first_col, end_col, x;
        int first_row, end_row, y;
    };
    // Unlike the tiled copy, the offset is not added to the centring: the later of the two starts
    // wins. A width of 10 in 6 starts at (10 - 6 + 1) / 2 = 2; offset 3 moves that to 3, and
    // offset 1 leaves it at 2. When the picture is smaller, the offset cuts source columns but the
    // target column stays: 4 in 9 is drawn from 2 + (9 - 4) / 2 = 4, with or without offset 1.
    std::vector<Case> const cases = {
        {"W > w, no centre: columns 0 to w", 10, 3, {2, 1, 6, 3}, false, 0, 0, 0, 6, 2, 0, 3, 1},
        {"W > w, centred: (W - w + 1) / 2 to W - (W - w) / 2",
         11,
         3,
         {2, 1, 6, 3},
         true,
         0,
         0,
         3,
         9,
         2,
         0,
         3,
         1},
        {"W > w, no centre, offset 3", 10, 3, {2, 1, 6, 3}, false, 3, 0, 3, 9, 2, 0, 3, 1},
        {"W > w, centred, offset 3 past the start 2", 10, 3, {2, 1, 6, 3}, true, 3, 0, 3, 9, 2, 0, 3, 1},
        {"W > w, centred, offset 1 below the start", 10, 3, {2, 1, 6, 3}, true, 1, 0, 2, 8, 2, 0, 3, 1},
        {"an offset past the picture's edge draws what is there",
         10,
         3,
         {2, 1, 6, 3},
         false,
         6,
         0,
         6,
         10,
         2,
         0,
         3,
         1},
        {"W <= w, centred: moved right by (w - W) / 2", 4, 3, {2, 1, 9, 3}, true, 0, 0, 0, 4, 4, 0, 3, 1},
        {"W <= w, not centred", 4, 3, {2, 1, 9, 3}, false, 0, 0, 0, 4, 2, 0, 3, 1},
        {"W <= w, centred, offset 1", 4, 3, {2, 1, 9, 3}, true, 1, 0, 1, 4, 4, 0, 3, 1},
        {"rows: H > h centred, H <= h centred", 3, 9, {0, 0, 3, 4}, true, 0, 0, 0, 3, 0, 3, 7, 0},
        {"rows: H <= h centred", 3, 4, {0, 2, 3, 9}, true, 0, 0, 0, 3, 0, 0, 4, 4},
        {"rows: offset", 3, 9, {0, 0, 3, 4}, false, 0, 2, 0, 3, 0, 2, 6, 0},
        {"clipped at the target's edges", 6, 6, {-2, 9, 6, 6}, false, 0, 0, 2, 6, 0, 0, 3, 9},
    };
    for (Case const& c : cases) {
        auto image = Channel_Coded(c.width, c.height);
        auto mask = Mask(c.width, c.height, 255);
        auto target = std::make_unique<BSurface>(16, 12, 2);
        target->Fill(0);
        EXPECT_TRUE(cache.DrawMasked(c.rect, target.get(), image.get(), mask.get(), nullptr, c.centre,
                                     c.x_offset, c.y_offset))
            << c.what;
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 16; x++) {
                // Turns a target position into the source position that should have landed there.
                // The window test that follows rejects positions before its first column or row
                // and those at or past its end.
                int const col = c.first_col + x - c.x, row = c.first_row + y - c.y;
                bool const drawn =
                    col >= c.first_col && col < c.end_col && row >= c.first_row && row < c.end_row;
                ASSERT_EQ(Pixel(target.get(), x, y), drawn ? ((row << 5) | col) : 0)
                    << c.what << " at " << x << "," << y;
            }
    }
}

TEST(SurfaceCacheDrawMasked, BlendsByTheMask) {
    Use_565();
    SurfaceCacheClass cache;
    auto image = std::make_unique<BSurface>(3, 1, 2);
    image->Fill(0xFFFF);
    image->Put_Pixel({1, 0}, 0x8410); // half of each channel
    auto mask = std::make_unique<BSurface>(3, 1, 1);
    mask->Put_Pixel({0, 0}, 255);
    mask->Put_Pixel({1, 0}, 255);
    mask->Put_Pixel({2, 0}, 0);
    auto target = std::make_unique<BSurface>(3, 1, 2);
    // The old colour is neither black nor white, so it shows if it is blended in where the mask is
    // 255 or changed where the mask is 0.
    target->Fill(0x1234);
    EXPECT_TRUE(cache.DrawMasked(TRect<int>(0, 0, 3, 1), target.get(), image.get(), mask.get(), nullptr,
                                 false, 0, 0));
    EXPECT_EQ(Pixel(target.get(), 0, 0), 0xF7DE) << "each channel at its maximum one step lower";
    // 0x8410: red 16, green 32, blue 16 become 15, 31 and 15.
    EXPECT_EQ(Pixel(target.get(), 1, 0), (15 << 11) | (31 << 5) | 15);
    // A weight of 0 has to skip the pixel altogether. Passed through the blend, 0x1234 would lose
    // one step in each channel and become 0x0A13.
    EXPECT_EQ(Pixel(target.get(), 2, 0), 0x1234) << "mask 0 leaves the target";

    // An 8-bit picture through its palette, weight 128 against white.
    auto indexed = std::make_unique<BSurface>(2, 1, 1);
    indexed->Put_Pixel({0, 0}, 3);
    indexed->Put_Pixel({1, 0}, 4);
    unsigned char palette[768] = {};
    palette[9] = palette[10] = palette[11] = 255; // entry 3 white, entry 4 black
    auto half = Mask(2, 1, 128);
    target->Fill(0xFFFF);
    EXPECT_TRUE(cache.DrawMasked(TRect<int>(0, 0, 2, 1), target.get(), indexed.get(), half.get(), palette,
                                 false, 0, 0));
    // White over white still loses a step: 31 * 128 and 31 * 127 add up to 31 * 255, and a 256th
    // of that is 30. Black over white leaves only the old colour's share of 127.
    EXPECT_EQ(Pixel(target.get(), 0, 0), 0xF7DE);
    EXPECT_EQ(Pixel(target.get(), 1, 0), 0x7BEF);

    // A mask smaller than the picture bounds the window.
    auto small = Mask(1, 1, 255);
    target->Fill(0);
    // The window is limited by the mask as well as by the picture and the rectangle, so no weight
    // is read beyond the mask's only pixel.
    EXPECT_TRUE(cache.DrawMasked(TRect<int>(0, 0, 3, 1), target.get(), image.get(), small.get(), nullptr,
                                 false, 0, 0));
    EXPECT_EQ(Pixel(target.get(), 0, 0), 0xF7DE);
    EXPECT_EQ(Pixel(target.get(), 1, 0), 0);
    // The wrong pixel sizes draw nothing.
    EXPECT_FALSE(cache.DrawMasked(TRect<int>(0, 0, 3, 1), target.get(), image.get(), mask.get(), palette,
                                  false, 0, 0));
    EXPECT_FALSE(cache.DrawMasked(TRect<int>(0, 0, 3, 1), target.get(), indexed.get(), mask.get(), nullptr,
                                  false, 0, 0));
    EXPECT_FALSE(cache.DrawMasked(TRect<int>(0, 0, 3, 1), target.get(), image.get(), image.get(), nullptr,
                                  false, 0, 0));
}

// A surface whose lock always fails.
template <int BYTES> class Unlockable : public BSurface {
public:
    // The depth is a template parameter so that the surface can stand in for a target or picture
    // with 2 bytes or for a mask with 1. It then has the right depth for its role, and the lock is
    // what fails.
    Unlockable() : BSurface(4, 4, BYTES) {}
    void* Lock(Point2D const&) override { return nullptr; }
};

TEST(SurfaceCacheCopies, FailedLocksAndTheNullCopyDrawNothing) {
    SurfaceCacheClass cache;
    auto image = Coded(4, 4);
    auto mask = Mask(4, 4, 255);
    auto target = Target(6, 6);
    Unlockable<2> locked;
    Unlockable<1> locked_mask;
    TRect<int> const rect(0, 0, 6, 6);
    EXPECT_FALSE(cache.Draw(rect, &locked, image.get(), 0, 0));
    EXPECT_FALSE(cache.Draw(rect, target.get(), &locked, 0, 0));
    EXPECT_FALSE(cache.DrawTrans(rect, &locked, image.get(), 0));
    EXPECT_FALSE(cache.DrawTrans(rect, target.get(), &locked, 0));
    EXPECT_FALSE(cache.DrawMasked(rect, &locked, image.get(), mask.get(), nullptr, false, 0, 0));
    EXPECT_FALSE(cache.DrawMasked(rect, target.get(), &locked, mask.get(), nullptr, false, 0, 0));
    EXPECT_FALSE(cache.DrawMasked(rect, target.get(), image.get(), &locked_mask, nullptr, false, 0, 0));
    EXPECT_FALSE(cache.DrawNullsub(rect, target.get(), image.get()));
    EXPECT_FALSE(cache.Draw(rect, target.get(), nullptr, 0, 0));
    EXPECT_FALSE(cache.Draw(rect, target.get(), mask.get(), 0, 0)) << "an 8-bit picture";
    Expect_Only(
        target.get(), TRect<int>(0, 0, 0, 0), [](int, int) { return 0; }, "nothing drawn");
    // When one of several locks fails, those already taken must be released. A surface left locked
    // would show here, after the calls above in which only its partner failed.
    EXPECT_FALSE(target->Is_Locked());
    EXPECT_FALSE(image->Is_Locked());
}

// ---- Palettes, bitmaps, the turned bitmap ----

TEST(SurfaceCachePalette, AmberTint) {
    unsigned char palette[768] = {};
    unsigned char const entries[][3] = {{100, 100, 100}, {0, 200, 0}, {255, 170, 255}, {9, 171, 3}};
    // The new red is one and a half times the old green, capped at 255; the new green is the old
    // red; the new blue is a quarter of the old blue, rounded down. So (100, 100, 100) gives (150,
    // 100, 25). Green 170 reaches exactly 255, and 171 is the first value that needs the cap. Red
    // and green feed each other, so both must be read before either is overwritten.
    unsigned char const expected[][3] = {{150, 100, 25}, {255, 0, 0}, {255, 255, 63}, {255, 9, 0}};
    std::memcpy(palette, entries, sizeof entries);
    SurfaceCacheConvertPalette(palette);
    for (int i = 0; i < 4; i++)
        for (int c = 0; c < 3; c++) EXPECT_EQ(palette[3 * i + c], expected[i][c]) << i;
    Use_565();
    EXPECT_EQ(SurfaceCacheConvertPixel(100, 100, 100), DSurface::Pack(150, 100, 25));
    EXPECT_EQ(SurfaceCacheConvertPixel(0, 200, 0), 0xF800);
}

// An 8-bit BMP of `colours` entries (entry i: red 3i, green 2i, blue i) whose data offset is wrong,
// as the cache does not read it.
Bytes BMP_Of(int width, int height, std::vector<int> const& rows_top_first, int colours) {
    std::vector<std::array<uint8_t, 3>> table;
    for (int i = 0; i < colours; i++) table.push_back({uint8_t(3 * i), uint8_t(2 * i), uint8_t(i)});
    Bytes b = fixtures::bmp_file(width, height, table, Bytes(rows_top_first.begin(), rows_top_first.end()));
    // Bytes 10 and 11 are the low half of the BMP header's data offset. They now read 0x270F, or
    // 9999, which is past the end of the small files built here, so a reader that trusted the
    // field would fail.
    b[10] = 0x0F;
    b[11] = 0x27;
    return b;
}

TEST(SurfaceCacheBMP, RowsTopFirstInBothDepths) {
    Use_565();
    SurfaceCacheClass cache;
    // BMP rows are stored from the bottom up and padded to four bytes, so a picture 3 wide and 2
    // high shows both a missing flip and a wrong row length.
    std::vector<int> const indices = {1, 2, 3, 4, 5, 6}; // 3 x 2, top row first
    Bytes const bmp = BMP_Of(3, 2, indices, 8);
    unsigned char palette[768];

    ASSERT_TRUE(cache.CacheBMP("Pic.BMP", bmp.data(), int(bmp.size()), 0, 1));
    Surface* s = cache.GetSurface("pic.bmp", palette);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Bytes_Per_Pixel(), 1);
    for (int i = 0; i < 6; i++) EXPECT_EQ(Pixel(s, i % 3, i / 3), indices[size_t(i)]);
    // A BMP colour entry is stored as blue, green, red, while the palette handed out is red first.
    // Entry 5 therefore has to read 15, 10, 5.
    EXPECT_EQ(palette[3 * 5], 15);
    EXPECT_EQ(palette[3 * 5 + 1], 10);
    EXPECT_EQ(palette[3 * 5 + 2], 5);
    EXPECT_EQ(palette[3 * 8], 0) << "beyond the table";

    ASSERT_TRUE(cache.CacheBMP("pic.bmp", bmp.data(), int(bmp.size()), 1, 2));
    s = cache.GetSurface("pic.bmp", palette);
    EXPECT_EQ(s->Bytes_Per_Pixel(), 2);
    for (int i = 0; i < 6; i++) {
        int const v = indices[size_t(i)];
        // Index 6 has the colour (18, 12, 6), which packs to 0x1060 in 565.
        EXPECT_EQ(Pixel(s, i % 3, i / 3), int(DSurface::Pack(unsigned(3 * v), unsigned(2 * v), unsigned(v))));
    }
    EXPECT_EQ(palette[15], 0);
    EXPECT_EQ(cache.Cache.count, 1u);
    Surface* const kept = s;

    // Takes the file by value, so the original stays whole, and writes a header field low byte
    // first. In a BMP the width is at byte 18, the height at 22, the bits a pixel at 28 and the
    // number of colours at 46.
    auto with = [&](Bytes b, int at, unsigned v, int bytes = 4) {
        for (int i = 0; i < bytes; i++) b[size_t(at + i)] = (unsigned char)(v >> (8 * i));
        return b;
    };
    struct Case {
        char const* what;
        Bytes bytes;
        int size;
        int bytes_per_pixel;
    };
    // The two headers take 14 + 40 = 54 bytes, so 53 cannot hold them. A colour count of 0 stands
    // for 256 entries, or 1024 bytes of table, which a file built with 8 entries does not have.
    std::vector<Case> const refused = {
        {"one byte short of its rows", bmp, int(bmp.size()) - 1, 1},
        {"shorter than its headers", bmp, 53, 1},
        {"24 bits a pixel", with(bmp, 28, 24, 2), int(bmp.size()), 1},
        {"257 colours", with(bmp, 46, 257), int(bmp.size()), 1},
        {"a width of 0", with(bmp, 18, 0), int(bmp.size()), 1},
        {"a height above 4096", with(bmp, 22, 4097), int(bmp.size()), 1},
        {"a negative height", with(bmp, 22, unsigned(-2)), int(bmp.size()), 1},
        {"3 bytes a pixel", bmp, int(bmp.size()), 3},
        {"a table of 256 when the count is 0", with(bmp, 46, 0), int(bmp.size()), 1},
    };
    for (Case const& c : refused) {
        EXPECT_FALSE(cache.CacheBMP("pic.bmp", c.bytes.data(), c.size, 0, c.bytes_per_pixel)) << c.what;
        EXPECT_EQ(cache.GetSurface("pic.bmp", nullptr), kept) << c.what;
    }
    Bytes const full_table = BMP_Of(3, 2, indices, 256);
    // A count of 0 is accepted when the table really has 256 entries. The changed copy is a
    // temporary that lives until the end of the full expression, so its data is valid during the
    // call but not after it.
    EXPECT_TRUE(cache.CacheBMP("pic.bmp", with(full_table, 46, 0).data(), int(full_table.size()), 0, 1));
    EXPECT_EQ(Pixel(cache.GetSurface("pic.bmp", nullptr), 2, 1), 6);
}

class ScaleRotate : public ::testing::Test {
protected:
    // The base edition's tables (the expansion's come from the game executable).
    void SetUp() override {
        // A full turn is 256 steps and the values are scaled by 256. The conversion to int cuts
        // towards zero, and with this value of pi the sine at step 64 comes out just under 256 and
        // is stored as 255.
        for (int i = 0; i < 256; i++) {
            double const angle = i * 2.0 * 3.14159 / 256.0;
            _SineTab[i] = int(256.0 * std::sin(angle));
            _CosineTab[i] = int(256.0 * std::cos(angle));
        }
    }
};

TEST_F(ScaleRotate, AngleZeroCopiesTheBitmap) {
    unsigned char pixels[8] = {1, 2, 3, 4, 5, 0, 7, 8};
    BitmapClass bitmap(4, 2, pixels);
    BSurface surface(16, 16, 1);
    surface.Fill(9);
    Scale_Rotate(surface, bitmap, Point2D{10, 10}, 256, 0);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int expected = 9;
            // The point given is the bitmap's centre, so the 4 x 2 bitmap starts at (10 - 4 / 2,
            // 10 - 2 / 2) = (8, 9). Index 0 is not drawn: the pixel at (9, 10) keeps the
            // background value 9.
            if (x >= 8 && x < 12 && y >= 9 && y < 11) expected = pixels[(y - 9) * 4 + (x - 8)];
            if (expected == 0) expected = 9; // transparent
            ASSERT_EQ(Pixel(&surface, x, y), expected) << x << "," << y;
        }
}

TEST_F(ScaleRotate, AQuarterTurnStandsTheBitmapUp) {
    unsigned char pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BitmapClass bitmap(4, 2, pixels);
    BSurface surface(16, 16, 1);
    surface.Fill(0);
    Scale_Rotate(surface, bitmap, Point2D{10, 10}, 256, 64);
    // Turned about (10, 10): source (k, l) lands at (10 + 2 / 2 - 1 - l, 10 - 4 / 2 + k).
    int drawn = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) drawn += Pixel(&surface, x, y) != 0;
    EXPECT_EQ(drawn, 8) << "2 x 4 pixels";
    for (int l = 0; l < 2; l++)
        for (int k = 0; k < 4; k++) {
            int const ex = 10 - l, ey = 8 + k;
            // The pixel values all differ, so finding each one near its expected place fixes the
            // direction of the turn. One pixel of play is allowed for rounding, while the count
            // above still demands exactly eight pixels.
            bool near = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    near |= Pixel(&surface, ex + dx, ey + dy) == pixels[l * 4 + k];
            EXPECT_TRUE(near) << k << "," << l;
        }
}

TEST_F(ScaleRotate, ATurnedBitmapHasNoHoles) {
    int const w = 21, h = 13;
    std::vector<unsigned char> pixels(size_t(w * h), 1);
    BitmapClass bitmap(w, h, pixels.data());
    // Full size, a reduction and an enlargement by 420 / 256, about 1.64. Even the largest, some
    // 34 x 21 pixels, fits in the 80 x 80 surface at any angle, so no part of it is clipped.
    for (int scale : {256, 200, 420}) {
        for (int angle = 0; angle < 256; angle += 5) {
            BSurface surface(80, 80, 1);
            surface.Fill(0);
            Scale_Rotate(surface, bitmap, Point2D{40, 40}, scale, angle);
            double const c = _CosineTab[angle], s = _SineTab[angle];
            // The table values carry a factor of 256 and so does the scale, hence the division by
            // 65536. Dividing by the sum of the squares inverts the turn with the table's own
            // rounded values. At angle 0 and scale 256 the norm is 256 and u is simply dx.
            double const k = scale / 65536.0, norm = (c * c + s * s) * k;
            for (int y = 0; y < 80; y++)
                for (int x = 0; x < 80; x++) {
                    // The pixel's centre taken back to the picture: well inside it must be drawn.
                    double const dx = x + 0.5 - 40, dy = y + 0.5 - 40;
                    double const u = (c * dx + s * dy) / norm, v = (-s * dx + c * dy) / norm;
                    // The margins are in source pixels: within 9 columns and 5 rows of the centre
                    // a pixel must be drawn, and beyond 12.5 or 8.5 it must not be. The band
                    // between is left unchecked, because rounding at the edge may go either way.
                    if (std::abs(u) < w / 2.0 - 1.5 && std::abs(v) < h / 2.0 - 1.5) {
                        ASSERT_EQ(Pixel(&surface, x, y), 1)
                            << "scale " << scale << " angle " << angle << " at " << x << "," << y;
                    }
                    if (std::abs(u) > w / 2.0 + 2 || std::abs(v) > h / 2.0 + 2) {
                        ASSERT_EQ(Pixel(&surface, x, y), 0)
                            << "scale " << scale << " angle " << angle << " at " << x << "," << y;
                    }
                }
        }
    }
}

TEST_F(ScaleRotate, NothingFallsOffTheSurface) {
    std::vector<unsigned char> pixels(size_t(30 * 30), 5);
    BitmapClass bitmap(30, 30, pixels.data());
    BSurface surface(10, 10, 1);
    surface.Fill(0);
    // Scale 512 doubles the 30 x 30 bitmap, so around the corner pixel (0, 9) it covers the
    // surface and reaches far past its edges. The second call lies wholly outside. The pixel read
    // afterwards shows that clipping still draws the part that is on the surface.
    Scale_Rotate(surface, bitmap, Point2D{0, 9}, 512, 37);
    Scale_Rotate(surface, bitmap, Point2D{-100, -100}, 256, 0);
    EXPECT_EQ(Pixel(&surface, 0, 9), 5);
    BSurface wide(10, 10, 2);
    wide.Fill(0);
    Scale_Rotate(wide, bitmap, Point2D{5, 5}, 256, 0); // not an 8-bit surface: nothing
    EXPECT_EQ(Pixel(&wide, 5, 5), 0);
}

} // namespace
