// A soldier's frame: fear lowered a step at a time and the prone and standing it causes (a table
// over the thresholds, both owners, fearless and timid types), fear started and stopped, the
// prone speed, when the next mission may begin, and the frame's own upkeep (a guard that left
// the radar area, a lost firing flag, strength kept until death, a finished death sequence), and
// the idle fidgets a resting soldier picks.
#include <gtest/gtest.h>

#include <string>

#include "combat/weapon.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "session/session.h"
#include "sound/voc.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/game_sound.h"

namespace infantry_ai_test {

// Base of every test here. One soldier type and one house, which is also the player's, are built
// afresh for each test, so a test may change flags on Gi or Own freely. Most tests place a
// soldier, set its fields directly and call a single step of it. The frame tests near the end call
// AI instead and so run the steps together.
struct SoldierFrame : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Gi = new InfantryTypeClass("DGI");
        Gi->Strength = 125;
        Gi->Crawls = true;
        tv2test::Give_Every_Sequence_Frames(*Gi);
        Country = new HouseTypeClass("Ownland");
        Own = new HouseClass(Country);
        // Own is now reachable through a global pointer too, so the teardown has to clear
        // PlayerPtr before it deletes the house.
        PlayerPtr = Own;
        tv2test::HeardSounds.Clear();
    }
    // Order matters: the soldiers were built with Own as their house, so they go first, then the
    // global pointer to the house, then the house. The loop deletes from the end and finishes only
    // because each deleted soldier leaves the Infantry list.
    void TearDown() override {
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        PlayerPtr = nullptr;
        delete Own;
        scenario.Stop();
        tv2test::HeardSounds.Clear();
        UnitsWorld::TearDown();
    }
    // A cell is 256 units wide, so cell 5 starts at 1280, and StoppingCoordAbs adds the offset of
    // the chosen standing spot inside it. The height is always 0.
    static Coord Spot(int x, int y, int spot) {
        return Coord(x * 256 + StoppingCoordAbs[spot].X, y * 256 + StoppingCoordAbs[spot].Y, 0);
    }
    // The next cell of the map whose centre is inside (or outside) the local radar area; each
    // soldier gets a cell of its own.
    Cell Radar_Cell(bool inside) {
        // The counter is shared by inside and outside cells. Its value says how many matching
        // cells to pass over: after two placements a third call skips two matches and returns the
        // next. In the condition below the radar test must stay in front of the decrement, so that
        // cells of the wrong kind do not use up the skip.
        int skip = Placed++;
        for (short y = 1; y < 29; ++y)
            for (short x = 1; x < 29; ++x)
                if (Map.In_Local_Radar(Coord(x * 256 + 128, y * 256 + 128, 0)) == inside && skip-- == 0)
                    return Cell(x, y);
        // Reached only when the matching cells have run out. The search itself never tries the
        // outermost row or column, so this corner cell is not a normal result.
        return Cell(0, 0);
    }
    // The soldier stays on the Infantry list, so a test may delete it or leave it to the teardown.
    // A refused placement is recorded as a failure, but the soldier is still returned.
    InfantryClass* Place(int spot = 2, bool inside = true) {
        Cell const cell = Radar_Cell(inside);
        InfantryClass* soldier = new InfantryClass(Gi, Own);
        EXPECT_TRUE(soldier->Unlimbo(Spot(cell.X, cell.Y, spot), DirType{0, 0}));
        // Drops any sequence that placing the soldier may have left, so that each test starts from
        // none and sets its own.
        soldier->Doing = DO_NONE;
        return soldier;
    }

    tv2test::ScenarioInPlay scenario;
    InfantryTypeClass* Gi = nullptr;
    HouseTypeClass* Country = nullptr;
    HouseClass* Own = nullptr;
    // Counts the calls of Radar_Cell, whichever kind of cell was asked for.
    int Placed = 0;
};

// ---- fear ----

struct FearCase {
    char const* name;
    int fear;
    bool prone;
    bool human;
    // Whether the soldier has somewhere to go, which is what the rows call walking. No movement is
    // run.
    bool destination;
    bool fearless;
    bool fraidycat;
    int doing;
    // Expected after one step.
    int fear_after;
    bool prone_after;
    int doing_after;
};

