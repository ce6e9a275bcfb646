// The generator's per-cell records and their accessors.
#include "rmg/mapgen.h"

MapRegionClass::CellData* RMGCellData = nullptr;
MapGeneratorClass RandomMapGen;

MapRegionClass::CellData::CellData()
    : Position(0, 0), HillHeight(0.0), HillSlope(0.0), RoughChance(0.0), GreenChance(0.0), SandChance(0.0),
      Region(0), Spread(0), WaterMask(-1), IsInterior(false), IsInviolate(false), IsTileMarked(false),
      IsForestVisited(false), IsIceVisited(false), IsFillVisited(false), IsInFillArea(true),
      IsExpandable(false) {}

MapRegionClass::CellData* MapRegionClass::Get_Cell_Data(Cell const& cell) {
    return &RMGCellData[cell.X + cell.Y * MapCellStride];
}

MapRegionClass::CellData* MapRegionClass::Get_Cell_Data(int index) {
    return &RMGCellData[index];
}

MapRegionClass::CellData* MapRegionClass::Find_Cell_Data(Cell const& cell) {
    if (RMGCellData == nullptr) return nullptr;
    if (cell.X < 0 || cell.Y < 0 || cell.X >= MapCellStride || cell.Y >= MapCellStride) return nullptr;
    return Get_Cell_Data(cell);
}

int MapRegionClass::Cell_Data_Count() {
    return MapCellStride * MapCellStride;
}

void MapRegionClass::Alloc_Cell_Data() {
    Free_Cell_Data();
    RMGCellData = new CellData[Cell_Data_Count() > 0 ? Cell_Data_Count() : 1];
}

void MapRegionClass::Free_Cell_Data() {
    delete[] RMGCellData;
    RMGCellData = nullptr;
}

int MapRegionClass::CellData::Get_Region(Cell const& cell) {
    CellData* data = Find_Cell_Data(cell);
    return data == nullptr ? -1 : data->Region;
}

void MapRegionClass::CellData::Set_Region(Cell const& cell, int region) {
    CellData* data = Find_Cell_Data(cell);
    if (data != nullptr) data->Region = region;
}

int MapRegionClass::CellData::Get_Spread(Cell const& cell) {
    return Get_Cell_Data(cell)->Spread;
}

void MapRegionClass::CellData::Set_Spread(Cell const& cell, int spread) {
    Get_Cell_Data(cell)->Spread = spread;
}

void MapRegionClass::CellData::Reset_Spreads(bool) {
    if (RMGCellData == nullptr) return;
    for (int i = 0; i < Cell_Data_Count(); i++) RMGCellData[i].Spread = -1;
}

bool MapRegionClass::CellData::Is_Interior(Cell const& cell) {
    return Get_Cell_Data(cell)->IsInterior;
}

bool MapRegionClass::CellData::Is_Not_Inviolate(Cell const& cell) {
    return !Get_Cell_Data(cell)->IsInviolate;
}

void MapRegionClass::CellData::Set_Inviolate(Cell const& cell) {
    Get_Cell_Data(cell)->IsInviolate = true;
}

void MapRegionClass::CellData::Clear_Inviolate(Cell const& cell) {
    Get_Cell_Data(cell)->IsInviolate = false;
}

void MapRegionClass::CellData::Clear_Inviolates() {
    if (RMGCellData == nullptr) return;
    for (int i = 0; i < Cell_Data_Count(); i++) RMGCellData[i].IsInviolate = false;
}

int MapGeneratorClass::Get_Cell_Data_Region(Cell const& cell) {
    return MapRegionClass::CellData::Get_Region(cell);
}

void MapGeneratorClass::Set_Cell_Data_Region(Cell const& cell, int region) {
    MapRegionClass::CellData::Set_Region(cell, region);
}
