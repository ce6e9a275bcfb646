// A multiplayer map's houses and forces: the houses of the players in colour order, the computer
// players' slots and difficulties, the start list, the placement search, the start cells
// against a python model of the scenario's generator, the crates and the computer players' money.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/init.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/child_process.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// The map's search, the crates and the removal of unplayed houses' forces are recorded here.
namespace {
// Each search's start cell is kept in call order, refused ones included, so the size is the number
// of searches and the last entry is the one that was answered.
std::vector<Cell> NearbyAsked;
int NearbyRefusals = 0; // the next answers that find nothing; -1 for all
int CratesPlaced = 0;
std::vector<HouseClass const*> Clobbered;
// The clobbered house goes: the real removal runs.
bool ClobberDeletes = false;
} // namespace

extern "C" {
// With the linker's wrap option, calls to a wrapped method land in the function named __wrap_ plus
// its mangled name, and __real_ reaches the method itself. The names must match the mangled ones
// letter for letter, and the object comes as an explicit first parameter because these are plain C
// functions.
Cell __wrap__ZNK8MapClass15Nearby_LocationERK4Cell9SpeedTypei9MZoneTypeb8TPoint2DIiEbbbbS2_bb(
    MapClass const*, Cell const& start, SpeedType, int, MZoneType, bool, Point2D, bool, bool, bool, bool,
    Cell const&, bool, bool) {
    // Recorded before the refusal is decided, so that a refused draw can be compared with the
    // generator's model too.
    NearbyAsked.push_back(start);
    if (NearbyRefusals != 0) {
        // Only a positive count runs down: 1 refuses the first search and answers the second,
        // while -1 stays as it is and refuses until it is set again.
        if (NearbyRefusals > 0) NearbyRefusals--;
        return CELL_NONE;
    }
    return start;
}
bool __wrap__ZN8MapClass18Place_Random_CrateEv(MapClass*) {
    // Nothing is put on the map. The true answer tells the caller that a crate was placed, so the
    // count equals the number of requests.
    CratesPlaced++;
    return true;
}
void __real__ZN10HouseClass11Clobber_AllEv(HouseClass* house);
void __wrap__ZN10HouseClass11Clobber_AllEv(HouseClass* house) {
    // Noted before the real removal runs, which may delete the house. Afterwards the pointer
    // serves only to tell which house it was.
    Clobbered.push_back(house);
    if (ClobberDeletes) __real__ZN10HouseClass11Clobber_AllEv(house);
}
// The cell's techno: any placed vehicle or infantry whose centre lies in it.
TechnoClass* __wrap__ZNK9CellClass11Cell_TechnoERK8TPoint2DIiEbPK11TechnoClass(CellClass const* cell,
                                                                               Point2D const&, bool,
                                                                               TechnoClass const*) {
    // Vehicles are searched before infantry, so a cell holding both answers with the vehicle. The
    // point, the flag and the techno given are ignored.
    for (int i = 0; i < Units.Count(); i++) {
        // Cells are compared by address, which works because the map hands out a reference to its
        // own cell. An object in limbo is off the map, so it is skipped before its coordinate is
        // used.
        if (!Units[i]->IsInLimbo && &Map[Units[i]->Center_Coord()] == cell) return Units[i];
    }
    for (int i = 0; i < Infantry.Count(); i++) {
        if (!Infantry[i]->IsInLimbo && &Map[Infantry[i]->Center_Coord()] == cell) return Infantry[i];
    }
    return nullptr;
}
}

namespace {

// The first player added becomes the local one, so the order of calls matters. The node stays
// owned by the tests and is deleted in TearDown. An observer value of -1 goes into the team field,
// and the house of that player becomes ObserverHouse.
void Add_Player(char const* name, int country, int color, int observer = 0) {
    auto* node = new NodeNameType;
    for (int i = 0; name[i] != 0 && i < NodeNameType::NAME_LENGTH; i++) node->Name[i] = WCHAR(name[i]);
    node->Country = country;
    node->Color = color;
    node->Team_Id = observer;
    Session.Players.Add(node);
}

// Keeps only the low byte of each character, which is enough for the plain ASCII names used here.
std::string Narrow(WCHAR const* text) {
    std::string out;
    for (; *text != 0; text++) out += char(*text);
    return out;
}

} // namespace

class MultiplayerSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Rules_World();
        Rule = new RulesClass;
        Rule->Players = 8;
        // This is the IQ the tests expect each computer house to get.
        Rule->MaxIQLevels = 5;
        delete Scen;
        Scen = new ScenarioClass;
        // A fixed seed makes the draws repeatable. Tests copy the generator before a call and draw
        // the same numbers from the copy to predict the result.
        Scen->RandomNumber = Random2Class(0x1234);
        // The order fixes the indices the tests use: 0 Alpha, 1 Beta, 2 Gamma, 3 Neutral and 4
        // Special.
        for (char const* name : {"Alpha", "Beta", "Gamma", "Neutral", "Special"}) new HouseTypeClass(name);
        // Passive types are not played by anyone. Assign_Houses adds a house for both after the
        // players, and the removal of unplayed houses passes over them.
        HouseTypes[4]->MultiplayPassive = true;
        HouseTypes[3]->MultiplayPassive = true;
        Session.Options = GameOptionsType{};
        Session.GameMode = nullptr;
        ObserverHouse = nullptr;
        PlayerPtr = nullptr;
        NearbyAsked.clear();
        NearbyRefusals = 0;
        CratesPlaced = 0;
        Clobbered.clear();
        // The cells have to exist before the playable rectangle is set on them. Test cells such as
        // (45, 45) must lie inside it, or placing there would be refused for the wrong reason.
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 58, 58));
        Session.Type = GAME_IPX;
        GameActive = true;
        ScenarioInit = 0;
    }
    // Units and infantry go before the houses they point to. The loops delete the last entry until
    // the count is 0, which relies on each destructor taking its object out of its vector.
    void TearDown() override {
        Session.Type = GAME_NORMAL;
        GameActive = false;
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        // Clearing the list drops only the pointers, so the nodes made by Add_Player are deleted
        // first.
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        Session.Options = GameOptionsType{};
        Session.Type = GAME_NORMAL;
        PlayerPtr = nullptr;
        ObserverHouse = nullptr;
        delete Scen;
        Scen = nullptr;
        Clear_Rules_World();
        Map.Free_Cells();
    }
    // Fills one computer slot without raising AIPlayers, which the test sets itself. A slot with a
    // negative country is not played, whatever its colour and difficulty.
    static void Computer(int slot, int country, int color, int difficulty) {
        Session.Options.AICountries[slot] = country;
        Session.Options.AIColors[slot] = color;
        Session.Options.AIDifficulties[slot] = difficulty;
    }
};

