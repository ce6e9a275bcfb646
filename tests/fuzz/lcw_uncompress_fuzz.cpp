// LCW streams and LCW block streams from outside: every decode stays inside its buffers.
#include <string>

#include "files/lcw.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out(4096);
    LCW_Uncompress(data, static_cast<int>(size), out.data(), static_cast<int>(out.size()));
    std::vector<uint8_t> whole(65536);
    Uncompress_Data(data, static_cast<int>(size), whole.data(), whole.size());

    MemoryStraw source(data, size);
    LCWStraw straw(DECOMPRESS, 8192);
    straw.Get_From(source);
    char buffer[1000];
    while (straw.Get(buffer, sizeof buffer) > 0) {
    }

    LCWPipe pipe(DECOMPRESS, 8192);
    NullPipe sink;
    pipe.Put_To(sink);
    pipe.Put(data, static_cast<int>(size));
    pipe.Flush();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(
        {0x83, 'A', 'B', 'C', 0x81, 'X', 0x70, 0x01, 0xFE, 5, 0, 'V', 0xC0, 0, 0, 0xFF, 3, 0, 0, 0, 0x80});
    std::string text;
    for (int i = 0; i < 20000; ++i) text += static_cast<char>(i % 7 == 0 ? i : 'a' + i % 3);
    LCWStraw packer(COMPRESS, 8192);
    MemoryStraw raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    packer.Get_From(raw);
    std::vector<uint8_t> stream(40000);
    int n = 0, got;
    while ((got = packer.Get(stream.data() + n, 1000)) > 0) n += got;
    stream.resize(static_cast<size_t>(n));
    seeds.push_back(stream);
    return seeds;
}