TEST_F(SoldierFrame, FearDropsByOneAndThenDecidesProneOrStanding) {
    // Columns after the name: fear, prone, human, destination, fearless, fraidycat and sequence
    // before the step, then fear, prone and sequence expected after it.
    FearCase const cases[] = {
        // Lowered first, then "above 49": 51 becomes 50 and goes down, 50 becomes 49 and does not.
        {"51 goes down", 51, false, false, false, false, false, DO_NONE, 50, true, DO_DOWN},
        {"50 stays up", 50, false, false, false, false, false, DO_NONE, 49, false, DO_NONE},
        {"prone at 50 gets up", 50, true, false, false, false, false, DO_PRONE, 49, false, DO_UP},
        {"prone at 51 stays down", 51, true, false, false, false, false, DO_PRONE, 50, true, DO_PRONE},
        {"no fear, no change", 0, false, false, false, false, false, DO_NONE, 0, false, DO_NONE},
        {"300 goes down", 300, false, false, false, false, false, DO_NONE, 299, true, DO_DOWN},
        // A computer's walking soldier drops at once; a human's waits until it has stopped.
        {"computer walking", 120, false, false, true, false, false, DO_NONE, 119, true, DO_DOWN},
        {"human walking", 120, false, true, true, false, false, DO_NONE, 119, false, DO_NONE},
        {"human stopped", 120, false, true, false, false, false, DO_NONE, 119, true, DO_DOWN},
        // The timid never lie down: they run.
        {"fraidycat", 120, false, false, false, false, true, DO_NONE, 119, false, DO_NONE},
        // The fearless keep their fear and their stance.
        {"fearless standing", 120, false, false, false, true, false, DO_NONE, 120, false, DO_NONE},
        {"fearless prone", 20, true, false, false, true, false, DO_PRONE, 20, true, DO_PRONE},
        // A deployed soldier holds its place.
        {"deployed", 120, false, false, false, false, false, DO_DEPLOYED, 119, false, DO_DEPLOYED},
        {"deployed prone", 10, true, false, false, false, false, DO_DEPLOYED, 9, true, DO_DEPLOYED},
    };
    for (FearCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags belong to the type and the owner, which all rows share, so each row writes all
        // of them, including those it wants off.
        Gi->Fearless = c.fearless;
        Gi->Fraidycat = c.fraidycat;
        Own->IsHuman = c.human;
        InfantryClass* soldier = Place();
        soldier->Fear = c.fear;
        soldier->IsProne = c.prone;
        soldier->Doing = c.doing;
        soldier->Destination = c.destination ? &Map[Cell(12, 12)] : nullptr;
        // Called directly and once, so the drop is exactly one point and nothing else in the frame
        // can touch the stance.
        soldier->Fear_AI();
        EXPECT_EQ(soldier->Fear, c.fear_after);
        EXPECT_EQ(soldier->IsProne, c.prone_after);
        EXPECT_EQ(soldier->Doing, c.doing_after);
        soldier->Destination = nullptr;
        delete soldier;
    }
}

// The refill happens on the step that brings fear from 1 to 0, not on the earlier ones. From 2,
// the first call leaves 1 and an empty weapon, and the second leaves 0 and the type's full 6
// rounds.
TEST_F(SoldierFrame, TheLastStepOfFearRefillsAnEmptyWeapon) {
    WeaponTypeClass* rifle = WeaponTypeClass::Find_Or_Make("DRIFLE");
    Gi->GetWeapon(0).WeaponType = rifle;
    Gi->Ammo = 6;
    InfantryClass* soldier = Place();
    ASSERT_TRUE(soldier->Is_Weapon_Equipped());
    soldier->Ammo = 0;
    soldier->Fear = 2;
    soldier->Fear_AI();
    EXPECT_EQ(soldier->Ammo, 0) << "refilled before fear ran out";
    soldier->Fear_AI();
    EXPECT_EQ(soldier->Fear, 0);
    EXPECT_EQ(soldier->Ammo, 6);
    // Without a weapon nothing is refilled.
    Gi->GetWeapon(0).WeaponType = nullptr;
    InfantryClass* unarmed = Place(1);
    unarmed->Ammo = 0;
    // One step from calm, so this single call is the one that would refill an armed soldier.
    unarmed->Fear = 1;
    unarmed->Fear_AI();
    EXPECT_EQ(unarmed->Ammo, 0);
}