TEST_F(MultiplayerSetUp, HousesInColourOrderAndTheComputerSlots) {
    Add_Player("Ann", 0, 5);
    Add_Player("Bob", -3, 2);
    Add_Player("Cyd", 1, 2, -1);
    Session.Options.Credits = 7000;
    // The number of computers to create, not the number of slots to read. Slots 0 and 2 have
    // negative countries and are passed over, so 1, 3 and 4 make up the three, and slot 5 is left
    // out although its country is valid.
    Session.Options.AIPlayers = 3;
    Computer(0, -1, 4, 2);
    Computer(1, 1, 6, 2);
    Computer(2, -3, 7, 2);
    Computer(3, 0, 1, 1);
    Computer(4, 2, 3, 0);
    Computer(5, 1, 0, 2);
    Assign_Houses();
    ASSERT_EQ(Houses.Count(), 8) << "three humans, three of the slots, and the two fixed houses";
    // Houses are sorted by colour and equal colours keep the list's order: Ann 5, Bob 2, Cyd 2
    // becomes Bob, Cyd, Ann.
    char const* const names[] = {"Bob", "Cyd", "Ann"};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Narrow(Houses[i]->UINameText), names[i]) << "colour 2 twice in list order, then 5";
        EXPECT_TRUE(Houses[i]->IsHuman);
        EXPECT_STREQ(Houses[i]->IniName, "<human player>");
        EXPECT_EQ(Houses[i]->Balance, 7000);
        EXPECT_EQ(Houses[i]->Difficulty, DIFF_NORMAL);
    }
    EXPECT_EQ(PlayerPtr, Houses[2]) << "the list's first entry is the local player";
    EXPECT_TRUE(Houses[2]->PlayerControl);
    EXPECT_FALSE(Houses[0]->PlayerControl);
    EXPECT_EQ(ObserverHouse, Houses[1]);
    // Bob asked for country -3, and the replacement is written back into his node, not only into
    // his house.
    EXPECT_EQ(Session.Players[1]->Country, 0) << "a country not chosen becomes the first";
    EXPECT_EQ(Houses[0]->Class, HouseTypes[0]);
    // The node remembers where its house ended up after sorting: Ann is first in the list but
    // third in Houses, and Cyd is third in the list but second in Houses.
    EXPECT_EQ(Session.Players[0]->HouseIndex, 2);
    EXPECT_EQ(Session.Players[2]->HouseIndex, 1);

    // Slots 1, 3 and 4 play; with several humans each plays a level easier, 0 staying 0.
    struct Want {
        HouseTypeClass const* country;
        int color;
        DiffType difficulty;
    } const wants[] = {
        {HouseTypes[1], 6, DIFF_NORMAL}, {HouseTypes[0], 1, DIFF_EASY}, {HouseTypes[2], 3, DIFF_EASY}};
    // The computers follow the three humans, so slot results start at Houses[3]. Their choices 2,
    // 1 and 0 come out as normal, easy and easy.
    for (int i = 0; i < 3; i++) {
        HouseClass const* house = Houses[3 + i];
        EXPECT_EQ(house->Class, wants[i].country) << i;
        EXPECT_EQ(house->ColorScheme, Session.Color_Index_To_Scheme(wants[i].color));
        EXPECT_EQ(house->Difficulty, wants[i].difficulty) << i;
        EXPECT_FALSE(house->IsHuman);
        EXPECT_STREQ(house->IniName, "Computer");
        EXPECT_EQ(house->CurrentIQ, 5);
    }
    // The two passive houses come last, in the order of their types.
    EXPECT_EQ(Houses[6]->Class, HouseTypes[3]);
    EXPECT_EQ(Houses[7]->Class, HouseTypes[4]);
    EXPECT_EQ(Houses[7]->ColorScheme, Fetch_Scheme_Index_By_Name("LightGrey", 53));
}

TEST_F(MultiplayerSetUp, OneHumanKeepsTheChosenDifficultiesAndAnInternetName) {
    Session.Type = GAME_INTERNET;
    Add_Player("Ann of the Long Name Hills", 0, 1);
    // More computers are asked for than there are playable slots. The other six keep the options'
    // defaults and are skipped, so the count is one human, two computers and two passive houses.
    Session.Options.AIPlayers = 8;
    Computer(0, 1, 2, 2);
    Computer(7, 1, 3, 1);
    Assign_Houses();
    ASSERT_EQ(Houses.Count(), 5) << "only two slots play, up to the eighth";
    // An internet session stores the player's own name here, where the network session of the test
    // above stores a fixed text.
    EXPECT_STREQ(Houses[0]->IniName, "Ann of the Long Name") << "cut at 20 characters";
    // With a single human the choices are not lowered: 2 stays hard and 1 stays normal.
    EXPECT_EQ(Houses[1]->Difficulty, DIFF_HARD);
    EXPECT_EQ(Houses[2]->Difficulty, DIFF_NORMAL);
}

