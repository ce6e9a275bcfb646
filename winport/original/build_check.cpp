// SHA-256 and the check of a game executable against the tables of supported builds.
#include "winport/original/build_check.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv2build {

namespace {

// The standard SHA-256 round constants, one per round of compress. A changed word would alter the
// computed digests, and correct files would no longer match their tables.
constexpr uint32_t k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must lie between 1 and 31: zero would shift by 32, which is undefined for a 32-bit value.
// The callers pass 2 to 25.
constexpr uint32_t rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

uint32_t u16_at(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

// Slot 0 is Tarvos 2 and slot 1 the other game. Only the pointer is kept, so installed tables must
// outlive their use here and any Identification whose `build` points into them.
const GameBuilds* installed[2] = {nullptr, nullptr};

// How far a candidate got: a failure in the header tests is a layout mismatch, one in the
// section digests a layout match.
enum class Stage { accepted, layout, contents };

struct CandidateResult {
    Stage stage;
    std::string reason;
};

// The file as the check reads it: a whole file in memory, or what `read_exe` kept of one.
struct View {
    // When set, a range inside the file can still come back null, because only parts of the file
    // were kept.
    const ExeFile* kept = nullptr;
    const unsigned char* data = nullptr; // the whole file, when `kept` is null
    uint64_t length = 0;

    const unsigned char* at(uint64_t offset, uint64_t count) const {
        if (kept) return kept->at(offset, count);
        // Testing `offset` first keeps the subtraction from wrapping, and no sum is formed that
        // could overflow for a huge offset.
        return offset <= length && count <= length - offset ? data + offset : nullptr;
    }
    // Unavailable bytes read as zero, which a caller cannot tell from a stored zero.
    // check_candidate relies on later comparisons, such as the section count of four, to reject
    // such a file.
    uint32_t word(uint64_t offset) const {
        const unsigned char* p = at(offset, 4);
        return p ? le32(p) : 0;
    }
    uint32_t half(uint64_t offset) const {
        const unsigned char* p = at(offset, 2);
        return p ? u16_at(p) : 0;
    }
};

// Tests run from cheap to costly: signatures, section headers, then digests. Each later step
// relies on the earlier ones, and the first failure decides both the stage and the reason.
CandidateResult check_candidate(const View& file, const BuildTable& table) {
    const uint64_t length = file.length;
    const std::string not_exe = "not a Windows executable";
    const unsigned char* mz = file.at(0, 2);
    if (length < 1024 || !mz || mz[0] != 'M' || mz[1] != 'Z') return {Stage::layout, not_exe};
    // The 32-bit field at offset 60 locates the PE header. It is held in 64 bits so that adding to
    // an offset near 4 GiB cannot wrap past the length tests.
    uint64_t pe = file.word(60);
    const unsigned char* signature = pe + 24 <= length ? file.at(pe, 4) : nullptr;
    if (!signature || std::memcmp(signature, "PE\0\0", 4) != 0) return {Stage::layout, not_exe};
    uint64_t count = file.half(pe + 6);
    uint64_t optional = file.half(pe + 20);
    // The section table follows the 4-byte signature, the 20-byte file header and the optional
    // header. With the PE header at 128 and an optional header of 224 bytes, it starts at 376.
    uint64_t headers = pe + 24 + optional;
    if (headers + 40 * count > length) return {Stage::layout, "truncated header"};
    const std::string layout = "a different section layout";
    // With four section headers in the file, the image base field lies inside it.
    if (count != 4 || table.rows.size() != 4 || pe + 56 > length || file.word(pe + 52) != kImageBase)
        return {Stage::layout, layout};
    for (uint64_t i = 0; i < 4; ++i) {
        const unsigned char* h = file.at(headers + 40 * i, 40);
        const SectionRow& row = table.rows[i];
        if (!h) return {Stage::layout, layout};
        // A section name fills up to eight bytes and has no terminator when it uses all eight, so
        // the length is bounded instead of searching for a zero.
        std::string_view name(reinterpret_cast<const char*>(h), strnlen(reinterpret_cast<const char*>(h), 8));
        if (name != row.name || le32(h + 8) != row.virtual_size || le32(h + 12) != row.virtual_address ||
            le32(h + 16) != row.raw_size || le32(h + 20) != row.raw_offset)
            return {Stage::layout, layout};
    }
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const SectionRow& row = table.rows[i];
        // A row without a digest still had its name, addresses and sizes compared above; only its
        // contents may differ.
        if (!row.sha256) continue;
        // The sum is widened first: 0xFFFFF000 + 0x2000 would wrap to 0x1000 in 32 bits and appear
        // to lie inside the file.
        const unsigned char* bytes = static_cast<uint64_t>(row.raw_offset) + row.raw_size <= length
                                         ? file.at(row.raw_offset, row.raw_size)
                                         : nullptr;
        if (!bytes) return {Stage::contents, "truncated sections"};
        // The comparison is textual and sha256_hex writes lower-case digits, so digests in the
        // tables must be lower case as well.
        if (sha256_hex(bytes, row.raw_size) != row.sha256)
            return {Stage::contents,
                    std::string("different ") + (i == 0 ? "code" : "data") + " in " + row.name};
    }
    return {Stage::accepted, {}};
}

// How much of a file's start the check of `game` can look at.
uint64_t kept_length(Game game) {
    const GameBuilds& tables = builds(game);
    // The floor keeps the DOS header available even when the tables have no rows. A row at 0x400
    // with 0x1000 raw bytes raises it to 0x1400.
    uint64_t keep = 1024;
    for (const BuildTable& t : tables.candidates)
        for (const SectionRow& row : t.rows)
            keep = std::max<uint64_t>(keep, static_cast<uint64_t>(row.raw_offset) + row.raw_size);
    if (game == Game::tv2 && tables.target_sha256 && *tables.target_sha256)
        keep = std::max<uint64_t>(keep, tables.target_size);
    return keep;
}

Identification identify_view(const View& file, std::string_view digest, Game game) {
    const GameBuilds& tables = builds(game);
    Identification result;
    // The whole-file match comes first and needs both size and digest, so such a file is accepted
    // without any section being examined. `build` stays null on this path.
    if (game == Game::tv2 && tables.target_size && tables.target_sha256 && *tables.target_sha256 &&
        file.length == tables.target_size && digest == tables.target_sha256) {
        result.accepted = true;
        result.quick = true;
        return result;
    }
    bool have_kept = false;
    Stage kept_stage = Stage::layout;
    for (const BuildTable& table : tables.candidates) {
        // A table without rows is skipped, not counted as a mismatch, so that the message after
        // the loop can tell the two situations apart.
        if (table.rows.empty()) continue;
        CandidateResult r = check_candidate(file, table);
        if (r.stage == Stage::accepted) {
            result.accepted = true;
            // This points into the tables in force, not at a copy.
            result.build = &table;
            // An earlier candidate may have left its refusal here, and an accepted result carries
            // no reason.
            result.reason.clear();
            return result;
        }
        // The refusal from the closest match is reported. If the first table fails on layout and
        // the second on contents, the second reason replaces the first; between equal stages the
        // earlier one stays.
        if (!have_kept || (kept_stage == Stage::layout && r.stage == Stage::contents)) {
            result.reason = std::move(r.reason);
            kept_stage = r.stage;
            have_kept = true;
        }
    }
    if (!have_kept)
        result.reason =
            "no supported build can be identified: this program's table of supported builds is empty";
    return result;
}

void describe(std::string& out, const BuildTable& table) {
    if (!out.empty()) out += ", ";
    out += table.label;
    char text[96];
    if (table.file_size && table.file_sha256 && *table.file_sha256) {
        // Only the first 16 digits of the digest are shown. With a 20-digit size the text takes 58
        // characters, within the buffer.
        std::snprintf(text, sizeof text, " (%llu bytes, SHA-256 %.16s...)",
                      static_cast<unsigned long long>(table.file_size), table.file_sha256);
        out += text;
    } else if (table.file_size) {
        std::snprintf(text, sizeof text, " (%llu bytes)", static_cast<unsigned long long>(table.file_size));
        out += text;
    }
}

} // namespace

