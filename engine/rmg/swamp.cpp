// Swamp over water, blue mold on clear ground and crystal fields that may start from a cliff: each
// a priority fill whose later cells come cheaper. No generation step runs them.
#if !TV2_EDITION_QM
#include <cstdio>
#include <memory>

#include "display/mouse.h"
#include "foundation/debugline.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/pqueue.h"
#include "map/terrain.h"
#include "rmg/fills.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace {

// Bounds each random search below: for a start cell, for room for a swamp piece, for a spot to
// decorate. A search that runs out of tries ends its step quietly and reports no error.
int const SWAMP_TRIES = 200;
// Both the number of tile types read after SwampTile and the largest number of pieces one swamp
// can get.
int const SWAMP_PIECES = 8;
int const SWAMP_MOLD_OVERLAY = 27;

// The four sides of a cell: the odd facings are its corners.
Cell Swamp_Side(Cell const& cell, int side) {
    return ::Adjacent_Cell(cell, FacingType(2 * side));
}

// A cell without a record is passed over, so callers need not test for one.
void Swamp_Mark(Cell const& cell, int mark) {
    if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cell)) record->Spread = mark;
}

// A cell without a record counts as free, not as inviolate.
bool Swamp_Inviolate(Cell const& cell) {
    MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(cell);
    return record != nullptr && record->IsInviolate;
}

// The list must hold at least one cell: with none, the upper bound would wrap to the largest
// unsigned value. Callers either test the count or pass a fill that took its start cell.
Cell Swamp_Pick(DynamicVectorClass<Cell> const& list) {
    return list[int(Pick_Random_UInt(0, unsigned(list.Count() - 1)))];
}

// Called once a fill has ended, so no cell is fixed up while tiles around it are still being laid.
void Swamp_Fixup(DynamicVectorClass<Cell> const& cells) {
    for (int i = 0; i < cells.Count(); i++) Map[cells[i]].Fixup_LAT();
}

// A format with a single number ignores `b`: "FONA0%d" with 3 and 0 gives FONA03, while "FONA%d%d"
// with 1 and 2 gives FONA12.
void Swamp_Tree(char const* format, int a, int b, Cell const& cell) {
    char name[16];
    std::snprintf(name, sizeof name, format, a, b);
    Plant_Named_Tree(name, cell);
}

// The fill the mold and the crystals share: `accept` decides which sides join, the pool bounds it.
template <class Accept>
int Swamp_Grow(DynamicVectorClass<Cell> const& starts, Cell const& origin, int size, int tile,
               DynamicVectorClass<Cell>& taken, Accept accept) {
    // Room for six nodes per wanted cell and never under 100: a size of 10 gets 100, a size of 30
    // gets 180. The callers' log lines repeat this sum, so change them together.
    int const pool_size = 6 * size < 102 ? 100 : 6 * size;
    std::unique_ptr<CellNode[]> pool(new CellNode[size_t(pool_size)]);
    PriorityQueueClass<CellNode> queue(pool_size);
    int used = 0;
    // The starts enter at cost zero and are not put to `accept`, so the caller must have checked
    // them already.
    for (int i = 0; i < starts.Count() && used < pool_size; i++) {
        pool[used] = CellNode{starts[i], 0.0f};
        queue.Insert(pool[used++]);
    }
    while (taken.Count() < size) {
        CellNode const* node = queue.Extract_Min();
        // The frontier can run dry before `size` is reached, and the caller then gets a smaller
        // patch.
        if (node == nullptr) break;
        Cell const here = node->Position;
        CellClass& cell = Map[here];
        // The tile is laid before the sides are tested, so `accept` sees this cell as part of the
        // patch. The mold's test relies on that.
        cell.IsoTileTypeIndex = tile;
        cell.SubTileIndex = 0;
        taken.Add(here);
        for (int side = 0; side < 4; side++) {
            Cell const next = Swamp_Side(here, side);
            if (!MapRegionClass::Is_On_Map(next) || !accept(next) || used >= pool_size) continue;
            // The score is handed the number of cells taken so far, so the same cell can cost
            // differently when it is reached later in the fill.
            pool[used] = CellNode{next, float(RandomMapGen.Get_Spread_Score(origin, next, taken.Count()))};
            // A refused node leaves `used` alone, so its slot is written again by the next
            // candidate and its cell stays unmarked.
            if (!queue.Insert(pool[used])) continue;
            used++;
            Swamp_Mark(next, RandomMapGen.CurrentRegion);
        }
    }
    return used;
}

} // namespace

