// High and train bridges under fire: the dispatch of a hit, the damage steps of overlay pieces and
// middle tiles, the marks on their neighbours, the fall carried along a span, and the removal of
// a fallen span's deck with its triggers. One set of routines serves both bridge tile sets.
#include <algorithm>
#include <cstdlib>

#include "display/mouse.h"
#include "display/tactical.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/bridge_walk.h"
#include "map/map.h"
#include "triggers/tag.h"

namespace {

using namespace bridges;
using Tiles = IsometricTileTypeClass;

// The side of a piece that a mark or a fall reaches: the neighbour lies that way from the piece.
enum Side { EW_BOTTOM_RIGHT, EW_TOP_LEFT, NS_BOTTOM_LEFT, NS_TOP_RIGHT };

// The span's bridge deck event of the triggers.
int const EVENT_BRIDGE_DESTROYED = 31;
// How far a span's far end may lie from its top end.
int const SPAN_REACH = 29;

// Side packs an axis and a direction together: the first two values run along X and the other two
// along Y, so this test is what picks between the X and Y variants of a rule.
bool East_West(Side side) {
    return side == EW_BOTTOM_RIGHT || side == EW_TOP_LEFT;
}

// BridgeMiddle1 holds the east-west middles and BridgeMiddle2 the north-south ones; the result is
// the base that Variant and Middle_Tile count from.
int Middle(Side side) {
    return East_West(side) ? Tiles::BridgeMiddle1 : Tiles::BridgeMiddle2;
}

// An end piece counts only for the side it closes. A mark travelling east can stop at a bottom
// right end, while a top left end met on the same way gives false and is left as it is.
bool Is_End(int n, Side side) {
    switch (side) {
    case EW_BOTTOM_RIGHT:
        return Is(n, Tiles::BridgeBottomRight1) || Is(n, Tiles::BridgeBottomRight2);
    case EW_TOP_LEFT:
        return Is(n, Tiles::BridgeTopLeft1) || Is(n, Tiles::BridgeTopLeft2);
    case NS_BOTTOM_LEFT:
        return Is(n, Tiles::BridgeBottomLeft1) || Is(n, Tiles::BridgeBottomLeft2);
    case NS_TOP_RIGHT:
        return Is(n, Tiles::BridgeTopRight1) || Is(n, Tiles::BridgeTopRight2);
    }
    return false;
}

// The tile index of a middle's variant (5: the fallen middle) in a set.
IsometricTileType Middle_Tile(int set, int first, int variant) {
    // `first` counts from one within the set, hence the 2 taken off: variant 1 gives set + first -
    // 1, variant 4 gives set + first + 2 and the fallen variant 5 gives set + first + 3.
    return IsometricTileType(set + first + variant - 2);
}

// Steps that only damage a middle pass a level of -1; a fall passes the real new level, four below
// the old one.
void Set_Middle(Cell const& cell, IsometricTileType tile, int level) {
    Map.Set_Bridge_Middle_State(cell, tile, IsometricTileType(-1), level, false);
}

// The piece of an owner cell comes off: its cells keep the remains and lose their deck.
void Remove_Piece(CellClass& owner, FacingType facing) {
    // The facing must fit the axis of the piece: callers pass FACING_N for east-west pieces and
    // FACING_W for north-south ones. The span removal also relies on the owner flag being gone
    // afterwards, since it looks for the next piece by that flag.
    owner.Set_Under_Rail_Bridge(facing, false);
    owner.OverlayData = 0;
    owner.OverlayTypeIndex = -1;
}

void Destroy_Deck(Cell const& cell) {
    if (CellClass* deck = At(cell)) deck->Destroy_Bridge();
}

// A damaged piece marks its neighbour on the side facing it.
void Mark(Family family, Side side, Cell const& cell, int facing) {
    // A mark reaches this one neighbour and goes no further; only Fall travels along the span.
    CellClass* n = At(Step(cell, facing));
    if (n == nullptr) return;
    if (n->Flags & CellClass::FLAG_BRIDGE_OWNER) {
        unsigned char& s = n->OverlayData;
        // East-west pieces hold 0 to 3 while unmarked, 4 or 5 with one side marked and 6 with
        // both. North-south pieces use 9 to 12, then 13 or 14, then 15. A piece at 5 marked from
        // EW_BOTTOM_RIGHT becomes 6, while one already at 4 stays at 4, so repeating the same mark
        // changes nothing. States of the other axis and those left by a fall pass through
        // untouched.
        switch (side) {
        case EW_BOTTOM_RIGHT:
            s = s < 4 ? 4 : s == 5 ? 6 : s;
            break;
        case EW_TOP_LEFT:
            s = s < 4 ? 5 : s == 4 ? 6 : s;
            break;
        case NS_BOTTOM_LEFT:
            s = (s > 8 && s <= 12) ? 14 : s == 13 ? 15 : s;
            break;
        case NS_TOP_RIGHT:
            s = (s > 8 && s <= 12) ? 13 : s == 14 ? 15 : s;
            break;
        }
    }
    // The tile is looked at whether or not the cell also owned an overlay piece, because a span
    // may meet an end or a middle tile here.
    int const number = Number(n, family.Set);
    if (Is_End(number, side)) {
        Map.Set_Bridge_End_State(n->CellID, true, false);
        return;
    }
    // The far side first: bottom right (bottom left) takes variant 2, top left (top right) 3.
    bool const far = side == EW_BOTTOM_RIGHT || side == NS_BOTTOM_LEFT;
    // The variant is read once, before either change, so one mark moves a middle by one step only.
    // From the bottom right 1 becomes 2 and 3 becomes 4; from the top left 1 becomes 3 and 2
    // becomes 4. A 2 marked from the bottom right again stays 2.
    int const v = Variant(number, Middle(side));
    if (v == 1) Set_Middle(n->CellID, Middle_Tile(family.Set, Middle(side), far ? 2 : 3), -1);
    if (v == (far ? 3 : 2)) Set_Middle(n->CellID, Middle_Tile(family.Set, Middle(side), 4), -1);
}

// A fallen piece carries its fall to its neighbour, and on along the span.
void Fall(Family family, Side side, Cell const& cell, int facing) {
    // The recursion below keeps the same side and facing, so a fall runs one way only and stops at
    // the map's edge or at the first neighbour that is merely weakened.
    CellClass* n = At(Step(cell, facing));
    if (n == nullptr) return;
    if (n->Flags & CellClass::FLAG_BRIDGE_OWNER) {
        unsigned char& s = n->OverlayData;
        // A piece whose other neighbour is gone already falls at once; any other is marked.
        int const gone_other[] = {8, 7, 16, 17};
        // The new state records which neighbour was lost. A fall going east leaves 7, the western
        // neighbour gone; one going west leaves 8, the eastern one gone. Going south leaves 17 and
        // going north 16. A piece at 8 reached by a fall going east has therefore lost both
        // supports and comes down.
        int const marked[] = {7, 8, 17, 16};
        bool const falls = s == gone_other[side];
        // The upper bounds keep a piece that has already lost a neighbour from being overwritten:
        // an east-west 7 or 8 and a north-south 16 or 17 are outside the range.
        bool const marks = East_West(side) ? s < 7 : (s > 8 && s <= 15);
        if (marks) s = static_cast<unsigned char>(marked[side]);
        if (falls) {
            // The fall moves on before this piece is removed, so the far part of the span is dealt
            // with first and the removal works its way back.
            Fall(family, side, n->CellID, facing);
            Remove_Piece(*n, East_West(side) ? FACING_N : FACING_W);
            Map.Radar_Background(n->CellID);
        }
    }
    int const number = Number(n, family.Set);
    if (Is_End(number, side)) {
        Map.Set_Bridge_End_State(n->CellID, true, false);
        return;
    }
    bool const far = side == EW_BOTTOM_RIGHT || side == NS_BOTTOM_LEFT;
    int const v = Variant(number, Middle(side));
    // A middle that is whole, or marked from the opposite side, goes straight to 4 here, where a
    // mark would take a whole one only to 2 or 3. One that carries just this side's own mark stays
    // as it is, and 4 means that the next fall brings the middle down.
    if (v == 1 || v == (far ? 3 : 2)) {
        Set_Middle(n->CellID, Middle_Tile(family.Set, Middle(side), 4), -1);
    } else if (v == 4) {
        Fall(family, side, n->CellID, facing);
        Cell const at = n->CellID;
        Cell p = at;
        if (East_West(side)) {
            // An east-west middle is two cells wide, so an odd sub-tile lies in its second column
            // and p steps back to the first. With sub-tile 5 at X 20, p is at X 19. The deck is
            // then taken from p and the cells north and south of it.
            if (n->SubTileIndex % 2 != 0) p = Cell(short(at.X - 1), at.Y);
            for (int dy : {0, -1, 1}) Destroy_Deck(Cell(p.X, short(p.Y + dy)));
        } else {
            // A north-south middle has five cells to a row, so sub-tiles from 5 up lie in the
            // second row. Sub-tile 7 steps back one row, and the three deck cells then lie side by
            // side along X.
            if (n->SubTileIndex >= 5) p = Cell(at.X, short(at.Y - 1));
            for (int dx : {-1, 0, 1}) Destroy_Deck(Cell(short(p.X + dx), p.Y));
        }
        CellClass const* first = At(p);
        int const level = (first != nullptr ? first->Level : n->Level) - 4;
        Set_Middle(at, Middle_Tile(family.Set, Middle(side), 5), level);
    }
}

// The view's rectangle of a span from its top end to its far end, widened into `dirty`.
void Widen(TRect<int>& dirty, CellClass const& start, Cell const& end) {
    // Without a tactical view there is nothing to redraw, and the rectangle stays as the caller
    // gave it.
    if (TacticalMap == nullptr) return;
    int const z = LEVEL_LEPTON_H * start.Level;
    Point2D p{0, 0}, q{0, 0};
    // A cell is 256 leptons across and 128 reaches its centre, so cell X 10 gives 2688. Both ends
    // use the start's height, as if the span were level.
    TacticalMap->Coord_To_Pixel(Coord(start.CellID.X * 256 + 128, start.CellID.Y * 256 + 128, z), p);
    TacticalMap->Coord_To_Pixel(Coord(end.X * 256 + 128, end.Y * 256 + 128, z), q);
    // The box around the two points gets 64 pixels of margin on every side: points 200 apart in X
    // give a width of 328.
    TRect<int> const span(std::min(p.X, q.X) - 64, std::min(p.Y, q.Y) - 64, std::abs(p.X - q.X) + 128,
                          std::abs(p.Y - q.Y) + 128);
    dirty = Union(dirty, span);
}

// Removes the overlay pieces between a span's two ends that no longer hang on to either one, and
// returns true if at least one came off. Only east and south are accepted, so the start has to be
// the top end. `dirty` may be null; otherwise it grows by the span's rectangle even when nothing
// is removed.
bool Destroy_Family_Span(Family family, Cell const& start, FacingType facing, TRect<int>* dirty) {
    CellClass* first = At(start);
    if (first == nullptr || (facing != FACING_E && facing != FACING_S)) return false;
    Cell end = CELL_NONE;
    Cell at = start;
    // The search begins one cell past the start, so the start cannot be taken for its own far end.
    // A span with no end within reach is left alone.
    for (int k = 1; k <= SPAN_REACH && end == CELL_NONE; ++k) {
        at = Step(at, facing);
        CellClass* here = At(at);
        if (here != nullptr && Is_Bridge_Span_End(Number(here, family.Set), facing, here)) end = at;
    }
    if (end == CELL_NONE) return false;
    if (dirty != nullptr) Widen(*dirty, *first, end);

    // Each pass takes the last piece of the first run that has no piece before and after it.
    bool previous_owner = true, sprung = false;
    bool run = false;
    for (Cell c = start; c != end; c = Step(c, facing)) {
        CellClass* here = At(c);
        bool const owner = here != nullptr && (here->Flags & CellClass::FLAG_BRIDGE_OWNER) != 0;
        if (owner && !previous_owner) run = true;
        if (!owner) {
            if (previous_owner && run) {
                // c is the first cell after the run, so one step back is the run's last piece.
                // With gap, piece, piece, gap the first pass takes the second piece, the next pass
                // takes the first, and a third pass finds none and returns false.
                CellClass* last = At(Step(c, facing + 4));
                if (last != nullptr) {
                    Remove_Piece(*last, facing == FACING_E ? FACING_N : FACING_W);
                    Map.Radar_Background(last->CellID);
                }
                // The scan starts over from the top because the removal has changed the run. Its
                // result is not needed, since this pass has already taken a piece.
                Destroy_Family_Span(family, start, facing, dirty);
                return true;
            }
            // A run needs a gap before it, so the triggers spring ahead of any removal in the
            // pass. The flag is local and holds for one pass only. The start and the far end are
            // left out of the sprung stretch.
            if (!sprung) {
                Map.Spring_Bridge_Destruction_Triggers(Step(start, facing), end);
                sprung = true;
            }
        }
        previous_owner = owner;
    }
    return false;
}

// Inside the map's diamond (high bridges) or the cell table's rectangle (train bridges).
bool Walk_Inside(Family family, Cell const& c) {
    int const w = Map.MapSize.Width, h = Map.MapSize.Height;
    if (family.Train) return c.X >= 1 && c.Y >= 1 && c.X <= w + h - 1 && c.Y <= w + h - 1;
    return c.X + c.Y > w && c.X - c.Y < w && c.Y - c.X < w && c.X + c.Y <= w + 2 * h;
}

// Finds the span that a hit belonged to from the cells around it, then removes what the hit has
// cut loose. It takes the first neighbour, counted from north, that has a deck or remains, follows
// it to the owner's line, walks that line west or north to the top end, and hands over to
// Destroy_Family_Span.
void Destroy_Connections(Family family, Cell const& cell) {
    CellClass* n = nullptr;
    for (int f = FACING_N; f < FACING_COUNT && n == nullptr; ++f) {
        CellClass* c = At(Step(cell, f));
        if (c != nullptr && (c->Flags & (CellClass::FLAG_BRIDGE_HERE | CellClass::FLAG_BRIDGE_REMAINS)))
            n = c;
    }
    if (n == nullptr) return;
    bool const east_west = (n->Flags & CellClass::FLAG_EAST_WEST_BRIDGE) != 0;
    Cell start;
    if (n->Is_Bridge_Here()) {
        CellClass const* owner = MapClass::Bridge_Owner_Cell(*n);
        if (owner == nullptr) return;
        start = owner->CellID;
    } else {
        // Remains lead back to the former owner: two cells before the first cell past them.
        int const d = east_west ? FACING_S : FACING_E;
        Cell at = n->CellID;
        int count = 0;
        for (;;) {
            at = Step(at, d);
            CellClass const* c = At(at);
            if (c == nullptr || !(c->Flags & CellClass::FLAG_BRIDGE_REMAINS)) break;
            if (++count == 4) return;
        }
        start = Step(Step(at, d + 4), d + 4);
    }
    int const toward_top = east_west ? FACING_W : FACING_N;
    TRect<int> dirty = RECT_NONE;
    bool removed = false;
    for (Cell at = start; Walk_Inside(family, at); at = Step(at, toward_top)) {
        CellClass* c = At(at);
        // A missing cell does not end the walk; the step still runs, and Walk_Inside stops it at
        // the border.
        if (c == nullptr) continue;
        int const number = Number(c, family.Set);
        int const sub = c->SubTileIndex;
        // A standing middle can serve as the top end as well as a true end piece. Sub-tile 5 is in
        // the middle's second column, so the first step east already leaves that tile and cannot
        // meet it as the far end.
        if (((Is(number, Tiles::BridgeTopLeft1) || Is(number, Tiles::BridgeTopLeft2)) && sub == 8) ||
            (Variant(number, Tiles::BridgeMiddle1) != 0 && sub == 5)) {
            removed = Destroy_Family_Span(family, at, FACING_E, &dirty);
            break;
        }
        // The same holds for north-south spans: sub-tile 7 lies in the second row of the middle,
        // and the first step south leaves it.
        if (((Is(number, Tiles::BridgeTopRight1) || Is(number, Tiles::BridgeTopRight2)) && sub == 12) ||
            (Variant(number, Tiles::BridgeMiddle2) != 0 && sub == 7)) {
            removed = Destroy_Family_Span(family, at, FACING_S, &dirty);
            break;
        }
    }
    // The area is registered once, after the passes have merged their rectangles into it, and only
    // if a piece really came off.
    if (removed && dirty.Width >= 1 && dirty.Height >= 1 && TacticalMap != nullptr)
        TacticalMap->Register_Dirty_Area(dirty, false);
}

void Connections(Family family, Cell const& cell) {
    if (family.Train) {
        Map.Destroy_Train_Bridge_Connections(cell);
    } else {
        Map.Destroy_High_Bridge_Connections(cell);
    }
}

// The members of the marking and the propagation families, by tile set (high, train) and side.
using Member = void (MapClass::*)(Cell const&, FacingType);
// The columns must stay in the order of Side and the rows in the order high, train, because Call
// uses both as plain indexes.
Member const _marks[2][4] = {{&MapClass::Internal_Damage_High_Bridge_EW_BottomRight,
                              &MapClass::Internal_Damage_High_Bridge_EW_TopLeft,
                              &MapClass::Internal_Damage_High_Bridge_NS_BottomLeft,
                              &MapClass::Internal_Damage_High_Bridge_NS_TopRight},
                             {&MapClass::Internal_Damage_Train_Bridge_EW_BottomRight,
                              &MapClass::Internal_Damage_Train_Bridge_EW_TopLeft,
                              &MapClass::Internal_Damage_Train_Bridge_NS_BottomLeft,
                              &MapClass::Internal_Damage_Train_Bridge_NS_TopRight}};
Member const _falls[2][4] = {{&MapClass::Internal_Destroy_High_Bridge_EW_BottomRight,
                              &MapClass::Internal_Destroy_High_Bridge_EW_TopLeft,
                              &MapClass::Internal_Destroy_High_Bridge_NS_BottomLeft,
                              &MapClass::Internal_Destroy_High_Bridge_NS_TopRight},
                             {&MapClass::Internal_Destroy_Train_Bridge_EW_BottomRight,
                              &MapClass::Internal_Destroy_Train_Bridge_EW_TopLeft,
                              &MapClass::Internal_Destroy_Train_Bridge_NS_BottomLeft,
                              &MapClass::Internal_Destroy_Train_Bridge_NS_TopRight}};

void Call(Member const (&members)[2][4], Family family, Side side, Cell const& cell, FacingType facing) {
    Member const member = members[family.Train ? 1 : 0][int(side) & 3];
    (Map.*member)(cell, facing);
}

void Mark_Member(Family family, Side side, Cell const& cell, FacingType facing) {
    Call(_marks, family, side, cell, facing);
}

void Fall_Member(Family family, Side side, Cell const& cell, FacingType facing) {
    Call(_falls, family, side, cell, facing);
}

// The zones are rebuilt only when the fallen cell really had subzone connections to drop.
void Settle_Zones(Cell const& cell) {
    if (Map.Unregister_Subzone_Connections(cell)) Map.Zone_Reset();
}

// One damage step on an overlay piece.
bool Damage_Piece(Family family, Cell const& hit, CellClass& owner) {
    Cell const o = owner.CellID;
    auto remove = [&](FacingType facing) {
        Remove_Piece(owner, facing);
        // The removal comes before the search for loose pieces, so that the search sees the gap.
        // It starts from the cell that was hit, which need not be the owner's own cell.
        Connections(family, hit);
        Settle_Zones(o);
        return true;
    };
    unsigned char const s = owner.OverlayData;
    if (s <= 5) {
        owner.OverlayData = 6;
        Mark_Member(family, EW_BOTTOM_RIGHT, o, FACING_E);
        Mark_Member(family, EW_TOP_LEFT, o, FACING_W);
        return false;
    }
    switch (s) {
    // The falls are sent out before the piece is removed. With both neighbours in place, 6 sends
    // one each way; 7 and 8 have lost one already and send a fall only towards the other. States
    // 15, 16 and 17 do the same along Y.
    case 6:
        Fall_Member(family, EW_BOTTOM_RIGHT, o, FACING_E);
        Fall_Member(family, EW_TOP_LEFT, o, FACING_W);
        return remove(FACING_N);
    case 7:
        Fall_Member(family, EW_BOTTOM_RIGHT, o, FACING_E);
        return remove(FACING_N);
    case 8:
        Fall_Member(family, EW_TOP_LEFT, o, FACING_W);
        return remove(FACING_N);
    case 15:
        Fall_Member(family, NS_BOTTOM_LEFT, o, FACING_S);
        Fall_Member(family, NS_TOP_RIGHT, o, FACING_N);
        return remove(FACING_W);
    case 16:
        Fall_Member(family, NS_TOP_RIGHT, o, FACING_N);
        return remove(FACING_W);
    case 17:
        Fall_Member(family, NS_BOTTOM_LEFT, o, FACING_S);
        return remove(FACING_W);
    default:
        break;
    }
    if (s >= 9 && s <= 14) {
        owner.OverlayData = 15;
        Mark_Member(family, NS_BOTTOM_LEFT, o, FACING_S);
        Mark_Member(family, NS_TOP_RIGHT, o, FACING_N);
    }
    return false;
}

// One damage step on a middle tile, through its centre cell.
bool Damage_Middle(Family family, CellClass& cell) {
    int const number = Number(&cell, family.Set);
    int const ew = Variant(number, Tiles::BridgeMiddle1), ns = Variant(number, Tiles::BridgeMiddle2);
    if (ew == 0 && ns == 0) return false;
    bool const east_west = ew != 0;
    // Only one half of the tile takes damage: the even column of an east-west middle or the first
    // row of a north-south one. Hits on the other half return false without a change.
    if (east_west ? cell.SubTileIndex % 2 != 0 : cell.SubTileIndex > 4) return false;
    Cell const c = Map.Bridge_Middle_Centre(cell.CellID);
    CellClass const* centre = At(c);
    if (centre == nullptr) return false;
    int const first = east_west ? Tiles::BridgeMiddle1 : Tiles::BridgeMiddle2;
    Side const down = east_west ? EW_BOTTOM_RIGHT : NS_BOTTOM_LEFT;
    Side const up = east_west ? EW_TOP_LEFT : NS_TOP_RIGHT;
    FacingType const toward_down = east_west ? FACING_E : FACING_S;
    FacingType const toward_up = east_west ? FACING_W : FACING_N;
    // A hit here sets the full damage at once, whatever marks were there: 1, 2 and 3 all become 4,
    // so a whole middle stands one hit and comes down with the next.
    if ((east_west ? ew : ns) < 4) {
        Set_Middle(c, Middle_Tile(family.Set, first, 4), -1);
        Mark_Member(family, down, c, toward_down);
        Mark_Member(family, up, c, toward_up);
        return false;
    }
    // The three deck cells across the bridge go first, then the tile is lowered by four levels
    // from the centre's level.
    for (int k : {-1, 0, 1}) Destroy_Deck(east_west ? Cell(c.X, short(c.Y + k)) : Cell(short(c.X + k), c.Y));
    Set_Middle(c, Middle_Tile(family.Set, first, 5), centre->Level - 4);
    Fall_Member(family, down, c, toward_down);
    Fall_Member(family, up, c, toward_up);
    // Loose pieces may be left on either side of the gap, so the search runs from both neighbours
    // of the centre.
    Connections(family, Step(c, toward_up));
    Connections(family, Step(c, toward_down));
    Settle_Zones(c);
    DynamicVectorClass<Cell> cells;
    // The list covers the ten cells of the tile, two along the bridge and five across it, with the
    // centre in the third place of its line.
    for (int across = 0; across <= 1; ++across) {
        for (int k = -2; k <= 2; ++k)
            cells.Add(east_west ? Cell(short(c.X + across), short(c.Y + k))
                                : Cell(short(c.X + k), short(c.Y + across)));
    }
    Map.Recalc_Cells_In_List(cells);
    return true;
}

// A cell with a deck passes the hit to its owner's piece. If no owner is found the hit is dropped
// and the middle tile is not tried.
bool Damage_Bridge_Family(Family family, Cell const& hit) {
    CellClass* cell = At(hit);
    if (cell == nullptr) return false;
    if (cell->Is_Bridge_Here()) {
        CellClass* owner = MapClass::Bridge_Owner_Cell(*cell);
        return owner != nullptr && Damage_Piece(family, hit, *owner);
    }
    return Damage_Middle(family, *cell);
}

void Spring_Cell(Cell const& cell) {
    CellClass* c = At(cell);
    if (c != nullptr && c->Tag != nullptr)
        c->Tag->Spring(EVENT_BRIDGE_DESTROYED, nullptr, CELL_NONE, false, nullptr);
}

} // namespace

