// App folders, the session log and the host's folder layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "launcher/app/app_files.h"
#include "launcher/hostos.h"
#include "tests/fixtures/temp_dir.h"

// Both settings_dir() checks run in one process, so the path has to follow HOME at the time of
// each call; a cached one would fail the second. The test leaves HOME unset for whatever runs
// after it.
TEST(HostFolders, LayoutAndFallback) {
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(hostos::settings_dir(), "/home/p/Library/Application Support/TV2Native");
    EXPECT_EQ(hostos::game_write_dir(), "/home/p/Documents/Game");
    EXPECT_EQ(hostos::log_dir(), "/home/p/Library/Logs/TV2Native");
    EXPECT_EQ(hostos::user_dir(hostos::Directory::library, ""), "/home/p/Library");
    EXPECT_EQ(hostos::user_dir(hostos::Directory::library, nullptr), "/home/p/Library");
    unsetenv("HOME");
    EXPECT_EQ(hostos::settings_dir(), "/tmp/Library/TV2Native");
    EXPECT_FALSE(hostos::executable_path().empty());
}

TEST(AppFiles, FoldersAndCaseInsensitiveFind) {
    tv2test::TempDir dir;
    // The trailing slash and the missing parents a and a/b are part of the case.
    app::make_dirs(dir.file("a/b/c/"));
    EXPECT_TRUE(app::is_dir(dir.file("a/b/c")));
    // An empty path must simply return; there is no result to check.
    app::make_dirs("");
    dir.write("data/GAME.EXE", "x");
    // The answer carries the spelling on disk, not the one asked for; no match and a missing
    // folder both give an empty string.
    EXPECT_EQ(app::find_file(dir.file("data"), "game.exe"), dir.file("data/GAME.EXE"));
    EXPECT_EQ(app::find_file(dir.file("data"), "other.exe"), "");
    EXPECT_EQ(app::find_file(dir.file("missing"), "game.exe"), "");
    EXPECT_TRUE(app::is_file(dir.file("data/GAME.EXE")));
    EXPECT_FALSE(app::is_file(dir.file("data")));
    EXPECT_FALSE(app::is_dir(""));
    EXPECT_FALSE(app::is_file(""));
    ASSERT_EQ(symlink(dir.file("a").c_str(), dir.file("link").c_str()), 0);
    EXPECT_TRUE(app::is_dir(dir.file("link")));
}

// Opening the log redirects this process's streams, so each start runs in a child.
TEST(AppFiles, TwoStartsKeepThePreviousLog) {
    tv2test::TempDir dir;
    setenv("HOME", dir.path().c_str(), 1);
    for (int start = 1; start <= 2; ++start) {
        pid_t pid = fork();
        if (pid == 0) {
            app::open_log();
            std::fprintf(stderr, "test: start %d\n", start);
            std::printf("test: out %d\n", start);
            // _exit skips the stdio flush, so without this the buffered printf text could be lost
            // before the parent reads the log.
            std::fflush(nullptr);
            _exit(0);
        }
        int status = 0;
        // Waiting here keeps the starts in order: the second must find the first's finished log to
        // set it aside.
        waitpid(pid, &status, 0);
    }
    std::string log = tv2test::read_file(dir.file("Library/Logs/TV2Native/tv2-native.log"));
    std::string previous = tv2test::read_file(dir.file("Library/Logs/TV2Native/tv2-native.previous.log"));
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(log.rfind("tv2-native: session started ", 0), 0u) << log;
    EXPECT_NE(log.find("test: start 2\n"), std::string::npos);
    EXPECT_NE(log.find("test: out 2\n"), std::string::npos);
    EXPECT_EQ(log.find("start 1"), std::string::npos);
    EXPECT_NE(previous.find("test: start 1\n"), std::string::npos);

    // The children's open_log calls changed only their own memory, so log_path here comes from
    // adopt_log.
    app::adopt_log();
    EXPECT_EQ(std::string(app::log_path), dir.file("Library/Logs/TV2Native/tv2-native.log"));
}
