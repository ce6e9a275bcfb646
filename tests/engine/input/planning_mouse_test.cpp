// Planning mode under the mouse: the nodes' hit boxes, which node the selection may use, picking
// and connecting by a left click, the node selected for deletion, the refusals with their latch,
// the checks before an order, the mode's messages and the group selection. The plans are built by
// executing planned orders on a small flat map; the messages are read back from the message list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "sound/voc.h"
#include "tests/fixtures/game_sound.h"
#include "tests/engine/input/planning_check.h"
#include "tests/engine/input/planning_texts.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace planning_mouse_test {

// What the planning mouse asked of the map's mouse shape (the folder's CMakeLists wraps it).
std::vector<std::pair<int, bool>> Shapes;

} // namespace planning_mouse_test

extern "C" void __real__ZN10MouseClass17Set_Default_MouseEib(MouseClass* self, int mouse, bool small);
extern "C" void __wrap__ZN10MouseClass17Set_Default_MouseEib(MouseClass* self, int mouse, bool small) {
    planning_mouse_test::Shapes.emplace_back(mouse, small);
    __real__ZN10MouseClass17Set_Default_MouseEib(self, mouse, small);
}

// The order suites wrap the guard's refusal; this suite reaches the real one.
extern "C" void __real__Z29Planning_Refuse_No_Guard_Areav();