// The far end of a span is an end piece or the near edge of the next middle. For east, sub-tile 4
// is the third row of the middle's first column; for south, sub-tile 2 is the centre of its first
// row. Any other facing gives false.
bool Is_Bridge_Span_End(int number, int facing, CellClass* cell) {
    if (cell == nullptr) return false;
    int const sub = cell->SubTileIndex;
    if (facing == FACING_S) {
        return ((Is(number, Tiles::BridgeBottomLeft1) || Is(number, Tiles::BridgeBottomLeft2)) && sub == 2) ||
               (Variant(number, Tiles::BridgeMiddle2) != 0 && sub == 2);
    }
    if (facing == FACING_E) {
        return ((Is(number, Tiles::BridgeBottomRight1) || Is(number, Tiles::BridgeBottomRight2)) &&
                sub == 4) ||
               (Variant(number, Tiles::BridgeMiddle1) != 0 && sub == 4);
    }
    return false;
}

// No facing is asked for here, so a match on either axis counts.
bool Is_Bridge_Span_Start(int number, CellClass* cell) {
    if (cell == nullptr) return false;
    int const sub = cell->SubTileIndex;
    return ((Is(number, Tiles::BridgeTopRight1) || Is(number, Tiles::BridgeTopRight2)) && sub == 12) ||
           (Variant(number, Tiles::BridgeMiddle1) != 0 && sub == 4) ||
           ((Is(number, Tiles::BridgeTopLeft1) || Is(number, Tiles::BridgeTopLeft2)) && sub == 8) ||
           (Variant(number, Tiles::BridgeMiddle2) != 0 && sub == 2);
}

