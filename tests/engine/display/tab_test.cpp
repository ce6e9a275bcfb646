// The tab layer: the command bar's layout for the demo's screens, its order and team buttons, the
// thumb that folds it, the planning-mode button kept in step, the team button query, its drawing
// into a memory surface from the generated art, and the credits counted on the credits tab.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "frontend/sidebar_art.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/demo_art.h"
#include "tests/fixtures/game_sound.h"

namespace display_tab_test {

// The team routines and the type-select and order commands the bar's keys run, each noted instead
// of run (the folder's CMakeLists wraps them at the link); a team has the members and the selection
// the tables give (none, and so wholly selected, by default).
int TeamCount[4] = {};
// Entries are indexed directly by team number. The wrappers answer from the tables for teams 1 to
// 3 only, so entry 0 is a filler that the count and selection queries never read.
bool TeamAllSelected[4] = {true, true, true, true};
// One log shared by the wrapped routines, in call order, so a test can compare both which routines
// ran and in what sequence. Clear_Calls empties it between cases.
std::vector<UICommandCall> TeamCalls;

} // namespace display_tab_test

extern "C" {
// The part after __wrap_ is the real routine's mangled C++ name, and extern "C" keeps the compiler
// from mangling it again. The trailing letters encode the parameters (i for int, b for bool, v for
// none), so a changed signature on the real routine needs a matching new name here.
void __wrap__Z12Group_Assigni(int team) {
    display_tab_test::TeamCalls.push_back({"Group_Assign", team});
}
void __wrap__Z12Group_Selecti(int team) {
    display_tab_test::TeamCalls.push_back({"Group_Select", team});
}
void __wrap__Z14Group_Reselecti(int team) {
    display_tab_test::TeamCalls.push_back({"Group_Reselect", team});
}
void __wrap__Z11Group_Cleari(int team) {
    display_tab_test::TeamCalls.push_back({"Group_Clear", team});
}
// A team number outside 1 to 3 reads as empty instead of indexing past the table.
int __wrap__Z11Group_Counti(int team) {
    return team >= 1 && team <= 3 ? display_tab_test::TeamCount[team] : 0;
}
// Outside 1 to 3 the answer is true, in line with an empty team counting as wholly selected.
bool __wrap__Z21Group_Is_All_Selectedi(int team) {
    return team >= 1 && team <= 3 ? display_tab_test::TeamAllSelected[team] : true;
}
void __wrap__Z19Command_Type_Selectv() {
    display_tab_test::TeamCalls.push_back({"Command_Type_Select", 0});
}
void __wrap__Z19Command_Attack_Movev() {
    display_tab_test::TeamCalls.push_back({"Command_Attack_Move", 0});
}
void __wrap__Z14Command_Beaconv() {
    display_tab_test::TeamCalls.push_back({"Command_Beacon", 0});
}
void __wrap__Z13Command_Cheerv() {
    display_tab_test::TeamCalls.push_back({"Command_Cheer", 0});
}
void __wrap__Z14Command_Deployv() {
    display_tab_test::TeamCalls.push_back({"Command_Deploy", 0});
}
void __wrap__Z13Command_Guardv() {
    display_tab_test::TeamCalls.push_back({"Command_Guard", 0});
}
void __wrap__Z12Command_Stopv() {
    display_tab_test::TeamCalls.push_back({"Command_Stop", 0});
}
// The bar's button passes true; a key would pass false.
void __wrap__Z24Command_Planning_Mode_Onb(bool from_bar) {
    display_tab_test::TeamCalls.push_back({"Command_Planning_Mode_On", from_bar ? 1 : 0});
}
void __wrap__Z25Command_Planning_Mode_Offb(bool from_bar) {
    display_tab_test::TeamCalls.push_back({"Command_Planning_Mode_Off", from_bar ? 1 : 0});
}
}

