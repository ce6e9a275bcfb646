// The co-operative campaign's game mode: which campaign the chosen map belongs to, the countries
// the side combos offer, the campaigns' rows, the host's "C0" and "C1" settings, the computer
// players' seats and starts, the alliances, a map's end and the next map's pacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "frontend/options.h"
#include "game/coopcamp.h"
#include "game/init.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/modes_shared.h"
#include "lobby/multiplayer.h"
#include "lobby/netgameopt.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "online/stats.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/fixtures/game_tree.h"

namespace {

// Three campaigns: ONE (two maps, one player country), TWO (its first map shares ONE's first
// variant, two player countries), THREE (its maps are not installed).
std::string Coop_List_Text() {
    std::string text = "[Campaigns]\n1=ONE\n2=TWO\n3=THREE\n"
                       "[ONE]\nCampaignName=NAME:ONE\nNumberOfCampaignMaps=2\nCampaignAI=Hard\n"
                       "Map1=COOPA,COOPB\nMap2=COOPC\n";
    if (TV2_EDITION_QM) {
        text +=
            "CampaignPlayer1=Alpha\nCampaignEnemy1=Beta,Gamma\nCampaignPlayer2=Beta\nCampaignEnemy2=Gamma\n";
    } else {
        text += "CampaignPlayer=Alpha\nCampaignEnemy=Beta,Gamma\n";
    }
    text += "[TWO]\nCampaignName=NAME:TWO\nNumberOfCampaignMaps=1\nCampaignAI=Normal\nMap1=COOPB\n";
    text += TV2_EDITION_QM ? "CampaignPlayer1=Alpha,Beta\nCampaignEnemy1=Gamma\n"
                           : "CampaignPlayer=Alpha,Beta\nCampaignEnemy=Gamma\n";
    text += "[THREE]\nCampaignName=NAME:THREE\nNumberOfCampaignMaps=1\nMap1=gone\n";
    text += TV2_EDITION_QM ? "CampaignPlayer1=Gamma\nCampaignEnemy1=Beta\n"
                           : "CampaignPlayer=Gamma\nCampaignEnemy=Beta\n";
    return text;
}

std::vector<int> Split(std::string const& text) {
    std::vector<int> values;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, ',')) values.push_back(std::atoi(field.c_str()));
    return values;
}

} // namespace

class CoopMode_ : public ::testing::Test {
protected:
    void SetUp() override {
        tree.data_file(COOP_CAMPAIGN_LIST, Coop_List_Text());
        // The data layer lists its files once, so every file a case reads is written here.
        tree.data_file("three.map", "[Waypoints]\n0=1010\n1=2020\n3=3030\n5=-1\n");
        tree.data_file("random.map", "[Waypoints]\n8=100\n[RandomMap]\nNumPlayers=5\n");
        tree.data_file("none.map", "[Basic]\nName=x\n");
        delete Scen;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x5150);
        new HouseTypeClass("Alpha");
        new HouseTypeClass("Beta");
        new HouseTypeClass("Gamma");
#if TV2_EDITION_QM
        CoopCampList.Load_List();
#endif
        mode = new MPCooperative("GUI:Coop", "GUI:CoopDesc", "", "coop", true, 7);
    }
    void TearDown() override {
        delete mode;
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        while (HouseTypes.Count() > 0) delete HouseTypes[HouseTypes.Count() - 1];
        Clear_Vector(Session.LobbyPlayers);
        for (int i = 0; i < Session.Scenarios.Count(); i++) delete Session.Scenarios[i];
        Session.Scenarios.Clear();
        Session.Options = GameOptionsType();
        delete Scen;
        Scen = nullptr;
#if TV2_EDITION_QM
        CoopCampList.Load_List();
#endif
    }
    static void Map(char const* file, int players = 4) {
        Session.Scenarios.Add(new MultiMission(file, u"", "", true, "coop", 2, players));
    }
    static void Lobby_Player(char16_t const* name, int color) {
        auto* node = new NodeNameType;
        for (int i = 0; name[i] != 0; i++) node->Name[i] = WCHAR(name[i]);
        node->Set_Color(color);
        Session.LobbyPlayers.Add(node);
    }
    static HouseClass* House(int type, bool human) {
        auto* house = new HouseClass(HouseTypes[type]);
        house->IsHuman = human;
        return house;
    }
    // The three maps listed, Ann and Bob in the lobby and in campaign ONE, their two houses and a
    // computer's.
    void Ann_And_Bob_Play_The_First_Campaign(HouseClass*& ann, HouseClass*& bob) {
        Map("COOPA.MAP");
        Map("COOPB.MAP");
        Map("COOPC.MAP");
        Lobby_Player(u"Ann", 3);
        Lobby_Player(u"Bob", 5);
        mode->Campaign = new CoopCampaignClass(reinterpret_cast<WCHAR const*>(u"Ann"),
                                               reinterpret_cast<WCHAR const*>(u"Bob"));
        ASSERT_TRUE(mode->Campaign->Load_Campaign(0));
        ann = House(0, true);
        bob = House(0, true);
        House(1, false);
    }
    static std::vector<int> Countries(MPCooperative& mode) {
        DynamicVectorClass<MPCooperative::SideChoice> choices;
        std::vector<int> out;
        if (!mode.Side_Choices(choices)) out.push_back(99);
        for (int i = 0; i < choices.Count(); i++) out.push_back(choices[i].Country);
        return out;
    }

    tv2test::GameTree tree;
    MPCooperative* mode = nullptr;
};

