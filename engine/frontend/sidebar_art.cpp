// The sidebar's and command bar's art: loaded for the side, laid out for the screen, drawn whole
// for the dialogs opened in play.
#include "frontend/sidebar_art.h"

#include "enhancements/enhance.h"
#include "display/mouse.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "frontend/artsets.h"
#include "foundation/standin.h"
#include "frontend/shell.h"
#include "game/init.h"
#include "game/scenario.h"
#include "gadgets/tooltip.h"
#include "graphics/convert.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "objects/objtype.h"

namespace OwnerDraw {
// Filled and cleared through SHAPE_SLOTS like the shapes below, though it lives in another
// namespace.
ShapeSet const* SideButtonShape = nullptr;
// The buttons share the sidebar's converter. It is null before loading, and a palette reload
// replaces it, so ask for it again at each use.
ConvertClass* GetSideButtonConvert() {
    return SidebarArtDrawer;
}
} // namespace OwnerDraw

// The shape pointers are borrowed from the file layer's cache and must not be deleted here.
ShapeSet const* ArtSidebarBack640 = nullptr;
ShapeSet const* ArtSidebarBack800 = nullptr;
ShapeSet const* ArtSidebarBack1024 = nullptr;
ShapeSet const* TabBackShape = nullptr;
ShapeSet const* RadarFrameShape = nullptr;
ShapeSet const* RadarAnimShape = nullptr;
ShapeSet const* ArtSide1 = nullptr;
ShapeSet const* ArtSide2 = nullptr;
// This is the strip that is drawn, while ArtSide2 is the one the layout measures.
ShapeSet const* ArtSide2b = nullptr;
ShapeSet const* ArtSide3 = nullptr;
ShapeSet const* ArtAddon = nullptr;
ShapeSet const* TabLeftShape = nullptr;
ShapeSet const* TabThumbShape = nullptr;
ShapeSet const* TabTileShape = nullptr;
ShapeSet const* TabRightShape = nullptr;

// Unlike the shapes, the palettes and converters are owned here and deleted by
// Free_Sidebar_Palettes.
PaletteClass* SidebarArtPalette = nullptr;
ConvertClass* SidebarArtDrawer = nullptr;
PaletteClass* UIBackgroundPalette = nullptr;
ConvertClass* UIBackgroundDrawer = nullptr;

// Screen positions in pixels, set by Layout_Sidebar_Art. Drawing takes just the corner from them
// and the size from the shape.
TRect<int> SidebarBackRect, TabBackRect, RadarFrameRect, RadarAnimRect, RadarAreaRect, Side1Rect;
TRect<int> Free_Button_Strip, Default_Button_Y, Default_Button_Strip, SidebarButtonsRect;
TRect<int> TabBarRect, TabLeftRect, ThumbOpenRect, ThumbClosedRect, ButtonSlotRect, TabEndRect;
int SidebarStripCount = 0;
int TabTileCount = 0;
int ThumbOpenX = 0;
int ThumbClosedX = 0;
int ThumbTravel = 0;
// Set after the layout, so true means that shapes, palettes and rectangles have all been through a
// load.
bool SidebarArtLoaded = false;

// The owner-drawn buttons' colours, then the tooltip's of each side, in the game's order.
RGBClass const DarkRedColor1(72, 0, 0);
RGBClass const TealColor(0, 82, 117);
RGBClass const DarkRedColor2(72, 0, 0);
#if TV2_EDITION_QM
RGBClass const DarkRedColor3(72, 0, 0);
#endif
RGBClass const TooltipColorSide0(164, 210, 255);
RGBClass const TooltipColorSide1(255, 255, 0);
#if TV2_EDITION_QM
RGBClass const TooltipColorSide2(255, 255, 0);
#endif

