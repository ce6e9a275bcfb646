// The colour and side choices: random asked for and drawn, the free colour, the observer, the same
// draws in two processes, the colours running out; the lobby's seats; the generated map's name; the
// host test; the session's summary.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/strtable.h"
#include "game/scenario.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace choices_test {

// The caller owns the entry. Country is written directly and its kind is left as constructed, so
// tests that want a random side set CountryKind to -2 themselves; the colour goes through
// Set_Color, which takes -2 as it is.
NodeNameType* Entry(char const* name, int country, int color) {
    auto* entry = new NodeNameType;
    for (int i = 0; name[i] != '\0' && i < NodeNameType::NAME_LENGTH; ++i) entry->Name[i] = WCHAR(name[i]);
    entry->Country = country;
    entry->Set_Color(color);
    return entry;
}

// Gives each test its own session and its own scenario with a fixed seed, so the draws do not
// depend on which tests ran before.
class Choices : public testing::Test {
protected:
    // The code under test draws from the global Scen, so the old pointer is kept aside and put
    // back in TearDown.
    void SetUp() override {
        saved_scen = Scen;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(4321);
        session = std::make_unique<SessionClass>();
    }
    // The entries are deleted through the list before it is cleared, as it holds bare pointers. A
    // test must therefore not leave a local or an already deleted entry in Players.
    void TearDown() override {
        for (int i = 0; i < session->Players.Count(); ++i) delete session->Players[i];
        session->Players.Clear();
        session.reset();
        delete Scen;
        Scen = saved_scen;
    }
    // Hands the new entry over to the session's list; TearDown or the test's own loop deletes it.
    void Add(char const* name, int country, int color) { session->Players.Add(Entry(name, country, color)); }

    ScenarioClass* saved_scen = nullptr;
    std::unique_ptr<SessionClass> session;
};

// A ChoicePair holds the value first and the kind second: kind -2 marks a random choice and -1 an
// explicit one. The same test follows a choice from asked for, to drawn, to replaced.
TEST_F(Choices, RandomAskedForIsStoredAndDrawnOnlyWithAPick) {
    // Without a pick the value stays 0 and only the kind says random, so the 0 must not be read as
    // colour 0.
    EXPECT_EQ(session->Set_Color(-2, false), 0);
    EXPECT_EQ(session->PrefColor, (ChoicePair{0, -2}));
    EXPECT_EQ(session->ColorIdx, 0);
    EXPECT_EQ(session->ColorIdxKind, -2);
    EXPECT_EQ(session->Chosen_Color(), -2);
    EXPECT_EQ(session->Set_Side(-2, false), 0);
    EXPECT_EQ(session->Side, (ChoicePair{0, -2}));
    EXPECT_EQ(session->House, (ChoicePair{0, -2}));
    EXPECT_EQ(session->Chosen_House(), -2);

    // Six players and a computer player hold seven colours: the pick can only be the eighth.
    for (int color = 0; color < 6; ++color) Add("p", 0, color == 3 ? 7 : color);
    // The players hold 0, 1, 2, 7, 4 and 5, because the fourth takes 7 instead of 3. With 6 taken
    // here, 3 is the one colour left, and the result is certain whatever the seed.
    session->Options.AIColors[5] = 6;
    EXPECT_EQ(session->Set_Color(-2, true), 3);
    EXPECT_EQ(session->PrefColor, (ChoicePair{3, -2}));
    // The drawn 3 is in the pair, yet the choice still reads as random.
    EXPECT_EQ(session->Chosen_Color(), -2);
    // An explicit colour is taken as given, even though the fifth player already holds 4, and the
    // kind turns to -1.
    EXPECT_EQ(session->Set_Color(4, true), 4);
    EXPECT_EQ(session->PrefColor, (ChoicePair{4, -1}));
    EXPECT_EQ(session->Chosen_Color(), 4);
    int const side = session->Set_Side(-2, true);
    // The side drawn is not pinned down; what matters is that House receives the same value and
    // keeps the kind -2.
    EXPECT_GE(side, 0);
    EXPECT_EQ(session->House, (ChoicePair{side, -2}));

    // A random colour counts as used once a value is in it, not while it is -1 or -2.
    EXPECT_FALSE(session->Is_Color_Used(-2));
    // Get_Color_Or_Random answers the value inside a random choice, and -2 only while that value
    // is -1. Get_Color goes by the kind, so it still answers -2 when 5 is in place.
    NodeNameType random_player;
    random_player.Set_Color(-2);
    EXPECT_EQ(random_player.Get_Color_Or_Random(), 0);
    random_player.Color = -1;
    EXPECT_EQ(random_player.Get_Color_Or_Random(), -2);
    random_player.Color = 5;
    EXPECT_EQ(random_player.Get_Color_Or_Random(), 5);
    EXPECT_EQ(random_player.Get_Color(), -2);
}