// Returns what the chosen routine reports, which for high and train bridges is true only when
// something fell. The collapse list is emptied first, so that the settling at the end handles only
// cells added during this hit.
bool MapClass::Damage_Bridge(Cell const& cell) {
    BridgeCollapseList.Clear();
    CellClass const& at = (*this)[cell];
    int const overlay = at.OverlayTypeIndex;
    bool result = false;
    if (overlay >= 74 && overlay <= 99) {
        result = Damage_Low_Bridge(cell);
    } else if (overlay >= 205 && overlay <= 230) {
        result = Damage_Low_Bridge2(cell);
    } else {
        // The overlay that decides is the owner's, since the cell that was hit may be another cell
        // of the same piece. Without an owner, -1 matches no piece and the middle tile decides.
        CellClass const* owner = at.Is_Bridge_Here() ? Bridge_Owner_Cell(at) : nullptr;
        int const piece = owner != nullptr ? owner->OverlayTypeIndex : -1;
        auto middle = [&at](int set) {
            int const n = Bridge_Tile_Number(at.IsoTileTypeIndex, set);
            return Variant(n, Tiles::BridgeMiddle1) != 0 || Variant(n, Tiles::BridgeMiddle2) != 0;
        };
        // Either the owner's piece or a middle tile of the set is enough, and the high set is
        // tried before the train set.
        if (piece == 24 || piece == 25 || middle(Tiles::BridgeSet)) {
            result = Damage_High_Bridge(cell);
        } else if (piece == 237 || piece == 238 || middle(Tiles::TrainBridgeSet)) {
            result = Damage_Train_Bridge(cell);
        }
    }
    bridges::Settle_Fallen_Cells();
    return result;
}

