// LZO block streams from other players and mods: unpacking never leaves its buffers.
#include "files/lzo.h"
#include "tests/fuzz/block_stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Unpack_Block_Stream<LZOPipe, LZOStraw>(data, size);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += static_cast<char>(i % 11 == 0 ? i * 31 : 'k' + i % 5);
    return {Pack_Block_Stream<LZOStraw>(text)};
}
