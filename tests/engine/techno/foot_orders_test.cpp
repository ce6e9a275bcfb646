// Recorded mission orders as every machine executes them: the checks that drop an order, what it
// gives the unit, group and attack-move data, and the sharing out of one clicked cell.
#include <gtest/gtest.h>

#include "combat/slavemanager.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "objects/target.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/sync.h"
#include "tests/engine/techno/battlefield.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace foot_orders_test {

// Drives recorded orders along two routes. Most cases build one event with Order, call Execute on
// it and read the mission, target and destination fields of the unit it names. The spreading cases
// instead add events to the global MirrorList, run Spread_Units_Around_Cell over them and read the
// rewritten destinations through Dest_Of, with Marked_Cells checking that no spread mark stays on
// the map. At, C and Place share one offset, so the same pair of numbers means the same cell in
// each of them.
struct FootOrders : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        // Dest_Of and the spreading calls count positions from 0, so an entry left by another case
        // would shift them all. The list is therefore emptied on both sides of a case.
        MirrorList.Clear();
    }
    void TearDown() override {
        MirrorList.Clear();
        Battlefield::TearDown();
    }

    // The cases count cells from a corner of the visible part, inside the diamond of valid cells.
    static constexpr int O = 12;
    // Hides the base version, which still takes unshifted numbers: At(20, 12) here is
    // Battlefield::At(32, 24).
    CellClass& At(int x, int y) { return Battlefield::At(x + O, y + O); }
    static Cell C(int x, int y) { return Cell(short(x + O), short(y + O)); }
    UnitClass* Place(int x, int y, HouseClass* house = nullptr) {
        return Battlefield::Place(x + O, y + O, house);
    }

    // The house is the issuer and need not own the unit: passing Own with an enemy unit is how the
    // foreign-unit row is built. The event's last target stays empty.
    static EventClass Order(HouseClass* house, ObjectClass* whom, MissionType mission,
                            TargetClass const& target, TargetClass const& dest) {
        return EventClass(house->ID, TargetClass(whom), mission, target, dest, TargetClass());
    }

    // The weapon goes on the shared type, not on one unit, so it stays in force for units placed
    // later until the slot is written again.
    void Arm() {
        WeaponTypeClass* gun = new WeaponTypeClass("TORDERGUN");
        gun->Warhead = new WarheadTypeClass("TORDERHEAD");
        Tank->GetWeapon(0).WeaponType = gun;
    }

    // The event holds its destination in the stored EventTarget form, which has to become a
    // TargetClass before it can be resolved to a cell. EXPECT_EQ does not stop the case, so a
    // target that gives no cell yields (-1, -1), which fails the caller's comparison instead of
    // dereferencing null.
    static Cell Dest_Of(int position) {
        EventTarget const dest = MirrorList[position].EventData.MegaMission.Dest;
        EXPECT_EQ(dest.Kind, RTTI_CELL);
        CellClass const* cell = dest.As_Target().As_Cell();
        return cell != nullptr ? cell->CellID : Cell(-1, -1);
    }

    int Marked_Cells() {
        int marked = 0;
        // The scan uses the base At with raw numbers 0 to 39. The shifted one would look at 12 to
        // 51 and miss the first rows and columns.
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 40; x++)
                if ((Battlefield::At(x, y).Flags & CellClass::FLAG_SPREAD_MARK) != 0) marked++;
        return marked;
    }
};

// ---- What an executed order does. ----

TEST_F(FootOrders, AMoveOrderQueuesTheMoveAndSetsTheDestination) {
    UnitClass* tank = Place(10, 10);
    EventClass order = Order(Own, tank, MISSION_MOVE, TargetClass(), TargetClass(C(20, 12)));
    order.Execute();
    // The order arrives in MissionQueue; this case makes no claim about the current Mission.
    EXPECT_EQ(tank->MissionQueue, MISSION_MOVE);
    EXPECT_EQ(tank->Destination, &At(20, 12));
    EXPECT_EQ(tank->Target, nullptr);
}

TEST_F(FootOrders, AnAttackOrderOnALiveEnemyTakesItAsTarget) {
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    EventClass order = Order(Own, tank, MISSION_ATTACK, TargetClass(foe), TargetClass());
    order.Execute();
    EXPECT_EQ(tank->MissionQueue, MISSION_ATTACK);
    EXPECT_EQ(tank->Target, foe);
}

