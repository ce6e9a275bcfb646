// Orders given in planning mode becoming plan steps, the planning events, the commit and the walk,
// on a small flat map of two houses. Each case runs twice from the same event stream, once with
// each house as the local player, and the two runs' plans must agree after every frame; the
// invariants are checked after every event.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/planning.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "objects/abstract.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "sound/voc.h"
#include "tests/fixtures/game_sound.h"
#include "tests/engine/input/planning_check.h"
#include "tests/engine/input/planning_texts.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace planning_orders_test {

// The cases' cells lie in the middle of the map's diamond.
Cell At(int x, int y) {
    // Shifting both axes by 20 makes At(5, 5) the map cell (25, 25) and At(30, 30) the cell (50,
    // 50). The cases write the small numbers throughout.
    return Cell(x + 20, y + 20);
}

// The centre of a cell on the flat map, as an order point.
Coord Centre(int x, int y) {
    // A cell is 256 units wide, so 128 more reaches its middle: Centre(10, 10) is (30 * 256 +
    // 128), or 7808, on both axes. The shift has to stay equal to the one in At, or a plan's
    // points would no longer match the cells that were ordered.
    return Coord((x + 20) * 256 + 128, (y + 20) * 256 + 128, 0);
}

// These four need only differ from one another. SetUp puts them into the rules and Heard counts
// each one apart.
constexpr int ADD_SOUND = 31;
constexpr int START_SOUND = 32;
constexpr int END_SOUND = 33;
constexpr int SCOLD_SOUND = 34;

// The command bar's side of the notices.
struct Sink : INoticeSink {
    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) override {
        // Code and value are packed into one number so that a single vector comparison checks both
        // and their order. Code 4551 with value 0 becomes 45510. Two different notices stay
        // distinct as long as the value is below 10.
        Notices.push_back(int(code) * 10 + int(value));
        return 1;
    }
    std::vector<int> Notices;
};

