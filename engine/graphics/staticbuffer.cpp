// The compressed image arena: entries bumped onto a block, rows in the zero-run line form.
#include "graphics/staticbuffer.h"

#include <cstdint>
#include <cstring>

#include "files/rle.h"
#include "graphics/surface.h"

unsigned char CompressionBuffer[2 + 2 * STATIC_BUFFER_MAX_WIDTH];

StaticBufferClass::StaticBufferClass(int capacity)
    : Capacity(capacity < 0 ? 0 : capacity),
      BlockStart(new unsigned char[size_t(capacity < 0 ? 0 : capacity)]), FillPoint(BlockStart) {}

StaticBufferClass::~StaticBufferClass() {
    delete[] BlockStart;
}

StaticBufferClass::Entry* StaticBufferClass::Add(Surface& surface, SurfaceRegion const& region) {
    return Add(surface, region.Rect, short(region.Position.X), short(region.Position.Y));
}

StaticBufferClass::Entry* StaticBufferClass::Add(Surface& surface, TRect<int> const& rect, short x, short y) {
    // Entries start on 8-byte boundaries so that their row pointer can be read in place.
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(FillPoint) & 7;
    unsigned char* at = FillPoint + (misalign ? 8 - misalign : 0);
    unsigned char* const end = BlockStart + Capacity;
    if (at > end || end - at < 16) return nullptr;
    // Rows are 8-bit pixels inside the surface; a row wider than the scratch line would overflow
    // its 16-bit count.
    if (surface.Bytes_Per_Pixel() != 1 || rect.Width < 0 || rect.Height < 0 ||
        rect.Width > STATIC_BUFFER_MAX_WIDTH || rect.Height > 0xFFFF)
        return nullptr;
    const bool has_rows = rect.Is_Valid();
    if (has_rows && Intersect(rect, surface.Get_Rect()) != rect) return nullptr;

    Entry entry{x, y, static_cast<unsigned short>(rect.Width), static_cast<unsigned short>(rect.Height),
                at + 16};
    std::memcpy(at, &entry, sizeof entry);
    FillPoint = at + 16;
    if (!has_rows) return reinterpret_cast<Entry*>(at);

    const unsigned char* row = static_cast<const unsigned char*>(surface.Lock(rect.Top_Left()));
    if (row == nullptr) {
        surface.Unlock();
        return nullptr;
    }
    const int stride = surface.Stride();
    RLEEngine rle;
    Entry* result = reinterpret_cast<Entry*>(at);
    for (int r = 0; r < rect.Height; ++r, row += stride) {
        const int length = rle.Line_Compress(row, CompressionBuffer, rect.Width);
        if (length > 0xFFFF || length > end - FillPoint) {
            result = nullptr;
            break;
        }
        std::memcpy(FillPoint, CompressionBuffer, size_t(length));
        FillPoint += length;
    }
    surface.Unlock();
    return result;
}
