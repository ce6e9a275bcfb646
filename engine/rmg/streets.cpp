// A town's street grid (east-west rows, then north-south columns that cross them with junctions
// and medians) and its patches of decorative pavement.
#include <algorithm>
#include <cstdlib>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/urban.h"

namespace {

bool Streets_On_Map_Corners(TRect<int> const& rect) {
    // The corners alone are tested; what lies between them is left to the caller's own cell tests.
    int const right = rect.X + rect.Width - 1;
    int const bottom = rect.Y + rect.Height - 1;
    return MapRegionClass::Is_On_Map(Cell(short(rect.X), short(rect.Y))) &&
           MapRegionClass::Is_On_Map(Cell(short(right), short(rect.Y))) &&
           MapRegionClass::Is_On_Map(Cell(short(rect.X), short(bottom))) &&
           MapRegionClass::Is_On_Map(Cell(short(right), short(bottom)));
}

CellClass& Streets_Cell(int x, int y) {
    return Map[Cell(short(x), short(y))];
}

// The street's cross-section at a cell: nine cells across it.
TRect<int> Streets_Strip(Cell const& at, FacingType facing) {
    // The road itself is three cells wide. Going south the strip covers X - 3 to X + 5: the road
    // at X to X + 2 and a margin of three cells on each side.
    if (facing == FACING_S) return TRect<int>(at.X - 3, at.Y, 9, 1);
    return TRect<int>(at.X, at.Y - 3, 1, 9);
}

Cell Streets_Step(Cell const& at, FacingType facing, int steps) {
    Cell const offset = AdjacentCell[facing];
    return Cell(short(at.X + steps * offset.X), short(at.Y + steps * offset.Y));
}

int Streets_Distance(Cell const& a, Cell const& b) {
    // Along a single axis, as the planners use it, this equals the number of steps between the two
    // cells.
    return std::max(std::abs(a.X - b.X), std::abs(a.Y - b.Y));
}

bool Streets_Coin() {
    return Pick_Random_UInt(0, 1) == 1;
}

} // namespace

bool MapGeneratorClass::Can_Place_Paved_Road_Junction(TRect<int>& rect) {
    // Streets_Walk_Column passes 3 by 4 rectangles, so this also covers the fourth row tested
    // below. The rectangle starts at the walker's row when a street runs into a crossing, or three
    // rows higher when a street sets out from one.
    if (!Streets_On_Map_Corners(rect)) return false;
    int const roads = IsometricTileTypeClass::PavedRoads;
    // Whatever the rectangle's size: the crossing street's three rows and the row after them.
    for (int y = rect.Y; y < rect.Y + 3; y++) {
        for (int x = rect.X; x < rect.X + 3; x++) {
            CellClass const& cell = Streets_Cell(x, y);
            int const tile = cell.IsoTileTypeIndex;
            if (tile != roads && tile != roads + 1 && !cell.Is_Tile_Road_Median()) return false;
        }
    }
    for (int x = rect.X; x < rect.X + 3; x++) {
        CellClass const& cell = Streets_Cell(x, rect.Y + 3);
        if (!cell.Is_Tile_Pavement() && !cell.Is_Tile_Clear() && !cell.Is_Tile_Misc_Pavement()) return false;
    }
    return true;
}

bool MapGeneratorClass::Can_Place_Misc_Pavement(TRect<int> const& rect) {
    if (!Streets_On_Map_Corners(rect)) return false;
    int const misc = IsometricTileTypeClass::MiscPaveTile;
    for (int y = rect.Y; y < rect.Y + rect.Height; y++) {
        for (int x = rect.X; x < rect.X + rect.Width; x++) {
            CellClass const& cell = Streets_Cell(x, y);
            int const tile = cell.IsoTileTypeIndex;
            // Without the -1 test a missing tile set would let numbers from -1 to 6 through. The
            // patches Generate_Urban_Pavement lays begin at misc + 8, just past this range.
            bool const small_piece = misc != -1 && tile >= misc && tile < misc + 8;
            if (!cell.Is_Tile_Pavement() && !small_piece) return false;
            if (cell.OccupierPtr != nullptr) return false;
        }
    }
    return true;
}