namespace display_tab_test {

// The order here decides the slots, counted from 0: Stop stands in slot 6, Team01 to Team03 in 7
// to 9 and TypeSelect in 10. Many expected positions below rest on it, so reordering the names
// moves them. Slots are not command numbers: Stop is command 8 but sits in slot 6.
char const* const DEMO_LIST =
    "AttackMove,Beacon,Cheer,Deploy,Guard,PlanningMode,Stop,Team01,Team02,Team03,TypeSelect";

// The cursor where the test puts it.
struct Pointer : BKMouseClass {
    Pointer() : BKMouseClass(nullptr, nullptr) {}
    int Get_Mouse_X() const override { return At.X; }
    int Get_Mouse_Y() const override { return At.Y; }
    Point2D At{0, 0};
};

// Compares addresses along the map's gadget chain, so it finds this very object and not merely one
// with the same ID.
bool Listed(GadgetClass const& gadget) {
    for (GadgetClass* g = Map.Buttons; g != nullptr; g = g->Get_Next())
        if (g == &gadget) return true;
    return false;
}

// Answers false when there is no tooltip manager as well as when the ID is not registered.
bool Has_Tip(unsigned id) {
    ToolTip tip{};
    return ToolTips != nullptr && ToolTips->Find(id, &tip);
}

// The wrapped routines' calls.
std::vector<UICommandCall> Calls() {
    return TeamCalls;
}

void Clear_Calls() {
    TeamCalls.clear();
}

// A game in play with the demo's command bar art, its rectangles laid out for a screen, and a
// layout list read from the interface file.
struct Bar : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        saved_tactical = TacticalRect;
        saved_sidebar = SidebarRect;
        saved_visible = VisibleRect;
        saved_width = VideoModeWidth;
        saved_height = VideoModeHeight;
        saved_right = Options.SidebarOnRight;
        saved_cursor = MouseCursor;
        Options.SidebarOnRight = true;
        Session.Type = GAME_NORMAL;
        Game::RecordingFlag = 0;
        MuteSWLaunches = 0;
        // The two sounds get different numbers so that a test can tell from the heard sound
        // whether the thumb opened (31) or folded (32).
        Rule->GUIOpenSound = 31;
        Rule->GUICloseSound = 32;
        // Order matters: the first tick added is heard while the credits count up, the second
        // while they count down.
        Rule->CreditTicks.Add(14);
        Rule->CreditTicks.Add(15);
        house_type = new HouseTypeClass("TabOwn");
        PlayerPtr = new HouseClass(house_type);
        ToolTips = new ToolTipManager(nullptr);
        MouseCursor = &pointer;
        // The map owns the art's bytes and the shape pointers refer straight into them, so an
        // entry must not be reassigned or resized while a button or a global still points at it.
        for (char const* name : {"CREDITS.SHP", "LSPACER.SHP", "LENDCAP.SHP", "BTTNBKGD.SHP", "RENDCAP.SHP"})
            art[name] = demoart::sidebar_art(name, 600);
        for (int i = 0; i < 11; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Button%02d.SHP", i);
            art[name] = demoart::sidebar_art(name, 600);
            ASSERT_FALSE(art[name].empty()) << name;
        }
        // These globals must be set before Screen runs, because its Init_IO hands TabThumbShape on
        // to the thumb button.
        TabBackShape = Shape("CREDITS.SHP");
        TabLeftShape = Shape("LSPACER.SHP");
        TabThumbShape = Shape("LENDCAP.SHP");
        TabTileShape = Shape("BTTNBKGD.SHP");
        TabRightShape = Shape("RENDCAP.SHP");
        Clear_Calls();
        tv2test::HeardSounds.Clear();
        for (int team = 0; team < 4; ++team) {
            TeamCount[team] = 0;
            TeamAllSelected[team] = true;
        }
        // The map is global and outlives each test, so the thumb state, the shown state and the
        // gadget chain are put back to a known start before the first layout.
        Map.IsThumbOpen = true;
        Map.IsOpen = false;
        Map.Buttons = nullptr;
        Screen(800, 600, DEMO_LIST);
    }
    void TearDown() override {
        // Hiding the sidebar takes out the bar in its current state; Remove_All then removes both
        // thumbs and all the slot buttons whatever state the test ended in. This comes before the
        // chain's head is cleared.
        Map.Activate(0);
        Remove_All();
        // The static tables and buttons outlive the fixture while the art they point into dies
        // with it, so each shape pointer is cleared here. Otherwise the next test would start with
        // dangling shapes.
        for (int i = 0; i < COMMAND_SLOT_COUNT; ++i) {
            TabClass::ButtonShapes[i] = nullptr;
            TabClass::ButtonShapeAllocated[i] = false;
            TabClass::SlotButton[i] = 0;
        }
        for (ShapeButtonClass& button : CommandBarStatics::Buttons) button.Set_Shape(nullptr);
        CommandBarStatics::ButtonA.Set_Shape(nullptr);
        CommandBarStatics::ButtonB.Set_Shape(nullptr);
        TabClass::ButtonRows = 0;
        TabBackShape = TabLeftShape = TabThumbShape = TabTileShape = TabRightShape = nullptr;
        Free_Sidebar_Rects();
        SidebarArtLoaded = false;
        Map.IsThumbOpen = true;
        Map.IsOpen = false;
        Map.Buttons = nullptr;
        delete ToolTips;
        ToolTips = nullptr;
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        // The house it pointed at has just been deleted with the rest. That loop ends only because
        // deleting a house takes it out of Houses.
        PlayerPtr = nullptr;
        // The cursor in use is a member of this fixture, so the global must be turned back before
        // the fixture is destroyed.
        MouseCursor = saved_cursor;
        TacticalRect = saved_tactical;
        SidebarRect = saved_sidebar;
        VisibleRect = saved_visible;
        VideoModeWidth = saved_width;
        VideoModeHeight = saved_height;
        Options.SidebarOnRight = saved_right;
        MuteSWLaunches = 0;
        Debug_Map = false;
        Clear_Calls();
        tv2test::HeardSounds.Clear();
        delete Scen;
        Scen = nullptr;
        RulesWorld::TearDown();
    }
    ShapeSet const* Shape(std::string const& name) {
        // The result is a view into the stored bytes, not a copy. A name that was not loaded makes
        // the map insert an empty entry, so callers use only names that SetUp filled.
        return reinterpret_cast<ShapeSet const*>(art[name].data());
    }
    static void Remove_All() {
        for (ShapeButtonClass& button : CommandBarStatics::Buttons) Map.Remove_A_Button(button);
        Map.Remove_A_Button(CommandBarStatics::ButtonA);
        Map.Remove_A_Button(CommandBarStatics::ButtonB);
    }
    // The screen's layout, the side's art, the layout list and the buttons, the sidebar shown.
    void Screen(int width, int height, char const* list) {
        // The bar is taken out first, so that the new layout is made while nothing of it is shown.
        // ALayoutWhileShownMovesTheTooltipsWithTheButtons covers the other case.
        Map.Activate(0);
        VideoModeWidth = width;
        VideoModeHeight = height;
        VisibleRect = TRect<int>(0, 0, width, height);
        // The tactical view leaves 168 pixels for the sidebar and 32 rows for the bar: 800 by 600
        // gives 632 by 568, and the bar then fills the strip from row 568.
        TacticalRect = TRect<int>(0, 0, width - 168, height - 32);
        Layout_Sidebar_Art(width, height);
        SidebarArtLoaded = true;
        // What Init_For_House writes to stderr is caught and dropped, to keep it out of the test
        // output.
        testing::internal::CaptureStderr();
        Map.Init_For_House();
        testing::internal::GetCapturedStderr();
        // The shapes go in after Init_For_House and before Init_IO, since Init_IO is the step that
        // gives each slot button its art.
        for (int i = 0; i < 11; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Button%02d.SHP", i);
            TabClass::ButtonShapes[i] = Shape(name);
        }
        // With a null list the slots keep what the last list gave them. The list must be read
        // before Init_IO, which places the buttons by those slots.
        if (list != nullptr) Read_List(list);
        Map.Init_IO();
    }
    // Builds a one-section interface file in memory and feeds it to the same reader the game's
    // rules use, so the names go through the real lookup.
    static void Read_List(char const* list) {
        HXINIClass ini;
        Load_Rules_Text(ini, std::string("[AdvancedCommandBar]\nButtonList=") + list + "\n");
        Rule->Read_AdvancedCommandBar(ini, false);
    }
    // The qualified call runs the tab layer's own AI and no override from a derived class. The
    // default point (700, 10) lies off the bar, so a key test does not touch the cursor. The key
    // is taken by value, so a change AI makes to it stays inside this call.
    void Key(int key, Point2D at = Point2D{700, 10}) { Map.TabClass::AI(key, at.X, at.Y); }

    Pointer pointer;
    std::map<std::string, std::vector<uint8_t>> art;
    HouseTypeClass* house_type = nullptr;
    TRect<int> saved_tactical, saved_sidebar, saved_visible;
    int saved_width = 0, saved_height = 0;
    bool saved_right = true;
    BKMouseClass* saved_cursor = nullptr;
};

