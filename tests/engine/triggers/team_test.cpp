// Live teams: who joins and leaves and what that does to the lines, the recruiting score, the
// reactions to damage and to an attack on the base, the strength check and the tick's
// disbanding and script turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "files/crc.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "game/scenario.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "map/map.h"
#include "save/swizzle.h"
#include "foundation/timer.h"
#include "session/session.h"
#include "tests/engine/triggers/tag_world.h"
#include "tests/engine/triggers/trigger_world.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace team_test {

// The fixture beneath nearly all the tests here. Each test starts with a map in play, the clock at
// zero, one vehicle type, one infantry type and Own as the first house. Teams and members are
// mostly shaped by writing their fields directly, so a test can set up a state without playing
// through to it.
struct Team : TriggerWorld {
    void SetUp() override {
        TriggerWorld::SetUp();
        // The scenario the base class left is dropped before the map starts, since starting the
        // map brings its own, the one later tests put waypoints into. TearDown makes the exchange
        // in reverse.
        delete Scen;
        Scen = nullptr;
        map.Start();
        Session.Type = GAME_NORMAL;
        ScenarioInit = 0;
        // Tests set Frame to absolute values, such as 1799 and 1800 for a timer started at the
        // beginning, so the clock has to begin at zero whatever ran before.
        Frame = 0;
        Tank = new UnitTypeClass("DTANK");
        Gi = new InfantryTypeClass("DGI");
        Own = Houses[0];
    }
    // The order matters: teams go first, while their members, scripts and types still exist, then
    // the soldiers and scripts. The map stops after that, and the base class's own TearDown comes
    // last.
    void TearDown() override {
        ++ScenarioInit;
        while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
        --ScenarioInit;
        // Deleting an object takes it out of its list, so the loop runs from the end; counting
        // upwards would skip the neighbour that moves into the freed place.
        for (int i = Infantry.Count() - 1; i >= 0; --i) delete Infantry[i];
        while (Scripts.Count() > 0) delete Scripts[Scripts.Count() - 1];
        map.Stop();
        // SetUp deleted the base class's scenario, so a new one has to be in place before the base
        // TearDown runs.
        Scen = new ScenarioClass;
        Session.Type = GAME_NORMAL;
        TriggerWorld::TearDown();
    }

    // A type whose force asks for `tanks` vehicles and `soldiers` soldiers, with a script of
    // `steps` steps.
    TeamTypeClass* Type(char const* id, int tanks, int soldiers = 0, int steps = 1) {
        // Asking for the same id again gives back the same type, which is why the force's and the
        // script's counts are reset to zero below before they are filled. Other settings, such as
        // Priority or Reinforce, stay as an earlier call's user left them.
        TeamTypeClass* type = TeamTypeClass::Find_Or_Make(id);
        std::string const name = std::string("TF") + id;
        TaskForceClass* force = TaskForceClass::Find_Or_Make(name.c_str());
        force->Count = 0;
        if (tanks > 0) force->Members[force->Count++] = EnlistedMemberClass(tanks, Tank);
        if (soldiers > 0) force->Members[force->Count++] = EnlistedMemberClass(soldiers, Gi);
        type->TaskForce = force;
        std::string const script = std::string("SC") + id;
        type->Script = ScriptTypeClass::Find_Or_Make(script.c_str());
        type->Script->MissionCount = 0;
        // Step 2 does nothing and never ends.
        for (int i = 0; i < steps; i++) type->Script->Add_Mission(2, 0);
        return type;
    }
    // Makes a new object fit to be recruited by setting the fields the joining tests look at:
    // alive, out of limbo, recruitable and without a mission. Nothing is placed on the map, so a
    // test that needs IsOnMap sets it itself.
    template <class T> static T* Ready(T* foot, Coord const& at = Coord(512, 512, 0)) {
        foot->Strength = 100;
        foot->IsInLimbo = false;
        foot->RecruitableA = true;
        foot->RecruitableB = true;
        foot->Mission = MISSION_NONE;
        foot->Location = at;
        return foot;
    }
    // A null house means Own, which lets a test give a position without naming the house. All
    // vehicles share the one Tank type, so changing that type in a test changes both sides'
    // vehicles.
    UnitClass* Car(HouseClass* house = nullptr, Coord const& at = Coord(512, 512, 0)) {
        return Ready(new UnitClass(Tank, house != nullptr ? house : Own), at);
    }
    InfantryClass* Soldier(HouseClass* house = nullptr) {
        return Ready(new InfantryClass(Gi, house != nullptr ? house : Own));
    }

    tv2test::ClearMapInPlay map;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Gi = nullptr;
    HouseClass* Own = nullptr;
};

// New members go to the head of the list, so after three joins it reads third, second, first,
// while the one who joined the empty team is the initiated one. When that one leaves, the mark
// passes to the new head, which is the third and not the second.
TEST_F(Team, TheFirstMemberIsInitiatedAndPassesItOn) {
    TeamClass* team = new TeamClass(Type("TTJOIN", 3), Own, nullptr);
    UnitClass* first = Car();
    UnitClass* second = Car();
    UnitClass* third = Car();
    ASSERT_TRUE(team->AddMember(first, false));
    ASSERT_TRUE(team->AddMember(second, false));
    ASSERT_TRUE(team->AddMember(third, false));
    EXPECT_TRUE(first->TeamJoined);
    EXPECT_FALSE(second->TeamJoined);
    EXPECT_FALSE(third->TeamJoined);
    EXPECT_EQ(team->Total, 3);
    EXPECT_EQ(team->Quantity[0], 3);
    EXPECT_EQ(team->Risk, first->Risk() + second->Risk() + third->Risk());
    EXPECT_EQ(first->Team, team);
    EXPECT_TRUE(team->Is_A_Member(second));
    EXPECT_FALSE(team->AddMember(second, false)) << "already a member";

    // Set by hand so that the removal has a centre to clear.
    team->Zone = first;
    ASSERT_TRUE(team->Remove(first));
    EXPECT_TRUE(first->LeftTeam);
    EXPECT_EQ(first->Team, nullptr);
    EXPECT_FALSE(team->Is_A_Member(first));
    EXPECT_EQ(team->Total, 2);
    EXPECT_EQ(team->Quantity[0], 2);
    EXPECT_EQ(team->Member, third) << "the last joined leads the list";
    EXPECT_TRUE(third->TeamJoined) << "the first remaining member";
    EXPECT_FALSE(second->TeamJoined);
    EXPECT_EQ(team->Zone, nullptr) << "the centre goes with the last initiated member";
    // Removing somebody who has already left reports success and must leave the counts alone, as
    // the total of 2 below confirms. The return value therefore does not tell a caller whether
    // anything was removed.
    EXPECT_TRUE(team->Remove(first)) << "no longer a member, still true";
    EXPECT_EQ(team->Total, 2);
}

