// The display surface over DirectDraw: the pixel-format statics learnt from the primary, counted
// locks and lost surfaces, the blit choice, hardware and software fills and the translucent fill.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <thread>

#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "winport/core/host.h"

#if !TV2_EDITION_QM
// The cursor thread's mutex, for the primary's locks to take.
HANDLE TestMouseMutex = nullptr;
// Null except while the cursor mutex test runs, so the primaries of the other tests lock without a
// mutex.
HANDLE RB_Mouse_Mutex() {
    return TestMouseMutex;
}
#endif

namespace {

using gfxtest::FakeDirectDraw;
using gfxtest::FakeSurface;

// Puts a fake DirectDraw behind the surface class and starts each test full screen, in focus, with
// both blitter flags on and a 5-6-5 format. The fake counts locks, blits and fills and keeps the
// last rectangles, which is how the tests tell the hardware path from the software one. All this
// state lives in globals and class statics, so whatever a test changes can reach the next one
// unless it is put back.
class DisplaySurface : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before Set_Pixel_Format below replaces it; TearDown installs it again.
        saved_format = DSurface::PixelFormat;
        DirectDrawObject = &dd;
        WindowedMode = false;
        GameInFocus = true;
        DSurface::AllowHWFill = true;
        DSurface::OverlappedVideoBlits = true;
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
    }
    void TearDown() override {
        DirectDrawObject = nullptr;
        // Creating a primary sets this to its surface, which belongs to a fake that goes away with
        // the fixture.
        PaletteSurface = nullptr;
        GameInFocus = false;
        DSurface::AllowHWFill = true;
        DSurface::Set_Pixel_Format(saved_format);
    }
    FakeDirectDraw dd;
    DSurfacePixelFormat saved_format{};
};

TEST_F(DisplaySurface, PrimaryTeachesThePixelFormatStatics) {
    // The right shift is the position of the mask's lowest bit and the left shift is 8 minus its
    // width: 0x07E0 starts at bit 5 and is six bits wide, giving 5 and 2. The bright masks are
    // white with every channel halved, quartered or cut to an eighth: 15, 31, 15 packs to 0x7BEF.
    // The mode numbers a layout: 0 for 5-5-5, 1 for 5-5-6, 2 for 5-6-5 and 3 for 6-5-5.
    struct Case {
        int bits;
        DWORD r, g, b;
        int rr, rl, gr, gl, br, bl;
        unsigned half, quarter, eighth;
        int mode;
    } cases[] = {
        {16, 0xF800, 0x07E0, 0x001F, 11, 3, 5, 2, 0, 3, 0x7BEF, 0x39E7, 0x18E3, 2},
        {16, 0x7C00, 0x03E0, 0x001F, 10, 3, 5, 3, 0, 3, 0x3DEF, 0x1CE7, 0x0C63, 0},
        {16, 0xFC00, 0x03E0, 0x001F, 10, 2, 5, 3, 0, 3, 0x7DEF, 0x3CE7, 0x1C63, 3},
        {16, 0xF800, 0x07C0, 0x003F, 11, 3, 6, 3, 0, 2, 0x7BDF, 0x39CF, 0x18C7, 1},
    };
    for (Case const& c : cases) {
        // The masks go into the fake first, because Create_Primary learns the statics from the
        // surface it gets.
        dd.masks[0] = c.r, dd.masks[1] = c.g, dd.masks[2] = c.b;
        std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(DSurface::Get_Red_Right(), c.rr);
        EXPECT_EQ(DSurface::Get_Red_Left(), c.rl);
        EXPECT_EQ(DSurface::Get_Green_Right(), c.gr);
        EXPECT_EQ(DSurface::Get_Green_Left(), c.gl);
        EXPECT_EQ(DSurface::Get_Blue_Right(), c.br);
        EXPECT_EQ(DSurface::Get_Blue_Left(), c.bl);
        EXPECT_EQ(DSurface::HalfbrightMask, c.half) << std::hex << c.r;
        EXPECT_EQ(DSurface::QuarterbrightMask, c.quarter) << std::hex << c.r;
        EXPECT_EQ(DSurface::EighthbrightMask, c.eighth) << std::hex << c.r;
        EXPECT_EQ(DSurface::Get_Primary_Color_Mode(), c.mode);
        EXPECT_EQ(DSurface::PixelFormat.RBitMask, c.r);
        EXPECT_TRUE(primary->Is_Primary());
        EXPECT_EQ(primary->Get_Width(), 64);
        EXPECT_EQ(primary->Get_Height(), 48);
        EXPECT_EQ(PaletteSurface, primary->Get_DD_Surface());
    }
    // An 8-bit primary leaves the shifts alone.
    DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    DSurface::Set_Pixel_Format(f);
    dd.bits = 8;
    // These masks would give quite different shifts, so finding 11 and 2 still in place shows that
    // they were not used. The stored pixel format does follow the 8-bit primary.
    dd.masks[0] = 0xE0, dd.masks[1] = 0x1C, dd.masks[2] = 0x03;
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->Bytes_Per_Pixel(), 1);
    EXPECT_EQ(DSurface::RedRight, 11);
    EXPECT_EQ(DSurface::GreenLeft, 2);
    EXPECT_EQ(DSurface::PrimaryColorMode, 2);
    EXPECT_EQ(DSurface::PixelFormat.RGBBitCount, 8u);
}

