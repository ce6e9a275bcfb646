// The Blowfish block-cipher object behind CoCreateInstance of the cipher class.
#include "winport/ole32/blowfish_object.h"

#include <cstring>
#include <new>

#include "winport/ole32/ole32.h"

namespace tv2port {

namespace {

// Implements a reference-counted COM object around a keyed block transform. Set_Key builds the
// substitution tables and two subkey arrays, one the reverse of the other; Encrypt and Decrypt
// both run Engine::Process and differ only in the array they pass. A Set_Key call with a usable
// key has to come first, since until then Process just copies its input. create_blowfish_object
// hands out the object with one reference, and the Release that brings the count to zero deletes
// it.
constexpr int max_key_length = 56;
constexpr int block_size = 8;
constexpr GUID iid_unknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool is_cipher_interface(const GUIDPort* iid) {
    return same_guid(iid, iid_unknown) || same_guid(iid, iid_block_cipher);
}

inline uint32_t load_big(const unsigned char* p) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return __builtin_bswap32(word);
}

inline void store_big(unsigned char* p, uint32_t word) {
    word = __builtin_bswap32(word);
    std::memcpy(p, &word, 4);
}

// The bytes of x, highest first, each pick a word from their own box: 0x01020304 reads s[0][1],
// s[1][2], s[2][3] and s[3][4]. The sums wrap modulo 2^32, which the cipher relies on.
inline uint32_t round_function(const uint32_t (&s)[4][256], uint32_t x) {
    return ((s[0][x >> 24] + s[1][(x >> 16) & 255]) ^ s[2][(x >> 8) & 255]) + s[3][x & 255];
}

// Sixteen Feistel rounds on (left, right); the outputs come back in the same two words.
inline void transform(const uint32_t (&s)[4][256], const uint32_t* p, uint32_t& left, uint32_t& right) {
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; i += 2) {
        l ^= p[i];
        r ^= round_function(s, l) ^ p[i + 1];
        l ^= round_function(s, r);
    }
    // The halves cross over here, which undoes the last round's swap and lets the same routine
    // decipher when p is reversed.
    left = r ^ p[17];
    right = l ^ p[16];
}

} // namespace

void BlockCipherObject::Engine::Set_Key(int length, const void* key) {
    // Starts from the initial tables on each call, so a second key does not build on the first.
    std::memcpy(Encrypt_P, blowfish_initial, sizeof Encrypt_P);
    std::memcpy(S, blowfish_initial + 18, sizeof S);
    for (int i = 0; i < 18; i++) Decrypt_P[17 - i] = Encrypt_P[i];
    if (length < 1 || !key) {
        Keyed = false;
        return;
    }
    if (length > max_key_length) length = max_key_length;
    const auto* bytes = static_cast<const unsigned char*>(key);
    int at = 0;
    // The 18 words use 72 key bytes, so the key repeats from its start: for the key 01 02 03 the
    // first two words are mixed with 0x01020301 and 0x02030102.
    for (uint32_t& word : Encrypt_P) {
        uint32_t mixed = 0;
        for (int b = 0; b < 4; b++) {
            mixed = (mixed << 8) | bytes[at];
            at = (at + 1) % length;
        }
        word ^= mixed;
    }
    // The pair carries over from call to call through both loops, and each result replaces table
    // words that later calls read. Changing the order would give different tables and so different
    // ciphertext.
    uint32_t left = 0, right = 0;
    for (int i = 0; i < 18; i += 2) {
        transform(S, Encrypt_P, left, right);
        Encrypt_P[i] = left;
        Encrypt_P[i + 1] = right;
    }
    for (int i = 0; i < 18; i++) Decrypt_P[17 - i] = Encrypt_P[i];
    for (auto& box : S) {
        for (int i = 0; i < 256; i += 2) {
            transform(S, Encrypt_P, left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
    Keyed = true;
}

void BlockCipherObject::Engine::Process(const void* in, int length, void* out,
                                        const uint32_t* subkeys) const {
    if (!in || length <= 0) return;
    if (!out) out = const_cast<void*>(in);
    if (!Keyed) {
        if (out != in) std::memmove(out, in, static_cast<std::size_t>(length));
        return;
    }
    const auto* source = static_cast<const unsigned char*>(in);
    auto* target = static_cast<unsigned char*>(out);
    // 20 bytes give two blocks and a tail of 4. A block is loaded whole before it is stored, so
    // out may equal in, but a partial overlap could overwrite input not yet read.
    const int blocks = length / block_size;
    for (int i = 0; i < blocks; i++) {
        uint32_t left = load_big(source);
        uint32_t right = load_big(source + 4);
        transform(S, subkeys, left, right);
        store_big(target, left);
        store_big(target + 4, right);
        source += block_size;
        target += block_size;
    }
    const int tail = length % block_size;
    if (tail && target != source) std::memmove(target, source, static_cast<std::size_t>(tail));
}

HRESULT BlockCipherObject::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (!is_cipher_interface(&riid)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IBlockCipher*>(this);
    RefCount++;
    return S_OK;
}

ULONG BlockCipherObject::AddRef() {
    return static_cast<ULONG>(++RefCount);
}

ULONG BlockCipherObject::Release() {
    // The count is kept in a local because the member is gone after the delete.
    const int32_t count = --RefCount;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT BlockCipherObject::Set_Key(int length, const void* key) {
    Cipher.Set_Key(length, key);
    return S_OK;
}

HRESULT BlockCipherObject::get_Max_Key_Length(int* length) {
    if (!length) return E_POINTER;
    *length = max_key_length;
    return S_OK;
}

HRESULT BlockCipherObject::get_Block_Size(int* size) {
    if (!size) return E_POINTER;
    *size = block_size;
    return S_OK;
}

HRESULT BlockCipherObject::Encrypt(int length, const void* in, void* out) {
    Cipher.Process(in, length, out, Cipher.Encrypt_P);
    return S_OK;
}

HRESULT BlockCipherObject::Decrypt(int length, const void* in, void* out) {
    Cipher.Process(in, length, out, Cipher.Decrypt_P);
    return S_OK;
}

HRESULT create_blowfish_object(const void* iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!is_cipher_interface(static_cast<const GUIDPort*>(iid))) return E_NOINTERFACE;
    auto* object = new (std::nothrow) BlockCipherObject;
    if (!object) return E_OUTOFMEMORY;
    // RefCount starts at 0, so the caller's reference is set here; without it the first Release
    // would reach -1 and never delete.
    object->RefCount = 1;
    *out = static_cast<IBlockCipher*>(object);
    return S_OK;
}

} // namespace tv2port