TEST_F(CoopMode_, TheChosenMapsCampaign) {
    Map("COOPB.MAP"); // index 0: never a campaign's
    Map("COOPA.MAP"); // ONE's first variant
    Map("COOPB.MAP"); // ONE's second variant and TWO's only one
    Map("OTHER.MAP");
    struct Case {
        int scenario;
        int campaign;
    } const cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, -1}, {9, -1}};
    for (Case const& c : cases) {
        Session.Options.ScenarioIndex = c.scenario;
        EXPECT_EQ(mode->Find_Campaign_Index(), c.campaign) << "scenario " << c.scenario;
    }
}

TEST_F(CoopMode_, CountriesOfTheCampaign) {
    // ONE lists one country: only it is offered, it is the default, random is not allowed.
    mode->CampaignIndex = 0;
    EXPECT_EQ(Countries(*mode), (std::vector<int>{0}));
    EXPECT_EQ(mode->DefaultCountry(), 0);
    EXPECT_FALSE(mode->IsCountryAllowed(-2));
    EXPECT_TRUE(mode->IsCountryAllowed(0));
    EXPECT_FALSE(mode->IsCountryAllowed(1));
    EXPECT_TRUE(mode->IsCountryAllowed(-3)) << "an observer always";

    // TWO lists two: random first, then both; random is allowed and the default.
    mode->CampaignIndex = 1;
    EXPECT_EQ(Countries(*mode), (std::vector<int>{-2, 0, 1}));
    EXPECT_EQ(mode->DefaultCountry(), -2);
    EXPECT_TRUE(mode->IsCountryAllowed(-2));
    EXPECT_TRUE(mode->IsCountryAllowed(1));
    EXPECT_FALSE(mode->IsCountryAllowed(2));
    EXPECT_TRUE(mode->IsCountryAllowed(-3));

    // A campaign the list lacks restricts nothing.
    mode->CampaignIndex = 7;
    EXPECT_EQ(Countries(*mode), (std::vector<int>{99}));
    EXPECT_TRUE(mode->IsCountryAllowed(2));
    EXPECT_EQ(mode->DefaultCountry(), -2);

#if TV2_EDITION_QM
    // The expansion's lists are per map: ONE's second map lets the humans take Beta only.
    mode->CampaignIndex = 0;
    mode->Campaign = new CoopCampaignClass;
    ASSERT_TRUE(mode->Campaign->Load_Campaign(0));
    mode->Campaign->CurrentMap = 1;
    EXPECT_EQ(Countries(*mode), (std::vector<int>{1}));
    EXPECT_EQ(mode->DefaultCountry(), 1);
    mode->Campaign->CurrentMap = 2;
    EXPECT_EQ(Countries(*mode), (std::vector<int>{99})) << "past the per-map lists";
    EXPECT_TRUE(mode->IsCountryAllowed(2));
#endif
}

TEST_F(CoopMode_, TwoHumansAndNoObserverNoComputerMaps) {
    EXPECT_EQ(mode->FixedPlayerCount(), 2);
    EXPECT_FALSE(mode->AreObserversAllowed());
    EXPECT_FALSE(mode->IsAIAllowed());
    EXPECT_TRUE(mode->IsCooperative());
    EXPECT_TRUE(mode->IsCampaign());
    int out = 5;
    EXPECT_FALSE(mode->HasCampaignData(DynamicVectorClass<int>(), out));
    EXPECT_EQ(out, 0);
}

TEST_F(CoopMode_, RowsOfTheMapListAndThePairsNames) {
    Map("COOPA.MAP");
    Map("COOPB.MAP");
    Map("COOPC.MAP");
    Lobby_Player(u"Ann", 3);
    Lobby_Player(u"Bob", 5);
    Lobby_Player(u"Cid", 1);
    mode->Campaign =
        new CoopCampaignClass(reinterpret_cast<WCHAR const*>(u"Ann"), reinterpret_cast<WCHAR const*>(u"Bob"));
    mode->DrawTeamDropdown(nullptr, Session.Scenarios, nullptr);
    EXPECT_TRUE(mode->ListFilled);
    // THREE's map is not installed: no row, and the rows name campaigns 0 and 1.
    ASSERT_EQ(mode->RowCampaigns.Count(), 2);
    EXPECT_EQ(mode->RowCampaigns[0], 0);
    EXPECT_EQ(mode->RowCampaigns[1], 1);
    // Three players in the lobby: the state holds no names, so no saved campaign is offered.
    EXPECT_STREQ(mode->Campaign->Name1, "");
    EXPECT_STREQ(mode->Campaign->Name2, "");
    EXPECT_FALSE(mode->SaveEntryShown);

    // With the pair the check at the start gives the state their names.
    delete Session.LobbyPlayers[2];
    Session.LobbyPlayers.Delete_Index(2);
    WideWstring reason;
    EXPECT_TRUE(mode->CheckStartConditions(reason));
    EXPECT_STREQ(mode->Campaign->Name1, "Ann");
    EXPECT_STREQ(mode->Campaign->Name2, "Bob");
}