void Sha256::compress(const unsigned char* block) {
    uint32_t w[64];
    // Message words are read most significant byte first, unlike the little-endian fields of the
    // executable.
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<uint32_t>(block[4 * i]) << 24 | static_cast<uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
    // Each further word mixes four earlier ones. Unsigned addition wraps modulo 2^32, as the
    // algorithm requires.
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The variables shift from the last to the first so that each old value is read before it
        // is overwritten; `e` must take the old `d` before `d` receives `c`.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The block's result is added to the previous state, which chains the blocks together, so they
    // must arrive in message order.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void Sha256::update(const void* data, std::size_t length) {
    auto p = static_cast<const unsigned char*>(data);
    bit_length += static_cast<uint64_t>(length) * 8;
    // A partial block from an earlier call is completed first. With 60 bytes waiting and 100
    // arriving, 4 complete it, 64 are compressed directly and 32 remain waiting.
    if (buffered) {
        std::size_t take = std::min<std::size_t>(length, 64 - buffered);
        std::memcpy(buffer + buffered, p, take);
        buffered += take;
        p += take;
        length -= take;
        // Without this return, the final copy would write at the start of the buffer and overwrite
        // the bytes still waiting there.
        if (buffered < 64) return;
        compress(buffer);
        buffered = 0;
    }
    for (; length >= 64; p += 64, length -= 64) compress(p);
    // Fewer than 64 bytes remain here, so the buffer always has room for the next call.
    std::memcpy(buffer, p, length);
    buffered = length;
}

