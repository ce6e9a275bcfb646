// Compound files from saves the player brings: the reader must fail cleanly on any damage, and a
// file it accepts always holds "CONTENTS".
#include <cstdlib>

#include "tests/fuzz/fuzz_target.h"
#include "winport/ole32/storage.h"

namespace {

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
    for (auto [contents, small] :
         {std::pair<std::size_t, std::size_t>{0, 0}, {100, 4}, {4096, 4095}, {9000, 64}})
        seeds.push_back(tv2port::compound_file(seed_data(contents, small)));
    return seeds;
}
