// Plans on a small flat map of two houses' tanks and soldiers: nodes shared between units, their
// edges, loops, popping and removing nodes, the rebuild queue, order points, the listing, the
// resets and what a unit's death or capture leaves. The invariants are checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/planning.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "tests/engine/input/command_world.h"
#include "tests/engine/input/planning_check.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace planning_test {

// The centre of a cell on the flat map, as an order point.
Coord Centre(int x, int y) {
    // A cell is 256 units wide and its middle lies 128 in, so cell (10, 14) gives (2688, 3712, 0).
    // Branch origins are compared with these points exactly, so the expected values in the tests
    // must come from here.
    return Coord(x * 256 + 128, y * 256 + 128, 0);
}

// Fixture holding one tank type, one soldier type and two houses. Lay and Join build plans by
// calling the node model directly, without going through the player's input, and the static
// readers below turn the engine's lists into vectors that can be compared in one expectation.
class Plans : public testing::Test {
public:
    // The rules, map and scenario are set up before the types, houses and units that are made on
    // top of them. The planning state is global, so it is reset here as well as in TearDown, and
    // each test starts with no nodes, tokens or counts.
    void SetUp() override {
        Clear_Rules_World();
        Rule = new RulesClass;
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
        tv2test::Clear_Land();
        scenario.Start();
        Frame = 100;
        // The tank type names the Drive class id as its locomotor, so that class has to be
        // registered before any tank is made. The cookies are kept because TearDown needs them to
        // revoke the registration.
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Planning_Reset_State();
        Tank = new UnitTypeClass("DTANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 400;
        Tank->Speed = 6;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Gi = new InfantryTypeClass("DGI");
        Gi->Strength = 100;
        Player = new HouseClass(new HouseTypeClass("Plainland"));
        Player->IsHuman = true;
        Player->PlayerControl = true;
        PlayerPtr = Player;
        Rival = new HouseClass(new HouseTypeClass("Rivalland"));
        // The tests read PlanningUnitCounts[0] as the player's count and [1] as the rival's, so
        // the order in which the two houses are created matters. A fatal assertion stops the test
        // before it can read the wrong slot.
        ASSERT_EQ(Player->ID, 0);
        ASSERT_EQ(Rival->ID, 1);
        tv2test::DebugLines.clear();
    }
    // Plans are freed first, while their units still exist, and then the units, which by then have
    // no tokens. The unit loops end because deleting a unit takes it out of its list, and deleting
    // from the back avoids shifting the rest.
    void TearDown() override {
        Planning_Reset_State();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        // Cleared before the house is deleted, so that the global never points at a freed house
        // during the remaining teardown.
        PlayerPtr = nullptr;
        delete Player;
        delete Rival;
        CoRevokeClassObject(DriveCookie);
        // The cookie starts at 0 and is revoked only if the registration filled it in.
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Clear_Rules_World();
        tv2test::DebugLines.clear();
    }

    UnitClass* Tank_At(int x, int y, HouseClass* house = nullptr) {
        // Without a house argument the unit belongs to Player. The raw pointer is not owned by the
        // test: TearDown deletes whatever is still in Units, so a test may also delete a unit
        // itself.
        auto* unit = new UnitClass(Tank, house != nullptr ? house : Player);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0})) << x << "," << y;
        return unit;
    }
    InfantryClass* Soldier_At(int x, int y, HouseClass* house = nullptr) {
        auto* soldier = new InfantryClass(Gi, house != nullptr ? house : Player);
        // A soldier stands on one of the stopping spots inside the cell, not at its centre. The
        // tests therefore name soldiers by cell and never expect their position to equal Centre(x,
        // y).
        Coord const at(x * 256 + StoppingCoordAbs[2].X, y * 256 + StoppingCoordAbs[2].Y, 0);
        EXPECT_TRUE(soldier->Unlimbo(at, DirType{0, 0})) << x << "," << y;
        return soldier;
    }
    // The techno's order to move to a cell, as a planned step keeps it.
    static EventClass Move(TechnoClass* techno, int x, int y, MissionType mission = MISSION_MOVE) {
        // Of the three references after the mission only the destination is set. The order's point
        // is therefore the centre of the cell: a move to (12, 10) has the point Centre(12, 10).
        return EventClass(techno->House->ID, TargetClass(techno), mission, TargetClass(),
                          TargetClass(Cell(x, y)), TargetClass());
    }
    // What extending a plan does around the model: a unit whose plan was empty is counted.
    static void Join(TechnoClass* techno, PlanningNodeClass* node, EventClass const& event) {
        // This must be asked before Add_Member, because afterwards the plan is no longer empty and
        // the unit would never be counted. A second or later node of the same unit skips the
        // block, so each unit counts once however long its plan is.
        if (!techno->Has_Planning_Nodes()) {
            PlanningTokenClass::Technos.Add(techno);
            int const house = Planning_House(techno);
            // The house number indexes a fixed table, so a number outside it is ignored instead of
            // written past the end. The unit is still listed in Technos in that case.
            if (house >= 0 && house < PLANNING_HOUSES) PlanningUnitCounts[house]++;
        }
        // Add_Member does the linking: it appends the node to the unit's token, making the token
        // if there is none yet, and attaches the member to a branch that starts at the unit's
        // previous order.
        node->Add_Member(techno, event);
    }
    // A new node of the techno's move to a cell, listed as the order's machinery lists it.
    PlanningNodeClass* Lay(TechnoClass* techno, int x, int y) {
        // Ids start at 1 in each test and follow the order of creation, so the first node laid has
        // id 1. The node is not freed by the test: it goes when its last member leaves, or at a
        // reset.
        auto* node = new PlanningNodeClass(++NextId);
        Planning_Add_To_Nodes(node);
        Join(techno, node, Move(techno, x, y));
        return node;
    }
    static PlanningTokenClass* Token(TechnoClass* techno) { return techno->Get_Planning_Token(); }
    static std::vector<PlanningNodeClass*> Plan_Of(TechnoClass* techno) {
        std::vector<PlanningNodeClass*> nodes;
        // A unit without a token gives an empty vector, the same as a unit whose token holds no
        // nodes, so callers need not care which edition they run in.
        if (PlanningTokenClass* token = Token(techno)) {
            for (int i = 0; i < token->Node_Count(); i++) nodes.push_back(token->Nodes[i]);
        }
        return nodes;
    }
    // Copies the global node list in its own order, which for nodes made by Lay is the order of
    // creation. Comparing the whole vector catches a leaked node as well as a missing one.
    static std::vector<PlanningNodeClass*> Live() {
        std::vector<PlanningNodeClass*> nodes;
        for (int i = 0; i < PlanningNodeClass::Array.Count(); i++)
            nodes.push_back(PlanningNodeClass::Array[i]);
        return nodes;
    }
    // Copies the nodes that wait for a rebuild. A node enters this queue when one of its edges
    // loses its last user, and Planning_Process_Queue empties it.
    static std::vector<PlanningNodeClass*> Queued() {
        std::vector<PlanningNodeClass*> nodes;
        for (int i = 0; i < PlanningNodeClass::QueuedNodes.Count(); i++)
            nodes.push_back(PlanningNodeClass::QueuedNodes[i]);
        return nodes;
    }
    // Each branch as (origin, count).
    static std::vector<std::pair<Coord, int>> Edges(PlanningNodeClass const* node) {
        // Branches with a count of 0 are included on purpose: they remain until the node is
        // rebuilt, and the tests look at that state in between.
        std::vector<std::pair<Coord, int>> edges;
        for (int i = 0; i < node->Branch_Count(); i++)
            edges.emplace_back(node->Branch_Coord(i), node->Get_Branch(i)->Get_Count());
        return edges;
    }
    // Owners come in the order in which they joined the node, which the sharing tests rely on.
    static std::vector<TechnoClass*> Members(PlanningNodeClass const* node) {
        std::vector<TechnoClass*> owners;
        for (int i = 0; i < node->Get_Count(); i++) owners.push_back(node->Member_Owner(i));
        return owners;
    }
    // A plan of the techno along cells (x, y0), (x + 2, y0), ...
    std::vector<PlanningNodeClass*> Row(TechnoClass* techno, int count, int x = 10, int y = 10) {
        std::vector<PlanningNodeClass*> nodes;
        // With the defaults, Row(tank, 3) lays nodes at (10, 10), (12, 10) and (14, 10). The cells
        // differ, so every edge in the plan has its own origin.
        for (int i = 0; i < count; i++) nodes.push_back(Lay(techno, x + 2 * i, y));
        return nodes;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Gi = nullptr;
    HouseClass* Player = nullptr;
    HouseClass* Rival = nullptr;
    int NextId = 0;
};