namespace planning_mouse_test {

using Labels = std::vector<std::string>;

constexpr int SCOLD_SOUND = 57;

Cell At(int x, int y) {
    return Cell(x + 20, y + 20);
}

Coord Centre(int x, int y) {
    return Coord((x + 20) * 256 + 128, (y + 20) * 256 + 128, 0);
}

class PlanningMouse : public testing::Test {
public:
    void SetUp() override {
        Clear_Rules_World();
        Rule = new RulesClass;
        Rule->ScoldSound = SCOLD_SOUND;
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
        tv2test::Clear_Land();
        scenario.Start();
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Tank = new UnitTypeClass("MTANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 400;
        Tank->Speed = 6;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Houses_[0] = new HouseClass(new HouseTypeClass("Plainland"));
        Houses_[1] = new HouseClass(new HouseTypeClass("Rivalland"));
        for (int h = 0; h < 2; h++) {
            Houses_[h]->IsHuman = h == 0;
            Houses_[h]->PlayerControl = h == 0;
        }
        PlayerPtr = Houses_[0];
        saved_rect = TacticalRect;
        saved_view = TacticalMap;
        TacticalRect = TRect<int>(0, 0, 800, 600);
        TacticalDimensions = TacticalRect;
        view = std::make_unique<Tactical>();
        TacticalMap = view.get();
        saved_cursor = MouseCursor;
        cursor = new BKMouseClass(nullptr, nullptr);
        MouseCursor = cursor;
        texts = std::make_unique<planning_texts::Texts>();
        ASSERT_TRUE(texts->loaded);
        Reset_World();
    }
    void TearDown() override {
        Reset_World();
        PlanningNodeClass::PlanningModeActive = false;
        texts.reset();
        MouseCursor = saved_cursor;
        delete cursor;
        TacticalMap = saved_view;
        TacticalRect = saved_rect;
        TacticalDimensions = saved_rect;
        view.reset();
        PlayerPtr = nullptr;
        delete Houses_[0];
        delete Houses_[1];
        CoRevokeClassObject(DriveCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Clear_Rules_World();
    }
    void Reset_World() {
        Planning_Reset_State();
        CurrentObject.Clear();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        U.clear();
        OutList.Clear();
        DoList.Clear();
        tv2test::HeardSounds.Clear();
        Shapes.clear();
        planning_texts::Texts::Clear();
        PlanningNodeClass::PlanningModeActive = true;
        Frame = 100;
    }
    UnitClass* Tank_At(int x, int y, int house = 0) {
        auto* unit = new UnitClass(Tank, Houses_[house]);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0})) << x << "," << y;
        unit->Set_Mission(MISSION_GUARD);
        U.push_back(unit);
        return unit;
    }
    static EventClass Move(TechnoClass* techno, int x, int y) {
        EventClass event(techno->House->ID, TargetClass(techno), MISSION_MOVE, TargetClass(),
                         TargetClass(At(x, y)), TargetClass());
        event.EventData.MegaMission.IsPlanningEvent = 1;
        event.Frame = Frame;
        return event;
    }
    static EventClass Connect(TechnoClass* techno, int x, int y) {
        EventClass event(0, EVENT_PLANCONNECT, TargetClass(techno), TargetClass(At(x, y)));
        event.ID = static_cast<signed char>(techno->House->ID);
        event.Frame = Frame;
        return event;
    }
    static void End_Frame() {
        Planning_Flush_Events();
        Planning_Update();
        EXPECT_EQ(tv2test::Planning_Broken(), "");
        Frame++;
    }
    // Plans of `count` moves along row y from x, two cells apart, for each techno together.
    static void Row(std::vector<TechnoClass*> const& technos, int x, int y, int count) {
        for (int i = 0; i < count; i++) {
            for (TechnoClass* techno : technos) {
                EventClass event = Move(techno, x + 2 * i, y);
                event.Execute();
            }
            End_Frame();
        }
    }
    static PlanningNodeClass* Node(TechnoClass const* techno, int index) {
        return techno->PlanningToken != nullptr ? techno->PlanningToken->Node_At(index) : nullptr;
    }
    static void Select(std::vector<ObjectClass*> const& objects) {
        CurrentObject.Clear();
        for (ObjectClass* object : objects) CurrentObject.Add(object);
    }
    // Every node of the list drawn, and the mouse over p.
    static void Drawn(std::vector<PlanningNodeClass*> const& nodes) {
        Planning_Clear_Drawn();
        for (PlanningNodeClass* node : nodes) Planning_Add_To_Drawn(node);
    }
    void Mouse_At(Point2D const& p) const {
        cursor->MouseX = p.X;
        cursor->MouseY = p.Y;
    }
    // A whole left click: the hover found from the drawn nodes, then press and release.
    void Click(Point2D const& press, Point2D const& release) {
        Mouse_At(press);
        Planning_Hover();
        Planning_Left_Press(press);
        Mouse_At(release);
        Planning_Left_Release(release);
    }
    // The connections sent, as (unit, the cell its node is led at).
    static std::vector<std::pair<TechnoClass*, CellClass*>> Connects() {
        std::vector<std::pair<TechnoClass*, CellClass*>> sent;
        for (int i = 0; i < OutList.Count; i++) {
            EventClass const& event = OutList[i];
            if (event.Type != EVENT_PLANCONNECT) continue;
            auto* techno = static_cast<TechnoClass*>(event.EventData.Pair.First.As_Target().As_Abstract());
            sent.emplace_back(techno, event.EventData.Pair.Second.As_Target().As_Cell());
        }
        return sent;
    }
    static int Scolds() { return tv2test::HeardSounds.Count(SCOLD_SOUND); }
    static Labels Shown() { return planning_texts::Texts::Labels(); }

    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    UnitTypeClass* Tank = nullptr;
    std::vector<UnitClass*> U;
    HouseClass* Houses_[2] = {};
    std::unique_ptr<planning_texts::Texts> texts;
    std::unique_ptr<Tactical> view;
    Tactical* saved_view = nullptr;
    TRect<int> saved_rect{};
    BKMouseClass* cursor = nullptr;
    BKMouseClass* saved_cursor = nullptr;
};

TEST_F(PlanningMouse, TheHitBoxHoldsItsLeftAndTopEdgesOnly) {
    TechnoClass* const tank = Tank_At(5, 5);
    Row({tank}, 10, 10, 1);
    PlanningNodeClass* const node = Node(tank, 0);
    ASSERT_NE(node, nullptr);
    // The view's corner moved so that the node's pixel is (200, 150).
    Point2D const p = node->Lead_Pixel();
    TacticalRect.X += 200 - p.X;
    TacticalRect.Y += 150 - p.Y;
    ASSERT_EQ(node->Lead_Pixel(), (Point2D{200, 150}));
    struct Case {
        int X, Y;
        bool Inside;
    };
    for (Case const& c :
         {Case{192, 142, true}, Case{207, 157, true}, Case{200, 150, true}, Case{208, 150, false},
          Case{200, 158, false}, Case{191, 150, false}, Case{200, 141, false}})
        EXPECT_EQ(node->Hit_Test(c.X, c.Y), c.Inside) << c.X << "," << c.Y;
    EXPECT_EQ(node->Lead_Box_Rect(), TRect<int>(192, 142, 16, 16));
    EXPECT_EQ(node->Lead_Rect(), TRect<int>(196, 146, 8, 8));
    EXPECT_EQ(node->Lead_Box_Rect2(), TRect<int>(188, 138, 24, 24));
    EXPECT_EQ(Planning_Centered_Rect(Point2D{10, 20}, 5), TRect<int>(8, 18, 5, 5));
    EXPECT_EQ(Planning_Pick_Node(Point2D{207, 157}), node);
    EXPECT_EQ(Planning_Pick_Node(Point2D{208, 157}), nullptr);
    EXPECT_EQ(Planning_Pick_Drawn(Point2D{200, 150}), nullptr);
    Planning_Add_To_Drawn(node);
    EXPECT_EQ(Planning_Pick_Drawn(Point2D{200, 150}), node);
    EXPECT_EQ(Planning_Find_Drawn(node->Lead_Coord()), node);
    EXPECT_EQ(Planning_Find_Drawn(node->Lead_Coord() + Coord(0, 0, 1)), nullptr);
    Planning_Clear_Drawn();
    EXPECT_EQ(PlanningNodeClass::DrawnNodes.Count(), 0);
}

