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
#include "input/keyboard.h"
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
#include "winport/user32/input.h"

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

// Waypoint mode on the player's own paths, nothing selected. A click does what the cursor shows:
// a placing cursor places through the house, the closing one closes the path at that waypoint.
struct WaypointClicks : RealClicks {
    static constexpr int SELECT_KEY = 0x10;
    void SetUp() override {
        RealClicks::SetUp();
        Keyboard = &keys;
        Map.Waypoint_Mode_Control(1, false);
    }
    void TearDown() override {
        tv2port::set_key_state(SELECT_KEY, false);
        Map.Waypoint_Mode_Control(0, false);
        Keyboard = nullptr;
        RealClicks::TearDown();
    }
    ActionType Click(Cell const& cell) {
        ActionType const action = Map.What_Action(cell, nullptr, false);
        if (action == ACTION_PLACE_WAYPOINT) {
            EXPECT_TRUE(Human->Place_Waypoint(Cell_Centre(cell, 8)));
        }
        if (action == ACTION_LOOP_WAYPOINT_PATH) {
            EXPECT_TRUE(Human->Select_Waypoint(Cell_Centre(cell)));
        }
        return action;
    }
    BKKeyboardClass keys;
};

TEST_F(WaypointClicks, ThreeClicksLayAPathAndAFourthOnTheFirstClosesIt) {
    ASSERT_TRUE(Map.IsWaypointMode);
    ASSERT_EQ(Human->Get_Current_Waypoint_Path(), 0) << "the first free path";
    Cell const cells[] = {Cell(18, 18), Cell(24, 18), Cell(24, 24)};
    for (Cell const& cell : cells) EXPECT_EQ(Click(cell), ACTION_PLACE_WAYPOINT) << cell.X << "," << cell.Y;
    WaypointPathClass* const path = Human->WaypointPaths[0];
    ASSERT_EQ(path->Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(path->Waypoints[i].Coord, Cell_Centre(cells[i], 8));
    EXPECT_EQ(path->LoopIndex, -1);

    EXPECT_EQ(Map.What_Action(cells[0], nullptr, false), ACTION_SELECT_WAYPOINT) << "without the key";
    EXPECT_EQ(Map.What_Action(cells[2], nullptr, false), ACTION_SELECT_WAYPOINT) << "the last has no next";
    tv2port::set_key_state(SELECT_KEY, true);
    EXPECT_EQ(Map.What_Action(cells[2], nullptr, false), ACTION_SELECT_WAYPOINT);
    EXPECT_EQ(Click(cells[0]), ACTION_LOOP_WAYPOINT_PATH);
    tv2port::set_key_state(SELECT_KEY, false);
    EXPECT_EQ(path->LoopIndex, 0);
    EXPECT_EQ(path->Get_Next_Waypoint(path->Get_Waypoint(2)), path->Get_Waypoint(0));

    // The closed path takes no more: the cursor says so, and the next path is the free one.
    EXPECT_EQ(Click(Cell(20, 20)), ACTION_PMR_BUG);
    EXPECT_EQ(path->Count(), 3);
    EXPECT_EQ(Human->New_Waypoint_Path(), 1);
}

TEST_F(WaypointClicks, ThePlacingCursorStopsAtTheRulesLength) {
    int placed = 0;
    for (short x = 14; x < 30 && Click(Cell(x, 22)) == ACTION_PLACE_WAYPOINT; ++x) ++placed;
    EXPECT_EQ(placed, Rule->MaxWaypointPathLength);
    EXPECT_EQ(Human->WaypointPaths[0]->Count(), 15);
    EXPECT_EQ(Map.What_Action(Cell(20, 26), nullptr, false), ACTION_PMR_BUG);
}

// A soldier sent onto the first waypoint of the player's path 2 takes up the path there, and each
// time it comes to rest it is sent on to the next waypoint, round the loop.
TEST_F(RealSoldierClicks, ASoldierToldToFollowPathTwoWalksItsWaypoints) {
    InfantryClass* soldier = Soldier(18, 22);
    Human->Set_Current_Waypoint_Path(2);
    Cell const cells[] = {Cell(20, 20), Cell(24, 20), Cell(24, 24)};
    for (Cell const& cell : cells) ASSERT_TRUE(Human->Place_Waypoint(Cell_Centre(cell)));
    ASSERT_TRUE(Human->Select_Waypoint(Cell_Centre(cells[0])));
    Human->Set_Current_Waypoint_Path(-1);
    ASSERT_TRUE(soldier->Select());

    auto ordered_to = [&]() -> Cell {
        if (OutList.Count != 1) return Cell(-1, -1);
        EventClass const& event = OutList[0];
        CellClass const* to = event.EventData.MegaMission.Dest.As_Target().As_Cell();
        EXPECT_EQ(event.Type, EVENT_MEGAMISSION);
        EXPECT_EQ(event.EventData.MegaMission.Whom.As_Target().As_Infantry(), soldier);
        OutList.Clear();
        return to != nullptr ? to->CellID : Cell(-1, -1);
    };
    Map.Mouse_Left_Release(Coord(0, 0, 0), cells[0], nullptr, ACTION_MOVE, false);
    EXPECT_EQ(ordered_to(), cells[0]);
    EXPECT_EQ(soldier->WaypointPath, 2);
    EXPECT_EQ(soldier->WaypointIndex, 0);
    EXPECT_EQ(soldier->WaypointCell, cells[0]);
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        soldier->IdleEntered = false;
        soldier->Enter_Idle_Mode(false, true);
        EXPECT_EQ(ordered_to(), cells[step % 3]);
        EXPECT_EQ(soldier->WaypointPath, 2);
        EXPECT_EQ(soldier->WaypointIndex, step % 3);
        EXPECT_EQ(soldier->WaypointCell, cells[step % 3]);
    }
}

} // namespace display_real_clicks_test
