// Mod roots, lookup by name and letter case, the settings screen's list and the mod switch with
// its relaunch, in a private HOME.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/app/main.h"
#include "launcher/app/mod_folders.h"
#include "launcher/app/startup.h"
#include "launcher/hostos.h"
#include "winport/core/paths.h"
#include "tests/fixtures/temp_dir.h"

namespace {

struct Relaunch {
    int calls = 0;
    std::string executable;
    std::vector<std::string> arguments;
    bool answer = true;
};
Relaunch relaunched;

// Set in mod_relaunch by SetUp, so that a restart under test starts no process. A call overwrites
// the stored arguments and adds to the count; the result comes from answer, which a test sets to
// false to play a failed start.
bool record_relaunch(const std::string& executable, const std::vector<std::string>& arguments) {
    ++relaunched.calls;
    relaunched.executable = executable;
    relaunched.arguments = arguments;
    return relaunched.answer;
}

// Not reset by SetUp or TearDown: a test that changes it must put false back itself.
bool host_fullscreen = false;
// The paths the lookup asks about, while a test listens.
std::vector<std::string>* probed = nullptr;

} // namespace

// The SDL host's answer: this program links the app layer without the host.
extern "C" bool tv2_sdl_host_fullscreen() {
    return host_fullscreen;
}

// Every path the mod lookup tests for a folder passes here on its way to the system.
extern "C" int stat(const char* __restrict path, struct stat* __restrict out) noexcept {
    if (probed) probed->push_back(path);
    // With AT_FDCWD and no flags this does the work of stat: relative paths start at the current
    // folder and links are followed. Calling stat here would come back to this function without
    // end.
    return fstatat(AT_FDCWD, path, out, 0);
}

namespace {

class ModFolders : public testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        // Copied before the setenv below, which may make the pointer from getenv invalid.
        old_home = home ? home : "";
        setenv("HOME", dir.path().c_str(), 1);
        setenv("TV2_NATIVE_SETTINGS", dir.file("settings").c_str(), 1);
        unsetenv("TV2_NATIVE_NO_RELAUNCH");
        settings_mods = dir.mkdir("Library/Application Support/TV2Native/Mods");
        documents = dir.mkdir("Documents");
        game = dir.mkdir("game");
        // Globals of the app layer outlive a test, so values left by an earlier one are dropped
        // before this one starts.
        app_settings.values.clear();
        mods_data_dir.clear();
        restart_wanted = false;
        restart_args.clear();
        relaunched = Relaunch{};
        mod_relaunch = record_relaunch;
    }
    void TearDown() override {
        setenv("HOME", old_home.c_str(), 1);
        unsetenv("TV2_NATIVE_SETTINGS");
        unsetenv("TV2_NATIVE_NO_RELAUNCH");
        mod_relaunch = hostos::relaunch;
        restart_wanted = false;
        app_settings.values.clear();
        mods_data_dir.clear();
    }
    tv2test::TempDir dir;
    std::string old_home, settings_mods, documents, game;
};

TEST_F(ModFolders, RootsInOrder) {
    const std::vector<std::string> with_game = {dir.file("Library/Application Support/TV2Native"),
                                                dir.file("Documents"), "/games/tv2"};
    EXPECT_EQ(mod_roots("/games/tv2"), with_game);
    // Null leaves the game folder's root out, so the expected list is the first two entries; a
    // string that is not null stays as the last root.
    EXPECT_EQ(mod_roots(nullptr), std::vector<std::string>(with_game.begin(), with_game.end() - 1));
    EXPECT_EQ(mod_roots("").back(), "");
}

TEST_F(ModFolders, ModsFolderAndModsFoundInAnyLetterCase) {
    const std::string lower = dir.mkdir("Documents/mods");
    EXPECT_EQ(child_any_case(documents, "Mods"), lower);
    // Now mods and Mods lie side by side, which needs a file system that tells letter case apart.
    // The exact spelling wins.
    const std::string exact = dir.mkdir("Documents/Mods");
    EXPECT_EQ(child_any_case(documents, "Mods"), exact);
    dir.mkdir("Library/Application Support/TV2Native/Mods/HD Pack");
    EXPECT_EQ(find_mod("hd pack", nullptr), settings_mods + "/HD Pack");
    // A plain file named like the mod is passed over for a folder in another letter case.
    dir.write("Documents/Mods/tanks", "not a mod");
    dir.mkdir("Documents/Mods/TANKS");
    EXPECT_EQ(find_mod("tanks", nullptr), exact + "/TANKS");
    EXPECT_EQ(child_any_case(exact, "nothing"), "");
    EXPECT_EQ(child_any_case(dir.file("missing"), "Mods"), "");
}

