// Named script points over a view scrolled to (-500, 200) in a tactical rectangle of (0, 16, 472,
// 464): cells, the view's bounds, the command bar's and the sidebar's buttons, the planned nodes,
// and the number reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/point.h"
#include "harness/resolve.h"
#include "houses/house.h"
#include "input/planning.h"
#include "session/event.h"
#include "tests/fixtures/test_feet.h"
#include "units/unittype.h"
#include "winport/core/run_progress.h"

namespace {

// Gives each test a view, a player and known rectangles, and puts the globals back afterwards. A
// map pixel becomes a screen point by subtracting TacticalPos and adding the rectangle's origin:
// (-300, 465) becomes (200, 265) in the view and (200, 281) on the screen.
struct Resolve : ::testing::Test {
    void SetUp() override {
        saved_rect = TacticalRect;
        TacticalRect = TRect<int>(0, 16, 472, 464);
        saved_dimensions = TacticalDimensions;
        // Same size as TacticalRect but with its origin at zero. The 16 rows above the view are
        // carried by TacticalRect alone.
        TacticalDimensions = TRect<int>(0, 0, 472, 464);
        view = new Tactical;
        TacticalMap = view;
        view->TacticalPos = Point2D{-500, 200};
        own = new HouseClass(nullptr);
        own->PlayerControl = true;
        PlayerPtr = own;
    }
    // The globals are cleared before the objects they point to are deleted. The fixture keeps its
    // own pointers, so a test may null PlayerPtr and the house is still deleted here.
    void TearDown() override {
        PlayerPtr = nullptr;
        delete own;
        TacticalMap = nullptr;
        delete view;
        TacticalRect = saved_rect;
        TacticalDimensions = saved_dimensions;
    }
    // The resolver as the port calls it, and what it logged.
    bool resolve(char const* name, int* x, int* y, std::string* log) {
        // Installed on every call, so no test depends on another having run first.
        RB_Install_Resolver();
        // A capture must be ended before the next one starts, so nothing may return between here
        // and GetCapturedStderr.
        testing::internal::CaptureStderr();
        bool const found = tv2port_resolve_point(name, x, y);
        // Only the resolver's own lines: the stand-ins' first-use lines are not its answer.
        std::string const all = testing::internal::GetCapturedStderr();
        // The log holds the latest call's lines only. An expectation on it after several calls
        // speaks for the last of them.
        log->clear();
        // Walks the text line by line. Each piece keeps its newline, so kept lines join up
        // unchanged, and a last line without one runs to the end of the text.
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            end = end == std::string::npos ? all.size() : end + 1;
            // The prefix is exactly 8 characters long. On a shorter last line compare looks at
            // what is left, so it differs and the line is kept.
            if (all.compare(at, 8, "standin:") != 0) log->append(all, at, end - at);
            at = end;
        }
        return found;
    }

    TRect<int> saved_rect, saved_dimensions;
    Tactical* view = nullptr;
    HouseClass* own = nullptr;
};

TEST_F(Resolve, ACellIsItsCentresViewPixelPlusTheViewOrigin) {
    // Cell (10, 20): centre (2688, 5248), map pixel (-300, 465), view pixel (200, 265).
    for (char const* name : {"=10,20", "=10+20"}) {
        int x = 0, y = 0;
        std::string log;
        ASSERT_TRUE(resolve(name, &x, &y, &log)) << name;
        EXPECT_EQ(x, 200) << name;
        EXPECT_EQ(y, 281) << name;
        EXPECT_EQ(log, "");
    }
}

TEST_F(Resolve, ACellOutsideTheViewIsNotClicked) {
    int x = 7, y = 7;
    std::string log;
    EXPECT_FALSE(resolve("=-3,5", &x, &y, &log));
    // The logged point is the view pixel, before the rectangle's origin is added. Cell (-3, 5) has
    // its centre at (-640, 1408) and its map pixel at (-240, 45), which gives (260, -155).
    EXPECT_EQ(log, "step: @=-3,5 is at 260,-155, outside the tactical view (472x464): not clicked\n");
}

TEST_F(Resolve, WithoutThePlayerOrTheViewNothingResolvesSilently) {
    PlayerPtr = nullptr;
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("=10,20", &x, &y, &log));
    EXPECT_EQ(log, "");
}

