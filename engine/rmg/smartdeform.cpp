// The terrain deformation: corner points in fifteenths of a level, the ripple that keeps
// neighbouring points within one level, the undo list that rolls a failed move back, and the
// commits that turn the points into levels, slope indices and slope tiles.
#include "rmg/smartdeform.h"

#include <new>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/smudtype.h"
#include "objects/object.h"
#include "rmg/mapgen.h"

// Slopes are edited on a grid of corner heights, and the map's cells are written only when that
// grid is committed. A move shifts chosen corners of one cell by whole levels, then spreads
// outward until neighbouring points are close enough or something blocks it. The generator fills
// the grid once, runs many moves that each roll back on failure, and commits at the end. In play,
// one call fills a window, moves, commits and frees the grid, so failure just discards it. Both
// variants share the single grid, the undo list and the ripple, so they cannot be interleaved.
DeformPointStruct* DeformPoints = nullptr;
int DeformPointWidth = 0;
int DeformPointHeight = 0;
int DeformPointXAdd = 0;
int DeformPointYAdd = 0;

// The row number is both the cell's SlopeIndex and, through Set_Shape, the offset of its slope
// tile, so rows cannot be reordered. Row 1, {0, 15, 15, 0}, has corners 1 and 2 one level above
// the cell's own level.
int const _ramp_corners[21][4] = {
    {0, 0, 0, 0},    {0, 15, 15, 0},  {0, 0, 15, 15},  {15, 0, 0, 15},  {15, 15, 0, 0},  {0, 0, 15, 0},
    {0, 0, 0, 15},   {15, 0, 0, 0},   {0, 15, 0, 0},   {0, 15, 15, 15}, {15, 0, 15, 15}, {15, 15, 0, 15},
    {15, 15, 15, 0}, {0, 15, 30, 15}, {15, 0, 15, 30}, {30, 15, 0, 15}, {15, 30, 15, 0}, {0, 15, 0, 15},
    {15, 0, 15, 0},  {0, 15, 0, 15},  {15, 0, 15, 0},
};

DynamicVectorClass<UndoInfoStruct> UndoRecords;

