// The movie sound codec: 4-bit IMA ADPCM into 16-bit samples, mono or stereo.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Part of the movie player's handle; carried from one decode call to the next.
struct SosCodecState {
    int32_t left_predictor;
    uint16_t left_index; // step index times 32
    int32_t right_predictor;
    uint16_t right_index;
};
static_assert(sizeof(SosCodecState) == 16 && offsetof(SosCodecState, right_predictor) == 8,
              "the layout the movie player's handle holds");

constexpr int sos_steps = 89;

// For each step index i and nibble k, entry i * 16 + k: the predictor's change and the next
// step index times 32.
struct SosTables {
    int32_t delta[sos_steps * 16];
    uint16_t next[sos_steps * 16];
};

extern SosTables sos_tables;

void tv2asm_sos_tables(int32_t** delta, uint16_t** next);
void VQA_sosCODECInitStream(SosCodecState* state);
// Decodes `size` bytes of 16-bit samples when `bits` is 16 and `channels` 1 or 2; other values do
// nothing. Reads size / 4 data bytes (stereo: the left channel's codes first, then the right's).
void VQA_sosCODECDecompressData(const void* data, void* dest, int bits, int channels, unsigned size,
                                SosCodecState* state);
}

namespace tv2port {

// Data bytes a decode of `size` output bytes reads.
size_t sos_input_bytes(int channels, uint32_t size);

// As VQA_sosCODECDecompressData with the data's length and the output's capacity: returns false,
// touching neither the output nor the state, when the data holds fewer bytes than the decode reads
// or the output has less room than it writes.
bool sos_decompress(const void* data, size_t length, void* dest, size_t capacity, int bits, int channels,
                    uint32_t size, SosCodecState* state);

} // namespace tv2port
