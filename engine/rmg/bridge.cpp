// Low bridges a water region lays between two land regions at its level: a short straight
// crossing three cells wide, road at both ends and a hut beside each end where there is room.
#include <cstdio>
#include <cstdlib>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace bridge_build {

// The overlay types of the bridge pieces, as the rules list them.
enum {
    WEST_END = 94,
    EAST_END = 92,
    // The first of four consecutive types, 74 to 77, chosen by the cell's coordinate modulo 4; the
    // north-south span likewise runs from 83 to 86. The ends are single types.
    WEST_EAST_SPAN = 74,
    NORTH_END = 96,
    SOUTH_END = 98,
    NORTH_SOUTH_SPAN = 83,
};

Cell C(int x, int y) {
    return Cell{short(x), short(y)};
}

bool Strip_Clear(int x, int y, int w, int h) {
    return RandomMapGen.Can_Place_Paved_Road(TRect<int>{x, y, w, h}, false, false);
}

// The radar test must come first, as it guards the map lookup. It also bounds the walks below: one
// that finds no bank stops when it leaves the map.
bool Side_Clear(int x, int y) {
    return Map.In_Local_Radar(C(x, y), true) && !Map[C(x, y)].Is_Tile_Cliff();
}

int Region_At(int x, int y) {
    return MapRegionClass::CellData::Get_Region(C(x, y));
}

// One way across from the start cell: the two end lines and the regions they stand in.
struct Crossing {
    // Stays false on every early return, so a half-measured crossing joins nothing.
    bool Usable = false;
    int Low = 0;
    int High = 0;
    int LowRegion = -1;
    int HighRegion = -1;
    // The distance between the end lines, one less than the cells covered: 10 to 15 is length 5
    // but six rows of bridge.
    int Length() const { return std::abs(High - Low); }
    bool Joins(int a, int b) const {
        return Usable && ((LowRegion == a && HighRegion == b) || (LowRegion == b && HighRegion == a));
    }
};

// Walks north and then south from the start until a strip three cells wide is clear, which gives
// the two end lines. If the start's own strip is clear, both lines coincide, their regions are the
// same, and the crossing cannot join two different regions.
Crossing North_South(Cell const& at) {
    int const x = at.X;
    Crossing c;
    int y = at.Y;
    while (!Strip_Clear(x - 1, y, 3, 1)) {
        y--;
        if (!Side_Clear(x - 1, y) || !Side_Clear(x + 1, y)) return c;
    }
    c.Low = y;
    // The end line needs a clear 3 by 3 block behind it: with Low 20, rows 17 to 19. The south end
    // asks the same of the rows after High.
    if (!Strip_Clear(x - 1, c.Low - 3, 3, 3)) return c;
    y = at.Y;
    while (!Strip_Clear(x - 1, y, 3, 1)) {
        y++;
        if (!Side_Clear(x - 1, y) || !Side_Clear(x + 1, y)) return c;
    }
    c.High = y;
    if (!Strip_Clear(x - 1, c.High + 1, 3, 3)) return c;
    c.Usable = true;
    // One cell speaks for each end: the strip's west column here, its north row in West_East.
    c.LowRegion = Region_At(x - 1, c.Low);
    c.HighRegion = Region_At(x - 1, c.High);
    return c;
}

// The same search with the axes exchanged: Low is the west end line and High the east one.
Crossing West_East(Cell const& at) {
    int const y = at.Y;
    Crossing c;
    int x = at.X;
    while (!Strip_Clear(x, y - 1, 1, 3)) {
        x--;
        if (!Side_Clear(x, y - 1) || !Side_Clear(x, y + 1)) return c;
    }
    c.Low = x;
    if (!Strip_Clear(c.Low - 3, y - 1, 3, 3)) return c;
    x = at.X;
    while (!Strip_Clear(x, y - 1, 1, 3)) {
        x++;
        if (!Side_Clear(x, y - 1) || !Side_Clear(x, y + 1)) return c;
    }
    c.High = x;
    if (!Strip_Clear(c.High + 1, y - 1, 3, 3)) return c;
    c.Usable = true;
    c.LowRegion = Region_At(c.Low, y - 1);
    c.HighRegion = Region_At(c.High, y - 1);
    return c;
}

