// Terraces: every dry region above the size limit is carved into pieces one cliff above or below
// their neighbours; pieces too small for a terrace of their own join their largest dry neighbour.
#include <cmath>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/pqueue.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace region_split {

// Every cell of the piece moves by `shift` levels, in 8-bit arithmetic. The map cells numbered
// for a piece are exactly those of its list, so the list stands for a scan of the map.
void Shift_Levels(MapRegionClass const* piece, int shift) {
    if (shift == 0) return;
    for (int i = 0; i < piece->Cells.Count(); i++) {
        CellClass& cell = Map[piece->Cells[i]];
        // The cast wraps past the signed char range: a cell at 126 shifted by 4 comes out as -126.
        // Shifting instead of assigning keeps the height differences between the piece's own
        // cells.
        cell.Level = static_cast<signed char>(cell.Level + shift);
    }
}

// The levels a piece may take between neighbours spanning [low, high] (both -1 without one).
std::vector<int> Candidate_Levels(int low, int high, bool terraces) {
    std::vector<int> levels;
    // Between level neighbours the piece goes one cliff of 4 up or down, but below 4 just up and
    // from 8 just down: neighbours at 5 give 1 and 9, at 8 give 4. The -1 pair of a piece without
    // neighbours also lands here and gives 3.
    if (high == low) {
        if (high < 4) {
            levels.push_back(high + 4);
        } else if (high < 8) {
            levels.push_back(high - 4);
            levels.push_back(high + 4);
        } else {
            levels.push_back(high - 4);
        }
    } else if (high - low == 4) {
        // The neighbours are already a cliff apart, so the piece sits level with one extreme and
        // one cliff from the other.
        levels.push_back(high);
        levels.push_back(low);
    } else if (high - low == 8) {
        // The midpoint is the one level 4 away from both extremes: 2 and 10 give 6. A span other
        // than 0, 4 or 8 leaves the list empty.
        levels.push_back((low + high) / 2);
    }
    // Level 0 is not offered on these maps, so between neighbours at 4 the choice of 0 or 8
    // shrinks to 8.
    if (terraces) {
        std::vector<int> kept;
        for (int level : levels)
            if (level != 0) kept.push_back(level);
        levels = kept;
    }
    return levels;
}

// Inside the terrace pass every split leaves every Spread at -1 and nothing else writes one
// before the next split, which then need not clear the whole array again.
bool InIcePass = false;
bool SpreadsClear = false;

} // namespace region_split

// The lists, counts and bounds are rebuilt from the shared cell array first, because Split_Region
// works from Cells and CellCount and not from the map.
void MapRegionClass::Make_Ice_Regions() {
    for (int i = 0; i < MapRegions.Count(); i++) {
        MapRegionClass* region = MapRegions[i];
        region->Cells.Clear();
        region->CellCount = 0;
        // Zero width marks bounds that hold no cell yet; the first cell found replaces the
        // placeholder corner.
        region->Bounds = TRect<int>{9999, 9999, 0, 0};
    }
    if (RMGCellData != nullptr) {
        for (int i = MapRegionClass::Cell_Data_Count() - 1; i >= 0; i--) {
            CellData const& record = RMGCellData[i];
            if (!Is_On_Map(record.Position)) continue;
            int const r = record.Region;
            // Numbers equal list positions here; a number past the list has no region to count in.
            if (r < 0 || r >= MapRegions.Count()) continue;
            MapRegionClass* region = MapRegions[r];
            region->CellCount++;
            region->Cells.Add(record.Position);
            TRect<int>& b = region->Bounds;
            int const x = record.Position.X;
            int const y = record.Position.Y;
            if (b.Width == 0) {
                b.X = x;
                b.Y = y;
                b.Width = 1;
                b.Height = 1;
            }
            // Width has to grow before X moves, since it is worked out from the old X. Bounds at X
            // 10 and width 4 that meet x = 8 become width 6 at X 8, still ending at column 13.
            if (b.X + b.Width <= x) b.Width = x - b.X + 1;
            if (x < b.X) {
                b.Width = b.Width + b.X - x;
                b.X = x;
            }
            if (b.Y + b.Height <= y) b.Height = y - b.Y + 1;
            if (y < b.Y) {
                b.Height = b.Height + b.Y - y;
                b.Y = y;
            }
        }
    }
    int const limit = Region_Size_Limit();
    region_split::InIcePass = true;
    region_split::SpreadsClear = false;
    int i = 0;
    while (i < MapRegions.Count()) {
        MapRegionClass* region = MapRegions[i++];
        if (region->IsFinal || region->IsWater) continue;
        if (region->CellCount <= limit) {
            region->IsFinal = true;
        } else if (region->Split_Region()) {
            delete region;
            // The split may have deleted merged regions besides this one, so the scan starts over
            // instead of trusting its old position. Regions already final are passed over at once.
            i = 0;
        }
    }
    region_split::InIcePass = false;
}

