// Depth and alpha rings: addressing under the wrap rule, panning, clearing and inspection.
#include "graphics/zbuffer.h"

#include <cstdint>
#include <cstring>

#include "graphics/bsurface.h"

// Keeps 16-bit depth or alpha entries in a surface used as a ring, so that scrolling moves a start
// offset and leaves the entries where they are. StartOffset is the byte offset of the area's top
// left entry; addresses are counted from it and wrapped at StoreSize. Pan moves it and clears the
// entries that come into view, while Update clears a rectangle of the area. Code that walks
// entries itself has to wrap at the end too, which is why Cursor_At hands out the ring's bounds
// along with the address.
ZBuffer* DepthBuffer = nullptr;

ZBuffer::ZBuffer(TRect<int> const& area) : ZBuffer(area, 0xFFFF) {}

ZBuffer::ZBuffer(TRect<int> const& area, unsigned short cleared)
    : Area(area), StartOffset(0), Store(nullptr), StoreStart(nullptr), StoreEnd(nullptr), StoreSize(0),
      DepthBase(0x8000), Width(0), Height(0), ClearedValue(cleared) {
    Store = new BSurface(area.Width, area.Height, 2);
    // The store refuses sizes it cannot hold; the ring then has no entries.
    Width = Store->Get_Width();
    Height = Store->Get_Height();
    // In bytes, two for each entry; the offsets in this class are bytes as well, and divisions by
    // 2 turn them into entries.
    StoreSize = Width * Height * 2;
    // The address is kept after Unlock and used directly from then on, so it is valid only as long
    // as Store exists.
    StoreStart = static_cast<unsigned char*>(Store->Lock({0, 0}));
    Store->Unlock();
    StoreEnd = StoreStart == nullptr ? nullptr : StoreStart + StoreSize;
    Fill(cleared);
}

ZBuffer::~ZBuffer() {
    Release_Surface();
}

ABuffer::ABuffer(TRect<int> const& area) : ZBuffer(area, 127) {}

// Leaves null pointers and zero sizes behind, which the other methods test for, so a released ring
// ignores fills and gives null addresses.
void ZBuffer::Release_Surface() {
    delete Store;
    Store = nullptr;
    StoreStart = StoreEnd = nullptr;
    StoreSize = 0;
    Width = Height = 0;
}

int ZBuffer::Wrap(long offset) const {
    if (StoreSize <= 0) return 0;
    // The remainder keeps the sign of the offset in C++: with StoreSize 1000, -20 stays -20 and
    // becomes 980 here.
    long at = offset % StoreSize;
    return int(at < 0 ? at + StoreSize : at);
}

void ZBuffer::Fill(unsigned short value) {
    if (StoreStart != nullptr) Set(StoreStart, StoreSize / 2, value);
}

void ZBuffer::Fill(unsigned short value, TRect<int> const& rect) {
    // The rectangle is in storage coordinates: StartOffset is not applied, unlike in Update.
    if (Store != nullptr) Store->Fill_Rect(rect, value);
}

void ZBuffer::Set(void* address, int count, unsigned short value) {
    unsigned char* p = static_cast<unsigned char*>(address);
    if (p == nullptr || count <= 0) return;
    // A value of two equal bytes (the farthest depth) is those bytes, whatever the alignment.
    if ((value >> 8) == (value & 0xFF)) {
        std::memset(p, value & 0xFF, size_t(count) * 2);
        return;
    }
    // One entry is written first when the address is not a multiple of four, so that the pairs
    // below land on aligned addresses.
    if ((reinterpret_cast<uintptr_t>(p) & 3) != 0) {
        std::memcpy(p, &value, 2);
        p += 2;
        --count;
    }
    const uint32_t pair = uint32_t(value) | uint32_t(value) << 16;
    for (; count >= 2; count -= 2, p += 4) std::memcpy(p, &pair, 4);
    if (count > 0) std::memcpy(p, &value, 2);
}

void* ZBuffer::Get_Buffer_Offset(Point2D const& point) const {
    if (StoreStart == nullptr) return nullptr;
    // With Width 100 and StartOffset 40, point (5, 2) is 40 + 2 * 205 = 450 bytes in, before
    // wrapping.
    return StoreStart + Wrap(StartOffset + 2L * ((long)point.Y * Width + point.X));
}

BufferCursor ZBuffer::Cursor_At(Point2D const& point) const {
    if (StoreStart == nullptr || StoreSize <= 0) return {};
    return {static_cast<unsigned short*>(Get_Buffer_Offset(point)),
            reinterpret_cast<unsigned short*>(StoreStart), reinterpret_cast<unsigned short*>(StoreEnd)};
}