// Planning_Broken describes the broken rule as text and returns an empty string when all hold.
// Being a macro, it makes a failure report the line of the test that called it.
#define EXPECT_WHOLE() EXPECT_EQ(tv2test::Planning_Broken(), "")

// ---- Nodes, members and branches ----

TEST_F(Plans, ThreeNodesMakeAChainWithEdgesFromEachPreviousOrder) {
    UnitClass* tank = Tank_At(5, 5);
    std::vector<PlanningNodeClass*> const plan = Row(tank, 3);
    EXPECT_WHOLE();
    PlanningTokenClass const* token = Token(tank);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(Plan_Of(tank), plan);
    EXPECT_EQ(Live(), plan);
    EXPECT_EQ(plan[0]->Get_Id(), 1);
    EXPECT_EQ(plan[2]->Get_Id(), 3);
    // Nothing has been committed or popped yet, so the first new node is the first node of the
    // plan.
    EXPECT_EQ(token->Get_First_New(), 0);
    EXPECT_EQ(token->Get_Loop_Start(), -1);
    // A plan that never had a loop has -1 for both start and count. A plan whose loop was removed
    // has start -1 but count 0, as the removal cases below show.
    EXPECT_EQ(token->Get_Loop_Count(), -1);
    EXPECT_FALSE(token->Is_Loop_New());
    // The first node is reached from nowhere; each later one from the order before it.
    EXPECT_TRUE(Edges(plan[0]).empty());
    // Branch -1 marks a member that uses no edge. It is right for the first node of a plan,
    // because there is no earlier order to come from.
    EXPECT_EQ(plan[0]->Get_Member(tank)->Get_Branch(), -1);
    using Edge = std::pair<Coord, int>;
    EXPECT_EQ(Edges(plan[1]), std::vector<Edge>{Edge(Centre(10, 10), 1)});
    EXPECT_EQ(Edges(plan[2]), std::vector<Edge>{Edge(Centre(12, 10), 1)});
    EXPECT_EQ(plan[2]->Lead_Coord(), Centre(14, 10));
    EXPECT_TRUE(plan[1]->Lead_At(Centre(12, 10)));
    EXPECT_EQ(plan[1]->Lead_House(), Player);
    EXPECT_EQ(PlanningTokenClass::Technos.Count(), 1);
    EXPECT_EQ(PlanningUnitCounts[0], 1);
    // The order kept in a node is the unit's own.
    EXPECT_EQ(token->Event_At(1).EventData.MegaMission.Dest.As_Target().As_Abstract(), &Map[Cell(12, 10)]);
    // Remaining counts the nodes from the first new one to the end, here 3 - 0 = 3.
    EXPECT_EQ(token->Remaining(), 3);
    EXPECT_FALSE(token->Has_Started());
    EXPECT_TRUE(token->Reached(0));
}

TEST_F(Plans, ASecondUnitFromElsewhereAddsABranchThatGoesAtTheRebuildAfterItLeaves) {
    UnitClass* tank = Tank_At(5, 5);
    InfantryClass* soldier = Soldier_At(6, 7);
    std::vector<PlanningNodeClass*> const plan = Row(tank, 3);
    PlanningNodeClass* const own = Lay(soldier, 10, 14);
    // The soldier's previous order is at (10, 14), the tank's at (10, 10). The two origins differ,
    // so joining the shared node opens a second branch instead of raising the count of the first.
    Join(soldier, plan[1], Move(soldier, 12, 10));
    EXPECT_WHOLE();
    using Edge = std::pair<Coord, int>;
    EXPECT_EQ(Edges(plan[1]), (std::vector<Edge>{Edge(Centre(10, 10), 1), Edge(Centre(10, 14), 1)}));
    EXPECT_EQ(plan[1]->Get_Member(soldier)->Get_Branch(), 1);
    EXPECT_EQ(plan[1]->Owner_At_Branch(1), soldier);
    EXPECT_EQ(Members(plan[1]), (std::vector<TechnoClass*>{tank, soldier}));
    EXPECT_EQ(Plan_Of(soldier), (std::vector<PlanningNodeClass*>{own, plan[1]}));
    EXPECT_EQ(PlanningUnitCounts[0], 2);

    // Leaving empties the edge: the node waits for its rebuild with the edge still counted 0.
    Token(soldier)->Remove_Node_At(1);
    EXPECT_WHOLE();
    // The removal only marks the node and leaves its branch list in place, so indexes held by
    // other members stay valid until the rebuild.
    EXPECT_EQ(Queued(), std::vector<PlanningNodeClass*>{plan[1]});
    EXPECT_TRUE(plan[1]->Get_Queued());
    EXPECT_EQ(Edges(plan[1]), (std::vector<Edge>{Edge(Centre(10, 10), 1), Edge(Centre(10, 14), 0)}));
    // The rebuild drops the branch that has no users, takes the node off the queue and clears its
    // queued flag. The tank's edge and membership come through unchanged.
    Planning_Process_Queue();
    EXPECT_WHOLE();
    EXPECT_TRUE(Queued().empty());
    EXPECT_FALSE(plan[1]->Get_Queued());
    EXPECT_EQ(Edges(plan[1]), std::vector<Edge>{Edge(Centre(10, 10), 1)});
    EXPECT_EQ(Members(plan[1]), std::vector<TechnoClass*>{tank});
}

