// The 8-bit bitmap section: its sizes and header, drawing through its surface, and its clean-up.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/bsurface.h"
#include "graphics/dib8.h"
#include "graphics/palette.h"
#include "winport/core/handles.h"

namespace {

// Tests an 8-bit bitmap section by building it from a size and a palette, then comparing its
// public fields, header, colour table and pixel bytes with worked values. Each test starts from
// this ramp, where entry i is (i, 255 - i, i / 2), so that swapped colour channels show up. Rows
// are padded to four bytes, and several tests use a width of 101 to tell the image width from the
// pitch of 104.
PaletteClass Section_Palette() {
    PaletteClass palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 2));
    return palette;
}

// One requested size and the results expected from it. The surface width is the padded pitch, not
// the requested width, and the header height is negative.
struct SizeCase {
    int width, height;
    int failed, pitch;
    int surface_width, surface_height;
    int header_height;
};

TEST(Dib8, ConstructionSizes) {
    const SizeCase cases[] = {
        {100, 50, 0, 100, 100, 50, -50},
        {101, 3, 0, 104, 104, 3, -3},
        {1, 1, 0, 4, 4, 1, -1},
        {30, 2, 0, 32, 32, 2, -2},
    };
    PaletteClass palette = Section_Palette();
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        DIB8Class dib(nullptr, c.width, c.height, palette);
        EXPECT_EQ(dib.Failed, c.failed);
        EXPECT_EQ(dib.Pitch, c.pitch);
        ASSERT_NE(dib.PixelSurface, nullptr);
        EXPECT_EQ(dib.PixelSurface->Get_Width(), c.surface_width);
        EXPECT_EQ(dib.PixelSurface->Get_Height(), c.surface_height);
        EXPECT_EQ(dib.PixelSurface->Bytes_Per_Pixel(), 1);
        ASSERT_NE(dib.BitmapInfo, nullptr);
        // A negative height marks a top-down bitmap, which is why the top row is also the start of
        // the bits.
        EXPECT_EQ(dib.BitmapInfo->bmiHeader.biHeight, c.header_height);
        EXPECT_EQ(dib.Width, c.width);
        EXPECT_EQ(dib.Height, c.height);
        EXPECT_EQ(dib.TopRow, dib.Bits);
        EXPECT_NE(dib.Bitmap, nullptr);
    }
}

TEST(Dib8, SizesTheInterfaceCannotTakeMakeNoSection) {
    PaletteClass palette = Section_Palette();
    // Covers a zero width, a negative height, a negative width and a size whose 4,900,000,000
    // bytes do not fit in 32 bits.
    const int sizes[][2] = {{0, 10}, {10, -1}, {-5, 5}, {70000, 70000}};
    for (auto const& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
        DIB8Class dib(nullptr, s[0], s[1], palette);
        EXPECT_EQ(dib.Failed, 1);
        EXPECT_EQ(dib.Bitmap, nullptr);
        EXPECT_EQ(dib.Bits, nullptr);
        EXPECT_EQ(dib.PixelSurface, nullptr);
    }
}

TEST(Dib8, HeaderAndColourTable) {
    PaletteClass palette = Section_Palette();
    // Changed before the section is built, since the constructor receives the palette. Pure red
    // makes the blue-first byte order of the table visible.
    palette[0] = RGBClass(255, 0, 0);
    DIB8Class dib(nullptr, 16, 4, palette);
    ASSERT_EQ(dib.Failed, 0);
    BITMAPINFOHEADER const& h = dib.BitmapInfo->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 16);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, (DWORD)BI_RGB);
    // Zero is allowed here for an uncompressed bitmap.
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(h.biClrImportant, 256u);

    // The colour table follows the 40-byte header with four bytes for each entry, so entry 7
    // starts at 28 and entry 255 at 1020.
    unsigned char const* table = reinterpret_cast<unsigned char const*>(dib.BitmapInfo) + 40;
    // Red entry 0 as blue, green, red, 0.
    EXPECT_EQ(std::vector<int>(table, table + 4), (std::vector<int>{0, 0, 255, 0}));
    // Entry 7 of the ramp is (7, 248, 3).
    EXPECT_EQ(std::vector<int>(table + 28, table + 32), (std::vector<int>{3, 248, 7, 0}));
    // The last entry ends the 1,068-byte block.
    EXPECT_EQ(std::vector<int>(table + 1020, table + 1024), (std::vector<int>{127, 0, 255, 0}));
}

TEST(Dib8, FillRectSetsExactlyItsBytesPitchApart) {
    PaletteClass palette = Section_Palette();
    DIB8Class dib(nullptr, 101, 3, palette);
    ASSERT_EQ(dib.Failed, 0);
    // Clears the padding too, so a fill that strays past the image into the end of a row is
    // noticed.
    std::memset(dib.Bits, 0, size_t(dib.Pitch) * 3);
    // The rectangle is given as left, top, width and height: (2, 1, 3, 2) covers columns 2 to 4 of
    // rows 1 and 2.
    ASSERT_TRUE(dib.PixelSurface->Fill_Rect(TRect<int>(2, 1, 3, 2), 9));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < dib.Pitch; ++x) {
            bool const inside = y >= 1 && y <= 2 && x >= 2 && x <= 4;
            EXPECT_EQ(dib.Bits[y * dib.Pitch + x], inside ? 9 : 0) << x << "," << y;
        }
}

#if !TV2_EDITION_QM
TEST(Dib8, ClearFillsTheImageAndLeavesEachRowsPadding) {
    PaletteClass palette = Section_Palette();
    DIB8Class dib(nullptr, 101, 3, palette);
    ASSERT_EQ(dib.Failed, 0);
    // A marker different from the clear colour: after Clear, columns 101 to 103 of each row must
    // still hold it.
    std::memset(dib.Bits, 0xAA, size_t(dib.Pitch) * 3);
    dib.Clear(5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < dib.Pitch; ++x)
            EXPECT_EQ(dib.Bits[y * dib.Pitch + x], x < 101 ? 5 : 0xAA) << x << "," << y;
}
#endif

TEST(Dib8, DestructorDeletesTheSectionThroughTheEmulation) {
    PaletteClass palette = Section_Palette();
    HBITMAP bitmap = nullptr;
    {
        DIB8Class dib(nullptr, 8, 8, palette);
        // Copied out so that the handle can be looked up again after the inner scope has destroyed
        // the section.
        bitmap = dib.Bitmap;
        // The handle must be known to the emulation at this point, or finding nothing afterwards
        // would prove nothing.
        ASSERT_NE(tv2port::handle_get(bitmap, tv2port::handle_type::gdi_object), nullptr);
    }
    EXPECT_EQ(tv2port::handle_get(bitmap, tv2port::handle_type::gdi_object), nullptr);
    // A failed construction is destroyed just as cleanly (the suite's leak check covers it).
    DIB8Class failed(nullptr, 0, 0, palette);
    // The destructor then runs on an object that has no bitmap and no pixel surface.
    EXPECT_EQ(failed.Failed, 1);
}

} // namespace
