// The COM smart pointer the engine holds cipher objects with, and its error hook.
#pragma once

#include "objbase.h"

struct IErrorInfo;

extern "C" {
// Marks a created object as running; the emulated objects always run.
HRESULT WINAPI OleRun(IUnknown* object);
}

// Logs the failure and stops at a debug trap: a cipher object that cannot be made or is used
// while missing leaves nothing sound to go on with.
[[noreturn]] void _com_raise_error(HRESULT result, IErrorInfo* info = nullptr);

// Owns one reference to an Interface, or none.
template <class Interface> class _com_ptr_t {
public:
    _com_ptr_t() = default;
    _com_ptr_t(const _com_ptr_t&) = delete;
    _com_ptr_t& operator=(const _com_ptr_t&) = delete;
    ~_com_ptr_t() { Release(); }

    // Servers outside the process are asked for IUnknown, run and then asked for the interface,
    // as the compiler's own pointer does; the pointer keeps exactly one reference either way.
    HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid) {
        Release();
        if (context & (CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)) {
            static constexpr GUID iid_unknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
            IUnknown* unknown = nullptr;
            HRESULT result =
                CoCreateInstance(clsid, outer, context, iid_unknown, reinterpret_cast<void**>(&unknown));
            if (FAILED(result)) return result;
            result = OleRun(unknown);
            if (SUCCEEDED(result)) result = unknown->QueryInterface(iid, reinterpret_cast<void**>(&Pointer));
            unknown->Release();
            if (FAILED(result)) Pointer = nullptr;
            return result;
        }
        HRESULT result = CoCreateInstance(clsid, outer, context, iid, reinterpret_cast<void**>(&Pointer));
        if (FAILED(result)) Pointer = nullptr;
        return result;
    }

    void Release() {
        if (Pointer) Pointer->Release();
        Pointer = nullptr;
    }

    // Takes over the one reference `pointer` carries, letting go of the one held before.
    void Attach(Interface* pointer) {
        Release();
        Pointer = pointer;
    }

    // Using a missing object raises E_POINTER through the hook.
    Interface* operator->() const {
        if (!Pointer) _com_raise_error(E_POINTER);
        return Pointer;
    }
    explicit operator bool() const { return Pointer != nullptr; }
    Interface* Get() const { return Pointer; }

private:
    Interface* Pointer = nullptr;
};