// Can_Add answers whether somebody may join and, through its second argument, which line of the
// force would take them. It changes no membership, so the refused vehicles here can be tried one
// after another on the same empty team.
TEST_F(Team, WhoMayJoinAndTheLines) {
    TeamClass* team = new TeamClass(Type("TTLINES", 1), Own, nullptr);
    // A value that no line number can have, so the later checks of 0 and 1 prove that Can_Add
    // wrote to it.
    int line = -5;
    EXPECT_FALSE(team->Can_Add(Car(Houses[1]), line)) << "another house's";
    UnitClass* dead = Car();
    dead->Strength = 0;
    EXPECT_FALSE(team->Can_Add(dead, line));
    UnitClass* stored = Car();
    stored->IsInLimbo = true;
    EXPECT_FALSE(team->Can_Add(stored, line));
    // ScenarioInit is a counter rather than a flag, so it is raised and lowered in pairs. The same
    // vehicle is refused just before and accepted here, which leaves the counter as the sole
    // difference.
    ++ScenarioInit;
    EXPECT_TRUE(team->Can_Add(stored, line)) << "limbo is no bar while the scenario is set up";
    --ScenarioInit;
    EXPECT_EQ(line, 0);
    ASSERT_TRUE(team->AddMember(Car(), false));
    UnitClass* extra = Car();
    EXPECT_FALSE(team->Can_Add(extra, line, false)) << "the line is full";
#if TV2_EDITION_QM
    EXPECT_TRUE(team->Can_Add(extra, line, true)) << "a forced member fills no line";
#endif
    EXPECT_FALSE(team->Can_Add(Soldier(), line)) << "no line for the type";
    // A failed search runs off the end of the force and leaves the count behind. With one line the
    // valid index is 0, so 1 must not be used to index Quantity; look at the returned answer
    // first.
    EXPECT_EQ(line, 1) << "the number of lines";
}

// Total counts all members while Quantity counts them by line, and Add is where the two can part.
// In the QM edition a stray soldier raises Total to 2 and leaves Quantity[0] at 1; in other
// editions Add applies the same line test as an ordinary join and refuses him.
TEST_F(Team, AddOutsideTheLines) {
    TeamClass* team = new TeamClass(Type("TTFORCE", 1), Own, nullptr);
    ASSERT_TRUE(team->AddMember(Car(), false));
    InfantryClass* stray = Soldier();
#if TV2_EDITION_QM
    EXPECT_TRUE(team->Add(stray)) << "forced, of no line";
    EXPECT_EQ(stray->Team, team);
    EXPECT_EQ(team->Quantity[0], 1);
    EXPECT_EQ(team->Total, 2);
    team->Remove(stray);
    EXPECT_EQ(team->Quantity[0], 1) << "its removal changes no quantity";
    EXPECT_EQ(team->Quantity[1], 0);
    UnitClass* second = Car();
    EXPECT_TRUE(team->Add(second)) << "forced into a full line";
    EXPECT_EQ(team->Quantity[0], 1) << "not counted";
    team->Remove(second);
    EXPECT_EQ(team->Quantity[0], 0) << "but its removal lowers the line";
#else
    EXPECT_FALSE(team->Add(stray)) << "no line for the type";
    EXPECT_FALSE(team->Add(Car())) << "the line is full";
    EXPECT_EQ(team->Quantity[0], 1);
#endif
}

// Two vehicles compete for one place: a stands at 256 in another group, b stands far off in the
// team's own group. At 13055 the gap is 12799 and b still wins; at 13056 it is 12800 and a wins.
// Sharing the group thus outweighs any smaller gap, but not that one.
TEST_F(Team, RecruitingScoresDistanceAndGroup) {
    struct Case {
        int near_group_distance;
        bool near_group_joins;
    } const cases[] = {{13055, true}, {13056, false}};
    for (Case const& c : cases) {
        TeamTypeClass* type = Type("TTRECRUITER", 1);
        type->Group = 2;
        type->Recruiter = true;
        TeamClass* team = new TeamClass(type, Own, nullptr);
        UnitClass* a = Car(Own, Coord(256, 0, 0));
        a->GroupNumber = 3;
        UnitClass* b = Car(Own, Coord(c.near_group_distance, 0, 0));
        b->GroupNumber = 2;
        // It stands nearest of all and has the right group, so it would take the place if the
        // house were not checked. The checks below allow for a or b and nothing else.
        Car(Houses[1], Coord(0, 0, 0))->GroupNumber = 2;
        ASSERT_TRUE(team->Recruit(0));
        EXPECT_EQ(b->Team == team, c.near_group_joins) << c.near_group_distance;
        EXPECT_EQ(a->Team == team, !c.near_group_joins) << c.near_group_distance;
        EXPECT_EQ(team->Member->GroupNumber, 2) << "a member takes the team's group";
        EXPECT_FALSE(team->Recruit(0)) << "the line is full";
        // The team is deleted with ScenarioInit raised, as in TearDown, and before its member is
        // deleted.
        ++ScenarioInit;
        delete team;
        --ScenarioInit;
        // Vehicles left over from the first case would be candidates in the second and could take
        // the place from a or b.
        for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
    }
}

TEST_F(Team, AVehicleBringsItsPassengers) {
    TeamClass* team = new TeamClass(Type("TTCARRY", 1, 2), Own, nullptr);
    UnitClass* carrier = Car();
    InfantryClass* one = Soldier();
    InfantryClass* foreign = Soldier(Houses[1]);
    InfantryClass* two = Soldier();
    // The cargo is a linked list through NextObject: one, foreign, two. The other house's soldier
    // stands in the middle so that the test shows a refusal being stepped over and not ending the
    // walk before it reaches two.
    carrier->Cargo.FirstPassenger = one;
    one->NextObject = foreign;
    foreign->NextObject = two;
    carrier->Cargo.PassengerCount = 3;
    ASSERT_TRUE(team->Recruit(0));
    EXPECT_EQ(carrier->Team, team);
    EXPECT_EQ(one->Team, team);
    EXPECT_EQ(foreign->Team, nullptr) << "each passenger passes the same test";
    EXPECT_EQ(two->Team, team);
    EXPECT_EQ(team->Quantity[1], 2);
    // The chain was tied by hand, so it is untied by hand. TearDown deletes the soldiers one at a
    // time, and none of them should then still be linked to a neighbour that has gone.
    carrier->Cargo.FirstPassenger = nullptr;
    carrier->Cargo.PassengerCount = 0;
    one->NextObject = nullptr;
    foreign->NextObject = nullptr;
}

// Three teams tell the two conditions apart: one of lower priority in the same house, one of equal
// priority in the same house, and one of lower priority in another house. Just the first may be
// suspended.
TEST_F(Team, SuspendingLowerPriorities) {
    ::Rule->SuspendDelay = 2.0;
    TeamTypeClass* low = Type("TTLOW", 1);
    low->Priority = 4;
    TeamTypeClass* high = Type("TTHIGH", 1);
    high->Priority = 5;
    TeamClass* suspended = new TeamClass(low, Own, nullptr);
    TeamClass* kept = new TeamClass(high, Own, nullptr);
    TeamClass* other_house = new TeamClass(low, Houses[1], nullptr);
    UnitClass* a = Car();
    UnitClass* b = Car();
    ASSERT_TRUE(suspended->AddMember(a, false));
    ASSERT_TRUE(kept->AddMember(b, false));
    // The comparison is strict: against 5, a priority of 4 is suspended and a priority of 5 is
    // kept. Suspending also empties the team, which frees its members for others to recruit.
    TeamClass::Suspend_Teams(5, Own);
    EXPECT_TRUE(suspended->IsSuspended);
    EXPECT_EQ(suspended->Total, 0);
    EXPECT_EQ(a->Team, nullptr);
    // The rule's delay of 2.0 becomes 1800 frames, which is 900 frames for each unit of the rule.
    EXPECT_EQ(suspended->SuspendTimer.Value(), 1800);
    EXPECT_FALSE(kept->IsSuspended);
    EXPECT_EQ(b->Team, kept);
    EXPECT_FALSE(other_house->IsSuspended);

    // Suspended, it recruits nobody until the time is up.
    Frame = 1799;
    // One frame of the 1800 is left, so a whole tick passes without the free vehicle being taken
    // back.
    suspended->AI();
    EXPECT_TRUE(suspended->IsSuspended);
    EXPECT_EQ(a->Team, nullptr);
    Frame = 1800;
    // The tick that finds the timer run out lifts the suspension and recruits in the same pass, so
    // the member is back without a further tick.
    suspended->AI();
    EXPECT_FALSE(suspended->IsSuspended);
    EXPECT_EQ(a->Team, suspended) << "recruited again";
}

