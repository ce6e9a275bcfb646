// Low bridges, the wood family and its concrete twin: slices of three overlay cells across a
// straight bridge, their neighbour masks, one slice's damage and the re-evaluation of the slices
// beside it, a whole bridge blown up near a repair hut, and its repair. One set of routines serves both
// families; they differ only in their first overlay (and in the tile bridge that goes with them).
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "game/scenario.h"
#include "map/bridge_walk.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/rmgrand.h"
#include "rules/rules.h"

namespace {

// The first overlay index of each family. With 28 overlays apiece, wood takes 74 to 101 and
// concrete 205 to 232.
int const WOOD = 74;
int const CONCRETE = 205;

// Offsets of a slice's overlay in its family.
enum {
    // East-west middles come first: 0 to 3 are intact pictures and 4 to 8 damaged ones.
    // North-south middles follow the same pattern from 9.
    EW_DAMAGED = 6,
    NS_FIRST = 9,
    NS_DAMAGED = 15,
    // Each end takes two overlays, the intact one and, one higher, the damaged one: 18 becomes 19.
    EW_FORWARD_END = 18,
    EW_BACKWARD_END = 20,
    NS_FORWARD_END = 22,
    NS_BACKWARD_END = 24,
    EW_DESTROYED = 26,
    NS_DESTROYED = 27,
    FAMILY_SIZE = 28,
};

// The overlay a middle slice takes for its neighbour mask, by axis; -1 for masks that never occur.
int const _ew_pieces[16] = {-1, 5, 8, -1, 4, 6, 8, -1, 7, 7, 26, -1, -1, -1, -1, -1};
// The east-west table moved up by 9, except that the destroyed piece is 27 in place of 26.
int const _ns_pieces[16] = {-1, 14, 17, -1, 13, 15, 17, -1, 16, 16, 27, -1, -1, -1, -1, -1};

using bridges::At;

// The offset of a cell's overlay in the family; -1 outside it (and for a position without a cell).
int Offset(Cell const& cell, int base) {
    // With the wood base, overlay 80 gives 6. An empty cell's -1 and a concrete 205 both fall
    // outside the family and give -1.
    CellClass const* c = At(cell);
    if (c == nullptr) return -1;
    int const k = c->OverlayTypeIndex - base;
    return (k >= 0 && k < FAMILY_SIZE) ? k : -1;
}

// Together with Is_North_South this splits the offsets 0 to 27 with no overlap. An offset of -1 is
// neither, so a failed lookup matches no axis.
bool Is_East_West(int k) {
    return (k >= 0 && k <= 8) || (k >= 18 && k <= 21) || k == EW_DESTROYED;
}

bool Is_North_South(int k) {
    return (k >= 9 && k <= 17) || (k >= 22 && k <= 25) || k == NS_DESTROYED;
}

Cell Offset_Cell(Cell const& c, int dx, int dy) {
    return Cell(short(c.X + dx), short(c.Y + dy));
}

// Along the bridge: +1 is forward ((x + 1, y) for east-west, (x, y - 1) for north-south).
Cell Along(Cell const& c, bool ew, int steps) {
    return ew ? Offset_Cell(c, steps, 0) : Offset_Cell(c, 0, -steps);
}

// The side cells of a slice, in the order the damage step redraws them.
Cell Side(Cell const& m, bool ew, int which) {
    int const d = which == 0 ? -1 : 1;
    return ew ? Offset_Cell(m, 0, d) : Offset_Cell(m, d, 0);
}

TRect<int> Drawn_Rect(Cell const& cell) {
    CellClass const* c = At(cell);
    if (c == nullptr) return TRect<int>(0, 0, 0, 0);
    return Union(c->Overlay_Render_Rect(), c->Overlay_Shadow_Render_Rect());
}

// Before must be measured ahead of the overlay change. Joined with the new picture's area, it also
// repaints what the old picture covered and the new one does not.
void Register_Redraw(TRect<int> const& before, Cell const& cell) {
    if (TacticalMap == nullptr) return;
    TRect<int> area = Union(before, Drawn_Rect(cell));
    area.X -= TacticalRect.X;
    area.Y -= TacticalRect.Y;
    TacticalMap->Register_Dirty_Area(area, false);
}

// A slice's overlay on all three of its cells; a position without a cell is passed over.
void Write_Slice(Cell const& m, bool ew, int overlay) {
    for (Cell c : {Side(m, ew, 0), m, Side(m, ew, 1)}) {
        if (CellClass* cell = At(c)) cell->OverlayTypeIndex = overlay;
    }
}

// Runs in two passes, so that occupiers are judged only once all three cells have their new
// attributes.
void Settle_Slice(Cell const& m, bool ew, bool destroyed) {
    Cell const cells[3] = {m, Side(m, ew, 0), Side(m, ew, 1)};
    for (Cell c : cells) {
        if (CellClass* cell = At(c)) cell->Recalc_Attributes(-1);
    }
    for (Cell c : cells) {
        if (CellClass* cell = At(c)) cell->Kill_Illegal_Occupiers(destroyed);
    }
}

// Bits 1 and 2 tell of the forward neighbour, 4 and 8 of the backward one. The lists for one side
// share no value, so a side sets at most one of its bits. East-west, a destroyed 26 ahead and a
// damaged 6 behind give 2 + 4 = 6, which the table turns into piece 8.
int Mask(int base, Cell const& m, bool ew) {
    int const f = Offset(Along(m, ew, 1), base), b = Offset(Along(m, ew, -1), base);
    int mask = 0;
    if (ew) {
        if (f == 4 || f == 6 || f == 8 || f == 19) mask += 1;
        if (f == 7 || f == EW_DESTROYED) mask += 2;
        if (b == 5 || b == 6 || b == 7 || b == 21) mask += 4;
        if (b == 8 || b == EW_DESTROYED) mask += 8;
    } else {
        if (f == 13 || f == 15 || f == 17 || f == 23) mask += 1;
        if (f == 16 || f == NS_DESTROYED) mask += 2;
        if (b == 14 || b == 15 || b == 16 || b == 25) mask += 4;
        if (b == 17 || b == NS_DESTROYED) mask += 8;
    }
    return mask;
}

// Fits one slice to the state of its neighbours. It does not go on to the slices beyond, so a hit
// changes the pictures one slice to each side and no further.
void Reevaluate(int base, Cell const& m, bool ew) {
    int const k = Offset(m, base);
    if (k < 0) return;
    TRect<int> const before = Drawn_Rect(m);
    int const mask = Mask(base, m, ew);
    // No damaged neighbour, or none in the family, leaves the slice as it is.
    if (mask == 0) return;
    int const forward_end = ew ? EW_FORWARD_END : NS_FORWARD_END;
    int const backward_end = ew ? EW_BACKWARD_END : NS_BACKWARD_END;
    int n;
    // A middle takes the table's piece. Masks 5, 9 and 10 report both neighbours, and 10 means
    // that the slice has no hold on either side, so it falls as well.
    if (k < forward_end) {
        n = (ew ? _ew_pieces : _ns_pieces)[mask];
        if (n < 0 || n == k) return;
    } else if (k == forward_end || k == backward_end) {
        // An end goes from intact to damaged once; one already damaged, or a destroyed middle,
        // takes the return below.
        n = k + 1;
    } else {
        return;
    }
    Write_Slice(m, ew, base + n);
    Register_Redraw(before, m);
    bool const destroyed = n == (ew ? EW_DESTROYED : NS_DESTROYED);
    if (destroyed) {
        for (Cell c : {m, Side(m, ew, 1), Side(m, ew, 0)}) {
            if (At(c) != nullptr) Map.Radar_Background(c);
        }
    }
    Settle_Slice(m, ew, destroyed);
}

// Goes through the map's member for the family and axis, which comes back to Reevaluate with the
// same base.
void Piece(int base, Cell const& m, bool ew) {
    if (base == WOOD) {
        ew ? Map.Damage_Low_Bridge_Piece_EW(m) : Map.Damage_Low_Bridge_Piece_NS(m);
    } else {
        ew ? Map.Damage_Low_Bridge2_Piece_EW(m) : Map.Damage_Low_Bridge2_Piece_NS(m);
    }
}

void Spring(int base, Cell const& m, bool ew) {
    if (base == WOOD) {
        ew ? Map.Spring_Low_Bridge_Destroyed_EW(m) : Map.Spring_Low_Bridge_Destroyed_NS(m);
    } else {
        ew ? Map.Spring_Low_Bridge2_Destroyed_EW(m) : Map.Spring_Low_Bridge2_Destroyed_NS(m);
    }
}

// Applies one hit to a slice, given its middle cell. True means that this hit destroyed a middle
// slice; mere damage gives false, as does a slice that cannot get worse or one that runs along the
// other axis.
bool Damage_Slice(int base, Cell const& m, bool ew) {
    int const k = Offset(m, base);
    if (k < 0 || (ew ? !Is_East_West(k) : !Is_North_South(k))) return false;
    TRect<int> const before = Drawn_Rect(m);
    int const forward_end = ew ? EW_FORWARD_END : NS_FORWARD_END;
    int const backward_end = ew ? EW_BACKWARD_END : NS_BACKWARD_END;
    int const damaged = ew ? EW_DAMAGED : NS_DAMAGED;
    bool destroyed = false;
    // An end only turns to its damaged picture and is never destroyed. It has a slice on its inner
    // side alone, so just that one is looked at again.
    if (k == backward_end) {
        Write_Slice(m, ew, base + backward_end + 1);
        Piece(base, Along(m, ew, 1), ew);
    } else if (k == forward_end) {
        Write_Slice(m, ew, base + forward_end + 1);
        Piece(base, Along(m, ew, -1), ew);
    } else if (k > damaged - 1) {
        // Offsets from damaged to damaged + 2 fall on this hit. East-west that is 6, 7 and 8;
        // higher ones, the damaged ends 19 and 21 and the destroyed 26, are left alone.
        if (k > damaged + 2) return false;
        Write_Slice(m, ew, base + (ew ? EW_DESTROYED : NS_DESTROYED));
        for (Cell c : {Side(m, ew, 0), Side(m, ew, 1), m}) {
            if (At(c) != nullptr) Map.Radar_Background(c);
        }
        // The step signs differ by axis because forward means x + 1 but y - 1. In both cases the
        // neighbour with the lower coordinate goes first.
        Piece(base, Along(m, ew, ew ? -1 : 1), ew);
        Piece(base, Along(m, ew, ew ? 1 : -1), ew);
        // The destroyed slice keeps an overlay of the family, so the walk to both ends of the
        // bridge can still pass over it.
        Spring(base, m, ew);
        destroyed = true;
    } else {
        // East-west, 0 to 5 all become 6, so a middle that was only weakened by its neighbours
        // still needs this hit before the one that destroys it.
        Write_Slice(m, ew, base + damaged);
        Piece(base, Along(m, ew, ew ? -1 : 1), ew);
        Piece(base, Along(m, ew, ew ? 1 : -1), ew);
    }
    Register_Redraw(before, m);
    Settle_Slice(m, ew, destroyed);
    if (!destroyed) return false;
    // Only a destroyed slice gets this far; damage alone skips the zone work.
    Map.Zone_Reset();
    Map.Recalc_Cells_In_Rect(TRect<int>(m.X - 1, m.Y - 1, 3, 3));
    return true;
}

// Accepts any cell of the bridge and moves to the middle of its slice, which the routines for one
// axis expect.
bool Damage_Family(int base, Cell const& cell) {
    int const k = Offset(cell, base);
    if (k < 0) return false;
    Cell const middle = Low_Bridge_Middle(cell, base);
    if (Is_East_West(k)) {
        return base == WOOD ? Map.Damage_Low_Bridge_EW(middle) : Map.Damage_Low_Bridge2_EW(middle);
    }
    return base == WOOD ? Map.Damage_Low_Bridge_NS(middle) : Map.Damage_Low_Bridge2_NS(middle);
}

// Walks both ways to the last cells still in the family and hands these two to the triggers, west
// or north first.
void Spring_Family(int base, Cell const& cell, bool ew) {
    int const back = ew ? FACING_W : FACING_N, forth = ew ? FACING_E : FACING_S;
    Cell a = cell, b = cell;
    while (Offset(::Adjacent_Cell(a, FacingType(back)), base) >= 0) a = ::Adjacent_Cell(a, FacingType(back));
    while (Offset(::Adjacent_Cell(b, FacingType(forth)), base) >= 0)
        b = ::Adjacent_Cell(b, FacingType(forth));
    Map.Spring_Bridge_Destruction_Triggers(a, b);
}

bool Damage_Low(int base, Cell const& middle) {
    return base == WOOD ? Map.Damage_Low_Bridge(middle) : Map.Damage_Low_Bridge2(middle);
}

// Up to three hits: enough to bring down any middle slice or tile piece.
void Hit_Three_Times(Cell const& cell, bool low, int base) {
    // An intact middle becomes damaged on the first hit and falls on the second, which ends the
    // loop. An end never reports true, so it takes all three, and the later ones change nothing.
    for (int i = 0; i < 3; ++i) {
        if (low ? Damage_Low(base, cell) : Map.Damage_Bridge(cell)) return;
    }
}

// An explosion on a cell of a slice, drawn from the scenario's generator in a fixed order.
void Explode(Cell const& cell) {
    CellClass const* c = At(cell);
    if (c == nullptr || Rule == nullptr || Scen == nullptr || Rule->BridgeExplosions.Count() == 0) return;
    auto jitter = [](int value) {
        double const r = double(Scen->RandomNumber(0, 2147483646)) / 2147483646.0;
        // Moves the value by up to 25 leptons either way: cell 10 has its centre at 2688 and lands
        // between 2663 and 2713.
        return int(value + 50.0 * (r - 0.5));
    };
    // Each draw has its own statement: x, y, the animation, then the delay. Moving one would give
    // the others different numbers.
    int const x = jitter(cell.X * 256 + 128);
    int const y = jitter(cell.Y * 256 + 128);
    AnimTypeClass const* type =
        Rule->BridgeExplosions[Scen->RandomNumber(0, Rule->BridgeExplosions.Count() - 1)];
    int const delay = Scen->RandomNumber(1, 5);
    new AnimClass(const_cast<AnimTypeClass*>(type), Coord(x, y, LEVEL_LEPTON_H * c->Level), delay, 1,
                  ShapeFlags_Type(0x600), 0, false);
}

// Up to four slices from the middle of the whole bridge, away from its nearer end.
void Destroy_From_Middle(int base, Cell const& m, bool ew) {
    int cb = 0, cf = 0;
    while (Offset(ew ? Offset_Cell(m, -(cb + 1), 0) : Offset_Cell(m, 0, -(cb + 1)), base) >= 0) ++cb;
    while (Offset(ew ? Offset_Cell(m, cf + 1, 0) : Offset_Cell(m, 0, cf + 1), base) >= 0) ++cf;
    // The step leads towards the longer side, away from the nearer end.
    int const step = cf < cb ? -1 : 1;
    // Half the difference of the two counts leads to the middle. With 6 slices before m and 2
    // after it, the shift is 2, and the new start has 4 on each side.
    int const shift = (cb - cf) / 2;
    Cell at = ew ? Offset_Cell(m, -shift, 0) : Offset_Cell(m, 0, -shift);
    for (int i = 0; i < 4 && Offset(at, base) >= 0; ++i) {
        // A slice that is already down gets no explosions, and the hits below leave it as it is.
        if (Offset(at, base) != (ew ? EW_DESTROYED : NS_DESTROYED)) {
            for (Cell c : {Side(at, ew, 0), at, Side(at, ew, 1)}) Explode(c);
        }
        Hit_Three_Times(at, true, base);
        at = ew ? Offset_Cell(at, step, 0) : Offset_Cell(at, 0, step);
    }
    Map.Zone_Reset();
}

// Takes any cell of the bridge; the member it calls needs the middle of a slice, as it moves
// straight along from there.
void Destroy_Span(int base, Cell const& cell) {
    int const k = Offset(cell, base);
    if (k < 0) return;
    Cell const middle = Low_Bridge_Middle(cell, base);
    bool const ew = Is_East_West(k);
    if (base == WOOD) {
        ew ? Map.Destroy_Low_Bridge_EW(middle) : Map.Destroy_Low_Bridge_NS(middle);
    } else {
        ew ? Map.Destroy_Low_Bridge2_EW(middle) : Map.Destroy_Low_Bridge2_NS(middle);
    }
}

// A blown-up repair hut: the family's low bridge within two cells, else the tile bridge near it.
void Destroy_Near(int base, Cell const& cell) {
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            // The first family cell found decides, with x as the outer loop from low to high, and
            // the tile bridge is then not considered.
            Cell const c = Offset_Cell(cell, dx, dy);
            if (Offset(c, base) < 0) continue;
            base == WOOD ? Map.Destroy_Low_Bridge_Span(c) : Map.Destroy_Low_Bridge2_Span(c);
            return;
        }
    }
    Cell s;
    bool ew = false;
    if (!bridges::Deck_Start(cell, s, ew)) return;
    FacingType const search = ew ? FACING_W : FACING_N;
    FacingType const span = ew ? FACING_E : FACING_S;
    int const* bounds = Map.CellBounds;
    auto inside = [bounds](Cell const& c) {
        return c.X >= bounds[0] && c.X <= bounds[0] + bounds[2] && c.Y >= bounds[1] &&
               c.Y <= bounds[1] + bounds[3];
    };
    int const set = base == WOOD ? IsometricTileTypeClass::TrainBridgeSet : IsometricTileTypeClass::BridgeSet;
    auto number = [set](CellClass const* c) {
        return MapClass::Bridge_Tile_Number(c->IsoTileTypeIndex, set);
    };
    for (; inside(s); s = ::Adjacent_Cell(s, search)) {
        CellClass* c = At(s);
        // The null test must stand before number, which reads the cell without a check of its own.
        if (c == nullptr || !Is_Bridge_Span_Start(number(c), c)) continue;
        Hit_Three_Times(s, false, base);
        for (Cell e = ::Adjacent_Cell(s, span); inside(e); e = ::Adjacent_Cell(e, span)) {
            CellClass* here = At(e);
            if (here == nullptr || !Is_Bridge_Span_End(number(here), span, here)) continue;
            // The hits go to the cell just before the end piece, one step back towards the start.
            Hit_Three_Times(::Adjacent_Cell(e, search), false, base);
            // Leaves only the walk to the far end. The settling below runs whether or not an end
            // was found.
            break;
        }
        // The span's deck falls outside any damage step: its cells settle here.
        Map.Destroy_High_Bridge_Connections(s);
        bridges::Settle_Fallen_Cells();
        break;
    }
    Map.Zone_Reset();
}

