// Remap tables that move every palette colour towards one colour (fading) or towards one colour
// per listed source colour (translucency), and in-place conversions of packed pixel arrays.
#pragma once

class PaletteClass;

// One translucency list entry: pixels of `SourceColor` blend towards `DestColor` by
// `Fraction` / 256.
struct TLucentType {
    unsigned char SourceColor;
    unsigned char DestColor;
    unsigned char Fraction;
    unsigned char Pad;
};
static_assert(sizeof(TLucentType) == 4, "list entries are 4 bytes");

// Entry 0 stays 0; the destination, null when it is null.
unsigned char* Build_Fading_Table(PaletteClass const& palette, void* dest, int color, int fraction);
// Entry 0 is remapped as well.
unsigned char* Make_Fading_Table(PaletteClass const& palette, void* dest, int color, int fraction);
// Remaps entries 1 to 240 into colours 240 to 254 only; 0 and 241 to 255 stay.
unsigned char* Vanquel_Build_Fading_Table(PaletteClass const& palette, void* dest, int color, int fraction);

// 256 index bytes (the row made for each colour, or 0xFF), then one 256-byte row per entry.
long Translucent_Table_Size(int count);
// A new block (the caller's, delete[]) when `dest` is null; null when that fails. With no list
// or no entries the destination is handed back untouched.
unsigned char* Build_Translucent_Table(PaletteClass const& palette, TLucentType const* list, int count,
                                       void* dest);
unsigned char* Vanquel_Build_Translucent_Table(PaletteClass const& palette, TLucentType const* list, int count,
                                               void* dest);

// In place: the low three bits of every byte of `count` 3-byte pixels cleared.
unsigned char* rgb24_clamp(unsigned char* bytes, int count);
// In place over 4-byte pixels: bytes 0 to 2 clamped as above; the address after the last pixel.
unsigned char* rgb32_to_rgb24_clamped(unsigned char* bytes, int count);
// a × b × c pixels of red, green, blue into 15-bit pixels packed from the start.
unsigned char* rgb24_to_rgb555(unsigned char* bytes, int a, int b, int c);
// a × b × c pixels of key, red, green, blue into 15-bit pixels; bit 15 where `keep` is 0 and the
// key byte is 0.
unsigned char* rgb24_to_rgb1555(unsigned char* bytes, int a, int b, int c, int keep);
// a × b × c 4-byte pixels into 3 bytes each (the first byte dropped); the address after the
// last output byte.
unsigned char* rgb32_to_rgb24(unsigned char* bytes, int a, int b, int c);

#if TV2_EDITION_QM
namespace Drawing {
// One colour in the display's 16-bit pixel format.
int RGB_To_Int(int red, int green, int blue);
} // namespace Drawing
#endif
