// The computer player's choice of building sites: the edge of the reserved area ordered by a
// weight and tried just outside it on the side facing away, naval yards on water near the yard,
// and upgrades on the host that can take them.
#include "houses/house_sites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"

namespace house_sites {

namespace {

constexpr Cell ADJACENT[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

Cell LeftTurn[8];
Cell RightTurn[8];
std::once_flag TurnsMade;

void Make_Turns() {
    std::call_once(TurnsMade, [] {
        for (int q = 0; q < 8; q++) {
            LeftTurn[q] = ADJACENT[(q + 6) % 8];
            RightTurn[q] = ADJACENT[(q + 2) % 8];
        }
    });
}

Cell Plus(Cell const& a, int x, int y) {
    return Cell(short(a.X + x), short(a.Y + y));
}

// The 65534-step direction of (dx, dy) measured with Y growing downwards.
int Steps(double y, double x) {
    double const a = fastmath::atan2(y, x);
    return int((a - 1.5707963267948966) * (-65534.0 / (2.0 * 3.141592653589793)));
}

} // namespace

namespace {

int Facing_Of(int sum_x, int sum_y) {
    if (sum_x == 0 && sum_y == 0) return -1;
    unsigned const d = unsigned(Steps(double(sum_y), -double(sum_x)));
    return int((((d >> 12) + 1) >> 1) & 7);
}

// Eight neighbours' offsets add up to at most 3 on each axis: every search asks these.
int NearFacing[7][7];
std::once_flag NearFacingMade;

} // namespace

int Facing_Away(int sum_x, int sum_y) {
    if (sum_x < -3 || sum_x > 3 || sum_y < -3 || sum_y > 3) return Facing_Of(sum_x, sum_y);
    std::call_once(NearFacingMade, [] {
        for (int y = -3; y <= 3; y++)
            for (int x = -3; x <= 3; x++) NearFacing[y + 3][x + 3] = Facing_Of(x, y);
    });
    return NearFacing[sum_y + 3][sum_x + 3];
}

Cell Left_Of(int facing) {
    Make_Turns();
    return LeftTurn[facing & 7];
}

Cell Right_Of(int facing) {
    Make_Turns();
    return RightTurn[facing & 7];
}

void Site_Tries(Cell const& candidate, int facing, int p, int spacing, int width, int height,
                SiteTry out[6]) {
    int const q = facing & 7;
    int ox = 0;
    if (q >= 1 && q <= 3) ox = p;
    if (q >= 5 && q <= 7) ox = 1 - width - p;
    int oy = 0;
    if (q >= 3 && q <= 5) oy = p + 1;
    if (q == 7 || q == 0 || q == 1) oy = 1 - height - p;
    Cell const left = Left_Of(q);
    Cell const right = Right_Of(q);
    Cell const back = ADJACENT[(q + 4) % 8];
    Cell const first = Plus(candidate, ox + left.X, oy + left.Y);
    Cell const second = Plus(first, back.X, back.Y);
    for (int k = 0; k < 3; k++) {
        out[k] = {Plus(first, k * right.X, k * right.Y), p};
        out[3 + k] = {Plus(second, k * right.X, k * right.Y), p - spacing};
    }
}

int Facing_Distance(Cell const& centre, Cell const& cell, int facing) {
    int const d = Steps(double(centre.Y - cell.Y), double(cell.X - centre.X));
    int const e = (((d >> 7) + 1) >> 1) & 0xFF;
    int const delta = std::abs(facing * 32 - e);
    return delta <= 127 ? delta : 255 - delta;
}

} // namespace house_sites

#if !TV2_EDITION_QM
Cell Clamp_Cell(TRect<int> const& rect, Cell const& cell) {
    int const x = std::min(std::max(int(cell.X), rect.X), rect.X + rect.Width - 1);
    int const y = std::min(std::max(int(cell.Y), rect.Y), rect.Y + rect.Height - 1);
    return Cell(short(x), short(y));
}
#endif

namespace {

using house_sites::SiteTry;

Cell Centre_Of(HouseClass const& house) {
#if TV2_EDITION_QM
    return house.Get_Base_Center();
#else
    return Cell_Of(house.BaseCenter);
#endif
}

// The point a cloak generator's distance is measured from.
Coord Cloak_Origin(HouseClass const& house) {
#if TV2_EDITION_QM
    Cell const centre = house.Get_Base_Center();
    return centre == CELL_NONE ? Coord{0, 0, 0} : Map[centre].Center_Coord();
#else
    return house.BaseCenter;
#endif
}

int Distance3(Coord const& a, Coord const& b) {
    double const dx = double(a.X) - double(b.X);
    double const dy = double(a.Y) - double(b.Y);
    double const dz = double(a.Z) - double(b.Z);
    return int(std::sqrt(dx * dx + dy * dy + dz * dz));
}

bool Has_Bit(Cell const& cell, unsigned bit) {
    if (cell.X < 0 || cell.Y < 0 || !Map.Is_Valid(cell)) return false;
    return (Map[cell].BaseAreaHouses & bit) != 0;
}

int Level_Of(Cell const& cell) {
    return Map[cell].Level;
}

struct Candidate {
    int Weight;
    int Index;
};

} // namespace

Cell HouseClass::Where_To_Place_Building(BuildingTypeClass const* type, BaseCellWeight weight, int argument) {
    if (type == nullptr) return CELL_NONE;

    if (type->Naval) {
#if TV2_EDITION_QM
        BuildingTypeClass const* yard = FirstBuildableFromArray(Rule->Shipyard);
#else
        BuildingTypeClass const* yard = Get_First_Ownable(Rule->Shipyard);
#endif
        // Without a yard type there is no area to look for.
        if (yard == nullptr) return CELL_NONE;
        Point2D const area{yard->Width() + 2, yard->Height(false) + 2};
        Cell const found = Map.Nearby_Location(Centre_Of(*this), SPEED_FLOAT, -1, MZONE_NORMAL, false, area,
                                               false, false, false, true, CELL_NONE, false, false);
        if (found == CELL_NONE || ConYards.Count() == 0 || ConYards[0] == nullptr) return found;
        int const distance = Distance3(ConYards[0]->Center_Coord(), Map[found].Center_Coord());
        return distance > Rule->AINavalYardAdjacency * 256 ? CELL_NONE : found;
    }

    if (Base.Center == CELL_NONE) return Centre_Of(*this);

    DynamicVectorClass<Cell> const& cells = Base.PlacementCells;
    int const count = cells.Count();
    // Reused from call to call: the computer houses search every few frames.
    thread_local std::vector<Candidate> order;
    thread_local std::vector<int> buckets;
    order.resize(size_t(count));
    bool const by_distance = !type->CloakGenerator && weight == &HouseClass::Base_Cell_Weight_By_Distance;
    if (by_distance && count <= 1000) {
        // Below a thousand cells the weight never carries into the distance term, so (weight,
        // index) order is distance order, list order within a distance: one counting pass.
        Cell const centre = Base.Center;
        int farthest = 0;
        for (int i = 0; i < count; i++) {
            Cell const c = cells[i];
            int const d = std::max(std::abs(c.X - centre.X), std::abs(c.Y - centre.Y));
            order[size_t(i)] = {d, i};
            farthest = std::max(farthest, d);
        }
        buckets.assign(size_t(farthest) + 2, 0);
        for (int i = 0; i < count; i++) buckets[size_t(order[size_t(i)].Weight) + 1]++;
        for (size_t d = 1; d < buckets.size(); d++) buckets[d] += buckets[d - 1];
        thread_local std::vector<int> sorted;
        sorted.resize(size_t(count));
        for (int i = 0; i < count; i++) sorted[size_t(buckets[size_t(order[size_t(i)].Weight)]++)] = i;
        for (int i = 0; i < count; i++) order[size_t(i)].Index = sorted[size_t(i)];
    } else {
        Coord const origin = Cloak_Origin(*this);
        for (int i = 0; i < count; i++) {
            Cell const c = cells[i];
            int w;
            if (type->CloakGenerator) {
                Coord const at{c.X * 256 + 128, c.Y * 256 + 128, 0};
                w = Distance3(origin, at) * 1000 + i;
            } else {
                w = weight != nullptr ? weight(*this, c, i, argument) : i;
            }
            order[size_t(i)] = {w, i};
        }
        std::sort(order.begin(), order.end(), [](Candidate const& a, Candidate const& b) {
            return a.Weight != b.Weight ? a.Weight < b.Weight : a.Index < b.Index;
        });
    }

    int const level = Level_Of(Base.Center);
    bool const own = ID >= 0 && ID < 32;
    unsigned const bit = own ? 1u << ID : 0u;
    int const width = type->Width();
    int const height = type->Height(false);
    int const spacing = Rule->AIBaseSpacing;
    int const p = (type->ProtectWithWall || type->WantsExtraSpace) ? spacing + 1 : spacing;

    // The six tries lie at the same offsets from every candidate of one facing.
    SiteTry offsets[8][6];
    for (int q = 0; q < 8; q++) house_sites::Site_Tries(Cell(0, 0), q, p, spacing, width, height, offsets[q]);
    // Cells this far from the origin, with offsets this small, never wrap as short cells.
    constexpr int FAR = 16000;
    struct Probe {
        int X;
        int Y;
        int Slot;
        bool Empty;
    };
    // Each try's first cell from the candidate; an empty area has none and goes to the map.
    Probe probes[8][6];
    bool probes_plain = true;
    for (int q = 0; q < 8; q++) {
        for (int j = 0; j < 6; j++) {
            SiteTry const& offset = offsets[q][j];
            int const s = offset.Clearance;
            int const x = offset.At.X - s;
            int const y = offset.At.Y - s;
            probes[q][j] = {x, y, x + y * MapClass::MAP_CELL_W, width + 2 * s <= 0 || height + 2 * s <= 0};
            if (std::abs(x) >= FAR || std::abs(y) >= FAR) probes_plain = false;
        }
    }
    int near_slot[8];
    for (int f = 0; f < 8; f++)
        near_slot[f] = house_sites::ADJACENT[f].X + house_sites::ADJACENT[f].Y * MapClass::MAP_CELL_W;

    CellClass* const* const vector = Map.Cells.Vector;
    unsigned const slots = unsigned(Map.Cells.VectorMax);
    // The cell the map's look-up gives, without the dummy cell's bookkeeping.
    auto const cell_at = [vector, slots](Cell const& at) -> CellClass const* {
        unsigned const slot = unsigned(at.X + at.Y * MapClass::MAP_CELL_W);
        return slot < slots ? vector[slot] : nullptr;
    };
    // Eight neighbours' offsets add up to at most 3 on each axis.
    struct Facings {
        int Of[7][7];
    };
    static Facings const facings = [] {
        Facings made{};
        for (int y = -3; y <= 3; y++)
            for (int x = -3; x <= 3; x++) made.Of[y + 3][x + 3] = house_sites::Facing_Away(x, y);
        return made;
    }();

    // Candidates go in blocks: the facing and the first cell of every try of a whole block are
    // read without a branch on what they hold, so that the reads overlap, then the block's open
    // tries are judged in order. Reading holds no state, so the answer is the first open try's.
    constexpr int BLOCK = 16;
    for (int start = 0; start < count; start += BLOCK) {
        int const end = std::min(count, start + BLOCK);
        int facing[BLOCK];
        unsigned open[BLOCK];
        for (int k = start; k < end; k++) {
            Cell const c = cells[order[size_t(k)].Index];
            int sx = 0;
            int sy = 0;
            if (c.X >= 1 && c.Y >= 1 && c.X < FAR && c.Y < FAR) {
                // No neighbour is negative or wraps: its slot is the candidate's plus a step.
                int const slot = c.X + c.Y * MapClass::MAP_CELL_W;
                for (int f = 0; f < 8; f++) {
                    unsigned const at = unsigned(slot + near_slot[f]);
                    CellClass const* const found = at < slots ? vector[at] : nullptr;
                    int const has = found != nullptr && (found->BaseAreaHouses & bit) != 0;
                    sx += has * house_sites::ADJACENT[f].X;
                    sy += has * house_sites::ADJACENT[f].Y;
                }
            } else {
                for (Cell const& step : house_sites::ADJACENT) {
                    // As `Has_Bit`: a negative cell or one off the map holds no bit.
                    Cell const at{short(c.X + step.X), short(c.Y + step.Y)};
                    CellClass const* const found = at.X < 0 || at.Y < 0 ? nullptr : cell_at(at);
                    int const has = found != nullptr && (found->BaseAreaHouses & bit) != 0;
                    sx += has * step.X;
                    sy += has * step.Y;
                }
            }
            facing[k - start] = facings.Of[sy + 3][sx + 3];
        }
        for (int k = start; k < end; k++) {
            Cell const c = cells[order[size_t(k)].Index];
            int const q = facing[k - start];
            // The first cell of each try's area, as the map's own test reads it first: most
            // tries stop there.
            bool const plain = probes_plain && c.X > -FAR && c.Y > -FAR && c.X < FAR && c.Y < FAR;
            int const slot = c.X + c.Y * MapClass::MAP_CELL_W;
            unsigned mask = 0;
            for (int j = 0; j < 6; j++) {
                Probe const& probe = probes[q & 7][j];
                if (probe.Empty) {
                    mask |= 1u << j;
                    continue;
                }
                CellClass const* found;
                if (plain) {
                    unsigned const at = unsigned(slot + probe.Slot);
                    found = at < slots ? vector[at] : nullptr;
                } else {
                    found = cell_at(Cell{short(c.X + probe.X), short(c.Y + probe.Y)});
                }
                CellClass const& first = found != nullptr ? *found : InvalidCell;
                bool const closed = ((first.BaseAreaHouses & bit) != 0) | (first.OverlayTypeIndex != -1) |
                                    (first.Passability != 0) | (first.SlopeIndex != 0);
                mask |= unsigned(!closed) << j;
            }
            open[k - start] = q < 0 ? 0u : mask;
        }
        for (int k = start; k < end; k++) {
            unsigned left = open[k - start];
            if (left == 0) continue;
            Cell const c = cells[order[size_t(k)].Index];
            int const q = facing[k - start];
            for (int j = 0; left != 0; j++, left >>= 1) {
                if ((left & 1) == 0) continue;
                SiteTry const& offset = offsets[q][j];
                Cell const t{short(c.X + offset.At.X), short(c.Y + offset.At.Y)};
                int const s = offset.Clearance;
                TRect<int> const area(t.X - s, t.Y - s, width + 2 * s, height + 2 * s);
                // The map's test ends with the view check; asked first it spares off-map areas
                // the walk over every cell (the answer is the same either way).
                if (!Map.In_Local_Radar(area, true) || !Map.Is_Area_Available(area, ID)) continue;
                if (!type->Legal_Placement(t, this)) continue;
                if (std::abs(Level_Of(t) - level) > 2) continue;
                if (!Can_Build_Here(type, t)) continue;
                return t;
            }
        }
    }
    return CELL_NONE;
}

int HouseClass::Base_Cell_Weight_By_Distance(HouseClass const& house, Cell const& cell, int index, int) {
    Cell const centre = house.Base.Center;
    return index + 1000 * std::max(std::abs(cell.X - centre.X), std::abs(cell.Y - centre.Y));
}

int HouseClass::Base_Cell_Weight_By_Defense_Coverage(HouseClass const& house, Cell const& cell, int index,
                                                     int facing) {
    TRect<int> const& area = house.Base.Area;
    int const* const grid = static_cast<int const*>(house.DefenseData);
    int coverage = 0;
    if (grid != nullptr && area.Width > 0 && area.Height > 0) {
        int const x = cell.X - area.X;
        int const y = cell.Y - area.Y;
        if (x >= 0 && y >= 0 && x < area.Width && y < area.Height) {
            coverage = grid[y * area.Width + x];
        } else {
            // The grid has no entry out here: ranked after every cell inside it.
            int largest = grid[0];
            for (int i = 1; i < area.Width * area.Height; i++) largest = std::max(largest, grid[i]);
            coverage = largest + 1;
        }
    }
    int const turn = facing == -1 ? 0 : house_sites::Facing_Distance(house.Base.Center, cell, facing);
    return coverage * 128000 + turn * 1000 + index;
}

bool HouseClass::Can_Build_Here(BuildingTypeClass const* type, Cell const& cell) const {
    if (Session.Type == GAME_NORMAL) return true;
    if (type == nullptr || ID < 0 || ID >= 32) return false;
    unsigned const bit = 1u << ID;
    int const a = Rule->AIBaseSpacing;
    int const last_x = cell.X + type->Width() + 2 * a;
    int const last_y = cell.Y + type->Height(false) + 2 * a;
    for (int y = cell.Y - a - 1; y <= last_y; y++) {
        for (int x = cell.X - a - 1; x <= last_x; x++) {
            if (Has_Bit(Cell(short(x), short(y)), bit)) return true;
        }
    }
    return false;
}

Cell HouseClass::Where_To_Place_Upgrade(BuildingTypeClass const* type) const {
    if (type == nullptr) return CELL_NONE;
    int const index = BuildingTypeClass::From_Name(type->PowersUpBuilding);
    if (index < 0 || index >= BuildingTypes.Count()) return CELL_NONE;
    BuildingTypeClass const* const host = BuildingTypes[index];
    HouseClass* const self = const_cast<HouseClass*>(this);
    BuildingClass const* chosen = nullptr;
    int fewest = host->Upgrades + 10;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* const building = Buildings[i];
        if (building == nullptr || building->House != this || building->Class != host) continue;
        if (!building->Can_Upgrade(type, self)) continue;
        if (type->PowersUpToLevel == -1) {
            if (building->UpgradeCount < fewest) {
                fewest = building->UpgradeCount;
                chosen = building;
            }
        } else if (building->UpgradeCount == 0) {
            chosen = building;
        }
    }
    if (chosen == nullptr) return CELL_NONE;
    return Cell(short(chosen->Location.X / 256), short(chosen->Location.Y / 256));
}