// Every slice of the bridge back to an intact state: middles take a random picture variant.
void Repair_Slices(int base, Cell const& m, bool ew) {
    Cell at = m;
    while (Offset(Along(at, ew, ew ? -1 : 1), base) >= 0) at = Along(at, ew, ew ? -1 : 1);
    TRect<int> area(0, 0, 0, 0);
    bool zones = false;
    // Starts at the end with the lower coordinate and passes over destroyed slices too, since
    // their overlays still belong to the family.
    for (; Offset(at, base) >= 0; at = Along(at, ew, ew ? 1 : -1)) {
        int const c = Offset(at, base);
        int const destroyed = ew ? EW_DESTROYED : NS_DESTROYED;
        int const forward_end = ew ? EW_FORWARD_END : NS_FORWARD_END;
        int const backward_end = ew ? EW_BACKWARD_END : NS_BACKWARD_END;
        bool const damaged = ew ? (c >= 4 && c <= 8) : (c >= 13 && c <= 17);
        int d = c;
        if (damaged || c == destroyed) {
            // Gives 0 to 3 east-west and 9 to 12 north-south. Intact middles do not come here, so
            // they keep their picture and use up no random number.
            d = (ew ? 0 : NS_FIRST) + int(Pick_Random_UInt(0, 3));
            // The slice's three cells as a rectangle: for an east-west slice at (20, 8) it starts
            // at (20, 7), 1 wide and 3 high.
            area = Union(area, ew ? TRect<int>(at.X, at.Y - 1, 1, 3) : TRect<int>(at.X - 1, at.Y, 3, 1));
            zones = true;
        } else if (c == forward_end || c == forward_end + 1) {
            d = forward_end;
        } else if (c == backward_end || c == backward_end + 1) {
            d = backward_end;
        }
        // An intact slice needs no redraw and no settling.
        if (d == c) continue;
        TRect<int> const before = Drawn_Rect(at);
        Write_Slice(at, ew, base + d);
        Register_Redraw(before, at);
        // Read from c, the state before the repair, because the overlay itself has been
        // overwritten by now.
        if (c == destroyed) {
            for (Cell r : {at, Side(at, ew, 1), Side(at, ew, 0)}) {
                if (At(r) != nullptr) Map.Radar_Background(r);
            }
        }
        Settle_Slice(at, ew, false);
    }
    // Done once after the last slice instead of for each one. A repair that changed only end
    // pieces skips both steps.
    if (zones) Map.Zone_Reset();
    if (area.Width > 0 && area.Height > 0) Map.Recalc_Cells_In_Rect(area);
}

