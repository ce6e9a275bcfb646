// The public-key cipher: an RSA key (modulus and one exponent) over 2,048-bit numbers that
// enciphers byte strings block by block, and makes key pairs in the base edition.
#pragma once

#include "files/int.h"

class Straw;

class PKey {
public:
    PKey() : Modulus{}, Exponent{}, BitPrecision(0) {}
    // Both arguments point at DER integers: the exponent first.
    PKey(void const* exponent, void const* modulus);

    int Encode_Modulus(void* buffer) const;
    int Encode_Exponent(void* buffer) const;
    // Read a DER integer of at most `length` bytes (the key texts are 512-byte blocks); a
    // malformed one leaves the number as it was.
    void Decode_Modulus(void const* buffer, int length = 512);
    void Decode_Exponent(void const* buffer, int length = 512);

    int Encrypt(void const* source, int length, void* dest) const;
    int Decrypt(void const* source, int length, void* dest) const;

    static void Generate(Straw& random, int bits, PKey& fastkey, PKey& slowkey);

    int Plain_Block_Size() const { return (BitPrecision - 1) / 8; }
    int Crypt_Block_Size() const { return Plain_Block_Size() + 1; }
    int Block_Count(int plaintext_length) const { return (plaintext_length - 1) / Plain_Block_Size() + 1; }
    static int Fast_Exponent() { return 65537; }

    BigInt Modulus;
    BigInt Exponent;
    int BitPrecision;
};

template <class T> T Generate_Prime(Straw& random, int bits, T const* dummy);

extern PKey FastKey;
