// DirectDraw in memory: pitches, lock offsets, sizes, the mode list, blits with keys and scaling,
// what reaches the host's present, and the present dump as an independent image reader sees it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ddraw.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/core/host.h"
#include "winport/ddraw/surfaces.h"

namespace {

using tv2test::ChildResult;
using tv2test::run_child;
using tv2test::TempDir;

struct Presented {
    // Kept as an address and not as a copy of the image, so it only serves to tell which surface
    // was presented.
    const void* pixels;
    int width, height, pitch, bits;
};
// Shared by all tests here, because the host takes a plain function that cannot carry a pointer to
// the fixture. SetUp empties it before each test.
std::vector<Presented> presented;

void record_present(const void* pixels, int width, int height, int pitch, int bits) {
    presented.push_back({pixels, width, height, pitch, bits});
}

class DirectDrawTest : public ::testing::Test {
protected:
    // The mode list and the play mode are set through free functions and not through the
    // DirectDraw object, so a new object does not reset them. They are cleared here, or one test's
    // modes could reach the next.
    void SetUp() override {
        ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
        dd->SetDisplayMode(800, 600, 16);
        tv2port_set_display_modes(nullptr, 0);
        tv2port_set_play_mode(0, 0);
        host.present = record_present;
        // The address of a fixture member is handed over, which is why TearDown withdraws it
        // before the fixture is destroyed.
        tv2port::set_host(&host);
        presented.clear();
    }
    void TearDown() override {
        tv2port::set_host(nullptr);
        // Environment variables belong to the whole process, so a dump requested by one test would
        // otherwise go on in the tests after it.
        unsetenv("TV2_NATIVE_PRESENT_DUMP");
        unsetenv("TV2_NATIVE_PRESENT_DUMP_EVERY");
        dd->Release();
    }

    // The flags mark caps, width and height as filled in. The caller owns the returned reference
    // and must release it.
    IDirectDrawSurface* make(int width, int height, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = static_cast<DWORD>(width);
        desc.dwHeight = static_cast<DWORD>(height);
        desc.ddsCaps.dwCaps = caps;
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
        return s;
    }
    // Asks for no size, so the surface takes that of the current display mode.
    IDirectDrawSurface* primary() {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
        return s;
    }
    // Returns with the surface still locked, and the tests go on using the pixel pointer. An
    // Unlock on a primary surface would itself present and add an entry to the record.
    static DDSURFACEDESC lock(IDirectDrawSurface* s, RECT* rect = nullptr) {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        EXPECT_EQ(s->Lock(rect, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        return desc;
    }
    // The pitch is in bytes and x in pixels, so the row step is taken on a byte pointer and x is
    // added only after the cast. With pitch 8, pixel (1, 2) lies at 2 * 8 + 2 = 18 bytes.
    static uint16_t* pixel(const DDSURFACEDESC& d, int x, int y) {
        return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.lpSurface) + d.lPitch * y) + x;
    }
    // Fills a surface with a distinct value per pixel: 0x100 * row + column + 1.
    static void number(IDirectDrawSurface* s) {
        DDSURFACEDESC d = lock(s);
        for (DWORD y = 0; y < d.dwHeight; ++y)
            for (DWORD x = 0; x < d.dwWidth; ++x) *pixel(d, int(x), int(y)) = uint16_t(0x100 * y + x + 1);
    }
    // Copies only the visible pixels, leaving out any padding at the end of a row, so expected
    // grids can be written without it.
    static std::vector<std::vector<uint16_t>> rows(IDirectDrawSurface* s) {
        DDSURFACEDESC d = lock(s);
        std::vector<std::vector<uint16_t>> out(d.dwHeight);
        for (DWORD y = 0; y < d.dwHeight; ++y)
            for (DWORD x = 0; x < d.dwWidth; ++x) out[y].push_back(*pixel(d, int(x), int(y)));
        return out;
    }

