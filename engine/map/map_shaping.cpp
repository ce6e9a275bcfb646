// The map's cliff and shore builders: raising and wetting ground until every step and shoreline
// can be bordered by a piece, choosing the pieces and stamping them in.
#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "objects/object.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

#include <algorithm>
#include <vector>

namespace {

using Tiles = IsometricTileTypeClass;

// Key to the hexadecimal masks below: 0xa0 is N and W, 0x82 N and E, 0x0a E and S, 0x28 S and W.
// The corners are 0x01, 0x04, 0x10 and 0x40, each lying between the two sides it touches.
enum : int {
    NE = 0x01,
    E = 0x02,
    SE = 0x04,
    S = 0x08,
    SW = 0x10,
    W = 0x20,
    NW = 0x40,
    N = 0x80,
};

// A negative first number makes the set empty, so no tile matches it.
bool In_Set(int tile, int first, int count) {
    return first >= 0 && tile >= first && tile < first + count;
}

// Pieces of one group are variants of one shore shape.
int const ShorePieceGroups[42] = {0,  0,  0,  1,  2,  3,  4,  4,  5,  5,  5,  6,  7,  8,
                                  9,  9,  10, 10, 10, 11, 12, 13, 14, 14, 15, 15, 15, 16,
                                  17, 18, 19, 19, 20, 20, 21, 21, 22, 22, 23, 23, 24, 25};
// The facing in which the water lies as seen from the land.
int const ShorePieceFacings[42] = {4, 4, 4, 4, 4, 4, 3, 3, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0, 0,
                                   0, 7, 7, 6, 6, 6, 6, 6, 6, 5, 5, 3, 3, 1, 1, 7, 7, 5, 5, 4, 4};

// Gives the zero-based index into the two tables above, or -1 for a tile that is not a shore
// piece. Callers must test for -1 before indexing.
int Shore_Piece(int tile) {
    return In_Set(tile, Tiles::ShorePieces, 42) ? tile - Tiles::ShorePieces : -1;
}

Cell Offset(Cell const& cell, int dx, int dy) {
    return Cell(short(cell.X + dx), short(cell.Y + dy));
}

// Bit i of a neighbour mask is facing (i + 1) mod 8.
FacingType Bit_Facing(int bit) {
    return FacingType((bit + 1) & 7);
}

// The records' own look-up, inline: the shore passes make it several times a cell.
MapRegionClass::CellData* Record(Cell const& cell) {
    // Null means that there are no records or that the cell lies outside their square, so callers
    // check the pointer before using it.
    if (RMGCellData == nullptr) return nullptr;
    int const stride = MapCellStride;
    if (cell.X < 0 || cell.Y < 0 || cell.X >= stride || cell.Y >= stride) return nullptr;
    return &RMGCellData[cell.X + cell.Y * stride];
}

// A builder run outside a generation makes the records for its own run and frees them after.
struct OwnRecords {
    // Owned is settled before the allocation, while the pointer still tells whether records
    // existed. Records made by someone else are neither replaced nor freed here, and the
    // destructor covers every way out of the builder.
    OwnRecords() : Owned(RMGCellData == nullptr) {
        if (Owned) MapRegionClass::Alloc_Cell_Data();
    }
    ~OwnRecords() {
        if (Owned) MapRegionClass::Free_Cell_Data();
    }
    bool Owned;
};

void End_Placement() {
    delete Map.PendingObject;
    Map.PendingObject = nullptr;
    Map.PendingObjectType = nullptr;
}

// The pending type and cursor position carry the choice to Pick_Random_Tile_Variant. An invalid
// tile number leaves a null type, which that method takes as nothing to stamp and reports as
// success.
void Pend_Tile(int tile, Cell const& at) {
    Map.PendingObjectType = Is_Valid_Tile_Type(tile) ? IsometricTileTypes[tile] : nullptr;
    Map.Set_Cursor_Pos(at);
}

} // namespace

