// Game-file import: wanted files of the chosen folder are staged beside GameData (unchanged ones
// as hard links of the current copy), checked, and swapped in by two renames.
#include "launcher/app/import.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/app/app_files.h"
#include "launcher/app/exe_check.h"
#include "launcher/hostos.h"

namespace app {

namespace {

// Builds a complete new game folder beside the current one and replaces the current one only after
// the new set passes its checks. import_game_files drives this: recover_import repairs an
// interrupted swap, import_wanted filters the names, same_file decides whether a hard link will do
// instead of copy_file, and imported_problem judges the result. The staged and the replaced set
// are siblings of GameData, so plain renames can swap them. The file helpers share static buffers,
// so two of them must not run at the same time.
constexpr size_t copy_size = 1 << 20;
constexpr size_t compare_size = 64 << 10;
// Files up to 16 MiB are compared byte by byte; above that same_file digests only the two ends.
constexpr int64_t large_file = 16 << 20;
constexpr int64_t edge_size = 1 << 20; // bytes at each end digested for a large file

unsigned char copy_buffer[copy_size];
unsigned char compare_a[compare_size];
unsigned char compare_b[compare_size];

const char* const required[] = {"tv2.mix",   "language.mix", "multi.mix",   "theme.mix",
                                "tv2md.mix", "langmd.mix",   "multimd.mix", "thememd.mix"};

bool ends_with(const std::string& text, const char* tail) {
    size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// lstat does not follow links, so a link to a folder is not accepted as one.
bool is_real_dir(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The path with links and ".." resolved, or "" when it does not exist.
std::string real_path(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return "";
    std::string text(resolved);
    std::free(resolved);
    return text;
}

// True when `inner` is `outer` or lies below it, compared by whole path components.
bool within(const std::string& inner, const std::string& outer) {
    if (inner == outer) return true;
    // The root already ends in a slash, so the component test below would reject "/x".
    if (outer == "/") return true;
    // The slash test keeps "/a/bc" from counting as being below "/a/b".
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           inner[outer.size()] == '/';
}

int open_regular(const std::string& path) {
    // O_NONBLOCK keeps a pipe from holding up the open; anything but a regular file is then
    // refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // The refusal is no system error, so errno is set for callers that put it into a message.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Reads exactly `length` bytes at `offset`; false on a short read or an error.
bool read_at(int fd, unsigned char* out, size_t length, off_t offset) {
    size_t got = 0;
    while (got < length) {
        ssize_t n = pread(fd, out + got, length - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// SHA-256 of the first and the last MiB of a file of `size` bytes; empty when it cannot be read.
std::string edge_digest(const std::string& path, int64_t size) {
    int fd = open_regular(path);
    if (fd < 0) return "";
    tv2build::Sha256 sha;
    bool ok = true;
    // The caller passes only sizes above 16 MiB, so the second start is positive and the two ends
    // do not overlap.
    for (off_t start : {static_cast<off_t>(0), static_cast<off_t>(size - edge_size)}) {
        // The block size divides the edge evenly: 1 MiB takes 16 reads of 64 KiB at each end.
        for (int64_t done = 0; ok && done < edge_size; done += compare_size) {
            ok = read_at(fd, compare_a, compare_size, start + static_cast<off_t>(done));
            if (ok) sha.update(compare_a, compare_size);
        }
    }
    ::close(fd);
    if (!ok) return "";
    char hex[65];
    sha.hex(hex);
    return hex;
}

std::string system_text(int error) {
    return std::strerror(error);
}

} // namespace

std::string game_data_dir() {
    return hostos::settings_dir() + "/GameData";
}

// Expects a lower-case name; the import lowers each name before asking.
bool import_wanted(const std::string& name) {
    static const char* const exact[] = {"game.exe",     "gamemd.exe", "binkw32.dll", "tv2.mix",
                                        "language.mix", "multi.mix",  "theme.mix",   "vns.mix",
                                        "tv2md.mix",    "langmd.mix", "multimd.mix", "thememd.mix"};
    static const char* const numbered[] = {"maps",     "movies", "expand", "ecache",   "elocal",
                                           "expandmd", "mapsmd", "movmd",  "ecachemd", "elocalmd"};
    static const char* const extensions[] = {".mmx", ".map", ".mpr", ".ini", ".csf", ".pkt"};
    for (const char* e : exact)
        if (name == e) return true;
    if (ends_with(name, ".mix")) {
        const std::string stem = name.substr(0, name.size() - 4);
        for (const char* prefix : numbered) {
            const size_t n = std::strlen(prefix);
            // At least one digit must follow the prefix: "expand01.mix" leaves "01" and is wanted,
            // while "maps.mix" leaves nothing and is not. "expandmd01.mix" fails on "expand",
            // because "md01" is not all digits, and matches "expandmd" later.
            if (stem.size() <= n || stem.compare(0, n, prefix) != 0) continue;
            bool digits = true;
            for (size_t i = n; i < stem.size(); ++i) digits = digits && stem[i] >= '0' && stem[i] <= '9';
            if (digits) return true;
        }
    }
    // Five characters mean something stands before the extension, so a file named just ".ini" is
    // not taken.
    if (name.size() >= 5)
        for (const char* e : extensions)
            if (ends_with(name, e)) return true;
    return false;
}

bool copy_file(const std::string& from, const std::string& to) {
    int in = open_regular(from);
    if (in < 0) return false;
    // The copy lands in a file of its own beside the target and replaces it only when complete.
    std::string temp = to + ".partXXXXXX";
    // mkostemp replaces the X's with a unique ending. The file lies in the target's folder, so the
    // final rename stays on one file system and replaces the target in one step.
    int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        // close may overwrite errno, and the caller reports the reason of the first failure.
        int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    // mkostemp creates the file readable by its owner alone; this gives the copy ordinary
    // permissions.
    fchmod(out, 0644);
    bool ok = true;
    int error = 0;
    for (;;) {
        ssize_t n = ::read(in, copy_buffer, copy_size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            error = errno;
            break;
        }
        if (n == 0) break;
        // write may take only part of the block, so the rest is offered again from `put`.
        for (ssize_t put = 0; put < n;) {
            ssize_t w = ::write(out, copy_buffer + put, static_cast<size_t>(n - put));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                // A write that returns 0 sets no errno, so a full disk is reported in its place.
                error = w < 0 ? errno : ENOSPC;
                break;
            }
            put += w;
        }
        if (!ok) break;
    }
    ::close(in);
    // The data reaches the disk before the rename gives it the final name, so a power cut cannot
    // leave that name on a half-written file. From here on each step records an error only while
    // `ok` still holds, which keeps the first one.
    if (ok && fdatasync(out) != 0) ok = false, error = errno;
    if (::close(out) != 0 && ok) ok = false, error = errno;
    if (ok && std::rename(temp.c_str(), to.c_str()) != 0) ok = false, error = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
    }
    return ok;
}

// False also when either file is absent or unreadable, which makes the import copy it afresh.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
    if (sa.st_size > large_file) {
        // Large archives are not read through; their ends tell a patched one of the same size.
        std::string da = edge_digest(a, sa.st_size);
        return !da.empty() && da == edge_digest(b, sb.st_size);
    }
    int fa = open_regular(a);
    if (fa < 0) return false;
    int fb = open_regular(b);
    if (fb < 0) {
        ::close(fa);
        return false;
    }
    bool same = true;
    for (off_t at = 0; same && at < sa.st_size; at += compare_size) {
        // The last block is shorter: 100,000 bytes are compared as 65,536 and then 34,464.
        size_t length = static_cast<size_t>(std::min<off_t>(compare_size, sa.st_size - at));
        same = read_at(fa, compare_a, length, at) && read_at(fb, compare_b, length, at) &&
               std::memcmp(compare_a, compare_b, length) == 0;
    }
    ::close(fa);
    ::close(fb);
    return same;
}

std::string missing_mix(const std::string& folder, tv2build::Game game) {
    std::string result;
    for (const char* name : required) {
        // The archives ending in "md.mix" are required for the qm game only; the others are
        // required for both.
        if (game != tv2build::Game::qm && ends_with(name, "md.mix")) continue;
        // The lookup ignores case, so this also works on a folder whose names were not lowered.
        if (is_file(find_file(folder, name))) continue;
        if (!result.empty()) result += ", ";
        result += name;
    }
    return result;
}

std::string exe_advice(tv2build::Game game, const std::string& digest) {
    if (game == tv2build::Game::qm)
        return "If this gamemd.exe came from a Morvane CD (version 1.000), install the official 1.001 patch "
               "on that "
               "installation first, then choose it again.";
    // The digest of the unpatched disc may be absent, hence the null test before the comparison.
    const char* unpatched = tv2build::builds(tv2build::Game::tv2).disc_unpatched_sha256;
    if (unpatched && digest == unpatched)
        return "This is the Tarvos 2 CD release before the official patch. Install the official 1.006 patch "
               "on that "
               "installation first, then choose it again.";
    return "If this game.exe came from a Tarvos 2 CD (version 1.000 or 1.001), install the official 1.006 "
           "patch on "
           "that installation first, then choose it again.";
}

// Returns the first problem found, or "" when the folder is ready for `game`. The order matters to
// the player: missing archives are named before the executable is examined.
std::string imported_problem(const std::string& folder, tv2build::Game game) {
    if (folder.empty() || !is_dir(folder)) return "no game files have been imported";
    std::string missing = missing_mix(folder, game);
    if (!missing.empty()) return "missing " + missing;
    // The exact lower-case name is enough here, because the import stores its files under lowered
    // names.
    if (!is_file(folder + "/binkw32.dll")) return "missing BINKW32.DLL";
    const std::string exe = game == tv2build::Game::qm ? "gamemd.exe" : "game.exe";
    std::string digest;
    int64_t size = 0;
    switch (check_exe(folder + "/" + exe, digest, size, game)) {
    case 0:
        return "missing " + exe;
    case 2:
        // check_exe has just stored this refusal's reason, so exe_reason belongs to the same file.
        return exe + " is a build the native game cannot read (" + exe_reason() + "). " +
               exe_advice(game, digest);
    default:
        return "";
    }
}

bool other_game_ready() {
    if (!hostos::imports_game_files()) return false;
    const tv2build::Game other =
        tv2build::edition_game() == tv2build::Game::qm ? tv2build::Game::tv2 : tv2build::Game::qm;
    // Both games share one folder, so the other one is ready when the same folder passes its
    // checks.
    return imported_problem(game_data_dir(), other).empty();
}

void recover_import() {
    const std::string g = game_data_dir();
    const std::string previous = g + ".previous";
    // This state arises when an import stopped after moving the old folder aside and before
    // putting the new one in place. If GameData exists, nothing is touched.
    if (!is_real_dir(g) && is_real_dir(previous)) std::rename(previous.c_str(), g.c_str());
}

// Returns "" on success and otherwise the message for the player. Until the swap at the end, the
// current folder is only read and linked from, so a failed import leaves it as it was.
std::string import_game_files(std::string source) {
    while (source.size() >= 2 && source.back() == '/') source.pop_back();
    const std::string g = game_data_dir();
    const std::string staging = g + ".importing";
    const std::string previous = g + ".previous";
    make_dirs(hostos::settings_dir());

    auto inside_app = [&] {
        // Comparing resolved paths also catches a link that leads into the app's folder. A source
        // that does not resolve counts as outside for now.
        const std::string real_source = real_path(source);
        const std::string real_settings = real_path(hostos::settings_dir());
        return !real_source.empty() && !real_settings.empty() && within(real_source, real_settings);
    };
    if (inside_app()) return "choose a folder outside the app's own files";

    // An earlier import cut off between its renames is repaired first, so that the commit below
    // never removes the only complete copy.
    recover_import();

    // Remains of an import that was cut off must not mix with the new set.
    remove_tree(staging);
    make_dirs(staging);
    // A source that did not exist before may be the staging folder just made.
    if (inside_app()) {
        remove_tree(staging);
        return "choose a folder outside the app's own files";
    }

    DIR* dir = opendir(source.c_str());
    if (!dir) return "the folder cannot be read (" + system_text(errno) + ")";

    std::map<std::string, std::string> names;
    std::string error;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string key = lower(name);
        // A name such as "._rules.ini" would otherwise pass by its extension.
        if (key.compare(0, 2, "._") == 0) continue;
        if (!import_wanted(key)) continue;
        struct stat st;
        // Links, folders and special files are skipped without an error.
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The lowered name is the key and the name on disk the value. "A.INI" beside "a.ini" would
        // land on one target, so the import stops instead of choosing between them.
        if (!names.emplace(key, name).second) {
            error = "two files are named " + key + " apart from case";
            break;
        }
    }
    closedir(dir);

    unsigned placed = 0, same = 0, carried = 0;
    long long bytes = 0;
    for (auto it = names.begin(); error.empty() && it != names.end(); ++it) {
        const std::string f = source + "/" + it->second;
        const std::string i = g + "/" + it->first;
        const std::string t = staging + "/" + it->first;
        // A link needs no copying and no extra space, and the content survives when the old
        // folder's name for it is removed. If linking fails, the file is copied.
        if (same_file(f, i) && ::link(i.c_str(), t.c_str()) == 0) {
            ++same;
        } else {
            if (!copy_file(f, t)) {
                error = "copying " + it->second + " failed (" + system_text(errno) + ")";
                break;
            }
            // Only copied files add to the byte count, while `placed` counts linked ones too.
            struct stat st;
            if (lstat(t.c_str(), &st) == 0) bytes += st.st_size;
        }
        ++placed;
    }

    if (error.empty() && is_real_dir(g)) {
        if (DIR* old = opendir(g.c_str())) {
            while (dirent* entry = readdir(old)) {
                const std::string name = entry->d_name;
                // Files the source does not supply are carried over from the current set, so
                // importing one game does not drop the other's. A name in `names` already has its
                // newer version staged.
                if (name == "." || name == ".." || names.count(name)) continue;
                struct stat st;
                if (fstatat(dirfd(old), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                    continue;
                const std::string from = g + "/" + name;
                const std::string to = staging + "/" + name;
                if (::link(from.c_str(), to.c_str()) != 0 && !copy_file(from, to)) {
                    error = "keeping the imported " + name + " failed (" + system_text(errno) + ")";
                    break;
                }
                ++carried;
            }
            closedir(old);
        }
    }

    if (carried != 0 || same != 0)
        std::fprintf(stderr, "app: import keeps %u file(s) imported before and %u the same as the folder's\n",
                     carried, same);

    // The check covers the whole staged set, so a carried file can fill a gap in the source.
    if (error.empty()) error = imported_problem(staging, tv2build::edition_game());
    if (!error.empty()) {
        remove_tree(staging);
        std::fprintf(stderr, "app: import from %s failed: %s\n", source.c_str(), error.c_str());
        return error;
    }

    // G exists here whenever the previous folder does not hold the only copy (see recover_import).
    if (is_real_dir(g)) remove_tree(previous);
    // A folder cannot be renamed onto one that still has content, so the old ".previous" had to go
    // first. Between this rename and the next there is no GameData; recover_import handles a stop
    // at that point.
    if (is_real_dir(g) && std::rename(g.c_str(), previous.c_str()) != 0) {
        remove_tree(staging);
        return "the old files could not be moved aside";
    }
    if (std::rename(staging.c_str(), g.c_str()) != 0) {
        // Puts the old folder back, so that a failed second rename still leaves a usable set.
        std::rename(previous.c_str(), g.c_str());
        remove_tree(staging);
        return "the new files could not be put in place";
    }
    // The replaced set goes only now that the new one has its final name.
    remove_tree(previous);
    hostos::exclude_from_backup(g);
    std::fprintf(stderr, "app: imported %u files (%lld bytes) from %s into %s\n", placed, bytes,
                 source.c_str(), g.c_str());
    return "";
}

} // namespace app
