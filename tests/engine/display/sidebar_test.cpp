// The build sidebar's frame and the power bar: the layout for the demo's screens and either side,
// the art's layout, the tab and scroll buttons, showing and hiding, the tooltips, the power bar's
// levels, steps and blinking, the picture drawn into a memory sidebar surface from the generated
// art, and which part of it a copy to the screen takes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/sidebar_art.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "graphics/convert.h"
#include "graphics/d3d.h"
#include "graphics/dsurface.h"
#include "graphics/scheme.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/demo_art.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/string_file.h"
#include "tests/fixtures/game_sound.h"

namespace display_sidebar_test {

// A null pointer gives the same empty string as empty text, so a test that has to tell the two
// apart compares the pointer itself, as the one for help ID 207 does.
std::u16string Text(WCHAR const* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) out += char16_t(*text);
    return out;
}

// Whether the gadget is in the map's list.
bool Listed(GadgetClass const& gadget) {
    // The match is by address, so it finds this very gadget object and not one with an equal ID or
    // position. An empty list gives false.
    for (GadgetClass* g = Map.Buttons; g != nullptr; g = g->Get_Next())
        if (g == &gadget) return true;
    return false;
}

// A game in play on a screen of the given size, with the player's side 0 or not, the house
// power given directly and the buildings of the capacity made.
struct Sidebar : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        // These globals outlive the test and are overwritten by Screen and Map.Init_IO further
        // down, so their old values have to be kept before either runs.
        saved_tactical = TacticalRect;
        saved_sidebar = SidebarRect;
        saved_width = VideoModeWidth;
        saved_height = VideoModeHeight;
        saved_right = Options.SidebarOnRight;
        Options.SidebarOnRight = true;
        Session.Type = GAME_NORMAL;
        Game::RecordingFlag = 0;
        WSDialogCount = 0;
        tv2test::HeardSounds.Clear();
        // Three different numbers, so that a test can tell from the heard sound alone which of the
        // rules' sounds was asked for.
        Rule->GUITabSound = 21;
        Rule->ScoldSound = 22;
        Rule->GUIMainButtonSound = 23;
        // The type and the house come before any use of PlayerPtr, which Capacity and Power write
        // through. The type is kept because the observer test makes further houses of it.
        house_type = new HouseTypeClass("SidebarOwn");
        PlayerPtr = new HouseClass(house_type);
        // Screen writes the player's side into Scen, so it has to follow the creation of the
        // scenario, and it has to precede Map.Init_IO, which computes the layout from the
        // rectangles and the side.
        Screen(800, 600, true);
        Map.Column[0].Init_Clear();
        for (SidebarClass::StripClass& strip : Map.Column) strip.Init_Clear();
        Map.ActiveColumn = 0;
        Map.Init_IO();
    }
    // The sidebar is closed and its strips cleared while the house and the scenario still exist.
    // The buildings go next, then the houses that own them, and the scenario goes last before the
    // base fixture's own cleanup.
    void TearDown() override {
        Map.Activate(0);
        for (SidebarClass::StripClass& strip : Map.Column) strip.Init_Clear();
        for (BuildingClass* building : made) {
            building->IsOnMap = false;
            building->IsInLimbo = true;
            delete building;
        }
        made.clear();
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        PlayerPtr = nullptr;
        delete ToolTips;
        ToolTips = nullptr;
        Map.IsOpen = false;
        // Map outlives the test, so the head of its gadget list is dropped here; otherwise the
        // next test would start with this one's list.
        Map.Buttons = nullptr;
        PowerBarHeight = 0;
        TabBarRect = TRect<int>(0, 0, 0, 0);
        TacticalRect = saved_tactical;
        SidebarRect = saved_sidebar;
        VideoModeWidth = saved_width;
        VideoModeHeight = saved_height;
        Options.SidebarOnRight = saved_right;
        Game::RecordingFlag = 0;
        Session.Type = GAME_NORMAL;
        WSDialogCount = 0;
        tv2test::HeardSounds.Clear();
        delete Scen;
        Scen = nullptr;
        RulesWorld::TearDown();
    }
    // The view beside the sidebar, the command bar's strip of 32 rows under it.
    static void Screen(int width, int height, bool side0) {
        // The sidebar takes 168 columns at the right and the command bar 32 rows at the bottom.
        // For 800 by 600 the view is 632 by 568 and the command bar starts at y 568. Only inputs
        // are set here, and the layout changes when Map.Init_IO or Reposition_Sidebar runs
        // afterwards.
        VideoModeWidth = width;
        VideoModeHeight = height;
        TacticalRect = TRect<int>(0, 0, width - 168, height - 32);
        TabBarRect = TRect<int>(0, height - 32, width - 168, 32);
#if TV2_EDITION_QM
        Scen->PlayerSide = side0 ? 0 : 1;
#else
        Scen->IsPlayerSide0 = side0;
#endif
    }
    // Adds one building whose type carries the given output and drain. The type is looked up under
    // one fixed name, so a later call rewrites the figures that earlier buildings refer to. Tests
    // that call this repeatedly first take the earlier buildings out of PlayerPtr->Buildings.
    void Capacity(int output_part, int drain_part) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make("SidebarPlant");
        type->Strength = 100;
        type->PowerBonus = output_part;
        type->PowerDrain = drain_part;
        BuildingClass* building = new BuildingClass(type, PlayerPtr);
        // The building is not placed on the map. Its entry in the house's Buildings list is enough
        // for the capacity to count it.
        building->IsInLimbo = true;
        PlayerPtr->Buildings.Add(building);
        // This list owns the building: TearDown deletes it even when a test has already taken it
        // out of the house's list.
        made.push_back(building);
    }
    // Sets the house's current figures apart from the buildings' capacity. A test can thus pair an
    // output of 200 and a drain of 50 with a capacity of 260, where the capacity gives the bar's
    // length and these two give its division.
    void Power(int output, int drain) {
        PlayerPtr->PowerOutput = output;
        PlayerPtr->PowerDrain = drain;
    }

    HouseTypeClass* house_type = nullptr;
    std::vector<BuildingClass*> made;
    TRect<int> saved_tactical, saved_sidebar;
    int saved_width = 0, saved_height = 0;
    bool saved_right = true;
};

// One screen and side with the numbers expected for it. The rows follow from (bottom of the
// sidebar - 227 - 33) / 50, rounded down: 340 / 50 = 6 for 600 lines and 220 / 50 = 4 for 480. The
// bar is 50 pixels per row, hence 300 and 200.
struct LayoutCase {
    int width, height;
    bool side0;
    TRect<int> rect;
    int rows, bar, bottom, top_x, top_y, top_spacing, tab_x, tab_spacing, cameo_width, edge;
    Point2D down, up;
};