Cell MapGeneratorClass::Plan_Paved_Road(Cell const& start, TRect<int> const& bounds, FacingType facing) {
    bool const south = facing == FACING_S;
    Cell at = start;
    // The walk may pass the bounds by one cell, so that the step back below can end on the cell
    // right after the bounds.
    while (at.X < bounds.X + bounds.Width + 1 && at.Y < bounds.Y + bounds.Height + 1 &&
           Can_Place_Paved_Road(Streets_Strip(at, facing), south, south))
        at = Streets_Step(at, facing, 1);
    Cell end = Streets_Step(at, facing, -1);
    // A street of some length loses up to three cells at random, so that parallel streets do not
    // all stop in line. Starting at 10 with the last good cell at 19, the distance is 9 and the
    // end falls between 16 and 19.
    if (Streets_Distance(end, start) >= 7) end = Streets_Step(end, facing, -int(Pick_Random_UInt(0, 3)));
    return end;
}

Cell MapGeneratorClass::Plan_Paved_Road_Junction(Cell const& start, TRect<int> const& bounds,
                                                 FacingType facing) {
    bool const south = facing == FACING_S;
    auto inside = [&](Cell const& at) {
        return at.X < bounds.X + bounds.Width && at.Y < bounds.Y + bounds.Height;
    };
    Cell at = start;
    // Two searches in a row: first the first cell of the town's plain pavement, then from there
    // the first cell whose whole cross-section takes a road. Leaving the bounds in either gives
    // Cell(0, 0), the sign for no street.
    while (inside(at) && Map[at].IsoTileTypeIndex != IsometricTileTypeClass::PaveTile)
        at = Streets_Step(at, facing, 1);
    if (!inside(at)) return Cell(0, 0);
    while (inside(at) && !Can_Place_Paved_Road(Streets_Strip(at, facing), south, south))
        at = Streets_Step(at, facing, 1);
    if (!inside(at)) return Cell(0, 0);
    int const n = Streets_Distance(at, start);
    if (n >= 1) {
        // The start is drawn back by up to n cells, so it never passes the cell the search set out
        // from. Each step back needs a strip that passes the stricter test with both flags off,
        // and the first failure ends the retreat.
        int const k = int(Pick_Random_UInt(0, unsigned(n)));
        for (int step = 0; step < k; step++) {
            Cell const back = Streets_Step(at, facing, -1);
            if (!Can_Place_Paved_Road(Streets_Strip(back, facing), false, false)) break;
            at = back;
        }
    }
    return at;
}