// Of the four tiles in a waterfall set, the middle two are cliff throughout, while the first and
// last leave two subtiles open. The first tile of WaterfallSouth is no cliff at subtile 1, but is
// at subtile 2.
bool MapClass::Is_Tile_Cliff(IsometricTileType tile, int subtile) {
    int const number = int(tile);
    if (In_Set(number, Tiles::CliffSet, 40)) return true;
    struct Falls {
        int First;
        int Open[2];
    };
    Falls const falls[4] = {{Tiles::WaterfallEast, {0, 4}},
                            {Tiles::WaterfallWest, {1, 3}},
                            {Tiles::WaterfallSouth, {0, 1}},
                            {Tiles::WaterfallNorth, {2, 3}}};
    for (Falls const& set : falls) {
        if (!In_Set(number, set.First, 4)) continue;
        if (number != set.First && number != set.First + 3) return true;
        return subtile != set.Open[0] && subtile != set.Open[1];
    }
    return In_Set(number, Tiles::CliffRamps, 20);
}

// Builds the mask of neighbours exactly four levels higher that are not cliff tiles themselves.
// For a cell at level 0 with level 4 ground to the N and W alone it is 0xa0; a neighbour at level
// 3 or 5 sets no bit.
int MapClass::Get_High_Ground_Mask(CellClass* cell) {
    Cell const at = cell->CellID;
    int const level = cell->Level;
    if (!In_Radar(at)) return 0;
    int mask = 0;
    for (int bit = 0; bit < 8; bit++) {
        Cell const next = ::Adjacent_Cell(at, Bit_Facing(bit));
        if (!In_Radar(next)) continue;
        CellClass const& other = (*this)[next];
        if (other.Level == level + 4 && !other.Is_Tile_Cliff()) mask |= 1 << bit;
    }
    // Most cells have no high neighbour: their record, a cache miss on a large map, is not read.
    if (mask == 0) return 0;
    MapRegionClass::CellData const* record = Record(at);
    // Ground outside the fill area answers 0, as if it were flat, so the cliff passes leave it
    // alone.
    return record == nullptr || !record->IsInFillArea ? 0 : mask;
}

namespace {

// Whether the high ground around a cell forms a shape that no cliff piece can border.
bool Must_Raise(MapClass& map, CellClass* cell) {
    int const m = map.Get_High_Ground_Mask(cell);
    Cell const at = cell->CellID;
    auto mask_at = [&](int dx, int dy) { return map.Get_High_Ground_Mask(&map[Offset(at, dx, dy)]); };
    if ((m & 0xb1) == 0xb1) return true;
    // High ground to the W here and to the E of the next cell makes a trench two cells wide, too
    // narrow for a cliff on both sides. The next three lines test the other directions.
    if ((m & W) && (mask_at(1, 0) & E)) return true;
    if ((m & E) && (mask_at(-1, 0) & W)) return true;
    if ((m & S) && (mask_at(0, -1) & N)) return true;
    if ((m & N) && (mask_at(0, 1) & S)) return true;
    // Two opposite high corners force a raise unless they are joined round one side. NE and SW
    // with E and S passes this line as long as N, W and NW are low; the next line does the same
    // for SE and NW.
    if ((m & 0x11) == 0x11 && (m & 0xea) != 0x0a && (m & 0xae) != 0xa0) return true;
    if ((m & 0x44) == 0x44 && (m & 0xab) != 0x28 && (m & 0xba) != 0x82) return true;
    // Each pair is the bits to look at and the value they must have. The first two are opposite
    // sides, N with S and E with W. The others are a side and a far corner with the side between
    // them low: 0x2c and 0x24 mean W and SE high but S not.
    static int const pairs[10][2] = {{0x88, 0x88}, {0x22, 0x22}, {0x2c, 0x24}, {0xa1, 0x21}, {0x1a, 0x12},
                                     {0xc2, 0x42}, {0x0b, 0x09}, {0x68, 0x48}, {0x86, 0x84}, {0xb0, 0x90}};
    for (auto const& pair : pairs) {
        if ((m & pair[0]) == pair[1]) return true;
    }
    return false;
}

// One cell's own step of a spreading change: false refuses it, `changed` says whether the
// change was made (and its neighbours are to be visited).
// `enter` says whether a neighbour is visited at all, and does what comes before its visit.
template <class Step, class Enter> bool Spread(MapClass& map, CellClass* start, Step step, Enter enter) {
    // The recursion of the change, unrolled onto the heap: a frame is a cell and the facing of
    // its next neighbour, so the cells are visited in the recursion's order.
    struct Frame {
        Cell At;
        int Next;
    };
    bool changed = false;
    bool const result = step(start, changed);
    // A start that refuses or needs no change ends here, before the stack is allocated.
    if (!changed) return result;
    std::vector<Frame> stack;
    stack.push_back({start->CellID, 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.Next >= 8) {
            stack.pop_back();
            continue;
        }
        // The facing is advanced and the neighbour copied out before anything is pushed, because
        // push_back may move the frames and leave the reference dangling.
        Cell const next = ::Adjacent_Cell(frame.At, FacingType(frame.Next++));
        if (!enter(next)) continue;
        CellClass* cell = &map[next];
        // The shared dummy stands for a slot without a cell: nothing of it may change.
        if (cell == &MapClass::Invalid_Cell()) continue;
        bool raised = false;
        // The neighbour's own answer is dropped: a refusal stops the spread at that cell, but only
        // the start's refusal reaches the caller.
        step(cell, raised);
        if (raised) stack.push_back({next, 0});
    }
    return result;
}

} // namespace