// Took_Damage follows one path for a team still gathering and another for a team in action. The
// first reacts to a hurt from the enemy without asking about Annoyance; the second goes through a
// row of refusals, which are tried one at a time.
TEST_F(Team, DamageReactions) {
    TeamTypeClass* type = Type("TTHURT", 2);
    TeamClass* team = new TeamClass(type, Own, nullptr);
    UnitClass* a = Car();
    UnitClass* b = Car();
    ASSERT_TRUE(team->AddMember(a, false));
    ASSERT_TRUE(team->AddMember(b, false));
    UnitClass* enemy = Car(Houses[1]);

    team->Took_Damage(a, ResultType(0), enemy);
    EXPECT_FALSE(team->IsRegrouping) << "no result";
    team->Zone = a;
    team->Took_Damage(a, ResultType(1), enemy);
    EXPECT_TRUE(team->IsUnderAttack) << "a team gathering gathers around the hurt";
    EXPECT_TRUE(team->IsRegrouping);
    EXPECT_EQ(team->Zone, nullptr);

    // Both reaction flags are cleared so that a new reaction would show, and the team is put in
    // action to reach the other path.
    team->IsUnderAttack = team->IsRegrouping = false;
    team->IsInAction = true;
    // The type is shared, so this arms the members and the enemy alike.
    Tank->GetWeapon(0).WeaponType = new WeaponTypeClass("DTANKGUN");
    type->Annoyance = true;
    team->Took_Damage(a, ResultType(1), b);
    EXPECT_FALSE(team->IsUnderAttack) << "hurt by its own member";
    // Each refusal changes one condition and is undone before the next is tried. The last call
    // therefore differs from the one before it in Suicide alone, which shows that nothing else was
    // holding the reaction back.
    team->ArchiveTarget = enemy;
    team->Took_Damage(a, ResultType(1), enemy);
    EXPECT_FALSE(team->IsUnderAttack) << "by what it is after anyway";
    team->ArchiveTarget = nullptr;
    type->Annoyance = false;
    team->Took_Damage(a, ResultType(1), enemy);
    EXPECT_FALSE(team->IsUnderAttack) << "not annoyed";
    type->Annoyance = true;
    type->Suicide = true;
    team->Took_Damage(a, ResultType(1), enemy);
    EXPECT_FALSE(team->IsUnderAttack) << "a suicide team";
    type->Suicide = false;
    team->Took_Damage(a, ResultType(1), enemy);
    EXPECT_TRUE(team->IsUnderAttack) << "annoyed by an outsider";
    EXPECT_TRUE(team->IsRegrouping);
}

// A member takes the team's tag on joining. Whether it gives the tag up on leaving depends on the
// house, and whether it gets one at all can depend on its type's room for passengers.
TEST_F(Team, TagsOnMembers) {
    TeamTypeClass* type = Type("TTTAGS", 2);
    TeamClass* team = new TeamClass(type, Own, nullptr);
    TagClass* tag = new TagClass();
    team->Tag = tag;
    UnitClass* a = Car();
    ASSERT_TRUE(team->AddMember(a, false));
    EXPECT_EQ(a->AttachedTag, tag);
    team->Remove(a);
    EXPECT_EQ(a->AttachedTag, nullptr) << "a computer house's member gives it back";
    Own->IsHuman = true;
    ASSERT_TRUE(team->AddMember(a, false));
    team->Remove(a);
    EXPECT_EQ(a->AttachedTag, tag) << "a human house's member keeps it";
    Own->IsHuman = false;
    // The tag kept from the human house's turn is taken off by hand; otherwise the null check
    // after the next join could not tell a tag withheld from a tag left over.
    a->Attach_Tag(nullptr);

    type->OnTransOnly = true;
    Tank->Passengers = 0;
    ASSERT_TRUE(team->AddMember(a, false));
    EXPECT_EQ(a->AttachedTag, nullptr) << "no room for passengers";
    UnitClass* carrier = Car();
    // Passengers is read from the type at the moment of joining. Raising it now gives the tag to
    // the vehicle about to join and leaves the earlier member, which shares the type, as it was.
    Tank->Passengers = 1;
    ASSERT_TRUE(team->AddMember(carrier, false));
    EXPECT_EQ(carrier->AttachedTag, tag);
    Tank->Passengers = 0;
    team->Remove(carrier);
    // The tag is deleted before the team is, so the team must let go of it first; the carrier has
    // already been taken out of the team above.
    team->Tag = nullptr;
    delete tag;
}

TEST_F(Team, Strength) {
    // The cases fix where a reinforceable team stops being under strength. Of six asked for, two
    // members, exactly a third, are still too few, and three are enough. A force of two is judged
    // more strictly: one is too few and both are needed.
    struct Case {
        bool reinforce;
        int required;
        int members;
        bool under;
    } const cases[] = {
        {true, 6, 2, true},
        {true, 6, 3, false},
        {true, 2, 1, true},
        {true, 2, 2, false},
    };
    for (Case const& c : cases) {
        TeamTypeClass* type = Type("TTSTRENGTH", c.required);
        type->Reinforce = c.reinforce;
        TeamClass* team = new TeamClass(type, Own, nullptr);
        // Marked by hand because a team that has never been activated is judged by whether it is
        // full, as the plain team further down shows; three of six would then still count as under
        // strength.
        team->IsActivated = true;
        for (int i = 0; i < c.members; i++) ASSERT_TRUE(team->AddMember(Car(), false));
        // True means that the team still exists after the count. The end of this test shows the
        // other answer.
        EXPECT_TRUE(team->Recalc_Strength());
        EXPECT_EQ(team->IsUnderStrength, c.under) << c.required << " " << c.members;
        EXPECT_EQ(team->IsFullStrength, c.members == c.required);
        // A new team starts out as under strength, so a count that finds it strong enough is a
        // change and starts a regrouping, while a count that finds it weak changes nothing.
        EXPECT_EQ(team->IsRegrouping, !c.under) << "the state changed";
        ++ScenarioInit;
        delete team;
        --ScenarioInit;
        for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
    }

    // This team goes through its whole life: one of three is under strength, three of three
    // activates it, and after that a fall back to one no longer counts as under strength.
    TeamClass* team = new TeamClass(Type("TTPLAIN", 3), Own, nullptr);
    ASSERT_TRUE(team->AddMember(Car(), false));
    team->Recalc_Strength();
    EXPECT_TRUE(team->IsUnderStrength) << "never activated";
    ASSERT_TRUE(team->AddMember(Car(), false));
    ASSERT_TRUE(team->AddMember(Car(), false));
    team->Recalc_Strength();
    EXPECT_TRUE(team->IsActivated);
    EXPECT_FALSE(team->IsUnderStrength);
    // Member is the head of the list, so removing it twice takes out two different members.
    team->Remove(team->Member);
    team->Remove(team->Member);
    team->Recalc_Strength();
    EXPECT_FALSE(team->IsUnderStrength) << "activated once, never under strength again";
    team->Remove(team->Member);
    // Recalc_Strength deletes an emptied team itself and answers false, so from here on the
    // pointer is dead. Any caller has to stop using the team on that answer, which is why the next
    // check looks at the list instead.
    EXPECT_FALSE(team->Recalc_Strength()) << "empty once activated";
    EXPECT_EQ(::Teams.Count(), 0);
}

