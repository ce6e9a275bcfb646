// The foot objects' missions: the patrol's state machine, guard and attack pacing, the harvester
// on area guard, falling idle once a frame, the rescue offer, suspended orders, the planning path's
// waypoint orders; and the approach's ring geometry and its decisions whether to move at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "objects/mission.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "techno/approach.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/test_feet.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace foot_mission_test {

// A vehicle whose threat scan, reach and approach the test decides; every call the missions make
// into the vehicle's own layer goes to the foot object's.
class Walker : public UnitClass {
public:
    using UnitClass::UnitClass;
    // The tests call the missions as FootClass::Do_..., so the foot object's code runs while the
    // virtual calls it makes inside land on these overrides. This one logs the scan's flags and
    // hands back whatever the test put in Threat, whatever is on the map.
    AbstractClass* Greatest_Threat(ThreatType threat, Coord const&, bool) const override {
        Scans.push_back(int(threat));
        return Threat;
    }
    // In range or not is the test's word alone; the distance between the two objects plays no
    // part.
    bool In_Range(AbstractClass*, int) const override { return InRange; }
    // Slot 0 is always the chosen weapon, so a test arms a walker by filling Tank's slot 0.
    int What_Weapon_Should_I_Use(AbstractClass*) const override { return 0; }
    int Weapon_Range(int) const override { return Reach; }
    int Threat_Range(int) const override { return ThreatReach; }
    int Risk() const override { return RiskValue; }
    int Get_Max_Speed() const override { return MaxSpeed; }
    bool Is_Renovator() const override { return Renovator; }
    // Counts the fidgets; a guard or hunter that starts nothing is recognised by this counter
    // going up.
    bool Random_Animate() override {
        Animations++;
        return false;
    }
    // A plain write to Target, so a mission's choice of target can be read back at once with
    // nothing else happening.
    void Assign_Target(AbstractClass* target) override { Target = target; }
    // Goes straight to the foot object's version and passes over the vehicle's own handling of a
    // destination.
    void Assign_Destination(AbstractClass* destination, bool flag) override {
        FootClass::Assign_Destination(destination, flag);
    }
    // Counted before the foot object's version runs, so Idles also counts calls that the
    // once-a-frame rule then turns away.
    bool Enter_Idle_Mode(bool initial, bool resume) override {
        Idles++;
        return FootClass::Enter_Idle_Mode(initial, resume);
    }
#if TV2_EDITION_QM
    bool Ready_To_Next_Mission() const override {
        return true;
    }
    // Target is cleared before the real approach would run, which imitates a target dying in the
    // middle of a mission step. Unless RealApproach is set the call is only counted and nothing
    // moves.
    AbstractClass* Approach_Target(bool query) override {
        Approaches++;
        if (LosesTargetOnApproach) Target = nullptr;
        if (RealApproach) return FootClass::Approach_Target(query);
        return nullptr;
    }
#else
    bool Ready_To_Commence() const override {
        return true;
    }
    // The same double for the edition whose approach returns nothing.
    void Approach_Target() override {
        Approaches++;
        if (LosesTargetOnApproach) Target = nullptr;
        if (RealApproach) FootClass::Approach_Target();
    }
#endif
    // With Found null the search is counted, answers false and leaves Target as it was.
    bool Target_Something_Nearby(Coord const&, ThreatType) override {
        Searches++;
        if (Found != nullptr) Target = Found;
        return Found != nullptr;
    }
    // Both overloads answer a move whatever is under the cursor, so the fate of a waypoint order
    // rests on Active_Click_With alone.
    ActionType What_Action(Cell const&, bool, bool) const override {
        return ACTION_MOVE;
    }
    ActionType What_Action(ObjectClass const*, bool) const override {
        return ACTION_MOVE;
    }
    // The cell is logged before the answer is given, so a refused order shows up in Ordered as
    // well.
    bool Active_Click_With(ActionType, Cell const& cell, Cell const&, bool) override {
        Ordered.push_back(cell);
        return Accepts;
    }

    AbstractClass* Threat = nullptr;
    AbstractClass* Found = nullptr;
    int Searches = 0;
    // Mutable because Greatest_Threat is const and still has to log its calls.
    mutable std::vector<int> Scans;
    bool InRange = false;
    // Ranges are in leptons, 256 to a cell: the default weapon reach is one cell and the default
    // threat range four.
    int Reach = 256;
    int ThreatReach = 1024;
    int RiskValue = 0;
    int MaxSpeed = 0;
    bool Renovator = false;
    int Animations = 0;
    int Idles = 0;
    int Approaches = 0;
    bool LosesTargetOnApproach = false;
    bool RealApproach = false;
    bool Accepts = true;
    std::vector<Cell> Ordered;
};

struct FootMissions : Battlefield {
    // The base fixture comes first because the lines after it write through Tank and Rule.
    void SetUp() override {
        Battlefield::SetUp();
        Frame = 100;
        Tank->SpeedType = SPEED_TRACK;
        // A rate of 0.25 makes the normal delay 225 to 227 frames, far from the special answers
        // such as 1, 45 and 60, so a returned delay tells which branch was taken.
        for (MissionControlClass& control : MissionControl) control.Rate = 0.25;
        // The engineer cases sit right on this boundary, a quarter of full strength.
        Rule->ConditionRed = 0.25;
    }
    void TearDown() override {
        // The mission table and the frame counter are globals that outlive the fixture, so they
        // are put back for the tests that follow.
        for (MissionControlClass& control : MissionControl) control.Rate = 0.016;
        Frame = 0;
        Battlefield::TearDown();
    }
    // The cases count cells from a corner of the map's visible part, which lies in its diamond
    // of valid cells.
    static constexpr int O = 12;
    // Hides the base fixture's At and adds the corner offset, so At(20, 20) is map cell (32, 32).
    // At, Centre and C must all shift alike, or a walker and the cell it is compared with would
    // part.
    CellClass& At(int x, int y) { return Battlefield::At(x + O, y + O); }
    static Coord Centre(int x, int y, int z = 0) { return Battlefield::Centre(x + O, y + O, z); }
    static Cell C(int x, int y) { return Cell(short(x + O), short(y + O)); }
    // Walkers have no locomotor unless a case gives one, and fall idle afresh.
    Walker* Walk_At(int x, int y, HouseClass* house = nullptr) {
        // No house given means Own. The walker lives on the heap, and a loop that places one on
        // the same cell every round deletes it at the end of the round.
        Walker* walker = new Walker(Tank, house != nullptr ? house : Own);
        EXPECT_TRUE(walker->Unlimbo(Centre(x, y), DirType{0, 0}));
        walker->Locomotor.Release();
        // Falling idle works once until this flag is cleared, so a flag left over from placing the
        // walker would make the first idle call under test do nothing.
        walker->IdleEntered = false;
        walker->Idles = 0;
        return walker;
    }
    // 900 x 0.25 frames plus the scenario's next draw of 0 to 2, read from a copy of its generator.
    int Next_Rate() const {
        // Drawing from the copy leaves the scenario's own sequence where it was. Ask for the rate
        // last, just before the mission runs: any draw in between would make the mission get a
        // different number.
        Random2Class copy = Scen->RandomNumber;
        return 225 + copy(0, 2);
    }
    // The same look ahead for a mission that draws between other bounds; it too has to be read
    // right before the mission.
    int Next_Draw(int low, int high) const {
        Random2Class copy = Scen->RandomNumber;
        return copy(low, high);
    }
};

