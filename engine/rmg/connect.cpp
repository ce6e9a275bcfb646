// Which regions of a terraced map get joined: ramps between land of different levels, bridges
// across water between the land at its own level.
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace region_plan {

// A tiny spit with nothing else beside it is not worth a bridge.
bool Is_Substantial(MapRegionClass const* region) {
    // Neighbors holds no entry for the region itself, so Count() > 1 means at least two other
    // regions touch it. Without a built list only size decides: 51 cells pass, 50 do not.
    return (region->Neighbors != nullptr && region->Neighbors->Count() > 1) || region->CellCount > 50;
}

} // namespace region_plan

// Gathers neighbours through one flag per region ID, so each goes in once and in ascending order
// however many border cells touch it. Must run before Make_Region_Connections, which does nothing
// while Neighbors is null.
void MapRegionClass::Build_Neighbor_Regions() {
    Neighbors = new DynamicVectorClass<int>;
    Neighbors->Set_Growth_Step(10);
    std::vector<bool> touching(size_t(TotalCount > 0 ? TotalCount : 0), false);
    DynamicVectorClass<Cell>* border = Build_Border_Cell_List();
    for (int i = 0; i < border->Count(); i++) {
        for (int f = 0; f < 8; f++) {
            Cell const next = ::Adjacent_Cell((*border)[i], FacingType(f));
            if (!Is_On_Map(next)) continue;
            int const r = CellData::Get_Region(next);
            // Region numbers can be negative, and a number outside 0 to TotalCount - 1 would index
            // past the flags.
            if (r >= 0 && r < TotalCount) touching[size_t(r)] = true;
        }
    }
    for (int r = 0; r < TotalCount; r++) {
        if (touching[size_t(r)] && r != ID) Neighbors->Add(r);
    }
    Recount_Cells();
    delete border;
}

void MapRegionClass::Make_Region_Connections() {
    if (Neighbors == nullptr) return;
    if (IsWater) {
        for (int i = 0; i < Neighbors->Count() - 1; i++) {
            MapRegionClass* a = From_ID((*Neighbors)[i]);
            if (a == nullptr || !region_plan::Is_Substantial(a)) continue;
            // Starting at i + 1 visits each pair of banks once and never pairs a region with
            // itself.
            for (int j = i + 1; j < Neighbors->Count(); j++) {
                MapRegionClass* b = From_ID((*Neighbors)[j]);
                if (b == nullptr || !region_plan::Is_Substantial(b) || b->IsWater) continue;
                // A bridge is tried only when both banks lie at this water's own level.
                if (b->Level != a->Level || b->Level != Level) continue;
                Connect_Regions_With_Bridge(a, b);
            }
        }
        return;
    }
    for (int i = 0; i < Neighbors->Count(); i++) {
        MapRegionClass* other = From_ID((*Neighbors)[i]);
        // Each pair is handled once, by the region with the lower ID; equal levels need no ramp.
        if (other == nullptr || other->ID <= ID || other->Level == Level) continue;
        int wanted = 1;
        // With Accessibility 40, draws 0 to 39 of 0 to 100 ask for two or three ramps and the
        // others for one.
        if (int(Pick_Random_UInt(0, 100)) < RandomMapGen.Settings.Accessibility)
            wanted = int(Pick_Random_UInt(1, 2)) + 1;
        MapRegionClass* high = other->Level > Level ? other : this;
        int const low = high == this ? other->ID : ID;
        high = From_ID(high->ID);
        DynamicVectorClass<Cell>* border = high->Build_Border_Cell_List();
        int built = 0;
        if (border->Count() > 0) {
            // The last argument climbs from 0.0 to 0.99 over the tries, and a cell skipped by the
            // radar test uses up a try too.
            for (int k = 0; k < 100 && built < wanted; k++) {
                Cell const at = (*border)[int(Pick_Random_UInt(0, unsigned(border->Count() - 1)))];
                if (!Map.In_Local_Radar(at, true)) continue;
                if (high->Connect_Regions_With_Ramp(at, low, float(k) * 0.01f)) built++;
            }
        }
        // An empty border or 100 tries without a ramp clears the flag on this region, not on the
        // other.
        if (built == 0) IsConnected = false;
        delete border;
    }
}
