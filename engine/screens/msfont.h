// The presentation screens' text font: a shape-file font of three looks a character, drawn
// through a palette drawer, its data shared by every font object alive.
#pragma once

#include <windows.h>

#include "foundation/point.h"

class ConvertClass;
class Surface;
struct SHPStruct;
typedef SHPStruct ShapeSet;

class MSFont {
public:
    // Loads the font when no other font object is alive; `side_palette` picks "SIDEFNT3.PAL".
    explicit MSFont(bool side_palette);
    virtual ~MSFont();
    MSFont(MSFont const&) = delete;
    MSFont& operator=(MSFont const&) = delete;

    virtual int Get_Character_Width(WCHAR character);
    virtual int Get_String_Width(WCHAR const* text);
    virtual void Draw_String(Surface* surface, WCHAR const* text, int x, int y, int style);
    virtual void Draw_Character(Surface* surface, WCHAR character, int x, int y, int style, bool unused);
    void Get_String_Rect(WCHAR const* text, TRect<int>& rect);

    // The shared font data, valid while a font object lives.
    static int Width;
    static int Height;
    static ShapeSet const* Shape;
    static ConvertClass* Drawer;
    static bool AllocLoaded;
    // Font objects alive.
    static int Instance_Count();

private:
    static void Load(bool side_palette);
    static void Unload();
};
