// The computer player's base defences: coverage grids of its buildings' strengths, the weakest
// quarter of the base, the kind of defence the predicted enemy calls for, and the type and cell
// of the next defence.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/house_dir.h"
#include "houses/houstype.h"
#include "rules/rules.h"

namespace {

// Picks what defence a computer house adds next to its planned base and where. AI_Build_Defense
// sums the strengths of the house's buildings by quarter around the base centre, takes the weakest
// quarter, and compares its mix of strengths with EnemyPrediction to choose a kind. It then paints
// a coverage grid for that kind, draws a type by weight from those the house may build, and finds
// a cell. The grid is a local buffer lent out through DefenseData, which is set before the cell
// search and cleared before returning. The result goes into Base.Nodes, and a cell taken from the
// caller's list is removed from it.
enum { DEFENSE_AIR, DEFENSE_ARMOR, DEFENSE_GROUND, DEFENSE_COUNT };

// A building reaches cells closer than 6; its cell and the four beside it count in full, each
// further cell of distance d divides by 1 + (d - 1) / 10. The divisor depends only on dx² + dy²,
// which takes 18 values in reach.
constexpr int DEFENSE_REACH = 5;
constexpr int DEFENSE_SQUARES = 36;

// Indexed by squared distance. Squares that no offset in reach produces keep a divisor of 0, so
// users must walk Used and not the whole array.
struct DefenseFalloff {
    double Divisor[DEFENSE_SQUARES];
    bool InReach[DEFENSE_SQUARES];
    int Used[DEFENSE_SQUARES];
    int UsedCount;
    DefenseFalloff() : Divisor(), InReach(), Used(), UsedCount(0) {
        for (int dy = 0; dy <= DEFENSE_REACH; dy++) {
            for (int dx = 0; dx <= DEFENSE_REACH; dx++) {
                int const s = dx * dx + dy * dy;
                if (s >= DEFENSE_SQUARES || InReach[s]) continue;
                InReach[s] = true;
                Used[UsedCount++] = s;
                double const d = std::sqrt(double(s));
                // The clamp keeps the building's own cell at a divisor of 1.0; without it distance
                // 0 would give 0.9 and count for more than full. At distance 5 the divisor is 1.4.
                Divisor[s] = 1.0 + 0.1 * ((d < 1.0 ? 1.0 : d) - 1.0);
            }
        }
    }
};

DefenseFalloff const& DefenseFalloff_Table() {
    static DefenseFalloff const table;
    return table;
}

// The widest column offset in reach on each row offset.
constexpr int DEFENSE_ROW_REACH[DEFENSE_REACH + 1] = {5, 5, 5, 5, 4, 3};

// One strength's amounts by dx² + dy², and their whole parts by row and column offset. An entry
// of 0 or more plus an amount whose fraction stays clear of 1 truncates to the entry plus the
// amount's whole part: the double sum's rounding is far below that margin while the sum stays in
// range (Limit is the largest such entry, -1 when a fraction comes too close). Any other entry
// takes the sum itself.
struct DefenseAmounts {
    bool Valid = false;
    int Strength = 0;
    int Limit = -1;
    double Add[DEFENSE_SQUARES] = {};
    int Rows[DEFENSE_REACH + 1][2 * DEFENSE_REACH + 1] = {};

