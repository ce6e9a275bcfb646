// The digests by which lobbies compare rules, art and computer-player data: each INI's id is the
// CRC of the SHA-1 of its saved text, the rules digest a wrapping sum over the rules, the game
// modes and the co-operative campaign file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/crc.h"
#include "lobby/multiplayer.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/temp_dir.h"

namespace {

using fixtures::RulesIni;

// The id an INI of this saved text must give: the CRC of python3's SHA-1 of the text.
unsigned Expected_Id(std::string const& saved) {
    tv2test::TempDir dir;
    std::string const path = dir.write("saved.ini", saved);
    tv2test::ChildResult const run = tv2test::run_child(
        {"/usr/bin/python3", "-c",
         "import hashlib, sys; print(hashlib.sha1(open(sys.argv[1], 'rb').read()).hexdigest())", path});
    EXPECT_EQ(run.status, 0) << run.output;
    unsigned char digest[20] = {};
    for (size_t i = 0; i < 20 && 2 * i + 1 < run.output.size(); ++i) {
        digest[i] = static_cast<unsigned char>(std::stoi(run.output.substr(2 * i, 2), nullptr, 16));
    }
    CRCEngine crc;
    return unsigned(crc(digest, int(sizeof digest)));
}

unsigned Expected_Id(std::string const& text, bool) {
    HXINIClass ini;
    Load_Rules_Text(ini, text);
    return Expected_Id(Saved_Text(ini));
}

char const* Coop_File() {
    return Expansion_Edition() ? "CoopCampMD.ini" : "CoopCamp.ini";
}

char const* Art_File() {
    return Expansion_Edition() ? "ARTMD.INI" : "ART.INI";
}

// A rules world with a game folder, no game modes and a fresh co-operative digest cache.
struct Digests : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        CoopCampDigestDone = false;
        CoopCampDigest = 0;
    }
    void TearDown() override {
        for (int i = 0; i < Game_Modes().Count(); ++i) delete Game_Modes()[i];
        Game_Modes().Clear();
        CoopCampDigestDone = false;
        CoopCampDigest = 0;
        RulesWorld::TearDown();
    }
    void Use_Rules(std::string const& text) {
        Load_Rules_Text(rules, text);
        RuleINI = &rules;
    }
    void Add_Mode(int number, std::string const& file, std::string const& text) {
        Data_File(tree, file, text);
        Game_Modes().Add(new MultiplayerGameMode("", "", file.c_str(), "", true, number));
    }
    HXINIClass rules;
    tv2test::GameTree tree;
};

std::string Mode_Text(int seed) {
    return RulesIni()
        .set("Basic", "Name", "Mode" + std::to_string(seed))
        .set("Basic", "Seed", std::to_string(seed))
        .text();
}

TEST_F(Digests, TheRulesDigestSumsTheRulesTheModesInRangeAndTheCoopFile) {
    std::string const rules_text =
        RulesIni().set("General", "Speed", "4").set("Countries", "1", "Alba").text();
    std::string const coop_text = "[Coop]\r\nMission=One\r\n";
    Use_Rules(rules_text);
    Data_File(tree, Coop_File(), coop_text);
    // Three modes: numbered 0, 1 and 4, so only mode 1 lies in 1 to the count.
    Add_Mode(0, "MODE0.INI", Mode_Text(0));
    Add_Mode(4, "MODE4.INI", Mode_Text(4));
    Add_Mode(1, "MODE1.INI", Mode_Text(1));
    uint32_t const expected = uint32_t(Expected_Id(rules_text, true)) +
                              uint32_t(Expected_Id(Mode_Text(1), true)) +
                              uint32_t(Expected_Id(coop_text, true));
    EXPECT_EQ(unsigned(RulesClass::Get_Rule_Unique_ID()), expected);
    EXPECT_EQ(unsigned(RulesClass::Get_Rule_Unique_ID()), expected);
    EXPECT_EQ(CoopCampDigest, Expected_Id(coop_text, true));
}

