// Ring operations on whole regions of the generator's records (growing a region into the ground
// around it, handing its outer rings to another region) and the region height operations.
#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/water.h"

// Each pass takes the outer neighbours of the last ring, from region 0 or, with take_lower, also
// from region - 1. A false result means the growth met other ground, and the cells taken up to
// then stay in the region.
bool MapGeneratorClass::Grow_Region(int region, int rings, TRect<int> rect, char take_lower, int level) {
    DynamicVectorClass<Cell>* ring = Build_Region_Border_Cell_List(region);
    if (rings < 1) {
        delete ring;
        return true;
    }
    bool const lower = take_lower != 0;
    for (int r = 1; r <= rings; r++) {
        auto* next = new DynamicVectorClass<Cell>;
        // The step is three times the ring, 120 for a ring of 40, and at least 1 when the ring is
        // empty.
        next->Set_Growth_Step(ring->Count() * 3 > 0 ? ring->Count() * 3 : 1);
        for (int i = 0; i < ring->Count(); i++) {
            Cell const at = (*ring)[i];
            for (int facing = 0; facing < 8; facing++) {
                Cell const cell = ::Adjacent_Cell(at, FacingType(facing));
                // Neighbours off the map or outside the rectangle only limit the growth; they do
                // not make it fail.
                if (!MapRegionClass::Is_On_Map(cell) || !Cell_In_Rect(cell, rect)) continue;
                MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cell);
                int const owner = record == nullptr ? -1 : record->Region;
                CellClass& map_cell = Map[cell];
                bool const below = lower && owner == region - 1;
                bool const clear = map_cell.Is_Tile_Clear();
                // Water is accepted only from the region numbered one below. Such a cell changes
                // owner but keeps its level, since only clear ground is levelled.
                if (record != nullptr && (owner == 0 || below) &&
                    (clear || (below && map_cell.Is_Tile_With_Water()))) {
                    // A list that cannot grow loses the cell, which still joins the region.
                    next->Add(cell);
                    // Set at once, so that the next ring cell touching this one finds it owned and
                    // does not add it twice.
                    record->Region = region;
                    if (lower && clear) map_cell.Level = static_cast<signed char>(level);
                } else if (owner != region) {
                    delete ring;
                    delete next;
                    return false;
                }
            }
        }
        delete ring;
        ring = next;
    }
    delete ring;
    return true;
}

// Peels the region from outside, one ring per pass, and turns the peeled cells into tile 0 ground
// at the base level. A depth of zero changes nothing and still returns true.
bool MapGeneratorClass::Clear_Region_Border(int region, int depth, int new_region) {
    DynamicVectorClass<Cell>* ring = Build_Region_Border_Cell_List(region);
    // Every record's mark, the map's among them: no pass reads the mark of a slot off the map.
    auto clear_marks = [] {
        if (RMGCellData != nullptr) Clear_Cell_Data_Spreads();
    };
    // Marks are used only to collect a second ring, so a depth of 1 can do without them.
    if (depth >= 2) clear_marks();
    for (int i = 0; i < depth; i++) {
        for (int k = ring->Count() - 1; k >= 0; k--) {
            Cell const at = (*ring)[k];
            // The whole ring changes owner before the next one is sought, so its cells no longer
            // pass as cells of the old region.
            Set_Cell_Data_Region(at, new_region);
            CellClass& cell = Map[at];
            cell.IsoTileTypeIndex = 0;
            cell.SubTileIndex = 0;
            cell.Level = static_cast<signed char>(BaseLevel);
        }
        if (i >= depth - 1) break;
        auto* next = new DynamicVectorClass<Cell>;
        next->Set_Growth_Step(ring->Count() > 0 ? ring->Count() : 1);
        for (int k = ring->Count() - 1; k >= 0; k--) {
            Cell const at = (*ring)[k];
            for (int facing = 0; facing < 8; facing++) {
                Cell const cell = ::Adjacent_Cell(at, FacingType(facing));
                if (!MapRegionClass::Is_On_Map(cell)) continue;
                MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cell);
                // The mark i + 1 keeps a cell with several neighbours in the ring from being added
                // more than once. With a depth of 3 the marks 1 and 2 are used.
                if (record == nullptr || record->Region != region || record->Spread == i + 1) continue;
                next->Add(cell);
                record->Spread = i + 1;
            }
        }
        delete ring;
        ring = next;
    }
    delete ring;
    if (depth >= 2) clear_marks();
    return true;
}

// Walks the whole map with the iterator that Map itself holds, so the loop body must not start
// another such walk.
void MapGeneratorClass::Set_Height_Of_ID(int region, char level) {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (Get_Cell_Data_Region(cell->CellID) == region) cell->Level = static_cast<signed char>(level);
    }
}

void MapGeneratorClass::Increase_Height_Of_ID(int region, char amount) {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (Get_Cell_Data_Region(cell->CellID) == region)
            cell->Level = static_cast<signed char>(static_cast<unsigned char>(cell->Level) + amount);
    }
}

// Also raises cells that belong to no region, as their number differs too. The amount comes first
// here, unlike in Increase_Height_Of_ID.
void MapGeneratorClass::Increase_Height_Except_ID(int amount, int region) {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (Get_Cell_Data_Region(cell->CellID) != region)
            cell->Level = static_cast<signed char>(static_cast<unsigned char>(cell->Level) + amount);
    }
}