    IDirectDraw* dd = nullptr;
    tv2port::Host host{};
};

TEST_F(DirectDrawTest, PitchRoundsEachRowToFourBytes) {
    // A row takes two bytes per pixel, rounded up to a multiple of four: width 5 needs 10 bytes
    // and gets 12, while 1366 needs 2732 and stays there.
    const std::pair<int, int> cases[] = {{1, 4},  {2, 4},  {3, 8},      {4, 8},
                                         {5, 12}, {7, 16}, {800, 1600}, {1366, 2732}};
    for (auto [width, pitch] : cases) {
        IDirectDrawSurface* s = make(width, 2);
        DDSURFACEDESC d = lock(s);
        EXPECT_EQ(d.lPitch, pitch) << width;
        EXPECT_EQ(d.dwFlags, 0x100Fu);
        EXPECT_EQ(d.ddpfPixelFormat.dwSize, 32u);
        EXPECT_EQ(d.ddpfPixelFormat.dwFlags, 0x40u);
        EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 16u);
        // The three masks split a pixel into five bits of red, six of green and five of blue
        // without overlap.
        EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, 0xF800u);
        EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, 0x07E0u);
        EXPECT_EQ(d.ddpfPixelFormat.dwBBitMask, 0x001Fu);
        EXPECT_EQ(d.ddsCaps.dwCaps, DWORD(DDSCAPS_OFFSCREENPLAIN));
        s->Release();
    }
}

TEST_F(DirectDrawTest, LockWithARectanglePointsAtItsCorner) {
    IDirectDrawSurface* s = make(3, 4);
    const DDSURFACEDESC whole = lock(s);
    // The width of 3 gives a pitch of 8 where the bare pixels take 6, so an offset worked out from
    // the width alone would fail. The rectangle {2, 3, 3, 4} starts at 3 * 8 + 2 * 2 = 28 bytes.
    struct Case {
        RECT rect;
        ptrdiff_t offset;
    } cases[] = {{{1, 2, 3, 4}, 2 * 8 + 2}, {{0, 0, 1, 1}, 0}, {{2, 3, 3, 4}, 3 * 8 + 4}};
    for (Case& c : cases) {
        DDSURFACEDESC d = lock(s, &c.rect);
        EXPECT_EQ(static_cast<uint8_t*>(d.lpSurface) - static_cast<uint8_t*>(whole.lpSurface), c.offset);
    }
    DDSURFACEDESC plain{};
    // An unlikely size, so a descriptor that is overwritten as a whole would be noticed.
    plain.dwSize = 77;
    s->GetSurfaceDesc(&plain);
    EXPECT_EQ(plain.dwSize, 77u) << "the caller's size stays";
    // The description carries the address of the first pixel too, the same one that a lock of the
    // whole surface returns.
    EXPECT_EQ(plain.lpSurface, whole.lpSurface);
    s->Release();
}

TEST_F(DirectDrawTest, SizesFollowTheDisplayModeWhereNoneIsAsked) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    // The height flag is left out, so the height comes from the 800x600 mode while the requested
    // width is kept.
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH;
    desc.dwWidth = 40;
    IDirectDrawSurface* s = nullptr;
    dd->CreateSurface(&desc, &s, nullptr);
    DDSURFACEDESC d = lock(s);
    EXPECT_EQ(d.dwWidth, 40u);
    EXPECT_EQ(d.dwHeight, 600u);

    IDirectDrawSurface* p = make(10, 10, DDSCAPS_PRIMARYSURFACE);
    d = lock(p);
    EXPECT_EQ(d.dwWidth, 800u) << "a primary surface ignores the requested size";
    EXPECT_EQ(d.dwHeight, 600u);

    // Only surfaces created after this call see the new mode, so p is locked again to confirm that
    // it still has its old width.
    dd->SetDisplayMode(1024, 768, 16);
    IDirectDrawSurface* p2 = primary();
    EXPECT_EQ(lock(p2).dwWidth, 1024u);
    EXPECT_EQ(lock(p).dwWidth, 800u) << "existing surfaces keep their size";
    DDSURFACEDESC mode{};
    // A marker value: the call fills in the other fields but must leave the size as the caller set
    // it.
    mode.dwSize = 5;
    dd->GetDisplayMode(&mode);
    EXPECT_EQ(mode.dwSize, 5u);
    EXPECT_EQ(mode.dwFlags, 0x100Fu);
    EXPECT_EQ(mode.dwWidth, 1024u);
    EXPECT_EQ(mode.dwHeight, 768u);
    EXPECT_EQ(mode.lPitch, 2048);
    EXPECT_EQ(mode.lpSurface, nullptr);
    for (auto* x : {s, p, p2}) x->Release();
}

