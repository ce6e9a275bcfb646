// The ramp builders: four straight ramps along one side of high ground, four corner ramps
// around one of its corners, each four levels deep; and the area checks and levelling they use.
#include <algorithm>
#include <cstdlib>

#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace ramp_tables {
// Entry k, less four, is added to the high ground's level to give the level of jog cell k, so an
// entry of 4 would stand level with the high ground.
extern int const RampHeights[5];
// In this table and the three after it, row 1 serves a ramp whose E end has the larger cross
// coordinate and row 0 the opposite case. The column is the jog cell k, 0 to 4, and the value is a
// slope type for Set_Ramp.
extern int const WestRampShapes[2][5];
extern int const EastRampShapes[2][5];
extern int const NorthRampShapes[2][5];
extern int const SouthRampShapes[2][5];
} // namespace ramp_tables

namespace ramp_build {

// Cell holds shorts, so the int sums of the builders are narrowed here in one place.
Cell C(int x, int y) {
    return Cell{short(x), short(y)};
}

TRect<int> R(int x, int y, int w, int h) {
    return TRect<int>{x, y, w, h};
}

// Levels are kept in eight bits as the cells hold them.
signed char Level_Of(int level) {
    return static_cast<signed char>(static_cast<unsigned char>(level));
}

// A ramp cell of the given type; its record's region stays unless one is given.
void Set_Ramp(int x, int y, int level, int type, int region = -2) {
    CellClass& cell = Map[C(x, y)];
    // A lookup that finds no cell yields one shared stand-by cell. Comparing addresses keeps the
    // ramp's level and slope from being written into it.
    if (&cell == &MapClass::Invalid_Cell()) return;
    cell.Level = Level_Of(level);
    cell.SlopeIndex = static_cast<unsigned char>(type);
    // Without ramp tiles in the theater the cell keeps its tile but still slopes.
    if (IsometricTileTypeClass::RampStart >= 0) {
        // Slope types count from 1: type 1 is the tile RampStart itself and type 8 is RampStart +
        // 7.
        cell.IsoTileTypeIndex = IsometricTileTypeClass::RampStart + type - 1;
        cell.SubTileIndex = 0;
    }
    // The value -2 means "leave the region alone", so a region of -1 can still be written through
    // this function.
    if (region != -2) MapRegionClass::CellData::Set_Region(C(x, y), region);
}

// A theater whose slope set is shorter than the ten end pieces gets none of the missing ones,
// rather than a tile of whatever set follows it.
void End_Piece(int offset, int x, int y, int lower, int level) {
    int const first = IsometricTileTypeClass::SlopeSetPieces;
    int const tile = first + offset;
    if (first < 0 || !Is_Valid_Tile_Type(tile)) return;
    // Pieces of one set share their SetStart. With a set of eight pieces, offsets 0 to 7 are
    // placed while 8 and 9 fall into the next set and are skipped, and the rest of the ramp is
    // still laid.
    if (IsometricTileTypes[tile]->SetStart != IsometricTileTypes[first]->SetStart) return;
    RandomMapGen.Place_Tile(tile, C(x, y), lower, level);
}

// What tells the four straight ramps apart once their ends are checked: lines run along rows
// (west, east) or columns (north, south); a line's cells lie on its cross axis.
struct Straight {
    bool Rows;
    int BandType;
    int BandCross; // +1 or -1: the way band cell c lies from the band's first cell
    int LineStep;  // +1 or -1: the way the band's and the jog's lines follow each other
    int const (*Shapes)[5];
    int BandLine0, BandCross0; // band start without a jog or with the jog last
    int BandLine1, BandCross1; // band start with the jog first
    int JogLine1, JogLine0;    // jog start, jog first and jog last
    int JogBase;               // the cross coordinate jog cells count from
    int JogS;                  // the shift of the jog's first cell
    int JogJ;                  // +1 or -1: how the jog moves across from line to line
    int JogK;                  // +1 or -1: the way jog cell k lies from the jog's first cell
};

void Set_Line_Cell(Straight const& s, int line, int cross, int level, int type, int region) {
    if (s.Rows) {
        Set_Ramp(cross, line, level, type, region);
    } else {
        Set_Ramp(line, cross, level, type, region);
    }
}

// The coin (only with a jog), the jog's lines and the band's, after the ground and end pieces.
void Lay_Straight(Straight const& s, int d, int span, int high, int lower) {
    int const ad = std::abs(d);
    int band_line = s.BandLine0;
    int band_cross = s.BandCross0;
    if (d != 0) {
        // A ramp with d of zero draws nothing, so an extra or missing draw here would shift the
        // results of the later random picks.
        int const r = int(Pick_Random_UInt(0, 1));
        int const jog = r == 1 ? s.JogLine1 : s.JogLine0;
        if (r == 1) {
            band_line = s.BandLine1;
            band_cross = s.BandCross1;
        }
        int const row = d > 0 ? 1 : 0;
        for (int i = 0; i < ad; i++) {
            int const line = jog + s.LineStep * i;
            for (int k = 0; k < 5; k++) {
                // Each jog line moves one cell across, which carries the slope from one end's
                // cross coordinate to the other's. In the west ramp from (20,10) to (22,20) with
                // coin 1, row 13 covers X 21 down to 17 and row 14 covers X 22 down to 18.
                int const cross = s.JogBase + s.JogS + s.JogJ * i + s.JogK * k;
                // The region argument -2 leaves jog cells in the region the levelling gave them,
                // unlike the band cells, which go to the lower region.
                Set_Line_Cell(s, line, cross, high + ramp_tables::RampHeights[k] - 4, s.Shapes[row][k], -2);
            }
        }
    }
    // The builders refuse ad > span - 5, so this count is not negative. When ad equals span - 5
    // the jog takes the whole gap and no band is laid.
    for (int i = 0; i < span - ad - 5; i++) {
        int const line = band_line + s.LineStep * i;
        // The four cells step down from just below the high ground: with high at 6 they get levels
        // 5, 4, 3 and 2.
        for (int c = 0; c < 4; c++)
            Set_Line_Cell(s, line, band_cross + s.BandCross * c, high - 1 - c, s.BandType, lower);
    }
}

// One side of a corner ramp: line c starts c cells further out and runs `base + c` cells.
void Corner_Side(int x, int y, int along_x, int along_y, int out_x, int out_y, int base, int high, int type) {
    for (int c = 0; c < 4; c++) {
        for (int t = 0; t < base + c; t++)
            Set_Ramp(x + out_x * c + along_x * t, y + out_y * c + along_y * t, high - 1 - c, type);
    }
}

// One cell per level, where cell k closes line k of both sides and has the same level as they do.
// It starts at the ramp's corner cell and moves out by one on both axes.
void Corner_Diagonal(int x, int y, int step_x, int step_y, int high, int type) {
    for (int k = 0; k < 4; k++) Set_Ramp(x + step_x * k, y + step_y * k, high - 1 - k, type);
}

} // namespace ramp_build

