// The reference counting the port's COM-shaped objects share: one interface each, so a query gives
// the object itself; the last release deletes it.
#pragma once

#include "unknwn.h"
#include "winerror.h"

namespace tv2port {

template <class T> class RefCounted : public T {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        if (!out) return E_INVALIDARG;
        *out = this;
        this->AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const int left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

private:
    int refs_ = 1;
};

} // namespace tv2port
