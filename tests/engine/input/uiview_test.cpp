// The view and interface keys on a small flat map of the player's house: the bookmarks and their
// save, the radar-event jump, the sidebar and tab keys with the finished buildings they place, the
// mode toggles, following and the options, the screen capture, the taunts and the debug toggles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "tests/engine/display/radar_events_probe.h"
#include "display/tactical.h"
#include "files/hxfile.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/command.h"
#include "input/uicmnds.h"
#include "map/cell.h"
#include "net/combuf.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "sound/voc.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/input/command_world.h"
#include "tests/engine/input/message_lines.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/game_sound.h"

namespace uiview_test {

// The taunt codes played and the sidebar's scroll and page calls, as "Scroll 1 -1" (the folder's
// CMakeLists wraps them at the link).
std::vector<int> Taunts;
std::vector<std::string> SidebarCalls;

} // namespace uiview_test

// The linker sends calls to Play_Taunt here, and there is no forward to the real function, so no
// voice is played. The symbol is __wrap_ plus the mangled name, and extern "C" keeps it from being
// mangled a second time.
extern "C" int __wrap__Z10Play_Taunth(unsigned char code) {
    uiview_test::Taunts.push_back(code);
    return 0;
}
// A member function seen from outside its class: the object is passed by hand as the first
// argument. The symbol spells out the parameter types (bool, int), so a change to Scroll's
// signature needs the same change here.
extern "C" bool __real__ZN12SidebarClass6ScrollEbi(SidebarClass* self, bool up, int column);
// Notes the call and then runs the real method, so the strip's state still changes and a case can
// check both.
extern "C" bool __wrap__ZN12SidebarClass6ScrollEbi(SidebarClass* self, bool up, int column) {
    uiview_test::SidebarCalls.push_back(std::string("Scroll ") + (up ? "1 " : "0 ") + std::to_string(column));
    return __real__ZN12SidebarClass6ScrollEbi(self, up, column);
}
extern "C" bool __real__ZN12SidebarClass4PageEbi(SidebarClass* self, bool up, int column);
extern "C" bool __wrap__ZN12SidebarClass4PageEbi(SidebarClass* self, bool up, int column) {
    uiview_test::SidebarCalls.push_back(std::string("Page ") + (up ? "1 " : "0 ") + std::to_string(column));
    return __real__ZN12SidebarClass4PageEbi(self, up, column);
}

namespace uiview_test {

using tv2test::Command_Named;

// Needs Init_Commands to have run. An ASSERT leaves the function it stands in and no other, so an
// unknown name marks the case as failed but the case itself goes on after Press.
void Press(char const* name) {
    CommandClass* const command = Command_Named(name);
    ASSERT_NE(command, nullptr) << name;
    command->Execute(0);
}

// The player's house 0 on a flat 200 x 200 map seen through an 800 x 600 view centred on cell 130, 130,
// in a campaign until a case chooses another game type.
class ViewKeys : public tv2test::CommandTest {
public:
    // The order matters: the rules and the map come before the house, and the house before the
    // view. The commands come last, once the session and the player are in place.
    void SetUp() override {
        CommandTest::SetUp();
        tv2test::RunOperations = true;
        // Strings can fail inside its own body, which would return from there alone. The wrapper
        // turns that into a stop of this SetUp.
        ASSERT_NO_FATAL_FAILURE(Strings({{"TXT_VIEW", {{u"view"}}}}));
        Clear_Rules_World();
        Rule = new RulesClass;
        tv2test::Make_Map(200, 200);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 200, 200));
        tv2test::Clear_Land();
        scenario.Start();
        Frame = 1000;
        Session.Type = GAME_NORMAL;
        MuteSWLaunches = 0;
        ASSERT_TRUE(stage.loaded);

        Human = new HouseClass(new HouseTypeClass("Viewland"));
        Human->IsHuman = true;
        Human->PlayerControl = true;
        Human->ColorScheme = 6;
        PlayerPtr = Human;
        // The placement case addresses the player as HousesType(0), so the first house made must
        // get ID 0.
        ASSERT_EQ(Human->ID, 0);

