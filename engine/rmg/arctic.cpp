// The base edition's frozen water: a river and a lake laid as ice, patches of a second ice kind
// over frozen cells, and the fitting of ice edges over the whole map. No generation step runs them.
#if !TV2_EDITION_QM
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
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

// Truncation toward zero, as the walk's positions become cells.
Cell Arctic_Cell_At(double x, double y) {
    return Cell{short(int(x)), short(int(y))};
}

// Tests only the two side edges and the near diagonal. The far diagonal is left to the river loop,
// which checks MapEndDiagonal at the top of each pass.
bool Arctic_Inside_Near_Edges(Cell const& cell) {
    int const start = MapRegionClass::MapStartDiagonal;
    return start < cell.X + cell.Y && std::abs(cell.X - cell.Y) < start;
}

// Gives the cell to the region, turns it into plain ice and appends it to the list from which
// Seed_Ice later draws its seeds. The record may be absent, but the map cell is indexed without a
// test, so callers pass cells already known to be on the map. The rows of a turning river can
// overlap, so a cell may be listed twice.
void Freeze_Cell(Cell const& at, int region, DynamicVectorClass<Cell>& frozen) {
    if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(at)) record->Region = region;
    CellClass& cell = Map[at];
    cell.IsoTileTypeIndex = IsometricTileTypeClass::Ice1Set;
    cell.SubTileIndex = 0;
    frozen.Add(at);
}

// Edge neighbours only: a lake never spreads across a corner.
FacingType const ARCTIC_SIDES[] = {FACING_N, FACING_E, FACING_S, FACING_W};

} // namespace

// Walks a centre point one unit per step and freezes a row of cells across the heading each time.
// A start of (0, 0) means "choose one": the origin comes from the map's rim and the passed
// direction is replaced. Branches are recursive calls under the same CurrentRegion, so the failure
// of one fails the whole river.
bool MapGeneratorClass::Seed_Arctic_River(Cell const& start, double direction) {
    Cell origin = start;
    if (start.X == 0 && start.Y == 0) {
        double base = 0.0;
        origin = River_Rim_Start(base);
        direction = Sample_Truncated_Normal(base, M_PI / 3, base - M_PI / 2, base + M_PI / 2);
    }
    if (!MapRegionClass::Is_On_Map(origin)) return false;

    // An amount of 60 gives 5, so the starting width is drawn from 3 to 5. The floor of 4 keeps
    // the upper bound above the lower one when there is little water.
    int const widest = std::max(4, int(double(Settings.WaterAmount) * 0.09));
    int const start_width = int(Pick_Random_UInt(3, unsigned(widest)));
    // The halves are integer halves: a starting width of 5 may wander between 3 and 7.
    double const low = start_width - start_width / 2;
    double const high = start_width + start_width / 2;
    double width = start_width;
    double const initial = direction;
    double centre_x = origin.X + 0.5;
    double centre_y = origin.Y + 0.5;
    DynamicVectorClass<Cell> frozen;
    frozen.Set_Growth_Step(5000);
    int steps = 0;
    bool branch_failed = false;
    bool by_chance = false;

    for (;;) {
        Cell const here = Arctic_Cell_At(centre_x, centre_y);
        if (here.X + here.Y > MapRegionClass::MapEndDiagonal || branch_failed) break;

        int const n = int(width + 0.5);
        // The step taken below is (cos, -sin), so (sin, cos) is the perpendicular. With heading 0
        // and n = 3 the row lies at -1, 0 and +1 in y around the centre, and the river moves
        // towards greater x.
        double const across_x = fastmath::sin(direction);
        double const across_y = fastmath::cos(direction);
        double const first_x = centre_x - (n - 1) / 2.0 * across_x;
        double const first_y = centre_y - (n - 1) / 2.0 * across_y;
        for (int i = 0; i < n; i++) {
            Cell const cell = Arctic_Cell_At(first_x + i * across_x, first_y + i * across_y);
            if (MapRegionClass::Is_On_Map(cell)) Freeze_Cell(cell, CurrentRegion, frozen);
        }

        centre_x += across_y;
        centre_y -= across_x;

        // Branches may fork again: a frozen river has no branch mode.
        if (Random_Fraction() < 0.01) {
            double const turn = Sample_Truncated_Normal(direction + M_PI / 2, M_PI / 6, direction + M_PI / 6,
                                                        direction + 5 * M_PI / 6);
            Cell const beside = Arctic_Cell_At(first_x + n * across_x, first_y + n * across_y);
            // A branch also fails when its start is off the map or it ends before 40 steps. The
            // flag is read after the loop too, so it counts even if this pass ends the walk for
            // another reason.
            if (!Seed_Arctic_River(beside, turn)) branch_failed = true;
        }

        // The bounds limit the change, not the result, so the heading stays within a quarter turn
        // of the initial one. With initial 0 and direction 1.0 the change may run from about -2.57
        // to 0.57. The width below is held between low and high in the same way.
        direction += Sample_Truncated_Normal(0.0, M_PI / 10, initial - M_PI / 2 - direction,
                                             initial + M_PI / 2 - direction);
        width += Sample_Truncated_Normal(0.0, 0.5, low - width, high - width);

        double const end = Random_Fraction();
        steps++;
        // Only a river that stops by this chance can end in a lake; one that runs off an edge has
        // no mouth on the map to flood from.
        if (end < 0.005) {
            by_chance = true;
            break;
        }
        if (!Arctic_Inside_Near_Edges(Arctic_Cell_At(centre_x, centre_y))) break;
    }

    if (branch_failed || steps < 40) {
        Undo_Water_Region(CurrentRegion, BaseLevel);
        return false;
    }
    Cell const mouth = Arctic_Cell_At(centre_x, centre_y);
    // The lake's result is not needed: with no budget left the river simply ends here. It runs
    // before this river's steps are added to WaterPlaced, so they do not reduce its budget.
    if (by_chance && MapRegionClass::Is_On_Map(mouth)) Seed_Arctic_Lake(mouth);
    Seed_Ice(frozen, IsometricTileTypeClass::Ice1Set + 16);
    Seed_Ice(frozen, IsometricTileTypeClass::Ice1Set + 17);
    // A river counts its steps, whatever its width, while a lake counts its cells.
    WaterPlaced += steps;
    return true;
}

