// Text printed in the game's one font: placed in a window, justified on a point, over a plain or
// darkened box, in a colour or a scheme's base colour. Every text is 16-bit wide.
#pragma once

#include <windows.h>

#include "foundation/point.h"

class BitFont;
class ColorScheme;
class Surface;

// The justification and background bits the printers act on; the rest are passed through.
enum : unsigned {
    TPF_CENTERED = 0x0100,
    TPF_RIGHT_ALIGNED = 0x0200,
    TPF_SOLID_BACKGROUND = 0x0400,
    TPF_SHADED_BACKGROUND = 0x8000,
};

// Prints `text` at the window's origin plus `point`, clipped to the window (the surface's whole
// rectangle when null), in the 16-bit pixel value `foreground`. Answers the top-left point the
// text was printed at after justification. A null text prints nothing.
Point2D Simple_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* window,
                          Point2D const* point, unsigned foreground, unsigned background, unsigned flags,
                          int extra = 0);
// The same in the scheme's base colour (white without a scheme).
Point2D Simple_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* window,
                          Point2D const* point, ColorScheme const* scheme, unsigned background,
                          unsigned flags, int extra = 0);
// With a scheme index other than -1 the foreground is that scheme's base colour.
Point2D Plain_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* window,
                         Point2D const* point, unsigned foreground, unsigned background, unsigned flags,
                         int scheme_index, int extra = 0);
// The callers format their texts first: a '%' in a text prints as itself.
void Fancy_Text_Print(WCHAR const* text, Surface* surface, TRect<int> const* rect, Point2D const* point,
                      ColorScheme* scheme, unsigned background, int flags);
// The box the text takes printed at `point` with the justification bits of `flags`, grown by the
// margins on each side.
TRect<int> Drawing_GetTextDimensions(unsigned short const* text, Point2D const& point, unsigned short flags,
                                     int horizontal_margin, int vertical_margin);
// A scheme's base colour as a pixel of the current 16-bit format.
unsigned Scheme_Text_Colour(ColorScheme const* scheme);
// A 16-bit copy of `text` in `out` (cut to fit, terminated); an empty text for null.
void Copy_Wide_Text(unsigned short* out, int size, WCHAR const* text);
void Copy_Wide_Text(unsigned short* out, int size, wchar_t const* text);
