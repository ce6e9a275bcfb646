// PCX pictures: the run codes byte for byte, headers read and refused, 8-bit and 16-bit round
// trips, and files exchanged with netpbm, ImageMagick and the imaging library of python3.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_meter.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The pixel format belongs to DSurface as a whole, not to one surface, so what is set here lasts
// beyond the test that set it. Each test that writes, reads or compares 16-bit pixels sets its
// format first.
void Use_Format(unsigned red, unsigned green, unsigned blue) {
    DSurfacePixelFormat f{32, 0x40, 0, 16, red, green, blue, 0};
    DSurface::Set_Pixel_Format(f);
}
void Use_Format_565() {
    Use_Format(0xF800, 0x07E0, 0x001F);
}

// Runs the writer over a block of 2 MB and trims the block to the size the file reports
// afterwards. The largest picture here, 256 by 256 in three planes, has 196608 data bytes; even if
// each needed a run code of its own that makes 393216, well inside the block.
Bytes Write(Surface& surface, PaletteClass* palette, int* result = nullptr) {
    Bytes block(1 << 21);
    RAMFileClass file(block.data(), int(block.size()));
    int const r = Write_PCX_File(file, surface, palette);
    if (result) *result = r;
    EXPECT_FALSE(file.Is_Open());
    block.resize(size_t(file.Size()));
    return block;
}

// The bytes are taken by value, so the file works on a copy and a caller can read the same picture
// again. A null result means the picture was refused. The file must be closed either way, which is
// checked here for each read in the tests. The size of the caller's block is in bytes, not pixels.
std::unique_ptr<BSurface> Read(Bytes bytes, PaletteClass* palette = nullptr, void* buffer = nullptr,
                               int size = 0) {
    RAMFileClass file(bytes.data(), int(bytes.size()));
    std::unique_ptr<BSurface> s(Read_PCX_File(file, palette, buffer, size));
    EXPECT_FALSE(file.Is_Open());
    return s;
}

// A header as the writer fills it, for pictures built by hand.
Bytes Header(int x0, int y0, int x1, int y1, int planes, int line_bytes, int maker = 10, int version = 5,
             int bits = 8) {
    Bytes h(128, 0);
    h[0] = (unsigned char)maker;
    h[1] = (unsigned char)version;
    // Byte 2 names the encoding, and 1 is the run-length coding that the data in these tests uses.
    h[2] = 1;
    h[3] = (unsigned char)bits;
    // Words are stored low byte first: 19999 is 0x4E1F and goes in as 0x1F, 0x4E.
    auto word = [&](int at, int v) {
        h[size_t(at)] = (unsigned char)v;
        h[size_t(at + 1)] = (unsigned char)(v >> 8);
    };
    // The corners are inclusive, so the width is x1 - x0 + 1: 10 to 19 is 10 wide, and 1 to 0 is
    // the way to describe a width of 0.
    word(4, x0);
    word(6, y0);
    word(8, x1);
    word(10, y1);
    h[65] = (unsigned char)planes;
    // The line length counts the bytes of one plane, not of all planes together. It may differ
    // from the width, which the padding and short line cases use.
    word(66, line_bytes);
    return h;
}

