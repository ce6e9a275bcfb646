// The two best-first floods of the water passes: a lake grown to its share of the water budget,
// and the ground of a water region widened in a wandering direction.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/pqueue.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/water.h"

namespace {

// No diagonals, so water spreads only across shared cell edges.
FacingType const LAKE_SIDES[] = {FACING_N, FACING_E, FACING_S, FACING_W};

// Every record's mark, the map's among them: no pass reads the mark of a slot off the map.
void Lake_Clear_All_Spreads() {
    if (RMGCellData != nullptr) MapGeneratorClass::Clear_Cell_Data_Spreads();
}

// A queue over a pool of its own capacity: every node stays put until the flood ends, and a node
// is made only while both the pool and the queue have room.
class FloodQueue {
public:
    // The queue refers to nodes inside Pool, so Pool is sized once here and must never be resized.
    // Slots are not reused after Take, which makes the capacity a limit on all cells ever added,
    // not just on those waiting.
    explicit FloodQueue(int capacity) : Pool(size_t(capacity)), Queue(capacity) {}
    void Add(Cell const& cell, float score) {
        // A cell that finds no room is dropped without notice; its caller may already have marked
        // it as queued.
        if (Used >= int(Pool.size()) || Queue.Count >= Queue.Size - 1) return;
        Pool[size_t(Used)] = CellNode{cell, score};
        Queue.Insert(Pool[size_t(Used++)]);
    }
    // Gives the lowest score first; the floods end when this returns null.
    CellNode* Take() { return Queue.Extract_Min(); }
    bool Empty() const { return Queue.Count == 0; }

private:
    std::vector<CellNode> Pool;
    PriorityQueueClass<CellNode> Queue;
    int Used = 0;
};

// Expects a cell on the map with records present, as the record is used without a null check.
void Make_Lake_Cell(Cell const& at, int region) {
    MapRegionClass::Get_Cell_Data(at)->Region = region;
    CellClass& cell = Map[at];
    cell.IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
    cell.SubTileIndex = 0;
}

} // namespace

// Works out as half the logarithm of the border divided by the rate, cut to a whole number. At
// rate 0.04, 100 border cells give 57, and 1 or 2 cells give 12 through the bound of 1. The rate
// must be above 0, since the division would otherwise yield an infinity that has no int value.
int Water_Growth_Base(int border_cells, float rate) {
    // The C library's logarithm, then single precision; no border reads as the bound 1.
    float const spread = border_cells > 0 ? std::max(1.0f, float(std::log(double(border_cells)))) : 1.0f;
    return int(0.5f / ((1.0f / spread) * rate));
}

// Angles are those of Get_Angle_Score: 0 points to larger X and M_PI / 2 to smaller Y. The tests
// run in order, so an area with Y other than 0 heads for larger Y whatever its size, and one with
// X 0, Y 0, width 256 and height 512 heads for smaller X.
double Water_Growth_Direction(TRect<int> const& area) {
    if (area.Y != 0) return 3 * M_PI / 2;
    if (area.Height == 512) return (area.Width == 512 || area.X != 0) ? 0.0 : M_PI;
    return M_PI / 2;
}

// Lower is better, as the queue hands out the smallest score. Each radian off the wanted heading
// costs 1.5, so a cell straight behind pays about 4.71, and the random part roughens the edge.
double MapGeneratorClass::Get_Angle_Score(Cell const& from, Cell const& to, double wanted) {
    double direction = M_PI / 2;
    if (to.X != from.X) {
        direction = fastmath::atan(-double(to.Y - from.Y) / double(to.X - from.X));
        // The arctangent covers only the half turn towards larger X. A cell one left and one up
        // gives -M_PI / 4, which becomes 3 * M_PI / 4.
        if (to.X < from.X) direction += M_PI;
    }
    // The caller's heading drifts without limit, so full turns are removed before taking the
    // shorter way round: a difference of 7 * M_PI / 4 counts as M_PI / 4.
    double d = std::fabs(direction - wanted);
    while (d >= 2 * M_PI) d -= 2 * M_PI;
    if (d > M_PI) d = 2 * M_PI - d;
    return 2.0 * Random_Fraction() + 1.5 * d;
}

