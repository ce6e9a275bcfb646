// The map preview's picture. Each visible cell becomes two side by side pixels at its isometric
// place, columns of 60 and rows of 30 map pixels; the picture starts at the smallest column and row.
#include "lobby/mappreview.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/lzo.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "frontend/artsets.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/textprint.h"
#include "graphics/videomode.h"
#include "frontend/loadprog.h"
#include "houses/house.h"
#include "ownerdraw/layout.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"

namespace {

// Preview_Bounds and Create_Preview must use this same test. A cell counted in one and not the
// other would shift the picture or fall outside it.
bool Visible(CellClass const& cell) {
#if TV2_EDITION_QM
    return Map.In_Local_Radar(cell.CellID, false);
#else
    return Map.In_Radar(cell.CellID);
#endif
}

// Packs a colour into the 16-bit form the surface holds, so it can be compared and blended with
// the cell's own pixels.
unsigned short Pixel_Of(RGBClass const& colour) {
    return static_cast<unsigned short>(DSurface::Pack(colour.Red, colour.Green, colour.Blue));
}

// The picture's pixels held locked for a whole pass and read and written in place: a pixel call
// of its own locks and checks the surface each time, most of a pass's cost.
class Preview_Pixels {
public:
    // Only a surface of two bytes a pixel is locked. With any other depth, or when Lock gives
    // null, Bits stays null and Put and Get go through the surface's pixel calls.
    explicit Preview_Pixels(DSurface& image)
        : Image(image), Width(image.Get_Width()), Height(image.Get_Height()) {
        if (image.Bytes_Per_Pixel() == 2) Bits = static_cast<unsigned char*>(image.Lock(Point2D{0, 0}));
        if (Bits != nullptr) Pitch = image.Stride();
    }
    // The lock lasts as long as the object, so the scope of a Preview_Pixels decides how long the
    // picture stays locked. Unlock is called only when the constructor got a pointer.
    ~Preview_Pixels() {
        if (Bits != nullptr) Image.Unlock();
    }
    // A copy would unlock the same surface a second time.
    Preview_Pixels(Preview_Pixels const&) = delete;
    Preview_Pixels& operator=(Preview_Pixels const&) = delete;