Bytes Cat(Bytes a, Bytes const& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Meant for 8-bit surfaces: a 16-bit pixel would lose its upper byte here.
Bytes Row_Of(BSurface& s, int y) {
    Bytes row(size_t(s.Get_Width()));
    for (int x = 0; x < s.Get_Width(); ++x) row[size_t(x)] = (unsigned char)s.Get_Pixel({x, y});
    return row;
}

TEST(PCXWrite, RunCodesOfOneRow) {
    struct Case {
        const char* name;
        Bytes row;
        Bytes codes;
    };
    // A code byte is 192 plus the run length, and the writer stops a run at 47: 100 equal bytes
    // become 47 + 47 + 6, coded 239, 239 and 198. A single byte below 192 stands for itself, which
    // is why the 48th equal byte is a plain 9. A single byte of 192 or more would read as a run
    // code, so it needs a run of one, 193, before it.
    const Case cases[] = {
        {"100 equal bytes", Bytes(100, 7), {239, 7, 239, 7, 198, 7}},
        {"47 equal bytes end on a full run", Bytes(47, 9), {239, 9}},
        {"48 equal bytes", Bytes(48, 9), {239, 9, 9}},
        {"a single 200", {200}, {193, 200}},
        {"a single 50", {50}, {50}},
        {"a single 192", {192}, {193, 192}},
        {"mixed", {1, 1, 2, 200, 200, 3}, {194, 1, 2, 194, 200, 3}},
    };
    for (const Case& c : cases) {
        BSurface s(int(c.row.size()), 1, 1);
        for (size_t x = 0; x < c.row.size(); ++x) s.Put_Pixel({int(x), 0}, c.row[x]);
        PaletteClass palette;
        Bytes file = Write(s, &palette);
        // Header, codes, the byte 12 that announces the palette, then 256 colours of three bytes.
        // The exact size also shows that a row of odd width gets no padding byte: the single 50
        // makes a file of 128 + 1 + 1 + 768 = 898 bytes.
        ASSERT_EQ(file.size(), 128 + c.codes.size() + 1 + 768) << c.name;
        EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 128 + long(c.codes.size())), c.codes) << c.name;
        EXPECT_EQ(file[128 + c.codes.size()], 12) << c.name;
    }
}

TEST(PCXWrite, HeaderAndSixteenBitPlanes) {
    Use_Format_565();
    BSurface s(2, 1, 2);
    s.Put_Pixel({0, 0}, 0xF800); // red
    s.Put_Pixel({1, 0}, 0x07FF); // green and blue
    Bytes file = Write(s, nullptr);
    Bytes expect = Header(0, 0, 1, 0, 3, 2);
    // These are the bytes that Header leaves at zero and the writer fills. Comparing the whole 128
    // bytes also holds the writer to zeros in the rest of the header.
    expect[12] = 2, expect[14] = 1, expect[68] = 1, expect[70] = 2, expect[72] = 1;
    // The red line ends in 0 and the green line begins with 0, yet the two are not joined into
    // 194, 0: a run stops at the end of each plane's line. So each plane takes three bytes, 193
    // 248 0, then 0 193 252, then 0 193 248, nine in all.
    ASSERT_EQ(file.size(), 128u + 9u + 1u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 128), expect);
    // Red 248, 0; green 0, 252; blue 0, 248; a lone 12 and no palette.
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), (Bytes{193, 248, 0, 0, 193, 252, 0, 193, 248, 12}));
}

TEST(PCXWrite, ShortWriteAndEmptySurfaceFail) {
    BSurface s(50, 50, 1);
    s.Fill(3);
    // The palette alone needs 768 bytes, so 300 cannot hold this file however well the equal
    // pixels pack.
    Bytes block(300);
    RAMFileClass file(block.data(), int(block.size()));
    PaletteClass palette;
    EXPECT_EQ(Write_PCX_File(file, s, &palette), PCX_WRITE_FAILED);
    BSurface empty(0, 0, 1);
    // Room enough for a header and a palette, so it is the empty surface that makes this write
    // fail and not the size of the block.
    Bytes big(4096);
    RAMFileClass file2(big.data(), int(big.size()));
    EXPECT_EQ(Write_PCX_File(file2, empty, &palette), PCX_WRITE_FAILED);
}

TEST(PCXRoundTrip, EightBitWithPalette) {
    BSurface s(320, 200, 1);
    // Each value lasts seven columns, which gives short runs, and the row term shifts the pattern
    // from row to row. The values cover the range that needs care: in row 0 column 105 starts a
    // stretch of 15 * 13 = 195, a byte that would be taken for a run code if it were written bare.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) s.Put_Pixel({x, y}, (x / 7 * 13 + y * (y % 3)) & 0xFF);
    PaletteClass palette;
    // Red takes each value from 0 to 255 and the channels run differently, so a palette stored
    // with fewer than 8 bits a channel, or with two channels swapped, would not come back equal.
    for (int i = 0; i < 256; ++i) palette[i] = RGBClass(i, 255 - i, (i * 7) & 0xFF);
    Bytes file = Write(s, &palette);
    // Starts as one flat colour, so the comparison at the end can only succeed if the reader
    // filled it.
    PaletteClass back(RGBClass(1, 1, 1));
    auto r = Read(file, &back);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Get_Width(), 320);
    ASSERT_EQ(r->Get_Height(), 200);
    ASSERT_EQ(r->Bytes_Per_Pixel(), 1);
    for (int y = 0; y < 200; ++y) ASSERT_EQ(Row_Of(*r, y), Row_Of(s, y)) << "row " << y;
    EXPECT_EQ(back, palette);
}

