// The span blitters of the drawers: one class per colour rule, transparency, depth behaviour
// and lighting, for 8-bit (unsigned char) and 16-bit (unsigned short) destinations, as line
// blitters over index spans and as run-length blitters over one encoded shape line.
#pragma once

#include "graphics/blitter.h"
#include "graphics/dsurface.h"
#include "graphics/lightremap.h"

// Colours destination pixels from 8-bit source indices through one per-pixel routine whose rule,
// depth test and lighting are fixed at compile time. A line or run-length blitter captures its
// tables once per span with Begin, then walks source, destination and buffer cursors in step and
// hands pixels to Pixel, which rejects or draws them. Unlit, depth-free translations and half
// blends can leave that path for packed loops or the processor's span kernels. Cursors are passed
// by value, so stepping them leaves the caller's where they were, while the buffer entries behind
// them are shared and may be stored into.
enum BlitOpType {
    BLITOP_XLAT,             // xlat[s]
    BLITOP_ZREMAP_XLAT,      // xlat[R[s]], R behind the drawer's remap pointer
    BLITOP_REMAP_DEST,       // remap[d]
    BLITOP_REMAP_XLAT,       // xlat[remap[s]]
    BLITOP_DARKEN,           // (d >> 1) & mask
    BLITOP_LUCENT75,         // a quarter of the shape
    BLITOP_LUCENT50,         // half and half
    BLITOP_LUCENT25,         // three quarters of the shape
    BLITOP_WRITE_ALPHA,      // alpha = base + s
    BLITOP_MULT_WRITE_ALPHA, // alpha = base + intensity * s
    BLITOP_ALPHA_BLEND,      // xlat[s] over d by the alpha entry
    BLITOP_HALF_NONZERO,     // half and half where the alpha entry is not 0
    BLITOP_HALF_ZERO,        // half and half where the alpha entry is 0
};

// Each value but BLITZ_NONE tests the span's depth against the buffer. Only BLITZ_READ_WRITE
// stores it back; BLITZ_READ_WARP tests like BLITZ_READ but blends with a destination pixel
// further right.
enum BlitDepthType { BLITZ_NONE, BLITZ_READ, BLITZ_READ_WRITE, BLITZ_READ_WARP };

