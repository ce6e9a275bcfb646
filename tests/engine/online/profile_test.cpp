// The online player's profile file: each persona's section, the default section, the locale's
// rules, the automatic-login keys, and the persona dialog filled from a profile.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/gametime.h"
#include "online/profile.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/core/paths.h"

namespace {

// Profiles are written to nxlinfo.ini in a temporary game tree and loaded back, with the raw file
// text checked where section names, key order or missing writes matter. A save depends on the
// profile's `Changed` mark and on the stored online options, which the fixture sets to 0 before
// and after each test. Locale rules, setters, ladder statistics and session kinds are tested on
// objects in memory. Tests that rewrite or remove the file behind the loader's back drop the
// remembered directory listings before reading again.
void Set_Online_Options(unsigned word) {
    NXLOptionsClass options;
    ASSERT_TRUE(options.Save(word));
}

// The fixed tail is country 49, colour 3, rank 17, points 1234, wins 8, losses 5 and disconnects
// 2, the numbers the tests look for in the file and after loading.
rc_ptr<PlayerProfile> Profile_Of(char const* server, int locale, bool verified, int source) {
    return rc_ptr<PlayerProfile>(
        new PlayerProfile(Wstring(server), locale, verified, source, 49, 3, 17, 1234, 8, 5, 2));
}

} // namespace

// The tree is a member, so it exists before `SetUp` saves the options and still exists when
// `TearDown` saves them again.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override {
        tv2port::paths_testing::forget_listings();
        Set_Online_Options(0);
    }
    void TearDown() override { Set_Online_Options(0); }
    std::string File() const { return tv2test::read_file(tree.write_dir() + "/nxlinfo.ini"); }
    tv2test::GameTree tree;
};

TEST_F(ProfileFile, PersonaNamesShareOneLowerCaseSection) {
    rc_ptr<PlayerProfile> p = Profile_Of("Western", 1033, true, 1);
    // Construction does not count as a change, and an unchanged profile is not written, so the
    // mark is set by hand. A successful save clears it.
    p->Changed = true;
    Wstring const name("Ann");
    p->Save(&name);
    EXPECT_FALSE(p->Changed);
    std::string const text = File();
    EXPECT_NE(text.find("[ann]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[Ann]"), std::string::npos) << text;
    // The section is stored in lower case and the name is folded on loading too, so any spelling
    // of the name reaches the same section.
    for (char const* upper : {"Ann", "ANN", "aNn"}) {
        rc_ptr<PlayerProfile> q = PlayerProfile::Load(Wstring(upper));
        EXPECT_STREQ(q->Server.text(), "Western") << upper;
        EXPECT_EQ(q->Locale, 1033) << upper;
        EXPECT_TRUE(q->LocaleVerified) << upper;
        EXPECT_EQ(q->LocaleSource, 1) << upper;
        EXPECT_EQ(q->Country, 49) << upper;
        EXPECT_EQ(q->Color, 3) << upper;
        EXPECT_EQ(q->Rank, 17) << upper;
        EXPECT_EQ(q->Points, 1234) << upper;
        EXPECT_EQ(q->Wins, 8) << upper;
        EXPECT_EQ(q->Losses, 5) << upper;
        EXPECT_EQ(q->Disconnects, 2) << upper;
        EXPECT_FALSE(q->Changed) << upper;
    }
    // A persona without a section loads as the default profile.
    rc_ptr<PlayerProfile> other = PlayerProfile::Load(Wstring("Bob"));
    EXPECT_STREQ(other->Server.text(), "");
    EXPECT_EQ(other->Locale, 0);
    EXPECT_EQ(other->Country, -2);
    EXPECT_EQ(other->Rank, -1);
}

