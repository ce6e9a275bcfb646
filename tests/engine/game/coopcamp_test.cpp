// The co-operative campaign: the name text, the list file, the map choices and the options text
// told to the partner, the totals through the maps, and coopsave.ini (read back by python).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/coopcamp.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "session/session.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"

namespace {

// Four maps with one, two, three and one alternative; a second campaign whose count is negative;
// a third whose maps name countries.
std::string List_Text() {
    // FIRST holds the keys of both editions: the expansion reads the numbered CampaignPlayer1 and
    // CampaignEnemy1, one pair for each map, and the base reads the plain CampaignPlayer and
    // CampaignEnemy for the whole campaign. The blank after the comma in Map2 tests the trimming.
    return "[Campaigns]\n1=FIRST\n2=NEGATIVE\n3=THIRD\n"
           "[FIRST]\nNumberOfCampaignMaps=4\nCampaignAI=Hard\nMap1=alpha.map\nMap2=beta1.map, beta2.map\n"
           "Map3=gam1.map,gam2.map,gam3.map\nMap4=delta.map\n"
           "CampaignPlayer1=Alpha,<random>\nCampaignEnemy1=Beta\nCampaignPlayer=Alpha\nCampaignEnemy=Beta,"
           "Gamma\n"
           "CampaignLoadScreen=ls1.shp\n"
           "[NEGATIVE]\nNumberOfCampaignMaps=-3\n"
           "[THIRD]\nNumberOfCampaignMaps=1\nMap1=zed.map\n";
}

std::string Slurp(std::string const& path) {
    // Binary mode keeps the line ends, so two readings can be compared byte for byte. A missing
    // file gives an empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Gives each test a scenario with a fixed random seed and three countries whose indexes are relied
// on later: Alpha 0, Beta 1, Gamma 2. The wrappers below hide that the base edition's calls take a
// list while the expansion's use the global CoopCampList.
class CoopCampaign_ : public ::testing::Test {
protected:
    void SetUp() override {
        delete Scen;
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x1234);
        Country("Alpha");
        Country("Beta");
        Country("Gamma");
    }
    // Houses go before the country types they were built with. Both loops delete the last entry
    // until the count is 0, which ends only because an object takes itself out of its array when
    // deleted.
    void TearDown() override {
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        while (HouseTypes.Count() > 0) delete HouseTypes[HouseTypes.Count() - 1];
        // The array holds bare pointers to nodes made by Session_Player, so they are deleted
        // before Clear drops them.
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        delete Scen;
        Scen = nullptr;
#if TV2_EDITION_QM
        // The list is a global and the test's file tree is gone by now, so loading again drops the
        // campaigns of this test.
        CoopCampList.Load_List();
#endif
    }
    static void Country(char const* name) {
        new HouseTypeClass(name);
    }

    // A human player's house with its tallies.
    static HouseClass* Player(char const* name, int kills, int lost, int present, int points) {
        auto* house = new HouseClass(HouseTypes[0]);
        house->IsHuman = true;
        // No closing zero is written, so the name relies on the new house's field being
        // zero-filled.
        for (int i = 0; name[i] != 0; i++) house->UINameText[i] = WCHAR(name[i]);
        house->UnitsKilled[1] = kills;
        house->UnitsLost = lost;
        house->InfantryCount = present;
        house->Points = points;
        return house;
    }
    static void Session_Player(char const* name, int country, int color) {
        auto* node = new NodeNameType;
        for (int i = 0; name[i] != 0; i++) node->Name[i] = WCHAR(name[i]);
        node->Country = country;
        node->Color = color;
        Session.Players.Add(node);
    }
    // The list as the operations see it.
    static void Reload() {
#if TV2_EDITION_QM
        // The base edition keeps no global list, so there this does nothing and a newly made list
        // reads the file.
        CoopCampList.Load_List();
#endif
    }
    static bool Load(CoopCampaignClass& campaign, int index) {
        Reload();
        return campaign.Load_Campaign(index);
    }
    static std::string Options(CoopCampaignClass& campaign) {
        char text[CoopCampaignClass::OPTIONS_SIZE];
#if TV2_EDITION_QM
        if (!campaign.Campaign_Options(text, sizeof text)) return "(none)";
#else
        CoopCampListClass list;
        if (!campaign.Campaign_Options(list, text, sizeof text)) return "(none)";
#endif
        return text;
    }
    static bool Set_Info(CoopCampaignClass& campaign, int index, DynamicVectorClass<int> choices,
                         char const* first, char const* second) {
#if TV2_EDITION_QM
        return campaign.Set_Campaign_Info(index, choices, first, second);
#else
        CoopCampListClass list;
        return campaign.Set_Campaign_Info(list, index, choices, first, second);
#endif
    }
};

// Encoding leaves letters and digits and writes other bytes as = and two capital hex digits: a
// blank is =20, a hyphen =2D. The = itself must be encoded too, as =3D, or decoding a=b would take
// it for an escape.
TEST(CoopNames, EncodingAndDecoding) {
    struct Case {
        char const* plain;
        char const* encoded;
    } const encodings[] = {
        {"Mo Ng-1", "Mo=20Ng=2D1"}, {"\xE9", "=E9"}, {"Ann", "Ann"}, {"", ""},
        {"a=b", "a=3Db"},           {"\x01", "=01"},
    };
    for (Case const& c : encodings) EXPECT_STREQ(Quoted_Printable_Encode(c.plain), c.encoded) << c.plain;

    // Broken escapes still decode. One digit alone is the whole value, so =4 gives 4; an = at the
    // end is dropped; a wrong digit counts as 0, so =G1 gives 0 * 16 + 1 = 1. Small hex letters
    // are read too.
    struct Decoding {
        char const* encoded;
        char const* plain;
    } const decodings[] = {
        {"A=4", "A\x04"}, {"A=", "A"},     {"Mo=20Ng=2D1", "Mo Ng-1"}, {"=e9x", "\xE9x"},
        {"=4a", "J"},     {"=G1", "\x01"}, {"plain", "plain"},
    };
    for (Decoding const& d : decodings)
        EXPECT_STREQ(Quoted_Printable_Decode(d.encoded), d.plain) << d.encoded;

    // Encoding stops once the last byte lies at 1020 or beyond: 341 triples make 1023 bytes.
    std::string const dashes(400, '-');
    // After 340 triples the last byte is at 1019, so one more triple is written. The result can
    // therefore run past 1020, and a buffer needs 1024 bytes with the closing zero.
    EXPECT_EQ(std::strlen(Quoted_Printable_Encode(dashes.c_str())), 1023u);
    std::string const letters(2000, 'q');
    EXPECT_EQ(std::strlen(Quoted_Printable_Encode(letters.c_str())), 1021u);
    EXPECT_EQ(std::strlen(Quoted_Printable_Decode(letters.c_str())), 1023u);
}

TEST_F(CoopCampaign_, CountriesOfTheListFile) {
    // With its Name changed, the second country is found both as bravo land and as Beta, so two
    // names of a type are compared, without regard to case. The random country is -2, and a null
    // or unknown name is -1.
    std::strcpy(HouseTypes[1]->Name, "Bravo Land");
    struct Case {
        char const* name;
        int index;
    } const cases[] = {{"<RANDOM>", -2},  {nullptr, -1}, {"alpha", 0},
                       {"bravo land", 1}, {"Beta", 1},   {"Nowhere", -1}};
    for (Case const& c : cases) {
#if TV2_EDITION_QM
        EXPECT_EQ(Coop_House_From_Name(c.name), c.index) << (c.name ? c.name : "null");
#else
        EXPECT_EQ(Find_Country_Index(c.name), c.index) << (c.name ? c.name : "null");
#endif
    }
#if !TV2_EDITION_QM
    EXPECT_EQ(Hex_Digit(11), 'B');
    // No digit is answered with 0 in both directions: 16 has no character, and x counts as the
    // value 0, which cannot be told from a real 0.
    EXPECT_EQ(Hex_Digit(16), 0);
    EXPECT_EQ(Hex_Value('f'), 15);
    EXPECT_EQ(Hex_Value('x'), 0);
#endif
}

TEST_F(CoopCampaign_, TheListFile) {
    tv2test::GameTree tree;
    tree.data_file(COOP_CAMPAIGN_LIST, List_Text());
    Reload();
#if TV2_EDITION_QM
    CoopCampListClass& list = CoopCampList;
#else
    CoopCampListClass list;
#endif
    int count = -1;
    ASSERT_TRUE(list.Get_Count(count));
    ASSERT_EQ(count, 3);
    CoopCampEntry* first = nullptr;
    ASSERT_TRUE(list.Get_Record(0, first));
    EXPECT_EQ(first->Index, 0);
    EXPECT_EQ(first->NumberOfCampaignMaps, 4);
    EXPECT_STREQ(first->CampaignAI, "Hard");
    EXPECT_EQ(first->CampaignName, nullptr) << "no name without the key";
    EXPECT_STREQ(first->Maps[1][0], "beta1.map");
    EXPECT_STREQ(first->Maps[1][1], "beta2.map") << "the blank after the comma is not the name's";
    // An unused alternative is an empty text and not null, so it can be compared without a check.
    EXPECT_STREQ(first->Maps[1][2], "");
    EXPECT_STREQ(first->Maps[2][2], "gam3.map");
#if TV2_EDITION_QM
    ASSERT_EQ(first->CampaignPlayer.Count(), 4);
    ASSERT_EQ(first->CampaignPlayer[0]->Count(), 2);
    EXPECT_STREQ((*first->CampaignPlayer[0])[1], "<random>");
    EXPECT_EQ((*first->CampaignEnemy[0]).Count(), 1);
    EXPECT_EQ(first->CampaignPlayer[3]->Count(), 0) << "an absent key gives an empty list";
    EXPECT_STREQ(first->CampaignLoadScreen.text(), "ls1.shp");
    CoopCampEntry* found = nullptr;
    EXPECT_TRUE(list.Find_By_Map_Name("GAM2.MAP", found));
    EXPECT_EQ(found, first);
    // The comparison ends with the listed name: zed.map begins zed.mapx, but does not begin
    // ze.map.
    EXPECT_TRUE(list.Find_By_Map_Name("zed.mapx", found)) << "a listed name that starts the given one";
    EXPECT_EQ(found->Index, 2);
    EXPECT_FALSE(list.Find_By_Map_Name("ze.map", found));
#else
    ASSERT_EQ(first->CampaignPlayer.Count(), 1);
    EXPECT_STREQ(first->CampaignPlayer[0], "Alpha");
    ASSERT_EQ(first->CampaignEnemy.Count(), 2);
    EXPECT_STREQ(first->CampaignEnemy[1], "Gamma");
#endif
    CoopCampEntry* negative = nullptr;
    ASSERT_TRUE(list.Get_Record(1, negative));
    EXPECT_EQ(negative->NumberOfCampaignMaps, 0) << "a negative count is none";
    EXPECT_STREQ(negative->CampaignAI, "Easy");
    CoopCampEntry* none = nullptr;
    EXPECT_FALSE(list.Get_Record(3, none));
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(list.Get_Record(-1, none));
    DynamicVectorClass<WCHAR*> names;
#if TV2_EDITION_QM
    ASSERT_TRUE(list.Copy_Description_Names(names));
#else
    ASSERT_TRUE(list.Copy_Names(names));
#endif
    ASSERT_EQ(names.Count(), 3);
    for (int i = 0; i < names.Count(); i++) {
        EXPECT_EQ(names[i][0], 0);
        // The copied names belong to the caller, who frees each with delete[]. They are empty here
        // because no campaign has a name.
        delete[] names[i];
    }
}

TEST_F(CoopCampaign_, EmptyAndMissingLists) {
    int count = -1;
    CoopCampEntry* entry = nullptr;
    {
        tv2test::GameTree tree;
        Reload();
#if TV2_EDITION_QM
        EXPECT_FALSE(CoopCampList.Get_Count(count)) << "no list file";
#else
        CoopCampListClass list;
        EXPECT_FALSE(list.Get_Count(count)) << "no list file";
#endif
        EXPECT_EQ(count, 0);
    }
    tv2test::GameTree tree;
    tree.data_file(COOP_CAMPAIGN_LIST, "[Campaigns]\n");
#if TV2_EDITION_QM
    EXPECT_TRUE(CoopCampList.Get_Count(count)) << "the expansion tries the file again";
    EXPECT_FALSE(CoopCampList.Get_Record(0, entry));
#else
    CoopCampListClass list;
    EXPECT_TRUE(list.Get_Count(count));
    EXPECT_FALSE(list.Get_Record(0, entry));
#endif
    // A file without campaigns and a missing file both count 0; just the answer tells them apart.
    EXPECT_EQ(count, 0);
}

TEST_F(CoopCampaign_, AListOfTooManyCampaignsKeepsTheFirst) {
    std::string text = "[Campaigns]\n";
    for (int i = 0; i < 300; i++) text += std::to_string(i) + "=C" + std::to_string(i) + "\n";
    // C255 is the last of the 256 kept campaigns, at index 255, and is given a map so that the
    // entry at the limit can be recognised.
    text += "[C255]\nNumberOfCampaignMaps=1\nMap1=last.map\n";
    tv2test::GameTree tree;
    tree.data_file(COOP_CAMPAIGN_LIST, text);
    // The capture starts before the loading and ends after the count, because the two editions
    // read the file at different moments.
    testing::internal::CaptureStderr();
    Reload();
#if TV2_EDITION_QM
    CoopCampListClass& list = CoopCampList;
#else
    CoopCampListClass list;
#endif
    int count = 0;
    EXPECT_TRUE(list.Get_Count(count));
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count, CoopCampListClass::MAX_CAMPAIGNS);
    EXPECT_NE(log.find("names 300 campaigns; the first 256 are kept"), std::string::npos) << log;
    CoopCampEntry* last = nullptr;
    ASSERT_TRUE(list.Get_Record(255, last));
    EXPECT_STREQ(last->Maps[0][0], "last.map");
}

