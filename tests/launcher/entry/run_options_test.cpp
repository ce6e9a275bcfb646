// The engine entry's options, its run modes, the automated run's write folder and the start-up's
// small rules (installation id, sidebar correction, resume offer).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/app/run_options.h"
#include "launcher/app/startup.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/core/hold.h"
#include "winport/core/paths.h"

namespace {

// Runs the launcher's option parsing, mode choice, write folder and start-up rules inside the test
// process. A test builds an argument list in Args, has it parsed into a fresh Parsed, and then
// checks the options, the words kept for a restart, and the calls that reached the recording
// actions. The options point into the strings Args owns, so the Args object has to live as long as
// they are read. Environment variables, the write folder and a pending resume request are shared
// by the whole process, so the fixtures clear or replace what their tests depend on.
struct Recorded {
    std::vector<std::string> calls;
};

// Every action appends to the same list, so the list shows the order across different options as
// well as the values. The lambdas hold a reference to r, which therefore has to outlive the
// returned actions; the texts are copied into new strings.
app::OptionActions recording(Recorded& r) {
    app::OptionActions a;
    a.skirmish_order = [&r](const char* t) { r.calls.push_back(std::string("order ") + t); };
    a.frames = [&r](int n) { r.calls.push_back("frames " + std::to_string(n)); };
    a.input_script = [&r](const char* f) { r.calls.push_back(std::string("script ") + f); };
    a.load_save = [&r](const char* f) { r.calls.push_back(std::string("load ") + f); };
    a.after_pid = [&r](long p) { r.calls.push_back("pid " + std::to_string(p)); };
    return a;
}

// Everything one parse produces. The recorded calls only grow, so each parse in these tests gets a
// new object.
struct Parsed {
    app::RunOptions options;
    std::vector<std::string> restart;
    Recorded recorded;
};

// Arguments live as long as the test: options point into them.
struct Args {
    // The pointers are taken only after the words have reached their final place in words_.
    // Changing words_ later would leave argv_ pointing at old text, above all for short strings,
    // which are usually stored inside the string object itself.
    explicit Args(std::vector<std::string> words) : words_(std::move(words)) {
        for (auto& w : words_) argv_.push_back(w.data());
        // The C convention for main ends argv with a null pointer that argc doesn't count.
        argv_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

void parse(Args& args, Parsed& p) {
    app::read_run_options(args.argc(), args.argv(), p.options, p.restart, recording(p.recorded));
}

// Makes an option that was not given comparable with a std::string, which must not be built from a
// null pointer. An option given with empty text still reads as "" and not as "(null)".
std::string str(const char* s) { return s ? s : "(null)"; }

class EntryEnv : public ::testing::Test {
protected:
    // Without this, a data folder or mod set in the developer's shell would appear as a default
    // where the tables expect "(null)".
    void SetUp() override {
        for (const char* v : {"TV2_DATA_DIR", "TV2_NATIVE_MOD", "TMPDIR", "TV2_PORT_QUIET"}) unsetenv(v);
    }
    // Clears the variables again, so that what one test sets doesn't reach the next.
    void TearDown() override { SetUp(); }
};

using EntryOptions = EntryEnv;

TEST_F(EntryOptions, TableOfArguments) {
    struct Case {
        std::vector<std::string> args;
        // The rows below fill these in this order; "(null)" stands for an option that was not
        // given. The game arguments differ from the others: their default is an empty text.
        std::string data, mod, run_to, write, skirmish, play, game_args;
        // The defaults are 5 seconds and 1 frame, as the row with the program name alone shows.
        int seconds, frames;
        bool smoke, app, setup;
        std::vector<std::string> restart;
    };
    const Case cases[] = {
        {{"p"},
         "(null)",
         "(null)",
         "(null)",
         "(null)",
         "(null)",
         "(null)",
         "",
         5,
         1,
         false,
         false,
         false,
         {}},
        // The last of a kind wins; numbers read their leading digits.
        {{"p", "--run-seconds=30", "--run-seconds=12x", "--skirmish-frames=", "--skirmish=a", "--skirmish=b"},
         "(null)",
         "(null)",
         "(null)",
         "(null)",
         "b",
         "(null)",
         "",
         12,
         0,
         false,
         false,
         false,
         {"--run-seconds=30", "--run-seconds=12x", "--skirmish-frames=", "--skirmish=a", "--skirmish=b"}},
        // "--data-dir" takes the next word or the text after "="; the last one given holds.
        {{"p", "--data-dir", "/g", "--data-dir=/h", "--write-dir=/w"},
         "/h",
         "(null)",
         "(null)",
         "/w",
         "(null)",
         "(null)",
         "",
         5,
         1,
         false,
         false,
         false,
         {"--data-dir", "/g", "--data-dir=/h", "--write-dir=/w"}},
        {{"p", "--data-dir=/h", "--data-dir", "/g"},
         "/g",
         "(null)",
         "(null)",
         "(null)",
         "(null)",
         "(null)",
         "",
         5,
         1,
         false,
         false,
         false,
         {"--data-dir=/h", "--data-dir", "/g"}},
        // "--data-dir" as the last word is ignored.
        {{"p", "--data-dir"},
         "(null)",
         "(null)",
         "(null)",
         "(null)",
         "(null)",
         "(null)",
         "",
         5,
         1,
         false,
         false,
         false,
         {"--data-dir"}},
        // Mod and process words never reach the restart list.
        {{"p", "--mod=Alpha", "--app", "--after-pid=77", "--setup", "--game-args=-x y", "--junk"},
         "(null)",
         "Alpha",
         "(null)",
         "(null)",
         "(null)",
         "(null)",
         "-x y",
         5,
         1,
         false,
         true,
         true,
         {"--app", "--setup", "--game-args=-x y", "--junk"}},
        {{"p", "--run-to=frame", "--smoke-test", "--play=m.map"},
         "(null)",
         "(null)",
         "frame",
         "(null)",
         "(null)",
         "m.map",
         "",
         5,
         1,
         true,
         false,
         false,
         {"--run-to=frame", "--smoke-test", "--play=m.map"}},
    };
    for (const Case& c : cases) {
        Args args(c.args);
        Parsed p;
        parse(args, p);
        const std::string label = c.args.size() > 1 ? c.args[1] : "none";
        EXPECT_EQ(str(p.options.data_dir), c.data) << label;
        EXPECT_EQ(str(p.options.mod), c.mod) << label;
        EXPECT_EQ(str(p.options.run_to), c.run_to) << label;
        EXPECT_EQ(str(p.options.write_dir), c.write) << label;
        EXPECT_EQ(str(p.options.skirmish), c.skirmish) << label;
        EXPECT_EQ(str(p.options.play), c.play) << label;
        EXPECT_EQ(str(p.options.game_args), c.game_args) << label;
        // With "--run-seconds=30" and then "--run-seconds=12x" the result is 12: the later option
        // wins and reading stops at the x.
        EXPECT_EQ(p.options.run_seconds, c.seconds) << label;
        // "--skirmish-frames=" with nothing after it gives 0, not the default of 1.
        EXPECT_EQ(p.options.skirmish_frames, c.frames) << label;
        EXPECT_EQ(p.options.smoke_test, c.smoke) << label;
        EXPECT_EQ(p.options.app, c.app) << label;
        EXPECT_EQ(p.options.setup, c.setup) << label;
        // The restart list leaves out the program's name but keeps the order, the repeats and the
        // spelling of the words, even those that had no effect, such as "--junk" or a last
        // "--data-dir".
        EXPECT_EQ(p.restart, c.restart) << label;
    }
}

TEST_F(EntryOptions, EnvironmentGivesDefaultsThatOptionsReplace) {
    setenv("TV2_DATA_DIR", "/env/data", 1);
    setenv("TV2_NATIVE_MOD", "EnvMod", 1);
    {
        Args args({"p"});
        Parsed p;
        parse(args, p);
        EXPECT_EQ(str(p.options.data_dir), "/env/data");
        EXPECT_EQ(str(p.options.mod), "EnvMod");
    }
    {
        // The last "--data-dir" has no word after it. It must leave "/opt" standing and not bring
        // back the folder from the environment.
        Args args({"p", "--data-dir", "/opt", "--mod=Opt", "--data-dir"});
        Parsed p;
        parse(args, p);
        EXPECT_EQ(str(p.options.data_dir), "/opt");
        EXPECT_EQ(str(p.options.mod), "Opt");
    }
}

TEST_F(EntryOptions, ImmediateOptionsActInOrder) {
    // "--frames" is given twice and both calls are expected, first 40 and then 0 for "abc": these
    // options act when they are read, so a later one doesn't cancel an earlier one.
    Args args({"p", "--frames=40", "--skirmish-order=a,b", "--input-script=/s.txt", "--load-save=SAVE01.SAV",
               "--after-pid=4321", "--frames=abc"});
    Parsed p;
    parse(args, p);
    EXPECT_EQ(p.recorded.calls, (std::vector<std::string>{"frames 40", "order a,b", "script /s.txt",
                                                           "load SAVE01.SAV", "pid 4321", "frames 0"}));
    // A number too large for an int stops at the largest int instead of wrapping round.
    EXPECT_EQ(app::read_count("99999999999999"), 2147483647);
}

// Feeds the restart list of one parse into a second one. The list has to come out unchanged, or a
// program that restarts repeatedly would drift away from its first options.
TEST_F(EntryOptions, RestartArgumentsReadBackToTheSameRun) {
    // "--mod=M" and "--after-pid=9" are the two words that must not survive; "--odd" is unknown
    // and has to be passed on.
    Args first({"p", "--mod=M", "--data-dir", "/g", "--run-to=frame", "--after-pid=9", "--run-seconds=7",
                "--write-dir=/w", "--app", "--odd", "--game-args=a b"});
    Parsed a;
    parse(first, a);
    // The restart list doesn't hold the program's name, and parsing expects a word in its place.
    std::vector<std::string> again = {"p"};
    again.insert(again.end(), a.restart.begin(), a.restart.end());
    Args second(again);
    Parsed b;
    parse(second, b);
    EXPECT_EQ(b.restart, a.restart);
    EXPECT_EQ(str(b.options.data_dir), "/g");
    EXPECT_EQ(str(b.options.run_to), "frame");
    EXPECT_EQ(str(b.options.write_dir), "/w");
    EXPECT_EQ(str(b.options.game_args), "a b");
    EXPECT_EQ(b.options.run_seconds, 7);
    EXPECT_TRUE(b.options.app);
    // The relaunched program takes its mod from the settings, and waits for no process.
    EXPECT_EQ(b.options.mod, nullptr);
    EXPECT_TRUE(b.recorded.calls.empty());
}

// The request counts only when the option and one path are all that follows the program's name. A
// further word, or the shortened "--crash", makes it an ordinary start.
TEST_F(EntryOptions, CrashReportNeedsExactlyTwoWords) {
    Args two({"p", "--crash-report", "/l.log"}), three({"p", "--crash-report", "/l.log", "x"}),
        other({"p", "--crash", "/l.log"});
    EXPECT_TRUE(app::crash_report_requested(two.argc(), two.argv()));
    EXPECT_FALSE(app::crash_report_requested(three.argc(), three.argv()));
    EXPECT_FALSE(app::crash_report_requested(other.argc(), other.argv()));
}

TEST_F(EntryOptions, ModeChoiceAndConflicts) {
    struct Case {
        std::vector<std::string> args;
        // as_app is the caller's default and decides only when the options don't: "p" alone is
        // interactive with it and automated without it, "--app" makes the run interactive even
        // when it is false, and "--smoke-test" makes it automated even when it is true.
        bool as_app, ok;
        // In rows that are refused this value only fills the column; the check below leaves it
        // out.
        app::RunMode mode;
        std::string message;
    };
    const Case cases[] = {
        {{"p"}, true, true, app::RunMode::interactive, ""},
        {{"p"}, false, true, app::RunMode::automated, ""},
        {{"p", "--app"}, false, true, app::RunMode::interactive, ""},
        {{"p", "--smoke-test"}, true, true, app::RunMode::automated, ""},
        {{"p", "--app", "--smoke-test"},
         true,
         false,
         app::RunMode::automated,
         "--app is the interactive game: not with --run-to, --skirmish or --smoke-test\n"},
        {{"p", "--app", "--run-to=menu"},
         false,
         false,
         app::RunMode::automated,
         "--app is the interactive game: not with --run-to, --skirmish or --smoke-test\n"},
        {{"p", "--skirmish=m"},
         true,
         false,
         app::RunMode::automated,
         "--skirmish is a test harness: use it with --run-to=<milestone> (e.g. frame)\n"},
        {{"p", "--play=m", "--run-to=frame"},
         true,
         false,
         app::RunMode::automated,
         "--play is interactive: not with --skirmish or --run-to\n"},
        // An option that is not known is named, the first of them only; a word without "--" is
        // nobody's option and stays for the game.
        {{"p", "--run-to=frame", "--data-dr=/g", "--junk"},
         false,
         false,
         app::RunMode::automated,
         "app: --data-dr=/g is not an option of this program\n"},
        {{"p", "--datadir", "/g"},
         true,
         false,
         app::RunMode::automated,
         "app: --datadir is not an option of this program\n"},
        {{"p", "word"}, false, true, app::RunMode::automated, ""},
        // A network seat is a skirmish's, and a seat needs the other seats' endpoints.
        {{"p", "--run-to=frame", "--net-seat=0", "--net-peers=127.0.0.1:26310"},
         false,
         false,
         app::RunMode::automated,
         "--net-seat and --net-peers seat a network skirmish: use them with --skirmish=<map>\n"},
        // Peers alone are the lobby's: the machines it reaches without broadcasts.
        {{"p", "--run-to=frame", "--net-peers=127.0.0.1:26310"}, false, true, app::RunMode::automated, ""},
        {{"p", "--skirmish=m", "--run-to=frame", "--net-seat=1"},
         false,
         false,
         app::RunMode::automated,
         "--net-seat=N and --net-peers=HOST:PORT[,...] go together\n"},
        {{"p", "--skirmish=m", "--run-to=frame", "--net-seat=8", "--net-peers=127.0.0.1:26310"},
         false,
         false,
         app::RunMode::automated,
         "--net-seat: a seat from 0 to 7\n"},
        {{"p", "--skirmish=m", "--run-to=frame", "--net-seat=x", "--net-peers=127.0.0.1:26310"},
         false,
         false,
         app::RunMode::automated,
         "--net-seat: a seat from 0 to 7\n"},
    };
    for (const Case& c : cases) {
        Args args(c.args);
        Parsed p;
        parse(args, p);
        app::RunMode mode = app::RunMode::automated;
        // Capturing starts after the parse, so only what the mode choice prints is compared.
        testing::internal::CaptureStderr();
        const bool ok = app::choose_run_mode(p.options, c.as_app, mode);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok) << c.args.back();
        // A refused choice gives no mode to rely on, so the mode is compared only after success.
        if (ok) {
            EXPECT_EQ(mode, c.mode) << c.args.back();
        }
        // This compares the whole text: accepted rows must print nothing, and a row with two
        // unknown options must name just the first.
        EXPECT_EQ(err, c.message) << c.args.back();
    }
}

using EntryWriteFolder = EntryEnv;

// The folder comes before the checks: both rows end with 64, yet the folder exists, is announced
// and is set as the process's write folder by then.
TEST_F(EntryWriteFolder, RunToMakesAFreshFolderUnderTmpdirThenChecks) {
    tv2test::TempDir tmp;
    setenv("TMPDIR", tmp.path().c_str(), 1);
    struct Case {
        std::vector<std::string> args;
        int result;
        std::string conflict;
    };
    // The first row fails on the two options together, the second because neither an option nor
    // the environment names a data folder.
    const Case cases[] = {
        {{"p", "--run-to=frame", "--smoke-test"}, 64, "--run-to and --smoke-test exclude each other\n"},
        {{"p", "--run-to=frame"}, 64, "--run-to needs --data-dir or TV2_DATA_DIR (the game installation, read only)\n"},
    };
    for (const Case& c : cases) {
        Args args(c.args);
        Parsed p;
        parse(args, p);
        testing::internal::CaptureStderr();
        const int r = app::prepare_write_folder_and_run_to(p.options);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, c.result);
        // No --write-dir was given, so the call has to fill this in itself. The test stops here on
        // null, because the next line builds a string from it.
        ASSERT_NE(p.options.write_dir, nullptr);
        const std::string folder = p.options.write_dir;
        EXPECT_EQ(folder.rfind(tmp.path() + "/tv2-native-run-", 0), 0u) << folder;
        // "/tv2-native-run-" has 16 characters, and a suffix of 6 that makes the name unique
        // brings it to 22.
        EXPECT_EQ(folder.size(), tmp.path().size() + 22);
        struct stat st {};
        EXPECT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The announcement comes first and the reason for the refusal after it, with nothing else
        // printed.
        EXPECT_EQ(err, "run-to: writes go to " + folder + "\n" + c.conflict);
        EXPECT_STREQ(tv2port::write_dir(), folder.c_str());
        // A refused run must not have set this variable; the fixture cleared it before the test.
        EXPECT_EQ(std::getenv("TV2_PORT_QUIET"), nullptr);
    }
}

// Both failures return 1, which keeps a folder that can't be made apart from the 64 of a wrong
// option mix.
TEST_F(EntryWriteFolder, FolderThatCannotBeMadeEndsTheRun) {
    tv2test::TempDir tmp;
    // A template past 1023 characters, and a parent that is a file.
    setenv("TMPDIR", (tmp.path() + "/" + std::string(1100, 'd')).c_str(), 1);
    {
        Args args({"p", "--run-to=frame", "--data-dir", "/g"});
        Parsed p;
        parse(args, p);
        testing::internal::CaptureStderr();
        EXPECT_EQ(app::prepare_write_folder_and_run_to(p.options), 1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("name too long"), std::string::npos);
    }
    // "plain" is a regular file, so no folder can be made below it, whatever rights the user has.
    const std::string file = tmp.write("plain", "x");
    const std::string under_file = "--write-dir=" + file + "/w";
    // The explicit folder is used although TMPDIR still holds the overlong path, and it is made
    // even without --run-to.
    Args args({"p", under_file});
    Parsed p;
    parse(args, p);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::prepare_write_folder_and_run_to(p.options), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("run-to: cannot make the write folder " + file + "/w", 0),
              0u);
}