struct Modes {
    std::vector<std::pair<int, int>> seen;
    // The number of seen modes never equals -1, so by default the walk runs to its end.
    int stop_after = -1;
};
// Receives the Modes object through the context pointer and checks each description as it arrives.
HRESULT CALLBACK collect(LPDDSURFACEDESC d, LPVOID context) {
    auto* m = static_cast<Modes*>(context);
    EXPECT_EQ(d->dwSize, 120u);
    EXPECT_EQ(d->dwFlags, 0x1007u);
    // Plain width times two, without the rounding that surfaces get: a mode 101 pixels wide
    // reports 202, while a surface of that width would have a pitch of 204.
    EXPECT_EQ(d->lPitch, LONG(d->dwWidth * 2));
    EXPECT_EQ(d->ddpfPixelFormat.dwRGBBitCount, 16u);
    m->seen.emplace_back(int(d->dwWidth), int(d->dwHeight));
    // Compared after the mode has been added, so with a limit of 1 the first mode is still
    // recorded before the walk is cancelled.
    return int(m->seen.size()) == m->stop_after ? DDENUMRET_CANCEL : DDENUMRET_OK;
}

TEST_F(DirectDrawTest, TheModeListIsSortedAndCompleted) {
    using Pairs = std::vector<std::pair<int, int>>;
    // The list expected when the host names no modes. It already contains the display and play
    // modes of the first case, so nothing is added to it.
    const Pairs fixed = {{640, 480},  {800, 600},  {1024, 768}, {1280, 720},  {1280, 800},  {1280, 1024},
                         {1366, 768}, {1440, 900}, {1600, 900}, {1680, 1050}, {1920, 1080}, {1920, 1200}};
    // Display and play mode are added when the host's list lacks them and are not repeated when it
    // has them: 800x600 appears once in the second case. In the third, the host's 0x5 is dropped
    // and a play mode of 0x0 adds nothing. Sorting goes by width, then by height, which puts
    // 1366x768 before 1366x1024.
    struct Case {
        Pairs host;
        std::pair<int, int> display, play;
        Pairs expected;
        const char* line;
    } cases[] = {
        {{},
         {800, 600},
         {1280, 720},
         fixed,
         "ddraw: display modes: 640x480 800x600 1024x768 1280x720 1280x800 1280x1024 1366x768 1440x900 "
         "1600x900 "
         "1680x1050 1920x1080 1920x1200\n"},
        {{{1024, 600}, {800, 600}},
         {800, 600},
         {1280, 720},
         {{800, 600}, {1024, 600}, {1280, 720}},
         "ddraw: display modes (the host's): 800x600 1024x600 1280x720\n"},
        {{{1366, 1024}, {0, 5}, {1366, 768}},
         {640, 400},
         {0, 0},
         {{640, 400}, {1366, 768}, {1366, 1024}},
         "ddraw: display modes (the host's): 640x400 1366x768 1366x1024\n"},
    };
    for (const Case& c : cases) {
        std::vector<int> flat;
        int host_modes[16][2];
        for (size_t i = 0; i < c.host.size(); ++i)
            host_modes[i][0] = c.host[i].first, host_modes[i][1] = c.host[i].second;
        tv2port_set_display_modes(host_modes, int(c.host.size()));
        dd->SetDisplayMode(DWORD(c.display.first), DWORD(c.display.second), 16);
        tv2port_set_play_mode(c.play.first, c.play.second);
        Modes m;
        // The log line is written during the enumeration, so the capture has to wrap exactly this
        // call.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dd->EnumDisplayModes(0, nullptr, &m, collect), DD_OK);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(m.seen, c.expected);
        // Searches for the line within the log, so other messages around it do no harm.
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
    Modes first;
    first.stop_after = 1;
    dd->EnumDisplayModes(0, nullptr, &first, collect);
    EXPECT_EQ(first.seen.size(), 1u) << "a callback answering 0 ends the walk";

    int many[20][2];
    // Twenty different modes, from 100x50 to 119x50, so no two can merge and lower the count.
    for (int i = 0; i < 20; ++i) many[i][0] = 100 + i, many[i][1] = 50;
    tv2port_set_display_modes(many, 20);
    Modes cut;
    // 100x50 is already among the first host modes and the play mode is 0x0, so neither adds an
    // entry and the 16 comes from the host's list alone.
    dd->SetDisplayMode(100, 50, 16);
    tv2port_set_play_mode(0, 0);
    testing::internal::CaptureStderr();
    dd->EnumDisplayModes(0, nullptr, &cut, collect);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cut.seen.size(), 16u) << "only sixteen host modes are kept";
}