void Sha256::hex(char* out) {
    if (buffered >= 64) {
        compress(buffer);
        buffered = 0;
    }
    buffer[buffered++] = 0x80;
    // The last eight bytes of the final block hold the length. A 55-byte message fits with its
    // 0x80 marker in one block; a 56-byte message reaches 57 and needs a second.
    if (buffered > 56) {
        std::memset(buffer + buffered, 0, 64 - buffered);
        compress(buffer);
        buffered = 0;
    }
    std::memset(buffer + buffered, 0, 56 - buffered);
    // The bit length is stored most significant byte first; the padding is not part of it, since
    // only `update` counts.
    for (int i = 0; i < 8; ++i) buffer[56 + i] = static_cast<unsigned char>(bit_length >> (56 - 8 * i));
    compress(buffer);
    buffered = 0;
    // Each call writes eight digits and a terminator, which the next call overwrites. The last
    // terminator lands at out[64], hence the 65 bytes a caller must supply.
    for (int i = 0; i < 8; ++i) std::snprintf(out + 8 * i, 9, "%08x", state[i]);
}

std::string sha256_hex(const void* data, std::size_t length) {
    Sha256 sha;
    sha.update(data, length);
    char out[65];
    sha.hex(out);
    return out;
}

const GameBuilds& builds(Game game) {
    int i = game == Game::qm ? 1 : 0;
    if (installed[i]) return *installed[i];
    return game == Game::qm ? kQmBuilds : kTv2Builds;
}

void install_builds(Game game, const GameBuilds* tables) {
    installed[game == Game::qm ? 1 : 0] = tables;
}

bool any_known(const GameBuilds& tables) {
    for (const BuildTable& t : tables.candidates)
        if (!t.rows.empty()) return true;
    return tables.target_size && tables.target_sha256 && *tables.target_sha256;
}

std::string supported_sentence(Game game) {
    const GameBuilds& tables = builds(game);
    std::string out;
    // The target's size and digest name the first build only while it has no rows. Once it has
    // some, the loop below describes it, and it would otherwise be listed twice.
    if (game == Game::tv2 && tables.target_size && tables.target_sha256 && *tables.target_sha256 &&
        tables.candidates[0].rows.empty())
        describe(out, BuildTable{tables.candidates[0].label, {}, tables.target_size, tables.target_sha256});
    for (const BuildTable& t : tables.candidates)
        if (!t.rows.empty()) describe(out, t);
    if (out.empty())
        return "none (this program's table of supported builds is empty: no build can be identified)";
    return out;
}

const unsigned char* ExeFile::at(uint64_t offset, uint64_t count) const {
    // Bounds are checked against the real file length first, then against the two kept pieces. A
    // range must lie wholly within one piece: one that runs from the end of `head` into `headers`
    // gives null.
    if (offset > length || count > length - offset) return nullptr;
    if (offset <= head.size() && count <= head.size() - offset) return head.data() + offset;
    if (offset >= headers_at && offset - headers_at <= headers.size() &&
        count <= headers.size() - (offset - headers_at))
        return headers.data() + (offset - headers_at);
    return nullptr;
}

Identification identify(const ExeFile& exe, Game game) {
    View file;
    file.kept = &exe;
    // The length is the whole file's, not that of the kept bytes, so the truncation tests judge
    // the file itself.
    file.length = exe.length;
    return identify_view(file, exe.digest, game);
}

Identification identify(const unsigned char* data, uint64_t length, std::string_view digest, Game game) {
    View file;
    file.data = data;
    file.length = length;
    return identify_view(file, digest, game);
}

