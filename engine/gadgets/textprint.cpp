// The text styles' font, the plain-colour and formatting printers, the printer that cuts at a
// width and tab stops, the line count, the font palette and the controls' boxes.
#include "gadgets/textprint.h"

#include "gadgets/gadget.h"
#include "graphics/bitfont.h"
#include "graphics/convert.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "graphics/textprint.h"

namespace {

// The printers' buffers: 511 characters and the terminator.
enum { TEXT_BUFFER = 512 };

} // namespace

// Prints wide text and draws the controls' boxes, turning colour schemes and palette indices into
// surface pixels on the way. The text printers all end in Simple_Text_Print, the formatting ones
// after Format_Text has filled a local buffer, and the scheme forms only resolve a colour and pass
// on to the plain-colour ones. Index lookups go through Drawer_Pixel, with either the scheme's
// drawer or the normal one. Measurements and lookups answer 0 or null when their font, drawer or
// scheme is absent, so callers may ask without checking first.
BitFont* Font_From_TPF(unsigned) {
    return BitFont::Instance;
}

void Fancy_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* clip,
                      Point2D const* point, unsigned colour, unsigned background, unsigned style) {
    Simple_Text_Print(text, surface, clip, point, colour, background, style);
}

Point2D Fancy_Text_Print_List(unsigned short const* format, Surface* surface, TRect<int> const* clip,
                              Point2D const* point, unsigned colour, unsigned background, unsigned style,
                              TextArg const* args, size_t count) {
    // A null format still goes to the printer as a null text, so that the answered point comes
    // from the same place as for any other text.
    if (format == nullptr) return Simple_Text_Print(nullptr, surface, clip, point, colour, background, style);
    unsigned short text[TEXT_BUFFER];
    Format_Text(text, TEXT_BUFFER, format, args, count);
    return Simple_Text_Print(text, surface, clip, point, colour, background, style);
}

Point2D Fancy_Text_Print_List(unsigned short const* format, Surface* surface, TRect<int> const* clip,
                              Point2D const* point, ColorScheme const* scheme, unsigned background,
                              unsigned style, TextArg const* args, size_t count) {
    return Fancy_Text_Print_List(format, surface, clip, point, Scheme_Text_Colour(scheme), background, style,
                                 args, count);
}

Point2D Vanquel_Clip_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* clip,
                                Point2D const* point, unsigned colour, unsigned background, unsigned style,
                                int width, int const* stops, int stop_count) {
    Point2D const at = point != nullptr ? *point : Point2D{0, 0};
    if (text == nullptr || width == 0) return at;
    // A copy is needed because terminators are written into the text while its segments are
    // printed. Anything past 511 characters is dropped.
    unsigned short buffer[TEXT_BUFFER];
    int length = 0;
    while (length < TEXT_BUFFER - 1 && text[length] != 0) {
        buffer[length] = text[length];
        ++length;
    }
    buffer[length] = 0;
    BitFont const* const font = BitFont::Instance;

    Point2D result = at;
    // Wide enough for the step past the last stop, which multiplies the offset by 50 before it is
    // compared with the width.
    long long offset = 0;
    int stop = 0;
    unsigned short* segment = buffer;
    for (;;) {
        unsigned short* end = segment;
        while (*end != 0 && *end != '\t') ++end;
        bool const tab = *end == '\t';
        bool fitted = true;
        // An empty segment, as between two tabs, prints nothing and leaves the result alone, but
        // its tab is still handled below.
        if (end != segment) {
            long long sum = 0;
            unsigned short* cut = end;
            for (unsigned short* c = segment; c != end; ++c) {
                int const w = font != nullptr ? font->Char_Pixel_Width(*c) : 0;
                // The comparison includes equality: with a width of 100 and characters 10 wide,
                // nine fit, since the tenth would end at exactly 100.
                if (offset + sum + w >= width) {
                    cut = c;
                    fitted = false;
                    break;
                }
                sum += w;
            }
            // The character at the cut gives way to a terminator for this one print and is then
            // put back. It is the tab or the end when the whole segment fitted.
            unsigned short const kept = *cut;
            *cut = 0;
            Point2D const where{at.X + int(offset), at.Y};
            result = Simple_Text_Print(segment, surface, clip, &where, colour, background, style);
            *cut = kept;
            offset += sum;
        }
        if (!tab) break;
        // The stops run out as a list must not: past the last one, as without a list.
        while (stops != nullptr && stop < stop_count && stops[stop] < offset) ++stop;
        // A stop equal to the offset still counts: after text ending at 60 with stops 40, 60 and
        // 120, the next segment starts at 60.
        if (stops != nullptr && stop < stop_count) {
            offset = stops[stop];
        } else {
            offset = offset * 50 + 50;
        }
        // Once a segment has been cut, the ones after it are not printed, even if a later stop
        // would lie within the width.
        if (!fitted || offset >= width) break;
        segment = end + 1;
    }
    return result;
}

