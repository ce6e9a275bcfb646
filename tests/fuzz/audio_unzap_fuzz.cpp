// The 8-bit movie sound unpacker on any packed data, into a separate buffer and in place.
#include <cstdlib>
#include <cstring>

#include "tests/fixtures/codec_fixtures.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/native/audio_unzap.h"

#ifndef TV2_FUZZ_SEED_WRITER
// Input: two bytes of output size (little-endian), then the packed data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The two bytes give an output size from 0 to 65535: 0xF4, 0x01 ask for 0x01F4, or 500
    // samples.
    const size_t samples = data[0] | data[1] << 8;
    const uint8_t* packed = data + 2;
    const size_t length = size - 2;
    std::vector<uint8_t> out(samples);
    ptrdiff_t n = tv2port::audio_unzap(packed, length, out.data(), out.size());
    // The length is cast to signed because a negative result, compared as unsigned, would look
    // huge and abort here.
    if (n > static_cast<ptrdiff_t>(length)) std::abort();

    // For the run in place, the packed bytes sit at the end of one buffer and the output starts at
    // its front. With 500 samples and 300 packed bytes the buffer is 800 long and reading begins
    // at 500.
    std::vector<uint8_t> buffer(samples + length);
    if (length) std::memcpy(buffer.data() + samples, packed, length);
    tv2port::audio_unzap(buffer.data() + samples, length, buffer.data(), samples);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (uint32_t seed : {1u, 2u}) {
        tv2test::Bytes samples = tv2test::random_bytes(500, seed);
        // Each odd sample is its neighbour plus 3, wrapping at 256, so small steps alternate with
        // random jumps.
        for (size_t i = 1; i < samples.size(); i += 2) samples[i] = static_cast<uint8_t>(samples[i - 1] + 3);
        tv2test::Bytes packed = tv2test::zap_samples(samples);
        tv2test::Bytes s = {static_cast<uint8_t>(samples.size()), static_cast<uint8_t>(samples.size() >> 8)};
        s.insert(s.end(), packed.begin(), packed.end());
        seeds.push_back(s);
    }
    seeds.push_back({8, 0, 0x00, 0xE4, 0x40, 0xF0, 0xC3, 0xA1});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    tv2test::Bytes packed = tv2test::random_bytes(n, 3);
    // 0xFF, 0xFF asks for 65535 samples at every scale; only the packed data grows.
    packed.insert(packed.begin(), {0xFF, 0xFF});
    return {{"sizes: the largest output from any packed bytes", packed}};
}