TEST_F(DirectDrawTest, ColourKeysSkipOnlyTheKeyedValue) {
    IDirectDrawSurface* src = make(4, 1);
    IDirectDrawSurface* dst = make(4, 1);
    DDSURFACEDESC s = lock(src);
    // The key colour appears twice, with other values between and after, so a copy that stops at
    // the first keyed pixel would be noticed.
    const uint16_t values[] = {0xF800, 0x1234, 0xF800, 0x07E0};
    for (int x = 0; x < 4; ++x) *pixel(s, x, 0) = values[x];
    // Pixels are matched against the low 16 bits, 0xF800, but the stored key keeps all 32. Reading
    // it back gives the low value in both fields, although the high one was passed as 0.
    DDCOLORKEY key{0xABCDF800, 0};
    src->SetColorKey(DDCKEY_SRCBLT, &key);
    DDCOLORKEY back{};
    src->GetColorKey(DDCKEY_SRCBLT, &back);
    EXPECT_EQ(back.dwColorSpaceLowValue, 0xABCDF800u);
    EXPECT_EQ(back.dwColorSpaceHighValue, 0xABCDF800u);

    struct Case {
        bool fast;
        DWORD flags;
        std::vector<uint16_t> expected;
    } cases[] = {
        {false, DDBLT_KEYSRC, {0x5555, 0x1234, 0x5555, 0x07E0}},
        {false, 0, {0xF800, 0x1234, 0xF800, 0x07E0}},
        {true, DDBLTFAST_SRCCOLORKEY, {0x5555, 0x1234, 0x5555, 0x07E0}},
        {true, DDBLTFAST_NOCOLORKEY, {0xF800, 0x1234, 0xF800, 0x07E0}},
    };
    for (const Case& c : cases) {
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = 0x5555;
        // Repaints the destination before each case, so a skipped pixel shows 0x5555 and not what
        // the previous case left there.
        dst->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
        if (c.fast)
            dst->BltFast(0, 0, src, nullptr, c.flags);
        else
            dst->Blt(nullptr, src, nullptr, c.flags, nullptr);
        // Both blit calls must agree: with their key flag the two 0xF800 pixels are skipped, and
        // without it they are copied even though the surface still has a key.
        EXPECT_EQ(rows(dst)[0], c.expected) << c.fast << " " << c.flags;
    }
    // A null key resets the stored value to 0.
    src->SetColorKey(DDCKEY_SRCBLT, nullptr);
    src->GetColorKey(0, &back);
    EXPECT_EQ(back.dwColorSpaceLowValue, 0u);
    // BltFast refuses a missing source, whereas Blt accepts one, as the colour fill above does.
    EXPECT_EQ(dst->BltFast(0, 0, nullptr, nullptr, 0), DDERR_INVALIDPARAMS);
    src->Release();
    dst->Release();
}

