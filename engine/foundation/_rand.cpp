// The generator for draws that need not agree between players (effects, sounds), and the screen
// rectangles of the tactical view.
#include "random.h"

#include "foundation/point.h"

Random2Class NonCriticalRandomNumber(0);

// The tactical view and what of it is visible start at the game's 640 by 400; the sidebar is
// placed when the display is set up.
TRect<int> TacticalRect = {0, 0, 640, 400};
TRect<int> VisibleRect = {0, 0, 640, 400};
TRect<int> SidebarRect = {0, 0, 0, 0};
