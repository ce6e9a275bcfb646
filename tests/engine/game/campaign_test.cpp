// Campaigns from the campaign list files: loose files and the archived one, later files over
// earlier ones, the cut names and descriptions, and the campaign's saved image.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "game/campaign.h"
#include "movies/movies.h"
#include "save/savemap.h"
#include "tests/engine/files/ini_test.h"
#include "tests/engine/game/scenario_test.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/scenario_texts.h"
#include "winerror.h"

namespace {

using tv2test::BattleSection;

#if TV2_EDITION_QM
constexpr char LIST[] = "BATTLEMD.INI";
constexpr char LATER_LIST[] = "BATTLEMD01.INI";
// The stem lets a test make further list names by putting digits before the extension.
constexpr char LIST_STEM[] = "BATTLEMD";
#else
constexpr char LIST[] = "BATTLE.INI";
constexpr char LATER_LIST[] = "BATTLE01.INI";
constexpr char LIST_STEM[] = "BATTLE";
#endif

int Count_Of(std::string const& text, std::string const& part) {
    int count = 0;
    // Moves on by one character, not by the length of the part, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

// Reads the lists as the start-up does, answering what it logged.
std::string Init_Logged() {
    // The log goes to stderr, and the tests count its lines to learn which files were read. Only
    // one capture can be open at a time, so a caller must not hold its own around this call.
    testing::internal::CaptureStderr();
    Init_Campaigns();
    return testing::internal::GetCapturedStderr();
}

} // namespace

class Campaigns_ : public ::testing::Test {
protected:
    // Campaigns and Movies are global lists, so they are emptied before each test as well as after
    // it.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // A campaign takes itself off the list when deleted, which is what lets the loop end. Going
    // from the back means no other campaign has to move up.
    static void Clear() {
        while (Campaigns.Count() > 0) delete Campaigns[Campaigns.Count() - 1];
        // Names in Movies are made with strdup in these tests, so they are released with free
        // before the list forgets them.
        for (int i = 0; i < Movies.Count(); i++) free(const_cast<char*>(Movies[i]));
        Movies.Clear();
    }
};

TEST_F(Campaigns_, LaterFilesGiveTheirKeysAndNoCampaignIsMadeTwice) {
    tv2test::GameTree tree;
    // The movie must be listed before the campaigns are read, because FinalMovie is stored as an
    // index into this list: ENDFILM is entry 0.
    Movies.Add(strdup("ENDFILM"));
    tree.data_file(LIST,
                   tv2test::battle_list_text({{"ALL", {"CD=0", "Scenario=all01.map", "FinalMovie=ENDFILM"}},
                                              {"SOV", {"CD=1", "Scenario=SOV01.MAP"}}}));
    tree.data_file(LATER_LIST, tv2test::battle_list_text({{"ALL", {"CD=2"}}}));
    std::string const log = Init_Logged();
    ASSERT_EQ(Campaigns.Count(), 2) << log;
    // The lookup ignores case: "all" finds the campaign ALL.
    CampaignClass const* all = Campaigns[CampaignClass::From_Name("all")];
    EXPECT_STREQ(all->IDName, "ALL");
    EXPECT_EQ(all->Side, 2) << "the later file's key";
    EXPECT_STREQ(all->Scenario, "ALL01.MAP") << "the earlier file's key stays, in upper case";
    EXPECT_EQ(all->FinalMovie, 0);
    EXPECT_EQ(Campaigns[1]->Side, 1);
    // SOV names no movie and keeps VQ_NONE, which must not be confused with index 0, a real movie.
    EXPECT_EQ(Campaigns[1]->FinalMovie, VQ_NONE);
    EXPECT_EQ(Count_Of(log, " read ("), 2) << "the loose list is not read again from the archives: " << log;

    // The second pass meets the names it already knows and updates those campaigns instead of
    // adding new ones.
    Init_Logged();
    EXPECT_EQ(Campaigns.Count(), 2) << "reading the lists again keeps the count";
    EXPECT_EQ(CampaignClass::From_Name("SOV"), 1);
    EXPECT_EQ(CampaignClass::From_Name("NONE"), CAMPAIGN_NONE);
    EXPECT_EQ(CampaignClass::From_Name(nullptr), CAMPAIGN_NONE);
}

// Lists of many campaigns, in one file or in many, are read whole: every campaign once, each with
// the keys of the last file that names it.
TEST_F(Campaigns_, ManyCampaignsAndManyListFilesAreReadWhole) {
    // The total is 100000 + 2000 * 3 = 106000 campaigns from 2001 files.
    constexpr int ONE_FILE = 100000, FILES = 2000, EACH = 3;
    tv2test::GameTree tree;
    std::vector<BattleSection> sections;
    sections.reserve(ONE_FILE);
    // Sides run from 0 to 6, so the 99 given by the later files cannot be mistaken for one of
    // them.
    for (int i = 0; i < ONE_FILE; ++i)
        sections.push_back(
            {"C" + std::to_string(i), {"CD=" + std::to_string(i % 7), "Scenario=M" + std::to_string(i)}});
    tree.data_file(LIST, tv2test::battle_list_text(sections));
    for (int f = 0; f < FILES; ++f) {
        std::vector<BattleSection> later;
        // Each later file adds campaigns of its own and gives one of the big list's a new side.
        for (int k = 0; k < EACH; ++k)
            later.push_back({"F" + std::to_string(f) + "_" + std::to_string(k), {"CD=" + std::to_string(k)}});
        // File f overrides campaign f * 37. The highest is 1999 * 37 = 73963, still within the big
        // list, so this line never adds a campaign.
        later.push_back({"C" + std::to_string(f * 37), {"CD=99"}});
        char name[32];
        // Four digits with leading zeros keep the order of the names the same as the order of the
        // numbers, 0000 to 1999.
        std::snprintf(name, sizeof name, "%s%04d.INI", LIST_STEM, f);
        tree.data_file(name, tv2test::battle_list_text(later));
    }
    std::string const log = Init_Logged();
    ASSERT_EQ(Campaigns.Count(), ONE_FILE + FILES * EACH);
    EXPECT_EQ(Count_Of(log, " read ("), 1 + FILES);
    // 0, 37 and 73963 are multiples of 37 with a later file of their own, so their side is 99. The
    // others keep i % 7: 500 gives 3. The last, 99999, is no multiple of 37 and gives 4.
    for (int i : {0, 1, 36, 37, 500, 73963, ONE_FILE - 1}) {
        CampaignType const at = CampaignClass::From_Name(("C" + std::to_string(i)).c_str());
        ASSERT_EQ(at, i);
        EXPECT_EQ(Campaigns[at]->Side, i % 37 == 0 && i / 37 < FILES ? 99 : i % 7) << i;
        // The later files give only CD, so the scenario from the big list has to survive.
        EXPECT_STREQ(Campaigns[at]->Scenario, ("M" + std::to_string(i)).c_str());
    }
    // The last campaign of the last file has the last index, 105999, so new campaigns are added in
    // the order of reading.
    EXPECT_EQ(CampaignClass::From_Name("F1999_2"), ONE_FILE + FILES * EACH - 1);
}

TEST_F(Campaigns_, WithoutALooseFileTheArchivedListIsReadOnce) {
    tv2test::GameTree tree;
    tree.data_file("LISTS.MIX", [] {
        auto bytes = tv2test::MixBuilder()
                         .add(LIST, tv2test::battle_list_text({{"TUT", {"CD=0", "Scenario=TUT01.MAP"}}}))
                         .build();
        return std::string(bytes.begin(), bytes.end());
    }());
    // Never used by name afterwards, but it has to stay alive while the lists are read, since the
    // list exists only inside this archive.
    auto archive = std::make_unique<MixFileClass>("LISTS.MIX", nullptr);
    std::string const log = Init_Logged();
    EXPECT_EQ(Count_Of(log, std::string("campaign: ") + LIST + " read"), 1) << log;
    ASSERT_EQ(Campaigns.Count(), 1);
    EXPECT_STREQ(Campaigns[0]->Scenario, "TUT01.MAP");
}

TEST_F(Campaigns_, NoListAtAllLeavesTheCampaignsAlone) {
    tv2test::GameTree tree;
    Init_Logged();
    EXPECT_EQ(Campaigns.Count(), 0);
}

TEST_F(Campaigns_, BattleValuesAreCutTo31Characters) {
    std::string const forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ";
    ASSERT_EQ(forty.size(), 40u);
    HXINIClass ini;
    // The values are 40, 31 and 33 characters long. Cut to 31 they are all the same text, so the
    // second and third find the campaign made by the first.
    ASSERT_TRUE(Load_Text(ini, "[Battles]\n1=" + forty + "\n2=" + forty.substr(0, 31) + "\n3=" +
                                   forty.substr(0, 31) + "XX\n[" + forty.substr(0, 31) + "]\nCD=1\n"));
    Read_Battle_INI(ini);
    ASSERT_EQ(Campaigns.Count(), 1) << "all three values name one campaign";
    EXPECT_STREQ(Campaigns[0]->IDName, forty.substr(0, 24).c_str()) << "identifiers hold 24 characters";
    // The section is named with 31 characters, while the campaign looks for one with its own 24.
    // It finds none, CD=1 is not read and the side keeps its default.
    EXPECT_EQ(Campaigns[0]->Side, -1) << "the section of the cut name is not the identifier's";
}

TEST_F(Campaigns_, DebugOnlyDescriptionsAreMarkedAndCut) {
    std::string const long_text(200, 'd');
    std::string const short_text = "Twenty characters!!!";
    ASSERT_EQ(short_text.size(), 20u);
    HXINIClass ini;
    ASSERT_TRUE(
        Load_Text(ini, tv2test::battle_list_text({{"LONG", {"DebugOnly=yes", "Description=" + long_text}},
                                                  {"SHORT", {"DebugOnly=yes", "Description=" + short_text}},
                                                  {"LABEL", {"Description=GUI:NoSuchLabel"}},
                                                  {"BARE", {"CD=1"}}})));
    // Captured only to keep the log out of the test's output; the text is dropped.
    testing::internal::CaptureStderr();
    Read_Battle_INI(ini);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(Campaigns.Count(), 4);
    // The 200 characters already fill the 127 that fit, so nothing of the debug mark is left to
    // see.
    EXPECT_EQ(Narrow_Text(Campaigns[0]->Description), long_text.substr(0, 127));
    // Here there is room: 20 characters plus the 20 of the mark.
    EXPECT_EQ(Narrow_Text(Campaigns[1]->Description), short_text + " - for debug/testing");
    // Without a string table a label gives the table's one answer, never an empty text.
    EXPECT_NE(Campaigns[2]->Description[0], 0);
    EXPECT_EQ(Campaigns[3]->Description[0], 0) << "no key keeps the empty description";
}

TEST_F(Campaigns_, AnUnknownSectionMakesADefaultCampaign) {
    HXINIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[Battles]\n1=GHOST\n"));
    Read_Battle_INI(ini);
    ASSERT_EQ(Campaigns.Count(), 1);
    EXPECT_EQ(Campaigns[0]->Side, -1);
    EXPECT_STREQ(Campaigns[0]->Scenario, "");
    EXPECT_EQ(Campaigns[0]->Fetch_RTTI(), RTTI_CAMPAIGN);
    // Being in the list is enough to create the campaign, but without a section of its own
    // Read_INI answers false and the defaults stay.
    EXPECT_FALSE(Campaigns[0]->Read_INI(ini));
}

TEST_F(Campaigns_, DeletingOneKeepsTheOthersInOrder) {
    // The constructor puts each campaign on the global list, so the indices are 0, 1 and 2 in this
    // order. The two left over are deleted by the fixture.
    CampaignClass* a = new CampaignClass("A");
    CampaignClass* b = new CampaignClass("B");
    CampaignClass* c = new CampaignClass("C");
    delete b;
    ASSERT_EQ(Campaigns.Count(), 2);
    EXPECT_EQ(Campaigns[0], a);
    EXPECT_EQ(Campaigns[1], c);
}

// The lookup by name follows campaigns that leave, from the end or the middle, and a loaded
// image that renames one.
TEST_F(Campaigns_, NamesAreFoundAgainAfterDeletionsAndLoads) {
    tv2test::MemoryStream stream;
    {
        // The source lives only in this block, so it has left the list before the others are made
        // and A starts at index 0.
        CampaignClass source("SAVED");
        ASSERT_EQ(source.Save(&stream, FALSE), S_OK);
    }
    // Load reads from the stream's current position, which is at the end after saving.
    stream.rewind();
    CampaignClass* a = new CampaignClass("A");
    new CampaignClass("B");
    CampaignClass* c = new CampaignClass("C");
    CampaignClass* d = new CampaignClass("D");
    // Looking a name up before the deletions matters: any index remembered from this call must be
    // corrected when campaigns leave.
    EXPECT_EQ(CampaignClass::From_Name("d"), 3);
    delete d;
    delete Campaigns[1];
    // D left from the end, which moves nobody. B left from the middle, so C moves from 2 to 1.
    EXPECT_EQ(CampaignClass::From_Name("C"), 1);
    testing::internal::CaptureStderr();
    // Load overwrites the object in place: c keeps its address and its slot but is now called
    // SAVED.
    HRESULT const result = c->Load(&stream);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, S_OK);
    ASSERT_EQ(Campaigns.Count(), 2);
    EXPECT_EQ(Campaigns[0], a);
    EXPECT_EQ(Campaigns[1], c);
    struct Lookup {
        char const* name;
        int index;
    };
    // B and D were deleted and C lost its name through the load, so all three must be unknown,
    // while "saved" leads to the slot C had. A null name is answered like an unknown one.
    for (Lookup const& lookup :
         {Lookup{"A", 0}, Lookup{"saved", 1}, Lookup{"B", CAMPAIGN_NONE}, Lookup{"C", CAMPAIGN_NONE},
          Lookup{"D", CAMPAIGN_NONE}, Lookup{nullptr, CAMPAIGN_NONE}}) {
        EXPECT_EQ(CampaignClass::From_Name(lookup.name), lookup.index)
            << (lookup.name ? lookup.name : "null");
    }
}

