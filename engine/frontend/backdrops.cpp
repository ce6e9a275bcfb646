// The per-dialog backdrop sets and the wait cursor's: one shape and one palette each. A set's
// shape is loaded only at a width of 800 (the wait cursor's at every width).
#include "frontend/artsets.h"

#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"

namespace {

// Keeps one shape, palette and drawer for each backdrop set and for the wait cursor, and tells the
// dialog code which shape to draw. The sets are file-local objects, and the public functions
// generated per set tag, like the wait cursor's written-out ones, only forward to them. A backdrop
// set has to be given its file names through Name_Backdrop_Set before it is loaded, since loading
// reads the names at that moment. The lookups at the end read the shape slots at call time, so
// they follow each load and free and may return null.
struct BackdropSet {
    char const* ShapeName;
    char const* PaletteName;
    // False ties the shape to a video width of 800; the palette and drawer are loaded at any width
    // either way.
    bool EveryWidth;
    ShapeSet* Shape = nullptr;
    PaletteClass* Palette = nullptr;
    ConvertClass* Drawer = nullptr;
    // Records that Load ran, not that the files were found. A set whose files could not be read
    // still counts as loaded, and its slots may be null.
    bool Loaded = false;

    BackdropSet(char const* shape, char const* palette, bool every_width)
        : ShapeName(shape), PaletteName(palette), EveryWidth(every_width) {}

    // At any other width this returns before touching the slot, so a shape loaded earlier at 800
    // stays until it is freed.
    void Load_Shape() {
        if (!EveryWidth && VideoModeWidth != 800) return;
        // The old shape must go first, because the assignment below would overwrite the last
        // pointer to it.
        Free_Art_Shape(Shape);
        Shape = Load_Art_Shape(ShapeName);
    }
    // Can be called again without freeing first: a palette that loads replaces the old pair, and
    // one that can't be read leaves the old pair in place.
    void Load_Palette() { Load_Art_Palette(PaletteName, &Palette, &Drawer); }
    // Repeated calls do nothing until Free clears the flag. New names, or a change of width to
    // 800, therefore take effect only after Free and another Load, or through Load_Shape and
    // Load_Palette, which ignore the flag.
    void Load() {
        if (Loaded) return;
        Load_Shape();
        Load_Palette();
        Loaded = true;
    }
    void Free_Shape() { Free_Art_Shape(Shape); }
    void Free_Palette() { Free_Art_Palette(&Palette, &Drawer); }
    // Works on the flag, not on the slots. A shape or palette brought in by Load_Shape or
    // Load_Palette alone leaves the flag false, so it has to be released with Free_Shape or
    // Free_Palette. There is no destructor to do it.
    void Free() {
        if (Loaded) {
            Free_Shape();
            Free_Palette();
        }
        Loaded = false;
    }
};

// The sets' names are the expansion executable's; until it is identified they have none, so
// nothing is loaded or drawn for them. The base edition has none of these dialogs' pictures.
BackdropSet Set214(nullptr, nullptr, false);
BackdropSet Set700(nullptr, nullptr, false);
BackdropSet Set274(nullptr, nullptr, false);
BackdropSet Set279(nullptr, nullptr, false);
BackdropSet Set278(nullptr, nullptr, false);
BackdropSet Set231(nullptr, nullptr, false);
BackdropSet Set230(nullptr, nullptr, false);
BackdropSet Set271(nullptr, nullptr, false);
BackdropSet Set270(nullptr, nullptr, false);
BackdropSet Set276(nullptr, nullptr, false);
BackdropSet Set275(nullptr, nullptr, false);
BackdropSet Set188(nullptr, nullptr, false);
BackdropSet Set107(nullptr, nullptr, false);
// Has its names from the start and is absent from NAMED_SETS, so Name_Backdrop_Set can't rename
// it.
BackdropSet WaitCursorSet("WAITCYLO.SHP", "WAITCYLO.PAL", true);

struct NamedSet {
    int Id;
    BackdropSet* Set;
};
// Ids are the same numbers as the tags of the generated functions. A new set needs an entry here
// to be nameable, a TV2_BACKDROP_SET_DEFINE line, and an owner entry in Dialog_Backdrop_Shape to
// be drawn.
NamedSet const NAMED_SETS[] = {{214, &Set214}, {700, &Set700}, {274, &Set274}, {279, &Set279}, {278, &Set278},
                               {231, &Set231}, {230, &Set230}, {271, &Set271}, {270, &Set270}, {276, &Set276},
                               {275, &Set275}, {188, &Set188}, {107, &Set107}};

} // namespace