// Between the two screen sizes the x positions move by 160, the difference in width, while the
// positions below the strip move by 100, which is two rows of 50. The repair and sell buttons and
// the tabs stand above the strip and keep their y.
TEST_F(Sidebar, TheLayoutForTheDemoScreensAndEitherSide) {
    LayoutCase const cases[] = {
        {800,
         600,
         true,
         TRect<int>(632, 158, 168, 442),
         6,
         300,
         534,
         652,
         166,
         64,
         658,
         29,
         63,
         46,
         {671, 534},
         {717, 534}},
        {800,
         600,
         false,
         TRect<int>(632, 158, 168, 442),
         6,
         300,
         534,
         665,
         165,
         52,
         652,
         32,
         64,
         45,
         {671, 534},
         {716, 534}},
        {640,
         480,
         true,
         TRect<int>(472, 158, 168, 322),
         4,
         200,
         434,
         492,
         166,
         64,
         498,
         29,
         63,
         46,
         {511, 434},
         {557, 434}},
        {640,
         480,
         false,
         TRect<int>(472, 158, 168, 322),
         4,
         200,
         434,
         505,
         165,
         52,
         492,
         32,
         64,
         45,
         {511, 434},
         {556, 434}},
    };
    for (LayoutCase const& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.side0 ? " side 0" : " other side"));
        Screen(c.width, c.height, c.side0);
        // The layout is computed here from what Screen has just set; without this call the values
        // of the previous case would still stand.
        Map.Init_IO();
        EXPECT_EQ(SidebarRect, c.rect);
        EXPECT_EQ(SidebarClass::Max_Visible(), c.rows);
        // A row holds two cameos side by side, so the count of buttons in view is twice the count
        // of rows.
        EXPECT_EQ(SidebarClass::Get_Doubled_Row_Count(), 2 * c.rows);
        EXPECT_EQ(PowerBarHeight, c.bar);
        EXPECT_EQ(SidebarClass::SidebarBottomY, c.bottom);
        EXPECT_EQ(SidebarClass::TopButtonX, c.top_x);
        EXPECT_EQ(SidebarClass::TopButtonY, c.top_y);
        EXPECT_EQ(SidebarClass::TopButtonSpacing, c.top_spacing);
        EXPECT_EQ(SidebarClass::TabButtonX, c.tab_x);
        EXPECT_EQ(SidebarClass::TabButtonSpacing, c.tab_spacing);
        EXPECT_EQ(SidebarClass::CameoWidth, c.cameo_width);
        EXPECT_EQ(SidebarClass::SidebarEdgeWidth, c.edge);
        EXPECT_EQ(SidebarClass::StripTop, 227);
        EXPECT_EQ(SidebarClass::ScrollDownButton.X, c.down.X);
        EXPECT_EQ(SidebarClass::ScrollDownButton.Y, c.down.Y);
        EXPECT_EQ(SidebarClass::ScrollUpButton.X, c.up.X);
        EXPECT_EQ(SidebarClass::ScrollUpButton.Y, c.up.Y);
        EXPECT_EQ(SidebarClass::RepairButton.X, c.top_x);
        EXPECT_EQ(SidebarClass::SellButton.X, c.top_x + c.top_spacing);
        // The fourth tab stands three spacings from the first: 658 + 3 * 29 = 745 for side 0 and
        // 652 + 3 * 32 = 748 for the other side at 800 wide.
        EXPECT_EQ(SidebarClass::TabButtons[3].X, c.tab_x + 3 * c.tab_spacing);
        EXPECT_EQ(SidebarClass::TabButtons[3].Y, 197);
        // The last row's cameo buttons.
        SidebarClass::StripClass::SelectClass const& right =
            SidebarClass::StripClass::SelectButton[2 * c.rows - 1];
        // Odd indices are the right column. For side 0 at 800 by 600 the last button in view is 2
        // * 6 - 1 = 11, at x 632 + 22 + 63 = 717 and y 227 + 1 + 5 * 50 = 478.
        EXPECT_EQ(right.X, c.rect.X + 22 + c.cameo_width);
        EXPECT_EQ(right.Y, 227 + 1 + (c.rows - 1) * 50);
        EXPECT_EQ(right.ID, unsigned(SidebarClass::CAMEO_ID));
        EXPECT_EQ(SidebarClass::Cameos_Width(2), 2 * c.cameo_width);
        EXPECT_EQ(SidebarClass::Cameos_Height(c.rows), 50 * c.rows + 1);
    }
}

TEST_F(Sidebar, ATallerSidebarHasMoreRowsAndAShortOneNone) {
    // From y 158 to 650: (650 - 227 - 33) / 50 = 7 rows.
    TacticalRect = TRect<int>(0, 0, 632, 650 - 32);
    Map.Init_IO();
    // VideoModeHeight is still 600 here, so the bottom at 650 can only come from the view's height
    // of 618 plus the 32 rows under it.
    EXPECT_EQ(SidebarRect.Y + SidebarRect.Height, 650);
    EXPECT_EQ(SidebarClass::Max_Visible(), 7);
    EXPECT_EQ(PowerBarHeight, 350);
    // 151 pixels below y 158: no row, no cameo button, the scroll buttons disabled.
    TacticalRect = TRect<int>(0, 0, 632, 158 + 151 - 32);
    Map.Init_IO();
    // The bottom is at 158 + 151 = 309, which leaves 309 - 227 - 33 = 49 pixels for cameos, one
    // short of a row.
    EXPECT_EQ(SidebarClass::Max_Visible(), 0);
    // Three cameos are present, so the missing buttons are due to the lack of rows and not to an
    // empty strip. The scroll buttons stay disabled although there are more cameos than places.
    Map.Column[0].CameoCount = 3;
    Map.Activate(1);
    for (auto const& button : SidebarClass::StripClass::SelectButton) EXPECT_FALSE(Listed(button));
    EXPECT_TRUE(SidebarClass::ScrollUpButton.IsDisabled);
    EXPECT_TRUE(SidebarClass::ScrollDownButton.IsDisabled);
    // One pixel more gives the first row.
    Map.Activate(0);
    TacticalRect = TRect<int>(0, 0, 632, 158 + 152 - 32);
    // Now the bottom is at 310, and 310 - 227 - 33 = 50 is exactly one row.
    Map.Init_IO();
    EXPECT_EQ(SidebarClass::Max_Visible(), 1);
}

// The limit is strict: a strip that just fills the 6 rows of 2 needs no scrolling, and the
// thirteenth cameo is the first that does.
TEST_F(Sidebar, AStripOfTwoRowsWorthKeepsItsScrollButtonsDisabledAndOneMoreEnablesThem) {
    int const shown = SidebarClass::Get_Doubled_Row_Count();
    ASSERT_EQ(shown, 12);
    Map.Column[0].CameoCount = shown;
    Map.Activate(1);
    EXPECT_TRUE(SidebarClass::ScrollUpButton.IsDisabled);
    EXPECT_TRUE(SidebarClass::ScrollDownButton.IsDisabled);
    Map.Column[0].CameoCount = shown + 1;
    // Works out the button states again for the changed count without closing and opening the
    // sidebar.
    Map.Update_Build_Buttons();
    // The up button is enabled even though the strip stands at its top. Being at an end does not
    // disable a scroll button; pressing it there scolds instead, as the scrolling test shows.
    EXPECT_EQ(Map.Column[0].TopRow, 0);
    EXPECT_FALSE(SidebarClass::ScrollUpButton.IsDisabled);
    EXPECT_FALSE(SidebarClass::ScrollDownButton.IsDisabled);
}