TEST_F(Plans, UnitsFromOnePlaceShareOneBranch) {
    UnitClass* tank = Tank_At(5, 5);
    UnitClass* other = Tank_At(5, 6);
    PlanningNodeClass* const first = Lay(tank, 10, 10);
    PlanningNodeClass* const second = Lay(tank, 12, 10);
    // For both units this node is the first of the plan, so neither adds an edge to it. Both then
    // reach the second node from Centre(10, 10), and one branch with count 2 serves them.
    Join(other, first, Move(other, 10, 10));
    Join(other, second, Move(other, 12, 10));
    EXPECT_WHOLE();
    using Edge = std::pair<Coord, int>;
    EXPECT_EQ(Edges(second), std::vector<Edge>{Edge(Centre(10, 10), 2)});
    // One user leaving keeps the edge and queues nothing.
    Token(other)->Remove_Node_At(1);
    EXPECT_WHOLE();
    EXPECT_EQ(Edges(second), std::vector<Edge>{Edge(Centre(10, 10), 1)});
    // A rebuild is needed only when a branch falls to 0. Here it falls from 2 to 1, so the node
    // stays out of the queue.
    EXPECT_TRUE(Queued().empty());
}

// A node selects and unselects the units that plan through it, and no other.
TEST_F(Plans, ANodeSelectsAndUnselectsItsMembers) {
    UnitClass* tank = Tank_At(5, 5);
    UnitClass* other = Tank_At(5, 6);
    UnitClass* outsider = Tank_At(7, 7);
    PlanningNodeClass* const first = Lay(tank, 10, 10);
    Join(other, first, Move(other, 10, 10));
    // One member is selected in advance to check that Select_All copes with units that are already
    // in CurrentObject.
    other->Select();
    ASSERT_TRUE(other->IsSelected);
    first->Select_All();
    EXPECT_TRUE(tank->IsSelected);
    EXPECT_TRUE(other->IsSelected);
    EXPECT_FALSE(outsider->IsSelected);
    EXPECT_EQ(CurrentObject.Count(), 2) << "the member already selected is not listed twice";
    // The outsider is selected so that Unselect_All can be seen to touch members only, and not to
    // clear the whole selection.
    outsider->Select();
    first->Unselect_All();
    EXPECT_FALSE(tank->IsSelected);
    EXPECT_FALSE(other->IsSelected);
    EXPECT_TRUE(outsider->IsSelected);
    ASSERT_EQ(CurrentObject.Count(), 1);
    EXPECT_EQ(CurrentObject[0], static_cast<ObjectClass*>(outsider));
    outsider->Unselect();
    EXPECT_WHOLE();
}

TEST_F(Plans, PreviousAndNextWrapAroundThePlan) {
    UnitClass* tank = Tank_At(5, 5);
    UnitClass* alone = Tank_At(5, 6);
    std::vector<PlanningNodeClass*> const plan = Row(tank, 3);
    PlanningNodeClass* const single = Lay(alone, 20, 20);
    // The wrap does not depend on a loop: none is set here, yet the node before the first is the
    // last. A plan of one node is its own neighbour on both sides.
    EXPECT_EQ(plan[0]->Prev_Node(tank), plan[2]);
    EXPECT_EQ(plan[1]->Prev_Node(tank), plan[0]);
    EXPECT_EQ(plan[2]->Next_Node(tank), plan[0]);
    EXPECT_EQ(plan[0]->Next_Node(tank), plan[1]);
    EXPECT_EQ(single->Prev_Node(alone), single);
    EXPECT_EQ(single->Next_Node(alone), single);
    // A unit that is no member finds neither.
    EXPECT_EQ(plan[1]->Prev_Node(alone), nullptr);
    EXPECT_EQ(plan[1]->Next_Node(alone), nullptr);
    EXPECT_EQ(plan[1]->Index_In(tank), 1);
    // The position is looked up in the plan of the unit that is passed, so the same node may have
    // different indexes for different units and has -1 for a unit that does not hold it.
    EXPECT_EQ(plan[1]->Index_In(alone), -1);
}

// ---- The index mapping ----

TEST_F(Plans, IndexesPastTheEndRunRoundTheLoop) {
    UnitClass* tank = Tank_At(5, 5);
    std::vector<PlanningNodeClass*> const plan = Row(tank, 5);
    PlanningTokenClass* const token = Token(tank);
    EXPECT_EQ(token->Node_At(5), nullptr); // no loop
    // Set_Loop takes the count first and the start second: this is a loop of 3 nodes from index 2,
    // covering indexes 2, 3 and 4 of the plan.
    token->Set_Loop(3, 2);
    EXPECT_TRUE(token->Is_Loop_New());
    // s + ((count + k - s) mod c) for s 2, c 3, count 5, worked out by hand.
    int const expected[] = {2, 3, 4, 2, 3, 4};
    // For k = 4 the index is 9, and 2 + ((9 - 2) mod 3) = 2 + 1 = 3, so the node is plan[3].
    for (int k = 0; k < 6; k++) EXPECT_EQ(token->Node_At(5 + k), plan[expected[k]]) << k;
    // Indexes inside the plan are taken directly and are not affected by the loop.
    for (int i = 0; i < 5; i++) EXPECT_EQ(token->Node_At(i), plan[i]) << i;
    EXPECT_EQ(token->Node_At(-1), nullptr);
    EXPECT_EQ(token->Loop_Node(), plan[2]);

    token->Set_Loop(0, 2); // no wrap: past the end is nothing
    EXPECT_EQ(token->Node_At(4), plan[4]);
    EXPECT_EQ(token->Node_At(5), nullptr);
    EXPECT_EQ(token->Node_At(9), nullptr);
    token->Set_Loop(-1, 2); // always the loop start
    for (int k = 0; k < 6; k++) EXPECT_EQ(token->Node_At(5 + k), plan[2]) << k;
    token->Set_Loop(3, 7); // a start outside the plan gives nothing
    // The start 7 lies past the five nodes, so the mapped index has no node and the result is
    // null.
    EXPECT_EQ(token->Node_At(5), nullptr);
    // Puts back a loop that lies inside the plan before the token is used any further.
    token->Set_Loop(3, 2);

    // A token with no owner and no nodes must answer null and not read its empty list. It is
    // local, so it is gone before TearDown runs.
    PlanningTokenClass empty(nullptr);
    EXPECT_EQ(empty.Node_At(0), nullptr);
}

