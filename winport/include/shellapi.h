// The one shell32 function the engine calls, which the port does not support.
#pragma once

#include "windef.h"

#define SE_ERR_FNF 2

extern "C" HINSTANCE WINAPI FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);
