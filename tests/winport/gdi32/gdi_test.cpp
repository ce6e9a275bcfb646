// GDI objects: device capabilities, DIB-section sizes, stock and icon pseudo handles, deletion,
// and a handle table that never hands out a pseudo handle's value.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/fixtures/icon_fixtures.h"
#include "windows.h"
#include "winport/core/handles.h"
#include "winport/gdi32/gdi_testing.h"
#include "winport/user32/icons.h"

namespace {

// Calls the GDI functions directly and compares the handles, colours and sizes they answer, then
// looks behind them with handle_get, icon_image and the gdi_testing record. The screen's device
// context comes from GetDC(nullptr). Its colours outlast a single call, so tests that change them
// put back what the setters returned. Two kinds of handle matter throughout: fixed pseudo handles
// for stock objects and icons, which survive DeleteObject, and table handles, whose slots are
// freed and used again.
TEST(Gdi, DeviceCapsOfTheEmulatedScreen) {
    // The last three rows ask for indices outside the named ones; these answer 0.
    struct Cap {
        int index, value;
    } cases[] = {{HORZRES, 800},   {VERTRES, 600}, {BITSPIXEL, 16}, {PLANES, 1}, {LOGPIXELSX, 96},
                 {LOGPIXELSY, 96}, {24, 0},        {0, 0},          {-1, 0}};
    for (const Cap& c : cases) EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), c.index), c.value) << c.index;
}

TEST(Gdi, DibSectionsHoldPaddedRows) {
    // A row is rounded up to whole 32-bit units, and signs are ignored: 5 pixels at 24 bits are 15
    // bytes, padded to 16; width 3 and height -2 at 8 bits give 2 rows of 4, so 8.
    struct Dib {
        int width, height, bits;
        std::size_t bytes;
    } cases[] = {{3, -2, 8, 8},  {640, 480, 16, 614400}, {1, 1, 1, 4},
                 {5, 1, 24, 16}, {-2, 3, 32, 24},        {0, 5, 8, 0}};
    for (const Dib& c : cases) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = c.width;
        info.bmiHeader.biHeight = c.height;
        info.bmiHeader.biBitCount = static_cast<WORD>(c.bits);
        // Address 1 is not null, so CreateDIBSection has to replace it before the memcmp below can
        // read through it.
        void* bits = reinterpret_cast<void*>(1);
        HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(section, nullptr);
        // A width of 0 still has to give a valid section, but there are no bytes behind it to
        // compare.
        if (c.bytes) {
            ASSERT_NE(bits, nullptr);
            const auto* p = static_cast<const unsigned char*>(bits);
            std::vector<unsigned char> zeros(c.bytes, 0);
            EXPECT_EQ(std::memcmp(p, zeros.data(), c.bytes), 0) << c.width << "x" << c.height;
            std::memset(bits, 0x5A, c.bytes); // the whole size is ours to write
        }
        EXPECT_EQ(tv2port::handle_get(section, tv2port::handle_type::gdi_object) != nullptr, true);
        EXPECT_TRUE(DeleteObject(section));
        // A deleted section's handle no longer resolves, although its slot may be handed out again
        // later.
        EXPECT_EQ(tv2port::handle_get(section, tv2port::handle_type::gdi_object), nullptr);
    }
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, 0, nullptr, nullptr, 0), nullptr);
}

TEST(Gdi, StockObjectsAndIconsArePseudoHandlesThatDeletingLeavesAlone) {
    // Stock object 4 is 0x7310, which keeps it apart from icon 4 at 0x7304 below.
    EXPECT_EQ(GetStockObject(4), reinterpret_cast<HGDIOBJ>(0x7310));
    EXPECT_EQ(GetStockObject(0), reinterpret_cast<HGDIOBJ>(0x7300));
    EXPECT_TRUE(DeleteObject(GetStockObject(4)));
    EXPECT_EQ(SelectObject(GetDC(nullptr), GetStockObject(4)), reinterpret_cast<HGDIOBJ>(0x7300));

    tv2test::IconResources resources;
    tv2test::IconPicture picture;
    picture.bits = 24;
    picture.pixel = [](int, int) -> uint32_t { return 0x123456; };
    resources.images[4] = tv2test::icon_image(picture);
    // The entry's 24 and 4 repeat the picture's bits and the key of the image stored above.
    resources.groups[4] = tv2test::icon_group({{2, 24, 4}});
    HICON icon = tv2port::load_original_icon(4);
    ASSERT_EQ(icon, reinterpret_cast<HICON>(0x7304));
    EXPECT_TRUE(DeleteObject(icon));
    ASSERT_NE(tv2port::icon_image(icon), nullptr);
    // Read after DeleteObject, so the icon's pixels must have survived it. The 24-bit colour
    // 0x123456 comes back with an opaque top byte.
    EXPECT_EQ(tv2port::icon_image(icon)->pixels[0], 0xFF123456u);

    // Handles of other kinds are left alone too.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_TRUE(DeleteObject(event));
    // DeleteObject answered TRUE for the event, yet setting it must still work: the handle was
    // ignored, not closed.
    EXPECT_TRUE(SetEvent(event));
    CloseHandle(event);
}

