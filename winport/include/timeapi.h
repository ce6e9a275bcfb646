// The multimedia system time, on the game clock.
#pragma once

#include "windef.h"

extern "C" {
DWORD WINAPI timeGetTime();
}
