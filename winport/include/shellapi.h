// The shell32 functions the engine calls: finding a program, which the port does not support, and
// opening a web address in the system's browser.
#pragma once

#include "windef.h"

#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

extern "C" HINSTANCE WINAPI FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);
// "open" of an http or https address only; above 32 when the host opened it.
extern "C" HINSTANCE WINAPI ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                          LPCSTR directory, INT show);
