// The online match's start points: human houses are placed first, then computer houses, each pick
// looking at the points already taken.
#include <cstdio>

#include "display/mouse.h"
#include "foundation/debugline.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/modes_shared.h"
#include "lobby/multiplayer.h"

#if TV2_EDITION_QM

using namespace modes;

namespace {

// Gives the houses of a match their base cells from the map's start waypoints.
// Assign_Starting_Points cuts the list to START_FLAGS, marks the points that already have an owner
// as taken, and runs Place_Pass for human houses, then for computer ones. Both passes share the
// taken array, so an earlier house narrows the choice of a later one. Choose_Start_Position weighs
// a free point by the sum of its distances to the taken ones, and some picks draw from the
// scenario's random numbers, so the order of houses affects the outcome.
int Score_Of(int j, DynamicVectorClass<Cell> const& cells, bool const* taken, int n) {
    int score = 0;
    for (int k = 0; k < n; ++k) {
        if (taken[k]) score += Cell_Distance(cells[j], cells[k]);
    }
    return score;
}

// The free point of the largest score (largest true) or the smallest; the lowest index on ties.
int Extreme_Point(DynamicVectorClass<Cell> const& cells, bool const* taken, int n, bool largest) {
    int best = -1;
    int best_score = 0;
    for (int j = 0; j < n; ++j) {
        if (taken[j]) continue;
        int const score = Score_Of(j, cells, taken, n);
        // The best < 0 test takes the first free point whatever its score, and the strict
        // comparison then keeps the lower index: scores 5, 9, 9 give index 1 for the largest. With
        // no free point the answer stays -1.
        if (best < 0 || (largest ? score > best_score : score < best_score)) {
            best = j;
            best_score = score;
        }
    }
    return best;
}

void Place_Pass(DynamicVectorClass<Cell> const& cells, bool* taken, bool humans) {
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* house = Houses[i];
        if (house == nullptr || Is_Passive(house) || house->IsHuman != humans) continue;
        if (humans) {
            int owned = -1;
            for (int k = 0; k < cells.Count() && k < START_FLAGS; ++k) {
                if (Scen->Start_Position_House(k) == i) owned = k;
            }
            // The owned point was marked taken before the passes began, so it needs no new choice.
            if (owned >= 0) {
                house->Set_Base_Spawn_Cell(cells[owned]);
                continue;
            }
        }
        Debug_Line("Assigning Starting Points for house %d (%s)\n", i, house->Class->IDName);
        Cell cell;
        Choose_Start_Position(&cell, i, cells, taken, humans);
        house->Set_Base_Spawn_Cell(cell);
        Debug_Line("Starting point for house %d is x=%d y=%d\n", i, house->Get_Base_Center().X,
                   house->Get_Base_Center().Y);
    }
}

} // namespace

Cell* Choose_Start_Position(Cell* out, int house, DynamicVectorClass<Cell> const& cells, bool* taken,
                            bool first_pass) {
    int const n = cells.Count() < START_FLAGS ? cells.Count() : START_FLAGS;
    int taken_count = 0;
    for (int k = 0; k < n; ++k) taken_count += taken[k] ? 1 : 0;
    int chosen = -1;
    if (n > 0 && taken_count < n) {
        if (taken_count == 0 && first_pass) {
            chosen = Scen->RandomNumber(0, n - 1);
        } else if (taken_count == 1) {
            chosen = Extreme_Point(cells, taken, n, false);
        } else if (taken_count == 2 && !first_pass) {
            // Two of n points are taken, so r counts among the n - 2 free ones: with n = 8 it runs
            // from 0 to 5, and r = 2 is the third free point in index order.
            int const r = Scen->RandomNumber(0, n - 3);
            for (int j = 0, free = 0; j < n && chosen < 0; ++j) {
                if (taken[j]) continue;
                if (free++ == r) chosen = j;
            }
            if (chosen < 0) chosen = Extreme_Point(cells, taken, n, true);
        } else {
            chosen = Extreme_Point(cells, taken, n, true);
        }
    }
    if (chosen < 0) {
        *out = No_Free_Start(house);
        return out;
    }
    taken[chosen] = true;
    Scen->StartPositionHouses[chosen] = house;
    *out = cells[chosen];
    return out;
}

void Assign_Starting_Points(bool official) {
    DynamicVectorClass<Cell> cells = Build_Start_Waypoint_List(official);
    while (cells.Count() > START_FLAGS) cells.Delete_Index(cells.Count() - 1);
    bool taken[START_FLAGS] = {};
    for (int k = 0; k < START_FLAGS; ++k) taken[k] = Scen->Start_Position_House(k) != -1;
    Place_Pass(cells, taken, true);
    Place_Pass(cells, taken, false);
}

#endif
