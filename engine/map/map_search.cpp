// The map's location searches: a suitable free cell near a point, free building areas, the
// passable cell of a tile nearest a target, the object under a point, the visible cell or edge
// nearest a cell, and water cells for a naval yard.
#include <cstdlib>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "objects/object.h"
#include "techno/techno.h"

namespace {

double Cell_Distance(Cell const& a, Cell const& b) {
    double const dx = a.X - b.X;
    double const dy = a.Y - b.Y;
    return fastmath::sqrt(dx * dx + dy * dy);
}

// A cell the view shows at its own place: no higher ground in front of it takes its pixels.
bool Not_Hidden(Cell const& cell) {
    return Tactical::Coord_To_Cell(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0)) == cell;
}

// Rounds down where plain division rounds toward zero: -3 gives -2, not -1. Closest_Edge_Cell
// needs this because X - Y is negative over half of the map.
int Floor_Div2(int value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

} // namespace

// Examines square rings around the start, growing outward, and collects up to 24 fitting cells.
// The ring that yields a usable cell is finished before the search stops, so the choice below is
// made among all its fitting cells unless the list fills first.
Cell MapClass::Nearby_Location(Cell const& start, SpeedType speed, int zone, MZoneType mzone,
                               bool bridge_level, Point2D block, bool no_overlay, bool same_level,
                               bool burrow, bool allow_bridge, Cell const& near, bool half_ring,
                               bool area_check) const {
    if (zone == 0xFFFF) zone = -1;
#if !TV2_EDITION_QM
    area_check = false;
#endif
    CellClass const& origin = (*this)[start];
    int start_level = origin.Level;
    // A bridge deck counts as four levels above its cell. A start of level 2 on a bridge becomes
    // 6, and the same_level test adds the same 4 to candidate cells with a bridge.
    if (bridge_level && origin.Is_Bridge_Here()) start_level += 4;
    int limit = MapSize.Width + MapSize.Height;
    if (limit < 1) return CELL_NONE;
    // At most 32 rings, radius 0 to 31, however large the map is.
    if (limit > 32) limit = 32;

    enum { MOST = 24 };
    Cell found[MOST];
    int count = 0;
    bool done = false;
    bool full = false;

    auto examine = [&](int x, int y) {
        Cell const at{short(x), short(y)};
        if (!In_Local_Radar(at, true)) return;
        // The block reaches from the candidate toward higher X and Y, so the candidate is its
        // lowest corner. A block with X of 0 skips the overlay and movement tests altogether; 1 by
        // 1 tests the candidate alone.
        if (block.X > 0) {
            for (int dx = 0; dx < block.X; dx++) {
                for (int dy = 0; dy < block.Y; dy++) {
                    CellClass const& cell = (*this)[Cell(short(x + dx), short(y + dy))];
                    if (no_overlay && cell.OverlayTypeIndex != -1) return;
                    if (!cell.Is_Clear_To_Move(speed, false, false, zone, mzone, -1, bridge_level)) return;
                }
            }
        }
        CellClass const& cell = (*this)[at];
        if (same_level && std::abs(start_level - (cell.Level + (cell.Is_Bridge_Here() ? 4 : 0))) > 1) return;
        if (burrow && !cell.Can_Burrow_Here()) return;
        if (!allow_bridge && cell.Is_Bridge_Here()) return;
        // The cast is needed because Is_Area_Available is not a const method, though its own body
        // only reads. House -1 leaves out its base area test.
        if (area_check &&
            !const_cast<MapClass*>(this)->Is_Area_Available(TRect<int>(x, y, block.X, block.Y), -1))
            return;
        found[count++] = at;
        if (count == MOST) full = true;
        // A hidden cell is kept as a fallback but does not end the search, which goes on outward
        // for one in sight. With bridge_level set, the first fitting cell is enough.
        if (bridge_level || Not_Hidden(at)) done = true;
    };

    for (int r = 0; r < limit && !full; r++) {
        for (int i = -r; i <= r && !full; i++) {
            // A full ring of radius 1 examines 8 cells. A half ring takes only the row at +r
            // without its left corner, and the column at +r: for radius 1 the offsets (0,1), (1,1)
            // and (1,0). The start itself is examined only in a full search, and the radius 0
            // condition keeps it from being recorded twice.
            if (!half_ring) examine(start.X + i, start.Y - r);
            if (!full && !(half_ring && i == -r) && !(r == 0 && !half_ring))
                examine(start.X + i, start.Y + r);
        }
        // The columns leave out both corners, which the rows have already covered.
        for (int j = 1 - r; j <= r - 1 && !full; j++) {
            if (!half_ring) examine(start.X - r, start.Y + j);
            if (!full) examine(start.X + r, start.Y + j);
        }
        if (done) break;
    }
    if (count == 0) return CELL_NONE;

    // The cells in sight, in the order found; when none is, all of them are hidden.
    Cell visible[MOST];
    int shown = 0;
    for (int i = 0; i < count; i++)
        if (Not_Hidden(found[i])) visible[shown++] = found[i];
    Cell const* pick = shown > 0 ? visible : found;
    int const picks = shown > 0 ? shown : count;
    // Without a target the frame number picks the cell, so the answer varies over time yet is the
    // same for the same frame and list. The unsigned casts keep the index from going negative.
    if (near == CELL_NONE) return pick[unsigned(Frame) % unsigned(picks)];
    double best = 100000.0;
    Cell answer = pick[0];
    for (int i = 0; i < picks; i++) {
        double const d = Cell_Distance(pick[i], near);
        // A strict comparison: among equally near cells the one found first wins.
        if (d < best) {
            best = d;
            answer = pick[i];
        }
    }
    return answer;
}

