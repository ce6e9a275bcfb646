// Rectangle blitting: clipping, direction, locking, the depth and alpha positions and the row
// depth of each row, and one blitter call per row (or per contiguous block).
#include "graphics/blit.h"

#include <cstdint>
#include <cstring>

#include "foundation/safediv.h"
#include "graphics/blitter.h"
#include "graphics/bsurface.h"
#include "graphics/surface.h"
#include "graphics/zbuffer.h"

// The executable's copy overwrites these. Until then a shape lying on the ground takes the ground's
// depth at each of its rows (anchored at its top row, a step nearer each row down, as the cells'
// depths fall), and an upright one is anchored at its bottom row, which stands on the ground there,
// with each row above a step nearer (every second row for the half slope): a soldier stands in
// front of the ground and the shadows behind him, and behind what stands further down the screen.
// Without them every row's depth was 0, the nearest value, which hid every shape drawn after another
// one had written 0 there (the soldiers behind the resource crystals and each other).
ZGradientClass ZGradients[ZGRADIENT_COUNT] = {
    {0, 1, 1, 1, -1, 1, {}}, // lying on the ground
    {0, 1, 1, 2, 1, 0, {}},  // the half slope
    {0, 1, 1, 1, 1, 0, {}},  // upright
    {0, 1, 1, 1, 1, 0, {}},  // the plain copies, which test no depth
};

namespace {

// Whether two blocks of rows (first row, pitch, row count, bytes a row) share no byte.
bool Blocks_Apart(unsigned char const* a, int a_pitch, unsigned char const* b, int b_pitch, int rows,
                  size_t bytes) {
    if (rows <= 0 || bytes == 0) return true;
    auto const span = [rows, bytes](unsigned char const* first, int pitch, uintptr_t& low, uintptr_t& high) {
        uintptr_t const start = reinterpret_cast<uintptr_t>(first);
        intptr_t const last = intptr_t(rows - 1) * pitch;
        low = last < 0 ? start + last : start;
        high = (last < 0 ? start : start + last) + bytes;
    };
    uintptr_t a_low = 0, a_high = 0, b_low = 0, b_high = 0;
    span(a, a_pitch, a_low, a_high);
    span(b, b_pitch, b_low, b_high);
    return a_high <= b_low || b_high <= a_low;
}

// Whether every row of one block shares no byte with the same row of the other. The distance
// between the rows changes by the same step each row, so its first and last values bound it.
bool Rows_Apart(unsigned char const* a, int a_pitch, unsigned char const* b, int b_pitch, int rows,
                size_t bytes) {
    if (rows <= 0 || bytes == 0) return true;
    intptr_t const first = reinterpret_cast<intptr_t>(a) - reinterpret_cast<intptr_t>(b);
    intptr_t const last = first + intptr_t(rows - 1) * (intptr_t(a_pitch) - intptr_t(b_pitch));
    intptr_t const n = intptr_t(bytes);
    return (first >= n && last >= n) || (first <= -n && last <= -n);
}

// Stands in for a depth shape: blitters that read per-pixel depth adjustments read zeros.
const unsigned char ZeroDepthShape[65536] = {};

// Rows of "nothing drawn" and "fully shown" for the blitters when there is no depth or alpha
// ring. A blitter may write its row; the rows are refilled for every span of one that might.
constexpr int SCRATCH_ENTRIES = 4096;
unsigned short DepthScratch[SCRATCH_ENTRIES];
unsigned short AlphaScratch[SCRATCH_ENTRIES];

struct Scratch {
    BufferCursor depth, alpha;
    int entries = 0;
    bool refill = false;

