// The game modes: the registry read from the modes file, the teams, the houses' start positions,
// the starting armies, the concrete modes' rules and the score table.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "frontend/shell.h"
#include "game/init.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "lobby/multiplayerteam.h"
#include "lobby/netshare.h"
#include "lobby/netshare_options.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// The cell's techno: any placed vehicle or infantry whose centre lies in it.
extern "C" TechnoClass*
__wrap__ZNK9CellClass11Cell_TechnoERK8TPoint2DIiEbPK11TechnoClass(CellClass const* cell, Point2D const&, bool,
                                                                  TechnoClass const*) {
    // Vehicles are searched before infantry, so a vehicle wins a shared cell. Cells are compared
    // by address, which means the caller's cell must be the map's own and not a copy. Buildings
    // are not searched, and the other arguments are ignored.
    for (int i = 0; i < Units.Count(); i++) {
        if (!Units[i]->IsInLimbo && &Map[Units[i]->Center_Coord()] == cell) return Units[i];
    }
    for (int i = 0; i < Infantry.Count(); i++) {
        if (!Infantry[i]->IsInLimbo && &Map[Infantry[i]->Center_Coord()] == cell) return Infantry[i];
    }
    return nullptr;
}

// The message box answers as the test sets it and keeps what it showed.
namespace {
// These three outlive a test. A test that depends on the answer sets it first, and one that counts
// boxes compares the count before and after, since BoxesShown is never put back to zero.
int BoxAnswer = 0;
std::vector<std::string> BoxShown;
int BoxesShown = 0;
} // namespace
extern "C" int __wrap__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(WCHAR const* text, WCHAR const* first,
                                                               WCHAR const* second, WCHAR const* third,
                                                               bool) {
    auto narrow = [](WCHAR const* t) {
        std::string out;
        for (; t != nullptr && *t != 0; t++) out += char(*t);
        return out;
    };
    // Once a box has been shown there are four entries, the text and three buttons. A button
    // passed as null is kept as an empty string, so the size does not tell how many buttons there
    // were.
    BoxShown = {narrow(text), narrow(first), narrow(second), narrow(third)};
    ++BoxesShown;
    return BoxAnswer;
}

// The other files of the suite see the box through these.
int Lobby_Boxes_Shown() {
    return BoxesShown;
}
std::vector<std::string> const& Lobby_Last_Box() {
    return BoxShown;
}
void Lobby_Box_Answer(int answer) {
    BoxAnswer = answer;
}

namespace {

// Gives the edition as a run-time value, so that a table of expected answers can hold both
// editions without conditional compilation.
bool Expansion() {
    return TV2_EDITION_QM != 0;
}

std::string Narrow(WCHAR const* text) {
    std::string out;
    // Each character is cut to one char, which is exact for plain ASCII texts such as the names
    // and labels compared here. A null text reads as empty.
    for (; text != nullptr && *text != 0; text++) out += char(*text);
    return out;
}

void Free_Modes() {
    Free_Game_Modes();
}

// ---- The registry ----

struct Registry : ::testing::Test {
    // The registry is global, so it is emptied before a test as well as after it; modes registered
    // by an earlier test would otherwise be counted in Numbers.
    void SetUp() override { Free_Modes(); }
    void TearDown() override {
        Free_Modes();
        Session.Type = GAME_NORMAL;
    }
    void Modes_File(std::string const& text) { Data_File(tree, Game_Modes_File_Name(), text); }
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (int i = 0; i < Game_Modes().Count(); i++) numbers.push_back(Game_Modes()[i]->ModeNumber);
        return numbers;
    }
    // googletest builds a new fixture for each test, so a modes file written by one test is not
    // seen through another's tree. The member is destroyed after TearDown has freed the modes.
    tv2test::GameTree tree;
};

TEST_F(Registry, ModesAreOrderedByNumberAndEqualNumbersKeepReadingOrder) {
    // The file gives the numbers in the order 2, 2, 1. The registry must put the last one read
    // first and still keep the battle before the siege, which a sort that reorders equal numbers
    // could break.
    Modes_File("[Battle]\n2=GUI:Battle,GUI:BattleDesc,BATTLE.INI,standard\n"
               "[Siege]\n2=GUI:Siege,GUI:SiegeDesc,SIEGE.INI,siege\n"
               "[Cooperative]\n1=GUI:Coop,GUI:CoopDesc,COOP.INI,coop\n");
    Init_Game_Modes();
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 2}));
    EXPECT_NE(dynamic_cast<MPCooperative*>(Game_Modes()[0]), nullptr) << "the co-operative entry, numbered 1";
    EXPECT_NE(dynamic_cast<MultiplayerBattle*>(Game_Modes()[1]), nullptr);
    EXPECT_NE(dynamic_cast<MultiplayerSiege*>(Game_Modes()[2]), nullptr);
    EXPECT_EQ(MultiplayerGameMode::Get(2), Game_Modes()[1]) << "of two modes numbered 2 the first read";
    EXPECT_EQ(MultiplayerGameMode::Get(3), nullptr);
    // First_Game_Mode answers with the mode's number, here 1, while its place in the registry is
    // 0.
    EXPECT_EQ(First_Game_Mode(), 1);
    EXPECT_EQ(First_Game_Mode_Object(), Game_Modes()[0]);
}

TEST_F(Registry, FieldsAreTrimmedAndTheFifthSaysWhetherComputersMayPlay) {
    // Entries 1 to 4 differ in the fifth field: absent, false in mixed case, empty, and some other
    // word. Entry 5 stops before the filter, and 6 to 9 each have one empty field, in turn the
    // name, the description, the INI name and the filter.
    Modes_File("[Battle]\n"
               "1 =  GUI:Battle , GUI:BattleDesc ,  BATTLE.INI  , standard \n"
               "2=GUI:A,GUI:AD,A.INI,standard,FaLsE\n"
               "3=GUI:B,GUI:BD,B.INI,standard,\n"
               "4=GUI:C,GUI:CD,C.INI,standard,yes\n"
               "5=GUI:D,GUI:DD,D.INI\n"
               "6=,GUI:ED,E.INI,standard\n"
               "7=GUI:F,,F.INI,standard\n"
               "8=GUI:G,GUI:GD,,standard\n"
               "9=GUI:H,GUI:HD,H.INI,\n");
    Init_Game_Modes();
    ASSERT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4}))
        << "an entry missing any of the first four fields is left out";
    MultiplayerGameMode* first = Game_Modes()[0];
    EXPECT_STREQ(first->IniName.text(), "BATTLE.INI");
    EXPECT_STREQ(first->MapFilter.text(), "standard");
    EXPECT_TRUE(first->AIAllowed) << "no fifth field";
    EXPECT_FALSE(Game_Modes()[1]->AIAllowed) << "\"false\" in any case";
    EXPECT_TRUE(Game_Modes()[2]->AIAllowed) << "an empty fifth field";
    EXPECT_TRUE(Game_Modes()[3]->AIAllowed) << "anything but false";
}

TEST_F(Registry, WithoutAModesFileTheBuiltInBattleIsPlayed) {
    Init_Game_Modes();
    ASSERT_EQ(Game_Modes().Count(), 1);
    EXPECT_EQ(Game_Modes()[0]->ModeNumber, 1);
    EXPECT_STREQ(Game_Modes()[0]->MapFilter.text(), "standard");
    EXPECT_TRUE(Game_Modes()[0]->AIAllowed);
    EXPECT_TRUE(Game_Modes()[0]->IsSkirmishAllowed());
    // The registry is emptied in between, so that the mode found after the second Init_Game_Modes
    // comes from that call and is not the one left by the first.
    Free_Game_Modes();
    EXPECT_EQ(First_Game_Mode_Object(), nullptr);
    // A modes file registering nothing is the same.
    Modes_File("[Battle]\n1=GUI:Battle,GUI:BattleDesc,BATTLE.INI,\n");
    Init_Game_Modes();
    ASSERT_EQ(Game_Modes().Count(), 1);
    EXPECT_NE(dynamic_cast<MultiplayerBattle*>(Game_Modes()[0]), nullptr);
}

