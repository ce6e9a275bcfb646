// The engine's handle on the Blowfish cipher object: keys and data go to the COM object it holds.
#pragma once

#include <blockcipher.h>
#include <comip.h>

// The direction of the cipher pipes and straws.
enum CryptControl { ENCRYPT = 0, DECRYPT = 1 };

class BlowfishEngine {
public:
    BlowfishEngine();
    BlowfishEngine(BlowfishEngine const&) = delete;
    BlowfishEngine& operator=(BlowfishEngine const&) = delete;
    ~BlowfishEngine() = default;

    HRESULT Submit_Key(void const* key, int length);
    int Encrypt(void const* in, int length, void* out);
    int Decrypt(void const* in, int length, void* out);

private:
    _com_ptr_t<IBlockCipher> Cipher;
};
