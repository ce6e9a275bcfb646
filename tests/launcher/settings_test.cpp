// The app's settings file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher/app/settings.h"
#include "tests/fixtures/temp_dir.h"

namespace {

struct SettingsFile : ::testing::Test {
    tv2test::TempDir dir;
    // Built from dir, so dir must stay declared above it: members are initialised in that order.
    std::string path = dir.file("settings");
    void SetUp() override { setenv("TV2_NATIVE_SETTINGS", path.c_str(), 1); }
    void TearDown() override { unsetenv("TV2_NATIVE_SETTINGS"); }
};

const char* header = "# Tarvos 2 (native) settings: written by the app\n";

TEST_F(SettingsFile, LinesTable) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    };
    // The first = splits the line, so a=b=c gives b=c. Spaces stay on both sides, an empty key is
    // a key, and the CR at the end is dropped.
    const Case cases[] = {
        {"a=b=c", "a", "b=c"}, {"k = v", "k ", " v"}, {"=v", "", "v"},
        {"mod=", "mod", ""},   {"x=1\r", "x", "1"},
    };
    for (const Case& c : cases) {
        dir.write("settings", std::string(c.line) + "\n");
        app::Settings s;
        s.load();
        // get gives an empty text for a missing key too, so for mod= the count is what shows that
        // the key was loaded.
        ASSERT_EQ(s.values.count(c.key), 1u) << c.line;
        EXPECT_EQ(s.get(c.key), c.value) << c.line;
        EXPECT_EQ(s.values.size(), 1u) << c.line;
    }
}

TEST_F(SettingsFile, SaveSortsDropsCommentsAndKeepsLastValue) {
    dir.write("settings", "# old comment\n\nzeta=1\nmod=a\nno sign here\nmod=b\n=v\nalpha=\n");
    app::Settings s;
    s.load();
    EXPECT_EQ(s.get("mod"), "b");
    s["beta"] = "2";
    s.save();
    // Comments, blank lines and lines without = are gone; the empty key sorts first.
    EXPECT_EQ(tv2test::read_file(path), std::string(header) + "=v\nalpha=\nbeta=2\nmod=b\nzeta=1\n");
    EXPECT_FALSE(tv2test::exists(path + ".tmp"));
}

TEST_F(SettingsFile, LoadKeepsKeysTheFileDoesNotSet) {
    dir.write("settings", "a=file\n");
    app::Settings s;
    s["a"] = "mine";
    s["b"] = "mine";
    s.load();
    EXPECT_EQ(s.get("a"), "file");
    EXPECT_EQ(s.get("b"), "mine");
    EXPECT_EQ(s.get("absent"), "");
}

TEST_F(SettingsFile, ValueWithLineBreakCannotInjectKeys) {
    app::Settings s;
    s["mod"] = "evil\ngame=qm\r\ninstall_id=00000000";
    s.save();
    app::Settings back;
    back.load();
    EXPECT_EQ(back.values.size(), 1u);
    // The CR and LF bytes are dropped on saving, which joins the pieces into one line; on loading,
    // its first = makes mod the only key.
    EXPECT_EQ(back.get("mod"), "evilgame=qminstall_id=00000000");
    EXPECT_EQ(back.get("game"), "");
}

TEST_F(SettingsFile, MissingFileAndUnwritableFolder) {
    app::Settings s;
    s.load();
    EXPECT_TRUE(s.values.empty());

    // Creates the folders leading to the file.
    std::string deep = dir.file("a/b/settings");
    // The path is looked up when saving, so the same object can be aimed at another place.
    setenv("TV2_NATIVE_SETTINGS", deep.c_str(), 1);
    s["k"] = "v";
    s.save();
    EXPECT_EQ(tv2test::read_file(deep), std::string(header) + "k=v\n");

    // A folder in the way: nothing written, nothing thrown.
    dir.write("file", "keep");
    setenv("TV2_NATIVE_SETTINGS", dir.file("file/settings").c_str(), 1);
    s.save();
    EXPECT_EQ(tv2test::read_file(dir.file("file")), "keep");
}

TEST_F(SettingsFile, LongLinesNeverBecomeSettingsAndBytesStayWhole) {
    const std::string junk(4095, 'x');
    // The first line is 4,102 bytes long and the second 4,096, one more than a line may have. The
    // length 6 keeps the NUL inside the third.
    dir.write("settings", junk + "game=qm\nk=" + std::string(4094, 'v') + "\n" + std::string("n=a\0b\n", 6));
    app::Settings s;
    s.load();
    EXPECT_EQ(s.get("game"), "") << "the tail of a long line is no setting";
    EXPECT_EQ(s.get("k"), "") << "a line of 4,096 bytes is no setting";
    EXPECT_EQ(s.get("n"), std::string("a\0b", 3));
    s.save();
    // The two long lines are lost here, whereas the launcher's rewrite keeps such lines.
    EXPECT_EQ(tv2test::read_file(path), std::string(header) + std::string("n=a\0b\n", 6));
}

TEST_F(SettingsFile, EmptyOverrideUsesTheSupportFolder) {
    setenv("TV2_NATIVE_SETTINGS", "", 1);
    setenv("HOME", dir.path().c_str(), 1);
    EXPECT_EQ(app::settings_path(), dir.path() + "/Library/Application Support/TV2Native/settings");
}

} // namespace
