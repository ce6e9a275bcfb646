// The host's process services and app state on this system.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "launcher/hostos.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Checks the hostos functions against facts obtained another way: folders under a temporary HOME,
// a real signal context, child processes, /proc and fixed tables. The callbacks take no user
// pointer, so they leave their findings in these file-level variables for the tests to read. The
// background task, the audio callback and the active flag are state of the whole process, so the
// steps within those tests depend on their order.
std::vector<bool> interruptions;
void record_interruption(bool began) {
    interruptions.push_back(began);
}

// A volatile sig_atomic_t can be written in a signal handler and read by the code it interrupted.
volatile sig_atomic_t handler_ran = 0;
uintptr_t handler_pc = 0;
bool handler_result = false;
void fault_handler(int, siginfo_t*, void* context) {
    handler_result = hostos::fault_pc(context, &handler_pc);
    // Set last, so a raised flag means the result and the address are already stored.
    handler_ran = 1;
}

} // namespace

TEST(HostFolders, SubFolderAndFallbacks) {
    tv2test::TempDir home;
    const char* old = std::getenv("HOME");
    // Copied because the setenv below may invalidate the text getenv returned; afterwards old only
    // tells whether HOME was set.
    const std::string saved = old ? old : "";
    setenv("HOME", home.path().c_str(), 1);
    EXPECT_EQ(hostos::user_dir(hostos::Directory::documents, ""), home.path() + "/Documents");
    // A null sub-folder counts as an empty one: the result is the folder itself, without a
    // trailing slash.
    EXPECT_EQ(hostos::user_dir(hostos::Directory::documents, nullptr), home.path() + "/Documents");
    EXPECT_EQ(hostos::settings_dir(), home.path() + "/Library/Application Support/TV2Native");
    EXPECT_EQ(hostos::game_write_dir(), home.path() + "/Documents/Game");
    EXPECT_EQ(hostos::log_dir(), home.path() + "/Library/Logs/TV2Native");
    if (old)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(HostProcess, FixedAnswers) {
    EXPECT_TRUE(hostos::imports_game_files());
    EXPECT_TRUE(hostos::crash_report_at_next_start());
    // This host starts the report as a program of its own; without a program there is none.
    EXPECT_TRUE(hostos::start_crash_report("/bin/true", "/tmp/x.log"));
    EXPECT_FALSE(hostos::start_crash_report("", "/tmp/x.log"));
    EXPECT_FALSE(hostos::post_system_click(nullptr, 1, 2));
    EXPECT_FALSE(hostos::post_system_keys(nullptr, "abc"));
    uintptr_t pc = 1234;
    // Without a context the call must fail and leave the output alone, which the 1234 shows.
    EXPECT_FALSE(hostos::fault_pc(nullptr, &pc));
    EXPECT_EQ(pc, 1234u);
}

TEST(HostProcess, FaultAddressFromTheSignalContext) {
    struct sigaction action {
    }, old{};
    action.sa_sigaction = fault_handler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR2, &action, &old), 0);
    // raise returns only after the handler has run, so its results can be read straight away.
    raise(SIGUSR2);
    // Restored before the assertions, so a failing one doesn't leave the handler installed.
    sigaction(SIGUSR2, &old, nullptr);
    ASSERT_TRUE(handler_ran);
    EXPECT_TRUE(handler_result);
    // The interrupted code lies in an executable mapping of this process.
    std::ifstream maps("/proc/self/maps");
    bool in_code = false;
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long from = 0, to = 0;
        char perms[8] = {};
        // A line starts like "1000-2000 r-xp": two hexadecimal bounds and the permissions, whose
        // third character is x for code. The upper bound is exclusive, so 2000 would belong to the
        // next mapping.
        if (std::sscanf(line.c_str(), "%llx-%llx %7s", &from, &to, perms) == 3 && perms[2] == 'x' &&
            handler_pc >= from && handler_pc < to)
            in_code = true;
    }
    EXPECT_TRUE(in_code) << std::hex << handler_pc;
}

TEST(HostProcess, RelaunchPassesArgumentsWithoutAShell) {
    tv2test::TempDir dir;
    // A shell would split this name and run the second command.
    const std::string name = dir.file("a b;touch injected && echo x");
    ASSERT_TRUE(hostos::relaunch("/usr/bin/touch", {name}));
    // relaunch doesn't wait for the program to finish, so the file is awaited for up to 200 times
    // 10 ms, two seconds.
    for (int i = 0; i < 200 && !tv2test::exists(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(tv2test::exists(name));
    // The name is relative because a shell's second command would create it in the working
    // directory.
    EXPECT_FALSE(tv2test::exists("injected"));
    EXPECT_FALSE(tv2test::exists(dir.file("a b")));
    // A program that can't be started must be reported by the return value, not only in the child.
    EXPECT_FALSE(hostos::relaunch(dir.file("no-such-program"), {}));
    EXPECT_FALSE(hostos::relaunch("", {}));
}

TEST(HostProcess, WaitsForAProcessToEnd) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child lives for 100 ms, so the wait below normally has to block.
        usleep(100000);
        // _exit skips the exit handlers and the buffered output that fork copied from the test
        // program.
        _exit(0);
    }
    hostos::wait_for_process(child);
    // Signal 0 only probes. An ended child that nobody has reaped would still accept it, so the
    // failure proves the wait collected it.
    EXPECT_NE(kill(child, 0), 0);       // reaped
    hostos::wait_for_process(getpid()); // never waits for itself
}