namespace {

// The expansion takes its names from its executable; until that is identified it uses these.
struct ShapeSlot {
    // The address of the global pointer, which lets one table both fill and clear the shapes.
    ShapeSet const** Shape;
    char const* Name;
};
// Loading and freeing both walk this table, so a new shape needs one row here and no change to
// either loop.
ShapeSlot const SHAPE_SLOTS[] = {
    {&OwnerDraw::SideButtonShape, "SIDEBTTN.SHP"},
    {&ArtSidebarBack640, "BKGDSM.SHP"},
    {&ArtSidebarBack800, "BKGDMD.SHP"},
    {&ArtSidebarBack1024, "BKGDLG.SHP"},
    {&TabBackShape, "CREDITS.SHP"},
    {&RadarFrameShape, "TOP.SHP"},
    {&RadarAnimShape, "RADAR.SHP"},
    {&ArtSide1, "SIDE1.SHP"},
    {&ArtSide2, "SIDE2.SHP"},
    {&ArtSide2b, "SIDE2B.SHP"},
    {&ArtSide3, "SIDE3.SHP"},
    {&ArtAddon, "ADDON.SHP"},
    {&TabLeftShape, "LSPACER.SHP"},
    {&TabThumbShape, "LENDCAP.SHP"},
    {&TabTileShape, "BTTNBKGD.SHP"},
    {&TabRightShape, "RENDCAP.SHP"},
};

ShapeFlags_Type const ART_FLAGS = ShapeFlags_Type(0x400);

// A missing shape counts as zero, so the layout closes the gap and the divisions below test for
// it.
int Height_Of(ShapeSet const* shape) {
    return shape != nullptr ? shape->Height : 0;
}

int Width_Of(ShapeSet const* shape) {
    return shape != nullptr ? shape->Width : 0;
}

// The file layer's cached copy, checked as a shape and kept by it.
ShapeSet const* Art_Shape(char const* name) {
    return Cached_Shape(name, true);
}

// Draws at the rectangle's corner and skips a piece whose shape or converter is missing. The
// rectangle's width and height cut nothing; that is left to the clip.
void Draw_Piece(Surface& surface, ConvertClass* drawer, ShapeSet const* shape, int frame,
                TRect<int> const& at, TRect<int> const& clip) {
    if (shape == nullptr || drawer == nullptr) return;
    Draw_Shape(surface, *drawer, shape, frame, Point2D{at.X, at.Y}, clip, ART_FLAGS, nullptr, 0, ZGRADIENT_0,
               1000);
}

// The size the art is laid out for.
void Art_Size(int& width, int& height) {
#if TV2_EDITION_QM
    Qm_Art_Size(width, height);
#else
    width = VideoModeWidth;
    // The height here is the sidebar's, which RB_Sidebar_Height derives from the screen's;
    // Reload_Sidebar_Art puts the screen's own height in its place.
    height = RB_Sidebar_Height(VideoModeHeight);
#endif
}

} // namespace

void Load_Sidebar_Shapes() {
    for (ShapeSlot const& slot : SHAPE_SLOTS) *slot.Shape = Art_Shape(slot.Name);
}

// Makes two pairs of palette and converter. The reload functions free the old pairs before they
// call this.
void Load_Sidebar_Palettes() {
    Load_Art_Palette("SIDEBAR.PAL", &SidebarArtPalette, &SidebarArtDrawer);
    Load_Art_Palette("UIBKGD.PAL", &UIBackgroundPalette, &UIBackgroundDrawer);
}

// The shapes must come before the layout, which measures them.
void Load_Sidebar_Art() {
    Load_Sidebar_Shapes();
    Load_Sidebar_Palettes();
    int width = 0;
    int height = 0;
    Art_Size(width, height);
    Layout_Sidebar_Art(width, height);
    SidebarArtLoaded = true;
}

// The shapes are the archives' own copies: forgetting them is enough.
void Free_Sidebar_Shapes() {
    for (ShapeSlot const& slot : SHAPE_SLOTS) *slot.Shape = nullptr;
}