// The folder is there before the call, and that counts as success. Without --run-to no data folder
// is asked for, so the result is 0 and the announcement is the only output.
TEST_F(EntryWriteFolder, ExistingWriteFolderIsFine) {
    tv2test::TempDir tmp;
    const std::string option = "--write-dir=" + tmp.path();
    Args args({"p", option});
    Parsed p;
    parse(args, p);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::prepare_write_folder_and_run_to(p.options), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "run-to: writes go to " + tmp.path() + "\n");
}

TEST(EntryStartup, InstallIdReadsHexLikeTheSettingsHoldIt) {
    // The text is read as hexadecimal with or without "0x" and after leading blanks, and reading
    // stops at the first other character: "12zz" gives 0x12, which is 18. Text without a digit
    // gives 0. "deadbeef" has its top bit of 32 set and must not turn into a negative or a clamped
    // number.
    const std::pair<const char*, unsigned long> cases[] = {
        {"", 0}, {"0", 0}, {"12zz", 0x12}, {"  0x1F", 0x1f}, {"deadbeef", 0xdeadbeef}, {"zz", 0},
    };
    for (const auto& [text, id] : cases) EXPECT_EQ(app::read_install_id(text), id) << text;
}

TEST(EntryStartup, SidebarCorrectionOfThePlayWidth) {
    struct Case {
        int w, h, sidebar, expected;
    };
    // 1280 - 168 * (720 / 600 - 1) + 0.5 = 1246.9 -> 1246 -> 1240 (multiple of 8).
    const Case cases[] = {{1280, 720, 600, 1240}, {1280, 768, 384, 1112}, {1280, 720, 0, 1280},
                          {1280, 720, 720, 1280}, {900, 600, 200, 800},  {1024, 768, 767, 1024}};
    // With 1280, 768 and 384 the ratio is 2, so 1280 - 168 + 0.5 gives 1112, already a multiple of
    // 8. A sidebar of 0 leaves the width alone. For 900, 600 and 200 the formula gives 564, and
    // the result is held at 800. For 1024, 768 and 767 the 0.5 matters: 1023.8 would be cut to
    // 1023 and then to 1016, while 1024.3 gives 1024.
    for (const Case& c : cases) EXPECT_EQ(app::sidebar_play_width(c.w, c.h, c.sidebar), c.expected) << c.sidebar;
}

