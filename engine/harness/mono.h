// The debug pages: eight text pages of 80 by 25 characters that debug output may write to, and
// the small window beside the game that shows one of them and takes test keys.
#pragma once

#include <windows.h>

#include "mxaudio/audevent.h"

struct AudioStreamer;

class MonoClass {
public:
    enum { COLUMNS = 80, ROWS = 25, PAGES = 8 };
    typedef int MonoAttribute;

    explicit MonoClass(int page = 0);
    // Null before the pages are made or for a number outside 0 to 7.
    static MonoClass* Get_Page(int page);
    int Get_Handle() const { return Page; }

    // Blanks every cell with attribute 0, even while the window is off.
    void Clear();
    // Makes this page the one shown (clearing it when it was not) and draws it.
    void View();
    // Draws the cells of the rectangle, only on the page the window shows.
    void Refresh(int x, int y, int w, int h);
    // Relative to the sub-window; kept as given, whatever the page holds.
    void Set_Cursor(int x, int y);
    void Sub_Window(int x, int y, int w, int h);
    bool Is_Changed() const { return Changed; }
    void Set_Default_Attribute(MonoAttribute attribute);
    void Fill_Attrib(int x, int y, int w, int h, MonoAttribute attribute);
    // Only the sign counts: one row (or column) at a time.
    void Scroll(int lines);
    void Pan(int columns);
    // Runs right from the cursor and is cut at the sub-window's right edge; nothing wraps.
    void Print(char const* text);
    static char Map_Character(char c);
    void Printf(char const* format, ...);
    void Printf(wchar_t const* format, ...);
    void Text_Print(char const* text, int x, int y, MonoAttribute attribute);
    void Text_Print(wchar_t const* text, int x, int y, MonoAttribute attribute);
    void Draw_Character(HDC dc, int x, int y);
    static POINT MonoPoint(int x, int y);

    char Text[ROWS][COLUMNS];
    MonoAttribute Attrib[ROWS][COLUMNS];
    MonoAttribute DefaultAttribute = 0;
    int DrawnAttribute = 0;
    int Page = 0;
    int CursorX = 0;
    int CursorY = 0;
    int SubX = 0;
    int SubY = 0;
    int SubW = COLUMNS;
    int SubH = ROWS;
    bool Changed = false;

    // The debug window shows the pages; off, nothing is printed on them.
    static bool Enabled;
    static MonoClass* Current;
};

extern MonoClass* MonoPages[MonoClass::PAGES];
extern HINSTANCE MonoInstance;
extern HWND MonoParent;
extern bool MonoWindowAllowed;
extern bool MonoWindowRequested;
extern HWND MonoWindow;
extern HFONT MonoFont;
extern TEXTMETRICA MonoMetrics;
extern COLORREF MonoBackColor;
extern COLORREF MonoTextColor;
extern AudioController* MonoTestHandle;
extern AudioController MonoTestController;
extern int MonoVoicePriority;
extern int MonoVoiceIndex;
enum { MONO_STREAMS = 5 };
extern int MonoStreamCount;
extern AudioStreamer* MonoStreams[MONO_STREAMS];

void Mono_Window_Init(HINSTANCE instance, HWND parent, bool allowed);
// Needs dialog 248 of the game executable; without it the window is never made.
void Mono_Window_Create();
void Mono_Window_Show();
// Before the pages exist the request waits for Mono_Window_Init.
void Mono_Window_Show_Requested();
void Mono_Window_Hide();
bool Mono_Window_Is_Active();
MonoClass* Mono_Viewed_Page();
void Mono_View_Page(int page);
void Mono_Clear_All_Pages();
void Mono_Window_Shutdown();
INT_PTR CALLBACK Mono_Dialog_Proc(HWND window, UINT message, WPARAM word, LPARAM value);
// Mode and priority -1 take the entry's own.
void Mono_Test_Speech(int mode, int priority);