namespace {

int const LEVEL = 15;
// Highest value a directly moved corner may take: 180 / 15 = 12 levels.
int const TOP = 180;
// The commits never produce the last two shapes.
int const SEARCHED_SHAPES = 19;
// The in-game grid is filled this many points around the cell.
int const WINDOW = 14;

// Set when an undo entry could not be kept: the deformation then fails whatever its force.
bool UndoLost = false;

DeformPointStruct* Point_At(int c, int r) {
    // The null test lets every lookup fail cleanly once the grid is freed, because
    // Free_Deform_Grid leaves the old width and height in place.
    if (DeformPoints == nullptr || c < 0 || r < 0 || c >= DeformPointWidth || r >= DeformPointHeight)
        return nullptr;
    return &DeformPoints[c + r * DeformPointWidth];
}

// The cell's four corner points in corner order, or false outside the grid.
bool Corners_Of(Cell const& cell, DeformPointStruct* (&corners)[4]) {
    // Map coordinates become grid indices here. Corners run around the cell, not row by row: 2 is
    // diagonally opposite 0, and 3 lies directly below 0.
    int const c = cell.X - DeformPointXAdd;
    int const r = cell.Y - DeformPointYAdd;
    corners[0] = Point_At(c, r);
    corners[1] = Point_At(c + 1, r);
    corners[2] = Point_At(c + 1, r + 1);
    corners[3] = Point_At(c, r + 1);
    return corners[0] != nullptr && corners[1] != nullptr && corners[2] != nullptr && corners[3] != nullptr;
}

int Corner_Offset(CellClass const& cell, int corner) {
    // Slope indices outside the table count as flat.
    return cell.SlopeIndex < 21 ? _ramp_corners[cell.SlopeIndex][corner] : 0;
}

bool Tile_Can_Morph(CellClass const& cell) {
    int const tile = cell.IsoTileTypeIndex;
    // A cell without a valid tile type may be reshaped. The unsigned cast also sends negative
    // indices down this path, while a valid index whose type is null is refused.
    if (tile == 0xFFFF || unsigned(tile) >= unsigned(IsometricTileTypes.Count())) return true;
    IsometricTileTypeClass const* type = IsometricTileTypes[tile];
    return type != nullptr && type->IsMorphable;
}

bool Grid_Alloc() {
    Free_Deform_Grid();
    DeformPointXAdd = Map.CellBounds[0];
    DeformPointYAdd = Map.CellBounds[1];
    // Corners outnumber cells by one along each axis: a row of 100 cells has 101 corner points.
    DeformPointWidth = Map.CellBounds[2] + 1;
    DeformPointHeight = Map.CellBounds[3] + 1;
    if (Map.CellBounds[2] < 0 || Map.CellBounds[3] < 0) {
        DeformPointWidth = DeformPointHeight = 0;
        return false;
    }
    // The trailing () zeroes every point. Init_Deform_Grid_RMG depends on it, since it only ever
    // sets IsLocked and never clears a flag.
    DeformPoints =
        new (std::nothrow) DeformPointStruct[size_t(DeformPointWidth) * size_t(DeformPointHeight)]();
    return DeformPoints != nullptr;
}

// The first row of the searched shapes whose offsets are the corners above the lowest; -1 for none.
int Shape_Of(DeformPointStruct* const (&corners)[4], int lo) {
    // The match is exact. Heights are multiples of 15 and the commits reject spans above 15, so
    // each offset is 0 or 15 with at least one 0. That leaves 15 patterns, all found in rows 0 to
    // 12, 17 and 18. Rows 13 to 16 need a span of 30, and rows 19 and 20 repeat 17 and 18.
    for (int i = 0; i < SEARCHED_SHAPES; i++) {
        bool match = true;
        for (int k = 0; k < 4 && match; k++) match = corners[k]->Height - lo == _ramp_corners[i][k];
        if (match) return i;
    }
    return -1;
}

void Lowest_Highest(DeformPointStruct* const (&corners)[4], int& lo, int& hi) {
    lo = 1000;
    hi = 0;
    for (DeformPointStruct const* p : corners) {
        if (p->Height < lo) lo = p->Height;
        if (p->Height > hi) hi = p->Height;
    }
}

bool Any_Changed(DeformPointStruct* const (&corners)[4]) {
    return corners[0]->IsChanged || corners[1]->IsChanged || corners[2]->IsChanged || corners[3]->IsChanged;
}

void Set_Shape(CellClass& cell, int shape) {
    cell.SlopeIndex = static_cast<unsigned char>(shape);
    // Shape 0 has its own tile and the ramps start at shape 1, hence the minus one: shape 5
    // becomes RampStart + 4.
    cell.IsoTileTypeIndex =
        shape == 0 ? IsometricTileTypeClass::ClearTile : IsometricTileTypeClass::RampStart + shape - 1;
}

// The corners of a cell in the order every deformation moves them, with their mask bits.
struct CornerStep {
    int DX;
    int DY;
    int Bit;
};
// The points go row by row while the mask bits follow corner order, so bit 8 (corner 3) comes
// before bit 4 (corner 2).
CornerStep const MOVE_ORDER[4] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 8}, {1, 1, 4}};

// One call of the ripple: its point, the point's height when the call began, the next neighbour.
struct RippleFrame {
    Point2D P;
    int B;
    int Next;
};

} // namespace

void Free_Deform_Grid() {
    delete[] DeformPoints;
    // Clearing the pointer makes a second call harmless and is what the other functions test to
    // see whether a grid exists.
    DeformPoints = nullptr;
}

bool Record_Deform_Undo(Point2D const& point, int height) {
    // Callers record the old height before they change the point, so a refused entry leaves
    // nothing that the rollback would miss.
    if (UndoRecords.Add(UndoInfoStruct{point, height})) return true;
    UndoLost = true;
    return false;
}