// Stores the two pointers without copying the text, so the strings must live as long as the set
// may be loaded. Art already loaded is not touched. Only a set's first id is accepted: 230 finds
// Set230, while 243, which shares that backdrop, returns false.
bool Name_Backdrop_Set(int set, char const* shape, char const* palette) {
    for (NamedSet const& named : NAMED_SETS) {
        if (named.Id != set) continue;
        named.Set->ShapeName = shape;
        named.Set->PaletteName = palette;
        return true;
    }
    return false;
}

// Generates the ten functions artsets.h declares for a tag. The getters return the slots
// themselves, so a pointer taken from them must not be used after the set is freed or reloaded.
#define TV2_BACKDROP_SET_DEFINE(tag, set)                                                                    \
    void Load_Backdrop_Art_##tag() {                                                                         \
        set.Load();                                                                                          \
    }                                                                                                        \
    void Load_Backdrop_Shape_##tag() {                                                                       \
        set.Load_Shape();                                                                                    \
    }                                                                                                        \
    void Load_Backdrop_Palette_##tag() {                                                                     \
        set.Load_Palette();                                                                                  \
    }                                                                                                        \
    void Free_Backdrop_Art_##tag() {                                                                         \
        set.Free();                                                                                          \
    }                                                                                                        \
    void Free_Backdrop_Shape_##tag() {                                                                       \
        set.Free_Shape();                                                                                    \
    }                                                                                                        \
    void Free_Backdrop_Palette_##tag() {                                                                     \
        set.Free_Palette();                                                                                  \
    }                                                                                                        \
    bool Is_Backdrop_Art_Loaded_##tag() {                                                                    \
        return set.Loaded;                                                                                   \
    }                                                                                                        \
    PaletteClass* Get_Backdrop_Palette_##tag() {                                                             \
        return set.Palette;                                                                                  \
    }                                                                                                        \
    ConvertClass* Get_Backdrop_Drawer_##tag() {                                                              \
        return set.Drawer;                                                                                   \
    }                                                                                                        \
    ShapeSet* Get_Backdrop_Shape_##tag() {                                                                   \
        return set.Shape;                                                                                    \
    }
// Tag and object are passed separately, so nothing but this list ties the two numbers together; a
// mismatched pair would still compile.
TV2_BACKDROP_SET_DEFINE(214, Set214)
TV2_BACKDROP_SET_DEFINE(700, Set700)
TV2_BACKDROP_SET_DEFINE(274, Set274)
TV2_BACKDROP_SET_DEFINE(279, Set279)
TV2_BACKDROP_SET_DEFINE(278, Set278)
TV2_BACKDROP_SET_DEFINE(231, Set231)
TV2_BACKDROP_SET_DEFINE(230, Set230)
TV2_BACKDROP_SET_DEFINE(271, Set271)
TV2_BACKDROP_SET_DEFINE(270, Set270)
TV2_BACKDROP_SET_DEFINE(276, Set276)
TV2_BACKDROP_SET_DEFINE(275, Set275)
TV2_BACKDROP_SET_DEFINE(188, Set188)
TV2_BACKDROP_SET_DEFINE(107, Set107)
#undef TV2_BACKDROP_SET_DEFINE

