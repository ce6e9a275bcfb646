// The small COM functions: the current file time and the two automation stand-ins.
#include <ctime>

#include "winport/core/unimplemented.h"
#include "winport/ole32/ole32.h"

namespace tv2port {

namespace {
// Not guarded: only the engine's thread registers active objects and initialises the library.
DWORD next_active_registration = 1;
int ole_initialised = 0;
} // namespace

uint64_t filetime_from_unix(int64_t seconds, int64_t nanoseconds) {
    return static_cast<uint64_t>(seconds * 10000000 + nanoseconds / 100 + 116444736000000000LL);
}

} // namespace tv2port

extern "C" {

HRESULT WINAPI CoFileTimeNow(FILETIME* time) {
    if (!time) return E_INVALIDARG;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t count = tv2port::filetime_from_unix(now.tv_sec, now.tv_nsec);
    time->dwLowDateTime = static_cast<DWORD>(count);
    time->dwHighDateTime = static_cast<DWORD>(count >> 32);
    return S_OK;
}

HRESULT WINAPI LoadTypeLib(const OLECHAR*, ITypeLib** library) {
    if (library) *library = nullptr;
    tv2port::unimplemented("LoadTypeLib");
    return E_NOTIMPL;
}

HRESULT WINAPI RegisterActiveObject(IUnknown*, REFCLSID, DWORD, DWORD* registration) {
    if (registration) *registration = tv2port::next_active_registration++;
    return S_OK;
}

HRESULT WINAPI RevokeActiveObject(DWORD, void*) {
    return S_OK;
}

HRESULT WINAPI OleInitialize(void*) {
    return tv2port::ole_initialised++ == 0 ? S_OK : S_FALSE;
}

void WINAPI OleUninitialize(void) {
    if (tv2port::ole_initialised > 0) --tv2port::ole_initialised;
}

HRESULT WINAPI CoDisconnectObject(IUnknown*, DWORD) {
    return S_OK;
}

} // extern "C"
