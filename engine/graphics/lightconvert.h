// The lit drawer: a drawer whose 16-bit shade rows carry a red, green and blue tint, retinted in
// place when the map lighting or a full-screen lighting mode changes.
#pragma once

#include "graphics/convert.h"

class PaletteClass;
class Surface;

class LightConvertClass : public ConvertClass {
public:
    LightConvertClass(PaletteClass const& source, PaletteClass const& target, Surface const& surface, int red,
                      int green, int blue, bool skip_blitters, bool* mask, int shade_count);
    ~LightConvertClass() override;

    // Red -1 takes the stored tint: the override tint when override is set, else the own tint.
    virtual void Apply_Tint(int red, int green, int blue, bool override);

    PaletteClass const* SourcePalette;
    PaletteClass const* TargetPalette;
    bool* TintMask;
    int RefCount;
    int TintRed;
    int TintGreen;
    int TintBlue;
    int OverrideRed;
    int OverrideGreen;
    int OverrideBlue;
    bool IsOverridden;
};

// The full-screen lighting mode in force and its tint in thousandths; false while none runs.
// The storm first, then the nuke flash (or the chrono effect), then the dominator.
bool Lighting_Mode_Tint(int& red, int& green, int& blue);
// Who knows the lighting modes: the world effects, once they are part of the program.
extern bool (*Lighting_Mode_Source)(int& red, int& green, int& blue);

// One shade row of 256 entries in each pixel layout; factors are 16.16 fixed point.
void Adjust_Color_555(PaletteClass const& palette, unsigned short* row, int red, int green, int blue,
                      int neutral, bool const* mask);
void Adjust_Color_556(PaletteClass const& palette, unsigned short* row, int red, int green, int blue,
                      int neutral, bool const* mask);
void Adjust_Color_565(PaletteClass const& palette, unsigned short* row, int red, int green, int blue,
                      int neutral, bool const* mask);
void Adjust_Color_655(PaletteClass const& palette, unsigned short* row, int red, int green, int blue,
                      int neutral, bool const* mask);

// Every entry set: every colour takes the tint. A value of the executable in the expansion.
extern bool _default_mask[256];
// The primary surface's pixel layout (0 555, 1 556, 2 565, 3 655), -1 until the first drawer.
extern int PrimaryColorMode;
