// Automated-run verdicts, the run report, retire and thread stop: each case runs in a child copy
// of this program, since every end of an armed run ends its process.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "tests/fixtures/child_process.h"
#include "winport/core/diagnostics.h"
#include "winport/core/host.h"
#include "winport/core/paths.h"
#include "winport/kernel32/clocks.h"
#include "winport/core/live_threads.h"
#include "winport/core/run_progress.h"
#include "winport/core/stubs.h"

namespace {

// Judges from outside how a process ends. A test calls run_scenario, which starts this binary
// again with a scenario name in the environment; the disabled test in the child looks the name up
// in the scenarios table and runs its body. The body drives the port's run, thread, log and frame
// functions, and the parent compares the exit status and the captured text with what it expects.
// Text printed by a scenario and text searched for in its test therefore have to change together.
constexpr const char* scenario_variable = "TV2_TEST_RUN_SCENARIO";

// A stub that exists in both editions.
void reach_stub() {
    tv2port::stub_reached("DoFindPage()");
}

[[noreturn]] void wait_for_the_end() {
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void fault_now() {
    // Volatile keeps the compiler from seeing the constant address and from dropping the write;
    // the segv report is expected to show this same 0x10 as its fault address.
    volatile uintptr_t bad = 0x10;
    *reinterpret_cast<volatile int*>(bad) = 1;
}

// The frame clock is handed over as a plain function, so the time it returns lives here and the
// frames scenario moves it by hand before each frame.
std::chrono::steady_clock::time_point fake_now;
std::chrono::steady_clock::time_point fake_clock() {
    return fake_now;
}

const std::map<std::string, std::function<void()>>& scenarios() {
    // Bodies that outlive their checks leave through _exit with 5 or 7, codes that differ from the
    // run verdicts expected below (0, 2, 3 and 4), so the parent can tell the two kinds of end
    // apart.
    static const std::map<std::string, std::function<void()>> table = {
        {"target",
         [] {
             // The second argument is the limit in seconds. With this run armed the frame budget
             // printed next is 1; in the echo scenario, which arms nothing, it is 2147483647.
             tv2port_run_to("menu", 5);
             std::printf("budget %d\n", tv2port_skirmish_frames());
             std::fflush(stdout);
             tv2port::progress("window", "class \"A\" title \"B\" 640x480");
             tv2port::progress("window", "again");
             // Reaching the target writes the report and ends the process with status 0, so
             // control does not come back from this call.
             tv2port::progress("menu", "dialog #1 shown (3 controls)");
         }},
        {"limit",
         [] {
             tv2port_run_to("never", 1);
             tv2port_frame(12);
             tv2port::progress("main", nullptr);
             wait_for_the_end();
         }},
        {"trap",
         [] {
             tv2port_run_to("menu", 5);
             reach_stub();
         }},
        {"trap-continue",
         [] {
             tv2port_run_to("menu", 5);
             // With TV2_NATIVE_TRAP_CONTINUE set the stub returns to its caller, so all three
             // calls are recorded; without it the first one would end the run with status 3.
             for (int i = 0; i < 3; ++i) reach_stub();
             tv2port_run_end("WinMain returned 0");
             tv2port_run_end("a second report is never written");
             _exit(7);
         }},
        {"trap-interactive", [] { reach_stub(); }},
        {"segv",
         [] {
             tv2port_run_to("menu", 5);
             tv2port::progress("main", nullptr);
             fault_now();
         }},
        {"report-fault",
         [] {
             // The hook faults while the report for the trap is being written. It has to be
             // installed first, because the trap ends the process. The expected status stays 3,
             // for the trap, and does not become 4, for a signal.
             tv2port::set_report_hook(fault_now);
             tv2port_run_to("menu", 5);
             reach_stub();
         }},
        {"counts",
         [] {
             tv2port_run_to("game-over", 5);
             // Dropped, because no primary surface has been reported yet; the same name two calls
             // later is recorded with the text "late".
             tv2port::progress("surfaces", "early");
             tv2port::progress("primary", "640x480 16 bpp caps 0x200");
             tv2port::progress("surfaces", "late");
             // Five calls with four different names: the second data/x.MIX adds nothing, so the
             // report says 4. Some names also raise milestones: TV2.INI gives ini, x.MIX gives mix
             // and conquer.csf gives strings.
             for (const char* file :
                  {"C:\\GAME\\TV2.INI", "data/x.MIX", "data/.mix", "conquer.csf", "data/x.MIX"})
                 tv2port::progress_count("files opened", file);
             // Five more names than the 128 the report lists, so the total reads 133 while the
             // list stops at 128 and ends in " ...".
             for (int i = 1; i <= 133; ++i) tv2port::progress_count("many", std::to_string(i).c_str());
             tv2port::progress_count("empty", nullptr);
             // A name outside the ranked list is recorded but does not move the furthest
             // milestone, which stays at surfaces.
             tv2port::progress("custom", nullptr);
             tv2port::progress("game-over", "Player at frame 9");
         }},
        {"echo",
         [] {
             tv2port::progress("window", "class \"A\"");
             tv2port::progress("ddraw", nullptr);
             tv2port::progress_count("files opened", "TV2.INI");
             tv2port_run_end("WinMain returned 0");
             std::printf("budget %d\n", tv2port_skirmish_frames());
             std::fflush(stdout);
             _exit(5);
         }},
        {"retire",
         [] {
             // Left armed, this limit would end the process about 1300 ms after arming, one second
             // plus 300 ms for the stack, so the 1400 ms sleep at the end is long enough to show
             // that retiring cancelled it.
             tv2port_run_to("menu", 1);
             tv2port_run_retire();
             tv2port::progress("menu", nullptr);
             std::printf("active %d\n", tv2port_run_active() ? 1 : 0);
             std::fflush(stdout);
             tv2port_trap_reached("DoFindPage()"); // no longer ends the run
             // Returns the number of game threads still running, 0 here. The second call also
             // gives 0 and differs only in its log line, which no longer mentions the watchdog.
             std::printf("first stop %d\n", tv2port_stop_threads());
             std::printf("second stop %d\n", tv2port_stop_threads());
             std::fflush(stdout);
             // Past the old limit: the watchdog is gone and ends nothing.
             std::this_thread::sleep_for(std::chrono::milliseconds(1400));
             _exit(5);
         }},
        {"stuck-one",
         [] {
             // Registers the address of a library function as a live thread that nothing here
             // removes, so the stop has to wait its full time. The function's name is what the log
             // line prints for the address.
             tv2port::live_thread_add(reinterpret_cast<void*>(&pthread_self));
             std::printf("result %d\n", tv2port_stop_threads());
             std::fflush(stdout);
             _exit(5);
         }},
        {"stuck-twenty",
         [] {
             for (int i = 0; i < 20; ++i) tv2port::live_thread_add(reinterpret_cast<void*>(&pthread_self));
             std::printf("result %d\n", tv2port_stop_threads());
             std::fflush(stdout);
             _exit(5);
         }},
        {"frames",
         [] {
             tv2port::set_frame_clock(fake_clock);
             const auto t0 = fake_now = std::chrono::steady_clock::now();
             // Pairs of frame number and milliseconds since t0. Frame 301 at 5000 closes the first
             // window: 300 frames in 5 s, or 60.0 fps. Frame 302 at 9900 is only 4.9 s into the
             // next window and logs nothing; frame 601 at 10000 closes it, again with 300 frames
             // in 5 s. The drop to 5 stands for numbering that starts over.
             const std::pair<int, int> frames[] = {{1, 0},      {100, 2000},  {301, 5000},
                                                   {302, 9900}, {601, 10000}, {5, 10000}};
             for (auto [frame, ms] : frames) {
                 fake_now = t0 + std::chrono::milliseconds(ms);
                 tv2port_frame(frame);
             }
             std::printf("last %d\n", tv2port_last_frame());
             std::fflush(stdout);
             _exit(5);
         }},
        {"frames-counted",
         [] {
             static tv2port::Host table{};
             table.frame = [](int frame) { std::printf("host frame %d\n", frame); };
             tv2port::set_host(&table);
             // Every operation gets a different count, so two counters swapped in the report would
             // show up.
             const std::pair<tv2port::FsOp, int> ops[] = {{tv2port::FsOp::Stat, 2},
                                                          {tv2port::FsOp::DirRead, 1},
                                                          {tv2port::FsOp::Open, 3},
                                                          {tv2port::FsOp::Read, 4},
                                                          {tv2port::FsOp::Seek, 5}};
             for (auto [op, times] : ops)
                 for (int i = 0; i < times; ++i) tv2port::fs_op(op);
             tv2port_slept_ns = 1500000000; // as if the main thread had slept one and a half seconds
             tv2port_frame(1);
             tv2port_frame(2);
             std::fflush(stdout);
             _exit(5);
         }},
        {"storage-log",
         [] {
             tv2port::stg_log("open %s mode %x", "SAVE01.SAV", 0x12);
             // Looked at once: a later change of the variable changes nothing.
             if (std::getenv("TV2_NATIVE_STG_LOG"))
                 unsetenv("TV2_NATIVE_STG_LOG");
             else
                 setenv("TV2_NATIVE_STG_LOG", "1", 1);
             tv2port::stg_log("close %s", "SAVE01.SAV");
             std::fflush(stderr);
             _exit(5);
         }},
        {"swizzle-stop",
         [] {
             tv2port_run_to("menu", 5);
             // One unmatched field is enough to stop the process within these two calls, unless
             // TV2_NATIVE_SWIZZLE_CONTINUE is set; only then is the exit with 5 reached.
             tv2port_swizzle_unmatched(5, nullptr, nullptr, 0);
             tv2port_swizzle_done();
             _exit(5);
         }},
    };
    return table;
}

tv2test::ChildResult run_scenario(const std::string& name, std::map<std::string, std::string> env = {}) {
    env[scenario_variable] = name;
    // emplace keeps an entry the caller already gave, so a test's own setting wins; otherwise the
    // variable is removed, and a value exported in the developer's shell cannot change the result.
    env.emplace("TV2_NATIVE_TRAP_CONTINUE", tv2test::unset_env);
    env.emplace("TV2_NATIVE_PROGRESS_LOG", tv2test::unset_env);
    env.emplace("TV2_NATIVE_SWIZZLE_CONTINUE", tv2test::unset_env);
    // /proc/self/exe names the running binary whatever folder it was started from. The filter
    // selects the one disabled test, which the test library runs only with the extra flag.
    return tv2test::run_child(
        {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=RunChild.DISABLED_Scenario"},
        env);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

// The body of every child, started only by run_scenario (disabled, so a normal run lists nothing).
TEST(RunChild, DISABLED_Scenario) {
    const char* name = std::getenv(scenario_variable);
    // This check has to come before the lookup, which would otherwise build a std::string from a
    // null pointer.
    ASSERT_NE(name, nullptr) << "runs only as a child";
    auto it = scenarios().find(name);
    ASSERT_NE(it, scenarios().end()) << name;
    it->second();
    // Reached only when a scenario failed to end its process. The text and status 99 mark that for
    // the parent, and _exit skips the test library's own result and the exit handlers.
    std::fprintf(stderr, "scenario returned\n");
    std::fflush(stderr);
    _exit(99);
}

TEST(RunTo, EachEndHasItsStatusAndReport) {
    struct Case {
        const char* scenario;
        int status;
        // Pieces that must all appear, in no fixed order. They are cut where an elapsed time would
        // stand, because that number changes from run to run.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"target",
         0,
         {"budget 1\n", "run-to: reached window +", "run-to: reached menu +",
          "run-to: target menu; stopped: target reached after ", "; furthest milestone: menu\n",
          "run-to:   frames run 0\n", "run-to:   milestone window    +",
          " ms  class \"A\" title \"B\" 640x480\n", "run-to:   milestone menu      +"}},
        {"limit",
         2,
         {"run-to: main thread at the time limit:\n",
          "run-to: target never; stopped: time limit (1 s) after ", "; furthest milestone: main\n",
          "run-to:   frames run 12\n"}},
        {"trap",
         3,
         {"tv2-native: unrecovered DoFindPage() reached\n",
          "run-to: target menu; stopped: unrecovered DoFindPage() after ", "; furthest milestone: (none)\n",
          "run-to:   trap: 1 (DoFindPage())\n"}},
        {"segv",
         4,
         {"run-to: target menu; stopped: signal 11 at ", "(fault address 0x10)",
          "furthest milestone: main\n"}},
        // A fault inside the report keeps the status the report was for.
        {"report-fault", 3, {"tv2-native: unrecovered DoFindPage() reached\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        auto r = run_scenario(c.scenario);
        EXPECT_EQ(r.status, c.status) << r.output;
        for (const std::string& part : c.expected)
            EXPECT_TRUE(has(r.output, part)) << part << "\n" << r.output;
        EXPECT_FALSE(has(r.output, "scenario returned"));
        // At most one report, and the milestone recorded once.
        EXPECT_LE(occurrences(r.output, "run-to: target "), 1u) << r.output;
        EXPECT_LE(occurrences(r.output, "run-to:   milestone window"), 1u) << r.output;
        EXPECT_FALSE(has(r.output, "again")) << r.output; // the first report's record stands
    }
}

TEST(RunTo, TimeLimitIsWallTimeFromArming) {
    const auto start = std::chrono::steady_clock::now();
    auto r = run_scenario("limit");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, 2);
    // One second, then 300 ms for the main thread's stack.
    EXPECT_GE(took, std::chrono::milliseconds(1300));
    const std::string marker = "time limit (1 s) after ";
    const size_t at = r.output.find(marker);
    ASSERT_NE(at, std::string::npos) << r.output;
    // atol reads the digits after the marker and stops at the first other character, so the
    // report's own figure in milliseconds is checked apart from the parent's clock.
    EXPECT_GE(std::atol(r.output.c_str() + at + marker.size()), 1300);
}

TEST(RunTo, ReportListsMilestonesAndCounts) {
    auto r = run_scenario("counts");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string& out = r.output;
    // "surfaces" counts only once the primary surface exists, with the later report's time.
    EXPECT_TRUE(has(out, "run-to:   milestone primary   +")) << out;
    EXPECT_TRUE(has(out, " ms  late\n")) << out;
    EXPECT_FALSE(has(out, " ms  early")) << out;
    EXPECT_TRUE(has(out, "run-to:   milestone ini       +")) << out;
    EXPECT_TRUE(has(out, " ms  C:\\GAME\\TV2.INI\n")) << out;
    EXPECT_TRUE(has(out, "run-to:   milestone mix       +")) << out;
    EXPECT_TRUE(has(out, " ms  data/x.MIX\n")) << out;
    EXPECT_TRUE(has(out, "run-to:   milestone strings   +")) << out;
    EXPECT_TRUE(has(out, "run-to:   milestone custom    +")) << out;
    EXPECT_TRUE(has(out, "run-to:   milestone game-over +")) << out;
    // An unlisted target ends the run; the furthest is the latest listed name.
    EXPECT_TRUE(has(out, "stopped: target reached after ")) << out;
    EXPECT_TRUE(has(out, "; furthest milestone: surfaces\n")) << out;
    EXPECT_TRUE(
        has(out, "run-to:   files opened: 4 (C:\\GAME\\TV2.INI, data/x.MIX, data/.mix, conquer.csf)\n"))
        << out;
    std::string many = "run-to:   many: 133 (1";
    for (int i = 2; i <= 128; ++i) many += ", " + std::to_string(i);
    EXPECT_TRUE(has(out, many + " ...)\n")) << out;
    EXPECT_TRUE(has(out, "run-to:   empty: 1 ()\n")) << out;
    // Kinds in byte order, after the milestones.
    EXPECT_LT(out.find("run-to:   milestone game-over"), out.find("run-to:   empty:"));
    EXPECT_LT(out.find("run-to:   empty:"), out.find("run-to:   files opened:"));
    EXPECT_LT(out.find("run-to:   files opened:"), out.find("run-to:   many:"));
}

TEST(RunTo, WithoutATargetMilestonesAreOnlyEchoed) {
    struct Case {
        const char* log;
        bool echoed;
    };
    for (Case c : {Case{"", true}, Case{tv2test::unset_env, false}}) {
        auto r = run_scenario("echo", {{"TV2_NATIVE_PROGRESS_LOG", c.log}});
        EXPECT_EQ(r.status, 5) << r.output;
        EXPECT_EQ(has(r.output, "progress: window  class \"A\"\n"), c.echoed) << r.output;
        EXPECT_EQ(has(r.output, "progress: ddraw\n"), c.echoed) << r.output;
        EXPECT_FALSE(has(r.output, "progress: ini")) << r.output;
        EXPECT_FALSE(has(r.output, "run-to:")) << r.output;
        EXPECT_TRUE(has(r.output, "budget 2147483647\n")) << r.output;
    }
}

TEST(RunTo, TrapContinueListsEveryCall) {
    auto r = run_scenario("trap-continue", {{"TV2_NATIVE_TRAP_CONTINUE", "1"}});
    EXPECT_EQ(r.status, 7) << r.output;
    EXPECT_EQ(occurrences(r.output, "tv2-native: unrecovered DoFindPage() reached\n"), 3u);
    EXPECT_TRUE(has(r.output, "stopped: WinMain returned 0 after ")) << r.output;
    EXPECT_TRUE(has(r.output, "run-to:   trap: 3 (DoFindPage(), DoFindPage(), DoFindPage())\n")) << r.output;
    EXPECT_EQ(occurrences(r.output, "run-to: target "), 1u) << r.output;
}

TEST(Stubs, InteractiveRunAbortsAfterTheUnrecoveredLine) {
    auto r = run_scenario("trap-interactive");
    // A death by signal is expected as 128 plus the signal number, so SIGABRT, 6 on Linux, gives
    // 134. With no run armed there is no verdict status and no report.
    EXPECT_EQ(r.status, 128 + SIGABRT) << r.output;
    EXPECT_TRUE(has(r.output, "tv2-native: unrecovered DoFindPage() reached\n")) << r.output;
    EXPECT_FALSE(has(r.output, "run-to:")) << r.output;
}

TEST(ThreadStop, RetireEndsTheWatchdogWithoutAReport) {
    auto r = run_scenario("retire");
    EXPECT_EQ(r.status, 5) << r.output;
    EXPECT_TRUE(has(r.output, "active 0\n")) << r.output;
    EXPECT_FALSE(has(r.output, "run-to: target")) << r.output;
    EXPECT_FALSE(has(r.output, "run-to: reached")) << r.output;
    EXPECT_TRUE(
        has(r.output, "engine: threads stopped: 0 timer(s), the watchdog, 0 game thread(s) still running\n"))
        << r.output;
    EXPECT_TRUE(has(r.output, "first stop 0\n")) << r.output;
    // The second stop finds no watchdog.
    EXPECT_TRUE(has(r.output, "engine: threads stopped: 0 timer(s), 0 game thread(s) still running\n"))
        << r.output;
    EXPECT_TRUE(has(r.output, "second stop 0\n")) << r.output;
}

TEST(ThreadStop, StuckThreadsAreWaitedForAndNamed) {
    struct Case {
        const char* scenario;
        int left;
        // At most 16 threads get a line of their own, though the total covers them all: of 20
        // stuck ones 16 are named.
        size_t named;
    };
    for (Case c : {Case{"stuck-one", 1, 1}, Case{"stuck-twenty", 20, 16}}) {
        SCOPED_TRACE(c.scenario);
        const auto start = std::chrono::steady_clock::now();
        auto r = run_scenario(c.scenario);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(r.status, 5) << r.output;
        // The stop must give the threads about three seconds before it reports them; returning
        // early would fail here.
        EXPECT_GE(took, std::chrono::milliseconds(2900));
        EXPECT_TRUE(has(r.output, "result " + std::to_string(c.left) + "\n")) << r.output;
        EXPECT_TRUE(
            has(r.output, "0 timer(s), " + std::to_string(c.left) + " game thread(s) still running\n"))
            << r.output;
        EXPECT_EQ(occurrences(r.output, "engine: game thread still running: 0x"), c.named) << r.output;
        EXPECT_EQ(occurrences(r.output, " pthread_self\n"), c.named) << r.output;
    }
}

TEST(StorageLog, WritesWhileSetAndDecidesOnce) {
    // The scenario flips the variable between its two lines. Starting set, both lines must appear;
    // starting unset, neither may, so the first look decides for the whole process.
    auto on = run_scenario("storage-log", {{"TV2_NATIVE_STG_LOG", ""}});
    EXPECT_EQ(on.status, 5) << on.output;
    EXPECT_TRUE(has(on.output, "stg: open SAVE01.SAV mode 12\nstg: close SAVE01.SAV\n")) << on.output;
    auto off = run_scenario("storage-log", {{"TV2_NATIVE_STG_LOG", tv2test::unset_env}});
    EXPECT_EQ(off.status, 5) << off.output;
    EXPECT_FALSE(has(off.output, "stg: ")) << off.output;
}

TEST(SwizzleDiagnostics, UnmatchedFieldsStopTheGameUnlessAllowed) {
    auto stopped = run_scenario("swizzle-stop");
    EXPECT_EQ(stopped.status, 4) << stopped.output;
    EXPECT_TRUE(has(stopped.output, "swizzle: 1 unmatched fields\n")) << stopped.output;
    EXPECT_TRUE(has(stopped.output, "stopped: signal 8 at ")) << stopped.output;
    auto allowed = run_scenario("swizzle-stop", {{"TV2_NATIVE_SWIZZLE_CONTINUE", ""}});
    EXPECT_EQ(allowed.status, 5) << allowed.output;
}

// The report's numbers come from their owners: the sleep counter, the file-system counters and
// the host's frame callback, which hears of every frame.
TEST(FrameReport, ValuesComeFromTheirSources) {
    auto r = run_scenario("frames-counted",
                          {{"TV2_NATIVE_PERF_LOG", ""}, {"TV2_NATIVE_FPS_LOG", tv2test::unset_env}});
    EXPECT_EQ(r.status, 5) << r.output;
    EXPECT_TRUE(has(r.output, "main thread slept 1500 ms\n")) << r.output;
    EXPECT_TRUE(
        has(r.output, "perf: file system so far: 2 stat, 1 directory reads, 3 opens, 4 reads, 5 seeks\n"))
        << r.output;
    EXPECT_TRUE(has(r.output, "host frame 1\nhost frame 2\n")) << r.output;
}

TEST(FrameReport, PerformanceAndFrameRateLogs) {
    // Presence decides, not the value: an empty string and "0" both switch their log on.
    auto r = run_scenario("frames", {{"TV2_NATIVE_PERF_LOG", ""}, {"TV2_NATIVE_FPS_LOG", "0"}});
    EXPECT_EQ(r.status, 5) << r.output;
    EXPECT_TRUE(has(r.output, "fps: 60.0 (frames 1..301 in 5.00 s)\n")) << r.output;
    EXPECT_TRUE(has(r.output, "fps: 60.0 (frames 301..601 in 5.00 s)\n")) << r.output;
    // Two lines, one per full five-second window; the step from frame 601 down to 5 must not
    // produce a rate.
    EXPECT_EQ(occurrences(r.output, "fps: "), 2u) << r.output;
    // At the first frame and again when the numbers start over lower.
    EXPECT_EQ(occurrences(r.output, "perf: Main_Loop frame "), 2u) << r.output;
    EXPECT_TRUE(has(r.output, "perf: Main_Loop frame 1 at steady ")) << r.output;
    EXPECT_TRUE(has(r.output, "perf: Main_Loop frame 5 at steady ")) << r.output;
    EXPECT_EQ(occurrences(r.output, "perf: file system so far: "), 2u) << r.output;
    EXPECT_TRUE(has(r.output, "last 5\n")) << r.output;

    auto quiet = run_scenario(
        "frames", {{"TV2_NATIVE_PERF_LOG", tv2test::unset_env}, {"TV2_NATIVE_FPS_LOG", tv2test::unset_env}});
    EXPECT_EQ(quiet.status, 5);
    EXPECT_FALSE(has(quiet.output, "fps: ")) << quiet.output;
    EXPECT_FALSE(has(quiet.output, "perf: ")) << quiet.output;
}
