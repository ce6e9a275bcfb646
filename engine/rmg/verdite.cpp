// Resource fields: one at every start, sized so that players whose other fields lie farther get
// more at home, and one on each spread cell the start-point pass kept.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "display/mouse.h"
#include "objects/object.h"
#include "foundation/fastmath.h"
#include "game/scenario.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/pqueue.h"
#include "rmg/fills.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/starts.h"

namespace {

// Lays resource fields region by region, first on the region's spread cells and then at its
// players' starts. Create_Verdite works out a size for each field, and Create_Verdite_Patch grows
// it outward in waves, adding overlays and then thickening them. The growth borrows the Spread
// marks, the noisy distance score and the tree planting of the vegetation pass. Since it clears
// those marks over the whole map, no other growth that relies on them may be under way.
int const FIRST_KIND_OVERLAY = 102;
// Each kind is a run of twelve overlays from its first index: 102 to 113 and 27 to 38.
int const SECOND_KIND_OVERLAY = 27;
int const FULL_STAGE = 11;
// Ends a field whose ground is full before its size is reached. The count rises as a wave starts,
// so the tenth wave handles just one cell.
int const MAX_WAVES = 10;

double Field_Distance(Cell const& a, Cell const& b) {
    int const dx = a.X - b.X;
    int const dy = a.Y - b.Y;
    return fastmath::sqrt(double(dx * dx + dy * dy));
}

bool Is_Field_Inviolate(Cell const& cell) {
    MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(cell);
    return record != nullptr && record->IsInviolate;
}

// The nearest-field rule and the start fields' kind, by map type and resource setting.
bool Nearest_Field_Rule(int map_type, int resources) {
    if (map_type == 2) return true;
    if (map_type == 0) return resources == 3;
    return resources != 3;
}

bool Start_Fields_Second_Kind(int map_type, int resources) {
    return resources == 3 && (map_type == 1 || map_type == 3 || map_type == 4);
}

// Walks the whole chain, because the terrain object need not be the first occupier.
bool Holds_Terrain(CellClass const& cell) {
    for (ObjectClass const* at = cell.OccupierPtr; at != nullptr; at = at->NextObject)
        if (at->Fetch_RTTI() == RTTI_TERRAIN) return true;
    return false;
}

// A field can make at most twelve placements on a cell: more is a setting too large for the map.
int Clamp_Field_Size(int size) {
    // A map of 10,000 cells allows 120,000 placements. The limit also bounds the node pool, which
    // is ten times the size.
    int const most = 12 * Map_Cell_Count();
    if (size <= most) return size;
    static bool said;
    if (!said) {
        said = true;
        std::fprintf(stderr, "rmg: a resource field of %d placements is cut to the map's %d\n", size, most);
    }
    return most;
}

} // namespace

// `size` counts placements, not cells: a new overlay and one more stage on an old one each count
// as one. When a wave has nowhere left to go, the next begins again at the start with the marks
// cleared. The first kind also plants a tree at its centre; the second does not.
void MapGeneratorClass::Create_Verdite_Patch(Cell const& start, int size, int mark, bool second_kind) {
    if (size < 1 || RMGCellData == nullptr) return;
    size = Clamp_Field_Size(size);
    int const pool_size = 10 * size;
    std::unique_ptr<CellNode[]> pool(new CellNode[size_t(pool_size)]);
    PriorityQueueClass<CellNode> queue(pool_size);
    int const first_overlay = second_kind ? SECOND_KIND_OVERLAY : FIRST_KIND_OVERLAY;
    int placements = 0;
    int waves = 0;
    int used = 0;
    bool has_current = false;
    bool placed_in_wave = false;
    Cell current{0, 0};
    Cell centre = start;
    do {
        // True on the first pass and whenever the queue ran dry, which is when a wave begins.
        if (!has_current) {
            // The queue must be empty before the pool is used again from its first node.
            queue.Clear();
            Clear_Map_Spreads();
            pool[0] = CellNode{start, 0.0f};
            MapRegionClass::CellData::Set_Spread(start, mark);
            queue.Insert(pool[0]);
            current = queue.Extract_Min()->Position;
            has_current = true;
            waves++;
            centre = start;
            placed_in_wave = false;
            used = 1;
        }
        CellClass& here = Map[current];
        if (!Is_Field_Inviolate(current)) {
            // The first unprotected cell of a wave becomes its centre. The cells queued on the way
            // there are dropped, so the field grows around this cell even when the start is
            // protected. Reusing the pool is possible because `current` is a copy of the position.
            if (!placed_in_wave) {
                centre = current;
                queue.Clear();
                used = 0;
                if (!second_kind) {
                    char name[16];
                    std::snprintf(name, sizeof name, "VRDTRE0%u", Pick_Random_UInt(1, 3));
                    // A later wave that settles on the same centre finds its tree standing.
                    if (!Holds_Terrain(here)) Plant_Named_Tree(name, current);
                }
            }
            if (here.OverlayTypeIndex == -1) {
                here.OverlayTypeIndex = first_overlay + int(Pick_Random_UInt(0, 11));
                placements++;
            } else if (here.OverlayData < FULL_STAGE) {
                // The stage was tested when the cell was queued, but the cell may have filled
                // since, as it can be queued more than once.
                here.OverlayData++;
                placements++;
            }
            // Set even if the cell was full: it records that the wave has its centre, not that
            // something was added.
            placed_in_wave = true;
        }
        for (int facing = 0; facing < 8; facing++) {
            Cell const next = ::Adjacent_Cell(current, FacingType(facing));
            if (!Map.In_Local_Radar(next, true)) continue;
            CellClass const& cell = Map[next];
            if (!cell.Is_Tile_Clear()) continue;
            MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(next);
            if (record == nullptr) continue;
            // A marked or covered cell may be queued again if it holds a resource below the full
            // stage, which is how a field thickens within one wave. A marked cell still waiting
            // for its first overlay is turned away, so it is not queued twice before then.
            if (cell.OverlayTypeIndex != -1 || record->Spread == mark) {
                if (cell.Verdite_Type_Here() < 0 || cell.OverlayData >= FULL_STAGE) continue;
            }
            if (used >= pool_size || queue.Count + 1 >= queue.Size) continue;
            pool[used] = CellNode{next, Get_Forest_Score(centre, next)};
            record->Spread = mark;
            queue.Insert(pool[used++]);
        }
        CellNode const* node = queue.Extract_Min();
        has_current = node != nullptr;
        if (has_current) current = node->Position;
    } while (placements < size && waves < MAX_WAVES);
}

