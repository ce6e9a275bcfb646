// The text styles' font and the plain-colour printer over the graphics foundation's printers.
#include "gadgets/textprint.h"

#include "graphics/bitfont.h"
#include "graphics/textprint.h"

BitFont* Font_From_TPF(unsigned) {
    return BitFont::Instance;
}

void Fancy_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* clip,
                      Point2D const* point, unsigned colour, unsigned background, unsigned style) {
    Simple_Text_Print(text, surface, clip, point, colour, background, style);
}