void Undo_Deform() {
    // Newest first, so a point moved more than once ends at its earliest height: with 15 and then
    // 30 recorded, it is set to 30 and finally to 15. Only heights are restored; IsChanged marks
    // stay set.
    for (int i = UndoRecords.Count() - 1; i >= 0; i--) {
        DeformPointStruct* p = Point_At(UndoRecords[i].Point.X, UndoRecords[i].Point.Y);
        if (p != nullptr) p->Height = UndoRecords[i].Height;
    }
    UndoRecords.Clear();
}

// The recursion of the spread, on a stack of its own so that a ripple across the whole map cannot
// run the native stack out: the same neighbours in the same order, with the same early exits.
bool Ripple_Deform_Points(Point2D p, int dir, bool force) {
    DeformPointStruct const* start = Point_At(p.X, p.Y);
    if (start == nullptr) return false;
    static std::vector<RippleFrame> stack;
    // The vector keeps its capacity between calls. This call works only above the size it found
    // and leaves the vector at that size.
    size_t const base = stack.size();
    stack.push_back(RippleFrame{p, start->Height, 0});
    bool result = true;
    bool returning = false;
    while (stack.size() > base) {
        size_t const top = stack.size() - 1;
        if (returning) {
            returning = false;
            // A failed child ends its parent too, and so on down to the first frame. Under force
            // the parent carries on with its remaining neighbours, unless an undo entry was lost.
            if (!result && (!force || UndoLost)) {
                stack.pop_back();
                returning = true;
                continue;
            }
        }
        bool descended = false;
        bool failed = false;
        while (stack[top].Next < 9) {
            // Next is advanced before the neighbour is handled, so a frame resumes with the
            // following neighbour after a descent.
            int const k = stack[top].Next++;
            if (k == 4) continue;
            Point2D const at = stack[top].P;
            int const b = stack[top].B;
            // k walks a 3 by 3 block row by row, with 4 as the point itself. For example, k = 5
            // gives 5 % 3 - 1 = 1 and 5 / 3 - 1 = 0, the next point along X.
            Point2D const q{at.X + k % 3 - 1, at.Y + k / 3 - 1};
            DeformPointStruct* n = Point_At(q.X, q.Y);
            if (n == nullptr) {
                if (!force) {
                    failed = true;
                    break;
                }
                continue;
            }
            int const o = n->Height;
            int const gap = o > b ? o - b : b - o;
            // A locked point blocks the spread only if it would have to move. Force overrides the
            // lock just for the deformed cell's own corners, and the generator's grid never sets
            // IsCenter, so its locks hold in every ripple.
            if (n->IsLocked && !(force && n->IsCenter)) {
                if (gap > LEVEL) {
                    failed = true;
                    break;
                }
                continue;
            }
            if (gap <= LEVEL) continue;
            if (dir == 1) {
                if (o < b) {
                    if (!Record_Deform_Undo(q, o)) {
                        failed = true;
                        break;
                    }
                    // Pulls the neighbour to exactly one level below. If p rose from 30 to 45 and
                    // the neighbour is at 15, the gap of 30 lifts it to 30, and the spread goes on
                    // from there.
                    n->Height = b - LEVEL;
                }
            } else if (o > b) {
                if (!Record_Deform_Undo(q, o)) {
                    failed = true;
                    break;
                }
                n->Height = b + LEVEL;
            }
            // Reached even when the neighbour differs in the direction this dir does not correct.
            // Its height then stays, but it is still marked and spread from.
            n->IsChanged = true;
            stack.push_back(RippleFrame{q, n->Height, 0});
            descended = true;
            break;
        }
        if (descended) continue;
        stack.pop_back();
        // Under force this is the frame's own outcome, replacing any failure a child reported
        // earlier.
        result = !failed;
        returning = true;
    }
    return result;
}

bool Can_Deform_Cell_RMG(CellClass* cell, bool) {
    if (cell == nullptr || !MapRegionClass::Is_On_Map(cell->CellID)) return false;
    if (cell->OverlayTypeIndex != -1 || cell->OccupierPtr != nullptr) return false;
    MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(cell->CellID);
    // A cell with no generator record is not held back by this test; only a record marked
    // inviolate refuses it.
    if (record != nullptr && record->IsInviolate) return false;
    return Tile_Can_Morph(*cell);
}