// Tests only and writes nothing, so the builders can call it before they touch the map. The area
// passes when its four corners lie in the local radar and each cell is clear and belongs to either
// the lower region or this one.
bool MapRegionClass::Is_Ramp_Area_Clear(TRect<int>& rect, int lower) {
    using ramp_build::C;
    // The right and bottom edges are inclusive, hence the minus one; the loops below use <= to
    // match.
    int const right = rect.X + rect.Width - 1;
    int const bottom = rect.Y + rect.Height - 1;
    if (!Map.In_Local_Radar(C(rect.X, rect.Y), true) || !Map.In_Local_Radar(C(right, rect.Y), true) ||
        !Map.In_Local_Radar(C(rect.X, bottom), true) || !Map.In_Local_Radar(C(right, bottom), true))
        return false;
    for (int y = rect.Y; y <= bottom; y++) {
        for (int x = rect.X; x <= right; x++) {
            int const region = CellData::Get_Region(C(x, y));
            if (region != lower && region != ID) return false;
            if (!Map[C(x, y)].Is_Tile_Clear()) return false;
        }
    }
    return true;
}

// Gives the cells both the region's number and that region's own Level, so the two agree
// afterwards. Tiles are not changed. An ID without a region leaves the map as it was.
void MapRegionClass::Flatten_Area(TRect<int> const& rect, int region) {
    MapRegionClass const* owner = From_ID(region);
    if (owner == nullptr) return;
    for (int y = rect.Y; y < rect.Y + rect.Height; y++) {
        for (int x = rect.X; x < rect.X + rect.Width; x++) {
            Cell const at = ramp_build::C(x, y);
            // Rectangles may reach over the map's edge; those cells are skipped one by one and the
            // rest are still levelled.
            if (!Is_On_Map(at)) continue;
            CellData::Set_Region(at, region);
            Map[at].Level = ramp_build::Level_Of(owner->Level);
        }
    }
}

