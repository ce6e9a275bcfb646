// The sidebar's and the command bar's art for the player's side: the pieces, their rectangles for
// a screen, the whole picture drawn into a surface, and the side's tooltip colour.
#pragma once

#include "files/shpref.h"
#include "foundation/point.h"
#include "graphics/palette.h"

class ConvertClass;
class Surface;

namespace OwnerDraw {
// The owner-drawn buttons of the sidebar-button kind.
extern ShapeSet const* SideButtonShape;
ConvertClass* GetSideButtonConvert();
} // namespace OwnerDraw

extern ShapeSet const* ArtSidebarBack640;
extern ShapeSet const* ArtSidebarBack800;
extern ShapeSet const* ArtSidebarBack1024;
extern ShapeSet const* TabBackShape;
extern ShapeSet const* RadarFrameShape;
extern ShapeSet const* RadarAnimShape;
extern ShapeSet const* ArtSide1;
extern ShapeSet const* ArtSide2;
extern ShapeSet const* ArtSide2b;
extern ShapeSet const* ArtSide3;
extern ShapeSet const* ArtAddon;
extern ShapeSet const* TabLeftShape;
extern ShapeSet const* TabThumbShape;
extern ShapeSet const* TabTileShape;
extern ShapeSet const* TabRightShape;

extern PaletteClass* SidebarArtPalette;
extern ConvertClass* SidebarArtDrawer;
extern PaletteClass* UIBackgroundPalette;
extern ConvertClass* UIBackgroundDrawer;

extern TRect<int> SidebarBackRect, TabBackRect, RadarFrameRect, RadarAnimRect, RadarAreaRect, Side1Rect;
extern TRect<int> Free_Button_Strip, Default_Button_Y, Default_Button_Strip, SidebarButtonsRect;
extern TRect<int> TabBarRect, TabLeftRect, ThumbOpenRect, ThumbClosedRect, ButtonSlotRect, TabEndRect;
extern int SidebarStripCount, TabTileCount, ThumbOpenX, ThumbClosedX, ThumbTravel;
extern bool SidebarArtLoaded;

// The owner-drawn buttons' dark red and teal.
extern RGBClass const DarkRedColor1;
extern RGBClass const TealColor;
extern RGBClass const DarkRedColor2;
#if TV2_EDITION_QM
extern RGBClass const DarkRedColor3;
#endif
extern RGBClass const TooltipColorSide0;
extern RGBClass const TooltipColorSide1;
#if TV2_EDITION_QM
extern RGBClass const TooltipColorSide2;
#endif

void Load_Sidebar_Shapes();
void Load_Sidebar_Palettes();
void Load_Sidebar_Art();
void Free_Sidebar_Shapes();
void Free_Sidebar_Palettes();
void Free_Sidebar_Rects();
void Free_Sidebar_Art();
void Reload_Sidebar_Shapes();
void Reload_Sidebar_Palettes();
// Lays the pieces out for a screen of that size (the column's height).
void Layout_Sidebar_Art(int width, int height);
void Relayout_Sidebar_Art(int width, int height);
// The whole sidebar and command bar into the surface; the art is loaded first when it is not.
void Draw_Sidebar_Art(Surface* surface, TRect<int> const& clip, bool open);

bool Is_Sidebar_Art_Loaded();
PaletteClass* Get_Game_Palette();
PaletteClass* Get_UI_Background_Palette();
ConvertClass* Get_UI_Background_Drawer();
