// The process's current folder, which is the game's data folder.
#pragma once

#include "windef.h"

extern "C" {
DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName);
}