    Scratch(int length, bool may_write) : refill(may_write) {
        entries = length < 1 ? 1 : length > SCRATCH_ENTRIES ? SCRATCH_ENTRIES : length;
        depth = {DepthScratch, DepthScratch, DepthScratch + entries};
        alpha = {AlphaScratch, AlphaScratch, AlphaScratch + entries};
        Fill();
    }
    void Fill() {
        ZBuffer::Set(DepthScratch, entries, 0xFFFF);
        ZBuffer::Set(AlphaScratch, entries, 127);
    }
    void Before_Span() {
        if (refill) Fill();
    }
};

bool Touches_Buffers(Blitter const& blitter) {
    return blitter.Writes_Buffers();
}

int Add(int a, int b) {
    return int(unsigned(a) + unsigned(b));
}

ZGradientClass const& Gradient(ZGradientType gradient) {
    static const ZGradientClass none = {};
    if (gradient < 0 || gradient >= ZGRADIENT_COUNT) return none;
    return ZGradients[gradient];
}

// The depth of the first row and the accumulator it starts with.
struct RowDepth {
    int depth = 0;
    int accumulator = 0;
    ZGradientClass g{};

    void Top_Anchored(int adjust, int area_top, int y0) {
        int base = int(static_cast<unsigned short>(Add(Add(area_top, DepthBuffer->DepthBase), -y0)));
        depth = Safe_Divide(Add(adjust, base), g.Quantum) * g.Quantum;
        accumulator = 0;
    }
    // `bottom` is the screen row below the rectangle's last row, `rows` the rows it covers.
    int Bottom_Base(int adjust, int area_top, int bottom) const {
        return Add(adjust,
                   int(static_cast<unsigned short>(Add(Add(area_top, DepthBuffer->DepthBase), 1 - bottom))));
    }
    void Bottom_Anchored(int a, int rows) {
        const int k = Safe_Divide(g.Denominator, g.Numerator);
        depth = Add(Add(a, -Safe_Divide(rows, k)), -Safe_Modulo(a, k));
        const int r = Safe_Modulo(rows, k);
        if (r != 0) {
            accumulator = Add(g.Denominator, -r);
        } else {
            accumulator = 0;
            depth = Add(depth, g.Step);
        }
    }
    void Next_Row() {
        accumulator = Add(accumulator, g.Numerator);
        if (accumulator >= g.Denominator) {
            depth = Add(depth, g.Step);
            accumulator = Add(accumulator, -g.Denominator);
        }
    }
};

// The expansion's first-row pixel displacement, 0 to 3, from the row and column parity on the
// alpha ring; the base edition passes 0.
int Start_Displacement([[maybe_unused]] ZBuffer const* alpha_ring, [[maybe_unused]] int x,
                       [[maybe_unused]] int y) {
#if TV2_EDITION_QM
    if (alpha_ring == nullptr) return 0;
    const int r = y - alpha_ring->Area.Y;
    return (r & 1) * 2 + ((x ^ r) & 1);
#else
    return 0;
#endif
}

bool Has_Ring(ZBuffer const* ring) {
    return ring != nullptr && ring->StoreStart != nullptr && ring->StoreSize > 0;
}

} // namespace

thread_local int BlitRowPixels = 0;

int Buffer_Size(Surface& surface, int width, int height) {
    return width * height * surface.Bytes_Per_Pixel();
}

namespace {

// A view of the caller's buffer as a surface of the rectangle's size, or none when the buffer
// is known to be too small.
bool Buffer_Fits(Surface& surface, TRect<int> const& rect, Buffer const& buffer) {
    if (!rect.Is_Valid() || !buffer.Is_Valid()) return false;
    long long need = (long long)rect.Width * rect.Height * surface.Bytes_Per_Pixel();
    return need <= 0x7FFFFFFF && (buffer.Get_Size() == 0 || need <= buffer.Get_Size());
}

} // namespace

bool To_Buffer(Surface& source, TRect<int> const& rect, Buffer& buffer) {
    if (!Buffer_Fits(source, rect, buffer)) return false;
    BSurface view(rect.Width, rect.Height, source.Bytes_Per_Pixel(), buffer.Get_Buffer());
    bool result = view.Blit_From(TRect<int>{0, 0, rect.Width, rect.Height}, source, rect, false, false);
    view.Get_Buffer().Reset();
    return result;
}

bool From_Buffer(Surface& dest, TRect<int> const& rect, Buffer& buffer) {
    if (!Buffer_Fits(dest, rect, buffer)) return false;
    BSurface view(rect.Width, rect.Height, dest.Bytes_Per_Pixel(), buffer.Get_Buffer());
    bool result = dest.Blit_From(rect, view, TRect<int>{0, 0, rect.Width, rect.Height}, false, false);
    view.Get_Buffer().Reset();
    return result;
}

