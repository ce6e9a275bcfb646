// The bare ground's variety, late in the generation: rough, sand and green patches, forests and a
// scatter of rocks on temperate maps; rough patches and forests on snow.
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "foundation/fastmath.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/pqueue.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "rmg/fills.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace {

// Covers open ground with tile patches, forests and rocks, in two stages. The seeding methods
// first write chances into the per-cell records, and the generating methods later roll against
// them. Patches and forests both grow outward from a start through a priority queue, ordered by a
// distance with random noise added. Marks in the same records keep a cell from being queued twice,
// and patches need theirs cleared beforehand. The draws come from one random sequence, so changing
// their number or order changes the rest of the map.
int const MAX_FORESTS = 100;
// A forest of 25 trees may queue 625 cells, which bounds its search when little of the ground
// takes a tree.
int const FOREST_NODES_PER_TREE = 25;
// This and the next constant each start a run of five overlays: 168 to 172 on sand, 173 to 177 on
// clear or green ground.
int const SAND_ROCKS = 168;
int const CLEAR_ROCKS = 173;

// Both 0 and 1 can come out. Callers compare with a strict less-than, so a chance of 0 never
// succeeds.
double Dressing_Fraction() {
    return double(unsigned(RMGRandom())) / 4294967295.0;
}

// A cell without a record counts as unprotected; callers that go on to use the record test for it
// themselves.
bool Is_Ground_Inviolate(Cell const& cell) {
    MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(cell);
    return record != nullptr && record->IsInviolate;
}

// Clear, flat, bare and unprotected: ground a patch may start on.
bool May_Start_Patch(CellClass const& cell) {
    return cell.Is_Tile_Clear() && cell.SlopeIndex == 0 && cell.OverlayTypeIndex == -1 &&
           cell.OccupierPtr == nullptr && !Is_Ground_Inviolate(cell.CellID);
}

// Walks the map with its one shared iterator, so it must not be called from inside another such
// walk.
void Fixup_All_Transitions() {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) cell->Fixup_LAT();
}

} // namespace

// Removes the marks of earlier growth, which would otherwise stop a new one using the same number.
// It restarts the map's shared iterator, so call it before a walk begins and not during one.
void Clear_Map_Spreads() {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cell->CellID))
            record->Spread = 0;
    }
}

// False means that nothing was planted, so callers can leave the tree out of their count. A
// missing type is reported once per name.
bool Plant_Named_Tree(char const* name, Cell const& cell) {
    int const index = TerrainTypeClass::From_Name(name);
    if (index < 0 || index >= TerrainTypes.Count() || TerrainTypes[index] == nullptr) {
        static std::set<std::string> said;
        if (said.insert(name).second)
            std::fprintf(stderr, "rmg: no terrain type %s; its trees are skipped\n", name);
        return false;
    }
    new TerrainClass(TerrainTypes[index], cell);
    return true;
}

// Width 3, vegetation 50 and a maximum of 400 give 1.0 * 0.5 * 400 = 200 trees. The fraction is
// cut off, and a result below 1 grows no forest.
int Forest_Budget(int width, int vegetation, int max_trees) {
    return int((double(width) * 0.1 + 0.7) * (double(vegetation) * 0.01) * double(max_trees));
}

// The noise of 0 to 5 makes edges ragged: a cell 3 across and 4 down scores between 5 and 10. Each
// call uses up one random number, so a cell's score is taken once, when it is queued.
float MapGeneratorClass::Get_Forest_Score(Cell const& start, Cell const& cell) const {
    int const dx = cell.X - start.X;
    int const dy = cell.Y - start.Y;
    return float(fastmath::sqrt(double(dx * dx + dy * dy)) + 5.0 * Dressing_Fraction());
}