TEST_F(Resolve, FormsOfTheBarAndThePlanWithNothingToPointAt) {
    int x = 0, y = 0;
    std::string log;
    // No layout names the beacon command, and no gadget is listed.
    int const saved_command = TabClass::BeaconCommand;
    // The map and the bar's state are globals shared with the other tests, so they are saved here
    // and put back at the end.
    GadgetClass* const saved_buttons = Map.Buttons;
    bool const saved_open = Map.IsThumbOpen;
    TabClass::BeaconCommand = -1;
    Map.Buttons = nullptr;
    Map.IsThumbOpen = false;
    EXPECT_FALSE(resolve("tab=7", &x, &y, &log)); // base: on to the type form, which finds no TAB=7
    EXPECT_EQ(log, "");
    EXPECT_FALSE(resolve("cmd=Beacon", &x, &y, &log));
#if TV2_EDITION_QM
    EXPECT_EQ(log, "") << "a folded bar answers no button, silently";
    EXPECT_FALSE(resolve("node=0", &x, &y, &log));
    EXPECT_EQ(log, "input-script: no planned node 0 (0 planned)\n");
    EXPECT_FALSE(resolve("unit=DTANK", &x, &y, &log));
    EXPECT_EQ(log, "input-script: no unit of type DTANK of the player's on the view\n");
#else
    EXPECT_EQ(log, "input-script: no command bar button for cmd=Beacon (slot -1)\n");
#endif
    EXPECT_FALSE(resolve("thumb", &x, &y, &log));
    EXPECT_EQ(log, "input-script: the bar's open thumb is not a button now\n");
    Map.IsThumbOpen = true;
    EXPECT_FALSE(resolve("thumb", &x, &y, &log));
    EXPECT_EQ(log, "input-script: the bar's close thumb is not a button now\n");
    EXPECT_FALSE(resolve("cameo=DTANK", &x, &y, &log)) << "no strip is shown";
    EXPECT_EQ(log, "");
    Map.IsThumbOpen = saved_open;
    Map.Buttons = saved_buttons;
    TabClass::BeaconCommand = saved_command;
}

#if TV2_EDITION_QM
// A planned node's point is where its lead order goes, as the cell form would give it.
TEST_F(Resolve, APlannedNodeIsItsLeadOrdersCell) {
    // The order's destination is cell (10, 20), the cell of the first test, so the same point
    // (200, 281) is expected.
    auto* node = new PlanningNodeClass(1);
    auto* member = new PlanningMemberClass;
    member->Event = new EventClass(0, TargetClass(), MISSION_MOVE, TargetClass(), TargetClass(Cell(10, 20)),
                                   TargetClass());
    node->Members.Add(member);
    PlanningNodeClass::Array.Add(node);
    int x = 0, y = 0;
    std::string log;
    ASSERT_TRUE(resolve("node=0", &x, &y, &log)) << log;
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 281);
    // Nodes are numbered from zero: with one planned, node=1 is already past the end.
    EXPECT_FALSE(resolve("node=1", &x, &y, &log));
    EXPECT_EQ(log, "input-script: no planned node 1 (1 planned)\n");
    // Taken out of the global array before it is deleted, so that no later test finds a dangling
    // node there.
    PlanningNodeClass::Array.Delete(node);
    delete node;
}
#endif