namespace {

// One north-south street from its junction cell down to its planned end.
void Streets_Walk_Column(MapGeneratorClass& gen, Cell const& j, Cell const& e) {
    // The walker is a small state machine going down row by row. While a street is running it lays
    // road until something blocks it, then either crosses or ends; while none is running it looks
    // for a place to open one. One planned column can therefore become several separate streets.
    int const roads = IsometricTileTypeClass::PavedRoads;
    int const ends = IsometricTileTypeClass::PavedRoadEnds;
    int const medians = IsometricTileTypeClass::Medians;
    int const X = j.X;
    int y = j.Y;
    // `first` holds for the top row alone, and `fresh` for the first median cell after a crossing,
    // which takes a tile of its own.
    bool running = false, median = false, first = true, fresh = false;
    auto lay = [&](int tile, int x, int at_y) { gen.Place_Tile(tile, Cell(short(x), short(at_y)), -1, -1); };
    auto fits = [&](int x, int at_y, int w, int h, bool roads_too) {
        return gen.Can_Place_Paved_Road(TRect<int>(x, at_y, w, h), roads_too, false);
    };

    bool close = y >= e.Y;
    while (!close) {
        bool crossing = false;
        if (running) {
            if (fits(X, y, 3, 1, false)) {
                lay(roads + 1, X, y);
                if (median) {
                    lay(medians + (fresh ? 5 : 4), X + 1, y);
                    fresh = false;
                } else {
                    // A plain street runs on by itself until something stands in its way.
                    for (;;) {
                        // The row advances before the tests, so when the strip is blocked y
                        // already names the blocking row, just as in the outer test.
                        y++;
                        if (y >= e.Y) {
                            close = true;
                            break;
                        }
                        if (!fits(X, y, 3, 1, false)) {
                            crossing = true;
                            break;
                        }
                        lay(roads + 1, X, y);
                    }
                    if (close) break;
                }
            } else {
                crossing = true;
            }
            if (crossing) {
                // The row above is the last one laid, so the median is closed there before the
                // crossing or dead end is decided.
                if (median) lay(medians + 3, X + 1, y - 1);
                TRect<int> junction(X, y, 3, 4);
                if (gen.Can_Place_Paved_Road_Junction(junction)) {
                    int const d = e.Y - y;
                    // The crossing fills three rows, so with fewer than four left the street ends
                    // in it. Returning here skips the end piece laid after the loop.
                    if (d < 4) {
                        lay(roads + 7, X, y);
                        return;
                    }
                    bool const room = fits(X, y + 3, 3, 2, false);
                    // A median goes on only with at least six rows left and the two rows below the
                    // crossing free. With y at 20, a planned end at 25 always gives a plain
                    // street, while 26 depends on the room.
                    median = d >= 6 ? room : false;
                    lay(roads + 3, X, y);
                    if (fits(X - 1, y, 1, 3, true)) lay(medians + 12, X - 1, y);
                    if (fits(X + 3, y, 1, 3, true)) lay(medians + 12, X + 3, y);
                    if (median) fresh = true;
                    // Together with the increment at the foot of the loop this skips the
                    // crossing's three rows: a crossing at 20 resumes at 23.
                    y += 2;
                } else {
                    // The obstacle is no crossing, so the street is capped on its last row. The
                    // walk still goes on below, where another street may open.
                    lay(ends + 3, X, y - 1);
                    // The strip above the dead end turns back into plain road.
                    for (int up = y - 2;; up--) {
                        CellClass& cell = Streets_Cell(X + 1, up);
                        if (!cell.Is_Tile_Road_Median()) break;
                        // The cell is written directly because just the middle column changes; the
                        // road on both sides stays as laid. The climb ends at the first cell that
                        // is not median.
                        cell.IsoTileTypeIndex = roads + 1;
                        cell.SubTileIndex = 1;
                    }
                    running = false;
                    median = false;
                }
            }
        } else {
            // Fewer than two rows are left and no street is open, so there is nothing to cap.
            if (e.Y - 2 < y) return;
            // Here the crossing street lies above the walker: its three rows are y - 3 to y - 1,
            // and y is the row after them.
            TRect<int> junction(X, y - 3, 3, 4);
            // The coin comes last in the condition, so a random number is drawn only when the
            // piece fits. Reordering the tests would change every later draw of the generator.
            if (first && fits(X, y - 3, 3, 4, false) && Streets_Coin()) {
                lay(roads + 13, X, y - 3);
                running = true;
            } else if (gen.Can_Place_Paved_Road_Junction(junction)) {
                lay(roads + 5, X, y - 3);
                lay(roads + 1, X, y);
                running = true;
            } else if (fits(X, y, 3, 2, false)) {
                lay(ends + 1, X, y);
                running = true;
            }
        }
        first = false;
        y++;
        if (y >= e.Y) {
            // The loop ends here with the median still open, so it is closed on the row just laid.
            if (median) lay(medians + 3, X + 1, y - 1);
            close = true;
        }
    }
    if (fits(X, y, 3, 4, false) && Streets_Coin())
        lay(roads + 12, X, y);
    else
        lay(ends + 3, X, y);
}

} // namespace

