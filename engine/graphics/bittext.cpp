// Boxed text: lines measured from their start, wrapped at the last space, aligned in the box and
// printed glyph by glyph so that typed text can stop anywhere.
#include "graphics/bittext.h"

#include "graphics/bitfont.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"

// Lays out and prints text through a BitFont. A draw call locks the surface into the font,
// measures glyph by glyph to find where each line ends, hands each finished line to Draw_Line for
// alignment and output, and unlocks. Shadow and bold text are two such passes with a one pixel
// shift. Colour, spacing and tab origin are state of the font, so they must be set before a pass
// and affect whatever is printed next.
char const* const FONT_FILE_NAME = "GAME.FNT";
BitText* BitText::Instance = nullptr;

// Creating the object also creates the shared font, and destroying it deletes that font, so
// BitFont::Instance is usable only in between.
BitText::BitText() {
    Create_Font();
}

BitText::~BitText() {
    Destroy_Font();
}

// Instance is set even if the file could not be loaded; Has_Data tells whether there are glyphs.
BitFont* Create_Font() {
    BitFont::Instance = new BitFont(FONT_FILE_NAME);
    return BitFont::Instance;
}

void Destroy_Font() {
    if (BitFont* font = BitFont::Instance) {
        delete font;
        if (BitFont::Instance == font) BitFont::Instance = nullptr;
    }
}

// Takes ownership of any font, and clears Instance only when it was this one, so releasing another
// font leaves the shared one in place.
void Release_Font(BitFont* font) {
    if (!font) return;
    delete font;
    if (BitFont::Instance == font) BitFont::Instance = nullptr;
}

namespace {

unsigned short Brightened(unsigned short colour, int ratio) {
    RGBClass rgb((unsigned char)DSurface::Red_Of(colour), (unsigned char)DSurface::Green_Of(colour),
                 (unsigned char)DSurface::Blue_Of(colour));
    rgb.Adjust(ratio, WhiteColor);
    return (unsigned short)DSurface::Pack(rgb.Red, rgb.Green, rgb.Blue);
}

} // namespace

// Prints one measured line and returns false once the typed count is reached. The caller keeps
// printed across lines, so the count runs through the whole text; line breaks do not use it up.
bool Draw_Line(BitFont* font, unsigned short const*& line_start, unsigned short const* line_end, int x, int y,
               int box_width, int line_width, int flags, int& printed, int& next_x, int colour, int typed,
               int fade) {
    int offset = 0;
    // In a box of 100 a line of 60 starts at 20 centred or at 40 on the right. A line as wide as
    // the box, or a box width of 0, gets no offset.
    if (line_width < box_width) {
        if (flags & BitText::CENTER)
            offset = (box_width - line_width) / 2;
        else if (flags & BitText::RIGHT)
            offset = box_width - line_width;
    }
    int const fade_step = fade ? 255 / fade : 0;
    next_x = x + offset;
    for (; line_start < line_end; ++line_start) {
        unsigned short const c = *line_start;
        if (c == 10 || c == 13) continue;
        int const n = printed;
        // Stops one short of the count: typed 10 prints nine characters.
        if (typed && n + 1 >= typed) return false;
        // Largest at the last character printed. With typed 10 and fade 5 the step is 51: n = 8
        // gives d = 5 and ratio 255, n = 4 gives 51, and n = 3 keeps the plain colour. A fade of 0
        // never makes d positive.
        int const d = fade - (typed - n - 2);
        int pen = colour;
        if (typed && d > 0) pen = Brightened(static_cast<unsigned short>(colour), fade_step * d);
        next_x = font->Blit(c, next_x, y, pen);
        ++printed;
    }
    return true;
}

