// A river's one drop of four levels: the river so far is raised onto a plateau, a pool opens in
// front of the drop and the fall's pieces are set across it.
#include <algorithm>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/water.h"

namespace {

// Cells from (x0, y0) to (x1, y1), both ends included, whatever their order.
struct FallArea {
    int X0, Y0, X1, Y1;
};

// Callers may pass corners in either order, as the line's direction turns with the facing.
FallArea Fall_Sorted(int x0, int y0, int x1, int y1) {
    return FallArea{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// The cells `near` to `far` ahead of the reference line, `spread` more cells on each side across.
FallArea Fall_Ahead(int facing, Cell const& a, Cell const& b, int near, int far, int spread) {
    // Facing 0 looks toward smaller Y, 2 toward larger X, 4 toward larger Y and the rest toward
    // smaller X, with `a` on the left and `b` on the right. For facing 0, a (10, 40), b (14, 40),
    // near 1, far 4 and no spread, the area is X 10 to 14 and Y 36 to 39.
    switch (facing) {
    case 0:
        return Fall_Sorted(a.X - spread, a.Y - far, b.X + spread, a.Y - near);
    case 2:
        return Fall_Sorted(a.X + near, a.Y - spread, a.X + far, b.Y + spread);
    case 4:
        return Fall_Sorted(b.X - spread, b.Y + near, a.X + spread, b.Y + far);
    default:
        return Fall_Sorted(b.X - far, b.Y - spread, b.X - near, a.Y + spread);
    }
}

template <class Visit> void Fall_For_Each_On_Map(FallArea const& area, Visit visit) {
    for (int y = area.Y0; y <= area.Y1; y++) {
        for (int x = area.X0; x <= area.X1; x++) {
            Cell const cell{short(x), short(y)};
            // Cells off the map are passed over, so an area reaching past the rim does not fail by
            // itself.
            if (MapRegionClass::Is_On_Map(cell)) visit(cell);
        }
    }
}

// One quarter of a random 2 x 2 water tile.
void Fall_Random_Water(Cell const& at, int region) {
    CellClass& cell = Map[at];
    cell.IsoTileTypeIndex = IsometricTileTypeClass::WaterSet + int(Pick_Random_UInt(0, 5));
    cell.SubTileIndex = static_cast<unsigned char>(Pick_Random_UInt(0, 3));
    // The tile alone is not enough: the growing, shore and height steps are told which cells to
    // work on by region number.
    MapGeneratorClass::Set_Cell_Data_Region(at, region);
}

Cell Fall_Cell(int x, int y) {
    return Cell{short(x), short(y)};
}

// The map's shared stand-in for a missing cell is never written.
template <class Change> void Fall_Change_Cell(Cell const& at, Change change) {
    CellClass& cell = Map[at];
    if (&cell != &MapClass::Invalid_Cell()) change(cell);
}

} // namespace

// Works from the river's front line, `first` on the left and `last` on the right as seen along
// `facing`. The ground check changes nothing, but a later step that fails returns with the cells
// already changed, and nothing is put back here. `placed` turns true only at the very end,
// together with the shift of the centre.
bool MapGeneratorClass::Place_Waterfall(int region, Cell const& first, Cell const& last, int facing,
                                        bool& placed, double& centre_x, double& centre_y) {
    placed = false;
    Cell const& A = first;
    Cell const& B = last;

    bool clear = RMGCellData != nullptr;
    // The whole site, twelve rows deep and two cells wider on both sides, must be free clear
    // ground before anything is written. The visitor can't stop the walk, so it does nothing more
    // once one cell has failed.
    Fall_For_Each_On_Map(Fall_Ahead(facing, A, B, 1, 12, 2), [&](Cell const& cell) {
        if (!clear) return;
        MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(cell);
        clear = record != nullptr && record->Region == 0 && Map[cell].Is_Tile_Clear();
    });
    if (!clear) return false;

    // The first four rows belong to the upper river: they are laid before the raise and so go up
    // with it.
    Fall_For_Each_On_Map(Fall_Ahead(facing, A, B, 1, 4, 0),
                         [&](Cell const& cell) { Fall_Random_Water(cell, region); });

    TRect<int> plateau;
    Cell centre;
    switch (facing) {
    case 0:
        // Bounds the growth to the river's side of the drop. With A.Y at 100 the rectangle starts
        // at 96 and is 416 high, which ends at 512.
        plateau = TRect<int>{0, A.Y - 4, 512, 516 - A.Y};
        centre = Fall_Cell(A.X, A.Y - 4);
        break;
    case 2:
        plateau = TRect<int>{0, 0, A.X + 4, 512};
        centre = Fall_Cell(A.X + 5, A.Y);
        break;
    case 4:
        plateau = TRect<int>{0, 0, 512, B.Y + 4};
        centre = Fall_Cell(B.X, B.Y + 1);
        break;
    default:
        plateau = TRect<int>{B.X - 4, 0, 516 - B.X, 512};
        centre = Fall_Cell(B.X - 4, B.Y);
        break;
    }
    // Water, shores and the surrounding ground are all finished before the raise, so that they are
    // lifted as one region.
    if (!Grow_Water_Region(region, 0.003f, plateau, centre, false)) return false;
    if (!Map.Build_All_Shores(region, false)) return false;
    if (!Grow_Region(region, 2, plateau, false, 0)) return false;

    Increase_Height_Of_ID(region, 4);

    // Laid after the raise, so rows 5 to 12 keep the low level and become the pool. Moving this
    // before the raise would lift the pool too and leave no drop.
    Fall_For_Each_On_Map(Fall_Ahead(facing, A, B, 5, 12, 0),
                         [&](Cell const& cell) { Fall_Random_Water(cell, region); });

    // The reference cell, the level cell, piece 3's cell, the end caps, and the drop's first cell
    // with the step along it.
    Cell R, S, end, cap1, cap2, drop;
    int set, width, step_x = 0, step_y = 0;
    switch (facing) {
    case 0:
        set = IsometricTileTypeClass::WaterfallNorth;
        // Both ends count. With A (10, 40) and B (14, 40) the width is 5, the drop starts at (10,
        // 35), the pieces beside it go to (8, 34) and (15, 34), and the caps to (7, 35) and (17,
        // 35).
        width = B.X - A.X + 1;
        R = Fall_Cell(A.X - 2, A.Y - 6);
        S = Fall_Cell(A.X - 2, A.Y - 8);
        end = Fall_Cell(B.X + 1, A.Y - 6);
        cap1 = Fall_Cell(A.X - 3, A.Y - 5);
        cap2 = Fall_Cell(B.X + 3, A.Y - 5);
        drop = Fall_Cell(A.X, A.Y - 5);
        step_x = 1;
        break;
    case 2:
        set = IsometricTileTypeClass::WaterfallEast;
        width = B.Y - A.Y + 1;
        R = Fall_Cell(A.X + 5, B.Y + 1);
        S = Fall_Cell(A.X + 7, B.Y + 1);
        end = Fall_Cell(A.X + 5, A.Y - 2);
        cap1 = Fall_Cell(A.X + 5, B.Y + 3);
        cap2 = Fall_Cell(A.X + 5, A.Y - 3);
        drop = Fall_Cell(A.X + 5, B.Y);
        // The facings along X build the drop from the larger Y to the smaller, so the walk begins
        // at the far end and steps back.
        step_y = -1;
        break;
    case 4:
        set = IsometricTileTypeClass::WaterfallSouth;
        width = A.X - B.X + 1;
        R = Fall_Cell(B.X - 2, B.Y + 5);
        S = Fall_Cell(B.X - 2, B.Y + 7);
        end = Fall_Cell(A.X + 1, B.Y + 5);
        cap1 = Fall_Cell(B.X - 3, B.Y + 5);
        cap2 = Fall_Cell(A.X + 3, B.Y + 5);
        drop = Fall_Cell(B.X, B.Y + 5);
        step_x = 1;
        break;
    default:
        set = IsometricTileTypeClass::WaterfallWest;
        width = A.Y - B.Y + 1;
        R = Fall_Cell(B.X - 6, A.Y + 1);
        S = Fall_Cell(B.X - 8, A.Y + 1);
        end = Fall_Cell(B.X - 6, B.Y - 2);
        cap1 = Fall_Cell(B.X - 5, A.Y + 3);
        cap2 = Fall_Cell(B.X - 5, B.Y - 3);
        drop = Fall_Cell(B.X - 5, A.Y);
        step_y = -1;
        break;
    }
    // A theater without the set gives -1 for every piece; adding the number to a negative set
    // could land on an unrelated tile.
    auto piece = [set](int number) { return set < 0 ? -1 : set + number; };

    // Read beyond the plateau's rectangle, so it is the level at the foot of the drop. It is taken
    // once, before any piece is laid, and used for them all.
    int const L = Map[S].Level;
    Lay_Held_Tile(piece(0), R, L, region);
    Lay_Held_Tile(piece(3), end, L, region);
    auto no_tile = [](CellClass& cell) { cell.IsoTileTypeIndex = -1; };
    auto lower = [](CellClass& cell) { cell.Level = static_cast<signed char>(cell.Level - 4); };
    // For facings 0 and 6 the side pieces lie one row farther out than the drop, and that row
    // needs its own correction. With A.X 10 and B.X 14, the seven cells from 9 to 15 go down four
    // levels.
    if (facing == 0) {
        Fall_Change_Cell(Fall_Cell(A.X - 1, A.Y - 6), no_tile);
        Fall_Change_Cell(Fall_Cell(B.X + 1, A.Y - 6), no_tile);
        for (int x = A.X - 1; x <= B.X + 1; x++) Fall_Change_Cell(Fall_Cell(x, A.Y - 6), lower);
    } else if (facing == 6) {
        Fall_Change_Cell(Fall_Cell(B.X - 6, A.Y), no_tile);
        Fall_Change_Cell(Fall_Cell(B.X - 6, B.Y - 2), no_tile);
        for (int y = B.Y - 1; y <= A.Y + 1; y++) Fall_Change_Cell(Fall_Cell(B.X - 6, y), lower);
    }
    for (Cell const& cap : {cap1, cap2}) {
        if (!MapRegionClass::Is_On_Map(cap)) continue;
        CellClass& cell = Map[cap];
        cell.IsoTileTypeIndex = -1;
        // The caps lie outside the plateau, so they are lifted here by the same four levels as the
        // region.
        cell.Level = static_cast<signed char>(cell.Level + 4);
        cell.SubTileIndex = 0;
        Set_Cell_Data_Region(cap, region);
    }
    Cell next = drop;
    // An odd width takes one single piece first and pairs after that: 5 becomes 1 + 2 + 2. The
    // pieces then cover the width exactly.
    for (int left = width; left > 0;) {
        if (left & 1) {
            Lay_Held_Tile(piece(1), next, L, region);
            next = Fall_Cell(next.X + step_x, next.Y + step_y);
            left -= 1;
        } else {
            Cell const other = Fall_Cell(next.X + step_x, next.Y + step_y);
            // A pair is placed by its smaller coordinates, whichever way the walk goes: stepping
            // from Y 20 to 19 puts it at 19.
            Lay_Held_Tile(piece(2), Fall_Cell(std::min(next.X, other.X), std::min(next.Y, other.Y)), L,
                          region);
            next = Fall_Cell(other.X + step_x, other.Y + step_y);
            left -= 2;
        }
    }

    // Moves the caller's centre to the far edge of the pool, the twelfth row ahead.
    switch (facing) {
    case 0:
        centre_y -= 12;
        break;
    case 2:
        centre_x += 12;
        break;
    case 4:
        centre_y += 12;
        break;
    default:
        centre_x -= 12;
        break;
    }
    placed = true;
    return true;
}