void bridges::Settle_Fallen_Cells() {
    DynamicVectorClass<Cell>& fallen = Map.BridgeCollapseList;
    // The count is read again on every round, so cells added to the list by a collapse are still
    // handled before it is cleared.
    for (int i = 0; i < fallen.Count(); ++i) {
        if (CellClass* cell = At(fallen[i])) cell->On_Bridge_Collapse();
    }
    fallen.Clear();
}

bool MapClass::Damage_High_Bridge(Cell const& cell) {
    return Damage_Bridge_Family(High(), cell);
}

bool MapClass::Damage_Train_Bridge(Cell const& cell) {
    return Damage_Bridge_Family(Train(), cell);
}

void MapClass::Internal_Damage_High_Bridge_EW_BottomRight(Cell const& cell, FacingType facing) {
    Mark(High(), EW_BOTTOM_RIGHT, cell, facing);
}

void MapClass::Internal_Damage_High_Bridge_EW_TopLeft(Cell const& cell, FacingType facing) {
    Mark(High(), EW_TOP_LEFT, cell, facing);
}

void MapClass::Internal_Damage_High_Bridge_NS_BottomLeft(Cell const& cell, FacingType facing) {
    Mark(High(), NS_BOTTOM_LEFT, cell, facing);
}

void MapClass::Internal_Damage_High_Bridge_NS_TopRight(Cell const& cell, FacingType facing) {
    Mark(High(), NS_TOP_RIGHT, cell, facing);
}