TEST_F(DisplaySurface, PrimaryGetsTheClipperOfTheActiveWindowAndDropsItWhenDestroyed) {
    DSurface* back = nullptr;
    {
        // The block ends the primary's life before the checks on what it leaves behind.
        std::unique_ptr<DSurface> primary(DSurface::Create_Primary(&back));
        ASSERT_NE(primary, nullptr);
        ASSERT_NE(back, nullptr) << "the attached back surface is wrapped";
        // The fake hands out the same surface as the attached one, so two wrappers share it.
        EXPECT_EQ(back->Get_DD_Surface(), primary->Get_DD_Surface());
        EXPECT_EQ(DSurface::Clipper, &dd.clipper);
        EXPECT_EQ(dd.last_surface->clipper, &dd.clipper);
        EXPECT_EQ(dd.clipper.window, GetActiveWindow());
        // Destroyed before the primary to show that a back surface going away does not clear the
        // palette pointer.
        delete back;
        EXPECT_EQ(PaletteSurface, primary->Get_DD_Surface()) << "the primary lives on";
    }
    EXPECT_EQ(DSurface::Clipper, nullptr);
    EXPECT_EQ(dd.clipper.refs, 1) << "the primary's reference was released";
    EXPECT_EQ(PaletteSurface, nullptr) << "no pointer to the released surface is kept";
}

TEST_F(DisplaySurface, FailedPrimaryIsReportedAndGivesNull) {
    // The top bit marks an HRESULT as a failure. The literal is unsigned, hence the cast.
    dd.create_result = static_cast<HRESULT>(0x88760064u);
    // Static so that the lambda needs no capture; only a lambda without one converts to a plain
    // function pointer. It is set to 0 separately because a static's initialiser runs just once.
    static HRESULT reported;
    reported = 0;
    DirectDrawErrorHandler = [](HRESULT r) { reported = r; };
    EXPECT_EQ(DSurface::Create_Primary(nullptr), nullptr);
    // Removed before the check, so the handler does not stay installed for later tests.
    DirectDrawErrorHandler = nullptr;
    EXPECT_EQ(reported, static_cast<HRESULT>(0x88760064u));
}

