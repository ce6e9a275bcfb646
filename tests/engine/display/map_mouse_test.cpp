// The map's mouse: edge scrolling's cursors, pace and coasting, the right drag's pan cursors, the
// press that becomes a band or a click, the band's selection, placement, the orders a click hands
// to the selected objects, the right click's cancelling, the modes and the hover cursors.
#include <gtest/gtest.h>

#include <vector>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "game/helpers.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "graphics/d3d.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "objects/waypoint.h"
#include "session/queue.h"
#include "units/unittype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/test_feet.h"
#include "winport/user32/input.h"
#include "winuser_capture.h"

namespace display_map_mouse_test {

// A selectable mover that answers the actions it is given and records the clicks handed to it;
// a cell order queues one event, as a unit's own order would.
struct Clicker : tv2test::TestFoot {
    struct Click {
        ActionType Action;
        Cell Where;
        Cell Second;
    };
    explicit Clicker(HouseClass* house) : TestFoot(house) {
        IsInLimbo = false;
        IsAlive = true;
        IsOwnedByPlayer = house == PlayerPtr;
    }
    ActionType What_Action(Cell const&, bool, bool) const override { return CellAnswer; }
    ActionType What_Action(ObjectClass const*, bool) const override { return ObjectAnswer; }
    bool Active_Click_With(ActionType action, Cell const& cell, Cell const& second, bool) override {
        Clicks.push_back({action, cell, second});
        OutList.Add(EventClass(House != nullptr ? House->ID : 0, EVENT_MEGAMISSION));
        return true;
    }
    bool Active_Click_With(ActionType action, ObjectClass*, bool) override {
        Clicks.push_back({action, CELL_NONE, CELL_NONE});
        return true;
    }
    bool In_Range(Coord const&, int) const override { return InRange; }
    bool CanBeSelected() const override { return true; }
    bool CanBeSelectedNow() const override { return true; }
    bool Select() override { return ObjectClass::Select(); }
    void Unselect() override { ObjectClass::Unselect(); }
    bool Can_Demolish() const override { return true; }