// The bar's buttons as the screen lists them: a thumb is a point only while it is in the gadget
// list, a command's button only while it is on the bar and enabled.
TEST_F(Resolve, TheBarsThumbAndCommandButtonsAreTheirCentres) {
    GadgetClass* const saved_buttons = Map.Buttons;
    bool const saved_open = Map.IsThumbOpen;
    int const saved_command = TabClass::BeaconCommand;
    Map.Buttons = nullptr;
    // The sizes are partly odd to pin the rounding: half of 21 is taken as 10 and half of 9 as 4,
    // so the centres are (110, 515) and (14, 544).
    CommandBarStatics::ButtonA.Set_Position(100, 500);
    CommandBarStatics::ButtonA.Set_Size(21, 30);
    CommandBarStatics::ButtonB.Set_Position(10, 540);
    CommandBarStatics::ButtonB.Set_Size(8, 9);
    int x = 0, y = 0;
    std::string log;
    Map.IsThumbOpen = true;
    Map.Add_A_Button(CommandBarStatics::ButtonA);
    ASSERT_TRUE(resolve("thumb", &x, &y, &log)) << log;
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 515);
    Map.IsThumbOpen = false;
    // Button A is still listed here, but a folded bar asks for button B, so the state of the bar
    // picks which of the two is looked up.
    EXPECT_FALSE(resolve("thumb", &x, &y, &log)) << "the folded bar's thumb is not listed";
    Map.Add_A_Button(CommandBarStatics::ButtonB);
    ASSERT_TRUE(resolve("thumb", &x, &y, &log)) << log;
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 544);
    // Both thumbs outlive the test, so they are unlinked before the saved list head is put back.
    Map.Remove_A_Button(CommandBarStatics::ButtonA);
    Map.Remove_A_Button(CommandBarStatics::ButtonB);

    // The beacon command on slot 3 of the bar.
    Map.IsThumbOpen = true;
    // The command's number differs from its slot, 3, so a lookup that took one for the other would
    // land on the wrong button.
    int const command = 5;
    int const saved_slot = TabClass::Get_Command_Position(command);
    TabClass::BeaconCommand = command;
    TabClass::Set_Command_Position(command, 3);
    ShapeButtonClass& button = CommandBarStatics::Buttons[3];
    button.Set_Position(300, 560);
    button.Set_Size(40, 21);
    button.Enable();
    // The centre is 300 + 40 / 2 = 320 across and 560 + 21 / 2 = 570 down, the half of 21 rounding
    // down.
    ASSERT_TRUE(resolve("cmd=Beacon", &x, &y, &log)) << log;
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 570);
    button.Disable();
    EXPECT_FALSE(resolve("cmd=Beacon", &x, &y, &log));
#if TV2_EDITION_QM
    EXPECT_EQ(log, "input-script: no command bar button for cmd=Beacon (command 5)\n");
#else
    EXPECT_EQ(log, "input-script: no command bar button for cmd=Beacon (slot 5)\n");
#endif
    button.Enable();
    TabClass::Set_Command_Position(command, saved_slot);
    TabClass::BeaconCommand = saved_command;
    Map.IsThumbOpen = saved_open;
    Map.Buttons = saved_buttons;
}

// A cameo is named by its type, whatever the case, while its strip shows it; its point is its
// select button's centre.
TEST_F(Resolve, ACameoIsItsSelectButtonWhileItsStripShowsIt) {
    UnitTypeClass* const tank = new UnitTypeClass("DTANK");
    UnitTypeClass* const harvester = new UnitTypeClass("DHARV");
    TRect<int> const saved_sidebar = SidebarRect;
    int const saved_top = SidebarClass::StripTop;
    // Room for two rows: four cameos show.
    SidebarRect = TRect<int>(632, 0, 168, 600);
    SidebarClass::StripTop = 600 - 33 - 100 + (SidebarClass::Is_Side_0() ? 0 : 8);
    // Every point below counts on four visible buttons, so the test stops here if the layout gives
    // another number.
    ASSERT_EQ(SidebarClass::Get_Doubled_Row_Count(), 4);
    SidebarClass::StripClass& strip = Map.Column[1];
    strip.Init_Clear();
    strip.CameoCount = 6;
    // Entry 3 becomes a harvester here and entry 5 just below; the other four are tanks. The
    // entries hold type indices, not pointers.
    for (int i = 0; i < strip.CameoCount; ++i) {
        strip.Cameos[i].Kind = RTTI_UNITTYPE;
        strip.Cameos[i].TypeIndex = i == 3 ? harvester->ArrayIndex : tank->ArrayIndex;
    }
    strip.Cameos[5].TypeIndex = harvester->ArrayIndex;
    // The buttons of all strips share one array, and those of column 1 start at 60.
    SidebarClass::StripClass::SelectClass* const buttons = &SidebarClass::StripClass::SelectButton[60];
    // Lays out two columns and two rows of 60 by 48 buttons from (640, 200). Button 1 has its
    // centre at (730, 224) and button 3 at (730, 272).
    for (int k = 0; k < 4; ++k) {
        buttons[k].Set_Position(640 + 60 * (k % 2), 200 + 48 * (k / 2));
        buttons[k].Set_Size(60, 48);
    }
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("cameo=dharv", &x, &y, &log)) << "the strip is not active";
    strip.IsActive = true;
    ASSERT_TRUE(resolve("cameo=dharv", &x, &y, &log)) << log;
    EXPECT_EQ(x, 730) << "the fourth cameo: the second row's right one";
    EXPECT_EQ(y, 272);
    // Scrolled a row down, the fourth entry is on the second button.
    strip.TopRow = 1;
    ASSERT_TRUE(resolve("cameo=DHARV", &x, &y, &log));
    EXPECT_EQ(x, 730);
    EXPECT_EQ(y, 224);
    // Two rows down the list shows entries 5 and 6: the sixth, on the second button.
    strip.TopRow = 2;
    // Entry 3 is scrolled off and now a tank, which leaves entry 5 as the one harvester in the
    // strip.
    strip.Cameos[3].TypeIndex = tank->ArrayIndex;
    ASSERT_TRUE(resolve("cameo=DHARV", &x, &y, &log));
    EXPECT_EQ(x, 730);
    EXPECT_EQ(y, 224);
    // No harvester is left. Buttons 2 and 3 would stand for entries 6 and 7, past CameoCount, and
    // must not be matched.
    strip.Cameos[5].TypeIndex = tank->ArrayIndex;
    EXPECT_FALSE(resolve("cameo=DHARV", &x, &y, &log)) << "the list ends before the strip's last button";
    EXPECT_FALSE(resolve("cameo=DGI", &x, &y, &log));
    EXPECT_EQ(log, "");
    strip.Init_Clear();
    SidebarRect = saved_sidebar;
    SidebarClass::StripTop = saved_top;
    delete harvester;
    delete tank;
}