TEST(PCXRoundTrip, SixteenBitIsExactFor565And555) {
    struct Format {
        const char* name;
        unsigned r, g, b;
        unsigned mask;
    };
    // The mask keeps a pixel to the bits its format uses; 555 leaves the top bit out, and a pixel
    // with that bit set could not come back the same.
    const Format formats[] = {{"565", 0xF800, 0x07E0, 0x001F, 0xFFFF},
                              {"555", 0x7C00, 0x03E0, 0x001F, 0x7FFF}};
    for (const Format& f : formats) {
        Use_Format(f.r, f.g, f.b);
        BSurface s(256, 256, 2);
        // 256 by 256 pixels are as many as a 16-bit number has values, so 565 is tried with each
        // possible pixel once and 555 with each of its 32768 pixels twice. The trip is exact
        // because a channel is widened by shifting and narrowed by dropping the same bits: red 31
        // is written as 248 and read as 31.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) s.Put_Pixel({x, y}, int(((y << 8) | x) & f.mask));
        auto r = Read(Write(s, nullptr));
        ASSERT_TRUE(r) << f.name;
        ASSERT_EQ(r->Bytes_Per_Pixel(), 2);
        // Counted instead of checked pixel by pixel, so a broken format gives one failure and not
        // up to 65536.
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) wrong += r->Get_Pixel({x, y}) != s.Get_Pixel({x, y});
        EXPECT_EQ(wrong, 0) << f.name;
    }
    // The format outlasts this test, so the usual one is put back.
    Use_Format_565();
}