    ActionType CellAnswer = ACTION_MOVE;
    ActionType ObjectAnswer = ACTION_ATTACK;
    bool InRange = false;
    std::vector<Click> Clicks;
};

struct MapMouse : ::testing::Test {
    void SetUp() override {
        saved_shapes = MouseShapes;
        saved_cursor = MouseCursor;
        file = fixtures::make_shape_file(32, 24, {fixtures::ShapeFrame{}});
        MouseShapes = file.data();
        MouseCursor = nullptr;
        MouseClass::Startup = false;
        Map.CurrentShape = Map.DefaultShape = Map.ShapeFrame = 0;
        Map.IsSmall = false;
        saved_tactical = TacticalRect;
        saved_visible = VisibleRect;
        TacticalRect = TRect<int>(0, 0, 800, 600);
        VisibleRect = TRect<int>(0, 0, 800, 600);
        VideoModeWidth = 800;
        VideoModeHeight = 600;
        CompositeSurface = new DSurface(800, 600, true);
        view = new Tactical;
        TacticalMap = view;
        keyboard = new BKKeyboardClass;
        Keyboard = keyboard;
        OutList.Clear();
        Options.ScrollRate = 0;
        Options.ScrollMethod = 0;
        ScrollClass::Counter = 0;
        ScrollClass::EdgeDirection = 0;
        Map.EdgeAccel = 0;
        Map.IsMapCaptured = Map.RightDragMoved = Map.CoastLatched = false;
        own = new HouseClass(nullptr);
        own->ID = 0;
        own->PlayerControl = true;
        enemy = new HouseClass(nullptr);
        enemy->ID = 1;
        PlayerPtr = own;
    }
    void TearDown() override {
        tv2port::set_key_state(VK_SHIFT_CODE, false);
        tv2port::set_key_state(VK_RIGHT_CODE, false);
        Unselect_All();
        for (Clicker* clicker : clickers) delete clicker;
        PlayerPtr = nullptr;
        delete own;
        delete enemy;
        Map.PendingObject = nullptr;
        Map.PendingObjectType = nullptr;
        Map.PendingHouse = HousesType(-1);
        Map.IsRepairMode = Map.IsSellMode = Map.IsPowerMode = Map.IsWaypointMode = Map.IsPlaceBeaconMode =
            false;
        Map.IsRubberBand = Map.IsTentative = Map.IsMapCaptured = false;
        Map.ProximityCheck = Map.ShroudCheck = false;
        Map.MapSize = saved_size;
        Map.LocalSize = saved_local;
        OutList.Clear();
        Keyboard = nullptr;
        delete keyboard;
        TacticalMap = nullptr;
        delete view;
        delete CompositeSurface;
        CompositeSurface = nullptr;
        TacticalRect = saved_tactical;
        VisibleRect = saved_visible;
        Debug_Map = false;
        MouseShapes = saved_shapes;
        MouseCursor = saved_cursor;
        MouseClass::Startup = false;
        Map.CurrentShape = Map.DefaultShape = Map.ShapeFrame = 0;
    }
    Clicker* Make(HouseClass* house) {
        clickers.push_back(new Clicker(house));
        return clickers.back();
    }
    // One frame of edge scrolling at a screen point: the distance the view was asked to move.
    int Edge_Frame(Point2D point) {
        Point2D const before = view->PendingCenterPos;
        Map.Scroll_Edge(point);
        clock.advance_ms(16);
        Point2D const moved = view->PendingCenterPos - before;
        return std::abs(moved.X) + std::abs(moved.Y);
    }
    // A map of 100 cells across whose visible part pins the view in a box, the view placed in it.
    void Pin_View(Point2D position) {
        Map.MapSize = TRect<int>(0, 0, 100, 100);
        Map.LocalSize = TRect<int>(10, 10, 50, 50);
        view->Position = view->PendingCenterPos = position;
    }
    // The box Pin_View's map keeps the view's centre in.
    static constexpr int TOP = (100 + 20) * 15 + 300 - 75;
    static constexpr int BOTTOM = TOP - 600 + (3000 + 270) / 2;
    static constexpr int LEFT = (20 - 100) * 30 + 400;
    static constexpr int RIGHT = LEFT + 3000 - 800;
    static constexpr int MID_X = (LEFT + RIGHT) / 2;
    static constexpr int MID_Y = (TOP + BOTTOM) / 2;
    static constexpr int VK_SHIFT_CODE = 16;
    static constexpr int VK_RIGHT_CODE = 2;

