// Stand-ins until the control procedures are built: the class procedures hand every message to the
// window's previous procedure.
#include "foundation/standin.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "ownerdraw/layout.h"

namespace OwnerDraw {

// Until each class procedure is built, its windows keep the behaviour of their previous procedure.
#define OWNERDRAW_CLASS_STAND_IN(name)                                                                       \
    LRESULT CALLBACK name(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {                         \
        STAND_IN("OwnerDraw::" #name);                                                                       \
        WNDPROC const previous = Find_Original_Proc(window);                                                 \
        return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;         \
    }

OWNERDRAW_CLASS_STAND_IN(ScrollBarHandler)
OWNERDRAW_CLASS_STAND_IN(ListBoxHandler)
OWNERDRAW_CLASS_STAND_IN(ComboBoxHandler)
OWNERDRAW_CLASS_STAND_IN(SysTabHandler)
OWNERDRAW_CLASS_STAND_IN(SysListViewHandler)
OWNERDRAW_CLASS_STAND_IN(ComboDropWindowHandler)

} // namespace OwnerDraw

#define ART_STAND_IN(name)                                                                                   \
    ConvertClass* name() {                                                                                   \
        STAND_IN(#name);                                                                                     \
        return nullptr;                                                                                      \
    }

ART_STAND_IN(Get_Drawer)
ART_STAND_IN(Get_Chat_Art)
ART_STAND_IN(Get_Score_Drawer)
ART_STAND_IN(Get_Slot_Art)
ART_STAND_IN(Get_Slot_Art_Alt)
ART_STAND_IN(Get_Listed_Drawer)
ART_STAND_IN(Get_Wait_Cursor_Drawer)
ART_STAND_IN(Get_Backdrop_Drawer_148)
ART_STAND_IN(Get_Backdrop_Drawer_107)
ART_STAND_IN(Get_Backdrop_Drawer_188)
ART_STAND_IN(Get_Backdrop_Drawer_214)
ART_STAND_IN(Get_Backdrop_Drawer_230)
ART_STAND_IN(Get_Backdrop_Drawer_231)
ART_STAND_IN(Get_Backdrop_Drawer_270)
ART_STAND_IN(Get_Backdrop_Drawer_271)
ART_STAND_IN(Get_Backdrop_Drawer_274)
ART_STAND_IN(Get_Backdrop_Drawer_275)
ART_STAND_IN(Get_Backdrop_Drawer_276)
ART_STAND_IN(Get_Backdrop_Drawer_278)
ART_STAND_IN(Get_Backdrop_Drawer_279)
ART_STAND_IN(Get_Backdrop_Drawer_700)

ShapeSet* Dialog_Backdrop_Shape(int) {
    STAND_IN("Dialog_Backdrop_Shape");
    return nullptr;
}

ShapeSet* Art_Dialog_Back640;
ShapeSet* Art_Dialog_Back;
#if TV2_EDITION_QM
ShapeSet* Art_Chat_Back;
ShapeSet* Art_Score_Screen;
ShapeSet* Art_Button_Back;
#else
ShapeSet*& Art_Chat_Back = Art_Dialog_Back;
ShapeSet*& Art_Score_Screen = Art_Dialog_Back;
ShapeSet*& Art_Button_Back = Art_Dialog_Back;
#endif

ShapeSet* Control_Art_Shape(int, int) {
    STAND_IN("Control_Art_Shape");
    return nullptr;
}

char const* Side_Picture_Name() {
    STAND_IN("Side_Picture_Name");
    return nullptr;
}

namespace OwnerDraw {
ShapeSet* SmallButtonAnimShape;
} // namespace OwnerDraw

namespace {
TRect<int> NoStrip{0, 0, 0, 0};
}
TRect<int>* Button_Strip_Top = &NoStrip;
TRect<int>* Button_Strip_Bottom = &NoStrip;

int Scenario_Player_Side() {
    STAND_IN("Scenario_Player_Side");
    return 0;
}

namespace Drawing {
int RenderWidth = 800;
int RenderHeight = 600;
} // namespace Drawing