TEST_F(MultiplayerSetUp, TheStartListFromWaypointsAndRandomPoints) {
    Add_Player("Ann", 0, 1);
    Add_Player("Bob", 0, 2);
    for (int i = 0; i < 8; i++) Scen->Set_Waypoint(i, Cell(short(10 + i), short(20 + i)));
    DynamicVectorClass<Cell> all = Build_Start_Waypoint_List(true);
    ASSERT_EQ(all.Count(), 8) << "all eight start waypoints for two players";
    for (int i = 0; i < 8; i++) EXPECT_EQ(all[i], Cell(short(10 + i), short(20 + i)));
    // With every start waypoint set, no random point has to be searched for.
    EXPECT_TRUE(NearbyAsked.empty());

    // Three start waypoints (and a fifth) for five players: the missing ones near random points.
    Scen->Clear_All_Waypoints();
    for (int i : {0, 1, 2, 4}) Scen->Set_Waypoint(i, Cell(short(30 + i), short(30)));
    Session.Options.AIPlayers = 3;
    Map.Set_Map_Dimensions(TRect<int>(2, 3, 50, 40));
    TRect<int> const r = Map.MapSize;
    // Copied just before the call, so the copy's next draws are those the call will make.
    Random2Class model = Scen->RandomNumber;
    // One refusal makes the function draw a second point, which shows that a failed search costs
    // two draws and adds no cell.
    NearbyRefusals = 1;
    DynamicVectorClass<Cell> five = Build_Start_Waypoint_List(true);
    ASSERT_EQ(five.Count(), 5);
    EXPECT_EQ(five[3], Cell(34, 30)) << "waypoint 4 is taken: only the first unset one of 0 to 7 counts";
    ASSERT_EQ(NearbyAsked.size(), 2u) << "a point without a cell is drawn again";
    for (size_t i = 0; i < NearbyAsked.size(); i++) {
        // x is drawn before y, and the order matters because both come from one generator. With
        // the rectangle (2, 3, 50, 40), x lies in 12 to 42 and y in 13 to 43.
        int const x = r.X + model(10, r.Width - 10);
        int const y = r.Y + model(0, r.Height - 10) + 10;
        EXPECT_EQ(NearbyAsked[i], Cell(short(x), short(y))) << i;
        EXPECT_GE(x, r.X + 10);
        EXPECT_LE(x, r.X + r.Width - 10);
        EXPECT_GE(y, r.Y + 10);
        EXPECT_LE(y, r.Y + r.Height);
    }
    EXPECT_EQ(five[4], NearbyAsked[1]);

    // A map where no cell is ever found ends the search after its bound.
    NearbyAsked.clear();
    // With each search refused, the loop must stop at its limit of draws. The result is then
    // shorter than the number of players, and a line in the log says so.
    NearbyRefusals = -1;
    testing::internal::CaptureStderr();
    DynamicVectorClass<Cell> short_list = Build_Start_Waypoint_List(true);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(short_list.Count(), 4);
    EXPECT_EQ(NearbyAsked.size(), size_t(START_CELL_DRAWS));
    EXPECT_NE(log.find("only 4 of 5 start cells"), std::string::npos) << log;
}

TEST_F(MultiplayerSetUp, PlacingAroundACell) {
    UnitTypeClass* tank = UnitTypeClass::Find_Or_Make("TANK");
    InfantryTypeClass* rifle = InfantryTypeClass::Find_Or_Make("RIFLE");
    HouseClass* house = new HouseClass(HouseTypes[0]);
    tank->Strength = 200;
    rifle->Strength = 100;
    Cell const centre(45, 45);
    auto* first = new UnitClass(tank, house);
    // Checked first so that later refusals can only come from the cell being taken, not from the
    // map's border.
    ASSERT_TRUE(Map.In_Local_Radar(centre, true));
    ASSERT_TRUE(Map.In_Radar(centre));
    ASSERT_TRUE(Scan_Place_Object(first, centre, 1));
    EXPECT_EQ(Map[centre].Cell_Techno(Point2D{0, 0}), first);

    // An occupied cell with a radius above 31: the one cell only, and no draw.
    auto* second = new UnitClass(tank, house);
    // The generator's bytes are compared before and after. Equal bytes mean that no number was
    // drawn.
    Random2Class const before = Scen->RandomNumber;
    EXPECT_FALSE(Scan_Place_Object(second, centre, 32));
    EXPECT_EQ(std::memcmp(&before, &Scen->RandomNumber, sizeof before), 0);

    // Radius 1: the first of the eight directions drawn.
    static int const DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static int const DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    // Direction 0 is up and the numbers go round clockwise, with y growing downwards. A draw of 2
    // puts the vehicle on (46, 45). All eight neighbours are free, so the first direction drawn is
    // the one used.
    Random2Class model = Scen->RandomNumber;
    int const s = model(0, 7);
    ASSERT_TRUE(Scan_Place_Object(second, centre, 1));
    Cell const near(short(centre.X + DX[s]), short(centre.Y + DY[s]));
    EXPECT_EQ(Map[near].Cell_Techno(Point2D{0, 0}), second) << "direction " << s;

    // Infantry share a cell with infantry.
    Cell const camp(48, 42);
    auto* one = new InfantryClass(rifle, house);
    auto* two = new InfantryClass(rifle, house);
    ASSERT_TRUE(Scan_Place_Object(one, camp, 4));
    // The second soldier lands on the same cell although radius 4 would let it go elsewhere,
    // because infantry does not block infantry.
    ASSERT_TRUE(Scan_Place_Object(two, camp, 4));
    EXPECT_EQ(&Map[two->Center_Coord()], &Map[camp]);
    auto* third = new UnitClass(tank, house);
    // Radius 32 limits the attempt to the one cell. With a small radius the vehicle would move to
    // a neighbour and the refusal would not show.
    EXPECT_FALSE(Scan_Place_Object(third, camp, 32)) << "a vehicle never joins infantry";
    delete third;
}

