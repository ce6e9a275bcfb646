// The shell's screen areas.
#include "foundation/globals.h"
#include "frontend/options.h"
#include "frontend/shell.h"

// The sidebar's column is 168 pixels wide and the command bar 32 high.
TRect<int> Get_Title_Screen_Area() {
    int const x = Options.SidebarOnRight || Debug_Map ? 0 : 168;
    return TRect<int>(x, 0, VisibleRect.Width - 168, VisibleRect.Height - 32);
}