void Load_Wait_Cursor_Art() {
    WaitCursorSet.Load();
}
// Reloads the shape even when the set is already loaded, at any width because EveryWidth is true.
void Load_Wait_Cursor_Shape() {
    WaitCursorSet.Load_Shape();
}
void Load_Wait_Cursor_Palette() {
    WaitCursorSet.Load_Palette();
}
void Free_Wait_Cursor_Art() {
    WaitCursorSet.Free();
}
void Free_Wait_Cursor_Shape() {
    WaitCursorSet.Free_Shape();
}
void Free_Wait_Cursor_Palette() {
    WaitCursorSet.Free_Palette();
}
bool Is_Wait_Cursor_Art_Loaded() {
    return WaitCursorSet.Loaded;
}
PaletteClass* Get_Wait_Cursor_Palette() {
    return WaitCursorSet.Palette;
}
ConvertClass* Get_Wait_Cursor_Drawer() {
    return WaitCursorSet.Drawer;
}
ShapeSet* Get_Wait_Cursor_Shape() {
    return WaitCursorSet.Shape;
}

// ---- What the owner-drawn dialogs draw ----

ShapeSet* Dialog_Backdrop_Shape(int dialog_id) {
#if TV2_EDITION_QM
    // Up to five dialogs can share one set; entries with fewer ids are filled up with zeros.
    struct Owner {
        int Ids[5];
        BackdropSet* Set;
    };
    // Holds pointers to the sets, not to their shapes, so the table stays right when art is loaded
    // or freed.
    static Owner const owners[] = {
        {{214}, &Set214},           {{700}, &Set700},      {{274}, &Set274},
        {{279}, &Set279},           {{278}, &Set278},      {{231}, &Set231},
        {{230, 243, 244}, &Set230}, {{271, 285}, &Set271}, {{270, 284}, &Set270},
        {{276}, &Set276},           {{275}, &Set275},      {{188, 189, 194, 201, 258}, &Set188},
        {{107}, &Set107},
    };
    // Dialog 148 draws from the side-selection art instead of a backdrop set, so it is settled
    // before the table is searched.
    if (dialog_id == 148) return Art_Button_Back;
    for (Owner const& owner : owners) {
        for (int id : owner.Ids) {
            // Without the zero test, dialog id 0 would match the padding of the first entry and
            // get Set214's shape. A match returns at once even if the shape is null: dialog 244
            // with Set230 not loaded gives null, not the general backdrop.
            if (id != 0 && id == dialog_id) return owner.Set->Shape;
        }
    }
#else
    (void)dialog_id;
#endif
    // Reached by ids with no owner, such as 300, and by every id in the base edition, 148
    // included.
    return Art_Dialog_Back;
}

// The sidebar dialogs' side picture is a shape file of its own, which only the player's executable
// names (no table of the interface art holds it); until a build's values are read there is none,
// and the control draws no picture.
char const* Side_Picture_Name() {
    return nullptr;
}

// Null means the control has no picture here, or that the picture's slot is not loaded; the caller
// can't tell the two apart.
ShapeSet* Control_Art_Shape(int dialog_id, int control_id) {
    if (control_id == 1835 && (dialog_id == 259 || dialog_id == 3015)) return Art_Score_Frame;
    if (dialog_id == 148) {
        if (control_id == 1770) return Art_Side_Animation;
#if TV2_EDITION_QM
        // Drawn through the alternate slot palette, which belongs with the button corner.
        if (control_id == 1772) return Art_Button_Corner;
#else
        // The control numbers differ by edition: 1772 is the side strip here but the button corner
        // in the expansion, where 1771 has no picture.
        if (control_id == 1771) return Art_Button_Corner;
        if (control_id == 1772) return Art_Side_Strip;
#endif
        // Ends the search for dialog 148, so its other controls have no art.
        return nullptr;
    }
#if TV2_EDITION_QM
    // Tested in the expansion only; the base edition gives no shape for this control, though the
    // wait cursor set exists there too.
    if (dialog_id == 196 && control_id == 1961) return WaitCursorSet.Shape;
#endif
    return nullptr;
}
