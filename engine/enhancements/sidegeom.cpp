// The sidebar's and command bar's place for the view: without the map zoom they follow the view's
// own edges.
#include "enhancements/enhance.h"

#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"

int RB_Sidebar_X(int x) {
    return x;
}

// The sidebar's surface may be shorter than the screen (the base edition's sidebar height).
int RB_Sidebar_Bottom(int y) {
#if TV2_EDITION_QM
    if (SidebarSurface != nullptr && VisibleSurface != nullptr &&
        SidebarSurface->Get_Height() < VisibleSurface->Get_Height())
        return y + SidebarSurface->Get_Height() - VisibleSurface->Get_Height();
    return y;
#else
    return y + RB_Sidebar_Height(VideoModeHeight) - VideoModeHeight;
#endif
}

int RB_Command_Bar_Right(int, int right) {
    return right;
}

#if !TV2_EDITION_QM
int RB_Command_Bar_Top() {
    return VideoModeHeight - 32;
}
#endif