// Cells still to be frozen. With amount 50, snow, a 100 by 100 map and nothing placed, this is
// 0.35 x 10000 x 50 x 0.02 + 100, or about 3600. Amount 0 leaves out the constant 100, which would
// otherwise still allow a lake.
static int Arctic_Lake_Budget(int water_amount, bool snow, int width, int height, int placed) {
    if (water_amount == 0) return -placed;
    double const share = snow ? 0.35 : 0.4;
    return int(share * double(width) * double(height) * double(water_amount) * 0.02 + 100.0) - placed;
}

// Floods outward from one cell, always taking the queued cell of lowest score, until the drawn
// size is reached or no free neighbour remains. A lake hemmed in early is kept at whatever size it
// got.
bool MapGeneratorClass::Seed_Arctic_Lake(Cell const& start) {
    int const budget =
        Arctic_Lake_Budget(Settings.WaterAmount, Settings.Theater != 0, MapWidth, MapHeight, WaterPlaced);
    if (budget < 1) return false;
    bool const own = start.X == 0 && start.Y == 0;
    bool const records = RMGCellData != nullptr;
    // Without records a drawn start is never acceptable, and a given one cannot be flooded from.
    if (!records && !own) return false;

    // The pool is sized once and never grows, so references to its nodes stay valid while the
    // queue is in use.
    int const capacity = std::max(2 * budget + 2, 100);
    std::vector<CellNode> pool(static_cast<size_t>(capacity));
    PriorityQueueClass<CellNode> queue(capacity);
    int used = 0;
    auto add = [&](Cell const& cell, float score) {
        if (used >= capacity || queue.Count >= queue.Size - 1) return;
        pool[size_t(used)] = CellNode{cell, score};
        queue.Insert(pool[size_t(used++)]);
    };
    // A river and its branches may call this several times under one region number; marks from an
    // earlier flood would shut cells out of this one.
    if (records) Clear_Cell_Data_Spreads();

    Cell origin = start;
    if (own) {
        int const W = Map.MapSize.Width;
        int const H = Map.MapSize.Height;
        for (int tries = 1;; tries++) {
            unsigned const d = Pick_Random_UInt(0, unsigned(W - 1));
            unsigned const e = Pick_Random_UInt(0, unsigned(H - 1));
            // The test comes before the cell is examined, so 199 draws are tried at most.
            if (tries >= 200) return false;
            // Maps a column and a row of the diamond to cell coordinates: X + Y is W + 1 + 2e and
            // X - Y is 2d + 1 - W. With W = 100, d = 10 and e = 5 the cell is (16, 95).
            origin = Cell{short(int(d + e) + 1), short(W + int(e) - int(d))};
            MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(origin);
            if (record != nullptr && record->Region == 0 && Map[origin].Is_Tile_Clear()) break;
        }
    }

    // A budget of 3600 centres the draw on 900 within 75 to 3600. The 76 keeps the bounds in order
    // for small budgets, which still ask for at least 75 cells.
    int const size = int(Sample_Truncated_Normal(budget / 4, budget / 6, 75, std::max(budget, 76)));
    DynamicVectorClass<Cell> frozen;
    frozen.Set_Growth_Step(size + 1);
    add(origin, 0.0f);
    if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(origin))
        record->Spread = CurrentRegion;
    int count = 0;
    bool left = false;

    CellNode* node = queue.Extract_Min();
    while (node != nullptr) {
        Cell const here = node->Position;
        Freeze_Cell(here, CurrentRegion, frozen);
        Map[here].IceGrowth = 1;
        for (FacingType facing : ARCTIC_SIDES) {
            Cell const next = ::Adjacent_Cell(here, facing);
            if (!MapRegionClass::Is_On_Map(next)) continue;
            MapRegionClass::CellData* record = MapRegionClass::Get_Cell_Data(next);
            if (record->Region == 0 && record->Spread != CurrentRegion && Map[next].Is_Tile_Clear()) {
                float const score = float(Get_Spread_Score(origin, next, count));
                // Marked when queued, not when frozen, so a cell reached from several sides enters
                // the queue once.
                record->Spread = CurrentRegion;
                add(next, score);
            }
        }
        count++;
        if (queue.Count == 0) break;
        node = queue.Extract_Min();
        if (count >= size) {
            left = true;
            break;
        }
    }

    bool holds = true;
    if (left) {
        // The node taken last is dropped; the rest of the frontier smooths the rim.
        for (CellNode* rest = queue.Extract_Min(); rest != nullptr; rest = queue.Extract_Min()) {
            if (MapRegionClass::Get_Cell_Data(rest->Position)->Region != 0 ||
                !Map[rest->Position].Is_Tile_Clear()) {
                holds = false;
                break;
            }
            // These cells come on top of the drawn size, and are counted as well.
            Freeze_Cell(rest->Position, CurrentRegion, frozen);
            Map[rest->Position].IceGrowth = 1;
            count++;
        }
    }
    Seed_Ice(frozen, IsometricTileTypeClass::Ice1Set + 16);
    Seed_Ice(frozen, IsometricTileTypeClass::Ice1Set + 17);
    if (!holds) {
        Undo_Water_Region(CurrentRegion, BaseLevel);
        return false;
    }
    WaterPlaced += count;
    return true;
}

