// Where a ramp goes down from a high region: the shape of the high ground around a border cell
// picks a corner ramp or a straight one, tried in a fixed order until one is built.
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace ramp_pick {

// The bit of each 5 x 5 block around the cell, row by row; the same bits as the cliff
// builder's high-ground mask.
int const _facing_bits[9] = {64, 128, 1, 32, 0, 2, 16, 8, 4};

enum { NW = 64, N = 128, NE = 1, W = 32, E = 2, SW = 16, S = 8, SE = 4 };

Cell C(int x, int y) {
    return Cell{short(x), short(y)};
}

// The counted share eases as the tolerance grows; one minus it is single precision.
int Threshold(float tolerance) {
    float const rest = 1.0f - tolerance;
    return int(10.0 * double(rest) + 5.0);
}

// Whether the 5 x 5 block centred on (x, y) holds `need` cells of the region.
bool Block_Holds(int x, int y, int region, int need) {
    int count = 0;
    for (int by = y - 2; by <= y + 2; by++) {
        for (int bx = x - 2; bx <= x + 2; bx++) {
            Cell const at = C(bx, by);
            if (!MapRegionClass::Is_On_Map(at)) continue;
            if (MapRegionClass::CellData::Get_Region(at) != region) continue;
            if (++count >= need) return true;
        }
    }
    return false;
}

} // namespace ramp_pick

// The straight builders' tables: jog cell k's drop below the top is 4 - RampHeights[k], and
// its ramp type the shape row's entry k, row 1 for a jog towards larger X or Y.
namespace ramp_tables {
extern int const RampHeights[5] = {3, 2, 1, 0, 0};
extern int const WestRampShapes[2][5] = {{9, 13, 13, 13, 5}, {12, 16, 16, 16, 8}};
extern int const EastRampShapes[2][5] = {{10, 14, 14, 14, 6}, {11, 15, 15, 15, 7}};
extern int const NorthRampShapes[2][5] = {{10, 14, 14, 14, 6}, {9, 13, 13, 13, 5}};
extern int const SouthRampShapes[2][5] = {{11, 15, 15, 15, 7}, {12, 16, 16, 16, 8}};
} // namespace ramp_tables

int MapRegionClass::Build_Neighbor_Region_Mask(Cell const& cell, bool& ok, int, float tolerance) {
    using namespace ramp_pick;
    int const need = Threshold(tolerance);
    if (!Block_Holds(cell.X, cell.Y, ID, need)) {
        ok = false;
        return 0;
    }
    int mask = 0;
    for (int b = 0; b < 9; b++) {
        if (b == 4) continue;
        int const x = cell.X + (b % 3 - 1) * 5;
        int const y = cell.Y + (b / 3 - 1) * 5;
        if (Block_Holds(x, y, ID, need)) mask |= _facing_bits[b];
    }
    return mask;
}

bool MapRegionClass::Connect_Regions_With_Ramp(Cell const& cell, int lower, float tolerance) {
    using namespace ramp_pick;
    bool ok = true;
    int const m = Build_Neighbor_Region_Mask(cell, ok, 0, tolerance);
    if (!ok || m == 255) return false;
    int const x = cell.X;
    int const y = cell.Y;
    bool const nw = (m & NW) != 0, n = (m & N) != 0, ne = (m & NE) != 0, w = (m & W) != 0;
    bool const e = (m & E) != 0, sw = (m & SW) != 0, s = (m & S) != 0, se = (m & SE) != 0;

    if ((m & 186) == 130 &&
        Build_Corner_Ramp_SW(C(x - 1, nw ? y - 4 : y - 5), C(se ? x + 4 : x + 5, y + 1), lower))
        return true;
    if ((m & 27) == 10 && Build_Corner_Ramp_NW(C(x + 5, y - 1), C(x - 1, y + 5), lower)) return true;
    if ((m & 171) == 40 &&
        Build_Corner_Ramp_NE(C(x + 1, se ? y + 4 : y + 5), C(nw ? x - 6 : x - 5, y - 1), lower))
        return true;
    if ((m & 174) == 160 &&
        Build_Corner_Ramp_SE(C(sw ? x - 4 : x - 5, y + 1), C(x + 1, ne ? y - 4 : y - 5), lower))
        return true;

    if (!w && !sw && !nw && (n || s)) {
        int const r1 = int(Pick_Random_UInt(0, 1));
        int const r2 = int(Pick_Random_UInt(0, 1));
        Cell from = C(x - 1 + r1, y - 4);
        Cell to = C(x - 1 + r2, y + 4);
        if (n) {
            from.Y = short(y - 3);
            to.Y = short(y + 5);
        }
        if (s) {
            from.Y--;
            to.Y--;
        }
        if (Build_West_Ramp(from, to, lower)) return true;
    }
    if (!ne && !e && !se && (n || s)) {
        int const r1 = int(Pick_Random_UInt(0, 1));
        int const r2 = int(Pick_Random_UInt(0, 1));
        Cell from = C(x + r1, y + 4);
        Cell to = C(x + r2, y - 4);
        if (n) {
            to.Y = short(y - 3);
            from.Y = short(y + 5);
        }
        if (s) {
            from.Y--;
            to.Y--;
        }
        if (Build_East_Ramp(from, to, lower)) return true;
    }
    if (!n && !nw && !ne && (w || e)) {
        int const r1 = int(Pick_Random_UInt(0, 1));
        int const r2 = int(Pick_Random_UInt(0, 1));
        Cell from = C(x + 4, y - 1 + r1);
        Cell to = C(x - 4, y - 1 + r2);
        if (w) {
            to.X = short(x - 3);
            from.X = short(x + 5);
        }
        if (e) {
            from.X--;
            to.X--;
        }
        if (Build_North_Ramp(from, to, lower)) return true;
    }
    bool last = false;
    if (!s && !se && !sw && (w || e)) {
        int const r1 = int(Pick_Random_UInt(0, 1));
        int const r2 = int(Pick_Random_UInt(0, 1));
        Cell from = C(x - 4, y + r1);
        Cell to = C(x + 4, y + r2);
        if (w) {
            from.X = short(x - 3);
            to.X = short(x + 5);
        }
        if (e) {
            from.X--;
            to.X--;
        }
        last = Build_South_Ramp(from, to, lower);
        if (last) return true;
    }

    if (!(tolerance > 0.5f)) return last;
    if (!s && Build_South_Ramp(C(x - 4, y + 1), C(x + 4, y + 1), lower)) return true;
    if (!e && Build_East_Ramp(C(x + 1, y + 4), C(x + 1, y - 4), lower)) return true;
    // The south block again, as the fallbacks have always read it, not the north one.
    if (!s && Build_North_Ramp(C(x + 4, y - 1), C(x - 4, y - 1), lower)) return true;
    if (!w) return Build_West_Ramp(C(x - 1, y - 4), C(x - 1, y + 4), lower);
    return false;
}
