// LCW unpacking of any stream, into a separate buffer and in place; small inputs also go through
// the packer and must come back unchanged.
#include <cstdlib>
#include <cstring>

#include "tests/fixtures/codec_fixtures.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/native/lcw.h"

#ifndef TV2_FUZZ_SEED_WRITER
// Input: two bytes of output capacity (little-endian), then the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without both capacity bytes there is no stream to unpack.
    if (size < 2) return 0;
    // The low byte comes first, so 9, 0 means 9 and the largest capacity is 65535.
    const size_t capacity = data[0] | data[1] << 8;
    const uint8_t* stream = data + 2;
    const size_t length = size - 2;
    std::vector<uint8_t> out(capacity);
    ptrdiff_t n = tv2port::lcw_uncompress(stream, length, out.data(), out.size());
    // A negative result counts as a refusal and passes. The capacity is cast to the signed type so
    // that a negative n is not turned into a huge unsigned value.
    if (n > static_cast<ptrdiff_t>(capacity)) std::abort();

    // In place: the stream at the end of the buffer it unpacks into.
    std::vector<uint8_t> buffer(capacity + length);
    // With capacity and length both zero the vector may have a null data pointer, which memcpy
    // must not be given.
    if (length) std::memcpy(buffer.data() + capacity, stream, length);
    // The output limit equals the offset where the stream starts. With capacity 9 and length 12
    // the buffer holds 21 bytes: output may use 0 to 8 and the stream sits in 9 to 20.
    tv2port::lcw_uncompress(buffer.data() + capacity, length, buffer.data(), capacity);

    // From here the same bytes are plain data to pack, not a stream to unpack.
    if (length <= 4096) {
        std::vector<uint8_t> packed(tv2port::lcw_comp_bound(length));
        ptrdiff_t p = tv2port::lcw_comp(stream, length, packed.data(), packed.size());
        if (p < 0) std::abort(); // the bound must always hold
        std::vector<uint8_t> back(length);
        if (tv2port::lcw_uncompress(packed.data(), static_cast<size_t>(p), back.data(), back.size()) !=
                static_cast<ptrdiff_t>(length) ||
            (length && std::memcmp(back.data(), stream, length) != 0))
            std::abort();
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    // Writes the header that the target reads back: a capacity of 1000 becomes 0xE8, 0x03.
    auto with_capacity = [](size_t capacity, const tv2test::Bytes& stream) {
        tv2test::Bytes seed = {static_cast<uint8_t>(capacity), static_cast<uint8_t>(capacity >> 8)};
        seed.insert(seed.end(), stream.begin(), stream.end());
        return seed;
    };
    FuzzSeeds seeds;
    // Three literal bytes and six copied ones fill the capacity of 9 exactly.
    seeds.push_back(
        with_capacity(9, tv2test::LcwStream(true).literal({'a', 'b', 'c'}).medium_copy(6, 3).end().bytes()));
    // The long copy alone asks for 70 bytes against a capacity of 40, so this seed runs out of
    // output room.
    seeds.push_back(with_capacity(
        40,
        tv2test::LcwStream().literal({1, 2, 3}).short_copy(7, 2).fill(9, 4).long_copy(70, 1).end().bytes()));
    for (size_t n : {100u, 1000u, 3000u}) {
        tv2test::Bytes source = tv2test::mixed_data(n, static_cast<uint32_t>(n));
        tv2test::Bytes packed(tv2port::lcw_comp_bound(n));
        // The buffer is made at the packer's bound and then cut to the length really written, so
        // no padding follows the stream.
        packed.resize(static_cast<size_t>(tv2port::lcw_comp(source.data(), n, packed.data(), packed.size())));
        seeds.push_back(with_capacity(n, packed));
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    const std::vector<uint8_t> full = {0xFF, 0xFF};
    return {
        {"sizes: long fills into the largest capacity", repeated(full, {0xFE, 0xFF, 0xFF, 7}, n)},
        {"counts: one-byte literals", repeated(full, {0x81, 'x'}, n)},
        {"chains: long copies of what was copied",
         repeated({0xFF, 0xFF, 0x81, 'x'}, {0xFF, 0xFF, 0xFF, 0, 0}, n)},
    };
}
