// Harvesters looking for work: which nearby cell holds resource or weeds ripe to cut, whether a
// cell is worth driving to, and the order to drive there.
#include <algorithm>
#include <cstdint>

#include "foundation/globals.h"
#include "foundation/vector.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "units/unittype.h"

namespace techno_verdite {

// Weeds younger than this growth byte are left to grow.
int const WEED_RIPE = 48;

Cell Verdite_Cell_Of_Coord(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

Cell Offset(Cell const& cell, int dx, int dy) {
    return Cell(short(cell.X + dx), short(cell.Y + dy));
}

// The four cells of ring `d` at step `j`, in the order the scans meet them: top edge, bottom
// edge, left edge, right edge.
void Ring_Cells(Cell const& centre, int d, int j, Cell out[4]) {
    out[0] = Offset(centre, j, -d);
    out[1] = Offset(centre, j, d);
    out[2] = Offset(centre, -d, j);
    out[3] = Offset(centre, d, j);
}

// The last ring round `centre` that can hold a cell of the local radar area, whatever the
// cell's height: every cell of ring d differs from the centre by at least d in x + y or in x - y,
// which the view's test bounds. A scan that asks the area first ends its rings here with the same
// answer, where a long scan radius would otherwise run its rings far off the map.
int Last_Ring_In_Radar(Cell const& centre) {
    TRect<int> const& area = Map.LocalSize;
    long long const w = Map.MapSize.Width;
    // A cell's height is a signed byte, one more on a slope.
    long long const sum_low = w + 2LL * area.Y - 127;
    long long const sum_high = w + 2LL * (area.Y + area.Height) + 2 + 128;
    long long const diff_low = 2LL * area.X - w + 1;
    long long const diff_high = 2LL * (area.X + area.Width) - w - 1;
    long long const sum = (long long)centre.X + centre.Y;
    long long const diff = (long long)centre.X - centre.Y;
    long long const last = std::max({sum - sum_low, sum_high - sum, diff - diff_low, diff_high - diff, 0LL});
    return int(std::min<long long>(last, INT32_MAX));
}

bool Is_Land(Cell const& cell, LandType land) {
    return Map.Is_Valid(cell) && Map[cell].Land == land;
}

// The richest counting cell of the first ring that has one; the first met among equals.
// `last` is the last ring that can hold a counting cell.
template <class Counts> Cell Ring_Scan(Cell const& centre, int radius, int last, Counts counts) {
    if (Is_Land(centre, LAND_VERDITE)) return centre;
    if (radius < 2) return CELL_NONE;
    Cell best_cell = CELL_NONE;
    int best = -1;
    for (int d = 1; d < radius && d <= last; d++) {
        for (int j = -d; j <= d; j++) {
            Cell ring[4];
            Ring_Cells(centre, d, j, ring);
            for (Cell& cell : ring) {
                if (!counts(cell)) continue;
                int const value = Map[cell].Verdite_Value();
                if (value > best) {
                    best = value;
                    best_cell = cell;
                }
            }
        }
        if (best != -1) break;
    }
    return best_cell;
}

// The shroud and zone tests both searches share.
bool Seen_And_Reachable(FootClass& foot, Cell const& cell) {
    if (Session.Type == GAME_NORMAL && foot.IsOwnedByPlayer) {
        Coord const ground(cell.X * 256 + 128, cell.Y * 256 + 128, Map[cell].Get_Height(Point2D{128, 128}));
        if (Map.Is_Shrouded(ground)) return false;
    }
    TechnoTypeClass const* const type = foot.Techno_Type_Class();
    MZoneType const zone = type != nullptr ? type->MovementZone : MZONE_NORMAL;
    Cell const heading = Verdite_Cell_Of_Coord(foot.Destination_Coord(nullptr));
    return Map.Is_Same_Cell_Zone(cell, heading, zone, foot.Is_Moving_Onto_Bridge(nullptr), false, false);
}

// How many gatherers share the owner's fields, at least 1.
int Gatherer_Divisor(FootClass const& foot) {
    HouseClass const* const house = foot.House;
    int count = 0;
#if TV2_EDITION_QM
    if (house != nullptr) count = house->Active_Gatherers();
#else
    if (house != nullptr && Rule != nullptr) {
        UnitTypeClass const* const type = house->Get_First_Ownable(Rule->HarvesterUnit);
        if (type != nullptr)
            count = house->Counters[HouseClass::COUNTER_OWNED + 1].Value(type->Fetch_Heap_ID());
    }
#endif
    return count < 1 ? 1 : count;
}

struct WeightedCell {
    Cell Where;
    int Weight;
    bool operator==(WeightedCell const& other) const {
        return Where == other.Where && Weight == other.Weight;
    }
};

} // namespace techno_verdite

using namespace techno_verdite;

bool FootClass::Verdite_Check(Cell& cell) {
    if (!Map.In_Local_Radar(cell, true)) return false;
    if (!Seen_And_Reachable(*this, cell)) return false;
    if (Map[cell].Land != LAND_VERDITE) return false;
    return Can_Enter_Cell(&Map[cell], FACING_NONE, -1, nullptr, true) == MOVE_OK;
}

bool FootClass::Weed_Check(Cell& cell, int dx, int dy) {
    Cell const candidate = Offset(cell, dx, dy);
    if (!Map.In_Local_Radar(candidate, true)) return false;
    cell = candidate;
    if (!Seen_And_Reachable(*this, cell)) return false;
    if (Can_Enter_Cell(&Map[cell], FACING_NONE, -1, nullptr, true) != MOVE_OK) return false;
    CellClass const& here = Map[cell];
    return here.Land == LAND_WEEDS && here.OverlayData >= WEED_RIPE;
}

#if TV2_EDITION_QM
Cell TechnoClass::ScanForVerdite(int radius, unsigned) {
    return Ring_Scan(Verdite_Cell_Of_Coord(Center_Coord()), radius, INT32_MAX,
                     [](Cell const& cell) { return Is_Land(cell, LAND_VERDITE); });
}

Cell FootClass::ScanForVerdite(int radius, unsigned) {
    Cell const centre = Verdite_Cell_Of_Coord(Center_Coord());
    return Ring_Scan(centre, radius, Last_Ring_In_Radar(centre),
                     [this](Cell& cell) { return Verdite_Check(cell); });
}
#else
Cell FootClass::Search_For_Verdite(int radius, bool) {
    Cell const centre = Verdite_Cell_Of_Coord(Center_Coord());
    return Ring_Scan(centre, radius, Last_Ring_In_Radar(centre),
                     [this](Cell& cell) { return Verdite_Check(cell); });
}
#endif

bool FootClass::Goto_Verdite(int radius, bool flag) {
    if (Destination != nullptr) return false;
#if TV2_EDITION_QM
    Cell const cell = ScanForVerdite(radius, flag);
#else
    Cell const cell = Search_For_Verdite(radius, flag);
#endif
    if (cell == CELL_NONE) return false;
    if (cell == Verdite_Cell_Of_Coord(Center_Coord())) return true;
    Assign_Destination(&Map[cell], true);
    return false;
}

Cell FootClass::Search_For_Weed(int radius) {
    Cell const centre = Verdite_Cell_Of_Coord(Center_Coord());
    Cell here = centre;
    if (Weed_Check(here, 0, 0)) return here;
    Cell answer = CELL_NONE;
    int const last = Last_Ring_In_Radar(centre);
    for (int d = 1; d < radius && d <= last; d++) {
        for (int j = -d; j <= d; j++) {
            int const offsets[4][2] = {{j, -d}, {j, d}, {-d, j}, {d, j}};
            for (auto const& offset : offsets) {
                Cell cell = centre;
                if (Weed_Check(cell, offset[0], offset[1])) answer = cell;
            }
        }
        if (answer != CELL_NONE) break;
    }
    return answer;
}

bool FootClass::Goto_Weed(int radius) {
    if (Destination != nullptr) return false;
    Cell const cell = Search_For_Weed(radius);
    if (cell == CELL_NONE) return false;
    if (cell == Verdite_Cell_Of_Coord(Center_Coord())) return true;
    Assign_Destination(&Map[cell], true);
    return false;
}

Cell FootClass::Search_For_Verdite_Weighted(int radius) {
    Cell const centre = Verdite_Cell_Of_Coord(Center_Coord());
    if (Is_Land(centre, LAND_VERDITE)) return centre;
    int const divisor = Gatherer_Divisor(*this);
    DynamicVectorClass<WeightedCell> entries;
    entries.Set_Growth_Step(10);
    int total = 0;
    int const last = Last_Ring_In_Radar(centre);
    for (int g = 1; g < radius && g <= last; g++) {
        int share = (3 * g) / divisor;
        if (share < 1) share = 1;
        double const factor = 1.0 / share;
        // A run of harvestable cells along one edge weighs as its first cell only.
        bool before[4] = {false, false, false, false};
        for (int j = -g; j <= g; j++) {
            Cell ring[4];
            Ring_Cells(centre, g, j, ring);
            for (int edge = 0; edge < 4; edge++) {
                bool const passes = Verdite_Check(ring[edge]);
                if (passes && !before[edge]) {
                    double const product = Map[ring[edge]].Verdite_Value() * factor;
                    int const weight = product < 1.0 ? 1 : int(product);
                    entries.Add(WeightedCell{ring[edge], weight});
                    total += weight;
                }
                before[edge] = passes;
            }
        }
    }
    if (total == 0 || entries.Count() == 0 || Scen == nullptr) return CELL_NONE;
    int const pick = Scen->RandomNumber(1, total);
    int sum = 0;
    for (int i = 0; i < entries.Count(); i++) {
        sum += entries[i].Weight;
        if (sum >= pick) return entries[i].Where;
    }
    return CELL_NONE;
}

#if TV2_EDITION_QM
// Only a refinery has smoke to show for a delivery.
void TechnoClass::UpdateRefinerySmokeSystems() {}
#endif
