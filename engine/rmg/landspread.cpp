// Grows one land mass out of water around a drifting centre, then tries its shores and takes the
// land back when they do not fit.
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

namespace {

bool Is_No_Shape(TRect<int> const& shape) {
    return shape.X == 0 && shape.Y == 0 && shape.Width == 0 && shape.Height == 0;
}

// floor(m * fraction), drawn again on the one draw that would give m.
int Pick_Spread_Below(int m) {
    int k;
    do {
        k = int(std::floor(double(m) * Random_Fraction()));
    } while (k > m - 1);
    return k;
}

double Spread_Distance(Cell const& a, Cell const& b) {
    double const dx = double(a.X - b.X);
    double const dy = double(a.Y - b.Y);
    return fastmath::sqrt(dx * dx + dy * dy);
}

// The records', the diamond's and the water tests inline: the growth asks them of four
// neighbours for every cell it takes.
MapRegionClass::CellData* Record_At(Cell const& cell) {
    int const stride = MapCellStride;
    if (cell.X < 0 || cell.Y < 0 || cell.X >= stride || cell.Y >= stride) return nullptr;
    return &RMGCellData[cell.X + cell.Y * stride];
}

bool On_Map(Cell const& cell) {
    int const x = cell.X;
    int const y = cell.Y;
    int const start = MapRegionClass::MapStartDiagonal;
    return start < x + y && x - y < start && y - x < start && x + y <= MapRegionClass::MapEndDiagonal;
}

bool In_Tile_Set(int tile, int first, int count) {
    return first >= 0 && tile >= first && tile < first + count;
}

bool Holds_Water(CellClass const& cell) {
    using Tiles = IsometricTileTypeClass;
    int const tile = cell.IsoTileTypeIndex;
    return In_Tile_Set(tile, Tiles::ShorePieces, 42) || In_Tile_Set(tile, Tiles::WaterSet, 14) ||
           In_Tile_Set(tile, Tiles::WaterfallEast, 4) || In_Tile_Set(tile, Tiles::WaterfallWest, 4) ||
           In_Tile_Set(tile, Tiles::WaterfallSouth, 4) || In_Tile_Set(tile, Tiles::WaterfallNorth, 4);
}

// Arithmetic halving, as the map's axes are counted.
int Halved(int value) {
    return value >> 1;
}

} // namespace

bool MapGeneratorClass::Cell_In_Generation_Shape(Cell const& cell, TRect<int> const& shape, bool ellipse,
                                                 double a, double b) {
    if (Is_No_Shape(shape)) return true;
    if (ellipse) {
        int const W = Map.MapSize.Width;
        double const u = double(cell.X - cell.Y + W - 2 * shape.X - 1) * 0.5 - double(shape.Width) * 0.5;
        double const v = double(cell.X + cell.Y - W - 1 - 2 * shape.Y) * 0.5 - double(shape.Height) * 0.5;
        return u * u * a + v * v * b < 1.0;
    }
    return shape.X <= cell.X && cell.X < shape.X + shape.Width && shape.Y <= cell.Y &&
           cell.Y < shape.Y + shape.Height;
}

double MapGeneratorClass::Direction_Weighted_Cell_Distance(Cell const& centre, Cell const& candidate,
                                                           TRect<int> const& shape, Cell const& shape_centre,
                                                           float x_weight, float y_weight) {
    if (Is_No_Shape(shape)) return Spread_Distance(centre, candidate);
    int const u = Halved(candidate.X - candidate.Y) - Halved(shape_centre.X - shape_centre.Y);
    int const v = Halved(candidate.X + candidate.Y) - Halved(shape_centre.X + shape_centre.Y);
    if (u == 0 && v == 0) return 0.0;
    double const d = fastmath::sqrt(double(u) * double(u) + double(v) * double(v));
    int const chebyshev = std::max(std::abs(centre.X - candidate.X), std::abs(centre.Y - candidate.Y));
    return (double(x_weight) * std::abs(u) / d + double(y_weight) * std::abs(v) / d) * chebyshev;
}

