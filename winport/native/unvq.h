// The first-pass block drawers of 8-bit and 15-bit movies: each block of the frame is either a
// solid colour or a codebook entry, chosen by the two planes of the frame's block pointers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv2port {

enum class UnVQDrawer {
    c0_4x2,       // 8-bit, 4x2 blocks
    c0_4x4,       // 8-bit, 4x4 blocks
    c0_4x4_half,  // 8-bit, 4x4 entries drawn as 2x2
    c1_4x4,       // 16-bit, solid blocks in their 5-5-5 colour
    c1_table,     // 16-bit, solid blocks through the hi-colour table
    c1_table_alt, // as c1_table, block rows 0 and 2 only
};

struct UnVQFrame {
    const uint8_t* codebook;
    size_t codebook_size; // bytes
    const uint8_t* pointers;
    size_t pointers_size; // bytes: the low plane, then the high plane
    uint8_t* target;
    size_t target_size; // bytes from `target`
    uint32_t blocks_per_row;
    uint32_t block_rows;
    uint32_t pitch;          // in pixels
    const uint16_t* hicolor; // the table drawers' 32,768 display pixels
};

// Draws every block, or nothing and returns false when the planes, a codebook entry a block
// names or the blocks' pixels lie outside their buffers, or a table drawer has no table.
bool unvq_draw(UnVQDrawer drawer, const UnVQFrame& frame);

// Codebook bytes the Windows-named drawers may read: the movie player sets it to its codebook
// size when it opens a movie. A block naming an entry beyond it leaves the frame undrawn.
void unvq_set_codebook_size(size_t bytes);

} // namespace tv2port

extern "C" {
// The movie player's table; its own definition takes precedence over the empty one here.
extern unsigned short* HicolorTable;

// Base edition. Pitch in pixels: bytes for the 8-bit drawers.
void ASM_UnVQ_4x2(unsigned char* codebook, unsigned char* pointers, unsigned char* dest,
                  unsigned blocks_per_row, unsigned block_rows, unsigned pitch);
void ASM_UnVQ_4x4(unsigned char* codebook, unsigned char* pointers, unsigned char* dest,
                  unsigned blocks_per_row, unsigned block_rows, unsigned pitch);
void ASM_UnVQ_4x4_HALF(unsigned char* codebook, unsigned char* pointers, unsigned char* dest,
                       unsigned blocks_per_row, unsigned block_rows, unsigned pitch);
void ASM_UnVQ1_C1_4x4(unsigned char* codebook, unsigned char* pointers, unsigned char* dest,
                      unsigned blocks_per_row, unsigned block_rows, unsigned pitch);
void ASM_UnVQ1_C1_TABLE(unsigned char* codebook, unsigned char* pointers, unsigned char* dest,
                        unsigned blocks_per_row, unsigned block_rows, unsigned pitch);
void ASM_UnVQ1_C1_TABLE_ALT(unsigned char* codebook, unsigned char* pointers, unsigned char* dest,
                            unsigned blocks_per_row, unsigned block_rows, unsigned pitch);
}