TEST_F(PlanningMouse, TheNodeStateSaysWhyTheSelectionCannotUseANode) {
    TechnoClass* const four = Tank_At(5, 5);
    Row({four}, 10, 10, 4);
    TechnoClass* const looped = Tank_At(6, 5);
    Row({looped}, 10, 20, 3);
    Connect(looped, 10, 20).Execute();
    End_Frame();
    ASSERT_GE(looped->PlanningToken->Get_Loop_Start(), 0);
    TechnoClass* const idle = Tank_At(7, 5);
    PlanningNodeClass* const first = Node(four, 0);
    struct Case {
        std::vector<ObjectClass*> Selection;
        PlanningNodeClass* Target;
        int State;
    };
    std::vector<Case> cases = {
        {{}, first, -1},
        {{looped}, first, 1},
        {{four}, Node(looped, 0), 5},
        {{four}, Node(four, 3), 2},
        {{four}, Node(four, 2), 3},
        {{four}, Node(four, 1), -1},
        {{four}, first, -1},
        {{four, looped}, first, 1},
    };
#if TV2_EDITION_QM
    // Every techno holds a token, empty for one that never planned.
    cases.push_back({{idle}, first, 5});
    EXPECT_NE(idle->PlanningToken, nullptr);
#else
    // A unit that never planned holds no token and is passed over.
    cases.push_back({{idle}, first, -1});
    EXPECT_EQ(idle->PlanningToken, nullptr);
#endif
    for (std::size_t i = 0; i < cases.size(); i++) {
        Select(cases[i].Selection);
        EXPECT_EQ(Planning_Selection_Node_State(cases[i].Target), cases[i].State) << "case " << i;
    }
}

TEST_F(PlanningMouse, AClickOnAnEarlierNodeConnectsEveryUnitEndingTogetherOnceAndHelpsOnce) {
    TechnoClass* const a = Tank_At(5, 5);
    TechnoClass* const b = Tank_At(6, 5);
    TechnoClass* const c = Tank_At(7, 5);
    Row({a, b, c}, 10, 10, 3);
    PlanningNodeClass* const target = Node(a, 0);
    ASSERT_EQ(target, Node(c, 0));
    Drawn({Node(a, 0), Node(a, 1), Node(a, 2)});
    Point2D const p = target->Lead_Pixel();
    Select({a, b});
    Click(p, p + Point2D{3, -2});
    EXPECT_EQ(PlanningPickedNode, nullptr);
    using Sent = std::vector<std::pair<TechnoClass*, CellClass*>>;
    CellClass* const there = TargetClass(At(10, 10)).As_Cell();
    ASSERT_NE(there, nullptr);
    EXPECT_EQ(Connects(), (Sent{{a, there}, {b, there}, {c, there}}));
    EXPECT_EQ(Shown(), (Labels{"MSG:PlanningModeLoopHelp"}));
    EXPECT_EQ(Scolds(), 0);
    // The small normal shape at the press and at the release.
    EXPECT_EQ(Shapes, (std::vector<std::pair<int, bool>>{{0, true}, {0, true}}));
    // The help is once a game.
    OutList.Clear();
    Planning_Update();
    Click(p, p);
    EXPECT_EQ(Connects().size(), 3u);
    EXPECT_EQ(Shown(), (Labels{"MSG:PlanningModeLoopHelp"}));
}

