// The base-building cases' world: a square map of open ground in a running scenario and one house
// of a country of its own, taken down again after the case.
#pragma once

#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"

namespace tv2test {

struct OpenGround : RulesWorld {
    OpenGround(int side, char const* country) : Side(side), Country(country) {}

    void SetUp() override {
        RulesWorld::SetUp();
        Make_Map(Side, Side);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, Side, Side));
        Clear_Land();
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Passability = 0;
        scenario.Start();
        ++ScenarioInit;
        Session.Type = GAME_NORMAL;
        Land = new HouseTypeClass(Country);
        Land->Side = 0;
        Own = new HouseClass(Land);
    }
    // After the case's own objects are gone.
    void TearDown() override {
        Process_Deferred_Deletion();
        delete Own;
        Session.Type = GAME_NORMAL;
        --ScenarioInit;
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    int const Side;
    char const* const Country;
    ScenarioInPlay scenario;
    HouseTypeClass* Land = nullptr;
    HouseClass* Own = nullptr;
};

} // namespace tv2test