TEST_F(FootOrders, ATargetWithNoStrengthLeftDropsTheWholeOrder) {
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    // The foe still exists as an object and only its strength differs from the attack case above,
    // so the drop can be put down to that one value.
    foe->Strength = 0;
    // The queue is compared with its own earlier value, so the case does not depend on what a
    // newly placed unit has queued.
    MissionType const before = tank->MissionQueue;
    EventClass order = Order(Own, tank, MISSION_ATTACK, TargetClass(foe), TargetClass());
    order.Execute();
    EXPECT_EQ(tank->MissionQueue, before);
    EXPECT_EQ(tank->Target, nullptr);
}

TEST_F(FootOrders, AreaGuardGuardsTheSpotAndKeepsItAsArchiveTarget) {
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    // The tank starts with a target so that the null check below proves the order cleared it.
    tank->Assign_Target(foe);
    // The spot travels in the target slot and the destination slot stays empty. The order still
    // ends with the cell as Destination and ArchiveTarget, and with no Target.
    EventClass order = Order(Own, tank, MISSION_GUARD_AREA, TargetClass(C(16, 16)), TargetClass());
    order.Execute();
    EXPECT_EQ(tank->MissionQueue, MISSION_GUARD_AREA);
    EXPECT_EQ(tank->Target, nullptr);
    EXPECT_EQ(tank->Destination, &At(16, 16));
    EXPECT_EQ(tank->ArchiveTarget, &At(16, 16));
}

// The stop order drops the unit's target, destination and waypoint path; a harvester at work
// falls back to Guard at once and, in the expansion, a slave miner's slaves stand down too.
TEST_F(FootOrders, AStopOrderDropsTargetDestinationAndPath) {
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    tank->Assign_Target(foe);
    tank->Assign_Destination(&At(20, 12), true);
    // The path fields get values unlike their cleared state, so each reset shows: path 2 goes to
    // -1, while index 3 goes to 0 and the cell to (0, 0).
    tank->WaypointPath = 2;
    tank->WaypointIndex = 3;
    tank->WaypointCell = C(20, 12);
    EventClass order(Own->ID, EVENT_IDLE, TargetClass(tank));
    order.Execute();
    EXPECT_EQ(tank->Target, nullptr);
    EXPECT_EQ(tank->Destination, nullptr);
    EXPECT_EQ(tank->WaypointPath, -1);
    EXPECT_EQ(tank->WaypointIndex, 0);
    EXPECT_EQ(tank->WaypointCell, Cell(0, 0));
}

TEST_F(FootOrders, AStopOrderIsDroppedForABusyTetheredOrForeignUnit) {
    struct Case {
        char const* what;
        MissionType mission;
        bool tethered;
        bool enemy;
        bool stops;
    };
    // Each refused row changes one thing from the first: the mission, the tether or the owner.
    for (Case const c : {Case{"guarding", MISSION_GUARD, false, false, true},
                         Case{"under construction", MISSION_CONSTRUCTION, false, false, false},
                         Case{"being sold", MISSION_SELLING, false, false, false},
                         Case{"docked", MISSION_GUARD, true, false, false},
                         Case{"another house's", MISSION_GUARD, false, true, false}}) {
        SCOPED_TRACE(c.what);
        UnitClass* tank = Place(10, 10, c.enemy ? Enemy : Own);
        tank->Mission = c.mission;
        tank->IsTethered = c.tethered;
        tank->Assign_Destination(&At(20, 12), true);
        EventClass order(Own->ID, EVENT_IDLE, TargetClass(tank));
        // GoogleTest allows one stderr capture at a time, so it is opened and closed around the
        // order within each row.
        testing::internal::CaptureStderr();
        order.Execute();
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(tank->Destination, c.stops ? nullptr : &At(20, 12));
        // Of the refused rows, just the foreign unit is reported on stderr; busy and docked units
        // are dropped silently.
        EXPECT_EQ(log.empty(), !c.enemy) << log;
        // The tether was set by hand with no partner, so it is taken back before the unit is
        // destroyed.
        tank->IsTethered = false;
        // The next row places its unit in the same cell, so this one has to go first.
        delete tank;
    }
}

TEST_F(FootOrders, AStoppedHarvesterAtWorkGuardsAtOnce) {
    // The flag belongs to the shared type, which is why it is put back at the end of the case.
    Tank->Harvester = true;
    for (MissionType mission : {MISSION_HARVEST, MISSION_RETURN, MISSION_MOVE}) {
        SCOPED_TRACE(int(mission));
        UnitClass* truck = Place(10, 10);
        truck->Mission = mission;
        truck->MissionQueue = MISSION_NONE;
        EventClass order(Own->ID, EVENT_IDLE, TargetClass(truck));
        order.Execute();
        // HARVEST and RETURN count as work and turn into GUARD in Mission itself, not just in the
        // queue. A harvester that is merely moving keeps MOVE as its mission.
        bool const working = mission != MISSION_MOVE;
        EXPECT_EQ(truck->Mission, working ? MISSION_GUARD : mission);
        delete truck;
    }
    Tank->Harvester = false;
}