// ---- Layout ----

struct LayoutCase {
    // The expected x positions and the tile count follow from the screen's size; team03 tells
    // whether slot 9 still has room on the bar.
    int width, height;
    TRect<int> bar;
    int tiles, slot_x, open_x, closed_x;
    TRect<int> stop;
    bool team03;
};

TEST_F(Bar, TheLayoutForTheDemoScreens) {
    // On 800 by 600 the bar is 632 wide. Less 16 each for the thumb and the end cap, 600 pixels
    // hold 12 whole tiles of 48. The end cap starts at 616, so the slots start at 616 - 576 = 40,
    // the open thumb at 24 and the folded one at 600. At 640 by 480 the same sums give 9 tiles,
    // slots from 24, and thumbs at 8 and 440.
    LayoutCase const cases[] = {
        {800, 600, TRect<int>(0, 568, 632, 32), 12, 40, 24, 600, TRect<int>(328, 568, 48, 32), true},
        {640, 480, TRect<int>(0, 448, 472, 32), 9, 24, 8, 440, TRect<int>(312, 448, 48, 32), false},
    };
    for (LayoutCase const& c : cases) {
        SCOPED_TRACE(c.width);
        Screen(c.width, c.height, DEMO_LIST);
        EXPECT_EQ(TabBarRect, c.bar);
        EXPECT_EQ(TabTileCount, c.tiles);
        EXPECT_EQ(ButtonSlotRect.X, c.slot_x);
        EXPECT_EQ(ThumbOpenRect.X, c.open_x);
        EXPECT_EQ(ThumbClosedRect.X, c.closed_x);
        EXPECT_EQ(TabClass::Get_Command_Position(TabClass::StopCommand), 6);
        // Slot 6 lies six widths of 48 past the first slot: 40 + 288 = 328 on the large screen, 24
        // + 288 = 312 on the small one.
        EXPECT_EQ(TabClass::Get_Button_Rect(TabClass::StopCommand), c.stop);
        ShapeButtonClass const* stop = TabClass::Get_Button(TabClass::StopCommand);
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(TRect<int>(stop->X, stop->Y, stop->Width, stop->Height), c.stop);
        // A button's ID is 214 plus its command number, not its slot, so it stays the same when
        // the list is reordered. Tooltips are registered under the same ID.
        EXPECT_EQ(stop->ID, unsigned(214 + TabClass::StopCommand));
        // Counts the names in the list, including those whose slots have no room on the small
        // screen. ButtonsLeft is worked out from it: 616 - 11 * 48 = 88, while 456 - 528 would be
        // negative and is held at 24.
        EXPECT_EQ(TabClass::ButtonRows, 11);
        // The end cap less the listed slots, on the small screen the open thumb's right edge.
        EXPECT_EQ(TabClass::ButtonsLeft, c.width == 800 ? 88 : 24);
        // Slot 9 lies right of the folded thumb on the small screen: its button has no art.
        ShapeButtonClass const* team03 = TabClass::Get_Button(TabClass::Team03Command);
        ASSERT_NE(team03, nullptr);
        // On the small screen slot 9 would start at 24 + 9 * 48 = 456, where the end cap begins.
        // The button still exists, but with no shape and no size.
        EXPECT_EQ(team03->Shapes != nullptr, c.team03);
        EXPECT_EQ(team03->Width, c.team03 ? 48 : 0);
        EXPECT_EQ(team03->Height, c.team03 ? 32 : 0);
        // The bar's tooltips name only the buttons that stand on it.
        Map.Activate(1);
        EXPECT_EQ(Has_Tip(214 + TabClass::Team03Command), c.team03);
        EXPECT_EQ(Has_Tip(214 + TabClass::TypeSelectCommand), c.team03);
        // Team02 in slot 8 spans 408 to 455 on the small screen and so is the last button that
        // fits.
        EXPECT_TRUE(Has_Tip(214 + TabClass::Team02Command));
    }
}

TEST_F(Bar, TheListedSlotsStartNoFurtherLeftThanTheOpenThumb) {
    TabClass::Set_Button_Count(3);
    // Three slots end at the end cap: 616 - 144 = 472.
    EXPECT_EQ(TabClass::ButtonsLeft, 616 - 3 * 48);
    TabClass::Set_Button_Count(20);
    // Twenty slots would start at 616 - 960 = -344, so the start is held at the first slot's 40.
    EXPECT_EQ(TabClass::ButtonsLeft, 40);
}

// A new layout while the sidebar is shown moves the buttons, and their tooltips with them.
TEST_F(Bar, ALayoutWhileShownMovesTheTooltipsWithTheButtons) {
    // The steps of Screen are repeated by hand below because Screen would hide the sidebar first.
    // The list is not read again, so the commands keep their slots and only the rectangles change.
    Map.Activate(1);
    VideoModeWidth = 640;
    VideoModeHeight = 480;
    VisibleRect = TRect<int>(0, 0, 640, 480);
    TacticalRect = TRect<int>(0, 0, 472, 448);
    Layout_Sidebar_Art(640, 480);
    testing::internal::CaptureStderr();
    Map.Init_For_House();
    testing::internal::GetCapturedStderr();
    for (int i = 0; i < 11; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Button%02d.SHP", i);
        TabClass::ButtonShapes[i] = Shape(name);
    }
    Map.Init_IO();
    ToolTip tip{};
    ASSERT_TRUE(ToolTips->Find(214 + TabClass::StopCommand, &tip));
    EXPECT_EQ(tip.Region, TRect<int>(312, 448, 48, 32));
    ASSERT_TRUE(ToolTips->Find(240, &tip));
    EXPECT_EQ(tip.Region, TRect<int>(8, 448, 16, 32));
    // TypeSelect is in slot 10, which has no room at this width, so its old tooltip must go rather
    // than stay at the former place.
    EXPECT_FALSE(Has_Tip(214 + TabClass::TypeSelectCommand));
}

