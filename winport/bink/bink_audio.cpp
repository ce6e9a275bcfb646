// The Bink audio decoder: bands of quantised coefficients, the inverse DCT or real FFT through one
// complex FFT, the overlap blend and the clip to 16 bits.
#include "winport/bink/bink_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace tv2port {

namespace bink_audio {

// Turns packets of coefficients into 16-bit samples. init fixes the block size, band edges and
// scale table; packet then walks the blocks, and block dequantises each channel, runs the
// transform and fades the head into the saved tail. That tail and the first flag carry over
// between packets, so packets must come in playing order, or first be set again after a jump.
const int32_t bark[25] = {100,  200,  300,  400,  510,  630,  770,  920,  1080, 1270,  1480,  1720, 2000,
                          2320, 2700, 3150, 3700, 4400, 5300, 6400, 7700, 9500, 12000, 15500, 24500};
const int32_t run_length[16] = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32, 64};

void fft(std::vector<double>& real, std::vector<double>& imag, bool) {
    const size_t n = real.size();
    if (n < 2 || imag.size() != n) return;
    // Puts the elements in the bit-reversed order the butterflies below need. j counts with its
    // bits mirrored, so for n = 8 index 1 trades with 4, and i < j keeps a pair from being swapped
    // back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(real[i], real[j]);
            std::swap(imag[i], imag[j]);
        }
    }
    for (size_t s = 2; s <= n; s <<= 1) {
        const size_t h = s / 2;
        for (size_t k = 0; k < h; ++k) {
            const double a = 2 * std::numbers::pi * double(k) / double(s);
            const double c = std::cos(a), si = std::sin(a);
            for (size_t g = 0; g < n; g += s) {
                const size_t p = g + k, q = g + k + h;
                const double tr = real[q] * c - imag[q] * si;
                const double ti = real[q] * si + imag[q] * c;
                real[q] = real[p] - tr;
                imag[q] = imag[p] - ti;
                real[p] += tr;
                imag[p] += ti;
            }
        }
    }
}

int16_t clip_sample(float value) {
    if (value > 32767.0f) return 32767;
    if (value < -32768.0f) return -32768;
    // NaN fails both comparisons above and has no defined conversion to an integer, so it becomes
    // silence here.
    if (std::isnan(value)) return 0;
    return int16_t(std::nearbyint(value));
}

} // namespace bink_audio

using bink_audio::BitReader;

void BinkAudio::init(int rate, unsigned flags, bool revision_b) {
    use_dct = (flags & 0x1000) != 0;
    version_b = revision_b;
    const bool stereo = (flags & 0x2000) != 0;
    output_channels = stereo ? 2 : 1;
    // In FFT mode stereo is one transform over samples already interleaved, hence one coded
    // channel at twice the effective rate; DCT mode codes each side apart.
    channels = use_dct && stereo ? 2 : 1;
    sample_rate = rate;
    int bits = rate < 22050 ? 9 : rate < 44100 ? 10 : 11;
    uint32_t effective = uint32_t(rate);
    if (!use_dct && stereo) {
        effective *= 2;
        if (!revision_b) ++bits;
    }
    frame_len = 1 << bits;
    overlap_len = frame_len >> 4;
    const uint32_t half = (effective + 1) >> 1;
    num_bands = 25;
    // Stops at the first edge at or above half the rate. At 22050 Hz mono half is 11025 and entry
    // 22 is 12000, so there are 23 bands, and bands[1] is 100 * 1024 / 11025 = 9, made even as 8.
    for (int b = 1; b <= 24; ++b)
        if (half <= uint32_t(bink_audio::bark[b - 1])) {
            num_bands = b;
            break;
        }
    bands[0] = 2;
    for (int i = 1; i < num_bands; ++i)
        bands[i] = int32_t(((int64_t(bink_audio::bark[i - 1]) << bits) / int64_t(half)) & ~int64_t(1));
    bands[num_bands] = frame_len;
    root = float((use_dct ? double(frame_len) : 2.0) / std::sqrt(double(frame_len)));
    float factor;
    const uint32_t factor_bits = 0x3E1C8FA1;
    std::memcpy(&factor, &factor_bits, 4);
    for (int i = 0; i < 96; ++i) quant[i] = expf(float(i) * factor) * root;
    for (int c = 0; c < 2; ++c) {
        out[c].assign(size_t(frame_len), 0.0f);
        previous[c].assign(size_t(overlap_len), 0.0f);
    }
    first = true;
}

float BinkAudio::read_float(BitReader& reader) {
    const int e = int(reader.get(5));
    const uint32_t m = reader.get(23);
    const bool negative = reader.get(1) != 0;
    const float v = ldexpf(float(m), e - 23);
    return negative ? -v : v;
}