// Both calls leave a fearless soldier as it is: starting does not raise its 0 and stopping does
// not clear its 40.
TEST_F(SoldierFrame, FearStartsAtItsTopAndStopsAtNoneUnlessTheTypeIsFearless) {
    InfantryClass* soldier = Place();
    soldier->Start_Fear();
    EXPECT_EQ(soldier->Fear, 300);
    soldier->Stop_Fear();
    EXPECT_EQ(soldier->Fear, 0);
    Gi->Fearless = true;
    soldier->Start_Fear();
    EXPECT_EQ(soldier->Fear, 0);
    // Written straight into the field, since Start_Fear does not raise the fear of a fearless
    // soldier.
    soldier->Fear = 40;
    soldier->Stop_Fear();
    EXPECT_EQ(soldier->Fear, 40);
}

// Do_Action swaps the requested walk for the panic run when fear is 200 or more. At 199 the same
// request gives the plain walk, even though the soldier was panicking just before.
TEST_F(SoldierFrame, AWalkingSoldierInGreatFearPanics) {
    InfantryClass* soldier = Place();
    soldier->Fear = 200;
    ASSERT_TRUE(soldier->Do_Action(DO_WALK, true, false));
    EXPECT_EQ(soldier->Doing, DO_PANIC);
    soldier->Fear = 199;
    ASSERT_TRUE(soldier->Do_Action(DO_WALK, true, false));
    EXPECT_EQ(soldier->Doing, DO_WALK);
}

// ---- speed ----

TEST_F(SoldierFrame, AProneSoldierCrawlsAtTwoThirdsOrRunsAtOneAndAHalf) {
    // With 7 neither division comes out even, so the truncation shows: 7 / 3 is 2 and 7 / 2 is 3.
    Gi->Speed = 7;
    InfantryClass* soldier = Place();
    // At 1.0 the soldier moves at its type's full speed, so the later figures differ only through
    // the stance, Crawls and the type's speed.
    soldier->Speed = 1.0;
    ASSERT_EQ(soldier->Current_Speed(), 7);
    soldier->IsProne = true;
    EXPECT_EQ(soldier->Current_Speed(), 5); // 7 - 7 / 3
    Gi->Crawls = false;
    EXPECT_EQ(soldier->Current_Speed(), 10); // 7 + 7 / 2
    // A low speed shows the ends of the truncation: 2 / 2 adds 1, while 2 / 3 is 0 and a crawling
    // soldier loses nothing.
    Gi->Speed = 2;
    EXPECT_EQ(soldier->Current_Speed(), 3);
    Gi->Crawls = true;
    EXPECT_EQ(soldier->Current_Speed(), 2); // 2 - 0
}

// ---- next mission ----

bool Ready(InfantryClass const& soldier) {
#if TV2_EDITION_QM
    // The two editions give this question different names. The wrapper lets the test below stay
    // the same for both.
    return soldier.Ready_To_Next_Mission();
#else
    return soldier.Ready_To_Commence();
#endif
}

// The first check finds a guarding soldier with no sequence ready. Each obstacle is then set alone
// and taken away again, so a refusal can only come from that one.
TEST_F(SoldierFrame, TheNextMissionWaitsForFiringFallingStickyAndUninterruptibleSequences) {
    InfantryClass* soldier = Place();
    soldier->Mission = MISSION_GUARD;
    EXPECT_TRUE(Ready(*soldier));
    for (MissionType mission : {MISSION_STICKY, MISSION_RESCUE}) {
        soldier->Mission = mission;
        EXPECT_FALSE(Ready(*soldier)) << int(mission);
    }
    // Back to the mission that was found ready above, so that the firing flag is now the only
    // thing in the way.
    soldier->Mission = MISSION_GUARD;
    soldier->Firing = true;
    EXPECT_FALSE(Ready(*soldier));
    soldier->Firing = false;
    soldier->IsFalling = true;
    EXPECT_FALSE(Ready(*soldier));
    soldier->IsFalling = false;
    // Each sequence lets the mission through exactly when the sequence may be cut short.
    for (int doing = 0; doing < DO_COUNT; ++doing) {
        // Written directly instead of through Do_Action, which may choose another sequence than
        // the one asked for, as it does for a walk in great fear.
        soldier->Doing = doing;
        EXPECT_EQ(Ready(*soldier), InfantryClass::MasterDoControls[doing].Interrupt != 0) << doing;
    }
}