// Fills `entries` entries from a storage byte offset, continuing at the storage start when the
// run reaches the end.
void ZBuffer::Fill_Entries(int from, int entries, unsigned short value) {
    if (StoreStart == nullptr || entries <= 0) return;
    // Entries left before the storage ends. With StoreSize 1000, a run of 15 from byte 980 puts 10
    // there and 5 at the start.
    const int room = (StoreSize - from) / 2;
    if (entries <= room) {
        Set(StoreStart + from, entries, value);
    } else {
        Set(StoreStart + from, room, value);
        Set(StoreStart, entries - room, value);
    }
}

void ZBuffer::Update(TRect<int> const& rect) {
    // Only the area's own entries: a rectangle reaching past it would wrap onto other rows.
    TRect<int> r = Intersect(rect, TRect<int>{0, 0, Width, Height});
    if (!r.Is_Valid()) return;
    int at = Wrap(StartOffset + 2L * ((long)r.Y * Width + r.X));
    for (int row = 0; row < r.Height; ++row) {
        Fill_Entries(at, r.Width, ClearedValue);
        at = Wrap(at + 2L * Width);
    }
}

void ZBuffer::Pan(int dx, int dy, unsigned short value) {
    // A move by more than the whole area leaves nothing worth keeping, so the ring is refilled and
    // the depth base reset. StartOffset can stay as it is, since the entries are now equal.
    if (dx > Width || -dx > Width || dy > Height || -dy > Height) {
        Fill(value);
        DepthBase = 0x8000;
        return;
    }
    if (StoreSize <= 0) return;
    if (dx != 0) {
        // Storage column of the old top left entry, taken before StartOffset moves because the
        // cleared columns are counted from it.
        const int col = (StartOffset / 2) % Width;
        StartOffset = Wrap(StartOffset + 2L * dx);
        auto clear = [&](int first, int last) {
            // An empty range, as when the move ends exactly at the storage edge, is passed over.
            if (last >= first) Store->Fill_Rect(TRect<int>{first, 0, last - first + 1, Height}, value);
        };
        if (dx > 0) {
            if (col + dx < Width) {
                clear(col, col + dx - 1);
            } else {
                clear(col, Width - 1);
                // The columns leaving on the left return on the right. With Width 100, col 95 and
                // dx 10, columns 95 to 99 and 0 to 4 are cleared.
                clear(0, col + dx - Width - 1);
            }
        } else {
            if (col + dx >= 0) {
                clear(col + dx, col - 1);
            } else {
                clear(0, col - 1);
                // Leftward wrap: with Width 100, col 3 and dx -5, columns 0 to 2 and 98 to 99 are
                // cleared.
                clear(Width + col + dx, Width - 1);
            }
        }
    }
    if (dy != 0) {
        DepthBase -= dy;
        const int old = StartOffset;
        // Deliberately not wrapped: a row outside 0 to Height - 1 shows that the new start passes
        // the end of the storage, and the cleared run then falls into two pieces.
        const int row = (old / 2) / Width + dy;
        StartOffset = Wrap(StartOffset + 2L * dy * Width);
        if (dy > 0) {
            if (row >= Height) {
                Fill_Entries(old, (StoreSize - old) / 2, value);
                Fill_Entries(0, StartOffset / 2, value);
            } else {
                Fill_Entries(old, (StartOffset - old) / 2, value);
            }
        } else {
            if (row < 0) {
                Fill_Entries(0, old / 2, value);
                Fill_Entries(StartOffset, (StoreSize - StartOffset) / 2, value);
            } else {
                // Moving up exposes the entries from the new start to the old one; moving down
                // clears from the old start to the new.
                Fill_Entries(StartOffset, (old - StartOffset) / 2, value);
            }
        }
    }
}

bool ZBuffer::Copy_To(Surface* surface, TRect<int> const& rect) {
    // The entries are 16-bit pixels and the rectangle must lie on the surface.
    if (surface == nullptr || StoreStart == nullptr || surface->Bytes_Per_Pixel() != 2) return false;
    if (rect.Is_Valid() && Intersect(rect, surface->Get_Rect()) != rect) return false;
    unsigned char* at = static_cast<unsigned char*>(surface->Lock(rect.Top_Left()));
    if (at != nullptr && rect.Is_Valid()) {
        // Entries are read in one unbroken run from the ring's start, so rows on the surface match
        // the ring's rows when the rectangle is as wide as the ring.
        const unsigned short* ring = reinterpret_cast<const unsigned short*>(StoreStart);
        const int entries = StoreSize / 2;
        int from = StartOffset / 2;
        const int stride = surface->Stride();
        for (int y = 0; y < rect.Height; ++y, at += stride) {
            for (int x = 0; x < rect.Width; ++x) {
                std::memcpy(at + 2 * x, &ring[from], 2);
                if (++from >= entries) from = 0;
            }
        }
    }
    return surface->Unlock();
}
