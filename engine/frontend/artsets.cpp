// The shell's art sets: shapes from the game data, palettes with the drawers made from them.
#include "frontend/artsets.h"

#include <set>

#include "files/hxfile.h"
#include "files/loaddata.h"
#include "files/shpref.h"

#include "frontend/shell.h"
#include "frontend/sidebar_art.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "objects/objtype.h"

namespace {

// The blocks read into new memory for a slot (the "allocated" ones); a cached copy is not the
// slot's to free.
std::set<void const*> AllocatedShapes;

// The expansion's names come from its executable; until that is identified a slot with a base
// name uses it and an expansion-only slot has none.
#if TV2_EDITION_QM
char const* const QM_ONLY = nullptr;
// The campaign choice's slot palettes: until the executable names the expansion's own, its side
// pictures are drawn through the side screen's palette, as the base edition draws them, rather
// than not at all.
char const* const SLOT_PALETTE = "FSSCRN.PAL";
char const* const SLOT_ALT_PALETTE = "FSSCRN.PAL";
#endif

// A palette and the drawer built from it, loaded and freed together. There is no destructor, so
// the objects live until Free() or the next successful Load(). A null name or a failed read leaves
// the old pair in place, because Load_Art_Palette() returns before freeing anything, and Load()
// does not report it.
struct PaletteSlot {
    PaletteClass* Palette = nullptr;
    ConvertClass* Drawer = nullptr;
    void Load(char const* name) { Load_Art_Palette(name, &Palette, &Drawer); }
    void Free() { Free_Art_Palette(&Palette, &Drawer); }
};

PaletteSlot DialogSlot, MainButtonSlot, ShellSlot, Shell2Slot, ButtonAnimSlot;
PaletteSlot LoadScreenSlot, LoadScreenSideSlot, SplashBarSlot, MPLoadSlot;
PaletteSlot ScoreSlot, MPScoreSlot, SideAnimationSlot;
#if TV2_EDITION_QM
PaletteSlot CampaignDialogSlot, CampaignAltDialogSlot, MPCustomLoadSlot;
PaletteSlot SlotSlot, SlotAltSlot, SideBackdropSlot;
#endif

// Read at the moment of loading, so art picked by size keeps the size of that moment and must be
// loaded again after a change of video mode.
bool Is_640() {
    return VideoModeWidth == 640;
}

} // namespace

// A null name is a name the executable's table could not give: nothing is loaded. The base
// edition reads a file of a cached archive in place and any other file whole into new memory.
ShapeSet* Load_Art_Shape(char const* name) {
    if (name == nullptr) return nullptr;
    // The cache is asked first in both editions. In the expansion that is the only source: a shape
    // that isn't cached comes back as null.
    ShapeSet const* const cached = Cached_Shape(name, true);
#if !TV2_EDITION_QM
    if (cached == nullptr) {
        HXFileClass file(name);
        if (!file.Is_Available()) return nullptr;
        int const size = file.Size();
        char* const block = static_cast<char*>(Load_Alloc_Data(file));
        if (block == nullptr) return nullptr;
        // The block is checked against the file's size before anyone uses it as a shape, with a
        // negative size counted as zero. A rejected block isn't in AllocatedShapes yet, so it must
        // be deleted here.
        if (!Validate_Shape_Data(block, size_t(size > 0 ? size : 0), name)) {
            delete[] block;
            return nullptr;
        }
        // This entry is what later lets Free_Art_Shape() delete the block; without it the block
        // would be taken for a cached shape and leak.
        AllocatedShapes.insert(block);
        return reinterpret_cast<ShapeSet*>(block);
    }
#endif
    // The cast only fits the slot's type. The data still belongs to the cache, so it must be
    // neither changed nor deleted through the slot.
    return const_cast<ShapeSet*>(cached);
}

// Deletes the block only if Load_Art_Shape() recorded it, and clears the slot in every case. A
// null slot is fine, as null is never recorded, so freeing twice does nothing the second time. The
// block was allocated as char, hence the cast before delete[].
void Free_Art_Shape(ShapeSet*& shape) {
    auto const found = AllocatedShapes.find(shape);
    if (found != AllocatedShapes.end()) {
        AllocatedShapes.erase(found);
        delete[] reinterpret_cast<char*>(shape);
    }
    shape = nullptr;
}