TEST_F(MultiplayerSetUp, StartCellsFollowTheGenerator) {
    // Four playing houses (one watching) and a passive one; eight start waypoints.
    Add_Player("Ann", 0, 1);
    Add_Player("Bob", 1, 2, -1);
    Session.Options.AIPlayers = 2;
    Computer(0, 2, 3, 1);
    Computer(1, 0, 4, 1);
    Assign_Houses();
    ASSERT_EQ(Houses.Count(), 6);
    // The model gets the seed, the number of houses to place and then the start cells in waypoint
    // order. The 5 must agree with the houses that are not passive: four players and Neutral.
    std::vector<std::string> arguments = {"/usr/bin/python3", ORACLE_DIR "/game/start_cells_oracle.py",
                                          "0x00001234", "5"};
    short const cells[8][2] = {{40, 30}, {50, 44}, {31, 52}, {45, 45},
                               {60, 40}, {38, 60}, {52, 28}, {47, 58}};
    for (int i = 0; i < 8; i++) {
        Scen->Set_Waypoint(i, Cell(cells[i][0], cells[i][1]));
        arguments.push_back(std::to_string(cells[i][0]) + "," + std::to_string(cells[i][1]));
    }
    HouseTypes[3]->MultiplayPassive = false; // "Neutral" takes a start cell too
    // Seeded again after Assign_Houses, so that the first draw of Create_Units is also the model's
    // first, whatever was drawn before.
    Scen->RandomNumber = Random2Class(0x00001234);
    Create_Units(true);
    auto result = tv2test::run_child(arguments);
    ASSERT_EQ(result.status, 0) << result.output;
    std::ostringstream ours;
    for (int i = 0; i < 5; i++) {
#if TV2_EDITION_QM
        Cell const cell = Houses[i]->BaseCenter;
#else
        // The base edition stores a coordinate with 256 units to the cell. Cell 40 has its centre
        // at 40 * 256 + 128 = 10368, which divides back to 40 and leaves 128.
        Cell const cell(short(Houses[i]->BaseCenter.X / 256), short(Houses[i]->BaseCenter.Y / 256));
        EXPECT_EQ(Houses[i]->BaseCenter.X % 256, 128);
#endif
        ours << cell.X << "," << cell.Y << " ";
    }
    // One more draw is compared as well. It agrees only if both sides used up the same number of
    // draws, even where the cells alone would match.
    ours << Scen->RandomNumber(0, 65535) << "\n";
    EXPECT_EQ(ours.str(), result.output);
    EXPECT_EQ(Units.Count(), 0) << "no bases, no budget";
}

TEST_F(MultiplayerSetUp, BaseUnitsWithoutABudget) {
    UnitTypeClass* base = UnitTypeClass::Find_Or_Make("BASEVAN");
    base->Strength = 500;
    base->Cost = 3000;
    base->AllowedToStartInMultiplayer = true;
    // Every country may own it.
    base->Owner = -1;
    // A second type that may start in multiplayer, so that a count of exactly two units shows that
    // only base units were made.
    UnitTypeClass* light = UnitTypeClass::Find_Or_Make("LIGHT");
    light->Cost = 700;
    light->AllowedToStartInMultiplayer = true;
    Rule->BaseUnit.Add(base);
    Add_Player("Ann", 0, 1);
    Add_Player("Bob", 0, 2);
    Assign_Houses();
    Scen->Set_Waypoint(0, Cell(40, 40));
    Scen->Set_Waypoint(1, Cell(50, 50));
    Session.Options.Bases = true;
    Session.Options.UnitCount = 1;
    Create_Units(true);
    ASSERT_EQ(Units.Count(), 2) << "each house its base unit and nothing more";
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(Units[i]->Class, base);
        EXPECT_EQ(Units[i]->House, Houses[i]);
        EXPECT_FALSE(Units[i]->IsInLimbo);
    }
    EXPECT_NE(&Map[Units[0]->Center_Coord()], &Map[Units[1]->Center_Coord()]);
}