#if TV2_EDITION_QM
TEST_F(FootOrders, AStoppedSlaveMinerSetsItsManagerIdle) {
    InfantryTypeClass* slave = new InfantryTypeClass("TORDERSLAVE");
    UnitClass* miner = Place(10, 10);
    miner->SlaveManager = new SlaveManagerClass(miner, slave, 0, 100, 50);
    miner->SlaveManager->State = SLAVEMGR_DEPLOYED;
    EventClass order(Own->ID, EVENT_IDLE, TargetClass(miner));
    order.Execute();
    EXPECT_EQ(miner->SlaveManager->State, SLAVEMGR_IDLE);
    // The manager was attached by hand, so it is deleted here and the pointer cleared, leaving the
    // miner no dangling pointer at teardown.
    delete miner->SlaveManager;
    miner->SlaveManager = nullptr;
}
#endif

TEST_F(FootOrders, OrdersTheIssuerMayNotGiveAreDropped) {
    struct Case {
        char const* what;
        bool enemy_unit;
        // Held as an int because two rows use numbers outside the valid missions: 40, and
        // MISSION_COUNT itself, which pins the upper bound as exclusive.
        int mission;
        int planning;
        bool acts;
    };
    for (Case const c :
         {Case{"own unit, move", false, MISSION_MOVE, 0, true},
          Case{"another house's unit", true, MISSION_MOVE, 0, false}, Case{"mission 40", false, 40, 0, false},
          Case{"mission just past the last", false, MISSION_COUNT, 0, false},
          Case{"a planned order", false, MISSION_MOVE, 1, false},
          Case{"planning flag 2 still acts", false, MISSION_MOVE, 2, true}}) {
        SCOPED_TRACE(c.what);
        UnitClass* tank = Place(10, 10, c.enemy_unit ? Enemy : Own);
        MissionType const before = tank->MissionQueue;
        EventClass order = Order(Own, tank, MISSION_MOVE, TargetClass(), TargetClass(C(20, 12)));
        // The raw byte is overwritten after the event is built, which lets an invalid mission
        // reach Execute.
        order.EventData.MegaMission.Mission = static_cast<unsigned char>(c.mission);
        // Flag 1 drops the order but 2 lets it act, so the check must compare with 1 and not
        // merely test for nonzero.
        order.EventData.MegaMission.IsPlanningEvent = static_cast<unsigned char>(c.planning);
        order.Execute();
        EXPECT_EQ(tank->MissionQueue, c.acts ? MISSION_MOVE : before);
        // Each row names a destination, so a null here means that nothing of the order was
        // applied.
        EXPECT_EQ(tank->Destination, c.acts ? &At(20, 12) : nullptr);
        delete tank;
    }
}

// ---- Group orders and attack-move. ----

TEST_F(FootOrders, AttackMoveAnswersByWhatTheObjectCanDoAndWhatTheOrderNames) {
    // The answer is the mission handed back for the unit to carry out; mega is the group mission
    // it remembers. An armed unit sent to a place answers MOVE but remembers ATTACK_MOVE with the
    // cell. An unarmed one gets the plain mission and remembers nothing. An order naming neither
    // target nor place is answered with ATTACK_MOVE and also leaves nothing stored.
    struct Case {
        char const* what;
        bool armed, target, dest;
        MissionType answer;
        MissionType mega;
        bool keeps_dest, keeps_target;
    };
    for (Case const c : {
             Case{"unarmed, target", false, true, false, MISSION_ATTACK, MISSION_NONE, false, false},
             Case{"unarmed, place", false, false, true, MISSION_MOVE, MISSION_NONE, false, false},
             Case{"armed, place", true, false, true, MISSION_MOVE, MISSION_ATTACK_MOVE, true, false},
             Case{"armed, target", true, true, false, MISSION_ATTACK, MISSION_ATTACK_MOVE, false, true},
             Case{"armed, nothing", true, false, false, MISSION_ATTACK_MOVE, MISSION_NONE, false, false},
         }) {
        SCOPED_TRACE(c.what);
        // The type keeps its weapon between rows, so the slot is emptied each time before an armed
        // row fills it again.
        Tank->GetWeapon(0).WeaponType = nullptr;
        if (c.armed) Arm();
        UnitClass* tank = Place(10, 10);
        UnitClass* foe = Place(14, 10, Enemy);
        tank->ClearMegaMissionData();
        EventClass order = Order(Own, tank, MISSION_ATTACK_MOVE, c.target ? TargetClass(foe) : TargetClass(),
                                 c.dest ? TargetClass(C(20, 12)) : TargetClass());
        // Called directly rather than through Execute, so that the returned mission can be
        // checked.
        EXPECT_EQ(tank->RespondMegaEventMission(&order), c.answer);
        EXPECT_EQ(tank->GetMegaMission(), c.mega);
        EXPECT_EQ(tank->MegaDestination, c.keeps_dest ? &At(20, 12) : nullptr);
        EXPECT_EQ(tank->MegaTarget, c.keeps_target ? foe : nullptr);
        EXPECT_FALSE(tank->HaveAttackMoveTarget());
        delete tank;
        delete foe;
    }
}