TEST(Gdi, BrushesFontsAndTextAnswers) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    LOGFONTA description{};
    HFONT font = CreateFontIndirectA(&description);
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(static_cast<HANDLE>(brush), static_cast<HANDLE>(font));
    LOGFONTA asked{};
    asked.lfHeight = -11;
    std::strcpy(asked.lfFaceName, "Courier");
    HFONT courier = CreateFontIndirectA(&asked);
    LOGFONTA kept{};
    // A null buffer asks for the size needed; a buffer one byte short gets 0 instead of a partial
    // copy.
    EXPECT_EQ(GetObjectA(courier, sizeof kept, nullptr), int(sizeof kept));
    EXPECT_EQ(GetObjectA(courier, sizeof kept - 1, &kept), 0);
    ASSERT_EQ(GetObjectA(courier, sizeof kept, &kept), int(sizeof kept));
    EXPECT_EQ(kept.lfHeight, -11);
    EXPECT_STREQ(kept.lfFaceName, "Courier");
    EXPECT_EQ(GetObjectA(brush, sizeof kept, &kept), 0);
    EXPECT_TRUE(DeleteObject(courier));
    EXPECT_EQ(GetObjectA(courier, sizeof kept, &kept), 0);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    // Deleting the same font twice still answers TRUE.
    EXPECT_TRUE(DeleteObject(font));
    TEXTMETRICA metrics;
    // The 0x77 fill makes the zeros below proof that the failing call cleared the structure.
    std::memset(&metrics, 0x77, sizeof metrics);
    EXPECT_FALSE(GetTextMetricsA(nullptr, &metrics));
    EXPECT_EQ(metrics.tmHeight, 0);
    EXPECT_EQ(metrics.tmCharSet, 0);
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
    POINT old{5, 5};
    EXPECT_TRUE(SetWindowOrgEx(nullptr, 3, 4, &old));
    EXPECT_EQ(old.x, 0);
    EXPECT_EQ(old.y, 0);
}

TEST(Gdi, TheDeviceContextKeepsItsColours) {
    HDC const dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // Black on white until set; each call answers the colour it replaced.
    COLORREF const background = SetBkColor(dc, RGB(10, 20, 30));
    COLORREF const text = SetTextColor(dc, RGB(40, 50, 60));
    EXPECT_EQ(background, RGB(255, 255, 255));
    EXPECT_EQ(text, RGB(0, 0, 0));
    EXPECT_EQ(SetBkColor(dc, background), RGB(10, 20, 30));
    EXPECT_EQ(SetTextColor(dc, text), RGB(40, 50, 60));
    EXPECT_EQ(SetBkColor(nullptr, RGB(1, 1, 1)), CLR_INVALID);
    EXPECT_EQ(SetTextColor(reinterpret_cast<HDC>(uintptr_t{0x1234}), RGB(1, 1, 1)), CLR_INVALID);
    // Setting white over white shows that the two refused calls above left the background alone.
    EXPECT_EQ(SetBkColor(dc, background), background);
    ReleaseDC(nullptr, dc);
}

// The suites' record of the drawing calls: nothing while off, each good call in order while on.
TEST(Gdi, TheCallRecordKeepsColoursAndTextInOrder) {
    namespace rec = tv2port::gdi_testing;
    HDC const dc = GetDC(nullptr);
    SetBkColor(dc, RGB(1, 2, 3));
    TextOutA(dc, 1, 2, "x", 1);
    EXPECT_TRUE(rec::calls().empty());
    rec::record_calls(true);
    COLORREF const background = SetBkColor(dc, RGB(4, 5, 6));
    COLORREF const text = SetTextColor(dc, RGB(7, 8, 9));
    EXPECT_EQ(SetBkColor(nullptr, RGB(1, 1, 1)), CLR_INVALID);
    TextOutA(dc, 17, 10, "abc", 2);
    // Copied before recording is switched off, because the record reads as empty afterwards.
    std::vector<rec::Call> const calls = rec::calls();
    rec::record_calls(false);
    SetBkColor(dc, background);
    SetTextColor(dc, text);
    EXPECT_TRUE(rec::calls().empty());
    ReleaseDC(nullptr, dc);
    // Four calls were made while recording; the one on the null context failed and is not kept.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, rec::Call::background);
    EXPECT_EQ(calls[0].colour, RGB(4, 5, 6));
    EXPECT_EQ(calls[1].kind, rec::Call::text_colour);
    EXPECT_EQ(calls[1].colour, RGB(7, 8, 9));
    EXPECT_EQ(calls[2].kind, rec::Call::text_out);
    EXPECT_EQ(calls[2].x, 17);
    EXPECT_EQ(calls[2].y, 10);
    // The count passed was 2, so only the first two characters of "abc" are recorded.
    EXPECT_EQ(calls[2].text, "ab");
}

TEST(Gdi, TheHandleTableNeverHandsOutAPseudoHandle) {
    std::vector<HBRUSH> brushes;
    bool passed = false;
    while (!passed) {
        HBRUSH b = CreateSolidBrush(0);
        ASSERT_NE(b, nullptr);
        // The brushes are kept until the loop ends: a freed slot would be reused, and the values
        // would not climb past the range.
        brushes.push_back(b);
        const auto value = reinterpret_cast<uintptr_t>(b);
        // Icon 4 was 0x7304, and 0x17300 is 0x7300 + 0x10000, so the skipped range has room for
        // any 16-bit icon number.
        EXPECT_TRUE(value < 0x7000 || value >= 0x17300) << std::hex << value;
        passed = value >= 0x17300;
    }
    for (HBRUSH b : brushes) DeleteObject(b);
    // Freed slots below the range are taken again first.
    HBRUSH again = CreateSolidBrush(0);
    EXPECT_LT(reinterpret_cast<uintptr_t>(again), 0x7000u);
    DeleteObject(again);
}

} // namespace
