// The crash handler in a child that faults (a named routine of an edition, a routine not rebuilt),
// the explanation the crash report builds from the log, and the report's box on a virtual display.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "launcher/app/crash.h"
#include "launcher/app/dialogs.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"


namespace {

using tv2test::read_file;

// The edition this test was built for. It selects the game in the probe's command line and is part
// of the entry routine's name that the stack must show.
const std::string edition = TV2_EDITION_WORD;
#if TV2_EDITION_QM
// The routine in which the probe's "stub" mode is expected to abort. It depends on the edition,
// and both the log and the explanation must name it.
const std::string stub_name = "LCW_Comp";
#else
const std::string stub_name = "tv2_native_draw_selftest";
#endif

// Signals are given by their constants because some numbers differ between systems: SIGBUS, for
// example, is 7 on Linux for x86 and 10 on macOS. A signal outside the handled set, even 0, gets
// the general text.
TEST(CrashHandler, SignalNamesFollowThisSystemsNumbers) {
    EXPECT_STREQ(app::signal_name(SIGSEGV), "SIGSEGV, a bad memory access");
    EXPECT_STREQ(app::signal_name(SIGBUS), "SIGBUS, a bad memory access");
    EXPECT_STREQ(app::signal_name(SIGILL), "SIGILL, an illegal instruction");
    EXPECT_STREQ(app::signal_name(SIGTRAP), "SIGTRAP, a trap");
    EXPECT_STREQ(app::signal_name(SIGABRT), "SIGABRT, an abort");
    EXPECT_STREQ(app::signal_name(SIGFPE), "SIGFPE, an arithmetic fault");
    EXPECT_STREQ(app::signal_name(SIGKILL), "a signal");
    EXPECT_STREQ(app::signal_name(SIGUSR1), "a signal");
    EXPECT_STREQ(app::signal_name(0), "a signal");
}

TEST(CrashHandler, Demangle) {
    EXPECT_EQ(app::demangle("_ZN5probe11Take_DamageEPVNS_6ArmourEi"), "probe::Take_Damage(probe::Armour volatile*, int)");
    // On macOS symbols carry one more underscore in front, so both spellings must be understood.
    // Names that are not mangled come back unchanged.
    EXPECT_EQ(app::demangle("__ZN4Unit4FireEv"), "Unit::Fire()");
    EXPECT_EQ(app::demangle("plain_c_name"), "plain_c_name");
    EXPECT_EQ(app::demangle(""), "");
}

TEST(CrashReport, Explanations) {
    const std::string log = "/logs/tv2-native.log";
    // Each explanation ends with this note, so the cases below differ only in what comes before
    // it.
    const std::string note = "The log has the details:\n" + log;
    const std::string rebuilt = "The game reached a part of Tarvos 2 that has not been rebuilt yet, and had to stop:\n\n";
    // The number is taken from the system's own constant, so that the line looks like one the
    // handler writes here.
    const std::string abort_line = "tv2-native: crash: signal " + std::to_string(SIGABRT) + " (SIGABRT, an abort) in Fire_Weapon+0x4\n";
    struct Case {
        const char* name;
        std::string text;
        std::string explanation;
    };
    // The "not rebuilt" text needs three things together: a crash line, an abort as its signal,
    // and an "unrecovered" line shortly before it. The cases take these away one at a time. Where
    // the crash line lacks its parentheses or its routine, general words fill the gap, and the odd
    // case keeps the space that would stand before the offset.
    const Case cases[] = {
        {"stub", "engine: start\ntv2-native: unrecovered DoFindPage() reached\n" + abort_line + "tv2-native:   #0\n",
         rebuilt + "DoFindPage()\n\n" + note},
        {"segv in a mangled routine",
         "tv2-native: crash: signal 11 (SIGSEGV, a bad memory access) in _ZN4Unit4FireEv+0x1c\n",
         "The game stopped after an error (SIGSEGV, a bad memory access) in:\n\nUnit::Fire() +0x1c\n\n" + note},
        {"unknown function", "tv2-native: crash: signal 8 (SIGFPE, an arithmetic fault) in an unknown function+0\n",
         "The game stopped after an error (SIGFPE, an arithmetic fault) in:\n\nan unknown function +0\n\n" + note},
        {"no parentheses", "tv2-native: crash: signal 4 odd\n",
         "The game stopped after an error (a fault) in:\n\nan unknown function \n\n" + note},
        {"no crash line", "tv2-native: unrecovered DoFindPage() reached\n", "The game stopped unexpectedly.\n\n" + note},
        {"empty", "", "The game stopped unexpectedly.\n\n" + note},
        {"unrecovered too far before", "tv2-native: unrecovered DoFindPage() reached\n" + std::string(4096, 'x') + "\n" + abort_line,
         "The game stopped after an error (SIGABRT, an abort) in:\n\nFire_Weapon +0x4\n\n" + note},
        {"unrecovered after the crash", abort_line + "tv2-native: unrecovered DoFindPage() reached\n",
         "The game stopped after an error (SIGABRT, an abort) in:\n\nFire_Weapon +0x4\n\n" + note},
        {"not an abort",
         "tv2-native: unrecovered DoFindPage() reached\ntv2-native: crash: signal 11 (SIGSEGV, a bad memory access) in Fire_Weapon+0x8\n",
         "The game stopped after an error (SIGSEGV, a bad memory access) in:\n\nFire_Weapon +0x8\n\n" + note},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::crash_explanation(c.text, log), c.explanation);
    }
    // The path "-" stands for a log that went to the terminal, so the note names no file.
    EXPECT_EQ(app::crash_explanation("", "-"), "The game stopped unexpectedly.\n\nThe details were printed to the terminal.");
    // The last match wins and its text ends at the line break, so the "b" after it is left out.
    // The next line checks a match that ends with the text itself, without a line break.
    EXPECT_EQ(app::last_line_after("a: 1\na: 2\nb", "a: "), "2");
    EXPECT_EQ(app::last_line_after("a: 1\na: 2", "a: "), "2");
    EXPECT_EQ(app::last_line_after("none", "a: "), "");
}

