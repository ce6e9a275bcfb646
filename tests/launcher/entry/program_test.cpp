// The real program's engine entry: the smoke test in a real window, refused option mixes and the
// automated run's write folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>

#include "launcher/app/crash.h"
#include "launcher/engine_link.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Checks the program from outside and the engine entry from inside. Most tests start the built
// program as a child process and judge it by its exit status and by exact pieces of its output;
// the last one calls the linked engine entry directly with launch records it has to refuse. The
// children that need no window share one environment with SDL's dummy video and audio drivers, in
// which the data folder and mod variables are marked as unset, so that the settings of the shell
// running the tests don't change the result.
const std::map<std::string, std::string> quiet_env() {
    return {{"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"TV2_DATA_DIR", tv2test::unset_env},
            {"TV2_NATIVE_MOD", tv2test::unset_env}};
}

TEST(EntryProgram, SmokeTestOpensAnEightHundredBySixHundredWindowUnderXvfb) {
    // A missing tool fails the test at once instead of skipping it, since an assertion in the test
    // body returns from it.
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xwininfo"})
        ASSERT_EQ(access(tool, X_OK), 0)
            << tool << " is installed by scripts/common.sh (xvfb, xdotool, x11-utils)";
    // The display has to outlive the child, which finds it through DISPLAY below.
    tv2test::VirtualDisplay xvfb("1280x1024x24");
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    tv2test::TempDir tmp;
    // The script gets the watcher program first, then the program under test with its own
    // arguments. The data folder doesn't exist, and the run still has to end with 0: the smoke
    // test only reports the folder's name. The timeout ends a run that hangs after 600 seconds.
    const tv2test::ChildResult run = tv2test::run_child(
        {"/usr/bin/timeout", "600", "/bin/bash", SMOKE_WINDOW_SCRIPT, WINDOW_WATCH_PROGRAM,
         TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--smoke-test", "--data-dir", "/no/such/game"},
        {{"DISPLAY", xvfb.display},
         {"SDL_VIDEODRIVER", "x11"},
         {"SDL_AUDIODRIVER", "dummy"},
         {"TMPDIR", tmp.path()},
         {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << run.output;
    // One search string covers all three lines, so they have to follow each other directly.
    EXPECT_NE(run.output.find("found same\nWidth 800\nHeight 600\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("status 0\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("data directory: /no/such/game\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("initterm: main reached; "), std::string::npos) << run.output;
}

TEST(EntryProgram, SmokeTestWithoutADataFolderSaysHowToGiveOne) {
    const tv2test::ChildResult run =
        tv2test::run_child({TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--smoke-test"}, quiet_env());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("data directory: (none: pass --data-dir or set TV2_DATA_DIR)\n"),
              std::string::npos)
        << run.output;
}

TEST(EntryProgram, ConflictingOptionsEndWithSixtyFour) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each row holds only the words added after the game option. The second row is refused for an
    // option that is absent: --skirmish alone lacks --run-to.
    const Case cases[] = {
        {{"--app", "--smoke-test"},
         "--app is the interactive game: not with --run-to, --skirmish or --smoke-test\n"},
        {{"--skirmish=m.map"},
         "--skirmish is a test harness: use it with --run-to=<milestone> (e.g. frame)\n"},
        {{"--run-to=frame", "--play=m.map"}, "--play is interactive: not with --skirmish or --run-to\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const tv2test::ChildResult run = tv2test::run_child(argv, quiet_env());
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.status, 64) << run.output;
    }
}

// The write folder is made and announced before the option conflict is found, so even a refused
// run prints its folder. The test holds this order by comparing the positions of the two messages.
TEST(EntryProgram, RunToWithSmokeTestAnnouncesItsFolderThenRefuses) {
    tv2test::TempDir tmp;
    auto env = quiet_env();
    env["TMPDIR"] = tmp.path();
    const tv2test::ChildResult run = tv2test::run_child(
        {TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--run-to=frame", "--smoke-test"}, env);
    // The name is compared only up to its last dash, because what follows differs from run to run.
    const std::string announced = "run-to: writes go to " + tmp.path() + "/tv2-native-run-";
    const size_t at = run.output.find(announced);
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.status, 64);
    EXPECT_LT(at, run.output.find("--run-to and --smoke-test exclude each other\n")) << run.output;
}

} // namespace

namespace {

TEST(EntryProgram, InteractiveRunLogsIntoTheSessionLogAndTheCrashReportReadsIt) {
    tv2test::TempDir home;
    auto env = quiet_env();
    // The log's folder is derived from HOME, so this keeps the run out of the user's own logs.
    env["HOME"] = home.path();
    env["TV2_NATIVE_SETUP_ANSWERS"] = "1"; // "Not Now": no game files here
    env["TV2_NATIVE_IMPORT"] = tv2test::unset_env;
    env["TV2_NATIVE_LOG_STDERR"] = tv2test::unset_env;
    const tv2test::ChildResult run =
        tv2test::run_child({TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD}, env);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string folder = home.path() + "/Library/Logs/TV2Native";
    EXPECT_NE(run.output.find("app: logging to " + folder + "/tv2-native.log\n"), std::string::npos)
        << run.output;
    const std::string log = tv2test::read_file(folder + "/tv2-native.log");
    // A search from the end limited to position 0 is a "starts with" test.
    EXPECT_EQ(log.rfind("tv2-native: session started ", 0), 0u) << log;
    EXPECT_NE(log.find("app: setup cancelled\n"), std::string::npos) << log;
    EXPECT_EQ(run.output.find("app: setup cancelled"), std::string::npos)
        << "the terminal keeps only the log's place";

    // The crash-report mode of the same program explains a crash line of that log.
    // The line as the crash handler writes it.
    const std::string crash_line = "tv2-native: crash: signal " + std::to_string(SIGSEGV) + " (" +
                                   app::signal_name(SIGSEGV) + ") in Some_Routine+0x10\n";
    // The real session log is kept in front of the crash line, so the report has to find the crash
    // behind ordinary lines.
    const std::string crashed = home.write("crashed.log", log + crash_line + "tv2-native:   #0\n");
    // The environment is used again with only the answer changed, as the second run shows another
    // dialog.
    env["TV2_NATIVE_SETUP_ANSWERS"] = "0"; // "OK"
    const tv2test::ChildResult report =
        tv2test::run_child({TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--crash-report", crashed}, env);
    EXPECT_EQ(report.status, 0) << report.output;
    EXPECT_NE(report.output.find("app: dialog \"The game stopped after an error"), std::string::npos)
        << report.output;
    EXPECT_NE(report.output.find("The log has the details: " + crashed + "\" -> OK\n"), std::string::npos)
        << report.output;
    EXPECT_NE(report.output.find(std::string("(") + app::signal_name(SIGSEGV) + ") in:"), std::string::npos)
        << report.output;
    // The log line has "Some_Routine+0x10" without a space; the space here shows that the report
    // split the name from the offset.
    EXPECT_NE(report.output.find("Some_Routine +0x10"), std::string::npos) << report.output;
}

// A launch record of another version or edition is refused before anything of it is touched.
TEST(EngineEntry, AForeignLaunchRecordEndsWith70) {
#if TV2_EDITION_QM
    // Only the entry of the edition being built is named. Its own edition number is 1 or 0, so 1 -
    // mine below is the other edition's.
    int (*const entry)(int, char**, EngineLink*) = tv2_engine_main_qm;
    const uint32_t mine = 1;
#else
    int (*const entry)(int, char**, EngineLink*) = tv2_engine_main_tv2;
    const uint32_t mine = 0;
#endif
    char name[] = "tv2-native";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(entry(1, argv, nullptr), 70);
    // The first two rows are one version too new and one too old with the right edition; the third
    // has the right version and the wrong edition. The 7 is a mark that shows whether the refused
    // entry wrote to the record.
    const EngineLink foreign[] = {
        {ENGINE_LINK_VERSION + 1, mine, nullptr, 0, nullptr, 7, nullptr},
        {ENGINE_LINK_VERSION - 1, mine, nullptr, 0, nullptr, 7, nullptr},
        {ENGINE_LINK_VERSION, 1 - mine, nullptr, 0, nullptr, 7, nullptr},
    };
    // The loop variable is a copy, so the entry gets a record it could change and the table stays
    // as it is.
    for (EngineLink link : foreign) {
        EXPECT_EQ(entry(1, argv, &link), 70) << link.version << " " << link.edition;
        EXPECT_EQ(link.swap_requested, 7u) << "the record is left as it came";
        EXPECT_EQ(link.stop, nullptr);
    }
}

} // namespace