// Columns 0 and 2 have cameos and column 1 has none, so the test sees a shown tab, one that can be
// chosen and a disabled one.
TEST_F(Sidebar, SelectingTheShownTabChangesNothingAndAnotherMovesTheButtons) {
    Map.Column[0].CameoCount = 2;
    Map.Column[2].CameoCount = 1;
    Map.Activate(1);
    EXPECT_TRUE(SidebarClass::TabButtons[0].IsOn);
    EXPECT_FALSE(SidebarClass::TabButtons[0].IsDisabled);
    EXPECT_TRUE(SidebarClass::TabButtons[1].IsDisabled);
    // Opening the sidebar may leave the redraw flag set, so it is cleared to make what Select_Tab
    // does to it visible.
    Map.IsSidebarRedrawPending = false;
    Map.Select_Tab(0);
    EXPECT_FALSE(Map.IsSidebarRedrawPending);
    EXPECT_EQ(Map.ActiveColumn, 0);
    EXPECT_TRUE(Listed(SidebarClass::StripClass::SelectButton[0]));
    Map.Select_Tab(2);
    EXPECT_EQ(Map.ActiveColumn, 2);
    EXPECT_TRUE(Map.IsSidebarRedrawPending);
    EXPECT_FALSE(SidebarClass::TabButtons[0].IsOn);
    EXPECT_TRUE(SidebarClass::TabButtons[2].IsOn);
    EXPECT_FALSE(Map.Column[0].IsActive);
    EXPECT_TRUE(Map.Column[2].IsActive);
    EXPECT_FALSE(Listed(SidebarClass::StripClass::SelectButton[0]));
    // SelectButton is one array with 60 places per column, so column 2 starts at 120. Six rows
    // list the buttons 120 to 131, and 132 is the first one out of view. The number listed follows
    // the rows and not the cameos: this column has just one cameo.
    EXPECT_TRUE(Listed(SidebarClass::StripClass::SelectButton[2 * 60 + 11]));
    EXPECT_FALSE(Listed(SidebarClass::StripClass::SelectButton[2 * 60 + 12]));
}

// Activate answers 1 when it changed the state and 0 when the sidebar was already as asked. Its
// argument is 1 to show, 0 to hide and -1 to turn the state over.
TEST_F(Sidebar, HidingTakesEveryGadgetOutAndShowingPutsThemBackAtTheTopRow) {
    EXPECT_EQ(Map.Activate(1), 1);
    EXPECT_EQ(Map.Activate(1), 0);
    std::vector<GadgetClass const*> const gadgets = {&SidebarClass::RepairButton,
                                                     &SidebarClass::SellButton,
                                                     &SidebarClass::TabButtons[0],
                                                     &SidebarClass::TabButtons[1],
                                                     &SidebarClass::TabButtons[2],
                                                     &SidebarClass::TabButtons[3],
                                                     &SidebarClass::ScrollDownButton,
                                                     &SidebarClass::ScrollUpButton,
                                                     &SidebarClass::Background,
                                                     &RadarClass::RadarButton,
                                                     &SidebarClass::StripClass::SelectButton[0],
                                                     &SidebarClass::StripClass::SelectButton[11]};
    for (GadgetClass const* gadget : gadgets) EXPECT_TRUE(Listed(*gadget));
    // The background covers the sidebar below the radar.
    EXPECT_EQ(SidebarClass::Background.X, 632);
    // The background starts one pixel above the sidebar's rectangle, which begins at y 158.
    EXPECT_EQ(SidebarClass::Background.Y, 157);
    // A top row other than 0 is set in each strip, so that the zeros after reopening show a reset
    // and not an untouched value.
    for (SidebarClass::StripClass& strip : Map.Column) strip.TopRow = 3;
    EXPECT_EQ(Map.Activate(0), 1);
    EXPECT_FALSE(Map.IsOpen);
    // An empty list head shows that no gadget at all is left, which is more than checking the
    // collected ones one by one.
    EXPECT_EQ(Map.Buttons, nullptr);
    EXPECT_EQ(Map.Activate(-1), 1);
    EXPECT_TRUE(Map.IsOpen);
    for (SidebarClass::StripClass const& strip : Map.Column) EXPECT_EQ(strip.TopRow, 0);
    for (GadgetClass const* gadget : gadgets) EXPECT_TRUE(Listed(*gadget));
}

// The refusal needs both conditions: the recording flag at 2 and a network game. With the same
// flag, a normal game and a skirmish still open the sidebar.
TEST_F(Sidebar, ARecordingPlayedBackInANetworkGameCannotToggleTheSidebar) {
    Game::RecordingFlag = 2;
    struct Case {
        GameType type;
        int answer;
        bool open;
    } const cases[] = {{GAME_IPX, 0, false}, {GAME_NORMAL, 1, true}, {GAME_SKIRMISH, 1, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(int(c.type));
        Map.Activate(0);
        // The previous case leaves the flag at 2 and possibly a network game, in which Activate
        // would be refused. Both are set back first so that the sidebar is surely closed when the
        // case under test begins.
        Session.Type = GAME_NORMAL;
        Game::RecordingFlag = 0;
        Map.Activate(0);
        Game::RecordingFlag = 2;
        Session.Type = c.type;
        EXPECT_EQ(Map.Activate(1), c.answer);
        EXPECT_EQ(Map.IsOpen, c.open);
    }
}

// With 20 cameos there are 10 rows, of which 6 are in view, so the last possible top row is 4. The
// scroll calls add to RowsToScroll, a count of rows still to be moved.
TEST_F(Sidebar, ScrollingWaitsForDialogsAndThePageButtonsScoldAtEitherEnd) {
    Map.Column[0].CameoCount = 20;
    Map.Activate(1);
    WSDialogCount = 1;
    EXPECT_FALSE(Map.Scroll(false, -1));
    EXPECT_EQ(Map.Column[0].RowsToScroll, 0);
    WSDialogCount = 0;
    EXPECT_TRUE(Map.Scroll(false, -1));
    EXPECT_EQ(Map.Column[0].RowsToScroll, 1);
    // Scrolling up is refused although a row down is pending, because the strip's top row is still
    // 0.
    EXPECT_FALSE(Map.Scroll(true, -1));
    EXPECT_TRUE(Map.Page(false, 0));
    // Requests add up: the one pending row and a page of six make 7.
    EXPECT_EQ(Map.Column[0].RowsToScroll, 7);
    Map.Column[0].RowsToScroll = 0;

    // At the top the up button scolds; at the last page the down button does.
    int key = int(KEY_BUTTON_BIT) | int(SidebarClass::SCROLL_UP_ID);
    // A click reaches AI as the button's ID together with KEY_BUTTON_BIT. Naming the class in the
    // call runs the sidebar's own AI and not an override further down the hierarchy.
    Map.SidebarClass::AI(key, 0, 0);
    EXPECT_EQ(Map.Column[0].RowsToScroll, 0);
    // SetUp emptied the list, so a count of one also shows that Activate, Scroll and Page made no
    // sound themselves.
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 22);
    key = KEY_BUTTON_BIT | KEY_RIGHT_BIT | SidebarClass::SCROLL_DOWN_ID;
    Map.SidebarClass::AI(key, 0, 0);
    // The right button on the scroll down gadget asks for a whole page, the 6 rows in view, and is
    // answered with the tab sound and not the scold.
    EXPECT_EQ(Map.Column[0].RowsToScroll, 6);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 21);
    Map.Column[0].RowsToScroll = 0;
    // Row 4 is the last page: 10 rows in all less the 6 in view. No row is left below, so the
    // click must leave RowsToScroll at 0.
    Map.Column[0].TopRow = 4;
    key = int(KEY_BUTTON_BIT) | int(SidebarClass::SCROLL_DOWN_ID);
    Map.SidebarClass::AI(key, 0, 0);
    EXPECT_EQ(Map.Column[0].RowsToScroll, 0);
    EXPECT_EQ(tv2test::HeardSounds[2].Sound, 22);
    EXPECT_EQ(tv2test::HeardSounds[2].Volume, 16384);
    EXPECT_EQ(tv2test::HeardSounds[2].Pan, 8192);
}