    void Put(int x, int y, unsigned short pixel) {
        // Callers rely on this clipping: a start square at the picture's left or top edge begins
        // at -1, and its outside pixels are dropped here.
        if (x < 0 || y < 0 || x >= Width || y >= Height) return;
        if (Bits == nullptr) {
            Image.Put_Pixel(Point2D{x, y}, pixel);
            return;
        }
        // Pitch is the row length in bytes and can exceed Width * 2, so rows are stepped by it and
        // only x is scaled by the pixel size.
        std::memcpy(Bits + size_t(y) * size_t(Pitch) + size_t(x) * 2, &pixel, 2);
    }
    unsigned Get(int x, int y) const {
        // A place outside the picture reads as 0, which is black.
        if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
        if (Bits == nullptr) return unsigned(Image.Get_Pixel(Point2D{x, y}));
        unsigned short pixel = 0;
        std::memcpy(&pixel, Bits + size_t(y) * size_t(Pitch) + size_t(x) * 2, 2);
        return pixel;
    }

private:
    DSurface& Image;
    int Width;
    int Height;
    // Null means that the surface is not locked by this object, and Pitch is then unused.
    unsigned char* Bits = nullptr;
    int Pitch = 0;
};

// The block size is shared by the packing, the unpacking and the room estimate, so the three
// change together.
constexpr int PREVIEW_LZO_BLOCK = 8192;
// Three little-endian 32-bit numbers: width, height and palette count.
constexpr int PREVIEW_PALETTED_HEADER = 12;

// A division whose zero divisor gives 0, truncating toward zero as the game's arithmetic does.
int Preview_Divide(long long a, long long b) {
    // Empty pictures and maps with no width or height come through here, so the zero case keeps
    // the drawing code free of checks of its own.
    return b == 0 ? 0 : int(a / b);
}

// The packed form of `raw` bytes can exceed them: LZO's own bound plus a block header each block.
int Preview_Packed_Room(long long raw) {
    // The added one covers a last, partly filled block. For 30000 raw bytes there are 4 blocks,
    // and the room is 30000 + 1875 + 64 + 3 + 32 = 31974.
    long long const blocks = raw / PREVIEW_LZO_BLOCK + 1;
    return int(raw + raw / 16 + 64 + 3 + blocks * 8);
}

void Preview_Put_Le32(unsigned char* at, int value) {
    // Unsigned shifts fix the byte order whatever the machine's own: 300 is stored as 2C 01 00 00.
    unsigned const v = unsigned(value);
    for (int i = 0; i < 4; i++) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

int Preview_Get_Le32(unsigned char const* at) {
    unsigned v = 0;
    for (int i = 0; i < 4; i++) v |= unsigned(at[i]) << (8 * i);
    // The top bit survives as the sign, so a stored FF FF FF FF comes back as -1 and
    // Create_Preview_Surface can refuse it as negative.
    return int(v);
}

// `image` scaled into `target` at `to`, each target pixel the source pixel its place maps back to.
void Preview_Scaled_Copy(Surface& target, TRect<int> const& to, DSurface& image) {
    int const iw = image.Get_Width();
    int const ih = image.Get_Height();
    if (to.Width <= 0 || to.Height <= 0 || iw <= 0 || ih <= 0) return;
    TRect<int> const clip = target.Get_Rect();
    for (int y = 0; y < to.Height; y++) {
        int const ty = to.Y + y;
        // Clipping is done on each target pixel and not by shrinking `to`, so a partly hidden
        // picture keeps its scale and position.
        if (ty < clip.Y || ty >= clip.Y + clip.Height) continue;
        int const sy = int((long long)y * ih / to.Height);
        for (int x = 0; x < to.Width; x++) {
            int const tx = to.X + x;
            if (tx < clip.X || tx >= clip.X + clip.Width) continue;
            // Rounding down keeps the source column below iw. With a source 100 wide and a target
            // 40 wide, the last column 39 reads column 97. The long long product cannot overflow
            // before the division.
            int const sx = int((long long)x * iw / to.Width);
            target.Put_Pixel(Point2D{tx, ty}, image.Get_Pixel(Point2D{sx, sy}));
        }
    }
}

#if TV2_EDITION_QM
// The visible cells' smallest preview column and row, as the picture was made from them.
MapPreviewClass::Bounds Preview_Visible_Bounds() {
    // DrawMap needs the origin that Create_Preview used, and the picture does not store it, so it
    // is worked out again from the map.
    return MapPreviewClass::Preview_Bounds(Visible);
}
#endif

} // namespace

MapPreviewClass::~MapPreviewClass() {
    delete Image;
}

Point2D MapPreviewClass::Cell_To_Preview_Pixel(Cell const& cell) {
    int px = 0;
    int py = 0;
    // A cell is 256 leptons wide, so adding 128 takes its centre.
    Tactical::Lepton_To_Map_Pixel(cell.X * 256 + 128, cell.Y * 256 + 128, px, py);
    return Point2D{px / 60, py / 30};
}

MapPreviewClass::Bounds MapPreviewClass::Preview_Bounds(bool (*shown)(CellClass const& cell)) {
    Bounds bounds;
    // The walk uses the iterator held in Map, so it has to be reset first, and `shown` must not
    // start a walk of its own.
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!shown(*cell)) continue;
        Point2D const at = Cell_To_Preview_Pixel(cell->CellID);
        bounds.MinX = std::min(bounds.MinX, at.X);
        bounds.MinY = std::min(bounds.MinY, at.Y);
        bounds.MaxX = std::max(bounds.MaxX, at.X);
        bounds.MaxY = std::max(bounds.MaxY, at.Y);
    }
    return bounds;
}

