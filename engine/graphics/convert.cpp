// Building a drawer's tables and blitters, choosing a blitter for a set of shape flags, and
// re-encoding every 16-bit drawer after a change of the screen's pixel format.
#include "graphics/convert.h"

#include "graphics/blitters.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/surface.h"

// Builds lookup tables from palette indexes to destination pixels, then fills numbered slots with
// blitters that work over those tables. The surface's pixel size, read once at construction,
// decides between palette-index tables and 16-bit colour tables, and between the two sets of
// blitters. A lookup turns shape flags into a slot number, builds the blitters first if they were
// skipped, and returns the slot's blitter. The slot numbers are a contract between the creating
// and the choosing methods, so both must change together. Each drawer also stands in a shared
// list, through which a change of pixel format reaches the 16-bit ones.
DynamicVectorClass<ConvertClass*> ConvertClass::Drawers;

// A shade count below 1 is taken as 1, so the table has at least one row of 256 entries. For
// one-byte surfaces skip_tables delays just the blitters; for 16-bit ones it also leaves the shade
// table zeroed.
ConvertClass::ConvertClass(PaletteClass const& source, PaletteClass const& dest, Surface const& surface,
                           int shade_count, bool skip_tables)
    : BytesPerPixel(surface.Bytes_Per_Pixel()), BlitterSlots(), RLEBlitterSlots(),
      ShadeCount(shade_count < 1 ? 1 : shade_count), ShadeTable(nullptr), MidShadeTable(nullptr),
      ShadowTable(nullptr), CurrentRemap(nullptr), HalfMask(0), QuarterMask(0) {
    // The middle row stands for unchanged brightness when the count is odd: with 5 shades it is
    // row 2, whose factor is 2 * 2 / 4 = 1. An even count takes the lower of the two middle rows.
    const int mid = (ShadeCount - 1) / 2;
    if (BytesPerPixel == 1) {
        ShadowTable = new unsigned char[256];
        // Index 0 maps to itself here and in each shade row, and takes no part in the colour
        // search.
        ShadowTable[0] = 0;
        for (int i = 1; i < 256; ++i) {
            HSVClass hsv = source[i];
            hsv.Value = static_cast<unsigned char>(hsv.Value >> 1);
            // The halved colour is looked up in the source palette, whereas the shade rows search
            // the destination palette.
            ShadowTable[i] = static_cast<unsigned char>(source.Closest_Color(RGBClass(hsv)));
        }
        unsigned char* shades = new unsigned char[ShadeCount * 256];
        ShadeTable = shades;
        MidShadeTable = shades + mid * 256;
        for (int k = 0; k < ShadeCount; ++k) {
            unsigned char* row = shades + k * 256;
            row[0] = 0;
            for (int i = 1; i < 256; ++i) {
                // A single row has no brightness scale, and the formula below would divide by
                // zero.
                if (ShadeCount == 1) {
                    row[i] = static_cast<unsigned char>(dest.Closest_Color(source[i]));
                    continue;
                }
                // Row k scales the value by 2k / (ShadeCount - 1). With 5 shades a value of 100
                // becomes 0, 50, 100, 150 and 200 from the first row to the last.
                HSVClass hsv = source[i];
                // Rows above the middle can ask for up to twice a colour's value; the byte holds 255.
                const int value = (2 * k * hsv.Value) / (ShadeCount - 1);
                hsv.Value = static_cast<unsigned char>(value > 255 ? 255 : value);
                row[i] = static_cast<unsigned char>(dest.Closest_Color(RGBClass(hsv)));
            }
        }
    } else {
        // The trailing parentheses zero the table, so its entries are defined even when
        // skip_tables leaves it unfilled.
        unsigned short* shades = new unsigned short[ShadeCount * 256]();
        ShadeTable = shades;
        MidShadeTable = shades + mid * 256;
        if (!skip_tables) DSurface::Build_Remap_Table(shades, ShadeCount, source);
        // The masks belong to the pixel format in force now; Reinitialize_Hicolor_Tables renews
        // them when the format changes.
        HalfMask = DSurface::HalfbrightMask;
        QuarterMask = DSurface::QuarterbrightMask;
    }
    if (!skip_tables) Create_Blitters();
    Drawers.Add(this);
}