void Init_Deform_Grid_RMG() {
    if (!Grid_Alloc()) return;
    for (int r = 0; r < DeformPointHeight; r++) {
        for (int c = 0; c < DeformPointWidth; c++) {
            DeformPointStruct& point = DeformPoints[c + r * DeformPointWidth];
            short const x = short(c + DeformPointXAdd);
            short const y = short(r + DeformPointYAdd);
            // The four cells that meet at this point: it is corner 0 of the first, 3 of the
            // second, 2 of the third and 1 of the last.
            Cell const sharing[4] = {
                {x, y}, {x, short(y - 1)}, {short(x - 1), short(y - 1)}, {short(x - 1), y}};
            CellClass* source = nullptr;
            for (Cell const& at : sharing) {
                if (!MapRegionClass::Is_On_Map(at)) continue;
                CellClass& cell = Map[at];
                if (source == nullptr) source = &cell;
                // One unalterable cell locks the point for all its neighbours, because moving it
                // would reshape that cell as well.
                if (!Can_Deform_Cell_RMG(&cell, false)) point.IsLocked = true;
            }
            // No cell on the map touches this point, so it is locked at zero and ripples cannot
            // move it.
            if (source == nullptr) {
                point.Height = 0;
                point.IsLocked = true;
                continue;
            }
            // Corner 0 of whichever cell is the source, as the grid has always been seeded.
            point.Height = Corner_Offset(*source, 0) + LEVEL * source->Level;
        }
    }
}

bool Deform_Cell_RMG(Cell const& cell, int dir, bool force, int corners) {
    // The list covers one call only. After a success, Undo_Deform can still take back that move,
    // until the next deformation clears the list.
    UndoRecords.Clear();
    UndoLost = false;
    int const c = cell.X - DeformPointXAdd;
    int const r = cell.Y - DeformPointYAdd;
    bool ok = true;
    for (CornerStep const& step : MOVE_ORDER) {
        if ((corners & step.Bit) == 0) continue;
        Point2D const at{c + step.DX, r + step.DY};
        DeformPointStruct* point = Point_At(at.X, at.Y);
        if (point == nullptr) {
            ok = false;
            break;
        }
        if (point->IsLocked) {
            // Force skips a locked corner and still moves the others; without force, one locked
            // corner fails the whole move.
            if (force) continue;
            ok = false;
            break;
        }
        int const h = point->Height;
        int const moved = h + LEVEL * dir;
        // A corner already at the limit keeps its height: from 180 upward would be 195. It is
        // still marked and rippled. Ripples need no such test, since they only pull points toward
        // the one they spread from.
        if (moved >= 0 && moved <= TOP) {
            if (!Record_Deform_Undo(at, h)) {
                ok = false;
                break;
            }
            point->Height = moved;
        }
        point->IsChanged = true;
        // Force accepts an incomplete spread, which may leave points more than a level apart; the
        // commit passes over such cells. A lost undo entry fails even a forced move.
        if (!Ripple_Deform_Points(at, dir, force) && (!force || UndoLost)) {
            ok = false;
            break;
        }
    }
    if (ok) return true;
    Undo_Deform();
    return false;
}

int Commit_Deform_Grid_RMG() {
    if (DeformPoints != nullptr) {
        // This walk uses the map's own iterator, so it must not run inside another loop over
        // Map.Iterate.
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            DeformPointStruct* corners[4];
            if (!Corners_Of(cell->CellID, corners) || !Any_Changed(corners)) continue;
            int lo, hi;
            Lowest_Highest(corners, lo, hi);
            // No searched shape can show a span above one level, so the cell keeps its old level
            // and tile.
            if (hi - lo > LEVEL) continue;
            if (!Can_Deform_Cell_RMG(cell, false)) continue;
            cell->Level = static_cast<signed char>(lo / LEVEL);
            int const shape = Shape_Of(corners, lo);
            if (shape >= 0) Set_Shape(*cell, shape);
        }
    }
    // The grid is gone after a commit, so Init_Deform_Grid_RMG must run before any further moves.
    Free_Deform_Grid();
    return 1;
}