// Runs over the map twice: once to find the extent of the visible cells, then to colour them, each
// at its place less the smallest column and row. The start squares come last so that no cell
// paints over them. Any former picture is replaced.
void MapPreviewClass::Create_Preview() {
    Bounds const bounds = Preview_Bounds(Visible);
    int const min_column = bounds.MinX;
    int const min_row = bounds.MinY;
    delete Image;
    Image = nullptr;
    // No visible cell leaves the minima above the maxima: an empty picture.
    int const width = std::max(0, 2 * (bounds.MaxX - min_column));
    int const height = std::max(0, bounds.MaxY - min_row);
    Image = new DSurface(width, height, 1);
    Image->Fill(0);
    if (width == 0 || height == 0) return;

    // Holds the picture locked until the function returns, through both the cells and the start
    // squares.
    Preview_Pixels pixels(*Image);
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!Visible(*cell)) continue;
        unsigned char flag = 0;
        // One call gives both pixels of the cell: the left in the high 16 bits, the right in the
        // low 16.
        unsigned const pair = cell->Preview_Cell_Color(flag, false);
        unsigned short left = static_cast<unsigned short>(pair >> 16);
        unsigned short right = static_cast<unsigned short>(pair);
        // The index is checked against the type list at both ends, so a cell with no overlay or an
        // unknown one gives null and falls through to the terrain test.
        OverlayTypeClass const* overlay =
            cell->OverlayTypeIndex >= 0 && cell->OverlayTypeIndex < OverlayTypes.Count()
                ? OverlayTypes[cell->OverlayTypeIndex]
                : nullptr;
        if (overlay != nullptr) {
            unsigned short const radar = Pixel_Of(overlay->Get_Radar_Color(cell->OverlayData));
#if TV2_EDITION_QM
            unsigned short const own = Pixel_Of(overlay->RadarColor);
#endif
            // This kind of overlay is blended over the ground instead of replacing it, more
            // strongly as OverlayData grows: 1 gives 25, 3 gives 50, and 5 or more gives 75.
            if (overlay->IsVerdite) {
#if TV2_EDITION_QM
                unsigned short const tint = own > 5 ? own : radar;
#else
                unsigned short const tint = radar;
#endif
                int const strength = cell->OverlayData < 2 ? 25 : cell->OverlayData < 5 ? 50 : 75;
                left = DSurface::Blend_Pixel(tint, left, strength);
                right = DSurface::Blend_Pixel(tint, right, strength);
            } else {
#if TV2_EDITION_QM
                // The colour for the cell's overlay data comes first, then the type's own colour.
                // When the first packs to less than 6 and the second to 0, the ground's pixels
                // stay.
                if (radar >= 6) {
                    left = right = radar;
                } else if (own != 0) {
                    left = right = own;
                }
#else
                // A radar colour of 0 counts as none and leaves the ground showing.
                if (radar != 0) left = right = radar;
#endif
            }
        } else if (cell->OccupierPtr != nullptr && cell->OccupierPtr->Fetch_RTTI() == RTTI_TERRAIN) {
            // The type test before this is what allows the cast. Terrain is looked at only where
            // the cell has no overlay.
            auto const* terrain = static_cast<TerrainClass const*>(cell->OccupierPtr);
            if (terrain->Class != nullptr) {
                unsigned short const tint = Pixel_Of(terrain->Class->RadarColor);
                left = DSurface::Blend_Pixel(tint, left, 75);
                right = DSurface::Blend_Pixel(tint, right, 75);
            }
        }
#if TV2_EDITION_QM
        // Black is kept for the background, so a visible cell with either half black becomes grey
        // in both halves.
        if (left == 0 || right == 0)
            left = right = static_cast<unsigned short>(DSurface::Pack(128, 128, 128));
#endif
        Point2D const at = Cell_To_Preview_Pixel(cell->CellID);
        // Columns are doubled because each cell fills two pixels; rows are not.
        int const x = 2 * (at.X - min_column);
        int const y = at.Y - min_row;
        pixels.Put(x, y, left);
        pixels.Put(x + 1, y, right);
    }

    unsigned short const red = static_cast<unsigned short>(DSurface::Pack(240, 0, 0));
    // The first eight waypoints are the players' start places; unset ones are skipped.
    for (int waypoint = 0; waypoint < 8; waypoint++) {
        if (Scen == nullptr || !Scen->Is_Valid_Waypoint(waypoint)) continue;
        Point2D const at = Cell_To_Preview_Pixel(Scen->Get_Waypoint_Cell(waypoint));
        // The square starts one pixel left of and above the cell's pair. A start 10 columns and 5
        // rows from the origin has its pair at x 20 and 21, y 5, and its square covers x 19 to 22,
        // y 4 to 7.
        int const x = 2 * (at.X - min_column) - 1;
        int const y = at.Y - min_row - 1;
        for (int dy = 0; dy < 4; dy++)
            for (int dx = 0; dx < 4; dx++) pixels.Put(x + dx, y + dy, red);
    }
}

