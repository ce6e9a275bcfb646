// Wide text printed in a text style: the style's font, the printer in a plain colour, formatted
// texts, texts cut at a width and at tab stops, and the bevelled boxes of the controls.
#pragma once

#include <cstddef>
#include <type_traits>

#include "foundation/point.h"
#include "gadgets/textformat.h"

class BitFont;
class ColorScheme;
class Surface;

// The font of a text style: the game has one, whatever the style.
BitFont* Font_From_TPF(unsigned style);
// Prints `text` at `point` within `clip` (the whole surface when null) in the 16-bit colour, over
// the background, in the style. A text given without arguments prints as it stands.
void Fancy_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* clip,
                      Point2D const* point, unsigned colour, unsigned background, unsigned style);

// The format filled with the arguments (Format_Text, into 512 units) and printed; a null format
// prints nothing.
Point2D Fancy_Text_Print_List(unsigned short const* format, Surface* surface, TRect<int> const* clip,
                              Point2D const* point, unsigned colour, unsigned background, unsigned style,
                              TextArg const* args, size_t count);
Point2D Fancy_Text_Print_List(unsigned short const* format, Surface* surface, TRect<int> const* clip,
                              Point2D const* point, ColorScheme const* scheme, unsigned background,
                              unsigned style, TextArg const* args, size_t count);

template <typename F>
inline constexpr bool Is_Text_Format =
    std::is_same_v<std::decay_t<F>, unsigned short const*> ||
    std::is_same_v<std::decay_t<F>, unsigned short*> || std::is_same_v<std::decay_t<F>, WCHAR const*> ||
    std::is_same_v<std::decay_t<F>, WCHAR*>;

// The formatting form, for callers that pass arguments.
template <typename F, typename... Args>
requires(sizeof...(Args) > 0 && Is_Text_Format<F>) Point2D
    Fancy_Text_Print(F format, Surface* surface, TRect<int> const* clip, Point2D const* point,
                     unsigned colour, unsigned background, unsigned style, Args const&... args) {
    TextArg const list[] = {TextArg(args)...};
    return Fancy_Text_Print_List(reinterpret_cast<unsigned short const*>(format), surface, clip, point,
                                 colour, background, style, list, sizeof...(Args));
}
template <typename F, typename... Args>
requires(sizeof...(Args) > 0 && Is_Text_Format<F>) Point2D
    Fancy_Text_Print(F format, Surface* surface, TRect<int> const* clip, Point2D const* point,
                     ColorScheme const* scheme, unsigned background, unsigned style, Args const&... args) {
    TextArg const list[] = {TextArg(args)...};
    return Fancy_Text_Print_List(reinterpret_cast<unsigned short const*>(format), surface, clip, point,
                                 scheme, background, style, list, sizeof...(Args));
}

// Prints the text's tab-separated segments from `point`, each at the next tab stop (offsets from
// the point, rising; `stop_count` of them), cutting it so that nothing ends at or beyond `width`
// pixels from the point. Past the last stop, and without stops, the next offset is 50 × the
// offset + 50. Answers where the last segment was printed, the point when none was.
Point2D Vanquel_Clip_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* clip,
                                Point2D const* point, unsigned colour, unsigned background, unsigned style,
                                int width, int const* stops = nullptr, int stop_count = 0);
Point2D Vanquel_Clip_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* clip,
                                Point2D const* point, ColorScheme const* scheme, unsigned background,
                                unsigned style, int width, int const* stops = nullptr, int stop_count = 0);

// The lines the text takes wrapped at `width_chars` times the width of 'W'; its measured size in
// the outputs (0 for no text or no font).
int Count_Text_Lines(unsigned short const* text, int unused, int width_chars, int* width_out,
                     int* height_out);
// The 16 entries of the font's palette: 0 to 10 clear, 11 to 15 the colour's low byte.
unsigned char* Font_Palette(int colour);

enum BoxStyleEnum {
    BOX_PRESSED = 0,
    BOX_RELEASED = 1,
    BOX_DISABLED_PRESSED = 2,
    BOX_DISABLED_RELEASED = 3,
    BOX_OUTLINE = 4,
    BOX_INSET_OUTLINE = 5,
};
// A bevelled, outlined or filled box on LogicalSurface in the gadgets' colour scheme.
void Draw_Box(TRect<int> const& rect, BoxStyleEnum style, bool fill);

// The scheme the gadgets draw with (the entry their scheme number names), or null.
ColorScheme const* Gadget_Scheme();
// A palette index through the scheme's own drawer, and through the normal drawer.
int Scheme_Pixel(ColorScheme const& scheme, int index);
int Normal_Pixel(int index);
// A colour position of the gadgets' scheme through the normal drawer; 0 without a scheme.
int Scheme_Position_Pixel(int position);
// The scheme of that number, or null.
ColorScheme const* Scheme_By_Number(int number);
// The line height of the style's font, and a text's pixel width in it (0 without a font).
int Font_Line_Height(unsigned style);
int Text_Pixel_Width(unsigned short const* text, unsigned style);
