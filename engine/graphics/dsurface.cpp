// The display surface over DirectDraw: construction, counted locks with lost-surface recovery,
// the hardware-or-software blit and fill, the translucent fill, and the class-wide pixel format.
#include "graphics/dsurface.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "graphics/d3d.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Maps the engine's surface operations onto DirectDraw and falls back to the software routines of
// XSurface where the hardware path does not apply. Creating the primary comes first: it reads the
// hardware capabilities, attaches the clipper and derives the class-wide channel shifts and masks
// that pixel packing, blending and translucent fills depend on. Locks are counted per surface, so
// DirectDraw is asked once for the outermost lock and nested ones only compute an address. Locking
// and drawing first try to restore a lost surface, and in the expansion they are also refused
// while the full-screen game lacks the focus.
int DSurface::RedRight = 0;
int DSurface::RedLeft = 0;
int DSurface::GreenRight = 0;
int DSurface::GreenLeft = 0;
int DSurface::BlueRight = 0;
int DSurface::BlueLeft = 0;
unsigned short DSurface::HalfbrightMask = 0;
unsigned short DSurface::QuarterbrightMask = 0;
unsigned short DSurface::EighthbrightMask = 0;
DSurfacePixelFormat DSurface::PixelFormat = {};
// The expansion's start value is overwritten from the game executable's data.
int DSurface::PrimaryColorMode = TV2_EDITION_QM ? 0 : -1;
bool DSurface::AllowStretchBlits = false;
// Create_Primary only ever clears this switch, so a false set beforehand survives, whereas
// AllowStretchBlits is overwritten from the capabilities each time.
bool DSurface::AllowHWFill = true;
bool DSurface::OverlappedVideoBlits = true;
// Holds one reference for the whole class, given up when the primary is destroyed or when
// Create_Primary installs a new clipper.
IDirectDrawClipper* DSurface::Clipper = nullptr;

namespace {

// Finds how an 8-bit channel value fits a mask: right is the position of the mask's lowest bit,
// left the number of low bits the value drops. For 0xF800 right is 11, the shifted mask is 0x1F
// with top bit 4, and left is 3. An empty mask gives 16 and 8, so an 8-bit value shifts away to
// nothing.
void Channel_Shifts(unsigned mask, int& right, int& left) {
    right = 0;
    while (right < 16 && (mask & (1u << right)) == 0) ++right;
    const unsigned low = (mask >> right) & 0xFF;
    left = 8;
    for (int bit = 7; bit >= 0; --bit)
        if (low & (1u << bit)) {
            left = 7 - bit;
            break;
        }
}

// Packs the same 8-bit value k into all three channels. In 5-6-5, 0x7F becomes 15, 31 and 15,
// which is 0x7BEF: every channel without its top bit.
unsigned short Brightness_Mask(unsigned k) {
    return static_cast<unsigned short>(((k >> DSurface::RedLeft) << DSurface::RedRight) |
                                       ((k >> DSurface::GreenLeft) << DSurface::GreenRight) |
                                       ((k >> DSurface::BlueLeft) << DSurface::BlueRight));
}

} // namespace

void DSurface::Set_Pixel_Format(DSurfacePixelFormat const& format) {
    PixelFormat = format;
    // Depths of 15 and 16 both round up to two bytes and pass. For any other depth the format is
    // stored, but the shifts, masks and mode keep their earlier values.
    if ((format.RGBBitCount + 7) / 8 != 2) return;
    Channel_Shifts(format.RBitMask, RedRight, RedLeft);
    Channel_Shifts(format.GBitMask, GreenRight, GreenLeft);
    Channel_Shifts(format.BBitMask, BlueRight, BlueLeft);
    // These need the shifts set just above. After a whole pixel is shifted right by one, two or
    // three bits, the masks remove the bits that slid in from the neighbouring channel.
    HalfbrightMask = Brightness_Mask(0x7F);
    QuarterbrightMask = Brightness_Mask(0x3F);
    EighthbrightMask = Brightness_Mask(0x1F);
    struct Layout {
        int rr, rl, gr, gl, br, bl, mode;
    };
    static const Layout layouts[] = {
        {10, 3, 5, 3, 0, 3, 0}, // 5-5-5
        {11, 3, 6, 3, 0, 2, 1}, // 5-5-6
        {11, 3, 5, 2, 0, 3, 2}, // 5-6-5
        {10, 2, 5, 3, 0, 3, 3}, // 6-5-5
    };
    // Stays -1 when the shifts match none of the four layouts.
    PrimaryColorMode = -1;
    for (Layout const& l : layouts)
        if (RedRight == l.rr && RedLeft == l.rl && GreenRight == l.gr && GreenLeft == l.gl &&
            BlueRight == l.br && BlueLeft == l.bl) {
            PrimaryColorMode = l.mode;
            break;
        }
    // The drawers' copy follows the screen too: one built before the primary would otherwise keep
    // the start value's layout for the run.
    ::PrimaryColorMode = PrimaryColorMode;
}