// Uses the picture already held, or makes one just for the writing and deletes it again, so the
// object ends in the state it began. Returns true only when pixels were packed; the size is
// written either way.
bool MapPreviewClass::Write_INI(HXINIClass& ini) {
    bool const made_here = Image == nullptr;
    if (made_here) Create_Preview();
    int const width = Image != nullptr ? Image->Get_Width() : 0;
    int const height = Image != nullptr ? Image->Get_Height() : 0;
    ini.Clear("Preview");
    ini.Put_Rect("Preview", "Size", TRect<int>(0, 0, width, height));

    // The packed pixels go to memory of their own: the hidden page the game packs into holds the
    // screen's picture, and a page too small (or none) would cut the stream.
    long long const raw = (long long)width * height * 3;
    int const room = Preview_Packed_Room(raw);
    // When this allocation fails, nothing is packed: the size is still stored and the result is
    // false.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size_t(room)]);
    int packed = 0;
    if (buffer != nullptr && raw > 0) {
        BufferPipe out(buffer.get(), room);
        LZOPipe lzo(COMPRESS, PREVIEW_LZO_BLOCK);
        // The packer passes its output on to the memory pipe, which must be attached before the
        // first Put.
        lzo.Put_To(out);
        Image->Lock(Point2D{0, 0});
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                // Pixels are stored as red, green, blue bytes, row by row from the top. Read_INI
                // takes them in the same order.
                unsigned const pixel = unsigned(Image->Get_Pixel(Point2D{x, y}));
                unsigned char const rgb[3] = {static_cast<unsigned char>(DSurface::Red_Of(pixel)),
                                              static_cast<unsigned char>(DSurface::Green_Of(pixel)),
                                              static_cast<unsigned char>(DSurface::Blue_Of(pixel))};
                packed += lzo.Put(rgb, 3);
            }
        }
        Image->Unlock();
        // The packer works in blocks, so the last partial block comes out only here. Without it
        // the end of the picture would be lost and `packed` would be too small.
        packed += lzo.Flush();
    }
    // Cleared even when nothing was packed, so pixels of an earlier picture cannot remain beside
    // the new size.
    ini.Clear("PreviewPack");
    if (packed > 0) ini.Put_UUBlock("PreviewPack", buffer.get(), packed);
    if (made_here) {
        delete Image;
        Image = nullptr;
    }
    return packed > 0;
}

// Replaces the picture with the stored one. A size with no readable pixel section still counts as
// success and leaves a black picture; false means that the size was refused or the packed stream
// ended early.
bool MapPreviewClass::Read_INI(HXINIClass& ini) {
    delete Image;
    Image = nullptr;
    TRect<int> const size = ini.Get_Rect("Preview", "Size", TRect<int>(0, 0, 0, 0));
    // The size comes from the file, so it is checked before anything is multiplied or allocated
    // with it.
    if (size.Width < 0 || size.Height < 0 || size.Width > MAX_SIDE || size.Height > MAX_SIDE) {
        std::fprintf(stderr, "preview: a stored picture of %d x %d is beyond %d x %d; none is read\n",
                     size.Width, size.Height, MAX_SIDE, MAX_SIDE);
        // An empty picture, not null: Blit_Preview then still clears its area, where null would
        // make it return with the old contents showing.
        Image = new DSurface(0, 0, 1);
        return false;
    }
    Image = new DSurface(size.Width, size.Height, 1);
    // Black is what shows wherever no pixel gets decoded.
    Image->Fill(0);
    long long const raw = (long long)size.Width * size.Height * 3;
    if (raw == 0) return true;
    // The packed stream of the stored size's pixels never needs more room than this.
    int const room = Preview_Packed_Room(raw);
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size_t(room)]);
    if (buffer == nullptr) return true;
    int const length = ini.Get_UUBlock("PreviewPack", buffer.get(), room);
    if (length <= 0) return true;
    BufferStraw in(buffer.get(), length);
    LZOStraw lzo(DECOMPRESS, PREVIEW_LZO_BLOCK);
    lzo.Get_From(in);
    Image->Lock(Point2D{0, 0});
    for (int y = 0; y < size.Height; y++) {
        for (int x = 0; x < size.Width; x++) {
            unsigned char rgb[3];
            // A stream that ends early keeps the rows decoded so far, with black below, and
            // reports false. The picture has to be unlocked on this way out too.
            if (lzo.Get(rgb, 3) < 3) {
                Image->Unlock();
                return false;
            }
            Image->Put_Pixel(Point2D{x, y}, int(DSurface::Pack(rgb[0], rgb[1], rgb[2])));
        }
    }
    Image->Unlock();
    return true;
}

