// The Blowfish engine: creates the cipher object by class identifier and forwards to it.
#include "files/blowfish.h"

#include "com/com.h"

BlowfishEngine::BlowfishEngine() {
    HRESULT result = Cipher.CreateInstance(CLSID_BlowfishObject, nullptr, CLSCTX_ALL, IID_IBlockCipher);
    if (FAILED(result) && result != E_NOINTERFACE) _com_raise_error(result);
}

HRESULT BlowfishEngine::Submit_Key(void const* key, int length) {
    return Cipher->Set_Key(length, key);
}

int BlowfishEngine::Encrypt(void const* in, int length, void* out) {
    Cipher->Encrypt(length, in, out);
    return length;
}

int BlowfishEngine::Decrypt(void const* in, int length, void* out) {
    Cipher->Decrypt(length, in, out);
    return length;
}
