// The players' start points: the reachable land split into zone regions, the players shared out by
// region size, start cells spread by farthest-point sampling, and protected ground around each.
#include "rmg/starts.h"

#include <memory>

#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/index.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/pqueue.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace {

// Cells a start protects, and the nodes its fill may use on the way.
int const INVIOLATE_CELLS = 400;
int const INVIOLATE_POOL = 800;

double Start_Distance(Cell const& a, Cell const& b) {
    int const dx = a.X - b.X;
    int const dy = a.Y - b.Y;
    return fastmath::sqrt(double(dx * dx + dy * dy));
}

bool Joins_Zone(Cell const& cell, MZoneType mzone, int zone) {
    return Map[cell].Passability == 0 && Map.Get_Cell_Zone(&cell, mzone, false) == zone;
}

// The regions in the order the players are shared out: largest first, equal sizes by number.
DynamicVectorClass<MapRegionClass*> Regions_By_Size() {
    DynamicVectorClass<MapRegionClass*> ordered;
    int const count = MapRegionClass::MapRegions.Count();
    IndexClass<long long, MapRegionClass*> index;
    for (int i = 0; i < count; i++) {
        MapRegionClass* region = MapRegionClass::MapRegions[i];
        index.Add_Index(Start_Order_Key(region->ID, region->CellCount, count), region);
    }
    for (int i = 0; i < index.Count(); i++) ordered.Add(index.Fetch_By_Position(i));
    return ordered;
}

} // namespace

int Minimum_Zone_Region_Size(int width, int height) {
    double const size = double(width) * double(height) * 0.03;
    if (size <= 400.0) return 400;
    return int(size);
}

long long Start_Order_Key(int id, int cells, int regions) {
    // Wide: a map of a few thousand specks of land would wrap a 32-bit key and lose the order.
    return (long long)id + (500000LL - cells) * (long long)regions;
}

void Share_Start_Points(int const* cells, int* shares, int count, int players) {
    long long total = 0;
    for (int i = 0; i < count; i++) total += cells[i];
    long long running = 0;
    int given = 0;
    for (int i = 0; i < count; i++) {
        running += cells[i];
        int share = players - given;
        if (i + 1 < count) share = int(double(running) / double(total) * players + 0.5 - given);
        shares[i] = share;
        given += share;
    }
}

int Region_First_Start(MapRegionClass const* region) {
    int first = 0;
    for (int i = 0; i < MapRegionClass::MapRegions.Count(); i++) {
        MapRegionClass const* other = MapRegionClass::MapRegions[i];
        if (other == region) continue;
        if (other->CellCount > region->CellCount ||
            (other->CellCount == region->CellCount && other->ID < region->ID))
            first += other->StartPoints;
    }
    return first;
}

#if TV2_EDITION_QM
void Create_Zone_Region(CellClass* seed, MZoneType mzone, int zone) {
#else
void MapRegionClass::Create_Zone_Region(CellClass* seed, MZoneType mzone, int zone) {
#endif
    if (seed == nullptr || RMGCellData == nullptr) return;
    MapRegionClass* region = new MapRegionClass(seed->CellID);
    int const id = region->ID;
    DynamicVectorClass<Cell> stack;
    stack.Set_Growth_Step(20000);
    MapRegionClass::CellData::Set_Spread(seed->CellID, id);
    stack.Add(seed->CellID);
    while (stack.Count() > 0) {
        Cell const here = stack[stack.Count() - 1];
        stack.Delete_Index(stack.Count() - 1);
        MapRegionClass::CellData::Set_Region(here, id);
        region->CellCount++;
        region->Cells.Add(here);
        for (int facing = 0; facing < 8; facing++) {
            Cell const next = ::Adjacent_Cell(here, FacingType(facing));
            if (!MapRegionClass::Is_On_Map(next)) continue;
            MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(next);
            if (record == nullptr || record->Spread != -1 || !Joins_Zone(next, mzone, zone)) continue;
            record->Spread = id;
            stack.Add(next);
        }
    }
}

#if TV2_EDITION_QM
void Create_Zone_Regions(MZoneType mzone, int zone) {
#else
void MapRegionClass::Create_Zone_Regions(MZoneType mzone, int zone) {
#endif
    if (RMGCellData != nullptr) {
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            RMGCellData[i].Region = -1;
            RMGCellData[i].Spread = -1;
        }
    }
    MapRegionClass::Delete_All_Regions();
    // Without zone tables every cell answers -1; a zone that failed to build seeds nothing.
    if (zone < 0 || RMGCellData == nullptr) return;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        Cell const at = cell->CellID;
        if (!MapRegionClass::Is_On_Map(at)) continue;
        MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(at);
        if (record == nullptr || record->Region != -1 || !Joins_Zone(at, mzone, zone)) continue;
        Create_Zone_Region(cell, mzone, zone);
    }
}