// The fixture keeps one set of rules, types and houses for a whole case, while units, queues and
// planning state are rebuilt by World for each run. Local says which run is under way and selects
// the entry of Shots that End_Frame fills.
class PlannedOrders : public testing::Test {
public:
    void SetUp() override {
        Clear_Rules_World();
        Rule = new RulesClass;
        Rule->AddPlanningModeCommandSound = ADD_SOUND;
        Rule->StartPlanningModeSound = START_SOUND;
        Rule->EndPlanningModeSound = END_SOUND;
        Rule->ScoldSound = SCOLD_SOUND;
        texts = std::make_unique<planning_texts::Texts>();
        // A fatal failure here leaves SetUp and skips the case's body, but googletest still runs
        // TearDown. The pointers and cookies declared below therefore start as null or zero.
        ASSERT_TRUE(texts->loaded);
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
        tv2test::Clear_Land();
        scenario.Start();
        // The unit types below name their locomotor by COM class id. The cookies filled in here
        // are kept so that TearDown can revoke the registrations.
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        gun = new WeaponTypeClass("PGUN");
        gun->Warhead = new WarheadTypeClass("PHEAD");
        gun->Damage = 20;
        Tank = new UnitTypeClass("DTANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 400;
        Tank->Speed = 6;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Truck = new UnitTypeClass("DTRUCK");
        Truck->SpeedType = SPEED_TRACK;
        Truck->Strength = 200;
        Truck->Speed = 6;
        Truck->Locomotor = LocomotionClass::CLSIDs::Drive;
        // Only the tank gets a weapon. That is what separates it from the truck when a closed loop
        // turns moves into attack moves.
        Tank->GetWeapon(0).WeaponType = gun;
        Gi = new InfantryTypeClass("DGI");
        Gi->Strength = 100;
        // The infantry type can deploy, which the last case relies on: a click on the selected
        // soldier itself then gives ACTION_SELF outside planning mode.
        Gi->Deployer = true;
        Houses_[0] = new HouseClass(new HouseTypeClass("Plainland"));
        Houses_[1] = new HouseClass(new HouseTypeClass("Rivalland"));
        // The cases write 0 and 1 as the house of an event and as the index of PlanningUnitCounts,
        // so the houses' own numbers must equal their places in this array.
        ASSERT_EQ(Houses_[0]->ID, 0);
        ASSERT_EQ(Houses_[1]->ID, 1);
    }
    void TearDown() override {
        // The units go first, while the houses that own them still exist. PlayerPtr is cleared
        // before the deletes because it points at one of the two houses.
        Clear_World();
        PlayerPtr = nullptr;
        // The sink of the mode case is a local of the test body. If an assertion leaves that body
        // early, its own detaching call is not reached, and this one drops the pointer.
        Planning_Set_Sink(nullptr);
        delete Houses_[0];
        delete Houses_[1];
        CoRevokeClassObject(DriveCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Clear_Rules_World();
        texts.reset();
    }

    // Planning state and selection are emptied while the units they refer to are still alive. The
    // two loops delete from the end of the lists and finish only because a deleted unit leaves its
    // list.
    void Clear_World() {
        Planning_Reset_State();
        CurrentObject.Clear();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        // U only borrows its pointers, and the loops above have just deleted the units. Emptying
        // it also makes the next run's first Tank_At U[0] again.
        U.clear();
        OutList.Clear();
        DoList.Clear();
        // Sounds and labels are dropped as well, so that the second run of Both counts from zero
        // and not on top of the first.
        tv2test::HeardSounds.Clear();
        planning_texts::Texts::Clear();
    }
    // A fresh world whose local player is house local.
    void World(int local) {
        Clear_World();
        Local = local;
        // Exactly one house becomes the human player's. This is the only difference between the
        // two runs of a case, so a plan that depends on it shows up in the comparison.
        for (int h = 0; h < 2; h++) {
            Houses_[h]->IsHuman = h == local;
            Houses_[h]->PlayerControl = h == local;
        }
        PlayerPtr = Houses_[local];
        // Both runs start at the same frame, which node ids and event stamps are taken from. A
        // node ordered in the first frame therefore has the id 100.
        Frame = 100;
    }
    // Units are stored in U in the order of the calls, so a case's first Tank_At is U[0]. Without
    // further arguments the unit is an armed tank of house 0.
    UnitClass* Tank_At(int x, int y, int house = 0, UnitTypeClass* type = nullptr) {
        auto* unit = new UnitClass(type != nullptr ? type : Tank, Houses_[house]);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0})) << x << "," << y;
        // Guard is the mission from which a commit starts a plan at once. A case that wants a busy
        // unit has to set another mission itself.
        unit->Set_Mission(MISSION_GUARD);
        U.push_back(unit);
        return unit;
    }
    // The order as planning mode sends it: frame stamped, planning byte 1.
    static EventClass Order(TechnoClass* techno, MissionType mission, TargetClass const& target,
                            TargetClass const& dest) {
        // The event carries the unit's own house. Cases that need a wrong sender overwrite ID
        // afterwards.
        EventClass event(techno->House->ID, TargetClass(techno), mission, target, dest, TargetClass());
        // The cases use three values of this byte: 1 adds the order to a plan, 0 is a direct order
        // that cancels the plan, and 2 marks a step which a plan hands out.
        event.EventData.MegaMission.IsPlanningEvent = 1;
        // The frame is part of the order's meaning: two tanks sent to one cell with the same frame
        // share a node, while the same cell a frame later gives a new node.
        event.Frame = Frame;
        return event;
    }
    static EventClass Move(TechnoClass* techno, int x, int y) {
        // A move puts its cell in the destination and leaves the target empty. Attacks and area
        // guards in the cases do the reverse.
        return Order(techno, MISSION_MOVE, TargetClass(), TargetClass(At(x, y)));
    }
    // A house of -1 is the record's 255, no house.
    static EventClass Connect(int house, TechnoClass* techno, TargetClass const& node) {
        EventClass event(0, EVENT_PLANCONNECT, TargetClass(techno), node);
        // The event is built for house 0 and the sender is written in afterwards, which lets -1
        // through: as a single byte it has the same bits as 255.
        event.ID = static_cast<signed char>(house);
        event.Frame = Frame;
        return event;
    }
    static EventClass Connect(TechnoClass* techno, int x, int y) {
        return Connect(techno->House->ID, techno, TargetClass(At(x, y)));
    }
    static EventClass Delete(int house, int x, int y) {
        // A node is named by the cell it lies on, not by a pointer or an index, so the event means
        // the same on every machine.
        EventClass event(0, EVENT_PLANNODEDELETE, TargetClass(At(x, y)));
        event.ID = static_cast<signed char>(house);
        event.Frame = Frame;
        return event;
    }
    static EventClass Commit(int house) {
        EventClass event(0, EVENT_PLANCOMMIT);
        event.ID = static_cast<signed char>(house);
        event.Frame = Frame;
        return event;
    }
    // Executed as the queue executes it on every machine.
    void Run(EventClass event) {
        // The event was passed by value, so a case may go on using or changing its own copy after
        // the run.
        event.Execute();
        // Both checkers return a text that is empty while the invariants hold, so a failure prints
        // what is broken. The expectations are not fatal and the script carries on.
        EXPECT_EQ(tv2test::Planning_Broken(), "") << "after event " << int(event.Type);
        EXPECT_EQ(tv2test::Planning_Counts_Broken(), "") << "after event " << int(event.Type);
    }
    // The end of the frame as the main loop runs it; the plans are kept for the comparison.
    void End_Frame() {
        Planning_Flush_Events();
        // Some notices come only with the end of the frame, such as the one for the sixteenth
        // node. Labels checked before and after this call can therefore differ.
        Planning_Update();
        EXPECT_EQ(tv2test::Planning_Broken(), "");
        EXPECT_EQ(tv2test::Planning_Counts_Broken(), "");
        // The picture is taken before the frame counter moves on, one for each End_Frame. Entry 0
        // belongs to frame 100, entry 1 to frame 101, and so on.
        Shots[Local].push_back(tv2test::Planning_Picture(U));
        Frame++;
    }
    // The case's script in both worlds, the local player's last; both must end with the same plans
    // after every frame.
    void Both(std::function<void()> const& make, std::function<void()> const& script) {
        Shots[0].clear();
        Shots[1].clear();
        for (int local : {1, 0}) {
            World(local);
            make();
            script();
        }
        // The sizes must agree before the loop, which indexes the second list by the length of the
        // first.
        ASSERT_EQ(Shots[0].size(), Shots[1].size());
        for (std::size_t i = 0; i < Shots[0].size(); i++)
            EXPECT_EQ(Shots[0][i], Shots[1][i]) << "frame " << i;
    }
    static std::vector<PlanningNodeClass*> Plan_Of(TechnoClass const* techno) {
        std::vector<PlanningNodeClass*> nodes;
        // A unit without a token and one whose token has no nodes both give an empty vector, so
        // the cases need not tell them apart.
        if (PlanningTokenClass const* token = techno->PlanningToken) {
            for (int i = 0; i < token->Node_Count(); i++) nodes.push_back(token->Nodes[i]);
        }
        return nodes;
    }
    static std::vector<Coord> Points_Of(TechnoClass const* techno) {
        std::vector<Coord> points;
        // Points are what most cases compare: where each node lies, in the order of the plan. For
        // a node aimed at a unit this is the unit's own position.
        for (PlanningNodeClass* node : Plan_Of(techno)) points.push_back(node->Lead_Coord());
        return points;
    }
    static std::vector<TechnoClass*> Members(PlanningNodeClass const* node) {
        std::vector<TechnoClass*> owners;
        for (int i = 0; i < node->Get_Count(); i++) owners.push_back(node->Member_Owner(i));
        return owners;
    }
    static std::vector<std::string> Labels() { return planning_texts::Texts::Labels(); }
    static int Heard(int sound) { return tv2test::HeardSounds.Count(sound); }
    // A three-node plan of the techno along row y from x, in three frames.
    void Row(TechnoClass* techno, int x, int y, int count = 3) {
        for (int i = 0; i < count; i++) {
            Run(Move(techno, x + 2 * i, y));
            End_Frame();
        }
    }

    std::unique_ptr<planning_texts::Texts> texts;
    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    WeaponTypeClass* gun = nullptr;
    UnitTypeClass* Tank = nullptr;
    UnitTypeClass* Truck = nullptr;
    InfantryTypeClass* Gi = nullptr;
    // Null until SetUp makes them, so that TearDown can delete them even if SetUp stopped early.
    HouseClass* Houses_[2] = {};
    // The case's units by order of creation, not owned. A case that deletes a unit must null its
    // entry before the next End_Frame, which draws all of U.
    std::vector<TechnoClass*> U;
    int Local = 0;
    std::vector<std::string> Shots[2];
};