// Reads only the front of a map file, up to its [Map] section, and hands that text to Read_INI.
// The preview sections must therefore stand before [Map]; a file without that section gives false
// and leaves the former picture in place.
bool MapPreviewClass::Read_INI_Preview(char const* name) {
    if (name == nullptr) return false;
    HXFileClass file(name);
    if (!file.Is_Available() || !file.Open(READ)) return false;
#if TV2_EDITION_QM
    {
        HXINIClass whole;
        // The start points need the whole file, so it is loaded in full here, apart from the
        // partial reads below.
        whole.Load(file, true);
        if (Scen != nullptr) Scen->ReadStartPoints(whole);
    }
#endif
    int const size = file.Size();
    if (size <= 0) return false;
    // A 1000-byte file is tried with its first 250, 500, 750 and then 1000 bytes. A section name
    // split by one cut is found whole by the next, longer read.
    for (int fraction : {25, 50, 75, 100}) {
        int const want = int((long long)size * fraction / 100);
        std::vector<char> text(size_t(want) + 1, 0);
        // Each try starts over from the beginning, also after the full load has moved the file
        // position.
        file.Seek(0, SEEK_SET);
        int const got = std::max(0, file.Read(text.data(), want));
        // The zero ends the text for strstr; the buffer is one byte longer than the read to hold
        // it.
        text[size_t(got)] = 0;
        char const* const map = std::strstr(text.data(), "[Map]");
        if (map == nullptr) continue;
        // The text before the section, less its last character: the line feed of the blank line the
        // writer puts between sections.
        int const head = int(map - text.data());
        HXINIClass ini;
        // A straw of no size would read without bound.
        if (head > 1) {
            BufferStraw straw(text.data(), head - 1);
            ini.Load(straw, false);
        }
        // With no text before the section the INI is empty, so Read_INI makes a picture of no size
        // and returns true.
        return Read_INI(ini);
    }
    return false;
}

// A missing file leaves the former picture alone. Once the file is there the former picture is
// deleted, so a file that cannot be decoded, or is empty, leaves none.
bool MapPreviewClass::Read_PCX_Preview(char const* name) {
    if (name == nullptr) return false;
    HXFileClass file(name);
    if (!file.Is_Available()) return false;
    delete Image;
    Image = nullptr;
    // The generator writes a 16-bit picture; a paletted one (a player's or a host's file) is
    // taken through its own palette, since a plain copy would read past its narrower rows.
    PaletteClass palette;
    std::unique_ptr<BSurface> picture(Read_PCX_File(file, &palette));
    if (picture == nullptr || picture->Get_Width() == 0 || picture->Get_Height() == 0) return false;
    Image = new DSurface(picture->Get_Width(), picture->Get_Height(), 1);
    Image->Fill(0);
    // True for one-byte pixels going to a deeper surface. Such a pixel is an index and has to
    // become a colour first.
    bool const paletted = picture->Bytes_Per_Pixel() == 1 && Image->Bytes_Per_Pixel() != 1;
    for (int y = 0; y < picture->Get_Height(); y++)
        for (int x = 0; x < picture->Get_Width(); x++) {
            int pixel = picture->Get_Pixel(Point2D{x, y});
            if (paletted) {
                RGBClass const& colour = palette[pixel];
                pixel = int(DSurface::Pack(colour.Red, colour.Green, colour.Blue));
            }
            Image->Put_Pixel(Point2D{x, y}, pixel);
        }
    return true;
}