void Free_Sidebar_Palettes() {
    // Each pointer is nulled after its delete, so a second call deletes nothing and the getters
    // return null instead of a dead address.
    delete SidebarArtDrawer;
    SidebarArtDrawer = nullptr;
    delete SidebarArtPalette;
    SidebarArtPalette = nullptr;
    delete UIBackgroundDrawer;
    UIBackgroundDrawer = nullptr;
    delete UIBackgroundPalette;
    UIBackgroundPalette = nullptr;
}

// Clears the rectangles alone. The strip and tile counts and the thumb's positions keep their
// values until the next layout writes them.
void Free_Sidebar_Rects() {
    TRect<int> const none(0, 0, 0, 0);
    for (TRect<int>* rect :
         {&SidebarBackRect, &TabBackRect, &RadarFrameRect, &RadarAnimRect, &RadarAreaRect, &Side1Rect,
          &Free_Button_Strip, &Default_Button_Y, &Default_Button_Strip, &SidebarButtonsRect, &TabBarRect,
          &TabLeftRect, &ThumbOpenRect, &ThumbClosedRect, &ButtonSlotRect, &TabEndRect})
        *rect = none;
}

// With the flag cleared, the next Draw_Sidebar_Art loads and lays out everything again.
void Free_Sidebar_Art() {
    Free_Sidebar_Shapes();
    Free_Sidebar_Palettes();
    Free_Sidebar_Rects();
    SidebarArtLoaded = false;
}

// Fetches the shapes without a new layout, so the rectangles still hold the sizes measured before.
void Reload_Sidebar_Shapes() {
    Free_Sidebar_Shapes();
    Load_Sidebar_Shapes();
}

// The converters get new addresses, so a pointer taken from a getter before this call must not be
// used after it.
void Reload_Sidebar_Palettes() {
    Free_Sidebar_Palettes();
    Load_Sidebar_Palettes();
}

// The base edition reloads for the screen's own height.
void Reload_Sidebar_Art() {
    Free_Sidebar_Art();
    Load_Sidebar_Shapes();
    Load_Sidebar_Palettes();
    int width = 0;
    int height = 0;
    Art_Size(width, height);
#if !TV2_EDITION_QM
    height = VideoModeHeight;
#endif
    Layout_Sidebar_Art(width, height);
    SidebarArtLoaded = true;
}