bool MapClass::Expand_High_Ground(CellClass* cell, int region) {
    MapClass& map = *this;
    return Spread(
        map, cell,
        [&map, region](CellClass* at, bool& changed) {
            changed = false;
            if (at == &MapClass::Invalid_Cell() || !Must_Raise(map, at)) return true;
            int const owner = MapGeneratorClass::Get_Cell_Data_Region(at->CellID);
            // Reached only when the cell must rise, so ground of another region refuses only where
            // it is in the way. Region -1 may raise cells of every region.
            if (owner >= 1 && region != -1 && owner != region) return false;
            // Four levels bring the cell even with the ground that stood over it. That can in turn
            // make its neighbours need raising, hence the spread.
            at->Level = static_cast<signed char>(at->Level + 4);
            MapGeneratorClass::Set_Cell_Data_Region(at->CellID, region);
            changed = true;
            return true;
        },
        [](Cell const&) { return true; });
}

// Picks a piece number from the high ground mask, then stamps that piece. Pairs of adjacent sides
// are tested first, then single sides, then lone corners, so each branch relies on the earlier
// ones having failed; reordering them changes the pieces chosen.
bool MapClass::Place_Cliff(CellClass* cell, int region) {
    // Drawn before the mask is looked at, so each call uses up one number even when nothing is
    // placed. Drawing later would shift the random sequence for all cells that follow.
    unsigned const r = Pick_Random_UInt(0, 5);
    Cell const at = cell->CellID;
    int const m = Get_High_Ground_Mask(cell);
    auto mask_at = [&](int dx, int dy) { return Get_High_Ground_Mask(&(*this)[Offset(at, dx, dy)]); };
    int p;
    if ((m & 0xa0) == 0xa0) {
        // A remainder by 3 of a number from 0 to 5 gives three variants equal odds, here pieces 9
        // to 11.
        p = ((mask_at(0, 1) & W) || (mask_at(1, 0) & N)) ? 34 : 9 + int(r % 3);
    } else if ((m & 0x82) == 0x82) {
        p = 39;
    } else if ((m & 0x0a) == 0x0a) {
        p = 33;
    } else if ((m & 0x28) == 0x28) {
        p = 40;
    } else if (m & E) {
        // With E and SE high, m is 0x06 and the masked value 0x04. If the cell to the S is not
        // itself a corner of E and S, a draw of 4 gives piece 35 + 1, that is 36.
        if ((m & 0x1c) == 0x04 && (mask_at(0, 1) & 0x0a) != 0x0a) {
            p = 35 + int(r % 3);
        } else if ((r & 1) && (m & 0x0c) == 0 && !(mask_at(1, 1) & E)) {
            p = 1;
        } else {
            p = 38;
        }
    } else if (m & W) {
        p = ((m & 0x1c) == 0x10 && (mask_at(0, 1) & 0x28) != 0x28) ? 15 + int(r % 3) : 18;
    } else if (m & S) {
        if ((m & 0x05) == 0x04 && (mask_at(1, 0) & 0x0a) != 0x0a) {
            p = 23 + int(r % 3);
        } else if ((r & 1) && !(m & SE) && !(mask_at(1, 1) & S)) {
            p = 21;
        } else {
            p = 26;
        }
    } else if (m & N) {
        p = ((m & 0x05) == 0x01 && (mask_at(1, 0) & 0x82) != 0x82) ? 5 + int(r % 3) : 8;
    } else if (m & NE) {
        p = 2;
    } else if (m & SE) {
        p = 29 + int(r & 1);
    } else if (m & SW) {
        p = 22;
    } else if (m != 0) {
        // Only NW can be left at this point, since the other seven bits have been ruled out.
        p = 12 + int(r % 3);
    } else {
        return true;
    }
    // Pieces are numbered from 1, the offset table and tile set from 0. The offset places the
    // piece's own corner relative to this cell, so a piece may cover cells beside it.
    Cell const offset = CliffVariantOffsets[p - 1];
    Pend_Tile(Tiles::CliffSet < 0 ? -1 : Tiles::CliffSet + p - 1, Offset(at, offset.X, offset.Y));
    bool ok = true;
    // The range 0 to 0 means that, beyond clear cells, only tile 0 may be overwritten.
    bool const stamped = Pick_Random_Tile_Variant(0, 0, cell->Level, region, ok, false);
    // A stamp that simply met other ground counts as success. Only a cleared ok, set by a region
    // conflict or a clash of cliff and shore, fails the build.
    return stamped || ok;
}