int Get_Deformed_Cell_Height(CellClass* cell) {
    DeformPointStruct* corners[4];
    if (!Corners_Of(cell->CellID, corners)) return cell->Level;
    int lo, hi;
    Lowest_Highest(corners, lo, hi);
    // Gives the level a commit would write from the present heights: corners at 30, 45, 45 and 30
    // give 30 / 15 = 2. A cell that may not be deformed reports its stored level. The pointer must
    // not be null.
    if (Can_Deform_Cell_RMG(cell, false)) return lo / LEVEL;
    return cell->Level;
}

int Get_Deformable_Cell_Corners(CellClass* cell, int dir) {
    DeformPointStruct* corners[4];
    if (!Corners_Of(cell->CellID, corners)) return 0;
    int lo = 1000;
    int hi = -1;
    for (DeformPointStruct const* p : corners) {
        if (p->Height < lo) lo = p->Height;
        if (p->Height > hi) hi = p->Height;
    }
    int mask = 0;
    for (int k = 0; k < 4; k++) {
        DeformPointStruct const* p = corners[k];
        if (p->IsLocked) continue;
        bool take;
        // On a flat cell every unlocked corner qualifies. On a slope only those lagging behind the
        // move do, which levels the cell first: with 30, 45, 45 and 30 going up, corners 0 and 3
        // qualify and the mask is 1 + 8 = 9. The result fits the corners argument of the deform
        // calls.
        if (lo == hi) {
            take = true;
        } else if (dir > 0) {
            take = p->Height < hi;
        } else {
            take = p->Height > lo;
        }
        if (take) mask |= 1 << k;
    }
    return mask;
}

bool Can_Deform_Cell(CellClass* cell, bool) {
    if (cell == nullptr) return false;
    // Units and infantry do not block the ground, because the commit lifts them and sets them down
    // again. Any other active object does.
    for (ObjectClass* object = cell->OccupierPtr; object != nullptr; object = object->NextObject) {
        if (object->Is_Inactive()) continue;
        RTTIType const kind = object->What_Am_I();
        if (kind != RTTI_UNIT && kind != RTTI_INFANTRY) return false;
    }
    if (cell->AltOccupierPtr != nullptr) return false;
    unsigned const bridge = CellClass::FLAG_BRIDGE_HERE | CellClass::FLAG_BRIDGE_REMAINS;
    if ((cell->Flags & bridge) != 0) return false;
    // A neighbouring bridge can block this cell as well: one to the north if it is flagged
    // east-west, one to the west if it is not.
    CellClass const& north = cell->Adjacent_Cell(FACING_N);
    if ((north.Flags & bridge) != 0 && (north.Flags & CellClass::FLAG_EAST_WEST_BRIDGE) != 0) return false;
    CellClass const& west = cell->Adjacent_Cell(FACING_W);
    if ((west.Flags & bridge) != 0 && (west.Flags & CellClass::FLAG_EAST_WEST_BRIDGE) == 0) return false;
    if (cell->OverlayTypeIndex != -1) return false;
    if (!Map.In_Radar(cell->CellID)) return false;
    return Tile_Can_Morph(*cell);
}

namespace {

// The filled window of the in-game grid, taken on grid indices with the cell's map coordinates.
struct Window {
    // Both ends are inclusive, so a window whose end lies before its start holds no points.
    int C0, C1, R0, R1;
};

Window Window_Of(Cell const& cell) {
    Window w;
    w.C0 = cell.X - WINDOW > 0 ? cell.X - WINDOW : 0;
    w.R0 = cell.Y - WINDOW > 0 ? cell.Y - WINDOW : 0;
    int const cmax = Map.CellBounds[2] - DeformPointXAdd;
    int const rmax = Map.CellBounds[3] - DeformPointYAdd;
    w.C1 = cell.X + WINDOW < cmax ? cell.X + WINDOW : cmax;
    w.R1 = cell.Y + WINDOW < rmax ? cell.Y + WINDOW : rmax;
    if (w.C1 > DeformPointWidth - 1) w.C1 = DeformPointWidth - 1;
    if (w.R1 > DeformPointHeight - 1) w.R1 = DeformPointHeight - 1;
    return w;
}

} // namespace

