// The game's one-bit glyph font for 16-bit character codes: loading, measuring and printing
// into a locked 16-bit surface, clipped to a bounds rectangle.
#pragma once

#include <vector>

class FileClass;
class Surface;

struct LTRBStruct {
    int Left;
    int Top;
    int Right;
    int Bottom;
};

class BitFont {
public:
    struct InternalData {
        int CharWidth = 0;
        int BytesPerRow = 0;
        int Height = 0;
        int LineHeight = 0;
        int GlyphCount = 0;
        int RecordSize = 0;
        std::vector<unsigned short> Map;
        std::vector<unsigned char> Glyphs;
        int MappedCount = 0;
    };

    explicit BitFont(char const* filename);
    virtual ~BitFont();
    BitFont(BitFont const&) = delete;
    BitFont& operator=(BitFont const&) = delete;

    bool Load(char const* filename);
    bool Load(FileClass& file);
    bool Has_Data() const { return Data != nullptr; }
    InternalData const* Get_Data() const { return Data; }

    unsigned short SetColor(unsigned short colour);
    unsigned short SetShadowColor(unsigned short colour);
    bool SetClipMode(bool on);
    bool SetFlag40(bool on);
    void SetBounds(LTRBStruct const* bounds);
    LTRBStruct const& Get_Bounds() const { return Bounds; }
    int Set_Tab_Width(int width);
    void Set_Tab_Origin(int x) { TabOrigin = x; }

    void Lock(Surface* surface);
    void UnLock(Surface* surface);

    int Blit(unsigned short character, int x, int y, int colour = -1);
    int Draw_String(unsigned short const* text, int x, int y, int count = 0, int typed = 0);

    unsigned char const* GetCharacterBitmap(unsigned short character) const;
    int Char_Pixel_Width(unsigned short character) const;
    bool GetTextDimension(unsigned short const* text, int* width, int* height, int wrap_width) const;
    int String_Pixel_Width(unsigned short const* text, int wrap_width = 0) const;
    int Chars_In_Width(unsigned short const* text, int width, int max_count, int word_wrap) const;
    // Measured as bold printing lays the text out: spacing 2 while the bold flag allows it.
    int Bold_String_Pixel_Width(unsigned short const* text, int wrap_width = 0);
    bool Bold_Text_Dimensions(unsigned short const* text, int* width, int* height, int wrap_width);
    // Looser lines for texts that need them: one more pixel of line height, and a wider space
    // (Widen_Space) or an ideographic space (0x3000) twice the space's width (Set_Wide_Space).
    void Widen_Space();
    void Set_Wide_Space();
    int Get_Line_Height() const { return LineHeight; }
    int Get_Tab_Width() const { return TabWidth; }
    unsigned short Get_Color() const { return Color; }
    unsigned short Get_Shadow_Color() const { return ShadowColor; }
    bool Is_Bold() const { return Bold == 1; }
    void Set_Spacing(int spacing) { Spacing = spacing; }
    int Get_Spacing() const { return Spacing; }

    // The game's one font, made by the text printer.
    static BitFont* Instance;

    // Loading fails at once past these, before memory is sized from a damaged header.
    enum { MAX_BYTES_PER_ROW = 64, MAX_HEIGHT = 256 };

private:
    void Free();
    unsigned char const* Glyph_Or_Missing(unsigned short character) const;
    unsigned char* Glyph_Of(unsigned short character);
    int Next_Tab(int x) const;
    // One more pixel between lines, up to the largest height.
    void Widen_Line();

    InternalData* Data = nullptr;
    std::vector<unsigned char> Missing;
    unsigned short* Pixels = nullptr;
    Surface* Locked = nullptr;
    int Pitch = 0;
    int BytesPerRow = 1;
    int LineHeight = 1;
    int TabOrigin = 0;
    unsigned short Color = 0x7FFF;
    unsigned short ShadowColor = 0x3555;
    int TabWidth = 64;
    int Spacing = 1;
    LTRBStruct Bounds = {0, 0, 0, 0};
    unsigned char Bold = 1;
    unsigned char ClipMode = 1;
};