    tv2test::FakeClock clock;
    std::vector<unsigned char> file;
    void* saved_shapes = nullptr;
    BKMouseClass* saved_cursor = nullptr;
    TRect<int> saved_tactical, saved_visible;
    TRect<int> saved_size = Map.MapSize, saved_local = Map.LocalSize;
    Tactical* view = nullptr;
    BKKeyboardClass* keyboard = nullptr;
    HouseClass* own = nullptr;
    HouseClass* enemy = nullptr;
    std::vector<Clicker*> clickers;
};

// The arrow of each edge and corner while the view can move that way, and the barred arrow of
// the same direction once the view is pinned against that side.
TEST_F(MapMouse, TheEdgesShowTheScrollArrowsAndTheBarredOnesWhereTheViewIsPinned) {
    struct Case {
        Point2D at;
        Point2D pinned;
        int open, barred;
    } const cases[] = {
        {{400, 0}, {MID_X, TOP}, 1, 9},       {{799, 0}, {RIGHT, TOP}, 2, 10},
        {{799, 300}, {RIGHT, MID_Y}, 3, 11},  {{799, 599}, {RIGHT, BOTTOM}, 4, 12},
        {{400, 599}, {MID_X, BOTTOM}, 5, 13}, {{0, 599}, {LEFT, BOTTOM}, 6, 14},
        {{0, 300}, {LEFT, MID_Y}, 7, 15},     {{0, 0}, {LEFT, TOP}, 8, 16},
    };
    for (Case const& c : cases) {
        Pin_View(Point2D{MID_X, MID_Y});
        Map.EdgeAccel = 0;
        EXPECT_GT(Edge_Frame(c.at), 0) << c.at.X << "," << c.at.Y;
        EXPECT_EQ(Map.CurrentShape, c.open) << c.at.X << "," << c.at.Y;
        Pin_View(c.pinned);
        Map.EdgeAccel = 0;
        EXPECT_EQ(Edge_Frame(c.at), 0) << c.at.X << "," << c.at.Y;
        EXPECT_EQ(Map.CurrentShape, c.barred) << c.at.X << "," << c.at.Y;
    }
}

// One step faster per tick at the edge, from 16 pixels a frame to the scroll rate's limit; the
// right button held makes each step one slower and never faster than 192.
TEST_F(MapMouse, TheEdgeSpeedClimbsToTheLimitOfTheScrollRate) {
    Debug_Map = true;
    struct Case {
        int rate;
        bool right;
        std::vector<int> distances;
    } const cases[] = {
        {0, false, {16, 32, 64, 128, 192, 256, 320, 384, 384, 384}},
        {4, false, {16, 32, 64, 128, 128, 128}},
        {0, true, {16, 16, 32, 64, 128, 192, 192, 192, 192}},
        {4, true, {16, 16, 32, 64, 64, 64}},
        {3, false, {16, 32, 64, 128, 192, 192}},
    };
    for (Case const& c : cases) {
        Options.ScrollRate = c.rate;
        tv2port::set_key_state(VK_RIGHT_CODE, c.right);
        Map.EdgeAccel = 0;
        ScrollClass::Counter = 0;
        std::vector<int> seen;
        for (size_t i = 0; i < c.distances.size(); ++i) seen.push_back(Edge_Frame(Point2D{0, 300}));
        EXPECT_EQ(seen, c.distances) << "rate " << c.rate << (c.right ? " with the right button" : "");
    }
}

// Off the edge the view goes on the same way, one step slower a tick, until the pace is spent.
TEST_F(MapMouse, LeavingTheEdgeCoastsToAStop) {
    Debug_Map = true;
    for (int i = 0; i < 9; ++i) Edge_Frame(Point2D{799, 300});
    Point2D const before = view->PendingCenterPos;
    std::vector<int> seen;
    for (int i = 0; i < 9; ++i) seen.push_back(Edge_Frame(Point2D{400, 300}));
    EXPECT_EQ(seen, (std::vector<int>{384, 320, 256, 192, 128, 64, 32, 0, 0}));
    EXPECT_GT(view->PendingCenterPos.X, before.X); // still eastward
    EXPECT_EQ(Map.EdgeAccel, 0);
}

TEST_F(MapMouse, TheFirstColumnIsTheEdgeAndTheSecondIsNot) {
    Debug_Map = true;
    EXPECT_EQ(Edge_Frame(Point2D{1, 300}), 0);
    EXPECT_EQ(Edge_Frame(Point2D{0, 300}), 16);
    Map.EdgeAccel = 0;
    EXPECT_EQ(Edge_Frame(Point2D{798, 300}), 0);
    EXPECT_EQ(Edge_Frame(Point2D{799, 300}), 16);
}

// A right drag past twice the system's drag distance pans; its cursor bars the sides the view
// cannot move to, and pinned both ways at once shows the open pan.
TEST_F(MapMouse, TheRightDragShowsThePanOfTheSidesItCanMove) {
    GameActive = true;
    TacticalActive = true;
    struct Case {
        Point2D pinned;
        int pan;
    } const cases[] = {
        {{MID_X, MID_Y}, 61}, {{MID_X, TOP}, 62},    {{RIGHT, TOP}, 63},
        {{RIGHT, MID_Y}, 64}, {{RIGHT, BOTTOM}, 65}, {{MID_X, BOTTOM}, 66},
        {{LEFT, BOTTOM}, 67}, {{LEFT, MID_Y}, 68},   {{LEFT, TOP}, 69},
    };
    for (Case const& c : cases) {
        Pin_View(c.pinned);
        Map.Mouse_Right_Press(Point2D{300, 300});
        Map.Scroll_Coast(Point2D{308, 300});
        EXPECT_FALSE(Map.RightDragMoved) << "8 pixels is within twice the drag distance";
        Map.Scroll_Coast(Point2D{309, 300});
        EXPECT_TRUE(Map.RightDragMoved);
        EXPECT_EQ(Map.DefaultShape, c.pan) << c.pinned.X << "," << c.pinned.Y;
        Map.Mouse_Right_Release(Point2D{309, 300});
        EXPECT_EQ(Map.DefaultShape, 0);
    }
    GameActive = false;
    TacticalActive = false;
}

TEST_F(MapMouse, ARightPressAndReleaseWithoutADragIsARightClick) {
    Clicker* unit = Make(own);
    ASSERT_TRUE(unit->Select());
    GameActive = TacticalActive = true;
    Map.Mouse_Right_Press(Point2D{300, 300});
    Map.Scroll_Coast(Point2D{305, 304});
    Map.Mouse_Right_Release(Point2D{305, 304});
    // The display's right click unselects.
    EXPECT_EQ(CurrentObject.Count(), 0);
    GameActive = TacticalActive = false;
}

// A press that moves more than 4 pixels (by the truncated straight distance) starts a band.
TEST_F(MapMouse, APressBecomesABandOnlyBeyondFourPixels) {
    struct Case {
        int dx, dy;
        bool band;
    } const cases[] = {{3, 3, false}, {4, 0, false}, {0, -4, false},
                       {5, 0, true},  {4, 3, true},  {-3, -4, true}};
    for (Case const& c : cases) {
        view->End_Rubber_Band();
        Map.IsRubberBand = Map.IsTentative = false;
        Map.Mouse_Left_Press(Point2D{100, 100});
        EXPECT_TRUE(Map.IsTentative);
        Map.Mouse_Left_Held(Point2D{100 + c.dx, 100 + c.dy});
        EXPECT_EQ(Map.IsRubberBand, c.band) << c.dx << "," << c.dy;
        EXPECT_EQ(view->BandStart, (c.band ? Point2D{100, 100} : Point2D{0, 0}));
    }
}

// While a band is being dragged its end follows the pointer kept inside the view.
TEST_F(MapMouse, TheBandsEndStaysInsideTheView) {
    Map.Mouse_Left_Press(Point2D{100, 100});
    Map.Mouse_Left_Held(Point2D{120, 120});
    Map.Mouse_Left_Held(Point2D{-40, 900});
    EXPECT_EQ(view->BandEnd, (Point2D{0, 599}));
    EXPECT_EQ(Map.BandLastPoint, (Point2D{0, 599}));
}

TEST_F(MapMouse, NothingPressesInTheModesOrWithAPlacementPending) {
    bool DisplayClass::*const modes[] = {&DisplayClass::IsRepairMode, &DisplayClass::IsPowerMode,
                                         &DisplayClass::IsSellMode};
    for (bool DisplayClass::*mode : modes) {
        Map.*mode = true;
        Map.Mouse_Left_Press(Point2D{10, 10});
        EXPECT_FALSE(Map.IsTentative);
        Map.*mode = false;
    }
    Map.PendingTargetIndex = 2;
    Map.Mouse_Left_Press(Point2D{10, 10});
    EXPECT_FALSE(Map.IsTentative);
    Map.PendingTargetIndex = -1;
}

struct Banding : MapMouse {
    // Two of the player's units drawn at view pixels, one already selected.
    void SetUp() override {
        MapMouse::SetUp();
        view->TacticalPos = Point2D{0, 0};
        first = Make(own);
        second = Make(own);
        view->Add_To_Selectables(first, Point2D{50, 50});
        view->Add_To_Selectables(second, Point2D{300, 300});
        ASSERT_TRUE(first->Select());
    }
    void Band(Point2D from, Point2D to) {
        Map.Mouse_Left_Press(from);
        Map.Mouse_Left_Held(to);
        Map.Mouse_Left_Held(to);
    }
    Clicker* first = nullptr;
    Clicker* second = nullptr;
};

TEST_F(Banding, ABandReplacesTheSelectionAndShiftAddsToIt) {
    Band(Point2D{250, 250}, Point2D{350, 350});
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(5, 5), nullptr, ACTION_MOVE, false);
    EXPECT_FALSE(first->IsSelected);
    EXPECT_TRUE(second->IsSelected);
    EXPECT_TRUE(second->Clicks.empty()) << "a band that selects is no click";
    EXPECT_EQ(view->BandStart, (Point2D{0, 0}));
    EXPECT_FALSE(Map.IsRubberBand);
    EXPECT_TRUE(drag_select_aborted);

