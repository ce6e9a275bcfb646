// Device control and overlapped results, which the port does not support.
#pragma once

#include "windef.h"

struct _OVERLAPPED;
typedef struct _OVERLAPPED* LPOVERLAPPED;

extern "C" {

BOOL WINAPI DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                            LPDWORD returned, LPOVERLAPPED overlapped);
BOOL WINAPI GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD transferred, BOOL wait);
}