TEST_F(Sidebar, TheButtonsAndThePowerBarNameThemselves) {
    tv2test::MemoryStrings strings;
    // The checks below expect each of these labels to have its own name as its text, so an answer
    // shows directly which label was looked up.
    tv2test::CsfFile table = tv2test::simple_csf(
        {"Tip:ScrollDown", "Tip:ScrollUp", "Tip:Tab1", "Tip:Tab2", "Tip:Tab3", "Tip:Tab4", "Tip:Disabled"});
    table.labels.push_back({"TXT_POWER_DRAIN", {tv2test::CsfValue(u"Power %d / %d")}});
    strings.csf = table.bytes();
    FileSourceClass* const saved_files = FoundationFiles;
    // The memory files have to be in place before the table is loaded, because LoadFile reads
    // game.str through the current file source.
    FoundationFiles = &strings;
    ASSERT_TRUE(StringTable::LoadFile("game.str"));
    ToolTips = new ToolTipManager(nullptr);
    // Thirteen cameos are one more than the 12 in view, so the scroll buttons are enabled. The
    // first tab has contents, while the other three are empty and get the extra line for disabled
    // ones.
    Map.Column[0].CameoCount = 13;
    Map.Activate(1);
    EXPECT_EQ(Text(Map.Help_Text(200)), u"Tip:ScrollUp");
    EXPECT_EQ(Text(Map.Help_Text(201)), u"Tip:ScrollDown");
    EXPECT_EQ(Text(Map.Help_Text(203)), u"Tip:Tab1");
    EXPECT_EQ(Text(Map.Help_Text(204)), u"Tip:Tab2\n(Tip:Disabled)");
    EXPECT_EQ(Text(Map.Help_Text(205)), u"Tip:Tab3\n(Tip:Disabled)");
    EXPECT_EQ(Text(Map.Help_Text(206)), u"Tip:Tab4\n(Tip:Disabled)");
    // The four tabs have the IDs 203 to 206, so 207 is the first without a text. The pointer is
    // compared directly because Text would turn null into an empty string.
    EXPECT_EQ(Map.Help_Text(207), nullptr);
    Power(250, 70);
    // 999 is the power bar's ID. Its text is a format filled with the house's current output and
    // drain, in this order.
    EXPECT_EQ(Text(Map.Help_Text(999)), u"Power 250 / 70");
    for (bool side0 : {true, false}) {
        Screen(800, 600, side0);
        // Registers the tooltip regions anew for the layout of the side just set. The bar's region
        // moves from x 637 for side 0 to x 632 for the other side, and its height of 300 is that
        // of the six rows.
        Map.Reposition_Sidebar();
        ToolTip tip{};
        ASSERT_TRUE(ToolTips->Find(999, &tip));
        EXPECT_EQ(tip.Region, TRect<int>(632 + (side0 ? 5 : 0), 227, 8, 300));
        ASSERT_TRUE(ToolTips->Find(102, &tip));
        // The tooltip holds the label and not the translated text, unlike the answers of Help_Text
        // above.
        EXPECT_STREQ(tip.Text, "TXT_SELL_MODE");
        EXPECT_EQ(tip.Region.X, SidebarClass::SellButton.X);
        ASSERT_TRUE(ToolTips->Find(101, &tip));
        EXPECT_STREQ(tip.Text, "TXT_REPAIR_MODE");
        // Twelve cameos are in view and the last of their tooltips is 1011, so 1012 must not be
        // registered.
        EXPECT_TRUE(ToolTips->Find(1011, &tip));
        EXPECT_FALSE(ToolTips->Find(1012, &tip));
    }
    // The string source is local to this test, so the table is unloaded and the former file source
    // put back before it goes out of scope.
    StringTable::Unload();
    FoundationFiles = saved_files;
}

TEST(SidebarArt, TheLayoutCountsTheStripPiecesThatFitAndTheSecondSideIsYellow) {
    // Headers alone give the sizes.
    auto header = [](int width, int height) {
        // Width and height are 16-bit values with the low byte first, at bytes 2 and 4 of the
        // 8-byte header. No frames follow, which is enough because the layout reads sizes alone.
        std::vector<uint8_t> bytes(8, 0);
        bytes[2] = uint8_t(width), bytes[3] = uint8_t(width >> 8);
        bytes[4] = uint8_t(height), bytes[5] = uint8_t(height >> 8);
        return bytes;
    };
    // The local vectors own the bytes that the global shape pointers refer to, so they have to
    // live until Free_Sidebar_Art has dropped the pointers.
    std::vector<uint8_t> const tab = header(168, 32), frame = header(168, 16), radar = header(168, 138),
                               side1 = header(168, 40), side2 = header(168, 50), side3 = header(168, 30);
    TabBackShape = reinterpret_cast<ShapeSet const*>(tab.data());
    RadarFrameShape = reinterpret_cast<ShapeSet const*>(frame.data());
    RadarAnimShape = reinterpret_cast<ShapeSet const*>(radar.data());
    ArtSide1 = reinterpret_cast<ShapeSet const*>(side1.data());
    ArtSide2 = reinterpret_cast<ShapeSet const*>(side2.data());
    ArtSide3 = reinterpret_cast<ShapeSet const*>(side3.data());
    Layout_Sidebar_Art(800, 600);
    // The heights 32 + 16 + 138 give y 186 for the first piece, which ends at 226. Six strips of
    // 50 reach 526, and the last piece of 30 ends at 556. A seventh strip would push that end to
    // 606, past the 600 lines.
    EXPECT_EQ(SidebarStripCount, 6);
    EXPECT_EQ(Side1Rect, TRect<int>(632, 186, 168, 40));
    EXPECT_EQ(Default_Button_Y, TRect<int>(632, 226 + 300, 168, 30));
    Free_Sidebar_Art();
    EXPECT_EQ(TabBackShape, nullptr);

    // The colour is a global that other tests may read, so it is put back after both selections
    // have been checked.
    RGBClass const saved = TooltipColor;
    Select_Tooltip_Color(2);
    EXPECT_EQ(TooltipColor.Red, 255);
    EXPECT_EQ(TooltipColor.Green, 255);
    EXPECT_EQ(TooltipColor.Blue, 0);
    Select_Tooltip_Color(0);
    EXPECT_EQ(TooltipColor.Red, 164);
    EXPECT_EQ(TooltipColor.Green, 210);
    EXPECT_EQ(TooltipColor.Blue, 255);
    TooltipColor = saved;
}

