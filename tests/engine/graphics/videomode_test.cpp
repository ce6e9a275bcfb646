// The display set-up: the offered modes, video memory, capability bits, the vertical-blank wait,
// palettes on a 16-bit display and the report of DirectDraw failures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "tests/engine/graphics/ddraw_fakes.h"

namespace {

using gfxtest::FakeDirectDraw;

// Runs the display set-up functions against a fake DirectDraw object, or against the built-in
// emulation when the object pointer is cleared first. The functions under test work through
// globals, so the fixture installs the fake and a recording error handler before each test and
// clears the shared pointers afterwards. Tests program the fake's answers, call a function, then
// read its result, the globals it changed, the fake's call counts and the failures collected here.
// Globals that the fixture does not reset are put back by the tests that change them.
std::vector<HRESULT> Reported;
void Record(HRESULT r) {
    Reported.push_back(r);
}

class VideoMode : public ::testing::Test {
protected:
    void SetUp() override {
        DirectDrawObject = &dd;
        DirectDrawErrorHandler = Record;
        Reported.clear();
    }
    // Runs after the test's locals are gone, so surface pointers still aimed at them must be
    // cleared here. CanVblankSync goes back to false so that the next test's wait asks the driver
    // again.
    void TearDown() override {
        DirectDrawObject = nullptr;
        DirectDrawErrorHandler = nullptr;
        PaletteSurface = nullptr;
        VisibleSurface = nullptr;
        CanVblankSync = false;
    }
    FakeDirectDraw dd;
};

// The list is width and height pairs ended by a zero width. It is only read here; the caller still
// has to free it.
std::vector<std::pair<int, int>> Pairs(int* modes) {
    std::vector<std::pair<int, int>> out;
    for (int* p = modes; p[0] != 0; p += 2) out.push_back({p[0], p[1]});
    return out;
}

TEST_F(VideoMode, OfferedModesAreFilteredAndSorted) {
    dd.modes = {{{1024, 768}, 16}, {{640, 480}, 16}, {{800, 600}, 16}, {{1280, 1024}, 16},
                {{800, 480}, 16},  {{640, 400}, 8},  {{800, 500}, 16}};
    // Limits are inclusive at both ends, the depth must match exactly, and the order is by width,
    // then height: 800x480, 800x500, 800x600. The 8-bit case from 640x480 finds nothing because
    // the only 8-bit mode is 400 high.
    struct Case {
        unsigned min_w, min_h, max_w, max_h, bits;
        std::vector<std::pair<int, int>> want;
    } cases[] = {
        {640, 480, 1024, 768, 16, {{640, 480}, {800, 480}, {800, 500}, {800, 600}, {1024, 768}}},
        {800, 500, 800, 600, 16, {{800, 500}, {800, 600}}},
        {0, 0, 5000, 5000, 8, {{640, 400}}},
        {640, 480, 1024, 768, 8, {}},
        {2000, 0, 3000, 5000, 16, {}},
    };
    for (Case const& c : cases) {
        int* modes = EnumDisplayModes(c.min_w, c.min_h, c.max_w, c.max_h, c.bits);
        // No match gives a null pointer, not a list holding just the end mark.
        if (c.want.empty()) {
            EXPECT_EQ(modes, nullptr) << c.min_w << " " << c.bits;
            continue;
        }
        ASSERT_NE(modes, nullptr);
        EXPECT_EQ(Pairs(modes), c.want) << c.min_w << "x" << c.min_h;
        // The list comes from new[] and belongs to the caller.
        delete[] modes;
    }
    dd.modes.clear();
    EXPECT_EQ(EnumDisplayModes(0, 0, 9999, 9999, 16), nullptr) << "no modes at all";
    DirectDrawObject = nullptr;
    EXPECT_EQ(EnumDisplayModes(0, 0, 9999, 9999, 16), nullptr) << "no DirectDraw";
}

TEST_F(VideoMode, EmulationOffersItsModesInOrder) {
    DirectDrawObject = nullptr;
    // With no object set, this makes the emulation's own, which offers 16-bit modes only.
    Prep_Direct_Draw();
    ASSERT_NE(DirectDrawObject, nullptr);
    int* modes = EnumDisplayModes(640, 480, 1024, 768, 16);
    ASSERT_NE(modes, nullptr);
    const std::vector<std::pair<int, int>> want = {{640, 480}, {800, 600}, {1024, 768}};
    EXPECT_EQ(Pairs(modes), want);
    delete[] modes;
    EXPECT_EQ(EnumDisplayModes(640, 480, 1024, 768, 8), nullptr);
    Destroy_Direct_Draw();
    EXPECT_EQ(DirectDrawObject, nullptr);
}

TEST_F(VideoMode, VideoMemoryAddsTheScreenAndRoundsToWholeMegabytes) {
    // The screen's bytes are added to the total, then rounded, but not to the nearest megabyte.
    // 800x600x2 is 960000, close enough below 0x100000 to be raised to it; 640x480x2 is 614400 and
    // falls to 0; 4 MiB plus 1.5 MiB gives 5. The last row, 0x20000 short of 8 MiB, is still
    // raised.
    struct Case {
        DWORD total;
        int w, h, bits;
        unsigned want;
    } cases[] = {
        {0, 800, 600, 16, 0x100000},
        {0, 640, 480, 16, 0x000000},
        {4u << 20, 1024, 768, 16, 5u << 20},
        {8u << 20, 1024, 768, 8, 8u << 20},
        {(8u << 20) - 0x20000, 0, 0, 16, 8u << 20},
    };
    for (Case const& c : cases) {
        dd.vid_mem_total = c.total;
        dd.display_width = c.w, dd.display_height = c.h, dd.bits = c.bits;
        EXPECT_EQ(GetVideoMemory(), c.want) << c.w << "x" << c.h;
    }
    // Without an object one is made for the measurement and released again.
    DirectDrawObject = nullptr;
    Prep_Direct_Draw();
    // The mode is set and the object destroyed before measuring, so the screen size has to outlast
    // the object for the extra megabyte to appear.
    Set_Video_Mode(nullptr, 800, 600, 16);
    Destroy_Direct_Draw();
    EXPECT_EQ(GetVideoMemory(), (64u << 20) + (1u << 20)) << "the emulation's 64 MiB and an 800x600 screen";
    EXPECT_EQ(DirectDrawObject, nullptr);
    // These statics outlive the test and TearDown does not touch them, so they are set again for
    // the tests that follow.
    DSurface::AllowHWFill = true;
    DSurface::OverlappedVideoBlits = true;
}

TEST_F(VideoMode, CapabilityBitsComeFromTheirDirectDrawBits) {
    // Each row sets one driver bit and expects one result bit. With all bits set the answer is 1 +
    // 2 + 4 + 8 + 16 + 32 + 64 = 127, so no other driver bit may leak into it.
    struct Case {
        DWORD dd;
        int want;
    } cases[] = {{0, 0},
                 {0x40, 1},
                 {0x80, 2},
                 {0x10000, 4},
                 {0x8000000, 8},
                 {0x4000000, 16},
                 {0x2000000, 32},
                 {0x200, 64},
                 {0xFFFFFFFF, 127}};
    for (Case const& c : cases) {
        dd.caps_word = c.dd;
        EXPECT_EQ(Get_Video_Hardware_Capabilities(), c.want) << std::hex << c.dd;
    }
    dd.vid_mem_free = 12345;
    EXPECT_EQ(Get_Free_Video_Memory(), 12345u);
    // Without an object both queries answer zero instead of failing.
    DirectDrawObject = nullptr;
    EXPECT_EQ(Get_Video_Hardware_Capabilities(), 0);
    EXPECT_EQ(Get_Free_Video_Memory(), 0u);
}

TEST_F(VideoMode, CapabilitiesReachThePrimary) {
    dd.caps_word = DDCAPS_BLTCOLORFILL | DDCAPS_BLTSTRETCH;
    DSurface::AllowHWFill = true;
    // The surface itself is not needed: creating it copies the driver's abilities into the static
    // flags, which remain after the delete.
    delete DSurface::Create_Primary(nullptr);
    EXPECT_TRUE(DSurface::AllowHWFill);
    EXPECT_TRUE(DSurface::AllowStretchBlits);
    dd.caps_word = 0;
    delete DSurface::Create_Primary(nullptr);
    EXPECT_FALSE(DSurface::AllowHWFill);
    EXPECT_FALSE(DSurface::AllowStretchBlits);
    DSurface::AllowHWFill = true;
}

TEST_F(VideoMode, VerticalBlankNotImplementedIsAskedOnce) {
    dd.vblank_result = E_NOTIMPL;
    Wait_Vert_Blank();
    Wait_Vert_Blank();
    Wait_Vert_Blank();
    EXPECT_EQ(dd.vblank_calls, 1);
    // True here means the wait is given up: once the driver answers E_NOTIMPL, later calls return
    // without asking it.
    EXPECT_TRUE(CanVblankSync);
    EXPECT_TRUE(Reported.empty()) << "not implemented is not reported";
    CanVblankSync = false;
    dd.vblank_result = E_FAIL;
    Wait_Vert_Blank();
    Wait_Vert_Blank();
    // One call from before plus two now: an ordinary failure is reported each time and does not
    // stop the next wait from asking.
    EXPECT_EQ(dd.vblank_calls, 3);
    EXPECT_FALSE(CanVblankSync);
    EXPECT_EQ(Reported, (std::vector<HRESULT>{E_FAIL, E_FAIL}));
}

TEST_F(VideoMode, ModeSwitchesKeepTheValuesAndMakeNoPaletteOn16Bits) {
    DirectDrawObject = nullptr;
    WindowedMode = true;
    EXPECT_TRUE(Set_Video_Mode(nullptr, 800, 600, 16));
    EXPECT_EQ(VideoModeWidth, 800);
    EXPECT_EQ(VideoModeHeight, 600);
    EXPECT_EQ(VideoModeBitsPerPixel, 16);
    EXPECT_EQ(PalettePtr, nullptr);
    // The 8-bit switch fails when it needs a palette, and that failure reaches the handler exactly
    // once.
    EXPECT_FALSE(Set_Video_Mode(nullptr, 640, 480, 8)) << "the emulation has no palette object";
    EXPECT_EQ(Reported, (std::vector<HRESULT>{E_NOTIMPL}));
    // Resetting also releases the object that the mode switch made, and zeroes the kept mode
    // values.
    Reset_Video_Mode();
    EXPECT_EQ(DirectDrawObject, nullptr);
    EXPECT_EQ(VideoModeWidth, 0);
    EXPECT_EQ(VideoModeBitsPerPixel, 0);
    WindowedMode = false;
    DSurface::AllowHWFill = true;
    DSurface::OverlappedVideoBlits = true;
}

TEST_F(VideoMode, PaletteFadeOnSixteenBitsReturnsAtOnce) {
    BSurface visible(4, 4, 2);
    VisibleSurface = &visible;
    unsigned char first[768];
    for (int i = 0; i < 768; ++i) first[i] = static_cast<unsigned char>(i * 7);
    Set_Palette(first);
    EXPECT_EQ(std::memcmp(CurrentPalette, first, 768), 0);
    // Static so that the lambda below can count without a capture; it is zeroed separately because
    // a static keeps its value if the test is repeated.
    static int calls;
    calls = 0;
    const PaletteClass white(RGBClass(255, 255, 255));
    Set_Palette(white, 60, [] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(std::memcmp(CurrentPalette, first, 768), 0) << "the fade changed nothing";

    // An 8-bit visible surface fades; with no time it ends on the target.
    BSurface bytes(4, 4, 1);
    VisibleSurface = &bytes;
    Set_Palette(white, 0, nullptr);
    EXPECT_EQ(CurrentPalette[0], 255);
    EXPECT_EQ(CurrentPalette[767], 255);
    // Source and destination are the same array here, so the copy must leave it intact.
    Set_Palette(CurrentPalette);
    EXPECT_EQ(CurrentPalette[300], 255) << "its own palette handed back is kept";
}

TEST_F(VideoMode, PaletteReachesTheEntriesOnlyWithAPrimary) {
    unsigned char p[768];
    for (int i = 0; i < 768; ++i) p[i] = static_cast<unsigned char>(255 - i % 256);
    // A marker in the fourth byte of an entry, which the palette's three colour bytes must not
    // overwrite.
    PaletteEntries[3][3] = 0x55;
    PaletteSurface = nullptr;
    Set_Palette(p);
    // Without a primary surface the entries stay as they were; p[3], the first byte of colour 1,
    // is 252.
    EXPECT_NE(PaletteEntries[1][0], p[3]);
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    ASSERT_NE(PaletteSurface, nullptr);
    Set_Palette(p);
    EXPECT_EQ(PaletteEntries[1][0], p[3]);
    // Colour 255 starts at byte 765, so its third byte is p[767], which is 0.
    EXPECT_EQ(PaletteEntries[255][2], p[767]);
    EXPECT_EQ(PaletteEntries[3][3], 0x55) << "the flags byte is left alone";
    EXPECT_FALSE(FirstPaletteSet) << "no palette object on a 16-bit display";
}

TEST_F(VideoMode, FailuresGoToTheHandler) {
    Process_DD_Result(static_cast<HRESULT>(0x887600E1u), 0);
    // A successful result is not passed on, so only the failure above is recorded.
    Process_DD_Result(DD_OK, 0);
    EXPECT_EQ(Reported, (std::vector<HRESULT>{static_cast<HRESULT>(0x887600E1u)}));
}

TEST_F(VideoMode, BlitWaitEndsOnDoneOrLost) {
    // A blit still drawing (or any other answer) is asked again; done or lost ends the wait.
    const HRESULT drawing = static_cast<HRESULT>(0x8876021Cu);
    // The fake reports done once its answers run out, so three busy answers take four calls, and a
    // lost surface in second place ends the wait at two.
    struct Case {
        std::vector<HRESULT> answers;
        int asked;
    } const cases[] = {
        {{}, 1},
        {{drawing, drawing, drawing}, 4},
        {{drawing, DDERR_SURFACELOST, drawing}, 2},
        {{E_FAIL, drawing}, 3},
    };
    IDirectDrawSurface* const saved = PaletteSurface;
    for (Case const& c : cases) {
        gfxtest::FakeSurface surface(8, 8, DDSCAPS_PRIMARYSURFACE);
        surface.blt_status = c.answers;
        PaletteSurface = &surface;
        Wait_Blit();
        EXPECT_EQ(surface.blt_status_calls, c.asked) << c.answers.size();
        // Cleared before the local surface goes out of scope. The second wait must leave the call
        // count unchanged.
        PaletteSurface = nullptr;
        Wait_Blit();
        EXPECT_EQ(surface.blt_status_calls, c.asked) << "no palette surface: nothing to wait for";
    }
    PaletteSurface = saved;
}

} // namespace
