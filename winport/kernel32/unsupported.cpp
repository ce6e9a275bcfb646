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

// Stands in for Windows calls with constant answers: no function here keeps state or acts on a
// handle, so they can be called in any order. The ones that call unimplemented then return the
// API's own failure value, so callers take their normal error path.
BOOL WINAPI DeviceIoControl(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) {
    unimplemented("DeviceIoControl");
    return FALSE;
}

// Results of 32 or below mean failure, so SE_ERR_FNF (2) reads as file not found; the emptied
// buffer keeps a caller that ignores this from using stale text.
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
    // Both outputs are cleared, so a caller that skips the result sees a null pointer and zero
    // length.
    if (buffer) *buffer = nullptr;
    if (length) *length = 0;
    return FALSE;
}

BOOL WINAPI ImageList_BeginDrag(HIMAGELIST, int, int, int) {
    unimplemented("ImageList_BeginDrag");
    return FALSE;
}

// Fails without a report of its own; ImageList_BeginDrag, which starts a drag, already makes one.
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
// Claims success but releases nothing; the handle is ignored.
BOOL WINAPI HeapDestroy(HANDLE) {
    return TRUE;
}
// Zero means the process is ready for input, so callers continue at once without waiting.
DWORD WINAPI WaitForInputIdle(HANDLE, DWORD) {
    return 0;
}

} // extern "C"