// Writes count blocks of COLOR_COUNT packed pixels, one block per brightness level from black to
// double brightness, so the table must hold count * COLOR_COUNT entries.
unsigned short* DSurface::Build_Remap_Table(unsigned short* table, int count, PaletteClass const& palette) {
    for (int i = 0; i < count; ++i) {
        // A 16.16 factor in which 65536 leaves the colour as it is. With a count of 3 the levels
        // are 0, 65536 and 131072; a channel of 200 then becomes 0, 200 and, clamped, 255. A
        // single level is given the neutral factor, which also avoids dividing by zero.
        const long long f = count == 1 ? 65536 : (long long)i * 131072 / (count - 1);
        for (int c = 0; c < PaletteClass::COLOR_COUNT; ++c) {
            RGBClass const& colour = palette[c];
            auto scale = [f](unsigned channel) -> unsigned {
                const long long v = f * channel;
                return v >= 0xFF0000 ? 255u : unsigned(v >> 16);
            };
            *table++ =
                static_cast<unsigned short>(Pack(scale(colour.Red), scale(colour.Green), scale(colour.Blue)));
        }
    }
    // Points one past the last entry written, so a caller can go on filling from there.
    return table;
}

// Percent is the first pixel's share; 25 and 75 mix by quarters with the quarter mask so that
// no channel carries into its neighbour.
unsigned short DSurface::Build_Hicolor_Pixel(RGBClass const& colour) {
    return static_cast<unsigned short>(Pack(colour.Red, colour.Green, colour.Blue));
}

// Each share is rounded down before the sum, so mixing a pixel with itself can darken it: a 5-bit
// channel of 31 gives 15 + 15 = 30 at 50 percent. Percentages other than 0, 25, 50 and 75 return
// the first pixel unchanged.
unsigned short DSurface::Blend_Pixel(unsigned short a, unsigned short b, int percent) {
    const unsigned half_a = (a >> 1) & HalfbrightMask, half_b = (b >> 1) & HalfbrightMask;
    const unsigned quarter_a = (a >> 2) & QuarterbrightMask, quarter_b = (b >> 2) & QuarterbrightMask;
    switch (percent) {
    case 0:
        return b;
    case 25:
        return static_cast<unsigned short>(quarter_a + half_b + quarter_b);
    case 50:
        return static_cast<unsigned short>(half_a + half_b);
    case 75:
        return static_cast<unsigned short>(half_a + quarter_a + quarter_b);
    default:
        return a;
    }
}

// Adds the offsets and lets light beyond 255 spill into the channels that still have room, so a
// strong tint drifts towards white instead of just clipping.
unsigned Brighten_Hicolor_Pixel(RGBClass const* colour, int red, int green, int blue) {
    int c[3] = {colour->Red + red, colour->Green + green, colour->Blue + blue};
    int over = 0, excess = 0;
    for (int v : c)
        if (v > 254) {
            ++over;
            if (v > 255) excess += v - 255;
        }
    // One full channel shares its excess between the other two; two full channels give theirs to
    // the third. For example 300, 100, 50 has an excess of 45, halved to 22, and ends as 255, 122,
    // 72. With none full there is nothing to spill, with three nowhere to put it.
    if (over == 1 || over == 2) {
        if (over == 1) excess /= 2;
        for (int& v : c)
            if (v <= 254) v += excess;
    }
    // Clamping comes last because the spill can itself pass 255 and negative offsets can leave a
    // channel below zero.
    for (int& v : c) v = v > 255 ? 255 : (v < 0 ? 0 : v);
    return DSurface::Pack(unsigned(c[0]), unsigned(c[1]), unsigned(c[2]));
}

