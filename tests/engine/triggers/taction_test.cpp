// The dispatch of an action number, the house resolver, the waypoint of a value and the object
// of a coordinate.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/triggers/trigger_world.h"
#include "triggers/trigger.h"

namespace {

using ActionDispatch = TriggerWorld;

// The action gets its number alone: house, object and trigger are null and the cell is CELL_NONE.
// An effect reached from here has to cope with all of that.
bool Dispatch(int number) {
    TActionClass action;
    action.Action = TActionType(number);
    return action(nullptr, nullptr, nullptr, CELL_NONE);
}

TEST_F(ActionDispatch, NumbersWithoutEffectAnswerTrue) {
    // The first number past the edition's last: 145 + 1 or 117 + 1.
    int const beyond = TV2_EDITION_QM ? 146 : 118;
    testing::internal::CaptureStderr();
    for (int number : {15, 39, 92, 93, 0, -3, beyond, beyond + 100}) EXPECT_TRUE(Dispatch(number)) << number;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Every number of the edition has its effect: none of them is a row not carried.
TEST_F(ActionDispatch, EveryNumberHasItsEffect) {
    int const last = TV2_EDITION_QM ? 145 : 117;
    for (int number = 1; number <= last; number++) {
        // Capturing afresh for each number ties a message to the number that caused it. The answer
        // of Dispatch is dropped, since an effect may well answer false without a house or a
        // trigger.
        testing::internal::CaptureStderr();
        Dispatch(number);
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("not carried: "), std::string::npos) << number << ": " << said;
    }
    EXPECT_STREQ(Action_Name(TActionType(7)), TV2_EDITION_QM ? "SPAWN_TEAM" : "REINFORCEMENTS");
    // Where the table ends before 145 the name is null, and EXPECT_STREQ accepts null only against
    // null.
    EXPECT_STREQ(Action_Name(TActionType(145)), TV2_EDITION_QM ? "CENTER_ON_BASE" : nullptr);
    EXPECT_EQ(Action_Name(TActionType(92)), nullptr);
}

TEST_F(ActionDispatch, TheWaypointOfTheValue) {
    Scen->Set_Waypoint(5, Cell(30, 31));
    TActionClass action;
    action.Value = 5;
    EXPECT_EQ(action.Waypoint_As_Coord(), Scen->Get_Waypoint_Coord(5));
    // Just below the range, just past it and far beyond: each must answer COORD_NONE.
    for (int outside : {-1, int(ScenarioClass::WAYPOINT_COUNT), 1 << 30}) {
        action.Value = outside;
        EXPECT_EQ(action.Waypoint_As_Coord(), COORD_NONE) << outside;
    }
    EXPECT_EQ(Coord_Object(COORD_NONE), nullptr);
    // The middle of cell 30, 31, at 256 units to a cell: a real place, but with no object on it.
    EXPECT_EQ(Coord_Object(Coord(30 * 256 + 128, 31 * 256 + 128, 0)), nullptr);
}

#if TV2_EDITION_QM
TEST_F(ActionDispatch, TheHouseResolver) {
    TriggerTypeClass* type = TriggerTypeClass::Find_Or_Make("OWN");
    type->House = HouseTypes[1];
    TriggerClass trigger;
    trigger.Class = type;
    // The trigger's own house is the one its last met event named, none before.
    EXPECT_EQ(TActionClass::FindHouseByIndex(&trigger, 8997), nullptr);
    trigger.Set_House(Houses[1]);
    Scen->StartPositionHouses[2] = 2;
    Scen->StartPositionHouses[3] = 7;
    struct Case {
        int number;
        int house;
    };
    // Small numbers are house indices. 4477 reads start position 2 and gives Houses[2]; 4478 reads
    // position 3, whose 7 is no house here, and gives null. 4474 and 4483 lie on either side of
    // the start positions.
    for (Case const c : {Case{-1, -1}, Case{8997, 1}, Case{0, 0}, Case{2, 2}, Case{3, -1}, Case{4477, 2},
                         Case{4478, -1}, Case{4483, -1}, Case{4474, -1}}) {
        HouseClass* house = TActionClass::FindHouseByIndex(&trigger, c.number);
        EXPECT_EQ(house, c.house < 0 ? nullptr : Houses[c.house]) << c.number;
    }
    // Without a trigger even the valid index 0 finds no house.
    EXPECT_EQ(TActionClass::FindHouseByIndex(nullptr, 0), nullptr);
}
#endif

} // namespace