// True when the whole rect is on the map, has clear tiles and carries no overlay. With `inviolate`
// set, one reserved cell is enough to refuse it.
bool MapGeneratorClass::Is_Cell_Area_Clear(TRect<int> const& rect, bool inviolate) {
    Cell const corners[4] = {
        {short(rect.X), short(rect.Y)},
        {short(rect.X + rect.Width - 1), short(rect.Y)},
        {short(rect.X), short(rect.Y + rect.Height - 1)},
        {short(rect.X + rect.Width - 1), short(rect.Y + rect.Height - 1)},
    };
    // The corners are tested before the scan looks up a cell, and the scan relies on them for the
    // cells between. In a rect 2 wide and 1 high the four corners name two cells twice, which does
    // no harm.
    for (Cell const& corner : corners)
        if (!MapRegionClass::Is_On_Map(corner)) return false;
    for (int y = rect.Y; y < rect.Y + rect.Height; y++) {
        for (int x = rect.X; x < rect.X + rect.Width; x++) {
            Cell const at{short(x), short(y)};
            CellClass const& cell = Map[at];
            if (!cell.Is_Tile_Clear() || cell.OverlayTypeIndex != -1) return false;
            if (inviolate && Swamp_Inviolate(at)) return false;
        }
    }
    return true;
}

void MapGeneratorClass::Generate_Swamp(DynamicVectorClass<Cell>& list, int hint, CellNode* pool,
                                       PriorityQueueClass<CellNode>* queue) {
    Debug_Line("Generating swamp\n");
    // A theater without the swamp tile keeps its water.
    if (list.Count() == 0 || pool == nullptr || queue == nullptr || IsometricTileTypeClass::SwampTile < 0)
        return;
    bool found = false;
    Cell start{};
    for (int attempt = 0; attempt < SWAMP_TRIES && !found; attempt++) {
        // Drawing from `list` needs the count test above, since Swamp_Pick cannot take an empty
        // list.
        start = Swamp_Pick(list);
        found = !Map[start].Is_Tile_Clear_To_Green_LAT();
    }
    if (!found) return;
    // The wanted size is between an eighth and a half of the hint, levelling off at 400: a hint of
    // 100 gives 12 to 50 cells, 400 or more gives 50 to 200. A hint below 8 can give a size of
    // zero, which is why the later steps test the swamp's count.
    int const high = hint < 400 ? hint / 2 : 200;
    int const low = hint < 400 ? hint / 8 : 50;
    int const size = int(Pick_Random_UInt(unsigned(low), unsigned(high)));

    // The pool is the caller's: a node is queued only while both it and the queue have room; the
    // queue's size is taken as the pool's.
    int const pool_size = queue->Size;
    // The queue belongs to the caller and may still hold nodes from earlier use.
    queue->Clear();
    int used = 0;
    pool[used] = CellNode{start, 0.0f};
    queue->Insert(pool[used++]);
    DynamicVectorClass<Cell> swamp;
    while (swamp.Count() < size) {
        CellNode const* node = queue->Extract_Min();
        if (node == nullptr) break;
        Cell const here = node->Position;
        CellClass& cell = Map[here];
        cell.IsoTileTypeIndex = IsometricTileTypeClass::SwampTile;
        cell.SubTileIndex = 0;
        swamp.Add(here);
        for (int side = 0; side < 4; side++) {
            Cell const next = Swamp_Side(here, side);
            // Growth keeps to water, so the shore bounds the swamp even when the wanted size has
            // not been reached.
            if (!MapRegionClass::Is_On_Map(next) || !Map[next].Is_Tile_Water() || used >= pool_size) continue;
            pool[used] = CellNode{next, float(Get_Spread_Score(start, next, swamp.Count()))};
            if (!queue->Insert(pool[used])) continue;
            used++;
            Swamp_Mark(next, CurrentRegion);
        }
    }
    Swamp_Fixup(swamp);

    DynamicVectorClass<int> pieces;
    // The decorated pieces are the tile types straight after the plain swamp tile. Each is removed
    // from this list once laid, so no piece appears twice in one swamp.
    for (int k = 1; k <= SWAMP_PIECES; k++) pieces.Add(IsometricTileTypeClass::SwampTile + k);
    unsigned const count = Pick_Random_UInt(1, SWAMP_PIECES);
    for (unsigned n = 0; n < count && pieces.Count() > 0 && swamp.Count() > 0; n++) {
        int const which = int(Pick_Random_UInt(0, unsigned(pieces.Count() - 1)));
        int const piece = pieces[which];
        // An index past the loaded types, or an empty entry, is treated as a piece of one cell.
        IsometricTileTypeClass const* type =
            piece >= 0 && piece < IsometricTileTypes.Count() ? IsometricTileTypes[piece] : nullptr;
        int const w = type != nullptr ? type->Width : 1;
        int const h = type != nullptr ? type->Height : 1;
        bool placed = false;
        Cell at{};
        // Draws a top-left cell until all w by h cells are on the map and still hold the plain
        // swamp tile. Pieces laid earlier have changed their cells' tile, so a new piece cannot
        // overlap them.
        for (int attempt = 0; attempt < SWAMP_TRIES && !placed; attempt++) {
            at = Swamp_Pick(swamp);
            placed = true;
            for (int j = 0; j < h && placed; j++) {
                for (int i = 0; i < w && placed; i++) {
                    Cell const c{short(at.X + i), short(at.Y + j)};
                    placed = MapRegionClass::Is_On_Map(c) &&
                             Map[c].IsoTileTypeIndex == IsometricTileTypeClass::SwampTile;
                }
            }
        }
        // One piece without room ends the whole step; smaller pieces still in the list are not
        // tried.
        if (!placed) break;
        // Subtiles are numbered row by row: a piece 2 by 2 gets 0 and 1 on its upper row, 2 and 3
        // on its lower.
        int sub = 0;
        for (int j = 0; j < h; j++) {
            for (int i = 0; i < w; i++) {
                CellClass& cell = Map[Cell{short(at.X + i), short(at.Y + j)}];
                cell.IsoTileTypeIndex = piece;
                cell.SubTileIndex = static_cast<unsigned char>(sub++);
            }
        }
        pieces.Delete(which);
    }

    unsigned const trees = Pick_Random_UInt(0, 4);
    // The count is an upper limit: a draw that lands on a cell with terrain is spent without a
    // tree.
    for (unsigned n = 0; n < trees && swamp.Count() > 0; n++) {
        Cell const at = Swamp_Pick(swamp);
        if (Map[at].Cell_Terrain(false) == nullptr) Swamp_Tree("FONA0%d", int(Pick_Random_UInt(1, 5)), 0, at);
    }
    Debug_Line("Swamp heap size:?? -- Marker Index:%d\n", used);
}

