// Stand-ins for what the owner-drawn dialogs ask of subsystems not built yet.
#include "foundation/standin.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "ownerdraw/layout.h"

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

namespace Drawing {
int RenderWidth = 800;
int RenderHeight = 600;
} // namespace Drawing
