// A river walked in from the rim of the map: cross-sections of drifting width along a drifting
// direction, with at most one fork and one waterfall, ending off the map or in a lake.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/water.h"

namespace {

// Truncation toward zero, as the walk's positions become cells.
Cell River_Cell_At(double x, double y) {
    // For example 4.9 becomes 4 and -0.5 becomes 0, so positions just below zero still land in
    // cell 0.
    return Cell{short(int(x)), short(int(y))};
}

// The near edges of the map diamond; the far one is tested before each step.
bool River_Inside_Near_Edges(Cell const& cell) {
    int const start = MapRegionClass::MapStartDiagonal;
    return start < cell.X + cell.Y && std::abs(cell.X - cell.Y) < start;
}

// A branch is walked from inside its river's walk, and a branch never forks again.
int RiverDepth = 0;
// Counts the walk in progress for as long as the object lives, so the early returns of Seed_River
// lower the depth again. Two is the limit: a river and the branch inside it.
struct DepthGuard {
    DepthGuard() {
        ++RiverDepth;
        assert(RiverDepth <= 2);
    }
    ~DepthGuard() { --RiverDepth; }
};

} // namespace

// Gives a random cell on one of the four sides of the diamond and sets base to the angle pointing
// inward. Side 0 yields cells with X + Y = W + 1, and 315 degrees then moves both X and Y upward,
// since a step adds the cosine to x and subtracts the sine from y.
Cell River_Rim_Start(double& base) {
    int const W = Map.MapSize.Width;
    int const H = Map.MapSize.Height;
    unsigned const side = Pick_Random_UInt(0, 3);
    // Both offsets are drawn whichever side came up, so the choice of side does not change how
    // many draws follow.
    int const a = int(Pick_Random_UInt(0, unsigned(W - 1)));
    int const b = int(Pick_Random_UInt(0, unsigned(H - 1)));
    switch (side) {
    case 0:
        base = 315.0 * M_PI / 180.0;
        return Cell{short(a + 1), short(W - a)};
    case 1:
        base = 225.0 * M_PI / 180.0;
        return Cell{short(W + H - 1 - b), short(H - b)};
    case 2:
        base = 135.0 * M_PI / 180.0;
        return Cell{short(W + H - 1 - a), short(H + a)};
    default:
        base = 45.0 * M_PI / 180.0;
        return Cell{short(b + 1), short(W + b)};
    }
}

// An amount of 50 gives 3.5 and so 3; an amount of 10 gives 0.7, which would truncate to 0, and
// the floor of 1 keeps the caller's draw range from 1 upward valid.
int River_Widest_Start(int water_amount) {
    return std::max(1, int(double(water_amount) * 0.07));
}