void BinkAudio::packet(const uint8_t* data, size_t length, std::vector<int16_t>& samples) {
    if (!data || length <= 4 || frame_len == 0) return;
    BitReader reader(data, length);
    reader.position = 32;
    while (!reader.at_end())
        if (!block(reader, samples)) return;
}

bool BinkAudio::block(BitReader& reader, std::vector<int16_t>& samples) {
    const int n = frame_len;
    if (use_dct) reader.get(2);
    for (int c = 0; c < channels; ++c) {
        float* coeffs = out[c].data();
        if (version_b) {
            for (int h = 0; h < 2; ++h) {
                const uint32_t w = reader.get(32);
                float f;
                std::memcpy(&f, &w, 4);
                coeffs[h] = f * root;
            }
        } else {
            coeffs[0] = read_float(reader) * root;
            coeffs[1] = read_float(reader) * root;
        }
        float q[25];
        // An 8-bit index can reach 255 but the table ends at 95, so larger ones take the last
        // step.
        for (int b = 0; b < num_bands; ++b) q[b] = quant[std::min<uint32_t>(reader.get(8), 95)];
        int k = 0;
        float cq = q[0];
        int i = 2;
        while (i < n) {
            int j;
            if (version_b)
                j = i + 16;
            else if (reader.get(1))
                j = i + 8 * bink_audio::run_length[reader.get(4)];
            else
                j = i + 8;
            j = std::min(j, n);
            const int w = int(reader.get(4));
            // A width of 0 is a run of zeros with no bits of its own. Band edges passed inside it
            // are caught up, while one exactly at i is left for the next run.
            if (w == 0) {
                std::fill(coeffs + i, coeffs + j, 0.0f);
                i = j;
                while (k < num_bands && bands[k] < i) cq = q[k++];
            } else {
                for (; i < j; ++i) {
                    if (k < num_bands && bands[k] == i) cq = q[k++];
                    const uint32_t v = reader.get(w);
                    if (v == 0) {
                        coeffs[i] = 0.0f;
                    } else {
                        const float value = cq * float(v);
                        coeffs[i] = reader.get(1) ? -value : value;
                    }
                }
            }
            // Leaves before the overlap step, so previous and first still describe the last whole
            // block.
            if (reader.at_end() && i < n) return false;
        }
        if (use_dct) {
            coeffs[0] *= 2.0f;
            // The inverse DCT as a 2n-point FFT with a zero upper half: turning term kk by kk * pi
            // / 2n makes the real part of output s the sum of coeffs[kk] * cos(kk * pi * (2s + 1)
            // / 2n).
            std::vector<double> re(size_t(2 * n), 0.0), im(size_t(2 * n), 0.0);
            re[0] = double(coeffs[0]) / 2;
            for (int kk = 1; kk < n; ++kk) {
                const double t = double(kk) * std::numbers::pi / (2.0 * n);
                re[kk] = std::cos(t) * coeffs[kk];
                im[kk] = std::sin(t) * coeffs[kk];
            }
            bink_audio::fft(re, im, true);
            for (int s = 0; s < n; ++s) coeffs[s] = float(re[s]);
        } else {
            std::vector<double> re(size_t(n), 0.0), im(size_t(n), 0.0);
            re[0] = coeffs[0];
            re[n / 2] = coeffs[1];
            // Mirrored terms with opposite imaginary signs give a real output. Terms 0 and n / 2
            // have no imaginary part, which is why coeffs[1] can hold the latter.
            for (int kk = 1; kk < n / 2; ++kk) {
                re[kk] = re[n - kk] = coeffs[2 * kk];
                im[kk] = -double(coeffs[2 * kk + 1]);
                im[n - kk] = coeffs[2 * kk + 1];
            }
            bink_audio::fft(re, im, true);
            for (int s = 0; s < n; ++s) coeffs[s] = float(re[s] * 0.5);
        }
    }
    const int overlap = overlap_len;
    for (int c = 0; c < channels; ++c) {
        float* o = out[c].data();
        if (!first) {
            const int total = overlap * channels;
            for (int i = 0; i < overlap; ++i) {
                // The weight moves linearly from old to new: with an overlap of 64 and one
                // channel, sample 16 is 48/64 old and 16/64 new.
                const int w = c + i * channels;
                o[i] = (previous[c][size_t(i)] * float(total - w) + o[i] * float(w)) / float(total);
            }
        }
        // The tail is held back here and not output below; it is heard only once blended into the
        // next block. A block of 2048 thus yields 1920 samples per coded channel.
        std::copy(o + n - overlap, o + n, previous[c].begin());
    }
    first = false;
    for (int i = 0; i < n - overlap; ++i)
        for (int c = 0; c < channels; ++c) samples.push_back(bink_audio::clip_sample(out[c][size_t(i)]));
    // Each block starts on a 32-bit boundary, so position 70 moves to 96.
    reader.position = (reader.position + 31) & ~uint64_t(31);
    return true;
}

} // namespace tv2port
