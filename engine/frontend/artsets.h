// The shell's art kept in named slots and grouped into sets loaded and freed together: the pop-up
// dialogs', the shell frame's, the loading screens' palettes, the score screens', the side
// selection's and the per-dialog backdrops; each set hands out its shapes, palettes and drawers.
#pragma once

#include "foundation/point.h"

class ConvertClass;
class PaletteClass;
class Surface;
typedef struct SHPStruct ShapeSet;

// A shape file for a slot (null when missing or for a null name), and the slot freed: its memory
// only when the file was read into memory of its own.
ShapeSet* Load_Art_Shape(char const* name);
void Free_Art_Shape(ShapeSet*& shape);
// Reads the palette file into a new palette and drawer; a missing file (or a null name) leaves
// both slots as they were, a loaded one replaces what they held.
bool Load_Art_Palette(char const* name, PaletteClass** palette, ConvertClass** drawer);
// Deletes the slot's palette and drawer.
void Free_Art_Palette(PaletteClass** palette, ConvertClass** drawer);

// Pop-up set.
extern ShapeSet* ArtPopupBack;
extern ShapeSet* ArtPopupBackAllied;
extern ShapeSet* ArtPopupBackSoviet;
#if TV2_EDITION_QM
extern ShapeSet* ArtPopupBackSide2;
#endif
namespace OwnerDraw {
extern ShapeSet* CloseButtonShape;
extern ShapeSet* SmallButtonAnimShape;
ConvertClass* GetSmallButtonAnimConvert();
} // namespace OwnerDraw

// Shell interface set.
extern ShapeSet* ArtSlideMPButton;
extern ShapeSet* ArtSlideWarning;
extern ShapeSet* Art_Dialog_Back640;
extern ShapeSet* Art_Dialog_Back;
extern ShapeSet* ArtSlideTop;
extern ShapeSet* ArtSlideButtonBack;
extern ShapeSet* ArtSlideBottom;
extern ShapeSet* ArtLowerScreen640;
extern ShapeSet* ArtLowerScreen;
extern bool InterfaceArtLoaded;

// Score, multiplayer score and side-selection sets.
extern ShapeSet* Art_Chat_Back;
extern ShapeSet* ArtScoreTop;
extern ShapeSet* Art_Score_Frame;
extern ShapeSet* Art_Score_Screen;
extern ShapeSet* Art_Side_Animation;
extern ShapeSet* Art_Button_Corner;
extern ShapeSet* Art_Side_Strip;
extern ShapeSet* Art_Button_Back;
extern bool ScoreArtLoaded;
extern bool MPScoreArtLoaded;
extern int MPLoadPaletteKind;

// The frame's layout: each rectangle points at an empty one until laid out.
extern TRect<int>* DialogBackRect;
extern TRect<int>* SlideTopRect;
extern TRect<int>* SlideWarningRect;
extern TRect<int>* Button_Strip_Top;
extern TRect<int>* SlideButtonRect;
extern TRect<int>* SlideMPButtonRect;
extern TRect<int>* Button_Strip_Bottom;
extern TRect<int>* LowerScreenRect;
extern int SlideButtonCount;

void Load_All_Art();
void Free_All_Art();
void Load_Popup_Dialog_Art();
void Load_Popup_Dialog_Shapes();
void Load_Dialog_Palettes();
void Free_Popup_Dialog_Art();
void Free_Popup_Dialog_Shapes();
void Free_Dialog_Palettes();
void Load_Interface_Art();
void Load_Interface_Shapes();
void Load_Interface_Palettes();
void Free_Interface_Art();
void Free_Interface_Shapes();
void Free_Interface_Palettes();
void Free_Interface_Rects();
void Reload_Art_Set();
bool Is_Interface_Art_Loaded();

void Load_Loading_Screen_Palettes(int side);
void Free_Loading_Screen_Palettes();
char const* Get_Title_Bar_File(int width, int height, int side);
char const* Get_Splash_Bar_File(int width, int height, int side);
#if TV2_EDITION_QM
void Set_Load_Screen_Side_Palette(char const* name);
void Load_MP_Load_Palette(int country);
void Load_MP_Custom_Load_Palette(char const* name);
#else
void Load_MP_Load_Palette();
#endif
void Free_MP_Load_Palette();

void Load_Score_Art(int side);
void Load_Score_Shapes(int side);
void Load_Score_Palette(int side);
void Free_Score_Art();
void Free_Score_Shapes();
void Free_Score_Palette();
void Load_MP_Score_Art(int side);
void Load_MP_Score_Shape(int side);
void Load_MP_Score_Palette(int side);
void Free_MP_Score_Art();
void Free_MP_Score_Shape();
void Free_MP_Score_Palette();

void Load_Side_Animation_Art();
void Load_Side_Animation_Shapes();
void Load_Side_Animation_Palette();
void Free_Side_Animation_Art();
void Free_Side_Animation_Shapes();
void Free_Side_Animation_Palette();