// Packs a half-size copy into one block: the 12-byte header, `count` palette entries of two bytes,
// then one index byte a pixel. The caller owns the block and frees it with delete[]. With no
// picture or a negative count the result is null and `size` is 0. Create_Preview_Surface reads
// this layout.
unsigned char* MapPreviewClass::Create_Paletted_Preview(int count, int& size) const {
    size = 0;
    if (Image == nullptr || count < 0) return nullptr;
    int const w = Image->Get_Width() / 2;
    int const h = Image->Get_Height() / 2;
    // The half-size copy, reduced to 4 bits a channel, and the count of each reduced colour.
    std::vector<int> reduced(size_t(w) * size_t(h));
    std::vector<int> histogram(4096, 0);
    {
        // The inner scope ends the lock as soon as the pixels are copied out.
        Preview_Pixels const pixels(*Image);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                // One pixel stands for each 2 by 2 square, its top left one; nothing is averaged.
                unsigned const pixel = pixels.Get(2 * x, 2 * y);
                // Each channel keeps its high four bits, red on top: red F0, green 80 and blue 30
                // give F83. There are 4096 such keys, the length of the histogram.
                int const key =
                    int((DSurface::Red_Of(pixel) & 0xF0) << 4 | (DSurface::Green_Of(pixel) & 0xF0) |
                        (DSurface::Blue_Of(pixel) & 0xF0) >> 4);
                reduced[size_t(y) * size_t(w) + size_t(x)] = key;
                histogram[size_t(key)]++;
            }
        }
    }
    std::vector<unsigned short> palette(size_t(count), 0);
    int used = 0;
    // Takes the most frequent colour left on each pass, and the lower key when two are equal. With
    // fewer colours than `count`, the loop ends early and the other entries stay 0.
    while (used < count) {
        int best = -1;
        for (int i = 0; i < 4096; i++)
            if (histogram[size_t(i)] > 0 && (best < 0 || histogram[size_t(i)] > histogram[size_t(best)]))
                best = i;
        if (best < 0) break;
        palette[size_t(used++)] = static_cast<unsigned short>(best);
        // A chosen colour is struck out, so it is not picked again.
        histogram[size_t(best)] = 0;
    }
    // For a picture of 100 by 50 and 256 colours the copy is 50 by 25, and the block takes 12 +
    // 512 + 1250 = 1774 bytes.
    size = PREVIEW_PALETTED_HEADER + 2 * count + w * h;
    unsigned char* const block = new unsigned char[size_t(size)];
    Preview_Put_Le32(block, w);
    Preview_Put_Le32(block + 4, h);
    Preview_Put_Le32(block + 8, count);
    for (int i = 0; i < count; i++) {
        block[PREVIEW_PALETTED_HEADER + 2 * i] = static_cast<unsigned char>(palette[size_t(i)]);
        block[PREVIEW_PALETTED_HEADER + 2 * i + 1] = static_cast<unsigned char>(palette[size_t(i)] >> 8);
    }
    unsigned char* const indices = block + PREVIEW_PALETTED_HEADER + 2 * count;
    // Each reduced colour's nearest entry, found once: the picture holds few of the 4096.
    std::vector<int> nearest(4096, -1);
    for (size_t p = 0; p < reduced.size(); p++) {
        int const key = reduced[p];
        if (nearest[size_t(key)] >= 0) {
            indices[p] = static_cast<unsigned char>(nearest[size_t(key)]);
            continue;
        }
        int const r = (key >> 8 & 0xF) * 16, g = (key >> 4 & 0xF) * 16, b = (key & 0xF) * 16;
        int best = 0;
        // Larger than any real distance, which is at most 3 * 240 = 720, so the first entry is
        // always taken to begin with.
        int best_distance = 65535;
        for (int i = 0; i < count; i++) {
            int const c = palette[size_t(i)];
            int const distance = std::abs((c >> 8 & 0xF) * 16 - r) + std::abs((c >> 4 & 0xF) * 16 - g) +
                                 std::abs((c & 0xF) * 16 - b);
            if (distance < best_distance) {
                best_distance = distance;
                best = i;
                // No later entry can beat an exact match.
                if (distance == 0) break;
            }
        }
#if TV2_EDITION_QM
        // The index must fit one byte: an entry past 255 is replaced by entry 0.
        nearest[size_t(key)] = best > 255 ? 0 : best;
#else
        // The index must fit one byte, so only its low eight bits are kept.
        nearest[size_t(key)] = best & 0xFF;
#endif
        indices[p] = static_cast<unsigned char>(nearest[size_t(key)]);
    }
    return block;
}

// Turns a block made by Create_Paletted_Preview back into a picture. A refused block leaves an
// empty picture, not the former one.
void MapPreviewClass::Create_Preview_Surface(unsigned char const* block, int length) {
    delete Image;
    Image = new DSurface(0, 0, 1);
    if (block == nullptr || length < PREVIEW_PALETTED_HEADER) {
        std::fprintf(stderr, "preview: a paletted picture of %d bytes has no header; none is shown\n",
                     length);
        return;
    }
    int const w = Preview_Get_Le32(block);
    int const h = Preview_Get_Le32(block + 4);
    int const n = Preview_Get_Le32(block + 8);
    bool const sized = w >= 0 && h >= 0 && n >= 0 && w <= MAX_SIDE && h <= MAX_SIDE && n <= MAX_COLOURS;
    // The length must match the header exactly, since the loops below rely on it to stay inside
    // the block. The sides and the count are limited first, and the sum is done in long long so it
    // cannot wrap.
    if (!sized || (long long)PREVIEW_PALETTED_HEADER + 2LL * n + (long long)w * h != length) {
        std::fprintf(stderr,
                     "preview: a paletted picture of %d bytes says %d x %d in %d colours; none is shown\n",
                     length, w, h, n);
        return;
    }
    delete Image;
    Image = new DSurface(w, h, 1);
    Image->Fill(0);
    unsigned char const* const palette = block + PREVIEW_PALETTED_HEADER;
    unsigned char const* const indices = palette + 2 * n;
    Image->Lock(Point2D{0, 0});
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            int index = indices[size_t(y) * size_t(w) + size_t(x)];
            // An index past the palette is the first colour.
            if (index >= n) index = 0;
            // Entries are low byte first. A block with no palette gives black everywhere.
            unsigned const c = n > 0 ? unsigned(palette[2 * index] | palette[2 * index + 1] << 8) : 0u;
            // Only four bits a channel were kept, so full brightness comes back as 15 * 16 = 240.
            Image->Put_Pixel(Point2D{x, y},
                             int(DSurface::Pack((c >> 8 & 0xF) * 16, (c >> 4 & 0xF) * 16, (c & 0xF) * 16)));
        }
    }
    Image->Unlock();
}

