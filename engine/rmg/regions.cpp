// Cutting the map into regions: the flood of one region, the passes that make them all, the growth
// of water regions into the land and the small operations on a region's cells.
#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace region_flood {

bool Is_Origin(Cell const& cell) {
    return cell.X == 0 && cell.Y == 0;
}

// Green ground counts with the water, so that a green patch is never handed to the dry land.
bool Is_Wet(CellClass const& cell) {
    return cell.Is_Tile_With_Water() || cell.Is_Tile_Clear_To_Green_LAT();
}

// Takes the newest entry, so the floods go depth first; the stack must not be empty.
void Pop(DynamicVectorClass<Cell>& stack, Cell& cell) {
    int const last = stack.Count() - 1;
    cell = stack[last];
    stack.Delete_Index(last);
}

// A level read back as an unsigned byte 255 is no level: the map's base level is used.
signed char Settled_Level(signed char level) {
    return static_cast<unsigned char>(level) == 255 ? static_cast<signed char>(RandomMapGen.BaseLevel)
                                                    : level;
}

// Every map cell of `from` goes to `to` as cleared ground at `level`.
void Hand_Over(int from, int to, signed char level) {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(cell->CellID);
        if (record->Region != from) continue;
        record->Region = to;
        record->IsExpandable = false;
        cell->IsoTileTypeIndex = 0;
        cell->SubTileIndex = 0;
        cell->Level = Settled_Level(level);
    }
}

} // namespace region_flood

void MapRegionClass::Destroy_Cell_Regions() {
    if (RMGCellData != nullptr) {
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            RMGCellData[i].Region = -1;
            // Numbers start again at 0, and an old mark equal to a new number would make the flood
            // pass over that cell.
            RMGCellData[i].Spread = -1;
        }
    }
    for (int i = MapRegions.Count() - 1; i >= 0; i--) delete MapRegions[i];
    TotalCount = 0;
}

// Floods over all eight neighbours through unowned cells that share the seed's level and wetness.
// Returns null when the patch was too small and its ground was handed away, so callers must test
// the result.
MapRegionClass* MapRegionClass::Create_Region_From_Cell(CellClass* seed) {
    int const id = TotalCount;
    DynamicVectorClass<Cell> stack(50000);
    stack.Set_Growth_Step(50000);
    stack.Add(seed->CellID);
    bool const wet = region_flood::Is_Wet(*seed);
    signed char const level = seed->Level;
    int popped = 0;
    while (stack.Count() > 0) {
        Cell at;
        region_flood::Pop(stack, at);
        popped++;
        CellData* record = Get_Cell_Data(at);
        record->Spread = id;
        record->Region = id;
        for (int f = 0; f < 8; f++) {
            Cell const next = ::Adjacent_Cell(at, FacingType(f));
            if (!Is_On_Map(next)) continue;
            CellData* other = Get_Cell_Data(next);
            if (other->Region != -1 || other->Spread == id) continue;
            // Marked before the test, so a neighbour is looked at once per flood and enters the
            // stack at most once, whether it fits or not. That keeps `popped` a true count of the
            // patch's cells.
            other->Spread = id;
            CellClass const& cell = Map[next];
            if (cell.Level == level && region_flood::Is_Wet(cell) == wet) stack.Add(next);
        }
    }

    // A dry patch of up to 74 cells is not worth a region. Wet patches are kept at any size.
    if (popped <= 74 && !wet) {
        Cell const seed_at = seed->CellID;
        if (id != 0) {
            // The left neighbour of the seed decides, and the upper one only when the left is off
            // the map. The patch takes both that cell's region and its level. If neither is on the
            // map, the patch becomes a region after all.
            Cell target{short(seed_at.X - 1), seed_at.Y};
            if (!Is_On_Map(target)) target = Cell{seed_at.X, short(seed_at.Y - 1)};
            if (Is_On_Map(target)) {
                region_flood::Hand_Over(id, CellData::Get_Region(target), Map[target].Level);
                return nullptr;
            }
        } else {
            // For number 0 there is no earlier region to join. A random border cell is searched
            // for a dry neighbour at another level; the patch takes that level and its records go
            // back to -1. Without such a neighbour it stays a region.
            DynamicVectorClass<Cell>* border = RandomMapGen.Build_Region_Border_Cell_List(0);
            // A patch covering the whole map has no border: it stays a region of its own.
            if (border->Count() > 0) {
                Cell const b = (*border)[int(Pick_Random_UInt(0, unsigned(border->Count() - 1)))];
                signed char const b_level = Map[b].Level;
                for (int f = 0; f < 8; f++) {
                    Cell const next = ::Adjacent_Cell(b, FacingType(f));
                    if (!Is_On_Map(next)) continue;
                    CellClass const& cell = Map[next];
                    if (cell.Level == b_level || cell.Is_Tile_With_Water()) continue;
                    region_flood::Hand_Over(0, -1, cell.Level);
                    delete border;
                    return nullptr;
                }
            }
            delete border;
        }
    }

    // The constructor takes TotalCount, still equal to `id`, so the object matches the records
    // marked above. It must not be constructed any earlier, since the patch may yet be handed
    // away.
    MapRegionClass* region = new MapRegionClass(seed->CellID);
    // Replaces the constructor's value, which looks at water only, while the flood also counts
    // green ground as wet.
    region->IsWater = wet;
    region->Level = level;
    region->Recount_Cells();
    return region;
}