// Writes the pending tile into the map cell by cell, starting at ZoneCell; the variant has already
// been chosen by the caller. The return value says whether the stamp ran through, and ok is
// cleared only for conflicts that matter. Cells written before a refusal stay written.
bool MapClass::Pick_Random_Tile_Variant(IsometricTileType lowest, int highest, int level, int region,
                                        bool& ok, bool ignore_regions) {
    ObjectTypeClass* pending = Map.PendingObjectType;
    // Every caller sets a type first; without one there is nothing to stamp.
    if (pending == nullptr) return true;
    if (pending->Fetch_RTTI() != RTTI_ISOTILETYPE) return false;
    auto* tile = static_cast<IsometricTileTypeClass*>(pending);
    if (tile->Get_Image_Data() == nullptr) return false;
    int const wanted = ignore_regions ? 0 : region;
    int const stamped = tile->ArrayIndex;
    int const stamped_shore = Shore_Piece(stamped);
    Cell const origin = Map.ZoneCell;
    for (int i = 0; i < tile->Height; i++) {
        for (int j = 0; j < tile->Width; j++) {
            int const u = i * tile->Width + j;
            Cell const at = Offset(origin, j, i);
            IsometricTileTypeClass::TileCellHeader piece;
            // Places outside the map and gaps in the tile's rectangle are skipped without stopping
            // the stamp.
            if (!In_Radar(at) || tile->Cell_Record(u, &piece) == nullptr) continue;
            CellClass& c = (*this)[at];
            // A slot inside the diamond without a cell: the shared dummy is never written.
            if (&c == &MapClass::Invalid_Cell()) continue;
            // With ignore_regions both numbers are 0, so each cell takes the equal-owner branch
            // below and is held back only by the facing test and the overwrite range.
            int const owner = ignore_regions ? 0 : MapGeneratorClass::Get_Cell_Data_Region(at);
            int const shore = Shore_Piece(c.IsoTileTypeIndex);
            if (owner >= 1 && wanted != -1 && owner != wanted) {
                if (c.Is_Tile_Clear()) {
                    MapGeneratorClass::Set_Cell_Data_Region(at, wanted);
                } else if (shore >= 0 && stamped_shore >= 0 &&
                           ShorePieceGroups[shore] == ShorePieceGroups[stamped_shore]) {
                    return true;
                } else {
                    ok = false;
                    return false;
                }
            } else if (owner == wanted) {
                if (shore >= 0 && stamped_shore >= 0) {
                    int const apart = ShorePieceFacings[shore] - ShorePieceFacings[stamped_shore];
                    // Facings run in a circle of 8, so differences of 3 to 5 either way mean
                    // shores looking roughly opposite ways. Facings 4 and 0 are refused; 7 and 1
                    // differ by 6, which is only two steps round the circle, and are allowed.
                    if ((apart >= 3 && apart <= 5) || (apart <= -3 && apart >= -5)) {
                        ok = false;
                        return false;
                    }
                }
            } else if (c.Is_Tile_Clear()) {
                MapGeneratorClass::Set_Cell_Data_Region(at, wanted);
            } else if (wanted == -1) {
                continue;
            } else {
                ok = false;
                return false;
            }
            if (c.Is_Tile_Clear() || (c.IsoTileTypeIndex >= int(lowest) && c.IsoTileTypeIndex <= highest)) {
                c.IsoTileTypeIndex = stamped;
                c.SubTileIndex = static_cast<unsigned char>(u);
                // The level is logged before the assignment below replaces it, so the list holds
                // the old value. Nothing is logged unless a list has been set.
                if (auto* marks = MapGeneratorClass::ShoreTrialLevels) marks->push_back({&c, c.Level, 0});
                c.Level = static_cast<signed char>(level + piece.HeightLevel);
                continue;
            }
            // A cliff meeting a shore clears ok, in either order. Other occupied ground ends the
            // stamp but leaves ok as it was.
            if (c.Is_Tile_Shore() && Is_Tile_Cliff(IsometricTileType(stamped), u))
                ok = false;
            else if (stamped_shore >= 0 && c.Is_Tile_Cliff())
                ok = false;
            return false;
        }
    }
    return true;
}

