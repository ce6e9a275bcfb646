// The tactical view: its transforms, its position and scripted scroll, its caption, the redraw
// lists, the edge frames of shroud and fog, the frame's drawing stages and its saved image.
#include "display/tactical.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "buildings/beacon.h"
#include "buildings/building.h"
#include "combat/capturemanager.h"
#include "combat/ebolt.h"
#include "combat/radbeam.h"
#include "display/mouse.h"
#include "display/viewhooks.h"
#include "effects/alphashp.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/linetrail.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/fastmath.h"
#include "com/com.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/register_classes.h"
#include "game/logic.h"
#include "graphics/pixelfx.h"
#include "game/scenario.h"
#include "originalsave.h"
#include "save/swizzle.h"
#include "combat/super.h"
#include "foundation/strtable.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/textprint.h"
#include "houses/house.h"
#include "input/planning.h"
#include "objects/tracker.h"
#include "sound/audio.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "enhancements/enhance.h"
#if TV2_EDITION_QM
#include "units/airstrike.h"
#endif
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "map/cell.h"
#include "map/fog.h"
#include "map/isotype.h"
#include "map/terrain.h"
#include "session/session.h"
#include "map/terrtype.h"
#include "objects/object.h"
#include "rules/rules.h"

TV2_ORIGINAL_NAME(Tactical, "Tactical");

// The constructor points this at the newest view. The destructor clears it only while it still
// names the view being destroyed, so destroying an older view leaves a newer one in place.
Tactical* TacticalMap = nullptr;
// Size of the view as Set_View_Dimensions last gave it. The centre-to-corner step and the pixel
// tests of the transforms use it, while clamping and drawing measure with TacticalRect.
TRect<int> TacticalDimensions{0, 0, 0, 0};
#if TV2_EDITION_QM
// Running totals raised in Draw_Techno_Lines: the first by one for each movement line drawn for a
// foot object that is not under the player's control, the second by one for each airstrike beam.
int Qm_Render_Intent_Draws = 0;
int Qm_Render_Laser_Draws = 0;

// Kind 0 asks for the beams; any other value asks for the movement lines.
int Qm_Render_Draw_Count(int kind) {
    return kind != 0 ? Qm_Render_Intent_Draws : Qm_Render_Laser_Draws;
}
#endif
// The rectangles are relative to the view's top-left corner, not to the surface, so the drawing
// stages add TacticalRect's offset. Redraw_Terrain empties the list once its last stage has read
// it.
DynamicVectorClass<DirtyAreaStruct> Tactical::DirtyAreas;
DynamicVectorClass<ShadowControlClass*> Tactical::ShadowControls;
// This factor and the next are reciprocals, so a change to one needs the matching change to the
// other. Both are worked out at program start, which means other static initialisers must not rely
// on them.
double ZPixelsPerLepton = 60.0 / CELL_LEPTON_DIAG * fastmath::sin(RAD_60);
double ZLeptonsPerPixel = CELL_LEPTON_DIAG / (fastmath::sin(RAD_60) * 60.0);

namespace tactical_detail {

// The lepton matrix in single precision, as the view holds it.
float const LEPTON_XX = 4.2667f;
// The two factors undo the ground part of Coord_To_Pixel_Absolute: with sx = (x - y) * 30 / 256
// and sy = (x + y) * 15 / 256, x is sx * 256 / 60 + sy * 256 / 30. Pixel (30, 15) gives 128 + 128
// = 256 leptons in x and 0 in y, one whole cell along x. They are rounded, so a round trip may be
// a little off far from the origin.
float const LEPTON_XY = 8.5334f;

// Share of a scripted scroll covered per frame, by speed index.
float const SCROLL_SPEEDS[] = {0.0015f, 0.003f, 0.0075f, 0.03f, 0.06f};

// The facing of a one-pixel move, by 4 + dx + 3 dy.
int const NEW_DIR[9] = {7, 0, 1, 6, -1, 2, 5, 4, 3};
// Facing 0 is up the screen and the rest follow clockwise. NEW_DIR turns a step back into its
// facing: facing 1 steps (1, -1), the index is 4 + 1 - 3 = 2, and NEW_DIR[2] is 1 again. No
// movement lands on index 4, which holds -1.
Point2D const FACING_STEPS[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// The edge piece by the mask of unseen neighbours.
signed char const SHADOW[256] = {
    -1, 33, 2,  2,  34, 37, 2,  2,  4,  26, 6,  6,  4,  26, 6,  6,  35, 45, 17, 17, 38, 41, 17, 17, 4,  26,
    6,  6,  4,  26, 6,  6,  8,  21, 10, 10, 27, 31, 10, 10, 12, 23, 14, 14, 12, 23, 14, 14, 8,  21, 10, 10,
    27, 31, 10, 10, 12, 23, 14, 14, 12, 23, 14, 14, 32, 36, 25, 25, 44, 40, 25, 25, 19, 30, 20, 20, 19, 30,
    20, 20, 39, 43, 29, 29, 42, 46, 29, 29, 19, 30, 20, 20, 19, 30, 20, 20, 8,  21, 10, 10, 27, 31, 10, 10,
    12, 23, 14, 14, 12, 23, 14, 14, 8,  21, 10, 10, 27, 31, 10, 10, 12, 23, 14, 14, 12, 23, 14, 14, 1,  1,
    3,  3,  16, 16, 3,  3,  5,  5,  7,  7,  5,  5,  7,  7,  24, 24, 18, 18, 28, 28, 18, 18, 5,  5,  7,  7,
    5,  5,  7,  7,  9,  9,  11, 11, 22, 22, 11, 11, 13, 13, -2, -2, 13, 13, -2, -2, 9,  9,  11, 11, 22, 22,
    11, 11, 13, 13, -2, -2, 13, 13, -2, -2, 1,  1,  3,  3,  16, 16, 3,  3,  5,  5,  7,  7,  5,  5,  7,  7,
    24, 24, 18, 18, 28, 28, 18, 18, 5,  5,  7,  7,  5,  5,  7,  7,  9,  9,  11, 11, 22, 22, 11, 11, 13, 13,
    -2, -2, 13, 13, -2, -2, 9,  9,  11, 11, 22, 22, 11, 11, 13, 13, -2, -2, 13, 13, -2, -2,
};

// The bounding union the dirty list merges with: the first rectangle grown over the second, one
// pixel wider (or higher) when the second reaches further right (or down). An empty side gives
// the other unchanged.
TRect<int> Dirty_Union(TRect<int> const& first, TRect<int> const& second) {
    if (!first.Is_Valid()) return second;
    if (!second.Is_Valid()) return first;
    int const x = first.X < second.X ? first.X : second.X;
    int const y = first.Y < second.Y ? first.Y : second.Y;
    int const first_right = first.X + first.Width, second_right = second.X + second.Width;
    int const first_bottom = first.Y + first.Height, second_bottom = second.Y + second.Height;
    // The extra pixel makes the result depend on the order of the arguments. A first rectangle
    // from 0 to 10 and a second from 5 to 15 give a width of 15 - 0 + 1 = 16; with the two swapped
    // the first already reaches 15 and the width is 15.
    int const width = second_right > first_right ? second_right - x + 1 : first_right - x;
    int const height = second_bottom > first_bottom ? second_bottom - y + 1 : first_bottom - y;
    return {x, y, width, height};
}

CellClass* Cell_At(Cell const& cell) {
    return &Map[cell];
}

} // namespace tactical_detail

using namespace tactical_detail;

// A new view has no scripted scroll: the target holds COORD_NONE and the speed is 0, and AI needs
// both to be otherwise before it moves anything. Caption frame -1 stands for no caption picture.
// The position stays at the origin until Set_Tactical_Position gives it a clamped one.
Tactical::Tactical()
    : CaptionFrame(-1), LastAIFrame(-1), Reserved1(0), TacticalPos{0, 0}, LastTacticalPos{0, 0},
      Zoom(1.0), ScrollStart{COORD_NONE.X, COORD_NONE.Y}, ScrollTarget{COORD_NONE.X, COORD_NONE.Y},
      ScrollSpeed(0), ScrollProgress(0),
      DirtyCellCount(0), Position{0, 0}, LastCenterPos{0, 0}, PendingCenterPos{0, 0}, IsTilesChanged(true),
      IsToRedraw(false), Reserved2(false), VisibleCells(RECT_NONE), BandStart{0, 0}, BandEnd{0, 0},
      WaypointFrame(0), WaypointTimer(0), SelectableCount(0), SelectableObjects{} {
    CaptionText[0] = 0;
    for (CellClass*& cell : DirtyCells) cell = nullptr;
    TacticalMap = this;
}

Tactical::~Tactical() {
    if (TacticalMap == this) TacticalMap = nullptr;
    // Load notes values of three of this object's fields under the fields' addresses. The notes
    // covering this object's memory are dropped here, so that they cannot be taken for those of an
    // object later built at the same place.
    tv2port_original_forget_kept_values(this, unsigned(sizeof(Tactical)));
}

// The base edition's image ends at the last matrix; the expansion pads it to 8 bytes.
int Tactical::Fetch_Object_Size() {
#if TV2_EDITION_QM
    return IMAGE_SIZE_EXPANSION;
#else
    return IMAGE_SIZE_BASE;
#endif
}

// The result is cleared before the identifier is compared, so an unsupported interface leaves a
// null pointer beside E_NOINTERFACE. IUnknown and IPersistStream give the same pointer, which
// keeps the object's COM identity the same for repeated queries.
HRESULT Tactical::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IPersistStream)
        *out = static_cast<IPersistStream*>(this);
    else if (iid == IID_IPersist)
        *out = static_cast<IPersist*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// References are not counted: both calls answer 1 and Release does not destroy the view. Its
// lifetime belongs to whoever created it, so holding an interface pointer does not keep it alive.
ULONG Tactical::AddRef() {
    return 1;
}

ULONG Tactical::Release() {
    return 1;
}

HRESULT Tactical::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_TacticalMapClass;
    return S_OK;
}

// Every frame moves the view's state on.
HRESULT Tactical::IsDirty() {
    return S_OK;
}

HRESULT Tactical::GetSizeMax(ULARGE_INTEGER* size) {
    if (size == nullptr) return E_POINTER;
    // The eight bytes on top of the image are room for the object's address, which Save writes
    // ahead of it.
    size->QuadPart = ULONGLONG(sizeof(long long) + Fetch_Object_Size());
    return S_OK;
}

// Drops the raw pointers that the view and the map's placement state hold to an object that is
// going away. Only the address is compared and nothing is read through it, so the object's
// contents do not matter here. A null pointer is turned away first, as it would otherwise match
// the empty entries.
void Tactical::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr) return;
    for (SelectableObjectStruct& entry : SelectableObjects)
        if (static_cast<void const*>(entry.Object) == static_cast<void const*>(thing)) entry.Object = nullptr;
    if (static_cast<void const*>(Map.PendingObject) == static_cast<void const*>(thing)) {
        Map.Set_Cursor_Shape(nullptr);
        // Object, type and house are cleared together, with -1 for no house, so the pending
        // placement is never left half set.
        Map.PendingObject = nullptr;
        Map.PendingObjectType = nullptr;
        Map.PendingHouse = HousesType(-1);
    }
    // The last placement's copy footprint goes with the object it showed.
    if (static_cast<void const*>(Map.LastPlacedObject) == static_cast<void const*>(thing)) {
        Map.Set_Copy_Cursor_Shape(nullptr);
        Map.LastPlacedObject = nullptr;
        Map.LastPlacedType = nullptr;
        Map.LastPlacedHouse = HousesType(-1);
    }
}

// ---- Transforms ----

// The extra pixel above 727 leptons keeps every whole level past the seventh at 15 pixels.
int Tactical::Z_Lepton_To_Pixel(int z) {
    // Adding 0.5 before the cut rounds heights of zero and above to the nearest pixel. Below zero
    // the cut goes toward zero, so a height worth -1.2 pixels becomes -0.7 and gives 0.
    return int(z * ZPixelsPerLepton + (z > 727 ? 1 : 0) + 0.5);
}

int Tactical::Pixel_To_Z_Lepton(int pixel) {
    // Taking off half a pixel gives the lower edge of the heights that round to this pixel. The
    // extra pixel added above 727 leptons is not taken off again, so from there on the two
    // functions are not exact inverses.
    return int((pixel - 0.5) * ZLeptonsPerPixel);
}

