// Stand-ins for a DirectDraw object and its surfaces that count the calls the display surface
// makes and answer what a test sets: lost surfaces, capabilities, display modes, failures.
#pragma once

#include <ddraw.h>

#include <cstring>
#include <utility>
#include <vector>

namespace gfxtest {

// Imitates DirectDraw in memory so that a test can set the answers beforehand and read the
// recorded calls afterwards. FakeDirectDraw turns its display settings into new FakeSurface
// objects and keeps a plain pointer to the latest one, while its single FakeClipper is a member
// shared by every caller. Surfaces own their pixel memory and delete themselves when their last
// reference goes; the other two only count references and live as long as the test keeps them.
// Methods with nothing to imitate return a fixed success or E_NOTIMPL.
class FakeSurface : public IDirectDrawSurface {
public:
    // The pitch is the row size in whole bytes rounded up to a multiple of four. For example, 5
    // pixels at 16 bits take 10 bytes, and (10 + 3) & ~3 gives 12.
    FakeSurface(int width, int height, DWORD caps, int bits = 16, DWORD red = 0xF800, DWORD green = 0x07E0,
                DWORD blue = 0x001F)
        : width(width), height(height), pitch(((width * ((bits + 7) / 8)) + 3) & ~3), caps(caps), bits(bits),
          masks{red, green, blue}, pixels(size_t(pitch) * size_t(height), 0) {}
    virtual ~FakeSurface() = default;

    // The pitch has to stay declared ahead of pixels: members are initialised in declaration
    // order, and the buffer size is computed from it.
    int width, height, pitch;
    DWORD caps;
    int bits;
    DWORD masks[3];
    std::vector<unsigned char> pixels;
    // Starts at one for the reference held by whoever created the surface.
    int refs = 1;
    // Failed locks are not counted, but failed restores are. A colour fill raises both blts and
    // fills.
    int locks = 0, unlocks = 0, blts = 0, fills = 0, restores = 0;
    // Setting lost changes only what IsLost answers; Lock and Blt go on working. It stays set
    // until a Restore succeeds.
    bool lost = false, restore_fails = false, lock_fails = false;
    DWORD last_fill = 0;
    // A blit with a null rectangle leaves the matching field as it was, so these can still hold
    // values from an earlier call.
    RECT last_dst{}, last_src{};
    // Overwritten by each blit, also with null, and held without a reference; it may only be
    // followed while the source surface is alive.
    IDirectDrawSurface* last_source = nullptr;
    IDirectDrawClipper* clipper = nullptr;