bool Bit_Blit(Surface& dest, TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect,
              Blitter const& blitter, int depth, ZGradientType gradient, int alpha_level, int extra) {
#if TV2_EDITION_QM
    return Bit_Blit(dest, dest.Get_Rect(), dst_rect, source, source.Get_Rect(), src_rect, blitter, depth,
                    gradient, alpha_level, static_cast<unsigned short>(extra), 0);
#else
    return Bit_Blit(dest, dest.Get_Rect(), dst_rect, source, source.Get_Rect(), src_rect, blitter, depth,
                    gradient, alpha_level, extra);
#endif
}

// The HD vehicles bring the port's own build, which carries their layers along; without them a
// blit is the ordinary one.
__attribute__((weak)) bool Bit_Blit(Surface& dest, TRect<int> const& dst_window, TRect<int> const& dst_rect,
                                    Surface& source, TRect<int> const& src_window, TRect<int> const& src_rect,
                                    Blitter const& blitter, int depth, ZGradientType gradient,
                                    int alpha_level,
#if TV2_EDITION_QM
                                    unsigned short tint,
#endif
                                    int extra) {
    return Bit_Blit_Core_Native(dest, dst_window, dst_rect, source, src_window, src_rect, blitter, depth,
                                gradient, alpha_level,
#if TV2_EDITION_QM
                                tint,
#endif
                                extra);
}