// The per-pixel rule every blitter of one kind shares, line and run-length alike.
template <class T, BlitOpType Op, bool Plain, BlitDepthType Z, bool Lit> class BlitKernel {
public:
    // Depends on the order of BlitOpType: the operations from BLITOP_WRITE_ALPHA on all use the
    // alpha entry, so a new operation that does not must be placed before it. The alpha writers
    // count too although they only store, because this flag also decides whether the alpha cursor
    // is stepped.
    static constexpr bool Reads_Alpha = Lit || Op >= BLITOP_WRITE_ALPHA;
    static constexpr bool Has_Depth = Z != BLITZ_NONE;
    static constexpr bool Uses_Remap_Ref = Op == BLITOP_ZREMAP_XLAT;

    // Translation only (also the remap of RemapDest and the first row of the alpha blend).
    explicit BlitKernel(T const* xlat) requires(!Lit && (Op == BLITOP_XLAT || Op == BLITOP_REMAP_DEST ||
                                                         Op == BLITOP_ALPHA_BLEND))
        : Xlat(xlat) {}
    // Keeps the address of the drawer's pointer, not the remap itself. Begin follows it for each
    // span, so a remap changed between spans takes effect without a new blitter, and the pointer
    // variable must outlive this object.
    BlitKernel(unsigned char const* const* remap_ref,
               T const* xlat) requires(!Lit && Op == BLITOP_ZREMAP_XLAT)
        : Xlat(xlat), RemapRef(remap_ref) {}
    BlitKernel(unsigned char const* remap, T const* xlat) requires(!Lit && Op == BLITOP_REMAP_XLAT)
        : Xlat(xlat), Remap(remap) {}
    // The mask clears the top bit of each channel after a shift by one, so that no channel's low
    // bit lands in its neighbour. For 5-6-5 pixels that is 0x7BEF: white 0xFFFF shifts to 0x7FFF
    // and is masked to 0x7BEF.
    explicit BlitKernel(unsigned short mask) requires(Op == BLITOP_DARKEN) : Mask(mask) {}
    // The mask has to suit the operation's shift: the 75 and 25 blends shift by two and need the
    // top two bits of each channel cleared (0x39E7 for 5-6-5), the half blends shift by one and
    // need just the top bit cleared.
    BlitKernel(T const* xlat,
               unsigned short mask) requires(!Lit && (Op == BLITOP_LUCENT75 || Op == BLITOP_LUCENT50 ||
                                                      Op == BLITOP_LUCENT25 || Op == BLITOP_HALF_NONZERO ||
                                                      Op == BLITOP_HALF_ZERO))
        : Xlat(xlat), Mask(mask) {}
    // A lit kernel gets its lighting table from the shared AlphaLightingRemapInit by shade count
    // and holds it until the destructor hands it back. The shades themselves are borrowed and must
    // outlive the kernel.
    BlitKernel(T const* shades, int shade_count) requires(Lit&& Op == BLITOP_XLAT)
        : Shades(shades), Lighting(AlphaLightingRemapInit.Init(shade_count)) {}
    BlitKernel(unsigned char const* const* remap_ref, T const* shades,
               int shade_count) requires(Lit&& Op == BLITOP_ZREMAP_XLAT)
        : RemapRef(remap_ref), Shades(shades), Lighting(AlphaLightingRemapInit.Init(shade_count)) {}
    BlitKernel(T const* shades, int shade_count,
               unsigned short mask) requires(Lit && (Op == BLITOP_LUCENT75 || Op == BLITOP_LUCENT50 ||
                                                     Op == BLITOP_LUCENT25))
        : Shades(shades), Lighting(AlphaLightingRemapInit.Init(shade_count)), Mask(mask) {}
    BlitKernel() requires(Op == BLITOP_WRITE_ALPHA || Op == BLITOP_MULT_WRITE_ALPHA) {}

    // Lighting is set only by the lit constructors, so for the other kernels there is nothing to
    // return.
    ~BlitKernel() {
        if (Lighting != nullptr) {
            AlphaLightingRemapInit.Deinit(Lighting);
            Lighting = nullptr;
        }
    }
    // A copy would hold the same lighting table, and both destructors would then hand it back.
    BlitKernel(BlitKernel const&) = delete;
    BlitKernel& operator=(BlitKernel const&) = delete;

protected:
    // What stays the same along a span: the remap behind the indirection, the lighting row.
    struct SpanState {
        unsigned char const* remap;
        // Start of the 256 entries for this span's intensity, indexed by alpha. An entry is ORed
        // with the colour index to address Shades, which equals adding the index only while the
        // entry's low eight bits are clear.
        unsigned short const* light;
        T const* xlat;
        T const* shades;
        unsigned mask;
    };
    // Local copies: a store through an 8-bit destination may alias any member.
    SpanState Begin(int intensity) const {
        SpanState state{Remap, nullptr, Xlat, Shades, Mask};
        // The drawer's current remap is read here, once per span, so it must be set before the
        // span is drawn.
        if constexpr (Uses_Remap_Ref) state.remap = *RemapRef;
        // The table is laid out in rows of 256 entries, one for each alpha value from 0 to 255,
        // which is why Pixel limits the alpha entry to 255 before looking it up.
        if constexpr (Lit) state.light = Lighting->Remap + Alpha_Lighting_Row(intensity) * 256;
        return state;
    }

    // One pixel: s the source index, e its depth, base the span's depth argument (the alpha base
    // of the alpha writers), warp the displaced destination index for the blend.
    void Pixel(T* dest, int i, int warp_index, unsigned s, int e, int intensity, BufferCursor const& zc,
               BufferCursor const& ac, SpanState const& state, unsigned tint) const {
        // Transparency is judged on the raw source index, before any remap: an index that is
        // remapped to 0 is still drawn. A clear pixel leaves the destination and both buffers
        // untouched.
        if constexpr (!Plain)
            if (s == 0) return;
        // The smaller depth is in front and equality fails: a pixel at depth 100 is drawn over an
        // entry of 101 but not over one of 100. A depth-writing span drawn twice at one depth
        // therefore draws nothing the second time.
        if constexpr (Has_Depth)
            if (!(e < int(*zc))) return;
        if constexpr (Op == BLITOP_WRITE_ALPHA || Op == BLITOP_MULT_WRITE_ALPHA) {
            // The sum is made in 64 bits because intensity times index can outgrow an int, then is
            // held to 0..255. A base of 100 and index 40 store 140; intensity 1000 and index 200
            // with base 0 give 200000, stored as 255; a base of -50 with index 20 stores 0.
            long long v =
                Op == BLITOP_WRITE_ALPHA ? (long long)e + s : (long long)e + (long long)intensity * s;
            *ac = static_cast<unsigned short>(v >= 255 ? 255 : (v < 0 ? 0 : v));
            // The alpha writers stop here, so the destination pixel, the tint and the depth buffer
            // play no part in them.
            return;
        } else {
            unsigned a = 0;
            if constexpr (Reads_Alpha) {
                a = *ac;
                // The two conditional half blends split the span between them: for the same entry
                // one draws exactly where the other returns, and the entry's size beyond zero or
                // not has no effect.
                if constexpr (Op == BLITOP_HALF_NONZERO)
                    if (a == 0) return;
                if constexpr (Op == BLITOP_HALF_ZERO)
                    if (a != 0) return;
            }
            unsigned index = s;
            if constexpr (Op == BLITOP_ZREMAP_XLAT) index = state.remap[s];
            if constexpr (Op == BLITOP_REMAP_XLAT) index = state.remap[s];
            // For a warp kernel the pixel comes from warp_index, which the callers keep at or to
            // the right of i. As spans run left to right, that pixel has not yet been drawn by
            // this span, so the blend sees the background and not its own output.
            const unsigned d = dest[Z == BLITZ_READ_WARP ? warp_index : i];
            unsigned colour = 0;
            // Darkening and remapping the destination take no colour from the source; there the
            // index serves only as a stencil.
            if constexpr (Op != BLITOP_DARKEN && Op != BLITOP_REMAP_DEST) {
                if constexpr (Lit)
                    colour = state.shades[state.light[a > 255 ? 255 : a] | index];
                else
                    colour = state.xlat[index];
            }
            // Each blend masks its shares before adding them, so channels can be summed inside one
            // word without a carry between them. With BLITOP_LUCENT75, a 5-bit channel of 31 over
            // 16 gives 7 + 3 * 4 = 19, and 31 over 31 gives 28, which still fits.
            unsigned out;
            if constexpr (Op == BLITOP_REMAP_DEST)
                out = state.xlat[d];
            else if constexpr (Op == BLITOP_DARKEN)
                out = (d >> 1) & state.mask;
            else if constexpr (Op == BLITOP_LUCENT75)
                out = ((colour >> 2) & state.mask) + 3 * ((d >> 2) & state.mask);
            else if constexpr (Op == BLITOP_LUCENT50 || Op == BLITOP_HALF_NONZERO || Op == BLITOP_HALF_ZERO)
                out = ((d >> 1) & state.mask) + ((colour >> 1) & state.mask);
            else if constexpr (Op == BLITOP_LUCENT25)
                out = 3 * ((colour >> 2) & state.mask) + ((d >> 2) & state.mask);
            else if constexpr (Op == BLITOP_ALPHA_BLEND)
                out = Alpha_Blend(colour, d, a);
            else
                out = colour;
            // The tint is ORed in, so it can set bits of the finished colour but never clear any,
            // and 0 leaves the colour as it is.
            dest[i] = static_cast<T>(out | tint);
            // Reached only by pixels that passed every test, so clear and hidden pixels keep their
            // old depth.
            if constexpr (Z == BLITZ_READ_WRITE) *zc = static_cast<unsigned short>(e);
        }
    }

    static unsigned Alpha_Blend(unsigned colour, unsigned d, unsigned a) {
        if (a > 255) a = 255;
        // A full alpha is weighted 256 so that the division by 256 returns the source channel
        // unchanged. In between, alpha 128 with a source of 200 over 100 gives (128 * 200 + 127 *
        // 100) >> 8 = 149.
        const unsigned w = a == 255 ? 256 : a;
        const unsigned rest = 255 - a;
        auto channel = [&](int right, int left) {
            // The shifts bring a channel of whatever width the surface uses up to the 8-bit scale;
            // the return undoes them, dropping the low bits that the pixel format cannot hold.
            const unsigned c = ((colour >> right) << left) & 255, p = ((d >> right) << left) & 255;
            unsigned v = (w * c + rest * p) >> 8;
            if (v > 255) v = 255;
            return (v >> left) << right;
        };
        return channel(DSurface::RedRight, DSurface::RedLeft) |
               channel(DSurface::GreenRight, DSurface::GreenLeft) |
               channel(DSurface::BlueRight, DSurface::BlueLeft);
    }

    // The translation, remap and shade tables are borrowed: the kernel keeps pointers and never
    // frees them. Unlit kernels look colours up in Xlat, lit ones in Shades.
    T const* Xlat = nullptr;
    unsigned char const* Remap = nullptr;
    unsigned char const* const* RemapRef = nullptr;
    T const* Shades = nullptr;
    AlphaLightingRemapClass* Lighting = nullptr;
    unsigned Mask = 0;
};