void Init_Deform_Grid(Cell const& cell, bool) {
    if (!Grid_Alloc()) return;
    Window const w = Window_Of(cell);
    int const side_x = Map.CellBounds[2];
    int const side_y = Map.CellBounds[3];
    for (int r = w.R0; r <= w.R1; r++) {
        for (int c = w.C0; c <= w.C1; c++) {
            DeformPointStruct& point = DeformPoints[c + r * DeformPointWidth];
            point.IsLocked = point.IsChanged = point.IsCenter = false;
            int const x = c + DeformPointXAdd;
            int const y = r + DeformPointYAdd;
            if (x < DeformPointXAdd || x > DeformPointXAdd + side_x || y < DeformPointYAdd ||
                y > DeformPointYAdd + side_y) {
                point.Height = -1;
                continue;
            }
            Cell const at{short(x), short(y)};
            CellClass& here = Map[at];
            point.Height = LEVEL * here.Level + Corner_Offset(here, 0);
            Cell const sharing[4] = {
                at, {at.X, short(y - 1)}, {short(x - 1), short(y - 1)}, {short(x - 1), at.Y}};
            for (Cell const& s : sharing) {
                // Locks as the generator's grid does, but by the in-game rules, where bridges and
                // standing objects count.
                if (!Can_Deform_Cell(&Map[s], false)) point.IsLocked = true;
            }
            point.IsCenter = (x == cell.X || x == cell.X + 1) && (y == cell.Y || y == cell.Y + 1);
        }
    }
}

bool Deform_Cell(Cell const& cell, int dir, bool force, int corners) {
    // The ripple appends to the shared list and reads UndoLost, so both must be reset even though
    // this variant never rolls back from them.
    UndoRecords.Clear();
    UndoLost = false;
    Init_Deform_Grid(cell, force);
    if (DeformPoints == nullptr) return false;
    int const c = cell.X - DeformPointXAdd;
    int const r = cell.Y - DeformPointYAdd;
    for (CornerStep const& step : MOVE_ORDER) {
        if ((corners & step.Bit) == 0) continue;
        Point2D const at{c + step.DX, r + step.DY};
        DeformPointStruct* point = Point_At(at.X, at.Y);
        // Unlike the generator's variant, force moves a locked corner here instead of skipping it.
        if (point == nullptr || (point->IsLocked && !force)) {
            // Dropping the grid is the whole rollback: no cell has been written before the commit
            // below.
            Free_Deform_Grid();
            return false;
        }
        int const moved = point->Height + LEVEL * dir;
        if (moved >= 0 && moved <= TOP) point->Height = moved;
        point->IsChanged = true;
        if (!Ripple_Deform_Points(at, dir, force) && (!force || UndoLost)) {
            Free_Deform_Grid();
            return false;
        }
    }
    Commit_Deform_Grid(cell, force);
    return true;
}