// ---- Orders ----

TEST_F(PlannedOrders, OrdersOfOneFrameShareANodeALaterFrameMakesAnotherAndAGroupMovesOn) {
    // The commas are operators, which evaluate left to right, so the units get their places in U
    // in the order written. The third tank belongs to the other house and receives no order; it
    // must end without a plan.
    Both([&] { Tank_At(5, 5), Tank_At(6, 5), Tank_At(30, 30, 1); },
         [&] {
             // Two tanks sent to one place in one frame: one node, both its members.
             Run(Move(U[0], 10, 10));
             Run(Move(U[1], 10, 10));
             End_Frame();
             ASSERT_EQ(PlanningNodeClass::Array.Count(), 1);
             PlanningNodeClass* const first = PlanningNodeClass::Array[0];
             EXPECT_EQ(Members(first), (std::vector<TechnoClass*>{U[0], U[1]}));
             // The id equals the frame of the orders that made the node, 100 here and 101 for the
             // next.
             EXPECT_EQ(first->Get_Id(), 100);
             // The same place a frame later: a second node, and both tanks take it.
             Run(Move(U[0], 10, 10));
             End_Frame();
             ASSERT_EQ(PlanningNodeClass::Array.Count(), 2);
             // Only the first tank was ordered. The second comes along because the two shared the
             // last node of their plans.
             PlanningNodeClass* const second = PlanningNodeClass::Array[1];
             EXPECT_EQ(second->Get_Id(), 101);
             EXPECT_EQ(Members(second), (std::vector<TechnoClass*>{U[0], U[1]}));
             // Ordering one of the group takes the whole group on.
             Run(Move(U[1], 14, 10));
             End_Frame();
             for (TechnoClass* tank : {U[0], U[1]})
                 EXPECT_EQ(Points_Of(tank),
                           (std::vector<Coord>{Centre(10, 10), Centre(10, 10), Centre(14, 10)}));
             PlanningNodeClass* const third = PlanningNodeClass::Array[2];
             EXPECT_EQ(Members(third), (std::vector<TechnoClass*>{U[0], U[1]}));
             // Each member keeps its own order: its own Whom.
             EXPECT_EQ(third->Get_Event_For(U[0]).EventData.MegaMission.Whom.As_Target().As_Techno(), U[0]);
             // This counts units with a plan and not nodes: two tanks with three nodes each make
             // 2.
             EXPECT_EQ(PlanningUnitCounts[0], 2);
             EXPECT_EQ(PlanningTokenClass::Technos.Count(), 2);
             // Having no token and having an empty one are both accepted as having no plan.
             EXPECT_EQ(U[2]->PlanningToken == nullptr || U[2]->PlanningToken->Node_Count() == 0, true);
             // Heard on the local machine only, once per order taken.
             EXPECT_EQ(Heard(ADD_SOUND), Local == 0 ? 4 : 0);
             EXPECT_TRUE(Labels().empty());
         });
}

TEST_F(PlannedOrders, TheSixteenthNodeIsTakenWithANoticeAndTheSeventeenthRefused) {
    Both([&] { Tank_At(5, 5); },
         [&] {
             // Fifteen nodes, at x 2 to 16 of row 20, pass without a notice. The limit shows only
             // with the next one.
             for (int i = 0; i < 15; i++) {
                 Run(Move(U[0], 2 + i, 20));
                 End_Frame();
             }
             EXPECT_TRUE(Labels().empty());
             Run(Move(U[0], 2, 22));
             EXPECT_EQ(Plan_Of(U[0]).size(), 16u);
             // The sixteenth node is already in the plan but nothing has been said yet. Its notice
             // waits for the end of the frame.
             EXPECT_TRUE(Labels().empty());
             End_Frame();
             std::vector<std::string> const notice{"MSG:NodeMaximum"};
             EXPECT_EQ(Labels(), Local == 0 ? notice : std::vector<std::string>{});
             // This refusal is immediate: the second label is there before End_Frame, and the plan
             // still has sixteen nodes.
             Run(Move(U[0], 4, 22));
             EXPECT_EQ(Plan_Of(U[0]).size(), 16u);
             std::vector<std::string> const both{"MSG:NodeMaximum", "MSG:NodeMaximum"};
             EXPECT_EQ(Labels(), Local == 0 ? both : std::vector<std::string>{});
             End_Frame();
             // Sixteen and not seventeen: the refused order makes no add sound.
             EXPECT_EQ(Heard(ADD_SOUND), Local == 0 ? 16 : 0);
             // The end of the frame's notice and the refusal in the next frame are each heard.
             EXPECT_EQ(Heard(SCOLD_SOUND), Local == 0 ? 2 : 0);
         });
}

