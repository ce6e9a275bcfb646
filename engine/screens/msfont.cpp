// The screen font: its shared load, measures and drawing.
#include "screens/msfont.h"

#include <cstdio>

#include "files/hxfile.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/shpref.h"
#include "foundation/debugline.h"
#include "game/init.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"

namespace {

// Loads one shape-file font and one palette drawer into static members, then measures and draws
// text with them for every font object. The first object alive loads the data and the last one
// destroyed frees it, so the palette choice of objects made in between has no effect. Each
// character becomes an OEM code and then a run of three frames: the third gives its measures, and
// the style picks the one drawn. When a load fails, the shape or the drawer stays null and the
// drawing calls do nothing.
char const FONT_SHAPE[] = "FULLFNT3.SHP";
int InstanceCount = 0;

// The character's byte in the OEM code page.
unsigned Font_Code(WCHAR character) {
    // Only the low byte survives, so a character above 255 folds onto another: 0x0141 is treated
    // as 0x41, "A".
    char in = char(character & 0xFF), out = in;
    CharToOemBuffA(&in, &out, 1);
    // Going through unsigned char keeps bytes above 127 as 128 to 255 where char is signed.
    return unsigned(static_cast<unsigned char>(out));
}

// Frames start at code 33: 3 * 33 - 99 = 0, and code 65 gives 96, with its looks in frames 96 to
// 98. Codes above 248 share the run at 648. Callers turn away codes up to 32, which would give a
// negative frame.
int First_Frame(unsigned code) {
    return code > 248 ? 648 : int(3 * code) - 99;
}

// The font can measure and draw: the shape and its drawer were both loaded.
bool Font_Ready() {
    return MSFont::Shape != nullptr && MSFont::Drawer != nullptr;
}

} // namespace

int MSFont::Width = 0;
int MSFont::Height = 0;
ShapeSet const* MSFont::Shape = nullptr;
ConvertClass* MSFont::Drawer = nullptr;
bool MSFont::AllocLoaded = false;

MSFont::MSFont(bool side_palette) {
    // The count rises even after a failed load, so no new try is made until every font object is
    // gone.
    if (InstanceCount == 0) Load(side_palette);
    ++InstanceCount;
}

MSFont::~MSFont() {
    if (InstanceCount > 0 && --InstanceCount == 0) Unload();
}

int MSFont::Instance_Count() {
    return InstanceCount;
}

void MSFont::Load(bool side_palette) {
    AllocLoaded = false;
#if TV2_EDITION_QM
    Shape = static_cast<ShapeSet const*>(FileSystem::LoadFile(FONT_SHAPE, false));
#else
    Shape = static_cast<ShapeSet const*>(MixFileClass::Retrieve(FONT_SHAPE));
#endif
    if (Shape == nullptr) {
        HXFileClass file(FONT_SHAPE);
        if (!file.Is_Available()) {
            std::fprintf(stderr, "screens: font %s is not available; text is not drawn\n", FONT_SHAPE);
            return;
        }
        int const size = file.Size();
        char* block = static_cast<char*>(Load_Alloc_Data(file));
        if (block == nullptr || !Validate_Shape_Data(block, size_t(size > 0 ? size : 0), FONT_SHAPE)) {
            std::fprintf(stderr, "screens: font %s could not be read; text is not drawn\n", FONT_SHAPE);
            delete[] block;
            return;
        }
        Shape = reinterpret_cast<ShapeSet const*>(block);
        // Marks the block as owned here. Unload must not free a shape that came from the first
        // lookup above.
        AllocLoaded = true;
        Debug_Line("MSFont: AllocLoaded FULLFNT3.SHP\n");
    }
    char const* const palette_name = side_palette ? "SIDEFNT3.PAL" : "FULLFNT3.PAL";
    HXFileClass palette(palette_name);
    if (!palette.Is_Available()) {
        std::fprintf(stderr, "screens: font palette %s is not available; text is not drawn\n", palette_name);
        // The shape stays loaded without a drawer, so Font_Ready is false and Width and Height
        // stay zero; Unload still releases it.
        return;
    }
    int const size = palette.Size();
    char* block = static_cast<char*>(Load_Alloc_Data(palette));
    if (block == nullptr) return;
    // The drawer below is built from HXPalette, so this step has to come before it.
    Scale_Palette(block, size, HXPalette, palette_name);
    delete[] block;
    if (VisibleSurface == nullptr) {
        std::fprintf(stderr, "screens: no screen surface for the font's drawer\n");
        return;
    }
    Drawer = new ConvertClass(HXPalette, HXPalette, *VisibleSurface, 1, false);
    Width = Shape->Width;
    Height = Shape->Height;
}

void MSFont::Unload() {
    delete Drawer;
    Drawer = nullptr;
    // The block was allocated as a char array, so it is deleted as one.
    if (AllocLoaded) delete[] reinterpret_cast<char const*>(Shape);
    Shape = nullptr;
    AllocLoaded = false;
    Width = 0;
    Height = 0;
}

int MSFont::Get_Character_Width(WCHAR character) {
    unsigned const code = Font_Code(character);
    // A space has a fixed width, even when the font is not loaded.
    if (code == 32) return 8;
    if (code < 32 || !Font_Ready()) return 0;
    // One pixel of gap follows each character: bounds 9 wide advance by 10. The third frame serves
    // all styles, so a change of look never moves the text.
    return Shape->GetFrameBounds(First_Frame(code) + 2).Width + 1;
}

int MSFont::Get_String_Width(WCHAR const* text) {
    if (text == nullptr) return 0;
    int widest = 0, line = 0;
    for (; *text != 0; ++text) {
        if (*text == 10) {
            line = 0;
            continue;
        }
        line += Get_Character_Width(*text);
        if (line > widest) widest = line;
    }
    return widest;
}

void MSFont::Get_String_Rect(WCHAR const* text, TRect<int>& rect) {
    rect = {0, 0, 0, 0};
    if (text == nullptr || *text == 0) return;
    int lines = 1;
    for (WCHAR const* c = text; *c != 0; ++c)
        if (*c == 10) ++lines;
    // One font width is added as a side margin, which MSPrintAnim takes off again when it centres
    // a line.
    rect.Width = Width + Get_String_Width(text);
    rect.Height = Height * lines;
}

void MSFont::Draw_Character(Surface* surface, WCHAR character, int x, int y, int style, bool) {
    unsigned const code = Font_Code(character);
    // The style is not checked: only 0 to 2 stay within the character's own frames.
    if (code <= 32 || surface == nullptr || !Font_Ready()) return;
    int const first = First_Frame(code);
    // Taking off the left bound puts the visible edge at x: with bounds starting at 3 and x at
    // 100, the frame is drawn at 97.
    int const offset = Shape->GetFrameBounds(first + 2).X;
    Draw_Shape(*surface, *Drawer, Shape, first + style, Point2D{x - offset, y}, surface->Get_Rect(),
               ShapeFlags_Type(0x400), nullptr, 0, ZGRADIENT_0, 1000,
#if TV2_EDITION_QM
               0,
#endif
               nullptr, 0, Point2D{0, 0});
}

void MSFont::Draw_String(Surface* surface, WCHAR const* text, int x, int y, int style) {
    if (text == nullptr) return;
    int px = x, py = y;
    for (; *text != 0; ++text) {
        if (*text == 10) {
            py += Height;
            px = x;
            continue;
        }
        Draw_Character(surface, *text, px, py, style, false);
        px += Get_Character_Width(*text);
    }
}