// No vehicle exists here, so a tick cannot fill the team and its age is what decides. In a
// skirmish it is kept at exactly the delay, 5000 frames, and goes at 5001; in the normal game it
// is kept even at 90000.
TEST_F(Team, AnEmptyTeamWaitsOnlyOutsideSinglePlayer) {
    ::Rule->DissolveUnfilledTeamDelay = 5000;
    struct Case {
        GameType session;
        int age;
        bool kept;
    } const cases[] = {{GAME_SKIRMISH, 5000, true},
                       {GAME_SKIRMISH, 5001, false},
                       {GAME_NORMAL, 5001, true},
                       {GAME_NORMAL, 90000, true}};
    for (Case const& c : cases) {
        Session.Type = c.session;
        // The team is made at frame 100 and not at 0 so that age and frame differ. In the first
        // case the frame is 5100, already past the delay, and the team is still kept because its
        // age is just 5000.
        Frame = 100;
        TeamClass* team = new TeamClass(Type("TTEMPTY", 1), Own, nullptr);
        Frame = 100 + c.age;
        team->AI();
        EXPECT_EQ(::Teams.Count() == 1, c.kept) << c.age;
        while (::Teams.Count() > 0) delete ::Teams[0];
    }
}

// CurrentMission counts the script's steps from 0, with -1 meaning that none has begun. The test
// follows it tick by tick: the first tick activates and gathers the team, the second begins step
// 0, and the step then moves on when IsNextMission is set.
TEST_F(Team, TheScriptRunsOutAndTheTeamGoes) {
    TeamTypeClass* type = Type("TTSCRIPT", 1, 0, 2);
    TeamClass* team = new TeamClass(type, Own, nullptr);
    ASSERT_TRUE(team->AddMember(Car(), false));
    team->AI();
    EXPECT_TRUE(team->IsInAction) << "at full strength";
    EXPECT_TRUE(team->IsActivated);
    ASSERT_NE(team->Script, nullptr);
    EXPECT_EQ(team->Script->CurrentMission, -1) << "the change of strength gathers the team first";
    EXPECT_FALSE(team->IsRegrouping) << "its only member is where it gathers";
    team->AI();
    EXPECT_EQ(team->Script->CurrentMission, 0) << "the first step begins";
    team->AI();
    EXPECT_EQ(team->Script->CurrentMission, 0) << "a step without a handler never finishes";
    // The step used here has no handler to report that it is done, so the test raises the flag
    // that lets the next tick move on.
    team->IsNextMission = true;
    team->AI();
    EXPECT_EQ(team->Script->CurrentMission, 1);
    EXPECT_EQ(::Teams.Count(), 1);
    team->IsNextMission = true;
    // Moving past step 1, the last one, deletes the team inside its own tick. The pointer is not
    // used after this.
    team->AI();
    EXPECT_EQ(::Teams.Count(), 0) << "the last step finished";
}

// A team adds itself to its house's base-defence count and to its type's live count when it is
// made, before it has any members, and takes itself off both when it is deleted. Deletion also
// releases the members, who live on without a team.
TEST_F(Team, CountsKeptByTheTeams) {
    TeamTypeClass* type = Type("TTDEFEND", 2);
    type->IsBaseDefense = true;
    Own->BaseDefenseTeamCount = 0;
    TeamClass* one = new TeamClass(type, Own, nullptr);
    TeamClass* two = new TeamClass(type, Own, nullptr);
    EXPECT_EQ(Own->BaseDefenseTeamCount, 2);
    EXPECT_EQ(type->LiveTeams, 2);
    UnitClass* member = Car();
    ASSERT_TRUE(one->AddMember(member, false));
    ASSERT_TRUE(two->AddMember(Car(), false));
    delete one;
    EXPECT_EQ(member->Team, nullptr);
    EXPECT_EQ(Own->BaseDefenseTeamCount, 1);
    EXPECT_EQ(type->LiveTeams, 1);
    delete two;
    EXPECT_EQ(Own->BaseDefenseTeamCount, 0);
    EXPECT_EQ(type->LiveTeams, 0);
}

TEST_F(Team, MissingMembersAndAmmunition) {
    TeamClass* team = new TeamClass(Type("TTMISSING", 2, 3), Own, nullptr);
    EXPECT_FALSE(team->Has_Ammo()) << "no members";
    ASSERT_TRUE(team->AddMember(Car(), false));
    ASSERT_TRUE(team->AddMember(Soldier(), false));
    DynamicVectorClass<TechnoTypeClass const*> missing;
    // The vector gets one entry for each empty place, so a type can appear more than once. The
    // force asks for 2 and 3 and has one of each, which leaves one vehicle and two soldiers.
    team->Team_Members(missing);
    int tanks = 0;
    int soldiers = 0;
    for (int i = 0; i < missing.Count(); i++) {
        if (missing[i] == Tank) tanks++;
        if (missing[i] == Gi) soldiers++;
    }
    EXPECT_EQ(tanks, 1);
    EXPECT_EQ(soldiers, 2);
    Tank->Ammo = -1;
    EXPECT_TRUE(team->Has_Ammo()) << "no ammunition limit";
    team->Flash(7);
    EXPECT_EQ(team->Member->Flasher.FlashCount, 7);
}

// The straggler stands 700 from the centre, between the two limits: too far for 512 and near
// enough for 1024. Which limit applies depends on the script's current step, with 53 and 54 using
// the wider one.
TEST_F(Team, StragglersAreSentToTheCentreUnlessTheStepRelaxesTheStray) {
    ::Rule->Stray = 512;
    ::Rule->RelaxedStray = 1024;
    struct Case {
        int step;
        bool sent;
    } const cases[] = {{5, true}, {53, false}, {54, false}};
    for (Case const& c : cases) {
        // The script is asked for empty so that the step under test becomes step 0, the one
        // CurrentMission is pointed at below.
        TeamTypeClass* type = Type("TTSTRAY", 3, 0, 0);
        type->Script->Add_Mission(c.step, 0);
        TeamClass* team = new TeamClass(type, Own, nullptr);
        UnitClass* centre = Car(Own, Coord(1024, 1024, 0));
        UnitClass* straggler = Car(Own, Coord(1024 + 700, 1024, 0));
        ASSERT_TRUE(team->AddMember(centre, false));
        ASSERT_TRUE(team->AddMember(straggler, false));
        // The first to join is initiated at once, so the straggler must join second; otherwise
        // there would be nothing left for the call to decide.
        ASSERT_FALSE(straggler->TeamJoined);
        team->Script->CurrentMission = 0;
        team->Zone = centre;
        EXPECT_EQ(team->Stray_Distance(), c.sent ? 512 : 1024);
        // True means that the member is still too far away and has been ordered to the centre.
        // False means that it is within the limit, and the same call initiates it.
        EXPECT_EQ(team->Coordinate_Conscript(straggler), c.sent) << c.step;
        EXPECT_EQ(straggler->TeamJoined, !c.sent) << c.step;
        if (c.sent) {
            EXPECT_EQ(straggler->MissionQueue, MISSION_MOVE);
            EXPECT_EQ(straggler->Destination, centre);
        }
        ++ScenarioInit;
        delete team;
        --ScenarioInit;
        for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
    }
}

// A new engine is used for each call because a checksum builds on what was fed in before; two
// results can be compared only if both start from the same beginning.
unsigned Team_CRC(TeamClass const* team) {
    CRCEngine crc;
    team->Compute_CRC(crc);
    return crc.Value();
}

