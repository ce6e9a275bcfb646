// Colour schemes, their list and the remap ramp their drawers are built from.
#include "graphics/scheme.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "foundation/fastmath.h"
#include "graphics/bsurface.h"
#include "files/hxfile.h"
#include "graphics/lightconvert.h"
#include "graphics/videomode.h"

// Turns an HSV house colour into a 16-step ramp inside a palette and builds from that palette a
// drawer able to paint in the colour. Schemes made with `add` go into one global list, searched by
// name and shade count. A second, lazily created library keeps registered names and colours and,
// per custom palette file, a separately owned list of schemes built from them. Colours and a
// theater have to be set before such a palette is requested. Changing the theater rebuilds the
// cached lists, so pointers into the old ones die.
DynamicVectorClass<ColorScheme*> ColorSchemes;

bool _indexes[256] = {
#define TV2_ON_16                                                                                            \
    true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true
    TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16,
    TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, TV2_ON_16, false,
    false,     false,     false,     false,     false,     false,     false,     false,
    false,     false,     false,     false,     false,     false,     true,
#undef TV2_ON_16
};

namespace {

const int Fixed_Indices[ColorScheme::INDEX_COUNT] = {16, 15, 25, 24, 22, 16, 19, 16, 16, 21};

// The extra byte carries the terminator. The caller owns the copy and frees it with delete[]; null
// stays null.
char* Copy_Name(char const* name) {
    if (name == nullptr) return nullptr;
    const std::size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

// A null name matches only another null; otherwise letter case is ignored.
bool Same_Name(char const* a, char const* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return strcasecmp(a, b) == 0;
}

// The ID is taken after the add, so it is one above the list position: the scheme at position 0
// gets ID 1. Later removals do not renumber it.
void Register(ColorScheme* scheme) {
    ColorSchemes.Add(scheme);
    scheme->ID = ColorSchemes.Count();
}

} // namespace

// The ramp's first entry holds the scheme's own colour, and the drawer's middle shade row draws a
// colour at full light: the rows below it are darkened, the ones above brightened.
int Scheme_Colour_Index(ColorScheme const& scheme) {
    constexpr int OWN_COLOUR = 16;
    ConvertClass const* drawer = scheme.Drawer;
    int const shades = drawer != nullptr ? drawer->ShadeCount : 1;
    // Integer division finds the middle row: 53 shades give 26 rows to skip before entry 16, while
    // one shade, or no drawer, gives plain 16.
    return ((shades - 1) / 2) * PaletteClass::COLOR_COUNT + OWN_COLOUR;
}

Surface& Scheme_Surface() {
    if (VisibleSurface != nullptr) return *VisibleSurface;
    // Static, so the returned reference stays valid after the call. Schemes ask for the surface
    // again at each rebuild and so pick up the visible one once it exists.
    static BSurface surface(1, 1, 2);
    return surface;
}

ColorScheme::ColorScheme()
    : ID(0), RemapPalette(), Name(nullptr), BaseColor(0, 0, 0), Drawer(nullptr), Mode(1), Indices() {
    Register(this);
}

// With `add` false the scheme stays out of ColorSchemes, its ID stays 0 until the creator sets it,
// and the creator must delete it.
ColorScheme::ColorScheme(char const* name, HSVClass& colour, PaletteClass const& palette,
                         PaletteClass const& palette2, int shade_count, bool add)
    : ID(0), RemapPalette(), Name(Copy_Name(name)), BaseColor(colour), Drawer(nullptr), Mode(shade_count),
      Indices() {
    for (int i = 0; i < INDEX_COUNT; ++i) Indices[i] = Fixed_Indices[i];
    Drawer = Build_Light_Converter(colour, palette, palette2, &RemapPalette, Scheme_Surface(), shade_count,
                                   1000, 1000, 1000, _indexes);
    if (add) Register(this);
}

ColorScheme::~ColorScheme() {
    delete[] Name;
    delete Drawer;
    // Destroying a scheme edits the global list, so code that deletes schemes while walking
    // ColorSchemes must allow for the list changing under it.
    ColorSchemes.Delete(this);
}

void ColorScheme::Build_Light_Converters(PaletteClass const& palette, PaletteClass const& palette2, int red,
                                         int green, int blue) {
    // The old drawer is freed first, so drawer pointers taken from this scheme earlier become
    // invalid. Colour and shade count come from the scheme itself; only palettes and light levels
    // change.
    delete Drawer;
    Drawer = Build_Light_Converter(BaseColor, palette, palette2, &RemapPalette, Scheme_Surface(), Mode, red,
                                   green, blue, _indexes);
}

// Only names count: the 1-shade and 53-shade schemes of one house compare equal.
bool ColorScheme::operator==(ColorScheme const& other) const {
    return Same_Name(Name, other.Name);
}

int ColorScheme::Find_Or_Make(char const* name, HSVClass& colour, PaletteClass const& palette,
                              PaletteClass const& palette2, int shade_count) {
    const int found = Fetch_Scheme_Index_By_Name(name, shade_count);
    // An existing scheme is returned as it stands; the colour and palettes passed in are ignored.
    if (found != -1) return found;
    ColorScheme* scheme = new ColorScheme(name, colour, palette, palette2, shade_count, true);
    // Looking the scheme up again shows whether registration worked. The result is a zero-based
    // position, not the scheme's ID.
    const int position = ColorSchemes.ID(scheme);
    if (position == -1) {
        delete scheme;
        return -1;
    }
    return position;
}

int Fetch_Scheme_Index_By_Name(char const* name, int shade_count) {
    for (int i = 0; i < ColorSchemes.Count(); ++i) {
        ColorScheme const* scheme = ColorSchemes[i];
        if (scheme->Mode == shade_count && Same_Name(scheme->Name, name)) return i;
    }
    return -1;
}

ColorScheme* Fetch_Scheme_By_Name(char const* name, int shade_count) {
    const int index = Fetch_Scheme_Index_By_Name(name, shade_count);
    return index == -1 ? nullptr : ColorSchemes[index];
}

namespace {

// `base` with a ramp of `colour` over the remap entries 16 to 31.
void Fill_Remap_Ramp(HSVClass const& colour, PaletteClass const& base, PaletteClass* remap) {
    const double first_saturation = 0.8726646259971648; // 50 degrees
    const double first_value = 0.19634954084936207;     // 11.25 degrees
    const double ramp_value = 0.3490658503988659;       // 20 degrees
    const double saturation_step = 0.046542113386515455;
    const double value_step = 0.08144869842640204;
    *remap = base;
    // The ramp's angles run through sine for saturation and cosine for value. With saturation and
    // value both 200, entry 16 gets about 153 and 196.
    HSVClass shade(colour.Hue,
                   static_cast<unsigned char>(colour.Saturation * fastmath::sin(first_saturation)),
                   static_cast<unsigned char>(colour.Value * fastmath::cos(first_value)));
    (*remap)[16] = RGBClass(shade);
    // Both angles reach 90 degrees at i = 15, so saturation climbs to the full colour's while
    // value falls to about 0, leaving entry 31 practically black.
    for (int i = 1; i < 16; ++i) {
        const double s = fastmath::sin(first_saturation + i * saturation_step);
        // Near 90 degrees the cosine can come out slightly negative, and converting a negative
        // double to unsigned char is undefined, hence the clamp to 0 below.
        const double v = fastmath::cos(ramp_value + i * value_step);
        HSVClass step(colour.Hue, static_cast<unsigned char>(colour.Saturation * s),
                      static_cast<unsigned char>(v > 0 ? colour.Value * v : 0.0));
        (*remap)[16 + i] = RGBClass(step);
    }
}

} // namespace

LightConvertClass* Build_Light_Converter(HSVClass& colour, PaletteClass const& base,
                                         PaletteClass const& target, PaletteClass* remap,
                                         Surface const& surface, int shade_count, int red, int green,
                                         int blue, bool* mask) {
    // The ramp must be written before the drawer is made, because the drawer's constructor is
    // given `*remap`. The caller owns the drawer returned.
    Fill_Remap_Ramp(colour, base, remap);
    return new LightConvertClass(*remap, target, surface, red, green, blue, false, mask, shade_count);
}

ConvertClass* Build_Converter(HSVClass& colour, PaletteClass const& base, PaletteClass const& target,
                              PaletteClass* remap, Surface const& surface) {
    Fill_Remap_Ramp(colour, base, remap);
    return new ConvertClass(*remap, target, surface, 1, false);
}

int SchemeHash(char const* name) {
    // The remainder takes the dividend's sign, so bytes of 0x80 and above could give a negative
    // bucket; it is moved into 0 to 30.
    int h = 0;
    for (char const* p = name; p != nullptr && *p != '\0'; ++p) {
        // Reducing at each step keeps h within -30 to 30, so long names cannot overflow. "AB" goes
        // 65 % 31 = 3, then (3 * 26 + 66) % 31 = 20. Unlike the name search, case matters: "ab"
        // gives 16. Null and empty names give 0.
        h = (h * 26 + static_cast<signed char>(*p)) % 31;
    }
    if (h < 0) h += 31;
    return h;
}

// ---- Palette schemes ----

SchemeLibrary* TheSchemeLibrary = nullptr;

namespace {

char const* No_Suffix(int) {
    return "";
}

bool Load_Palette_File(char const* name, unsigned char* bytes) {
    HXFileClass file(name);
    if (!file.Is_Available()) return false;
    if (!file.Open()) return false;
    // Longer files are accepted and only their first 768 bytes used. After a failed read the
    // buffer may be partly overwritten, so callers must ignore it on false.
    const bool whole = file.Size() >= 768 && file.Read(bytes, 768) == 768;
    file.Close();
    if (!whole) std::fprintf(stderr, "graphics: palette %s holds fewer than 768 bytes\n", name);
    return whole;
}

int Hash_Key(HashString const& key) {
    return SchemeHash(key.Text);
}

void Delete_List(DynamicVectorClass<ColorScheme*>* list) {
    if (list == nullptr) return;
    // These schemes' destructors touch ColorSchemes, not this list, so the indices stay valid
    // during the loop.
    for (int i = 0; i < list->Count(); ++i) delete (*list)[i];
    delete list;
}

SchemeLibrary& Library() {
    SchemeLibrary_Create();
    return *TheSchemeLibrary;
}

} // namespace

char const* (*Scheme_Theater_Suffix)(int theater) = No_Suffix;
// Generate calls both hooks without a null test, so a replacement must be a real function.
bool (*Scheme_Palette_Loader)(char const* name, unsigned char* bytes) = Load_Palette_File;

// Weak linkage lets an ordinary definition elsewhere win at link time without a duplicate symbol
// error.
__attribute__((weak)) PaletteClass& Game_Palette() {
    static PaletteClass palette;
    static bool said = false;
    if (!said) std::fprintf(stderr, "standin: GamePalette\n");
    said = true;
    return palette;
}

// The node takes ownership of the list, which may be null. Names longer than 255 characters are
// cut.
SchemeNode::SchemeNode(char const* name, DynamicVectorClass<ColorScheme*>* list) : Name(), List(list) {
    std::snprintf(Name, sizeof(Name), "%s", name != nullptr ? name : "");
}

void SchemeNode::Release() {
    Delete_List(List);
    // Clearing the pointer makes a second Release, such as the destructor's, do nothing.
    List = nullptr;
}

// The new list must not be the one already held, since that is freed first.
void SchemeNode::Replace(DynamicVectorClass<ColorScheme*>* list) {
    Release();
    List = list;
}

// Mode -1 means no theater yet, and Generate refuses to build until Set_Mode changes it. Names and
// Colors are parallel: entry i of each describes one house colour.
SchemeLibrary::SchemeLibrary() : Mode(-1), Names(), Colors(), Table(BUCKETS, Hash_Key) {}

SchemeLibrary::~SchemeLibrary() {
    for (int i = 0; i < Names.Count(); ++i) delete[] Names[i];
    Names.Clear();
    Colors.Clear();
    for (int b = 0; b < Table.BucketCount; ++b) {
        for (int i = 0; i < Table.Buckets[b].Count(); ++i) delete Table.Buckets[b][i].Value;
    }
}

DynamicVectorClass<ColorScheme*>* SchemeLibrary::Generate(char const* palette) {
    if (Mode == -1 || palette == nullptr) return nullptr;
    // Names from the rules become file names: only a bare name is taken.
    if (std::strpbrk(palette, "/\\:") != nullptr || std::strstr(palette, "..") != nullptr) {
        std::fprintf(stderr, "graphics: palette name %s is not a bare name\n", palette);
        return nullptr;
    }
    char file[256];
    const int length = std::snprintf(file, sizeof(file), "%s%s.PAL", palette, Scheme_Theater_Suffix(Mode));
    // snprintf returns the length it wanted, so 256 or more means the name was cut; it is refused
    // rather than opening a different file.
    if (length < 0 || length >= int(sizeof(file))) return nullptr;
    for (char* p = file; *p != '\0'; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    unsigned char bytes[768];
    if (!Scheme_Palette_Loader(file, bytes)) return nullptr;
    PaletteClass loaded;
    for (int k = 0; k < 256; ++k) {
        // Components are scaled by four, so 63 becomes 252. The cast keeps eight bits: 64 would
        // wrap to 0.
        loaded[k] = RGBClass(static_cast<unsigned char>(bytes[k * 3] * 4),
                             static_cast<unsigned char>(bytes[k * 3 + 1] * 4),
                             static_cast<unsigned char>(bytes[k * 3 + 2] * 4));
    }
    auto* list = new DynamicVectorClass<ColorScheme*>(20);
    for (int i = 0; i < Names.Count(); ++i) {
        // A copy, because the scheme's constructor takes a non-const reference and the library's
        // colour must stay as registered.
        HSVClass colour = Colors[i];
        for (int lit = 0; lit < 2; ++lit) {
            ColorScheme* scheme =
                new ColorScheme(Names[i], colour, loaded, Game_Palette(), lit ? 53 : 1, false);
            // Each colour yields a pair, one shade then 53: colour 3 gets IDs 6 and 7. These match
            // list positions as long as every add succeeds.
            scheme->ID = 2 * i + lit;
            if (!list->Add(scheme)) delete scheme;
        }
    }
    return list;
}

void SchemeLibrary::Add(char const* palette) {
    HashString key(palette);
    if (Table.Find(key) != nullptr) return;
    // A node is stored even when Generate returns null. The name is then known, so later requests
    // do not retry the file, but a theater change does.
    SchemeNode* node = new SchemeNode(palette, Generate(palette));
    if (!Table.Add(key, node)) delete node;
}

// Null means either an unknown palette or one without a list. The list stays the library's and
// lasts only until that palette is replaced or the library destroyed.
DynamicVectorClass<ColorScheme*>* SchemeLibrary::Lookup(char const* palette) {
    SchemeNode** node = Table.Find(HashString(palette));
    return node == nullptr ? nullptr : (*node)->List;
}

void SchemeLibrary::Replace(char const* palette) {
    SchemeNode** node = Table.Find(HashString(palette));
    if (node == nullptr) return;
    (*node)->Replace(Generate(palette));
}

void SchemeLibrary::Set_Mode(int mode) {
    // Set before the loop because Generate reads it for the file suffix. Replace swaps the lists
    // inside existing nodes and leaves the table's structure alone, so walking it meanwhile is
    // sound.
    Mode = mode;
    for (int b = 0; b < Table.BucketCount; ++b) {
        for (int i = 0; i < Table.Buckets[b].Count(); ++i) Replace(Table.Buckets[b][i].Key.Text);
    }
}

DynamicVectorClass<ColorScheme*>* ColorScheme::GeneratePalette(char const* palette) {
    SchemeLibrary& library = Library();
    DynamicVectorClass<ColorScheme*>* list = library.Lookup(palette);
    if (list != nullptr) return list;
    library.Add(palette);
    return library.Lookup(palette);
}

DynamicVectorClass<ColorScheme*>* PaletteSchemeIterator::Next() {
    if (Done || TheSchemeLibrary == nullptr) {
        Done = true;
        return nullptr;
    }
    HashTableClass<HashString, SchemeNode*>& table = TheSchemeLibrary->Table;
    while (Bucket < table.BucketCount) {
        if (Entry < table.Buckets[Bucket].Count()) {
            // Entry moves on before returning, so the next call resumes after this node. Callers
            // read null as the end, so a node without a list also finishes the walk.
            DynamicVectorClass<ColorScheme*>* list = table.Buckets[Bucket][Entry++].Value->List;
            if (list == nullptr) Done = true;
            return list;
        }
        Bucket++;
        Entry = 0;
    }
    Done = true;
    return nullptr;
}

void SchemeLibrary_Create() {
    if (TheSchemeLibrary == nullptr) TheSchemeLibrary = new SchemeLibrary;
}

void SchemeLibrary_Destroy() {
    delete TheSchemeLibrary;
    // Clearing the pointer lets the next use create a fresh library, with no colours and no
    // theater.
    TheSchemeLibrary = nullptr;
}

// Palette lists already built do not gain the new colour until they are regenerated.
void SchemeLibrary_Add(char const* name, HSVClass const& colour) {
    SchemeLibrary& library = Library();
    char* copy = new char[256];
    std::snprintf(copy, 256, "%s", name != nullptr ? name : "");
    if (!library.Names.Add(copy)) {
        delete[] copy;
        return;
    }
    if (!library.Colors.Add(colour)) {
        // Takes the name back out so that Names and Colors keep equal lengths; Generate indexes
        // both with the same i.
        library.Names.Delete_Index(library.Names.Count() - 1);
        delete[] copy;
    }
}

// Built palette lists survive this, since their schemes hold their own copies of name and colour.
void SchemeLibrary_Free() {
    SchemeLibrary& library = Library();
    for (int i = 0; i < library.Names.Count(); ++i) delete[] library.Names[i];
    library.Names.Clear();
    library.Colors.Clear();
}

int SchemeLibrary_Count() {
    return Library().Names.Count();
}

int Palette_Scheme_Count() {
    SchemeLibrary_Create();
    PaletteSchemeIterator it;
    int count = 0;
    while (it.Next() != nullptr) count++;
    // Counts palette lists reached by the iterator, not the schemes inside them.
    return count;
}

void Set_Scheme_Table_Theater(TheaterType theater) {
    SchemeLibrary& library = Library();
    // Skipping an unchanged theater avoids rereading the palette files and keeps pointers to the
    // current lists valid.
    if (int(theater) != library.Mode) library.Set_Mode(theater);
}
