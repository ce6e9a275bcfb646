// Test tables of supported builds and the executable on disk for the image.
#include "tests/winport/original/exe_tables.h"

#include <cstdio>
#include <cstdlib>
#include <openssl/sha.h>

#include "winport/original/original_image.h"

namespace tv2test {

// Fills two candidate tables from a generated executable and registers them with tv2build, and
// puts executables on disk for the image loader. Setters change the rows and end in install, so a
// change takes effect at once and calls can be chained. What is registered is the address of a
// member, so the destructor has to withdraw it before the object goes away.
std::string openssl_sha256(const void* data, std::size_t length) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(static_cast<const unsigned char*>(data), length, digest);
    char hex[65];
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

TestBuilds::TestBuilds(tv2build::Game game) : game_(game) {
    builds_.candidates[0].label = "Test retail";
    builds_.candidates[1].label = "Test store";
    install();
}

TestBuilds::~TestBuilds() {
    tv2build::install_builds(game_, nullptr);
}

const char* TestBuilds::keep(const std::string& text) {
    // A deque does not move its elements when it grows at the end, so pointers handed out earlier
    // stay valid; a vector could move them.
    texts_.push_back(text);
    return texts_.back().c_str();
}

TestBuilds& TestBuilds::describe(int c, const GameExe& exe, bool code_digest) {
    rows_[c].clear();
    for (int i = 0; i < 4; ++i) {
        const ExeSection& s = exe.sections[i];
        std::vector<uint8_t> bytes = section_bytes(exe, i);
        // A null digest marks the code section as not compared.
        const char* hex = i == 0 && !code_digest ? nullptr : keep(openssl_sha256(bytes.data(), bytes.size()));
        rows_[c].push_back({keep(s.name), s.virtual_address, s.virtual_size, s.raw_offset, s.raw_size, hex});
    }
    return install();
}

TestBuilds& TestBuilds::digest(int c, int i, const std::string& hex) {
    rows_[c][i].sha256 = keep(hex);
    return install();
}

TestBuilds& TestBuilds::name(int c, int i, const std::string& text) {
    rows_[c][i].name = keep(text);
    return install();
}

TestBuilds& TestBuilds::target(uint64_t size, const std::string& hex) {
    builds_.target_size = size;
    builds_.target_sha256 = keep(hex);
    return install();
}

TestBuilds& TestBuilds::install() {
    for (int c = 0; c < 2; ++c) builds_.candidates[c].rows = rows_[c];
    tv2build::install_builds(game_, &builds_);
    return *this;
}

const char* exe_variable() {
    return kEditionGame == tv2build::Game::qm ? "TV2_GAMEMD_EXE" : "TV2_GAME_EXE";
}

ExeOnDisk::ExeOnDisk(const std::vector<uint8_t>& bytes, const std::string& name) {
    path_ = dir_.write(name, bytes);
    // The variable must be set before the image is dropped, so that the next load finds the new
    // path.
    setenv(exe_variable(), path_.c_str(), 1);
    tv2port::reset_original_image();
}

ExeOnDisk::~ExeOnDisk() {
    // Runs before the members are destroyed, so the variable is gone before the folder is.
    unsetenv(exe_variable());
    tv2port::reset_original_image();
}

} // namespace tv2test
