// Block drawers of the movie player. A frame is checked whole before the first pixel is drawn,
// so a block pointer naming an entry beyond the codebook leaves the target as it was.
#include "winport/native/unvq.h"

#include <cstring>

#include "winport/native/report.h"

namespace tv2port {

namespace {

// Draws movie frames as a grid of small blocks, each a solid colour or a copy of a codebook entry.
// Block b takes its low byte from the first pointer plane and its high byte from the second; the
// high byte tells solid from entry. check proves that planes, target and entries fit, then draw
// picks the draw_as instance for the drawer. draw_as tests no bounds itself, so it relies on check
// having passed the same drawer and frame. The exported functions go through draw_named, which
// logs refusals and takes the codebook size from codebook_limit, set beforehand.
struct Shape {
    unsigned pixel;     // bytes per pixel
    unsigned entry;     // codebook entry bytes
    unsigned width;     // block width in target pixels
    unsigned height;    // block height in target lines
    unsigned last_line; // last target line of a block that is drawn
};

constexpr Shape shape_of(UnVQDrawer d) {
    switch (d) {
    case UnVQDrawer::c0_4x2:
        return {1, 8, 4, 2, 1};
    case UnVQDrawer::c0_4x4:
        return {1, 16, 4, 4, 3};
    case UnVQDrawer::c0_4x4_half:
        return {1, 16, 2, 2, 1};
    case UnVQDrawer::c1_4x4:
    case UnVQDrawer::c1_table:
        return {2, 32, 4, 4, 3};
    case UnVQDrawer::c1_table_alt:
        break;
    }
    return {2, 32, 4, 4, 2};
}

constexpr bool sixteen_bit(UnVQDrawer d) {
    return shape_of(d).pixel == 2;
}

// In 8-bit frames a high byte of 0xFF is reserved for solid blocks, leaving entries 0 to 0xFEFF.
// In 16-bit frames the top bit is the mark, leaving entries 0 to 0x7FFF and 15 bits of colour.
constexpr bool solid(UnVQDrawer d, uint8_t hi) {
    return sixteen_bit(d) ? (hi & 0x80) != 0 : hi == 0xFF;
}

enum class Fault { none, planes, target, entry, table };

// `block` has meaning for the entry and table faults, `index` for the entry fault alone.
struct Check {
    Fault fault = Fault::none;
    size_t block = 0;
    unsigned index = 0;
};

// The first block naming an entry beyond the codebook, or a solid one when solid blocks are
// refused; `blocks` when there is none. Most frames have none: the scan runs without branches.
template <bool Sixteen>
size_t first_fault(const uint8_t* lo, const uint8_t* hi, size_t blocks, size_t entries, bool no_solid) {
    constexpr size_t run = 64;
    // An index is at most 0xFFFF, so the cap loses nothing, and it keeps a huge entry count from
    // being cut short by the 32-bit cast.
    const uint32_t limit = entries < 0x10000 ? uint32_t(entries) : 0x10000u;
    const uint32_t refuse_solid = no_solid ? 1u : 0u;
    auto bad = [&](size_t b) -> uint32_t {
        const uint32_t h = hi[b], l = lo[b];
        // This must agree with solid(), which check uses to name the fault and draw_as to choose
        // the fill.
        const uint32_t fill = Sixteen ? h >> 7 : uint32_t(h == 0xFF);
        const uint32_t beyond = uint32_t((h << 8 | l) >= limit);
        // A solid block's bytes are a colour, not an index, so the codebook limit is masked out
        // for it.
        return (fill & refuse_solid) | (~fill & 1u & beyond);
    };
    size_t b = 0;
    for (; b + run <= blocks; b += run) {
        uint32_t any = 0;
        for (size_t i = 0; i < run; ++i) any |= bad(b + i);
        // b still points at the start of the failing run; the loop below walks that run again to
        // find the exact block, and also covers a tail shorter than 64.
        if (any) break;
    }
    for (; b < blocks; ++b)
        if (bad(b)) return b;
    return blocks;
}

// The order matters: the plane size is proved before the scan reads the planes. Products are
// tested for overflow, since a wrapped size could pass the comparison.
Check check(UnVQDrawer d, const UnVQFrame& f) {
    const Shape s = shape_of(d);
    Check c;
    size_t blocks;
    size_t plane_bytes;
    if (__builtin_mul_overflow(size_t{f.blocks_per_row}, size_t{f.block_rows}, &blocks) ||
        __builtin_mul_overflow(blocks, size_t{2}, &plane_bytes) || plane_bytes > f.pointers_size ||
        (blocks && !f.pointers)) {
        c.fault = Fault::planes;
        return c;
    }
    // An empty frame passes without a target or codebook. Going on with zero rows would make
    // block_rows - 1 wrap.
    if (blocks == 0) return c;
    // The farthest byte drawn: the last drawn line of the last block row, across the whole row.
    size_t line, line_offset, row_bytes, extent;
    // For 80 x 50 blocks of c0_4x4 at pitch 320, the last line is 49 * 4 + 3 = 199, its offset
    // 63,680, and with 320 bytes of row the target must hold 64,000.
    if (__builtin_mul_overflow(size_t{f.block_rows} - 1, size_t{s.height}, &line) ||
        __builtin_add_overflow(line, size_t{s.last_line}, &line) ||
        __builtin_mul_overflow(line, size_t{f.pitch} * s.pixel, &line_offset) ||
        __builtin_mul_overflow(size_t{f.blocks_per_row}, size_t{s.width} * s.pixel, &row_bytes) ||
        __builtin_add_overflow(line_offset, row_bytes, &extent) || extent > f.target_size || !f.target) {
        c.fault = Fault::target;
        return c;
    }
    const uint8_t* lo = f.pointers;
    const uint8_t* hi = f.pointers + blocks;
    // A partial entry at the end does not count: 40 bytes hold two 16-byte entries. Without a
    // codebook the count is 0, and a frame of solid blocks can still pass.
    const size_t entries = f.codebook ? f.codebook_size / s.entry : 0;
    const bool table = d == UnVQDrawer::c1_table || d == UnVQDrawer::c1_table_alt;
    const size_t b = sixteen_bit(d) ? first_fault<true>(lo, hi, blocks, entries, table && !f.hicolor)
                                    : first_fault<false>(lo, hi, blocks, entries, false);
    if (b == blocks) return c;
    c.block = b;
    // A solid block is reported by the scan just when a table drawer has no table, so no other
    // cause needs telling apart.
    if (solid(d, hi[b])) {
        c.fault = Fault::table;
    } else {
        c.fault = Fault::entry;
        c.index = hi[b] * 256u + lo[b];
    }
    return c;
}

void put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

// One drawer's loop, its shape and plane tests fixed at compile time: the frame has been checked.
template <UnVQDrawer D> void draw_as(const UnVQFrame& f) {
    constexpr Shape s = shape_of(D);
    const size_t stride = size_t{f.pitch} * s.pixel;
    const uint8_t* lo = f.pointers;
    const uint8_t* hi = f.pointers + size_t{f.blocks_per_row} * f.block_rows;
    const uint8_t* const codebook = f.codebook;
    size_t b = 0;
    for (uint32_t row = 0; row < f.block_rows; ++row) {
        uint8_t* block = f.target + size_t{row} * s.height * stride;
        for (uint32_t col = 0; col < f.blocks_per_row; ++col, ++b, block += s.width * s.pixel) {
            const unsigned h = hi[b];
            const unsigned l = lo[b];
            const unsigned index = h * 256u + l;
            const bool fill = solid(D, uint8_t(h));
            if constexpr (D == UnVQDrawer::c0_4x2 || D == UnVQDrawer::c0_4x4) {
                // Solid and entry blocks come mixed at random: chosen by selects, not branches.
                static constexpr uint8_t nowhere[s.entry] = {};
                // A solid block's index may lie far beyond the codebook, and the copy below reads
                // its source either way. The zero array gives it s.entry readable bytes, which the
                // select then discards.
                const uint8_t* from = fill ? nowhere : codebook + size_t{index} * s.entry;
                // Repeats the colour in all four bytes, so 0x12 becomes 0x12121212 and one 4-byte
                // store fills a block line.
                const uint32_t colour = l * 0x01010101u;
                for (unsigned y = 0; y < s.height; ++y) {
                    uint32_t v;
                    std::memcpy(&v, from + y * 4, 4);
                    v = fill ? colour : v;
                    std::memcpy(block + y * stride, &v, 4);
                }
            } else if constexpr (D == UnVQDrawer::c0_4x4_half) {
                const uint8_t* entry = fill ? nullptr : codebook + size_t{index} * s.entry;
                for (unsigned y = 0; y < 2; ++y) {
                    uint8_t* line = block + y * stride;
                    // Keeps every second pixel of every second line: bytes 0, 2, 8 and 10 of the
                    // 16-byte entry.
                    line[0] = fill ? uint8_t(l) : entry[y * 8];
                    line[1] = fill ? uint8_t(l) : entry[y * 8 + 2];
                }
            } else {
                const unsigned colour = index & 0x7FFF;
                // The table is read for solid blocks alone, so a table drawer can draw a frame
                // without any even when hicolor is null.
                const uint16_t pixel =
                    D == UnVQDrawer::c1_4x4 ? static_cast<uint16_t>(colour) : (fill ? f.hicolor[colour] : 0);
                constexpr unsigned step = D == UnVQDrawer::c1_table_alt ? 2 : 1;
                const uint8_t* entry = fill ? nullptr : codebook + size_t{index} * s.entry;
                for (unsigned y = 0; y < 4; y += step) {
                    uint8_t* line = block + y * stride;
                    if (!fill) {
                        std::memcpy(line, entry + y * 8, 8);
                        continue;
                    }
                    for (unsigned x = 0; x < 4; ++x) put16(line + x * 2, pixel);
                }
            }
        }
    }
}

void draw(UnVQDrawer d, const UnVQFrame& f) {
    // check accepts empty frames before it looks at the target, so the pointers may be null here
    // and must not be used.
    if (size_t{f.blocks_per_row} * f.block_rows == 0) return;
    switch (d) {
    case UnVQDrawer::c0_4x2:
        return draw_as<UnVQDrawer::c0_4x2>(f);
    case UnVQDrawer::c0_4x4:
        return draw_as<UnVQDrawer::c0_4x4>(f);
    case UnVQDrawer::c0_4x4_half:
        return draw_as<UnVQDrawer::c0_4x4_half>(f);
    case UnVQDrawer::c1_4x4:
        return draw_as<UnVQDrawer::c1_4x4>(f);
    case UnVQDrawer::c1_table:
        return draw_as<UnVQDrawer::c1_table>(f);
    case UnVQDrawer::c1_table_alt:
        return draw_as<UnVQDrawer::c1_table_alt>(f);
    }
}

// Starts at 0, so until a size is set the exported drawers refuse any frame with an entry block.
size_t codebook_limit;

} // namespace

bool unvq_draw(UnVQDrawer drawer, const UnVQFrame& frame) {
    if (check(drawer, frame).fault != Fault::none) return false;
    draw(drawer, frame);
    return true;
}

void unvq_set_codebook_size(size_t bytes) {
    codebook_limit = bytes;
}

} // namespace tv2port

