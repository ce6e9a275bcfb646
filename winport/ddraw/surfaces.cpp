// DirectDraw in memory: the DirectDraw object, RGB565 surfaces, the clipper, the display-mode list
// and the present that hands the primary surface's pixels to the host.
#include "winport/ddraw/surfaces.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "winport/core/host.h"
#include "winport/core/ref_counted.h"
#include "winport/core/run_progress.h"
#include "winport/user32/window.h"

namespace tv2port {

// Weak, so a non-weak definition in another object file replaces it at link time. Without one,
// present() calls this empty body and still links.
__attribute__((weak)) void toggle_watch(const void*, int, int, int) {}

} // namespace tv2port

namespace {

// 64 MiB, reported as both the total and the free amount. Creating surfaces never lowers the free
// figure, because pixels live in ordinary memory.
constexpr DWORD vid_mem_bytes = 67108864;
constexpr int max_host_modes = 16;
constexpr uintptr_t pseudo_dc = 0x7000;

// The current display mode. It sizes a primary surface and fills in for a width or height that
// CreateSurface's caller leaves out. Only SetDisplayMode changes it, and surfaces that already
// exist keep their size.
int display_width = 800;
int display_height = 600;
// Zero means no play mode has been set: EnumDisplayModes passes the pair to add(), which drops
// sizes below 1.
int play_mode_width = 0;
int play_mode_height = 0;
int host_modes[max_host_modes][2] = {};
int host_mode_count = 0;
int64_t present_counter = 0;

// Direct3D interface identifiers: a DirectDraw table handed out under them would be called as
// Direct3D, so they are refused.
constexpr GUID direct3d_ids[] = {
    {0x3BBA0080, 0x2421, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}},
    {0x6AAE1EC1, 0x662A, 0x11D0, {0x88, 0x9D, 0x00, 0xAA, 0x00, 0xBB, 0xB7, 0x6A}},
    {0xBB223240, 0xE72B, 0x11D0, {0xA9, 0xB4, 0x00, 0xAA, 0x00, 0xC0, 0x99, 0x3E}},
    {0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}},
    // The hardware device and the texture interface, asked of a surface.
    {0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}},
    {0x93281502, 0x8CF8, 0x11D0, {0x89, 0xAB, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}},
};

// Compares all sixteen bytes of the identifier, so a near match is not refused. Both
// QueryInterface overrides ask this before their base class sees the identifier.
bool is_direct3d(REFIID iid) {
    for (const GUID& id : direct3d_ids)
        if (std::memcmp(&id, &iid, sizeof(GUID)) == 0) return true;
    return false;
}

// Writes the zero fields too, because GetPixelFormat passes in the caller's own structure, which
// nothing has cleared. The masks are those of RGB565: five bits of red at the top, six of green,
// five of blue at the bottom.
void fill_pixel_format(DDPIXELFORMAT& format, int bytes_per_pixel) {
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB;
    format.dwFourCC = 0;
    format.dwRGBBitCount = static_cast<DWORD>(bytes_per_pixel * 8);
    format.dwRBitMask = 0xF800;
    format.dwGBitMask = 0x07E0;
    format.dwBBitMask = 0x001F;
    format.dwRGBAlphaBitMask = 0;
}

// Leaves the caller's size field alone and zeroes the rest.
void clear_desc(DDSURFACEDESC& desc) {
    // Has to run before any field is filled in, since it wipes the whole structure. Whatever a
    // caller does not set afterwards reads as zero.
    const DWORD size = desc.dwSize;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = size;
}