TEST_F(Resolve, AnIdentifierNoObjectHas) {
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("^999", &x, &y, &log));
#if TV2_EDITION_QM
    // Matches the message only up to its last number, which this test does not fix.
    EXPECT_NE(
        log.find("step: @^999: no techno has that ID (technos 0; nearest IDs 0 and -1; last unique ID "),
        std::string::npos)
        << log;
#else
    EXPECT_EQ(log, "");
#endif
}

// A unit of a named type at a coordinate, owned by a house: all the type forms read.
class Piece : public tv2test::TestFoot {
public:
    // Takes the piece out of limbo and marks it alive, so that it counts as standing on the map.
    // The house and the type are borrowed and must outlive the piece.
    Piece(HouseClass* house, ObjectTypeClass const* type, Coord const& at) : TestFoot(house), Type(type) {
        Location = at;
        IsInLimbo = false;
        IsAlive = true;
    }
    ObjectTypeClass const* Class_Of() const override { return Type; }
    ObjectTypeClass const* Type;
};

// Cell centres: (10, 20) shows at (200, 281) and (11, 18) at (290, 266) (map pixel (-210, 450)).
Coord const FIRST{10 * 256 + 128, 20 * 256 + 128, 0};
// Its centre is (2944, 4736), which is view pixel (290, 250) and, with the rectangle's 16 rows,
// screen row 266.
Coord const SECOND{11 * 256 + 128, 18 * 256 + 128, 0};