        // The two view rectangles are globals shared by the whole test program. The old values are
        // kept here and put back by TearDown.
        saved_tactical = TacticalRect;
        TacticalRect = TRect<int>(0, 0, 800, 600);
        saved_dimensions = TacticalDimensions;
        TacticalDimensions = TRect<int>(0, 0, 800, 600);
        view = new Tactical;
        TacticalMap = view;
        view->Set_Tactical_Position(Cell_Centre(130, 130));
        Reset_Group_Select();
        // The recorded cells outlive a case. One left over would give the "no event" case
        // something to jump to.
        tv2test::RecordedEventCells.Clear();
        OutList.Clear();
        Taunts.clear();
        SidebarCalls.clear();
        Clear_Sidebar_Tab_Object(nullptr);
        message_lines::Stage::Clear();
        Init_Commands();
    }
    // Undoes SetUp in roughly the reverse order. Pointers held by globals are dropped before the
    // objects they point at are deleted, and the base class goes last because SetUp called it
    // first.
    void TearDown() override {
        Map.Set_Cursor_Shape(nullptr);
        Map.PendingObject = nullptr;
        Map.PendingObjectType = nullptr;
        Map.ZoneCell = CELL_NONE;
        Map.Set_To_Follow(nullptr);
        Map.IsSellMode = Map.IsRepairMode = false;
        for (int i = 0; i < SidebarClass::COLUMNS; i++) {
            Map.Column[i].CameoCount = 0;
            Map.Column[i].TopRow = 0;
            Map.Column[i].RowsToScroll = 0;
        }
        Clear_Sidebar_Tab_Object(nullptr);
        tv2test::RecordedEventCells.Clear();
        OutList.Clear();
        Session.Players.Clear();
        Session.Type = GAME_NORMAL;
        Session.ViaPacketRouter = 0;
        Session.LANTaunts = Session.NXLTaunts = true;
        for (bool& recipient : Session.ChatRecipients) recipient = false;
        // Session.Players was cleared above and holds these same pointers, so the list is empty
        // before its nodes go.
        for (NodeNameType* node : nodes) delete node;
        LastTauntTime = -1;
        ExtraSyncInfo = false;
        tv2test::HeardSounds.Clear();
        CursorCheat = false;
        Session.MultiplayerDebugPage = 0;
        MuteSWLaunches = 0;
        // The selection refers to units deleted further down, so it is emptied first.
        Unselect_All();
        // The global is cleared before the delete so that nothing reaches a view that is being
        // destroyed.
        TacticalMap = nullptr;
        delete view;
        TacticalRect = saved_tactical;
        TacticalDimensions = saved_dimensions;
        ObjectsToDelete.Clear();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        // Stand cleared IsInLimbo by hand without a real Unlimbo. The flag is set back so that the
        // destructor meets a building that is off the map, as it was when made.
        for (BuildingClass* building : built) {
            building->IsInLimbo = true;
            delete building;
        }
        PlayerPtr = nullptr;
        // Houses go after the units and buildings, which point at their owner.
        for (HouseClass* house : houses) delete house;
        delete Human;
        scenario.Stop();
        Clear_Rules_World();
        tv2test::RunOperations = false;
        CommandTest::TearDown();
    }

    // A cell is 256 units wide and its centre lies 128 in: cell 130 gives 130 * 256 + 128 = 33408.
    static Coord Cell_Centre(int x, int y, int z = 0) { return Coord(x * 256 + 128, y * 256 + 128, z); }
    static Point2D Pixel_Of(Coord const& coord) { return Tactical::Coord_To_Pixel_Absolute(coord); }
    // The fields are written on each call, so a later call with the same name must pass the same
    // factory and category unless the change is wanted. An Owner of -1 has every bit set, which
    // leaves no country out.
    static BuildingTypeClass* Building_Type(char const* name, RTTIType makes, BuildCat category) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(name);
        type->Factory = makes;
        type->Strength = 500;
        type->Owner = -1;
        type->BuildCat = category;
        return type;
    }
    // A building of the player standing at the cell, in the house's list.
    BuildingClass* Stand(BuildingTypeClass* type, int x, int y) {
        // The building is placed by hand and Unlimbo is not called: the location, the limbo flag
        // and the house's list are set here, while the house's BuildingCount is left as it was.
        auto* building = new BuildingClass(type, Human);
        building->Location = Cell_Centre(x, y);
        building->IsInLimbo = false;
        Human->Buildings.Add(building);
        built.push_back(building);
        return building;
    }
    // A finished building waiting in limbo.
    BuildingClass* Finished(BuildingTypeClass* type) {
        // The fixture owns it through built and deletes it in TearDown, so a case must not delete
        // it.
        auto* building = new BuildingClass(type, Human);
        built.push_back(building);
        return building;
    }
    NodeNameType* Node(WCHAR const* name, int country) {
        auto* node = new NodeNameType;
        for (int i = 0; name[i] != 0 && i < NodeNameType::NAME_LENGTH; i++) node->Name[i] = name[i];
        node->Country = country;
        // The last address byte counts from 1, so nodes made in one case differ: the first gets 1,
        // the second 2.
        node->Address.Node[5] = static_cast<unsigned char>(nodes.size() + 1);
        nodes.push_back(node);
        return node;
    }
    // A second human house of a multiplayer country with its player's name.
    HouseClass* Opponent(char const* country, WCHAR const* name) {
        // The type is marked Multiplay because taunts pass over houses of other countries. The
        // name is copied without a length check, so it has to fit UINameText together with its
        // closing zero.
        auto* type = new HouseTypeClass(country);
        type->Multiplay = true;
        auto* house = new HouseClass(type);
        int i = 0;
        for (; name[i] != 0; i++) house->UINameText[i] = name[i];
        house->UINameText[i] = 0;
        houses.push_back(house);
        return house;
    }

    message_lines::Stage stage;
    tv2test::ScenarioInPlay scenario;
    HouseClass* Human = nullptr;
    Tactical* view = nullptr;
    TRect<int> saved_tactical;
    TRect<int> saved_dimensions;
    // Owned here: TearDown deletes what Stand and Finished made, including buildings still waiting
    // on a tab.
    std::vector<BuildingClass*> built;
    std::vector<HouseClass*> houses;
    // Owned here; Session.Players merely borrows the pointers.
    std::vector<NodeNameType*> nodes;
};

// ---- Bookmarks ----

TEST_F(ViewKeys, ABookmarkKeepsTheCellAtTheViewsCentreAndGoesBackToIt) {
    // The keys count from 1 and the array from 0, so SetView2 fills ViewCells[1] and leaves the
    // first entry at 0, 0, the value of a bookmark not yet set.
    view->Set_Tactical_Position(Cell_Centre(121, 137));
    Press("SetView2");
    EXPECT_EQ(Scen->ViewCells[1], Cell(121, 137));
    EXPECT_EQ(Scen->ViewCells[0], Cell(0, 0));

    // Raised ground: the view is aimed at the cell's centre at its height.
    Map[Cell(121, 137)].Level = 2;
    // Two levels of 104 give 208. Without this height the expected pixel would be that of flat
    // ground and would miss the cell on screen.
    int const height = Map.Get_Height_GL(Cell_Centre(121, 137));
    EXPECT_EQ(height, 2 * 104);
    view->Set_Tactical_Position(Cell_Centre(144, 112));
    Press("View2");
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(121, 137, height)));

    // A building being placed aims its footprint at the cell now under the pointer.
    Map.PendingObjectType = Building_Type("VPOWER", RTTI_NONE, BUILDCAT_POWER);
    // A stale cell for the footprint. The jump has to drop it, since the ground under the pointer
    // has changed.
    Map.ZoneCell = Cell(3, 4);
    Press("View2");
    EXPECT_EQ(Map.ZoneCell, CELL_NONE);
}