// Country -3 marks the observer. The colour 1 given here is replaced by 8, and the session's own
// colour index ends at 8 as well.
TEST_F(Choices, AnObserverGetsNoDrawsAndColourEight) {
    Add("watcher", -3, 1);
    // A copy of the whole generator. Comparing its bytes afterwards shows that not one number was
    // drawn, which a check of the results alone could not.
    Random2Class const before = Scen->RandomNumber;
    testing::internal::CaptureStderr();
    session->Assign_Random_Choices();
    std::string const said = testing::internal::GetCapturedStderr();
    NodeNameType const& watcher = *session->Players[0];
    EXPECT_EQ(watcher.Get_Country(), -3);
    EXPECT_EQ(watcher.CountryKind, -1);
    EXPECT_EQ(watcher.Color, 8);
    EXPECT_EQ(watcher.ColorKind, -1);
    EXPECT_EQ(session->ColorIdx, 8);
    EXPECT_EQ(std::memcmp(&before, &Scen->RandomNumber, sizeof before), 0);
    EXPECT_NE(said.find("Player 0, watcher: Side = -3, Color = 8\n"), std::string::npos) << said;
}

// Rules with four countries: a random side is one of them for a player and a computer player alike
// (the draws over the game's ten would name house types that do not exist).
TEST_F(Choices, RandomSidesStayAmongTheCountriesTheRulesGive) {
    // The pointers are not kept: a new house type enters the global HouseTypes by itself, and
    // Clear_Rules_World removes it at the end.
    for (char const* name : {"One", "Two", "Three", "Four"}) new HouseTypeClass(name);
    bool seen[4] = {};
    // Each round makes two picks, one for the player and one for the computer player. With four
    // equally likely countries, the chance that a given one is missed in 400 picks is 0.75 to the
    // power of 400, practically nil.
    for (int round = 0; round < 200; ++round) {
        Add("p", -1, round % 8);
        // Kind -2 with country -1 is a random side not yet drawn.
        session->Players[0]->CountryKind = -2;
        // Set again in every round, because the previous one left its drawn country here.
        session->Options.AICountries[0] = -2;
        testing::internal::CaptureStderr();
        session->Assign_Random_Choices();
        testing::internal::GetCapturedStderr();
        for (int country : {session->Players[0]->Country, session->Options.AICountries[0]}) {
            ASSERT_GE(country, 0);
            // The range is asserted before country is used as an index into seen.
            ASSERT_LT(country, 4) << "round " << round;
            seen[country] = true;
        }
        // The list must be empty again, so that the next round's player is once more Players[0].
        delete session->Players[0];
        session->Players.Clear();
    }
    for (bool one : seen) EXPECT_TRUE(one) << "every country is drawn in 200 rounds";
    // The types are global and would otherwise change the range of the side draws in later tests.
    Clear_Rules_World();
}