// Projects leptons onto the map's own pixel plane, where a cell is a diamond 60 wide and 30 high
// and height moves a point up. The centre of cell (10, 4), leptons (2688, 1152) at height 0, gives
// 30 * 1536 / 256 = 180 and 15 * 3840 / 256 = 225. The products are formed in 64 bits so that far
// coordinates do not overflow before the division.
Point2D Tactical::Coord_To_Pixel_Absolute(Coord const& coord) {
    long long const x = coord.X, y = coord.Y;
    return Point2D{int((30 * x - 30 * y) / 256), int((15 * x + 15 * y) / 256) - Z_Lepton_To_Pixel(coord.Z)};
}

Point2D Tactical::Coord_To_Pixel_Absolute(Point2D const& leptons) {
    return Coord_To_Pixel_Absolute(Coord(leptons.X, leptons.Y, 0));
}

// The pixel is relative to the view's top-left corner and is written whether or not the answer is
// true. The margins of 360 and 180 pixels let an object through whose centre is outside the view
// while its picture may still reach in.
bool Tactical::Coord_To_Pixel(Coord const& coord, Point2D& pixel) const {
    pixel = Coord_To_Pixel_Absolute(coord) - TacticalPos;
    return pixel.X >= -360 && pixel.X <= TacticalDimensions.Width + 360 && pixel.Y >= -180 &&
           pixel.Y <= TacticalDimensions.Height + 180;
}

// Leptons are cut toward zero. Callers that divide by 256 therefore get cell 0 for everything from
// -255 to 255, so cell 0 is effectively twice as wide as the others.
TPoint2D<int> Tactical::Pixel_To_Lepton(TPoint2D<int> const& pixel) {
    float const x = float(pixel.X);
    float const y = float(pixel.Y);
    return TPoint2D<int>{fastmath::Trunc32(LEPTON_XX * x + LEPTON_XY * y),
                         fastmath::Trunc32(-LEPTON_XX * x + LEPTON_XY * y)};
}

// Takes a pixel relative to the view and answers for the ground plane at height 0. Pixel_To_Cell
// is the one that takes the terrain's height into account. Only the right and lower limits give
// COORD_NONE; a pixel left of or above the view is converted like any other.
Coord Tactical::Pixel_To_Coord(Point2D const& pixel) const {
    if (pixel.X >= TacticalDimensions.Width || pixel.Y >= TacticalDimensions.Y + TacticalDimensions.Height)
        return COORD_NONE;
    TPoint2D<int> const leptons = Pixel_To_Lepton(pixel + TacticalPos);
    return Coord(leptons.X, leptons.Y, 0);
}

// The cells measure their tiles' offsets with it before any view has a size, so no bound is
// tested here.
Coord Tactical::Pixel_To_Coord_Absolute(Point2D const& pixel) {
    TPoint2D<int> const leptons = Pixel_To_Lepton(TPoint2D<int>{pixel.X, pixel.Y});
    return Coord(leptons.X, leptons.Y, 0);
}

void Tactical::Lepton_To_Map_Pixel(int x, int y, int& px, int& py) {
    long long const lx = x, ly = y;
    // The added 15360 is 512 cells of 30 pixels, so px stays at zero or above as long as y is not
    // more than 512 cells ahead of x. Height plays no part in this projection.
    px = int((30 * lx - 30 * ly) / 256) + 15360;
    py = int((15 * lx + 15 * ly) / 256);
}

// Finds the cell whose ground covers the coordinate's cell on the screen. The walk starts 1664
// leptons, or 6.5 cells, toward the viewer and comes back eight leptons at a time, so the
// frontmost covering cell is met first. If none covers it, the walk arrives at the base cell
// itself, which answers for its own place.
Cell Tactical::Coord_To_Cell(Coord const& coord) {
    Cell const base(short(coord.X / 256), short(coord.Y / 256));
    CellClass const& at = Map[base];
    int const level = at.Level;
    bool const on_bridge = (at.Flags & CellClass::FLAG_BRIDGE_HERE) != 0;
    int px = base.X * 256 + 1664;
    int py = base.Y * 256 + 1664;
    // Each step moves one lepton pair toward the base cell, so the walk ends within 208 steps.
    for (int step = 0; step < 256; ++step) {
        px -= 8;
        py -= 8;
        Cell const probe(short(px / 256), short(py / 256));
        CellClass const& cell = Map[probe];
        int h = cell.Level - level;
        // A bridge deck counts as four levels above its cell's ground, but only when the
        // coordinate's own cell is marked as having a bridge. Four levels are 60 pixels, the same
        // lift Pixel_To_Cell gives a deck.
        if (on_bridge && (cell.Flags & CellClass::FLAG_BRIDGE_OWNER) != 0) h += 4;
        // One level lifts ground by 15 pixels, as much as moving 128 leptons back along both axes.
        // With the base at (10, 10) on level 0, ground in cell (12, 12) on level 4 is shifted by
        // 512 leptons, two cells, so it lands on cell 10 in both axes and is returned.
        int const tx = (px - 128 * h) / 256;
        int const ty = (py - 128 * h) / 256;
        if (base.X >= tx && base.Y >= ty) return probe;
        if (probe == base) return base;
    }
    return base;
}

// Takes a point on the drawing surface and scans the screen column below it from 180 rows down
// upward. Each row names a ground cell, which is seen 15 pixels higher for each of its levels. The
// first cell that reaches up to the point wins, so ground in front hides ground behind. With the
// point at row 100, a level 4 cell at row 160 has its top at 160 - 60 = 100 and is returned. If
// nothing reaches the point, the flat ground under it is the answer.
Cell Tactical::Pixel_To_Cell(Point2D const& point) const {
    Point2D const view{point.X - TacticalRect.X, point.Y - TacticalRect.Y};
    auto ground = [this](int x, int y) {
        TPoint2D<int> const leptons = Pixel_To_Lepton(TPoint2D<int>{x + TacticalPos.X, y + TacticalPos.Y});
        return Cell(short(leptons.X / 256), short(leptons.Y / 256));
    };
    auto has_deck = [](Cell const& at) { return (Map[at].Flags & CellClass::FLAG_BRIDGE_OWNER) != 0; };
    Cell const fallback = ground(view.X, view.Y);
    // Both cell coordinates only grow with the row, so the rows that fall in one cell are a run,
    // and a cell whose run's lowest row does not reach the point is passed in one step. That
    // holds while the cells stay whole numbers a cell can name; otherwise every row is looked at.
    auto cell_at = [this, &view](int y) {
        // The coordinates stay int here, unlike in the lambda above that cuts them to short. That
        // is what lets the range test see values a Cell could not hold.
        TPoint2D<int> const leptons =
            Pixel_To_Lepton(TPoint2D<int>{view.X + TacticalPos.X, y + TacticalPos.Y});
        return TPoint2D<int>{leptons.X / 256, leptons.Y / 256};
    };
    auto nameable = [](TPoint2D<int> const& cell) {
        return cell.X >= -32767 && cell.X <= 32767 && cell.Y >= -32767 && cell.Y <= 32767;
    };
    // Cell coordinates do not fall as the row grows, so the cells between the first and the last
    // scanned row lie between these two ends. Testing the ends covers the whole column.
    bool const runs = nameable(cell_at(view.Y + 1)) && nameable(cell_at(view.Y + 180));
    // The lowest row above the point that still falls in the cell of `row`: first a guess from the
    // leptons left in the cell (both move about 8.53 a row), then a search that makes it exact.
    auto run_start = [&](int row) {
        TPoint2D<int> const here = cell_at(row);
        TPoint2D<int> const leptons =
            Pixel_To_Lepton(TPoint2D<int>{view.X + TacticalPos.X, row + TacticalPos.Y});
        auto same = [&](int y) {
            TPoint2D<int> const c = cell_at(y);
            return c.X == here.X && c.Y == here.Y;
        };
        int const first = view.Y + 1;
        int const left = std::min(leptons.X - here.X * 256, leptons.Y - here.Y * 256);
        // With 128 leptons left in the cell, 128 / 8.5334 is just below 15, so the guess is 14
        // rows up. Negative leptons can leave a negative remainder; the guess is then the row
        // itself.
        int guess = row - std::max(0, int(double(left) / double(LEPTON_XY)));
        guess = std::clamp(guess, first, row);
        // The search keeps `inside` on a row of the same cell and `outside` on a row known not to
        // count. The row before the first scanned one serves as the outer limit without being
        // tested, so the result stays within the scan.
        int outside = first - 1, inside = row;
        if (same(guess)) {
            if (guess == first || !same(guess - 1)) return guess;
            // The guess and the row above it are both in the cell, so the start lies further up
            // and the search goes on between there and the limit.
            inside = guess - 1;
        } else {
            outside = guess;
        }
        while (inside - outside > 1) {
            int const middle = outside + (inside - outside) / 2;
            (same(middle) ? inside : outside) = middle;
        }
        return inside;
    };
    // About thirty rows in turn fall in one cell: its level and deck are looked up once for them.
    CellClass const* looked = nullptr;
    Cell looked_at{};
    bool deck = false;
    for (int row = view.Y + 180; row > view.Y; --row) {
        Cell const at = ground(view.X, row);
        if (looked == nullptr || at.X != looked_at.X || at.Y != looked_at.Y) {
            looked = &Map[at];
            looked_at = at;
            deck = has_deck(at);
        }
        CellClass const& cell = *looked;
        int const level = cell.Level;
        int top = row - 15 * level;
        if (deck) {
            // The neighbours' look-ups reuse the map's stand-in cell: the next row looks again.
            looked = nullptr;
            Cell const north = Adjacent_Cell(at, FACING_N), east = Adjacent_Cell(at, FACING_E);
            Cell const south = Adjacent_Cell(at, FACING_S), west = Adjacent_Cell(at, FACING_W);
            auto near_level = [level](Cell const& other) {
                int const d = Map[other].Level - level;
                return d >= -1 && d <= 1;
            };
            bool end_n = false, end_w = false, end_e = false, end_s = false;
            // The two bridge directions treat their edges differently. On an east-west bridge the
            // north and south sides end wherever the neighbour has no deck, while the east end
            // also needs that neighbour's ground within one level of this cell's. The other
            // direction applies the height rule to the south end instead.
            if ((cell.Flags & CellClass::FLAG_EAST_WEST_BRIDGE) != 0) {
                end_n = !has_deck(north);
                end_s = !has_deck(south);
                end_e = !has_deck(east) && near_level(east);
            } else {
                end_w = !has_deck(west);
                end_e = !has_deck(east);
                end_s = !has_deck(south) && near_level(south);
            }
            // This is the row of the upper corner of the cell's diamond at its own ground level.
            // `d` then tells how far below that corner the point lies, and `dx` how far right of
            // the corner's column.
            int const vertex = 15 * (at.X + at.Y) - 15 * level - TacticalPos.Y;
            int const d = view.Y - vertex;
            if (d >= 0) {
                // At such an end, a point at or below the corner belongs to the neighbour in front
                // rather than to the cell with the deck.
                if (end_s) return Cell(at.X, short(at.Y + 1));
                if (end_e) return Cell(short(at.X + 1), at.Y);
            }
            int const dx = view.X + TacticalPos.X - 30 * (at.X - at.Y);
            // Without a north or west edge the deck's 60 pixels always count. At an edge they
            // count only past a slanted line through the middle of the diamond: at dx 0 either
            // edge needs d above 15, at dx 20 the north edge needs d above 25 and the west edge d
            // above 5.
            if ((!end_n && !end_w) || (end_n && d - dx / 2 > 15) || (end_w && d + dx / 2 > 15)) top -= 60;
        }
        if (top <= view.Y) return at;
        if (runs) {
            // The rest of the run gives the same answers a row lower each.
            int const low = run_start(row);
            // Within a run only the row changes, so the top moves up one pixel for each row. From
            // row 160 on level 2 the top is 130; if the run starts at row 131, its top there is
            // 101. That misses a point at row 100, so the scan goes on from row 130.
            if (top - (row - low) <= view.Y) return at;
            row = low;
        }
    }
    return fallback;
}

int Tactical::Get_Cell_Height(Coord const& coord) {
    return Map[coord].Get_Height(coord);
}

int Tactical::Get_Cell_Ramp(Coord const& coord) {
    return Map[coord].SlopeIndex;
}

// The box is measured along the cell axes, not along the screen, and its far edges are excluded.
// It is as current as the last Update_Visible_Cells.
bool Tactical::Is_Cell_Visible(Cell const& cell) const {
    return cell.X >= VisibleCells.X && cell.X < VisibleCells.X + VisibleCells.Width &&
           cell.Y >= VisibleCells.Y && cell.Y < VisibleCells.Y + VisibleCells.Height;
}

// ---- Position ----