TEST_F(PlannedOrders, NothingFollowsAnEnterAndOnlyAMoveFollowsAContinualOrder) {
    Both([&] { Tank_At(5, 5), Tank_At(8, 5), Tank_At(5, 15), Tank_At(8, 15), Tank_At(12, 15); },
         [&] {
             // Enter: noticed at the end of its frame, and the next order refused at once.
             Run(Move(U[0], 10, 10));
             // Given in the same frame as the move but for another place, so it becomes a second
             // node and does not join the first.
             Run(Order(U[0], MISSION_ENTER, TargetClass(), TargetClass(U[1])));
             EXPECT_EQ(Points_Of(U[0]), (std::vector<Coord>{Centre(10, 10), U[1]->As_Coord()}));
             End_Frame();
             Run(Move(U[0], 12, 12));
             EXPECT_EQ(Plan_Of(U[0]).size(), 2u);
             std::vector<std::string> const terminating{"MSG:PostTerminatingCommand",
                                                        "MSG:PostTerminatingCommand"};
             // The first text comes from the end of the enter's frame, the second from the move
             // refused after it.
             EXPECT_EQ(Labels(), Local == 0 ? terminating : std::vector<std::string>{});
             End_Frame();

             // An attack on a cell, and an area guard on a cell, never end.
             planning_texts::Texts::Clear();
             Run(Order(U[2], MISSION_ATTACK, TargetClass(At(20, 20)), TargetClass()));
             End_Frame();
             // The attack's notice at the end of its frame is removed here, so that the list
             // checked below begins with the refusal of the move.
             planning_texts::Texts::Clear();
             Run(Move(U[2], 22, 22));
             EXPECT_EQ(Plan_Of(U[2]).size(), 1u);
             // A frame shows one refusal: the guard's notice comes in a frame of its own.
             End_Frame();
             Run(Order(U[3], MISSION_GUARD_AREA, TargetClass(At(20, 24)), TargetClass()));
             End_Frame();
             EXPECT_EQ(Plan_Of(U[3]).size(), 1u);
             Run(Move(U[3], 22, 22));
             EXPECT_EQ(Plan_Of(U[3]).size(), 1u);
             std::vector<std::string> const continual{
                 "MSG:PostContinualCommand", "MSG:PostTerminatingCommand", "MSG:PostContinualCommand"};
             // In order: the move refused after the attack, the notice at the end of the area
             // guard's frame, and the move refused after the guard. The guard's own notice uses
             // the terminating text, while the refusal uses the continual one.
             EXPECT_EQ(Labels(), Local == 0 ? continual : std::vector<std::string>{});
             // Clearing the texts does not clear the sounds, so this covers the whole case: two
             // each for the enter, the attack and the area guard. The attack's notice is counted
             // although its label was removed above.
             EXPECT_EQ(Heard(SCOLD_SOUND), Local == 0 ? 6 : 0);
             End_Frame();

             // An area guard without a target, or on the unit's own cell, is dropped unsaid.
             planning_texts::Texts::Clear();
             Run(Order(U[4], MISSION_GUARD_AREA, TargetClass(), TargetClass(At(30, 30))));
             // The target is the cell on which this tank was placed, so the order would keep it
             // where it is.
             Run(Order(U[4], MISSION_GUARD_AREA, TargetClass(At(12, 15)), TargetClass()));
             End_Frame();
             EXPECT_TRUE(Plan_Of(U[4]).empty());
             EXPECT_TRUE(Labels().empty());
             // A destination does not help: for an area guard only the target counts, and it is
             // empty here.
             EXPECT_EQ(Planning_Order_Kind(
                           U[4], Order(U[4], MISSION_GUARD_AREA, TargetClass(), TargetClass(At(3, 3)))),
                       PLANORDER_REFUSED);
         });
}

TEST_F(PlannedOrders, APlanThatLoopsTakesNoOrder) {
    Both([&] { Tank_At(5, 5); },
         [&] {
             Row(U[0], 10, 10);
             // The connect names the unit's own first node, which closes its plan into a loop from
             // the last node back to that one.
             Run(Connect(U[0], 10, 10));
             End_Frame();
             PlanningTokenClass const* const token = U[0]->PlanningToken;
             // The loop start is an index into the plan and the count is the number of nodes in
             // the round: start 0 and count 3 here. A start of -1 means the plan is open.
             EXPECT_EQ(token->Get_Loop_Start(), 0);
             EXPECT_EQ(token->Get_Loop_Count(), 3);
             planning_texts::Texts::Clear();
             Run(Move(U[0], 20, 20));
             EXPECT_EQ(Plan_Of(U[0]).size(), 3u);
             EXPECT_EQ(Labels(),
                       Local == 0 ? std::vector<std::string>{"MSG:PostLoop"} : std::vector<std::string>{});
             End_Frame();
         });
}

// This case needs no fixture: the predicates must answer without a world and, where a unit is
// asked for, with a null one.
TEST(PlanningOrderKinds, TheStopTypesAreNeverPlanned) {
    for (EventType type : {EVENT_IDLE, EVENT_SCATTER, EVENT_DEPLOY}) {
        EventClass event(0, type, TargetClass());
        EXPECT_TRUE(Planning_Stop_Type(type));
        EXPECT_EQ(Planning_Order_Kind(nullptr, event), PLANORDER_REFUSED) << int(type);
    }
    EXPECT_FALSE(Planning_Stop_Type(EVENT_MEGAMISSION));
    EXPECT_TRUE(Planning_Terminal_Mission(MISSION_CAPTURE));
    EXPECT_TRUE(Planning_Terminal_Mission(MISSION_EATEN));
    EXPECT_FALSE(Planning_Terminal_Mission(MISSION_MOVE));
    EventTarget const none{0, 0};
    EventTarget const cell = EventTarget::From(TargetClass(At(3, 4)));
    // An area guard counts as a cell mission even without a target, an attack only when its target
    // is a cell, and a move not even then.
    EXPECT_TRUE(Planning_Cell_Mission(MISSION_GUARD_AREA, none));
    EXPECT_FALSE(Planning_Cell_Mission(MISSION_ATTACK, none));
    EXPECT_TRUE(Planning_Cell_Mission(MISSION_ATTACK, cell));
    EXPECT_FALSE(Planning_Cell_Mission(MISSION_MOVE, cell));
    // Without a target an area guard has nowhere to go, and this must be decided without looking
    // at the unit.
    EXPECT_TRUE(Planning_Order_Stays_Put(nullptr, MISSION_GUARD_AREA, none));
    EXPECT_FALSE(Planning_Order_Stays_Put(nullptr, MISSION_GUARD_AREA, cell));
    EXPECT_TRUE(Planning_Same_Last_Node(nullptr, nullptr));
}

