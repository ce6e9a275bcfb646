// The compiler's COM support the engine's smart pointers reach: running an object and the error hook.
#include <cstdio>

#include "comip.h"

extern "C" HRESULT WINAPI OleRun(IUnknown* object) {
    (void)object;
    return S_OK;
}

void _com_raise_error(HRESULT result, IErrorInfo*) {
    std::fprintf(stderr, "winport: COM error 0x%08X raised\n", static_cast<unsigned>(result));
    std::fflush(stderr);
    __builtin_trap();
}