TEST_F(CoopCampaign_, MapChoicesAndTheOptionsText) {
    tv2test::GameTree tree;
    tree.data_file(COOP_CAMPAIGN_LIST, List_Text());
    CoopCampaignClass campaign(reinterpret_cast<WCHAR const*>(u"Mo Ng-1"),
                               reinterpret_cast<WCHAR const*>(u"Bob"));
    EXPECT_EQ(Options(campaign), "(none)") << "nothing to tell before a campaign";
    EXPECT_FALSE(Load(campaign, 3));
    EXPECT_FALSE(campaign.Active);

    // The same generator drawn beside: one of three for every map, listed or not.
    Random2Class model = Scen->RandomNumber;
    int expected[4];
    int const listed[4] = {1, 2, 3, 1};
    for (int i = 0; i < 4; i++) {
        // Each map takes one draw from 0 to 2, even with a single alternative, so the generator
        // moves on by four here. A draw that is not listed is wrapped: 2 with two alternatives
        // gives 2 % 2 = 0. The model is a copy taken before Load, which draws the same numbers
        // from the scenario's generator.
        expected[i] = model(0, 2);
        if (expected[i] >= listed[i]) expected[i] %= listed[i];
    }
    ASSERT_TRUE(Load(campaign, 0));
    EXPECT_EQ(campaign.CurrentMap, 0);
    ASSERT_EQ(campaign.MapCount, 4);
    char const* const gamma[] = {"gam1.map", "gam2.map", "gam3.map"};
    EXPECT_STREQ(campaign.Maps[2], gamma[expected[2]]);
    // After C come twelve numbers: the kind of option, the campaign, and the progress and totals.
    // Then follow one choice for each map, a -1 that ends them, and the two names, encoded.
    std::string const want = "C0,0,0,0,0,0,0,0,0,0,0,0," + std::to_string(expected[0]) + "," +
                             std::to_string(expected[1]) + "," + std::to_string(expected[2]) + "," +
                             std::to_string(expected[3]) + ",-1,Mo=20Ng=2D1,Bob";
    EXPECT_EQ(Options(campaign), want);
    EXPECT_EQ(expected[0], 0);
    EXPECT_EQ(expected[3], 0);

    // The same campaign again keeps its maps and waits at -1.
    std::string const map3 = campaign.Maps[2];
    ASSERT_TRUE(Load(campaign, 0));
    EXPECT_EQ(campaign.CurrentMap, -1);
    EXPECT_EQ(campaign.Maps[2], map3);
    char const* name = nullptr;
    EXPECT_FALSE(campaign.Get_Map(name, -1));
    EXPECT_EQ(name, nullptr);
    EXPECT_TRUE(campaign.Get_Map(name, 3));
    EXPECT_STREQ(name, "delta.map");
    EXPECT_FALSE(campaign.Get_Map(name, 4));
}

