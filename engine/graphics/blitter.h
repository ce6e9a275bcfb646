// Span copiers: the interfaces every blitter answers, and the plain and transparent copiers
// that surface-to-surface copies use.
#pragma once

#include <cstring>

#include "graphics/spans.h"

// An entry of a depth or alpha ring together with the ring's bounds, so that a span can step
// and wrap without knowing which buffer (or which scratch row) it walks.
struct BufferCursor {
    unsigned short* Position = nullptr;
    unsigned short* Start = nullptr;
    unsigned short* End = nullptr;

    bool Is_Valid() const { return Position != nullptr; }
    unsigned short& operator*() const { return *Position; }
    void Advance() {
        if (++Position >= End) Position -= End - Start;
    }
    // Moves by any number of entries, forwards or backwards, staying inside the ring.
    void Advance(long entries) {
        long size = End - Start;
        if (size <= 0) return;
        long at = Position - Start + entries;
        // A step of a row or less, the rectangle blits' own, wraps without a division.
        if (at >= size) {
            at -= size;
        } else if (at < 0) {
            at += size;
        }
        if (at < 0 || at >= size) {
            at %= size;
            if (at < 0) at += size;
        }
        Position = Start + at;
    }
};

// Pixels of the destination row from the first pixel of the span being drawn. The displacing
// (warp) blitters blend with a pixel up to three to the right, which may lie past the span but
// never past the row's end: the rectangle blits set this around their row calls; 0 (a span drawn
// on its own) limits the blend to the span. Per thread: a blit on another thread sets its own.
extern thread_local int BlitRowPixels;

// The last destination index a displaced blend of a span of `length` pixels may read.
inline int Warp_Last(int length) {
    return (BlitRowPixels > length ? BlitRowPixels : length) - 1;
}

class Blitter {
public:
    // Whether a span may store into its depth or alpha entries, so that a caller's scratch rows
    // need refilling between spans; and, for a plain copy, its pixel size, so that a caller may
    // move whole rows itself instead of calling once per row.
    explicit Blitter(bool writes_buffers = true, int copy_bytes = 0)
        : WritesBuffers(writes_buffers), CopyBytes(copy_bytes) {}
    virtual ~Blitter() = default;
    virtual void BlitForward(void* dest, void const* source, int length, int depth, BufferCursor depth_cursor,
                             BufferCursor alpha_cursor, int intensity, int warp_offset) const = 0;
#if TV2_EDITION_QM
    virtual void Blit_Copy_Tinted(void* dest, void const* source, int length, int depth,
                                  BufferCursor depth_cursor, BufferCursor alpha_cursor, int intensity,
                                  int warp_offset, unsigned short tint) const = 0;
#endif
    virtual void BlitBackward(void* dest, void const* source, int length, int depth,
                              BufferCursor depth_cursor, BufferCursor alpha_cursor, int intensity) const = 0;
#if TV2_EDITION_QM
    virtual void Blit_Move_Tinted(void* dest, void const* source, int length, int depth,
                                  BufferCursor depth_cursor, BufferCursor alpha_cursor, int intensity,
                                  unsigned short tint) const = 0;
#endif

    // Draws `rows` spans of `length` pixels, the rows `dest_pitch` and `source_pitch` bytes apart,
    // for a blitter that reads no depth, alpha or displacement; false leaves them to the caller's
    // row-by-row loop.
    virtual bool Blit_Rows(void*, long, void const*, long, int, int) const {
        return false;
    }

    bool Writes_Buffers() const {
        return WritesBuffers;
    }
    // Bytes per pixel of a blitter whose every operation is a plain move of its span, else 0.
    int Copy_Bytes() const {
        return CopyBytes;
    }

private:
    bool WritesBuffers;
    int CopyBytes;
};

class RLEBlitter {
public:
    virtual ~RLEBlitter() = default;
    // Whether a line may store into its depth or alpha entries (see Blitter); one that never does
    // leaves a caller's scratch rows as they were filled.
    virtual bool Writes_Buffers() const { return true; }
    // Draws `rows` encoded lines (each led by its two-byte length) `pitch` bytes apart, each from
    // its `skip`th pixel, for a blitter that reads no depth, alpha or destination; false leaves
    // them to the caller's line-by-line loop.
    virtual bool Blit_Rows(unsigned char*, long, unsigned char const*, int, int, int) const { return false; }
    virtual void Blit(void* dest, void const* source, int length, int skip, int depth,
                      BufferCursor depth_cursor, BufferCursor alpha_cursor, int intensity, int warp_offset,
                      void const* zadjust) const = 0;
#if TV2_EDITION_QM
    virtual void Blit_Copy_Tinted(void* dest, void const* source, int length, int skip, int depth,
                                  BufferCursor depth_cursor, BufferCursor alpha_cursor, int intensity,
                                  int warp_offset, void const* zadjust, unsigned short tint) const = 0;
#endif
};