// ---- Removing nodes and loops ----

struct Removal {
    // One case of the removal table: a plan of this many nodes with a loop from start to its end,
    // the index taken out, and the loop start and count expected afterwards.
    int plan;  // nodes
    int start; // loop start, count to the end
    int index; // removed
    int loop_start;
    int loop_count;
};

class Removals : public Plans, public testing::WithParamInterface<Removal> {};

TEST_P(Removals, LoopAfterRemoval) {
    Removal const& r = GetParam();
    UnitClass* tank = Tank_At(5, 5);
    std::vector<PlanningNodeClass*> plan = Row(tank, r.plan);
    PlanningTokenClass* const token = Token(tank);
    // The loop runs to the end of the plan, so its count follows from the start: 4 nodes with
    // start 1 give 3, and 5 nodes with start 1 give 4.
    token->Set_Loop(r.plan - r.start, r.start);
    // The loop is held by the token, while the start node keeps its own loop state, which the
    // rebuild works out. Queueing and processing the node brings the two into step before the
    // removal is tested.
    Planning_Queue_Node(plan[r.start]);
    Planning_Process_Queue();
    EXPECT_WHOLE();
    EXPECT_TRUE(plan[r.start]->Has_Loop());
    token->Remove_Node_At(r.index);
    EXPECT_WHOLE();
    EXPECT_EQ(token->Get_Loop_Start(), r.loop_start);
    EXPECT_EQ(token->Get_Loop_Count(), r.loop_count);
    plan.erase(plan.begin() + r.index);
    EXPECT_EQ(Plan_Of(tank), plan);
    // The node left had only this unit: it is gone.
    EXPECT_EQ(Live().size(), size_t(r.plan - 1));
}

// A loop stays only while it has at least three nodes. Removal{5, 1, 2, 1, 3} cuts a loop of 4 to
// 3 and keeps it; Removal{4, 1, 2, -1, 0} would leave 2 and so ends it. Removing a node before the
// loop changes the start but not the count, as in Removal{5, 1, 0, 0, 4}.
INSTANTIATE_TEST_SUITE_P(ThreeAndFourNodeLoops, Removals,
                         testing::Values(
                             // A three-node loop from 1: a node before it moves the start down,
                             // any node in it removes the loop.
                             Removal{4, 1, 0, 0, 3}, Removal{4, 1, 1, -1, 0}, Removal{4, 1, 2, -1, 0},
                             Removal{4, 1, 3, -1, 0},
                             // A four-node loop shortens to three and stays.
                             Removal{5, 1, 2, 1, 3}, Removal{5, 1, 4, 1, 3}, Removal{5, 1, 0, 0, 4},
                             // A loop of the whole plan.
                             Removal{3, 0, 0, -1, 0}, Removal{3, 0, 2, -1, 0}));

TEST_F(Plans, FirstNewFollowsRemovals) {
    UnitClass* tank = Tank_At(5, 5);
    Row(tank, 4);
    PlanningTokenClass* const token = Token(tank);
    token->FirstNew = 2; // two committed nodes, two new
    // The removed node lies before the first new one, so the index has to go down from 2 to 1 to
    // keep naming the same node. With one committed node left, the plan still counts as started.
    token->Remove_Node_At(0);
    EXPECT_EQ(token->Get_First_New(), 1);
    EXPECT_TRUE(token->Has_Started());
    // Three nodes are left and index 2 is the last, behind the first new one, so FirstNew stays 1
    // and Remaining is 2 - 1 = 1.
    token->Remove_Node_At(2);
    EXPECT_EQ(token->Get_First_New(), 1);
    EXPECT_EQ(token->Remaining(), 1);
    token->Remove_Node_At(0);
    token->Remove_Node_At(0);
    // Once the plan is empty there is no node to name, and the index becomes -1, not 0.
    EXPECT_EQ(token->Get_First_New(), -1);
    EXPECT_EQ(token->Node_Count(), 0);
    EXPECT_WHOLE();
    EXPECT_TRUE(Live().empty());
    // An index outside the plan changes nothing.
    token->Remove_Node_At(0);
    EXPECT_WHOLE();
}

// ---- Popping ----

TEST_F(Plans, PopOnAPlanLoopingToItsStartMovesTheNodeToTheEnd) {
    UnitClass* tank = Tank_At(5, 5);
    std::vector<PlanningNodeClass*> const plan = Row(tank, 3);
    PlanningTokenClass* const token = Token(tank);
    // The loop covers the whole plan, so a node that has been carried out is needed again on the
    // next round and must not be dropped.
    token->Set_Loop(3, 0);
    EventClass const popped = token->Pop_Front();
    EXPECT_WHOLE();
    EXPECT_EQ(Planning_Event_Coord(popped), Centre(10, 10));
    // The token keeps a copy of the popped order, so the order the unit is carrying out can still
    // be read after its node has moved on or been deleted.
    EXPECT_EQ(Planning_Event_Coord(token->Last_Popped()), Centre(10, 10));
    EXPECT_EQ(Plan_Of(tank), (std::vector<PlanningNodeClass*>{plan[1], plan[2], plan[0]}));
    // The moved node was the first and had no edge. It now has a predecessor, so it is queued and
    // gets its edge from the rebuild further down.
    EXPECT_EQ(Queued(), std::vector<PlanningNodeClass*>{plan[0]});
    // The rotation leaves the length as it was, so the loop is still 3 nodes from index 0,
    // although the nodes at those indexes have changed.
    EXPECT_EQ(token->Get_Loop_Start(), 0);
    EXPECT_EQ(token->Get_Loop_Count(), 3);
    // FirstNew was 0, and popping that node sets it to -1, which means that no new nodes are left
    // to start on.
    EXPECT_EQ(token->Get_First_New(), -1);
    // The plan never becomes empty during the rotation, so the unit stays counted exactly once.
    EXPECT_EQ(PlanningUnitCounts[0], 1);
    // Rebuilt, the moved node is reached from the plan's new last order.
    Planning_Process_Queue();
    EXPECT_WHOLE();
    using Edge = std::pair<Coord, int>;
    EXPECT_EQ(Edges(plan[0]), std::vector<Edge>{Edge(Centre(14, 10), 1)});
}