void MapGeneratorClass::Generate_Mold() {
    Debug_Line("Generating mold\n");
    if (IsometricTileTypeClass::BlueMoldTile < 0) return;
    bool found = false;
    Cell start{};
    for (int attempt = 0; attempt < SWAMP_TRIES && !found; attempt++) {
        // The start needs a free block of 3 by 3 around it: for (10, 10) that is (9, 9) to (11,
        // 11), none of it inviolate.
        start = MapRegionClass::Pick_Random_Clear_Map_Cell();
        found = Is_Cell_Area_Clear(TRect<int>(start.X - 1, start.Y - 1, 3, 3), true);
    }
    if (!found) return;
    int const size = int(Pick_Random_UInt(30, 150));
    int const mold = IsometricTileTypeClass::BlueMoldTile;
    DynamicVectorClass<Cell> starts;
    starts.Add(start);
    DynamicVectorClass<Cell> taken;
    int const used = Swamp_Grow(starts, start, size, mold, taken, [mold](Cell const& next) {
        for (int side = 0; side < 4; side++) {
            CellClass const& around = Map[Swamp_Side(next, side)];
            // A candidate may touch clear ground or mold and nothing else, which keeps the patch
            // one cell away from other tiles. Mold has to pass, because the cell the fill grows
            // from already carries it.
            if (!around.Is_Tile_Clear() && around.IsoTileTypeIndex != mold) return false;
        }
        return !Swamp_Inviolate(next);
    });
    Swamp_Fixup(taken);

    unsigned const decorations = Pick_Random_UInt(0, 4);
    for (unsigned n = 0; n < decorations; n++) {
        bool found_cell = false;
        Cell at{};
        for (int attempt = 0; attempt < SWAMP_TRIES && !found_cell; attempt++) {
            // `taken` cannot be empty here: the start was queued first and the wanted size is at
            // least 30.
            at = Swamp_Pick(taken);
            found_cell = Map[at].IsoTileTypeIndex == mold;
        }
        // No plain mold tile turned up, so further rounds are given up. An occupied cell, by
        // contrast, costs just its own round.
        if (!found_cell) break;
        CellClass& cell = Map[at];
        if (cell.Cell_Terrain(false) != nullptr || cell.OverlayTypeIndex != -1) continue;
        // About three decorations in four are trees, the rest an overlay.
        if (Random_Fraction() < 0.75) {
            Swamp_Tree("FONA0%d", int(Pick_Random_UInt(1, 5)), 0, at);
        } else {
            cell.OverlayTypeIndex = SWAMP_MOLD_OVERLAY;
            cell.OverlayData = 0;
        }
    }
    Debug_Line("Mold heap size: %d -- Marker Index: %d\n", 6 * size < 102 ? 100 : 6 * size, used);
}