TEST_F(DisplaySurface, LocksNestOnOneDirectDrawLock) {
    DSurface s(16, 8, 1);
    FakeSurface* fake = dd.last_surface;
    EXPECT_EQ(s.Lock({-1, 0}), nullptr);
    EXPECT_EQ(s.Lock({0, -1}), nullptr);
    EXPECT_FALSE(s.Is_Locked()) << "a refused point leaves the count alone";
    EXPECT_FALSE(s.Unlock()) << "nothing to unlock";
    auto* a = static_cast<unsigned char*>(s.Lock({0, 0}));
    auto* b = static_cast<unsigned char*>(s.Lock({3, 2}));
    ASSERT_NE(a, nullptr);
    // Both locks point into the same memory: row 2 is two strides down and column 3 is 3 x 2 bytes
    // along.
    EXPECT_EQ(b, a + 2 * s.Stride() + 3 * 2);
    EXPECT_EQ(fake->locks, 1);
    EXPECT_TRUE(s.Unlock());
    EXPECT_EQ(fake->unlocks, 0) << "the inner unlock keeps DirectDraw locked";
    EXPECT_TRUE(s.Unlock());
    EXPECT_EQ(fake->unlocks, 1);
    EXPECT_FALSE(s.Is_Locked());
}

TEST_F(DisplaySurface, LostSurfaceIsRestoredAndAHeldLockRenewed) {
    DSurface s(16, 8, 1);
    FakeSurface* fake = dd.last_surface;
    ASSERT_NE(s.Lock({0, 0}), nullptr);
    // The surface is lost while one lock is held. The next Lock has to restore it, take the held
    // DirectDraw lock again and then count itself, so the fake sees two locks but the surface
    // still needs two unlocks.
    fake->lost = true;
    auto* p = static_cast<unsigned char*>(s.Lock({1, 0}));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(fake->restores, 1);
    EXPECT_EQ(fake->locks, 2) << "the held lock was taken again after the restore";
    EXPECT_EQ(p, fake->pixels.data() + 2);
    EXPECT_TRUE(s.Unlock());
    EXPECT_TRUE(s.Unlock());
    EXPECT_FALSE(s.Is_Locked());
    EXPECT_EQ(fake->unlocks, 1) << "DirectDraw is unlocked once the count reaches zero";

    fake->lost = true;
    // Now the restore fails as well: Lock gives null without raising the count, and fills report
    // false.
    fake->restore_fails = true;
    EXPECT_EQ(s.Lock({0, 0}), nullptr);
    EXPECT_FALSE(s.Is_Locked());
    EXPECT_FALSE(s.Restore_Check());
    EXPECT_FALSE(s.Fill_Rect({0, 0, 4, 4}, 0x1234)) << "a surface that stays lost draws nothing";
    fake->restore_fails = false;
    EXPECT_TRUE(s.Restore_Check());
    EXPECT_FALSE(fake->lost);
}

#if !TV2_EDITION_QM
TEST_F(DisplaySurface, PrimaryLocksHoldTheCursorMutexAndTakeItAgainWhenRestoring) {
    TestMouseMutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(TestMouseMutex, nullptr);
    {
        // The primary must be gone before the mutex is closed, since its locks take that mutex.
        std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
        ASSERT_NE(primary, nullptr);
        FakeSurface* fake = dd.last_surface;
        ASSERT_NE(primary->Lock({0, 0}), nullptr);
        fake->lost = true;
        // Renewing the held lock locks again under the mutex it already holds.
        ASSERT_NE(primary->Lock({0, 0}), nullptr);
        EXPECT_EQ(fake->locks, 2);
        primary->Unlock();
        primary->Unlock();
        // Starts as the failing answer, so the check passes only if the thread really got the
        // mutex.
        DWORD other = WAIT_TIMEOUT;
        // A mutex can be taken again by the thread that holds it, so waiting here would succeed
        // even if a lock had kept it. Another thread with a zero timeout gets it only if the count
        // went back to zero.
        std::thread([&] {
            other = WaitForSingleObject(TestMouseMutex, 0);
            if (other == WAIT_OBJECT_0) ReleaseMutex(TestMouseMutex);
        }).join();
        EXPECT_EQ(other, WAIT_OBJECT_0) << "every lock and unlock gave the mutex back";
    }
    CloseHandle(TestMouseMutex);
    TestMouseMutex = nullptr;
}

