// Border cells of the generator's regions: the cells that touch, on the map, a cell of another
// region or of none, and the peeling of a region's outer rings.
#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "rmg/mapgen.h"

namespace region_borders {

bool Touches_Other(Cell const& at, int region) {
    for (int f = 0; f < 8; f++) {
        Cell const n = ::Adjacent_Cell(at, FacingType(f));
        if (MapRegionClass::Is_On_Map(n) && MapRegionClass::CellData::Get_Region(n) != region) return true;
    }
    return false;
}

} // namespace region_borders

DynamicVectorClass<Cell>* MapRegionClass::Build_Border_Cell_List() {
    auto* list = new DynamicVectorClass<Cell>;
    list->Set_Growth_Step(10);
    // The map's walk gives the order, and a cell's position is its slot's: the cells themselves,
    // scattered and large, are never read.
    CellClass* const* const table = Map.Cells.Vector;
    Map.Reset_Iterator();
    for (;;) {
        CellClass* const* const slot = Map.IterSlot;
        if (Map.Iterate() == nullptr) break;
        int const index = int(slot - table);
        Cell const at{short(index % MapClass::MAP_CELL_W), short(index / MapClass::MAP_CELL_W)};
        if (CellData::Get_Region(at) != ID) continue;
        if (region_borders::Touches_Other(at, ID)) list->Add(at);
    }
    return list;
}

DynamicVectorClass<Cell>* MapRegionClass::Build_Border_Cell_List2() {
    auto* list = new DynamicVectorClass<Cell>;
    list->Set_Growth_Step(CellCount >= 20 ? CellCount / 2 : 10);
    for (int i = Cells.Count() - 1; i >= 0; i--) {
        if (region_borders::Touches_Other(Cells[i], ID)) list->Add(Cells[i]);
    }
    return list;
}

DynamicVectorClass<Cell>* MapGeneratorClass::Build_Region_Border_Cell_List(int region) {
    auto* list = new DynamicVectorClass<Cell>;
    list->Set_Growth_Step(MapWidth * MapHeight > 0 ? MapWidth * MapHeight : 10);
    if (RMGCellData == nullptr) return list;
    // The lakes and rivers ask for whole-map lists many times: the neighbours are read by slot. A
    // cell on the map lies inside the records' square, so no slot test is needed beside it.
    static int const DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static int const DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    int const stride = MapCellStride;
    int const start = MapRegionClass::MapStartDiagonal;
    int const end = MapRegionClass::MapEndDiagonal;
    int const slots = MapRegionClass::Cell_Data_Count();
    for (int i = 0; i < slots; i++) {
        MapRegionClass::CellData const& record = RMGCellData[i];
        if (record.Region != region) continue;
        int const x = record.Position.X;
        int const y = record.Position.Y;
        if (x == 0 && y == 0) continue;
        for (int facing = 0; facing < 8; facing++) {
            int const nx = x + DX[facing];
            int const ny = y + DY[facing];
            if (!(start < nx + ny && nx + ny <= end && nx - ny < start && ny - nx < start)) continue;
            if (RMGCellData[nx + ny * stride].Region != region) {
                list->Add(record.Position);
                break;
            }
        }
    }
    return list;
}

void MapRegionClass::Reassign_Border_Cells(int rings, unsigned new_region) {
    if (rings >= 2) CellData::Reset_Spreads(false);
    DynamicVectorClass<Cell>* ring = Build_Border_Cell_List();
    for (int i = 1; i <= rings; i++) {
        for (int k = ring->Count() - 1; k >= 0; k--) Get_Cell_Data((*ring)[k])->Region = int(new_region);
        if (i < rings) {
            auto* next = new DynamicVectorClass<Cell>;
            next->Set_Growth_Step(ring->Count());
            for (int k = ring->Count() - 1; k >= 0; k--) {
                for (int f = 0; f < 8; f++) {
                    Cell const n = ::Adjacent_Cell((*ring)[k], FacingType(f));
                    if (!Is_On_Map(n)) continue;
                    CellData* record = Get_Cell_Data(n);
                    if (record->Region != ID || record->Spread == i) continue;
                    next->Add(n);
                    record->Spread = i;
                }
            }
            delete ring;
            ring = next;
        }
    }
    delete ring;
    if (rings >= 2) CellData::Reset_Spreads(false);
}
