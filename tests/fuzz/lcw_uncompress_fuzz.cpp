// LCW streams and LCW block streams from outside: every decode stays inside its buffers.
#include "files/lcw.h"
#include "tests/fuzz/block_stream_fuzz.h"

// Gives the same bytes to three decoders: a bare LCW stream into 4096 bytes, Uncompress_Data into
// 65536 bytes, and the block pipe and straw pair. The results of the first two calls are dropped,
// so for them only a fault while decoding ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out(4096);
    LCW_Uncompress(data, static_cast<int>(size), out.data(), static_cast<int>(out.size()));
    std::vector<uint8_t> whole(65536);
    Uncompress_Data(data, static_cast<int>(size), whole.data(), whole.size());
    Unpack_Block_Stream<LCWPipe, LCWStraw>(data, size);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::string text;
    // Six of seven characters cycle through a, b and c; each seventh is the low byte of i, so 259
    // gives 3.
    for (int i = 0; i < 20000; ++i) text += static_cast<char>(i % 7 == 0 ? i : 'a' + i % 3);
    return {{0x83, 'A', 'B', 'C', 0x81, 'X', 0x70, 0x01, 0xFE, 5, 0, 'V', 0xC0, 0, 0, 0xFF, 3, 0, 0, 0, 0x80},
            Pack_Block_Stream<LCWStraw>(text)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::string text;
    // The size is counted before packing, so the input's own size is whatever the packer makes of
    // it.
    for (size_t i = 0; text.size() < n * 4; ++i) text += static_cast<char>(i % 7 == 0 ? i : 'a' + i % 3);
    std::vector<uint8_t> claimed;
    put16(claimed, 0xFFFF);
    put16(claimed, 0xFFFF);
    claimed.insert(claimed.end(), {0xFE, 0xFF, 0xFF, 1, 0x80});
    return {
        {"counts: fills", repeated({}, {0xFE, 0xFF, 0xFF, 7}, n)},
        {"counts: blocks", Pack_Block_Stream<LCWStraw>(text)},
        {"sizes: blocks claiming the largest sizes", repeated({}, claimed, n)},
    };
}
