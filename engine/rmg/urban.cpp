// Towns: compact patches of pavement grown best-first from a clear cell, refused when too small or
// too thin, then handed to the street, building, unit and pavement passes.
#include "rmg/urban.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/pqueue.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/rural.h"

// The size counts both edges: cells (3, 4) and (7, 5) give X 3, Y 4, width 5, height 2. An empty
// list gives a width and height of -998, so callers should have a cell to pass.
TRect<int> Urban_Bounding_Rect(DynamicVectorClass<Cell> const& list) {
    // A list past 999 cells either way would need more map than any theater holds.
    int left = 999, top = 999, right = 0, bottom = 0;
    for (int i = 0; i < list.Count(); i++) {
        left = std::min(left, int(list[i].X));
        top = std::min(top, int(list[i].Y));
        right = std::max(right, int(list[i].X));
        bottom = std::max(bottom, int(list[i].Y));
    }
    return TRect<int>(left, top, right - left + 1, bottom - top + 1);
}

int Urban_Town_Size() {
    // Divides last, in whole numbers: a map of 100 by 100 gives 20000 / 30, which is 666.
    int const mean = 2 * Map.MapSize.Width * Map.MapSize.Height / 30;
    return int(Sample_Truncated_Normal(double(mean), 300.0, 100.0, 2000.0));
}

#if !TV2_EDITION_QM
TRect<int> MapGeneratorClass::Get_Cell_Bounding_Rect(DynamicVectorClass<Cell> const& list) {
    return Urban_Bounding_Rect(list);
}
#endif

double MapGeneratorClass::Get_Urban_Score(Cell const& cell, Cell const& seed) const {
    // The longer axis counts as the distance, so equal scores form squares around the seed and the
    // random part roughens their edges. From seed (10, 10), cell (14, 8) is 4 away and scores 5.5
    // on a fraction of 0.5. Create_Urban_Area writes the same sum out itself.
    int const dx = std::abs(cell.X - seed.X);
    int const dy = std::abs(cell.Y - seed.Y);
    return double(std::max(dx, dy)) + 3.0 * Random_Fraction();
}