// ---- The power bar ----

TEST_F(Sidebar, TheTargetLengthGrowsWithTheCapacity) {
    // The lengths agree with longest * capacity / (capacity + 400), rounded down, plus 1. For a
    // bar of 300 and a capacity of 100 that is 101 * 100 / 500 = 20, so 21. The length grows ever
    // more slowly, and a capacity of 0 still leaves one pip.
    struct Case {
        int bar, capacity, length;
    } const cases[] = {{300, 0, 1}, {300, 100, 21}, {300, 400, 51}, {300, 1200, 76}, {300, 4000, 92},
                       {200, 0, 1}, {200, 100, 14}, {200, 400, 34}, {200, 1200, 51}, {200, 4000, 61}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + " " + std::to_string(c.capacity));
        // Earlier buildings leave the house's list so that the capacity is this case's alone. They
        // stay in made and are deleted in TearDown.
        for (BuildingClass* building : made) PlayerPtr->Buildings.Delete(building);
        PowerBarHeight = c.bar;
        // Output and drain both count: a plant of three quarters and a drain of the rest.
        if (c.capacity > 0) Capacity(c.capacity * 3 / 4, c.capacity - c.capacity * 3 / 4);
        // Pips stand 3 pixels apart, and both values agree with bar / 3 + 1: 300 gives 101, and
        // 200 gives 66 + 1 = 67.
        EXPECT_EQ(PowerClass::Max_Power_Height(), c.bar == 300 ? 101 : 67);
        EXPECT_EQ(Map.Desired_Power_Height(), c.length);
    }
}

TEST_F(Sidebar, TheLevelsShareTheLengthAndTheRemaindersGoToTheDrain) {
    // Shares are fractions of the output, rounded down; output beyond the drain counts as reserve
    // up to 100 and as surplus above that. For 250 and 50 with length 37, surplus is 37 * 100 /
    // 250 = 14, reserve is 14 as well, and the drain gets the remaining 9. When the drain exceeds
    // the output, or both are 0, the whole length is drain.
    struct Case {
        int capacity, output, drain, length, surplus, reserve, drained;
    } const cases[] = {
        {0, 0, 0, 1, 0, 0, 1},        {260, 200, 50, 40, 10, 20, 10}, {260, 150, 50, 40, 0, 26, 14},
        {260, 50, 150, 40, 0, 0, 40}, {225, 250, 50, 37, 14, 14, 9},  {1200, 1000, 300, 76, 45, 7, 24},
    };
    PowerBarHeight = 300;
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.output) + " " + std::to_string(c.drain));
        for (BuildingClass* building : made) PlayerPtr->Buildings.Delete(building);
        if (c.capacity > 0) Capacity(c.capacity, 0);
        Power(c.output, c.drain);
        // The three shares are parts of this length, so a wrong length ends the test here before
        // it can spoil the comparisons below.
        ASSERT_EQ(Map.Desired_Power_Height(), c.length);
        // None of the levels can be -1, so the starting values show that Desired_Levels has
        // written all three. Its return value is the longest possible bar and not the current
        // length.
        int surplus = -1, reserve = -1, drain = -1;
        EXPECT_EQ(Map.Desired_Levels(surplus, reserve, drain), 101);
        EXPECT_EQ(surplus, c.surplus);
        EXPECT_EQ(reserve, c.reserve);
        EXPECT_EQ(drain, c.drained);
    }
}

// An open sidebar with a capacity of 260, whose target length is 40, and with the bar's state
// cleared so that it starts empty. An output of 200 and a drain of 50 then divide the 40 into 10
// surplus, 20 reserve and 10 drain.
struct PowerBar : Sidebar {
    void SetUp() override {
        Sidebar::SetUp();
        Capacity(260, 0);
        Map.Activate(1);
        Map.PowerClass::Init_Clear();
    }
    // One system tick, then the bar's tick.
    void Tick(int ticks = 1) {
        // The clock moves on by 16 ms for each tick asked for, but AI runs just once. Tick(6) is
        // therefore one call after six ticks have passed and not six calls.
        clock.advance_ms(16 * uint64_t(ticks));
        int key = 0;
        Map.PowerClass::AI(key, 0, 0);
    }
    tv2test::FakeClock clock;
};

TEST_F(PowerBar, FromAnEmptyBarThePipsFillDrainThenSurplusThenReserveOneAtATime) {
    Power(200, 50);
    std::vector<int> drains, surpluses, reserves;
    // Forty steps fill the bar. The other twenty show that it stays at its target, which the
    // checks of the last entries rely on.
    for (int step = 0; step < 60; ++step) {
        Tick(6);
        drains.push_back(Map.DrainPips);
        surpluses.push_back(Map.SurplusPips);
        reserves.push_back(Map.ReservePips);
    }
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        // n is the number of pips filled after this step. At n = 25 the drain and the surplus have
        // their 10 each and the reserve has 5.
        int const n = step + 1;
        EXPECT_EQ(drains[size_t(step)], n < 10 ? n : 10);
        EXPECT_EQ(surpluses[size_t(step)], n <= 10 ? 0 : n < 20 ? n - 10 : 10);
        EXPECT_EQ(reserves[size_t(step)], n <= 20 ? 0 : n - 20);
    }
    EXPECT_EQ(drains.back(), 10);
    EXPECT_EQ(surpluses.back(), 10);
    EXPECT_EQ(reserves.back(), 20);
    EXPECT_FALSE(Map.IsPowerUpdating);
}

TEST_F(PowerBar, AtRestTheBarBlinksFiveTimesEachStateThreeTicksAndNotWhileMoving) {
    Power(200, 50);
    // A step every tick while moving: the count stays.
    for (int step = 0; step < 41; ++step) {
        Tick(6);
        if (Map.IsPowerUpdating) {
            EXPECT_EQ(Map.FlashCount, 10);
        }
    }
    ASSERT_FALSE(Map.IsPowerUpdating);
    // Starts the blinking afresh, so that the ticks are counted from here and not from the moment
    // the bar came to rest.
    Map.Flash_Power();
    std::vector<int> counts;
    for (int tick = 0; tick < 33; ++tick) {
        Tick();
        counts.push_back(Map.FlashCount);
    }
    // Ticks 1 and 2 still show 10, then each count three ticks.
    for (int tick = 0; tick < 32; ++tick) {
        // Index 2 gives 9, index 5 gives 8, and index 29 is the first to give 0. The blink is
        // drawn on even counts above 0, so 10, 8, 6, 4 and 2 make the five blinks.
        int const expected = tick < 2 ? 10 : 9 - (tick - 2) / 3;
        EXPECT_EQ(counts[size_t(tick)], expected < 0 ? 0 : expected) << tick;
    }
    EXPECT_EQ(counts.back(), 0);
}

