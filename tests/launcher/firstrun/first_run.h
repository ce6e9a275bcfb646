// What the first-run tests share: a fresh HOME, no scripted answers, and generated executables
// that the installed build tables accept.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tests/fixtures/game_exe.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/winport/original/exe_tables.h"

namespace tv2test {

// This edition, and the name of its executable in an installation.
constexpr tv2build::Game kGame = tv2build::edition_game();
constexpr const char* kExe = kGame == tv2build::Game::qm ? "gamemd.exe" : "game.exe";

class FirstRun : public ::testing::Test {
protected:
    FirstRun();
    ~FirstRun() override;

    // An installation folder under the test's folder holding this fixture's executables.
    std::string install(const std::string& relative, bool base, bool expansion, bool upper = false,
                        unsigned seed = 1) const;
    std::string game_data() const; // the imported copy under this test's HOME
    std::string settings_dir() const;
    // Sets TV2_NATIVE_SETUP_ANSWERS afresh.
    void answers(const std::string& value) const;

    TempDir dir;
    TempDir home;
    GameExe game_exe;
    GameExe gamemd_exe;
    GameExe refused_exe; // a build neither table names
    TestBuilds tv2_builds{tv2build::Game::tv2};
    TestBuilds qm_builds{tv2build::Game::qm};

private:
    std::string old_home_;
};

ino_t inode_of(const std::string& path);
off_t size_of(const std::string& path);
// Captures the standard error stream of `run`.
template <typename F> std::string stderr_of(F run) {
    ::testing::internal::CaptureStderr();
    run();
    return ::testing::internal::GetCapturedStderr();
}

} // namespace tv2test
