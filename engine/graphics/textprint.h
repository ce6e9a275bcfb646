// Text printed in the game's fonts and colour schemes.
#pragma once

#include <windows.h>

#include "foundation/point.h"

class ColorScheme;
class Surface;

// Prints wide text into a surface rectangle at a point, in a colour scheme (null: the gadgets')
// over a background colour, with the text-print flags.
void Fancy_Text_Print(WCHAR const* text, Surface* surface, TRect<int> const* rect, Point2D const* point,
                      ColorScheme* scheme, unsigned background, int flags);