// Replaces the pair in the two slots. True means that the palette was loaded; the drawer may still
// be null if there was no surface to take a pixel format from.
bool Load_Art_Palette(char const* name, PaletteClass** palette, ConvertClass** drawer) {
    if (name == nullptr || palette == nullptr || drawer == nullptr) return false;
    // Read into a local first, so that a failed load returns with the old palette and drawer
    // untouched.
    PaletteClass loaded(RGBClass(0, 0, 0));
    if (!Load_Scaled_Palette(name, loaded)) return false;
    Free_Art_Palette(palette, drawer);
    *palette = new PaletteClass(loaded);
    Surface const* const format =
        AlternateSurface != nullptr ? static_cast<Surface const*>(AlternateSurface) : VisibleSurface;
    // With neither surface present the palette is kept without a drawer. Loaders that test the
    // drawer for null will then try again on their next call.
    if (format != nullptr) *drawer = new ConvertClass(**palette, **palette, *format, 1, false);
    return true;
}

// The drawer goes before the palette it was built from. Either argument may be null, and so may
// the pointer it leads to, so this also works on a slot that was never loaded.
void Free_Art_Palette(PaletteClass** palette, ConvertClass** drawer) {
    if (drawer != nullptr) {
        delete *drawer;
        *drawer = nullptr;
    }
    if (palette != nullptr) {
        delete *palette;
        *palette = nullptr;
    }
}

// ---- Pop-up set ----

ShapeSet* ArtPopupBack = nullptr;
ShapeSet* ArtPopupBackAllied = nullptr;
ShapeSet* ArtPopupBackSoviet = nullptr;
#if TV2_EDITION_QM
ShapeSet* ArtPopupBackSide2 = nullptr;
#endif
namespace OwnerDraw {
ShapeSet* CloseButtonShape = nullptr;
ShapeSet* SmallButtonAnimShape = nullptr;
ConvertClass* GetSmallButtonAnimConvert() {
    return ButtonAnimSlot.Drawer;
}
} // namespace OwnerDraw

// Loading a slot that holds a shape frees it first, so a second load leaks nothing.
void Load_Popup_Dialog_Shapes() {
    Free_Popup_Dialog_Shapes();
    ArtPopupBack = Load_Art_Shape("PUDLGBGN.SHP");
    ArtPopupBackAllied = Load_Art_Shape("PUDLGBGA.SHP");
    ArtPopupBackSoviet = Load_Art_Shape("PUDLGBGS.SHP");
#if TV2_EDITION_QM
    // The null name gives a null shape, so this slot stays empty.
    ArtPopupBackSide2 = Load_Art_Shape(QM_ONLY);
#endif
    OwnerDraw::CloseButtonShape = Load_Art_Shape("MNBTTN.SHP");
}

void Load_Dialog_Palettes() {
#if TV2_EDITION_QM
    // A null name makes Load() return at once, so these two slots stay empty and their getters
    // return null.
    CampaignDialogSlot.Load(QM_ONLY);
    CampaignAltDialogSlot.Load(QM_ONLY);
#endif
    DialogSlot.Load("DIALOG.PAL");
    MainButtonSlot.Load("MAINBTTN.PAL");
}

// There is no loaded flag for this set: each call frees and reads the shapes again, and replaces
// each palette that can be read.
void Load_Popup_Dialog_Art() {
    Load_Popup_Dialog_Shapes();
    Load_Dialog_Palettes();
}

void Free_Popup_Dialog_Shapes() {
    Free_Art_Shape(OwnerDraw::CloseButtonShape);
#if TV2_EDITION_QM
    Free_Art_Shape(ArtPopupBackSide2);
#endif
    Free_Art_Shape(ArtPopupBackSoviet);
    Free_Art_Shape(ArtPopupBackAllied);
    Free_Art_Shape(ArtPopupBack);
}

void Free_Dialog_Palettes() {
    MainButtonSlot.Free();
    DialogSlot.Free();
#if TV2_EDITION_QM
    CampaignAltDialogSlot.Free();
    CampaignDialogSlot.Free();
#endif
}

void Free_Popup_Dialog_Art() {
    Free_Popup_Dialog_Shapes();
    Free_Dialog_Palettes();
}

// ---- Shell interface set ----

