// The DirectDraw object and the display mode: set-up and release, capabilities and video memory,
// the measured fill and overlap capabilities, the waits, the display-mode list and palettes.
#include "graphics/videomode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/timer.h"
#include "foundation/vector.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Keeps one DirectDraw object and the state that hangs on it in globals. Set_Video_Mode makes the
// object through Prep_Direct_Draw, switches the mode, creates a palette object for 8-bit modes and
// then measures what the blitter can do. Colours travel from CurrentPalette through PaletteEntries
// to PalettePtr, which is attached to PaletteSurface. MainWindow and WindowedMode must be set
// before the object is created, because the cooperative level is chosen at that moment.
IDirectDraw* DirectDrawObject = nullptr;
IDirectDrawSurface* PaletteSurface = nullptr;
bool WindowedMode = false;
void (*DirectDrawErrorHandler)(HRESULT error) = nullptr;
HWND MainWindow = nullptr;
int VideoModeWidth = 0;
int VideoModeHeight = 0;
int VideoModeBitsPerPixel = 0;
// Packed triplets, 256 * 3 bytes: colour i starts at byte i * 3.
unsigned char CurrentPalette[768] = {};
// The same colours in the four-byte layout DirectDraw takes; Hand_To_DirectDraw writes the first
// three bytes of an entry and leaves the fourth alone.
unsigned char PaletteEntries[256][4] = {};
IDirectDrawPalette* PalettePtr = nullptr;
bool FirstPaletteSet = false;
// Becomes true once WaitForVerticalBlank has answered E_NOTIMPL; Wait_Vert_Blank then returns at
// once.
bool CanVblankSync = false;
Surface* VisibleSurface = nullptr;