TEST_F(Registry, TheModeIniSettingsAndTheTeamRules) {
    // This INI asks for both things at once, to show which wins: refusing allies overrides
    // MustAlly. The second INI sets MustAlly alone and serves as the contrast.
    Data_File(tree, "ALLY.INI", "[MultiplayerDialogSettings]\nMustAlly=yes\nAlliesAllowed=no\n");
    Data_File(tree, "MUST.INI", "[MultiplayerDialogSettings]\nMustAlly=yes\n");
    Modes_File("[Battle]\n1=GUI:A,GUI:AD,ALLY.INI,standard\n2=GUI:B,GUI:BD,MUST.INI,standard\n");
    Init_Game_Modes();
    ASSERT_EQ(Game_Modes().Count(), 2);
#if TV2_EDITION_QM
    MultiplayerGameMode* refused = Game_Modes()[0];
    EXPECT_FALSE(refused->MustAlly) << "allies not allowed: nobody must ally";
    EXPECT_EQ(refused->ForcedTeam(), -2);
    EXPECT_EQ(refused->TeamChoiceLimit(), -2);
    MultiplayerGameMode* must = Game_Modes()[1];
    EXPECT_TRUE(must->MustAlly);
    // The forced team 0 and the limit 3 are the two ends of the range that CanAllyWith accepts.
    // The refused numbers below lie just outside it on both sides, and one far beyond.
    EXPECT_EQ(must->ForcedTeam(), 0);
    EXPECT_EQ(must->TeamChoiceLimit(), 3);
    for (int team : {-1, 4, 100}) EXPECT_FALSE(must->CanAllyWith(team)) << team;
    for (int team = 0; team <= 3; team++) EXPECT_TRUE(must->CanAllyWith(team)) << team;
#else
    EXPECT_EQ(Game_Modes()[0]->ZonlineTournamentAllowed, 1);
#endif
}

TEST_F(Registry, CooperativeAnswersPerEditionAndSkirmishListsOnlyItsModes) {
    // The numbers follow the order of the sections, so mode i + 1 sits at index i, and the tables
    // below can be read by index in this order.
    Modes_File("[Battle]\n1=GUI:A,GUI:AD,A.INI,standard\n[ManBattle]\n2=GUI:B,GUI:BD,B.INI,standard\n"
               "[Siege]\n3=GUI:C,GUI:CD,C.INI,siege\n[FreeForAll]\n4=GUI:D,GUI:DD,D.INI,standard\n"
               "[Unholy]\n5=GUI:E,GUI:ED,E.INI,standard\n[Cooperative]\n6=GUI:F,GUI:FD,F.INI,coop\n");
    Init_Game_Modes();
    ASSERT_EQ(Game_Modes().Count(), 6);
    // The expansion: every mode but battle is co-operative and a campaign; the base: only the
    // co-operative mode.
    bool const expected[6][2] = {{false, false},
                                 {Expansion(), Expansion()},
                                 {Expansion(), Expansion()},
                                 {Expansion(), Expansion()},
                                 {Expansion(), Expansion()},
                                 {true, true}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(Game_Modes()[i]->IsCooperative(), expected[i][0]) << i;
        EXPECT_EQ(Game_Modes()[i]->IsCampaign(), expected[i][1]) << i;
    }
    // Battle and free-for-all are the two modes that a skirmish lists, in both editions.
    bool const skirmish[6] = {true, false, false, true, false, false};
    for (int i = 0; i < 6; i++) EXPECT_EQ(Game_Modes()[i]->IsSkirmishAllowed(), skirmish[i]) << i;
    // The siege's entry has no fifth field, which leaves AIAllowed true for an ordinary mode, yet
    // IsAIAllowed answers false: the siege decides this itself.
    EXPECT_FALSE(Game_Modes()[2]->IsAIAllowed()) << "the siege offers no random maps";
    EXPECT_FALSE(Game_Modes()[0]->Limits_Coop_Start_Spots());
    EXPECT_TRUE(Game_Modes()[1]->Limits_Coop_Start_Spots());
}

TEST_F(Registry, AModePlaysTheMapsThatNameItsFilterAndRandomMapsWhenComputersMay) {
    // These modes are built directly and not registered, so the filter and the computers' flag are
    // exactly the arguments given here, with no INI or modes file between.
    MultiplayerBattle battle("GUI:A", "GUI:AD", "A.INI", "standard", true, 1);
    MultiplayerSiege siege("GUI:S", "GUI:SD", "S.INI", "siege", false, 3);
    MultiMission plain("PLAIN.MAP", u"Plain", "d", true, nullptr, 2, 4);
    MultiMission sieges("SIEGE.MAP", u"Siege", "d", true, "siege,unholy", 2, 4);
    MultiMission random("RandMap.Sed", u"Random", "d", true, nullptr, 2, 8);
    EXPECT_TRUE(battle.IsMapAllowed(&plain)) << "a map naming no mode is a standard map";
    EXPECT_FALSE(battle.IsMapAllowed(&sieges));
    EXPECT_TRUE(siege.IsMapAllowed(&sieges));
    EXPECT_FALSE(siege.IsMapAllowed(&plain));
    EXPECT_TRUE(battle.IsMapAllowed(&random)) << "computers allowed";
    EXPECT_FALSE(siege.IsMapAllowed(&random)) << "the siege allows no computers";
    // The order matters for the indexes below. The battle accepts the random map at 0; the siege
    // passes over the random map and the plain one and reaches its own at 2; the filter "nowhere"
    // matches none and gives -1.
    Session.Scenarios.Add(&random);
    Session.Scenarios.Add(&plain);
    Session.Scenarios.Add(&sieges);
    EXPECT_EQ(battle.FirstValidMapIndex(), 0);
    EXPECT_EQ(siege.FirstValidMapIndex(), 2);
    MultiplayerSiege nowhere("GUI:S", "GUI:SD", "S.INI", "nowhere", false, 4);
    EXPECT_EQ(nowhere.FirstValidMapIndex(), -1);
    // The list holds pointers to this test's local maps, so it has to be emptied before they go
    // out of scope.
    Session.Scenarios.Clear();
}

TEST_F(Registry, ALobbyRecordOfNoModeLoadsTheFirstAndAMapItsModeRefusesLoadsTheModesFirstMap) {
    Modes_File("[Battle]\n1=GUI:Battle,GUI:BattleDesc,BATTLE.INI,standard\n"
               "[Siege]\n2=GUI:Siege,GUI:SiegeDesc,SIEGE.INI,siege\n");
    Init_Game_Modes();
    ASSERT_EQ(Numbers(), (std::vector<int>{1, 2}));
    MultiMission plain("PLAIN.MAP", u"Plain", "d", true, nullptr, 2, 4);
    MultiMission sieges("SIEGE.MAP", u"Siege", "d", true, "siege", 2, 4);
    // The plain map is index 0 and the siege map index 1, so each of the two modes accepts exactly
    // one map, and the right index follows from the mode alone.
    Session.Scenarios.Add(&plain);
    Session.Scenarios.Add(&sieges);
    Init_Lobby_Entries();
    Session.Type = GAME_IPX;
    struct Case {
        int mode, map;
        int want_mode, want_map;
    } const cases[] = {
        {0, 0, 1, 0},  // below 1: the first mode
        {3, 0, 1, 0},  // above the count of modes: the first
        {99, 1, 1, 0}, // the same, and the battle refuses the siege map: its first valid one
        {2, 0, 2, 1},  // the siege refuses the plain map: its first valid one
        {2, 7, 2, 1},  // an index past the maps reads as 0, which the siege refuses
        {2, 1, 2, 1},  {1, 0, 1, 0},
    };
    for (Case const& c : cases) {
        // A new record for each case, because Load_Lobby_Options writes the corrected mode and map
        // back into it. The session must end up with the same pair as the record, so both are
        // checked.
        SessionOptionsClass record;
        record.GameMode = c.mode;
        record.ScenIndex = c.map;
        Load_Lobby_Options(nullptr, &record);
        EXPECT_EQ(record.GameMode, c.want_mode) << c.mode << " " << c.map;
        EXPECT_EQ(record.ScenIndex, c.want_map) << c.mode << " " << c.map;
        ASSERT_NE(Session.GameMode, nullptr);
        EXPECT_EQ(Session.GameMode->ModeNumber, c.want_mode);
        EXPECT_EQ(Session.Options.ScenarioIndex, c.want_map);
    }
    Session.Scenarios.Clear();
    // Session.GameMode points at a registered mode that TearDown is about to free, so it is
    // cleared here, together with the options that name a map no longer listed.
    Session.GameMode = nullptr;
    Session.Options = GameOptionsType{};
    Fill_Slots();
}

