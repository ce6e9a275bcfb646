// Functions of kernel32, comctl32, version.dll and shell32 that the port does not support, each
// reported once, and the ones whose answer is fixed.
#include "commctrl.h"
#include "ioapiset.h"
#include "shellapi.h"
#include "winbase.h"
#include "winver.h"
#include "winport/core/unimplemented.h"

using tv2port::unimplemented;

extern "C" {

BOOL WINAPI DeviceIoControl(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) {
    unimplemented("DeviceIoControl");
    return FALSE;
}

BOOL WINAPI GetOverlappedResult(HANDLE, LPOVERLAPPED, LPDWORD, BOOL) {
    unimplemented("GetOverlappedResult");
    return FALSE;
}

BOOL WINAPI ClearCommBreak(HANDLE) {
    unimplemented("ClearCommBreak");
    return FALSE;
}

BOOL WINAPI ClearCommError(HANDLE, LPDWORD, LPCOMSTAT) {
    unimplemented("ClearCommError");
    return FALSE;
}

BOOL WINAPI EscapeCommFunction(HANDLE, DWORD) {
    unimplemented("EscapeCommFunction");
    return FALSE;
}

BOOL WINAPI GetCommMask(HANDLE, LPDWORD) {
    unimplemented("GetCommMask");
    return FALSE;
}

BOOL WINAPI GetCommModemStatus(HANDLE, LPDWORD) {
    unimplemented("GetCommModemStatus");
    return FALSE;
}

BOOL WINAPI GetCommState(HANDLE, LPDCB) {
    unimplemented("GetCommState");
    return FALSE;
}

BOOL WINAPI PurgeComm(HANDLE, DWORD) {
    unimplemented("PurgeComm");
    return FALSE;
}

BOOL WINAPI SetCommBreak(HANDLE) {
    unimplemented("SetCommBreak");
    return FALSE;
}

BOOL WINAPI SetCommState(HANDLE, LPDCB) {
    unimplemented("SetCommState");
    return FALSE;
}

BOOL WINAPI SetCommTimeouts(HANDLE, LPCOMMTIMEOUTS) {
    unimplemented("SetCommTimeouts");
    return FALSE;
}

BOOL WINAPI SetupComm(HANDLE, DWORD, DWORD) {
    unimplemented("SetupComm");
    return FALSE;
}

HINSTANCE WINAPI FindExecutableA(LPCSTR, LPCSTR, LPSTR result) {
    unimplemented("FindExecutableA");
    if (result) result[0] = '\0';
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));
}

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR, LPDWORD handle) {
    unimplemented("GetFileVersionInfoSizeA");
    if (handle) *handle = 0;
    return 0;
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR, DWORD, DWORD, LPVOID) {
    unimplemented("GetFileVersionInfoA");
    return FALSE;
}

BOOL WINAPI VerQueryValueA(LPCVOID, LPCSTR, LPVOID* buffer, UINT* length) {
    unimplemented("VerQueryValueA");
    if (buffer) *buffer = nullptr;
    if (length) *length = 0;
    return FALSE;
}

BOOL WINAPI ImageList_BeginDrag(HIMAGELIST, int, int, int) {
    unimplemented("ImageList_BeginDrag");
    return FALSE;
}

BOOL WINAPI ImageList_DragEnter(HWND, int, int) {
    return FALSE;
}
BOOL WINAPI ImageList_DragMove(int, int) {
    return FALSE;
}
void WINAPI ImageList_EndDrag(void) {}
void WINAPI InitCommonControls(void) {}

BOOL WINAPI AllocConsole(void) {
    return TRUE;
}
BOOL WINAPI FreeConsole(void) {
    return TRUE;
}
BOOL WINAPI HeapDestroy(HANDLE) {
    return TRUE;
}
DWORD WINAPI WaitForInputIdle(HANDLE, DWORD) {
    return 0;
}

} // extern "C"