    // Refills every slot that Used names, so an object can be remade for another strength without
    // clearing. Strength 100 at offset 3, 4 has square 25 and divisor 1.4, which gives 71.43 in
    // Add and 71 in Rows.
    void Make(int strength, DefenseFalloff const& falloff) {
        Valid = true;
        Strength = strength;
        int whole[DEFENSE_SQUARES] = {};
        bool exact = true;
        int most = 0;
        for (int k = 0; k < falloff.UsedCount; k++) {
            int const s = falloff.Used[k];
            Add[s] = double(strength) / falloff.Divisor[s];
            whole[s] = int(Add[s]);
            if (Add[s] - double(whole[s]) > 1.0 - 1.0 / 1048576.0) exact = false;
            most = std::max(most, whole[s]);
        }
        // Entries up to INT_MAX - most can take the largest whole part without overflowing. With
        // -1 the fast path never runs, since it also demands entries of 0 or more.
        Limit = exact ? INT_MAX - most : -1;
        for (int dy = 0; dy <= DEFENSE_REACH; dy++)
            for (int dx = -DEFENSE_ROW_REACH[dy]; dx <= DEFENSE_ROW_REACH[dy]; dx++)
                Rows[dy][dx + DEFENSE_REACH] = whole[dx * dx + dy * dy];
    }
};

// Truncates toward zero after the addition and saturates at the int range. This is why negative
// entries can't use the whole parts: -3 plus 0.5 is -2.5 and becomes -2, while adding the whole
// part 0 would leave -3.
int Defense_Add_Truncated(int entry, double amount) {
    double const sum = double(entry) + amount;
    if (sum >= double(INT_MAX)) return INT_MAX;
    if (sum <= double(INT_MIN)) return INT_MIN;
    return int(sum);
}

// The result indexes arrays of four in AI_Build_Defense. Buildings and candidate cells must both
// be sorted by this function, or the weakest quarter and its cells would not match.
int Defense_Quarter_Of(Cell const& centre, Cell const& cell) {
    short const dx = short(cell.X - centre.X);
    short const dy = short(cell.Y - centre.Y);
    return House_Dir_Quarter(House_Dir(Coord(0, 0, 0), Coord(dx, dy, 0)));
}

int Defense_Strength(BuildingClass const* building, int kind) {
#if TV2_EDITION_QM
    switch (kind) {
    case DEFENSE_AIR:
        return building->Anti_Air();
    case DEFENSE_ARMOR:
        return building->Anti_Armor();
    default:
        return building->Anti_Infantry();
    }
#else
    switch (kind) {
    case DEFENSE_AIR:
        return building->Anti_Air_Defense_Value();
    case DEFENSE_ARMOR:
        return building->Anti_Armor_Defense_Value();
    default:
        return building->Anti_Infantry_Defense_Value();
    }
#endif
}

int Defense_Type_Value(BuildingTypeClass const* type, int kind) {
    switch (kind) {
    case DEFENSE_AIR:
        return type->AntiAirValue;
    case DEFENSE_ARMOR:
        return type->AntiArmorValue;
    default:
        return type->AntiInfantryValue;
    }
}

// The base edition adds a share for cheapness.
int Defense_Draw_Weight(HouseClass* house, BuildingTypeClass const* type, int kind) {
    int const value = Defense_Type_Value(type, kind);
#if TV2_EDITION_QM
    (void)house;
    return value;
#else
    int const cost = type->Cost_Of(house);
    // A cost of 500 adds 20 and one of 2000 adds 5; above 10000 the share is 0. A cost of zero or
    // less adds nothing, which also avoids the division. The sum is made in 64 bits and capped
    // below.
    long long const weight = (long long)value + (cost > 0 ? 10000 / cost : 0);
    return weight > INT_MAX ? INT_MAX : int(weight);
#endif
}

BuildingTypeClass const* Defense_Wall_Type(HouseClass const& house) {
#if TV2_EDITION_QM
    return house.FirstBuildableFromArray(Rule->ConcreteWalls);
#else
    return house.Get_First_Ownable(Rule->ConcreteWalls);
#endif
}

} // namespace

// Adds one building's coverage to a row-major grid of rect.Width by rect.Height entries whose
// first entry is the cell rect.X, rect.Y. It accumulates, so the caller zeroes the grid once and
// calls this for each building.
void HouseClass::Calculate_Defense_Values(BuildingClass const* building, int strength, int* grid,
                                          TRect<int> const& rect) const {
    if (building == nullptr || grid == nullptr || rect.Width <= 0 || rect.Height <= 0) return;
    DefenseFalloff const& falloff = DefenseFalloff_Table();
    int const bx = building->Location.X / 256;
    int const by = building->Location.Y / 256;
    // A building with no strength of this kind still counts as 1. That reaches just its own cell
    // and the four beside it: on the diagonal 1 / 1.041 truncates to 0.
    int const v = strength >= 2 ? strength : 1;
    // A base holds many buildings of a few strengths: the amounts are kept by strength.
    static DefenseAmounts kept[16];
    // The low four bits choose the slot, so strengths 5 and 21 share one. The Strength check below
    // remakes the slot whenever the other value was there last.
    DefenseAmounts& amounts = kept[v & 15];
    if (!amounts.Valid || amounts.Strength != v) amounts.Make(v, falloff);
    double const* const add = amounts.Add;
    int const limit = amounts.Limit;
    int const y0 = std::max(rect.Y, by - DEFENSE_REACH);
    int const y1 = std::min(rect.Y + rect.Height - 1, by + DEFENSE_REACH);
    for (int y = y0; y <= y1; y++) {
        int const dy = y - by;
        int const ady = dy < 0 ? -dy : dy;
        int const reach = DEFENSE_ROW_REACH[ady];
        int const x0 = std::max(rect.X, bx - reach);
        int const x1 = std::min(rect.X + rect.Width - 1, bx + reach);
        if (x0 > x1) continue;
        int const count = x1 - x0 + 1;
        // Rows and columns were clipped to rect above, so this pointer and the count entries after
        // it stay inside the grid.
        int* const row = grid + size_t(y - rect.Y) * size_t(rect.Width) + size_t(x0 - rect.X);
        int low = INT_MAX;
        int high = INT_MIN;
        for (int i = 0; i < count; i++) {
            low = std::min(low, row[i]);
            high = std::max(high, row[i]);
        }
        // The whole span must qualify, since one negative or too large entry would make the plain
        // integer additions wrong or overflow.
        if (low >= 0 && high <= limit) {
            // Column 0 of Rows is offset -5. A span clipped to start at bx - 2 therefore begins
            // reading at column 3.
            int const* const whole = amounts.Rows[ady] + (x0 - bx + DEFENSE_REACH);
            for (int i = 0; i < count; i++) row[i] += whole[i];
            continue;
        }
        for (int i = 0; i < count; i++) {
            int const dx = x0 + i - bx;
            row[i] = Defense_Add_Truncated(row[i], add[dx * dx + dy * dy]);
        }
    }
}