TEST_F(PlanningMouse, WithNothingSelectedTheClickSelectsTheNodeAndARightClickLetsItGo) {
    TechnoClass* const a = Tank_At(5, 5);
    Row({a}, 10, 10, 3);
    PlanningNodeClass* const node = Node(a, 1);
    Drawn({Node(a, 0), node, Node(a, 2)});
    Point2D const p = node->Lead_Pixel();
    Select({});
    Click(p, p);
    EXPECT_EQ(Planning_Selected_Node(), node);
    EXPECT_TRUE(Connects().empty());
    EXPECT_EQ(Shown(), (Labels{"MSG:PlanningModeDeleteHelp"}));
    Planning_Clear_Selected_Node();
    Planning_Update();
    Click(p, p);
    EXPECT_EQ(Planning_Selected_Node(), node);
    EXPECT_EQ(Shown(), (Labels{"MSG:PlanningModeDeleteHelp"}));

    struct Case {
        Point2D Down, Up;
        bool Kept;
    };
    for (Case const& c : {Case{{300, 300}, {303, 297}, false}, Case{{300, 300}, {304, 300}, true},
                          Case{{300, 300}, {300, 296}, true}}) {
        Planning_Set_Selected_Node(node);
        Planning_Right_Press(c.Down);
        EXPECT_TRUE(PlanningDragging);
        EXPECT_EQ(PlanningMouseDown, c.Down);
        Planning_Right_Release(c.Up);
        EXPECT_FALSE(PlanningDragging);
        EXPECT_EQ(Planning_Selected_Node() == node, c.Kept) << c.Up.X << "," << c.Up.Y;
    }
    // With a unit selected the press does not count, and the release keeps the node.
    Planning_Set_Selected_Node(node);
    Select({a});
    Planning_Right_Press(Point2D{300, 300});
    EXPECT_EQ(PlanningMouseDown, (Point2D{-1, -1}));
    Planning_Right_Release(Point2D{300, 300});
    EXPECT_EQ(Planning_Selected_Node(), node);
    // The delete command deletes the selected node on every machine.
    Select({});
    OutList.Clear();
    Planning_Set_Selected_Node(node);
    Delete_Command();
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_PLANNODEDELETE);
    EXPECT_EQ(OutList[0].EventData.Target.As_Target().As_Cell(), TargetClass(At(12, 10)).As_Cell());
    // Outside planning mode the button is still followed.
    PlanningNodeClass::PlanningModeActive = false;
    Planning_Right_Press(Point2D{1, 1});
    EXPECT_TRUE(PlanningDragging);
    EXPECT_EQ(PlanningMouseDown, (Point2D{-1, -1}));
    Planning_Right_Release(Point2D{1, 1});
    EXPECT_FALSE(PlanningDragging);
}

