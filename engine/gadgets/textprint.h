// Wide text printed in a text style: the style's font and the printer in a plain colour.
#pragma once

#include "foundation/point.h"

class BitFont;
class Surface;

// The font of a text style: the game has one, whatever the style.
BitFont* Font_From_TPF(unsigned style);
// Prints `text` at `point` within `clip` (the whole surface when null) in the 16-bit colour, over
// the background, in the style. The callers format their texts first.
void Fancy_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* clip,
                      Point2D const* point, unsigned colour, unsigned background, unsigned style);
