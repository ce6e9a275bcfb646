// The COM class registrations that saved games need: the factory every persistent class is made
// by, and the start-up step that registers them.
#pragma once

#include <windows.h>

#include <new>

#include "com/com.h"
#include "winerror.h"

// Registers a class factory for every persistent class, the cipher object and the application
// object; non-zero (after saying so) when the cipher object cannot be made.
int RegisterClasses();

// How a factory makes a new object of T: the default constructor, unless a class says otherwise
// by specialising this (a type class with a null name, a techno with no type or house).
template <class T> struct TClassFactoryMake {
    static T* Make() { return new (std::nothrow) T(); }
};

// The factory of one persistent class. A new object is exactly what its constructor makes of
// it; whoever asked gives it its state (a load, or the creating code) and owns its one reference.
template <class T> class TClassFactory final : public IClassFactory {
public:
    TClassFactory() : RefCount(0) {}
    TClassFactory(TClassFactory const&) = delete;
    TClassFactory& operator=(TClassFactory const&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return ULONG(__atomic_add_fetch(&RefCount, 1, __ATOMIC_SEQ_CST));
    }
    // The last reference deletes the factory.
    ULONG STDMETHODCALLTYPE Release() override {
        LONG const left = __atomic_sub_fetch(&RefCount, 1, __ATOMIC_SEQ_CST);
        if (left == 0) delete this;
        return ULONG(left);
    }
    // No class is aggregatable; an object that does not give `iid` is destroyed again.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) return E_INVALIDARG;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        T* object = TClassFactoryMake<T>::Make();
        if (object == nullptr) return E_OUTOFMEMORY;
        HRESULT const result = object->QueryInterface(iid, out);
        if (FAILED(result)) {
            *out = nullptr;
            delete object;
        }
        return result;
    }
    // Keeps or lets go of the factory without ever deleting it.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        RefCount += lock ? 1 : -1;
        return S_OK;
    }

    LONG RefCount;
};

// Registers a new factory of T for `clsid` with the COM layer, which holds the factory's one
// reference; `cookie` receives the registration for its revocation.
template <class T> HRESULT Register_Class_Factory(REFCLSID clsid, DWORD* cookie) {
    return CoRegisterClassObject(clsid, new TClassFactory<T>(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                 cookie);
}