TEST_F(PlanningMouse, APressOnANodeTheSelectionCannotUseIsRefusedAndTheReleaseKeepsThePick) {
    TechnoClass* const a = Tank_At(5, 5);
    Row({a}, 10, 10, 4);
    TechnoClass* const looped = Tank_At(6, 5);
    Row({looped}, 10, 20, 3);
    Connect(looped, 10, 20).Execute();
    End_Frame();
    struct Case {
        std::vector<ObjectClass*> Selection;
        PlanningNodeClass* Target;
    };
    for (Case const& c : {Case{{a}, Node(a, 3)}, Case{{a}, Node(a, 2)}, Case{{looped}, Node(looped, 0)},
                          Case{{looped}, Node(a, 0)}}) {
        planning_texts::Texts::Clear();
        tv2test::HeardSounds.Clear();
        Select(c.Selection);
        EXPECT_TRUE(Planning_Left_Press(c.Target->Lead_Pixel()));
        EXPECT_EQ(Shown(), (Labels{"MSG:PlanningModeInvalidNodeX"}));
        EXPECT_EQ(Scolds(), 1);
        EXPECT_TRUE(OutList.Count == 0);
        Planning_Update();
    }
    // Picked on a usable node, let go over a refused one: the pick stays, unsaid.
    Select({a});
    Drawn({Node(a, 0), Node(a, 1), Node(a, 2), Node(a, 3)});
    planning_texts::Texts::Clear();
    Mouse_At(Node(a, 0)->Lead_Pixel());
    Planning_Hover();
    ASSERT_EQ(PlanningHoverNode, Node(a, 0));
    EXPECT_TRUE(Planning_Left_Press(Node(a, 0)->Lead_Pixel()));
    EXPECT_EQ(PlanningPickedNode, Node(a, 0));
    EXPECT_TRUE(Planning_Left_Release(Node(a, 3)->Lead_Pixel()));
    EXPECT_EQ(PlanningPickedNode, Node(a, 0));
    EXPECT_TRUE(Shown().empty());
    // Let go over open ground: the pick is dropped, and the release was still planning's.
    EXPECT_TRUE(Planning_Left_Release(Point2D{-500, -500}));
    EXPECT_EQ(PlanningPickedNode, nullptr);
    EXPECT_TRUE(Connects().empty());
    // Nothing picked or hovered there: the release is the map's.
    EXPECT_FALSE(Planning_Left_Release(Point2D{-500, -500}));
#if TV2_EDITION_QM
    // The press under its other names.
    Point2D const last = Node(a, 3)->Lead_Pixel();
    planning_texts::Texts::Clear();
    Planning_Update();
    EXPECT_TRUE(Planning_Mouse_Down(last.X, last.Y));
    Planning_Update();
    EXPECT_TRUE(Planning_Mouse_Down(last));
    EXPECT_EQ(Shown(), (Labels{"MSG:PlanningModeInvalidNodeX", "MSG:PlanningModeInvalidNodeX"}));
#endif
    PlanningNodeClass::PlanningModeActive = false;
    EXPECT_FALSE(Planning_Left_Press(Node(a, 0)->Lead_Pixel()));
    EXPECT_FALSE(Planning_Left_Release(Node(a, 0)->Lead_Pixel()));
}

TEST_F(PlanningMouse, APressOnOpenGroundIsRefusedForWhatTakesNoWaypoints) {
    TechnoClass* const tank = Tank_At(5, 5);
    auto* heli = new AircraftClass(new AircraftTypeClass("MHELI"), Houses_[0]);
    auto* hut = new BuildingClass(new BuildingTypeClass("MHUT"), Houses_[0]);
    // An empty place in the selection stands for an object that is not a techno.
    ObjectClass* const none = nullptr;
    struct Case {
        std::vector<ObjectClass*> Selection;
        char const* Label;
        int Kind;
    };
    for (Case const& c : {Case{{tank}, nullptr, -1}, Case{{}, nullptr, -1},
                          Case{{static_cast<ObjectClass*>(heli)}, "MSG:PlanningModeNoAircraft", 0},
                          Case{{tank, static_cast<ObjectClass*>(hut)}, "MSG:PlanningModeNoBuildings", 1},
                          Case{{static_cast<ObjectClass*>(hut), static_cast<ObjectClass*>(heli)},
                               "MSG:PlanningModeNoBuildings",
                               1},
                          Case{{tank, none}, "MSG:PlanningModeNoUnknowns", 2}}) {
        planning_texts::Texts::Clear();
        tv2test::HeardSounds.Clear();
        Select(c.Selection);
        EXPECT_EQ(Planning_Selection_Kind(), c.Kind);
        EXPECT_EQ(Planning_Left_Press(Point2D{-500, -500}), c.Label != nullptr);
        EXPECT_EQ(Shown(), c.Label != nullptr ? Labels{c.Label} : Labels{});
        EXPECT_EQ(Scolds(), c.Label != nullptr ? 1 : 0);
        EXPECT_EQ(OutList.Count, 0);
        Planning_Update();
    }
    // The refusals of the kinds, as the radar's click asks for them.
    struct Refusal {
        int Kind;
        Labels Shown;
    };
    for (Refusal const& r :
         {Refusal{0, {"MSG:PlanningModeNoAircraft"}}, Refusal{1, {"MSG:PlanningModeNoBuildings"}},
          Refusal{2, {"MSG:PlanningModeNoUnknowns"}}, Refusal{-1, {}}, Refusal{3, {}}}) {
        planning_texts::Texts::Clear();
        Planning_Refuse_Selection(r.Kind);
        EXPECT_EQ(Shown(), r.Shown) << r.Kind;
        Planning_Update();
    }
    CurrentObject.Clear();
}

