// Text printed with the glyph font: characters, lines, and boxed text wrapped, aligned, cut off,
// typed out with the newest characters glowing, shadowed or bold. It owns the game's font.
#pragma once

class BitFont;
class Surface;

class BitText {
public:
    BitText();
    virtual ~BitText();
    BitText(BitText const&) = delete;
    BitText& operator=(BitText const&) = delete;

    enum { CENTER = 1, RIGHT = 2 };

    bool DrawText(BitFont* font, Surface* surface, unsigned short const* text, int x, int y, int box_width,
                  int box_height, int flags, int typed, int fade);
    bool DrawShadow(BitFont* font, Surface* surface, unsigned short const* text, int x, int y, int box_width,
                    int box_height, int flags, int typed, int fade);
    bool DrawBold(BitFont* font, Surface* surface, unsigned short const* text, int x, int y, int box_width,
                  int box_height, int flags, int typed, int fade);
    int Print(BitFont* font, Surface* surface, unsigned short const* text, int x, int y, int count = 0,
              int typed = 0);
    int PrintBold(BitFont* font, Surface* surface, unsigned short const* text, int x, int y, int count = 0);
    int PrintChar(BitFont* font, Surface* surface, unsigned short character, int x, int y);

    static BitText* Instance;
};

// The font's file, looked for in the data folders and archives.
extern char const* const FONT_FILE_NAME;

// Prints the characters from `line_start` to `line_end` (breaks skipped) at y, aligned in the box by
// the line's measured width; `printed` counts the characters across lines for the typed count and
// `next_x` receives the x after the last one. `line_start` is left where printing stopped. False
// when the typed count stops the output.
bool Draw_Line(BitFont* font, unsigned short const*& line_start, unsigned short const* line_end, int x, int y,
               int box_width, int line_width, int flags, int& printed, int& next_x, int colour, int typed,
               int fade);

BitFont* Create_Font();
void Destroy_Font();
void Release_Font(BitFont* font);