bool MapClass::Build_All_Cliffs(int, int region) {
    OwnRecords records;
    // Without this mark Get_High_Ground_Mask would answer 0 everywhere and neither pass would do
    // anything.
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) RMGCellData[i].IsInFillArea = true;
    Map.Set_Cursor_Shape(nullptr);
    bool result = true;
    // Raising must be finished over the whole map before the first piece is chosen, because each
    // raised cell changes the masks of its neighbours.
    Reset_Iterator();
    while (CellClass* cell = Iterate()) {
        if (!Expand_High_Ground(cell, region)) {
            result = false;
            break;
        }
    }
    if (result) {
        Reset_Iterator();
        while (CellClass* cell = Iterate()) {
            // Cells covered by a piece stamped earlier in this walk are no longer clear, so they
            // are not given a second one.
            if (cell->SlopeIndex != 0 || !cell->Is_Tile_Clear()) continue;
            if (!Place_Cliff(cell, region)) {
                result = false;
                break;
            }
        }
    }
    // Reached after a failure as well, so no pending tile is left behind. Ground already raised or
    // stamped stays that way.
    End_Placement();
    return result;
}

// ---- Shores. ----

int MapClass::Get_Water_Mask(CellClass* cell, int kind) {
    Cell const at = cell->CellID;
    int const start = MapRegionClass::MapStartDiagonal;
    int const sum = at.X + at.Y;
    if (!(start < sum && sum <= MapRegionClass::MapEndDiagonal && at.X - at.Y < start &&
          at.Y - at.X < start)) {
        return 0;
    }
    // The water test inline: it runs nine times a cell on every shore build.
    int const set = Tiles::WaterSet;
    auto is_water = [set](CellClass const* c) {
        return set != -1 && c->IsoTileTypeIndex >= set && c->IsoTileTypeIndex < set + 14;
    };
    bool const water = is_water(cell);
    if (kind == 1 && !water) return 0;
    if (kind == 0 && cell->IsoTileTypeIndex != 0 && cell->IsoTileTypeIndex != 0xFFFF) return 0;
    MapRegionClass::CellData const* record = Record(at);
    if (record == nullptr || !record->IsInFillArea) return 0;
    // The cache is shared by all kinds, which works because the kind was tested above. This method
    // never fills it: Expand_Water and Prune_Water do, and whoever changes water must set the
    // neighbours to -1 or old masks come back.
    if (record->WaterMask >= 0) return record->WaterMask;
    // Slot steps by bit: NE, E, SE, S, SW, W, NW, N.
    static int const steps[8] = {-MAP_CELL_W + 1, 1,  MAP_CELL_W + 1,  MAP_CELL_W,
                                 MAP_CELL_W - 1,  -1, -MAP_CELL_W - 1, -MAP_CELL_W};
    int const slot = at.X + at.Y * MAP_CELL_W;
    int mask = 0;
    for (int bit = 0; bit < 8; bit++) {
        int const index = slot + steps[bit];
        CellClass const* other = (index >= 0 && index < Cells.VectorMax) ? Cells.Vector[index] : nullptr;
        // A neighbour without a cell counts as the same as this one, so no shore forms along the
        // edge of the map.
        if (other != nullptr ? is_water(other) : water) mask |= 1 << bit;
    }
    return mask;
}

