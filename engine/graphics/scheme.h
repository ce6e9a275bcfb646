// Named house colours: an HSV colour turned into a remap palette and a lit drawer, registered in
// one list that houses, text and gadgets search by name and shade count.
#pragma once

#include "foundation/defines.h"
#include "foundation/hashstr.h"
#include "foundation/hashtab.h"
#include "foundation/vector.h"
#include "graphics/palette.h"

class ConvertClass;
class LightConvertClass;
class Surface;

class ColorScheme {
public:
    ColorScheme();
    ColorScheme(char const* name, HSVClass& colour, PaletteClass const& palette, PaletteClass const& palette2,
                int shade_count, bool add);
    ~ColorScheme();
    ColorScheme(ColorScheme const&) = delete;
    ColorScheme& operator=(ColorScheme const&) = delete;

    void Build_Light_Converters(PaletteClass const& palette, PaletteClass const& palette2, int red, int green,
                                int blue);
    bool operator==(ColorScheme const& other) const;
    bool operator!=(ColorScheme const& other) const { return !(*this == other); }

    // The position of the scheme with that name and shade count, made when missing; -1 when the
    // list cannot take a new scheme.
    // The scheme list of a custom palette for the current theater, or null.
    static DynamicVectorClass<ColorScheme*>* GeneratePalette(char const* palette);

    static int Find_Or_Make(char const* name, HSVClass& colour, PaletteClass const& palette,
                            PaletteClass const& palette2, int shade_count);

    enum { INDEX_COUNT = 10 };

    int ID;
    PaletteClass RemapPalette;
    char* Name;
    HSVClass BaseColor;
    LightConvertClass* Drawer;
    int Mode;
    int Indices[INDEX_COUNT];
};

extern DynamicVectorClass<ColorScheme*> ColorSchemes;
// Remap flags the schemes give their drawers: every index but 240 to 254 takes the tint.
extern bool _indexes[256];

// The scheme's colour index into its drawer's pixel table (all its shade rows): the house
// colour's own pixel, drawn at full light.
int Scheme_Colour_Index(ColorScheme const& scheme);

ColorScheme* Fetch_Scheme_By_Name(char const* name, int shade_count);
int Fetch_Scheme_Index_By_Name(char const* name, int shade_count);

// The drawing surface schemes build their drawers for: the visible surface; a 16-bit memory
// surface of their own only before the display exists.
Surface& Scheme_Surface();

// Fills `remap` with `base` and a ramp of `colour` over entries 16 to 31, and makes its lit drawer.
LightConvertClass* Build_Light_Converter(HSVClass& colour, PaletteClass const& base,
                                         PaletteClass const& target, PaletteClass* remap,
                                         Surface const& surface, int shade_count, int red, int green,
                                         int blue, bool* mask);
// The same ramp with a plain drawer of one shade row for `surface`.
ConvertClass* Build_Converter(HSVClass& colour, PaletteClass const& base, PaletteClass const& target,
                              PaletteClass* remap, Surface const& surface);

int SchemeHash(char const* name);

// ---- Palette schemes: per custom palette, every house colour built over that palette. ----

struct SchemeNode {
    SchemeNode(char const* name, DynamicVectorClass<ColorScheme*>* list);
    ~SchemeNode() { Release(); }
    SchemeNode(SchemeNode const&) = delete;
    SchemeNode& operator=(SchemeNode const&) = delete;
    void Release();
    void Replace(DynamicVectorClass<ColorScheme*>* list);

    char Name[256];
    DynamicVectorClass<ColorScheme*>* List;
};

class SchemeLibrary {
public:
    enum { BUCKETS = 31 };
    SchemeLibrary();
    ~SchemeLibrary();
    SchemeLibrary(SchemeLibrary const&) = delete;
    SchemeLibrary& operator=(SchemeLibrary const&) = delete;

    void Set_Mode(int mode);
    DynamicVectorClass<ColorScheme*>* Generate(char const* palette);
    void Add(char const* palette);
    DynamicVectorClass<ColorScheme*>* Lookup(char const* palette);
    void Replace(char const* palette);

    int Mode;
    DynamicVectorClass<char*> Names;
    DynamicVectorClass<HSVClass> Colors;
    HashTableClass<HashString, SchemeNode*> Table;
};

class PaletteSchemeIterator {
public:
    DynamicVectorClass<ColorScheme*>* Next();
    int Bucket = 0;
    int Entry = 0;
    bool Done = false;
};

extern SchemeLibrary* TheSchemeLibrary;

void SchemeLibrary_Create();
void SchemeLibrary_Destroy();
void SchemeLibrary_Add(char const* name, HSVClass const& colour);
void SchemeLibrary_Free();
int SchemeLibrary_Count();
int Palette_Scheme_Count();
void Set_Scheme_Table_Theater(TheaterType theater);

// The theater's file suffix for palette file names; empty for a theater it does not know.
extern char const* (*Scheme_Theater_Suffix)(int theater);
// Reads the palette file's first 768 bytes; false when it is missing or shorter.
extern bool (*Scheme_Palette_Loader)(char const* name, unsigned char* bytes);
// The game palette (`GamePalette`), which palette schemes map to. The game flow's globals bring
// it and define this function to answer it; until then a palette of the schemes' own stands in.
PaletteClass& Game_Palette();