// The blitters go before the tables they were given pointers to. ShadeTable is a void pointer, so
// it must be cast back to the type it was allocated with before delete[]. MidShadeTable points
// into the same block and is just cleared.
ConvertClass::~ConvertClass() {
    Destroy_Blitters();
    if (BytesPerPixel == 1)
        delete[] static_cast<unsigned char*>(ShadeTable);
    else
        delete[] static_cast<unsigned short*>(ShadeTable);
    delete[] ShadowTable;
    ShadeTable = nullptr;
    MidShadeTable = nullptr;
    ShadowTable = nullptr;
    Drawers.Delete(this);
}

// Slots are overwritten without being deleted, so they must be empty on entry; Destroy_Blitters
// sees to that before a rebuild.
void ConvertClass::Create_Blitters() {
    if (BytesPerPixel == 1)
        Create_Blitters_8();
    else
        Create_Blitters_16();
}

namespace {

// Slots counted from 1, as the slot tables are, without a pointer before the array's start.
template <class S> struct SlotsFromOne {
    S** slots;
    // Returns a reference to the pointer, so b[1] = ... writes the array's element 0. Numbers
    // start at 1; 0 would reach before the array.
    S*& operator[](int number) const { return slots[number - 1]; }
};

} // namespace

// Fills blitter slots 1 to 7, and RLE slots 1 to 12 and 16 to 21. The rest stay null, so flags
// that choose an alpha or warp slot get a null blitter from a one-byte drawer.
void ConvertClass::Create_Blitters_8() {
    using T = unsigned char;
    T const* xlat = static_cast<T const*>(MidShadeTable);
    T const* shadow = ShadowTable;
    // CurrentRemap is still null when the constructor gets here, so the remapping blitters receive
    // its address rather than its value.
    unsigned char const* const* remap = &CurrentRemap;
    SlotsFromOne<Blitter> const b{BlitterSlots};
    b[1] = new BlitPlainXlat<T>(xlat);
    b[2] = new BlitTransXlat<T>(xlat);
    b[3] = new BlitTransRemapDest<T>(shadow);
    b[4] = new BlitTransZRemapXlat<T>(remap, xlat);
    // The three translucent classes share one kind of blitter here, built on the shadow table;
    // palette indexes cannot be mixed with bit masks as 16-bit colours can.
    for (int i = 5; i <= 7; ++i) b[i] = new BlitTransRemapXlat<T>(shadow, xlat);

    SlotsFromOne<RLEBlitter> const r{RLEBlitterSlots};
    r[1] = new RLEBlitTransXlat<T>(xlat);
    r[2] = new RLEBlitTransRemapDest<T>(shadow);
    r[3] = new RLEBlitTransZRemapXlat<T>(remap, xlat);
    for (int i = 4; i <= 6; ++i) r[i] = new RLEBlitTransRemapXlat<T>(shadow, xlat);
    r[7] = new RLEBlitTransXlatZRead<T>(xlat);
    r[8] = new RLEBlitTransZRemapXlatZRead<T>(remap, xlat);
    r[9] = new RLEBlitTransRemapDestZRead<T>(shadow);
    for (int i = 10; i <= 12; ++i) r[i] = new RLEBlitTransRemapXlatZRead<T>(shadow, xlat);
    r[16] = new RLEBlitTransXlatZReadWrite<T>(xlat);
    r[17] = new RLEBlitTransZRemapXlatZReadWrite<T>(remap, xlat);
    r[18] = new RLEBlitTransRemapDestZReadWrite<T>(shadow);
    for (int i = 19; i <= 21; ++i) r[i] = new RLEBlitTransRemapXlatZReadWrite<T>(shadow, xlat);
}