// The unit is the player's sole object, so the starting cell worked out by Compute_Start_Pos is
// the unit's own, 114, 148. The view is first moved to 140, 140 so that a key doing nothing would
// fail.
TEST_F(ViewKeys, ABookmarkNeverSetGoesToThePlayersStartingCell) {
    auto* tank = new UnitTypeClass("VTANK");
    tank->Strength = 100;
    UnitClass* unit = new UnitClass(tank, Human);
    ASSERT_TRUE(unit->Unlimbo(Cell_Centre(114, 148), DirType{0, 0}));
    unit->IsOwnedByPlayer = true;
    Map.Compute_Start_Pos();
    view->Set_Tactical_Position(Cell_Centre(140, 140));
    Press("View3");
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(114, 148)));
}

TEST_F(ViewKeys, TheFourBookmarksLiveThroughTheScenariosSave) {
    Cell const cells[4] = {Cell(115, 116), Cell(117, 140), Cell(133, 102), Cell(158, 159)};
    for (int i = 0; i < 4; i++) {
        view->Set_Tactical_Position(Cell_Centre(cells[i].X, cells[i].Y));
        // Takes the bookmark's number from 1 to 4, hence i + 1 against index i in ViewCells.
        Command_Set_View(i + 1);
    }
    tv2test::MemoryStream saved;
    ASSERT_EQ(Scen->Save(&saved), S_OK);
    // Overwrites the cells with a value used nowhere else, so the checks below can pass only if
    // Load brought the saved ones back.
    for (Cell& cell : Scen->ViewCells) cell = Cell(9, 9);
    // A second stream over the saved bytes starts reading at the beginning, whereas the first
    // stands at its end after the write.
    tv2test::MemoryStream stream(saved.bytes());
    ASSERT_EQ(Scen->Load(&stream), S_OK);
    char const* const keys[4] = {"View1", "View2", "View3", "View4"};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Scen->ViewCells[i], cells[i]) << i;
        Press(keys[i]);
        EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(cells[i].X, cells[i].Y))) << keys[i];
    }
}

// ---- Radar events ----

#if TV2_EDITION_QM
TEST_F(ViewKeys, QuickPressesStepBackThroughTheRadarEventsAndASlowOneJumpsToTheLatest) {
    // In this edition the wait between presses is measured in milliseconds. Reset_Group_Select is
    // repeated after the clock is replaced, so that no time taken from the real clock by SetUp's
    // call remains.
    tv2test::FakeClock clock;
    Reset_Group_Select();
    for (Cell const& cell : {Cell(110, 110), Cell(120, 120), Cell(130, 140)})
        RadarEventClass::Record_Event_Cell(cell);
    Press("CenterOnRadarEvent");
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(130, 140)));
    // The limit is 1600 ms and runs from the previous press, not the first: two waits of 1599 ms
    // add up to 3198 and still step back twice. At exactly 1600 ms the key starts again from the
    // newest event.
    clock.advance_ms(1599);
    Press("CenterOnRadarEvent");
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(120, 120)));
    clock.advance_ms(1599);
    Press("CenterOnRadarEvent");
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(110, 110)));
    clock.advance_ms(1600);
    Press("CenterOnRadarEvent");
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(130, 140)));
}
#else
TEST_F(ViewKeys, QuickPressesStepBackThroughTheRadarEventsAndASlowOneJumpsToTheLatest) {
    // Recorded oldest first, so the steps run 130, 140, then 120, 120, then 110, 110. Here the
    // wait is counted in game frames.
    for (Cell const& cell : {Cell(110, 110), Cell(120, 120), Cell(130, 140)})
        RadarEventClass::Record_Event_Cell(cell);
    Press("CenterOnRadarEvent");
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(130, 140)));
    // 49 frames after the last press still counts as quick, and 50 does not. The count restarts
    // with each press.
    Frame += 49;
    Press("CenterOnRadarEvent");
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(120, 120)));
    Frame += 49;
    Press("CenterOnRadarEvent");
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(110, 110)));
    Frame += 50;
    Press("CenterOnRadarEvent");
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(130, 140)));
}
#endif

TEST_F(ViewKeys, ARaisedEventCellIsAimedBelowItAndNoEventLeavesTheView) {
    Point2D const before = view->Position;
    // With no event recorded the jump returns without touching the view.
    Jump_To_Radar_Event();
    EXPECT_EQ(view->Position, before);

    Map[Cell(125, 128)].Level = 2;
    RadarEventClass::Record_Event_Cell(Cell(125, 128));
    Map.PendingObjectType = Building_Type("VPOWER", RTTI_NONE, BUILDCAT_POWER);
    Map.ZoneCell = Cell(3, 4);
    Jump_To_Radar_Event();
    // The two levels take 256, one whole cell, off both axes and the height stays 0. The aim is
    // therefore the centre of cell 124, 127: 124 * 256 + 128 = 31872.
    EXPECT_EQ(view->Position, Pixel_Of(Coord(125 * 256 + 128 - 256, 128 * 256 + 128 - 256, 0)));
    EXPECT_EQ(Map.ZoneCell, CELL_NONE);
}

// ---- Tabs ----

