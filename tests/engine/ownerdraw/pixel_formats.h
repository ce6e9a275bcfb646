// The display's 16-bit formats the owner-draw tests draw in, with the layer's channel masks.
#pragma once

#include "graphics/dsurface.h"
#include "ownerdraw/oddraw.h"

namespace odtest {

inline void Use_Format(unsigned red, unsigned green, unsigned blue) {
    DSurfacePixelFormat f{32, 0x40, 0, 16, red, green, blue, 0};
    DSurface::Set_Pixel_Format(f);
    ODInitMasks();
}
inline void Use_565() {
    Use_Format(0xF800, 0x07E0, 0x001F);
}
inline void Use_555() {
    Use_Format(0x7C00, 0x03E0, 0x001F);
}

} // namespace odtest