// Dry records stay at -1 for the land pass. The result can be ignored, because wet patches are not
// handed away.
void MapRegionClass::Create_Water_Regions() {
    if (RMGCellData == nullptr) return;
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
        CellData const& record = RMGCellData[i];
        if (record.Region != -1 || region_flood::Is_Origin(record.Position)) continue;
        CellClass& cell = Map[record.Position];
        if (region_flood::Is_Wet(cell)) Create_Region_From_Cell(&cell);
    }
}

// Takes up each record still unowned, wet ones too, so it makes all the regions when no water pass
// ran before. The return value belongs to the last flood only and is null if that patch was handed
// away.
MapRegionClass* MapRegionClass::Create_Land_Regions(bool final) {
    MapRegionClass* result = nullptr;
    if (RMGCellData == nullptr) return result;
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
        CellData const& record = RMGCellData[i];
        if (record.Region != -1 || region_flood::Is_Origin(record.Position)) continue;
        result = Create_Region_From_Cell(&Map[record.Position]);
        if (result != nullptr) result->IsFinal = final;
    }
    return result;
}

bool MapRegionClass::Make_Regions() {
    // Must come before the flood, as the regions are cut from the levels it leaves behind. If it
    // fails, regions are still made but not connected.
    bool const expanded = RandomMapGen.Expand_All_High_Ground();
    Destroy_Cell_Regions();
    Create_Land_Regions(false);
    if (expanded && MapRegions.Count() > 0) {
        // Three separate loops: the neighbour lists of all regions exist before the first
        // connection is made, and none is dropped until the last one is done.
        for (int i = 0; i < MapRegions.Count(); i++) MapRegions[i]->Build_Neighbor_Regions();
        for (int i = 0; i < MapRegions.Count(); i++) MapRegions[i]->Make_Region_Connections();
        for (int i = 0; i < MapRegions.Count(); i++) {
            delete MapRegions[i]->Neighbors;
            MapRegions[i]->Neighbors = nullptr;
        }
    }
    return true;
}

// Adds rings of unowned clear or green ground at the region's own level. A false result leaves the
// cells gained so far in the region, and CellCount is not updated.
bool MapRegionClass::Grow(int rings) {
    DynamicVectorClass<Cell>* frontier = Build_Border_Cell_List();
    signed char const level = static_cast<signed char>(Level);
    for (int ring = 0; ring < rings; ring++) {
        auto* next = new DynamicVectorClass<Cell>;
        next->Set_Growth_Step(3 * frontier->Count());
        for (int i = 0; i < frontier->Count(); i++) {
            Cell const at = (*frontier)[i];
            for (int f = 0; f < 8; f++) {
                Cell const n = ::Adjacent_Cell(at, FacingType(f));
                if (!Is_On_Map(n)) continue;
                CellClass& cell = Map[n];
                // Ground at another level is passed over, so a cliff shapes the growth without
                // stopping it. At the same level, a foreign owner or a tile that is not clear ends
                // it.
                if (cell.Level != level) continue;
                CellData* record = Get_Cell_Data(n);
                if (record->Region == ID) continue;
                if (record->Region == -1 && (cell.Is_Tile_Clear() || cell.Is_Tile_Clear_To_Green_LAT())) {
                    next->Add(n);
                    record->Region = ID;
                    cell.Level = level;
                    continue;
                }
                delete frontier;
                delete next;
                return false;
            }
        }
        delete frontier;
        frontier = next;
    }
    delete frontier;
    return true;
}