TEST_F(ViewKeys, AFinishedDefenceWaitsOnTheDefenceTabAndAnythingElseOnTheStructureTab) {
    BuildingClass* wall = Finished(Building_Type("VWALL", RTTI_NONE, BUILDCAT_COMBAT));
    BuildingClass* power = Finished(Building_Type("VPOWER", RTTI_NONE, BUILDCAT_POWER));
    BuildingClass* tech = Finished(Building_Type("VTECH", RTTI_NONE, BUILDCAT_TECH));
    // The category picks the slot: BUILDCAT_COMBAT goes to the defence tab, while power and tech
    // share the structure tab.
    Set_Tab_Building(wall);
    Set_Tab_Building(power);
    EXPECT_EQ(Defense_Tab_Building(), wall);
    EXPECT_EQ(Structure_Tab_Building(), power);
    // A slot holds one building, so tech takes the place of power.
    Set_Tab_Building(tech);
    EXPECT_EQ(Structure_Tab_Building(), tech);

    // Another building leaves both; the defence goes alone; none clears both.
    Clear_Sidebar_Tab_Object(power);
    // Power was pushed out of the slot by tech, so clearing it matches neither slot and changes
    // nothing.
    EXPECT_EQ(Structure_Tab_Building(), tech);
    EXPECT_EQ(Defense_Tab_Building(), wall);
    Clear_Sidebar_Tab_Object(wall);
    EXPECT_EQ(Defense_Tab_Building(), nullptr);
    EXPECT_EQ(Structure_Tab_Building(), tech);
    Set_Tab_Building(wall);
    Clear_Sidebar_Tab_Object(nullptr);
    EXPECT_EQ(Structure_Tab_Building(), nullptr);
    EXPECT_EQ(Defense_Tab_Building(), nullptr);
}

TEST_F(ViewKeys, TheStructureTabKeyStartsPlacingTheFinishedBuilding) {
    // The yard makes buildings (RTTI_BUILDINGTYPE), and the footprint starts out on its cell, as
    // the ZoneCell check below shows.
    BuildingClass* yard = Stand(Building_Type("VYARD", RTTI_BUILDINGTYPE, BUILDCAT_INFRASTRUCTURE), 130, 130);
    BuildingTypeClass* power = Building_Type("VPOWER", RTTI_NONE, BUILDCAT_POWER);
    BuildingClass* waiting = Finished(power);
    Set_Tab_Building(waiting);
    // A strip with no cameos cannot be switched to, so both strips used here get one.
    Map.Column[0].CameoCount = 1;
    Map.Column[1].CameoCount = 1;
    // Starts on another tab, otherwise the switch to tab 0 could not be seen.
    Map.Select_Tab(1);
    ASSERT_EQ(Map.ActiveColumn, 1);
    Press("StructureTab");
    EXPECT_EQ(Map.ActiveColumn, 0);
    EXPECT_EQ(Map.PendingObject, waiting);
    EXPECT_EQ(Map.PendingObjectType, power);
    EXPECT_EQ(Map.ZoneCell, yard->Get_Cell());

    // Once placed the key only switches the tab.
    Map.Set_Cursor_Shape(nullptr);
    Map.PendingObject = nullptr;
    Map.PendingObjectType = nullptr;
    // Ends the placement as a click would: the pending object and its type are cleared and the tab
    // forgets the building, so the next press finds nothing to place.
    Clear_Sidebar_Tab_Object(waiting);
    Map.Select_Tab(1);
    Press("StructureTab");
    EXPECT_EQ(Map.ActiveColumn, 0);
    EXPECT_EQ(Map.PendingObject, nullptr);
}

// The placement click forgets the building it placed, and only that one.
TEST_F(ViewKeys, APlacementClickFreesTheTabKeyOfTheBuildingItPlaced) {
    BuildingTypeClass* power = Building_Type("VPOWER", RTTI_NONE, BUILDCAT_POWER);
    BuildingClass* waiting = Finished(power);
    BuildingClass* other = Finished(power);
    BuildingClass* wall = Finished(Building_Type("VWALL", RTTI_NONE, BUILDCAT_COMBAT));
    Set_Tab_Building(waiting);
    Set_Tab_Building(wall);
    // Sets up a placement in progress by hand and clicks. The last-placed object, its type and the
    // copied cursor are then cleared so that the second call starts from the same state as the
    // first.
    auto place = [](BuildingClass* building) {
        Map.PendingObject = building;
        Map.PendingObjectType = building->Class;
        Map.PendingHouse = HousesType(0);
        Map.ZoneOffset = Cell(0, 0);
        // Both checks are set as already passed. The click then queues its event without the case
        // having to build a legal site around cell 120, 121.
        Map.ProximityCheck = Map.ShroudCheck = true;
        Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(120, 121), nullptr, ACTION_NONE, false);
        Map.LastPlacedObject = nullptr;
        Map.LastPlacedType = nullptr;
        Map.Set_Copy_Cursor_Shape(nullptr);
    };
    // The same type as the waiting building but another object: the tab is freed by comparing the
    // building itself, not its type.
    place(other);
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_PLACE);
    EXPECT_EQ(Structure_Tab_Building(), waiting);
    EXPECT_EQ(Defense_Tab_Building(), wall);
    place(waiting);
    EXPECT_EQ(OutList.Count, 2);
    EXPECT_EQ(Structure_Tab_Building(), nullptr);
    EXPECT_EQ(Defense_Tab_Building(), wall);
}

