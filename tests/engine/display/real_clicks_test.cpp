// The map's clicks with real vehicles selected: the order the vehicle chooses for the clicked cell
// leaves as one event naming the vehicle and the cell.
#include <gtest/gtest.h>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "objects/mission.h"
#include "objects/target.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"

namespace display_real_clicks_test {

struct RealClicks : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Tank = new UnitTypeClass("CLICKTANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 300;
        Tank->Speed = 6;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Human = new HouseClass(new HouseTypeClass("Clickland"));
        Human->IsHuman = true;
        Human->IsPlayerControl = true;
        PlayerPtr = Human;
        saved_tactical = TacticalRect;
        TacticalRect = TRect<int>(0, 0, 800, 600);
        view = new Tactical;
        TacticalMap = view;
        OutList.Clear();
        Frame = 1000;
    }
    void TearDown() override {
        OutList.Clear();
        TacticalMap = nullptr;
        delete view;
        TacticalRect = saved_tactical;
        while (CurrentObject.Count() > 0) CurrentObject[0]->Unselect();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        PlayerPtr = nullptr;
        delete Human;
        CoRevokeClassObject(DriveCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        UnitsWorld::TearDown();
    }
    UnitClass* Place(int x, int y) {
        UnitClass* unit = new UnitClass(Tank, Human);
        EXPECT_TRUE(unit->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0})) << x << "," << y;
        return unit;
    }
    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Human = nullptr;
    Tactical* view = nullptr;
    TRect<int> saved_tactical;
};

TEST_F(RealClicks, ASelectedVehicleAndAClickOnACellSendOneMoveForThatCell) {
    UnitClass* unit = Place(10, 10);
    ASSERT_TRUE(unit->Select());
    Cell const cell(19, 17);
    ASSERT_EQ(Map.Clip_To_Map(cell), cell) << "the cell lies inside the map's visible part";
    Map.Mouse_Left_Release(Coord(0, 0, 0), cell, nullptr, ACTION_MOVE, false);
    ASSERT_EQ(OutList.Count, 1);
    EventClass const& event = OutList[0];
    EXPECT_EQ(event.Type, EVENT_MEGAMISSION);
    EXPECT_EQ(event.EventData.MegaMission.Mission, MISSION_MOVE);
    EXPECT_EQ(event.EventData.MegaMission.Whom.As_Target().As_Unit(), unit);
    CellClass const* to = event.EventData.MegaMission.Dest.As_Target().As_Cell();
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->CellID, cell);
}

} // namespace display_real_clicks_test