TEST_F(CoopMode_, FirstValidMapOfTheFirstCampaign) {
    Map("OTHER.MAP");
    Map("COOPB.MAP");
    Map("COOPA.MAP");
    // ONE's first map is COOPA or COOPB, as drawn; each is installed.
    int const first = mode->FirstValidMapIndex();
    char const* drawn = nullptr;
    ASSERT_TRUE(mode->Campaign->Get_Map(drawn, 0));
    EXPECT_EQ(first, std::string(drawn) == "COOPA" ? 2 : 1);

    for (int i = 0; i < Session.Scenarios.Count(); i++) delete Session.Scenarios[i];
    Session.Scenarios.Clear();
    Map("OTHER.MAP");
    EXPECT_EQ(mode->FirstValidMapIndex(), -1) << "the first campaign's first map is not installed";
    EXPECT_EQ(mode->Campaigns.Count(), 3) << "the campaigns were loaded again";
}

TEST_F(CoopMode_, PlayerCountOfAMapFile) {
    EXPECT_EQ(Map_Player_Count("three.map"), 3);
    EXPECT_EQ(Map_Player_Count("random.map"), 5) << "no waypoint 0 to 7: the random map's count";
    EXPECT_EQ(Map_Player_Count("none.map"), 0);
    EXPECT_EQ(Map_Player_Count("missing.map"), 0);
    EXPECT_EQ(Map_Player_Count(nullptr), 0);
}

TEST_F(CoopMode_, CountriesFittedAtTheStart) {
    Lobby_Player(u"Ann", 3);
    Lobby_Player(u"Bob", 5);
    EXPECT_FALSE(mode->AssignTeamsAtStart()) << "no campaign state";
    mode->Campaign = new CoopCampaignClass;
    ASSERT_TRUE(mode->Campaign->Load_Campaign(0));
    struct Case {
        int campaign;
        int chosen[2];
        int fitted[2];
    } const cases[] = {
        {0, {2, 0}, {0, 0}},    // ONE allows Alpha only: Gamma becomes Alpha
        {0, {-2, -3}, {0, -3}}, // random is not allowed there; an observer stays
        {1, {2, 1}, {-2, 1}},   // TWO allows Alpha and Beta: Gamma becomes random
    };
    for (Case const& c : cases) {
        mode->CampaignIndex = c.campaign;
        for (int i = 0; i < 2; i++) {
            Session.LobbyPlayers[i]->Country = c.chosen[i];
            Session.LobbyPlayers[i]->CountryKind = -1;
        }
        ASSERT_TRUE(mode->AssignTeamsAtStart()) << c.campaign;
        for (int i = 0; i < 2; i++)
            EXPECT_EQ(Session.LobbyPlayers[i]->Country, c.fitted[i])
                << "campaign " << c.campaign << " player " << i;
    }
    mode->CampaignIndex = 2;
    EXPECT_TRUE(mode->AssignTeamsAtStart()) << "THREE lists a country";
    mode->CampaignIndex = 5;
    EXPECT_FALSE(mode->AssignTeamsAtStart()) << "no such campaign";
}

// ---- The host's settings ----

TEST_F(CoopMode_, ComputerColoursAvoidTheHumans) {
    Lobby_Player(u"Ann", 3);
    Lobby_Player(u"Bob", 5);
    mode->Campaign = new CoopCampaignClass;
    ASSERT_TRUE(mode->Campaign->Load_Campaign(0));
    mode->CampaignIndex = 0;
    char text[MPCooperative::C1_SIZE];
    mode->Build_AI_Settings(text);
    std::vector<int> const fields = Split(text + 3);
    ASSERT_EQ(fields.size(), 1u + 2 * 16u) << text;
    EXPECT_EQ(fields[0], 2);
    for (int map = 0; map < 2; map++) {
        std::multiset<int> computer;
        for (int j = 0; j < 8; j++) {
            ASSERT_EQ(mode->AIColors[j].Count(), 2);
            EXPECT_EQ(fields[1 + map * 16 + j * 2], mode->AIHouses[j][map]);
            EXPECT_EQ(fields[1 + map * 16 + j * 2 + 1], mode->AIColors[j][map]);
            if (j >= 2) computer.insert(mode->AIColors[j][map]);
        }
        EXPECT_EQ(mode->AIColors[0][map], 3);
        EXPECT_EQ(mode->AIColors[1][map], 5);
        EXPECT_EQ(computer, (std::multiset<int>{0, 1, 2, 4, 6, 7})) << "map " << map;
#if !TV2_EDITION_QM
        // The base edition draws the humans from ONE's player list, the computers from its enemies.
        EXPECT_EQ(mode->AIHouses[0][map], 0);
        for (int j = 2; j < 8; j++) EXPECT_TRUE(mode->AIHouses[j][map] == 1 || mode->AIHouses[j][map] == 2);
#endif
    }
}