namespace {

// The kind-0 mask at an offset from a cell: 0 unless that cell is clear land.
int Land_Mask(MapClass& map, Cell const& at, int dx, int dy) {
    return map.Get_Water_Mask(&map[Offset(at, dx, dy)], 0);
}

// Tells whether a land cell with water mask m has a shape that no shore piece fits. Water on two
// opposite sides, a strip one cell wide, is the plainest case.
bool Must_Wet(MapClass& map, CellClass* cell, int m) {
    Cell const at = cell->CellID;
    if ((m & 0x88) == 0x88 || (m & 0x22) == 0x22) return true;
    if (m == 0x1a || m == 0x0b) return true;
    // Two adjacent sides are wet while the corners at their outer ends are dry. The first test,
    // for example, is N and W wet with NE and SW dry.
    if ((m & 0xb1) == 0xa0 || (m & 0xc6) == 0x82 || (m & 0x1b) == 0x0a || (m & 0x6c) == 0x28) return true;
    // Catches strips two or three cells wide: water to the W here and to the E of the cell one or
    // two further on. The blocks below repeat this for the other directions.
    if (m & W) {
        bool const a = Land_Mask(map, at, 1, 0) & E;
        bool const b = Land_Mask(map, at, 2, 0) & E;
        if (a || b) return true;
    }
    if (m & E) {
        bool const a = Land_Mask(map, at, -1, 0) & W;
        bool const b = Land_Mask(map, at, -2, 0) & W;
        if (a || b) return true;
    }
    if (m & S) {
        bool const a = Land_Mask(map, at, 0, -1) & N;
        bool const b = Land_Mask(map, at, 0, -2) & N;
        if (a || b) return true;
    }
    if (m & N) {
        bool const a = Land_Mask(map, at, 0, 1) & S;
        bool const b = Land_Mask(map, at, 0, 2) & S;
        if (a || b) return true;
    }
    return false;
}

} // namespace

bool MapClass::Expand_Water(CellClass* cell, int region, bool ignore_regions) {
    MapClass& map = *this;
    return Spread(
        map, cell,
        [&map, region, ignore_regions](CellClass* at, bool& changed) {
            changed = false;
            if (at == &MapClass::Invalid_Cell()) return true;
            MapRegionClass::CellData* record = Record(at->CellID);
            // The kind 2 mask is worked out and stored first, so the kind 0 call after it reads
            // the cache instead of the neighbours again.
            int const mask = map.Get_Water_Mask(at, 2);
            if (record != nullptr) record->WaterMask = mask;
            int const m = map.Get_Water_Mask(at, 0);
            if (m == 0 || !Must_Wet(map, at, m)) return true;
            if (!ignore_regions) {
                int const owner = MapGeneratorClass::Get_Cell_Data_Region(at->CellID);
                // Unlike Expand_High_Ground, region -1 gets no exception here: a cell owned by
                // region 1 or above refuses it.
                if (owner >= 1 && owner != region) return false;
            }
            at->IsoTileTypeIndex = Tiles::WaterSet;
            at->SubTileIndex = 0;
            MapGeneratorClass::Set_Cell_Data_Region(at->CellID, ignore_regions ? 0 : region);
            changed = true;
            return true;
        },
        [&map](Cell const& next) {
            // Only neighbours inside the diamond are visited, each cache made stale just before.
            if (!map.In_Radar(next)) return false;
            if (MapRegionClass::CellData* near = Record(next)) near->WaterMask = -1;
            return true;
        });
}

// The reverse of Expand_Water: turns a water cell back to land where its surroundings leave a
// corner no piece can border. It works on the first 12 tiles of the water set, while the mask
// counts 14 as water.
void MapClass::Prune_Water(CellClass* cell, int region, bool ignore_regions) {
    if (!In_Set(cell->IsoTileTypeIndex, Tiles::WaterSet, 12)) return;
    int const m = Get_Water_Mask(cell, 2);
    // Exact masks, two for each pair of adjacent sides: both sides and their outer corners are
    // wet, with the corner between them dry or wet. 0x1b is NE, E, S and SW; 0x1f adds SE.
    static int const thin[8] = {0x1b, 0x1f, 0x6c, 0x7c, 0xb1, 0xc6, 0xc7, 0xf1};
    bool prune = false;
    for (int value : thin) prune |= m == value;
    if (!prune) return;
    cell->IsoTileTypeIndex = 0xFFFF;
    cell->SubTileIndex = 0;
    if (ignore_regions) MapGeneratorClass::Set_Cell_Data_Region(cell->CellID, region);
    for (int f = 0; f < 8; f++) {
        Cell const next = ::Adjacent_Cell(cell->CellID, FacingType(f));
        if (!In_Radar(next)) continue;
        MapRegionClass::CellData* near = Record(next);
        if (near == nullptr) continue;
        // Marked stale first, or the next line would just get the old mask back. Storing the new
        // one at once lets later cells of the same pass see this change.
        near->WaterMask = -1;
        near->WaterMask = Get_Water_Mask(&(*this)[next], 2);
    }
}

