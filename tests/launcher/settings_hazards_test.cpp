// Settings files that are not what the program wrote: unreadable, a pipe, a device, a folder, too
// large, or a planted temporary name. Both readers (the launcher's and the app's) must keep every
// byte of such a file and never hang; each case runs in a child process with a time-out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "launcher/app/settings.h"
#include "launcher/one_game_options.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Root reads a mode-000 file anyway; without these two capabilities it is refused like anyone.
void drop_file_overrides() {
    // Version 3 describes the capabilities in two 32-bit words, hence the array of two below; pid
    // 0 is the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    // A failure is not reported: the probe in run_reader notices that the file can still be read.
    if (syscall(SYS_capget, &header, data) != 0) return;
    // cap / 32 picks the word and cap % 32 the bit. CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH
    // is 2, so bits 1 and 2 of the first word are cleared.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
    syscall(SYS_capset, &header, data);
}

// Gives a text to compare before and after a run. lstat looks at the link itself, so the link to
// /dev/zero is reported by its target and its endless data is never read.
std::string describe(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        return "link to " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    }
    // Must return before the read below: opening a fifo that has no writer blocks.
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISDIR(st.st_mode)) return "folder";
    char mode[16];
    std::snprintf(mode, sizeof mode, "%03o ", st.st_mode & 0777);
    // A mode-000 file is opened up just long enough to read its bytes. The old mode must come
    // back, or the reader under test would meet an ordinary file.
    chmod(path.c_str(), 0600);
    std::string text = mode + tv2test::read_file(path);
    chmod(path.c_str(), st.st_mode & 0777);
    return text;
}

// 8 + 1,048,576 + 1 bytes, just above the limit. The valid game line comes first, so a reader that
// took only the start would pick qm and be caught.
const std::string big(std::string("game=qm\n") + std::string(1 << 20, '#') + "\n");

struct Hazard {
    const char* what;
    std::function<void(const tv2test::TempDir&)> plant;
    bool left_alone; // the file is refused: kept as it is, the default edition starts
};

const std::string settings_header = "# Tarvos 2 (native) settings: written by the app\n";

std::vector<Hazard> hazards() {
    return {
        {"unreadable",
         [](const tv2test::TempDir& d) {
             d.write("settings", "game=qm\nmod=x\n");
             chmod(d.file("settings").c_str(), 0);
         },
         true},
        {"fifo", [](const tv2test::TempDir& d) { mkfifo(d.file("settings").c_str(), 0644); }, true},
        {"device", [](const tv2test::TempDir& d) { symlink("/dev/zero", d.file("settings").c_str()); }, true},
        {"folder", [](const tv2test::TempDir& d) { d.write("settings/inner", "x"); }, true},
        {"larger than 1 MiB", [](const tv2test::TempDir& d) { d.write("settings", big); }, true},
        {"link as the temporary file",
         [](const tv2test::TempDir& d) {
             d.write("settings", "mod=x\n");
             // A writer that followed the link would replace this text, which the tests look up
             // afterwards.
             d.write("outside/victim", "safe");
             symlink(d.file("outside/victim").c_str(), d.file("settings.tmp").c_str());
         },
         false},
        {"folder as the temporary file",
         [](const tv2test::TempDir& d) {
             d.write("settings", "mod=x\n");
             // The inner file keeps the folder from being empty, so a plain rmdir of it fails.
             d.write("settings.tmp/inner", "x");
         },
         false},
    };
}

// Runs one reader on a planted file in a child; its log goes to the file "log".
tv2test::ForkResult run_reader(const tv2test::TempDir& dir, bool unreadable,
                               const std::function<void()>& reader) {
    return tv2test::run_forked(
        [&] {
            // The rights are dropped in the child, so the test program keeps its own.
            if (unreadable) {
                drop_file_overrides();
                int probe = open(dir.file("settings").c_str(), O_RDONLY);
                if (probe >= 0) return 99; // cannot make an unreadable file here
            }
            int log = open(dir.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Everything the reader writes to stderr now lands in the log in order, its warnings
            // as well as the result lines printed by the tests.
            dup2(log, STDERR_FILENO);
            reader();
            return 0;
        },
        5000);
}

} // namespace

