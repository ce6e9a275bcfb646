// The depth and alpha rings of the tactical view: screen-sized arrays of 16-bit entries whose
// logical corner moves through their storage, so that a pan clears only what comes into view.
#pragma once

#include "foundation/point.h"
#include "graphics/blitter.h"

class BSurface;
class Surface;

class ZBuffer {
public:
    explicit ZBuffer(TRect<int> const& area);
    virtual ~ZBuffer();

    void Release_Surface();
    void Fill(unsigned short value);
    void Fill(unsigned short value, TRect<int> const& rect);
    static void Set(void* address, int count, unsigned short value);
    void* Get_Buffer_Offset(Point2D const& point) const;
    // The entry of an area point as a cursor that knows the ring's bounds.
    BufferCursor Cursor_At(Point2D const& point) const;
    void Update(TRect<int> const& rect);
    void Pan(int dx, int dy, unsigned short value);
    bool Copy_To(Surface* surface, TRect<int> const& rect);

    TRect<int> Area;
    int StartOffset;
    BSurface* Store;
    unsigned char* StoreStart;
    unsigned char* StoreEnd;
    int StoreSize;
    int DepthBase;
    int Width;
    int Height;

protected:
    ZBuffer(TRect<int> const& area, unsigned short cleared);
    // The storage offset of a byte offset from the area's top-left entry, under the wrap rule.
    int Wrap(long offset) const;
    void Fill_Entries(int from, int to, unsigned short value);

    unsigned short ClearedValue;
};

// The alpha ring: the same layout and arithmetic, cleared to 127 (fully shown).
class ABuffer : public ZBuffer {
public:
    explicit ABuffer(TRect<int> const& area);
};

// The tactical view's rings; either may be null, which every drawer allows for.
extern ZBuffer* DepthBuffer;
extern ABuffer* AlphaBuffer;
