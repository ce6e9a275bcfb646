// Packed blocks read from a file: every block unpacks inside its buffers or is refused.
#include <vector>

#include "files/loaddata.h"
#include "files/ramfile.h"
#include "tests/fuzz/fuzz_target.h"

// Unpacks the input four times: with large and with small buffers, and for each size with the
// packed and unpacked data in separate memory and in the same memory. Each load gets a new file
// object, so it starts at the first byte whatever the one before it consumed. The large loads also
// offer 16 bytes for extra data, while the small ones offer none. Results are dropped, since a
// refusal is as good as a success here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    for (int shared = 0; shared < 2; ++shared) {
        RAMFileClass file(copy.empty() ? nullptr : copy.data(), int(copy.size()));
        std::vector<uint8_t> pack(70000), dest(70000);
        uint8_t extra[16];
        Buffer pack_buffer(pack.data(), int(pack.size()));
        // In the second round both Buffers describe the memory of pack, so unpacking writes over
        // the area the block was read into.
        Buffer dest_buffer(shared ? pack.data() : dest.data(), int(pack.size()));
        Load_Uncompress(file, pack_buffer, dest_buffer, extra, sizeof extra);
        // Small buffers too: the sizes in the block must not be trusted.
        std::vector<uint8_t> small(300);
        Buffer small_buffer(small.data(), int(small.size()));
        RAMFileClass again(copy.empty() ? nullptr : copy.data(), int(copy.size()));
        Load_Uncompress(again, small_buffer, shared ? small_buffer : dest_buffer, nullptr, 0);
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    // The first 16-bit value counts the bytes after itself: 13 here, for a block of 15 bytes in
    // all.
    std::vector<uint8_t> stored = {13, 0, 0, 0, 5, 0, 0, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'};
    std::vector<uint8_t> lcw = {14, 0, 4, 0, 6, 0, 0, 0, 1, 0, 'x', 0x83, 'a', 'b', 'c', 0x80};
    std::vector<uint8_t> fill = {13, 0, 4, 0, 200, 0, 0, 0, 0, 0, 0xFE, 200, 0, '#', 0x80};
    return {stored, lcw, fill};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    const std::vector<uint8_t> fill = {0xFF, 0xFF, 4, 0, 0xFF, 0xFF, 0, 0, 0, 0};
    return {{"sizes: the largest block", repeated(fill, {0xFE, 0xFF, 0xFF, '#'}, n)},
            {"sizes: a stored block claiming more than the buffers",
             repeated({0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}, {'s'}, n)}};
}
