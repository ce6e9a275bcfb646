// Identifier texts from data (class identifiers in INI files and saves) through CLSIDFromString:
// a text that reads must format back to a text that reads to the same identifier.
#include <cstring>
#include <string>

#include "objbase.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Bytes in pairs as 16-bit characters, ended by the fuzzer's length.
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    GUID first;
    std::memset(&first, 0xA5, sizeof first);
    const GUID untouched = first;
    if (CLSIDFromString(text.c_str(), &first) != S_OK) {
        if (std::memcmp(&first, &untouched, sizeof first) != 0) __builtin_trap();
        return 0;
    }
    OLECHAR again[39];
    if (StringFromGUID2(first, again, 39) != 39) __builtin_trap();
    GUID second{};
    if (CLSIDFromString(again, &second) != S_OK || std::memcmp(&first, &second, sizeof first) != 0)
        __builtin_trap();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (const char* text :
         {"{6625DB62-4CB9-52A8-F0B2-94D650AFCCB5}", "{b45a4a81-86da-11d1-b706-00a024ddafd1",
          "{ 1-2-3-0405-060708090A0B}", "{12345678-9ABC-DEF0-0123-4567890}", ""}) {
        std::vector<uint8_t> seed;
        for (const char* c = text; *c; c++) {
            seed.push_back(static_cast<uint8_t>(*c));
            seed.push_back(0);
        }
        seeds.push_back(seed);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    return {{"sizes: a long identifier text", repeated({'{', 0}, {'0', 0}, n)}};
}
