// The VQA player's block decoders: a frame's block pointers and the current codebook turned into
// the pixels of the drawing target, for every colour mode, block size and drawing style.
#pragma once

#include <cstddef>
#include <cstdint>

// The decoders the player and the movie wrapper install, beside the port's first-pass drawers of
// forms 0A and 1A, which every edition reaches through the C0/C1 first decoders below.
enum class UnVQType {
    C4_1_4x4,       // UnVQ1_C4_4x4: form 4A
    C4_1_4x2,       // UnVQ1_C4_4x2: form 4A
    C4_2_4x4,       // UnVQ2_C4_4x4: form 4B
    C4_2_4x2,       // UnVQ2_C4_4x2: form 4B
    TABLE1_4x4,     // UnVQ1_4x4_Table: form 4A, alternate lines
    TABLE1_4x2,     // UnVQ1_4x2_Table: form 4B, alternate lines
    C1_2_4x4,       // UnVQ2_C1_4x4: form 1B, solid colours as stored
    TABLE2_4x4,     // UnVQ2_4x4_Table: form 1B, solid colours through the table
    TABLE2_4x2,     // UnVQ2_4x2_Table: form 1B through the table, alternate lines
    C0_2_4x4_TRANS, // UnVQ2_C0_4x4_TRANS: form 0B
    C0_2_4x4_KEY,   // UnVQ2_C0_4x4_KEY: form 0B, index 0 written
    C0_2_4x4_HALF,  // UnVQ2_C0_4x4_TRANS_HALF: form 0B, 4x4 entries drawn as 2x2
    C0_2_4x2_TRANS, // UnVQ2_C0_4x2_TRANS: form 0B
    C0_2_4x2_KEY,   // UnVQ2_C0_4x2_KEY: form 0B, index 0 written
    C0_1_4x4,       // port drawer, form 0A
    C0_1_4x2,       // port drawer, form 0A
    C0_1_4x4_HALF,  // port drawer, form 0A, half size
    C1_1_4x4,       // port drawer, form 1A, solid colours as stored
    C1_1_TABLE,     // port drawer, form 1A, solid colours through the table
    C1_1_TABLE_ALT, // port drawer, form 1A through the table, alternate lines
    COUNT
};

// One frame with the sizes of everything a decoder may read or write.
struct UnVQFrameType {
    uint8_t const* Codebook;
    size_t CodebookSize; // bytes
    uint8_t const* Pointers;
    size_t PointersSize; // bytes
    uint8_t* Target;     // the image's top-left pixel
    size_t TargetSize;   // bytes from Target
    unsigned BlocksPerRow;
    unsigned BlocksPerColumn;
    unsigned TargetWidth;    // pixels
    uint16_t const* Hicolor; // the table decoders' 32,768 screen colours, or null
};

// Draws the whole frame, or nothing and returns false (with the reason in `why`) when a form
// would read past the pointers, name an entry past the codebook, place blocks past a block row's
// end or write past the target, or a table decoder has a solid colour and no table.
bool UnVQ_Decode(UnVQType type, UnVQFrameType const& frame, char const** why = nullptr);

// The name a decoder is installed under.
char const* UnVQ_Name(UnVQType type);

// The sizes the six-argument decoders take for their buffers: the player sets them when it
// opens a movie (codebook size, pointer size, target bytes from the image's top-left pixel).
// Until then every frame they are given stays undrawn.
void UnVQ_Set_Sizes(size_t codebook, size_t pointers, size_t target);

// The six-argument decoders, in the player's calling form (codebook, pointers, target, blocks
// per row, blocks per column, target width in pixels). A frame refused is reported in the log.
using UnVQFunc = void (*)(unsigned char*, unsigned char*, unsigned char*, unsigned, unsigned, unsigned);

#define TV2_UNVQ_DECLARE(name)                                                                               \
    void name(unsigned char* codebook, unsigned char* pointers, unsigned char* target,                       \
              unsigned blocks_per_row, unsigned blocks_per_column, unsigned target_width);
TV2_UNVQ_DECLARE(UnVQ1_C4_4x4)
TV2_UNVQ_DECLARE(UnVQ1_C4_4x2)
TV2_UNVQ_DECLARE(UnVQ2_C4_4x4)
TV2_UNVQ_DECLARE(UnVQ2_C4_4x2)
TV2_UNVQ_DECLARE(UnVQ1_4x4_Table)
TV2_UNVQ_DECLARE(UnVQ1_4x2_Table)
TV2_UNVQ_DECLARE(UnVQ2_C1_4x4)
TV2_UNVQ_DECLARE(UnVQ2_4x4_Table)
TV2_UNVQ_DECLARE(UnVQ2_4x2_Table)
TV2_UNVQ_DECLARE(UnVQ2_C0_4x4_TRANS)
TV2_UNVQ_DECLARE(UnVQ2_C0_4x4_KEY)
TV2_UNVQ_DECLARE(UnVQ2_C0_4x4_TRANS_HALF)
TV2_UNVQ_DECLARE(UnVQ2_C0_4x2_TRANS)
TV2_UNVQ_DECLARE(UnVQ2_C0_4x2_KEY)
// The port's first-pass drawers, reachable in both editions (the Windows-named ones are the base
// edition's alone).
TV2_UNVQ_DECLARE(UnVQ1_C0_4x4)
TV2_UNVQ_DECLARE(UnVQ1_C0_4x2)
TV2_UNVQ_DECLARE(UnVQ1_C0_4x4_HALF)
TV2_UNVQ_DECLARE(UnVQ1_C1_4x4)
TV2_UNVQ_DECLARE(UnVQ1_C1_Table)
TV2_UNVQ_DECLARE(UnVQ1_C1_Table_Alt)
// Draws nothing.
TV2_UNVQ_DECLARE(UnVQ_Nop)
#undef TV2_UNVQ_DECLARE

// The six-argument decoder of a type.
UnVQFunc UnVQ_Function(UnVQType type);
