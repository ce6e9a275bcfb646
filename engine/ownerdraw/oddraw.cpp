// The channel masks and the pixel blend that the owner-drawn controls and the image cache share.
#include "ownerdraw/oddraw.h"

#include "graphics/dsurface.h"

unsigned short ODRComponentMask;
unsigned short ODGComponentMask;
unsigned short ODBComponentMask;

void ODInitMasks() {
    ODRComponentMask =
        static_cast<unsigned short>((255 >> DSurface::Get_Red_Left()) << DSurface::Get_Red_Right());
    ODGComponentMask =
        static_cast<unsigned short>((255 >> DSurface::Get_Green_Left()) << DSurface::Get_Green_Right());
    ODBComponentMask =
        static_cast<unsigned short>((255 >> DSurface::Get_Blue_Left()) << DSurface::Get_Blue_Right());
}

namespace OwnerDraw {

// Blue is kept to its mask as well: where blue holds the lowest bits, as in every format the
// display sets up, the shifted sum never leaves them, and elsewhere it would spill into its neighbour.
unsigned short Blend_Color(unsigned short old_pixel, unsigned short new_pixel, int weight) {
    unsigned const a = unsigned(weight) & 0xFF;
    unsigned const masks[3] = {ODRComponentMask, ODGComponentMask, ODBComponentMask};
    unsigned result = 0;
    for (unsigned const mask : masks) {
        result |= ((a * (new_pixel & mask) + (255 - a) * (old_pixel & mask)) >> 8) & mask;
    }
    return static_cast<unsigned short>(result);
}

} // namespace OwnerDraw
