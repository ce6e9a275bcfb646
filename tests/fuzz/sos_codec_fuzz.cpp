// IMA ADPCM decoding with any format, size, state and data length.
#include <cstdlib>
#include <cstring>

#include "tests/fixtures/codec_fixtures.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/native/sos_codec.h"

#ifndef TV2_FUZZ_SEED_WRITER
// Input: bits, channels, two bytes of output size, two of each state index, then the codes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The eight header bytes are indexed directly below, so a shorter input has to leave here.
    // With exactly eight bytes the decoder gets an empty code buffer.
    if (size < 8) return 0;
    const int bits = data[0];
    const int channels = data[1];
    // Little-endian, so 0x10 0x02 asks for 528 bytes, and no input can ask for more than 65,535.
    const uint32_t bytes = data[2] | data[3] << 8;
    // The two state indexes take any 16-bit value, far past 88, the last step index of IMA ADPCM.
    SosCodecState state{0, static_cast<uint16_t>(data[4] | data[5] << 8), 0,
                        static_cast<uint16_t>(data[6] | data[7] << 8)};
    // Both buffers are exactly as long as the sizes passed on, so an access one byte too far
    // leaves the allocation, where a memory checker can see it.
    std::vector<uint8_t> codes(data + 8, data + size);
    std::vector<uint8_t> out(bytes);
    tv2port::sos_decompress(codes.data(), codes.size(), out.data(), out.size(), bits, channels, bytes,
                            &state);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (int channels : {1, 2}) {
        tv2test::Bytes codes =
            tv2test::ima_encode(tv2test::tone(400, static_cast<uint32_t>(channels)), nullptr);
        // A code is four bits and decodes to one 16-bit sample, so 100 code bytes give 200
        // samples, or 400 bytes.
        const uint32_t bytes = static_cast<uint32_t>(codes.size() * 4);
        tv2test::Bytes s = {16,
                            static_cast<uint8_t>(channels),
                            static_cast<uint8_t>(bytes),
                            static_cast<uint8_t>(bytes >> 8),
                            0,
                            0,
                            0,
                            0};
        s.insert(s.end(), codes.begin(), codes.end());
        seeds.push_back(s);
    }
    // Four code bytes hold eight codes, too few for the 16 output bytes requested at 8 bits.
    seeds.push_back({8, 1, 16, 0, 0, 0, 0, 0, 1, 2, 3, 4});
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    FuzzGrowths growths;
    for (uint8_t channels : {1, 2}) {
        tv2test::Bytes codes = tv2test::random_bytes(n, channels);
        // Requests 65,535 bytes, the most the two size bytes can express, with both indexes at the
        // top step.
        codes.insert(codes.begin(), {16, channels, 0xFF, 0xFF, 88, 0, 88, 0});
        growths.push_back(
            {channels == 1 ? "sizes: the largest mono output" : "sizes: the largest stereo output", codes});
    }
    return growths;
}
