// Land for the maps that are mostly sea: islands on a grid, one continent or one continent per
// team, grown into a map of water and then shored.
#include <cmath>
#include <cstdio>

#include "foundation/fastmath.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "originalglobals.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

// The land fractions: the expansion reads them from its executable, the base edition compiles
// them in; until read they are the base edition's.
double RMGContinentMinimum = 0.45;
double RMGContinentMaximum = 0.50;
// The most one spread may add, as a share of the land target: Seed_Land_Type1 allows a spread N *
// step * T cells. With 10000 cells and T at 0.50 that is about 150, which Spread_Land raises to
// its own floor of 400.
double RMGContinentStep = 0.03;
double RMGTeamContinentMinimum = 0.15;
double RMGTeamContinentMaximum = 0.20;
double RMGTeamContinentStep = 0.06;
double RMGArchipelagoBase = 0.45;
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(RMGContinentMinimum, sizeof RMGContinentMinimum, 0)
TV2_ORIGINAL_GLOBAL(RMGContinentMaximum, sizeof RMGContinentMaximum, 0)
TV2_ORIGINAL_GLOBAL(RMGContinentStep, sizeof RMGContinentStep, 0)
TV2_ORIGINAL_GLOBAL(RMGTeamContinentMinimum, sizeof RMGTeamContinentMinimum, 0)
TV2_ORIGINAL_GLOBAL(RMGTeamContinentMaximum, sizeof RMGTeamContinentMaximum, 0)
TV2_ORIGINAL_GLOBAL(RMGTeamContinentStep, sizeof RMGTeamContinentStep, 0)
TV2_ORIGINAL_GLOBAL(RMGArchipelagoBase, sizeof RMGArchipelagoBase, 0)
#endif

namespace {

// floor(m * fraction), drawn again on the one draw that would give m.
int Pick_Seed_Below(int m) {
    // m must be at least 1. With m at 0 the draw gives 0, which is above -1, and the loop does not
    // end.
    int k;
    do {
        k = int(std::floor(double(m) * Random_Fraction()));
    } while (k > m - 1);
    return k;
}

// A point of the map rectangle as its cell.
Cell Map_Point(int x, int y) {
    // On the result X - Y is 2x + 1 - W and X + Y is 2y + W + 1, so a step in x or y moves a
    // diagonal by two. With W = 100 the point (10, 20) becomes the cell (31, 110).
    int const W = Map.MapSize.Width;
    return Cell{short(x + y + 1), short(W + y - x)};
}

void Say_Fractions_Once() {
#if TV2_EDITION_QM
    static bool said;
    if (said) return;
    said = true;
    if (RMGContinentMinimum == 0.45 && RMGContinentMaximum == 0.50 && RMGContinentStep == 0.03 &&
        RMGTeamContinentMinimum == 0.15 && RMGTeamContinentMaximum == 0.20 && RMGTeamContinentStep == 0.06 &&
        RMGArchipelagoBase == 0.45)
        std::fprintf(stderr,
                     "rmg: the land fractions are the base edition's until the executable's are read\n");
#endif
}

// Water runs as a percentage: 0 gives the maximum and 100 the minimum. For 0.45 to 0.50 with water
// at 40, the target is 0.45 + 0.05 * 0.6 = 0.48 of the cells.
double Land_Target(double minimum, double maximum, int water) {
    return minimum + (maximum - minimum) * (1.0 - 0.01 * water);
}

} // namespace

// Cuts the rectangle into r lines of up to c items and adds count rectangles to the list. For 7, s
// is 2 and c is 3; two lines of three would hold only 6, so r is 3, and two of the lines drop to
// two items: 3 + 2 + 2. The list is added to, not cleared.
void MapGeneratorClass::Partition_Rect(DynamicVectorClass<TRect<int>>& list, int count,
                                       TRect<int> const& rect) {
    if (count <= 0) return;
    int const s = int(fastmath::sqrt(double(count)));
    int const c = s * s == count ? s : s + 1;
    int const r = c * s < count ? c : s;
    bool const columns = Random_Fraction() < 0.5;
    int const item_w = columns ? rect.Width / r : rect.Width / c;
    int const item_h = columns ? rect.Height / c : rect.Height / r;

    DynamicVectorClass<int> items;
    for (int i = 0; i < r; i++) items.Add(c);
    DynamicVectorClass<int> open;
    for (int i = 0; i < r; i++) open.Add(i);
    // The surplus r * c - count is smaller than r, so no line has to lose more than one item. A
    // shortened line leaves the open list, which keeps it from being drawn twice.
    for (int e = r * c - count; e > 0 && open.Count() > 0; e--) {
        int const k = Pick_Seed_Below(open.Count());
        items[open[k]] = s;
        open.Delete_Index(k);
    }

    for (int line = 0; line < r; line++) {
        int x = columns ? rect.X + line * (rect.Width / r) : rect.X;
        int y = columns ? rect.Y : rect.Y + line * (rect.Height / r);
        // A short line is centred by half an item.
        if (items[line] < c) {
            if (columns)
                y += item_h / 2;
            else
                x += item_w / 2;
        }
        for (int i = 0; i < items[line]; i++) {
            // The inset of 2 on each side leaves 4 units of water between neighbouring items: a 40
            // by 30 item yields 36 by 26.
            list.Add(TRect<int>{x + 2, y + 2, item_w - 4, item_h - 4});
            if (columns)
                y += item_h;
            else
                x += item_w;
        }
    }
}