// ---- Patrol ----
TEST_F(FootMissions, APatrolMeetingAThreatOverABridgeAnchorsOnTheGroundBeside) {
    Walker* patrol = Walk_At(20, 20);
    Walker* enemy = Walk_At(23, 20, Enemy);
    patrol->Threat = enemy;
    patrol->InRange = true;
    patrol->Set_Mission(MISSION_PATROL);
    // The flag goes on the patrol's own cell, which rules that cell out as the anchor it will
    // fight around and return to.
    At(20, 20).Flags |= CellClass::FLAG_BRIDGE_HERE;
    int const expected = Next_Rate();
    EXPECT_EQ(patrol->FootClass::Do_MISSION_PATROL(), expected);
    ASSERT_NE(patrol->PatrolCell, nullptr);
    EXPECT_NE(patrol->PatrolCell, &At(20, 20)) << "never the bridge cell itself";
    EXPECT_EQ(patrol->PatrolCell->Flags & CellClass::FLAG_BRIDGE_HERE, 0u);
    // The anchor has to be one of the eight neighbours: at most one cell off on either axis, and
    // not the cell itself as checked above.
    EXPECT_LE(std::abs(patrol->PatrolCell->CellID.X - C(20, 20).X), 1);
    EXPECT_LE(std::abs(patrol->PatrolCell->CellID.Y - C(20, 20).Y), 1);
    EXPECT_EQ(patrol->MissionStep, 1);
    EXPECT_EQ(patrol->Target, enemy);
    EXPECT_EQ(patrol->ArchiveTarget, patrol->PatrolCell) << "with no route or destination, the anchor";
    EXPECT_TRUE(patrol->IsPatrolling);
    EXPECT_EQ(patrol->Scans, std::vector<int>{2}) << "a wide scan";

    // With no ground cell nearby it tries again in 60 frames.
    Walker* swimmer = Walk_At(18, 18);
    swimmer->Threat = enemy;
    swimmer->InRange = true;
    // Raised above every other cell, its own cell taken: no ground cell on its level.
    At(18, 18).Flags |= CellClass::FLAG_BRIDGE_HERE;
    // No neighbour shares level 10, so the search for an anchor comes back empty although a threat
    // is there and in range.
    At(18, 18).Level = 10;
    swimmer->Set_Mission(MISSION_PATROL);
    EXPECT_EQ(swimmer->FootClass::Do_MISSION_PATROL(), 60);
    EXPECT_EQ(swimmer->PatrolCell, nullptr);
    EXPECT_EQ(swimmer->MissionStep, 0);
    // Without an anchor the threat is not taken on at all: target, step and anchor stay as they
    // were, and the next call starts from the beginning.
    EXPECT_EQ(swimmer->Target, nullptr);
}

TEST_F(FootMissions, APatrolWhoseTargetDiesOnTheWayTurnsBackAtOnce) {
    Walker* patrol = Walk_At(20, 20);
    Walker* enemy = Walk_At(23, 20, Enemy);
    patrol->Set_Mission(MISSION_PATROL);
    // The test enters the state machine in the middle: step 1 is the fight, with the anchor in
    // PatrolCell and the place to resume the patrol in ArchiveTarget.
    patrol->MissionStep = 1;
    patrol->Target = enemy;
    patrol->InRange = true;
    patrol->PatrolCell = &At(21, 21);
    patrol->ArchiveTarget = &At(25, 25);
    patrol->LosesTargetOnApproach = true;
    // The target is there when the step begins and gone when the approach returns. The same call
    // notices it, turns the patrol towards the archived cell, clears archive and anchor and goes
    // back to step 0, so no call is spent on a missing target.
    EXPECT_EQ(patrol->FootClass::Do_MISSION_PATROL(), 45);
    EXPECT_EQ(patrol->Approaches, 1);
    EXPECT_EQ(patrol->Destination, &At(25, 25));
    EXPECT_EQ(patrol->ArchiveTarget, nullptr);
    EXPECT_EQ(patrol->PatrolCell, nullptr);
    EXPECT_EQ(patrol->MissionStep, 0);
}

TEST_F(FootMissions, APatrollingEngineerLeavesHealthyAlliedBuildingsAlone) {
    BuildingTypeClass* type = new BuildingTypeClass("TDEPOT");
    type->Strength = 400;
    struct Case {
        double ratio;
        bool kept;
    };
    // A building is kept as a target at or below ConditionRed. Of 400 points, 100 is exactly 0.25
    // and is kept, while a ratio of 0.26 lies above it and is dropped.
    for (Case const c : {Case{0.5, false}, Case{0.26, false}, Case{0.25, true}, Case{0.1, true}}) {
        SCOPED_TRACE(c.ratio);
        // The depot is never put on the map; it only serves as a target with an owner and a
        // strength.
        BuildingClass* depot = new BuildingClass(type, Own);
        depot->Strength = int(400 * c.ratio);
        Walker* engineer = Walk_At(20, 20);
        engineer->Renovator = true;
        engineer->InRange = true;
        engineer->Set_Mission(MISSION_PATROL);
        engineer->MissionStep = 1;
        engineer->Target = depot;
        engineer->PatrolCell = &At(20, 20);
        engineer->FootClass::Do_MISSION_PATROL();
        EXPECT_EQ(engineer->Target == depot, c.kept);
        EXPECT_EQ(engineer->Approaches, c.kept ? 1 : 0);
        // A dropped building makes it scan again around its anchor.
        EXPECT_EQ(engineer->Scans.size(), c.kept ? 0u : 1u);
        // The engineer goes first because it may still hold the depot as its target.
        delete engineer;
        delete depot;
    }
}