ShapeSet* ArtSlideMPButton = nullptr;
ShapeSet* ArtSlideWarning = nullptr;
ShapeSet* Art_Dialog_Back640 = nullptr;
ShapeSet* Art_Dialog_Back = nullptr;
ShapeSet* ArtSlideTop = nullptr;
ShapeSet* ArtSlideButtonBack = nullptr;
ShapeSet* ArtSlideBottom = nullptr;
ShapeSet* ArtLowerScreen640 = nullptr;
ShapeSet* ArtLowerScreen = nullptr;
// Tells that Load_Interface_Art() has run, not that every file was found; single slots can still
// be null while it is true.
bool InterfaceArtLoaded = false;

namespace {
// Holds the address of a slot variable rather than its value, so one table serves both loading and
// freeing. A new row is enough to have a shape handled by both loops.
struct InterfaceShape {
    ShapeSet** Slot;
    char const* Name;
};
InterfaceShape const INTERFACE_SHAPES[] = {
    {&OwnerDraw::SmallButtonAnimShape, "SDBTNANM.SHP"},
    {&ArtSlideMPButton, "SDMPBTN.SHP"},
    {&ArtSlideWarning, "SDWRNTMP.SHP"},
    {&Art_Dialog_Back640, "MNSCRNS.SHP"},
    {&Art_Dialog_Back, "MNSCRNL.SHP"},
    {&ArtSlideTop, "SDTP.SHP"},
    {&ArtSlideButtonBack, "SDBTNBKGD.SHP"},
    {&ArtSlideBottom, "SDBTM.SHP"},
    {&ArtLowerScreen640, "LWSCRNS.SHP"},
    {&ArtLowerScreen, "LWSCRNL.SHP"},
};
} // namespace

void Load_Interface_Shapes() {
    for (InterfaceShape const& shape : INTERFACE_SHAPES) {
        Free_Art_Shape(*shape.Slot);
        *shape.Slot = Load_Art_Shape(shape.Name);
    }
}

void Load_Interface_Palettes() {
    ShellSlot.Load("SHELL.PAL");
    Shell2Slot.Load("SHELL2.PAL");
    ButtonAnimSlot.Load("SDBTNANM.PAL");
}

void Free_Interface_Shapes() {
    for (InterfaceShape const& shape : INTERFACE_SHAPES) Free_Art_Shape(*shape.Slot);
}

void Free_Interface_Palettes() {
    ShellSlot.Free();
    Shell2Slot.Free();
    ButtonAnimSlot.Free();
}

// The flag pairs each Load_Neutral_Mix() with one Release_Neutral_Mix(): a second call returns
// before it loads the mix again. The layout is computed from the current video mode, so a new mode
// needs Reload_Art_Set().
void Load_Interface_Art() {
    if (InterfaceArtLoaded) return;
    Load_Neutral_Mix();
    Load_Interface_Shapes();
    Load_Interface_Palettes();
    Layout_Interface_Art(VideoModeWidth, VideoModeHeight);
    InterfaceArtLoaded = true;
}

// Undoes Load_Interface_Art() and does nothing unless that has run. The mix is released last,
// after the slots have let go of their shapes.
void Free_Interface_Art() {
    if (!InterfaceArtLoaded) return;
    InterfaceArtLoaded = false;
    Free_Interface_Shapes();
    Free_Interface_Palettes();
    Free_Interface_Rects();
    Release_Neutral_Mix();
}

// Ends with the set loaded even if it wasn't before, since the free then returns at once. Pointers
// fetched earlier from the slots or getters must be fetched again.
void Reload_Art_Set() {
    Free_Interface_Art();
    Load_Interface_Art();
}

bool Is_Interface_Art_Loaded() {
    return InterfaceArtLoaded;
}

void Load_All_Art() {
    Load_Popup_Dialog_Art();
    Load_Interface_Art();
}

// Covers more than Load_All_Art() loads, as the sidebar art goes too. The score, loading screen,
// multiplayer loading and side selection sets aren't touched and have their own free functions.
void Free_All_Art() {
    Free_Popup_Dialog_Shapes();
    Free_Dialog_Palettes();
    Free_Interface_Art();
    Free_Sidebar_Art();
}

// ---- Loading screens ----

