// The search for the Bink video tables in the player's codec library: four signatures, the copy
// of codes, patterns and matrices they anchor, and the checks that make a decoder safe to run.
#include "winport/bink/bink_tables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "winport/core/paths.h"
#include "winport/core/unimplemented.h"
#include "winport/original/build_check.h"

namespace tv2port::bink {

// Fills the video decoder's tables from the player's own library file. load_tables runs load once
// and remembers the outcome; load reads the file, finds each table by its opening bytes, copies
// it, and checks codes, patterns and matrices before build_lookup makes the fast symbol table.
// Only when every check has passed is tables.valid set, so a decoder must ask load_tables or
// bink_video_available first.
Tables tables;
// Indexed by tree and the next 8 bits. The high half of an entry is the code length and the low
// half the symbol, so 0x35 is symbol 5 in 3 bits; 0 means no code matches.
uint8_t symbol_lookup[16][256];

const uint8_t dct_order[64] = {0,  1,  8,  9,  2,  3,  10, 11, 4,  5,  12, 13, 6,  7,  14, 15,
                               20, 21, 28, 29, 22, 23, 30, 31, 16, 17, 24, 25, 32, 33, 40, 41,
                               34, 35, 42, 43, 48, 49, 56, 57, 50, 51, 58, 59, 18, 19, 26, 27,
                               36, 37, 44, 45, 38, 39, 46, 47, 52, 53, 60, 61, 54, 55, 62, 63};

namespace {

// 0 not tried, 2 tried and failed, 1 loaded.
int state = 0;
const char* (*data_dir_source)() = data_dir;

// Each signature is the start of its table, so the copy begins at the place where it was found.
constexpr uint8_t pattern_signature[16] = {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38,
                                           0x39, 0x31, 0x29, 0x21, 0x19, 0x11, 0x09, 0x01};
constexpr uint8_t quantiser_signature[8] = {0x00, 0x00, 0x01, 0x00, 0x15, 0x63, 0x01, 0x00};

constexpr size_t codes_bytes = 256;
constexpr size_t patterns_bytes = 1024;
constexpr size_t matrices_bytes = 4096;
constexpr size_t inter_after = 8192;
// Covers both matrix sets from the start of the first: 8192 bytes to the second plus its 4096 make
// 0x3000.
constexpr size_t quantisers_span = 0x3000;

// When d is given it is passed before the text, so such a format must have %d ahead of %s.
void say(const char* format, const char* a, int d = -1) {
    if (d >= 0)
        std::fprintf(stderr, format, d, a);
    else
        std::fprintf(stderr, format, a);
}

// Where a signature first occurs, or npos.
size_t find(const std::vector<uint8_t>& image, const uint8_t* signature, size_t length) {
    if (image.size() < length) return std::string::npos;
    const void* at = memmem(image.data(), image.size(), signature, length);
    return at ? size_t(static_cast<const uint8_t*>(at) - image.data()) : std::string::npos;
}

enum class Opened { ok, missing, not_regular };

// Reads a regular file whole in 64 KiB pieces. A FIFO or a device is never waited on.
Opened read_file(const std::string& path, std::vector<uint8_t>& image) {
    fs_op(FsOp::Open);
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Opened::missing;
    struct stat info;
    // Tests the open descriptor, not the path, so the file checked is the very one that is read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Opened::not_regular;
    }
    // From here the stream owns the descriptor and fclose closes both; only if this fails must it
    // be closed by hand.
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return Opened::missing;
    }
    std::vector<uint8_t> piece(65536);
    for (;;) {
        fs_op(FsOp::Read);
        size_t got = std::fread(piece.data(), 1, piece.size(), file);
        if (got == 0) break;
        image.insert(image.end(), piece.begin(), piece.begin() + long(got));
    }
    std::fclose(file);
    return Opened::ok;
}

void build_lookup() {
    for (int d = 0; d < 16; ++d) {
        for (int v = 0; v < 256; ++v) {
            uint8_t found = 0;
            // The shortest code that the next bits begin with; the first index of that length.
            for (int n = 1; n <= 8 && !found; ++n) {
                for (int e = 0; e < 16; ++e) {
                    // Codes are read lowest bit first, so only the low n bits are compared: a
                    // 2-bit code 01 fills all 64 values that end in 01.
                    if (tables.lengths[d][e] == n && tables.codes[d][e] == (v & ((1 << n) - 1))) {
                        found = uint8_t(n << 4 | e);
                        break;
                    }
                }
            }
            symbol_lookup[d][v] = found;
        }
    }
}

