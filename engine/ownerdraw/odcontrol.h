// What the control procedures share: handing a message to the window's previous procedure and
// the control's rectangle on the screen surface.
#pragma once

#include <windows.h>

#include "foundation/point.h"
#include "frontend/windlg.h"
#include "ownerdraw/ownerdraw.h"

namespace OwnerDraw {

inline LRESULT Pass_On(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WNDPROC const previous = Find_Original_Proc(window);
    return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam) : 0;
}

inline TRect<int> Control_Screen_Rect(HWND window) {
    RECT r{};
    OwnerDraw_GetRectangle(window, &r);
    return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

} // namespace OwnerDraw