// A set the theater lacks lays nothing; the draw before it is made all the same.
void Lay(int set, int offset, int x, int y) {
    if (set < 0) return;
    RandomMapGen.Place_Tile(set + offset, C(x, y), -1, -1);
}

// A road piece when the end area is free and the coin says so, else a road end.
void Road_End(TRect<int> const& area, int road, Cell const& road_at, int end, Cell const& end_at) {
    // The coin is tossed only when the area is free, so the number of random draws depends on the
    // map.
    if (RandomMapGen.Can_Place_Paved_Road_End(area, false) && Pick_Random_UInt(0, 1) == 1) {
        Lay(IsometricTileTypeClass::PavedRoads, road, road_at.X, road_at.Y);
    } else {
        Lay(IsometricTileTypeClass::PavedRoadEnds, end, end_at.X, end_at.Y);
    }
}

// The second, wider area is scanned only when the first yields no cell for a hut.
void Hut(TRect<int> const& first, TRect<int> const& second, MapRegionClass const& region) {
    if (!region.Place_Bridge_Hut(first)) region.Place_Bridge_Hut(second);
}

} // namespace bridge_build

// Called on the water region. Tries up to 200 random start cells and builds at the first that
// gives an acceptable crossing between the two regions, in either order. Nothing on the map is
// changed before every test has passed, so a false result leaves it as it was.
bool MapRegionClass::Connect_Regions_With_Bridge(MapRegionClass* first, MapRegionClass* second) {
    using namespace bridge_build;
    if (first == nullptr || second == nullptr || CellCount == 0) return false;
    int const a = first->ID;
    int const b = second->ID;
    for (int n = 0; n < 200; n++) {
        Cell const at = Pick_Random_Cell();
        // No record of the region left: nothing to start from.
        if (at.X == 0 && at.Y == 0) return false;
        int const x = at.X;
        int const y = at.Y;
        Crossing const ns = North_South(at);
        Crossing const we = West_East(at);
        bool const ns_ok = ns.Joins(a, b);
        bool const we_ok = we.Joins(a, b);
        if (!ns_ok && !we_ok) continue;
        // The shorter crossing wins, and a tie goes to west-east.
        bool const north_south = ns_ok && (!we_ok || ns.Length() < we.Length());
        Crossing const& chosen = north_south ? ns : we;
        // The limit loosens as attempts fail: the first 25 accept lengths up to 7, the last 25 up
        // to 14. Short crossings are thus preferred without ruling out wider water.
        if (chosen.Length() >= n / 25 + 8) continue;
        // The + 1 takes in both end lines, which carry the end pieces.
        TRect<int> const rect = north_south ? TRect<int>{x - 1, ns.Low, 3, ns.High - ns.Low + 1}
                                            : TRect<int>{we.Low, y - 1, we.High - we.Low + 1, 3};
        if (!Is_Bridge_Allowed(rect)) continue;

        for (int cy = rect.Y; cy < rect.Y + rect.Height; cy++) {
            for (int cx = rect.X; cx < rect.X + rect.Width; cx++) {
                CellClass& cell = Map[C(cx, cy)];
                if (north_south) {
                    // The span piece follows the map coordinate, not the distance from the end:
                    // row 42 gives 83 + 2 = 85. All three cells across share the type, and
                    // OverlayData 0 to 2 tells them apart.
                    cell.OverlayTypeIndex = cy == ns.Low    ? int(NORTH_END)
                                            : cy == ns.High ? int(SOUTH_END)
                                                            : int(NORTH_SOUTH_SPAN) + cy % 4;
                    cell.OverlayData = static_cast<unsigned char>(cx - rect.X);
                } else {
                    cell.OverlayTypeIndex = cx == we.Low    ? int(WEST_END)
                                            : cx == we.High ? int(EAST_END)
                                                            : int(WEST_EAST_SPAN) + cx % 4;
                    cell.OverlayData = static_cast<unsigned char>(cy - rect.Y);
                }
            }
        }

        if (north_south) {
            int const nr = ns.Low;
            int const sr = ns.High;
            // With nr = 40 the area tested is rows 34 to 39, the road piece goes at row 36 and the
            // road end at row 39. On the south side both pieces go at sr + 1.
            Road_End(TRect<int>{x - 3, nr - 6, 7, 6}, 13, C(x - 1, nr - 4), 1, C(x - 1, nr - 1));
            Road_End(TRect<int>{x - 3, sr + 1, 7, 6}, 12, C(x - 1, sr + 1), 3, C(x - 1, sr + 1));
            // The overlays must already be laid: Place_Bridge_Hut skips cells that carry one, and
            // that keeps the hut off the bridge itself.
            Hut(TRect<int>{x - 2, nr, 5, 2}, TRect<int>{x - 3, nr - 1, 7, 3}, *this);
            Hut(TRect<int>{x - 2, sr - 1, 5, 2}, TRect<int>{x - 3, sr - 1, 7, 3}, *this);
        } else {
            int const w = we.Low;
            int const e = we.High;
            Road_End(TRect<int>{e + 1, y - 3, 6, 6}, 10, C(e + 1, y - 1), 0, C(e + 1, y - 1));
            Road_End(TRect<int>{w - 6, y - 3, 6, 6}, 9, C(w - 4, y - 1), 2, C(w - 1, y - 1));
            Hut(TRect<int>{w, y - 2, 2, 5}, TRect<int>{w - 1, y - 3, 3, 7}, *this);
            Hut(TRect<int>{e - 1, y - 2, 2, 5}, TRect<int>{e - 1, y - 3, 3, 7}, *this);
        }
        // The bridge counts as built even when no hut found room.
        return true;
    }
    return false;
}

