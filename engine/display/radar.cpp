// The radar layer: the ground's colours downscaled into the panel, fog, shroud and the tracked
// technos over them, and the view box. Everything is queued so that a frame replots only what
// changed.
#include "display/radar.h"

#include <cstring>
#include <vector>

#include "buildings/beacon.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "game/mainloop.h"
#include "graphics/zbuffer.h"
#include "input/keyboard.h"
#include "techno/select.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "techno/techno.h"
#include "originalsave.h"
#if TV2_EDITION_QM
#include "input/planning.h"
#endif

// Keeps a small picture of the map and copies its changed parts to the sidebar. Cell colours go
// into ColorBuffer at two pixels per cell, Compute_Background averages them down into
// BackgroundSurface, and Plot_Into combines that ground with tracked technos, fog and shroud in
// RadarSurface. Changes wait as cells in RadarQueue or as pixels in PendingPixels until
// Render_Radar handles them. Positions live in three spaces: buffer pixels, image pixels (buffer
// times Scale) and panel pixels (image plus the corner of ImageRect). Set_Local_Dimensions must
// run before Compute_Radar_Image, as Reset_Radar does.
extern HWND MainWindow;

namespace {

// Bucket_At calls Hash2 directly on its quick path, so this wrapper has to go on returning the
// same value, or the table's own lookups and that path would disagree on the bucket.
int Track_Hash(RadarTrackingStruct const& key) {
    return RadarTrackingStruct::Hash2(key);
}

bool Rect_Empty(TRect<int> const& rect) {
    return rect.Width <= 0 || rect.Height <= 0;
}

// The union of two rectangles, an empty one counting as nothing.
TRect<int> Grow(TRect<int> const& a, TRect<int> const& b) {
    if (Rect_Empty(b)) return a;
    if (Rect_Empty(a)) return b;
    // The result is the bounding box, so it can cover pixels that neither rectangle had: (0,0,2,2)
    // and (5,5,1,1) give (0,0,6,6).
    int const x0 = a.X < b.X ? a.X : b.X;
    int const y0 = a.Y < b.Y ? a.Y : b.Y;
    int const x1 = a.X + a.Width > b.X + b.Width ? a.X + a.Width : b.X + b.Width;
    int const y1 = a.Y + a.Height > b.Y + b.Height ? a.Y + a.Height : b.Y + b.Height;
    return TRect<int>(x0, y0, x1 - x0, y1 - y0);
}

// The common part of two rectangles. Ones that merely touch, or lie apart, give a rectangle of
// zeros, which Rect_Empty recognises.
TRect<int> Clip(TRect<int> const& a, TRect<int> const& b) {
    int const x0 = a.X > b.X ? a.X : b.X;
    int const y0 = a.Y > b.Y ? a.Y : b.Y;
    int const x1 = a.X + a.Width < b.X + b.Width ? a.X + a.Width : b.X + b.Width;
    int const y1 = a.Y + a.Height < b.Y + b.Height ? a.Y + a.Height : b.Y + b.Height;
    if (x1 <= x0 || y1 <= y0) return TRect<int>(0, 0, 0, 0);
    return TRect<int>(x0, y0, x1 - x0, y1 - y0);
}

int Min(int a, int b) {
    return a < b ? a : b;
}

int Max(int a, int b) {
    return a > b ? a : b;
}

unsigned Pack(RGBClass const& colour) {
    return DSurface::Pack(colour.Red, colour.Green, colour.Blue) & 0xFFFF;
}

// The colour for a techno without a house; plain RGB 192 stands in when the scheme cannot be
// found.
unsigned Light_Grey() {
    ColorScheme* scheme = Fetch_Scheme_By_Name("LightGrey", 53);
    if (scheme == nullptr) return Pack(RGBClass(192, 192, 192));
    RGBClass const colour = scheme->BaseColor;
    return Pack(colour);
}

} // namespace

RadarClass::RadarClass() {
    LoopSound.Init();
    // Bucket_At has a quick path for exactly 256 buckets; another size still works but goes
    // through Bucket_Of.
    TrackingTable = new RadarTrackingTable(256, Track_Hash, 10);
    PendingPixels.Set_Growth_Step(500);
    RadarQueue.Set_Growth_Step(10);
}

// The loaded image stays; the queues and footprints start empty.
RadarClass::RadarClass(NoInitClass const& x) : DisplayClass(x) {
    PendingPixels.Clear();
    RadarQueue.Clear();
    for (auto& foundation : Foundations) foundation.Clear();
}

RadarClass::~RadarClass() {
    Clear_Radar();
}

void RadarClass::Init_Clear() {
    DisplayClass::Init_Clear();
    ActivationState = 0;
    Mode = 0;
    AnimFrame = 0;
    IsScenarioHeld = false;
    IsMovieFrame = false;
    IsRadarExisting = false;
    IsRadarToRedraw = true;
    // Queued cells and pixels belong to the map being left. The surfaces and the tracking table
    // stay until Clear_Radar or a new image replaces them.
    PendingPixels.Clear();
    RadarQueue.Clear();
}

void RadarClass::Init_Radar() {
    TrackingTable = new RadarTrackingTable(256, Track_Hash, 10);
}

// Frees what the radar owns. The pointers become null because the other methods test them before
// use, and the zero buffer size makes Clip return an empty rectangle for any cell, so nothing
// writes to the freed buffer.
void RadarClass::Clear_Radar() {
    delete RadarSurface;
    RadarSurface = nullptr;
    delete BackgroundSurface;
    BackgroundSurface = nullptr;
    delete[] ColorBuffer;
    ColorBuffer = nullptr;
    ColorBufferWidth = 0;
    ColorBufferHeight = 0;
    delete TrackingTable;
    TrackingTable = nullptr;
    delete[] PendingBits;
    PendingBits = nullptr;
    RadarQueue.Clear();
}

void RadarClass::Redraw_Radar(bool full) {
    IsRadarToRedraw = true;
    // A full redraw makes Render_Radar copy the whole picture to the sidebar instead of just
    // DirtyRect.
    if (full) IsFullRedraw = true;
}

// Works out how cells map to buffer pixels and how large the unscaled picture is. On the
// diamond-shaped map a cell's column follows X - Y and its row X + Y; OffsetX and OffsetY shift
// both to start near 0. ImageRect holds unscaled sizes after this, and Compute_Radar_Image depends
// on that.
void RadarClass::Set_Local_Dimensions(TRect<int> const& rect) {
    DisplayClass::Set_Local_Dimensions(rect);
    short const width = short(MapSize.Width);
    short const lx = short(LocalSize.X);
    short const lw = short(LocalSize.Width);
    // For a map 50 wide with LocalSize.X of 2 this is 45, so cell (20, 60) lands in column 5.
    OffsetX = short(width - 2 * lx - 1);
    // The large start values make the first cell found set X and Y.
    ImageRect = TRect<int>(10000, 10000, 0, 0);
    OffsetY = -1;
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        Cell const at = cell->CellID;
        if (!In_Local_Radar(at, true)) continue;
        // The first local cell the iterator yields becomes row 0, so the result depends on the
        // iteration order; -1 marks that none has been seen.
        if (OffsetY == -1) OffsetY = at.X + at.Y;
        int px = short(at.X - at.Y + OffsetX);
        int pw = 2;
        // A cell is two pixels wide, but at the left edge only its right half is inside, and at
        // the last column only its left half. Cell_Radar_Rect repeats this rule and must stay in
        // step with it.
        if (px == -1) {
            px = 0;
            pw = 1;
        } else if (px == 2 * lw - 1) {
            pw = 1;
        }
        int const py = short(at.X + at.Y - OffsetY);
        if (px < ImageRect.X) {
            ImageRect.X = px;
        } else if (px + pw > ImageRect.X + ImageRect.Width) {
            ImageRect.Width = px + pw - ImageRect.X;
        }
        if (py < ImageRect.Y) {
            ImageRect.Y = py;
        } else if (py + 1 > ImageRect.Y + ImageRect.Height) {
            ImageRect.Height = py + 1 - ImageRect.Y;
        }
    }
}

