// The lit drawer's construction and its tinted shade rows.
#include "graphics/lightconvert.h"

#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/surface.h"

// Fills a drawer's shade table with palette colours scaled by a tint and packed into the primary
// surface's 16-bit layout. The constructor settles the tint, mask and colour mode, then Apply_Tint
// computes two factors per shade row, one for tinted and one for masked-out colours, and hands
// them to the packer for that layout. Later calls to Apply_Tint rewrite the same table in place.
// The colour mode and the lighting source are globals shared by the drawers, and this mask is used
// when a drawer is given none.
bool _default_mask[256] = {
#define TV2_MASK_16                                                                                          \
    true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true
    TV2_MASK_16, TV2_MASK_16, TV2_MASK_16, TV2_MASK_16, TV2_MASK_16, TV2_MASK_16, TV2_MASK_16, TV2_MASK_16,
    TV2_MASK_16, TV2_MASK_16, TV2_MASK_16, TV2_MASK_16, TV2_MASK_16, TV2_MASK_16, TV2_MASK_16, TV2_MASK_16,
#undef TV2_MASK_16
};
int PrimaryColorMode = -1;

bool (*Lighting_Mode_Source)(int& red, int& green, int& blue) = nullptr;

// When this returns false because no source is set, the three references are left unwritten, so
// callers may read them only after true.
bool Lighting_Mode_Tint(int& red, int& green, int& blue) {
    return Lighting_Mode_Source != nullptr && Lighting_Mode_Source(red, green, blue);
}

namespace {

// Tints are in thousandths, so the range runs from black to double brightness.
int Clamp_Tint(int value) {
    return value < 0 ? 0 : (value > 2000 ? 2000 : value);
}

// The factor is 16.16 fixed point: 32768 turns 200 into 100, and 131072 would give 400, which is
// capped at 255 so that it cannot spill into the next channel when packed.
unsigned Channel(int factor, unsigned char c) {
    const long long v = (static_cast<long long>(factor) * c) >> 16;
    return v > 255 ? 255u : static_cast<unsigned>(v);
}

template <class Pack>
void Fill_Row(PaletteClass const& palette, unsigned short* row, int red, int green, int blue, int neutral,
              bool const* mask, Pack pack) {
    // Entry 0 is written as 0 whatever the palette and tint say.
    row[0] = 0;
    for (int k = 1; k < 256; ++k) {
        RGBClass const& c = palette[k];
        // A masked-out colour gets the same neutral factor on its three channels, so it darkens
        // with the row but keeps its hue. A null mask tints all colours.
        const bool tinted = mask == nullptr || mask[k];
        const unsigned r = Channel(tinted ? red : neutral, c.Red);
        const unsigned g = Channel(tinted ? green : neutral, c.Green);
        const unsigned b = Channel(tinted ? blue : neutral, c.Blue);
        row[k] = static_cast<unsigned short>(pack(r, g, b));
    }
}

} // namespace

void Adjust_Color_555(PaletteClass const& palette, unsigned short* row, int red, int green, int blue,
                      int neutral, bool const* mask) {
    Fill_Row(palette, row, red, green, blue, neutral, mask, [](unsigned r, unsigned g, unsigned b) {
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    });
}

// Blue has the six bits in this layout, so green starts at bit 6 rather than 5.
void Adjust_Color_556(PaletteClass const& palette, unsigned short* row, int red, int green, int blue,
                      int neutral, bool const* mask) {
    Fill_Row(palette, row, red, green, blue, neutral, mask, [](unsigned r, unsigned g, unsigned b) {
        return ((r >> 3) << 11) | ((g >> 3) << 6) | (b >> 2);
    });
}

void Adjust_Color_565(PaletteClass const& palette, unsigned short* row, int red, int green, int blue,
                      int neutral, bool const* mask) {
    Fill_Row(palette, row, red, green, blue, neutral, mask, [](unsigned r, unsigned g, unsigned b) {
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    });
}

void Adjust_Color_655(PaletteClass const& palette, unsigned short* row, int red, int green, int blue,
                      int neutral, bool const* mask) {
    Fill_Row(palette, row, red, green, blue, neutral, mask, [](unsigned r, unsigned g, unsigned b) {
        return ((r >> 2) << 10) | ((g >> 3) << 5) | (b >> 3);
    });
}

