// The text animations and the screen font's wrapping and paging.
#include "screens/mstext.h"

#include <vector>

#include "frontend/options.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/surface.h"
#include "screens/msfont.h"
#include "sound/audio.h"

namespace {

// Animates text in three ways: typed out character by character, revealed line by line with a
// sound, or printed into a box in one go. The first two share their layout and the screen font,
// but the line version gives the inherited PageStart and Shown other meanings: the start of the
// next line, and the look to draw. Word_Wrap and Paginate prepare text beforehand and run in that
// order, since paging counts the line feeds that wrapping puts in.
void Bleep() {
    Play_Named_Sound("bleep1", int(Options.SoundVolume * 64.0f));
}

} // namespace

// ---- MSPrintAnim ----

MSPrintAnim::MSPrintAnim(WideWstring const& text, int x, int y, MSFont* font, TRect<int> box, int delay,
                         int rate, bool fade, bool centre)
    : MSAnim(x, y), Text(text), PageStart(0), Shown(unsigned(delay)), EndPasses(0), Rate(rate), Fade(fade),
      Font(font), TextRect(0, 0, 0, 0), Transient(false), Centre(centre), CentreOffset(0) {
    // The delay also became the starting value of Shown, so with a delay of 5 the first pass
    // already draws indexes 0 to 5.
    Timer = delay;
    Set_Dimensions(box);
    // Needs the rectangle from Set_Dimensions. The font width in it is margin and is taken off
    // first: a width of 200 with a font width of 16 and a line of 100 gives an offset of 42.
    if (Centre) CentreOffset = (TextRect.Width - Font_Width() - Get_Line_Width(Text)) / 2;
}

MSPrintAnim::~MSPrintAnim() = default;

int MSPrintAnim::Font_Width() const {
    return Font != nullptr ? MSFont::Width : 0;
}

int MSPrintAnim::Font_Height() const {
    return Font != nullptr ? MSFont::Height : 0;
}

int MSPrintAnim::Char_Width(WCHAR c) const {
    return Font != nullptr ? Font->Get_Character_Width(c) : 0;
}

void MSPrintAnim::Draw_Char(Surface* surface, WCHAR c, int x, int y, int level, bool flag) const {
    if (Font != nullptr) Font->Draw_Character(surface, c, x, y, level, flag);
}

int MSPrintAnim::Line_Width_At(unsigned index) const {
    int width = 0;
    WCHAR const* const t = Text.get();
    for (unsigned i = index; t[i] != 0 && t[i] != 10; ++i) width += Char_Width(t[i]);
    return width;
}

int MSPrintAnim::Get_Line_Width(WideWstring const& text) {
    int width = 0;
    WCHAR const* const t = text.get();
    for (unsigned i = 0; t[i] != 0 && t[i] != 10; ++i) width += Char_Width(t[i]);
    return width;
}

void MSPrintAnim::Set_Dimensions(TRect<int> box) {
    TextRect = {0, 0, 0, 0};
    if (Font != nullptr) Font->Get_String_Rect(Text.get(), TextRect);
    // Without a usable box the text keeps its own position and measured size, unclipped.
    if (box.Width < 1 || box.Height < 1) {
        TextRect.X = X;
        TextRect.Y = Y;
        return;
    }
    int const height = Font_Height();
    X += (box.Width - TextRect.Width) / 2;
    // Only the rows left over after whole lines are shared out: a box 205 high with a font height
    // of 20 leaves 5, so Y moves by 2. The zero test avoids dividing by zero when no font is set.
    Y += (height != 0 ? box.Height % height : box.Height) / 2;
    TextRect.X = X;
    TextRect.Y = Y;
    // Clipping keeps the reported and restored area inside the box. It also sets the height at
    // which Advance starts to scroll.
    TextRect = Intersect(TextRect, box);
    // Done after TextRect.X is set, so that half the margin lies to the left of the text.
    X += Font_Width() / 2;
}

void MSPrintAnim::Set_Transient(bool transient) {
    Transient = transient;
}