// Walks one river or branch and returns whether it stands. A branch claims cells under the same
// CurrentRegion as its river and leaves shores and growth to it; on failure the region is undone.
bool MapGeneratorClass::Seed_River(Cell const& start, double direction, bool branch) {
    DepthGuard const depth;
    Cell origin = start;
    // Cell 0,0 stands for "choose a rim cell", and the direction passed in is then replaced by one
    // within 45 degrees of straight inward.
    if (start.X == 0 && start.Y == 0) {
        double base = 0.0;
        origin = River_Rim_Start(base);
        direction = Sample_Truncated_Normal(base, M_PI / 6, base - M_PI / 4, base + M_PI / 4);
    }
    if (!MapRegionClass::Is_On_Map(origin)) return false;

    int const widest = River_Widest_Start(Settings.WaterAmount);
    int const start_width = int(Pick_Random_UInt(1, unsigned(widest)));
    int const fall_after = int(Pick_Random_UInt(35, 125));
    // The halving is integer division: a start width of 3 may drift between 2 and 4, one of 1
    // stays at 1.
    double const low = start_width - start_width / 2;
    double const high = start_width + start_width / 2;
    double width = start_width;
    double const initial = direction;
    double centre_x = origin.X + 0.5;
    double centre_y = origin.Y + 0.5;
    int steps = 0;
    bool forked = branch;
    bool fall = false;
    bool blocked = false;
    bool branch_failed = false;
    bool by_chance = false;

    for (;;) {
        Cell const here = River_Cell_At(centre_x, centre_y);
        if (here.X + here.Y > MapRegionClass::MapEndDiagonal || blocked || branch_failed) break;

        int const n = int(width + 0.5);
        // The step forward is (cos, -sin), so (sin, cos) is the unit vector at right angles to it,
        // along which the cross-section is laid.
        double const across_x = fastmath::sin(direction);
        double const across_y = fastmath::cos(direction);
        double const first_x = centre_x - (n - 1) / 2.0 * across_x;
        double const first_y = centre_y - (n - 1) / 2.0 * across_y;
        Cell const first = River_Cell_At(first_x, first_y);
        Cell const last = River_Cell_At(first_x + (n - 1) * across_x, first_y + (n - 1) * across_y);
        bool same_x = true;
        bool same_y = true;
        bool seen = false;
        Cell seen_cell{0, 0};
        for (int i = 0; i < n; i++) {
            Cell const cell = River_Cell_At(first_x + i * across_x, first_y + i * across_y);
            // Cells off the map are passed over without blocking, which lets a section hang over
            // the rim as the river leaves.
            if (!MapRegionClass::Is_On_Map(cell)) continue;
            if (seen) {
                same_x = same_x && cell.X == seen_cell.X;
                same_y = same_y && cell.Y == seen_cell.Y;
            }
            seen = true;
            seen_cell = cell;
            MapRegionClass::CellData* record = MapRegionClass::Find_Cell_Data(cell);
            CellClass& map_cell = Map[cell];
            // Successive sections overlap, so a cell already in CurrentRegion is accepted again.
            // Foreign or unclear ground blocks the walk, and the cells claimed so far are given
            // back at the end.
            if (record != nullptr &&
                ((record->Region == 0 && map_cell.Is_Tile_Clear()) || record->Region == CurrentRegion)) {
                record->Region = CurrentRegion;
                map_cell.IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
                map_cell.SubTileIndex = 0;
            } else {
                blocked = true;
            }
        }

        if (!forked) {
            // A fall needs a section whose on-map cells share one column when the river runs
            // mainly along x, or one row when it runs mainly along y.
            bool const along_x = std::fabs(across_y) > std::fabs(across_x);
            bool const straight = along_x ? same_x : same_y;
            if (straight && !fall && std::fabs(direction - initial) < M_PI / 4 && AllowWaterfalls &&
                steps > fall_after) {
                int const facing = along_x ? (across_y > 0 ? 2 : 6) : (across_x > 0 ? 0 : 4);
                bool placed = false;
                Place_Waterfall(CurrentRegion, first, last, facing, placed, centre_x, centre_y);
                if (placed) {
                    // Water below the fall gets its own region number, which is why a failure
                    // later has to undo CurrentRegion - 1 as well.
                    CurrentRegion++;
                    fall = true;
                }
            }
        }

        centre_x += across_y;
        centre_y -= across_x;

        double const fork = Random_Fraction();
        if (!blocked && fork < 0.01 && !forked && !fall) {
            double const turn = Sample_Truncated_Normal(direction + M_PI / 2, M_PI / 6, direction + M_PI / 6,
                                                        direction + 5 * M_PI / 6);
            // Set before the branch is walked. A forked river can no longer have a waterfall, and
            // a branch that fails brings its river down with it.
            forked = true;
            Cell const beside = River_Cell_At(first_x + n * across_x, first_y + n * across_y);
            if (!Seed_River(beside, turn, true)) branch_failed = true;
        }

        // The first six steps run straight; after that the bounds hold the direction within 90
        // degrees of the initial one.
        if (steps >= 6)
            direction += Sample_Truncated_Normal(0.0, M_PI / 10, initial - M_PI / 2 - direction,
                                                 initial + M_PI / 2 - direction);
        // At width 1 the bounds would close to a single point, and the sampler would redraw
        // practically without end.
        if (start_width >= 2) width += Sample_Truncated_Normal(0.0, 0.5, low - width, high - width);

        double const end = Random_Fraction();
        steps++;
        if (end < 0.005) {
            by_chance = true;
            break;
        }
        if (!River_Inside_Near_Edges(River_Cell_At(centre_x, centre_y))) break;
    }

    // The minimum of 40 steps holds for branches too. Only a walk that stopped by chance on the
    // map needs a lake, because the others run off the edge.
    bool holds = !blocked && !branch_failed && steps >= 40;
    Cell const mouth = River_Cell_At(centre_x, centre_y);
    if (holds && by_chance && MapRegionClass::Is_On_Map(mouth)) holds = Seed_Lake(mouth);

    if (holds && !branch) {
        if (!Map.Build_All_Shores(CurrentRegion, false)) {
            holds = false;
        } else {
            holds = Grow_Region(CurrentRegion, 1, RMG_WHOLE_MAP, false, 0);
            Green_Clear_Cells_Of(CurrentRegion);
        }
    }

    // A canyon raises the ground outside the river's region by 4 instead of cutting a fall, so it
    // is tried only without one. BaseLevel follows only after success, so the undo below still
    // sees the old level.
    bool canyon = false;
    if (holds && !branch && !fall && BaseLevel == 4 && Random_Fraction() < 0.7) {
        canyon = true;
        if (Grow_Water_Region(CurrentRegion, 0.01f, RMG_WHOLE_MAP, origin, true) &&
            Grow_Region(CurrentRegion, 6, RMG_WHOLE_MAP, false, 0)) {
            Increase_Height_Except_ID(4, CurrentRegion);
        } else {
            holds = false;
        }
    }
    if (holds && !branch && !canyon) {
        holds = fall ? Grow_Region(CurrentRegion, 2, RMG_WHOLE_MAP, true, BaseLevel)
                     : Grow_Region(CurrentRegion, 2, RMG_WHOLE_MAP, false, 0);
    }

    if (!holds) {
        Undo_Water_Region(CurrentRegion, BaseLevel);
        if (fall) Undo_Water_Region(CurrentRegion - 1, BaseLevel);
        return false;
    }
    if (canyon) BaseLevel += 4;
    // Counts length, not cells: a river of 100 steps with a branch of 50 adds 150, as the branch
    // adds its own.
    WaterPlaced += steps;
    return true;
}
