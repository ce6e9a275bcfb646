// The generator's regions: their list, their numbers, the on-map test and the random cell picks.
#include <cmath>

#include "display/mouse.h"
#include "foundation/debugline.h"
#include "foundation/fastmath.h"
#include "map/cell.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

DynamicVectorClass<MapRegionClass*> MapRegionClass::MapRegions;
int MapRegionClass::TotalCount = 0;

namespace {

// Declared after the list, so it ends first at exit and takes the regions with it.
bool RegionListLive = false;
struct RegionListGuard {
    RegionListGuard() { RegionListLive = true; }
    ~RegionListGuard() {
        // The flag drops only after the deletes, so the list still counts as live while the
        // regions' destructors take themselves out of it.
        MapRegionClass::Delete_All_Regions();
        RegionListLive = false;
    }
} RegionListAtExit;

} // namespace

bool MapRegionClass::Region_List_Live() {
    return RegionListLive;
}

namespace {

// A record whose position is (0,0) stands for a slot without a map cell, and the picks return the
// same value for "no cell".
bool Is_Origin(Cell const& cell) {
    return cell.X == 0 && cell.Y == 0;
}

int Slot_Count() {
    return MapCellStride * MapCellStride;
}

MapRegionClass::CellData* Random_Slot() {
    return MapRegionClass::Get_Cell_Data(int(Pick_Random_UInt(0, unsigned(Slot_Count() - 1))));
}

bool Is_Clear(Cell const& cell) {
    return Map[cell].Is_Tile_Clear();
}

// The unlimited picks would draw for ever without one acceptable record: refused before any draw.
template <class Accept> bool Has_Record(Accept accept, char const* what) {
    if (RMGCellData != nullptr) {
        for (int i = 0; i < Slot_Count(); i++) {
            if (accept(RMGCellData[i])) return true;
        }
    }
    Debug_Line("RMG: %s has no cell to pick\n", what);
    return false;
}

} // namespace

// ID is read from TotalCount before the body raises it, so numbers run from 0 since the last
// reset. Create_Region_From_Cell relies on this: it marks the records with TotalCount first and
// constructs the region afterwards.
MapRegionClass::MapRegionClass(Cell const& seed)
    : SpreadCells(nullptr), Neighbors(nullptr), ID(TotalCount), CellCount(0), Level(Map[seed].Level),
      IsWater(Map[seed].Is_Tile_With_Water()), SeedCell(seed), IsFinal(false), IsConnected(true),
      SplitCount(0), StartPoints(0), IsMerged(false), Bounds{0, 0, 0, 0} {
    Cells.Set_Growth_Step(100000);
    TotalCount++;
    MapRegions.Add(this);
}

MapRegionClass::~MapRegionClass() {
    delete SpreadCells;
    SpreadCells = nullptr;
    MapRegions.Delete(this);
    Cells.Clear();
}

void MapRegionClass::Delete_All_Regions() {
    TotalCount = 0;
    // Each destructor removes its own entry from the list. Going from the last entry down keeps
    // the remaining indices valid; going up would skip regions.
    for (int i = MapRegions.Count() - 1; i >= 0; i--) delete MapRegions[i];
}

// Searches by number and not by position, because the two part once a region is deleted. The -1 of
// an unowned record matches no region and gives null.
MapRegionClass* MapRegionClass::From_ID(int id) {
    for (int i = 0; i < MapRegions.Count(); i++) {
        if (MapRegions[i]->ID == id) return MapRegions[i];
    }
    return nullptr;
}

bool MapRegionClass::Is_On_Map(Cell const& cell) {
    return Inside_Diamond(cell);
}

// CellCount is only as fresh as the last call; claiming or handing over records does not update
// it.
void MapRegionClass::Recount_Cells() {
    CellCount = 0;
    if (RMGCellData == nullptr) return;
    for (int i = 0; i < Slot_Count(); i++) {
        if (RMGCellData[i].Region == ID && !Is_Origin(RMGCellData[i].Position)) CellCount++;
    }
}

