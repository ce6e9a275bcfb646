// Key and class-identifier texts from outside (INI files): the key blocks decode inside their
// buffers whatever the text holds, and a key read back writes the same modulus again.
#include <cstring>
#include <string>

#include "files/ini.h"
#include "files/pipe.h"
#include "files/pk.h"
#include "files/straw.h"
#include "tests/fixtures/key_pairs.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_target.h"

// Loads the input as INI text and decodes its key twice, once for each value of the Get_PKey flag;
// any text at all must give the same modulus both ways. One of the two keys is then written into
// an empty INI and read back, and a changed modulus traps. The class identifier is looked up last
// and its result dropped, so only the parsing is exercised. The seeds are INI texts saved from
// generated keys plus one written by hand.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    MemoryStraw straw(text.data(), text.size());
    INIClass ini;
    ini.Load(straw);
    PKey slow = ini.Get_PKey(false);
    PKey fast = ini.Get_PKey(true);
    if (XMP_Compare(slow.Modulus.Value, fast.Modulus.Value, XMP_MAX_PRECISION) != 0) __builtin_trap();
    INIClass copy;
    copy.Put_PKey(fast);
    PKey back = copy.Get_PKey(true);
    if (XMP_Compare(back.Modulus.Value, fast.Modulus.Value, XMP_MAX_PRECISION) != 0) __builtin_trap();
    const GUID fallback = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    ini.Get_CLSID("Types", "Cipher", fallback);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (int bits : {232, 512}) {
        tv2test::KeyPair pair = tv2test::make_key_pair(bits, static_cast<unsigned>(bits));
        PKey key(pair.private_der.data(), pair.modulus_der.data());
        INIClass ini;
        ini.Put_PKey(key);
        // The private half goes in as a block of its own, from the same bytes the key was built
        // from.
        ini.Put_UUBlock("PrivateKey", pair.private_der.data(), static_cast<int>(pair.private_der.size()));
        struct Collect : Pipe {
            std::string text;
            // A null source or a length of zero or less adds nothing, yet length is still
            // returned, so the caller sees its data as taken.
            int Put(void const* source, int length) override {
                if (source && length > 0)
                    text.append(static_cast<char const*>(source), static_cast<size_t>(length));
                return length;
            }
        } pipe;
        ini.Save(pipe);
        seeds.emplace_back(pipe.text.begin(), pipe.text.end());
    }
    std::string cls = "[Types]\nCipher={6625DB62-4CB9-52A8-F0B2-94D650AFCCB5}\n[PublicKey]\n1=AgMBAAE=\n";
    seeds.emplace_back(cls.begin(), cls.end());
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::string lines = "[PublicKey]\n";
    // Whole lines are added, so the text may pass n by less than one line. The rising number gives
    // each line its own entry name.
    for (size_t i = 1; lines.size() < n; ++i)
        lines += std::to_string(i) + "=AgMBAAEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n";
    return {{"counts: lines of the key block", text(lines)},
            {"sizes: one long key line", repeated_text("[PublicKey]\n1=", "AAAA", n)}};
}
