// The first-run tests' shared fixture.
#include "tests/launcher/firstrun/first_run.h"

#include <cstdlib>

#include "launcher/app/dialogs.h"

namespace tv2test {

namespace {

// Builds the isolated setting in which the first-run tests work. The constructor points HOME at a
// temporary folder, clears the variables and scripted answers, and then enters game_exe and
// gamemd_exe in their build tables, leaving refused_exe out. install() writes folders from those
// same bytes, which is why the tables recognise them.
GameExe make_exe(uint32_t seed) {
    GameExeOptions options;
    options.seed = seed;
    return make_game_exe(options);
}

} // namespace

FirstRun::FirstRun() : game_exe(make_exe(11)), gamemd_exe(make_exe(22)), refused_exe(make_exe(33)) {
    if (const char* h = std::getenv("HOME")) old_home_ = h;
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("TV2_NATIVE_SETUP_ANSWERS");
    unsetenv("TV2_NATIVE_IMPORT");
    unsetenv("TV2_NATIVE_SETTINGS");
    app::reset_scripted_answers();
    tv2_builds.describe(0, game_exe, true);
    qm_builds.describe(0, gamemd_exe, true);
}

FirstRun::~FirstRun() {
    // An empty old_home_ means HOME was not set, so it is removed again and not left pointing at
    // the deleted folder.
    if (old_home_.empty())
        unsetenv("HOME");
    else
        setenv("HOME", old_home_.c_str(), 1);
    unsetenv("TV2_NATIVE_SETUP_ANSWERS");
    unsetenv("TV2_NATIVE_IMPORT");
    app::reset_scripted_answers();
}

std::string FirstRun::install(const std::string& relative, bool base, bool expansion, bool upper,
                              unsigned seed) const {
    InstallFolder folder;
    folder.base = base;
    folder.expansion = expansion;
    folder.upper_case = upper;
    folder.seed = seed;
    folder.game_exe.assign(game_exe.bytes.begin(), game_exe.bytes.end());
    folder.gamemd_exe.assign(gamemd_exe.bytes.begin(), gamemd_exe.bytes.end());
    return make_install(dir, relative, folder);
}

std::string FirstRun::settings_dir() const {
    return home.path() + "/Library/Application Support/TV2Native";
}
std::string FirstRun::game_data() const {
    return settings_dir() + "/GameData";
}

void FirstRun::answers(const std::string& value) const {
    setenv("TV2_NATIVE_SETUP_ANSWERS", value.c_str(), 1);
    // The reset follows the change, so answers taken from an earlier value don't carry over.
    app::reset_scripted_answers();
}

ino_t inode_of(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

off_t size_of(const std::string& path) {
    struct stat st;
    // -1 marks a missing path, since 0 is the size of an empty file. lstat measures a symbolic
    // link itself, not its target.
    return lstat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

} // namespace tv2test