TEST_F(PlanningMouse, OneRefusalIsShownAndHeardPerFrame) {
    Planning_Refuse("MSG:PlanningModeHeteroSel");
    Planning_Refuse("MSG:PlannerMaximum");
    __real__Z29Planning_Refuse_No_Guard_Areav();
    EXPECT_EQ(Shown(), (Labels{"MSG:PlanningModeHeteroSel"}));
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], tv2test::Global_Play(SCOLD_SOUND, 1.0f, 0x2000));
    // Every line is the player's, for 480 ticks.
    std::vector<message_lines::Line> const lines = planning_texts::Texts::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Scheme, PlayerPtr->ColorScheme);
    EXPECT_EQ(lines[0].Timeout, 480);
    Planning_Update();
    __real__Z29Planning_Refuse_No_Guard_Areav();
    EXPECT_EQ(Shown(), (Labels{"MSG:PlanningModeHeteroSel", "MSG:PlanningModeNoGuardArea"}));
    EXPECT_EQ(Scolds(), 2);
}

TEST_F(PlanningMouse, RefusedOrdersAndEventsNameTheirCommand) {
    TechnoClass* const tank = Tank_At(5, 5);
    struct Case {
        EventType Type;
        Labels Shown;
    };
    for (Case const& c :
         {Case{EVENT_IDLE, {"MSG:PlanningModeNoStop"}}, Case{EVENT_SCATTER, {"MSG:PlanningModeNoScatter"}},
          Case{EVENT_DEPLOY, {"MSG:PlanningModeNoDeploy"}}, Case{EVENT_ALLCHEER, {}}}) {
        EventClass const event(0, c.Type, TargetClass(tank));
        planning_texts::Texts::Clear();
        tv2test::HeardSounds.Clear();
        Planning_Refuse_Order(event);
        EXPECT_EQ(Shown(), c.Shown) << int(c.Type);
        EXPECT_EQ(Scolds(), int(c.Shown.size()));
        // A clicked command is scolded again even though the latch holds its message back.
        Planning_Refuse_Event(event);
        EXPECT_EQ(Shown(), c.Shown);
        EXPECT_EQ(Scolds(), int(c.Shown.size()) + 1);
        Planning_Update();
        planning_texts::Texts::Clear();
        tv2test::HeardSounds.Clear();
        Planning_Refuse_Event(event);
        EXPECT_EQ(Shown(), c.Shown);
        EXPECT_EQ(Scolds(), int(c.Shown.size()) + 1);
        Planning_Update();
    }
}

TEST_F(PlanningMouse, PendingRefusalsUnselectEverythingFirst) {
    TechnoClass* const tank = Tank_At(5, 5);
    struct Case {
        int Kind;
        Labels Shown;
    };
    for (Case const& c : {Case{0, {"MSG:PostTerminatingCommand"}}, Case{1, {"MSG:PostContinualCommand"}},
                          Case{2, {"MSG:NodeMaximum"}}, Case{3, {}}, Case{-5, {}}}) {
        planning_texts::Texts::Clear();
        Select({tank});
        tank->IsSelected = true;
        Planning_Refuse_Command(c.Kind);
        EXPECT_EQ(CurrentObject.Count(), 0) << c.Kind;
        EXPECT_FALSE(tank->IsSelected);
        EXPECT_EQ(Shown(), c.Shown) << c.Kind;
        Planning_Update();
    }
}

TEST_F(PlanningMouse, AnOrderNeedsPlansEndingTogetherAndRoomUnderTheLimit) {
    TechnoClass* const a = Tank_At(5, 5);
    TechnoClass* const b = Tank_At(6, 5);
    TechnoClass* const c = Tank_At(7, 5);
    TechnoClass* const fresh = Tank_At(8, 5);
    Row({a, b}, 10, 10, 2);
    Row({c}, 10, 20, 2);
    struct Case {
        std::vector<ObjectClass*> Selection;
        bool Valid;
    };
    for (Case const& k : {Case{{}, true}, Case{{a, b}, true}, Case{{a, c}, false}, Case{{c, a}, false},
                          Case{{a, fresh}, false}, Case{{a, nullptr}, false}, Case{{nullptr}, false}}) {
        planning_texts::Texts::Clear();
        Select(k.Selection);
        EXPECT_EQ(Is_Planning_Selection_Valid(), k.Valid);
        // Without any techno the order is dropped unsaid.
        bool const said = !k.Valid && k.Selection != std::vector<ObjectClass*>{nullptr};
        EXPECT_EQ(Shown(), said ? Labels{"MSG:PlanningModeHeteroSel"} : Labels{});
        Planning_Update();
    }
    PlanningNodeClass::PlanningModeActive = false;
    Select({a, c});
    EXPECT_TRUE(Is_Planning_Selection_Valid());
    PlanningNodeClass::PlanningModeActive = true;

    // Three units plan already; the limit counts the house's entry.
    ASSERT_EQ(Planning_Count(0), 3);
    planning_texts::Texts::Clear();
    PlanningUnitCounts[0] = 127;
    Select({fresh, a});
    EXPECT_TRUE(Planning_Can_Add());
    PlanningUnitCounts[0] = 128;
    EXPECT_FALSE(Planning_Can_Add());
    EXPECT_EQ(Shown(), (Labels{"MSG:PlannerMaximum"}));
    Select({a, b});
    EXPECT_TRUE(Planning_Can_Add());
    PlanningNodeClass::PlanningModeActive = false;
    Select({fresh});
    EXPECT_TRUE(Planning_Can_Add());
    PlanningUnitCounts[0] = 3;
}