// The order follows the arithmetic in Blitter_Slot: 1 to 7 without depth, 8 to 14 reading it, 15
// to 17 reading with warp, 18 to 24 reading and writing, and from 25 on the alpha kinds. Moving a
// line to another number changes what a set of flags draws.
void ConvertClass::Create_Blitters_16() {
    using T = unsigned short;
    // Blitters without alpha get just the middle row, at unchanged brightness; most alpha kinds
    // get the whole table and its row count so that they can choose a row.
    T const* xlat = static_cast<T const*>(MidShadeTable);
    T const* shades = static_cast<T const*>(ShadeTable);
    unsigned char const* const* remap = &CurrentRemap;
    const auto half = static_cast<unsigned short>(HalfMask);
    const auto quarter = static_cast<unsigned short>(QuarterMask);
    const int n = ShadeCount;
    SlotsFromOne<Blitter> const b{BlitterSlots};
    b[1] = new BlitPlainXlat<T>(xlat);
    b[2] = new BlitTransXlat<T>(xlat);
    b[3] = new BlitTransDarken<T>(half);
    b[4] = new BlitTransZRemapXlat<T>(remap, xlat);
    // Each translucent group stands in the order 75, 50, 25, which Lucent_Of numbers 1, 2, 3. The
    // 50 class takes the half mask, the other two the quarter mask.
    b[5] = new BlitTransLucent75<T>(xlat, quarter);
    b[6] = new BlitTransLucent50<T>(xlat, half);
    b[7] = new BlitTransLucent25<T>(xlat, quarter);
    b[8] = new BlitPlainXlatZRead<T>(xlat);
    b[9] = new BlitTransXlatZRead<T>(xlat);
    b[10] = new BlitTransDarkenZRead<T>(half);
    b[11] = new BlitTransZRemapXlatZRead<T>(remap, xlat);
    b[12] = new BlitTransLucent75ZRead<T>(xlat, quarter);
    b[13] = new BlitTransLucent50ZRead<T>(xlat, half);
    b[14] = new BlitTransLucent25ZRead<T>(xlat, quarter);
    b[15] = new BlitTransLucent75ZReadWarp<T>(xlat, quarter);
    b[16] = new BlitTransLucent50ZReadWarp<T>(xlat, half);
    b[17] = new BlitTransLucent25ZReadWarp<T>(xlat, quarter);
    b[18] = new BlitPlainXlatZReadWrite<T>(xlat);
    b[19] = new BlitTransXlatZReadWrite<T>(xlat);
    b[20] = new BlitTransDarkenZReadWrite<T>(half);
    b[21] = new BlitTransZRemapXlatZReadWrite<T>(remap, xlat);
    b[22] = new BlitTransLucent75ZReadWrite<T>(xlat, quarter);
    b[23] = new BlitTransLucent50ZReadWrite<T>(xlat, half);
    b[24] = new BlitTransLucent25ZReadWrite<T>(xlat, quarter);
    b[25] = new BlitPlainXlatAlpha<T>(shades, n);
    b[26] = new BlitTransXlatAlpha<T>(shades, n);
    b[27] = new BlitTransZRemapXlatAlpha<T>(remap, shades, n);
    b[28] = new BlitTransLucent75Alpha<T>(shades, n, quarter);
    b[29] = new BlitTransLucent50Alpha<T>(shades, n, half);
    b[30] = new BlitTransLucent25Alpha<T>(shades, n, quarter);
    b[31] = new BlitTransXlatWriteAlpha();
    b[32] = new BlitTransXlatMultWriteAlpha();
    b[33] = new BlitTranslucentWriteAlpha(shades);
    b[34] = new BlitTranslucent50NonzeroAlpha(xlat, half);
    b[35] = new BlitTranslucent50ZeroAlpha(xlat, half);
    b[36] = new BlitPlainXlatAlpha<T>(shades, n);
    b[37] = new BlitTransXlatAlphaZRead<T>(shades, n);
    b[38] = new BlitTransZRemapXlatAlphaZRead<T>(remap, shades, n);
    b[39] = new BlitTransLucent75AlphaZRead<T>(shades, n, quarter);
    b[40] = new BlitTransLucent50AlphaZRead<T>(shades, n, half);
    b[41] = new BlitTransLucent25AlphaZRead<T>(shades, n, quarter);
    b[42] = new BlitTransLucent75AlphaZReadWarp<T>(shades, n, quarter);
    b[43] = new BlitTransLucent50AlphaZReadWarp<T>(shades, n, half);
    b[44] = new BlitTransLucent25AlphaZReadWarp<T>(shades, n, quarter);
    b[45] = new BlitPlainXlatAlpha<T>(shades, n);
    b[46] = new BlitTransXlatAlphaZReadWrite<T>(shades, n);
    b[47] = new BlitTransZRemapXlatAlphaZReadWrite<T>(remap, shades, n);
    b[48] = new BlitTransLucent75AlphaZReadWrite<T>(shades, n, quarter);
    b[49] = new BlitTransLucent50AlphaZReadWrite<T>(shades, n, half);
    b[50] = new BlitTransLucent25AlphaZReadWrite<T>(shades, n, quarter);

    // The RLE set has no plain, alpha-writing or half-on-alpha kinds, so its numbers differ from
    // those above and pair with RLEBlitter_Slot.
    SlotsFromOne<RLEBlitter> const r{RLEBlitterSlots};
    r[1] = new RLEBlitTransXlat<T>(xlat);
    r[2] = new RLEBlitTransDarken<T>(half);
    r[3] = new RLEBlitTransZRemapXlat<T>(remap, xlat);
    r[4] = new RLEBlitTransLucent75<T>(xlat, quarter);
    r[5] = new RLEBlitTransLucent50<T>(xlat, half);
    r[6] = new RLEBlitTransLucent25<T>(xlat, quarter);
    r[7] = new RLEBlitTransXlatZRead<T>(xlat);
    r[8] = new RLEBlitTransZRemapXlatZRead<T>(remap, xlat);
    r[9] = new RLEBlitTransDarkenZRead<T>(half);
    r[10] = new RLEBlitTransLucent75ZRead<T>(xlat, quarter);
    r[11] = new RLEBlitTransLucent50ZRead<T>(xlat, half);
    r[12] = new RLEBlitTransLucent25ZRead<T>(xlat, quarter);
    r[13] = new RLEBlitTransLucent75ZReadWarp<T>(xlat, quarter);
    r[14] = new RLEBlitTransLucent50ZReadWarp<T>(xlat, half);
    r[15] = new RLEBlitTransLucent25ZReadWarp<T>(xlat, quarter);
    r[16] = new RLEBlitTransXlatZReadWrite<T>(xlat);
    r[17] = new RLEBlitTransZRemapXlatZReadWrite<T>(remap, xlat);
    r[18] = new RLEBlitTransDarkenZReadWrite<T>(half);
    r[19] = new RLEBlitTransLucent75ZReadWrite<T>(xlat, quarter);
    r[20] = new RLEBlitTransLucent50ZReadWrite<T>(xlat, half);
    r[21] = new RLEBlitTransLucent25ZReadWrite<T>(xlat, quarter);
    r[22] = new RLEBlitTransXlatAlpha<T>(shades, n);
    r[23] = new RLEBlitTransZRemapXlatAlpha<T>(remap, shades, n);
    r[24] = new RLEBlitTransLucent75Alpha<T>(shades, n, quarter);
    r[25] = new RLEBlitTransLucent50Alpha<T>(shades, n, half);
    r[26] = new RLEBlitTransLucent25Alpha<T>(shades, n, quarter);
    r[27] = new RLEBlitTransXlatAlphaZRead<T>(shades, n);
    r[28] = new RLEBlitTransZRemapXlatAlphaZRead<T>(remap, shades, n);
    r[29] = new RLEBlitTransLucent75AlphaZRead<T>(shades, n, quarter);
    r[30] = new RLEBlitTransLucent50AlphaZRead<T>(shades, n, half);
    r[31] = new RLEBlitTransLucent25AlphaZRead<T>(shades, n, quarter);
    r[32] = new RLEBlitTransLucent75AlphaZReadWarp<T>(shades, n, quarter);
    r[33] = new RLEBlitTransLucent50AlphaZReadWarp<T>(shades, n, half);
    r[34] = new RLEBlitTransLucent25AlphaZReadWarp<T>(shades, n, quarter);
    r[35] = new RLEBlitTransXlatAlphaZReadWrite<T>(shades, n);
    r[36] = new RLEBlitTransZRemapXlatAlphaZReadWrite<T>(remap, shades, n);
    r[37] = new RLEBlitTransLucent75AlphaZReadWrite<T>(shades, n, quarter);
    r[38] = new RLEBlitTransLucent50AlphaZReadWrite<T>(shades, n, half);
    r[39] = new RLEBlitTransLucent25AlphaZReadWrite<T>(shades, n, quarter);
}