TEST_F(FootOrders, AnotherGroupOrderClearsTheAttackMove) {
    Arm();
    UnitClass* tank = Place(10, 10);
    EventClass attack_move = Order(Own, tank, MISSION_ATTACK_MOVE, TargetClass(), TargetClass(C(20, 12)));
    attack_move.Execute();
    EXPECT_TRUE(tank->MegaMissionIsAttackMove());
    // The queue holds MOVE, matching the "armed, place" row above; the attack-move shows only in
    // the group mission data.
    EXPECT_EQ(tank->MissionQueue, MISSION_MOVE);
    EXPECT_EQ(tank->GetAttackMoveCoords(), At(20, 12).Center_Coord());
    EventClass move = Order(Own, tank, MISSION_MOVE, TargetClass(), TargetClass(C(22, 12)));
    move.Execute();
    EXPECT_FALSE(tank->HaveMegaMission());
    // Without a group mission the coordinate is (-1, -1, -1), so callers can tell it from a real
    // place.
    EXPECT_EQ(tank->GetAttackMoveCoords(), Coord(-1, -1, -1));
}

TEST_F(FootOrders, FallingIdleResumesTheAttackMoveOnlyFromGuardOrAFight) {
    Arm();
    struct Case {
        char const* what;
        bool engaged;
        MissionType mission;
        bool resumes;
    };
    for (Case const c :
         {Case{"fight over", true, MISSION_ATTACK, true}, Case{"guarding", false, MISSION_GUARD, true},
          Case{"sleeping", false, MISSION_SLEEP, false}}) {
        SCOPED_TRACE(c.what);
        UnitClass* tank = Place(10, 10);
        // The attack-move state is written straight into the fields, which allows combinations of
        // engagement and mission to be set up without playing out a fight.
        tank->MegaMission = MISSION_ATTACK_MOVE;
        tank->MegaDestination = &At(20, 12);
        tank->AttackMoveEngaged = c.engaged;
        tank->Mission = c.mission;
        EXPECT_EQ(tank->RefreshMegaMission(), c.resumes);
        EXPECT_FALSE(tank->HaveAttackMoveTarget());
        // A refresh that does not resume also forgets the group mission: the sleeping tank loses
        // its attack-move instead of keeping it for later.
        EXPECT_EQ(tank->HaveMegaMission(), c.resumes);
        if (c.resumes) {
            EXPECT_EQ(tank->Destination, &At(20, 12));
        }
        delete tank;
    }
}

TEST_F(FootOrders, TheMegaTargetTurnsIntoTheCellUnderIt) {
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 11, Enemy);
    tank->MegaTarget = foe;
    EXPECT_EQ(tank->ResolveMegaTarget(), &At(14, 11));
    EXPECT_EQ(tank->MegaTarget, nullptr);
    // The first call used up the target, so a second one finds nothing and returns null.
    EXPECT_EQ(tank->ResolveMegaTarget(), nullptr);
}

// ---- Sharing out one clicked cell. ----

