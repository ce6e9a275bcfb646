// The border-cell lists of the generator's regions: the cells of a region that touch, on the map,
// a cell of another region or of none.
#include "map/cell.h"
#include "rmg/mapgen.h"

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
