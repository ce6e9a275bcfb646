// CloseHandle: ends any kernel object of the handle table.
#include "handleapi.h"

#include "errhandlingapi.h"
#include "winerror.h"
#include "winport/core/handles.h"

extern "C" BOOL WINAPI CloseHandle(HANDLE object) {
    if (tv2port::handle_close(object)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