// Getters: the slot's current value, null or false when not loaded.
PaletteClass* Get_Dialog_Palette();
ConvertClass* Get_Dialog_Drawer();
#if TV2_EDITION_QM
PaletteClass* Get_Campaign_Dialog_Palette();
ConvertClass* Get_Campaign_Dialog_Drawer();
PaletteClass* Get_Campaign_Alt_Dialog_Palette();
ConvertClass* Get_Campaign_Alt_Dialog_Drawer();
PaletteClass* Get_MP_Custom_Load_Palette();
ConvertClass* Get_MP_Custom_Load_Drawer();
ConvertClass* Get_Side_Animation_Drawer();
#endif
// The base edition has neither: null.
ConvertClass* Get_Slot_Art_Alt();
ConvertClass* Get_Backdrop_Drawer_148();
PaletteClass* Get_Main_Button_Palette();
ConvertClass* Get_Main_Button_Drawer();
PaletteClass* Get_Shell_Palette();
ConvertClass* Get_Drawer();
PaletteClass* Get_Shell2_Palette();
ConvertClass* Get_Listed_Drawer();
PaletteClass* Get_Button_Anim_Palette();
PaletteClass* Get_Load_Screen_Palette();
ConvertClass* Get_Load_Screen_Drawer();
PaletteClass* Get_Load_Screen_Side_Palette();
ConvertClass* Get_Load_Screen_Side_Drawer();
PaletteClass* Get_Splash_Bar_Palette();
ConvertClass* Get_Splash_Bar_Drawer();
PaletteClass* Get_MP_Load_Palette();
ConvertClass* Get_MP_Load_Drawer();
bool Is_Score_Art_Loaded();
PaletteClass* Get_Score_Palette();
ConvertClass* Get_Chat_Art();
bool Is_MP_Score_Art_Loaded();
PaletteClass* Get_MP_Score_Palette();
ConvertClass* Get_Score_Drawer();
PaletteClass* Get_Side_Animation_Palette();
ConvertClass* Get_Slot_Art();

// The per-dialog backdrop sets (shape and palette, drawn by the dialogs of the set's ids) and the
// wait cursor's set, nine operations each.
#define TV2_BACKDROP_SET_DECLARE(tag)                                                                        \
    void Load_Backdrop_Art_##tag();                                                                          \
    void Load_Backdrop_Shape_##tag();                                                                        \
    void Load_Backdrop_Palette_##tag();                                                                      \
    void Free_Backdrop_Art_##tag();                                                                          \
    void Free_Backdrop_Shape_##tag();                                                                        \
    void Free_Backdrop_Palette_##tag();                                                                      \
    bool Is_Backdrop_Art_Loaded_##tag();                                                                     \
    PaletteClass* Get_Backdrop_Palette_##tag();                                                              \
    ConvertClass* Get_Backdrop_Drawer_##tag();                                                               \
    ShapeSet* Get_Backdrop_Shape_##tag();
TV2_BACKDROP_SET_DECLARE(214)
TV2_BACKDROP_SET_DECLARE(700)
TV2_BACKDROP_SET_DECLARE(274)
TV2_BACKDROP_SET_DECLARE(279)
TV2_BACKDROP_SET_DECLARE(278)
TV2_BACKDROP_SET_DECLARE(231)
TV2_BACKDROP_SET_DECLARE(230)
TV2_BACKDROP_SET_DECLARE(271)
TV2_BACKDROP_SET_DECLARE(270)
TV2_BACKDROP_SET_DECLARE(276)
TV2_BACKDROP_SET_DECLARE(275)
TV2_BACKDROP_SET_DECLARE(188)
TV2_BACKDROP_SET_DECLARE(107)
#undef TV2_BACKDROP_SET_DECLARE
// Gives set `set` (its first template id) the file names the executable holds; false for no such
// set. Until then a set has none.
bool Name_Backdrop_Set(int set, char const* shape, char const* palette);
void Load_Wait_Cursor_Art();
void Load_Wait_Cursor_Shape();
void Load_Wait_Cursor_Palette();
void Free_Wait_Cursor_Art();
void Free_Wait_Cursor_Shape();
void Free_Wait_Cursor_Palette();
bool Is_Wait_Cursor_Art_Loaded();
PaletteClass* Get_Wait_Cursor_Palette();
ConvertClass* Get_Wait_Cursor_Drawer();
ShapeSet* Get_Wait_Cursor_Shape();

// The backdrop a dialog is drawn on (expansion: its set's shape, none until loaded at 800 wide;
// the side selection's for 148; the general one for the rest) and the shape of an animated
// control of a dialog (the side selection's pictures, the score frame, the wait cursor).
ShapeSet* Dialog_Backdrop_Shape(int dialog_id);
ShapeSet* Control_Art_Shape(int dialog_id, int control_id);
// The side picture's file name, or none.
char const* Side_Picture_Name();

// The frame's layout and drawing.
void Layout_Interface_Art(int width, int height);
void Relayout_Interface_Art(int width, int height);
void Draw_Interface_Borders(Surface* surface, TRect<int> const& clip);
void Draw_Interface_Frame(Surface* surface, TRect<int> const& rect, bool no_buttons);
void Draw_Dialog_Backdrop(Surface* surface, TRect<int> const& rect, ConvertClass* drawer, ShapeSet* shape640,
                          ShapeSet* shape);
void Draw_Slide_Top(Surface* surface, TRect<int> const& clip);
void Draw_Slide_MP_Button(Surface* surface, TRect<int> const& clip);
void Draw_Score_Top(Surface* surface, TRect<int> const& clip);
void Draw_Score_Back(Surface* surface, TRect<int> const& clip);
void Draw_Score_Screen(Surface* surface, TRect<int> const& rect);
void Draw_MP_Score_Back(Surface* surface, TRect<int> const& clip);
void Draw_MP_Score_Screen(Surface* surface, TRect<int> const& rect);
void Inflate_Rect(TRect<int>& rect, int margin);
void Inflate_Rect(TRect<int>& rect, int mx, int my);