TEST_F(ViewKeys, AStripWithNothingToBuildLeavesTheTabAndTheBuilding) {
    Stand(Building_Type("VYARD", RTTI_BUILDINGTYPE, BUILDCAT_INFRASTRUCTURE), 130, 130);
    BuildingClass* wall = Finished(Building_Type("VWALL", RTTI_NONE, BUILDCAT_COMBAT));
    Set_Tab_Building(wall);
    // Strip 3 alone has something to build, so the three keys in the loop all name an empty strip.
    Map.Column[3].CameoCount = 1;
    Map.Select_Tab(3);
    // The defence key is refused although a finished wall waits on its tab: the empty strip is
    // tested before the building is looked at, so no placement starts either.
    for (char const* key : {"DefenseTab", "StructureTab", "InfantryTab"}) {
        Press(key);
        EXPECT_EQ(Map.ActiveColumn, 3) << key;
    }
    EXPECT_EQ(Map.PendingObject, nullptr);
    EXPECT_EQ(Defense_Tab_Building(), wall);
    Map.Column[2].CameoCount = 1;
    Press("InfantryTab");
    EXPECT_EQ(Map.ActiveColumn, 2);
    Press("UnitTab");
    EXPECT_EQ(Map.ActiveColumn, 3);
    // With one cameo in strip 1 the same key now switches the tab and starts placing the wall that
    // was kept all along.
    Map.Column[1].CameoCount = 1;
    Press("DefenseTab");
    EXPECT_EQ(Map.ActiveColumn, 1);
    EXPECT_EQ(Map.PendingObject, wall);
}

TEST_F(ViewKeys, TheSidebarKeysScrollTheStripsTheyName) {
    struct Case {
        char const* key;
        char const* call;
    };
    // The expected text is the method, then 1 for up or 0 for down, then the column. Keys that
    // name no side pass -1, which leaves the choice of strip to the sidebar.
    std::vector<Case> const cases = {
        {"SidebarUp", "Scroll 1 -1"},
        {"SidebarDown", "Scroll 0 -1"},
#if !TV2_EDITION_QM
        {"LeftSidebarUp", "Scroll 1 0"},
        {"RightSidebarUp", "Scroll 1 1"},
        {"LeftSidebarDown", "Scroll 0 0"},
        {"RightSidebarDown", "Scroll 0 1"},
        {"SidebarPageUp", "Page 1 -1"},
        {"LeftSidebarPageUp", "Page 1 0"},
        {"RightSidebarPageUp", "Page 1 1"},
        {"SidebarPageDown", "Page 0 -1"},
        {"LeftSidebarPageDown", "Page 0 0"},
        {"RightSidebarPageDown", "Page 0 1"},
#endif
    };
    for (Case const& c : cases) {
        SidebarCalls.clear();
        Press(c.key);
        // Compares the whole list, so a key that scrolled twice or reached the wrong method as
        // well would fail.
        EXPECT_EQ(SidebarCalls, std::vector<std::string>{c.call}) << c.key;
    }
    // The step reaches the current tab's strip.
    Map.Column[0].CameoCount = 40;
    // Two rows down from the top, with 40 cameos in the strip, there is room for a step up. At row
    // 0 the step could be refused and nothing would show.
    Map.Column[0].TopRow = 2;
    Press("SidebarUp");
    // The step is pending as -1 row, which also shows that the recording wrapper passes the call
    // on to the real Scroll.
    EXPECT_EQ(Map.Column[0].RowsToScroll, -1);
}

// ---- Modes, following and options ----

TEST_F(ViewKeys, SellAndRepairToggleAndFollowTakesTheFirstSelected) {
    Stand(Building_Type("VPOWER", RTTI_NONE, BUILDCAT_POWER), 130, 130);
    // Stand adds to the house's list but leaves this count alone, so it is set by hand for the
    // sell and repair keys to find a building owned.
    Human->BuildingCount = 1;
    Press("ToggleSell");
    EXPECT_TRUE(Map.IsSellMode);
    Press("ToggleSell");
    EXPECT_FALSE(Map.IsSellMode);
    Press("ToggleRepair");
    EXPECT_TRUE(Map.IsRepairMode);
    Press("ToggleRepair");
    EXPECT_FALSE(Map.IsRepairMode);

    auto* tank = new UnitTypeClass("VTANK");
    tank->Strength = 100;
    UnitClass* first = new UnitClass(tank, Human);
    UnitClass* second = new UnitClass(tank, Human);
    ASSERT_TRUE(first->Unlimbo(Cell_Centre(120, 120), DirType{0, 0}));
    ASSERT_TRUE(second->Unlimbo(Cell_Centre(122, 120), DirType{0, 0}));
    // The units go straight into the selection list in a known order, since the first entry is the
    // one to be followed.
    CurrentObject.Add(first);
    CurrentObject.Add(second);
    Press("Follow");
    EXPECT_EQ(Map.Object_To_Follow(), first);
    // The key is a toggle: pressed again with the same unit selected, it stops following.
    Press("Follow");
    EXPECT_EQ(Map.Object_To_Follow(), nullptr);
    Press("Follow");
    // The unit is being followed again at this point. A press with an empty selection has to end
    // that too, not leave the old target in place.
    CurrentObject.Clear();
    Press("Follow");
    EXPECT_EQ(Map.Object_To_Follow(), nullptr);
}

TEST_F(ViewKeys, OptionsAreQueuedUnlessThePlayersHouseIsLeaving) {
    Press("Options");
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_OPTIONS);
    // Each of the three flags is raised alone and lowered again before the next, so the case shows
    // that any one of them is enough to block the key.
    for (bool HouseClass::*flag : {&HouseClass::IsToWin, &HouseClass::IsToLose, &HouseClass::IsToDie}) {
        OutList.Clear();
        Human->*flag = true;
        Press("Options");
        EXPECT_EQ(OutList.Count, 0);
        Human->*flag = false;
    }
}

// ---- Taunts ----