// Each due pass redraws everything from PageStart up to Shown and then lets one more character in.
// A pass that meets the end of the text counts in EndPasses.
bool MSPrintAnim::Advance(Surface* surface, TRect<int>& changed) {
    changed = {0, 0, 0, 0};
    if (!Step_Due(Rate) || !Active) return false;
    WCHAR const* const t = Text.get();
    unsigned const length = Text.length();
    // Three passes over the end let the last character fade through to its final look before the
    // animation stops.
    if (Shown > length && EndPasses >= 3) return !Transient;
    // Fading characters change their look, so the old ones are wiped before they are drawn again.
    if (Fade) MS_Restore_Area(surface, TextRect);
    int const height = Font_Height();
    int x = X, y = Y;
    bool line_start = Centre;
    for (unsigned i = PageStart; i <= Shown; ++i) {
        WCHAR const c = i < length ? t[i] : WCHAR(0);
        if (c == 0) {
            ++EndPasses;
            break;
        }
        if (line_start && Centre) {
            CentreOffset = (TextRect.Width - Font_Width() - Line_Width_At(i)) / 2;
            x += CentreOffset;
            line_start = false;
        }
        if (c == 10) {
            y += height;
            // With a rectangle 40 high and a font height of 20, the second line feed gives 60 >
            // 40, so the view scrolls instead of starting a third line.
            if (y + height - Y > TextRect.Height) {
                // The next line would not fit: the text scrolls up a line.
                unsigned next = PageStart;
                while (next < length && t[next] != 10) ++next;
                // Skips past the first visible line. The scrolled text appears on the next pass,
                // because this one stops here.
                PageStart = next < length ? next + 1 : length;
                break;
            }
            x = X;
            line_start = Centre;
            continue;
        }
        unsigned const age = Shown - i;
        // With fade, the newest character gets look 0, the one before it 1 and all older ones 2.
        Draw_Char(surface, c, x, y, Fade ? (age < 2 ? int(age) : 2) : 2, true);
        x += Char_Width(c);
        line_start = false;
    }
    changed = TextRect;
    ++Shown;
    return false;
}

void MSPrintAnim::Redraw(Surface* surface, TRect<int> const* area) {
    if (surface == nullptr || !MS_Area_Meets(TextRect, area)) return;
    WCHAR const* const t = Text.get();
    unsigned const length = Text.length();
    // Shown was already raised after the last pass, so it is an exclusive end here, and it can lie
    // beyond the text.
    unsigned const end = Shown < length ? Shown : length;
    int const height = Font_Height();
    int x = X, y = Y;
    bool line_start = Centre;
    for (unsigned i = PageStart; i < end; ++i) {
        WCHAR const c = t[i];
        if (line_start && Centre) {
            x += (TextRect.Width - Font_Width() - Line_Width_At(i)) / 2;
            line_start = false;
        }
        if (c == 10) {
            x = X;
            line_start = Centre;
            // Stops before a line whose bottom would reach the surface's edge: at height 20 on 480
            // rows, no line follows one at 440.
            if (y + 2 * height >= surface->Get_Height()) return;
            y += height;
            continue;
        }
        Draw_Char(surface, c, x, y, 2, true);
        x += Char_Width(c);
    }
}

TRect<int> MSPrintAnim::Get_Rect() const {
    return TextRect;
}

bool MSPrintAnim::Has_Finished() const {
    // A text that is not transient never reports itself finished.
    return Transient && Shown > Text.length() && EndPasses > 2;
}

