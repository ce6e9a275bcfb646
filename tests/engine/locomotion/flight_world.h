// The world of the fly, rocket and jumpjet cases: a 64 by 64 map of clear land at frame 100, the
// rules with the demolition warhead, and the one flying object a case holds, put away afterwards.
#pragma once

#include <gtest/gtest.h>

#include "combat/warhead.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/locomotion/flight_foot.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/game_sound.h"
#include "units/atracker.h"

namespace flight_world {

// The map's cells lie in a diamond around (64, 64); the cases' cells are counted from (40, 40).
constexpr int ORIGIN = 40;

inline Cell At(int x, int y) {
    return Cell(short(x + ORIGIN), short(y + ORIGIN));
}

inline Coord Centre(int x, int y, int z = 0) {
    return Coord((x + ORIGIN) * 256 + 128, (y + ORIGIN) * 256 + 128, z);
}

struct FlightWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        tv2test::Make_Map(64, 64);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 64, 64));
        tv2test::Clear_Land();
        Frame = 100;
        Rule->C4Warhead = new WarheadTypeClass("C4TEST");
    }
    void TearDown() override {
        AircraftTracker.Clear();
        delete Foot;
        Foot = nullptr;
        delete Scen;
        Scen = nullptr;
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        tv2test::HeardSounds.Clear();
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    tv2test::FlightFoot* Foot = nullptr;
};

} // namespace flight_world
