// LZO block streams from other players and mods: unpacking never leaves its buffers.
#include <string>

#include "files/lzo.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStraw source(data, size);
    LZOStraw straw(DECOMPRESS, 8192);
    straw.Get_From(source);
    char buffer[1000];
    while (straw.Get(buffer, sizeof buffer) > 0) {
    }
    LZOPipe pipe(DECOMPRESS, 8192);
    NullPipe sink;
    pipe.Put_To(sink);
    pipe.Put(data, static_cast<int>(size));
    pipe.Flush();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += static_cast<char>(i % 11 == 0 ? i * 31 : 'k' + i % 5);
    MemoryStraw raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    LZOStraw packer(COMPRESS, 8192);
    packer.Get_From(raw);
    std::vector<uint8_t> stream(40000);
    int n = 0, got;
    while ((got = packer.Get(stream.data() + n, 1000)) > 0) n += got;
    stream.resize(static_cast<size_t>(n));
    seeds.push_back(stream);
    return seeds;
}