// Rebuilds every surface and buffer from the unscaled ImageRect and then replaces ImageRect with
// the scaled picture's place in the panel. A second call therefore needs Set_Local_Dimensions
// first, or it would take the scaled size for the unscaled one.
void RadarClass::Compute_Radar_Image() {
    if (ImageRect.Width <= 0 || ImageRect.Height <= 0) return;
    ImageRect.X = 0;
    ImageRect.Y = 0;
    // Compute_Background allocates only what is null, so buffers of the old size have to go before
    // it runs.
    delete BackgroundSurface;
    BackgroundSurface = nullptr;
    delete[] ColorBuffer;
    ColorBuffer = nullptr;
    ColorBufferWidth = 0;
    ColorBufferHeight = 0;
    delete[] PendingBits;
    PendingBits = nullptr;
    TRect<int> area = ImageRect;
    Compute_Background(ImageRect, area, true);
    int const width = BackgroundSurface->Get_Width();
    int const height = BackgroundSurface->Get_Height();
    // Centres the picture in a space of 140 by 108: a width of 120 is moved 10 pixels to the
    // right.
    ImageRect = TRect<int>(RadarArea.X + (width < 140 ? (140 - width) / 2 : 0),
                           RadarArea.Y + (height < 108 ? (108 - height) / 2 : 0), width, height);
    delete RadarSurface;
    RadarSurface = new BSurface(width, height, 2);
    RadarSurface->Fill(0);
    // Comes last because the footprints depend on the Scale that Compute_Background has just set.
    Compute_Foundations();
}

// Scales a part of ColorBuffer into BackgroundSurface and returns the image rectangle it rewrote.
// The full rectangle and area are in buffer pixels. With fill set, the colours are first read
// again from the cells; without it, the caller has already put them into ColorBuffer. Missing
// buffers are created here, so the first call also fixes Scale.
TRect<int> RadarClass::Compute_Background(TRect<int> const& full, TRect<int>& area, bool fill) {
    if (fill && Rect_Empty(area)) area = full;
    if (ColorBuffer == nullptr) {
        // Three bytes per pixel, red, green and blue. Zeroing keeps corners that no cell covers
        // black.
        size_t const bytes = size_t(full.Width) * size_t(full.Height) * 3;
        ColorBuffer = new unsigned char[bytes];
        std::memset(ColorBuffer, 0, bytes);
        ColorBufferWidth = full.Width;
        ColorBufferHeight = full.Height;
    }
    if (fill) Fill_In_Background(full, area);
    if (BackgroundSurface == nullptr) {
        // Tries the full width of 140 first and falls back to the full height of 108 if that would
        // be too tall. A 200 by 100 map gets Scale 0.7 and 140 by 70; a 100 by 200 map gets 0.54
        // and 54 by 108.
        float const h = float(full.Height) * (140.0f / float(full.Width));
        int width;
        int height;
        if (h < 108.0f) {
            Scale = 140.0f / float(full.Width);
            width = 140;
            height = int(h);
        } else {
            Scale = 108.0f / float(full.Height);
            width = int(float(full.Width) * Scale);
            height = 108;
        }
        // A very flat or narrow map could round to 0, so each side is at least one pixel.
        BackgroundSurface = new BSurface(Max(width, 1), Max(height, 1), 2);
        BackgroundSurface->Fill(0);
    }
    int const image_w = BackgroundSurface->Get_Width();
    int const image_h = BackgroundSurface->Get_Height();
    // The extra pixel at the far end covers one only partly touched: X 10 with width 2 at Scale
    // 0.7 gives x0 = 7 and x1 = 9, so columns 7 and 8 are redone.
    int const x0 = int(float(area.X) * Scale);
    int const x1 = Min(image_w, int(float(area.X + area.Width) * Scale) + 1);
    int const y0 = int(float(area.Y) * Scale);
    int const y1 = Min(image_h, int(float(area.Y + area.Height) * Scale) + 1);
    // Each image pixel covers rx by ry buffer pixels; n divides the weighted sum by that area, so
    // a patch of one colour keeps its brightness.
    float const rx = float(full.Width) / float(image_w);
    float const ry = float(full.Height) / float(image_h);
    float const n = 1.0f / (rx * ry);
    int const limit = ColorBufferWidth * ColorBufferHeight;
    unsigned short* pixels = static_cast<unsigned short*>(BackgroundSurface->Lock(Point2D{0, 0}));
    float sy = float(y0) / Scale;
    for (int dy = y0; dy < y1; ++dy, sy += ry) {
        float const ey = sy + ry;
        int const row0 = Min(int(sy), ColorBufferHeight);
        int const row1 = Min(int(ey) + 1, ColorBufferHeight);
        float sx = float(x0) / Scale;
        for (int dx = x0; dx < x1; ++dx, sx += rx) {
            float const ex = sx + rx;
            int const col0 = Min(int(sx), ColorBufferWidth);
            int const col1 = Min(int(ex) + 1, ColorBufferWidth);
            float red = 0.0f;
            float green = 0.0f;
            float blue = 0.0f;
            // Each buffer row counts by how much of it the image pixel covers. With sy 1.4 and ry
            // 1.5 the span ends at 2.9: row 1 weighs 0.6 and row 2 weighs 0.9, together 1.5. A
            // single row takes the whole ry. Columns work the same way.
            for (int row = row0; row < row1; ++row) {
                float wy;
                if (row1 - row0 < 2) {
                    wy = ry;
                } else if (row == row0) {
                    wy = float(row + 1) - sy;
                } else if (row == row1 - 1) {
                    wy = ey - float(row);
                } else {
                    wy = 1.0f;
                }
                for (int col = col0; col < col1; ++col) {
                    float wx;
                    if (col1 - col0 < 2) {
                        wx = rx;
                    } else if (col == col0) {
                        wx = float(col + 1) - sx;
                    } else if (col == col1 - 1) {
                        wx = ex - float(col);
                    } else {
                        wx = 1.0f;
                    }
                    int const index = col + full.Width * row;
                    // Float steps can run slightly past the end of the buffer, so the index is
                    // checked before the read.
                    if (index < 0 || index >= limit) continue;
                    float const weight = wx * wy * n;
                    unsigned char const* source = ColorBuffer + size_t(index) * 3;
                    red += weight * float(source[0]);
                    green += weight * float(source[1]);
                    blue += weight * float(source[2]);
                }
            }
            // Rounded to the nearest value and capped at 255, since the weights can add up to a
            // little more than 1.
            unsigned const r = Min(int(red + 0.5f), 255);
            unsigned const g = Min(int(green + 0.5f), 255);
            unsigned const b = Min(int(blue + 0.5f), 255);
            if (pixels != nullptr) pixels[dx + image_w * dy] = (unsigned short)DSurface::Pack(r, g, b);
        }
    }
    if (pixels != nullptr) BackgroundSurface->Unlock();
    // One bit per image pixel, which Queue_Pixel uses to refuse duplicates. It is made here
    // because the image size is known only now; the extra byte holds the bits left after dividing
    // by 8.
    if (PendingBits == nullptr) {
        size_t const bytes = size_t(image_w) * size_t(image_h) / 8 + 1;
        PendingBits = new unsigned char[bytes];
        std::memset(PendingBits, 0, bytes);
    }
    if (x1 <= x0 || y1 <= y0) return TRect<int>(0, 0, 0, 0);
    return TRect<int>(x0, y0, x1 - x0, y1 - y0);
}

