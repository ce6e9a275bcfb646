// The map's clicks with real vehicles selected: the order the vehicle chooses for the clicked cell
// leaves as one event naming the vehicle and the cell. The hover cursor with real soldiers
// selected: the attack cursor over a real enemy building tells whether the one soldier reaches it,
// and a move onto the player's waypoint shows the waypoint cursor.
#include <gtest/gtest.h>

#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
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
#include "objects/waypoint.h"
#include "units/infantry.h"
#include "units/infatype.h"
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
        Human->PlayerControl = true;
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

// Soldiers of the player with a three-cell rifle, and an enemy's depot.
struct RealSoldierClicks : RealClicks {
    void SetUp() override {
        RealClicks::SetUp();
        Human->IsHuman = true;
        Warhead = new WarheadTypeClass("CLICKWH");
        Rifle = WeaponTypeClass::Find_Or_Make("CLICKRIFLE");
        Rifle->Damage = 10;
        Rifle->Range = 3 * 256;
        Rifle->Warhead = Warhead;
        Gi = new InfantryTypeClass("CLICKGI");
        Gi->Strength = 100;
        Gi->GetWeapon(0).WeaponType = Rifle;
        Depot = new BuildingTypeClass("CLICKDEPOT");
        Depot->Strength = 400;
        Depot->LegalTarget = true;
        Enemy = new HouseClass(new HouseTypeClass("Clickfoe"));
        // All seen: over shroud a soldier's answer is a move whatever stands there.
        for (short y = 0; y < 30; ++y)
            for (short x = 0; x < 30; ++x) Map[Cell(x, y)].VisFlags |= CellClass::VIS_MAPPED;
    }
    void TearDown() override {
        while (CurrentObject.Count() > 0) CurrentObject[0]->Unselect();
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        for (BuildingClass* b : built) {
            b->IsInLimbo = true;
            delete b;
        }
        Gi->GetWeapon(0).WeaponType = nullptr;
        delete Enemy;
        RealClicks::TearDown();
    }
    InfantryClass* Soldier(int x, int y) {
        auto* soldier = new InfantryClass(Gi, Human);
        Coord const at(x * 256 + StoppingCoordAbs[2].X, y * 256 + StoppingCoordAbs[2].Y, 0);
        EXPECT_TRUE(soldier->Unlimbo(at, DirType{0, 0})) << x << "," << y;
        return soldier;
    }
    // The enemy's depot with its centre at the centre of cell (x, y).
    BuildingClass* Enemy_Depot(int x, int y) {
        auto* depot = new BuildingClass(Depot, Enemy);
        depot->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        depot->IsInLimbo = false;
        built.push_back(depot);
        return depot;
    }
    // The cursor the map shows while the pointer rests over `cell` or `object` with `actor` the
    // selected soldier that answers there (the map asks the one the selection puts forward).
    int Hover_Cursor(InfantryClass* actor, Cell const& cell, ObjectClass* object) {
        ActionType const action =
            object != nullptr ? actor->What_Action(object, false) : actor->What_Action(cell, true, false);
        Map.Mouse_Left_Up(cell, false, object, action, false);
        return Map.DefaultShape;
    }
    WarheadTypeClass* Warhead = nullptr;
    WeaponTypeClass* Rifle = nullptr;
    InfantryTypeClass* Gi = nullptr;
    BuildingTypeClass* Depot = nullptr;
    HouseClass* Enemy = nullptr;
    std::vector<BuildingClass*> built;
};

// The depot stands at cell (18, 18). A soldier at (17, 17) stands 362 leptons from its centre (one
// cell's diagonal), inside the rifle's 768; one at (24, 24) stands 2172 leptons away.
TEST_F(RealSoldierClicks, TheAttackCursorTellsWhetherTheOneSelectedSoldierReachesTheBuilding) {
    BuildingClass* depot = Enemy_Depot(18, 18);
    InfantryClass* near = Soldier(17, 17);
    InfantryClass* far = Soldier(24, 24);
    EXPECT_EQ(near->What_Action(depot, false), ACTION_ATTACK);
    EXPECT_EQ(far->What_Action(depot, false), ACTION_ATTACK);
    ASSERT_TRUE(near->Select());
    EXPECT_EQ(Hover_Cursor(near, Cell(18, 18), depot), 20);
    near->Unselect();
    ASSERT_TRUE(far->Select());
    EXPECT_EQ(Hover_Cursor(far, Cell(18, 18), depot), 21);
    // Two selected: the attack cursor says nothing of reach, whichever of them answers.
    ASSERT_TRUE(near->Select());
    ASSERT_EQ(CurrentObject.Count(), 2);
    EXPECT_EQ(Hover_Cursor(near, Cell(18, 18), depot), 21);
    EXPECT_EQ(Hover_Cursor(far, Cell(18, 18), depot), 21);
}

// A move onto a cell of the player's path 3 follows the path: the waypoint cursor, and path 3
// becomes the current one; the next cell over is a plain move again.
TEST_F(RealSoldierClicks, AMoveOntoTheWaypointShowsTheWaypointCursor) {
    InfantryClass* soldier = Soldier(16, 16);
    ASSERT_TRUE(soldier->Select());
    ASSERT_TRUE(Human->Ensure_Path(3)->Add_Waypoint(Coord(20 * 256 + 128, 18 * 256 + 128, 0)));
    EXPECT_EQ(soldier->What_Action(Cell(20, 18), true, false), ACTION_MOVE);
    EXPECT_EQ(Hover_Cursor(soldier, Cell(20, 18), nullptr), 60);
    EXPECT_EQ(Human->Get_Current_Waypoint_Path(), 3);
    EXPECT_EQ(Hover_Cursor(soldier, Cell(21, 18), nullptr), 18);
    EXPECT_EQ(Human->Get_Current_Waypoint_Path(), -1);
}

} // namespace display_real_clicks_test