TEST_F(Bar, AnUnknownNameTakesASlotAndPlacesNothing) {
    Screen(800, 600, "Stop,Nonsense,Guard");
    // The unknown name is counted, which keeps Guard in slot 2 instead of moving it up to slot 1.
    EXPECT_EQ(TabClass::ButtonRows, 3);
    ShapeButtonClass const& slot0 = CommandBarStatics::Buttons[0];
    ShapeButtonClass const& slot1 = CommandBarStatics::Buttons[1];
    ShapeButtonClass const& slot2 = CommandBarStatics::Buttons[2];
    // Stop is command 8 and Guard command 6, so the IDs are 222 and 220 and the shapes Button08
    // and Button06.
    EXPECT_EQ(slot0.ID, unsigned(214 + 8));
    EXPECT_EQ(slot0.Shapes, Shape("Button08.SHP"));
    EXPECT_EQ(slot1.Shapes, nullptr);
    EXPECT_EQ(slot1.Width, 0);
    EXPECT_EQ(slot2.ID, unsigned(214 + 6));
    EXPECT_EQ(slot2.Shapes, Shape("Button06.SHP"));
    // A command that is not in the list has no button, so callers must expect null here.
    EXPECT_EQ(TabClass::Get_Button(TabClass::DeployCommand), nullptr);
    // Without the section the slots stay.
    HXINIClass empty;
    Load_Rules_Text(empty, "[Other]\nX=1\n");
    Rule->Read_AdvancedCommandBar(empty, false);
    EXPECT_EQ(TabClass::Get_Command_Position(TabClass::GuardCommand), 2);
}

TEST_F(Bar, BeforeAnyLayoutEveryCommandSitsInSlot0AndNothingShows) {
    // The table is indexed by command and holds that command's slot. With every entry 0, each
    // command is set up on the same button in turn, and the last one's ID, 214 + 24 = 238, is what
    // remains.
    for (int& slot : TabClass::SlotButton) slot = 0;
    TabClass::Setup_Command_Buttons();
    // Command 24 is set up last and has no art.
    ShapeButtonClass const& slot0 = CommandBarStatics::Buttons[0];
    EXPECT_EQ(slot0.ID, unsigned(214 + 24));
    EXPECT_EQ(slot0.Shapes, nullptr);
    EXPECT_EQ(slot0.Width, 0);
    for (int slot = 1; slot < COMMAND_SLOT_COUNT; ++slot)
        EXPECT_EQ(CommandBarStatics::Buttons[slot].Shapes, nullptr);
}

TEST_F(Bar, TheButtonsTakeTheirKindsIdsAndThumbs) {
    ShapeButtonClass const* planning = TabClass::Get_Button(TabClass::PlanningModeCommand);
    ASSERT_NE(planning, nullptr);
    // The planning button flips and keeps its state between presses, whereas Stop, checked below,
    // is a plain push button.
    EXPECT_EQ(planning->ToggleType, int(ToggleClass::TOGGLE_FLIP));
    EXPECT_TRUE(planning->ReflectsOnState);
    // Team buttons carry more flag bits than the 5 that Stop and the thumb have.
    for (int team : {TabClass::Team01Command, TabClass::Team02Command, TabClass::Team03Command})
        EXPECT_EQ(TabClass::Get_Button(team)->Flags, 0x55u);
    EXPECT_EQ(TabClass::Get_Button(TabClass::StopCommand)->Flags, 5u);
    EXPECT_EQ(TabClass::Get_Button(TabClass::StopCommand)->ToggleType, int(ToggleClass::TOGGLE_PUSH));
    EXPECT_EQ(CommandBarStatics::ButtonA.ID, 240u);
    EXPECT_EQ(CommandBarStatics::ButtonB.ID, 241u);
    EXPECT_EQ(CommandBarStatics::ButtonA.X, 24);
    EXPECT_EQ(CommandBarStatics::ButtonB.X, 600);
    EXPECT_EQ(CommandBarStatics::ButtonB.Y, 568);
    EXPECT_EQ(CommandBarStatics::ButtonA.Shapes, TabThumbShape);
    EXPECT_EQ(CommandBarStatics::ButtonA.Flags, 5u);
    // The name lookup is case sensitive, and -1 means not found.
    EXPECT_EQ(TabClass::Command_From_Name("stop"), -1);
    // Commands 0 to 2 are the team buttons, and a team's number is its command plus one:
    // Team03Command is 2 and gives team 3.
    EXPECT_TRUE(TabClass::Is_Team_Command(2));
    EXPECT_FALSE(TabClass::Is_Team_Command(3));
    EXPECT_EQ(TabClass::Team_Number(TabClass::Team03Command), 3);
}

TEST_F(Bar, WithoutTheSidebarArtOrInTheEditorNothingIsSetUp) {
    // Serves as a marker: a set-up that ran would write 240 here. The art flag and the editor flag
    // are then tried one at a time, so that each is shown to stop the set-up by itself.
    CommandBarStatics::ButtonA.ID = 0;
    SidebarArtLoaded = false;
    Map.Init_IO();
    EXPECT_EQ(CommandBarStatics::ButtonA.ID, 0u);
    SidebarArtLoaded = true;
    Debug_Map = true;
    Map.Init_IO();
    EXPECT_EQ(CommandBarStatics::ButtonA.ID, 0u);
    Debug_Map = false;
}

// ---- Keys ----

struct KeyCase {
    // One press and what it must run: right is 1 for the right mouse button, and count and
    // all_selected matter only for team commands.
    char const* command;
    int right;
    int count;
    bool all_selected;
    std::vector<UICommandCall> calls;
};