TEST_F(FootMissions, APatrolGivingUpGoesIdleWithoutAWayBackAndPrefersTheArchiveOnATie) {
    Walker* alone = Walk_At(20, 25);
    alone->Set_Mission(MISSION_PATROL);
    alone->MissionStep = 1;
    alone->PatrolCell = &At(22, 25);
    // In step 1 with no target, nothing found by the scan, no archive and no destination there is
    // nowhere to go back to, so the patrol rests in step 3. The delay of 1 lets the new step run
    // on the next frame.
    EXPECT_EQ(alone->FootClass::Do_MISSION_PATROL(), 1);
    EXPECT_EQ(alone->MissionStep, 3);
    EXPECT_EQ(alone->Idles, 1);
    EXPECT_TRUE(alone->IdleEntered);

    struct Case {
        int patrol_x, archive_x;
        bool to_patrol;
    };
    // Equal walks, then a nearer anchor, then a nearer archive.
    for (Case const c : {Case{23, 17, false}, Case{22, 15, true}, Case{25, 18, false}}) {
        SCOPED_TRACE(c.patrol_x);
        Walker* walker = Walk_At(20, 20);
        walker->Set_Mission(MISSION_PATROL);
        walker->MissionStep = 1;
        walker->PatrolCell = &At(c.patrol_x, 20);
        walker->ArchiveTarget = &At(c.archive_x, 20);
        // The walks are measured with the path search itself, so the test does not assume that
        // walking distance equals the difference in cells.
        int const d1 =
            Search.Test_Cell_Walk(C(20, 20), C(c.patrol_x, 20), walker, false, false, MZoneType(-1));
        int const d2 =
            Search.Test_Cell_Walk(C(20, 20), C(c.archive_x, 20), walker, false, false, MZoneType(-1));
        // Only a strictly shorter walk sends the patrol to its anchor. Anchor 23 and archive 17
        // are both 3 cells from 20, so the archive wins; 22 against 15 is 2 against 5 and the
        // anchor wins.
        EXPECT_EQ(d1 < d2, c.to_patrol) << d1 << " " << d2;
        if (c.patrol_x - 20 == 20 - c.archive_x) {
            EXPECT_EQ(d1, d2) << "the tie";
        }
        EXPECT_EQ(walker->FootClass::Do_MISSION_PATROL(), 1);
        EXPECT_EQ(walker->MissionStep, 2);
        // The cast gives both branches of the conditional one type, since PatrolCell and the
        // archive are held as different pointer types.
        EXPECT_EQ(walker->Destination,
                  c.to_patrol ? static_cast<AbstractClass*>(walker->PatrolCell) : walker->ArchiveTarget.Get());
        delete walker;
    }
}

TEST_F(FootMissions, ARestingPatrolWakesOnANewDestination) {
    Walker* walker = Walk_At(20, 20);
    walker->Set_Mission(MISSION_PATROL);
    // Step 3 is the rest a patrol falls into when it has no way back. It costs a full delay a call
    // until a destination turns up, which sends it to step 0 with a delay of 1.
    walker->MissionStep = 3;
    int const expected = Next_Rate();
    EXPECT_EQ(walker->FootClass::Do_MISSION_PATROL(), expected);
    EXPECT_EQ(walker->MissionStep, 3);
    walker->Destination = &At(25, 25);
    EXPECT_EQ(walker->FootClass::Do_MISSION_PATROL(), 1);
    EXPECT_EQ(walker->MissionStep, 0);
}

// ---- Guard, attack and area guard pacing ----
TEST_F(FootMissions, GuardSleepsWhileRearmingAndNotAtAllWhileDistributingFire) {
    Walker* guard = Walk_At(20, 20);
    guard->Set_Mission(MISSION_GUARD);
    // The guard sleeps exactly as long as its weapon needs: 37 frames at first, 7 once 30 have
    // passed, and the normal rate when the timer has run out.
    guard->RearmTimer = 37;
    EXPECT_EQ(guard->FootClass::Do_MISSION_GUARD(), 37);
    Frame += 30;
    EXPECT_EQ(guard->FootClass::Do_MISSION_GUARD(), 7);
    Frame += 7;
    int const expected = Next_Rate();
    EXPECT_EQ(guard->FootClass::Do_MISSION_GUARD(), expected);
    Tank->DistributedFire = true;
    // The flag on the type comes with an entry in the list of current targets; together they bring
    // the delay down to 0, so the guard acts again without waiting.
    guard->CurrentTargets.Add(&At(21, 21));
    EXPECT_EQ(guard->FootClass::Do_MISSION_GUARD(), 0);
    EXPECT_EQ(guard->Animations, 4) << "no target and nothing to overpower: it fidgets";
    // Tank is the type shared by the walkers here, so a flag set on it reaches all of them until
    // it is cleared.
    Tank->DistributedFire = false;
}

TEST_F(FootMissions, AGuardWithAnElectricSecondaryChargesAnOwnOverpowerableBuilding) {
    BuildingTypeClass* type = new BuildingTypeClass("TCOIL");
    type->Strength = 200;
    BuildingClass* coil = new BuildingClass(type, Own);
    // The building is set down by hand: its location and the cell's occupier pointer are filled in
    // without placing it properly, so the pointer has to be cleared by hand too.
    coil->Location = Centre(21, 21);
    At(21, 21).OccupierPtr = coil;
    WeaponTypeClass* zap = new WeaponTypeClass("TZAP");
    zap->Warhead = new WarheadTypeClass("TZAPHEAD");
    // Slot 1 is the secondary, and it is that weapon's warhead that must be electric.
    Tank->GetWeapon(1).WeaponType = zap;
    struct Case {
        bool overpowerable, electric, own;
        bool charges;
    };
    // The first case meets all three conditions and each of the others lacks exactly one, so a
    // failure names the condition that was ignored.
    for (Case const c : {Case{true, true, true, true}, Case{false, true, true, false},
                         Case{true, false, true, false}, Case{true, true, false, false}}) {
        SCOPED_TRACE(int(c.overpowerable) * 100 + int(c.electric) * 10 + int(c.own));
        type->Overpowerable = c.overpowerable;
        zap->Warhead->ElectricAssault = c.electric;
        // South-east of the guard, the fourth neighbour clockwise from north.
        Walker* guard = Walk_At(20, 20, c.own ? Own : Enemy);
        guard->Set_Mission(MISSION_GUARD);
        // The search for a neighbour looks at the building and its owner but not at the weapon. In
        // the third case it still finds the coil although the warhead is not electric; it is the
        // guard mission that then declines.
        EXPECT_EQ(Adjacent_Overpowerable(guard), c.overpowerable && c.own ? coil : nullptr);
        guard->FootClass::Do_MISSION_GUARD();
        EXPECT_EQ(guard->Target, c.charges ? coil : nullptr);
        EXPECT_EQ(guard->SeekNextTarget, c.charges);
        // The attack is only queued, not started: the guard call sets the target, marks
        // SeekNextTarget and leaves the change of mission to the queue.
        EXPECT_EQ(guard->MissionQueue, c.charges ? MISSION_ATTACK : MISSION_NONE);
        EXPECT_EQ(guard->Animations, c.charges ? 0 : 1) << "it fidgets when it starts nothing";
        delete guard;
    }
    // The pointers from the type and the cell are taken away before the building is deleted, so
    // neither leads to it or to the test weapon afterwards.
    Tank->GetWeapon(1).WeaponType = nullptr;
    At(21, 21).OccupierPtr = nullptr;
    delete coil;
}

