// The water of the inland and mountainous maps: how much the setting asks for, and the order in
// which the river and the lake are tried.
#include "rmg/water.h"

#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

// Sets the amount of inland water and tries a river, then a lake, each under its own region
// number. The helpers work on a region by that number: one turns its cells back into free plain
// ground, another greens its clear cells, and a third lays a chosen tile through the map's
// placement cursor. The first two restart the map's shared iterator, so they can't be called
// during another walk.
void Undo_Water_Region(int region, int level) {
    if (RMGCellData == nullptr) return;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(cell->CellID);
        if (record->Region != region) continue;
        record->Region = 0;
        record->IsExpandable = false;
        cell->IsoTileTypeIndex = 0;
        cell->SubTileIndex = 0;
        cell->Level = static_cast<signed char>(level);
    }
}

void Green_Clear_Cells_Of(int region) {
    int const green = IsometricTileTypeClass::GreenTile;
    // A theater without the green tile keeps its banks plain.
    if (green == -1 || RMGCellData == nullptr) return;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (MapRegionClass::Get_Cell_Data(cell->CellID)->Region != region) continue;
        if (cell->Is_Tile_Clear()) cell->IsoTileTypeIndex = green;
    }
}

void Lay_Held_Tile(int tile, Cell const& at, int level, int region) {
    Map.PendingObjectType = Is_Valid_Tile_Type(tile) ? IsometricTileTypes[tile] : nullptr;
    Map.Set_Cursor_Pos(at);
    bool ok = true;
    Map.Pick_Random_Tile_Variant(IsometricTileType(0), 0x10000, level, region, ok, false);
}

// A setting of 50 on a 100 by 100 map gives 50 * 0.008 * 10,000 + 100 = 4,100. Zero is handled
// apart, because the 100 would otherwise still ask for water.
int MapGeneratorClass::Get_Target_Water_Amount() {
    if (Settings.WaterAmount == 0) return 0;
    return int(double(Settings.WaterAmount) * 0.008 * double(MapWidth) * double(MapHeight) + 100.0);
}

// The region number moves on only after a success, so failed tries reuse theirs. The result tells
// of the lake alone.
bool MapGeneratorClass::Seed_Water() {
    CurrentRegion++;
    if (Is_Mountain_Or_Inland_Map(Settings.MapType) && Settings.WaterAmount >= 21) {
        for (int i = 0; i < 10; i++) {
            if (Seed_River(Cell{0, 0}, 0.0, false)) {
                CurrentRegion++;
                break;
            }
        }
    }
    bool lake = false;
    for (int i = 0; i < 10; i++) {
        lake = Seed_Lake(Cell{0, 0});
        if (lake) {
            CurrentRegion++;
            break;
        }
    }
    return lake;
}
