// The modern mouse controls' answers on the map's releases: what a left release selects, when
// two clicks are a double click, what a right release orders, the modifiers and modes that leave
// the game's own action, and the touch tap on another player-controlled house's unit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/super.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "buildings/builtype.h"
#include "game/helpers.h"
#include "graphics/dsurface.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "rules/rules.h"
#include "units/unittype.h"
#include "session/session.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/test_feet.h"
#include "winport/user32/input.h"

namespace display_modern_controls_test {

bool TouchClick = false;

} // namespace display_modern_controls_test

// The host's answer for the click being handled; the suite links no host.
extern "C" bool tv2_host_touch_click() {
    return display_modern_controls_test::TouchClick;
}

namespace display_modern_controls_test {

std::string ControlsValue = "modern";

void Super_Aimed(int type) {
#if TV2_EDITION_QM
    CurrentSWType = type;
#else
    CurrentSuperWeaponType = type;
#endif
}

std::string Modern_Get(char const* key) {
    return std::string(key) == "enh_controls" ? ControlsValue : std::string();
}
void Modern_Set(char const*, char const*) {}

struct Pickable : tv2test::TestFoot {
    explicit Pickable(HouseClass* house, RTTIType kind = RTTI_UNIT) : TestFoot(house), Kind(kind) {
        IsInLimbo = false;
        IsAlive = true;
    }
    RTTIType STDMETHODCALLTYPE What_Am_I() const override { return Kind; }
    bool CanBeSelected() const override { return true; }
    bool CanBeSelectedNow() const override { return true; }
    bool Select() override { return ObjectClass::Select(); }
    void Unselect() override { ObjectClass::Unselect(); }
    ObjectTypeClass const* Class_Of() const override { return Type; }
    RTTIType Kind;
    ObjectTypeClass const* Type = nullptr;
};

struct ModernControls : ::testing::Test {
    void SetUp() override {
        enhancements::reset_run();
        ControlsValue = "modern";
        Store_Controls();
        keyboard = new BKKeyboardClass;
        Keyboard = keyboard;
        saved_type = Session.Type;
        Session.Type = GAME_NORMAL;
        own = new HouseClass(nullptr);
        own->ID = 0;
        own->PlayerControl = true;
        ally = new HouseClass(nullptr);
        ally->ID = 1;
        ally->PlayerControl = true;
        PlayerPtr = own;
        TouchClick = false;
        // A click long before any other breaks whatever an earlier case left pending.
        clock.advance_ms(10000);
        RB_Modern_Right_Action(ACTION_NONE);
    }
    void TearDown() override {
        for (int key : {SHIFT, CTRL, ALT}) tv2port::set_key_state(key, false);
        Unselect_All();
        for (Pickable* object : objects) delete object;
        PlayerPtr = nullptr;
        delete own;
        delete ally;
        Session.Type = saved_type;
        Map.PendingObject = nullptr;
        Map.PendingObjectType = nullptr;
        Map.IsRepairMode = Map.IsSellMode = Map.IsPowerMode = Map.IsWaypointMode = Map.IsPlaceBeaconMode =
            false;
        Super_Aimed(-1);
        Keyboard = nullptr;
        delete keyboard;
        TouchClick = false;
        enhancements::reset_run();
    }
    // The settings read afresh, their summary line kept out of the releases' logs.
    static void Store_Controls() {
        enhancements::reset_run();
        tv2_enhancements_store(Modern_Get, Modern_Set);
        testing::internal::CaptureStderr();
        tv2_enh_modern_controls();
        testing::internal::GetCapturedStderr();
    }
    Pickable* Make(HouseClass* house, RTTIType kind = RTTI_UNIT) {
        objects.push_back(new Pickable(house, kind));
        return objects.back();
    }
    // A left release on the object as the message handler makes it: the action to use, the object
    // it leaves, and the line the end of the release writes.
    struct Release {
        ActionType action;
        ObjectClass* object;
        std::string log;
    };
    Release Left(ObjectClass* object, ActionType action = ACTION_SELECT, bool band = false) {
        testing::internal::CaptureStderr();
        ActionType const result = RB_Modern_Left_Up(object, action, band);
        RB_Modern_Left_Done();
        return {result, object, testing::internal::GetCapturedStderr()};
    }
    static std::vector<bool> Selected(std::vector<Pickable*> const& list) {
        std::vector<bool> flags;
        for (Pickable const* object : list) flags.push_back(object->IsSelected);
        return flags;
    }
    static constexpr int SHIFT = 16, CTRL = 17, ALT = 18;