TEST_F(PlanningMouse, TheCountsKeepToTheirHouses) {
    PlanningUnitCounts[1] = 4;
    EXPECT_EQ(Planning_Count(1), 4);
    Planning_Recount(1);
    EXPECT_EQ(Planning_Count(1), 5);
    EXPECT_EQ(Planning_Count(PLANNING_HOUSES), 0);
    EXPECT_EQ(Planning_Count(-1), 0);
    Planning_Recount(PLANNING_HOUSES);
#if TV2_EDITION_QM
    EXPECT_EQ(PLANNING_HOUSES, 24);
    Planning_Uncount(1);
    EXPECT_EQ(Planning_Count(1), 4);
    PlanningUnitCounts[2] = 0;
    Planning_Uncount(2);
    EXPECT_EQ(Planning_Count(2), 0);
#else
    EXPECT_EQ(PLANNING_HOUSES, 8);
#endif
    PlanningUnitCounts[1] = 0;
}

TEST_F(PlanningMouse, TheModesMessagesFollowTheirCounts) {
    struct Step {
        bool ByButton, Starting;
        char const* Label;
        int Counts[3];
    };
    Step const steps[] = {
        {false, true, "MSG:PlanningModeIntro1Key", {0, 1, 0}},
        {false, false, "MSG:PlanningModeIntro3", {0, 1, 1}},
        {false, true, nullptr, {0, 1, 1}},
        {false, false, nullptr, {0, 1, 1}},
        {true, true, "MSG:PlanningModeIntro1Button", {1, 1, 1}},
        {true, false, "MSG:PlanningModeIntro3", {1, 1, 2}},
        {true, true, "MSG:PlanningModeIntro1Button", {2, 1, 2}},
        {true, false, "MSG:PlanningModeIntro3", {2, 1, 3}},
    };
    for (Step const& s : steps) {
        planning_texts::Texts::Clear();
        Planning_Intro(s.ByButton, s.Starting);
        EXPECT_EQ(Shown(), s.Label != nullptr ? Labels{s.Label} : Labels{});
        for (int i = 0; i < 3; i++) EXPECT_EQ(PlanningHelpCounts[i], s.Counts[i]) << i;
    }
    EXPECT_EQ(Scolds(), 0);
    // After the button has ended the mode, the key's end message is never shown.
    Planning_Reset_State();
    PlanningNodeClass::PlanningModeActive = true;
    planning_texts::Texts::Clear();
    Planning_Intro(true, false);
    Planning_Intro(false, false);
    EXPECT_EQ(Shown(), (Labels{"MSG:PlanningModeIntro3"}));
    std::vector<message_lines::Line> const lines = planning_texts::Texts::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Timeout, 480);
    EXPECT_EQ(lines[0].Scheme, PlayerPtr->ColorScheme);
}