TEST(CrashHandler, WhenTheDialogIsStarted) {
    struct Case {
        const char* no_dialog;
        const char* script;
        bool dialog;
    };
    // The first variable is compared as text: unset, empty and "0" allow the dialog, while "00"
    // forbids it although it is also zero as a number. An input script with a name forbids the
    // dialog too, as nobody may be there to close it.
    const Case cases[] = {
        {nullptr, nullptr, true}, {"0", nullptr, true}, {"00", nullptr, false}, {"1", nullptr, false},
        {"", nullptr, true},      {nullptr, "", true},  {nullptr, "moves.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.no_dialog ? c.no_dialog : "(unset)") + " / " + (c.script ? c.script : "(unset)"));
        // The handler is installed in a copy of this process, which then ends.
        const tv2test::ForkResult r = tv2test::run_forked([&] {
            if (c.no_dialog) setenv("TV2_NATIVE_NO_CRASH_DIALOG", c.no_dialog, 1);
            else unsetenv("TV2_NATIVE_NO_CRASH_DIALOG");
            if (c.script) setenv("TV2_NATIVE_INPUT_SCRIPT", c.script, 1);
            else unsetenv("TV2_NATIVE_INPUT_SCRIPT");
            // The variables have to be set before this call, since the flag is read straight after
            // it.
            app::install_crash_handler();
            // The child can only hand back an exit status, so the two answers are packed into it:
            // 1 for the dialog and 2 for a known program image. The image is expected in every
            // case, so the status is 3 with the dialog and 2 without.
            return (app::crash_dialog ? 1 : 0) + (app::main_image ? 2 : 0);
        });
        EXPECT_EQ(r.status, (c.dialog ? 1 : 0) + 2);
    }
}

// A stand-in for the desktop's file opener that notes what it was asked to show.
std::string fake_opener(const tv2test::TempDir& dir) {
    // The script writes each argument on a line of its own, so a test can compare the file with
    // the one path it expects plus a line break.
    dir.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir.file("shown") + "'\n");
    // Without the execute permission the search through PATH would pass over the script.
    chmod(dir.file("bin/xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    // The script's folder comes first, so it is found before a real xdg-open, and the rest of PATH
    // stays usable. The value is only returned: the caller decides whose environment gets it.
    return dir.file("bin") + ":" + (path ? path : "/usr/bin:/bin");
}

// Waits for a file that another process writes at a time of its own. It returns an empty text when
// the time runs out, so the caller's comparison fails instead of hanging.
std::string wait_for_file(const std::string& path, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (tv2test::exists(path)) {
            // The shell creates the file before printf fills it, so a file that has just appeared
            // may still be empty. The pause gives the writer time to finish.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return read_file(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

// What a probe run leaves behind: its exit status and output, and the log file as it was when the
// child ended.
struct Probe {
    tv2test::ChildResult result;
    std::string log;
};

// Runs the probe program in the given mode with its home inside the temporary folder, so its log
// and settings stay there. The map is a copy: entries set here replace the caller's, except for
// the crash dialog switch.
Probe run_probe(const tv2test::TempDir& dir, const char* mode, std::map<std::string, std::string> env) {
    env["HOME"] = dir.path();
    env["CRASH_PROBE"] = mode;
    env["TV2_NATIVE_SETTINGS"] = dir.file("settings");
    env["SDL_VIDEODRIVER"] = "dummy";
    // Lets the program's own handler take SIGSEGV in a build with AddressSanitizer, which would
    // otherwise keep that signal for its own report. The leak check is off so that it can't change
    // the exit status.
    env["ASAN_OPTIONS"] = "detect_leaks=0:allow_user_segv_handler=1";
    // The dialog is off unless the caller says something about it. Passing unset_env counts as
    // saying so, and that is how a test lets the crash report start.
    if (!env.count("TV2_NATIVE_NO_CRASH_DIALOG")) env["TV2_NATIVE_NO_CRASH_DIALOG"] = "1";
    // An input script inherited from the surrounding environment would suppress the dialog even in
    // the test that wants it.
    env["TV2_NATIVE_INPUT_SCRIPT"] = tv2test::unset_env;
    Probe p;
    p.result = tv2test::run_child({CRASH_PROBE_PROGRAM, "--game=" + edition}, env);
    p.log = read_file(dir.file("Library/Logs/TV2Native/tv2-native.log"));
    return p;
}

TEST(CrashHandler, AFaultInANamedRoutineLeavesTheCrashLineAndTheStack) {
    tv2test::TempDir dir;
    const Probe p = run_probe(dir, "segv", {});
    // A crash shows as 128 plus the signal number, so 139 for signal 11.
    EXPECT_EQ(p.result.status, 128 + SIGSEGV) << p.result.output << p.log;
    // The text stops after "+0x" because the offset depends on how the routine was compiled.
    const std::string crash = "tv2-native: crash: signal " + std::to_string(SIGSEGV) +
                              " (SIGSEGV, a bad memory access) in _ZN5probe11Take_DamageEPVNS_6ArmourEi+0x";
    EXPECT_NE(p.log.find(crash), std::string::npos) << p.log;
    EXPECT_NE(p.log.find("tv2-native:   #0 "), std::string::npos) << p.log;
    EXPECT_NE(p.log.find(" tv2_engine_main_" + edition + "+0x"), std::string::npos) << "the stack names the entry\n" << p.log;
    // This comes from the switch run_probe() sets by default. The line in the log proves that the
    // handler got as far as deciding about the dialog.
    EXPECT_NE(p.log.find("tv2-native: crash dialog not started (scripted run)\n"), std::string::npos) << p.log;
    const std::string explanation = app::crash_explanation(p.log, "L");
    // Searching backwards from position 0 can only match at the very start, so this checks how the
    // explanation begins and leaves the offset open.
    EXPECT_EQ(explanation.rfind("The game stopped after an error (SIGSEGV, a bad memory access) in:\n\n"
                                "probe::Take_Damage(probe::Armour volatile*, int) +0x",
                                0),
              0u)
        << explanation;
}

TEST(CrashHandler, AnAbortInAStubBlamesTheStub) {
    tv2test::TempDir dir;
    const Probe p = run_probe(dir, "stub", {});
    EXPECT_EQ(p.result.status, 128 + SIGABRT) << p.result.output << p.log;
    // Both lines are searched for as one text, so the crash line must follow the "unrecovered"
    // line directly, with nothing written between them.
    EXPECT_NE(p.log.find("tv2-native: unrecovered " + stub_name + " reached\ntv2-native: crash: signal " +
                         std::to_string(SIGABRT) + " (SIGABRT, an abort) in " + stub_name + "+0x"),
              std::string::npos)
        << p.log;
    // The crash line names the same routine here, but the explanation must use the "not rebuilt"
    // wording, and without an offset.
    EXPECT_EQ(app::crash_explanation(p.log, "L"),
              "The game reached a part of Tarvos 2 that has not been rebuilt yet, and had to stop:\n\n" + stub_name +
                  "\n\nThe log has the details:\nL");
}

// The handler starts the crash report as a process of its own; its answer (scripted here) reveals the log.
TEST(CrashHandler, TheCrashReportFollowsAndShowsTheLog) {
    tv2test::TempDir dir;
    const std::string path = fake_opener(dir);
    const Probe p = run_probe(dir, "segv",
                              {{"TV2_NATIVE_NO_CRASH_DIALOG", tv2test::unset_env},
                               {"TV2_NATIVE_SETUP_ANSWERS", "1"},
                               {"PATH", path}});
    EXPECT_EQ(p.result.status, 128 + SIGSEGV) << p.result.output;
    const std::string folder = dir.file("Library/Logs/TV2Native");
    // The report is a separate process and may still be working after the crashed one has ended,
    // hence the long wait. The opener is given the folder, not the log file.
    EXPECT_EQ(wait_for_file(dir.file("shown"), 20), folder + "\n");
    // The log is read again because p.log was taken when the child ended, possibly before the
    // report had added its line.
    const std::string log = read_file(folder + "/tv2-native.log");
    // The dialog's text is logged on one line with spaces for its line breaks, so an empty line
    // shows as two spaces.
    EXPECT_NE(log.find("app: dialog \"The game stopped after an error (SIGSEGV, a bad memory access) in:  "
                       "probe::Take_Damage(probe::Armour volatile*, int) +0x"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("The log has the details: " + folder + "/tv2-native.log\" -> Show Log\n"), std::string::npos) << log;
}

// Runs the crash report inside the test process with SDL's dummy video driver and scripted
// answers, so no window appears and the result can be checked directly.
class CrashReportMode : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        app::reset_scripted_answers();
    }
    // The environment belongs to the whole test program, so it is put back for the tests that come
    // after.
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("TV2_NATIVE_SETUP_ANSWERS");
        app::reset_scripted_answers();
    }
    // Runs the report with one scripted answer, "0" for OK or "1" for "Show Log", and hands back
    // what it wrote to standard error.
    int report(const std::string& log, const char* answer, std::string& output) {
        setenv("TV2_NATIVE_SETUP_ANSWERS", answer, 1);
        // The reset comes after the variable is set, so that each report in a test starts with its
        // own answer and not with what an earlier one left.
        app::reset_scripted_answers();
        testing::internal::CaptureStderr();
        const int result = app::crash_report(log);
        output = testing::internal::GetCapturedStderr();
        return result;
    }
    tv2test::TempDir dir;
};

TEST_F(CrashReportMode, ReadsTheLastMegabyteOfTheLog) {
    const std::string old_crash = "tv2-native: crash: signal 11 (SIGSEGV, a bad memory access) in _ZN3Old4LineEv+0x1\n";
    const std::string new_crash = "tv2-native: crash: signal 8 (SIGFPE, an arithmetic fault) in _ZN3New4LineEv+0x2\n";
    // The last 1048576 bytes begin within the dots, so they hold the newer crash line but not the
    // older. The dashes behind it check that the crash line need not be the last one in the log.
    const std::string big = old_crash + std::string(1048576, '.') + "\n" + new_crash + std::string(1000, '-');
    const std::string log = dir.write("big.log", big);
    std::string out;
    EXPECT_EQ(report(log, "0", out), 0);
    EXPECT_NE(out.find("app: dialog \"The game stopped after an error (SIGFPE, an arithmetic fault) in:  New::Line() "
                       "+0x2  The log has the details: " + log + "\" -> OK\n"),
              std::string::npos)
        << out;
    // Only the older line, before the last megabyte: not seen.
    const std::string older = dir.write("older.log", old_crash + std::string(1048576, '.'));
    EXPECT_EQ(report(older, "0", out), 0);
    EXPECT_NE(out.find("app: dialog \"The game stopped unexpectedly.  The log has the details: "), std::string::npos) << out;
    // A log that does not exist is no failure: the box still appears with the general text, and
    // the result is 0.
    EXPECT_EQ(report(dir.file("missing.log"), "0", out), 0);
    EXPECT_NE(out.find("The game stopped unexpectedly."), std::string::npos) << out;
}

TEST_F(CrashReportMode, ShowLogRevealsTheLogButNotTheTerminal) {
    const std::string path = fake_opener(dir);
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    setenv("PATH", path.c_str(), 1);
    const std::string log = dir.write("logs/tv2-native.log", "");
    std::string out;
    // "Show Log" is pressed, but with "-" there is no file to reveal, so the opener must not run.
    EXPECT_EQ(report("-", "1", out), 0);
    EXPECT_NE(out.find("The details were printed to the terminal.\" -> Show Log\n"), std::string::npos) << out;
    EXPECT_EQ(report(log, "0", out), 0);
    // That something does not happen can only be seen by waiting: an opener started by mistake
    // gets this long to leave its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(tv2test::exists(dir.file("shown"))) << "neither the terminal nor OK shows a file";
    EXPECT_EQ(report(log, "1", out), 0);
    EXPECT_EQ(wait_for_file(dir.file("shown"), 10), dir.file("logs") + "\n");
    setenv("PATH", saved.c_str(), 1);
}

// A driver name SDL does not know makes the box impossible. The report then prints the plain
// explanation, line breaks included, and returns 1 so that the caller can tell the difference.
TEST_F(CrashReportMode, WithoutVideoTheExplanationGoesToStandardError) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string out;
    EXPECT_EQ(report("-", "", out), 1);
    EXPECT_EQ(out, "The game stopped unexpectedly.\n\nThe details were printed to the terminal.\n");
}

// --- The box on a virtual X display, clicked as a player would.

using tv2test::spawn_child;
using tv2test::stop_child;
using tv2test::wait_child;

// The box's buttons are the blocks of its button colour; the one with the most lettering is
// "Show Log" (printed as "x y" of its middle), found in a picture of the whole screen.
const char* const find_button = R"(
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert('RGB')
w, h = img.size
px = img.load()
cols = {}
for y in range(h):
    for x in range(w):
        if px[x, y] == (105, 102, 99):
            lo, hi = cols.get(x, (y, y))
            cols[x] = (min(lo, y), max(hi, y))
xs = sorted(cols)
groups = []
for x in xs:
    if groups and x - groups[-1][-1] <= 1:
        groups[-1].append(x)
    else:
        groups.append([x])
groups = [g for g in groups if len(g) > 10]
if len(groups) < 2:
    sys.exit(1)
def box(g):
    ys = [cols[x] for x in g]
    return g[0], min(a for a, b in ys), g[-1], max(b for a, b in ys)
def ink(g):
    x0, y0, x1, y1 = box(g)
    return sum(1 for x in range(x0, x1 + 1) for y in range(y0, y1 + 1) if px[x, y] == (209, 207, 205))
x0, y0, x1, y1 = box(max(groups, key=ink))
print((x0 + x1) // 2, (y0 + y1) // 2)
)";

TEST(CrashReportBox, ShowLogOnAVirtualDisplay) {
    tv2test::VirtualDisplay x;
    // Nothing below can work without a display, so the test stops here instead of failing later
    // with a less clear message.
    ASSERT_FALSE(x.display.empty()) << "Xvfb could not start: install the xvfb package (scripts/common.sh does)";
    tv2test::TempDir dir;
    const std::string log = dir.write("logs/tv2-native.log",
                                      "tv2-native: crash: signal 11 (SIGSEGV, a bad memory access) in _ZN4Unit4FireEv+0x1c\n");
    const std::map<std::string, std::string> env = {{"DISPLAY", x.display}, {"SDL_VIDEODRIVER", "x11"}};
    std::map<std::string, std::string> child_env = env;
    child_env["PATH"] = fake_opener(dir);
    child_env["HOME"] = dir.path();
    child_env["TV2_NATIVE_SETTINGS"] = dir.file("settings");
    child_env["ASAN_OPTIONS"] = "detect_leaks=0";
    // A scripted answer left in the environment would close the box before the mouse could.
    unsetenv("TV2_NATIVE_SETUP_ANSWERS");
    // Under a heavy load the program's first connection to the fresh server was seen to fail
    // ("SDL_Init: x11 not available") before any box; such a start is tried again, three at most.
    bool clicked = false, ended = false;
    std::string out;
    for (int start = 0; start < 3; ++start) {
        // Each start has its own output file, so the check for the failed connection sees only the
        // latest one.
        const std::string output = dir.file("child" + std::to_string(start) + ".log");
        const pid_t child = spawn_child({TV2_NATIVE_PROGRAM, "--crash-report", log}, child_env, output);
        ASSERT_GT(child, 0);
        // Only the last start counts, so results of an earlier one are dropped.
        clicked = ended = false;
        const std::string shot = dir.file("screen.png");
        // A picture taken while the box is still being drawn can show one button's lettering
        // only: the button is clicked once two pictures in a row agree on it.
        std::string seen;
        // At most 60 rounds, each waiting up to 0.3 seconds for the program to end on top of the
        // time the picture takes. The loop stops as soon as the program has ended.
        for (int i = 0; i < 60 && !ended; ++i) {
            if (tv2test::run_child({"/usr/bin/import", "-display", x.display, "-window", "root", shot}).status ==
                0) {
                const tv2test::ChildResult where =
                    tv2test::run_child({"/usr/bin/python3", "-c", find_button, shot});
                const size_t space = where.output.find(' ');
                // This must be worked out before seen is replaced below, or every picture would
                // agree with itself. A picture without two buttons empties seen, so the count of
                // two in a row starts again.
                const bool steady = where.status == 0 && where.output == seen;
                seen = where.status == 0 ? where.output : "";
                if (steady && space != std::string::npos) {
                    const std::string px = where.output.substr(0, space);
                    // The script prints a line such as "412 300". The space is at 3 and the line
                    // break at 7, so y starts at 4 and is 7 - 3 - 1 = 3 characters long.
                    const std::string py = where.output.substr(space + 1, where.output.find('\n') - space - 1);
                    tv2test::run_child({"/usr/bin/xdotool", "mousemove", "--sync", px, py}, env);
                    // If the box is still there in a later round it is clicked again, and a failed
                    // later click does not erase an earlier success.
                    clicked = tv2test::run_child({"/usr/bin/xdotool", "click", "1"}, env).status == 0 || clicked;
                }
            }
            // This wait also sets the pace of the loop and gives the program time to react to the
            // click before the next picture.
            ended = wait_child(child, 0.3);
        }
        // A program that is still running must be stopped, or its box would stay on the display
        // during the next start.
        if (!ended) stop_child(child);
        out = read_file(output);
        // Only the failed connection to the display is tried again. Any other outcome, good or
        // bad, goes to the checks below.
        if (out.find("SDL_Init: x11 not available") == std::string::npos) break;
    }
    EXPECT_TRUE(clicked) << "no box with two buttons was seen on " << x.display << ": " << out;
    EXPECT_TRUE(ended) << out;
    EXPECT_NE(out.find("app: dialog \"The game stopped after an error (SIGSEGV, a bad memory access) in:  Unit::Fire() "
                       "+0x1c  The log has the details: " + log + "\" -> Show Log\n"),
              std::string::npos)
        << out;
    // The box was answered with a real click, and the opener must then have been given the folder
    // that holds the log.
    EXPECT_EQ(wait_for_file(dir.file("shown"), 10), dir.file("logs") + "\n");
}

} // namespace