DynamicVectorClass<Cell>* MapRegionClass::Pick_Spread_Cells(DynamicVectorClass<Cell>& candidates) {
    MapSeedClass const& settings = RandomMapGen.Settings;
    int const n = candidates.Count();
    int const players = settings.NumPlayers > 0 ? settings.NumPlayers : 1;
    int const wanted = int((double(settings.VerditeLayout) * 0.01 * 12.0 / players + 2.0) * StartPoints);
    int limit = n;
    if (StartPoints > 0) {
        if (wanted != 0 && wanted < n) limit = wanted;
    } else if (n == 0) {
        return nullptr;
    }

    auto* picks = new DynamicVectorClass<Cell>;
    picks->Set_Growth_Step(10);
    if (n <= 1) {
        if (n == 1) picks->Add(candidates[0]);
        return picks;
    }
    int first = 0;
    double farthest = -1.0;
    for (int i = 0; i < n; i++) {
        for (int j = i + 1; j < n; j++) {
            double const d = Start_Distance(candidates[i], candidates[j]);
            if (d > farthest) {
                farthest = d;
                first = i;
            }
        }
    }
    picks->Add(candidates[first]);
    while (picks->Count() < limit) {
        int best = 0;
        double best_value = -1.0;
        for (int i = 0; i < n; i++) {
            double nearest = 9999999.0;
            for (int k = 0; k < picks->Count(); k++) {
                double const d = Start_Distance(candidates[i], (*picks)[k]);
                if (d < nearest) nearest = d;
            }
            if (nearest > best_value) {
                best_value = nearest;
                best = i;
            }
        }
        picks->Add(candidates[best]);
    }
    return picks;
}

