// The display surface's class-wide pixel format: the channel shifts and brightness masks that
// every 16-bit drawing routine packs and reads pixels with, and the helpers built on them.
#pragma once

#include "graphics/surface.h"

class PaletteClass;
class RGBClass;

// The pixel-format record of a surface description, as the display layer lays it out.
struct DSurfacePixelFormat {
    unsigned Size;
    unsigned Flags;
    unsigned FourCC;
    unsigned RGBBitCount;
    unsigned RBitMask;
    unsigned GBitMask;
    unsigned BBitMask;
    unsigned RGBAlphaBitMask;
};
static_assert(sizeof(DSurfacePixelFormat) == 32, "the pixel format record is 32 bytes");

class DSurface : public XSurface {
public:
    static int Get_Red_Right() { return RedRight; }
    static int Get_Red_Left() { return RedLeft; }
    static int Get_Green_Right() { return GreenRight; }
    static int Get_Green_Left() { return GreenLeft; }
    static int Get_Blue_Right() { return BlueRight; }
    static int Get_Blue_Left() { return BlueLeft; }
    static int Get_Primary_Color_Mode() { return PrimaryColorMode; }

    // Learns the shifts, masks and colour mode from the primary surface's format; a format of
    // other than two bytes per pixel is only copied.
    static void Set_Pixel_Format(DSurfacePixelFormat const& format);

    static unsigned short* Build_Remap_Table(unsigned short* table, int count, PaletteClass const& palette);
    static unsigned short Blend_Pixel(unsigned short a, unsigned short b, int percent);

    // An 8-bit channel in and out of a pixel, with the current shifts.
    static unsigned Pack(unsigned red, unsigned green, unsigned blue) {
        return ((red >> RedLeft) << RedRight) | ((green >> GreenLeft) << GreenRight) |
               ((blue >> BlueLeft) << BlueRight);
    }
    static unsigned Red_Of(unsigned pixel) { return ((pixel >> RedRight) << RedLeft) & 0xFF; }
    static unsigned Green_Of(unsigned pixel) { return ((pixel >> GreenRight) << GreenLeft) & 0xFF; }
    static unsigned Blue_Of(unsigned pixel) { return ((pixel >> BlueRight) << BlueLeft) & 0xFF; }

    static int RedRight;
    static int RedLeft;
    static int GreenRight;
    static int GreenLeft;
    static int BlueRight;
    static int BlueLeft;
    static unsigned short HalfbrightMask;
    static unsigned short QuarterbrightMask;
    static unsigned short EighthbrightMask;
    static DSurfacePixelFormat PixelFormat;
    static int PrimaryColorMode;
    static bool AllowStretchBlits;
    static bool AllowHWFill;
    static bool OverlappedVideoBlits;
};

unsigned Brighten_Hicolor_Pixel(RGBClass const* colour, int red, int green, int blue);
