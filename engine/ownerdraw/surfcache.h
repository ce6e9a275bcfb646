// The owner-drawn dialogs' pictures, each cached once as a surface under its lower-case file name,
// and the copies the painters draw them with: tiled, colour-keyed and blended through a mask.
#pragma once

#include "foundation/point.h"
#include "foundation/wstring.h"
#include "ownerdraw/dictionary.h"

class BitmapClass;
class Surface;

struct SurfaceCacheEntry {
    // Owned by the cache.
    Surface* surface;
    // 256 colours of red, green and blue; zero but for pictures kept as 8-bit images with theirs.
    unsigned char palette[768];
};

// The key's length, then for each character (a signed byte) at index i: rotate left by 8 bits of
// the hash plus i plus the character.
unsigned SurfaceCache_Wstring_Hash(Wstring const& key);

class SurfaceCacheClass {
public:
    SurfaceCacheClass();
    ~SurfaceCacheClass();
    SurfaceCacheClass(SurfaceCacheClass const&) = delete;
    SurfaceCacheClass& operator=(SurfaceCacheClass const&) = delete;

    // Reads the game file `name` and caches it under the lower-cased name, replacing an entry of
    // that name. Kind 1 keeps the 8-bit picture with its palette (with `mask`, each pixel becomes
    // the red of its colour: an intensity mask); kind 2 converts it to the display's 16-bit
    // format; any other kind keeps the 8-bit picture without palette. False, the cache unchanged,
    // when the file is missing, unreadable or malformed.
    bool CachePCX(char const* name, int kind, bool mask);
    bool CachePalettedPCX(char const* name);
    // An uncompressed 8-bit BMP file image of `size` bytes, kept at `bytes_per_pixel` 1 (indices,
    // the colour table as the palette) or 2 (the display's format). `flag` has no effect.
    bool CacheBMP(char const* name, void const* data, int size, int flag, int bytes_per_pixel);

    // The surface cached under exactly `name` (callers pass lower case), still the cache's; null
    // when there is none. Copies the 768-byte palette to `palette` when one is given and found.
    Surface* GetSurface(char const* name, unsigned char* palette);
    void Remove(char const* name);

    // A 16-bit image tiled over `rect` of a 16-bit target; a larger image by its middle.
    bool Draw(TRect<int> const& rect, Surface* target, Surface* image, int x_offset, int y_offset);
    // The whole 16-bit image at the rectangle's corner but for its pixels equal to `key`.
    bool DrawTrans(TRect<int> const& rect, Surface* target, Surface* image, unsigned short key);
    // The image (8-bit through `palette`, or 16-bit when it is null) blended into the 16-bit
    // target by an 8-bit mask laid out like it; `centre` centres it in or cuts it to `rect`.
    bool DrawMasked(TRect<int> const& rect, Surface* target, Surface* image, Surface* mask,
                    unsigned char const* palette, bool centre, int x_offset, int y_offset);
    bool DrawNullsub(TRect<int> const& rect, Surface* target, Surface* image);

    Dictionary<Wstring, SurfaceCacheEntry> Cache;

private:
    bool Store(char const* name, Surface* surface, unsigned char const* palette);
};

// Tints a 768-byte palette amber in place: (r, g, b) becomes (min(g x 15 / 10, 255), r, b / 4).
void SurfaceCacheConvertPalette(unsigned char* palette);
// The pixel of red min(c1 x 15 / 10, 255), green c0 and blue c2 / 4 in the display's format.
unsigned short SurfaceCacheConvertPixel(int c0, int c1, int c2);

// Draws the 8-bit bitmap into an 8-bit surface centred on `centre`, scaled by scale / 256 and turned
// by angle / 256 of a turn; pixels of value 0 are transparent, and nothing falls off the surface.
void Scale_Rotate(Surface& surface, BitmapClass const& bitmap, Point2D const& centre, int scale, int angle);

extern SurfaceCacheClass SurfaceCache;
