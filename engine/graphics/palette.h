// Colours and palettes: a 24-bit colour, its hue-saturation-value form, the 256-entry palette
// with its fades and nearest-entry search, and the reader of palette files.
#pragma once

#include <cstddef>

#include "originalsave.h"
#include "windef.h"

struct IStream;
class HSVClass;

class RGBClass {
public:
    RGBClass() : Red(0), Green(0), Blue(0) {}
    RGBClass(unsigned char red, unsigned char green, unsigned char blue)
        : Red(red), Green(green), Blue(blue) {}

    bool operator==(RGBClass const& other) const {
        return Red == other.Red && Green == other.Green && Blue == other.Blue;
    }
    bool operator!=(RGBClass const& other) const { return !(*this == other); }

    void Adjust(int ratio, RGBClass const& target);
    int Difference(RGBClass const& other) const;
    void Lerp(RGBClass const& a, RGBClass const& b, float t);
    void Set(RGBClass const& other, float scale);
    operator HSVClass() const;

    // The three bytes as they stand; the result is the stream's.
    HRESULT Save(IStream* stream) const;
    HRESULT Load(IStream* stream);

    unsigned char Red;
    unsigned char Green;
    unsigned char Blue;
};
static_assert(sizeof(RGBClass) == 3, "colours are packed byte triples");
TV2_ORIGINAL_NAME(RGBClass, "RGBClass");

class HSVClass {
public:
    HSVClass() : Hue(0), Saturation(0), Value(0) {}
    HSVClass(unsigned char hue, unsigned char saturation, unsigned char value)
        : Hue(hue), Saturation(saturation), Value(value) {}

    bool operator==(HSVClass const& other) const {
        return Hue == other.Hue && Saturation == other.Saturation && Value == other.Value;
    }
    bool operator!=(HSVClass const& other) const { return !(*this == other); }

    void Adjust(int ratio, HSVClass const& target);
    int Difference(HSVClass const& other) const;
    operator RGBClass() const;

    static const HSVClass BlackColor;

    unsigned char Hue;
    unsigned char Saturation;
    unsigned char Value;
};
static_assert(sizeof(HSVClass) == 3, "colours are packed byte triples");

extern const RGBClass BlackColor;
extern const RGBClass WhiteColor;
#if TV2_EDITION_QM
// The expansion's further colour constants.
extern const RGBClass GreyColor;
extern const RGBClass RedColor;
extern const RGBClass GreenColor;
extern const RGBClass BlueColor;
extern const RGBClass CyanColor;
extern const RGBClass MagentaColor;
extern const RGBClass YellowColor;
#endif

class PaletteClass {
public:
    enum { COLOR_COUNT = 256, PALETTE_SIZE = COLOR_COUNT * 3 };

    PaletteClass() {}
    explicit PaletteClass(RGBClass const& colour);
    // The 768 bytes as they stand, unscaled.
    explicit PaletteClass(unsigned char const* bytes);
    PaletteClass(PaletteClass const& other);
    PaletteClass& operator=(PaletteClass const& other);

    bool operator==(PaletteClass const& other) const;
    bool operator!=(PaletteClass const& other) const { return !(*this == other); }

    RGBClass& operator[](int index) { return Palette[index & 0xFF]; }
    RGBClass const& operator[](int index) const { return Palette[index & 0xFF]; }

    void Adjust(int ratio);
    void Adjust(int ratio, PaletteClass const& target);
    void Partial_Adjust(int ratio, char const* mask);
    void Partial_Adjust(int ratio, PaletteClass const& target, char const* mask);
    int Closest_Color(RGBClass const& colour) const;

    RGBClass Palette[COLOR_COUNT];
};
static_assert(sizeof(PaletteClass) == 768, "a palette is 768 contiguous bytes");

// A palette file's first 768 bytes of 6-bit channels, each multiplied by 4 in 8 bits. A file
// under 768 bytes is refused with a log line naming it, and the palette is left as it was.
bool Read_Palette_File(void const* data, size_t size, PaletteClass& palette, char const* name);
// The same through the engine's file source.
bool Load_Palette(char const* name, PaletteClass& palette);