    tv2test::FakeClock clock;
    BKKeyboardClass* keyboard = nullptr;
    GameType saved_type = GAME_NORMAL;
    HouseClass* own = nullptr;
    HouseClass* ally = nullptr;
    std::vector<Pickable*> objects;
};

// A click selects; a second on the same unit within 500 ms, inclusive, is a double click that
// clears the selection and selects by type; 501 ms apart they are two single clicks; a third
// quick click after a double click starts a new sequence.
TEST_F(ModernControls, TwoClicksOnAUnitWithin500MsAreADoubleClick) {
    Pickable* a = Make(own);
    Pickable* b = Make(own);
    Release first = Left(a);
    EXPECT_EQ(first.action, ACTION_NONE);
    EXPECT_EQ(first.object, a);
    EXPECT_EQ(first.log, "");
    ASSERT_TRUE(b->Select());
    clock.advance_ms(500);
    Release second = Left(a);
    EXPECT_EQ(second.action, ACTION_NONE);
    EXPECT_EQ(second.object, nullptr) << "the double click's object is cleared";
    EXPECT_EQ(Selected({a, b}), (std::vector<bool>{false, false})) << "everything unselected first";
    EXPECT_EQ(second.log, "modern-controls: double click: 0 selected\n");
    clock.advance_ms(100);
    Release third = Left(a);
    EXPECT_EQ(third.object, a) << "a third quick click is a single click";
    EXPECT_EQ(third.log, "");
    clock.advance_ms(501);
    Release late = Left(a);
    EXPECT_EQ(late.object, a) << "501 ms later it is a single click";
    EXPECT_EQ(late.log, "");
}

// What a single click answers (the display then selects an unselected object alone): a selected
// object among others narrows the selection, one selected alone stays, Shift toggles.
TEST_F(ModernControls, ASingleClickSelectsNarrowsOrTogglesWithShift) {
    Pickable* a = Make(own);
    Pickable* b = Make(own);
    struct Case {
        char const* name;
        std::vector<Pickable*> selected;
        bool shift;
        ActionType want;
    } const cases[] = {
        {"nothing selected", {}, false, ACTION_NONE},
        {"A selected with B", {a, b}, false, ACTION_SELECT},
        {"A selected alone", {a}, false, ACTION_NONE},
        {"B selected, Shift on A", {b}, true, ACTION_TOGGLE_SELECT},
        {"A and B selected, Shift on A", {a, b}, true, ACTION_TOGGLE_SELECT},
    };
    for (Case const& c : cases) {
        Unselect_All();
        for (Pickable* object : c.selected) ASSERT_TRUE(object->Select());
        std::vector<bool> const before = Selected({a, b});
        tv2port::set_key_state(SHIFT, c.shift);
        clock.advance_ms(1000);
        Release release = Left(a, ACTION_MOVE);
        EXPECT_EQ(release.action, c.want) << c.name;
        EXPECT_EQ(release.object, a) << c.name;
        EXPECT_EQ(Selected({a, b}), before) << c.name << ": the display, not the hook, selects";
    }
}

// A building is not selected by type: a double click on it acts as a single click.
TEST_F(ModernControls, ADoubleClickOnABuildingIsASingleClick) {
    Pickable* yard = Make(own, RTTI_BUILDING);
    Pickable* unit = Make(own);
    ASSERT_TRUE(unit->Select());
    Left(yard);
    clock.advance_ms(200);
    Release second = Left(yard);
    EXPECT_EQ(second.action, ACTION_NONE);
    EXPECT_EQ(second.object, yard);
    EXPECT_EQ(second.log, "");
    EXPECT_TRUE(unit->IsSelected) << "nothing was unselected";
}

// A click on the ground orders nothing and clears the selection, which Shift keeps; a click there
// also ends a pending double click.
TEST_F(ModernControls, AClickOnTheGroundOrdersNothingAndClearsTheSelection) {
    Pickable* a = Make(own);
    for (bool shift : {false, true}) {
        Unselect_All();
        ASSERT_TRUE(a->Select());
        tv2port::set_key_state(SHIFT, shift);
        clock.advance_ms(1000);
        Left(a);
        clock.advance_ms(50);
        Release ground = Left(nullptr, ACTION_MOVE);
        EXPECT_EQ(ground.action, ACTION_NONE) << shift;
        EXPECT_EQ(ground.object, nullptr) << shift;
        EXPECT_EQ(a->IsSelected, shift) << shift;
        clock.advance_ms(50);
        EXPECT_EQ(Left(a).log, "") << "the ground click broke the double click";
    }
}

// A band keeps only its toggle of a selectable object.
TEST_F(ModernControls, ABandEndsOnlyInAToggleOfASelectableObject) {
    Pickable* a = Make(own);
    EXPECT_EQ(Left(a, ACTION_TOGGLE_SELECT, true).action, ACTION_TOGGLE_SELECT);
    EXPECT_EQ(Left(nullptr, ACTION_TOGGLE_SELECT, true).action, ACTION_NONE);
    EXPECT_EQ(Left(a, ACTION_SELECT, true).action, ACTION_NONE);
    EXPECT_EQ(Left(a, ACTION_MOVE, true).action, ACTION_NONE);
    // The band broke the sequence of the click before it.
    Left(a);
    Left(a, ACTION_SELECT, true);
    EXPECT_EQ(Left(a).log, "");
}

// With Ctrl or Alt held, in a mode, with a placement pending or a super weapon targeted, and
// under the game's own controls, every left hook hands the engine's action back unchanged and
// a right release does not order.
TEST_F(ModernControls, ModifiersModesAndTheGamesOwnControlsKeepTheEnginesAction) {
    Pickable* a = Make(own);
    Pickable* b = Make(own);
    ASSERT_TRUE(b->Select());
    bool DisplayClass::*const modes[] = {&DisplayClass::IsRepairMode, &DisplayClass::IsSellMode,
                                         &DisplayClass::IsPowerMode, &DisplayClass::IsWaypointMode,
                                         &DisplayClass::IsPlaceBeaconMode};
    std::vector<std::function<void(bool)>> conditions = {
        [](bool on) { tv2port::set_key_state(CTRL, on); },
        [](bool on) { tv2port::set_key_state(ALT, on); },
        [](bool on) { Super_Aimed(on ? 2 : -1); },
        [this](bool on) { Map.PendingObject = on ? objects[0] : nullptr; },
        [](bool on) { ControlsValue = on ? "classic" : "modern"; },
    };
    for (bool DisplayClass::*mode : modes) conditions.push_back([mode](bool on) { Map.*mode = on; });
    for (size_t i = 0; i < conditions.size(); ++i) {
        conditions[i](true);
        if (i == 4) Store_Controls();
        for (ActionType action : {ACTION_MOVE, ACTION_SELECT, ACTION_ATTACK, ACTION_NONE}) {
            for (ObjectClass* object : {static_cast<ObjectClass*>(a), static_cast<ObjectClass*>(nullptr)}) {
                clock.advance_ms(50);
                Release release = Left(object, action);
                EXPECT_EQ(release.action, action) << "condition " << i;
                EXPECT_EQ(release.object, object) << "condition " << i;
                EXPECT_EQ(release.log, "") << "condition " << i;
            }
        }
        EXPECT_TRUE(b->IsSelected) << "condition " << i;
        // Ctrl and Alt do not stop a right click's order.
        EXPECT_EQ(RB_Modern_Right_Order(false), i < 2) << "condition " << i;
        conditions[i](false);
        if (i == 4) Store_Controls();
    }
    EXPECT_TRUE(RB_Modern_Right_Order(false));
    EXPECT_FALSE(RB_Modern_Right_Order(true)) << "a right drag scrolls";
}

// A right release orders what a left click orders in the game's scheme, never a selection, and
// breaks a pending double click.
TEST_F(ModernControls, ARightClickGivesTheOrderAndNeverASelection) {
    struct Case {
        ActionType given, want;
        char const* log;
    } const cases[] = {
        {ACTION_NONE, ACTION_NONE, ""},
        {ACTION_SELECT, ACTION_NONE, ""},
        {ACTION_TOGGLE_SELECT, ACTION_NONE, ""},
        {ACTION_MOVE, ACTION_MOVE, "modern-controls: right click: action 1\n"},
        {ACTION_NOMOVE, ACTION_NOMOVE, "modern-controls: right click: action 2\n"},
        {ACTION_ATTACK, ACTION_ATTACK, "modern-controls: right click: action 5\n"},
    };
    for (Case const& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(RB_Modern_Right_Action(c.given), c.want) << int(c.given);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << int(c.given);
    }
    Pickable* a = Make(own);
    Left(a);
    RB_Modern_Right_Action(ACTION_MOVE);
    EXPECT_EQ(Left(a).log, "") << "the right click broke the double click";
}

// Under the game's own controls a touch tap that would send the selection onto an unselected
// unit of another player-controlled house selects it; a tap on the selected unit's own house, a
// mouse click, nothing selected or a modifier keep the action.
TEST_F(ModernControls, ATouchTapOnAnotherPlayerControlledHousesUnitSelectsIt) {
    ControlsValue = "classic";
    Store_Controls();
    Pickable* mine = Make(own);
    Pickable* second = Make(own);
    Pickable* theirs = Make(ally);
    std::string const line =
        "controls: tap on another player-controlled house's unit: selected (the original's move there)\n";
    struct Case {
        char const* name;
        Pickable* tapped;
        ActionType action;
        bool touch, selected, shift;
        ActionType want;
    } const cases[] = {
        {"tap, move", theirs, ACTION_MOVE, true, true, false, ACTION_SELECT},
        {"tap, no move", theirs, ACTION_NOMOVE, true, true, false, ACTION_SELECT},
        {"tap on the own house's unit", second, ACTION_MOVE, true, true, false, ACTION_MOVE},
        {"mouse click", theirs, ACTION_MOVE, false, true, false, ACTION_MOVE},
        {"nothing selected", theirs, ACTION_MOVE, true, false, false, ACTION_MOVE},
        {"with Shift", theirs, ACTION_MOVE, true, true, true, ACTION_MOVE},
        {"an attack", theirs, ACTION_ATTACK, true, true, false, ACTION_ATTACK},
    };
    for (Case const& c : cases) {
        Unselect_All();
        if (c.selected) {
            ASSERT_TRUE(mine->Select());
        }
        TouchClick = c.touch;
        tv2port::set_key_state(SHIFT, c.shift);
        Release release = Left(c.tapped, c.action);
        EXPECT_EQ(release.action, c.want) << c.name;
        EXPECT_EQ(release.log, c.want == ACTION_SELECT ? line : "") << c.name;
        EXPECT_EQ(release.object, c.tapped) << c.name;
    }
}

// A Shift band under the modern controls, released through the display: over two selected units
// and an unselected one it adds the third; over only selected units it unselects them.
// The tap's reference among several selected objects: the first of the selection in the
// expansion, the best placed (here the nearest) in the base. The player's own unit was selected
// first and stands far off; the other house's second unit stands by the tapped one.
TEST_F(ModernControls, TheTapIsMeasuredAgainstTheFirstSelectedOrTheNearest) {
    ControlsValue = "classic";
    Store_Controls();
    Pickable* const mine = Make(own);
    Pickable* const near_theirs = Make(ally);
    Pickable* const tapped = Make(ally);
    mine->Location = Coord(20000, 20000, 0);
    near_theirs->Location = Coord(300, 0, 0);
    tapped->Location = Coord(0, 0, 0);
    ASSERT_TRUE(mine->Select());
    ASSERT_TRUE(near_theirs->Select());
    TouchClick = true;
    Release release = Left(tapped, ACTION_MOVE);
    EXPECT_EQ(release.action, TV2_EDITION_QM ? ACTION_SELECT : ACTION_MOVE);
}

// A tactical view holding the objects side by side, and a Shift band over all of them released
// through the display, as the map's release hands it over: the line the release writes.
struct BandView {
    explicit BandView(std::vector<Pickable*> const& objects)
        : shapes(fixtures::make_shape_file(32, 24, {fixtures::ShapeFrame{}})), saved_shapes(MouseShapes) {
        MouseShapes = shapes.data();
        CompositeSurface = new DSurface(800, 600, true);
        view = new Tactical;
        TacticalMap = view;
        for (size_t i = 0; i < objects.size(); ++i)
            view->Add_To_Selectables(objects[i], Point2D{60 + 10 * int(i), 60});
    }
    ~BandView() {
        TacticalMap = nullptr;
        delete view;
        delete CompositeSurface;
        CompositeSurface = nullptr;
        MouseShapes = saved_shapes;
    }
    std::string Band() {
        view->Start_Rubber_Band(Point2D{50, 50});
        view->Modify_Rubber_Band(Point2D{90, 70});
        Map.IsRubberBand = true;
        testing::internal::CaptureStderr();
        Map.Mouse_Left_Release(Coord(), CELL_NONE, nullptr, ACTION_NONE, false);
        return testing::internal::GetCapturedStderr();
    }
    std::vector<unsigned char> shapes;
    void* saved_shapes;
    Tactical* view = nullptr;
};

TEST_F(ModernControls, AShiftBandAddsTheUnselectedOrUnselectsAnAllSelectedBand) {
    std::vector<Pickable*> const units = {Make(own), Make(own), Make(own)};
    BandView band(units);
    ASSERT_TRUE(units[0]->Select());
    ASSERT_TRUE(units[1]->Select());
    tv2port::set_key_state(SHIFT, true);
    EXPECT_EQ(band.Band(), "");
    EXPECT_EQ(Selected(units), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(band.Band(), "modern-controls: shift band: 3 selected objects unselected\n");
    EXPECT_EQ(Selected(units), (std::vector<bool>{false, false, false}));
    tv2port::set_key_state(SHIFT, false);
}

#if !TV2_EDITION_QM
// The base edition's band counts a building only when it undeploys and is not one of the rules'
// construction yards: over a selected unit, a selected yard and a selected deployable building the
// Shift band unselects two and leaves the yard.
TEST_F(ModernControls, TheBaseBandCountsADeployableBuildingButNotAConstructionYard) {
    RulesClass* const saved_rule = Rule;
    Rule = new RulesClass;
    UnitTypeClass* const vehicle = new UnitTypeClass("MCBANDMCV");
    BuildingTypeClass* const yard_type = new BuildingTypeClass("MCBANDYARD");
    BuildingTypeClass* const deploy_type = new BuildingTypeClass("MCBANDPOST");
    yard_type->UndeploysInto = deploy_type->UndeploysInto = vehicle;
    Rule->BuildConst.Add(yard_type);
    Pickable* const unit = Make(own);
    Pickable* const yard = Make(own, RTTI_BUILDING);
    Pickable* const post = Make(own, RTTI_BUILDING);
    yard->Type = yard_type;
    post->Type = deploy_type;
    std::vector<Pickable*> const all = {unit, yard, post};
    {
        BandView band(all);
        for (Pickable* object : all) ASSERT_TRUE(object->Select());
        tv2port::set_key_state(SHIFT, true);
        EXPECT_EQ(band.Band(), "modern-controls: shift band: 2 selected objects unselected\n");
        EXPECT_EQ(Selected(all), (std::vector<bool>{false, true, false}));
        tv2port::set_key_state(SHIFT, false);
    }
    Unselect_All();
    delete Rule;
    Rule = saved_rule;
    for (Pickable* object : all) object->Type = nullptr;
    delete yard_type;
    delete deploy_type;
    delete vehicle;
}
#endif

} // namespace display_modern_controls_test