TEST_F(Campaigns_, IdentityCRCAndSavedImage) {
    CampaignClass campaign("ALL");
    CLSID id{};
    EXPECT_EQ(campaign.GetClassID(&id), S_OK);
    EXPECT_EQ(std::memcmp(&id, &CLSID_CampaignClass, sizeof id), 0);
#if !TV2_EDITION_QM
    EXPECT_EQ(id.Data1, 0xFFDAC848u);
    EXPECT_EQ(id.Data2, 0x1517);
    EXPECT_EQ(id.Data4[7], 0xB5);
#endif
    EXPECT_EQ(campaign.GetClassID(nullptr), HRESULT(0x80004003));

    campaign.Side = 1;
    std::strcpy(campaign.Scenario, "ALL01.MAP");
    campaign.FinalMovie = VQType(3);
    CRCEngine ours;
    campaign.Compute_CRC(ours);
    CRCEngine expected;
    // The qualified call runs only the base class's part, without virtual dispatch. The campaign's
    // own fields follow in a fixed order, side, scenario, movie; another order would give another
    // sum.
    static_cast<AbstractTypeClass&>(campaign).AbstractTypeClass::Compute_CRC(expected);
    expected(1);
    expected("ALL01.MAP");
    expected(3);
    EXPECT_EQ(ours.Value(), expected.Value());

    // Fills the whole array and leaves no terminator, so the image holds a text without an end and
    // Load has to supply one.
    for (WCHAR& c : campaign.Description) c = 'x';
    tv2test::MemoryStream stream;
    ASSERT_EQ(campaign.Save(&stream, FALSE), S_OK);
    stream.rewind();
    // Built under another name, so ALL can only have come from the image.
    CampaignClass loaded("OTHER");
    testing::internal::CaptureStderr();
    HRESULT const result = loaded.Load(&stream);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, S_OK);
    EXPECT_STREQ(loaded.IDName, "ALL");
    EXPECT_EQ(loaded.Side, 1);
    EXPECT_STREQ(loaded.Scenario, "ALL01.MAP");
    EXPECT_EQ(loaded.FinalMovie, 3);
    EXPECT_EQ(loaded.Description[CampaignClass::DESCRIPTION_SIZE - 1], 0) << "the text ends within its array";
    // All but the last character survive; that one gives way to the terminator.
    EXPECT_EQ(Narrow_Text(loaded.Description), std::string(CampaignClass::DESCRIPTION_SIZE - 1, 'x'));
}