TEST_F(CoopMode_, ReadingTheComputerSettings) {
    mode->CampaignIndex = 0;
    // One map of two sent: only that map is filled; values no country or colour has read as none.
    mode->ReadModeOptions(1, ",1,0,3,1,5,2,0,1,1,2,2,9,4,-7,6,2,8,end");
    for (int j = 0; j < 8; j++) ASSERT_EQ(mode->AIHouses[j].Count(), 1) << j;
    int const houses[8] = {0, 1, 2, 1, 2, -1, -1, 2};
    int const colors[8] = {3, 5, 0, 1, 2, 4, 6, -1};
    for (int j = 0; j < 8; j++) {
        EXPECT_EQ(mode->AIHouses[j][0], houses[j]) << j;
        EXPECT_EQ(mode->AIColors[j][0], colors[j]) << j;
    }
    // A count above the campaign's maps fills the two it has; missing fields read -1.
    mode->ReadModeOptions(1, ",50,1,1");
    ASSERT_EQ(mode->AIHouses[0].Count(), 2);
    EXPECT_EQ(mode->AIHouses[0][0], 1);
    EXPECT_EQ(mode->AIColors[0][0], 1);
    EXPECT_EQ(mode->AIHouses[7][1], -1);
    // Another kind is not these settings.
    mode->ReadModeOptions(2, ",1,2,2");
    EXPECT_EQ(mode->AIHouses[0][0], 1);
    // A count of 0: the expansion applies nothing, the base edition empties the vectors.
    mode->ReadModeOptions(1, ",0");
    EXPECT_EQ(mode->AIHouses[0].Count(), TV2_EDITION_QM ? 2 : 0);
    mode->ReadModeOptions(1, "");
    EXPECT_EQ(mode->AIHouses[0].Count(), TV2_EDITION_QM ? 2 : 0);
}

TEST_F(CoopMode_, TheHostsCampaignReachesTheGuest) {
    Map("COOPA.MAP");
    Lobby_Player(u"Ann", 3);
    Lobby_Player(u"Bob", 5);
    mode->Campaign =
        new CoopCampaignClass(reinterpret_cast<WCHAR const*>(u"Ann"), reinterpret_cast<WCHAR const*>(u"Bob"));
    ASSERT_TRUE(mode->Campaign->Load_Campaign(0));
    char c0[CoopCampaignClass::OPTIONS_SIZE];
#if TV2_EDITION_QM
    ASSERT_TRUE(mode->Campaign->Campaign_Options(c0, sizeof c0));
#else
    ASSERT_TRUE(mode->Campaign->Campaign_Options(*mode->CampaignList, c0, sizeof c0));
#endif
    char c1[MPCooperative::C1_SIZE];
    mode->Build_AI_Settings(c1);

    // The guest's mode reads both texts through the lobby's option decoder.
    MPCooperative guest("GUI:Coop", "GUI:CoopDesc", "", "coop", true, 7);
    guest.CampaignIndex = 1;
    guest.SidesDirty = false;
    Game_Modes().Add(&guest);
    // The texts count only from the game's host.
    for (int i = 0; i < 4; i++) Session.LobbyGameName[i] = WCHAR("Ann"[i]);
    Session.LobbyIsHost = 0;
    DecodePubGameopt(c0, "Ann");
    DecodePubGameopt(c1, "Ann");
    Session.LobbyGameName[0] = 0;
    Game_Modes().Delete(&guest);
    ASSERT_NE(guest.Campaign, nullptr);
    EXPECT_TRUE(guest.SidesDirty) << "another campaign than the guest's";
    EXPECT_EQ(guest.CampaignIndex, 0);
    EXPECT_EQ(guest.Campaign->CampaignType, 0);
    ASSERT_EQ(guest.Campaign->MapCount, 2);
    for (int i = 0; i < 2; i++) EXPECT_STREQ(guest.Campaign->Maps[i], mode->Campaign->Maps[i]) << i;
    // Every machine holds its own player first.
    EXPECT_STREQ(guest.Campaign->Name1, "Bob");
    EXPECT_STREQ(guest.Campaign->Name2, "Ann");
    for (int j = 0; j < 8; j++) {
        ASSERT_EQ(guest.AIHouses[j].Count(), 2) << j;
        for (int m = 0; m < 2; m++) {
            EXPECT_EQ(guest.AIHouses[j][m], mode->AIHouses[j][m]);
            EXPECT_EQ(guest.AIColors[j][m], mode->AIColors[j][m]);
        }
    }
}

// ---- The game side ----