// A line blitter: source byte i over destination pixel i.
template <class T, BlitOpType Op, bool Plain, BlitDepthType Z, bool Lit, bool Tints = false>
class LineBlitter : public Blitter, public BlitKernel<T, Op, Plain, Z, Lit> {
    using Kernel = BlitKernel<T, Op, Plain, Z, Lit>;

public:
    // The arguments go straight on to the kernel, whose requires clauses admit just the
    // constructor that fits the operation and lighting. The copy size of Blitter stays 0, since an
    // index must be translated and cannot be moved as a raw row.
    template <class... A>
    explicit LineBlitter(A... args)
        : Blitter(Z == BLITZ_READ_WRITE || Op == BLITOP_WRITE_ALPHA || Op == BLITOP_MULT_WRITE_ALPHA),
          Kernel(args...) {}

    void BlitForward(void* dest, void const* source, int length, int depth, BufferCursor depth_cursor,
                     BufferCursor alpha_cursor, int intensity, int warp_offset) const override {
        Span(dest, source, length, depth, depth_cursor, alpha_cursor, intensity, warp_offset, 0);
    }
    // Rows can be drawn together only when no depth or alpha cursor has to follow them, as this
    // call receives none. The pitches are in bytes, hence the byte pointers; a row count of zero
    // or less draws nothing and still reports the work as done.
    bool Blit_Rows(void* dest, long dest_pitch, void const* source, long source_pitch, int rows,
                   int length) const override {
        if constexpr (Kernel::Has_Depth || Kernel::Reads_Alpha) {
            return false;
        } else {
            auto* d = static_cast<unsigned char*>(dest);
            auto const* s = static_cast<unsigned char const*>(source);
            if constexpr (sizeof(T) == 2 && Op == BLITOP_XLAT && !Plain && !Lit && !Tints) {
                // A kernel set without the whole-rectangle form leaves a null here, and the rows
                // then go through Span one at a time.
                if (auto fast = Span_Kernels().Trans_Xlat16_Rows; fast != nullptr) {
                    fast(d, dest_pitch, s, source_pitch, rows, length, this->Begin(0).xlat);
                    return true;
                }
            }
            // The empty cursors are never dereferenced, and the intensity goes unused, because
            // this branch exists only for kernels without depth, alpha or lighting.
            for (int row = 0; row < rows; ++row, d += dest_pitch, s += source_pitch)
                Span(d, s, length, 0, BufferCursor{}, BufferCursor{}, 1000, 0, 0);
            return true;
        }
    }
    // Walks left to right just as BlitForward does; the difference is that no displacement is
    // passed, so a warp kernel blends with the pixel directly beneath.
    void BlitBackward(void* dest, void const* source, int length, int depth, BufferCursor depth_cursor,
                      BufferCursor alpha_cursor, int intensity) const override {
        Span(dest, source, length, depth, depth_cursor, alpha_cursor, intensity, 0, 0);
    }
#if TV2_EDITION_QM
    void Blit_Copy_Tinted(void* dest, void const* source, int length, int depth, BufferCursor depth_cursor,
                          BufferCursor alpha_cursor, int intensity, int warp_offset,
                          unsigned short tint) const override {
        // A class that does not tint drops the displacement along with the tint, so here its warp
        // kernels blend with the pixel directly beneath.
        if constexpr (Tints)
            Span(dest, source, length, depth, depth_cursor, alpha_cursor, intensity, warp_offset, tint);
        else
            Span(dest, source, length, depth, depth_cursor, alpha_cursor, intensity, 0, 0);
    }
    void Blit_Move_Tinted(void* dest, void const* source, int length, int depth, BufferCursor depth_cursor,
                          BufferCursor alpha_cursor, int intensity, unsigned short tint) const override {
        Span(dest, source, length, depth, depth_cursor, alpha_cursor, intensity, 0, Tints ? tint : 0);
    }
#endif

private:
    // The stages share the index i: each fast loop takes as many whole groups as fit and leaves
    // the rest to a later one. An unlit plain translation of 10 pixels does 0 to 7 in fours and
    // the last two in the closing loop, unless a processor kernel takes it all.
    void Span(void* dest, void const* source, int length, int depth, BufferCursor zc, BufferCursor ac,
              int intensity, int warp, unsigned tint) const {
        if (length <= 0) return;
        T* d = static_cast<T*>(dest);
        unsigned char const* s = static_cast<unsigned char const*>(source);
        const auto state = this->Begin(intensity);
        // With a span of 10 in a row that has 12 pixels left, last is 11: pixel 9 displaced by 3
        // would read 12 and is held to 11.
        const int last = Warp_Last(length);
        // A negative displacement would read pixels this span has already drawn, or ones before
        // its start.
        if (warp < 0) warp = 0;
        // The processor kernels take neither cursors, lighting nor tint, so just the kernels that
        // need none of these may use them. An entry that is null falls through to the portable
        // loops.
        if constexpr (sizeof(T) == 2 && !Lit && !Kernel::Has_Depth && !Tints) {
            // The processor's own form of the span, where the set in use has one.
            SpanKernels const& fast = Span_Kernels();
            if constexpr (Op == BLITOP_XLAT && Plain) {
                if (fast.Xlat16 != nullptr) return fast.Xlat16(d, s, length, state.xlat);
            } else if constexpr (Op == BLITOP_XLAT) {
                if (fast.Trans_Xlat16 != nullptr) return fast.Trans_Xlat16(d, s, length, state.xlat);
            } else if constexpr (Op == BLITOP_LUCENT50) {
                if (fast.Lucent50_16 != nullptr)
                    return fast.Lucent50_16(d, s, length, state.xlat, state.mask);
            }
        }
        int i = 0;
        if constexpr (Plain && Op == BLITOP_XLAT && !Lit && !Kernel::Has_Depth) {
            // The first pixel is taken from the word's lowest byte, which relies on little-endian
            // order: bytes 1, 2, 3, 4 load as 0x04030201. The memcpy allows the source to start at
            // any alignment.
            for (; i + 4 <= length; i += 4) {
                unsigned four;
                std::memcpy(&four, s + i, 4);
                d[i] = state.xlat[four & 0xFF];
                d[i + 1] = state.xlat[(four >> 8) & 0xFF];
                d[i + 2] = state.xlat[(four >> 16) & 0xFF];
                d[i + 3] = state.xlat[four >> 24];
            }
        }
        if constexpr (sizeof(T) == 2 && Op == BLITOP_LUCENT50 && !Lit && !Kernel::Has_Depth) {
            // Two pixels in one 32-bit word: the half mask clears the bit a shift moves across.
            const unsigned mask2 = state.mask | (state.mask << 16);
            // The loop leaves one pixel at most, so the eight-index loop below finds nothing to do
            // for this operation and the closing loop finishes the span.
            for (; i + 2 <= length; i += 2) {
                const unsigned s0 = s[i], s1 = s[i + 1];
                // A clear index must keep its destination pixel, which the packed sum cannot do,
                // so such a pair goes through Pixel one at a time.
                if (s0 == 0 || s1 == 0) {
                    this->Pixel(d, i, i, s0, depth, intensity, zc, ac, state, tint);
                    this->Pixel(d, i + 1, i + 1, s1, depth, intensity, zc, ac, state, tint);
                    continue;
                }
                unsigned pair;
                std::memcpy(&pair, d + i, 4);
                const unsigned colours = unsigned(state.xlat[s0]) | (unsigned(state.xlat[s1]) << 16);
                // Each masked half is at most the mask itself, so the lower pixel's sum cannot
                // carry into the upper one: with 0x7BEF the largest is 0xF7DE.
                pair = ((pair >> 1) & mask2) + ((colours >> 1) & mask2);
                std::memcpy(d + i, &pair, 4);
            }
        }
        if constexpr (!Plain && !Kernel::Has_Depth && !Kernel::Reads_Alpha) {
            // Eight transparent indices are passed over in one test.
            for (; i + 8 <= length; i += 8) {
                unsigned long long word;
                std::memcpy(&word, s + i, 8);
                if (word == 0) continue;
                // A group with even one visible index is drawn pixel by pixel. No cursor is
                // stepped, because kernels that reach this loop use none.
                for (int k = i; k < i + 8; ++k)
                    this->Pixel(d, k, k, s[k], depth, intensity, zc, ac, state, tint);
            }
        }
        if constexpr (Kernel::Has_Depth || Kernel::Reads_Alpha) {
            // Where neither ring wraps within the span, the entries are stepped without the test.
            const bool flat = (!Kernel::Has_Depth || zc.End - zc.Position >= length - i) &&
                              (!Kernel::Reads_Alpha || ac.End - ac.Position >= length - i);
            // Each cursor in use must have the rest of the span ahead of it before its ring's end.
            // With 5 entries left and 8 pixels to draw, the span goes to the closing loop, whose
            // Advance wraps.
            if (flat) {
                while (i < length) {
                    int stop = length;
                    if constexpr (!Plain) {
                        // Eight clear indices touch nothing: they are passed over in one test.
                        if (i + 8 <= length) {
                            unsigned long long word;
                            std::memcpy(&word, s + i, 8);
                            if (word == 0) {
                                i += 8;
                                // The cursors must move with i even over clear pixels, or later
                                // pixels would be tested against the wrong entries.
                                if constexpr (Kernel::Has_Depth) zc.Position += 8;
                                if constexpr (Kernel::Reads_Alpha) ac.Position += 8;
                                continue;
                            }
                            // Limits the pixel loop to this group so that the clear test is made
                            // again for the next eight. With fewer than eight left, stop remains
                            // the span's end and no byte past the source is read.
                            stop = i + 8;
                        }
                    }
                    for (; i < stop; ++i) {
                        const int w = i + warp > last ? last : i + warp;
                        this->Pixel(d, i, w, s[i], depth, intensity, zc, ac, state, tint);
                        if constexpr (Kernel::Has_Depth) ++zc.Position;
                        if constexpr (Kernel::Reads_Alpha) ++ac.Position;
                    }
                }
                // A cursor may now stand exactly on its ring's end, which is harmless as it is a
                // local copy and is not read again.
                return;
            }
        }
        for (; i < length; ++i) {
            // A displaced destination past the row's end reads the row's last pixel.
            const int w = i + warp > last ? last : i + warp;
            this->Pixel(d, i, w, s[i], depth, intensity, zc, ac, state, tint);
            if constexpr (Kernel::Has_Depth) zc.Advance();
            if constexpr (Kernel::Reads_Alpha) ac.Advance();
        }
    }
};