TEST_F(MultiplayerSetUp, CratesMoneyAndTheForcesOfUnplayedHouses) {
    Rule->CrateMinimum = 3;
    Rule->CrateMaximum = 5;
    struct Crates {
        int players;
        int crates;
    } const crates[] = {{1, 3}, {4, 4}, {7, 5}};
    // The number of players is used as the crate count, held between 3 and 5: 1 rises to 3, 4
    // stays, and 7 falls to 5.
    for (Crates const& c : crates) EXPECT_EQ(Multiplayer_Crate_Count(c.players), c.crates) << c.players;
    for (int percent : {0, 50, 100}) Rule->MultiplayerAICM.Add(percent);
    for (int delay : {900, 600, 300}) Rule->AIHateDelays.Add(delay);

    Add_Player("Ann", 0, 1);
    Session.Options.Crates = true;
    Assign_Houses();
    // Neither a player's house nor of a passive type, so it is the one to be removed.
    auto* unplayed = new HouseClass(HouseTypes[1]);
    Scen->Set_Waypoint(0, Cell(40, 40));
    Frame = 77;
    // As the scenario's reader runs it: while the scenario is set up, when any alliance is allowed.
    ScenarioInit++;
    Multiplayer_Last_Minute_Fixups(true);
    ScenarioInit--;
    EXPECT_EQ(CratesPlaced, 3) << "one player, at least three";
    ASSERT_EQ(Clobbered.size(), 1u) << "only the unplayed house: the fixed ones are passive";
    EXPECT_EQ(Clobbered[0], unplayed);
    HouseClass* special = Houses[HouseClass::FindIndexByName("Special")];
    EXPECT_TRUE(Houses[0]->Is_Ally(special));
    EXPECT_TRUE(special->Is_Ally(Houses[0]));
    EXPECT_TRUE(HouseTypes[0]->WallOwner);
    EXPECT_FALSE(HouseTypes[4]->WallOwner);
    for (bool recipient : Session.ChatRecipients) EXPECT_TRUE(recipient);
    Frame = 0;

    // With a computer player nothing is removed; the computer gets its share and its delay.
    for (int i = Houses.Count() - 1; i >= 0; i--) delete Houses[i];
    Clobbered.clear();
    CratesPlaced = 0;
    Session.Options.Crates = false;
    Session.Options.Credits = 1000;
    Session.Options.AIPlayers = 1;
    Computer(0, 1, 3, 2);
    // Ann's node is still in the session, so she gets Houses[0] again and the computer gets
    // Houses[1].
    Assign_Houses();
    // Another house nobody plays. It must survive, because the session has a computer player this
    // time.
    new HouseClass(HouseTypes[2]);
    HouseClass* computer = Houses[1];
    ASSERT_FALSE(computer->IsHuman);
    ASSERT_EQ(computer->Difficulty, DIFF_HARD);
    Multiplayer_Last_Minute_Fixups(true);
    EXPECT_TRUE(Clobbered.empty());
    EXPECT_EQ(CratesPlaced, 0);
    // The computer chose difficulty 2, which takes the third entry of both lists: 100 percent and
    // a delay of 300.
    EXPECT_EQ(computer->Balance, 2000) << "100 percent of 1000 more";
    EXPECT_EQ(computer->HateTimer, 300);
    EXPECT_EQ(Houses[0]->Balance, 1000);
}