// Shared lies in all three roots, and the settings folder's copy is found although Documents has
// the exact spelling asked for: the order of the roots counts before the letter case. Docs and
// Gamey each lie in one later root and are reached because the earlier ones lack them.
TEST_F(ModFolders, TheFirstRootWins) {
    dir.mkdir("Library/Application Support/TV2Native/Mods/Shared");
    dir.mkdir("Documents/Mods/shared");
    dir.mkdir("game/MODS/SHARED");
    dir.mkdir("Documents/Mods/Docs");
    dir.mkdir("game/MODS/Gamey");
    EXPECT_EQ(find_mod("shared", game.c_str()), settings_mods + "/Shared");
    EXPECT_EQ(find_mod("docs", game.c_str()), dir.file("Documents/Mods/Docs"));
    EXPECT_EQ(find_mod("gamey", game.c_str()), dir.file("game/MODS/Gamey"));
    EXPECT_EQ(find_mod("gamey", nullptr), "");
    EXPECT_EQ(find_mod("absent", game.c_str()), "");
}

TEST_F(ModFolders, NamesWithSeparatorsArePaths) {
    const std::string elsewhere = dir.mkdir("elsewhere/My Mod");
    // A decoy: a lookup by the last part of a path would return this folder instead of the results
    // expected below.
    dir.mkdir("Documents/Mods/My Mod");
    EXPECT_EQ(find_mod(elsewhere.c_str(), nullptr), elsewhere);
    EXPECT_EQ(find_mod((elsewhere + "x").c_str(), nullptr), "");
    const std::string back = dir.path() + "/elsewhere\\My Mod";
    EXPECT_EQ(find_mod(back.c_str(), nullptr), "") << "a backslash name is a path that is not there";
    // On this system a backslash is an ordinary character in a name, so this makes one folder
    // called elsewhere\My Mod beside elsewhere.
    dir.mkdir("elsewhere\\My Mod");
    EXPECT_EQ(find_mod(back.c_str(), nullptr), back);
}

// "." or ".." would make a Mods folder or its parent the mod, and with it the game's write folder.
TEST_F(ModFolders, DotNamesAndEmptyNamesAreNoMods) {
    // With a real Mods folder in place a dot name would lead to a folder that exists, so the name
    // itself has to be refused.
    dir.mkdir("Documents/Mods/Real");
    for (const char* name : {".", "..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(find_mod(name, game.c_str()), "");
    }
    EXPECT_EQ(find_mod(nullptr, nullptr), "");
}

TEST_F(ModFolders, TheListForTheSettingsScreen) {
    dir.mkdir("Library/Application Support/TV2Native/Mods/gamma");
    dir.mkdir("Library/Application Support/TV2Native/Mods/Shared");
    dir.mkdir("Documents/Mods/Beta");
    dir.mkdir("Documents/Mods/SHARED");
    dir.mkdir("Documents/Mods/.importing-Half");
    dir.mkdir("Documents/Mods/.hidden");
    dir.write("Documents/Mods/Packed.zip", "PK");
    dir.mkdir("game/Mods/alpha");
    mods_data_dir = game;
    // Sorted without regard to letter case: by byte order Beta would come before alpha. Shared is
    // listed once, with the spelling from the settings folder, not SHARED. Names that start with a
    // dot and the zip file are left out.
    EXPECT_EQ(app_mods(), (std::vector<std::string>{"alpha", "Beta", "gamma", "Shared"}));
    mods_data_dir.clear();
    EXPECT_EQ(app_mods(), (std::vector<std::string>{"Beta", "gamma", "Shared"}));
}

TEST_F(ModFolders, InfoComesFromTheModsManifest) {
    dir.write("Documents/Mods/Tanks/mod.ini", "[Mod]\nName = Heavy Tanks\nDescription = More armour\n");
    dir.mkdir("Documents/Mods/Bare");
    std::string title = "-", description = "-";
    EXPECT_TRUE(app_mod_info("tanks", &title, &description));
    EXPECT_EQ(title, "Heavy Tanks");
    EXPECT_EQ(description, "More armour");
    title = "-";
    // A mod folder without mod.ini and a mod that does not exist both give false and leave title
    // as it was. Null is accepted for an output that is not wanted.
    EXPECT_FALSE(app_mod_info("Bare", &title, nullptr));
    EXPECT_FALSE(app_mod_info("Gone", &title, nullptr));
    EXPECT_EQ(title, "-");
}

TEST_F(ModFolders, SwitchingWritesTheSettingAndRestartsWithTheArguments) {
    restart_args = {"--data-dir", "/games/tv2", "--game-args=-SPEED", "--app"};
    testing::internal::CaptureStderr();
    switch_mod("HD Pack");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "app: mod HD Pack chosen: restarting\n");
    EXPECT_TRUE(restart_wanted);
    EXPECT_NE(tv2test::read_file(dir.file("settings")).find("\nmod=HD Pack\n"), std::string::npos);

    testing::internal::CaptureStderr();
    save_and_restart();
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "app: restarting for the mod: started\n");
    EXPECT_EQ(relaunched.calls, 1);
    EXPECT_EQ(relaunched.executable, hostos::executable_path());
    // The new program waits until this one has ended before it opens the settings and the window.
    std::vector<std::string> expected = restart_args;
    expected.push_back("--after-pid=" + std::to_string(getpid()));
    EXPECT_EQ(relaunched.arguments, expected);
    EXPECT_FALSE(restart_wanted);
    // Consumed once: the exit-time call that follows does nothing.
    restart_if_wanted();
    EXPECT_EQ(relaunched.calls, 1);

    // The flag was consumed above, so it is raised by hand for the start that fails.
    restart_wanted = true;
    relaunched.answer = false;
    testing::internal::CaptureStderr();
    restart_if_wanted();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "app: restarting for the mod: could not start\n");

    restart_wanted = true;
    setenv("TV2_NATIVE_NO_RELAUNCH", "", 1);
    testing::internal::CaptureStderr();
    restart_if_wanted();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "app: restarting for the mod: not started (TV2_NATIVE_NO_RELAUNCH)\n");
    // Two calls in all: the successful start and the failed one. The restart stopped by the
    // environment variable did not reach mod_relaunch.
    EXPECT_EQ(relaunched.calls, 2);
}

