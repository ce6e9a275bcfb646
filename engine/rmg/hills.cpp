// The land's rolling relief (a smooth random height field pressed into the ground through the
// terrain deformation, then one-point spikes and pits flattened) and the green patches that grow
// from the green tiles already laid.
#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/smartdeform.h"

namespace {

unsigned short const UNSET_TILE = 0xFFFF;

// A record at 0,0 counts as a slot without a map cell; Generate_Hills and the seeding loop of
// Seed_Hill_Heights pass over it.
bool Is_Origin(Cell const& cell) {
    return cell.X == 0 && cell.Y == 0;
}

// Compares addresses, not contents, because one shared placeholder cell answers for every position
// off the map.
bool Is_Real(CellClass const& cell) {
    return &cell != &MapClass::Invalid_Cell();
}

// The four cells of the block whose shared point is the far corner of `first`.
bool Block_Of(CellClass& first, CellClass* (&block)[4]) {
    // The order runs around the shared point: first, x + 1, both + 1, y + 1. Slopes_Are matches
    // its four slopes by these positions, so the two must change together. At the map's edge the
    // result is false and the block must not be used.
    short const x = first.CellID.X;
    short const y = first.CellID.Y;
    block[0] = &first;
    block[1] = &Map[Cell{short(x + 1), y}];
    block[2] = &Map[Cell{short(x + 1), short(y + 1)}];
    block[3] = &Map[Cell{x, short(y + 1)}];
    return Is_Real(*block[1]) && Is_Real(*block[2]) && Is_Real(*block[3]);
}

bool Slopes_Are(CellClass* const (&block)[4], int a, int b, int c, int d) {
    return block[0]->SlopeIndex == a && block[1]->SlopeIndex == b && block[2]->SlopeIndex == c &&
           block[3]->SlopeIndex == d;
}

// The four cells lose tile and slope together. A spike is levelled at the height its cells already
// have (raise 0), while a pit comes up one level to meet the ground around it (raise 1).
void Flatten(CellClass* const (&block)[4], int raise) {
    for (CellClass* cell : block) {
        cell->IsoTileTypeIndex = UNSET_TILE;
        cell->SubTileIndex = 0;
        cell->SlopeIndex = 0;
        cell->Level = static_cast<signed char>(cell->Level + raise);
    }
}

// Reads SlopeIndex, so it has to follow the commit of the deform grid. Flattened cells get slope
// 0, which neither pattern contains, so changing blocks during the walk cannot make an overlapping
// block match again.
void Flatten_Spikes_And_Pits() {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        CellClass* block[4];
        if (!Block_Of(*cell, block)) continue;
        if (Slopes_Are(block, 5, 6, 7, 8)) {
            Flatten(block, 0);
        } else if (Slopes_Are(block, 11, 12, 9, 10)) {
            Flatten(block, 1);
        }
    }
}

FacingType const SIDES[4] = {FACING_N, FACING_E, FACING_S, FACING_W};

// Only the map's own cells are listed: the placeholder that stands for every cell off the map
// must never turn green.
void List_Clear_Sides(DynamicVectorClass<CellClass*>& list, CellClass const& cell) {
    // A clear cell beside several green ones is added once for each of them, which raises its
    // chance of being picked. The list is therefore not a set, and an entry may be green already
    // when its turn comes.
    for (FacingType side : SIDES) {
        CellClass& next = cell.Adjacent_Cell(side);
        if (Is_Real(next) && next.Is_Tile_Clear()) list.Add(&next);
    }
}

} // namespace

