// Memory surfaces: packed rows in a block the surface owns or views.
#include "graphics/bsurface.h"

namespace {

int Block_Size(int width, int height, int bytes_per_pixel) {
    if (width <= 0 || height <= 0 || bytes_per_pixel <= 0) return 0;
    long long size = (long long)width * height * bytes_per_pixel;
    return size > 0x7FFFFFFF ? 0 : int(size);
}

// Pixels are one byte (palette indexes) or two (16-bit colours).
int Pixel_Size(int bytes_per_pixel) {
    return bytes_per_pixel == 2 ? 2 : 1;
}

} // namespace

// A size that does not fit the block's int leaves the surface without pixels (and 0 × 0), so
// that no lock reaches past what was allocated.
BSurface::BSurface(int width, int height, int bytes_per_pixel, void* memory)
    : XSurface(Block_Size(width, height, Pixel_Size(bytes_per_pixel)) ? width : 0,
               Block_Size(width, height, Pixel_Size(bytes_per_pixel)) ? height : 0),
      Memory(memory, Block_Size(width, height, Pixel_Size(bytes_per_pixel))) {
    BytesPerPixel = Pixel_Size(bytes_per_pixel);
}

BSurface::~BSurface() {
    Memory.Reset();
}

void* BSurface::Lock(Point2D const& point) {
    ++LockCount;
    unsigned char* base = static_cast<unsigned char*>(Memory.Get_Buffer());
    if (base == nullptr) return nullptr;
    return base + (long)point.Y * Stride() + (long)point.X * Bytes_Per_Pixel();
}
