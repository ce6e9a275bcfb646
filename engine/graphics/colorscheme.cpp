// Colour schemes, their list and the remap ramp their drawers are built from.
#include "graphics/colorscheme.h"

#include <cstring>
#include <strings.h>

#include "foundation/fastmath.h"
#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"

// Turns a base colour into a run of sixteen palette entries and builds a drawer from the result. A
// scheme made with add set joins the shared list, which the lookups scan by name and shade count
// together, and the destructor takes the scheme off it. Build_Light_Converter does the palette
// work both for a new scheme and for a later rebuild with other light levels. A scheme owns its
// name copy and its drawer.
DynamicVectorClass<ColorScheme*> ColorSchemes;

// Entries 0 to 239 and 255 are true, 240 to 254 false; the table goes to each scheme's drawer as
// its mask.
bool _indexes[256] = {
#define TV2_ON_16                                                                                            \
    true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true
    TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16,
    TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, false,
    false,     false,     false,     false,     false,     false,     false,     false,
    false,     false,     false,     false,     false,     false,     true,
#undef TV2_ON_16
};

namespace {

const int Fixed_Indices[ColorScheme::INDEX_COUNT] = {16, 15, 25, 24, 22, 16, 19, 16, 16, 21};

char* Copy_Name(char const* name) {
    if (name == nullptr) return nullptr;
    const std::size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

bool Same_Name(char const* a, char const* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return strcasecmp(a, b) == 0;
}

// The ID is the count just after adding, so it runs from 1 while list positions run from 0: the
// first scheme has ID 1 at position 0.
void Register(ColorScheme* scheme) {
    ColorSchemes.Add(scheme);
    scheme->ID = ColorSchemes.Count();
}

} // namespace

// Built on first use, so a scheme made during static initialisation still finds it. Its two bytes
// per pixel are what matters, not its single pixel.
Surface& Scheme_Surface() {
    static BSurface surface(1, 1, 2);
    return surface;
}

ColorScheme::ColorScheme()
    : ID(0), RemapPalette(), Name(nullptr), BaseColor(0, 0, 0), Drawer(nullptr), Mode(1), Indices() {
    Register(this);
}

// With add false the ID stays 0 and the lookups cannot find the scheme.
ColorScheme::ColorScheme(char const* name, HSVClass& colour, PaletteClass const& palette,
                         PaletteClass const& palette2, int shade_count, bool add)
    : ID(0), RemapPalette(), Name(Copy_Name(name)), BaseColor(colour), Drawer(nullptr), Mode(shade_count),
      Indices() {
    for (int i = 0; i < INDEX_COUNT; ++i) Indices[i] = Fixed_Indices[i];
    Drawer = Build_Light_Converter(colour, palette, palette2, &RemapPalette, Scheme_Surface(), shade_count,
                                   1000, 1000, 1000, _indexes);
    if (add) Register(this);
}

ColorScheme::~ColorScheme() {
    delete[] Name;
    delete Drawer;
    ColorSchemes.Delete(this);
}

// The old drawer is deleted first, so pointers to it taken earlier must be fetched again. Colour
// and shade count stay those of construction.
void ColorScheme::Build_Light_Converters(PaletteClass const& palette, PaletteClass const& palette2, int red,
                                         int green, int blue) {
    delete Drawer;
    Drawer = Build_Light_Converter(BaseColor, palette, palette2, &RemapPalette, Scheme_Surface(), Mode, red,
                                   green, blue, _indexes);
}

bool ColorScheme::operator==(ColorScheme const& other) const {
    return Same_Name(Name, other.Name);
}

// A match is returned as it stands, without comparing its colour or palettes with the arguments.
int ColorScheme::Find_Or_Make(char const* name, HSVClass& colour, PaletteClass const& palette,
                              PaletteClass const& palette2, int shade_count) {
    const int found = Fetch_Scheme_Index_By_Name(name, shade_count);
    if (found != -1) return found;
    ColorScheme* scheme = new ColorScheme(name, colour, palette, palette2, shade_count, true);
    const int position = ColorSchemes.ID(scheme);
    // A scheme that did not get into the list has no position to return, so it is deleted here.
    if (position == -1) {
        delete scheme;
        return -1;
    }
    return position;
}

int Fetch_Scheme_Index_By_Name(char const* name, int shade_count) {
    for (int i = 0; i < ColorSchemes.Count(); ++i) {
        ColorScheme const* scheme = ColorSchemes[i];
        if (scheme->Mode == shade_count && Same_Name(scheme->Name, name)) return i;
    }
    return -1;
}

ColorScheme* Fetch_Scheme_By_Name(char const* name, int shade_count) {
    const int index = Fetch_Scheme_Index_By_Name(name, shade_count);
    return index == -1 ? nullptr : ColorSchemes[index];
}

LightConvertClass* Build_Light_Converter(HSVClass& colour, PaletteClass const& base,
                                         PaletteClass const& target, PaletteClass* remap,
                                         Surface const& surface, int shade_count, int red, int green,
                                         int blue, bool* mask) {
    const double first_saturation = 0.8726646259971648; // 50 degrees
    const double first_value = 0.19634954084936207;     // 11.25 degrees
    const double ramp_value = 0.3490658503988659;       // 20 degrees
    const double saturation_step = 0.046542113386515455;
    const double value_step = 0.08144869842640204;
    *remap = base;
    HSVClass shade(colour.Hue,
                   static_cast<unsigned char>(colour.Saturation * fastmath::sin(first_saturation)),
                   static_cast<unsigned char>(colour.Value * fastmath::cos(first_value)));
    (*remap)[16] = RGBClass(shade);
    // The angles reach 90 degrees at step 15: saturation climbs to the full base value while
    // brightness falls to about zero. With a base value of 200, entry 16 has about 196 and entry
    // 31 about 0.
    for (int i = 1; i < 16; ++i) {
        const double s = fastmath::sin(first_saturation + i * saturation_step);
        const double v = fastmath::cos(ramp_value + i * value_step);
        // Rounding near 90 degrees can make the cosine slightly negative, and a negative double
        // must not be converted to an unsigned byte.
        HSVClass step(colour.Hue, static_cast<unsigned char>(colour.Saturation * s),
                      static_cast<unsigned char>(v > 0 ? colour.Value * v : 0.0));
        (*remap)[16 + i] = RGBClass(step);
    }
    return new LightConvertClass(*remap, target, surface, red, green, blue, false, mask, shade_count);
}

// For "AB", 65 % 31 is 3, then (3 * 26 + 66) % 31 is 20. Null and empty names give 0.
int SchemeHash(char const* name) {
    // The remainder takes the dividend's sign, so bytes of 0x80 and above could give a negative
    // bucket; it is moved into 0 to 30.
    int h = 0;
    for (char const* p = name; p != nullptr && *p != '\0'; ++p) {
        h = (h * 26 + static_cast<signed char>(*p)) % 31;
    }
    if (h < 0) h += 31;
    return h;
}