// ---- Joining and loops ----

TEST_F(PlannedOrders, JoiningAnOpenPlanTakesItsTail) {
    Both([&] { Tank_At(5, 5), Tank_At(5, 30); },
         [&] {
             Row(U[0], 10, 10);
             Run(Move(U[1], 4, 30));
             End_Frame();
             // The join names the middle node of the other plan. The tank keeps its own node at
             // (4, 30) and takes 12 and 14, but not 10, which lies before the joining point.
             Run(Connect(U[1], 12, 10));
             End_Frame();
             EXPECT_EQ(Points_Of(U[1]), (std::vector<Coord>{Centre(4, 30), Centre(12, 10), Centre(14, 10)}));
             EXPECT_EQ(U[1]->PlanningToken->Get_Loop_Start(), -1);
             // The flag is expected after a join even though the plan has no loop.
             EXPECT_TRUE(U[1]->PlanningToken->Is_Loop_New());
             // A node that is not there joins nothing.
             Run(Connect(U[1], 30, 30));
             End_Frame();
             EXPECT_EQ(Plan_Of(U[1]).size(), 3u);
         });
}

TEST_F(PlannedOrders, JoiningBeforeALoopCopiesItAndJoiningInsideRunsOnceRound) {
    Both([&] { Tank_At(5, 5), Tank_At(5, 30), Tank_At(30, 30); },
         [&] {
             // The lead: nodes at 10, 12, 14, 16 of row 10, looping from the second.
             Row(U[0], 10, 10, 4);
             Run(Connect(U[0], 12, 10));
             End_Frame();
             ASSERT_EQ(U[0]->PlanningToken->Get_Loop_Start(), 1);
             ASSERT_EQ(U[0]->PlanningToken->Get_Loop_Count(), 3);
             // These first nodes matter below: each tank keeps its own, which shifts the copied
             // loop by one place.
             Run(Move(U[1], 4, 30));
             Run(Move(U[2], 30, 28));
             End_Frame();
             // Before the loop: the whole tail and the loop as it is.
             Run(Connect(U[1], 10, 10));
             PlanningTokenClass const* const before = U[1]->PlanningToken;
             EXPECT_EQ(Points_Of(U[1]), (std::vector<Coord>{Centre(4, 30), Centre(10, 10), Centre(12, 10),
                                                            Centre(14, 10), Centre(16, 10)}));
             // The lead's loop starts at its index 1. The joining tank has one node of its own in
             // front, so the same node is now at index 2, and the count stays 3.
             EXPECT_EQ(before->Get_Loop_Start(), 2);
             EXPECT_EQ(before->Get_Loop_Count(), 3);
             // Inside the loop: from the node once round.
             Run(Connect(U[2], 14, 10));
             PlanningTokenClass const* const inside = U[2]->PlanningToken;
             EXPECT_EQ(Points_Of(U[2]),
                       (std::vector<Coord>{Centre(30, 28), Centre(14, 10), Centre(16, 10), Centre(12, 10)}));
             // Starting at 14, the round goes on to 16 and wraps to 12, so the tank's loop starts
             // right behind its own node. The lead's node at 10 lies outside the loop and is not
             // taken.
             EXPECT_EQ(inside->Get_Loop_Start(), 1);
             EXPECT_EQ(inside->Get_Loop_Count(), 3);
             End_Frame();
             // Index 1 here, and index 2 for the other tank, is the start of each one's own loop.
             // After the end of the frame the unit's membership there must be active.
             PlanningNodeClass const* const node = Plan_Of(U[2])[1];
             EXPECT_TRUE(node->Get_Member(U[2])->Get_Active());
             EXPECT_EQ(Plan_Of(U[1])[2]->Get_Member(U[1])->Get_Active(), true);
         });
}

TEST_F(PlannedOrders, ClosingALoopTurnsItsMovesIntoAttackMovesForAUnitThatAttacksOnTheMove) {
    Both([&] { Tank_At(5, 5), Tank_At(5, 30, 0, Truck); },
         [&] {
             for (TechnoClass* unit : {U[0], U[1]}) {
                 // Separate rows keep the two plans from sharing nodes.
                 int const y = unit == U[0] ? 10 : 30;
                 Row(unit, 10, y, 4);
                 Run(Connect(unit, 12, y));
                 End_Frame();
             }
             std::vector<PlanningNodeClass*> const tank = Plan_Of(U[0]);
             std::vector<PlanningNodeClass*> const truck = Plan_Of(U[1]);
             auto mission = [](PlanningNodeClass const* node, TechnoClass const* unit) {
                 return int(node->Get_Event_For(unit).EventData.MegaMission.Mission);
             };
             EXPECT_EQ(mission(tank[0], U[0]), MISSION_MOVE);
             // The loop starts at the second node, so the first stays a plain move: it is walked
             // once on the way in. The unarmed truck keeps all four of its moves.
             for (int i = 1; i < 4; i++) EXPECT_EQ(mission(tank[i], U[0]), MISSION_ATTACK_MOVE) << i;
             for (int i = 0; i < 4; i++) EXPECT_EQ(mission(truck[i], U[1]), MISSION_MOVE) << i;
         });
}

TEST_F(PlannedOrders, ALoopNeedsMoreThanTwoNodes) {
    Both([&] { Tank_At(5, 5); },
         [&] {
             Row(U[0], 10, 10);
             // Connecting 14 back to 12 would leave a round of only two nodes, so the plan stays
             // open. Connecting to 10 instead would give three and close it, as in the case for
             // orders after a loop.
             Run(Connect(U[0], 12, 10));
             End_Frame();
             EXPECT_EQ(U[0]->PlanningToken->Get_Loop_Start(), -1);
         });
}

// ---- Deleting a node ----