TEST_F(Bar, TheKeysRunTheirCommands) {
    // A left press on a team button depends on the team: no members assigns it, members not all
    // selected selects it, and all selected reselects it. A right press clears it. On the other
    // buttons tried, a right press runs nothing.
    KeyCase const cases[] = {
        {"AttackMove", 0, 0, true, {{"Command_Attack_Move", 0}}},
        {"Beacon", 0, 0, true, {{"Command_Beacon", 0}}},
        {"Cheer", 0, 0, true, {{"Command_Cheer", 0}}},
        {"Deploy", 0, 0, true, {{"Command_Deploy", 0}}},
        {"Guard", 0, 0, true, {{"Command_Guard", 0}}},
        {"Stop", 0, 0, true, {{"Command_Stop", 0}}},
        {"TypeSelect", 0, 0, true, {{"Command_Type_Select", 0}}},
        {"Team01", 0, 0, true, {{"Group_Assign", 1}}},
        {"Team02", 0, 4, false, {{"Group_Select", 2}}},
        {"Team03", 0, 4, true, {{"Group_Reselect", 3}}},
        {"Team02", 1, 4, true, {{"Group_Clear", 2}}},
        {"Stop", 1, 0, true, {}},
        {"PlanningMode", 1, 0, true, {}},
    };
    for (KeyCase const& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.right ? " right" : " left"));
        Clear_Calls();
        int const command = TabClass::Command_From_Name(c.command);
        ASSERT_GE(command, 0);
        if (TabClass::Is_Team_Command(command)) {
            TeamCount[TabClass::Team_Number(command)] = c.count;
            TeamAllSelected[TabClass::Team_Number(command)] = c.all_selected;
        }
        // The low part is the button's ID, since 0xD6 is 214, with 0x8000 marking a button press
        // and 0x4000 added for the right button. A left press on Stop is therefore 0x80D6 + 8 =
        // 0x80DE.
        Key((c.right ? 0xC0D6 : 0x80D6) + command);
        EXPECT_EQ(Calls(), c.calls);
    }
    // A key beyond the named commands does nothing.
    Clear_Calls();
    Key(0x80D6 + 20);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Bar, ThePlanningButtonStartsOrEndsPlanningModeByItsState) {
    ShapeButtonClass* planning = TabClass::Get_Button(TabClass::PlanningModeCommand);
    // The state is set by hand because Key goes straight to AI and skips the button's own flip. AI
    // reads the state as already turned: on starts planning mode, off ends it.
    planning->IsOn = true;
    Key(0x80D6 + TabClass::PlanningModeCommand);
    planning->IsOn = false;
    Key(0x80D6 + TabClass::PlanningModeCommand);
    EXPECT_EQ(Calls(), (std::vector<UICommandCall>{{"Command_Planning_Mode_On", 1},
                                                   {"Command_Planning_Mode_Off", 1}}));
}

TEST_F(Bar, TheThumbFoldsAndOpensWithItsSoundsButNotWhileSpectating) {
    Map.Activate(1);
    // 0x80F0 is 0x8000 plus 240, the open thumb's ID; 0x80F1 is the folded thumb's.
    Key(0x80F0);
    EXPECT_FALSE(Map.IsThumbOpen);
    // Folding swaps the thumbs in the gadget chain and takes the slot buttons out with them; the
    // tooltips follow.
    EXPECT_TRUE(Listed(CommandBarStatics::ButtonB));
    EXPECT_FALSE(Listed(CommandBarStatics::ButtonA));
    EXPECT_FALSE(Listed(CommandBarStatics::Buttons[0]));
    EXPECT_TRUE(Has_Tip(241));
    EXPECT_FALSE(Has_Tip(240));
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(32, 1.0f, 8192)));

    // A nonzero value stands for spectating here. It blocks opening only, and a blocked press
    // makes no sound, as the unchanged count shows.
    MuteSWLaunches = 1;
    Key(0x80F1);
    EXPECT_FALSE(Map.IsThumbOpen);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1);

    MuteSWLaunches = 0;
    Key(0x80F1);
    EXPECT_TRUE(Map.IsThumbOpen);
    EXPECT_FALSE(Listed(CommandBarStatics::ButtonB));
    EXPECT_TRUE(Listed(CommandBarStatics::ButtonA));
    EXPECT_FALSE(Has_Tip(241));
    EXPECT_TRUE(Has_Tip(240));
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[1], (tv2test::Global_Play(31, 1.0f, 8192)));

    // The open thumb folds while spectating too; folding twice changes nothing.
    MuteSWLaunches = 1;
    Key(0x80F0);
    EXPECT_FALSE(Map.IsThumbOpen);
    Map.Close_Thumb();
    EXPECT_FALSE(Map.IsThumbOpen);
    EXPECT_TRUE(Listed(CommandBarStatics::ButtonB));
}

TEST_F(Bar, TheMouseOverTheBarSetsTheNormalCursor) {
    // The points probe the edges of the strip. Column 631 is on the bar and 632 is off; row 567 is
    // above it, 597 still counts and 598 no longer does.
    struct Case {
        Point2D at;
        bool normal;
    } const cases[] = {{{0, 568}, true},  {{631, 597}, true}, {{632, 568}, false},
                       {{0, 598}, false}, {{0, 567}, false},  {{300, 580}, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.X) + "," + std::to_string(c.at.Y));
        MouseClass::Startup = false;
        // Starts from a shape other than 0, so that finding 0 afterwards proves the call set it.
        Map.CurrentShape = 5;
        Key(0, c.at);
        EXPECT_EQ(Map.CurrentShape == 0, c.normal);
    }
    MouseClass::Startup = false;
    Map.CurrentShape = 0;
}

// ---- Notices ----

TEST_F(Bar, PlanningModesNoticesTurnTheButtonWithoutASecondSwitch) {
    ShapeButtonClass* planning = TabClass::Get_Button(TabClass::PlanningModeCommand);
    planning->IsOn = false;
    // The constructor handed planning mode the layer's notice interface.
    ASSERT_EQ(PlanningSink, static_cast<INoticeSink*>(&Map));
    // Notice 4551 turns the button on and is answered with 1. The call log must stay empty: the
    // notice reports a change planning mode has already made, so running the command again would
    // be a second switch.
    EXPECT_EQ(PlanningSink->INoticeSink_Unknown(4551, 0), 1);
    EXPECT_TRUE(planning->IsOn);
    EXPECT_TRUE(Calls().empty());
    // Another second argument gives the same result.
    EXPECT_EQ(PlanningSink->INoticeSink_Unknown(4551, 7), 1);
    EXPECT_TRUE(planning->IsOn);
    // The neighbouring codes 4550 and 4553 are not the layer's: they are answered with 0 and leave
    // the button as it was.
    EXPECT_EQ(PlanningSink->INoticeSink_Unknown(4550, 0), 0);
    EXPECT_TRUE(planning->IsOn);
#if TV2_EDITION_QM
    EXPECT_EQ(Map.INoticeSink_Unknown(4552, 0), 1);
#else
    EXPECT_EQ(Map.Unknown_Virtual_0(4552, 0), 1);
#endif
    EXPECT_FALSE(planning->IsOn);
    EXPECT_EQ(PlanningSink->INoticeSink_Unknown(4553, 0), 0);
    EXPECT_FALSE(planning->IsOn);
    EXPECT_TRUE(Calls().empty());
    // Off the bar: nothing to turn.
    Screen(800, 600, "Stop");
    // The notice is still answered with 1 when the planning button is not in the list and there is
    // no button to turn.
    EXPECT_EQ(PlanningSink->INoticeSink_Unknown(4551, 0), 1);
    EXPECT_EQ(TabClass::Get_Button(TabClass::PlanningModeCommand), nullptr);
}

