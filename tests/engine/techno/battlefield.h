// A small running game for the techno suites: rules, a scenario, a flat map with its local area,
// the local player's house and an enemy's, and the cleaning up of every object they made.
#pragma once

#include <gtest/gtest.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/techno/techno_things.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

struct Battlefield : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 38, 38));
        GameActive = true;
        ScenarioInit = 0;
        Session.Type = GAME_NORMAL;
        tv2test::Clear_Land();
        Install_Saved_Maps(&TECHNO_TEST_MAPS);
        Tank = new UnitTypeClass("TTANK");
        Tank->Strength = 300;
        Own = new HouseClass(nullptr);
        Own->ID = 0;
        Enemy = new HouseClass(nullptr);
        Enemy->ID = 1;
        PlayerPtr = Own;
        // The local player plays its house: in a campaign it is under player control.
        Own->PlayerControl = true;
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        while (Infantry.Count() > 0) delete Infantry[0];
        while (Units.Count() > 0) delete Units[0];
        while (Buildings.Count() > 0) delete Buildings[0];
        // Objects numbered alike (cases that put the counter back) leave each other's entries.
        TargetIndex.Clear();
        delete Own;
        delete Enemy;
        PlayerPtr = nullptr;
        delete Scen;
        Scen = nullptr;
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        Install_Saved_Maps(nullptr);
        GameActive = false;
        Session.Type = GAME_NORMAL;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    static Coord Centre(int x, int y, int z = 0) { return Coord(x * 256 + 128, y * 256 + 128, z); }

    // A vehicle of ours on the map at the cell.
    UnitClass* Place(int x, int y, HouseClass* house = nullptr, int z = 0) {
        UnitClass* unit = new UnitClass(Tank, house != nullptr ? house : Own);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y, z), DirType{0, 0}));
        return unit;
    }

    // The house's base: one cheap building standing in the cell, off the map, and the centre,
    // radius and zones the house works out from it.
    static void Give_Base(HouseClass* house, Cell const& cell) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make("TBASE");
        type->Strength = 500;
        type->Cost = 500;
        BuildingClass* building = new BuildingClass(type, house);
        building->Location = Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
        building->IsInLimbo = false;
        house->Buildings.Add(building);
        house->BuildingCount++;
        house->Recalc_Center();
    }
    // The cell the house's gathering draws from the scenario's generator as it stood before a
    // step whose first draws are the house's; the generator is left where the step left it.
    static Cell Gathering_Drawn(HouseClass const* house, FootClass const* object,
                                Random2Class const& before) {
        Random2Class const after = Scen->RandomNumber;
        Scen->RandomNumber = before;
        Cell const cell = house->Where_To_Go(object);
        Scen->RandomNumber = after;
        return cell;
    }

    UnitTypeClass* Tank = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
};