// A variable that is set but empty counts as unset, so callers need only one null check.
const char* env_text(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Stores the low byte first, as bitmap headers need, whatever the byte order of the machine:
// 0x1234 becomes 34 12. The vector must already reach past `at + 1`, as nothing here grows it.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

using tv2port::RefCounted;

// Only remembers the window it was given. Blits never consult a clipper; copy_from and the colour
// fill limit themselves to the surface edges instead.
class Clipper final : public RefCounted<IDirectDrawClipper> {
public:
    HRESULT STDMETHODCALLTYPE GetClipList(LPRECT, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetHWnd(HWND* out) override {
        if (out) *out = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(void*, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsClipListChanged(BOOL* out) override {
        if (out) *out = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetClipList(void*, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetHWnd(DWORD, HWND window) override {
        window_ = window;
        return S_OK;
    }

private:
    HWND window_ = nullptr;
};

// A block of 16-bit pixels in ordinary memory. Drawing reaches it through Blt, BltFast or a
// pointer from Lock, and on the primary surface each of these paths ends in present(), so every
// finished operation becomes a frame for the host. Other surfaces stay quiet unless Flip is called
// on them.
class Surface final : public RefCounted<IDirectDrawSurface> {
public:
    // Rows are padded to a multiple of four bytes: a width of 101 needs 202 bytes and gets a pitch
    // of 204. The buffer size is multiplied as size_t so that large dimensions do not overflow an
    // int.
    Surface(int width, int height, DWORD caps, bool primary)
        : width_(width), height_(height), pitch_((width * 2 + 3) & ~3), caps_(caps), primary_(primary),
          pixels_(static_cast<size_t>(height) * static_cast<size_t>(pitch_), 0) {}

    // Clears `*out` on refusal, so a caller that overlooks the result holds null and not a stray
    // pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_INVALIDARG;
        if (is_direct3d(iid)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return RefCounted<IDirectDrawSurface>::QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE AddAttachedSurface(IDirectDrawSurface*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddOverlayDirtyRect(LPRECT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Blt(LPRECT dest_rect, IDirectDrawSurface* source, LPRECT source_rect,
                                  DWORD flags, LPDDBLTFX fx) override;
    HRESULT STDMETHODCALLTYPE BltBatch(void*, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, LPRECT source_rect,
                                      DWORD flags) override;
    HRESULT STDMETHODCALLTYPE DeleteAttachedSurface(DWORD, IDirectDrawSurface*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnumAttachedSurfaces(LPVOID, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumOverlayZOrders(DWORD, LPVOID, void*) override { return E_NOTIMPL; }
    // There is no second buffer to swap, because GetAttachedSurface hands back this same surface.
    // Flipping therefore only shows the pixels as they stand.
    HRESULT STDMETHODCALLTYPE Flip(IDirectDrawSurface*, DWORD) override {
        present();
        return S_OK;
    }
    // The surface acts as its own back buffer: whatever is drawn on the "attached" surface lands
    // directly in the memory that Flip presents. The added reference belongs to the caller, who
    // releases it like that of any other surface.
    HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS, IDirectDrawSurface** out) override {
        if (!out) return E_INVALIDARG;
        *out = this;
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBltStatus(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCaps(LPDDSCAPS caps) override {
        if (caps) caps->dwCaps = caps_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClipper(IDirectDrawClipper** out) override {
        if (!out) return E_INVALIDARG;
        *out = clipper_;
        // The pointer handed out carries its own reference, which the caller must release. With no
        // clipper set, the caller gets null and still S_OK.
        if (clipper_) clipper_->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetColorKey(DWORD, LPDDCOLORKEY key) override {
        if (key) key->dwColorSpaceLowValue = key->dwColorSpaceHighValue = color_key_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDC(HDC* out) override {
        // The same non-null value for every surface. No drawing context stands behind it, and
        // ReleaseDC has nothing to undo.
        if (out) *out = reinterpret_cast<HDC>(pseudo_dc);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFlipStatus(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetOverlayPosition(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPalette(IDirectDrawPalette**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(LPDDPIXELFORMAT format) override {
        if (format) fill_pixel_format(*format, bytes_per_pixel_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC desc) override {
        if (desc) describe(*desc, nullptr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(void*, LPDDSURFACEDESC) override { return S_OK; }
    // The pixels are in ordinary memory and cannot be lost, so Restore has no work either.
    HRESULT STDMETHODCALLTYPE IsLost() override { return S_OK; }
    // Gives out a pointer straight into the surface's pixels and ignores the flags. The pointer
    // stays valid for as long as the surface lives, because pixels_ is never resized after
    // construction.
    HRESULT STDMETHODCALLTYPE Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD, HANDLE) override {
        if (desc) describe(*desc, rect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Restore() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetClipper(IDirectDrawClipper* clipper) override {
        clipper_ = clipper;
        return S_OK;
    }
    // One key serves all flag values, and only the low end of the range is kept. A null key stores
    // 0 and does not switch keying off: the flags of each blit decide that, and a keyed blit would
    // then skip pixels of value 0.
    HRESULT STDMETHODCALLTYPE SetColorKey(DWORD, LPDDCOLORKEY key) override {
        color_key_ = key ? key->dwColorSpaceLowValue : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetOverlayPosition(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPalette(IDirectDrawPalette*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID) override {
        // Writes made through the locked pointer go unseen by this class, so unlocking the primary
        // is the moment when they are taken as finished and shown.
        if (primary_) present();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDDInterface(LPVOID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PageLock(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PageUnlock(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSurfaceDesc(LPDDSURFACEDESC, DWORD) override { return E_NOTIMPL; }

private:
    uint16_t* row(int y) {
        return reinterpret_cast<uint16_t*>(pixels_.data() + static_cast<size_t>(y) * pitch_);
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Does no bounds check: callers must have tested x and y against the surface. Going through
    // memcpy reads the two bytes without aliasing the byte buffer as another type.
    uint16_t at(int x, int y) const {
        uint16_t v;
        std::memcpy(&v, pixels_.data() + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x) * 2, 2);
        return v;
    }

    void describe(DDSURFACEDESC& desc, const RECT* rect) {
        clear_desc(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc.dwHeight = static_cast<DWORD>(height_);
        desc.dwWidth = static_cast<DWORD>(width_);
        desc.lPitch = pitch_;
        uint8_t* start = pixels_.data();
        // Moves the pointer to the rectangle's top left pixel: with a pitch of 1600, top 2 and
        // left 10 give 3200 + 20 = 3220 bytes. The width and height reported remain those of the
        // whole surface, and the pitch still leads from row to row.
        if (rect)
            start += static_cast<ptrdiff_t>(pitch_) * rect->top +
                     static_cast<ptrdiff_t>(bytes_per_pixel_) * rect->left;
        desc.lpSurface = start;
        desc.ddsCaps.dwCaps = caps_;
        fill_pixel_format(desc.ddpfPixelFormat, bytes_per_pixel_);
    }

    // Copies with every pixel tested against both surfaces; `keyed` skips the source's colour key.
    void copy_from(Surface& src, const RECT& d, const RECT& s, bool keyed) {
        // Keys are compared as 16-bit pixels, so only the low half of the stored value counts.
        const uint16_t key = static_cast<uint16_t>(src.color_key_);
        const long dw = static_cast<long>(d.right) - d.left, dh = static_cast<long>(d.bottom) - d.top;
        const long sw = static_cast<long>(s.right) - s.left, sh = static_cast<long>(s.bottom) - s.top;
        // Equal sizes need no scaling and take this path, which BltFast always does. Equal but
        // empty rectangles come here too, and their loops simply run zero times.
        if (dw == sw && dh == sh) {
            for (long r = s.top; r < s.bottom; ++r) {
                const long dy = r - s.top + d.top;
                // Rows outside either surface are skipped one by one, not clamped, so the
                // remaining rows keep their place in the picture.
                if (r < 0 || r >= src.height_ || dy < 0 || dy >= height_) continue;
                uint16_t* out = row(static_cast<int>(dy));
                if (!keyed) {
                    // The columns inside both surfaces form one span: copy it whole.
                    const long first =
                        std::max({static_cast<long>(s.left), 0L, static_cast<long>(s.left) - d.left});
                    const long last = std::min({static_cast<long>(s.right), static_cast<long>(src.width_),
                                                static_cast<long>(s.left) - d.left + width_});
                    // An empty span is possible when the rectangles miss a surface entirely;
                    // without this test the byte count would go negative and turn into a huge
                    // size_t. memmove is used because source and destination may be the same
                    // surface, with overlapping spans in one row.
                    if (first < last)
                        std::memmove(out + (first - s.left + d.left),
                                     src.pixels_.data() + static_cast<size_t>(r) * src.pitch_ +
                                         static_cast<size_t>(first) * 2,
                                     static_cast<size_t>(last - first) * 2);
                    continue;
                }
                // Keyed rows go pixel by pixel, since any of them may be a hole that must leave
                // the destination as it was.
                for (long c = s.left; c < s.right; ++c) {
                    const long dx = c - s.left + d.left;
                    if (c < 0 || c >= src.width_ || dx < 0 || dx >= width_) continue;
                    const uint16_t p = src.at(static_cast<int>(c), static_cast<int>(r));
                    if (keyed && p == key) continue;
                    out[dx] = p;
                }
            }
            return;
        }
        // Scaling divides by dw and dh, and the loops below count in unsigned numbers, so empty
        // and inverted rectangles have to leave here.
        if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
        for (unsigned long i = 0; i < static_cast<unsigned long>(dh); ++i) {
            const long dy = d.top + static_cast<long>(i);
            // Picks the nearest source row at or before the exact position. Doubling 240 rows to
            // 480 maps row 479 to 479 * 240 / 480 = 239, so the result never passes the last
            // source row. Columns work the same way.
            const long sy = s.top + static_cast<long>((i * static_cast<unsigned long>(sh)) /
                                                      static_cast<unsigned long>(dh));
            if (dy < 0 || dy >= height_ || sy < 0 || sy >= src.height_) continue;
            uint16_t* out = row(static_cast<int>(dy));
            for (unsigned long k = 0; k < static_cast<unsigned long>(dw); ++k) {
                const long dx = d.left + static_cast<long>(k);
                const long sx = s.left + static_cast<long>((k * static_cast<unsigned long>(sw)) /
                                                           static_cast<unsigned long>(dw));
                // Tested after the mapping, so a partly hidden target keeps the scale of the full
                // rectangle and does not squeeze the visible part.
                if (dx < 0 || dx >= width_ || sx < 0 || sx >= src.width_) continue;
                const uint16_t p = src.at(static_cast<int>(sx), static_cast<int>(sy));
                if (keyed && p == key) continue;
                out[dx] = p;
            }
        }
    }

    void present();
    void dump_presented();

    int width_;
    int height_;
    // Bytes from one row to the next, padding included. It must be declared before pixels_,
    // because members are initialised in declaration order and the size of pixels_ is computed
    // from it.
    int pitch_;
    // Stays at 2 throughout. The pitch, row() and at() count two bytes per pixel on their own, so
    // changing this value alone would make the reported format disagree with the memory.
    int bytes_per_pixel_ = 2;
    DWORD caps_;
    DWORD color_key_ = 0;
    bool primary_;
    IDirectDrawClipper* clipper_ = nullptr;
    std::vector<uint8_t> pixels_;
};

HRESULT Surface::Blt(LPRECT dest_rect, IDirectDrawSurface* source, LPRECT source_rect, DWORD flags,
                     LPDDBLTFX fx) {
    const RECT whole{0, 0, width_, height_};
    const RECT d = dest_rect ? *dest_rect : whole;
    // A fill wins over a source when both are given. Without effects data the fill value is 0.
    if (flags & DDBLT_COLORFILL) {
        const uint16_t fill = fx ? static_cast<uint16_t>(fx->dwFillColor) : 0;
        // Limits the rectangle to the surface before writing, as the loops below do no further
        // checks. A rectangle wholly outside leaves bottom <= top or right <= left, and nothing is
        // drawn.
        const int left = d.left < 0 ? 0 : d.left, top = d.top < 0 ? 0 : d.top;
        const int right = d.right > width_ ? width_ : d.right,
                  bottom = d.bottom > height_ ? height_ : d.bottom;
        for (int y = top; y < bottom; ++y) {
            uint16_t* out = row(y);
            for (int x = left; x < right; ++x) out[x] = fill;
        }
    } else if (source) {
        // Relies on every surface passed in having come from this implementation. Any other class
        // behind the interface would have its memory misread.
        auto& src = static_cast<Surface&>(*source);
        const RECT s = source_rect ? *source_rect : RECT{0, 0, src.width_, src.height_};
        copy_from(src, d, s, (flags & DDBLT_KEYSRC) != 0);
    }
    // Happens even when neither a fill nor a source was given, so each Blt call on the primary
    // yields a frame.
    if (primary_) present();
    return S_OK;
}

HRESULT Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, LPRECT source_rect, DWORD flags) {
    if (!source) return E_INVALIDARG;
    auto& src = static_cast<Surface&>(*source);
    const RECT s = source_rect ? *source_rect : RECT{0, 0, src.width_, src.height_};
    // The unsigned coordinates are read as signed: 0xFFFFFFF6 becomes -10, and copy_from then cuts
    // off the ten columns or rows that lie outside.
    const LONG left = static_cast<LONG>(x), top = static_cast<LONG>(y);
    const RECT d{left, top, left + (s.right - s.left), top + (s.bottom - s.top)};
    copy_from(src, d, s, (flags & DDBLTFAST_SRCCOLORKEY) != 0);
    if (primary_) present();
    return S_OK;
}

// The host receives a pointer to the surface's own pixels, not a copy, along with the pitch it
// needs to step over row padding. The host and its present hook may both be absent; the dump, the
// watch and the progress note still run.
void Surface::present() {
    if (const tv2port::Host* h = tv2port::host(); h && h->present)
        h->present(pixels_.data(), width_, height_, pitch_, bytes_per_pixel_ * 8);
    dump_presented();
    if (primary_ && bytes_per_pixel_ == 2) tv2port::toggle_watch(pixels_.data(), width_, height_, pitch_);
    char detail[64];
    std::snprintf(detail, sizeof(detail), "%dx%d %d bpp", width_, height_, bytes_per_pixel_ * 8);
    tv2port::progress("present", detail);
}

void Surface::dump_presented() {
    // The file at this path is written anew at every present, so it holds the latest frame.
    const char* path = env_text("TV2_NATIVE_PRESENT_DUMP");
    if (!path || bytes_per_pixel_ != 2 || width_ <= 0 || height_ <= 0) return;
    // Advances only while dumping is on, and is shared by all surfaces, so the numbers in file
    // names count dumped frames and not every frame since start.
    ++present_counter;
    if (const char* every = env_text("TV2_NATIVE_PRESENT_DUMP_EVERY")) {
        char* end = nullptr;
        const long n = std::strtol(every, &end, 10);
        // Rejects text without a leading number, and values below 1, which would otherwise reach
        // the modulo as a zero divisor. With 10, presents 10, 20, 30 and so on each leave a
        // numbered copy beside the main file.
        if (end != every && n >= 1 && present_counter % n == 0) {
            char numbered[1024];
            const int len = std::snprintf(numbered, sizeof(numbered), "%s.%06ld.bmp", path,
                                          static_cast<long>(present_counter));
            // snprintf returns the length it wanted, so a larger value means a cut-off name. That
            // copy is skipped, while the plain dump below still happens.
            if (len > 0 && static_cast<size_t>(len) < sizeof(numbered))
                tv2port::ddraw_dump_to(numbered, pixels_.data(), width_, height_, pitch_);
        }
    }
    tv2port::ddraw_dump_to(path, pixels_.data(), width_, height_, pitch_);
}

// Answers every display question from a few globals and hands out Surface and Clipper objects. The
// depth is fixed at 16 bits, whatever SetDisplayMode is asked for.
class DirectDraw final : public RefCounted<IDirectDraw> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_INVALIDARG;
        if (is_direct3d(iid)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return RefCounted<IDirectDraw>::QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE Compact() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CreateClipper(DWORD, IDirectDrawClipper** out, IUnknown*) override {
        if (!out) return E_INVALIDARG;
        *out = new Clipper();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreatePalette(DWORD, void*, IDirectDrawPalette** out, IUnknown*) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC desc, IDirectDrawSurface** out,
                                            IUnknown*) override;
    HRESULT STDMETHODCALLTYPE DuplicateSurface(IDirectDrawSurface*, IDirectDrawSurface**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD, LPDDSURFACEDESC, LPVOID context,
                                               LPDDENUMMODESCALLBACK callback) override;
    HRESULT STDMETHODCALLTYPE EnumSurfaces(DWORD, LPDDSURFACEDESC, LPVOID, void*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FlipToGDISurface() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCaps(LPDDCAPS driver_caps, LPDDCAPS emulation_caps) override {
        for (DDCAPS* caps : {driver_caps, emulation_caps}) {
            if (!caps) continue;
            const DWORD size = caps->dwSize;
            std::memset(caps, 0, size ? size : sizeof(DDCAPS));
            caps->dwSize = size;
            caps->dwVidMemTotal = vid_mem_bytes;
            caps->dwVidMemFree = vid_mem_bytes;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC desc) override {
        if (!desc) return E_INVALIDARG;
        clear_desc(*desc);
        desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc->dwHeight = static_cast<DWORD>(display_height);
        desc->dwWidth = static_cast<DWORD>(display_width);
        desc->lPitch = display_width * 2;
        fill_pixel_format(desc->ddpfPixelFormat, 2);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFourCCCodes(DWORD* count, DWORD*) override {
        // Zero codes: surfaces come in RGB only.
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetGDISurface(IDirectDrawSurface**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMonitorFrequency(DWORD* out) override {
        if (out) *out = 60;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetScanLine(DWORD* out) override {
        if (out) *out = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetVerticalBlankStatus(BOOL* out) override {
        // Reports the blank as under way at every call, so a caller polling for its start goes on
        // at once. WaitForVerticalBlank does not wait either.
        if (out) *out = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(GUID*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD width, DWORD height, DWORD) override {
        display_width = static_cast<int>(width);
        display_height = static_cast<int>(height);
        // Called after both globals are set, so code that reacts to the change and asks for the
        // mode sees the new size.
        tv2port::display_mode_changed(display_width, display_height);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD, HANDLE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetAvailableVidMem(LPDDSCAPS, DWORD* total, DWORD* free) override {
        if (total) *total = vid_mem_bytes;
        if (free) *free = vid_mem_bytes;
        return S_OK;
    }
};

HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC desc, IDirectDrawSurface** out, IUnknown*) {
    if (!desc || !out) return E_INVALIDARG;
    const DWORD caps = desc->ddsCaps.dwCaps;
    // The caps field counts for this choice only if the flags declare it valid. A primary surface
    // then takes the display size, and any width or height in the description is ignored.
    const bool primary = (desc->dwFlags & DDSD_CAPS) && (caps & DDSCAPS_PRIMARYSURFACE);
    int width = display_width, height = display_height;
    if (!primary) {
        if (desc->dwFlags & DDSD_WIDTH) width = static_cast<int>(desc->dwWidth);
        if (desc->dwFlags & DDSD_HEIGHT) height = static_cast<int>(desc->dwHeight);
    }
    // A size above the int range turns negative in the cast. It becomes 0, giving an empty surface
    // on which the clipping in the blits lets nothing through.
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    auto* surface = new Surface(width, height, caps, primary);
    char detail[96];
    std::snprintf(detail, sizeof(detail), "%dx%d %d bpp caps 0x%x", width, height, 16,
                  static_cast<unsigned>(caps));
    tv2port::progress(primary ? "primary" : "surfaces", detail);
    tv2port::progress_count("surfaces created", detail);
    *out = surface;
    return S_OK;
}

HRESULT DirectDraw::EnumDisplayModes(DWORD, LPDDSURFACEDESC, LPVOID context, LPDDENUMMODESCALLBACK callback) {
    std::vector<std::pair<int, int>> modes;
    auto add = [&modes](int w, int h) {
        if (w < 1 || h < 1) return;
        auto at = modes.begin();
        while (at != modes.end() && (at->first < w || (at->first == w && at->second < h))) ++at;
        if (at != modes.end() && at->first == w && at->second == h) return;
        modes.insert(at, {w, h});
    };
    static constexpr int fixed_modes[][2] = {{640, 480},  {800, 600},   {1024, 768},  {1280, 720},
                                             {1280, 800}, {1280, 1024}, {1366, 768},  {1440, 900},
                                             {1600, 900}, {1680, 1050}, {1920, 1080}, {1920, 1200}};
    const bool from_host = host_mode_count > 0;
    if (from_host)
        for (int i = 0; i < host_mode_count; ++i) add(host_modes[i][0], host_modes[i][1]);
    else
        for (const auto& m : fixed_modes) add(m[0], m[1]);
    // Added whichever list was used, so a program looking for the mode it is already in, or for
    // the configured play mode, finds it in the enumeration.
    add(display_width, display_height);
    add(play_mode_width, play_mode_height);

    char line[512];
    int used = std::snprintf(line, sizeof(line), "ddraw: display modes%s:", from_host ? " (the host's)" : "");
    for (const auto& [w, h] : modes) {
        char part[32];
        const int n = std::snprintf(part, sizeof(part), " %dx%d", w, h);
        // `n` leaves out the terminating zero, so stopping at equality keeps one byte free for it.
        // The copy below then takes `n + 1` bytes and leaves the line terminated after every step.
        if (used + n >= static_cast<int>(sizeof(line))) break;
        std::memcpy(line + used, part, static_cast<size_t>(n) + 1);
        used += n;
    }
    std::fprintf(stderr, "%s\n", line);

    if (!callback) return S_OK;
    for (const auto& [w, h] : modes) {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(DDSURFACEDESC);
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        desc.dwHeight = static_cast<DWORD>(h);
        desc.dwWidth = static_cast<DWORD>(w);
        desc.lPitch = w * 2;
        fill_pixel_format(desc.ddpfPixelFormat, 2);
        // A callback result of 0 ends the enumeration early, which still counts as success. The
        // description lives only for the length of the call.
        if (callback(&desc, context) == 0) break;
    }
    return S_OK;
}

} // namespace

namespace tv2port {

bool ddraw_dump_to(const char* path, const uint8_t* pixels, int width, int height, int pitch) {
    if (!path || !pixels || width <= 0 || height <= 0) return false;
    // Bitmap rows are padded to four bytes: 101 pixels take 303 bytes and occupy 304. The padding
    // stays zero from the vector's initial fill.
    const size_t stride = (3 * static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
    const size_t image = stride * static_cast<size_t>(height);
    // The file size goes into a 32-bit header field, so an image that would not fit with its 54
    // header bytes is refused.
    if (image > 0xFFFFFFFFu - 54) return false;
    std::vector<uint8_t> out(54 + image, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<uint32_t>(54 + image));
    put32(out, 10, 54);
    put32(out, 14, 40);
    put32(out, 18, static_cast<uint32_t>(width));
    put32(out, 22, static_cast<uint32_t>(height));
    put16(out, 26, 1);
    put16(out, 28, 24);
    put32(out, 34, static_cast<uint32_t>(image));
    size_t at = 54;
    // A positive height in the header means that rows are stored bottom first, so the last surface
    // row is written first.
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int x = 0; x < width; ++x) {
            const unsigned p =
                static_cast<unsigned>(src[2 * x]) | (static_cast<unsigned>(src[2 * x + 1]) << 8);
            // Bytes go out as blue, green, red. Each channel moves to the top of its byte and the
            // low bits stay zero, so white 0xFFFF becomes F8 FC F8 and not FF FF FF.
            out[at + 3 * static_cast<size_t>(x)] = static_cast<uint8_t>((p << 3) & 0xFF);
            out[at + 3 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>((p >> 3) & 0xFC);
            out[at + 3 * static_cast<size_t>(x) + 2] = static_cast<uint8_t>((p >> 8) & 0xF8);
        }
        at += stride;
    }
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts because buffered data may fail to reach the disk only at this point.
    return std::fclose(file) == 0 && ok;
}

} // namespace tv2port

extern "C" {

HRESULT WINAPI DirectDrawCreate(GUID*, LPDIRECTDRAW* out, IUnknown*) {
    tv2port::progress("ddraw", nullptr);
    if (!out) return E_INVALIDARG;
    *out = new DirectDraw();
    return S_OK;
}

void tv2port_set_display_modes(const int (*modes)[2], int count) {
    // A null list or a negative count empties the table, and EnumDisplayModes then falls back to
    // its fixed modes. Entries beyond the table's sixteen are dropped.
    if (!modes || count < 0) count = 0;
    if (count > max_host_modes) count = max_host_modes;
    for (int i = 0; i < count; ++i) {
        host_modes[i][0] = modes[i][0];
        host_modes[i][1] = modes[i][1];
    }
    host_mode_count = count;
}

void tv2port_set_play_mode(int width, int height) {
    play_mode_width = width;
    play_mode_height = height;
}
}