// Rules that list passive houses among the countries, as the demo's do (a neutral second and a
// special fourth): a random side is one a player may take, never a house that would sit out the
// game unbeaten.
TEST_F(Choices, RandomSidesSkipThePassiveCountries) {
    struct Country {
        char const* name;
        bool multiplay, passive;
    };
    // The order fixes the indices: Home 0, Folk 1, Rival 2 and Spare 3. The passive ones lie
    // between and after the playable ones, so neither a shorter range nor a fixed offset would
    // pass.
    for (Country const& c : {Country{"Home", true, false}, Country{"Folk", false, true},
                             Country{"Rival", true, false}, Country{"Spare", false, true}}) {
        auto* type = new HouseTypeClass(c.name);
        type->Multiplay = c.multiplay;
        type->MultiplayPassive = c.passive;
    }
    bool seen[4] = {};
    for (int round = 0; round < 200; ++round) {
        Add("p", -1, round % 8);
        session->Players[0]->CountryKind = -2;
        session->Options.AICountries[0] = -2;
        testing::internal::CaptureStderr();
        session->Assign_Random_Choices();
        testing::internal::GetCapturedStderr();
        for (int country : {session->Players[0]->Country, session->Options.AICountries[0]}) {
            // A draw that ignored the flags would hit 1 or 3 about half the time, so 200 rounds
            // would show it at once.
            ASSERT_TRUE(country == 0 || country == 2) << "round " << round << ": country " << country;
            seen[country] = true;
        }
        delete session->Players[0];
        session->Players.Clear();
    }
    // Guards against a draw that always answers the same playable country, which the check in the
    // loop would accept.
    EXPECT_TRUE(seen[0] && seen[2]) << "both playable countries are drawn in 200 rounds";
    Clear_Rules_World();
}

// Two processes that start from one seed resolve alike.
TEST_F(Choices, TheSameSeedResolvesAlikeInTwoProcesses) {
    tv2test::TempDir dir;
    // Builds the function a forked child runs. The child works on its own copy of the session and
    // the generator, so the parent stays untouched and the second child starts from exactly the
    // same state as the first.
    auto resolve = [this](std::string const& path) {
        return [this, path] {
            // Random and explicit choices are mixed: "one" has both random, "two" chose side 2,
            // "three" chose colour 4. The first computer slot draws both and the second only a
            // colour.
            Add("one", -1, -2);
            session->Players[0]->CountryKind = -2;
            Add("two", 2, -2);
            Add("three", -1, 4);
            session->Players[2]->CountryKind = -2;
            session->Options.AICountries[0] = -2;
            session->Options.AIColors[0] = -2;
            session->Options.AIColors[1] = -2;
            testing::internal::CaptureStderr();
            session->Assign_Random_Choices();
            testing::internal::GetCapturedStderr();
            std::FILE* file = std::fopen(path.c_str(), "w");
            // The nonzero value becomes the child's status, which the parent's assertion reports.
            if (file == nullptr) return 2;
            for (int i = 0; i < session->Players.Count(); ++i)
                std::fprintf(file, "%d %d %d %d\n", session->Players[i]->Country,
                             session->Players[i]->CountryKind, session->Players[i]->Color,
                             session->Players[i]->ColorKind);
            // All slots are written, the unused ones too, so a draw made for a slot that asked for
            // none would show.
            for (int i = 0; i < GameOptionsType::AI_SLOTS; ++i)
                std::fprintf(file, "%d %d\n", session->Options.AICountries[i], session->Options.AIColors[i]);
            std::fclose(file);
            return 0;
        };
    };
    std::string const first = dir.file("first"), second = dir.file("second");
    ASSERT_EQ(tv2test::run_forked(resolve(first)).status, 0);
    ASSERT_EQ(tv2test::run_forked(resolve(second)).status, 0);
    std::string const a = tv2test::read_file(first);
    EXPECT_EQ(a, tv2test::read_file(second));
    // Every random pick was made: no kind -2 is left, and the drawn colours differ from each other
    // and from the chosen 4.
    int country[3], country_kind[3], color[3], color_kind[3], ai_country[8], ai_color[8];
    // Walks through the text with sscanf: %n stores how many characters were read and is not
    // counted in the result, so a full player line answers 4 and moves the cursor by used.
    char const* cursor = a.c_str();
    int used = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(std::sscanf(cursor, "%d %d %d %d\n%n", &country[i], &country_kind[i], &color[i],
                              &color_kind[i], &used),
                  4);
        cursor += used;
        EXPECT_EQ(country_kind[i], -1);
        EXPECT_EQ(color_kind[i], -1);
        EXPECT_GE(country[i], 0);
        // This test creates no house types, so the side is drawn from the game's ten, 0 to 9.
        EXPECT_LE(country[i], 9);
    }
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(std::sscanf(cursor, "%d %d\n%n", &ai_country[i], &ai_color[i], &used), 2);
        cursor += used;
    }
    // The explicit side and colour must come through the draws unchanged.
    EXPECT_EQ(country[1], 2);
    EXPECT_EQ(color[2], 4);
    EXPECT_GE(ai_country[0], 0);
    // The five holders of a colour, the chosen 4 among them, so the pairwise check covers drawn
    // against drawn as well as drawn against chosen.
    int const colors[] = {color[0], color[1], color[2], ai_color[0], ai_color[1]};
    for (int i = 0; i < 5; ++i) {
        EXPECT_GE(colors[i], 0);
        EXPECT_LE(colors[i], 7);
        for (int j = 0; j < i; ++j) EXPECT_NE(colors[i], colors[j]);
    }
    // A slot that asked for nothing keeps -1.
    EXPECT_EQ(ai_color[2], -1);
}

