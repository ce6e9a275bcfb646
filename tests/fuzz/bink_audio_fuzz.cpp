// Arbitrary movie sound packets for each variant and rate: the first byte picks the rate, the
// variant and the revision, the second how many packets the rest is cut into.
#include <cstdlib>
#include <vector>

#include "tests/fixtures/bink_writer.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/bink/bink_audio.h"

namespace {

const int rates[8] = {8000, 11025, 22049, 22050, 44100, 48000, 200, 65535};

std::vector<uint8_t> seed(int choice, int packets, int n, bool dct, bool b, int channels) {
    tv2test::BinkAudioFormat f;
    f.n = n;
    f.dct = dct;
    f.version_b = b;
    f.channels = channels;
    tv2test::BinkAudioChannel ch;
    ch.head[0] = 2;
    ch.head[1] = -1;
    ch.band_quant.assign(25, 12);
    ch.values.assign(size_t(n - 2), 0);
    for (int i = 0; i < n / 4; i += 7) ch.values[size_t(i)] = (i % 5) - 2;
    tv2test::BinkAudioBlock block;
    block.channels.assign(size_t(channels), ch);
    std::vector<uint8_t> out = {uint8_t(choice), uint8_t(packets - 1)};
    for (int p = 0; p < packets; ++p) {
        const std::vector<uint8_t> bytes = tv2test::bink_audio_packet(f, {block, block});
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int rate = rates[data[0] & 7];
    const unsigned flags = ((data[0] >> 3) & 1 ? 0x1000u : 0u) | ((data[0] >> 4) & 1 ? 0x2000u : 0u);
    const bool b = (data[0] >> 5) & 1;
    tv2port::BinkAudio audio;
    audio.init(rate, flags, b);
    const size_t packets = size_t(data[1] % 8) + 1;
    const size_t part = (size - 2) / packets;
    std::vector<int16_t> samples;
    for (size_t p = 0; p < packets; ++p) {
        // A copy of its own, so that the sanitizer sees every read past it.
        std::vector<uint8_t> bytes(data + 2 + p * part, data + 2 + (p + 1) * part);
        if (p == 2) audio.first = true;
        audio.packet(bytes.empty() ? nullptr : bytes.data(), bytes.size(), samples);
        if (samples.size() > (size_t(1) << 22)) samples.clear();
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    // 22050 Hz: DCT mono, DCT stereo 'b', RDFT stereo, RDFT mono 'b'.
    return {seed(3 | 8, 2, 1024, true, false, 1), seed(3 | 8 | 16 | 32, 2, 1024, true, true, 2),
            seed(3 | 16, 1, 2048, false, false, 1), seed(3 | 32, 3, 1024, false, true, 1)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    // Blocks of a packet: the fewest bits each, as many as the bytes hold.
    std::vector<uint8_t> bytes = {uint8_t(3 | 8), 0};
    bytes.resize(fuzz_growth::base_bytes * size_t(scale), 0);
    return {{"counts: empty blocks filling the packet", bytes}};
}

// Every 32 bits of a packet can be one block of up to 1920 samples.
extern const FuzzBound tv2_fuzz_bound = {256.0, size_t{64} << 20};
