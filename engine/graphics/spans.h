// Processor-specific forms of the busiest span loops, chosen once from what the processor has;
// each draws exactly the pixels of the portable loop it stands for (blitter.h, blitters.h).
#pragma once

#include <cstddef>
#include <cstdint>

// One set of span loops; a null member leaves that span to the portable loop.
struct SpanKernels {
    char const* Name;
    // Every source pixel that is not 0, first to last (BlitTrans).
    void (*Trans8)(unsigned char* dest, unsigned char const* source, int length);
    void (*Trans16)(unsigned short* dest, unsigned short const* source, int length);
    // xlat[s] for every source index (PlainXlat, 16-bit pixels).
    void (*Xlat16)(unsigned short* dest, unsigned char const* source, int length, unsigned short const* xlat);
    // xlat[s] where s is not 0 (TransXlat, 16-bit pixels).
    void (*Trans_Xlat16)(unsigned short* dest, unsigned char const* source, int length,
                         unsigned short const* xlat);
    // ((d >> 1) & mask) + ((xlat[s] >> 1) & mask) where s is not 0 (TransLucent50, 16-bit pixels).
    void (*Lucent50_16)(unsigned short* dest, unsigned char const* source, int length,
                        unsigned short const* xlat, unsigned mask);
    // A copy of at least Stream_Copy_Bytes between blocks that do not overlap, written past the
    // caches: a block that large would push the rest of the working set out of them anyway.
    void (*Stream_Copy)(void* dest, void const* source, size_t bytes);
    // Run-length lines, each led by its two-byte length, `pitch` bytes apart: from each line's
    // `skip`th pixel, xlat[v] for each pixel byte v and a clear run for each 0 n, up to `length`
    // pixels (RLEBlitTransXlat, 16-bit pixels).
    void (*Rle_Xlat16)(unsigned char* dest, long pitch, unsigned char const* encoded, int rows, int length,
                       int skip, unsigned short const* xlat);
    // Trans_Xlat16 over `rows` spans of `length` pixels, the destination's `dest_pitch` bytes
    // apart and the source's `source_pitch`, top to bottom: one call for a whole rectangle.
    void (*Trans_Xlat16_Rows)(unsigned char* dest, long dest_pitch, unsigned char const* source,
                              long source_pitch, int rows, int length, unsigned short const* xlat);
    // A lit cell image's row through the depth buffer: for each pixel whose depth entry is at least
    // v = (base + source_depth[i]) & 0xFFFF, shades[(remap[alpha[i] & 0xFF] | source[i]) & 0xFFFF]
    // and v are stored. `remap` holds 256 entries; every entry looked up lies below
    // `shade_entries`, the size of `shades`.
    void (*Lit_Depth16)(unsigned short* dest, unsigned short* depth, unsigned short const* alpha,
                        unsigned char const* source, unsigned char const* source_depth, int length,
                        unsigned base, unsigned short const* shades, unsigned shade_entries,
                        unsigned short const* remap);
    // Each source byte but `keep` stored as a 16-bit entry; a `keep` byte leaves its entry as it
    // is (the shroud's edges into the alpha ring).
    void (*Keyed_Widen16)(unsigned short* dest, unsigned char const* source, int length, unsigned char keep);
};

constexpr size_t Stream_Copy_Bytes = size_t(1) << 20;

// The set in use: the best this processor runs, unless Use_Span_Kernels chose another.
extern SpanKernels const* ActiveSpans;
inline SpanKernels const& Span_Kernels() {
    return *ActiveSpans;
}

// The sets this processor can run, the portable one (every member null) first; returns how many
// were stored.
int Available_Span_Kernels(SpanKernels const** sets, int capacity);
void Use_Span_Kernels(SpanKernels const& set);

// Whether a span of `bytes` from `source` to `dest` may be worked in blocks of `block` bytes
// front to back: not when the destination starts less than a block past the source, where a
// pixel-by-pixel copy would read what it has just written.
inline bool Blocks_Allowed(void const* dest, void const* source, size_t block) {
    const uintptr_t d = reinterpret_cast<uintptr_t>(dest), s = reinterpret_cast<uintptr_t>(source);
    return !(d > s && d - s < block);
}

// Whether two spans share no byte: a translating span, whose destination runs faster than its
// source, may be worked in blocks only then.
inline bool Disjoint(void const* dest, size_t dest_bytes, void const* source, size_t source_bytes) {
    const uintptr_t d = reinterpret_cast<uintptr_t>(dest), s = reinterpret_cast<uintptr_t>(source);
    return d + dest_bytes <= s || s + source_bytes <= d;
}