// Eight players hold all eight colours, so a ninth draw finds none free. Random_Color must still
// return, with a colour from 0 to 7 that repeats one in use, and say so on stderr.
TEST_F(Choices, NineParticipantsEndTheColourDraws) {
    for (int color = 0; color < 8; ++color) Add("p", 0, color);
    testing::internal::CaptureStderr();
    int const color = session->Random_Color();
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_GE(color, 0);
    EXPECT_LE(color, 7);
    EXPECT_NE(said.find("every colour is in use"), std::string::npos) << said;
}

TEST_F(Choices, SeatsAndPlayersFindEachOtherByName) {
    Add("Alice", 0, 0);
    Add("Bob", 0, 1);
    Add("Nobody", 0, 2);
    // These entries belong to the test and not to Players, so TearDown does not reach them and the
    // loop at the end deletes them.
    NodeNameType* seats[3] = {Entry("open", 0, 0), Entry("ALICE", 0, 0), Entry("bob", 0, 0)};
    // The seats are put at 0, 4 and 6, away from the players' order, so that an answer which
    // merely repeated the player's index would fail. Seats 1, 2, 3 and 5 get no entry.
    session->Seats[0] = seats[0];
    session->Seats[4] = seats[1];
    session->Seats[6] = seats[2];
    EXPECT_EQ(session->Player_To_Slot(0), 4);
    EXPECT_EQ(session->Player_To_Slot(1), 6);
    // A name in no seat answers the first seat.
    EXPECT_EQ(session->Player_To_Slot(2), 0);
    // The search by name ignores case too, and an unknown name answers seat 0, the same as a match
    // there; the result alone does not tell the two apart.
    EXPECT_EQ(session->Name_To_Slot("bOB"), 6);
    EXPECT_EQ(session->Name_To_Slot("carol"), 0);
    EXPECT_EQ(session->Slot_To_Player(4), 0);
    EXPECT_EQ(session->Slot_To_Player(6), 1);
    // Seat 0 holds "open", which is no player's name, and seat 3 was given no entry; both answer
    // player 0.
    EXPECT_EQ(session->Slot_To_Player(0), 0);
    EXPECT_EQ(session->Slot_To_Player(3), 0);
    for (NodeNameType* seat : seats) delete seat;
}

TEST_F(Choices, TheGeneratedMapIsKnownByItsNameInAnyCase) {
    struct Row {
        char const* name;
        bool random;
    } const rows[] = {{"randmap.SED", true}, {"RandMap.Sed", true}, {"RandMap.Sed2", false}, {"", false}};
    // The whole name has to match: "RandMap.Sed2" begins with the generated map's name and is
    // still refused, as is an empty name.
    for (Row const& row : rows) {
        std::strcpy(session->ScenarioFileName, row.name);
        EXPECT_EQ(session->Is_Random_Map(), row.random) << row.name;
    }
}

} // namespace choices_test