// Adds a tank type, a second player-controlled house and an enemy house to the base fixture.
// Pieces are listed in the order they are added, which the count and enemy forms depend on.
struct TypeForms : Resolve {
    void SetUp() override {
        Resolve::SetUp();
        tank = new UnitTypeClass("DTANK");
        ally = new HouseClass(nullptr);
        ally->PlayerControl = true;
        enemy = new HouseClass(nullptr);
        enemy->PlayerControl = false;
    }
    void TearDown() override {
        // Pieces go first, as they point to the type and the houses; the base's TearDown, which
        // deletes the player's house, comes last.
        for (Piece* piece : pieces) delete piece;
        delete enemy;
        delete ally;
        delete tank;
        Resolve::TearDown();
    }
    Piece* add(HouseClass* house, Coord const& at) {
        pieces.push_back(new Piece(house, tank, at));
        return pieces.back();
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    void expect(char const* name, int want_x, int want_y) {
        int x = 0, y = 0;
        std::string log;
        ASSERT_TRUE(resolve(name, &x, &y, &log)) << name << ": " << log;
        EXPECT_EQ(x, want_x) << name;
        EXPECT_EQ(y, want_y) << name;
    }

    UnitTypeClass* tank = nullptr;
    HouseClass* ally = nullptr;
    HouseClass* enemy = nullptr;
    std::vector<Piece*> pieces;
};

TEST_F(TypeForms, ThePlayersOwnThenAnotherPlayersByCount) {
    // Added first, so taking the first tank in the list whoever owns it would give (290, 266) and
    // fail the next check.
    add(enemy, SECOND);
    add(own, FIRST);
    expect("DTANK", 200, 281);
    expect("dtank", 200, 281);
    // The player has one: the second is the other player-controlled house's.
    add(ally, SECOND);
    expect("DTANK:1", 290, 266);
    add(own, SECOND);
    expect("DTANK:1", 290, 266);
    int x = 0, y = 0;
    std::string log;
    // The count starts at zero, so the three tanks answer to 0, 1 and 2. Were the enemy's counted
    // as well, :3 would find it.
    EXPECT_FALSE(resolve("DTANK:3", &x, &y, &log)) << "three of them, none an enemy's, are counted";
}

TEST_F(TypeForms, TheEnemysNearestTheListsEndAndAnOffsetInCells) {
    add(own, SECOND);
    add(enemy, FIRST);
    add(enemy, SECOND);
    add(ally, FIRST);
    // The last enemy tank added wins, the one at SECOND. The ally's comes later still but is no
    // enemy's.
    expect("!DTANK", 290, 266);
    pieces[0]->Location = FIRST;
    // The offset moves the cell from (10, 20) to (11, 18). A minus sign may open the offset as
    // well, and -0,0 leaves the cell where it is.
    expect("DTANK+1,-2", 290, 266);
    expect("DTANK-0,0", 200, 281);
}

TEST_F(TypeForms, OutsideTheViewTheLogNamesTheForm) {
    add(enemy, Coord{-3 * 256 + 128, 5 * 256 + 128, 0});
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve("!DTANK", &x, &y, &log));
#if TV2_EDITION_QM
    EXPECT_EQ(log, "step: @DTANK is at 260,-155, outside the tactical view (472x464): not clicked\n");
#else
    EXPECT_EQ(log, "step: @!DTANK is at 260,-155, outside the tactical view (472x464): not clicked\n");
#endif
}

TEST_F(TypeForms, AnIdentifierInViewIsWhereTheLastPictureDrewIt) {
    Piece* piece = add(own, FIRST);
    // The recorded position is a map pixel, so it is shifted by TacticalPos like a cell's: -300 +
    // 500 = 200 and 465 - 200 + 16 = 281.
    view->SelectableObjects[0] = SelectableObjectStruct{piece, Point2D{-300, 465}};
    view->SelectableCount = 1;
    std::string const name = "^" + std::to_string(piece->ID);
    expect(name.c_str(), 200, 281);
    // Only the drawn position moves, to view column -100. The piece's own Location is still in
    // view, so the failure shows that the drawn one decides.
    view->SelectableObjects[0].Position = Point2D{-600, 465};
    int x = 0, y = 0;
    std::string log;
    EXPECT_FALSE(resolve(name.c_str(), &x, &y, &log)) << "drawn left of the view";
    // The view is emptied before TearDown deletes the piece it points to.
    view->SelectableCount = 0;
}

// The reader moves the cursor it is given past what it read, and `used` is that distance. A lone
// sign is consumed and reads as 0, while a letter consumes nothing. Values wrap at 32 bits:
// 4294967297 is 2^32 + 1 and reads as 1.
TEST(ResolveReadInt, SignsDigitsAndWrapping) {
    struct Case {
        char const* text;
        int value;
        size_t used;
    } const cases[] = {
        {"12,3", 12, 2},
        {"-7x", -7, 2},
        {"+5", 5, 2},
        {"-", 0, 1},
        {"x", 0, 0},
        {"4294967297", 1, 10},
        {"-2147483648", int(0x80000000u), 11},
    };
    for (Case const& c : cases) {
        char const* cursor = c.text;
        EXPECT_EQ(RB_Read_Int(cursor), c.value) << c.text;
        EXPECT_EQ(size_t(cursor - c.text), c.used) << c.text;
    }
}

} // namespace