void MapClass::Internal_Damage_Train_Bridge_EW_BottomRight(Cell const& cell, FacingType facing) {
    Mark(Train(), EW_BOTTOM_RIGHT, cell, facing);
}

void MapClass::Internal_Damage_Train_Bridge_EW_TopLeft(Cell const& cell, FacingType facing) {
    Mark(Train(), EW_TOP_LEFT, cell, facing);
}

void MapClass::Internal_Damage_Train_Bridge_NS_BottomLeft(Cell const& cell, FacingType facing) {
    Mark(Train(), NS_BOTTOM_LEFT, cell, facing);
}

void MapClass::Internal_Damage_Train_Bridge_NS_TopRight(Cell const& cell, FacingType facing) {
    Mark(Train(), NS_TOP_RIGHT, cell, facing);
}

void MapClass::Internal_Destroy_High_Bridge_EW_BottomRight(Cell const& cell, FacingType facing) {
    Fall(High(), EW_BOTTOM_RIGHT, cell, facing);
}

void MapClass::Internal_Destroy_High_Bridge_EW_TopLeft(Cell const& cell, FacingType facing) {
    Fall(High(), EW_TOP_LEFT, cell, facing);
}

void MapClass::Internal_Destroy_High_Bridge_NS_BottomLeft(Cell const& cell, FacingType facing) {
    Fall(High(), NS_BOTTOM_LEFT, cell, facing);
}