TEST_F(PlannedOrders, DeletingANodeOfALoopTakesItFromEveryMemberAndSelectsTheNextWrapping) {
    Both([&] { Tank_At(5, 5), Tank_At(6, 5); },
         [&] {
             Run(Move(U[0], 10, 10));
             Run(Move(U[1], 10, 10));
             End_Frame();
             // Sharing the node at (10, 10) made the tanks a group, so orders to the first give
             // the second the same four nodes: one and four make five each. The connect that
             // follows names only the first tank.
             Row(U[0], 12, 10, 4);
             Run(Connect(U[0], 12, 10));
             End_Frame();
             // Both tanks loop over 12, 14, 16, 18 from the second node.
             for (TechnoClass* tank : {U[0], U[1]}) ASSERT_EQ(Plan_Of(tank).size(), 5u);
             ASSERT_EQ(U[0]->PlanningToken->Get_Loop_Count(), 4);
             Run(Delete(0, 18, 10));
             for (TechnoClass* tank : {U[0], U[1]}) {
                 EXPECT_EQ(Points_Of(tank), (std::vector<Coord>{Centre(10, 10), Centre(12, 10),
                                                                Centre(14, 10), Centre(16, 10)}));
             }
             EXPECT_EQ(U[0]->PlanningToken->Get_Loop_Start(), 1);
             // The last of the four looping nodes is gone, so the count drops to 3. The start is
             // unchanged because the deleted node lay behind it.
             EXPECT_EQ(U[0]->PlanningToken->Get_Loop_Count(), 3);
             // After the last node comes the loop's start.
             PlanningNodeClass* const wrapped = Plan_Of(U[0])[1];
             // The selection is part of the local player's screen, so it moves only where house 0,
             // which sent the delete, is the local player.
             EXPECT_EQ(PlanningSelectedNode, Local == 0 ? wrapped : nullptr);
             // The first node had no edge in; the one after the deleted node was rebuilt.
             // Only the tank that closed the loop loops; the other's plan stays open.
             EXPECT_EQ(wrapped->LoopMemberCount, 1);
             EXPECT_EQ(U[1]->PlanningToken->Get_Loop_Start(), -1);
             End_Frame();
             // A loop of three loses its loop with any node.
             Run(Delete(0, 14, 10));
             EXPECT_EQ(U[1]->PlanningToken->Get_Loop_Start(), -1);
             EXPECT_EQ(Points_Of(U[1]), (std::vector<Coord>{Centre(10, 10), Centre(12, 10), Centre(16, 10)}));
             End_Frame();
         });
}

// ---- Refused events ----

TEST_F(PlannedOrders, EventsForAnotherHousesUnitOrNodeOrForNoHouseChangeNothing) {
    Both([&] { Tank_At(5, 5), Tank_At(5, 30, 1); },
         [&] {
             Row(U[0], 10, 10);
             Row(U[1], 10, 30);
             // Taken once both plans are complete. All the events below must leave this picture
             // exactly as it is.
             std::string const before = tv2test::Planning_Picture(U);
             testing::internal::CaptureStderr();
             EventClass foreign = Move(U[1], 20, 20);
             // Move filled in the owner, house 1. Overwriting it makes house 0 order a unit it
             // does not own.
             foreign.ID = 0;
             Run(foreign);
             // House 1 owns this unit, but the node at (12, 10) belongs to house 0's plan.
             Run(Connect(1, U[1], TargetClass(At(12, 10))));
             // The reverse: the node is in the unit's own plan, but the sender is not the unit's
             // house.
             Run(Connect(0, U[1], TargetClass(At(12, 30))));
             Run(Delete(1, 12, 10));
             EventClass nobody = Move(U[0], 20, 20);
             nobody.ID = -1;
             Run(nobody);
             Run(Connect(-1, U[0], TargetClass(At(10, 30))));
             Run(Delete(-1, 12, 10));
             Run(Commit(-1));
             // Nor does another house's direct order cancel a plan.
             EventClass cancel = Move(U[0], 20, 20);
             // With the byte at 0 this is a direct order, which would clear the plan if it came
             // from the unit's own house.
             cancel.EventData.MegaMission.IsPlanningEvent = 0;
             cancel.ID = 1;
             Run(cancel);
             std::string const log = testing::internal::GetCapturedStderr();
             EXPECT_EQ(tv2test::Planning_Picture(U), before);
             int lines = 0;
             // Each refusal writes one line with this text, so counting the matches counts the
             // refused events. Capturing starts before the first event and ends after the last.
             for (std::size_t at = log.find("; refused"); at != std::string::npos;
                  at = log.find("; refused", at + 1))
                 lines++;
             // Two orders and two connects and a delete with a house that does not fit would be
             // miscounted easily, so by kind: three orders, three connects, two deletes and one
             // commit.
             EXPECT_EQ(lines, 9) << log;
             End_Frame();
         });
}

// ---- The mode, the commit and the walk ----

TEST_F(PlannedOrders, TheModeStartsOnceAndEndsWithOneCommit) {
    World(0);
    Sink sink;
    Planning_Set_Sink(&sink);
    Planning_Begin();
    // The second call must change nothing: one start sound and one notice are expected below.
    Planning_Begin();
    EXPECT_TRUE(Planning_Is_Active());
    EXPECT_FALSE(Planning_Allows_Event_Type(ACTION_SELF));
    EXPECT_TRUE(Planning_Allows_Event_Type(ACTION_MOVE));
    EXPECT_EQ(Heard(START_SOUND), 1);
    Planning_End();
    Planning_End();
    EXPECT_FALSE(Planning_Is_Active());
    EXPECT_TRUE(Planning_Allows_Event_Type(ACTION_SELF));
    EXPECT_EQ(Heard(END_SOUND), 1);
    // Ending the mode is what sends the commit, for the local house. The second Planning_End adds
    // no further event.
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_PLANCOMMIT);
    EXPECT_EQ(OutList[0].ID, 0);
    // One notice for the beginning and one for the end, packed as code times ten plus value.
    EXPECT_EQ(sink.Notices, (std::vector<int>{45510, 45520}));
    // Without a sink no notice goes out.
    Planning_Set_Sink(nullptr);
    Planning_Begin();
    Planning_End();
    EXPECT_EQ(sink.Notices.size(), 2u);
}