// Requires the corners on the map, one level throughout, no overlay, and only clear or water
// tiles. Connect_Regions_With_Bridge relies on this before it overwrites the overlays.
bool MapRegionClass::Is_Bridge_Allowed(TRect<int> const& rect) const {
    using bridge_build::C;
    int const right = rect.X + rect.Width - 1;
    int const bottom = rect.Y + rect.Height - 1;
    if (!Is_On_Map(C(rect.X, rect.Y)) || !Is_On_Map(C(right, rect.Y)) || !Is_On_Map(C(rect.X, bottom)) ||
        !Is_On_Map(C(right, bottom)))
        return false;
    // The first corner sets the level for all the others, so a bridge never crosses a height step.
    int const level = Map[C(rect.X, rect.Y)].Level;
    // One column and one row beyond the rectangle too, so nothing abuts the bridge's far sides.
    for (int y = rect.Y; y <= rect.Y + rect.Height; y++) {
        for (int x = rect.X; x <= rect.X + rect.Width; x++) {
            CellClass const& cell = Map[C(x, y)];
            if (cell.OverlayTypeIndex != -1 || cell.Level != level) return false;
            if (!cell.Is_Tile_Clear() && !cell.Is_Tile_With_Water()) return false;
        }
    }
    return true;
}

// Takes the first free cell, row by row from the top. The bounds are inclusive, so a 5 by 2
// rectangle scans 6 by 3 cells. True means that a free cell was found and a hut tried there.
bool MapRegionClass::Place_Bridge_Hut(TRect<int> const& rect) const {
    using bridge_build::C;
    for (int y = rect.Y; y <= rect.Y + rect.Height; y++) {
        for (int x = rect.X; x <= rect.X + rect.Width; x++) {
            CellClass const& cell = Map[C(x, y)];
            if (cell.OverlayTypeIndex != -1 || !cell.Is_Tile_Clear() || cell.OccupierPtr != nullptr) continue;
            int const country = HouseTypeClass::From_Name("Neutral");
            HouseClass* const house = country >= 0 ? House_From_HousesType(HousesType(country)) : nullptr;
            int const kind = BuildingTypeClass::From_Name("CABHUT");
            // Without the house or the building type no cell could succeed, so the scan stops at
            // once. The static flag limits the message to one per run.
            if (house == nullptr || kind < 0 || kind >= BuildingTypes.Count()) {
                static bool told = false;
                if (!told) {
                    std::fprintf(
                        stderr, "rmg: no \"CABHUT\" building or no \"Neutral\" house; bridges get no huts\n");
                    told = true;
                }
                return false;
            }
            // A cell is 256 units wide and the 128 puts the hut at its centre: x = 10 gives 2688.
            BuildingClass* const hut = new BuildingClass(BuildingTypes[kind], house);
            // Nothing may stay in limbo: a refused hut goes again.
            if (!hut->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{})) delete hut;
            return true;
        }
    }
    return false;
}
