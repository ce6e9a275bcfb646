// Compound files from saves the player brings: the reader must fail cleanly on any damage, and a
// file it accepts always holds "CONTENTS".
#include <cstdlib>

#include "tests/fixtures/compound_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/ole32/storage.h"

namespace {

// Hands each input unchanged to compound_streams and looks at the result only when that call
// reports success. seed_data builds stream sets that compound_file turns into whole files; these
// serve as the seeds and, with a larger first size, as the growth case of one large stream.
tv2port::Data seed_data(std::size_t contents, std::size_t small) {
    tv2port::Data d;
    tv2port::Bytes bytes(contents);
    for (std::size_t i = 0; i < contents; i++) bytes[i] = static_cast<uint8_t>(i * 13);
    d.streams[u"CONTENTS"] = std::make_shared<tv2port::Bytes>(bytes);
    d.streams[u"Version"] = std::make_shared<tv2port::Bytes>(tv2port::Bytes(small, 7));
    d.streams[u"Scenario Description"] = std::make_shared<tv2port::Bytes>(tv2port::Bytes{'M', 0, 0, 0});
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv2port::Data read;
    if (tv2port::compound_streams(data, size, read) && !read.streams.count(u"CONTENTS")) __builtin_trap();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    // Each pair holds the sizes of "CONTENTS" and "Version". 4096 and 4095 lie on the two sides of
    // the format's usual 4096-byte cutoff, below which a stream is kept in the mini stream.
    for (auto [contents, small] :
         {std::pair<std::size_t, std::size_t>{0, 0}, {100, 4}, {4096, 4095}, {9000, 64}})
        seeds.push_back(tv2port::compound_file(seed_data(contents, small)));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    tv2port::Data many;
    // One stream for every 700 bytes of n, rounded up: n = 7000 gives ten, S numbered 0 to 9.
    for (size_t i = 0; i * 700 < n; ++i)
        many.streams[fuzz_growth::numbered(u"S", i)] =
            std::make_shared<tv2port::Bytes>(tv2port::Bytes(100, 5));
    // Needed because an accepted file without this stream traps in the entry point.
    many.streams[u"CONTENTS"] = std::make_shared<tv2port::Bytes>(tv2port::Bytes{1});
    return {
        {"chains: size-0 streams sharing one long chain",
         tv2test::compound_shared_chain(2000 * scale, 600 * scale, 0, 0)},
        {"chains: small streams sharing one long chain",
         tv2test::compound_shared_chain(2000 * scale, 600 * scale, 64, 4096)},
        {"counts: streams", tv2port::compound_file(many)},
        {"sizes: one large stream", tv2port::compound_file(seed_data(n, 4))},
    };
}