// ---- Team button query ----

TEST_F(Bar, TheTeamButtonQueryFindsTheTeamUnderThePoint) {
    EXPECT_EQ(TabClass::Get_Command_Position(TabClass::Team01Command), 7);
    // Team01 is in slot 7, which starts at 40 + 7 * 48 = 376 and covers columns 376 to 423 and
    // rows 568 to 599. Column 424 already belongs to Team02.
    EXPECT_EQ(tv2_native_team_button_at(376, 568), 1);
    EXPECT_EQ(tv2_native_team_button_at(423, 599), 1);
    EXPECT_EQ(tv2_native_team_button_at(424, 568), 2);
    // Column 520 is the first of slot 10, TypeSelect, which is no team, and 375 below is the last
    // column of Stop. Both give 0.
    EXPECT_EQ(tv2_native_team_button_at(520, 568), 0);
    EXPECT_EQ(tv2_native_team_button_at(376, 600), 0);
    EXPECT_EQ(tv2_native_team_button_at(375, 568), 0);
    Screen(800, 600, "Team01");
    EXPECT_EQ(tv2_native_team_button_at(40, 568), 1);
    EXPECT_EQ(tv2_native_team_button_at(88, 568), 0);
    // A disabled button does not answer, even with the point inside it.
    TabClass::Get_Button(TabClass::Team01Command)->Disable();
    EXPECT_EQ(tv2_native_team_button_at(40, 568), 0);
    TabClass::Get_Button(TabClass::Team01Command)->Enable();
    Screen(640, 480, DEMO_LIST);
    EXPECT_EQ(tv2_native_team_button_at(360, 448), 1);
    Map.Close_Thumb();
    // With the thumb folded the slot buttons are not on the bar, so the same point finds no team.
    EXPECT_EQ(tv2_native_team_button_at(360, 448), 0);
}

// ---- Showing and hiding ----

TEST_F(Bar, HidingTheSidebarTakesTheBarOutInEitherStateAndShowingBringsItBack) {
    Map.Activate(1);
    // Each slot button joins the chain while the bar is open, including those with no command or
    // art.
    for (ShapeButtonClass const& button : CommandBarStatics::Buttons) EXPECT_TRUE(Listed(button));
    EXPECT_TRUE(Listed(CommandBarStatics::ButtonA));
    EXPECT_FALSE(Listed(CommandBarStatics::ButtonB));
    EXPECT_TRUE(Has_Tip(240));
    for (int command = 0; command < COMMAND_NAME_COUNT; ++command)
        EXPECT_TRUE(Has_Tip(214 + command)) << command;
    ToolTip tip{};
    ASSERT_TRUE(ToolTips->Find(214 + TabClass::StopCommand, &tip));
    EXPECT_STREQ(tip.Text, "Tip:Stop");
    EXPECT_EQ(tip.Region, TRect<int>(328, 568, 48, 32));
    ASSERT_TRUE(ToolTips->Find(240, &tip));
    EXPECT_STREQ(tip.Text, "Tip:ThumbOpen");

    Map.Activate(0);
    for (ShapeButtonClass const& button : CommandBarStatics::Buttons) EXPECT_FALSE(Listed(button));
    EXPECT_FALSE(Listed(CommandBarStatics::ButtonA));
    EXPECT_FALSE(Has_Tip(240));
    for (int command = 0; command < COMMAND_NAME_COUNT; ++command)
        EXPECT_FALSE(Has_Tip(214 + command)) << command;

    Map.Activate(1);
    // Hiding the sidebar must not change the thumb's own state: the bar is folded, hidden and
    // shown again, and comes back folded.
    Map.Close_Thumb();
    Map.Activate(0);
    EXPECT_FALSE(Listed(CommandBarStatics::ButtonB));
    EXPECT_FALSE(Has_Tip(241));
    EXPECT_FALSE(Map.IsThumbOpen);
    Map.Activate(1);
    EXPECT_TRUE(Listed(CommandBarStatics::ButtonB));
    ASSERT_TRUE(ToolTips->Find(241, &tip));
    EXPECT_STREQ(tip.Text, "Tip:ThumbClosed");
    EXPECT_EQ(tip.Region, TRect<int>(600, 568, 16, 32));
    EXPECT_FALSE(Listed(CommandBarStatics::ButtonA));
    EXPECT_FALSE(Listed(CommandBarStatics::Buttons[0]));
    // No change, nothing to do: the answer is the sidebar's.
    EXPECT_EQ(Map.Activate(1), 0);
}

// ---- Drawing ----