#if TV2_EDITION_QM
void MapRegionClass::Pick_Start_Points(int first) {
#else
void MapRegionClass::Place_Start_Points(int first) {
#endif
    TRect<int> const& local = Map.LocalSize;
    TRect<int> const allowed{local.X + 4, local.Y + 4, local.Width - 8, local.Height - 8};
    int const target = int(Pick_Random_UInt(0, 2)) + 15 * StartPoints;
    DynamicVectorClass<Cell> candidates;
    for (int attempt = 0; attempt < 300 && candidates.Count() < target && Cells.Count() > 0; attempt++) {
        Cell const cell = Cells[int(Pick_Random_UInt(0, unsigned(Cells.Count() - 1)))];
        TRect<int> const area{cell.X - 3, cell.Y - 3, 6, 6};
        if (RandomMapGen.Can_Place_Paved_Road(area, false, false) && Map.In_Area_Radar(allowed, cell, true))
            candidates.Add(cell);
    }
    DynamicVectorClass<Cell>* picks = Pick_Spread_Cells(candidates);
    if (picks == nullptr) return;
#if TV2_EDITION_QM
    for (Cell& recorded : Scen->RandomStartCells) recorded = CELL_NONE;
#endif
    // Too few candidates: the players past the picks get their start from the game's own draw.
    int const placed = StartPoints < picks->Count() ? StartPoints : picks->Count();
    for (int i = 0; i < placed; i++) {
        Cell const cell = (*picks)[i];
        if (first + i >= 0 && first + i < ScenarioClass::WAYPOINT_COUNT) Scen->Set_Waypoint(first + i, cell);
        Map[cell].Flags |= CellClass::FLAG_WAYPOINT;
#if TV2_EDITION_QM
        if (i < ScenarioClass::START_POINT_COUNT) Scen->RandomStartCells[i] = cell;
#endif
    }
    auto* spread = new DynamicVectorClass<Cell>;
    spread->Set_Growth_Step(10);
    for (int i = placed; i < picks->Count(); i++) spread->Add((*picks)[i]);
    delete picks;
    delete SpreadCells;
    SpreadCells = spread;
}

bool Generate_Starting_Points() {
    MapSeedClass const& settings = RandomMapGen.Settings;
    int const minimum = Minimum_Zone_Region_Size(Map.LocalSize.Width, Map.LocalSize.Height);
    int const largest = Map.Zone_Reset();
    MZoneType const mzone = settings.MapType <= 2 ? MZONE_AMPHIBIOUS : MZONE_NORMAL;
    int zone = -1;
    if (largest >= 0 && Map.MovementZoneTables[mzone] != nullptr && largest < Map.ZoneCount)
        zone = Map.MovementZoneTables[mzone][largest];
#if TV2_EDITION_QM
    Create_Zone_Regions(mzone, zone);
#else
    MapRegionClass::Create_Zone_Regions(mzone, zone);
#endif
    for (int i = MapRegionClass::MapRegions.Count() - 1; i >= 0; i--) {
        if (MapRegionClass::MapRegions[i]->CellCount < minimum) delete MapRegionClass::MapRegions[i];
    }

    DynamicVectorClass<MapRegionClass*> ordered = Regions_By_Size();
    int const count = ordered.Count();
    if (count > 0) {
        std::unique_ptr<int[]> cells(new int[size_t(count)]);
        std::unique_ptr<int[]> shares(new int[size_t(count)]);
        for (int i = 0; i < count; i++) cells[i] = ordered[i]->CellCount;
        Share_Start_Points(cells.get(), shares.get(), count, settings.NumPlayers);
        for (int i = 0; i < count; i++) ordered[i]->StartPoints = shares[i];
    }
    int waypoint = 0;
    for (int i = 0; i < count; i++) {
#if TV2_EDITION_QM
        ordered[i]->Pick_Start_Points(waypoint);
#else
        ordered[i]->Place_Start_Points(waypoint);
#endif
        waypoint += ordered[i]->StartPoints;
    }
    if (settings.MapType == 0) {
        for (int i = 0; i < count; i++) {
            if (ordered[i]->StartPoints != 0) continue;
            double const chance = double(unsigned(RMGRandom())) / 4294967295.0;
            if (chance >= 0.5) continue;
#if TV2_EDITION_QM
            ordered[i]->Place_Neutral_Building();
#else
            ordered[i]->Place_Neutral_Tech_Building();
#endif
        }
    }
#if TV2_EDITION_QM
    Record_Random_Map_Start_Positions();
#endif
    return true;
}

bool MapGeneratorClass::Init_Start_Points() {
    if (RMGCellData == nullptr || Scen == nullptr) return true;
    std::unique_ptr<CellNode[]> pool(new CellNode[INVIOLATE_POOL]);
    PriorityQueueClass<CellNode> queue(INVIOLATE_POOL);
    for (int player = 0; player < Settings.NumPlayers && player < ScenarioClass::WAYPOINT_COUNT; player++) {
        // A player the generator found no start for has none to protect.
        if (!Scen->Is_Valid_Waypoint(player)) continue;
        Cell const start = Scen->Get_Waypoint_Cell(player);
        if (MapRegionClass::Find_Cell_Data(start) == nullptr) continue;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cell->CellID))
                record->Spread = 0;
        }
        queue.Clear();
        int used = 0;
        pool[used] = CellNode{start, 0.0f};
        MapRegionClass::CellData::Set_Spread(start, player + 1);
        queue.Insert(pool[used++]);
        for (int taken = 0; taken < INVIOLATE_CELLS; taken++) {
            CellNode* node = queue.Extract_Min();
            if (node == nullptr) break;
            Cell const here = node->Position;
            MapRegionClass::CellData::Set_Inviolate(here);
            for (int facing = 0; facing < 8; facing++) {
                Cell const next = ::Adjacent_Cell(here, FacingType(facing));
                if (!MapRegionClass::Is_On_Map(next)) continue;
                MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(next);
                if (record == nullptr || record->Spread != 0 || !Map[next].Is_Tile_Clear()) continue;
                if (used >= INVIOLATE_POOL || queue.Count + 1 >= queue.Size) continue;
                pool[used] = CellNode{next, float(Start_Distance(start, next))};
                record->Spread = player + 1;
                queue.Insert(pool[used++]);
            }
        }
    }
    return true;
}