int MSPrintAnim::Word_Wrap(WideWstring& text, MSFont* font, int width) {
    if (font == nullptr || text.length() == 0) return 0;
    // Leaves out the margin of one font width that Get_String_Rect adds. The returned widest line
    // does not include it either.
    int const room = width - MSFont::Width;
    if (room < 1) return 0;
    // The lines are laid out from a copy into a new text, so that inserted line feeds grow it.
    unsigned const length = text.length();
    WCHAR const* const src = text.get();
    // Reading past the end gives zero, so the scans below need no bounds test of their own.
    auto at = [&](unsigned i) -> WCHAR { return i < length ? src[i] : WCHAR(0); };
    std::vector<WCHAR> out;
    out.reserve(size_t(length) + size_t(length) / 4 + 1);
    int widest = 0;
    // Ends the line [start, end) with a line feed unless the text ends there.
    auto put_line = [&](unsigned start, unsigned end, bool feed) {
        int sum = 0;
        for (unsigned i = start; i < end; ++i) {
            out.push_back(src[i]);
            sum += font->Get_Character_Width(src[i]);
        }
        if (sum > widest) widest = sum;
        if (feed) out.push_back(10);
    };
    unsigned start = 0;
    while (at(start) != 0) {
        WCHAR const first = at(start);
        // An "@" counts as a line feed; at the start of a line either one makes an empty line.
        if (first == 10 || first == u'@') {
            out.push_back(10);
            ++start;
            continue;
        }
        int sum = 0;
        unsigned i = start;
        bool reached = false;
        for (;; ++i) {
            WCHAR const c = at(i);
            if (c == 0 || c == 10 || c == u'@') break;
            sum += font->Get_Character_Width(c);
            // A line must stay strictly below the room, so a sum equal to it already wraps.
            if (sum >= room) {
                reached = true;
                break;
            }
        }
        if (!reached) {
            bool const more = at(i) != 0;
            put_line(start, i, more);
            if (!more) break;
            // Steps over the line feed or "@" that ended the line, since put_line has written its
            // own feed.
            start = i + 1;
            continue;
        }
        // Searches back for a space, starting at the character that overflowed: in "ONE TWO" with
        // overflow at index 5, it stops at 3. "ONE" is put out, the space is dropped and the next
        // line starts at 4.
        unsigned back = i;
        while (back > start && at(back) != u' ' && at(back) != 10) --back;
        if (back > start) {
            put_line(start, back, true);
            start = back + 1;
            continue;
        }
        // One word wider than the line: broken after its first hyphen, else where it overflows.
        sum = 0;
        unsigned cut = start;
        bool after = false;
        for (unsigned k = start; at(k) != 0; ++k) {
            WCHAR const c = at(k);
            sum += font->Get_Character_Width(c);
            if (sum >= room) {
                cut = k;
                break;
            }
            if (c == u'-' || c == u' ' || c == 10 || c == u'@') {
                // The hyphen stays on its line: "WELL-KNOWN" is cut at 5, after "WELL-", provided
                // that part fits.
                cut = k + 1;
                after = true;
                break;
            }
        }
        // A character wider than the line still gets a line of its own, or no line would end.
        if (!after && cut == start) cut = start + 1;
        put_line(start, cut, at(cut) != 0);
        // Unlike a break at a space, nothing is skipped here, as the character at the cut belongs
        // to the next line.
        start = cut;
    }
    out.push_back(0);
    // The new text replaces the old only now, because `src` points into the old one until the last
    // line is copied.
    text = out.data();
    return widest;
}

// Marks page ends in place without changing the length. The result counts the breaks, not the
// pages.
int MSPrintAnim::Paginate(WideWstring& text, MSFont* font, int height) {
    if (font == nullptr || text.length() == 0 || text[0] == 0 || height < MSFont::Height) return 0;
    int page = 0, breaks = 0;
    unsigned const length = text.length();
    for (unsigned i = 0; i < length; ++i) {
        if (text.Buffer[i] != 10) continue;
        page += MSFont::Height;
        if (page >= height) {
            // With a font height of 20 and a page height of 60, every third line feed becomes a
            // form feed. The line loops in this file end a line at 10, not at 12.
            text.Buffer[i] = 12;
            ++breaks;
            page = 0;
        }
    }
    return breaks;
}

// ---- MSWordAnim ----

MSWordAnim::MSWordAnim(WideWstring const& text, int x, int y, MSFont* font, TRect<int> box, int delay,
                       int rate, bool fade, bool centre)
    : MSPrintAnim(text, x, y, font, box, delay, rate, fade, centre), LineY(Y), LineRect(0, 0, 0, 0) {
    // Shown is the look of the current line here, replacing the delay stored by the base: fading
    // starts at 0, otherwise the final look comes at once.
    Shown = fade ? 0 : 2;
}

MSWordAnim::~MSWordAnim() = default;