// The order within a region matters: the nearest field is chosen before any is laid, because it
// gets the second kind, and the starts' distances are all compared before a start field is sized.
void MapGeneratorClass::Create_Verdite() {
    if (RMGCellData == nullptr || Scen == nullptr) return;
    bool const nearest_rule = Nearest_Field_Rule(Settings.MapType, Settings.Resources);
    bool const start_second = Start_Fields_Second_Kind(Settings.MapType, Settings.Resources);
    // In double precision: the bounds' difference alone can pass an int's range.
    double const amount =
        double(Settings.Verdite) * 0.01 * (double(RMGMaximumVerdite) - double(RMGMinimumVerdite)) +
        double(RMGMinimumVerdite);
    // A setting of 50 between bounds of 1,000 and 3,000 gives 2,000. Clamping comes before the
    // conversion, since a double outside an int's range has no defined result.
    int const base = int(std::clamp(amount, -double(VERDITE_MAX), double(VERDITE_MAX)));
    for (int r = 0; r < MapRegionClass::MapRegions.Count(); r++) {
        MapRegionClass* region = MapRegionClass::MapRegions[r];
        if (region->SpreadCells == nullptr) continue;
        DynamicVectorClass<Cell> const& spread = *region->SpreadCells;
        int const first = Region_First_Start(region);
        auto start_of = [&](int k) { return Scen->Get_Waypoint_Cell(first + k); };
        // Checks the number before the waypoint itself, so a start outside the table is never
        // looked up.
        auto has_start = [&](int k) {
            return first + k >= 0 && first + k < ScenarioClass::WAYPOINT_COUNT &&
                   Scen->Is_Valid_Waypoint(first + k);
        };

        // Stays -1 when the rule is off or there is nothing to measure from; no index matches it,
        // so no spread field gets the second kind.
        int nearest = -1;
        if (nearest_rule) {
            Cell reference{0, 0};
            bool found = false;
            // Players' starts set the point to measure from; a region without players uses a
            // random cell of its own.
            if (region->StartPoints > 0) {
                int sum_x = 0;
                int sum_y = 0;
                int starts = 0;
                for (int k = 0; k < region->StartPoints; k++) {
                    if (!has_start(k)) continue;
                    sum_x += start_of(k).X;
                    sum_y += start_of(k).Y;
                    starts++;
                }
                // A player the pass found no start for has none to add.
                if (starts > 0) {
                    reference = Cell{short(sum_x / region->StartPoints), short(sum_y / region->StartPoints)};
                    found = true;
                }
            } else if (region->Cells.Count() > 0) {
                reference = region->Cells[int(Pick_Random_UInt(0, unsigned(region->Cells.Count() - 1)))];
                found = true;
            }
            int best = 500000;
            for (int i = 0; found && i < spread.Count(); i++) {
                double const d = Field_Distance(reference, spread[i]);
                if (d < double(best)) {
                    // The fraction is cut off: after 10.7 is kept as 10, a field at 10.3 does not
                    // replace it.
                    best = int(d);
                    nearest = i;
                }
            }
        }
        // Skips the start fields as well, and keeps the divisions by the count below from dividing
        // by zero.
        if (spread.Count() == 0) continue;
        // A region without players counts as half a player: with a base of 2,000 it gets 1,000,
        // and one with two starts 4,000.
        double const share = region->StartPoints > 0 ? double(region->StartPoints) : 0.5;
        int const amount = int(share * double(base));
        if (amount == 0) continue;

        int const per_field = amount / spread.Count();
        for (int i = 0; i < spread.Count(); i++) {
            double const deviation = Sample_Truncated_Normal(0.0, 50.0, -100.0, 100.0);
            int const size = int(deviation + double(per_field));
            // A small share can go negative, such as 60 with a deviation of -80, and that field is
            // left out. The + 1 keeps the mark off 0, the cleared value, when `first` is 0.
            if (size >= 0) Create_Verdite_Patch(spread[i], size, first + i + 1, i == nearest);
        }

        double closest = 9999999.0;
        auto mean_distance = [&](int k) {
            double sum = 0.0;
            for (int i = 0; i < spread.Count(); i++) sum += Field_Distance(start_of(k), spread[i]);
            return sum / double(spread.Count());
        };
        for (int k = 0; k < region->StartPoints; k++) {
            if (!has_start(k)) continue;
            double const mean = mean_distance(k);
            if (mean < closest) closest = mean;
        }
        for (int k = 0; k < region->StartPoints; k++) {
            if (!has_start(k)) continue;
            // The start closest to the fields gets 500, and each further cell of mean distance
            // adds 15: means of 30 and 40 give 500 and 650.
            int const size = int((mean_distance(k) - closest) * 15.0) + 500;
            Create_Verdite_Patch(start_of(k), size, first + k + 1, start_second);
        }
    }
}