// Every saved field but the serial, pointers as addresses.
std::string Fields(TeamClass const* t) {
    // Addresses can be compared because the objects that the teams name stay in place during the
    // test. The timers are written as the time remaining, which depends on Frame, so two texts
    // match only when both are taken at the same frame.
    std::ostringstream out;
    for (void const* p : {static_cast<void const*>(t->Class), static_cast<void const*>(t->Script),
                          static_cast<void const*>(t->House), static_cast<void const*>(t->ScoutedHouse),
                          static_cast<void const*>(t->Zone), static_cast<void const*>(t->ClosestMember),
                          static_cast<void const*>(t->Target), static_cast<void const*>(t->ArchiveTarget),
                          static_cast<void const*>(t->Spare), static_cast<void const*>(t->Member),
                          static_cast<void const*>(t->Tag)})
        out << p << ' ';
    out << t->Fetch_ID() << ' ' << t->Total << ' ' << t->Risk << ' ' << t->CreationFrame << ' '
        << t->GuardTimer.Value() << ' ' << t->SuspendTimer.Value() << ' ';
    for (bool const f :
         {t->IsOwnsType, t->IsUnderAttack, t->IsSlowGuard, t->IsForcedActive, t->IsActivated,
          t->IsFullStrength, t->IsUnderStrength, t->IsRegrouping, t->IsLagging, t->IsAltered, t->JustAltered,
          t->IsInAction, t->IsNextMission, t->IsLeavingMap, t->IsSuspended, t->IsSuccess})
        out << f;
    for (int q : t->Quantity) out << ' ' << q;
    return out.str();
}

// A loaded team shares the original's script and members: it lets go of them before it goes.
void Drop_Loaded(TeamClass* team) {
    // Deleting a team releases its members and lowers its type's live count. A loaded copy names
    // the same members and type as the original, so without these lines dropping the copy would
    // upset the original.
    team->Script = nullptr;
    team->Member = nullptr;
    team->Class = nullptr;
    team->Tag = nullptr;
    ++ScenarioInit;
    delete team;
    --ScenarioInit;
}

// The house's count has to come down even when the team can no longer ask its type whether it was
// a base-defence team. The two teams cover both ways of ending: deleted directly, and disbanded by
// a tick.
TEST_F(Team, ADetachedTypeStillLowersTheBaseDefenceCount) {
    TeamTypeClass* type = Type("TTGONE", 2);
    type->IsBaseDefense = true;
    Own->BaseDefenseTeamCount = 0;
    TeamClass* quiet = new TeamClass(type, Own, nullptr);
    TeamClass* ticked = new TeamClass(type, Own, nullptr);
    ASSERT_EQ(Own->BaseDefenseTeamCount, 2);
    // The type itself stays alive; the teams are merely told to forget it, as they would be if it
    // were being deleted.
    quiet->Detach(type, true);
    ticked->Detach(type, true);
    EXPECT_EQ(quiet->Class, nullptr);
    delete quiet;
    EXPECT_EQ(Own->BaseDefenseTeamCount, 1) << "deleted after its type went";
    ticked->AI();
    EXPECT_EQ(::Teams.Count(), 0) << "disbands on its next tick";
    EXPECT_EQ(Own->BaseDefenseTeamCount, 0);
}

// The two members chase different things, to show that both lose their target whether or not it
// was the team's. The one on an attack mission is also told to guard.
TEST_F(Team, ScanLimitDropsTheTargetAndMarksTheMembers) {
    TeamClass* team = new TeamClass(Type("TTSCAN", 2), Own, nullptr);
    UnitClass* chaser = Car();
    UnitClass* other = Car();
    ASSERT_TRUE(team->AddMember(chaser, false));
    ASSERT_TRUE(team->AddMember(other, false));
    UnitClass* const target = Car(Houses[1]);
    UnitClass* const elsewhere = Car(Houses[1]);
    team->Target = target;
    team->ArchiveTarget = target;
    chaser->Target = target;
    other->Target = elsewhere;
    chaser->Mission = MISSION_ATTACK;
    team->Scan_Limit();
    EXPECT_EQ(team->Target, nullptr);
    EXPECT_EQ(team->ArchiveTarget, nullptr) << "it was the target";
    for (UnitClass* member : {chaser, other}) {
        EXPECT_EQ(member->Target, nullptr);
        EXPECT_TRUE(member->ScanLimited);
    }
    EXPECT_EQ(chaser->MissionQueue, MISSION_GUARD) << "it chased the team's target";
    // An archived target of its own stays.
    team->Target = target;
    // The second pass separates the two fields: the archived target is dropped along with the
    // target when they are the same object, and kept when they differ.
    team->ArchiveTarget = elsewhere;
    team->Scan_Limit();
    EXPECT_EQ(team->ArchiveTarget, static_cast<AbstractClass*>(elsewhere));
}

TEST_F(Team, LeavingAndEnteringTheMap) {
    // The waypoints go into the scenario the fixture's map started.
    // One cell in the visible map and one outside it, as the radar says.
    TRect<int> const shown_before = Map.LocalSize;
    // A small visible area makes sure that the search below, over cells 1 to 39 each way, meets
    // cells on both sides of its edge. The first cell of each kind is kept.
    Map.LocalSize = TRect<int>(2, 2, 12, 12);
    Cell inside{}, outside{};
    bool found_inside = false, found_outside = false;
    // Cell 0,0 is no cell.
    for (short y = 1; y < 40; y++)
        for (short x = 1; x < 40; x++) {
            Cell const cell{x, y};
            bool const shown = Map.In_Local_Radar(cell, true);
            if (!shown && !found_outside) {
                outside = cell;
                found_outside = true;
            } else if (shown && !found_inside) {
                inside = cell;
                found_inside = true;
            }
        }
    ASSERT_TRUE(found_inside && found_outside);
    TeamTypeClass* type = Type("TTEDGE", 1);
    type->Script->MissionCount = 0;
    // The script is rebuilt with step 0 going to waypoint 7 and step 1 not moving anywhere. Moving
    // the waypoint in or out of the visible area then changes the answer for step 0 without
    // touching the team.
    type->Script->Add_Mission(3, 7);
    type->Script->Add_Mission(2, 0);
    TeamClass* team = new TeamClass(type, Own, nullptr);
    EXPECT_TRUE(team->Has_Entered_Map()) << "an empty team";
    UnitClass* member = Car();
    ASSERT_TRUE(team->AddMember(member, false));
    member->IsOnMap = false;
    EXPECT_FALSE(team->Has_Entered_Map());
    member->IsOnMap = true;
    EXPECT_TRUE(team->Has_Entered_Map());
    // Leaving takes three things together: the team is in action, its current step is the waypoint
    // move, and the waypoint lies outside the visible area. The first case has all three, and each
    // of the others breaks exactly one.
    struct Case {
        bool in_action;
        int step;
        bool out;
        bool leaving;
    } const cases[] = {{true, 0, true, true},
                       {false, 0, true, false},
                       {true, 0, false, false},
                       {true, 1, true, false},
                       {true, -1, true, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in_action << c.step << c.out);
        Scen->Set_Waypoint(7, c.out ? outside : inside);
        team->IsInAction = c.in_action;
        team->Script->CurrentMission = c.step;
        EXPECT_EQ(team->Is_Leaving_Map(), c.leaving);
    }
    Map.LocalSize = shown_before;
}