TEST_F(FootMissions, AnAttackerCloseToItsTargetRunsAtTwiceThePace) {
    WeaponTypeClass* gun = new WeaponTypeClass("TSHORT");
    gun->Range = 512;
    Tank->GetWeapon(0).WeaponType = gun;
    struct Case {
        int distance;
        bool halved;
    };
    // With a range of 512 the faster pace holds from 282 to 768 leptons, both included; the cases
    // stand on either side of each end. The upper end is the range plus one cell.
    for (Case const c :
         {Case{281, false}, Case{282, true}, Case{500, true}, Case{768, true}, Case{769, false}}) {
        SCOPED_TRACE(c.distance);
        // The distance is the engine's table square root: the offset east that measures it.
        int offset = c.distance - 4;
        while (offset < c.distance + 4 &&
               fastmath::Trunc32(fastmath::sqrt(double(offset) * double(offset))) != c.distance)
            offset++;
        ASSERT_EQ(fastmath::Trunc32(fastmath::sqrt(double(offset) * double(offset))), c.distance);
        Walker* attacker = Walk_At(20, 20);
        // Built and placed by hand because Walk_At only puts a walker on a cell's centre, and
        // these distances need single leptons.
        Walker* enemy = new Walker(Tank, Enemy);
        ASSERT_TRUE(enemy->Unlimbo(Centre(20, 20) + Coord(offset, 0, 0), DirType{0, 0}));
        attacker->Set_Mission(MISSION_ATTACK);
        attacker->Target = enemy;
        int const full = Next_Rate();
#if TV2_EDITION_QM
        // Whole-number division: a full delay of 225 becomes 112, one of 226 or 227 becomes 113.
        int const expected = c.halved ? full / 2 : full;
#else
        int const expected = full;
#endif
        EXPECT_EQ(attacker->FootClass::Do_MISSION_ATTACK(), expected);
        EXPECT_EQ(attacker->Approaches, 1);
        delete attacker;
        delete enemy;
    }
    // A longer gun never hurries.
    gun->Range = 513;
    Walker* attacker = Walk_At(20, 20);
    Walker* enemy = Walk_At(22, 20, Enemy);
    attacker->Set_Mission(MISSION_ATTACK);
    attacker->Target = enemy;
    int const full = Next_Rate();
    EXPECT_EQ(attacker->FootClass::Do_MISSION_ATTACK(), full);
    Tank->GetWeapon(0).WeaponType = nullptr;
}

TEST_F(FootMissions, AnAttackerWithoutATargetFallsIdle) {
    Walker* attacker = Walk_At(20, 20);
    attacker->Set_Mission(MISSION_ATTACK);
    int const expected = Next_Rate();
    // Falling idle does not shorten the wait: the mission still returns its full delay, and the
    // approach is not tried without a target.
    EXPECT_EQ(attacker->FootClass::Do_MISSION_ATTACK(), expected);
    EXPECT_EQ(attacker->Idles, 1);
    EXPECT_EQ(attacker->Approaches, 0);
}

TEST_F(FootMissions, AHarvesterOnAreaGuardGoesHarvesting) {
    Tank->Harvester = true;
    // Each round takes another number from the generator, so twelve rounds try several delays. A
    // draw of 4, for instance, must give 5.
    for (int round = 0; round < 12; round++) {
        Walker* harvester = Walk_At(20, 20);
        harvester->Set_Mission(MISSION_GUARD_AREA);
        int const expected = Next_Draw(1, 10) + 1;
        int const delay = harvester->FootClass::Do_MISSION_GUARD_AREA();
        EXPECT_EQ(delay, expected);
        EXPECT_GE(delay, 2);
        EXPECT_LE(delay, 11);
        // The mission changes within the call itself instead of waiting in the queue.
        EXPECT_EQ(harvester->Mission, MISSION_HARVEST);
        delete harvester;
    }
    Tank->Harvester = false;
}

// ---- Hunt, retreat, rescue ----
TEST_F(FootMissions, AHunterWithNothingInSightFidgetsOrMarchesOnThePlayersBase) {
#if TV2_EDITION_QM
    // The hunter belongs to Enemy, so the base it should march on is Own's.
    Own->BaseCenter = C(25, 25);
#endif
    Tank->StupidHunt = false;
    Walker* hunter = Walk_At(20, 20, Enemy);
    hunter->Set_Mission(MISSION_HUNT);
    int const expected = Next_Rate();
    EXPECT_EQ(hunter->FootClass::Do_MISSION_HUNT(), expected);
    EXPECT_EQ(hunter->Searches, 1);
#if TV2_EDITION_QM
    // No base centre yet: the start cell.
    EXPECT_EQ(hunter->Destination, &At(25, 25));
    EXPECT_EQ(hunter->Mission, MISSION_MOVE);
#else
    EXPECT_EQ(hunter->Destination, nullptr) << "no base centre: it stays";
    EXPECT_EQ(hunter->Mission, MISSION_HUNT);
#endif
    // A computer's hunter that finds nothing does not fidget in either edition, whether it marches
    // or stays.
    EXPECT_EQ(hunter->Animations, 0);

    // A human's hunter, or any in a multiplayer game, only fidgets.
    Enemy->IsHuman = true;
    Walker* human = Walk_At(22, 22, Enemy);
    human->Set_Mission(MISSION_HUNT);
    human->FootClass::Do_MISSION_HUNT();
    // The same empty search under a human owner ends in one fidget and no destination, so the
    // player's units do not wander off by themselves.
    EXPECT_EQ(human->Animations, 1);
    EXPECT_EQ(human->Destination, nullptr);
    Enemy->IsHuman = false;

    // A target found is closed in on; a stupid hunter never looks.
    Walker* prey = Walk_At(26, 20, Own);
    Walker* finder = Walk_At(18, 22, Enemy);
    finder->Found = prey;
    finder->Set_Mission(MISSION_HUNT);
    finder->FootClass::Do_MISSION_HUNT();
    EXPECT_EQ(finder->Target, prey);
    EXPECT_EQ(finder->Approaches, 1);
    Tank->StupidHunt = true;
    // The finder still has its prey as target from the call before, yet with the flag set it
    // neither searches nor approaches, and both counters stay at 1.
    finder->FootClass::Do_MISSION_HUNT();
    EXPECT_EQ(finder->Searches, 1);
    EXPECT_EQ(finder->Approaches, 1);
}

