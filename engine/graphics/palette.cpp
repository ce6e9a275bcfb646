// Colour arithmetic, palette fades and the palette file reader.
#include "graphics/palette.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <objidl.h>
#include <winerror.h>

#include "foundation/filesource.h"

// Provides the colour arithmetic under the palette code and reads palettes from files.
// Whole-palette fades apply RGBClass::Adjust entry by entry, and the nearest-colour search ranks
// entries by RGBClass::Difference. Load_Palette fetches a file's bytes and passes them to
// Read_Palette_File, which widens them to eight bits and replaces the caller's palette only on
// success.
const RGBClass BlackColor(0, 0, 0);
const RGBClass WhiteColor(255, 255, 255);
#if TV2_EDITION_QM
const RGBClass GreyColor(127, 127, 127);
const RGBClass RedColor(255, 0, 0);
const RGBClass GreenColor(0, 255, 0);
const RGBClass BlueColor(0, 0, 255);
const RGBClass CyanColor(0, 255, 255);
const RGBClass MagentaColor(255, 0, 255);
const RGBClass YellowColor(255, 255, 0);
#endif
const HSVClass HSVClass::BlackColor(0, 0, 0);

namespace {

// c + (t - c) * r / 256, truncating toward zero, kept in 8 bits.
unsigned char Step_Toward(unsigned char c, unsigned char t, int r) {
    // With r at most 255 the target may not quite be reached: 0 towards 255 ends at 254, and 1
    // towards 0 stays 1.
    return static_cast<unsigned char>(c + ((int(t) - int(c)) * r) / 256);
}

// Limits before converting, since casting an out-of-range float to a byte is undefined. Fractions
// are dropped, so 127.5 becomes 127.
unsigned char Clamp_Channel(float v) {
    if (v < 0.0f) return 0;
    if (v > 255.0f) return 255;
    return static_cast<unsigned char>(v);
}

int Abs(int v) {
    return v < 0 ? -v : v;
}

} // namespace

void RGBClass::Adjust(int ratio, RGBClass const& target) {
    // Only the low eight bits count, so a ratio of 256 is 0 and leaves the colour unchanged rather
    // than completing the fade.
    const int r = ratio & 0xFF;
    Red = Step_Toward(Red, target.Red, r);
    Green = Step_Toward(Green, target.Green, r);
    Blue = Step_Toward(Blue, target.Blue, r);
}

// A weighted sum in which green counts most and red least. It runs from 0 for equal colours to
// 2295 between black and white.
int RGBClass::Difference(RGBClass const& other) const {
    return 2 * Abs(int(Red) - other.Red) + 4 * Abs(int(Green) - other.Green) +
           3 * Abs(int(Blue) - other.Blue);
}

// A t of 0 gives a and 1 gives b; values outside that range extrapolate and are then clamped per
// channel.
void RGBClass::Lerp(RGBClass const& a, RGBClass const& b, float t) {
    const float u = 1.0f - t;
    Red = Clamp_Channel(float(a.Red) * u + float(b.Red) * t);
    Green = Clamp_Channel(float(a.Green) * u + float(b.Green) * t);
    Blue = Clamp_Channel(float(a.Blue) * u + float(b.Blue) * t);
}

void RGBClass::Set(RGBClass const& other, float scale) {
    Red = Clamp_Channel(scale * float(other.Red));
    Green = Clamp_Channel(scale * float(other.Green));
    Blue = Clamp_Channel(scale * float(other.Blue));
}

RGBClass::operator HSVClass() const {
    const unsigned r = Red, g = Green, b = Blue;
    unsigned max = r > g ? r : g;
    if (b > max) max = b;
    unsigned min = r < g ? r : g;
    if (b < min) min = b;
    // Black has no hue or saturation, and leaving here keeps max from being a zero divisor below.
    if (max == 0) return HSVClass(0, 0, 0);
    const unsigned delta = max - min;
    const unsigned saturation = delta * 255 / max;
    unsigned hue = 0;
    // Saturation is 0 exactly when the three channels are equal, so this also keeps delta from
    // being a zero divisor. Greys get hue 0.
    if (saturation != 0) {
        const unsigned rc = (max - r) * 255 / delta;
        const unsigned gc = (max - g) * 255 / delta;
        const unsigned bc = (max - b) * 255 / delta;
        unsigned h;
        // The hue circle is six sectors of 256 steps, divided by six to fit a byte. Pure green
        // gives (256 + 255) / 6 = 85 and pure blue (768 + 255) / 6 = 170. Pure red gives (1280 +
        // 255) / 6 = 255, the top of the range rather than 0.
        if (max == r)
            h = min == g ? 5 * 256 + bc : 256 - gc;
        else if (max == g)
            h = r < b ? 3 * 256 - bc : 256 + rc;
        else
            h = min == r ? 3 * 256 + gc : 5 * 256 - rc;
        hue = h / 6;
    }
    return HSVClass(static_cast<unsigned char>(hue), static_cast<unsigned char>(saturation),
                    static_cast<unsigned char>(max));
}

HRESULT RGBClass::Save(IStream* stream) const {
    if (stream == nullptr) return E_POINTER;
    unsigned char bytes[3] = {Red, Green, Blue};
    return tv2port::typed_write(stream, bytes, 3, nullptr);
}

HRESULT RGBClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    unsigned char bytes[3];
    ULONG got = 0;
    HRESULT result = tv2port::typed_read(stream, bytes, 3, &got);
    if (SUCCEEDED(result) && got != 3) result = STG_E_READFAULT; // a short read keeps the colour
    if (SUCCEEDED(result)) {
        Red = bytes[0];
        Green = bytes[1];
        Blue = bytes[2];
    }
    return result;
}