TEST(HostState, BackgroundTaskLifecycle) {
    // Ending with no task running must be harmless, and a begin must still work afterwards.
    hostos::background_task_end();
    EXPECT_TRUE(hostos::background_task_begin(nullptr));
    EXPECT_TRUE(hostos::background_task_begin("game")); // the one task is already running
    EXPECT_TRUE(hostos::background_task_running());
    hostos::report_background_expired();
    EXPECT_TRUE(hostos::background_task_expired());
    EXPECT_FALSE(hostos::background_task_running());
    hostos::background_task_end(); // nothing left to end
    // The expired mark outlives an end; only the next begin clears it.
    EXPECT_TRUE(hostos::background_task_expired());
    EXPECT_TRUE(hostos::background_task_begin("game"));
    EXPECT_FALSE(hostos::background_task_expired());
    hostos::background_task_end();
    EXPECT_FALSE(hostos::background_task_running());
    EXPECT_EQ(hostos::background_time_remaining(), -1.0);
}

TEST(HostState, BackgroundLimitTable) {
    struct Case {
        double reported, seen;
    };
    // From 1000000 seconds upwards the value counts as no limit and becomes -1, while 999999.5,
    // just below, passes unchanged.
    const Case cases[] = {{1000000.0, -1.0}, {999999.5, 999999.5}, {2.0e9, -1.0}, {0.0, 0.0}, {30.25, 30.25}};
    for (const Case& c : cases) EXPECT_EQ(hostos::background_limit(c.reported), c.seen) << c.reported;
}

TEST(HostState, AudioInterruptionsAndActivity) {
    interruptions.clear();
    hostos::watch_audio_interruptions(record_interruption);
    hostos::watch_audio_interruptions(nullptr); // keeps the earlier callback
    hostos::report_audio_interruption(1);
    hostos::report_audio_interruption(0);
    hostos::report_audio_interruption(7);
    // Of the reported values only 1 means that an interruption began; 0 and the unknown 7 both
    // arrive as false.
    EXPECT_EQ(interruptions, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(hostos::app_active());
    hostos::report_app_active(false);
    EXPECT_FALSE(hostos::app_active());
    // Put back to active, since the flag outlives this test.
    hostos::report_app_active(true);
}

TEST(HostState, DeviceReportTable) {
    struct Case {
        unsigned long long bytes;
        int thermal;
        const char* text;
    };
    // Bytes are cut down to whole megabytes: one byte short of 1 MB gives 0, and 3 GB plus 5 bytes
    // gives 3072. Thermal values outside 0 to 3 on either side read as unknown.
    const Case cases[] = {
        {0, 0, "memory 0 MB, thermal nominal"},
        {(1ull << 20) - 1, 1, "memory 0 MB, thermal fair"},
        {5ull << 20, 2, "memory 5 MB, thermal serious"},
        {(3ull << 30) + 5, 3, "memory 3072 MB, thermal critical"},
        {1ull << 20, 4, "memory 1 MB, thermal unknown"},
        {1ull << 20, -1, "memory 1 MB, thermal unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(hostos::format_device_report(c.bytes, c.thermal), c.text);
    // This process's resident size, read independently.
    std::ifstream statm("/proc/self/statm");
    unsigned long long size = 0, resident = 0;
    statm >> size >> resident;
    // statm counts pages, and the product is formed before the shift: 2560 pages of 4096 bytes are
    // 10485760 bytes, shifted down to 10 MB.
    const unsigned long long mb = resident * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) >> 20;
    unsigned long long reported = 0;
    char thermal[16] = {};
    ASSERT_EQ(
        std::sscanf(hostos::device_report().c_str(), "memory %llu MB, thermal %15s", &reported, thermal), 2);
    EXPECT_STREQ(thermal, "unknown");
    EXPECT_GT(reported, 0u);
    // The smaller value is taken from the larger because an unsigned difference would wrap. The 8
    // MB margin allows for memory changing between the two readings.
    EXPECT_LE(reported > mb ? reported - mb : mb - reported, 8u);
}

TEST(HostState, BackupMarks) {
    tv2test::TempDir dir;
    const std::string folder = dir.mkdir("copy");
    hostos::exclude_from_backup(folder);
    EXPECT_TRUE(hostos::excluded_from_backup(folder));
    ::testing::internal::CaptureStderr();
    hostos::exclude_from_backup(dir.file("absent"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log,
              "host: cannot exclude " + dir.file("absent") + " from backups: No such file or directory\n");
    EXPECT_FALSE(hostos::excluded_from_backup(dir.file("absent")));
}

TEST(HostPicker, NoPickerOnThisSystem) {
    bool called = false;
    ::testing::internal::CaptureStderr();
    // The callback gets &called back as its user pointer, so a call would show there. With no
    // picker it must stay false, and the log names the variable to use instead.
    const bool shown = hostos::pick_import_folder(
        nullptr, [](void* user, const char*) { *static_cast<bool*>(user) = true; }, &called);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(called);
    EXPECT_NE(log.find("TV2_NATIVE_IMPORT"), std::string::npos);
}