// Floods from the border through unowned cells marked expandable, whatever their level or tile.
// The border list is copied to the stack because the flood adds to it.
bool MapRegionClass::Claim_Expandable_Cells() {
    DynamicVectorClass<Cell> stack;
    stack.Set_Growth_Step(50000);
    DynamicVectorClass<Cell>* border = Build_Border_Cell_List();
    for (int i = 0; i < border->Count(); i++) stack.Add((*border)[i]);
    delete border;
    while (stack.Count() > 0) {
        Cell at;
        region_flood::Pop(stack, at);
        for (int f = 0; f < 8; f++) {
            Cell const n = ::Adjacent_Cell(at, FacingType(f));
            if (!Is_On_Map(n)) continue;
            CellData* record = Get_Cell_Data(n);
            if (record->Region != -1 || !record->IsExpandable) continue;
            record->Region = ID;
            stack.Add(n);
        }
    }
    return true;
}

void MapRegionClass::Mark_Interior_Cells() {
    if (RMGCellData == nullptr) return;
    // Cleared for the whole map, so the flags describe one region at a time: the last one this was
    // called for.
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) RMGCellData[i].IsInterior = false;
    // The border cells are parked under -2. What still carries the ID is interior, and the loop
    // below gives the parked cells back, so no other record may hold -2 at this point.
    Reassign_Border_Cells(8, unsigned(-2));
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
        CellData& record = RMGCellData[i];
        if (record.Region == ID) {
            record.IsInterior = true;
        } else if (record.Region == -2) {
            record.Region = ID;
        }
    }
}

// Changes the cells only; the region's own Level keeps its value, and Flatten_Area would go on
// using it.
void MapRegionClass::Increase_Height(char amount) {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (CellData::Get_Region(cell->CellID) == ID)
            cell->Level = static_cast<signed char>(cell->Level + static_cast<signed char>(amount));
    }
}

// A level of -1 keeps the cells' heights. The region object stays in the list, now without cells.
void MapRegionClass::Clear_Cells(int new_region, int level) {
    if (RMGCellData != nullptr) {
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            CellData& record = RMGCellData[i];
            if (record.Region != ID) continue;
            record.Region = new_region;
            record.IsExpandable = false;
            if (region_flood::Is_Origin(record.Position)) continue;
            CellClass& cell = Map[record.Position];
            cell.IsoTileTypeIndex = 0;
            cell.SubTileIndex = 0;
            if (level != -1) cell.Level = static_cast<signed char>(level);
        }
    }
    CellCount = 0;
}

// Water regions come first and grow while the land is still unowned, because Grow takes only
// records at -1. Land regions then get what is left.
void MapGeneratorClass::Init_Regions() {
    MapRegionClass::Destroy_Cell_Regions();
    MapRegionClass::Create_Water_Regions();
    bool const terraces = Settings.MapType == 3 || Settings.MapType == 4;
    for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++) {
        MapRegionClass* region = MapRegionClass::MapRegions[i];
        if (!region->IsWater) continue;
        // On map types other than 3 and 4, a region of 8001 cells gets 4 + 1 + 1 = 6 rings; one of
        // 8000 gets 5. On types 3 and 4 those numbers are 5 and 4. The count dates from the
        // region's creation, before it grew.
        int const rings = 4 + (region->CellCount > 8000 ? 1 : 0) + (terraces ? 0 : 1);
        // The result is not used: a growth cut short still leaves a usable wider region, and the
        // expandable cells are claimed either way.
        region->Grow(rings);
        region->Claim_Expandable_Cells();
    }
    MapRegionClass::Create_Land_Regions(false);
}

void MapGeneratorClass::Make_Regions() {
    if (Settings.MapType != 3 && Settings.MapType != 4) return;
    MapRegionClass::Make_Ice_Regions();
    // Deletes the existing regions and numbers new ones from 0, so region pointers and IDs taken
    // before this call no longer hold.
    MapRegionClass::Make_Regions();
    Fixup_Cliff_Corners();
    Map.Build_All_Cliffs(0, -1);
#if TV2_EDITION_QM
    Fixup_Cliff_Edges();
#else
    Vary_Cliff_Runs();
#endif
}

// Stops at the first cell that cannot be expanded; changes made before it stay.
// MapRegionClass::Make_Regions uses the result to decide whether to connect its regions.
bool MapGeneratorClass::Expand_All_High_Ground() {
    Map.Set_Cursor_Shape(nullptr);
    bool result = true;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        result = Map.Expand_High_Ground(cell, -1);
        if (!result) break;
    }
    return result;
}

void MapGeneratorClass::Clear_Region_Cells(int region, int new_region, int level, IsometricTileType tile) {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(cell->CellID);
        if (record->Region != region) continue;
        record->Region = new_region;
        record->IsExpandable = false;
        cell->IsoTileTypeIndex = int(tile);
        cell->SubTileIndex = 0;
        // Here -1 stands for the base level, whereas MapRegionClass::Clear_Cells takes it as "keep
        // the height".
        cell->Level = static_cast<signed char>(level == -1 ? BaseLevel : level);
    }
}