// A run-length blitter: one encoded shape line, a byte v > 0 one pixel, 0 n a run of n clear ones.
template <class T, BlitOpType Op, BlitDepthType Z, bool Lit, bool Tints = false>
class RLELineBlitter : public RLEBlitter, public BlitKernel<T, Op, false, Z, Lit> {
    using Kernel = BlitKernel<T, Op, false, Z, Lit>;

public:
    using Kernel::Kernel;

    bool Writes_Buffers() const override {
        return Z == BLITZ_READ_WRITE || Op == BLITOP_WRITE_ALPHA || Op == BLITOP_MULT_WRITE_ALPHA;
    }

    bool Blit_Rows(unsigned char* dest, long pitch, unsigned char const* encoded, int rows, int length,
                   int skip) const override {
        if constexpr (Op == BLITOP_XLAT && !Lit && !Kernel::Has_Depth) {
            // Nothing to draw counts as drawn, so the caller does not repeat the lines in its own
            // loop.
            if (length <= 0) return true;
            T const* const xlat = this->Begin(0).xlat;
            if constexpr (sizeof(T) == 2) {
                if (auto fast = Span_Kernels().Rle_Xlat16; fast != nullptr) {
                    fast(dest, pitch, encoded, rows, length, skip, xlat);
                    return true;
                }
            }
            for (int row = 0; row < rows; ++row) {
                unsigned char const* s = encoded + 2;
                int k = skip;
                // A clear run may reach beyond the skipped part, leaving k negative; -k is then
                // the first column not yet accounted for. With skip 5, one pixel followed by a
                // clear run of 7 takes k from 5 to 4 to -3, so drawing resumes at column 3.
                while (k > 0) {
                    const unsigned v = *s++;
                    k -= v != 0 ? 1 : *s++;
                }
                Xlat_Line(reinterpret_cast<T*>(dest), s, -k, length, xlat);
                // The stored length counts its own two bytes and is measured from the line's
                // start, so the next line is found even when tokens beyond the drawn width were
                // left unread.
                encoded += encoded[0] | encoded[1] << 8;
                dest += pitch;
            }
            return true;
        } else {
            return false;
        }
    }

