// Closing kernel-object handles.
#pragma once

#include "windef.h"

extern "C" {
BOOL WINAPI CloseHandle(HANDLE object);
}
