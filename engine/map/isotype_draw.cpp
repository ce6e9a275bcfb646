// Tile types on screen: a cell image drawn lit and depth-tested through the drawers of each tint,
// the cell image as palette indices, cliff shadows, preview colours and the tile geometry.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "display/tactical.h"
#include "effects/lightsrc.h"
#include "foundation/globals.h"
#include "foundation/point.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/lightremap.h"
#include "graphics/shape.h"
#include "graphics/spans.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"

// Draws one cell of a tile into a 16-bit surface, packs cells as palette indices, and answers the
// shadow, preview and geometry questions about them. Draw_Tile picks the variant and the cell
// record, works out a depth base, clips the diamond and the extra image separately, and hands each
// to a row loop. Those loops share span tables built on the first draw, and they treat the depth
// and alpha buffers as rings that may wrap in mid-row. TileDrawers owns the light converters;
// cells keep bare pointers to them, so emptying the list means clearing those pointers too.
DynamicVectorClass<LightConvertClass*> TileDrawers;

namespace {

constexpr int MASK_W = ISO_TILE_PIXEL_W;
constexpr int MASK_H = ISO_TILE_PIXEL_H;
// The box is 30 rows high but the diamond fills only 29; the last row is blank and has no image
// bytes.
constexpr int DIAMOND_ROWS = 29;
constexpr char MASK_PIXEL = char(0xDB);

// The diamond widens by two columns on each side down to row 14, then narrows again: row 0 starts
// at column 28, row 14 at 0 and row 28 at 28.
constexpr int Row_Start(int r) {
    return r <= 14 ? 28 - 2 * r : 2 * (r - 14);
}
// Matches Row_Start: 4 pixels in row 0, 60 in row 14, 56 in row 15 and 4 in row 28. Rows 0 to 14
// hold 480 pixels and rows 15 to 28 hold 420, which makes the 900 of an image.
constexpr int Row_Count(int r) {
    return r <= 14 ? 4 + 4 * r : (r <= 28 ? 116 - 4 * r : 0);
}

struct TileMask {
    char Text[MASK_W * MASK_H];
    int RowBases[MASK_H];
};

constexpr TileMask Build_Mask() {
    TileMask mask{};
    int base = 0;
    for (int r = 0; r < MASK_H; ++r) {
        mask.RowBases[r] = base;
        for (int c = 0; c < MASK_W; ++c) {
            bool const inside = r < DIAMOND_ROWS && c >= Row_Start(r) && c < Row_Start(r) + Row_Count(r);
            mask.Text[r * MASK_W + c] = inside ? MASK_PIXEL : ' ';
        }
        // The blank last row adds nothing, so its base is the total of all the rows before it.
        if (r < DIAMOND_ROWS) base += Row_Count(r);
    }
    return mask;
}

constexpr TileMask TheMask = Build_Mask();
// The diamond as text, row by row: 0xDB inside, a blank outside.
char const (&_tilemask)[MASK_W * MASK_H] = TheMask.Text;
// Where each row of the diamond starts among the 900 image bytes; the last entry is 900.
int const (&_iso_row_bases)[MASK_H] = TheMask.RowBases;
// Image bytes are packed without the blanks, so a change to the row formulas that altered the
// total would shift every offset into a tile file.
static_assert(TheMask.RowBases[MASK_H - 1] == ISO_TILE_PIXELS, "the diamond holds 900 pixels");

// Per row and first visible column: the pixels skipped before the diamond and the first image
// byte drawn; per last visible column too: the pixels drawn.
unsigned char _iso_start_cols[DIAMOND_ROWS * MASK_W];
// Sixteen bits are needed because offsets run to 900 and beyond, while the start and run tables
// never exceed 60 and fit in a byte.
unsigned short _iso_row_offsets[DIAMOND_ROWS * MASK_W];
unsigned char _iso_run_lengths[MASK_W * DIAMOND_ROWS * MASK_W];
bool IsoSpanTablesBuilt = false;

// Works out, for each row and each pair of first and last visible columns, what clipping leaves of
// the diamond, so that the draw loops need no edge tests. Row 0 covers columns 28 to 31: with
// first column 30 and last column 59 the skip is 0, the image offset 2 and the run 2.
void Build_Span_Tables() {
    for (int r = 0; r < DIAMOND_ROWS; ++r) {
        char const* row = &_tilemask[r * MASK_W];
        int s = 0, n = 0;
        while (s < MASK_W && row[s] == ' ') ++s;
        if (s == MASK_W) s = 0;
        while (s + n < MASK_W && row[s + n] != ' ') ++n;
        for (int c = 0; c < MASK_W; ++c) {
            // Diamond pixels lost to the left clip; they move the image offset forward and shorten
            // the run.
            int const in = c - s > 0 ? c - s : 0;
            _iso_start_cols[r * MASK_W + c] = static_cast<unsigned char>(s - c > 0 ? s - c : 0);
            _iso_row_offsets[r * MASK_W + c] = static_cast<unsigned short>(_iso_row_bases[r] + in);
            for (int e = 0; e < MASK_W; ++e) {
                // Diamond pixels lost to the right clip. In row 0 a last visible column of 30 cuts
                // one pixel, leaving 3 of the 4.
                int const cut = s + n - 1 - e > 0 ? s + n - 1 - e : 0;
                int const run = n - in - cut;
                // The last column is the outermost index, so a draw fixes it once and then moves
                // 60 entries per row. A run that clipping would make negative is stored as 0, and
                // the image offset beside it is then never read from.
                _iso_run_lengths[(e * DIAMOND_ROWS + r) * MASK_W + c] =
                    static_cast<unsigned char>(run > 0 ? run : 0);
            }
        }
    }
    IsoSpanTablesBuilt = true;
}

int32_t Read32(unsigned char const* at) {
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The range is symmetrical: the lowest result is -0x7FFFFFFF, not the smallest int.
int Clamp_Int(long long value) {
    return value < -0x7FFFFFFFLL ? -0x7FFFFFFF : (value > 0x7FFFFFFFLL ? 0x7FFFFFFF : int(value));
}

// Releases the remap table on every way out of a draw.
class RemapHold {
public:
    explicit RemapHold(int shades) : Table(AlphaLightingRemapInit.Init(shades)) {}
    ~RemapHold() { AlphaLightingRemapInit.Deinit(Table); }
    // A copy would release the same table a second time.
    RemapHold(RemapHold const&) = delete;
    RemapHold& operator=(RemapHold const&) = delete;
    AlphaLightingRemapClass* Table;
};

// A ring of 16-bit entries: a depth or alpha buffer, or one constant row when there is none.
struct Ring {
    unsigned short* At;
    unsigned short* Start;
    unsigned short* End;
    // Entries from one row to the next. Zero marks a constant row, which Real() tests and which
    // makes every row read the same entries.
    long RowStep;

    // A buffer that is null or has no storage yields the static row of 127s, so the loops can read
    // alpha without a null test.
    static Ring Of(ZBuffer const* buffer, Point2D const& point) {
        static unsigned short neutral_alpha[MASK_W + 4];
        if (buffer == nullptr || buffer->StoreStart == nullptr || buffer->StoreSize <= 0) {
            for (unsigned short& entry : neutral_alpha) entry = 127;
            return {neutral_alpha, neutral_alpha, neutral_alpha + MASK_W + 4, 0};
        }
        return {static_cast<unsigned short*>(buffer->Get_Buffer_Offset(point)),
                reinterpret_cast<unsigned short*>(buffer->StoreStart),
                reinterpret_cast<unsigned short*>(buffer->StoreEnd), buffer->Width};
    }
    bool Real() const { return RowStep != 0; }
    unsigned short* Step(unsigned short* p, long entries) const {
        long const size = End - Start;
        // The remainder takes the sign of its left side, so a step back past Start is brought into
        // range afterwards. In a ring of 100 entries, 95 plus 10 gives 5, and 5 minus 10 gives 95.
        long at = (p - Start + entries) % size;
        if (at < 0) at += size;
        return Start + at;
    }
    // Whether `rows` rows of `width` entries from At stay clear of the end.
    bool Holds(int rows, int width) const { return !Real() || End - At > RowStep * rows + width + 2; }
};

// Clips a box at (x, y) of width × rows to the window: the clip amounts and the last visible
// column; false when nothing is left.
struct Box {
    // After clipping, X, Y, Width and Rows describe the visible part. Left, Top and Last count
    // from the corner of the unclipped image, with Last equal to Left + Width - 1.
    int X, Y, Width, Rows, Left, Top, Last;
};

// Works in 64 bits so that coordinates near the int limits cannot overflow. A 60-wide box at x =
// -10 in a window from 0 to 40 becomes X 0, Width 40, Left 10, Last 49. The box is left unchanged
// when the result is false.
bool Clip_Box(Box& box, TRect<int> const& clip) {
    long long x = box.X, y = box.Y;
    long long width = box.Width, rows = box.Rows;
    long long left = 0, top = 0, last = box.Width - 1;
    if (x < clip.X) {
        width += x - clip.X;
        left = clip.X - x;
        x = clip.X;
    }
    if (y < clip.Y) {
        rows += y - clip.Y;
        top = clip.Y - y;
        y = clip.Y;
    }
    long long const right = static_cast<long long>(clip.X) + clip.Width;
    if (x + width > right) {
        long long const over = x + width - right;
        width -= over;
        // Only the right clip moves Last; the left clip shortens Width but leaves the last visible
        // column where it was.
        last -= over;
    }
    long long const bottom = static_cast<long long>(clip.Y) + clip.Height;
    if (y + rows > bottom) rows = bottom - y;
    if (width < 1 || rows < 1) return false;
    box = {int(x), int(y), int(width), int(rows), int(left), int(top), int(last)};
    return true;
}

// Two-stage lookup: the low byte of the alpha entry picks a remap entry, which is ORed with the
// palette index to address the colour table. Remap must already point at the 256-entry row for the
// tile's intensity.
struct Shade {
    unsigned short const* Table;
    unsigned short const* Remap;
    unsigned Entries; // of Table
    unsigned short Pixel(unsigned char index, unsigned short alpha) const {
        return Table[(Remap[alpha & 0xFF] | index) & 0xFFFF];
    }
};

// The diamond's rows; the surface rows are `stride` entries apart.
template <bool Depth, bool Wrap>
void Draw_Diamond(Box const& box, unsigned short* dst, long stride, Ring z, Ring a,
                  unsigned char const* image, unsigned char const* depth, int base, Shade const& shade) {
    // All three tables use 60 entries per row, so one offset for the clipped top and left serves
    // each of them; the run table is first advanced to the block of the last visible column.
    int const offset = box.Top * MASK_W + box.Left;
    unsigned char const* starts = _iso_start_cols + offset;
    unsigned short const* offsets = _iso_row_offsets + offset;
    unsigned char const* runs = _iso_run_lengths + box.Last * DIAMOND_ROWS * MASK_W + offset;
    unsigned short* zrow = z.At;
    unsigned short* arow = a.At;
    // The tables in registers: the stores below would otherwise reload them pixel by pixel.
    unsigned short const* const table = shade.Table;
    unsigned short const* const remap = shade.Remap;
    // The kernel handles whole rows with plain pointers, so it is taken only when depth is tested
    // and neither ring can wrap inside the box.
    auto const lit = Depth && !Wrap ? Span_Kernels().Lit_Depth16 : nullptr;
    for (int i = 0; i < box.Rows; ++i, starts += MASK_W, offsets += MASK_W, runs += MASK_W) {
        int const skip = *starts;
        int const count = *runs;
        unsigned char const* src = image + *offsets;
        unsigned short* out = dst + skip;
        if (!Wrap) {
            unsigned short const* ap = arow + skip;
            if (Depth) {
                unsigned char const* dsrc = depth + *offsets;
                unsigned short* zp = zrow + skip;
                int k = 0;
                if (lit != nullptr) {
                    lit(out, zp, ap, src, dsrc, count, unsigned(base), table, shade.Entries, remap);
                    // The kernel has done the whole row, so both loops below find nothing left.
                    k = count;
                }
                // Four pixels' bytes and entries in one load each: the lookups are what is left.
                for (; k + 4 <= count; k += 4) {
                    uint32_t depths, indices;
                    uint64_t held, alphas;
                    std::memcpy(&depths, dsrc + k, 4);
                    std::memcpy(&indices, src + k, 4);
                    std::memcpy(&held, zp + k, 8);
                    std::memcpy(&alphas, ap + k, 8);
                    for (int j = 0; j < 4; ++j) {
                        // The depth byte is added to the tile's base and cut to 16 bits. Smaller
                        // is nearer and a tie is drawn: with base 1000 and byte 20 the value is
                        // 1020, so a held 1020 is replaced and a held 1019 stays. The shifts take
                        // lane j as pixel k + j, which relies on little-endian loads.
                        unsigned const value = unsigned(base + int((depths >> (8 * j)) & 0xFF)) & 0xFFFF;
                        if ((unsigned(held >> (16 * j)) & 0xFFFF) >= value) {
                            out[k + j] =
                                table[(remap[(alphas >> (16 * j)) & 0xFF] | ((indices >> (8 * j)) & 0xFF)) &
                                      0xFFFF];
                            zp[k + j] = static_cast<unsigned short>(value);
                        }
                    }
                }
                // Takes the one to three pixels left over from the groups of four, with the same
                // test.
                for (; k < count; ++k) {
                    unsigned const value = unsigned(base + dsrc[k]) & 0xFFFF;
                    if (zp[k] >= value) {
                        out[k] = table[(remap[ap[k] & 0xFF] | src[k]) & 0xFFFF];
                        zp[k] = static_cast<unsigned short>(value);
                    }
                }
            } else {
                for (int k = 0; k < count; ++k) out[k] = table[(remap[ap[k] & 0xFF] | src[k]) & 0xFFFF];
            }
            // Plain pointer steps are valid here because the caller checked that the box stays
            // clear of the ring's end. Without depth the step is 0 on a null pointer, and a
            // constant alpha row also stays in place.
            zrow += z.RowStep;
            arow += a.RowStep;
        } else {
            // The skip itself may cross the end of a ring, so it goes through Step; within a run,
            // one subtraction per pixel is enough.
            unsigned short* ap = a.Real() ? a.Step(arow, skip) : arow + skip;
            unsigned short* zp = Depth ? z.Step(zrow, skip) : nullptr;
            unsigned char const* dsrc = Depth ? depth + *offsets : nullptr;
            for (int k = 0; k < count; ++k) {
                if (Depth) {
                    unsigned const value = unsigned(base + dsrc[k]) & 0xFFFF;
                    if (*zp >= value) {
                        out[k] = shade.Pixel(src[k], *ap);
                        *zp = static_cast<unsigned short>(value);
                    }
                    if (++zp >= z.End) zp -= z.End - z.Start;
                } else {
                    out[k] = shade.Pixel(src[k], *ap);
                }
                if (a.Real()) {
                    if (++ap >= a.End) ap -= a.End - a.Start;
                } else {
                    ++ap;
                }
            }
            // Without depth the ring is empty, and Step would divide by its size of zero.
            if (Depth) zrow = z.Step(zrow, z.RowStep);
            if (a.Real()) arow = a.Step(arow, a.RowStep);
        }
        dst += stride;
    }
}

// Every diamond pixel's depth entry becomes the farthest value.
void Wipe_Diamond(Box const& box, Ring z) {
    int const offset = box.Top * MASK_W + box.Left;
    unsigned char const* starts = _iso_start_cols + offset;
    unsigned char const* runs = _iso_run_lengths + box.Last * DIAMOND_ROWS * MASK_W + offset;
    unsigned short* zrow = z.At;
    for (int i = 0; i < box.Rows; ++i, starts += MASK_W, runs += MASK_W) {
        unsigned short* zp = z.Step(zrow, *starts);
        for (int k = 0; k < *runs; ++k) {
            *zp = 0xFFFF;
            if (++zp >= z.End) zp -= z.End - z.Start;
        }
        zrow = z.Step(zrow, z.RowStep);
    }
}

// The extra image: 0 is clear; the rest is drawn as the diamond is.
void Draw_Extra(Box const& box, int extra_width, unsigned short* dst, long stride, Ring z, Ring a,
                unsigned char const* image, unsigned char const* depth, int base, Shade const& shade) {
    // Extra images are full rectangles, so the clipped corner is found from the unclipped width,
    // and each later row is that same width further on.
    long const start = box.Left + static_cast<long>(extra_width) * box.Top;
    image += start;
    if (depth != nullptr) depth += start;
    unsigned short* zrow = z.At;
    unsigned short* arow = a.At;
    for (int i = 0; i < box.Rows; ++i) {
        unsigned short* zp = zrow;
        unsigned short* ap = arow;
        for (int k = 0; k < box.Width; ++k) {
            unsigned char const p = image[k];
            // A clear pixel changes neither colour nor depth, but the depth and alpha pointers
            // below must still advance to stay in step with the column.
            if (p != 0) {
                if (depth != nullptr) {
                    unsigned const value = unsigned(base + depth[k]) & 0xFFFF;
                    if (*zp >= value) {
                        dst[k] = shade.Pixel(p, *ap);
                        *zp = static_cast<unsigned short>(value);
                    }
                } else {
                    dst[k] = shade.Pixel(p, *ap);
                }
            }
            if (depth != nullptr && ++zp >= z.End) zp -= z.End - z.Start;
            if (a.Real()) {
                if (++ap >= a.End) ap -= a.End - a.Start;
            } else {
                ++ap;
            }
        }
        image += extra_width;
        // Without depth bytes the depth ring is empty and must not be stepped.
        if (depth != nullptr) {
            depth += extra_width;
            zrow = z.Step(zrow, z.RowStep);
        }
        if (a.Real()) arow = a.Step(arow, a.RowStep);
        dst += stride;
    }
}

} // namespace

// ---- Drawing a cell image. ----

void IsometricTileTypeClass::Draw_Tile(LightConvertClass* drawer, int icon, Surface& surface, int x, int y,
                                       TRect<int> const& clip, int level, int intensity, bool use_depth,
                                       int variant, bool wipe_depth) const {
    if (drawer == nullptr) return;
    IsometricTileTypeClass const* type = this;
    int steps = variant;
    // A number past the chain wraps round: with 3 variants, 5 selects the third image. With a
    // count of 0 the number is used as it is, and the walk ends at the last link; a negative
    // number stays on this type.
    if (type->VariantCount > 0 && steps > type->VariantCount - 1) steps %= type->VariantCount;
    for (int i = 0; i < steps && type->NextVariant != nullptr; ++i) type = type->NextVariant;

    // Held until the function returns, so each early return below also gives the table back.
    RemapHold remap(drawer->ShadeCount);
    if (remap.Table == nullptr) return;
    // Entries is counted in 16-bit units: 53 shades at 2 bytes a pixel give 53 * 256 = 13568. The
    // row from Alpha_Lighting_Row is scaled by 256 because the remap table has one entry per alpha
    // byte in each row.
    Shade const shade{static_cast<unsigned short const*>(drawer->ShadeTable),
                      remap.Table->Remap + Alpha_Lighting_Row(intensity) * 256,
                      unsigned(drawer->ShadeCount < 1 ? 1 : drawer->ShadeCount) * 128u *
                          unsigned(drawer->BytesPerPixel == 2 ? 2 : 1)};

    if (!IsoSpanTablesBuilt) Build_Span_Tables();

    unsigned char const* data = type->Tile_Data();
    if (surface.Bytes_Per_Pixel() != 2 || data == nullptr || shade.Table == nullptr) return;
    TileFileHeader header;
    // Copied out rather than cast, so the data need not be aligned for the struct.
    std::memcpy(&header, data, sizeof header);

    bool const depth_wanted = use_depth && DepthBuffer != nullptr && DepthBuffer->StoreStart != nullptr;
    int base = 0;
    if (depth_wanted) {
        // Depth falls as the tile's lower edge moves down the screen, so nearer rows win. The
        // unclipped y is used, which keeps the base independent of the window.
        long long const raw = static_cast<long long>(DepthBuffer->Area.Y) + DepthBuffer->DepthBase -
                              (static_cast<long long>(y) + header.CellPixelHeight);
        // Each height level brings the tile nearer by half a cell height. With a raw value of
        // 4870, a cell height of 30 and level 2, the base is 4870 - 30 = 4840.
        base = int((raw & 0xFFFF) - static_cast<long long>(header.CellPixelHeight) * level / 2);
    }

    long long const slots = static_cast<long long>(header.Width) * header.Height;
    // Any icon is folded into the slots, negative ones too: -1 in a 4-slot file becomes 3. With no
    // slots the modulo is skipped, and the range test that follows rejects the tile.
    long long const index = slots > 0 ? ((icon % slots) + slots) % slots : icon;
    if (index < 0 || index >= slots) return;
    TileCellHeader cell;
    unsigned char const* record = type->Cell_Record(int(index), &cell);
    if (record == nullptr) return;
    // This one flag also decides whether the extra image is depth-tested, so depth offsets are
    // used only when the cell declares them.
    bool const depth = depth_wanted && (cell.Flags & CELL_HAS_DEPTH) != 0;
    // The window is never wider than the surface, whatever the caller's rectangle.
    TRect<int> const window = Intersect(clip, surface.Get_Rect());
    // Destination pointers move in 16-bit pixels, hence half the stride.
    long const stride = surface.Stride() / 2;

    Box box{x, y, MASK_W, DIAMOND_ROWS, 0, 0, MASK_W - 1};
    if (window.Is_Valid() && Clip_Box(box, window)) {
        unsigned short* dst = static_cast<unsigned short*>(surface.Lock(Point2D{box.X, box.Y}));
        if (dst == nullptr) return;
        // The depth and alpha buffers are addressed from the top of the tactical view, the surface
        // from its own top, so only y is shifted.
        Point2D const at{box.X, box.Y - TacticalRect.Y};
        Ring const z = depth ? Ring::Of(DepthBuffer, at) : Ring{nullptr, nullptr, nullptr, 0};
        Ring const a = Ring::Of(AlphaBuffer, at);
        unsigned char const* image = record + CELL_HEADER_SIZE;
        unsigned char const* depths = depth ? record + cell.DepthOffset : nullptr;
        // A wipe replaces the drawing of the diamond: depth entries change and no pixel is
        // written.
        if (wipe_depth && depth) {
            Wipe_Diamond(box, z);
        } else if (depth) {
            // The fast loop steps plain pointers through both rings, so a possible wrap in either
            // one sends the tile to the slower loop.
            if (z.Holds(box.Rows, box.Width) && a.Holds(box.Rows, box.Width)) {
                Draw_Diamond<true, false>(box, dst, stride, z, a, image, depths, base, shade);
            } else {
                Draw_Diamond<true, true>(box, dst, stride, z, a, image, depths, base, shade);
            }
        } else if (a.Holds(box.Rows, box.Width)) {
            Draw_Diamond<false, false>(box, dst, stride, z, a, image, depths, base, shade);
        } else {
            Draw_Diamond<false, true>(box, dst, stride, z, a, image, depths, base, shade);
        }
        surface.Unlock();
    }
    // The extra image is outside a wipe. Reaching this point does not require a visible diamond,
    // so a tall extra image still shows when its diamond is clipped away.
    if (wipe_depth || (cell.Flags & CELL_HAS_EXTRA) == 0 || !window.Is_Valid()) return;

    // File positions are relative to the tile, so the cell's own X and Y are taken off: drawn at x
    // = 100 with ExtraX 40 and X 30, the image starts at 110. The sum is 64-bit and clamped
    // because all these fields come from the file.
    Box extra{Clamp_Int(static_cast<long long>(x) + cell.ExtraX - cell.X),
              Clamp_Int(static_cast<long long>(y) + cell.ExtraY - cell.Y),
              cell.ExtraWidth,
              cell.ExtraHeight,
              0,
              0,
              cell.ExtraWidth - 1};
    if (!Clip_Box(extra, window)) return;
    unsigned short* dst = static_cast<unsigned short*>(surface.Lock(Point2D{extra.X, extra.Y}));
    if (dst == nullptr) return;
    Point2D const at{extra.X, extra.Y - TacticalRect.Y};
    Ring const z = depth ? Ring::Of(DepthBuffer, at) : Ring{nullptr, nullptr, nullptr, 0};
    // Uses the same depth base as the diamond, so both sets of depth bytes share one scale. The
    // offsets count from the start of the cell record.
    Draw_Extra(extra, cell.ExtraWidth, dst, stride, z, Ring::Of(AlphaBuffer, at), record + cell.ExtraOffset,
               depth ? record + cell.ExtraDepthOffset : nullptr, base, shade);
    surface.Unlock();
}

// Fills the caller's width by height buffer with palette indices, 0 where nothing is drawn. A type
// without data gives a blank buffer and true; a hole or a buffer too small gives false. The buffer
// is cleared before those tests, and a false from inside the loops can leave it partly filled.
bool IsometricTileTypeClass::Get_Tile_Image(int icon, unsigned char** buffer, int width, int height) const {
    if (buffer == nullptr || *buffer == nullptr || width < 0 || height < 0) return false;
    unsigned char* out = *buffer;
    long long const room = static_cast<long long>(width) * height;
    std::memset(out, 0, size_t(room));
    unsigned char const* data = Tile_Data();
    if (data == nullptr) return true;
    TileCellHeader cell;
    unsigned char const* record = Cell_Record(icon, &cell);
    if (record == nullptr) return false;
    int tile_width = 0, tile_height = 0;
    Get_Tile_Pixel_Dimensions(icon, tile_width, tile_height);
    if (tile_width > width || tile_height > height) return false;
    TileFileHeader header;
    std::memcpy(&header, data, sizeof header);
    bool const extra = (cell.Flags & CELL_HAS_EXTRA) != 0;
    // The extra image starts in row 0 and the diamond moves down to make room: with Y 0 and ExtraY
    // -20 it begins in row 20. An extra image starting below the diamond's top gives a negative
    // row and is refused.
    long long const first_row = extra ? static_cast<long long>(cell.Y) - cell.ExtraY : 0;
    if (first_row < 0 || first_row >= height) return false;

    unsigned char const* image = record + CELL_HEADER_SIZE;
    // Advances only on mask pixels, because the image stores the diamond's rows back to back
    // without their blanks.
    int next = 0;
    for (long long r = 0; r < header.CellPixelHeight; ++r) {
        for (long long c = 0; c < header.CellPixelWidth; ++c) {
            // The mask holds the 60 × 30 box; anything a header claims beyond it is blank.
            bool const pixel = r < MASK_H && c < MASK_W && _tilemask[r * MASK_W + c] == MASK_PIXEL;
            if (!pixel) continue;
            long long const at = (first_row + r) * width + c;
            if (at < 0 || at >= room) return false;
            out[at] = image[next++];
        }
    }
    if (extra) {
        unsigned char const* pixels = record + cell.ExtraOffset;
        long long const column = static_cast<long long>(cell.ExtraX) - cell.X;
        for (long long r = 0; r < cell.ExtraHeight; ++r) {
            for (long long c = 0; c < cell.ExtraWidth; ++c) {
                unsigned char const p = pixels[r * cell.ExtraWidth + c];
                // Clear pixels leave the diamond beneath them visible; the rest overwrite it,
                // without a depth test.
                if (p == 0) continue;
                long long const at = r * width + column + c;
                if (at < 0 || at >= room) return false;
                out[at] = p;
            }
        }
    }
    return true;
}

// ---- The drawers. ----

LightConvertClass* IsometricTileTypeClass::Find_Or_Make_Drawer(int red, int green, int blue) {
    if (VisibleSurface == nullptr) return nullptr;
    // Neutral light skips both the clamping and the search, which starts at entry 1.
    if (red == 1000 && green == 1000 && blue == 1000 && TileDrawers.Count() > 0) return TileDrawers[0];
    // Clamping comes before the search so that tints which clamp to the same values share one
    // drawer.
    Clamp_Tile_RGB(red, green, blue);
    for (int i = 1; i < TileDrawers.Count(); ++i) {
        LightConvertClass* drawer = TileDrawers[i];
        if (drawer != nullptr && drawer->TintRed == red && drawer->TintGreen == green &&
            drawer->TintBlue == blue) {
            return drawer;
        }
    }
    // Dim tints get fewer shades: 600 each sums to 1800 and takes 27, while 1000 each sums to 3000
    // and takes 53.
    int const shades = red + green + blue < 2000 ? 27 : 53;
    LightConvertClass* drawer = new LightConvertClass(IsoTilePalette, GamePalette, *VisibleSurface, red,
                                                      green, blue, TileDrawers.Count() > 0, nullptr, shades);
    // The list keeps ownership; callers must not delete the result, which is valid until the
    // drawers are made again.
    TileDrawers.Add(drawer);
    return drawer;
}

void IsometricTileTypeClass::Init_Drawers() {
    // From here until the cells are cleared below, their Drawer pointers refer to deleted objects,
    // so nothing may draw in between.
    for (int i = 0; i < TileDrawers.Count(); ++i) delete TileDrawers[i];
    TileDrawers.Clear();
    // Without a visible surface there is nothing to draw on; cells make their drawers later.
    if (VisibleSurface != nullptr) {
        TileDrawers.Add(new LightConvertClass(IsoTilePalette, GamePalette, *VisibleSurface, 1000, 1000, 1000,
                                              false, nullptr, 53));
    }
    CellClass& dummy = MapClass::Invalid_Cell();
    dummy.Drawer = nullptr;
    dummy.Init_Drawer(nullptr, 0x10000, 0, 1000, 1000, 1000);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Drawer = nullptr;
}

// ---- Cliff shadows. ----

namespace {

using ShadowInfo = IsometricTileTypeClass::ShadowCasterInfo;

// Indexed by a tile's place in its set, with the same numbering as the receiver lists below; the
// two must change together. Only places 20 to 32 have a frame. Places 17 to 19 carry offsets but
// frame 0, so they draw nothing, and the last two entries are zero by default.
ShadowInfo const ShadowCasterCliffInfo[40] = {
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {0, 0, 30, 30},
    {0, 0, 30, 30},
    {0, 0, 30, 30},
    {1, 0, 30, 30},
    {1, 0, 30, 30},
    {2, 1, 60, 15},
    {3, 1, 60, 15},
    {4, 1, 60, 15},
    {5, 0, 90, 30},
    {6, 0, 60, 15},
    {7, 1, 30, 0},
    {8, 0, 60, 15},
    {9, 0, 60, 15},
    {10, 1, 0, -15},
    {11, 1, 0, -15},
    {12, 0, 60, 15},
    {},
    {},
    {},
    {},
    {},
};
// Indexed by the tile's place among the ten slope pieces; only places 4 and 6 cast a shadow.
ShadowInfo const ShadowCasterSlopeInfo[10] = {{}, {}, {}, {}, {13, 6, 48, 12}, {}, {14, 1, 48, 12},
                                              {}, {}, {}};

// The longest list has four cells plus its closing entry. A list of more than five cells would
// overrun its row.
constexpr int RECEIVER_SLOTS = 6;
struct ReceiverTable {
    Cell Lists[40][RECEIVER_SLOTS];
};

ReceiverTable Build_Receivers() {
    ReceiverTable table;
    for (auto& list : table.Lists) {
        // Places without receivers keep CELL_NONE as their only cell, with the end marker after
        // it.
        for (Cell& cell : list) cell = Cell(0x7FFF, 0x7FFF);
        list[0] = CELL_NONE;
    }
    // Gives every place from first to last, both included, the same cells and closes the list with
    // the 0x7FFF marker.
    auto set = [&](int first, int last, std::initializer_list<Cell> cells) {
        for (int d = first; d <= last; ++d) {
            int i = 0;
            for (Cell const& cell : cells) table.Lists[d][i++] = cell;
            table.Lists[d][i] = Cell(0x7FFF, 0x7FFF);
        }
    };
    set(20, 21, {Cell(0, -1), Cell(-1, -2)});
    set(22, 24, {Cell(-1, -3), Cell(0, -3)});
    set(25, 25, {Cell(0, -3)});
    set(26, 26, {Cell(0, -3), Cell(1, -3), Cell(-1, -3), Cell(-2, -3)});
    set(27, 27, {Cell(0, -3), Cell(-1, -3), Cell(-2, -3), Cell(-3, -2)});
    set(28, 29, {Cell(0, -3), Cell(-1, -3), Cell(-2, -3)});
    set(30, 31, {Cell(-2, -3)});
    set(32, 32, {Cell(0, -3)});
    return table;
}

// The place of a tile in the first shadow-caster set it belongs to, or -1.
int Shadow_Set_Index(int tile) {
    for (int first : IsometricTileTypeClass::ShadowCasterTiles) {
        // Each set covers 40 places: with a set starting at 200, tile 225 has place 25.
        int const d = tile - first;
        if (d >= 0 && d < 40) return d;
    }
    return -1;
}

} // namespace

// The table is built on the first call and shared, so callers only read the result. Null means the
// type is no caster or lies in none of the sets.
Cell const* IsometricTileTypeClass::Shadow_Caster_List() const {
    if (!IsShadowCaster) return nullptr;
    static ReceiverTable const receivers = Build_Receivers();
    int const d = Shadow_Set_Index(ArrayIndex);
    return d < 0 ? nullptr : receivers.Lists[d];
}

void IsometricTileTypeClass::Draw_Shadow_Caster(int icon, Surface* surface, Point2D point, TRect<int> clip,
                                                int z_adjust) const {
    ShadowInfo const* info = nullptr;
    // The test for -1 matters: without it a missing set would claim tiles 0 to 8. Slope pieces are
    // matched by number alone and need no IsShadowCaster flag.
    if (SlopeSetPieces != -1 && ArrayIndex >= SlopeSetPieces && ArrayIndex <= SlopeSetPieces + 9) {
        info = &ShadowCasterSlopeInfo[ArrayIndex - SlopeSetPieces];
    } else if (SlopeSetPieces2 != -1 && ArrayIndex >= SlopeSetPieces2 && ArrayIndex <= SlopeSetPieces2 + 9) {
        info = &ShadowCasterSlopeInfo[ArrayIndex - SlopeSetPieces2];
    } else if (IsShadowCaster) {
        int const d = Shadow_Set_Index(ArrayIndex);
        if (d >= 0) info = &ShadowCasterCliffInfo[d];
    }
    // A single cell of the tile carries the shadow; calls for its other icons end here.
    if (info == nullptr || info->Icon != icon || info->Frame == 0) return;
    if (surface == nullptr || CellShadowShapes == nullptr || TileDrawers.Count() == 0 ||
        TileDrawers[0] == nullptr)
        return;
    // Moves the point into the clip rectangle's coordinates and adds half a cell box. With point
    // (100, 50), the view and clip both at (0, 16) and offsets (90, 30), the result is (220, 95).
    Point2D const at{point.X + TacticalRect.X + info->XOffset - clip.X + 30,
                     point.Y + TacticalRect.Y + info->YOffset - clip.Y + 15};
    Draw_Shape(*surface, *TileDrawers[0], CellShadowShapes, info->Frame - 1, at, clip,
               ShapeFlags_Type(0x4601), nullptr, z_adjust, ZGRADIENT_0, 1000,
#if TV2_EDITION_QM
               0,
#endif
               nullptr);
}

void IsometricTileTypeClass::Clear_Z_Shapes() {
    // The reader owns these; forgetting them without freeing would leak them.
    delete[] reinterpret_cast<char const*>(CellShadowShapes);
    // Cleared so that a second call deletes only null, which does nothing.
    CellShadowShapes = nullptr;
    for (ShapeSet const*& shape : SlopeZShapes) {
        delete[] reinterpret_cast<char const*>(shape);
        shape = nullptr;
    }
}

// ---- Preview colours. ----

namespace {

// Levels 0 to 12, each with a left and a right colour.
constexpr int PREVIEW_STEPS = 13;

unsigned short Pixel_Of(RGBClass const& colour) {
    return static_cast<unsigned short>(DSurface::Pack(colour.Red, colour.Green, colour.Blue));
}

// A cell image without colours of its own shows as neutral grey.
unsigned short const* Neutral_Pair() {
    // Shared by all callers and rewritten on each call; nobody may free it.
    static unsigned short pair[2];
    pair[0] = pair[1] = Pixel_Of(RGBClass(60, 60, 60));
    return pair;
}

// Levels outside the table use its nearest end: -1 gives 0 and 20 gives 12.
int Preview_Step(int level) {
    return level < 0 ? 0 : (level >= PREVIEW_STEPS ? PREVIEW_STEPS - 1 : level);
}

} // namespace

// Replaces the old colours with one entry per slot. It reads ImageData directly, since Tile_Data()
// could start a load, and does nothing when no data is attached.
void IsometricTileTypeClass::Build_Preview_Tiles() {
    Free_Preview_Colors();
    unsigned char const* data = reinterpret_cast<unsigned char const*>(ImageData);
    if (data == nullptr) return;
    long long const slots = static_cast<long long>(Read32(data)) * Read32(data + 4);
    for (long long i = 0; i < slots; ++i) {
        TileCellHeader cell;
        if (Cell_Record(int(i), &cell) == nullptr) {
            // A hole still takes an entry, so that an icon remains the index into the list.
            PreviewColors.Add_Read(nullptr);
            continue;
        }
        unsigned short* colours = new unsigned short[2 * PREVIEW_STEPS];
        RGBClass left_bright, right_bright;
        left_bright.Set(cell.RadarLeft, 1.4f);
        right_bright.Set(cell.RadarRight, 1.4f);
        for (int j = 0; j < PREVIEW_STEPS; ++j) {
            // Runs from 0 at the lowest step to 1 at the highest, so step 6 lies halfway between
            // the radar colour and its bright form.
            float const t = float(double(j) / 12.0);
            RGBClass left, right;
            left.Lerp(cell.RadarLeft, left_bright, t);
            right.Lerp(cell.RadarRight, right_bright, t);
            colours[2 * j] = Pixel_Of(left);
            colours[2 * j + 1] = Pixel_Of(right);
        }
        // If the list cannot grow, the block is freed here because nothing else owns it. The list
        // then stays short, and the readers answer grey for the missing icons.
        if (!PreviewColors.Add_Read(colours)) {
            delete[] colours;
            return;
        }
    }
}

// Loads a demand-loaded tile first, since loading is what fills the colours. The result points at
// a left and right pair owned by the type, valid until the colours are rebuilt; level 3 begins at
// entry 6.
unsigned short const* IsometricTileTypeClass::Preview_Tile(int icon, int level) {
    if (ImageData == nullptr && IsDemandLoad) Load_Tile_Data();
    if (icon < 0 || icon >= PreviewColors.Count() || PreviewColors[icon] == nullptr) return Neutral_Pair();
    return PreviewColors[icon] + 2 * Preview_Step(level);
}

// Unlike Preview_Tile this never loads, so a tile whose file has not been read yet answers grey.
unsigned short IsometricTileTypeClass::Preview_Tile_Color(int icon, int level, bool right) const {
    if (icon < 0 || icon >= PreviewColors.Count() || PreviewColors[icon] == nullptr) return Neutral_Pair()[0];
    return PreviewColors[icon][2 * Preview_Step(level) + (right ? 1 : 0)];
}

// ---- Geometry. ----

bool IsometricTileTypeClass::Get_Tile_Pixel_Dimensions(int icon, int& width, int& height) const {
    unsigned char const* data = Tile_Data();
    // Without data the caller's width and height are left untouched.
    if (data == nullptr) return false;
    TileFileHeader header;
    std::memcpy(&header, data, sizeof header);
    width = header.CellPixelWidth;
    height = header.CellPixelHeight;
    TileCellHeader cell;
    if (Cell_Record(icon, &cell) != nullptr && (cell.Flags & CELL_HAS_EXTRA) != 0) {
        // The height grows by the rise of the extra image above the cell: 30 with Y 0 and ExtraY
        // -20 gives 50. The width does not take the extra image into account.
        height = Clamp_Int(static_cast<long long>(header.CellPixelHeight) + cell.Y - cell.ExtraY);
    }
    return true;
}

int IsometricTileTypeClass::Get_Y_Offset(int icon) const {
    unsigned char const* data = Tile_Data();
    if (data == nullptr || icon < 0) return 0;
    // Cell_Record would wrap an icon past the end onto another cell, so such an icon is turned
    // away first and gives 0.
    if (icon >= static_cast<long long>(Read32(data)) * Read32(data + 4)) return 0;
    TileCellHeader cell;
    if (Cell_Record(icon, &cell) == nullptr || (cell.Flags & CELL_HAS_EXTRA) == 0) return 0;
    // Negative when the extra image rises above the cell, as with ExtraY -20 and Y 0, which gives
    // -20.
    return Clamp_Int(static_cast<long long>(cell.ExtraY) - cell.Y);
}

// One step in x moves 30 right and 15 down, one step in y 30 left and 15 down, so (3, 1) becomes
// (60, 60). Both products are even, so the halving loses nothing.
void Tactical::Rectangular_To_Isometric(int x, int y, int& px, int& py) {
    px = (60 * x) / 2 - (60 * y) / 2;
    py = (30 * x) / 2 + (30 * y) / 2;
}