// The same levelling for this region itself, which needs no lookup by ID.
void MapRegionClass::Flatten_Area(TRect<int> const& rect) {
    for (int y = rect.Y; y < rect.Y + rect.Height; y++) {
        for (int x = rect.X; x < rect.X + rect.Width; x++) {
            Cell const at = ramp_build::C(x, y);
            if (!Is_On_Map(at)) continue;
            CellData::Set_Region(at, ID);
            Map[at].Level = ramp_build::Level_Of(Level);
        }
    }
}

// Stops at the cell that reaches the count, so a large rectangle is often not read to its end. The
// test follows the increment, so even a count of zero needs one matching cell to give true.
bool MapGeneratorClass::Region_Cell_Count_At_Least(TRect<int> const& rect, int region, int, int count) {
    int found = 0;
    for (int y = rect.Y; y < rect.Y + rect.Height; y++) {
        for (int x = rect.X; x < rect.X + rect.Width; x++) {
            Cell const at = ramp_build::C(x, y);
            if (!MapRegionClass::Is_On_Map(at)) continue;
            if (MapRegionClass::CellData::Get_Region(at) != region) continue;
            if (++found >= count) return true;
        }
    }
    return false;
}

// S is the upper end and E the lower one, with the high ground to the right of both. The refusals
// come before the first Flatten_Area, so a false result leaves the map unchanged.
bool MapRegionClass::Build_West_Ramp(Cell const& S, Cell const& E, int lower) {
    using namespace ramp_build;
    int const d = E.X - S.X;
    int const ad = std::abs(d);
    int const span = E.Y - S.Y;
    int const xmin = std::min(S.X, E.X);
    TRect<int> area = R(xmin - 7, S.Y - 4, ad + 11, span + 9);
    if (!Is_Ramp_Area_Clear(area, lower)) return false;
    // Between the end pieces lie rows S.Y + 3 to E.Y - 3, span - 5 of them, and the jog needs ad.
    // Since ad is at least zero, passing also means that span is at least 5, which rules out
    // swapped ends.
    if (ad > span - 5) return false;
    int const half = (span + 1) / 2;
    Flatten_Area(R(xmin - 7, S.Y - 4, S.X - xmin + 7, half + 4), lower);
    Flatten_Area(R(xmin - 7, E.Y - half + 1, E.X - xmin + 7, half + 4), lower);
    // The high rectangles must follow the lower ones, because they can overlap. With a span of 11,
    // half is 6 and row S.Y + 6 is in both the second and the third rectangle; if E.X is greater
    // than S.X, the columns from S.X to E.X - 1 end up high there.
    Flatten_Area(R(S.X, S.Y, xmin + ad + 3 - S.X, half + 1));
    Flatten_Area(R(E.X, E.Y - half + 1, xmin + ad + 3 - E.X, half));
    End_Piece(7, S.X - 3, S.Y, lower, Level);
    End_Piece(8, E.X - 3, E.Y - 2, lower, Level);
    End_Piece(9, E.X - 1, E.Y - 1, lower, Level);
    Straight const s{.Rows = true,
                     .BandType = 1,
                     .BandCross = -1,
                     .LineStep = 1,
                     .Shapes = ramp_tables::WestRampShapes,
                     .BandLine0 = S.Y + 3,
                     .BandCross0 = S.X,
                     .BandLine1 = S.Y + ad + 3,
                     .BandCross1 = S.X + d,
                     .JogLine1 = S.Y + 3,
                     .JogLine0 = E.Y - ad - 2,
                     .JogBase = S.X,
                     .JogS = d > 0 ? 1 : 0,
                     .JogJ = d > 0 ? 1 : -1,
                     .JogK = -1};
    Lay_Straight(s, d, span, Level, lower);
    return true;
}