// Returns a list the caller must delete, or null when there are no records or the patch was
// refused. The list holds the interior alone.
DynamicVectorClass<Cell>* MapGeneratorClass::Create_Urban_Area(Cell const& seed, int size) {
    if (RMGCellData == nullptr) return nullptr;
    int const capacity = size > 0 ? 10 * size : 1;
    std::unique_ptr<CellNode[]> pool(new CellNode[size_t(capacity)]);
    PriorityQueueClass<CellNode> queue(capacity);
    // Spread serves as the "already queued" mark of this fill, so values left by earlier passes
    // must go first.
    Clear_Cell_Data_Spreads();

    int used = 0;
    pool[used] = CellNode{seed, 0.0f};
    queue.Insert(pool[used++]);
    // Without this the seed's neighbours could queue it a second time.
    if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(seed)) record->Spread = 1;
    auto* list = new DynamicVectorClass<Cell>;
    list->Set_Growth_Step(size + 2);

    int const pave = IsometricTileTypeClass::PaveTile;
    for (int i = 0;; i++) {
        CellNode const* node = queue.Extract_Min();
        if (node == nullptr) break;
        Cell const here = node->Position;
        Map[here].IsoTileTypeIndex = pave;
        list->Add(here);
        for (int facing = 0; facing < 8; facing++) {
            Cell const next = Adjacent_Cell(here, FacingType(facing));
            if (!MapRegionClass::Is_On_Map(next)) continue;
            CellClass const& cell = Map[next];
            MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(next);
            // A cell is refused if it has no record, is not clear, has an overlay, was queued
            // before or is reserved, for instance by an earlier town.
            if (record == nullptr || !cell.Is_Tile_Clear() || cell.OverlayTypeIndex != -1 ||
                record->Spread == 1 || record->IsInviolate)
                continue;
            float const score = float(double(std::max(std::abs(next.X - seed.X), std::abs(next.Y - seed.Y))) +
                                      3.0 * Random_Fraction());
            // Marked before the room test, so a cell dropped for lack of room is not offered again
            // in this fill.
            record->Spread = 1;
            // A node past the store or the queue is dropped, its draw spent.
            if (used >= capacity) continue;
            pool[used] = CellNode{next, score};
            if (queue.Insert(pool[used])) used++;
        }
        // Tested after the cell is paved, so at least the seed is laid even for a size of zero.
        if (i + 1 >= size) break;
    }

    int const count = list->Count();
    TRect<int> const bounds = Urban_Bounding_Rect(*list);
    // The box may not be much larger than the patch: 200 cells in 20 by 15 pass, as 300 is below
    // 320, while 18 by 18 makes 324 and is refused.
    if (count <= 100 || double(bounds.Width) * double(bounds.Height) >= 1.6 * double(count)) {
        // The fill changed no cell field but the tile index, and nothing is reserved yet, so
        // resetting that index undoes the pavement.
        for (int i = 0; i < count; i++) Map[(*list)[i]].IsoTileTypeIndex = 0xFFFF;
        delete list;
        return nullptr;
    }

    // The border goes: what keeps an on-map neighbour off the pavement. Tiles are not touched
    // here, so the order of the tests does not matter.
    int kept = 0;
    for (int i = 0; i < count; i++) {
        Cell const here = (*list)[i];
        bool border = false;
        for (int facing = 0; facing < 8 && !border; facing++) {
            Cell const next = Adjacent_Cell(here, FacingType(facing));
            // A neighbour off the map does not make a border, so a town may keep its cells along
            // the map's edge.
            border = MapRegionClass::Is_On_Map(next) && Map[next].IsoTileTypeIndex != pave;
        }
        // Packs the list in place: `kept` never runs ahead of `i`, so no unread entry is
        // overwritten.
        if (!border) (*list)[kept++] = here;
    }
    list->Set_Active(kept);
    // Border cells keep their pavement on the map but are neither listed nor reserved.
    for (int i = 0; i < kept; i++) {
        if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data((*list)[i]))
            record->IsInviolate = true;
    }

    if (kept >= 3) {
        int const misc = IsometricTileTypeClass::MiscPaveTile;
        // One try for every three interior cells: 300 cells give 100 tries, less those that find
        // no square.
        for (int d = 0; d < kept / 3; d++) {
            Cell const at = (*list)[int(Pick_Random_UInt(0, unsigned(kept - 1)))];
            int const k = int(Pick_Random_UInt(0, 6));
            if (k >= 4) {
                // The large pieces need a square of untouched interior pavement.
                bool square = true;
                for (int q = 0; q < 4 && square; q++) {
                    // The bits of `q` walk the square: (0, 0), (1, 0), (0, 1), (1, 1).
                    Cell const cell(short(at.X + (q & 1)), short(at.Y + (q >> 1)));
                    MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(cell);
                    square = record != nullptr && record->IsInviolate && Map[cell].IsoTileTypeIndex == pave;
                }
                if (!square) continue;
            }
            Place_Tile(misc + k, at, -1, -1);
        }
    }
    return list;
}

void MapGeneratorClass::Generate_Urban_Areas() {
    if (RMGCellData == nullptr) return;
    Init_Dirt_Roads();
    // The fraction is cut off: a presence of 0 gives 0.96 and so no town, 1 gives 3.96 and so
    // three.
    int const target = int((double(Settings.UrbanPresence) + 0.32) * 3.0);
    int made = 0;
    // Refused towns and unusable seeds use up attempts too, so a crowded map may end with fewer
    // towns than the target.
    for (int attempts = 0; made < target && attempts < 10; attempts++) {
        Cell seed = MapRegionClass::Pick_Random_Clear_Map_Cell();
        bool usable = true;
        for (int refused = 0;;) {
            MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(seed);
            bool const inviolate = record != nullptr && record->IsInviolate;
            if (!(inviolate && !Is_Area_Cliff_Free(seed))) break;
            seed = MapRegionClass::Pick_Random_Clear_Map_Cell();
            // After 19 redraws this attempt is given up, which keeps the search from running
            // forever.
            if (++refused == 19) {
                usable = false;
                break;
            }
        }
        // The rural branch's fraction: drawn on every attempt, though no setting takes the branch.
        Random_Fraction();
        // Placed after the draw, so an unusable seed spends its random number as well.
        if (!usable) continue;
        DynamicVectorClass<Cell>* town = Create_Urban_Area(seed, Urban_Town_Size());
        if (town == nullptr) continue;
        // All four passes work on the same list of interior cells, which must live until the last
        // one returns.
        Generate_Urban_Roads(*town);
        Generate_Urban_Buildings(*town);
        Generate_Urban_Units(*town);
        Generate_Urban_Pavement(*town);
        made++;
        delete town;
    }
}