TEST_F(CoopMode_, ComputerSeats) {
    mode->CampaignIndex = 0;
    Map("COOPA.MAP", 6);
    Map("COOPB.MAP", 2);
    Session.Options.ScenarioIndex = 1;
#if TV2_EDITION_QM
    Options.CampDifficulty = 0;
    Scen->NumCoopHumanStartSpots = 2;
#endif
    EXPECT_FALSE(mode->AddAIPlayers()) << "a two-player map leaves no position";
    EXPECT_EQ(Session.Options.AIPlayers, 0);
    for (int j = 0; j < 8; j++) EXPECT_EQ(Session.Options.AICountries[j], -1) << j;

    Session.Options.ScenarioIndex = 0;
    ASSERT_TRUE(mode->AddAIPlayers());
    EXPECT_EQ(Session.Options.AIPlayers, 4);
    // Base: ONE's "Hard" is 0; expansion: the slider's 0 (easy) is 2.
    int const difficulty = TV2_EDITION_QM ? 2 : 0;
    for (int j = 2; j < 6; j++) {
        EXPECT_EQ(Session.Options.AIDifficulties[j], difficulty) << j;
        EXPECT_EQ(Session.Options.AICountries[j], -2) << j;
        EXPECT_EQ(Session.Options.AIColors[j], -2) << j;
    }
    for (int j = 6; j < 8; j++) EXPECT_EQ(Session.Options.AICountries[j], -1) << j;
}

TEST_F(CoopMode_, HumansAllyBothWays) {
    HouseClass* ann = House(0, true);
    HouseClass* bob = House(0, true);
    HouseClass* cpu1 = House(1, false);
    HouseClass* cpu2 = House(2, false);
    ASSERT_TRUE(mode->AllyTeams());
    EXPECT_TRUE(ann->Is_Ally(bob));
    EXPECT_TRUE(bob->Is_Ally(ann));
    EXPECT_FALSE(ann->Is_Ally(cpu1));
    EXPECT_FALSE(cpu1->Is_Ally(ann));
    EXPECT_FALSE(cpu2->Is_Ally(bob));
    // The expansion makes the computer players one side as well.
    EXPECT_EQ(cpu1->Is_Ally(cpu2), TV2_EDITION_QM != 0);
    EXPECT_EQ(cpu2->Is_Ally(cpu1), TV2_EDITION_QM != 0);
}

TEST_F(CoopMode_, StartsOfTheHouses) {
    // Six starts on a line, ten cells apart.
    DynamicVectorClass<Cell> cells;
    for (int i = 0; i < 6; i++) cells.Add(Cell(short(10 + 10 * i), 20));
    bool taken[modes::START_FLAGS] = {};
    Cell cell;
#if TV2_EDITION_QM
    // Two humans, two start spots for them: starts 0 and 1 in random order, then 2, 3, ...
    Scen->NumCoopHumanStartSpots = 2;
    for (int i = 0; i < ScenarioClass::START_POSITION_COUNT; i++) Scen->StartPositionHouses[i] = -1;
    House(0, true);
    House(0, true);
    for (int i = 0; i < 5; i++) House(1, false);
    Random2Class model = Scen->RandomNumber;
    int const first = model(0, 1);
    int const order[7] = {first, 1 - first, 2, 3, 4, 5, -1};
    for (int h = 0; h < 6; h++) {
        mode->AssignStartingPositionsToHouse(cell, h, cells, taken);
        EXPECT_EQ(cell, cells[order[h]]) << "house " << h;
        EXPECT_EQ(Scen->StartPositionHouses[order[h]], h);
    }
    // A seventh house finds no free start and gets its own waypoint's cell.
    mode->AssignStartingPositionsToHouse(cell, 6, cells, taken);
    EXPECT_EQ(cell, modes::No_Free_Start(6));

    // Only one spot for two humans: the second goes on past it rather than probing for ever.
    bool few[modes::START_FLAGS] = {};
    Scen->NumCoopHumanStartSpots = 1;
    EXPECT_EQ(mode->Pick_Start_Index(0, cells, few), 0);
    few[0] = true;
    EXPECT_EQ(mode->Pick_Start_Index(1, cells, few), 1);
#else
    // The first a random start, the second the nearest free one, then the largest summed distance.
    Random2Class model = Scen->RandomNumber;
    int const first = model(0, 5);
    mode->AssignStartingPositionsToHouse(cell, 0, cells, taken);
    EXPECT_EQ(cell, cells[first]);
    EXPECT_TRUE(taken[first]);

    struct Case {
        std::vector<int> taken;
        int pick;
    } const cases[] = {
        {{0}, 1},          // one taken: the nearest, 10 away
        {{3}, 2},          // 2 and 4 are both 10 away: the first wins
        {{0, 1}, 5},       // sums 30, 50, 70, 90
        {{0, 1, 5}, 4},    // sums 60, 70, 80
        {{0, 1, 4, 5}, 2}, // 80 and 80: the first wins
    };
    for (Case const& c : cases) {
        bool flags[modes::START_FLAGS] = {};
        for (int t : c.taken) flags[t] = true;
        mode->AssignStartingPositionsToHouse(cell, 1, cells, flags);
        EXPECT_EQ(cell, cells[c.pick]) << "first taken " << c.taken[0] << ", " << c.taken.size() << " taken";
        EXPECT_TRUE(flags[c.pick]);
    }
    // Seven houses on six starts: every one placed, the seventh on its own waypoint's cell.
    bool all[modes::START_FLAGS] = {};
    std::set<int> used;
    for (int h = 0; h < 6; h++) {
        mode->AssignStartingPositionsToHouse(cell, h, cells, all);
        used.insert(cell.X);
    }
    EXPECT_EQ(used.size(), 6u);
    mode->AssignStartingPositionsToHouse(cell, 6, cells, all);
    EXPECT_EQ(cell, modes::No_Free_Start(6));
#endif
}