void MapGeneratorClass::Seed_Land() {
    Say_Fractions_Once();
    // The whole map must be water before any seeding, because Spread_Land grows only into cells
    // that hold water.
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        cell->IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;

    switch (Settings.MapType) {
    case 2:
        Seed_Land_Type2();
        break;
    case 1:
        Seed_Land_Type1();
        break;
    case 0:
        Seed_Land_Type0();
        break;
    default:
        break;
    }

    // Single-cell ponds go before the final shores are laid, so the build need not shore them.
    Fill_Land_Holes();
    Map.Build_All_Shores(0, false);
    if (RMGCellData != nullptr) {
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            // The growth's region and spread numbers have done their work once the land is down;
            // -1 is a value the growth does not write.
            RMGCellData[i].Region = -1;
            RMGCellData[i].Spread = -1;
        }
    }
    MapRegionClass::Delete_All_Regions();
    MapRegionClass::TotalCount = 0;
    Green_Shores();
}

// Turns a water cell with clear land to its north, east, south and west into land. Such a cell has
// no water neighbour, so filling it cannot close another one: the walk's order does not matter,
// and a pond of two cells stays.
void MapGeneratorClass::Fill_Land_Holes() {
    static FacingType const SIDES[] = {FACING_N, FACING_E, FACING_S, FACING_W};
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (cell->IsoTileTypeIndex != IsometricTileTypeClass::WaterSet) continue;
        bool closed = true;
        for (FacingType facing : SIDES) closed = closed && cell->Adjacent_Cell(facing).Is_Tile_Clear();
        if (closed) cell->IsoTileTypeIndex = 0;
    }
}

void MapGeneratorClass::Seed_Land_Type0() {
    CurrentRegion = 1;
    int const players = Settings.NumPlayers;
    // Extra islands beyond one per player number 1 to b: eight players give b = 4 and so 9 to 12
    // rectangles, two players 3 or 4.
    int const b = players < 4 ? 2 : players / 2;
    int k;
    do {
        k = int(std::floor(double(b) * Random_Fraction())) + 1;
    } while (k > b);
    DynamicVectorClass<TRect<int>> list;
    list.Set_Growth_Step(10);
    Partition_Rect(list, players + k, Map.LocalSize);
    Clear_Cell_Data_Spreads();
    while (list.Count() > 0) {
        TRect<int> const rect = list[0];
        list.Delete_Index(0);
        Cell const centre = Map_Point(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
        double const f = double(unsigned(RMGRandom())) * RMGRandomScale;
        // A map rectangle of w by h covers about 2 * w * h cells, since the cells lie on diagonals
        // of both parities. A 40 by 30 rectangle at a fraction of 0.45 asks for 1080 cells.
        int const size = int((RMGArchipelagoBase + 0.05 * f) * 2.0 * rect.Width * rect.Height);
        for (int attempt = 0; attempt < 10; attempt++) {
            if (Spread_Land(size, rect, TPoint2D<int>{centre.X, centre.Y}, true, centre, 0.25, false) != 0)
                break;
            // A failed spread gives its land back but leaves its spread marks, and Spread_Land
            // skips cells marked with the current number. The next number lets the new attempt
            // grow over them; a successful spread has already advanced it.
            CurrentRegion++;
        }
    }
}

// Builds one continent from up to 100 small spreads, each started at the untouched cell nearest
// the map's centre, until the land reaches the share T of all cells. A failed spread returns 0 and
// uses up a turn without adding land.
void MapGeneratorClass::Seed_Land_Type1() {
    CurrentRegion = 1;
    int const N = Map_Cell_Count();
    double const T = Land_Target(RMGContinentMinimum, RMGContinentMaximum, Settings.WaterAmount);
    int const limit = int(N * RMGContinentStep * T);
    int const W = Map.MapSize.Width;
    int const H = Map.MapSize.Height;
    // The middle of the map, the cell Map_Point gives for (W / 2, H / 2) when the width is even.
    Cell const C{short(W / 2 + H / 2 + 1), short(W / 2 + H / 2)};
    TPoint2D<int> start{C.X, C.Y};
    Clear_Cell_Data_Spreads();
    TRect<int> const& local = Map.LocalSize;
    TRect<int> const shape{local.X + 1, local.Y + 1, local.Width - 2, local.Height - 2};
    if (T <= 0.0) return;
    int placed = 0;
    for (int spreads = 0; spreads < 100; spreads++) {
        // What is still missing from the target, capped at one spread's share.
        int const size = std::min(int((T - double(placed) / N) * N), limit);
        int const got = Spread_Land(size, shape, start, true, C, 0.75, true);
        // The nearest cell no spread has reached, the first in map order on a tie.
        int best = 50000;
        // A start of (0, 0) tells Spread_Land to draw a random water cell itself, which happens
        // when every cell has been reached.
        start = TPoint2D<int>{0, 0};
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            if (Get_Cell_Data_Spread(cell->CellID) != 0) continue;
            int const distance = std::abs(cell->CellID.X - C.X) + std::abs(cell->CellID.Y - C.Y);
            if (distance < best) {
                best = distance;
                start = TPoint2D<int>{cell->CellID.X, cell->CellID.Y};
            }
        }
        placed += got;
        if (double(placed) / N >= T) break;
    }
}