TEST_F(FootMissions, ARetreatHeadsForTheMapEdgeAndStartsOverOnceItStops) {
    Walker* walker = Walk_At(20, 20);
    walker->Set_Mission(MISSION_RETREAT);
    // Working out the exit may use the scenario's generator. Saving it and putting it back lets
    // the mission start from the same state and arrive at the same cell.
    Random2Class const before = Scen->RandomNumber;
    SourceType const edge = SourceType(Own->Static.Edge);
    Cell const exit = Map.Calculated_Cell(edge, CELL_NONE, C(20, 20), SPEED_TRACK, true, MZONE_NORMAL);
    Scen->RandomNumber = before;
    walker->FootClass::Do_MISSION_RETREAT();
    // When no exit cell is found the destination stays null, but the step still moves on to 1.
    EXPECT_EQ(walker->Destination, exit != CELL_NONE ? &Map[exit] : nullptr);
    EXPECT_EQ(walker->MissionStep, 1);
    // In step 1 a missing destination means the walker has stopped, so the retreat goes back to
    // step 0 and looks for a way out afresh.
    walker->Destination = nullptr;
    walker->FootClass::Do_MISSION_RETREAT();
    EXPECT_EQ(walker->MissionStep, 0);
    walker->Destination = &At(21, 21);
    walker->FootClass::Do_MISSION_RETREAT();
    EXPECT_EQ(walker->MissionStep, 1) << "a destination of its own is the way out";
    EXPECT_EQ(walker->Destination, &At(21, 21));
}

// A scan under the limit that finds nothing lifts the limit for the next one; without the limit
// nothing changes.
TEST_F(FootMissions, ALimitedScanThatFindsNothingLiftsTheLimit) {
    Walker* scout = Walk_At(20, 20);
    for (bool limited : {true, false}) {
        scout->ScanLimited = limited;
        // Calls the foot object's real scan and not the double, which would leave the limit
        // untouched.
        EXPECT_EQ(scout->FootClass::Greatest_Threat(ThreatType(1), scout->Center_Coord(), false), nullptr);
        EXPECT_FALSE(scout->ScanLimited) << limited;
    }
}

TEST_F(FootMissions, ARescuerDefendsItsSpotThenGoesHomeAndGuards) {
    Walker* rescuer = Walk_At(20, 20);
    // The limit is 1536 leptons, so three cells (768) are inside it and seven cells (1792) are
    // outside, measured from the spot kept in ArchiveTarget where the rescuer also stands.
    Walker* near = Walk_At(23, 20, Enemy);
    Walker* far = Walk_At(27, 20, Enemy);
    rescuer->Set_Mission(MISSION_RESCUE);
    rescuer->ArchiveTarget = &At(20, 20);
    rescuer->ScanLimited = true;
    // 768 leptons away is inside 1.5 x 1024; 1792 is not.
    rescuer->Threat = near;
    // Taking a target returns 1, so the approach follows on the next frame; only then does the
    // normal delay apply.
    EXPECT_EQ(rescuer->FootClass::Do_MISSION_RESCUE(), 1);
    EXPECT_EQ(rescuer->Target, near);
    EXPECT_FALSE(rescuer->ScanLimited);
    EXPECT_EQ(rescuer->Scans, std::vector<int>{0});
    int const expected = Next_Rate();
    EXPECT_EQ(rescuer->FootClass::Do_MISSION_RESCUE(), expected);
    EXPECT_EQ(rescuer->Approaches, 1);

    rescuer->Target = nullptr;
    rescuer->Threat = far;
    Give_Base(Own, C(26, 26));
    // The cell to gather at is drawn at random. The saved generator lets Gathering_Drawn repeat
    // that draw afterwards and name the very cell the mission chose.
    Random2Class const before = Scen->RandomNumber;
    rescuer->FootClass::Do_MISSION_RESCUE();
    // The scan did offer the far enemy; it is refused for its distance, and that refusal is what
    // sends the rescuer home.
    EXPECT_EQ(rescuer->Target, nullptr);
    EXPECT_EQ(rescuer->MissionStep, 1);
    Cell const home = Gathering_Drawn(Own, rescuer, before);
    EXPECT_LE(std::abs(home.X - C(26, 26).X) + std::abs(home.Y - C(26, 26).Y), 12) << "round the base";
    EXPECT_EQ(rescuer->Destination, &Map[home]);
    // The defended spot is given up together with the decision to leave, so it cannot pull the
    // rescuer back.
    EXPECT_EQ(rescuer->ArchiveTarget, nullptr);
    rescuer->FootClass::Do_MISSION_RESCUE();
    EXPECT_EQ(rescuer->Mission, MISSION_RESCUE) << "still on its way";
    // Clearing the destination stands for arriving; only then does the rescuer change to area
    // guard.
    rescuer->Destination = nullptr;
    rescuer->FootClass::Do_MISSION_RESCUE();
    EXPECT_EQ(rescuer->Mission, MISSION_GUARD_AREA);
}

// ---- Move, unload, priority ----
TEST_F(FootMissions, AMoveEndsInIdleOnlyWhenNothingIsLeftToDo) {
    Walker* mover = Walk_At(20, 20);
    mover->Set_Mission(MISSION_MOVE);
    mover->Destination = &At(25, 25);
    int const expected = Next_Rate();
    EXPECT_EQ(mover->FootClass::Do_MISSION_MOVE(), expected);
    EXPECT_EQ(mover->Idles, 0);
    mover->Destination = nullptr;
    // An empty destination alone is not enough for idling: going idle here could get in the way of
    // the mission already queued.
    mover->MissionQueue = MISSION_GUARD;
    mover->FootClass::Do_MISSION_MOVE();
    EXPECT_EQ(mover->Idles, 0) << "a queued mission follows";
    mover->MissionQueue = MISSION_NONE;
    EXPECT_EQ(mover->FootClass::Do_MISSION_MOVE(), 1);
    EXPECT_EQ(mover->Idles, 1);
    // Unloading answers a flat 450, without the random 0 to 2 frames that the normal delay
    // carries.
    EXPECT_EQ(mover->FootClass::Do_MISSION_UNLOAD(), 450);
    EXPECT_FALSE(mover->Is_On_Priority_Mission());
    mover->Set_Mission(MISSION_ENTER);
    EXPECT_TRUE(mover->Is_On_Priority_Mission());
}

