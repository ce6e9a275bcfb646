// The launcher's options, edition choice and settings rewrite.
#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher/app/settings.h"
#include "launcher/one_game_options.h"
#include "tests/fixtures/temp_dir.h"

using namespace one_game;

namespace {

// Takes the strings by value, so the char pointers stay valid until parse_options returns and
// writing through them changes nothing of the caller's. argv ends in a null that the count leaves
// out, as in main.
Options parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return parse_options(static_cast<int>(args.size()), argv.data());
}

} // namespace

TEST(LauncherOptions, ArgumentsTable) {
    struct Case {
        std::vector<std::string> args;
        // -1 when no known edition was named, otherwise the index: 0 for tv2, 1 for qm. Of several
        // known names the last wins; names are matched by case, so QM counts as unknown.
        int game;
        // What remains after parsing. A recognised --game and --engine-dir are taken out, while an
        // unknown --game value, --run-to and --run-seconds stay in their order.
        std::vector<std::string> pass;
        long run_seconds;
        bool automated;
    };
    const Case cases[] = {
        {{"p"}, -1, {"p"}, 0, false},
        {{"p", "--game=qm"}, 1, {"p"}, 0, false},
        {{"p", "--game=qm", "--game=tv2"}, 0, {"p"}, 0, false},
        {{"p", "--game=QM", "--game=foo"}, -1, {"p", "--game=QM", "--game=foo"}, 0, false},
        {{"p", "--engine-dir=/x", "--smoke-test"}, -1, {"p", "--smoke-test"}, 0, false},
        {{"p", "--run-seconds=30", "--run-seconds=12"},
         -1,
         {"p", "--run-seconds=30", "--run-seconds=12"},
         12,
         false},
        {{"p", "--run-to=menu", "--game=qm"}, 1, {"p", "--run-to=menu"}, 0, true},
    };
    for (const Case& c : cases) {
        Options o = parse(c.args);
        EXPECT_EQ(o.game, c.game) << c.args.back();
        EXPECT_EQ(o.pass, c.pass) << c.args.back();
        EXPECT_EQ(o.run_seconds, c.run_seconds) << c.args.back();
        EXPECT_EQ(o.automated, c.automated) << c.args.back();
    }
}

TEST(LauncherOptions, EngineScriptsKeepEmptyPieces) {
    Options o = parse({"p", "--engine-scripts=a,,b"});
    ASSERT_TRUE(o.has_scripts);
    // A piece's position is the run it belongs to, so the empty one must stay: dropped, it would
    // move b from run 2 to run 1.
    EXPECT_EQ(o.scripts, (std::vector<std::string>{"a", "", "b"}));
    // Run 1 has the empty piece, and runs 3 and 4 lie past the end of the list; in all three the
    // variable must be unset.
    const char* expected[] = {"a", nullptr, "b", nullptr, nullptr};
    setenv("TV2_NATIVE_INPUT_SCRIPT", "left over", 1);
    for (size_t run = 0; run < 5; ++run) {
        apply_engine_script(o, run);
        const char* value = std::getenv("TV2_NATIVE_INPUT_SCRIPT");
        // Unset and set to an empty text differ: getenv gives null for the first and "" for the
        // second, and null is demanded here.
        if (expected[run])
            EXPECT_STREQ(value, expected[run]) << run;
        else
            EXPECT_EQ(value, nullptr) << run;
    }
    EXPECT_EQ(parse({"p", "--engine-scripts="}).scripts, (std::vector<std::string>{""}));

    // Without the option the variable is left alone.
    setenv("TV2_NATIVE_INPUT_SCRIPT", "mine", 1);
    apply_engine_script(parse({"p"}), 0);
    EXPECT_STREQ(std::getenv("TV2_NATIVE_INPUT_SCRIPT"), "mine");
    unsetenv("TV2_NATIVE_INPUT_SCRIPT");
}