TEST_F(PowerBar, WithTheSidebarHiddenNothingMoves) {
    Map.Activate(0);
    Power(200, 50);
    Tick(6);
    Tick(6);
    EXPECT_EQ(Map.DrainPips, 0);
    // LastOutput still at -1 shows that AI did not even take in the new power figures, beyond
    // moving no pip.
    EXPECT_EQ(Map.LastOutput, -1);
    EXPECT_FALSE(Map.IsPowerToRedraw);
}

// ---- The picture ----

struct Picture : Sidebar {
    void SetUp() override {
        // The base fixture comes first because it makes the scenario, the house and the first
        // layout. The layout is computed again at the end, once the shapes are set.
        Sidebar::SetUp();
        saved_surface = SidebarSurface;
        saved_visible = VisibleSurface;
        saved_drawer = SidebarDrawer;
        saved_format = DSurface::PixelFormat;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        saved_dd = DirectDrawObject;
        DirectDrawObject = &dd;
        // A display surface locks only while the game has the focus.
        saved_focus = GameInFocus;
        GameInFocus = true;
        surface = new DSurface(168, 600, 1);
        surface->Fill(0);
        SidebarSurface = surface;
        // No copy to the screen: the game has not started.
        saved_active = GameActive;
        GameActive = false;
        // Every index its own 5-6-5 pixel.
        for (int i = 0; i < 256; ++i)
            palette[i] = RGBClass(uint8_t((i & 31) << 3), uint8_t((i >> 5) << 5), 0);
        // The buttons clip to the screen.
        saved_screen = VisibleRect;
        VisibleRect = TRect<int>(0, 0, 800, 600);
        drawer = new ConvertClass(palette, palette, *surface, 1, false);
        SidebarDrawer = drawer;
        for (char const* name :
             {"SIDE1.SHP", "SIDE2.SHP", "SIDE3.SHP", "ADDON.SHP", "REPAIR.SHP", "SELL.SHP", "TAB00.SHP",
              "TAB01.SHP", "TAB02.SHP", "TAB03.SHP", "R-UP.SHP", "R-DN.SHP", "POWERP.SHP"})
            art[name] = demoart::sidebar_art(name, 600);
        // The shapes are pointers into the byte vectors in art, so the art has to be loaded before
        // this point and its vectors must not change while the shapes are in use.
        for (int i = 0; i < 4; ++i) {
            static char const* const pieces[] = {"SIDE1.SHP", "SIDE2.SHP", "SIDE3.SHP", "ADDON.SHP"};
            SidebarClass::SidebarShapes[i] = Shape(pieces[i]);
        }
        Button(SidebarClass::RepairButton, "REPAIR.SHP");
        Button(SidebarClass::SellButton, "SELL.SHP");
        for (int i = 0; i < 4; ++i)
            Button(SidebarClass::TabButtons[i], ("TAB0" + std::to_string(i) + ".SHP").c_str());
        Button(SidebarClass::ScrollUpButton, "R-UP.SHP");
        Button(SidebarClass::ScrollDownButton, "R-DN.SHP");
        PowerClass::PowerPipShape = Shape("POWERP.SHP");
        Map.Init_IO();
        Map.Activate(1);
    }
    // The shape pointers are cleared and the drawing globals restored first, so that nothing still
    // refers to the drawer, the surface or the art when these are destroyed.
    void TearDown() override {
        for (ShapeSet const*& shape : SidebarClass::SidebarShapes) shape = nullptr;
        for (ShapeButtonClass* button :
             {&SidebarClass::RepairButton, &SidebarClass::SellButton, &SidebarClass::TabButtons[0],
              &SidebarClass::TabButtons[1], &SidebarClass::TabButtons[2], &SidebarClass::TabButtons[3],
              &SidebarClass::ScrollUpButton, &SidebarClass::ScrollDownButton})
            button->Set_Shape(nullptr);
        PowerClass::PowerPipShape = nullptr;
        SidebarSurface = saved_surface;
        VisibleSurface = saved_visible;
        SidebarDrawer = saved_drawer;
        GameActive = saved_active;
        Sidebar::TearDown();
        delete drawer;
        delete surface;
        GameInFocus = saved_focus;
        VisibleRect = saved_screen;
        DirectDrawObject = saved_dd;
        DSurface::Set_Pixel_Format(saved_format);
    }
    // Looking up a name that SetUp did not load would add an empty entry to art and give no usable
    // shape, so a new piece has to be added to the list there as well.
    ShapeSet const* Shape(char const* name) { return reinterpret_cast<ShapeSet const*>(art[name].data()); }
    void Button(ShapeButtonClass& button, char const* name) { button.Set_Shape(Shape(name)); }
    // The palette puts the low five bits of an index into red and the upper three into green.
    // Index 37 gives red 40 and green 32, which pack to 5 << 11 | 8 << 5 = 10496. Both parts
    // survive the packing, so different indices give different pixels, and index 0 gives 0 like
    // the blank surface.
    int Pixel_Of(int index) const {
        return int(DSurface::Pack(palette[index].Red, palette[index].Green, palette[index].Blue));
    }
    // Frame `frame` of the named art laid into the expected picture at (x, y).
    void Lay(std::vector<int>& expected, char const* name, int frame, int x, int y) {
        std::vector<uint8_t> const& file = art[name];
        int const w = file[2] | file[3] << 8, h = file[4] | file[5] << 8;
        (void)w;
        // The painter's frames are the sizes of the file; the test decodes its own run-length rows.
        size_t const header = 8 + 24 * size_t(frame);
        // Each frame has a 24-byte header after the 8-byte file header: its offset within the
        // piece, its own width and height, the flags at byte 8 and the position of its data at
        // byte 20, low byte first.
        int const fx = file[header] | file[header + 1] << 8, fy = file[header + 2] | file[header + 3] << 8;
        int const fw = file[header + 4] | file[header + 5] << 8,
                  fh = file[header + 6] | file[header + 7] << 8;
        size_t at = size_t(file[header + 20] | file[header + 21] << 8 | file[header + 22] << 16 |
                           file[header + 23] << 24);
        bool const packed = (file[header + 8] & 2) != 0;
        (void)h;
        for (int row = 0; row < fh; ++row) {
            std::vector<uint8_t> line;
            if (packed) {
                // A packed row starts with its size in two bytes, which count themselves. A 0 is
                // followed by the number of transparent pixels, and other bytes stand for
                // themselves. The row 06 00 05 00 03 09 is thus 6 bytes long and decodes to 5, 0,
                // 0, 0, 9.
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
                // Index 0 is transparent and leaves what lies beneath. Pixels outside the 168 by
                // 600 surface are skipped, as they would otherwise index past the expected picture
                // or wrap into another row.
                if (line[size_t(col)] == 0 || px < 0 || px >= 168 || py < 0 || py >= 600) continue;
                expected[size_t(py * 168 + px)] = Pixel_Of(line[size_t(col)]);
            }
        }
    }
    int Drawn(int x, int y) const { return int(surface->Get_Pixel({x, y})); }