// Reads the colour of each cell that touches the area and writes both halves into ColorBuffer. It
// walks the whole map, so single changed cells go through Plot_Radar_Background instead.
void RadarClass::Fill_In_Background(TRect<int> const& full, TRect<int> const& area) {
    if (ColorBuffer == nullptr) return;
    int const offset_x = MapSize.Width - 2 * LocalSize.X - 1;
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        Cell const at = cell->CellID;
        // A cell above the first row would get a negative row number.
        if (at.X + at.Y < OffsetY) continue;
        int const px = at.X - at.Y + offset_x;
        int const py = at.X + at.Y - OffsetY;
        if (py < area.Y || py >= area.Y + area.Height) continue;
        // A cell covers px and px + 1, so it is skipped only when both columns lie outside the
        // area.
        if (px + 2 <= area.X || px >= area.X + area.Width) continue;
        RGBClass left;
        RGBClass right;
        cell->Cell_Color(left, right);
        auto put = [&](int x, RGBClass const& colour) {
            if (x < 0 || x >= ColorBufferWidth || py >= ColorBufferHeight) return;
            int const index = x + full.Width * py;
            if (index < 0 || index >= ColorBufferWidth * ColorBufferHeight) return;
            unsigned char* target = ColorBuffer + size_t(index) * 3;
            target[0] = colour.Red;
            target[1] = colour.Green;
            target[2] = colour.Blue;
        };
        // At the area's left edge only the right half of a straddling cell is written, at its
        // right edge only the left half; pixels outside the area stay untouched.
        if (px == area.X - 1) {
            put(area.X, right);
        } else if (px == area.X + area.Width - 1) {
            put(px, left);
        } else {
            put(px, left);
            put(px + 1, right);
        }
    }
}

// Prepares, for each foundation kind, the pixel offsets a building of that size covers at the
// current Scale. The offsets start at the top corner and go down row by row as a diamond. Kinds
// from BSIZE_COUNT up get a single cell's size.
void RadarClass::Compute_Foundations() {
    for (int k = 0; k < FOUNDATION_KINDS; ++k) {
        DynamicVectorClass<Point2D>& points = Foundations[k];
        points.Clear();
        int const sw = k < BSIZE_COUNT ? BuildingTypeClass::SizeWidth[k] : 1;
        int const sh = k < BSIZE_COUNT ? BuildingTypeClass::SizeHeight[k] : 1;
        // Sizes above 1 keep at least two pixels, so they still differ from a single cell on a
        // strongly reduced map: at Scale 0.54 size 1 gives 1 pixel and size 3 gives 2.
        int const w = sw == 1 ? Max(1, int(Scale + 0.5f)) : Max(2, int(float(sw) * Scale + 0.5f));
        int const h = sh == 1 ? Max(1, int(Scale + 0.5f)) : Max(2, int(float(sh) * Scale + 0.5f));
        for (int r = 0; r <= w + h - 2; ++r) {
            // For w = 2 and h = 2 the rows hold x 0, then -1 to 1, then 0: five points. For w = 2
            // and h = 1 they are (0,0) and (1,1), a short diagonal.
            int const from = r >= h ? r - 2 * h + 2 : -r;
            int const to = r >= w ? 2 * w - 2 - r : r;
            for (int x = from; x <= to; ++x) points.Add(Point2D{x, r});
        }
    }
}

DynamicVectorClass<Point2D> const& RadarClass::Get_Foundation(BuildingTypeClass const* type) const {
    int const kind = type != nullptr ? int(type->Foundation) : 0;
    // A missing type or a foundation number out of range uses kind 0.
    DynamicVectorClass<Point2D> const& points = Foundations[kind >= 0 && kind < FOUNDATION_KINDS ? kind : 0];
    if (points.Count() > 0) return points;
    // Before the first image there are no footprints: a building is one dot at its pixel. Kept
    // past the end of the program: buildings leave the radar while the game shuts down.
    static DynamicVectorClass<Point2D> const* const dot = [] {
        auto* one = new DynamicVectorClass<Point2D>;
        one->Add(Point2D{0, 0});
        return one;
    }();
    return *dot;
}

// The cell's place in ColorBuffer, before scaling; multiply by Scale for image pixels. The width
// is 1 where a map edge cuts the cell in half.
TRect<int> RadarClass::Cell_Radar_Rect(Cell const& cell) const {
    int px = cell.X - cell.Y + OffsetX;
    int width = 2;
    if (px == -1) {
        px = 0;
        width = 1;
    } else if (px == 2 * LocalSize.Width - 1) {
        width = 1;
    }
    return TRect<int>(px, cell.X + cell.Y - OffsetY, width, 1);
}

bool RadarClass::Cell_On_Radar(Cell const& cell) const {
    return In_Local_Radar(cell, true);
}

// Queues a cell whose ground colour has to be read again. The search from the newest entry keeps a
// cell from being queued twice, while the redraw flags are set even for a duplicate.
void RadarClass::Radar_Background(Cell const& cell) {
    IsRadarToRedraw = true;
    Flag_To_Redraw(1);
    for (int i = RadarQueue.Count() - 1; i >= 0; --i) {
        if (RadarQueue[i] == cell) return;
    }
    RadarQueue.Add(cell);
}

// Writes the queued cells' new colours into ColorBuffer, rescales just the areas they touch and
// leaves the union in DirtyPixels, in image pixels. Render_Radar then plots technos and fog over
// that area again, because BackgroundSurface holds bare ground.
void RadarClass::Plot_Radar_Background() {
    TRect<int> dirty(0, 0, 0, 0);
    TRect<int> const buffer(0, 0, ColorBufferWidth, ColorBufferHeight);
    for (int i = RadarQueue.Count() - 1; i >= 0; --i) {
        Cell const cell = RadarQueue[i];
        if (!In_Local_Radar(cell, true) || ColorBuffer == nullptr) continue;
        TRect<int> const pair = Clip(Cell_Radar_Rect(cell), buffer);
        if (Rect_Empty(pair)) continue;
        RGBClass left;
        RGBClass right;
        (*this)[cell].Cell_Color(left, right);
        // Cell_Radar_Rect turns column -1 into 0, so the raw column is needed to tell whether a
        // cell one pixel wide shows its right or its left half.
        int const raw_px = cell.X - cell.Y + OffsetX;
        auto put = [&](int x, RGBClass const& colour) {
            unsigned char* target = ColorBuffer + size_t(x + ColorBufferWidth * pair.Y) * 3;
            target[0] = colour.Red;
            target[1] = colour.Green;
            target[2] = colour.Blue;
        };
        if (raw_px == -1) {
            put(pair.X, right);
        } else if (pair.Width == 1) {
            put(pair.X, left);
        } else {
            put(pair.X, left);
            put(pair.X + 1, right);
        }
        TRect<int> area = pair;
        dirty = Grow(dirty, Compute_Background(buffer, area, false));
    }
    // Cells that were skipped, as off the radar or without a buffer, leave the queue too.
    RadarQueue.Reset_Active();
    DirtyPixels = dirty;
}