int Commit_Deform_Grid(Cell const& cell, bool) {
    if (DeformPoints == nullptr) return 1;
    Window const w = Window_Of(cell);
    TRect<int> changed{0, 0, 0, 0};
    // Inverted limits mark an empty box. If no cell takes a new shape, the loops at the end start
    // above their upper bound and do not run.
    int min_x = 0x7FFFFFFF, min_y = 0x7FFFFFFF, max_x = -0x7FFFFFFF, max_y = -0x7FFFFFFF;
    for (int r = w.R0; r <= w.R1; r++) {
        for (int c = w.C0; c <= w.C1; c++) {
            Cell const at{short(c + DeformPointXAdd), short(r + DeformPointYAdd)};
            CellClass& here = Map[at];
            // Map[] can yield the shared invalid cell, recognised by its address; it must not be
            // given a level or tile.
            if (&here == &MapClass::Invalid_Cell()) continue;
            DeformPointStruct* corners[4];
            if (!Corners_Of(at, corners) || !Any_Changed(corners)) continue;
            if (!Can_Deform_Cell(&here, false)) continue;
            int lo, hi;
            Lowest_Highest(corners, lo, hi);
            if (hi - lo > LEVEL) continue;

            // Lifting takes an object out of the list, so the list is read first.
            std::vector<ObjectClass*> objects;
            for (ObjectClass* o = here.OccupierPtr; o != nullptr; o = o->NextObject) objects.push_back(o);
            // Taken before the level changes, so that the area the cell used to cover is redrawn
            // along with the new one.
            TRect<int> const before = here.Cell_Render_Rect();
            // Objects must come up while the cell still has its old level, and they go down only
            // after the new level and slope are in place.
            for (ObjectClass* o : objects) o->Mark(MARK_UP);

            int const level = lo / LEVEL;
            Map.Lower_Max_Level(level);
            bool const moved = here.Level != level;
            here.Level = static_cast<signed char>(level);
            if (moved) here.Remove_Fogged_Objects();
            here.Recalc_Attributes(-1);

            int const smudge = here.SmudgeTypeIndex;
            if (smudge != -1 && smudge >= 0 && smudge < SmudgeTypes.Count() &&
                SmudgeTypes[smudge] != nullptr) {
                int const sw = SmudgeTypes[smudge]->Width;
                int const sh = SmudgeTypes[smudge]->Height;
                if (sw > 0 && sh > 0) {
                    int const s = here.SmudgeData;
                    // SmudgeData numbers the smudge's cells row by row. With a width of 3, value 4
                    // is column 1, row 1, so the smudge starts one cell back on both axes. All its
                    // cells are cleared, not just the deformed one.
                    int const ox = at.X - s % sw;
                    int const oy = at.Y - s / sw;
                    for (int y = 0; y < sh; y++) {
                        for (int x = 0; x < sw; x++) {
                            CellClass& part = Map[Cell{short(ox + x), short(oy + y)}];
                            if (&part != &MapClass::Invalid_Cell()) part.SmudgeTypeIndex = -1;
                        }
                    }
                }
            }

            Map.Radar_Background(at);
            int const shape = Shape_Of(corners, lo);
            if (shape >= 0) {
                Set_Shape(here, shape);
                here.Recalc_Attributes(-1);
                Map.Radar_Background(at);
                changed = Union(changed, before);
                changed = Union(changed, here.Cell_Render_Rect());
                if (at.X < min_x) min_x = at.X;
                if (at.Y < min_y) min_y = at.Y;
                if (at.X > max_x) max_x = at.X;
                if (at.Y > max_y) max_y = at.Y;
            }

            for (ObjectClass* o : objects) {
                o->Mark(MARK_DOWN);
                // Puts the object on the new ground, as its old height belonged to the old level.
                o->Set_Height_AGL(0);
            }
        }
    }
    Free_Deform_Grid();
    if (TacticalMap != nullptr && changed.Width > 0 && changed.Height > 0)
        TacticalMap->Register_Dirty_Area(changed, false);
    // Runs after all levels and tiles are written, over the box of reshaped cells plus one ring
    // around it: changes at X 10 to 12 cover 9 to 13.
    for (int y = min_y - 1; y <= max_y + 1; y++) {
        for (int x = min_x - 1; x <= max_x + 1; x++) {
            CellClass& near = Map[Cell{short(x), short(y)}];
            if (&near == &MapClass::Invalid_Cell()) continue;
            TRect<int> const before = near.Cell_Render_Rect();
            if (near.Fixup_LAT() && TacticalMap != nullptr)
                TacticalMap->Register_Dirty_Area(Union(before, near.Cell_Render_Rect()), false);
        }
    }
    return 1;
}
