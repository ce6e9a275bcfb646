// The multiplayer map list from a generated game folder: the main pack file, another pack file, a
// map archive with its own pack file and loose maps, in that order; the player range of archive
// maps; game modes; the generated map; loose headers that give nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/mixfile.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "session/filexfer.h"
#include "session/session.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "winport/core/paths.h"

namespace maplist_test {

#if TV2_EDITION_QM
// Writes a small game folder, lets a session read its map list and compares the result with plain
// copies of the entries. Pack files name maps whose digests come from the map files, while loose
// maps describe themselves in their own headers. Later cases change the folder before reading,
// call the header reader directly, or search the list for a host's map. The names here follow the
// edition, since each one has its own pack file and file endings. The loaded archives are kept in
// a global list, which must be emptied after each case.
char const MAIN_PACK[] = "MISSIONSMD.PKT";
char const ARCHIVE[] = "USER.QMO";
char const MAIN_ARCHIVE[] = "MISSIONS.QMO";
char const LOOSE[] = ".QMM";
#else
char const MAIN_PACK[] = "MISSIONS.PKT";
char const ARCHIVE[] = "USER.MMX";
char const MAIN_ARCHIVE[] = "MISSIONS.MMX";
char const LOOSE[] = ".MPR";
#endif

// Casts each character to one byte, which keeps plain ASCII text only. The input must end in zero
// and must not be null.
std::string Narrow(WCHAR const* wide) {
    std::string text;
    for (; *wide != 0; ++wide) text += char(*wide);
    return text;
}

// Builds an archive holding a single file and returns its bytes as a string, the form in which
// data_file takes contents.
std::string Archive(std::string const& pack_name, std::string const& pack) {
    tv2test::MixBuilder builder;
    builder.add(pack_name, pack);
    tv2test::MixBytes const bytes = builder.build();
    return std::string(bytes.begin(), bytes.end());
}

// 43 characters: no room for a player range.
std::string const LONGEST(43, 'L');

// A loose map: its [Basic] first, a long body, its [Digest] last.
std::string Loose_Map(std::string const& basic, size_t body = 4000) {
    // The body keeps the two sections far apart, because the reader looks for one near the start
    // and for the other near the end. With 4000 bytes of body, 1% of the file is about 41 bytes,
    // enough for the 23 bytes of the digest section.
    return "[Basic]\n" + basic + "\n[Map]\nSize=0,0,50,50\n" + std::string(body, ';') +
           "\n[Digest]\n1=LooseDigest\n";
}

// A plain copy of one list entry, so that whole entries can be compared at once and outlive the
// session's own objects.
struct Entry {
    std::string description;
    std::string filename;
    std::string digest;
    int official;
    int min;
    int max;
    bool operator==(Entry const& other) const {
        return description == other.description && filename == other.filename && digest == other.digest &&
               official == other.official && min == other.min && max == other.max;
    }
};

// The test library uses this operator to print an entry when a comparison fails.
std::ostream& operator<<(std::ostream& out, Entry const& e) {
    return out << "{" << e.description << ", " << e.filename << ", " << e.digest << ", " << e.official << ", "
               << e.min << ".." << e.max << "}";
}

// Holds the generated folder and a session of its own, apart from the global Session. A case that
// changes the folder does so before calling Read.
class MapList : public testing::Test {
protected:
    void SetUp() override {
        // ALPHA gives everything, with stray blanks around its game modes; BRAVO leaves out
        // players and modes to show the defaults. The entry without a value adds no map.
        tree.data_file(MAIN_PACK, "[MultiMaps]\n1=ALPHA\n2=\n3=BRAVO\n"
                                  "[ALPHA]\nDescriptionText=Alpha Ridge\nMinPlayers=2\nMaxPlayers=6\n"
                                  "GameMode= standard ,  siege \n"
                                  "[BRAVO]\nDescriptionText=Bravo Bay\n");
        tree.data_file("ALPHA.MAP",
                       "[Map]\nSize=0,0,64,64\n" + std::string(300, ';') + "\n[Digest]\n1=AlphaDigest\n");
        tree.data_file("EXTRA.PKT", "[MultiMaps]\n1=CHARLIE\n[CHARLIE]\nDescriptionText=Charlie Cove\n");
        // The three maps cover the forms of the player range: one number when both limits are
        // equal, two numbers otherwise, and none when the name is too long for it.
        tree.data_file(ARCHIVE,
                       Archive("USER.PKT", "[MultiMaps]\n1=DUO\n2=WIDE\n3=LONG\n"
                                           "[DUO]\nDescriptionText=Duo\nMinPlayers=2\nMaxPlayers=2\n"
                                           "[WIDE]\nDescriptionText=Wide\nMinPlayers=2\nMaxPlayers=8\n"
                                           "[LONG]\nDescriptionText=" +
                                               LONGEST + "\nMinPlayers=3\nMaxPlayers=4\n"));
        // The game's own archive is not a user's map archive.
        tree.data_file(MAIN_ARCHIVE,
                       Archive("MISSIONS.PKT", "[MultiMaps]\n1=SKIPPED\n[SKIPPED]\nDescriptionText=No\n"));
        tree.data_file(std::string("HILLS") + LOOSE,
                       Loose_Map("Name=Hills\nMinPlayers=3\nMaxPlayers=5\nGameMode=siege\nOfficial=yes"));
        // An empty map file and one without [Basic] must still be listed, with default values.
        tree.data_file(std::string("EMPTY") + LOOSE, "");
        tree.data_file(std::string("NOBASIC") + LOOSE, "[Map]\nSize=0,0,50,50\n[Digest]\n1=Unread\n");
        // File lookups can work from remembered folder listings, so these are dropped once the
        // files are written; each case that changes the folder does the same.
        tv2port::paths_testing::forget_listings();
    }
    void TearDown() override {
        session->Free_Scenario_Descriptions();
        session.reset();
        // The archives are in a global list that outlives the case. Left there, they would add to
        // the count of one that EverySourceInItsOrder expects.
        for (int i = ScenarioMixFiles.Count() - 1; i >= 0; --i) delete ScenarioMixFiles[i];
        ScenarioMixFiles.Clear();
    }
    // Reads the list and copies each entry out. The log output is kept in said, both to search for
    // messages and to explain a failed check.
    std::vector<Entry> Read() {
        testing::internal::CaptureStderr();
        session->Read_Scenario_Descriptions();
        said = testing::internal::GetCapturedStderr();
        std::vector<Entry> entries;
        for (int i = 0; i < session->Scenarios.Count(); ++i) {
            MultiMission const* m = session->Scenarios[i];
            entries.push_back(
                {Narrow(m->Description), m->Filename, m->Digest, m->Official, m->MinPlayers, m->MaxPlayers});
        }
        return entries;
    }