// ---- idle ----

struct IdleCase {
    char const* name;
    bool human;
    // The mission the soldier has when it falls idle. Capture, sabotage and patrol are kept, while
    // a finished move gives way to guard.
    MissionType mission;
    bool target;
    bool destination;
    bool armed;
    bool engineer;
    bool guard_area_type;
    int iq;
    // The mission it runs next (the queued one, else the current one).
    MissionType next;
};

// A target or a destination decides first, unless the soldier is capturing or sabotaging. Without
// either, the owner, the IQ, the arms and the type choose between guard and area guard. An unarmed
// computer soldier stays on plain guard even at IQ 9, while an engineer, just as unarmed, goes to
// area guard.
TEST_F(SoldierFrame, AnIdleSoldierPicksItsMissionByTargetDestinationOwnerAndArms) {
    // The IQ from which a computer's soldier guards an area: the rows try 2, which is below it,
    // and 3, which is enough. The human rows with 9 show that the level does not count for a
    // human.
    Rule->GuardArea = 3;
    WeaponTypeClass* rifle = WeaponTypeClass::Find_Or_Make("DRIFLE");
    IdleCase const cases[] = {
        {"target: attack", true, MISSION_NONE, true, false, true, false, false, 0, MISSION_ATTACK},
        {"target while capturing", false, MISSION_CAPTURE, true, false, true, false, false, 0,
         MISSION_CAPTURE},
        {"target while sabotaging", false, MISSION_SABOTAGE, true, false, true, false, false, 0,
         MISSION_SABOTAGE},
        {"destination: move", true, MISSION_NONE, false, true, true, false, false, 0, MISSION_MOVE},
        {"destination while capturing", true, MISSION_CAPTURE, false, true, false, true, false, 0,
         MISSION_CAPTURE},
        {"already guarding", true, MISSION_GUARD, false, false, true, false, false, 0, MISSION_GUARD},
        {"human after a move", true, MISSION_MOVE, false, false, true, false, false, 9, MISSION_GUARD},
        {"patrol keeps its patrol", false, MISSION_PATROL, false, false, true, false, false, 9,
         MISSION_PATROL},
        {"human: guard", true, MISSION_NONE, false, false, true, false, false, 9, MISSION_GUARD},
        {"human, area type", true, MISSION_NONE, false, false, true, false, true, 0, MISSION_GUARD_AREA},
        {"computer below the level", false, MISSION_NONE, false, false, true, false, false, 2, MISSION_GUARD},
        {"computer at the level", false, MISSION_NONE, false, false, true, false, false, 3,
         MISSION_GUARD_AREA},
        {"computer unarmed", false, MISSION_NONE, false, false, false, false, false, 9, MISSION_GUARD},
        {"computer engineer", false, MISSION_NONE, false, false, false, true, false, 9, MISSION_GUARD_AREA},
    };
    for (IdleCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Own->IsHuman = c.human;
        Own->CurrentIQ = c.iq;
        Gi->GetWeapon(0).WeaponType = c.armed ? rifle : nullptr;
        Gi->Engineer = c.engineer;
        Gi->DefaultToGuardArea = c.guard_area_type;
        InfantryClass* soldier = Place();
        soldier->Mission = c.mission;
        // Emptied so that anything found in the queue afterwards was put there by Enter_Idle_Mode.
        soldier->MissionQueue = MISSION_NONE;
        soldier->Target = c.target ? &Map[Cell(14, 14)] : nullptr;
        soldier->Destination = c.destination ? &Map[Cell(12, 12)] : nullptr;
        soldier->Enter_Idle_Mode(false, false);
        // A new mission may only be queued at this point, so the queue is read first. Where the
        // soldier keeps what it was doing the queue stays empty and the current mission is the
        // answer.
        MissionType const next =
            soldier->MissionQueue != MISSION_NONE ? soldier->MissionQueue : soldier->Mission;
        EXPECT_EQ(int(next), int(c.next));
        soldier->Target = nullptr;
        soldier->Destination = nullptr;
        delete soldier;
    }
}

