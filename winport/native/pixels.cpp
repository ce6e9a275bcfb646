// Pixel loops of the light spots and the palette tints.
#include "winport/native/pixels.h"

#include <algorithm>
#include <cstring>

namespace {

// Brightens 16-bit pixels in place, or builds a 256-entry table of tinted ones, by working on
// 8-bit channels and packing the result into the field widths a Layout gives, with blue at bit 0.
// Both brightening families run through brighten_rows and differ in the callable that splits a
// pixel: one shifts and masks, the other reads a table record. Macros stamp out one exported
// function per layout. The other edition has the palette tinting instead of the table family, and
// it shares pack but not the row loop.
struct Layout {
    unsigned red_shift, red_bits, green_shift, green_bits, blue_bits;
};

constexpr Layout l555{10, 5, 5, 5, 5};
constexpr Layout l556{11, 5, 6, 5, 6};
constexpr Layout l565{11, 5, 5, 6, 5};
constexpr Layout l655{10, 6, 5, 5, 5};

// The field lands in the top bits of an 8-bit value and the low bits stay zero, so a full 5-bit
// field of 31 becomes 248, not 255.
unsigned widen(unsigned pixel, unsigned shift, unsigned bits) {
    return ((pixel >> shift) & ((1u << bits) - 1)) << (8 - bits);
}

// Black stays black whatever the amount, since the gain is proportional to c. With c = 200 and d =
// 128 the gain is 100, and the sum of 300 is held at 255.
unsigned brighten(unsigned c, unsigned d) {
    return std::min(255u, c + ((c * d) >> 8));
}

// Channels must not exceed 255, or their high bits would spill into the neighbouring field. In
// l565, r = 255, g = 128, b = 8 give 31 << 11, 32 << 5 and 1, together 0xFC01.
uint16_t pack(const Layout& l, unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>(((r >> (8 - l.red_bits)) << l.red_shift) |
                                 ((g >> (8 - l.green_bits)) << l.green_shift) | (b >> (8 - l.blue_bits)));
}

// Rows are reached by byte pitches, so pixels are read and written without assuming alignment.
template <class Channels>
void brighten_rows(const Layout& l, const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                   int pixel_pitch, long width, long height, Channels channels) {
    auto* row = reinterpret_cast<unsigned char*>(pixels);
    // Width counts pixels while both pitches count bytes. The signed counters make a zero or
    // negative extent run no iteration.
    for (long y = 0; y < height; ++y, amounts += amount_pitch, row += pixel_pitch) {
        for (long x = 0; x < width; ++x) {
            const unsigned d = amounts[x];
            // Skipping leaves the pixel bit for bit as it was, whatever a lookup table holds for
            // it.
            if (d == 0) continue;
            uint16_t p;
            std::memcpy(&p, row + x * 2, 2);
            unsigned r, g, b;
            channels(p, r, g, b);
            // Packing drops the low bits, so a small gain can vanish: a 5-bit 1 widens to 8, an
            // amount of 128 raises it to 12, and 12 >> 3 is 1 again.
            p = pack(l, brighten(r, d), brighten(g, d), brighten(b, d));
            std::memcpy(row + x * 2, &p, 2);
        }
    }
}

void brighten_plain(const Layout& l, const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                    int pixel_pitch, long width, long height) {
    brighten_rows(l, amounts, pixels, amount_pitch, pixel_pitch, width, height,
                  [&l](unsigned p, unsigned& r, unsigned& g, unsigned& b) {
                      r = widen(p, l.red_shift, l.red_bits);
                      g = widen(p, l.green_shift, l.green_bits);
                      b = widen(p, 0, l.blue_bits);
                  });
}

} // namespace

#define TV2_BRIGHTEN(layout)                                                                                 \
    extern "C" void Brighten_Color_##layout(const unsigned char* amounts, unsigned short* pixels,            \
                                            int amount_pitch, int pixel_pitch, BrightenExtent width,         \
                                            BrightenExtent height) {                                         \
        brighten_plain(l##layout, amounts, pixels, amount_pitch, pixel_pitch, static_cast<long>(width),      \
                       static_cast<long>(height));                                                           \
    }

TV2_BRIGHTEN(555)
TV2_BRIGHTEN(556)
TV2_BRIGHTEN(565)
TV2_BRIGHTEN(655)

#if !TV2_EDITION_QM

namespace {

// The pixel value itself is the index, so the table needs 65,536 records of four bytes. It must
// describe the same layout as l, because the result is packed with l.
void brighten_lookup(const Layout& l, const unsigned char* amounts, unsigned short* pixels, int amount_pitch,
                     int pixel_pitch, unsigned width, unsigned height, const unsigned char* lookup) {
    brighten_rows(l, amounts, pixels, amount_pitch, pixel_pitch, width, height,
                  [lookup](unsigned p, unsigned& r, unsigned& g, unsigned& b) {
                      const unsigned char* record = lookup + size_t{p} * 4;
                      b = record[0];
                      g = record[1];
                      r = record[2];
                  });
}

} // namespace

#define TV2_MMX_BRIGHTEN(layout)                                                                             \
    extern "C" void MMX_Brighten_Color_##layout(const unsigned char* amounts, unsigned short* pixels,        \
                                                int amount_pitch, int pixel_pitch, unsigned width,           \
                                                unsigned height, const unsigned char* lookup) {              \
        brighten_lookup(l##layout, amounts, pixels, amount_pitch, pixel_pitch, width, height, lookup);       \
    }

TV2_MMX_BRIGHTEN(555)
TV2_MMX_BRIGHTEN(556)
TV2_MMX_BRIGHTEN(565)
TV2_MMX_BRIGHTEN(655)

#else

namespace {

// Products wrap in unsigned 32 bits, as the game computed them, before the limit to 255.
unsigned scale(unsigned factor, unsigned component) {
    // A factor of 0x10000 keeps a component and 0x8000 halves it, so 200 becomes 100. The wrap
    // comes first: 0x2000000 times 128 is exactly 2^32, which gives 0 and not 255.
    return std::min(255u, (factor * component) >> 16);
}

void adjust(const Layout& l, const unsigned char* palette, unsigned short* shades, unsigned red,
            unsigned green, unsigned blue, unsigned shade, const unsigned char* remap) {
    // Entry 0 is zero whatever the palette says; the loop starts at 1 and reads neither palette
    // colour 0 nor remap flag 0.
    shades[0] = 0;
    for (int i = 1; i < 256; ++i) {
        const bool tinted = remap[i] != 0;
        const unsigned char* rgb = palette + i * 3;
        shades[i] = pack(l, scale(tinted ? red : shade, rgb[0]), scale(tinted ? green : shade, rgb[1]),
                         scale(tinted ? blue : shade, rgb[2]));
    }
}

} // namespace

extern "C" void Adjust_Color_556(const unsigned char* palette, unsigned short* shades, unsigned red,
                                 unsigned green, unsigned blue, unsigned shade, const unsigned char* remap) {
    adjust(l556, palette, shades, red, green, blue, shade, remap);
}

extern "C" void Adjust_Color_655(const unsigned char* palette, unsigned short* shades, unsigned red,
                                 unsigned green, unsigned blue, unsigned shade, const unsigned char* remap) {
    adjust(l655, palette, shades, red, green, blue, shade, remap);
}

#endif