void RadarClass::Radar_Pixel(Point2D const& pixel) {
    Queue_Pixel(pixel.X, pixel.Y);
}

// Queues an image pixel for Render_Radar once per frame. Pixels outside the picture, or asked for
// before there is one, are dropped without a word, so callers need no range check of their own.
void RadarClass::Queue_Pixel(int x, int y) {
    if (RadarSurface == nullptr || PendingBits == nullptr) return;
    // No surface sizes itself otherwise: the plain reads keep this per-pixel path free of calls.
    int const width = RadarSurface->Surface::Get_Width();
    if (x < 0 || y < 0 || x >= width || y >= RadarSurface->Surface::Get_Height()) return;
    // In an image 140 wide, pixel (5, 2) is bit 285: byte 35, mask 32.
    int const bit = x + width * y;
    unsigned char const mask = (unsigned char)(1u << (bit & 7));
    if ((PendingBits[bit >> 3] & mask) != 0) return;
    PendingBits[bit >> 3] |= mask;
    PendingPixels.Add(Point2D{x, y});
    IsRadarToRedraw = true;
}

bool RadarClass::Is_Radar_Pixel_Shown(Point2D const& pixel) const {
    if (RadarSurface == nullptr) return false;
    return pixel.X >= 0 && pixel.Y >= 0 && pixel.X < RadarSurface->Get_Width() &&
           pixel.Y < RadarSurface->Get_Height();
}

void RadarClass::Radar_Cell(Cell const& cell) {
    if (RadarSurface == nullptr) return;
    TRect<int> const pair =
        Clip(Cell_Radar_Rect(cell), TRect<int>(0, 0, ColorBufferWidth, ColorBufferHeight));
    if (Rect_Empty(pair)) return;
    int const width = RadarSurface->Get_Width();
    int const height = RadarSurface->Get_Height();
    // One pixel more on each side, because the scaling truncates and a neighbouring image pixel
    // can contain some of this cell's colour.
    int const x0 = Max(0, int(float(pair.X) * Scale) - 1);
    int const x1 = Min(width, int(float(pair.X + pair.Width) * Scale) + 1);
    int const y0 = Max(0, int(float(pair.Y) * Scale) - 1);
    int const y1 = Min(height, int(float(pair.Y + 1) * Scale) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) Radar_Pixel(Point2D{x, y});
    }
}

// The inverse of the cell mapping. After unscaling, fx is X - Y and fy is X + Y, so half their sum
// is X and half their difference is Y. With Scale 0.5, OffsetX 45 and OffsetY 51, pixel (30, 20)
// gives fx 15 and fy 91, hence cell (53, 38). Scale must already be set.
Cell RadarClass::Radar_Pixel_To_Cell(Point2D const& pixel) const {
    float const fx = float(pixel.X) / Scale - float(OffsetX);
    float const fy = float(pixel.Y) / Scale + float(OffsetY);
    return Cell(short(int((fx + fy) / 2.0f + 0.5f)), short(int((fy - fx) / 2.0f + 0.5f)));
}

namespace {

// The table is always made with 256 buckets, where the bucket is the hash's low byte.
RadarTrackingTable::BucketType& Bucket_At(RadarTrackingTable& table, Point2D const& pixel) {
    // The key has no techno, so technos on the same pixel share a bucket and the pixel alone is
    // enough to find them.
    RadarTrackingStruct const key{nullptr, pixel};
    // The unsigned cast and the mask give a valid bucket even for a negative hash.
    int const bucket = table.BucketCount == 256 ? int(unsigned(RadarTrackingStruct::Hash2(key)) & 255u)
                                                : table.Bucket_Of(key);
    return table.Buckets[bucket];
}

// The final colour of an image pixel put into the locked image, read from the locked ground; a
// frame's worth of pixels shares one lock of each surface.
void Plot_Into(RadarClass& radar, Point2D const& pixel, unsigned short* image, unsigned short const* ground,
               int width) {
    bool shrouded = false;
    bool fogged = false;
    // With no main window neither shroud nor fog is applied.
    if (MainWindow != nullptr) {
        Cell const cell = radar.Radar_Pixel_To_Cell(pixel);
        // The middle of the cell at 256 units per cell; its ground height is filled in before the
        // shroud and fog tests use it.
        Coord centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
        centre.Z = radar.Get_Height_GL(centre);
        shrouded = radar.Is_Shrouded(centre);
        fogged = radar.Is_Under_Fog(centre);
    }
    TechnoClass* found = nullptr;
    if (radar.TrackingTable != nullptr) {
        RadarTrackingTable::BucketType& bucket = Bucket_At(*radar.TrackingTable, pixel);
        // The first entry that passes the tests gives the colour. Radar_Track puts the player's
        // technos at the front, so they win a shared pixel.
        for (int i = 0; i < bucket.Count() && found == nullptr; ++i) {
            RadarTrackingStruct const& key = bucket[i].Key;
            if (!(key.Pixel == pixel) || key.Techno == nullptr) continue;
            TechnoClass* techno = key.Techno;
            // Under shroud only technos the player controls are shown; fog does not hide an entry.
            if (shrouded && (techno->House == nullptr || !techno->House->Is_Player_Control())) continue;
            TechnoTypeClass const* type = techno->Techno_Type_Class();
            // A type invisible to radar is shown only if its house is the player's ally. Plot has
            // already checked PlayerPtr.
            if (type != nullptr && type->RadarInvisible && !PlayerPtr->Is_Ally(techno->House)) continue;
#if TV2_EDITION_QM
            // Insignificant types are left out unless marked RadarVisible or owned by a house
            // whose class is not MultiplayPassive.
            if (type != nullptr && type->Insignificant && !type->RadarVisible &&
                !(techno->House != nullptr && techno->House->Class != nullptr &&
                  !techno->House->Class->MultiplayPassive)) {
                continue;
            }
#endif
            found = techno;
        }
    }
    int const index = pixel.X + width * pixel.Y;
    unsigned colour;
    if (found != nullptr) {
        // A disguised techno takes the colour of the house it pretends to belong to, light grey if
        // that house is null.
        HouseClass const* house = found->Disguised ? found->DisguisedAsHouse : found->House;
        colour = house != nullptr ? Pack(house->RadarColor) : Light_Grey();
        int const left = found->RadarFlashTimer.Value();
        if (left > 0 && found->House == PlayerPtr) {
            // The player's own techno blinks by inverting its colour during odd steps. With
            // FlashFrameTime 4, timer values 8 to 5 are inverted, while 12 to 9 and 4 to 1 are
            // plain.
            int const step = Rule != nullptr ? Rule->FlashFrameTime : 0;
            int const quotient = step != 0 ? (left - 1) / step : 0;
            if (quotient > 0 && (quotient & 1) != 0) colour = ~colour & 0xFFFF;
        }
    } else {
        colour = ground[index];
        // Fog halves each channel and is tested first, so shroud blackens only pixels that are not
        // fogged.
        if (fogged) {
            unsigned const r = DSurface::Red_Of(colour) >> 1;
            unsigned const g = DSurface::Green_Of(colour) >> 1;
            unsigned const b = DSurface::Blue_Of(colour) >> 1;
            colour = DSurface::Pack(r, g, b) & 0xFFFF;
        } else if (shrouded) {
            colour = 0;
        }
    }
    image[index] = (unsigned short)colour;
    // DirtyRect is in panel pixels, hence the ImageRect corner added here. It grows to take in
    // this pixel.
    TRect<int>& dirty = radar.DirtyRect;
    int const x = radar.ImageRect.X + pixel.X;
    int const y = radar.ImageRect.Y + pixel.Y;
    if (Rect_Empty(dirty)) {
        dirty = TRect<int>(x, y, 1, 1);
        return;
    }
    if (x < dirty.X) {
        // The width has to grow before X moves, since the difference needs the old X.
        dirty.Width += dirty.X - x;
        dirty.X = x;
    } else if (x >= dirty.X + dirty.Width) {
        dirty.Width = x + 1 - dirty.X;
    }
    if (y < dirty.Y) {
        dirty.Height += dirty.Y - y;
        dirty.Y = y;
    } else if (y >= dirty.Y + dirty.Height) {
        dirty.Height = y + 1 - dirty.Y;
    }
}

// Both surfaces are locked for as long as the object lives; the pointers are null when either
// cannot be.
struct PlotLock {
    explicit PlotLock(RadarClass& radar) : Radar(radar) {
        // When a surface is missing or not 16-bit, nothing is locked and Plot does nothing.
        if (radar.RadarSurface == nullptr || radar.BackgroundSurface == nullptr) return;
        if (radar.RadarSurface->Bytes_Per_Pixel() != 2 || radar.BackgroundSurface->Bytes_Per_Pixel() != 2)
            return;
        Image = static_cast<unsigned short*>(radar.RadarSurface->Lock(Point2D{0, 0}));
        Ground = static_cast<unsigned short const*>(radar.BackgroundSurface->Lock(Point2D{0, 0}));
        Locked = true;
        Width = radar.RadarSurface->Get_Width();
        Height = radar.RadarSurface->Get_Height();
        // One index serves both surfaces, so different sizes would read the wrong ground; a null
        // Image turns Plot off.
        if (radar.BackgroundSurface->Get_Width() != Width || radar.BackgroundSurface->Get_Height() != Height)
            Image = nullptr;
    }
    ~PlotLock() {
        if (!Locked) return;
        // The surfaces are read from the radar again here, so they must not be replaced while a
        // PlotLock lives.
        Radar.RadarSurface->Unlock();
        Radar.BackgroundSurface->Unlock();
    }
    // A copy would unlock both surfaces a second time.
    PlotLock(PlotLock const&) = delete;
    PlotLock& operator=(PlotLock const&) = delete;
    void Plot(Point2D const& pixel) {
        // Plot_Into uses PlayerPtr without a test of its own.
        if (Image == nullptr || Ground == nullptr || PlayerPtr == nullptr) return;
        if (pixel.X < 0 || pixel.Y < 0 || pixel.X >= Width || pixel.Y >= Height) return;
        Plot_Into(Radar, pixel, Image, Ground, Width);
    }
    RadarClass& Radar;
    unsigned short* Image = nullptr;
    unsigned short const* Ground = nullptr;
    bool Locked = false;
    int Width = 0;
    int Height = 0;
};

} // namespace