// The y bounds first, then the x bounds, each tested low before high: a map narrower than the
// view pins it to the right bound.
Point2D Tactical::Clamped(Point2D const& point) const {
    int const map_width = Map.MapSize.Width;
    TRect<int> const& local = Map.LocalSize;
    // The limits are for the view's centre in map pixels. With a map width of 100, a local size of
    // {2, 4, 96, 90} and a view of 800 by 600, top is 108 * 15 + 300 - 75 = 1845, bottom is 1845 -
    // 600 + 2835 = 4080, left is -96 * 30 + 400 = -2480 and right is -2480 + 5760 - 800 = 2480.
    int const top = (map_width + 2 * local.Y) * 15 + TacticalRect.Height / 2 - 75;
    int const bottom = top - TacticalRect.Height + (local.Height * 60 + 270) / 2;
    int const left = (2 * local.X - map_width) * 30 + TacticalRect.Width / 2;
    int const right = left + local.Width * 60 - TacticalRect.Width;
    Point2D result = point;
    if (result.Y < top) {
        result.Y = top;
    } else if (result.Y > bottom) {
        result.Y = bottom;
    }
    if (result.X < left) {
        result.X = left;
    } else if (result.X > right) {
        result.X = right;
    }
    return result;
}

// The other ways of moving the view end here. The pending centre is set to the same value, so AI
// finds nothing left to apply and any queued scrolling is dropped. The result is copied before
// anything is assigned, which lets callers pass Position or PendingCenterPos themselves. In the
// map debug mode the centre is taken without clamping.
void Tactical::Set_Tactical_Position(Point2D const& position) {
    RB_View_Asked(position.X, position.Y);
    Point2D const result = Debug_Map ? position : Clamped(position);
    Position = PendingCenterPos = result;
    Update_Visible_Cells();
    IsToRedraw = true;
}

void Tactical::Set_Tactical_Position(Coord const& coord) {
    Set_Tactical_Position(Coord_To_Pixel_Absolute(coord));
}

void Tactical::Set_View_Dimensions(TRect<int> const& rect) {
    // The size must be stored first, because the view's corner is worked out from half of it.
    // Clamping measures with TacticalRect, so that has to hold its new size before this call.
    TacticalDimensions = rect;
    Set_Tactical_Position(PendingCenterPos);
}

// Position is the centre and TacticalPos the top-left corner derived from it, so a change to
// Position without this call leaves the two apart. The box of visible cells starts from a point
// one cell's width left and one cell's height above the corner; a view of 800 by 600 gives 13 + 2
// = 15 by 40 + 4 = 44 cells.
void Tactical::Update_Visible_Cells() {
    TacticalPos = Position - Point2D{TacticalDimensions.Width / 2, TacticalDimensions.Height / 2};
    TPoint2D<int> const corner = Pixel_To_Lepton(TPoint2D<int>{TacticalPos.X - 60, TacticalPos.Y - 30});
    VisibleCells = {corner.X / 256, corner.Y / 256, TacticalDimensions.Width / 60 + 2,
                    TacticalDimensions.Height / 15 + 4};
}

Point2D Tactical::Clamp_Pixel_To_Tactical(Point2D const& point) const {
    return Debug_Map ? point : Clamped(point);
}

// Moves the point in place and tells whether it had to. Unlike Clamp_Pixel_To_Tactical it clamps
// in the map debug mode too.
bool Tactical::Clamp_To_Tactical_Rect(Point2D& point) const {
    Point2D const clamped = Clamped(point);
    bool const changed = clamped != point;
    point = clamped;
    return changed;
}

// Only the pending centre moves, so several calls before the next AI add up and reach the screen
// as one step. The sum is not limited here; when AI applies it, the pending centre is pulled back
// to the clamped position. A facing outside 0 to 7 does nothing.
void Tactical::Scroll_Map(FacingType facing, int distance) {
    if (facing < 0 || facing >= 8) return;
    Point2D const step = FACING_STEPS[facing];
    PendingCenterPos = PendingCenterPos + Point2D{step.X * distance, step.Y * distance};
}

int Tactical::Scroll_Dir(FacingType facing) const {
    if (facing < 0 || facing >= 8) return -1;
    // Tries a step of one pixel and sees what clamping leaves of it. At the map's upper edge
    // facing 1 wants (1, -1) and keeps (1, 0), so the index is 5 and the answer facing 2: the view
    // slides along the edge. Nothing left gives -1. Only the signs are used, since clamping may
    // move a centre that was out of bounds by more than one pixel.
    Point2D const wanted = Position + FACING_STEPS[facing];
    Point2D const moved = (Debug_Map ? wanted : Clamped(wanted)) - Position;
    int const dx = moved.X > 0 ? 1 : (moved.X < 0 ? -1 : 0);
    int const dy = moved.Y > 0 ? 1 : (moved.Y < 0 ? -1 : 0);
    return NEW_DIR[4 + dx + 3 * dy];
}

// Map data gives the index, so one outside the table takes its nearest end.
void Tactical::Setup_Trigger_Scroll(Coord const& coord, int speed) {
    int const last = int(sizeof SCROLL_SPEEDS / sizeof SCROLL_SPEEDS[0]) - 1;
    if (speed < 0) speed = 0;
    if (speed > last) speed = last;
    ScrollProgress = 0;
    // The speed is a share of the whole way, so the time taken does not depend on the distance:
    // 0.03 arrives on the 34th frame and 0.0015 after about 667. The target is not clamped here,
    // because each step goes through Set_Tactical_Position.
    ScrollSpeed = SCROLL_SPEEDS[speed];
    ScrollStart = Position;
    ScrollTarget = Coord_To_Pixel_Absolute(coord);
}

void Tactical::AI() {
    if ((Game::RecordingFlag & 2) != 0) return;
    bool scripted = false;
    // The scripted scroll and the waypoint animation advance once per game frame, however often AI
    // is called within it. The pending centre below is applied on any call.
    if (LastAIFrame != Frame) {
        if (ScenarioActive && !(ScrollTarget.X == COORD_NONE.X && ScrollTarget.Y == COORD_NONE.Y) &&
            ScrollSpeed != 0) {
            ScrollProgress += ScrollSpeed;
            if (ScrollProgress > 1.0f) ScrollProgress = 1.0f;
            float const t = ScrollProgress;
            // The centre is worked out from the stored start and not from the current position, so
            // rounding does not build up and scrolling by the player is overwritten while the
            // script runs. From 100 to 300 at a share of 0.25 it is 75 + 75 = 150.
            Point2D const centre{int(ScrollStart.X * (1.0f - t) + ScrollTarget.X * t),
                                 int(ScrollStart.Y * (1.0f - t) + ScrollTarget.Y * t)};
            if (ScrollProgress >= 1.0f) {
                // The finished scroll leaves a target of (0, 0), which is not COORD_NONE, so it is
                // the speed of 0 that stops it from running again.
                ScrollStart = ScrollTarget = Point2D{0, 0};
                ScrollSpeed = ScrollProgress = 0;
            }
            Set_Tactical_Position(centre);
            scripted = true;
        }
        if (WaypointTimer.Value() == 0) {
            // Without rules loaded the waypoint markers change picture every 12 frames.
            WaypointTimer = Rule != nullptr ? Rule->WaypointAnimationSpeed : 12;
            ++WaypointFrame;
        }
    }
    LastAIFrame = Frame;
    if (PendingCenterPos != Position && !scripted) Set_Tactical_Position(PendingCenterPos);
}

// ---- Caption ----

// A longer text is cut at the field's last character.
void Tactical::Set_Caption_Text(wchar_t const* text, int frame) {
    // A null text empties the caption, yet the frame is still taken, so a picture can be shown
    // without words.
    CaptionText[0] = 0;
    if (text != nullptr) {
        int i = 0;
        for (; i < CAPTION_LENGTH - 1 && text[i] != 0; ++i) CaptionText[i] = text[i];
        CaptionText[i] = 0;
    }
    CaptionFrame = frame;
}

void Tactical::Clear_Caption_Text() {
    CaptionFrame = -1;
    CaptionText[0] = 0;
}

// ---- Redraw lists ----

void Tactical::Register_Dirty_Area(TRect<int> area, bool alpha) {
    // Adds a rectangle to the list while keeping the list short. If an entry already covers it,
    // nothing is added; entries that it covers are dropped; otherwise it may be merged into one
    // entry it overlaps. An entry that merely touches or lies apart is left alone.
    int best = -1;
    int best_size = 0;
    for (int i = 0; i < DirtyAreas.Count();) {
        DirtyAreaStruct const& entry = DirtyAreas[i];
        TRect<int> const shared = Intersect(entry.Rect, area);
        if (!shared.Is_Valid()) {
            ++i;
            continue;
        }
        if (shared == area) {
            // An entry that does not redraw the alpha cannot stand in for an area that asks for
            // it, so covering alone is not enough.
            if (!alpha || entry.Alpha) return;
            ++i;
            continue;
        }
        if (shared == entry.Rect) {
            if (alpha || !entry.Alpha) {
                // The next entry moves into this index, so `i` is not advanced. An index stored in
                // `best` comes from an earlier entry, so a removal here does not shift it. An
                // entry with alpha is kept when the new area has none, as its request would be
                // lost.
                DirtyAreas.Delete_Index(i);
                continue;
            }
            ++i;
            continue;
        }
        TRect<int> const joined = Dirty_Union(entry.Rect, area);
        long long const size = (long long)joined.Width * joined.Height;
        long long const sum =
            (long long)entry.Rect.Width * entry.Rect.Height + (long long)area.Width * area.Height;
        // Merging must save pixels. Entry {0, 0, 100, 20} and area {50, 0, 100, 20} join to 151 *
        // 20 = 3020, less than 4000, and are merged. A flat {0, 0, 100, 10} and an upright {0, 0,
        // 10, 100} would join to 100 * 101 = 10100 against 2000 and stay apart. Among several
        // candidates the smallest union is taken.
        if (size < sum && (best == -1 || size < best_size)) {
            best = i;
            best_size = int(size);
        }
        ++i;
    }
    if (best != -1) {
        DirtyAreaStruct& entry = DirtyAreas[best];
        entry.Rect = Dirty_Union(area, entry.Rect);
        // The merged entry keeps the alpha request of either part. It is not compared with the
        // remaining entries again, so the list may hold rectangles that overlap.
        entry.Alpha = entry.Alpha || alpha;
        IsToRedraw = true;
        return;
    }
    DirtyAreas.Add(DirtyAreaStruct{area, alpha});
    IsToRedraw = true;
}

void Tactical::Flag_Cell(Cell const& at) {
    if (Map.IsToRedraw != 0) return;
    CellClass& cell = Map[at];
    // A cell is queued at most once in a frame. The frame is stamped before the view test below,
    // so a cell found outside the view is not measured again in that frame.
    if (cell.RedrawFrame == Frame) return;
    if ((cell.VisFlags & CellClass::VIS_MAPPED) == 0 && cell.NeedsRedraw == 0) return;
    cell.RedrawFrame = Frame;
    Point2D const centre =
        Coord_To_Pixel_Absolute(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0)) - TacticalPos;
    if (centre.X < -30 || centre.Y < -30 || centre.X > TacticalRect.Width + 30 ||
        centre.Y > TacticalRect.Height + 15)
        return;
    // The count can reach DIRTY_CELL_SLOTS - 1 and no more, which is also the largest count that
    // Load accepts.
    if (DirtyCellCount <= DIRTY_CELL_SLOTS - 2) DirtyCells[DirtyCellCount++] = &cell;
    cell.NeedsRedraw = 0;
    IsToRedraw = true;
}

// Turns the buildings marked for redraw into dirty areas. The offset is added only to compare with
// the rectangle, which is in surface coordinates; the area is registered relative to the view. A
// building outside the rectangle keeps its mark and is found again once the view reaches it.
void Tactical::Register_Dirty_Buildings(TRect<int> const& rect) {
    for (int i = 0; i < DisplayClass::Layer[LAYER_GROUND].Count(); ++i) {
        ObjectClass* object = DisplayClass::Layer[LAYER_GROUND][i];
        if (object == nullptr || object->What_Am_I() != RTTI_BUILDING || !object->NeedsRedraw) continue;
        TRect<int> const area = object->Get_Render_Rect();
        TRect<int> const placed = area + Point2D{TacticalRect.X, TacticalRect.Y};
        if (!placed.Is_Overlapping(rect)) continue;
        Register_Dirty_Area(area, false);
        object->NeedsRedraw = false;
    }
}

