// High and train bridges as the map reads them from its cells: the pieces of the two bridge tile
// sets and their variants, the middle templates and the overlay pieces; and the routines that
// keep changed bridge cells consistent: the state setters, the recalculation of changed cells and
// the marks of bridges broken before the scenario starts.
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "map/bridge_walk.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"

namespace {

using Tiles = IsometricTileTypeClass;

bool Is_Piece(int n, int piece) {
    return piece >= 1 && n == piece;
}

bool Is_Middle(int n, int first) {
    return first >= 1 && n >= first && n <= first + 4;
}

// The view's area of a cell: 256 pixels square around its centre, raised 15 pixels per level.
void Register_Cell_Area(CellClass const& cell) {
    if (TacticalMap == nullptr) return;
    Point2D point{0, 0};
    TacticalMap->Coord_To_Pixel(Coord(cell.CellID.X * 256 + 128, cell.CellID.Y * 256 + 128, 0), point);
    point.Y -= 15 * cell.Level;
    TacticalMap->Register_Dirty_Area(TRect<int>(point.X - 128, point.Y - 128, 256, 256), false);
}

// The setters flood over neighbours of one tile index as the game's recursion does, one frame per
// changed cell, with a stack of their own: `enter` changes a cell (false when it needed no
// change), `follows` picks the neighbours to go on to, `neighbour` finds a cell's neighbour.
struct FloodFrame {
    CellClass* Cell;
    int Facing;
    bool operator==(FloodFrame const& other) const { return Cell == other.Cell; }
};

template <class Enter, class Follows, class Neighbour>
void Flood_Tile(CellClass* first, Enter enter, Follows follows, Neighbour neighbour) {
    DynamicVectorClass<FloodFrame> frames;
    if (enter(first)) frames.Add({first, FACING_N});
    while (frames.Count() > 0) {
        FloodFrame& top = frames[frames.Count() - 1];
        if (top.Facing >= FACING_COUNT) {
            frames.Delete_Index(frames.Count() - 1);
            continue;
        }
        CellClass* here = top.Cell;
        CellClass* next = neighbour(here, FacingType(top.Facing++));
        if (next != nullptr && follows(here, next) && enter(next)) frames.Add({next, FACING_N});
    }
}

} // namespace

// ---- The model. ----

int MapClass::Bridge_Tile_Number(int tile, int set) {
    if (set < 0 || tile < set || tile >= set + 16) return 0;
    return tile - set + 1;
}

int MapClass::Bridge_Set_Offset(CellClass const& cell, bool* train) {
    int n = Bridge_Tile_Number(cell.IsoTileTypeIndex, Tiles::BridgeSet);
    bool in_train = false;
    if (n == 0) {
        n = Bridge_Tile_Number(cell.IsoTileTypeIndex, Tiles::TrainBridgeSet);
        in_train = n != 0;
    }
    if (train != nullptr) *train = in_train;
    return n - 1;
}

BridgePieceStruct MapClass::Bridge_Piece(CellClass const& cell) {
    BridgePieceStruct piece{BRIDGE_PIECE_NONE, false, 0, -1, FACING_NONE};
    int const offset = Bridge_Set_Offset(cell, &piece.IsTrain);
    if (offset < 0) return piece;
    int const n = offset + 1;
    if (Is_Middle(n, Tiles::BridgeMiddle1)) {
        piece = {BRIDGE_PIECE_MIDDLE_EW, piece.IsTrain, n - Tiles::BridgeMiddle1 + 1, 4, FACING_NONE};
    } else if (Is_Middle(n, Tiles::BridgeMiddle2)) {
        piece = {BRIDGE_PIECE_MIDDLE_NS, piece.IsTrain, n - Tiles::BridgeMiddle2 + 1, 2, FACING_NONE};
    } else if (Is_Piece(n, Tiles::BridgeTopLeft1) || Is_Piece(n, Tiles::BridgeTopLeft2)) {
        piece = {BRIDGE_PIECE_TOP_LEFT, piece.IsTrain, 0, 8, FACING_W};
    } else if (Is_Piece(n, Tiles::BridgeBottomRight1) || Is_Piece(n, Tiles::BridgeBottomRight2)) {
        piece = {BRIDGE_PIECE_BOTTOM_RIGHT, piece.IsTrain, 0, 4, FACING_E};
    } else if (Is_Piece(n, Tiles::BridgeTopRight1) || Is_Piece(n, Tiles::BridgeTopRight2)) {
        piece = {BRIDGE_PIECE_TOP_RIGHT, piece.IsTrain, 0, 12, FACING_N};
    } else if (Is_Piece(n, Tiles::BridgeBottomLeft1) || Is_Piece(n, Tiles::BridgeBottomLeft2)) {
        piece = {BRIDGE_PIECE_BOTTOM_LEFT, piece.IsTrain, 0, 2, FACING_S};
    }
    return piece;
}