TEST_F(CoopMode_, PacingAndLatencyOfTheNextMap) {
    struct Case {
        int speed, rate, ahead, send;
    } const cases[] = {{0, 60, 40, 10}, {1, 45, 40, 10}, {2, 30, 30, 7}, {3, 20, 20, 7},
                       {4, 15, 20, 7},  {5, 12, 20, 7},  {6, 10, 10, 7}};
    for (Case const& c : cases) {
        CoopPacing const p = Coop_Frame_Pacing(c.speed, 15, 7, true);
        EXPECT_EQ(p.FrameRate, c.rate) << c.speed;
        EXPECT_EQ(p.MaxAhead, c.ahead) << c.speed;
        EXPECT_EQ(p.FrameSendRate, c.send) << c.speed;
    }
    EXPECT_EQ(Coop_Frame_Pacing(2, 15, 7, false).FrameRate, 0) << "the list never filled";

    int delta = -1;
    EXPECT_EQ(Coop_Latency_Class(1000, delta), 0) << "1000 ms counts as unavailable";
    EXPECT_EQ(Coop_Latency_Class(0, delta), 0);
    EXPECT_EQ(Coop_Latency_Class(1001, delta), 2);
    EXPECT_EQ(delta, 60 + 72); // t = 60, t + t * 120 / 100
    EXPECT_EQ(Coop_Latency_Class(600, delta), 1);
    EXPECT_EQ(delta, 36 + 43);
    EXPECT_EQ(Coop_Latency_Class(999, delta), 1);
}

#if TV2_EDITION_QM
TEST_F(CoopMode_, CompletedCampaignsAccomplishment) {
    EXPECT_EQ(mode->AccomplishmentCode(), 0) << "no campaign";
    mode->Campaign = new CoopCampaignClass;
    mode->Campaign->Active = true;
    mode->Campaign->CampaignType = 3;
    mode->Campaign->MapCount = 4;
    mode->Campaign->CurrentMap = 3;
    EXPECT_EQ(mode->AccomplishmentCode(), 0) << "before its last map is won";
    mode->Campaign->CurrentMap = 4;
    EXPECT_EQ(mode->AccomplishmentCode(), 8);
    mode->Campaign->MapCount = 0;
}
#endif

TEST_F(CoopMode_, AWonMapAdvancesAndSavesALostOneDoesNot) {
    HouseClass* ann = nullptr;
    HouseClass* bob = nullptr;
    ASSERT_NO_FATAL_FAILURE(Ann_And_Bob_Play_The_First_Campaign(ann, bob));
    std::string const save = tree.write_dir() + "/" + COOP_SAVE_FILE;

    ann->IsDefeated = true;
    bob->IsDefeated = true;
    mode->OnGameEnd(false);
    EXPECT_EQ(mode->Campaign->CurrentMap, 0) << "a lost map is played again";
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_TRUE(Scen->SkipScore);
    EXPECT_TRUE(Scen->SkipMapSelect);

    // The map's own lose trigger: both humans stand, and the map is lost all the same.
    ann->IsDefeated = false;
    bob->IsDefeated = false;
    mode->OnGameEnd(false);
    EXPECT_EQ(mode->Campaign->CurrentMap, 0) << "lost by its trigger: played again";
    EXPECT_FALSE(std::filesystem::exists(save));

    ann->IsDefeated = true;
    mode->OnGameEnd(true);
    EXPECT_EQ(mode->Campaign->CurrentMap, 1) << "one human survived: won";
    ASSERT_TRUE(std::filesystem::exists(save));
    // The landed reader finds the same campaign and map.
    CoopCampaignClass back(reinterpret_cast<WCHAR const*>(u"Ann"), reinterpret_cast<WCHAR const*>(u"Bob"));
    ASSERT_TRUE(back.Load_Saved_Campaign());
    EXPECT_EQ(back.CampaignType, 0);
    EXPECT_EQ(back.CurrentMap, 1);
    EXPECT_STREQ(back.Maps[1], mode->Campaign->Maps[1]);
#if TV2_EDITION_QM
    // The expansion selects the next map at once.
    EXPECT_STREQ(Session.Scenarios[Session.Options.ScenarioIndex]->Filename, "COOPC.MAP");
#endif
}