void MapGeneratorClass::Seed_Vegetation() {
    if (RMGCellData == nullptr) return;
    // A vegetation setting of 50 gives 0.01, or one cell in a hundred starting a rough patch; near
    // a shore it is ten times that.
    double const plain = double(Settings.Vegetation) * 0.01 * 0.02;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        Cell const at = cell->CellID;
        // A shore cell sets the chances of the 5 by 5 block around it. It overwrites what plain
        // cells wrote earlier, while the test further down keeps plain cells from overwriting it,
        // so the result does not depend on the order of the walk.
        if (cell->Is_Tile_Shore()) {
            for (int y = at.Y - 2; y <= at.Y + 2; y++) {
                for (int x = at.X - 2; x <= at.X + 2; x++) {
                    Cell const near{short(x), short(y)};
                    if (!MapRegionClass::Is_On_Map(near)) continue;
                    MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(near);
                    if (record == nullptr) continue;
                    record->RoughChance = 10.0 * plain;
                    record->GreenChance = 0.0;
                    record->SandChance = 0.005;
                }
            }
            continue;
        }
        MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(at);
        // A sand chance other than 0 means the cell is already seeded, by a nearby shore or by an
        // earlier run. The records must therefore start at 0 for the plain chances to be written.
        if (record == nullptr || record->SandChance != 0.0) continue;
        record->RoughChance = plain;
        record->GreenChance = 0.005;
        record->SandChance = 0.005;
    }
}

// Gives the same chances to shore and inland cells. SandChance is the one
// Generate_Arctic_Vegetation rolls against, and there it starts rough patches.
void MapGeneratorClass::Seed_Arctic_Vegetation() {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cell->CellID);
        if (record == nullptr) continue;
        record->GreenChance = 0.001;
        record->SandChance = 0.005;
    }
}

// Takes the lowest-scored queued cell `count` times, gives it the tile and queues its fitting
// neighbours. The start itself is not tested for fitness, so the caller must do that. `mark` must
// differ from marks left by earlier patches, and `pavement` lets the patch run over paved cells
// too.
void MapGeneratorClass::Place_Tile_Patch(CellClass* start, int tile, int count, int mark, bool pavement) {
    if (start == nullptr || count < 1 || RMGCellData == nullptr) return;
    // A theater without the tile keeps its ground; the size was drawn all the same.
    if (tile < 0 || !Is_Valid_Tile_Type(tile)) return;
    Cell const origin = start->CellID;
    if (MapRegionClass::Find_Cell_Data(origin) == nullptr) return;
    // The pool has a fixed size, so nodes keep their address while they are queued. A patch of 20
    // cells gets 200 nodes.
    int const pool_size = 10 * count;
    std::unique_ptr<CellNode[]> pool(new CellNode[size_t(pool_size)]);
    PriorityQueueClass<CellNode> queue(pool_size);
    int used = 0;
    pool[used] = CellNode{origin, 0.0f};
    MapRegionClass::CellData::Set_Spread(origin, mark);
    queue.Insert(pool[used++]);
    for (int taken = 0; taken < count; taken++) {
        CellNode const* node = queue.Extract_Min();
        // Enclosed ground can run out first; the patch then stays smaller than asked.
        if (node == nullptr) break;
        Cell const here = node->Position;
        Map[here].IsoTileTypeIndex = tile;
        for (int facing = 0; facing < 8; facing++) {
            Cell const next = ::Adjacent_Cell(here, FacingType(facing));
            if (!MapRegionClass::Is_On_Map(next)) continue;
            MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(next);
            CellClass const& cell = Map[next];
            if (record == nullptr || record->Spread == mark) continue;
            bool const ground = cell.Is_Tile_Clear() ||
                                (pavement && (cell.Is_Tile_Pavement() || cell.Is_Tile_Misc_Pavement()));
            if (!ground || cell.SlopeIndex != 0 || cell.OverlayTypeIndex != -1 || cell.OccupierPtr != nullptr)
                continue;
            // With no room left the neighbour is skipped unmarked, so another cell of the patch
            // may offer it again later.
            if (used >= pool_size || queue.Count + 1 >= queue.Size) continue;
            pool[used] = CellNode{next, Get_Forest_Score(origin, next)};
            // Marked on queueing, not on taking: up to eight neighbours could otherwise queue the
            // same cell.
            record->Spread = mark;
            queue.Insert(pool[used++]);
        }
    }
}

