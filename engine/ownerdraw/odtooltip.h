// The one tooltip box of the owner-drawn controls, drawn straight on the screen over a saved copy
// of what lay under it, so that it can be lifted off without a repaint.
#pragma once

#include <windows.h>

#include "foundation/point.h"

class Surface;

namespace OwnerDraw {

class Tooltip {
public:
    Tooltip();
    ~Tooltip();
    Tooltip(Tooltip const&) = delete;
    Tooltip& operator=(Tooltip const&) = delete;

    // Where the box lies on the visible surface.
    TRect<int> Rect;
    // The screen under `Rect` (clipped to the screen) from the last draw with a save; owned.
    Surface* SaveUnder;
    WCHAR TipText[128];
    int Shown;
    // The saved background is back and the box is not on the screen.
    int Restored;
    HWND Owner;
};

extern Tooltip ODTooltip;

// Opens the tooltip, ending an open one; a null text shows the string table's "GUI:ToolTip".
void Start_Tooltip(TRect<int> const& rect, WCHAR const* text, HWND owner);
// Draws the open tooltip, first saving the screen under it when `save`; whether one is open.
bool DrawTooltip(bool save);
// Puts the saved background back; true only when it did.
bool RestoreTooltipBackground();
// Lifts the tooltip off and closes it; whether one was open.
bool End_Tooltip();
#if !TV2_EDITION_QM
inline bool Show_Tooltip(bool save) {
    return DrawTooltip(save);
}
inline bool Hide_Tooltip() {
    return RestoreTooltipBackground();
}
#endif

} // namespace OwnerDraw
