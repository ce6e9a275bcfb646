// High and train bridges repaired: the walk from a repair hut's cell back to the top end of the
// span or the nearest middle, the rebuilding of a span up to its bottom end, and the test the
// repair cursor asks of a hut.
#include <algorithm>
#include <cstdlib>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/bridge_walk.h"
#include "map/map.h"
#include "map/overlay.h"

namespace {

using namespace bridges;
using Tiles = IsometricTileTypeClass;

// The bottom end must lie within this many steps of a span's start cell. Repair_Family_Span gives
// up with false when the walk runs out before it meets one.
int const REPAIR_SPAN_REACH = 29;
// Nested repairs rebuild one span behind another; a malformed map could lead a walk back to a
// span already on the stack, so the nesting stops after as many spans as a map row can hold.
int const NESTING_LIMIT = 64;

// By the offset of an end piece in its set: the cell of the template where the span's connection
// passes, and the facing along the span from there.
int const _entry_x[16] = {1, 1, 0, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
int const _entry_y[16] = {2, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Entries from 6 on are filler, -1 here and zeros in the two tables above. Can_Repair_Bridge turns
// away such offsets before it reads the tables, so a new end piece needs real values in all three.
int const _entry_facings[16] = {2, 2, 6, 4, 4, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Piece numbers count from 1 within a set, so the tile index is set + first - 1. The old tile
// passed as -1 does not matter: a call that is not recursing reads it from the cell itself, then
// floods over the neighbours that share it.
void Set_Intact(Cell const& cell, int set, int first) {
    Map.Set_Bridge_Middle_State(cell, IsometricTileType(set + first - 1), IsometricTileType(-1), -1, false);
}

// A fallen middle rises again: its centre cell and the two cells across the deck. Their zone
// records take the new level at once, so that the joins and rebuilds that follow see it.
void Raise(Cell const& centre, bool east_west) {
    int const across = east_west ? FACING_N : FACING_E;
    for (Cell c : {centre, Step(centre, across), Step(centre, across + 4)}) {
        if (CellClass* cell = At(c)) cell->Recalc_Attributes(cell->Level + 4);
    }
}

// Lists two slices of five cells across the deck for the later subzone recalculation. With p =
// (10, 20) on an east-west bridge these are X 10 to 11 and Y 18 to 22.
void Add_Ten_Cells(DynamicVectorClass<Cell>& list, Cell const& p, bool east_west) {
    for (int along = 0; along <= 1; ++along) {
        for (int k = -2; k <= 2; ++k)
            list.Add(east_west ? Cell(short(p.X + along), short(p.Y + k))
                               : Cell(short(p.X + k), short(p.Y + along)));
    }
}

// The deck overlay goes on the cell as an intact piece, placed as the map reader places it (the
// overlay object refuses a steep cell and lays the piece's marks).
void Place_Deck(CellClass& cell, int overlay) {
    if (overlay < 0 || overlay >= OverlayTypes.Count()) return;
    new OverlayClass(OverlayTypes[overlay], cell.CellID, HOUSE_NONE);
}

// Works in two passes. The first walks from the cell after start, sets each middle it meets to the
// intact piece and looks for the bottom end; the second lays deck overlays from start up to that
// end. The result is true when a bottom end was found. The dirty rectangle is written only on
// success with a view present, so the caller must give it a starting value.
bool Repair_Family_Span(Family family, CellClass* start, FacingType facing, TRect<int>* dirty) {
    if (start == nullptr || (facing != FACING_E && facing != FACING_S)) return false;
    bool const east_west = facing == FACING_E;
    int const first = east_west ? Tiles::BridgeMiddle1 : Tiles::BridgeMiddle2;
    // Sub-tile of the centre line in both the middles and the bottom ends: 4 on an east-west
    // bridge, 2 on a north-south one. Testing it makes each template count once, at one cell.
    int const centre_sub = east_west ? 4 : 2;
    DynamicVectorClass<Cell> list;
    list.Set_Growth_Step(10);
    bool joined = false, end_joined = false;
    Cell end = CELL_NONE;
    Cell at = start->CellID;
    for (int k = 1; k <= REPAIR_SPAN_REACH && end == CELL_NONE; ++k) {
        at = Step(at, facing);
        CellClass* c = At(at);
        if (c == nullptr) continue;
        int const n = Number(c, family.Set);
        bool const far = east_west ? Is(n, Tiles::BridgeBottomRight1) || Is(n, Tiles::BridgeBottomRight2)
                                   : Is(n, Tiles::BridgeBottomLeft1) || Is(n, Tiles::BridgeBottomLeft2);
        if (far && c->SubTileIndex == centre_sub) {
            end = at;
            Map.Set_Bridge_End_State(at, false, false);
            // The connection is registered from the cell just before the end piece, on the span
            // side.
            end_joined = Map.Register_Subzone_Connections(Step(at, east_west ? FACING_W : FACING_N));
        } else if (Is_Middle(n, first) && c->SubTileIndex == centre_sub) {
            Set_Intact(at, family.Set, first);
            joined = Map.Register_Subzone_Connections(at) || joined;
            // The highest of the five middle variants is the fallen one, and only its cells need
            // raising. The test uses the number read before Set_Intact, since the cell's tile has
            // changed by now.
            if (n == first + 4) {
                Raise(at, east_west);
                Add_Ten_Cells(list, at, east_west);
            }
        }
    }
    if (end == CELL_NONE) return false;

    Point2D p{0, 0}, q{0, 0};
    bool const view = dirty != nullptr && TacticalMap != nullptr;
    if (view) {
        Cell const s = start->CellID;
        TacticalMap->Coord_To_Pixel(Coord(s.X * 256 + 128, s.Y * 256 + 128, LEVEL_LEPTON_H * start->Level),
                                    p);
    }
    int const overlay = family.Train ? (east_west ? 237 : 238) : (east_west ? 24 : 25);
    // The end was reached from start by these same steps, so the loop is sure to meet it. The end
    // cell itself gets no overlay.
    for (Cell c = start->CellID; c != end; c = Step(c, facing)) {
        CellClass* cell = At(c);
        if (cell == nullptr) continue;
        int const n = Number(cell, family.Set);
        // The number is read afresh, so a middle put right by the first pass counts as intact
        // here. Its deck cells, the even sub-tiles or sub-tiles 0 to 4, take no overlay.
        bool const intact_middle = east_west ? (Is(n, Tiles::BridgeMiddle1) && cell->SubTileIndex % 2 == 0)
                                             : (Is(n, Tiles::BridgeMiddle2) && cell->SubTileIndex <= 4);
        if (!intact_middle) Place_Deck(*cell, overlay);
    }
    if (view) {
        CellClass const* e = At(end);
        TacticalMap->Coord_To_Pixel(Coord(end.X * 256 + 128, end.Y * 256 + 128, LEVEL_LEPTON_H * e->Level),
                                    q);
        *dirty = TRect<int>(std::min(p.X, q.X) - 64, std::min(p.Y, q.Y) - 64, std::abs(p.X - q.X) + 128,
                            std::abs(p.Y - q.Y) + 128);
    }
    // Raised cells change the zones even where no connection joins two of them.
    if (joined || end_joined || list.Count() > 0) Map.Zone_Reset();
    if (list.Count() > 0) Map.Recalc_Cells_In_List(list);
    return true;
}

bool Span(Family family, CellClass* start, FacingType facing, TRect<int>* dirty) {
    return family.Train ? Map.Repair_Train_Bridge_Span(start, facing, dirty)
                        : Map.Repair_High_Bridge_Span(start, facing, dirty);
}

// A rectangle without width or height is dropped, which covers a span rebuilt while there was no
// view.
void Register(TRect<int> const& dirty) {
    if (TacticalMap != nullptr && dirty.Width >= 1 && dirty.Height >= 1)
        TacticalMap->Register_Dirty_Area(dirty, false);
}

// High bridges are held to a square of cell coordinates, train bridges to the map's diamond. With
// a width of 50 and a height of 40, cell (1, 1) passes for a high bridge but not for a train
// bridge, whose X + Y must be 51 to 130.
bool Repair_Walk_Inside(Family family, Cell const& c) {
    int const w = Map.MapSize.Width, h = Map.MapSize.Height;
    if (!family.Train) return c.X >= 1 && c.Y >= 1 && c.X <= w + h && c.Y <= w + h;
    return c.X + c.Y > w && c.X - c.Y < w && c.Y - c.X < w && c.X + c.Y <= w + 2 * h;
}

// Finds the deck near the cell, then walks west or north until it meets a top end or a middle. A
// top end starts one span rebuild. A middle first repairs what lies behind it through a nested
// call, then rebuilds from itself toward the bottom end.
void Repair(Family family, Cell const& cell, int depth) {
    if (depth > NESTING_LIMIT) return;
    // A low bridge of the family comes first.
    int const low_first = family.Train ? 74 : 205, low_last = family.Train ? 101 : 232;
    // The first low bridge overlay in the five by five block ends the whole call, so a high or
    // train span nearby is left as it is. Nested calls search around their own cell in the same
    // way.
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            Cell const c(short(cell.X + dx), short(cell.Y + dy));
            CellClass const* here = At(c);
            if (here == nullptr || here->OverlayTypeIndex < low_first || here->OverlayTypeIndex > low_last)
                continue;
            if (family.Train) {
                Map.Repair_Low_Bridge_Span(c);
            } else {
                Map.Repair_Low_Bridge2_Span(c);
            }
            return;
        }
    }

    Cell start;
    bool east_west = false;
    if (!Deck_Start(cell, start, east_west)) return;

    DynamicVectorClass<Cell> list;
    list.Set_Growth_Step(10);
    int const set = family.Set;
    // A cell that is not on the map is skipped rather than ending the walk; the bounds test is
    // what stops it.
    for (Cell at = start; Repair_Walk_Inside(family, at); at = Step(at, east_west ? FACING_W : FACING_N)) {
        CellClass* c = At(at);
        if (c == nullptr) continue;
        int const number = Number(c, set);
        int const sub = c->SubTileIndex;
        bool const top_left =
            (Is(number, Tiles::BridgeTopLeft1) || Is(number, Tiles::BridgeTopLeft2)) && sub == 8;
        bool const top_right =
            (Is(number, Tiles::BridgeTopRight1) || Is(number, Tiles::BridgeTopRight2)) && sub == 12;
        // Coming from the east or south, the walk meets the far slice of a middle first: sub-tile
        // 5 or 7. The centre, sub-tile 4 or 2, is one step further on.
        bool const ew_middle = Is_Middle(number, Tiles::BridgeMiddle1) && sub == 5;
        bool const ns_middle = Is_Middle(number, Tiles::BridgeMiddle2) && sub == 7;
        TRect<int> dirty = RECT_NONE;
        if (top_left || top_right) {
            Map.Set_Bridge_End_State(at, false, false);
            if (Span(family, c, top_left ? FACING_E : FACING_S, &dirty)) Register(dirty);
            break;
        }
        if (ew_middle || ns_middle) {
            int const first = ew_middle ? Tiles::BridgeMiddle1 : Tiles::BridgeMiddle2;
            Cell const p = Step(at, ew_middle ? FACING_W : FACING_N);
            bool joined = false;
            if (number == first + 4) {
                // The tile must change before the centre cells are raised, and both must be done
                // before the connection is registered, which relies on the new state.
                Set_Intact(at, set, first);
                Raise(p, ew_middle);
                joined = Map.Register_Subzone_Connections(p);
                Add_Ten_Cells(list, p, ew_middle);
            }
            // The nested call starts one cell beyond the centre. With at = (30, 20) on an
            // east-west bridge, the centre is (29, 20) and the repair goes on from (28, 20).
            Repair(family, ew_middle ? Cell(short(at.X - 2), at.Y) : Cell(at.X, short(at.Y - 2)), depth + 1);
            if (Span(family, c, ew_middle ? FACING_E : FACING_S, &dirty)) Register(dirty);
            // Span begins its walk on the other side of this cell, so the centre raised above is
            // not among the cells it handles. The zone reset here and the recalculation after the
            // loop cover it.
            if (joined || list.Count() > 0) Map.Zone_Reset();
            break;
        }
    }
    if (list.Count() > 0) Map.Recalc_Cells_In_List(list);
}

// A walk along a low bridge from `from` in one facing: true at a destroyed slice.
bool Low_Walk_Finds_Gap(Cell from, int facing, int first, int last, int gap1, int gap2) {
    for (Cell c = from;; c = Step(c, facing)) {
        CellClass const* here = At(c);
        if (here == nullptr || here->OverlayTypeIndex < first || here->OverlayTypeIndex > last) return false;
        if (here->OverlayTypeIndex == gap1 || here->OverlayTypeIndex == gap2) return true;
    }
}

} // namespace

void MapClass::Repair_Bridge(Cell const& cell) {
    Repair(High(), cell, 0);
}

void MapClass::Repair_Train_Bridge(Cell const& cell) {
    Repair(Train(), cell, 0);
}

bool MapClass::Repair_High_Bridge_Span(CellClass* start, FacingType facing, TRect<int>* dirty) {
    return Repair_Family_Span(High(), start, facing, dirty);
}

bool MapClass::Repair_Train_Bridge_Span(CellClass* start, FacingType facing, TRect<int>* dirty) {
    return Repair_Family_Span(Train(), start, facing, dirty);
}

// Scans the five by five block around the hut, then judges the bridge by the kind of cell found.
// Low bridges are searched both ways for a destroyed slice; high and train bridges are judged by
// following their zone connections from an end piece.
bool MapClass::Can_Repair_Bridge(Cell const& cell) {
    enum { NONE, TILE, WOOD, CONCRETE } kind = NONE;
    CellClass const* found = nullptr;
    int piece = -1;
    // A negative set matches nothing. Without that test a set of -1 would claim tiles -1 to 14.
    auto in_set = [](int tile, int set) { return set >= 0 && tile >= set && tile <= set + 15; };
    // Unlike the search in Repair, this one does not stop at a match: the last matching cell, by
    // row and then by column, decides. Within one cell a bridge tile goes before an overlay.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            CellClass const* c = At(Cell(short(cell.X + dx), short(cell.Y + dy)));
            if (c == nullptr) continue;
            int const tile = c->IsoTileTypeIndex, overlay = c->OverlayTypeIndex;
            if (in_set(tile, Tiles::TrainBridgeSet)) {
                kind = TILE, found = c, piece = tile - Tiles::TrainBridgeSet;
            } else if (in_set(tile, Tiles::BridgeSet)) {
                kind = TILE, found = c, piece = tile - Tiles::BridgeSet;
            } else if (overlay >= 74 && overlay <= 101) {
                kind = WOOD, found = c;
            } else if (overlay >= 205 && overlay <= 232) {
                kind = CONCRETE, found = c;
            }
        }
    }
    if (kind == NONE) return false;

    if (kind == WOOD || kind == CONCRETE) {
        int const o = found->OverlayTypeIndex;
        // The concrete ranges are the wooden ones plus 131, for instance 92 to 95 and 223 to 226.
        // Keep the two in step.
        bool const east_west = kind == WOOD ? ((o >= 74 && o <= 82) || (o >= 92 && o <= 95) || o == 100)
                                            : ((o >= 205 && o <= 213) || (o >= 223 && o <= 226) || o == 231);
        int const first = kind == WOOD ? 74 : 205, last = kind == WOOD ? 101 : 232;
        int const gap = kind == WOOD ? 100 : 231;
        int const one = east_west ? FACING_W : FACING_S, other = east_west ? FACING_E : FACING_N;
        return Low_Walk_Finds_Gap(found->CellID, one, first, last, gap, gap + 1) ||
               Low_Walk_Finds_Gap(found->CellID, other, first, last, gap, gap + 1);
    }

    // Offsets 0 to 5 are the ones with an entry in the tables; a find of another piece, such as a
    // middle, answers false.
    if (piece < 0 || piece > 5 || ZoneConnections.Count() == 0) return false;
    IsometricTileTypeClass const* type =
        Is_Valid_Tile_Type(found->IsoTileTypeIndex) ? IsometricTileTypes[found->IsoTileTypeIndex] : nullptr;
    int const w = type != nullptr ? type->Width : 0;
    int const s = found->SubTileIndex;
    // Undoes the sub-tile numbering, which runs row by row. With a width of 5, sub-tile 7 is
    // column 2 of row 1, so a cell at (32, 41) gives the origin (30, 40). Offset 0 then enters at
    // (31, 42), facing 2.
    Cell const origin = w > 0 ? Cell(short(found->CellID.X - s % w), short(found->CellID.Y - s / w))
                              : Cell(short(found->CellID.X - s), found->CellID.Y);
    Cell end(short(origin.X + _entry_x[piece]), short(origin.Y + _entry_y[piece]));
    int const facing = _entry_facings[piece] & 7;
    // Two connections can lead to each other: the chain takes at most one step per connection.
    Cell probe = end;
    for (int steps = 0; steps < ZoneConnections.Count(); ++steps) {
        int const index = Zone_Connection_Index(probe, 3, 0);
        if (index < 0) return false;
        ZoneConnectionClass const& c = ZoneConnections[index];
        // An inactive connection is a broken span, so there is something to repair. An active one
        // is crossed to its other end, and the search goes on one cell past that.
        if (!c.Active) return true;
        if (c.From == end) {
            end = c.To;
        } else if (c.To == end) {
            end = c.From;
        } else {
            return true;
        }
        probe = Step(end, facing);
    }
    // As many active connections were crossed as exist without meeting a broken one, so the chain
    // ends here even if it runs in a circle.
    return false;
}