TEST_F(PlannedOrders, PlanningModeSendsOrdersAsPlannedEvents) {
    World(0);
    UnitClass* tank = Tank_At(5, 5);
    Planning_Begin();
    // Emptied so that the count below covers only the order that follows.
    OutList.Clear();
    // While the mode is active, the order goes out through OutList with the planning byte set; the
    // unit itself is not touched until the event executes.
    tank->Player_Assign_Mission(MISSION_MOVE, nullptr, &Map[At(10, 10)], nullptr);
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_MEGAMISSION);
    EXPECT_EQ(OutList[0].EventData.MegaMission.IsPlanningEvent, 1);
    // Executed, it plans the order rather than carrying it out.
    EventClass event = OutList[0];
    Run(event);
    EXPECT_EQ(Points_Of(tank), std::vector<Coord>{Centre(10, 10)});
    EXPECT_EQ(tank->Get_Mission(), MISSION_GUARD);
    // A node names itself by its lead's cell, for joining and deleting.
    OutList.Clear();
    Planning_Send_Pair(tank, Plan_Of(tank)[0]);
    Plan_Of(tank)[0]->Send_Delete_Event();
    ASSERT_EQ(OutList.Count, 2);
    EXPECT_EQ(OutList[0].Type, EVENT_PLANCONNECT);
    EXPECT_EQ(OutList[0].EventData.Pair.First.As_Target().As_Techno(), tank);
    // The pair carries the map cell under the node and not the node itself.
    EXPECT_EQ(OutList[0].EventData.Pair.Second.As_Target().As_Abstract(), &Map[At(10, 10)]);
    EXPECT_EQ(OutList[1].Type, EVENT_PLANNODEDELETE);
    EXPECT_EQ(OutList[1].EventData.Target.As_Target().As_Abstract(), &Map[At(10, 10)]);
    // A stop type is not sent in planning mode, so the count stays at two.
    Planning_Send_Event(EventClass(0, EVENT_IDLE, TargetClass(tank)));
    EXPECT_EQ(OutList.Count, 2);
}

TEST_F(PlannedOrders, AGuardingUnitStartsAtTheCommitAndAMovingOneWhenIdle) {
    Both([&] { Tank_At(5, 5), Tank_At(5, 30); },
         [&] {
             Row(U[0], 10, 10, 2);
             Row(U[1], 10, 30, 2);
             // Only the mission differs between the two tanks now, and it decides which of them
             // starts at the commit.
             U[1]->Set_Mission(MISSION_MOVE);
             // Uncommitted, no step is taken.
             EXPECT_FALSE(U[0]->Next_Planning_Node());
             Run(Commit(0));
             PlanningTokenClass const* const guard = U[0]->PlanningToken;
             // Waiting means that a step has been handed out but not yet executed. Running that
             // step below ends it.
             EXPECT_TRUE(guard->Is_Waiting());
             EXPECT_EQ(guard->Get_First_New(), -1);
             // In an open plan a node leaves as soon as its step is handed out, before the order
             // is carried out.
             EXPECT_EQ(Plan_Of(U[0]).size(), 1u);
             ASSERT_EQ(PlanningTokenClass::Events.Count(), 1);
             // The value 2 tells execution that the order comes from a plan, so it is neither
             // planned again nor taken as a direct order that cancels the rest.
             EXPECT_EQ(PlanningTokenClass::Events[0]->EventData.MegaMission.IsPlanningEvent, 2);
             EXPECT_FALSE(U[1]->PlanningToken->Is_Waiting());
             EXPECT_EQ(Plan_Of(U[1]).size(), 2u);
             // The moving unit goes idle.
             EXPECT_TRUE(U[1]->Next_Planning_Node());
             EXPECT_EQ(PlanningTokenClass::Events.Count(), 2);
             End_Frame();
             // Flushed to this machine's execution list, in the order taken.
             ASSERT_EQ(DoList.Count, 2);
             EXPECT_EQ(DoList[0].EventData.MegaMission.Whom.As_Target().As_Techno(), U[0]);
             EXPECT_EQ(DoList[1].EventData.MegaMission.Whom.As_Target().As_Techno(), U[1]);
             EXPECT_EQ(PlanningTokenClass::Events.Count(), 0);
             // The step executes as the unit's order; the plan stays.
             EventClass step = DoList[0];
             Run(step);
             EXPECT_FALSE(U[0]->PlanningToken->Is_Waiting());
             EXPECT_EQ(Plan_Of(U[0]).size(), 1u);
             EXPECT_EQ(static_cast<UnitClass*>(U[0])->Destination, &Map[At(10, 10)])
                 << U[0]->Mission << " " << U[0]->MissionQueue;
             // The last step: the unit is no longer counted.
             EXPECT_TRUE(U[0]->Next_Planning_Node());
             EXPECT_TRUE(Plan_Of(U[0]).empty());
             // The second tank still has one node to go, so the house's count falls from 2 to 1.
             EXPECT_EQ(PlanningUnitCounts[0], 1);
             // The flushed steps are discarded by hand, as no queue runs here.
             DoList.Clear();
             End_Frame();
         });
}