bool load() {
    const char* dir = data_dir_source();
    if (!dir || !*dir) {
        std::fprintf(stderr, "tv2_port: Bink video: no data directory: movies play without video\n");
        return false;
    }
    std::vector<uint8_t> image;
    std::string path = std::string(dir) + "/BINKW32.DLL";
    Opened first = read_file(path, image);
    if (first != Opened::ok) {
        std::string lower = std::string(dir) + "/binkw32.dll";
        // A failed read_file has added nothing to image, so the second attempt starts from an
        // empty one.
        Opened second = read_file(lower, image);
        if (second != Opened::ok) {
            // A library that is there but is no regular file is not missing: say which it is.
            if (first == Opened::not_regular || second == Opened::not_regular)
                say("tv2_port: Bink video: %s is not a regular file: movies play without video\n",
                    (first == Opened::not_regular ? path : lower).c_str());
            else
                say("tv2_port: Bink video: no BINKW32.DLL in %s: movies play without video\n", dir);
            return false;
        }
        path = lower;
    }

    const std::span<const uint8_t> known = tv2build::bink_known_codes(tv2build::edition_game());
    size_t codes_at = find(image, known.data(), known.size());
    size_t order_at = find(image, dct_order, sizeof dct_order);
    size_t patterns_at = find(image, pattern_signature, sizeof pattern_signature);
    size_t quant_at = find(image, quantiser_signature, sizeof quantiser_signature);
    const size_t npos = std::string::npos;
    // Compares what is left after each offset, which cannot wrap as the offset lies inside the
    // image. The coefficient order needs no room test: it must be present, but nothing is copied
    // from it.
    if (codes_at == npos || order_at == npos || patterns_at == npos || quant_at == npos ||
        image.size() - codes_at < codes_bytes || image.size() - patterns_at < patterns_bytes ||
        image.size() - quant_at < quantisers_span) {
        say("tv2_port: Bink video: tables not found in %s: movies play without video\n", path.c_str());
        return false;
    }

    std::memcpy(tables.codes, image.data() + codes_at, codes_bytes);
    std::memcpy(tables.patterns, image.data() + patterns_at, patterns_bytes);
    // Little-endian words, whatever the host's order.
    for (size_t i = 0; i < 16 * 64; ++i) {
        // Word 130 is entry 2 of matrix 2, at byte 520.
        const uint8_t* a = image.data() + quant_at + 4 * i;
        const uint8_t* b = a + inter_after;
        tables.intra[i / 64][i % 64] =
            int32_t(uint32_t(a[0]) | uint32_t(a[1]) << 8 | uint32_t(a[2]) << 16 | uint32_t(a[3]) << 24);
        tables.inter[i / 64][i % 64] =
            int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    static_assert(16 * 64 * 4 == matrices_bytes);

    for (int d = 0; d < 16; ++d) {
        code_lengths(tables.codes[d], tables.lengths[d]);
        if (!complete_prefix_code(tables.lengths[d])) {
            say("tv2_port: Bink video: tree %d of %s is not a complete prefix code: movies play without "
                "video\n",
                path.c_str(), d);
            return false;
        }
        // 64 entries, all below 64 and none repeated, must be every position once, so a decoder
        // using them stays within its block.
        bool seen[64] = {};
        for (uint8_t p : tables.patterns[d]) {
            if (p >= 64 || seen[p]) {
                say("tv2_port: Bink video: pattern %d of %s is not a permutation: movies play without "
                    "video\n",
                    path.c_str(), d);
                return false;
            }
            seen[p] = true;
        }
    }
    // The second set has no signature and is found by distance alone; its first word confirms the
    // place.
    if (tables.inter[0][0] != 0x10000) {
        say("tv2_port: Bink video: inter quantizer of %s not where expected: movies play without video\n",
            path.c_str());
        return false;
    }
    build_lookup();
    tables.valid = true;
    trace("Bink video: tables read from %s", path.c_str());
    return true;
}

} // namespace

void code_lengths(const uint8_t words[16], uint8_t lengths[16]) {
    // A code must reach past the lowest bit where it first differs from each other word, and must
    // hold all its own set bits. For the words 0 to 15, word 0 differs from 8 only at bit 3, so
    // its length is 4. Two equal words get 17, which the sum check then refuses.
    for (int e = 0; e < 16; ++e) {
        int g = 0;
        for (int f = 0; f < 16; ++f) {
            if (f == e) continue;
            unsigned x = unsigned(words[e] ^ words[f]);
            int k = x == 0 ? 16 : __builtin_ctz(x);
            if (k > g) g = k;
        }
        int significant = 0;
        for (unsigned w = words[e]; w != 0; w >>= 1) ++significant;
        lengths[e] = uint8_t(significant > g + 1 ? significant : g + 1);
    }
}

// A prefix code is complete when the sum of 2^-length is 1, as with 16 codes of 4 bits; no run of
// bits is then left without a symbol.
bool complete_prefix_code(const uint8_t lengths[16]) {
    double sum = 0;
    for (int e = 0; e < 16; ++e) sum += std::ldexp(1.0, -int(lengths[e]));
    return std::fabs(sum - 1.0) < 1e-9;
}

bool load_tables() {
    if (state != 0) return state == 1;
    // Set before the attempt, so a failure is reported once and the file is not read again.
    state = 2;
    tables = Tables{};
    if (!load()) {
        tables.valid = false;
        return false;
    }
    state = 1;
    return true;
}

namespace testing {
void reset_tables() {
    state = 0;
    tables = Tables{};
}
// A null source brings back the default. A result already remembered stays until reset_tables is
// called.
void set_data_dir_source(const char* (*source)()) {
    data_dir_source = source ? source : data_dir;
}
} // namespace testing

} // namespace tv2port::bink

namespace tv2port {
// The first call may read the whole library; later ones only return the remembered answer.
bool bink_video_available() {
    return bink::load_tables();
}
} // namespace tv2port
