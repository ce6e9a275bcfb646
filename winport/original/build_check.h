// Identification of the player's game executable: SHA-256, the tables of supported builds and the
// one check that the app's setup and the port's image both run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tv2build {

enum class Game : int { tv2 = 0, qm = 1 };

// The game this edition plays.
constexpr Game edition_game() {
#if TV2_EDITION_QM
    return Game::qm;
#else
    return Game::tv2;
#endif
}

// SHA-256 as a streaming state. The members start at the standard initial values; `update`
// fills the block buffer and compresses each full block, `hex` finishes the message into 64
// lower-case hexadecimal digits and a terminator (65 bytes). A finished state is not fed again.
struct Sha256 {
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char buffer[64] = {};
    uint64_t buffered = 0;   // bytes waiting in `buffer`
    uint64_t bit_length = 0; // the message length in bits

    void compress(const unsigned char* block);
    void update(const void* data, std::size_t length);
    void hex(char* out);
};

std::string sha256_hex(const void* data, std::size_t length);

// One expected section header and the digest of its file bytes (null: not compared).
struct SectionRow {
    const char* name;
    uint32_t virtual_address;
    uint32_t virtual_size;
    uint32_t raw_offset;
    uint32_t raw_size;
    const char* sha256;
};

// One supported build: its four rows in file order (.text, .rdata, .data, .rsrc), or no rows
// while its values are unknown; the size and digest of the whole file only name it in messages.
struct BuildTable {
    const char* label; // "Tarvos 2 retail 1.006"
    std::span<const SectionRow> rows;
    uint64_t file_size;      // 0 when unknown
    const char* file_sha256; // null when unknown
};

// What the check compares one game's executables against.
struct GameBuilds {
    BuildTable candidates[2];          // retail first, then the store build
    uint64_t target_size;              // quick accept by whole file; 0 when unknown or not used
    const char* target_sha256;         // null when unknown or not used
    const char* disc_unpatched_sha256; // Tarvos 2 only; selects the advice for a refusal
};

// The shipped values of each game (one file per game: build_values_tv2.cpp, build_values_qm.cpp).
extern const std::span<const SectionRow> kTargetSections;
extern const std::span<const SectionRow> kSteamSections;
extern const std::span<const SectionRow> kQmSections;
extern const std::span<const SectionRow> kQmSteamSections;
extern const uint64_t kTargetSize;
extern const char* const kTargetSha256;
extern const char* const kTv2DiscUnpatchedSha256;
extern const GameBuilds kTv2Builds;
extern const GameBuilds kQmBuilds;

// The code words of the first ten Bink video code tables as the game's codec library holds them:
// the signature by which the movie decoder finds its tables there (one per game).
extern const unsigned char kTv2BinkKnownCodes[160];
extern const unsigned char kQmBinkKnownCodes[160];
inline std::span<const unsigned char> bink_known_codes(Game game) {
    return game == Game::qm ? std::span<const unsigned char>(kQmBinkKnownCodes)
                            : std::span<const unsigned char>(kTv2BinkKnownCodes);
}

// The tables in force for a game: the shipped ones unless a caller installed others (tests, and
// whoever fills the tables from a build at hand); null restores the shipped ones.
const GameBuilds& builds(Game game);
void install_builds(Game game, const GameBuilds* tables);

// True when at least one build of the game has known rows or a known whole-file digest.
bool any_known(const GameBuilds& tables);

// The plain sentence naming the supported builds, for refusal messages.
std::string supported_sentence(Game game);

// The verdict on one file's bytes.
struct Identification {
    bool accepted = false;
    bool quick = false;                // accepted by its whole-file size and digest
    const BuildTable* build = nullptr; // the table that accepted it (null for a quick accept)
    std::string reason;                // why it was refused; empty when accepted
};

// What the check keeps of an executable file: its length and digest, its first bytes up to the
// end of the last section any supported build of the game has (the whole file when it could be
// the quick accept's), and its headers wherever they lie. A file of any size costs no more.
struct ExeFile {
    uint64_t length = 0;
    std::string digest;
    std::vector<unsigned char> head;    // the file's bytes [0, head.size())
    uint64_t headers_at = 0;            // where `headers` lie: the PE header, when outside `head`
    std::vector<unsigned char> headers; // the PE header and section table
    // The bytes [offset, offset + count), or null when they were not kept.
    const unsigned char* at(uint64_t offset, uint64_t count) const;
};

Identification identify(const ExeFile& exe, Game game);
// The same over a whole file in memory.
Identification identify(const unsigned char* data, uint64_t length, std::string_view digest, Game game);

// Reads a regular file in 64 KiB reads, hashing all of it and keeping what the check of `game`
// can look at. Returns 0 when it read the file, else the errno of the failure (ENOENT for a
// missing file, EINVAL for one that is not a regular file). A read error ends the reading as the
// end of the file would.
int read_exe(const char* path, Game game, ExeFile& exe);

// The end of the highest section of a table's layout, rounded up to 4 KiB pages: an accepted
// file's image needs no more.
uint64_t table_image_end(const BuildTable& table);

// The image base the supported builds are linked at.
constexpr uint32_t kImageBase = 0x400000;

// A little-endian 32-bit value of the executable's bytes.
inline uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace tv2build