    // Here source must point at the line's first token, past the two length bytes that Blit_Rows
    // steps over itself.
    void Blit(void* dest, void const* source, int length, int skip, int depth, BufferCursor depth_cursor,
              BufferCursor alpha_cursor, int intensity, int warp_offset, void const* zadjust) const override {
        Line(dest, source, length, skip, depth, depth_cursor, alpha_cursor, intensity, warp_offset, zadjust,
             0);
    }
#if TV2_EDITION_QM
    void Blit_Copy_Tinted(void* dest, void const* source, int length, int skip, int depth,
                          BufferCursor depth_cursor, BufferCursor alpha_cursor, int intensity,
                          int warp_offset, void const* zadjust, unsigned short tint) const override {
        Line(dest, source, length, skip, depth, depth_cursor, alpha_cursor, intensity, warp_offset, zadjust,
             Tints ? tint : 0);
    }
#endif

private:
    void Line(void* dest, void const* source, int length, int skip, int depth, BufferCursor zc,
              BufferCursor ac, int intensity, int warp, void const* zadjust, unsigned tint) const {
        if (length <= 0) return;
        T* d = static_cast<T*>(dest);
        unsigned char const* s = static_cast<unsigned char const*>(source);
        signed char const* z = static_cast<signed char const*>(zadjust);
        const int last = Warp_Last(length);
        if (warp < 0) warp = 0;
        int k = skip;
        while (k > 0) {
            const unsigned v = *s++;
            k -= v != 0 ? 1 : *s++;
        }
        int i = -k;
        // The cursors arrive at the entry of column 0. When the skipped part ends inside a clear
        // run, they have to move over the rest of that run to stay level with the first visible
        // pixel.
        if (i > 0) Step(zc, ac, i);
        const auto state = this->Begin(intensity);
        if constexpr (Op == BLITOP_XLAT && !Lit && !Kernel::Has_Depth) {
            // A translation that reads neither the destination nor a buffer: each pixel is xlat[v],
            // so a row is its runs of pixels translated in turn.
            if (tint == 0) return Xlat_Line(d, s, i, length, state.xlat);
        }
        while (i < length) {
            const unsigned v = *s++;
            if (v != 0) {
                int e = depth;
                // The adjustment is signed and indexed by drawn column, so zadjust must already
                // point at the first column after the skip. A positive value brings the pixel
                // forward: depth 500 with an adjustment of 12 is tested, and stored where the
                // kernel writes depth, as 488.
                if constexpr (Kernel::Has_Depth)
                    if (z != nullptr) e = depth - z[i];
                const int w = i + warp > last ? last : i + warp;
                this->Pixel(d, i, w, v, e, intensity, zc, ac, state, tint);
                ++i;
                Step(zc, ac, 1);
            } else {
                const int n = *s++;
                // A run may carry i past length, which simply ends the loop; the pixels of the run
                // are neither read nor written.
                i += n;
                Step(zc, ac, n);
            }
        }
    }
    // Reads no byte past the row's last token: the row may end its shape's data.
    static void Xlat_Line(T* d, unsigned char const* s, int i, int length, T const* xlat) {
        // The start may already lie at or beyond length when a clear run covers the whole visible
        // part; then not even one token is read.
        while (i < length) {
            const unsigned v = *s++;
            if (v != 0) {
                d[i++] = xlat[v];
            } else {
                i += *s++;
            }
        }
    }