bool MSWordAnim::Advance(Surface* surface, TRect<int>& changed) {
    changed = {0, 0, 0, 0};
    if (!Step_Due(Rate) || !Active) return false;
    WCHAR const* const t = Text.get();
    unsigned const length = Text.length();
    // PageStart is beyond the text once the last line is done, so the end is reported on the pass
    // after it. An empty text ends on its first due pass.
    if (PageStart >= length) {
        Bleep();
        return true;
    }
    // LineRect is valid only between two looks of the same line, so finished lines are not wiped.
    if (Fade && LineRect.Is_Valid()) MS_Restore_Area(surface, LineRect);
    int x = X + (Centre ? CentreOffset : 0);
    unsigned end = PageStart;
    for (; end < length && t[end] != 10; ++end) {
        Draw_Char(surface, t[end], x, LineY, int(Shown), false);
        x += Char_Width(t[end]);
    }
    changed = {TextRect.X, LineY, TextRect.Width, Font_Height()};
    if (Shown == 2) {
        LineRect = {0, 0, 0, 0};
        // Steps over the line feed. After the last line this gives length + 1, which is why Redraw
        // limits it.
        PageStart = end + 1;
        if (end < length) {
            Bleep();
            LineY += Font_Height();
        }
    } else {
        LineRect = changed;
    }
    // Runs 0, 1, 2 for one line and returns to 0 for the next; without fade it stays at 2.
    if (Fade) Shown = Shown == 0 ? 1 : Shown == 1 ? 2 : 0;
    return false;
}

void MSWordAnim::Redraw(Surface* surface, TRect<int> const* area) {
    if (surface == nullptr || !MS_Area_Meets(TextRect, area)) return;
    WCHAR const* const t = Text.get();
    unsigned const length = Text.length();
    // Only completed lines are drawn again, from the start of the text; a line still fading is
    // left to Advance.
    unsigned const end = PageStart < length ? PageStart : length;
    int const height = Font_Height();
    int x = X, y = Y;
    for (unsigned i = 0; i < end; ++i) {
        WCHAR const c = t[i];
        if (c == 10) {
            x = X;
            if (y + 2 * height >= surface->Get_Height()) return;
            y += height;
            continue;
        }
        Draw_Char(surface, c, x, y, 2, true);
        x += Char_Width(c);
    }
}

// ---- MSBitPrintAnim ----

MSBitPrintAnim::MSBitPrintAnim(WideWstring const& text, TRect<int> box, bool align)
    : MSAnim(box.X, box.Y), Text(text), BoxRect(box), Keep(false), Align(align) {}

MSBitPrintAnim::~MSBitPrintAnim() = default;

void MSBitPrintAnim::Print(Surface* surface, TRect<int> const& clip) const {
    if (surface == nullptr || BitText::Instance == nullptr || BitFont::Instance == nullptr) return;
    // The right and bottom bounds are inclusive: X 10 with a width of 100 gives 109.
    LTRBStruct const bounds{clip.X, clip.Y, clip.X + clip.Width - 1, clip.Y + clip.Height - 1};
    BitFont::Instance->SetBounds(&bounds);
    // The text is always laid out in the full box and the clip only limits what shows, so a
    // partial redraw puts the letters in the same place.
    BitText::Instance->DrawText(BitFont::Instance, surface,
                                reinterpret_cast<unsigned short const*>(Text.get()), BoxRect.X, BoxRect.Y,
                                BoxRect.Width, BoxRect.Height, Align ? 1 : 0, 0, 0);
}

bool MSBitPrintAnim::Advance(Surface* surface, TRect<int>& changed) {
    // There is no timer: the whole text is printed on every call.
    Print(surface, BoxRect);
    changed = BoxRect;
    return !Keep;
}

void MSBitPrintAnim::Redraw(Surface* surface, TRect<int> const* area) {
    Print(surface, area != nullptr ? *area : BoxRect);
}

TRect<int> MSBitPrintAnim::Get_Rect() const {
    return BoxRect;
}

bool MSBitPrintAnim::Has_Finished() const {
    return Keep;
}

void MSBitPrintAnim::Set_Flag(bool keep) {
    Keep = keep;
}