int read_exe(const char* path, Game game, ExeFile& exe) {
    // Earlier contents are dropped before anything can fail, so an error leaves no data from a
    // previous file.
    exe = ExeFile{};
    if (!path || !*path) return ENOENT;
    // Not blocking on a named pipe or device; it is refused once it is known not to be a file.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return EINVAL;
    }
    const uint64_t keep = kept_length(game);
    // The size is only a hint for the copy: the reads decide how much there is.
    if (st.st_size > 0) exe.head.reserve(static_cast<std::size_t>(std::min<uint64_t>(keep, st.st_size)));
    // The PE header and section table: at most 24 + 65535 + 40 × 65535 bytes from the header's
    // offset, cut to their own size once the header says it.
    constexpr uint64_t most_headers = 24 + 65535 + 40 * uint64_t{65535};
    // `pe_known` means the header's offset has been read; `sized` means the header has given its
    // own extent. Until then `headers_end` is the largest possible end.
    bool pe_known = false, sized = false;
    uint64_t pe = 0, headers_end = 0;
    Sha256 sha;
    std::vector<unsigned char> chunk(65536);
    uint64_t position = 0;
    for (;;) {
        ssize_t n = read(fd, chunk.data(), chunk.size());
        // A read interrupted by a signal is repeated; treating it as the end would hash only part
        // of the file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const uint64_t got = static_cast<uint64_t>(n);
        sha.update(chunk.data(), got);
        // `head` grows without gaps from offset 0 until it holds `keep` bytes, however short the
        // individual reads are.
        if (position < keep) {
            const uint64_t take = std::min(got, keep - position);
            exe.head.insert(exe.head.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(take));
        }
        // The offset field occupies bytes 60 to 63, so 64 bytes are needed, which may take several
        // short reads.
        if (!pe_known && exe.head.size() >= 64) {
            pe = le32(exe.head.data() + 60);
            pe_known = true;
            headers_end = pe + most_headers;
            exe.headers_at = pe;
            // Header bytes read before the offset was known lie in the head.
            if (pe < position)
                exe.headers.assign(exe.head.begin() + static_cast<std::ptrdiff_t>(pe),
                                   exe.head.begin() +
                                       static_cast<std::ptrdiff_t>(std::min(position, headers_end)));
        }
        if (pe_known) {
            // The part of this chunk that overlaps the header range is appended, so a header split
            // between reads is joined in order. Subtracting `position` turns file offsets into
            // chunk offsets.
            const uint64_t from = std::max(position, pe), to = std::min(position + got, headers_end);
            if (from < to)
                exe.headers.insert(exe.headers.end(),
                                   chunk.begin() + static_cast<std::ptrdiff_t>(from - position),
                                   chunk.begin() + static_cast<std::ptrdiff_t>(to - position));
            // The signature and file header take 24 bytes and include the section count and the
            // optional header's size.
            if (!sized && exe.headers.size() >= 24) {
                sized = true;
                // With an optional header of 224 bytes and four sections the extent is 24 + 224 +
                // 160 = 408 bytes.
                headers_end =
                    pe + 24 + u16_at(exe.headers.data() + 20) + 40 * uint64_t{u16_at(exe.headers.data() + 6)};
                // Bytes taken under the provisional end are cut off; when fewer have arrived,
                // later reads continue up to the new end.
                if (exe.headers.size() > headers_end - pe) exe.headers.resize(headers_end - pe);
            }
        }
        // This moves last because the steps above use `position` as the file offset of the chunk's
        // first byte.
        position += got;
    }
    close(fd);
    // The length is the number of bytes hashed, so it always agrees with the digest even if the
    // file's size changed during reading.
    exe.length = position;
    // Headers that the start of the file holds need no copy of their own.
    if (exe.headers_at + exe.headers.size() <= exe.head.size()) {
        exe.headers.clear();
        exe.headers.shrink_to_fit();
        exe.headers_at = 0;
    }
    char out[65];
    sha.hex(out);
    exe.digest = out;
    return 0;
}

// The larger of the virtual and raw sizes counts for each row, added in 64 bits. An end of 0x5234
// rounds up to 0x6000, 0x5000 stays as it is, and a table without rows gives 0.
uint64_t table_image_end(const BuildTable& table) {
    uint64_t end = 0;
    for (const SectionRow& row : table.rows)
        end = std::max<uint64_t>(end, static_cast<uint64_t>(row.virtual_address) +
                                          std::max(row.virtual_size, row.raw_size));
    return (end + 0xFFF) & ~uint64_t{0xFFF};
}

} // namespace tv2build