bool MapClass::Is_Area_Available(TRect<int> const& rect, int house) {
    for (int x = rect.X; x < rect.X + rect.Width; x++) {
        for (int y = rect.Y; y < rect.Y + rect.Height; y++) {
            CellClass const& cell = (*this)[Cell(short(x), short(y))];
            // The cell's own fields first: the object walks only for cells that pass them.
            if (house != -1 && house >= 0 && house < 32 && (cell.BaseAreaHouses & (1u << house)))
                return false;
            if (cell.OverlayTypeIndex != -1) return false;
            if (cell.Passability != 0) return false;
            if (cell.SlopeIndex != 0) return false;
            if (cell.Cell_Terrain() != nullptr) return false;
            if (cell.Cell_Building() != nullptr) return false;
        }
    }
    return In_Local_Radar(rect, true);
}

// Looks only at the cells of the tile that the given cell belongs to and returns the one nearest
// the target. A cell without a tile is its own answer; CELL_NONE means that the tile has no data
// or none of its cells qualified.
Cell MapClass::Closest_Passable_Cell(Cell const& cell, Cell const& target) {
    CellClass const& here = (*this)[cell];
    int const index = here.IsoTileTypeIndex;
    // A negative number and 0xFFFF both mean no tile.
    if (index < 0 || index == 0xFFFF || !Is_Valid_Tile_Type(index)) return cell;
    IsometricTileTypeClass const* tile = IsometricTileTypes[index];
    int const n = tile->Width;
    int const m = tile->Height;
    if (m < 1 || n < 1 || tile->Tile_Data() == nullptr) return CELL_NONE;
    int const s = here.SubTileIndex;
    // Subtiles are numbered row by row, so the index leads back to the tile's corner. With width
    // 3, subtile 5 at (20,30) is column 2 of row 1, and the corner is (18,29).
    Cell const corner{short(cell.X - s % n), short(cell.Y - s / n)};
    double best = 10000.0;
    Cell answer = CELL_NONE;
    for (int i = 0; i < m; i++) {
        for (int j = 0; j < n; j++) {
            // A tile need not fill its whole rectangle; a place without a record is a gap and is
            // passed over.
            if (tile->Cell_Record(i * n + j) == nullptr) continue;
            Cell const at{short(corner.X + j), short(corner.Y + i)};
            if (!In_Local_Radar(at, true)) continue;
            double const d = Cell_Distance(at, target);
            if (d < best) {
                best = d;
                answer = at;
            }
        }
    }
    return answer;
}