namespace {

// A transport that only notes the broadcast addresses it is given.
class Broadcast_Probe : public WinsockInterfaceClass {
public:
    void Set_Broadcast_Address(char const* dotted, unsigned short port) override {
        Given.push_back(std::string(dotted) + ":" + std::to_string(port));
    }
    void Clear_Broadcast_Addresses() override {
        Given.clear();
        Cleared++;
    }
    std::vector<std::string> Given;
    int Cleared = 0;
};

} // namespace

TEST_F(CoopMode_, TheNextMapStartsAsANewGame) {
    Map("COOPA.MAP");
    Lobby_Player(u"Ann", 3);
    Lobby_Player(u"Bob", 5);
    Lobby_Player(u"Cid", 6);
    // The players' addresses in the form of the internet transport: IPv4 address and port.
    int const form = IPXProtocol;
    IPXProtocol = 2;
    unsigned char net[4] = {};
    unsigned char const bob[6] = {10, 1, 2, 3, 0, 0};
    unsigned char const cid[6] = {192, 168, 7, 9, 0, 0};
    Session.LobbyPlayers[1]->Address = IPXAddressClass(net, bob, 4321);
    Session.LobbyPlayers[2]->Address = IPXAddressClass(net, cid, 1234);
    std::snprintf(Session.Handle, sizeof Session.Handle, "%s", "Old");
    Broadcast_Probe probe;
    probe.Given.push_back("stale:1");
    WinsockInterfaceClass* const transport = PacketTransport;
    PacketTransport = &probe;
    GameID = 77;
    GameProduct = 5;
    Game::Network::Tournament = 1;
    std::snprintf(Squad1Names, sizeof Squad1Names, "%s", "Ann,Bob");
    std::snprintf(Squad2Names, sizeof Squad2Names, "%s", "Cid");
    Session.ViaPacketRouter = 1;
    Session.Options.GameSpeed = 2;
    EventClass event;
    OutList.Add(event);
    DoList.Add(event);
    mode->ListFilled = true;

    // One partner 1001 ms away: the far class, its retry delta and half as much again ahead.
    PlayerPings[0] = 0;
    PlayerPings[1] = 1001;
    mode->OnGameEnd(true);
    mode->SetupRematch();
    EXPECT_EQ(GameID, 0u);
    EXPECT_EQ(GameProduct, g_GameSKU);
    EXPECT_EQ(Game::Network::Tournament, 0);
    EXPECT_STREQ(Session.Handle, "Ann") << "the local player's own name";
    EXPECT_STREQ(PlayerNickname, "Old") << "the player's nickname as the session held it";
    EXPECT_EQ(probe.Cleared, 1);
    EXPECT_EQ(probe.Given, (std::vector<std::string>{"10.1.2.3:4321", "192.168.7.9:1234"}))
        << "every player after the first at its own address and port";
    EXPECT_EQ(Session.LatencyClass, 2);
    EXPECT_EQ(Ipx.RetryDelta, 132u); // t = 60, t + t * 120 / 100
    EXPECT_EQ(Ipx.MaxRetries, static_cast<unsigned long>(-1)) << "retries without end";
    EXPECT_EQ(Ipx.Timeout, 8u * 132u);
    EXPECT_EQ(Session.MaxAhead, 30);
    EXPECT_EQ(Session.LatencyMaxAhead, 40) << "30 + 15, down to a multiple of 10";
    EXPECT_EQ(Session.MaxMaxAhead, 30);
    EXPECT_EQ(Session.DesiredFrameRate, 30);
    EXPECT_EQ(Squad1Names[0], 0);
    EXPECT_EQ(Squad2Names[0], 0);
    EXPECT_EQ(Session.NumPlayers, 3) << "the game's players are set up again";
    EXPECT_EQ(OutList.Count, 0);
    EXPECT_EQ(DoList.Count, 0);
    EXPECT_EQ(Session.ViaPacketRouter, 0);
    EXPECT_EQ(Ipx.Num_Connections(), 0);

    // 600 ms keeps the near class; 1000 ms counts as no ping time at all.
    PlayerPings[1] = 600;
    mode->SetupRematch();
    EXPECT_EQ(Session.LatencyClass, 1);
    EXPECT_EQ(Ipx.RetryDelta, 79u); // t = 36, 36 + 43
    EXPECT_EQ(Session.LatencyMaxAhead, 30);
    Ipx.RetryDelta = 2;
    PlayerPings[1] = 1000;
    mode->SetupRematch();
    EXPECT_EQ(Session.LatencyClass, 1);
    EXPECT_EQ(Session.DesiredFrameRate, 0) << "no ping times: no frame rate";
    EXPECT_EQ(Session.LatencyMaxAhead, 0);
    EXPECT_EQ(Ipx.RetryDelta, 2u) << "and the network timing is left";

    PacketTransport = transport;
    IPXProtocol = form;
    Clear_Vector(Session.Players);
    PlayerPings[1] = 0;
    Session.ViaPacketRouter = 0;
    Session.LatencyClass = 1;
    Session.LatencyMaxAhead = 0;
}

