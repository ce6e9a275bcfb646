// The game's INI object: saving and checking the [Digest] section, and the content id.
#include <gtest/gtest.h>

#include <openssl/sha.h>

#include "files/crc.h"
#include "files/hxini.h"
#include "tests/engine/files/ini_test.h"
#include "tests/fixtures/ini_texts.h"

namespace {

// Saving takes a const object even with a digest, so the digest section may appear in the text but
// must not stay in the database.
std::string Save_Hx(HXINIClass const& ini, bool withdigest) {
    RecordingPipe pipe;
    ini.Save(pipe, withdigest);
    return pipe.data;
}

// Load gives 0 when no section was found, 1 for success, and 2 when the digest was asked for but
// is missing or wrong; with 2 the values are loaded all the same.
int Load_Hx(HXINIClass& ini, std::string const& text, bool withdigest) {
    SourceStraw straw(text);
    return ini.Load(straw, withdigest);
}

// The source text carries no digest, so it is loaded without the check; the save then adds one.
// The other tests damage or re-lay this text.
std::string Digested_Rules() {
    HXINIClass ini;
    Load_Hx(ini, fixtures::small_rules_text(), false);
    return Save_Hx(ini, true);
}

} // namespace

TEST(GameIni, SavedDigestIsTheLastSectionAndChecksOut) {
    std::string const saved = Digested_Rules();
    size_t const at = saved.rfind("[Digest]\r\n1=");
    ASSERT_NE(at, std::string::npos);
    // Before the section comes the original text and one blank line, and that blank line is not
    // part of what is hashed.
    EXPECT_EQ(saved.compare(0, at, fixtures::small_rules_text() + "\r\n"), 0);
    // A SHA-1 digest has 20 bytes, which Base64 writes as 7 groups of 4 = 28 characters; the last
    // 2 are the line end.
    EXPECT_EQ(saved.size() - at, std::string("[Digest]\r\n1=").size() + 28 + 2);

    // The stored digest is plain SHA-1 over the text without the section.
    unsigned char expected[SHA_DIGEST_LENGTH];
    std::string const body = fixtures::small_rules_text();
    SHA1(reinterpret_cast<unsigned char const*>(body.data()), body.size(), expected);
    HXINIClass loaded;
    ASSERT_EQ(Load_Hx(loaded, saved, true), 1);
    EXPECT_TRUE(loaded.Is_Digest_Valid());
    EXPECT_EQ(std::memcmp(loaded.Get_Digest(), expected, 20), 0);
    // A load that checks the digest also takes the section out, so it does not count as content
    // later.
    EXPECT_EQ(loaded.Find_Section("Digest"), nullptr);
}

TEST(GameIni, ChangedOrMissingDigestGivesTwoAndKeepsTheValues) {
    std::string const saved = Digested_Rules();
    std::string changed = saved;
    // The replacement has the same 12 characters in length, so only the value differs, not the
    // layout.
    changed.replace(changed.find("Strength=125"), 12, "Strength=126");
    std::string const stripped = saved.substr(0, saved.rfind("[Digest]"));
    std::string shortened = saved;
    // Four Base64 characters give just 3 bytes, far short of 20; a short digest must count as a
    // mismatch.
    shortened.replace(shortened.rfind("1=") + 2, 28, "AAAA");

    struct Case {
        char const* what;
        std::string const* text;
        int result;
        int strength;
    };
    Case const cases[] = {{"unchanged", &saved, 1, 125},
                          {"one character changed", &changed, 2, 126},
                          {"digest removed", &stripped, 2, 125},
                          {"digest too short", &shortened, 2, 125}};
    for (Case const& c : cases) {
        HXINIClass ini;
        EXPECT_EQ(Load_Hx(ini, *c.text, true), c.result) << c.what;
        EXPECT_EQ(ini.Get_Int("E1", "Strength", 0), c.strength) << c.what;
        EXPECT_EQ(ini.Get_Int("General", "Money", 0), 500) << c.what;
    }

    HXINIClass plain;
    // Without the check, altered text loads as a success and the digest remains as an ordinary
    // section.
    EXPECT_EQ(Load_Hx(plain, changed, false), 1);
    EXPECT_NE(plain.Find_Section("Digest"), nullptr);
    EXPECT_FALSE(plain.Is_Digest_Valid());

    HXINIClass none;
    EXPECT_EQ(Load_Hx(none, "no sections\n", true), 0);
    EXPECT_FALSE(none.Is_Digest_Valid());
}

TEST(GameIni, NormalisedLayoutStillPasses) {
    std::string saved = Digested_Rules();
    std::string relaid = "; added comment\n\n" + saved;
    // The digest covers the text as the database would save it, not the bytes read, so comments,
    // blank lines and padding around the equals sign do not disturb it.
    relaid.replace(relaid.find("Name=Soldier"), 12, "  Name   =  Soldier   ; note");
    HXINIClass ini;
    EXPECT_EQ(Load_Hx(ini, relaid, true), 1);
}

TEST(GameIni, UniqueId) {
    std::string const saved = Digested_Rules();
    HXINIClass writer;
    Load_Hx(writer, fixtures::small_rules_text(), false);
    int const before = writer.Get_Unique_ID();
    Save_Hx(writer, true);
    // A digest save must not shift the id, since the added section is no content.
    EXPECT_EQ(writer.Get_Unique_ID(), before);

    HXINIClass checked;
    ASSERT_EQ(Load_Hx(checked, saved, true), 1);
    EXPECT_EQ(checked.Get_Unique_ID(), before);
    CRCEngine crc;
    // The id is the CRC of the 20 digest bytes, so equal content gives equal ids whether it was
    // loaded with a digest or without.
    EXPECT_EQ(before, crc(checked.Get_Digest(), 20));

    HXINIClass unchecked;
    Load_Hx(unchecked, saved, false);
    // Loaded without the check, the digest section is part of the content and changes the id.
    EXPECT_NE(unchecked.Get_Unique_ID(), before);

    // The id is cached until invalidated, even across edits.
    checked.Put_String("E1", "Strength", "1");
    EXPECT_EQ(checked.Get_Unique_ID(), before);
    checked.Invalidate_Message_Digest();
    EXPECT_NE(checked.Get_Unique_ID(), before);
}

TEST(GameIni, SaveWithDigestLeavesNoDigestSection) {
    HXINIClass ini;
    Load_Hx(ini, fixtures::small_rules_text(), false);
    Save_Hx(ini, true);
    EXPECT_EQ(ini.Find_Section("Digest"), nullptr);
    EXPECT_EQ(Save_Hx(ini, false), fixtures::small_rules_text());

    // A digest section loaded without the check is replaced, not doubled, on a digest save.
    HXINIClass carried;
    Load_Hx(carried, Digested_Rules(), false);
    std::string const again = Save_Hx(carried, true);
    EXPECT_EQ(again, Digested_Rules());

    MemoryFile file;
    // Save to a file returns the number of bytes written, digest section included.
    int const written = ini.Save(file, true);
    EXPECT_EQ(written, static_cast<int>(file.Data.size()));
    HXINIClass from_file;
    testing::internal::CaptureStderr();
    EXPECT_EQ(from_file.Load(file, true), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The edit keeps the length, so only the digest can reveal it. Loading from a file also prints
    // a message with the file's name, where the good load above stays silent.
    file.Data.replace(file.Data.find("Cost=120"), 8, "Cost=999");
    HXINIClass changed;
    testing::internal::CaptureStderr();
    EXPECT_EQ(changed.Load(file, true), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ini: MEMORY.INI: digest missing or does not match\n");
}