// ---- Teams, starts and armies on a map ----

struct Modes : ::testing::Test {
    void SetUp() override {
        // The old world is cleared before the new rules are made, and everything after this builds
        // on Rule and Scen. A derived fixture therefore calls this first and adds its own types
        // afterwards.
        Clear_Rules_World();
        Rule = new RulesClass;
        Rule->Players = 8;
        Session.MaxPlayers = 4;
        delete Scen;
        Scen = new ScenarioClass;
        // A fixed seed makes the draws the same in every run, and a test can copy the generator to
        // foretell the engine's next draw.
        Scen->RandomNumber = Random2Class(0x1234);
        // The types enter HouseTypes as they are constructed, so the countries have the indexes 0
        // to 4 in this order. The first three can be played; 3 and 4 are made passive below.
        for (char const* name : {"Alpha", "Beta", "Gamma", "Neutral", "Special"}) new HouseTypeClass(name);
        HouseTypes[3]->MultiplayPassive = true;
        HouseTypes[4]->MultiplayPassive = true;
        Session.Options = GameOptionsType{};
        Session.GameMode = nullptr;
        ObserverHouse = nullptr;
        PlayerPtr = nullptr;
        tv2test::Make_Map(80, 80);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 78, 78));
        Session.Type = GAME_IPX;
        GameActive = true;
        ScenarioInit = 0;
        BuildLevel = 10;
    }
    void TearDown() override {
        // Deleting an object takes it off its global list, which is what ends the loops below.
        // Vehicles and infantry go before the houses they point to.
        GameActive = false;
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        // The players' list is only a list of pointers: deleting a node does not remove it, so the
        // list is cleared separately afterwards.
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        Session.Options = GameOptionsType{};
        Session.Type = GAME_NORMAL;
        Session.GameMode = nullptr;
        PlayerPtr = nullptr;
        ObserverHouse = nullptr;
        delete Scen;
        Scen = nullptr;
        Clear_Rules_World();
        Map.Free_Cells();
    }
    // A team of -1 makes the player an observer, and 0 leaves him without a team. The node belongs
    // to Session.Players from here on and is deleted by TearDown, or by a test that replaces its
    // players.
    static void Add_Player(char const* name, int country, int color, int team = 0) {
        auto* node = new NodeNameType;
        for (int i = 0; name[i] != 0 && i < NodeNameType::NAME_LENGTH; i++) node->Name[i] = WCHAR(name[i]);
        node->Country = country;
        node->Color = color;
        node->Team_Id = team;
        Session.Players.Add(node);
    }
    static void Computer(int slot, int country, int color) {
        Session.Options.AICountries[slot] = country;
        Session.Options.AIColors[slot] = color;
        // The count follows the last slot written, so computers are added from slot 0 upward.
        // Writing slot 1 and then slot 0 would leave a count of 1 and lose the second computer.
        Session.Options.AIPlayers = slot + 1;
    }
    // Six start waypoints at known cells.
    static DynamicVectorClass<Cell> Six_Starts() {
        short const cells[6][2] = {{10, 10}, {60, 10}, {10, 60}, {60, 60}, {35, 35}, {35, 12}};
        // Waypoint i and entry i of the returned list are the same cell, so an index into the list
        // also names the start's waypoint.
        for (int i = 0; i < 6; i++) Scen->Set_Waypoint(i, Cell(cells[i][0], cells[i][1]));
        DynamicVectorClass<Cell> list;
        for (auto const& c : cells) list.Add(Cell(c[0], c[1]));
        return list;
    }
    static Cell Start_Of(HouseClass const* house) {
#if TV2_EDITION_QM
        return house->BaseCenter;
#else
        // The base edition keeps the centre as a coordinate with 256 units to a cell: an X of 2688
        // is cell 10. The expansion keeps the cell itself.
        return Cell(short(house->BaseCenter.X / 256), short(house->BaseCenter.Y / 256));
#endif
    }
    MultiplayerBattle battle{"GUI:Battle", "GUI:BattleDesc", "", "standard", true, 1};
};

// Whole-cell distance sum, worked out apart from the engine's loop.
int Sum_To(DynamicVectorClass<Cell> const& cells, int j, std::vector<int> const& used) {
    int sum = 0;
    for (int k : used) {
        double const dx = cells[j].X - cells[k].X, dy = cells[j].Y - cells[k].Y;
        // Each distance is cut to a whole number before it is added, not the sum afterwards. From
        // (10,10) to (35,35) is 35.36 and counts as 35. The order of close candidates can depend
        // on this.
        sum += int(std::sqrt(dx * dx + dy * dy));
    }
    return sum;
}

TEST_F(Modes, TheFirstHouseStartsRandomlyAndEachNextFarthestFromTheTaken) {
    Add_Player("Ann", 0, 1);
    Computer(0, 1, 2);
    Computer(1, 2, 3);
    Assign_Houses();
    DynamicVectorClass<Cell> const cells = Six_Starts();
    // The oracle is a copy taken just before the first call, so its draw from 0 to 5 foretells the
    // engine's without moving the scenario's generator. It also fixes the range, one number for
    // each of the six starts.
    Random2Class oracle = Scen->RandomNumber;
    int const first = oracle(0, 5);
    bool taken[16] = {};
    for (int k = 0; k < 16; k++) taken[k] = false;
#if TV2_EDITION_QM
    // The expansion also keeps the owning house of each start; -1 marks a start that nobody has.
    for (int& owner : Scen->StartPositionHouses) owner = -1;
#endif
    Cell cell;
    battle.AssignStartingPositionsToHouse(cell, 0, cells, taken);
    EXPECT_EQ(cell, cells[first]);
    // The second: the farthest single entry; the third: the largest sum to both.
    std::vector<int> used = {first};
    for (int house = 1; house <= 2; house++) {
        int best = -1;
        for (int j = 0; j < 6; j++) {
            bool is_used = false;
            for (int u : used) is_used |= u == j;
            // The strict comparison keeps the lower entry when sums are equal. If entry 0 were
            // drawn first, entry 3 would follow at 70; entries 1 and 2 would then both sum to 100,
            // entry 5 to 79 and entry 4 to 70, and entry 1 would be taken.
            if (!is_used && (best < 0 || Sum_To(cells, j, used) > Sum_To(cells, best, used))) best = j;
        }
        battle.AssignStartingPositionsToHouse(cell, house, cells, taken);
        EXPECT_EQ(cell, cells[best]) << "house " << house;
        used.push_back(best);
#if TV2_EDITION_QM
        EXPECT_EQ(Scen->Start_Position_House(best), house);
#endif
    }
}

TEST_F(Modes, EqualSumsTakeTheLowerEntryAndTooFewStartsFallBack) {
    Add_Player("Ann", 0, 1);
    Computer(0, 1, 2);
    Computer(1, 2, 3);
    Assign_Houses();
    // Entry 1 taken; entries 0 and 2 lie at the same distance from it.
    DynamicVectorClass<Cell> cells;
    // The three cells lie on one row, 20 apart. With the middle one taken, both outer ones have a
    // sum of 20, so nothing but their order can decide; the second call then finds a single free
    // entry.
    cells.Add(Cell(10, 30));
    cells.Add(Cell(30, 30));
    cells.Add(Cell(50, 30));
    bool taken[16] = {};
    taken[1] = true;
#if TV2_EDITION_QM
    for (int& owner : Scen->StartPositionHouses) owner = -1;
    // The owner list has to agree with the taken flags: entry 1 is marked as held by house 0, a
    // house for which this test never asks a start.
    Scen->StartPositionHouses[1] = 0;
#endif
    Cell cell;
    battle.AssignStartingPositionsToHouse(cell, 1, cells, taken);
    EXPECT_EQ(cell, Cell(10, 30));
    battle.AssignStartingPositionsToHouse(cell, 2, cells, taken);
    EXPECT_EQ(cell, Cell(50, 30));
    // Nothing free: the house's own waypoint, the same answer every time.
    Scen->Set_Waypoint(3, Cell(22, 44));
    battle.AssignStartingPositionsToHouse(cell, 3, cells, taken);
    EXPECT_EQ(cell, Cell(22, 44));
}