// The order matters: the anchors leave start heights and flags that the height pass reads, the
// grid is set up before any cell is moved, and the slopes are inspected only after the commit. The
// result of Seed_Hill_Heights is not needed, since an anchor left at 0.5 truncates to no movement
// on ground that still has its own level.
void MapGeneratorClass::Generate_Hills() {
    Seed_Hill_Anchors();
    Seed_Hill_Heights();
    Init_Deform_Grid_RMG();
    if (RMGCellData != nullptr && DeformPoints != nullptr) {
        int const count = MapRegionClass::Cell_Data_Count();
        for (int i = 0; i < count; i++) {
            MapRegionClass::CellData const& record = RMGCellData[i];
            if (Is_Origin(record.Position)) continue;
            CellClass& cell = Map[record.Position];
            // Taken once: what earlier records rippled into this cell's corners counts towards it.
            int const d =
                int(record.HillHeight + double(cell.Level) - double(Get_Deformed_Cell_Height(&cell)));
            if (d == 0) continue;
            // With HillHeight 2, Level 4 and a deformed height of 5, d is 1 and the cell goes up
            // one step; a negative d lowers it.
            int const dir = d > 0 ? 1 : -1;
            int const steps = d > 0 ? d : -d;
            // The movable corners are asked for again before each single step, because the step
            // before can change which ones they are.
            for (int n = 0; n < steps; n++)
                Deform_Cell_RMG(record.Position, dir, false, Get_Deformable_Cell_Corners(&cell, dir));
        }
    }
    Commit_Deform_Grid_RMG();
    Flatten_Spikes_And_Pits();
}

// Marks ground beside shores and cliffs that the height pass must not sink below 0 before its
// random draw. Must run first, as that pass reads both HillHeight and IsInviolate.
void MapGeneratorClass::Seed_Hill_Anchors() {
    if (RMGCellData == nullptr) return;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        bool const shore = cell->Is_Tile_Shore();
        if (!shore && !cell->Is_Tile_Cliff()) continue;
        // The search goes round from north and stops at the first clear neighbour on the map, so a
        // shore or cliff cell anchors at most one cell.
        for (int f = FACING_N; f < FACING_COUNT; f++) {
            CellClass& next = cell->Adjacent_Cell(FacingType(f));
            Cell const at = ::Adjacent_Cell(cell->CellID, FacingType(f));
            if (!MapRegionClass::Is_On_Map(at) || !next.Is_Tile_Clear()) continue;
            MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(at);
            if (record != nullptr) {
                if (shore) record->HillHeight = 0.5;
                record->IsInviolate = true;
            }
            break;
        }
    }
}