// Collects the types that pass every test in take. The order of the result matters, because the
// weighted draw walks it and a single entry is taken as it stands.
DynamicVectorClass<BuildingTypeClass const*>
HouseClass::Defense_Types_Of_Kind(DynamicVectorClass<BuildingTypeClass const*> const& owned, int kind) const {
    DynamicVectorClass<BuildingTypeClass const*> result;
    int const country = House_Parent_Country_Index(this);
    auto take = [&](BuildingTypeClass const* type) {
        if (type == nullptr) return;
        // Owner is a mask of 32 country bits. The range test comes first because shifting by a
        // negative count or by 32 and more is undefined.
        if (country < 0 || country > 31 || ((unsigned(type->Owner) >> unsigned(country)) & 1u) == 0) return;
        if (type->TechLevel > Static.TechLevel) return;
        // Keeps every listed type's value at 1 or more for this kind, so each has a positive
        // weight in the draw.
        if (Defense_Type_Value(type, kind) < 1) return;
        if (!AI_Has_Prerequisites(type, owned, owned.Count())) return;
        result.Add(type);
    };
#if TV2_EDITION_QM
    // A house without a class gets -1 and, like any side but 0 and 1, reads the third list.
    int const side = Class != nullptr ? Class->Side : -1;
    TypeList<BuildingTypeClass const*> const& list = side == 0   ? Rule->AlliedBaseDefenses
                                                     : side == 1 ? Rule->SovietBaseDefenses
                                                                 : Rule->ThirdBaseDefenses;
    for (int i = list.Count() - 1; i >= 0; i--) take(list[i]);
#else
    for (int i = 0; i < BuildingTypes.Count(); i++) take(BuildingTypes[i]);
#endif
    return result;
}

DynamicVectorClass<BuildingTypeClass const*>
HouseClass::Get_Anti_Air_Defense_Buildings(DynamicVectorClass<BuildingTypeClass const*> const& owned) const {
    return Defense_Types_Of_Kind(owned, DEFENSE_AIR);
}

DynamicVectorClass<BuildingTypeClass const*> HouseClass::Get_Anti_Armor_Defense_Buildings(
    DynamicVectorClass<BuildingTypeClass const*> const& owned) const {
    return Defense_Types_Of_Kind(owned, DEFENSE_ARMOR);
}

DynamicVectorClass<BuildingTypeClass const*> HouseClass::Get_Anti_Ground_Defense_Buildings(
    DynamicVectorClass<BuildingTypeClass const*> const& owned) const {
    return Defense_Types_Of_Kind(owned, DEFENSE_GROUND);
}