TEST_F(Team, RegroupingTakesTheTeamOutOfActionToItsCentre) {
    TeamTypeClass* type = Type("TTBACK", 6);
    type->Reinforce = true;
    TeamClass* team = new TeamClass(type, Own, nullptr);
    // Called on an empty team first, to show that Regroup copes with having no member to gather
    // around.
    team->Regroup();
    EXPECT_EQ(team->Zone, nullptr) << "no members";
    UnitClass* member = Car(nullptr, Cell_Centre(Cell{short(8), short(8)}));
    member->IsOnMap = true;
    member->TeamJoined = true;
    ASSERT_TRUE(team->AddMember(member, false));
    ASSERT_TRUE(team->AddMember(Car(nullptr, Cell_Centre(Cell{short(8), short(8)})), false));
    // The team is put in action on step 0 by hand so that the tick has something to undo. Falling
    // under strength takes it out of action and sets the script back to before its first step, so
    // the script starts over once the team has recovered.
    team->IsInAction = true;
    team->Script->CurrentMission = 0;
    team->IsAltered = true;
    team->AI();
    EXPECT_FALSE(team->IsInAction) << "2 of 6 is under strength";
    EXPECT_EQ(team->Script->CurrentMission, -1);
    // No unarmed building of the house: the team falls back on its centre's cell.
    EXPECT_EQ(team->ArchiveTarget, static_cast<AbstractClass*>(&Map[Cell{short(8), short(8)}]));
}

// The retreat goes to the leader's safety point beyond the nearest unarmed building of the house,
// worked out by hand: from the centre at (8,8) to a post at (20,8) the team faces east, so the
// search starts two cells south-west of the post, at (18,10), and walks north: (18,9) is free.
TEST_F(Team, RegroupingRetreatsToTheSafetyPointBeyondAnUnarmedBuilding) {
    TeamTypeClass* type = Type("TTSAFE", 6);
    type->Reinforce = true;
    BuildingTypeClass* post = new BuildingTypeClass("DSAFEPOST");
    BuildingTypeClass* tower = new BuildingTypeClass("DSAFEGUN");
    tower->GetWeapon(0).WeaponType = new WeaponTypeClass("DSAFEGUNW");
    // Makes a building by setting its fields, without placing it through the game.
    auto building = [&](BuildingTypeClass* kind, Cell const& cell) {
        BuildingClass* made = new BuildingClass(kind, Own);
        made->Location = Cell_Centre(cell);
        made->IsInLimbo = false;
        made->Strength = 100;
        // The search for shelter goes by the house's own list of buildings. The building is added
        // when ID finds it missing, so it cannot end up in the list twice.
        if (Own->Buildings.ID(made) < 0) Own->Buildings.Add(made);
        return made;
    };
    // An armed tower nearer the team is no shelter.
    BuildingClass* gun = building(tower, Cell{short(10), short(8)});
    BuildingClass* shelter = building(post, Cell{short(20), short(8)});
    TeamClass* team = new TeamClass(type, Own, nullptr);
    for (int i = 0; i < 2; i++) {
        UnitClass* member = Car(nullptr, Cell_Centre(Cell{short(8), short(8)}));
        member->IsOnMap = true;
        member->TeamJoined = true;
        ASSERT_TRUE(team->AddMember(member, false));
    }
    team->IsInAction = true;
    team->Regroup();
    EXPECT_FALSE(team->IsInAction);
    EXPECT_EQ(team->ArchiveTarget, static_cast<AbstractClass*>(&Map[Cell{short(18), short(9)}]));
    for (FootClass* at = team->Member; at != nullptr; at = at->TeamNext) {
        // The order may still be waiting in the queue or may already have been taken up, and
        // either counts as sent.
        EXPECT_EQ(at->Mission == MISSION_MOVE || at->MissionQueue == MISSION_MOVE, true);
        EXPECT_EQ(at->Destination, team->ArchiveTarget) << "sent on the retreat";
    }
    delete gun;
    delete shelter;
}

// The end of a team tells the AI triggers of its type how it did: a success raises the weight by
// the rules' success delta, a failure after one success keeps the track record's half (positive,
// so not taken) and adds the failure delta; a trigger whose first type is another is untouched.
TEST_F(Team, ATeamsEndMovesItsAITriggersWeight) {
    ::Rule->AITriggerSuccessWeightDelta = 5.0;
    ::Rule->AITriggerFailureWeightDelta = -3.0;
    ::Rule->AITriggerTrackRecordCoefficient = 1.0;
    TeamTypeClass* type = Type("TTLEARN", 1);
    TeamTypeClass* other = Type("TTOTHER", 1);
    AITriggerTypeClass* mine = new AITriggerTypeClass(nullptr);
    AITriggerTypeClass* second_only = new AITriggerTypeClass(nullptr);
    // Both start in the middle of a range from 0 to 100, so 55 and 52 are reached without the
    // limits coming into it.
    for (AITriggerTypeClass* trigger : {mine, second_only}) {
        trigger->Weight = 50.0;
        trigger->MinWeight = 0.0;
        trigger->MaxWeight = 100.0;
    }
    mine->FirstTeamType = type;
    second_only->FirstTeamType = other;
    // The ending team's type is put in second place here, to show that a trigger learns from its
    // first team type alone.
    second_only->SecondTeamType = type;
    TeamClass* winner = new TeamClass(type, Own, nullptr);
    winner->IsSuccess = true;
    // Deletion is the moment of judgement, and IsSuccess decides which way it goes: 50 plus 5
    // makes 55, with one try and one success counted.
    delete winner;
    EXPECT_DOUBLE_EQ(mine->Weight, 55.0);
    EXPECT_EQ(mine->SuccessCount, 1);
    EXPECT_EQ(mine->TryCount, 1);
    // Disbanded by its tick, empty once activated: a failure.
    TeamClass* loser = new TeamClass(type, Own, nullptr);
    // An empty team that was once activated is disbanded by its next tick, unlike the never
    // activated one that waits in the normal game. IsSuccess was not set, so the weight goes from
    // 55 down by 3 to 52 and just the tries go up.
    loser->IsActivated = true;
    loser->IsAltered = false;
    loser->AI();
    EXPECT_EQ(::Teams.Count(), 0);
    EXPECT_DOUBLE_EQ(mine->Weight, 52.0);
    EXPECT_EQ(mine->SuccessCount, 1);
    EXPECT_EQ(mine->TryCount, 2);
    EXPECT_DOUBLE_EQ(second_only->Weight, 50.0);
    EXPECT_EQ(second_only->TryCount, 0);
    delete mine;
    delete second_only;
}

// The minimum-defence rule reads the count the live base-defence teams keep: a trigger is held
// back until the house has raised enough of them, and again once one of them is gone.
TEST_F(Team, TheLiveDefenceTeamsGateTheMinimumDefenceRule) {
    ::Rule->UseMinDefenseRule = true;
    ::Rule->MinimumAIDefensiveTeams.Clear();
    // All three entries ask for the same two teams, so the result does not hang on which of them
    // the house's difficulty picks.
    for (int n : {2, 2, 2}) ::Rule->MinimumAIDefensiveTeams.Add(n);
    Own->Difficulty = DIFF_NORMAL;
    Own->BaseDefenseTeamCount = 0;
    TeamTypeClass* defence = Type("TTWALL", 1);
    defence->IsBaseDefense = true;
    TeamTypeClass* raid = Type("TTRAID", 0);
    AITriggerTypeClass* trigger = new AITriggerTypeClass(nullptr);
    // These settings leave the minimum-defence rule as the one thing in the way: the same trigger
    // passes as soon as the second defence team exists, so the refusals before and after come from
    // the count.
    trigger->IsEnabled = true;
    trigger->OwnerKind = 2;
    trigger->ConditionType = -1;
    trigger->FirstTeamType = raid;
    HouseClass* rival = Houses[1];
    TeamClass* first = new TeamClass(defence, Own, nullptr);
    EXPECT_FALSE(trigger->ConditionMet(Own, rival, false)) << "one defence team of two";
    TeamClass* second = new TeamClass(defence, Own, nullptr);
    EXPECT_EQ(Own->BaseDefenseTeamCount, 2);
    EXPECT_TRUE(trigger->ConditionMet(Own, rival, false));
    // The count falls from 2 to 1 on deletion and the next query sees it at once, so the gate
    // closes again without a tick in between.
    delete first;
    EXPECT_FALSE(trigger->ConditionMet(Own, rival, false));
    delete second;
    EXPECT_EQ(Own->BaseDefenseTeamCount, 0);
    ::Rule->UseMinDefenseRule = false;
    delete trigger;
}