struct Drawing : Bar {
    void SetUp() override {
        Bar::SetUp();
        saved_format = DSurface::PixelFormat;
        // The masks make 16-bit pixels with 5 red, 6 green and 5 blue bits, matching the two bytes
        // per pixel of the back surfaces.
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        // Each index gets its own colour, which survives packing to 16 bits: the low five bits go
        // to red and the top three to green. Index 37 becomes red 40 and green 32. Only index 0
        // packs to 0, so a wrong index shows up as a wrong pixel.
        for (int i = 0; i < 256; ++i)
            palette[i] = RGBClass(uint8_t((i & 31) << 3), uint8_t((i >> 5) << 5), 0);
        saved_logical = LogicalSurface;
        saved_sidebar_surface = SidebarSurface;
        drawer = new ConvertClass(palette, palette, back[0], 1, false);
        SidebarDrawer = drawer;
        // Bar::SetUp has already run this once, but before this drawer existed, so the buttons are
        // set up again with it in place.
        Map.Init_IO();
        LogicalSurface = &back[0];
        for (BSurface& surface : back) surface.Fill(0);
        Map.Activate(1);
        pointer.At = Point2D{700, 10};
        // The forced draw brings surface 0 up to date. The redraw tests count from this point,
        // with the pointer off the bar.
        Map.Draw_It(true);
    }
    void TearDown() override {
        LogicalSurface = saved_logical;
        SidebarSurface = saved_sidebar_surface;
        // The global is cleared before the drawer is deleted, and the drawer goes only after
        // Bar::TearDown has taken the buttons down. The pixel format comes back last.
        SidebarDrawer = nullptr;
        Bar::TearDown();
        delete drawer;
        DSurface::Set_Pixel_Format(saved_format);
    }
    // Whether the next frame draws the bar, on the given back surface.
    bool Draws(int surface = 0) {
        LogicalSurface = &back[surface];
        Map.Draw_It(false);
        // The flag tells about the frame just drawn, so it must be read before another Draw_It.
        return Map.IsTabDrawn;
    }
    int Pixel_Of(int index) const {
        return int(DSurface::Pack(palette[index].Red, palette[index].Green, palette[index].Blue));
    }
    // Frame `frame` of the named art laid into the expected picture at (x, y), decoded here.
    void Lay(std::vector<int>& expected, std::string const& name, int frame, int x, int y, int right = 800) {
        std::vector<uint8_t> const& file = art[name];
        // The file has an 8-byte header and then 24 bytes for each frame: x, y, width and height
        // as little-endian 16-bit values, a flag byte at 8 and the data's offset at 20. Frame 1's
        // entry thus starts at byte 32.
        size_t const header = 8 + 24 * size_t(frame);
        int const fx = file[header] | file[header + 1] << 8, fy = file[header + 2] | file[header + 3] << 8;
        int const fw = file[header + 4] | file[header + 5] << 8,
                  fh = file[header + 6] | file[header + 7] << 8;
        size_t at = size_t(file[header + 20] | file[header + 21] << 8 | file[header + 22] << 16 |
                           file[header + 23] << 24);
        bool const packed = (file[header + 8] & 2) != 0;
        for (int row = 0; row < fh; ++row) {
            std::vector<uint8_t> line;
            if (packed) {
                // A packed row starts with its own length, which includes these two bytes. A zero
                // byte is followed by a count of transparent pixels; other bytes are single
                // pixels. The row 07 00 05 00 03 06 06 gives 5, 0, 0, 0, 6, 6.
                int const size = file[at] | file[at + 1] << 8;
                size_t p = at + 2;
                while (p < at + size_t(size)) {
                    if (file[p] == 0) {
                        line.insert(line.end(), file[p + 1], 0);
                        p += 2;
                    } else {
                        line.push_back(file[p++]);
                    }
                }
                at += size_t(size);
            } else {
                line.assign(file.begin() + long(at), file.begin() + long(at) + fw);
                at += size_t(fw);
            }
            for (int col = 0; col < fw && col < int(line.size()); ++col) {
                int const px = x + fx + col, py = y + fy + row;
                // Index 0 is transparent and leaves what was laid before. The right limit lets a
                // caller cut a piece at the bar's edge.
                if (line[size_t(col)] == 0 || px < 0 || px >= right || py < 0 || py >= 600) continue;
                expected[size_t(py * 800 + px)] = Pixel_Of(line[size_t(col)]);
            }
        }
    }
    // Differences between the drawn rows of the bar and the expected picture.
    std::string Compare(std::vector<int> const& expected, BSurface& surface) {
        int wrong = 0;
        std::string first;
        // Starts eight rows above the bar, so that anything drawn over its top edge is caught too.
        for (int y = 560; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                int const drawn = surface.Get_Pixel({x, y});
                // Every mismatch is counted, but only the first five are written out as position,
                // drawn value and expected value.
                if (drawn != expected[size_t(y * 800 + x)] && wrong++ < 5)
                    first += " " + std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(drawn) +
                             "/" + std::to_string(expected[size_t(y * 800 + x)]);
            }
        return wrong == 0 ? std::string() : std::to_string(wrong) + " wrong, first at" + first;
    }

    // Five surfaces, one more than the layer remembers, so that a test can push one out of its
    // list.
    BSurface back[5] = {{800, 600, 2}, {800, 600, 2}, {800, 600, 2}, {800, 600, 2}, {800, 600, 2}};
    PaletteClass palette;
    ConvertClass* drawer = nullptr;
    Surface* saved_logical = nullptr;
    DSurface* saved_sidebar_surface = nullptr;
    DSurfacePixelFormat saved_format{};
};

TEST_F(Drawing, TheOpenBarLaysItsPiecesAndButtonsAsTheArtGivesThem) {
    std::vector<int> expected(800 * 600, 0);
    // The pieces are laid in order, later ones covering earlier ones, so these calls must not be
    // reordered freely. The spacer is cut at column 632, the bar's right edge.
    Lay(expected, "LSPACER.SHP", 0, 0, 568, 632);
    Lay(expected, "LENDCAP.SHP", 0, 24, 568);
    for (int i = 0; i < 12; ++i) Lay(expected, "BTTNBKGD.SHP", 0, 40 + 48 * i, 568);
    // Slot n holds command n of the list; the planning button (slot 5) shows its off state.
    int const commands[] = {5, 7, 10, 4, 6, 9, 8, 0, 1, 2, 3};
    // For example, slot 6 takes Button08, the art of Stop, at 40 + 288 = 328.
    for (int slot = 0; slot < 11; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "Button%02d.SHP", commands[slot]);
        Lay(expected, name, 0, 40 + 48 * slot, 568);
    }
    Lay(expected, "RENDCAP.SHP", 0, 616, 568);
    Lay(expected, "LENDCAP.SHP", 0, 24, 568);
    EXPECT_EQ(Compare(expected, back[0]), "");
    EXPECT_TRUE(Map.IsTabDrawn);
    EXPECT_FALSE(Map.IsTabToRedraw);
}

TEST_F(Drawing, TheFoldedBarShowsTheThumbAndTheEndCapOnly) {
    Map.Close_Thumb();
    // Wipes the open bar drawn by the set-up, so that leftover pixels cannot pass for, or spoil,
    // the folded one.
    back[0].Fill(0);
    ASSERT_TRUE(Draws());
    std::vector<int> expected(800 * 600, 0);
    Lay(expected, "LSPACER.SHP", 0, 0, 568, 632);
    Lay(expected, "LENDCAP.SHP", 0, 600, 568);
    Lay(expected, "RENDCAP.SHP", 0, 616, 568);
    EXPECT_EQ(Compare(expected, back[0]), "");
}

TEST_F(Drawing, AfterAChangeEachOfFourBackSurfacesGetsTheBarOnce) {
    // The set-up's forced draw went to surface 0.
    EXPECT_FALSE(Draws(0));
    EXPECT_TRUE(Draws(1));
    EXPECT_TRUE(Draws(2));
    EXPECT_TRUE(Draws(3));
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(Draws(s)) << s;
    // A fifth surface pushes the first out of the list.
    EXPECT_TRUE(Draws(4));
    // Surface 4 left 1, 2, 3 and 4 in the list, so 0 needs the bar again. Drawing it pushes out 1,
    // and 4 is still remembered.
    EXPECT_TRUE(Draws(0));
    EXPECT_FALSE(Draws(4));
    // Asking for a redraw forgets the surfaces drawn so far: 1 and 2 each get the bar anew, and 1
    // then needs nothing more.
    Map.Redraw_Tab();
    EXPECT_TRUE(Draws(1));
    EXPECT_TRUE(Draws(2));
    EXPECT_FALSE(Draws(1));
}

