// LZO block streams from other players and mods: unpacking never leaves its buffers.
#include "files/lzo.h"
#include "tests/fuzz/block_stream_fuzz.h"

// Each input is unpacked through both the pipe and the straw. The seeds and growth inputs below
// are packed by the same straw, so they reach the unpacker as well-formed streams.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Unpack_Block_Stream<LZOPipe, LZOStraw>(data, size);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::string text;
    // Four or five letters cycling through k to o sit between bytes taken from i * 31, so the text
    // mixes repeats with irregular bytes.
    for (int i = 0; i < 20000; ++i) text += static_cast<char>(i % 11 == 0 ? i * 31 : 'k' + i % 5);
    return {Pack_Block_Stream<LZOStraw>(text)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::string text;
    for (size_t i = 0; text.size() < n * 4; ++i)
        text += static_cast<char>(i % 11 == 0 ? i * 31 : 'k' + i % 5);
    std::vector<uint8_t> claimed;
    // Seven bytes per block: two sizes of 65535, then only three bytes of data.
    put16(claimed, 0xFFFF);
    put16(claimed, 0xFFFF);
    claimed.insert(claimed.end(), {0x11, 0, 0});
    return {{"counts: blocks", Pack_Block_Stream<LZOStraw>(text)},
            {"sizes: blocks claiming the largest sizes", repeated({}, claimed, n)}};
}