class Taunting : public ViewKeys {
public:
    void SetUp() override {
        ViewKeys::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this test the
        // code below would run on a half-built world.
        if (HasFatalFailure()) return;
        Session.Type = GAME_IPX;
        // Four different bytes, so that a packet holding the colour in the wrong byte order is
        // noticed.
        Session.ColorIdx = 0x01020304;
        // The first player is the sender. Country 3 supplies the high four bits of the taunt code:
        // taunt 5 becomes 0x35.
        Session.Players.Add(Node(u"Alpha", 3));
        Human->UINameText[0] = 0;
        Bravo = Opponent("Bravoland", u"Bravo");
        Charlie = Opponent("Charland", u"Charlie");
        for (bool& recipient : Session.ChatRecipients) recipient = true;
        // The manager's global channel over a transport that sends nothing; the taunts stay in
        // its send queue.
        saved_transport = PacketTransport;
        // The transport is put in place before Ipx.Init, and the game type is switched to
        // GAME_INTERNET for that one call. It is set back afterwards because the cases start as a
        // LAN game.
        PacketTransport = &transport;
        Session.Type = GAME_INTERNET;
        ASSERT_TRUE(Ipx.Init());
        Session.Type = GAME_IPX;
        Connect(7, u"Bravo", 0x21, 0x02);
        Connect(9, u"Charlie", 0x31, 0x04);
        // Delta has a connection but no house, so neither its address 0x41 nor its bit 0x08 may
        // turn up in what is sent.
        Connect(11, u"Delta", 0x41, 0x08);
    }
    void TearDown() override {
        // The connections and the queue are cleared while the silent transport is still in place;
        // the old transport comes back after that. The base TearDown runs last because it deletes
        // the houses.
        for (int id : {7, 9, 11}) Ipx.Delete_Connection(id);
        // The channel is missing if Ipx.Init failed in SetUp, and TearDown runs in that case as
        // well.
        if (Ipx.GlobalChannel != nullptr) Ipx.GlobalChannel->Init();
        Ipx.IsListening = 0;
        Ipx.TransportReady = 0;
        PacketTransport = saved_transport;
        OwnerTalk.Reset();
        ViewKeys::TearDown();
    }
    // Makes the two records of a player, tied together by id: the connection holds the address and
    // the OwnerTalk entry holds the router bit. The name is what links them to a house, so it must
    // equal the house's UINameText.
    void Connect(int id, WCHAR const* name, int node, unsigned char mask) {
        IPXAddressClass address = Address(node);
        ASSERT_TRUE(Ipx.Create_Connection(id, name, &address));
        auto* entry = new OwnerTalkClass::ConnectionListStruct{};
        entry->ID = (signed char)id;
        entry->Mask = mask;
        entry->IsActive = 1;
        OwnerTalk.Connections.Add(entry);
    }
    struct Sent {
        IPXAddressClass Address;
        bool Ack;
        std::vector<unsigned char> Bytes;
    };
    // The global channel's queued sends, oldest first: where each goes, whether it asks for an
    // acknowledgement, its data.
    static std::vector<Sent> Queued() {
        // Reads the queue without removing anything, so repeated calls give the same list until
        // Forget_Sent empties it.
        std::vector<Sent> sent;
        CommBufferClass* const queue = Ipx.GlobalChannel->Queue;
        for (int i = 0; i < queue->Num_Send(); i++) {
            SendQueueType const* const entry = queue->Get_Send(i);
            Sent one;
            // The destination is not in the packet itself; the queue keeps it beside the data in
            // ExtraBuffer.
            std::memcpy(&one.Address, entry->ExtraBuffer, sizeof one.Address);
            one.Ack = entry->Buffer[2] == ConnectionClass::PACKET_DATA_ACK;
            // Skips the channel's own header, so that Bytes starts at byte 0 of the taunt and can
            // be compared with Golden directly.
            one.Bytes.assign(entry->Buffer + IPXGlobalConnClass::GLOBAL_HEADER_SIZE,
                             entry->Buffer + entry->BufLen);
            sent.push_back(one);
        }
        return sent;
    }
    static void Forget_Sent() { Ipx.GlobalChannel->Init(); }
    // Sets the last byte alone. Connect builds its addresses through this same function, so equal
    // node numbers compare equal.
    static IPXAddressClass Address(int node) {
        IPXAddressClass address;
        address.Node[5] = static_cast<unsigned char>(node);
        return address;
    }
    // The packet as the table of its bytes gives it, the rest zero.
    static std::vector<unsigned char> Golden(char const* name, int mask, int code) {
        // Offsets are written as plain numbers rather than taken from the packet code, so a moved
        // field shows up as a difference. The name takes one byte per character from byte 4, and
        // the zero fill ends it.
        std::vector<unsigned char> bytes(455, 0);
        bytes[0] = 29;
        std::memcpy(bytes.data() + 4, name, std::strlen(name));
        bytes[47] = static_cast<unsigned char>(mask);
        bytes[48] = static_cast<unsigned char>(code);
        // The session's colour 0x01020304, lowest byte first.
        bytes[49] = 0x04;
        bytes[50] = 0x03;
        bytes[51] = 0x02;
        bytes[52] = 0x01;
        // Bytes 53 to 56: the name CRC, which the stand-in lobby gives as 0.
        return bytes;
    }

    // Deleted by ViewKeys::TearDown through houses, like every Opponent.
    HouseClass* Bravo = nullptr;
    HouseClass* Charlie = nullptr;
    tv2test::FakeClock clock;
    // Keeps nothing and sends nothing.
    WinsockInterfaceClass transport;
    // Put back in TearDown, since the fixture's own transport is destroyed with the fixture.
    WinsockInterfaceClass* saved_transport = nullptr;
};

TEST_F(Taunting, ATauntOutsideANetworkGameDoesNothing) {
    for (GameType type : {GAME_NORMAL, GAME_SKIRMISH, GAME_MODEM}) {
        Session.Type = type;
        Press("Taunt_2");
    }
    EXPECT_TRUE(Taunts.empty());
    EXPECT_TRUE(Queued().empty());
    // A refused taunt leaves the time unset, so it does not start the wait for the next one.
    EXPECT_EQ(LastTauntTime, -1);
}

