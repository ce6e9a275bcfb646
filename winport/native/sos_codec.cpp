// IMA ADPCM decoding of the movie sound through tables made from the standard's step and index
// tables. The tables are constant data, so they need no guard between threads.
#include "winport/native/sos_codec.h"

#include <algorithm>

namespace {

// Expands 4-bit codes into 16-bit samples, stored low byte first, with two table reads per code.
// The tables are computed from the step sizes below as a constant expression, so they are filled
// before any code runs. sos_decompress checks the format, pointers and sizes, then runs
// decode_channel once for mono or twice for stereo. Each pass picks up its channel's predictor and
// step index from the state and leaves them there for the next call, so a stream's state must be
// initialised once and its data decoded in order.
constexpr int16_t ima_steps[sos_steps] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int ima_index_change[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

constexpr SosTables make_tables() {
    SosTables t{};
    for (int i = 0; i < sos_steps; ++i) {
        const int step = ima_steps[i];
        for (int k = 0; k < 16; ++k) {
            // Each term is truncated on its own, and merging them would change the sound. For step
            // 7 and code 7 the sum is 0 + 7 + 3 + 1 = 11, while 7 * 15 / 8 would give 13.
            int delta =
                (step >> 3) + ((k & 4) ? step : 0) + ((k & 2) ? step >> 1 : 0) + ((k & 1) ? step >> 2 : 0);
            t.delta[i * 16 + k] = (k & 8) ? -delta : delta;
            // The clamp keeps the index in the table at both ends. The factor 32 must match the
            // division in decode_channel; the largest entry is 88 * 32 = 2816.
            t.next[i * 16 + k] =
                static_cast<uint16_t>(std::clamp(i + ima_index_change[k & 7], 0, sos_steps - 1) * 32);
        }
    }
    return t;
}

// One channel's pass: `count` codes, low nibble first, written to every `stride`-th sample.
void decode_channel(const uint8_t* codes, uint8_t* out, size_t count, size_t stride, int32_t& predictor,
                    uint16_t& index) {
    int32_t p = predictor;
    // A state from outside the decoder may hold any index; keep it inside the tables.
    int step = std::min(index / 32, sos_steps - 1);
    // Starting from the incoming index means a pass of zero codes hands the state back unchanged.
    uint16_t next = index;
    for (size_t k = 0; k < count; ++k) {
        // A byte of 0x7A yields code 10 first, then 7.
        const int nibble = (codes[k / 2] >> ((k & 1) * 4)) & 0x0F;
        const int e = step * 16 + nibble;
        // The limited value is also the next predictor, so an overshoot is not carried on.
        p = std::clamp(p + sos_tables.delta[e], -32768, 32767);
        next = sos_tables.next[e];
        step = next / 32;
        const auto sample = static_cast<uint16_t>(static_cast<int16_t>(p));
        out[k * stride * 2] = static_cast<uint8_t>(sample);
        out[k * stride * 2 + 1] = static_cast<uint8_t>(sample >> 8);
    }
    predictor = p;
    index = next;
}

bool decodes(int bits, int channels) {
    return bits == 16 && (channels == 1 || channels == 2);
}

} // namespace

extern "C" {

SosTables sos_tables = make_tables();

#if !TV2_EDITION_QM
void tv2asm_sos_tables(int32_t** delta, uint16_t** next) {
    if (delta) *delta = sos_tables.delta;
    if (next) *next = sos_tables.next;
}

void VQA_sosCODECInitStream(SosCodecState* state) {
    if (!state) return;
    state->left_predictor = 0;
    state->left_index = 0;
    state->right_predictor = 0;
    state->right_index = 0;
}

// SIZE_MAX for both lengths makes the size tests pass, so the caller must supply buffers as large
// as `size` calls for.
void VQA_sosCODECDecompressData(const void* data, void* dest, int bits, int channels, unsigned size,
                                SosCodecState* state) {
    tv2port::sos_decompress(data, SIZE_MAX, dest, SIZE_MAX, bits, channels, size, state);
}
#endif
}

namespace tv2port {

size_t sos_input_bytes(int channels, uint32_t size) {
    if (channels == 2) {
        const size_t per_channel = size / 4;
        return size / 8 + (per_channel + 1) / 2; // the right codes start at size / 8
    }
    return (size / 2 + 1) / 2;
}

bool sos_decompress(const void* data, size_t length, void* dest, size_t capacity, int bits, int channels,
                    uint32_t size, SosCodecState* state) {
    // An unsupported format counts as success with nothing written, and is decided before the
    // pointers are looked at.
    if (!decodes(bits, channels)) return true;
    if (!data || !dest || !state) return false;
    // Stereo rounds down to whole left and right pairs: a size of 10 gives 4 samples, where mono
    // gives 5.
    const size_t samples = channels == 2 ? size / 4 * 2 : size / 2;
    if (length < sos_input_bytes(channels, size) || capacity / 2 < samples) return false;
    const auto* codes = static_cast<const uint8_t*>(data);
    auto* out = static_cast<uint8_t*>(dest);
    if (channels == 1) {
        decode_channel(codes, out, samples, 1, state->left_predictor, state->left_index);
    } else {
        decode_channel(codes, out, size / 4, 2, state->left_predictor, state->left_index);
        // Starting one sample in with a stride of 2 fills the gaps the left pass left.
        decode_channel(codes + size / 8, out + 2, size / 4, 2, state->right_predictor, state->right_index);
    }
    return true;
}

} // namespace tv2port
