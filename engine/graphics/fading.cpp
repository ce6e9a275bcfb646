// Fading and translucency tables over a palette's nearest-colour search, and the packed-pixel
// converters that screen captures and movie frames go through.
#include "graphics/fading.h"

#include <cstring>
#include <new>

#include "graphics/dsurface.h"
#include "graphics/palette.h"

namespace {

// Builds 256-byte remap rows by moving palette colours towards a target and looking up the nearest
// palette match, and rewrites pixel arrays in place. The public table builders choose between two
// row fillers: one searches the whole palette, the other only colours 240 to 254. A translucency
// table puts a 256-byte index ahead of one such row per list entry. The pixel converters share no
// state with the tables and run front to back over a single buffer.
constexpr int VANQUEL_FIRST = 240, VANQUEL_LAST = 254;

// The target is a palette entry; a negative colour wraps into the palette rather than reading
// before it.
RGBClass const& Target(PaletteClass const& palette, int color) {
    return palette[color % 256];
}

// Works on a copy, so the palette itself stays as it was. Adjust keeps only the low eight bits of
// the fraction: 128 takes a channel of 200 halfway to 0, giving 100, while 256 acts as 0 and
// changes nothing.
RGBClass Adjusted(PaletteClass const& palette, int index, RGBClass const& target, int fraction) {
    RGBClass colour = palette[index];
    colour.Adjust(fraction, target);
    return colour;
}

int Closest_Vanquel(PaletteClass const& palette, RGBClass const& colour) {
    int best = VANQUEL_FIRST, best_difference = 0x7FFFFFFF;
    for (int i = VANQUEL_FIRST; i <= VANQUEL_LAST; ++i) {
        const int difference = palette[i].Difference(colour);
        // Strictly less, so the lowest index wins a tie, as in PaletteClass::Closest_Color.
        if (difference < best_difference) {
            best = i;
            best_difference = difference;
        }
    }
    return best;
}

void Fading_Row(PaletteClass const& palette, unsigned char* row, RGBClass const& target, int fraction,
                bool remap_zero) {
    for (int i = 0; i < 256; ++i)
        row[i] = (i == 0 && !remap_zero)
                     ? 0
                     : static_cast<unsigned char>(palette.Closest_Color(Adjusted(palette, i, target, fraction)));
}

// Colour 240 is remapped although it lies inside the searched range, so it may come out as another
// colour of that range.
void Vanquel_Row(PaletteClass const& palette, unsigned char* row, RGBClass const& target, int fraction) {
    for (int i = 0; i < 256; ++i)
        row[i] = (i == 0 || i > VANQUEL_FIRST)
                     ? static_cast<unsigned char>(i)
                     : static_cast<unsigned char>(Closest_Vanquel(palette, Adjusted(palette, i, target, fraction)));
}

// A caller's own block must hold Translucent_Table_Size(count) bytes, for instance 1024 for three
// entries, because the rows are written without a further size check.
unsigned char* Translucent_Table(PaletteClass const& palette, TLucentType const* list, int count, void* dest,
                                 bool vanquel) {
    if (list == nullptr || count <= 0) return static_cast<unsigned char*>(dest);
    unsigned char* table = static_cast<unsigned char*>(dest);
    if (table == nullptr) {
        table = new (std::nothrow) unsigned char[size_t(Translucent_Table_Size(count))];
        if (table == nullptr) return nullptr;
    }
    // 0xFF marks a colour without a row, so the index bytes can tell apart rows 0 to 254.
    std::memset(table, 0xFF, 256);
    for (int k = 0; k < count; ++k) {
        // When two entries name the same source colour, the later one takes the index byte; the
        // earlier row is still filled but the index no longer leads to it.
        table[list[k].SourceColor] = static_cast<unsigned char>(k);
        unsigned char* row = table + 256 + 256 * long(k);
        RGBClass const& target = palette[list[k].DestColor];
        if (vanquel)
            Vanquel_Row(palette, row, target, list[k].Fraction);
        else
            Fading_Row(palette, row, target, list[k].Fraction, false);
    }
    return table;
}

// A zero or negative dimension yields no pixels, which turns the converters' loops into no-ops.
long Pixel_Count(int a, int b, int c) {
    if (a <= 0 || b <= 0 || c <= 0) return 0;
    return long(a) * long(b) * long(c);
}

void Put16(unsigned char* at, unsigned value) {
    const unsigned short v = static_cast<unsigned short>(value);
    // Copied bytewise because the buffer may start at an odd address, where a direct 16-bit store
    // is not allowed. The pixel lands in the machine's own byte order.
    std::memcpy(at, &v, 2);
}

// Keeps the top five bits of each channel: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4.
// Red 255, green 128, blue 8 gives 0x7C00 | 0x200 | 1 = 0x7E01. Bit 15 stays clear for the caller
// to use.
unsigned Pack555(unsigned red, unsigned green, unsigned blue) {
    return (red & 0xF8) << 7 | (green & 0xF8) << 2 | blue >> 3;
}

} // namespace