// Each palette is loaded only while its drawer is null.
void Load_Loading_Screen_Palettes(int side) {
    // Because a filled slot is kept, a new side takes effect only after
    // Free_Loading_Screen_Palettes(): calling with side 0 and then side 1 leaves LDSCRNA.PAL in
    // use.
    if (LoadScreenSlot.Drawer == nullptr) LoadScreenSlot.Load("LDSCRN.PAL");
    if (LoadScreenSideSlot.Drawer == nullptr) {
#if TV2_EDITION_QM
        LoadScreenSideSlot.Load(side == 0 ? "LDSCRNA.PAL" : side == 1 ? "LDSCRNS.PAL" : QM_ONLY);
#else
        LoadScreenSideSlot.Load(side == 0 ? "LDSCRNA.PAL" : "LDSCRNS.PAL");
#endif
    }
    if (SplashBarSlot.Drawer == nullptr) SplashBarSlot.Load("SPLDBR.PAL");
}

void Free_Loading_Screen_Palettes() {
    LoadScreenSlot.Free();
    LoadScreenSideSlot.Free();
    SplashBarSlot.Free();
}

char const* Get_Title_Bar_File(int width, int, int) {
    // Only a width of exactly 640 gets the small file; 800 and 1024 both give TTLBR800.SHP. The
    // other two arguments are ignored.
    return width == 640 ? "TTLBR640.SHP" : "TTLBR800.SHP";
}

char const* Get_Splash_Bar_File(int width, int, int) {
    return width == 640 ? "SPLDBRS.SHP" : "SPLDBRL.SHP";
}

// ---- Multiplayer loading ----

int MPLoadPaletteKind = 0;

namespace {
char const OBSERVER_PALETTE[] = "MPLSOBS.PAL";
// Until the executable is identified each country's name is the base edition's one palette.
#if TV2_EDITION_QM
char const* const COUNTRY_PALETTES[10] = {"MPLS.PAL", "MPLS.PAL", "MPLS.PAL", "MPLS.PAL", "MPLS.PAL",
                                          "MPLS.PAL", "MPLS.PAL", "MPLS.PAL", "MPLS.PAL", "MPLS.PAL"};
#endif

// In the expansion this drops the custom palette as well, so a switch between player and observer
// loses it too.
void Free_MP_Load_Slots() {
#if TV2_EDITION_QM
    MPCustomLoadSlot.Free();
#endif
    MPLoadSlot.Free();
}
} // namespace

#if TV2_EDITION_QM
// Swaps the palette when the observer state no longer matches the kind loaded, and otherwise keeps
// a filled slot. The country alone never causes a swap: after country 2, a call with country 5
// returns early unless Free_MP_Load_Palette() came between. Going from player to observer frees
// the slot, which empties the drawer and so leads past the early return.
void Load_MP_Load_Palette(int country) {
    bool const observer = Game::ObserverMode != 0;
    bool freed = false;
    if (MPLoadPaletteKind == 1 && observer) Free_MP_Load_Slots();
    if (MPLoadPaletteKind == 2 && !observer) {
        Free_MP_Load_Slots();
        freed = true;
    }
    if (!freed && MPLoadSlot.Drawer != nullptr && MPLoadPaletteKind != 0) return;
    if (freed || MPLoadSlot.Drawer == nullptr || observer) {
        MPLoadPaletteKind = 0;
        if (observer) {
            MPLoadSlot.Load(OBSERVER_PALETTE);
            MPLoadPaletteKind = 2;
            return;
        }
    }
    // The unsigned cast turns a negative country into a huge number, so one comparison guards both
    // ends of the ten-entry table. For a country outside 0 to 9 nothing is loaded here.
    if (unsigned(country) <= 9u) MPLoadSlot.Load(COUNTRY_PALETTES[country]);
    MPLoadPaletteKind = 1;
}

// Frees first, unlike a plain Load(), so a null or unreadable name leaves the slot empty instead
// of keeping the previous palette.
void Load_MP_Custom_Load_Palette(char const* name) {
    MPCustomLoadSlot.Free();
    MPCustomLoadSlot.Load(name);
}