double MapGeneratorClass::Get_Spread_Score(Cell const& a, Cell const& b, int bias) {
    float const distance = float(Spread_Distance(a, b));
    float const score = 0.5f * distance + float(10.0 * Random_Fraction()) - 0.02f * float(bias);
    return score;
}

std::vector<MapGeneratorClass::LevelMark>* MapGeneratorClass::ShoreTrialLevels = nullptr;

int MapGeneratorClass::Spread_Land(int size, TRect<int> const& shape, TPoint2D<int> const& start,
                                   bool ellipse, Cell const& shape_centre, double step, bool weighted) {
    // The marks and the region numbers live in the records; nothing can grow without them.
    if (RMGCellData == nullptr) return 0;
    int const W = Map.MapSize.Width;
    int const H = Map.MapSize.Height;
    int const n = std::max(size, 400);

    Cell origin;
    if (start.X != 0 || start.Y != 0) {
        origin = Cell{short(start.X), short(start.Y)};
    } else {
        bool found = false;
        for (int tries = 1; !found; tries++) {
            int const c = Pick_Spread_Below(W);
            int const r = Pick_Spread_Below(H);
            if (tries >= 200) return 0;
            origin = Cell{short(c + r + 1), short(W + r - c)};
            MapRegionClass::CellData const* record = MapRegionClass::Find_Cell_Data(origin);
            found = record != nullptr && record->Region == 0 && Map[origin].Is_Tile_With_Water();
        }
    }

    float x_weight = 0.0f;
    float y_weight = 0.0f;
    if (weighted && !Is_No_Shape(shape)) {
        float const w = float(shape.Width);
        float const h = float(shape.Height);
        if (shape.Height >= shape.Width) {
            x_weight = (h / w) * 1.2f;
            y_weight = 1.0f;
        } else {
            x_weight = 1.0f;
            y_weight = (w / h) * 1.2f;
        }
    }
    double const half_w = double(shape.Width) * 0.5;
    double const half_h = double(shape.Height) * 0.5;
    double const a = 1.0 / (half_w * half_w);
    double const b = 1.0 / (half_h * half_h);

    int const pool_size = std::max(8 * n + 2, 100);
    // The pool and the queue outlive the call: a generation spreads a hundred times, and buffers
    // this large come fresh from the system (and fault in) on every allocation. A queue is left
    // empty by every run, as a new one starts.
    static std::vector<CellNode> pool_buffer;
    static std::unique_ptr<PriorityQueueClass<CellNode>> kept_queue;
    static int kept_size = 0;
    if (int(pool_buffer.size()) < pool_size) pool_buffer.resize(size_t(pool_size));
    if (kept_queue == nullptr || kept_size != pool_size) {
        kept_queue = std::make_unique<PriorityQueueClass<CellNode>>(pool_size);
        kept_size = pool_size;
    }
    CellNode* const pool = pool_buffer.data();
    PriorityQueueClass<CellNode>& queue = *kept_queue;
    queue.Clear();
    int used = 0;
    pool[used] = CellNode{origin, 0.0f};
    MapRegionClass::CellData::Set_Spread(origin, CurrentRegion);
    queue.Insert(pool[used++]);
    double centre_x = origin.X;
    double centre_y = origin.Y;
    int taken = 0;

    static FacingType const SIDES[] = {FACING_N, FACING_E, FACING_S, FACING_W};
    CellNode* current = queue.Extract_Min();
    bool drain = false;
    bool const no_shape = Is_No_Shape(shape);
    while (current != nullptr) {
        Cell const here = current->Position;
        if (MapRegionClass::CellData* record = Record_At(here)) record->Region = CurrentRegion;
        Map[here].IsoTileTypeIndex = 0;
        Cell const centre{short(int(centre_x + 0.5)), short(int(centre_y + 0.5))};
        for (FacingType facing : SIDES) {
            Cell const next = ::Adjacent_Cell(here, facing);
            if (!On_Map(next)) continue;
            MapRegionClass::CellData* record = Record_At(next);
            if (record == nullptr || record->Region != 0 || record->Spread == CurrentRegion) continue;
            if (!Holds_Water(Map[next]) || used >= pool_size) continue;
            if (!no_shape && !Cell_In_Generation_Shape(next, shape, ellipse, a, b)) continue;
            double const score = weighted ? Direction_Weighted_Cell_Distance(centre, next, shape,
                                                                             shape_centre, x_weight, y_weight)
                                          : Spread_Distance(centre, next) + 5.0 * Random_Fraction();
            pool[used] = CellNode{next, float(score)};
            record->Spread = CurrentRegion;
            // A full queue keeps the mark: the cell is simply not grown this time.
            queue.Insert(pool[used++]);
        }
        centre_x += step * RMGGaussian();
        centre_y += step * RMGGaussian();
        taken++;
        current = queue.Extract_Min();
        if (current != nullptr && taken >= n) {
            drain = true;
            break;
        }
    }
    if (drain) {
        // The frontier closes the outline; a node whose cell was taken meanwhile still counts.
        for (CellNode* node = queue.Extract_Min(); node != nullptr; node = queue.Extract_Min()) {
            MapRegionClass::CellData* record = Record_At(node->Position);
            CellClass& cell = Map[node->Position];
            if (record != nullptr && record->Region == 0 && Holds_Water(cell)) {
                cell.IsoTileTypeIndex = 0;
                record->Region = CurrentRegion;
            }
            taken++;
        }
    }

    // A shore piece stands its cell on the ground beside it raised by the piece's height: the
    // trial's pieces give their cells back their levels as well as their tiles, or every later
    // trial would stamp its pieces one step higher than the last, past the top level on a map of
    // many islands. Only the levels the trial wrote can differ from what they were.
    static std::vector<LevelMark> marks;
    marks.clear();
    ShoreTrialLevels = &marks;
    unsigned const builds = MapClass::Shore_Builds();
    bool const fits = Map.Build_All_Shores(CurrentRegion, true);
    bool const walked = MapClass::Shore_Builds() != builds;
    ShoreTrialLevels = nullptr;
    int const shores = IsometricTileTypeClass::ShorePieces;
    auto is_shore = [shores](CellClass const* cell) {
        return shores >= 0 && cell->IsoTileTypeIndex >= shores && cell->IsoTileTypeIndex < shores + 42;
    };
    // Each shore cell the walk below resets takes its level from before the trial: latest write
    // first, so a cell written twice ends with its first record's.
    for (size_t i = marks.size(); i-- > 0;) {
        LevelMark& mark = marks[i];
        if (!is_shore(mark.Where)) continue;
        mark.After = mark.Where->Level;
        mark.Where->Level = mark.Before;
    }
    // The trial's shores go whatever it says: the final build lays them once all land is down.
    // One walk does both: a failed trial's cells are water again whether or not they held shore.
    // The build walked every cell of the map just now: its list, when it made one, saves walking
    // them again.
    size_t listed = 0;
    CellClass* const* const list = walked ? MapClass::Shore_Walk(listed) : nullptr;
    size_t next = 0;
    if (list == nullptr) Map.Reset_Iterator();
    auto advance = [&]() -> CellClass* {
        if (list == nullptr) return Map.Iterate();
        return next < listed ? list[next++] : nullptr;
    };
    for (CellClass* cell = advance(); cell != nullptr; cell = advance()) {
        if (is_shore(cell)) {
            cell->IsoTileTypeIndex = 0;
            cell->SubTileIndex = 0;
        }
        if (fits) continue;
        MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cell->CellID);
        if (record == nullptr || record->Region != CurrentRegion) continue;
        record->Region = 0;
        record->IsExpandable = false;
        cell->IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
        cell->SubTileIndex = 0;
        cell->Level = static_cast<signed char>(BaseLevel);
    }
    // A piece the walk did not reach keeps its tile, and so the level it was stamped with.
    for (LevelMark const& mark : marks) {
        if (is_shore(mark.Where)) mark.Where->Level = mark.After;
    }
    if (!fits) return 0;
    CurrentRegion++;
    return taken;
}
