// The debug pages: eight text pages of 80 by 25 characters that debug output may write to.
#pragma once

#include <windows.h>

class MonoClass {
public:
    enum { COLUMNS = 80, ROWS = 25, PAGES = 8 };

    MonoClass();
    void Clear();
    // Null before the pages are made or for a number outside 0 to 7.
    static MonoClass* Get_Page(int page);

    char Text[ROWS][COLUMNS];
};

void Mono_Window_Init(HINSTANCE instance, HWND window, bool windowed);
void Mono_Window_Shutdown();