// The palettes and the mask are kept as pointers, not copied, and Apply_Tint reads the source
// palette and the mask again on later calls, so they must outlive the drawer.
LightConvertClass::LightConvertClass(PaletteClass const& source, PaletteClass const& target,
                                     Surface const& surface, int red, int green, int blue, bool skip_blitters,
                                     bool* mask, int shade_count)
    : ConvertClass(source, target, surface, shade_count, true), SourcePalette(&source),
      TargetPalette(&target), TintMask(mask), RefCount(0), TintRed(red), TintGreen(green), TintBlue(blue),
      OverrideRed(red), OverrideGreen(green), OverrideBlue(blue), IsOverridden(false) {
    // A red of -1 means no tint: 1000 is full brightness, and green and blue are ignored.
    if (red == -1) {
        TintRed = TintGreen = TintBlue = 1000;
        OverrideRed = OverrideGreen = OverrideBlue = 1000;
    }
    if (TintMask == nullptr) TintMask = _default_mask;
    // Has to be known before the first Apply_Tint below, which picks the pixel layout from it.
    if (PrimaryColorMode == -1) PrimaryColorMode = DSurface::Get_Primary_Color_Mode();
    int r, g, b;
    // With a lighting mode running, the rows start from its tint while the drawer's own stays
    // stored for later. Being called from a constructor, Apply_Tint runs this class's version even
    // for a derived object.
    if (Lighting_Mode_Tint(r, g, b)) {
        Apply_Tint(r, g, b, true);
    } else {
        Apply_Tint(TintRed, TintGreen, TintBlue, false);
    }
    if (!skip_blitters) Create_Blitters();
}

LightConvertClass::~LightConvertClass() = default;

void LightConvertClass::Apply_Tint(int red, int green, int blue, bool override) {
    // Without shade rows nothing is recorded either, not even the override flag.
    if (ShadeCount < 1) return;
    if (TintMask == nullptr) TintMask = _default_mask;
    // Only red is tested for -1; the stored values are then used as they stand, without clamping.
    if (red == -1) {
        red = override ? OverrideRed : TintRed;
        green = override ? OverrideGreen : TintGreen;
        blue = override ? OverrideBlue : TintBlue;
    } else {
        red = Clamp_Tint(red);
        green = Clamp_Tint(green);
        blue = Clamp_Tint(blue);
        if (override) {
            OverrideRed = red, OverrideGreen = green, OverrideBlue = blue;
        } else {
            TintRed = red, TintGreen = green, TintBlue = blue;
        }
    }
    IsOverridden = override;
    // An 8-bit drawer's rows are palette indices, not packed pixels: the tint cannot apply.
    if (BytesPerPixel != 2 || ShadeTable == nullptr) return;

    // Thousandths to 16.16: 1000 becomes 65536, and 2000 becomes 131072.
    const int fr = red * 65536 / 1000, fg = green * 65536 / 1000, fb = blue * 65536 / 1000;
    const int n = ShadeCount;
    // The last row of the neutral ramp. Up to 13 shades it is row 0; 53 shades give 1590 / 200 - 1
    // = 6.
    int k = (n * 30 < 400) ? 0 : n * 30 / 200 - 1;
    if (k > (n - 1) / 2) k = (n - 1) / 2;
    unsigned short* table = static_cast<unsigned short*>(ShadeTable);
    for (int i = 0; i < n; ++i) {
        int tr = fr, tg = fg, tb = fb;
        // Brightness climbs from black in row 0 through the plain tint in the middle to double in
        // the last row: with 53 shades, row 26 takes the factor itself and row 52 twice that. A
        // single row takes the plain tint, which also avoids dividing by zero.
        if (n >= 2) {
            tr = static_cast<int>(2LL * i * fr / (n - 1));
            tg = static_cast<int>(2LL * i * fg / (n - 1));
            tb = static_cast<int>(2LL * i * fb / (n - 1));
        }
        int neutral = 65536;
        // Masked-out colours reach full brightness at row k and never exceed it. With k = 6, row 3
        // gets 32768 and rows from 6 on get 65536. A k of 0 blackens row 0 alone and must not
        // reach the division.
        if (n >= 2 && i <= k) neutral = (k == 0) ? 0 : i * 65536 / k;
        unsigned short* row = table + i * 256;
        switch (PrimaryColorMode) {
        case 0:
            Adjust_Color_555(*SourcePalette, row, tr, tg, tb, neutral, TintMask);
            break;
        case 1:
            Adjust_Color_556(*SourcePalette, row, tr, tg, tb, neutral, TintMask);
            break;
        case 2:
            Adjust_Color_565(*SourcePalette, row, tr, tg, tb, neutral, TintMask);
            break;
        case 3:
            Adjust_Color_655(*SourcePalette, row, tr, tg, tb, neutral, TintMask);
            break;
        default:
            Fill_Row(*SourcePalette, row, tr, tg, tb, neutral, TintMask,
                     [](unsigned r, unsigned g, unsigned b) { return DSurface::Pack(r, g, b); });
            break;
        }
    }
}