namespace master_test {

// Houses of a small game: a computer player first, then Bob's and Carol's.
class Master : public testing::Test {
protected:
    // Cleared first, because types left by another test would shift the indices that HouseTypes[i]
    // relies on.
    void SetUp() override {
        Clear_Rules_World();
        for (char const* name : {"Gold", "Jade", "Onyx"}) new HouseTypeClass(name);
        char const* const names[] = {"", "Bob", "Carol"};
        for (int i = 0; i < 3; ++i) {
            houses[i] = new HouseClass(HouseTypes[i]);
            // The ID equals the position, so a HostID of 2 in the table below means Carol. House 0
            // is the computer player and has an empty name.
            houses[i]->ID = i;
            houses[i]->IsHuman = i != 0;
            Char_To_Wide(houses[i]->UINameText, names[i], 20);
        }
        // The test points PlayerPtr at one of these houses, so the old value must be back before
        // Clear_Rules_World removes them.
        saved_player = PlayerPtr;
        session = std::make_unique<SessionClass>();
    }
    void TearDown() override {
        session.reset();
        PlayerPtr = saved_player;
        Clear_Rules_World();
    }
    HouseClass* houses[3] = {};
    HouseClass* saved_player = nullptr;
    std::unique_ptr<SessionClass> session;
};

TEST_F(Master, TheHostIsTheFirstHumanOrTheInternetGamesNamedHost) {
    // An id that is set decides alone: with HostID 2 Bob is no longer master, though he is the
    // first human. A matching name only adds to the LAN rule, so with "cAROL" both Bob and Carol
    // are masters. A HostID of -1 stands for none.
    struct Row {
        char const* what;
        GameType type;
        int host_id;
        char const* host_name;
        bool bob_defeated;
        bool masters[3];
    } const rows[] = {
        {"LAN: the first human house", GAME_IPX, -1, "", false, {false, true, false}},
        {"LAN: a defeated house is passed over", GAME_IPX, -1, "", true, {false, false, true}},
        {"LAN: the internet host's id does not count", GAME_IPX, 2, "Carol", false, {false, true, false}},
        {"internet: the host's id", GAME_INTERNET, 2, "", false, {false, false, true}},
        {"internet: the host's name in other case", GAME_INTERNET, -1, "cAROL", false, {false, true, true}},
        {"internet: an unknown name leaves the LAN rule",
         GAME_INTERNET,
         -1,
         "Dave",
         false,
         {false, true, false}},
    };
    // Every row sets all the fields it depends on, so nothing carries over from the row before.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        session->Type = row.type;
        session->HostID = row.host_id;
        Char_To_Wide(session->HostName, row.host_name, NodeNameType::NAME_LENGTH);
        houses[1]->IsDefeated = row.bob_defeated;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(session->Am_I_Master(houses[i]), row.masters[i]) << i;
        // Without a house the local player's is asked about.
        PlayerPtr = houses[2];
        // With PlayerPtr at Carol, a null house must give the same answer as asking for house 2.
        EXPECT_EQ(session->Am_I_Master(nullptr), row.masters[2]);
    }
}

} // namespace master_test