// Here S is the lower end and E the upper one, so span is S.Y - E.Y and the lines run upwards from
// S.Y - 3 with a LineStep of -1. The slope falls to the right.
bool MapRegionClass::Build_East_Ramp(Cell const& S, Cell const& E, int lower) {
    using namespace ramp_build;
    int const d = E.X - S.X;
    int const ad = std::abs(d);
    int const span = S.Y - E.Y;
    int const xmin = std::min(S.X, E.X);
    TRect<int> area = R(xmin - 3, E.Y - 4, ad + 11, span + 9);
    if (!Is_Ramp_Area_Clear(area, lower)) return false;
    if (ad > span - 5) return false;
    int const half = (span + 1) / 2;
    Flatten_Area(R(S.X + 1, S.Y - half, 7, half + 5), lower);
    Flatten_Area(R(E.X + 1, E.Y - 4, 7, half + 4), lower);
    Flatten_Area(R(xmin - 1, S.Y - half, S.X - xmin + 2, half + 1));
    Flatten_Area(R(xmin - 1, E.Y, E.X - xmin + 2, half));
    End_Piece(2, S.X, S.Y - 2, lower, Level);
    End_Piece(3, E.X, E.Y, lower, Level);
    Straight const s{.Rows = true,
                     .BandType = 3,
                     .BandCross = 1,
                     .LineStep = -1,
                     .Shapes = ramp_tables::EastRampShapes,
                     .BandLine0 = S.Y - 3,
                     .BandCross0 = S.X,
                     .BandLine1 = S.Y - ad - 3,
                     .BandCross1 = S.X + d,
                     .JogLine1 = S.Y - 3,
                     .JogLine0 = E.Y + ad + 2,
                     .JogBase = S.X,
                     .JogS = d < 0 ? -1 : 0,
                     .JogJ = d > 0 ? 1 : -1,
                     .JogK = 1};
    Lay_Straight(s, d, span, Level, lower);
    return true;
}

// S is the right end and E the left one, and the slope falls upwards.
bool MapRegionClass::Build_North_Ramp(Cell const& S, Cell const& E, int lower) {
    using namespace ramp_build;
    int const d = E.Y - S.Y;
    int const ad = std::abs(d);
    int const span = S.X - E.X;
    int const ymin = std::min(S.Y, E.Y);
    TRect<int> area = R(E.X - 4, ymin - 7, span + 8, ad + 11);
    if (!Is_Ramp_Area_Clear(area, lower)) return false;
    if (ad > span - 5) return false;
    int const half = (span + 1) / 2;
    Flatten_Area(R(E.X - 4, ymin - 7, half + 5, E.Y - ymin + 7), lower);
    Flatten_Area(R(S.X - half - 1, ymin - 7, half + 6, S.Y - ymin + 7), lower);
    Flatten_Area(R(E.X, E.Y, half + 1, ymin + ad + 2 - E.Y));
    Flatten_Area(R(S.X - half - 1, S.Y, half + 2, ymin + ad + 2 - S.Y));
    End_Piece(4, E.X, E.Y - 3, lower, Level);
    End_Piece(5, S.X - 2, S.Y - 3, lower, Level);
    End_Piece(6, S.X - 1, S.Y - 1, lower, Level);
    // The lines start at E and walk right towards S, while d is still measured from S to E. That
    // is why the jog moves against the sign of d and a band after the jog starts at E.Y - d, which
    // is S.Y.
    Straight const s{.Rows = false,
                     .BandType = 2,
                     .BandCross = -1,
                     .LineStep = 1,
                     .Shapes = ramp_tables::NorthRampShapes,
                     .BandLine0 = E.X + 3,
                     .BandCross0 = E.Y,
                     .BandLine1 = E.X + ad + 3,
                     .BandCross1 = E.Y - d,
                     .JogLine1 = E.X + 3,
                     .JogLine0 = S.X - ad - 2,
                     .JogBase = E.Y,
                     .JogS = d < 0 ? 1 : 0,
                     .JogJ = d > 0 ? -1 : 1,
                     .JogK = -1};
    Lay_Straight(s, d, span, Level, lower);
    return true;
}

