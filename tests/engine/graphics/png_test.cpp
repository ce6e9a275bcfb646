// The artifact pictures: chunk CRCs and the pixel stream checked with zlib, and the frame hash
// against its hand-computed value.
#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/png_writer.h"

namespace {

// PNG stores its numbers with the high byte first, whatever the machine's own order.
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

TEST(GoldenImages, PngChunksAndPixels) {
    const uint8_t rgb[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
    std::vector<uint8_t> png = fixtures::encode_png(2, 2, 3, rgb);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    std::vector<std::string> types;
    std::vector<uint8_t> idat;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes plus the
    // data lead to the next one.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = Be32(&png[at]);
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        types.push_back(type);
        // The CRC covers type and data but not the length, hence the start at + 4.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &png[at + 4], uInt(4 + length));
        EXPECT_EQ(Be32(&png[at + 8 + length]), crc) << type;
        if (type == "IHDR") {
            EXPECT_EQ(Be32(&png[at + 8]), 2u);
            EXPECT_EQ(png[at + 16], 8);
            EXPECT_EQ(png[at + 17], 2) << "truecolour";
        }
        // A picture may be split over several IDAT chunks that form one zlib stream, so they are
        // joined before unpacking.
        if (type == "IDAT") idat.insert(idat.end(), &png[at + 8], &png[at + 8 + length]);
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // Each row is a filter byte and two pixels of three bytes. Filter 0 leaves the pixels as they
    // are, so they compare directly with the input.
    uint8_t raw[2 * 7];
    uLongf raw_size = sizeof raw;
    ASSERT_EQ(uncompress(raw, &raw_size, idat.data(), uLong(idat.size())), Z_OK);
    ASSERT_EQ(raw_size, sizeof raw);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(std::vector<uint8_t>(raw + 1, raw + 7), std::vector<uint8_t>(rgb, rgb + 6));
    EXPECT_EQ(raw[7], 0);
    EXPECT_EQ(std::vector<uint8_t>(raw + 8, raw + 14), std::vector<uint8_t>(rgb + 6, rgb + 12));
    EXPECT_TRUE(fixtures::encode_png(0, 2, 3, rgb).empty());
}

TEST(GoldenImages, FrameHashIsFnv1aOverSizeAndRows) {
    // Padding beyond the row is not hashed.
    const uint8_t rows[] = {1, 2, 0xEE, 3, 4, 0xEE};
    // Two by two pixels of one byte, with 3 bytes from row to row; the third byte is the padding.
    fixtures::Frame f = fixtures::Frame::from_rows(rows, 2, 2, 1, 3);
    EXPECT_EQ(f.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    uint64_t h = 0xcbf29ce484222325ULL;
    // Width, height and bytes per pixel go in first, each as four bytes with the low one first,
    // then the pixels.
    for (uint8_t b : {2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4}) {
        h ^= b;
        h *= 0x100000001b3ULL;
    }
    EXPECT_EQ(fixtures::frame_hash(f), h);
    fixtures::Frame empty;
    empty.width = empty.height = 0;
    // FNV-1a 64 of twelve bytes 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0.
    uint64_t e = 0xcbf29ce484222325ULL;
    for (uint8_t b : {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}) e = (e ^ b) * 0x100000001b3ULL;
    EXPECT_EQ(fixtures::frame_hash(empty), e);
    // The difference picture marks exactly the pixels that differ.
    fixtures::Frame g = f;
    // Pixel 3 becomes red in the difference, bytes 9 to 11 of the RGB data.
    g.pixels[3] = 9;
    std::vector<uint8_t> d = fixtures::difference_rgb(f, g);
    EXPECT_EQ(d[9], 255);
    EXPECT_EQ(d[10], 0);
    EXPECT_EQ(d[0], 0);
}

} // namespace