TEST_F(ProfileFile, UnverifiedSectionLoadsWithSourceThree) {
    // The persona is stored with a locale that is marked unverified. Loading turns that into
    // source 3, whereas the verified section in the test above came back with source 1.
    tree.write_file("nxlinfo.ini", "[cy]\r\nLocale=1031\r\nLocaleVerified=no\r\n");
    tv2port::paths_testing::forget_listings();
    rc_ptr<PlayerProfile> q = PlayerProfile::Load(Wstring("Cy"));
    EXPECT_EQ(q->Locale, 1031);
    EXPECT_FALSE(q->LocaleVerified);
    EXPECT_EQ(q->LocaleSource, 3);
    // Keys the section leaves out take the file's defaults.
    EXPECT_EQ(q->Country, -2);
    EXPECT_EQ(q->Color, -2);
    EXPECT_EQ(q->Wins, -1);
    EXPECT_EQ(q->Disconnects, -1);
}

TEST_F(ProfileFile, DefaultSectionKeepsOnlyFourValues) {
    rc_ptr<PlayerProfile> p = Profile_Of("Eastern", 1036, true, 1);
    p->Changed = true;
    Wstring const empty;
    p->Save(&empty);
    std::string const text = File();
    size_t const at = text.find("[_Default_]");
    ASSERT_NE(at, std::string::npos) << text;
    // Each search starts where the previous key was found, so a key that is present but out of
    // order fails. A missing key leaves the position alone and does not upset the checks after it.
    size_t prev = at;
    for (char const* key : {"Server=Eastern", "Locale=1036", "LocaleVerified=", "Country=49", "Color=3",
                            "Rank=17", "Points=1234", "Wins=8", "Losses=5", "Disconnects=2"}) {
        size_t const k = text.find(key, prev);
        EXPECT_NE(k, std::string::npos) << key << " in order in\n" << text;
        if (k != std::string::npos) prev = k;
    }
    rc_ptr<PlayerProfile> d = PlayerProfile::Load_Default();
    EXPECT_STREQ(d->Server.text(), "Eastern");
    EXPECT_EQ(d->Locale, 1036);
    EXPECT_EQ(d->Country, 49);
    EXPECT_EQ(d->Color, 3);
    // The profile was saved as verified with source 1, yet the default section comes back
    // unverified with source 0, so a locale taken from it never counts as confirmed.
    EXPECT_FALSE(d->LocaleVerified);
    EXPECT_EQ(d->LocaleSource, 0);
    // The statistics are in the file, as checked above, but loading the default section ignores
    // them and gives -1 for each.
    for (int s : {d->Rank, d->Points, d->Wins, d->Losses, d->Disconnects}) EXPECT_EQ(s, -1);
    // A null name is the default section too; an unchanged profile writes nothing.
    p->SetColor(4);
    p->Save(nullptr);
    EXPECT_EQ(PlayerProfile::Load_Default()->Color, 4);
    // The last save cleared the mark. Emptying the file first shows that saving again writes
    // nothing at all.
    tree.write_file("nxlinfo.ini", "");
    p->Save(nullptr);
    EXPECT_EQ(File(), "");
}

TEST_F(ProfileFile, OptionsBitOneKeepsPersonasUnwritten) {
    // 2 is bit 1 alone. The refused save leaves `Changed` set, so the change is still pending for
    // a later save.
    Set_Online_Options(2);
    rc_ptr<PlayerProfile> p = Profile_Of("Western", 1033, true, 1);
    p->Changed = true;
    Wstring const name("Ann");
    p->Save(&name);
    EXPECT_TRUE(p->Changed);
    EXPECT_EQ(File().find("[ann]"), std::string::npos);
    // The default section is still written.
    p->Save(nullptr);
    EXPECT_FALSE(p->Changed);
    EXPECT_NE(File().find("[_Default_]"), std::string::npos);
    // Bit 0 alone does not stop it.
    Set_Online_Options(1);
    // Saving the default section cleared the mark, so it must be set again before the persona can
    // be written.
    p->Changed = true;
    p->Save(&name);
    EXPECT_FALSE(p->Changed);
    EXPECT_NE(File().find("[ann]"), std::string::npos);
}