TEST_F(DirectDrawTest, ScaledBltsPickTheNearestSourcePixelBothWays) {
    using Grid = std::vector<std::vector<uint16_t>>;
    // The source column is x * sw / dw rounded down, and rows work the same way. From 4 to 3 the
    // columns 0, 1 and 2 read 0, 1 and 2, so the last source column is dropped. From 3 to 2,
    // column 1 reads 3 / 2 = 1.
    struct Case {
        int sw, sh, dw, dh;
        Grid expected;
    } cases[] = {
        {2,
         2,
         4,
         4,
         {{1, 1, 2, 2}, {1, 1, 2, 2}, {0x101, 0x101, 0x102, 0x102}, {0x101, 0x101, 0x102, 0x102}}},
        {4, 4, 3, 3, {{1, 2, 3}, {0x101, 0x102, 0x103}, {0x201, 0x202, 0x203}}},
        {3, 1, 2, 1, {{1, 2}}},
    };
    for (const Case& c : cases) {
        IDirectDrawSurface* src = make(c.sw, c.sh);
        IDirectDrawSurface* dst = make(c.dw, c.dh);
        // Every pixel gets its own value, so the expected grids show which row and column each one
        // came from: 0x102 is row 1, column 1.
        number(src);
        dst->Blt(nullptr, src, nullptr, 0, nullptr);
        EXPECT_EQ(rows(dst), c.expected) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
        src->Release();
        dst->Release();
    }
}