TEST_F(DisplaySurface, DeviceContextCountsAsALock) {
    DSurface s(8, 8, 1);
    // A device context holds the surface like a lock: a second request gives null until ReleaseDC.
    HDC dc = s.GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(s.Is_Locked());
    EXPECT_EQ(s.GetDC(), nullptr) << "not while locked";
    EXPECT_TRUE(s.ReleaseDC(dc));
    EXPECT_FALSE(s.Is_Locked());
    EXPECT_FALSE(s.Is_Lost());
    dd.last_surface->lost = true;
    EXPECT_TRUE(s.Is_Lost());
}
#else
TEST_F(DisplaySurface, FullScreenWithoutFocusNeitherLocksNorBlits) {
    // Made while the game is still in focus; the focus is taken away afterwards, so the refusals
    // below come from the locks and blits themselves.
    DSurface s(8, 8, 1), t(8, 8, 1);
    GameInFocus = false;
    WindowedMode = false;
    EXPECT_EQ(s.Lock({0, 0}), nullptr);
    EXPECT_FALSE(s.Restore_Check());
    EXPECT_FALSE(s.Blit_From(t, false, false));
    EXPECT_FALSE(s.Fill_Rect({0, 0, 2, 2}, 1));
    // In a window the focus is not needed, and the same lock succeeds.
    WindowedMode = true;
    EXPECT_NE(s.Lock({0, 0}), nullptr);
    EXPECT_TRUE(s.Unlock());
}
#endif