TEST_F(PlannedOrders, ALoopingPlanKeepsItsNodesWhileWalked) {
    Both([&] { Tank_At(5, 5); },
         [&] {
             Row(U[0], 10, 10);
             Run(Connect(U[0], 10, 10));
             // The tank is guarding, so the commit hands out the first step at once, and the
             // End_Frame after it puts that step into DoList for the loop below.
             Run(Commit(0));
             End_Frame();
             PlanningTokenClass* const token = U[0]->PlanningToken;
             std::vector<Coord> cells;
             // Six steps are two full rounds of the three nodes. Every pass runs one step, asks
             // for the next and lets the frame's end flush it, so the next pass again finds
             // exactly one.
             for (int step = 0; step < 6; step++) {
                 ASSERT_EQ(DoList.Count, 1) << step;
                 // The step has to be copied out before the list is emptied.
                 EventClass order = DoList[0];
                 DoList.Clear();
                 cells.push_back(Planning_Event_Coord(order));
                 Run(order);
                 // Unlike in an open plan, a step handed out from a loop does not remove its node.
                 EXPECT_EQ(token->Node_Count(), 3);
                 EXPECT_TRUE(U[0]->Next_Planning_Node());
                 End_Frame();
             }
             std::vector<Coord> const loop{Centre(10, 10), Centre(12, 10), Centre(14, 10)};
             EXPECT_EQ(std::vector<Coord>(cells.begin(), cells.begin() + 3), loop);
             EXPECT_EQ(std::vector<Coord>(cells.begin() + 3, cells.end()), loop);
             EXPECT_EQ(PlanningUnitCounts[0], 1);
         });
}

TEST_F(PlannedOrders, ADirectOrderCancelsThePlanAndAStepFromThePlanDoesNot) {
    Both([&] { Tank_At(5, 5); },
         [&] {
             Row(U[0], 10, 10);
             Run(Commit(0));
             End_Frame();
             ASSERT_EQ(DoList.Count, 1);
             EventClass step = DoList[0];
             DoList.Clear();
             Run(step);
             // Three nodes less the one handed out at the commit. Executing the step itself
             // removes nothing more.
             EXPECT_EQ(Plan_Of(U[0]).size(), 2u);
             EventClass direct = Move(U[0], 30, 30);
             direct.EventData.MegaMission.IsPlanningEvent = 0;
             Run(direct);
             EXPECT_TRUE(Plan_Of(U[0]).empty());
             EXPECT_EQ(PlanningUnitCounts[0], 0);
             // The nodes go too once their last member has left, not just the unit's plan.
             EXPECT_EQ(PlanningNodeClass::Array.Count(), 0);
             End_Frame();
         });
}

TEST_F(PlannedOrders, AStepAimedAtAUnitThatDiesIsDroppedAndOneAimedAtACellKept) {
    Both([&] { Tank_At(5, 5), Tank_At(30, 30, 1), Tank_At(5, 30); },
         [&] {
             Run(Move(U[0], 10, 10));
             End_Frame();
             // An attack on a unit may be followed by a move, so the next order is taken. The
             // attack on a cell given to U[2] is the one that never ends.
             Run(Order(U[0], MISSION_ATTACK, TargetClass(U[1]), TargetClass()));
             End_Frame();
             Run(Move(U[0], 14, 10));
             End_Frame();
             Run(Order(U[2], MISSION_ATTACK, TargetClass(At(20, 20)), TargetClass()));
             End_Frame();
             ASSERT_EQ(Plan_Of(U[0]).size(), 3u);
             PlanningNodeClass* const after = Plan_Of(U[0])[2];
             ASSERT_EQ(after->Branch_Count(), 1);
             // A branch is an edge into the node, given by the place it comes from: here the
             // position of the tank under attack.
             EXPECT_EQ(after->Branch_Coord(0), U[1]->As_Coord());
             delete U[1];
             // End_Frame draws every entry of U, so the deleted unit must not be left there.
             U[1] = nullptr;
             End_Frame();
             // The middle step went with its target, while the steps before and after it stay in
             // their order.
             EXPECT_EQ(Points_Of(U[0]), (std::vector<Coord>{Centre(10, 10), Centre(14, 10)}));
             // The node after it was rebuilt: its edge now comes from the first node.
             ASSERT_EQ(after->Branch_Count(), 1);
             EXPECT_EQ(after->Branch_Coord(0), Centre(10, 10));
             EXPECT_EQ(Points_Of(U[2]), std::vector<Coord>{Centre(20, 20)});
         });
}

// ---- Clicks on oneself ----

TEST_F(PlannedOrders, InPlanningModeAUnitClickedOnItselfOffersNoDeploy) {
    World(0);
    // The soldier is not put into U. Clear_World still deletes it, through the Infantry list.
    InfantryClass* soldier = new InfantryClass(Gi, Houses_[0]);
    ASSERT_TRUE(soldier->Unlimbo(Centre(20, 20), DirType{0, 0}));
    // Nothing is hidden in the shroud outside a single-player game.
    Session.Type = GAME_SKIRMISH;
    for (TechnoClass* lone : std::initializer_list<TechnoClass*>{soldier}) {
        CurrentObject.Clear();
        ASSERT_TRUE(lone->Select());
        ASSERT_EQ(CurrentObject.Count(), 1);
        // The same click is asked three times, before, during and after the mode, so that the
        // changed answer can only come from the mode.
        EXPECT_EQ(lone->What_Action(lone, false), ACTION_SELF) << lone->Techno_Type_Class()->ID_Name();
        Planning_Begin();
        EXPECT_EQ(lone->What_Action(lone, false), ACTION_NO_DEPLOY) << lone->Techno_Type_Class()->ID_Name();
        Planning_Reset_State();
        EXPECT_EQ(lone->What_Action(lone, false), ACTION_SELF) << lone->Techno_Type_Class()->ID_Name();
    }
    // A vehicle that cannot deploy offers no deploy of its own; planning mode turns the click down
    // before asking.
    UnitClass* truck = Tank_At(24, 24, 0, Truck);
    CurrentObject.Clear();
    ASSERT_TRUE(truck->Select());
    ActionType const off = truck->What_Action(truck, false);
    // The truck's ordinary answer is neither of the two, so the no-deploy below is the mode's
    // doing and not the type's.
    EXPECT_NE(off, ACTION_SELF);
    EXPECT_NE(off, ACTION_NO_DEPLOY);
    Planning_Begin();
    EXPECT_EQ(truck->What_Action(truck, false), ACTION_NO_DEPLOY);
    Planning_Reset_State();
    CurrentObject.Clear();
    // The session type is a global that the fixture does not reset, so the case sets it back for
    // those that follow.
    Session.Type = GAME_NORMAL;
}

} // namespace planning_orders_test