    Unselect_All();
    ASSERT_TRUE(first->Select());
    tv2port::set_key_state(VK_SHIFT_CODE, true);
    Band(Point2D{250, 250}, Point2D{350, 350});
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(5, 5), nullptr, ACTION_MOVE, false);
    EXPECT_TRUE(first->IsSelected);
    EXPECT_TRUE(second->IsSelected);
    EXPECT_TRUE(first->Clicks.empty());
}

// A band over nothing selectable goes on as a click at the release: the selection gets its order.
TEST_F(Banding, AnEmptyBandActsAsAClick) {
    Band(Point2D{500, 500}, Point2D{550, 550});
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(7, 9), nullptr, ACTION_MOVE, false);
    EXPECT_TRUE(first->IsSelected);
    ASSERT_EQ(first->Clicks.size(), 1u);
    EXPECT_EQ(first->Clicks[0].Action, ACTION_MOVE);
    EXPECT_EQ(view->BandStart, (Point2D{0, 0}));
}

// A selected unit and a click on a cell: the unit chooses its own order for that cell, with the
// cell as the second cell of a move, and one event leaves.
TEST_F(MapMouse, AClickOnACellHandsEachSelectedObjectItsOwnOrder) {
    tv2test::Make_Map(40, 40);
    Map.Set_Local_Dimensions(TRect<int>(1, 1, 38, 38));
    Cell const cell(40, 38);
    ASSERT_EQ(Map.Clip_To_Map(cell), cell) << "the cell lies inside the map's visible part";
    Clicker* unit = Make(own);
    ASSERT_TRUE(unit->Select());
    Map.Mouse_Left_Release(Coord(0, 0, 0), cell, nullptr, ACTION_MOVE, false);
    ASSERT_EQ(unit->Clicks.size(), 1u);
    EXPECT_EQ(unit->Clicks[0].Action, ACTION_MOVE);
    EXPECT_EQ(unit->Clicks[0].Where, cell);
    EXPECT_EQ(unit->Clicks[0].Second, cell);
    EXPECT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_MEGAMISSION);

    // Any other order than a move takes (-1, -1) as its second cell.
    unit->Clicks.clear();
    unit->CellAnswer = ACTION_SELF;
    Map.Mouse_Left_Release(Coord(0, 0, 0), cell, nullptr, ACTION_MOVE, false);
    ASSERT_EQ(unit->Clicks.size(), 1u);
    EXPECT_EQ(unit->Clicks[0].Second, Cell(-1, -1));
    Map.Free_Cells();
}