ObjectClass* MapClass::Close_Object(Coord const& coord) const {
    static Cell const offsets[9] = {Cell(0, 0),  Cell(-1, 0), Cell(1, 0),  Cell(0, -1), Cell(0, 1),
                                    Cell(-1, 1), Cell(1, 1),  Cell(1, -1), Cell(-1, -1)};
    Cell const base{short(coord.X / 256), short(coord.Y / 256)};
    ObjectClass* best = nullptr;
    int best_distance = 0;
    for (Cell const& offset : offsets) {
        Cell const at{short(base.X + offset.X), short(base.Y + offset.Y)};
        if (!In_Radar(at)) continue;
        CellClass const& cell = (*this)[at];
        for (ObjectClass* object = cell.OccupierPtr; object != nullptr; object = object->NextObject) {
            if (object->Is_Techno_Kind()) {
                TechnoClass const* techno = static_cast<TechnoClass const*>(object);
                // An object in cloak state 2 can be found only by its own player.
                if (techno->CloakState == 2 && !techno->Is_Owned_By_Player()) continue;
            }
            Coord target = object->Center_Coord();
            bool const building = object->Fetch_RTTI() == RTTI_BUILDING;
            // A building is measured to the centre of the cell being examined, at height 0, so a
            // large one can be found at each cell it occupies and not just near its middle.
            if (building) target = Coord(at.X * 256 + 128, at.Y * 256 + 128, 0);
            double const dx = coord.X - target.X;
            double const dy = coord.Y - target.Y;
            double const dz = coord.Z - target.Z;
            int const d = int(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
            if (building && d > 181) continue;
            if (best == nullptr || d < best_distance) {
                best = object;
                best_distance = d;
            }
        }
    }
    // A corner of a cell lies 181 from the centre (the root of 128 squared twice, cut to a whole
    // number), so it still counts. On a tie the cell listed first in the offsets wins, beginning
    // with the point's own.
    return best != nullptr && best_distance <= 181 ? best : nullptr;
}

bool MapClass::Is_Something_Nearby(Cell const& cell, int radius) {
    for (int y = cell.Y - radius; y <= cell.Y + radius; y++) {
        for (int x = cell.X - radius; x <= cell.X + radius; x++) {
            if ((*this)[Cell(short(x), short(y))].OccupierPtr != nullptr) return true;
        }
    }
    return false;
}

Cell MapClass::Clip_To_Map(Cell const& cell) {
    int const w = MapSize.Width;
    int const lx = LocalSize.X;
    int const ly = LocalSize.Y;
    int const lw = LocalSize.Width;
    int const lh = LocalSize.Height;
    int x = cell.X;
    int y = cell.Y;
    // Sideways correction: X - Y shrinks while X + Y stays the same. With w 100, lx 2 and lw 90
    // the limit is 84; cell (100,10) has a difference of 90, k is 4, and the result (96,14) has
    // 82.
    if (x - y >= 2 * (lx + lw) - w) {
        int const k = (x + w - y - 2 * (lx + lw) + 2) / 2;
        x -= k;
        y += k;
    } else if (y - x >= w - 2 * lx) {
        int const k = (y + 2 * lx - x - w + 2) / 2;
        x += k;
        y -= k;
    }
    CellClass const& here = (*this)[Cell(short(x), short(y))];
    int const s = x + y;
    // Read only after the sideways move, since the level of the cell reached shifts the upper and
    // lower limits.
    int level = here.Level;
    if (here.SlopeIndex != 0 && s < w + level + 2 * ly + 4) level++;
    int step = 0;
    if (s <= w + level + 2 * ly) {
        step = 1;
    } else if (s > w + level + 2 * (ly + lh) + 2) {
        step = -1;
    }
    if (step == 0) return Cell(short(x), short(y));
    // The walk must end: after as many steps as the map is wide and high, it gives up.
    int const most = MapSize.Width + MapSize.Height;
    for (int i = 0; i <= most; i++) {
        Cell const at{short(x), short(y)};
        if (In_Local_Radar(at, true)) return at;
        // Moving both by the same step changes X + Y by 2 and keeps X - Y, so the sideways
        // correction is not undone.
        x += step;
        y += step;
    }
    return CELL_NONE;
}

Cell MapClass::Closest_Edge_Cell(Cell const& cell, bool inset) {
    int const w = MapSize.Width;
    int const lx = LocalSize.X;
    int const ly = LocalSize.Y;
    int const lw = LocalSize.Width;
    int const lh = LocalSize.Height;
    int const i = inset ? 1 : 0;
    // Turns the cell into a column u and a row v of the local area. The return line is the
    // inverse: with w 100, column 10 and row 5 give (13,92), and from there 50 + Floor_Div2(-79)
    // is 10 again. Rounding toward zero would give 11.
    int u = w / 2 + Floor_Div2(cell.X - cell.Y + (w % 2)) - lx;
    int v = cell.X + cell.Y - w - ly;
    if (std::abs(u - lw / 2) >= std::abs(v - lh / 2)) {
        v = v < lh / 2 ? i : lh - i;
    } else {
        u = u < lw / 2 ? i : lw - i;
    }
    int const U = lx + u;
    int const V = ly + v;
    return Cell(short(U + Floor_Div2(V + 1)), short(w - U + Floor_Div2(V)));
}

// Appends to the caller's list without clearing it, so entries already there count toward the
// wanted number. The rings begin at radius 1, so the centre itself is never offered.
void MapClass::Find_Water_Cells_Around(Cell const* centre, int max_radius, int wanted, MZoneType mzone,
                                       int number, DynamicVectorClass<Cell>* out, int width, int height) {
    if (centre == nullptr || out == nullptr) return;
    int const x = centre->X;
    int const y = centre->Y;
    auto qualifies = [&](int cx, int cy) {
        Cell const at{short(cx), short(cy)};
        if (Get_Cell_Zone(&at, mzone, false) != number) return false;
        // Without a positive height only the zone decides, and no passability is read.
        if (height > 0) {
            for (int k = 0; k < height; k++) {
                for (int l = 0; l < width; l++) {
                    int const passability = (*this)[Cell(short(cx + l), short(cy + k))].Passability;
                    if (passability != 3 && passability != 4) return false;
                }
            }
        }
        return true;
    };
    auto offer = [&](int cx, int cy) {
        if (qualifies(cx, cy)) out->Add(Cell(short(cx), short(cy)));
    };
    for (int r = 1; r <= max_radius; r++) {
        for (int j = -r; j <= r; j++) {
            offer(x + r, y + j);
            offer(x - r, y + j);
            // The two columns already include the corners; without this test each corner would be
            // added twice.
            if (j != -r && j != r) {
                offer(x + j, y + r);
                offer(x + j, y - r);
            }
        }
        // Checked after a whole ring and with a strict comparison: a wanted count of 4 stops at 5
        // or more, and the list may hold the rest of that ring too.
        if (out->Count() > wanted) return;
    }
}