// ---- Idle, override, rescue ----
TEST_F(FootMissions, FallingIdleHappensOnceAFrame) {
    Walker* walker = Walk_At(20, 20);
    walker->PlannedRoute.Add(&At(22, 22));
    walker->PlannedRoute.Add(&At(24, 24));
    // The first planned cell becomes the destination and leaves the list, and true says that the
    // walker has something to do.
    EXPECT_TRUE(walker->FootClass::Enter_Idle_Mode(false, true)) << "the route goes on";
    EXPECT_EQ(walker->Destination, &At(22, 22));
    EXPECT_EQ(walker->PlannedRoute.Count(), 1);
    EXPECT_FALSE(walker->FootClass::Enter_Idle_Mode(false, true));
    EXPECT_EQ(walker->Destination, &At(22, 22));
    EXPECT_EQ(walker->PlannedRoute.Count(), 1) << "the second call in the frame does nothing";
    // Clearing the flag by hand stands for the next frame. With the route empty too, the walker
    // really falls idle, which sets its speed to zero and answers false.
    walker->IdleEntered = false;
    walker->PlannedRoute.Clear();
    walker->Speed = 1.0;
    EXPECT_FALSE(walker->FootClass::Enter_Idle_Mode(false, true));
    EXPECT_EQ(walker->Speed, 0.0);
}

TEST_F(FootMissions, AnOverrideSuspendsTheDestinationWithTheMission) {
    Walker* walker = Walk_At(20, 20);
    walker->Set_Mission(MISSION_GUARD);
    walker->Destination = &At(25, 25);
    // The arguments after the mission are the target and then the destination; only the old
    // destination is looked up in SuspendedDestination.
    walker->Override_Mission(MISSION_ATTACK, &At(21, 21), &At(22, 22));
    EXPECT_EQ(walker->SuspendedDestination, &At(25, 25));
    EXPECT_EQ(walker->Destination, &At(22, 22));
    EXPECT_EQ(walker->Mission, MISSION_ATTACK);
    EXPECT_TRUE(walker->Restore_Mission());
    EXPECT_EQ(walker->Mission, MISSION_GUARD);
    EXPECT_EQ(walker->Destination, &At(25, 25));
    walker->Destination = &At(23, 23);
    // Restoring works once. A second call answers false and must leave the current destination
    // alone, or a stale one would overwrite an order given since.
    EXPECT_FALSE(walker->Restore_Mission()) << "nothing suspended any more";
    EXPECT_EQ(walker->Destination, &At(23, 23));
}

TEST_F(FootMissions, TheRescueOfferWeighsRiskAgainstTheTimeToArrive) {
    Walker* defender = Walk_At(20, 20);
    Walker* raider = Walk_At(25, 20, Enemy);
    defender->RiskValue = 3;
    defender->Reach = 256;
    EXPECT_EQ(defender->Rescue_Mission(nullptr), 0);
    defender->Target = raider;
    // The negative of the risk marks a defender already busy with this very attacker.
    EXPECT_EQ(defender->Rescue_Mission(raider), -3) << "already its target";
    defender->Target = nullptr;
    struct Case {
        int reach, speed, expected;
    };
    // 1280 leptons apart: a gap of 1024 beyond a one-cell reach.
    for (Case const c : {Case{1280, 4, 3072}, Case{2000, 0, 3072}, Case{256, 0, 3}, Case{256, 1, 3},
                         Case{256, 2, 6}, Case{256, 4, 12}, Case{256, 1000, 3072}, Case{256, 5000, 3072}}) {
        SCOPED_TRACE(c.speed);
        defender->Reach = c.reach;
        defender->MaxSpeed = c.speed;
        EXPECT_EQ(defender->Rescue_Mission(raider), c.expected);
    }
    defender->RiskValue = 0;
    EXPECT_EQ(defender->Rescue_Mission(raider), 0);
    defender->RiskValue = 3;
    // The walker could otherwise offer 3072 here, so the 0 comes from the harvesting alone.
    defender->Set_Mission(MISSION_HARVEST);
    EXPECT_EQ(defender->Rescue_Mission(raider), 0) << "harvesting";
}

// ---- Waypoint paths ----
TEST_F(FootMissions, WaypointPathsClearOnNoneAndOnNoWaypoint) {
    Walker* walker = Walk_At(20, 20);
    walker->WaypointPath = 3;
    walker->WaypointIndex = 4;
    walker->WaypointOffset = Cell(1, 1);
    walker->WaypointCell = Cell(9, 9);
    // Path -1 clears everything, and the index of 5 passed along with it is ignored.
    walker->Set_Waypoint_Path(-1, 5);
    EXPECT_EQ(walker->WaypointPath, -1);
    EXPECT_EQ(walker->WaypointIndex, 0);
    EXPECT_EQ(walker->WaypointCell, Cell(0, 0));
    EXPECT_EQ(walker->WaypointOffset, Cell(0, 0));

    walker->WaypointPath = 3;
    walker->WaypointIndex = 4;
    walker->WaypointOffset = Cell(1, 1);
    walker->IsPatrolling = true;
    // A null waypoint ends the path in the same way and gives no order. IsPatrolling is set
    // beforehand to show that a patrolling walker is not marked as patrolling on waypoints when
    // there is none.
    EXPECT_FALSE(walker->Execute_Waypoint_Path(nullptr));
    EXPECT_EQ(walker->WaypointPath, -1);
    EXPECT_EQ(walker->WaypointIndex, 0);
    EXPECT_EQ(walker->WaypointOffset, Cell(0, 0));
    EXPECT_FALSE(walker->PatrolOnWaypoints);
    EXPECT_TRUE(walker->Ordered.empty());
}

TEST_F(FootMissions, AKeptFormationOffsetIsUsedOnlyForAShortWalk) {
    struct Case {
        Cell offset;
        bool shifted;
    };
    // The offset's larger side counts at most 2 beside the 3 cells allowed: (3,1) walks 3, (6,0)
    // walks 6, which an uncapped allowance of 6 + 3 would still have taken.
    for (Case const c : {Case{Cell(3, 1), true}, Case{Cell(1, 0), true}, Case{Cell(6, 0), false}}) {
        SCOPED_TRACE(c.offset.X);
        Walker* walker = Walk_At(18, 18);
        walker->WaypointPath = 1;
        walker->WaypointOffset = c.offset;
        WaypointClass waypoint(Centre(20, 20));
        Cell const shifted = C(20 + c.offset.X, 20 + c.offset.Y);
        bool const voice = AllowVoice;
        // The flag is a global; it is set to true first so that a call that left it off would
        // show, and its earlier value is put back after the check.
        AllowVoice = true;
        EXPECT_TRUE(walker->Execute_Waypoint_Path(&waypoint));
        EXPECT_TRUE(AllowVoice) << "the voice flag comes back";
        AllowVoice = voice;
        ASSERT_EQ(walker->Ordered.size(), 1u);
        EXPECT_EQ(walker->Ordered[0], c.shifted ? shifted : C(20, 20));
        EXPECT_EQ(walker->WaypointCell, c.shifted ? shifted : C(20, 20));
        // An offset that proves too long is forgotten, not just skipped, so later waypoints start
        // without it.
        EXPECT_EQ(walker->WaypointOffset, c.shifted ? c.offset : Cell(0, 0));
        EXPECT_EQ(walker->WaypointPath, 1);
        delete walker;
    }
    // A refused order ends the path.
    Walker* walker = Walk_At(18, 18);
    // The order is tried and turned down, so the path ends as if there had been no waypoint and
    // the cell is cleared.
    walker->Accepts = false;
    walker->WaypointPath = 1;
    WaypointClass waypoint(Centre(20, 20));
    EXPECT_FALSE(walker->Execute_Waypoint_Path(&waypoint));
    EXPECT_EQ(walker->WaypointPath, -1);
    EXPECT_EQ(walker->WaypointCell, Cell(0, 0));
}