    // Moves just the cursors the kernel uses, so one it does not need may be empty. Single steps,
    // the common case between pixels, take the cheap one-entry wrap; a run needs the other form,
    // which can wrap by any distance.
    static void Step(BufferCursor& zc, BufferCursor& ac, int n) {
        if constexpr (Kernel::Has_Depth) {
            if (n == 1)
                zc.Advance();
            else
                zc.Advance(long(n));
        }
        if constexpr (Kernel::Reads_Alpha) {
            if (n == 1)
                ac.Advance();
            else
                ac.Advance(long(n));
        }
    }
};

// The family by name. Line classes:
template <class T> using BlitPlainXlat = LineBlitter<T, BLITOP_XLAT, true, BLITZ_NONE, false>;
// The plain classes draw index 0 like any other, as xlat[0], so they suit sources without
// transparent pixels.
template <class T> using BlitPlainXlatZRead = LineBlitter<T, BLITOP_XLAT, true, BLITZ_READ, false>;
template <class T> using BlitPlainXlatZReadWrite = LineBlitter<T, BLITOP_XLAT, true, BLITZ_READ_WRITE, false>;
// In these names Alpha means lit: the constructor takes shades and a shade count in place of a
// translation table, and the alpha entries are read but not changed.
template <class T> using BlitPlainXlatAlpha = LineBlitter<T, BLITOP_XLAT, true, BLITZ_NONE, true>;