// Draws the picture into AlternateSurface, centred in the rectangle of control `area` and as large
// as fits with its proportions kept.
void MapPreviewClass::Blit_Preview(HWND window, int area) {
    // Marks the whole window as painted, so Windows does not go on asking for a repaint.
    ValidateRect(window, nullptr);
    if (Image == nullptr || AlternateSurface == nullptr) return;
    RECT box{};
    OwnerDraw_GetRectangle(GetDlgItem(window, area), &box);
    int const x = box.left, y = box.top, w = box.right - box.left, h = box.bottom - box.top;
    int const iw = Image->Get_Width(), ih = Image->Get_Height();
    // The scale is in thousandths, the smaller of the two fits. An area of 200 by 150 and a
    // picture of 160 by 100 give 1250 and 1500, so 1250 is used and the picture is drawn 200 by
    // 125.
    int const k = std::min(Preview_Divide((long long)w * 1000, iw), Preview_Divide((long long)h * 1000, ih));
    int const dw = Preview_Divide((long long)iw * k, 1000);
    int const dh = Preview_Divide((long long)ih * k, 1000);
    // Dividing by -2000 gives minus half the drawn size, which moves the corner back from the
    // area's centre.
    int const ox = x + w / 2 + Preview_Divide((long long)iw * k, -2000);
    int const oy = y + h / 2 + Preview_Divide((long long)ih * k, -2000);
    // Clears the whole area, so the strips beside the picture hold nothing from an earlier,
    // differently shaped one.
    AlternateSurface->Fill_Rect(TRect<int>(x, y, w, h), 0);
    Preview_Scaled_Copy(*AlternateSurface, TRect<int>(ox, oy, dw, dh), *Image);
#if TV2_EDITION_QM
    // Without one to eight start points the picture is left as it is, with no numbered markers.
    if (Scen == nullptr || Scen->NumberStartingPoints < 1 || Scen->NumberStartingPoints > 8) return;
    // Loaded once and kept for the program's life, as the game keeps it.
    static ShapeSet* const marker = Load_Art_Shape("STARTBUT.SHP");
    ColorScheme* const yellow = Fetch_Scheme_By_Name("Yellow", 1);
    for (int i = 1; i <= Scen->NumberStartingPoints; i++) {
        Point2D const at = Scen->HeaderWaypoints[i - 1];
        // The start point's place is taken as a share of the map's width in thousandths, then
        // applied to the drawn width. A point 30 into a width of 120 is 250, which on 200 pixels
        // is 50 from the picture's left.
        int const mx =
            ox +
            Preview_Divide(
                (long long)dw * Preview_Divide((long long)(at.X - Scen->StartX) * 1000, Scen->Width), 1000);
        int const my =
            oy +
            Preview_Divide(
                (long long)dh * Preview_Divide((long long)(at.Y - Scen->StartY) * 1000, Scen->Height), 1000) -
            6;
        // The number below is printed even when the marker's shape or drawer is not there.
        ConvertClass* const drawer = Get_Drawer();
        if (marker != nullptr && drawer != nullptr)
            Draw_Shape(*AlternateSurface, *drawer, marker, 0, Point2D{mx - 9, my},
                       AlternateSurface->Get_Rect(), ShapeFlags_Type(0x400), nullptr, 0, ZGRADIENT_0, 1000);
        char16_t number[8];
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d", i);
        for (int c = 0; c < 8; c++) number[c] = char16_t(digits[c]);
        Point2D const text_at{mx - 2, my};
        Fancy_Text_Print(number, AlternateSurface, nullptr, &text_at, yellow, 8, 0x19);
    }
#endif
}