// Locks both surfaces for a single pixel; a loop should hold one PlotLock and call Plot on it
// instead.
void RadarClass::Plot_Radar_Pixel(Point2D const& pixel) {
    PlotLock lock(*this);
    lock.Plot(pixel);
}

// Enters a techno at an image pixel and queues that pixel for redrawing. The same techno may be
// entered at several pixels, but a repeated pair of techno and pixel changes nothing. Without a
// picture nothing is entered.
void RadarClass::Radar_Track(TechnoClass* techno, Point2D const& pixel) {
    if (techno == nullptr || TrackingTable == nullptr) return;
    // The point's halves are read, compared and stored one by one: a caller's point is often
    // built just before the call, and a whole-point copy of it would wait for both stores.
    int x = pixel.X;
    int y = pixel.Y;
    int const width = RadarSurface != nullptr ? RadarSurface->Surface::Get_Width() : 0;
    int const height = RadarSurface != nullptr ? RadarSurface->Surface::Get_Height() : 0;
    if (x < 0 || y < 0 || x >= width || y >= height) {
        // A building's pixel outside the picture is left out, since its other pixels may still
        // show. Another techno is moved to the nearest edge pixel, 143 becoming 139 at width 140,
        // and RadarPosition records the pixel really used, so that a later Radar_Untrack can find
        // the entry.
        if (techno->What_Am_I() == RTTI_BUILDING || width <= 0 || height <= 0) return;
        x = Max(0, Min(x, width - 1));
        y = Max(0, Min(y, height - 1));
        techno->RadarPosition.X = x;
        techno->RadarPosition.Y = y;
    }
    RadarTrackingTable::BucketType& bucket = Bucket_At(*TrackingTable, Point2D{x, y});
    for (int i = 0; i < bucket.Count(); ++i) {
        RadarTrackingStruct const& held = bucket[i].Key;
        if (held.Techno == techno && held.Pixel.X == x && held.Pixel.Y == y) return;
    }
    // The table's buckets own their storage, so this grows as Add would. The player's goes to
    // the front; the few entries of a bucket are moved one by one.
    if (bucket.Uninitialized_Add() != nullptr) {
        // The new slot is at the end; for the player's techno the older entries move up by one and
        // slot 0 is filled instead.
        int place = bucket.Count() - 1;
        if (techno->House != nullptr && techno->House == PlayerPtr) {
            for (; place > 0; --place) bucket[place] = bucket[place - 1];
        }
        HashObject<RadarTrackingStruct, TechnoClass*>& entry = bucket[place];
        entry.Key.Techno = techno;
        entry.Key.Pixel.X = x;
        entry.Key.Pixel.Y = y;
        entry.Value = techno;
    }
    Queue_Pixel(x, y);
    IsRadarToRedraw = true;
}

// Removes the entry only if both techno and pixel match, so the caller must pass the pixel under
// which Radar_Track stored it.
void RadarClass::Radar_Untrack(TechnoClass* techno, Point2D const& pixel) {
    if (TrackingTable == nullptr) return;
    int const x = pixel.X;
    int const y = pixel.Y;
    RadarTrackingTable::BucketType& bucket = Bucket_At(*TrackingTable, Point2D{x, y});
    for (int i = 0; i < bucket.Count(); ++i) {
        RadarTrackingStruct const& held = bucket[i].Key;
        if (held.Techno == techno && held.Pixel.X == x && held.Pixel.Y == y) {
            bucket.Delete_Index(i);
            // Replotting brings back the ground or the next techno on this pixel.
            Queue_Pixel(x, y);
            IsRadarToRedraw = true;
            return;
        }
    }
}

