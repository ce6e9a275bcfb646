// The demo game started on a square map of clear ground of the demo theater, as the battle
// benchmarks stand their armies on it: every mover may cross every cell, the zones as a
// scenario's start leaves them, the two sides the player's house and its first enemy.
#pragma once

#include <cstring>

#include "bench/side_by_side.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "game/scenlife.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "save/register.h"
#include "tests/fixtures/demo_engine.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace bench {

struct Battlefield {
    HouseClass* Sides[2] = {nullptr, nullptr};
    // The middle of the playable area.
    int MidX = 0, MidY = 0;
};

template <class List> int Type_Named(List const& list, char const* name) {
    for (int i = 0; i < list.Count(); ++i)
        if (std::strcmp(list[i]->ID_Name(), name) == 0) return i;
    return list.Count() > 0 ? 0 : -1;
}

// Starts the game once for the process on a screen as wide as the larger view, its map made
// `map` x `map`; false when it cannot.
inline bool Start_Battlefield(int map, Battlefield& field) {
    static bool const started = [map, &field] {
        bench::QuietStderr quiet;
        // The classes the game makes through their factories: bullets, animations, locomotors.
        if (RegisterClasses() != 0) return false;
        tv2test::DemoEngineOptions options;
        options.Width = 1920;
        options.Height = 1080;
        if (!tv2test::Start_Demo_Engine(options)) return false;
        GameActive = true;
        if (!Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE) || UnitTypes.Count() == 0 ||
            InfantryTypes.Count() == 0 || AircraftTypes.Count() == 0 || Houses.Count() < 2)
            return false;
        while (Technos.Count() > 0) delete Technos[0];
        Process_Deferred_Deletion();
        Map.Free_Cells();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, map, map));
        Map.Set_Local_Dimensions(TRect<int>(1, 1, map - 2, map - 2));
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
            ground.Build = true;
        }
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Recalc_Attributes(-1);
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
        long sum_x = 0, sum_y = 0, count = 0;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            if (!Map.In_Local_Radar(cell->CellID, true)) continue;
            sum_x += cell->CellID.X;
            sum_y += cell->CellID.Y;
            count++;
        }
        if (count == 0) return false;
        field.MidX = int(sum_x / count);
        field.MidY = int(sum_y / count);
        field.Sides[0] = PlayerPtr;
        for (int i = 0; i < Houses.Count(); ++i)
            if (Houses[i] != PlayerPtr && !PlayerPtr->Is_Ally(Houses[i])) field.Sides[1] = Houses[i];
        return field.Sides[1] != nullptr;
    }();
    return started;
}

} // namespace bench