TEST_F(Drawing, AStillMouseOverTheBarCausesNoRedrawAndAMovingOneRedrawsEveryFrame) {
    // The other surfaces get their draw first, so that the draws counted below come from the
    // pointer and not from the set-up's change.
    for (int s = 1; s < 4; ++s) Draws(s);
    pointer.At = Point2D{300, 580};
    EXPECT_TRUE(Draws(0));
    EXPECT_FALSE(Draws(0));
    EXPECT_FALSE(Draws(0));
    for (int x = 301; x < 305; ++x) {
        pointer.At = Point2D{x, 580};
        EXPECT_TRUE(Draws(0)) << x;
    }
    EXPECT_FALSE(Draws(0));
    // Leaving redraws once more.
    pointer.At = Point2D{300, 300};
    EXPECT_TRUE(Draws(0));
    EXPECT_FALSE(Draws(0));
}

TEST_F(Drawing, AButtonThatAsksToBeDrawnDrawsTheBar) {
    for (int s = 1; s < 4; ++s) Draws(s);
    EXPECT_FALSE(Draws(0));
    // One button's request draws the whole bar, and the draw clears the request, so it does not
    // repeat on the next frame.
    TabClass::Get_Button(TabClass::GuardCommand)->Flag_To_Redraw();
    EXPECT_TRUE(Draws(0));
    EXPECT_FALSE(TabClass::Get_Button(TabClass::GuardCommand)->Is_To_Redraw());
}

TEST_F(Drawing, FlashingMoneyTwiceRedrawsAtEachCallAndSixFramesAfterTheLast) {
    for (int s = 1; s < 4; ++s) Draws(s);
    int const start = Frame;
    std::vector<int> drawn;
    for (int f = 0; f < 16; ++f) {
        Frame = start + f;
        // The second call starts the six-frame wait afresh: the draw due at frame 6 does not
        // happen, and the last comes at 3 + 6 = 9. The loop runs on to frame 15 to show that
        // nothing follows.
        if (f == 0 || f == 3) Map.Flash_Money();
        int key = 0;
        Map.TabClass::AI(key, 700, 10);
        if (Draws(0)) drawn.push_back(f);
    }
    // The frame counter is global, so it is put back for later tests.
    Frame = start;
    EXPECT_EQ(drawn, (std::vector<int>{0, 3, 9}));
}

TEST_F(Drawing, TheCreditsTabIsRepaintedEveryFrame) {
    gfxtest::FakeDirectDraw dd;
    decltype(DirectDrawObject) const saved_dd = DirectDrawObject;
    DirectDrawObject = &dd;
    bool const saved_focus = GameInFocus, saved_active = GameActive;
    // A display surface locks only while the game has the focus; no copy to the screen.
    GameInFocus = true;
    GameActive = false;
    {
        DSurface sidebar(168, 600, 1);
        // The global points at a local surface, so it is turned back before the block ends. The
        // block itself makes the surface go away while the fake DirectDraw object is still in
        // place.
        SidebarSurface = &sidebar;
        for (int f = 0; f < 3; ++f) {
            // Clearing before every frame means a nonzero corner can only come from this frame's
            // paint. The bar itself is not redrawn, so the credits tab must be painted
            // independently of it.
            sidebar.Fill(0);
            EXPECT_FALSE(Draws(0)) << f;
            // The credits panel's corners are the art's.
            EXPECT_NE(sidebar.Get_Pixel({0, 0}), 0) << f;
            EXPECT_NE(sidebar.Get_Pixel({167, 15}), 0) << f;
            // Row 40 lies below the credits panel and must stay untouched.
            EXPECT_EQ(sidebar.Get_Pixel({0, 40}), 0) << f;
        }
        SidebarSurface = saved_sidebar_surface;
    }
    GameInFocus = saved_focus;
    GameActive = saved_active;
    DirectDrawObject = saved_dd;
}

// ---- Credits ----

TEST_F(Drawing, TheCreditsCountUpToTheMoneyWithTheirTicks) {
    Map.CreditsCounter = CreditClass();
    PlayerPtr->Balance = 1000;
    std::vector<int> shown;
    // Each tick moves the counter by an eighth of what is left, rounded down but at least 1: 1000
    // / 8 = 125, then 875 / 8 = 109 for 234. The last steps are single credits, and 1000 is
    // reached on the 48th tick.
    for (int tick = 0; tick < 48; ++tick) {
        int key = 0;
        Map.TabClass::AI(key, 700, 10);
        Draws(0);
        shown.push_back(Map.CreditsCounter.Current);
    }
    EXPECT_EQ(shown[0], 125);
    EXPECT_EQ(shown[1], 234);
    EXPECT_EQ(shown[46], 999);
    EXPECT_EQ(shown[47], 1000);
    // One tick sound for each change of the counter, 48 in all.
    ASSERT_EQ(tv2test::HeardSounds.Count(), 48);
    for (int i = 0; i < tv2test::HeardSounds.Count(); ++i)
        EXPECT_EQ(tv2test::HeardSounds[i], (tv2test::Global_Play(14, 0.5f, 8192)));
    // Settled: silent. Spending counts down with the second tick.
    int key = 0;
    Map.TabClass::AI(key, 700, 10);
    Draws(0);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 48);
    PlayerPtr->Balance = 900;
    Map.TabClass::AI(key, 700, 10);
    Draws(0);
    // An eighth of the 100 to go is 12, so the first step down shows 988.
    EXPECT_EQ(Map.CreditsCounter.Current, 988);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 49);
    EXPECT_EQ(tv2test::HeardSounds[48], (tv2test::Global_Play(15, 0.5f, 8192)));
    // A new side starts the counter from 0.
    testing::internal::CaptureStderr();
    // This also disposes of the fixture's drawer. The pointer is therefore nulled below, and the
    // delete in TearDown then does nothing instead of freeing it twice.
    Map.Init_For_House();
    testing::internal::GetCapturedStderr();
    // The side's drawer went with it.
    drawer = nullptr;
    EXPECT_EQ(Map.CreditsCounter.Current, 0);
}

} // namespace display_tab_test