TEST_F(Plans, PopOnAnOpenPlanShortensItAndTheLastPopUncountsTheUnit) {
    UnitClass* tank = Tank_At(5, 5);
    UnitClass* other = Tank_At(5, 6);
    std::vector<PlanningNodeClass*> const plan = Row(tank, 3);
    // The second unit shows that the last pop uncounts only the popped unit and leaves the other
    // one's count, listing and node alone.
    Lay(other, 20, 20);
    PlanningTokenClass* const token = Token(tank);
    EXPECT_EQ(PlanningUnitCounts[0], 2);
    EXPECT_EQ(Planning_Event_Coord(token->Pop_Front()), Centre(10, 10));
    EXPECT_WHOLE();
    EXPECT_EQ(Plan_Of(tank), (std::vector<PlanningNodeClass*>{plan[1], plan[2]}));
    EXPECT_EQ(token->Get_First_New(), -1);
    // The popped node had no other member and is deleted: two nodes of the tank and one of the
    // other unit remain.
    EXPECT_EQ(Live().size(), 3u);
    token->Pop_Front();
    // One node is still planned, so the unit is still counted. Only the pop that empties the plan
    // lowers the count and takes the unit out of Technos.
    EXPECT_EQ(PlanningUnitCounts[0], 2);
    EXPECT_EQ(Planning_Event_Coord(token->Pop_Front()), Centre(14, 10));
    EXPECT_WHOLE();
    EXPECT_EQ(token->Node_Count(), 0);
    EXPECT_EQ(PlanningUnitCounts[0], 1);
    EXPECT_EQ(PlanningTokenClass::Technos.ID(static_cast<TechnoClass*>(tank)), -1);
    EXPECT_EQ(PlanningTokenClass::Technos.Count(), 1);
    EXPECT_EQ(Live().size(), 1u);
    // An empty plan gives an empty order and changes nothing.
    EXPECT_EQ(token->Pop_Front().Type, EVENT_EMPTY);
    EXPECT_EQ(PlanningUnitCounts[0], 1);
}

TEST_F(Plans, PopBeforeALaterLoopMovesTheLoopStartDown) {
    UnitClass* tank = Tank_At(5, 5);
    Row(tank, 4);
    PlanningTokenClass* const token = Token(tank);
    // The loop starts at index 1, so the front node is not part of it. Popping drops that node for
    // good, and the three nodes of the loop then make up the whole plan.
    token->Set_Loop(3, 1);
    token->Pop_Front();
    EXPECT_WHOLE();
    EXPECT_EQ(token->Get_Loop_Start(), 0);
    EXPECT_EQ(token->Get_Loop_Count(), 3);
    EXPECT_EQ(token->Node_Count(), 3);
}

// ---- Sharing ----

TEST_F(Plans, SharingGivesTheSecondUnitCopiesOfTheOrdersInItsOwnName) {
    UnitClass* tank = Tank_At(5, 5);
    InfantryClass* soldier = Soldier_At(6, 7);
    // The third unit belongs to the other house, so the copied orders cannot simply keep the first
    // unit's reference.
    UnitClass* third = Tank_At(25, 25, Rival);
    std::vector<PlanningNodeClass*> const plan = Row(tank, 3);
    PlanningTokenClass* const token = Token(tank);
    // Without a token nothing is shared (the expansion gives every unit one).
    if (Token(soldier) == nullptr) {
        // Sharing does not create a token for the receiver. The call has to leave the soldier
        // without one, which is why the token is made explicitly afterwards.
        token->Share_Range(soldier, 0, 3);
        EXPECT_EQ(Token(soldier), nullptr);
        Planning_New_Token(soldier);
    }
    token->Share_Range(soldier, 1, 2);
    EXPECT_WHOLE();
    EXPECT_EQ(Plan_Of(soldier), (std::vector<PlanningNodeClass*>{plan[1], plan[2]}));
    for (int i = 0; i < 2; i++) {
        EventClass const copy = Token(soldier)->Event_At(i);
        // The soldier's plan begins at the tank's second node, so index i in the copy matches
        // index i + 1 in the original.
        EventClass const own = token->Event_At(i + 1);
        EXPECT_EQ(copy.EventData.MegaMission.Whom.As_Target().As_Abstract(), soldier);
        EXPECT_EQ(copy.EventData.MegaMission.Mission, own.EventData.MegaMission.Mission);
        EXPECT_EQ(Planning_Event_Coord(copy), Planning_Event_Coord(own));
    }
    using Edge = std::pair<Coord, int>;
    EXPECT_EQ(Edges(plan[1]), std::vector<Edge>{Edge(Centre(10, 10), 1)}); // the soldier starts here
    // From the second shared node on, both units come from (12, 10), so they use one branch with
    // count 2.
    EXPECT_EQ(Edges(plan[2]), std::vector<Edge>{Edge(Centre(12, 10), 2)});

    if (Token(third) == nullptr) Planning_New_Token(third);
    token->Share_From(third, 0);
    EXPECT_WHOLE();
    // Sharing from index 0 gives the third unit the whole plan: the same node objects as the
    // tank's, not duplicates, with the unit added as a further member of each.
    EXPECT_EQ(Plan_Of(third), plan);
    EXPECT_EQ(Members(plan[2]), (std::vector<TechnoClass*>{tank, soldier, third}));
    EXPECT_EQ(Token(third)->Event_At(0).EventData.MegaMission.Whom.As_Target().As_Abstract(), third);
}

// ---- The loop state ----