#if !TV2_EDITION_QM

extern "C" {
// A strong definition elsewhere in the program replaces this one at link time. Otherwise it stays
// null, and the table drawers refuse frames with solid blocks.
__attribute__((weak)) unsigned short* HicolorTable = nullptr;
}

namespace {

using tv2port::UnVQDrawer;

void draw_named(const char* name, UnVQDrawer d, unsigned char* codebook, unsigned char* pointers,
                unsigned char* dest, unsigned blocks_per_row, unsigned block_rows, unsigned pitch) {
    using namespace tv2port;
    // The callers pass no plane or target sizes, so SIZE_MAX stands in: null pointers and sizes
    // that overflow are still caught, but the real buffer lengths are the caller's duty.
    const UnVQFrame f{codebook, codebook_limit, pointers,   SIZE_MAX, dest,
                      SIZE_MAX, blocks_per_row, block_rows, pitch,    HicolorTable};
    const Check c = check(d, f);
    switch (c.fault) {
    case Fault::none:
        draw(d, f);
        return;
    case Fault::entry:
        native_refused(
            name, "block %zu names codebook entry %u beyond the %zu bytes of the codebook: frame not drawn",
            c.block, c.index, codebook_limit);
        return;
    case Fault::table:
        native_refused(name, "no hi-colour table for the solid block %zu: frame not drawn", c.block);
        return;
    case Fault::planes:
    case Fault::target:
        native_refused(name, "a frame of %ux%u blocks at pitch %u does not fit in memory: frame not drawn",
                       blocks_per_row, block_rows, pitch);
        return;
    }
}

} // namespace

// #name makes a string literal whose address stays the same from call to call, which
// native_refused needs to count reports per routine.
#define TV2_UNVQ_ENTRY(name, drawer)                                                                         \
    extern "C" void name(unsigned char* codebook, unsigned char* pointers, unsigned char* dest,              \
                         unsigned blocks_per_row, unsigned block_rows, unsigned pitch) {                     \
        draw_named(#name, drawer, codebook, pointers, dest, blocks_per_row, block_rows, pitch);              \
    }

TV2_UNVQ_ENTRY(ASM_UnVQ_4x2, UnVQDrawer::c0_4x2)
TV2_UNVQ_ENTRY(ASM_UnVQ_4x4, UnVQDrawer::c0_4x4)
TV2_UNVQ_ENTRY(ASM_UnVQ_4x4_HALF, UnVQDrawer::c0_4x4_half)
TV2_UNVQ_ENTRY(ASM_UnVQ1_C1_4x4, UnVQDrawer::c1_4x4)
TV2_UNVQ_ENTRY(ASM_UnVQ1_C1_TABLE, UnVQDrawer::c1_table)
TV2_UNVQ_ENTRY(ASM_UnVQ1_C1_TABLE_ALT, UnVQDrawer::c1_table_alt)

#endif