    tv2test::GameTree tree{false, false};
    std::unique_ptr<SessionClass> session = std::make_unique<SessionClass>();
    std::string said;
};

TEST_F(MapList, EverySourceInItsOrder) {
    std::vector<Entry> entries = Read();
    // Two maps of the main pack, one of the other pack, three of the archive and three loose ones
    // make nine. The map of the game's own archive would be a tenth. Stopping here also protects
    // the indexing below.
    ASSERT_EQ(entries.size(), 9u) << said;
    // Only ALPHA has a map file in the folder, so the others keep "No Digest". Only maps from the
    // archive carry a player range in their description: ALPHA allows 2 to 6 players but shows
    // none.
    std::vector<Entry> const packs = {
        {"Alpha Ridge", "ALPHA.MAP", "AlphaDigest", 1, 2, 6},
        {"Bravo Bay", "BRAVO.MAP", "No Digest", 1, 2, 4},
        {"Charlie Cove", "CHARLIE.MAP", "No Digest", 1, 2, 4},
        {"Duo (2)", "DUO.MAP", "No Digest", 1, 2, 2},
        {"Wide (2-8)", "WIDE.MAP", "No Digest", 1, 2, 8},
        {LONGEST, "LONG.MAP", "No Digest", 1, 3, 4},
    };
    for (size_t i = 0; i < packs.size(); ++i) EXPECT_EQ(entries[i], packs[i]) << i;
    // The folder scan gives the loose maps in its own order.
    std::vector<Entry> loose(entries.begin() + 6, entries.end());
    std::sort(loose.begin(), loose.end(),
              [](Entry const& a, Entry const& b) { return a.filename < b.filename; });
    // Sorted by file name, as the list above was. NOBASIC does hold a digest, but without a
    // [Basic] section nothing of its header is used.
    std::vector<Entry> const maps = {
        {"No Name", std::string("EMPTY") + LOOSE, "No Digest", 0, 2, 4},
        {"Hills", std::string("HILLS") + LOOSE, "LooseDigest", 1, 3, 5},
        {"No Name", std::string("NOBASIC") + LOOSE, "No Digest", 0, 2, 4},
    };
    EXPECT_EQ(loose, maps);
    EXPECT_EQ(ScenarioMixFiles.Count(), 1);
    EXPECT_NE(said.find("Read first 5% of file looking for [Basic] section"), std::string::npos) << said;
    EXPECT_NE(said.find("Read last  1% of file looking for [Digest] section"), std::string::npos) << said;
}

TEST_F(MapList, GameModesAndTheGeneratedMap) {
    std::vector<Entry> entries = Read();
    ASSERT_GE(entries.size(), 3u);
    MultiMission const& alpha = *session->Scenarios[0];
    MultiMission const& bravo = *session->Scenarios[1];
    // The modes were written as " standard ,  siege ", so these two matches depend on the blanks
    // being trimmed.
    EXPECT_TRUE(alpha.Supports_Game_Mode(Wstring("standard")));
    EXPECT_TRUE(alpha.Supports_Game_Mode(Wstring("siege")));
    EXPECT_FALSE(alpha.Supports_Game_Mode(Wstring("duel")));
    // A map that names no modes supports the standard one only.
    EXPECT_TRUE(bravo.Supports_Game_Mode(Wstring("standard")));
    EXPECT_FALSE(bravo.Supports_Game_Mode(Wstring("siege")));

    // A null digest and, below, a null file name are replaced by fixed texts, so both fields can
    // be read as strings.
    MultiMission generated("randmap.SED", u"Random", nullptr, false, nullptr, 2, 8);
    EXPECT_TRUE(generated.Is_Random_Map());
    EXPECT_FALSE(alpha.Is_Random_Map());
    EXPECT_STREQ(generated.Digest, "No Digest");
    MultiMission unnamed(nullptr, u"x", "d", true, "", 2, 4);
    EXPECT_STREQ(unnamed.Filename, "No File Name");
    EXPECT_EQ(unnamed.GameModes.Count(), 0);
}

TEST_F(MapList, AMissingMainPackFileGivesFewerEntries) {
    std::remove((tree.data() + "/" + MAIN_PACK).c_str());
    tv2port::paths_testing::forget_listings();
    std::vector<Entry> entries = Read();
    // Nine entries less the two of the main pack. CHARLIE moving to the front shows that the other
    // sources keep their order.
    ASSERT_EQ(entries.size(), 7u) << said;
    EXPECT_EQ(entries[0].filename, "CHARLIE.MAP");
}

TEST_F(MapList, AnArchiveWithoutItsPackFileAddsNothing) {
    // Overwrites the archive with one whose pack file does not bear the archive's name. Its three
    // maps drop out, leaving six.
    tree.data_file(ARCHIVE, Archive("OTHER.PKT", "[MultiMaps]\n1=DUO\n"));
    tv2port::paths_testing::forget_listings();
    std::vector<Entry> entries = Read();
    EXPECT_EQ(entries.size(), 6u);
#if TV2_EDITION_QM
    EXPECT_NE(said.find("Can't see .pkt inside .qmo!"), std::string::npos) << said;
#else
    EXPECT_NE(said.find("Can't see .pkt inside .mmx!"), std::string::npos) << said;
#endif
}

// Loose headers: what each file gives, the rest keeping the caller's defaults.
TEST_F(MapList, LooseHeadersGiveWhatTheyHold) {
    // The header counts as a whole: without both sections, or with [Basic] as the last one, even a
    // valid name is ignored. Player limits are taken together, so 6 to 3 or 2 to 9 leaves both at
    // the default 2 and 4, while a limit that is no number keeps only its own default, giving 2 to
    // 3. Overlong texts are cut to leave room for the ending zero: 63 characters of name, 31 of
    // digest. The file name stays empty because the reader does not supply one.
    struct Row {
        char const* what;
        std::string contents;
        Entry want;
        std::string modes;
    } const rows[] = {
        {"no bytes", "", {"No Name", "", "No Digest", 0, 2, 4}, ""},
        {"no [Basic]", "[Map]\n[Digest]\n1=x\n", {"No Name", "", "No Digest", 0, 2, 4}, ""},
        {"[Basic] ending the file", "[Basic]\nName=Last\n", {"No Name", "", "No Digest", 0, 2, 4}, ""},
        {"no [Digest]", "[Basic]\nName=Top\n[Map]\n", {"No Name", "", "No Digest", 0, 2, 4}, ""},
        {"whole",
         Loose_Map("Name=Ok\nMinPlayers=1\nMaxPlayers=8\nGameMode=a, b"),
         {"Ok", "", "LooseDigest", 0, 1, 8},
         "a, b"},
        {"players the wrong way round",
         Loose_Map("Name=Odd\nMinPlayers=6\nMaxPlayers=3"),
         {"Odd", "", "LooseDigest", 0, 2, 4},
         ""},
        {"nine players",
         Loose_Map("Name=Big\nMinPlayers=2\nMaxPlayers=9"),
         {"Big", "", "LooseDigest", 0, 2, 4},
         ""},
        {"no number",
         Loose_Map("Name=Word\nMinPlayers=two\nMaxPlayers=3"),
         {"Word", "", "LooseDigest", 0, 2, 3},
         ""},
        {"a long name",
         Loose_Map("Name=" + std::string(80, 'n')),
         {std::string(63, 'n'), "", "LooseDigest", 0, 2, 4},
         ""},
        {"a long digest",
         "[Basic]\nName=D\n[Map]\n[Digest]\n1=" + std::string(40, 'd') + "\n",
         {"D", "", std::string(31, 'd'), 0, 2, 4},
         ""},
        // Past the first 64 KiB a [Basic] is not looked for, nor a [Digest] before the last 64 KiB.
        {"[Basic] far in",
         std::string(70000, ';') + "\n" + Loose_Map("Name=Far"),
         {"No Name", "", "No Digest", 0, 2, 4},
         ""},
        {"[Digest] far back",
         Loose_Map("Name=Near", 70000) + std::string(70000, ';'),
         {"No Name", "", "No Digest", 0, 2, 4},
         ""},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        tree.data_file("HEADER.BIN", row.contents);
        // These are the caller's defaults, which the reader leaves in place wherever the file
        // gives nothing valid. They are set anew for each row so that no result carries over.
        WCHAR description[64] = u"No Name";
        char digest[MultiMission::DIGEST_LENGTH] = "No Digest";
        char modes[256] = "";
        bool official = false;
        int low = 2;
        int high = 4;
        testing::internal::CaptureStderr();
        Read_Map_Header("HEADER.BIN", description, digest, modes, &official, &low, &high);
        testing::internal::GetCapturedStderr();
        Entry const got{Narrow(description), "", digest, int(official), low, high};
        EXPECT_EQ(got, row.want);
        EXPECT_EQ(std::string(modes), row.modes);
    }
}

// At the program's end the player entries go with the map list: the harness's automated skirmish
// leaves its player there, and nothing else frees it.
// Two map archives, each with its own pack file naming TWIN: two entries of one name whose maps
// differ in digest but not in size. One name reads one file (the archive loaded first answers),
// and that is the map a game of that name loads; so both entries carry its digest, a host's map
// of the other digest is not found here even after the search has tried the later entry (and is
// fetched instead), and the digest of the map the name reads is found at the first entry.
TEST_F(MapList, TwoEntriesOfOneNameBothReadTheMapTheNameLoads) {
    // The last four characters of the archive name are its ending with the dot, which keeps this
    // case free of edition checks.
    std::string const ending = std::string(ARCHIVE).substr(std::string(ARCHIVE).size() - 4);
    // The two digests are equally long, so the maps have the same size and only the digest can
    // tell them apart.
    std::string const maps[2] = {
        "[Map]\nSize=0,0,50,50\n" + std::string(200, ';') + "\n[Digest]\n1=TwinAAAA\n",
        "[Map]\nSize=0,0,50,50\n" + std::string(200, ';') + "\n[Digest]\n1=TwinBBBB\n"};
    char const* const digests[2] = {"TwinAAAA", "TwinBBBB"};
    for (int k = 0; k < 2; ++k) {
        std::string const stem = k == 0 ? "TWINA" : "TWINB";
        tv2test::MixBuilder builder;
        builder.add(stem + ".PKT", "[MultiMaps]\n1=TWIN\n[TWIN]\nDescriptionText=Twin " + stem + "\n");
        builder.add("TWIN.MAP", maps[k]);
        tv2test::MixBytes const bytes = builder.build();
        tree.data_file(stem + ending, std::string(bytes.begin(), bytes.end()));
    }
    tv2port::paths_testing::forget_listings();
    std::vector<Entry> const entries = Read();
    // The folder scan decides which archive is loaded first.
    int first = -1;
    std::vector<int> twins;
    for (int i = 0; i < ScenarioMixFiles.Count(); ++i) {
        std::string const archive = ScenarioMixFiles[i]->Archive_Name();
        // Only the first match sets the index, so it names the archive loaded first and also
        // selects its digest: 0 for TWINA, 1 for TWINB.
        if (first < 0 && archive.find("TWINA") != std::string::npos) first = 0;
        if (first < 0 && archive.find("TWINB") != std::string::npos) first = 1;
    }
    // Without either archive the index would still be -1 and must not be used on digests.
    ASSERT_GE(first, 0) << said;
    for (int i = 0; i < int(entries.size()); ++i)
        if (entries[size_t(i)].filename == "TWIN.MAP") twins.push_back(i);
    ASSERT_EQ(twins.size(), 2u) << said;
    for (int i : twins) EXPECT_EQ(entries[size_t(i)].digest, digests[first]) << i;

    // The search goes through the global Session, not the fixture's own, so the entries are lent
    // to it. The Clear further down takes them out again, leaving their freeing to the fixture's
    // session.
    for (int i = 0; i < session->Scenarios.Count(); ++i) Session.Scenarios.Add(session->Scenarios[i]);
    unsigned const size = unsigned(maps[0].size());
    // Runs one search and returns how many files it opened, which shows how many entries were
    // tried. The name goes in as lower case, so a hit must also write back the spelling of the
    // list.
    auto opens_of = [&](char const* digest, bool& found) {
        char name[64] = "twin.map";
        std::uint64_t const before = tv2port::fs_op_count(tv2port::FsOp::Open);
        found = Find_Local_Scenario(name, size, digest);
        std::uint64_t const opens = tv2port::fs_op_count(tv2port::FsOp::Open) - before;
        if (found) {
            EXPECT_STREQ(name, "TWIN.MAP") << "the list's spelling";
        }
        return opens;
    };
    bool found_loaded = false;
    bool found_other = false;
    // The loaded map's digest matches at the first entry and ends the search. The other digest
    // matches at neither, so both entries are read and the number of opens doubles.
    std::uint64_t const one_entry = opens_of(digests[first], found_loaded);
    std::uint64_t const both_entries = opens_of(digests[1 - first], found_other);
    Session.Scenarios.Clear();
    EXPECT_TRUE(found_loaded) << "the digest of the map the name reads";
    EXPECT_FALSE(found_other) << "the other archive's map is never what the name loads";
    EXPECT_GT(one_entry, 0u);
    EXPECT_EQ(both_entries, 2 * one_entry) << "a size match of another digest goes on to the later entry";
}

TEST_F(MapList, ThePlayerEntriesAreFreedWithTheList) {
    Read();
    // The session takes over these entries: nothing here deletes them, and freeing the
    // descriptions must empty the player list as well.
    for (int i = 0; i < 2; ++i) session->Players.Add(new NodeNameType());
    session->Free_Scenario_Descriptions();
    EXPECT_EQ(session->Scenarios.Count(), 0);
    EXPECT_EQ(session->Players.Count(), 0);
}

} // namespace maplist_test