TEST(SettingsHazards, TheLauncherKeepsEveryByteAndNeverHangs) {
    for (const Hazard& h : hazards()) {
        // Without --game the choice comes from the file; with it the file matters only for
        // remembering.
        for (const char* game : {"", "--game=qm"}) {
            SCOPED_TRACE(std::string(h.what) + " " + game);
            tv2test::TempDir dir;
            h.plant(dir);
            const std::string path = dir.file("settings");
            const std::string before = describe(path);
            auto r = run_reader(dir, std::string(h.what) == "unreadable", [&] {
                std::vector<std::string> args{"p"};
                if (*game) args.push_back(game);
                std::vector<char*> argv;
                for (auto& a : args) argv.push_back(a.data());
                one_game::Choice c = one_game::choose_edition(
                    one_game::parse_options(static_cast<int>(argv.size()), argv.data()), nullptr, path);
                // The message ends its own line; the edition and the remember flag follow, such as
                // "1 0" for Morvane with a refused file.
                std::fprintf(stderr, "%s%d %d\n", c.message.c_str(), c.edition, c.remember ? 1 : 0);
            });
            if (r.status == 99) GTEST_SKIP() << "a mode-000 file stays readable here";
            EXPECT_FALSE(r.timed_out);
            EXPECT_EQ(r.status, 0);
            if (r.status != 0) continue;
            std::string log = tv2test::read_file(dir.file("log"));
            std::string starting = *game ? "one-game: starting Morvane (--game)\n1 " : "";
            if (h.left_alone) {
                EXPECT_EQ(describe(path), before);
                if (!*game) starting = "one-game: starting Tarvos 2 (default)\n0 ";
                EXPECT_EQ(log.rfind("one-game: settings file " + path + " ", 0), 0u) << log;
                // The reason between the path and this text is left open. The closing 0 is the
                // remember flag: a refused file must not be rewritten, even when --game names an
                // edition.
                EXPECT_NE(log.find("; left as it is\n" + starting + "0\n"), std::string::npos) << log;
            } else {
                if (!*game) starting = "one-game: starting Tarvos 2 (default)\n0 ";
                EXPECT_EQ(log, starting + "1\n");
                EXPECT_EQ(tv2test::read_file(path), *game ? "mod=x\ngame=qm\n" : "mod=x\ngame=tv2\n");
                if (tv2test::exists(dir.file("outside/victim"))) {
                    EXPECT_EQ(tv2test::read_file(dir.file("outside/victim")), "safe");
                }
            }
        }
    }
}

TEST(SettingsHazards, TheAppKeepsEveryByteAndNeverHangs) {
    for (const Hazard& h : hazards()) {
        SCOPED_TRACE(h.what);
        tv2test::TempDir dir;
        h.plant(dir);
        const std::string path = dir.file("settings");
        const std::string before = describe(path);
        auto r = run_reader(dir, std::string(h.what) == "unreadable", [&] {
            setenv("TV2_NATIVE_SETTINGS", path.c_str(), 1);
            app::Settings s;
            s.load();
            // Counted right after loading and before the new key, so a refused file must give 0.
            std::fprintf(stderr, "keys %zu\n", s.values.size());
            s["fullscreen"] = "1";
            // The settings now hold a key, yet saving must not replace a file that loading
            // refused.
            s.save();
        });
        if (r.status == 99) GTEST_SKIP() << "a mode-000 file stays readable here";
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
        if (r.status != 0) continue;
        std::string log = tv2test::read_file(dir.file("log"));
        if (h.left_alone) {
            EXPECT_EQ(describe(path), before);
            EXPECT_EQ(log.rfind("app: settings file " + path + " ", 0), 0u) << log;
            EXPECT_NE(log.find("; left as it is\nkeys 0\n"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "keys 1\n");
            // Unlike the launcher's rewrite, which appends its line, the app writes the header and
            // the keys in sorted order.
            EXPECT_EQ(tv2test::read_file(path), settings_header + "fullscreen=1\nmod=x\n");
            if (tv2test::exists(dir.file("outside/victim"))) {
                EXPECT_EQ(tv2test::read_file(dir.file("outside/victim")), "safe");
            }
        }
    }
}
