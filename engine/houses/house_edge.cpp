// The map edge nearest a house's base, which its reinforcements and retreats head for.
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "houses/house.h"
#include "map/map.h"

#if TV2_EDITION_QM

// Remembers which of the map's four edges lies nearest a house's base, as a number from 0 to 3.
// Recalc_Nearest_Edge picks one building to stand for the base, measures its cell against four
// edge points and stores the winner in NearestEdge, which Nearest_Edge and Opposite_Edge then
// read. A stored value outside 0 to 3 reads as edge 0, also in Get_Edge, which takes its value
// from Static instead.
int HouseClass::Nearest_Edge() const {
    return NearestEdge >= 0 && NearestEdge <= 3 ? NearestEdge : 0;
}

int HouseClass::Get_Edge() const {
    return Static.Edge >= 0 && Static.Edge <= 3 ? Static.Edge : 0;
}

int HouseClass::Opposite_Edge() const {
    static constexpr int OPPOSITE[4] = {2, 3, 0, 1};
    return NearestEdge >= 0 && NearestEdge <= 3 ? OPPOSITE[NearestEdge] : 0;
}

int HouseClass::Recalc_Nearest_Edge(BuildingClass const* building) {
    bool found = false;
    Coord position;
    if (building != nullptr && building->IsPrimaryFactory && building->Class != nullptr &&
        building->Class->Factory == RTTI_BUILDINGTYPE) {
        position = building->Center_Coord();
        found = true;
    } else {
        // A yard wins, the primary one at once; any other standing building is the fallback.
        bool yard = false;
        bool fallback = false;
        Coord first;
        for (int i = 0; i < Buildings.Count(); i++) {
            BuildingClass const* const other = Buildings[i];
            if (other == nullptr || other->IsInLimbo || other->Class == nullptr) continue;
            if (other->Class->ConstructionYard) {
                position = other->Center_Coord();
                yard = true;
                if (other->IsPrimaryFactory) break;
            } else if (!fallback) {
                first = other->Center_Coord();
                fallback = true;
            }
        }
        if (yard) {
            found = true;
        } else if (fallback) {
            position = first;
            found = true;
        }
    }
    if (!found) return Nearest_Edge();

    int const cx = position.X / 256;
    int const cy = position.Y / 256;
    int const w = Map.LocalSize.Width;
    int const h = Map.LocalSize.Height;
    // The order fixes the edge numbers, and OPPOSITE relies on it: 0 faces 2 and 1 faces 3. With a
    // width of 80 and a height of 60 the local points are (40,1), (80,60), (40,120) and (0,60).
    Point2D const edges[4] = {
        Map.LocalRect_To_Cell_Point(Point2D{w / 2, 1}), Map.LocalRect_To_Cell_Point(Point2D{w, h}),
        Map.LocalRect_To_Cell_Point(Point2D{w / 2, 2 * h}), Map.LocalRect_To_Cell_Point(Point2D{0, h})};
    int best = 0;
    int nearest = 0;
    for (int i = 0; i < 4; i++) {
        double const dx = double(edges[i].X - cx);
        double const dy = double(edges[i].Y - cy);
        int const distance = int(std::sqrt(dx * dx + dy * dy));
        // Distances are cut to whole cells, so 10.2 and 10.9 tie, and a tie keeps the lower edge.
        if (i == 0 || distance < nearest) {
            nearest = distance;
            best = i;
        }
    }
    NearestEdge = best;
    return NearestEdge;
}

#endif