TEST_F(Modes, AnObserverTakesARandomEntryAndTheNextHouseTheSame) {
    Add_Player("Ann", 0, 1, -1);
    Add_Player("Bob", 1, 2);
    Add_Player("Cyd", 2, 3);
    Assign_Houses();
    DynamicVectorClass<Cell> const cells = Six_Starts();
    int ann = -1, bob = -1, cyd = -1;
    for (int i = 0; i < Houses.Count(); i++) {
        // The houses are looked up by name, so the test does not rest on the order in which
        // Assign_Houses made them.
        std::string const name = Narrow(Houses[i]->UINameText);
        if (name == "Ann") ann = i;
        if (name == "Bob") bob = i;
        if (name == "Cyd") cyd = i;
    }
    ASSERT_GE(ann, 0);
    EXPECT_TRUE(Is_Start_Observer(ann));
    EXPECT_FALSE(Is_Start_Observer(bob));
    // Copied after Assign_Houses, so any draws made while creating the houses are already behind
    // it.
    Random2Class oracle = Scen->RandomNumber;
    int const drawn = oracle(0, 5);
    bool taken[16] = {};
#if TV2_EDITION_QM
    for (int& owner : Scen->StartPositionHouses) owner = -1;
#endif
    Cell first, second, third;
    battle.AssignStartingPositionsToHouse(first, ann, cells, taken);
    battle.AssignStartingPositionsToHouse(second, bob, cells, taken);
    EXPECT_EQ(first, cells[drawn]);
    EXPECT_EQ(second, cells[drawn]) << "the house after the observer starts on its cell";
    // The observer's start is not used up by the observer but by Bob, who shares it. Cyd is the
    // first who must go elsewhere.
    battle.AssignStartingPositionsToHouse(third, cyd, cells, taken);
    EXPECT_NE(third, cells[drawn]);
}

TEST_F(Modes, TheTeamsOfABattleAndOfASiege) {
    Add_Player("Ann", 0, 1);
    Add_Player("Bob", 1, 2);
    EXPECT_NE(battle.GetTeam(-1), nullptr);
    EXPECT_EQ(battle.GetTeam(-1)->TeamNumber, -1);
    EXPECT_EQ(battle.GetTeam(0), nullptr) << "teams are -1 and 1 to the player count";
    ASSERT_NE(battle.GetTeam(4), nullptr);
    EXPECT_EQ(Narrow(battle.GetTeam(3)->Name.get()), "3");
    EXPECT_EQ(battle.GetTeam(5), nullptr);
    // The argument is the player's index in Session.Players, not a team number. Index 1 is Bob,
    // who moves to team 2; index 2 would be a third player, and the call refuses it.
    EXPECT_TRUE(battle.GetTeam(2)->SetPlayerTeam(1));
    EXPECT_EQ(Session.Players[1]->Team_Id, 2);
    EXPECT_FALSE(battle.GetTeam(2)->SetPlayerTeam(2)) << "no third player";
    EXPECT_EQ(battle.GetTeam(2)->CountMembers(), 1);

    MultiplayerSiege siege("GUI:Siege", "GUI:SiegeDesc", "", "siege", false, 3);
    MultiplayerTeam* defender = siege.GetTeam(1);
    ASSERT_NE(defender, nullptr);
    Session.Players[0]->Team_Id = 1;
#if TV2_EDITION_QM
    // The expansion lets a second player pick the defender's team. Two defenders are then refused
    // when the game is about to start, as the {1, 1, 2} case of the next test shows.
    EXPECT_TRUE(defender->IsTeamIncluded(1));
#else
    EXPECT_FALSE(defender->IsTeamIncluded(1)) << "another player already defends";
    EXPECT_TRUE(defender->IsTeamIncluded(0)) << "the defender himself";
#endif
}

struct SiegeCase {
    std::vector<int> teams;
    char const* refusal; // null: it starts
};

TEST_F(Modes, TheSiegeStartsWithOneDefenderAndAttackers) {
    MultiplayerSiege siege("GUI:Siege", "GUI:SiegeDesc", "", "siege", false, 3);
    // Team 1 defends and team 2 attacks. A player on team 0 is tolerated but is no attacker: {1,
    // 0, 2} starts, while {1, 0} lacks attackers. The observer's -1 and the number 3 are refused
    // as illegal even though a defender and an attacker are present.
    SiegeCase const cases[] = {
        {{1, 2, 2}, nullptr},          {{1, 0, 2}, nullptr},
        {{2, 2}, "MP:NoDefender"},     {{1, 1, 2}, "MP:OnlyOneBeseiged"},
        {{1, 0}, "MP:NoAttackers"},    {{1, -1, 2}, "MP:IllegalTeam"},
        {{3, 1, 2}, "MP:IllegalTeam"}, {{}, "MP:NoDefender"},
    };
    for (SiegeCase const& c : cases) {
        // Add_Player only appends, so the players of the case before are deleted first.
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        for (int team : c.teams) Add_Player("P", 0, 1, team);
        WideWstring reason;
        bool const started = siege.CheckStartConditions(reason);
        EXPECT_EQ(started, c.refusal == nullptr) << testing::PrintToString(c.teams);
        if (c.refusal != nullptr) {
            // The refusal reaches the lobby as loaded text, so the expected label goes through the
            // string table as well before the two are compared.
            EXPECT_EQ(Narrow(reason.get()), Narrow(StringTable::LoadString(c.refusal))) << c.refusal;
        }
    }
    for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
    Session.Players.Clear();
    for (int i = 0; i < 4; i++) Add_Player("P", 0, 1);
    // All four players come in on team 0. The assignment makes the first the defender and the rest
    // attackers, a line-up that the check above accepts.
    siege.AssignTeams();
    std::vector<int> teams;
    for (int i = 0; i < 4; i++) teams.push_back(Session.Players[i]->Team_Id);
    EXPECT_EQ(teams, (std::vector<int>{1, 2, 2, 2}));
}

TEST_F(Modes, FreeForAllAndTheUnholyAlliance) {
    FreeForAll free_for_all("GUI:FFA", "GUI:FFADesc", "", "standard", true, 4);
    Add_Player("A", 0, 1, 3);
    Add_Player("B", 0, 2, -1);
    Add_Player("C", 0, 3, 5);
    WideWstring reason;
    // In this mode the check also writes the teams: every player but the observer gets his own
    // index as his team. A's 3 becomes 0 and C's 5 becomes 2, while B keeps -1, so no two players
    // can share a team.
    EXPECT_TRUE(free_for_all.CheckStartConditions(reason));
    EXPECT_EQ(Session.Players[0]->Team_Id, 0);
    EXPECT_EQ(Session.Players[1]->Team_Id, -1);
    EXPECT_EQ(Session.Players[2]->Team_Id, 2);

    UnholyAlliance unholy("GUI:Unholy", "GUI:UnholyDesc", "", "standard", true, 5);
    Session.Options.Bases = false;
    EXPECT_FALSE(unholy.CheckStartConditions(reason));
    // Assigning the teams also switches the bases on, which is why the same check that has just
    // refused now passes.
    EXPECT_TRUE(unholy.AssignTeamsAtStart());
    EXPECT_TRUE(Session.Options.Bases);
    EXPECT_TRUE(unholy.CheckStartConditions(reason));
}

