// The text label: a line of text drawn through the edit-text routine, optionally typed out.
#include "gadgets/textlabel.h"

#include "ownerdraw/odkit.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "rules/rules.h"
#include "sound/voc.h"

// Draws one line of text that the label points to but does not own. Each drawing settles the
// colour scheme, the font and the width left on the surface, then hands the text to
// Draw_Edit_Text. A typed-out label also advances here, by the ticks passed since TypedTick, so
// typing goes on only as long as the label keeps being drawn.
TextLabelClass::TextLabelClass(unsigned short* text, int x, int y, int color_scheme, unsigned flags)
    : GadgetClass(x, y, 1, 1, INPUT_NONE, false), TextFlags(flags), Text(text), ColorIndex(color_scheme) {}

void TextLabelClass::Set_Text(unsigned short* text) {
    Text = text;
}

namespace {

int Text_Length(unsigned short const* text) {
    int length = 0;
    if (text != nullptr)
        while (text[length] != 0) ++length;
    return length;
}

} // namespace

bool TextLabelClass::Draw_Me(bool forced) {
    if (IsHidden) return false;
    if (!GadgetClass::Draw_Me(forced)) return false;
    if (ColorSchemes.Count() == 0) return false;
    // An unknown number falls back to scheme 0, which exists because an empty list was turned away
    // above.
    int const index = ColorIndex >= 0 && ColorIndex < ColorSchemes.Count() ? ColorIndex : 0;
    ColorScheme const* const scheme = ColorSchemes[index];
    if (scheme == nullptr) return false;

    Surface* const surface = LogicalSurface;
    BitFont* const font = Font_From_TPF(TextFlags);
    if (surface == nullptr || font == nullptr || !font->Has_Data()) return false;
    int const height = font->Get_Line_Height();
    int width = MaxPixelWidth < 0 ? surface->Get_Width() : MaxPixelWidth;
    // At X 600 on a 640 pixel surface a width of 200 is 160 too many and becomes 40.
    int const excess = X + width - surface->Get_Width();
    if (excess >= 1) width -= excess;
    if (width < 1 || height < 1) return false;

    RGBClass const rgb = scheme->BaseColor;
    unsigned const colour = unsigned(rgb.Red) | unsigned(rgb.Green) << 8 | unsigned(rgb.Blue) << 16;

    int const length = Text_Length(Text);
    if (IsTypedOut) {
        unsigned const now = GetTickCount();
        // A count of 0 means typing has not begun; the first drawing shows one character and
        // starts the clock.
        if (TypedCount == 0) {
            TypedCount = 1;
            TypedTick = now;
        } else {
            // The unsigned difference stays right when the tick counter wraps.
            unsigned const passed = now - TypedTick;
            // Past the text's end the count only says "all shown"; held there so it cannot wrap.
            long long const count = static_cast<long long>(TypedCount) + passed / 16;
            TypedCount = count > length ? (TypedCount > length ? TypedCount : length + 1) : int(count);
            // The clock moves only once a character's time has passed; otherwise drawings less
            // than 16 ms apart would keep resetting it and no character would follow.
            if (passed >= 16) TypedTick = now;
        }
        if (TypedCount <= length && Rule != nullptr)
            VocClass::PlayGlobal(Rule->MessageCharTyped, 1.0f, 0x2000, nullptr);
    }

    TRect<int> rect{X, Y, width, height};
    OwnerDraw::Draw_Edit_Text(surface, rect, Text, length, font, colour, &ScrollOffset, Has_Focus() ? 1 : 0,
                              0, 1, IsTypedOut ? TypedCount : 0);
    return true;
}