// Puts tracked technos straight onto the image without shroud, fog or visibility tests;
// Complete_Radar_Refresh uses it when there is no main window. PendingBits serves here as a record
// of pixels already painted, so the first entry on each one wins. Render_Radar clears those marks
// at its end.
void RadarClass::Render_Tracked_Objects() {
    if (RadarSurface == nullptr || TrackingTable == nullptr || PendingBits == nullptr) return;
    int const width = RadarSurface->Get_Width();
    std::memset(PendingBits, 0, size_t(width) * size_t(RadarSurface->Get_Height()) / 8 + 1);
    for (int b = 0; b < TrackingTable->BucketCount; ++b) {
        RadarTrackingTable::BucketType& bucket = TrackingTable->Buckets[b];
        for (int i = 0; i < bucket.Count(); ++i) {
            Point2D const pixel = bucket[i].Key.Pixel;
            TechnoClass const* techno = bucket[i].Key.Techno;
            if (pixel.X < 0 || pixel.Y < 0 || pixel.X >= width || pixel.Y >= RadarSurface->Get_Height())
                continue;
            if (techno == nullptr) continue;
            int const bit = pixel.X + width * pixel.Y;
            unsigned char const mask = (unsigned char)(1u << (bit & 7));
            if ((PendingBits[bit >> 3] & mask) != 0) continue;
            PendingBits[bit >> 3] |= mask;
            HouseClass const* house = techno->Disguised ? techno->DisguisedAsHouse : techno->House;
            RadarSurface->Put_Pixel(pixel, int(house != nullptr ? Pack(house->RadarColor) : Light_Grey()));
        }
    }
}

// Paints the whole image at once. Without a main window it copies the ground and puts technos on
// top; otherwise each pixel goes through the full plot with fog and shroud.
void RadarClass::Complete_Radar_Refresh() {
    if (RadarSurface == nullptr || BackgroundSurface == nullptr) return;
    if (MainWindow == nullptr) {
        RadarSurface->Blit_From(*BackgroundSurface, false, false);
        Render_Tracked_Objects();
        return;
    }
    PlotLock lock(*this);
    for (int y = 0; y < RadarSurface->Get_Height(); ++y) {
        for (int x = 0; x < RadarSurface->Get_Width(); ++x) lock.Plot(Point2D{x, y});
    }
}

void RadarClass::Reset_Radar() {
    delete TrackingTable;
    TrackingTable = new RadarTrackingTable(256, Track_Hash, 10);
    // Has to come before Compute_Radar_Image, which expects ImageRect to hold the unscaled size.
    Set_Local_Dimensions(LocalSize);
    Compute_Radar_Image();
    for (int i = 0; i < Technos.Count(); ++i) {
        // The new table is empty, so a flag left set would wrongly say that the techno is already
        // in it.
        if (TechnoClass* techno = Technos[i]) techno->IsRadarTracked = false;
    }
}

// A loaded image's surfaces, buffers and table belong to the save it came from.
void RadarClass::Drop_Loaded_Pointers() {
    // Set to null without a delete: the addresses were valid only in the run that saved them. This
    // has to happen before Clear_Radar, which would otherwise delete them.
    RadarSurface = nullptr;
    BackgroundSurface = nullptr;
    ColorBuffer = nullptr;
    ColorBufferWidth = 0;
    ColorBufferHeight = 0;
    PendingBits = nullptr;
    TrackingTable = nullptr;
}

// The load dropped the image's pointers, so whatever the radar holds now is this run's own.
void RadarClass::Post_Load_Radar_Fixup() {
    Clear_Radar();
    // Each techno's in-view flag is as saved: the running game sets it as an object enters the
    // view and keeps it after, so the visible rectangle's test would change the loaded game.
    std::vector<bool> inside, tracked;
    for (int i = 0; i < Technos.Count(); ++i) {
        // Null technos get an entry too, which keeps both lists in step with the indexes of
        // Technos.
        inside.push_back(Technos[i] != nullptr && Technos[i]->IsInsideMap);
        tracked.push_back(Technos[i] != nullptr && Technos[i]->IsRadarTracked);
    }
    // Clears the tracked flags and may change the in-view ones, so both were copied before it.
    Reset_Radar();
    for (int i = 0; i < Technos.Count() && i < int(inside.size()); ++i) {
        if (Technos[i] == nullptr) continue;
        Technos[i]->IsInsideMap = inside[size_t(i)];
        // Each registers again at its next radar update; until then the file's flag is written.
        bool const was = tracked[size_t(i)];
        tv2port_original_keep_read_value(&Technos[i]->IsRadarTracked, &was, sizeof was);
    }
    // A movie saved while it played is not in the save: the panel goes back to what it showed.
    if (Mode == 3) {
        ActivationState = 5;
        // A save that would return to a movie or a transmission would start one with none to play.
        if (ReturnMode == 3 || ReturnMode == 4) ReturnMode = 1;
        Radar_Activate(ReturnMode, false);
        if (Rule != nullptr) Set_Frame_Rate_Limit(Rule->DetailMinFrameRateNormal);
    }
}

// Returns panel pixels, with the ImageRect corner included, whereas Coord_To_Radar_Pixel returns
// image pixels.
Point2D RadarClass::Cell_To_Radar_Pixel(Cell const& cell) const {
    int x = int(float(ImageRect.X) + Scale * float(cell.X - cell.Y + OffsetX));
    // A cell cut by the left edge has column -1 and would fall just outside the picture; it is
    // moved to the first column.
    if (x == ImageRect.X - 1) x = ImageRect.X;
    int const y = int(float(ImageRect.Y) + Scale * float(cell.X + cell.Y - OffsetY));
    return Point2D{x, y};
}

// Works at 256 units per cell, so movement within a cell counts. With Scale 0.5, OffsetX 45 and
// OffsetY 51, the corner of cell (53, 38) gives pixel (30, 20).
Point2D RadarClass::Coord_To_Radar_Pixel(Coord const& coord, bool clip) const {
    int x = int(float(coord.X - coord.Y + 256 * OffsetX) * Scale / 256.0f);
    int y = int(float(coord.X + coord.Y - 256 * OffsetY) * Scale / 256.0f);
    if (clip) {
        int const width = RadarSurface != nullptr ? RadarSurface->Get_Width() : 0;
        int const height = RadarSurface != nullptr ? RadarSurface->Get_Height() : 0;
        // Without a surface the width is 0 and the result becomes (0, 0).
        x = Max(0, Min(x, width - 1));
        y = Max(0, Min(y, height - 1));
    }
    return Point2D{x, y};
}

TRect<int> RadarClass::Compute_View_Box() const {
    if (TacticalMap == nullptr || Scale <= 0.0f) return TRect<int>(0, 0, 0, 0);
    Point2D const middle{TacticalRect.X + TacticalRect.Width / 2, TacticalRect.Y + TacticalRect.Height / 2};
    Cell const c = TacticalMap->Pixel_To_Cell(middle);
    float const vw = float(TacticalRect.Width);
    float const vh = float(TacticalRect.Height);
    int const width = int(2.0f * vw / (60.0f / Scale) + 1.0f);
    int const height = int(2.0f * vh / (30.0f / Scale));
    int x = Cell_To_Radar_Pixel(c).X - int(vw / (60.0f / Scale));
    int y = int(float(ImageRect.Y) + Scale * float(c.X + c.Y - OffsetY)) -
            int(2.0f * vh / (30.0f / Scale) * 0.5f);
    // The right and bottom limits are applied last, so a box larger than the picture starts left
    // of or above it; Render_Radar cuts it down before drawing.
    if (x < ImageRect.X) x = ImageRect.X;
    if (x + width >= ImageRect.X + ImageRect.Width) x = ImageRect.X + ImageRect.Width - width - 1;
    if (y < ImageRect.Y) y = ImageRect.Y;
    if (y + height >= ImageRect.Y + ImageRect.Height) y = ImageRect.Y + ImageRect.Height - height - 1;
    return TRect<int>(x, y, width, height);
}