// Five starting vehicle types of known costs, one base unit, every country may own them. (The
// suite's world has no walking locomotor, so no infantry is placed: with no infantry type the
// whole budget goes on vehicles.)
struct Armies : Modes {
    void SetUp() override {
        // Comes first because it clears the rules' world and makes a new Rule; types made before
        // it would be lost.
        Modes::SetUp();
        int const costs[5] = {100, 200, 300, 400, 600};
        char const* const names[5] = {"V1", "V2", "V3", "V4", "V6"};
        for (int i = 0; i < 5; i++) {
            UnitTypeClass* type = UnitTypeClass::Find_Or_Make(names[i]);
            type->Cost = costs[i];
            type->Strength = 100;
            type->AllowedToStartInMultiplayer = true;
            // Ownership is a mask with one bit for each country, so -1, with all bits set, lets
            // every country have the type.
            type->Owner = -1;
            type->TechLevel = 1;
        }
        base = UnitTypeClass::Find_Or_Make("BASEVAN");
        base->Cost = 3000;
        base->Strength = 500;
        base->AllowedToStartInMultiplayer = true;
        base->Owner = -1;
        // The same type may start in multiplayer and is a base unit. The expected budget further
        // down counts only the five V types, so a base unit must stay out of the army's average.
        Rule->BaseUnit.Add(base);
    }
    int Cost_Of(HouseClass const* house) const {
        int sum = 0;
        for (int i = 0; i < Units.Count(); i++)
            if (Units[i]->House == house && Units[i]->Class != base) sum += Units[i]->Class->Raw_Cost();
        for (int i = 0; i < Infantry.Count(); i++)
            if (Infantry[i]->House == house) sum += Infantry[i]->Class->Raw_Cost();
        return sum;
    }
    // The battle's start step of the edition, every start free.
    void Place_Starts() {
#if TV2_EDITION_QM
        for (int& owner : Scen->StartPositionHouses) owner = -1;
        battle.StartingPositionsToHouseBaseCells2(true);
#else
        battle.StartingPositionsToHouseBaseCells(true);
#endif
    }
    // Every house on its start with its base units and no army.
    void Base_Units_Only() {
        Six_Starts();
        // A unit count of zero gives a budget of nothing, which leaves the base units as the only
        // objects made. The houses must exist before this call, as the start step gives them their
        // cells.
        Session.Options.UnitCount = 0;
        Session.Options.Bases = true;
        Place_Starts();
    }
    UnitTypeClass* base = nullptr;
};

TEST_F(Armies, EveryHouseGetsItsBaseUnitAndAnArmyOfTheBudget) {
    Add_Player("Ann", 0, 1);
    Computer(0, 1, 2);
    Assign_Houses();
    // The house's level must reach a type's TechLevel, which is 1 for the five vehicles; at level
    // 0 a house would have nothing to choose from.
    for (int i = 0; i < Houses.Count(); i++) Houses[i]->Static.TechLevel = 10;
    Six_Starts();
    Session.Options.UnitCount = 10;
    Session.Options.Bases = true;
    Session.GameMode = &battle;
    Place_Starts();
    int const before0 = Houses[0]->Available_Money();
    ASSERT_TRUE(battle.Create_Starting_Objects());
    // (1600 + 2) / 5 = 320 a type, ten units: 3200 each; the last pick may overspend, nothing is
    // refunded then.
    for (int h = 0; h < 2; h++) {
        int bases = 0;
        for (int i = 0; i < Units.Count(); i++)
            bases += Units[i]->House == Houses[h] && Units[i]->Class == base;
        EXPECT_EQ(bases, 1) << h;
        // Buying goes on until the budget is used, so the sum is at least 3200. The last pick can
        // overshoot by less than the dearest type costs: with 3100 spent, a 600 vehicle ends at
        // 3700, still under 3800.
        EXPECT_GE(Cost_Of(Houses[h]), 3200) << h;
        EXPECT_LT(Cost_Of(Houses[h]), 3200 + 600) << h;
        // Starting objects must not count as built, or the score table would begin with them.
        for (int kind = 0; kind < 4; kind++)
            EXPECT_EQ(Houses[h]->Statistics[kind].Get_Unit_Total(), 0) << kind;
    }
    EXPECT_EQ(Houses[0]->Available_Money(), before0);
    // Houses 0 and 1 are Ann and the computer; the passive houses come after them, so house 2 is
    // the first of these.
    EXPECT_EQ(Houses[2]->Class, HouseTypes[3]);
    for (int i = 0; i < Units.Count(); i++) EXPECT_NE(Units[i]->House, Houses[2]) << "the passive house";
    EXPECT_NE(Start_Of(Houses[0]), Start_Of(Houses[1]));
}

TEST_F(Armies, NoUnitCountGivesOnlyTheBaseUnitsAndObserversGetNothing) {
    Add_Player("Ann", 0, 1);
    Add_Player("Bob", 1, 2, -1);
    Assign_Houses();
    Base_Units_Only();
    ASSERT_TRUE(battle.Create_Starting_Objects());
    // One vehicle for two players: Bob's team of -1 makes him an observer, and he gets not even a
    // base unit.
    ASSERT_EQ(Units.Count(), 1);
    EXPECT_EQ(Units[0]->Class, base);
    EXPECT_EQ(Narrow(Units[0]->House->UINameText), "Ann");
    EXPECT_EQ(Infantry.Count(), 0);
}

// An observer without a country has a house without a type: the start step passes it by name
// ("no country") and the player still takes one of the six starts.
TEST_F(Armies, AnObserverWithoutACountryLeavesTheStartsToThePlayer) {
    Add_Player("Ann", 0, 1);
    Add_Player("Bob", -3, 2, -1);
    Assign_Houses();
    DynamicVectorClass<Cell> const cells = Six_Starts();
    // The start step reports the missing type on stderr. The text is captured and dropped, which
    // keeps it out of the test's output; what counts is that the step gets past that house.
    testing::internal::CaptureStderr();
    Place_Starts();
    testing::internal::GetCapturedStderr();
    bool ann_started = false;
    for (int i = 0; i < Houses.Count(); i++) {
        if (Narrow(Houses[i]->UINameText) != "Ann") continue;
        for (int c = 0; c < cells.Count(); c++) ann_started = ann_started || Start_Of(Houses[i]) == cells[c];
    }
    EXPECT_TRUE(ann_started);
}

TEST_F(Armies, AHouseWithNoTypeToStartWithStopsTheCreation) {
    Add_Player("Ann", 0, 1);
    Computer(0, 1, 2);
    Assign_Houses();
    Six_Starts();
    Session.Options.UnitCount = 3;
    // The first house's level allows no type; the second would have them all.
    Houses[0]->Static.TechLevel = 0;
    Houses[1]->Static.TechLevel = 10;
    Place_Starts();
    // Read after the start step and just before the creation, so a change could only come from the
    // creation itself.
    int const money = Houses[1]->Available_Money();
    EXPECT_FALSE(battle.Create_Starting_Objects());
    EXPECT_EQ(Units.Count() + Infantry.Count(), 0) << "the houses after it get nothing";
    EXPECT_EQ(Houses[1]->Available_Money(), money);
}