// The run-length side has no AlphaZReadWrite here, since that combination is declared separately
// below: for the translation it tints, so its template arguments differ from the pattern.
#define TV2_TRANS_FAMILY(Name, Op)                                                                           \
    template <class T> using Name = LineBlitter<T, Op, false, BLITZ_NONE, false>;                            \
    template <class T> using Name##ZRead = LineBlitter<T, Op, false, BLITZ_READ, false>;                     \
    template <class T> using Name##ZReadWrite = LineBlitter<T, Op, false, BLITZ_READ_WRITE, false>;          \
    template <class T> using Name##Alpha = LineBlitter<T, Op, false, BLITZ_NONE, true>;                      \
    template <class T> using Name##AlphaZReadWrite = LineBlitter<T, Op, false, BLITZ_READ_WRITE, true>;      \
    template <class T> using RLE##Name = RLELineBlitter<T, Op, BLITZ_NONE, false>;                           \
    template <class T> using RLE##Name##ZRead = RLELineBlitter<T, Op, BLITZ_READ, false>;                    \
    template <class T> using RLE##Name##ZReadWrite = RLELineBlitter<T, Op, BLITZ_READ_WRITE, false>;         \
    template <class T> using RLE##Name##Alpha = RLELineBlitter<T, Op, BLITZ_NONE, true>;
TV2_TRANS_FAMILY(BlitTransXlat, BLITOP_XLAT)
TV2_TRANS_FAMILY(BlitTransZRemapXlat, BLITOP_ZREMAP_XLAT)
TV2_TRANS_FAMILY(BlitTransLucent75, BLITOP_LUCENT75)
TV2_TRANS_FAMILY(BlitTransLucent50, BLITOP_LUCENT50)
TV2_TRANS_FAMILY(BlitTransLucent25, BLITOP_LUCENT25)
#undef TV2_TRANS_FAMILY

// Only this class and the two run-length classes below tint in the expansion.
template <class T> using BlitTransXlatAlphaZRead = LineBlitter<T, BLITOP_XLAT, false, BLITZ_READ, true, true>;
// Tinting is a template argument, so the tinted call of a class without it still draws, with a
// tint of 0.
template <class T> using RLEBlitTransXlatAlphaZRead = RLELineBlitter<T, BLITOP_XLAT, BLITZ_READ, true, true>;
template <class T>
using RLEBlitTransXlatAlphaZReadWrite = RLELineBlitter<T, BLITOP_XLAT, BLITZ_READ_WRITE, true, true>;
template <class T>
using BlitTransZRemapXlatAlphaZRead = LineBlitter<T, BLITOP_ZREMAP_XLAT, false, BLITZ_READ, true>;
template <class T>
using RLEBlitTransZRemapXlatAlphaZRead = RLELineBlitter<T, BLITOP_ZREMAP_XLAT, BLITZ_READ, true>;
template <class T>
using RLEBlitTransZRemapXlatAlphaZReadWrite = RLELineBlitter<T, BLITOP_ZREMAP_XLAT, BLITZ_READ_WRITE, true>;