TEST_F(DisplaySurface, BlitChoosesHardwareOrSoftware) {
    // DD_SYS and DD_VIDEO name the memory the source lies in. DD_LOCKED is a system memory surface
    // held locked during the blit, DD_BYTE has one byte per pixel, and PLAIN has no DirectDraw
    // surface at all.
    enum Source { DD_SYS, DD_VIDEO, DD_LOCKED, DD_BYTE, PLAIN };
    // Here trans and second are the last two arguments of Blit_From and hardware is the expected
    // path. With second set, the hardware is still chosen for a windowed primary, for two surfaces
    // in video memory and for a stretch within system memory; the full-screen primary with the
    // same source goes through software.
    struct Case {
        const char* name;
        bool dst_video, dst_primary, windowed;
        Source src;
        bool trans, second, stretch, hardware;
    } cases[] = {
        {"plain source", false, false, false, PLAIN, false, false, false, false},
        {"transparent", true, false, false, DD_VIDEO, true, false, false, false},
        {"locked source", true, false, false, DD_LOCKED, false, false, false, false},
        {"pixel sizes differ", true, false, false, DD_BYTE, false, false, false, false},
        {"windowed primary", false, true, true, DD_SYS, false, true, false, true},
        {"hardware allowed", false, false, false, DD_SYS, false, false, false, true},
        {"both in video memory", true, false, false, DD_VIDEO, false, true, false, true},
        {"system memory same size", false, false, false, DD_SYS, false, true, false, false},
        {"system memory stretch", false, false, false, DD_SYS, false, true, true, true},
        {"video onto system memory", false, false, false, DD_VIDEO, false, true, false, false},
        {"system onto video memory", true, false, false, DD_SYS, false, true, false, false},
        {"full-screen primary", false, true, false, DD_SYS, false, true, false, false},
    };
    for (Case const& c : cases) {
        WindowedMode = c.windowed;
        auto* dst_fake = new FakeSurface(16, 16, c.dst_video ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
        auto* src_fake = new FakeSurface(16, 16, c.src == DD_VIDEO ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY,
                                         c.src == DD_BYTE ? 8 : 16);
        std::unique_ptr<DSurface> dst;
        if (c.dst_primary) {
            // Makes the primary the same size as the other surfaces, so the rectangles need no
            // clipping.
            dd.display_width = dd.display_height = 16;
            dst.reset(DSurface::Create_Primary(nullptr));
            // No wrapper took over this fake, so its reference is released here, and the pointer
            // moves to the surface the primary was given.
            dst_fake->Release();
            dst_fake = dd.last_surface;
        } else {
            dst.reset(new DSurface(dst_fake));
        }
        DSurface src(src_fake);
        BSurface plain(16, 16, 2);
        if (c.src == DD_LOCKED) src.Lock({0, 0});
        // The cast gives both arms a common type; BSurface and DSurface are siblings and would not
        // convert to each other.
        Surface& source = c.src == PLAIN ? static_cast<Surface&>(plain) : src;
        // A width of 8 against the source's 4 forces a stretch. Without it the right edge is 2 + 4
        // = 6, with it 10.
        const TRect<int> dr{2, 2, c.stretch ? 8 : 4, 4};
        EXPECT_TRUE(dst->Blit_From(dr, source, TRect<int>{0, 0, 4, 4}, c.trans, c.second)) << c.name;
        EXPECT_EQ(dst_fake->blts, c.hardware ? 1 : 0) << c.name;
        if (c.hardware) {
            EXPECT_EQ(dst_fake->last_source, src_fake) << c.name;
            EXPECT_EQ(dst_fake->last_dst.left, 2) << c.name;
            EXPECT_EQ(dst_fake->last_dst.right, c.stretch ? 10 : 6) << c.name;
            EXPECT_EQ(dst_fake->last_src.bottom, 4) << c.name;
        } else {
            EXPECT_EQ(dst_fake->locks, 1) << c.name << ": the software path locks";
        }
        // Matches the lock above, so the source is not destroyed while locked.
        if (c.src == DD_LOCKED) src.Unlock();
    }
}

TEST_F(DisplaySurface, HardwareBlitAppliesTheWindows) {
    auto* dst_fake = new FakeSurface(32, 32, DDSCAPS_VIDEOMEMORY);
    auto* src_fake = new FakeSurface(32, 32, DDSCAPS_VIDEOMEMORY);
    DSurface dst(dst_fake), src(src_fake);
    EXPECT_TRUE(
        dst.Blit_From({10, 4, 20, 20}, {-2, 1, 6, 5}, src, {3, 3, 10, 10}, {0, 0, 6, 5}, false, false));
    EXPECT_EQ(dst_fake->last_dst.left, 10);
    EXPECT_EQ(dst_fake->last_dst.top, 5);
    EXPECT_EQ(dst_fake->last_dst.right, 14);
    EXPECT_EQ(dst_fake->last_dst.bottom, 10);
    EXPECT_EQ(dst_fake->last_src.left, 5);
    EXPECT_EQ(dst_fake->last_src.top, 3);
    EXPECT_EQ(dst_fake->last_src.right, 9);
    EXPECT_EQ(dst_fake->last_src.bottom, 8);
    // A window without width leaves nothing to copy, and the call says so with false.
    EXPECT_FALSE(dst.Blit_From({0, 0, 0, 5}, {0, 0, 2, 2}, src, {0, 0, 4, 4}, {0, 0, 2, 2}, false, false));
}

TEST_F(DisplaySurface, FillsUseTheBlitterOnlyWhenAllowedAndUnlocked) {
    DSurface s(16, 8, 0);
    FakeSurface* fake = dd.last_surface;
    // x runs from 4 - 2 = 2 to 7 and is cut at the window's 4. The window itself reaches past the
    // 16 x 8 surface, which is allowed.
    EXPECT_TRUE(s.Fill_Rect({4, 2, 20, 20}, {-2, 1, 5, 3}, 0xABCD));
    EXPECT_EQ(fake->fills, 1);
    EXPECT_EQ(fake->last_fill, 0xABCDu);
    EXPECT_EQ(fake->last_dst.left, 4);
    EXPECT_EQ(fake->last_dst.top, 3);
    EXPECT_EQ(fake->last_dst.right, 7);
    EXPECT_EQ(fake->last_dst.bottom, 6);
    EXPECT_FALSE(s.Fill_Rect({0, 0, 4, 4}, {5, 5, 2, 2}, 1)) << "nothing left inside the window";

    // The fill takes a nested lock of its own here, which is why the blitter is not used.
    s.Lock({0, 0});
    EXPECT_TRUE(s.Fill_Rect({0, 0, 2, 1}, 0x0F0F));
    s.Unlock();
    EXPECT_EQ(fake->fills, 1) << "a locked surface fills in software";
    DSurface::AllowHWFill = false;
    EXPECT_TRUE(s.Fill_Rect({2, 0, 1, 1}, 0x00F0));
    EXPECT_EQ(fake->fills, 1);
    // Pixels 0 and 1 come from the fill under the lock and pixel 2 from the one with the blitter
    // forbidden, so both software fills really wrote to memory.
    unsigned short px[3];
    std::memcpy(px, fake->pixels.data(), sizeof(px));
    EXPECT_EQ(px[0], 0x0F0F);
    EXPECT_EQ(px[1], 0x0F0F);
    EXPECT_EQ(px[2], 0x00F0);
    DSurface empty;
    EXPECT_FALSE(empty.Fill_Rect({0, 0, 1, 1}, 1)) << "no DirectDraw surface";
    EXPECT_EQ(empty.Lock({0, 0}), nullptr);
}

// The translucent fill against a channel-by-channel model of its rule.
TEST_F(DisplaySurface, TranslucentFillMixesEachChannel) {
    // The percentage is held to 0 to 100 and scaled to 255 with truncation: 33 gives 8415 / 100 =
    // 84 and 50 gives 127.
    struct Case {
        int percent;
        unsigned alpha;
    } cases[] = {{100, 255}, {150, 255}, {50, 127}, {0, 0}, {-20, 0}, {33, 84}};
    const RGBClass colour(200, 100, 40);
    for (Case const& c : cases) {
        DSurface s(6, 4, 1);
        FakeSurface* fake = dd.last_surface;
        for (size_t i = 0; i < fake->pixels.size(); i += 2) {
            // Scatters the byte index into varied 16-bit values, so that the mix is checked over
            // many different channel values.
            const unsigned short p = static_cast<unsigned short>(i * 2654435761u >> 7);
            std::memcpy(&fake->pixels[i], &p, 2);
        }
        // A copy taken before the fill, because the rule needs the old pixel and the fill
        // overwrites it.
        const std::vector<unsigned char> before = fake->pixels;
        EXPECT_TRUE(s.Fill_Rect_Trans({-2, 1, 5, 9}, colour, c.percent)) << c.percent;
        const unsigned C = (200u >> 3) << 11 | (100u >> 2) << 5 | (40u >> 3);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                unsigned short was, now;
                std::memcpy(&was, &before[size_t(y * fake->pitch + x * 2)], 2);
                std::memcpy(&now, &fake->pixels[size_t(y * fake->pitch + x * 2)], 2);
                unsigned want = was;
                // The rectangle starts at column -2 and is 5 wide, which leaves columns 0 to 2.
                // Its 9 rows from row 1 are cut at the bottom, and pixels outside must be
                // unchanged.
                if (x < 3 && y >= 1) {
                    want = 0;
                    // The weights sum to 255 but the shift divides by 256, so the ends are not
                    // exact: at alpha 255 red 25 becomes 6375 >> 8 = 24, and at alpha 0 an old
                    // channel of 31 becomes 30.
                    for (unsigned m : {0xF800u, 0x07E0u, 0x001Fu})
                        want |= (((C & m) * c.alpha + (was & m) * (255 - c.alpha)) >> 8) & m;
                }
                EXPECT_EQ(now, want) << c.percent << " at " << x << "," << y;
            }
    }
    DSurface s(6, 4, 1);
    EXPECT_FALSE(s.Fill_Rect_Trans({7, 0, 2, 2}, colour, 50)) << "outside";
    dd.bits = 8;
    DSurface bytes(6, 4, 1);
    EXPECT_FALSE(bytes.Fill_Rect_Trans({0, 0, 2, 2}, colour, 50)) << "one byte per pixel";
}