TEST(LauncherOptions, RunSecondsRecomputedPerRun) {
    Options o = parse({"p", "--run-seconds=30", "--x"});
    struct Case {
        long elapsed_ms;
        const char* expected;
    };
    // Whole elapsed seconds are subtracted: 1999 ms counts as 1, so 30 becomes 29; 29500 ms counts
    // as 29 and leaves 1. After 45 s the difference is -15, but the result stops at 1.
    const Case cases[] = {{0, "--run-seconds=30"},
                          {1999, "--run-seconds=29"},
                          {29500, "--run-seconds=1"},
                          {45000, "--run-seconds=1"}};
    for (const Case& c : cases) {
        auto args = run_arguments(o, c.elapsed_ms);
        ASSERT_EQ(args.size(), 3u);
        EXPECT_EQ(args[1], c.expected) << c.elapsed_ms;
        EXPECT_EQ(args[2], "--x");
    }
    // Zero or negative run-seconds leave the arguments as given.
    EXPECT_EQ(run_arguments(parse({"p", "--run-seconds=0"}), 5000)[1], "--run-seconds=0");
}

TEST(LauncherSettings, SettingsPathFromEnvironment) {
    setenv("TV2_NATIVE_SETTINGS", "/x/y", 1);
    EXPECT_EQ(settings_path(), "/x/y");
    setenv("TV2_NATIVE_SETTINGS", "", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(settings_path(), "/home/p/Library/Application Support/TV2Native/settings");
    unsetenv("TV2_NATIVE_SETTINGS");
}

TEST(LauncherSettings, EditionChoiceTable) {
    struct Case {
        // A missing file and an empty one differ: the missing one is created with the header line,
        // the empty one gets the game line alone.
        const char* file; // null: no file
        std::vector<std::string> args;
        int edition;
        const char* message;
        const char* after; // file afterwards, null: file must not exist
    };
    const char* header = "# Tarvos 2 (native) settings: written by the app\n";
    // Reading drops the CR but not a trailing space, so "qm " is not qm. An unknown value still
    // counts as a choice made last, starts edition 0 and is rewritten to tv2. With two game lines
    // the later one decides, and the earlier is corrected in place.
    const Case cases[] = {
        {nullptr, {"p"}, 0, "one-game: starting Tarvos 2 (default)\n", "H game=tv2\n"},
        {"game=qm\r\n", {"p"}, 1, "one-game: starting Morvane (the game chosen last)\n", "game=qm\n"},
        {"game=QM\n", {"p"}, 0, "one-game: starting Tarvos 2 (the game chosen last)\n", "game=tv2\n"},
        {"game=qm \n", {"p"}, 0, "one-game: starting Tarvos 2 (the game chosen last)\n", "game=tv2\n"},
        {"", {"p"}, 0, "one-game: starting Tarvos 2 (default)\n", "game=tv2\n"},
        {"a=1\ngame=qm\nb=2\ngame=tv2\n",
         {"p"},
         0,
         "one-game: starting Tarvos 2 (the game chosen last)\n",
         "a=1\ngame=tv2\nb=2\ngame=tv2\n"},
        {"mod=x\n", {"p", "--game=qm"}, 1, "one-game: starting Morvane (--game)\n", "mod=x\ngame=qm\n"},
    };
    for (const Case& c : cases) {
        tv2test::TempDir dir;
        std::string path = dir.file("deep/er/settings");
        if (c.file) dir.write("deep/er/settings", c.file);
        Choice choice = choose_edition(parse(c.args), nullptr, path);
        EXPECT_EQ(choice.edition, c.edition) << (c.file ? c.file : "(none)");
        EXPECT_EQ(choice.message, c.message);
        EXPECT_TRUE(choice.remember);
        std::string after = c.after;
        if (after.rfind("H ", 0) == 0) after = header + after.substr(2);
        EXPECT_EQ(tv2test::read_file(path), after) << (c.file ? c.file : "(none)");
        EXPECT_FALSE(tv2test::exists(path + ".tmp"));
    }
}

TEST(LauncherSettings, AutomatedRunNeverTouchesTheFile) {
    tv2test::TempDir dir;
    std::string path = dir.file("settings");
    Choice c = choose_edition(parse({"p", "--run-to=menu", "--game=qm"}), nullptr, path);
    EXPECT_EQ(c.edition, 1);
    EXPECT_EQ(c.message, "one-game: starting Morvane (--game)\n");
    EXPECT_FALSE(c.remember);
    EXPECT_FALSE(tv2test::exists(path));

    c = choose_edition(parse({"p", "--run-to=menu"}), "", path);
    EXPECT_EQ(c.message, "one-game: starting Tarvos 2 (default)\n");
    EXPECT_FALSE(tv2test::exists(path));

    // With the override set, an automated run remembers like any other.
    c = choose_edition(parse({"p", "--run-to=menu"}), path.c_str(), path);
    EXPECT_TRUE(c.remember);
    EXPECT_TRUE(tv2test::exists(path));
}

TEST(LauncherSettings, LongLinesAndNulBytesStayWhole) {
    struct Case {
        std::string file;
        std::string value; // of the game setting read
        std::string after; // the file after the rewrite with "tv2"
    };
    const std::string junk(4095, 'x');
    // The length 9 takes in the literal's closing NUL, so this line has a NUL in its middle and
    // one at its end. Built without a length, the string would stop after a=1.
    const std::string nul("a=1\0tail", 9);
    // A line counts up to 4,095 bytes. "game=" with 4,090 more is exactly that and is replaced;
    // with 4,095 more it is 4,100 bytes, so it is kept as it stands and a new game line is
    // appended. The last row loses both CRs, and its unfinished last line gains a line break.
    const Case cases[] = {
        // Cut into 4,095-byte pieces, the junk line's tail would read as a setting.
        {junk + "game=qm\n", "", junk + "game=qm\ngame=tv2\n"},
        {"game=" + junk + "\n", "", "game=" + junk + "\ngame=tv2\n"},
        // The longest line that still counts.
        {"game=" + junk.substr(5) + "\n", junk.substr(5), "game=tv2\n"},
        {nul + "\ngame=qm\n", "qm", nul + "\ngame=tv2\n"},
        {"game=qm\r\r\nlast line without end", "qm", "game=tv2\nlast line without end\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 20));
        tv2test::TempDir dir;
        std::string path = dir.write("settings", c.file);
        bool opened = false;
        EXPECT_EQ(read_game_setting(path, &opened), c.value);
        EXPECT_TRUE(opened);
        EXPECT_EQ(write_setting(path, "tv2"), "");
        EXPECT_EQ(tv2test::read_file(path), c.after);
    }
}

TEST(LauncherSettings, WithoutHomeTheLauncherAndTheAppNameOneFile) {
    const char* home = std::getenv("HOME");
    // Copied, because the calls to setenv below may invalidate the pointer from getenv.
    std::string saved = home ? home : "";
    unsetenv("TV2_NATIVE_SETTINGS");
    // Null stands for an unset HOME and "" for an empty one; both must lead to the same path under
    // /tmp. The cast gives both elements one type, which the list needs.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        if (value)
            setenv("HOME", value, 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(settings_path(), "/tmp/Library/TV2Native/settings");
        EXPECT_EQ(settings_path(), app::settings_path());
    }
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(settings_path(), app::settings_path());
    if (home) setenv("HOME", saved.c_str(), 1);
}

TEST(LauncherSettings, UnwritableFileIsLeftAlone) {
    tv2test::TempDir dir;
    // The folder is a file, so neither the folder nor the temporary file can be made.
    dir.write("blocker", "x");
    write_setting(dir.file("blocker/settings"), "qm");
    EXPECT_EQ(tv2test::read_file(dir.file("blocker")), "x");
}

// A rewrite that would make the file larger than the readers take keeps the file as it was:
// written, it would be refused whole at the next start.
TEST(LauncherSettings, ARewritePastTheSizeLimitLeavesTheFile) {
    tv2test::TempDir dir;
    std::string lines;
    while (lines.size() + 8 <= app::settings_max_bytes) lines += "k=value\n";
    // Lines of 8 bytes fill the file to exactly 1,048,576 bytes, so adding "game=qm" and its line
    // break, 8 bytes more, goes past the limit.
    const std::string path = dir.write("settings", lines);
    testing::internal::CaptureStderr();
    write_setting(path, "qm");
    const std::string log = testing::internal::GetCapturedStderr();
    // Compared as a bool so that a failure does not print a megabyte of text.
    EXPECT_TRUE(tv2test::read_file(path) == lines);
    EXPECT_EQ(log, "settings: " + path + " would grow past 1048576 bytes: left as it is\n");
    bool opened = false;
    read_game_setting(path, &opened);
    EXPECT_TRUE(opened);
}
