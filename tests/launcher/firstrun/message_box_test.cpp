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

extern char** environ;

namespace {

// Starts `argv` with the environment changed by `env` and its output sent to `output` (or
// discarded); returns the child's id, or -1.
pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& output) {
    std::vector<std::string> texts;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!env.count(entry.substr(0, entry.find('=')))) texts.push_back(entry);
    }
    for (const auto& [key, value] : env) texts.push_back(key + "=" + value);
    std::vector<char*> envp, args;
    for (std::string& t : texts) envp.push_back(t.data());
    envp.push_back(nullptr);
    std::vector<std::string> arg_texts = argv;
    for (std::string& a : arg_texts) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits up to `seconds` for the child; true when it ended (and was reaped).
bool wait_child(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (!wait_child(pid, 3)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Xvfb on a display number it picks itself; the number is empty when it could not start.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string display;
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = spawn(
            {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "800x600x24"},
            {}, "");
        ::close(fds[1]);
        if (pid > 0) {
            pollfd p{fds[0], POLLIN, 0};
            char number[16] = {};
            if (poll(&p, 1, 10000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
                display = ":" + std::to_string(std::atoi(number));
        }
        ::close(fds[0]);
    }
    ~VirtualDisplay() { stop(pid); }
};

} // namespace

TEST(MessageBox, ReturnChoosesTheFirstButton) {
    VirtualDisplay x;
    ASSERT_FALSE(x.display.empty())
        << "Xvfb could not start: install the xvfb package (scripts/common.sh does)";
    tv2test::TempDir dir;
    const std::string output = dir.file("child.log");
    const std::map<std::string, std::string> env = {
        {"DISPLAY", x.display}, {"SDL_VIDEODRIVER", "x11"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    std::map<std::string, std::string> child_env = env;
    child_env["TV2TEST_BOX_CHILD"] = "1";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The child is this program running only the box, with no scripted answer to take its place.
    unsetenv("TV2_NATIVE_SETUP_ANSWERS");
    const pid_t child =
        spawn({self, "--gtest_also_run_disabled_tests", "--gtest_filter=MessageBoxChild.DISABLED_Ask"},
              child_env, output);
    ASSERT_GT(child, 0);
    // The box is the one visible window on this private display: give it the keyboard and press
    // Return until it answers (it may take keys only a moment after it is mapped).
    bool pressed = false, ended = false;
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
            pressed = tv2test::run_child({"/usr/bin/xdotool", "key", "Return"}, env).status == 0 || pressed;
        }
        ended = wait_child(child, 0.25);
    }
    if (!ended) stop(child);
    const std::string log = tv2test::read_file(output);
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
