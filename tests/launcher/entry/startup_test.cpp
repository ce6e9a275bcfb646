// The interactive start-up run in a child process, from scripted answers to the play size, the
// game INI, the write folder and the resume offer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "launcher/app/import.h"
#include "launcher/app/main.h"
#include "engine/enhancements/enhancements.h"
#include "launcher/app/startup.h"
#include "tests/fixtures/child_process.h"
#include "tests/launcher/firstrun/first_run.h"
#include "winport/core/hold.h"
#include "winport/core/paths.h"

namespace {

using tv2test::FirstRun;

// Runs app::interactive_startup in a forked child and judges it from outside. A test prepares the
// temporary HOME, its files and the TV2_NATIVE_ variables in the parent; start() then forks a
// child that inherits them, runs the start-up and passes the outcome to the test's check. The
// check's return value becomes the child's exit status, so 0 is success and every other number
// names the condition that failed. The child's error stream comes back as the log, which the
// parent matches. Variables must be set before start() and are cleared by hand at the end of each
// test.
class InteractiveStartup : public FirstRun {
protected:
    // Runs the start-up in a forked child; its standard error stream is returned.
    std::string start(int& status, const std::function<int(bool, int, const std::string&)>& check,
                      const char* mod = nullptr) {
        // The file lies in the parent's temporary folder, so it outlives the child. Each call
        // opens it with "w", so a second start in the same test sees only its own output.
        const std::string err = dir.file("startup.err");
        const tv2test::ForkResult r = tv2test::run_forked(
            [&] {
                // 90 lies outside the codes the checks use (10 to 14), so a failed redirection
                // can't be mistaken for a failed check.
                if (!std::freopen(err.c_str(), "w", stderr)) return 90;
                // Static storage keeps the link, the options and the folder name valid after this
                // lambda returns, as the global engine pointer still refers to the link.
                static EngineLink link{
                    ENGINE_LINK_VERSION, TV2_EDITION_QM ? 1u : 0u, nullptr, 0, nullptr, 0, nullptr};
                engine = &link;
                static app::RunOptions options;
                options.mod = mod;
                static std::string game_folder;
                // -1 stands for a result the start-up never set. The declined setup expects 0, so
                // an untouched result is reported there as 11.
                int result = -1;
                const bool go_on = app::interactive_startup(options, game_folder, result);
                // Flushed before the check runs, so the start-up's lines are in the file even if
                // the check itself brings the child down.
                std::fflush(stderr);
                return check(go_on, result, game_folder);
            },
            60000);
        // No check returns -2, so a child that runs past 60 seconds can't pass for a success or
        // for a numbered failure.
        status = r.timed_out ? -2 : r.status;
        return tv2test::read_file(err);
    }
};

TEST_F(InteractiveStartup, ScriptedRunOnALargeScreenWritesTheGameIniAndResumes) {
    ASSERT_EQ(app::import_game_files(install("disc", true, true)), "");
    // The expansion edition writes one folder deeper. The seeded save below, the expected
    // write_dir() and the INI path all have to carry the same suffix.
    const std::string write_dir = home.path() + "/Documents/Game" + (TV2_EDITION_QM ? "/QM" : "");
    home.write("Library/Application Support/TV2Native/resume.pending", "");
    home.write(std::string("Documents/Game") + (TV2_EDITION_QM ? "/QM" : "") + "/CHECKPT.SAV", "checkpoint");
    setenv("TV2_NATIVE_LOG_STDERR", "1", 1);
    // The scripted area replaces a measured one, so the result is fixed: 1180x820 points must give
    // a play size of 1040x720, both in the log and in the INI.
    setenv("TV2_NATIVE_USABLE_POINTS", "1180x820", 1);
    setenv("TV2_NATIVE_RESUME_ANSWER", "resume", 1);
    setenv("TV2_NATIVE_NO_CRASH_DIALOG", "1", 1);
    int status = 0;
    const std::string log = start(status, [&](bool go_on, int, const std::string& folder) {
        if (!go_on) return 10;
        if (folder != game_data()) return 11;
        // The resume name, the write folder and the identifier are read here because they live in
        // the child's memory; the parent sees only files, the log and the exit status.
        const char* resume = tv2port_take_resume();
        if (!resume || std::string(resume) != "CHECKPT.SAV") return 12;
        const char* w = tv2port::write_dir();
        if (!w || std::string(w) != write_dir) return 13;
        if (tv2port_install_id() == 0) return 14;
        return 0;
    });
    unsetenv("TV2_NATIVE_LOG_STDERR");
    unsetenv("TV2_NATIVE_USABLE_POINTS");
    unsetenv("TV2_NATIVE_RESUME_ANSWER");
    unsetenv("TV2_NATIVE_NO_CRASH_DIALOG");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("app: game folder " + game_data() + ", game.exe " + game_data() + "/"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("app: writes go to " + write_dir + "\n"), std::string::npos) << log;
    const size_t usable = log.find("app: usable 1180x820 points (window ");
    ASSERT_NE(usable, std::string::npos) << log;
    // The window size inside the parentheses isn't fixed, so the comparison starts at the closing
    // one. The 35 characters run through the line break to the next "app:", so extra text after
    // 1040x720 would fail.
    EXPECT_EQ(log.substr(log.find(')', usable), 35), "): large screen, play 1040x720\napp:") << log;
    EXPECT_NE(log.find("app: resume offered: resume\n"), std::string::npos) << log;
    const std::string ini = tv2test::read_file(write_dir + (TV2_EDITION_QM ? "/TV2MD.INI" : "/TV2.INI"));
    EXPECT_NE(ini.find("ScreenWidth=1040"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ScreenHeight=720"), std::string::npos) << ini;
    // The identifier drawn at the first start is kept as eight hexadecimal digits.
    const std::string settings = tv2test::read_file(settings_dir() + "/settings");
    const size_t id = settings.find("install_id=");
    ASSERT_NE(id, std::string::npos) << settings;
    // "install_id=" has 11 characters, so the digits start at id + 11 and the first character that
    // isn't one must stand at id + 19. Seven or nine digits, or an upper-case letter, would move
    // that position.
    EXPECT_EQ(settings.find_first_not_of("0123456789abcdef", id + 11), id + 19) << settings;
    // The marker seeded above must be gone after the offer, or the next start would find it again.
    EXPECT_FALSE(tv2test::exists(home.path() + "/Library/Application Support/TV2Native/resume.pending"));
}

// The mod's label names its write folder: a path ending in "/" or ".." is named by the folder it
// leads to, and a mod with no folder name of its own (the root) is not used, so that its writes
// never land in the game's own write folder.
TEST_F(InteractiveStartup, AModPathIsLabelledByTheFolderItLeadsTo) {
    ASSERT_EQ(app::import_game_files(install("disc", true, true)), "");
    const std::string base = home.path() + "/Documents/Game" + (TV2_EDITION_QM ? "/QM" : "");
    const std::string tanks = dir.mkdir("Tanks");
    // The inner folder has to exist for "Tanks/inner/.." to lead anywhere on disk.
    dir.mkdir("Tanks/inner");
    struct Case {
        std::string mod;
        std::string write_dir; // empty: no mod used
    };
    // The first four spellings lead to one folder and must share one label. Taking the text after
    // the last slash would give "", ".." or "" for the three longer ones instead of Tanks.
    const Case cases[] = {
        {tanks, base + "/Mods/Tanks"},
        {tanks + "/", base + "/Mods/Tanks"},
        {tanks + "/inner/..", base + "/Mods/Tanks"},
        {tanks + "/./", base + "/Mods/Tanks"},
        {"/", ""},
    };
    setenv("TV2_NATIVE_LOG_STDERR", "1", 1);
    setenv("TV2_NATIVE_USABLE_POINTS", "1180x820", 1);
    setenv("TV2_NATIVE_NO_CRASH_DIALOG", "1", 1);
    for (const Case& c : cases) {
        int status = 0;
        // A refused mod falls back to the game's own write folder, and the child must still go on.
        const std::string expected = c.write_dir.empty() ? base : c.write_dir;
        const std::string log = start(
            status,
            [&](bool go_on, int, const std::string&) {
                const char* w = tv2port::write_dir();
                return !go_on ? 10 : !w || std::string(w) != expected ? 11 : 0;
            },
            c.mod.c_str());
        EXPECT_EQ(status, 0) << c.mod << "\n" << log;
        EXPECT_NE(log.find("app: writes go to " + expected + "\n"), std::string::npos) << c.mod << "\n"
                                                                                       << log;
        // Both messages quote the path as it was passed, while the label before "from" is the
        // resolved name. For "/" the log must say that no mod is used.
        if (c.write_dir.empty())
            EXPECT_NE(log.find("mod: " + c.mod + " has no folder name of its own; none used\n"),
                      std::string::npos)
                << log;
        else
            EXPECT_NE(log.find("mod: Tanks from " + c.mod + "\n"), std::string::npos) << log;
    }
    unsetenv("TV2_NATIVE_LOG_STDERR");
    unsetenv("TV2_NATIVE_USABLE_POINTS");
    unsetenv("TV2_NATIVE_NO_CRASH_DIALOG");
}

// Nothing is imported here, so the start-up has to ask for the game files. Declining must stop it
// with result 0, which is a normal end and not an error.
TEST_F(InteractiveStartup, DeclinedSetupEndsWithZero) {
    setenv("TV2_NATIVE_LOG_STDERR", "1", 1);
    setenv("TV2_NATIVE_NO_CRASH_DIALOG", "1", 1);
    // Set before the fork, since the child takes its answers from the inherited environment.
    answers("1"); // "Not Now"
    int status = 0;
    const std::string log = start(status, [](bool go_on, int result, const std::string&) {
        return go_on ? 10 : result == 0 ? 0 : 11;
    });
    unsetenv("TV2_NATIVE_LOG_STDERR");
    unsetenv("TV2_NATIVE_NO_CRASH_DIALOG");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("app: setup cancelled\n"), std::string::npos) << log;
}

// The player's enhancement choices through the real settings file: the start-up reads the stored
// rows, the host is handed the presentation choices, an accepted session writes the rows back
// beside every other key, and the next start reads what was accepted.
TEST_F(InteractiveStartup, EnhancementChoicesAreReadFromAndAcceptedIntoTheSettingsFile) {
    ASSERT_EQ(app::import_game_files(install("disc", true, true)), "");
    // The file holds a key the enhancements don't own, two stored choices and no enh_vsync row.
    // The first log must therefore show vsync off, and the foreign keys must still be there after
    // the accept.
    const std::string settings =
        dir.write("chosen.settings", "# TV2 settings\ncustom=kept\nenh_menufill=backdrop\n"
                                     "enh_scaling=smooth\nlan=0\n");
    // The variable stays set across both starts. Each child is a separate process, so this file is
    // what carries the accepted choice from the first to the second.
    setenv("TV2_NATIVE_SETTINGS", settings.c_str(), 1);
    setenv("TV2_NATIVE_LOG_STDERR", "1", 1);
    setenv("TV2_NATIVE_USABLE_POINTS", "1180x820", 1);
    setenv("TV2_NATIVE_NO_CRASH_DIALOG", "1", 1);
    // Cleared so that a value in the caller's environment doesn't reach the children.
    unsetenv("TV2_NATIVE_ENHANCEMENTS");
    int status = 0;
    const std::string first = start(status, [](bool go_on, int, const std::string&) {
        if (!go_on) return 10;
        tv2_enhancements_start();
        tv2_enh_begin();
        tv2_enh_set_value(1, 1); // vertical sync on
        // The start-up's own window is full screen, which the session keeps.
        tv2_enh_accept();
        return 0;
    });
    EXPECT_EQ(status, 0) << first;
    // This line reports the choices as stored, so vsync is still off here; the change made in the
    // session shows only in the "accepted" line.
    EXPECT_NE(
        first.find("enhancements: vsync off, scaling smooth, interface 1x, map zoom 1x, menu fill backdrop, "
                   "queue five off, controls classic, hd vehicles off\n"),
        std::string::npos)
        << first;
    EXPECT_NE(first.find("host: menu fill blurred backdrop\n"), std::string::npos) << first;
    EXPECT_NE(
        first.find("enhancements: accepted vsync on, scaling smooth, interface 1x, map zoom 1x, menu fill "
                   "backdrop, queue five off, controls classic, fullscreen on\n"),
        std::string::npos)
        << first;
    const std::string file = tv2test::read_file(settings);
    // The line breaks on both sides demand whole lines: "enh_uisize=1" must not match
    // "enh_uisize=10". The rows for vsync, interface size and zoom gestures weren't in the seeded
    // file, so the accept has to add them.
    for (const char* line : {"\ncustom=kept\n", "\nlan=0\n", "\nenh_vsync=on\n", "\nenh_menufill=backdrop\n",
                             "\nenh_scaling=smooth\n", "\nenh_uisize=1\n", "\nenh_zoomgestures=on\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;

    // The next start has the accepted choice in force.
    const std::string second = start(status, [](bool go_on, int, const std::string&) {
        if (!go_on) return 10;
        // Queue five was off in the accepted session, so a child that finds it on has read
        // something else and ends with 11.
        return tv2_enh_queue_five() ? 11 : 0;
    });
    EXPECT_EQ(status, 0) << second;
    EXPECT_NE(second.find(
                  "enhancements: vsync on, scaling smooth, interface 1x, map zoom 1x, menu fill backdrop, "),
              std::string::npos)
        << second;
    unsetenv("TV2_NATIVE_SETTINGS");
    unsetenv("TV2_NATIVE_LOG_STDERR");
    unsetenv("TV2_NATIVE_USABLE_POINTS");
    unsetenv("TV2_NATIVE_NO_CRASH_DIALOG");
}

} // namespace