// Overrides the palette chosen by side. Once its drawer exists, Load_Loading_Screen_Palettes()
// finds the slot filled and leaves this one in place.
void Set_Load_Screen_Side_Palette(char const* name) {
    LoadScreenSideSlot.Free();
    LoadScreenSideSlot.Load(name);
}
#else
void Load_MP_Load_Palette() {
    bool const observer = Game::ObserverMode != 0;
    if ((MPLoadPaletteKind == 1 && observer) || (MPLoadPaletteKind == 2 && !observer)) {
        Free_MP_Load_Slots();
    } else if (MPLoadSlot.Drawer != nullptr && MPLoadPaletteKind != 0) {
        return;
    }
    MPLoadPaletteKind = 0;
    if (observer) {
        MPLoadSlot.Load(OBSERVER_PALETTE);
        MPLoadPaletteKind = 2;
    } else {
        MPLoadSlot.Load("MPLS.PAL");
        MPLoadPaletteKind = 1;
    }
}
#endif

void Free_MP_Load_Palette() {
    Free_MP_Load_Slots();
}

// ---- Score sets ----

ShapeSet* Art_Chat_Back = nullptr;
ShapeSet* ArtScoreTop = nullptr;
ShapeSet* Art_Score_Frame = nullptr;
ShapeSet* Art_Score_Screen = nullptr;
bool ScoreArtLoaded = false;
bool MPScoreArtLoaded = false;

namespace {
// One name per size for side 0, side 1 and (expansion) side 2 or above.
struct SizedNames {
    char const* Small[3];
    char const* Other[3];
    char const* Pick(int side) const {
        // Sides below 0 count as 0. Side 2 gives row 1 in the base edition and row 2 in the
        // expansion. TV2_EDITION_QM is part of an ordinary expression here, so it must be defined
        // to a value in both editions; leaving it undefined would satisfy #if but not this line.
        int const row = side <= 0 ? 0 : side == 1 || !TV2_EDITION_QM ? 1 : 2;
        return Is_640() ? Small[row] : Other[row];
    }
};
#if TV2_EDITION_QM
// QM_ONLY exists only in the expansion's build, so the base edition needs a plain null for its
// third column, which Pick() never reaches there.
#define TV2_SIDE2(name) QM_ONLY
#else
#define TV2_SIDE2(name) nullptr
#endif
SizedNames const CHAT_BACK{{"ASCRBKSM.SHP", "SSCRBKSM.SHP", TV2_SIDE2()},
                           {"ASCRBKMD.SHP", "SSCRBKMD.SHP", TV2_SIDE2()}};
SizedNames const SCORE_TOP{{"ASCRTSM.SHP", "SSCRTSM.SHP", TV2_SIDE2()},
                           {"ASCRTMD.SHP", "SSCRTMD.SHP", TV2_SIDE2()}};
SizedNames const SCORE_FRAME{{"ASCRASM.SHP", "SSCRASM.SHP", TV2_SIDE2()},
                             {"ASCRAMD.SHP", "SSCRAMD.SHP", TV2_SIDE2()}};
// The palettes don't depend on the screen size; both rows repeat the same names so that Pick()
// serves them as it does the shapes.
SizedNames const SCORE_PALETTE{{"ASCORE.PAL", "SSCORE.PAL", TV2_SIDE2()},
                               {"ASCORE.PAL", "SSCORE.PAL", TV2_SIDE2()}};
SizedNames const MP_SCORE_SCREEN{{"MPASCRNS.SHP", "MPSSCRNS.SHP", TV2_SIDE2()},
                                 {"MPASCRNL.SHP", "MPSSCRNL.SHP", TV2_SIDE2()}};
SizedNames const MP_SCORE_PALETTE{{"MPASCRN.PAL", "MPSSCRN.PAL", TV2_SIDE2()},
                                  {"MPASCRN.PAL", "MPSSCRN.PAL", TV2_SIDE2()}};
#undef TV2_SIDE2
} // namespace

void Load_Score_Shapes(int side) {
    Free_Score_Shapes();
    Art_Chat_Back = Load_Art_Shape(CHAT_BACK.Pick(side));
    ArtScoreTop = Load_Art_Shape(SCORE_TOP.Pick(side));
    Art_Score_Frame = Load_Art_Shape(SCORE_FRAME.Pick(side));
}

void Load_Score_Palette(int side) {
    ScoreSlot.Load(SCORE_PALETTE.Pick(side));
}