TEST_F(Taunting, ALanTauntPlaysHereAndGoesToEachRecipientOnce) {
    Press("Taunt_5");
    // Country 3 in the high four bits and taunt 5 in the low four: 3 * 16 + 5 = 0x35.
    EXPECT_EQ(Taunts, std::vector<int>{0x35});
    std::vector<Sent> const sent_taunts = Queued();
    // One packet each for Bravo and Charlie. The player's own house gets none, although its
    // recipient flag is set too.
    ASSERT_EQ(sent_taunts.size(), 2u);
    EXPECT_EQ(sent_taunts[0].Address, Address(0x21));
    EXPECT_EQ(sent_taunts[1].Address, Address(0x31));
    for (Sent const& sent : sent_taunts) {
        EXPECT_TRUE(sent.Ack);
        // The mask is 0 when packets go directly to their recipients; the router case fills it.
        EXPECT_EQ(sent.Bytes, Golden("Alpha", 0, 0x35));
    }

    // A second within 5 s is ignored; 5,001 ms after the first it goes.
    clock.advance_ms(5000);
    Press("Taunt_1");
    EXPECT_EQ(Taunts.size(), 1u);
    // The refused press at 5000 ms did not restart the wait. Had it done so, one more millisecond
    // would not be enough.
    clock.advance_ms(1);
    Press("Taunt_1");
    EXPECT_EQ(Taunts, (std::vector<int>{0x35, 0x31}));
}

TEST_F(Taunting, TauntsNeedTheirGameTypesSwitchAndAPlayerWhoIsNotWatching) {
    // LANTaunts governs GAME_IPX and NXLTaunts governs GAME_INTERNET. In each refused press just
    // one condition stands in the way, so each is shown to block by itself.
    Session.LANTaunts = false;
    Press("Taunt_1");
    Session.Type = GAME_INTERNET;
    Session.LANTaunts = true;
    Session.NXLTaunts = false;
    Press("Taunt_1");
    Session.NXLTaunts = true;
    MuteSWLaunches = 1;
    Press("Taunt_1");
    EXPECT_TRUE(Taunts.empty());
    EXPECT_EQ(LastTauntTime, -1);
    MuteSWLaunches = 0;
    // Plays at once with no advance of the clock, because the three refused presses left
    // LastTauntTime at -1.
    Press("Taunt_8");
    EXPECT_EQ(Taunts, std::vector<int>{0x38});
}

TEST_F(Taunting, RecipientsAreTheChatFlagsMultiplayerHouses) {
    // The flags are indexed by house ID, not by connection id or place in the player list.
    Session.ChatRecipients[Charlie->ID] = false;
    Press("Taunt_2");
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].Address, Address(0x21));
    // A house of a country that is no multiplayer one gets nothing.
    Forget_Sent();
    Session.ChatRecipients[Charlie->ID] = true;
    // The house holds its type as const; the type was made by Opponent for this case, so changing
    // it affects no other.
    const_cast<HouseTypeClass*>(Bravo->Class)->Multiplay = false;
    // More than the 5 s wait since the first taunt, or the second press would be ignored and the
    // queue would stay empty.
    clock.advance_ms(6000);
    Press("Taunt_2");
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].Address, Address(0x31));
}

TEST_F(Taunting, ThroughTheRouterOnePacketGoesToTheFirstPlayerWithEveryRecipientsBit) {
    Session.ViaPacketRouter = 1;
    Press("Taunt_4");
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].Address, Session.Players[0]->Address);
    // The mask joins the bits of both recipients: Bravo's 0x02 and Charlie's 0x04 make 0x06.
    // Delta's 0x08 stays out because no house bears that name.
    EXPECT_EQ(Queued()[0].Bytes, Golden("Alpha", 0x06, 0x34));
}

TEST_F(Taunting, ACountryPastFourBitsSendsNoTaunt) {
    // The code is one byte with the country in its high four bits, so 15 is the largest that fits.
    // 16 would shift to 0x100 and lose the country, hence nothing is played or sent.
    Session.Players[0]->Country = 16;
    Press("Taunt_1");
    EXPECT_TRUE(Taunts.empty());
    EXPECT_TRUE(Queued().empty());
}

TEST(TauntPacket, ALongNameIsCutAt42Characters) {
    std::u16string name(60, u'n');
    for (int i = 0; i < 60; i++) name[size_t(i)] = char16_t('a' + i % 26);
    unsigned char packet[TAUNT_PACKET_SIZE] = {};
    Build_Taunt_Packet(packet, reinterpret_cast<WCHAR const*>(name.c_str()), 0x91, 7, 0xA1B2C3D4u);
    // 26 letters and then 16 more, ending at p, make the 42 characters kept of the 60.
    std::string const expected_name = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop";
    ASSERT_EQ(expected_name.size(), 42u);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(packet + 4), 42), expected_name);
    // The name fills bytes 4 to 45 and byte 46 holds its closing zero. One character more would
    // remove that zero, and two would run into the mask at byte 47.
    EXPECT_EQ(packet[46], 0);
    EXPECT_EQ(packet[47], 0);
    EXPECT_EQ(packet[48], 0x91);
    EXPECT_EQ(packet[49], 7);
    // The CRC 0xA1B2C3D4 lies lowest byte first in bytes 53 to 56, like the colour before it.
    EXPECT_EQ(packet[53], 0xD4);
    EXPECT_EQ(packet[56], 0xA1);
    for (int i = 57; i < TAUNT_PACKET_SIZE; i++) ASSERT_EQ(packet[i], 0) << i;
}

// ---- Debug toggles ----