namespace log_test {

// Compares the summary as one exact text, so a changed label, order or blank line fails as well as
// a wrong value.
TEST(SessionLog, ATwoPlayerLanSessionIsSummed) {
    auto session = std::make_unique<SessionClass>();
    auto* map = new MultiMission;
    Char_To_Wide(map->Description, "Two Rivers (2-4)", MultiMission::DESCRIPTION_LENGTH);
    session->Scenarios.Add(map);
    std::strcpy(session->Handle, "Ann");
    // Addresses are written as the four network bytes, a colon and the six node bytes in
    // hexadecimal; net with first becomes 01020304:0A0B0C0D0E0F.
    unsigned char const net[4] = {0x01, 0x02, 0x03, 0x04};
    unsigned char const first[6] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    unsigned char const second[6] = {0xC0, 0xA8, 0x00, 0x07, 0x00, 0x00};
    // Unlike in the other fixtures these are locals, so nobody may delete them through Players,
    // and the list is cleared before they go out of scope.
    NodeNameType ann, ben;
    ann.Address = IPXAddressClass(net, first);
    ben.Address = IPXAddressClass(net, second);
    session->Players.Add(&ann);
    session->Players.Add(&ben);
    session->NumPlayers = 2;
    // The game host is the second player, which is why the "Address" line repeats Player Addr[1].
    session->GameHostAddress = IPXAddressClass(net, second);
    session->Type = GAME_IPX;
    session->PrefColor = {3, -1};
    session->ColorIdx = 3;
    session->House = {1, -1};
    session->Options.Credits = 10000;
    session->Options.Bases = true;
    session->Options.UnitCount = 5;
    session->Options.AIDifficulty = 1;

    tv2test::TempDir dir;
    std::string const path = dir.file("session.log");
    // There is one scenario, so -1 lies below the range, 0 is valid and 1 lies just past the end.
    for (int index : {-1, 0, 1}) {
        SCOPED_TRACE(index);
        session->Options.ScenarioIndex = index;
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(session->Log_To_File(file), 1);
        // Closing flushes the text, so it must come before the file is read.
        std::fclose(file);
        std::string const expected = std::string(index != 0 ? "BOGUS scenario index!?!\n" : "") +
                                     "Scenario = Two Rivers (2-4)\n"
                                     "Handle = Ann\n"
                                     "Player Addr[0] = 01020304:0A0B0C0D0E0F\n"
                                     "Player Addr[1] = 01020304:C0A800070000\n"
                                     "\n"
                                     "Address = 01020304:C0A800070000\n\n"
                                     "MaxAhead = 15\n"
                                     "LoadGame = 0\n"
                                     "PrefColor = 3\n"
                                     "ColorIdx = 3\n"
                                     "House = 1\n"
                                     "NumPlayers = 2\n"
                                     "Options.Bases = 1\n"
                                     "Options.Credits = 10000\n"
                                     "Options.BridgeDestruction = 0\n"
                                     "Options.Goodies = 0\n"
                                     "Options.Ghosts = 0\n"
                                     "Options.UnitCount = 5\n"
                                     "Options.AIPlayers = 0\n"
                                     "Options.AIDifficulty = 1\n"
                                     "Vistan = 0\n"
                                     "Type = IPX\n";
        EXPECT_EQ(tv2test::read_file(path), expected);
        // Logging also changes the session: an index out of range is set back to 0, which is why a
        // scenario name can be printed after the BOGUS line.
        EXPECT_EQ(session->Options.ScenarioIndex, 0);
    }
    // The list keeps bare pointers to map and to the two locals, so the test takes them out
    // itself.
    session->Players.Clear();
    delete map;
    session->Scenarios.Clear();
}

} // namespace log_test

namespace scheme_test {

// The executable's table where it gives one; random is the "none" entry, and a value outside the
// colours is a scheme already.
TEST(ColorScheme, PlayerColoursTakeTheTablesSchemes) {
    // The table is global, so its nine entries, eight colours and the "none" entry, are saved here
    // and restored at the end.
    int saved[9];
    std::memcpy(saved, PlayerColorToColorSchemeLUT, sizeof saved);
    // No entry equals its own index, so a colour answered unchanged cannot be mistaken for a
    // lookup.
    int const table[9] = {11, 13, 15, 17, 19, 21, 23, 25, 7};
    std::memcpy(PlayerColorToColorSchemeLUT, table, sizeof table);
    struct Row {
        int color;
        int scheme;
    } const rows[] = {{0, 11}, {3, 17}, {7, 25}, {8, 7}, {-2, 7}, {9, 9}, {-1, -1}, {40, 40}};
    // Colour 3 gives table[3] = 17. Both 8 and -2 lead to the last entry, 7, while 9, 40 and -1
    // come back as they are.
    for (Row const& row : rows)
        EXPECT_EQ(SessionClass::Color_Index_To_Scheme(row.color), row.scheme) << row.color;
    // Without the executable's value and without the rules' colours: the first scheme.
    PlayerColorToColorSchemeLUT[3] = -1;
    // Checked only while no scheme library is loaded, since the answer for a missing entry may
    // otherwise depend on it.
    if (TheSchemeLibrary == nullptr) {
        EXPECT_EQ(SessionClass::Color_Index_To_Scheme(3), 0);
    }
    std::memcpy(PlayerColorToColorSchemeLUT, saved, sizeof saved);
}

} // namespace scheme_test
