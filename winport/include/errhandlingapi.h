// The per-thread last-error value of the Windows functions.
#pragma once

#include "windef.h"

extern "C" {
void WINAPI SetLastError(DWORD code);
DWORD WINAPI GetLastError();
}