#if TV2_EDITION_QM
// Draws the picture with a marker in the owner's colour at each taken start place. It changes the
// held picture: the red squares are blacked out in Image itself and stay so until it is made
// again.
void MapPreviewClass::DrawMap(Surface& target) {
    if (Image == nullptr || Scen == nullptr) return;
    Bounds const bounds = Preview_Visible_Bounds();
    int valid = 0;
    for (int waypoint = 0; waypoint < 8; waypoint++) valid += Scen->Is_Valid_Waypoint(waypoint) ? 1 : 0;
    // The red start squares Create_Preview drew go: the owners' markers stand there instead.
    Preview_Pixels erase(*Image);
    for (int i = 0; i < valid; i++) {
        if (!Scen->Is_Valid_Waypoint(i)) continue;
        Point2D const at = Cell_To_Preview_Pixel(Scen->Get_Waypoint_Cell(i));
        // The same offsets as in Create_Preview, so exactly the drawn square is covered.
        int const x = 2 * (at.X - bounds.MinX) - 1;
        int const y = at.Y - bounds.MinY - 1;
        for (int dy = 0; dy < 4; dy++)
            for (int dx = 0; dx < 4; dx++) erase.Put(x + dx, y + dy, 0);
    }
    // The place and size on the screen depend on the video mode's width; this one serves every
    // width not named below.
    TRect<int> box(385, 270, 200, 200);
    if (VideoModeWidth == Base_Screen_Width) {
        box = TRect<int>(499, 379, 216, 166);
    } else if (VideoModeWidth == WideScreenThreshold) {
        box = TRect<int>(570, 424, 300, 260);
    }
    // Everything is put together off screen first, so the markers are clipped to the box and not
    // to the whole target.
    BSurface scaled(box.Width, box.Height, 2);
    scaled.Fill(0);
    int const iw = Image->Get_Width(), ih = Image->Get_Height();
    int const k = std::min(Preview_Divide((long long)box.Width * 1000, iw),
                           Preview_Divide((long long)box.Height * 1000, ih));
    int const mx = (box.Width - Preview_Divide((long long)iw * k, 1000)) / 2;
    int const my = (box.Height - Preview_Divide((long long)ih * k, 1000)) / 2;
    // Taken from the margins and not from the scale, so an odd pixel left over goes to the
    // picture. In a box of 200 by 200, a picture of 160 by 100 scales to a height of 125; the
    // margin is 37 and the height becomes 126.
    int const dw = box.Width - 2 * mx, dh = box.Height - 2 * my;
    Preview_Scaled_Copy(scaled, TRect<int>(mx, my, dw, dh), *Image);
    ShapeSet* marker = Load_Art_Shape("mmpb.shp");
    for (int i = 0; i < valid; i++) {
        if (!Scen->Is_Valid_Waypoint(i) || marker == nullptr) continue;
        int const owner = Scen->StartPositionHouses[i];
        // A start place that no house holds gets no marker.
        if (owner < 0 || owner >= Houses.Count() || Houses[owner] == nullptr) continue;
        int const scheme = Houses[owner]->ColorScheme;
        // The marker is drawn through the house's colour scheme, so a scheme out of range or
        // without a drawer is skipped.
        if (scheme < 0 || scheme >= ColorSchemes.Count() || ColorSchemes[scheme]->Drawer == nullptr) continue;
        Point2D const at = Cell_To_Preview_Pixel(Scen->Get_Waypoint_Cell(i));
        // The column here is not doubled: it is measured against the map's width, in millionths,
        // and not against the picture's pixels. Column 30 of 120 with dw 200 gives 50, less 3 for
        // the marker's offset.
        int const px =
            mx +
            Preview_Divide((long long)dw *
                               Preview_Divide((long long)(at.X - bounds.MinX) * 1000000, Scen->Width),
                           1000000) -
            3;
        int const py =
            my +
            Preview_Divide((long long)dh *
                               Preview_Divide((long long)(at.Y - bounds.MinY) * 1000000, Scen->Height),
                           1000000) -
            2;
        Draw_Shape(scaled, *ColorSchemes[scheme]->Drawer, marker, 0, Point2D{px, py}, scaled.Get_Rect(),
                   ShapeFlags_Type(0x400), nullptr, 0, ZGRADIENT_0, 1000);
    }
    // This shape is loaded on each call, so it is released here, unlike the start marker
    // Blit_Preview keeps.
    if (marker != nullptr) Free_Art_Shape(marker);
    target.Fill_Rect(box, 0);
    for (int y = 0; y < box.Height; y++)
        for (int x = 0; x < box.Width; x++)
            target.Put_Pixel(Point2D{box.X + x, box.Y + y}, scaled.Get_Pixel(Point2D{x, y}));
}
#endif