// Distance plus up to `weight` of noise. A weight of 15 lets far cells beat near ones and gives
// ragged patches; a weight of 1 keeps them compact around the seed.
float MapGeneratorClass::Get_Ice_Score(Cell const& a, Cell const& b, double weight) const {
    double const dx = double(b.X - a.X);
    double const dy = double(b.Y - a.Y);
    return float(fastmath::sqrt(dx * dx + dy * dy) + weight * Random_Fraction());
}

void MapGeneratorClass::Seed_Ice(DynamicVectorClass<Cell>& cells, int tile) {
    // Drawn before the empty test, so an empty list uses up this draw too.
    unsigned const patches = Pick_Random_UInt(0, 15);
    int const length = cells.Count();
    // An empty list has no seed to draw.
    if (length == 0) return;
    int const capacity = std::max(2 * length, 64);
    std::unique_ptr<CellNode[]> pool(new CellNode[size_t(capacity)]);
    PriorityQueueClass<CellNode> queue(capacity);
    int used = 0;
    for (int i = 0; i < length; i++)
        if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cells[i]))
            record->IsIceVisited = false;
    double const weight = tile == IsometricTileTypeClass::Ice1Set + 16 ? 15.0 : 1.0;
    // 80 cells give 4 and 200 give 10, so the limit never falls below the smallest patch of 3.
    int const most = length < 80 ? 4 : length / 20;
    for (unsigned patch = 0; patch < patches; patch++) {
        int const size = int(Pick_Random_UInt(3, unsigned(most)));
        Cell const seed = cells[int(Pick_Random_UInt(0, unsigned(length - 1)))];
        if (MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(seed))
            record->IsIceVisited = true;
        // The pool is the queue's bound: a full pool queues nothing more.
        if (used < capacity) {
            // Score 0 brings the seed out first. The queue is not emptied between patches, so
            // nodes left by earlier ones compete after it with scores measured from their own
            // seeds.
            pool[used] = CellNode{seed, 0.0f};
            if (queue.Insert(pool[used])) used++;
        }
        for (int laid = 0; laid < size;) {
            CellNode const* node = queue.Extract_Min();
            if (node == nullptr) break;
            Cell const here = node->Position;
            Map[here].IsoTileTypeIndex = tile;
            laid++;
            for (int side = 0; side < 4; side++) {
                Cell const next = ::Adjacent_Cell(here, FacingType(2 * side));
                // Only cells that are already ice are queued: a patch changes the kind of ice and
                // freezes no new ground.
                if (!MapRegionClass::Is_On_Map(next) || !Map[next].Is_Tile_Ice()) continue;
                MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(next);
                if (record == nullptr || record->IsIceVisited || used >= capacity) continue;
                pool[used] = CellNode{next, Get_Ice_Score(seed, next, weight)};
                // A refused node leaves its cell unmarked and its pool slot free, so the cell can
                // be tried again from another side.
                if (!queue.Insert(pool[used])) continue;
                used++;
                record->IsIceVisited = true;
            }
        }
    }
}

void MapGeneratorClass::Smooth_Ice() {
    int const first = IsometricTileTypeClass::Ice1Set;
    int const last = IsometricTileTypeClass::Ice3Set + 63;
    // A negative index means the theater lacks the set, and the range test below would then be
    // meaningless.
    if (first < 0 || IsometricTileTypeClass::Ice3Set < 0) return;
    // The walk's position is kept in Map itself, so anything called from the loop that reset it
    // would disturb this walk.
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (cell->IsoTileTypeIndex >= first && cell->IsoTileTypeIndex <= last)
            Map.Smoothen_Ice(cell->CellID, true);
}
#endif