// S is the left end and E the right one, and the slope falls downwards. Lines walk from S to E, so
// the jog moves with the sign of d.
bool MapRegionClass::Build_South_Ramp(Cell const& S, Cell const& E, int lower) {
    using namespace ramp_build;
    int const d = E.Y - S.Y;
    int const ad = std::abs(d);
    int const span = E.X - S.X;
    int const ymin = std::min(S.Y, E.Y);
    TRect<int> area = R(S.X - 5, ymin - 3, span + 9, ad + 11);
    if (!Is_Ramp_Area_Clear(area, lower)) return false;
    if (ad > span - 5) return false;
    int const half = (span + 1) / 2;
    Flatten_Area(R(S.X - 5, S.Y + 1, half + 5, ymin + ad + 9 - S.Y), lower);
    Flatten_Area(R(E.X - half, E.Y + 1, half + 5, ymin + ad + 9 - E.Y), lower);
    Flatten_Area(R(S.X - 1, ymin - 1, half + 1, S.Y - ymin + 2));
    Flatten_Area(R(E.X - half - 1, ymin - 1, half + 2, E.Y - ymin + 2));
    End_Piece(0, S.X, S.Y, lower, Level);
    End_Piece(1, E.X - 2, E.Y, lower, Level);
    Straight const s{.Rows = false,
                     .BandType = 4,
                     .BandCross = 1,
                     .LineStep = 1,
                     .Shapes = ramp_tables::SouthRampShapes,
                     .BandLine0 = S.X + 3,
                     .BandCross0 = S.Y,
                     .BandLine1 = S.X + ad + 3,
                     .BandCross1 = S.Y + d,
                     .JogLine1 = S.X + 3,
                     .JogLine0 = E.X - ad - 2,
                     .JogBase = S.Y,
                     .JogS = d < 0 ? -1 : 0,
                     .JogJ = d > 0 ? 1 : -1,
                     .JogK = 1};
    Lay_Straight(s, d, span, Level, lower);
    return true;
}

// S is the upper left end and E the lower right one; the ramp's corner is at (S.X, E.Y). Corner
// ramps join two straight sides: end piece 7 and slope type 1 are those of the west ramp, piece 1
// and type 4 those of the south ramp.
bool MapRegionClass::Build_Corner_Ramp_SW(Cell const& S, Cell const& E, int lower) {
    using namespace ramp_build;
    int const d1 = E.X - S.X;
    int const d2 = E.Y - S.Y;
    // The sides begin three cells from their ends and get a base of d - 3, which must not be
    // negative. At exactly 3 a side's innermost line is empty.
    if (d1 < 3 || d2 < 3) return false;
    TRect<int> area = R(S.X - 7, S.Y - 4, d1 + 10, d2 + 10);
    if (!Is_Ramp_Area_Clear(area, lower)) return false;
    Flatten_Area(R(S.X - 7, S.Y - 4, 7, d2 + 10), lower);
    Flatten_Area(R(S.X - 7, E.Y + 1, d1 + 10, 7), lower);
    // High ground is the inner rectangle and two cells at each end. The rest of column S.X and row
    // E.Y is left out because the innermost ramp lines run there, from S.Y + 3 and from E.X - 3.
    Flatten_Area(R(S.X, S.Y, 2, 1));
    Flatten_Area(R(E.X, E.Y - 1, 1, 2));
    Flatten_Area(R(S.X + 1, S.Y + 1, d1 - 1, d2 - 1));
    End_Piece(7, S.X - 3, S.Y, lower, Level);
    End_Piece(1, E.X - 2, E.Y, lower, Level);
    Corner_Diagonal(S.X, E.Y, -1, 1, Level, 8);
    // For S (10,10) and E (16,16) the base is 3: column 10 takes rows 13 to 15 and column 7 rows
    // 13 to 18, and the diagonal closes them at (10,16) and (7,19).
    Corner_Side(S.X, S.Y + 3, 0, 1, -1, 0, d2 - 3, Level, 1);
    Corner_Side(E.X - 3, E.Y, -1, 0, 0, 1, d1 - 3, Level, 4);
    return true;
}