// Displacement is offered for the blends alone because it changes only which destination pixel is
// read, and a plain translation ignores that pixel.
#define TV2_LUCENT_EXTRA(Name, Op)                                                                           \
    template <class T> using Name##ZReadWarp = LineBlitter<T, Op, false, BLITZ_READ_WARP, false>;            \
    template <class T> using Name##AlphaZRead = LineBlitter<T, Op, false, BLITZ_READ, true>;                 \
    template <class T> using Name##AlphaZReadWarp = LineBlitter<T, Op, false, BLITZ_READ_WARP, true>;        \
    template <class T> using RLE##Name##ZReadWarp = RLELineBlitter<T, Op, BLITZ_READ_WARP, false>;           \
    template <class T> using RLE##Name##AlphaZRead = RLELineBlitter<T, Op, BLITZ_READ, true>;                \
    template <class T> using RLE##Name##AlphaZReadWarp = RLELineBlitter<T, Op, BLITZ_READ_WARP, true>;       \
    template <class T> using RLE##Name##AlphaZReadWrite = RLELineBlitter<T, Op, BLITZ_READ_WRITE, true>;
TV2_LUCENT_EXTRA(BlitTransLucent75, BLITOP_LUCENT75)
TV2_LUCENT_EXTRA(BlitTransLucent50, BLITOP_LUCENT50)
TV2_LUCENT_EXTRA(BlitTransLucent25, BLITOP_LUCENT25)
#undef TV2_LUCENT_EXTRA

template <class T> using BlitTransRemapDest = LineBlitter<T, BLITOP_REMAP_DEST, false, BLITZ_NONE, false>;
// The table given to the constructor is indexed by the destination pixel, so it needs an entry for
// every value such a pixel can hold.
template <class T> using RLEBlitTransRemapDest = RLELineBlitter<T, BLITOP_REMAP_DEST, BLITZ_NONE, false>;
template <class T> using RLEBlitTransRemapDestZRead = RLELineBlitter<T, BLITOP_REMAP_DEST, BLITZ_READ, false>;
template <class T>
using RLEBlitTransRemapDestZReadWrite = RLELineBlitter<T, BLITOP_REMAP_DEST, BLITZ_READ_WRITE, false>;
// Takes the remap pointer itself, fixed for the blitter's life, unlike the ZRemap classes, which
// follow the drawer's pointer anew for each span.
template <class T> using BlitTransRemapXlat = LineBlitter<T, BLITOP_REMAP_XLAT, false, BLITZ_NONE, false>;
template <class T> using RLEBlitTransRemapXlat = RLELineBlitter<T, BLITOP_REMAP_XLAT, BLITZ_NONE, false>;
template <class T> using RLEBlitTransRemapXlatZRead = RLELineBlitter<T, BLITOP_REMAP_XLAT, BLITZ_READ, false>;
template <class T>
using RLEBlitTransRemapXlatZReadWrite = RLELineBlitter<T, BLITOP_REMAP_XLAT, BLITZ_READ_WRITE, false>;

// Built from the half mask alone. The source's colours do not matter, so any nonzero index darkens
// its pixel by the same half.
template <class T> using BlitTransDarken = LineBlitter<T, BLITOP_DARKEN, false, BLITZ_NONE, false>;
template <class T> using BlitTransDarkenZRead = LineBlitter<T, BLITOP_DARKEN, false, BLITZ_READ, false>;
template <class T>
using BlitTransDarkenZReadWrite = LineBlitter<T, BLITOP_DARKEN, false, BLITZ_READ_WRITE, false>;
template <class T> using RLEBlitTransDarken = RLELineBlitter<T, BLITOP_DARKEN, BLITZ_NONE, false>;
template <class T> using RLEBlitTransDarkenZRead = RLELineBlitter<T, BLITOP_DARKEN, BLITZ_READ, false>;
template <class T>
using RLEBlitTransDarkenZReadWrite = RLELineBlitter<T, BLITOP_DARKEN, BLITZ_READ_WRITE, false>;

// The alpha-buffer blitters (16-bit).
using BlitTransXlatWriteAlpha = LineBlitter<unsigned short, BLITOP_WRITE_ALPHA, false, BLITZ_NONE, false>;
using BlitTransXlatMultWriteAlpha =
    LineBlitter<unsigned short, BLITOP_MULT_WRITE_ALPHA, false, BLITZ_NONE, false>;
using BlitTranslucentWriteAlpha = LineBlitter<unsigned short, BLITOP_ALPHA_BLEND, false, BLITZ_NONE, false>;
using BlitTranslucent50NonzeroAlpha =
    LineBlitter<unsigned short, BLITOP_HALF_NONZERO, false, BLITZ_NONE, false>;
using BlitTranslucent50ZeroAlpha = LineBlitter<unsigned short, BLITOP_HALF_ZERO, false, BLITZ_NONE, false>;
