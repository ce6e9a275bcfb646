// The real program's engine entry: the smoke test in a real window, refused option mixes and the
// automated run's write folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

const std::map<std::string, std::string> quiet_env() {
    return {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"TV2_DATA_DIR", tv2test::unset_env},
            {"TV2_NATIVE_MOD", tv2test::unset_env}};
}

TEST(EntryProgram, SmokeTestOpensAnEightHundredBySixHundredWindowUnderXvfb) {
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xdotool", "/usr/bin/xwininfo"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh (xvfb, xdotool, x11-utils)";
    tv2test::TempDir tmp;
    const tv2test::ChildResult run =
        tv2test::run_child({"/usr/bin/timeout", "120", "/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                            "/bin/bash", SMOKE_WINDOW_SCRIPT, TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD,
                            "--smoke-test", "--data-dir", "/no/such/game"},
                           {{"SDL_VIDEODRIVER", "x11"},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"TMPDIR", tmp.path()},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("found same\nWidth 800\nHeight 600\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("status 0\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("data directory: /no/such/game\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("initterm: main reached; "), std::string::npos) << run.output;
}

TEST(EntryProgram, SmokeTestWithoutADataFolderSaysHowToGiveOne) {
    const tv2test::ChildResult run =
        tv2test::run_child({TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--smoke-test"}, quiet_env());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("data directory: (none: pass --data-dir or set TV2_DATA_DIR)\n"), std::string::npos)
        << run.output;
}

TEST(EntryProgram, ConflictingOptionsEndWithSixtyFour) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--app", "--smoke-test"}, "--app is the interactive game: not with --run-to, --skirmish or --smoke-test\n"},
        {{"--skirmish=m.map"}, "--skirmish is a test harness: use it with --run-to=<milestone> (e.g. frame)\n"},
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

TEST(EntryProgram, RunToWithSmokeTestAnnouncesItsFolderThenRefuses) {
    tv2test::TempDir tmp;
    auto env = quiet_env();
    env["TMPDIR"] = tmp.path();
    const tv2test::ChildResult run = tv2test::run_child(
        {TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--run-to=frame", "--smoke-test"}, env);
    const std::string announced = "run-to: writes go to " + tmp.path() + "/tv2-native-run-";
    const size_t at = run.output.find(announced);
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.status, 64);
    EXPECT_LT(at, run.output.find("--run-to and --smoke-test exclude each other\n")) << run.output;
}

} // namespace