TEST_F(MapMouse, APendingPlacementClickSendsOnePlaceAndRemembersTheCopy) {
    Clicker* placed = Make(own);
    UnitTypeClass* type = new UnitTypeClass("PLACEDT");
    Map.PendingObject = placed;
    Map.PendingObjectType = type;
    Map.PendingHouse = HousesType(0);
    Map.ZoneOffset = Cell(-1, -1);
    Map.ProximityCheck = Map.ShroudCheck = true;
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(20, 21), nullptr, ACTION_NONE, false);
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_PLACE);
    EXPECT_EQ(OutList[0].EventData.Place.RTTI, RTTI_UNIT);
    EXPECT_EQ(OutList[0].EventData.Place.ID, type->Fetch_Heap_ID());
    EXPECT_EQ(Cell(OutList[0].EventData.Place.Cell), Cell(19, 20));
    EXPECT_EQ(Map.PendingObject, nullptr);
    EXPECT_EQ(Map.PendingHouse, HousesType(-1));
    EXPECT_EQ(Map.LastPlacedObject, placed);
    EXPECT_EQ(Map.CopyCell, Cell(20, 21));
    Map.LastPlacedObject = nullptr;
    Map.LastPlacedType = nullptr;
    Map.Set_Copy_Cursor_Shape(nullptr);
    delete type;
}

// A footprint that fails a check is refused and stays pending: nothing leaves.
TEST_F(MapMouse, AFootprintOnShroudIsRefusedAndStaysPending) {
    Clicker* placed = Make(own);
    UnitTypeClass* type = new UnitTypeClass("PLACEDS");
    Map.PendingObject = placed;
    Map.PendingObjectType = type;
    Map.ProximityCheck = true;
    Map.ShroudCheck = false;
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(20, 21), nullptr, ACTION_NONE, false);
    EXPECT_EQ(OutList.Count, 0);
    EXPECT_EQ(Map.PendingObject, placed);
    Map.ShroudCheck = true;
    Map.ProximityCheck = false;
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(20, 21), nullptr, ACTION_NONE, false);
    EXPECT_EQ(OutList.Count, 0);
    EXPECT_EQ(Map.PendingObject, placed);
    delete type;
}