// Post_Load_Game checks the pointers of the live teams after a load. Damaged ones are forged here
// by hand, without a stream: a pointer to an object of the wrong kind is emptied, and the member
// list is cut at the first link that does not belong.
TEST_F(Team, ALoadedTeamKeepsOnlyPointersOfTheirKindAndAFiniteMemberList) {
    TeamTypeClass* type = Type("TTFORGE", 3);
    TeamClass* team = new TeamClass(type, Own, nullptr);
    UnitClass* stranger = Car();
    ASSERT_TRUE(team->AddMember(Car(), false));
    ASSERT_TRUE(team->AddMember(Car(), false));
    // The last to join is the head, so a is the second vehicle added and b the first, with nothing
    // after b.
    FootClass* const a = team->Member;
    ASSERT_NE(a, nullptr);
    FootClass* const b = a->TeamNext;
    ASSERT_NE(b, nullptr);
    ScriptClass* const script = team->Script;
    // A forged image: the type and the house name units, the tag a house, and the list runs round.
    team->Class = reinterpret_cast<TeamTypeClass const*>(stranger);
    team->House = reinterpret_cast<HouseClass*>(stranger);
    team->Tag = reinterpret_cast<TagClass*>(Own);
    team->ScoutedHouse = stranger;
    // The list now runs a, b, a and so on without end, and any walk that waits for a null would
    // never finish.
    b->TeamNext = a;
    team->ClosestMember = stranger;
    TeamClass::Post_Load_Game();
    EXPECT_EQ(team->Class, nullptr);
    EXPECT_EQ(team->House, nullptr);
    EXPECT_EQ(team->Tag, nullptr);
    EXPECT_EQ(team->ScoutedHouse, nullptr);
    EXPECT_EQ(team->Script, script) << "of its kind";
    ASSERT_NE(script, nullptr);
    ScriptTypeClass* const lines = script->Type;
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->Fetch_RTTI(), RTTI_SCRIPTTYPE);
    EXPECT_EQ(script->Type, lines) << "a script type stays";
    // The script's type names a team type: its lines would be read out of the team type.
    script->Type = reinterpret_cast<ScriptTypeClass*>(type);
    TeamClass::Post_Load_Game();
    EXPECT_EQ(script->Type, nullptr);
    // With its type gone the script has to answer without reading any lines, and says that no
    // steps are left.
    EXPECT_FALSE(script->Has_Missions_Remaining());
    // The real type is put back so that the following checks start from a sound script.
    script->Type = lines;
    EXPECT_EQ(team->Member, a);
    EXPECT_EQ(a->TeamNext, b);
    EXPECT_EQ(b->TeamNext, nullptr) << "cut where it came round";
    // A running team keeps its last nearest member after it leaves, until the next count: a live
    // foot object stays; one of another kind goes.
    EXPECT_EQ(team->ClosestMember, stranger) << "a live foot object";
    team->ClosestMember = reinterpret_cast<FootClass*>(Own);
    TeamClass::Post_Load_Game();
    EXPECT_EQ(team->ClosestMember, nullptr) << "a house";
    // A member naming another team, or a tag in the list, ends it there.
    TeamClass* other = new TeamClass(type, Own, nullptr);
    // A member has to name the team whose list it is in. Since b now names another team, the list
    // ends at a, although b is a perfectly live vehicle.
    b->Team = other;
    TeamClass::Post_Load_Game();
    EXPECT_EQ(a->TeamNext, nullptr);
    a->TeamNext = reinterpret_cast<FootClass*>(Own);
    TeamClass::Post_Load_Game();
    EXPECT_EQ(a->TeamNext, nullptr);
    // The test undoes its forgeries before TearDown deletes the teams: b is no longer in any list
    // but still names the other team, and the type and house were emptied above although deleting
    // the team relies on them for its counts.
    b->Team = nullptr;
    team->Class = type;
    team->House = Own;
}

using TeamLeaving = TagWorld;

// Runs the same course twice, once with the team marked as leaving the map and once without, so
// that the mark alone explains whether the event springs.
TEST_F(TeamLeaving, ATeamLeavingTheMapSpringsEvent23WhenItsLastMemberGoes) {
    for (bool leaving : {true, false}) {
        SCOPED_TRACE(leaving);
        // Firings and listed tags from the first round would otherwise be counted in the second,
        // which expects none.
        FiredActions.clear();
        LogicTags.Clear();
        // The event names the team's type: a team of another type leaving springs it for nothing.
        TeamTypeClass* type = TeamTypeClass::Find_Or_Make("TTLEAVE");
        TeamTypeClass* other = TeamTypeClass::Find_Or_Make("TTSTAY");
        Load(std::string("[Triggers]\nT23=DemoHouse,<none>,T23,0,1,1,1,0\n[Events]\nT23=1,23,1,TTLEAVE\n"
                         "[Actions]\nT23=1,92,0,0,0,0,0,0,A\n[Tags]\nL23=2,Leave,T23\n"));
        TagClass::Enter_Lists();
        ASSERT_EQ(LogicTags.Count(), 1);
        TeamClass* stranger = new TeamClass(other, Houses[0], nullptr);
        // The flags stand in for a team that has marched off the map. It has no members and was
        // activated, so a single tick disbands it, and that is when the event is tested.
        stranger->IsInAction = true;
        stranger->IsActivated = true;
        stranger->IsLeavingMap = true;
        stranger->IsAltered = false;
        stranger->AI();
        EXPECT_TRUE(Fired_Frames(TriggerTypeClass::From_Name("T23")).empty()) << "a team of another type";
        TeamClass* team = new TeamClass(type, Houses[0], nullptr);
        team->IsInAction = true;
        team->IsActivated = true;
        team->IsLeavingMap = leaving;
        team->IsAltered = false;
        team->AI();
        EXPECT_EQ(::Teams.Count(), 0);
        EXPECT_EQ(Fired_Frames(TriggerTypeClass::From_Name("T23")).size(), leaving ? 1u : 0u);
        while (TeamTypes.Count() > 0) delete TeamTypes[TeamTypes.Count() - 1];
        // Each round loads its triggers and tags again under the same names, so what this round
        // made has to be gone before the next one starts.
        tag_springs::Delete_Made();
        Process_Deferred_Deletion();
    }
}