// Runs the radar's frame: recolour queued cells, replot queued pixels, draw events and beacons,
// then copy the dirty part to the sidebar with the view box on top. The image is kept up to date
// even while the panel is not showing it.
void RadarClass::Render_Radar() {
    TRect<int> const entry_dirty = DirtyRect;
    bool const showing = Mode == 1 && ActivationState == 1;
    ViewBox = Compute_View_Box();
    // A full redraw copies the whole picture, so the old box needs no separate erasing.
    if (IsFullRedraw) OldViewBox = ViewBox;
    bool const moved = !(ViewBox == OldViewBox);
    bool const pulsing = BeaconManager.RadarBeaconPulsing();
    if (IsRadarToRedraw || moved || !No_Radar_Events_Submitted() || PendingPixels.Count() > 0 ||
        RadarQueue.Count() > 0 || pulsing) {
        // While the picture is hidden the flag stays set, so the redraw still happens once it is
        // shown.
        if (showing) IsRadarToRedraw = false;
        // Runs before a PlotLock exists, because it locks BackgroundSurface itself, and it fills
        // the DirtyPixels used below.
        Plot_Radar_Background();
        if (moved) {
            // The box is drawn on the sidebar, not in the radar image. Replotting the old outline
            // adds it to DirtyRect, so the copy below wipes it off.
            TRect<int> const box(OldViewBox.X - ImageRect.X, OldViewBox.Y - ImageRect.Y, OldViewBox.Width,
                                 OldViewBox.Height);
            for (int x = box.X; x < box.X + box.Width; ++x) {
                Radar_Pixel(Point2D{x, box.Y});
                Radar_Pixel(Point2D{x, box.Y + box.Height - 1});
            }
            for (int y = box.Y; y < box.Y + box.Height; ++y) {
                Radar_Pixel(Point2D{box.X, y});
                Radar_Pixel(Point2D{box.X + box.Width - 1, y});
            }
        }
        if (!Rect_Empty(DirtyPixels) && RadarSurface != nullptr && BackgroundSurface != nullptr) {
            // Fresh ground replaces the area first, which also removes technos painted there; the
            // loop below then plots every pixel in it again.
            RadarSurface->Blit_From(DirtyPixels, *BackgroundSurface, DirtyPixels, false, false);
            DirtyRect = Grow(DirtyRect, TRect<int>(DirtyPixels.X + ImageRect.X, DirtyPixels.Y + ImageRect.Y,
                                                   DirtyPixels.Width, DirtyPixels.Height));
            PlotLock lock(*this);
            for (int y = DirtyPixels.Y; y < DirtyPixels.Y + DirtyPixels.Height; ++y) {
                for (int x = DirtyPixels.X; x < DirtyPixels.X + DirtyPixels.Width; ++x)
                    lock.Plot(Point2D{x, y});
            }
            DirtyPixels = TRect<int>(0, 0, 0, 0);
        }
        {
            // This scope releases both surfaces before the events and beacons draw.
            PlotLock lock(*this);
            for (int i = PendingPixels.Count() - 1; i >= 0; --i) lock.Plot(PendingPixels[i]);
        }
        // Emptied, its room kept for the next frame's pixels.
        PendingPixels.Reset_Active();
        RadarEventClass::Draw_Events();
        if (RadarSurface != nullptr) BeaconManager.DrawRadar(RadarSurface, RadarSurface->Get_Rect());
        if (showing && SidebarSurface != nullptr && RadarSurface != nullptr) {
            if (IsFullRedraw) DirtyRect = ImageRect;
            if (!Rect_Empty(DirtyRect)) {
                // The same area in image pixels: DirtyRect is where it goes on the sidebar, source
                // is where it comes from.
                TRect<int> const source(DirtyRect.X - ImageRect.X, DirtyRect.Y - ImageRect.Y, DirtyRect.Width,
                                        DirtyRect.Height);
                SidebarSurface->Blit_From(DirtyRect, *RadarSurface, source, false, false);
            }
            // A view taller or wider than the map's picture would outline the panel around it.
            TRect<int> const shown = Intersect(ViewBox, ImageRect);
            if (!Rect_Empty(shown)) SidebarSurface->Draw_Rect(shown, int(BoxColor));
            // The frame lies one pixel outside the picture, so copying the picture does not erase
            // it.
            SidebarSurface->Draw_Rect(
                TRect<int>(ImageRect.X - 1, ImageRect.Y - 1, ImageRect.Width + 2, ImageRect.Height + 2),
                int(BoxColor));
        }
        // Done after the copy, so DirtyRect leaves here covering both the wiped and the new box.
        if (moved) DirtyRect = Grow(Grow(DirtyRect, OldViewBox), ViewBox);
        OldViewBox = ViewBox;
        RadarEventClass::Remove_Finished();
        IsFullRedraw = false;
    }
    if (PendingBits != nullptr && RadarSurface != nullptr) {
        // Runs even when nothing was drawn, so that each pixel can be queued again for the next
        // frame.
        std::memset(PendingBits, 0,
                    size_t(RadarSurface->Get_Width()) * size_t(RadarSurface->Get_Height()) / 8 + 1);
    }
    // Nothing reached the sidebar, so areas dirtied in this call are not reported.
    if (!showing) DirtyRect = entry_dirty;
}

Cell RadarClass::Click_Cell_Calc(Point2D const& pixel) {
    if (TacticalMap == nullptr) return CELL_NONE;
    // A pixel that has no coordinate gives no cell either.
    if (TacticalMap->Pixel_To_Coord(pixel) == COORD_NONE) return CELL_NONE;
    return TacticalMap->Pixel_To_Cell(pixel);
}

void RadarClass::Set_Tactical_Position(Coord const& coord) {
    if (TacticalMap != nullptr) TacticalMap->Set_Tactical_Position(coord);
}

RadarClass::RTacticalClass RadarClass::RadarButton;

// Keeps a view centre far enough from the four map edges for the size of the tactical view. A cell
// beyond a limit is mirrored across it: x and y both change by the excess, so their sum or
// difference moves by twice as much and ends as far inside as it was outside.
Cell RadarClass::View_Cell_In_Map(Cell const& cell) const {
    int x = cell.X;
    int y = cell.Y;
    int const w = MapSize.Width;
    int const h = MapSize.Height;
    int const vw = TacticalRect.Width;
    int const vh = TacticalRect.Height;
    int const l = w - (vw / 60 + 2) / 2;
    if (y - x > l - 1) {
        // With a map 100 wide and a view of 600, l is 94 and the limit 93. Cell (10, 110) has
        // difference 100 and excess 7, and becomes (17, 103) with difference 86.
        int const e = y - x - (l - 1);
        x += e;
        y -= e;
    }
    if (x - y > l - 2) {
        int const e = x - y - (l - 2);
        x -= e;
        y += e;
    }
    int const r = w + vh / 60 + 1;
    if (x + y < r) {
        // With w 100 and a view height of 300, r is 106. Cell (40, 60) becomes (46, 66): the sum
        // goes from 100 to 112 while the difference stays 20.
        int const nx = r - y;
        int const ny = r - x;
        x = nx;
        y = ny;
    }
    int const b = w - vh / 60 - 1 + 2 * h;
    if (x + y > b) {
        int const d = x + y - b;
        x -= d;
        y -= d;
    }
    return Cell(short(x), short(y));
}