void Repair_Span(int base, Cell const& cell) {
    int const k = Offset(cell, base);
    if (k < 0) return;
    Cell const middle = Low_Bridge_Middle(cell, base);
    bool const ew = Is_East_West(k);
    if (base == WOOD) {
        ew ? Map.Repair_Low_Bridge_EW(middle) : Map.Repair_Low_Bridge_NS(middle);
    } else {
        ew ? Map.Repair_Low_Bridge2_EW(middle) : Map.Repair_Low_Bridge2_NS(middle);
    }
}

} // namespace

// Tells which of the slice's three cells was given by looking one and two cells back across the
// bridge. For a slice at y = 4, 5 and 6: from 4 nothing lies before it, so add 1; from 5 only one
// cell does, so it is the middle; from 6 both do, so subtract 1. This relies on no other bridge of
// the family lying directly alongside. A cell outside the family gives CELL_NONE.
Cell Low_Bridge_Middle(Cell const& cell, int base) {
    int const k = Offset(cell, base);
    if (Is_East_West(k)) {
        if (Offset(Offset_Cell(cell, 0, -1), base) < 0) return Offset_Cell(cell, 0, 1);
        if (Offset(Offset_Cell(cell, 0, -2), base) < 0) return cell;
        return Offset_Cell(cell, 0, -1);
    }
    if (Is_North_South(k)) {
        if (Offset(Offset_Cell(cell, -1, 0), base) < 0) return Offset_Cell(cell, 1, 0);
        if (Offset(Offset_Cell(cell, -2, 0), base) < 0) return cell;
        return Offset_Cell(cell, -1, 0);
    }
    return CELL_NONE;
}