HSVClass::operator RGBClass() const {
    const int hue = Hue, sat = Saturation, v = Value;
    // Splits the hue into a sector and a position f within it, from 0 to 254. Hue 100 gives 600,
    // which is sector 2 with f = 90.
    const int sector = hue * 6 / 255;
    const int f = hue * 6 - sector * 255;
    // p is the weakest channel, q falls as f grows and t rises. Hue 85 at full saturation and
    // value gives sector 2, f = 0 and p = t = 0, which is pure green again.
    const int p = v * (255 - sat) / 255;
    const int q = v * (255 - f * sat / 255) / 255;
    const int t = v * (255 - (255 - f) * sat / 255) / 255;
    int r, g, b;
    switch (sector) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        r = v, g = t, b = p;
        break; // hue 255: f is 0, so t is p
    }
    return RGBClass(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                    static_cast<unsigned char>(b));
}

// Hue moves along the plain number line, not round the circle: from 250 halfway to 10 it lands on
// 130.
void HSVClass::Adjust(int ratio, HSVClass const& target) {
    const int r = ratio & 0xFF;
    Value = Step_Toward(Value, target.Value, r);
    Saturation = Step_Toward(Saturation, target.Saturation, r);
    Hue = Step_Toward(Hue, target.Hue, r);
}

// A squared distance with equal weights, so its values cannot be compared with those of
// RGBClass::Difference.
int HSVClass::Difference(HSVClass const& other) const {
    const int h = int(Hue) - other.Hue, s = int(Saturation) - other.Saturation, v = int(Value) - other.Value;
    return h * h + s * s + v * v;
}

PaletteClass::PaletteClass(RGBClass const& colour) {
    for (RGBClass& entry : Palette) entry = colour;
}

// Takes full eight-bit channels from a buffer of at least PALETTE_SIZE bytes; values from a
// palette file must be widened first, as Read_Palette_File does.
PaletteClass::PaletteClass(unsigned char const* bytes) {
    std::memcpy(Palette, bytes, PALETTE_SIZE);
}

PaletteClass::PaletteClass(PaletteClass const& other) {
    std::memcpy(Palette, other.Palette, PALETTE_SIZE);
}

PaletteClass& PaletteClass::operator=(PaletteClass const& other) {
    // memcpy must not be given overlapping blocks, hence the check for self-assignment.
    if (this != &other) std::memcpy(Palette, other.Palette, PALETTE_SIZE);
    return *this;
}

bool PaletteClass::operator==(PaletteClass const& other) const {
    return this == &other || std::memcmp(Palette, other.Palette, PALETTE_SIZE) == 0;
}

void PaletteClass::Adjust(int ratio) {
    for (RGBClass& entry : Palette) entry.Adjust(ratio, BlackColor);
}

void PaletteClass::Adjust(int ratio, PaletteClass const& target) {
    for (int i = 0; i < COLOR_COUNT; ++i) Palette[i].Adjust(ratio, target.Palette[i]);
}

// The mask needs COLOR_COUNT entries, and any nonzero byte selects its colour for the fade to
// black.
void PaletteClass::Partial_Adjust(int ratio, char const* mask) {
    for (int i = 0; i < COLOR_COUNT; ++i)
        if (mask[i] != 0) Palette[i].Adjust(ratio, BlackColor);
}

void PaletteClass::Partial_Adjust(int ratio, PaletteClass const& target, char const* mask) {
    for (int i = 0; i < COLOR_COUNT; ++i)
        if (mask[i] != 0) Palette[i].Adjust(ratio, target.Palette[i]);
}

int PaletteClass::Closest_Color(RGBClass const& colour) const {
    int best = 0;
    int best_difference = 0x7FFFFFFF;
    for (int i = 0; i < COLOR_COUNT; ++i) {
        const int difference = Palette[i].Difference(colour);
        // The first of several equal matches wins, so a duplicated colour resolves to its lowest
        // index. Entry 0 is a candidate like the rest.
        if (difference < best_difference) {
            best = i;
            best_difference = difference;
        }
    }
    return best;
}

bool Read_Palette_File(void const* data, size_t size, PaletteClass& palette, char const* name) {
    if (data == nullptr || size < PaletteClass::PALETTE_SIZE) {
        std::fprintf(stderr, "graphics: palette %s holds %zu bytes, fewer than %d\n", name ? name : "?",
                     data ? size : 0, int(PaletteClass::PALETTE_SIZE));
        return false;
    }
    unsigned char bytes[PaletteClass::PALETTE_SIZE];
    std::memcpy(bytes, data, sizeof bytes);
    // File channels are taken as six-bit values: 63 becomes 252, the brightest a loaded palette
    // can hold, and the top two bits of a larger byte are lost.
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(b << 2);
    palette = PaletteClass(bytes);
    return true;
}

bool Load_Palette(char const* name, PaletteClass& palette) {
    std::vector<unsigned char> contents;
    // Anything past the first 768 bytes is not read; a palette file is never this large.
    constexpr size_t limit = 1 << 20;
    // The null tests come first because the read goes through both pointers' values. On failure
    // the caller's palette keeps its colours.
    if (FoundationFiles == nullptr || name == nullptr ||
        !FoundationFiles->Read_File(name, false, contents, limit)) {
        std::fprintf(stderr, "graphics: palette %s is not available\n", name ? name : "?");
        return false;
    }
    return Read_Palette_File(contents.data(), contents.size(), palette, name);
}