// Start 0,0 asks for a separate lake at a random place; any other start grows a river's mouth lake
// from that cell. Water goes to CurrentRegion, and WaterPlaced rises only on success.
bool MapGeneratorClass::Seed_Lake(Cell const& start) {
    int const budget = Get_Target_Water_Amount() - WaterPlaced;
    // A finished lake needs at least 76 cells, so a smaller remainder of the budget cannot hold
    // one.
    if (budget < 76) return false;
    bool const own = start.X == 0 && start.Y == 0;
    // Without records no candidate is acceptable: only a lake of its own draws them, in vain.
    bool const records = RMGCellData != nullptr;
    if (!records && !own) return false;

    FloodQueue queue(std::max(2 * budget + 2, 100));

    int const slots = records ? MapRegionClass::Cell_Data_Count() : 0;
    if (records && !own) {
        Lake_Clear_All_Spreads();
        for (int i = 0; i < slots; i++) RMGCellData[i].IsInterior = true;
    } else if (records) {
        // Two rings of free ground around every other region stay dry. The ring operation leaves
        // every mark at 0, and the floodable marks are written whole afterwards.
        Clear_Region_Border(0, 2, -2);
        for (int i = 0; i < slots; i++) {
            MapRegionClass::CellData& record = RMGCellData[i];
            // IsInterior serves here as the mark for cells that may be flooded. It must be set
            // before the next line turns the ring's -2 back into 0, or the ring would look like
            // free ground.
            record.IsInterior = record.Region == 0 || record.Region == CurrentRegion;
            if (record.Region == -2) record.Region = 0;
        }
    }

    Cell origin = start;
    if (own) {
        int const W = Map.MapSize.Width;
        int const H = Map.MapSize.Height;
        // At most 199 places are tested; the 200th pair is drawn and then given up.
        for (int tries = 1;; tries++) {
            unsigned const d = Pick_Random_UInt(0, unsigned(W - 1));
            unsigned const e = Pick_Random_UInt(0, unsigned(H - 1));
            if (tries >= 200) return false;
            // Maps the two draws onto the diamond of the map. With W 100, draws 0,0 give cell
            // 1,100 and d 99 with e 0 gives 100,1.
            origin = Cell{short(int(d + e) + 1), short(W + int(e) - int(d))};
            MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(origin);
            if (record != nullptr && record->Region == 0 && Map[origin].Is_Tile_Clear() && record->IsInterior)
                break;
        }
    }

    // A budget of 300 draws around 100 with spread 50, kept between 75 and 300.
    int const size = int(Sample_Truncated_Normal(budget / 3, budget / 6, 75, budget));
    queue.Add(origin, 0.0f);
    // Spread is set when a cell is queued, not when it is flooded, so no cell enters the queue
    // twice.
    MapRegionClass::Get_Cell_Data(origin)->Spread = CurrentRegion;
    int count = 0;
    bool touched = false;
    bool left = false;

    CellNode* node = queue.Take();
    while (node != nullptr) {
        Cell const here = node->Position;
        Make_Lake_Cell(here, CurrentRegion);
        for (FacingType facing : LAKE_SIDES) {
            Cell const next = ::Adjacent_Cell(here, facing);
            if (!MapRegionClass::Is_On_Map(next)) continue;
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(next);
            // Contact with any other region spoils the whole lake, and the flood stops after this
            // cell.
            if (record->Region != 0 && record->Region != CurrentRegion) touched = true;
            if (record->Region == 0 && record->Spread != CurrentRegion && Map[next].Is_Tile_Clear() &&
                record->IsInterior) {
                float const score = float(Get_Spread_Score(origin, next, count));
                record->Spread = CurrentRegion;
                queue.Add(next, score);
            }
        }
        count++;
        // An empty queue ends the flood with left still false, so there is no frontier to fill.
        if (queue.Empty()) break;
        node = queue.Take();
        if (count >= size || touched) {
            left = true;
            break;
        }
    }

    bool holds = !touched;
    if (left && holds) {
        // The node taken last is dropped; the rest of the frontier smooths the rim.
        for (CellNode* rest = queue.Take(); rest != nullptr; rest = queue.Take()) {
            // Rim cells are checked again, though not their neighbours. They add to count, so a
            // lake can end larger than size.
            MapRegionClass::CellData const* record = MapRegionClass::Get_Cell_Data(rest->Position);
            if (record->Region != 0 || !Map[rest->Position].Is_Tile_Clear() || !record->IsInterior) {
                holds = false;
                break;
            }
            Make_Lake_Cell(rest->Position, CurrentRegion);
            count++;
        }
    }
    // The quarter rule matters only for sizes of 304 and more: a lake meant to have 400 cells
    // needs at least 101.
    holds = holds && count >= 76 && count > size / 4;

    // Each step runs only if the one before succeeded, and a failure in any of them undoes the
    // region below.
    if (holds && own) {
        // A river's mouth lake gets its shores with the river.
        holds = Map.Build_All_Shores(CurrentRegion, false) &&
                Grow_Region(CurrentRegion, 1, RMG_WHOLE_MAP, false, 0);
        if (holds) Green_Clear_Cells_Of(CurrentRegion);
    }
    if (!holds) {
        Undo_Water_Region(CurrentRegion, BaseLevel);
        return false;
    }
    WaterPlaced += count;
    return true;
}