// Despite its name it asks whether an active building that is marked for redraw has its reference
// point in the rectangle. It changes nothing; Render uses the answer as one of the reasons to
// redraw the terrain.
bool Tactical::Contains_Selectable_Buildings(TRect<int> const& rect) const {
    for (int i = 0; i < DisplayClass::Layer[LAYER_GROUND].Count(); ++i) {
        ObjectClass* object = DisplayClass::Layer[LAYER_GROUND][i];
        if (object == nullptr || object->What_Am_I() != RTTI_BUILDING || !object->NeedsRedraw) continue;
        if (object->IsInLimbo || object->Is_Inactive()) continue;
        Point2D const pixel = Coord_To_Pixel_Absolute(object->Render_Coord()) - TacticalPos;
        if (pixel.X >= rect.X && pixel.X <= rect.X + rect.Width && pixel.Y >= rect.Y &&
            pixel.Y <= rect.Y + rect.Height)
            return true;
    }
    return false;
}

void Tactical::Reset_Dirty_Rectangles() {
    while (DirtyAreas.Count() > 0) DirtyAreas.Delete_Index(0);
}

// Gives the picture of the soft edge for a seen cell, or a negative value where no edge is drawn
// by index. Shroud and fog share the method and the table and differ in the flags they read:
// VisFlags for shroud, Flags for fog.
int Tactical::Cell_Shadow(Cell const& at, bool fog) {
    unsigned const seen_bit = fog ? unsigned(CellClass::FLAG_SEEN) : unsigned(CellClass::VIS_MAPPED);
    unsigned const fully_bit =
        fog ? unsigned(CellClass::FLAG_FULLY_SEEN) : unsigned(CellClass::VIS_FULLY_MAPPED);
    auto bits = [fog](CellClass const& cell) { return fog ? unsigned(cell.Flags) : unsigned(cell.VisFlags); };
    CellClass const& cell = Map[at];
    // For an unseen cell the neighbours do not matter: it gives -2, or -1 when the second bit is
    // set without the first.
    if ((bits(cell) & seen_bit) == 0) return (bits(cell) & fully_bit) != 0 ? -1 : -2;
    static int const DX[8] = {1, 1, 1, 0, -1, -1, -1, 0};
    static int const DY[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    int mask = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Bit 0 is the neighbour at (1, -1), directly to the right on the screen, and the
        // following bits go round clockwise. With only the neighbours at (1, 0) and (0, 1) unseen,
        // bits 1 and 3 are set and the mask is 2 + 8 = 10. The order must match that of the SHADOW
        // table.
        Cell const near(short(at.X + DX[bit]), short(at.Y + DY[bit]));
        if ((bits(Map[near]) & seen_bit) == 0) mask |= 1 << bit;
    }
    return SHADOW[mask];
}

// ---- Timers and texts ----

namespace tactical_detail {

// An index outside the list gives null, which the timer code passes on as the scheme instead of
// reading past the end.
ColorScheme* House_Scheme(HouseClass const& house) {
    int const index = house.ColorScheme;
    return index >= 0 && index < ColorSchemes.Count() ? ColorSchemes[index] : nullptr;
}

} // namespace tactical_detail

// The time of a countdown line: hours from an hour on, the sign before the whole value.
void Tactical::Timer_Value(unsigned short* out, int size, int seconds) {
    if (out == nullptr || size <= 0) return;
    // The sign is taken off in 64 bits because the lowest int has no positive counterpart. 3725
    // seconds give 1:02:05, 65 give 01:05 and -65 give -01:05.
    long long const whole = seconds < 0 ? -(long long)seconds : seconds;
    char line[40];
    if (whole >= 3600)
        std::snprintf(line, sizeof line, "%s%lld:%02lld:%02lld", seconds < 0 ? "-" : "", whole / 3600,
                      whole / 60 % 60, whole % 60);
    else
        std::snprintf(line, sizeof line, "%s%02lld:%02lld", seconds < 0 ? "-" : "", whole / 60, whole % 60);
    int i = 0;
    for (; i < size - 1 && line[i] != 0; ++i) out[i] = static_cast<unsigned char>(line[i]);
    out[i] = 0;
}

// Builds the same line that Draw_Timer shows: the text, two spaces and the time. The text is
// copied first, so in a short buffer it is the time that gets cut. The result is terminated
// whenever the size is above zero.
void Tactical::Timer_Text(wchar_t* out, int size, wchar_t const* text, int seconds) {
    if (out == nullptr || size <= 0) return;
    unsigned short value[40];
    Timer_Value(value, 40, seconds);
    int i = 0;
    for (; text != nullptr && i < size - 1 && text[i] != 0; ++i) out[i] = text[i];
    for (int k = 0; k < 2 && i < size - 1; ++k) out[i++] = L' ';
    for (int k = 0; value[k] != 0 && i < size - 1; ++k) out[i++] = wchar_t(value[k]);
    out[i] = 0;
}

void Tactical::Draw_Timer(int line, ColorScheme* scheme, int seconds, char16_t const* text,
                          unsigned long long* next_toggle, bool* blink_state) {
    // Only a countdown that has reached zero blinks, and only when the caller lends it storage for
    // the next change and the current state. The changes follow AudioGetTime and not the game
    // frame, so blinking goes on at its own pace. Passing null pointers, as the mission and
    // blackout lines do, turns it off.
    if (seconds == 0 && next_toggle != nullptr && blink_state != nullptr) {
        unsigned long long const now = AudioGetTime();
        if (now >= *next_toggle) {
            *next_toggle = now + 1000;
            *blink_state = !*blink_state;
        }
        // The expansion blinks to its sixth scheme, the base edition to its first.
        int const blink = TV2_EDITION_QM ? 5 : 0;
        if (*blink_state && blink < ColorSchemes.Count()) scheme = ColorSchemes[blink];
    }
    Surface* const surface = CompositeSurface;
    BitFont const* const font = BitFont::Instance;
    if (surface == nullptr || font == nullptr) return;
    int const f = font->Has_Data() ? font->Get_Data()->Height : 0;
    int x = TacticalRect.Width;
    int y = TacticalRect.Height;
    unsigned const flags = 0x4618;
    TRect<int> const window = surface->Get_Rect();
    unsigned short value[40];
    Timer_Value(value, 40, seconds);
    unsigned short label[TIMER_TEXT_LENGTH];
    int n = 0;
    // Three places are kept free for the two spaces and the terminator, so a long label is cut
    // without running over the array.
    for (; text != nullptr && n < TIMER_TEXT_LENGTH - 3 && text[n] != 0; ++n)
        label[n] = (unsigned short)text[n];
    label[n++] = ' ';
    label[n++] = ' ';
    label[n] = 0;
#if TV2_EDITION_QM
    Qm_Timer_Corner(x, y);
    y -= (f + 2) * (line + 1);
    // Label and time are printed separately. The label is anchored the time's pixel width to the
    // left of the time's own anchor, so the time keeps its place whatever the label's length.
    Point2D const label_at{x - font->String_Pixel_Width(value) - 3, y};
    Point2D const value_at{x - 3, y};
    Simple_Text_Print(label, surface, &window, &label_at, scheme, 0, flags);
    Simple_Text_Print(value, surface, &window, &value_at, scheme, 0, flags);
#else
    Qm_Timer_Corner(x, y);
    // One string: the label, its two spaces and the time.
    for (int k = 0; value[k] != 0 && n < TIMER_TEXT_LENGTH - 1; ++k) label[n++] = value[k];
    label[n] = 0;
    Point2D const at{x - 3, y - (f + 2) * (line + 1)};
    Simple_Text_Print(label, surface, &window, &at, scheme, 0, flags);
#endif
}

// The mission timer, the shown super weapons' charges and the blackouts, from the lowest line up.
void Tactical::Draw_Timers() {
    // The number rises only for lines that are drawn, so skipped weapons and houses leave no gaps
    // in the stack.
    int line = 0;
    if (Scen != nullptr && Scen->MissionTimer.StartedAt != -1) {
        CDTimerClass<FrameTimerClass> const& mission = Scen->MissionTimer;
        // A timer started 300 frames ago with a delay of 900 has 600 frames left. At 15 frames to
        // a second that is 40 seconds, shown as 00:40. A mission timer that has run out stays at
        // 00:00 as long as its start is set.
        int const remaining = std::max(mission.Delay - (Frame - mission.StartedAt), 0);
        ColorScheme* const scheme = PlayerPtr != nullptr ? House_Scheme(*PlayerPtr) : nullptr;
        Draw_Timer(line++, scheme, remaining / 15, Scen->MissionTimerText, nullptr, nullptr);
    }
    for (int i = 0; i < TimedSuperWeapons.Count(); ++i) {
        SuperClass* const super = TimedSuperWeapons[i];
        if (super == nullptr) continue;
        int const remaining = super->ChargeTimer.Value();
        // A single-player countdown that has not begun is not shown.
        if (Session.Type == GAME_NORMAL && super->ChargeTimer.StartedAt == -1 &&
            remaining == super->Recharge_Frames())
            continue;
        ColorScheme* const scheme = super->House != nullptr ? House_Scheme(*super->House) : nullptr;
        Draw_Timer(line++, scheme, remaining / 15, super->TimerLabel, &super->TimerBlinkTime,
                   &super->TimerBlink);
    }
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* const house = Houses[i];
        if (house == nullptr || house->PowerBlackoutTimer.StartedAt == -1) continue;
        int const remaining = house->PowerBlackoutTimer.Value();
        if (remaining <= 0) continue;
        Draw_Timer(line++, House_Scheme(*house), remaining / 15, StringTable::LoadString("MSG:BlackoutTimer"),
                   nullptr, nullptr);
    }
}

void Tactical::Draw_Screen_Text(wchar_t const* text) {
    bool const has_text = text != nullptr && text[0] != 0;
    // With neither text nor a picture there is nothing to do, and the map debug mode shows no
    // caption at all.
    if (Debug_Map || (!has_text && CaptionFrame == -1)) return;
    Surface* const surface = CompositeSurface;
    if (surface == nullptr || !surface->Is_Direct_Draw()) return;
#if TV2_EDITION_QM
    void* const pictures = FileSystem::GRFXTXT_SHP;
    ConvertClass* const picture_drawer = FileSystem::GRFXTXT_Convert;
#else
    void* const pictures = EndGameGraphicsShape;
    ConvertClass* const picture_drawer = EndGameGraphicsConvert;
#endif
    if (CaptionFrame != -1 && pictures != nullptr && picture_drawer != nullptr) {
        ShapeSet const* const shapes = static_cast<ShapeSet const*>(pictures)->GetData();
        // A valid picture is drawn centred and replaces the text. If the frame number lies outside
        // the shape file, the text is drawn in its place.
        if (shapes != nullptr && CaptionFrame >= 0 && CaptionFrame < shapes->Frames) {
            Point2D const at{TacticalRect.X + (TacticalRect.Width - shapes->Width) / 2,
                             TacticalRect.Y + (TacticalRect.Height - shapes->Height) / 2};
            Draw_Shape(*surface, *picture_drawer, static_cast<ShapeSet const*>(pictures), CaptionFrame, at,
                       TacticalRect, ShapeFlags_Type(0), nullptr, 0, ZGRADIENT_0, 1000);
            return;
        }
    }
    if (!has_text) return;
    BitFont* const font = BitFont::Instance;
    if (font == nullptr || BitText::Instance == nullptr) return;
    unsigned short wide[CAPTION_LENGTH];
    Copy_Wide_Text(wide, CAPTION_LENGTH, text);
    int w = 0, h = 0;
    // The text is measured within the view's width first, because the size that comes back is what
    // centres it both ways below.
    font->GetTextDimension(wide, &w, &h, TacticalRect.Width);
    font->SetClipMode(true);
    LTRBStruct const bounds{TacticalRect.X, TacticalRect.Y, TacticalRect.X + TacticalRect.Width,
                            TacticalRect.Y + TacticalRect.Height};
    font->SetBounds(&bounds);
    font->SetColor((unsigned short)DSurface::Pack(255, 255, 255));
    BitText::Instance->Print(font, surface, wide, TacticalRect.X + (TacticalRect.Width - w) / 2,
                             TacticalRect.Y + (TacticalRect.Height - h) / 2);
}

// Each end's depth rises by a pixel for each pixel of height, from 14 at the ground.
bool Tactical::Draw_3D_Line(Coord const& a, Coord const& b, int colour, bool flag) {
    if (LogicalSurface == nullptr) return true;
    Point2D const from = Coord_To_Pixel_Absolute(a) - TacticalPos;
    Point2D const to = Coord_To_Pixel_Absolute(b) - TacticalPos;
    // A height of 15 pixels passes 14 - 15 = -1 for that end. The caller gets true even if there
    // is no surface to draw on.
    LogicalSurface->Draw_Depth_Shaded_Line(from, to, TacticalRect, unsigned(colour),
                                           14 - Z_Lepton_To_Pixel(a.Z), 14 - Z_Lepton_To_Pixel(b.Z), flag);
    return true;
}