// Against the emulation: no hardware capabilities, a primary that presents when it is unlocked.
int Presents = 0;
// Ignores the frame itself; the test needs just the number of presents.
void Count_Present(const void*, int, int, int, int) {
    ++Presents;
}

TEST(DisplaySurfaceOnEmulation, SetUpMeasuresTheCapabilitiesAndNestedLocksPresentOnce) {
    // The mode set-up installs its own DirectDraw, so a fake left behind by another test would
    // spoil the measurement.
    ASSERT_EQ(DirectDrawObject, nullptr);
    // A window needs no focus, and this test does not set any.
    WindowedMode = true;
    ASSERT_TRUE(Set_Video_Mode(nullptr, 64, 48, 16));
    // Read before the primary exists: the mode set-up has measured that a fill works, and
    // Create_Primary then turns the flag off from the reported capabilities. The two checks cannot
    // change places.
    EXPECT_TRUE(DSurface::AllowHWFill) << "the emulated colour fill works";
    EXPECT_FALSE(DSurface::OverlappedVideoBlits) << "same-surface copies run from the top";
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    ASSERT_NE(primary, nullptr);
    EXPECT_FALSE(DSurface::AllowHWFill) << "no colour-fill capability is reported";
    EXPECT_FALSE(DSurface::AllowStretchBlits);
    EXPECT_EQ(DSurface::Get_Primary_Color_Mode(), 2);
    EXPECT_EQ(primary->Get_Width(), 64);
    EXPECT_EQ(primary->Get_Height(), 48);
    EXPECT_EQ(primary->Bytes_Per_Pixel(), 2);

    tv2port::Host host{};
    host.present = Count_Present;
    tv2port::set_host(&host);
    // Reset once the host is in place, so that presents from the set-up are not counted.
    Presents = 0;
    ASSERT_NE(primary->Lock({0, 0}), nullptr);
    ASSERT_NE(primary->Lock({5, 5}), nullptr);
    primary->Unlock();
    // The inner unlock only lowers the count; the frame is handed over when the outer one releases
    // the surface.
    EXPECT_EQ(Presents, 0);
    primary->Unlock();
    EXPECT_EQ(Presents, 1) << "one frame for the outer unlock";
    // Taken out before the primary is destroyed, because the host is a local of this test.
    tv2port::set_host(nullptr);
    primary.reset();
    Reset_Video_Mode();
    EXPECT_EQ(DirectDrawObject, nullptr);
    EXPECT_EQ(VideoModeWidth, 0);
    // The remaining tests expect the defaults, and the mode set-up and the primary have changed
    // all three.
    WindowedMode = false;
    DSurface::AllowHWFill = true;
    DSurface::OverlappedVideoBlits = true;
}