// ---- the frame ----

// ---- idle fidgets ----

// What a pick of 0 to 10 makes a resting soldier do: 1 the first idle sequence, 2 the second, 3
// a turn on the spot, 0 nothing.
int Fidget_Of(int pick) {
    // Of the eleven picks three give the first idle sequence, three the second, four a turn, and 0
    // alone gives nothing. This is the expected table written out by hand, so a change to the
    // picks in Random_Animate has to be repeated here.
    switch (pick) {
    case 3:
    case 4:
    case 5:
        return 1;
    case 1:
    case 2:
    case 7:
        return 2;
    case 6:
    case 8:
    case 9:
    case 10:
        return 3;
    default:
        return 0;
    }
}

// Each trial copies the scenario's generator, makes the expected draws on the copy, and then lets
// the soldier make them for real. The number and order of draws are part of what is tested: one
// draw more, fewer or swapped would put every later user of the generator out of step.
TEST_F(SoldierFrame, AnIdleSoldierFidgetsByTheScenariosPickAndWaitsAgain) {
    // The wait scales with this value: 2.0 gives 900 to 3600, and the 1.0 of the later fraidycat
    // test gives 450 to 1800.
    Rule->IdleActionFrequency = 2.0;
    InfantryClass* soldier = Place();
    int seen[4] = {};
    // Pick 0 has one chance in eleven, so over sixty even draws the chance of never seeing it is
    // about 0.3 percent.
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        soldier->Doing = DO_NONE;
        soldier->Do_Action(DO_READY, true, false);
        soldier->IdleActionTimer = 0;
        // 0x1234 is no multiple of 8192, so it differs from all eight facings a turn can choose
        // and any turn shows.
        soldier->PrimaryFacing.Set(DirType{0x1234, 0});
        // The draws in their order: the wait's fraction, the pick, then a facing for a turn.
        Random2Class ahead = Scen->RandomNumber;
        // Drawn on the copy, which leaves the scenario's own generator where it was. Dividing by
        // the top of the range gives a fraction from 0 to 1 with both ends possible.
        double const fraction = ahead(0, 2147483646) / 2147483646.0;
        int const pick = ahead(0, 10);
        int const fidget = Fidget_Of(pick);
        // Eight facings lie 8192 apart, so a draw of 3 means 24576. The draw is made only for a
        // turn; drawing it for the other fidgets would put the copy ahead of the real generator.
        int const facing = fidget == 3 ? ahead(0, 7) * 8192 : 0x1234;
        EXPECT_TRUE(soldier->Random_Animate());
        EXPECT_EQ(soldier->IdleActionTimer.Value(), int(900.0 + 2700.0 * fraction));
        int const doing = fidget == 1 ? DO_IDLE1 : fidget == 2 ? DO_IDLE2 : DO_READY;
        EXPECT_EQ(soldier->Doing, doing) << "pick " << pick;
        EXPECT_EQ(soldier->PrimaryFacing.Desired().Raw, facing) << "pick " << pick;
        // The next numbers agree when both generators have made the same draws. This check itself
        // moves the real one on, so the next trial copies a new state.
        EXPECT_EQ(Scen->RandomNumber(), ahead()) << "no other draw";
        seen[fidget]++;
    }
    for (int fidget = 0; fidget < 4; ++fidget) EXPECT_GT(seen[fidget], 0) << fidget;

    // Still waiting, walking or prone: no fidget and no draw.
    struct Busy {
        char const* what;
        // Zero means the wait is over. Only the first row is still waiting, so the other two are
        // refused for their walk or their stance.
        int wait;
        int doing;
        bool prone;
    } const busy[] = {
        {"waiting", 5, DO_READY, false}, {"walking", 0, DO_WALK, false}, {"prone", 0, DO_PRONE, true}};
    for (Busy const& b : busy) {
        SCOPED_TRACE(b.what);
        soldier->Doing = DO_NONE;
        soldier->Do_Action(b.doing, true, false);
        soldier->IsProne = b.prone;
        soldier->IdleActionTimer = b.wait;
        Random2Class ahead = Scen->RandomNumber;
        EXPECT_FALSE(soldier->Random_Animate());
        EXPECT_EQ(soldier->Doing, b.doing);
        // Not even the wait may be drawn for a busy soldier.
        EXPECT_EQ(Scen->RandomNumber(), ahead());
    }
    soldier->IsProne = false;
}