// ---- Drawing ----

void Tactical::Wipe_Depth(bool full, int dx, int dy, TRect<int> const& interior) {
    // For a full redraw Render has already filled the depth buffer. Otherwise this must run before
    // the other stages: it moves the stored areas by the pan, and they read the moved ones.
    if (full) return;
    TRect<int> const view{0, 0, TacticalRect.Width, TacticalRect.Height};
    for (int i = DirtyAreas.Count() - 1; i >= 0; --i) {
        // An area {10, 10, 40, 20} with dx = -30 moves to {-20, 10, 40, 20} and is clipped to {0,
        // 10, 20, 20}. One that leaves the view is removed; walking from the end keeps the
        // remaining indices valid.
        TRect<int> const moved = Intersect(DirtyAreas[i].Rect + Point2D{dx, dy}, view);
        if (!moved.Is_Valid()) {
            DirtyAreas.Delete_Index(i);
            continue;
        }
        DirtyAreas[i].Rect = moved;
        if (DepthBuffer != nullptr) DepthBuffer->Update(moved);
    }
    if (DepthBuffer == nullptr) return;
    for (int i = 0; i < DirtyCellCount; ++i) {
        CellClass* cell = DirtyCells[i];
        if (cell == nullptr) continue;
        Point2D const origin{30 * (cell->CellID.X - cell->CellID.Y) - TacticalPos.X - 30,
                             15 * (cell->CellID.X + cell->CellID.Y) - TacticalPos.Y + TacticalRect.Y};
        cell->Wipe_Depth(origin, interior);
    }
}

// The box encloses the cell's diamond at ground height 0, 60 by 30 pixels. The cell's level is not
// counted, so raised ground is drawn above its own box.
TRect<int> Tactical::Cell_Box(CellClass const& cell) const {
    return {30 * (cell.CellID.X - cell.CellID.Y) - TacticalPos.X - 30,
            15 * (cell.CellID.X + cell.CellID.Y) - TacticalPos.Y + TacticalRect.Y, 60, 30};
}

template <class Drawer>
void Tactical::Each_Area(TRect<int> const& across, TRect<int> const& down, bool full, bool areas_first,
                         bool clip_cells, Drawer draw) {
    // Calls the drawer for each part of the view that needs drawing. In a full redraw that is the
    // whole view once and the queue is skipped, as it lies inside it. Otherwise it is the two
    // uncovered strips, the queued cells and the dirty areas. The parts may overlap, so a drawer
    // must bear being run twice over the same pixels.
    auto views = [&] {
        if (full) {
            draw(TacticalRect);
            return;
        }
        if (across.Is_Valid()) draw(across);
        if (down.Is_Valid()) draw(down);
    };
    auto queued = [&] {
        if (full) return;
        for (int i = 0; i < DirtyCellCount; ++i) {
            if (DirtyCells[i] == nullptr) continue;
            TRect<int> box = Cell_Box(*DirtyCells[i]);
            if (clip_cells) box = Intersect(box, TacticalRect);
            if (box.Is_Valid()) draw(box);
        }
        for (int i = DirtyAreas.Count() - 1; i >= 0; --i) {
            TRect<int> const area = Intersect(DirtyAreas[i].Rect + Point2D{0, TacticalRect.Y}, TacticalRect);
            if (area.Is_Valid()) draw(area);
        }
    };
    if (areas_first) {
        queued();
        views();
    } else {
        views();
        queued();
    }
}

namespace tactical_detail {

// The cells whose diamonds can reach a rectangle of the drawing surface, row by row from the
// cell under its top-left pixel; each row runs one cell to the right on the screen per step.
template <class PerCell>
void Walk_Cells(Tactical const& view, TRect<int> const& rect, int a, int b, int extra_columns, int extra_rows,
                bool raise, bool backward, PerCell per_cell) {
    // Rows go down 15 pixels each by raising y and x in turn: row 1 is (0, 1), row 2 is (1, 1).
    // Columns go 60 pixels right by (1, -1). A start moved by a = -2 lies 60 pixels left and 30
    // up. For 800 by 600 with 4 and 17 extra there are 17 columns and 57 rows; the extra rows
    // below reach high ground whose picture is lifted into the rectangle.
    if (!rect.Is_Valid()) return;
    TPoint2D<int> leptons = Tactical::Pixel_To_Lepton(TPoint2D<int>{
        rect.X - TacticalRect.X + view.TacticalPos.X, rect.Y - TacticalRect.Y + view.TacticalPos.Y});
    if (raise) {
        if (leptons.X < 0) leptons.X = 0;
        if (leptons.Y < 0) leptons.Y = 0;
    }
    int const x0 = leptons.X / 256, y0 = leptons.Y / 256;
    int const columns = rect.Width / 60 + extra_columns;
    int const rows = rect.Height / 15 + extra_rows;
    for (int n = 0; n < rows; ++n) {
        // Backward turns only the order of the rows, nearest the viewer first; within a row the
        // cells still run from left to right.
        int const r = backward ? rows - 1 - n : n;
        int x = x0 + r / 2 + a;
        int y = y0 + (r + 1) / 2 + b;
        for (int c = 0; c < columns; ++c, ++x, --y) {
            Cell const at{short(x), short(y)};
            // The range is tested on the int values, because a value outside it would wrap when
            // cut to short and could name another cell on the map.
            if (x < 0 || y < 0 || x > 0x7FFF || y > 0x7FFF || !Map.In_Radar(at)) continue;
            Point2D const point{30 * (x - y) - view.TacticalPos.X - 30, 15 * (x + y) - view.TacticalPos.Y};
            per_cell(Map[at], point);
        }
    }
}

} // namespace tactical_detail

void Tactical::Draw_Tiles(TRect<int> const& rect) {
    Walk_Cells(*this, rect, -2, 0, 4, 17, false, false, [&](CellClass& cell, Point2D const& point) {
        // The walk is wider than the rectangle, so each cell's real picture is tested before it is
        // drawn.
        if (cell.Cell_Render_Rect().Is_Overlapping(rect)) cell.Draw_It(point, rect, false);
    });
}

// Glints on water and resource cells in view. They are drawn from the program's own generator
// and the wall clock, never the game's, so they cost nothing to the lock-step. While frame shots
// are taken (TV2_NATIVE_FRAME_SHOTS) they advance by one frame's time of the desired rate and
// ignore the measured rate instead, so that a frame's picture depends on its number alone.
void Tactical::Draw_Sparkles(TRect<int> const& area, TRect<int> const& clip) {
    static unsigned last_time = 0;
    static int const by_frame = [] {
        char const* const shots = std::getenv("TV2_NATIVE_FRAME_SHOTS");
        return shots != nullptr && *shots != '\0' ? 1 : 0;
    }();
    Surface* const surface = LogicalSurface;
    if (surface == nullptr || surface->Bytes_Per_Pixel() != 2 || Options.DetailLevel == 0) return;
    if (!by_frame && FPSCounter::CurrentFrameRate < int(Detail::GetMinFrameRate())) return;
    int elapsed = 0;
    if (by_frame) {
        elapsed = Session.DesiredFrameRate > 0 ? 1000 / Session.DesiredFrameRate : 1000 / 30;
    } else {
        unsigned const now = GetTickCount();
        unsigned const since = now - last_time;
        // The unsigned difference stays right when the tick count wraps. The limit of one second
        // keeps the first call, or one after a long pause, from sending a glint through its whole
        // course at once.
        elapsed = since > 1000 ? 1000 : int(since);
        last_time = now;
    }
    bool const was_locked = surface->Is_Locked();
    auto* const pixels = static_cast<unsigned char*>(surface->Lock(Point2D{0, 0}));
    if (pixels == nullptr) return;
    int const stride = surface->Stride();
    // The pixels are written straight into the surface's memory, so the position must lie in both
    // the clip and the surface. This rectangle is the only check before the write.
    TRect<int> const inside = Intersect(clip, surface->Get_Rect());
    Walk_Cells(*this, area, -2, 0, 4, 17, false, false, [&](CellClass& cell, Point2D const&) {
        if ((cell.VisFlags & CellClass::VIS_FULLY_MAPPED) == 0 || cell.Is_Shrouded()) return;
        bool const resource = cell.Verdite_Value() > 0;
        if (cell.Land != LAND_WATER && !resource) return;
        if (cell.OccupierPtr != nullptr || (cell.Flags & CellClass::FLAG_BRIDGE_HERE) != 0) return;
        int const kind = resource ? 1 : 0;
        if (cell.PixelFX == nullptr) {
            // A glint is created the first time its cell qualifies and stays with the cell. It is
            // set up afresh only after its phases have ended, and only then does a change between
            // water and resource take effect.
            cell.PixelFX = new PixelFXClass(kind);
        } else if (cell.PixelFX->Phase >= PIXELFX_PHASE_END) {
            cell.PixelFX->Init(kind);
        }
        PixelFXClass& glint = *cell.PixelFX;
        if (!glint.Expire(elapsed)) return;
        TRect<int> const box = cell.Cell_Render_Rect();
        Point2D const at{box.X + box.Width / 2 + glint.XOffset, box.Y + box.Height / 2 + glint.YOffset};
        if (!inside.Is_Point_Within(at)) return;
        glint.Update(elapsed);
        auto const colour = static_cast<unsigned short>(
            DSurface::Pack(unsigned(glint.Red), unsigned(glint.Green), unsigned(glint.Blue)));
        // Two bytes per pixel were checked at the top, which is why the column is doubled and two
        // bytes are copied.
        std::memcpy(pixels + at.Y * stride + at.X * 2, &colour, 2);
    });
    if (!was_locked) surface->Unlock();
}

void Tactical::Draw_Tile_Shadows(TRect<int> const& rect) {
    Walk_Cells(*this, rect, -2, 3, 7, 20, false, false,
               [&](CellClass& cell, Point2D const& point) { cell.Draw_Shadow_Cast(point, rect); });
}

void Tactical::Draw_Overlays(TRect<int> const& rect) {
    Walk_Cells(*this, rect, -4, -2, 4, 22, true, true, [&](CellClass& cell, Point2D const& point) {
        if (cell.OverlayTypeIndex != -1 && cell.Overlay_Render_Rect().Is_Overlapping(rect))
            cell.Draw_Overlay(point, rect);
    });
    // A second walk is needed so that shadows are drawn only after all overlays of the rectangle.
    Walk_Cells(*this, rect, -4, -2, 4, 22, true, true, [&](CellClass& cell, Point2D const& point) {
        if (cell.OverlayTypeIndex != -1 && cell.Overlay_Shadow_Render_Rect().Is_Overlapping(rect))
            cell.Draw_Overlay_Shadow(point, rect);
    });
}

void Tactical::Draw_Shroud(TRect<int> const& rect) {
    if (MainWindow == nullptr) return;
    Walk_Cells(*this, rect, -2, 0, 4, 17, true, false, [&](CellClass& cell, Point2D const& point) {
        Point2D const origin{point.X + TacticalRect.X, point.Y + TacticalRect.Y};
        // Each cell's box is cut to both the requested rectangle and the view, since cells at the
        // rim reach over either. The alpha shapes follow when all the cells are done.
        TRect<int> const box = Intersect(Intersect(TRect<int>(origin, 60, 30), rect), TacticalRect);
        if (box.Is_Valid()) cell.Draw_Shroud_And_Fog(origin, box);
    });
    AlphaShapeClass::Draw_All(rect);
}

void Tactical::Draw_Terrain(TRect<int> const& rect) {
    LayerClass& ground = DisplayClass::Layer[LAYER_GROUND];
    for (int i = ground.Count() - 1; i >= 0; --i) {
        ObjectClass* object = ground[i];
        if (object == nullptr || object->What_Am_I() != RTTI_TERRAIN || object->Is_Inactive()) continue;
        TerrainClass const* terrain = static_cast<TerrainClass const*>(object);
        // Animated terrain is left out of the kept picture, because Draw_Objects draws it anew
        // each frame. The rest stays in the picture until its area is redrawn.
        if (terrain->Class != nullptr && terrain->Class->IsAnimated) continue;
        TRect<int> const area = object->Get_Render_Rect() + Point2D{TacticalRect.X, TacticalRect.Y};
        if (!area.Is_Overlapping(rect)) continue;
        TRect<int> clip = rect;
        object->Render(clip, true, false);
        object->NeedsRedraw = false;
    }
}