// Until the display brings the cursor thread, the HD vehicles and the frame's focus flag, these
// stand in for them: no mutex, nothing to copy, no focus.
#if !TV2_EDITION_QM
__attribute__((weak)) HANDLE RB_Mouse_Mutex() {
    return nullptr;
}
#endif
// Being weak, this gives way at link time to an ordinary definition of the same function.
__attribute__((weak)) void RB_Hd_Copied(Surface*, TRect<int> const&, Surface*, TRect<int> const&) {}

namespace {

int Bytes_Of(DDSURFACEDESC const& desc) {
    return int((desc.ddpfPixelFormat.dwRGBBitCount + 7) / 8);
}

// DirectDraw checks dwSize before it accepts the structure, so it is set here on the zeroed block.
// The surface that receives the pointer deletes it in its destructor.
DDSURFACEDESC* New_Description() {
    auto* desc = new DDSURFACEDESC;
    std::memset(desc, 0, sizeof(*desc));
    desc->dwSize = sizeof(DDSURFACEDESC);
    return desc;
}

// RECT holds exclusive right and bottom edges: X 10 with a width of 5 gives a right edge of 15.
RECT To_RECT(TRect<int> const& r) {
    return RECT{r.X, r.Y, r.X + r.Width, r.Y + r.Height};
}

#if !TV2_EDITION_QM
// Holds the cursor thread's mutex while the primary's lock state changes; the mutex is
// recursive, so the lost-surface step may lock again underneath.
class RB_Primary_Lock_Guard {
public:
    explicit RB_Primary_Lock_Guard(bool primary) {
        if (!primary) return;
        HANDLE mutex = RB_Mouse_Mutex();
        // The handle is kept only once the wait has been granted, so the destructor releases
        // nothing that this guard did not acquire.
        if (mutex != nullptr && WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0) Mutex = mutex;
    }
    ~RB_Primary_Lock_Guard() {
        if (Mutex != nullptr) ReleaseMutex(Mutex);
    }
    // A copy would release the mutex a second time.
    RB_Primary_Lock_Guard(RB_Primary_Lock_Guard const&) = delete;
    RB_Primary_Lock_Guard& operator=(RB_Primary_Lock_Guard const&) = delete;

private:
    HANDLE Mutex = nullptr;
};
#endif

// The expansion draws nothing full-screen while another program has the focus.
bool May_Draw() {
#if TV2_EDITION_QM
    return WindowedMode || GameInFocus;
#else
    return true;
#endif
}

} // namespace

// Leaves the surface without a DirectDraw object; Create_Primary fills in the rest.
DSurface::DSurface()
    : XSurface(0, 0), LockedBits(nullptr), Primary(false), InVideoMemory(false), SurfaceObject(nullptr),
      Description(New_Description()) {}

#if TV2_EDITION_QM
DSurface::DSurface(int width, int height, unsigned char system_memory, bool three_d)
#else
DSurface::DSurface(int width, int height, unsigned char system_memory)
#endif
    : XSurface(width, height), LockedBits(nullptr), Primary(false), InVideoMemory(false),
      SurfaceObject(nullptr), Description(New_Description()) {
    Description->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    Description->dwHeight = DWORD(height);
    Description->dwWidth = DWORD(width);
    Description->ddsCaps.dwCaps = system_memory == 1 ? DDSCAPS_SYSTEMMEMORY : 0;
#if TV2_EDITION_QM
    // This assignment replaces the flags chosen above, so a 3D surface drops a system-memory
    // request.
    if (three_d && DirectDrawWrap::DoSmth)
        Description->ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN;
#else
    if (UseDirect3D == 1) Description->ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_OFFSCREENPLAIN;
#endif
    // From here on a failure leaves SurfaceObject null while the requested width and height stay.
    // Nothing is thrown; Lock, fills and hardware blits on such an object simply fail.
    if (DirectDrawObject == nullptr) return;
    IDirectDrawSurface* surface = nullptr;
    if (DirectDrawObject->CreateSurface(Description, &surface, nullptr) != DD_OK || surface == nullptr)
        return;
    SurfaceObject = surface;
    // The request is replaced by the description of what was really created, so pixel size and
    // memory kind come from the driver's choice.
    std::memset(Description, 0, sizeof(*Description));
    Description->dwSize = sizeof(DDSURFACEDESC);
    SurfaceObject->GetSurfaceDesc(Description);
    BytesPerPixel = Bytes_Of(*Description);
    InVideoMemory = (Description->ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) != 0;
}