// Returns the trees actually planted, which may be fewer than asked. `density` is the chance that
// a fitting cell gets a tree. Unlike a patch, a forest also spreads across cells that can't hold
// one, so it can pass around or over obstacles. The visited flags are not cleared here, which
// keeps later forests from spreading over the same cells.
int MapGeneratorClass::Place_Forest(CellClass const* start, int trees, double density) {
    if (start == nullptr || trees < 1 || RMGCellData == nullptr) return 0;
    Cell const origin = start->CellID;
    // No clear cell was found for the start: nothing grows off the map.
    if (!MapRegionClass::Is_On_Map(origin) || MapRegionClass::Find_Cell_Data(origin) == nullptr) return 0;
    int const pool_size = FOREST_NODES_PER_TREE * trees;
    std::unique_ptr<CellNode[]> pool(new CellNode[size_t(pool_size)]);
    PriorityQueueClass<CellNode> queue(pool_size);
    int used = 0;
    pool[used] = CellNode{origin, 0.0f};
    MapRegionClass::Find_Cell_Data(origin)->IsForestVisited = true;
    queue.Insert(pool[used++]);
    CellNode const* node = queue.Extract_Min();
    int placed = 0;
    // Ends on the wanted count, an empty queue or a spent pool, whichever comes first; cells still
    // queued when the pool is spent are not tried.
    while (placed < trees && node != nullptr && used < pool_size) {
        Cell const here = node->Position;
        CellClass const& cell = Map[here];
        // The draw stands last, so a cell that fails the ground tests uses no random number.
        if (cell.Is_Tile_Clear() && cell.OccupierPtr == nullptr && cell.OverlayTypeIndex == -1 &&
            cell.Land != LAND_ROCK && Dressing_Fraction() < density) {
            unsigned const k = Pick_Random_UInt(1, 25);
            char name[16];
            // Tens and units are written apart to keep two digits: 7 gives TREE07 and 25 gives
            // TREE25.
            std::snprintf(name, sizeof name, "TREE%u%u", k / 10, k % 10);
            if (Plant_Named_Tree(name, here)) placed++;
        }
        for (int facing = 0; facing < 8 && used < pool_size; facing++) {
            Cell const next = ::Adjacent_Cell(here, FacingType(facing));
            if (!MapRegionClass::Is_On_Map(next)) continue;
            MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(next);
            if (record == nullptr || record->IsForestVisited || record->IsInviolate) continue;
            pool[used] = CellNode{next, Get_Forest_Score(origin, next)};
            record->IsForestVisited = true;
            queue.Insert(pool[used++]);
        }
        node = queue.Extract_Min();
    }
    return placed;
}

namespace {

// Spends the tree budget on forests of 10 to 35 trees, charging what was really planted. A forest
// that plants nothing costs nothing, so MAX_FORESTS is what ends the loop on a map without room.
// The last forest may overrun the budget, as its size is not cut to what is left.
void Grow_Forests(MapGeneratorClass& generator) {
    MapSeedClass const& settings = generator.Settings;
    int budget = Forest_Budget(settings.Width, settings.Vegetation, generator.MaxTrees);
    for (int forest = 0; forest < MAX_FORESTS && budget >= 1; forest++) {
        Cell const start = MapRegionClass::Pick_Random_Clear_Map_Cell();
        double const trees = Sample_Truncated_Normal(25.0, 10.0, 10.0, 35.0);
        double const density = Sample_Truncated_Normal(0.2, 0.1, 0.05, 0.4);
        CellClass const* cell = &Map[start];
        budget -=
            generator.Place_Forest(cell == &MapClass::Invalid_Cell() ? nullptr : cell, int(trees), density);
    }
}

} // namespace