void Tactical::Draw_Buildings(TRect<int> const& rect) {
    LayerClass& ground = DisplayClass::Layer[LAYER_GROUND];
    // Buildings are taken from the front of the layer's list, terrain objects from its end.
    for (int i = 0; i < ground.Count(); ++i) {
        ObjectClass* object = ground[i];
        if (object == nullptr || object->What_Am_I() != RTTI_BUILDING) continue;
        TRect<int> const area = object->Get_Render_Rect() + Point2D{TacticalRect.X, TacticalRect.Y};
        if (!area.Is_Overlapping(rect)) continue;
        TRect<int> clip = rect;
        object->Render(clip, true, false);
        object->NeedsRedraw = false;
    }
}

void Tactical::Render_Shroud(TRect<int> const& across, TRect<int> const& down, bool full,
                             TRect<int> const& interior) {
    if (full) {
        Draw_Shroud(TacticalRect);
    } else {
        for (int i = 0; i < DirtyCellCount; ++i) {
            CellClass* cell = DirtyCells[i];
            if (cell == nullptr || MainWindow == nullptr) continue;
            Point2D const origin = Cell_Box(*cell).Top_Left();
            // Queued cells are clipped to the interior, the part of the picture that survived the
            // pan. The uncovered strips outside it are drawn whole right after.
            cell->Draw_Shroud_And_Fog(origin, interior);
            AlphaShapeClass::Draw_In_Area(origin, interior);
        }
    }
    if (!full) {
        if (across.Is_Valid()) Draw_Shroud(across);
        if (down.Is_Valid()) Draw_Shroud(down);
    }
    for (int i = 0; i < DirtyAreas.Count(); ++i) {
        if (!DirtyAreas[i].Alpha) continue;
        TRect<int> const area =
            Intersect(DirtyAreas[i].Rect + Point2D{TacticalRect.X, TacticalRect.Y}, interior);
        if (!area.Is_Valid()) continue;
        // The alpha buffer is addressed relative to the view while the area is already in surface
        // coordinates, so the offset is taken off for this one call. It must come before the
        // shroud is drawn over the area again.
        if (AlphaBuffer != nullptr) AlphaBuffer->Update(area - Point2D{TacticalRect.X, TacticalRect.Y});
        Draw_Shroud(area);
    }
}

// A queued cell redraws itself and the higher ground in front of it that its redraw may have
// painted over; strips and dirty areas redraw every cell in them.
void Tactical::Render_Tiles(TRect<int> const& across, TRect<int> const& down, bool full) {
    if (full) {
        Draw_Tiles(TacticalRect);
        return;
    }
    if (across.Is_Valid()) Draw_Tiles(across);
    if (down.Is_Valid()) Draw_Tiles(down);
    for (int i = 0; i < DirtyCellCount; ++i) {
        if (DirtyCells[i] == nullptr) continue;
        TRect<int> const box = Cell_Box(*DirtyCells[i]);
        if (box.Is_Valid()) Draw_Tiles(DirtyCells[i]->CellID, box);
    }
    for (int i = DirtyAreas.Count() - 1; i >= 0; --i) {
        TRect<int> const area = Intersect(DirtyAreas[i].Rect + Point2D{0, TacticalRect.Y}, TacticalRect);
        if (area.Is_Valid()) Draw_Tiles(area);
    }
}

namespace tactical_detail {

// Whether the image of the cell's tile for its sub-tile reaches above the cell; false for a cell
// of no tile type.
bool Has_Extra_Image(CellClass const& cell) {
    if (cell.IsoTileTypeIndex == ISOTILE_NONE || !Is_Valid_Tile_Type(cell.IsoTileTypeIndex)) return false;
    IsometricTileTypeClass const* type = IsometricTileTypes[cell.IsoTileTypeIndex];
    unsigned char const* data = type != nullptr ? type->Tile_Data() : nullptr;
    if (data == nullptr) return false;
    IsometricTileTypeClass::TileFileHeader header;
    std::memcpy(&header, data, sizeof header);
    // The product is formed in 64 bits because both sizes come from the tile file. A sub-tile
    // beyond the template takes the last slot: in a 2 by 2 template sub-tile 7 reads slot 3.
    long long const slots = static_cast<long long>(header.Width) * header.Height;
    if (slots <= 0) return false;
    int const slot = cell.SubTileIndex < slots - 1 ? cell.SubTileIndex : int(slots - 1);
    IsometricTileTypeClass::TileCellHeader record;
    return type->Cell_Record(slot, &record) != nullptr &&
           (record.Flags & IsometricTileTypeClass::CELL_HAS_EXTRA) != 0;
}

} // namespace tactical_detail

void Tactical::Draw_Tiles(Cell const& at, TRect<int> const& clip) {
    auto ground_point = [this](Cell const& c) {
        return Point2D{30 * (c.X - c.Y) - TacticalPos.X - 30, 15 * (c.X + c.Y) - TacticalPos.Y};
    };
    CellClass& self = Map[at];
    // The box lies at ground height. Ground on level 2 is drawn 30 pixels up, the box's whole
    // height, and so no longer touches it; only levels 0 and 1 need drawing here.
    if (self.Level == 0 || self.Level == 1) self.Draw_It(ground_point(at), clip, false);
    for (int k = 0; k < 12; ++k) {
        int const t = 2 * k;
        // The three cells are those in front to the lower left, straight below and to the lower
        // right. The outer two lie 15 * (t + 1) pixels below the queued cell and the middle one 15
        // * (t + 2).
        Cell const front[3] = {Cell(short(at.X + k), short(at.Y + k + 1)),
                               Cell(short(at.X + k + 1), short(at.Y + k + 1)),
                               Cell(short(at.X + k + 1), short(at.Y + k))};
        for (int i = 0; i < 3; ++i) {
            if (!Map.In_Radar(front[i])) continue;
            CellClass& cell = Map[front[i]];
            int const level = cell.Level;
            int const extra = cell.TileHeightSteps;
            bool const reaches = extra > 0 && level < t && t <= level + extra;
            // At k = 1, t is 2: an outer cell lies 45 pixels lower, so level 3 lifts it exactly
            // onto the box. The middle cell lies 60 lower, and levels 3 to 5 lift it by 45 to 75,
            // which overlaps the box at least in part. Tiles with height steps count as well if
            // the steps reach from a lower level up to t.
            bool drawn = i == 1 ? (t < level && level < t + 4) || reaches : level == t + 1 || reaches;
            // A cell on level t itself only reaches the box with an extra image. The tile's file
            // data is read for that one case only.
            if (!drawn && level == t) drawn = tactical_detail::Has_Extra_Image(cell);
            if (drawn) cell.Draw_It(ground_point(front[i]), TacticalRect, false);
        }
    }
}

void Tactical::Render_Fogged_Objects(TRect<int> const& across, TRect<int> const& down, bool full) {
    Each_Area(across, down, full, false, false,
              [](TRect<int> const& rect) { FoggedObjectClass::Draw_Fogged_Objects(rect); });
}

void Tactical::Render_Overlays(TRect<int> const& across, TRect<int> const& down, bool full) {
    Each_Area(across, down, full, false, false, [this](TRect<int> const& rect) { Draw_Overlays(rect); });
}

void Tactical::Render_Terrain(TRect<int> const& across, TRect<int> const& down, bool full) {
    // Terrain objects and buildings draw the queued cells and areas before the strips; the other
    // stages do it the other way round.
    Each_Area(across, down, full, true, false, [this](TRect<int> const& rect) { Draw_Terrain(rect); });
}

void Tactical::Render_Tile_Shadows(TRect<int> const& across, TRect<int> const& down, bool full) {
    Each_Area(across, down, full, false, true, [this](TRect<int> const& rect) { Draw_Tile_Shadows(rect); });
}

void Tactical::Render_Buildings(TRect<int> const& across, TRect<int> const& down, bool full) {
    Each_Area(across, down, full, true, false, [this](TRect<int> const& rect) { Draw_Buildings(rect); });
}

// The buildings drawn in this frame put their overlays over the ground layer.
void Tactical::Draw_Building_Overlays() {
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass* building = Buildings[i];
        // Rendered must already hold this frame's objects, so this may run only after Draw_Objects
        // has gone through the ground layer. The clip is copied for each building, since the
        // callee gets a pointer to it and could change it.
        if (building == nullptr || !building->IsOnMap || Rendered.ID(building) == -1) continue;
        Point2D pixel;
        if (!Coord_To_Pixel(building->Render_Coord(), pixel)) continue;
        TRect<int> clip = TacticalRect;
#if TV2_EDITION_QM
        building->DrawInfoTipAndSpiedSelection(&pixel, &clip);
#else
        building->Draw_Overlays(&pixel, &clip);
#endif
    }
}

// Foot and ordinary objects need their centre within the margins; buildings only the box.
void Tactical::Draw_Objects(bool flag) {
    int const w = TacticalRect.Width, h = TacticalRect.Height;
    // The box is a coarse filter along the lepton axes. Its corner is a point a view's height
    // above the view's upper edge, and each side is twice the distance from there to a point
    // beyond the right or left edge. Coord_To_Pixel makes the finer test where one is needed.
    TPoint2D<int> const p0 = Pixel_To_Lepton(TPoint2D<int>{TacticalPos.X + w / 2, TacticalPos.Y - h});
    TPoint2D<int> const p1 = Pixel_To_Lepton(TPoint2D<int>{TacticalPos.X + 2 * w, TacticalPos.Y + h / 2});
    TPoint2D<int> const p2 = Pixel_To_Lepton(TPoint2D<int>{TacticalPos.X - w, TacticalPos.Y + h / 2});
    int const x0 = p0.X, y0 = p0.Y, x1 = p1.X, y1 = p2.Y;
    auto in_box = [&](Coord const& at) {
        return at.X >= x0 && at.X < 2 * x1 - x0 && at.Y >= y0 && at.Y < 2 * y1 - y0;
    };
    bool const fog = Scen != nullptr && Scen->Special.IsFogOfWar;
    TRect<int> clip = TacticalRect;
    // The list is rebuilt each time. The building overlays and the closing loop over the technos
    // read it, so an object has to be added when it is drawn.
    Rendered.Clear();
    Add_Buildings_To_Selectable(TRect<int>{0, 0, TacticalRect.Width, TacticalRect.Height});
    // The markers under the objects, and over them after the objects.
    Draw_Waypoints(false);
    Draw_Rally_Points(false);
    Draw_Placement(false);
    auto ordinary = [&](ObjectClass* object) {
        Point2D pixel;
        if (!Coord_To_Pixel(object->Center_Coord(), pixel)) return;
        Rendered.Add(object);
        object->Draw_Pre_Render(pixel, TacticalRect);
        object->Render(clip, flag, false);
    };
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        // Building overlays go above the ground layer and below the layers that follow it.
        if (layer == LAYER_GROUND + 1) Draw_Building_Overlays();
        for (int i = 0; i < DisplayClass::Layer[layer].Count(); ++i) {
            ObjectClass* object = DisplayClass::Layer[layer][i];
            if (object == nullptr) continue;
            RTTIType const kind = object->What_Am_I();
            // Foot objects are technos as well, so they must be asked for first; the branch after
            // this is for technos that do not move, such as buildings.
            if (object->Is_Foot_Kind()) {
                if (!in_box(object->Location)) continue;
                if (fog && Map.Is_Fogged(object->Location)) continue;
                ordinary(object);
            } else if (object->Is_Techno_Kind()) {
                if (!in_box(object->Location)) continue;
                Rendered.Add(object);
                Point2D pixel;
                if (Coord_To_Pixel(object->Center_Coord(), pixel)) {
                    object->Draw_Pre_Render(pixel, TacticalRect);
                    object->Draw_Post_Render(pixel, TacticalRect);
                }
                object->Render(clip, flag, true);
            } else if (kind == RTTI_TERRAIN) {
                TerrainClass const* terrain = static_cast<TerrainClass const*>(object);
                if (terrain->Class == nullptr || !terrain->Class->IsAnimated) continue;
                if (!in_box(object->Location) || (fog && Map.Is_Fogged(object->Location))) continue;
                Rendered.Add(object);
                object->Render(clip, flag, false);
            } else if (kind == RTTI_ANIM) {
                Coord const centre = object->Center_Coord();
                if (!in_box(centre)) continue;
                Rendered.Add(object);
                AnimClass const* anim = static_cast<AnimClass const*>(object);
                if (anim->Type != nullptr && anim->Type->ShouldFogRemove && Map.Is_Fogged(centre)) continue;
                object->Render(clip, flag, false);
            } else {
                if (!in_box(object->Location)) continue;
                ordinary(object);
            }
        }
    }
    // Covers the case that the ground layer is the last one, when the loop above never reaches the
    // layer after it.
    if (LAYER_GROUND + 1 >= LAYER_COUNT) Draw_Building_Overlays();
    // Post-render drawing comes after all layers, so that objects of a later layer do not cover
    // it.
    for (int i = 0; i < Rendered.Count(); ++i) {
        ObjectClass const* object = Rendered[i];
        if (!object->Is_Techno_Kind()) continue;
        if (object->Is_Foot_Kind() && fog && Map.Is_Fogged(object->Location)) continue;
        Point2D pixel;
        if (Coord_To_Pixel(object->Center_Coord(), pixel)) object->Draw_Post_Render(pixel, TacticalRect);
    }
    Draw_Waypoints(true);
    Draw_Rally_Points(true);
    Draw_Placement(true);
    Draw_Radial_Indicators();
    BeaconManager.Draw(CompositeSurface, TacticalRect);
    Draw_Rubber_Band();
}

