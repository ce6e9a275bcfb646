// The display surface's class-wide pixel format and the pixel helpers that use it.
#include "graphics/dsurface.h"

#include "graphics/palette.h"

int DSurface::RedRight = 0;
int DSurface::RedLeft = 0;
int DSurface::GreenRight = 0;
int DSurface::GreenLeft = 0;
int DSurface::BlueRight = 0;
int DSurface::BlueLeft = 0;
unsigned short DSurface::HalfbrightMask = 0;
unsigned short DSurface::QuarterbrightMask = 0;
unsigned short DSurface::EighthbrightMask = 0;
DSurfacePixelFormat DSurface::PixelFormat = {};
// The expansion's start value is overwritten from the game executable's data.
int DSurface::PrimaryColorMode = TV2_EDITION_QM ? 0 : -1;
bool DSurface::AllowStretchBlits = false;
bool DSurface::AllowHWFill = true;
bool DSurface::OverlappedVideoBlits = true;

namespace {

void Channel_Shifts(unsigned mask, int& right, int& left) {
    right = 0;
    while (right < 16 && (mask & (1u << right)) == 0) ++right;
    const unsigned low = (mask >> right) & 0xFF;
    left = 8;
    for (int bit = 7; bit >= 0; --bit)
        if (low & (1u << bit)) {
            left = 7 - bit;
            break;
        }
}

unsigned short Brightness_Mask(unsigned k) {
    return static_cast<unsigned short>(((k >> DSurface::RedLeft) << DSurface::RedRight) |
                                       ((k >> DSurface::GreenLeft) << DSurface::GreenRight) |
                                       ((k >> DSurface::BlueLeft) << DSurface::BlueRight));
}

} // namespace

void DSurface::Set_Pixel_Format(DSurfacePixelFormat const& format) {
    PixelFormat = format;
    if ((format.RGBBitCount + 7) / 8 != 2) return;
    Channel_Shifts(format.RBitMask, RedRight, RedLeft);
    Channel_Shifts(format.GBitMask, GreenRight, GreenLeft);
    Channel_Shifts(format.BBitMask, BlueRight, BlueLeft);
    HalfbrightMask = Brightness_Mask(0x7F);
    QuarterbrightMask = Brightness_Mask(0x3F);
    EighthbrightMask = Brightness_Mask(0x1F);
    struct Layout {
        int rr, rl, gr, gl, br, bl, mode;
    };
    static const Layout layouts[] = {
        {10, 3, 5, 3, 0, 3, 0}, // 5-5-5
        {11, 3, 6, 3, 0, 2, 1}, // 5-5-6
        {11, 3, 5, 2, 0, 3, 2}, // 5-6-5
        {10, 2, 5, 3, 0, 3, 3}, // 6-5-5
    };
    PrimaryColorMode = -1;
    for (Layout const& l : layouts)
        if (RedRight == l.rr && RedLeft == l.rl && GreenRight == l.gr && GreenLeft == l.gl &&
            BlueRight == l.br && BlueLeft == l.bl) {
            PrimaryColorMode = l.mode;
            break;
        }
}

unsigned short* DSurface::Build_Remap_Table(unsigned short* table, int count, PaletteClass const& palette) {
    for (int i = 0; i < count; ++i) {
        const long long f = count == 1 ? 65536 : (long long)i * 131072 / (count - 1);
        for (int c = 0; c < PaletteClass::COLOR_COUNT; ++c) {
            RGBClass const& colour = palette[c];
            auto scale = [f](unsigned channel) -> unsigned {
                const long long v = f * channel;
                return v >= 0xFF0000 ? 255u : unsigned(v >> 16);
            };
            *table++ =
                static_cast<unsigned short>(Pack(scale(colour.Red), scale(colour.Green), scale(colour.Blue)));
        }
    }
    return table;
}

// Percent is the first pixel's share; 25 and 75 mix by quarters with the quarter mask so that
// no channel carries into its neighbour.
unsigned short DSurface::Blend_Pixel(unsigned short a, unsigned short b, int percent) {
    const unsigned half_a = (a >> 1) & HalfbrightMask, half_b = (b >> 1) & HalfbrightMask;
    const unsigned quarter_a = (a >> 2) & QuarterbrightMask, quarter_b = (b >> 2) & QuarterbrightMask;
    switch (percent) {
    case 0:
        return b;
    case 25:
        return static_cast<unsigned short>(quarter_a + half_b + quarter_b);
    case 50:
        return static_cast<unsigned short>(half_a + half_b);
    case 75:
        return static_cast<unsigned short>(half_a + quarter_a + quarter_b);
    default:
        return a;
    }
}

unsigned Brighten_Hicolor_Pixel(RGBClass const* colour, int red, int green, int blue) {
    int c[3] = {colour->Red + red, colour->Green + green, colour->Blue + blue};
    int over = 0, excess = 0;
    for (int v : c)
        if (v > 254) {
            ++over;
            if (v > 255) excess += v - 255;
        }
    if (over == 1 || over == 2) {
        if (over == 1) excess /= 2;
        for (int& v : c)
            if (v <= 254) v += excess;
    }
    for (int& v : c) v = v > 255 ? 255 : (v < 0 ? 0 : v);
    return DSurface::Pack(unsigned(c[0]), unsigned(c[1]), unsigned(c[2]));
}