TEST_F(CoopMode_, TheSessionsTablesBuildLevelAndOptionsComeBackForTheNextMap) {
    Map("COOPA.MAP");
    Lobby_Player(u"Ann", 3);
    Lobby_Player(u"Bob", 5);
    unsigned char net[4] = {};
    unsigned char const node[6] = {10, 0, 0, 7, 0, 0};
    IPXAddressClass const inside(net, node, 5555);
    Session.SeatLocalAddresses[1] = inside;
    Session.SeatPorts[1] = 1251;
    Session.LastHeard[1] = 900;
    Session.PlayerPorts[0] = 1250;
    Session.PlayerPorts[1] = 1252;
    std::memcpy(Session.HostName, u"Ann", sizeof(u"Ann"));
    Session.HostID = 0;
    int const level = BuildLevel;
    BuildLevel = 7;
    // The host's choices, which the next map gets back.
    struct Number {
        int GameOptionsType::*field;
        int value;
    } const numbers[] = {{&GameOptionsType::Credits, 7500},
                         {&GameOptionsType::UnitCount, 3},
                         {&GameOptionsType::AIDifficulty, 2}};
    bool GameOptionsType::*const flags[] = {&GameOptionsType::ShortGame,    &GameOptionsType::Crates,
                                            &GameOptionsType::SuperWeapons, &GameOptionsType::BuildOffAlly,
                                            &GameOptionsType::MCVRedeploys, &GameOptionsType::Ghosts};
    GameOptionsType& options = Session.Options;
    for (Number const& n : numbers) options.*n.field = n.value;
    for (bool GameOptionsType::*flag : flags) options.*flag = true;
    options.AIPlayers = 1;
    mode->OnGameEnd(true);

    // What the map's end and the score screen's network leave behind.
    auto const forget_tables = [] {
        Session.SeatLocalAddresses[1] = IPXAddressClass();
        Session.SeatPorts[1] = 0;
        Session.LastHeard[1] = 0;
        Session.PlayerPorts[0] = 0;
        Session.PlayerPorts[1] = 0;
        Session.HostName[0] = 0;
        Session.HostID = -1;
    };
    forget_tables();
    BuildLevel = 10;
    options = GameOptionsType();
    options.Bases = true;
    // The next map's own: its place in the list and its computer players.
    options.ScenarioIndex = 0;
    options.AIPlayers = 2;
    options.AICountries[2] = 1;
    options.AIColors[2] = 4;
    mode->SetupRematch();

    EXPECT_TRUE(Session.SeatLocalAddresses[1] == inside);
    EXPECT_EQ(Session.SeatPorts[1], 1251);
    EXPECT_EQ(Session.LastHeard[1], 900);
    EXPECT_EQ(Session.PlayerPorts[0], 1250);
    EXPECT_EQ(Session.PlayerPorts[1], 1252);
    EXPECT_EQ(Session.HostID, 0);
    EXPECT_EQ(BuildLevel, 7);
    for (Number const& n : numbers) EXPECT_EQ(options.*n.field, n.value) << n.value;
    for (size_t i = 0; i < std::size(flags); i++) EXPECT_TRUE(options.*flags[i]) << "flag " << i;
    EXPECT_FALSE(options.Bases) << "as the lobby left it";
    EXPECT_EQ(options.ScenarioIndex, 0);
#if TV2_EDITION_QM
    EXPECT_EQ(options.AIPlayers, 2) << "the computer count is not put back";
    EXPECT_EQ(options.AICountries[2], 1);
    EXPECT_EQ(options.AIColors[2], 4);
#else
    // The base edition seats the map's computers again: four starts, two of them computers'.
    EXPECT_EQ(options.AIPlayers, 2);
#endif

    BuildLevel = level;
    forget_tables();
    Clear_Vector(Session.Players);
}

TEST_F(CoopMode_, ALostMapIsPlayedAgainAWonOneGoesOn) {
    HouseClass* ann = nullptr;
    HouseClass* bob = nullptr;
    ASSERT_NO_FATAL_FAILURE(Ann_And_Bob_Play_The_First_Campaign(ann, bob));
    std::string const first = std::string(mode->Campaign->Maps[0]) + ".MAP";
    auto index_of = [](std::string const& file) {
        for (int i = 0; i < Session.Scenarios.Count(); i++)
            if (file == Session.Scenarios[i]->Filename) return i;
        return -1;
    };

    ann->IsDefeated = true;
    bob->IsDefeated = true;
    mode->OnGameEnd(false);
    mode->SetupRematch();
    EXPECT_EQ(std::string(Scen->FileName), first) << "the lost map again";
    EXPECT_EQ(Session.Options.ScenarioIndex, index_of(first));
    EXPECT_FALSE(std::filesystem::exists(tree.write_dir() + "/" + COOP_SAVE_FILE));

    ann->IsDefeated = false;
    mode->OnGameEnd(true);
    mode->SetupRematch();
    EXPECT_EQ(std::string(Scen->FileName), "COOPC.MAP") << "the campaign's second map";
    EXPECT_EQ(Session.Options.ScenarioIndex, 2);
    EXPECT_EQ(Session.LobbyPlayers.Count(), 2) << "the same two players";
    Clear_Vector(Session.Players);
}
