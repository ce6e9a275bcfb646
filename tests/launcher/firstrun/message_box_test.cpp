// A real question box on a virtual X display: the first button is the Return-key default.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "launcher/app/dialogs.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

using tv2test::spawn_child;
using tv2test::stop_child;
using tv2test::wait_child;

TEST(MessageBox, ReturnChoosesTheFirstButton) {
    tv2test::VirtualDisplay x("800x600x24");
    ASSERT_FALSE(x.display.empty())
        << "Xvfb could not start: install the xvfb package (scripts/common.sh does)";
    tv2test::TempDir dir;
    const std::map<std::string, std::string> env = {
        {"DISPLAY", x.display}, {"SDL_VIDEODRIVER", "x11"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    std::map<std::string, std::string> child_env = env;
    child_env["TV2TEST_BOX_CHILD"] = "1";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The child is this program running only the box, with no scripted answer to take its place.
    unsetenv("TV2_NATIVE_SETUP_ANSWERS");
    // Under a heavy load the child's first connection to the fresh server was seen to fail, so that
    // no box ever showed ("app: message box: ..."); such a start is tried again, three at most.
    bool pressed = false, ended = false;
    std::string log;
    for (int start = 0; start < 3; ++start) {
        const std::string output = dir.file("child" + std::to_string(start) + ".log");
        const pid_t child = spawn_child(
            {self, "--gtest_also_run_disabled_tests", "--gtest_filter=MessageBoxChild.DISABLED_Ask"},
            child_env, output);
        ASSERT_GT(child, 0);
        pressed = ended = false;
        // The box is the one visible window on this private display: give it the keyboard and press
        // Return until it answers (it may take keys only a moment after it is mapped).
        for (int i = 0; i < 40 && !ended; ++i) {
            tv2test::ChildResult found =
                tv2test::run_child({"/usr/bin/xdotool", "search", "--onlyvisible", ""}, env);
            // The root window comes first; the box is the last window listed (the output also holds
            // xdotool's own notes, which are not numbers).
            std::vector<std::string> ids;
            size_t at = 0;
            while (at < found.output.size()) {
                const size_t end = std::min(found.output.find('\n', at), found.output.size());
                const std::string line = found.output.substr(at, end - at);
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                    ids.push_back(line);
                at = end + 1;
            }
            if (found.status == 0 && ids.size() >= 2) {
                const std::string& id = ids.back();
                tv2test::run_child({"/usr/bin/xdotool", "windowfocus", "--sync", id}, env);
                pressed =
                    tv2test::run_child({"/usr/bin/xdotool", "key", "Return"}, env).status == 0 || pressed;
            }
            ended = wait_child(child, 0.25);
        }
        if (!ended) stop_child(child);
        log = tv2test::read_file(output);
        if (pressed || log.find("app: message box: ") == std::string::npos) break;
    }
    EXPECT_TRUE(pressed) << "xdotool found no box on " << x.display << ": " << log;
    EXPECT_TRUE(ended) << "the box did not answer Return: " << log;
    EXPECT_NE(log.find("app: dialog \"Press Return here\" -> Choose Folder\u2026\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("box answer 0\n"), std::string::npos) << log;
}

// Run by the test above as its child, on the virtual display.
TEST(MessageBoxChild, DISABLED_Ask) {
    ASSERT_NE(std::getenv("TV2TEST_BOX_CHILD"), nullptr);
    const int answer =
        app::ask("Boxtitle", "Press Return\nhere", {"Choose Folder\u2026", "Not Now", "Quit"}, false);
    std::fprintf(stderr, "box answer %d\n", answer);
}