TEST_F(SoldierFrame, AFrightenedComputerFraidycatOnlyScattersWhenItWouldFidget) {
    Gi->Fraidycat = true;
    Rule->IdleActionFrequency = 1.0;
    InfantryClass* soldier = Place();
    struct Case {
        int fear;
        bool human;
        // With 2 the test can follow the wait and the pick, plus a facing if the pick is a turn.
        // With 1 it follows the wait alone, because scattering makes draws of its own, and the
        // generators are not compared.
        int draws;
    } const cases[] = {{50, false, 2}, {51, true, 2}, {51, false, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.fear) + (c.human ? " human" : " computer"));
        Own->IsHuman = c.human;
        soldier->Doing = DO_NONE;
        soldier->Do_Action(DO_READY, true, false);
        soldier->IdleActionTimer = 0;
        soldier->Fear = c.fear;
        soldier->PrimaryFacing.Set(DirType{0x1234, 0});
        // The wait is drawn first; a frightened one then scatters (the last case: it sets off),
        // any other picks a fidget, and a facing for a turn.
        Random2Class ahead = Scen->RandomNumber;
        double const fraction = ahead(0, 2147483646) / 2147483646.0;
        int pick = -1;
        if (c.draws == 2) {
            pick = ahead(0, 10);
            // The facing is not needed here, but it has to be drawn to keep the copy level with
            // the real generator.
            if (Fidget_Of(pick) == 3) ahead(0, 7);
        }
        EXPECT_TRUE(soldier->Random_Animate());
        EXPECT_EQ(soldier->IdleActionTimer.Value(), int(450.0 + 1350.0 * fraction));
        if (c.draws == 1) {
            EXPECT_EQ(soldier->Doing, DO_READY) << "no fidget";
            EXPECT_EQ(soldier->PrimaryFacing.Desired().Raw, 0x1234) << "no turn";
        } else if (!(pick == 8 && !c.human)) {
            // A computer's fraidycat that turns also scatters, which draws on.
            EXPECT_EQ(Scen->RandomNumber(), ahead()) << "pick " << pick;
        }
    }
    Own->IsHuman = false;
    soldier->Fear = 0;
    Gi->Fraidycat = false;
}

TEST_F(SoldierFrame, AGuardOutsideTheRadarAreaIsTakenOffTheMap) {
    InfantryClass* inside = Place(2, true);
    InfantryClass* outside = Place(2, false);
    // Makes sure that the two soldiers really stand on either side of the border before the frame
    // is judged.
    ASSERT_TRUE(Map.In_Local_Radar(inside->Center_Coord()));
    ASSERT_FALSE(Map.In_Local_Radar(outside->Center_Coord()));
    inside->Mission = MISSION_GUARD;
    outside->Mission = MISSION_GUARD;
    inside->AI();
    outside->AI();
    EXPECT_TRUE(inside->IsAlive);
    EXPECT_FALSE(outside->IsAlive);
    // Another mission keeps it.
    InfantryClass* moving = Place(3, false);
    // Area guard is a different mission from guard, and leaving the radar area does not end a
    // soldier that has it.
    moving->Mission = MISSION_GUARD_AREA;
    moving->AI();
    EXPECT_TRUE(moving->IsAlive);
}

TEST_F(SoldierFrame, TheFrameLowersFearAndPutsAFrightenedComputerSoldierDown) {
    InfantryClass* soldier = Place();
    soldier->Mission = MISSION_GUARD;
    // The lowest fear that still puts a soldier down, since the frame takes one point off first
    // and 50 is then just above the limit of 49. A second fear step in the same frame would leave
    // 49 and a standing soldier.
    soldier->Fear = 51;
    soldier->AI();
    EXPECT_EQ(soldier->Fear, 50);
    EXPECT_TRUE(soldier->IsProne);
}

