// The input method's messages, which the owner-drawn edit fields take before the window
// procedure sees them.
#pragma once

#include <windows.h>

namespace OwnerDraw {
// The text the input method is composing, and whether it is.
extern WCHAR IMECompositionString[257];
extern bool IMEComposing;

// True when the message was the input method's and is done; the procedure then answers IMEResult.
bool ServiceIMEMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
} // namespace OwnerDraw
