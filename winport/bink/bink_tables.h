// The Bink video decoder's fixed tables (code tables, scan patterns, quantiser matrices), found
// once per edition in the player's codec library and checked before any movie gets a picture.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv2port::bink {

struct Tables {
    bool valid = false;
    uint8_t codes[16][16] = {};   // code words, read least significant bit first
    uint8_t lengths[16][16] = {}; // their lengths in bits, worked out from the words
    uint8_t patterns[16][64] = {};
    int32_t intra[16][64] = {}; // by block position, 11 fraction bits
    int32_t inter[16][64] = {};
};

// The edition's tables; valid only after a successful load_tables.
extern Tables tables;

// For each code table and each value of the next eight bits: the code index in the low four
// bits and the code's length above them (every checked table's codes are at most 8 bits long).
extern uint8_t symbol_lookup[16][256];

// The coefficient scan order: the block position of each scan index.
extern const uint8_t dct_order[64];

// Finds, copies and checks the tables; only the first call of the process does the work.
bool load_tables();

// The length of each code word of one table as the loader works it out (0 to 17 bits).
void code_lengths(const uint8_t words[16], uint8_t lengths[16]);
// The sum of 2^-length over the sixteen lengths differs from 1 by less than 1e-9.
bool complete_prefix_code(const uint8_t lengths[16]);

namespace testing {
// Forgets the result of the first call, so that a test loads again from another folder.
void reset_tables();
// Replaces the data folder's source (a stand-in that answers empty, say); null restores it.
void set_data_dir_source(const char* (*source)());
} // namespace testing

} // namespace tv2port::bink

namespace tv2port {
// Whether movies can get a picture: the result of loading the tables.
bool bink_video_available();
} // namespace tv2port