TEST_F(SoldierFrame, AFiringFlagOnAStillSequenceIsDropped) {
    InfantryClass* soldier = Place();
    soldier->Mission = MISSION_GUARD;
    ASSERT_TRUE(soldier->Do_Action(DO_GUARD, true, false));
    // With a rate of 0 the sequence never advances, so a firing flag would have no end of its own
    // to wait for. The frame drops the flag and puts the soldier back to DO_READY.
    soldier->Stage.Set_Rate(0);
    soldier->Firing = true;
    soldier->AI();
    EXPECT_FALSE(soldier->Firing);
    EXPECT_EQ(soldier->Doing, DO_READY);
}

TEST_F(SoldierFrame, ASoldierOutOfStrengthKeepsOneUntilItPlaysADeath) {
    InfantryClass* soldier = Place();
    soldier->Mission = MISSION_GUARD;
    soldier->Strength = 0;
    soldier->AI();
    EXPECT_EQ(soldier->Strength, 1);
    // Set again because the frame above raised it to 1. This time a death sequence is playing and
    // the 0 stays.
    soldier->Strength = 0;
    ASSERT_TRUE(soldier->Do_Action(DO_DIE1, true, false));
    soldier->AI();
    EXPECT_EQ(soldier->Strength, 0);
}

TEST_F(SoldierFrame, DeathPlaysWholeBeforeTheSoldierGoes) {
    InfantryClass* soldier = Place();
    soldier->Mission = MISSION_GUARD;
    ASSERT_TRUE(soldier->Do_Action(DO_DIE1, true, false));
    int const rate = soldier->Stage.Fetch_Rate();
    // A sequence lasts its frame count times its rate, with a rate of 0 counted as 1. Ten frames
    // at a rate of 2 would be 20 steps, of which the first loop runs 19.
    int const frames = Gi->DoControls[DO_DIE1].Count;
    // One frame short of the whole sequence the soldier is still there.
    int const whole = frames * (rate > 0 ? rate : 1);
    for (int step = 0; step < whole - 1 && soldier->IsAlive; ++step) {
        // The test moves the global frame counter on itself, one step for each AI.
        ++Frame;
        soldier->AI();
    }
    EXPECT_TRUE(soldier->IsAlive);
    // Up to four more steps are allowed, so the end is pinned to a short span and not to one exact
    // frame. The loop stops as soon as the soldier is gone.
    for (int step = 0; step < 4 && soldier->IsAlive; ++step) {
        ++Frame;
        soldier->AI();
    }
    EXPECT_FALSE(soldier->IsAlive);
}

// ---- the saved record ----

TEST_F(SoldierFrame, ARecordWithASequenceOrWaterStateOutOfRangeFailsTheLoad) {
    struct Case {
        int doing;
        // The values 0 to 2 load; -1 and 3 lie just outside on either side.
        int wet;
        bool loads;
    };
    Case const cases[] = {{DO_NONE, 0, true},   {DO_COUNT - 1, 2, true}, {DO_READY, 1, true},
                          {DO_COUNT, 1, false}, {-2, 1, false},          {DO_READY, 3, false},
                          {DO_READY, -1, false}};
    InfantryClass* soldier = Place();
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.doing << " " << c.wet);
        soldier->Doing = c.doing;
        soldier->WetState = c.wet;
        // The bad values are saved as they stand, so a refusal has to come from Load.
        tv2test::Bytes const bytes =
            tv2test::Saved_In(false, [&](IStream* s) { return soldier->Save(s, FALSE); });
        InfantryClass* loaded = new InfantryClass();
        HRESULT const result = tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded->Load(s); });
        EXPECT_EQ(SUCCEEDED(result), c.loads);
        if (c.loads) {
            EXPECT_EQ(loaded->Doing, c.doing);
            EXPECT_EQ(loaded->WetState, c.wet);
        }
        // Run after each load, failed ones too, so that no pointer left waiting by one row is
        // carried into the next.
        Swizzler.Process_Tables();
        Swizzler.Reset();
        // The record was saved from a soldier on the map, but this copy was never placed there.
        // Marked as in limbo, it can be deleted without being taken off a cell it does not hold.
        loaded->IsInLimbo = true;
        delete loaded;
    }
    // The last row left a water state of -1, so valid values are put back before the teardown
    // deletes the soldier.
    soldier->Doing = DO_NONE;
    soldier->WetState = 2;
}

} // namespace infantry_ai_test
