// An 8-bit device-independent bitmap section with a memory surface over its pixels.
#include "graphics/dib8.h"

#include <cstring>
#include <new>

#include "graphics/bsurface.h"
#include "graphics/palette.h"

// Builds a top-down 8-bit bitmap section with its own copy of the palette and wraps the pixels in
// a BSurface. The constructor reports trouble through Failed instead of throwing, so a caller
// tests Failed before using Bits or PixelSurface. Bits and TopRow point into memory that belongs
// to Bitmap and end with it, while the info block and the surface object are separate allocations
// that the destructor frees.
DIB8Class::DIB8Class(HWND, int width, int height, PaletteClass& palette)
    : Failed(0), BitmapInfo(nullptr), Bitmap(nullptr), Bits(nullptr), Width(width), Height(height),
      TopRow(nullptr), Pitch(0), PixelSurface(nullptr) {
    // A size the graphics interface would take as negative or overflowing makes no section.
    long long const pitch = ((long long)width + 3) & ~3LL;
    // The product is taken in 64 bits: a width of 65536 and a height of 32768 give exactly 2^31
    // and are refused.
    if (width <= 0 || height <= 0 || pitch * height >= (1LL << 31)) {
        Failed = 1;
        return;
    }

    BitmapInfo = reinterpret_cast<BITMAPINFO*>(new (std::nothrow) unsigned char[INFO_SIZE]());
    if (BitmapInfo == nullptr) {
        Failed = 1;
        return;
    }
    BITMAPINFOHEADER& header = BitmapInfo->bmiHeader;
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = -height; // rows top-down
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    header.biSizeImage = 0;
    header.biXPelsPerMeter = 0;
    header.biYPelsPerMeter = 0;
    header.biClrUsed = 256;
    header.biClrImportant = 256;
    // The table follows the 40-byte header whatever the struct's own padding.
    unsigned char* entry = reinterpret_cast<unsigned char*>(BitmapInfo) + 40;
    // Each entry is stored blue first, then a zero byte. The colours are copied once, so later
    // palette changes do not reach the bitmap.
    for (int i = 0; i < 256; ++i, entry += 4) {
        entry[0] = palette[i].Blue;
        entry[1] = palette[i].Green;
        entry[2] = palette[i].Red;
        entry[3] = 0;
    }

    void* bits = nullptr;
    Bitmap = CreateDIBSection(nullptr, BitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (Bitmap == nullptr || bits == nullptr) {
        Failed = 1;
        return;
    }
    Bits = static_cast<unsigned char*>(bits);
    Width = header.biWidth;
    Height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    Pitch = (Width + 3) & ~3;
    TopRow = Bits;
    // The surface is as wide as the pitch, so its rows line up with the padded ones: a width of 5
    // gives 8.
    PixelSurface = new (std::nothrow) BSurface(Pitch, Height, 1, Bits);
    if (PixelSurface == nullptr) Failed = 1;
}

DIB8Class::~DIB8Class() {
    delete[] reinterpret_cast<unsigned char*>(BitmapInfo);
    BitmapInfo = nullptr;
    if (Bitmap != nullptr) DeleteObject(Bitmap);
    Bitmap = nullptr;
    Bits = nullptr;
    TopRow = nullptr;
    delete PixelSurface;
    PixelSurface = nullptr;
}

void DIB8Class::Clear_Rows(unsigned char value) {
    if (Bits == nullptr) return;
    for (int y = 0; y < Height; ++y) std::memset(Bits + (long)y * Pitch, value, size_t(Width));
}