// Four teams in different states are written to one stream and read back twice: once with the
// objects they point to registered for the pointer fix-up, and once without. Text and checksums
// are taken before saving and compared with those of the loaded copies.
TEST_F(Team, SavedAndLoadedInEveryStateTheFieldsAndChecksumsAreEqual) {
    Frame = 10;
    // Suspended by an attack on the base, before the others are made.
    TeamTypeClass* low = Type("TTSUSPEND", 2);
    low->Priority = 1;
    TeamClass* suspended = new TeamClass(low, Own, nullptr);
    ASSERT_TRUE(suspended->AddMember(Car(), false));
    ::Rule->SuspendDelay = 2.0;
    TeamClass::Suspend_Teams(5, Own);
    // Gathering: one of three.
    TeamClass* gathering = new TeamClass(Type("TTGATHER", 3), Own, nullptr);
    ASSERT_TRUE(gathering->AddMember(Car(), false));
    gathering->AI();
    // A running timer and a cell as the centre give the saved image values other than the
    // defaults. Set at frame 10, the timer has 270 left at frame 40.
    gathering->GuardTimer = 300;
    gathering->Zone = &Map[Cell{short(5), short(5)}];
    // In action on its first step, heading for a cell.
    TeamClass* acting = new TeamClass(Type("TTACT", 1, 0, 2), Own, nullptr);
    ASSERT_TRUE(acting->AddMember(Car(), false));
    // Two ticks are needed: the first activates and gathers the team, the second begins its first
    // step.
    acting->AI();
    acting->AI();
    acting->Assign_Mission_Target(&Map[Cell{short(9), short(9)}]);
    // Hit while gathering: regrouping and under attack.
    TeamClass* regrouping = new TeamClass(Type("TTREGROUP", 2, 1), Own, nullptr);
    ASSERT_TRUE(regrouping->AddMember(Car(), false));
    ASSERT_TRUE(regrouping->AddMember(Soldier(), false));
    regrouping->Took_Damage(regrouping->Member, ResultType(1), Car(Houses[1]));
    // The clock moves on before saving so that the timers are caught part of the way through. It
    // then stays at 40, because the texts hold time remaining and have to be compared at the same
    // frame.
    Frame = 40;
    // The order matters: the loaded teams are matched to these by index, and the check at the end
    // takes entry 1 for the acting team.
    TeamClass* const originals[] = {gathering, acting, regrouping, suspended};
    EXPECT_FALSE(gathering->IsInAction);
    EXPECT_TRUE(acting->IsInAction);
    EXPECT_EQ(acting->Target, static_cast<AbstractClass*>(&Map[Cell{short(9), short(9)}]));
    EXPECT_TRUE(regrouping->IsRegrouping && regrouping->IsUnderAttack);
    EXPECT_TRUE(suspended->IsSuspended);
    EXPECT_EQ(suspended->SuspendTimer.Value(), 1800 - 30);

    std::vector<unsigned> crcs;
    std::vector<std::string> fields;
    tv2test::MemoryStream stream;
    for (TeamClass* team : originals) {
        crcs.push_back(Team_CRC(team));
        fields.push_back(Fields(team));
        ASSERT_EQ(team->Save(&stream, FALSE), S_OK);
    }

    for (bool announced : {true, false}) {
        SCOPED_TRACE(announced);
        // Both tables are emptied for each round. Registrations left from the first would resolve
        // the pointers in the second, which expects them to stay null.
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        // The things the teams name stay where they are; unannounced, each comes back null.
        if (announced) {
            for (TeamClass* team : originals) {
                for (AbstractClass* thing :
                     {static_cast<AbstractClass*>(const_cast<TeamTypeClass*>(team->Class)),
                      static_cast<AbstractClass*>(team->Script), static_cast<AbstractClass*>(team->House),
                      team->Zone, static_cast<AbstractClass*>(team->ClosestMember), team->Target,
                      team->ArchiveTarget, static_cast<AbstractClass*>(team->Member)})
                    if (thing != nullptr) Swizzler.Here_I_Am(LONGLONG(uintptr_t(thing)), thing);
            }
        }
        // Each round gets its own stream over the same bytes, so it reads from the start.
        tv2test::MemoryStream in(stream.bytes());
        std::vector<TeamClass*> loaded;
        for (size_t i = 0; i < 4; i++) {
            loaded.push_back(new TeamClass(nullptr, nullptr, nullptr));
            ASSERT_EQ(loaded.back()->Load(&in), S_OK) << i;
        }
        // The teams lie one after another in the stream, so each load must take exactly what its
        // save wrote. Ending at the last byte shows that none read too little or too much.
        EXPECT_EQ(in.position(), stream.bytes().size());
        // Loading leaves the pointers as requests, and this call settles them. It has to come
        // after the loads and before any pointer is looked at.
        Swizzler.Process_Tables();
        for (size_t i = 0; i < 4; i++) {
            SCOPED_TRACE(i);
            TeamClass* const team = loaded[i];
            EXPECT_NE(team->Fetch_Serial(), originals[i]->Fetch_Serial()) << "a team of its own";
            if (announced) {
                EXPECT_EQ(Fields(team), fields[i]);
                EXPECT_EQ(Team_CRC(team), crcs[i]);
            } else {
                for (void const* p :
                     {static_cast<void const*>(team->Class), static_cast<void const*>(team->Script),
                      static_cast<void const*>(team->House), static_cast<void const*>(team->Zone),
                      static_cast<void const*>(team->Target), static_cast<void const*>(team->ArchiveTarget),
                      static_cast<void const*>(team->Member)})
                    EXPECT_EQ(p, nullptr);
                // Plain values do not pass through the pointer fix-up, so they survive even when
                // no pointer can be settled.
                EXPECT_EQ(team->Total, originals[i]->Total);
            }
            CLSID id;
            EXPECT_EQ(team->GetClassID(&id), S_OK);
            EXPECT_EQ(std::memcmp(&id, &CLSID_TeamClass, sizeof id), 0);
            EXPECT_EQ(team->GetClassID(nullptr), E_POINTER);
        }
        for (TeamClass* team : loaded) Drop_Loaded(team);
    }
    // The run goes on from the originals, which the loads did not touch.
    EXPECT_EQ(Team_CRC(acting), crcs[1]);
    // The four originals remain and the eight loaded copies are gone from the list.
    EXPECT_EQ(::Teams.Count(), 4);
}

// The first half shows which fields feed the checksum by changing one at a time and setting it
// back. The second half takes away, one after another, everything the team points to.
TEST_F(Team, TheChecksumFollowsTheStateAndWhatGoesIsLetGo) {
    TeamTypeClass* type = Type("TTCRC", 2);
    TeamClass* team = new TeamClass(type, Own, nullptr);
    unsigned const empty = Team_CRC(team);
    UnitClass* car = Car();
    ASSERT_TRUE(team->AddMember(car, false));
    unsigned const one = Team_CRC(team);
    EXPECT_NE(one, empty);
    team->IsSuspended = true;
    EXPECT_NE(Team_CRC(team), one) << "the suspended flag counts";
    team->IsSuspended = false;
    team->IsSuccess = true;
    EXPECT_EQ(Team_CRC(team), one) << "the success flag does not";
    team->IsSuccess = false;
    // The force has a single line, so slot 5 belongs to none, and it still goes into the checksum.
    team->Quantity[5] = 1;
    EXPECT_NE(Team_CRC(team), one) << "every quantity counts";
    team->Quantity[5] = 0;
    EXPECT_EQ(team->Fetch_RTTI(), RTTI_TEAM);
    EXPECT_EQ(team->Fetch_Object_Size(), int(sizeof(TeamClass)));

    // The house, the script and the type go: the team lets go of each; without them its next
    // tick disbands it.
    team->Target = car;
    delete car;
    EXPECT_EQ(team->Target, nullptr);
    EXPECT_EQ(team->Member, nullptr);
    EXPECT_EQ(team->Total, 0);
    ScriptClass* const script = team->Script;
    // Detaching makes the team forget the script without deleting it, so the test still owns the
    // pointer it kept and deletes it itself afterwards.
    team->Detach(script, true);
    EXPECT_EQ(team->Script, nullptr);
    delete script;
    team->Detach(type, true);
    EXPECT_EQ(team->Class, nullptr);
    team->Detach(Own, true);
    EXPECT_EQ(team->House, nullptr);
    // The tick has to manage without a type, script or house, and ends by deleting the team.
    team->AI();
    EXPECT_EQ(::Teams.Count(), 0);
}

} // namespace team_test
