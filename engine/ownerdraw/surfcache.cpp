// The image cache of the owner-drawn dialogs: PCX and BMP pictures kept as surfaces by name, the
// tiled, colour-keyed and masked copies, and the amber tint of palettes and pixels.
#include "ownerdraw/surfcache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/hxfile.h"
#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "ownerdraw/oddraw.h"

// Decodes pictures into surfaces, keeps them in a hash table by name, and copies them onto 16-bit
// targets. The loaders check the sizes in a file's header against its data before decoding, then
// hand the finished surface to Store, which owns it from then on. GetSurface only lends a pointer,
// good until that name is stored again or removed. The drawing methods take any surfaces, not just
// cached ones, lock the target before the image, clip to the target, and unlock on each way out.
SurfaceCacheClass SurfaceCache;

namespace {

// Dialog pictures are small; the bound keeps a damaged header from sizing a huge surface.
constexpr int LARGEST_SIDE = 4096;
// The run codes begin right after this header, which is where Pixels_Complete starts reading.
constexpr int PCX_HEADER = 128;
// The 14-byte file header and the 40-byte info header together; the colour table is taken to
// follow directly.
constexpr int BMP_HEADERS = 54;

// Builds the little-endian value from single bytes, so p needs no alignment.
unsigned Word_At(unsigned char const* p) {
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

unsigned Long_At(unsigned char const* p) {
    return Word_At(p) | (Word_At(p + 2) << 16);
}

// A game file held in memory, still named in the reader's log lines.
class NamedRAMFile : public RAMFileClass {
public:
    // Keeps only the pointer to the name, so the string must outlive this object; the byte vector
    // must not be resized while the reader uses it.
    NamedRAMFile(std::vector<unsigned char>& bytes, char const* name)
        : RAMFileClass(bytes.data(), int(bytes.size())), Name(name) {}
    char const* File_Name() const override { return Name; }

private:
    char const* Name;
};

// Whether the run codes after the header fill `segments` pieces of `segment` bytes, each piece
// decoded on its own (a run is cut at its end), as the reader decodes them.
bool Pixels_Complete(std::vector<unsigned char> const& bytes, long long segment, long long segments) {
    size_t at = PCX_HEADER;
    for (long long s = 0; s < segments; s++) {
        long long made = 0;
        while (made < segment) {
            // Checked before each byte is taken, so data that ends early is reported and never
            // read past.
            if (at >= bytes.size()) return false;
            unsigned char const code = bytes[at++];
            long long run = 1;
            // Codes from 192 up carry a run length in their low six bits and are followed by one
            // value byte: 195 stands for three pixels. Lower codes are a single pixel themselves.
            if (code >= 192) {
                if (at >= bytes.size()) return false;
                at++;
                run = code - 192;
            }
            // A run may overshoot the segment; the excess is dropped because the next segment
            // counts from 0 again.
            made += run;
        }
    }
    return true;
}

// The fault of a PCX header and data that the reader would take, or null.
char const* PCX_Fault(std::vector<unsigned char> const& bytes) {
    if (bytes.size() < size_t(PCX_HEADER)) return nullptr; // the reader says so itself
    unsigned char const* h = bytes.data();
    // The bounds are inclusive, so 0 to 639 gives 640. Masking to 16 bits turns reversed bounds
    // into 0 or a large number: 10 to 5 gives 65532, which the side limit rejects.
    int const width = int((Word_At(h + 8) - Word_At(h + 4) + 1) & 0xFFFF);
    int const height = int((Word_At(h + 10) - Word_At(h + 6) + 1) & 0xFFFF);
    int const planes = h[65];
    long long const line_bytes = Word_At(h + 66);
    if (width == 0 || height == 0 || width > LARGEST_SIDE || height > LARGEST_SIDE) {
        return "has a width or height of 0 or above 4096";
    }
    bool complete = true;
    if (planes == 3) {
        complete = Pixels_Complete(bytes, 3 * line_bytes, height);
    } else if (planes == 1) {
        // When the line length equals the width, the picture is one segment and runs may cross
        // from row to row; otherwise each row is decoded alone and a run ends with it.
        complete = line_bytes == width ? Pixels_Complete(bytes, line_bytes * height, 1)
                                       : Pixels_Complete(bytes, line_bytes, height);
    }
    return complete ? nullptr : "holds fewer bytes than its rows need";
}

// Packs 256 three-byte colours into display pixels once, so that converting a picture is a single
// lookup per pixel.
void Palette_Pixels(unsigned char const* palette, unsigned short table[256]) {
    for (int i = 0; i < 256; i++) {
        table[i] = static_cast<unsigned short>(
            DSurface::Pack(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
    }
}

// C++ gives a negative remainder for a negative value, so -3 % 10 is -3; this returns 7, which
// keeps a tile index inside the image.
long long Floor_Mod(long long value, long long modulus) {
    long long const m = value % modulus;
    return m < 0 ? m + modulus : m;
}

// The first and the end column (or row) of a masked copy's source window and the shift of its
// target position.
struct Span {
    int first;
    int end;
    int shift;
};

Span Masked_Span(int image, int rect, bool centre, int offset, int mask) {
    Span s{0, image, 0};
    if (image > rect) {
        // The window is exactly as wide as the rectangle, odd differences included: image 101 and
        // rectangle 50 give first 26 and end 76.
        if (centre) {
            s.first = (image - rect + 1) / 2;
            s.end = image - (image - rect) / 2;
        } else {
            s.end = rect;
        }
    } else if (centre) {
        s.shift = (rect - image) / 2;
    }
    // An offset beyond the start moves the whole window and keeps its width, so 26 to 76 with
    // offset 30 becomes 30 to 80. A smaller offset has no effect.
    if (offset > s.first) {
        s.end += offset - s.first;
        s.first = offset;
    }
    // Past the image's or the mask's edge there is nothing to read.
    if (s.end > image) s.end = image;
    // The mask is read at the image's own coordinates, so it limits the window too. An offset past
    // the edge leaves first at or beyond end, and the caller's loop copies nothing.
    if (s.end > mask) s.end = mask;
    return s;
}

int Clamp_Channel(int value) {
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

// A 16-bit target and an image of `image_bytes` a pixel locked, the target first; on a failure
// what was locked is unlocked again.
bool Lock_Both(Surface* target, Surface* image, int image_bytes, unsigned char*& dst,
               unsigned char const*& src) {
    if (target == nullptr || image == nullptr) return false;
    // The formats are tested before anything is locked, so this way out has nothing to undo.
    if (target->Bytes_Per_Pixel() != 2 || image->Bytes_Per_Pixel() != image_bytes) return false;
    dst = static_cast<unsigned char*>(target->Lock(Point2D{0, 0}));
    if (dst == nullptr) return false;
    src = static_cast<unsigned char const*>(image->Lock(Point2D{0, 0}));
    if (src == nullptr) {
        target->Unlock();
        return false;
    }
    return true;
}

} // namespace

// Starts from the length, then adds each character with its index and rotates left by 8 bits. For
// "a" that is 1 + 97 = 98, rotated to 25088. Characters are taken as signed, so bytes from 128 up
// subtract; the result doesn't depend on the platform's plain char.
unsigned SurfaceCache_Wstring_Hash(Wstring const& key) {
    unsigned const length = key.length();
    char const* text = key.get();
    unsigned h = length;
    for (unsigned i = 0; i < length; i++) {
        h += i + unsigned(int(static_cast<signed char>(text[i])));
        h = (h << 8) | (h >> 24);
    }
    return h;
}

SurfaceCacheClass::SurfaceCacheClass() : Cache(SurfaceCache_Wstring_Hash) {}

// The cache owns its surfaces, so entries are taken out one by one and each surface is deleted.
SurfaceCacheClass::~SurfaceCacheClass() {
    Wstring key;
    SurfaceCacheEntry entry;
    while (Cache.removeAny(key, entry)) delete entry.surface;
}

// Takes ownership of the surface. The key is lower-cased, so "Menu.pcx" and "MENU.PCX" share one
// entry. An older surface of that name is deleted first, which ends the use of pointers GetSurface
// gave out for it.
bool SurfaceCacheClass::Store(char const* name, Surface* surface, unsigned char const* palette) {
    Wstring key(name);
    key.toLower();
    SurfaceCacheEntry entry;
    if (Cache.remove(key, entry)) delete entry.surface;
    entry.surface = surface;
    if (palette != nullptr) {
        std::memcpy(entry.palette, palette, sizeof entry.palette);
    } else {
        // Without a palette the entry holds zeros, so GetSurface doesn't hand out leftovers of the
        // removed entry.
        std::memset(entry.palette, 0, sizeof entry.palette);
    }
    return Cache.add(key, entry);
}

// Kind 1 keeps 8-bit pixels with their palette, kind 2 converts to 16-bit display pixels, and any
// other kind keeps 8-bit pixels without a palette. The file is read whole into memory first so
// that PCX_Fault can check it before the decoder runs.
bool SurfaceCacheClass::CachePCX(char const* name, int kind, bool mask) {
    if (name == nullptr) return false;
    HXFileClass file(name);
    if (!file.Is_Available()) return false;
    if (!file.Open(READ)) {
        std::fprintf(stderr, "ownerdraw: picture %s cannot be opened\n", name);
        return false;
    }
    int const size = file.Size();
    // Run codes make at most 63 pixels of two bytes: anything longer than the largest picture's
    // three planes so coded, with its palette, is not a dialog picture.
    long long const largest = PCX_HEADER + 3LL * LARGEST_SIDE * LARGEST_SIDE * 2 + 769;
    if (size < 0 || size > largest) {
        std::fprintf(stderr, "ownerdraw: picture %s is too large to be a dialog picture\n", name);
        file.Close();
        return false;
    }
    // The extra byte keeps the buffer non-empty for a file of size 0; it is cut off again after
    // the read.
    std::vector<unsigned char> bytes(size_t(size) + 1);
    int const got = file.Read(bytes.data(), size);
    file.Close();
    if (got != size) {
        std::fprintf(stderr, "ownerdraw: picture %s could not be read whole\n", name);
        return false;
    }
    bytes.resize(size_t(size));
    if (char const* fault = PCX_Fault(bytes)) {
        std::fprintf(stderr, "ownerdraw: picture %s %s\n", name, fault);
        return false;
    }

    NamedRAMFile memory(bytes, name);
    PaletteClass palette; // zero: a picture without one gives zeros
    BSurface* picture = Read_PCX_File(memory, &palette);
    if (picture == nullptr) return false;
    auto const* colours = reinterpret_cast<unsigned char const*>(&palette);

    // Three planes are already in the display's format: only kind 2 asks for that.
    if (picture->Bytes_Per_Pixel() != 1) {
        // The pixels need no conversion here, so the decoded surface itself goes into the cache.
        if (kind == 2) return Store(name, picture, nullptr);
        std::fprintf(stderr, "ownerdraw: picture %s has three planes where 256 colours are needed\n", name);
        delete picture;
        return false;
    }
    int const width = picture->Get_Width();
    int const height = picture->Get_Height();
    auto* pixels = static_cast<unsigned char*>(picture->Lock(Point2D{0, 0}));
    if (pixels == nullptr) {
        delete picture;
        return false;
    }
    size_t const area = size_t(width) * size_t(height);

    if (kind == 1) {
        if (mask) {
            // Replaces each index with the first channel of its colour, turning the picture into
            // the per-pixel weights that DrawMasked reads. The loop treats the pixels as one run
            // of width * height without row padding.
            for (size_t i = 0; i < area; i++) pixels[i] = colours[3 * pixels[i]];
        }
        picture->Unlock();
        return Store(name, picture, colours);
    }
    if (kind == 2) {
        unsigned short table[256];
        Palette_Pixels(colours, table);
        auto* wide = new BSurface(width, height, 2);
        auto* out = static_cast<unsigned short*>(wide->Lock(Point2D{0, 0}));
        if (out == nullptr) {
            std::fprintf(stderr, "ownerdraw: picture %s is too large\n", name);
            // The wide surface was never locked, so only the picture is unlocked before both are
            // deleted; neither has reached Store.
            picture->Unlock();
            delete wide;
            delete picture;
            return false;
        }
        for (size_t i = 0; i < area; i++) out[i] = table[pixels[i]];
        wide->Unlock();
        picture->Unlock();
        delete picture;
        // The colours are already baked into the pixels, so no palette is kept.
        return Store(name, wide, nullptr);
    }
    picture->Unlock();
    return Store(name, picture, nullptr);
}

// Asks for the mask form, so the cached pixels are weights and no longer palette indices.
bool SurfaceCacheClass::CachePalettedPCX(char const* name) {
    return CachePCX(name, 1, true);
}

// Takes a bitmap already in memory. Both unnamed sizes are ignored, as the header's own width and
// height decide.
bool SurfaceCacheClass::CacheBMP(char const* name, void const* data, int size, int, int bytes_per_pixel) {
    if (name == nullptr || data == nullptr) return false;
    auto const* bmp = static_cast<unsigned char const*>(data);
    char const* fault = nullptr;
    long long width = 0, height = 0, colours = 0;
    if (size < BMP_HEADERS) {
        fault = "is shorter than its headers";
    } else {
        // Read as signed, so a negative height, which marks rows stored top-down, fails the test
        // for less than 1.
        width = int(Long_At(bmp + 18));
        height = int(Long_At(bmp + 22));
        colours = Long_At(bmp + 46);
        // A count of 0 means the whole table of 256, as the format has it.
        if (colours == 0) colours = 256;
        unsigned const bits = Word_At(bmp + 28);
        if (bits != 8) {
            fault = "has other than 8 bits a pixel";
        } else if (colours > 256) {
            fault = "has more than 256 colours";
        } else if (width < 1 || height < 1 || width > LARGEST_SIDE || height > LARGEST_SIDE) {
            fault = "has a width or height of 0 or above 4096";
        } else if (bytes_per_pixel != 1 && bytes_per_pixel != 2) {
            // The size test comes last because it relies on the colour count and sides already
            // being in range. Rows are padded to 4 bytes: 10 by 10 pixels with 256 colours need 54
            // + 1024 + 12 * 10 = 1198 bytes.
            fault = "is asked for at other than 1 or 2 bytes a pixel";
        } else if (size < BMP_HEADERS + 4 * colours + ((width + 3) & ~3LL) * height) {
            fault = "is shorter than its colour table and rows";
        }
    }
    if (fault != nullptr) {
        std::fprintf(stderr, "ownerdraw: bitmap %s %s\n", name, fault);
        return false;
    }

    // The rows follow the colour table; the header's data offset is not used.
    unsigned char palette[768] = {};
    unsigned char const* table = bmp + BMP_HEADERS;
    for (int i = 0; i < colours; i++) {
        // Table entries are four bytes in blue, green, red order; the palette wants red first.
        // Entries beyond the count stay black.
        palette[3 * i] = table[4 * i + 2];
        palette[3 * i + 1] = table[4 * i + 1];
        palette[3 * i + 2] = table[4 * i];
    }
    unsigned short pixels16[256];
    Palette_Pixels(palette, pixels16);
    long long const row_bytes = (width + 3) & ~3LL;
    unsigned char const* rows = table + 4 * colours;

    auto* surface = new BSurface(int(width), int(height), bytes_per_pixel);
    auto* out = static_cast<unsigned char*>(surface->Lock(Point2D{0, 0}));
    if (out == nullptr) {
        delete surface;
        return false;
    }
    for (long long y = 0; y < height; y++) {
        // Rows are stored bottom-up, so with height 3 the surface's row 0 comes from stored row 2.
        unsigned char const* in = rows + (height - 1 - y) * row_bytes;
        if (bytes_per_pixel == 2) {
            auto* line = reinterpret_cast<unsigned short*>(out + y * width * 2);
            for (long long x = 0; x < width; x++) line[x] = pixels16[in[x]];
        } else {
            std::memcpy(out + y * width, in, size_t(width));
        }
    }
    surface->Unlock();
    return Store(name, surface, bytes_per_pixel == 1 ? palette : nullptr);
}

// Returns null for an unknown name and then leaves the palette buffer untouched. A buffer that is
// passed must have room for the entry's whole palette.
Surface* SurfaceCacheClass::GetSurface(char const* name, unsigned char* palette) {
    if (name == nullptr) return nullptr;
    SurfaceCacheEntry* entry = nullptr;
    if (!Cache.getPointer(Wstring(name), entry)) return nullptr;
    if (palette != nullptr) std::memcpy(palette, entry->palette, sizeof entry->palette);
    return entry->surface;
}

// Deletes the surface as well, so no pointer from GetSurface for this name may be used afterwards.
// An unknown name does nothing.
void SurfaceCacheClass::Remove(char const* name) {
    if (name == nullptr) return;
    SurfaceCacheEntry entry;
    if (Cache.remove(Wstring(name), entry)) delete entry.surface;
}

// Fills the rectangle with the image, repeating it where it is too small and showing its middle
// where it is larger. The offsets shift the starting point and may be negative.
bool SurfaceCacheClass::Draw(TRect<int> const& rect, Surface* target, Surface* image, int x_offset,
                             int y_offset) {
    unsigned char* dst;
    unsigned char const* src;
    if (!Lock_Both(target, image, 2, dst, src)) return false;
    int const w = image->Get_Width(), h = image->Get_Height();
    long long start_x = x_offset, start_y = y_offset;
    // An image 100 wide in a rectangle of 60 starts at column 20; a difference of 1 would halve to
    // 0 anyway.
    if (w - rect.Width >= 2) start_x += (w - rect.Width) / 2;
    if (h - rect.Height >= 2) start_y += (h - rect.Height) / 2;

    // Only the part of the rectangle on the target is written.
    int const j0 = rect.X < 0 ? -rect.X : 0;
    // Rows above the target are skipped but still counted in the source position, so clipping
    // doesn't shift the pattern.
    int const i0 = rect.Y < 0 ? -rect.Y : 0;
    long long const j1 = std::min<long long>(rect.Width, (long long)target->Get_Width() - rect.X);
    long long const i1 = std::min<long long>(rect.Height, (long long)target->Get_Height() - rect.Y);
    int const dst_stride = target->Stride(), src_stride = image->Stride();
    // An image without pixels would make the modulus 0; it is skipped and the call still returns
    // true.
    if (w > 0 && h > 0) {
        for (long long i = i0; i < i1; i++) {
            unsigned char const* src_row = src + Floor_Mod(start_y + i, h) * src_stride;
            unsigned char* out = dst + (rect.Y + i) * dst_stride + (rect.X + j0) * 2LL;
            long long column = Floor_Mod(start_x + j0, w);
            for (long long left = j1 - j0; left > 0;) {
                // Copies up to the image's right edge, then starts over at column 0: width 10,
                // column 7 and 16 pixels left give runs of 3, 10 and 3.
                long long const run = std::min<long long>(w - column, left);
                // memmove stays correct when image and target share memory.
                std::memmove(out, src_row + column * 2, size_t(run) * 2);
                out += run * 2;
                left -= run;
                column = 0;
            }
        }
    }
    image->Unlock();
    target->Unlock();
    return true;
}

// Copies the pixels that differ from the key and leaves the target as it was under the others. The
// key is compared as a packed 16-bit pixel.
bool SurfaceCacheClass::DrawTrans(TRect<int> const& rect, Surface* target, Surface* image,
                                  unsigned short key) {
    unsigned char* dst;
    unsigned char const* src;
    if (!Lock_Both(target, image, 2, dst, src)) return false;
    int const w = image->Get_Width(), h = image->Get_Height();
    // The rectangle's size is not used: the whole image is copied, as far as the target reaches.
    int const c0 = rect.X < 0 ? -rect.X : 0;
    int const r0 = rect.Y < 0 ? -rect.Y : 0;
    long long const c1 = std::min<long long>(w, (long long)target->Get_Width() - rect.X);
    long long const r1 = std::min<long long>(h, (long long)target->Get_Height() - rect.Y);
    for (long long r = r0; r < r1; r++) {
        auto const* in = reinterpret_cast<unsigned short const*>(src + r * image->Stride());
        auto* out = reinterpret_cast<unsigned short*>(dst + (rect.Y + r) * target->Stride()) + rect.X;
        // The row pointer already includes rect.X, so starting at c0 makes the first write land on
        // target column 0 when the rectangle begins left of it.
        for (long long c = c0; c < c1; c++) {
            if (in[c] != key) out[c] = in[c];
        }
    }
    image->Unlock();
    target->Unlock();
    return true;
}

// Blends the image into the target with the mask's bytes as weights. A palette means the image
// holds 8-bit indices; without one it must be 16-bit.
bool SurfaceCacheClass::DrawMasked(TRect<int> const& rect, Surface* target, Surface* image, Surface* mask,
                                   unsigned char const* palette, bool centre, int x_offset, int y_offset) {
    if (image == nullptr || mask == nullptr || mask->Bytes_Per_Pixel() != 1) return false;
    int const image_bytes = palette != nullptr ? 1 : 2;
    unsigned short table[256];
    if (palette != nullptr) Palette_Pixels(palette, table);
    Span const cols = Masked_Span(image->Get_Width(), rect.Width, centre, x_offset, mask->Get_Width());
    Span const rows = Masked_Span(image->Get_Height(), rect.Height, centre, y_offset, mask->Get_Height());

    unsigned char* dst;
    unsigned char const* src;
    if (!Lock_Both(target, image, image_bytes, dst, src)) return false;
    auto const* weights = static_cast<unsigned char const*>(mask->Lock(Point2D{0, 0}));
    if (weights == nullptr) {
        image->Unlock();
        target->Unlock();
        return false;
    }
    // The target column where image column 0 would fall: with rect.X 100 and a window starting at
    // 26 it is 74, so column 26 lands at 100.
    long long const x0 = (long long)rect.X + cols.shift - cols.first;
    long long const y0 = (long long)rect.Y + rows.shift - rows.first;
    int const tw = target->Get_Width(), th = target->Get_Height();
    // Starting at -y0 when that is larger skips the rows that would fall above the target.
    for (long long r = std::max<long long>(rows.first, -y0); r < rows.end && y0 + r < th; r++) {
        unsigned char const* in = src + r * image->Stride();
        unsigned char const* m = weights + r * mask->Stride();
        auto* out = reinterpret_cast<unsigned short*>(dst + (y0 + r) * target->Stride());
        for (long long c = std::max<long long>(cols.first, -x0); c < cols.end && x0 + c < tw; c++) {
            // Weight 0 leaves the target pixel alone, without reading the image.
            if (m[c] == 0) continue;
            unsigned short const colour =
                palette != nullptr ? table[in[c]] : reinterpret_cast<unsigned short const*>(in)[c];
            out[x0 + c] = OwnerDraw::Blend_Color(out[x0 + c], colour, m[c]);
        }
    }
    mask->Unlock();
    image->Unlock();
    target->Unlock();
    return true;
}

bool SurfaceCacheClass::DrawNullsub(TRect<int> const&, Surface*, Surface*) {
    return false;
}

// Tints 256 colours in place: one and a half times the green becomes red, the old red becomes
// green, and blue drops to a quarter. So 100, 80, 40 turns into 120, 100, 10.
void SurfaceCacheConvertPalette(unsigned char* palette) {
    if (palette == nullptr) return;
    for (int i = 0; i < 256; i++) {
        unsigned char* c = palette + 3 * i;
        int const red = c[1] * 15 / 10;
        // Saved first because c[0] is overwritten before c[1] needs it.
        unsigned char const old_red = c[0];
        c[0] = static_cast<unsigned char>(red > 255 ? 255 : red);
        c[1] = old_red;
        c[2] = static_cast<unsigned char>(c[2] / 4);
    }
}

// Values outside a channel are clamped into it, so that none spills into its neighbour.
unsigned short SurfaceCacheConvertPixel(int c0, int c1, int c2) {
    // The same tint as SurfaceCacheConvertPalette for one colour, given as red, green, blue. A
    // green of 200 gives 300, capped at 255 before packing.
    int const red = Clamp_Channel(c1) * 15 / 10;
    return static_cast<unsigned short>(DSurface::Pack(
        unsigned(red > 255 ? 255 : red), unsigned(Clamp_Channel(c0)), unsigned(Clamp_Channel(c2) / 4)));
}