TEST_F(Digests, ModesOneToTheCountAllAddAndTheSumWraps) {
    std::string const rules_text = RulesIni().set("General", "Speed", "4").text();
    // Pick mode texts whose ids overflow 32 bits when summed, so the wrap is seen.
    std::vector<int> seeds;
    uint64_t wide = Expected_Id(rules_text, true);
    for (int seed = 1; seeds.size() < 3; ++seed) {
        uint64_t const id = Expected_Id(Mode_Text(seed), true);
        if (seeds.size() < 2 || wide + id > 0xFFFFFFFFull) {
            seeds.push_back(seed);
            wide += id;
        }
    }
    ASSERT_GT(wide, 0xFFFFFFFFull);
    Use_Rules(rules_text);
    for (int n = 3; n >= 1; --n)
        Add_Mode(n, "MODE" + std::to_string(n) + ".INI", Mode_Text(seeds[size_t(n - 1)]));
    // No co-operative file: it adds nothing, and is not looked for again.
    EXPECT_EQ(unsigned(RulesClass::Get_Rule_Unique_ID()), uint32_t(wide));
    EXPECT_TRUE(CoopCampDigestDone);
    Data_File(tree, Coop_File(), "[Coop]\r\nMission=Late\r\n");
    EXPECT_EQ(unsigned(RulesClass::Get_Rule_Unique_ID()), uint32_t(wide));
}

TEST_F(Digests, AModeWithoutItsFileAddsTheEmptyIniAndNoRulesFileAddsNothing) {
    Game_Modes().Add(new MultiplayerGameMode("", "", "MISSING.INI", "", true, 1));
    RuleINI = nullptr;
    EXPECT_EQ(unsigned(RulesClass::Get_Rule_Unique_ID()), Expected_Id(std::string()));
}

TEST_F(Digests, EqualSectionsAndEntriesGiveEqualDigestsWhateverTheLayout) {
    std::string const tidy = "[General]\r\nSpeed=4\r\nName=Alba\r\n\r\n[Easy]\r\nCost=1.5\r\n";
    std::string const loose =
        "; comment\n[General]\n  Speed = 4 ; slow\n\nName=Alba\n[Easy]\nCost =1.5\n\n\n";
    Use_Rules(tidy);
    int const first = RulesClass::Get_Rule_Unique_ID();
    Use_Rules(loose);
    EXPECT_EQ(RulesClass::Get_Rule_Unique_ID(), first);
    Use_Rules("[General]\r\nSpeed=5\r\nName=Alba\r\n\r\n[Easy]\r\nCost=1.5\r\n");
    EXPECT_NE(RulesClass::Get_Rule_Unique_ID(), first);
    EXPECT_EQ(unsigned(first), Expected_Id(tidy, true));
}

TEST_F(Digests, TheArtDigestFollowsTheFileAsItNowStands) {
    Load_Rules_Text(ArtINI, "[Old]\r\nImage=OLD\r\n");
    Load_Rules_Text(AIINI, "[TeamTypes]\r\n1=Raid\r\n");
    std::string const art_text = "[BOOM]\r\nImage=BOOM\r\nRate=3\r\n";
    std::string const art_path = Data_File(tree, Art_File(), art_text);
    EXPECT_EQ(unsigned(RulesClass::Get_Art_Unique_ID()), Expected_Id("[Old]\r\nImage=OLD\r\n", true));
    RulesClass::Load_Art_INI();
    EXPECT_EQ(unsigned(RulesClass::Get_Art_Unique_ID()), Expected_Id(art_text, true));
    EXPECT_EQ(ArtINI.Find_Section("Old"), nullptr);
    EXPECT_EQ(unsigned(RulesClass::Get_AI_Unique_ID()), Expected_Id("[TeamTypes]\r\n1=Raid\r\n", true));

    // Without the file the art data is empty, with the empty INI's digest.
    std::remove(art_path.c_str());
    tv2port::paths_testing::forget_listings();
    RulesClass::Load_Art_INI();
    EXPECT_EQ(ArtINI.Section_Count(), 0);
    EXPECT_EQ(unsigned(RulesClass::Get_Art_Unique_ID()), Expected_Id(std::string()));
}

} // namespace