// A right release with a placement pending cancels the placement and leaves the modes alone.
TEST_F(MapMouse, ARightReleaseCancelsOnlyThePendingPlacement) {
    Clicker* placed = Make(own);
    Clicker* unit = Make(own);
    ASSERT_TRUE(unit->Select());
    Map.PendingObject = placed;
    Map.IsSellMode = true;
    Map.Mouse_Right_Release(Point2D{10, 10});
    EXPECT_EQ(Map.PendingObject, nullptr);
    EXPECT_TRUE(Map.IsSellMode);
    EXPECT_TRUE(unit->IsSelected);
    // Then the sell mode goes, and with nothing left to cancel the selection does.
    Map.Mouse_Right_Release(Point2D{10, 10});
    EXPECT_FALSE(Map.IsSellMode);
    EXPECT_TRUE(unit->IsSelected);
    Map.Mouse_Right_Release(Point2D{10, 10});
    EXPECT_FALSE(unit->IsSelected);
}

TEST_F(MapMouse, SellModeTogglesBackAndNeedsABuilding) {
    own->BuildingCount = 0;
    Map.Sell_Mode_Control(1);
    EXPECT_FALSE(Map.IsSellMode);
    own->BuildingCount = 1;
    Map.IsRepairMode = true;
    Map.Sell_Mode_Control(-1);
    EXPECT_TRUE(Map.IsSellMode);
    EXPECT_FALSE(Map.IsRepairMode) << "one mode at a time";
    Map.Sell_Mode_Control(-1);
    EXPECT_FALSE(Map.IsSellMode);
    // A value that is none of -1, 0 and 1 keeps the mode.
    Map.Sell_Mode_Control(7);
    EXPECT_FALSE(Map.IsSellMode);
    Map.Power_Mode_Control(1);
    EXPECT_TRUE(Map.IsPowerMode);
    Map.Repair_Mode_Control(1);
    EXPECT_TRUE(Map.IsRepairMode);
    EXPECT_FALSE(Map.IsPowerMode);
}

// The beacon mode's toggle reads its own flag, not the repair mode's.
TEST_F(MapMouse, TheBeaconModeTogglesByItsOwnFlag) {
    Map.IsPlaceBeaconMode = true;
    Map.IsRepairMode = true;
    Map.Place_Beacon_Mode_Control(-1);
    EXPECT_FALSE(Map.IsPlaceBeaconMode);
    EXPECT_FALSE(Map.IsRepairMode);
}

// "Attack": 20 with exactly one techno selected and the target in its reach, 21 otherwise; the
// shrouded cell shows the move cursor.
TEST_F(MapMouse, TheAttackCursorTellsWhetherTheOneSelectedUnitReaches) {
    Clicker* a = Make(own);
    Clicker* b = Make(own);
    Clicker* target = Make(enemy);
    a->InRange = b->InRange = true;
    ASSERT_TRUE(a->Select());
    Map.Mouse_Left_Up(Cell(3, 3), false, target, ACTION_ATTACK, false);
    EXPECT_EQ(Map.DefaultShape, 20);
    a->InRange = false;
    Map.Mouse_Left_Up(Cell(3, 3), false, target, ACTION_ATTACK, false);
    EXPECT_EQ(Map.DefaultShape, 21);
    a->InRange = true;
    ASSERT_TRUE(b->Select());
    Map.Mouse_Left_Up(Cell(3, 3), false, target, ACTION_ATTACK, false);
    EXPECT_EQ(Map.DefaultShape, 21);
    Map.Mouse_Left_Up(Cell(3, 3), true, target, ACTION_ATTACK, false);
    EXPECT_EQ(Map.DefaultShape, 18);
}