namespace {

// How many steps from the first a straight shore runs: the inner line dry, the outer wet.
int Run_Length(MapClass& map, Cell const& at, int step_x, int step_y, int out_x, int out_y) {
    int n = 0;
    for (int i = 1; i <= MapClass::MAP_CELL_W; i++) {
        Cell const inner = Offset(at, step_x * i, step_y * i);
        Cell const outer = Offset(inner, out_x, out_y);
        if (map[inner].Is_Tile_Water() || !map[outer].Is_Tile_Water()) break;
        n++;
    }
    return n;
}

} // namespace

// Side 1 works from land cells and lays the straight shores and lone corners. Side 2 works from
// water cells and lays pieces where two adjacent sides are wet. As in Place_Cliff, the random
// number is drawn before any early return.
bool MapClass::Place_Shore(CellClass* cell, int side, int region, bool ignore_regions) {
    unsigned const r = Pick_Random_UInt(0, 5);
    Cell const at = cell->CellID;
    int p;
    if (side == 2) {
        int const m = Get_Water_Mask(cell, 1);
        if (m == 0) return true;
        bool const ne_sw = (m & 0x11) == 0x11;
        bool const se_nw = (m & 0x44) == 0x44;
        // A mask of 0xb1 has N and W with both NE and SW, giving piece 23 or 24. With NE but not
        // SW it is 21, and without NE it is 30.
        if ((m & 0xa0) == 0xa0) {
            p = ne_sw ? 23 + int(r & 1) : (m & NE) ? 21 : 30;
        } else if ((m & 0x82) == 0x82) {
            p = se_nw ? 15 + int(r & 1) : (m & SE) ? 14 : 22;
        } else if ((m & 0x0a) == 0x0a) {
            p = ne_sw ? 7 + int(r & 1) : (m & NE) ? 13 : 6;
        } else if ((m & 0x28) == 0x28) {
            p = se_nw ? 31 + int(r & 1) : (m & SE) ? 5 : 29;
        } else {
            return true;
        }
    } else {
        int const m = Get_Water_Mask(cell, 0);
        if (m == 0) return true;
        if (m & E) {
            // The parity of the remaining run decides between the two kinds of piece. Three more
            // straight cells to the S are odd and give 9 to 11; two more give 12. Parity flips
            // from one cell to the next, so an unchanged run alternates between them.
            p = ((m & 0x1c) == 0x04 && ((m & N) || (Run_Length(*this, at, 0, 1, 1, 0) & 1))) ? 9 + int(r % 3)
                                                                                             : 12;
        } else if (m & W) {
            p = ((m & 0x1c) == 0x10 && ((m & N) || (Run_Length(*this, at, 0, 1, -1, 0) & 1)))
                    ? 25 + int(r % 3)
                    : 28;
        } else if (m & S) {
            p = ((m & 0x05) == 0x04 && (Run_Length(*this, at, 1, 0, 0, 1) & 1)) ? 1 + int(r % 3) : 4;
        } else if (m & N) {
            p = ((m & 0x05) == 0x01 && (Run_Length(*this, at, 1, 0, 0, -1) & 1)) ? 17 + int(r % 3) : 20;
        } else if (m & NE) {
            p = 35 + int(r & 1);
        } else if (m & SE) {
            p = 33 + int(r & 1);
        } else if (m & SW) {
            p = 39 + int(r & 1);
        } else {
            // Only NW is left here, as the other seven bits have been tested.
            p = 37 + int(r & 1);
        }
    }
    Cell const offset = ShorePieceOffsets[p - 1];
    Pend_Tile(Tiles::ShorePieces < 0 ? -1 : Tiles::ShorePieces + p - 1, Offset(at, offset.X, offset.Y));
    bool ok = true;
    if (side == 1) {
        Pick_Random_Tile_Variant(0, 0, cell->Level, region, ok, ignore_regions);
    } else if (side == 2) {
        // Side 2 may also write over the 42 shore pieces, which lets it replace what side 1 laid.
        // Side 1 is held to clear cells and tile 0.
        Pick_Random_Tile_Variant(IsometricTileType(Tiles::ShorePieces), Tiles::ShorePieces + 41, cell->Level,
                                 region, ok, ignore_regions);
    } else {
        return true;
    }
    // The stamp's own return value is not used: ground that could not be covered is no failure,
    // while a cleared ok is.
    return ok;
}