int MapClass::Get_Low_Bridge_EW_Neighbor_Mask(Cell const& cell) {
    return Mask(WOOD, cell, true);
}

int MapClass::Get_Low_Bridge_NS_Neighbor_Mask(Cell const& cell) {
    return Mask(WOOD, cell, false);
}

int MapClass::Get_Low_Bridge2_EW_Neighbor_Mask(Cell const& cell) {
    return Mask(CONCRETE, cell, true);
}

int MapClass::Get_Low_Bridge2_NS_Neighbor_Mask(Cell const& cell) {
    return Mask(CONCRETE, cell, false);
}

// Any cell of a wood bridge will do. The variants for one axis below expect the middle of a slice
// and return false if the slice runs the other way.
bool MapClass::Damage_Low_Bridge(Cell const& cell) {
    return Damage_Family(WOOD, cell);
}

bool MapClass::Damage_Low_Bridge2(Cell const& cell) {
    return Damage_Family(CONCRETE, cell);
}

bool MapClass::Damage_Low_Bridge_EW(Cell const& cell) {
    return Damage_Slice(WOOD, cell, true);
}

bool MapClass::Damage_Low_Bridge_NS(Cell const& cell) {
    return Damage_Slice(WOOD, cell, false);
}

bool MapClass::Damage_Low_Bridge2_EW(Cell const& cell) {
    return Damage_Slice(CONCRETE, cell, true);
}