TEST_F(Plans, TheLoopStartCountsItsActiveMembersAndFindsTheLoopBranch) {
    UnitClass* tank = Tank_At(5, 5);
    InfantryClass* soldier = Soldier_At(6, 7);
    // The tank's plan is (10, 10), (14, 10), (16, 10), (10, 14). Its loop of 3 from index 1
    // therefore returns from (10, 14) to (14, 10).
    PlanningNodeClass* const start = Lay(tank, 10, 10);
    PlanningNodeClass* const node = Lay(tank, 14, 10);
    Lay(tank, 16, 10);
    Lay(tank, 10, 14); // the loop comes back from where the soldier starts
    Lay(soldier, 10, 14);
    Join(soldier, node, Move(soldier, 14, 10));
    Token(tank)->Set_Loop(3, 1);
    // The node's loop fields are worked out by the rebuild, so the node is queued and processed
    // before they are read.
    Planning_Queue_Node(node);
    Planning_Process_Queue();
    EXPECT_WHOLE();
    EXPECT_TRUE(node->Has_Loop());
    // Both units are members of the node, but only the tank's loop starts here, so one member is
    // counted.
    EXPECT_EQ(node->LoopMemberCount, 1);
    EXPECT_EQ(node->Active_Owner(), tank);
    EXPECT_EQ(node->Loop_Coord(), Centre(10, 14));
    // The loop branch is matched by its point, not by node: the soldier's own node at (10, 14) is
    // a different object from the tank's last one, but both lie at the same origin. Branch 1 is
    // the soldier's edge, so the loop shares it and is not alone.
    EXPECT_EQ(node->LoopBranch, 1);
    EXPECT_FALSE(node->Is_Loop_Alone());
    EXPECT_TRUE(node->Is_Loop_Start(tank));
    EXPECT_FALSE(node->Is_Loop_Start(soldier));
    EXPECT_TRUE(node->Is_Past_Start());
    EXPECT_FALSE(start->Is_Past_Start());

    // The listing of a node of two edges and one loop.
    std::vector<std::string> const golden = {
        "Branch [0];  Member count[1];  Origin event location[2688, 2688, 0]\n",
        "  Member [DTANK];  Cell location[5, 5]\n",
        "Branch [1];  Member count[1];  Origin event location[2688, 3712, 0]\n",
        "  Member [DGI];  Cell location[6, 7]\n",
        "Loop Branch [1];  Member count[1];  Origin event location[2688, 3712, 0]\n",
        "  Member [DTANK];  Cell location[5, 5]\n",
    };
    char text[1024];
    // Origins are printed as order points, so 2688 is 10 * 256 + 128 and 3712 is 14 * 256 + 128.
    // Members are printed with the cell where they stand now, not the one they are sent to.
    node->Dump(text, sizeof text);
    std::string joined;
    for (std::string const& line : golden) joined += line;
    EXPECT_EQ(std::string(text), joined);
#if TV2_EDITION_QM
    EXPECT_TRUE(tv2test::DebugLines.empty());
#else
    // This edition also sends each line of the listing to the debug output. The check comes before
    // the second Dump, so only the lines of the first one are compared.
    EXPECT_EQ(tv2test::DebugLines, golden);
#endif
    // A short text is cut, not overrun.
    char small[20];
    node->Dump(small, sizeof small);
    // Of the 20 bytes one goes to the terminating zero, which leaves 19 characters of text.
    EXPECT_EQ(std::string(small), joined.substr(0, 19));

    // Leaving the loop start takes the loop state with the member.
    node->Remove_Member(tank);
    // Remove_Member clears the node's side only, so the token's list has to be corrected by hand.
    // The node itself stays alive because the soldier is still a member.
    Token(tank)->Nodes.Delete(node); // as the plan's own removal would
    EXPECT_EQ(node->LoopMemberCount, 0);
    EXPECT_EQ(node->LoopBranch, -1);
    // Three nodes are left, so a loop of 3 from index 1 would run past the end. It is cleared
    // before the invariants are checked.
    Token(tank)->Set_Loop(0, -1);
    EXPECT_WHOLE();
}

TEST_F(Plans, PromotedMovesBecomeAttackMoves) {
    UnitClass* tank = Tank_At(5, 5);
    PlanningNodeClass* const node = Lay(tank, 10, 10);
    // Built by hand because Lay only makes plain moves. It shows that promotion changes
    // MISSION_MOVE and leaves other missions as they are.
    PlanningNodeClass* const guard = new PlanningNodeClass(++NextId);
    Planning_Add_To_Nodes(guard);
    Join(tank, guard, Move(tank, 12, 10, MISSION_GUARD_AREA));
    node->Promote_Events();
    guard->Promote_Events();
    EXPECT_EQ(node->Get_Event(0).EventData.MegaMission.Mission, MISSION_ATTACK_MOVE);
    EXPECT_EQ(guard->Get_Event(0).EventData.MegaMission.Mission, MISSION_GUARD_AREA);
}

// ---- Counts ----

TEST_F(Plans, AHouseNumberPastTheTableNeverCounts) {
    UnitClass* tank = Tank_At(5, 5, Rival);
    // PLANNING_HOUSES is the first number outside the count table, the edge case for the range
    // check. Both the laying and the cancelling of the plan have to leave the table untouched.
    Rival->ID = PLANNING_HOUSES;
    Lay(tank, 10, 10);
    Lay(tank, 12, 10);
    int const zero[PLANNING_HOUSES] = {};
    EXPECT_TRUE(std::equal(std::begin(PlanningUnitCounts), std::end(PlanningUnitCounts), zero));
    Token(tank)->Cancel_Owner();
    EXPECT_TRUE(std::equal(std::begin(PlanningUnitCounts), std::end(PlanningUnitCounts), zero));
    // The real number is restored before the next node is laid, so from here on the unit counts in
    // slot 1.
    Rival->ID = 1;
    // No count goes below 0.
    Lay(tank, 10, 10);
    // The count is forced to 0 while the unit still has a plan, so the pop that empties it would
    // take the count to -1 without a lower limit.
    PlanningUnitCounts[1] = 0;
    Token(tank)->Pop_Front();
    EXPECT_EQ(PlanningUnitCounts[1], 0);
    EXPECT_WHOLE();
}

TEST_F(Plans, ThePlayersHousesCountAsThePlayers) {
    UnitClass* mine = Tank_At(5, 5);
    UnitClass* theirs = Tank_At(5, 6, Rival);
    EXPECT_EQ(Planning_House(mine), 0);
    EXPECT_EQ(Planning_House(theirs), 1);
    // A house under the player's control is mapped to the player's own number, so its units share
    // slot 0. Without a current player there is nothing to map to, and the house keeps its own
    // number.
    Rival->PlayerControl = true;
    EXPECT_EQ(Planning_House(theirs), 0);
    PlayerPtr = nullptr;
    EXPECT_EQ(Planning_House(theirs), 1);
    PlayerPtr = Player;
    Rival->PlayerControl = false;
}

// ---- Order points and frames ----

