// The interface art's painters that the dialog backgrounds call, until the interface art is
// built: none is loaded and none draws.
#pragma once

#include "foundation/point.h"

class ConvertClass;
class Surface;
typedef struct SHPStruct ShapeSet;

bool Is_Interface_Art_Loaded();
void Draw_Interface_Frame(Surface* surface, TRect<int> const& rect, bool no_buttons);
void Draw_Dialog_Backdrop(Surface* surface, TRect<int> const& rect, ConvertClass* drawer, ShapeSet* shape640,
                          ShapeSet* shape);
void Draw_Slide_Top(Surface* surface, TRect<int> const& clip);
void Draw_Slide_MP_Button(Surface* surface, TRect<int> const& clip);
void Draw_Score_Top(Surface* surface, TRect<int> const& clip);
// The pop-up dialogs' backdrops and their drawer.
extern ShapeSet* ArtPopupBack;
extern ShapeSet* ArtPopupBackAllied;
extern ShapeSet* ArtPopupBackSoviet;
ConvertClass* Get_Dialog_Drawer();
#if TV2_EDITION_QM
extern ShapeSet* ArtPopupBackSide2;
ConvertClass* Get_Campaign_Dialog_Drawer();
ConvertClass* Get_Campaign_Alt_Dialog_Drawer();
#endif
// The embedded web page is shown.
bool Is_Web_Browser_Visible();