namespace {

// The walk's order once, for all four passes; the buffer outlives the call.
std::vector<CellClass*> ShoreOrder;
unsigned ShoreBuilds = 0;

} // namespace

unsigned MapClass::Shore_Builds() {
    return ShoreBuilds;
}

// The pointer and count hold only until the next Build_All_Shores, which empties and refills the
// list and may move it.
CellClass* const* MapClass::Shore_Walk(size_t& count) {
    count = ShoreOrder.size();
    return ShoreOrder.data();
}

// Runs four passes in a fixed order over one stored walk: widen the water, prune it, lay the side
// 1 pieces, then side 2. Both piece passes need the water settled, and side 2 builds on the shore
// laid by side 1.
bool MapClass::Build_All_Shores(int region, bool ignore_regions) {
    ShoreBuilds++;
    Map.Set_Cursor_Shape(nullptr);
    OwnRecords records;
    // Get_Water_Mask reads the cache only inside the diamond, a quarter of the records' square:
    // the rest are never asked and need no reset.
    MapRegionClass::CellData* const all = RMGCellData;
    int const stride = MapCellStride;
    int const start = MapRegionClass::MapStartDiagonal;
    int const end = MapRegionClass::MapEndDiagonal;
    for (int y = 0; y < stride; y++) {
        // The diamond's four conditions solved for X on this row. With a start of 10 and row 3, X
        // runs from 8 to at most 12. Where low exceeds high, the row has no cells and the loop
        // does nothing.
        int const low = std::max({0, y - start + 1, start - y + 1});
        int const high = std::min({stride - 1, start + y - 1, end - y});
        MapRegionClass::CellData* const row = all + size_t(y) * size_t(stride);
        for (int x = low; x <= high; x++) row[x].WaterMask = -1;
    }
    std::vector<CellClass*>& order = ShoreOrder;
    // Holds the record of the cell at the same index in the walk. Its pointers are good for this
    // run only, since records made by OwnRecords are freed on return.
    static std::vector<MapRegionClass::CellData*> cell_records;
    order.clear();
    cell_records.clear();
    Reset_Iterator();
    while (CellClass* cell = Iterate()) order.push_back(cell);
    size_t const count = order.size();
    for (size_t i = 0; i < count; i++) {
        if (i + 16 < count) __builtin_prefetch(&order[i + 16]->CellID);
        cell_records.push_back(Record(order[i]->CellID));
    }
    // Each pass is bound by fetching cells and records that do not fit the cache: the ones a
    // few steps ahead are fetched while this one is worked.
    auto ahead = [count](size_t i) {
        size_t const next = i + 8;
        if (next >= count) return;
        CellClass const* cell = order[next];
        __builtin_prefetch(&cell->CellID);
        __builtin_prefetch(&cell->IsoTileTypeIndex);
        __builtin_prefetch(&cell->Level);
        if (cell_records[next] != nullptr) __builtin_prefetch(&cell_records[next]->WaterMask);
    };
    bool result = true;
    // A cell's mask reads the diagonal rows on either side of it: the one below is fetched too.
    size_t const below = size_t(2 * MapSize.Width) + 8;
    for (size_t i = 0; i < count; i++) {
        ahead(i);
        if (i + below < count) __builtin_prefetch(&order[i + below]->IsoTileTypeIndex);
        // A refusal ends the whole build, skipping the later passes, but the pending state is
        // still cleared at the end. Water already spread stays in the map.
        if (!Expand_Water(order[i], region, ignore_regions)) {
            result = false;
            break;
        }
    }
    if (result) {
        for (size_t i = 0; i < count; i++) {
            ahead(i);
            Prune_Water(order[i], region, ignore_regions);
        }
    }
    for (int side = 1; side <= 2 && result; side++) {
        for (size_t i = 0; i < count; i++) {
            ahead(i);
            if (!Place_Shore(order[i], side, region, ignore_regions)) {
                result = false;
                break;
            }
        }
    }
    End_Placement();
    return result;
}