TEST(PCXRead, HandBuiltPictures) {
    Use_Format_565();
    struct Case {
        const char* name;
        Bytes file;
        int width, height, bpp;
        std::vector<int> pixels; // row by row
    };
    // Where a line is longer than the picture is wide, each line is decoded on its own: in the
    // second case the run of six 8s fills the 4 bytes of its line, the other two are dropped, and
    // the next row starts with the 7 that follows. Where line and width agree the data is one
    // stream, and the run of three 4s fills row 0 and goes on into row 1.
    const Case cases[] = {
        {"padding dropped",
         Cat(Header(0, 0, 2, 1, 1, 4), {1, 2, 3, 99, 4, 5, 6, 99}),
         3,
         2,
         1,
         {1, 2, 3, 4, 5, 6}},
        {"a run past the padded line is cut",
         Cat(Header(0, 0, 2, 1, 1, 4), {198, 8, 7, 7, 7, 7}),
         3,
         2,
         1,
         {8, 8, 8, 7, 7, 7}},
        {"x min 10 to x max 19 is 10 wide", Cat(Header(10, 0, 19, 0, 1, 10), {202, 5}), 10, 1, 1,
         std::vector<int>(10, 5)},
        {"a run crosses rows without padding",
         Cat(Header(0, 0, 1, 1, 1, 2), {195, 4, 9}),
         2,
         2,
         1,
         {4, 4, 4, 9}},
        {"4 bits a sample still read as 8",
         Cat(Header(0, 0, 1, 0, 1, 2, 10, 5, 4), {100, 6}),
         2,
         1,
         1,
         {100, 6}},
        {"only one header test passing is enough",
         Cat(Header(0, 0, 0, 0, 1, 1, 0, 5, 1), {77}),
         1,
         1,
         1,
         {77}},
        {"a short file leaves the rest black",
         Cat(Header(0, 0, 3, 0, 1, 4), {194, 3}),
         4,
         1,
         1,
         {3, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        // No palette is passed, so this also covers reading an 8-bit picture whose colours nobody
        // wants.
        auto r = Read(c.file);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->Get_Width(), c.width) << c.name;
        EXPECT_EQ(r->Get_Height(), c.height) << c.name;
        EXPECT_EQ(r->Bytes_Per_Pixel(), c.bpp) << c.name;
        std::vector<int> got;
        for (int y = 0; y < r->Get_Height(); ++y)
            for (int x = 0; x < r->Get_Width(); ++x) got.push_back(r->Get_Pixel({x, y}));
        EXPECT_EQ(got, c.pixels) << c.name;
    }
}

TEST(PCXRead, ThreePlanesKeepTheTopBitsIn565) {
    Use_Format_565();
    // Red 0xFF 0x08, green 0x00 0xFC, blue 0x00 0xF8 (the 0xFF needs a run of one).
    auto r = Read(Cat(Header(0, 0, 1, 0, 3, 2), {193, 0xFF, 0x08, 0x00, 193, 0xFC, 0x00, 193, 0xF8, 12}));
    ASSERT_TRUE(r);
    // 5-6-5 keeps the top 5, 6 and 5 bits of the planes: red 0xFF becomes 31, the same as 0xF8
    // would.
    EXPECT_EQ(r->Get_Pixel({0, 0}), 0xF800);
    // Red 0x08 is the smallest value that survives: shifted down by 3 it is 1, placed at bit 11 as
    // 0x0800.
    EXPECT_EQ(r->Get_Pixel({1, 0}), 0x0800 | 0x07E0 | 0x001F);
}

TEST(PCXRead, RefusedHeaders) {
    struct Case {
        const char* name;
        Bytes file;
    };
    // The version cases keep maker 10 and 8 bits, and are refused all the same, while the
    // hand-built pictures include one of version 5 with maker 0 and 1 bit that is read. The width
    // and height cases use a last corner one below the first, which gives 0. Three planes must be
    // at least as long as the width, unlike one plane, where a short line can still be read.
    const Case cases[] = {
        {"no header test passes", Cat(Header(0, 0, 0, 0, 1, 1, 0, 4, 1), {1})},
        {"version 0 of maker 10 and 8 bits", Cat(Header(0, 0, 0, 0, 1, 1, 10, 0, 8), {1})},
        {"version 3 of maker 10 and 8 bits", Cat(Header(0, 0, 0, 0, 1, 1, 10, 3, 8), {1})},
        {"version 4 of maker 10", Cat(Header(0, 0, 0, 0, 1, 1, 10, 4, 8), {1})},
        {"version 6", Cat(Header(0, 0, 0, 0, 1, 1, 10, 6, 8), {1})},
        {"version 255", Cat(Header(0, 0, 0, 0, 1, 1, 10, 255, 8), {1})},
        {"width 0", Cat(Header(1, 0, 0, 0, 1, 1), {1})},
        {"height 0", Cat(Header(0, 5, 0, 4, 1, 1), {1})},
        {"two planes", Cat(Header(0, 0, 0, 0, 2, 1), {1, 1})},
        {"four planes", Cat(Header(0, 0, 0, 0, 4, 1), {1, 1, 1, 1})},
        {"three planes narrower than the width", Cat(Header(0, 0, 3, 0, 3, 2), Bytes(12, 1))},
        {"more pixels than the file can hold", Cat(Header(0, 0, 65534, 65534, 1, 65535), {255, 1})},
        {"shorter than a header", Bytes(100, 10)},
    };
    for (const Case& c : cases) EXPECT_FALSE(Read(c.file)) << c.name;

    // Capturing starts only after the loop, so the text compared is what the version 2 header
    // alone causes, and it has to be that single line.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Read(Cat(Header(0, 0, 0, 0, 1, 1, 10, 2, 8), {1})));
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "graphics: UNKNOWN is not a PCX picture of version 5 (its version byte is 2)\n");
}