Cell MapClass::Bridge_Middle_Centre(Cell const& cell) const {
    CellClass const* at = Cell_At(cell);
    if (at == nullptr) return CELL_NONE;
    BridgePieceStruct const piece = Bridge_Piece(*at);
    int const tile = at->IsoTileTypeIndex;
    int const centre = piece.CentreSubIndex;
    FacingType toward, back;
    if (piece.Piece == BRIDGE_PIECE_MIDDLE_EW && at->SubTileIndex % 2 == 0) {
        toward = FACING_S;
        back = FACING_N;
    } else if (piece.Piece == BRIDGE_PIECE_MIDDLE_NS && at->SubTileIndex <= 4) {
        toward = FACING_E;
        back = FACING_W;
    } else {
        return CELL_NONE;
    }
    // A template is five cells across: a walk of more steps has left a malformed one.
    for (int steps = 0; steps <= 4; ++steps) {
        int const sub = at->SubTileIndex;
        if (sub == centre) return at->CellID;
        at = Cell_At(::Adjacent_Cell(at->CellID, sub < centre ? toward : back));
        if (at == nullptr || at->IsoTileTypeIndex != tile) return CELL_NONE;
    }
    return CELL_NONE;
}

CellClass* MapClass::Bridge_Owner_Cell(CellClass const& cell) {
    if (cell.Flags & CellClass::FLAG_BRIDGE_OWNER) return const_cast<CellClass*>(&cell);
    if (cell.Flags & CellClass::FLAG_BRIDGE_HERE) return cell.BridgeOwnerCell;
    return nullptr;
}

// ---- Cell states. ----

void MapClass::Set_Bridge_End_State(Cell const& cell, bool damaged, bool recursing) {
    CellClass* first = Cell_At(cell);
    if (first == nullptr) return;
    if (!recursing) {
        int const tile = first->IsoTileTypeIndex;
        if (!Is_Valid_Tile_Type(tile) || IsometricTileTypes[tile] == nullptr) return;
        if (!IsometricTileTypes[tile]->Is_Randomized(first->SubTileIndex)) return;
        Register_Cell_Area(*first);
    }
    auto neighbour = [this](CellClass* c, FacingType f) { return Cell_At(::Adjacent_Cell(c->CellID, f)); };
    auto enter = [damaged](CellClass* c) {
        if (((c->Flags & CellClass::FLAG_BRIDGE_END_DAMAGED) != 0) == damaged) return false;
        if (damaged) {
            c->Flags |= CellClass::FLAG_BRIDGE_END_DAMAGED;
        } else {
            c->Flags &= ~unsigned(CellClass::FLAG_BRIDGE_END_DAMAGED);
        }
        Map.Radar_Background(c->CellID);
        return true;
    };
    auto same_tile = [](CellClass* here, CellClass* next) {
        return next->IsoTileTypeIndex == here->IsoTileTypeIndex;
    };
    Flood_Tile(first, enter, same_tile, neighbour);
}

void MapClass::Set_Bridge_Middle_State(Cell const& cell, IsometricTileType tile, IsometricTileType old_tile,
                                       int level, bool recursing) {
    CellClass* first = Cell_At(cell);
    if (first == nullptr) return;
    if (!recursing) {
        Register_Cell_Area(*first);
        if (first->IsoTileTypeIndex == tile) return;
        old_tile = first->IsoTileTypeIndex;
    }
    auto neighbour = [this](CellClass* c, FacingType f) { return Cell_At(::Adjacent_Cell(c->CellID, f)); };
    auto enter = [tile, level](CellClass* c) {
        if (c->IsoTileTypeIndex == tile) return false;
        c->IsoTileTypeIndex = tile;
        c->Recalc_Attributes(level);
        Map.Radar_Background(c->CellID);
        return true;
    };
    auto old = [old_tile](CellClass*, CellClass* next) { return next->IsoTileTypeIndex == old_tile; };
    Flood_Tile(first, enter, old, neighbour);
}

// ---- Recalculation of changed cells. ----