Point2D Vanquel_Clip_Text_Print(unsigned short const* text, Surface* surface, TRect<int> const* clip,
                                Point2D const* point, ColorScheme const* scheme, unsigned background,
                                unsigned style, int width, int const* stops, int stop_count) {
    return Vanquel_Clip_Text_Print(text, surface, clip, point, Scheme_Text_Colour(scheme), background, style,
                                   width, stops, stop_count);
}

int Count_Text_Lines(unsigned short const* text, int, int width_chars, int* width_out, int* height_out) {
    // The outputs are cleared before the checks, so they hold 0 on every early return.
    if (width_out != nullptr) *width_out = 0;
    if (height_out != nullptr) *height_out = 0;
    BitFont const* const font = BitFont::Instance;
    if (text == nullptr || font == nullptr || !font->Has_Data()) return 0;
    int width = 0, height = 0;
    font->GetTextDimension(text, &width, &height, width_chars * font->Char_Pixel_Width('W'));
    if (width_out != nullptr) *width_out = width;
    if (height_out != nullptr) *height_out = height;
    int const line = font->Get_Line_Height();
    // Guards the division against a font that reports no line height.
    return line != 0 ? height / line : 0;
}

unsigned char* Font_Palette(int colour) {
    // One array serves every call: the next call overwrites what an earlier caller still points
    // to, so the entries must be used or copied before then.
    static unsigned char _fpalette[16];
    for (int i = 0; i < 11; ++i) _fpalette[i] = 0;
    for (int i = 11; i < 16; ++i) _fpalette[i] = static_cast<unsigned char>(colour);
    return _fpalette;
}

namespace {

// The index is reduced to its low byte, so 256 reads entry 0 and -1 reads entry 255. The table's
// entries are bytes for a drawer of one byte a pixel and 16-bit values otherwise; reading it with
// the wrong size would give wrong pixels.
int Drawer_Pixel(ConvertClass const* drawer, int index) {
    if (drawer == nullptr || drawer->MidShadeTable == nullptr) return 0;
    index &= 0xFF;
    if (drawer->BytesPerPixel == 1) return static_cast<unsigned char const*>(drawer->MidShadeTable)[index];
    return static_cast<unsigned short const*>(drawer->MidShadeTable)[index];
}

} // namespace

int Scheme_Pixel(ColorScheme const& scheme, int index) {
    return Drawer_Pixel(scheme.Drawer, index);
}

int Normal_Pixel(int index) {
    return Drawer_Pixel(NormalDrawer, index);
}

ColorScheme const* Gadget_Scheme() {
    int const number = GadgetClass::Get_Color_Scheme();
    // Checked here because the number is used as a direct index; the entry found may itself be
    // null.
    if (number < 0 || number >= ColorSchemes.Count()) return nullptr;
    return ColorSchemes[number];
}

ColorScheme const* Scheme_By_Number(int number) {
    if (number < 0 || number >= ColorSchemes.Count()) return nullptr;
    return ColorSchemes[number];
}

int Font_Line_Height(unsigned style) {
    BitFont const* font = Font_From_TPF(style);
    return font != nullptr ? font->Get_Line_Height() : 0;
}