TEST_F(DirectDrawTest, RectanglesOverAnEdgeDrawTheirInsidePart) {
    IDirectDrawSurface* src = make(3, 3);
    IDirectDrawSurface* dst = make(3, 3);
    number(src);
    // Clipping one side must shift the other by the same amount, not rescale what is left. In the
    // second case the destination starts at -1, so its first visible pixel takes source column 1,
    // value 2. In the third, the source rectangle runs past the surface and only row 2, columns 1
    // and 2 exist, so the remaining destination pixels stay 0.
    struct Case {
        RECT d, s;
        std::vector<std::vector<uint16_t>> expected;
    } cases[] = {
        {{1, 1, 4, 4}, {0, 0, 3, 3}, {{0, 0, 0}, {0, 1, 2}, {0, 0x101, 0x102}}},
        {{-1, 0, 2, 1}, {0, 0, 3, 1}, {{2, 3, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{0, 0, 3, 2}, {1, 2, 4, 4}, {{0x202, 0x203, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (Case& c : cases) {
        // The fill colour is 0, which clears the destination so that pixels outside the clipped
        // part are known.
        DDBLTFX zero{};
        dst->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &zero);
        dst->Blt(&c.d, src, &c.s, 0, nullptr);
        EXPECT_EQ(rows(dst), c.expected);
    }
    DDBLTFX fx{};
    fx.dwFillColor = 0xABCD7;
    // After clipping, only the pixel at column 2, row 0 is left of this rectangle.
    RECT over{2, -5, 9, 1};
    dst->Blt(&over, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    EXPECT_EQ(rows(dst)[0][2], 0xBCD7) << "a fill takes the low 16 bits, clipped to the surface";
    src->Release();
    dst->Release();
}

TEST_F(DirectDrawTest, WhatPresentsAndWhatDoesNot) {
    IDirectDrawSurface* p = primary();
    IDirectDrawSurface* off = make(16, 8);
    // Taken for the pixel address, which the checks below use to recognise the primary surface in
    // the record.
    DDSURFACEDESC pd = lock(p);
    presented.clear();

    // The entries are matched to the switch below by position, so a new case must be added at the
    // same place in both.
    struct Case {
        const char* what;
        bool presents_primary;
        bool presents_other;
    } cases[] = {
        {"blt into the primary with neither fill nor source", true, false},
        {"blt into an off-screen surface", false, false},
        {"bltfast into the primary", true, false},
        {"unlock of the primary", true, false},
        {"unlock of an off-screen surface", false, false},
        {"flip of an off-screen surface", false, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Emptied for each case, so the record holds only what this one action caused.
        presented.clear();
        switch (i++) {
        case 0:
            p->Blt(nullptr, nullptr, nullptr, 0, nullptr);
            break;
        case 1:
            off->Blt(nullptr, nullptr, nullptr, 0, nullptr);
            break;
        case 2:
            // The 16x8 source covers just a corner, yet the whole 800x600 surface is what reaches
            // the host.
            p->BltFast(0, 0, off, nullptr, 0);
            break;
        case 3:
            p->Unlock(nullptr);
            break;
        case 4:
            off->Unlock(nullptr);
            break;
        case 5:
            off->Flip(nullptr, 0);
            break;
        }
        // Checks for exactly one present or none, so an action that presents twice fails as well.
        // ASSERT protects the access to the first entry.
        ASSERT_EQ(presented.size(), size_t(c.presents_primary || c.presents_other)) << c.what;
        if (c.presents_primary) {
            EXPECT_EQ(presented[0].pixels, pd.lpSurface) << c.what;
            EXPECT_EQ(presented[0].width, 800);
            EXPECT_EQ(presented[0].height, 600);
            EXPECT_EQ(presented[0].pitch, 1600);
            EXPECT_EQ(presented[0].bits, 16);
        }
        if (c.presents_other) {
            EXPECT_EQ(presented[0].width, 16) << c.what;
            // 16 pixels of two bytes make 32, which identifies the off-screen surface and not the
            // primary one.
            EXPECT_EQ(presented[0].pitch, 32);
        }
    }
    IDirectDrawSurface* back = nullptr;
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    p->GetAttachedSurface(&caps, &back);
    EXPECT_EQ(back, p) << "the back buffer is the primary surface";
    // Both pointers name the same object, and each of them is released once.
    back->Release();
    p->Release();
    off->Release();
}

TEST_F(DirectDrawTest, ObjectsAnswerTheirFixedValues) {
    DDCAPS caps;
    // Filling the structure with 0xEE first means that every zero found later was really written
    // by the call.
    std::memset(&caps, 0xEE, sizeof(caps));
    // A size of 0 must not limit how much is filled in, and the call leaves the field at 0.
    caps.dwSize = 0;
    EXPECT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
    EXPECT_EQ(caps.dwSize, 0u);
    EXPECT_EQ(caps.dwVidMemTotal, 67108864u);
    EXPECT_EQ(caps.dwVidMemFree, 67108864u);
    EXPECT_EQ(caps.dwCaps, 0u);
    EXPECT_EQ(caps.rest[247], 0) << "316 bytes are cleared when the size is 0";
    static_assert(sizeof(DDCAPS) == 316);
    static_assert(sizeof(DDSURFACEDESC) == 120);

    DWORD total = 0, free = 0, value = 9;
    dd->GetAvailableVidMem(nullptr, &total, &free);
    EXPECT_EQ(total, 67108864u);
    EXPECT_EQ(free, 67108864u);
    dd->GetMonitorFrequency(&value);
    EXPECT_EQ(value, 60u);
    BOOL blank = 0;
    dd->GetVerticalBlankStatus(&blank);
    EXPECT_EQ(blank, 1);
    // Starts as a non-null marker, so the check below proves that the failing call reset it.
    IDirectDrawPalette* palette = reinterpret_cast<IDirectDrawPalette*>(1);
    EXPECT_EQ(dd->CreatePalette(0, nullptr, &palette, nullptr), E_NOTIMPL);
    EXPECT_EQ(palette, nullptr);

    IDirectDrawClipper* clipper = nullptr;
    dd->CreateClipper(0, &clipper, nullptr);
    clipper->SetHWnd(0, reinterpret_cast<HWND>(0x1234));
    HWND window = nullptr;
    clipper->GetHWnd(&window);
    EXPECT_EQ(window, reinterpret_cast<HWND>(0x1234));
    IDirectDrawSurface* s = make(2, 2);
    s->SetClipper(clipper);
    IDirectDrawClipper* got = nullptr;
    s->GetClipper(&got);
    EXPECT_EQ(got, clipper);
    // The count goes from 1 to 2 with GetClipper and back to 1 here. The surface holds no
    // reference of its own, so the clipper must be kept alive by its creator.
    EXPECT_EQ(got->Release(), 1u) << "GetClipper added one reference, SetClipper none";
    HDC dc = nullptr;
    s->GetDC(&dc);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(dc), 0x7000u);
    EXPECT_EQ(s->AddRef(), 2u);
    EXPECT_EQ(s->Release(), 1u);
    EXPECT_EQ(s->Release(), 0u);
    // The surface is gone by now, and releasing it did not touch the clipper's count: this is its
    // last reference.
    EXPECT_EQ(clipper->Release(), 0u);
}

TEST_F(DirectDrawTest, Direct3DIdentifiersAreRefused) {
    const GUID d3d = {0x3BBA0080, 0x2421, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
    const GUID d3d7 = {0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
    const GUID other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    // Not null at first, so a refused request has to clear it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(dd->QueryInterface(d3d, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(dd->QueryInterface(d3d7, &out), E_NOINTERFACE);
    // An identifier outside the refused ones gets the same object back with one more reference,
    // which is why the Release below returns 1 and leaves the fixture's own reference for
    // TearDown.
    EXPECT_EQ(dd->QueryInterface(other, &out), S_OK);
    EXPECT_EQ(out, dd);
    EXPECT_EQ(dd->Release(), 1u);
}

// A file that cannot be opened gives an empty vector, which the size checks of the callers then
// catch.
std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The top byte is widened to unsigned before its shift, since a value of 0x80 or more shifted by
// 24 would reach the sign bit of an int. The caller must make sure that four bytes exist at the
// offset.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(DirectDrawTest, PresentDumpsAreNamedByTheirCounter) {
    TempDir dir;
    const std::string path = dir.file("frame");
    // An interval of 0 and one that is not a number both switch the numbered files off, and only
    // the plain file is written.
    struct Case {
        const char* every;
        int presents;
        std::vector<std::string> numbered;
    } cases[] = {
        {"3", 7, {"frame.000003.bmp", "frame.000006.bmp"}},
        {"0", 4, {}},
        {"many", 4, {}},
    };
    // The present counter runs on from case to case, so the three cases cover the numbers 1 to 7,
    // 8 to 11 and 12 to 15. An interval of 3 left over from the first case would show up as a file
    // for 9, 12 or 15.
    long counted = 0;
    for (const Case& c : cases) {
        setenv("TV2_NATIVE_PRESENT_DUMP", path.c_str(), 1);
        setenv("TV2_NATIVE_PRESENT_DUMP_EVERY", c.every, 1);
        IDirectDrawSurface* s = make(1, 2);
        for (int i = 0; i < c.presents; ++i) s->Flip(nullptr, 0);
        s->Release();
        // Looks at every number of the case, not just the expected ones, so a surplus file fails
        // too.
        for (int n = 1; n <= c.presents; ++n) {
            char name[64];
            std::snprintf(name, sizeof(name), "frame.%06ld.bmp", counted + n);
            bool want = false;
            for (const std::string& w : c.numbered) want |= w == name;
            EXPECT_EQ(std::ifstream(dir.file(name)).good(), want) << name << " every " << c.every;
        }
        counted += c.presents;
        // Restart numbering from the files' point of view: each case sees its own counter values.
        ASSERT_TRUE(std::ifstream(path).good());
        // The plain file is there after every case, whatever the interval. It has 54 header bytes
        // and two rows of 3 colour bytes and 1 of padding, 62 in all.
        std::vector<uint8_t> bmp = read_file(path);
        ASSERT_EQ(bmp.size(), 54u + 4 * 2) << "a 1-pixel row is padded to 4 bytes";
    }
}

// Prints the width, the height and the colour bytes as hex, in RGB order from the top row down.
// Letting another program decode the file means that a mistake in the header, the row order or the
// channel order cannot cancel itself out.
constexpr const char* read_bmp = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
print(img.size[0], img.size[1], img.tobytes().hex())
)";

TEST_F(DirectDrawTest, ADumpReadsBackAsTheRgb565Rule) {
    TempDir dir;
    const std::string path = dir.file("dump.bmp");
    // Five pixels of three bytes make 15, so each row needs one byte of padding, and three
    // different rows show whether their order is right.
    const int w = 5, h = 3;
    IDirectDrawSurface* s = make(w, h);
    DDSURFACEDESC d = lock(s);
    // Holds each channel alone at full value, then white, black and mixed patterns, so swapped
    // channels or a wrong shift change the result.
    const uint16_t samples[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410, 0x1234, 0xABCD,
                                0x0821, 0xF81F, 0x7BEF, 0x5AA5, 0xC618, 0x3333, 0xEDCB};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) *pixel(d, x, y) = samples[y * w + x];
    setenv("TV2_NATIVE_PRESENT_DUMP", path.c_str(), 1);
    s->Flip(nullptr, 0);
    s->Release();

    const std::vector<uint8_t> bmp = read_file(path);
    // 15 bytes rounded up to a multiple of four.
    const uint32_t stride = 16;
    ASSERT_EQ(bmp.size(), 54u + stride * h);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Offsets and the 32-bit values expected there. At 26 two 16-bit fields are read as one
    // number: 1 plane in the low half and 24 bits per pixel in the high half. The height at 22 is
    // positive, which in this format means that rows are stored from the bottom up.
    const std::pair<size_t, uint32_t> header[] = {
        {2, 54 + stride * h}, {6, 0},  {10, 54},         {14, 40}, {18, w}, {22, h},
        {26, 1 | 24 << 16},   {30, 0}, {34, stride * h}, {38, 0}};
    for (auto [at, value] : header) EXPECT_EQ(le32(bmp, at), value) << "offset " << at;

    const char* python = "/usr/bin/python3";
    // The path becomes sys.argv[1] in the script, because -c takes the place of the script name.
    ChildResult read = run_child({python, "-c", read_bmp, path});
    ASSERT_EQ(read.status, 0) << "python3-pil is installed by scripts/common.sh: " << read.output;
    std::string expected = std::to_string(w) + " " + std::to_string(h) + " ";
    static const char digits[] = "0123456789abcdef";
    for (uint16_t p : samples) {
        // Each channel moves to the top of its byte and the low bits stay 0, with no rounding up
        // to full brightness: 0xFFFF becomes f8fcf8 and not ffffff. 0x1234 gives 0x10, 0x44 and
        // 0xA0.
        const unsigned rgb[3] = {(p >> 8) & 0xF8u, (p >> 3) & 0xFCu, (p << 3) & 0xFFu};
        // High digit first and in lower case, to match the hex text that the script prints.
        for (unsigned c : rgb) expected += {digits[c >> 4], digits[c & 15]};
    }
    EXPECT_EQ(read.output, expected + "\n");
}

} // namespace