TEST(ProfileLocale, SourcesDecideWhichLocaleIsTaken) {
    struct Case {
        char const* what;
        int locale;
        bool verified;
        int source; // as loaded
        int new_locale, new_source;
        int locale_after;
        bool verified_after;
        bool changed;
    };
    // Each row gives the profile as loaded, the locale and source offered, and the result. In the
    // third row a verified 1033 is offered 1036 from source 3: the locale is taken, but the
    // verified mark is lost.
    Case const cases[] = {
        {"verified takes source 1", 1033, true, 1, 1036, 1, 1036, true, true},
        {"verified takes source 2", 1033, true, 1, 1036, 2, 1036, true, true},
        {"verified takes source 3, losing the mark", 1033, true, 1, 1036, 3, 1036, false, true},
        {"verified refuses source 0", 1033, true, 1, 1036, 0, 1033, true, false},
        {"unverified refuses source 1", 1033, false, 3, 1036, 1, 1033, false, false},
        {"unverified refuses source 2", 1033, false, 3, 1036, 2, 1033, false, false},
        {"unverified takes source 3", 1033, false, 3, 1036, 3, 1036, false, true},
        {"no locale takes any source", 0, false, 3, 1036, 0, 1036, false, true},
        {"locale 0 is never taken", 1033, true, 1, 0, 3, 1033, true, false},
        {"the same locale with source 2 verifies it", 1033, false, 3, 1033, 2, 1033, true, true},
        {"the same locale with source 3 changes nothing", 1033, false, 3, 1033, 3, 1033, false, false},
        {"the same verified locale with source 2 changes nothing", 1033, true, 1, 1033, 2, 1033, true, false},
    };
    for (Case const& c : cases) {
        PlayerProfile p(Wstring(""), c.locale, c.verified, c.source, -2, -2, -1, -1, -1, -1, -1);
        p.SetLocale(c.new_locale, c.new_source);
        EXPECT_EQ(p.Locale, c.locale_after) << c.what;
        EXPECT_EQ(p.LocaleVerified, c.verified_after) << c.what;
        EXPECT_EQ(p.Changed, c.changed) << c.what;
        // The source is compared only where the locale was replaced. The row in which source 2
        // verifies the same locale changes the profile without replacing it, so its source is not
        // checked.
        if (c.changed && c.locale_after != c.locale) {
            EXPECT_EQ(p.LocaleSource, c.new_source) << c.what;
        }
    }
}

TEST(ProfileValues, SettersMarkOnlyRealChangesAndLadderWordsLand) {
    PlayerProfile p(Wstring("Western"), 0, false, 0, 1, 2, 3, 4, 5, 6, 7);
    Wstring const same("Western");
    // Setting the values the profile already holds must not mark it, or an unneeded save would
    // follow.
    p.SetName(&same);
    p.SetCountry(1);
    p.SetColor(2);
    EXPECT_FALSE(p.Changed);
    p.SetCountry(5);
    EXPECT_TRUE(p.Changed);
    // The ladder's words at 8 wins, 12 losses, 16 points, 28 rank, 32 disconnects, little-endian.
    NXL::Ladder ladder = {};
    auto put = [&](int at, unsigned v) {
        // The lowest byte goes first: 0x00010203 is stored as 03 02 01 00.
        for (int i = 0; i < 4; i++) ladder.Bytes[at + i] = (unsigned char)(v >> (8 * i));
    };
    put(8, 5);
    put(12, 6);
    put(16, 4);
    put(28, 3);
    put(32, 7);
    // The profile starts with rank 3, points 4, wins 5, losses 6 and disconnects 7, exactly what
    // the ladder bytes hold, so the first update finds nothing new.
    PlayerProfile q(Wstring(""), 0, false, 0, 1, 2, 3, 4, 5, 6, 7);
    q.UpdateStats(&ladder);
    EXPECT_FALSE(q.Changed);
    // 0x00010203 is 65536 + 512 + 3 = 66051; bytes read in the wrong order would give another
    // number. All bits set reads as the signed -1.
    put(16, 0x00010203);
    put(32, 0xFFFFFFFF);
    q.UpdateStats(&ladder);
    EXPECT_TRUE(q.Changed);
    EXPECT_EQ(q.Points, 66051);
    EXPECT_EQ(q.Disconnects, -1);
    EXPECT_EQ(q.Wins, 5);
    EXPECT_EQ(q.Losses, 6);
    EXPECT_EQ(q.Rank, 3);
}

