// GDI objects that draw nothing: brushes, fonts and DIB sections the engine can select and
// delete, stock pseudo objects, and the capabilities of an 800 x 600, 16-bit screen.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "wingdi.h"
#include "winport/core/handles.h"
#include "winport/gdi32/gdi_testing.h"
#include "winport/core/unimplemented.h"
#include "winport/user32/pseudo_handles.h"

namespace tv2port {

namespace {

// Brushes, fonts and bitmaps all share this one class and the single handle tag set in the
// constructor, so the handle table alone cannot tell them apart and `kind` must be checked
// afterwards, as GetObjectA does. The create functions allocate an object and pass it to
// handle_new, and DeleteObject closes the handle. Nothing is ever selected into a device context;
// its only state is the two colours and the background mode below, changed solely through
// pseudo_dc().
class GdiObject : public HandleObject {
public:
    explicit GdiObject(int object_kind) : kind(object_kind) { type = handle_type::gdi_object; }
    int kind;
    std::vector<uint8_t> pixels;
    LOGFONTA font{};
};

// The one device context user32 hands out keeps its colours here; GDI starts with black text on
// white.
COLORREF dc_background = RGB(255, 255, 255);
COLORREF dc_text = RGB(0, 0, 0);
int dc_bk_mode = OPAQUE;

// While this is false, record() drops its argument, so the list does not grow outside a recording.
bool recording = false;
std::vector<gdi_testing::Call> recorded;

void record(gdi_testing::Call call) {
    if (recording) recorded.push_back(std::move(call));
}

} // namespace

namespace gdi_testing {

void record_calls(bool on) {
    recording = on;
    recorded.clear();
}

// Returns the live list, not a copy: a later recorded call may move its elements, and record_calls
// empties it.
std::vector<Call> const& calls() {
    return recorded;
}

} // namespace gdi_testing

} // namespace tv2port

using namespace tv2port;

extern "C" {

// Depth is bits times planes, here 16 x 1. An index not listed answers 0.
int WINAPI GetDeviceCaps(HDC, int index) {
    switch (index) {
    case HORZRES:
        return 800;
    case VERTRES:
        return 600;
    case BITSPIXEL:
        return 16;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

// Nothing is allocated: each index maps to its own address, 4 apart, so index 5 gives
// pseudo_object_base + 20.
HGDIOBJ WINAPI GetStockObject(int index) {
    return reinterpret_cast<HGDIOBJ>(pseudo_object_base +
                                     4 * static_cast<uintptr_t>(static_cast<intptr_t>(index)));
}

// The "previous object" is always the same value as GetStockObject(0), so callers that restore it
// later hold something non-null.
HGDIOBJ WINAPI SelectObject(HDC, HGDIOBJ) {
    return reinterpret_cast<HGDIOBJ>(pseudo_object_base);
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    // Only handles the table knows as GDI objects are closed; for others nothing happens, yet the
    // answer is still TRUE.
    if (handle_get(object, handle_type::gdi_object)) handle_close(object);
    return TRUE;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF) {
    return static_cast<HBRUSH>(handle_new(new GdiObject(OBJ_BRUSH)));
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
    auto* object = new GdiObject(OBJ_FONT);
    // A null description leaves the zeroed LOGFONTA in place and still yields a font.
    if (font) object->font = *font;
    return static_cast<HFONT>(handle_new(object));
}

// Only a font's description is kept; any other object answers 0 as a bad handle would.
int WINAPI GetObjectA(HGDIOBJ handle, int size, void* out) {
    auto* object = handle_get_as<GdiObject>(handle, handle_type::gdi_object);
    if (!object || object->kind != OBJ_FONT) return 0;
    // A null `out` asks for the size needed, so `size` is not looked at.
    if (!out) return int(sizeof(LOGFONTA));
    if (size < int(sizeof(LOGFONTA))) return 0;
    std::memcpy(out, &object->font, sizeof(LOGFONTA));
    return int(sizeof(LOGFONTA));
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    if (!info) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Widening before negating matters: the lowest 32-bit value has no positive counterpart in 32
    // bits. A negative height counts by its magnitude.
    const int64_t width = h.biWidth < 0 ? -static_cast<int64_t>(h.biWidth) : h.biWidth;
    const int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits give (240 + 31) / 8 = 33, rounded down to
    // 32, which holds the 30 bytes used.
    const int64_t stride = ((width * h.biBitCount + 31) / 8) & ~int64_t{3};
    // Beyond what any screen of the engine holds: a section the header cannot mean.
    constexpr int64_t largest_section = int64_t{1} << 30;
    if (stride * rows > largest_section) return nullptr;
    auto* object = new GdiObject(OBJ_BITMAP);
    object->pixels.assign(static_cast<std::size_t>(stride * rows), 0);
    // The caller draws straight into this vector, so it must not be resized while the object
    // lives. An empty section yields null bits but a valid handle.
    if (bits) *bits = object->pixels.empty() ? nullptr : object->pixels.data();
    return static_cast<HBITMAP>(handle_new(object));
}

BOOL WINAPI SetWindowOrgEx(HDC, int, int, LPPOINT old) {
    if (old) *old = {0, 0};
    return TRUE;
}

BOOL WINAPI SetViewportOrgEx(HDC, int, int, LPPOINT old) {
    if (old) *old = {0, 0};
    return TRUE;
}

int WINAPI SaveDC(HDC) {
    return 1;
}

BOOL WINAPI RestoreDC(HDC, int) {
    return TRUE;
}

int WINAPI SetGraphicsMode(HDC, int) {
    return 1;
}

BOOL WINAPI SetWorldTransform(HDC, const XFORM*) {
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC, LPTEXTMETRICA metrics) {
    unimplemented("GetTextMetricsA");
    if (metrics) std::memset(metrics, 0, sizeof *metrics);
    return FALSE;
}

BOOL WINAPI TextOutA(HDC, int x, int y, LPCSTR text, int count) {
    // A null text or a count below 1 is recorded as an empty string; otherwise exactly `count`
    // bytes are copied, with no terminator needed.
    record({gdi_testing::Call::text_out, 0, x, y,
            text != nullptr && count > 0 ? std::string(text, size_t(count)) : ""});
    unimplemented("TextOutA");
    return FALSE;
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour) {
    // A foreign device context is refused before anything is recorded or changed.
    if (dc != pseudo_dc()) return CLR_INVALID;
    record({gdi_testing::Call::background, colour, 0, 0, {}});
    COLORREF const previous = dc_background;
    dc_background = colour;
    return previous;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
    if (dc != pseudo_dc()) return CLR_INVALID;
    record({gdi_testing::Call::text_colour, colour, 0, 0, {}});
    COLORREF const previous = dc_text;
    dc_text = colour;
    return previous;
}

int WINAPI SetBkMode(HDC dc, int mode) {
    // 0 can only mean failure, since the stored mode is always TRANSPARENT or OPAQUE.
    if (dc != pseudo_dc() || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    record({gdi_testing::Call::background_mode, COLORREF(mode), 0, 0, {}});
    int const previous = dc_bk_mode;
    dc_bk_mode = mode;
    return previous;
}

} // extern "C"