TEST_F(Plans, OrderPointsTakeTheFirstSetReference) {
    UnitClass* tank = Tank_At(5, 5);
    UnitClass* target = Tank_At(20, 20, Rival);
    UnitClass* gone = Tank_At(22, 20, Rival);
    TargetClass const none;
    // Builds an attack order from its three references, so that each combination can be tried. The
    // tank is the one ordered and never the source of the point.
    auto const order = [&](TargetClass const& aim, TargetClass const& dest, TargetClass const& follow) {
        return EventClass(0, TargetClass(tank), MISSION_ATTACK, aim, dest, follow);
    };
    // The value returned for an order without a point. It cannot be mistaken for a cell centre,
    // whose coordinates on this map are at least 128.
    Coord const nowhere(-1, -1, -1);
    // The target wins over the destination, and the point is the target's present position, not a
    // cell stored in the order.
    EXPECT_EQ(Planning_Event_Coord(order(TargetClass(target), TargetClass(Cell(3, 4)), none)),
              target->As_Coord());
    EXPECT_EQ(target->As_Coord(), Centre(20, 20));
    EXPECT_EQ(Planning_Event_Coord(order(none, none, TargetClass(target))), Centre(20, 20));
    EXPECT_EQ(Planning_Event_Coord(order(none, TargetClass(Cell(3, 4)), none)), Centre(3, 4));
    // Follow comes before Destination.
    EXPECT_EQ(Planning_Event_Coord(order(none, TargetClass(Cell(3, 4)), TargetClass(target))),
              Centre(20, 20));
    EXPECT_EQ(First_Target_Object(order(none, TargetClass(Cell(3, 4)), TargetClass(target))), target);
    EXPECT_EQ(Planning_Event_Coord(order(none, none, none)), nowhere);
    EXPECT_EQ(First_Target_Object(order(none, none, none)), nullptr);
    // A target that no longer resolves gives no point; the others are not tried.
    EventClass const stale = order(TargetClass(gone), TargetClass(Cell(3, 4)), TargetClass(target));
    // The order is built while the unit exists and read after it is gone, so its reference is set
    // but leads to nothing. A set reference ends the search even then, although the destination
    // and follow references are both good.
    delete gone;
    EXPECT_EQ(Planning_Event_Coord(stale), nowhere);
    EXPECT_EQ(First_Target_Object(stale), nullptr);
    // Only a mission order has a point.
    EXPECT_EQ(Planning_Event_Coord(EventClass(0, EVENT_IDLE, TargetClass(target))), nowhere);
    // An idle event also carries a reference to a unit, but it is not read as an order's target.
    EXPECT_EQ(First_Target_Object(EventClass(0, EVENT_IDLE, TargetClass(target))), nullptr);
}

TEST_F(Plans, EventFramesAreTheAttackMoveAndAreaGuardCursors) {
    // The cursor table is shared by the whole program, so both entries are saved and put back at
    // the end. The expectations in between are not fatal, so the restoring lines run even when one
    // fails.
    MouseTypeControl const attack = MouseClass::MouseControl[77];
    MouseTypeControl const guard = MouseClass::MouseControl[76];
    // Two different numbers show which table entry each mission reads. Missions without a marker
    // give -1, and so do events that are no missions.
    MouseClass::MouseControl[77].StartFrame = 611;
    MouseClass::MouseControl[76].StartFrame = 587;
    UnitClass* tank = Tank_At(5, 5);
    EXPECT_EQ(Get_Event_Frame(Move(tank, 3, 3, MISSION_ATTACK_MOVE)), 611);
    EXPECT_EQ(Get_Event_Frame(Move(tank, 3, 3, MISSION_GUARD_AREA)), 587);
    EXPECT_EQ(Get_Event_Frame(Move(tank, 3, 3, MISSION_MOVE)), -1);
    EXPECT_EQ(Get_Event_Frame(EventClass(0, EVENT_IDLE, TargetClass(tank))), -1);
    MouseClass::MouseControl[77] = attack;
    MouseClass::MouseControl[76] = guard;
}

TEST_F(Plans, NodesAreFoundByLeadPointHouseAndFrame) {
    UnitClass* mine = Tank_At(5, 5);
    UnitClass* theirs = Tank_At(5, 6, Rival);
    UnitClass* later = Tank_At(5, 7);
    // Lay makes a new node on every call, so three separate nodes with ids 1, 2 and 3 now lie at
    // one point. Only the house and the last argument can tell them apart.
    PlanningNodeClass* const first = Lay(mine, 10, 10);
    PlanningNodeClass* const rival = Lay(theirs, 10, 10);
    PlanningNodeClass* const third = Lay(later, 10, 10);
    Lay(later, 12, 12);
    // With -1 for house and id nothing is filtered, and the first match in list order is returned.
    EXPECT_EQ(Planning_Find_Node(-1, Centre(10, 10), -1), first);
    EXPECT_EQ(Planning_Find_Node(1, Centre(10, 10), -1), rival);
    EXPECT_EQ(Planning_Find_Node(-1, Centre(10, 10), third->Get_Id()), third);
    // All conditions must hold together: the node with this id lies at the point but is led by a
    // unit of house 1, so asking for house 0 finds nothing.
    EXPECT_EQ(Planning_Find_Node(0, Centre(10, 10), rival->Get_Id()), nullptr);
    EXPECT_EQ(Planning_Find_Node(-1, Centre(11, 10), -1), nullptr);
}

// ---- Lists, resets and ends ----

TEST_F(Plans, ADeletedNodeLeavesEveryListAndPointer) {
    UnitClass* tank = Tank_At(5, 5);
    std::vector<PlanningNodeClass*> const plan = Row(tank, 2);
    // The node is put into the drawn list, the rebuild queue and all three global pointers, so
    // that its deletion has to clear each of them.
    PlanningNodeClass::DrawnNodes.Add(plan[1]);
    Planning_Queue_Node(plan[1]);
    Planning_Queue_Node(plan[1]); // once only
    EXPECT_EQ(PlanningNodeClass::QueuedNodes.Count(), 1);
    PlanningHoverNode = PlanningPickedNode = PlanningSelectedNode = plan[1];
    // The tank is the only member, so removing it from the node deletes the node. A list or
    // pointer that still held it would be left dangling.
    Token(tank)->Remove_Node_At(1);
    EXPECT_WHOLE();
    EXPECT_EQ(PlanningHoverNode, nullptr);
    EXPECT_EQ(PlanningPickedNode, nullptr);
    EXPECT_EQ(PlanningSelectedNode, nullptr);
    EXPECT_EQ(PlanningNodeClass::DrawnNodes.Count(), 0);
    EXPECT_EQ(PlanningNodeClass::QueuedNodes.Count(), 0);
    EXPECT_EQ(Live(), std::vector<PlanningNodeClass*>{plan[0]});
}