// The slots are nulled as well as deleted, because Ensure_Blitters reads a null first slot as "not
// built" and a second call must find nothing to delete.
void ConvertClass::Destroy_Blitters() {
    for (Blitter*& slot : BlitterSlots) {
        delete slot;
        slot = nullptr;
    }
    for (RLEBlitter*& slot : RLEBlitterSlots) {
        delete slot;
        slot = nullptr;
    }
}

namespace {

enum class Depth { None, Read, Write };

// Writing wins when flags for both reading and writing are set; either of the two read flags is
// enough for Read.
Depth Depth_Of(unsigned flags) {
    if (flags & SHAPE_FLAG_ZWRITE) return Depth::Write;
    if (flags & (SHAPE_FLAG_ZREAD | SHAPE_FLAG_ZREAD_ALT)) return Depth::Read;
    return Depth::None;
}

// The three translucent classes stand in the order 75, 50, 25; 0 when the field is clear.
int Lucent_Of(unsigned flags) {
    // The field is two bits wide and 75 is both of them together (0x6 = 0x2 | 0x4), so it is
    // compared whole; testing single bits would take 75 for 25 or 50.
    switch (flags & SHAPE_FLAG_LUCENT75) {
    case SHAPE_FLAG_LUCENT75:
        return 1;
    case SHAPE_FLAG_LUCENT50:
        return 2;
    case SHAPE_FLAG_LUCENT25:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// The first matching rule wins: remap, then translucency, darkening, plain, depth and last the
// alpha-writing kinds. For example, LUCENT50 with ALPHA and ZWRITE has offset 1 and gives 48 + 1 =
// 49, the translucent 50 blitter with alpha and depth writing.
int ConvertClass::Blitter_Slot(ShapeFlags_Type flags) {
    const Depth z = Depth_Of(flags);
    const bool a = (flags & SHAPE_FLAG_ALPHA) != 0;
    if (flags & SHAPE_FLAG_REMAP) {
        if (z == Depth::Write) return a ? 47 : 21;
        if (z == Depth::Read) return a ? 38 : 11;
        return a ? 27 : 4;
    }
    if (int lucent = Lucent_Of(flags)) {
        const int off = lucent - 1;
        if (z == Depth::Write) return (a ? 48 : 22) + off;
        if (z == Depth::Read) {
            // Warp counts just for translucent shapes that read depth without writing it;
            // elsewhere the flag has no effect.
            if (flags & SHAPE_FLAG_WARP) return (a ? 42 : 15) + off;
            return (a ? 39 : 12) + off;
        }
        if (a) return 28 + off;
        // The two half-on-alpha kinds exist for the 50 class alone, without depth or ALPHA. If
        // both flags are set, the zero-alpha one wins.
        if (lucent == 2) {
            if (flags & SHAPE_FLAG_HALF_ON_ZERO_ALPHA) return 35;
            if (flags & SHAPE_FLAG_HALF_ON_ALPHA) return 34;
        }
        return 5 + off;
    }
    // Darkening has no alpha variants, so ALPHA is ignored here.
    if (flags & SHAPE_FLAG_DARKEN) {
        if (z == Depth::Write) return 20;
        if (z == Depth::Read) return 10;
        return 3;
    }
    // With a depth flag set, PLAIN is passed over and the shape gets the transparent blitter of
    // that depth group.
    if ((flags & SHAPE_FLAG_PLAIN) && z == Depth::None) return a ? 25 : 1;
    if (z == Depth::Read) return a ? 37 : 9;
    if (z == Depth::Write) return a ? 46 : 19;
    // Reached just when no depth flag is set. These three come before the ALPHA test, so they win
    // over that flag.
    if (flags & SHAPE_FLAG_WRITE_ALPHA) return 31;
    if (flags & SHAPE_FLAG_MULT_WRITE_ALPHA) return 32;
    if (flags & SHAPE_FLAG_ALPHA_BLEND) return 33;
    return a ? 26 : 2;
}

// The same order of rules as Blitter_Slot with the RLE numbers: REMAP with ZREAD gives 8, and with
// ALPHA added 28. PLAIN, the alpha-writing flags and the half-on-alpha flags do not affect the
// result.
int ConvertClass::RLEBlitter_Slot(ShapeFlags_Type flags) {
    const Depth z = Depth_Of(flags);
    const bool a = (flags & SHAPE_FLAG_ALPHA) != 0;
    if (flags & SHAPE_FLAG_REMAP) {
        if (z == Depth::Write) return a ? 36 : 17;
        if (z == Depth::Read) return a ? 28 : 8;
        return a ? 23 : 3;
    }
    if (int lucent = Lucent_Of(flags)) {
        const int off = lucent - 1;
        if (z == Depth::Write) return (a ? 37 : 19) + off;
        if (z == Depth::Read) {
            if (flags & SHAPE_FLAG_WARP) return (a ? 32 : 13) + off;
            return (a ? 29 : 10) + off;
        }
        return (a ? 24 : 4) + off;
    }
    if (flags & SHAPE_FLAG_DARKEN) {
        if (z == Depth::Write) return 18;
        if (z == Depth::Read) return 9;
        return 2;
    }
    if (z == Depth::Write) return a ? 35 : 16;
    if (z == Depth::Read) return a ? 27 : 7;
    return a ? 22 : 1;
}

// Both creators fill slot 1, element 0, so that one pointer tells whether the set has been built.
// The cast lets the const lookups build it late.
void ConvertClass::Ensure_Blitters() const {
    if (BlitterSlots[0] == nullptr) const_cast<ConvertClass*>(this)->Create_Blitters();
}

// Slot numbers count from 1 and the array from 0, hence the subtraction. The drawer keeps
// ownership of the blitter, and the pointer is good until the blitters are next destroyed.
Blitter* ConvertClass::Blitter_From_Flags(ShapeFlags_Type flags) const {
    Ensure_Blitters();
    return BlitterSlots[Blitter_Slot(flags) - 1];
}

RLEBlitter* ConvertClass::RLEBlitter_From_Flags(ShapeFlags_Type flags) const {
    Ensure_Blitters();
    return RLEBlitterSlots[RLEBlitter_Slot(flags) - 1];
}

// The arguments describe the format the tables are still encoded in, while Pack and the masks come
// from DSurface. DSurface must therefore already hold the new format when this is called.
void ConvertClass::Reinitialize_Hicolor_Tables(int old_red_left, int old_red_right, int old_green_left,
                                               int old_green_right, int old_blue_left, int old_blue_right) {
    for (int i = 0; i < Drawers.Count(); ++i) {
        ConvertClass* drawer = Drawers[i];
        // One-byte drawers hold palette indexes, which do not depend on the screen's pixel format.
        if (drawer->BytesPerPixel != 2) continue;
        // Only the first row is re-encoded; the other rows keep the encoding they were built with.
        unsigned short* row = static_cast<unsigned short*>(drawer->ShadeTable);
        for (int c = 0; c < 256; ++c) {
            const unsigned p = row[c];
            // The right shift brings the channel down to bit 0 and the left shift widens it to
            // eight bits. With shifts of 11 and 3, the pixel 0xF800 gives 31 and then 248; the low
            // bits lost in the first encoding do not come back.
            const unsigned red = ((p >> old_red_right) << old_red_left) & 0xFF;
            const unsigned green = ((p >> old_green_right) << old_green_left) & 0xFF;
            const unsigned blue = ((p >> old_blue_right) << old_blue_left) & 0xFF;
            row[c] = static_cast<unsigned short>(DSurface::Pack(red, green, blue));
        }
        drawer->HalfMask = DSurface::HalfbrightMask;
        drawer->QuarterMask = DSurface::QuarterbrightMask;
        // Blitters were handed the masks by value, so new masks reach them just through a rebuild,
        // after the two assignments above. This also builds the blitters of a drawer that had
        // skipped them.
        drawer->Destroy_Blitters();
        drawer->Create_Blitters();
    }
}