TEST_F(ModFolders, ARunWithoutADataFolderSearchesNoGameFolder) {
    dir.mkdir("Library/Application Support/TV2Native/Mods/Kept");
    std::vector<std::string> paths;
    probed = &paths;
    testing::internal::CaptureStderr();
    app::use_mod_of_automated_run("Absent", nullptr);
    app::use_mod_of_automated_run("Kept", nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    // Cleared before the ASSERT, which leaves the function on failure and would let probed point
    // at a destroyed vector.
    probed = nullptr;
    ASSERT_FALSE(paths.empty()) << "the lookup was not seen";
    // rfind with position 0 tests just the start of the path: /Mods/Absent would fail, while a
    // Mods folder further down a path is fine.
    for (const std::string& p : paths) EXPECT_NE(p.rfind("/Mods", 0), 0u) << p << ": the file system's root";
    EXPECT_NE(log.find("mod: Absent not found"), std::string::npos) << log;
    EXPECT_NE(log.find("mod: Kept from " + settings_mods + "/Kept\n"), std::string::npos) << log;
    // The mod folder is state of the whole process that TearDown does not reset.
    tv2port::set_mod_dir(nullptr);
}

TEST_F(ModFolders, SwitchingToNoModStoresAnEmptyName) {
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        app_settings["mod"] = "Old";
        testing::internal::CaptureStderr();
        switch_mod(name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "app: mod none chosen: restarting\n");
        EXPECT_EQ(app_settings.get("mod"), "");
        EXPECT_NE(tv2test::read_file(dir.file("settings")).find("\nmod=\n"), std::string::npos);
    }
}

TEST_F(ModFolders, SavingTheAppSettingsStoresTheWindowsFullScreenState) {
    for (bool on : {true, false, true}) {
        host_fullscreen = on;
        // The setting is first given the opposite value, so a right result can come only from the
        // host's answer.
        app_settings["fullscreen"] = on ? "0" : "1";
        save_app_settings();
        EXPECT_EQ(app_settings.get("fullscreen"), on ? "1" : "0");
        EXPECT_NE(tv2test::read_file(dir.file("settings")).find(on ? "\nfullscreen=1\n" : "\nfullscreen=0\n"),
                  std::string::npos);
    }
    host_fullscreen = false;
}

} // namespace