// The siege's defender (team 1) starts with the first construction building it may have in
// place of a base unit; an attacker with its base unit.
TEST_F(Armies, TheSiegeDefenderStartsWithAConstructionBuilding) {
    BuildingTypeClass* yard = BuildingTypeClass::Find_Or_Make("SYARD");
    // The foundation belongs to the art INI and the strength to the rules text. The art is loaded
    // first, so that it is there when Read_INI runs.
    Load_Rules_Text(ArtINI, "[SYARD]\r\nFoundation=2x2\r\n");
    HXINIClass ini;
    Load_Rules_Text(ini, "[SYARD]\r\nStrength=1000\r\n");
    ASSERT_TRUE(yard->Read_INI(ini));
    tv2test::Clear_Land();
    yard->Owner = -1;
    yard->RequiredHouses = -1;
    yard->ForbiddenHouses = -1;
    yard->TechLevel = 1;
    yard->Prerequisite.Clear();
    Rule->BuildConst.Clear();
    Rule->BuildConst.Add(yard);
    Add_Player("Ann", 0, 1, 1);
    Add_Player("Bob", 1, 2, 2);
    Assign_Houses();
    // Player h is tied to house h by hand. The checks below rely on this: house 0 is Ann on team
    // 1, the defender, and house 1 is Bob on team 2.
    for (int h = 0; h < Session.Players.Count(); h++) Session.Players[h]->HouseIndex = h;
    Base_Units_Only();
    MultiplayerSiege siege("GUI:Siege", "GUI:SiegeDesc", "", "siege", false, 3);
    ASSERT_TRUE(siege.Create_Starting_Objects());
    ASSERT_EQ(Buildings.Count(), 1);
    EXPECT_EQ(Buildings[0]->House, Houses[0]);
    EXPECT_EQ(Buildings[0]->Class, yard);
    ASSERT_EQ(Units.Count(), 1);
    EXPECT_EQ(Units[0]->House, Houses[1]);
    EXPECT_EQ(Units[0]->Class, base);
    // The fixture's TearDown deletes vehicles, infantry and houses but no buildings, so the yard
    // has to go here, while its house still exists. It is taken off the map before it is deleted,
    // with ScenarioInit at 0 for that time and restored afterwards.
    int const was = ScenarioInit;
    ScenarioInit = 0;
    while (Buildings.Count() > 0) {
        Buildings[0]->Limbo();
        delete Buildings[0];
    }
    ScenarioInit = was;
}

#if TV2_EDITION_QM
// The expansion's unholy alliance gives every house a vehicle of each base unit type; the first
// type's stands three cells right and down of the base centre when that cell is free.
TEST_F(Armies, TheUnholyAllianceGivesEveryBaseUnitType) {
    UnitTypeClass* second = UnitTypeClass::Find_Or_Make("BASEVAN2");
    UnitTypeClass* third = UnitTypeClass::Find_Or_Make("BASEVAN3");
    for (UnitTypeClass* type : {second, third}) {
        type->Cost = 3000;
        type->Strength = 500;
        type->Owner = -1;
        // The fixture has already put the first base unit on the list, so it now holds three
        // types, and base stays the first.
        Rule->BaseUnit.Add(type);
    }
    Add_Player("Ann", 0, 1);
    Assign_Houses();
    Base_Units_Only();
    UnholyAlliance unholy("GUI:Unholy", "GUI:UnholyDesc", "", "standard", true, 5);
    ASSERT_TRUE(unholy.Create_Starting_Objects());
    ASSERT_EQ(Units.Count(), 3);
    Cell const centre = Start_Of(Houses[0]);
    for (UnitTypeClass const* type :
         {static_cast<UnitTypeClass const*>(base), static_cast<UnitTypeClass const*>(second),
          static_cast<UnitTypeClass const*>(third)}) {
        int found = 0;
        for (int i = 0; i < Units.Count(); i++) {
            if (Units[i]->Class != type) continue;
            found++;
            EXPECT_EQ(Units[i]->House, Houses[0]);
            Coord const at = Units[i]->Center_Coord();
            if (type == base) {
                // Coordinates have 256 units to a cell. With the base centre at cell (10,10), the
                // first type must stand in cell (13,13). The other two types are checked for their
                // number and owner, not for their place.
                EXPECT_EQ(at.X / 256, centre.X + 3);
                EXPECT_EQ(at.Y / 256, centre.Y + 3);
            }
        }
        EXPECT_EQ(found, 1) << type->IDName;
    }
}

// The online match's starts: humans first (a random point, then the one nearest it), then the
// computers (one of the two left at random, then the last); passive houses none.
TEST_F(Modes, AnOnlineMatchPlacesHumansNearTogetherAndComputersOnTheRest) {
    short const cells[4][2] = {{10, 10}, {14, 10}, {60, 60}, {60, 20}};
    for (int i = 0; i < 4; i++) Scen->Set_Waypoint(i, Cell(cells[i][0], cells[i][1]));
    Add_Player("Ann", 0, 1);
    Add_Player("Bob", 1, 2);
    Computer(0, 2, 3);
    Computer(1, 2, 4);
    Assign_Houses();
    for (int h = 0; h < 4; h++) ASSERT_EQ(Houses[h]->IsHuman, h < 2) << h;
    for (int& owner : Scen->StartPositionHouses) owner = -1;
    // The copy follows the engine through the whole match: one draw from 0 to 3 for the first
    // human, then one from 0 to 1 for the first computer. A draw made anywhere between them would
    // put the two out of step.
    Random2Class copy = Scen->RandomNumber;
    int const first = copy(0, 3);
    Assign_Starting_Points(true);
    // Finds the start that a house owns, or -1 if it has none, which is the answer expected of the
    // passive houses.
    auto point_of = [&](int house) {
        for (int k = 0; k < 4; k++)
            if (Scen->Start_Position_House(k) == house) return k;
        return -1;
    };
    EXPECT_EQ(point_of(0), first);
    // The nearest to each point: 0 and 1 are 4 apart, 3 is nearer 1 than 2 is.
    int const nearest[4] = {1, 0, 3, 1};
    EXPECT_EQ(point_of(1), nearest[first]);
    std::vector<int> left;
    for (int k = 0; k < 4; k++)
        if (k != first && k != nearest[first]) left.push_back(k);
    int const r = copy(0, 1);
    // The draw picks one of the two starts left. With r at 0 the first computer takes the lower
    // one and the second computer the higher; with r at 1 it is the other way round.
    EXPECT_EQ(point_of(2), left[size_t(r)]);
    EXPECT_EQ(point_of(3), left[size_t(1 - r)]);
    for (int h = 4; h < Houses.Count(); h++) EXPECT_EQ(point_of(h), -1) << "passive house " << h;
    for (int h = 0; h < 4; h++) {
        int const k = point_of(h);
        ASSERT_GE(k, 0);
        EXPECT_EQ(Start_Of(Houses[h]), Cell(cells[k][0], cells[k][1])) << h;
    }
}
#endif

// Mega-wealth shows the whole map at the game's start.
TEST_F(Modes, MegaWealthRevealsTheMap) {
    Add_Player("Ann", 0, 1);
    Assign_Houses();
    // The reveal is for the local player's house, so PlayerPtr is set by hand. The flag is first
    // checked to be off, since the test would prove nothing if the map began revealed.
    PlayerPtr = Houses[0];
    ASSERT_FALSE(PlayerPtr->MapRevealed);
    Megawealth mega("GUI:Mega", "GUI:MegaDesc", "", "standard", true, 9);
    EXPECT_TRUE(mega.OnGameStart());
    EXPECT_TRUE(PlayerPtr->MapRevealed);
}

// The score table's title names the kind of game, with the count of games played.
TEST_F(Modes, TheScoreTableIsTitledForSkirmishAndForANetworkGame) {
    Add_Player("Ann", 0, 1);
    Computer(0, 1, 2);
    Assign_Houses();
    Session.GamesPlayed = 3;
    for (GameType type : {GAME_SKIRMISH, GAME_IPX}) {
        Session.Type = type;
        // The table's title is read from what Present writes to stderr, so the capture surrounds
        // that one call.
        testing::internal::CaptureStderr();
        MPScoreScreen::Present();
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(type == GAME_SKIRMISH ? "score: GUI:SkirmishScore, game 3,"
                                                 : "score: GUI:MultiplayerScore, game 3,"),
                  std::string::npos)
            << log;
    }
    // The fixture's TearDown restores the session type but not this count, so it is put back here.
    Session.GamesPlayed = 0;
}

// ---- The armies against starting_units_model.py ----

// Houses whose start takes no object; when set, placements elsewhere always succeed without
// drawing, so that the model follows the budget and the picks alone.
bool ModelPlacement = false;
std::vector<HouseClass const*> BlockedHouses;

} // namespace