// Builds each height from the west, north and north-west records plus a bounded random step. The
// outcome depends on array order: a neighbour with a lower index gives its finished, unrounded
// value, a later one only its seed. Ruggedness 9 gives a roughness of 0.0225, below the limit, so
// nothing is changed and false comes back.
bool MapGeneratorClass::Seed_Hill_Heights() {
    double const r = double(Settings.Ruggedness);
    double const default_roughness = r * 0.0025;
    if (default_roughness < 0.025 || RMGCellData == nullptr || MapRegionClass::Cell_Data_Count() <= 0)
        return false;
    // Ruggedness 50 gives a default roughness of 0.125, a ceiling of 0.25 and a trend step of
    // 0.105.
    double const ceiling = r * 0.005;
    double const trend_step = r * 0.0001 + 0.1;
    int const count = MapRegionClass::Cell_Data_Count();
    for (int i = 0; i < count; i++) {
        MapRegionClass::CellData& record = RMGCellData[i];
        if (Is_Origin(record.Position)) continue;
        short const x = record.Position.X;
        short const y = record.Position.Y;
        record.HillSlope = 0.0;
        auto neighbour = [](Cell const& at) -> MapRegionClass::CellData const* {
            if (!MapRegionClass::Is_On_Map(at)) return nullptr;
            return MapRegionClass::Find_Cell_Data(at);
        };
        MapRegionClass::CellData const* nw = neighbour(Cell{short(x - 1), short(y - 1)});
        MapRegionClass::CellData const* w = neighbour(Cell{short(x - 1), y});
        MapRegionClass::CellData const* n = neighbour(Cell{x, short(y - 1)});
        double const base = nw != nullptr ? nw->HillHeight : 0.0;
        double trend;
        // A missing neighbour counts as height 0, supplies the default roughness and adds nothing
        // to the trend. With west 1.0, north 0.5, north-west 0.5 and an unseeded cell, the height
        // averages to 0.75 and the trend is 0.5, so the ground tends to keep rising.
        if (w != nullptr) {
            record.HillHeight += w->HillHeight;
            record.HillSlope = w->HillSlope;
            trend = w->HillHeight - base;
        } else {
            record.HillSlope = default_roughness;
            trend = 0.0;
        }
        if (n != nullptr) {
            record.HillHeight += n->HillHeight;
            record.HillSlope += n->HillSlope;
            trend += n->HillHeight - base;
        } else {
            record.HillSlope += default_roughness;
        }
        record.HillHeight *= 0.5;
        record.HillSlope *= 0.5;
        double const step = trend > 0.0 ? trend_step : trend < 0.0 ? -trend_step : 0.0;
        // Anchored cells restart from a very small slope, which tends to keep their final step
        // short.
        if (record.IsInviolate) {
            if (record.HillHeight < 0.0) record.HillHeight = 0.0;
            record.HillSlope = 0.0025;
        }
        // The bounds keep the new slope between 0 and the ceiling: slope 0.1 under ceiling 0.25
        // allows a change of -0.1 to 0.15. The result is the spread of the height draw below.
        record.HillSlope +=
            Sample_Truncated_Normal(0.0, 0.025, -record.HillSlope, ceiling - record.HillSlope);
        // These bounds hold the height within -2 to 2, and the mean is pulled inside them first.
        // At height 1.95 a step of 0.105 exceeds hi, so the mean becomes 0.05.
        double const lo = -2.0 - record.HillHeight;
        double const hi = 2.0 - record.HillHeight;
        double const mean = step < lo ? lo : step > hi ? hi : step;
        record.HillHeight += Sample_Truncated_Normal(mean, record.HillSlope, lo, hi);
    }
    // Rounding waits for its own pass because neighbours build on the fractions. Halves go away
    // from zero: 1.5 becomes 2, -1.5 becomes -2 and 0.4 becomes 0.
    for (int i = 0; i < count; i++) {
        double& v = RMGCellData[i].HillHeight;
        if (v < 0.0) {
            v = double(int(v - 0.5));
        } else if (v > 0.0) {
            v = double(int(v + 0.5));
        }
    }
    return true;
}

void MapGeneratorClass::Scatter_Green_Tiles() {
    DynamicVectorClass<CellClass*> list;
    list.Set_Growth_Step(10000);
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (cell->Is_Tile_Clear_To_Green_LAT()) List_Clear_Sides(list, *cell);
    }
    if (list.Count() < 3) return;
    // The number of picks is fixed from the starting list, 10 entries giving 3 and 3000 or more
    // giving 1000, although the list grows meanwhile.
    int picks = list.Count() / 3;
    if (picks > 1000) picks = 1000;
    for (int i = 0; i < picks && list.Count() > 0; i++) {
        int const k = int(Pick_Random_UInt(0, unsigned(list.Count() - 1)));
        CellClass* cell = list[k];
        list.Delete_Index(k);
        cell->IsoTileTypeIndex = IsometricTileTypeClass::GreenTile;
        // Listing the new cell's own clear sides is what lets a patch spread beyond the first
        // ring.
        List_Clear_Sides(list, *cell);
    }
}

// Turns only the region's clear cells green and leaves its other tiles alone. Returns 1 even when
// no cell matched.
int MapGeneratorClass::Green_Region_Tiles(int region) {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (Get_Cell_Data_Region(cell->CellID) == region && cell->Is_Tile_Clear())
            cell->IsoTileTypeIndex = IsometricTileTypeClass::GreenTile;
    }
    return 1;
}