// Takes over the caller's reference: none is added here, yet the destructor releases one. A null
// surface leaves Description null as well.
DSurface::DSurface(IDirectDrawSurface* surface)
    : XSurface(0, 0), LockedBits(nullptr), Primary(false), InVideoMemory(false), SurfaceObject(surface),
      Description(nullptr) {
    if (SurfaceObject == nullptr) return;
    Description = New_Description();
    Read_Description();
}

DSurface::~DSurface() {
    // Only the primary detaches and frees the shared clipper; other surfaces leave it alone.
    if (Primary && SurfaceObject != nullptr && Clipper != nullptr) {
        SurfaceObject->SetClipper(nullptr);
        Clipper->Release();
        Clipper = nullptr;
    }
    // The palette layer keeps the primary's surface; it must not outlive it. The back buffer may
    // wrap the very same surface (the emulation's primary is its own back buffer): its deletion
    // leaves the primary's.
    if (Primary && SurfaceObject != nullptr && PaletteSurface == SurfaceObject) PaletteSurface = nullptr;
    delete Description;
    if (SurfaceObject != nullptr) SurfaceObject->Release();
}

// If the query fails, the size and pixel size keep their earlier values, although Description has
// already been zeroed.
void DSurface::Read_Description() {
    std::memset(Description, 0, sizeof(*Description));
    Description->dwSize = sizeof(DDSURFACEDESC);
    if (SurfaceObject->GetSurfaceDesc(Description) != DD_OK) return;
    Width = int(Description->dwWidth);
    Height = int(Description->dwHeight);
    BytesPerPixel = Bytes_Of(*Description);
    InVideoMemory = (Description->ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) != 0;
}

// Creates the visible surface and, if back_surface is given, one back buffer to flip with. Returns
// null on failure; otherwise the caller owns both objects. *back_surface is written only when a
// back buffer was obtained, so the caller should initialise it.
DSurface* DSurface::Create_Primary(DSurface** back_surface) {
#if !TV2_EDITION_QM
    DebugString("DSurface::Create_Primary\n");
#endif
    const int caps = Get_Video_Hardware_Capabilities();
    AllowStretchBlits = (caps & VIDEO_STRETCH) != 0;
#if !TV2_EDITION_QM
    DebugString("DSurface::AllowStretchBlits = %s\n", AllowStretchBlits ? "true" : "false");
#endif
    if ((caps & VIDEO_COLOR_FILL) == 0) AllowHWFill = false;
#if !TV2_EDITION_QM
    DebugString("DSurface::AllowHWFill = %s\n", AllowHWFill ? "true" : "false");
#endif

    // Owned here so that the early return deletes it. Primary is still false at that point, so its
    // destructor leaves the shared clipper and the palette surface alone.
    std::unique_ptr<DSurface> primary(new DSurface());
    DDSURFACEDESC& desc = *primary->Description;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
#if !TV2_EDITION_QM
    if (UseDirect3D == 1) desc.ddsCaps.dwCaps |= DDSCAPS_3DDEVICE;
#endif
    if (back_surface != nullptr) {
        desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    }
#if !TV2_EDITION_QM
    DebugString("DSurface::Create_Primary - Creating surface\n");
#endif
    // Without a DirectDraw object there is nothing to ask; that is reported as a failed call.
    const HRESULT result = DirectDrawObject != nullptr
                               ? DirectDrawObject->CreateSurface(&desc, &primary->SurfaceObject, nullptr)
                               : E_POINTER;
    if (result != DD_OK || primary->SurfaceObject == nullptr) {
        // A call that reports success but yields no surface is passed on as E_POINTER, so it still
        // counts as an error.
        Process_DD_Result(result != DD_OK ? result : E_POINTER, 1);
#if !TV2_EDITION_QM
        DebugString("CreateSurface failed with error code %08x\n", unsigned(result));
#endif
        return nullptr;
    }
#if !TV2_EDITION_QM
    DebugString("CreateSurface OK\n");
#endif

    if (back_surface != nullptr) {
        // GetAttachedSurface hands out a reference of its own, which the new DSurface then owns
        // and releases.
        DDSCAPS back_caps{DDSCAPS_BACKBUFFER};
        IDirectDrawSurface* back = nullptr;
        if (primary->SurfaceObject->GetAttachedSurface(&back_caps, &back) == DD_OK && back != nullptr)
            *back_surface = new DSurface(back);
    }

    std::memset(primary->Description, 0, sizeof(DDSURFACEDESC));
    primary->Description->dwSize = sizeof(DDSURFACEDESC);
    if (primary->SurfaceObject->GetSurfaceDesc(primary->Description) != DD_OK) {
#if !TV2_EDITION_QM
        DebugString("Failed to get description of primary surface\n");
#endif
    }
    primary->BytesPerPixel = Bytes_Of(*primary->Description);
    primary->InVideoMemory = (primary->Description->ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) != 0;
    primary->Width = int(primary->Description->dwWidth);
    primary->Height = int(primary->Description->dwHeight);
    primary->Primary = true;
    PaletteSurface = primary->SurfaceObject;

    IDirectDrawClipper* clipper = nullptr;
    if (DirectDrawObject->CreateClipper(0, &clipper, nullptr) == DD_OK && clipper != nullptr) {
        // The surface takes its own reference to the clipper, so the class's reference can be
        // dropped separately. The old clipper is released only once a new one exists.
        if (clipper->SetHWnd(0, GetActiveWindow()) == DD_OK) primary->SurfaceObject->SetClipper(clipper);
        if (Clipper != nullptr) Clipper->Release();
        Clipper = clipper;
    }

    DSurfacePixelFormat format;
    // Copied byte for byte, so DSurfacePixelFormat must keep the field layout of the DirectDraw
    // pixel format.
    std::memcpy(&format, &primary->Description->ddpfPixelFormat, sizeof(format));
    Set_Pixel_Format(format);
#if !TV2_EDITION_QM
    DebugString("DSurface::Create_Primary done\n");
#endif
    return primary.release();
}