// Grows a continent in each half of the map as Seed_Land_Type1 does for the whole. T is a share of
// all the map's cells and applies to each half, so at 0.20 the two together aim at 0.40.
void MapGeneratorClass::Seed_Land_Type2() {
    CurrentRegion = 1;
    int const N = Map_Cell_Count();
    double const T = Land_Target(RMGTeamContinentMinimum, RMGTeamContinentMaximum, Settings.WaterAmount);
    int const limit = int(N * RMGTeamContinentStep * T);
    int const W = Map.MapSize.Width;
    Clear_Cell_Data_Spreads();
    TRect<int> const& local = Map.LocalSize;
    TRect<int> halves[2];
    // The cut runs down or across by an even draw. A width of 100 gives halves of 49 at offsets 0
    // and 51, which keeps 2 units of water between them.
    if (Random_Fraction() < 0.5) {
        halves[0] = TRect<int>{local.X, local.Y, local.Width / 2 - 1, local.Height};
        halves[1] = TRect<int>{local.X + local.Width / 2 + 1, local.Y, local.Width / 2 - 1, local.Height};
    } else {
        halves[0] = TRect<int>{local.X, local.Y, local.Width, local.Height / 2 - 1};
        halves[1] = TRect<int>{local.X, local.Y + local.Height / 2 + 1, local.Width, local.Height / 2 - 1};
    }
    // Both halves draw on one budget of 100 spreads; a first half that uses it up leaves the
    // second without land.
    int spreads = 0;
    for (TRect<int> const& half : halves) {
        int const hx = half.X, hy = half.Y, hw = half.Width, hh = half.Height;
        Cell const Q = Map_Point(hx + hw / 2, hy + hh / 2);
        TPoint2D<int> start{Q.X, Q.Y};
        float x_weight;
        float y_weight;
        if (hh <= hw) {
            // A half 100 by 40 gets y_weight 2.5 * 1.2 = 3 and x_weight 1. These weights choose
            // the next start; Spread_Land works out its own from the shape.
            y_weight = (float(hw) / float(hh)) * 1.2f;
            x_weight = 1.0f;
        } else {
            y_weight = 1.0f;
            x_weight = (float(hh) / float(hw)) * 1.2f;
        }
        if (T <= 0.0 || spreads > 99) continue;
        // Inverse squares of the half's semi-axes, as Cell_In_Generation_Shape expects them: a
        // width of 100 gives 1 / 2500.
        double const a = 1.0 / ((hw * 0.5) * (hw * 0.5));
        double const b = 1.0 / ((hh * 0.5) * (hh * 0.5));
        int placed = 0;
        for (;;) {
            int const size = std::min(int((T - double(placed) / N) * N), limit);
            placed += Spread_Land(size, half, start, true, Q, 0.75, true);
            // The best unreached record of the half, or one cell beyond its far sides.
            int best = 50000;
            start = TPoint2D<int>{0, 0};
            for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
                MapRegionClass::CellData const& record = RMGCellData[i];
                int const X = record.Position.X, Y = record.Position.Y;
                int const across = X - Y;
                int const down = X + Y;
                // The bounds are Map_Point's diagonals: X - Y at x = hx is 2 * hx - W + 1, and at
                // x = hx + hw + 1 it is 2 * hx + 2 * hw - W + 3. This cheap band test spares most
                // records the ellipse test below.
                if (across < 2 * hx - W + 1 || across > 2 * hx + 2 * hw - W + 3) continue;
                if (down < 2 * hy + W + 1 || down > 2 * hy + 2 * hh + W + 3) continue;
                if (record.Spread != 0) continue;
                if (!Cell_In_Generation_Shape(record.Position, half, true, a, b)) continue;
                int const score = int(x_weight * std::abs(X - Q.X) + y_weight * std::abs(Y - Q.Y));
                if (score < best) {
                    best = score;
                    start = TPoint2D<int>{X, Y};
                }
            }
            bool const last = spreads == 99;
            spreads++;
            if (double(placed) / N >= T || last) break;
        }
    }
}
