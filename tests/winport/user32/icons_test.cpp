// Icons from the executable's resources: the choice of image by size and depth, every depth's
// decoding, the mask and the alpha channel, cut-off and malformed data, the cache's shared
// images, the window icon handed to the host, and icons made by Debian's icotool from a PNG
// decoded as python3-pil decodes them.
#include "tests/winport/user32/user32_fixture.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/icon_fixtures.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/user32/icons.h"

namespace tv2test {
namespace {

using tv2port::icon_image;
using tv2port::load_original_icon;

// Both colours carry a non-zero alpha, so a 32-bit picture made from them decodes by its own alpha
// and comes back unchanged.
uint32_t checker(int x, int y) {
    return (x + y) % 2 ? 0x80FF8040u : 0x11223344u;
}
// Gives palette indices rather than colours. Over 4 x 2 pixels they run from 0 to 5 and over 3 x 3
// from 0 to 6, so they fit in four bits, and each row starts at a different index.
uint32_t index_pattern(int x, int y) {
    return static_cast<uint32_t>(x + 2 * y);
}
bool no_mask(int, int) {
    return false;
}
// Masks out the first column only, so every row has a transparent pixel next to opaque ones.
bool left_column_masked(int x, int) {
    return x == 0;
}

// Groups and images are kept by resource id, and a group's entries name their images by those ids.
// A test must therefore fill in both before it loads an icon.
class IconTest : public WindowTest {
protected:
    IconResources resources;
};

// Width decides first, then depth, and of two equal entries the earlier one wins. An empty
// directory gives -1.
TEST_F(IconTest, TheWidestThenDeepestEntryIsChosen) {
    struct Choice {
        // An entry is width, depth and image id. A width of 0 stands for 256 in the icon format,
        // which is why the 8-bit entry with id 4 beats the 48 pixel one at 32 bits.
        std::vector<GroupEntry> entries;
        int expected;
    } cases[] = {
        {{{32, 8, 1}, {48, 8, 2}, {48, 32, 3}}, 3},
        {{{32, 8, 1}, {48, 8, 2}, {48, 32, 3}, {0, 8, 4}}, 4},
        {{{48, 32, 5}, {48, 32, 6}}, 5},
        {{{16, 4, 7}}, 7},
        {{}, -1},
    };
    for (const Choice& c : cases) {
        const std::vector<uint8_t> group = icon_group(c.entries);
        EXPECT_EQ(tv2port::choose_icon_entry(group.data(), group.size()), c.expected) << c.entries.size();
    }
}

TEST_F(IconTest, ACutOffDirectoryChoosesAmongTheWholeEntries) {
    std::vector<uint8_t> group = icon_group({{16, 8, 1}, {32, 8, 2}, {64, 32, 3}});
    // The header takes 6 bytes and each entry 14, so 47 of 48 bytes remain. The 64 pixel entry
    // would win if it were whole; without its last byte it must not be read, and the 32 pixel
    // entry is chosen.
    group.resize(6 + 14 * 2 + 13); // the third entry lacks its last byte
    EXPECT_EQ(tv2port::choose_icon_entry(group.data(), group.size()), 2);
    // Five bytes do not even hold the header, so there is no count to read.
    group.resize(5);
    EXPECT_EQ(tv2port::choose_icon_entry(group.data(), group.size()), -1);
    std::vector<uint8_t> wrong_type = icon_group({{16, 8, 1}});
    // Bytes 2 and 3 hold the type, low byte first; an icon group has 1 there.
    wrong_type[2] = 2; // a cursor group
    EXPECT_EQ(tv2port::choose_icon_entry(wrong_type.data(), wrong_type.size()), -1);
    // The count claims more entries than any directory can hold; only what is there counts.
    std::vector<uint8_t> huge = icon_group({{16, 8, 9}});
    // Bytes 4 and 5 hold the count, which now reads 65535 over a directory with one entry. The
    // walk must stop at the end of the data, not at the count.
    huge[4] = 0xFF;
    huge[5] = 0xFF;
    EXPECT_EQ(tv2port::choose_icon_entry(huge.data(), huge.size()), 9);
}

// Bitmap rows are stored bottom row first, so the decoder has to turn them over. The two rows of
// each pattern differ, so a missing turn would show. No case has alpha of its own: a masked pixel
// keeps its colour with alpha 0, any other gets 0xFF.
TEST_F(IconTest, EveryDepthDecodesTopRowFirst) {
    struct Depth {
        int bits;
        // For 1, 4 and 8 bits this gives a palette index, for 24 bits the colour itself. In the
        // 4-bit case the pixel at (1, 1) has index 1 + 2 = 3, palette colour 0x000033, and decodes
        // to 0xFF000033.
        uint32_t (*pixel)(int, int);
        // Empty at 24 bits, where the pixels hold colours and not indices.
        std::vector<uint32_t> palette;
        std::vector<uint32_t> expected; // 4 x 2, top row first
    } cases[] = {
        {1,
         [](int x, int y) -> uint32_t { return (x + y) & 1; },
         {0x000000, 0xFFFFFF},
         {0x00000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0x00FFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        {4,
         index_pattern,
         {0x000000, 0x110000, 0x002200, 0x000033, 0x440000, 0x005500, 0x000066, 0x777777},
         {0x00000000, 0xFF110000, 0xFF002200, 0xFF000033, 0x00002200, 0xFF000033, 0xFF440000, 0xFF005500}},
        {8,
         index_pattern,
         {0x000000, 0x110000, 0x002200, 0x000033, 0x440000, 0x005500, 0x000066, 0x777777},
         {0x00000000, 0xFF110000, 0xFF002200, 0xFF000033, 0x00002200, 0xFF000033, 0xFF440000, 0xFF005500}},
        {24,
         [](int x, int y) -> uint32_t { return 0x010203u * static_cast<uint32_t>(x + 4 * y + 1); },
         {},
         {0x00010203, 0xFF020406, 0xFF030609, 0xFF04080C, 0x00050A0F, 0xFF060C12, 0xFF070E15, 0xFF081018}},
    };
    for (const Depth& c : cases) {
        IconPicture p;
        p.width = 4;
        p.height = 2;
        p.bits = c.bits;
        p.palette = c.palette;
        p.pixel = c.pixel;
        p.masked = left_column_masked;
        // The qualifier is needed: a plain icon_image here means the tv2port function that looks
        // up the image behind a handle, not the fixture's builder of image bytes.
        const std::vector<uint8_t> bytes = tv2test::icon_image(p);
        tv2port::IconImage out;
        ASSERT_TRUE(tv2port::decode_icon_image(bytes.data(), bytes.size(), &out)) << c.bits;
        EXPECT_EQ(out.width, 4);
        EXPECT_EQ(out.height, 2);
        EXPECT_EQ(out.pixels, c.expected) << c.bits;
    }
}

TEST_F(IconTest, AllZeroAlphaTakesTheMaskAndAnyAlphaIgnoresIt) {
    IconPicture p;
    p.width = 2;
    p.height = 1;
    p.masked = left_column_masked;
    // Every alpha byte is zero, so the alpha channel counts as absent and the mask decides: the
    // left pixel stays transparent and the right one becomes opaque.
    p.pixel = [](int x, int) -> uint32_t { return x ? 0x00ABCDEFu : 0x00123456u; };
    std::vector<uint8_t> bytes = tv2test::icon_image(p);
    tv2port::IconImage out;
    ASSERT_TRUE(tv2port::decode_icon_image(bytes.data(), bytes.size(), &out));
    EXPECT_EQ(out.pixels, (std::vector<uint32_t>{0x00123456u, 0xFFABCDEFu}));

    // One pixel with alpha 1 is enough to make the channel count for the whole image. The left
    // pixel keeps its 0x01 although it is masked, and the right one keeps its 0x00 although it is
    // not.
    p.pixel = [](int x, int) -> uint32_t { return x ? 0x00ABCDEFu : 0x01123456u; };
    bytes = tv2test::icon_image(p);
    ASSERT_TRUE(tv2port::decode_icon_image(bytes.data(), bytes.size(), &out));
    EXPECT_EQ(out.pixels, (std::vector<uint32_t>{0x01123456u, 0x00ABCDEFu}));
}

TEST_F(IconTest, AnIndexBeyondThePaletteTakesItsFirstEntry) {
    IconPicture p;
    p.width = 2;
    p.height = 1;
    p.bits = 8;
    // The header declares 16 colours while the test gives two. The index 200 used below lies
    // beyond both counts, so the decoder must fall back to entry 0 instead of reading past the
    // palette.
    p.colours_used = 16;
    p.palette = {0x0A0B0C, 0x111111};
    p.pixel = [](int x, int) -> uint32_t { return x ? 200u : 1u; };
    p.masked = no_mask;
    const std::vector<uint8_t> bytes = tv2test::icon_image(p);
    tv2port::IconImage out;
    ASSERT_TRUE(tv2port::decode_icon_image(bytes.data(), bytes.size(), &out));
    EXPECT_EQ(out.pixels, (std::vector<uint32_t>{0xFF111111u, 0xFF0A0B0Cu}));
}

// Each case damages one field of an otherwise good image. The offsets are those of the bitmap
// header: its size at 0, width at 4, height at 8, depth at 14 and compression at 16.
TEST_F(IconTest, MalformedOrCutOffImagesFailCleanly) {
    IconPicture p;
    p.width = 3;
    p.height = 3;
    p.pixel = checker;
    const std::vector<uint8_t> good = tv2test::icon_image(p);
    struct Fault {
        // The stored height covers picture and mask together, so it is twice the icon's. A stored
        // height of 1 therefore leaves no whole row, and 514 means 257 rows, one too many, just
        // like the width of 257.
        std::size_t offset;
        uint32_t value;
        int width; // bytes written
    } cases[] = {
        {0, 39, 4},  {4, 0, 4},  {4, 257, 4}, {4, 0xFFFFFFFF, 4}, {8, 1, 4},
        {8, 514, 4}, {14, 2, 2}, {14, 16, 2}, {16, 1, 4},         {0, 0x7FFFFFFF, 4},
    };
    tv2port::IconImage out;
    // The untouched image must decode, or the failures below would prove nothing about the damaged
    // fields.
    ASSERT_TRUE(tv2port::decode_icon_image(good.data(), good.size(), &out));
    for (const Fault& f : cases) {
        std::vector<uint8_t> bad = good;
        // Writes the value low byte first, as the header stores its numbers.
        for (int i = 0; i < f.width; ++i) bad[f.offset + i] = static_cast<uint8_t>(f.value >> (8 * i));
        EXPECT_FALSE(tv2port::decode_icon_image(bad.data(), bad.size(), &out)) << f.offset << "=" << f.value;
    }
    // One missing byte at the end already fails the size check; the 39 bytes on the next line are
    // too few for the 40-byte header itself.
    EXPECT_FALSE(tv2port::decode_icon_image(good.data(), good.size() - 1, &out));
    EXPECT_FALSE(tv2port::decode_icon_image(good.data(), 39, &out));
    // A palette length near 2^32 must not wrap the size check.
    IconPicture paletted = p;
    paletted.bits = 8;
    paletted.pixel = index_pattern;
    std::vector<uint8_t> wide = tv2test::icon_image(paletted);
    // At four bytes for each colour this makes 0x100000000 bytes, which is 0 in 32 bits. A size
    // check done in 32 bits would take the palette for empty and let the image pass.
    const uint32_t colours = 0x40000000;
    // Offset 32 of the header holds the number of palette colours in use.
    std::memcpy(&wide[32], &colours, 4);
    EXPECT_FALSE(tv2port::decode_icon_image(wide.data(), wide.size(), &out));
}

TEST_F(IconTest, LoadedIconsAreSharedImagesBehindTheirHandles) {
    IconPicture p;
    p.pixel = checker;
    resources.images[7] = tv2test::icon_image(p);
    resources.groups[1] = icon_group({{2, 32, 7}});
    HICON handle = load_original_icon(1);
    // The handle is 0x7300 plus the group's id, so it can be worked out from the id and stays the
    // same over repeated loads.
    EXPECT_EQ(handle, reinterpret_cast<HICON>(0x7301));
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), handle);
    // Holding this pointer keeps the first image alive after the cache has moved on to another.
    std::shared_ptr<const tv2port::IconImage> first = icon_image(handle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pixels, (std::vector<uint32_t>{0x11223344u, 0x80FF8040u, 0x80FF8040u, 0x11223344u}));
    // Loading again refreshes the cache; the image held before stays whole.
    p.pixel = [](int, int) -> uint32_t { return 0xFF000001u; };
    resources.images[7] = tv2test::icon_image(p);
    EXPECT_EQ(load_original_icon(1), handle);
    // A second load puts a new image in the cache instead of writing into the old one, so whoever
    // still holds the old one sees no change.
    EXPECT_EQ(first->pixels[0], 0x11223344u);
    EXPECT_EQ(icon_image(handle)->pixels[0], 0xFF000001u);

    // Failures leave the cache as it was.
    resources.images[7].resize(20);
    EXPECT_EQ(load_original_icon(1), nullptr);
    EXPECT_EQ(icon_image(handle)->pixels[0], 0xFF000001u);
    EXPECT_EQ(load_original_icon(2), nullptr);
    // Resource ids have 16 bits, so 0x10000 is out of range and must not be cut down to 0.
    EXPECT_EQ(load_original_icon(0x10000), nullptr);
    EXPECT_EQ(icon_image(reinterpret_cast<HICON>(0x7302)), nullptr);
    // LoadIconA never passes the failure on: where load_original_icon answers null for id 2, this
    // gives the stock handle 0x7200.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(2)), reinterpret_cast<HICON>(0x7200));
}

TEST_F(IconTest, TheMainWindowHandsItsClassIconToTheHost) {
    IconPicture p;
    p.pixel = checker;
    resources.images[3] = tv2test::icon_image(p);
    resources.groups[5] = icon_group({{2, 32, 3}});
    WNDCLASSA c{};
    c.lpszClassName = "WithIcon";
    c.lpfnWndProc = logging_proc;
    // The icon has to be loaded before RegisterClassA, because the class keeps the handle it is
    // given at that moment.
    c.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(5));
    RegisterClassA(&c);
    // The first window without a parent becomes the main window, and creating it is what hands the
    // icon to the host.
    HWND main = CreateWindowExA(0, "WithIcon", "Game", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    made.push_back(main);
    EXPECT_EQ(host_record().icons, 1);
    EXPECT_EQ(host_record().icon_width, 2);
    EXPECT_EQ(host_record().icon_height, 2);
    EXPECT_EQ(host_record().icon_pixels, icon_image(c.hIcon)->pixels);
    // Only the main window has a host window to carry an icon.
    made.push_back(
        CreateWindowExA(0, "WithIcon", "Second", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(host_record().icons, 1);
}

// The .ico file's directory becomes a group directory and its images resources of their own.
void serve_ico(const std::string& file, IconResources& resources) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> ico((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An ASSERT returns from the function it stands in, so this helper has to return void. It ends
    // only the helper, and the caller checks the number of images itself.
    ASSERT_GE(ico.size(), 6u);
    const unsigned count = ico[4] | ico[5] << 8;
    std::vector<GroupEntry> entries;
    for (unsigned i = 0; i < count; ++i) {
        // A file entry has 16 bytes against 14 in a group directory: the last field is a 4-byte
        // file offset where the group has a 2-byte id.
        const uint8_t* e = &ico[6 + 16 * i];
        // The top byte is widened to unsigned before the shift, since a value of 0x80 or more
        // shifted by 24 would not fit in an int.
        const uint32_t size = e[8] | e[9] << 8 | e[10] << 16 | static_cast<uint32_t>(e[11]) << 24;
        const uint32_t offset = e[12] | e[13] << 8 | e[14] << 16 | static_cast<uint32_t>(e[15]) << 24;
        // The sum is taken in 64 bits, so a large offset and size cannot wrap round and slip under
        // the file's length.
        ASSERT_LE(static_cast<uint64_t>(offset) + size, ico.size());
        // The images get ids from 100 upwards, and the entries pushed next carry the same ids.
        // That link is how the loader finds the image it has chosen.
        const auto id = static_cast<uint16_t>(100 + i);
        entries.push_back({e[0], static_cast<uint16_t>(e[6] | e[7] << 8), id});
        resources.images[id].assign(ico.begin() + offset, ico.begin() + offset + size);
    }
    resources.groups[9] = icon_group(entries);
}

// Writes a PNG of the pattern asked for; the colours are many (32 bits) or few (8 bits).
constexpr const char* make_png = R"(
import sys
from PIL import Image
size, kind, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
img = Image.new('RGBA', (size, size))
for y in range(size):
    for x in range(size):
        if kind == 'rich':
            img.putpixel((x, y), ((x * 7) % 256, (y * 5) % 256, (x * y) % 256, (x * 8 + y) % 256))
        else:
            c = [(200, 30, 40), (10, 220, 90), (250, 250, 0), (0, 0, 130)][(x // 3 + y // 5) % 4]
            img.putpixel((x, y), c + ((0 if (x + y) % 7 == 0 else 255),))
img.save(out)
)";

// Prints the icon as python3-pil decodes it: width, height and RGBA bytes in hex.
constexpr const char* read_ico = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGBA')
print(img.size[0], img.size[1], img.tobytes().hex())
)";

TEST_F(IconTest, IcotoolIconsDecodeAsPythonImagingReadsThem) {
    const char* python = "/usr/bin/python3";
    const char* icotool = "/usr/bin/icotool";
    ASSERT_TRUE(exists(python)) << "python3-pil is installed by scripts/common.sh";
    ASSERT_TRUE(exists(icotool)) << "icoutils is installed by scripts/common.sh";
    struct Made {
        const char* kind;
        int size;
        // Kept as text because it goes straight onto icotool's command line and is compared as
        // text later.
        const char* depth;
    } cases[] = {{"rich", 32, "32"}, {"rich", 48, "32"}, {"few", 24, "8"}, {"few", 16, "4"}};
    for (const Made& c : cases) {
        // Each case gets its own directory, so a file left by one case cannot be read by the next.
        TempDir dir;
        const std::string png = dir.file("in.png");
        const std::string ico = dir.file("out.ico");
        ChildResult made = run_child({python, "-c", make_png, std::to_string(c.size), c.kind, png});
        ASSERT_EQ(made.status, 0) << made.output;
        ChildResult converted = run_child({icotool, "-c", "-b", c.depth, "-o", ico, png});
        ASSERT_EQ(converted.status, 0) << converted.output;
        ChildResult read = run_child({python, "-c", read_ico, ico});
        ASSERT_EQ(read.status, 0) << read.output;

        // A new set for each case, so it holds this case's one image and nothing from the case
        // before.
        IconResources served;
        serve_ico(ico, served);
        ASSERT_EQ(served.images.size(), 1u);
        const std::vector<uint8_t>& image = served.images.begin()->second;
        // Bytes 14 and 15 of the bitmap header are the depth. Reading them back shows that the
        // case really tests the depth it names.
        const unsigned bits = image[14] | image[15] << 8;
        EXPECT_EQ(std::to_string(bits), c.depth) << "icotool chose another depth";
        HICON handle = load_original_icon(9);
        ASSERT_EQ(handle, reinterpret_cast<HICON>(0x7309)) << c.kind << " " << c.size;
        std::shared_ptr<const tv2port::IconImage> decoded = icon_image(handle);
        std::string hex;
        static const char digits[] = "0123456789abcdef";
        for (uint32_t px : decoded->pixels) {
            // The decoded pixels have alpha in the top byte, while the Python side prints red,
            // green, blue, alpha. The shifts put them in that order: 0x80FF8040 becomes ff804080.
            for (int shift : {16, 8, 0, 24}) {
                const unsigned byte = (px >> shift) & 0xFF;
                hex += digits[byte >> 4];
                hex += digits[byte & 0xF];
            }
        }
        // Spaces and the final newline match what Python's print writes, so the two texts can be
        // compared whole.
        const std::string ours =
            std::to_string(decoded->width) + " " + std::to_string(decoded->height) + " " + hex + "\n";
        EXPECT_EQ(ours, read.output) << c.kind << " " << c.size << " at " << c.depth << " bits";
    }
}

} // namespace
} // namespace tv2test
