// Tables of supported builds made from generated executables, installed for one test, and the
// generated executable put where this edition's image looks for it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "tests/fixtures/game_exe.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/original/build_check.h"

namespace tv2test {

// SHA-256 by OpenSSL, as 64 lower-case hexadecimal digits.
std::string openssl_sha256(const void* data, std::size_t length);

class TestBuilds {
public:
    explicit TestBuilds(tv2build::Game game);
    ~TestBuilds(); // the shipped tables again
    TestBuilds(const TestBuilds&) = delete;
    TestBuilds& operator=(const TestBuilds&) = delete;

    // Candidate c (0 retail, 1 store) takes the file's layout and its sections' digests, the
    // first row's only when `code_digest` is set.
    TestBuilds& describe(int c, const GameExe& exe, bool code_digest);
    tv2build::SectionRow& row(int c, int i) { return rows_[c][i]; }
    TestBuilds& digest(int c, int i, const std::string& hex);
    TestBuilds& name(int c, int i, const std::string& text);
    TestBuilds& target(uint64_t size, const std::string& hex);
    // Installs what was described (called by every setter; call again after changing row()).
    TestBuilds& install();

private:
    const char* keep(const std::string& text);
    tv2build::Game game_;
    std::deque<std::string> texts_;
    std::vector<tv2build::SectionRow> rows_[2];
    tv2build::GameBuilds builds_{};
};

// This edition's game.
constexpr tv2build::Game kEditionGame = tv2build::edition_game();
// The variable that names this edition's executable.
const char* exe_variable();

// A file in a temporary folder named by the edition's variable; the image is dropped on both
// ends, so the next use loads what the test put there.
class ExeOnDisk {
public:
    explicit ExeOnDisk(const std::vector<uint8_t>& bytes, const std::string& name = "game-file.exe");
    ~ExeOnDisk();
    ExeOnDisk(const ExeOnDisk&) = delete;
    ExeOnDisk& operator=(const ExeOnDisk&) = delete;
    const std::string& path() const { return path_; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string path_;
};

} // namespace tv2test