class EntryResume : public ::testing::Test {
protected:
    // Points HOME, where the marker lies, and the write folder, where the checkpoint lies, at two
    // temporary folders, so a test decides which of the two exists.
    void SetUp() override {
        if (const char* h = std::getenv("HOME")) old_home = h;
        setenv("HOME", home.path().c_str(), 1);
        tv2port::set_write_dir(write.path().c_str());
        marker = home.path() + "/Library/Application Support/TV2Native/resume.pending";
        // Taking a request also drops it, so one left by an earlier test can't be mistaken for
        // this test's.
        tv2port_take_resume();
    }
    // Runs before the two folder members are destroyed, so the process stops using them while they
    // still exist.
    void TearDown() override {
        setenv("HOME", old_home.c_str(), 1);
        unsetenv("TV2_NATIVE_RESUME_ANSWER");
        tv2port::set_write_dir(nullptr);
        tv2port_take_resume();
    }
    tv2test::TempDir home, write;
    std::string old_home, marker;
};

TEST_F(EntryResume, OfferFollowsMarkerCheckpointAndAnswer) {
    // The answer is already "resume", so the two null results that follow come from the missing
    // marker and the missing checkpoint, not from the player's choice.
    setenv("TV2_NATIVE_RESUME_ANSWER", "resume", 1);
    EXPECT_EQ(app::offer_resume(), nullptr); // no marker: nothing happens

    home.write("Library/Application Support/TV2Native/resume.pending", "");
    EXPECT_EQ(app::offer_resume(), nullptr); // no checkpoint: the marker goes, nothing is asked
    EXPECT_FALSE(tv2test::exists(marker));

    // The checkpoint stays in place for both offers below; only the marker is written again for
    // each.
    write.write("CHECKPT.SAV", "save");
    home.write("Library/Application Support/TV2Native/resume.pending", "");
    // The answer is matched with its case: "Resume" is not "resume", so the offer ends at the main
    // menu and no request is left behind.
    setenv("TV2_NATIVE_RESUME_ANSWER", "Resume", 1);
    testing::internal::CaptureStderr();
    EXPECT_STREQ(app::offer_resume(), "main menu");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "app: resume offered: main menu\n");
    EXPECT_EQ(tv2port_take_resume(), nullptr);

    home.write("Library/Application Support/TV2Native/resume.pending", "");
    setenv("TV2_NATIVE_RESUME_ANSWER", "resume", 1);
    testing::internal::CaptureStderr();
    EXPECT_STREQ(app::offer_resume(), "resume");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "app: resume offered: resume\n");
    EXPECT_FALSE(tv2test::exists(marker));
    // Accepting the offer leaves a request for the next taker, holding the save's file name
    // without its folder.
    const char* requested = tv2port_take_resume();
    ASSERT_NE(requested, nullptr);
    EXPECT_STREQ(requested, "CHECKPT.SAV");
}

} // namespace