// Pixels cost what their file can describe: a header alone names no picture, whatever its line
// length claims.
TEST(PCXRead, ASurfaceIsNoLargerThanItsFileCanFill) {
    struct Case {
        const char* name;
        Bytes file;
    };
    // Two bytes of data describe at most 63 pixels, a run code of 255 and its value. The 4096
    // bytes of the last case could thus fill 2048 * 63 = 129024 pixels, far from the 100 million
    // its header asks for; the 200 bytes of the second reach 6300 of 6553500.
    const Case cases[] = {
        {"0 bytes a line, 20000 by 20000", Header(0, 0, 19999, 19999, 1, 0)},
        {"1 byte a line, 65535 wide", Cat(Header(0, 0, 65534, 99, 1, 1), Bytes(200, 7))},
        {"0 bytes a line with data", Cat(Header(0, 0, 9999, 9999, 1, 0), Bytes(4096, 0xFF))},
    };
    for (const Case& c : cases) {
        // Made anew for each case and before the read, so the peak is that of one refusal.
        tv2test::MemoryMeter meter;
        EXPECT_FALSE(Read(c.file)) << c.name;
        // The smallest of these pictures would need over 6 MB, so staying below 1 MB shows that
        // the refusal comes before the pixels are allocated.
        EXPECT_LT(meter.peak(), size_t{1} << 20) << c.name;
    }
    // A line shorter than the width still reads when the data can fill the picture.
    auto r = Read(Cat(Header(0, 0, 3, 1, 1, 2), {1, 2, 3, 4}));
    ASSERT_TRUE(r);
    // The line gives only two of the four columns. The others stay 0, and the next line's bytes
    // begin at column 0 of the next row instead of filling the gap.
    EXPECT_EQ(Row_Of(*r, 0), (Bytes{1, 2, 0, 0}));
    EXPECT_EQ(Row_Of(*r, 1), (Bytes{3, 4, 0, 0}));
}

TEST(PCXRead, PaletteIsTheLastBytesWhenThereAreEnough) {
    Bytes tail(768);
    for (int i = 0; i < 768; ++i) tail[size_t(i)] = (unsigned char)(i * 5);
    // The picture needs one data byte, the 42. The 99 and 98 lie between it and the palette, and
    // no 12 stands before the colours: the palette is found by counting 768 bytes back from the
    // end, not by its marker.
    Bytes file = Cat(Cat(Header(0, 0, 0, 0, 1, 1), {42, 99, 98}), tail);
    PaletteClass palette;
    auto r = Read(file, &palette);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Get_Pixel({0, 0}), 42);
    EXPECT_EQ(palette, PaletteClass(tail.data()));

    PaletteClass untouched(RGBClass(1, 2, 3));
    // Four bytes after the header are too few for a palette, even with a 12 among them. The
    // picture is still read and the caller's palette keeps its colours.
    auto s = Read(Cat(Header(0, 0, 0, 0, 1, 1), {42, 12, 1, 2}), &untouched);
    ASSERT_TRUE(s);
    EXPECT_EQ(untouched, PaletteClass(RGBClass(1, 2, 3)));
}

TEST(PCXRead, RunCodeAtTheEndOfAChunkTakesTheNextChunksValue) {
    // Data bytes 0 to 2046 are literals, byte 2047 a run of 3, its value the first byte of the next chunk.
    Bytes data(2047, 5);
    data.push_back(195);
    data.push_back(66);
    // 2050 columns are the 2047 literals plus the run of three, so the run has to fill the row
    // exactly to its end.
    auto r = Read(Cat(Header(0, 0, 2049, 0, 1, 2050), data));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Get_Pixel({2046, 0}), 5);
    EXPECT_EQ(r->Get_Pixel({2047, 0}), 66);
    EXPECT_EQ(r->Get_Pixel({2049, 0}), 66);
}

TEST(PCXRead, CallersBlockCountsBytesPerPixel) {
    Use_Format_565();
    BSurface s(4, 10, 2);
    // The value is 0x1214: the mask clears bit 5, the lowest green bit of 5-6-5.
    s.Fill(0x1234 & 0xFFDF);
    Bytes file = Write(s, nullptr);
    std::vector<unsigned short> block(4 * 6);
    // A row takes 4 * 2 = 8 bytes and the block 48, room for six rows, but the picture gets five:
    // one row fewer than fits. That is why the block of 8 bytes below yields no picture at all.
    // The size is passed in bytes; counting it in pixels would give another height.
    auto r = Read(file, nullptr, block.data(), int(block.size() * 2));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Get_Height(), 5);
    EXPECT_EQ(block[0], 0x1234 & 0xFFDF);
    // Index 19 is the last pixel of the fifth row, 5 * 4 - 1, and index 20 the first pixel after
    // it.
    EXPECT_EQ(block[19], 0x1234 & 0xFFDF);
    EXPECT_EQ(block[20], 0) << "the row past the limit stays untouched";
    EXPECT_FALSE(Read(file, nullptr, block.data(), 8)) << "a block of one row holds nothing";
}