    std::map<std::string, std::vector<uint8_t>> art;
    PaletteClass palette;
    DSurface* surface = nullptr;
    ConvertClass* drawer = nullptr;
    DSurface* saved_surface = nullptr;
    Surface* saved_visible = nullptr;
    ConvertClass* saved_drawer = nullptr;
    bool saved_active = false;
    gfxtest::FakeDirectDraw dd;
    DSurfacePixelFormat saved_format{};
    decltype(DirectDrawObject) saved_dd = nullptr;
    bool saved_focus = false;
    TRect<int> saved_screen;
};

TEST_F(Picture, AForcedDrawLaysThePiecesButtonsAndPipsAsTheArtGivesThem) {
    for (bool side0 : {true, false}) {
        SCOPED_TRACE(side0 ? "side 0" : "other side");
        Screen(800, 600, side0);
        Map.Init_IO();
        Map.Activate(0);
        Map.Activate(1);
        surface->Fill(0);
        // The pips are set directly to the resting state of 10, 20 and 10, so no ticks are needed,
        // and a blink count of 0 keeps the blinking pip out of this picture.
        Map.DrainPips = 10;
        Map.ReservePips = 20;
        Map.SurplusPips = 10;
        Map.FlashCount = 0;
        Map.IsSidebarRedrawPending = true;
        Map.Draw_It(true);

        std::vector<int> expected(168 * 600, 0);
        Lay(expected, "SIDE1.SHP", 0, 0, 158);
        for (int row = 0; row < 6; ++row) Lay(expected, "SIDE2.SHP", 0, 0, 227 + 50 * row);
        Lay(expected, "SIDE3.SHP", 0, 0, 527);
        Lay(expected, "ADDON.SHP", 0, 0, 559);
        // The buttons' positions are screen coordinates, while the surface begins at the sidebar's
        // left edge, so 632 is taken off each x.
        int const left = 632;
        Lay(expected, "REPAIR.SHP", 0, SidebarClass::TopButtonX - left, SidebarClass::TopButtonY);
        Lay(expected, "SELL.SHP", 0, SidebarClass::TopButtonX + SidebarClass::TopButtonSpacing - left,
            SidebarClass::TopButtonY);
        // Tab 0 is shown (on), the empty tabs are disabled, as are the scroll buttons.
        for (int i = 0; i < 4; ++i)
            Lay(expected, ("TAB0" + std::to_string(i) + ".SHP").c_str(), 2,
                SidebarClass::TabButtonX + i * SidebarClass::TabButtonSpacing - left, 197);
        Lay(expected, "R-DN.SHP", 2, 671 - left, 534);
        Lay(expected, "R-UP.SHP", 2, 671 + SidebarClass::SidebarEdgeWidth - left, 534);
        // 101 places: 61 empty pips from y 227, then 10 surplus, 20 reserve and 10 drain pips.
        int const x = side0 ? 5 : 0;
        for (int pip = 0; pip < 101; ++pip) {
            // The filled pips stand at the bottom, with the drain lowest: places 61 to 70 are
            // surplus, 71 to 90 reserve and 91 to 100 drain. The last place is at y 227 + 300 =
            // 527.
            int const frame = pip < 61 ? 0 : pip < 71 ? 1 : pip < 91 ? 2 : 3;
            Lay(expected, "POWERP.SHP", frame, x, 227 + 3 * pip);
        }
        // Mismatches are counted over the whole surface, but just the first five are written out,
        // each as x,y:drawn/expected, to keep the message readable.
        int wrong = 0;
        std::string first;
        for (int y = 0; y < 600; ++y)
            for (int px = 0; px < 168; ++px)
                if (Drawn(px, y) != expected[size_t(y * 168 + px)] && wrong++ < 5)
                    first += " " + std::to_string(px) + "," + std::to_string(y) + ":" +
                             std::to_string(Drawn(px, y)) + "/" +
                             std::to_string(expected[size_t(y * 168 + px)]);
        EXPECT_EQ(wrong, 0) << "first at" << first;
        // Nothing above the sidebar's rectangle: the radar's part is its own.
        for (int px = 0; px < 168; ++px) EXPECT_EQ(Drawn(px, 100), 0);
    }
}

TEST_F(Picture, TheBlinkTakesThePlaceOfTheFirstFilledPipOnEvenCounts) {
    Map.DrainPips = 3;
    Map.ReservePips = 0;
    Map.SurplusPips = 0;
    int const x = 5;
    // Three filled pips take the places 98 to 100 of 101, so the first filled one is at y 227 +
    // 294 = 521.
    int const first = 227 + 3 * 98;
    std::vector<int> blink(168 * 600, 0), drain(168 * 600, 0);
    Lay(blink, "POWERP.SHP", 4, x, first);
    Lay(drain, "POWERP.SHP", 3, x, first);
    for (int count : {10, 9, 2, 1, 0}) {
        SCOPED_TRACE(count);
        Map.FlashCount = count;
        Map.PowerClass::Draw_It(true);
        // Zero is even too, but it means that the blinking is over, so the plain drain pip has to
        // show.
        bool const shown = count > 0 && count % 2 == 0;
        EXPECT_EQ(Drawn(x, first), (shown ? blink : drain)[size_t(first * 168 + x)]);
        // The pip below is always a drain pip.
        EXPECT_EQ(Drawn(x, first + 3), drain[size_t(first * 168 + x)]);
    }
}

// Blit_Area takes whether the copy is forced and the dirty part, and also reads IsToBlitSidebar,
// so the cases go through the combinations of the three. The answer is in surface coordinates,
// which is why its x starts at 0 while SidebarRect starts at 632.
TEST(SidebarBlit, AForcedCopyTakesTheWholeSurfaceAnUnforcedOneTheRowsBelowTheRadarOrTheDirtyPart) {
    DSurface* const saved = SidebarSurface;
    DSurface surface(168, 600, 1);
    SidebarSurface = &surface;
    TRect<int> const saved_rect = SidebarRect;
    SidebarRect = TRect<int>(632, 158, 168, 442);
    TRect<int> const none(0, 0, 0, 0), dirty(10, 20, 30, 40);
    SidebarClass::IsToBlitSidebar = false;
    EXPECT_EQ(SidebarClass::Blit_Area(true, none), TRect<int>(0, 0, 168, 600));
    EXPECT_EQ(SidebarClass::Blit_Area(true, dirty), TRect<int>(0, 0, 168, 600));
    EXPECT_EQ(SidebarClass::Blit_Area(false, dirty), dirty);
    // Without a force, a flag or a dirty part the answer is an empty rectangle.
    EXPECT_EQ(SidebarClass::Blit_Area(false, none), none);
    SidebarClass::IsToBlitSidebar = true;
    EXPECT_EQ(SidebarClass::Blit_Area(false, none), TRect<int>(0, 158, 168, 442));
    // A dirty part together with the flag gives the whole surface and not the union of the two
    // areas.
    EXPECT_EQ(SidebarClass::Blit_Area(false, dirty), TRect<int>(0, 0, 168, 600));
    SidebarClass::IsToBlitSidebar = false;
    SidebarRect = saved_rect;
    SidebarSurface = saved;
}

} // namespace display_sidebar_test