unsigned char* Build_Fading_Table(PaletteClass const& palette, void* dest, int color, int fraction) {
    if (dest == nullptr) return nullptr;
    Fading_Row(palette, static_cast<unsigned char*>(dest), Target(palette, color), fraction, false);
    return static_cast<unsigned char*>(dest);
}

unsigned char* Make_Fading_Table(PaletteClass const& palette, void* dest, int color, int fraction) {
    if (dest == nullptr) return nullptr;
    Fading_Row(palette, static_cast<unsigned char*>(dest), Target(palette, color), fraction, true);
    return static_cast<unsigned char*>(dest);
}

unsigned char* Vanquel_Build_Fading_Table(PaletteClass const& palette, void* dest, int color, int fraction) {
    if (dest == nullptr) return nullptr;
    Vanquel_Row(palette, static_cast<unsigned char*>(dest), Target(palette, color), fraction);
    return static_cast<unsigned char*>(dest);
}

long Translucent_Table_Size(int count) {
    return 256L * count + 256;
}

unsigned char* Build_Translucent_Table(PaletteClass const& palette, TLucentType const* list, int count,
                                       void* dest) {
    return Translucent_Table(palette, list, count, dest, false);
}

unsigned char* Vanquel_Build_Translucent_Table(PaletteClass const& palette, TLucentType const* list, int count,
                                               void* dest) {
    return Translucent_Table(palette, list, count, dest, true);
}

unsigned char* rgb24_clamp(unsigned char* bytes, int count) {
    for (long i = 0; i < 3L * (count > 0 ? count : 0); ++i) bytes[i] &= 0xF8;
    return bytes;
}

// The pixels stay four bytes apart and byte 3 is left alone, so the returned address is 4 * count
// past the start, or the start itself when count is not positive.
unsigned char* rgb32_to_rgb24_clamped(unsigned char* bytes, int count) {
    unsigned char* p = bytes;
    for (int i = 0; i < count; ++i, p += 4) {
        p[0] &= 0xF8;
        p[1] &= 0xF8;
        p[2] &= 0xF8;
    }
    return p;
}

// Each output pixel is no further on than its input, so the forward pass never overwrites a
// byte it has still to read.
unsigned char* rgb24_to_rgb555(unsigned char* bytes, int a, int b, int c) {
    const long n = Pixel_Count(a, b, c);
    for (long i = 0; i < n; ++i) {
        unsigned char const* in = bytes + 3 * i;
        Put16(bytes + 2 * i, Pack555(in[0], in[1], in[2]));
    }
    return bytes;
}

// Input pixels are four bytes wide here, with the key in byte 0. White with key 0 becomes 0xFFFF
// when keep is 0, and 0x7FFF when keep is anything else.
unsigned char* rgb24_to_rgb1555(unsigned char* bytes, int a, int b, int c, int keep) {
    const long n = Pixel_Count(a, b, c);
    for (long i = 0; i < n; ++i) {
        unsigned char const* in = bytes + 4 * i;
        unsigned v = Pack555(in[1], in[2], in[3]);
        if (keep == 0 && in[0] == 0) v |= 0x8000;
        Put16(bytes + 2 * i, v);
    }
    return bytes;
}

unsigned char* rgb32_to_rgb24(unsigned char* bytes, int a, int b, int c) {
    const long n = Pixel_Count(a, b, c);
    // Must run forwards: pixel i is written at 3 * i, below its source at 4 * i, whereas a
    // backward pass would overwrite earlier pixels before they were read.
    for (long i = 0; i < n; ++i) {
        unsigned char const* in = bytes + 4 * i;
        unsigned char* out = bytes + 3 * i;
        const unsigned char r = in[1], g = in[2], bl = in[3];
        out[0] = r;
        out[1] = g;
        out[2] = bl;
    }
    return bytes + 3 * n;
}

#if TV2_EDITION_QM
// The left shift count drops a channel's low bits and the right one moves the rest into place.
// Nothing is masked, so channels must be 0 to 255 or they spill into their neighbours.
int Drawing::RGB_To_Int(int red, int green, int blue) {
    return (red >> DSurface::RedLeft) << DSurface::RedRight | (green >> DSurface::GreenLeft) << DSurface::GreenRight |
           (blue >> DSurface::BlueLeft) << DSurface::BlueRight;
}
#endif