TEST_F(ProfileFile, AutoLoginKeys) {
    // No file: the readers give false and empty names, and create nothing.
    EXPECT_FALSE(NXL_Get_Auto_Login());
    EXPECT_FALSE(NXL_Get_Add_Match_Buddies());
    EXPECT_STREQ(NXL_Auto_Login_Persona().text(), "");
    EXPECT_STREQ(NXL_Last_Valid_Persona().text(), "");
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/nxlinfo.ini"));
    // A file without [Ask]: true.
    tree.write_file("nxlinfo.ini", "[ann]\r\nLocale=1\r\n");
    tv2port::paths_testing::forget_listings();
    EXPECT_TRUE(NXL_Get_Auto_Login());
    EXPECT_TRUE(NXL_Get_Add_Match_Buddies());
    // This writes the first of the two flags. The other one has no key yet and still reads as
    // true.
    NXL_Set_Auto_Login(false);
    NXL_Set_Auto_Login_Persona(Wstring("Ann"));
    NXL_Set_Last_Valid_Persona(Wstring("Bob"));
    EXPECT_FALSE(NXL_Get_Auto_Login());
    EXPECT_TRUE(NXL_Get_Add_Match_Buddies());
    EXPECT_STREQ(NXL_Auto_Login_Persona().text(), "Ann");
    EXPECT_STREQ(NXL_Last_Valid_Persona().text(), "Bob");
    // The other sections stay.
    EXPECT_EQ(PlayerProfile::Load(Wstring("ann"))->Locale, 1);
    // A writer makes the file when there is none.
    tree.write_file("nxlinfo.ini", "");
    std::remove((tree.write_dir() + "/nxlinfo.ini").c_str());
    // The file was removed directly on disk, so the remembered listings are dropped before the
    // writer looks for it.
    tv2port::paths_testing::forget_listings();
    NXL_Set_Add_Match_Buddies(false);
    EXPECT_FALSE(NXL_Get_Add_Match_Buddies());
    // Only the other flag was written, but the file now exists, so this one reads as true. With no
    // file at all it reads as false, as at the start of the test.
    EXPECT_TRUE(NXL_Get_Auto_Login());
}

TEST(OnlineSession, KindByState) {
    // The index is the session state: 2 alone gives kind 2, states 1, 3 and 4 give kind 1, and 0
    // and 5 give 0.
    int const kinds[] = {0, 1, 2, 1, 1, 0};
    for (int state = 0; state < 6; state++) {
        Online_Session_State = state;
        EXPECT_EQ(Online_Session_Kind(), kinds[state]) << state;
    }
    // The state is a global, so it is put back for the tests that follow.
    Online_Session_State = 0;
}

// A key written twice by hand: the saved value is the one read back.
TEST_F(ProfileFile, ASavedValueIsNotShadowedByAnOlderCopyOfItsKey) {
    // `Wins` stands on both sides of `Locale`. If a save changed only one copy while the reader
    // took the other, 3 or 4 would come back instead of 11.
    tree.write_file("nxlinfo.ini",
                    "[ann]\r\nWins=3\r\nLocale=7\r\nWins=4\r\n[DefaultPersona]\r\nLastValid=Bob\r\n"
                    "LastValid=Cy\r\n");
    tv2port::paths_testing::forget_listings();
    rc_ptr<PlayerProfile> p = PlayerProfile::Load(Wstring("Ann"));
    p->Wins = 11;
    p->Changed = true;
    Wstring const name("Ann");
    p->Save(&name);
    EXPECT_EQ(PlayerProfile::Load(name)->Wins, 11);
    // The key between the two copies has to survive the clean-up.
    EXPECT_EQ(PlayerProfile::Load(name)->Locale, 7);
    NXL_Set_Last_Valid_Persona(Wstring("Dee"));
    EXPECT_STREQ(NXL_Last_Valid_Persona().text(), "Dee");
}
