// DER integers from outside (the key blocks of INI files): a refused integer leaves the number
// as it was; an accepted one encodes back to a form that decodes to the same number.
#include <cstring>

#include "files/mp.h"
#include "files/pk.h"
#include "tests/fixtures/key_pairs.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int P = XMP_MAX_PRECISION;
    unsigned number[P], untouched[P];
    std::memset(number, 0xA5, sizeof number);
    std::memcpy(untouched, number, sizeof number);
    int length = size > 4096 ? 4096 : static_cast<int>(size);
    int used = XMP_DER_Decode(number, data, length, P);
    if (used == 0) {
        if (std::memcmp(number, untouched, sizeof number) != 0) __builtin_trap();
        return 0;
    }
    if (used > length) __builtin_trap();
    unsigned char again[4 * P + 8];
    int written = XMP_DER_Encode(number, again, P);
    unsigned back[P] = {};
    if (XMP_DER_Decode(back, again, written, P) != written) __builtin_trap();
    if (std::memcmp(back, number, sizeof number) != 0) __builtin_trap();

    // The same bytes as a key's modulus: the block sizes follow from the bits that decoded.
    PKey key;
    key.Decode_Modulus(data, length);
    if (key.BitPrecision != XMP_Count_Bits(key.Modulus.Value, P) - 1) __builtin_trap();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (const char* hex : {"0", "10001", "80", "7f", "ffffffff"}) seeds.push_back(tv2test::der_integer(hex));
    tv2test::KeyPair pair = tv2test::make_key_pair(512, 5);
    seeds.push_back(pair.modulus_der);
    seeds.push_back(pair.private_der);
    seeds.push_back({0x02, 0x81, 0x01, 0x80});
    seeds.push_back({0x02, 0x83, 0x00, 0x00, 0x01, 0x05});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int) {
    // Only the first 4,096 bytes are ever read: the growth is the integer's claimed length.
    std::vector<uint8_t> longest = {0x02, 0x82, 0x0F, 0xFC};
    longest.resize(4096, 0x7F);
    std::vector<uint8_t> claimed = {0x02, 0x84, 0x7F, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    return {{"sizes: the longest integer read", longest}, {"sizes: a length far past the text", claimed}};
}
