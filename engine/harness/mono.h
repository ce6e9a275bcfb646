// The debug pages: eight text pages of 80 by 25 characters that debug output may write to.
#pragma once

#include <windows.h>

class MonoClass {
public:
    enum { COLUMNS = 80, ROWS = 25, PAGES = 8 };

    MonoClass();
    // Blanks the page; the cursor stays where it was.
    void Clear();
    // Where the next Printf writes: column x, row y, each kept inside the page.
    void Set_Cursor(int x, int y);
    // Formats with the port's printf rules into 256 bytes and writes it at the cursor, while the
    // debug window is enabled; a line end goes to the next row's start, the last row scrolls.
    void Printf(char const* format, ...);
    // Null before the pages are made or for a number outside 0 to 7.
    static MonoClass* Get_Page(int page);

    char Text[ROWS][COLUMNS];
    int CursorX = 0;
    int CursorY = 0;
    // The debug window shows the pages; off, nothing is printed on them.
    static bool Enabled;
};

void Mono_Window_Init(HINSTANCE instance, HWND window, bool windowed);
void Mono_Window_Shutdown();
