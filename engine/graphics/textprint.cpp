// The text printers over the one font and its printer: measure, justify, fill or darken the box,
// clip to the window, print.
#include "graphics/textprint.h"

#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"

namespace textprint_detail {

// Gives Simple_Text_Print a valid pointer to measure when the text is null.
unsigned short const EMPTY[1] = {0};

} // namespace textprint_detail

// A null scheme gives white, so callers need no check of their own.
unsigned Scheme_Text_Colour(ColorScheme const* scheme) {
    if (scheme == nullptr) return DSurface::Pack(255, 255, 255);
    RGBClass const rgb = scheme->BaseColor;
    return DSurface::Pack(rgb.Red, rgb.Green, rgb.Blue);
}

// Returns the aligned position in surface coordinates. With a window at 100, 50, a point of 10, 5
// and centred text 40 wide, x is 100 + 10 - 20 = 90 and y is 55. The unnamed background and last
// arguments are ignored.
Point2D Simple_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* window,
                          Point2D const* point, unsigned foreground, unsigned, unsigned flags, int) {
    Point2D const at = point != nullptr ? *point : Point2D{0, 0};
    // With no surface the point comes back as given, without window offset or alignment.
    if (surface == nullptr) return at;
    TRect<int> const rect = window != nullptr ? *window : surface->Get_Rect();
    int x = rect.X + at.X;
    int const y = rect.Y + at.Y;
    BitFont* const font = BitFont::Instance;
    // A null text measures as an empty one and prints nothing.
    unsigned short const* const shown = text != nullptr ? text : textprint_detail::EMPTY;
    // Zero sizes stand when there is no font, so the box below is still defined, at 2 by 2.
    int w = 0, h = 0;
    if (font != nullptr) font->GetTextDimension(shown, &w, &h, rect.Width);
    // The point marks the middle or right edge of the text. Centring is tested first and wins if
    // both flags are set.
    if (flags & TPF_CENTERED)
        x -= w / 2;
    else if (flags & TPF_RIGHT_ALIGNED)
        x -= w;
    // One pixel of border on each side: 40 by 12 text at 90, 55 gives 89, 54, 42, 14.
    TRect<int> const box{x - 1, y - 1, w + 2, h + 2};
    if (flags & TPF_SHADED_BACKGROUND)
        surface->Fill_Rect_Trans(box, RGBClass(0, 0, 0), 60);
    else if (flags & TPF_SOLID_BACKGROUND)
        surface->Fill_Rect(box, 0);
    // Checked after the background, so a null text can still get its box.
    if (font == nullptr || BitText::Instance == nullptr || text == nullptr) return Point2D{x, y};
    font->SetClipMode(true);
    // Turns sizes into edges: a window of 100, 50, 200, 20 becomes 100, 50, 300, 70. The font is
    // shared, so clipping, bounds and colour are set before each print and remain set afterwards.
    LTRBStruct const bounds{rect.X, rect.Y, rect.X + rect.Width, rect.Y + rect.Height};
    font->SetBounds(&bounds);
    font->SetColor((unsigned short)foreground);
    BitText::Instance->Print(font, surface, text, x, y, 0, 0);
    return Point2D{x, y};
}

Point2D Simple_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* window,
                          Point2D const* point, ColorScheme const* scheme, unsigned background,
                          unsigned flags, int extra) {
    return Simple_Text_Print(text, surface, window, point, Scheme_Text_Colour(scheme), background, flags,
                             extra);
}

Point2D Plain_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* window,
                         Point2D const* point, unsigned foreground, unsigned background, unsigned flags,
                         int scheme_index, int extra) {
    // An index of -1, one out of range or an empty slot keeps the caller's foreground. The range
    // tests must precede the lookup.
    if (scheme_index != -1 && scheme_index >= 0 && scheme_index < ColorSchemes.Count() &&
        ColorSchemes[scheme_index] != nullptr)
        foreground = Scheme_Text_Colour(ColorSchemes[scheme_index]);
    return Simple_Text_Print(text, surface, window, point, foreground, background, flags, extra);
}

// The size counts elements including the terminator: with 4, HELLO becomes HEL. A null text gives
// an empty string.
void Copy_Wide_Text(unsigned short* out, int size, WCHAR const* text) {
    if (out == nullptr || size <= 0) return;
    int i = 0;
    for (; text != nullptr && i < size - 1 && text[i] != 0; ++i) out[i] = (unsigned short)text[i];
    out[i] = 0;
}

// Where wchar_t is wider than 16 bits, the cast keeps only the low 16.
void Copy_Wide_Text(unsigned short* out, int size, wchar_t const* text) {
    if (out == nullptr || size <= 0) return;
    int i = 0;
    for (; text != nullptr && i < size - 1 && text[i] != 0; ++i) out[i] = (unsigned short)text[i];
    out[i] = 0;
}

void Fancy_Text_Print(WCHAR const* text, Surface* surface, TRect<int> const* rect, Point2D const* point,
                      ColorScheme* scheme, unsigned background, int flags) {
    // The formatting buffer's size: 511 characters and the terminator.
    unsigned short copy[512];
    Copy_Wide_Text(copy, 512, text);
    // Null is passed on as null, not as the empty copy, so the print step is skipped.
    Simple_Text_Print(text != nullptr ? copy : nullptr, surface, rect, point, scheme, background,
                      unsigned(flags));
}

// Measures without drawing, as a single line. Centred text 41 wide at 100, 40, with line height 12
// and margins 4 and 2, gives 76, 38, 49, 16.
TRect<int> Drawing_GetTextDimensions(unsigned short const* text, Point2D const& point, unsigned short flags,
                                     int horizontal_margin, int vertical_margin) {
    BitFont const* const font = BitFont::Instance;
    int const width = font != nullptr && text != nullptr ? font->String_Pixel_Width(text) : 0;
    int const line = font != nullptr && font->Has_Data() ? font->Get_Line_Height() : 0;
    int shift = 0;
    if (flags & TPF_CENTERED)
        shift = width / 2;
    else if (flags & TPF_RIGHT_ALIGNED)
        shift = width;
    return TRect<int>{point.X - shift - horizontal_margin, point.Y - vertical_margin,
                      width + 2 * horizontal_margin, line + 2 * vertical_margin};
}
