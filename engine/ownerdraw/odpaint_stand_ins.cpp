// Stand-ins for the interface art's painters until the interface art is built: nothing loaded,
// nothing drawn, so a framed dialog paints black.
#include "ownerdraw/odpaint_stand_ins.h"

#include "foundation/standin.h"

bool Is_Interface_Art_Loaded() {
    STAND_IN("Is_Interface_Art_Loaded");
    return false;
}
void Draw_Interface_Frame(Surface*, TRect<int> const&, bool) {
    STAND_IN("Draw_Interface_Frame");
}
void Draw_Dialog_Backdrop(Surface*, TRect<int> const&, ConvertClass*, ShapeSet*, ShapeSet*) {
    STAND_IN("Draw_Dialog_Backdrop");
}
void Draw_Slide_Top(Surface*, TRect<int> const&) {
    STAND_IN("Draw_Slide_Top");
}
void Draw_Slide_MP_Button(Surface*, TRect<int> const&) {
    STAND_IN("Draw_Slide_MP_Button");
}
void Draw_Score_Top(Surface*, TRect<int> const&) {
    STAND_IN("Draw_Score_Top");
}
ShapeSet* ArtPopupBack = nullptr;
ShapeSet* ArtPopupBackAllied = nullptr;
ShapeSet* ArtPopupBackSoviet = nullptr;
ConvertClass* Stand_In_Dialog_Drawer = nullptr;
ConvertClass* Get_Dialog_Drawer() {
    STAND_IN("Get_Dialog_Drawer");
    return Stand_In_Dialog_Drawer;
}
#if TV2_EDITION_QM
ShapeSet* ArtPopupBackSide2 = nullptr;
ConvertClass* Stand_In_Campaign_Dialog_Drawer = nullptr;
ConvertClass* Stand_In_Campaign_Alt_Dialog_Drawer = nullptr;
ConvertClass* Get_Campaign_Dialog_Drawer() {
    STAND_IN("Get_Campaign_Dialog_Drawer");
    return Stand_In_Campaign_Dialog_Drawer;
}
ConvertClass* Get_Campaign_Alt_Dialog_Drawer() {
    STAND_IN("Get_Campaign_Alt_Dialog_Drawer");
    return Stand_In_Campaign_Alt_Dialog_Drawer;
}
#endif
bool Is_Web_Browser_Visible() {
    STAND_IN("Is_Web_Browser_Visible");
    return false;
}