TEST_F(Plans, ResetStateFreesEveryPlanOfManyUnits) {
    std::vector<UnitClass*> tanks;
    for (int i = 0; i < 128; i++) {
        // These units are never placed on the map: plans need only the owner and the orders.
        // Alternate units go to each house, so both count slots are filled with 64.
        auto* unit = new UnitClass(Tank, i % 2 == 0 ? Player : Rival);
        tanks.push_back(unit);
        // Each plan is filled to the limit of 16 nodes, which makes 128 * 16 = 2048 nodes in all
        // and tests the reset with full plans.
        for (int n = 0; n < PlanningTokenClass::MAX_NODES; n++) Lay(unit, n, i % 40);
    }
    EXPECT_WHOLE();
    EXPECT_EQ(PlanningNodeClass::Array.Count(), 128 * 16);
    // Every flag and counter is given a value other than its resting one, so that a field the
    // reset leaves out shows up below.
    PlanningPendingRefusal = 3;
    PlanningLoopClosed = PlanningCommandFlag = PlanningRefusalShown = PlanningBusy = true;
    PlanningHelpCounts[4] = 2;
    PlanningNodeClass::PlanningModeActive = true;
    EXPECT_TRUE(Planning_Is_Active());
    Planning_Reset_State();
    EXPECT_FALSE(Planning_Is_Active());
    EXPECT_EQ(PlanningNodeClass::Array.Count(), 0);
    EXPECT_EQ(PlanningNodeClass::QueuedNodes.Count(), 0);
    EXPECT_EQ(PlanningTokenClass::Array.Count(), 0);
    EXPECT_EQ(PlanningTokenClass::Technos.Count(), 0);
    EXPECT_EQ(PlanningPendingRefusal, -1);
    EXPECT_FALSE(PlanningLoopClosed || PlanningCommandFlag || PlanningRefusalShown || PlanningBusy ||
                 PlanningTearDown);
    EXPECT_EQ(PlanningHelpCounts[4], 0);
    for (int count : PlanningUnitCounts) EXPECT_EQ(count, 0);
    // The units are still alive after the reset, so their token pointers must be cleared as well,
    // or they would point at freed tokens.
    for (UnitClass* unit : tanks) EXPECT_EQ(Token(unit), nullptr);
    // A second reset finds nothing to do.
    Planning_Reset_State();
    EXPECT_WHOLE();
}

TEST_F(Plans, ResetClearsTheModeAndTheMouse) {
    PlanningNodeClass::PlanningModeActive = true;
    PlanningTearDown = true;
    PlanningDragging = true;
    PlanningMouseDown = Point2D{4, 5};
    Planning_Reset();
    EXPECT_FALSE(Planning_Is_Active());
    EXPECT_FALSE(PlanningTearDown);
    EXPECT_FALSE(PlanningDragging);
    EXPECT_EQ(PlanningMouseDown, (Point2D{0, 0}));
    Planning_Reset_Wrapper();
    EXPECT_EQ(PlanningPendingRefusal, -1);
}

TEST_F(Plans, ADestroyedUnitLeavesNoNodeHoldingIt) {
    UnitClass* tank = Tank_At(5, 5);
    UnitClass* other = Tank_At(5, 6);
    std::vector<PlanningNodeClass*> const plan = Row(tank, 3);
    if (Token(other) == nullptr) Planning_New_Token(other);
    // The other unit joins from index 1, so the first node has the tank as its only member and the
    // later two have both.
    Token(tank)->Share_From(other, 1);
    delete tank;
    EXPECT_WHOLE();
    // The first node goes with its only member. The two shared nodes stay for the other unit, and
    // are deleted in turn when that unit is deleted.
    EXPECT_EQ(Live(), (std::vector<PlanningNodeClass*>{plan[1], plan[2]}));
    for (PlanningNodeClass* node : Live()) EXPECT_EQ(Members(node), std::vector<TechnoClass*>{other});
    EXPECT_EQ(PlanningUnitCounts[0], 0); // the other unit was never counted by this case
    delete other;
    EXPECT_WHOLE();
    EXPECT_TRUE(Live().empty());
}

#if TV2_EDITION_QM
TEST_F(Plans, ACapturedUnitLosesItsPlan) {
    UnitClass* tank = Tank_At(5, 5);
    Row(tank, 3);
    EXPECT_TRUE(tank->Has_Planning_Nodes());
    tank->Captured(Rival, false);
    EXPECT_WHOLE();
    EXPECT_FALSE(tank->Has_Planning_Nodes());
    // Capture empties the plan but keeps the token, which every unit has in this edition. The
    // count is taken from the old house's slot, although the unit now belongs to the rival.
    EXPECT_NE(Token(tank), nullptr);
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(PlanningUnitCounts[0], 0);
}

TEST_F(Plans, DetachingKeepsTheMemberButReleasesItsEdgeAndLoop) {
    UnitClass* tank = Tank_At(5, 5);
    std::vector<PlanningNodeClass*> const plan = Row(tank, 3);
    Token(tank)->Set_Loop(3, 0);
    Planning_Queue_Node(plan[0]);
    Planning_Process_Queue();
    ASSERT_EQ(plan[0]->LoopMemberCount, 1);
    // The first node's member uses no edge, so detaching it only releases the loop state and
    // queues nothing. That is why the queue below holds plan[1] alone.
    plan[0]->Detach(plan[0]->Get_Member(tank));
    EXPECT_EQ(plan[0]->LoopMemberCount, 0);
    plan[1]->Detach(plan[1]->Get_Member(tank));
    EXPECT_EQ(plan[1]->Get_Member(tank)->Get_Branch(), -1);
    // The branch is still there with no users, as after a removal, but here the member itself
    // remains listed. The invariants are checked only after the rebuild.
    EXPECT_EQ(plan[1]->Get_Branch(0)->Get_Count(), 0);
    EXPECT_EQ(Queued(), std::vector<PlanningNodeClass*>{plan[1]});
    EXPECT_EQ(Members(plan[1]), std::vector<TechnoClass*>{tank});
    Planning_Process_Queue();
    EXPECT_WHOLE();
}

TEST_F(Plans, EveryNewTechnoHasAToken) {
    UnitClass* tank = Tank_At(5, 5);
    InfantryClass* soldier = Soldier_At(6, 6);
    ASSERT_NE(Token(tank), nullptr);
    ASSERT_NE(Token(soldier), nullptr);
    EXPECT_EQ(Token(tank)->Get_Owner(), tank);
    // The tokens exist before any order is given, one for each unit, and an empty token does not
    // count as having planning nodes.
    EXPECT_EQ(PlanningTokenClass::Array.Count(), 2);
    EXPECT_FALSE(tank->Has_Planning_Nodes());
    EXPECT_WHOLE();
    delete soldier;
    // The token is freed together with its unit, so the list follows the number of living units.
    EXPECT_EQ(PlanningTokenClass::Array.Count(), 1);
}
#else
TEST_F(Plans, NoTokenUntilAPlanNeedsOne) {
    UnitClass* tank = Tank_At(5, 5);
    EXPECT_EQ(Token(tank), nullptr);
    EXPECT_EQ(PlanningTokenClass::Array.Count(), 0);
    // Lay does not make a token itself: adding the first member creates it, so in this edition a
    // unit that never plans has none.
    Lay(tank, 10, 10);
    ASSERT_NE(Token(tank), nullptr);
    EXPECT_EQ(PlanningTokenClass::Array.Count(), 1);
    delete tank;
    EXPECT_EQ(PlanningTokenClass::Array.Count(), 0);
    EXPECT_WHOLE();
}
#endif

} // namespace planning_test
