// The public-key cipher: block encipherment with one exponent, and key making.
#include "files/pk.h"

#include <cstring>

#include "files/straw.h"
#include "winport/core/stubs.h"
#include "winport/crt/crt_files.h"

// Enciphers byte blocks by modular powers over fixed-width big numbers, and makes matching key
// pairs. Encrypt and Decrypt run the same power with the key's one exponent and differ only in
// block sizes, a plain block being one byte shorter than an enciphered one. Both sizes come from
// BitPrecision, so nothing is processed until a modulus has been decoded or generated. Generate
// takes two primes from Generate_Prime, derives both exponents and keeps the pair only if a trial
// block survives the round trip.
template <> int Int<XMP_MAX_PRECISION>::Error = 0;
template <> bool Int<XMP_MAX_PRECISION>::Carry = false;
template <> bool Int<XMP_MAX_PRECISION>::Borrow = false;
template <> Int<XMP_MAX_PRECISION> Int<XMP_MAX_PRECISION>::Remainder = {};

PKey FastKey;

namespace {
constexpr int precision = XMP_MAX_PRECISION;
}

PKey::PKey(void const* exponent, void const* modulus) : Modulus{}, Exponent{}, BitPrecision(0) {
    Decode_Modulus(modulus);
    Decode_Exponent(exponent);
}

int PKey::Encode_Modulus(void* buffer) const {
    if (buffer == nullptr) return 0;
    return XMP_DER_Encode(Modulus.Units(), static_cast<unsigned char*>(buffer), precision);
}

int PKey::Encode_Exponent(void* buffer) const {
    if (buffer == nullptr) return 0;
    return XMP_DER_Encode(Exponent.Units(), static_cast<unsigned char*>(buffer), precision);
}

void PKey::Decode_Modulus(void const* buffer, int length) {
    if (buffer == nullptr) return;
    XMP_DER_Decode(Modulus.Units(), static_cast<unsigned char const*>(buffer), length, precision);
    // One less than the modulus's bit count. A 1,024-bit modulus gives 1023, hence plain blocks of
    // 1022 / 8 = 127 bytes and enciphered ones of 128; a plain block's value then stays below the
    // modulus, as the modular power needs.
    BitPrecision = XMP_Count_Bits(Modulus.Units(), precision) - 1;
}

void PKey::Decode_Exponent(void const* buffer, int length) {
    if (buffer == nullptr) return;
    XMP_DER_Decode(Exponent.Units(), static_cast<unsigned char const*>(buffer), length, precision);
}

int PKey::Encrypt(void const* source, int length, void* dest) const {
    int plain = Plain_Block_Size();
    if (plain < 1 || length < plain) return 0;
    auto from = static_cast<unsigned char const*>(source);
    auto to = static_cast<unsigned char*>(dest);
    int written = 0;
    // Only whole blocks are enciphered: with 127-byte blocks, 300 bytes give two blocks, 256 bytes
    // out, and the last 46 are not read.
    while (length >= plain) {
        BigInt m{}, c{};
        // The number starts at zero, so the units above the block add nothing to its value.
        std::memcpy(m.Value, from, static_cast<size_t>(plain));
        BigInt::Error = xmp_exponent_mod(c.Value, m.Value, Exponent.Units(), Modulus.Units(), precision);
        std::memcpy(to, c.Value, static_cast<size_t>(plain + 1));
        from += plain;
        to += plain + 1;
        length -= plain;
        written += plain + 1;
    }
    return written;
}

int PKey::Decrypt(void const* source, int length, void* dest) const {
    int plain = Plain_Block_Size();
    if (plain < 1 || length <= plain) return 0;
    auto from = static_cast<unsigned char const*>(source);
    auto to = static_cast<unsigned char*>(dest);
    int written = 0;
    // The same test as length >= plain + 1: a whole enciphered block must remain.
    while (length > plain) {
        BigInt c{}, m{};
        std::memcpy(c.Value, from, static_cast<size_t>(plain + 1));
        BigInt::Error = xmp_exponent_mod(m.Value, c.Value, Exponent.Units(), Modulus.Units(), precision);
        std::memcpy(to, m.Value, static_cast<size_t>(plain));
        from += plain + 1;
        to += plain;
        length -= plain + 1;
        written += plain;
    }
    return written;
}

#if TV2_EDITION_QM

template <> BigInt Generate_Prime<BigInt>(Straw&, int, BigInt const*) {
    tv2port::stub_reached("Generate_Prime(Straw&, int, Int<64> const*)");
    // Zero is the value Generate tests for to give up.
    return BigInt{};
}

#else