// Copies every pixel; both directions are overlap-safe moves, since a forward copy within one
// surface may also overlap (source right of or below the destination).
template <class T> class BlitPlain : public Blitter {
public:
    BlitPlain() : Blitter(false, int(sizeof(T))) {}
    void BlitForward(void* dest, void const* source, int length, int, BufferCursor, BufferCursor, int,
                     int) const override {
        if (length <= 0 || dest == source) return;
        const size_t bytes = sizeof(T) * unsigned(length);
        // AddressSanitizer's memmove moves a byte at a time: blocks apart take memcpy.
        if (!Disjoint(dest, bytes, source, bytes))
            std::memmove(dest, source, bytes);
        else if (bytes >= Stream_Copy_Bytes && Span_Kernels().Stream_Copy)
            Span_Kernels().Stream_Copy(dest, source, bytes);
        else
            std::memcpy(dest, source, bytes);
    }
#if TV2_EDITION_QM
    void Blit_Copy_Tinted(void* dest, void const* source, int length, int depth, BufferCursor depth_cursor,
                          BufferCursor alpha_cursor, int intensity, int warp_offset,
                          unsigned short) const override {
        BlitForward(dest, source, length, depth, depth_cursor, alpha_cursor, intensity, warp_offset);
    }
#endif
    void BlitBackward(void* dest, void const* source, int length, int, BufferCursor, BufferCursor,
                      int) const override {
        if (length > 0) std::memmove(dest, source, sizeof(T) * unsigned(length));
    }
#if TV2_EDITION_QM
    void Blit_Move_Tinted(void* dest, void const* source, int length, int depth, BufferCursor depth_cursor,
                          BufferCursor alpha_cursor, int intensity, unsigned short) const override {
        BlitBackward(dest, source, length, depth, depth_cursor, alpha_cursor, intensity);
    }
#endif
};

// Copies every source pixel that is not 0. The backward operation walks from the last pixel to
// the first, which gives the same picture without overlap and the right one with it.
template <class T> class BlitTrans : public Blitter {
public:
    BlitTrans() : Blitter(false) {}
    void BlitForward(void* dest, void const* source, int length, int, BufferCursor, BufferCursor, int,
                     int) const override {
        T* d = static_cast<T*>(dest);
        T const* s = static_cast<T const*>(source);
        if (auto fast = Fast(); fast != nullptr) {
            fast(d, s, length);
            return;
        }
        int i = 0;
        // Whole groups of transparent pixels are passed over in one test.
        constexpr int group = int(8 / sizeof(T));
        for (; i + group <= length; i += group) {
            unsigned long long word;
            std::memcpy(&word, s + i, 8);
            if (word == 0) continue;
            for (int k = 0; k < group; ++k)
                if (s[i + k] != 0) d[i + k] = s[i + k];
        }
        for (; i < length; ++i)
            if (s[i] != 0) d[i] = s[i];
    }
#if TV2_EDITION_QM
    void Blit_Copy_Tinted(void* dest, void const* source, int length, int depth, BufferCursor depth_cursor,
                          BufferCursor alpha_cursor, int intensity, int, unsigned short) const override {
        BlitForward(dest, source, length, depth, depth_cursor, alpha_cursor, intensity, 0);
    }
#endif
    void BlitBackward(void* dest, void const* source, int length, int, BufferCursor, BufferCursor,
                      int) const override {
        T* d = static_cast<T*>(dest);
        T const* s = static_cast<T const*>(source);
        for (int i = length - 1; i >= 0; --i)
            if (s[i] != 0) d[i] = s[i];
    }
#if TV2_EDITION_QM
    void Blit_Move_Tinted(void* dest, void const* source, int length, int depth, BufferCursor depth_cursor,
                          BufferCursor alpha_cursor, int intensity, unsigned short) const override {
        BlitBackward(dest, source, length, depth, depth_cursor, alpha_cursor, intensity);
    }
#endif

private:
    static auto Fast() {
        if constexpr (sizeof(T) == 1)
            return Span_Kernels().Trans8;
        else
            return Span_Kernels().Trans16;
    }
};
