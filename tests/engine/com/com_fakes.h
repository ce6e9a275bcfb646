// Counting COM objects for the connection-point and application tests.
#pragma once

#include <windows.h>

#include "com/com.h"

namespace comtest {

// Answers IUnknown and the one interface it is made for with itself, counting references.
class CountedObject final : public IUnknown {
public:
    explicit CountedObject(const GUID& answers) : answers(answers) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == answers || riid == IID_IUnknown) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }

    GUID answers;
    long refs = 0;
};

} // namespace comtest