// Returns true when there is nothing to recover, including when no surface exists, and false when
// the restore fails. Restoring brings back the memory but not the picture, so the contents have to
// be drawn again.
bool DSurface::Recover_Lost() {
    if (SurfaceObject == nullptr || SurfaceObject->IsLost() != DDERR_SURFACELOST) return true;
    if (SurfaceObject->Restore() != DD_OK || SurfaceObject->IsLost() == DDERR_SURFACELOST) return false;
    // The restored memory needs a real lock of its own. With LockCount at 3, it goes to 0 so that
    // Lock asks DirectDraw again and makes it 1; the increment and Unlock take it to 2 and back to
    // 1 without ending that lock, and then 3 is put back. Addresses handed out before the loss may
    // no longer be valid.
    if (LockCount > 0) {
        const int count = LockCount;
        LockCount = 0;
        Lock(Point2D{0, 0});
        ++LockCount;
        Unlock();
        LockCount = count;
    }
    return true;
}

// Returns the address of the given pixel, or null with the count unchanged, in which case no
// Unlock is owed. Only negative coordinates are refused, so keeping the point within the surface
// is up to the caller.
void* DSurface::Lock(Point2D const& point) {
#if TV2_EDITION_QM
    if (!May_Draw()) return nullptr;
#else
    RB_Primary_Lock_Guard guard(Primary);
#endif
    if (SurfaceObject == nullptr) return nullptr;
    if (!Recover_Lost()) return nullptr;
    if (point.X < 0 || point.Y < 0) return nullptr;
    if (LockCount == 0) {
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        // The null rectangle locks the whole surface, so nested locks at other points can reuse
        // LockedBits.
        if (SurfaceObject->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return nullptr;
        *Description = desc;
        BytesPerPixel = Bytes_Of(desc);
        InVideoMemory = (desc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) != 0;
        LockedBits = static_cast<unsigned char*>(desc.lpSurface);
    }
    ++LockCount;
    // With a stride of 1280 and two bytes per pixel, point (3, 2) lies 2 * 1280 + 3 * 2 = 2566
    // bytes in.
    return LockedBits + long(point.Y) * Stride() + long(point.X) * Bytes_Per_Pixel();
}

bool DSurface::Unlock() {
#if TV2_EDITION_QM
    // Without the focus only the recovery is skipped; the count still drops, so a lock taken
    // earlier can be given back.
    if (May_Draw()) Recover_Lost();
#else
    RB_Primary_Lock_Guard guard(Primary);
    Recover_Lost();
#endif
    if (LockCount <= 0) return false;
    // DirectDraw is told only when the outermost lock ends. Until then LockedBits must stay valid
    // for the others.
    if (--LockCount == 0) {
        if (SurfaceObject != nullptr) SurfaceObject->Unlock(LockedBits);
        LockedBits = nullptr;
    }
    return true;
}

// Ignores its arguments and tries a real lock, released at once. Leaving out DDLOCK_WAIT makes a
// busy surface answer false instead of blocking.
bool DSurface::Can_Lock(int, int) const {
    if (LockCount > 0) return true;
    if (SurfaceObject == nullptr) return false;
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (SurfaceObject->Lock(nullptr, &desc, 0, nullptr) != DD_OK) return false;
    SurfaceObject->Unlock(desc.lpSurface);
    return true;
}

bool DSurface::Can_Blit() const {
    return SurfaceObject != nullptr && SurfaceObject->GetBltStatus(DDGBS_CANBLT) == DD_OK;
}

bool DSurface::Restore_Check() {
    if (!May_Draw()) return false;
    return Recover_Lost();
}

#if !TV2_EDITION_QM
// A device context counts as a lock, so a second request is refused until ReleaseDC has succeeded.
HDC DSurface::GetDC() {
    if (LockCount > 0 || SurfaceObject == nullptr) return nullptr;
    HDC dc = nullptr;
    if (SurfaceObject->GetDC(&dc) != DD_OK) return nullptr;
    ++LockCount;
    return dc;
}

// Returns true whatever happens; the count goes down only if DirectDraw accepted the release.
bool DSurface::ReleaseDC(HDC dc) {
    if (SurfaceObject != nullptr && SurfaceObject->ReleaseDC(dc) == DD_OK && LockCount > 0) --LockCount;
    return true;
}

bool DSurface::Is_Lost() const {
    return SurfaceObject != nullptr && SurfaceObject->IsLost() == DDERR_SURFACELOST;
}
#endif

bool DSurface::Blit_From(TRect<int> const& dst_window, TRect<int> const& dst_rect, Surface& source,
                         TRect<int> const& src_window, TRect<int> const& src_rect, bool trans, bool second) {
    if (!dst_window.Is_Valid() || !dst_rect.Is_Valid() || !src_window.Is_Valid() || !src_rect.Is_Valid())
        return false;
    // Both texts choose the same way: the hardware copies between two video-memory surfaces and
    // stretches; same-size copies that involve system memory go through the software blitter
    // when the caller prefers it.
    bool hardware = false;
    DSurface* src = source.Is_Direct_Draw() ? static_cast<DSurface*>(&source) : nullptr;
    // These cases need the software blitter: a source that is not a DirectDraw surface,
    // transparent copies, a locked source, or pixels of different sizes.
    if (src == nullptr || trans || source.Is_Locked() || source.Bytes_Per_Pixel() != Bytes_Per_Pixel()) {
        hardware = false;
    } else if ((Primary && WindowedMode) || !second) {
        hardware = true;
    } else {
        // With a system-memory source, 64 x 64 onto 64 x 64 goes to software, while 64 x 64 onto
        // 128 x 64 is a stretch and goes to hardware.
        const bool same_size = dst_rect.Width == src_rect.Width && dst_rect.Height == src_rect.Height;
        hardware = (InVideoMemory && src->InVideoMemory) || !same_size;
    }
    if (!May_Draw()) return false;
    if (!Recover_Lost()) return false;
    if (!hardware)
        return XSurface::Blit_From(Get_Rect(), dst_rect, source, source.Get_Rect(), src_rect, trans, true);

    if (SurfaceObject == nullptr || src->SurfaceObject == nullptr) return false;
    const TRect<int> dw = Intersect(dst_window, Get_Rect());
    const TRect<int> sw = Intersect(src_window, source.Get_Rect());
    TRect<int> d = dst_rect, s = src_rect;
    // Blit_Clip works on d and s in place, trimming both together, and the copy ends here if
    // nothing is left.
    if (!dw.Is_Valid() || !sw.Is_Valid() || !Blit_Clip(d, dw, s, sw)) return false;
    // The rectangles are relative to their windows until this point, while Blt expects surface
    // coordinates.
    const TRect<int> dabs = d.Bias_To(dw), sabs = s.Bias_To(sw);
    RECT drect = To_RECT(dabs), srect = To_RECT(sabs);
    if (SurfaceObject->Blt(&drect, src->SurfaceObject, &srect, DDBLT_WAIT, nullptr) != DD_OK) return false;
    RB_Hd_Copied(this, dabs, &source, sabs);
    return true;
}

bool DSurface::Blit_From(TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect, bool trans,
                         bool second) {
    return Blit_From(Get_Rect(), dst_rect, source, source.Get_Rect(), src_rect, trans, second);
}

// Maps the whole source onto the whole surface, so differing sizes ask for a stretch.
bool DSurface::Blit_From(Surface& source, bool trans, bool second) {
    return Blit_From(TRect<int>{0, 0, Get_Width(), Get_Height()}, source,
                     TRect<int>{0, 0, source.Get_Width(), source.Get_Height()}, trans, second);
}

bool DSurface::Fill_Rect(TRect<int> const& rect, int color) {
    return Fill_Rect(Get_Rect(), rect, color);
}

bool DSurface::Fill_Rect(TRect<int> const& window, TRect<int> const& rect, int color) {
    if (SurfaceObject == nullptr || !rect.Is_Valid()) return false;
    // DirectDraw will not blit to a locked surface, so a fill made while a lock is held, or while
    // the blitter is busy, is done in software.
    if (!AllowHWFill || LockCount > 0 || !Can_Blit()) return XSurface::Fill_Rect(window, rect, color);
    if (!May_Draw()) return false;
    if (!Recover_Lost()) return false;
    const TRect<int> area = Intersect(window, Get_Rect());
    // The rectangle is relative to the window, so it is moved into surface coordinates before
    // being cut to the visible area.
    const TRect<int> fill = Intersect(rect.Bias_To(window), area);
    if (!fill.Is_Valid()) return false;
    RECT target = To_RECT(fill);
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    // The colour is a pixel value already packed in the surface's format, not an RGB triple.
    fx.dwFillColor = DWORD(color);
    return SurfaceObject->Blt(&target, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fx) == DD_OK;
}

bool DSurface::Fill_Rect_Trans(TRect<int> const& rect, RGBClass const& color, int opacity) {
    if (Bytes_Per_Pixel() <= 1 || !rect.Is_Valid()) return false;
    const TRect<int> clip = Intersect(rect, Get_Rect());
    if (!clip.Is_Valid()) return false;
    auto* at = static_cast<unsigned char*>(Lock(clip.Top_Left()));
    if (at == nullptr) return false;
    // A negative share would push channels into their neighbours; it counts as none.
    const int percent = opacity < 0 ? 0 : (opacity > 100 ? 100 : opacity);
    // Turns percent into a weight of 0 to 255 by fixed point, as 1336965 / 2^19 is just over 2.55:
    // 100 gives 255, 50 gives 127 and 25 gives 63.
    const unsigned a = unsigned(percent * 1336965) >> 19;
    const unsigned c = Pack(color.Red, color.Green, color.Blue);
    const unsigned masks[3] = {(0xFFu >> RedLeft) << RedRight, (0xFFu >> GreenLeft) << GreenRight,
                               (0xFFu >> BlueLeft) << BlueRight};
    unsigned ca[3];
    // The fill colour's share is the same for every pixel, so it is multiplied once per channel,
    // in place within the packed value.
    for (int m = 0; m < 3; ++m) ca[m] = (c & masks[m]) * a;
    // Rows advance in 16-bit pixels, so the byte stride is halved: 1280 bytes are 640 steps.
    const int pitch = Stride() / 2;
    auto* row = reinterpret_cast<unsigned short*>(at);
    for (int y = 0; y < clip.Height; ++y, row += pitch)
        for (int x = 0; x < clip.Width; ++x) {
            const unsigned p = row[x];
            unsigned out = 0;
            // Each channel is mixed at its own bit position, and the final mask drops the fraction
            // that the shift pushes into the channel below. A 5-bit blue of 31 over black at
            // weight 127 gives 3937 >> 8 = 15.
            for (int m = 0; m < 3; ++m) out |= ((ca[m] + (p & masks[m]) * (255 - a)) >> 8) & masks[m];
            row[x] = static_cast<unsigned short>(out);
        }
    Unlock();
    return true;
}