int MapRegionClass::Region_Size_Limit() {
    // RegionSize 50 on a 100 by 100 map gives 0.3 * 10000 * 2 = 6000 cells; RegionSize 0 still
    // gives 1000.
    double const limit = (double(RandomMapGen.Settings.RegionSize) * 0.005 + 0.05) *
                         double(RandomMapGen.MapWidth) * double(RandomMapGen.MapHeight) * 2.0;
    return int(limit);
}

// Grows one patch inside the region, numbers the connected pieces of the patch and of the
// remainder, then gives each a level or merges it. False comes back just for a region already
// final. After true the cells belong to other regions and the caller must delete this one.
bool MapRegionClass::Split_Region() {
    if (IsFinal) return false;
    int const n = CellCount;
    // A cell is queued at most once, so the pool cannot run out. The queue hands back pointers
    // into this array, which must stay in place until the last extraction.
    int const pool_size = 2 * n + 10;
    CellNode* pool = new CellNode[pool_size];
    auto* queue = new PriorityQueueClass<CellNode>(pool_size);
    int used = 0;
    if (!region_split::InIcePass || !region_split::SpreadsClear) CellData::Reset_Spreads(false);
    // Marks in Region are negative so that no region number matches them: -2 is a cell of this
    // region not yet taken, -3 a cell of the patch.
    for (int i = Cells.Count() - 1; i >= 0; i--) Get_Cell_Data(Cells[i])->Region = -2;

    // The target lies between an eighth and a third of the region: 800 cells give 100 to 266.
    // Below 3 cells it is 0 and no patch grows.
    unsigned const target = Pick_Random_UInt(unsigned(n / 8), unsigned(n / 3));
    Cell const start = Cells[int(Pick_Random_UInt(0, unsigned(Cells.Count() - 1)))];
    pool[used] = CellNode{start, 0.0f};
    Get_Cell_Data(start)->Spread = -3;
    queue->Insert(pool[used++]);
    CellNode* current = queue->Extract_Min();
    double heading = Random_Fraction() * 2.0 * M_PI;

    if (target != 0) {
        unsigned taken = 0;
        for (;;) {
            Cell const at = current->Position;
            Get_Cell_Data(at)->Region = -3;
            for (int f = 0; f < 8; f += 2) {
                Cell const next = ::Adjacent_Cell(at, FacingType(f));
                if (!Is_On_Map(next)) continue;
                CellData* record = Get_Cell_Data(next);
                // Spread -3 means already queued, which Region does not show until later. Cells
                // that are not clear are refused, so the patch flows around them.
                if (record->Region != -2 || record->Spread == -3 || !Map[next].Is_Tile_Clear()) continue;
                // The score is fixed on insertion with the heading of that moment; a later turn
                // affects just the cells queued after it.
                pool[used] = CellNode{next, float(Get_Angle_Score(start, next, heading))};
                record->Spread = -3;
                queue->Insert(pool[used++]);
            }
            heading += RMGGaussian() * M_PI / 8.0;
            if (queue->Count == 0) break;
            CellNode* cheapest = queue->Extract_Min();
            taken++;
            if (taken == target) break;
            current = cheapest;
        }
    }

    // Only the queued cells were marked since the array was cleared.
    for (int i = 0; i < used; i++) Get_Cell_Data(pool[i].Position)->Spread = -1;
    while (CellNode* node = queue->Extract_Min()) Get_Cell_Data(node->Position)->Region = -3;
    delete queue;
    delete[] pool;

    DynamicVectorClass<MapRegionClass*> pieces;
    pieces.Set_Growth_Step(10);
    // One stack for every piece's flood: it is empty again after each.
    DynamicVectorClass<Cell> stack(100000);
    stack.Set_Growth_Step(100000);
    for (int i = Cells.Count() - 1; i >= 0; i--) {
        Cell const seed = Cells[i];
        // Read before the seed is numbered, because the flood follows this one mark and so keeps
        // patch and remainder apart. Either may fall into several pieces.
        int const mark = Get_Cell_Data(seed)->Region;
        if (mark != -2 && mark != -3) continue;
        auto* piece = new MapRegionClass(seed);
        piece->Cells.Add(seed);
        piece->CellCount++;
        pieces.Add(piece);
        Get_Cell_Data(seed)->Region = piece->ID;
        stack.Add(seed);
        while (stack.Count() > 0) {
            Cell const at = stack[stack.Count() - 1];
            stack.Delete_Index(stack.Count() - 1);
            for (int f = 0; f < 8; f++) {
                Cell const next = ::Adjacent_Cell(at, FacingType(f));
                if (!Is_On_Map(next)) continue;
                CellData* record = Get_Cell_Data(next);
                if (record->Region != mark) continue;
                piece->Cells.Add(next);
                piece->CellCount++;
                // Numbering a cell when it is pushed, not when it is popped, keeps it from being
                // listed and counted twice through another neighbour.
                record->Region = piece->ID;
                stack.Add(next);
            }
        }
    }

    bool const terraces = RandomMapGen.Settings.MapType == 3 || RandomMapGen.Settings.MapType == 4;
    for (int p = pieces.Count() - 1; p >= 0; p--) {
        MapRegionClass* piece = pieces[p];
        if (piece->IsMerged) continue;
        std::vector<bool> touching(size_t(TotalCount > 0 ? TotalCount : 0), false);
        DynamicVectorClass<Cell>* border = piece->Build_Border_Cell_List2();
        for (int i = border->Count() - 1; i >= 0; i--) {
            for (int f = 0; f < 8; f++) {
                Cell const next = ::Adjacent_Cell((*border)[i], FacingType(f));
                if (!Is_On_Map(next)) continue;
                int const r = Get_Cell_Data(next)->Region;
                if (r >= 0 && r != piece->ID && r < TotalCount) touching[size_t(r)] = true;
            }
        }
        delete border;

        MapRegionClass* best = nullptr;
        int best_count = -1;
        int high = -1;
        int low = -1;
        bool counted = false;
        for (int r = 0; r < TotalCount; r++) {
            if (!touching[size_t(r)]) continue;
            MapRegionClass* other = From_ID(r);
            if (other == nullptr || other->IsMerged) continue;
            // Water cannot absorb a piece but still counts for the levels below. The strict
            // comparison lets the lowest number win among equal sizes.
            if (other->CellCount > best_count && !other->IsWater) {
                best = other;
                best_count = other->CellCount;
            }
            // The first neighbour sets both ends; compared with the initial -1 alone, low would
            // never rise to the neighbours' level.
            if (!counted || other->Level > high) high = other->Level;
            if (!counted || other->Level < low) low = other->Level;
            counted = true;
        }
        std::vector<int> const levels = region_split::Candidate_Levels(low, high, terraces);

        if (piece->CellCount <= 100) {
            if (best == nullptr) continue;
            // The shift needs the piece's old level, so it comes before the assignment.
            region_split::Shift_Levels(piece, best->Level - piece->Level);
            piece->Level = best->Level;
            for (int i = piece->Cells.Count() - 1; i >= 0; i--) {
                best->Cells.Add(piece->Cells[i]);
                best->CellCount++;
                Get_Cell_Data(piece->Cells[i])->Region = best->ID;
            }
            // Flagged but not yet deleted, because this loop still holds pointers to its pieces
            // and tests the flag on them.
            piece->IsMerged = true;
        } else if (!levels.empty()) {
            // Without a level one cliff from every neighbour the piece stays where it is.
            int const level = levels[size_t(Pick_Random_UInt(0, unsigned(levels.size() - 1)))];
            region_split::Shift_Levels(piece, level - piece->Level);
            piece->Level = level;
        }
    }

    // Going backwards keeps the positions still to visit valid when a deletion shortens the list.
    // This region is spared because its own method is still running.
    for (int i = MapRegions.Count() - 1; i >= 0; i--) {
        if (MapRegions[i]->IsMerged && MapRegions[i] != this) delete MapRegions[i];
    }
    SplitCount++;
    pieces.Clear();
    region_split::SpreadsClear = true;
    return true;
}
