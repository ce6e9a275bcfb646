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

OWNERDRAW_CLASS_STAND_IN(SysTabHandler)
OWNERDRAW_CLASS_STAND_IN(SysListViewHandler)

} // namespace OwnerDraw

ShapeSet* Dialog_Backdrop_Shape(int) {
    STAND_IN("Dialog_Backdrop_Shape");
    return nullptr;
}

ShapeSet* Control_Art_Shape(int, int) {
    STAND_IN("Control_Art_Shape");
    return nullptr;
}

char const* Side_Picture_Name() {
    STAND_IN("Side_Picture_Name");
    return nullptr;
}

int Scenario_Player_Side() {
    STAND_IN("Scenario_Player_Side");
    return 0;
}

namespace Drawing {
int RenderWidth = 800;
int RenderHeight = 600;
} // namespace Drawing