namespace display_sidebar_test {

// A copy to the screen asks for the cursor to come out of the sidebar's surface at the next
// render; the map editor's mode leaves the request standing.
TEST_F(Sidebar, TheRenderTakesUpTheCopysRequestToEraseTheCursorOutsideTheEditor) {
    bool const saved_editor = Debug_Map;
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor);
        Debug_Map = editor;
        // Set again in each pass, because the first one, outside the editor, clears it.
        SidebarClass::IsToEraseSidebarMouse = true;
        Map.Render();
        EXPECT_EQ(SidebarClass::IsToEraseSidebarMouse, editor);
    }
    Debug_Map = saved_editor;
    SidebarClass::IsToEraseSidebarMouse = false;
}

// Demolishing follows the player's buildings on every tick; repair and demolish answer the value
// they had.
TEST_F(Sidebar, TheDemolishStateFollowsThePlayersBuildingsAndTheTogglesAnswerTheOldValue) {
    Map.Activate(1);
    int key = 0;
    // The player has no building yet, so the tick leaves the state off. Capacity then adds one,
    // and the next tick turns it on.
    Map.SidebarClass::AI(key, 0, 0);
    EXPECT_FALSE(Map.IsDemolishActive);
    Capacity(10, 0);
    Map.SidebarClass::AI(key, 0, 0);
    EXPECT_TRUE(Map.IsDemolishActive);
    // The answer is the state before the call, so true here means that it was on and has just been
    // turned off. With -1, as for the repair state below, the call turns the state over.
    EXPECT_TRUE(Map.Activate_Demolish(0));
    EXPECT_FALSE(Map.IsDemolishActive);
    EXPECT_FALSE(Map.Activate_Repair(-1));
    EXPECT_TRUE(Map.IsRepairActive);
    EXPECT_TRUE(Map.Activate_Repair(-1));
    EXPECT_FALSE(Map.IsRepairActive);
    // The repair button's key toggles the map's repair mode with the button's sound.
    key = int(KEY_BUTTON_BIT) | int(SidebarClass::REPAIR_ID);
    // IsRepairMode is apart from the IsRepairActive flag tested above. The test compares against
    // the mode found here and so does not depend on its starting value.
    bool const was = Map.IsRepairMode;
    Map.SidebarClass::AI(key, 0, 0);
    EXPECT_NE(Map.IsRepairMode, was);
    // Asserted and not just expected, because the next line takes the last entry and an empty list
    // would give the index -1.
    ASSERT_GT(tv2test::HeardSounds.Count(), 0);
    EXPECT_EQ(tv2test::HeardSounds[tv2test::HeardSounds.Count() - 1].Sound, 23);
    // The mode belongs to Map, which outlives the test, so it is switched off again.
    Map.Repair_Mode_Control(0);
}

// The observer panel lists the first eight human players of a network game in the houses' order,
// passing over passive houses, the computer's and the observer's own, with their kills, their
// objects, their money (never below 0) and grey for a defeated one; other games list nobody.
TEST_F(Sidebar, TheObserverPanelWatchesTheFirstEightHumanPlayersOfANetworkGame) {
    HouseTypeClass* passive_type = new HouseTypeClass("SidebarPassive");
    passive_type->MultiplayPassive = true;
    PlayerPtr->IsHuman = true;
    PlayerPtr->UnitCount = 2;
    PlayerPtr->InfantryCount = 3;
    PlayerPtr->BuildingCount = 4;
    PlayerPtr->AircraftCount = 1;
    PlayerPtr->Balance = 700;
    PlayerPtr->ColorScheme = 3;
    // Infantry destroyed (tracker 5) twice of one kind, a building (tracker 7) once.
    PlayerPtr->Statistics[5].Populate_Unit_Count(2);
    PlayerPtr->Statistics[5].Increment_Unit_Total(1);
    PlayerPtr->Statistics[5].Increment_Unit_Total(1);
    PlayerPtr->Statistics[7].Populate_Unit_Count(1);
    PlayerPtr->Statistics[7].Increment_Unit_Total(0);
    HouseClass* passive = new HouseClass(passive_type);
    // Marked human, so that the passive type is the one reason left for passing over this house.
    // The observer below is human for the same purpose.
    passive->IsHuman = true;
    HouseClass* computer = new HouseClass(house_type);
    HouseClass* observer = new HouseClass(house_type);
    observer->IsHuman = true;
    ObserverPtr = observer;
    // The houses enter the list as they are made, so this one comes after the player's and before
    // the eight later ones, which puts it in slot 1 of the panel.
    HouseClass* beaten = new HouseClass(house_type);
    beaten->IsHuman = true;
    beaten->IsDefeated = true;
    beaten->ColorScheme = 6;
    beaten->Balance = -50;
    std::vector<HouseClass*> more;
    // With the player's house and the beaten one these make ten candidates for eight places. The
    // colour schemes from 10 up tell them apart.
    for (int i = 0; i < 8; ++i) {
        more.push_back(new HouseClass(house_type));
        more.back()->IsHuman = true;
        more.back()->ColorScheme = 10 + i;
    }
    (void)computer;
    (void)passive;

    Session.Type = GAME_SKIRMISH;
    Map.Gather_Observer_Statistics();
    EXPECT_EQ(Map.ObserverCount, 0);

    for (GameType type : {GAME_IPX, GAME_INTERNET}) {
        SCOPED_TRACE(int(type));
        Session.Type = type;
        // Set before each call, so that the check below shows that gathering clears it.
        Map.IsRankRefreshPending = true;
        Map.Gather_Observer_Statistics();
        ASSERT_EQ(Map.ObserverCount, 8);
        EXPECT_FALSE(Map.IsRankRefreshPending);
        EXPECT_EQ(Map.ObserverHouses[0], PlayerPtr);
        EXPECT_EQ(Map.ObserverKills[0], 3);
        // The sum of the four object counts given above: 2 units, 3 infantry, 4 buildings and 1
        // aircraft.
        EXPECT_EQ(Map.ObserverUnits[0], 10);
        EXPECT_EQ(Map.ObserverCredits[0], 700);
        EXPECT_EQ(Map.ObserverSchemes[0], 3);
        EXPECT_EQ(Map.ObserverHouses[1], beaten);
        EXPECT_EQ(Map.ObserverCredits[1], 0);
        // The beaten house's own scheme 6 gives way to the grey one, which is looked up by name.
        EXPECT_EQ(Map.ObserverSchemes[1], Fetch_Scheme_Index_By_Name("Grey", 53));
        // Six of the eight later players fit; the last two are left out.
        for (int i = 2; i < 8; ++i) {
            // Slot 2 holds more[0] with scheme 10 and slot 7 holds more[5] with scheme 15.
            EXPECT_EQ(Map.ObserverHouses[i], more[size_t(i - 2)]) << i;
            EXPECT_EQ(Map.ObserverSchemes[i], 10 + i - 2) << i;
            EXPECT_EQ(Map.ObserverRanks[i], 0) << i;
        }
    }
    // The observer is one of the houses that TearDown deletes, so the global must not keep
    // pointing at it.
    ObserverPtr = nullptr;
}

} // namespace display_sidebar_test