// S is the upper right end and E the lower left one, with the corner at (E.X, S.Y). It takes
// pieces 5 and 6 from the north ramp and 8 and 9 from the west ramp.
bool MapRegionClass::Build_Corner_Ramp_NW(Cell const& S, Cell const& E, int lower) {
    using namespace ramp_build;
    int const d1 = S.X - E.X;
    int const d2 = E.Y - S.Y;
    if (d1 < 3 || d2 < 3) return false;
    TRect<int> area = R(E.X - 7, S.Y - 7, d1 + 10, d2 + 10);
    if (!Is_Ramp_Area_Clear(area, lower)) return false;
    Flatten_Area(R(E.X - 7, S.Y - 7, d1 + 10, 7), lower);
    Flatten_Area(R(E.X - 7, S.Y - 7, 7, d2 + 10), lower);
    Flatten_Area(R(S.X, S.Y, 1, 2));
    Flatten_Area(R(E.X, E.Y, 2, 1));
    Flatten_Area(R(E.X + 1, S.Y + 1, d1 - 1, d2 - 1));
    End_Piece(5, S.X - 2, S.Y - 3, lower, Level);
    End_Piece(6, S.X - 1, S.Y - 1, lower, Level);
    End_Piece(8, E.X - 3, E.Y - 2, lower, Level);
    End_Piece(9, E.X - 1, E.Y - 1, lower, Level);
    Corner_Diagonal(E.X, S.Y, -1, -1, Level, 5);
    Corner_Side(S.X - 3, S.Y, -1, 0, 0, -1, d1 - 3, Level, 2);
    Corner_Side(E.X, E.Y - 3, 0, -1, -1, 0, d2 - 3, Level, 1);
    return true;
}

// S is the lower right end and E the upper left one, so both differences are taken as S minus E.
// The corner is at (S.X, E.Y), between a side of the east ramp's type 3 and one of the north
// ramp's type 2.
bool MapRegionClass::Build_Corner_Ramp_NE(Cell const& S, Cell const& E, int lower) {
    using namespace ramp_build;
    int const d1 = S.X - E.X;
    int const d2 = S.Y - E.Y;
    if (d1 < 3 || d2 < 3) return false;
    TRect<int> area = R(E.X - 2, E.Y - 7, d1 + 10, d2 + 10);
    if (!Is_Ramp_Area_Clear(area, lower)) return false;
    Flatten_Area(R(E.X - 2, E.Y - 7, d1 + 10, 7), lower);
    Flatten_Area(R(S.X + 1, E.Y - 7, 7, d2 + 10), lower);
    Flatten_Area(R(E.X, E.Y, 1, 2));
    Flatten_Area(R(S.X - 1, S.Y, 2, 1));
    Flatten_Area(R(E.X + 1, E.Y + 1, d1 - 1, d2 - 1));
    End_Piece(2, S.X, S.Y - 2, lower, Level);
    End_Piece(4, E.X, E.Y - 3, lower, Level);
    Corner_Diagonal(S.X, E.Y, 1, -1, Level, 6);
    Corner_Side(S.X, S.Y - 3, 0, -1, 1, 0, d2 - 3, Level, 3);
    Corner_Side(E.X + 3, E.Y, 1, 0, 0, -1, d1 - 3, Level, 2);
    return true;
}

// S is the lower left end and E the upper right one, with the corner at (E.X, S.Y).
bool MapRegionClass::Build_Corner_Ramp_SE(Cell const& S, Cell const& E, int lower) {
    using namespace ramp_build;
    int const d1 = E.X - S.X;
    int const d2 = S.Y - E.Y;
    if (d1 < 3 || d2 < 3) return false;
    TRect<int> area = R(S.X - 2, E.Y - 2, d1 + 10, d2 + 10);
    if (!Is_Ramp_Area_Clear(area, lower)) return false;
    Flatten_Area(R(S.X - 2, S.Y + 1, d1 + 10, 7), lower);
    Flatten_Area(R(E.X + 1, E.Y - 2, 7, d2 + 10), lower);
    Flatten_Area(R(S.X, S.Y - 1, 1, 2));
    Flatten_Area(R(E.X - 1, E.Y, 2, 1));
    Flatten_Area(R(S.X + 1, E.Y + 1, d1 - 1, d2 - 1));
    End_Piece(0, S.X, S.Y, lower, Level);
    End_Piece(3, E.X, E.Y, lower, Level);
    Corner_Diagonal(E.X, S.Y, 1, 1, Level, 7);
    // For S (10,20) and E (15,14) the base is 2: row 20 takes X 13 and 14, and row 23 takes X 13
    // to 17, next to the diagonal's last cell at (18,23).
    Corner_Side(S.X + 3, S.Y, 1, 0, 0, 1, d1 - 3, Level, 4);
    Corner_Side(E.X, E.Y + 3, 0, 1, 1, 0, d2 - 3, Level, 3);
    return true;
}