// The hover cursor of each action, over a visible and over a shrouded cell.
TEST_F(MapMouse, EachActionShowsItsCursor) {
    struct Case {
        ActionType action;
        int visible, shrouded;
    } const cases[] = {
        {ACTION_MOVE, 18, 18},         {ACTION_NOMOVE, 19, 19},         {ACTION_ENTER, 25, 0},
        {ACTION_SELECT, 17, 0},        {ACTION_SELECT_BEACON, 17, 17},  {ACTION_EATEN, 34, 35},
        {ACTION_SELL, 30, 32},         {ACTION_SELL_UNIT, 31, 32},      {ACTION_NO_SELL, 32, 32},
        {ACTION_TOGGLE_POWER, 60, 60}, {ACTION_ENTER_WAYPOINT, 60, 78}, {ACTION_NO_ENTER_TUNNEL, 0, 26},
        {ACTION_GREPAIR, 33, 0},       {ACTION_PLACE_BEACON, 78, 78},   {ACTION_ATTACK_MOVE_NAV, 71, 71},
        {ACTION_NONE, 0, 0},           {ACTION_SELECT_NODE, 0, 0},
    };
    for (Case const& c : cases) {
        Map.Mouse_Left_Up(Cell(3, 3), false, nullptr, c.action, false);
        EXPECT_EQ(Map.DefaultShape, c.visible) << ActionName[c.action];
        Map.Mouse_Left_Up(Cell(3, 3), true, nullptr, c.action, false);
        EXPECT_EQ(Map.DefaultShape, c.shrouded) << ActionName[c.action] << " over shroud";
    }
    // "Damage" over a visible cell keeps whatever was shown.
    Map.Set_Default_Mouse(30, false);
    Map.Mouse_Left_Up(Cell(3, 3), false, nullptr, ACTION_DAMAGE, false);
    EXPECT_EQ(Map.DefaultShape, 30);
}

// Over the player's waypoint a move follows it: the waypoint cursor.
TEST_F(MapMouse, MovingOntoAWaypointShowsTheWaypointCursor) {
    own->Ensure_Path(3)->Add_Waypoint(Coord(9 * 256 + 128, 11 * 256 + 128, 0));
    EXPECT_EQ(DisplayClass::Action_To_Waypoint_Action(ACTION_MOVE, Cell(9, 11)), ACTION_FOLLOW_WAYPOINT);
    EXPECT_EQ(DisplayClass::Action_To_Waypoint_Action(ACTION_CAPTURE, Cell(9, 11)), ACTION_ENTER_WAYPOINT);
    EXPECT_EQ(DisplayClass::Action_To_Waypoint_Action(ACTION_HARVEST, Cell(9, 11)), ACTION_ATTACK_WAYPOINT);
    EXPECT_EQ(DisplayClass::Action_To_Waypoint_Action(ACTION_SELL, Cell(9, 11)), ACTION_SELL);
    EXPECT_EQ(DisplayClass::Action_To_Waypoint_Action(ACTION_MOVE, Cell(9, 12)), ACTION_MOVE);
    Map.Mouse_Left_Up(Cell(9, 11), false, nullptr, ACTION_MOVE, false);
    EXPECT_EQ(Map.DefaultShape, 60);
    EXPECT_EQ(own->Get_Current_Waypoint_Path(), 3);
    Map.Mouse_Left_Up(Cell(9, 12), false, nullptr, ACTION_MOVE, false);
    EXPECT_EQ(Map.DefaultShape, 18);
    EXPECT_EQ(own->Get_Current_Waypoint_Path(), -1);
    own->Ensure_Path(3)->Clear();
}

