// The Blowfish block-cipher COM object: 64-bit blocks, 16 rounds, keys of 1 to 56 bytes,
// each block on its own (no chaining), a last part block copied unchanged.
#pragma once

#include <cstdint>

#include "blockcipher.h"

namespace tv2port {

// The class identifier that CoCreateInstance answers without the registry.
inline constexpr GUID clsid_blowfish_object = {
    0x6625DB62, 0x4CB9, 0x52A8, {0xF0, 0xB2, 0x94, 0xD6, 0x50, 0xAF, 0xCC, 0xB5}};
inline constexpr GUID iid_block_cipher = {
    0xE0113100, 0x6A7C, 0x11D1, {0xB6, 0xF9, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

// The standard initial P-array (18 words) and S-boxes (4 x 256 words): pi's fractional digits.
extern const uint32_t blowfish_initial[18 + 4 * 256];

class BlockCipherObject : public IBlockCipher {
public:
    // The cipher state; Process is the one routine that enciphers and deciphers.
    struct Engine {
        bool Keyed = false;
        uint32_t Encrypt_P[18];
        uint32_t Decrypt_P[18];
        uint32_t S[4][256];

        void Set_Key(int length, const void* key);
        // `length` bytes of `in` into `out` (in place when `out` is null, or equal to `in`).
        void Process(const void* in, int length, void* out, const uint32_t* subkeys) const;
    };

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Set_Key(int length, const void* key) override;
    HRESULT STDMETHODCALLTYPE get_Max_Key_Length(int* length) override;
    HRESULT STDMETHODCALLTYPE get_Block_Size(int* size) override;
    HRESULT STDMETHODCALLTYPE Encrypt(int length, const void* in, void* out) override;
    HRESULT STDMETHODCALLTYPE Decrypt(int length, const void* in, void* out) override;
    virtual ~BlockCipherObject() = default;

    int32_t RefCount = 0;
    Engine Cipher;
};

// Makes a cipher object with one reference for IUnknown or IBlockCipher; otherwise null and
// E_NOINTERFACE (E_POINTER for a null `out`, E_OUTOFMEMORY when none can be made).
HRESULT create_blowfish_object(const void* iid, void** out);

} // namespace tv2port