TEST_F(CoopCampaign_, TheCampaignAnnouncedByThePartner) {
    tv2test::GameTree tree;
    tree.data_file(COOP_CAMPAIGN_LIST, List_Text());
    Reload();
    CoopCampaignClass campaign;
    DynamicVectorClass<int> three;
    three.Add(0);
    three.Add(1);
    three.Add(2);
    // The counts must agree before the campaign is taken over, so it stays inactive and its map at
    // -1.
    EXPECT_FALSE(Set_Info(campaign, 0, three, "Bob", "Ann")) << "three choices for four maps";
    EXPECT_EQ(campaign.CurrentMap, -1);
    EXPECT_FALSE(campaign.Active);
    EXPECT_FALSE(Set_Info(campaign, 9, three, "Bob", "Ann")) << "no such campaign: the activity";

    DynamicVectorClass<int> four;
    // The third map has three alternatives, so 7 is out of range, as -1 is for the fourth; both
    // fall back to the first name and the call still succeeds.
    for (int choice : {0, 1, 7, -1}) four.Add(choice);
    ASSERT_TRUE(Set_Info(campaign, 0, four, "Bob=20the=20Twenty=2DFirst", "Ann"));
    EXPECT_STREQ(campaign.Name1, "Ann") << "the partner's second name is the local player";
    // The name is decoded before it is cut: Bob the Twenty-First has 20 characters and loses one.
    // Cutting the encoded text at 19 would have split an escape.
    EXPECT_STREQ(campaign.Name2, "Bob the Twenty-Firs") << "cut at 19 characters";
    EXPECT_STREQ(campaign.Maps[1], "beta2.map");
    EXPECT_STREQ(campaign.Maps[2], "gam1.map") << "a choice outside 0 to 2 counts as 0";
    EXPECT_STREQ(campaign.Maps[3], "delta.map");
    EXPECT_EQ(campaign.CurrentMap, 0);
    int value = -5;
    EXPECT_TRUE(campaign.Get_Campaign_Type(value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(campaign.Get_Map_Count(value));
    EXPECT_EQ(value, 4);

    MPlayerScoreType one = {};
    MPlayerScoreType two = {};
    one.Kills[0] = 5;
    one.Score[0] = 100;
    two.Lost[0] = 3;
    // With four maps the index 4 is refused and adds nothing: the kills below are 5, not 10.
    EXPECT_FALSE(campaign.Add_Score(4, 999, one, two));
    ASSERT_TRUE(campaign.Add_Score(2, 999, one, two));
    EXPECT_EQ(campaign.CurrentMap, 2);
    EXPECT_EQ(campaign.Time, 999);
    EXPECT_EQ(campaign.Kills1, 5);
    EXPECT_EQ(campaign.Score1, 100);
    EXPECT_EQ(campaign.Lost2, 3);
}

TEST_F(CoopCampaign_, TotalsThroughTheMapsAndTheSavedState) {
    tv2test::GameTree tree;
    tree.data_file(COOP_CAMPAIGN_LIST, List_Text());
    std::string const saved = tree.write_dir() + "/" + COOP_SAVE_FILE;
    // Another section stands in the file first, to show that saving and clearing a pair leaves it
    // alone.
    tree.write_file(COOP_SAVE_FILE, "[Other]\nKeep=yes\n");
    Session_Player("Ann", 1, 3);
    Session_Player("Bob", -2, 5);
    // Bob's house comes first: the records are matched by name.
    Player("Bob", 2, 1, 4, -7);
    // For each finished map Ann gains 3 kills, 2 lost, 6 + 2 = 8 built and 40 points. Two calls of
    // Next_Map read the same unchanged house twice, which gives 6, 4, 16 and 80.
    Player("Ann", 3, 2, 6, 40);
    CoopCampaignClass ann(reinterpret_cast<WCHAR const*>(u"Ann"), reinterpret_cast<WCHAR const*>(u"Bob"));
    ASSERT_TRUE(Load(ann, 0));
    ASSERT_TRUE(ann.Next_Map());
    ASSERT_TRUE(ann.Next_Map());
    EXPECT_EQ(ann.CurrentMap, 2);
    EXPECT_EQ(ann.Kills1, 6);
    EXPECT_EQ(ann.Lost1, 4);
    EXPECT_EQ(ann.Built1, 16) << "present plus lost, twice";
    EXPECT_EQ(ann.Score1, 80);
    EXPECT_EQ(ann.Kills2, 4);
    EXPECT_EQ(ann.Score2, 0) << "a negative score counts 0";

    DynamicVectorClass<MPlayerScoreType*> scores;
    // One record is there beforehand and the count must end at 2, so the call reuses or replaces
    // it and does not add two more.
    scores.Add(new MPlayerScoreType{});
    int time = -1;
#if TV2_EDITION_QM
    ASSERT_TRUE(ann.Get_Scores(scores, time));
#else
    ASSERT_TRUE(ann.Get_Player_Scores(scores, time));
#endif
    ASSERT_EQ(scores.Count(), 2);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(scores[0]->Name)), u"Ann");
    EXPECT_EQ(scores[0]->Kills[0], 6);
    EXPECT_EQ(scores[1]->Kills[0], 4);
    EXPECT_EQ(scores[0]->Wins, 2);
    EXPECT_EQ(time, ann.Time);
    for (int i = 0; i < scores.Count(); i++) delete scores[i];

    ASSERT_TRUE(ann.Save_Campaign());
    // A separate parser reads the file back. Its settings keep the case of the keys and the %
    // signs as written and accept repeated keys. The section is named by the two names joined,
    // local player first, so BobAnn must not exist.
    auto result = tv2test::run_child(
        {"/usr/bin/python3", "-c",
         "import configparser,sys\n"
         "p=configparser.ConfigParser(strict=False,interpolation=None)\np.optionxform=str\n"
         "p.read(sys.argv[1])\ns=p['AnnBob']\n"
         "print(p['Other']['Keep'],s['CurrentMap'],s['CampaignType'],s['Map1'],s['Map4'],s['House1'],"
         "s['Color1'],s['House2'],s['Color2'],s['Kills1'],s['Built1'],s['Score1'],s['Kills2'],s['Score2'],"
         "'BobAnn' in p)\n",
         saved});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "yes 2 0 alpha.map delta.map Beta 3 <random> 5 6 16 80 4 0 False\n");
    std::filesystem::path const dir = std::filesystem::path(TV2_TEST_ARTIFACTS_DIR) / "game";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / ("coopsave-" TV2_EDITION_WORD ".ini"), std::ios::binary) << Slurp(saved);

    // Bob's machine names the pair the other way round and finds nothing of Ann's.
    CoopCampaignClass bob(reinterpret_cast<WCHAR const*>(u"Bob"), reinterpret_cast<WCHAR const*>(u"Ann"));
    EXPECT_FALSE(bob.Has_Saved_Campaign());
    char map[260] = "x";
    EXPECT_TRUE(bob.Saved_Map_Is_Undefined(map));
    EXPECT_STREQ(map, "undefined");
    EXPECT_FALSE(bob.Load_Saved_Campaign()) << "an unknown pair has no campaign";
    EXPECT_EQ(bob.MapCount, 0);

    CoopCampaignClass again(reinterpret_cast<WCHAR const*>(u"Ann"), reinterpret_cast<WCHAR const*>(u"Bob"));
    EXPECT_TRUE(again.Has_Saved_Campaign());
    EXPECT_FALSE(again.Saved_Map_Is_Undefined(map));
    EXPECT_STREQ(map, ann.Maps[2]);
    ASSERT_TRUE(again.Load_Saved_Campaign());
    EXPECT_TRUE(again.Active);
    EXPECT_EQ(again.CurrentMap, 2);
    ASSERT_EQ(again.MapCount, 4);
    for (int i = 0; i < 4; i++) EXPECT_STREQ(again.Maps[i], ann.Maps[i]);
    // The countries are saved by name and turned back into the index 1 and HOUSE_RANDOM on
    // loading, so a save depends on the names and not on their order.
    EXPECT_EQ(again.House1, 1);
    EXPECT_EQ(again.House2, HOUSE_RANDOM);
    EXPECT_EQ(again.Color2, 5);
    EXPECT_EQ(again.Built1, 16);
    EXPECT_EQ(again.Time, ann.Time);

    // The last maps: the expansion keeps the file as it was once the campaign is complete.
    ASSERT_TRUE(ann.Next_Map());
    ASSERT_TRUE(ann.Next_Map());
    // The campaign is complete when CurrentMap equals MapCount, one past the last index 3.
    EXPECT_EQ(ann.CurrentMap, ann.MapCount);
    std::string const before = Slurp(saved);
    EXPECT_TRUE(ann.Save_Campaign());
