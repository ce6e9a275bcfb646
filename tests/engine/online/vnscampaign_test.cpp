// The territory campaign over its state records: owners by tick, the progress file, the disputed
// territories' battle lines and the holders.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "online/online.h"
#include "online/ventralis.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/online_test_server.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"

using tv2test::Bytes;

namespace {

// Builds a state the way the server would send it. Each row is one tick and holds one owner code
// per territory; the last tick is the number of rows less one, so {{3, 0, 1, 2, 1}} makes five
// territories at tick 0. With no rows that subtraction would wrap round.
rc_ptr<VNSState> Campaign_Record(std::vector<std::vector<int>> const& rows, std::uint32_t cycle = 7,
                                 std::vector<tv2test::VnsWireTerritory> territories = {}) {
    size_t const count = rows.empty() ? territories.size() : rows[0].size();
    // The first row's width decides the count: missing territories are filled in with default
    // ones, and surplus ones are cut off.
    territories.resize(count);
    Bytes mpvc;
    for (auto const& t : territories) {
        Bytes b = t.bytes();
        mpvc.insert(mpvc.end(), b.begin(), b.end());
    }
    Bytes record = tv2test::vns_record({tv2test::vns_u32("CRTK", std::uint32_t(rows.size() - 1)),
                                        tv2test::vns_u32("CYID", cycle), tv2test::vns_raw("MPVC", mpvc),
                                        tv2test::vns_raw("HSVC", tv2test::vns_history(rows))});
    return VNSState::Create(reinterpret_cast<char const*>(record.data()), int(record.size()));
}

// Binary mode keeps the \r\n line ends that the comparisons need. A file that cannot be opened
// reads as an empty string.
std::string Read_File(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps only the low byte of each character, so it suits the ASCII texts of these tests.
std::string Narrow(WideWstring const& text) {
    std::string out;
    for (unsigned i = 0; i < text.length(); i++) out += char(text[i]);
    return out;
}

} // namespace

TEST(VnsOwners, WithoutAState) {
    rc_ptr<Ventralis::CampaignProperties> p = Ventralis::CampaignProperties::Create(rc_ptr<VNSState>());
    EXPECT_EQ(p->Get_Cycle_ID(), 0u);
    // Without a record the map and the layout fall back to 1, while the cycle and the tick fall
    // back to 0.
    EXPECT_EQ(p->Get_Map_ID(), 1);
    EXPECT_EQ(p->Get_Current_Tick(), 0);
    EXPECT_EQ(p->Get_Layout(), 1);
    char* url = p->Get_Web_URL();
    EXPECT_STREQ(url, "");
    // The address comes back as an array the caller must free, even when it is empty.
    delete[] url;
    rc_ptr<Ventralis::State> none = Ventralis::State::Create();
    EXPECT_EQ(none->Get_Territory_State(0), 0);
    EXPECT_EQ(none->Count_Owned_Territories(2), 0);
}

TEST(VnsOwners, CodesBecomeSides) {
    rc_ptr<VNSState> record = Campaign_Record({{3, 0, 1, 2, 1}});
    ASSERT_TRUE(record);
    rc_ptr<Ventralis::CampaignProperties> p = Ventralis::CampaignProperties::Create(record);
    EXPECT_EQ(p->Get_Current_Tick(), 0);
    rc_ptr<Ventralis::History> h = Ventralis::History::Create(record);
    EXPECT_TRUE(h->Is_Tick_Valid(0));
    // One row means that tick 0 is the only valid one.
    EXPECT_FALSE(h->Is_Tick_Valid(1));
    EXPECT_FALSE(h->Is_Tick_Valid(-1));
    rc_ptr<Ventralis::State> s = h->Get_State(0);
    // The side is the owner code plus one, except that code 3 becomes 0: the codes 3, 0, 1, 2, 1
    // give 0, 1, 2, 3, 2.
    int const expected[5] = {0, 1, 2, 3, 2};
    for (int i = 0; i < 5; i++) EXPECT_EQ(s->Get_Territory_State(i), expected[i]) << i;
    EXPECT_EQ(s->Owner_Of(3), 3);
    // An index on either side of the list reads as 0, the same answer as for code 3.
    EXPECT_EQ(s->Get_Territory_State(5), 0);
    EXPECT_EQ(s->Get_Territory_State(-1), 0);
    EXPECT_EQ(s->Count_Owned_Territories(2), 2);
    EXPECT_EQ(s->Count_Owned_Territories(3), 1);
    // Territory 1 has state 1 and territory 0 has state 0, yet both counts are 0: in this test
    // only sides 2 and 3 are counted as owners.
    EXPECT_EQ(s->Count_Owned_Territories(1), 0);
    EXPECT_EQ(s->Count_Owned_Territories(0), 0);
    // A tick past the history: no row.
    EXPECT_EQ(h->Get_State(1)->Get_Territory_State(2), 0);
}

// The tick must stay a valid int whatever the server sends. 0xFF000017 is 4278190103, above the
// largest int, and is held at 0x7FFFFFFF, while 0xFFFFFFFF gives 0 and not a negative tick.
TEST(VnsOwners, CurrentTickOfOddCounts) {
    struct Case {
        char const* what;
        Bytes record;
        int tick;
    } const cases[] = {
        {"refused", tv2test::vns_record({tv2test::vns_byte("NACK", 1)}), 0},
        {"count wrapped to 0", tv2test::vns_record({tv2test::vns_u32("TOTK", 0xFFFFFFFFu)}), 0},
        {"count past the int range", tv2test::vns_record({tv2test::vns_u32("TOTK", 0xFF000017u)}),
         0x7FFFFFFF},
        {"last tick 23", tv2test::vns_record({tv2test::vns_u32("CRTK", 23)}), 23},
    };
    for (Case const& c : cases) {
        rc_ptr<VNSState> state =
            VNSState::Create(reinterpret_cast<char const*>(c.record.data()), int(c.record.size()));
        // Even a refused request makes a state object, so callers cannot take a non-null state as
        // a sign of success.
        ASSERT_TRUE(state) << c.what;
        EXPECT_EQ(Ventralis::CampaignProperties::Create(state)->Get_Current_Tick(), c.tick) << c.what;
    }
}

TEST(VnsCodes, FactionsAndRegions) {
    EXPECT_STREQ(VNS_Faction_Name(0).get(), "xx");
    EXPECT_STREQ(VNS_Faction_Name(1).get(), "DIS");
    EXPECT_STREQ(VNS_Faction_Name(2).get(), "ALL");
    EXPECT_STREQ(VNS_Faction_Name(3).get(), "SOV");
    EXPECT_STREQ(VNS_Country_Name(1).get(), "NA");
    EXPECT_STREQ(VNS_Country_Name(2).get(), "EU");
    EXPECT_STREQ(VNS_Country_Name(3).get(), "AS");
    EXPECT_STREQ(VNS_Country_Name(4).get(), "XX");
    EXPECT_STREQ(VNS_Country_Name(-1).get(), "XX");
    // The same object comes back each time, by reference. The next line shows that Faction_Code
    // reads the same table, so a change to an entry would show through both.
    EXPECT_EQ(&VNS_Country_Name(2), &VNS_Country_Name(2));
    EXPECT_EQ(&Faction_Code(2), &VNS_Country_Name(2));
}

// Each test works in its own game tree, where the progress file may or may not exist yet.
class VnsProgress : public ::testing::Test {
protected:
    // Directory listings are remembered between calls. They have to be forgotten whenever files
    // change behind the game's back, or a lookup could answer from an older tree.
    void SetUp() override { tv2port::paths_testing::forget_listings(); }
    std::string history_path() const { return tree.write_dir() + "/VNSHist.ini"; }
    // The default of four rows makes tick 3 the current one, which is the value Write_INI stores
    // for a theater.
    rc_ptr<Ventralis::Campaign> campaign(char const* name, std::uint32_t cycle, int ticks = 4) {
        std::vector<std::vector<int>> rows(size_t(ticks), std::vector<int>{1, 0, 2, 0});
        return Ventralis::Campaign::Create(
            name, Ventralis::CampaignProperties::Create(Campaign_Record(rows, cycle)));
    }
    void write_history(std::string const& text) {
        tree.write_file("VNSHist.ini", text);
        tv2port::paths_testing::forget_listings();
    }
    tv2test::GameTree tree;
};

TEST_F(VnsProgress, NoFile) {
    rc_ptr<Ventralis::Campaign> c = campaign("Ann", 7);
    // A missing campaign id counts as 0, so cycle 7 differs from it while cycle 0, two lines on,
    // matches.
    EXPECT_TRUE(c->Is_Different_Cycle());
    for (int t = 0; t < 4; t++) EXPECT_EQ(c->Get_Previous_Tick(t), 0);
    EXPECT_FALSE(campaign("Ann", 0)->Is_Different_Cycle());
    // This direct lookup does tell a missing entry apart: it gives -1 where the campaign object
    // uses 0.
    EXPECT_EQ(VNS_Get_Campaign_ID("Ann"), -1);
    // No file is made by reading.
    EXPECT_FALSE(std::ifstream(history_path()).good());
    // Missing properties give no campaign at all, unlike properties made from an empty state,
    // which do give one.
    EXPECT_FALSE(Ventralis::Campaign::Create("Ann", rc_ptr<Ventralis::CampaignProperties>()));
}

TEST_F(VnsProgress, MatchingAndOtherCycle) {
    write_history(
        "[Ann]\r\nCampaignID=7\r\nLastDayNA=2\r\nLastDayEU=-3\r\nLastDayAS=1\r\nPlayerFaction=-2\r\n"
        "[Bob]\r\nCampaignID=-5\r\nLastDayNA=9\r\nPlayerFaction=3\r\n");
    rc_ptr<Ventralis::Campaign> ann = campaign("Ann", 7);
    EXPECT_FALSE(ann->Is_Different_Cycle());
    EXPECT_EQ(ann->Get_Previous_Tick(1), 2);
    // The file holds -3 for this theater: a negative day reads as 0. The faction is not treated
    // that way and keeps its -2.
    EXPECT_EQ(ann->Get_Previous_Tick(2), 0);
    EXPECT_EQ(ann->Get_Previous_Tick(3), 1);
    EXPECT_EQ(ann->PlayerFaction, -2);
    // Current tick 3: theater 1 was reviewed at 2.
    EXPECT_TRUE(ann->Is_Different(1));
    // Progress belongs to one cycle. When the stored id does not match, the stored days and the
    // faction are both ignored and read as 0.
    rc_ptr<Ventralis::Campaign> other = campaign("Ann", 8);
    EXPECT_TRUE(other->Is_Different_Cycle());
    EXPECT_EQ(other->Get_Previous_Tick(1), 0);
    EXPECT_EQ(other->PlayerFaction, 0);
    // A negative campaign id reads as 0 and matches cycle 0.
    rc_ptr<Ventralis::Campaign> bob = campaign("Bob", 0);
    EXPECT_FALSE(bob->Is_Different_Cycle());
    EXPECT_EQ(bob->Get_Previous_Tick(1), 9);
    EXPECT_EQ(bob->PlayerFaction, 3);
    // The lookup returns the number as it stands in the file, while the campaign object took the
    // same -5 as 0.
    EXPECT_EQ(VNS_Get_Campaign_ID("Bob"), -5);
    // A theater outside 0 to 3.
    EXPECT_TRUE(ann->Is_Different(4));
    EXPECT_EQ(ann->Get_Previous_Tick(-1), 0);
}

TEST_F(VnsProgress, WritesItsSectionOnly) {
    std::string const bob = "[Bob]\r\nCampaignID=3\r\nLastDayNA=9\r\n";
    write_history(bob);
    rc_ptr<Ventralis::Campaign> ann = campaign("Ann", 7);
    // Stores the current tick, 3, under the key of theater 2 only, and updates the object as well,
    // so theater 2 no longer counts as different while theater 1 still does.
    ann->Write_INI(2);
    EXPECT_FALSE(ann->Is_Different(2));
    EXPECT_TRUE(ann->Is_Different(1));
    // The file was just written by the game, so the remembered listing has to go before it is read
    // back.
    tv2port::paths_testing::forget_listings();
    std::string const written = Read_File(history_path());
    EXPECT_NE(written.find(bob), std::string::npos) << written;
    EXPECT_NE(written.find("[Ann]"), std::string::npos) << written;
    EXPECT_NE(written.find("CampaignID=7"), std::string::npos) << written;
    EXPECT_NE(written.find("LastDayEU=3"), std::string::npos) << written;
    // The first LastDayNA in the file must be Bob's own line, with its 9 unchanged.
    EXPECT_EQ(written.find("LastDayNA"), written.find("LastDayNA=9")) << written;
    // Write_INI leaves the faction alone; only Set_Faction writes that key.
    EXPECT_EQ(written.find("PlayerFaction"), std::string::npos) << written;
    // Read back by a new campaign of the same cycle.
    rc_ptr<Ventralis::Campaign> again = campaign("Ann", 7);
    EXPECT_FALSE(again->Is_Different(2));
    EXPECT_EQ(again->Get_Previous_Tick(2), 3);
    // A theater outside 0 to 3 writes nothing.
    ann->Write_INI(5);
    tv2port::paths_testing::forget_listings();
    // Comparing the whole text shows that the refused write changed not a single byte.
    EXPECT_EQ(Read_File(history_path()), written);
}

TEST_F(VnsProgress, FactionAndReset) {
    rc_ptr<Ventralis::Campaign> ann = campaign("Ann", 7);
    // A new campaign without a file already holds side 0, so setting it again is no change and
    // must not create the file.
    ann->Set_Faction(0);
    EXPECT_FALSE(std::ifstream(history_path()).good()) << "the side held: nothing written";
    ann->Set_Faction(3);
    tv2port::paths_testing::forget_listings();
    std::string const written = Read_File(history_path());
    EXPECT_NE(written.find("PlayerFaction=3"), std::string::npos) << written;
    // Set_Faction writes its one key and no campaign id. A section can therefore hold a faction
    // and still count as a different cycle when it is read.
    EXPECT_EQ(written.find("CampaignID"), std::string::npos) << written;
    ann->Write_INI(1);
    // Clears the id and all four day keys to 0 but keeps the faction, which is why PlayerFaction=3
    // is among the expected lines.
    ann->Reset_INI();
    tv2port::paths_testing::forget_listings();
    std::string const reset = Read_File(history_path());
    for (char const* key :
         {"CampaignID=0", "LastDayXX=0", "LastDayNA=0", "LastDayEU=0", "LastDayAS=0", "PlayerFaction=3"})
        EXPECT_NE(reset.find(key), std::string::npos) << key << "\n" << reset;
    // The writer answers from its own fields; a new campaign reads the reset values.
    EXPECT_FALSE(ann->Is_Different(1));
    rc_ptr<Ventralis::Campaign> fresh = campaign("Ann", 7);
    // The stored id is now 0 and the record's cycle is 7, so the player counts as new to this
    // cycle.
    EXPECT_TRUE(fresh->Is_Different_Cycle());
    EXPECT_EQ(fresh->Get_Previous_Tick(1), 0);
}

TEST_F(VnsProgress, NicknameThatCannotNameASection) {
    write_history("[Ann]\r\nCampaignID=7\r\nLastDayNA=2\r\n");
    std::string const before = Read_File(history_path());
    // Each name holds a bracket or a line break. Written into a section header, the first would
    // end Ann's header early and open a second one for Bob.
    for (char const* name : {"Ann]\r\n[Bob", "[Ann]", "A\nB"}) {
        rc_ptr<Ventralis::Campaign> c = campaign(name, 7);
        // Such a player still gets a working campaign object, but it finds no stored progress, and
        // none of its three writers touches the file.
        EXPECT_TRUE(c->Is_Different_Cycle()) << name;
        c->Write_INI(1);
        c->Set_Faction(2);
        c->Reset_INI();
        tv2port::paths_testing::forget_listings();
        EXPECT_EQ(Read_File(history_path()), before) << name;
    }
}

TEST_F(VnsProgress, ConflictsStandInDescendingIndex) {
    // Only the last row decides: its code 0 marks a disputed territory, here at 1, 2 and 4. The
    // zeros of the first row at 0, 3 and 5 make no conflict.
    std::vector<std::vector<int>> rows = {{0, 0, 1, 0, 2, 0}, {1, 0, 0, 2, 0, 3}};
    rc_ptr<VNSState> record = Campaign_Record(rows);
    rc_ptr<Ventralis::Campaign> c =
        Ventralis::Campaign::Create("Ann", Ventralis::CampaignProperties::Create(record));
    ASSERT_EQ(c->Conflicts.Count(), 3);
    EXPECT_EQ(c->Conflicts[0]->Get_Territory_Index(), 4);
    EXPECT_EQ(c->Conflicts[1]->Get_Territory_Index(), 2);
    EXPECT_EQ(c->Conflicts[2]->Get_Territory_Index(), 1);
    // The argument is a territory index and not a place in the list: 2 finds Conflicts[1].
    Ventralis::ConflictCursor at = c->Get_Conflict_Iterator(2);
    ASSERT_TRUE(at);
    // The conflict shares the record's own territory object instead of holding a copy.
    EXPECT_EQ((*at)->Territory.Get(), record->Territories[2].Get());
    // Territory 3 exists but has an owner in the last row, and 6 lies past the end; both give an
    // iterator that tests false, which must be checked before it is used.
    EXPECT_FALSE(c->Get_Conflict_Iterator(3));
    EXPECT_FALSE(c->Get_Conflict_Iterator(6));
    // No state: no conflicts.
    rc_ptr<Ventralis::Campaign> empty =
        Ventralis::Campaign::Create("Ann", Ventralis::CampaignProperties::Create(rc_ptr<VNSState>()));
    EXPECT_EQ(empty->Conflicts.Count(), 0);
}

TEST_F(VnsProgress, HoldersAndTerritories) {
    // The new campaign takes its name from this global, so it has to be set before
    // VNS_Start_New_Campaign.
    g_NickName = "Ann";
    EXPECT_FALSE(VNS_Get_Territory(2)) << "no campaign yet";
    VNS_Start_New_Campaign(Campaign_Record({{1, 1, 0, 2}}));
    ASSERT_TRUE(g_VNSNewCampaign);
    // The getter hands out the global itself, so a change made through it is seen everywhere.
    EXPECT_EQ(&VNS_Get_New_Campaign(), &g_VNSNewCampaign);
    EXPECT_EQ(g_VNSNewCampaign->Name, "Ann");
    rc_ptr<VNSTerritory> t = VNS_Get_Territory(2);
    ASSERT_TRUE(t);
    EXPECT_EQ(t.Get(), g_VNSNewState->Territories[2].Get());
    // Only disputed territories can be fetched: territory 1 has an owner and gives null, although
    // it is in the state.
    EXPECT_FALSE(VNS_Get_Territory(1));
    // Starting with no state still makes a campaign, but it drops the earlier state and with it
    // the conflicts.
    VNS_Start_New_Campaign(rc_ptr<VNSState>());
    ASSERT_TRUE(g_VNSNewCampaign);
    EXPECT_FALSE(g_VNSNewState);
    EXPECT_EQ(g_VNSNewCampaign->Conflicts.Count(), 0);
    EXPECT_FALSE(VNS_Get_Territory(2));
    VNS_Resume_Campaign(rc_ptr<VNSState>());
    // The holders are global and would otherwise keep these campaigns alive into the next test.
    g_VNSNewCampaign = rc_ptr<Ventralis::Campaign>();
    g_VNSResumedCampaign = rc_ptr<Ventralis::Campaign>();
    g_NickName = "";
    // A slot set twice frees the first pointer (the sanitizer's leak check sees it).
    VNS_Set_Unused_Pointer1(new char[4]);
    // The slot owns what it is given, so a caller must not free the pointer itself.
    VNS_Set_Unused_Pointer1(new char[8]);
    EXPECT_NE(VNS_Get_Unused_Pointer1(), nullptr);
    // Setting null frees the second array and leaves the slot empty.
    VNS_Set_Unused_Pointer1(nullptr);
    EXPECT_EQ(VNS_Get_Unused_Pointer2(), nullptr);
}

class VnsOptionLines : public ::testing::Test {
protected:
    // Each label's text is the label's own name, so an option line shows directly which strings
    // were chosen and in what order. The three labels changed below need a place for their value.
    void SetUp() override {
        tv2test::CsfFile csf = tv2test::simple_csf(
            {"VNS:NoBases", "VNS:Bases", "VNS:NotShortGame", "VNS:ShortGame", "VNS:NoRedeployMCV",
             "VNS:RedeployableMCV", "VNS:NoCrates", "VNS:Crates", "VNS:SmallMap", "VNS:MediumMap",
             "VNS:LargeMap", "VNS:VeryLargeMap", "VNS:TechLevel", "VNS:UnitCount", "VNS:Long",
             "\"VNS:DefaultShortDescription\"", "\"VNS:DefaultLongDescription\"", "VNS:Short"});
        for (auto& label : csf.labels) {
            if (label.name == "VNS:TechLevel") label.values[0].text = u"VNS:TechLevel %s";
            // Only the first %s takes the value. The %d stays as it is and the double percent sign
            // becomes one, so a unit count of 12 gives "12 %d %".
            if (label.name == "VNS:UnitCount") label.values[0].text = u"VNS:UnitCount %s %d %%";
            if (label.name == "VNS:Long")
                label.values[0].text = u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx%syyyy";
        }
        ASSERT_TRUE(tv2test::load_game_strings(tree, csf));
    }
    // The option list is shared by all conflicts, and MapSizes removes an entry from it. Dropping
    // it here gives the next test the full list again.
    void TearDown() override {
        StringTable::Unload();
        Ventralis::Conflict::Deinit_Game_Options();
    }
    // Makes a new conflict on each call, so a territory changed between two calls is read afresh.
    static std::string line(rc_ptr<VNSTerritory> const& t) {
        return Narrow(Ventralis::Conflict::Create(t)->Process_Game_Options());
    }
    tv2test::GameTree tree;
};

// There are seven options, but each expected line holds six. An option passed over in the first
// pass can be crowded out in the second: the first territory loses its crates entry, the fresh one
// its map size.
TEST_F(VnsOptionLines, TheTwoPasses) {
    rc_ptr<VNSTerritory> t = VNSTerritory::Create();
    t->Flags = 0x10 | 0x100;
    t->Width = t->Height = 0;
    t->TechLevel = 7;
    t->UnitCount = 12;
    EXPECT_EQ(line(t), "VNS:TechLevel 7, VNS:UnitCount 12 %d %, VNS:SmallMap, VNS:Bases, VNS:NotShortGame, "
                       "VNS:NoRedeployMCV");
    rc_ptr<VNSTerritory> fresh = VNSTerritory::Create();
    // A new territory starts with tech level 10 and unit count 10.
    EXPECT_EQ(line(fresh),
              "VNS:TechLevel 10, VNS:ShortGame, VNS:UnitCount 10 %d %, VNS:RedeployableMCV, VNS:Bases, "
              "VNS:Crates");
}

TEST_F(VnsOptionLines, MapSizes) {
    rc_ptr<VNSTerritory> t = VNSTerritory::Create();
    t->Flags = 0x400 | 0x20; // short game and MCV in the first pass, leaving four places
    struct Case {
        int width, height;
        // Null means that the line must carry no map size at all.
        char const* size;
    } const cases[] = {{1, 2, nullptr},        {2, 1, nullptr}, {1, 1, nullptr}, {3, 0, "VNS:VeryLargeMap"},
                       {0, 3, "VNS:SmallMap"}, {4, 1, nullptr}, {1, 9, nullptr}};
    for (Case const& c : cases) {
        t->Width = (unsigned char)c.width;
        t->Height = (unsigned char)c.height;
        std::string const text = line(t);
        if (c.size == nullptr) {
            // Searching for "Map" covers all four size labels, and no other label contains it.
            EXPECT_EQ(text.find("Map"), std::string::npos) << c.width << "x" << c.height << ": " << text;
        } else {
            EXPECT_NE(text.find(c.size), std::string::npos) << c.width << "x" << c.height << ": " << text;
        }
    }
    // Equal sizes 1 by 1 wait for the second pass, which the crates fill; without the crates
    // option the size comes last.
    t->Width = t->Height = 1;
    t->Flags = 0;
    EXPECT_EQ(line(t),
              "VNS:TechLevel 10, VNS:NoBases, VNS:UnitCount 10 %d %, VNS:NotShortGame, VNS:NoRedeployMCV, "
              "VNS:NoCrates");
    Ventralis::Conflict::Init_Game_Options();
    ASSERT_EQ(Ventralis::VNSGameOptionList.Count(), 7);
    // Entry 5 is the crates option: without it the sixth place falls to the map size. The
    // shortened list stays in use for the calls below, since making a conflict does not rebuild
    // it.
    Ventralis::VNSGameOptionList.Delete_Index(5);
    EXPECT_EQ(line(t),
              "VNS:TechLevel 10, VNS:NoBases, VNS:UnitCount 10 %d %, VNS:NotShortGame, VNS:NoRedeployMCV, "
              "VNS:MediumMap");
    // With a width of 0 the size is taken in the first pass, so it now stands fourth, ahead of the
    // two options left for the second pass, and not last.
    t->Width = 0;
    t->Height = 3;
    EXPECT_EQ(line(t),
              "VNS:TechLevel 10, VNS:NoBases, VNS:UnitCount 10 %d %, VNS:SmallMap, VNS:NotShortGame, "
              "VNS:NoRedeployMCV");
}

TEST_F(VnsOptionLines, ConflictsOfOneRecordAreEqual) {
    rc_ptr<VNSTerritory> t = VNSTerritory::Create();
    rc_ptr<Ventralis::Conflict> a = Ventralis::Conflict::Create(t);
    rc_ptr<Ventralis::Conflict> b = Ventralis::Conflict::Create(t);
    EXPECT_TRUE(*a == *b);
    // Both territories hold the same default values, so equal contents alone do not make two
    // conflicts equal.
    EXPECT_FALSE(*a == *Ventralis::Conflict::Create(VNSTerritory::Create()));
    rc_ptr<Ventralis::Conflict> none = Ventralis::Conflict::Create(rc_ptr<VNSTerritory>());
    EXPECT_FALSE(none->Is_Territory_Set());
    // A conflict without a territory answers 0, which is also a real index. Is_Territory_Set has
    // to be asked first to tell the two apart.
    EXPECT_EQ(none->Get_Territory_Index(), 0);
    EXPECT_EQ(Narrow(none->Process_Game_Options()), "");
}

TEST_F(VnsOptionLines, ValueTextIsCut) {
    // The option is built directly, with the getter it reads its value through, so the result does
    // not depend on the shared list.
    Ventralis::ValueGameOption<unsigned char> option(1, &VNSTerritory::VNS_Get_Tech_Level, "VNS:Long", 0);
    rc_ptr<VNSTerritory> t = VNSTerritory::Create();
    t->TechLevel = 123;
    // The text is cut to a fixed length after the value is put in: the three digits still fit, the
    // trailing y letters do not. With no text before it, no comma is added.
    EXPECT_EQ(Narrow(option.Get_String(t, u"")),
              "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx123");
    // The earlier text and its comma do not count towards that length, so the same part survives
    // in full.
    EXPECT_EQ(Narrow(option.Get_String(t, u"A")),
              "A, xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx123");
}

TEST_F(VnsOptionLines, DescriptionsFromTheStringFile) {
    rc_ptr<Ventralis::CampaignProperties> none = Ventralis::CampaignProperties::Create(rc_ptr<VNSState>());
    // The quotation marks belong to the label's name, which is why the string file in SetUp lists
    // the two default labels with them.
    EXPECT_EQ(Narrow(none->ShortDescription), "\"VNS:DefaultShortDescription\"");
    EXPECT_EQ(Narrow(none->LongDescription), "\"VNS:DefaultLongDescription\"");
    // The record carries labels and not finished text. One is in the string file; the other is
    // not, and shows up as a MISSING text instead of falling back to the default description.
    Bytes record =
        tv2test::vns_record({tv2test::vns_text("SDSC", "VNS:Short"), tv2test::vns_text("LDSC", "VNS:Gone")});
    rc_ptr<Ventralis::CampaignProperties> p = Ventralis::CampaignProperties::Create(
        VNSState::Create(reinterpret_cast<char const*>(record.data()), int(record.size())));
    EXPECT_EQ(Narrow(p->ShortDescription), "VNS:Short");
    EXPECT_EQ(Narrow(p->LongDescription), "MISSING:'VNS:Gone'");
}
