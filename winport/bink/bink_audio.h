// The Bink audio decoder: one track's packets of banded, quantised transform coefficients into
// interleaved 16-bit samples, each block cross-faded with the tail of the one before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv2port {

namespace bink_audio {

extern const int32_t bark[25];
extern const int32_t run_length[16];

// Bits least significant first; past the end they read as 0 and the position still moves.
struct BitReader {
    const uint8_t* data = nullptr;
    uint64_t bits = 0;
    uint64_t position = 0;

    BitReader(const uint8_t* bytes, size_t length) : data(bytes), bits(uint64_t(length) * 8) {}
    uint32_t get(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++position)
            if (position < bits && (data[position >> 3] >> (position & 7)) & 1) v |= 1u << i;
        return v;
    }
    bool at_end() const { return position >= bits; }
};

// In place over two vectors of one power-of-two length: X[n] = sum of x[k] e^(+2 pi i k n / L).
void fft(std::vector<double>& real, std::vector<double>& imag, bool inverse);

// 32767 above, -32768 below, otherwise to the nearest integer, ties to even.
int16_t clip_sample(float value);

} // namespace bink_audio

struct BinkAudio {
    bool use_dct = false;
    bool version_b = false;
    int32_t channels = 1;
    int32_t output_channels = 1;
    int32_t sample_rate = 0;
    int32_t frame_len = 0;
    int32_t overlap_len = 0;
    int32_t num_bands = 0;
    int32_t bands[26] = {};
    float root = 0;
    float quant[96] = {};
    bool first = true;
    std::vector<float> out[2];
    std::vector<float> previous[2];

    void init(int rate, unsigned flags, bool revision_b);
    // Appends the packet's samples, interleaved by channel; nothing for 4 bytes or fewer.
    void packet(const uint8_t* data, size_t length, std::vector<int16_t>& samples);
    // False when the packet ended inside the block's coefficients.
    bool block(bink_audio::BitReader& reader, std::vector<int16_t>& samples);
    static float read_float(bink_audio::BitReader& reader);
};

} // namespace tv2port