// Full screen, the measurement needs the focus the main window's procedure stores: without it the
// expansion's locks and fills fail and the two answers come out reversed.
TEST(DisplaySurfaceOnEmulation, FullScreenMeasurementFollowsTheAnnouncedFocus) {
    ASSERT_EQ(DirectDrawObject, nullptr);
    WindowedMode = false;
    // The focus is the input, the other two are the flags expected after the measurement.
    struct Case {
        bool focus;
        bool fill, overlapped;
    };
    // The focused case comes again at the end to show that a measurement made without focus leaves
    // nothing behind. In the base edition the focus makes no difference to the two answers; in the
    // other they swap.
    const Case cases[] = {
        {true, true, false},
        {false, !TV2_EDITION_QM, bool(TV2_EDITION_QM)},
        {true, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.focus ? "in focus" : "without focus");
        GameInFocus = c.focus;
        ASSERT_TRUE(Set_Video_Mode(nullptr, 64, 48, 16));
        EXPECT_EQ(DSurface::AllowHWFill, c.fill);
        EXPECT_EQ(DSurface::OverlappedVideoBlits, c.overlapped);
        // The mode is taken down in each round, so the next Set_Video_Mode measures from the
        // start.
        Reset_Video_Mode();
    }
    GameInFocus = false;
    DSurface::AllowHWFill = true;
    DSurface::OverlappedVideoBlits = true;
}

} // namespace
