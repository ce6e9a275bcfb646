// Stand-ins for the port core's handle table, last error and reports until that core lands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "windef.h"

namespace tv2port {

class HandleObject {
public:
    virtual ~HandleObject() = default;
    int type = 0;
};

HANDLE handle_new(HandleObject* object);
HandleObject* handle_get(HANDLE handle, int type);
bool handle_close(HANDLE handle);
void set_last_error(unsigned int error);
void unimplemented(const char* name);
void trace(const char* format, ...);
size_t wlen(const WCHAR* text);

namespace os {
uint64_t thread_id();
uint64_t physical_memory();
} // namespace os

} // namespace tv2port

extern "C" DWORD WINAPI GetLastError(void);
extern "C" void WINAPI SetLastError(DWORD error);
extern "C" BOOL WINAPI CloseHandle(HANDLE handle);
