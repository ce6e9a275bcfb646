// The Bink video decoder: one frame's video data into Y, U and V planes (the previous picture
// kept for motion copies), and the newest picture as 16-bit 5-6-5 pixels for the player's buffer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace tv2port {

namespace bink {

// Bits of one frame's video data, least significant bit first; past the end they read as 0.
struct Bits {
    const uint8_t* data = nullptr;
    size_t length = 0; // in bytes
    uint64_t end = 0;  // in bits
    uint64_t position = 0;

    Bits(const uint8_t* bytes, size_t size) : data(bytes), length(size), end(uint64_t(size) * 8) {}
    // The next n bits (0 to 25) without moving.
    uint32_t peek(int n) const {
        const uint64_t byte = position >> 3;
        uint64_t word = 0;
        if (byte + 8 <= length) {
            std::memcpy(&word, data + byte, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        } else {
            for (uint64_t i = 0; i < 8 && byte + i < length; ++i) word |= uint64_t(data[byte + i]) << (8 * i);
        }
        return uint32_t(word >> (position & 7)) & ((1u << n) - 1);
    }
    uint32_t get(int n) {
        uint32_t v = peek(n);
        position += uint64_t(n);
        return v;
    }
    bool bit() { return get(1) != 0; }
    void align() { position = (position + 31) & ~uint64_t(31); }
};

struct Tree {
    int32_t vlc = 0; // which of the sixteen code tables
    uint8_t syms[16] = {};
};

void read_tree(Bits& bits, Tree& tree);
int read_symbol(Bits& bits, const Tree& tree);
// The integer inverse transform of 64 coefficients (by block position) into 64 values.
void inverse_dct(const int32_t in[64], int32_t out[64]);
// The coefficients of one DCT block after its entry 0 (entries 1 to 63 given as 0); false when
// the data fail the block.
bool read_coefficients(Bits& bits, int32_t block[64], const int32_t (&quantisers)[16][64]);

extern const int type_repeat[4];
extern const int plane_order[3];

} // namespace bink

struct BinkPlane {
    int32_t width = 0, height = 0; // the padded size
    int32_t stride = 0;
    std::vector<uint8_t> pixels;
};

struct BinkBundle {
    int32_t count_width = 0; // bits of a refill's count
    bink::Tree tree;
    std::vector<int32_t> values;
    size_t size = 0;
    size_t next = 0;
    bool done = false;
};

struct BinkVideo {
    int32_t width = 0, height = 0;
    BinkPlane planes[2][3]; // two picture sets of Y, U, V
    int32_t cur = 0;
    BinkBundle bundles[9];
    bink::Tree col_high[16];
    int32_t col_last = 0;
    bool has_frame = false;
};

// None without usable tables or for a size outside 1 to 4096.
std::unique_ptr<BinkVideo> bink_video_open(int width, int height);
// False for no decoder or data, fewer than 4 bytes (nothing changes), and for bad frame data.
bool bink_video_decode(BinkVideo* video, const uint8_t* data, size_t length);
// The newest picture at (x, y) of a 16-bit buffer: rows cut at dest_height, each row at the pitch.
void bink_video_copy_565(const BinkVideo* video, uint8_t* dest, int pitch, int dest_height, int x, int y);
void bink_video_close(std::unique_ptr<BinkVideo> video);

namespace bink::testing {
// Forgets how many bad frames were reported, so that a test sees the first four again.
void reset_reported();
// Reads the coefficients with the base instruction set alone (false: the widest present).
void use_base_instructions(bool on);
} // namespace bink::testing

} // namespace tv2port
