// The block-cipher interface of the Blowfish COM object, in its slot order.
#pragma once

#include "unknwn.h"
#include "winerror.h"

struct IBlockCipher : public IUnknown {
    // A null key or a length below 1 leaves the cipher copying; longer than 56 bytes acts as 56.
    virtual HRESULT STDMETHODCALLTYPE Set_Key(int length, const void* key) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Max_Key_Length(int* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Block_Size(int* size) = 0;
    // Whole 8-byte blocks each on their own; a last part block is copied unchanged. A null
    // `out` works in place.
    virtual HRESULT STDMETHODCALLTYPE Encrypt(int length, const void* in, void* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE Decrypt(int length, const void* in, void* out) = 0;

protected:
    ~IBlockCipher() = default;
};