#if TV2_EDITION_QM
    EXPECT_EQ(Slurp(saved), before);
#else
    EXPECT_NE(Slurp(saved).find("CurrentMap=4"), std::string::npos);
#endif
    EXPECT_TRUE(again.Clear_Saved_Campaign());
    EXPECT_FALSE(again.Has_Saved_Campaign());
    EXPECT_NE(Slurp(saved).find("Keep=yes"), std::string::npos) << "other pairs stay";

    CoopCampaignClass nameless;
    // Without names there is no section to write, so saving fails; clearing succeeds because
    // nothing is left to remove.
    EXPECT_FALSE(nameless.Save_Campaign());
    EXPECT_FALSE(nameless.Has_Saved_Campaign());
    EXPECT_TRUE(nameless.Clear_Saved_Campaign());
}

TEST_F(CoopCampaign_, ThePartnerReceivesTheOptionsText) {
    tv2test::GameTree tree;
    tree.data_file(COOP_CAMPAIGN_LIST, List_Text());
    CoopCampaignClass ann(reinterpret_cast<WCHAR const*>(u"Ann"),
                          reinterpret_cast<WCHAR const*>(u"Bob the 2nd"));
    ASSERT_TRUE(Load(ann, 0));
    MPlayerScoreType one = {};
    MPlayerScoreType two = {};
    one.Kills[0] = 7;
    one.Score[0] = 300;
    two.Lost[0] = 4;
    ASSERT_TRUE(ann.Add_Score(1, 4321, one, two));
    std::string const text = Options(ann);

    CoopCampaignClass bob;
    ASSERT_TRUE(Receive_Campaign_Options(bob, text.c_str(), int(text.size()))) << text;
    EXPECT_STREQ(bob.Name1, "Bob the 2nd") << "the receiver is its own player 1";
    EXPECT_STREQ(bob.Name2, "Ann");
    ASSERT_EQ(bob.MapCount, 4);
    for (int i = 0; i < 4; i++) EXPECT_STREQ(bob.Maps[i], ann.Maps[i]) << i;
    EXPECT_EQ(bob.CurrentMap, 1);
    EXPECT_EQ(bob.Time, 4321);
    // The totals change sides along with the names: the kills of Ann's player 1 arrive as Kills2,
    // and the losses of her player 2 as Lost1.
    EXPECT_EQ(bob.Kills2, 7) << "Ann's totals are the partner's";
    EXPECT_EQ(bob.Score2, 300);
    EXPECT_EQ(bob.Lost1, 4);

    struct Bad {
        char const* text;
        char const* why;
    } const bad[] = {
        {"C0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-1,Ann,Bob", "five choices for four maps"},
        {"C0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "no end of the choices"},
        {"C0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-1,AnnBob", "one name"},
        {"C0,9,0,0,0,0,0,0,0,0,0,0,0,-1,Ann,Bob", "no such campaign"},
        {"C0,0,0,0,x,0,0,0,0,0,0,0,0,0,0,0,-1,Ann,Bob", "not a number"},
        {"C1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-1,Ann,Bob", "another kind of option"},
        {"C0,0,0,0,0,0,0,0,0,0,0,99999999999,0,0,0,0,-1,Ann,Bob", "a number past its field"},
    };
    // The first text has 12 + 5 numbers before the -1, one more than four maps allow; 99999999999
    // does not fit 32 bits and is refused, not wrapped. A new campaign for each text keeps the
    // cases apart.
    for (Bad const& b : bad) {
        CoopCampaignClass other;
        EXPECT_FALSE(Receive_Campaign_Options(other, b.text, int(std::strlen(b.text)))) << b.why;
    }
    std::string const cut = text.substr(0, text.find(",-1,"));
    CoopCampaignClass other;
    // The whole text is passed with a shorter length, so the receiver has to stop at the length
    // and not at the closing zero.
    EXPECT_FALSE(Receive_Campaign_Options(other, text.c_str(), int(cut.size()))) << "the packet ends first";
}