void MapClass::Internal_Destroy_High_Bridge_NS_TopRight(Cell const& cell, FacingType facing) {
    Fall(High(), NS_TOP_RIGHT, cell, facing);
}

void MapClass::Internal_Destroy_Train_Bridge_EW_BottomRight(Cell const& cell, FacingType facing) {
    Fall(Train(), EW_BOTTOM_RIGHT, cell, facing);
}

void MapClass::Internal_Destroy_Train_Bridge_EW_TopLeft(Cell const& cell, FacingType facing) {
    Fall(Train(), EW_TOP_LEFT, cell, facing);
}

void MapClass::Internal_Destroy_Train_Bridge_NS_BottomLeft(Cell const& cell, FacingType facing) {
    Fall(Train(), NS_BOTTOM_LEFT, cell, facing);
}

void MapClass::Internal_Destroy_Train_Bridge_NS_TopRight(Cell const& cell, FacingType facing) {
    Fall(Train(), NS_TOP_RIGHT, cell, facing);
}

void MapClass::Destroy_High_Bridge_Connections(Cell const& cell) {
    Destroy_Connections(High(), cell);
}

void MapClass::Destroy_Train_Bridge_Connections(Cell const& cell) {
    Destroy_Connections(Train(), cell);
}

bool MapClass::Destroy_High_Bridge_Span(Cell const& start, FacingType facing, TRect<int>* dirty) {
    return Destroy_Family_Span(High(), start, facing, dirty);
}

