// The border-cell lists of the generator's regions: the cells of a region that touch, on the map,
// a cell of another region or of none.
#include "map/cell.h"
#include "rmg/mapgen.h"

DynamicVectorClass<Cell>* MapGeneratorClass::Build_Region_Border_Cell_List(int region) {
    auto* list = new DynamicVectorClass<Cell>;
    list->Set_Growth_Step(MapWidth * MapHeight > 0 ? MapWidth * MapHeight : 10);
    if (RMGCellData == nullptr) return list;
    int const slots = MapRegionClass::Cell_Data_Count();
    for (int i = 0; i < slots; i++) {
        MapRegionClass::CellData const& record = RMGCellData[i];
        if (record.Region != region) continue;
        if (record.Position.X == 0 && record.Position.Y == 0) continue;
        for (int facing = 0; facing < 8; facing++) {
            Cell const next = ::Adjacent_Cell(record.Position, FacingType(facing));
            if (!MapRegionClass::Is_On_Map(next)) continue;
            if (Get_Cell_Data_Region(next) != region) {
                list->Add(record.Position);
                break;
            }
        }
    }
    return list;
}