// While the flag is set the side is ignored: a call with side 0 and then one with side 1 keeps the
// first side's art until Free_Score_Art() is called.
void Load_Score_Art(int side) {
    if (ScoreArtLoaded) return;
    Load_Score_Shapes(side);
    Load_Score_Palette(side);
    ScoreArtLoaded = true;
}

// Leaves ScoreArtLoaded alone. If it is called directly while the flag is set, Load_Score_Art()
// won't fill the slots again, though Load_Score_Shapes() will.
void Free_Score_Shapes() {
    Free_Art_Shape(Art_Chat_Back);
    Free_Art_Shape(ArtScoreTop);
    Free_Art_Shape(Art_Score_Frame);
}

void Free_Score_Palette() {
    ScoreSlot.Free();
}

void Free_Score_Art() {
    if (!ScoreArtLoaded) return;
    ScoreArtLoaded = false;
    Free_Score_Shapes();
    Free_Score_Palette();
}

void Load_MP_Score_Shape(int side) {
    Free_MP_Score_Shape();
    Art_Score_Screen = Load_Art_Shape(MP_SCORE_SCREEN.Pick(side));
}

void Load_MP_Score_Palette(int side) {
    MPScoreSlot.Load(MP_SCORE_PALETTE.Pick(side));
}

// Has its own flag, shape and palette slot, so this set and the plain score set can be loaded and
// freed independently. As there, a new side needs a free first.
void Load_MP_Score_Art(int side) {
    if (MPScoreArtLoaded) return;
    Load_MP_Score_Shape(side);
    Load_MP_Score_Palette(side);
    MPScoreArtLoaded = true;
}

void Free_MP_Score_Shape() {
    Free_Art_Shape(Art_Score_Screen);
}

void Free_MP_Score_Palette() {
    MPScoreSlot.Free();
}

void Free_MP_Score_Art() {
    if (!MPScoreArtLoaded) return;
    MPScoreArtLoaded = false;
    Free_MP_Score_Shape();
    Free_MP_Score_Palette();
}

// ---- Side selection ----

ShapeSet* Art_Side_Animation = nullptr;
ShapeSet* Art_Button_Corner = nullptr;
ShapeSet* Art_Side_Strip = nullptr;
ShapeSet* Art_Button_Back = nullptr;

// The size is chosen once for all four shapes, so they match each other. No flag guards the set,
// and every call reads it again.
void Load_Side_Animation_Shapes() {
    Free_Side_Animation_Shapes();
    bool const small = Is_640();
    Art_Side_Animation = Load_Art_Shape(small ? "FSASM.SHP" : "FSALG.SHP");
    Art_Button_Corner = Load_Art_Shape(small ? "FSBCSM.SHP" : "FSBCLG.SHP");
    Art_Side_Strip = Load_Art_Shape(small ? "FSSSM.SHP" : "FSSLG.SHP");
    Art_Button_Back = Load_Art_Shape(small ? "FSBKGDSM.SHP" : "FSBKGDLG.SHP");
}

void Load_Side_Animation_Palette() {
    SideAnimationSlot.Load("FSSCRN.PAL");
#if TV2_EDITION_QM
    // The expansion gives the slot pictures palettes and drawers of their own, even though both
    // names equal the one loaded above. The backdrop slot gets the null name and stays empty.
    SlotSlot.Load(SLOT_PALETTE);
    SlotAltSlot.Load(SLOT_ALT_PALETTE);
    SideBackdropSlot.Load(QM_ONLY);
#endif
}

void Load_Side_Animation_Art() {
    Load_Side_Animation_Shapes();
    Load_Side_Animation_Palette();
}

void Free_Side_Animation_Shapes() {
    Free_Art_Shape(Art_Side_Animation);
    Free_Art_Shape(Art_Button_Corner);
    Free_Art_Shape(Art_Side_Strip);
    Free_Art_Shape(Art_Button_Back);
}

void Free_Side_Animation_Palette() {
    SideAnimationSlot.Free();
#if TV2_EDITION_QM
    SlotSlot.Free();
    SlotAltSlot.Free();
    SideBackdropSlot.Free();
#endif
}

void Free_Side_Animation_Art() {
    Free_Side_Animation_Shapes();
    Free_Side_Animation_Palette();
}

// ---- Getters ----