// The list serves just to find the town's rectangle. Rows must be laid before columns, because the
// columns recognise a crossing by the road tiles already there.
void MapGeneratorClass::Generate_Urban_Roads(DynamicVectorClass<Cell> const& list) {
    if (list.Count() == 0) return;
    TRect<int> const b = Urban_Bounding_Rect(list);
    int const roads = IsometricTileTypeClass::PavedRoads;
    int const ends = IsometricTileTypeClass::PavedRoadEnds;

    if (b.Height - 1 >= 5) {
        int y = b.Y + 2;
        // A row that succeeds moves on by ten cells, a failed try by two. In a town 30 high the
        // budget starts at 28, and three successes in a row use it up: 18, 8, -2.
        for (int remaining = b.Height - 2; remaining > 3;) {
            Cell const from(short(b.X), short(y));
            Cell const j = Plan_Paved_Road_Junction(from, b, FACING_E);
            Cell const e = Plan_Paved_Road(j, b, FACING_E);
            // The length test measures from the town's edge, not from j, so a street must reach
            // past the sixth column of the rectangle.
            if (e == Cell(0, 0) || from == Cell(0, 0) || e.X <= b.X + 5) {
                y += 2;
                remaining -= 2;
                continue;
            }
            if (Can_Place_Paved_Road(TRect<int>(j.X - 4, j.Y, 4, 3), false, false) && Streets_Coin())
                Place_Tile(roads + 9, Cell(short(j.X - 3), j.Y), -1, -1);
            else
                Place_Tile(ends + 2, j, -1, -1);
            // Both outer columns are left out because the pieces at j and e take them.
            for (int x = j.X + 1; x < e.X; x++) Place_Tile(roads, Cell(short(x), j.Y), -1, -1);
            if (Can_Place_Paved_Road(TRect<int>(e.X, e.Y, 4, 3), false, false) && Streets_Coin())
                Place_Tile(roads + 10, e, -1, -1);
            else
                Place_Tile(ends, e, -1, -1);
            y += 10;
            remaining -= 10;
        }
    }

    // Columns need at least nine cells each way, while rows are content with a height of six.
    if (b.Width - 1 >= 8 && b.Height - 1 >= 8) {
        int x = b.X + 5;
        // The columns are counted against the town's height, as the rows are.
        for (int remaining = b.Height - 5; remaining > 3;) {
            Cell const from(short(x), short(b.Y));
            Cell const j = Plan_Paved_Road_Junction(from, b, FACING_S);
            Cell const e = Plan_Paved_Road(j, b, FACING_S);
            if (e == Cell(0, 0) || from == Cell(0, 0) || e.Y <= b.Y + 5) {
                x += 2;
                remaining -= 2;
                continue;
            }
            Streets_Walk_Column(*this, j, e);
            x += 10;
            remaining -= 10;
        }
    }
}

void MapGeneratorClass::Generate_Urban_Pavement(DynamicVectorClass<Cell>& list) {
    int const count = list.Count();
    if (count < 50) return;
    // One patch per 50 cells, with ten draws allowed for each: 230 cells aim at 4 patches and give
    // up after 40 draws.
    int const target = count / 50;
    int const misc = IsometricTileTypeClass::MiscPaveTile;
    // Tried in this order at each drawn cell, so the largest shape that fits wins. The sides are
    // even because a patch is built from steps of two cells.
    static int const shapes[5][2] = {{6, 4}, {4, 6}, {4, 4}, {4, 2}, {2, 4}};
    int placed = 0;
    for (int attempt = 0; placed < target && attempt < target * 10; attempt++) {
        Cell const at = list[int(Pick_Random_UInt(0, unsigned(count - 1)))];
        for (auto const& shape : shapes) {
            TRect<int> const rect(at.X, at.Y, shape[0], shape[1]);
            if (!Can_Place_Misc_Pavement(rect)) continue;
            // Drawn once per patch, so all its pieces share one of six tiles. A 6 by 4 patch takes
            // 3 * 2 = 6 pieces.
            int const k = int(Pick_Random_UInt(0, 5));
            for (int i = 0; i < rect.Width / 2; i++)
                for (int j = 0; j < rect.Height / 2; j++)
                    Place_Tile(misc + 8 + k, Cell(short(at.X + 2 * i), short(at.Y + 2 * j)), -1, -1);
            placed++;
            break;
        }
    }
}
