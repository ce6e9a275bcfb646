// The interface art's drawers, backdrops, button shapes and strip rectangles that the dialogs
// read, until the interface art is built: no art, and strip rectangles a caller may point at.
#pragma once

#include "foundation/point.h"

class ConvertClass;
typedef struct SHPStruct ShapeSet;

ConvertClass* Get_Drawer();
ConvertClass* Get_Chat_Art();
ConvertClass* Get_Score_Drawer();
ConvertClass* Get_Slot_Art();
ConvertClass* Get_Slot_Art_Alt();
ConvertClass* Get_Listed_Drawer();
ConvertClass* Get_Wait_Cursor_Drawer();
ConvertClass* Get_Backdrop_Drawer_148();
ConvertClass* Get_Backdrop_Drawer_107();
ConvertClass* Get_Backdrop_Drawer_188();
ConvertClass* Get_Backdrop_Drawer_214();
ConvertClass* Get_Backdrop_Drawer_230();
ConvertClass* Get_Backdrop_Drawer_231();
ConvertClass* Get_Backdrop_Drawer_270();
ConvertClass* Get_Backdrop_Drawer_271();
ConvertClass* Get_Backdrop_Drawer_274();
ConvertClass* Get_Backdrop_Drawer_275();
ConvertClass* Get_Backdrop_Drawer_276();
ConvertClass* Get_Backdrop_Drawer_278();
ConvertClass* Get_Backdrop_Drawer_279();
ConvertClass* Get_Backdrop_Drawer_700();

// The backdrop shape the interface art loads for a dialog, or one of the general pictures.
ShapeSet* Dialog_Backdrop_Shape(int dialog_id);
extern ShapeSet* Art_Dialog_Back640;
extern ShapeSet* Art_Dialog_Back;
extern ShapeSet* Art_Chat_Back;
extern ShapeSet* Art_Score_Screen;
extern ShapeSet* Art_Button_Back;

// The animation shape the interface art gives a control of a dialog (the side picture, the
// campaign strips, the wait cursor, the score frame), and the side picture's file name.
ShapeSet* Control_Art_Shape(int dialog_id, int control_id);
char const* Side_Picture_Name();

namespace OwnerDraw {
// The menus' strip button.
extern ShapeSet* SmallButtonAnimShape;
} // namespace OwnerDraw

// The menus' strip geometry: the first slot (its height the pitch) and the strip's foot.
extern TRect<int>* Button_Strip_Top;
extern TRect<int>* Button_Strip_Bottom;

// The scenario player's side.
int Scenario_Player_Side();