// Stacks the sidebar's pieces downwards from the top right corner, then builds the command bar
// from its right end to the left. The shapes must be loaded, and the base edition also reads the
// video mode and the visible area.
void Layout_Sidebar_Art(int width, int height) {
#if TV2_EDITION_QM
    int const choose = width;
#else
    // The video mode's width is used because Draw_Sidebar_Art chooses its background by the same
    // value.
    int const choose = VideoModeWidth;
#endif
    ShapeSet const* const back = choose == 640   ? ArtSidebarBack640
                                 : choose == 800 ? ArtSidebarBack800
                                                 : ArtSidebarBack1024;
    SidebarBackRect = TRect<int>(0, 0, Width_Of(back), Height_Of(back));

    int const tw = Width_Of(TabBackShape);
    int const th = Height_Of(TabBackShape);
    // The column takes its width from TabBackShape and ends at the right edge: a width of 1024 and
    // a shape 168 wide put it at 856.
    int const x0 = width - tw;
    TabBackRect = TRect<int>(x0, 0, tw, th);
    RadarFrameRect = TRect<int>(x0, th, tw, Height_Of(RadarFrameShape));
    // Each piece starts where the one above ends, so a change in one height moves all that
    // follows.
    RadarAnimRect = TRect<int>(x0, RadarFrameRect.Y + RadarFrameRect.Height, tw, Height_Of(RadarAnimShape));
    Side1Rect = TRect<int>(x0, RadarAnimRect.Y + RadarAnimRect.Height, tw, Height_Of(ArtSide1));

    int const y2 = Side1Rect.Y + Side1Rect.Height;
    int const s2 = Height_Of(ArtSide2);
    int const s3 = Height_Of(ArtSide3);
    // Whole strips between the upper pieces and the bottom one. With height 768, y2 300, s3 60 and
    // s2 50 there are 408 pixels free, which makes 8 strips.
    SidebarStripCount = s2 != 0 ? (height - s3 - y2) / s2 : 0;
    // Holds the first strip; the drawing steps down from it.
    Free_Button_Strip = TRect<int>(x0, y2, tw, s2);
    // The bottom piece follows the last strip and not the screen's edge. In the example above it
    // covers 700 to 760, and the add-on piece starts at 760 in the 8 pixels left over.
    Default_Button_Y = TRect<int>(x0, y2 + s2 * SidebarStripCount, tw, s3);
    Default_Button_Strip = TRect<int>(x0, y2 + s2 * SidebarStripCount + s3, tw, Height_Of(ArtAddon));

#if TV2_EDITION_QM
    int const top = height - 32;
    int const screen_width = width;
#else
    int const top = RB_Command_Bar_Top();
    int const screen_width = VisibleRect.Width;
#endif
    TabBarRect = TRect<int>(0, top, screen_width - 168, 32);
    TabLeftRect = TRect<int>(0, top, Width_Of(TabLeftShape), Height_Of(TabLeftShape));
    ThumbOpenRect = TRect<int>(0, top, Width_Of(TabThumbShape), Height_Of(TabThumbShape));
    // Both thumb rectangles share row and size; their X values are set below, once the number of
    // tiles is known.
    ThumbClosedRect = ThumbOpenRect;
    ButtonSlotRect = TRect<int>(0, top, Width_Of(TabTileShape), Height_Of(TabTileShape));
    TabEndRect = TRect<int>(0, top, Width_Of(TabRightShape), Height_Of(TabRightShape));

    // The right end of the bar comes from outside, and the end piece, the tiles and the thumb are
    // placed leftwards from it.
    int const right = RB_Command_Bar_Right(width, TabBackRect.X);
    int const ex = right - Width_Of(TabRightShape);
    int const tile = Width_Of(TabTileShape);
    int const thumb = Width_Of(TabThumbShape);
    // The tiles share the space left of the end piece with the thumb. With ex 830, a thumb of 20
    // and tiles of 60 there are 810 / 60 = 13 tiles.
    TabTileCount = tile != 0 ? (ex - thumb) / tile : 0;
    TabEndRect.X = ex;
    ButtonSlotRect.X = ex - tile * TabTileCount;
    // The open thumb stands just left of the first tile. In the same example the tiles start at 50
    // and the thumb at 30.
    ThumbOpenRect.X = ThumbOpenX = ex - tile * TabTileCount - thumb;
    // The closed thumb stands against the end piece, at 810 in the example.
    ThumbClosedRect.X = ThumbClosedX = ex - thumb;
    // Equal to the width of all the tiles together: 810 - 30 = 780, or 13 times 60.
    ThumbTravel = ex - thumb - ThumbOpenX;

    // Joins the radar's frame and the piece under it into one rectangle.
    RadarAreaRect = TRect<int>(RadarFrameRect.X, RadarFrameRect.Y, RadarFrameRect.Width,
                               RadarFrameRect.Height + RadarAnimRect.Height);
    // Reaches from the first side piece through the strips to the bottom piece and leaves the
    // add-on out.
    SidebarButtonsRect = TRect<int>(Side1Rect.X, Side1Rect.Y, Side1Rect.Width,
                                    Height_Of(ArtSide1) + s2 * SidebarStripCount + s3);
#if TV2_EDITION_QM
    // Comes last, when the rectangles and counts are complete.
    Qm_Art_Laid_Out(width, height);
#endif
}

void Relayout_Sidebar_Art(int width, int height) {
    Free_Sidebar_Rects();
    Layout_Sidebar_Art(width, height);
}