bool MapClass::Damage_Low_Bridge2_NS(Cell const& cell) {
    return Damage_Slice(CONCRETE, cell, false);
}

// Reached from Damage_Slice for the slices beside the one hit. The cell may lie off the bridge, in
// which case nothing happens.
void MapClass::Damage_Low_Bridge_Piece_EW(Cell const& cell) {
    Reevaluate(WOOD, cell, true);
}

void MapClass::Damage_Low_Bridge_Piece_NS(Cell const& cell) {
    Reevaluate(WOOD, cell, false);
}

void MapClass::Damage_Low_Bridge2_Piece_EW(Cell const& cell) {
    Reevaluate(CONCRETE, cell, true);
}

void MapClass::Damage_Low_Bridge2_Piece_NS(Cell const& cell) {
    Reevaluate(CONCRETE, cell, false);
}

// The cell itself is not tested for the family; the walk looks only at the cells beyond it.
void MapClass::Spring_Low_Bridge_Destroyed_EW(Cell cell) {
    Spring_Family(WOOD, cell, true);
}

void MapClass::Spring_Low_Bridge_Destroyed_NS(Cell cell) {
    Spring_Family(WOOD, cell, false);
}

void MapClass::Spring_Low_Bridge2_Destroyed_EW(Cell cell) {
    Spring_Family(CONCRETE, cell, true);
}