TEST_F(FootOrders, TheUnitNearestTheCentreKeepsTheCellAndTheOthersLineUpBesideIt) {
    // The mean of x 10, 11 and 14 is nearest 11: that one leads; the others spread out the way
    // they stand from it, one cell each.
    UnitClass* west = Place(10, 10);
    // The mean is 35 / 3, about 11.67, which lies 0.67 from this unit, 1.67 from the west one and
    // 2.33 from the east one.
    UnitClass* middle = Place(11, 10);
    UnitClass* east = Place(14, 10);
    for (UnitClass* unit : {west, middle, east})
        MirrorList.Add(Order(Own, unit, MISSION_MOVE, TargetClass(), TargetClass(C(20, 20))));
    Spread_Units_Around_Cell(0, 3);
    // Direction counts and distance does not: the west unit stands one cell from the leader and
    // the east one three, yet both land right beside the clicked cell.
    EXPECT_EQ(Dest_Of(0), C(19, 20));
    EXPECT_EQ(Dest_Of(1), C(20, 20));
    EXPECT_EQ(Dest_Of(2), C(21, 20));
    EXPECT_EQ(Marked_Cells(), 0);
}

TEST_F(FootOrders, UnitsStandingInOneCellShareTheFirstOnesCell) {
    UnitClass* west = Place(10, 10);
    UnitClass* middle = Place(11, 10);
    UnitClass* east = Place(14, 10);
    // A second unit in the west one's cell, a little nearer the leader: it is handled first.
    UnitClass* twin = Place(10, 12);
    // Location is overwritten after placing, which puts two units in one cell. The mean moves to
    // about 11.27, so the middle unit still leads.
    twin->Location = west->Location + Coord(16, 0, 0);
    for (UnitClass* unit : {west, middle, east, twin})
        MirrorList.Add(Order(Own, unit, MISSION_MOVE, TargetClass(), TargetClass(C(20, 20))));
    Spread_Units_Around_Cell(0, 4);
    EXPECT_EQ(Dest_Of(0), C(19, 20));
    EXPECT_EQ(Dest_Of(1), C(20, 20));
    EXPECT_EQ(Dest_Of(2), C(21, 20));
    // The twin takes (19, 20) first and the west unit then joins it there, rather than being
    // pushed on to (18, 20).
    EXPECT_EQ(Dest_Of(3), C(19, 20));
    EXPECT_EQ(Marked_Cells(), 0);
}

TEST_F(FootOrders, ARayThatClimbsTooHighEndsOnTheClickedCell) {
    UnitClass* west = Place(10, 10);
    UnitClass* middle = Place(11, 10);
    UnitClass* east = Place(14, 10);
    // The raised strip begins right beside the clicked cell and runs along the east unit's ray, so
    // that ray has no low cell to stop on. The west side stays as it was.
    for (int x = 21; x < 27; x++) At(x, 20).Level = 3;
    for (UnitClass* unit : {west, middle, east})
        MirrorList.Add(Order(Own, unit, MISSION_MOVE, TargetClass(), TargetClass(C(20, 20))));
    Spread_Units_Around_Cell(0, 3);
    EXPECT_EQ(Dest_Of(0), C(19, 20));
    // The east unit falls back to the clicked cell itself, where (21, 20) was its place on flat
    // ground.
    EXPECT_EQ(Dest_Of(2), C(20, 20));
    EXPECT_EQ(Marked_Cells(), 0);
}

TEST_F(FootOrders, ARunToAnObjectOrAUnitInATunnelIsLeftAlone) {
    UnitClass* west = Place(10, 10);
    UnitClass* middle = Place(11, 10);
    UnitClass* east = Place(14, 10);
    UnitClass* foe = Place(16, 16, Enemy);
    for (UnitClass* unit : {west, middle, east})
        MirrorList.Add(Order(Own, unit, MISSION_ATTACK, TargetClass(), TargetClass(foe)));
    Spread_Units_Around_Cell(0, 3);
    // The kind is still the one of an object target, so the destinations were not turned into
    // cells.
    for (int p = 0; p < 3; p++) EXPECT_EQ(MirrorList[p].EventData.MegaMission.Dest.Kind, RTTI_ABSTRACT);

    MirrorList.Clear();
    // Index 0 already counts as being in a tunnel; -1 means none.
    east->TubeIndex = 0;
    for (UnitClass* unit : {west, middle, east})
        MirrorList.Add(Order(Own, unit, MISSION_MOVE, TargetClass(), TargetClass(C(20, 20))));
    Spread_Units_Around_Cell(0, 3);
    // Two remain: they tie for the centre and the scan's first pick leads.
    EXPECT_NE(Dest_Of(0), Dest_Of(1));
    // The unit in the tunnel keeps the clicked cell exactly as ordered and takes no part in the
    // mean, which for the other two is 10.5.
    EXPECT_EQ(Dest_Of(2), C(20, 20));
    east->TubeIndex = -1;
    EXPECT_EQ(Marked_Cells(), 0);
}

} // namespace foot_orders_test