void MapGeneratorClass::Generate_Vegetation() {
    if (RMGCellData == nullptr) return;
    Clear_Map_Spreads();
    // The three means are drawn once per map, so patches of one kind share a typical size while
    // each patch still varies between 4 and 80 cells.
    double const rough_mean = Pick_Random_UInt(20, 40);
    double const sand_mean = Pick_Random_UInt(20, 40);
    double const green_mean = Pick_Random_UInt(20, 40);
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!May_Start_Patch(*cell)) continue;
        MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(cell->CellID);
        if (record == nullptr) continue;
        // Distinct for each cell while X stays below 512: cell (10, 2) gives 2 * 512 + 10 = 1034.
        int const mark = cell->CellID.Y * 512 + cell->CellID.X;
        int tile = -1;
        double size = 0.0;
        // The kinds are rolled in turn with a new draw each, so sand is tried only where rough
        // failed, and green only where both did.
        if (Dressing_Fraction() < record->RoughChance) {
            tile = IsometricTileTypeClass::RoughTile;
            size = Sample_Truncated_Normal(rough_mean, 20.0, 4.0, 80.0);
        } else if (Dressing_Fraction() < record->SandChance) {
            tile = IsometricTileTypeClass::SandTile;
            size = Sample_Truncated_Normal(sand_mean, 20.0, 4.0, 80.0);
        } else if (Dressing_Fraction() < record->GreenChance) {
            tile = IsometricTileTypeClass::GreenTile;
            size = Sample_Truncated_Normal(green_mean, 20.0, 4.0, 80.0);
        } else {
            continue;
        }
        // The iterator's walk is the map's own; a patch only changes tiles.
        Place_Tile_Patch(cell, tile, int(size), mark, false);
    }
    // Waits until the last patch is laid, as later patches change the tiles around earlier ones.
    // It also restarts the iterator, which is free again here.
    Fixup_All_Transitions();
    Grow_Forests(*this);

    // At most one rock per 200 cells: a map of 8,000 cells draws a number from 0 to 40.
    int const most = Map_Cell_Count() / 200;
    unsigned const wanted = Pick_Random_UInt(0, unsigned(most > 0 ? most : 0));
    unsigned tries = 0;
    unsigned counted = 0;
    // Five tries per wanted rock bound the loop on a map already full of overlays, since an
    // occupied pick uses a try without counting.
    while (tries < 5 * wanted && counted < wanted) {
        tries++;
        Cell const at = MapRegionClass::Pick_Random_Map_Cell();
        CellClass& cell = Map[at];
        if (cell.OverlayTypeIndex != -1) continue;
        if (cell.Is_Tile_Clear_To_Sand_LAT()) {
            cell.OverlayTypeIndex = SAND_ROCKS + int(Pick_Random_UInt(0, 4));
        } else if (cell.Is_Tile_Clear() || cell.Is_Tile_Clear_To_Green_LAT()) {
            cell.OverlayTypeIndex = CLEAR_ROCKS + int(Pick_Random_UInt(0, 4));
        }
        cell.OverlayData = 0;
        cell.Recalc_Attributes(-1);
        counted++;
    }
}

// Rolls once per cell for a single kind of patch, 4 to 60 cells in size, and scatters no rocks.
// Seed_Arctic_Vegetation must have set the chances first.
void MapGeneratorClass::Generate_Arctic_Vegetation() {
    if (RMGCellData == nullptr) return;
    Clear_Map_Spreads();
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!cell->Is_Tile_Clear() || cell->SlopeIndex != 0 || Is_Ground_Inviolate(cell->CellID)) continue;
        MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(cell->CellID);
        if (record == nullptr || !(Dressing_Fraction() < record->SandChance)) continue;
        double const size = Sample_Truncated_Normal(20.0, 15.0, 4.0, 60.0);
        Place_Tile_Patch(cell, IsometricTileTypeClass::RoughTile, int(size),
                         cell->CellID.Y * 512 + cell->CellID.X, false);
    }
    Fixup_All_Transitions();
    Grow_Forests(*this);
}
