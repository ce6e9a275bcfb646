// Kernel32 functions the SDK keeps in its general header: file copies and the module's name.
#pragma once

#include "windef.h"

extern "C" {
BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
}