void MapClass::Recalc_Cells_In_List(DynamicVectorClass<Cell> const& cells) {
    if (CellSubzones == nullptr) return;
    // A cleared cell's old subzone goes back just before its block is filled again, so that the
    // fill drops that subzone's links; a block whose cells were all cleared would otherwise leave
    // its old subzone linked to its neighbours.
    struct Cleared {
        int Record;
        short Subzone;
    };
    std::vector<Cleared> cleared;
    for (int i = cells.Count() - 1; i >= 0; --i) {
        CellClass* cell = Cell_At(cells[i]);
        if (cell == nullptr || !In_Local_Radar(cell, true)) continue;
        int const record = Get_Cell_Zone_Index(cells[i]);
        short& subzone = CellSubzones[record].Subzone[0];
        if (subzone != 0) cleared.push_back({record, subzone});
        subzone = 0;
        cell->Recalc_Attributes(-1);
    }
    int const side = MapSize.Width + MapSize.Height + 1;
    auto block = [side](int record) { return (record / side) / 2 * side + (record % side) / 2; };
    for (int i = cells.Count() - 1; i >= 0; --i) {
        CellClass* cell = Cell_At(cells[i]);
        if (cell == nullptr || !In_Local_Radar(cell, true)) continue;
        int const record = Get_Cell_Zone_Index(cells[i]);
        if (CellSubzones[record].Subzone[0] != 0) continue;
        for (Cleared const& c : cleared) {
            short& subzone = CellSubzones[c.Record].Subzone[0];
            if (block(c.Record) == block(record) && subzone == 0) subzone = c.Subzone;
        }
        Update_Cell_Subzones(cells[i]);
    }
}

void MapClass::Rect_Cell_List(TRect<int> const& rect, DynamicVectorClass<Cell>& out) {
    out.Set_Growth_Step(10);
    for (int x = rect.X; x < rect.X + rect.Width; ++x) {
        for (int y = rect.Y; y < rect.Y + rect.Height; ++y) out.Add(Cell(short(x), short(y)));
    }
}

void MapClass::Recalc_Cells_In_Rect(TRect<int> const& rect) {
    DynamicVectorClass<Cell> cells;
    Rect_Cell_List(rect, cells);
    Recalc_Cells_In_List(cells);
}

// ---- The remains of bridges broken before the scenario starts. ----

void MapClass::Set_WasUnderBridge_Flags() {
    for (int i = ZoneConnections.Count() - 1; i >= 0; --i) {
        ZoneConnectionClass const& c = ZoneConnections[i];
        if (c.IsTunnel || c.Active) continue;
        bool const north_south = c.From.X == c.To.X;
        FacingType const facing = north_south ? (c.From.Y < c.To.Y ? FACING_S : FACING_N)
                                              : (c.From.X < c.To.X ? FACING_E : FACING_W);
        // The four cells of a deck piece across the span at each deckless cell of the walk.
        int const across[4] = {-2, -1, 0, 1};
        for (Cell at = ::Adjacent_Cell(c.From, facing); at != c.To; at = ::Adjacent_Cell(at, facing)) {
            CellClass const* here = Cell_At(at);
            if (here == nullptr) break;
            if (here->Is_Bridge_Here()) continue;
            for (int k : across) {
                CellClass* marked =
                    Cell_At(north_south ? Cell(short(at.X + k), at.Y) : Cell(at.X, short(at.Y + k)));
                if (marked == nullptr) continue;
                marked->Flags |= CellClass::FLAG_BRIDGE_REMAINS;
                if (north_south) {
                    marked->Flags &= ~unsigned(CellClass::FLAG_EAST_WEST_BRIDGE);
                } else {
                    marked->Flags |= CellClass::FLAG_EAST_WEST_BRIDGE;
                }
            }
        }
    }
}

// ---- The search from a cell beside a bridge to its deck. ----

bool bridges::Deck_Start(Cell const& cell, Cell& start, bool& east_west) {
    unsigned const marks = CellClass::FLAG_BRIDGE_HERE | CellClass::FLAG_BRIDGE_REMAINS;
    CellClass* p = At(cell);
    if (p == nullptr || !(p->Flags & marks)) {
        p = nullptr;
        for (int f = FACING_N; f < FACING_COUNT && p == nullptr; ++f) {
            Cell c = cell;
            for (int k = 1; k <= 3 && p == nullptr; ++k) {
                c = Step(c, f);
                CellClass* here = At(c);
                if (here != nullptr && (here->Flags & marks)) p = here;
            }
        }
    }
    if (p == nullptr) return false;
    east_west = (p->Flags & CellClass::FLAG_EAST_WEST_BRIDGE) != 0;
    if (p->Is_Bridge_Here()) {
        CellClass const* owner = MapClass::Bridge_Owner_Cell(*p);
        if (owner == nullptr) return false;
        start = owner->CellID;
        return true;
    }
    // Remains lead back to the former owner: two cells before the first cell past them.
    int const d = east_west ? FACING_S : FACING_E;
    Cell c = p->CellID;
    for (int k = 0; k < 4; ++k) {
        c = Step(c, d);
        CellClass const* here = At(c);
        if (here == nullptr || !(here->Flags & CellClass::FLAG_BRIDGE_REMAINS)) {
            start = Step(Step(c, d + 4), d + 4);
            return true;
        }
    }
    return false;
}