bool MapClass::Destroy_Train_Bridge_Span(Cell const& start, FacingType facing, TRect<int>* dirty) {
    return Destroy_Family_Span(Train(), start, facing, dirty);
}

// Takes a straight stretch, from the lower coordinate up to but not including the higher one. If
// the two cells are equal, or differ in both X and Y, nothing is sprung.
void MapClass::Spring_Bridge_Destruction_Triggers(Cell first, Cell last) {
    if (first.Y == last.Y) {
        for (int x = std::min(first.X, last.X); x < std::max(first.X, last.X); ++x) {
            Cell const c(short(x), first.Y);
            // Four rows are covered: the line itself, one to the south and two to the north. From
            // 10,5 to 14,5 that is X 10 to 13 and Y 3 to 6, sixteen cells.
            for (Cell s : {c, Step(c, FACING_S), Step(c, FACING_N), Step(Step(c, FACING_N), FACING_N)})
                Spring_Cell(s);
        }
    } else if (first.X == last.X) {
        for (int y = std::min(first.Y, last.Y); y < std::max(first.Y, last.Y); ++y) {
            Cell const c(first.X, short(y));
            // Along Y the four columns are the line itself, one to the east and two to the west.
            for (Cell s : {c, Step(c, FACING_E), Step(c, FACING_W), Step(Step(c, FACING_W), FACING_W)})
                Spring_Cell(s);
        }
    }
}