bool Bit_Blit_Core_Native(Surface& dest, TRect<int> const& dst_window, TRect<int> const& dst_rect,
                          Surface& source, TRect<int> const& src_window, TRect<int> const& src_rect,
                          Blitter const& blitter, int depth_adjust, ZGradientType gradient, int alpha_level,
#if TV2_EDITION_QM
                          unsigned short tint,
#endif
                          int) {
    TRect<int> d = dst_rect, s = src_rect;
    bool backwards = false;
    void* dst_address = nullptr;
    void* src_address = nullptr;
    if (!XSurface::Prep_For_Blit(dest, dst_window, d, source, src_window, s, backwards, dst_address,
                                 src_address))
        return false;
    unsigned char* dst_row = static_cast<unsigned char*>(dst_address);
    const unsigned char* src_row = static_cast<const unsigned char*>(src_address);
    const int x0 = dst_window.X + d.X;
    const int y0 = dst_window.Y + d.Y;
    // Rectangles of different sizes are each cut to their window; a row never runs past the
    // narrower one.
    const int width = s.Width < d.Width ? s.Width : d.Width;
    const int rows = s.Height < d.Height ? s.Height : d.Height;
    const int dst_pitch = dest.Stride();
    const int src_pitch = source.Stride();

    ZBuffer* const zring = Has_Ring(DepthBuffer) ? DepthBuffer : nullptr;
    ZBuffer* const aring = Has_Ring(AlphaBuffer) ? AlphaBuffer : nullptr;

    if (d.Width * dest.Bytes_Per_Pixel() == dst_pitch && dst_pitch == src_pitch && s.Width == d.Width &&
        source.Bytes_Per_Pixel() == dest.Bytes_Per_Pixel()) {
        // Both surfaces' rows are contiguous over the copy: one call for the whole block. Equal
        // pitches of unequal pixels (a byte source under a 16-bit destination) are not.
        const int n = s.Width * s.Height < d.Width * d.Height ? s.Width * s.Height : d.Width * d.Height;
        Scratch scratch(n, Touches_Buffers(blitter));
        if (backwards)
            blitter.BlitBackward(dst_row, src_row, n, 0, scratch.depth, scratch.alpha, 1000);
        else
            blitter.BlitForward(dst_row, src_row, n, 0, scratch.depth, scratch.alpha, 1000, 0);
        dest.Unlock();
        source.Unlock();
        return true;
    }

    if (!backwards && blitter.Copy_Bytes() != 0) {
        // A plain copy ignores depth, alpha and tint: the rows are moved here, in the order the
        // blitter would move them, without a call per row.
        const size_t bytes = size_t(width) * size_t(blitter.Copy_Bytes());
        // Blocks that share no byte (two surfaces) take memcpy: AddressSanitizer's memmove is a
        // byte-at-a-time loop, a quarter of a sanitized demo run. Rows of one surface may overlap.
        // Rows of one surface side by side interleave as blocks but not row by row; a block
        // copied onto itself moves nothing.
        if (dst_row != src_row || dst_pitch != src_pitch) {
            bool const apart = Blocks_Apart(dst_row, dst_pitch, src_row, src_pitch, rows, bytes) ||
                               Rows_Apart(dst_row, dst_pitch, src_row, src_pitch, rows, bytes);
            for (int row = 0; row < rows; ++row, dst_row += dst_pitch, src_row += src_pitch) {
                if (apart)
                    std::memcpy(dst_row, src_row, bytes);
                else
                    std::memmove(dst_row, src_row, bytes);
            }
        }
        dest.Unlock();
        source.Unlock();
        return true;
    }

#if TV2_EDITION_QM
    const bool plain_rows = !backwards && zring == nullptr && aring == nullptr && tint == 0;
#else
    const bool plain_rows = !backwards && zring == nullptr && aring == nullptr;
#endif
    if (plain_rows) {
        // Rows that read no depth, alpha or displacement need no scratch entries either.
        BlitRowPixels = dest.Get_Width() - x0;
        const bool whole = blitter.Blit_Rows(dst_row, dst_pitch, src_row, src_pitch, rows, width);
        BlitRowPixels = 0;
        if (whole) {
            dest.Unlock();
            source.Unlock();
            return true;
        }
    }

    Scratch scratch(width, Touches_Buffers(blitter));
    BufferCursor alpha = scratch.alpha;
    if (aring != nullptr) alpha = aring->Cursor_At({x0, y0 - aring->Area.Y});
    BufferCursor depth_cursor = scratch.depth;
    RowDepth row_depth;
    if (zring != nullptr) {
        depth_cursor = zring->Cursor_At({x0, y0 - zring->Area.Y});
        row_depth.g = Gradient(gradient);
        if (row_depth.g.Mode == 1) {
            row_depth.Top_Anchored(depth_adjust, zring->Area.Y, y0);
        } else {
            row_depth.Bottom_Anchored(row_depth.Bottom_Base(depth_adjust, zring->Area.Y, y0 + rows), rows);
        }
    }
    int displacement = Start_Displacement(aring, x0, y0);

    if (!backwards) {
        BlitRowPixels = dest.Get_Width() - x0;
        // The cursors a row passes by value are written a row ahead, into the other of two pairs:
        // a copy of a cursor whose position was just stored reads it back at a stall, row after
        // row, whichever way the call is written.
        BufferCursor cursors[2][2] = {{depth_cursor, alpha}, {depth_cursor, alpha}};
        long const depth_step = zring != nullptr ? long(zring->Width) : 0;
        long const alpha_step = aring != nullptr ? long(aring->Width) : 0;
        for (int row = 0; row < rows; ++row) {
            BufferCursor const* const now = cursors[row & 1];
            BufferCursor* const next = cursors[(row + 1) & 1];
            next[0].Position = now[0].Position;
            next[1].Position = now[1].Position;
            if (zring != nullptr) next[0].Advance(depth_step);
            if (aring != nullptr) next[1].Advance(alpha_step);
            scratch.Before_Span();
#if TV2_EDITION_QM
            if (tint != 0)
                blitter.Blit_Copy_Tinted(dst_row, src_row, width, row_depth.depth, now[0], now[1],
                                         alpha_level, displacement, tint);
            else
#endif
                blitter.BlitForward(dst_row, src_row, width, row_depth.depth, now[0], now[1], alpha_level,
                                    displacement);
            dst_row += dst_pitch;
            src_row += src_pitch;
            if (zring != nullptr) row_depth.Next_Row();
#if TV2_EDITION_QM
            displacement ^= 3;
#endif
        }
        BlitRowPixels = 0;
    } else {
        // Bottom-up for an overlapping copy within one surface: the depth starts one row per row
        // below the top row's and steps as it would top-down.
        dst_row += long(rows - 1) * dst_pitch;
        src_row += long(rows - 1) * src_pitch;
        if (zring != nullptr) {
            depth_cursor.Advance(long(rows - 1) * zring->Width);
            row_depth.depth = Add(row_depth.depth, 1 - rows);
        }
        if (aring != nullptr) alpha.Advance(long(rows - 1) * aring->Width);
        for (int row = 0; row < rows; ++row) {
            scratch.Before_Span();
#if TV2_EDITION_QM
            if (tint != 0)
                blitter.Blit_Move_Tinted(dst_row, src_row, width, row_depth.depth, depth_cursor, alpha,
                                         alpha_level, tint);
            else
#endif
                blitter.BlitBackward(dst_row, src_row, width, row_depth.depth, depth_cursor, alpha,
                                     alpha_level);
            dst_row -= dst_pitch;
            src_row -= src_pitch;
            if (zring != nullptr) {
                depth_cursor.Advance(-long(zring->Width));
                row_depth.Next_Row();
            }
            if (aring != nullptr) alpha.Advance(-long(aring->Width));
        }
    }
    dest.Unlock();
    source.Unlock();
    return true;
}