// Finds what lies under a panel pixel. A tracked techno wins, and the cell is then its destination
// rather than the one under the pixel; otherwise the pixel is turned back into a cell. The result
// is false only for CELL_NONE. The visibility tests of Plot_Into are not repeated here.
bool RadarClass::Resolve_Radar_Point(Point2D const& point, Cell& cell, ObjectClass*& object) {
    Point2D const p{point.X - ImageRect.X, point.Y - ImageRect.Y};
    object = nullptr;
    if (TrackingTable != nullptr) {
        RadarTrackingTable::BucketType& bucket = Bucket_At(*TrackingTable, p);
        // Searched from the back, so on a shared pixel the player's technos, stored at the front,
        // are found last.
        for (int i = bucket.Count() - 1; i >= 0; --i) {
            if (bucket[i].Key.Pixel == p && bucket[i].Key.Techno != nullptr) {
                object = bucket[i].Key.Techno;
                break;
            }
        }
    }
    if (object != nullptr) {
        Coord const at = static_cast<TechnoClass*>(object)->Destination_Coord(nullptr);
        cell = Cell(short(at.X / 256), short(at.Y / 256));
    } else {
        cell = Radar_Pixel_To_Cell(p);
    }
    return !(cell == CELL_NONE);
}

namespace {

// The super weapon kinds aimed through the radar and the action each gives; -1 for none.
int Aimed_Action(int kind) {
#if TV2_EDITION_QM
    switch (kind) {
    case 0:
        return 20;
    case 2:
        return 38;
    case 5:
        return 41;
    case 6:
        return 65;
    case 7:
        return 66;
    case 8:
        return 67;
    case 11:
        return 72;
    default:
        return -1;
    }
#else
    switch (kind) {
    case 0:
        return 20;
    case 1:
        return 37;
    case 2:
        return 38;
    case 5:
        return 41;
    case 6:
        return 65;
    default:
        return -1;
    }
#endif
}

// A kind the radar refuses outright: no order, not a look at the selection.
bool Aimed_Refused(int kind) {
#if TV2_EDITION_QM
    // Such a kind leaves the action at -1, so a click on the radar moves the view.
    return kind == 1 || kind == 9;
#else
    (void)kind;
    return false;
#endif
}

// Orders that may be given through the radar. Action turns others into -1, and the click then
// moves the view instead.
bool Radar_Action_Allowed(int action) {
#if TV2_EDITION_QM
    static int const allowed[] = {1, 2, 3, 5, 6, 9, 16, 20, 26, 38, 41, 65, 66, 67, 72};
#else
    static int const allowed[] = {1, 2, 3, 5, 6, 9, 16, 26, 37, 38, 41, 65};
#endif
    for (int a : allowed) {
        if (a == action) return true;
    }
    return false;
}

int Aimed_Kind() {
#if TV2_EDITION_QM
    int const index = CurrentSWType;
#else
    int const index = CurrentSuperWeaponType;
#endif
    // With no super weapon selected the kind is -1, which Aimed_Action matches to no action.
    if (index < 0 || index >= SuperWeaponTypes.Count() || SuperWeaponTypes[index] == nullptr) return -1;
    return int(SuperWeaponTypes[index]->Type);
}

} // namespace

// Handles the mouse over the radar picture. It finds the cell or techno under the cursor and picks
// an action from the aimed super weapon or the selection. With an action the order goes to the
// map's mouse handlers; without one the view can jump to the cell. False means the event was not
// used.
bool RadarClass::RTacticalClass::Action(unsigned flags, KeyNumType& key, int) {
    flags = RB_Modern_Radar_Flags(flags);
    if ((flags & 0x22u) != 0 && (flags & ~0x22u) == 0) return false;
    // The same condition Render_Radar uses for showing the picture, so a hidden radar takes no
    // clicks.
    if (Map.Mode != 1 || Map.ActivationState != 1) return false;
    Point2D point{0, 0};
    // For these flags the position stored with the event is used, as the cursor may have moved
    // since; otherwise the present cursor position counts.
    if ((flags & 0x55u) != 0 && Keyboard != nullptr) {
        point = Point2D{Keyboard->EventX, Keyboard->EventY};
    } else if (MouseCursor != nullptr) {
        point = Point2D{MouseCursor->Get_Mouse_X(), MouseCursor->Get_Mouse_Y()};
    }
    // The image rectangle is in the sidebar's space; the sidebar stands right of the view.
    if (Options.SidebarOnRight) point.X -= RB_Sidebar_X(TacticalRect.Width);
    TRect<int> const image = Map.ImageRect;
    // Outside the picture the mouse shape is reset, so that none set for a radar action remains.
    if (point.X < image.X || point.Y < image.Y || point.X >= image.X + image.Width ||
        point.Y >= image.Y + image.Height) {
        Map.Override_Mouse_Shape(0, false);
        return false;
    }
    Cell cell;
    ObjectClass* object = nullptr;
    if (Map.Resolve_Radar_Point(point, cell, object)) {
        Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
        bool const shrouded = MainWindow != nullptr && Map.Is_Shrouded(centre);
        int action = -1;
        // With either of these bits no action is looked up and -1 leads to the view branch below.
        if ((flags & 0x50u) == 0) {
            int const kind = Aimed_Kind();
            int const aimed = Aimed_Action(kind);
            // An aimed super weapon comes before the selected objects.
            if (aimed != -1) {
                action = aimed;
            } else if (!Aimed_Refused(kind) && CurrentObject.Count() > 0) {
                TechnoClass* best = object != nullptr ? Best_Selected_Object(nullptr, object)
                                                      : Best_Selected_Object(&cell, nullptr);
                if (best != nullptr) {
                    action = object != nullptr ? int(best->What_Action(object, false))
                                               : int(best->What_Action(cell, false, false));
                }
            }
            if (!Radar_Action_Allowed(action)) action = -1;
        }
#if TV2_EDITION_QM
        // Planning mode takes the order only when every selected object can plan it.
        if (action != -1 && Planning_Is_Active() && Planning_Selection_Kind() != -1) action = -1;
#endif
        if (action != -1) {
            // The first branch passes the cell as the order's place, the second its centre
            // coordinate as well; an aborted drag selection gives no order on release.
            if ((flags & 0x08u) != 0) {
                Map.Mouse_Left_Up(cell, shrouded, object, ActionType(action), true);
            } else if ((flags & 0x04u) != 0 && !drag_select_aborted) {
                Map.Mouse_Left_Release(centre, cell, object, ActionType(action), true);
            }
        } else {
            Map.Set_Default_Mouse(0, true);
            if ((flags & 0x11u) != 0 && !(cell == Cell(0, 0))) {
                // The clicked cell is moved inside the limits first, so that a click near the
                // border does not centre the view beyond the map.
                Cell const at = Map.View_Cell_In_Map(cell);
                int const x = at.X;
                int const y = at.Y;
                if (TacticalMap != nullptr)
                    TacticalMap->Set_Tactical_Position(Coord(x * 256 + 128, y * 256 + 128, 0));
                Map.Flag_To_Redraw(1);
                if (DepthBuffer != nullptr) DepthBuffer->DepthBase = 0x8000;
            }
        }
    }
    // Passes no flags on, since the click has been dealt with here.
    GadgetClass::Action(0, key);
    return true;
}