// The kept picture is panned in mode 0, the terrain redrawn into it in mode 1 and copied out,
// and the objects drawn over that copy in mode 2; mode 3 does all three.
void Tactical::Render(Surface* surface, bool forced, int mode) {
    SelectableCount = 0;
    bool const needs = Contains_Selectable_Buildings(TacticalRect);
    // The picture moves against the view: when the view goes 20 pixels left, dx is 20 and the kept
    // picture shifts right.
    int dx = LastTacticalPos.X - TacticalPos.X;
    int dy = LastTacticalPos.Y - TacticalPos.Y;
    // Mode 0 settles whether any of the old picture is still usable, and mode 1 reads the answer
    // kept here. For that reason mode 0 has to come first in a frame.
    if (mode == 0)
        ScrolledOffScreen = !(std::abs(dx) < TacticalRect.Width && std::abs(dy) < TacticalRect.Height);
    if (mode != 2) {
        bool const full = forced || ScrolledOffScreen;
        if (full) dx = dy = 0;
        bool const moved = TacticalPos != LastTacticalPos && (IsTilesChanged || Position != LastCenterPos);
        bool const work = full || needs || IsToRedraw || DirtyAreas.Count() > 0 || moved;
        if (work && (mode == 0 || mode == 3)) {
            if ((dx != 0 || dy != 0) && surface != nullptr && TileSurface != nullptr) {
                Pan_Picture(*surface, dx, dy);
                if (surface == CompositeSurface) {
                    // The panned picture now lies in the composite surface, so the two pointers
                    // change places and nothing is copied back. The local pointer follows the
                    // swap. Code that stored either global before this call holds the other
                    // surface afterwards.
                    DSurface* const kept = TileSurface;
                    TileSurface = CompositeSurface;
                    CompositeSurface = kept;
                    surface = CompositeSurface;
                } else {
                    TileSurface->Blit_From(TacticalRect, *surface, TacticalRect, false, true);
                }
            } else if (full) {
                // These are the same two values that Pan_Picture hands to the buffers when they
                // pan.
                if (DepthBuffer != nullptr) DepthBuffer->Fill(65535);
                if (AlphaBuffer != nullptr) AlphaBuffer->Fill(127);
            }
            // The last position is not updated on this way out, so mode 1 works out the same dx
            // and dy and redraws just the strips that this pan uncovered.
            if (mode == 0) return;
        }
        if (work && (mode == 1 || mode == 3)) Redraw_Terrain(full, dx, dy);
        LastCenterPos = Position;
        LastTacticalPos = TacticalPos;
        if ((mode == 1 || mode == 3) && surface != nullptr && TileSurface != nullptr)
            surface->Blit_From(TacticalRect, *TileSurface, TacticalRect, false, true);
        if (mode != 3) return;
    } else {
        LastCenterPos = Position;
        LastTacticalPos = TacticalPos;
    }
    Surface* const previous = LogicalSurface;
    if (surface != nullptr) LogicalSurface = surface;
    Draw_Objects(true);
    // The effects over the objects, in the order they overlap; trails and radiation beams age
    // here, once a rendered frame, the rest in the logic frame.
    SpotLightClass::Draw_All();
    LaserDrawClass::Draw_All();
    EBolt::Update_All();
    LineTrail::Process_All();
    RadBeam::Update_All();
    // The plans stand in for the player's order lines while planning mode is on.
    bool const planning = Planning_Is_Active();
    if (planning) {
        Planning_Redraw();
        Planning_Draw_All();
    }
    Draw_Techno_Lines();
    if (planning) Planning_Draw_Remembered();
    Draw_Sparkles(TacticalRect, TacticalRect);
    // Timers and caption draw on CompositeSurface themselves, so the logical surface can be given
    // back before them. The two redraw flags are cleared after that, in modes 2 and 3 only,
    // because mode 1 still needs them.
    LogicalSurface = previous;
    Draw_Timers();
    Draw_Screen_Text(CaptionText);
    IsTilesChanged = false;
    IsToRedraw = false;
}

// The expansion draws, for every techno with strength left, its own controller's links and those of
// the controller holding it, each when that controller has a link to show; the base edition draws
// the one link of each selected techno of the player's that holds a unit.
void Tactical::Draw_Capture_Links() {
    // Planning mode is asked only when some controller has a unit.
    bool any = false;
    for (int i = 0; i < CaptureManagerArray.Count() && !any; i++) {
        CaptureManagerClass const* const manager = CaptureManagerArray[i];
#if TV2_EDITION_QM
        any = manager != nullptr && manager->ControlNodes.Count() > 0;
#else
        any = manager != nullptr && manager->ControlledUnit != nullptr;
#endif
    }
    if (!any || Planning_Is_Active()) return;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr) continue;
#if TV2_EDITION_QM
        if (techno->Strength == 0) continue;
        CaptureManagerClass* const own = techno->CaptureManager;
        if (own != nullptr && own->NeedsToDrawLinks()) own->DrawLinks();
        TechnoClass const* const controller = techno->MindControlledBy;
        CaptureManagerClass* const holder = controller != nullptr ? controller->CaptureManager : nullptr;
        // A controller with several units is asked here once for each of them, besides its own
        // turn; NeedsToDrawLinks decides each time.
        if (holder != nullptr && holder->NeedsToDrawLinks()) holder->DrawLinks();
#else
        if (!techno->IsSelected || techno->House == nullptr || !techno->House->Is_Player_Control()) continue;
        CaptureManagerClass* const own = techno->CaptureManager;
        if (own != nullptr && own->ControlledUnit != nullptr) own->Draw_Link();
#endif
    }
}

namespace tactical_lines {

// Whether some controller holds a unit: the links need planning mode's answer only then.
bool Any_Capture_Link() {
    // An empty list or empty managers answer false, and Draw_Techno_Lines then leaves the links
    // out for all technos.
    for (int i = 0; i < CaptureManagerArray.Count(); i++) {
        CaptureManagerClass const* const manager = CaptureManagerArray[i];
#if TV2_EDITION_QM
        if (manager != nullptr && manager->ControlNodes.Count() > 0) return true;
#else
        if (manager != nullptr && manager->ControlledUnit != nullptr) return true;
#endif
    }
    return false;
}

} // namespace tactical_lines

void Tactical::Draw_Techno_Lines() {
    bool const links = tactical_lines::Any_Capture_Link();
    // Planning mode is asked once a frame, and only when a line or a link waits on its answer.
    int planning = -1;
    auto planning_on = [&planning]() {
        if (planning < 0) planning = Planning_Is_Active() ? 1 : 0;
        return planning == 1;
    };
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr) continue;
        // A techno without a house counts as not the player's own, so it falls to the detector
        // test below.
        bool const own = techno->House != nullptr && techno->House->Is_Player_Control();
#if TV2_EDITION_QM
        if (own) {
            // Nothing of the player's own is drawn while planning mode is on.
            if (techno->IsSelected && TechnoClass::ActionLines && !planning_on())
                techno->Draw_Action_Line(false, 0);
        } else if (Building_Player_Detector_Covers_Target(techno) && techno->Is_Foot_Kind() &&
                   !techno->IsInLimbo) {
            static_cast<FootClass const*>(techno)->Draw_Action_Line();
            ++Qm_Render_Intent_Draws;
        }
        bool const linked = links && techno->Strength != 0;
        AirstrikeClass const* const strike = techno->Airstrike;
        // The beam belongs to the techno that designated the strike, and it is drawn only while
        // the target is a building.
        bool const beam = strike != nullptr && strike->Designator == techno && strike->Target != nullptr &&
                          strike->Target->What_Am_I() == RTTI_BUILDING;
        if (!(linked || beam) || planning_on()) continue;
        if (linked) {
            CaptureManagerClass* const held = techno->CaptureManager;
            if (held != nullptr && held->NeedsToDrawLinks()) held->DrawLinks();
            TechnoClass const* const controller = techno->MindControlledBy;
            CaptureManagerClass* const holder = controller != nullptr ? controller->CaptureManager : nullptr;
            if (holder != nullptr && holder->NeedsToDrawLinks()) holder->DrawLinks();
        }
        if (beam) {
            // The beam's end wanders over the building's centre.
            double const t = double(GetTickCount() / 128);
            Coord to = strike->Target->Center_Coord();
            to.X = int(to.X + 15 * fastmath::cos(0.37 * t));
            to.Z = int(to.Z + 15 * fastmath::sin(t));
            techno->Draw_Airstrike_Laser(techno->Fire_Coord(0, TPoint3D<int>{0, 0, 0}), to);
            ++Qm_Render_Laser_Draws;
        }
#else
        if (own) {
            if (!techno->IsSelected || planning_on()) continue;
            if (TechnoClass::ActionLines) techno->Draw_Action_Line(false, 0);
            CaptureManagerClass* const held = techno->CaptureManager;
            if (links && held != nullptr && held->ControlledUnit != nullptr) held->Draw_Link();
        } else if (Building_Player_Detector_Covers_Target(techno) && techno->Is_Foot_Kind() &&
                   !techno->IsInLimbo) {
            static_cast<FootClass const*>(techno)->Draw_Action_Line();
        }
#endif
    }
}

// The kept picture moves by (dx, dy) onto the surface; the depth and alpha rings pan with it.
void Tactical::Pan_Picture(Surface& surface, int dx, int dy) {
    // With dx = 20 and dy = -10 in a view {0, 0, 800, 600}, source {0, 10, 780, 590} goes to
    // target {20, 0, 780, 590}. Both shifts must be smaller than the view, which Render sees to by
    // making a full redraw when they are not.
    TRect<int> const source{TacticalRect.X + (dx < 0 ? -dx : 0), TacticalRect.Y + (dy < 0 ? -dy : 0),
                            TacticalRect.Width - std::abs(dx), TacticalRect.Height - std::abs(dy)};
    TRect<int> const target{TacticalRect.X + (dx > 0 ? dx : 0), TacticalRect.Y + (dy > 0 ? dy : 0),
                            source.Width, source.Height};
    surface.Blit_From(target, *TileSurface, source, false, true);
    // The rings take the view's movement, the opposite of the picture's, hence the changed signs.
    // The last argument is the value for the newly uncovered part.
    if (DepthBuffer != nullptr) DepthBuffer->Pan(-dx, -dy, 65535);
    if (AlphaBuffer != nullptr) AlphaBuffer->Pan(-dx, -dy, 127);
}

void Tactical::Redraw_Terrain(bool full, int dx, int dy) {
    if (!Debug_Map) {
        // The 64 extra pixels on each side take in buildings just outside the view. They are
        // registered before the stages run, because the stages read the list.
        TRect<int> const grown{TacticalRect.X - 64, TacticalRect.Y - 64, TacticalRect.Width + 128,
                               TacticalRect.Height + 128};
        Register_Dirty_Buildings(grown);
    }
    Surface* const previous = LogicalSurface;
    if (TileSurface != nullptr) LogicalSurface = TileSurface;
    TRect<int> const view = TacticalRect;
    TRect<int> across{0, 0, 0, 0}, down{0, 0, 0, 0};
    if (dx > 0) across = {view.X, view.Y, dx, view.Height};
    if (dx < 0) across = {view.X + view.Width + dx, view.Y, -dx, view.Height};
    // The first strip has the view's full height, so the second leaves out its columns and no
    // pixel is drawn in both. With dx = 20 and dy = -10 in a view {0, 0, 800, 600} they are {0, 0,
    // 20, 600} and {20, 590, 780, 10}, and the interior is {20, 0, 780, 590}, just where
    // Pan_Picture put the old picture.
    int const down_x = dx > 0 ? view.X + dx : view.X;
    int const down_width = view.Width - std::abs(dx);
    if (dy > 0) down = {down_x, view.Y, down_width, dy};
    if (dy < 0) down = {down_x, view.Y + view.Height + dy, down_width, -dy};
    across = Intersect(across, view);
    down = Intersect(down, view);
    TRect<int> const interior = Intersect(TRect<int>{view.X + (dx > 0 ? dx : 0), view.Y + (dy > 0 ? dy : 0),
                                                     view.Width - std::abs(dx), view.Height - std::abs(dy)},
                                          view);
    Wipe_Depth(full, dx, dy, interior);
    Render_Shroud(across, down, full, interior);
    Render_Tiles(across, down, full);
    Render_Fogged_Objects(across, down, full);
    Render_Overlays(across, down, full);
    Render_Terrain(across, down, full);
    Render_Tile_Shadows(across, down, full);
    Render_Buildings(across, down, full);
    // Both lists are emptied only now, because the stages above go through them again and again.
    for (int i = DirtyAreas.Count() - 1; i >= 0; --i) DirtyAreas.Delete_Index(i);
    LogicalSurface = previous;
    DirtyCellCount = 0;
}