// Without a selection: the player's own object answers Select, an enemy's cloaked one the player
// does not sense answers nothing, the modes answer their own, and a pending placement nothing.
TEST_F(MapMouse, WhatAClickWouldDoWithNothingSelected) {
    tv2test::Make_Map(40, 40);
    Clicker* mine = Make(own);
    Clicker* theirs = Make(enemy);
    theirs->CloakState = 2;
    mine->CloakState = 2;
    Cell const cell(10, 10);
    EXPECT_EQ(Map.What_Action(cell, nullptr, true), ACTION_NONE);
    EXPECT_EQ(Map.What_Action(cell, mine, true), ACTION_SELECT);
    EXPECT_EQ(Map.What_Action(cell, theirs, true), ACTION_NONE);
    Map.IsSellMode = true;
    own->BuildingCount = 1;
#if TV2_EDITION_QM
    EXPECT_EQ(Map.What_Action(cell, mine, true), ACTION_NO_SELL);
#else
    EXPECT_EQ(Map.What_Action(cell, mine, true), ACTION_SELL_UNIT);
#endif
    EXPECT_EQ(Map.What_Action(cell, theirs, true), ACTION_NO_SELL);
    EXPECT_EQ(Map.What_Action(cell, nullptr, true), ACTION_NO_SELL);
    Map.IsSellMode = false;
    Map.IsPowerMode = true;
    EXPECT_EQ(Map.What_Action(cell, mine, true), ACTION_NO_TOGGLE_POWER);
    Map.IsPowerMode = false;
    Map.IsPlaceBeaconMode = true;
    EXPECT_EQ(Map.What_Action(cell, nullptr, true), ACTION_PLACE_BEACON);
    Map.IsPlaceBeaconMode = false;
    UnitTypeClass* type = new UnitTypeClass("PENDINGW");
    Map.PendingObjectType = type;
    Map.IsPlaceBeaconMode = true;
    EXPECT_EQ(Map.What_Action(cell, mine, true), ACTION_NONE);
    Map.PendingObjectType = nullptr;
    delete type;
    // On the player's waypoint with nothing else to do, the click enters waypoint mode.
    Map.IsPlaceBeaconMode = false;
    own->Ensure_Path(1)->Add_Waypoint(Coord(10 * 256 + 128, 10 * 256 + 128, 0));
    EXPECT_EQ(Map.What_Action(cell, nullptr, true), ACTION_ENTER_WAYPOINT_MODE);
    own->Ensure_Path(1)->Clear();
    Map.Free_Cells();
}

// Points left of or above the view are on no cell.
TEST_F(MapMouse, APointBeforeTheViewIsNotResolved) {
    Cell cell;
    Coord coord;
    ObjectClass* object = nullptr;
    bool fogged = true, shrouded = true;
    EXPECT_FALSE(Map.Resolve_Point(Point2D{-1, 5}, cell, coord, object, fogged, shrouded));
    EXPECT_EQ(cell, CELL_NONE);
    EXPECT_FALSE(fogged || shrouded);
    EXPECT_FALSE(Map.Resolve_Point(Point2D{5, -1}, cell, coord, object, fogged, shrouded));
}

TEST_F(MapMouse, ScrollingWhileTheMapHoldsTheMouseOrAScriptedScrollRuns) {
    EXPECT_FALSE(Map.Is_Scrolling());
    Map.IsMapCaptured = true;
    EXPECT_TRUE(Map.Is_Scrolling());
    Map.IsMapCaptured = false;
    view->ScrollSpeed = 0.5f;
    EXPECT_TRUE(Map.Is_Scrolling());
    view->ScrollSpeed = 0;
}

// The window's messages reach the map only while a game shows its view; a capture lost to another
// window in a drag drops the band.
TEST_F(MapMouse, ACaptureLostToAnotherWindowDropsTheDrag) {
    BKMouseClass cursor(nullptr, nullptr);
    MouseCursor = &cursor;
    UINT message = WM_CAPTURECHANGED;
    WPARAM wparam = 0;
    LPARAM lparam = 0x1234;
    Map.IsMapCaptured = Map.IsRubberBand = true;
    Map.Message_Handler(nullptr, message, wparam, lparam);
    EXPECT_TRUE(Map.IsMapCaptured) << "no game is active";
    GameActive = TacticalActive = ScenarioActive = true;
    Map.Message_Handler(nullptr, message, wparam, lparam);
    EXPECT_FALSE(Map.IsMapCaptured);
    EXPECT_FALSE(Map.IsRubberBand);
    EXPECT_EQ(message, UINT(WM_CAPTURECHANGED));
    GameActive = TacticalActive = ScenarioActive = false;
    MouseCursor = nullptr;
}

TEST_F(MapMouse, OnlyAForeignLoneSelectionIsUnselectedAsForeign) {
    Clicker* mine = Make(own);
    Clicker* theirs = Make(enemy);
    ASSERT_TRUE(mine->Select());
    EXPECT_FALSE(Unselect_Foreign_Object());
    EXPECT_TRUE(mine->IsSelected);
    Unselect_All();
    ASSERT_TRUE(theirs->Select());
    EXPECT_TRUE(Unselect_Foreign_Object());
    EXPECT_FALSE(theirs->IsSelected);
}

} // namespace display_map_mouse_test
