// A fixed arena that keeps rectangles of 8-bit surfaces as run-length encoded rows, appended one
// after another and emptied all at once by its owner.
#pragma once

#include "foundation/point.h"

class Surface;

struct SurfaceRegion {
    Point2D Position;
    TRect<int> Rect;
};

class StaticBufferClass {
public:
    // One stored image; its encoded rows follow it in the arena.
    struct Entry {
        short X;
        short Y;
        unsigned short Width;
        unsigned short Height;
        unsigned char* Rows;
    };
    static_assert(sizeof(Entry) <= 16, "an entry fits the 16 bytes it takes of the arena");

    explicit StaticBufferClass(int capacity);
    ~StaticBufferClass();
    StaticBufferClass(StaticBufferClass const&) = delete;
    StaticBufferClass& operator=(StaticBufferClass const&) = delete;

    Entry* Add(Surface& surface, SurfaceRegion const& region);
    Entry* Add(Surface& surface, TRect<int> const& rect, short x, short y);
    void Empty() { FillPoint = BlockStart; }

    int Capacity;
    unsigned char* BlockStart;
    unsigned char* FillPoint;
};

// The widest row an entry holds, and the scratch line that holds its longest encoding.
constexpr int STATIC_BUFFER_MAX_WIDTH = 32767;
extern unsigned char CompressionBuffer[2 + 2 * STATIC_BUFFER_MAX_WIDTH];

// The rendered voxel frames of every type, 4,000,000 bytes; emptied whole when full.
extern StaticBufferClass VoxelStaticBuffer;