// Draws slots until one has a map cell, so the number of random draws varies from call to call.
Cell MapRegionClass::Pick_Random_Map_Cell() {
    if (!Has_Record([](CellData const& r) { return !Is_Origin(r.Position); }, "the map")) return Cell{0, 0};
    for (;;) {
        CellData const* record = Random_Slot();
        if (!Is_Origin(record->Position)) return record->Position;
    }
}

Cell MapRegionClass::Pick_Random_Clear_Map_Cell() {
    for (int i = 0; i < 200; i++) {
        Cell const cell = Pick_Random_Map_Cell();
        // The origin means there is no map cell at all, so further tries would be useless.
        if (Is_Origin(cell)) return cell;
        if (Is_Clear(cell)) return cell;
    }
    // The result is dropped, but the draws still advance the random sequence; without them later
    // picks would come out differently.
    Pick_Random_Map_Cell();
    return Cell{0, 0};
}

Cell MapRegionClass::Pick_Random_Cell() {
    int const id = ID;
    if (!Has_Record([id](CellData const& r) { return r.Region == id && !Is_Origin(r.Position); },
                    "the region"))
        return Cell{0, 0};
    for (;;) {
        CellData const* record = Random_Slot();
        if (record->Region == ID && !Is_Origin(record->Position)) return record->Position;
    }
}

Cell MapRegionClass::Pick_Random_Clear_Cell() {
    for (int i = 0; i < 200; i++) {
        Cell const cell = Pick_Random_Cell();
        if (Is_Origin(cell)) return cell;
        if (Is_Clear(cell)) return cell;
    }
    Pick_Random_Cell();
    return Cell{0, 0};
}

// Looks at 99 random slots of the whole map, so it can return (0,0) although a fitting cell
// exists. It depends on the flags Mark_Interior_Cells has set for this region.
Cell MapRegionClass::Pick_Random_Clear_Interior_Cell() {
    if (RMGCellData == nullptr) return Cell{0, 0};
    for (int i = 0; i < 99; i++) {
        CellData const* record = Random_Slot();
        if (record->Region == ID && !Is_Origin(record->Position) && record->IsInterior &&
            Is_Clear(record->Position))
            return record->Position;
    }
    Random_Slot();
    return Cell{0, 0};
}

// A region of -1 accepts cells of whatever owner.
Cell MapRegionClass::Pick_Random_Clear_Cell_In_Zone(int zone, int region) {
    if (RMGCellData == nullptr) return Cell{0, 0};
    for (int i = 0; i < 99; i++) {
        CellData const* record = Random_Slot();
        if (Is_Origin(record->Position)) continue;
        if (Map.Get_Cell_Zone(&record->Position, MZoneType(0), false) != zone) continue;
        if (!Is_Clear(record->Position)) continue;
        if (region == -1 || record->Region == region) return record->Position;
    }
    Random_Slot();
    return Cell{0, 0};
}

double MapRegionClass::Get_Angle_Score(Cell const& origin, Cell const& cell, double angle) {
    int const dx = cell.X - origin.X;
    int const dy = cell.Y - origin.Y;
    double const distance = fastmath::sqrt(double(dx * dx + dy * dy));
    double direction = M_PI / 2;
    // When dx is zero the starting value stays, which avoids the division. The minus sign turns
    // the downward Y axis into upward angles.
    if (cell.X != origin.X) direction = fastmath::atan(double(-dy) / double(dx));
    // The arc tangent covers only the right half circle, so cells to the left are turned by half a
    // circle: a cell straight left gets pi.
    if (dx < 0) direction += M_PI;
    double deviation = std::fabs(direction - angle);
    while (deviation >= 2 * M_PI) deviation -= 2 * M_PI;
    // Folds the difference to the shorter way round: 1.5 pi becomes 0.5 pi.
    if (deviation > M_PI) deviation = 2 * M_PI - deviation;
    // Low scores go to near cells close to the wanted angle. A quarter turn off at distance 10
    // gives about 2.36 + 1.5, plus 2.5 times a fresh random fraction.
    return 1.5 * deviation + (2.5 * Random_Fraction() + 0.15 * distance);
}