// Returns false only for a null font or text; running out of box or of typed characters still
// returns true. A box width of 0 turns wrapping off and a box height of 0 removes the limit on
// lines.
bool BitText::DrawText(BitFont* font, Surface* surface, unsigned short const* text, int x, int y,
                       int box_width, int box_height, int flags, int typed, int fade) {
    if (!font || !text) return false;
    font->Lock(surface);
    font->Set_Tab_Origin(x);
    int const line_height = font->Get_Line_Height();
    int const tab = font->Get_Tab_Width();
    unsigned short const colour = font->Get_Color();
    int printed = 0;
    int used = 0;

    // Prints [from, to) aligned by `width`; false when the typed count stops the output.
    auto line = [&](int from, int to, int width) {
        unsigned short const* start = text + from;
        int next = x;
        return Draw_Line(font, start, text + to, x, y, box_width, width, flags, printed, next, colour, typed,
                         fade);
    };
    // After a printed line: false once the box is full.
    auto advance = [&]() {
        used += line_height;
        // A line is started while any height is left, so the last may reach below the box: line
        // height 16 and box height 40 give three lines.
        if (box_height && used >= box_height) return false;
        y += line_height;
        return true;
    };
    // Every exit after the lock goes through here, or the surface would stay locked.
    auto done = [&]() {
        font->UnLock(surface);
        return true;
    };

    int start = 0, width = 0, count = 0, space = -1, width_at_space = 0;
    for (int i = 0;; ++i) {
        unsigned short const c = text[i];
        if (c == 0) {
            line(start, i, width);
            return done();
        }
        if (c == 9) {
            // Measured from the line's start, which matches Next_Tab for a line without an
            // alignment offset because the tab origin is x.
            if (tab) width = (width + tab) / tab * tab;
            continue;
        }
        if (c == 10 || c == 13) {
            // The carriage return has already ended the line, so its line feed is only stepped
            // over.
            if (i > 0 && text[i - 1] == 13) {
                start = i + 1;
                continue;
            }
            if (!line(start, i, width) || !advance()) return done();
            start = i + 1, width = 0, count = 0, space = -1;
            continue;
        }
        // Noted before the width test, so a space that itself overflows becomes the break point.
        if (c == ' ') space = i, width_at_space = width;
        unsigned char const* g = font->GetCharacterBitmap(c);
        if (!g) g = font->GetCharacterBitmap('?');
        if (!g) continue;
        ++count;
        int const grown = width + font->Get_Spacing() + g[0];
        if (box_width == 0 || grown <= box_width) {
            width = grown;
            continue;
        }
        bool more = true;
        // Breaks at the last space, which is neither printed nor measured. Setting i to it rescans
        // the characters after it for the new line.
        if (count > 1 && space >= 0) {
            more = line(start, space, width_at_space);
            start = space + 1;
            i = space;
        } else if (count > 1) {
            // Cuts the word before this glyph and takes it again on the next line. There count
            // becomes 1, so a glyph wider than the box falls to the last branch and the loop still
            // advances.
            more = line(start, i, width);
            start = i;
            --i;
        } else {
            more = line(start, i + 1, grown);
            start = i + 1;
        }
        if (!more || !advance()) return done();
        width = 0, count = 0, space = -1;
    }
}

// The shadow goes first, one pixel right and down, so that the text covers it. DrawText reads the
// font's current colour, hence the swap and the restore between the passes.
bool BitText::DrawShadow(BitFont* font, Surface* surface, unsigned short const* text, int x, int y,
                         int box_width, int box_height, int flags, int typed, int fade) {
    if (!font) return false;
    font->Set_Tab_Origin(x);
    unsigned short const saved = font->SetColor(font->Get_Shadow_Color());
    DrawText(font, surface, text, x + 1, y + 1, box_width, box_height, flags, typed, fade);
    font->SetColor(saved);
    return DrawText(font, surface, text, x, y, box_width, box_height, flags, typed, fade);
}

// Prints twice, one pixel apart, which thickens each glyph by a column. Spacing 2 makes room for
// it: a glyph 6 wide fills 7 columns and the next starts at 8. Both passes need the same spacing
// or their lines would wrap differently.
bool BitText::DrawBold(BitFont* font, Surface* surface, unsigned short const* text, int x, int y,
                       int box_width, int box_height, int flags, int typed, int fade) {
    if (!font) return false;
    if (!font->Is_Bold())
        return DrawText(font, surface, text, x, y, box_width, box_height, flags, typed, fade);
    font->Set_Spacing(2);
    DrawText(font, surface, text, x, y, box_width, box_height, flags, typed, fade);
    bool const result = DrawText(font, surface, text, x + 1, y, box_width, box_height, flags, typed, fade);
    font->Set_Spacing(1);
    return result;
}

// Prints without wrapping or alignment and returns the pen position after the text.
int BitText::Print(BitFont* font, Surface* surface, unsigned short const* text, int x, int y, int count,
                   int typed) {
    if (!font) return x;
    font->Lock(surface);
    font->Set_Tab_Origin(x);
    int const next = font->Draw_String(text, x, y, count, typed);
    font->UnLock(surface);
    return next;
}

// The result comes from the second pass, so it includes the extra pixel.
int BitText::PrintBold(BitFont* font, Surface* surface, unsigned short const* text, int x, int y, int count) {
    if (!font) return 0;
    if (!font->Is_Bold()) return Print(font, surface, text, x, y, count, 0);
    font->Set_Spacing(2);
    Print(font, surface, text, x, y, count, 0);
    int const next = Print(font, surface, text, x + 1, y, count, 0);
    font->Set_Spacing(1);
    return next;
}

// The tab origin is the character's own position, so printing a tab moves by one full tab width.
int BitText::PrintChar(BitFont* font, Surface* surface, unsigned short character, int x, int y) {
    if (!font) return x;
    font->Lock(surface);
    font->Set_Tab_Origin(x);
    int const next = font->Blit(character, x, y);
    font->UnLock(surface);
    return next;
}
