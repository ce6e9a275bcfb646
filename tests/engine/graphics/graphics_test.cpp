// Shared helpers of the drawing tests.
#include "tests/engine/graphics/graphics_test.h"

#include "graphics/dsurface.h"

namespace gfxtest {

// Gives drawing tests their surfaces' contents in comparable forms, makes repeatable input for
// them and turns plain text into the printers' 16-bit form. Pixels are read and written through
// the surface's own calls, except when a frame is taken from its locked rows.
PixelSet Set_Pixels(BSurface& surface, int background) {
    PixelSet set;
    for (int y = 0; y < surface.Get_Height(); ++y)
        for (int x = 0; x < surface.Get_Width(); ++x)
            if (surface.Get_Pixel({x, y}) != background) set.insert({x, y});
    return set;
}

void Fill_Pattern(BSurface& surface, unsigned seed) {
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < surface.Get_Height(); ++y)
        for (int x = 0; x < surface.Get_Width(); ++x) {
            state = state * 1103515245u + 12345u;
            unsigned v = state >> 8;
            // The two lowest bits of v decide whether the pixel is 0, and the bits above them give
            // the colour, cut to the pixel's width.
            int color = (v & 3) == 0 ? 0 : int(v >> 2) & (surface.Bytes_Per_Pixel() == 1 ? 0xFF : 0xFFFF);
            surface.Put_Pixel({x, y}, color);
        }
}

fixtures::Frame Frame_Of(BSurface& surface) {
    const void* rows = surface.Lock({0, 0});
    // Rows are stepped by the stride, which may exceed width times pixel size.
    fixtures::Frame f = fixtures::Frame::from_rows(rows, surface.Get_Width(), surface.Get_Height(),
                                                   surface.Bytes_Per_Pixel(), surface.Stride());
    surface.Unlock();
    return f;
}

void Use_565() {
    DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    DSurface::Set_Pixel_Format(f);
}

std::u16string Text16(char const* s) {
    std::u16string t;
    // Without the cast, a signed char 0xE9 would widen to 0xFFE9 instead of 0x00E9.
    for (; *s; ++s) t += char16_t((unsigned char)*s);
    return t;
}

unsigned short const* U(std::u16string const& s) {
    // The pointer is valid only while the string lives unchanged.
    return reinterpret_cast<unsigned short const*>(s.c_str());
}

} // namespace gfxtest