bool RLE_Blit(Surface& dest, TRect<int> const& dst_rect, Surface& source, TRect<int> const& src_rect,
              RLEBlitter const& blitter, int depth, ZGradientType gradient, int alpha_level, int) {
    return RLE_Blit(dest, dest.Get_Rect(), dst_rect, source, source.Get_Rect(), src_rect, blitter, depth,
                    gradient, alpha_level, 0, nullptr, Point2D{0, 0}
#if TV2_EDITION_QM
                    ,
                    0
#endif
    );
}

bool RLE_Blit(Surface& dest, TRect<int> const& dst_window_in, TRect<int> const& dst_rect, Surface& source,
              TRect<int> const& src_window, TRect<int> const& src_rect, RLEBlitter const& blitter,
              int depth_adjust, ZGradientType gradient, int alpha_level, int, Surface* z_shape,
              Point2D z_offset
#if TV2_EDITION_QM
              ,
              unsigned short tint
#endif
) {
    // The destination window is cut to the surface as well, so that a window larger than the
    // surface never draws outside it; the rectangle keeps its place on the surface.
    const TRect<int> dst_window = Intersect(dst_window_in, dest.Get_Rect());
    if (!dst_window.Is_Valid() || !src_window.Is_Valid()) return false;
    TRect<int> d = dst_rect - Point2D{dst_window.X - dst_window_in.X, dst_window.Y - dst_window_in.Y};
    TRect<int> s = src_rect;
    if (!d.Is_Valid() || !s.Is_Valid()) return false;
    if (!Blit_Clip(d, dst_window, s, src_window)) return false;
    const int x0 = dst_window.X + d.X;
    const int y0 = dst_window.Y + d.Y;
    const int width = s.Width < d.Width ? s.Width : d.Width;
    const int rows = s.Height < d.Height ? s.Height : d.Height;
    // Columns and rows of the encoded source to pass over: the clipped corner less the window's.
    // A negative count cannot be decoded: nothing is drawn.
    const int lead_skip = s.X - src_window.X;
    const int row_skip = s.Y - src_window.Y;
    if (lead_skip < 0 || row_skip < 0) return false;

    unsigned char* dst_row = static_cast<unsigned char*>(dest.Lock({x0, y0}));
    if (dst_row == nullptr) return false;

    ZBuffer* const zring = Has_Ring(DepthBuffer) ? DepthBuffer : nullptr;
    ZBuffer* const aring = Has_Ring(AlphaBuffer) ? AlphaBuffer : nullptr;
    Scratch scratch(width, blitter.Writes_Buffers());
    BufferCursor depth_cursor = scratch.depth;
    BufferCursor alpha = scratch.alpha;
    RowDepth row_depth;
    const unsigned char* zadjust = ZeroDepthShape;
    bool shape_locked = false;
    int shape_pitch = 0;
    if (zring != nullptr) {
        depth_cursor = zring->Cursor_At({x0, y0 - zring->Area.Y});
        row_depth.g = Gradient(gradient);
        const bool top = (row_depth.g.Mode & 1) != 0;
        const int bottom = dst_window_in.Y + dst_rect.Y + dst_rect.Height;
        const int covered = bottom - y0;
        // A depth shape must cover every pixel read from it, one byte per pixel.
        bool shape = false;
        if (z_shape != nullptr && z_shape->Bytes_Per_Pixel() == 1) {
            TRect<int> need{lead_skip + z_offset.X + z_shape->Get_Rect().X,
                            row_skip + z_offset.Y + z_shape->Get_Rect().Y, width, rows};
            if (Intersect(need, z_shape->Get_Rect()) == need) {
                const unsigned char* at = static_cast<const unsigned char*>(z_shape->Lock(need.Top_Left()));
                shape_locked = true;
                if (at != nullptr) {
                    zadjust = at;
                    shape_pitch = z_shape->Stride();
                    shape = true;
                }
            }
        }
        // With a depth shape the row depth stays fixed and the shape supplies the gradient.
        if (top) {
            row_depth.Top_Anchored(depth_adjust, zring->Area.Y, y0);
        } else if (shape) {
            row_depth.depth = row_depth.Bottom_Base(depth_adjust, zring->Area.Y, bottom);
        } else {
            row_depth.Bottom_Anchored(row_depth.Bottom_Base(depth_adjust, zring->Area.Y, bottom), covered);
        }
    }
    // Without a depth shape every span reads the zero block, which must cover it.
    if (shape_pitch == 0 && lead_skip + width > int(sizeof ZeroDepthShape)) {
        if (shape_locked) z_shape->Unlock();
        dest.Unlock();
        return false;
    }
    if (aring != nullptr) alpha = aring->Cursor_At({x0, y0 - aring->Area.Y});
    int displacement = Start_Displacement(aring, x0, y0);

    const unsigned char* encoded = static_cast<const unsigned char*>(source.Lock({0, 0}));
    if (encoded == nullptr) {
        if (shape_locked) z_shape->Unlock();
        dest.Unlock();
        return false;
    }
    auto row_length = [](const unsigned char* row) { return int(row[0] | row[1] << 8); };
    for (int r = 0; r < row_skip; ++r) encoded += row_length(encoded);
    const int dst_pitch = dest.Stride();
    BlitRowPixels = dest.Get_Width() - x0;
    // Blit_Rows takes only blitters that read no depth, alpha or destination, so the rings in place
    // change nothing for them (the vehicles' scratch surface draws so with both rings present).
#if TV2_EDITION_QM
    const bool plain_rows = tint == 0;
#else
    const bool plain_rows = true;
#endif
    const bool whole = plain_rows && blitter.Blit_Rows(dst_row, dst_pitch, encoded, rows, width, lead_skip);
    // As in the line blit: each row's cursors are written a row ahead, into the other pair.
    BufferCursor cursors[2][2] = {{depth_cursor, alpha}, {depth_cursor, alpha}};
    for (int row = 0; row < rows && !whole; ++row) {
        BufferCursor const* const now = cursors[row & 1];
        BufferCursor* const next = cursors[(row + 1) & 1];
        next[0].Position = now[0].Position;
        next[1].Position = now[1].Position;
        if (zring != nullptr) next[0].Advance(long(zring->Width));
        if (aring != nullptr) next[1].Advance(long(aring->Width));
        scratch.Before_Span();
#if TV2_EDITION_QM
        if (tint != 0)
            blitter.Blit_Copy_Tinted(dst_row, encoded + 2, width, lead_skip, row_depth.depth, now[0], now[1],
                                     alpha_level, displacement, zadjust, tint);
        else
#endif
            blitter.Blit(dst_row, encoded + 2, width, lead_skip, row_depth.depth, now[0], now[1], alpha_level,
                         displacement, zadjust);
        if (zring != nullptr) {
            if (shape_pitch != 0)
                zadjust += shape_pitch;
            else
                row_depth.Next_Row();
        }
#if TV2_EDITION_QM
        displacement ^= 3;
#endif
        encoded += row_length(encoded);
        dst_row += dst_pitch;
    }
    BlitRowPixels = 0;
    if (shape_locked) z_shape->Unlock();
    dest.Unlock();
    source.Unlock();
    return true;
}