// ---- Saved image ----

namespace tactical_detail {

// Field offsets of the saved image, after the base part.
enum {
    // These offsets are the file format: moving one makes existing saved games unreadable. The
    // bytes ahead of the first belong to the base part, which Save leaves at zero. From 50 to 180
    // there is room for 65 characters of two bytes, and from 248 to 6648 for 800 cell keys of
    // eight.
    OFF_CAPTION = 50,
    OFF_CAPTION_FRAME = 180,
    OFF_LAST_AI = 184,
    OFF_RESERVED1 = 188,
    OFF_POS = 192,
    OFF_LAST_POS = 200,
    OFF_ZOOM = 208,
    OFF_SCROLL_START = 216,
    OFF_SCROLL_TARGET = 224,
    OFF_SCROLL_SPEED = 232,
    OFF_SCROLL_PROGRESS = 236,
    OFF_DIRTY_COUNT = 240,
    OFF_DIRTY_CELLS = 248,
    OFF_CENTER = 6648,
    OFF_LAST_CENTER = 6656,
    OFF_PENDING = 6664,
    OFF_TILES_CHANGED = 6672,
    OFF_TO_REDRAW = 6673,
    OFF_VISIBLE = 6676,
    OFF_BAND_START = 6692,
    OFF_BAND_END = 6700,
    OFF_WAYPOINT_FRAME = 6708,
    // The timer takes twelve bytes: the start at 0, the delay at 8, and four between them that
    // stay zero.
    OFF_WAYPOINT_TIMER = 6712,
    OFF_SELECTABLE = 6724,
};

// Map pixels of any map the view can show lie well inside this.
int const POSITION_LIMIT = 1 << 20;

template <class T> void Put(unsigned char* image, int offset, T const& value) {
    // The type given by the caller decides how many bytes are written, so calls name it outright.
    // Copying bytes also works at offsets that are not aligned for the type.
    std::memcpy(image + offset, &value, sizeof value);
}

template <class T> T Get(unsigned char const* image, int offset) {
    T value;
    std::memcpy(&value, image + offset, sizeof value);
    return value;
}

void Put_Point(unsigned char* image, int offset, Point2D const& point) {
    Put<int>(image, offset, point.X);
    Put<int>(image, offset + 4, point.Y);
}

// The point is filled in even when the answer is false, so a caller must look at the answer before
// using it.
bool Get_Point(unsigned char const* image, int offset, Point2D& point) {
    point = Point2D{Get<int>(image, offset), Get<int>(image, offset + 4)};
    return point.X > -POSITION_LIMIT && point.X < POSITION_LIMIT && point.Y > -POSITION_LIMIT &&
           point.Y < POSITION_LIMIT;
}

bool Share(float value) {
    // Both ends count as valid, while NaN and infinities are refused.
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

} // namespace tactical_detail

HRESULT Tactical::Save(IStream* stream, BOOL) {
    if (stream == nullptr) return E_POINTER;
    int const size = Fetch_Object_Size();
    // The buffer has the expansion's size in both editions, and only the edition's own size is
    // written. Starting from zeros gives gaps and unused slots a fixed content.
    unsigned char image[IMAGE_SIZE_EXPANSION] = {};
    for (int i = 0; i < CAPTION_LENGTH; ++i)
        Put<unsigned short>(image, OFF_CAPTION + 2 * i, (unsigned short)CaptionText[i]);
    Put<int>(image, OFF_CAPTION_FRAME, CaptionFrame);
    Put<int>(image, OFF_LAST_AI, LastAIFrame);
    Put<short>(image, OFF_RESERVED1, Reserved1);
    Put_Point(image, OFF_POS, TacticalPos);
    Put_Point(image, OFF_LAST_POS, LastTacticalPos);
    Put<double>(image, OFF_ZOOM, Zoom);
    Put_Point(image, OFF_SCROLL_START, ScrollStart);
    Put_Point(image, OFF_SCROLL_TARGET, ScrollTarget);
    Put<float>(image, OFF_SCROLL_SPEED, ScrollSpeed);
    Put<float>(image, OFF_SCROLL_PROGRESS, ScrollProgress);
    // The queue lives for one frame: a saved game keeps the count and the cells' numbers.
    Put<int>(image, OFF_DIRTY_COUNT, DirtyCellCount);
    for (int i = 0; i < DirtyCellCount && i < DIRTY_CELL_SLOTS; ++i) {
        CellClass const* cell = DirtyCells[i];
        // Zero means an empty slot, hence the added 1. Cell (5, 3) gives 1 + 5 + 3072 = 3078.
        long long const key = cell != nullptr ? 1 + cell->CellID.X + 1024LL * cell->CellID.Y : 0;
        Put<long long>(image, OFF_DIRTY_CELLS + 8 * i, key);
    }
    Put_Point(image, OFF_CENTER, Position);
    Put_Point(image, OFF_LAST_CENTER, LastCenterPos);
    Put_Point(image, OFF_PENDING, PendingCenterPos);
    image[OFF_TILES_CHANGED] = IsTilesChanged ? 1 : 0;
    image[OFF_TO_REDRAW] = IsToRedraw ? 1 : 0;
    Put<int>(image, OFF_VISIBLE, VisibleCells.X);
    Put<int>(image, OFF_VISIBLE + 4, VisibleCells.Y);
    Put<int>(image, OFF_VISIBLE + 8, VisibleCells.Width);
    Put<int>(image, OFF_VISIBLE + 12, VisibleCells.Height);
    Put_Point(image, OFF_BAND_START, BandStart);
    Put_Point(image, OFF_BAND_END, BandEnd);
    Put<int>(image, OFF_WAYPOINT_FRAME, WaypointFrame);
    // What the load set anew and nothing changed since is written as the file had it.
    int waypoint_started = 0, waypoint_delay = 0, selectable = 0;
    tv2port_original_saved_value(&WaypointTimer.StartedAt, &waypoint_started, sizeof waypoint_started);
    tv2port_original_saved_value(&WaypointTimer.Delay, &waypoint_delay, sizeof waypoint_delay);
    tv2port_original_saved_value(&SelectableCount, &selectable, sizeof selectable);
    Put<int>(image, OFF_WAYPOINT_TIMER, waypoint_started);
    Put<int>(image, OFF_WAYPOINT_TIMER + 8, waypoint_delay);
    Put<int>(image, OFF_SELECTABLE, selectable);
    // The object's address goes first as its identity in the file. Load reads it back only to tell
    // the swizzler which old pointer now means this view.
    Tactical const* self = this;
    ULONG wrote = 0;
    HRESULT result = tv2port::typed_write(stream, &self, sizeof self, &wrote);
    if (FAILED(result)) return result;
    // The stream may report success and still have taken fewer bytes; that is turned into the
    // storage write fault code.
    if (wrote != sizeof self) return static_cast<HRESULT>(0x8003001Du);
    result = tv2port::typed_write(stream, image, ULONG(size), &wrote);
    if (FAILED(result)) return result;
    if (wrote != ULONG(size)) return static_cast<HRESULT>(0x8003001Du);
    return S_OK;
}

HRESULT Tactical::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    int const size = Fetch_Object_Size();
    // This holds a number from the earlier run and must not be followed as a pointer.
    Tactical* address = nullptr;
    ULONG got = 0;
    HRESULT result = tv2port::typed_read(stream, &address, sizeof address, &got);
    if (FAILED(result)) return result;
    if (got != sizeof address) return STG_E_READFAULT;
    unsigned char image[IMAGE_SIZE_EXPANSION] = {};
    result = tv2port::typed_read(stream, image, ULONG(size), &got);
    if (FAILED(result)) return result;
    if (got != ULONG(size)) return STG_E_READFAULT;

    // Every field is checked before any is taken.
    wchar_t caption[CAPTION_LENGTH];
    // A caption without a terminator is refused, because the drawing code reads the text up to its
    // zero.
    bool terminated = false;
    for (int i = 0; i < CAPTION_LENGTH; ++i) {
        caption[i] = Get<unsigned short>(image, OFF_CAPTION + 2 * i);
        if (caption[i] == 0) terminated = true;
    }
    int const caption_frame = Get<int>(image, OFF_CAPTION_FRAME);
    Point2D pos, last_pos, start, target, center, last_center, pending, band_start, band_end;
    bool const points =
        Get_Point(image, OFF_POS, pos) && Get_Point(image, OFF_LAST_POS, last_pos) &&
        Get_Point(image, OFF_SCROLL_START, start) && Get_Point(image, OFF_SCROLL_TARGET, target) &&
        Get_Point(image, OFF_CENTER, center) && Get_Point(image, OFF_LAST_CENTER, last_center) &&
        Get_Point(image, OFF_PENDING, pending) && Get_Point(image, OFF_BAND_START, band_start) &&
        Get_Point(image, OFF_BAND_END, band_end);
    double const zoom = Get<double>(image, OFF_ZOOM);
    float const speed = Get<float>(image, OFF_SCROLL_SPEED);
    float const progress = Get<float>(image, OFF_SCROLL_PROGRESS);
    int const count = Get<int>(image, OFF_DIRTY_COUNT);
    unsigned char const tiles_changed = image[OFF_TILES_CHANGED], to_redraw = image[OFF_TO_REDRAW];
    // A caption frame may be -1 for none, the zoom must be above 0 and at most 16, and the flags
    // must be 0 or 1. A failure here returns with the view still as it was. If a point was out of
    // range the later ones may not have been read at all, but then none of them is used.
    if (!terminated || caption_frame < -1 || !points || !std::isfinite(zoom) || zoom <= 0.0 || zoom > 16.0 ||
        !Share(speed) || !Share(progress) || count < 0 || count > DIRTY_CELL_SLOTS - 1 || tiles_changed > 1 ||
        to_redraw > 1)
        return STG_E_READFAULT;

    std::memcpy(CaptionText, caption, sizeof caption);
    CaptionFrame = caption_frame;
    LastAIFrame = Get<int>(image, OFF_LAST_AI);
    Reserved1 = Get<short>(image, OFF_RESERVED1);
    TacticalPos = pos;
    LastTacticalPos = last_pos;
    Zoom = zoom;
    ScrollStart = start;
    ScrollTarget = target;
    ScrollSpeed = speed;
    ScrollProgress = progress;
    // The saved frame's cell queue is not carried: a loaded game redraws its whole view.
    DirtyCellCount = 0;
    for (CellClass*& cell : DirtyCells) cell = nullptr;
    Position = center;
    LastCenterPos = last_center;
    PendingCenterPos = pending;
    IsTilesChanged = tiles_changed != 0;
    IsToRedraw = to_redraw != 0;
    BandStart = band_start;
    BandEnd = band_end;
    WaypointFrame = Get<int>(image, OFF_WAYPOINT_FRAME);
    // The timer starts out expired, so the waypoint markers step on at the next new frame. The
    // values from the file are noted separately below, for Save to write back if the fields have
    // not changed by then.
    WaypointTimer = 0;
    SelectableCount = 0;
    int const read[] = {Get<int>(image, OFF_WAYPOINT_TIMER), Get<int>(image, OFF_WAYPOINT_TIMER + 8),
                        Get<int>(image, OFF_SELECTABLE)};
    tv2port_original_keep_read_value(&WaypointTimer.StartedAt, &read[0], sizeof read[0]);
    tv2port_original_keep_read_value(&WaypointTimer.Delay, &read[1], sizeof read[1]);
    tv2port_original_keep_read_value(&SelectableCount, &read[2], sizeof read[2]);
    // Run last, this clamps the loaded centre for the present screen size and works out the corner
    // and the visible cells again, replacing the corner just read. It also sets the pending centre
    // to the same place and asks for a redraw.
    Set_Tactical_Position(Position);
    // The view keeps the identity it was saved under, as every loaded object does.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(address)), this);
    return S_OK;
}