PaletteClass* Get_Dialog_Palette() {
    // The slot still owns what this and the following getters return. The pointer is null until a
    // load succeeds and dangles after a reload or free, so fetch it when needed rather than
    // storing it.
    return DialogSlot.Palette;
}
ConvertClass* Get_Dialog_Drawer() {
    return DialogSlot.Drawer;
}
#if TV2_EDITION_QM
PaletteClass* Get_Campaign_Dialog_Palette() {
    return CampaignDialogSlot.Palette;
}
ConvertClass* Get_Campaign_Dialog_Drawer() {
    return CampaignDialogSlot.Drawer;
}
PaletteClass* Get_Campaign_Alt_Dialog_Palette() {
    return CampaignAltDialogSlot.Palette;
}
ConvertClass* Get_Campaign_Alt_Dialog_Drawer() {
    return CampaignAltDialogSlot.Drawer;
}
PaletteClass* Get_MP_Custom_Load_Palette() {
    return MPCustomLoadSlot.Palette;
}
ConvertClass* Get_MP_Custom_Load_Drawer() {
    return MPCustomLoadSlot.Drawer;
}
ConvertClass* Get_Side_Animation_Drawer() {
    return SideAnimationSlot.Drawer;
}
ConvertClass* Get_Slot_Art_Alt() {
    return SlotAltSlot.Drawer;
}
ConvertClass* Get_Backdrop_Drawer_148() {
    return SideBackdropSlot.Drawer;
}
ConvertClass* Get_Slot_Art() {
    return SlotSlot.Drawer;
}
#else
ConvertClass* Get_Slot_Art() {
    // The base edition has no separate slot palettes, so the side animation's drawer serves here,
    // and the two getters below return null.
    return SideAnimationSlot.Drawer;
}
ConvertClass* Get_Slot_Art_Alt() {
    return nullptr;
}
ConvertClass* Get_Backdrop_Drawer_148() {
    return nullptr;
}
#endif
PaletteClass* Get_Main_Button_Palette() {
    return MainButtonSlot.Palette;
}
ConvertClass* Get_Main_Button_Drawer() {
    return MainButtonSlot.Drawer;
}
PaletteClass* Get_Shell_Palette() {
    return ShellSlot.Palette;
}
ConvertClass* Get_Drawer() {
    return ShellSlot.Drawer;
}
PaletteClass* Get_Shell2_Palette() {
    return Shell2Slot.Palette;
}
ConvertClass* Get_Listed_Drawer() {
    return Shell2Slot.Drawer;
}
PaletteClass* Get_Button_Anim_Palette() {
    return ButtonAnimSlot.Palette;
}
PaletteClass* Get_Load_Screen_Palette() {
    return LoadScreenSlot.Palette;
}
ConvertClass* Get_Load_Screen_Drawer() {
    return LoadScreenSlot.Drawer;
}
PaletteClass* Get_Load_Screen_Side_Palette() {
    return LoadScreenSideSlot.Palette;
}
ConvertClass* Get_Load_Screen_Side_Drawer() {
    return LoadScreenSideSlot.Drawer;
}
PaletteClass* Get_Splash_Bar_Palette() {
    return SplashBarSlot.Palette;
}
ConvertClass* Get_Splash_Bar_Drawer() {
    return SplashBarSlot.Drawer;
}
PaletteClass* Get_MP_Load_Palette() {
    return MPLoadSlot.Palette;
}
ConvertClass* Get_MP_Load_Drawer() {
    return MPLoadSlot.Drawer;
}
bool Is_Score_Art_Loaded() {
    return ScoreArtLoaded;
}
PaletteClass* Get_Score_Palette() {
    return ScoreSlot.Palette;
}
ConvertClass* Get_Chat_Art() {
    // Returns the drawer of the plain score palette, not a shape; it is null until that palette
    // has been loaded.
    return ScoreSlot.Drawer;
}
bool Is_MP_Score_Art_Loaded() {
    return MPScoreArtLoaded;
}
PaletteClass* Get_MP_Score_Palette() {
    return MPScoreSlot.Palette;
}
ConvertClass* Get_Score_Drawer() {
    // This is the multiplayer score screen's drawer. The one for the plain score set comes from
    // Get_Chat_Art().
    return MPScoreSlot.Drawer;
}
PaletteClass* Get_Side_Animation_Palette() {
    return SideAnimationSlot.Palette;
}