// A safe prime q = 2p + 1 of `bits` bits with p prime; the remainders by the table primes follow
// each step of the search so that most candidates cost no division.
template <> BigInt Generate_Prime<BigInt>(Straw& random, int bits, BigInt const*) {
    static constexpr int count = 3511;
    unsigned short const* primes = XMP_Fetch_Prime_Table();
    // Static, which keeps the tables off the stack but makes every search share them; two searches
    // must not run at once.
    static unsigned short p_rem[count], q_rem[count];
    BigInt min{}, max{}, p{}, q{}, scratch{};
    if (bits < 3) bits = 3;
    XMP_Init(min.Value, 1, precision);
    // With bits = 512, p is drawn from 2^510 to 2^511 - 1, so q = 2p + 1 has exactly 512 bits.
    XMP_Shift_Left_Bits(min.Value, bits - 2, precision);
    XMP_Init(max.Value, 1, precision);
    XMP_Shift_Left_Bits(max.Value, bits - 1, precision);
    XMP_Sub_Int(max.Value, max.Value, 1, false, precision);
    for (;;) {
        XMP_Randomize(p.Value, random, min.Value, max.Value, precision);
        // max is all ones in binary, so setting the low bit cannot carry p past it. Steps of 2
        // then keep p odd.
        p.Value[0] |= 1;
        XMP_Unsigned_Mult_Int(q.Value, p.Value, 2, precision);
        XMP_Add_Int(q.Value, q.Value, 1, false, precision);
        for (int i = 0; i < count; i++) {
            p_rem[i] = XMP_Unsigned_Div_Int(scratch.Value, p.Value, primes[i], precision);
            q_rem[i] = XMP_Unsigned_Div_Int(scratch.Value, q.Value, primes[i], precision);
        }
        bool first = true;
        for (;;) {
            bool sieved = true;
            // The first candidate skips the sieve, because a small p or q that is itself a table
            // prime leaves remainder 0 and would be turned away. With bits = 3, p becomes 3 and q
            // becomes 7.
            if (!first)
                for (int i = 0; i < count && sieved; i++) sieved = p_rem[i] != 0 && q_rem[i] != 0;
            first = false;
            if (sieved && XMP_Is_Prime(p.Value, precision) && XMP_Is_Prime(q.Value, precision)) return q;
            XMP_Add_Int(p.Value, p.Value, 2, false, precision);
            // q moves by 4 when p moves by 2, which keeps q = 2p + 1.
            XMP_Add_Int(q.Value, q.Value, 4, false, precision);
            if (XMP_Compare(p.Value, max.Value, precision) > 0) break;
            for (int i = 0; i < count; i++) {
                // For the prime 7, p = 19 and q = 39 leave 5 and 4; the step to 21 and 43 gives (5
                // + 2) % 7 = 0 and (4 + 4) % 7 = 1, without dividing the big numbers.
                p_rem[i] = static_cast<unsigned short>((p_rem[i] + 2) % primes[i]);
                q_rem[i] = static_cast<unsigned short>((q_rem[i] + 4) % primes[i]);
            }
        }
    }
}

#endif

void PKey::Generate(Straw& random, int bits, PKey& fastkey, PKey& slowkey) {
    for (;;) {
        BigInt p = Generate_Prime(random, bits, static_cast<BigInt const*>(nullptr));
        BigInt q = Generate_Prime(random, bits, static_cast<BigInt const*>(nullptr));
        // The expansion carries no generator: its stub hands back no prime, and no key is made.
        if (XMP_Significance(p.Value, precision) == 0 || XMP_Significance(q.Value, precision) == 0) return;
        BigInt e{}, n{}, p1 = p, q1 = q, phi{}, d{};
        XMP_Init(e.Value, Fast_Exponent(), precision);
        XMP_Signed_Mult(n.Value, p.Value, q.Value, precision);
        XMP_Dec(p1.Value, precision);
        XMP_Dec(q1.Value, precision);
        XMP_Signed_Mult(phi.Value, p1.Value, q1.Value, precision);
        // e * d leaves 1 modulo (p - 1)(q - 1), which is why each key undoes what the other did.
        XMP_Inverse_A_Mod_B(d.Value, e.Value, phi.Value, precision);
        fastkey.Modulus = n;
        fastkey.Exponent = e;
        slowkey.Modulus = n;
        slowkey.Exponent = d;
        // The moduli were assigned, not decoded, so BitPrecision must be set here before the trial
        // asks for a block size.
        fastkey.BitPrecision = slowkey.BitPrecision = XMP_Count_Bits(n.Value, precision) - 1;

        int plain = fastkey.Plain_Block_Size();
        if (plain < 1) continue;
        unsigned char message[4 * precision], sealed[4 * precision + 1], opened[4 * precision];
        for (int i = 0; i < plain; i++) message[i] = static_cast<unsigned char>(tv2_rand());
        fastkey.Encrypt(message, plain, sealed);
        slowkey.Decrypt(sealed, plain + 1, opened);
        // A pair that does not give back the random bytes is dropped, and the search starts again
        // with new primes.
        if (std::memcmp(message, opened, static_cast<size_t>(plain)) == 0) return;
    }
}
