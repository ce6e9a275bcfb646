// The game's modal message box, as the frame's exchange reaches it.
#pragma once

#include <windows.h>

class BKMessageBox {
public:
    // Shows the text with up to three buttons (null or empty texts leave a button out): 0 for the
    // first button, 1 the second, 2 the third, -1 when the box could not be shown.
    static int Process(WCHAR const* message, WCHAR const* button1 = nullptr, WCHAR const* button2 = nullptr,
                       WCHAR const* button3 = nullptr, bool preserve = false);
};
