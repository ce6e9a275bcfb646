// System time and tick count.
#pragma once

#include "minwinbase.h"

extern "C" {
void WINAPI GetSystemTime(LPSYSTEMTIME time);
DWORD WINAPI GetTickCount();
void WINAPI Sleep(DWORD milliseconds);
}