TEST_F(PlanningMouse, SelectingOneOfAGroupSelectsTheGroupOnce) {
    TechnoClass* const a = Tank_At(5, 5);
    TechnoClass* const b = Tank_At(6, 5);
    TechnoClass* const c = Tank_At(7, 5);
    TechnoClass* const other = Tank_At(8, 5);
    Row({a, b, c}, 10, 10, 2);
    Row({other}, 10, 20, 2);
    Select({});
    ASSERT_TRUE(b->Select());
    std::vector<ObjectClass*> selected;
    for (int i = 0; i < CurrentObject.Count(); i++) selected.push_back(CurrentObject[i]);
    EXPECT_EQ(selected, (std::vector<ObjectClass*>{b, a, c}));
    EXPECT_FALSE(PlanningBusy);
    // Outside planning mode a unit is selected alone.
    for (ObjectClass* object : selected) object->IsSelected = false;
    Select({});
    PlanningNodeClass::PlanningModeActive = false;
    ASSERT_TRUE(a->Select());
    EXPECT_EQ(CurrentObject.Count(), 1);
    a->IsSelected = false;
    CurrentObject.Clear();
}

TEST_F(PlanningMouse, TheHoverTakesOnlyThePlayersUsableDrawnNodes) {
    TechnoClass* const a = Tank_At(5, 5);
    TechnoClass* const ally = Tank_At(6, 5, 1);
    Row({a}, 10, 10, 3);
    Row({ally}, 10, 20, 3);
    Point2D const p = Node(a, 0)->Lead_Pixel();
    Select({});
    // A node not drawn is not under the mouse.
    Mouse_At(p);
    Planning_Hover();
    EXPECT_EQ(PlanningHoverNode, nullptr);
    Drawn({Node(ally, 0), Node(a, 0), Node(a, 2)});
    Planning_Hover();
    EXPECT_EQ(PlanningHoverNode, Node(a, 0));
    EXPECT_EQ(Planning_Node_At(p + Point2D{7, 7}), Node(a, 0));
    EXPECT_EQ(Planning_Node_At(p + Point2D{8, 0}), nullptr);
    // An allied node is drawn, never hovered.
    Mouse_At(Node(ally, 0)->Lead_Pixel());
    Planning_Hover();
    EXPECT_EQ(PlanningHoverNode, nullptr);
    // Nor is a node the selection cannot use, nor one other than the picked node.
    Select({a});
    Mouse_At(Node(a, 2)->Lead_Pixel());
    Planning_Hover();
    EXPECT_EQ(PlanningHoverNode, nullptr);
    Mouse_At(p);
    PlanningPickedNode = Node(a, 2);
    Planning_Hover();
    EXPECT_EQ(PlanningHoverNode, nullptr);
    PlanningPickedNode = Node(a, 0);
    Planning_Hover();
    EXPECT_EQ(PlanningHoverNode, Node(a, 0));
    // While the right button is down the hover stays as it was.
    PlanningDragging = true;
    Mouse_At(Point2D{-500, -500});
    Planning_Hover();
    EXPECT_EQ(PlanningHoverNode, Node(a, 0));
    PlanningDragging = false;
    Planning_Hover();
    EXPECT_EQ(PlanningHoverNode, nullptr);
}

TEST_F(PlanningMouse, TheMouseShapeIsSmallOverTheNodeItWouldUse) {
    TechnoClass* const a = Tank_At(5, 5);
    Row({a}, 10, 10, 3);
    Point2D const p = Node(a, 0)->Lead_Pixel();
    Point2D const q = Node(a, 1)->Lead_Pixel();
    Select({});
    Drawn({Node(a, 0), Node(a, 1)});
    Mouse_At(p);
    Planning_Hover();
    ASSERT_EQ(PlanningHoverNode, Node(a, 0));
    EXPECT_TRUE(Planning_Mouse_AI(p));
    EXPECT_FALSE(Planning_Mouse_AI(Point2D{-500, -500}));
    EXPECT_EQ(Shapes, (std::vector<std::pair<int, bool>>{{0, true}}));
    // With a node picked, every place is planning's, and the shape is small only over it.
    Shapes.clear();
    PlanningPickedNode = Node(a, 0);
    EXPECT_TRUE(Planning_Mouse_AI(p));
    EXPECT_TRUE(Planning_Mouse_AI(q));
    EXPECT_TRUE(Planning_Mouse_AI(Point2D{-500, -500}));
    EXPECT_EQ(Shapes, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {0, false}}));
    Shapes.clear();
    Planning_Right_Press(p);
    EXPECT_FALSE(Planning_Mouse_AI(p));
    Planning_Right_Release(p);
    PlanningNodeClass::PlanningModeActive = false;
    EXPECT_FALSE(Planning_Mouse_AI(p));
    EXPECT_TRUE(Shapes.empty());
}

} // namespace planning_mouse_test