int Text_Pixel_Width(unsigned short const* text, unsigned style) {
    BitFont const* font = Font_From_TPF(style);
    return font != nullptr && text != nullptr ? font->String_Pixel_Width(text) : 0;
}

int Scheme_Position_Pixel(int position) {
    ColorScheme const* const scheme = Gadget_Scheme();
    // Two lookups: the position picks a palette index from the scheme, and the normal drawer, not
    // the scheme's own, turns that into a pixel.
    return scheme != nullptr && position >= 0 && position < ColorScheme::INDEX_COUNT
               ? Normal_Pixel(scheme->Indices[position])
               : 0;
}

void Draw_Box(TRect<int> const& rect, BoxStyleEnum style, bool fill) {
    Surface* const surface = LogicalSurface;
    int const number = GadgetClass::Get_Color_Scheme();
    if (surface == nullptr || number < 0 || number >= ColorSchemes.Count() || ColorSchemes[number] == nullptr)
        return;
    ColorScheme const& scheme = *ColorSchemes[number];
    int const* const p = scheme.Indices;
    // These are the pressed colours, which BOX_PRESSED uses unchanged. "dark" is drawn along the
    // bottom and right edges, "light" along the top and left.
    int fill_index = p[3], dark = p[5], light = p[2], corner = p[4];
    switch (style) {
    case BOX_PRESSED:
        break;
    case BOX_RELEASED:
        // Swapping the two edge colours turns the sunken bevel into a raised one.
        dark = p[2];
        light = p[5];
        break;
    case BOX_DISABLED_PRESSED:
        // Disabled boxes take fixed palette indices instead of the scheme's positions, though
        // these still pass through the scheme's drawer.
        fill_index = 13, dark = 15, light = 12, corner = 13;
        break;
    case BOX_DISABLED_RELEASED:
        fill_index = 13, dark = 12, light = 14, corner = 13;
        break;
    case BOX_OUTLINE:
    case BOX_INSET_OUTLINE:
        break;
    default:
        // An unknown style leaves before the fill, so nothing at all is drawn.
        return;
    }
    // The fill comes first because the outline and the bevel are drawn over it.
    if (fill) surface->Fill_Rect(rect, Scheme_Pixel(scheme, fill_index));
    if (style == BOX_OUTLINE) {
        surface->Draw_Rect(rect, Scheme_Pixel(scheme, p[6]));
        return;
    }
    if (style == BOX_INSET_OUTLINE) {
        // The left and top move in by one while X + Width and Y + Height stay the same: a 20 by 10
        // box at 0,0 becomes 19 by 9 at 1,1.
        surface->Draw_Rect(TRect<int>(rect.X + 1, rect.Y + 1, rect.Width - 1, rect.Height - 1),
                           Scheme_Pixel(scheme, p[6]));
        return;
    }
    int const x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
    int const dark_pixel = Scheme_Pixel(scheme, dark);
    int const light_pixel = Scheme_Pixel(scheme, light);
    int const corner_pixel = Scheme_Pixel(scheme, corner);
    // The far edges lie at x + w and y + h, one past the rectangle's last column and row: a 20 by
    // 10 box at 0,0 has them at column 20 and row 10. Callers placing boxes side by side must
    // allow for that pixel.
    surface->Draw_Line(Point2D{x, y + h}, Point2D{x + w, y + h}, dark_pixel);
    surface->Draw_Line(Point2D{x + w, y}, Point2D{x + w, y + h}, dark_pixel);
    surface->Draw_Line(Point2D{x, y}, Point2D{x + w, y}, light_pixel);
    surface->Draw_Line(Point2D{x, y}, Point2D{x, y + h}, light_pixel);
    // Drawn last, because a dark and a light line meet at these two corners and the corner colour
    // must replace both.
    surface->Put_Pixel(Point2D{x, y + h}, corner_pixel);
    surface->Put_Pixel(Point2D{x + w, y}, corner_pixel);
}