TEST_F(ViewKeys, ExtraSyncCheckingTogglesAndSaysSo) {
    // The command list is rebuilt with the session's debug flag on, so that the debug keys are
    // present for Press to find.
    Free_Commands();
    Session.MultiplayerDebug = 1;
    Init_Commands();
    // An arbitrary sound number, set so that the heard sound can be traced back to this rule.
    Rule->IncomingMessage = 57;
    tv2test::HeardSounds.Clear();
    Press("ExtraSyncChecking");
    EXPECT_TRUE(ExtraSyncInfo);
    // Each line comes with the incoming-message sound.
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 57);
    Press("ExtraSyncChecking");
    EXPECT_FALSE(ExtraSyncInfo);
    std::vector<message_lines::Line> const lines = message_lines::Stage::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (message_lines::Line{u"Extra sync info ON", 3, 0x4046, 150}));
    EXPECT_EQ(lines[1], (message_lines::Line{u"Extra sync info OFF", 3, 0x4046, 150}));

    Press("MultiplayerDebug");
    EXPECT_EQ(Session.MultiplayerDebugPage, 1);
    Press("MultiplayerDebug");
    EXPECT_EQ(Session.MultiplayerDebugPage, 0);
    // Without the session's debug flag the overlay stays as it is.
    Session.MultiplayerDebug = 0;
    // The list was not rebuilt after the flag was cleared, so the command is still found and
    // executed: the flag is tested again when the key is pressed.
    Press("MultiplayerDebug");
    EXPECT_EQ(Session.MultiplayerDebugPage, 0);
}

TEST_F(ViewKeys, CursorCheatShowsTheCellUnderThePointerUntilPressedAgain) {
    // The pointer rests at the view's top left corner: aim that corner at cell 112, 134.
    view->Set_Tactical_Position(Pixel_Of(Cell_Centre(112, 134)) +
                                Point2D{TacticalDimensions.Width / 2, TacticalDimensions.Height / 2});
    // Confirms the aim before the text is checked. The view's position is its centre, so adding
    // half of 800 x 600, that is 400 and 300, brings the wanted cell to the corner.
    ASSERT_EQ(view->Pixel_To_Cell(Point2D{0, 0}), Cell(112, 134));
    WCHAR const* const normal = Map.Help_Text(600);
    EXPECT_EQ(normal, nullptr);
    Press("CursorCheat");
    WCHAR const* const text = Map.Help_Text(600);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(text)), u"(112,134)");
    Press("CursorCheat");
    EXPECT_EQ(Map.Help_Text(600), nullptr);
}

// ---- Screen capture ----

// A cursor of one white pixel at 30, 30 of the visible surface, drawn while shown.
class PaintedCursor : public BKMouseClass {
public:
    // Hiding writes 0 rather than restoring what was underneath, so the pixel at 30, 30 must be
    // plain background in any picture used with it.
    PaintedCursor() : BKMouseClass(VisibleSurface, MainWindow) {}
    void Hide_Mouse() override { VisibleSurface->Put_Pixel(Point2D{30, 30}, 0); }
    void Show_Mouse() override { VisibleSurface->Put_Pixel(Point2D{30, 30}, 0xFFFF); }
};

TEST_F(ViewKeys, CapturesTakeTheNextFreeNumbersAndHoldTheWindowsPicture) {
    DemoScreen screen(64, 48);
    ASSERT_NE(MainWindow, nullptr);
    // Number 0 is taken, so the captures must begin at SCRN0001. The remembered directory listings
    // are dropped after each new file, otherwise the search for a free number could miss it.
    tree.write_file("SCRN0000.pcx", "taken");
    tv2port::paths_testing::forget_listings();
    // A picture a row and a column apart, so that a shifted copy shows.
    VisibleSurface->Fill(0);
    // Column first, then row: the shared corner 0, 0 ends up as 0x7E0.
    VisibleSurface->Fill_Rect(TRect<int>(0, 0, 1, 48), 0x1F);
    VisibleSurface->Fill_Rect(TRect<int>(0, 0, 64, 1), 0x7E0);
    BKMouseClass* const saved_cursor = MouseCursor;
    PaintedCursor cursor;
    // The global now points at a local object, so the old cursor has to be put back before this
    // function ends.
    MouseCursor = &cursor;
    cursor.Show_Mouse();
    Command_Screen_Capture();
    // The cursor is back once the picture is taken.
    EXPECT_EQ(VisibleSurface->Get_Pixel(Point2D{30, 30}), 0xFFFF);
    // The pixel at 30, 30 becomes background again before the comparison. The first capture was
    // taken with the cursor showing, so it matches only if the capture hid the cursor while
    // copying.
    cursor.Hide_Mouse();
    MouseCursor = saved_cursor;
    tv2port::paths_testing::forget_listings();
    Command_Screen_Capture();
    tv2port::paths_testing::forget_listings();
    for (char const* name : {"SCRN0001.pcx", "SCRN0002.pcx"}) {
        HXFileClass file(name);
        ASSERT_TRUE(file.Is_Available()) << name;
        BSurface* picture = Read_PCX_File(file);
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->Get_Width(), HiddenSurface->Get_Width());
        EXPECT_EQ(picture->Get_Height(), HiddenSurface->Get_Height());
        // Differences are counted and checked once, which gives one failure per picture instead of
        // up to 64 * 48 = 3072.
        int differing = 0;
        for (int y = 0; y < 48; y++) {
            for (int x = 0; x < 64; x++) {
                differing += picture->Get_Pixel(Point2D{x, y}) != VisibleSurface->Get_Pixel(Point2D{x, y});
            }
        }
        EXPECT_EQ(differing, 0) << name;
        // Fixed values as well as the comparison: two blank pictures would agree with each other
        // but fail here.
        EXPECT_EQ(picture->Get_Pixel(Point2D{0, 20}), 0x1F);
        EXPECT_EQ(picture->Get_Pixel(Point2D{20, 0}), 0x7E0);
        EXPECT_EQ(picture->Get_Pixel(Point2D{20, 20}), 0);
        delete picture;
    }
    // Two captures leave exactly numbers 1 and 2, so neither call wrote a second file.
    EXPECT_FALSE(HXFileClass("SCRN0003.pcx").Is_Available());
}

} // namespace uiview_test