// ---- Approach: geometry ----
TEST(FootApproachGeometry, RangesAndRingDistances) {
    // From 512 leptons up the range is shortened by 128, half a cell; below that it stays. So 512
    // gives 384, less than the 511 that is left whole.
    EXPECT_EQ(Approach_Range(512), 384);
    EXPECT_EQ(Approach_Range(511), 511);
    EXPECT_EQ(Approach_Range(1280), 1152);
    struct Case {
        int range;
        bool infantry;
        int expected;
    };
#if TV2_EDITION_QM
    // The smallest ring distance other than 0; it differs by one lepton between the editions.
    int const floor = 256;
#else
    int const floor = 255;
#endif
    // Vehicles lose 179.2 leptons and the rest is cut to whole leptons: 1152 gives 972 and 436
    // gives 256. A remainder between 1 and the floor is raised to the floor, so 181 gives the
    // floor, while 180 leaves 0.8, cut to 0, and stays 0. Infantry lose somewhat more, about 282:
    // 1000 gives 718 and 281 gives nothing.
    for (Case const c :
         {Case{384, true, floor}, Case{200, true, 0}, Case{281, true, 0}, Case{283, true, floor},
          Case{1000, true, 718}, Case{384, false, floor}, Case{179, false, 0}, Case{180, false, 0},
          Case{181, false, floor}, Case{436, false, 256}, Case{437, false, 257}, Case{1152, false, 972}}) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(Approach_Distance(c.range, c.infantry, false), c.expected);
    }
#if TV2_EDITION_QM
    // Close quarters raises the floor for infantry to 332 and leaves larger distances as they are:
    // 700 still gives 418.
    EXPECT_EQ(Approach_Distance(384, true, true), 332) << "close quarters";
    EXPECT_EQ(Approach_Distance(700, true, true), 418);
    EXPECT_EQ(Approach_Distance(384, false, true), 256) << "only infantry";
#endif
}

TEST(FootApproachGeometry, TheRingStartsOnTheLineToTheObjectAndEndsAQuarterTurnAside) {
    // Angles count 256 to a full turn, so 64 is a quarter turn. The first entry is the straight
    // line and the last two are the quarter turns to either side.
    EXPECT_EQ(ApproachAngles[0], 0);
    EXPECT_EQ(ApproachAngles[APPROACH_ANGLES - 2], 64);
    EXPECT_EQ(ApproachAngles[APPROACH_ANGLES - 1], -64);
    Coord const centre(5000, 5000, 0);
    double const turn = 2.0 * 3.14159265358979323846;
    // Compass angle clockwise from north of b as seen from a, in turns.
    auto compass = [&](Coord const& a, Coord const& b) {
        // Y grows southwards, so north is a.Y - b.Y. Passing east first and north second makes the
        // angle start at north and run clockwise.
        double angle = std::atan2(double(b.X - a.X), double(a.Y - b.Y)) / turn;
        return angle < 0 ? angle + 1.0 : angle;
    };
    auto apart = [](double a, double b) {
        // The shorter way round the circle: 0.95 and 0.05 of a turn are 0.1 apart, not 0.9.
        double d = std::fabs(a - b);
        return d > 0.5 ? 1.0 - d : d;
    };
    for (Coord const own :
         {Coord(5000, 2000, 0), Coord(8000, 5000, 0), Coord(5000, 9000, 0), Coord(1000, 5000, 0),
          Coord(7100, 3100, 0), Coord(2345, 7777, 0), Coord(5300, 4100, 0)}) {
        SCOPED_TRACE(own.X * 100000 + own.Y);
        int const facing = Approach_Facing(centre, own);
        double const wanted = compass(centre, own);
        Coord const first = Approach_Point(centre, facing + ApproachAngles[0], 1000);
        // A facing is a whole number of 256ths, so the point may be off by one such step, with a
        // little more for coordinates cut to whole leptons.
        EXPECT_LE(apart(compass(centre, first), wanted), 1.0 / 256 + 1e-3);
        Coord const right = Approach_Point(centre, facing + 64, 1000);
        Coord const left = Approach_Point(centre, facing - 64, 1000);
        EXPECT_LE(apart(compass(centre, right), wanted + 0.25), 1.0 / 256 + 1e-3);
        // The extra whole turn only keeps the wanted angle positive. It drops out in apart: 0.25
        // against 1.25 differ by 1, which counts as 0.
        EXPECT_LE(apart(compass(centre, left), wanted - 0.25 + 1.0), 1.0 / 256 + 1e-3);
        double const dx = first.X - centre.X, dy = first.Y - centre.Y;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1000.0, 2.0);
    }
    // North of the target is facing 0, east 64.
    EXPECT_EQ(Approach_Facing(centre, Coord(5000, 1000, 0)), 0);
    EXPECT_EQ(Approach_Facing(centre, Coord(9000, 5000, 0)), 64);
    EXPECT_EQ(Approach_Facing(centre, Coord(5000, 9000, 0)), 128);
}