// Widens the region from its border cells inside area, best score first. Returns false without
// records or on meeting another region, and the cells taken until then stay in the region. Unlike
// Seed_Lake it changes records only, not tiles.
bool MapGeneratorClass::Grow_Water_Region(int region, float rate, TRect<int> const& area, Cell const& centre,
                                          bool fill) {
    if (RMGCellData == nullptr) return false;
    FloodQueue queue(std::max(2 * MapWidth * MapHeight, 100));
    double wanted = Water_Growth_Direction(area);
    Lake_Clear_All_Spreads();

    DynamicVectorClass<Cell>* border = Build_Region_Border_Cell_List(region);
    int const n = border->Count();
    for (int i = 0; i < n; i++) {
        Cell const at = (*border)[i];
        if (Cell_In_Rect(at, area)) queue.Add(at, float(Get_Angle_Score(centre, at, wanted)));
    }
    delete border;

    // n counts the whole border, including cells outside area. A base of 57 gives a target from 57
    // to 85.
    int const base = Water_Growth_Base(n, rate);
    int const target = base + int(Pick_Random_UInt(0, unsigned(base / 2)));

    bool touched = false;
    bool left = false;
    int j = 0;
    CellNode* node = queue.Take();
    while (node != nullptr) {
        Cell const here = node->Position;
        MapRegionClass::CellData* own = MapRegionClass::Get_Cell_Data(here);
        // Starting border cells that already belong to the region pass through unchanged and only
        // offer their neighbours.
        if (own->Region == 0 && Map[here].Is_Tile_Clear()) {
            own->Region = region;
            own->IsExpandable = true;
        }
        touched = false;
        for (FacingType facing : LAKE_SIDES) {
            Cell const next = ::Adjacent_Cell(here, facing);
            if (!MapRegionClass::Is_On_Map(next)) continue;
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(next);
            if (record->Region == 0 && record->Spread != region && Cell_In_Rect(next, area) &&
                Map[next].Is_Tile_Clear()) {
                queue.Add(next, float(Get_Angle_Score(centre, next, wanted)));
                record->Spread = region;
            } else if (record->Region != 0 && record->Region != region) {
                touched = true;
            }
        }
        double const turn = RMGGaussian();
        if (queue.Empty()) break;
        node = queue.Take();
        j++;
        if (j >= target || touched) {
            left = true;
            break;
        }
        // The new heading affects only cells queued from now on; waiting nodes keep their old
        // scores, so the growth bends gradually.
        wanted += turn * M_PI / 4;
    }
    if (touched) return false;
    // Without fill the waiting cells stay out of the region and the edge remains ragged. The node
    // taken last is not among those filled.
    if (fill && left) {
        for (CellNode* rest = queue.Take(); rest != nullptr; rest = queue.Take()) {
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(rest->Position);
            if (record->Region == 0) {
                record->Region = region;
            } else if (record->Region != region) {
                return false;
            }
        }
    }
    return true;
}