// The palette object of an 8-bit display: the calls this layer makes of it.
struct IDirectDrawPalette : IUnknown {
    // Calls go through the vtable by position, so the order of these declarations has to match the
    // object behind the pointer.
    virtual HRESULT STDMETHODCALLTYPE GetCaps(DWORD* caps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEntries(DWORD flags, DWORD start, DWORD count, void* entries) = 0;
    virtual HRESULT STDMETHODCALLTYPE Initialize(IDirectDraw* ddraw, DWORD flags, void* entries) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEntries(DWORD flags, DWORD start, DWORD count, void* entries) = 0;
    virtual ~IDirectDrawPalette() = default;
};

namespace {

// An installed handler takes the error over completely, and the message box appears only without
// one.
void Report(HRESULT result) {
    if (DirectDrawErrorHandler != nullptr) {
        DirectDrawErrorHandler(result);
        return;
    }
    char text[64];
    std::snprintf(text, sizeof(text), "DDRAW.DLL Error code = %08X", unsigned(result));
    MessageBoxA(MainWindow, text, "Direct X", MB_OK | MB_ICONEXCLAMATION);
}

// A failing call is reported; the result is handed back for the caller's test.
HRESULT Checked(HRESULT result) {
    // The test is against DD_OK itself, so a success code other than zero is reported too.
    if (result != DD_OK) Report(result);
    return result;
}

void Hand_To_DirectDraw() {
    if (DirectDrawObject == nullptr || PaletteSurface == nullptr) return;
    for (int i = 0; i < 256; ++i) {
        // Colour 2, for example, is read from bytes 6, 7 and 8.
        PaletteEntries[i][0] = CurrentPalette[i * 3];
        PaletteEntries[i][1] = CurrentPalette[i * 3 + 1];
        PaletteEntries[i][2] = CurrentPalette[i * 3 + 2];
    }
    // The entries are refreshed before this test, so a palette object that Set_Video_Mode creates
    // later starts with the current colours.
    if (PalettePtr == nullptr) return;
    // Attaching is done once; later calls only send new entries to the attached palette.
    if (!FirstPaletteSet) {
        PaletteSurface->SetPalette(PalettePtr);
        FirstPaletteSet = true;
    }
    PalettePtr->SetEntries(0, 0, 256, PaletteEntries);
}

} // namespace

// A failure is reported whatever display_ok_msg says; the flag matters only for success.
void Process_DD_Result(HRESULT result, int display_ok_msg) {
    if (result != DD_OK) {
        Report(result);
        return;
    }
    // The two editions title the all-clear differently.
    if (display_ok_msg)
        MessageBoxA(MainWindow, "Direct Draw operation processed without error", TV2_EDITION_QM ? "Note" : "Direct X",
                    MB_OK | (TV2_EDITION_QM ? 0 : MB_ICONEXCLAMATION));
}

void Prep_Direct_Draw() {
#if !TV2_EDITION_QM
    DebugString("Prep direct draw.\n");
#endif
    // An existing object is kept as it is, so repeated calls neither create a second one nor
    // change its cooperative level.
    if (DirectDrawObject != nullptr) return;
    IDirectDraw* object = nullptr;
    if (Checked(DirectDrawCreate(nullptr, &object, nullptr)) != DD_OK || object == nullptr) {
#if !TV2_EDITION_QM
        DebugString("DirectDrawCreate failed!\n");
#endif
        return;
    }
    DirectDrawObject = object;
    // The object is already stored here, so a refused cooperative level is reported but the object
    // stays in use.
    Checked(DirectDrawObject->SetCooperativeLevel(MainWindow,
                                                  WindowedMode ? DDSCL_NORMAL : DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
}

// Unlike Reset_Video_Mode, this asks for no mode restore and leaves the VideoMode numbers as they
// were.
void Destroy_Direct_Draw() {
    if (DirectDrawObject == nullptr) return;
    // Release answers the references left, not an error code.
    DirectDrawObject->Release();
    DirectDrawObject = nullptr;
}

bool Set_Video_Mode(HWND, int width, int height, int bits_per_pixel) {
    Prep_Direct_Draw();
    if (DirectDrawObject == nullptr) return false;
#if !TV2_EDITION_QM
    DebugString("SetDisplayMode: %dx%dx%d\n", width, height, bits_per_pixel);
#endif
    // A refused mode is answered with false and no error report, so a caller can try another one.
    if (DirectDrawObject->SetDisplayMode(DWORD(width), DWORD(height), DWORD(bits_per_pixel)) != DD_OK) {
#if !TV2_EDITION_QM
        DebugString("SetDisplayMode failed\n");
#endif
        return false;
    }
    // Recorded before the palette is made: if CreatePalette fails, the answer is false although
    // the display has already switched.
    VideoModeWidth = width;
    VideoModeHeight = height;
    VideoModeBitsPerPixel = bits_per_pixel;
    if (bits_per_pixel == 8) {
#if !TV2_EDITION_QM
        DebugString("CreatePalette\n");
#endif
        // PaletteEntries supplies the first colours, and DDPCAPS_ALLOW256 lets all 256 entries be
        // defined.
        if (Checked(DirectDrawObject->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, PaletteEntries, &PalettePtr,
                                                    nullptr)) != DD_OK) {
            PalettePtr = nullptr;
#if !TV2_EDITION_QM
            DebugString("CreatePalette failed\n");
#endif
            return false;
        }
    }
    Check_Overlapped_Blit_Capability();
#if !TV2_EDITION_QM
    DebugString("Display mode set\n");
#endif
    return true;
}

// The mode has to be restored while the object still exists. A later Set_Video_Mode creates a
// fresh object through Prep_Direct_Draw.
void Reset_Video_Mode() {
    if (DirectDrawObject == nullptr) return;
    Checked(DirectDrawObject->RestoreDisplayMode());
    VideoModeWidth = 0;
    VideoModeHeight = 0;
    VideoModeBitsPerPixel = 0;
    DirectDrawObject->Release();
    DirectDrawObject = nullptr;
}

// Adds the bytes of the current display to the driver's total, then rounds down to whole megabytes
// after adding 0x20000. A total up to 128 KB short of a megabyte therefore rounds up: 0x7E0000
// becomes 0x800000, while 0x7DFFFF becomes 0x700000. The answer is 0 when the object or its
// capabilities cannot be had.
unsigned GetVideoMemory() {
    const bool temporary = DirectDrawObject == nullptr;
    if (temporary) {
        IDirectDraw* object = nullptr;
        if (Checked(DirectDrawCreate(nullptr, &object, nullptr)) != DD_OK || object == nullptr) {
            DirectDrawObject = nullptr;
            return 0;
        }
        DirectDrawObject = object;
    }
    unsigned result = 0;
    DDCAPS caps;
    std::memset(&caps, 0, sizeof(caps));
    // DirectDraw reads dwSize to learn which version of the structure it was given, so it must be
    // set before the call.
    caps.dwSize = sizeof(caps);
    if (DirectDrawObject->GetCaps(&caps, nullptr) == DD_OK) {
        unsigned long long total = caps.dwVidMemTotal;
#if !TV2_EDITION_QM
        DebugString("DDraw returnded actual VRAM of %d bytes (%dMb)\n", int(total), int(total >> 20));
#endif
        DDSURFACEDESC mode;
        std::memset(&mode, 0, sizeof(mode));
        mode.dwSize = sizeof(mode);
        if (DirectDrawObject->GetDisplayMode(&mode) == DD_OK) {
#if !TV2_EDITION_QM
            DebugString("Current display size is %dx%dx%d. Pitch is %d\n", int(mode.dwWidth), int(mode.dwHeight),
                        int(mode.ddpfPixelFormat.dwRGBBitCount), int(mode.lPitch));
#endif
            // A 1024x768 display at 16 bits adds 1,572,864 bytes. The first factor is widened so
            // that the product is formed in 64 bits.
            total += (unsigned long long)mode.dwWidth * mode.dwHeight * (mode.ddpfPixelFormat.dwRGBBitCount / 8);
        }
        // Kept in 32 bits, as the callers hold it.
        result = unsigned((total + 0x20000) & ~0xFFFFFULL);
#if !TV2_EDITION_QM
        DebugString("Adjusted VRAM size is %d bytes (%dMb)\n", int(result), int(result >> 20));
#endif
    }
    // Only an object made by this call is released. It never had a cooperative level set, so
    // leaving it behind would make Prep_Direct_Draw skip that step.
    if (temporary) {
        DirectDrawObject->Release();
        DirectDrawObject = nullptr;
    }
    return result;
}

// Gives the driver's figure unrounded; 0 can also mean that there is no object or that the query
// failed.
unsigned Get_Free_Video_Memory() {
    if (DirectDrawObject == nullptr) return 0;
    DDCAPS caps;
    std::memset(&caps, 0, sizeof(caps));
    caps.dwSize = sizeof(caps);
    if (DirectDrawObject->GetCaps(&caps, nullptr) != DD_OK) return 0;
    return caps.dwVidMemFree;
}

// Translates driver flags into the engine's own bits through a table: DDCAPS_BLT with
// DDCAPS_BLTSTRETCH gives 1 | 64 = 65. A failed query also gives 0.
int Get_Video_Hardware_Capabilities() {
    if (DirectDrawObject == nullptr) return 0;
    DDCAPS caps;
    std::memset(&caps, 0, sizeof(caps));
    caps.dwSize = sizeof(caps);
    if (Checked(DirectDrawObject->GetCaps(&caps, nullptr)) != DD_OK) return 0;
    static const struct {
        DWORD dd;
        int bit;
    } bits[] = {{DDCAPS_BLT, VIDEO_BLITTER},           {DDCAPS_BLTQUEUE, VIDEO_BLITTER_ASYNC},
                {DDCAPS_PALETTEVSYNC, VIDEO_SYNC_PALETTE}, {DDCAPS_BANKSWITCHED, VIDEO_BANK_SWITCHED},
                {DDCAPS_BLTCOLORFILL, VIDEO_COLOR_FILL},   {DDCAPS_NOHARDWARE, VIDEO_NO_HARDWARE_ASSIST},
                {DDCAPS_BLTSTRETCH, VIDEO_STRETCH}};
    int result = 0;
    for (auto const& b : bits)
        if (caps.dwCaps & b.dd) result |= b.bit;
    return result;
}

void Check_Overlapped_Blit_Capability() {
    DSurface test(64, 64, 0);
#if !TV2_EDITION_QM
    DebugString("Checking hardware region fill capability...");
#endif
    // The capability is assumed first and withdrawn when a pixel reads back wrong. Two different
    // fill values are tried because memory that a fill leaves untouched could match one of them by
    // chance, but not both.
    DSurface::AllowHWFill = true;
    test.Fill(0);
    if (test.Get_Pixel(Point2D{5, 5}) != 0) {
        DSurface::AllowHWFill = false;
    } else {
        test.Fill(1);
        if (test.Get_Pixel(Point2D{5, 5}) != 1) DSurface::AllowHWFill = false;
    }
#if !TV2_EDITION_QM
    DebugString("Checking overlapped blit capability...");
#endif
    // A single 0xFF at the top left is copied one row down within the same surface. A correct copy
    // leaves it in rows 0 and 1 only; a copy that reads rows it has already overwritten smears it
    // down the column, and row 5 shows it.
    DSurface::OverlappedVideoBlits = true;
    test.Fill(0);
    test.Put_Pixel(Point2D{0, 0}, 0xFF);
    test.Blit_From(TRect<int>{0, 1, 64, 63}, test, TRect<int>{0, 0, 64, 63}, false, false);
    if (test.Get_Pixel(Point2D{0, 5}) != 0) DSurface::OverlappedVideoBlits = false;
}

void Wait_Vert_Blank() {
    if (CanVblankSync || DirectDrawObject == nullptr) return;
    const HRESULT result = DirectDrawObject->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    // A missing implementation is remembered quietly instead of being reported at every frame.
    if (result == E_NOTIMPL)
        CanVblankSync = true;
    else
        Checked(result);
}

// Polls without a pause. A lost surface ends the wait as well, since its blit will not complete;
// other answers keep the loop going.
void Wait_Blit() {
    if (PaletteSurface == nullptr) return;
    for (;;) {
        const HRESULT result = PaletteSurface->GetBltStatus(DDGBS_ISBLTDONE);
        if (result == DD_OK || result == DDERR_SURFACELOST) return;
    }
}

HRESULT CALLBACK EnumDisplayModesCallback(LPDDSURFACEDESC desc, LPVOID context) {
    auto* modes = static_cast<DynamicVectorClass<DDSURFACEDESC*>*>(context);
    if (desc != nullptr && modes != nullptr) {
        // The description belongs to DirectDraw and is good only during the callback, so a copy is
        // stored. EnumDisplayModes deletes the copies.
        auto* copy = new DDSURFACEDESC(*desc);
        if (!modes->Add(copy)) delete copy;
    }
    return DDENUMRET_OK;
}

// Compares instead of subtracting, so no difference can overflow. Equal sizes, such as one size at
// two refresh rates, compare as 0 and both stay in the list.
int CompareModes(void const* a, void const* b) {
    const int* x = static_cast<const int*>(a);
    const int* y = static_cast<const int*>(b);
    if (x[0] != y[0]) return x[0] < y[0] ? -1 : 1;
    if (x[1] != y[1]) return x[1] < y[1] ? -1 : 1;
    return 0;
}

int* EnumDisplayModes(unsigned min_width, unsigned min_height, unsigned max_width, unsigned max_height,
                      unsigned bits) {
    if (DirectDrawObject == nullptr) return nullptr;
    DynamicVectorClass<DDSURFACEDESC*> modes(0);
    modes.Set_Growth_Step(10);
    const HRESULT result = DirectDrawObject->EnumDisplayModes(0, nullptr, &modes, EnumDisplayModesCallback);
    const int count = modes.Count();
    if (result != DD_OK || count == 0) {
        // Copies gathered before a failed enumeration still have to be freed.
        for (int i = 0; i < count; ++i) delete modes[i];
        return nullptr;
    }
    // Room for all modes plus one more int, all zeroed, so a zero width follows the last pair even
    // if everything matches. With 3 modes and 2 matches there are 7 ints, the pairs fill 0 to 3,
    // and index 4 ends the list.
    int* pairs = new int[size_t(count) * 2 + 1]();
    int found = 0;
    for (int i = 0; i < count; ++i) {
        DDSURFACEDESC* mode = modes[i];
        if (mode->dwWidth >= min_width && mode->dwWidth <= max_width && mode->dwHeight >= min_height &&
            mode->dwHeight <= max_height && mode->ddpfPixelFormat.dwRGBBitCount == bits) {
            pairs[found * 2] = int(mode->dwWidth);
            pairs[found * 2 + 1] = int(mode->dwHeight);
            ++found;
        }
        delete mode;
    }
    if (found == 0) {
        delete[] pairs;
        return nullptr;
    }
    // Only the pairs found are sorted; including the zeroed tail would bring the end mark to the
    // front.
    std::qsort(pairs, size_t(found), sizeof(int) * 2, CompareModes);
    return pairs;
}

// Expects 768 bytes. Passing CurrentPalette itself skips the copy and just sends the colours
// again.
void Set_Palette(void const* palette) {
    if (palette != CurrentPalette) std::memmove(CurrentPalette, palette, sizeof(CurrentPalette));
    Hand_To_DirectDraw();
}

// Fades from the current colours to the given ones over the given ticks, blocking until done. It
// does nothing unless the visible surface has one byte per pixel.
void Set_Palette(PaletteClass const& palette, int ticks, void (*callback)()) {
    if (VisibleSurface == nullptr || VisibleSurface->Bytes_Per_Pixel() != 1) return;
    // A copy is needed because CurrentPalette is overwritten at each step. Mixing from the fixed
    // start also keeps rounding errors from adding up.
    const PaletteClass start(CurrentPalette);
    CDTimerClass<SystemTimerClass> timer(ticks);
    for (;;) {
        const int remaining = timer;
        // With zero or negative ticks the loop ends before the division below, and the new palette
        // is set at once.
        if (remaining <= 0 || ticks <= 0) break;
        // With 60 ticks and 45 remaining, the ratio is 15 * 256 / 60 = 64, a quarter of the way.
        int ratio = (ticks - remaining) * 256 / ticks;
        if (ratio > 255) ratio = 255;
        PaletteClass step = start;
        step.Adjust(ratio, palette);
        std::memcpy(CurrentPalette, step.Palette, sizeof(CurrentPalette));
        Hand_To_DirectDraw();
        // Holds the step until the timer moves on, so there is one palette update per tick seen;
        // the callback runs at least once per step and usually many times.
        do {
            if (callback != nullptr) callback();
        } while (int(timer) == remaining);
    }
    // The ratio stops at 255, short of the full 256, so the exact target is copied in at the end.
    std::memcpy(CurrentPalette, palette.Palette, sizeof(CurrentPalette));
    Hand_To_DirectDraw();
}
