// The base edition's frozen water: patches of a second ice kind over frozen cells, and the fitting
// of ice edges over the whole map. No generation step runs them.
#if !TV2_EDITION_QM
#include <algorithm>
#include <memory>

#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/pqueue.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

float MapGeneratorClass::Get_Ice_Score(Cell const& a, Cell const& b, double weight) const {
    double const dx = double(b.X - a.X);
    double const dy = double(b.Y - a.Y);
    return float(fastmath::sqrt(dx * dx + dy * dy) + weight * Random_Fraction());
}

void MapGeneratorClass::Seed_Ice(DynamicVectorClass<Cell>& cells, int tile) {
    unsigned const patches = Pick_Random_UInt(0, 15);
    int const length = cells.Count();
    // An empty list has no seed to draw.
    if (length == 0) return;
    int const capacity = std::max(2 * length, 64);
    std::unique_ptr<CellNode[]> pool(new CellNode[size_t(capacity)]);
    PriorityQueueClass<CellNode> queue(capacity);
    int used = 0;
    for (int i = 0; i < length; i++)
        if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cells[i]))
            record->IsIceVisited = false;
    double const weight = tile == IsometricTileTypeClass::Ice1Set + 16 ? 15.0 : 1.0;
    int const most = length < 80 ? 4 : length / 20;
    for (unsigned patch = 0; patch < patches; patch++) {
        int const size = int(Pick_Random_UInt(3, unsigned(most)));
        Cell const seed = cells[int(Pick_Random_UInt(0, unsigned(length - 1)))];
        if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(seed))
            record->IsIceVisited = true;
        // The pool is the queue's bound: a full pool queues nothing more.
        if (used < capacity) {
            pool[used] = CellNode{seed, 0.0f};
            if (queue.Insert(pool[used])) used++;
        }
        for (int laid = 0; laid < size;) {
            CellNode const* node = queue.Extract_Min();
            if (node == nullptr) break;
            Cell const here = node->Position;
            Map[here].IsoTileTypeIndex = tile;
            laid++;
            for (int side = 0; side < 4; side++) {
                Cell const next = ::Adjacent_Cell(here, FacingType(2 * side));
                if (!MapRegionClass::Is_On_Map(next) || !Map[next].Is_Tile_Ice()) continue;
                MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(next);
                if (record == nullptr || record->IsIceVisited || used >= capacity) continue;
                pool[used] = CellNode{next, Get_Ice_Score(seed, next, weight)};
                if (!queue.Insert(pool[used])) continue;
                used++;
                record->IsIceVisited = true;
            }
        }
    }
}

void MapGeneratorClass::Smooth_Ice() {
    int const first = IsometricTileTypeClass::Ice1Set;
    int const last = IsometricTileTypeClass::Ice3Set + 63;
    if (first < 0 || IsometricTileTypeClass::Ice3Set < 0) return;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (cell->IsoTileTypeIndex >= first && cell->IsoTileTypeIndex <= last)
            Map.Smoothen_Ice(cell->CellID, true);
}
#endif
