// Wide text printed in a text style: the style's font and the printer, as far as the start-up
// screen uses them.
#pragma once

#include "foundation/point.h"

class BitFont;
class Surface;

// The font of a text style; null when the style has none.
BitFont* Font_From_TPF(unsigned style);
// Prints `text` at `point` within `clip` (the whole surface when null) in the colour, over the
// background, in the style.
void Fancy_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* clip,
                      Point2D const* point, unsigned colour, unsigned background, unsigned style);