// --- files exchanged with other programs ---------------------------------------------------

std::string Temp(std::string const& name) {
    // Both editions' suites may run at once from the same folder.
    return tv2test::self_dir() + "/pcx_oracle_" + std::to_string(getpid()) + "_" + name;
}

void Save(std::string const& path, Bytes const& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<char const*>(bytes.data()), long(bytes.size()));
}

// A file that cannot be opened gives no bytes, which Parse_PPM turns into a picture 0 wide, so the
// size checks of the caller fail.
Bytes Load(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A binary PPM (P6, maxval 255) as width, height and RGB bytes.
struct PPM {
    int width = 0, height = 0;
    Bytes rgb;
};

PPM Parse_PPM(Bytes const& b) {
    PPM p;
    size_t i = 0;
    // Skips white space and whole comment lines before a word, since programs may write either
    // between the header's fields.
    auto token = [&]() {
        while (i < b.size() && (isspace(b[i]) || b[i] == '#')) {
            if (b[i] == '#')
                while (i < b.size() && b[i] != '\n') ++i;
            else
                ++i;
        }
        std::string t;
        while (i < b.size() && !isspace(b[i])) t += char(b[i++]);
        return t;
    };
    if (token() != "P6") return p;
    p.width = std::stoi(token());
    p.height = std::stoi(token());
    if (token() != "255") return {};
    // Exactly one byte of white space ends the header. Skipping more would eat pixels, as a colour
    // byte of 10 or 32 looks like white space too.
    ++i;
    p.rgb.assign(b.begin() + long(i), b.end());
    return p;
}

Bytes Make_PPM(int w, int h, Bytes const& rgb) {
    std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    return Cat(Bytes(head.begin(), head.end()), rgb);
}

// The picture as RGB bytes, through the palette for 8-bit surfaces.
Bytes RGB_Of(BSurface& s, PaletteClass const* palette) {
    // An 8-bit surface needs a palette, while a 16-bit one ignores it and may come with null. The
    // 16-bit channels are taken apart by the current DSurface format, so that must still be the
    // one the pixels were made with.
    Bytes rgb;
    for (int y = 0; y < s.Get_Height(); ++y)
        for (int x = 0; x < s.Get_Width(); ++x) {
            unsigned p = unsigned(s.Get_Pixel({x, y}));
            if (s.Bytes_Per_Pixel() == 1) {
                RGBClass const& c = (*palette)[int(p)];
                rgb.insert(rgb.end(), {c.Red, c.Green, c.Blue});
            } else {
                rgb.insert(rgb.end(),
                           {(unsigned char)DSurface::Red_Of(p), (unsigned char)DSurface::Green_Of(p),
                            (unsigned char)DSurface::Blue_Of(p)});
            }
        }
    return rgb;
}

const char* const kToPPM[][2] = {
    {"pcxtoppm", "pcxtoppm IN > OUT"},
    {"ImageMagick", "convert IN -depth 8 ppm:OUT"},
    {"PIL", "/usr/bin/python3 -c \"import sys; from PIL import Image; "
            "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2], 'PPM')\" IN OUT"},
};

// Replaces the first IN and then the first OUT. A command must therefore not contain those
// capitals earlier, and the input path must not contain OUT. The paths go in without quotes, so a
// space in one would split it into two arguments for the shell.
std::string With(std::string command, std::string const& in, std::string const& out) {
    command.replace(command.find("IN"), 2, in);
    command.replace(command.find("OUT"), 3, out);
    return command;
}

TEST(PCXOracles, OurFilesReadByOtherPrograms) {
    Use_Format_565();
    BSurface eight(37, 11, 1); // an odd width, runs long and short
    // The first 20 columns are 200 or 201 by row, a long run of a value that itself looks like a
    // run code; the rest changes from column to column.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) eight.Put_Pixel({x, y}, x < 20 ? 200 + (y & 1) : (x * y * 11) & 0xFF);
    PaletteClass palette;
    for (int i = 0; i < 256; ++i) palette[i] = RGBClass(i, (i * 3) & 0xFF, 255 - i);
    BSurface wide(29, 7, 2);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 29; ++x) wide.Put_Pixel({x, y}, (x < 15 ? 0xF81F : x * 2311 + y * 977) & 0xFFFF);
    struct Picture {
        const char* name;
        BSurface* surface;
        PaletteClass* palette;
    } const pictures[] = {{"8-bit", &eight, &palette}, {"16-bit", &wide, nullptr}};
    for (Picture const& p : pictures) {
        std::string const in = Temp(std::string(p.name) + ".pcx");
        Save(in, Write(*p.surface, p.palette));
        Bytes const expect = RGB_Of(*p.surface, p.palette);
        for (auto const& tool : kToPPM) {
            std::string const out = Temp(std::string(p.name) + "_" + tool[0] + ".ppm");
            // A result left by an earlier run would otherwise pass for the output of a program
            // that wrote nothing.
            std::remove(out.c_str());
            // Started through the shell because some of the commands redirect their output with >.
            auto r = tv2test::run_child({"/bin/sh", "-c", With(tool[1], in, out)});
            ASSERT_EQ(r.status, 0) << tool[0] << ": " << r.output;
            PPM ppm = Parse_PPM(Load(out));
            EXPECT_EQ(ppm.width, p.surface->Get_Width()) << tool[0] << " " << p.name;
            EXPECT_EQ(ppm.height, p.surface->Get_Height()) << tool[0] << " " << p.name;
            EXPECT_EQ(ppm.rgb, expect) << tool[0] << " " << p.name;
        }
    }
}