// Handles the plan node at index and returns true when a cell was found. With cells given, the
// choice is limited to that list; with null, the placement search finds the cell. The early
// returns of false leave both the plan and the list unchanged.
bool HouseClass::AI_Build_Defense(int index, DynamicVectorClass<::Cell>* cells) {
    if (index < 0 || index >= Base.Nodes.Count() || Rule == nullptr) return false;
    TRect<int> const area = Base.Area;
    int const width = area.Width > 0 ? area.Width : 0;
    int const height = area.Height > 0 ? area.Height : 0;
    TRect<int> const rect(area.X, area.Y, width, height);
    // Only the chosen kind's grid is ever read: it alone is painted, once the kind is known.
    struct Painted {
        BuildingClass const* Building;
        int Strength[DEFENSE_COUNT];
    };
    std::vector<Painted> painted;

    std::vector<::Cell> candidates[4];
    if (cells != nullptr) {
        for (int i = 0; i < cells->Count(); i++)
            candidates[Defense_Quarter_Of(Base.Center, (*cells)[i])].push_back((*cells)[i]);
    }

    long long sums[4][DEFENSE_COUNT] = {};
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* const building = Buildings[i];
        if (building == nullptr) continue;
        ::Cell const at = building->Get_Cell();
        // A building on the centre cell has no direction from it, so it counts for no quarter and
        // is not painted either.
        if (at == Base.Center) continue;
        int strength[DEFENSE_COUNT];
        long long total = 0;
        for (int k = 0; k < DEFENSE_COUNT; k++) {
            strength[k] = Defense_Strength(building, k);
            total += strength[k];
        }
        if (total < 1) continue;
        int const quarter = Defense_Quarter_Of(Base.Center, at);
        for (int k = 0; k < DEFENSE_COUNT; k++) sums[quarter][k] += strength[k];
        painted.push_back({building, {strength[0], strength[1], strength[2]}});
    }

    int quarter = -1;
    long long limit = 999999;
    for (int q = 0; q < 4; q++) {
        long long const total = sums[q][DEFENSE_AIR] + sums[q][DEFENSE_ARMOR] + sums[q][DEFENSE_GROUND];
        // The strict comparison gives ties to the lower quarter: totals 40, 10, 10, 25 choose
        // quarter 1. When cells are given, a quarter without candidates is passed over, so the
        // chosen one has at least one cell.
        if (total < limit && (cells == nullptr || !candidates[q].empty())) {
            quarter = q;
            limit = total;
        }
    }
    // No quarter to read the needs from: nothing is planned and nothing drawn.
    if (quarter < 0) return false;

    Calculate_Enemy_Predictions();

    DynamicVectorClass<BuildingTypeClass const*> owned;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* const building = Buildings[i];
        if (building == nullptr || building->Class == nullptr) continue;
        // Prerequisites are judged from the remaining buildings alone; base defences and the wall
        // tower don't count toward them.
        if (building->Class->IsBaseDefense || building->Class == Rule->WallTower) continue;
        owned.Add(building->Class);
    }

    float air_share = 0.0f;
    float armor_share = 0.0f;
    float ground_share = 0.0f;
    // Here limit holds the chosen quarter's total. An undefended quarter keeps shares of 0, so its
    // needs equal the predictions.
    if (limit != 0) {
        air_share = float(sums[quarter][DEFENSE_AIR]) / float(limit);
        armor_share = float(sums[quarter][DEFENSE_ARMOR]) / float(limit);
        ground_share = float(sums[quarter][DEFENSE_GROUND]) / float(limit);
    }
    // The predictions stand in another order than the kinds: 0 is set against armour, 1 against
    // air, 2 against ground. Predictions 0.5, 0.2, 0.3 and shares of 0.1 air, 0.3 armour, 0.6
    // ground give needs of 0.1, 0.2 and -0.3, so armour is chosen.
    float const need[DEFENSE_COUNT] = {EnemyPrediction[1] - air_share, EnemyPrediction[0] - armor_share,
                                       EnemyPrediction[2] - ground_share};

    DynamicVectorClass<BuildingTypeClass const*> lists[DEFENSE_COUNT] = {
        Get_Anti_Air_Defense_Buildings(owned), Get_Anti_Armor_Defense_Buildings(owned),
        Get_Anti_Ground_Defense_Buildings(owned)};

    // Air must beat both others outright, and armour must beat ground. Air and armour tied above
    // ground gives armour; a tie of all three gives ground.
    int kind = DEFENSE_GROUND;
    if (need[DEFENSE_AIR] > need[DEFENSE_ARMOR] && need[DEFENSE_AIR] > need[DEFENSE_GROUND])
        kind = DEFENSE_AIR;
    else if (need[DEFENSE_ARMOR] > need[DEFENSE_GROUND])
        kind = DEFENSE_ARMOR;
    if (lists[kind].Count() == 0) {
        kind = -1;
        // The fallback goes by this fixed order and no longer by need.
        for (int k : {DEFENSE_ARMOR, DEFENSE_GROUND, DEFENSE_AIR}) {
            if (lists[k].Count() > 0) {
                kind = k;
                break;
            }
        }
        if (kind < 0) return false;
    }
    std::vector<int> grid(size_t(width) * size_t(height), 0);
    if (!grid.empty()) {
        for (Painted const& entry : painted)
            Calculate_Defense_Values(entry.Building, entry.Strength[kind], grid.data(), rect);
    }
    // DefenseData points into the local grid, so it is valid only until this call ends. An empty
    // base area leaves it null, and rank then treats every cell as outside.
    DefenseData = grid.empty() ? nullptr : grid.data();

    DynamicVectorClass<BuildingTypeClass const*> const& list = lists[kind];
    BuildingTypeClass const* drawn = list[0];
    // A lone candidate is taken without using a random number.
    if (list.Count() > 1) {
        long long total = 0;
        for (int i = 0; i < list.Count(); i++) total += Defense_Draw_Weight(this, list[i], kind);
        // Weights 30, 10, 20 total 60. A roll of 35 passes the first running sum of 30 and stops
        // at 40, on the second type.
        int const r = Scen->RandomNumber(1, total > INT_MAX ? INT_MAX : int(total));
        long long running = 0;
        for (int i = 0; i < list.Count(); i++) {
            running += Defense_Draw_Weight(this, list[i], kind);
            if (running >= r) {
                drawn = list[i];
                break;
            }
        }
    }
    int const drawn_index = drawn->Fetch_Heap_ID();

    int const node_type = Base.Nodes[index].Type;
    // A node that already has a type keeps it, and the cell is sought for that type; the drawn
    // defence then goes into the next node. An open node takes the drawn defence itself.
    bool const follow_up = node_type >= 0;
    BuildingTypeClass const* const placed =
        follow_up ? (node_type < BuildingTypes.Count() ? BuildingTypes[node_type] : nullptr) : drawn;

    ::Cell cell = CELL_NONE;
    if (cells != nullptr) {
        std::vector<::Cell> const& mine = candidates[quarter];
        // Cells off the grid have no coverage value, so they are flagged rather than ranked by the
        // 0 returned for them.
        auto rank = [&](::Cell const& c, bool& outside) {
            int const x = c.X - rect.X;
            int const y = c.Y - rect.Y;
            outside = DefenseData == nullptr || x < 0 || y < 0 || x >= rect.Width || y >= rect.Height;
            return outside ? 0 : grid[size_t(y) * size_t(rect.Width) + size_t(x)];
        };
        size_t best = 0;
        bool best_outside = false;
        int best_value = rank(mine[0], best_outside);
        for (size_t i = 1; i < mine.size(); i++) {
            bool outside = false;
            int const value = rank(mine[i], outside);
            if (outside) continue;
            // Any cell on the grid replaces a first candidate that lies outside, and equal values
            // keep the earlier one. Outside, 12, 7, 7 picks the first 7.
            if (best_outside || value < best_value) {
                best = i;
                best_value = value;
                best_outside = false;
            }
        }
        cell = mine[best];
        // Takes the used cell off the caller's list, so a later call with the same list is not
        // offered it again.
        for (int i = 0; i < cells->Count(); i++) {
            if ((*cells)[i] == cell) {
                cells->Delete_Index(i);
                break;
            }
        }
    } else if (placed != nullptr) {
        cell = Where_To_Place_Building(placed, Base_Cell_Weight_By_Defense_Coverage, 2 * quarter);
    }

    if (cell != CELL_NONE && index < Base.Nodes.Count()) {
        if (follow_up) {
            Base.Nodes[index].Cell = cell;
            // The next node receives the defence only while its type is still open at -1, and it
            // shares this node's cell.
            if (index + 1 < Base.Nodes.Count() && Base.Nodes[index + 1].Type == -1) {
                Base.Nodes[index + 1].Type = drawn_index;
                Base.Nodes[index + 1].Cell = cell;
            }
            BuildingTypeClass const* const wall = cells != nullptr ? Defense_Wall_Type(*this) : nullptr;
            if (wall != nullptr) {
                int const wall_index = wall->Fetch_Heap_ID();
                // Drops one wall node planned on the chosen cell, the last in the plan, so that
                // the wall and this building don't claim the same place.
                for (int i = Base.Nodes.Count() - 1; i >= 0; i--) {
                    if (Base.Nodes[i].Cell == cell && Base.Nodes[i].Type == wall_index) {
                        Base.Nodes.Delete_Index(i);
                        break;
                    }
                }
            }
        } else {
            Base.Nodes[index].Type = drawn_index;
            Base.Nodes[index].Cell = cell;
        }
    }

    // The grid is freed on return, and a pointer left here would dangle.
    DefenseData = nullptr;
    return cell != CELL_NONE;
}