// On clear ground the field grows from `at` itself. On a cliff tile it first swaps the cliff for a
// crystal one, then grows from the two cells beside it. Other tiles, or a cliff with no clear
// strip beside it, leave the map unchanged.
void MapGeneratorClass::Generate_Crystals(Cell const& at) {
    Debug_Line("Generating crystal\n");
    if (IsometricTileTypeClass::CrystalTile < 0) return;
    DynamicVectorClass<Cell> starts;
    Cell origin = at;
    if (Map[at].Is_Tile_Clear()) {
        starts.Add(at);
    } else {
        // Without the cliff pieces there is nothing to lay the crystal cliff over.
        if (IsometricTileTypeClass::CliffSet < 0 || IsometricTileTypeClass::CrystalCliff < 0) return;
        // The position within the cliff set picks the direction: 4 to 6 look above and below the
        // cliff, 14 to 16 look left and right of it.
        int const t = Map[at].IsoTileTypeIndex - IsometricTileTypeClass::CliffSet;
        int piece;
        Cell first;
        Cell second;
        int base;
        if (t >= 4 && t <= 6) {
            // Place_Tile takes 4 off the base again, so adding it here puts the tile's zero height
            // at this cell's level: level 2 gives base 6, and 6 - 4 + 0 is 2. It has to be read
            // before the tile is laid, since laying rewrites levels.
            base = Map[Cell{at.X, short(at.Y + 1)}].Level + 4;
            // The coin is drawn only when the upper strip is clear, so the number of random draws
            // depends on the map. For a cliff at (20, 30) the strips are (20, 29) to (21, 29) and
            // (20, 32) to (21, 32).
            if (Is_Cell_Area_Clear(TRect<int>(at.X, at.Y - 1, 2, 1), false) && Pick_Random_UInt(0, 1) == 0) {
                piece = 0;
                first = Cell{at.X, short(at.Y - 1)};
            } else if (Is_Cell_Area_Clear(TRect<int>(at.X, at.Y + 2, 2, 1), false)) {
                piece = 1;
                first = Cell{at.X, short(at.Y + 2)};
            } else {
                return;
            }
            second = Cell{short(first.X + 1), first.Y};
        } else if (t >= 14 && t <= 16) {
            base = Map[Cell{short(at.X + 1), at.Y}].Level + 4;
            // The same choice turned on its side: strips one wide and two high, at X - 1 and X +
            // 2.
            if (Is_Cell_Area_Clear(TRect<int>(at.X - 1, at.Y, 1, 2), false) && Pick_Random_UInt(0, 1) == 0) {
                piece = 4;
                first = Cell{short(at.X - 1), at.Y};
            } else if (Is_Cell_Area_Clear(TRect<int>(at.X + 2, at.Y, 1, 2), false)) {
                piece = 5;
                first = Cell{short(at.X + 2), at.Y};
            } else {
                return;
            }
            second = Cell{first.X, short(first.Y + 1)};
        } else {
            return;
        }
        // The cliff cells are not added to `taken`, so neither the fixup nor the trees below touch
        // them.
        Place_Tile(IsometricTileTypeClass::CrystalCliff + piece, at, -1, base);
        starts.Add(second);
        starts.Add(first);
        // Spread scores are measured from the strip, not from the cliff cell that was passed in.
        origin = first;
    }
    int const size = int(Pick_Random_UInt(30, 150));
    DynamicVectorClass<Cell> taken;
    int const used =
        Swamp_Grow(starts, origin, size, IsometricTileTypeClass::CrystalTile, taken, [](Cell const& next) {
            CellClass const& cell = Map[next];
            // Unlike the mold, crystals may grow right up against other tiles, and inviolate cells
            // are ruled out for the trees alone.
            return cell.Is_Tile_Clear() && cell.OverlayTypeIndex == -1;
        });
    Swamp_Fixup(taken);

    unsigned const trees = Pick_Random_UInt(0, 5);
    for (unsigned n = 0; n < trees; n++) {
        bool found_cell = false;
        Cell spot{};
        for (int attempt = 0; attempt < SWAMP_TRIES && !found_cell; attempt++) {
            spot = Swamp_Pick(taken);
            found_cell =
                Map[spot].IsoTileTypeIndex == IsometricTileTypeClass::CrystalTile && !Swamp_Inviolate(spot);
        }
        if (!found_cell) break;
        if (Map[spot].Cell_Terrain(false) != nullptr) continue;
        // Two digits are built from one draw: 7 gives FONA07, 12 gives FONA12. The swamp and the
        // mold use 1 to 5, so the sets do not overlap.
        int const k = int(Pick_Random_UInt(6, 15));
        Swamp_Tree("FONA%d%d", k >= 10 ? 1 : 0, k % 10, spot);
    }
    Debug_Line("Mold heap size: %d -- Marker Index: %d\n", 6 * size < 102 ? 100 : 6 * size, used);
}
#endif