TEST(PCXOracles, FilesOtherProgramsWroteReadIntoTheSameSurfaces) {
    Use_Format_565();
    // Channel values a 5-6-5 pixel holds exactly, so the 16-bit reading is checked exactly.
    int const w = 23, h = 9;
    Bytes few, many;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // x / 4 + y runs from 0 to 13, so the picture has 14 colours and fits an 8-bit palette
            // without loss.
            unsigned char const c = (unsigned char)((x / 4 + y) * 37);
            few.insert(few.end(), {c, (unsigned char)(255 - c), (unsigned char)(c / 2)});
            // The shifts leave the low 3, 2 and 3 bits zero, just the bits a 5-6-5 pixel drops.
            many.insert(many.end(),
                        {(unsigned char)((x * 11 + y) << 3), (unsigned char)((x * 5 + y * 7) << 2),
                         (unsigned char)((x + y * 3) << 3)});
        }
    struct Case {
        const char* name;
        Bytes ppm;
        const char* command;
        int bpp;
    } const cases[] = {
        {"ppmtopcx 8-bit", few, "ppmtopcx -8bit IN > OUT", 1},
        {"ppmtopcx 24-bit", many, "ppmtopcx -24bit IN > OUT", 2},
        {"PIL 8-bit", few,
         "/usr/bin/python3 -c \"import sys; from PIL import Image; "
         "Image.open(sys.argv[1]).quantize(256).save(sys.argv[2], 'PCX')\" IN OUT",
         1},
        {"PIL 24-bit", many,
         "/usr/bin/python3 -c \"import sys; from PIL import Image; "
         "Image.open(sys.argv[1]).save(sys.argv[2], 'PCX')\" IN OUT",
         2},
    };
    for (Case const& c : cases) {
        std::string const in = Temp(std::string("in_") + c.name + ".ppm");
        std::string const out = Temp(std::string("out_") + c.name + ".pcx");
        for (char& ch : const_cast<std::string&>(in))
            if (ch == ' ') ch = '_';
        for (char& ch : const_cast<std::string&>(out))
            if (ch == ' ') ch = '_';
        Save(in, Make_PPM(w, h, c.ppm));
        std::remove(out.c_str());
        auto r = tv2test::run_child({"/bin/sh", "-c", With(c.command, in, out)});
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.output;
        PaletteClass palette;
        auto s = Read(Load(out), &palette);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->Get_Width(), w) << c.name;
        EXPECT_EQ(s->Get_Height(), h) << c.name;
        EXPECT_EQ(s->Bytes_Per_Pixel(), c.bpp) << c.name;
        // Compared as colours and not as palette indices, since the other program chooses the
        // order of its palette.
        EXPECT_EQ(RGB_Of(*s, &palette), c.ppm) << c.name;
    }
}

} // namespace