// ---- Approach: decisions ----
struct FootApproach : FootMissions {
    void SetUp() override {
        FootMissions::SetUp();
        gun = new WeaponTypeClass("TAPGUN");
        // Three cells of range, matching the Reach that Hunter gives its walkers.
        gun->Range = 768;
        gun->Warhead = new WarheadTypeClass("TAPHEAD");
        gun->Projectile = new BulletTypeClass("TAPSHELL");
        Tank->GetWeapon(0).WeaponType = gun;
    }
    void TearDown() override {
        // Taken off the type before the base fixture tears down, so that Tank does not keep
        // pointing at the test's gun.
        Tank->GetWeapon(0).WeaponType = nullptr;
        FootMissions::TearDown();
    }
    Walker* Hunter(int x, int y) {
        Walker* walker = Walk_At(x, y);
        // Unlike the mission tests, these let the foot object's approach run even when it is
        // reached through a virtual call.
        walker->RealApproach = true;
        walker->Reach = 768;
        // An object that has not entered the map keeps coming even when in range, so the usual
        // hunter is marked as inside.
        walker->IsInsideMap = true;
        walker->Set_Mission(MISSION_ATTACK);
        return walker;
    }
    static void Approach(Walker* walker) {
#if TV2_EDITION_QM
        // Where the approach has an answer the helper insists on null, so it only suits cases in
        // which the object gives up or stays.
        EXPECT_EQ(walker->FootClass::Approach_Target(false), nullptr);
#else
        walker->FootClass::Approach_Target();
#endif
    }
    WeaponTypeClass* gun = nullptr;
};

#if TV2_EDITION_QM
// The base edition's approach answers nothing; its decisions are the same.
TEST_F(FootApproach, AnObjectInRangeStaysUnlessItHasNotEnteredTheMap) {
    Walker* enemy = Walk_At(20, 14, Enemy);
    Walker* hunter = Hunter(20, 20);
    // The enemy is six cells away, twice the gun's range, yet the test declares it in range, so
    // the decision rests on In_Range and not on distance.
    hunter->InRange = true;
    hunter->Target = enemy;
    EXPECT_EQ(hunter->FootClass::Approach_Target(false), nullptr);
    EXPECT_EQ(hunter->Destination, nullptr);
    EXPECT_EQ(hunter->Target, enemy);

    hunter->IsInsideMap = false;
    // With true the approach only names the cell it would go to. The following call with false
    // must name the same one and actually set it as destination.
    AbstractClass* const asked = hunter->FootClass::Approach_Target(true);
    ASSERT_NE(asked, nullptr) << "still outside the map: it keeps coming";
    EXPECT_EQ(hunter->Destination, nullptr) << "a question changes nothing";
    AbstractClass* const went = hunter->FootClass::Approach_Target(false);
    EXPECT_EQ(went, asked);
    EXPECT_EQ(hunter->Destination, went);
}

TEST_F(FootApproach, AQuestionLeavesDestinationTargetAndLocomotorAlone) {
    Walker* enemy = Walk_At(20, 10, Enemy);
    // Outside the map both cases end in an answer, which shows that being in range does not cut
    // the question short.
    for (bool in_range : {false, true}) {
        Walker* hunter = Hunter(20, 20);
        hunter->InRange = in_range;
        hunter->IsInsideMap = false;
        hunter->Target = enemy;
        AbstractClass* const asked = hunter->FootClass::Approach_Target(true);
        EXPECT_NE(asked, nullptr);
        EXPECT_EQ(hunter->Destination, nullptr);
        EXPECT_EQ(hunter->Target, enemy);
        delete hunter;
    }
}

TEST_F(FootApproach, ARingCellOnTheObjectsSideIsChosenWithinReach) {
    Walker* enemy = Walk_At(20, 12, Enemy);
    Walker* hunter = Hunter(20, 22);
    hunter->Target = enemy;
    AbstractClass* const went = hunter->FootClass::Approach_Target(false);
    ASSERT_NE(went, nullptr);
    ASSERT_EQ(went->Fetch_RTTI(), RTTI_CELL);
    Cell const cell = static_cast<CellClass*>(went)->CellID;
    // Range 768 less 179.2 is 588 leptons: the first ring's cell straight south of the target.
    Coord const expected = Approach_Point(
        enemy->Center_Coord(), Approach_Facing(enemy->Center_Coord(), hunter->Center_Coord()), 588);
    // Dividing leptons by 256 gives the cell. From the centre of row 12, 128 + 588 = 716 leptons
    // reach into the third row, hence row 14.
    EXPECT_EQ(cell, Cell(short(expected.X / 256), short(expected.Y / 256)));
    EXPECT_EQ(cell, C(20, 14));
    EXPECT_EQ(hunter->Destination, went);
    EXPECT_EQ(hunter->Target, enemy);
}

TEST_F(FootApproach, ADeployToFireVehicleOffBuildableGroundMovesOnlyToBuildableCells) {
    Walker* enemy = Walk_At(20, 12, Enemy);
    Walker* hunter = Hunter(20, 22);
    hunter->InRange = true;
    hunter->Target = enemy;
    Tank->DeployToFire = true;
    EXPECT_EQ(hunter->FootClass::Approach_Target(false), nullptr) << "on buildable ground it stays";
    // A slope makes the hunter's own cell unfit for building, which overrules being in range: it
    // has to move before it can deploy.
    At(20, 22).SlopeIndex = 1;
    // The range is the lesser of 640 and the distance plus 512: the first ring lies 460 leptons
    // out, straight towards the vehicle; that cell is sloped too.
    Coord const first = Approach_Point(enemy->Center_Coord(), 128, 460);
    CellClass& skipped = Map[first];
    // The cell the search would take first is spoiled as well, so the approach has to go on to
    // another point of the ring.
    skipped.SlopeIndex = 1;
    AbstractClass* const went = hunter->FootClass::Approach_Target(false);
    ASSERT_NE(went, nullptr) << "in range, it still moves";
    ASSERT_EQ(went->Fetch_RTTI(), RTTI_CELL);
    CellClass* const cell = static_cast<CellClass*>(went);
    EXPECT_NE(cell, &skipped);
    EXPECT_NE(cell, &At(20, 22));
    EXPECT_TRUE(cell->Can_Build_Here());
    EXPECT_EQ(hunter->Destination, went);
    Tank->DeployToFire = false;
}
#endif

TEST_F(FootApproach, AGuardThatMayNotChaseDropsItsTarget) {
    Walker* enemy = Walk_At(20, 10, Enemy);
    Walker* guard = Hunter(20, 20);
    // The type's leave to approach is withdrawn and the enemy is out of range, so the guard drops
    // its target and the destination it already had.
    Tank->CanApproachTarget = false;
    guard->Set_Mission(MISSION_GUARD);
    guard->Target = enemy;
    guard->Destination = &At(21, 21);
    Approach(guard);
    EXPECT_EQ(guard->Target, nullptr);
    EXPECT_EQ(guard->Destination, nullptr);
    // A sticky one out of range gives up even with leave to approach.
    Tank->CanApproachTarget = true;
    // Leave to approach is given this time, so losing the target can only come from the sticky
    // mission, which keeps its place.
    Walker* sticky = Hunter(22, 20);
    sticky->Set_Mission(MISSION_STICKY);
    sticky->Target = enemy;
    Approach(sticky);
    EXPECT_EQ(sticky->Target, nullptr);
    Tank->CanApproachTarget = false;
}

} // namespace foot_mission_test