void MapClass::Spring_Low_Bridge2_Destroyed_NS(Cell cell) {
    Spring_Family(CONCRETE, cell, false);
}

void MapClass::DestroyWoodBridgeAt(Cell const& cell) {
    Destroy_Near(WOOD, cell);
}

void MapClass::DestroyConcreteBridgeAt(Cell const& cell) {
    Destroy_Near(CONCRETE, cell);
}

void MapClass::Destroy_Low_Bridge_Span(Cell const& cell) {
    Destroy_Span(WOOD, cell);
}

void MapClass::Destroy_Low_Bridge2_Span(Cell const& cell) {
    Destroy_Span(CONCRETE, cell);
}

// Expects a middle cell: the explosions and hits follow the line this cell lies on.
void MapClass::Destroy_Low_Bridge_EW(Cell const& cell) {
    Destroy_From_Middle(WOOD, cell, true);
}

void MapClass::Destroy_Low_Bridge_NS(Cell const& cell) {
    Destroy_From_Middle(WOOD, cell, false);
}

void MapClass::Destroy_Low_Bridge2_EW(Cell const& cell) {
    Destroy_From_Middle(CONCRETE, cell, true);
}

void MapClass::Destroy_Low_Bridge2_NS(Cell const& cell) {
    Destroy_From_Middle(CONCRETE, cell, false);
}

// A cell outside the wood family is ignored, so a caller need not know which family stands there.
void MapClass::Repair_Low_Bridge_Span(Cell const& cell) {
    Repair_Span(WOOD, cell);
}

void MapClass::Repair_Low_Bridge2_Span(Cell const& cell) {
    Repair_Span(CONCRETE, cell);
}

// Repairs the whole bridge, not just the slice of the given cell, which must be a middle one.
void MapClass::Repair_Low_Bridge_EW(Cell const& cell) {
    Repair_Slices(WOOD, cell, true);
}

void MapClass::Repair_Low_Bridge_NS(Cell const& cell) {
    Repair_Slices(WOOD, cell, false);
}

void MapClass::Repair_Low_Bridge2_EW(Cell const& cell) {
    Repair_Slices(CONCRETE, cell, true);
}

void MapClass::Repair_Low_Bridge2_NS(Cell const& cell) {
    Repair_Slices(CONCRETE, cell, false);
}