// Each clobbered house leaves Houses: two unplayed houses in a row are both removed.
TEST_F(MultiplayerSetUp, TwoUnplayedHousesInARowAreBothRemoved) {
    Add_Player("Ann", 0, 1);
    Assign_Houses();
    auto* first = new HouseClass(HouseTypes[1]);
    auto* second = new HouseClass(HouseTypes[2]);
    Scen->Set_Waypoint(0, Cell(40, 40));
    // The real removal shrinks Houses while it is being walked. An index that still moved on after
    // a removal would step over the second house.
    ClobberDeletes = true;
    ScenarioInit++;
    Multiplayer_Last_Minute_Fixups(true);
    ScenarioInit--;
    ClobberDeletes = false;
    ASSERT_EQ(Clobbered.size(), 2u);
    // Both houses may be gone by now, so only the pointers are compared and nothing is read
    // through them.
    EXPECT_EQ(Clobbered[0], first);
    EXPECT_EQ(Clobbered[1], second);
    for (int i = 0; i < Houses.Count(); i++) {
        EXPECT_NE(Houses[i], first);
        EXPECT_NE(Houses[i], second);
    }
}

// The first view: the middle of the player's forces on the map, in all four bookmarks, and the
// second start waypoint becomes the home one; without forces or a base nothing moves.
TEST_F(MultiplayerSetUp, TheFirstViewIsTheMiddleOfThePlayersForces) {
    UnitTypeClass* base = UnitTypeClass::Find_Or_Make("BASEVAN");
    base->Strength = 500;
    base->Cost = 3000;
    base->AllowedToStartInMultiplayer = true;
    // Every country may own it.
    base->Owner = -1;
    Rule->BaseUnit.Add(base);
    Add_Player("Ann", 0, 1);
    Add_Player("Bob", 0, 2);
    Assign_Houses();
    Scen->Set_Waypoint(0, Cell(40, 40));
    Scen->Set_Waypoint(1, Cell(50, 50));
    Session.Options.Bases = true;
    Session.Options.UnitCount = 1;
    Create_Units(true);
    ASSERT_EQ(Units.Count(), 2);
    // The values differ from each other and from the expected results, so each change and each
    // absence of change can be seen.
    Scen->HomeCell = 7;
    Scen->AltHomeCell = 3;
    for (Cell& view : Scen->ViewCells) view = Cell(1, 2);
    Units[0]->IsOwnedByPlayer = false;
    Units[1]->IsOwnedByPlayer = false;
    // Without forces the view goes to the player's base, the start cell its house was given.
    ASSERT_NE(PlayerPtr, nullptr);
    // Which of the two waypoints the player gets depends on the generator, so both are accepted.
    Cell const start = PlayerPtr->Base_Center();
    EXPECT_TRUE(start == Cell(40, 40) || start == Cell(50, 50)) << start.X << "," << start.Y;
    Map.Compute_Start_Pos();
    for (Cell const& view : Scen->ViewCells) EXPECT_EQ(view, start);
    // The value 7 is copied from HomeCell and replaces the 3.
    EXPECT_EQ(Scen->AltHomeCell, 7);
    // Without a base either, nothing moves.
    Scen->AltHomeCell = 3;
    for (Cell& view : Scen->ViewCells) view = Cell(1, 2);
#if TV2_EDITION_QM
    // Clearing the base leaves neither forces nor a base to look at. The editions store the centre
    // as different types, each with its own empty value.
    PlayerPtr->BaseCenter = CELL_NONE;
#else
    PlayerPtr->BaseCenter = COORD_NONE;
#endif
    Map.Compute_Start_Pos();
    for (Cell const& view : Scen->ViewCells) EXPECT_EQ(view, Cell(1, 2));
    EXPECT_EQ(Scen->AltHomeCell, 3);

    Units[0]->IsOwnedByPlayer = true;
    Map.Compute_Start_Pos();
    for (Cell const& view : Scen->ViewCells) EXPECT_EQ(view, Map[Units[0]->Center_Coord()].CellID);
    EXPECT_EQ(Scen->AltHomeCell, 7);
    // Both: the centres of (40, 40) and (50, 50) average to x = y = 45.5 cells.
    Units[1]->IsOwnedByPlayer = true;
    Map.Compute_Start_Pos();
    // In coordinates the average is (10368 + 12928) / 2 = 11648, and 11648 / 256 truncates to cell
    // 45.
    for (Cell const& view : Scen->ViewCells) EXPECT_EQ(view, Cell(45, 45));
    // A unit in limbo is not among the forces.
    Units[0]->IsInLimbo = true;
    Map.Compute_Start_Pos();
    for (Cell const& view : Scen->ViewCells) EXPECT_EQ(view, Map[Units[1]->Center_Coord()].CellID);
    Units[0]->IsInLimbo = false;
}