extern "C" bool __real__Z17Scan_Place_ObjectP11ObjectClassRK4Celli(ObjectClass*, Cell const&, int);
extern "C" bool __wrap__Z17Scan_Place_ObjectP11ObjectClassRK4Celli(ObjectClass* object, Cell const& cell,
                                                                   int radius) {
    if (!ModelPlacement) return __real__Z17Scan_Place_ObjectP11ObjectClassRK4Celli(object, cell, radius);
    // A successful answer here does not put the object on the map. The model tests therefore look
    // at the lists of vehicles and infantry and at their houses, never at cells. A null object
    // still fails.
    auto const* techno = dynamic_cast<TechnoClass const*>(object);
    for (HouseClass const* house : BlockedHouses)
        if (techno != nullptr && techno->House == house) return false;
    return object != nullptr;
}

namespace {

std::vector<std::string> Words(std::string const& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string Joined(std::vector<std::string> const& names) {
    // A dash stands for an empty list because the lines are split at white space: an empty field
    // would vanish and shift the columns after it.
    if (names.empty()) return "-";
    std::string out;
    for (std::string const& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
}

struct ArmiesModel : Modes {
    void TearDown() override {
        // Play can be left early by a failed assertion with the switch still on, so it is turned
        // off here too. The blocked houses are forgotten before the base fixture deletes them.
        ModelPlacement = false;
        BlockedHouses.clear();
        Modes::TearDown();
    }
    // One world of the model: its lines up to "end"; failures name the world's seed.
    void Play(std::vector<std::vector<std::string>> const& world) {
        // After its first word the head line holds the seed, the build level, the unit count, the
        // bases flag and the veterans flag. The seed is used last, once the world stands.
        std::vector<std::string> const& head = world[0];
        unsigned const seed = unsigned(std::stoul(head[1]));
        SCOPED_TRACE("world " + head[1]);
        BuildLevel = std::stoi(head[2]);
        Session.Options.UnitCount = std::stoi(head[3]);
        Session.Options.Bases = head[4] == "1";
        Scen->Special.IsInitialVeteran = head[5] == "1";
        base = UnitTypeClass::Find_Or_Make("BASEVAN");
        base->Cost = 2000;
        base->Strength = 500;
        base->AllowedToStartInMultiplayer = true;
        base->Owner = -1;
        Rule->BaseUnit.Add(base);
        BlockedHouses.clear();
        std::vector<std::vector<std::string>> houses, served;
        std::string result, next;
        for (size_t i = 1; i < world.size(); i++) {
            std::vector<std::string> const& w = world[i];
            // The fields are the name, the cost, the level, the owner mask and whether the type
            // may start in multiplayer. The infantry type is not stored anywhere here: it enters
            // the engine's list as it is constructed.
            if (w[0] == "vehicle" || w[0] == "infantry") {
                TechnoTypeClass* type =
                    w[0] == "vehicle"
                        ? static_cast<TechnoTypeClass*>(UnitTypeClass::Find_Or_Make(w[1].c_str()))
                        : new InfantryTypeClass(w[1].c_str());
                type->Cost = std::stoi(w[2]);
                type->Strength = 100;
                type->TechLevel = std::stoi(w[3]);
                type->Owner = std::stoi(w[4]);
                type->AllowedToStartInMultiplayer = w[5] == "1";
            } else if (w[0] == "house") {
                houses.push_back(w);
            } else if (w[0] == "served") {
                served.push_back(w);
            } else if (w[0] == "result") {
                result = w[1];
            } else if (w[0] == "next") {
                next = w[1];
            }
        }
        for (size_t h = 0; h < houses.size(); h++) {
            int const country = std::stoi(houses[h][1]);
            // The first house is the human player and the one house that can be an observer. The
            // rest become computers, house h in slot h - 1, so the slots are filled from 0 upward
            // without gaps.
            if (h == 0)
                Add_Player("Ann", country, 1, houses[h][3] == "1" ? -1 : 0);
            else
                Computer(int(h) - 1, country, int(h) + 1);
        }
        // A blocked house's country may own no base unit: its base fails before it is made.
        for (size_t h = 0; h < houses.size(); h++)
            if (houses[h][4] == "1") base->Owner &= ~(1 << std::stoi(houses[h][1]));
        // The houses exist only from here on, so the levels, the blocked list and the money are
        // set after this call. The start step below needs them too.
        Assign_Houses();
        Six_Starts();
#if TV2_EDITION_QM
        for (int& owner : Scen->StartPositionHouses) owner = -1;
        battle.StartingPositionsToHouseBaseCells2(true);
#else
        battle.StartingPositionsToHouseBaseCells(true);
#endif
        std::vector<int> money;
        for (size_t h = 0; h < houses.size(); h++) {
            // The lines of the model are matched to the houses by position; this stops the world
            // at once if the engine made them in another order.
            ASSERT_EQ(Houses[int(h)]->Class->CountryIndex, std::stoi(houses[h][1]));
            Houses[int(h)]->Static.TechLevel = std::stoi(houses[h][2]);
            if (houses[h][4] == "1") BlockedHouses.push_back(Houses[int(h)]);
            money.push_back(Houses[int(h)]->Available_Money());
        }
        ModelPlacement = true;
        // The start step above makes draws of its own. Seeding after it, right before the
        // creation, lets the engine and the model begin from the same state.
        Scen->RandomNumber = Random2Class(seed);
        bool const ok = battle.Create_Starting_Objects();
        ModelPlacement = false;
        EXPECT_EQ(ok ? "ok" : "failed", result);
        // One more draw after the creation must equal the model's next one. An extra or a missing
        // draw shows here even when the armies happen to agree.
        EXPECT_EQ(std::to_string(unsigned(Scen->RandomNumber())), next) << "the generator's draws";

        std::vector<std::string> got;
        for (size_t h = 0; h < houses.size(); h++) {
            HouseClass const* house = Houses[int(h)];
            std::vector<std::string> vehicles, infantry;
            int bases = 0;
            for (int i = 0; i < Units.Count(); i++) {
                if (Units[i]->House != house) continue;
                if (Units[i]->Class == base) {
                    bases++;
                    continue;
                }
                vehicles.push_back(Units[i]->Class->IDName);
                EXPECT_EQ(Units[i]->Is_Elite(), Scen->Special.IsInitialVeteran);
                // Vehicles of the human house stand on guard, those of the computers guard their
                // area.
                EXPECT_EQ(Units[i]->Get_Mission(), h == 0 ? MISSION_GUARD : MISSION_GUARD_AREA);
            }
            for (int i = 0; i < Infantry.Count(); i++) {
                if (Infantry[i]->House != house) continue;
                infantry.push_back(Infantry[i]->Class->IDName);
                EXPECT_EQ(Infantry[i]->Is_Elite(), Scen->Special.IsInitialVeteran);
            }
            int const refund = house->Available_Money() - money[h];
            // A house counts as served if it has any object or if its money has changed, so a
            // house that got only a refund is still listed.
            bool const is_served = bases + vehicles.size() + infantry.size() > 0 || refund != 0;
            if (!is_served) continue;
            // Written in the model's own format so that whole lines can be compared. House 0 with
            // one base unit, vehicles A and B, no infantry and 40 paid back reads "served 0 1 A,B
            // - 40".
            got.push_back("served " + std::to_string(h) + " " + std::to_string(bases) + " " +
                          Joined(vehicles) + " " + Joined(infantry) + " " + std::to_string(refund));
        }
        std::vector<std::string> want;
        for (auto const& w : served) {
            // A served house with nothing to show (no base, no army, no refund) leaves no trace.
            if (w[2] == "0" && w[3] == "-" && w[4] == "-" && w[5] == "0") continue;
            std::string line;
            for (std::string const& word : w) line += (line.empty() ? "" : " ") + word;
            want.push_back(line);
        }
        EXPECT_EQ(got, want);
    }
    UnitTypeClass* base = nullptr;
};

TEST_F(ArmiesModel, TypesAndRefundsOfFiveHundredSeededHousesEqualTheModel) {
    tv2test::ChildResult const model =
        tv2test::run_child({"/usr/bin/python3", STARTING_UNITS_MODEL, "1", "500"});
    // Without a clean exit there is nothing to compare with; the start of the child's output is
    // shown to tell why.
    ASSERT_EQ(model.status, 0) << model.output.substr(0, 2000);
    std::istringstream lines(model.output);
    std::vector<std::vector<std::string>> world;
    int worlds = 0;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        if (words[0] != "end") {
            world.push_back(words);
            continue;
        }
        ASSERT_FALSE(world.empty());
        // googletest has already set the fixture up for the first world. From the second on it is
        // torn down and built again by hand, through the base fixture's own methods, so that no
        // type or house carries over.
        if (worlds > 0) {
            Modes::TearDown();
            Modes::SetUp();
        }
        Play(world);
        world.clear();
        worlds++;
        // A failed assertion in Play returns from Play alone, so the loop has to ask for it and
        // stop here itself.
        if (HasFatalFailure()) return;
    }
    // Guards against a model that ends well but prints little or nothing, in which case the loop
    // would pass without testing.
    EXPECT_GT(worlds, 100);
}

// A vehicle of 360 and a soldier of 440: budget 400 a house. The vehicle leaves 40, which still
// buys the soldier; the house ends at -400 and gets no refund. Lists of one type draw no pick, so
// the generator has moved by each object's own draw as it is made and the closing draw alone.
TEST_F(ArmiesModel, FortyLeftBuysOnceMoreAndOnlyTheClosingDrawIsTaken) {
    UnitTypeClass* tank = UnitTypeClass::Find_Or_Make("T360");
    InfantryTypeClass* man = new InfantryTypeClass("M440");
    for (TechnoTypeClass* type : {static_cast<TechnoTypeClass*>(tank), static_cast<TechnoTypeClass*>(man)}) {
        type->Strength = 100;
        type->AllowedToStartInMultiplayer = true;
        type->Owner = -1;
        type->TechLevel = 1;
    }
    tank->Cost = 360;
    man->Cost = 440;
    Add_Player("Ann", 0, 1);
    Computer(0, 1, 2);
    Assign_Houses();
    for (int h = 0; h < 2; h++) Houses[h]->Static.TechLevel = 10;
    Six_Starts();
#if TV2_EDITION_QM
    for (int& owner : Scen->StartPositionHouses) owner = -1;
    battle.StartingPositionsToHouseBaseCells2(true);
#else
    battle.StartingPositionsToHouseBaseCells(true);
#endif
    Session.Options.UnitCount = 1;
    Session.Options.Bases = false;
    int const money[2] = {Houses[0]->Available_Money(), Houses[1]->Available_Money()};
    Scen->RandomNumber = Random2Class(77);
    Random2Class oracle(77);
    // Four objects are made, a vehicle and a soldier for each of two houses, and each draws once.
    // The closing draw follows. If a list of one type also drew for its pick, the generators would
    // differ at the comparison below.
    for (int object = 0; object < 4; object++) oracle();
    oracle(0, 65535);
    ModelPlacement = true;
    ASSERT_TRUE(battle.Create_Starting_Objects());
    ModelPlacement = false;
    EXPECT_EQ(Scen->RandomNumber(), oracle());
    for (int h = 0; h < 2; h++) {
        int tanks = 0, men = 0;
        for (int i = 0; i < Units.Count(); i++) tanks += Units[i]->House == Houses[h];
        for (int i = 0; i < Infantry.Count(); i++) men += Infantry[i]->House == Houses[h];
        EXPECT_EQ(tanks, 1) << h;
        EXPECT_EQ(men, 1) << h;
        // By house, 400 less 360 leaves 40, and 40 less 440 leaves -400. Overspending is not
        // charged either, so the money must be just what it was.
        EXPECT_EQ(Houses[h]->Available_Money(), money[h]) << h;
    }
}

#if TV2_EDITION_QM
// The expansion runs the start step as the map is read and again just before the armies: once
// every house owns a start, the second run hands each the same cell and draws nothing.
TEST_F(Modes, ASecondStartRunGivesEveryHouseItsCellAgain) {
    Add_Player("Ann", 0, 1);
    Computer(0, 1, 2);
    Computer(1, 2, 3);
    Assign_Houses();
    Six_Starts();
    for (int& owner : Scen->StartPositionHouses) owner = -1;
    ASSERT_TRUE(battle.StartingPositionsToHouseBaseCells2(true));
    std::vector<Cell> first;
    for (int h = 0; h < 3; h++) first.push_back(Start_Of(Houses[h]));
    Random2Class const before = Scen->RandomNumber;
    // The cells are wiped first, so that the comparison can pass only if the second run writes
    // them again.
    for (int h = 0; h < 3; h++) Houses[h]->Set_Base_Spawn_Cell(Cell(0, 0));
    ASSERT_TRUE(battle.StartingPositionsToHouseBaseCells2(true));
    for (int h = 0; h < 3; h++) EXPECT_EQ(Start_Of(Houses[h]), first[h]) << h;
    // Both draws below are made from copies. If the second run had drawn anything, the two
    // generators would stand at different places and give different numbers.
    Random2Class after = Scen->RandomNumber, copy = before;
    EXPECT_EQ(after(), copy()) << "no draw";
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
}
#endif

// ---- The score table ----

TEST_F(Modes, ScoresOfWinnersAndLosersAndTheTimeFormat) {
    Add_Player("Ann", 0, 1);
    Computer(0, 1, 2);
    Assign_Houses();
    Houses[0]->Points = 0;
    Houses[0]->IsDefeated = true;
    Houses[1]->Points = 100;
    Houses[1]->IsDefeated = false;
    // The winner's score may vary from 200 to 250, so the tally is repeated to try the range more
    // than once. Wins must still read 1 in each round, which shows that a tally starts afresh and
    // does not add to the last one.
    for (int round = 0; round < 20; round++) {
        MPScoreScreen::MP_Tally_Scores();
        ASSERT_EQ(MPScoreScreen::ScoreCount, 2) << "the passive houses have no row";
        MPScoreScreen::Sort_Scores();
        EXPECT_GE(MPScoreScreen::Order[0]->Score[0], 200);
        EXPECT_LE(MPScoreScreen::Order[0]->Score[0], 250);
        EXPECT_EQ(MPScoreScreen::Order[1]->Score[0], 0);
        EXPECT_EQ(MPScoreScreen::Order[0]->Wins, 1);
    }
    // House 0 is now the observer's, which leaves the computer's row as the only one. The pointer
    // is cleared again before the rest of the test.
    ObserverHouse = Houses[0];
    MPScoreScreen::MP_Tally_Scores();
    EXPECT_EQ(MPScoreScreen::ScoreCount, 1) << "the observer has no row";
    ObserverHouse = nullptr;
    int h = 0, m = 0, s = 0;
    // 3723 seconds are 3600 + 2 * 60 + 3, thus 1:02:03. The second value, 360077, would be
    // 100:01:17; hours beyond 99 do not fit, and the whole time stops at 99:59:59.
    MPScoreScreen::Format_Time(3723, h, m, s);
    EXPECT_EQ((std::vector<int>{h, m, s}), (std::vector<int>{1, 2, 3}));
    MPScoreScreen::Format_Time(360000 + 77, h, m, s);
    EXPECT_EQ((std::vector<int>{h, m, s}), (std::vector<int>{99, 59, 59}));
}

TEST(Surrender, OkGivesUpAndCancelDoesNot) {
    // The box's answer is the number of the button: 0 is the first, OK, and 1 the second, Cancel.
    // Only 0 gives up, so a box that fails with -1 never surrenders the game.
    BoxAnswer = 0;
    EXPECT_TRUE(Surrender_Dialog(u"Give up?"));
    ASSERT_EQ(BoxShown.size(), 4u);
    EXPECT_EQ(BoxShown[0], "Give up?");
    EXPECT_EQ(BoxShown[1], Narrow(StringTable::LoadString("TXT_OK")));
    EXPECT_EQ(BoxShown[2], Narrow(StringTable::LoadString("TXT_CANCEL")));
    BoxAnswer = 1;
    EXPECT_FALSE(Surrender_Dialog(u"Give up?"));
    BoxAnswer = -1;
    EXPECT_FALSE(Surrender_Dialog(u"Give up?")) << "a box that could not be shown";
}

} // namespace