    // Shared by GetSurfaceDesc and Lock, so both report the same layout. The whole structure is
    // cleared first, which discards anything the caller had put in it.
    void describe(DDSURFACEDESC& d) {
        std::memset(&d, 0, sizeof(d));
        d.dwSize = sizeof(d);
        d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
        d.dwWidth = DWORD(width);
        d.dwHeight = DWORD(height);
        d.lPitch = pitch;
        // Points straight into the pixel buffer, so writes through a lock can be seen in pixels at
        // once. The buffer must not be resized while a caller holds this address.
        d.lpSurface = pixels.data();
        d.ddsCaps.dwCaps = caps;
        d.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, DWORD(bits), masks[0], masks[1], masks[2], 0};
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied to a local because refs no longer exists once the object has deleted
        // itself.
        const int left = --refs;
        if (left == 0) delete this;
        return ULONG(left);
    }
    HRESULT STDMETHODCALLTYPE AddAttachedSurface(IDirectDrawSurface*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddOverlayDirtyRect(LPRECT) override { return E_NOTIMPL; }
    // Records every call, but only a colour fill with both a destination and effects changes
    // pixels. A copy from another surface is merely noted, so tests must check last_source and the
    // rectangles, not the copied image.
    HRESULT STDMETHODCALLTYPE Blt(LPRECT dst, IDirectDrawSurface* source, LPRECT src, DWORD flags,
                                  LPDDBLTFX fx) override {
        ++blts;
        if (dst) last_dst = *dst;
        if (src) last_src = *src;
        last_source = source;
        if ((flags & DDBLT_COLORFILL) && fx && dst) {
            ++fills;
            last_fill = fx->dwFillColor;
            // Right and bottom are exclusive, and each pixel is written as two bytes, so fills
            // expect a 16-bit surface and a rectangle inside it. On a surface 64 pixels wide the
            // pitch is 128, and pixel (3, 2) starts at byte 2 * 128 + 3 * 2 = 262.
            for (long y = dst->top; y < dst->bottom; ++y)
                for (long x = dst->left; x < dst->right; ++x)
                    std::memcpy(&pixels[size_t(y) * size_t(pitch) + size_t(x) * 2], &fx->dwFillColor, 2);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE BltBatch(void*, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BltFast(DWORD, DWORD, IDirectDrawSurface*, LPRECT, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteAttachedSurface(DWORD, IDirectDrawSurface*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnumAttachedSurfaces(LPVOID, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumOverlayZOrders(DWORD, LPVOID, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Flip(IDirectDrawSurface*, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS, IDirectDrawSurface** out) override {
        *out = this;
        // The surface poses as its own attached surface, so the caller receives one more reference
        // to this object and must release it.
        AddRef();
        return S_OK;
    }
    // The answers of GetBltStatus in turn; DD_OK once they are used up.
    std::vector<HRESULT> blt_status;
    // Both the call count and the position in blt_status, so setting it back to zero replays the
    // answers from the start.
    int blt_status_calls = 0;
    HRESULT STDMETHODCALLTYPE GetBltStatus(DWORD) override {
        const size_t n = size_t(blt_status_calls++);
        return n < blt_status.size() ? blt_status[n] : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCaps(LPDDSCAPS c) override {
        if (c) c->dwCaps = caps;
        return S_OK;
    }
    // Neither this nor SetClipper touches the clipper's reference count; the pointer is simply
    // stored and handed back.
    HRESULT STDMETHODCALLTYPE GetClipper(IDirectDrawClipper** out) override {
        *out = clipper;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetColorKey(DWORD, LPDDCOLORKEY) override { return E_NOTIMPL; }
    // Gives a fixed non-null handle that satisfies a null check but has no device context behind
    // it.
    HRESULT STDMETHODCALLTYPE GetDC(HDC* out) override {
        *out = reinterpret_cast<HDC>(0x7000);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFlipStatus(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetOverlayPosition(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPalette(IDirectDrawPalette**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(LPDDPIXELFORMAT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC d) override {
        describe(*d);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(void*, LPDDSURFACEDESC) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsLost() override { return lost ? DDERR_SURFACELOST : S_OK; }
    // The rectangle is ignored: the description always covers the whole surface and starts at its
    // first pixel. A refused lock returns before the count and leaves the description untouched.
    HRESULT STDMETHODCALLTYPE Lock(LPRECT, LPDDSURFACEDESC d, DWORD, HANDLE) override {
        if (lock_fails) return E_FAIL;
        ++locks;
        describe(*d);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Restore() override {
        ++restores;
        // The attempt has already been counted, and the surface stays lost, so a caller that tries
        // again can be observed.
        if (restore_fails) return E_FAIL;
        lost = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetClipper(IDirectDrawClipper* c) override {
        clipper = c;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetColorKey(DWORD, LPDDCOLORKEY) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetOverlayPosition(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPalette(IDirectDrawPalette*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID) override {
        ++unlocks;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDDInterface(LPVOID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PageLock(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PageUnlock(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSurfaceDesc(LPDDSURFACEDESC, DWORD) override { return E_NOTIMPL; }
};

// Remembers one window handle and counts references. Release never deletes it, because
// FakeDirectDraw holds it as a plain member.
class FakeClipper : public IDirectDrawClipper {
public:
    int refs = 1;
    HWND window = nullptr;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--refs); }
    HRESULT STDMETHODCALLTYPE GetClipList(LPRECT, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetHWnd(HWND* out) override {
        *out = window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(void*, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsClipListChanged(BOOL*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetClipList(void*, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetHWnd(DWORD, HWND w) override {
        window = w;
        return S_OK;
    }
};

// Hands out FakeSurfaces: the primary at the display size with the given pixel layout.
class FakeDirectDraw : public IDirectDraw {
public:
    // Reaching zero does not destroy the object, so a test can still read the count after the code
    // under test has let go.
    int refs = 1;
    // Size of the next primary surface and of the reported display mode. The bit depth and masks
    // apply to off-screen surfaces as well.
    int display_width = 64, display_height = 48, bits = 16;
    DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    DWORD caps_word = 0, vid_mem_total = 0, vid_mem_free = 0;
    // Any create_result other than S_OK makes CreateSurface return it before the output pointer is
    // written.
    HRESULT create_result = S_OK, vblank_result = S_OK;
    int vblank_calls = 0;
    std::vector<std::pair<std::pair<int, int>, int>> modes; // (width, height), bits
    // Not a counted reference: it dangles once the surface's last reference is released.
    FakeSurface* last_surface = nullptr;
    FakeClipper clipper;
    DWORD last_coop = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--refs); }
    HRESULT STDMETHODCALLTYPE Compact() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CreateClipper(DWORD, IDirectDrawClipper** out, IUnknown*) override {
        // Every caller gets the same clipper, and the added reference stands for the one a newly
        // created object would carry.
        clipper.AddRef();
        *out = &clipper;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreatePalette(DWORD, void*, IDirectDrawPalette** out, IUnknown*) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC d, IDirectDrawSurface** out, IUnknown*) override {
        if (create_result != S_OK) return create_result;
        // A primary surface takes the display size and the description's width and height are not
        // read; other surfaces take theirs from the description. With the defaults a primary is 64
        // by 48.
        const bool primary = d->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE;
        const int w = primary ? display_width : int(d->dwWidth);
        const int h = primary ? display_height : int(d->dwHeight);
        // The new surface's first reference passes to the caller, whose Release frees it.
        last_surface = new FakeSurface(w, h, d->ddsCaps.dwCaps, bits, masks[0], masks[1], masks[2]);
        *out = last_surface;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DuplicateSurface(IDirectDrawSurface*, IDirectDrawSurface**) override {
        return E_NOTIMPL;
    }
    // Calls back once for each entry in modes, in list order, until the callback cancels. Only the
    // size, width, height and bit count are filled in; the other fields, colour masks included,
    // are zero. An empty list means no callback and still success.
    HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD, LPDDSURFACEDESC, LPVOID context,
                                               LPDDENUMMODESCALLBACK callback) override {
        for (auto const& m : modes) {
            DDSURFACEDESC d{};
            d.dwSize = sizeof(d);
            d.dwWidth = DWORD(m.first.first);
            d.dwHeight = DWORD(m.first.second);
            d.ddpfPixelFormat.dwRGBBitCount = DWORD(m.second);
            if (callback(&d, context) == DDENUMRET_CANCEL) break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumSurfaces(DWORD, LPDDSURFACEDESC, LPVOID, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FlipToGDISurface() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCaps(LPDDCAPS caps, LPDDCAPS) override {
        // Saved before the clearing below and put back after it, so the caller's own size value
        // survives.
        const DWORD size = caps->dwSize;
        std::memset(caps, 0, sizeof(DDCAPS));
        caps->dwSize = size;
        caps->dwCaps = caps_word;
        caps->dwVidMemTotal = vid_mem_total;
        caps->dwVidMemFree = vid_mem_free;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC d) override {
        std::memset(d, 0, sizeof(*d));
        d->dwSize = sizeof(*d);
        d->dwWidth = DWORD(display_width);
        d->dwHeight = DWORD(display_height);
        // Whole bytes for a row without rounding up to four: 64 pixels at 16 bits give 128.
        d->lPitch = display_width * bits / 8;
        d->ddpfPixelFormat.dwRGBBitCount = DWORD(bits);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFourCCCodes(DWORD*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGDISurface(IDirectDrawSurface**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMonitorFrequency(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetScanLine(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVerticalBlankStatus(BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Initialize(GUID*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD flags) override {
        last_coop = flags;
        return S_OK;
    }
    // Accepts any mode. Surfaces that already exist keep their size and depth; only later ones and
    // GetDisplayMode follow the change, and the colour masks stay as they were.
    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD w, DWORD h, DWORD b) override {
        display_width = int(w);
        display_height = int(h);
        bits = int(b);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD, HANDLE) override {
        ++vblank_calls;
        return vblank_result;
    }
    HRESULT STDMETHODCALLTYPE GetAvailableVidMem(LPDDSCAPS, DWORD*, DWORD*) override { return E_NOTIMPL; }
};

} // namespace gfxtest
