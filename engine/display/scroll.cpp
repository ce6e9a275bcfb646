// The scroll layer's own parts of the mouse on the map.
#include "display/mouse.h"
#include "display/tactical.h"
#include "graphics/videomode.h"
#include "winport/native/debug_output.h"

// A band being dragged is dropped with nothing selected, and the map lets the mouse go.
void ScrollClass::Abort_Drag_Select() {
    if (TacticalMap != nullptr) TacticalMap->End_Rubber_Band();
    IsRubberBand = false;
    IsTentative = false;
    Set_Default_Mouse(0, false);
    IsMapCaptured = false;
    if (MainWindow != nullptr && GetCapture() == MainWindow) ReleaseCapture();
#if !TV2_EDITION_QM
    DebugString("Scroll: Abort_Drag_Select()\n");
#endif
}