void Draw_Sidebar_Art(Surface* surface, TRect<int> const& clip, bool open) {
    // Loads on first use, before the surface is tested, so a call with a null surface still leaves
    // the art ready.
    if (!SidebarArtLoaded) Load_Sidebar_Art();
    if (surface == nullptr) return;
    // Clears the whole surface and not just the clip, so anything else on it has to be drawn after
    // this call.
    surface->Fill(0);
    ShapeSet const* const back = VideoModeWidth == 640   ? ArtSidebarBack640
                                 : VideoModeWidth == 800 ? ArtSidebarBack800
                                                         : ArtSidebarBack1024;
    // The background has its own converter; the pieces after it use the sidebar's.
    Draw_Piece(*surface, UIBackgroundDrawer, back, 0, SidebarBackRect, clip);
    Draw_Piece(*surface, SidebarArtDrawer, TabBackShape, 0, TabBackRect, clip);
    Draw_Piece(*surface, SidebarArtDrawer, RadarFrameShape, 0, RadarFrameRect, clip);
    Draw_Piece(*surface, SidebarArtDrawer, RadarAnimShape, 0, RadarAnimRect, clip);
    Draw_Piece(*surface, SidebarArtDrawer, ArtSide1, 0, Side1Rect, clip);
    TRect<int> strip = Free_Button_Strip;
    for (int i = 0; i < SidebarStripCount; ++i) {
        Draw_Piece(*surface, SidebarArtDrawer, ArtSide2b, 0, strip, clip);
        // The step is the drawn strip's height, while the count came from ArtSide2. The strips
        // meet the bottom piece when both shapes are equally high.
        strip.Y += Height_Of(ArtSide2b);
    }
    Draw_Piece(*surface, SidebarArtDrawer, ArtSide3, 0, Default_Button_Y, clip);
    Draw_Piece(*surface, SidebarArtDrawer, ArtAddon, 0, Default_Button_Strip, clip);
    TRect<int> left_clip = clip;
    // Keeps the left piece out of the sidebar's 168 pixels. It is drawn before the thumb and
    // tiles, which then cover it where they overlap.
    left_clip.Width = VisibleRect.Width - 168;
    Draw_Piece(*surface, SidebarArtDrawer, TabLeftShape, 0, TabLeftRect, left_clip);
    // Open, the bar shows the thumb at its left position and the tiles after it. Closed, the thumb
    // stands by the end piece and no tile is drawn.
    if (open) {
        Draw_Piece(*surface, SidebarArtDrawer, TabThumbShape, 2, ThumbOpenRect, clip);
        TRect<int> slot = ButtonSlotRect;
        for (int i = 0; i < TabTileCount; ++i) {
            Draw_Piece(*surface, SidebarArtDrawer, TabTileShape, 0, slot, clip);
            slot.X += Width_Of(TabTileShape);
        }
    } else {
        Draw_Piece(*surface, SidebarArtDrawer, TabThumbShape, 2, ThumbClosedRect, clip);
    }
    Draw_Piece(*surface, SidebarArtDrawer, TabRightShape, 0, TabEndRect, clip);
}

// The base edition gives every side but the first the second side's colour.
void Select_Tooltip_Color(int side) {
#if TV2_EDITION_QM
    // Sides other than 0 and 1 take the third colour.
    TooltipColor = side == 0 ? TooltipColorSide0 : side == 1 ? TooltipColorSide1 : TooltipColorSide2;
#else
    TooltipColor = side == 0 ? TooltipColorSide0 : TooltipColorSide1;
#endif
}

// The command bar's strip under the view, as the art lays it out (none before).
int Tab_Bar_Height() {
    // Zero again after Free_Sidebar_Rects, until the next layout.
    return TabBarRect.Height;
}

bool Is_Sidebar_Art_Loaded() {
    return SidebarArtLoaded;
}

PaletteClass* Get_Game_Palette() {
    // The palette stays owned here: callers must not delete it, and it is null while no art is
    // loaded.
    return SidebarArtPalette;
}

PaletteClass* Get_UI_Background_Palette() {
    return UIBackgroundPalette;
}

ConvertClass* Get_UI_Background_Drawer() {
    // Borrowed in the same way, and replaced by a palette reload.
    return UIBackgroundDrawer;
}
